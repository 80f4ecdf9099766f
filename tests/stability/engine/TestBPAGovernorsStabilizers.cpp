// The BPA card governors and stabilizers in the engine: every model and its degenerate forms
// start and stay in steady state; the rate limits of GS, GH's dead band and GG's water column;
// the SP variants, the voltage cut-off, SH's chain and SI's input modes; every record read to
// its last byte with a sentinel after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "stability/engine/GovernorHarness.h"
#include "stability/engine/StabilizerHarness.h"

namespace ky {
namespace bpa_governors_stabilizers_test {

using test::CaseOf;
using test::HeldSpeedCase;
using test::Record;
using test::TTxGovernorEngine;
using test::TTxGovernorRecord;
using test::With;

// Parameter numbers used with With count from 1, so {5, 0} on this record clears the 0.5 in fifth
// place, T3. R is second here, whereas the GS records carry Pmin second and R third.
TTxGovernorRecord Gg() { return Record(3900, {1, 0.05F, 0, 0, 0.5F, 0, 1, 0.5F}); }
// Ten values, the dead band last: With(Gh(), {{10, 0.02F}}) replaces the closing 0. A zero here
// means that the base form has no dead band.
TTxGovernorRecord Gh() { return Record(3910, {1, 0.05F, 0.5F, 0.05F, 5, 0.5F, 0.2F, 0.3F, 0.3F, 0}); }
TTxGovernorRecord Gw() { return Record(3930, {1, 0, 0.05F, 0.5F, 1, 0.2F, 0.5F}); }
TTxGovernorRecord Gsta() { return Record(3932, {1, 0, 0.05F, 0, 0, 0.5F, 0.1F, 1, 0, 0.2F, 1}); }
// The fractions at 11, 13 and 15 (0.25, 0.75 and 0) add up to 1, so in steady state the turbine
// power equals the valve position. A change to one of them needs a matching change in the others.
TTxGovernorRecord Gstb() {
  return Record(3934, {1, 0, 0.05F, 0.2F, 0.1F, 0.5F, 0.1F, 1, 0, 0.2F, 0.25F, 10, 0.75F, 0.5F, 0, 1});
}
TTxGovernorRecord Gstc() {
  return Record(3936, {1, 0, 0.05F, 0, 0, 0.5F, 0.1F, 1, 0, 0.2F, 0.25F, 5, 0.25F, 10, 0.5F, 0.4F, 0});
}
// To (0.3) stands before Tc (0.5) in this record, the reverse of kServo, so values can't be copied
// across from the GA forms by position. The last seven values equal kTB.
TTxGovernorRecord Gl() {
  return Record(3940, {100, 20, 0, 0.1F, 0.2F, 0.3F, 0.5F, 0.5F, 0.2F, 1, 0, 0.2F, 0.25F, 10, 0.75F, 0.5F, 0, 1});
}

// The PID loops, the servo with its feedback and the TB turbine of the GA forms.
const std::vector<float> kPID1 = {1, 0.1F, 0.5F, 2, -2, 2, -2};
// The order is KP, KD, KI, then two pairs of upper and lower limits. The gain of 5 with an output
// limit of 1 means that a valve error above 0.2 already saturates this loop.
const std::vector<float> kPID2 = {5, 0.05F, 2, 1, -1, 1, -1};
// The order is Tc, To, VELclose, VELopen, Pmax, Pmin and the feedback lag. The four rate values
// differ enough that 0.2 / 0.5 and 0.5 / 0.3 show which pair the model applied.
const std::vector<float> kServo = {0.5F, 0.3F, 0.5F, 0.2F, 1, 0, 0.05F};
// Tch, then each fraction followed by the next time constant: 0.25, Trh 10, 0.75, Tco 0.5, 0. The
// fractions sum to 1, which keeps the power equal to the valve position at rest.
const std::vector<float> kTB = {0.2F, 0.25F, 10, 0.75F, 0.5F, 0, 1};

// Plain concatenation in argument order. A parameter's number is therefore its place in its group
// plus the lengths of the groups before it, and lengthening a group shifts the keys of the With
// calls that follow it.
std::vector<float> Join(std::initializer_list<std::vector<float>> parts) {
  std::vector<float> all;
  for (const std::vector<float>& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Positions for With: 1 to 3 the speed input, 4 to 10 PID1, 11 to 13 K2 and the speed limits, 14
// to 20 the servo, 21 to 27 PID2, 28 to 34 the turbine. So {5, 0} clears KD1, {22, 0} KD2 and {20,
// 0} T2.
TTxGovernorRecord Gj(std::int32_t mode) {
  return Record(3942, Join({{0.1F, 0, 20}, kPID1, {0.5F, 0.1F, -0.1F}, kServo, kPID2, kTB}), {mode});
}
// The second value, 0.01, is the full width of the dead band, so it takes effect beyond 0.005 on
// either side. The selector comes before the mode in the integers.
TTxGovernorRecord Gk(std::int32_t select, std::int32_t mode) {
  return Record(3944, Join({{0.1F, 0.01F, 20, 0.5F}, kPID1, {0.1F, -0.1F}, kServo, kPID2, kTB}), {select, mode});
}
// Three PID groups give 42 values: the first from 4, the second from 13 and the valve's from 29,
// after the servo at 22 to 28. KD is second in its group, hence the keys 5, 14 and 30 for the
// derivative gains.
TTxGovernorRecord Gi(std::int32_t load, std::int32_t press) {
  return Record(3946, Join({{0.1F, 0, 20}, kPID1, {0.1F, -0.1F}, kPID2, {1.2F, -0.1F}, kServo, kPID2, kTB}),
                {load, press});
}

// Each form is checked twice, straight after the start and after 10 s. The first check catches a
// wrong initial state, the second a start that looks balanced but drifts, for instance through a
// slow integrator.
TEST(TxBPAGovernorTest, EveryGovernorStartsAndStaysInSteadyState) {
  struct TRow {
    const char* Name;
    TTxGovernorRecord Governor;
  };
  const TRow rows[] = {
      {"GG", Gg()},
      {"GG lead-lag, T4", With(Gg(), {{3, 0.5F}, {4, 2}, {6, 0.3F}})},
      {"GG T3 = T4 = 0", With(Gg(), {{5, 0}})},
      {"GG hydro F = -2", With(Gg(), {{8, -2}})},
      {"GH", Gh()},
      {"GH Td = 0", With(Gh(), {{5, 0}})},
      {"GH dead band", With(Gh(), {{10, 0.02F}})},
      {"GW", Gw()},
      {"GW T1 = T3 = 0", With(Gw(), {{4, 0}, {6, 0}})},
      {"GW T3 = 0", With(Gw(), {{6, 0}})},
      {"GW Tw/2 = 0", With(Gw(), {{7, 0}})},
      {"GS TA", Gsta()},
      {"GS TA dead band", With(Gsta(), {{9, 0.01F}})},
      {"GS TB", Gstb()},
      {"GS TB Trh = Tco = 0", With(Gstb(), {{12, 0}, {14, 0}})},
      {"GS TC", Gstc()},
      {"GS TC reheat and crossover 0", With(Gstc(), {{12, 0}, {14, 0}, {16, 0}})},
      {"GL", Gl()},
      {"GL Tr = Tb = 0, dead band", With(Gl(), {{3, 0.01F}, {4, 0}, {5, 0}})},
      {"GL Tch = Trh = Tco = 0", With(Gl(), {{12, 0}, {14, 0}, {16, 0}})},
      {"GJ mode 1", Gj(1)},
      {"GJ mode 2", Gj(2)},
      {"GJ mode 3", Gj(3)},
      {"GJ mode 1 T1 = T2 = 0", With(Gj(1), {{1, 0}, {20, 0}})},
      {"GK select 0 mode 1", Gk(0, 1)},
      {"GK select 1 mode 2", Gk(1, 2)},
      {"GK select 0 mode 3", Gk(0, 3)},
      {"GI both breakers 1", Gi(1, 1)},
      {"GI breakers 2 and 2", Gi(2, 2)},
      {"GI breakers 2 and 1", Gi(2, 1)},
      {"GI breakers 1 and 2", Gi(1, 2)},
  };
  // Both integration methods run on every row, because a zero time constant makes states algebraic
  // and such a state must hold its value under either method.
  for (const TRow& row : rows)
    for (const std::uint8_t method : {0, 2}) {
      SCOPED_TRACE(std::string(row.Name) + " method " + std::to_string(method));
      // This check takes the record and not the engine, so one pass per row is enough and it is
      // tied to method 2.
      if (method == 2) test::ExpectSetpointGivesTheStartsReference(row.Governor);
      // The machine holds its speed: the governor's own equilibrium, whatever the loop's
      // stability with the water column.
      TTxGovernorEngine e(HeldSpeedCase(row.Governor), method);
      ASSERT_TRUE(e.Ok);
      // Fatal on purpose: the lines below dereference the governor.
      ASSERT_NE(e.Governor(), nullptr);
      EXPECT_EQ(e.Governor()->ModelID(), row.Governor.Id);
      EXPECT_FALSE(e.Governor()->IsRefused());
      EXPECT_LE(e.LargestDerivative(), 1e-10);
      EXPECT_NEAR(e.Pm(), e.Pm0(), 1e-12);
      // Power gets a looser bound after the run, 1e-10 instead of 1e-12, to leave room for
      // rounding gathered over 10 s of steps.
      e.RunTo(10.0);
      EXPECT_LE(e.LargestDerivative(), 1e-10);
      EXPECT_NEAR(e.Pm(), e.Pm0(), 1e-10);
      // The initial operating point has to lie inside the limits of every row. A new row whose
      // Pmax or Pmin excludes the starting power fails here.
      EXPECT_FALSE(e.Logged("outside its limits"));
    }
}

// What the models do away from their steady state, one row each.
TEST(TxBPAGovernorTest, Behaviour) {
  struct TRow {
    const char* Name;
    // Each check builds its own engines, so rows share no state and can be added, removed or
    // reordered freely.
    std::function<void()> Check;
  };
  const std::vector<TRow> rows = {
      {"GS closes at no more than |VELopen| Pmax and opens at no more than |VELclose| Pmax",
       [] {
         // VELopen (parameter 7) 0.1, VELclose 1: a speed rise asks -2 pu/s, a drop +2 pu/s.
         const TTxGovernorRecord gs = With(Gsta(), {{6, 0.1F}, {7, -0.1F}, {8, 1}});
         // The demand is 0.01 / 0.05 = 0.2 pu down, and over T3 = 0.1 s that asks for -2 pu/s. The
         // bound is 0.1 x 1, so the valve moves at -0.1. The record holds -0.1 for VELopen, which
         // shows that its magnitude is used.
         TTxGovernorEngine up(HeldSpeedCase(gs));
         up.HoldSpeed(0.01);
         EXPECT_NEAR(up.Derivative(1), -0.1, 1e-7);
         // After 1 s the valve has gone 0.1 of the 0.2 it was asked for. The remaining 0.1 / 0.1 s
         // = 1 pu/s still exceeds the bound, so the whole fall is a straight line.
         up.RunTo(1.0);
         EXPECT_NEAR(up.State(1), up.Pm0() - 0.1, 1e-6);
         // Pmax is raised to 2 to show that the rate bound scales with it: |VELclose| x Pmax = 1 x
         // 2. A bound that ignored Pmax would give 1 here.
         TTxGovernorEngine down(HeldSpeedCase(With(gs, {{1, 2}})));
         down.HoldSpeed(-0.01);
         EXPECT_NEAR(down.Derivative(1), 2 * 1.0, 1e-7);
       }},
      {"GS at Pmin stays clamped there while the rate pushes on",
       [] {
         // Pmin 0.45 lies just below the starting power of 0.5, while the speed error asks for 0.2
         // less, that is 0.3. The valve meets the limit early and is pushed against it for the
         // rest of the run.
         TTxGovernorEngine e(HeldSpeedCase(With(Gstb(), {{2, 0.45F}})));
         e.HoldSpeed(0.01);
         e.RunTo(2.0);
         EXPECT_NEAR(e.State(0), 0.45, 1e-7);
         // Limit status 2 is the lower limit and 1 the upper one, as the GI row with its valve at
         // Pmax shows.
         EXPECT_EQ(e.LimitStatus(0), 2);
       }},
      {"GH dead band 0.02: speed errors whose weighted sum stays within 0.01 leave the gate still",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Gh(), {{10, 0.02F}})));
         // A dead band of 0.02 reaches 0.01 to each side. 0.0099 lies just inside and 0.0105 just
         // outside, so a model that took 0.02 as the half-width would fail the second half.
         e.HoldSpeed(0.0099);
         e.RunTo(2.0);
         EXPECT_NEAR(e.State(1), e.Pm0(), 1e-12);
         TTxGovernorEngine beyond(HeldSpeedCase(With(Gh(), {{10, 0.02F}})));
         beyond.HoldSpeed(0.0105);
         beyond.RunTo(2.0);
         EXPECT_LT(beyond.State(1), beyond.Pm0() - 1e-5);
       }},
      {"GH at a speed rise: the gate closes at |Velclose| Pmax",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(Gh()));
         e.HoldSpeed(0.2);
         e.RunTo(1.0);
         // State 2 is the gate's velocity and state 1 its position. At -0.2 pu/s the gate covers a
         // little under 0.2 in the first second because the velocity has to build up first, hence
         // the margin of 0.15.
         EXPECT_NEAR(e.State(2), -0.2, 1e-7);
         EXPECT_EQ(e.LimitStatus(2), 2);
         EXPECT_LT(e.State(1), e.Pm0() - 0.15);
         // From 0.5 at 0.2 pu/s the gate needs about 2.5 s to close, so 4 s leaves time to see it
         // held at the limit.
         e.RunTo(4.0);  // the gate reaches 0 and stays there
         EXPECT_NEAR(e.State(1), 0.0, 1e-9);
         EXPECT_EQ(e.LimitStatus(1), 2);
       }},
      {"GG F = -2, T5 = Tw/2: the water column's first step is opposite to the gate",
       [] {
         // The column passes F times a gate step at once and the full step later. A gate step of
         // -0.02 gives -2 x -0.02 = +0.04 first, then decays with T5 = 1 s to -0.02.
         TTxGovernorEngine e(HeldSpeedCase(With(Gg(), {{5, 0}, {7, 1}, {8, -2}})));
         const double p0 = e.Pm();
         e.HoldSpeed(0.001);  // the gate closes by 0.02 at once (T3 = T4 = 0)
         e.RunTo(0.01);
         EXPECT_GT(e.Pm(), p0 + 0.03);  // the power first rises by about 2 x 0.02
         // Ten time constants leave 0.06 x exp(-10), about 3e-6, of the transient, well within the
         // 1e-4 allowed.
         e.RunTo(10.0);
         EXPECT_NEAR(e.Pm(), p0 - 0.02, 1e-4);  // then settles 0.02 lower
       }},
      {"GG T3 = T4 = 0: the servo follows Pref minus the lead-lag, clamped at Pmax only",
       [] {
         // The last argument is true in the tests that count limit records afterwards.
         TTxGovernorEngine e(HeldSpeedCase(With(Gg(), {{5, 0}})), 2, true);
         EXPECT_TRUE(e.IsAlgebraic(2));
         EXPECT_TRUE(e.IsAlgebraic(3));
         // The drop asks for 0.05 / 0.05 = 1 pu more, 1.5 in all, so Pmax = 1 has to cut it. The
         // servo has no lag here and gets there without a ramp.
         e.HoldSpeed(-0.05);
         e.RunTo(0.1);
         EXPECT_NEAR(e.State(2), 1.0, 1e-12);
         EXPECT_GT(e.LimitRecords("PMax"), 0);
       }},
      {"GS TB with Trh = Tco = 0: y4 and y5 follow y3, the power is (Fhp + Fip + Flp) y3",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Gstb(), {{12, 0}, {14, 0}})));
         EXPECT_TRUE(e.IsAlgebraic(3));
         EXPECT_TRUE(e.IsAlgebraic(4));
         // The speed error keeps y3 moving during the half second. At rest the three states would
         // agree even with lags in place, so equality proves something only while y3 changes.
         e.HoldSpeed(0.002);
         e.RunTo(0.5);
         EXPECT_NEAR(e.State(3), e.State(2), 1e-12);
         EXPECT_NEAR(e.Pm(), (0.25 + 0.75) * e.State(2), 1e-6);
       }},
      {"GL opens at (y1 - PGV)/Tc and closes at (y1 - PGV)/To, the velocity within its limits",
       [] {
         struct TStep {
           double Demand;  // y1 - PGV
           double Rate;
         };
         // The velocity is limited before it is divided by the time constant. A demand of 0.5 is
         // cut to VELopen 0.2 and gives 0.4 pu/s, and -0.8 is cut to -0.5 and gives -1.67. The two
         // small steps stay unlimited and show which time constant serves which direction.
         const TStep steps[] = {{0.05, 0.05 / 0.5}, {-0.05, -0.05 / 0.3}, {0.5, 0.2 / 0.5}, {-0.8, -0.5 / 0.3}};
         for (const TStep& step : steps) {
           TTxGovernorEngine e(HeldSpeedCase(Gl()));
           // Setting y1 alone and reading the derivative without a step isolates the servo. A new
           // engine for each step keeps the gate at its initial position.
           e.SetState(1, e.Pm0() + step.Demand);
           EXPECT_NEAR(e.Derivative(2), step.Rate, 1e-6) << step.Demand;
         }
       }},
      {"R = 0 gives no finite speed gain: the generator keeps its initial power, said once",
       [] {
         // The governor is built but refuses to act, so the engine still runs and the power has to
         // stay at its starting value throughout.
         TTxGovernorEngine e(CaseOf(With(Gsta(), {{3, 0}})));
         EXPECT_TRUE(e.Governor()->IsRefused());
         EXPECT_TRUE(e.Logged("BPA_GSTA governors with R = 0 have no finite speed gain"));
         e.RunTo(1.0);
         EXPECT_NEAR(e.Pm(), e.Pm0(), 1e-12);
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Check();
  }
}

