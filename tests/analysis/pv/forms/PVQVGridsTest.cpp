// The grids of the PV and QV windows: the scenarios of a result set, the tracking grids of the
// monitoring settings and their devices-at-limits choices.
#include "analysis/pv/forms/PVQVMonitoringForm.h"
#include "analysis/pv/forms/PVScenariosGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/pv/PVTestCases.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGRecords.h"
#include "grids/CaseGridPS.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/KyGridContainerForm.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace pvqv_grids_test {

using pv_test_cases::TTwoBus;

// Each test builds its grids on the same two-bus case and drives them as a user would, through
// cells, menu items and double clicks. The outcome is then read from the result set or the case
// object as well as from the grid, so a grid that merely repaints a cell does not pass.
class PVQVGridsTest : public ky::testing::FormsTest {
 protected:
  // The base SetUp runs first. From then on message boxes go to sink_, which the installed pointer
  // needs alive as long as a form can still report something.
  void SetUp() override {
    FormsTest::SetUp();
    SetKyMessageSink(&sink_);
  }
  // The column of a field in the grid's layout (-1 when absent).
  static int Column(TKyStringGrid& grid, std::uint16_t field) { return grid.Layout()->IndexOfFieldType(field); }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  TTwoBus c_;
};

// Two kinds of the same grid are compared over one result set. They share rows but not columns:
// the overview has no field 928 and the plot selection has no field 1371, so a column index taken
// from one grid must not be used in the other.
TEST_F(PVQVGridsTest, TheScenariosGridShowsEachScenarioAndTogglesItsPlotFlag) {
  TKyPVResultListContainerSet set(&c_.ps, 5);
  TKyPVResultListContainer* base = set.AddScenario(nullptr);
  // These values feed the cells checked below: the reason becomes "Reached Nose" in field 910 and
  // the bus becomes "2" in field 911. The null contingency given to AddScenario is what makes the
  // row read "base case".
  base->SetCriticalInfo(KyPVReachedNose, c_.Bus2, "", 1.5F, 0, nullptr);
  base->SetMaxShiftLevels(80, 79, 80);
  TKyPVScenariosGrid overview(&c_.ps, &set, KyPVScenariosOverview);
  overview.AfterConstruction();
  overview.RefreshDisplay();
  ASSERT_EQ(overview.RecordCount(), 1);
  EXPECT_EQ(overview.GetCellText(1, Column(overview, 907)), "base case");
  EXPECT_EQ(overview.GetCellText(1, Column(overview, 910)), "Reached Nose");
  EXPECT_EQ(overview.GetCellText(1, Column(overview, 911)), "2");
  EXPECT_EQ(Column(overview, 928), -1);

  TKyPVScenariosGrid selection(&c_.ps, &set, KyPVScenariosPlotSelection);
  selection.AfterConstruction();
  selection.RefreshDisplay();
  const int plot = Column(selection, 928);
  // Requiring more than 0 rules out both the -1 of an absent field and the leading column.
  ASSERT_GT(plot, 0);
  EXPECT_EQ(Column(selection, 1371), -1);
  EXPECT_FALSE(base->GetPlot());
  // ToggleCell and SetCurrentCell take the column first and then the row, while GetCellText takes
  // the row first. Swapping them still compiles, as both are plain integers.
  selection.ToggleCell(plot, 1);
  EXPECT_TRUE(base->GetPlot());

  // No violations and no stored critical state: both commands are off.
  selection.PrepareLocalMenu();
  ASSERT_NE(selection.MenuItem("KYS_PMI_ShowViolations"), nullptr);
  EXPECT_FALSE(selection.MenuItem("KYS_PMI_ShowViolations")->Enabled);
  EXPECT_FALSE(selection.MenuItem("KYS_PMI_Restorecriticalstate")->Enabled);

  // A grid may lose its result set while it lives; it then has no records.
  selection.SetResultSet(nullptr);
  EXPECT_EQ(selection.RecordCount(), 0);
}

