// The power flow lists: which lines a bus block holds and in which order, what the lines
// read back, the commands on a line, and the quick list's closing lines, bounds and runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "case/PowerSystem.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/filters/Filter.h"
#include "grids/PowerFlowList.h"
#include "grids/RawCaseSupport.h"
#include "powerflow/PowerFlowTestCases.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "support/TestJson.h"
#include "ui/CircularListBoxGeneric.h"

namespace ky::case_grid_test {
namespace {

std::vector<int> CodesOfBus(const TKyPoutStringGrid& grid, const TBus* bus) {
  std::vector<int> codes;
  for (int row = grid.FirstRowOfBus(bus); row >= 1 && row <= grid.RecordCount(); ++row) {
    codes.push_back(grid.RowCodeOf(row));
    if (codes.back() == pout_code::Closing) break;
  }
  return codes;
}

class PowerFlowListTest : public CaseGridTest {
 protected:
  // Buses 30 and 40 joined by a line of three sections through dummy buses 41 and 42.
  void AddMultiSectionLine() {
    for (int n : {30, 40}) {
      auto* bus = new TBus(ps_.get(), "MS" + std::to_string(n), n, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0.0F, 0.0F);
      ps_->InsertBus(bus, true);
    }
    for (int section = 1; section <= 3; ++section) {
      auto* branch = new TTRLine(Bus(30), Bus(40), "1", 1, KyBranchDeviceLine);
      branch->SetR(0.01);
      branch->SetX(0.1);
      branch->SetSectionNumber(static_cast<std::int16_t>(section));
      ps_->InsertBranch(branch);
    }
    ASSERT_EQ(ps_->ProcessMultiSectionLines(0), 2);
  }
};

TEST_F(PowerFlowListTest, BlocksHoldTheirLinesInTheFixedOrder) {
  // Bus 1: the generator, branches to 2 and 5 from bus 1. Bus 3: switched shunt, branch 2-3
  // seen from its to bus, 3-4 from its from bus.
  auto grid = Make<TKyPoutStringGrid>(ps_.get());
  EXPECT_EQ(CodesOfBus(*grid, Bus(1)), (std::vector<int>{1, 20, 81, 81, 19}));
  EXPECT_EQ(CodesOfBus(*grid, Bus(2)), (std::vector<int>{1, 50, 82, 81, 19}));
  EXPECT_EQ(CodesOfBus(*grid, Bus(3)), (std::vector<int>{1, 150, 82, 81, 19}));
  EXPECT_EQ(grid->PasteID(), "Pout Records");
  // Each line is the record's text at its code, with the prefixes the readers rely on.
  const int first = grid->FirstRowOfBus(Bus(1));
  EXPECT_EQ(grid->GetCellText(first, 1).substr(0, 10), "BUS      1");
  EXPECT_EQ(grid->GetCellText(first + 1, 1).substr(0, 11), " GENERATOR ");
  EXPECT_EQ(grid->GetCellText(first + 2, 1).substr(0, 14), " TO      2 Two");
  EXPECT_EQ(grid->GetCellText(grid->FirstRowOfBus(Bus(2)) + 2, 1).substr(0, 14), " TO      1 One");
  // The bus of each line, and the other end of branch lines.
  EXPECT_EQ(grid->BusIndexOfCell(1, first + 2), Bus(1)->GetTableIndex());
  EXPECT_EQ(KyPoutLineOtherBus(grid->LineOfRow(first + 2)), Bus(2));
  EXPECT_EQ(KyPoutLineOtherBus(grid->LineOfRow(first + 1)), nullptr);
}

TEST_F(PowerFlowListTest, GeneratorsOfHighTypeBusesAndSmallShuntsAreLeftOut) {
  struct TCase {
    int Type;
    float G;
    float B;
    bool GenLine;
    bool ShuntLine;
  };
  for (const TCase& c : {TCase{KyBusTypeLoad, 0.00005F, 0.0F, true, false}, TCase{5, 0.0F, 0.0002F, false, true},
                         TCase{6, -0.0002F, 0.0F, false, true}}) {
    Bus(1)->SetBusType(static_cast<std::int16_t>(c.Type));
    Bus(1)->SetShuntGValue(c.G);
    Bus(1)->SetShuntBValue(c.B);
    const std::vector<TKyPoutLine> lines = KyBusPoutLines(*ps_, *Bus(1), true);
    bool gen = false;
    bool shunt = false;
    for (const TKyPoutLine& line : lines) {
      gen = gen || line.Code == pout_code::FirstGen;
      shunt = shunt || line.Code == pout_code::FixedShunt;
    }
    EXPECT_EQ(gen, c.GenLine) << c.Type;
    EXPECT_EQ(shunt, c.ShuntLine) << c.B;
  }
}

TEST_F(PowerFlowListTest, MultiSectionLinesShowAtTheirEndsOnlyWhileTheFlagIsOn) {
  AddMultiSectionLine();
  auto grid = Make<TKyPoutStringGrid>(ps_.get());
  ASSERT_NE(Bus(41), nullptr);
  EXPECT_EQ(CodesOfBus(*grid, Bus(30)), (std::vector<int>{1, 161, 19}));
  EXPECT_EQ(CodesOfBus(*grid, Bus(40)), (std::vector<int>{1, 162, 19}));
  // Interior buses list their sections as branches.
  const std::vector<int> interior = CodesOfBus(*grid, Bus(41));
  ASSERT_EQ(interior.size(), 4U);
  EXPECT_TRUE(interior[1] == 81 || interior[1] == 82);
  EXPECT_TRUE(interior[2] == 81 || interior[2] == 82);
  EXPECT_EQ(grid->GetCellText(grid->FirstRowOfBus(Bus(30)) + 1, 1).substr(0, 10), " TO     40");
  grid->SetShowMultiSectionLines(false);
  EXPECT_EQ(CodesOfBus(*grid, Bus(30)), (std::vector<int>{1, 81, 19}));
  EXPECT_EQ(CodesOfBus(*grid, Bus(40)), (std::vector<int>{1, 82, 19}));
}

TEST_F(PowerFlowListTest, DCLinesAndTheirEnds) {
  auto* dc = new TDCLine(Bus(4), '1', Bus(5));
  ASSERT_GT(ps_->AddDCLine(dc, true), 0);
  auto grid = Make<TKyPoutStringGrid>(ps_.get());
  const std::vector<int> at4 = CodesOfBus(*grid, Bus(4));
  const std::vector<int> at5 = CodesOfBus(*grid, Bus(5));
  EXPECT_NE(std::find(at4.begin(), at4.end(), pout_code::DCRectifier), at4.end());
  EXPECT_NE(std::find(at5.begin(), at5.end(), pout_code::DCInverter), at5.end());
  for (int row = 1; row <= grid->RecordCount(); ++row) {
    const TKyPoutLine line = grid->LineOfRow(row);
    if (line.Code != pout_code::DCRectifier) continue;
    EXPECT_EQ(KyPoutLineBus(line), Bus(4));
    EXPECT_EQ(KyPoutLineOtherBus(line), Bus(5));
    EXPECT_EQ(grid->GetCellText(row, 1).substr(0, 10), " TO      5");
  }
}

TEST_F(PowerFlowListTest, MultiTerminalConvertersShowOneLinePerRecordCodedByTheirPosition) {
  // Record 1: converters 0 at bus 1 and 1 at bus 4. Record 2: converters 0 at bus 3, 1 at
  // bus 1 and 2 at bus 1 again (a record lists only its first converter at a bus).
  const auto record = [this](std::int16_t number, std::vector<std::tuple<int, double, double>> converters) {
    TMultiTerminalDC* r = ps_->AddMTDC(std::make_unique<TMultiTerminalDC>(ps_.get(), 1, 0, 0, 0, KyMTDCModePower, number));
    for (const auto& [bus, p, q] : converters) {
      TMTDCConverterData d;
      d.ACBus = Bus(bus);
      d.Bridges = 1;
      TMTDCConverter* c = r->AddConverter(std::make_unique<TMTDCConverter>(r, d));
      c->SetPQ(p, q);
    }
  };
  record(1, {{1, 2.5, 0.5}, {4, -1.0, 0.3}});
  record(2, {{3, 0.4, -0.1}, {1, -1.4, 0.2}, {1, 9.0, 9.0}});
  auto grid = Make<TKyPoutStringGrid>(ps_.get());
  EXPECT_EQ(CodesOfBus(*grid, Bus(1)), (std::vector<int>{1, 20, 81, 81, 131, 132, 19}));
  EXPECT_EQ(CodesOfBus(*grid, Bus(4)), (std::vector<int>{1, 82, 81, 132, 19}));
  EXPECT_EQ(CodesOfBus(*grid, Bus(3)), (std::vector<int>{1, 150, 82, 81, 131, 19}));
  // The lines as printed (100 MVA base): MW and Mvar 8.2, MVA 8.1.
  const auto text = [&grid](TBus* bus, int offset) { return grid->GetCellText(grid->FirstRowOfBus(bus) + offset, 1); };
  EXPECT_EQ(text(Bus(1), 4), " INTO MTDC Network         250.00   50.00   255.0 (MTDC Conv. Terminal)");
  EXPECT_EQ(text(Bus(1), 5), " INTO MTDC Network        -140.00   20.00   141.4 (MTDC Conv. Terminal)");
  EXPECT_EQ(text(Bus(4), 3), " INTO MTDC Network        -100.00   30.00   104.4 (MTDC Conv. Terminal)");
  EXPECT_EQ(text(Bus(3), 4), " INTO MTDC Network          40.00  -10.00    41.2 (MTDC Conv. Terminal)");
  // The line reads back the converter's AC bus.
  EXPECT_EQ(KyPoutLineBus(grid->LineOfRow(grid->FirstRowOfBus(Bus(4)) + 3)), Bus(4));
}

TEST_F(PowerFlowListTest, AnAdvancedSortOrdersTheBlocksNotTheLines) {
  auto grid = Make<TKyPoutStringGrid>(ps_.get());
  std::string error;
  auto sort = TFilter::ParseSortDefinition(&TBus::StaticClass(), "BusNum:-", error, ',');
  ASSERT_NE(sort, nullptr) << error;
  grid->Layout()->SetAdvancedSort(std::move(sort));
  grid->Layout()->SetSort(KySortAdvanced, 0, 0);
  grid->MarkRecordsChanged();
  grid->RefreshData();
  std::vector<int> order;
  for (const TBus* bus : grid->BusOrder()) order.push_back(bus->GetBusNum());
  EXPECT_EQ(order, (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_EQ(grid->RowCodeOf(1), pout_code::Bus);
  EXPECT_EQ(grid->GetRecord(1), Bus(5));
  EXPECT_EQ(CodesOfBus(*grid, Bus(1)), (std::vector<int>{1, 20, 81, 81, 19}));
}

TEST_F(PowerFlowListTest, GoingToTheOtherBusAndTogglingABranch) {
  auto grid = Make<TKyPoutStringGrid>(ps_.get());
  const int branchRow = grid->FirstRowOfBus(Bus(1)) + 2;  // 1-2 seen from bus 1
  ASSERT_EQ(grid->RowCodeOf(branchRow), pout_code::BranchFrom);
  grid->SetCurrentCell(1, branchRow);
  grid->GotoLinesOtherBus();
  EXPECT_EQ(grid->CurrentRow(), grid->FirstRowOfBus(Bus(2)));
  // A generator line has no other bus: the position stays.
  grid->SetCurrentCell(1, grid->FirstRowOfBus(Bus(1)) + 1);
  grid->GotoLinesOtherBus();
  EXPECT_EQ(grid->CurrentRow(), grid->FirstRowOfBus(Bus(1)) + 1);

  // Toggling rebuilds the row of the command only; the other end's line changes at the
  // next refresh.
  const int otherEnd = grid->FirstRowOfBus(Bus(2)) + 2;
  ASSERT_EQ(grid->RowCodeOf(otherEnd), pout_code::BranchTo);
  grid->UpdateRow(otherEnd, -1, 0, grid->ColCount() - 1, true);
  const std::string otherBefore = grid->Cell(otherEnd, 1);
  grid->SetCurrentCell(1, branchRow);
  ASSERT_TRUE(grid->PrepareLocalMenu());
  EXPECT_EQ(grid->MenuItem("KYS_PMI_ToggleLineStatus")->Caption, u"Open Line");
  grid->ToggleLineStatus();
  const TTRLine* branch = dynamic_cast<const TTRLine*>(grid->GetRecord(branchRow));
  ASSERT_NE(branch, nullptr);
  EXPECT_FALSE(branch->GetStatus());
  EXPECT_NE(grid->Cell(branchRow, 1).find("(OPEN)"), std::string::npos);
  EXPECT_EQ(grid->Cell(otherEnd, 1), otherBefore);
  // Other lines toggle nothing.
  grid->SetCurrentCell(1, grid->FirstRowOfBus(Bus(1)) + 1);
  grid->ToggleLineStatus();
  EXPECT_FALSE(branch->GetStatus());
}

TEST_F(PowerFlowListTest, ShowDialogOpensTheDialogOfTheLine) {
  auto grid = Make<TKyPoutStringGrid>(ps_.get());
  const int first = grid->FirstRowOfBus(Bus(1));
  for (const auto& [offset, dialog] : std::vector<std::pair<int, std::string>>{
           {0, "Bus Options"}, {1, "Generator Options"}, {2, "Branch Options"}}) {
    hooks_.Dialogs.clear();
    grid->SetCurrentCell(1, first + offset);
    grid->DoShowDialog();
    ASSERT_EQ(hooks_.Dialogs.size(), 1U) << dialog;
    EXPECT_EQ(hooks_.Dialogs[0].Dialog, dialog);
  }
}

// ---- The public case solved ----

class PowerFlowListRawTest : public CaseGridTest {
 protected:
  // The public case solved as tightly as its reference.
  void LoadSolvedRawCase() {
    std::string error;
    ps_ = std::make_unique<TOPFSystem>("Raw");
    ASSERT_TRUE(
        raw_case_support::ReadRawCase(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case14_v33.raw", *ps_, error))
        << error;
    TSolutionOptionsScope tight;
    tight.Values().ConvergenceTol = 1e-9L;
    ASSERT_TRUE(raw_case_support::SolvePowerFlow(*ps_, error)) << error;
  }
};

TEST_F(PowerFlowListRawTest, BranchLinesShowTheReferenceFlowsOfTheirEnd) {
  ASSERT_NO_FATAL_FAILURE(LoadSolvedRawCase());
  std::ifstream file(std::string(KY_SHARED_DATA_DIR) + "/reference/mp_case14_v33.json");
  ASSERT_TRUE(file) << "the reference " << KY_SHARED_DATA_DIR << "/reference/mp_case14_v33.json is missing";
  std::stringstream json;
  json << file.rdbuf();
  const test::TJson reference = test::TJsonReader(json.str()).Read();
  // (near bus, far bus) -> MW and Mvar entering the branch at the near end.
  std::map<std::pair<int, int>, std::pair<double, double>> flows;
  for (const test::TJson& b : reference["runs"]["qlim_off"]["branches"].Items()) {
    const int from = static_cast<int>(b["from"].Number());
    const int to = static_cast<int>(b["to"].Number());
    flows[{from, to}] = {b["pf"].Number(), b["qf"].Number()};
    flows[{to, from}] = {b["pt"].Number(), b["qt"].Number()};
  }
  auto grid = Make<TKyPoutStringGrid>(ps_.get());
  int checked = 0;
  for (int row = 1; row <= grid->RecordCount(); ++row) {
    const TKyPoutLine line = grid->LineOfRow(row);
    if (line.Code != pout_code::BranchFrom && line.Code != pout_code::BranchTo) continue;
    const std::string text = grid->GetCellText(row, 1);
    const int near = KyPoutLineBus(line)->GetBusNum();
    const int far = std::atoi(text.substr(4, 6).c_str());
    ASSERT_EQ(far, KyPoutLineOtherBus(line)->GetBusNum()) << text;
    const auto it = flows.find({near, far});
    ASSERT_NE(it, flows.end()) << text;
    // " TO " + number (6) + " " + name (12) + " " + circuit (2): the MW and Mvar follow,
    // each the reference's value at the printed two decimals.
    const double mw = std::atof(text.substr(26, 8).c_str());
    const double mvar = std::atof(text.substr(34, 8).c_str());
    EXPECT_NEAR(mw, it->second.first, 0.005 + 1e-9) << near << "-" << far << ": " << text;
    EXPECT_NEAR(mvar, it->second.second, 0.005 + 1e-9) << near << "-" << far << ": " << text;
    ++checked;
  }
  EXPECT_EQ(checked, 40);
}

// ---- The quick list ----

class QuickPoutListTest : public PowerFlowListRawTest {
 protected:
  void SetUp() override {
    PowerFlowListRawTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadSolvedRawCase());
    list_ = std::make_unique<TKyQuickPoutList>(*ps_, lines_);
  }
  std::string Line(int i) const { return WideToUTF8(lines_.Line(i)); }
  std::string LastLine() const { return Line(lines_.Count() - 1); }

  TCircularListBoxGeneric lines_{false};
  std::unique_ptr<TKyQuickPoutList> list_;
};

TEST_F(QuickPoutListTest, BlocksEndWithTheMismatchAndTheBlankLine) {
  const int count = list_->AppendBusBlock(*Bus(14));
  EXPECT_EQ(count, lines_.Count());
  EXPECT_EQ(Line(0).substr(0, 10), "BUS     14");
  EXPECT_EQ(LastLine(), " ");
  EXPECT_EQ(Line(count - 2).substr(0, 3), " TO");
  // 10 MW and 5 Mvar more load leave bus 14 that much short.
  test::AddZipLoad(Bus(14), 0.1F, 0.05F, 0, 0, 0, 0);
  lines_.Clear();
  list_->AppendBusBlock(*Bus(14));
  ASSERT_GE(lines_.Count(), 2);
  EXPECT_EQ(Line(lines_.Count() - 2), "Mismatch                    -10.00   -5.00");
  EXPECT_EQ(LastLine(), " ");
}

TEST_F(QuickPoutListTest, DifferenceModeDoublesTheTolerance) {
  // 0.0015 per unit: above the tolerance of 0.001, below twice it.
  test::AddZipLoad(Bus(14), 0.0015F, 0.0F, 0, 0, 0, 0);
  EXPECT_EQ(list_->AppendMismatchLine(*Bus(14)), 2);
  lines_.Clear();
  ps_->SetModelMode(KyModelModeDifference, false);
  EXPECT_EQ(list_->AppendMismatchLine(*Bus(14)), 1);
  EXPECT_EQ(LastLine(), " ");
  ps_->SetModelMode(KyModelModePresent, false);
}

TEST_F(QuickPoutListTest, RangesRunInTableOrderAndStopCleanly) {
  EXPECT_TRUE(list_->ShowBusRange("100-200", nullptr, nullptr));
  EXPECT_EQ(lines_.Count(), 0);
  EXPECT_FALSE(list_->ShowBusRange("a-b", nullptr, nullptr));
  EXPECT_FALSE(list_->ShowBusRange("  ", nullptr, nullptr));

  // Abort during the run: the block being made is finished, the made blocks are kept.
  int pumped = 0;
  EXPECT_TRUE(list_->ShowBusRange("1-3", [&] { if (++pumped == 2) list_->RequestStop(); }, nullptr));
  EXPECT_FALSE(list_->Running());
  int busLines = 0;
  for (int i = 0; i < lines_.Count(); ++i) busLines += Line(i).rfind("BUS", 0) == 0 ? 1 : 0;
  EXPECT_EQ(busLines, 2);
  // A case replaced while events ran ends the run before the next bus.
  lines_.Clear();
  bool valid = true;
  EXPECT_TRUE(list_->ShowBusRange("1-14", [&] { valid = false; }, [&] { return valid; }));
  busLines = 0;
  for (int i = 0; i < lines_.Count(); ++i) busLines += Line(i).rfind("BUS", 0) == 0 ? 1 : 0;
  EXPECT_EQ(busLines, 1);
}

TEST_F(QuickPoutListTest, LinesReadBackTheirBusAndConnection) {
  // A DC line from bus 4 to bus 14 sits among bus 4's connections by far bus number.
  auto* dc = new TDCLine(Bus(4), '1', Bus(14));
  ASSERT_GT(ps_->AddDCLine(dc, true), 0);
  list_->AppendBusBlock(*Bus(4));
  std::vector<int> toLines;
  for (int i = 0; i < lines_.Count(); ++i)
    if (Line(i).rfind(" TO", 0) == 0) toLines.push_back(i);
  const std::vector<TConnection>& connections = Bus(4)->Connections();
  ASSERT_EQ(toLines.size(), connections.size());
  for (std::size_t n = 0; n < toLines.size(); ++n) {
    int count = 0;
    EXPECT_EQ(list_->BusOfLine(toLines[n], count), Bus(4));
    EXPECT_EQ(count, static_cast<int>(n) + 1);
    EXPECT_EQ(list_->ConnectionOfLine(toLines[n]).Element, connections[n].Element) << Line(toLines[n]);
    EXPECT_EQ(list_->NumberedBusOfLine(toLines[n]), connections[n].FarBus);
  }
  int count = 0;
  EXPECT_EQ(list_->BusOfLine(0, count), Bus(4));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list_->NumberedBusOfLine(1), nullptr);  // a load line holds no bus number
}

TEST_F(QuickPoutListTest, TheOldestLinesGoBeyondTwoThousand) {
  int added = 0;
  while (added <= TKyQuickPoutList::MaxLines + 50) added += list_->AppendBusBlock(*Bus(4));
  EXPECT_EQ(lines_.Count(), TKyQuickPoutList::MaxLines);
  // The newest block is whole at the end.
  EXPECT_EQ(LastLine(), " ");
}

}  // namespace
}  // namespace ky::case_grid_test
