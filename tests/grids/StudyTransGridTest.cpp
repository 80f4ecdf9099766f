// Study transactions between areas: the matrix field shows nothing where no transaction is,
// insert needs two areas, and a transaction deleted from either side goes in both directions.
#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/StudyTransGrid.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "objects/FieldTypeTable.h"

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
  EXPECT_EQ(KyNextStudyTransactionID(*one, *two), "2");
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

}  // namespace
}  // namespace ky::case_grid_test
