// The OPF constraints window on the offscreen platform over the nine-bus case with line 5-6
// rated below its flow: the branch records by the enforcement switch and the view choices,
// the selection kept while the record set stays the same, the view kept with the case, the
// nomogram page, and the radial option's note shown once.
#include <QCheckBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFTestSupport.h"
#include "analysis/scopf/OPFResultGrids.h"
#include "analysis/scopf/forms/OPFResultForms.h"
#include "case/OPFSolutionSummary.h"
#include "case/OPFSystem.h"
#include "foundation/KyEvent.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/groups/Area.h"
#include "network/interfaces/NomogramInterface.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/KyGridContainerForm.h"
#include "objects/KyObject.h"
#include "network/buses/Bus.h"
#include "network/branches/TRLine.h"
#include "options/ApplicationOptions.h"
#include "options/OPFOptions.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "script/OPFNineBusCase.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace opf_constraint_window_test {

// Each test gets its own case, already solved by a DC power flow, so the branches carry flows
// before a window opens. The two enforcement options and the message sink live outside the fixture
// and are therefore saved in SetUp and put back in TearDown.
class OPFConstraintWindowTest : public ky::testing::FormsTest {
 protected:
  // Runs once before the first test of the suite, ahead of any SetUp that reads an option.
  static void SetUpTestSuite() { RegisterAllOptionClasses(); }
  void SetUp() override {
    FormsTest::SetUp();
    // The call hands back the sink that was in place. It has to be restored in TearDown, because
    // sink_ is a member and goes away with the fixture.
    previousSink_ = SetKyMessageSink(&sink_);
    RegisterOPFResultForms();
    scope_.Values().DCPFMode = true;
    // Both values are read before the first assertion below. When an ASSERT stops SetUp, the test
    // body is skipped but TearDown still runs and writes these values back.
    disabled_ = TOPFOptions::getOPF_DisLineEnforce();
    radial_ = TLimMonOptions::getLMS_IgnoreRadial();
    ASSERT_TRUE(test::SharedDataFile(test::kNineBusCase));
    ASSERT_TRUE(test::ReadNineBusOPFCase(ps_, false));
    bool changed = false;
    // The flows from this solve are what the violations box filters by; the tests that use it do
    // not all run an OPF.
    SolvePowerFlow(KyMethodDC, ps_, changed, true, KyCallerOPF, false, false, -1);
  }
  void TearDown() override {
    TOPFOptions::setOPF_DisLineEnforce(disabled_);
    TLimMonOptions::setLMS_IgnoreRadial(radial_);
    SetKyMessageSink(previousSink_);
    FormsTest::TearDown();
  }
  // Opens the window through the display registered under the key, and returns null when there is
  // none. The casts are unchecked, so the key must belong to a display that builds a
  // TOPFConstraintRecList. The caller owns the window and must let it go before ps_.
  std::unique_ptr<TOPFConstraintRecList> Open(const char* key) {
    const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(key);
    if (!display) return nullptr;
    return std::unique_ptr<TOPFConstraintRecList>(
        static_cast<TOPFConstraintRecList*>(static_cast<QWidget*>(display->Create(nullptr, &ps_, nullptr, nullptr))));
  }
  // Finds a check box by object name for one page. It makes that page current as a side effect, so
  // a test that cares about the current page has to set it again afterwards. A miss records a
  // failure without stopping the test and returns null.
  QCheckBox* Box(TOPFConstraintRecList& window, const char* caption, int page) {
    window.Pages()->setCurrentIndex(page);
    // The name must match exactly, so the trailing blanks in the captions passed here count.
    // Several boxes may share a name: one on the wanted page is taken, or one that lies outside
    // the tab widget altogether, while one on another page is passed over.
    for (QCheckBox* box : window.findChildren<QCheckBox*>(QString::fromLatin1(caption)))
      if (window.Pages()->widget(page)->isAncestorOf(box) || !window.Pages()->isAncestorOf(box)) return box;
    ADD_FAILURE() << caption;
    return nullptr;
  }

  // Members are destroyed in reverse order, so the case goes before the sink, the option scopes
  // and the captions it was built under.
  test::TProgramCaptions captions_;
  test::TOPFOptionScope options_;
  TSolutionOptionsScope scope_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  TOPFSystem ps_{"Nine"};
  bool disabled_ = false;
  bool radial_ = false;
};

