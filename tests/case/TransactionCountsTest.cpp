// The counts the case-file writers take: MW transactions by the energized filter and an
// area, study transaction pairs, multi-section lines; and the look-ups beside them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case/OPFSystem.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/MWTransaction.h"

namespace ky {
namespace transaction_counts_test {

// Areas 1 to 3; buses 5 and 7 in area 1, 9 in area 2, 11 in area 3; a multi-section line
// 5-7-9 of circuit 1; MW transactions 1 to 2 and 1 to 3; one study transaction 1 to 2.
class TransactionCountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int a = 1; a <= 3; ++a) ps_.AddArea(nullptr, a, 0, 0, nullptr, 0, "A" + std::to_string(a));
    for (auto [n, a] : {std::pair{5, 1}, std::pair{7, 1}, std::pair{9, 2}, std::pair{11, 3}})
      ps_.InsertBus(new TBus(&ps_, "B" + std::to_string(n), n, a, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), true);
    for (auto [a, b] : {std::pair{5, 7}, std::pair{7, 9}}) {
      auto* branch = new TTRLine(ps_.GetBusByNumber(a), ps_.GetBusByNumber(b), "1", 1, KyBranchDeviceLine);
      branch->SetX(0.01);
      ps_.InsertBranch(branch);
    }
    auto line = std::make_unique<TMSLine>(&ps_, nullptr, "1", "Ridge");
    line->SetFromBus(ps_.GetBusByNumber(5));
    line->SetToBus(ps_.GetBusByNumber(9));
    line->SetBus(1, ps_.GetBusByNumber(7));
    line_ = ps_.AddMSLine(std::move(line));
    line_->LinkSections();
    ps_.NewMWTransaction(area(1), area(2), 0.5F);
    ps_.NewMWTransaction(area(1), area(3), 0.25F);
    area(1)->AddStudyTransaction(area(2), "S", 0.1, false);
  }
  TArea* area(int n) { return ps_.GetAreaByNumber(n); }

  TOPFSystem ps_{"counts"};
  TMSLine* line_ = nullptr;
};

TEST_F(TransactionCountsTest, CountsAndLookUps) {
  EXPECT_EQ(ps_.FindMSLine(9, 5, " 1 "), line_);
  EXPECT_EQ(ps_.FindMSLine(5, 9, "2"), nullptr);
  EXPECT_EQ(ps_.CountMSLines(false), 1);
  EXPECT_EQ(ps_.CountMSLines(true), 1);
  // Area 3's only bus goes dead for the energized rows.
  ps_.GetBusByNumber(11)->SetBusStatus(0);
  struct TRow {
    const char* Name;
    int Filter;
    bool Study;
    int Area;
    int Expected;
  };
  const TRow rows[] = {
      {"all", 0, false, 0, 2},
      {"none", -1, false, 0, 0},
      {"energized: the buyer area 3 has no energized bus", 1, false, 0, 1},
      {"of area 3", 0, false, 3, 1},
      {"with the study pair, counted once", 0, true, 0, 3},
      {"study pair of area 3: none", -1, true, 3, 0},
      {"energized with the study pair", 1, true, 0, 2},
  };
  for (const TRow& row : rows)
    EXPECT_EQ(ps_.CountTransactions(row.Filter, row.Study, row.Area ? area(row.Area) : nullptr), row.Expected)
        << row.Name;
  EXPECT_EQ(ps_.CountStudyTransactions(0, area(2)), 1);
  // A transaction the list does not hold is not deleted.
  TMWTransaction outside(&ps_, area(2), area(3), 0.1F);
  EXPECT_EQ(ps_.DeleteTransaction(&outside), 0);
  EXPECT_EQ(ps_.CountTransactions(0, false, nullptr), 2);
}

}  // namespace transaction_counts_test
}  // namespace ky
