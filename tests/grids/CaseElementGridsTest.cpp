// The element record grids: what they list (a public RAW case against its file, rebuilds
// after unnotified moves, bus groups and layouts that ignore the area/zone/owner filter, the
// outage list), their default columns, and the bus and GE motor commands.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "formats/epc/EPCFormat.h"
#include "grids/AnalysisElementGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/RawCaseSupport.h"
#include "grids/ViolationGrids.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/ge/GEMotor.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"

namespace ky {
namespace case_element_grids_test {

using namespace case_grid_test;

// The text of a grid cell of the column showing the field.
std::string CellOf(TKyStringGrid& grid, int row, std::string_view variable) {
  // The variable name must be a known field, as the result of the lookup is dereferenced. A
  // negative column means that the grid does not show the field; the marker text then fails the
  // comparison instead of a cell at column -1 being read.
  const int col = grid.FindColumn(*FindFieldTypeByVariableName(variable), 0);
  return col < 0 ? std::string("<no column>") : std::string(TrimBlankView(grid.GetCellText(row, col)));
}

// ---- A public case against its RAW file ----

// The records of one section of a RAW file (between the line that ends the section before
// and the next "0 /" line), each split at its commas.
std::vector<std::vector<std::string>> RawSection(const std::string& file, int section) {
  std::ifstream in(file);
  std::vector<std::vector<std::string>> records;
  std::string line;
  // The index counts the section ends passed so far, so records read before the first end line
  // belong to section 0.
  int index = 0;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    // The first three lines of a RAW file are its case header and hold no records.
    if (lineNumber <= 3) continue;
    // An end line moves on to the next section and is no record itself. After the first "0 /" line
    // the index is 1, and the lines that follow are loads.
    if (line.rfind("0 /", 0) == 0 || line == "Q") {
      ++index;
      continue;
    }
    if (index != section) continue;
    std::vector<std::string> fields;
    std::stringstream items(line);
    std::string item;
    while (std::getline(items, item, ',')) {
      std::string t(TrimBlankView(item));
      // Quoted texts lose their quotes and the padding inside them: '1 ' has four characters, the
      // middle two are "1 ", and trimming leaves "1". The cells are trimmed too, so both sides
      // compare equal.
      if (t.size() >= 2 && t.front() == '\'') t = std::string(TrimBlankView(t.substr(1, t.size() - 2)));
      fields.push_back(t);
    }
    records.push_back(fields);
  }
  return records;
}

TEST_F(CaseGridTest, TheGridsOfAPublicCaseListExactlyItsBusesGeneratorsLoadsAndShunts) {
  const std::string file = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg2000_v33.raw";
  ASSERT_TRUE(test::SharedDataFile(file));
  // The public case is read into a system of its own, apart from the small case of the fixture
  // that the other tests use.
  TOPFSystem ps("ACTIVSg2000");
  std::string error;
  ASSERT_TRUE(raw_case_support::ReadRawCase(file, ps, error)) << error;
  // Sections: 0 buses, 1 loads, 2 fixed shunts (read as switched shunts at their buses),
  // 3 generators.
  const auto buses = RawSection(file, 0);
  const auto loads = RawSection(file, 1);
  const auto shunts = RawSection(file, 2);
  const auto gens = RawSection(file, 3);
  // A check of the helper above as much as of the file: had it split the sections wrongly, the
  // counts compared below would mean nothing.
  ASSERT_EQ(buses.size(), 2000U);
  const auto busGrid = Make<TKyBusStringGrid>(&ps);
  const auto genGrid = Make<TKyGenStringGrid>(&ps);
  const auto loadGrid = Make<TKyLoadStringGrid>(&ps);
  const auto shuntGrid = Make<TKySSStringGrid>(&ps);
  EXPECT_EQ(busGrid->RecordCount(), static_cast<int>(buses.size()));
  EXPECT_EQ(genGrid->RecordCount(), static_cast<int>(gens.size()));
  EXPECT_EQ(loadGrid->RecordCount(), static_cast<int>(loads.size()));
  EXPECT_EQ(shuntGrid->RecordCount(), static_cast<int>(shunts.size()));
  // A sample of rows: every 97th record of each section is in its grid with its bus and ID.
  for (std::size_t i = 0; i < buses.size(); i += 97) {
    // The bus is looked up by number in the case and then by pointer in the grid, so the row has
    // to hold that very object, not just one with equal texts. With 2000 buses the step of 97
    // checks 21 of them.
    const TBus* bus = ps.GetBusByNumber(std::stoi(buses[i][0]));
    ASSERT_NE(bus, nullptr) << buses[i][0];
    const int row = busGrid->FindRecordRow(bus);
    ASSERT_GT(row, 0);
    EXPECT_EQ(CellOf(*busGrid, row, "BusNum"), buses[i][0]);
    EXPECT_EQ(CellOf(*busGrid, row, "BusName"), buses[i][1]);
  }
  // Devices have no unique number, so a row is identified by bus number and ID together, such as
  // "1001/1".
  const auto checkDevices = [&](TKyStringGrid& grid, const std::vector<std::vector<std::string>>& records,
                                std::string_view idField) {
    // A multiset keeps repeated keys, so the count of 1 below fails for a device that is listed
    // twice as well as for one that is missing.
    std::multiset<std::string> listed;
    for (int row = 1; row <= grid.RecordCount(); ++row)
      listed.insert(CellOf(grid, row, "BusNum") + "/" + CellOf(grid, row, idField));
    for (std::size_t i = 0; i < records.size(); i += 37)
      EXPECT_EQ(listed.count(records[i][0] + "/" + records[i][1]), 1U) << records[i][0] << " " << records[i][1];
  };
  checkDevices(*genGrid, gens, "GenID");
  checkDevices(*loadGrid, loads, "LoadID");
  checkDevices(*shuntGrid, shunts, "ShuntID");
}

// ---- Rebuilds and filters ----

TEST_F(CaseGridTest, ALoadMovedWithoutChangeNoticeIsListedAtItsNewBusAtTheNextRefresh) {
  // The fixture already has loads at buses 2 and 5. This adds one at bus 6, and bus 7 stays empty
  // as the target of the move.
  ASSERT_TRUE(Load("DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum])\n{\n6 \"Six\" 69 2 3\n7 \"Seven\" 69 2 3\n}\n"
                   "DATA (Load, [BusNum LoadID LoadStatus LoadSMW LoadSMVR])\n{\n6 \"1\" \"Closed\" 5 1\n}\n"));
  const auto grid = Make<TKyLoadStringGrid>(ps_.get());
  const auto busesInRows = [&] {
    std::vector<std::string> list;
    for (int row = 1; row <= grid->RecordCount(); ++row) list.push_back(CellOf(*grid, row, "BusNum"));
    return list;
  };
  ASSERT_EQ(busesInRows(), (std::vector<std::string>{"2", "5", "6"}));
  // The last argument false makes the move without a change notice. The refresh has to find out by
  // itself that the load of bus 5 now stands at bus 7, and the row also moves behind that of bus
  // 6.
  ASSERT_TRUE(ps_->MoveLoad(Bus(7), Bus(5)->Loads().front(), false));
  grid->RefreshData();
  EXPECT_EQ(busesInRows(), (std::vector<std::string>{"2", "6", "7"}));
  // Nothing moved: the list stays as it is.
  grid->RefreshData();
  EXPECT_EQ(busesInRows(), (std::vector<std::string>{"2", "6", "7"}));
}

TEST_F(CaseGridTest, GroupGridsAndEquivalencingLayoutIgnoreTheAreaZoneOwnerFilter) {
  // Hiding area 2 takes its buses 4 and 5 out of the plain bus grid. The grids made below are
  // compared against that.
  ps_->GetAreaByNumber(2)->SetDisplayFilter(false);
  const auto numbers = [](TKyStringGrid& grid) {
    std::vector<std::string> list;
    for (int row = 1; row <= grid.RecordCount(); ++row) list.push_back(CellOf(grid, row, "BusNum"));
    return list;
  };
  const auto all = Make<TKyBusStringGrid>(ps_.get());
  EXPECT_EQ(numbers(*all), (std::vector<std::string>{"1", "2", "3"}));
  // Zone 2 holds bus 3 of area 1 and bus 4 of the hidden area 2.
  TZone* zone = nullptr;
  // The list of zones may hold null entries, so each is tested before its number is read.
  for (TZone* z : ps_->Zones())
    if (z && z->GetNumber() == 2) zone = z;
  ASSERT_NE(zone, nullptr);
  // The group grid is bound to the zone object and lists its members. Bus 4 appears although its
  // area is hidden.
  const auto group = Make<TKyBusGroupBusStringGrid>(ps_.get(), zone, KyProgramLayout(KyGridBusGroupBus));
  EXPECT_EQ(numbers(*group), (std::vector<std::string>{"3", "4"}));
  EXPECT_TRUE(group->IgnorePreFilterString().empty());
  // Here the same grid class is used as in the first case; only the layout passed in differs, and
  // with it the filter is left out and all five buses show.
  const auto equivalencing = Make<TKyBusStringGrid>(ps_.get(), 75, KyProgramLayout(KyGridEquivBus));
  EXPECT_EQ(numbers(*equivalencing), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  const auto scaling = Make<TKyBusStringGrid>(ps_.get(), 75, KyProgramLayout(KyGridScaleBus));
  EXPECT_EQ(scaling->RecordCount(), 5);
}

TEST_F(CaseGridTest, TheOutageListHoldsOnlyOpenGeneratorsAndForgetsOnesClosedSince) {
  // Both generators are written as open, so they are the two rows expected in the outage list.
  ASSERT_TRUE(Load("DATA (Gen, [BusNum GenID GenStatus GenMW GenMVR GenAGCAble GenMWMin GenMWMax GenAVRAble GenVoltSet "
                   "GenMVRMin GenMVRMax])\n{\n2 \"1\" \"Open\" 0 0 \"YES\" 0 50 \"YES\" 1 -10 10\n"
                   "3 \"1\" \"Open\" 0 0 \"YES\" 0 50 \"YES\" 1 -10 10\n}\n"));
  // The last argument true turns the generator grid into the outage list.
  const auto grid = Make<TKyGenStringGrid>(ps_.get(), 75, nullptr, true);
  ASSERT_EQ(grid->RecordCount(), 2);
  EXPECT_EQ(CellOf(*grid, 1, "BusNum"), "2");
  TGen* closed = Bus(2)->Generators().front();
  closed->SetStatus(1);
  grid->RefreshData();
  // The generator still exists but no longer belongs in the list, so row 1 gives no record. Code
  // that starts from a row must expect null here: the bus index falls back to 0 and the cell
  // counts as disabled.
  EXPECT_EQ(grid->GetRecord(1), nullptr);
  EXPECT_EQ(grid->BusIndexOfCell(1, 1), 0);
  std::string reason;
  EXPECT_EQ(grid->DisabledReason(2, 1, 0, reason), 1);
  EXPECT_EQ(grid->HelpContext, 2034);
}

// ---- Default columns ----

struct TLayoutCase {
  const char* Name;
  // A function instead of a finished grid, because the grid has to be made after the test has set
  // the approximation for its case.
  std::function<std::unique_ptr<TKyStringGrid>(TPowerSystem*)> Make;
  bool DC;
  // The expected columns from left to right, without the fixed first one. A suffix selects another
  // instance of a field: BusNum:1 is the bus at the second end of a DC line.
  std::vector<std::string> Columns;
};

// Each table entry names a grid, whether the DC approximation is on, and the exact list of
// columns. Order counts, so adding, removing or moving a default column needs a change here. In DC
// the voltage and Mvar columns drop out: the bus grid goes from 16 columns to 10.
TEST_F(CaseGridTest, DefaultLayoutsHoldTheColumnsOfTheirGridAndApproximation) {
  const auto ofLayout = [](int id) { return KyProgramLayout(id); };
  const std::vector<TLayoutCase> cases = {
      {"bus AC", [](TPowerSystem* ps) { return std::make_unique<TKyBusStringGrid>(ps); }, false,
       {"BusNum", "BusName", "AreaName", "BusNomVolt", "BusPUVolt", "BusKVVolt", "BusAngle", "BusLoadMW", "BusLoadMVR",
        "BusGenMW", "BusGenMVR", "BusSS", "BusG", "BusB", "AreaNum", "ZoneNum"}},
      {"bus DC", [](TPowerSystem* ps) { return std::make_unique<TKyBusStringGrid>(ps); }, true,
       {"BusNum", "BusName", "AreaName", "BusNomVolt", "BusAngle", "BusLoadMW", "BusGenMW", "BusG", "AreaNum", "ZoneNum"}},
      {"equivalencing", [&](TPowerSystem* ps) { return std::make_unique<TKyBusStringGrid>(ps, 75, ofLayout(KyGridEquivBus)); },
       false, {"BusNum", "BusName", "BusEquiv", "BusNeighbors:1"}},
      {"QV buses", [&](TPowerSystem* ps) { return std::make_unique<TKyBusStringGrid>(ps, 75, ofLayout(KyGridQVBus)); },
       false, {"BusNum", "BusName", "BusNomVolt", "Selected", "qvBusMinVolt", "qvBusMaxVolt", "qvBusStepSize"}},
      {"generator AC", [](TPowerSystem* ps) { return std::make_unique<TKyGenStringGrid>(ps); }, false,
       {"BusNum", "BusName", "GenID", "GenStatus", "GenMW", "GenMVR", "GenVoltSet", "GenAGCAble", "GenAVRAble",
        "GenMWMin", "GenMWMax", "GenMVRMin", "GenMVRMax", "GenCostModel", "GenParFac"}},
      {"generator DC", [](TPowerSystem* ps) { return std::make_unique<TKyGenStringGrid>(ps); }, true,
       {"BusNum", "BusName", "GenID", "GenStatus", "GenMW", "GenAGCAble", "GenMWMin", "GenMWMax", "GenCostModel",
        "GenParFac"}},
      {"generator time domain",
       [&](TPowerSystem* ps) { return std::make_unique<TKyGenStringGrid>(ps, 75, ofLayout(KyGridTimeDomainGen)); }, false,
       {"BusNum", "BusName", "GenID", "TimeDomainSelected"}},
      {"load DC", [](TPowerSystem* ps) { return std::make_unique<TKyLoadStringGrid>(ps); }, true,
       {"BusNum", "BusName", "AreaName", "ZoneName", "LoadID", "LoadStatus", "LoadMW"}},
      {"switched shunt", [](TPowerSystem* ps) { return std::make_unique<TKySSStringGrid>(ps); }, false,
       {"BusNum", "BusName", "ShuntID", "SSRegNum", "SSStatus", "SSCMode", "SSRegulates", "SSAMVR", "SSVHigh", "SSVLow",
        "SSRegVolt", "SSDEV", "SSNMVR", "SSMaxMVR", "SSMinMVR"}},
      {"DC line", [](TPowerSystem* ps) { return std::make_unique<TKyDCLStringGrid>(ps); }, false,
       {"DCLID", "BusNum", "BusName", "BusNum:1", "BusName:1", "DCLMode", "DCLSetPointMag", "DCLSetPointSpecifiedEnd",
        "DCLSetVolt", "DCLMW", "DCLMVR", "DCLMW:1", "DCLMVR:1"}},
      {"GE motor", [](TPowerSystem* ps) { return std::make_unique<TKyGEMotorStringGrid>(ps); }, false,
       {"BusNum", "BusName", "GECircuitID", "GEType", "GEStatus", "GEMotorSyncX", "GEMotorInertia", "GETimeConstant",
        "GEMotorX", "GETimeConstant:1", "GEMotorX:1"}},
      {"violations", [](TPowerSystem* ps) { return std::make_unique<TKyViolStringGrid>(ps); }, false,
       {"LimViolCat", "LimViolID", "LimViolValue", "LimViolLimit", "LimViolPct", "AreaName", "BusNomVolt"}},
      {"fault shunt input", [](TPowerSystem* ps) { return std::make_unique<TFaultSSInputGrid>(ps); }, false,
       {"BusNum", "BusName", "ShuntID", "SSSeqBlockMvarPerStep", "SSSeqBlockMvarPerStep:1", "SSSeqBlockMvarPerStep:2",
        "SSSeqBlockMvarPerStep:3", "SSSeqBlockMvarPerStep:4", "SSSeqBlockMvarPerStep:5", "SSSeqBlockMvarPerStep:6",
        "SSSeqBlockMvarPerStep:7"}},
      {"post-contingency AGC", [](TPowerSystem* ps) { return std::make_unique<TCTGGenPostCTGAGCGrid>(ps); }, false,
       {"BusNum", "BusName", "BusNomVolt", "GenID", "GenAGCAble", "GenParFac", "GenPostCTGPreventAGC", "GenParFac:1"}},
  };
  for (const TLayoutCase& c : cases) {
    // Set before the grid is made, so that the default columns are filled under the approximation
    // of this case.
    ps_->SetUseDCApprox(c.DC, false);
    std::unique_ptr<TKyStringGrid> grid = c.Make(ps_.get());
    // Needed here because these grids come straight from make_unique; the layout is read only
    // after this call.
    grid->AfterConstruction();
    ASSERT_NE(grid->Layout(), nullptr) << c.Name;
    // Column 0 has field type 0, meaning no field. That is why the expected lists begin with the
    // column after it.
    EXPECT_EQ(grid->Layout()->GetColumnFieldType(0), 0) << c.Name << ": the fixed first column";
    EXPECT_EQ(ColumnNames(*grid->Layout()), c.Columns) << c.Name;
  }
  // Back to AC for the grid below, whatever the last entry of the table asked for.
  ps_->SetUseDCApprox(false, false);
  // The neighbour column of the equivalencing layout has no decimals.
  const auto equivalencing = Make<TKyBusStringGrid>(ps_.get(), 75, KyProgramLayout(KyGridEquivBus));
  // Column 0 is the fixed one, so the four fields of this layout are columns 1 to 4: BusEquiv is 3
  // and BusNeighbors:1 is 4.
  EXPECT_EQ(equivalencing->Layout()->GetColumnDecimals(4), 0);
  EXPECT_EQ(equivalencing->Layout()->GetColumnDecimals(3), 2);
}

TEST_F(CaseGridTest, DefaultColumnsAreAddedWithoutAskingTheRecordClass) {
  // A reference to the program's layout and not a copy, so clearing it changes that layout itself.
  // It is emptied so that the count below covers only the column added here.
  TKyStringGridCust& layout = *KyProgramLayout(KyGridBus);
  layout.ClearColumns();
  // A bus does not offer a generator's ID, and the column is added all the same.
  int highest = 0;
  // The premise of the test: asked directly, the bus class offers nothing for GenID. Without this
  // the success of the next call would prove nothing.
  ASSERT_TRUE(TBus::StaticClass().SGGetFieldAvail(*FindFieldTypeByVariableName("GenID"), 0, highest, nullptr).empty());
  ASSERT_TRUE(KyAddLayoutColumn(layout, "GenID", 0, 50, 0));
  EXPECT_EQ(layout.ColumnCount(), 1);
  // The record class is not consulted, but the field name still has to exist; an unknown one is
  // refused with false.
  EXPECT_FALSE(KyAddLayoutColumn(layout, "NoSuchField", 0, 50, 0));
}

// ---- The case items of every case grid ----

TEST_F(CaseGridTest, TheEPCItemExistsForTheClassesTheWriterTakesAndSavesTheSelectedRows) {
  // The command is registered first, so that the grids made below can take it into their menus.
  RegisterEPCGridCommand();
  std::vector<const TKyObject*> saved;
  // The hook stands in for the writer and copies the pointers it is given, since the list belongs
  // to the caller. It refers to the local vector, which must still exist when the command runs.
  KyCaseGridHooks().SaveRecordsAsEPC = [&saved](TPowerSystem&, const TKyObjectClass&, std::vector<TKyObject*>& list) {
    saved.assign(list.begin(), list.end());
  };
  const auto buses = Make<TKyBusStringGrid>(ps_.get());
  const auto violations = Make<TKyViolStringGrid>(ps_.get());
  ASSERT_NE(buses->MenuItem(KyPmiSaveAsEPC), nullptr);
  EXPECT_EQ(violations->MenuItem(KyPmiSaveAsEPC), nullptr);
  // The selection is given as left, top, right, bottom: column 1, rows 2 to 4. The three records
  // of those rows must arrive in row order.
  buses->SetSelection({1, 2, 1, 4});
  buses->MenuItem(KyPmiSaveAsEPC)->Command();
  EXPECT_EQ(saved, (std::vector<const TKyObject*>{buses->GetRecord(2), buses->GetRecord(3), buses->GetRecord(4)}));
}

TEST_F(CaseGridTest, QuickPowerFlowListTakesEverySelectedRowThatStandsAtABus) {
  const auto loads = Make<TKyLoadStringGrid>(ps_.get());
  ASSERT_EQ(loads->RecordCount(), 2);
  // The rows of the loads at buses 2 and 5, and a row past the records.
  loads->SetSelection({1, 1, 1, 3});
  loads->MenuItem(KyPmiQuickPowerFlowList)->Command();
  EXPECT_EQ(hooks_.QuickListBuses, (std::vector<int>{2, 5}));
  // The bus and substation views take the first selected row; a bus without substation
  // opens its own view.
  loads->MenuItem(KyPmiBusViewOneline)->Command();
  EXPECT_EQ(hooks_.BusViews, (std::vector<int>{2}));
  loads->MenuItem(KyPmiSubstationViewOneline)->Command();
  // The size is asserted before the first entry is read. That entry is a text, and its word "Bus"
  // shows that bus 2 was opened in place of a substation.
  ASSERT_EQ(hooks_.SubstationViews.size(), 1U);
  EXPECT_NE(hooks_.SubstationViews[0].find("Bus"), std::string::npos) << hooks_.SubstationViews[0];
}

// ---- Bus commands ----

TEST_F(CaseGridTest, DeletingBusesThatCarryObjectsAsksWithTheirCountAndNoDeletesNone) {
  // Three buses are added to the five of the fixture. Bus 6 stays bare while 7 and 8 carry a load
  // each, so the question must speak of 2 buses although 3 are selected.
  ASSERT_TRUE(Load("DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum])\n{\n6 \"Six\" 69 2 3\n7 \"Seven\" 69 2 3\n"
                   "8 \"Eight\" 69 2 3\n}\n"
                   "DATA (Load, [BusNum LoadID LoadStatus LoadSMW LoadSMVR])\n{\n7 \"1\" \"Closed\" 5 1\n"
                   "8 \"1\" \"Closed\" 5 1\n}\n"));
  const auto grid = Make<TKyBusStringGrid>(ps_.get());
  const int top = grid->FindRecordRow(Bus(6));
  // Bus 8 two rows below bus 6 means that the three new buses stand together. The selection then
  // covers none of the fixture's buses, which would change the counts.
  ASSERT_EQ(grid->FindRecordRow(Bus(8)), top + 2);
  grid->SetSelection({1, top, 1, top + 2});
  // The framework's confirmation, then the question about attached objects.
  answers_.answers = {KyResultYes, KyResultNo};
  grid->DoDelete();
  ASSERT_EQ(answers_.boxes.size(), 2U);
  EXPECT_EQ(WideToUTF8(answers_.boxes[1].Text).rfind("2 of the buses", 0), 0U) << WideToUTF8(answers_.boxes[1].Text);
  // The second answer, No, stops the whole deletion: even bus 6, which carries nothing, is kept.
  EXPECT_EQ(ps_->Buses().size(), 8U);
  // The selection is still in place, so the same command runs again. With Yes to both questions
  // the three buses go, 8 - 3 = 5.
  answers_.answers = {KyResultYes, KyResultYes};
  grid->DoDelete();
  EXPECT_EQ(ps_->Buses().size(), 5U);
  EXPECT_EQ(Bus(7), nullptr);
}

TEST_F(CaseGridTest, EquivalencingMarksSetTheAreaFlagOnlyWhenNoInternalBusIsLeft) {
  // The equivalencing layout is used because it has the BusEquiv column, whose position the edit
  // notice below needs.
  const auto grid = Make<TKyBusStringGrid>(ps_.get(), 75, KyProgramLayout(KyGridEquivBus));
  const int col = grid->FindColumn(*FindFieldTypeByVariableName("BusEquiv"), 0);
  ASSERT_GT(col, 0);
  // The flag of area 2 changes only when its two buses agree. External buses go 1, 2, 1, 0 through
  // the four marks, and the flag goes false, true, true, false. At the count of 1 it keeps what it
  // had, so the same mix gives both values.
  TArea* area = ps_->GetAreaByNumber(2);
  const auto mark = [&](int number, bool external) {
    // The value is put on the bus first and the grid is told afterwards, as after an edit in the
    // cell. In the other order the grid would look at the area while the bus still had its old
    // mark.
    Bus(number)->SetExternal(external);
    grid->CellEdited(col, grid->FindRecordRow(Bus(number)));
  };
  // Area 2 holds buses 4 and 5.
  mark(4, true);
  EXPECT_FALSE(area->GetExternal()) << "a mixed area keeps its flag";
  mark(5, true);
  EXPECT_TRUE(area->GetExternal()) << "the last internal bus went external";
  mark(4, false);
  EXPECT_TRUE(area->GetExternal()) << "mixed again: the flag stays";
  mark(5, false);
  EXPECT_FALSE(area->GetExternal());
}

TEST_F(CaseGridTest, ShowDialogOfABusTakesTheModeAndSkipsTheDialogAfterAShiftPress) {
  const auto grid = Make<TKyBusStringGrid>(ps_.get());
  grid->SetCurrentCell(1, grid->FindRecordRow(Bus(3)));
  grid->DoShowDialog();
  ASSERT_EQ(hooks_.Dialogs.size(), 1U);
  EXPECT_EQ(hooks_.Dialogs[0].Dialog, "Bus Options");
  EXPECT_EQ(hooks_.Dialogs[0].BusNumber, 3);
  // Showing the dialog also makes bus 3 the current bus of the case.
  EXPECT_EQ(KyCurrentBusNumber(*ps_), 3);
  // The row stays the same; only the mode changes, and with it the dialog from options to
  // information.
  SetRunMode(true);
  grid->DoShowDialog();
  ASSERT_EQ(hooks_.Dialogs.size(), 2U);
  EXPECT_EQ(hooks_.Dialogs[1].Dialog, "Bus Information");
  EXPECT_EQ(hooks_.Dialogs[1].Record, Bus(3));
  // This imitates a mouse press with Shift held. The command then still moves the current bus to 4
  // but opens nothing, so the number of dialogs stays at 2.
  grid->MouseDownShift = KyGridShiftKey;
  grid->SetCurrentCell(1, grid->FindRecordRow(Bus(4)));
  grid->DoShowDialog();
  EXPECT_EQ(hooks_.Dialogs.size(), 2U);
  EXPECT_EQ(KyCurrentBusNumber(*ps_), 4);
}

// ---- GE motors ----

struct TMotorCase {
  // The answers to the prompts in order: the bus number, then the circuit ID. When they run out,
  // the next prompt counts as cancelled.
  std::deque<std::string> Inputs;
  std::string Message;  // the start of the error shown; empty: none
  std::vector<std::string> MotorIDs;  // the motors of bus 1 afterwards
};

TEST_F(CaseGridTest, GEMotorInsertReadsTheBusAndAnIDOfTwoCharacters) {
  // The cases build on each other, as they run in order on one case. The first enters "ABC", which
  // is cut to "AB", and that motor remains in every later list. The fourth is refused because of
  // it, and the last adds a second motor beside it. Reordering the entries changes what they
  // expect.
  const std::vector<TMotorCase> cases = {
      {{"1", "ABC"}, "", {"AB"}},
      {{"12x"}, "Invalid bus number entered: 12x", {"AB"}},
      {{"99"}, "Bus number 99 not found.", {"AB"}},
      {{"1", "AB"}, "A motor with circuit ID AB was already found at bus 1", {"AB"}},
      {{"1"}, "", {"AB"}},  // the ID prompt cancelled
      {{"1", "7"}, "", {"AB", "7"}},
  };
  const auto grid = Make<TKyGEMotorStringGrid>(ps_.get());
  for (const TMotorCase& c : cases) {
    answers_.boxes.clear();
    // Replaced for each case, so an answer left unread by an early error does not reach the next
    // one.
    answers_.inputs = c.Inputs;
    grid->DoInsert();
    const std::string shown = answers_.boxes.empty() ? std::string() : WideToUTF8(answers_.boxes[0].Text);
    // Only the beginning of the message is compared, and an empty expectation matches any text.
    // The check after it therefore asks whether a box appeared at all.
    EXPECT_EQ(shown.substr(0, c.Message.size()), c.Message) << c.Inputs.front();
    EXPECT_EQ(answers_.boxes.empty(), c.Message.empty()) << c.Inputs.front();
    std::vector<std::string> ids;
    // Trimmed, so that padding of a short ID such as "7" makes no difference to the comparison.
    for (const auto& motor : Bus(1)->GEMotors()) ids.push_back(std::string(TrimBlankView(motor->ID.Text())));
    EXPECT_EQ(ids, c.MotorIDs) << c.Inputs.front();
  }
  // No refresh is called here: the inserts themselves have brought the grid up to date with AB and
  // 7.
  EXPECT_EQ(grid->RecordCount(), 2);
  // Deleting takes the motor off its bus.
  EXPECT_TRUE(grid->DeleteRecord(Bus(1)->GEMotors().front().get()));
  // The bus holds its motors through smart pointers and the grid was handed only the raw one.
  // After the deletion that pointer must not be used again, and one motor is left.
  EXPECT_EQ(Bus(1)->GEMotors().size(), 1U);
}

}  // namespace case_element_grids_test
}  // namespace ky
