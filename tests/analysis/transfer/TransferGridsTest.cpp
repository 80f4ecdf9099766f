// The grids of transfer analysis on the two-area ring: the extra monitors (insert through the
// chooser, no second monitor of an element, show dialog, delete, the records in the settings
// file and read back) and the scenario change lists (key, label and scenario columns, pasted
// scenario counts raised at once and lowered after one question, insert of an element that
// already has a change).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/atc/ATCFlowEstimator.h"
#include "analysis/transfer/ATCAuxTypes.h"
#include "analysis/transfer/ATCExtraMonitorRecords.h"
#include "analysis/transfer/ATCScenarioChangeGrids.h"
#include "analysis/transfer/ATCScenarioChanges.h"
#include "analysis/transfer/ATCScenarios.h"
#include "analysis/transfer/TransferAnalysis.h"
#include "analysis/transfer/TransferLimiterGrids.h"
#include "analysis/transfer/TransferTestCases.h"
#include "case/contingency/CTGRecords.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/GridDisplayServices.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "network/branches/TRLine.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyLabels.h"
#include "options/ApplicationOptions.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace transfer_grids_test {

// Answers the object chooser with a preset object (none: cancelled).
class TChoosingFrontEnd : public TKyHeadlessGridFrontEnd {
 public:
  TKyObject* ChooseObject(const std::vector<TKyObject*>& objects) override {
    offered = objects;
    return chosen;
  }
  TKyObject* chosen = nullptr;
  std::vector<TKyObject*> offered;
};

class TransferGridsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAllOptionClasses();
    RegisterAuxFileServices();
    RegisterTransferAnalysisObjectTypes();
    ResetATCScenarioCounts();
    transfer_test_cases::AddTwoAreaRing(ps_);
    previous_ = SetKyGridFrontEnd(&frontEnd_);
    SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    SetATCExtraMonitorChooser(nullptr);
    GetATCExtraMonitors().Clear();
    SetKyGridFrontEnd(previous_);
    SetKyMessageSink(nullptr);
    ResetATCScenarioCounts();
  }
  TKyObject* Branch(int from, int to) { return ps_.FindBranch(from, to, "1"); }
  // The grid's columns as variable name and location ("" for the row column).
  static std::vector<std::string> Columns(const TKyStringGrid& grid) {
    std::vector<std::string> out;
    for (int c = 0; c < grid.ColCount(); ++c) {
      const std::uint16_t f = grid.FieldTypeOfColumn(c);
      out.push_back(f == 0 ? std::string()
                        : std::string(KyFieldCapRec(f).VariableName) + ":" + std::to_string(grid.GetColumnLocation(c)));
    }
    return out;
  }
  static bool Paste(TKyStringGrid& grid, const std::vector<std::string>& lines) {
    int pasted = 0;
    int notPasted = 0;
    std::u16string reason;
    return grid.PasteData(true, pasted, notPasted, lines, reason) && pasted > 0;
  }

  test::TProgramCaptions captions_;
  transfer_test_cases::TSolutionOptionsRestore restore_;
  TOPFSystem ps_{"ring"};
  TChoosingFrontEnd frontEnd_;
  IKyGridFrontEnd* previous_ = nullptr;
  test::TQueuedAnswerSink sink_;
};

TEST_F(TransferGridsTest, ExtraMonitorsAreInsertedChangedAndDeletedThroughTheGrid) {
  TKyATCExtraMonitorGrid grid(&ps_);
  grid.AfterConstruction();
  grid.RefreshData();
  EXPECT_EQ(grid.RecordCount(), 0);
  EXPECT_EQ(grid.EmptyText1 + " " + grid.EmptyText2, "None Defined");

  TKyObject* shown = nullptr;
  TKyObject* answer = nullptr;
  SetATCExtraMonitorChooser([&](TPowerSystem&, TKyObject* element) {
    shown = element;
    return answer;
  });
  // Cancelled: nothing is added.
  grid.DoInsert();
  EXPECT_EQ(GetATCExtraMonitors().Count(), 0);
  // A branch, then the same branch again: one monitor.
  answer = Branch(1, 2);
  grid.DoInsert();
  grid.DoInsert();
  ASSERT_EQ(GetATCExtraMonitors().Count(), 1);
  ASSERT_EQ(grid.RecordCount(), 1);
  EXPECT_EQ(TrimBlank(grid.GetCellText(1, 1)), "MW flow");
  EXPECT_NE(grid.GetCellText(1, 2).find(Branch(1, 2)->GetDescription(2, true)), std::string::npos);

  // Show Dialog presets the row's element; OK with another branch moves the monitor to it,
  // OK with nothing chosen keeps it.
  grid.SetCurrentCell(1, 1);
  answer = Branch(2, 3);
  grid.DoShowDialog();
  EXPECT_EQ(shown, Branch(1, 2));
  EXPECT_EQ(GetATCExtraMonitors().Items(0)->GetElement(), Branch(2, 3));
  answer = nullptr;
  grid.DoShowDialog();
  EXPECT_EQ(GetATCExtraMonitors().Items(0)->GetElement(), Branch(2, 3));

  grid.ConfirmDeletes = false;
  grid.SetSelection({1, 1, 1, 1});
  grid.DoDelete();
  EXPECT_EQ(GetATCExtraMonitors().Count(), 0);
  EXPECT_EQ(grid.RecordCount(), 0);
}

