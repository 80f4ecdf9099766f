// The scenarios of the PV and QV tools on the IEEE 14-bus example: a pair solves its
// contingency from its snapshot, and a base-case pair names itself "BASE CASE".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/contingency/CTGApplyAndSolve.h"
#include "analysis/contingency/CTGRecAndCase.h"
#include "analysis/contingency/ContingencyTestCase.h"
#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "support/TestCaptions.h"

namespace ky {
namespace ctg_rec_and_case_test {

class CTGRecAndCaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LoadSolvedTightIEEE14(scope_.Values(), ps_);
    test::AddLineOutages(ps_, 3);
  }
  std::unique_ptr<TSystemState> Snapshot() {
    auto state = std::make_unique<TSystemState>(ps_, false);
    state->Capture(true, false);
    return state;
  }
  TTRLine* Branch(int k) { return dynamic_cast<TTRLine*>(ps_.CTGSet().Get(k)->Actions().Items(0)->TheObject); }

  test::TProgramCaptions captions_;
  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"IEEE 14"};
};

TEST_F(CTGRecAndCaseTest, APairSolvesItsContingencyFromItsSnapshot) {
  TCtgRecAndCaseList list;
  TCtgRecAndCase& base = list.Add(std::make_unique<TCtgRecAndCase>(nullptr, 0, Snapshot()));
  TCtgRecAndCase& second = list.Add(std::make_unique<TCtgRecAndCase>(ps_.CTGSet().Get(1), 7, Snapshot()));
  EXPECT_EQ(base.whoAmI(0, 0), "BASE CASE");
  EXPECT_EQ(second.whoAmI(0, 0), "Out2");
  EXPECT_EQ(second.GetOption(), 7);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(1), &second);

  // From another contingency's state the pair goes back to its snapshot first.
  Branch(0)->SetStatus(0);
  EXPECT_TRUE(second.RestoreAndSolve(ps_, KyCTGKindPV));
  EXPECT_TRUE(Branch(0)->IsClosed());
  EXPECT_FALSE(Branch(1)->IsClosed());
  EXPECT_TRUE(base.RestoreAndSolve(ps_, KyCTGKindPV));
  EXPECT_TRUE(Branch(1)->IsClosed());
}

}  // namespace ctg_rec_and_case_test
}  // namespace ky
