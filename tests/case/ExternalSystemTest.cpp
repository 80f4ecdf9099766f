#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "case/CaseInvariants.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/MixedCase.h"

namespace ky {
namespace external_system_test {

// The mixed network with lines 1-2-3-4-5-6; buses 5 and 6 are external, and the generator
// at bus 3 regulates bus 5.
class ExternalSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::BuildMixedNetwork(ps_);
    for (int n = 1; n < 6; ++n) test::AddTestLine(ps_, B(n), B(n + 1), 0.1);
    ps_.GetGenByBusAndID(3, "1")->SetRegBus(B(5));
  }
  TBus* B(int n) const { return ps_.GetBusByNumber(n); }
  void MarkExternal() {
    B(5)->SetExternal(true);
    B(6)->SetExternal(true);
  }
  TOPFSystem ps_{"External"};
};

TEST_F(ExternalSystemTest, NothingExternalChangesNothing) {
  const int branches = ps_.BranchCount();
  EXPECT_EQ(ps_.RemoveExternalSystem(), 0);
  EXPECT_EQ(ps_.BusCount(), 6);
  EXPECT_EQ(ps_.BranchCount(), branches);
  EXPECT_EQ(ps_.GenCount(), 3);
}

TEST_F(ExternalSystemTest, TheStudySystemStays) {
  MarkExternal();
  EXPECT_EQ(ps_.RemoveExternalSystem(), 2);
  EXPECT_EQ(B(5), nullptr);
  EXPECT_EQ(B(6), nullptr);
  // The tie 4-5 went; bus 4 stayed.
  ASSERT_NE(B(4), nullptr);
  EXPECT_EQ(ps_.FindBranch(4, 5, "1"), nullptr);
  EXPECT_EQ(ps_.GenCount(), 2);
  // The generator regulating the external bus regulates its own.
  EXPECT_EQ(ps_.GetGenByBusAndID(3, "1")->GetRegBus(), B(3));
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

TEST_F(ExternalSystemTest, KeptRegulationKeepsTheRegulatedBus) {
  MarkExternal();
  EXPECT_EQ(ps_.FixExternalRegulation(true), 1);
  EXPECT_FALSE(B(5)->IsExternal());
  EXPECT_EQ(ps_.RemoveExternalSystem(), 1);
  ASSERT_NE(B(5), nullptr);
  EXPECT_EQ(ps_.GetGenByBusAndID(3, "1")->GetRegBus(), B(5));
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

// External sets that interleave with the study system, on the network with its injection
// groups, DC lines, multi-terminal DC record and FACTS device: the tables close up in key
// order and nothing the case keeps names a freed object.
TEST(ExternalSystemInterleavedTest, TablesCloseUpAndNothingNamesAFreedObject) {
  const std::vector<std::vector<int>> sets = {{2, 5}, {1}, {1, 3, 5}, {2, 4, 6}, {6}};
  for (const std::vector<int>& set : sets) {
    SCOPED_TRACE(testing::PrintToString(set));
    TOPFSystem ps("Interleaved");
    test::BuildMixedNetwork(ps);
    test::AddMixedRecords(ps);
    for (int n = 1; n < 6; ++n) test::AddTestLine(ps, ps.GetBusByNumber(n), ps.GetBusByNumber(n + 1), 0.1);
    for (int n : set) ps.GetBusByNumber(n)->SetExternal(true);
    EXPECT_EQ(ps.RemoveExternalSystem(), static_cast<int>(set.size()));
    EXPECT_EQ(ps.BusCount(), 6 - static_cast<int>(set.size()));
    for (int n : set) EXPECT_EQ(ps.GetBusByNumber(n), nullptr);
    for (int n = 1; n <= 6; ++n) {
      if (std::find(set.begin(), set.end(), n) == set.end()) {
        EXPECT_NE(ps.GetBusByNumber(n), nullptr) << n;
      }
    }
    EXPECT_EQ(CheckCaseInvariants(ps), std::vector<std::string>{});
  }
}

}  // namespace external_system_test
}  // namespace ky
