// The fault grids on the IEEE 14-bus case: the data grids list the case's elements in its
// order with their fault results, the matrix grids show the sequence matrices of the last
// fault, and the mutual grid lists, finds, edits and deletes the case's couplings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

#include "analysis/fault/FaultCaseFixture.h"
#include "analysis/fault/FaultGrids.h"
#include "foundation/CaptionLookup.h"
#include "grids/FilterTestSupport.h"
#include "grids/GridTestSupport.h"
#include "grids/CaseGridPS.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "ui/MessageSink.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "network/records/MutualImpedance.h"
#include "objects/FieldTypeTable.h"
#include "objects/ModeFlags.h"
#include "objects/GridLayoutContainer.h"
#include "support/TestTempPath.h"

namespace ky {
namespace fault_grids_test {

class FaultGridsTest : public fault_case_fixture::FaultCaseTest {
 protected:
  void SetUp() override {
    FaultCaseTest::SetUp();
    RegisterFaultGridLayouts();
    ASSERT_NO_FATAL_FAILURE(ReadRaw(ps_, fault_case_fixture::Ieee14Path()));
    SetProfile(KyProfileFlatClassic);
  }
  template <class Grid, class... Args>
  std::unique_ptr<Grid> Make(Args&&... args) {
    auto grid = std::make_unique<Grid>(std::forward<Args>(args)...);
    grid->AfterConstruction();
    grid->RefreshDisplay();
    return grid;
  }
  static std::uint16_t Field(const char* name) { return *FindFieldTypeByVariableName(name); }

  grid_test_support::TGridEnvironment environment_;
  TOPFSystem ps_{"ieee14"};
};

TEST_F(FaultGridsTest, DataGridsListTheCaseElementsInOrderWithTheirFaultResults) {
  // A second load at bus 9: the load grid shows the bus's loads one after the other.
  TBus* nine = ps_.GetBusByNumber(9);
  nine->AddLoad(new TBusLoad("2", 1, nine, nine->GetAreaNum(), 0, 0.5F, 0.25F, 0, 0, 0, 0, 1.0F, 1.0F), false);
  ASSERT_EQ(Run(ps_, "Fault([BUS 4], 3PB);"), "");
  struct TRow {
    TFaultGridKind Kind;
    int LayoutID;
    const char* PasteID;
    const TKyObjectClass* Class;
    std::vector<std::pair<const char*, int>> FirstColumns;  // after the row header
  };
  const std::vector<TRow> rows = {
      {KyFaultGridBuses, 88, "Fault Data - Buses", &TBus::StaticClass(),
       {{"BusNum", 0}, {"BusName", 0}, {"ABCPhaseV", 0}, {"ABCPhaseV", 1}, {"ABCPhaseV", 2}, {"ABCPhaseAngle", 0}}},
      {KyFaultGridLines, 89, "Fault Data - Lines", &TTRLine::StaticClass(),
       {{"BusNum", 0}, {"BusName", 0}, {"BusNum", 1}, {"BusName", 1}, {"LineCircuit", 0}, {"LineXfmr", 0}}},
      {KyFaultGridGens, 90, "Fault Data - Generators", &TGen::StaticClass(),
       {{"BusNum", 0}, {"BusName", 0}, {"ABCPhaseI", 0}, {"ABCPhaseI", 1}, {"ABCPhaseI", 2}, {"ABCPhaseAngle", 0}}},
      {KyFaultGridLoads, 114, "Fault Data - Loads", &TBusLoad::StaticClass(),
       {{"BusNum", 0}, {"BusName", 0}, {"LoadID", 0}, {"ABCLoadI", 0}, {"ABCLoadI", 1}, {"ABCLoadI", 2}}},
      {KyFaultGridShunts, 115, "Fault Data - Switched Shunts", &TSwitchedSHunt::StaticClass(),
       {{"BusNum", 0}, {"BusName", 0}, {"ShuntID", 0}, {"ABCSShuntI", 0}, {"ABCSShuntI", 1}, {"ABCSShuntI", 2}}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.PasteID);
    auto grid = Make<TKyFaultDataStringGrid>(row.Kind, &ps_);
    EXPECT_EQ(grid->PasteID(), row.PasteID);
    // The program's layout of the grid type is the grid's.
    ASSERT_NE(KyGridLayouts().LayoutOfGrid(row.LayoutID), nullptr);
    EXPECT_EQ(static_cast<TKyObject*>(grid->Layout()), &KyGridLayouts().LayoutOfGrid(row.LayoutID)->LayoutObject());
    const TKyStringGridCust& layout = *grid->Layout();
    EXPECT_EQ(layout.GetColumnFieldType(0), 0);
    for (std::size_t c = 0; c < row.FirstColumns.size(); ++c) {
      EXPECT_EQ(layout.GetColumnFieldType(static_cast<int>(c) + 1), Field(row.FirstColumns[c].first)) << c;
      EXPECT_EQ(layout.GetColumnLocation(static_cast<int>(c) + 1), row.FirstColumns[c].second) << c;
    }
    const std::vector<TKyObject*> expected = *ps_.GetObjectList(*row.Class);
    ASSERT_EQ(grid->RecordCount(), static_cast<int>(expected.size()));
    for (int r = 1; r <= grid->RecordCount(); ++r) EXPECT_EQ(grid->GetRecord(r), expected[static_cast<std::size_t>(r - 1)]);
    // Insert and delete are not offered.
    grid->PrepareLocalMenu();
    EXPECT_FALSE(grid->LocalMenu().Find("KYS_PMI_Insert")->Visible);
    EXPECT_FALSE(grid->LocalMenu().Find("KYS_PMI_Delete")->Visible);
  }
  // The branch grid ends with the six phase currents; the loads of bus 9 follow each other.
  auto lines = Make<TKyFaultLineStringGrid>(&ps_);
  {
    // Show Dialog opens the row's own dialog.
    std::vector<TKyCaseDialogRequest> asked;
    const auto previous = KyCaseGridHooks().ShowDialog;
    KyCaseGridHooks().ShowDialog = [&asked](const TKyCaseDialogRequest& r) {
      asked.push_back(r);
      return KyResultCancel;
    };
    lines->SetCurrentCell(1, 1);
    lines->DoShowDialog();
    KyCaseGridHooks().ShowDialog = previous;
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].Dialog, IsRunMode() ? "Branch Information Dialog" : "Branch Options");
    EXPECT_EQ(asked[0].Record, lines->GetRecord(1));
  }
  EXPECT_EQ(lines->Layout()->ColumnCount(), 13);
  EXPECT_EQ(lines->Layout()->GetColumnLocation(12), 5);
  auto loads = Make<TKyFaultLoadStringGrid>(&ps_);
  int first = 0;
  for (int r = 1; r <= loads->RecordCount(); ++r)
    if (dynamic_cast<TBusLoad*>(loads->GetRecord(r))->GetBus() == nine && !first) first = r;
  ASSERT_GT(first, 0);
  EXPECT_EQ(loads->GetRecord(first), nine->Loads()[0]);
  EXPECT_EQ(loads->GetRecord(first + 1), nine->Loads()[1]);
  // The faulted bus shows phase voltages 0, another bus what its field answers.
  auto buses = Make<TKyFaultBusStringGrid>(&ps_);
  const int four = buses->FindRecordRow(ps_.GetBusByNumber(4));
  const int five = buses->FindRecordRow(ps_.GetBusByNumber(5));
  EXPECT_EQ(std::stod(buses->GetCellText(four, 3)), 0.0);
  EXPECT_EQ(buses->GetCellText(five, 3), ps_.GetBusByNumber(5)->SGGetField(Field("ABCPhaseV"), 0, 8, 5, 0));
}

