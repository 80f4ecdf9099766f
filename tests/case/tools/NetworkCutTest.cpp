#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/tools/NetworkCut.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"

namespace ky {
namespace network_cut_test {

// Two halves, buses 1-2-3 and 4-5-6 in chains, joined by the lines 3-4 circuits 1 and 2.
class NetworkCutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 6; ++n) test::AddTestBus(ps_, n);
    for (int n : {1, 2, 4, 5}) test::AddTestLine(ps_, B(n), B(n + 1), 0.1);
    tie1_ = test::AddTestLine(ps_, B(3), B(4), 0.1);
    tie2_ = new TTRLine(B(3), B(4), "2", 1, KyBranchDeviceLine);
    tie2_->SetX(0.1);
    ASSERT_TRUE(ps_.InsertBranch(tie2_));
  }
  void TearDown() override { ps_.FreeInterfaceData(); }
  TBus* B(int n) const { return ps_.GetBusByNumber(n); }
  std::vector<int> Inside(const std::vector<TKyObject*>& cut, int tiers = 0, bool energized = false) const {
    const std::vector<bool> inside = FindBusesInsideCut(ps_, B(1), cut, tiers, energized);
    std::vector<int> numbers;
    for (int slot = 1; slot <= ps_.BusCount(); ++slot)
      if (inside[static_cast<std::size_t>(slot)]) numbers.push_back(ps_.GetBus(slot)->GetBusNum());
    return numbers;
  }
  TOPFSystem ps_{"Cut"};
  TTRLine* tie1_ = nullptr;
  TTRLine* tie2_ = nullptr;
};

TEST_F(NetworkCutTest, TheCutSeparatesTheStartBusesHalf) {
  EXPECT_EQ(Inside({tie1_, tie2_}), (std::vector<int>{1, 2, 3}));
  // One tie alone does not separate.
  EXPECT_EQ(Inside({tie1_}), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // One tier reaches a step beyond the cut.
  EXPECT_EQ(Inside({tie1_, tie2_}, 1), (std::vector<int>{1, 2, 3, 4}));
  // An open branch stops the search only when paths must be energized.
  ps_.FindBranch(1, 2, "1")->SetStatus(0);
  EXPECT_EQ(Inside({tie1_, tie2_}, 0, true), (std::vector<int>{1}));
  EXPECT_EQ(Inside({tie1_, tie2_}, 0, false), (std::vector<int>{1, 2, 3}));
}

TEST_F(NetworkCutTest, AnInterfaceActsAsItsBranches) {
  TInterface* ties = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Ties"));
  ties->AddElement(KyIntElemBranch, tie1_, nullptr, false, false, 1.0F);
  ties->AddElement(KyIntElemBranch, tie2_, nullptr, false, false, 1.0F);
  EXPECT_EQ(Inside({ties}), (std::vector<int>{1, 2, 3}));
}

TEST_F(NetworkCutTest, FieldsAreSetInsideOnly) {
  TCutTypes types;
  types.Buses = types.Branches = true;
  SetSelectedInsideCut(ps_, true, types, {}, {tie1_, tie2_}, B(1));
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(B(n)->GetSelected(), n <= 3) << n;
  // A cut branch with one terminal inside is selected itself; 4-5 is not.
  EXPECT_TRUE(tie1_->GetSelected());
  EXPECT_FALSE(ps_.FindBranch(4, 5, "1")->GetSelected());
  TCutOptions kv;
  kv.MinKV = 100;
  kv.MaxKV = 200;
  SetBusFieldInsideCut(ps_, TCutField::Equivalencing, true, kv, {tie1_, tie2_}, B(6));
  SetBusFieldInsideCut(ps_, TCutField::Scaling, true, kv, {tie1_, tie2_}, B(1));
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(B(n)->IsExternal(), n >= 4) << n;
    EXPECT_EQ(B(n)->GetBusScale(), n <= 3) << n;
  }
  // Buses outside the kV limits are left alone.
  kv.MaxKV = 137;
  SetBusFieldInsideCut(ps_, TCutField::Equivalencing, false, kv, {tie1_, tie2_}, B(6));
  EXPECT_TRUE(B(6)->IsExternal());
}

}  // namespace network_cut_test
}  // namespace ky
