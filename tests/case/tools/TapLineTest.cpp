// Tapping a line: the offered bus number, the new bus, the two sections' impedance and
// charging under both shunt models, multi-section lines, and refusals that leave the case
// as it was.
#include <gtest/gtest.h>

#include <memory>

#include "case/OPFSystem.h"
#include "case/tools/TapLine.h"
#include "network/CaseBuilder.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "support/TestCaptions.h"

namespace ky {
namespace tap_line_test {

// Buses 5, 6, 7, 9 and 20 (bus 20 in area 2, zone 3); line 5-20 with R 0.02, X 0.2, B 0.3.
class TapCase : public ::testing::Test {
 protected:
  TapCase() : ps_("Tap") {
    test::AddTestBus(ps_, 5, test::TTestBus().AtVoltage(1.04, 0.0));
    for (int n : {6, 7, 9}) test::AddTestBus(ps_, n);
    test::AddTestBus(ps_, 20, test::TTestBus().AtVoltage(1.00, -10.0).InArea(2).InZone(3));
    line_ = test::AddTestLine(ps_, Bus(5), Bus(20), 0.02, 0.2, 0.3);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TTapResult Tap(double percent, int shuntModel, int number = 8) {
    TTapRequest request;
    request.Number = number;
    request.Percent = percent;
    request.ShuntModel = shuntModel;
    request.Area = 1;
    request.Zone = 1;
    return TapTransmissionLine(ps_, line_, request);
  }
  // Declared before the case, so the captions are set up before it and torn down after it.
  test::TProgramCaptions captions_;
  TOPFSystem ps_;
  TTRLine* line_ = nullptr;
};

TEST_F(TapCase, TheOfferedNumberIsTheFirstGapAboveTheLowerTerminal) {
  // Counting up from the lower terminal 5, numbers 6 and 7 are taken and 8 is free. Without a line
  // the offer is one above the highest bus number, 20.
  EXPECT_EQ(DefaultTapBusNumber(ps_, line_), 8);
  EXPECT_EQ(DefaultTapBusNumber(ps_, nullptr), 21);
  TTRLine* top = test::AddTestLine(ps_, Bus(9), Bus(20), 0.1);
  test::AddTestBus(ps_, 10);
  EXPECT_EQ(DefaultTapBusNumber(ps_, top), 11);
}

TEST_F(TapCase, TheNewBusLiesBetweenTheTerminalsAndTakesTheFromBusKV) {
  // At 25 percent the voltage lies a quarter of the way from bus 5 to bus 20: 1.04 minus 0.01 is
  // 1.03, and the angle is a quarter of -10 degrees. The empty name falls back to the number.
  TBus* bus = CreateTapBus(ps_, line_, 8, 25, 2, 3, "");
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(ps_.GetBusByNumber(8), bus);
  EXPECT_EQ(bus->GetName(), "8");
  EXPECT_NEAR(bus->GetVoltPU(), 1.03, 1e-9);
  EXPECT_NEAR(bus->GetAngleRad() * 180 / 3.14159265358979, -2.5, 1e-6);
  EXPECT_EQ(bus->GetAreaNum(), 2);
  EXPECT_EQ(bus->GetZoneNum(), 3);
  EXPECT_FLOAT_EQ(bus->GetNomVolt(), 138.0F);
  EXPECT_EQ(CreateTapBus(ps_, nullptr, 10, 25, 1, 1, "x"), nullptr);
}

TEST_F(TapCase, SeventyPercentFromTheFromBusPutsSeventyPercentOfRAndXInTheFirstSection) {
  // With no charging the split is purely proportional: 0.7 times 0.02 is 0.014 and 0.7 times 0.2
  // is 0.14, with the rest in the second section.
  line_->SetB(0);
  const TTapResult r = Tap(70, KyTapShuntsInPiModel);
  ASSERT_EQ(r.Refusal, TTapRefusal::None);
  ASSERT_TRUE(r.First && r.Second);
  EXPECT_NEAR(r.First->GetR(), 0.014, 1e-7);
  EXPECT_NEAR(r.First->GetX(), 0.14, 1e-7);
  EXPECT_NEAR(r.Second->GetR(), 0.006, 1e-7);
  EXPECT_NEAR(r.Second->GetX(), 0.06, 1e-7);
  EXPECT_EQ(r.First->GetFromBus(), Bus(5));
  EXPECT_EQ(r.Second->GetToBus(), Bus(20));
  EXPECT_EQ(ps_.FindBranch(5, 20, "1"), nullptr);  // the tapped line is gone
}

TEST_F(TapCase, TheNearBusSetsThePositionAndTheGroupChoices) {
  struct TCase {
    int nearBus;
    TTapGroupChoice area, zone;
    double percent;
    int areaNumber, zoneNumber;
  } cases[] = {
      {5, TTapGroupChoice::SameAsNear, TTapGroupChoice::SameAsFar, 30, 1, 3},
      {20, TTapGroupChoice::SameAsNear, TTapGroupChoice::Specified, 70, 2, 44},
      {20, TTapGroupChoice::SameAsFar, TTapGroupChoice::SameAsNear, 70, 1, 3},
  };
  for (const TCase& t : cases) {
    // The 30 percent is measured from the near bus, while the request counts from the from bus, so
    // near bus 20 gives 100 - 30 = 70. No row chooses a specified area, so 77 must not turn up; 44
    // is expected just where the zone is Specified.
    const TTapRequest r = TapRequestFromNearBus(*line_, Bus(t.nearBus), 30, t.area, 77, t.zone, 44);
    EXPECT_DOUBLE_EQ(r.Percent, t.percent) << t.nearBus;
    EXPECT_EQ(r.Area, t.areaNumber) << t.nearBus;
    EXPECT_EQ(r.Zone, t.zoneNumber) << t.nearBus;
  }
}

TEST_F(TapCase, ShuntModelZeroMovesHalfTheChargingToLineShuntsAtTheTerminals) {
  const TTapResult r = Tap(50, KyTapShuntsAsLineShunts);
  ASSERT_EQ(r.Refusal, TTapRefusal::None);
  for (TTRLine* section : {r.First, r.Second}) {
    EXPECT_EQ(section->GetB(), 0.0);
    EXPECT_EQ(section->GetG(), 0.0);
    ASSERT_EQ(section->LineShunts().size(), 1U);
    // Half of the line's 0.3 sits at each outer terminal, and neither section has a line shunt at
    // the new bus.
    EXPECT_FLOAT_EQ(section->LineShunts()[0]->GetB(), 0.15F);
  }
  EXPECT_TRUE(r.First->LineShunts()[0]->IsAtFromEnd());
  EXPECT_FALSE(r.Second->LineShunts()[0]->IsAtFromEnd());
}

TEST_F(TapCase, ThePiModelKeepsTheTotalChargingOfTheLine) {
  const TTapResult r = Tap(50, KyTapShuntsInPiModel);
  ASSERT_EQ(r.Refusal, TTapRefusal::None);
  // The sum is compared loosely, to 0.01, where the R and X checks without charging use 1e-7.
  EXPECT_NEAR(r.First->GetB() + r.Second->GetB(), 0.3, 0.01);
  EXPECT_TRUE(r.First->LineShunts().empty());
}

TEST_F(TapCase, ASectionOfAMultiSectionLineJoinsItAndAPlainLineMayStartOne) {
  TTapRequest request;
  request.Number = 8;
  request.Percent = 40;
  request.MakeMSLine = true;
  TTapResult r = TapTransmissionLine(ps_, line_, request);
  ASSERT_EQ(r.Refusal, TTapRefusal::None);
  // The multi-section line takes over the terminals and circuit of the tapped line, with the new
  // bus 8 as its first dummy bus.
  TMSLine* ms = ps_.FindMSLine(5, 20, "1");
  ASSERT_NE(ms, nullptr);
  EXPECT_EQ(ms->GetName(), "t5-20");
  EXPECT_EQ(ms->GetDummyBusCount(), 1);
  // Tapping a section again adds a dummy bus to the same line.
  line_ = r.Second;
  request.Number = 10;
  request.Percent = 50;
  // The request still asks for a multi-section line, but the section already belongs to one, so
  // that line grows and the count stays 1. The sections are now 5-8, 8-10 and 10-20, which makes
  // the two new ones numbers 2 and 3.
  r = TapTransmissionLine(ps_, line_, request);
  ASSERT_EQ(r.Refusal, TTapRefusal::None);
  EXPECT_EQ(ps_.MSLineCount(), 1);
  EXPECT_EQ(ms->GetDummyBusCount(), 2);
  EXPECT_EQ(ms->GetBus(1), Bus(8));
  EXPECT_EQ(ms->GetBus(2), Bus(10));
  EXPECT_EQ(ms->IndexOfSection(r.First), 2);
  EXPECT_EQ(ms->IndexOfSection(r.Second), 3);
}

TEST_F(TapCase, ARefusedTapLeavesNoNewBus) {
  // Each row breaks one condition and keeps the others valid, so the refusal must name that
  // condition.
  struct TCase {
    const char* what;
    int number;
    double percent;
    bool transformer;
    TTapRefusal refusal;
  } cases[] = {
      {"number in use", 9, 50, false, TTapRefusal::NumberInUse},
      {"at the from bus", 8, 0, false, TTapRefusal::PositionOutside},
      {"at the to bus", 8, 100, false, TTapRefusal::PositionOutside},
      {"a transformer", 8, 50, true, TTapRefusal::NotALine},
  };
  for (const TCase& t : cases) {
    // A refusal leaves the line in place, which lets line_ serve the next row; after a successful
    // tap it would refer to a line no longer in the case.
    line_->SetIsTransformer(t.transformer);
    const int buses = ps_.BusCount();
    EXPECT_EQ(Tap(t.percent, KyTapShuntsInPiModel, t.number).Refusal, t.refusal) << t.what;
    EXPECT_EQ(ps_.BusCount(), buses) << t.what;
    EXPECT_NE(ps_.FindBranch(5, 20, "1"), nullptr) << t.what;
  }
  TTapRequest request;
  request.Number = 8;
  EXPECT_EQ(TapTransmissionLine(ps_, nullptr, request).Refusal, TTapRefusal::NoLine);
}

}  // namespace tap_line_test
}  // namespace ky