TEST_F(FaultGridsTest, TheBusGridCaptionTellsAnAdvancedFilter) {
  auto grid = Make<TKyFaultBusStringGrid>(&ps_);
  EXPECT_EQ(grid->HolderCaption(), GetBmcText("LisFltBs", "KYS_BMC_BusRecords"));
  TFilter* filter = filter_test_support::AddListFilter(TBus::StaticClass(), "Above five");
  filter_test_support::AddLine(*filter, "BusNum > 5");
  grid->Layout()->SetRowFilter(filter);
  grid->RefreshDisplay();
  EXPECT_EQ(grid->HolderCaption(), GetBmcText("LisFltBs", "KYS_BMC_BusRecordsadvancedfilter"));
  EXPECT_NE(grid->HolderCaption(), GetBmcText("LisFltBs", "KYS_BMC_BusRecords"));
  EXPECT_EQ(grid->RecordCount(), 9);
  grid->Layout()->SetRowFilter(nullptr);
}

TEST_F(FaultGridsTest, MatrixGridsShowTheSequenceMatricesOfTheLastFault) {
  ASSERT_EQ(Run(ps_, "Fault([BUS 4], SLG);"), "");
  const std::uint16_t fields[] = {Field("PosSeqMatrix"), Field("NegSeqMatrix"), Field("ZeroSeqMatrix")};
  for (int sequence = 0; sequence < 3; ++sequence) {
    SCOPED_TRACE(sequence);
    auto grid = Make<TKySequenceMatrix>(sequence, &ps_);
    ASSERT_EQ(grid->RecordCount(), 14);
    EXPECT_EQ(grid->GetLvMatrixCols(), 14);
    EXPECT_EQ(grid->ColCount(), 3 + 14);
    for (int row = 1; row <= 14; ++row) {
      const TBus* bus = dynamic_cast<const TBus*>(grid->GetRecord(row));
      for (int column = 1; column <= 14; ++column) {
        const std::string text = grid->GetCellText(row, 2 + column);
        const std::string own = bus->SGGetField(fields[sequence], column, 8, 2, 0);
        // Elements the matrix does not hold stay empty.
        if (text.empty()) EXPECT_EQ(std::stod(own.substr(0, own.find_first_of("+-", 1))), 0.0) << row << " " << column;
        else EXPECT_EQ(text, own) << row << " " << column;
      }
    }
    // The diagonal element is there.
    EXPECT_FALSE(grid->GetCellText(1, 3).empty());
  }
  // The menu item writes the matrix as a MATLAB script.
  auto zero = Make<TKyZeroSequenceMatrix>(&ps_);
  zero->PrepareLocalMenu();
  EXPECT_NE(zero->LocalMenu().Find("KYS_PMI_SaveYBusinMatlabFormat"), nullptr);
  const std::string file = (ky::test::TestFolder() / ("ky_zero_" + std::to_string(::getpid()) + ".m")).string();
  std::string error;
  ASSERT_TRUE(zero->SaveMatrixAsMatlab(file, error)) << error;
  std::ifstream in(file);
  std::string first;
  std::string second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, "j = sqrt(-1);");
  EXPECT_EQ(second, "Ybus = sparse(14);");
  in.close();
  std::filesystem::remove(file);
  // A case without a fault calculation has no matrix to save.
  TOPFSystem other("other");
  EXPECT_FALSE(TKyZeroSequenceMatrix(&other).SaveMatrixAsMatlab(file, error));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(TKyPositiveSequenceMatrix(&ps_).PasteID(), "Positive Sequence");
  EXPECT_EQ(TKyZeroSequenceMatrix(&ps_).PasteID(), "Zero Sequence");
}