// The edge cases of GH, GW and the GA/TB family, one row each.
TEST(TxBPAGovernorTest, EdgeCases) {
  struct TRow {
    const char* Name;
    std::function<void()> Check;
  };
  const std::vector<TRow> rows = {
      {"GH with Td = 0: no transient droop, only R acts",
       [] {
         // A gate 0.01 below Pref: g = 0.01 R; with Td = 5 the droop Dd adds 0.01 Dd at once.
         for (const auto& [td, rate] : std::vector<std::pair<float, double>>{{0.0F, 0.02}, {5.0F, 0.14}}) {
           TTxGovernorEngine e(HeldSpeedCase(With(Gh(), {{5, td}})));
           e.SetState(1, e.Pm0() - 0.01);
           EXPECT_NEAR(e.Derivative(2), rate, 1e-7) << td;
         }
         TTxGovernorEngine e(HeldSpeedCase(With(Gh(), {{5, 0}})));
         e.HoldSpeed(0.001);
         // With R alone the gate settles 0.001 / 0.05 = 0.02 lower. The long run lets the slow
         // approach end within the tolerance.
         e.RunTo(60.0);
         EXPECT_NEAR(e.State(1), e.Pm0() - 0.001 * 1.0 / 0.05, 1e-4);
       }},
      {"GW T1 = T3 = 0: both states of the controller unused, the lead T2 without effect",
       [] {
         // Tw/2 is cleared as well, so nothing delays the power and the whole droop of 0.02 shows
         // after 0.05 s.
         TTxGovernorEngine e(HeldSpeedCase(With(Gw(), {{4, 0}, {6, 0}, {7, 0}})));
         EXPECT_TRUE(e.IsAlgebraic(1));
         EXPECT_TRUE(e.IsAlgebraic(2));
         e.HoldSpeed(0.001);
         e.RunTo(0.05);
         EXPECT_NEAR(e.Pm(), e.Pm0() - 0.001 * 1.0 / 0.05, 1e-9);
       }},
      {"GW T3 = 0: a first-order lead-lag, its second state unused",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Gw(), {{6, 0}})));
         EXPECT_FALSE(e.IsAlgebraic(1));
         EXPECT_TRUE(e.IsAlgebraic(2));
       }},
      {"GW Tw/2 = 0: the power is the clamped gate reference",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Gw(), {{7, 0}})));
         // The request is 0.2 / 0.05 = 4 pu, far past Pmax. Without the water column the power
         // must equal the limit to rounding.
         e.HoldSpeed(-0.2);
         e.RunTo(5.0);
         EXPECT_NEAR(e.Pm(), 1.0, 1e-12);
       }},
      {"GJ mode 2: the power loop is idle, the valve loop takes y7 to Pref - K1 w",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(Gj(2)));
         e.HoldSpeed(0.001);
         e.RunTo(30.0);
         // Exact zero is expected, not a small number: an idle loop must not integrate at all.
         EXPECT_EQ(e.State(1), 0.0);
         EXPECT_EQ(e.State(2), 0.0);
         EXPECT_NEAR(e.State(6), e.Pm0() - 20 * 0.001, 1e-6);
       }},
      {"GJ mode 3 with K2 = 1: y2 starts at 0, the valve reference is Pref - K1 w + PID1",
       [] {
         // K2 = 1 removes the initial offset between reference and power loop, and KD1 = 0 keeps
         // the derivative out, so the expected rate depends on the proportional path alone.
         TTxGovernorEngine e(HeldSpeedCase(With(Gj(3), {{11, 1}, {5, 0}})));
         EXPECT_EQ(e.State(2), 0.0);
         EXPECT_LE(e.LargestDerivative(), 1e-12);
         // w = 0.001: e1 = -K1 w, PID1 = KP1 e1, so e2 = -2 K1 w and dy6/dt = KI2 e2.
         e.SetState(0, 0.001);
         // K1 w = 20 x 0.001 = 0.02. It enters once directly and once through PID1, so e2 = -0.04,
         // and KI2 = 2 makes the rate -0.08.
         EXPECT_NEAR(e.Derivative(4), 2.0 * (-2.0 * 20 * 0.001), 1e-6);
       }},
      {"GK ContorlSelect 1: a dead band and no lag; 0: a lag and no dead band",
       [] {
         // The two speeds straddle the half-width of 0.005. At 0.004 the valve must not move at
         // all, at 0.006 the excess of 0.001 has to reach it.
         for (const double dw : {0.004, 0.006}) {
           TTxGovernorEngine e(HeldSpeedCase(Gk(1, 1)));
           EXPECT_TRUE(e.IsAlgebraic(0));
           e.HoldSpeed(dw);
           e.RunTo(2.0);
           if (dw < 0.005) {
             EXPECT_NEAR(e.State(5), e.Pm0(), 1e-12);
           } else {
             EXPECT_LT(e.State(5), e.Pm0() - 1e-3);
           }
         }
         TTxGovernorEngine e(HeldSpeedCase(Gk(0, 1)));
         EXPECT_FALSE(e.IsAlgebraic(0));
         // The same 0.004 that the dead band swallowed above now moves the valve, by about K1 w =
         // 20 x 0.004 = 0.08.
         e.HoldSpeed(0.004);
         e.RunTo(2.0);
         EXPECT_NEAR(e.State(0), 0.004, 1e-9);
         EXPECT_LT(e.State(5), e.Pm0() - 0.05);
       }},
      {"KD = 0: the derivative blocks give 0 (GJ KD1 = KD2 = 0, GI KD1 = KD2 = Kd = 0)",
       [] {
         TTxGovernorEngine gj(HeldSpeedCase(With(Gj(1), {{5, 0}, {22, 0}})));
         gj.HoldSpeed(0.002);
         gj.RunTo(3.0);
         EXPECT_EQ(gj.State(1), 0.0);
         EXPECT_EQ(gj.State(3), 0.0);
         // The governor must still act: zero derivative states would prove nothing if the whole
         // loop were dead.
         EXPECT_LT(gj.State(5), gj.Pm0() - 1e-3);
         TTxGovernorEngine gi(HeldSpeedCase(With(Gi(2, 2), {{5, 0}, {14, 0}, {30, 0}})));
         gi.HoldSpeed(0.002);
         gi.RunTo(1.0);
         for (const int k : {1, 3, 5}) EXPECT_EQ(gi.State(k), 0.0) << k;
         EXPECT_NE(gi.State(7), gi.Pm0());
       }},
      {"A speed beyond DeltaW-max is clamped there, with a Speed report",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(Gj(2)), 2, true);
         e.HoldSpeed(0.3);
         e.RunTo(2.0);
         // The limit of 0.1 is applied ahead of the transducer lag, so state 0 approaches 0.1 and
         // not 0.3. Two seconds are many times the lag of 0.1 s.
         EXPECT_NEAR(e.State(0), 0.1, 1e-6);
         EXPECT_GT(e.LimitRecords("Speed"), 0);
       }},
      {"A large valve error: the velocity saturates at VELopen over Tc, at -VELclose over To",
       [] {
         // VELclose 0.5, VELopen 0.2, Tc 0.5, To 0.3; PID2 clamped to [-1, 1] first.
         for (const auto& [error, rate] : std::vector<std::pair<double, double>>{{0.5, 0.2 / 0.5}, {-0.5, -0.5 / 0.3}}) {
           // Two limits act in turn: an error of 0.5 times KP2 = 5 is 2.5, cut to 1 by the PID
           // limit and then to 0.2 by the velocity limit, hence one report of each kind.
           TTxGovernorEngine e(HeldSpeedCase(Gj(2)), 2, true);
           e.SetState(6, e.Pm0() - error);
           EXPECT_NEAR(e.Derivative(5), rate, 1e-7) << error;
           // The run is short so that the feedback state, which was set by hand, has not yet
           // returned to the valve position and the error is still large enough to saturate both
           // limits.
           e.RunTo(0.02);
           EXPECT_GT(e.LimitRecords("Velocity"), 0) << error;
           EXPECT_GT(e.LimitRecords("PID"), 0) << error;
         }
       }},
      {"GI both breakers at 1: the valve loop follows Pref - y0, the load and pressure loops idle",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(Gi(1, 1)));
         e.HoldSpeed(0.001);
         e.RunTo(30.0);
         EXPECT_EQ(e.State(2), 0.0);
         EXPECT_EQ(e.State(4), 0.0);
         // y0 = 20 x 0.001 = 0.02, and the valve loop's integral part removes the remaining error,
         // so the position matches the reference closely.
         EXPECT_NEAR(e.State(8), e.Pm0() - 20 * 0.001, 1e-6);
       }},
      {"GI LoadBreaker 0 with PressBreaker 1: the valve reference is 0, the valve closes",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(Gi(0, 1)));
         // The speed is never disturbed here. The valve closes because its reference is 0 from the
         // start, which makes this combination the one in these tests that does not begin in
         // equilibrium.
         e.RunTo(10.0);
         EXPECT_NEAR(e.State(7), 0.0, 1e-9);
         EXPECT_EQ(e.LimitStatus(7), 2);
         EXPECT_LT(e.Pm(), e.Pm0() - 0.1);
       }},
      {"GI T1 = 0: y0 is K times the dead-banded limited speed",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Gi(1, 1), {{1, 0}, {2, 0.02F}})));
         EXPECT_TRUE(e.IsAlgebraic(0));
         e.HoldSpeed(0.02);
         e.RunTo(0.02);
         // The dead band subtracts its half-width instead of passing the full signal once it is
         // exceeded: 0.02 - 0.01 leaves 0.01, times 20 is 0.2.
         EXPECT_NEAR(e.State(0), 20 * (0.02 - 0.01), 1e-7);
         e.HoldSpeed(0.5);
         e.RunTo(0.04);
         // The order matters: 0.5 is first limited to 0.1, then reduced by 0.01, giving 20 x 0.09
         // = 1.8. The reverse order would give 2.
         EXPECT_NEAR(e.State(0), 20 * (0.1 - 0.01), 1e-6);
       }},
      {"GI: a valve reference beyond CON_MAX is clamped with a PCV report",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(Gi(1, 1)), 2, true);
         e.HoldSpeed(-0.1);  // Pref - y0 goes to 0.5 + 2 > 1.2
         e.RunTo(10.0);
         EXPECT_GT(e.LimitRecords("PCV"), 0);
         EXPECT_NEAR(e.State(7), 1.0, 1e-9);  // the valve at Pmax
         EXPECT_EQ(e.LimitStatus(7), 1);
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Check();
  }
}