TEST_F(PVQVGridsTest, ADoubleClickOpensTheCriticalBusOrTheScenariosContingency) {
  // The case takes ownership of the contingency, so the raw pointer stays usable for the scenario
  // and for the comparison at the end.
  TCtgRec* contingency = c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("Out", &c_.ps));
  TKyPVResultListContainerSet set(&c_.ps, 5);
  TKyPVResultListContainer* base = set.AddScenario(nullptr);
  base->SetCriticalInfo(KyPVReachedNose, c_.Bus2, "", 1.5F, 0, nullptr);
  set.AddScenario(contingency);
  // The hooks are shared by the whole program, so copies are kept and put back at the end. The
  // lambdas below refer to local vectors and must not stay installed once those are gone.
  const TKyCaseGridHooks savedCase = KyCaseGridHooks();
  const TKyCTGGridHooks savedCTG = KyCTGGridHooks();
  std::vector<TKyCaseDialogRequest> dialogs;
  std::vector<TCtgRec*> edited;
  KyCaseGridHooks().ShowDialog = [&](const TKyCaseDialogRequest& r) {
    dialogs.push_back(r);
    return KyResultOK;
  };
  KyCTGGridHooks().EditContingency = [&](TPowerSystem&, TCtgRec* r) {
    edited.push_back(r);
    return KyResultOK;
  };
  TKyPVScenariosGrid grid(&c_.ps, &set, KyPVScenariosOverview);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  ASSERT_EQ(grid.RecordCount(), 2);
  // What a double click opens depends on both the column and the row: column 911 leads to the
  // critical bus, and column 907 to the contingency of that row.
  const int bus = Column(grid, 911);
  ASSERT_GT(bus, 0);
  grid.SetCurrentCell(bus, 1);
  grid.DoShowDialog();
  ASSERT_EQ(dialogs.size(), 1U);
  EXPECT_EQ(dialogs[0].Record, c_.Bus2);
  EXPECT_TRUE(edited.empty());
  // Another column of the base case opens nothing; the contingency's row its definition.
  grid.SetCurrentCell(Column(grid, 907), 1);
  grid.DoShowDialog();
  grid.SetCurrentCell(Column(grid, 907), 2);
  grid.DoShowDialog();
  // The count is still 1 from the first double click, so neither of the two later ones opened a
  // case dialog. Row 1 has no contingency to edit, which leaves row 2 as the single entry in
  // edited.
  EXPECT_EQ(dialogs.size(), 1U);
  EXPECT_EQ(edited, std::vector<TCtgRec*>{contingency});
  KyCaseGridHooks() = savedCase;
  KyCTGGridHooks() = savedCTG;
}

TEST_F(PVQVGridsTest, AScenariosInadequateVoltagesOpenInTheirOwnWindow) {
  TKyPVResultListContainerSet set(&c_.ps, 5);
  TKyPVResultListContainer* base = set.AddScenario(nullptr);
  base->AppendPoint(10, 10, 10);
  base->AppendPoint(20, 20, 20);
  // The inadequate voltages run parallel to the points, one entry for each. A null entry means
  // that the point has none, so here the first point (10) is empty and the second (20) holds one
  // bus.
  base->InadequatePerPoint().push_back(nullptr);
  TKyPVInadequateBusRecord low;
  low.Bus = c_.Bus2;
  low.Voltage = 0.85F;
  low.Nominal = 20;
  base->InadequatePerPoint().push_back(std::make_unique<TKyPVInadequateList>(TKyPVInadequateList{low}));
  TKyPVScenariosGrid grid(&c_.ps, &set, KyPVScenariosOverview);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  grid.SetCurrentCell(1, 1);
  grid.PrepareLocalMenu();
  EXPECT_TRUE(grid.MenuItem("KYS_PMI_ShowInadequateVoltages")->Enabled);
  // QPointer turns null by itself if the window is destroyed, so the test can tell a missing
  // window from a live one.
  QPointer<QWidget> window = grid.ShowInadequateVoltages(false);
  ASSERT_FALSE(window.isNull());
  // The cast is not checked at run time; it relies on the command returning this kind of form.
  auto* form = static_cast<TKyStringGridContainerForm*>(window.data());
  EXPECT_EQ(form->windowTitle(), QString("PV Bus Inadequate Voltages - Scenario base case"));
  TKyStringGrid& rows = form->Grid();
  ASSERT_EQ(rows.RecordCount(), 1);
  // The last column belongs to the second point. Its heading is the level 20 as "20.00", and the
  // voltage 0.85 is shown with four decimals as "0.8500".
  const int second = rows.Layout()->ColumnCount() - 1;
  EXPECT_EQ(TrimCopy(WideToUTF8(rows.GetColHeader(second))), "20.00");
  EXPECT_EQ(TrimCopy(rows.GetCellText(1, second)), "0.8500");
  // The test disposes of the window itself, while the grid and result set behind it still exist.
  delete window.data();
}