TEST_F(FaultGridsTest, MutualGridListsFindsEditsAndDeletesTheCouplings) {
  auto& list = ps_.MutualImpedances();
  list.Add(std::make_unique<TMutualImpSC>(2, 3, "1", 2, 4, "1", 0.01F, 0.05F, 0, 1, 0, 1), false);
  list.Add(std::make_unique<TMutualImpSC>(4, 2, "1", 6, 11, "1", 0.02F, 0.06F, 0, 1, 0, 1), false);
  list.Add(std::make_unique<TMutualImpSC>(6, 11, "1", 2, 4, "1", 0.03F, 0.07F, 0, 1, 0, 1), false);
  auto grid = Make<TMutImpStringGrid>(&ps_);
  ASSERT_EQ(grid->RecordCount(), 3);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(grid->GetRecord(r), list.GetItem(r - 1));
  EXPECT_EQ(grid->PasteID(), "Zero Sequence Mutual Impedance Records");
  EXPECT_EQ(grid->Layout()->ColumnCount(), 1 + 6 + 2 + 4);
  EXPECT_EQ(std::stoi(grid->GetCellText(2, 1)), 4);
  EXPECT_EQ(std::stoi(grid->GetCellText(2, 4)), 6);
  // Find: in the branch's own direction only, from the row after the current one, round once.
  const TTRLine& twoFour = *ps_.FindBranch(2, 4, "1");
  grid->SetCurrentCell(1, 1);
  EXPECT_EQ(grid->FindBranchRow(twoFour), 3);
  grid->SetCurrentCell(1, 3);
  EXPECT_EQ(grid->FindBranchRow(twoFour), 1);  // wrapped round
  EXPECT_EQ(grid->FindBranchRow(*ps_.FindBranch(1, 2, "1")), 0);
  // Insert and Show Dialog go through the editor; the grid then shows the list as it stands.
  grid->Editor = [this](TMutualImpSC* record) {
    if (record) {
      record->X = 0.5F;
      return true;
    }
    ps_.MutualImpedances().Add(std::make_unique<TMutualImpSC>(9, 10, "1", 9, 14, "1", 0, 0.1F, 0, 1, 0, 1), true);
    return true;
  };
  grid->DoInsert();
  EXPECT_TRUE(grid->LastDialogSaved());
  EXPECT_EQ(grid->RecordCount(), 4);
  grid->SetCurrentCell(1, 1);
  grid->DoShowDialog();
  EXPECT_EQ(dynamic_cast<TMutualImpSC*>(grid->GetRecord(1))->X, 0.5F);
  // Deleting takes the record out of the case's list.
  std::vector<TKyObject*> doomed{grid->GetRecord(1)};
  ASSERT_TRUE(grid->DeleteRecords(doomed));
  grid->RefreshData();
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(grid->RecordCount(), 3);
}

}  // namespace fault_grids_test
}  // namespace ky
