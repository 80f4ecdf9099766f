// The governor models on a classical machine behind a line from an infinite bus: every
// governor (and its degenerate forms) starts and stays in steady state under each
// integration method; with the speed deviation held by a machine of very large inertia each
// settles where its closed form says; the edge cases of the models; the governors the engine
// reads but does not simulate and the ones whose data give no steady state hold the initial
// mechanical power with a counted notice; cross-compound units start each machine at its own
// power; the records are read at the layouts of versions 180 and 181 to their last byte.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "stability/engine/GovernorHarness.h"

namespace ky {
namespace governor_tests {
namespace {

using test::TTxGovernorCase;
using test::TTxGovernorEngine;
using test::CaseOf;
using test::HeldSpeedCase;
using test::Record;
using test::TTxGovernorRecord;
using test::With;

// With numbers these values from 1, so {2, 0} clears T1 and {8, 200} sets Trate. The order here is
// R = 0.05, T1 = 0.5, Vmax = 1, Vmin = 0, T2 = 3, T3 = 10, Dt = 0, Trate = 0. Reordering a list
// silently changes what the rows below vary.
TTxGovernorRecord Tgov1() { return Record(3080, {0.05F, 0.5F, 1, 0, 3, 10, 0, 0}); }
// Dt is the 7th value, and Ta, Tb and Tc of the intercept valve are the 9th to 11th.
TTxGovernorRecord Tgov2() { return Record(3090, {0.05F, 0.49F, 1, 0, 0.2F, 7, 0, 0.125F, 0.24F, 1.2F, 8}); }
// K = 20 comes first, with T1 and T2 both 0 after it. Uo = 0.1 and Uc = -1 are the 5th and 6th
// values, Pmax the 7th, Prmax the 18th and Trate the 31st and last. K1, K2 and K3 (10th, 12th,
// 14th) are 0.2 + 0.2 + 0.6 = 1, so the turbine passes the whole valve position on.
TTxGovernorRecord Tgov3() {
  return Record(3100, {20,    0,    0,   0.5F, 0.1F, -1,   1,     0,    0.2F, 0.2F, 0.5F,  0.2F, 10,   0.6F, 0.45F, 1.1F,
                       15,    1,    0,   0,    0.15F, 0.4F, 0.3F, 0.8F, 0.4F, 0.95F, 0.5F, 0.98F, 1,   1,    0});
}
// The stages of the IEEE 14-bus case's units: T4, then T7 with K5 = 0.3 and K7 = 0.7.
std::vector<float> SteamCommon() {
  // These twenty leading values are shared by IEEEG1 and WSIEG1, so an edit here moves both. K5 +
  // K7 = 1 makes the settled power equal to the valve position, which the closed forms below rely
  // on.
  return {20, 0.1F, 0, 0.2F, 1, -1, 0.95F, 0, 0.1F, 0, 0, 0, 0, 0, 0, 0.3F, 0, 8.72F, 0.7F, 0};
}
// Pads the 20 shared values with zeros to 36; the last one is Trate, left at 0 unless a row sets
// it.
TTxGovernorRecord Ieeeg1() {
  std::vector<float> v = SteamCommon();
  v.resize(36, 0.0F);
  return Record(3050, v);
}
// Appends values 21 to 34: the dead band is the 21st, the backlash the 23rd, the 24th to 33rd are
// the five pairs (0, 0), (0.5, 0.6), (1, 1), (0, 0), (0, 0), and Iblock is the 34th.
TTxGovernorRecord Wsieg1() {
  std::vector<float> v = SteamCommon();
  for (float x : {0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.5F, 0.6F, 1.0F, 1.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F}) v.push_back(x);
  return Record(3700, v);
}
// T1 to T6 come first, then K1 = 20, K2 = 0.7, K3 = 0, Pmax = 1 and Pmin = 0. Pmax is therefore
// the 10th value and K2 the 8th in the rows that change them.
TTxGovernorRecord Ieesgo() { return Record(3070, {0.1F, 0, 0.1F, 0.2F, 6, 0, 20, 0.7F, 0, 1, 0}); }
// Two equal groups of eight, one for each shaft. T5 is the 6th value of a group, hence positions 6
// and 14 where both are cleared, and Pmax(HP) is the 1st.
TTxGovernorRecord Crcmgv() {
  return Record(3002, {1, 0.05F, 0.03F, 0.133F, 0.2F, 5, 0.25F, 13, 1, 0.05F, 0.03F, 0.133F, 0.2F, 5, 0.25F, 13});
}
// K = 18 acts through an integrator with no droop, so a held speed deviation drives the actuator
// all the way to Tmax = 1 or Tmin = -0.1. Td is the 8th value.
TTxGovernorRecord Degov() { return Record(3004, {0.03F, 0, 0.8F, 18, 0, 0.1F, 0, 0.015F, 1, -0.1F}); }
// Adds Droop = 0.05 and one more value to the DEGOV data, and an integer that selects the
// feedback: 0 for throttle, 1 for power. With droop the actuator settles between its limits.
TTxGovernorRecord Degov1(std::int32_t feedback) {
  return Record(3005, {0.03F, 0, 0.8F, 18, 0, 0.1F, 0, 0.015F, 1, -0.1F, 0.05F, 0.5F}, {feedback});
}
TTxGovernorRecord Wesgov() { return Record(3200, {0.05F, 0.1F, 0.05F, 10, 2, 0.5F, 1, 1, 0.1F}); }
// Records for the governors that are read but not simulated. Their values do not affect the
// result, so one number fills each list, but the lengths (49, 103 with two integers, and 14) have
// to match what the reader expects of the id. The last length is used here for 3300 only.
TTxGovernorRecord Kept(std::int16_t id) {
  if (id == 3110) return Record(id, std::vector<float>(49, 0.5F));
  if (id == 3190) return Record(id, std::vector<float>(103, 0.25F), {3, 4});
  return Record(id, std::vector<float>(14, 0.125F));
}

TEST(TxGovernorTest, EveryGovernorStartsAndStaysInSteadyState) {
  struct TRow {
    const char* Name;
    TTxGovernorRecord Governor;
  };
  // The degenerate rows clear a time constant, or make two equal, so that a state turns algebraic
  // or a lead-lag cancels. Some names list constants that are already 0 in the base record, as T6
  // in the DEGOV row, so only the other one is changed.
  const TRow rows[] = {
      {"TGOV1", Tgov1()},
      {"TGOV1 T1 = 0", With(Tgov1(), {{2, 0}})},
      {"TGOV1 T3 = 0", With(Tgov1(), {{6, 0}})},
      {"TGOV1 T2 = T3", With(Tgov1(), {{5, 10}})},
      {"TGOV1 Trate 2 x MVA", With(Tgov1(), {{8, 200}})},
      {"TGOV2", Tgov2()},
      {"TGOV2 T3 = 0", With(Tgov2(), {{6, 0}})},
      {"TGOV3", Tgov3()},
      {"TGOV3 lead-lag", With(Tgov3(), {{2, 0.1F}, {3, 0.05F}})},
      {"TGOV3 T4 = T6 = 0", With(Tgov3(), {{9, 0}, {13, 0}})},
      {"TGOV3 Trate 2 x MVA", With(Tgov3(), {{31, 200}})},
      {"IEEEG1", Ieeeg1()},
      {"IEEEG1 T1 = 0", With(Ieeeg1(), {{2, 0}})},
      {"IEEEG1 T3 = 0", With(Ieeeg1(), {{4, 0}})},
      {"IEEEG1 Trate 2 x MVA", With(Ieeeg1(), {{36, 200}})},
      {"WSIEG1", Wsieg1()},
      {"WSIEG1 T1 = 0", With(Wsieg1(), {{2, 0}})},
      {"IEESGO", Ieesgo()},
      {"IEESGO T1 = T3 = 0", With(Ieesgo(), {{1, 0}, {2, 0.5F}, {3, 0}})},
      {"IEESGO T4 = T5 = T6 = 0", With(Ieesgo(), {{4, 0}, {5, 0}, {6, 0}})},
      {"CRCMGV", Crcmgv()},
      {"CRCMGV T5 = 0", With(Crcmgv(), {{6, 0}, {14, 0}})},
      {"DEGOV", Degov()},
      {"DEGOV Td = 0", With(Degov(), {{8, 0}})},
      {"DEGOV T5 = T6 = 0", With(Degov(), {{6, 0}})},
      {"DEGOV1 throttle feedback", Degov1(0)},
      {"DEGOV1 power feedback", Degov1(1)},
      {"WESGOV", Wesgov()},
      {"WESGOV Ti = 0", With(Wesgov(), {{5, 0}})},
      {"WESGOV Tpe = 0", With(Wesgov(), {{9, 0}})},
      {"WESGOV continuous", With(Wesgov(), {{1, 0}, {2, 0}})},
      {"TGOV5", Kept(3110)},
      {"SHAF25", Kept(3190)},
      {"W2301", Kept(3300)},
  };
  for (const TRow& row : rows)
    for (const std::uint8_t method : {0, 1, 2}) {
      SCOPED_TRACE(std::string(row.Name) + " method " + std::to_string(method));
      // This check takes only the record and not the method, so one pass per row is enough.
      if (method == 2) test::ExpectSetpointGivesTheStartsReference(row.Governor);
      TTxGovernorEngine e(CaseOf(row.Governor), method);
      ASSERT_TRUE(e.Ok);
      // An assertion and not an expectation, because the next line dereferences the pointer. The
      // kept governors must have a model object too.
      ASSERT_NE(e.Governor(), nullptr);
      EXPECT_EQ(e.Governor()->ModelID(), row.Governor.Id);
      // Checked before any step is taken: all derivatives must vanish at the start, whichever
      // method is used. After 10 s the bounds widen from 1e-12 to 1e-10 to leave room for
      // accumulated rounding.
      EXPECT_LE(e.LargestDerivative(), 1e-12);
      EXPECT_NEAR(e.Pm(), e.Pm0(), 1e-12);
      e.RunTo(10.0);
      EXPECT_LE(e.LargestDerivative(), 1e-10);
      EXPECT_NEAR(e.Pm(), e.Pm0(), 1e-10);
      EXPECT_NEAR(e.Gen().SpeedDeviation(), 0.0, 1e-10);
      // A start that had to clamp a valve would still look steady for a governor stuck at its
      // limit, so the notice is ruled out separately.
      EXPECT_FALSE(e.Logged("outside its limits"));
    }
}

// The speed deviation held: each governor settles where its steady-state equations put it.
TEST(TxGovernorTest, AHeldSpeedDeviationGivesTheClosedForms) {
  struct TRow {
    const char* Name;
    TTxGovernorRecord Governor;
    double Dw;
    double Seconds;
    // Runs after the engine has reached Seconds. Long times let the response settle; short ones
    // such as 0.35 s look at it while it is still moving.
    std::function<void(TTxGovernorEngine&)> Check;
  };
  // With R = 0.05 this gives dw / R = 0.04, and with a gain of 20 also 20 x 0.002 = 0.04.
  const double dw = 0.002;
  const TRow rows[] = {
      // dPm = -(dw/R + Dt dw) Trate / MVA, the valve lowered by dw/R on the rating's base.
      {"TGOV1", With(Tgov1(), {{2, 0.1F}, {5, 0.3F}, {6, 1}, {7, 0.5F}, {8, 200}}), dw, 20,
       [dw](TTxGovernorEngine& e) {
         // Here (0.04 + 0.5 x 0.002) x 2 = 0.082 is lost, the factor 2 being Trate / MVA = 200 /
         // 100. The valve is on the rating's base, so it starts at half of Pm0 and loses only
         // 0.04.
         EXPECT_NEAR(e.Pm(), e.Pm0() - (dw / 0.05 + 0.5 * dw) * 2.0, 1e-7);
         EXPECT_NEAR(e.State(1), e.Pm0() / 2.0 - dw / 0.05, 1e-7);
       }},
      {"TGOV1 T1 = 0 keeps its valve", With(Tgov1(), {{2, 0}, {6, 1}}), dw, 5,
       [](TTxGovernorEngine& e) { EXPECT_NEAR(e.State(1), e.Pm0(), 1e-12); }},
      {"TGOV1 T3 = 0: the turbine follows the valve", With(Tgov1(), {{2, 0.2F}, {5, 3}, {6, 0}}), dw, 0.35,
       [](TTxGovernorEngine& e) {
         // With T1 = 0.2 the valve is still moving at 0.35 s, so equality with the power shows
         // there is no lag between them, which a settled state could not show.
         EXPECT_TRUE(e.IsAlgebraic(0));
         EXPECT_NEAR(e.Pm(), e.State(1), 1e-12);
         bool valid = true;
         EXPECT_NEAR(e.Governor()->StateValue(0, valid), e.State(1), 1e-12);
         // The flag starts out true so that this proves the call cleared it: the value returned is
         // the turbine output, not an integrated state.
         EXPECT_FALSE(valid);
       }},
      {"TGOV1 T2 = T3: the turbine follows the valve", With(Tgov1(), {{2, 0.2F}, {5, 1}, {6, 1}}), dw, 0.35,
       [](TTxGovernorEngine& e) { EXPECT_NEAR(e.Pm(), e.State(1), 1e-9); }},
      {"IEESGO: the demand falls by K1 dw", With(Ieesgo(), {{5, 1}}), dw, 40,
       [dw](TTxGovernorEngine& e) { EXPECT_NEAR(e.Pm(), e.Pm0() - 20 * dw, 1e-6); }},
      {"DEGOV1 throttle feedback: the actuator falls by dw / Droop", Degov1(0), dw, 30,
       [dw](TTxGovernorEngine& e) {
         // With a start of 0.5 the actuator settles at 0.5 - 0.04 = 0.46, and the power is that
         // times the speed: 1.002 x 0.46 = 0.46092.
         const double actuator = e.Pm0() - dw / 0.05;
         EXPECT_NEAR(e.As<TTxDEGOV1Governor>().Actuator.BlockOutput(), actuator, 1e-6);
         EXPECT_NEAR(e.Pm(), (1.0 + dw) * actuator, 1e-6);
       }},
      {"DEGOV integrates to Tmax", Degov(), -dw, 20,
       [dw](TTxGovernorEngine& e) {
         EXPECT_NEAR(e.As<TTxDEGOVGovernor>().Actuator.BlockOutput(), 1.0, 1e-9);
         // Status 1 is the high limit and 2 the low one, here for state 4, the actuator output.
         EXPECT_EQ(e.LimitStatus(4), 1);
         EXPECT_NEAR(e.Pm(), 1.0 - dw, 1e-9);
       }},
      {"DEGOV integrates to Tmin", Degov(), dw, 20,
       [](TTxGovernorEngine& e) {
         // The float literal matters: -0.1F differs from the double -0.1 by about 1.5e-9, more
         // than the 1e-9 allowed.
         EXPECT_NEAR(e.As<TTxDEGOVGovernor>().Actuator.BlockOutput(), -0.1F, 1e-9);
         EXPECT_EQ(e.LimitStatus(4), 2);
       }},
      {"IEEEG1: the valve falls by K dw", With(Ieeeg1(), {{18, 1}}), dw, 20,
       [dw](TTxGovernorEngine& e) {
         // The change of value 18 shortens T7 from 8.72 s to 1 s, so that 20 s is long enough for
         // the reheat part of the power to follow the valve.
         EXPECT_NEAR(e.State(0), e.Pm0() - 20 * dw, 1e-7);
         EXPECT_NEAR(e.Pm(), e.Pm0() - 20 * dw, 1e-6);
       }},
      {"IEEEG1 T4 = T5 = 0: the first two stages are the valve", With(Ieeeg1(), {{9, 0}, {12, 0}, {18, 1}}), dw, 0.3,
       [](TTxGovernorEngine& e) {
         EXPECT_NEAR(e.State(2), e.State(0), 1e-12);
         EXPECT_NEAR(e.State(3), e.State(0), 1e-12);
       }},
      {"WSIEG1 inside its dead band", With(Wsieg1(), {{21, 0.003F}}), dw, 2,
       [](TTxGovernorEngine& e) {
         // The deviation 0.002 lies inside the band of 0.003, so the block input must be exactly
         // zero and not merely small. Output 1 shows the deviation before the band and output 2
         // after it.
         EXPECT_EQ(e.As<TTxWSIEG1Governor>().Governor.BlockInput, 0.0);
         EXPECT_NEAR(e.Pm(), e.Pm0(), 1e-12);
         EXPECT_NEAR(e.Governor()->OtherOutputValue(1), 0.002, 1e-9);
         EXPECT_EQ(e.Governor()->OtherOutputValue(2), 0.0);
       }},
      {"WESGOV samples the speed every 0.1 s", Wesgov(), dw, 0.25,
       [dw](TTxGovernorEngine& e) {
         EXPECT_NEAR(e.Governor()->OtherOutputValue(2), dw, 1e-9);
         // Samples fall at 0, 0.1 and 0.2 s, so at 0.25 s the next is due at 0.3 s, or 300000
         // microseconds.
         EXPECT_EQ(e.As<TTxWESGovGovernor>().SpeedSampler.NextSampleTime().Micros, 300000);
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TTxGovernorEngine e(HeldSpeedCase(row.Governor));
    ASSERT_TRUE(e.Ok);
    // The deviation has to be set before the run. Its value is checked again afterwards, since the
    // closed forms only hold if the machine really kept it.
    e.HoldSpeed(row.Dw);
    e.RunTo(row.Seconds);
    EXPECT_NEAR(e.Gen().SpeedDeviation(), row.Dw, 1e-9);
    row.Check(e);
  }
}

// TGOV2's intercept valve after the speed trigger fires: closed linearly over Ta, shut until
// Tb, open again by Tc; Ta = 0 closes it from the trigger to Tb. It fires once.
TEST(TxGovernorTest, TheInterceptValveFollowsItsProfileOncePerTrigger) {
  struct TRow {
    float Ta, Tb, Tc;
    // Pairs of time and expected opening. For the first row 0.12 is halfway through closing, and
    // 4.6 halfway through reopening: (4.6 - 1.2) / (8 - 1.2) = 0.5.
    std::vector<std::pair<double, double>> Openings;
  };
  const TRow rows[] = {
      {0.24F, 1.2F, 8.0F, {{0.0, 1.0}, {0.12, 0.5}, {0.24, 0.0}, {1.0, 0.0}, {1.2, 0.0}, {4.6, 0.5}, {8.0, 1.0}, {20, 1.0}}},
      {0.0F, 1.2F, 8.0F, {{0.0, 1.0}, {0.6, 0.5}, {1.2, 0.0}, {4.6, 0.5}, {9.0, 1.0}}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Ta);
    TTxGovernorCase c = HeldSpeedCase(With(Tgov2(), {{9, row.Ta}, {10, row.Tb}, {11, row.Tc}}));
    c.TriggerThreshold = 0.5;  // rad/s; the held deviation gives 0.75
    TTxGovernorEngine e(c);
    ASSERT_TRUE(e.Ok);
    // A reference to the valve inside the running engine, so the checks after each run see its
    // current state. A copy would stay unfired.
    const TTxInterceptValve& valve = e.As<TTxTGov2Governor>().Valve;
    // A negative time means that the trigger has not fired.
    EXPECT_LT(valve.TriggerSeconds(), 0.0);
    e.HoldSpeed(0.002);
    e.RunTo(0.01);
    EXPECT_EQ(valve.TriggerSeconds(), 0.0);
    const double power = e.State(2);
    e.RunTo(row.Tb);
    EXPECT_LT(e.State(2), power);  // the reheat power falls while the valve is shut
    e.RunTo(20.0);
    // The speed has stayed above the threshold for 20 s. A trigger that could fire again would
    // have moved this time away from 0 and restarted the profile.
    EXPECT_EQ(valve.TriggerSeconds(), 0.0);
    for (const auto& [t, opening] : row.Openings) EXPECT_NEAR(valve.Opening(t), opening, 1e-6) << t;
  }
  // Below the threshold (or slowing down) nothing fires and the valve stays open.
  TTxGovernorCase c = HeldSpeedCase(Tgov2());
  c.TriggerThreshold = 0.5;
  TTxGovernorEngine e(c);
  // The size of the deviation is the same as in the rows above, so this shows that the trigger
  // compares the signed value.
  e.HoldSpeed(-0.002);
  e.RunTo(1.0);
  EXPECT_LT(e.As<TTxTGov2Governor>().Valve.TriggerSeconds(), 0.0);
}

// The edge cases of the models, one row each.
TEST(TxGovernorTest, EdgeCases) {
  struct TRow {
    const char* Name;
    std::function<void()> Check;
  };
  const TRow rows[] = {
      {"TGOV1 Trate 0 is the machine base; twice the base halves the valve and the reference",
       [] {
         // The machine base is 100, so a Trate of 0 must read back as 100. Doubling it to 200
         // halves everything kept on the rating's base but must leave the mechanical power
         // unchanged.
         TTxGovernorEngine a(CaseOf(Tgov1()));
         TTxGovernorEngine b(CaseOf(With(Tgov1(), {{8, 200}})));
         EXPECT_EQ(a.As<TTxTGov1Governor>().Trate, 100.0F);
         EXPECT_NEAR(b.State(1), a.State(1) / 2, 1e-12);
         EXPECT_NEAR(b.Governor()->PowerReference, a.Governor()->PowerReference / 2, 1e-9);
         EXPECT_NEAR(b.Pm(), b.Pm0(), 1e-12);
       }},
      {"TGOV1 valve exactly at Vmax is at the high limit, at Vmin at the low limit, without a notice",
       [] {
         // The valve starts at 0.5, which a float holds exactly, so the comparison with the limit
         // meets true equality: the status is set but nothing has to be clamped.
         TTxGovernorEngine high(CaseOf(With(Tgov1(), {{3, 0.5F}})));
         EXPECT_EQ(high.LimitStatus(1), 1);
         TTxGovernorEngine low(CaseOf(With(Tgov1(), {{4, 0.5F}})));
         EXPECT_EQ(low.LimitStatus(1), 2);
         EXPECT_FALSE(high.Logged("outside its limits"));
         EXPECT_FALSE(low.Logged("outside its limits"));
       }},
      {"TGOV1 P0 above Vmax is clamped after the first stage, said once, and the power falls",
       [] {
         // A start of 0.5 against Vmax = 0.4. The power cannot be kept and drops towards 0.4 after
         // the first step.
         TTxGovernorEngine e(CaseOf(With(Tgov1(), {{3, 0.4F}})));
         EXPECT_EQ(e.State(1), 0.4F);
         EXPECT_TRUE(e.Logged("TGOV1 governors start with the valve outside its limits and leave their steady state "
                              "at the first step: generator "));
         e.RunTo(5.0);
         EXPECT_LT(e.Pm(), e.Pm0() - 0.01);
       }},
      {"TGOV1 states past the second have no name",
       [] {
         EXPECT_EQ(TTxTGov1Governor::Class().StateNameAt(2), "");
         EXPECT_EQ(TTxTGov1Governor::Class().StateNameAt(1), "Valve Position");
       }},
      {"TGOV2 Dt > 0: a speed rise adds Dt dw at once",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Tgov2(), {{7, 0.4F}})));
         // The expected change is 0.4 x 0.01 = 0.004. There is no RunTo because no state has to
         // move for it.
         e.HoldSpeed(0.01);
         EXPECT_NEAR(e.Pm(), e.Pm0() + 0.004, 1e-9);
       }},
      {"TGOV3 T1 = 0 is the pure gain K and its state is algebraic; StateValue(0) is its output",
       [] {
         // T1 is already 0 in the base record; only T2 is raised to 0.7. The lead-lag with T1 = 0
         // must act as the plain gain.
         TTxGovernorEngine e(HeldSpeedCase(With(Tgov3(), {{3, 0.7F}})));
         EXPECT_TRUE(e.IsAlgebraic(0));
         bool valid = true;
         EXPECT_EQ(e.Governor()->StateValue(0, valid), 0.0);
         e.HoldSpeed(0.001);
         e.RunTo(0.05);
         EXPECT_NEAR(e.Governor()->StateValue(0, valid), 20 * 0.001, 1e-9);
         EXPECT_FALSE(valid);
       }},
      {"TGOV3 valve winds up past Pmax while the turbine sees Pmax, with P records",
       [] {
         // The demand rises by 20 x 0.01 = 0.2, but Uo = 0.1 pu/s holds the valve back, so about 3
         // s are needed for it to approach 0.7. Pmax acts on what the turbine receives and not on
         // the valve state. The true argument goes with every row that counts limit records.
         TTxGovernorCase c = HeldSpeedCase(With(Tgov3(), {{7, 0.55F}}));
         TTxGovernorEngine e(c, 2, true);
         e.HoldSpeed(-0.01);
         e.RunTo(3.0);
         EXPECT_GT(e.State(1), 0.6);
         EXPECT_GT(e.LimitRecords("P"), 0);
         EXPECT_NEAR(e.State(2), 0.55, 1e-3);
       }},
      {"TGOV3 valve rate stays within Uc and Uo with Turbine records",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(Tgov3()), 0, true);
         // The demand falls by 20 x 0.05 = 1, which over T3 = 0.5 asks for -2 pu/s, twice what Uc
         // allows. The gap is still about 0.9 after 0.1 s, so the limit binds throughout and the
         // valve falls in a straight line.
         e.HoldSpeed(0.05);
         const double before = e.State(1);
         e.RunTo(0.1);
         EXPECT_NEAR(e.State(1), before - 0.1, 1e-9);  // Uc = -1 pu/s for 0.1 s
         EXPECT_GT(e.LimitRecords("Turbine"), 0);
       }},
      {"TGOV3 K1 + K2 + K3 = 0 starts with no power",
       [] {
         // The start cannot divide the power by the sum of the fractions here; the valve must
         // still get a finite position.
         TTxGovernorEngine e(CaseOf(With(Tgov3(), {{10, 0}, {12, 0}, {14, 0}})));
         EXPECT_NEAR(e.State(1), 0.5, 1e-12);
         EXPECT_EQ(e.Pm(), 0.0);
       }},
      {"TGOV3 reheater pressure at Prmax is held there",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Tgov3(), {{18, 0.2F}})));
         e.HoldSpeed(-0.005);
         e.RunTo(2.0);
         // Exact equality with the float value: the state is put on the limit, not left to come
         // near it.
         EXPECT_EQ(e.State(3), 0.2F);
         EXPECT_EQ(e.LimitStatus(3), 1);
       }},
      {"WSIEG1 backlash: the valve moves 0.05 either way before its output does",
       [] {
         TTxGovernorEngine e(CaseOf(With(Wsieg1(), {{23, 0.1F}})));
         const double pref = e.Governor()->PowerReference;
         // The order of the three moves counts, since the backlash remembers its output. +0.04
         // stays inside the half width of 0.05; +0.06 pulls the output along by 0.01; at -0.03 the
         // valve is only 0.04 below that output, so the output stays.
         e.SetState(1, pref + 0.04);
         EXPECT_NEAR(e.Governor()->OtherOutputValue(6), pref, 1e-12);
         e.SetState(1, pref + 0.06);
         EXPECT_NEAR(e.Governor()->OtherOutputValue(6), pref + 0.01, 1e-8);
         e.SetState(1, pref - 0.03);
         EXPECT_NEAR(e.Governor()->OtherOutputValue(6), pref + 0.01, 1e-8);
       }},
      {"WSIEG1 with all pairs 0 passes the valve position: Pref = e",
       [] {
         TTxGovernorRecord g = Wsieg1();
         for (int i = 24; i <= 33; ++i) g.Values[static_cast<std::size_t>(i - 1)] = 0;
         TTxGovernorEngine e(CaseOf(g));
         EXPECT_NEAR(e.Governor()->PowerReference, e.Pm0(), 1e-12);
         EXPECT_TRUE(e.As<TTxWSIEG1Governor>().Characteristic->Count() == 0);
       }},
      {"WSIEG1 Iblock 3 with both limits 0 holds the valve at its start",
       [] {
         // Value 8 is already 0, so clearing value 7 makes both limits 0. Without the hold, a
         // deviation of 0.01 would ask the valve to close by 20 x 0.01 = 0.2.
         TTxGovernorEngine e(HeldSpeedCase(With(Wsieg1(), {{7, 0}, {34, 3}})));
         const double start = e.State(1);
         e.HoldSpeed(0.01);
         e.RunTo(3.0);
         EXPECT_NEAR(e.State(1), start, 1e-12);
         EXPECT_NEAR(e.As<TTxWSIEG1Governor>().Pmax, start, 1e-6);
       }},
      {"IEEEG1 valve exactly at Pmax is at the high limit",
       [] {
         TTxGovernorEngine e(CaseOf(With(Ieeeg1(), {{7, 0.5F}})));
         EXPECT_EQ(e.LimitStatus(0), 1);
         EXPECT_FALSE(e.Logged("outside its limits"));
       }},
      {"IEESGO demand above Pmax moves the first stage there with P records; exactly Pmax is not one",
       [] {
         TTxGovernorEngine at(CaseOf(With(Ieesgo(), {{10, 0.5F}})), 2, true);
         EXPECT_EQ(at.LimitRecords("P"), 0);
         // The demand heads for 0.5 + 20 x 0.01 = 0.7, well above the limit of 0.55. The engine
         // before it starts exactly on its limit and must record nothing.
         TTxGovernorEngine e(HeldSpeedCase(With(Ieesgo(), {{10, 0.55F}})), 2, true);
         e.HoldSpeed(-0.01);
         e.RunTo(5.0);
         EXPECT_NEAR(e.State(2), 0.55, 1e-6);
         EXPECT_GT(e.LimitRecords("P"), 0);
       }},
      {"IEESGO K2 = 0: the first stage gives it all, the others stay 0",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Ieesgo(), {{8, 0}})));
         e.HoldSpeed(0.001);
         e.RunTo(2.0);
         EXPECT_EQ(e.State(3), 0.0);
         EXPECT_EQ(e.State(4), 0.0);
         EXPECT_NEAR(e.Pm(), e.State(2), 1e-12);
       }},
      {"IEESGO T4 = T5 = T6 = 0: the power is the demand at every evaluation",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Ieesgo(), {{4, 0}, {5, 0}, {6, 0}})));
         e.HoldSpeed(0.001);
         e.RunTo(0.05);
         // Read at 0.05 s, while the governor block is still moving, so that any lag left between
         // demand and power would show.
         const double y = e.As<TTxIEESGOGovernor>().Governor.BlockOutput();
         EXPECT_NEAR(e.Pm(), e.Governor()->PowerReference - y, 1e-12);
       }},
      {"IEESGO integrators report the block's own states",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(Ieesgo()));
         e.HoldSpeed(0.001);
         e.RunTo(0.05);
         // Starts out false here, the opposite of the algebraic rows, so the check proves the call
         // set it for an integrated state.
         bool valid = false;
         EXPECT_EQ(e.Governor()->StateValue(1, valid), e.As<TTxIEESGOGovernor>().Governor.BlockState(2));
         EXPECT_TRUE(valid);
       }},
      {"CRCMGV T5 = 0: the HP block is of second order and its third state algebraic",
       [] {
         TTxGovernorEngine e(CaseOf(With(Crcmgv(), {{6, 0}})));
         EXPECT_EQ(e.As<TTxCRCMGVGovernor>().HP.DenDegree, 2);
         EXPECT_TRUE(e.IsAlgebraic(3));
       }},
      {"CRCMGV input above Pmax(HP) is Pmax(HP) with PHP records; exactly Pmax(HP) is none",
       [] {
         TTxGovernorEngine at(CaseOf(With(Crcmgv(), {{1, 0.5F}})), 2, true);
         EXPECT_EQ(at.LimitRecords("PHP"), 0);
         TTxGovernorEngine e(HeldSpeedCase(With(Crcmgv(), {{1, 0.52F}})), 2, true);
         // A droop of 0.05 turns this deviation into a demand 0.01 / 0.05 = 0.2 higher, far past
         // the margin of 0.02 up to the limit.
         e.HoldSpeed(-0.01);
         e.RunTo(0.5);
         EXPECT_NEAR(e.As<TTxCRCMGVGovernor>().HP.BlockInput, 0.52, 1e-6);
         EXPECT_GT(e.LimitRecords("PHP"), 0);
       }},
      {"DEGOV actuator at Tmax - 0.5e-9: held with a rising input, released with a falling one",
       [] {
         TTxGovernorEngine e(CaseOf(Degov()));
         auto& g = e.As<TTxDEGOVGovernor>();
         TKyDVector& x = e.Integrator().StateVector();
         const int index = g.FirstStateIndex() + 4;
         // The block's output is its last state, which is the one the limit applies to.
         const int output = g.Actuator.FirstBlockState + g.Actuator.DenDegree - 1;
         for (const double input : {0.01, -0.01}) {
           // Put afresh in each pass, so the second input meets the same state whatever the first
           // call did to it. The value lies just inside the limit, and the sign of the input alone
           // must decide between held (1) and released (0).
           x.Put(output, 1.0 - 0.5e-9);
           g.Actuator.BlockInput = input;
           EXPECT_EQ(g.ApplyLimit(index, x), input > 0 ? 1 : 0) << input;
         }
       }},
      {"DEGOV Td = 0.05: a step of the actuator reaches the power 0.05 s later, interpolated",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Degov(), {{8, 0.05F}})));
         auto& g = e.As<TTxDEGOVGovernor>();
         // Drops the points stored at the start, leaving a history of just three. Reading at 0.065
         // s looks back 0.05 s to 0.015 s, halfway between 0.5 and 0.7, which gives 0.6.
         g.Delay.ClearTimePoints();
         g.Delay.AddTimePoint(TimeFromSeconds(0.0), 0.5);
         g.Delay.AddTimePoint(TimeFromSeconds(0.01), 0.5);
         g.Delay.AddTimePoint(TimeFromSeconds(0.02), 0.7);
         EXPECT_NEAR(g.Delay.DelayedValue(TimeFromSeconds(0.06), 0), 0.5, 1e-12);
         EXPECT_NEAR(g.Delay.DelayedValue(TimeFromSeconds(0.065), 0), 0.6, 1e-12);
         EXPECT_NEAR(g.Delay.DelayedValue(TimeFromSeconds(0.07), 0), 0.7, 1e-12);
       }},
      {"DEGOV power is the delayed actuator output times the speed",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(Degov()));
         e.HoldSpeed(0.02);
         EXPECT_NEAR(e.Pm(), 1.02 * e.Pm0(), 1e-12);
       }},
      {"WESGOV continuous sampling: the controller sees the speed at once",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Wesgov(), {{1, 0}, {2, 0}})));
         e.HoldSpeed(0.003);
         e.RunTo(0.01);
         EXPECT_NEAR(e.Governor()->OtherOutputValue(2), 0.003, 1e-9);
       }},
      {"WESGOV sample instants skipped by a long step: the next one follows the sample taken",
       [] {
         TTxSampleHold s(0.1);
         s.StartSampling(TTxTime{}, 0.0);
         // 0.05 s is before the first instant at 0.1 s, so this value is ignored. The call at 0.35
         // s has passed three instants and takes one sample; the next is 0.4 s, on the grid of
         // multiples of 0.1 s, and not 0.45 s.
         s.Sample(TimeFromSeconds(0.05), 1.0);
         EXPECT_EQ(s.HeldValue(), 0.0);
         s.Sample(TimeFromSeconds(0.35), 2.0);
         EXPECT_EQ(s.HeldValue(), 2.0);
         EXPECT_EQ(s.NextSampleTime().Micros, 400000);
       }},
      {"WESGOV StateValue(3) is the block's output, PMech itself",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(Wesgov()));
         e.HoldSpeed(0.002);
         e.RunTo(0.5);
         bool valid = true;
         EXPECT_NEAR(e.Governor()->StateValue(3, valid), e.State(3), 1e-15);
         EXPECT_FALSE(valid);
         EXPECT_NEAR(e.Pm(), e.State(3), 1e-15);
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Check();
  }
}