TEST_F(OPFConstraintWindowTest, TheBranchRecordsFollowTheSwitchesAndTheView) {
  // The option is a "disable" switch: false means the limits are enforced, which the grid needs to
  // list any branch.
  TOPFOptions::setOPF_DisLineEnforce(false);
  std::unique_ptr<TOPFConstraintRecList> window = Open("BranchOPF");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QString("OPF Constraints Records"));
  EXPECT_EQ(window->Pages()->currentIndex(), TOPFConstraintRecList::Lines);
  TKyOPFLineStringGrid& grid = window->LineGrid();
  EXPECT_EQ(grid.RecordCount(), ps_.BranchCount());
  EXPECT_EQ(grid.HelpContext, 1028);

  // Only the overloaded line 5-6; twice back to the same set and selection.
  grid.SetCurrentCell(2, 4);
  // Taken with every branch listed and row 4 selected. The value is compared below, once with the
  // filtered set, where it must differ, and once after the full set is back, where it must match.
  const std::uint64_t all = grid.Fingerprint();
  QCheckBox* violations = Box(*window, "Only Show Limit Violations   ", 0);
  ASSERT_NE(violations, nullptr);
  // The box alone has to refill the grid; no RefreshData call stands between it and the count.
  violations->setChecked(true);
  ASSERT_EQ(grid.RecordCount(), 1);
  EXPECT_EQ(grid.GetRecord(1), ps_.GetBusByNumber(5)->FindBranch(ps_.GetBusByNumber(6), "1"));
  EXPECT_NE(grid.Fingerprint(), all);
  // Row 4 no longer exists with a single record, so the selection falls to row 1.
  EXPECT_EQ(grid.CurrentRow(), 1);
  violations->setChecked(false);
  grid.SetCurrentCell(2, 4);
  // The second refresh starts from what the first one left, so a selection that slips on a
  // repeated refresh would show as well.
  grid.RefreshData();
  grid.RefreshData();
  EXPECT_EQ(grid.Fingerprint(), all);
  EXPECT_EQ(grid.CurrentRow(), 4);
  EXPECT_EQ(grid.RecordCount(), ps_.BranchCount());

  // Enforcement off: no records whatever the boxes say.
  violations->setChecked(true);
  // The violations box is still checked here and is cleared afterwards, so the empty grid is seen
  // with both of its settings. Checking this box must also write the option itself.
  Box(*window, "Disable Line/Transformer MVA Limit Enforcement  ", 0)->setChecked(true);
  EXPECT_TRUE(TOPFOptions::getOPF_DisLineEnforce());
  EXPECT_EQ(grid.RecordCount(), 0);
  violations->setChecked(false);
  EXPECT_EQ(grid.RecordCount(), 0);

  // The view outlasts the window: a new one opens with the choices and the page left.
  violations->setChecked(true);
  window->Pages()->setCurrentIndex(TOPFConstraintRecList::Interfaces);
  window->close();
  window.reset();
  // Read after the window is gone, which shows that the page is held in the case's state and not
  // in the window.
  EXPECT_EQ(KyOPFCaseState(ps_).ConstraintView.Page, TOPFConstraintRecList::Interfaces);
  window = std::make_unique<TOPFConstraintRecList>(nullptr, ps_, TOPFConstraintRecList::Lines);
  EXPECT_TRUE(Box(*window, "Only Show Limit Violations   ", 0)->isChecked());
}

std::vector<std::string> Columns(const TKyStringGrid& grid) {
  std::vector<std::string> names;
  // Column 0 is skipped, so names[i] belongs to column i + 1. A suffix tells apart columns that
  // show the same field at another location, such as BusNum and BusNum:1.
  for (int col = 1; col < grid.ColCount(); ++col)
    names.push_back(KyObjectFieldVariableName(grid.FieldTypeOfColumn(col), grid.GetColumnLocation(col)));
  return names;
}