TEST_F(TransferGridsTest, ExtraMonitorsGoToTheSettingsFileAndReadBack) {
  TATCExtraMonitor* monitor = GetATCExtraMonitors().FindOrAddFlowMonitor(Branch(3, 4));
  monitor->SetThreshold(0.375);
  monitor->SetSens(0.123456789);
  TATCSettingsChoice choice;
  choice.SolutionOptions = false;
  choice.Results = false;
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(WriteATCSettingsFile(ps_, out, choice, error)) << error;
  const std::string text = out.str();
  ASSERT_NE(text.find("DATA (ATCExtraMonitor, [WhoAmI WhoAmI:1 ATC_ExtraMonitor ATC_ExtraMonitorSens ATC_ExtraMonitorSens:1"), std::string::npos) << text;

  GetATCExtraMonitors().Clear();
  TKyGenericDataModel* model = &ps_;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, nullptr)) << error;
  ASSERT_EQ(GetATCExtraMonitors().Count(), 1);
  const TATCExtraMonitor* read = GetATCExtraMonitors().Items(0);
  EXPECT_EQ(read->GetElement(), Branch(3, 4));
  EXPECT_FLOAT_EQ(static_cast<float>(read->GetThreshold()), 0.375F);
  EXPECT_FLOAT_EQ(static_cast<float>(read->GetSens()), 0.123456789F);
  // The list display settings: the saved layouts of the limiter and monitor grids.
  RegisterGridDisplayServices();
  KyGridLayouts().CreateLayout("TransferLimiterBranch", TransferLimiterGridID(TLimiterGridKind::Branches, false),
                               &TransferLimiterRecordClass());
  KyGridLayouts().CreateLayout("ATCExtraMonitor", 134, &ATCExtraMonitorRecordClass());
  choice.ListDisplaySettings = true;
  std::ostringstream layouts;
  ASSERT_TRUE(WriteATCSettingsFile(ps_, layouts, choice, error)) << error;
  const std::string withLayouts = layouts.str();
  const std::size_t grids = withLayouts.find("DATA (DataGrid");
  ASSERT_NE(grids, std::string::npos) << withLayouts;
  EXPECT_LT(withLayouts.find("THE FOLLOWING SECTIONS CONTAIN THE ATC DISPLAY SETTINGS."), grids);
  EXPECT_NE(withLayouts.find("\"TransferLimiterBranch\"", grids), std::string::npos);
  EXPECT_NE(withLayouts.find("\"ATCExtraMonitor\"", grids), std::string::npos);
  choice.ListDisplaySettings = false;
  // Without monitors the file holds no such section.
  GetATCExtraMonitors().Clear();
  std::ostringstream none;
  ASSERT_TRUE(WriteATCSettingsFile(ps_, none, choice, error)) << error;
  EXPECT_EQ(none.str().find("ATCExtraMonitor"), std::string::npos);
}

