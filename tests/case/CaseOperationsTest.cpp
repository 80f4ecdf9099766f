// Case-wide element operations: branch splits, bus merges and the combination of switched
// shunts for writers that allow one per bus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "foundation/StringClass.h"

namespace ky {
namespace case_operations_test {

struct TSplitRow {
  const char* name;
  double percent;
  bool transformer;
  bool made;
};

const TSplitRow kSplitRows[] = {
    {"AtFortyPercent", 40, false, true},
    {"AtZeroNothing", 0, false, false},
    {"AtHundredNothing", 100, false, false},
    {"TransformerNothing", 40, true, false},
};

class Split : public ::testing::TestWithParam<TSplitRow> {};

TEST_P(Split, SharesTheImpedanceByThePercentage) {
  TOPFSystem ps("Split");
  for (int n : {1, 2, 3}) test::AddTestBus(ps, n);
  TTRLine* line = test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.01, 0.1, 0.02);
  if (GetParam().transformer) line->SetTap(1.05);
  TTRLine* a = nullptr;
  TTRLine* b = nullptr;
  const int before = ps.BranchCount();
  EXPECT_EQ(ps.SplitBranch(line, 1, a, b, ps.GetBusByNumber(3), GetParam().percent), GetParam().made);
  if (!GetParam().made) {
    EXPECT_EQ(ps.BranchCount(), before);
    return;
  }
  ASSERT_TRUE(a && b);
  EXPECT_NEAR(a->GetR(), 0.004, 1e-8);
  EXPECT_NEAR(a->GetX(), 0.04, 1e-7);
  EXPECT_NEAR(b->GetR(), 0.006, 1e-8);
  EXPECT_NEAR(b->GetX(), 0.06, 1e-7);
  EXPECT_EQ(a->GetToBus(), ps.GetBusByNumber(3));
  EXPECT_EQ(b->GetFromBus(), ps.GetBusByNumber(3));
  EXPECT_EQ(ps.GetLastSplitBus(), 3);
}

INSTANTIATE_TEST_SUITE_P(Rows, Split, ::testing::ValuesIn(kSplitRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(MergeBusesTest, DevicesMoveWithFreeIDsAndTheBranchBetweenStays) {
  TOPFSystem ps("Merge");
  for (int n : {1, 2, 3}) test::AddTestBus(ps, n);
  test::AddTestGen(ps, ps.GetBusByNumber(1), "1", 0.5F);
  TGen* moved = test::AddTestGen(ps, ps.GetBusByNumber(2), "1", 0.25F);
  TTRLine* between = test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  TTRLine* outside = test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 0.1);
  ASSERT_TRUE(ps.CanMergeBuses({ps.GetBusByNumber(2)}));
  ps.MergeBuses({ps.GetBusByNumber(2)}, ps.GetBusByNumber(1));
  EXPECT_EQ(moved->GetBus(), ps.GetBusByNumber(1));
  EXPECT_EQ(NormalizeDeviceID(moved->GetID()), "2");
  EXPECT_EQ(ps.GetBusByNumber(1)->Generators().size(), 2U);
  EXPECT_EQ(between->GetToBus(), ps.GetBusByNumber(2));
  EXPECT_EQ(outside->GetFromBus(), ps.GetBusByNumber(1));
}

TEST(MergeBusesTest, ADCLineTerminalIsRefusedWithAMessage) {
  test::TProgramCaptions captions;
  test::TQueuedAnswerSink sink;
  SetKyMessageSink(&sink);
  TOPFSystem ps("Merge");
  for (int n : {1, 2}) test::AddTestBus(ps, n);
  ps.AddDCLine(new TDCLine(ps.GetBusByNumber(1), '1', ps.GetBusByNumber(2)), false);
  EXPECT_FALSE(ps.CanMergeBuses({ps.GetBusByNumber(2)}));
  SetKyMessageSink(nullptr);
  ASSERT_EQ(sink.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink.boxes[0].Text).find("Bus 2 is a terminal bus of a DC line"), std::string::npos);
}

TEST(CombineSwitchedShuntsTest, ThreeShuntsAreWrittenAsOneAndComeBack) {
  TOPFSystem ps("Shunts");
  TBus* bus = test::AddTestBus(ps, 1);
  for (int k = 1; k <= 3; ++k) {
    std::array<float, 10> mvar{};
    std::array<std::int16_t, 10> steps{};
    mvar[0] = 0.1F * static_cast<float>(k);
    steps[0] = static_cast<std::int16_t>(k);
    TSwitchedShuntList(*bus).AddShunt(new TSwitchedSHunt(bus, bus, 1, 0, 1, 1.1F, 0.9F, 0, mvar, steps, false,
                                                          std::to_string(k), 0, 0, 0, 0));
  }
  const std::vector<TSwitchedSHunt*> original = bus->SwitchedShunts();
  int combined = 0;
  ASSERT_TRUE(ps.CombineSwitchedShunts(combined));
  EXPECT_EQ(combined, 3);
  ASSERT_EQ(bus->SwitchedShuntCount(), 1);
  const std::vector<TSwitchedShuntBlock> blocks = bus->SwitchedShunts().front()->GetBlocks();
  ASSERT_EQ(blocks.size(), 3U);
  EXPECT_EQ(blocks[2].Steps, 3);
  ps.UncombineSwitchedShunts();
  EXPECT_EQ(bus->SwitchedShunts(), original);
  // Blocks of no Mvar go.
  original[0]->SetBlocks({{2, 0.1F}, {3, 0.0F}, {1, 0.2F}});
  ps.RemoveZeroSwitchedShuntBlocks();
  EXPECT_EQ(original[0]->GetBlocks(), (std::vector<TSwitchedShuntBlock>{{2, 0.1F}, {1, 0.2F}}));
}

}  // namespace case_operations_test
}  // namespace ky
