// The grids of areas, zones, owners and substations: default layouts, insert by number,
// deleting only empty groups, the AGC check of a set-to-all in Run mode, and the substation
// grid rebuilding when entered after a change behind it.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "case/PowerSystem.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/filters/DisplayFilterGrids.h"
#include "grids/stringgrid/GridContainers.h"
#include "grids/GroupGrids.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/AreaAGCCheck.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "support/TestTempPath.h"

namespace ky::case_grid_test {
namespace {

using GroupGridsTest = CaseGridTest;

// The approximation is switched on between two grids, so each layout is read under its own
// setting. Eleven columns shrink to six: the four MVR columns go, and BGLossMW goes with them,
// although it is not a reactive column.
TEST_F(GroupGridsTest, TheZoneLayoutLeavesTheReactiveColumnsOutUnderTheDCApproximation) {
  auto grid = Make<TKyZoneStringGrid>(ps_.get());
  EXPECT_EQ(ColumnNames(*grid->Layout()),
            (std::vector<std::string>{"ZoneNum", "ZoneName", "BGLoadMW", "BGLoadMVR", "BGGenMW", "BGGenMVR",
                                      "BGLossMW", "BGLossMVR", "BGIntMW", "BGIntMVR", "SchedValue"}));
  ps_->SetUseDCApprox(true, false);
  auto dc = Make<TKyZoneStringGrid>(ps_.get());
  EXPECT_EQ(ColumnNames(*dc->Layout()), (std::vector<std::string>{"ZoneNum", "ZoneName", "BGLoadMW", "BGGenMW",
                                                                   "BGIntMW", "SchedValue"}));
  // The setting is put back before the last check, which reads the first grid again: it still
  // holds the three zones.
  ps_->SetUseDCApprox(false, false);
  EXPECT_EQ(grid->RecordCount(), 3);
}

TEST_F(GroupGridsTest, InsertTakesOnlyANewPositiveNumber) {
  auto grid = Make<TKyAreaStringGrid>(ps_.get());
  struct TCase {
    const char* Typed;
    int Areas;
    bool Message;
  };
  // The cases share one power system, so their order matters. "x7" is no number, "0" is not
  // positive and "2" is taken, so each brings a message and the count stays at 2. Empty input ends
  // without a message or an area, and " 9 " adds the third area.
  for (const TCase& c : {TCase{"x7", 2, true}, TCase{"0", 2, true}, TCase{"2", 2, true}, TCase{"", 2, false},
                         TCase{" 9 ", 3, false}}) {
    // DoInsert takes its number from this queue, so the text has to be there before the call.
    answers_.inputs.push_back(c.Typed);
    // The boxes pile up over the cases, so a message shows as growth against this count and not as
    // a total.
    const std::size_t before = answers_.boxes.size();
    grid->DoInsert();
    EXPECT_EQ(static_cast<int>(ps_->Areas().size()), c.Areas) << c.Typed;
    EXPECT_EQ(answers_.boxes.size() > before, c.Message) << c.Typed;
  }
  // The refusal quotes what was typed.
  answers_.inputs.push_back("abc");
  grid->DoInsert();
  EXPECT_NE(WideToUTF8(answers_.boxes.back().Text).find("abc"), std::string::npos);
  ASSERT_NE(ps_->GetAreaByNumber(9), nullptr);
  // The area was typed as " 9 " with blanks around it. The name "9" shows that they were dropped
  // before the number became the name.
  EXPECT_EQ(ps_->GetAreaByNumber(9)->GetName(), "9");
}

TEST_F(GroupGridsTest, DeletingKeepsTheNonEmptyAreasWithTheWarningAndDeletesTheOthers) {
  // Area 7 gets no buses, so it can be deleted, while area 1 of the test case still has some.
  ps_->AddArea(nullptr, 7, 0.01, 0, nullptr, 0, "Empty");
  auto grid = Make<TKyAreaStringGrid>(ps_.get());
  ASSERT_EQ(grid->RecordCount(), 3);
  // The area that is refused comes first. Area 7 can then go only if the refusal of area 1 does
  // not end the whole deletion.
  std::vector<TKyObject*> records{ps_->GetAreaByNumber(1), ps_->GetAreaByNumber(7)};
  grid->DeleteRecords(records);
  EXPECT_NE(ps_->GetAreaByNumber(1), nullptr);
  EXPECT_EQ(ps_->GetAreaByNumber(7), nullptr);
  // This has to be an ASSERT, because back() on an empty list in the next check would be
  // undefined.
  ASSERT_FALSE(answers_.boxes.empty());
  EXPECT_EQ(WideToUTF8(answers_.boxes.back().Text),
            "Area " + ps_->GetAreaByNumber(1)->GetName() +
                " still has buses inside it.\nAreas must be completely empty before they can be deleted.");
}

TEST_F(GroupGridsTest, SettingAGCToAllInRunModeChecksEachAreaOnce) {
  auto grid = Make<TKyAreaStringGrid>(ps_.get());
  // The field type is looked up by variable name and the column by field type, so the test does
  // not depend on where the layout puts the AGC column.
  const std::optional<std::uint16_t> agc = FindFieldTypeByVariableName("BGAGC");
  ASSERT_TRUE(agc);
  const int col = grid->FindColumn(*agc, 0);
  ASSERT_GE(col, 1);
  // Run mode is set through a free function and outlives the grid, so it is switched off again at
  // the end. The ASSERTs stand before this line, so none of them can leave the test with the mode
  // still on.
  SetRunMode(true);
  // The check count runs on from whatever came before, so the test compares a difference. Two
  // areas give 2: one check for each area, not a second one when its value is written.
  const int before = KyAreaIslandCheckCount();
  grid->SetColumnToAll(true, col, false);
  EXPECT_EQ(KyAreaIslandCheckCount() - before, 2);
  EXPECT_EQ(grid->AGCChecksOfLastSetToAll(), 2);
  // Whatever the set-to-all does with the check on write meanwhile, it has to be on again
  // afterwards, so that later single edits are still checked.
  EXPECT_TRUE(KyCheckAGCOnWrite());
  SetRunMode(false);
}

TEST_F(GroupGridsTest, TheSuperAreaGridListsTheSuperAreasWithTheirCaptionsInTheHeader) {
  // AddSuperArea returns the super area it was given, so the area can be added in the same
  // statement. West gets position 0 and East position 1.
  ps_->AddSuperArea(new TSuperArea(ps_.get(), "West"))->AddArea(ps_->GetAreaByNumber(1));
  ps_->AddSuperArea(new TSuperArea(ps_.get(), "East"));
  auto grid = Make<TKySuperAreaStringGrid>(ps_.get());
  EXPECT_EQ(ColumnNames(*grid->Layout()),
            (std::vector<std::string>{"SAName", "BGAGC", "BGAGC:1", "SANumAreas", "BGGenMW", "BGLoadMW", "BGTotSchedMW",
                                      "BGACE", "BGLambda", "BGLossMW", "AreaEDIncludeLossPF"}));
  ASSERT_EQ(grid->RecordCount(), 2);
  for (int col = 1; col < grid->ColCount(); ++col) EXPECT_FALSE(grid->Cell(0, col).empty()) << col;
  // Insert and Show Dialog open the super area dialog, new or on the row's position.
  grid->DoInsert();
  // GetSuperArea counts from 0, so this picks East. Its row is searched for rather than assumed,
  // and the dialog must then receive position 1, where the insert before it passed -1 for a new
  // super area.
  grid->SetCurrentCell(1, grid->FindRecordRow(ps_->GetSuperArea(1)));
  grid->DoShowDialog();
  ASSERT_EQ(hooks_.Dialogs.size(), 2U);
  EXPECT_EQ(hooks_.Dialogs[0].Dialog, "Super Area Information");
  EXPECT_EQ(hooks_.Dialogs[0].Position, -1);
  EXPECT_EQ(hooks_.Dialogs[1].Position, 1);
}

TEST_F(GroupGridsTest, OwnerNumbersAndDeletingEmptyOwners) {
  // The accepted numbers run from 1 to 65535, the largest value of 16 bits. The table tries both
  // sides of each end: 0 and -1 below, 65535 and 65536 above.
  for (const auto& [number, refused] : std::vector<std::pair<int, bool>>{{0, true}, {65536, true}, {65535, false}, {-1, true}})
    EXPECT_EQ(KyRefuseOwnerNumber(*ps_, number).has_value(), refused) << number;
  ASSERT_NE(KyInsertOwner(*ps_, 65535, "Last"), nullptr);
  // The same number passed a moment ago. It is refused now because the owner exists, and the
  // reason comes back as a caption key.
  EXPECT_EQ(KyRefuseOwnerNumber(*ps_, 65535), std::string("KYS_Msg_ThatOwnerExistsPleaseEnteraNewNumberError"));
  ASSERT_NE(KyInsertOwner(*ps_, 20, "Spare"), nullptr);
  Bus(1)->SetOwnerNumber(20);
  // The owner number was set on the bus itself. Linking brings the owners' element lists up to
  // date, so that owner 20 counts as used when the deletion looks for empty owners.
  ps_->Owners().LinkOwnedElements(false);
  auto grid = Make<TKyOwnerGrid>(ps_.get());
  // The owners are copied into a separate list first, because the deletion changes the collection
  // they come from.
  std::vector<TKyObject*> owners;
  for (int i = 0; i < ps_->Owners().Count(); ++i) owners.push_back(ps_->Owners().GetOwner(i));
  const std::size_t messages = answers_.boxes.size();
  grid->DeleteRecords(owners);
  // Unlike areas, owners that still have elements are kept without a message.
  EXPECT_EQ(answers_.boxes.size(), messages);
  EXPECT_NE(ps_->Owners().FindOwner(20), nullptr);
  EXPECT_EQ(ps_->Owners().FindOwner(65535), nullptr);
  // Owner 20 is still there and 65535 is gone, so the next free number has to lie above 20.
  EXPECT_GT(KyNextFreeOwnerNumber(*ps_), 20);
}

TEST_F(GroupGridsTest, BusHubNumbersAndDeletingOnlyEmptyHubs) {
  TBusHub* used = ps_->BusHubs().FindOrAdd(3, "Used", false);
  ASSERT_NE(used, nullptr);
  // AddMember returns a negative value when it fails. Without a member hub 3 would be empty, and
  // the deletion below would prove nothing.
  ASSERT_GE(used->AddMember(Bus(1)), 0);
  ps_->BusHubs().FindOrAdd(8, "Spare", false);
  // Hub numbers must be positive and new: 3 is taken by the hub above, while 9 is free.
  for (const auto& [number, refused] : std::vector<std::pair<int, bool>>{{0, true}, {-4, true}, {3, true}, {9, false}})
    EXPECT_EQ(KyRefuseBusHubNumber(*ps_, number).has_value(), refused) << number;
  auto grid = Make<TKyBusHubGrid>(ps_.get());
  ASSERT_EQ(grid->RecordCount(), 2);
  grid->DoInsert();
  ASSERT_EQ(hooks_.Dialogs.size(), 1U);
  // For a hub the dialog's position carries the proposed number: with hubs 3 and 8 present it is
  // 9, one above the highest.
  EXPECT_EQ(hooks_.Dialogs[0].Position, 9);
  // The insert only opened the dialog, so the grid still has two hubs. Records are counted from 1,
  // below the header row.
  std::vector<TKyObject*> hubs{grid->GetRecord(1), grid->GetRecord(2)};
  const std::size_t messages = answers_.boxes.size();
  grid->DeleteRecords(hubs);
  EXPECT_EQ(answers_.boxes.size(), messages);
  EXPECT_NE(ps_->BusHubs().FindByNumber(3), nullptr);
  EXPECT_EQ(ps_->BusHubs().FindByNumber(8), nullptr);
}

// An open window that counts its redisplays.
class TCountingWindow : public IKyGridContainer {
 public:
  // The window is known to the program exactly as long as the object lives. A window declared in a
  // loop body therefore starts from 0 refreshes each time, and no pointer to it stays behind.
  TCountingWindow() { RegisterGridContainer(this); }
  ~TCountingWindow() override { UnregisterGridContainer(this); }
  // The window claims no grids, so a refresh that reaches it cannot come from its holding the
  // edited grid.
  std::vector<TKyStringGrid*> ContainedGrids() const override { return {}; }
  void RefreshGrids() override { ++Refreshes; }
  int Refreshes = 0;
};

TEST_F(GroupGridsTest, EditingTheDisplayFilterOfAnOwnerOrHubRedisplaysEveryWindow) {
  ps_->BusHubs().FindOrAdd(3, "Hub", false);
  ASSERT_NE(KyInsertOwner(*ps_, 7, "Seven"), nullptr);
  auto owners = Make<TKyOwnerGrid>(ps_.get());
  auto hubs = Make<TKyBusHubGrid>(ps_.get());
  // The casts give both list entries the same type, which the braced list needs.
  for (TKyStringGrid* grid : {static_cast<TKyStringGrid*>(owners.get()), static_cast<TKyStringGrid*>(hubs.get())}) {
    SCOPED_TRACE(grid->PasteID());
    ASSERT_GE(grid->RecordCount(), 1);
    TKyStringGridCust& layout = *grid->Layout();
    layout.AddColumn(*FindFieldTypeByVariableName("BGDisplayFilter"), 0, false, 60, 0, 8);
    // The new column is the last of the layout. The grid has to take it over before its column
    // count can give the column's position.
    grid->RefreshDisplay();
    const int filterCol = grid->ColCount() - 1;
    ASSERT_EQ(grid->FieldTypeOfColumn(filterCol), *FindFieldTypeByVariableName("BGDisplayFilter"));
    // The window opens only now, so redisplays caused by the setup are not counted.
    TCountingWindow window;
    // An edit in an ordinary column comes first as the counter-check: it must leave the other
    // windows alone.
    grid->CellEdited(1, 1);
    EXPECT_EQ(window.Refreshes, 0);
    grid->CellEdited(filterCol, 1);
    EXPECT_EQ(window.Refreshes, 1);
    layout.DeleteColumn(layout.ColumnCount() - 1);
  }
}

TEST_F(GroupGridsTest, ASubstationIsInsertedOnlyUnderANewPositiveNumberAndNamedByIt) {
  ps_->AddSubstation(nullptr, 4, "S4", "Four");
  auto grid = Make<TKySubstationStringGrid>(ps_.get());
  struct TCase {
    const char* Typed;
    int Substations;
    bool Message;
  };
  // The same rules as for areas, counted from the one substation made above: "4" is refused
  // because it exists, empty input ends silently, and " 2 " makes the second.
  for (const TCase& c : {TCase{"x7", 1, true}, TCase{"0", 1, true}, TCase{"4", 1, true}, TCase{"", 1, false},
                         TCase{" 2 ", 2, false}}) {
    answers_.inputs.push_back(c.Typed);
    const std::size_t before = answers_.boxes.size();
    grid->DoInsert();
    EXPECT_EQ(ps_->Substations().Count(), c.Substations) << c.Typed;
    EXPECT_EQ(answers_.boxes.size() > before, c.Message) << c.Typed;
  }
  // The lookup also reports the position through this argument. Number 2 was added after 4 but
  // must stand before it, at 0.
  int index = 0;
  const TSubstation* made = ps_->GetSubstationByNumber(2, index);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetName(), "2");
  EXPECT_EQ(index, 0);  // kept in number order
  EXPECT_EQ(grid->RecordCount(), 2);
}

TEST_F(GroupGridsTest, ASubstationAddedBehindTheGridShowsWhenTheGridIsEntered) {
  auto grid = Make<TKySubstationStringGrid>(ps_.get());
  const int before = grid->RecordCount();
  EXPECT_FALSE(grid->DataIsStale());
  // The substation goes straight into the power system, not through the grid. The grid only counts
  // as stale at first, and entering it does the rebuild and clears that state.
  ps_->AddSubstation(nullptr, 77, "", "Script");
  EXPECT_TRUE(grid->DataIsStale());
  grid->GridEntered();
  EXPECT_EQ(grid->RecordCount(), before + 1);
  EXPECT_FALSE(grid->DataIsStale());
}

TEST_F(GroupGridsTest, AutoInsertSubstationsOpensItsDialogAndRefreshesEveryDisplayWhateverTheAnswer) {
  int refreshes = 0;
  // The hook holds a reference to the local counter, so it is taken off again before the test
  // ends.
  SetGridRefreshAllDisplaysHook([&refreshes] { ++refreshes; });
  auto grid = Make<TKySubstationStringGrid>(ps_.get());
  TKyMenuItem* item = grid->MenuItem("KYS_PMI_AutoInsertSubstations");
  ASSERT_NE(item, nullptr);
  // Cancel comes first, then OK. Both must refresh, which makes two refreshes for two dialogs.
  for (int answer : {KyResultCancel, KyResultOK}) {
    hooks_.DialogResult = answer;
    item->Command();
  }
  ASSERT_EQ(hooks_.Dialogs.size(), 2U);
  EXPECT_EQ(hooks_.Dialogs[0].Dialog, "Auto Insertion of Substations");
  EXPECT_TRUE(hooks_.Dialogs[0].Modal);
  EXPECT_EQ(refreshes, 2);
  SetGridRefreshAllDisplaysHook(nullptr);
}

TEST_F(GroupGridsTest, TheSubstationSectionListsOnlyTheBusesInASubstation) {
  // Writes the section afresh at each call, so the texts before and after the bus is assigned can
  // be compared.
  const auto section = [this] {
    std::ostringstream out;
    std::string error;
    EXPECT_TRUE(KyWriteBusSubstationAssignments(*ps_, out, error)) << error;
    return out.str();
  };
  // No bus in a substation: the block without records.
  const std::string none = section();
  // Searching backwards from position 0 can match only at the start, so this tests that the text
  // begins with the header.
  ASSERT_EQ(none.rfind("DATA (Bus, [BusNum SubNum]", 0), 0U) << none;
  EXPECT_NE(none.find("\n{\n}\n"), std::string::npos) << none;
  TSubstation* sub = ps_->AddSubstation(nullptr, 12, "", "Harbour");
  ASSERT_NE(sub, nullptr);
  Bus(3)->SetSubstation(sub);
  const std::string one = section();
  std::istringstream lines(one);
  std::vector<std::string> records;
  // A record is a line whose first character after trimming is a digit. That leaves out the
  // header, which starts with DATA, and the braces. The cast is needed because isdigit is
  // undefined for negative char values.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(TrimCopy(line)[0]))) records.push_back(TrimCopy(line));
  ASSERT_EQ(records.size(), 1U) << one;
  // The same header as the empty block.
  EXPECT_EQ(one.substr(0, one.find('\n')), none.substr(0, none.find('\n')));
  EXPECT_EQ(records[0].substr(0, 1), "3");
  EXPECT_NE(records[0].find("12"), std::string::npos);
  Bus(3)->SetSubstation(nullptr);
}

TEST_F(GroupGridsTest, TheAreaPlotItemsOpenTheChartsAndCurvesOfTheCurrentArea) {
  std::vector<TKyAreaWindowEvent> events;
  const auto saved = KyAreaWindowEventSender();
  // The sender is replaced by one that records the events, so no window opens. The list is a local
  // held by reference, hence the saved sender is put back at the end.
  KyAreaWindowEventSender() = [&events](TPowerSystem&, const TKyAreaWindowEvent& e) { events.push_back(e); };
  auto grid = Make<TKyAreaStringGrid>(ps_.get());
  // Area 2 becomes the current area. Its number is the text expected in each chart event, and its
  // record the one expected in the curve dialogs.
  grid->SetCurrentCell(1, grid->FindRecordRow(ps_->GetAreaByNumber(2)));
  ASSERT_TRUE(grid->PrepareLocalMenu());
  TKyMenuItem* plot = grid->MenuItem("KYS_PMI_Plot");
  ASSERT_NE(plot, nullptr);
  EXPECT_TRUE(plot->Visible);
  struct TCase {
    const char* Key;
    const char* Window;  // empty: a curve window, no window event
    bool Refresh;
  };
  for (const TCase& c : {TCase{"KYS_PMI_ACE", "ACE", false}, TCase{"KYS_PMI_AvgCost", "AVGMWHCOST", true},
                         TCase{"KYS_PMI_LoadGeneration", "LOADGEN", true}, TCase{"KYS_PMI_Losses", "LOSS", true},
                         TCase{"KYS_PMI_GenICCurves", "", false}, TCase{"KYS_PMI_SupplyCurve", "", false}}) {
    SCOPED_TRACE(c.Key);
    events.clear();
    hooks_.Dialogs.clear();
    TKyMenuItem* item = plot->Find(c.Key);
    ASSERT_NE(item, nullptr);
    // The command is checked as well as the enabled state, because calling an empty function would
    // throw.
    ASSERT_TRUE(item->Enabled && item->Command);
    item->Command();
    // An empty window name marks the two curve items, which must open a dialog for the area and
    // send no event. The other four must send one event and match its name, place and refresh
    // flag.
    if (*c.Window) {
      ASSERT_EQ(events.size(), 1U);
      EXPECT_EQ(events[0].FormName, c.Window);
      EXPECT_EQ(events[0].Text, u"2");
      EXPECT_EQ(events[0].Refresh, c.Refresh);
      EXPECT_EQ(std::vector<float>({events[0].Left, events[0].Top, events[0].Width, events[0].Height}),
                std::vector<float>({50, 50, 25, 25}));
    } else {
      EXPECT_TRUE(events.empty());
      ASSERT_EQ(hooks_.Dialogs.size(), 1U);
      EXPECT_EQ(hooks_.Dialogs[0].Record, ps_->GetAreaByNumber(2));
    }
  }
  // Without a current area the items are disabled and do nothing.
  grid->SetCurrentCell(1, grid->RecordCount() + 5);
  // The menu is prepared again because the enabled states follow the current cell, which now lies
  // beyond the last record.
  grid->PrepareLocalMenu();
  EXPECT_FALSE(plot->Find("KYS_PMI_ACE")->Enabled);
  events.clear();
  hooks_.Dialogs.clear();
  // These calls go past the disabled menu items, so the methods themselves must also do nothing
  // without a current area.
  grid->PlotAreaWindow("ACE");
  grid->ShowSupplyCurve();
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(hooks_.Dialogs.empty());
  KyAreaWindowEventSender() = saved;
}

TEST_F(GroupGridsTest, ShowDialogOnAnAreaOpensTheInformationChartOnlyUnderRunModeDefaultInRunMode) {
  std::vector<TKyAreaWindowEvent> events;
  const auto savedSender = KyAreaWindowEventSender();
  const auto savedOption = KyRunModeDefaultOption();
  const bool wasRun = IsRunMode();
  KyAreaWindowEventSender() = [&events](TPowerSystem&, const TKyAreaWindowEvent& e) { events.push_back(e); };
  bool option = false;
  // The option function reads the local variable at each call, so a case switches the option by
  // assigning to it.
  KyRunModeDefaultOption() = [&option] { return option; };
  auto areas = Make<TKyAreaStringGrid>(ps_.get());
  auto filters = Make<TKyAreaFilterStringGrid>(ps_.get());
  struct TCase {
    bool Option;
    bool Run;
    int ModelMode;
    bool Chart;
  };
  // The chart needs the option and Run mode together and a model mode other than 1. The last three
  // cases each break one of these conditions and must fall back to the dialog.
  for (const TCase& c : {TCase{true, true, 0, true}, TCase{true, true, 2, true}, TCase{true, true, 1, false},
                         TCase{true, false, 0, false}, TCase{false, true, 0, false}}) {
    // The area grid and the area filter grid must behave alike, so each case runs on both.
    for (TKyElementStringGrid* grid : {static_cast<TKyElementStringGrid*>(areas.get()),
                                       static_cast<TKyElementStringGrid*>(filters.get())}) {
      SCOPED_TRACE(testing::Message() << c.Option << c.Run << c.ModelMode << grid->PasteID());
      option = c.Option;
      SetRunMode(c.Run);
      ps_->SetModelMode(c.ModelMode, false);
      events.clear();
      hooks_.Dialogs.clear();
      grid->SetCurrentCell(1, grid->FindRecordRow(ps_->GetAreaByNumber(2)));
      grid->DoShowDialog();
      if (c.Chart) {
        ASSERT_EQ(events.size(), 1U);
        EXPECT_EQ(events[0].FormName, "AREAINFO");
        EXPECT_EQ(events[0].Text, u"2");
        EXPECT_FALSE(events[0].Refresh);
        EXPECT_EQ(std::vector<float>({events[0].Left, events[0].Top, events[0].Width, events[0].Height}),
                  std::vector<float>({30, 5, 25, 35}));
        EXPECT_TRUE(hooks_.Dialogs.empty());
      } else {
        EXPECT_TRUE(events.empty());
        ASSERT_EQ(hooks_.Dialogs.size(), 1U);
        EXPECT_EQ(hooks_.Dialogs[0].Dialog, "Area Dialog");
        EXPECT_EQ(hooks_.Dialogs[0].Record, ps_->GetAreaByNumber(2));
      }
    }
  }
  // Model mode, run mode, option and sender were all changed above and are put back here.
  ps_->SetModelMode(0, false);
  SetRunMode(wasRun);
  KyRunModeDefaultOption() = savedOption;
  KyAreaWindowEventSender() = savedSender;
}

TEST_F(GroupGridsTest, TheOwnerSaveIdentifiesTheBusesAsChosenAndRestoresTheStyle) {
  ASSERT_NE(KyInsertOwner(*ps_, 20, "Harbour Power"), nullptr);
  Bus(3)->SetOwnerNumber(20);
  ps_->Owners().LinkOwnedElements(false);
  const auto saved = KyBusIdentifierQuestion();
  // The save may change this program-wide choice while it writes. The value from before is what
  // the question must offer and what must stand again afterwards.
  const int style = KeyIdentifierChoice.load();
  // The owner's SUBDATA bus line as each answer writes it (no answer keeps the number).
  for (const auto& [answer, busText] : std::vector<std::pair<std::optional<int>, std::string>>{
           {0, "3"}, {1, "\"Three_138.00\""}, {std::nullopt, "3"}}) {
    SCOPED_TRACE(busText);
    // Starts at -1, so a question that is never asked does not pass for one that offered the
    // current style.
    int preselected = -1;
    // The answer is copied into the capture under its own name, since a structured binding cannot
    // portably be captured by reference.
    KyBusIdentifierQuestion() = [&, answer = answer](std::string_view unit, int pre) {
      EXPECT_EQ(unit, "LisOwner");
      preselected = pre;
      return answer;
    };
    auto grid = Make<TKyOwnerGrid>(ps_.get());
    const std::filesystem::path file = test::UniqueTempPath("owners.aux");
    ASSERT_TRUE(grid->SaveRecords(file.string(), false, false, nullptr, 0));
    EXPECT_EQ(preselected, style);
    EXPECT_EQ(KeyIdentifierChoice.load(), style);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    const std::string all = text.str();
    // The search starts at the owner's name, so the bus block of an owner written earlier is not
    // taken by mistake. If the name is missing, the second search fails too and the next check
    // reports it.
    const std::size_t sub = all.find("<SUBDATA Bus>", all.find("\"Harbour Power\""));
    ASSERT_NE(sub, std::string::npos) << all;
    std::istringstream lines(all.substr(sub));
    std::string header, line;
    // The first line is the opening tag; the line after it is the bus, written as 3 or as its name
    // and voltage in quotes.
    std::getline(lines, header);
    std::getline(lines, line);
    EXPECT_EQ(TrimCopy(line), busText) << all;
  }
  KyBusIdentifierQuestion() = saved;
}

// Types the text into the cell of the record's row and commits it with Enter.
void TypeInto(TKyStringGrid& grid, std::string_view variable, TKyObject* record, const std::string& text) {
  const int col = grid.FindColumn(*FindFieldTypeByVariableName(variable), 0);
  const int row = grid.FindRecordRow(record);
  // A failed ASSERT leaves only this helper, and the calling test goes on to its own checks.
  ASSERT_GE(col, 1);
  ASSERT_GE(row, 1);
  grid.SetCurrentCell(col, row);
  grid.GridSetEditText(col, row, text);
  int key = 13;
  grid.GridKeyDown(key, 0);
}

TEST_F(GroupGridsTest, ScalingAndDCLossEditsReachTheBusesAndTheOtherGroups) {
  TSuperArea* west = ps_->AddSuperArea(new TSuperArea(ps_.get(), "West"));
  west->AddArea(ps_->GetAreaByNumber(1));
  TSuperArea* east = ps_->AddSuperArea(new TSuperArea(ps_.get(), "East"));
  east->AddArea(ps_->GetAreaByNumber(2));
  // Collects the scaled buses among the five, so one comparison shows both the buses an edit
  // reached and those it left alone.
  const auto scaled = [this] {
    std::vector<int> buses;
    for (int n = 1; n <= 5; ++n)
      if (Bus(n)->GetBusScale()) buses.push_back(n);
    return buses;
  };
  // The three grids share this counter, so the expected values rise from 1 to 3, one for each
  // edit.
  int told = 0;
  // Area 1 (buses 1-3) scaled: zone 1 (buses 1, 2) follows, zone 2 (buses 3, 4) is mixed and
  // keeps its flag, super area West follows, East does not.
  TKyStringGridCust areaLayout("ScaleArea", &TArea::StaticClass(), 84);
  // The grid gets a pointer to a layout of the test's own. The layout is declared before the grid
  // and is therefore destroyed after it.
  auto areas = Make<TKyAreaStringGrid>(ps_.get(), 75, &areaLayout);
  areas->ScaleTotalsChanged = [&told] { ++told; };
  TypeInto(*areas, "BGScale", ps_->GetAreaByNumber(1), "YES");
  EXPECT_EQ(scaled(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(ps_->GetZoneByNumber(1)->GetScale());
  EXPECT_FALSE(ps_->GetZoneByNumber(2)->GetScale());
  EXPECT_TRUE(west->GetScale());
  EXPECT_FALSE(east->GetScale());
  EXPECT_EQ(told, 1);
  // Super area East scaled: area 2 and its buses; now every zone follows.
  TKyStringGridCust superAreaLayout("ScaleSuperArea", &TSuperArea::StaticClass(), 86);
  auto superAreas = Make<TKySuperAreaStringGrid>(ps_.get(), 80, &superAreaLayout);
  superAreas->ScaleTotalsChanged = [&told] { ++told; };
  TypeInto(*superAreas, "SAScale", east, "YES");
  EXPECT_EQ(scaled(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(ps_->GetAreaByNumber(2)->GetScale());
  // Bus 4 now has the flag as well as bus 3, so zone 2 is no longer mixed and follows, as does
  // zone 3 with bus 5.
  for (int z = 1; z <= 3; ++z) EXPECT_TRUE(ps_->GetZoneByNumber(z)->GetScale()) << z;
  EXPECT_EQ(told, 2);
  // Zone 3's DC loss multiplier goes to bus 5 only.
  TKyStringGridCust lossLayout("ZoneDCLossMult", &TZone::StaticClass(), 212);
  // The default zone columns do not include the loss multiplier, so this grid is given a layout
  // that has it.
  auto zones = Make<TKyZoneStringGrid>(ps_.get(), 75, &lossLayout);
  zones->DCLossChanged = [&told] { ++told; };
  TypeInto(*zones, "DCLossMultiplier", ps_->GetZoneByNumber(3), "1.5");
  EXPECT_FLOAT_EQ(Bus(5)->GetDCLossMultiplier(), 1.5F);
  EXPECT_NE(Bus(4)->GetDCLossMultiplier(), 1.5F);
  EXPECT_EQ(told, 3);
}

}  // namespace
}  // namespace ky::case_grid_test
