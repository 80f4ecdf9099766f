// The OPF result windows on the offscreen platform: each display opens through its
// registration with its caption, record type, help topic and default columns, shows the
// values the OPF wrote, and the area and generator grids open the cost curve windows.
#include "analysis/scopf/forms/OPFResultForms.h"

#include <QApplication>

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/economics/EconomicsTestCase.h"
#include "analysis/economics/forms/CostCurveForms.h"
#include "analysis/scopf/OPFResultGrids.h"
#include <QTabWidget>

#include "case/OPFSystem.h"
#include "dialogs/dclines/forms/DCLineDialogRegistration.h"
#include "dialogs/dclines/forms/DCLineDisplayOptions.h"
#include "grids/CaseElementGrids.h"
#include "network/dc/DCLine.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/groups/Area.h"
#include "objects/KyObject.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace opf_result_forms_test {

// The columns' variable names after the fixed key column.
std::vector<std::string> Columns(const TKyStringGrid& grid) {
  std::vector<std::string> names;
  // Column 0 is left out, so names[i] is grid column i + 1; the lookup of a column by name further
  // down adds the 1 back.
  for (int col = 1; col < grid.ColCount(); ++col)
    names.push_back(KyObjectFieldVariableName(grid.FieldTypeOfColumn(col), grid.GetColumnLocation(col)));
  return names;
}

// Counts windows the tests hold no pointer to, since a menu command opens them on its own. Hidden
// top-level widgets are listed too, so a window that was merely closed but not deleted would still
// be found.
template <class TWindow>
std::vector<TWindow*> OpenWindows() {
  std::vector<TWindow*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TWindow*>(w)) found.push_back(window);
  return found;
}

// Deletes the graph windows instead of closing them, so that OpenWindows no longer finds them.
// topLevelWidgets() returns a list of its own, which the deletions do not disturb.
void CloseAll() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TKyCostGraphWindow*>(w)) delete w;
}

// No OPF is solved here. The case is put together by hand with two units at buses 1 and 2, and a
// price is written straight to a bus, so the expected cell values are known exactly.
class OPFResultFormsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    RegisterOPFResultForms();
    cheap_ = test::AddCubicUnit(ps_, 1, 0.1F, 2.0F, 20, 0.05F);
    dear_ = test::AddCubicUnit(ps_, 2, 0.1F, 2.0F, 30, 0.05F);
    // The curve is a linked list built from the tail: (10, 20.5) leads to (200, 40), which ends
    // it. Only this unit gets one; the cost curve test depends on dear_ having none.
    test::SetBidCurve(*cheap_, new TGenBid(cheap_, 10.0F, 20.5F, new TGenBid(cheap_, 200.0F, 40.0F, nullptr)));
    // The first argument is the price that the BusMCMW column must show as 25.25.
    cheap_->GetBus()->SetMarginalCosts(25.25, 0, 0);
    cheap_->GetBus()->SetMarginalCostFlags(1);
  }
  void TearDown() override {
    // The graph windows are not owned by any test, so they are removed while the case they were
    // opened from still exists.
    CloseAll();
    FormsTest::TearDown();
  }

  // Opens a display by its number and gives null when the number is unknown or the display has no
  // Create. The downcast is unchecked, so the number must stand for a form that contains a grid.
  // The caller owns the form.
  std::unique_ptr<TKyStringGridContainerForm> Open(int id) {
    const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(id);
    if (!display || !display->Create) return nullptr;
    auto* window = static_cast<QWidget*>(display->Create(nullptr, &ps_, nullptr, nullptr));
    return std::unique_ptr<TKyStringGridContainerForm>(static_cast<TKyStringGridContainerForm*>(window));
  }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"OPF"};
  // Both point at units that belong to the case, so the fixture never deletes them.
  TGen* cheap_ = nullptr;
  TGen* dear_ = nullptr;
};