TEST_F(TransferGridsTest, ChangeGridsShowKeyLabelAndScenarioColumns) {
  TATCScenarioList& list = ATCCaseState(ps_).Scenarios;
  ASSERT_TRUE(SetATCScenarioCount(TATCScenarioKind::RL, 2));
  struct TCase {
    TATCScenarioChangeList* List;
    std::vector<std::string> Columns;
  };
  const std::vector<TCase> cases{
      {&list.Lines(),
       {"", "BusNum:0", "BusName:0", "BusNum:1", "BusName:1", "LineCircuit:0", "ScenarioChange:0", "ScenarioChange:1"}},
      {&list.Generators(), {"", "BusNum:0", "BusName:0", "GenID:0", "ScenarioChange:0"}},
      {&list.Zones(), {"", "ZoneNum:0", "ZoneName:0", "ScenarioChange:0", "ScenarioChange:1"}},
      {&list.Interfaces(), {"", "IntNum:0", "FGName:0", "ScenarioChange:0"}}};
  for (const TCase& c : cases) {
    auto grid = MakeATCScenarioChangeListGrid(ps_, *c.List);
    EXPECT_EQ(Columns(*grid), c.Columns) << grid->PasteID();
  }
  // A labelled branch adds the label column; new scenario columns drop it again.
  ASSERT_NE(ps_.LabelManager()->AddLabel("TIE_A", Branch(1, 2), true), nullptr);
  auto lines = MakeATCScenarioChangeListGrid(ps_, list.Lines());
  EXPECT_EQ(Columns(*lines)[6], "Label:0");
  lines->SetScenarioColumns(3);
  EXPECT_EQ(Columns(*lines), (std::vector<std::string>{"", "BusNum:0", "BusName:0", "BusNum:1", "BusName:1",
                                                       "LineCircuit:0", "ScenarioChange:0", "ScenarioChange:1",
                                                       "ScenarioChange:2"}));
  EXPECT_EQ(ATCScenarioCount(TATCScenarioKind::RL), 3);
  EXPECT_EQ(TrimBlank(WideToUTF8(lines->GetColHeader(8))), "RL2");
}

TEST_F(TransferGridsTest, PastedScenarioColumnsRaiseTheCountAtOnceAndLowerItAfterOneQuestion) {
  TATCScenarioList& list = ATCCaseState(ps_).Scenarios;
  ASSERT_TRUE(SetATCScenarioCount(TATCScenarioKind::RL, 3));
  TATCScenarioChange* zone = list.Zones().AddChange(ps_.GetZoneByNumber(2));
  zone->PadValues(3);
  auto lines = MakeATCScenarioChangeListGrid(ps_, list.Lines());
  ASSERT_TRUE(Paste(*lines, {"Line Scenario Change Records",
                             "BusNum\tBusNum:1\tLineCircuit\tScenarioChange:0\tScenarioChange:1\tScenarioChange:2\t"
                             "ScenarioChange:3\tScenarioChange:4",
                             "1\t2\t1\t10\t20\t30\t40\t50"}));
  EXPECT_EQ(ATCScenarioCount(TATCScenarioKind::RL), 5);
  EXPECT_TRUE(sink_.boxes.empty());
  ASSERT_EQ(list.Lines().Count(), 1);
  EXPECT_DOUBLE_EQ(list.Lines().Items(0)->GetValue(4), 50);
  // The zone change of the same kind is padded with its default value.
  EXPECT_EQ(zone->ValueCount(), 5);
  EXPECT_DOUBLE_EQ(zone->GetValue(4), zone->GetDefaultValue());
  EXPECT_EQ(lines->FindColumn(KyFieldScenarioChange, 4), lines->ColCount() - 1);

  // Two scenario columns into five: one question for the whole paste; No keeps five.
  sink_.answers = {KyResultNo};
  ASSERT_TRUE(Paste(*lines, {"Line Scenario Change Records",
                             "BusNum\tBusNum:1\tLineCircuit\tScenarioChange:0\tScenarioChange:1",
                             "2\t3\t1\t5\t6", "3\t4\t1\t7\t8"}));
  EXPECT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(ATCScenarioCount(TATCScenarioKind::RL), 5);
  EXPECT_EQ(list.Lines().Count(), 3);
  EXPECT_TRUE(lines->AskOnPaste());  // the refresh after the paste asks again next time
  // Yes lowers the count to the pasted one.
  sink_.answers = {KyResultYes};
  ASSERT_TRUE(Paste(*lines, {"Line Scenario Change Records",
                             "BusNum\tBusNum:1\tLineCircuit\tScenarioChange:0\tScenarioChange:1",
                             "2\t3\t1\t9\t9"}));
  EXPECT_EQ(ATCScenarioCount(TATCScenarioKind::RL), 2);
  EXPECT_EQ(lines->FindColumn(KyFieldScenarioChange, 2), -1);
}