// ---- Stabilizers ----

using test::TTxDrivenStabilizer;
using test::TTxStabilizerCase;
using test::TTxStabilizerEngine;

// Positions in the stabilizer vectors count from 0, unlike the governors' With keys: 1 is the
// voltage transducer's lag, 4 the washout Tq and 13 Vslow.
const std::vector<float> kSP = {0.5F, 0.02F, 20, 0.02F, 10, 0.05F, 0.5F, 0.05F, 0.5F, 0, 0, 0.1F, 0.1F, 0};
const std::vector<float> kSH = {5, 0.5F, 1, 2, 1, 0.5F, 0.2F, 0.1F, 2, 0.1F, -0.1F, 1};
const std::vector<float> kSHPlus = {0.5F, 1, 2, 1, 0.5F, 0.2F, 0.1F, 2, 0.1F, -0.1F,
                                    1, 0.1F, 1, 0.05F, 2, 0.02F, 5, 3, 0.5F};
const std::vector<float> kSI = {0.02F, 5, 5, 4, 1.5F, 0.02F, 1, 5, 5, 1, 0.5F,
                                0.1F,  0.1F, 4, 0.3F, 0.03F, 0.3F, 0.03F, 1, 1, 0.1F, -0.1F};

TEST(TxBPAStabilizerTest, EveryStabilizerStartsAndStaysAtZero) {
  struct TRow {
    const char* Name;
    std::int16_t Id;
    std::vector<std::int32_t> Integers;
    std::vector<float> Values;
  };
  const std::vector<TRow> rows = {
      {"SP", 4300, {}, kSP},         {"SS", 4310, {}, kSP},        {"SF", 4320, {}, kSP},
      {"SG", 4330, {}, kSP},         {"SH", 4340, {}, kSH},        {"SH+", 4350, {}, kSHPlus},
      {"SI INP 1", 4360, {1}, kSI},  {"SI INP 2", 4360, {2}, kSI}, {"SI INP 0", 4360, {0}, kSI},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TTxStabilizerCase c;
    c.StabilizerId = row.Id;
    c.Integers = row.Integers;
    c.Values = row.Values;
    c.StepMicros = 5000;
    TTxStabilizerEngine e(c);
    ASSERT_TRUE(e.Ok);
    TTxGenericStabilizerModel* s = e.Stabilizer();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ModelID(), row.Id);
    // Derivatives are recomputed before they are read, since otherwise the values would belong to
    // the last step. The range from first to last state index is inclusive.
    const auto largest = [&] {
      TTxIntegrationObject& in = e.Integrator();
      in.ComputeOutputDerivatives(false);
      double worst = 0.0;
      for (int i = s->FirstStateIndex(); i <= s->LastStateIndex(); ++i)
        worst = std::max(worst, std::fabs(in.OutputDerivative(i)));
      return worst;
    };
    EXPECT_GT(s->FirstStateIndex(), 0);
    EXPECT_LE(largest(), 1e-9);
    EXPECT_NEAR(e.Gen().StabilizerSignal(), 0.0, 1e-12);
    e.RunTo(10.0);
    EXPECT_LE(largest(), 1e-8);
    EXPECT_NEAR(e.Gen().StabilizerSignal(), 0.0, 1e-9);
  }
}