TEST_F(OPFResultFormsTest, EachDisplayOpensWithItsRecordsAndColumns) {
  // What one display must show. RecordType is the grid's paste identifier and can differ from the
  // title: display 126 is titled "OPF Generator Records" but pastes as "Gen Records".
  struct TRow {
    int Id;
    const char* Title;
    const char* RecordType;
    int Help;
    int Records;
    std::vector<std::string> Columns;
  };
  const TRow rows[] = {
      {122, "OPF Area Records", "OPF Area Records", 1023, 1,
       {"AreaNum", "AreaName", "BGAGC", "OPFAreaXFPS", "OPFAreaLineLim", "OPFAreaInterfaceLim", "OPFAreaLoadMW",
        "OPFAreaDCLineMW", "AreaLPOPFUseMargLoss", "BGLambdaAvg", "BGLambdaSD", "BGLambdaMin", "BGLambdaMax",
        "BGReportLimits", "BGReportLimMinKV", "BGReportLimMaxKV"}},
      {124, "OPF Bus Records", "OPF Bus Records", 1024, 2,
       {"BusNum", "BusName", "AreaName", "BusMCMW", "BusMCMVAR", "BusMCVolt"}},
      {125, "OPF DC Line Records", "OPF DC Line Records", 2053, 0,
       {"DCLID", "BusNum", "BusName", "BusNum:1", "BusName:1", "DCLLPControl", "DCLMode", "DCLSetPointMag",
        "DCLSetPointSpecifiedEnd", "DCLMinSetVL", "DCLMaxSetVL", "DCLSetVolt", "DCLMW", "DCLMVR", "DCLMW:1",
        "DCLMVR:1"}},
      {126, "OPF Generator Records", "Gen Records", 1025, 2,
       {"BusNum", "BusName", "GenID", "AreaName", "GenAGCAble", "GenOPFFastStart", "OPFGenFastStartStatus", "GenLPMW",
        "GenMW", "GenExtraOMCost", "GenCostMultiplier", "GenProdCost", "BusMCMW", "GenICost:1", "GenLPOrgMW",
        "GenLPOrgCost", "GenLPDeltaMW", "GenLPDeltaCost", "GenMWMin", "GenMWMax", "GenCostModel", "GenCostCurvePoints",
        "GenFuelType", "GenLMPProfitUnscaled"}},
      {127, "OPF Load Records", "Load Records", 2047, 0,
       {"BusNum", "BusName", "LoadID", "AreaName", "GenAGCAble", "LoadMW", "GenExtraOMCost", "GenCostMultiplier",
        "GenProdCost", "BusMCMW", "GenICost:1", "GenLPOrgMW", "GenLPOrgCost", "GenLPDeltaMW", "GenLPDeltaCost",
        "GenMWMin", "GenMWMax", "GenCostCurvePoints", "GenLMPProfitUnscaled"}},
      {133, "OPF Zone Records", "OPF zone Records", 0, 1,
       {"ZoneNum", "ZoneName", "BGLambdaAvg", "BGLambdaSD", "BGLambdaMin", "BGLambdaMax"}},
      {131, "OPF Phase Shifter Records", "OPF Phase Shifter Records", 1032, 0,
       {"BusNum", "BusName", "BusNum:1", "BusName:1", "LineCircuit", "OPFAreaXFPS", "XFAuto", "LinePhase",
        "XFPSLPOrgPhase", "XFPSLPDeltaPhase", "XFTapMin", "XFTapMax"}},
      {132, "OPF Super Area Records", "OPF Super Area Records", 1030, 0,
       {"SAName", "BGAGC", "SANumAreas", "SALPOPFUseMargLoss", "BGLambdaAvg", "BGLambdaSD", "BGACE", "BGGenMW",
        "BGLoadMW", "BGTotSchedMW", "BGIntMW", "BGLossMW", "BGLambdaMin", "BGLambdaMax"}},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Id);
    std::unique_ptr<TKyStringGridContainerForm> form = Open(r.Id);
    ASSERT_NE(form, nullptr);
    // The title only has to contain the expected words, so other text around them is accepted.
    EXPECT_EQ(form->windowTitle().toStdString().find(r.Title) != std::string::npos, true)
        << form->windowTitle().toStdString();
    TKyStringGrid& grid = form->Grid();
    // The rows are filled before anything is counted.
    grid.RefreshData();
    EXPECT_EQ(grid.PasteID(), r.RecordType);
    EXPECT_EQ(grid.HelpContext, r.Help);
    // The whole list is compared, so order matters as much as presence.
    EXPECT_EQ(Columns(grid), r.Columns);
    int records = 0;
    // Row 0 is the header. A row without a record adds nothing, so the sum is the number of real
    // records and not of grid rows.
    for (int row = 1; row < grid.RowCount(); ++row) records += grid.GetRecord(row) ? 1 : 0;
    EXPECT_EQ(records, r.Records);
  }
}