// A cell's number (NaN when the cell holds none).
double Number(const TKyStringGrid& grid, int col, int row) {
  // The helper takes column then row, while GetCellText takes row then column.
  const std::string text = grid.GetCellText(row, col);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod leaves end at the start of the text when it converts nothing. Returning NaN makes every
  // comparison with the cell fail, where a plain 0 could pass for a real value.
  return end == text.c_str() ? std::nan("") : value;
}

// Turns a variable name into a grid column. LineMCMVA is at index 11 of the line grid's names, so
// the result is 12. An unknown name gives ColCount(), one past the last column.
int Column(const TKyStringGrid& grid, const std::string& name) {
  const std::vector<std::string> names = Columns(grid);
  return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
}

// Every result grid on the solved case: its records, the constraint grids' columns, and the
// prices the OPF wrote.
TEST_F(OPFConstraintWindowTest, TheResultGridsOnTheSolvedCase) {
  TOPFOptions::setOPF_DisLineEnforce(false);
  std::string m;
  // The cost model and segment size are set ahead of the solve; m only receives the setters'
  // messages.
  TOPFOptions::setOPF_GenCostModel(2, m);
  TOPFOptions::setOPF_MWPerSegment(10, m);
  // Everything below reads what this solve wrote, so the test stops here if it fails and prints
  // the case's status.
  ASSERT_TRUE(SolveLPOPF(ps_, KyOPFMethodPrimal, false, false)) << ps_.OPFSummary().Status;
  struct TRow {
    const char* Key;
    int Records;
  };
  for (const TRow row : {TRow{"AreaOPF", 1}, TRow{"BusOPF", 9}, TRow{"DCLineOPF", 0}, TRow{"GenOPF", 3},
                         TRow{"LoadOPF", 3}, TRow{"BranchPhaseShifterOPF", 0}, TRow{"SuperAreaOPF", 1},
                         TRow{"ZoneOPF", 1}}) {
    SCOPED_TRACE(row.Key);
    const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(row.Key);
    ASSERT_NE(display, nullptr);
    std::unique_ptr<TKyStringGridContainerForm> form(static_cast<TKyStringGridContainerForm*>(
        static_cast<QWidget*>(display->Create(nullptr, &ps_, nullptr, nullptr))));
    ASSERT_NE(form, nullptr);
    form->Grid().RefreshData();
    EXPECT_EQ(form->Grid().RecordCount(), row.Records);
    if (std::string(row.Key) == "BusOPF") {
      const TBus* bus5 = ps_.GetBusByNumber(5);
      const int col = Column(form->Grid(), "BusMCMW");
      // The row is found by its record and not by its position, so the check does not depend on
      // the grid's order.
      for (int r = 1; r <= form->Grid().RecordCount(); ++r)
        if (form->Grid().GetRecord(r) == bus5) {
          // The cell holds formatted text, hence the tolerance of 0.01 against the bus's own
          // value.
          EXPECT_NEAR(Number(form->Grid(), col, r), bus5->GetMCMW(), 0.01) << form->Grid().GetCellText(r, col);
        }
    }
  }
  TfrmOPFReserveResultsGridForm reserves(nullptr, ps_);
  using P = TfrmOPFReserveResultsGridForm;
  // Only the first element spells out std::pair; the list's type is deduced from it and the bare
  // braces after it follow.
  for (const auto& [page, records] : {std::pair{P::Generators, 3}, {P::Loads, 3}, {P::Areas, 1}, {P::SuperAreas, 1}}) {
    reserves.Grid(page).RefreshData();
    EXPECT_EQ(reserves.Grid(page).RecordCount(), records) << page;
  }
  TOPFVarList variables(nullptr, ps_);
  variables.VarGrid().RefreshData();
  EXPECT_EQ(variables.VarGrid().RecordCount(), 0);

  TOPFConstraintRecList window(nullptr, ps_, TOPFConstraintRecList::Lines);
  TKyOPFLineStringGrid& lines = window.LineGrid();
  // Names and order are both compared, so moving a default column fails here as well as dropping
  // one.
  EXPECT_EQ(Columns(lines), (std::vector<std::string>{"BusNum", "BusName", "AreaName", "BusNum:1", "BusName:1",
                                                      "AreaName:1", "LineCircuit", "LineMonEle", "LineMaxMVA",
                                                      "LineMaxPercent", "LineLimMVA", "LineMCMVA",
                                                      "LPOPFDeviceConstraintStatus"}));
  EXPECT_EQ(Columns(window.InterfaceGrid()),
            (std::vector<std::string>{"FGName", "IntMonEle", "FGMW", "FGLim", "FGPercent", "IntMonDir", "IntMonDir:1",
                                      "IntMWMC", "LPOPFDeviceConstraintStatus"}));
  EXPECT_EQ(Columns(window.NomogramGrid()),
            (std::vector<std::string>{"FGName:1", "IntNum:1", "IntMonEle", "FGMW", "FGLim", "FGPercent", "IntMonDir",
                                      "IntMonDir:1", "IntMWMC", "LPOPFDeviceConstraintStatus"}));
  ASSERT_EQ(lines.RecordCount(), ps_.BranchCount());
  const TTRLine* bound = ps_.GetBusByNumber(5)->FindBranch(ps_.GetBusByNumber(6), "1");
  const int mc = Column(lines, "LineMCMVA");
  for (int r = 1; r <= lines.RecordCount(); ++r)
    if (lines.GetRecord(r) == bound) {
      EXPECT_GT(Number(lines, mc, r), 0.0) << lines.GetCellText(r, mc);
    }
}