// The governors the engine does not simulate keep their generator at its initial
// mechanical power (they used to hand it none), and so does a droop governor with R = 0;
// each kind is said in one counted line.
TEST(TxGovernorTest, GovernorsWithoutASteadyStateHoldTheInitialPowerAndSaySoOnce) {
  struct TRow {
    TTxGovernorRecord Governor;
    // The fixed start of the line; the generator follows it in the log.
    const char* Notice;
  };
  const TRow rows[] = {
      {Kept(3110), "TGOV5 governors are not simulated; their generators keep the initial mechanical power: "},
      {Kept(3190), "SHAF25 governors are not simulated; their generators keep the initial mechanical power: "},
      {Kept(3300), "W2301 governors are not simulated; their generators keep the initial mechanical power: "},
      {With(Tgov1(), {{1, 0}}),
       "TGOV1 governors with R = 0 have no finite load reference; their generators keep the initial mechanical "
       "power: "},
      {With(Tgov2(), {{1, 0}}),
       "TGOV2 governors with R = 0 have no finite load reference; their generators keep the initial mechanical "
       "power: "},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Governor.Id);
    TTxGovernorEngine e(HeldSpeedCase(row.Governor));
    ASSERT_TRUE(e.Ok);
    EXPECT_TRUE(e.Governor()->IsRefused());
    EXPECT_TRUE(e.Logged(row.Notice));
    e.HoldSpeed(0.01);
    e.RunTo(1.0);
    // Exact equality, since a held power is never recomputed from the speed. The line after it
    // makes sure that two zeros cannot pass as equal.
    EXPECT_EQ(e.Pm(), e.Pm0());
    EXPECT_GT(e.Pm0(), 0.4);
  }
  // Two of a kind make one line with the count and the first.
  TTxMessages messages;
  // The kind K comes three times with L in between: its line keeps its place and the first
  // generator's label while the count grows to 3. A kind met once is worded without a count.
  AddCountedGovernorNotice(messages, "K", "2 #1");
  AddCountedGovernorNotice(messages, "L", "4 #1");
  AddCountedGovernorNotice(messages, "K", "3 #1");
  AddCountedGovernorNotice(messages, "K", "5 #1");
  EXPECT_EQ(messages, (TTxMessages{"K: 3 generators, the first 2 #1", "L: generator 4 #1"}));
}