// The reserve results open on the areas; each page's grid has its columns. The OPF variables
// of the three lists show list after list.
TEST_F(OPFResultFormsTest, TheReserveResultsAndTheOPFVariables) {
  const TKyCaseInfoDisplay* display = FindCaseInfoDisplay("ReserveRequirementsResultsOPF");
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->Id, 107);
  // Unlike Open, this casts to the reserve form itself, because the test needs its pages and a
  // grid for each of them.
  std::unique_ptr<TfrmOPFReserveResultsGridForm> form(static_cast<TfrmOPFReserveResultsGridForm*>(
      static_cast<QWidget*>(display->Create(nullptr, &ps_, nullptr, nullptr))));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QString("OPF Reserve Requirements Results"));
  EXPECT_EQ(form->Pages()->tabText(form->Pages()->currentIndex()), QString("Areas"));
  // The columns shared by the area, zone and super area grids; each of them puts only its own key
  // columns in front.
  const std::vector<std::string> group = {
      "OPFBGOReserveEnforce",     "OPFBGRReserveEnforce",       "OPFBGCReserveEnforce",   "OPFBGSpinPercentEnforce",
      "OPFBGSpinPercentValue",    "OPFBGRReserveMWUp",          "OPFBGRReserveMWDown",    "OPFBGSReserveMW",
      "OPFBGXReserveMW",          "OPFBGCReserveMW",            "OPFBGOReserveMW",        "OPFBGRReserveMaxUp",
      "OPFBGRReserveMaxDown",     "OPFBGSReserveMax",           "OPFBGXReserveMax",       "OPFBGRReserveCostUp",
      "OPFBGRReserveCostDown",    "OPFBGSReserveCost",          "OPFBGXReserveCost",      "OPFBGCReserveCost",
      "OPFBGOReserveCost",        "OPFBGOReserveMargPrice",     "OPFBGRReserveMargPriceUp",
      "OPFBGRReserveMargPriceDown", "OPFBGCReserveMargPrice",   "OPFBGOReserveBenefit",   "OPFBGRReserveBenefitUp",
      "OPFBGRReserveBenefitDown", "OPFBGCReserveBenefit"};
  // head is taken by value, so each call appends to a fresh list and group stays unchanged. For
  // areas the result is AreaNum, AreaName and then the whole group.
  const auto with = [&group](std::vector<std::string> head) {
    head.insert(head.end(), group.begin(), group.end());
    return head;
  };
  using P = TfrmOPFReserveResultsGridForm;
  EXPECT_EQ(Columns(form->Grid(P::Areas)), with({"AreaNum", "AreaName"}));
  EXPECT_EQ(Columns(form->Grid(P::Zones)), with({"ZoneNum", "ZoneName"}));
  EXPECT_EQ(Columns(form->Grid(P::SuperAreas)), with({"SAName"}));
  EXPECT_EQ(Columns(form->Grid(P::Generators)),
            (std::vector<std::string>{"BusNum", "BusName", "GenID", "OPFReserveAvailable", "OPFReserveAvailable:1",
                                      "OPFReserveAvailable:2", "GenMWMin", "GenMW", "OPFReserveMWUp",
                                      "OPFReserveMWDown", "OPFReserveMWUp:1", "OPFReserveMWUp:2", "GenMWMax",
                                      "OPFReserveMaxUp", "OPFReserveMaxDown", "OPFReserveMaxUp:1", "OPFReserveMaxUp:2",
                                      "OPFReservePrice", "OPFReservePrice:1", "OPFReservePrice:2"}));
  EXPECT_EQ(Columns(form->Grid(P::Loads)),
            (std::vector<std::string>{"BusNum", "BusName", "LoadID", "OPFReserveAvailable", "OPFReserveAvailable:1",
                                      "OPFReserveAvailable:2", "OPFOperatingResourceMin", "OPFReserveMWUp",
                                      "OPFReserveMWDown", "OPFReserveMWUp:1", "OPFReserveMWUp:2",
                                      "OPFOperatingResourceMax", "LoadMW", "OPFReserveMaxUp", "OPFReserveMaxDown",
                                      "OPFReserveMaxUp:1", "OPFReserveMaxUp:2", "OPFReservePrice", "OPFReservePrice:1",
                                      "OPFReservePrice:2"}));
  form->Pages()->setCurrentIndex(P::Generators);
  // The count is read right after the page is selected, with no RefreshData call from the test.
  EXPECT_EQ(form->Grid(P::Generators).RecordCount(), 2);
  form->show();
  EXPECT_TRUE(form->grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/opf_reserve_results.png")));

  // The lists are filled in the order 0, 2, 0 on purpose of the check below: the grid must give
  // 20.5, 30.5, 1.5 by list, whereas the order of adding would give 20.5, 1.5, 30.5. List 1 stays
  // empty and takes no row.
  ps_.OPFVariables(0).Add(&ps_, 17, 1, 20.5F);
  ps_.OPFVariables(2).Add(&ps_, 0, 2, 1.5F);
  ps_.OPFVariables(0).Add(&ps_, 17, 2, 30.5F);
  TOPFVarList variables(nullptr, ps_);
  TKyOPFVarStringGrid& grid = variables.VarGrid();
  grid.RefreshData();
  EXPECT_EQ(grid.PasteID(), "OPF Variable Records");
  EXPECT_EQ(Columns(grid), (std::vector<std::string>{"OPFVarPos", "OPFVarType", "OPFVarRec", "OPFVarValue", "OPFVarLam"}));
  ASSERT_EQ(grid.RecordCount(), 3);
  // The records are compared by address: row 2 is the next link of list 0, and list 2 begins only
  // after that list has ended.
  EXPECT_EQ(grid.GetRecord(1), ps_.FirstOPFVariable(0));
  EXPECT_EQ(grid.GetRecord(2), ps_.FirstOPFVariable(0)->Next);
  EXPECT_EQ(grid.GetRecord(3), ps_.FirstOPFVariable(2));
  // The menu is prepared first, because the items and their visibility are read from it
  // afterwards.
  grid.PrepareLocalMenu();
  ASSERT_NE(grid.MenuItem("KYS_PMI_Paste"), nullptr);
  EXPECT_TRUE(grid.MenuItem("KYS_PMI_Paste")->Visible);
}

