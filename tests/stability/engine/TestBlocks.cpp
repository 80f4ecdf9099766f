// Transfer-function blocks against closed-form step responses, their normalisation, and
// the discrete blocks (delay, sample-and-hold, backlash, time-point histories).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "stability/engine/Blocks.h"
#include "stability/engine/Integrator.h"

namespace ky {
namespace {

// Owns one block and drives it with a unit step applied at t = 0 (initialised at rest).
class TBlockModel : public TTxIObject {
 public:
  explicit TBlockModel(TTxPolyIntegrationObject block) : block_(std::move(block)) {}
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages&, bool) override {
    // RegisterStates fills first_ and last_ for BlockOrder states, so it has to run before first_
    // is copied into the block; InitializeBlock then writes into the integrator's state vector
    // from that index.
    integrator->RegisterStates(this, block_.BlockOrder, first_, last_);
    block_.FirstBlockState = first_;
    block_.BlockIntegrator = integrator;
    double u = 0.0;
    block_.InitializeBlock(u, integrator->States, false, 0.0);
    // Changed only after the states were set for an input of 0, so the integration starts from
    // rest with the step already applied.
    block_.BlockInput = 1.0;  // the step
    return true;
  }
  int ComputeDerivatives(TKyDVector& dx) override {
    block_.WriteDerivatives(dx);
    return 0;
  }
  int FirstStateIndex() const override { return first_; }
  int LastStateIndex() const override { return last_; }
  double Output() const { return block_.BlockOutput(); }

