// The grid of what the contingencies' actions did: every contingency's entries, read only.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/contingency/CTGGrids.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGRecords.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/KyGridMenu.h"
#include "network/branches/TRLine.h"
#include "objects/KyObjectText.h"

namespace ky {
namespace ctg_what_occurred_grid_test {

using namespace case_grid_test;

class CTGWhatOccurredGridTest : public CaseGridTest {};

TEST_F(CTGWhatOccurredGridTest, TheEntriesOfEveryContingencyAreListedWithTheirPieces) {
  TTRLine* first = ps_->FirstBranch();
  TCtgRec* a = ps_->CTGSet().AddBranchOutage("Alpha", *first);
  TCtgRec* b = ps_->CTGSet().AddBranchOutage("Beta", *first->NextBranch());
  ASSERT_TRUE(a && b);
  a->WhatOccurred = {"Applied:", "  OPEN Line 1 2 | Line filter | Check | first | Opened", "Skipped:", "  OPEN Load 2 | criteria"};
  b->WhatOccurred = {"Applied:", "  OPEN Line 2 3"};
  const auto grid = Make<TKyWhatOccurredDuringCTGRecStringGrid>(ps_.get());
  ASSERT_EQ(grid->RecordCount(), 3);
  std::vector<std::string> rows;
  for (int row = 1; row <= grid->RecordCount(); ++row) {
    TKyObject* entry = grid->GetRecord(row);
    ASSERT_NE(entry, nullptr);
    rows.push_back(TrimCopy(entry->SGGetField(204, 0, 0, 0, 0)) + "/" + TrimCopy(entry->SGGetField(205, 0, 0, 0, 0)));
  }
  std::sort(rows.begin(), rows.end());
  // The pieces of an entry's text fill their own columns.
  const TKyObject* entry = nullptr;
  for (int row = 1; row <= grid->RecordCount(); ++row)
    if (TrimCopy(grid->GetRecord(row)->SGGetField(718, 0, 0, 0, 0)) == "first") entry = grid->GetRecord(row);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(TrimCopy(entry->SGGetField(659, 0, 0, 0, 0)), "Line filter");
  EXPECT_EQ(TrimCopy(entry->SGGetField(3040, 1, 0, 0, 0)), "Opened");
  EXPECT_EQ(rows, (std::vector<std::string>{"Alpha/Applied", "Alpha/Skipped", "Beta/Applied"}));
  // Nothing is inserted, shown or deleted from here.
  grid->PrepareLocalMenu();
  for (std::string_view key : {"KYS_PMI_Insert", "KYS_PMI_ShowDialog", "KYS_PMI_Delete"}) {
    const TKyMenuItem* item = grid->MenuItem(key);
    EXPECT_TRUE(item == nullptr || !item->Visible) << key;
  }
}

}  // namespace ctg_what_occurred_grid_test
}  // namespace ky
