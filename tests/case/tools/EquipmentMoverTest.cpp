/*
 * Moves equipment from one bus to another through a transfer list and checks the result in the
 * network and in the list. A test builds the list from an origin and a destination bus, ticks
 * records with a percentage and hands the list to MoveEquipment, which returns 0 or the code of a
 * refusal. Message boxes go to a queued sink instead of the screen, so a refusal can be read back
 * as text. The sink is program-wide and has to be restored after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/tools/EquipmentMover.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/BusLoad.h"
#include "objects/EquipmentTransfer.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace equipment_mover_test {

// Bus 1 with a load of 1 pu MW and the line 1-2; bus 3 apart.
class EquipmentMoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetKyMessageSink(&sink_);
    for (int n = 1; n <= 3; ++n) test::AddTestBus(ps_, n);
    load_ = B(1)->AddLoad(new TBusLoad("1", 1, B(1), 1, 1, 1.0F, 0.5F, 0, 0, 0, 0, 1.0F, 1.0F), false);
    line_ = test::AddTestLine(ps_, B(1), B(2), 0.1);
  }
  void TearDown() override { SetKyMessageSink(previous_); }
  TBus* B(int n) const { return ps_.GetBusByNumber(n); }
  // Finds the records by the device's address and ticks them. A device that is not in the list is
  // passed over silently.
  static void Tick(TKyEquipmentTransferList& list, const TKyObject* device, float percent = 100) {
    for (int i = 0; i < list.Count(); ++i)
      if (list.GetRecord(i)->GetDevice() == device) {
        list.GetRecord(i)->SetMove(true);
        list.GetRecord(i)->SetMovePercent(percent);
      }
  }

  // Declared before the system, so it is destroyed after it.
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"Mover"};
  TBusLoad* load_ = nullptr;
  TTRLine* line_ = nullptr;
};

// Each refusal shows its text and moves nothing.
TEST_F(EquipmentMoverTest, RefusalsShowTheirTextAndMoveNothing) {
  struct TRow {
    int Origin;
    int Destination;
    int Code;
    const char* Text;
  };
  const TRow rows[] = {
      {1, 1, 1, "The origin and destination buses cannot be the same."},
      {0, 2, 2, "The origin bus cannot be null."},
      {1, 0, 3, "The destination bus cannot be null."},
      {1, 2, 4, "After the transfer, the two terminals of the device would be the same. This is not allowed."},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Code);
    sink_.boxes.clear();
    TKyEquipmentTransferList list(row.Origin ? B(row.Origin) : nullptr, 0, row.Destination ? B(row.Destination) : nullptr);
    Tick(list, line_);
    Tick(list, load_);
    EXPECT_EQ(MoveEquipment(list), row.Code);
    ASSERT_EQ(sink_.boxes.size(), 1U);
    EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text), row.Text);
    EXPECT_EQ(line_->GetFromBus(), B(1));
    EXPECT_EQ(B(1)->Loads().size(), 1U);
  }
}

// A share below 100 % moves that share; the list then shows what is left at the origin.
TEST_F(EquipmentMoverTest, APartialMoveRefillsTheList) {
  TKyEquipmentTransferList list(B(1), 0, B(3));
  const int before = list.Count();
  // 40 % of the load's 1 pu goes to bus 3, so 0.4 arrives and 0.6 stays. The line moves with the
  // default 100 %.
  Tick(list, load_, 40);
  Tick(list, line_);
  ASSERT_EQ(MoveEquipment(list), 0);
  EXPECT_TRUE(sink_.boxes.empty());
  ASSERT_EQ(B(3)->Loads().size(), 1U);
  EXPECT_NEAR(B(3)->Loads()[0]->GetSMW(), 0.4, 1e-6);
  EXPECT_NEAR(B(1)->Loads()[0]->GetSMW(), 0.6, 1e-6);
  EXPECT_EQ(line_->GetFromBus(), B(3));
  // The line end left bus 1; the remaining load is listed again, unticked.
  EXPECT_EQ(list.Count(), before - 1);
  for (int i = 0; i < list.Count(); ++i) EXPECT_FALSE(list.GetRecord(i)->GetMove());
}

}  // namespace equipment_mover_test
}  // namespace ky