 private:
  TTxPolyIntegrationObject block_;
  int first_ = 0;
  int last_ = 0;
};

TEST(TxBlocksTest, StepResponsesMatchTheirClosedForms) {
  const double t1 = 0.5;
  const double t2 = 0.2;
  const double wn = 5.0;
  const double zeta = 0.3;
  // The damped frequency, 5 * sqrt(0.91) = 4.77 rad/s; the sine and cosine form of the exact
  // response holds only while zeta is below 1.
  const double wd = wn * std::sqrt(1.0 - zeta * zeta);
  bool ok = false;
  struct TCase {
    const char* name;
    TTxPolyIntegrationObject block;
    std::function<double(double)> exact;
  };
  // At t = 0 the lead-lag (1 + 0.5s)/(1 + 0.2s) jumps to 0.5/0.2 = 2.5 and settles at 1, the
  // washout 0.5s/(1 + 0.5s) starts at 1 and decays to 0, and the second-order filter starts at 0
  // and rings around 1. The first two therefore also exercise the direct path from input to
  // output.
  TCase cases[] = {
      {"lead-lag", TTxPolyIntegrationObject::CreateFirstOrder("Lead-lag", nullptr, 1.0, 1.0, t1, 1.0, t2, ok),
       [&](double t) { return 1.0 - (1.0 - t1 / t2) * std::exp(-t / t2); }},
      {"washout", TTxPolyIntegrationObject::CreateFirstOrder("Washout", nullptr, 1.0, 0.0, t1, 1.0, t1, ok),
       [&](double t) { return std::exp(-t / t1); }},
      {"second order",
       TTxPolyIntegrationObject::CreatePoly2("Filter", nullptr, 2, 1.0, 0.0, 0.0, 1.0, 2.0 * zeta / wn, 1.0 / (wn * wn),
                                             ok),
       [&](double t) {
         return 1.0 - std::exp(-zeta * wn * t) * (std::cos(wd * t) + zeta * wn / wd * std::sin(wd * t));
       }},
  };
  for (TCase& c : cases) {
    // A new owner for each case keeps the states of one block out of the next. It is declared
    // before the model, which holds a pointer to its integrator, and so outlives it.
    TTxIntegrationSolutionObject owner;
    TBlockModel model(c.block);
    TTxMessages log;
    // The model registers its states here, before the integrator's own Initialize runs on them.
    model.Initialize(&owner.Integrator(), log, false);
    owner.Integrator().Initialize(log);
    TTxTime t;
    double worst = 0.0;
    for (int i = 0; i < 1000; ++i) {
      int code = 0;
      ASSERT_TRUE(owner.Integrator().IntegrateStep(t, 1000, code));
      // The exact value is taken at the time held in t after the step, so both sides refer to the
      // same instant; the largest error over the whole run is judged once per case.
      worst = std::fmax(worst, std::fabs(model.Output() - c.exact(TimeToSeconds(t))));
    }
    EXPECT_LT(worst, 1e-6) << c.name;
  }
}

TEST(TxBlocksTest, NormalisationTable) {
  bool ok = false;
  // Expected results of the normalisation: b and a are the numerator and denominator coefficients
  // in rising powers of s, scaled so that the denominator's highest remaining one is 1. For 3s/(2s
  // + 4s^2), one s cancels and division by 4 gives 0.75/(0.5 + s), hence den 1, b {0.75, 0, 0} and
  // a {0.5, 1, 0}.
  struct TRow {
    const char* name;
    TTxPolyIntegrationObject block;
    bool ok;
    int den;
    std::vector<double> b;
    std::vector<double> a;
  };
  TRow rows[] = {
      {"zero time constants give a gain", TTxPolyIntegrationObject::CreateFirstOrder("g", nullptr, 1, 1, 0, 1, 0, ok),
       true, 0, {1, 0}, {1, 0}},
      {"washout T = 2", TTxPolyIntegrationObject::CreateFirstOrder("w", nullptr, 1, 0, 2, 1, 2, ok), true, 1,
       {0, 1}, {0.5, 1}},
      {"Poly2 with D2 = 0", TTxPolyIntegrationObject::CreatePoly2("p", nullptr, 2, 1, 0, 0, 1, 4, 0, ok), true, 1,
       {0.25, 0, 0}, {0.25, 1, 0}},
      {"improper", TTxPolyIntegrationObject::CreatePoly2("i", nullptr, 2, 0, 1, 0, 1, 0, 0, ok), false, 0,
       {0, 1, 0}, {1, 0, 0}},
      {"common power of s", TTxPolyIntegrationObject::CreatePoly2("s", nullptr, 2, 0, 3, 0, 0, 2, 4, ok), true, 1,
       {0.75, 0, 0}, {0.5, 1, 0}},
      {"Product with Td1 = 0, order 3",
       TTxPolyIntegrationObject::CreateProduct("x", nullptr, 3, 2, 0, 0, 0, 0, 1, 2, 3, ok), true, 3,
       {2.0 / 6, 0, 0, 0}, {1.0 / 6, 1, 11.0 / 6, 1}},
      {"coefficients beyond the order dropped",
       TTxPolyIntegrationObject::CreatePoly2("d", nullptr, 1, 1, 0, 5, 1, 2, 7, ok), true, 1, {0.5, 0}, {0.5, 1}},
      {"all-zero denominator refused", TTxPolyIntegrationObject::CreatePoly2("z", nullptr, 1, 1, 0, 0, 0, 0, 0, ok),
       false, 0, {1, 0}, {0, 0}},
      {"binomial (1+s)^2/(1+2s)^2", TTxPolyIntegrationObject::CreateBinomial("b", nullptr, 2, 1, 2, 1, 2, ok), true,
       2, {0.25, 0.5, 0.25}, {0.25, 1, 1}},
  };
  for (TRow& r : rows) {
    EXPECT_EQ(r.block.NormalizeBlock(), r.ok) << r.name;
    // A refused row is judged by the return value alone; its den, b and a are not compared.
    if (!r.ok) continue;
    EXPECT_EQ(r.block.DenDegree, r.den) << r.name;
    // The length of b bounds both comparisons, so a row's a must be at least as long as its b.
    for (std::size_t i = 0; i < r.b.size(); ++i) {
      EXPECT_NEAR(r.block.Num(static_cast<int>(i)), r.b[i], 1e-15) << r.name << " b" << i;
      EXPECT_NEAR(r.block.Den(static_cast<int>(i)), r.a[i], 1e-15) << r.name << " a" << i;
    }
  }
  // An improper block, even one whose denominator has a degree, is the gain b1 with no state.
  TTxPolyIntegrationObject improper =
      TTxPolyIntegrationObject::CreatePoly2("i", nullptr, 2, 3, 1, 2, 1, 1, 0, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(improper.DenDegree, 0);
  // Of (3 + s + 2s^2)/(1 + s) only the constant terms 3 and 1 act, so 0.5 gives 1.5.
  improper.BlockInput = 0.5;
  EXPECT_EQ(improper.BlockOutput(), 1.5);
  // A gain block has no state: the output is the input; the washout starts at -u.
  TTxPolyIntegrationObject gain = TTxPolyIntegrationObject::CreateFirstOrder("g", nullptr, 1, 1, 0, 1, 0, ok);
  gain.BlockInput = 0.7;
  EXPECT_EQ(gain.BlockOutput(), 0.7);
  TTxPolyIntegrationObject washout = TTxPolyIntegrationObject::CreateFirstOrder("w", nullptr, 1, 0, 2, 1, 2, ok);
  TKyDVector x = TKyDVector::CreateFilled(2);
  // No integrator registers this block, so its place in x is set by hand; state indexes start at
  // 1.
  washout.FirstBlockState = 1;
  double u = 0.3;
  // The washout has b_n = 1 and an output of 0 here, so its state is y - b_n u = 0 - 0.3 = -0.3,
  // which cancels the direct path of the input.
  washout.InitializeBlock(u, x, true, 0.0);
  EXPECT_EQ(u, 0.3);
  EXPECT_EQ(x.Get(1), -0.3);
  // Poly2 with D2 = 0: the second allocated state stays 0.
  TTxPolyIntegrationObject p2 = TTxPolyIntegrationObject::CreatePoly2("p", nullptr, 2, 1, 0, 0, 1, 4, 0, ok);
  p2.FirstBlockState = 1;
  // Values that no correct result contains, so a state left unwritten by InitializeBlock shows up
  // in the checks below.
  x.Put(1, 9.0);
  x.Put(2, 9.0);
  u = 1.0;
  p2.InitializeBlock(u, x, true, 1.0);
  EXPECT_EQ(x.Get(1), 1.0);
  EXPECT_EQ(x.Get(2), 1.0) << "states from the degree up hold y - b_n u";
  TKyDVector dx = TKyDVector::CreateFilled(2);
  p2.WriteDerivatives(dx);
  // It is the derivative that is 0 for the state beyond the degree: that state keeps the 1.0 given
  // at initialisation while the integration runs.
  EXPECT_EQ(dx.Get(2), 0.0);
}

TEST(TxBlocksTest, LimitedGainBlocksClampAndLogUnlessLimitsAreIgnored) {
  TTxIntegrationSolutionObject owner;
  TTxIntegrationObject& in = owner.Integrator();
  bool ok = false;
  TTxPolyIntegrationObject b = TTxPolyIntegrationObject::CreateFirstOrder("Regulator", nullptr, 2, 1, 0, 1, 0, ok);
  // The block reaches the violation log and the IgnoreLimits switch through this pointer.
  b.BlockIntegrator = &in;
  b.BlockLimited = true;
  b.BlockMin = -1.0;
  b.BlockMax = 1.0;
  b.BlockInput = 0.8;
  in.LogLimitViolations = true;
  // The gain gives 2 * 0.8 = 1.6, clamped to 1. Reading the output is also what records the
  // violation, so this one read accounts for the single entry expected next.
  EXPECT_EQ(b.BlockOutput(), 1.0);
  ASSERT_EQ(in.LimitViolations().size(), 1u);
  EXPECT_EQ(in.LimitViolations()[0].Text, "Regulator");
  EXPECT_EQ(in.LimitViolations()[0].Kind, 1);
  // With limits ignored the same input passes through as 1.6 and adds no entry to the log.
  in.IgnoreLimits = true;
  EXPECT_EQ(b.BlockOutput(), 1.6);
  EXPECT_EQ(in.LimitViolations().size(), 1u);
}

TEST(TxBlocksTest, DiscreteBlockEdgeCases) {
  // Each check builds its own objects and captures nothing, so the rows do not depend on their
  // order.
  struct TRow {
    const char* name;
    std::function<void()> check;
  };
  const TRow rows[] = {
      {"A delay of 0.05 s sampled at 0.04 s, before its history: the first recorded value",
       [] {
         TTxIntegrationSolutionObject owner;
         TTxDelayBlock delay(50000);
         delay.InitializeDelay(owner.Integrator(), 2.0);
         delay.AddTimePoint(TTxTime{10000, 0}, 3.0);
         // 0.04 s - 0.05 s lies before the start of the history, so the initial 2.0 is returned
         // and not the 3.0 recorded at 0.01 s.
         EXPECT_EQ(delay.DelayedValue(TTxTime{40000, 0}, 10000), 2.0);
         EXPECT_EQ(owner.Integrator().DelayBlocks.size(), 1u);
         // Interpolated between the points 0.01 s (3) and 0.03 s (5) at 0.02 s.
         delay.AddTimePoint(TTxTime{30000, 0}, 5.0);
         EXPECT_DOUBLE_EQ(delay.DelayedValue(TTxTime{70000, 0}, 10000), 4.0);
         // With a delay of 0 the current DelayInput is returned; neither InitializeDelay nor a
         // recorded point is needed.
         TTxDelayBlock none(0);
         none.DelayInput = 1.5;
         EXPECT_EQ(none.DelayedValue(TTxTime{70000, 0}, 0), 1.5);
       }},
      {"Backlash of width 0.2 from 0: 0.05, 0.3, 0.25 give 0, 0.2, 0.2",
       [] {
         // The output stays put while the input is within half the width, 0.1, of it. 0.05 leaves
         // it at 0, 0.3 drags it to 0.3 - 0.1 = 0.2, and the return to 0.25 is still within 0.1 of
         // 0.2.
         TTxBackLash lash(0.0, 0.2);
         EXPECT_EQ(lash.ApplyBacklash(0.05), 0.0);
         EXPECT_DOUBLE_EQ(lash.ApplyBacklash(0.3), 0.2);
         EXPECT_DOUBLE_EQ(lash.ApplyBacklash(0.25), 0.2);
         // A width that is not a number counts as no backlash: the output follows the input to 1.5
         // instead of holding the initial 1.0.
         TTxBackLash noWidth(1.0, std::nan(""));
         EXPECT_EQ(noWidth.ApplyBacklash(1.5), 1.5);
       }},
      {"A sample-and-hold of 0.1 s sampled at 0.25 s takes the value; the next sample is at 0.3 s",
       [] {
         TTxSampleHold hold(0.1);
         hold.StartSampling(1.0);
         // 0.05 s comes before the first period of 0.1 s is over, so the starting value is still
         // held.
         hold.Sample(TTxTime{50000, 0}, 2.0);
         EXPECT_EQ(hold.HeldValue(), 1.0);
         hold.Sample(TTxTime{250000, 0}, 3.0);
         EXPECT_EQ(hold.HeldValue(), 3.0);
         // The next sample stays on the 0.1 s grid: 0.3 s, not 0.25 s + 0.1 s = 0.35 s.
         EXPECT_EQ(hold.NextSampleTime().Micros, 300000);
       }},
      {"values outside the history are not found",
       [] {
         TTxTimePointLL list;
         list.AddTimePoint(TTxTime{100, 0}, 1.0);
         // Earlier than the last point, hence refused; the count stays at 2 and the lookup at 50
         // fails.
         list.AddTimePoint(TTxTime{50, 0}, 9.0);
         list.AddTimePoint(TTxTime{300, 0}, 3.0);
         EXPECT_EQ(list.PointCount(), 2);
         double v = 0.0;
         EXPECT_FALSE(list.ValueAtTime(TTxTime{50, 0}, false, v));
         // Halfway between 1.0 at 100 and 3.0 at 300, so interpolation gives 2.0. Past the last
         // point nothing is extrapolated, and the lookup at 400 fails.
         EXPECT_TRUE(list.ValueAtTime(TTxTime{200, 0}, false, v));
         EXPECT_DOUBLE_EQ(v, 2.0);
         EXPECT_FALSE(list.ValueAtTime(TTxTime{400, 0}, false, v));
         // Passing true also drops the points before the requested time, which leaves only the one
         // at 300.
         EXPECT_TRUE(list.ValueAtTime(TTxTime{300, 0}, true, v));
         EXPECT_EQ(v, 3.0);
         EXPECT_EQ(list.PointCount(), 1);
         // The remaining point is older than the purge time but is kept as the last one, so
         // nothing is removed.
         EXPECT_EQ(list.PurgeBefore(TTxTime{1000, 0}), 0);
       }},
      {"An event time is set once unless forced",
       [] {
         TTxEventTimeObject timer;
         timer.SetEventTime(TTxTime{5, 0}, false);
         // Without force a time already set wins, so 5 stays; the forced call below replaces it
         // with 9.
         timer.SetEventTime(TTxTime{9, 0}, false);
         EXPECT_EQ(timer.EventTime.Micros, 5);
         timer.SetEventTime(TTxTime{9, 0}, true);
         EXPECT_EQ(timer.EventTime.Micros, 9);
       }},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.name);
    r.check();
  }
  // Time-point history: an earlier point is refused, purging keeps the last point,
}

}  // namespace
}  // namespace ky
