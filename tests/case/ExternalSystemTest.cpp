#include <gtest/gtest.h>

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

}  // namespace external_system_test
}  // namespace ky