TEST_F(PVQVGridsTest, TheTrackingGridsEditTheElementsFlags) {
  TfrmPVQVMonitoring form(nullptr, nullptr, &c_.ps);
  EXPECT_EQ(form.Pages()->tabText(form.Pages()->currentIndex()), QString("Buses"));
  // The grids are made on request, so CreateGrids has to come before Grid is used.
  form.CreateGrids();
  TKyPVQVMonStringGrid* buses = form.Grid(0);
  ASSERT_NE(buses, nullptr);
  ASSERT_EQ(buses->RecordCount(), 2);
  const int voltage = Column(*buses, 331);
  const int angle = Column(*buses, 332);
  ASSERT_GT(voltage, 0);
  ASSERT_GT(angle, voltage);
  EXPECT_EQ(TrimCopy(buses->GetCellText(2, voltage)), "YES");  // the two-bus case tracks bus 2
  // The toggle goes through the grid, but the next line reads field 332 from the bus itself. This
  // proves that the edit reaches the case and not just the display.
  buses->ToggleCell(angle, 2);
  EXPECT_EQ(TrimCopy(c_.Bus2->SGGetField(332, 0, 0, 0)), "YES");
  ASSERT_NE(form.Grid(1), nullptr);
  EXPECT_EQ(form.Grid(1)->RecordCount(), 1);  // the one generator
  EXPECT_GT(Column(*form.Grid(1), 338), 0);
  EXPECT_GT(Column(*form.Grid(6), 1052), 0);
  form.FreeGrids();
  // After FreeGrids the form hands out no grid, so pointers fetched earlier, such as buses, must
  // not be used again.
  EXPECT_EQ(form.Grid(0), nullptr);
}

TEST_F(PVQVGridsTest, TheDevicesAtLimitsChoicesFollowTheirBoxes) {
  TfrmPVQVMonitoring form(nullptr, nullptr, &c_.ps);
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(form.FilterBox(k)->isEnabled());
  // The arguments are five pairs of a flag and a filter name, in the order of the boxes. Pair 0 is
  // on without a filter, pair 2 is on with the name "Gone", and the other three are off.
  form.LoadTrackLimits(true, "", false, "", true, "Gone", false, "", false, "");
  EXPECT_TRUE(form.TrackLimitFlag(0));
  EXPECT_TRUE(form.FilterBox(0)->isEnabled());
  EXPECT_FALSE(form.FilterBox(1)->isEnabled());
  // A filter that no longer exists is not chosen.
  EXPECT_EQ(form.TrackLimitFilter(2), "");
  // Clearing the box by code has the same effect as loading a false flag: the filter box is
  // disabled and the flag reads false.
  form.TrackBox(0)->setChecked(false);
  EXPECT_FALSE(form.FilterBox(0)->isEnabled());
  EXPECT_FALSE(form.TrackLimitFlag(0));
}

}  // namespace pvqv_grids_test
}  // namespace ky
