// Study transactions between areas: the matrix field shows nothing where no transaction is,
// insert needs two areas, and a transaction deleted from either side goes in both directions.
#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "objects/KyObjectText.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/StudyTransGrid.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "objects/FieldTypeTable.h"
#include "network/groups/Zone.h"

namespace ky::case_grid_test {
namespace {

using StudyTransGridTest = CaseGridTest;

TEST_F(StudyTransGridTest, TheMatrixFieldIsEmptyWithoutATransactionAndShowsBothDirections) {
  const std::uint16_t sched = *FindFieldTypeByVariableName("MWTRSched");
  TArea* one = ps_->GetAreaByNumber(1);
  TArea* two = ps_->GetAreaByNumber(2);
  const int at2 = ps_->FindAreaIndex(2);
  const int at1 = ps_->FindAreaIndex(1);
  EXPECT_EQ(TrimCopy(one->SGGetField(sched, at2, 8, 2)), "");
  ASSERT_NE(one->AddStudyTransaction(two, "1", 0.25, false), nullptr);
  // A transaction shows its amount (0 here, as the unsolved case has no islands yet).
  EXPECT_EQ(TrimCopy(one->SGGetField(sched, at2, 8, 2)), "0.00");
  EXPECT_EQ(TrimCopy(two->SGGetField(sched, at1, 8, 2)), "0.00");
  EXPECT_EQ(TrimCopy(one->SGGetField(sched, at1, 8, 2)), "");
  EXPECT_EQ(one->GetNextStudyTransactionName(two), "2");
}

TEST_F(StudyTransGridTest, InsertWithOneAreaWarnsAndChangesNothing) {
  ps_ = std::make_unique<TOPFSystem>("One");
  ASSERT_TRUE(Load("DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum])\n{\n1 \"One\" 138 1 1\n}\n"));
  auto grid = Make<TKyAreaStudyTransGrid>(ps_.get());
  grid->DoInsert();
  ASSERT_EQ(answers_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(answers_.boxes[0].Text).find("only one area"), std::string::npos);
  EXPECT_TRUE(hooks_.Dialogs.empty());
}

TEST_F(StudyTransGridTest, DeletingEitherSideRemovesTheTransactionInBothDirections) {
  TArea* one = ps_->GetAreaByNumber(1);
  TArea* two = ps_->GetAreaByNumber(2);
  ASSERT_NE(one->AddStudyTransaction(two, "1", 0.25, false), nullptr);
  auto grid = Make<TKyAreaStudyTransGrid>(ps_.get());
  ASSERT_EQ(grid->RecordCount(), 2);
  std::vector<TKyObject*> both{grid->GetRecord(1), grid->GetRecord(2)};
  grid->DeleteRecords(both);
  EXPECT_EQ(one->StudyTransactionCount(), 0);
  EXPECT_EQ(two->StudyTransactionCount(), 0);
  grid->RefreshData();
  EXPECT_EQ(grid->RecordCount(), 0);
}

// The matrix over three areas (the third one empty): one row per area and one matrix column
// per area, headed by its number and name.
class StudyTransMatrixTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    ps_->AddArea(nullptr, 3, 0.01, 0, nullptr, 0, "Third");
    ps_->DetermineIslands(true, true);
  }
  int Col(int areaNumber) const { return matrix_->ColumnOfArea(ps_->FindAreaIndex(areaNumber)); }
  int Row(int areaNumber) const { return matrix_->FindRecordRow(ps_->GetAreaByNumber(areaNumber)); }
  // The text a cell paints with (a row not yet drawn is filled first).
  std::string CellOf(int fromArea, int toArea) const {
    matrix_->CellStyle(Col(toArea), Row(fromArea));
    return TrimCopy(matrix_->Cell(Row(fromArea), Col(toArea)));
  }
  std::unique_ptr<TKyAreaStudyTransMatrix> matrix_;
};

TEST_F(StudyTransMatrixTest, CellsWithoutATransactionAreEmptyAndHeadersNameTheirArea) {
  ASSERT_NE(ps_->GetAreaByNumber(1)->AddStudyTransaction(ps_->GetAreaByNumber(2), "1", 0.25, false), nullptr);
  matrix_ = Make<TKyAreaStudyTransMatrix>(ps_.get());
  ASSERT_EQ(matrix_->RecordCount(), 3);
  ASSERT_GE(Col(3), 0);
  EXPECT_EQ(CellOf(1, 2), "25.00");
  EXPECT_EQ(CellOf(2, 1), "-25.00");
  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{1, 3}, {3, 1}, {2, 3}, {1, 1}})
    EXPECT_EQ(CellOf(from, to), "") << from << " to " << to;
  const std::string header = WideToUTF8(matrix_->GetColHeader(Col(3)));
  EXPECT_EQ(header, "3 (Third)");
  EXPECT_EQ(matrix_->MatrixCellSource(header), ps_->GetAreaByNumber(3));
  for (const char* bad : {"North (2)", "", "(3)", "12x (Twelve)", "9 (None)"})
    EXPECT_EQ(matrix_->MatrixCellSource(bad), nullptr) << bad;
}

// Copied text pasted back: a matrix column header names the area the column goes to.
TEST_F(StudyTransMatrixTest, PastedMatrixColumnsReachTheirAreas) {
  matrix_ = Make<TKyAreaStudyTransMatrix>(ps_.get());
  const std::string key = WideToUTF8(matrix_->GetColHeader(1));
  const std::string toTwo = WideToUTF8(matrix_->GetColHeader(Col(2)));
  int pasted = 0;
  int notPasted = 0;
  std::u16string reason;
  ASSERT_TRUE(matrix_->PasteData(true, pasted, notPasted,
                                 {matrix_->PasteID(), key + "\t" + toTwo + "\t9 (None)", "1\t40\t7"}, reason))
      << WideToUTF8(reason);
  EXPECT_EQ(pasted, 1);
  matrix_->RefreshDisplay();
  EXPECT_EQ(CellOf(1, 2), "40.00");
  EXPECT_EQ(CellOf(2, 1), "-40.00");
  EXPECT_EQ(CellOf(1, 3), "");
}

TEST_F(StudyTransMatrixTest, EditingOneCellRedrawsBothDirectionsOfThePair) {
  matrix_ = Make<TKyAreaStudyTransMatrix>(ps_.get());
  ASSERT_EQ(CellOf(2, 1), "");
  // Typed into the cell of 1 to 2 and committed: the row of area 2 shows the other side at
  // once, without a refresh of the whole grid.
  matrix_->SetCurrentCell(Col(2), Row(1));
  matrix_->GridSetEditText(Col(2), Row(1), "40");
  matrix_->CommitEdit();
  EXPECT_EQ(CellOf(1, 2), "40.00");
  EXPECT_EQ(CellOf(2, 1), "-40.00");
  EXPECT_EQ(CellOf(2, 3), "");
  // Deleting the transaction from the list blanks the pair in the matrix of the window.
  auto list = Make<TKyAreaStudyTransGrid>(ps_.get());
  list->Matrix = matrix_.get();
  std::vector<TKyObject*> first{list->GetRecord(1)};
  list->DeleteRecords(first);
  EXPECT_EQ(CellOf(1, 2), "");
  EXPECT_EQ(CellOf(2, 1), "");
}

}  // namespace
}  // namespace ky::case_grid_test