// Cross-compound units: each machine starts at its own mechanical power; the second machine
// reads the second shaft only while it has no governor of its own.
TEST(TxGovernorTest, CrossCompoundUnitsStartEachMachineAtItsOwnPower) {
  struct TRow {
    const char* Name;
    TTxGovernorRecord Governor;
    bool SecondHasGovernor;
  };
  // Takes the record by value, so the base record is unchanged when the second machine's bus and
  // id are filled in.
  const auto remote = [](TTxGovernorRecord g) {
    g.RemoteBus = 3;
    g.RemoteId = "1";
    return g;
  };
  // IEEEG1 with fractions for both shafts and no rating: rated at both machines' bases.
  TTxGovernorRecord ieeeg1 = With(Ieeeg1(), {{10, 0.3F}, {11, 0.2F}, {16, 0.2F}, {17, 0.1F}, {19, 0.1F}, {20, 0.1F}});
  // The same fractions as the IEEEG1 record. They add up to 0.3 + 0.2 + 0.2 + 0.1 + 0.1 + 0.1 = 1
  // over both shafts.
  TTxGovernorRecord wsieg1 = With(Wsieg1(), {{10, 0.3F}, {11, 0.2F}, {16, 0.2F}, {17, 0.1F}, {19, 0.1F}, {20, 0.1F}});
  const TRow rows[] = {
      {"IEEEG1", remote(ieeeg1), false},
      {"WSIEG1", remote(wsieg1), false},
      {"CRCMGV", remote(Crcmgv()), false},
      {"CRCMGV with a governor on the second machine", remote(Crcmgv()), true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TTxGovernorCase c = HeldSpeedCase(row.Governor);
    c.SecondMBase = 150.0F;
    c.SecondP = 0.3F;
    if (row.SecondHasGovernor) c.SecondGovernor = Tgov1();
    TTxGovernorEngine e(c);
    ASSERT_TRUE(e.Ok);
    TTxGenericGovernorModel* g = e.Gen(1).Governor();
    EXPECT_EQ(g->SecondGenerator, &e.Gen(2));
    EXPECT_NEAR(e.Pm(1), e.Pm0(1), 1e-12);
    EXPECT_NEAR(e.Pm(2), e.Pm0(2), 1e-12);
    // 0.3 on the system base of 100 is 0.2 on the second machine's own base of 150.
    EXPECT_NEAR(e.Pm0(2), 0.3 * 100.0 / 150.0, 1e-6);
    EXPECT_LE(e.LargestDerivative(), 1e-12);
    if (row.Governor.Id == 3050) {
      // A Trate of 0 becomes the sum of both bases, 100 + 150, and not the first machine's alone.
      EXPECT_EQ(e.As<TTxIEEEG1Governor>().Trate, 250.0F);
    }
    // A speed rise on the governor's machine lowers both shafts (CRCMGV: by dw / R each).
    e.HoldSpeed(0.002, 1);
    // Nearly seven times the longest time constant, T7 = 8.72 s, so both shafts have settled.
    e.RunTo(60.0);
    if (row.SecondHasGovernor) {
      EXPECT_EQ(e.Pm(2), e.Gen(2).Governor()->MechanicalPower());
      // The first governor still computes a power for the second shaft, but a machine with its own
      // governor must not take it.
      EXPECT_NE(e.Pm(2), g->LinkedMechanicalPower());
    } else {
      EXPECT_EQ(e.Pm(2), g->LinkedMechanicalPower());
      EXPECT_LT(e.Pm(2), e.Pm0(2) - 1e-3);
    }
    if (row.Governor.Id == 3002) {
      EXPECT_NEAR(e.Pm(1), e.Pm0(1) - 0.002 / 0.05, 1e-6);
      // The second shaft goes from 0.2 to 0.2 - 0.04 = 0.16. This is read from the governor
      // itself, so it also holds in the row where the second machine ignores it.
      EXPECT_NEAR(g->LinkedMechanicalPower(), e.Pm0(2) - 0.002 / 0.05, 1e-6);
    }
  }
}

// Every record this engine reads, in the layouts of versions 180 (counts before each part)
// and 181 (flags, the second machine and the counts after the owner), followed by a
// sentinel: each consumes exactly its bytes.
TEST(TxGovernorTest, RecordsOfEveryIdAreReadToTheirLastByte) {
  const TTxGovernorRecord records[] = {Tgov1(),    Tgov2(),      Tgov3(),      Ieeeg1(),     Wsieg1(),
                                       Ieesgo(),   Crcmgv(),     Degov(),      Degov1(1),    Wesgov(),
                                       Kept(3110), Kept(3190),   Kept(3300)};
  test::ExpectGovernorRecordsReadToTheirLastByte(records);
  // A count that is not the model's refuses the record.
  TTxGovernorRecord wrong = Tgov1();
  // One value too many: nine where the model reads eight. The count stored in the record is what
  // gives the mismatch away.
  wrong.Values.push_back(1.0F);
  const test::TTxStreamBuilder bytes = test::TxGovernorRecordBytes(wrong, 2, 180);
  TKyMemoryStream stream;
  stream.Write(bytes.Bytes.data(), bytes.Bytes.size());
  // Writing leaves the position at the end, so the reader would find nothing without this.
  stream.SetPosition(0);
  TTxReader reader(stream);
  TTxGenObject gen(nullptr, nullptr);
  EXPECT_FALSE(MakeGovernorModel(3080, nullptr, &gen)->ReadRecord(reader, 180));
  // The message must name the model and both counts, so a bad record can be traced from the text
  // alone.
  EXPECT_NE(reader.FailureText().find("TGOV1 record carries 9 parameters, the model reads 8"), std::string::npos)
      << reader.FailureText();
}

}  // namespace
}  // namespace governor_tests
}  // namespace ky