TEST_F(TransferGridsTest, InsertingAnElementThatHasAChangeShowsTheMessageAndAddsNothing) {
  TATCScenarioList& list = ATCCaseState(ps_).Scenarios;
  auto zones = MakeATCScenarioChangeListGrid(ps_, list.Zones());
  frontEnd_.chosen = ps_.GetZoneByNumber(1);
  zones->DoInsert();
  EXPECT_EQ(frontEnd_.offered.size(), ps_.Zones().size());
  ASSERT_EQ(list.Zones().Count(), 1);
  EXPECT_EQ(zones->RecordCount(), 1);
  EXPECT_TRUE(sink_.boxes.empty());
  zones->DoInsert();
  EXPECT_EQ(list.Zones().Count(), 1);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text), "This record is already in the list.");
  // The newest change comes first; Delete frees it.
  frontEnd_.chosen = ps_.GetZoneByNumber(2);
  zones->DoInsert();
  ASSERT_EQ(zones->RecordCount(), 2);
  EXPECT_EQ(zones->GetRecord(1), list.Zones().Items(1));
  zones->ConfirmDeletes = false;
  zones->SetSelection({1, 1, 1, 1});
  zones->DoDelete();
  ASSERT_EQ(list.Zones().Count(), 1);
  EXPECT_EQ(list.Zones().Items(0)->GetElement(), ps_.GetZoneByNumber(1));
}

// The limiter grids: no list says "Not Determined", a list without limiters of the tab's kind
// "None Defined"; the branch tab lists branch limiters only; an edit of a contingency's skip
// flag in the grid reaches the contingency and tells the window.
TEST_F(TransferGridsTest, LimiterGridsListTheirKindAndPassSkipEditsToTheContingency) {
  TKyTransferLimiterStringGrid all(&ps_, TLimiterGridKind::All, false);
  all.AfterConstruction();
  TKyTransferLimiterStringGrid branches(&ps_, TLimiterGridKind::Branches, false);
  branches.AfterConstruction();
  TKyTransferLimiterStringGrid interfaces(&ps_, TLimiterGridKind::Interfaces, false);
  interfaces.AfterConstruction();
  all.SetLimiterList(nullptr, false);
  EXPECT_EQ(all.EmptyText1 + " " + all.EmptyText2, "Not Determined");
  TATCCaseState& state = ATCCaseState(ps_);
  state.Limiters = TTransferLimiterList::FromOptions(&ps_);
  state.Limiters->SetAcceptAll(true);
  TTransferLimiter* outage = state.Limiters->AddByText("BRANCH 1 2 1", "line 5-6", true, {1.0, 0, 0.5, 0.4, 1, 1});
  ASSERT_NE(outage, nullptr);
  ASSERT_NE(state.Limiters->AddByText("AREA 2", "", false, {0.5, 0, 0, 0, 1, 1}), nullptr);
  for (TKyTransferLimiterStringGrid* grid : {&all, &branches, &interfaces}) grid->SetLimiterList(state.Limiters.get(), false);
  EXPECT_EQ(all.RecordCount(), 2);
  ASSERT_EQ(branches.RecordCount(), 1);
  EXPECT_EQ(branches.LimiterAt(1), outage);
  EXPECT_EQ(interfaces.RecordCount(), 0);
  EXPECT_EQ(interfaces.EmptyText1 + " " + interfaces.EmptyText2, "None Defined");

  int told = 0;
  int displays = 0;
  branches.OnFlagsEdited = [&] { ++told; };
  SetGridRefreshAllDisplaysHook([&] { ++displays; });
  branches.AddFieldsAtColumn({{205, 0}}, 2);
  const int skip = branches.FindColumn(205, 0);
  ASSERT_GT(skip, 0);
  EXPECT_EQ(TrimBlank(branches.GetCellText(1, skip)), "NO");
  branches.GridSetEditText(skip, 1, "YES");
  branches.CommitEdit();
  EXPECT_TRUE(outage->GetContingency()->GetSkip());
  EXPECT_EQ(told, 1);
  EXPECT_EQ(displays, 1);
  // Another column's edit tells nothing.
  const int limit = branches.FindColumn(209, 0);
  branches.GridSetEditText(limit, 1, "150");
  branches.CommitEdit();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(displays, 1);
  EXPECT_NEAR(outage->GetTransLim() * GetSBase(), 150, 1e-3);
  SetGridRefreshAllDisplaysHook(nullptr);
  for (TKyTransferLimiterStringGrid* grid : {&all, &branches, &interfaces}) grid->SetLimiterList(nullptr, false);
  state.Limiters.reset();
}

}  // namespace transfer_grids_test
}  // namespace ky