TEST_F(OPFResultFormsTest, GridsShowWhatTheOPFWrote) {
  std::unique_ptr<TKyStringGridContainerForm> form = Open(124);
  ASSERT_NE(form, nullptr);
  auto& grid = static_cast<TKyOPFBusStringGrid&>(form->Grid());
  grid.RefreshData();
  const std::vector<std::string> columns = Columns(grid);
  // BusMCMW is the fourth name, index 3, so the column is 4.
  const int mc = static_cast<int>(std::find(columns.begin(), columns.end(), "BusMCMW") - columns.begin()) + 1;
  // Row 1 is the bus that SetUp gave the price. The text is trimmed so that padding in the cell
  // does not matter.
  EXPECT_EQ(QString::fromStdString(grid.GetCellText(1, mc)).trimmed(), QStringLiteral("25.25"));
  // The bus grid offers Delete but not Insert.
  grid.PrepareLocalMenu();
  // The item exists but is hidden, so the two are checked apart; a missing item would otherwise be
  // a null dereference.
  ASSERT_NE(grid.MenuItem("KYS_PMI_Insert"), nullptr);
  EXPECT_FALSE(grid.MenuItem("KYS_PMI_Insert")->Visible);
  EXPECT_TRUE(grid.MenuItem("KYS_PMI_Delete")->Visible);
}

