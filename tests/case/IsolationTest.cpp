/*
 * Checks how a power system model cuts a device off from online generation by opening breakers,
 * and when it refuses. Each test builds a small network through the fixture's helpers, then calls
 * IsolateDevice, which changes device states, or FindIsolatingBreakers, whose result lists are
 * checked directly. The outcome is read back from breaker and unit statuses and from the message
 * text. The message sink and the application sub-mode are global, so the fixture puts both back
 * after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "objects/ModeFlags.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace isolation_test {

class IsolationTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetKyMessageSink(&sink_); }
  // Without this the global sink pointer would outlive sink_, which dies with the fixture. The
  // sub-mode is reset here too, so that a test that fails an ASSERT in Real-Time mode can't pass
  // that mode on to the next one.
  void TearDown() override {
    SetKyMessageSink(previous_);
    SetAppSubMode(0);
  }

  // Finds or creates, so links that name the same number meet at one bus and a topology can be
  // written as a plain list of Link calls.
  TBus* Bus(int n) {
    if (TBus* bus = ps_.GetBusByNumber(n)) return bus;
    return test::AddTestBus(ps_, n);
  }
  TTRLine* Link(int from, int to, bool breaker) {
    auto* b = new TTRLine(Bus(from), Bus(to), "1", 1,
                          breaker ? KyBranchDeviceBreaker : KyBranchDeviceLine);
    b->SetX(0.1);
    ps_.InsertBranch(b);
    return b;
  }
  TBusLoad* Load(int n) {
    return Bus(n)->AddLoad(new TBusLoad("1", 1, Bus(n), 1, 1, 0.1F, 0, 0, 0, 0, 0, 1.0F, 1.0F), false);
  }
  TGen* Gen(int n) { return test::AddTestGen(ps_, Bus(n), "1", 0.5F); }
  // Bus 3 hangs on breakers 2-3 and 3-4; lines 1-2 and 4-1; a unit at bus 1, a load at 3.
  void HangingBus() {
    Link(1, 2, false);
    b23_ = Link(2, 3, true);
    b34_ = Link(3, 4, true);
    Link(4, 1, false);
    Gen(1);
    load_ = Load(3);
  }

  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"Breakers"};
  // These three stay null until HangingBus runs; tests that build their own network must not use
  // them.
  TTRLine* b23_ = nullptr;
  TTRLine* b34_ = nullptr;
  TBusLoad* load_ = nullptr;
};

TEST_F(IsolationTest, LoadOnABusBetweenTwoBreakers) {
  HangingBus();
  // Shares the ID "1" with the unit at bus 1, so lookups need the bus number as well.
  TGen* local = Gen(3);
  std::string message;
  ASSERT_TRUE(ps_.IsolateDevice(load_, false, &message));
  EXPECT_FALSE(b23_->IsClosed());
  EXPECT_FALSE(b34_->IsClosed());
  // The part carries load, so its unit is opened too.
  EXPECT_FALSE(local->GetStatus());
  EXPECT_TRUE(ps_.GetGenByBusAndID(1, "1")->GetStatus());
  EXPECT_EQ(message.rfind("Opening the following breakers and generators to isolate ", 0), 0U) << message;
  // Three line breaks for three opened devices: two breakers and the unit at bus 3.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 3);
  EXPECT_NE(message.find("\r\n      Breaker "), std::string::npos);
}

TEST_F(IsolationTest, UnitsStayWhenThePartCarriesNoLoad) {
  HangingBus();
  Bus(3)->DeleteLoad(load_);
  TGen* local = Gen(3);
  std::vector<TTRLine*> breakers;
  std::vector<TGen*> gens;
  int refoundBreakers = -1;
  int refoundGens = -1;
  std::string message;
  ASSERT_TRUE(ps_.FindIsolatingBreakers(breakers, nullptr, refoundBreakers, gens, nullptr, refoundGens,
                                        Bus(3), nullptr, nullptr, message));
  // The search only lists what bounds bus 3. With the load gone, the unit there is neither listed
  // nor switched off.
  EXPECT_EQ(breakers, (std::vector<TTRLine*>{b23_, b34_}));
  EXPECT_TRUE(gens.empty());
  EXPECT_TRUE(local->GetStatus());
}

TEST_F(IsolationTest, ABreakerIsCrossedAndTheBreakersOnBothSidesFound) {
  Link(1, 2, false);
  TTRLine* a = Link(2, 3, true);
  TTRLine* b = Link(3, 4, true);
  TTRLine* c = Link(4, 5, true);
  Link(5, 1, false);
  Gen(1);
  ASSERT_TRUE(ps_.IsolateDevice(b, false));
  EXPECT_FALSE(a->IsClosed());
  EXPECT_FALSE(c->IsClosed());
  // Buses 3 and 4 end up in one dead part: a cuts it from bus 2 and c from bus 5, so b itself can
  // stay closed.
  EXPECT_TRUE(b->IsClosed());
}

TEST_F(IsolationTest, ABreakerFoundAgainMovesBeforeTheBoundary) {
  HangingBus();
  TTRLine* other = Link(1, 9, true);
  std::vector<TTRLine*> breakers{b23_, other};
  // The tags exist only for their addresses, which show whether companions is reordered in step
  // with breakers.
  int tags[2] = {23, 9};
  std::vector<void*> companions{&tags[0], &tags[1]};
  std::vector<TGen*> gens;
  int refound = 0;
  int refoundGens = 0;
  std::string message;
  ASSERT_TRUE(ps_.FindIsolatingBreakers(breakers, &companions, refound, gens, nullptr, refoundGens,
                                        Bus(3), nullptr, nullptr, message));
  // b23_ was at index 0 and is found again, so it moves behind other, which doesn't bound bus 3.
  // The newly found b34_ goes last.
  EXPECT_EQ(breakers, (std::vector<TTRLine*>{other, b23_, b34_}));
  EXPECT_EQ(companions[0], &tags[1]);
  EXPECT_EQ(companions[1], &tags[0]);
  EXPECT_EQ(refound, 1);
}

TEST_F(IsolationTest, RefusalsOpenNothing) {
  // Buses 20 to 30 (120 to 130) in a chain of lines, units at 21 to 30, a load at 20.
  struct Row {
    const char* what;
    int offset;
    bool breakerFirst;
    std::string message;
  };
  const Row rows[] = {
      {"the tenth generation bus after a boundary breaker", 0, true,
       "Can not be isolated from online generation at Bus B30"},
      {"the tenth generation bus without a boundary breaker", 100, false,
       "Can not be isolated because more than 10 buses with online generation were encountered "
       "including Bus B121"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Both rows build in the same ps_, so the offset keeps the second chain (120 to 130)
    // electrically apart from the first.
    const int o = row.offset;
    TTRLine* breaker = row.breakerFirst ? Link(o + 20, o + 40, true) : nullptr;
    for (int n = o + 20; n < o + 30; ++n) Link(n, n + 1, false);
    for (int n = o + 21; n <= o + 30; ++n) Gen(n);
    TBusLoad* load = Load(o + 20);
    std::string message;
    EXPECT_FALSE(ps_.IsolateDevice(load, false, &message));
    // Only the start is compared, since the message may go on after the bus name.
    EXPECT_EQ(message.substr(0, row.message.size()), row.message);
    if (breaker) {
      EXPECT_TRUE(breaker->IsClosed());
    }
    for (int n = o + 21; n <= o + 30; ++n) EXPECT_TRUE(ps_.GetGenByBusAndID(n, "1")->GetStatus());
  }
}

TEST_F(IsolationTest, NothingToIsolateAndRealTimeMode) {
  Link(7, 8, false);
  TBusLoad* load = Load(8);
  std::string message;
  EXPECT_FALSE(ps_.IsolateDevice(load, false, &message));
  // With no breaker and no unit reachable from bus 8, the search ends with nothing to open.
  EXPECT_EQ(message, "No part of the system can be isolated");
  // A search that passes generation without a boundary breaker names the first such bus and
  // tells how many it reached.
  Gen(7);
  EXPECT_FALSE(ps_.IsolateDevice(load, false, &message));
  // The whole text is compared although message still held the earlier refusal, so each call must
  // replace the string, not append to it.
  EXPECT_EQ(message, "Can not be isolated because 1 bus with online generation was encountered including Bus B7 (7)");
  Link(8, 9, false);
  Gen(9);
  EXPECT_FALSE(ps_.IsolateDevice(load, false, &message));
  // Units now sit on both sides of bus 8. The check stops before the bus name and so doesn't
  // depend on which is reached first.
  EXPECT_EQ(message.rfind("Can not be isolated because 2 buses with online generation were encountered including ", 0), 0U);
  // Real-Time mode refuses any request, and shows why.
  SetAppSubMode(8);
  ASSERT_EQ(KyCurrentAppSubModeRecord()->Mode, KyAppModeRealTime);
  EXPECT_FALSE(ps_.IsolateDevice(load, true, &message));
  EXPECT_EQ(message, "Action not allowed in Real Time Mode");
  // Must be an ASSERT, because back() on an empty container is undefined.
  ASSERT_FALSE(sink_.boxes.empty());
  EXPECT_EQ(WideToUTF8(sink_.boxes.back().Text), "Action not allowed in Real Time Mode");
}

TEST_F(IsolationTest, WhatCannotBeIsolated) {
  HangingBus();
  EXPECT_TRUE(TPowerSystem::SupportsIsolation(load_));
  EXPECT_TRUE(TPowerSystem::SupportsIsolation(b23_));
  EXPECT_FALSE(TPowerSystem::SupportsIsolation(ps_.GetAreaByNumber(1)));
  std::string message;
  EXPECT_FALSE(ps_.IsolateDevice(ps_.GetAreaByNumber(1), false, &message));
  EXPECT_EQ(message.rfind("Do not support the isolation of ", 0), 0U);
  // The breaker case comes before bus 3 is switched off, so its refusal can only stem from the
  // breaker's own status.
  b23_->SetStatus(0);
  EXPECT_FALSE(ps_.IsolateDevice(b23_, false, &message));
  EXPECT_NE(message.find(" is already Open"), std::string::npos);
  Bus(3)->SetBusStatus(0);
  EXPECT_FALSE(ps_.IsolateDevice(load_, false, &message));
  EXPECT_NE(message.find(" is already isolated"), std::string::npos);
}

}  // namespace isolation_test
}  // namespace ky
