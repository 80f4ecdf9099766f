/*
 * Exercises moving generators, loads and switched shunts between buses, whole or by percentage,
 * and reconnecting branches to other terminals. The fixture builds a small case and installs a
 * message sink whose queued answers take the user's place. A test therefore fills the queue before
 * a call that asks, and reads the question back from the recorded boxes afterwards. A second
 * fixture adds a spare bus and a line for the branch tests. Several tests finish by requiring an
 * empty result from CheckCaseInvariants.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "case/CaseInvariants.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/TieLine.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace device_moves_test {

// Buses 10, 20 and 30 (area 1) and 40 (area 2); generator 1 at bus 10 (MW 0.8, Mvar 0.2);
// generator 1 at bus 20; loads 1 and 2 at bus 10; a discrete switched shunt at bus 10
// regulating its own bus; the message sink answers from a queue.
class DeviceMovesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The former sink is kept for TearDown to put back. Without that, the installed pointer would
    // outlive sink_, which dies with the fixture.
    previous_ = SetKyMessageSink(&sink_);
    for (int n : {10, 20, 30}) test::AddTestBus(ps_, n);
    test::AddTestBus(ps_, 40, test::TTestBus().InArea(2));
    gen_ = test::AddTestGen(ps_, B(10), "1", 0.8F);
    gen_->SetMvar(0.2F);
    test::AddTestGen(ps_, B(20), "1", 0.1F);
    for (const char* id : {"1", "2"})
      B(10)->AddLoad(new TBusLoad(id, 1, B(10), 1, 1, 1.0F, 0.5F, 0.2F, 0.1F, 0.4F, 0.3F, 1.0F, 1.0F),
                     false);
    // The braces set element 0 only and the other nine become zero, so the shunt has a single
    // non-zero block of 0.25 with 4 steps.
    std::array<float, 10> blocks{0.25F};
    std::array<std::int16_t, 10> steps{4};
    shunt_ = new TSwitchedSHunt(B(10), B(10), 1, KySSModeDiscrete, 1, 1.1F, 0.9F, 0.5F, blocks,
                                steps, false, "1", 0, 0.0F, 0.0F, 0.0F);
    TSwitchedShuntList(*B(10)).AddShunt(shunt_);
  }
  void TearDown() override { SetKyMessageSink(previous_); }

  TBus* B(int n) const { return ps_.GetBusByNumber(n); }
  // Gives an empty string when nothing has been asked, so a comparison fails cleanly instead of
  // calling back() on an empty container.
  std::string LastQuestion() const {
    return sink_.boxes.empty() ? std::string() : WideToUTF8(sink_.boxes.back().Text);
  }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previous_ = nullptr;
  // Members are destroyed in reverse order of declaration, so the case goes before the captions
  // and the sink declared above it.
  TOPFSystem ps_{"Moves"};
  TGen* gen_ = nullptr;
  TSwitchedSHunt* shunt_ = nullptr;
};

TEST_F(DeviceMovesTest, GeneratorTakesAFreeIDAtItsNewBus) {
  sink_.answers = {KyResultYes};
  int answer = 0;
  ASSERT_TRUE(ps_.MoveGenerator(B(20), gen_, true, &answer, false));
  EXPECT_EQ(LastQuestion(),
            "Move generator 1 from bus 10 to bus 20 (generator with that ID already exists; ID "
            "will be changed to  2) ?");
  EXPECT_EQ(answer, KyResultYes);
  EXPECT_EQ(gen_->GetBus(), B(20));
  // The ID can carry padding, as the double space before the 2 in the question shows, so it is
  // normalized before the comparison.
  EXPECT_EQ(NormalizeDeviceID(gen_->GetID()), "2");
  EXPECT_TRUE(ps_.GetTopologyChanged());
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

TEST_F(DeviceMovesTest, AnyAnswerButYesChangesNothingAndNoToAllIsOffered) {
  for (int refusal : {KyResultNo, KyResultNoToAll}) {
    sink_.answers = {refusal};
    int answer = 0;
    // The last argument decides whether No to All is offered: true sets that button's bit here,
    // and false in the load move below leaves it clear. The answer given is handed back through
    // the pointer even though the move is refused.
    EXPECT_FALSE(ps_.MoveGenerator(B(30), gen_, true, &answer, true));
    EXPECT_EQ(answer, refusal);
    EXPECT_NE(sink_.boxes.back().Buttons & KyBtnNoToAll, 0);
    EXPECT_EQ(gen_->GetBus(), B(10));
    EXPECT_FALSE(ps_.MoveLoad(B(30), B(10)->Loads().front(), true, &answer, false));
    EXPECT_EQ(sink_.boxes.back().Buttons & KyBtnNoToAll, 0);
    EXPECT_EQ(B(10)->Loads().size(), 2U);
  }
  // Without confirmation nothing is asked and the answer is Yes.
  const std::size_t asked = sink_.boxes.size();
  int answer = 0;
  EXPECT_TRUE(ps_.MoveGenerator(B(30), gen_, false, &answer, true));
  EXPECT_EQ(answer, KyResultYes);
  EXPECT_EQ(sink_.boxes.size(), asked);
  // Nothing happens for the device's own bus or a missing target.
  EXPECT_FALSE(ps_.MoveGenerator(B(30), gen_, false));
  EXPECT_FALSE(ps_.MoveGenerator(nullptr, gen_, false));
}

TEST_F(DeviceMovesTest, HalfAGeneratorLeavesBothUnitsWithTheLimits) {
  // One answer for each of the two percentage moves in this test.
  sink_.answers = {KyResultYes, KyResultYes};
  ASSERT_TRUE(ps_.MoveGeneratorPercent(B(30), gen_, 50, true));
  EXPECT_EQ(LastQuestion(), "Move 50.00% of generator 1 from bus 10 to bus 30?");
  TGen* part = B(30)->FindGen("1");
  ASSERT_NE(part, nullptr);  // derived from "1 " at a bus without that ID
  // The source starts with MW 0.8 and Mvar 0.2, so half leaves 0.4 MW on each unit and puts 0.1
  // Mvar on the new one.
  EXPECT_FLOAT_EQ(static_cast<float>(part->GetMW(true)), 0.4F);
  EXPECT_FLOAT_EQ(static_cast<float>(gen_->GetMW(true)), 0.4F);
  EXPECT_FLOAT_EQ(part->GetMvar(), 0.1F);
  // Limits are copied and not divided: after the split both units have the same MW maximum and
  // Mvar minimum.
  EXPECT_EQ(part->GetMWMax(), gen_->GetMWMax());
  EXPECT_EQ(part->GetMvarMin(), gen_->GetMvarMin());
  // At a bus holding the source's ID the new unit's ID comes from the source's.
  ASSERT_TRUE(ps_.MoveGeneratorPercent(B(20), gen_, 50, true));
  // Bus 20 has had its own generator 1 since SetUp, so the new unit is found under 2.
  EXPECT_NE(B(20)->FindGen("2"), nullptr);
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

TEST_F(DeviceMovesTest, ThirtyPercentOfTheLoadAtABus) {
  test::AddTestBus(ps_, 50);
  B(50)->AddLoad(new TBusLoad("1", 1, B(50), 1, 1, 0.5F, 0, 0, 0, 0, 0, 1.0F, 1.0F), false);
  sink_.answers = {KyResultYes};
  TBusLoad* first = B(10)->Loads().front();
  ASSERT_TRUE(ps_.MoveLoadPercent(B(50), first, 30, true));
  EXPECT_EQ(LastQuestion(),
            "Move load 1  from bus 10 to bus 50 (load ID already exists; will be changed to  2) ?");
  // The percentage applies to each load at the bus, not just to the one passed in. Loads 1 and 2
  // both start at 1.0, and both keep 0.7.
  for (const TBusLoad* load : B(10)->Loads()) EXPECT_NEAR(load->GetSMW(), 0.7, 1e-6);
  // The load already here had 0.5 and receives 0.3 from each of the two loads, giving 1.1. The
  // Mvar in the next check works the same way: 30 percent of 0.3 is 0.09, and twice that is 0.18.
  EXPECT_NEAR(B(50)->Loads().front()->GetSMW(), 0.5 + 0.6, 1e-6);
  EXPECT_NEAR(B(50)->Loads().front()->GetZMvar(), 0.18, 1e-6);
}

TEST_F(DeviceMovesTest, SwitchedShuntPercentRefusalsAndMove) {
  struct Row {
    TBus* target;
    TSwitchedSHunt* shunt;
    float percent;
    std::uint8_t mode;
    const char* message;
  };
  // Each row breaks one condition and keeps the others valid, so the message shows which check
  // refused the move. The mode matters only in the last two rows, where target, shunt and
  // percentage are all acceptable.
  const Row rows[] = {
      {nullptr, shunt_, 50, KySSModeDiscrete, "Cannot move a shunt to a non-existing bus."},
      {B(20), nullptr, 50, KySSModeDiscrete, "The shunt does not exist."},
      {B(10), shunt_, 50, KySSModeDiscrete, "Cannot move a shunt to its current terminal bus."},
      {B(20), shunt_, 0, KySSModeDiscrete,
       "Since the specified percentage of the shunt to move is 0, no part of the shunt was moved."},
      {B(20), shunt_, 50, KySSModeFixed, "The shunt is fixed and cannot be changed by a percentage amount."},
      {B(20), shunt_, 50, KySSModeBusShunt, "The shunt is fixed and cannot be changed by a percentage amount."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    // Set on the fixture's shunt and not on row.shunt, which is null in one row.
    shunt_->SetControlMode(row.mode, false);
    std::string message;
    // Confirmation is off, so the reason for a refusal comes back in the message string.
    EXPECT_FALSE(ps_.MoveSwitchedShuntPercent(row.target, row.shunt, row.percent, false, message));
    EXPECT_EQ(message, row.message);
  }
  // The last row left the shunt in a mode that refuses percentages. Discrete control has to return
  // before a move that is meant to succeed.
  shunt_->SetControlMode(KySSModeDiscrete, false);
  sink_.answers = {KyResultYes};
  std::string message;
  ASSERT_TRUE(ps_.MoveSwitchedShuntPercent(B(20), shunt_, 40, true, message));
  EXPECT_EQ(LastQuestion(), "Move 40.00% of switched shunt from bus 10 to bus 20?");
  ASSERT_EQ(B(20)->SwitchedShuntCount(), 1);
  const TSwitchedSHunt* part = B(20)->GetSwitchedShunt(0);
  // Of the nominal 0.5, 40 percent is 0.2, and 0.3 stays behind on the source.
  EXPECT_NEAR(part->GetNominalMvar(), 0.2, 1e-6);
  EXPECT_NEAR(shunt_->GetNominalMvar(), 0.3, 1e-6);
  EXPECT_EQ(part->GetRegBus(), B(20));  // it regulated its own bus
  EXPECT_EQ(part->GetControlMode(), KySSModeDiscrete);
}

TEST_F(DeviceMovesTest, WholeSwitchedShuntAndBusShunt) {
  sink_.answers = {KyResultYes, KyResultYes};
  ASSERT_TRUE(ps_.MoveSwitchedShunt(B(30), shunt_, true));
  EXPECT_EQ(LastQuestion(), "Move switched shunt from bus 10 to bus 30 ?");
  EXPECT_EQ(shunt_->GetBus(), B(30));
  // The shunt regulated its own terminal, so regulation follows it to bus 30 and does not stay at
  // bus 10.
  EXPECT_EQ(shunt_->GetRegBus(), B(30));
  EXPECT_FALSE(B(10)->HasSwitchedShunts());
}

// ---- Reconnecting branches ----

class BranchReconnectTest : public DeviceMovesTest {
 protected:
  void SetUp() override {
    DeviceMovesTest::SetUp();
    // No branch touches bus 60 yet, which lets the tests use it as the dummy bus of a
    // multi-section line or as the star bus of a transformer.
    test::AddTestBus(ps_, 60);
    line_ = test::AddTestLine(ps_, B(10), B(20), 0.1);
  }
  TTRLine* line_ = nullptr;
};

TEST_F(BranchReconnectTest, AsksWithThePiecesAndBecomesATie) {
  sink_.answers = {KyResultYes};
  int answer = 0;
  ps_.EnsureGroupsLinked();
  // The result is 1 when the branch was reconnected and 0 when the user refused or a bus is
  // missing.
  ASSERT_EQ(ps_.ChangeBranchTerminals(line_, B(10), &answer, false, true, "3", B(40)), 1);
  EXPECT_EQ(LastQuestion(),
            "Reconnect branch from bus 10 to bus 20 circuit 1 so that it runs from bus 10 to bus 40 "
            "as circuit 3?");
  EXPECT_EQ(line_->GetToBus(), B(40));
  EXPECT_EQ(line_->GetCircuit(), "3");
  // Bus 40 lies in area 2, so the line that used to stay within area 1 now crosses the border.
  // Groups are linked again before the tie lists are read, and both areas must list the line.
  ps_.EnsureGroupsLinked();
  for (int area : {1, 2}) {
    const auto& ties = ps_.GetAreaByNumber(area)->TieLines();
    EXPECT_TRUE(std::any_of(ties.begin(), ties.end(),
                            [this](const auto& tie) { return tie->GetObject() == line_; }))
        << area;
  }
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
  // A refusal changes nothing; a missing bus does nothing.
  sink_.answers = {KyResultNoToAll};
  EXPECT_EQ(ps_.ChangeBranchTerminals(line_, B(30), &answer, true, true, "1", B(40)), 0);
  EXPECT_EQ(answer, KyResultNoToAll);
  EXPECT_EQ(line_->GetFromBus(), B(10));
  EXPECT_EQ(ps_.ChangeBranchTerminals(line_, nullptr, &answer, false, false, "1", B(40)), 0);
}

TEST_F(BranchReconnectTest, SectionsOfAMultiSectionLine) {
  // Sections 10-60 and 60-20 (circuit 2) of a line from 10 to 20 through dummy bus 60.
  auto section = [this](int from, int to) {
    auto* b = new TTRLine(B(from), B(to), "2", 1, KyBranchDeviceLine);
    b->SetX(0.05);
    ps_.InsertBranch(b);
    return b;
  };
  struct Row {
    const char* what;
    int from, to;
    std::string circuit;
    bool lineStays;
    // Read only when lineStays is true, so the 0 in the other rows is never compared.
    int lineFrom;
  };
  // The multi-section line survives only when the change moves its outer end: with 10 replaced by
  // 30, the chain 30-60-20 on circuit 2 is still whole. A new circuit, or a section that no longer
  // reaches bus 60, breaks the chain and the line record goes, while the branch itself remains.
  const Row rows[] = {
      {"same buses, new circuit: neither end moved", 10, 60, "7", false, 0},
      {"the internal bus moved", 10, 30, "2", false, 0},
      {"the line's end moved", 30, 60, "2", true, 30},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TTRLine* first = section(10, 60);
    section(60, 20);
    auto made = std::make_unique<TMSLine>(&ps_, nullptr, "2", "Ridge");
    made->SetFromBus(B(10));
    made->SetToBus(B(20));
    made->SetBus(1, B(60));
    TMSLine* line = ps_.AddMSLine(std::move(made));
    // Both sections are inserted, and the ends and the dummy bus are set, before linking. If
    // linking failed, the row would prove nothing about a linked line.
    ASSERT_TRUE(line->LinkSections());
    ASSERT_EQ(ps_.ChangeBranchTerminals(first, B(row.from), nullptr, false, false, row.circuit, B(row.to)), 1);
    EXPECT_EQ(ps_.MSLineCount(), row.lineStays ? 1 : 0);
    EXPECT_EQ(first->GetFromBus(), B(row.from));
    EXPECT_EQ(first->GetCircuit(), row.circuit);
    if (row.lineStays) {
      EXPECT_EQ(line->GetFromBus()->GetBusNum(), row.lineFrom);
    }
    EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
    while (ps_.FirstMSLine()) ps_.DeleteMSLine(ps_.FirstMSLine());
    // Both sections go so that the next row can insert them again. The first is deleted by pointer
    // because its buses or circuit have changed, while the second still answers to its original
    // key.
    ps_.DeleteBranch(first);
    ps_.DeleteBranch(ps_.FindBranch(60, 20, "2"));
  }
}

TEST_F(BranchReconnectTest, WindingTakesAFreeCircuit) {
  // A two-winding star from buses 30 and 40 to star bus 60, and a branch 30-20 of circuit 1:
  // the winding keeps its from bus 30 and its other end moves to bus 20.
  TTRLine* w[2] = {};
  for (int k = 0; k < 2; ++k) {
    w[k] = new TTRLine(B(k == 0 ? 30 : 40), B(60), "1", 1, KyBranchDeviceLine);
    w[k]->SetX(0.05);
    ps_.InsertBranch(w[k]);
  }
  ps_.AddThreeWindingXF(std::make_unique<T3WXFormer>(w[0], w[1], nullptr, "1", T3WXFormerData{}));
  // This branch takes circuit 1 between buses 30 and 20, so the winding that asks for circuit 1
  // there ends up as circuit 2.
  test::AddTestLine(ps_, B(30), B(20), 0.1);
  sink_.answers = {KyResultYes};
  ASSERT_EQ(ps_.ChangeBranchTerminals(w[0], B(30), nullptr, false, true, "1", B(20)), 1);
  EXPECT_EQ(w[0]->GetToBus(), B(20));
  EXPECT_EQ(NormalizeDeviceID(w[0]->GetCircuit()), "2");
  EXPECT_NE(LastQuestion().find("Reconnect the three-winding transformer winding"), std::string::npos);
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

}  // namespace device_moves_test
}  // namespace ky
