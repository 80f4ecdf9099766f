#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/OPFSystem.h"
#include "case/SolutionData.h"
#include "case/SystemState.h"
#include "case/YBus.h"
#include "foundation/SparMat.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCTestCase.h"
#include "network/groups/Island.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace solution_set_up_test {

constexpr double kPi = std::numbers::pi;

class SolutionSetUpTest : public ::testing::Test {
 protected:
  void SetUp() override { previousLog_ = SetKyLogSink(&log_); }
  void TearDown() override { SetKyLogSink(previousLog_); }
  void Buses(int n) {
    for (int k = 1; k <= n; ++k) test::AddTestBus(ps_, k);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TTRLine* Branch(int a, int b, std::uint8_t device = KyBranchDeviceLine, double r = 0.01, double x = 0.1,
                  std::uint8_t status = 1) {
    auto* line = new TTRLine(Bus(a), Bus(b), std::to_string(++circuit_), status, device);
    line->SetR(r);
    line->SetX(x);
    EXPECT_TRUE(ps_.InsertBranch(line));
    return line;
  }
  TTRLine* Shifter(int a, int b) {
    TTRLine* xf = Branch(a, b, KyBranchDeviceTransformer);
    xf->SetIsTransformer(true);
    xf->SetXFType(KyXFTypePhase);
    return xf;
  }
  TGen* Gen(int bus, TBus* regulated = nullptr) {
    auto* gen = new TGen("1", Bus(bus), regulated, 1, 0.0F, 1.0F, -0.5F, 0.5F, 1.02F, 0.0F, 0.2F);
    TGen* inserted = ps_.GetGen(ps_.InsertGen(gen));
    BusAddGen(*Bus(bus), inserted);
    return inserted;
  }

  TOPFSystem ps_{"SetUp"};
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  int circuit_ = 0;
};

// ---- The first and second solution matrices ----

TEST_F(SolutionSetUpTest, PhaseShifterRowsFollowTheBusRowsInBranchOrder) {
  Buses(10);
  for (int k = 2; k <= 10; ++k) Branch(k - 1, k);
  TTRLine* second = Shifter(7, 2);
  TTRLine* first = Shifter(3, 9);
  ps_.RebuildBranchList(false);
  ASSERT_EQ(ps_.CountPhaseShifterRows(), 2);
  ps_.BuildSolutionMatrices(true, true, true);
  TSparMat* bp = ps_.GetBPMatrix();
  ASSERT_TRUE(bp);
  EXPECT_EQ(bp->Dim(), 12);
  EXPECT_EQ(ps_.GetBPPMatrix()->Dim(), 10);
  // Rows 11 and 12 in branch-list order: each with its diagonal 1 and couplings to its
  // terminals (mirrored in the bus rows).
  const TTRLine* inOrder[2] = {};
  int k = 0;
  for (const TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch())
    if (b == first || b == second) inOrder[k++] = b;
  for (int r = 0; r < 2; ++r) {
    const TXFormer* xf = inOrder[r]->XFData();
    EXPECT_EQ(xf->GetAngleRow(), 11 + r);
    EXPECT_EQ(bp->GetValue(11 + r, 11 + r), 1.0);
    const int from = inOrder[r]->GetFromBus()->GetTableIndex();
    EXPECT_TRUE(bp->FindElement(11 + r, from));
    EXPECT_TRUE(bp->FindElement(from, 11 + r));
    EXPECT_EQ(xf->GetAngleRowElements().From.Twin(), bp->FindElement(from, 11 + r));
  }
  EXPECT_EQ(ps_.CountStructureMismatches(false, true), 0);
  // Every Y-bus entry is linked to its elements.
  for (int i = 1; i <= 10; ++i)
    ps_.GetYBus()->ForEachLinkInRow(i, [&](std::uint32_t link, const TYBusEntry& e) {
      EXPECT_EQ(ps_.GetYBus()->FirstMatrixElement(link).Col(), e.Column);
      EXPECT_EQ(ps_.GetYBus()->SecondMatrixElement(link).Col(), e.Column);
      EXPECT_EQ(ps_.GetYBus()->SecondMatrixElement(link).Value(), e.B);
    });
  // Building only B'' leaves B' alone and clears the angle rows.
  TSparMat* before = ps_.GetBPMatrix();
  ps_.BuildSolutionMatrices(false, true, true);
  EXPECT_EQ(ps_.GetBPMatrix(), before);
  EXPECT_EQ(first->XFData()->GetAngleRow(), 0);
  EXPECT_EQ(second->XFData()->GetAngleRow(), 0);
  // Freeing B' clears them too; without B' its size does not fit.
  ps_.FreeSolutionMatrices(true, false);
  EXPECT_EQ(ps_.GetBPMatrix(), nullptr);
  EXPECT_EQ(ps_.CountStructureMismatches(false, true), 1);
}

TEST_F(SolutionSetUpTest, SharedRemoteRegulationCouplesTheRegulatorsAndTheirNeighbours) {
  // Buses 2 and 4 regulate bus 3; 2 also reaches 1, 4 reaches 5. Slack bus 1 and a load
  // at 5 keep the island energised when the matrices determine the islands.
  Buses(5);
  for (int k = 2; k <= 5; ++k) Branch(k - 1, k);
  Gen(2, Bus(3));
  Gen(4, Bus(3));
  Gen(1);
  Bus(1)->SetBusType(KyBusTypeSlack);
  ps_.AddSlackBus(Bus(1));
  Bus(5)->LoadChain().push_back(new TBusLoad("1", 1, Bus(5), 1, 1, 0.5F, 0.1F, 0, 0, 0, 0, 1, 1));
  ps_.BuildRemoteRegulation(false, true);
  ASSERT_EQ(Bus(3)->RegulatingBuses().size(), 2u);
  EXPECT_FALSE(Bus(2)->GetRegSlave());
  EXPECT_TRUE(Bus(4)->GetRegSlave());
  EXPECT_EQ(Bus(4)->GetRegHeadBus(), Bus(3));
  ps_.BuildSolutionMatrices(false, true, false);
  EXPECT_EQ(ps_.CountStructureMismatches(false, false), 1);  // B' is missing
  ps_.BuildSolutionMatrices(true, false, false);
  TSparMat& bpp = *ps_.GetBPPMatrix();
  EXPECT_TRUE(bpp.Row(3).Deferred());
  for (const auto& [a, b] : {std::pair{2, 4}, std::pair{4, 2}, std::pair{2, 5}, std::pair{4, 1}, std::pair{2, 3},
                             std::pair{3, 2}})
    EXPECT_TRUE(bpp.FindElement(a, b)) << a << "," << b;
  EXPECT_EQ(ps_.CountStructureMismatches(false, false), 0);
  // The Jacobian has the couplings too, and each regulator its block.
  ASSERT_TRUE(ps_.BuildJacobianStructure());
  EXPECT_TRUE(ps_.LinkRemoteRegulationEntries());
  EXPECT_GE(Bus(2)->GetRemoteRegJacobianBlock(), 0);
  EXPECT_EQ(ps_.CountStructureMismatches(true, false), 0);
  // A unit of the master switched to a constant power factor hands the lead on.
  ps_.SetRegulationChanged(false);
  Bus(2)->Generators().front()->SetWindControlMode(KyGenWindConstantPF);
  EXPECT_TRUE(Bus(2)->GetRegSlave());
  EXPECT_FALSE(Bus(4)->GetRegSlave());
  EXPECT_TRUE(ps_.GetRegulationChanged());
  // When the regulators' only neighbour is the regulated bus, the row is not deferred.
  TOPFSystem star{"Star"};
  for (int k = 1; k <= 3; ++k) test::AddTestBus(star, k);
  for (const int k : {1, 3}) {
    auto* line = new TTRLine(star.GetBusByNumber(k), star.GetBusByNumber(2), "1", 1, KyBranchDeviceLine);
    line->SetX(0.1);
    ASSERT_TRUE(star.InsertBranch(line));
    auto* gen = new TGen("1", star.GetBusByNumber(k), star.GetBusByNumber(2), 1, 0, 1, -0.5F, 0.5F, 1, 0, 0.1F);
    BusAddGen(*star.GetBusByNumber(k), star.GetGen(star.InsertGen(gen)));
  }
  star.BuildRemoteRegulation(false, false);
  star.BuildSolutionMatrices(false, true, false);
  EXPECT_FALSE(star.GetBPPMatrix()->Row(2).Deferred());
}

TEST_F(SolutionSetUpTest, ARegulationRebuildLeavesNoBookkeepingOfTheRegulationBefore) {
  // Buses 2 and 4 regulate bus 3 (4 the slave); bus 1 carries a slave mark in the snapshot.
  Buses(5);
  for (int k = 2; k <= 5; ++k) Branch(k - 1, k);
  TGen* second = Gen(2, Bus(3));
  TGen* fourth = Gen(4, Bus(3));
  Bus(1)->SetRegSlave(true);
  // With the case's solution values, which keep the record of what each set-up wrote.
  ps_.Solution();
  TSystemState state(ps_, false);
  state.Capture(false, false);
  struct Expected {
    int bus;
    std::size_t regulators;
    int head;  // 0: none
    bool slave;
  };
  auto check = [this](const char* step, std::initializer_list<Expected> rows) {
    for (const Expected& row : rows) {
      const TBus* bus = Bus(row.bus);
      EXPECT_EQ(bus->RegulatingBuses().size(), row.regulators) << step << " bus " << row.bus;
      EXPECT_EQ(bus->GetRegHeadBus(), row.head ? Bus(row.head) : nullptr) << step << " bus " << row.bus;
      EXPECT_EQ(bus->GetRegSlave(), row.slave) << step << " bus " << row.bus;
    }
  };
  ps_.BuildRemoteRegulation(false, true);
  check("shared", {{1, 0, 0, false}, {2, 0, 3, false}, {3, 2, 0, false}, {4, 0, 3, true}});
  // Bus 4 moves to bus 5: nothing of bus 3's sharing stays.
  fourth->SetRegBus(Bus(5));
  ps_.BuildRemoteRegulation(false, false);
  check("moved", {{2, 0, 3, false}, {3, 1, 0, false}, {4, 0, 5, false}, {5, 1, 0, false}});
  second->SetRegBus(nullptr);
  fourth->SetRegBus(nullptr);
  ps_.BuildRemoteRegulation(false, false);
  check("local", {{2, 0, 0, false}, {3, 0, 0, false}, {4, 0, 0, false}, {5, 0, 0, false}});
  // The restore writes the snapshot's marks and sets the regulation up again: bus 1 regulates
  // nothing, so its mark goes; the units' regulated buses come back with the sharing.
  state.Restore(false, false, false);
  check("restored", {{1, 0, 0, false}, {2, 0, 3, false}, {3, 2, 0, false}, {4, 0, 3, true}, {5, 0, 0, false}});
}

TEST_F(SolutionSetUpTest, AHeadsOwnUnitJoinsItsListOnlyBesideARemoteRegulator) {
  Buses(4);
  for (int k = 2; k <= 4; ++k) Branch(k - 1, k);
  TGen* second = Gen(2);
  TGen* third = Gen(3);
  ps_.Solution();
  struct TRow {
    const char* Name;
    int SecondRegulates;  // 0: no regulated bus
    int ThirdRegulates;
    std::size_t Regulators;  // bus 3's list
    int SecondHead;          // 0: none
    int ThirdHead;
  };
  const TRow rows[] = {
      {"a remote unit and the head's own", 3, 3, 2, 3, 3},
      {"a remote unit alone", 3, 0, 1, 3, 0},
      {"the head's own unit alone", 2, 3, 0, 0, 0},
      {"again beside a remote unit", 3, 3, 2, 3, 3},
      {"no regulated bus at all", 0, 0, 0, 0, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    second->SetRegBus(row.SecondRegulates ? Bus(row.SecondRegulates) : nullptr);
    third->SetRegBus(row.ThirdRegulates ? Bus(row.ThirdRegulates) : nullptr);
    ps_.BuildRemoteRegulation(false, false);
    EXPECT_EQ(Bus(3)->RegulatingBuses().size(), row.Regulators);
    EXPECT_EQ(Bus(2)->GetRegHeadBus(), row.SecondHead ? Bus(row.SecondHead) : nullptr);
    EXPECT_EQ(Bus(3)->GetRegHeadBus(), row.ThirdHead ? Bus(row.ThirdHead) : nullptr);
    for (const int n : {1, 2, 4}) EXPECT_TRUE(Bus(n)->RegulatingBuses().empty()) << "bus " << n;
  }
}

// ---- Zero-impedance groups and node ranks ----

TEST_F(SolutionSetUpTest, NodeRanksByWhatTheBusHolds) {
  Buses(8);
  Branch(1, 2, KyBranchDeviceBreaker);
  Branch(1, 3, KyBranchDeviceDisconnector);
  Branch(4, 5, KyBranchDeviceLine);
  Branch(4, 6, KyBranchDeviceBreaker);
  Branch(7, 8, KyBranchDeviceBreaker);
  Gen(7);
  Bus(8)->SetBusType(KyBusTypeSlack);
  ps_.ComputeNodeRanks();
  struct Row {
    int bus;
    std::uint32_t rank;
  } rows[] = {{1, 5}, {3, 4}, {4, 7}, {5, 7}, {7, 17}, {8, 19}};
  for (const Row& row : rows) EXPECT_EQ(Bus(row.bus)->GetNodeRank(), row.rank) << row.bus;
  // A generator regulating another bus: 13 at its own bus, 17 at the regulated one.
  ps_.GetGen(1)->SetRegBus(Bus(2));
  ps_.ComputeNodeRanks();
  EXPECT_EQ(Bus(7)->GetNodeRank(), 13u);
  EXPECT_EQ(Bus(2)->GetNodeRank(), 17u);
  // DC line terminals rank 14 whatever their status, converter buses 18; a regulated bus
  // stays above a terminal, a slack above a converter.
  test::AddTestDCLine(ps_, Bus(3), Bus(2))->SetOpen();
  TMultiTerminalDC* record = test::AddRecord(ps_, KyMTDCModePower, 6);
  for (const int n : {6, 8}) test::AddConverter(*record, test::ConverterData(Bus(n), KyMTDCRectifier, 100));
  ps_.ComputeNodeRanks();
  const Row dcRows[] = {{3, 14}, {2, 17}, {6, 18}, {8, 19}};
  for (const Row& row : dcRows) EXPECT_EQ(Bus(row.bus)->GetNodeRank(), row.rank) << row.bus;
}

TEST_F(SolutionSetUpTest, ZeroImpedanceGroupsAndTheirRepresentative) {
  Buses(4);
  Branch(1, 2, KyBranchDeviceZBR, 0, 0);
  Branch(2, 3, KyBranchDeviceZBR, 0, 0);
  TTRLine* open = Branch(3, 4, KyBranchDeviceZBR, 0, 0, 0);
  Branch(1, 4, KyBranchDeviceLine, 0.01, 0.1);
  struct Row {
    const char* name;
    int priority[3];
    int representative;
  } rows[] = {
      {"equal priority and rank: the lowest number", {0, 0, 0}, 1},
      {"the highest priority", {0, 5, 1}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (int k = 0; k < 3; ++k) Bus(k + 1)->SetPriority(row.priority[k]);
    ps_.BuildZBRGroups();
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(Bus(k)->GetZBRHead(), Bus(row.representative)) << k;
    EXPECT_EQ(Bus(row.representative)->ZBRMembers().size(), 3u);
    EXPECT_EQ(Bus(4)->GetZBRHead(), Bus(4));  // the open one joins nothing
  }
  // A generator gives its bus the better rank.
  for (int k = 1; k <= 3; ++k) Bus(k)->SetPriority(0);
  Gen(3);
  ps_.BuildZBRGroups();
  EXPECT_EQ(Bus(1)->GetZBRHead(), Bus(3));
  EXPECT_TRUE(ps_.ZBRStatusUnchanged());
  open->SetStatus(1);
  EXPECT_FALSE(ps_.ZBRStatusUnchanged());
}

// A restore gives back the zero-impedance groups and node ranks of the state it puts back:
// built again after a solve that opened a zero-impedance branch or took a unit off and built
// them so, kept when nothing built them since its last restore.
TEST_F(SolutionSetUpTest, ARestoreGivesBackTheGroupsAndRanksOfItsState) {
  Buses(3);
  TTRLine* zbr = Branch(1, 2, KyBranchDeviceZBR, 0, 0);
  Branch(2, 3);
  TGen* gen = Gen(3);
  TSystemState state(ps_, false);
  state.Capture(false, false);
  auto joined = [&] { return Bus(1)->GetZBRHead() == Bus(2)->GetZBRHead(); };
  state.Restore(false, false, false);
  ASSERT_TRUE(joined());
  ASSERT_EQ(Bus(3)->GetNodeRank(), 17u);
  zbr->SetStatus(0);
  ps_.BuildZBRGroups();
  ASSERT_FALSE(joined());
  state.Restore(false, false, false);
  EXPECT_TRUE(joined());
  gen->SetStatus(0);
  ps_.BuildZBRGroups();
  ASSERT_EQ(Bus(3)->GetNodeRank(), 13u);
  state.Restore(false, false, false);
  EXPECT_EQ(Bus(3)->GetNodeRank(), 17u);
  // A branch opened and closed again between two restores, nothing built meanwhile.
  zbr->SetStatus(0);
  state.Restore(false, false, false);
  EXPECT_TRUE(joined());
  EXPECT_EQ(Bus(3)->GetNodeRank(), 17u);
  EXPECT_FALSE(zbr->IsOpen());
}

TEST_F(SolutionSetUpTest, RemoteRegulationBlockedByAVoltageControlledBusIsReportedOnce) {
  // 1 regulates 3; bus 2 between them holds its own voltage.
  Buses(3);
  Branch(1, 2);
  Branch(2, 3);
  Gen(1, Bus(3));
  TGen* middle = Gen(2);
  ps_.BuildZBRGroups();
  ps_.CheckRemoteRegulation();
  EXPECT_FALSE(Bus(1)->GetRegulationAllowed());
  ASSERT_EQ(log_.lines.size(), 1u);
  ps_.CheckRemoteRegulation();
  EXPECT_EQ(log_.lines.size(), 1u);  // nothing changed: no repetition
  middle->SetAVR(false);             // the path clears
  ps_.CheckRemoteRegulation();
  EXPECT_TRUE(Bus(1)->GetRegulationAllowed());
  EXPECT_EQ(log_.lines.size(), 2u);
}

// ---- Flat start and steps ----

TEST_F(SolutionSetUpTest, FlatStart) {
  Buses(3);
  Branch(1, 2);
  TTRLine* tie = Branch(2, 3, KyBranchDeviceZBR, 0, 0);
  Gen(1);
  Bus(1)->SetBusType(KyBusTypeSlack);
  ps_.AddSlackBus(Bus(1));
  Bus(2)->LoadChain().push_back(new TBusLoad("1", 1, Bus(2), 1, 1, 0.5F, 0.1F, 0, 0, 0, 0, 1, 1));
  ps_.DetermineIslands(true, true);
  auto set = [this](double v1, double a1, double v2, double v3) {
    Bus(1)->SetVoltPolar(v1, a1 * kPi / 180);
    Bus(2)->SetVoltPolar(v2, 0.1);
    Bus(3)->SetVoltPolar(v3, 0.2);
  };
  // Uniform: the slack gets 1.0 and keeps its angle; the others 1.0 at the slack's angle.
  set(0.98, 30, 0.9, 0.95);
  ps_.ResetToFlatStart(false, true, true, false, false, false);
  EXPECT_DOUBLE_EQ(Bus(1)->GetVoltPU(), 1.0);
  EXPECT_NEAR(Bus(1)->GetAngleRad(), 30 * kPi / 180, 1e-12);
  for (const int n : {2, 3}) {
    EXPECT_DOUBLE_EQ(Bus(n)->GetVoltPU(), 1.0);
    EXPECT_NEAR(Bus(n)->GetAngleRad(), 30 * kPi / 180, 1e-12);
  }
  // Not uniform: the slack keeps magnitude and angle; a zero-impedance tie carries a
  // magnitude that is not 1.0 from its from bus, else the to bus's.
  struct Row {
    double from;
    double to;
    double both;
  } rows[] = {{1.0, 1.03, 1.03}, {1.02, 1.03, 1.02}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.from);
    set(0.98, 30, 1.0, 1.0);
    ps_.ResetToFlatStart(false, false, false, false, false, false);
    EXPECT_DOUBLE_EQ(Bus(1)->GetVoltPU(), 0.98);
    Bus(2)->SetVoltPolar(row.from, 0);
    Bus(3)->SetVoltPolar(row.to, 0);
    ps_.ResetToFlatStart(false, false, false, false, false, false);
    EXPECT_DOUBLE_EQ(Bus(2)->GetVoltPU(), row.both);
    EXPECT_DOUBLE_EQ(Bus(3)->GetVoltPU(), row.both);
  }
  EXPECT_EQ(tie->GetFromBus(), Bus(2));
}

TEST_F(SolutionSetUpTest, StepsOfTheIterativeSolutions) {
  Buses(2);
  Bus(1)->SetVoltPolar(1.0, 0.5);
  Bus(2)->SetVoltPolar(0.1, 3.0);
  // A magnitude driven negative becomes positive half a turn further, within [-pi, pi].
  ps_.ApplyPolarStep({{0, 0}, {0.1, 0.02}, {0.2, -0.3}});
  EXPECT_NEAR(Bus(1)->GetVoltPU(), 1.02, 1e-12);
  EXPECT_NEAR(Bus(2)->GetVoltPU(), 0.2, 1e-12);
  EXPECT_NEAR(Bus(2)->GetAngleRad(), 3.2 + kPi - 2 * kPi, 1e-12);
  // A rectangular step larger than 0.25 is scaled down.
  Bus(1)->SetVoltRect(1.0, 0.0);
  Bus(2)->SetVoltRect(1.0, 0.0);
  const long double used = ps_.ApplyRectangularStep({{0, 0}, {0.5F, 0.1F}, {-0.2F, 0.0F}}, true, true, 1.0L);
  EXPECT_NEAR(static_cast<double>(used), 0.5, 1e-12);
  EXPECT_NEAR(Bus(1)->GetBusE(), 0.75, 1e-7);
  EXPECT_NEAR(Bus(1)->GetBusF(), -0.05, 1e-7);
  EXPECT_NEAR(Bus(2)->GetBusE(), 1.1, 1e-7);
  EXPECT_NEAR(Bus(1)->GetVoltPU(), std::hypot(0.75, 0.05), 1e-7);
  // Angles added and set, reduced by whole turns.
  ps_.SetAngles({0, 7.0, -7.0}, true);
  EXPECT_NEAR(Bus(1)->GetAngleRad(), 7.0 - 2 * kPi, 1e-12);
  EXPECT_NEAR(Bus(2)->GetAngleRad(), -7.0 + 2 * kPi, 1e-12);
  ps_.AddAngles({0, 3.0, 0.0});
  EXPECT_NEAR(Bus(1)->GetAngleRad(), 7.0 - 2 * kPi + 3.0 - 2 * kPi, 1e-12);
  // A closed branch whose ends differ by more than a turn.
  Branch(1, 2);
  ps_.SetAngles({0, 0.0, 7.0}, false);
  EXPECT_TRUE(ps_.HasExcessiveAngleDifference());
  ps_.SetAngleCheck(false);
  EXPECT_FALSE(ps_.HasExcessiveAngleDifference());
}

// A polar step leaves each angle where the IEEE remainder by a whole turn puts it, to the
// bit: inside half a turn, across it by a little or by most of a turn, at the half and
// turn-and-a-half ties (rounded to an even count of turns), beyond several turns.
TEST_F(SolutionSetUpTest, APolarStepWrapsAnglesAsTheRemainderByATurn) {
  const double turn = 2 * kPi;
  const double angles[] = {0.0,
                           kPi,
                           -kPi,
                           std::nextafter(kPi, 4.0),
                           -std::nextafter(kPi, 4.0),
                           4.55,
                           -4.55,
                           turn,
                           -turn,
                           std::nextafter(3 * kPi, 0.0),
                           -std::nextafter(3 * kPi, 0.0),
                           3 * kPi,
                           -3 * kPi,
                           std::nextafter(3 * kPi, 20.0),
                           turn + kPi,
                           -(turn + kPi),
                           4 * kPi - 1e-9,
                           4 * kPi,
                           7.5 * kPi,
                           -11.2,
                           123.456};
  Buses(1);
  for (const double angle : angles) {
    SCOPED_TRACE(angle);
    Bus(1)->SetVoltPolar(1.0, 0.0);
    ps_.ApplyPolarStep({{0, 0}, {angle, 0}});
    const double expected = angle >= -kPi && angle <= kPi ? angle : std::remainder(angle, turn);
    EXPECT_EQ(Bus(1)->GetAngleRad(), expected);
    EXPECT_LE(std::fabs(Bus(1)->GetAngleRad()), kPi);
  }
}

// A step over a table longer than the walk looks ahead: each bus moves by its own row and
// no other, the buses past a short step keep their voltages, and the settled angles are
// those of the parts.
TEST_F(SolutionSetUpTest, ARectangularStepMovesEachBusByItsOwnRowOnly) {
  constexpr int kBuses = 41;
  Buses(kBuses);
  struct TRow {
    const char* what;
    int rows;  // step rows after the unused row 0
    bool limit;
    long double factor;
    float second;  // the second parts of the step rows are Second times the row's number mod 7
  };
  const TRow rows[] = {
      {"every bus", kBuses, false, 1.0L, -0.003F},
      {"a step of the first buses only", kBuses - 9, false, 0.5L, -0.003F},
      {"a step longer than the table", kBuses + 13, false, 1.0L, -0.003F},
      {"a step of fewer buses than the look ahead", 5, false, 1.0L, -0.003F},
      {"a step limited by a first part", kBuses, true, 4.0L, -0.003F},
      {"a step limited by a second part", kBuses - 9, true, 4.0L, -0.03F},
      {"a limited step that needs no cut", kBuses, true, 2.0L, -0.003F},
      {"no rows", 0, false, 1.0L, -0.003F},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::array<float, 2>> step(static_cast<std::size_t>(row.rows) + 1, {0.0F, 0.0F});
    for (int i = 1; i <= row.rows; ++i)
      step[static_cast<std::size_t>(i)] = {0.002F * static_cast<float>(i), row.second * static_cast<float>(i % 7)};
    for (int i = 1; i <= kBuses; ++i) ps_.GetBus(i)->SetVoltRect(1.0 + 0.001 * i, 0.01 * (i % 5) - 0.02);
    const long double used = ps_.ApplyRectangularStep(step, row.limit, true, row.factor);
    ps_.SettleAngles();
    // (A limited step is cut to 0.25 per unit at its largest part.)
    const double largest = std::max(0.002 * std::min(kBuses, row.rows), std::fabs(row.second) * 6.0);
    const double factor =
        row.limit ? std::min(static_cast<double>(row.factor), 0.25 / largest) : static_cast<double>(row.factor);
    EXPECT_NEAR(static_cast<double>(used), factor, 1e-6);
    for (int i = 1; i <= kBuses; ++i) {
      SCOPED_TRACE(i);
      const TBus* bus = ps_.GetBus(i);
      const bool moved = i <= row.rows;
      const double e = 1.0 + 0.001 * i - (moved ? factor * 0.002 * i : 0.0);
      const double f = 0.01 * (i % 5) - 0.02 - (moved ? factor * row.second * (i % 7) : 0.0);
      EXPECT_NEAR(bus->GetBusE(), e, 1e-7);
      EXPECT_NEAR(bus->GetBusF(), f, 1e-7);
      EXPECT_EQ(bus->GetVoltPU(), std::sqrt(bus->GetBusE() * bus->GetBusE() + bus->GetBusF() * bus->GetBusF()));
      EXPECT_EQ(bus->GetAngleRad(), std::atan2(bus->GetBusF(), bus->GetBusE()));
    }
  }
}

// ---- Services ----

TEST_F(SolutionSetUpTest, OPFReserveTests) {
  Buses(2);
  Branch(1, 2, KyBranchDeviceLine, 0.02, 0.2);
  Bus(1)->SetVoltPolar(1.02, 0.1);
  Bus(2)->SetVoltPolar(0.97, -0.05);
  ps_.BuildYBus();

  TGen* gen = Gen(1);
  gen->SetMWMax(1.0F);
  double sum = 0;
  double max = 0;
  double min = 0;
  struct Row {
    float mw;
    float reserve;
    bool shortOfReserve;
  } rows[] = {{1.0F, 0.0F, true}, {0.5F, 0.5F, true}, {0.9F, 0.09F, false}};
  for (const Row& row : rows) {
    gen->SetMW(row.mw);
    gen->SetReserveMW(0, row.reserve);
    EXPECT_EQ(ps_.OPFGenUpReserveShort(gen, sum, max, min), row.shortOfReserve) << row.mw;
  }
  gen->SetStatus(0);
  EXPECT_FALSE(ps_.OPFGenUpReserveShort(gen, sum, max, min));
}

}  // namespace solution_set_up_test
}  // namespace ky
