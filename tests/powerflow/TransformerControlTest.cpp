/*
 * Exercises the transformer controls of the power flow on small networks built in code: tap and
 * phase sensitivities, control steps, limits, control counters and the grouping of parallel units.
 * Most tests follow one path: add buses and a slack generator, add loads, transformers and lines,
 * build the admittance matrix, solve if the check needs a solved state, then call the control and
 * read back taps, ranges and log entries. The fixtures install a recording log for the length of a
 * test, so messages are counted as part of the result. Checks that need a fixture are public
 * member functions run through tables of member pointers; the grouping checks are plain functions.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "case/OPFSystem.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "options/SolutionOptions.h"
#include "powerflow/ParallelTransformers.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/PowerFlowTestCases.h"
#include "powerflow/TransformerControl.h"
#include "support/EdgeCases.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace transformer_control_test {

// The generator is built with the present voltage of the bus, so the bus must already have its
// voltage when this is called. The pointer used afterwards is the one fetched from the system by
// the index that InsertGen returned, and the bus is linked to that one.
TGen* AddSlackGen(TPowerSystem& ps, TBus* bus) {
  auto* gen = new TGen("1", bus, nullptr, 1, 0.0F, 9.0F, -9.0F, 9.0F, static_cast<float>(bus->GetVoltPU()), 0.0F, 0.0F);
  TGen* inserted = ps.GetGen(ps.InsertGen(gen));
  BusAddGen(*bus, inserted);
  return inserted;
}

// Routes log output into log_ while a test runs. SetKyLogSink hands back the sink it replaces, and
// TearDown puts that one back, so no later test writes into a destroyed fixture.
class TransformerTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetKyLogSink(&log_); }
  void TearDown() override { SetKyLogSink(previous_); }
  test::TRecordingLog log_;
  IKyLogSink* previous_ = nullptr;
 public:
  // Public because the tables at namespace scope take the addresses of these members, which
  // protected access would forbid.
  void SixtyVoltageRowsSwitchToSelfSteppingOfAtMostFivePercent();
  void PhaseShifterOnASmallReactanceMovesAtMostItsAngleLimitPerStep();
};

// ---------------------------------------------------------------------------------------
// Sensitivities against re-solved power flows

// Slack bus 1 (1.04 pu), load buses 2 and 3: the transformer 1 -> 2 of the kind under test,
// lines 2 - 3 and 1 - 3.
struct TSenseCase {
  const char* Name;
  // Chooses the regulated quantity as well as the control variable: voltage by tap, Mvar by tap or
  // MW by phase.
  std::int16_t Kind;
  double Step;  // of the tap, or degrees
};

class TapSensitivityTest : public ::testing::TestWithParam<TSenseCase> {};

// Returns the quantity that the given kind controls: the voltage of the to bus for an LTC,
// otherwise the Mvar or MW flow seen at the from bus. The test calls UpdateStoredFlows before each
// reading so that flows belong to the latest solution.
double Regulated(TTRLine& xf) {
  switch (xf.GetXFType()) {
    case KyXFTypeLTC: return xf.GetToBus()->GetVoltPU();
    case KyXFTypeMvar: return xf.GetMvarFlowAtBus(xf.GetFromBus(), false);
    default: return xf.GetMWFlowAtBus(xf.GetFromBus(), false);
  }
}

// Compares the calculated derivative with a finite difference: solve, read the regulated quantity,
// change tap or phase by Step, solve again and divide the change by Step. The loop 1 - 2 - 3 gives
// a phase shift a path around which it can drive power; in a purely radial network the MW flow
// would hardly react.
TEST_P(TapSensitivityTest, SensitivityMatchesTheChangeOfTheSolvedPowerFlow) {
  const TSenseCase c = GetParam();
  TOPFSystem ps("Sense");
  test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack).AtVoltage(1.04));
  test::AddTestBus(ps, 2);
  test::AddTestBus(ps, 3);
  AddSlackGen(ps, ps.GetBusByNumber(1));
  test::AddZipLoad(ps.GetBusByNumber(2), 0.5F, 0.2F, 0, 0, 0, 0);
  test::AddZipLoad(ps.GetBusByNumber(3), 0.4F, 0.1F, 0, 0, 0, 0);
  // Limits are in degrees for the phase shifter, -30 to 30, and in tap ratio for the other kinds,
  // 0.9 to 1.1.
  TTRLine* xf = test::AddControlledTransformer(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), c.Kind,
                                               ps.GetBusByNumber(2), c.Kind == KyXFTypePhase ? -30 : 0.9,
                                               c.Kind == KyXFTypePhase ? 30 : 1.1, 0.95, 1.05, 0.00625, 0.005, 0.08);
  test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 0.02, 0.1, 0.02);
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(3), 0.02, 0.15, 0.02);
  ps.BuildYBus(true);
  // The tight tolerance matters because the difference of two solutions is later divided by a step
  // as small as 0.002, which magnifies any remaining mismatch by 500.
  ASSERT_TRUE(test::SolveNewton(ps, 1e-7));
  // The meter has to match what Regulated reads: the to bus for voltage, the from bus for flows.
  TBus* meter = c.Kind == KyXFTypeLTC ? ps.GetBusByNumber(2) : ps.GetBusByNumber(1);
  const double s = CalculateXFTapSense(*xf, meter, ps, false, true);
  // For voltage control, both combinations of the last two flags must lead to the same
  // sensitivity.
  if (c.Kind == KyXFTypeLTC) {
    EXPECT_NEAR(CalculateXFTapSense(*xf, meter, ps, true, false), s, 1e-6);
  }
  xf->UpdateStoredFlows(false);
  const double before = Regulated(*xf);
  // The change goes through the admittance matrix as well as the transformer, so the next solution
  // sees it without a full rebuild.
  if (c.Kind == KyXFTypePhase)
    xf->ChangePhaseInYBus(ps.GetYBus(), xf->GetPhase() + c.Step);
  else
    xf->ChangeTapInYBus(ps.GetYBus(), xf->GetTap() + c.Step);
  ASSERT_TRUE(test::SolveNewton(ps, 1e-7));
  xf->UpdateStoredFlows(false);
  const double measured = (Regulated(*xf) - before) / c.Step;
  // The tolerance is 3 percent of the measured slope, taken as a magnitude because the slope may
  // be negative. If a tap step of 0.002 lowered the voltage by 0.0018, the slope would be -0.9 and
  // the calculated value could differ by 0.027.
  EXPECT_NEAR(s, measured, 0.03 * std::fabs(measured)) << "sensitivity " << s << ", re-solved " << measured;
}

// Steps are kept small, 0.002 in tap or 0.2 degrees, so that the finite difference stays close to
// the derivative at the starting point.
INSTANTIATE_TEST_SUITE_P(Kinds, TapSensitivityTest,
                         ::testing::Values(TSenseCase{"VoltageByTap", KyXFTypeLTC, 0.002},
                                           TSenseCase{"MvarByTap", KyXFTypeMvar, 0.002},
                                           TSenseCase{"MWByPhase", KyXFTypePhase, 0.2}),
                         [](const ::testing::TestParamInfo<TSenseCase>& p) { return std::string(p.param.Name); });

// Bus 3 is no terminal of the shifter 1 -> 2, so metering there must give exactly zero and one
// error entry. Metering at bus 1 must give a nonzero value on the same network. No power flow is
// solved here; the built admittance matrix and the initial voltages are enough.
TEST_F(TransformerTest, PhaseShifterMeteredAwayFromItsTerminalsIsReportedAndHasNoSensitivity) {
  TOPFSystem ps("Meter");
  test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  test::AddTestBus(ps, 2);
  test::AddTestBus(ps, 3);
  AddSlackGen(ps, ps.GetBusByNumber(1));
  TTRLine* ps12 = test::AddControlledTransformer(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), KyXFTypePhase, nullptr,
                                                 -30, 30, 0.1, 0.2, 1, 0, 0.1);
  test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 0.1);
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(3), 0.1);
  ps.BuildYBus(true);
  EXPECT_EQ(CalculateXFTapSense(*ps12, ps.GetBusByNumber(3), ps, false, true), 0.0);
  EXPECT_EQ(log_.Count("ErrorinCalculateXFTapSensemeterendnotondesiredline"), 1);
  EXPECT_NE(CalculateXFTapSense(*ps12, ps.GetBusByNumber(1), ps, false, false), 0.0);
}

// ---------------------------------------------------------------------------------------
// Adjustments

// Slack bus 1 feeding load bus 2 through an LTC that regulates bus 2, and bus 3 through a
// line from 2.
class LTCTest : public TransformerTest {
 protected:
  // The base SetUp runs first so that the recording log is already in place while the case is
  // built and solved. Each test then starts from a solved case.
  void SetUp() override {
    TransformerTest::SetUp();
    test::AddTestBus(ps_, 1, test::TTestBus().OfType(KyBusTypeSlack).AtVoltage(1.0));
    test::AddTestBus(ps_, 2);
    test::AddTestBus(ps_, 3);
    AddSlackGen(ps_, Bus(1));
    test::AddZipLoad(Bus(2), 0.6F, 0.3F, 0, 0, 0, 0);
    test::AddZipLoad(Bus(3), 0.3F, 0.1F, 0, 0, 0, 0);
    // Taps may run from 0.9 to 1.1 while the voltage of bus 2 is held between 0.99 and 1.01.
    ltc_ = test::AddControlledTransformer(ps_, Bus(1), Bus(2), KyXFTypeLTC, Bus(2), 0.9, 1.1, 0.99, 1.01, 0.00625,
                                          0.002, 0.06);
    test::AddTestLine(ps_, Bus(2), Bus(3), 0.01, 0.05, 0.0);
    ps_.BuildYBus(true);
    ASSERT_TRUE(test::SolveNewton(ps_));
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TOPFSystem ps_{"LTC"};
  // Points at the transformer inside ps_ and is null until SetUp has run.
  TTRLine* ltc_ = nullptr;
 public:
  void IgnoredForALowSensitivityAndTakenUpAgainWhenItRecovers();
  void AStepToTheUpperLimitIsLoggedAtMaxTap();
};

// The load pulls bus 2 below 0.99 at the initial tap. The first call must lower the tap, and the
// stored sensitivity must be negative with the matching sign of -1.
TEST_F(LTCTest, AnLTCMovesItsVoltageIntoRange) {
  ASSERT_LT(Bus(2)->GetVoltPU(), 0.99);
  const double tap = ltc_->GetTap();
  EXPECT_TRUE(AdjustTransformerControls(ps_, true, false, false, false));
  EXPECT_LT(ltc_->GetTap(), tap);  // a lower tap raises the voltage on the to side
  EXPECT_EQ(log_.Count("CalculatingTransformerTapSensitivitiesforTransform"), 1);
  EXPECT_EQ(log_.Count("Tapsattransformersadjusted"), 1);
  EXPECT_LT(ltc_->XFData()->GetSensitivity(), 0);
  EXPECT_EQ(ltc_->XFData()->GetSensitivitySign(), -1.0F);
  // An adjustment moves taps but the voltage follows only with the next solution, so solving and
  // adjusting alternate, for six rounds at most.
  for (int pass = 0; pass < 6 && Bus(2)->GetVoltPU() < 0.99; ++pass) {
    ASSERT_TRUE(test::SolveNewton(ps_));
    AdjustTransformerControls(ps_, true, false, false, false);
  }
  // The loop ends after an adjustment, so one more solution is needed before the voltage is
  // judged.
  ASSERT_TRUE(test::SolveNewton(ps_));
  // The margin of 0.004 accepts 0.986 to 1.014, since discrete taps and the solution tolerance
  // need not land exactly inside the range.
  EXPECT_GE(Bus(2)->GetVoltPU(), 0.99 - 0.004);
  EXPECT_LE(Bus(2)->GetVoltPU(), 1.01 + 0.004);
}

// Walks the control flag through its whole cycle. A threshold of 5.0 lies above this transformer's
// sensitivity magnitude, so the tap stays and flag 3 is set; a threshold of 0.01 lies below it, so
// the flag is cleared and the tap moves in the same call.
void LTCTest::IgnoredForALowSensitivityAndTakenUpAgainWhenItRecovers() {
  std::string message;
  ASSERT_TRUE(TTesSolutionOptions::setMinLTCSense(5.0, message));
  const double tap = ltc_->GetTap();
  EXPECT_FALSE(AdjustTransformerControls(ps_, true, false, false, false));
  EXPECT_EQ(ltc_->GetTap(), tap);
  EXPECT_TRUE(ltc_->XFData()->GetControlFlag(3));
  EXPECT_EQ(log_.Count("can not effectively control voltage at bus     2; control will be ignored until the tap "
                       "sensitivity magnitude increases"),
            1);
  // With the flag already set, a further call must not repeat the message, so the count stays at
  // one.
  AdjustTransformerControls(ps_, true, false, false, false);
  EXPECT_EQ(log_.Count("can not effectively control"), 1);  // once
  ASSERT_TRUE(TTesSolutionOptions::setMinLTCSense(0.01, message));
  EXPECT_TRUE(AdjustTransformerControls(ps_, true, false, false, false));
  EXPECT_EQ(log_.Count("has a tap sensitivity magnitude that has increased; control is no longer being ignored"), 1);
  EXPECT_FALSE(ltc_->XFData()->GetControlFlag(3));
}

void LTCTest::AStepToTheUpperLimitIsLoggedAtMaxTap() {
  ltc_->XFData()->SetRegMin(1.05F);  // the voltage lies below its range
  ltc_->XFData()->SetRegMax(1.06F);
  ltc_->ChangeTapInYBus(ps_.GetYBus(), 1.08);
  TTransformerStepState state;
  EXPECT_TRUE(ApplyTransformerControlStep(ps_, state, *ltc_, 0.05));
  EXPECT_FLOAT_EQ(static_cast<float>(ltc_->GetTap()), 1.1F);
  EXPECT_EQ(state.MoveCount, 1);
  ASSERT_EQ(log_.Count("Transformertapratiomovedfromto"), 1);
  // Reads the last recorded line, so the move must be the final thing that the step logs.
  EXPECT_NE(log_.lines.back().find(" (at max tap)"), std::string::npos) << log_.lines.back();
  EXPECT_FALSE(log_.updates.back());
}

// LTCTest is not parameterised itself; WithParamInterface adds GetParam, so the same fixture
// serves plain tests and table rows alike.
class LTCEdgeCases : public LTCTest, public ::testing::WithParamInterface<test::TEdgeCase<LTCTest>> {};

// GoogleTest builds a new fixture for each row, so every check starts from its own freshly solved
// case and empty log.
TEST_P(LTCEdgeCases, Holds) { (this->*GetParam().Check)(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, LTCEdgeCases,
                         ::testing::Values(
                                           test::TEdgeCase<LTCTest>{"IgnoredForALowSensitivityAndTakenUpAgainWhenItRecovers", &LTCTest::IgnoredForALowSensitivityAndTakenUpAgainWhenItRecovers},
                                           test::TEdgeCase<LTCTest>{"AStepToTheUpperLimitIsLoggedAtMaxTap", &LTCTest::AStepToTheUpperLimitIsLoggedAtMaxTap}),
                         test::EdgeCaseName<test::TEdgeCase<LTCTest>>);

// Every writer of a control counter other than zero leaves a note in the case, so the
// next reset walks the objects and leaves every counter at zero; the reset takes the note
// away. Each row counts its own way on the solved case, with a switched shunt at bus 3.
struct TCounterWriterRow {
  const char* Name;
  // Plain function pointers suffice because the lambdas capture nothing. They return void, as the
  // ASSERT macros require, and a failed ASSERT leaves only the lambda, not the test that called
  // it.
  void (*Write)(TTRLine& ltc, TSwitchedSHunt& shunt, TPowerSystem& ps);
};

// GoogleTest finds this by argument-dependent lookup and prints the row name instead of the raw
// bytes of the struct.
void PrintTo(const TCounterWriterRow& row, std::ostream* out) { *out << row.Name; }

class CounterWriterTable : public LTCTest, public ::testing::WithParamInterface<TCounterWriterRow> {};

const TCounterWriterRow kCounterWriterRows[] = {
    {"TapMovedByItsControl",
     [](TTRLine&, TSwitchedSHunt&, TPowerSystem& ps) { ASSERT_TRUE(AdjustTransformerControls(ps, true, false, false, false)); }},
    {"TapReversalCounted", [](TTRLine& ltc, TSwitchedSHunt&, TPowerSystem&) { ltc.XFData()->SetReversalCount(2); }},
    {"TapMoveKept", [](TTRLine& ltc, TSwitchedSHunt&, TPowerSystem&) { ltc.XFData()->SetLastMoveSteps(-1); }},
    {"ShuntChangeKept", [](TTRLine&, TSwitchedSHunt& shunt, TPowerSystem&) { shunt.SetLastChange(0.1); }},
    {"ShuntOscillationCounted", [](TTRLine&, TSwitchedSHunt& shunt, TPowerSystem&) { shunt.SetOscillationCount(3); }},
    {"ShuntMarkedForRegulation", [](TTRLine&, TSwitchedSHunt& shunt, TPowerSystem&) { shunt.SetRegulationMark(true); }},
    // A shunt of another case read in with what its last solution counted.
    {"ShuntReadInWithItsCounters",
     [](TTRLine&, TSwitchedSHunt&, TPowerSystem& ps) {
       // The source shunt lives in a second case, so ps is touched only by the copying and the
       // note found there afterwards must come from reading the shunt in. The bus has number 3 to
       // match a bus that exists in ps.
       TOPFSystem other{"Other"};
       TBus* bus = test::AddTestBus(other, 3);
       // Sets the first block alone; the other nine elements become zero. The step array below
       // works the same way.
       std::array<float, 10> mvar{0.1F};
       std::array<std::int16_t, 10> steps{1};
       // The ID differs from the shunt "1" that the test has already placed at bus 3 of the target
       // case.
       auto* source = new TSwitchedSHunt(bus, nullptr, 1, KySSModeDiscrete, 1, 1.0F, 0.99F, 0.1F, mvar, steps, false,
                                         "2", KySSRegulatesVolt, 0.0F, 0.0F, 0.0F);
       bus->SwitchedShuntList().push_back(source);
       source->SetOscillationCount(3);
       source->SetLastChange(0.1);
       std::string error;
       const TSwitchedSHunt* copy = source->CopyViaStream(ps, &error);
       ASSERT_NE(copy, nullptr) << error;
       // Confirms that the counters really arrive as nonzero values; otherwise the row would not
       // show that reading in leaves a note.
       EXPECT_EQ(copy->GetOscillationCount(), 3);
       EXPECT_EQ(copy->GetLastChange(), 0.1);
     }},
};

// Runs each row through the same cycle: clear, write one counter, expect the note, reset, expect
// neither note nor counters.
TEST_P(CounterWriterTable, TheResetFollowsTheNote) {
  std::array<float, 10> mvar{0.1F};
  std::array<std::int16_t, 10> steps{1};
  auto* shunt = new TSwitchedSHunt(Bus(3), nullptr, 1, KySSModeDiscrete, 1, 1.0F, 0.99F, 0.1F, mvar, steps, false,
                                   "1", KySSRegulatesVolt, 0.0F, 0.0F, 0.0F);
  Bus(3)->SwitchedShuntList().push_back(shunt);
  // Building and solving the case may already have left a note, so it is cleared first; otherwise
  // the check after Write could pass without Write doing anything.
  ps_.ResetControlCounters();
  ASSERT_FALSE(ps_.ControlCountersNoted());
  GetParam().Write(*ltc_, *shunt, ps_);
  EXPECT_TRUE(ps_.ControlCountersNoted());
  ps_.ResetControlCounters();
  EXPECT_FALSE(ps_.ControlCountersNoted());
  EXPECT_EQ(ltc_->XFData()->GetReversalCount(), 0);
  EXPECT_EQ(ltc_->XFData()->GetLastMoveSteps(), 0);
  // Walks every shunt of every bus, because the row that reads in a shunt leaves a second one at
  // bus 3.
  for (const TBus* bus : ps_.Buses())
    for (const TSwitchedSHunt* s : bus->SwitchedShunts()) {
      EXPECT_EQ(s->GetLastChange(), 0) << s->GetID();
      EXPECT_EQ(s->GetOscillationCount(), 0) << s->GetID();
      EXPECT_FALSE(s->GetRegulationMark()) << s->GetID();
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, CounterWriterTable, ::testing::ValuesIn(kCounterWriterRows),
                         [](const ::testing::TestParamInfo<TCounterWriterRow>& row) { return std::string(row.param.Name); });

// SetTap accepts 1.2 although the upper limit is 1.1. The call with (false, true) leaves that
// value alone, while (true, false) pulls it back to 1.1 and logs the move once.
TEST_F(LTCTest, LimitsAreEnforcedBeforeASolution) {
  ltc_->SetTap(1.2);
  EnforceTransformerLimits(ps_, false, true);
  EXPECT_FLOAT_EQ(static_cast<float>(ltc_->GetTap()), 1.2F);
  EnforceTransformerLimits(ps_, true, false);
  EXPECT_FLOAT_EQ(static_cast<float>(ltc_->GetTap()), 1.1F);
  EXPECT_EQ(log_.Count("Transformeroutsidetaplimitstapratiomovedfromto"), 1);
}

// Star of 60 LTCs, each feeding its own load bus from the slack and regulating it.
void TransformerTest::SixtyVoltageRowsSwitchToSelfSteppingOfAtMostFivePercent() {
  TOPFSystem ps("Star");
  test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  AddSlackGen(ps, ps.GetBusByNumber(1));
  std::vector<TTRLine*> ltcs;
  // Buses 2 to 61 make 60 transformers, enough to trigger the message about a large number of
  // moves checked below.
  for (int n = 2; n <= 61; ++n) {
    TBus* bus = test::AddTestBus(ps, n);
    test::AddZipLoad(bus, 0.01F, 0.005F, 0, 0, 0, 0);
    // The range 1.1 to 1.12 lies far above the solved voltages, so every unit asks for a change
    // well beyond the 5 percent cap.
    ltcs.push_back(test::AddControlledTransformer(ps, ps.GetBusByNumber(1), bus, KyXFTypeLTC, bus, 0.9, 1.1, 1.1, 1.12,
                                                  0.00625, 0.001, 0.05));
  }
  ps.BuildYBus(true);
  ASSERT_TRUE(test::SolveNewton(ps));
  EXPECT_TRUE(AdjustTransformerControls(ps, true, false, false, false));
  EXPECT_EQ(log_.Count("BecausealargenumberoftransformersneedtomoveKorvant:1"), 1);
  for (const TTRLine* b : ltcs) {
    // Eight tap steps of 0.00625 make exactly 0.05, and the 1e-9 absorbs rounding. The lower bound
    // shows that the cap was nearly used up: seven steps, 0.04375, would still pass, but six,
    // 0.0375, would not.
    EXPECT_LE(std::fabs(b->GetTap() - 1.0), 0.05 + 1e-9);
    EXPECT_GT(std::fabs(b->GetTap() - 1.0), 0.04);
  }
}

// A request of -10 degrees is cut to asin(0.05), about 2.87 degrees, and keeps its sign. The
// matrix must be built beforehand because the step changes the phase in it, but no solution is
// needed.
void TransformerTest::PhaseShifterOnASmallReactanceMovesAtMostItsAngleLimitPerStep() {
  TOPFSystem ps("PS");
  test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  test::AddTestBus(ps, 2);
  AddSlackGen(ps, ps.GetBusByNumber(1));
  test::AddZipLoad(ps.GetBusByNumber(2), 0.5F, 0.0F, 0, 0, 0, 0);
  TTRLine* shifter = test::AddControlledTransformer(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), KyXFTypePhase,
                                                    nullptr, -30, 30, 2.0, 2.1, 1.0, 0.0, 0.001);
  // Closes a loop with the shifter; without a second path, changing the angle would not shift any
  // MW.
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  ps.BuildYBus(true);
  TTransformerStepState state;
  EXPECT_TRUE(ApplyTransformerControlStep(ps, state, *shifter, -10.0));
  const double limit = std::asin(0.05) * 180 / std::numbers::pi;
  EXPECT_NEAR(shifter->GetPhase(), -limit, 1e-4);
  // Guards the conversion from radians to degrees in the test's own expected value.
  EXPECT_NEAR(limit, 2.87, 0.005);
  EXPECT_EQ(log_.Count("Transformerphasemovedfromto"), 1);
}

class TransformerEdgeCases : public TransformerTest, public ::testing::WithParamInterface<test::TEdgeCase<TransformerTest>> {};

TEST_P(TransformerEdgeCases, Holds) { (this->*GetParam().Check)(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, TransformerEdgeCases,
                         ::testing::Values(
                                           test::TEdgeCase<TransformerTest>{"SixtyVoltageRowsSwitchToSelfSteppingOfAtMostFivePercent", &TransformerTest::SixtyVoltageRowsSwitchToSelfSteppingOfAtMostFivePercent},
                                           test::TEdgeCase<TransformerTest>{"PhaseShifterOnASmallReactanceMovesAtMostItsAngleLimitPerStep", &TransformerTest::PhaseShifterOnASmallReactanceMovesAtMostItsAngleLimitPerStep}),
                         test::EdgeCaseName<test::TEdgeCase<TransformerTest>>);

// ---------------------------------------------------------------------------------------
// Parallel units

// Two LTCs from slack bus 1 to bus 2, both regulating bus 2, with the given ranges.
class ParallelLTCTest : public TransformerTest {
 protected:
  // Each check calls this first with its own ranges, as a_ and b_ are null until then. The
  // circuits "1" and "2" tell the two units between the same buses apart.
  void Make(double min1, double max1, double min2, double max2) {
    test::AddTestBus(ps_, 1, test::TTestBus().OfType(KyBusTypeSlack).AtVoltage(1.03));
    test::AddTestBus(ps_, 2);
    AddSlackGen(ps_, ps_.GetBusByNumber(1));
    test::AddZipLoad(ps_.GetBusByNumber(2), 0.3F, 0.1F, 0, 0, 0, 0);
    a_ = test::AddControlledTransformer(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), KyXFTypeLTC,
                                        ps_.GetBusByNumber(2), 0.9, 1.1, min1, max1, 0.00625, 0.002, 0.1, "1");
    b_ = test::AddControlledTransformer(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), KyXFTypeLTC,
                                        ps_.GetBusByNumber(2), 0.9, 1.1, min2, max2, 0.00625, 0.002, 0.1, "2");
    ps_.BuildYBus(true);
    ASSERT_TRUE(test::SolveNewton(ps_));
  }
  TOPFSystem ps_{"Parallel"};
  TTRLine* a_ = nullptr;
  TTRLine* b_ = nullptr;
 public:
  void OverlappingRangesAreSharedForOneCallOnly();
  void DisjointRangesTurnAutomaticControlOff();
};

// The shared range runs from the larger minimum to the smaller maximum: max(0.98, 1.00) = 1.00 and
// min(1.02, 1.04) = 1.02. Both units work to it during the call, and afterwards each must have its
// own range back.
void ParallelLTCTest::OverlappingRangesAreSharedForOneCallOnly() {
  Make(0.98, 1.02, 1.00, 1.04);
  // 1.03 at bus 2 lies inside the second unit's own range but above the shared one.
  const double v = ps_.GetBusByNumber(2)->GetVoltPU();
  // These bounds make the check meaningful: above 1.02 the shared range demands a move, while
  // below 1.04 the second unit would have stayed still on its own range.
  ASSERT_GT(v, 1.02);
  ASSERT_LT(v, 1.04);
  EXPECT_TRUE(AdjustTransformerControls(ps_, true, false, false, false));
  EXPECT_EQ(log_.Count("ThefollowingparalleltransformershavecontrolNotTheSame:1"), 1);
  EXPECT_EQ(log_.Count("Regrangeofisbeingusedforallintersectionofthecontro:11.00000-1.02000"), 1);
  EXPECT_EQ(log_.Count("TransformerRegRangespecified"), 2);
  EXPECT_GT(a_->GetTap(), 1.0);  // both moved towards the shared range
  EXPECT_GT(b_->GetTap(), 1.0);
  EXPECT_FLOAT_EQ(a_->XFData()->GetRegMin(), 0.98F);
  EXPECT_FLOAT_EQ(a_->XFData()->GetRegMax(), 1.02F);
  EXPECT_FLOAT_EQ(b_->XFData()->GetRegMin(), 1.00F);
  EXPECT_FLOAT_EQ(b_->XFData()->GetRegMax(), 1.04F);
  // The ranges are reported once.
  log_.Clear();
  // The log was emptied, so a repeated report of the differing ranges would show up here.
  AdjustTransformerControls(ps_, true, false, false, false);
  EXPECT_EQ(log_.Count("NotTheSame"), 0);
}

// The larger minimum, 1.00, exceeds the smaller maximum, 0.98, so no voltage satisfies both units.
// Automatic control is switched off for both, with one entry for each.
void ParallelLTCTest::DisjointRangesTurnAutomaticControlOff() {
  Make(0.96, 0.98, 1.00, 1.04);
  AdjustTransformerControls(ps_, true, false, false, false);
  EXPECT_EQ(log_.Count("ThefollowingparalleltransformershavecontrolDoNotOverlap:1"), 1);
  EXPECT_EQ(log_.Count("Transformerhasbeenturnedoffcontrol"), 2);
  EXPECT_EQ(a_->XFData()->GetXFAuto(), KyXFAutoNo);
  EXPECT_EQ(b_->XFData()->GetXFAuto(), KyXFAutoNo);
}

class ParallelLTCEdgeCases : public ParallelLTCTest, public ::testing::WithParamInterface<test::TEdgeCase<ParallelLTCTest>> {};

TEST_P(ParallelLTCEdgeCases, Holds) { (this->*GetParam().Check)(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, ParallelLTCEdgeCases,
                         ::testing::Values(
                                           test::TEdgeCase<ParallelLTCTest>{"OverlappingRangesAreSharedForOneCallOnly", &ParallelLTCTest::OverlappingRangesAreSharedForOneCallOnly},
                                           test::TEdgeCase<ParallelLTCTest>{"DisjointRangesTurnAutomaticControlOff", &ParallelLTCTest::DisjointRangesTurnAutomaticControlOff}),
                         test::EdgeCaseName<test::TEdgeCase<ParallelLTCTest>>);

// Two phase shifters between 5 and 9 filed from both directions, on OPF control, and three
// LTCs from 6 to three different buses.
std::unique_ptr<TOPFSystem> GroupsCase() {
  auto ps = std::make_unique<TOPFSystem>("Groups");
  test::AddTestBus(*ps, 5, test::TTestBus().OfType(KyBusTypeSlack));
  for (int n : {6, 7, 8, 9}) test::AddTestBus(*ps, n);
  auto bus = [&ps](int n) { return ps->GetBusByNumber(n); };
  AddSlackGen(*ps, bus(5));
  test::AddTestLine(*ps, bus(5), bus(6), 0.1);
  // The second tuple has its ends swapped, so the pair joins the same two buses but disagrees on
  // which one is the from bus.
  for (const auto& [from, to, circuit] : {std::tuple{5, 9, "1"}, std::tuple{9, 5, "2"}}) {
    TTRLine* b = test::AddControlledTransformer(*ps, bus(from), bus(to), KyXFTypePhase, nullptr, -30, 30, 0, 1, 1, 0,
                                                0.1, circuit);
    b->XFData()->SetXFAuto(KyXFAutoOPF);
    // A tap other than 1 is needed to see the alignment of a reversed unit; at 1.0 the aligned
    // value 2 - tap would be the same.
    b->SetTap(1.02);
  }
  // These units share bus 6 but no two of them share both ends, so none is parallel to another.
  for (int to : {7, 8, 9})
    test::AddControlledTransformer(*ps, bus(6), bus(to), KyXFTypeLTC, bus(to), 0.9, 1.1, 0.95, 1.05, 0.00625, 0, 0.1);
  ps->BuildYBus(true);
  return ps;
}

// The flag true selects the phase shifters. The pair is entered under bus 5 only, although circuit
// "2" starts at bus 9, so a walk over the buses meets the group once.
void PhaseShiftersFromBothDirectionsFormOneGroup() {
  const auto ps = GroupsCase();
  const TBus* five = ps->GetBusByNumber(5);
  TZBRBusConnection shifters(*ps, true);
  EXPECT_GT(shifters.CountParallelTransformers(five), 0);
  EXPECT_EQ(shifters.GetBusEntryCount(ps->GetBusByNumber(9)), 0);
  // Puts the cursor at the start of the entries of this bus; each NextParallelGroup call then
  // moves it on and loads the next group.
  shifters.ResetCursor(five);
  shifters.NextParallelGroup(five, false);
  ASSERT_EQ(shifters.Count(), 2);
  // Units are numbered from 1, and direction is judged relative to the first one.
  EXPECT_FALSE(shifters.IsReversed(1));
  EXPECT_TRUE(shifters.IsReversed(2));
  // The aligned tap is 2 - 1.02 = 0.98. The reciprocal 1 / 1.02 is about 0.98039, which the
  // tolerance of 1e-6 would reject.
  EXPECT_NEAR(shifters.GetAlignedTap(2), 2 - 1.02, 1e-6);
  // An empty group marks the end of the entries for the bus.
  shifters.NextParallelGroup(five, false);
  EXPECT_EQ(shifters.Count(), 0);
}

// The last argument of NextParallelGroup decides whether a transformer without a partner forms a
// group. With false the three units are passed over; with true each comes back as its own group.
void TransformersToDifferentBusesAreGroupsOfOneOnlyWithSingles() {
  const auto ps = GroupsCase();
  const TBus* six = ps->GetBusByNumber(6);
  TZBRBusConnection ltcs(*ps, false);
  EXPECT_EQ(ltcs.CountParallelTransformers(six), 0);
  ltcs.ResetCursor(six);
  ltcs.NextParallelGroup(six, false);
  EXPECT_EQ(ltcs.Count(), 0);
  int groups = 0;
  // The earlier call has moved the cursor, so it is set back before counting again.
  ltcs.ResetCursor(six);
  for (ltcs.NextParallelGroup(six, true); ltcs.Count() > 0; ltcs.NextParallelGroup(six, true)) {
    EXPECT_EQ(ltcs.Count(), 1);
    ++groups;
  }
  EXPECT_EQ(groups, 3);
}

// These checks build their own case and need no fixture members, so the table holds plain function
// pointers.
class ParallelGroupEdgeCases : public test::EdgeCheckTable {};

TEST_P(ParallelGroupEdgeCases, Holds) { GetParam().Check(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, ParallelGroupEdgeCases,
                         ::testing::Values(test::TEdgeCheck{"PhaseShiftersFromBothDirectionsFormOneGroup",
                                                            &PhaseShiftersFromBothDirectionsFormOneGroup},
                                           test::TEdgeCheck{"TransformersToDifferentBusesAreGroupsOfOneOnlyWithSingles",
                                                            &TransformersToDifferentBusesAreGroupsOfOneOnlyWithSingles}),
                         test::EdgeCaseName<test::TEdgeCheck>);

// Common tap ranges of a parallel pair: (limits of unit 1, limits of unit 2) -> answer.
struct TRangeCase {
  double Min1, Max1, Min2, Max2;
  bool Overlap;
  double Lower, Upper;
};

class CommonTapRangeTest : public ::testing::TestWithParam<TRangeCase> {};

// Takes the largest lower and the smallest upper limit over the current group, so a group must
// have been loaded before GetCommonTapRange is asked.
TEST_P(CommonTapRangeTest, LargestLowerAndSmallestUpper) {
  const TRangeCase c = GetParam();
  TOPFSystem ps("Range");
  test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  test::AddTestBus(ps, 2);
  AddSlackGen(ps, ps.GetBusByNumber(1));
  for (const auto& [lo, hi, circuit] : {std::tuple{c.Min1, c.Max1, "1"}, std::tuple{c.Min2, c.Max2, "2"}})
    test::AddControlledTransformer(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), KyXFTypeLTC, ps.GetBusByNumber(2), lo,
                                   hi, 0.95, 1.05, 0.00625, 0, 0.1, circuit);
  ps.BuildYBus(true);
  TZBRBusConnection groups(ps, false);
  groups.ResetCursor(ps.GetBusByNumber(1));
  groups.NextParallelGroup(ps.GetBusByNumber(1), false);
  ASSERT_EQ(groups.Count(), 2);
  double lower = 0;
  double upper = 0;
  EXPECT_EQ(groups.GetCommonTapRange(lower, upper), c.Overlap);
  // The limits are checked even when there is no overlap, since the method fills both in either
  // way.
  EXPECT_NEAR(lower, c.Lower, 1e-6);
  EXPECT_NEAR(upper, c.Upper, 1e-6);
}

// In the first row max(0.9, 0.95) = 0.95 and min(1.1, 1.05) = 1.05 leave a usable range. In the
// second both limits come out as 1.0: ranges that touch in a single point do not count as
// overlapping.
INSTANTIATE_TEST_SUITE_P(Ranges, CommonTapRangeTest,
                         ::testing::Values(TRangeCase{0.9, 1.1, 0.95, 1.05, true, 0.95, 1.05},
                                           TRangeCase{0.9, 1.0, 1.0, 1.1, false, 1.0, 1.0}));

}  // namespace transformer_control_test
}  // namespace ky