// Without a nomogram interface its page is hidden; the interface group says so.
TEST_F(OPFConstraintWindowTest, TheNomogramPageNeedsANomogramInterface) {
  std::unique_ptr<TOPFConstraintRecList> window = Open("NomogramInterfaceOPF");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->Pages()->isTabVisible(TOPFConstraintRecList::NomogramInterfaces));
  // The display asked for the nomogram page; as that page is hidden, the window settles on the
  // interfaces.
  EXPECT_EQ(window->Pages()->currentIndex(), TOPFConstraintRecList::Interfaces);
  EXPECT_EQ(window->InterfaceGrid().RecordCount(), 0);
  EXPECT_EQ(window->NomogramGrid().HelpContext, 1027);
  // Reading the case again must not bring the page up while the case still has no nomogram
  // interface.
  window->CaseChanged();
  EXPECT_FALSE(window->Pages()->isTabVisible(TOPFConstraintRecList::NomogramInterfaces));
  window->show();
  EXPECT_TRUE(window->grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/opf_constraints.png")));
}

// The area/zone filter takes branches out only while both the grid's layout and the window's
// "Use Area/Zone Filters" box ask for it (the case's one area is filtered out here).
TEST_F(OPFConstraintWindowTest, TheAreaZoneFilterNeedsTheLayoutAndTheBox) {
  TOPFOptions::setOPF_DisLineEnforce(false);
  // With its only area left out, a working filter gives 0 records and an idle one gives
  // BranchCount(), so the two outcomes cannot be confused.
  for (TArea* area : ps_.Areas()) area->SetFilterIncluded(false);
  TOPFConstraintRecList window(nullptr, ps_, TOPFConstraintRecList::Lines);
  TKyOPFLineStringGrid& grid = window.LineGrid();
  QCheckBox* box = Box(window, "Use Area/Zone Filters ", 0);
  ASSERT_NE(box, nullptr);
  struct TRow {
    bool Layout;
    bool Box;
    int Records;
  };
  for (const TRow row : {TRow{true, false, ps_.BranchCount()}, TRow{true, true, 0}, TRow{false, true, ps_.BranchCount()},
                         TRow{false, false, ps_.BranchCount()}}) {
    SCOPED_TRACE(std::to_string(row.Layout) + std::to_string(row.Box));
    grid.Layout()->SetUseDisplayFilter(row.Layout);
    // setChecked does nothing when the state is already the one asked for. The second and third
    // rows both want the box checked, so it is first set to the opposite to make the next call a
    // real change under the new layout setting.
    box->setChecked(!row.Box);
    box->setChecked(row.Box);
    // The stored choice follows the box alone, whatever the layout says.
    EXPECT_EQ(KyOPFCaseState(ps_).ConstraintView.LineAreaZoneFilters, row.Box);
    EXPECT_EQ(grid.RecordCount(), row.Records);
  }
}

