/*
 * Charts bus voltages of the IEEE 30-bus case and checks the points, names and captions that
 * result. The fixture builds a plot list with one plot, one sub-plot of buses and one voltage
 * series, and the tests then change these objects directly. A sub-plot turns its type and sort
 * into an object list in RebuildObjectList(), so the tests call that before they read points.
 * SeriesPoints() then walks this list, which makes the list order the order of the points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "plots/CaseInfoPlots.h"
#include "plots/NineBusCase.h"

namespace ky {
namespace {

// Field numbers by which a bus is asked for its values and column headers.
constexpr std::uint16_t kBusNum = 1;
constexpr std::uint16_t kBusPUVolt = 3;
constexpr std::uint16_t kBusNomVolt = 5;

// The raw pointers refer to objects obtained from list_, and the fixture never deletes them. They
// are set again for each test, since GoogleTest builds a new fixture object every time.
class CaseInfoPlots : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs on a case
    // that was not read or on a null series.
    ASSERT_TRUE(test::ReadIeee30Case(ps_));
    plot_ = list_.AddPlot("Voltages");
    sub_ = plot_->FindSubPlot(1);
    sub_->SetObjectType(&TBus::StaticClass(), nullptr);
    series_ = list_.AddSeries(sub_->FindAxisGroup(1), nullptr, 0, kBusPUVolt);
    ASSERT_NE(series_, nullptr);
  }

  // Reads the voltages straight from the objects in list order, as an independent reference for
  // the points of the series.
  std::vector<double> Voltages() const {
    std::vector<double> out;
    for (TKyObject* o : sub_->Objects) {
      bool valid = false;
      out.push_back(static_cast<double>(o->SGGetValue(kBusPUVolt, 0, 0, valid)));
    }
    return out;
  }

  // ps_ is declared before list_, which holds its address, so the power system is destroyed after
  // the list.
  TPowerSystem ps_{"ieee30"};
  TKySGPlotList list_{&ps_};
  TKyPlot* plot_ = nullptr;
  TKySubPlot* sub_ = nullptr;
  TKyPlotSeries* series_ = nullptr;
};

TEST_F(CaseInfoPlots, ObjectsPlotAtTheirSortNumbersInEachSortOrder) {
  EXPECT_EQ(sub_->GetHorizontalCaption("_"), "Sort Number");
  EXPECT_EQ(series_->Object, nullptr);  // series of this family name only a field
  struct TCase {
    std::uint8_t Order;
    bool Descending;
    bool Absolute;
  };
  // Order 0 sorts ascending, 1 descending, and 3 descending by absolute value.
  for (const TCase& c : {TCase{0, false, false}, TCase{1, true, false}, TCase{3, true, true}}) {
    SCOPED_TRACE(int(c.Order));
    KySetSubPlotSort(*sub_, nullptr, kBusPUVolt, nullptr, c.Order, 0);
    sub_->RebuildObjectList();
    ASSERT_EQ(sub_->Objects.size(), 30U);
    const std::vector<double> v = Voltages();
    for (std::size_t i = 1; i < v.size(); ++i)
      EXPECT_TRUE(c.Descending ? v[i - 1] >= v[i] : v[i - 1] <= v[i]) << i;
    const std::vector<TKyPlotDataPoint> points = KySGPlotFamily().SeriesPoints(*series_, false);
    ASSERT_EQ(points.size(), 30U);
    for (std::size_t i = 0; i < points.size(); ++i) {
      // Positions count from 1, so the object at index 0 is plotted at X = 1.
      EXPECT_EQ(points[i].X, double(i + 1));
      // Points carry single precision. A value such as 1.06 changes slightly when narrowed to
      // float, so the expected value takes the same route before the exact comparison.
      EXPECT_EQ(points[i].Y, double(static_cast<float>(v[i])));
    }
  }
  // Another field of the objects on the horizontal axis: the bus numbers, in sort order.
  sub_->HorizontalField = kBusNum;
  // There is no rebuild here: the horizontal field changes just the X values, and the objects stay
  // in the order of the last sort.
  const std::vector<TKyPlotDataPoint> points = KySGPlotFamily().SeriesPoints(*series_, false);
  ASSERT_EQ(points.size(), 30U);
  for (std::size_t i = 0; i < points.size(); ++i)
    EXPECT_EQ(points[i].X, double(static_cast<TBus*>(sub_->Objects[i])->GetBusNum())) << i;
}

TEST_F(CaseInfoPlots, TheSymbolSeriesOfALineTakesEveryNthObjectFromItsOffset) {
  sub_->RebuildObjectList();
  series_->SymbolEvery = 3;
  series_->SymbolOffset = 1;
  const std::vector<TKyPlotDataPoint> symbols = KySGPlotFamily().SeriesPoints(*series_, true);
  // Indexes 1, 4, 7 up to 28 are taken from 30 objects, which makes 10 symbols. Their X values are
  // one higher: 2, 5, 8 up to 29.
  ASSERT_EQ(symbols.size(), 10U);
  for (std::size_t k = 0; k < symbols.size(); ++k) EXPECT_EQ(symbols[k].X, double(3 * k + 2));  // 1, 4, 7 ...
  // The line itself and a points-only series keep every object.
  EXPECT_EQ(KySGPlotFamily().SeriesPoints(*series_, false).size(), 30U);
  // Style 0 is the points-only series. Its symbols are the whole drawing, so the interval of 3 no
  // longer thins them.
  series_->Style = 0;
  EXPECT_EQ(KySGPlotFamily().SeriesPoints(*series_, true).size(), 30U);
}

TEST_F(CaseInfoPlots, DefaultNamesFollowTheObjectTypeAndFields) {
  const TKyObjectClass& bus = TBus::StaticClass();
  // Expected names are put together from the class's own captions, so the test checks how a name
  // is composed and not the wording of a header.
  const std::string pretty = WideToUTF8(bus.objectNamePretty());
  const std::string volt = WideToUTF8(bus.SGGetColHeader(kBusPUVolt, 0, &ps_));
  const std::string nom = WideToUTF8(bus.SGGetColHeader(kBusNomVolt, 0, &ps_));
  ASSERT_FALSE(pretty.empty());
  struct TCase {
    const TKyObjectClass* Type;
    std::vector<TKyFieldAddress> Fields;
    std::string Name;
  };
  // One or two fields are added to the type name, separated by a comma; with three the name falls
  // back to the type alone. Without a type the base is "Initial Plot".
  const std::vector<TCase> cases = {
      {nullptr, {}, "Initial Plot 2"},
      {&bus, {{kBusPUVolt, 0}}, pretty + " " + volt},
      {&bus, {{kBusPUVolt, 0}, {kBusNomVolt, 0}}, pretty + " " + volt + "," + nom},
      {&bus, {{kBusPUVolt, 0}, {kBusNomVolt, 0}, {kBusNum, 0}}, pretty},
  };
  // Takes the base name, so the first case has to move on to "Initial Plot 2".
  list_.NewPlot("Initial Plot");
  for (const TCase& c : cases) EXPECT_EQ(list_.UniquePlotNameForObjectType(c.Type, c.Fields), c.Name);
  list_.NewPlot(pretty);
  EXPECT_EQ(list_.UniquePlotNameForObjectType(&bus, {}), pretty + " 2");
  // The series' field caption is the column header for the sub-plot's type.
  EXPECT_EQ(series_->FieldCaption(), volt);
  // Field type 0 stands for the position in the sort order, which has a fixed caption instead of a
  // column header.
  series_->FieldType = 0;
  EXPECT_EQ(series_->FieldCaption(), "Sort Number");
}

// The series still names its voltage field, but without a type the rebuilt object list is empty
// and there is nothing to take points from.
TEST_F(CaseInfoPlots, ASubPlotWithoutObjectTypeChartsNothingAndShowsQuestionMarks) {
  sub_->SetObjectType(nullptr, nullptr);
  sub_->RebuildObjectList();
  EXPECT_TRUE(sub_->Objects.empty());
  EXPECT_EQ(sub_->GetHorizontalCaption("_"), "???");
  EXPECT_EQ(KySGPlotFamily().SortFieldCaption(*sub_), "???");
  EXPECT_TRUE(KySGPlotFamily().SeriesPoints(*series_, false).empty());
}

}  // namespace
}  // namespace ky
