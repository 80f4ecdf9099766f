/*
 * Checks how a case adjusts its controls: the clamping of transformer taps and phases, the moves
 * and mode changes of switched shunts, and the decision on which side of a transformer its
 * regulated bus lies. The tests build small networks, change a control through the case and read
 * back the device, the Y-bus or the log. Where the Y-bus is compared, it is built before the
 * change, so that the change has a matrix to be carried into. The log sink and the shunt check
 * option reach beyond a single case, so the fixtures put them back in TearDown.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "options/SolutionOptions.h"
#include "support/EdgeCases.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace power_system_controls_test {

// The transformer data is attached before the branch goes into the case, so the case receives a
// complete transformer. A transformer parallel to another branch needs a circuit of its own, which
// is why the last argument can be set.
TTRLine* AddTransformer(TPowerSystem& ps, TBus* from, TBus* to, std::int16_t type, TBus* regBus, double tapMin,
                        double tapMax, double x = 0.1, const char* circuit = "1") {
  auto* xf = new TTRLine(from, to, circuit, 1, KyBranchDeviceTransformer);
  xf->SetX(x);
  xf->SetXFData(std::make_unique<TXFormer>(type, xf, regBus, tapMin, tapMax, 0.95, 1.05, 0.00625, 0.0F, 0.0F));
  EXPECT_TRUE(ps.InsertBranch(xf));
  return xf;
}

// SetBranchTapAndPhase: (type, limits, asked tap or phase) -> the value kept.
struct TClampCase {
  const char* Name;
  std::int16_t Type;
  double Min;
  double Max;
  double Asked;
  double Kept;
};

class BranchTapAndPhaseTest : public ::testing::TestWithParam<TClampCase> {};

TEST_P(BranchTapAndPhaseTest, LimitsClampTheValue) {
  const TClampCase c = GetParam();
  TOPFSystem ps("Clamp");
  test::AddTestBus(ps, 1);
  test::AddTestBus(ps, 2);
  TTRLine* xf = AddTransformer(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), c.Type, ps.GetBusByNumber(2), c.Min, c.Max);
  // The matrix has to stand before the tap changes; the check at the end is about updating it, not
  // about building it.
  ps.BuildYBus(false);
  const bool phase = c.Type == KyXFTypePhase;
  // The arguments are phase, then tap. The one not under test gets its neutral value: phase 0 for
  // a tap changer, tap 1 for a phase shifter.
  ps.SetBranchTapAndPhase(xf, phase ? c.Asked : 0.0, phase ? 1.0 : c.Asked);
  EXPECT_FLOAT_EQ(static_cast<float>(phase ? xf->GetPhase() : xf->GetTap()), static_cast<float>(c.Kept));
  // The Y-bus follows.
  const std::unique_ptr<TYBus> built = TYBus::BuildFromCase(ps, false);
  EXPECT_NEAR(ps.GetYBus()->FindEntry(1, 2)->B, built->FindEntry(1, 2)->B, 1e-9);
}

// A minimum of 0 switches the limits off: the second row keeps 1.2 although its maximum is 1.1.
// The same request with a minimum of 0.9 is cut to 1.1.
INSTANTIATE_TEST_SUITE_P(Limits, BranchTapAndPhaseTest,
                         ::testing::Values(TClampCase{"LTCAboveItsMaximum", KyXFTypeLTC, 0.9, 1.1, 1.2, 1.1},
                                           TClampCase{"LTCWithoutAMinimum", KyXFTypeLTC, 0.0, 1.1, 1.2, 1.2},
                                           TClampCase{"PhaseBelowItsMinimum", KyXFTypePhase, -30, 30, -40, -30}),
                         [](const ::testing::TestParamInfo<TClampCase>& p) { return std::string(p.param.Name); });

// ---------------------------------------------------------------------------------------
// Switched shunts

// Bus 1 with a generator regulating it, bus 2 with a wind-Mvar shunt regulating bus 1's
// generator output (band 0.2 .. 0.3, target 0.25) and marked for a move.
class ShuntTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recording log goes in first, so it also catches what the setup itself logs.
    previous_ = SetKyLogSink(&log_);
    test::AddTestBus(ps_, 1, test::TTestBus().OfType(KyBusTypeSlack));
    test::AddTestBus(ps_, 2);
    auto* gen = new TGen("1", Bus(1), nullptr, 1, 0.0F, 5.0F, -5.0F, 5.0F, 1.0F, 0.5F, 1.0F);
    BusAddGen(*Bus(1), ps_.GetGen(ps_.InsertGen(gen)));
    test::AddTestLine(ps_, Bus(1), Bus(2), 0.1);
    // Three blocks of one step with 0.1 each let the shunt range from 0 to 0.3 per unit; the
    // remaining array entries stay zero.
    std::array<float, 10> mvar{0.1F, 0.1F, 0.1F};
    std::array<std::int16_t, 10> steps{1, 1, 1};
    // The band is passed with its upper limit first, 0.3 and then 0.2.
    shunt_ = new TSwitchedSHunt(Bus(2), Bus(1), 1, KySSModeContinuous, 3, 0.3F, 0.2F, 0.0F, mvar, steps, false, "1",
                                KySSRegulatesGenMvar, 0.0F, 0.0F, 0.0F);
    shunt_->SetWind(true);
    shunt_->SetDesiredValue(0, 0.25F);
    // A move is requested in two places: this mark on the shunt and the pending flag on the case.
    // The tests follow both, since a completed move has to clear both.
    shunt_->SetRecheck(true);
    Bus(2)->SwitchedShuntList().push_back(shunt_);
    // Built after the shunt has joined its bus, so that the matrix covers it.
    ps_.BuildYBus(true);
    ps_.SetShuntMovePending(true);
  }
  // The shunt check option is static, so a test that turns it off would otherwise change the tests
  // after it. The log is a member of the fixture, and the case must not keep logging to it once
  // the fixture is gone.
  void TearDown() override {
    TTesSolutionOptions::setChkShunts(true);
    SetKyLogSink(previous_);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TOPFSystem ps_{"Shunts"};
  TSwitchedSHunt* shunt_ = nullptr;
  test::TRecordingLog log_;
  IKyLogSink* previous_ = nullptr;
 public:
  void WithoutShuntChecksNothingMovesAndTheRequestWaits();
};

// Switching the checks off postpones the move and does not cancel it: the pending flag, the mark
// on the shunt and its Mvar all stay as they were, so a later call with the checks on can still
// act.
void ShuntTargetTest::WithoutShuntChecksNothingMovesAndTheRequestWaits() {
  TTesSolutionOptions::setChkShunts(false);
  ps_.MoveSwitchedShuntsToTarget();
  EXPECT_TRUE(ps_.GetShuntMovePending());
  EXPECT_TRUE(shunt_->GetRecheck());
  EXPECT_EQ(shunt_->GetNominalMvar(), 0.0F);
}

class ShuntTargetEdgeCases : public ShuntTargetTest, public ::testing::WithParamInterface<test::TEdgeCase<ShuntTargetTest>> {};

TEST_P(ShuntTargetEdgeCases, Holds) { (this->*GetParam().Check)(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, ShuntTargetEdgeCases,
                         ::testing::Values(
                                           test::TEdgeCase<ShuntTargetTest>{"WithoutShuntChecksNothingMovesAndTheRequestWaits", &ShuntTargetTest::WithoutShuntChecksNothingMovesAndTheRequestWaits}),
                         test::EdgeCaseName<test::TEdgeCase<ShuntTargetTest>>);

TEST_F(ShuntTargetTest, AMarkedShuntMovesTowardsItsTarget) {
  // The regulated value (0.5 of the generator plus the shunt's own) lies above the band:
  // the shunt moves by target - value = -0.25, as far as its blocks allow (down to 0).
  shunt_->SetNominalMvar(0.3F);
  // Read after the starting output is set and before the move, so the difference below comes from
  // the move alone.
  const double before = ps_.GetYBus()->DiagonalOf(Bus(2))->B;
  ps_.MoveSwitchedShuntsToTarget();
  EXPECT_FALSE(ps_.GetShuntMovePending());
  EXPECT_FALSE(shunt_->GetRecheck());
  EXPECT_NEAR(shunt_->GetNominalMvar(), 0.0, 1e-6);
  // The shunt goes from 0.3 to 0, and the susceptance on the bus diagonal must fall by the same
  // 0.3.
  EXPECT_NEAR(ps_.GetYBus()->DiagonalOf(Bus(2))->B - before, -0.3, 1e-6);
  EXPECT_EQ(log_.Count("Switched shunt at bus "), 1);
  // The log gives Mvar and not per unit: 0.3 on a base of 100 appears as 30.0.
  EXPECT_NE(log_.lines.front().find("moved from   30.0 to    0.0 Mvars"), std::string::npos) << log_.lines.front();
}

TEST_F(ShuntTargetTest, InnerLoopShuntsTurnContinuousAndBackToTheirBlocks) {
  std::array<float, 10> mvar{0.1F, 0.1F};
  std::array<std::int16_t, 10> steps{1, 1};
  // Two blocks of 0.1 allow the outputs 0, 0.1 and 0.2, so the starting 0.13 lies between two
  // steps.
  auto* discrete = new TSwitchedSHunt(Bus(2), Bus(2), 1, KySSModeDiscrete, 2, 1.05F, 0.95F, 0.13F, mvar, steps, true,
                                      "2", KySSRegulatesVolt, 0.0F, 0.0F, 0.0F);
  // Fixing the fixture's own shunt keeps it out of the collected list, which leaves the new one as
  // the only entry.
  shunt_->SetControlMode(KySSModeFixed, false);
  Bus(2)->SwitchedShuntList().push_back(discrete);
  std::vector<TSwitchedSHunt*> list;
  ASSERT_TRUE(ps_.CollectInnerLoopShunts(list));
  ASSERT_EQ(list, std::vector<TSwitchedSHunt*>{discrete});
  ps_.SetShuntsControlMode(list, KySSModeContinuous);
  EXPECT_EQ(discrete->GetControlMode(), KySSModeContinuous);
  // Rebuilt while the shunt is continuous, so the matrix holds the 0.13 from which the next change
  // is measured.
  ps_.BuildYBus(false);
  const double before = ps_.GetYBus()->DiagonalOf(Bus(2))->B;
  ps_.SetShuntsControlMode(list, KySSModeDiscrete);
  EXPECT_EQ(discrete->GetControlMode(), KySSModeDiscrete);
  EXPECT_NEAR(discrete->GetNominalMvar(), 0.2, 1e-6);  // 0.13 lies 30 % above one block: two
  // Returning to blocks raises the output from 0.13 to 0.2, and the matrix has to take up the 0.07
  // between them.
  EXPECT_NEAR(ps_.GetYBus()->DiagonalOf(Bus(2))->B - before, 0.07, 1e-6);
}

// ---------------------------------------------------------------------------------------
// Regulated-bus side of transformers

// A chain 1 - 2 - 3 - 4 - 5: transformer 2 -> 3 regulates the bus the test names; 4 - 5 is
// joined by a zero-impedance branch.
class RegulatedSideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetKyLogSink(&log_);
    for (int n = 1; n <= 5; ++n) test::AddTestBus(ps_, n, n == 1 ? test::TTestBus().OfType(KyBusTypeSlack) : test::TTestBus());
    auto* gen = new TGen("1", Bus(1), nullptr, 1, 0.0F, 5.0F, -5.0F, 5.0F, 1.0F, 0.0F, 0.0F);
    BusAddGen(*Bus(1), ps_.GetGen(ps_.InsertGen(gen)));
    test::AddTestLine(ps_, Bus(1), Bus(2), 0.1);
    xf_ = AddTransformer(ps_, Bus(2), Bus(3), KyXFTypeLTC, Bus(3), 0.9, 1.1);
    test::AddTestLine(ps_, Bus(3), Bus(4), 0.1);
    // No impedance is set on this branch, which is what makes it join buses 4 and 5 into one
    // group.
    auto* zbr = new TTRLine(Bus(4), Bus(5), "1", 1, KyBranchDeviceLine);
    ASSERT_TRUE(ps_.InsertBranch(zbr));
    // Called after the last branch is in place; tests that add branches later build the matrix or
    // the groups again before they ask for a side.
    ps_.BuildYBus(true);
  }
  void TearDown() override {
    // Removes the stub that some tests install, so that no later determination calls it.
    ps_.SetTapSensitivityFunction(nullptr);
    SetKyLogSink(previous_);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  // Reads the decision as the text of a field: Not Determined, From or To.
  std::string Side() const { return xf_->SGGetField(2939, 0, 0, 0, 0); }
  TOPFSystem ps_{"Sides"};
  TTRLine* xf_ = nullptr;
  test::TRecordingLog log_;
  IKyLogSink* previous_ = nullptr;
 public:
  void ATerminalIsDecidedByTopologyWithOnlyTheHeading();
  void PhaseShiftersAndMvarControlAreNeverDecidedAndDecisionsStay();
};

constexpr const char* kHeading = "Determining the side of transformer on which regulated buses are.  This is needed";

void RegulatedSideTest::ATerminalIsDecidedByTopologyWithOnlyTheHeading() {
  EXPECT_EQ(Side(), "Not Determined");
  // Method 2 would allow a search by path distance, but the regulated bus is the to bus itself, so
  // topology settles it and the heading stays the only line logged.
  ps_.DetermineXFRegulatedBusSides(false, 2);
  EXPECT_EQ(Side(), "To");
  ASSERT_EQ(log_.lines.size(), 1U);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(log_.lines[0].rfind(kHeading, 0), 0U);
  EXPECT_TRUE(log_.updates[0]);
}

// The side of a regulated bus beyond the to bus by each method (and the heading).
struct TSideCase {
  const char* Name;
  int Regulated;
  std::uint8_t Method;
  double Sensitivity;  // answered by the installed tap sensitivity
  const char* Side;
};

// The case takes a plain function pointer, which cannot carry a value of its own. The stub
// therefore answers from this global, which each test sets before it asks for the sides.
double gSensitivity = 0;
double StubSensitivity(TPowerSystem&, TTRLine*, TBus*, bool) { return gSensitivity; }

class RegulatedSideMethodTest : public RegulatedSideTest, public ::testing::WithParamInterface<TSideCase> {};

TEST_P(RegulatedSideMethodTest, SidesBeyondTheTerminals) {
  const TSideCase c = GetParam();
  xf_->XFData()->SetRegBus(Bus(c.Regulated));
  gSensitivity = c.Sensitivity;
  ps_.SetTapSensitivityFunction(&StubSensitivity);
  ps_.DetermineXFRegulatedBusSides(false, c.Method);
  EXPECT_EQ(Side(), c.Side);
  // Method 0 does its work without logging the heading.
  EXPECT_EQ(log_.Count(kHeading), c.Method == 0 ? 0 : 1);
  if (c.Method == 1) {
    EXPECT_EQ(xf_->XFData()->GetSensitivity(), c.Sensitivity);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Methods, RegulatedSideMethodTest,
    ::testing::Values(
        // Bus 4 lies one branch beyond the to bus: topology decides.
        TSideCase{"OneBranchBeyond", 4, 0, 0.0, "To"},
        // Bus 5 lies in the zero-impedance group of 4: the same.
        TSideCase{"InAZeroImpedanceGroupBeyond", 5, 0, 0.0, "To"},
        // Bus 1 lies one branch beyond the from bus.
        TSideCase{"OneBranchBeyondFrom", 1, 0, 0.0, "From"}),
    [](const ::testing::TestParamInfo<TSideCase>& p) { return std::string(p.param.Name); });

// A longer chain: the regulated bus is two branches beyond the to bus.
class FarRegulatedSideTest : public RegulatedSideTest, public ::testing::WithParamInterface<TSideCase> {};

TEST_P(FarRegulatedSideTest, MethodsBeyondTopology) {
  const TSideCase c = GetParam();
  test::AddTestBus(ps_, 6);
  test::AddTestLine(ps_, Bus(5), Bus(6), 0.1);
  // Bus 6 and its line are new, so the matrix is built again before the sides are determined.
  ps_.BuildYBus(true);
  xf_->XFData()->SetRegBus(Bus(6));
  gSensitivity = c.Sensitivity;
  ps_.SetTapSensitivityFunction(&StubSensitivity);
  ps_.DetermineXFRegulatedBusSides(false, c.Method);
  EXPECT_EQ(Side(), c.Side);
}

INSTANTIATE_TEST_SUITE_P(Methods, FarRegulatedSideTest,
                         ::testing::Values(TSideCase{"TopologyOnly", 6, 0, 0.0, "Not Determined"},
                                           TSideCase{"SensitivityAtTheThreshold", 6, 1, 0.2, "Not Determined"},
                                           TSideCase{"NegativeSensitivityAtTheThreshold", 6, 1, -0.2, "Not Determined"},
                                           TSideCase{"NegativeSensitivity", 6, 1, -0.5, "To"},
                                           TSideCase{"PositiveSensitivity", 6, 1, 0.5, "From"},
                                           TSideCase{"PathDistance", 6, 2, 0.0, "To"}),
                         [](const ::testing::TestParamInfo<TSideCase>& p) { return std::string(p.param.Name); });

void RegulatedSideTest::PhaseShiftersAndMvarControlAreNeverDecidedAndDecisionsStay() {
  // Both extra transformers lie parallel to the zero-impedance branch between 4 and 5, so they
  // take circuits 2 and 3. Their regulated bus is one branch away, close enough for topology to
  // decide if their types were considered.
  TTRLine* shifter = AddTransformer(ps_, Bus(4), Bus(5), KyXFTypePhase, Bus(3), -30, 30, 0.1, "2");
  TTRLine* mvar = AddTransformer(ps_, Bus(4), Bus(5), KyXFTypeMvar, Bus(3), 0.9, 1.1, 0.1, "3");
  ps_.BuildYBus(true);
  // With true as the first argument only undetermined transformers are examined; with false each
  // decision is made anew.
  ps_.DetermineXFRegulatedBusSides(true, 2);
  EXPECT_EQ(Side(), "To");
  EXPECT_EQ(shifter->SGGetField(2939, 0, 0, 0, 0), "Not Determined");
  EXPECT_EQ(mvar->SGGetField(2939, 0, 0, 0, 0), "Not Determined");
  // Now the regulated bus moves to the from side; a second call for the undetermined ones
  // keeps the decision.
  xf_->XFData()->SetRegBus(Bus(1));
  xf_->XFData()->SetControlFlag(1, false);
  ps_.DetermineXFRegulatedBusSides(true, 2);
  EXPECT_EQ(Side(), "To");
  ps_.DetermineXFRegulatedBusSides(false, 2);
  // Bus 1 is one branch beyond the from bus, so the fresh decision changes from To to From.
  EXPECT_EQ(Side(), "From");
}

class RegulatedSideEdgeCases : public RegulatedSideTest, public ::testing::WithParamInterface<test::TEdgeCase<RegulatedSideTest>> {};

TEST_P(RegulatedSideEdgeCases, Holds) { (this->*GetParam().Check)(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, RegulatedSideEdgeCases,
                         ::testing::Values(
                                           test::TEdgeCase<RegulatedSideTest>{"ATerminalIsDecidedByTopologyWithOnlyTheHeading", &RegulatedSideTest::ATerminalIsDecidedByTopologyWithOnlyTheHeading},
                                           test::TEdgeCase<RegulatedSideTest>{"PhaseShiftersAndMvarControlAreNeverDecidedAndDecisionsStay", &RegulatedSideTest::PhaseShiftersAndMvarControlAreNeverDecidedAndDecisionsStay}),
                         test::EdgeCaseName<test::TEdgeCase<RegulatedSideTest>>);

TEST_F(RegulatedSideTest, ClosestLinkIntoTheRegulatedGroupHasTheSmallestReactance) {
  // Bus 3 now has two links into the group of 4 and 5: the existing one to 4 with 0.1 and this one
  // to 5 with 0.05.
  test::AddTestLine(ps_, Bus(3), Bus(5), 0.05);
  // The search works on the zero-impedance groups, so they are formed before it is called.
  ps_.BuildZBRGroups();
  TTRLine* link = ps_.FindClosestLinkToGroup(Bus(3), Bus(4));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetToBus(), Bus(5));  // into 4's group over the smaller reactance
  // Bus 1 is joined only to bus 2, so it has no direct link into the group and the answer is null.
  EXPECT_EQ(ps_.FindClosestLinkToGroup(Bus(1), Bus(4)), nullptr);
  // Within one group: the branches straight to the regulated bus.
  EXPECT_EQ(ps_.FindClosestLinkToGroup(Bus(4), Bus(5))->GetToBus(), Bus(5));
}

}  // namespace power_system_controls_test
}  // namespace ky