// A change of the case's data reaches the window on the main thread: the nomogram page
// appears once the case holds a nomogram interface.
TEST_F(OPFConstraintWindowTest, ACaseDataChangeShowsTheNomogramPage) {
  TOPFConstraintRecList window(nullptr, ps_, TOPFConstraintRecList::Lines);
  ASSERT_FALSE(window.Pages()->isTabVisible(TOPFConstraintRecList::NomogramInterfaces));
  // Adding the interface does not touch the open window by itself; the check below pins that down
  // before the event is fired.
  ps_.AddInterface(std::make_unique<TNomogramInterface>(&ps_, 7, "N7", std::array<float, 8>{}, nullptr, 1));
  EXPECT_FALSE(window.Pages()->isTabVisible(TOPFConstraintRecList::NomogramInterfaces));
  auto event = std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kCaseDataChanged);
  ASSERT_TRUE(event->Fire());
  // The window reacts from the event loop, so the test keeps processing events until the page
  // shows, for at most 30000 ms.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Pages()->isTabVisible(TOPFConstraintRecList::NomogramInterfaces); }, 30000));
}

// A case read anew under the same name takes the old one's place: the grids list its records
// and the window keeps its view in it; another case's name changes nothing.
TEST_F(OPFConstraintWindowTest, ACaseReadAnewUnderItsNameTakesTheOldOnesPlace) {
  TOPFOptions::setOPF_DisLineEnforce(false);
  auto window = std::make_unique<TOPFConstraintRecList>(nullptr, ps_, TOPFConstraintRecList::Lines);
  EXPECT_EQ(window->DataModels(), (std::vector<TKyGenericDataModel*>{&ps_}));
  TOPFSystem other("Other");
  // The name "Other" does not match the window's case, so the window must stay on ps_.
  window->DataModelReplaced(&other, true);
  EXPECT_EQ(&window->Case(), &ps_);

  auto fresh = std::make_unique<TOPFSystem>("Nine");
  ASSERT_TRUE(test::ReadNineBusOPFCase(*fresh, false));
  window->DataModelReplaced(fresh.get(), true);
  EXPECT_EQ(&window->Case(), fresh.get());
  ASSERT_EQ(window->LineGrid().RecordCount(), fresh->BranchCount());
  // Both cases have the same number of branches, so the count alone would not show the swap; the
  // record's address does.
  EXPECT_EQ(window->LineGrid().GetRecord(1), fresh->FirstBranch());
  Box(*window, "Only Show Limit Violations   ", 0)->setChecked(true);
  // The view belongs to a case and not to its name: the choice lands in the new case and the old
  // one stays as it was.
  EXPECT_TRUE(KyOPFCaseState(*fresh).ConstraintView.LineViolationsOnly);
  EXPECT_FALSE(KyOPFCaseState(ps_).ConstraintView.LineViolationsOnly);
  // Locals are destroyed in reverse order, so fresh and other would go before the window. It is
  // released here while the case it shows still exists.
  window.reset();
}

// The radial option is written at once; the user's first click shows the note, later ones
// and setting it from code do not.
TEST_F(OPFConstraintWindowTest, TheRadialNoteIsShownOnceOnTheFirstClick) {
  // Set before the window opens, since the box takes its first state from the option.
  TLimMonOptions::setLMS_IgnoreRadial(true);
  std::unique_ptr<TOPFConstraintRecList> window = Open("BranchOPF");
  ASSERT_NE(window, nullptr);
  QCheckBox* radial = window->findChild<QCheckBox*>("Do not enforce limits on radials lines and buses");
  ASSERT_NE(radial, nullptr);
  EXPECT_TRUE(radial->isChecked());
  EXPECT_TRUE(sink_.boxes.empty());
  // setChecked toggles the box without emitting clicked(), so the option changes and no note
  // appears.
  radial->setChecked(false);
  EXPECT_TRUE(sink_.boxes.empty());
  EXPECT_FALSE(TLimMonOptions::getLMS_IgnoreRadial());
  // click() acts like the user: it turns the box from off to on, writes true and brings up the one
  // note.
  radial->click();
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].Text.find(u"\n\n"), std::u16string::npos);
  EXPECT_TRUE(TLimMonOptions::getLMS_IgnoreRadial());
  radial->click();
  EXPECT_EQ(sink_.boxes.size(), 1U);
}

}  // namespace opf_constraint_window_test
}  // namespace ky