TEST(TxBPAStabilizerTest, Behaviour) {
  {
    SCOPED_TRACE("SS, SF and SG are SP's model with their own signal");
    struct TRow {
      std::int16_t Id;
      double Speed, Pe;  // the inputs the test drives
      double Signal;     // the main signal the variant sees
    };
    // The power signal is the initial power minus the present one, 0.5 - 0.6 = -0.1, so a rise in
    // power gives a negative signal. The speed signal is taken as it is.
    const std::vector<TRow> rows = {{4310, 0.01, 0.5, 0.01}, {4330, 0.0, 0.6, -0.1}, {4300, 0.0, 0.6, -0.1}};
    for (const TRow& row : rows) {
      TTxDrivenStabilizer d(row.Id, {}, kSP);
      ASSERT_TRUE(d.Read);
      auto* sp = dynamic_cast<TTxBPASPStabilizer*>(d.Stabilizer);
      ASSERT_NE(sp, nullptr) << row.Id;
      d.Machine->Pm = 0.5;
      d.Machine->Pe = 0.5;
      d.Gen.Pt = 0.5;
      d.Gen.P0OnGenBase = 0.5;
      ASSERT_TRUE(d.Start());
      d.Machine->Speed = row.Speed;
      d.Gen.Pt = row.Pe;
      EXPECT_NEAR(sp->MainSignal(), row.Signal, 1e-9) << row.Id;
      EXPECT_EQ(sp->Vsmax, 0.1F);
    }
  }
  {
    SCOPED_TRACE("Vcutoff 0.1: 0.11 pu away cuts the output, 0.1 away does not");
    // The record stores Vcutoff as a single, about 0.1000000015, so the 0.1 row lies barely inside
    // the limit. The negative row shows that the distance counts, not its direction.
    for (const auto& [dv, cut] : std::vector<std::pair<double, bool>>{{0.11, true}, {0.1, false}, {-0.11, true}}) {
      std::vector<float> v = kSP;
      v[1] = 0;  // no voltage transducer lag
      TTxDrivenStabilizer d(4310, {}, v, 1.0);
      ASSERT_TRUE(d.Start());
      d.Machine->Speed = 0.01;
      d.Update();
      // The output has to be non-zero before the voltage moves, otherwise a zero afterwards would
      // not show that the cut-off caused it.
      d.RunFor(0.05);
      d.Gen.EtMag = 1.0 + dv;
      d.Update();
      if (cut) {
        EXPECT_EQ(d.Output(), 0.0) << dv;
      } else {
        EXPECT_NE(d.Output(), 0.0) << dv;
      }
    }
  }
  {
    SCOPED_TRACE("SP Vslow 0.05 with Vsmax 0.1 limits the output to [-0.05, 0.1]");
    std::vector<float> v = kSP;
    v[13] = 0.05F;
    TTxDrivenStabilizer d(4310, {}, v);
    ASSERT_TRUE(d.Start());
    // A speed of -0.05 drives the output far below the limit, so the lowest value seen is the
    // limit itself.
    d.Machine->Speed = -0.05;
    d.RunFor(0.5);
    EXPECT_NEAR(d.Lowest, -0.05, 1e-7);
    EXPECT_EQ(dynamic_cast<TTxBPASPStabilizer&>(*d.Stabilizer).Lower, -0.05F);
  }
  {
    SCOPED_TRACE("SH with T1 = 0: ya stays 0 and the output is K K0 e");
    std::vector<float> v = kSH;
    v[1] = 0;
    TTxDrivenStabilizer d(4340, {}, v);
    d.Gen.Pt = 0.5;
    d.Gen.P0OnGenBase = 0.5;
    ASSERT_TRUE(d.Start());
    d.Gen.Pt = 0.52;
    d.Update();
    d.RunFor(0.02);
    auto& sh = dynamic_cast<TTxBPASHStabilizer&>(*d.Stabilizer);
    d.Update();
    EXPECT_EQ(d.State(1), 0.0);
    const double e = sh.Input.BlockOutput();
    EXPECT_NE(e, 0.0);
    // The expectation is clamped as well, because K K0 e = 2e passes the limits of 0.1 once e
    // exceeds 0.05.
    EXPECT_NEAR(d.Output(), std::clamp(2.0 * 1.0 * e, -0.1, 0.1), 1e-12);
  }
  {
    SCOPED_TRACE("SH+ with Kd = 0: Y3 is the pure washout Td1 s/(1 + Td1 s)");
    std::vector<float> v = kSHPlus;
    v[18] = 0;     // Kd
    v[16] = 0.5F;  // Td1
    v[10] = 1.5F;  // Kpm apart from Kpe: the washout starts at an input that is not 0
    v[11] = v[13] = v[15] = 0;  // the transducers without lag
    TTxDrivenStabilizer d(4350, {}, v);
    d.Gen.Pt = 0.5;
    d.Gen.P0OnGenBase = 0.5;
    d.Gen.Pm0 = 0.5;
    d.Machine->Pm = 0.5;
    ASSERT_TRUE(d.Start());
    auto& shPlus = dynamic_cast<TTxBPASHPlusStabilizer&>(*d.Stabilizer);
    d.Update();
    EXPECT_NEAR(shPlus.Y3.BlockOutput(), 0.0, 1e-12);
    EXPECT_NEAR(d.Output(), 0.0, 1e-12);
    d.Machine->Speed = 0.01;  // Kw = 2: the washout's input steps by 0.02
    d.Update();
    EXPECT_NEAR(shPlus.Y3.BlockOutput(), 0.02, 1e-9);
    d.RunFor(0.5);
    d.Update();
    // Half a second is one time constant of Td1 = 0.5, so the step of 0.02 has decayed to 0.02 /
    // e, about 0.0074.
    EXPECT_NEAR(shPlus.Y3.BlockOutput(), 0.02 * std::exp(-1.0), 1e-5);
  }
  {
    SCOPED_TRACE("SI with INP 1 ignores power, with INP 2 speed");
    for (const std::int32_t inp : {1, 2}) {
      TTxDrivenStabilizer d(4360, {inp}, kSI);
      d.Gen.Pt = 0.5;
      d.Gen.P0OnGenBase = 0.5;
      ASSERT_TRUE(d.Start());
      // Drive the path the mode switches off: the output stays 0.
      if (inp == 1) d.Gen.Pt = 0.6;
      if (inp == 2) d.Machine->Speed = 0.01;
      d.Update();
      d.RunFor(0.5);
      // Exact zero, since a path that is switched off must contribute nothing, not even rounding.
      EXPECT_EQ(d.Highest, 0.0) << inp;
      EXPECT_EQ(d.Lowest, 0.0) << inp;
      // The path it keeps moves it.
      if (inp == 1) d.Machine->Speed = 0.01;
      if (inp == 2) d.Gen.Pt = 0.7;
      d.Update();
      d.RunFor(0.5);
      EXPECT_GT(std::max(std::fabs(d.Highest), std::fabs(d.Lowest)), 1e-6) << inp;
    }
  }
}

