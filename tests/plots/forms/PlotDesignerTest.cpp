#include "plots/forms/PlotDesigner.h"

#include <QButtonGroup>
#include <QDialog>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

#include "plots/CaseInfoPlots.h"
#include "plots/grids/PlotGrids.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace {

// Counts what the designer asks of the open windows.
class TCountingDisplays : public IKyPlotDisplays {
 public:
  void ClosePlotDisplays(TKyPlot*) override {}
  void RebuildPlotDisplays(TKyPlot*) override { ++rebuilds; }
  void RefreshSubPlotCharts(TKySubPlot*) override { ++refreshes; }
  void RefreshPlotLayout(TKyPlot*) override { ++layouts; }
  int rebuilds = 0, refreshes = 0, layouts = 0;
};

// Answers the text boxes from a queue and records the message boxes.
class TNameSink : public test::TQueuedAnswerSink {
 public:
  std::optional<std::string> InputString(const WideString&, const WideString&, const std::string&) override {
    if (names.empty()) return std::nullopt;
    std::string name = names.front();
    names.pop_front();
    return name;
  }
  std::deque<std::string> names;
};

class PlotDesigner : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetKyMessageSink(&sink_);
    list_.SetDisplays(&displays_);
  }
  void TearDown() override { SetKyMessageSink(previous_); }
  std::string LastBox() const { return sink_.boxes.empty() ? "" : WideToUTF8(sink_.boxes.back().Text); }

  TKySGPlotList list_{nullptr};
  TCountingDisplays displays_;
  TNameSink sink_;
  IKyMessageSink* previous_ = nullptr;
};

TEST_F(PlotDesigner, AnEmptyListShowsThePlaceholdersAndInvitesAPlot) {
  TKyPlotDesigner designer(list_);
  ASSERT_EQ(designer.Tree()->topLevelItemCount(), 1);
  QTreeWidgetItem* root = designer.Tree()->topLevelItem(0);
  EXPECT_EQ(root->text(0), "Add plots here");
  ASSERT_EQ(root->childCount(), 1);
  EXPECT_EQ(root->child(0)->text(0), "Add objects/field combinations here");
  EXPECT_EQ(designer.CurrentObject(), nullptr);
  EXPECT_EQ(designer.Pages()->tabText(designer.Pages()->currentIndex()), "Plot");
  EXPECT_EQ(designer.PlotName->text(), "Click Add Plot");
  for (const char* page : {"Objects", "Chart", "Horizontal Axis", "Vertical Axis", "Plot Series"})
    EXPECT_FALSE(designer.PageShown(page)) << page;
  // Add Plot asks for the name; a taken one, the plot's own on a rename too, is refused.
  sink_.names = {"Flows"};
  designer.AddPlot();
  ASSERT_EQ(list_.Count(), 1);
  EXPECT_EQ(designer.CurrentObject()->GetPlot()->Name, "Flows");
  sink_.names = {"flows"};
  designer.AddPlot();
  EXPECT_EQ(LastBox(), "Plot flows already exists.");
  sink_.names = {"Flows"};
  designer.RenamePlot();
  EXPECT_EQ(LastBox(), "Plot Flows already exists.");
  EXPECT_EQ(list_.Count(), 1);
}

TEST_F(PlotDesigner, ASinglePathShowsEveryLevelAndEditsReachTheCharts) {
  TKyPlotSeries* series = list_.GetSeries("P", "1", 0, 3, nullptr, "1");
  TKyPlot* plot = series->GetPlot();
  TKyPlotDesigner designer(list_);
  designer.resize(900, 520);
  designer.SelectObject(plot, true);
  for (const char* page : {"Plot", "Objects", "Chart", "Horizontal Axis", "Vertical Axis", "Plot Series"})
    EXPECT_TRUE(designer.PageShown(page)) << page;
  EXPECT_FALSE(designer.PageShown("Plot Series List"));  // the series itself is shown
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
    designer.Pages()->setCurrentIndex(6);
    designer.grab().save(QString::fromUtf8(folder) + "/PlotDesignerSeries.png");
    designer.Pages()->setCurrentIndex(2);
    designer.grab().save(QString::fromUtf8(folder) + "/PlotDesignerChart.png");
  }
  // A value edit refreshes the sub-plot's charts; visibility re-lays out the plot.
  designer.SeriesVisible->setChecked(false);
  EXPECT_FALSE(series->Visible);
  EXPECT_EQ(displays_.refreshes, 1);
  designer.SubPlotVisible->setChecked(false);
  EXPECT_FALSE(series->GetSubPlot()->Visible());
  EXPECT_EQ(displays_.layouts, 1);
  EXPECT_EQ(displays_.refreshes, 1);
  // Above 100 series, edits are stored but the charts are not refreshed live.
  for (int f = 4; f < 105; ++f) list_.AddSeries(series->AxisGroup(), nullptr, 0, static_cast<std::uint16_t>(f));
  designer.RebuildTreeAndSelect(series);
  EXPECT_EQ(designer.CurrentObject(), series->AxisGroup());  // its summary node
  designer.Pages()->setCurrentIndex(2);
  QTest::keyClicks(designer.Title.Text, "Volts");
  EXPECT_EQ(series->GetSubPlot()->Title.Text, "Volts");
  EXPECT_EQ(displays_.refreshes, 1);
  // The long axis group shows one summary node.
  QTreeWidgetItem* root = designer.Tree()->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 1);
  EXPECT_EQ(root->child(0)->text(0).toStdString(), "... (102)PlotSeries");
}

