#include <gtest/gtest.h>

#include "plots/CaseInfoPlots.h"
#include "plots/PlotDesignerOps.h"

namespace ky {
namespace {

const TKyObjectClass& TypeA() {
  static const TKyObjectClass cls(TKyObjectClassSpec{"TAlpha", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}
const TKyObjectClass& TypeB() {
  static const TKyObjectClass cls(TKyObjectClassSpec{"TBeta", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}

TEST(PlotDesignerOps, NamesMustBeFreeEvenTheirOwn) {
  TKySGPlotList list(nullptr);
  std::string message;
  TKyPlot* plot = KyAddNamedPlot(list, "Flows", message);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->SubPlots()[0]->AxisGroupCount(), 1);
  EXPECT_EQ(KyAddNamedPlot(list, "FLOWS", message), nullptr);
  EXPECT_EQ(message, "Plot FLOWS already exists.");
  EXPECT_FALSE(KyRenamePlot(list, *plot, "Flows", message));
  EXPECT_EQ(message, "Plot Flows already exists.");
  EXPECT_FALSE(KyRenamePlot(list, *plot, "  ", message));
  EXPECT_TRUE(message.empty());
  EXPECT_TRUE(KyRenamePlot(list, *plot, "Losses", message));
  EXPECT_EQ(plot->Name, "Losses");
  EXPECT_EQ(KyAddNamedPlot(list, "", message), nullptr);
  EXPECT_EQ(list.Count(), 1);
}

TEST(PlotDesignerOps, DragsCarryOneClassAndDropOnlyWhereTheObjectTypeAgrees) {
  TKySGPlotList list(nullptr);
  TKySubPlot* a = list.AddPlot("A")->FindSubPlot(1);
  a->SetObjectType(&TypeA(), nullptr);
  TKySubPlot* a2 = a->Plot()->AddSubPlot();
  a2->SetObjectType(&TypeA(), nullptr);
  TKySubPlot* b = list.AddPlot("B")->FindSubPlot(1);
  b->SetObjectType(&TypeB(), nullptr);
  TKyVertAxisGroup* g = a->AxisGroups()[0].get();
  TKyPlotSeries* s1 = list.AddSeries(g, nullptr, 0, 3);
  TKyPlotSeries* s2 = list.AddSeries(g, nullptr, 0, 4);
  // A mixed selection carries the class of the first selected object only.
  EXPECT_EQ(KyDraggedObjects({s1, g, s2}, false), (std::vector<TKyPlotRelatedObject*>{s1, s2}));
  EXPECT_EQ(KyDraggedObjects({g}, true), (std::vector<TKyPlotRelatedObject*>{s1, s2}));
  EXPECT_EQ(KyDraggedObjects({g}, false), (std::vector<TKyPlotRelatedObject*>{g}));
  const std::vector<TKyPlotRelatedObject*> series = {s1};
  struct TCase {
    TKyPlotRelatedObject* Node;
    TKyPlotRelatedObject* Target;
  };
  TKyVertAxisGroup* a2Group = a2->AxisGroups()[0].get();
  const TCase cases[] = {
      {b->AxisGroups()[0].get(), nullptr},  // another object type
      {a2Group, a2Group},                   // the same type: its group takes them
      {a2, a2Group},                        // a sub-plot node with one group stands for it
      {s2, nullptr},                        // their own group
      {a->Plot(), nullptr},                 // a plot of two sub-plots has no single group
  };
  for (const TCase& c : cases) EXPECT_EQ(KyDropTarget(c.Node, series), c.Target);
  EXPECT_EQ(KyDropTarget(b, {a->Plot()}), nullptr);  // plots never move
  // A sub-plot keeps its own object type, so it may join a plot of several sub-plots.
  EXPECT_EQ(KyDropTarget(a->Plot(), {b}), a->Plot());
}

TEST(PlotDesignerOps, FieldsOfATypeGoToTheCurrentSubPlotOrANewPlot) {
  TKySGPlotList list(nullptr);
  // An empty list: the first plot is made.
  TKyVertAxisGroup* g = KyAddObjectTypeFields(list, nullptr, &TypeA(), {{3, 0}, {4, 0}});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(g->SubPlot()->ObjectType, &TypeA());
  EXPECT_EQ(g->SeriesCount(), 2);
  // The same type while its group is current: the series join it.
  EXPECT_EQ(KyAddObjectTypeFields(list, g, &TypeA(), {{5, 0}}), g);
  EXPECT_EQ(g->SeriesCount(), 3);
  // Another type: a new plot of the default name, made unique.
  TKyVertAxisGroup* other = KyAddObjectTypeFields(list, g, &TypeB(), {{3, 0}});
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other->GetPlot(), g->GetPlot());
  EXPECT_EQ(other->SubPlot()->ObjectType, &TypeB());
  EXPECT_EQ(KyAddObjectTypeFields(list, g, nullptr, {{3, 0}}), nullptr);
  EXPECT_EQ(KyAddObjectTypeFields(list, g, &TypeA(), {}), nullptr);
  // A plot of two sub-plots, none current below it: a new sub-plot takes new series.
  TKyPlot* plot = other->GetPlot();
  plot->AddSubPlot();
  TKyVertAxisGroup* fresh = KyAxisGroupForNewSeries(list, plot, "unused");
  EXPECT_EQ(fresh->SubPlot()->Number, 3);
}

}  // namespace
}  // namespace ky