// The stabilizers' degenerate forms, one row each: a path without gain keeps the output at 0
// whatever drives it; a lag of 0 makes its states algebraic.
TEST(TxBPAStabilizerTest, DegenerateForms) {
  struct TRow {
    const char* Name;
    std::int16_t Id;
    std::vector<std::int32_t> Integers;
    std::vector<std::pair<int, float>> Changes;  // 0-based value index, value
    bool OutputStaysZero;
    std::vector<int> Algebraic;  // states
  };
  const std::vector<TRow> rows = {
      {"SP Tq = 0: the washout has no gain", 4310, {}, {{4, 0}}, true, {}},
      {"SP Tqs = Tqv = 0: the transducers follow their signals", 4310, {}, {{1, 0}, {3, 0}}, false, {0, 1}},
      {"SP Tq1 = 0 with Tpq1 not 0: a unit stage", 4310, {}, {{5, 0}}, false, {3}},
      {"SH Td = 0: the washout has no gain", 4340, {}, {{0, 0}}, true, {0}},
      {"SH+ Tpm = Tpe = Tw = 0: the transducers follow their signals", 4350, {}, {{11, 0}, {13, 0}, {15, 0}}, false,
       {0, 1, 2}},
      {"SI Kp = 0: the output is 0", 4360, {0}, {{13, 0}}, true, {}},
      {"SI T12 = 0: the filter is a unit gain", 4360, {0}, {{12, 0}}, false, {7, 8, 9, 10}},
      {"SI T6 = 0 with INP 1: the speed path is cut", 4360, {1}, {{2, 0}}, true, {1}},
      {"SI Tw1 = 0: y4 = Tw y3 without lag", 4360, {2}, {{7, 0}}, false, {4}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // The values are chosen by model id, with kSI for ids other than 4310, 4340 and 4350. A row
    // for another model needs its own branch here.
    std::vector<float> values = row.Id == 4310 ? kSP : (row.Id == 4340 ? kSH : (row.Id == 4350 ? kSHPlus : kSI));
    for (const auto& [k, v] : row.Changes) values[static_cast<std::size_t>(k)] = v;
    TTxDrivenStabilizer d(row.Id, row.Integers, values);
    ASSERT_TRUE(d.Read);
    d.Gen.Pt = 0.5;
    d.Gen.P0OnGenBase = 0.5;
    d.Machine->Pm = 0.5;
    ASSERT_TRUE(d.Start());
    for (const int k : row.Algebraic)
      EXPECT_TRUE(d.Integrator.IsAlgebraic(d.Stabilizer->FirstStateIndex() + k)) << k;
    // Speed, mechanical and electrical power all move together, so whichever input a form listens
    // to is driven and a zero output can only come from the form itself.
    d.Machine->Speed = 0.01;
    d.Machine->Pm = 0.6;
    d.Gen.Pt = 0.45;
    d.Update();
    d.RunFor(0.5);
    const double moved = std::max(std::fabs(d.Highest), std::fabs(d.Lowest));
    if (row.OutputStaysZero) {
      EXPECT_EQ(moved, 0.0);
    } else {
      EXPECT_GT(moved, 1e-6);
    }
  }
}

// Every BPA governor and stabilizer record with a sentinel after it is read to its last byte.
TEST(TxBPAStreamTest, EveryRecordIsReadToItsLastByte) {
  test::ExpectGovernorRecordsReadToTheirLastByte(
      std::vector<TTxGovernorRecord>{Gg(), Gh(), Gw(), Gsta(), Gstb(), Gstc(), Gl(), Gj(1), Gk(0, 2), Gi(1, 2)});
  constexpr std::int32_t kSentinel = 0x5EA1F00D;
  struct TRow {
    std::int16_t Id;
    std::vector<std::int32_t> Integers;
    std::vector<float> Values;
  };
  const std::vector<TRow> rows = {{4300, {}, kSP}, {4310, {}, kSP},    {4320, {}, kSP},     {4330, {}, kSP},
                                  {4340, {}, kSH}, {4350, {}, kSHPlus}, {4360, {2}, kSI}};
  test::TTxStreamBuilder b;
  // The records lie back to back in one stream, integers before singles, each closed by the
  // sentinel. A model that reads too little or too much misses its own sentinel, so the row named
  // in the trace is the first one at fault.
  for (const TRow& row : rows) {
    test::TTxStreamBuilder r = test::ModelHeader(2, "1");
    for (const std::int32_t i : row.Integers) r.I32(i);
    for (const float x : row.Values) r.Single(x);
    b.Bytes.insert(b.Bytes.end(), r.Bytes.begin(), r.Bytes.end());
    b.I32(kSentinel);
  }
  TKyMemoryStream s;
  s.Write(b.Bytes.data(), b.Bytes.size());
  s.SetPosition(0);
  TTxReader reader(s);
  TTxGenObject gen(nullptr, nullptr);
  // The rows must be read in the order in which they were written, since the reader simply moves
  // on from one record to the next.
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Id);
    std::unique_ptr<TTxDynamicGenObject> model = MakeGenModel(row.Id, nullptr, &gen);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->ReadRecord(reader, 230)) << reader.FailureText();
    EXPECT_EQ(reader.I32("the sentinel"), kSentinel);
  }
  // Nothing may be left over: the last sentinel is also the last value in the stream.
  EXPECT_EQ(reader.Left(), 0);
}

}  // namespace bpa_governors_stabilizers_test
}  // namespace ky