TEST_F(PlotDesigner, DragsFollowTheObjectTypesAndALockedDesignerKeepsItsStructure) {
  const TKyObjectClass typeA(TKyObjectClassSpec{"TAlpha", &TKyObject::StaticClass(), {}, {}, {}});
  const TKyObjectClass typeB(TKyObjectClassSpec{"TBeta", &TKyObject::StaticClass(), {}, {}, {}});
  TKySubPlot* a = list_.AddPlot("A")->FindSubPlot(1);
  a->SetObjectType(&typeA, nullptr);
  TKySubPlot* b = list_.AddPlot("B")->FindSubPlot(1);
  b->SetObjectType(&typeB, nullptr);
  TKySubPlot* c = list_.AddPlot("C")->FindSubPlot(1);
  c->SetObjectType(&typeA, nullptr);
  TKyPlotSeries* s = list_.AddSeries(a->AxisGroups()[0].get(), nullptr, 0, 3);
  TKyPlotDesigner designer(list_);
  designer.SelectObject(s, true);
  // Plots B and C hold no series: their roots end in a placeholder for them.
  QTreeWidgetItem* rootB = designer.Tree()->topLevelItem(1);
  QTreeWidgetItem* placeholderC = designer.Tree()->topLevelItem(2)->child(0);
  ASSERT_EQ(designer.Tree()->ObjectOf(placeholderC), nullptr);
  EXPECT_FALSE(designer.CanDropOn(rootB));        // another object type
  EXPECT_TRUE(designer.CanDropOn(placeholderC));  // a placeholder stands for its axis group
  ASSERT_TRUE(designer.DropOn(placeholderC));
  EXPECT_EQ(s->GetSubPlot(), c);
  EXPECT_EQ(designer.CurrentObject(), s);
  // Locked: no drops, no deleting; Insert still adds.
  designer.LockStructure();
  EXPECT_FALSE(designer.AddPlotButton->isVisibleTo(&designer));
  EXPECT_FALSE(designer.CanDropOn(designer.Tree()->topLevelItem(0)));
  designer.DeleteSelected();
  EXPECT_EQ(c->SeriesCount(), 1);
  c->AddAxisGroup();
  designer.RebuildTreeAndSelect(c->AxisGroups()[0].get());
  QTest::keyClick(designer.Tree(), Qt::Key_Insert);
  EXPECT_EQ(c->AxisGroupCount(), 3);
  // Unlocked, Delete removes the selection after one confirmation.
  TKyPlotDesigner free(list_);
  free.SelectObject(b->Plot(), false);
  sink_.answers = {KyResultYes};
  QTest::keyClick(free.Tree(), Qt::Key_Delete);
  EXPECT_EQ(list_.FindPlotByName("B"), nullptr);
  EXPECT_EQ(LastBox(), "Delete Selected Plot?");
}

TEST_F(PlotDesigner, TheSeriesListAndTheLockedDesignerOfTheGrids) {
  TKyPlotSeries* first = list_.GetSeries("P", "1", 0, 3, nullptr, "1");
  list_.AddSeries(first->AxisGroup(), nullptr, 0, 4);
  TKyPlotDesigner designer(list_);
  designer.SelectObject(first->AxisGroup(), false);
  EXPECT_TRUE(designer.PageShown("Plot Series List"));
  EXPECT_EQ(designer.SeriesGrid().RecordCount(), 2);
  // The bars sit on the series list's page and act on its grid; when a host took them
  // elsewhere, a change of page brings them back.
  EXPECT_EQ(designer.GetActiveGrid(), &designer.SeriesGrid());
  EXPECT_EQ(designer.Bar(0)->parentWidget(), designer.SeriesListBottom());
  auto* elsewhere = new QWidget(designer.Content());
  designer.SetToolbarDockParent(elsewhere, new QWidget(elsewhere));
  EXPECT_EQ(designer.Bar(0)->parentWidget(), elsewhere);
  designer.Pages()->setCurrentIndex(designer.Pages()->currentIndex() == 0 ? 1 : 0);
  EXPECT_EQ(designer.Bar(0)->parentWidget(), designer.SeriesListBottom());
  // Show Dialog and Insert of a grid open this one, locked, on the record.
  QDialog* dialog = KyShowLockedPlotDesigner(list_, first, false);
  auto* locked = dynamic_cast<TKyPlotDesigner*>(dialog);
  ASSERT_NE(locked, nullptr);
  EXPECT_TRUE(locked->StructureLocked());
  EXPECT_EQ(locked->CurrentObject(), first);
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
    locked->SelectObject(first->AxisGroup(), false);
    locked->Pages()->setCurrentIndex(5);
    dialog->grab().save(QString::fromUtf8(folder) + "/LockedPlotDesigner.png");
  }
  delete dialog;
}

}  // namespace
}  // namespace ky
