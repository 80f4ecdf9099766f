// The grid of every contingency action: its rows, the element to pan to, and the definition
// dialog it opens for a row, for a new contingency and on an empty list.
#include "analysis/contingency/CTGElementListGrid.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/contingency/ContingencyTestCase.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "support/TestCaptions.h"

namespace ky {
namespace ctg_element_list_grid_test {

class CTGElementListGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = KyCTGGridHooks().EditContingency;
    KyCTGGridHooks().EditContingency = [this](TPowerSystem&, TCtgRec* record) {
      opened_.push_back(record);
      return 1;
    };
    test::LoadIEEE14(ps_);
  }
  void TearDown() override { KyCTGGridHooks().EditContingency = saved_; }
  std::unique_ptr<TCTGElementStringGrid> Grid() {
    auto grid = std::make_unique<TCTGElementStringGrid>(&ps_);
    grid->AfterConstruction();
    grid->RefreshDisplay();
    return grid;
  }

  test::TProgramCaptions captions_;
  TPowerSystem ps_{"IEEE 14"};
  std::function<int(TPowerSystem&, TCtgRec*)> saved_;
  std::vector<TCtgRec*> opened_;
};

TEST_F(CTGElementListGridTest, ListsEveryActionAndOpensItsContingency) {
  // An empty list: no rows, Insert still opens the dialog for a new contingency.
  auto empty = Grid();
  EXPECT_EQ(empty->RecordCount(), 0);
  empty->DoInsert();
  ASSERT_EQ(opened_.size(), 1U);
  EXPECT_EQ(opened_[0], nullptr);

  test::AddLineOutages(ps_, 2);
  TCtgRec* second = ps_.CTGSet().Get(1);
  // An action on a branch the case does not have stays unlinked: nothing to pan to.
  std::string message;
  std::unique_ptr<TCTGElement> unlinked;
  ParseAction(TCTGElementClassKind::Contingency, ps_, "BRANCH 901 902 1 OPEN", false, message, unlinked);
  ASSERT_TRUE(unlinked);
  second->Actions().Append(std::move(unlinked));

  auto grid = Grid();
  ASSERT_EQ(grid->RecordCount(), 3);
  int withElement = 0;
  for (int row = 1; row <= 3; ++row) {
    auto* action = dynamic_cast<TCTGElement*>(grid->GetRecord(row));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(grid->GetSpecialKyObjectForPan(row), action->TheObject);
    // The first column names the holding contingency.
    EXPECT_EQ(grid->GetCellText(row, 1), dynamic_cast<TCtgRec*>(action->Owner->Owner())->GetName());
    if (action->TheObject) ++withElement;
  }
  EXPECT_EQ(withElement, 2);

  // Show Dialog opens the contingency that holds the row's action.
  for (int row = 1; row <= 3; ++row) {
    grid->SetCurrentCell(1, row);
    grid->DoShowDialog();
    auto* action = dynamic_cast<TCTGElement*>(grid->GetRecord(row));
    EXPECT_EQ(opened_.back(), action->Owner->Owner());
  }
  EXPECT_EQ(opened_.size(), 4U);

  // Delete takes the action out of its contingency.
  auto* first = dynamic_cast<TCTGElement*>(grid->GetRecord(1));
  TCtgRec* holder = dynamic_cast<TCtgRec*>(first->Owner->Owner());
  const int before = holder->Actions().Count();
  EXPECT_TRUE(grid->DeleteRecord(first));
  EXPECT_EQ(holder->Actions().Count(), before - 1);
  grid->RefreshData();
  EXPECT_EQ(grid->RecordCount(), 2);
}

}  // namespace ctg_element_list_grid_test
}  // namespace ky