TEST_F(OPFResultFormsTest, TheCostCurveItemsOpenTheirWindows) {
  // A generator with bid points opens its incremental cost curve; one without opens nothing.
  std::unique_ptr<TKyStringGridContainerForm> gens = Open(126);
  ASSERT_NE(gens, nullptr);
  auto& genGrid = static_cast<TKyOPFGenStringGrid&>(gens->Grid());
  genGrid.RefreshData();
  genGrid.PrepareLocalMenu();
  // The item is found by its key and not by its caption, so the test does not depend on the
  // wording.
  TKyMenuItem* curve = genGrid.MenuItem(KyPmiGraphPiecewiseLinearMarginalCostCurve);
  ASSERT_NE(curve, nullptr);
  EXPECT_FALSE(curve->Caption.empty());
  for (int row = 1; row < genGrid.RowCount(); ++row) {
    // The command works on the grid's current row, so the row is selected before each call.
    genGrid.SetCurrentCell(1, row);
    // The expectation comes from the record and not from the row number, so it holds in whichever
    // order the two units are listed.
    const bool hasBid = genGrid.GetRecord(row) == cheap_;
    curve->Command();
    EXPECT_EQ(OpenWindows<TGenCurveForm>().size(), hasBid ? 1U : 0U) << row;
    // Without this the window of the unit with bids would still be counted on a later row that
    // expects none.
    CloseAll();
  }
  // The area's generator curves open with the bid curves.
  std::unique_ptr<TKyStringGridContainerForm> areas = Open(122);
  ASSERT_NE(areas, nullptr);
  auto& areaGrid = static_cast<TKyOPFAreaStringGrid&>(areas->Grid());
  areaGrid.RefreshData();
  areaGrid.PrepareLocalMenu();
  ASSERT_NE(areaGrid.MenuItem(KyPmiGenICCurves), nullptr);
  // The case has one area, and it is in row 1.
  areaGrid.SetCurrentCell(1, 1);
  areaGrid.MenuItem(KyPmiGenICCurves)->Command();
  // The loop above left no graph window behind; this one stays open until TearDown deletes it.
  EXPECT_EQ(OpenWindows<TBGCurvesForm>().size(), 1U);
}

// Show dialog on the OPF DC line grid opens the DC line dialog on its "OPF" page for the
// selected line; the plain DC line grid opens it on its first page.
TEST_F(OPFResultFormsTest, TheOPFDCLineGridOpensTheLineDialogOnItsOPFPage) {
  // The grid opens its dialog through this registration, so it has to come before DoShowDialog.
  RegisterDCLineDialogs();
  TBus* other = test::AddTestBus(ps_, 3);
  // The line runs from the first unit's bus to a new bus 3. The pointer is handed to the case
  // below and is not deleted by the test.
  auto* line = new TDCLine(cheap_->GetBus(), '1', other);
  ps_.AddDCLine(line, true);
  // The same line is shown from both grids, so the only thing that can change the opening page is
  // the kind of grid.
  const struct {
    const char* Name;
    bool OPFGrid;
    const char* Page;
  } rows[] = {{"OPF DC line grid", true, "OPF"}, {"DC line grid", false, "Line Parameters"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    // Both owners are declared outside the branches so that the grid outlives them. Only one is
    // filled in each pass, and grid merely points into it.
    std::unique_ptr<TKyStringGridContainerForm> form;
    std::unique_ptr<TKyDCLStringGrid> plain;
    TKyDCLStringGrid* grid = nullptr;
    if (row.OPFGrid) {
      form = Open(125);
      ASSERT_NE(form, nullptr);
      // The grid belongs to the form, so form must stay alive for the rest of the pass.
      grid = &static_cast<TOPFDCLRecList*>(form.get())->DCLineGrid();
    } else {
      plain = std::make_unique<TKyDCLStringGrid>(&ps_);
      grid = plain.get();
    }
    grid->RefreshData();
    // The dialog opens for the selected record, here the case's only DC line.
    grid->SetCurrentCell(1, 1);
    // Filled from inside the dialog. They stay empty when no DC line dialog appears, so the
    // comparisons at the end fail instead of passing unnoticed.
    std::string page, shown;
    // Must be set up before DoShowDialog, which does not return until the modal dialog is closed.
    ky::testing::WhenModal([&](QWidget* modal) {
      if (auto* dialog = qobject_cast<TDCLineDisplayOptions*>(modal)) {
        page = dialog->Pages()->tabText(dialog->Pages()->currentIndex()).toStdString();
        shown = dialog->HasShownLine() ? "shown" : "";
        // The picture is taken for the OPF grid's dialog only, at the size the dialog asks for.
        if (row.OPFGrid) {
          dialog->resize(dialog->sizeHint());
          dialog->grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/opf_dc_line_dialog.png"));
        }
      }
      // Stands outside the type check, so a dialog of another kind is closed as well and cannot
      // hold the test up.
      modal->close();
    });
    grid->DoShowDialog();
    EXPECT_EQ(page, row.Page);
    EXPECT_EQ(shown, "shown");
  }
}

}  // namespace opf_result_forms_test
}  // namespace ky
