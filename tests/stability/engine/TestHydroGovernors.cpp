// The hydro governors on a classical machine behind a line from an infinite bus: every
// model and variant starts and stays in steady state under every integration method; the
// gate curves, the desired gate held at its limit, the windup limits of HYGOV2, the head of
// a closed gate, the water column's first response, the WSCC forms that simulate as their
// WECC models, and the data that give no steady state, refused with a notice naming them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "stability/engine/GovernorHarness.h"

namespace ky {
namespace hydro_governor_tests {
namespace {

using test::CaseOf;
using test::HeldSpeedCase;
using test::Record;
using test::TTxGovernorCase;
using test::TTxGovernorEngine;
using test::TTxGovernorRecord;
using test::With;

// The first vector is taken by value, so appending to it leaves the caller's vector, often one of
// the shared curves below, unchanged.
std::vector<float> Join(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Rperm, Rtemp, Tr, Tf, Tg, Velm, Gmax, Gmin, Tw, At, Dturb, Qnl; Ttur and 26 unused values
// with Hdam 1 at 31 and Tblade 100 at 39; Trate.
TTxGovernorRecord Hygov() {
  // Thirteen values are given; the resize fills positions 14 to 39 with zeros and the last push
  // puts Trate at 40. The tests number values from 1, so Tw is value 9 here and v[30] is value 31.
  std::vector<float> v{0.04F, 0.3F, 5, 0.05F, 0.5F, 0.2F, 1, 0, 1, 1.2F, 0.5F, 0.05F, 0.5F};
  v.resize(39, 0.0F);
  v[30] = 1;
  v[38] = 100;
  v.push_back(0);
  return Record(3040, v);
}
// Kp, Ki, Ka, T1 to T6, Tr, Rtemp, R, Vg Max, Gmax, Gmin, Pmax.
TTxGovernorRecord Hygov2() {
  // Pmax, value 16, is left at 0 on purpose: the model then uses 1, which one of the edge cases
  // checks.
  return Record(3041, {1, 0.5F, 0.03F, 0.3F, 200, 2, 0.07F, 1.28F, 0.64F, 6.1F, 0.36F, 0.04F, 0.172F, 1, 0, 0});
}
// Gate and power alternate, gate first, so even indices hold gates and odd ones powers. Both must
// be kept in that order by tests that alter single entries.
const std::vector<float> kSixPoints{0, 0, 0.3F, 0.25F, 0.6F, 0.55F, 0.9F, 0.85F, 1, 1, 1.1F, 1.05F};
// Pmax, Pmin, Cflag, Rgate, Relec, Td, Tf, Tp, Velopen, Velclose, K1, K2, Ki, Kg, Tt, db1, Eps,
// db2, Tw, At, Dturb, Qnl, H0, six points, Trate.
TTxGovernorRecord Hyg3(std::vector<float> curve = kSixPoints) {
  // The 23 leading values are followed by the curve at 24 to 35 and Trate at 36. The curve must
  // therefore hold exactly twelve numbers, or Trate moves to another position.
  std::vector<float> v{1,    0, 1, 0,   0.05F, 0.05F, 0.1F, 0.05F, 0.2F, -0.2F, 0.01F, 2.5F,
                       0.5F, 2, 0.2F, 0, 0,    0,     1,    1.2F,  0.2F, 0.08F, 1};
  v = Join(v, curve);
  v.push_back(0);
  return Record(3042, v);
}
// Tg, Tp, Uo, Uc, Pmax, Pmin, Rperm, Rtemp, Tr, Tw, At, Dturb, Hdam, Qnl, db1, Eps, db2, six
// points, Hdam, eight blade values, Trate.
TTxGovernorRecord Hygov4(std::vector<float> curve = kSixPoints) {
  // Seventeen values and twelve curve numbers fill 1 to 29. The resize to 38 then zeroes the
  // second Hdam at 30 and the blade values at 31 to 38, so Trate lands at 39.
  std::vector<float> v{0.5F, 0.1F, 0.2F, -0.2F, 1, 0, 0.05F, 0.3F, 5, 1, 1.2F, 0.5F, 1, 0.08F, 0, 0, 0};
  v = Join(v, curve);
  v.resize(38, 0.0F);
  v.push_back(0);
  return Record(3044, v);
}
// Feedback; Rperm, Treg, Kp, Ki, Kd, Ta, Tb, Dturb, G0, G1, P1, G2, P2, P3, Gmax, Gmin, Atw, Tw,
// Velmax, Velmin, Trate.
TTxGovernorRecord Pidgov(std::int32_t feedback = 0) {
  // The feedback flag goes in a separate integer list and does not count in the numbering of the
  // values: value 1 is Rperm, value 2 Treg and value 21 Trate.
  return Record(3047,
                {0.05F, 0.1F, 5, 2, 0.2F, 0.1F, 1, 0, 0, 0.1F, 0, 0.5F, 0.47F, 1, 1, 0, 1, 1.6F, 0.15F, -0.15F, 0},
                {feedback});
}
// Treg, Reg, Kp, Ki, Kd, Ta, Tb, Velmax, Velmin, Gmax, Gmin, Tw, Pmax, Pmin, D, G0, G1, P1, G2,
// P2, P3.
TTxGovernorRecord Wpidhy() {
  // There is no Trate at the end of this record. The curve fills values 16 to 21 as G0, G1, P1,
  // G2, P2, P3, so its first and last gates are not among the data.
  return Record(3049, {1, 0.05F, 3, 0.05F, 0.1F, 0.15F, 0.1F, 0.2F, -0.2F, 1, 0, 1.06F, 1.1F, 0, 0.3F, 0.1F, 0.2F,
                       0.05F, 0.8F, 0.95F, 1});
}
// The fifth value is the upper power limit, 1 here; the windup case lowers it to 0.55.
TTxGovernorRecord Ieeeg2() { return Record(3055, {20, 20, 25, 0.5F, 1, 0, 0.8F}); }
// Tg, Tp, Uo, Uc, Pmax, Pmin, Rperm, Rtemp, Tr, Tw, A11, A13, A21, A23.
TTxGovernorRecord Ieeeg3() { return Record(3060, {0.2F, 0.04F, 0.1F, -0.1F, 1, 0, 0.05F, 0.5F, 5, 1, 0.5F, 1, 1.5F, 1}); }

// The gates run past 1 to 1.2, so the curve still has a segment above a Pmax of 1.
const std::vector<float> kFivePoints{0, 0, 0.4F, 0.35F, 0.7F, 0.65F, 1, 1, 1.2F, 1.1F};
// db1, Err, Td, K1, Tf, K2, Ki, R, Tt, Kg, Tp, Velopen, Velclose, Pmax, Pmin, db2, five points,
// Aturb, Bturb, Tturb, Trate.
TTxGovernorRecord Wshydd() {
  // The points take values 17 to 26, and Aturb, Bturb, Tturb and Trate follow at 27 to 30.
  // Velclose is entered as a positive number, which the model turns into a closing rate.
  std::vector<float> v{0, 0, 0.05F, 3, 0.1F, 2, 1.6F, 0.05F, 0.1F, 2, 0.15F, 0.1F, 0.1F, 1, 0, 0};
  v = Join(v, kFivePoints);
  return Record(3805, Join(v, {-1, 0.5F, 1.5F, 0}));
}
// The same values in G2WSCC's order, with a sixth point beyond the fifth.
TTxGovernorRecord G2wscc(const TTxGovernorRecord& w) {
  // Takes the numbers of the parameter comment, counted from 1, so at(14) reads Pmax from index
  // 13.
  const auto at = [&w](int i) { return w.Values[static_cast<std::size_t>(i - 1)]; };
  // Every value is read from the given record instead of being typed again, so a change to Wshydd
  // reaches both forms. For example Tt, value 9 there, becomes value 16 here.
  std::vector<float> v{at(14), at(15), at(8),  at(3),  at(5),  at(11), at(12), at(13), at(4), at(6),
                       at(7),  at(10), at(29), at(27), at(28), at(9),  at(1),  at(2),  at(16)};
  // The five points keep their order and move from 17 to 26 up to 20 to 29; the added point takes
  // 30 and 31, and Trate 32.
  for (int i = 17; i <= 26; ++i) v.push_back(at(i));
  // The added gate of 2 lies beyond the fifth gate of 1.2, so the curve is unchanged below 1.2.
  // That is what lets the two forms be compared for exact equality.
  v.push_back(2);
  v.push_back(1.5F);
  v.push_back(at(30));
  return Record(3032, v);
}
// db1, Err, Td, Ki, Tf, Kd, Kp, R, Tt, Kg, Tp, Velopen, Velclose, Pmax, Pmin, db2, five points,
// Aturb, Bturb, Tturb, Trate.
TTxGovernorRecord Wshygp() {
  // The gains stand in another order than in WSHYDD: value 4 is Ki, 6 is Kd and 7 is Kp. The
  // WSHYGP rows that clear Ki or Kp rely on these positions.
  std::vector<float> v{0, 0, 0.05F, 2, 0.1F, 0.01F, 5, 0.05F, 0.2F, 2, 0.1F, 0.2F, 0.2F, 1, 0, 0};
  v = Join(v, kFivePoints);
  return Record(3810, Join(v, {0, 0.5F, 1.5F, 0}));
}
TTxGovernorRecord Gpwscc(const TTxGovernorRecord& w) {
  // Same numbering from 1 as in G2wscc. Only the ninth to eleventh values are picked differently:
  // 6, 7, 4 give Kd, Kp, Ki, where G2wscc takes 4, 6, 7.
  const auto at = [&w](int i) { return w.Values[static_cast<std::size_t>(i - 1)]; };
  std::vector<float> v{at(14), at(15), at(8),  at(3),  at(5),  at(11), at(12), at(13), at(6), at(7),
                       at(4),  at(10), at(29), at(27), at(28), at(9),  at(1),  at(2),  at(16)};
  for (int i = 17; i <= 26; ++i) v.push_back(at(i));
  v.push_back(2);
  v.push_back(1.5F);
  v.push_back(at(30));
  return Record(3030, v);
}

// Six points at (0, 0), for the models that read a curve of zeros as none given.
const std::vector<float> kZeros12(12, 0.0F);

TEST(TxHydroGovernorTest, EveryHydroGovernorStartsAndStaysInSteadyState) {
  struct TRow {
    const char* Name;
    TTxGovernorRecord Governor;
  };
  // The variants mostly set time constants to zero, which turns states algebraic or freezes them,
  // or clear Ki, so that the start cannot lean on an integrator. A Trate of 200 is twice the
  // machine's MVA and tests the change of power base.
  const TRow rows[] = {
      {"HYGOV", Hygov()},
      {"HYGOV Trate 2 x MVA", With(Hygov(), {{40, 200}})},
      {"HYGOV Tf = Tg = Tw = 0", With(Hygov(), {{4, 0}, {5, 0}, {9, 0}})},
      {"HYGOV2", Hygov2()},
      {"HYGOV2 Ki = 0, Pmax 1.2", With(Hygov2(), {{2, 0}, {16, 1.2F}})},
      {"HYG3 Cflag 1", Hyg3()},
      {"HYG3 Cflag -1", With(Hyg3(), {{3, -1}})},
      {"HYG3 Cflag 1, Ki = 0", With(Hyg3(), {{13, 0}})},
      {"HYG3 Tt = 0", With(Hyg3(), {{15, 0}})},
      {"HYG3 Cflag -1, Td = Tp = Tt = 0", With(Hyg3(), {{3, -1}, {6, 0}, {8, 0}, {15, 0}})},
      {"HYG3 all-zero curve, H0 1.1, Trate 2 x MVA", With(Hyg3(kZeros12), {{23, 1.1F}, {36, 200}})},
      {"HYG3 backlash and dead band", With(Hyg3(), {{16, 0.001F}, {18, 0.02F}})},
      {"HYGOV4", Hygov4()},
      {"HYGOV4 Tp = 0, second Hdam 1.1", With(Hygov4(), {{2, 0}, {30, 1.1F}})},
      {"HYGOV4 all-zero curve, backlash", With(Hygov4(kZeros12), {{17, 0.02F}})},
      {"PIDGOV feedback 0", Pidgov(0)},
      {"PIDGOV feedback 1", Pidgov(1)},
      {"PIDGOV Ki = 0", With(Pidgov(0), {{4, 0}})},
      {"PIDGOV Treg = 0, Trate 2 x MVA", With(Pidgov(1), {{2, 0}, {21, 200}})},
      {"WPIDHY", Wpidhy()},
      {"WPIDHY Ki = 0, Treg = 0", With(Wpidhy(), {{4, 0}, {1, 0}})},
      {"IEEEG2", Ieeeg2()},
      {"IEEEG3", Ieeeg3()},
      {"IEEEG3 Tw = 0", With(Ieeeg3(), {{10, 0}})},
      {"WSHYDD", Wshydd()},
      {"WSHYDD Tt = 0", With(Wshydd(), {{9, 0}})},
      {"WSHYDD Td = Tp = 0, Trate 2 x MVA", With(Wshydd(), {{3, 0}, {11, 0}, {30, 200}})},
      {"G2WSCC", G2wscc(Wshydd())},
      {"WSHYGP", Wshygp()},
      {"WSHYGP Tt = 0", With(Wshygp(), {{9, 0}})},
      {"WSHYGP Ki = 0", With(Wshygp(), {{4, 0}})},
      {"WSHYGP Ki = 0, Tt = 0, Td = 0", With(Wshygp(), {{4, 0}, {9, 0}, {3, 0}})},
      {"WSHYGP Tp = 0, Tf = 0", With(Wshygp(), {{11, 0}, {5, 0}})},
      {"GPWSCC", Gpwscc(Wshygp())},
  };
  for (const TRow& row : rows)
    for (const std::uint8_t method : {0, 1, 2}) {
      // A failure inside the shared check would otherwise not tell which row and method it came
      // from.
      SCOPED_TRACE(std::string(row.Name) + " method " + std::to_string(method));
      test::ExpectSteadyStateFor10Seconds(row.Governor, method);
      // The setpoint check takes no method, so running it once for each row is enough.
      if (method == 2) test::ExpectSetpointGivesTheStartsReference(row.Governor);
    }
}

// The edge cases of the models, one row each.
TEST(TxHydroGovernorTest, EdgeCases) {
  struct TRow {
    const char* Name;
    std::function<void()> Check;
  };
  // Each check builds its own engines and captures nothing, so the rows do not depend on their
  // order.
  const TRow rows[] = {
      {"HYGOV: a speed drop drives the desired gate to Gmax; it stays there exactly with status 1 while its "
       "input is not negative and leaves in the first stage the input turns negative",
       [] {
         // Gmax is lowered to 0.6 to put the limit within reach. With Rperm 0.04, a speed held at
         // -0.05 asks in the long run for 0.05 / 0.04 = 1.25 more gate, far beyond it.
         TTxGovernorEngine e(HeldSpeedCase(With(Hygov(), {{7, 0.6F}})), 2, true);
         auto& g = e.As<TTxHYGOVGovernor>();
         e.HoldSpeed(-0.05);
         e.RunTo(3.0);
         // The limit is a float widened to double, so the expected value must be widened the same
         // way; the double 0.6 would not compare equal.
         EXPECT_EQ(g.DesiredGate.BlockOutput(), static_cast<double>(0.6F));
         EXPECT_EQ(e.LimitStatus(1), 1);
         EXPECT_GE(g.DesiredGate.BlockInput, 0.0);
         EXPECT_GT(e.LimitRecords("Desired Gate"), 0);
         e.HoldSpeed(0.05);
         // Only 0.02 s pass after the speed changes sign. A state that had run on beyond Gmax
         // would still be unwinding, so this separates a limit that holds the state from one that
         // winds up.
         e.RunTo(3.02);
         EXPECT_EQ(e.LimitStatus(1), 0);
         EXPECT_LT(g.DesiredGate.BlockOutput(), 0.6F);
       }},
      {"HYGOV: at a closed gate the head is 0 and the flow rises at 1/Tw, without a division",
       [] {
         // Tw is 2, so the flow rises at (1 - 0) / 2 = 0.5 once the head is 0. A head taken as the
         // square of flow over gate would divide by zero here.
         TTxGovernorEngine e(CaseOf(With(Hygov(), {{9, 2}})));
         e.SetState(2, 0.0);
         EXPECT_DOUBLE_EQ(e.Derivative(3), 0.5);
         EXPECT_TRUE(std::isfinite(e.Pm()));
         EXPECT_NEAR(e.Pm(), 0.0, 1e-12);
       }},
      {"HYGOV: the unused values (curve, dead bands, head, blades) change nothing",
       [] {
         TTxGovernorRecord other = Hygov();
         // The loop starts at 13, because Ttur is unused as well, and stops before Trate at 40,
         // which does matter. Each value gets a different non-zero number, for example 4.81 for
         // value 13.
         for (int i = 13; i <= 39; ++i) other.Values[static_cast<std::size_t>(i - 1)] = 0.37F * static_cast<float>(i);
         TTxGovernorEngine a(HeldSpeedCase(Hygov()));
         TTxGovernorEngine b(HeldSpeedCase(other));
         a.HoldSpeed(0.01);
         b.HoldSpeed(0.01);
         a.RunTo(2.0);
         b.RunTo(2.0);
         EXPECT_EQ(a.Pm(), b.Pm());
       }},
      {"HYGOV2: both limits wind up: the gate state runs beyond Gmax while the value used stops at it",
       [] {
         // Ka is raised tenfold to 0.3 so that the gate passes the lowered Gmax within the five
         // seconds. State 4 is the raw gate, while the penstock's input is the limited one.
         TTxGovernorEngine e(HeldSpeedCase(With(Hygov2(), {{14, 0.55F}, {3, 0.3F}})));
         e.HoldSpeed(-0.05);
         e.RunTo(5.0);
         EXPECT_GT(e.State(4), 0.56);
         EXPECT_NEAR(e.As<TTxHYGOV2Governor>().Penstock.BlockInput, 0.55F, 1e-12);
       }},
      {"HYGOV2: Pmax 0 acts as 1; a speed rise first raises the penstock power (water hammer)",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(Hygov2()));
         EXPECT_EQ(e.As<TTxHYGOV2Governor>().Pmax, 1.0F);
         // With Ka a hundred times larger the gate closes fast enough for the water's opposite
         // response to show at 0.3 s. By 30 s the smaller gate has won and the power is below its
         // start.
         TTxGovernorEngine up(HeldSpeedCase(With(Hygov2(), {{3, 3}})));
         up.HoldSpeed(0.02);
         up.RunTo(0.3);
         EXPECT_GT(up.Pm(), up.Pm0());
         up.RunTo(30.0);
         EXPECT_LT(up.Pm(), up.Pm0());
       }},
      {"HYG3: an all-zero curve is the identity: g0 = q0 / sqrt(H0)",
       [] {
         TTxGovernorEngine e(CaseOf(With(Hyg3(kZeros12), {{23, 1.21F}})));
         EXPECT_FALSE(e.As<TTxHYG3Governor>().Curve.has_value());
         // This inverts power = H0 * At * (q - Qnl) at zero speed deviation. With an initial power
         // of 0.726 it gives 0.726 / 1.452 + 0.08 = 0.58, and the gate is then 0.58 / 1.1, about
         // 0.527.
         const double q0 = e.Pm0() / (static_cast<double>(1.21F) * 1.2F) + 0.08F;
         EXPECT_NEAR(e.State(4), q0 / std::sqrt(static_cast<double>(1.21F)), 1e-12);
       }},
      {"HYG3: points whose gate does not rise are dropped",
       [] {
         std::vector<float> curve = kSixPoints;
         curve[6] = 0.5F;  // the fourth gate falls behind the third
         TTxGovernorEngine e(CaseOf(Hyg3(curve)));
         // The gate of 0.5 does not exceed the 0.6 before it and is dropped. The next gate, 1, is
         // compared with 0.6 and stays, which leaves 0, 0.3, 0.6, 1 and 1.1.
         EXPECT_EQ(e.As<TTxHYG3Governor>().Curve->Count(), 5);
       }},
      {"HYG3: Cflag -1 with Ki = 0 starts its regulator at 0 and the gate closes from the first step",
       [] {
         TTxGovernorEngine e(CaseOf(With(Hyg3(), {{3, -1}, {13, 0}})));
         EXPECT_EQ(e.As<TTxHYG3Governor>().RegulatorOutput(), 0.0);
         // State 3 is the valve. A regulator at 0 less the feedback of an open gate is a negative
         // order, so the valve starts to move in the closing direction.
         EXPECT_LT(e.Derivative(3), -1e-3);
       }},
      {"HYG3: gate movements within db2 reach neither the valve feedback nor the damping",
       [] {
         // db2 is the full width, so the output follows only past half of it, 0.05. A move of 0.04
         // gives no change, and one of 0.08 gives 0.08 - 0.05 = 0.03.
         TTxGovernorEngine e(CaseOf(With(Hyg3(), {{18, 0.1F}})));
         auto& g = e.As<TTxHYG3Governor>();
         const double g0 = e.State(4);
         EXPECT_EQ(g.BacklashOutput(g0 + 0.04), g0);
         EXPECT_NEAR(g.BacklashOutput(g0 + 0.08), g0 + 0.08 - 0.05F, 1e-7);
       }},
      {"HYGOV4: a positive second Hdam replaces the first; 0 keeps it",
       [] {
         TTxGovernorEngine kept(CaseOf(Hygov4()));
         EXPECT_EQ(kept.As<TTxHYGOV4Governor>().Hdam, 1.0F);
         TTxGovernorEngine replaced(CaseOf(With(Hygov4(), {{30, 1.3F}})));
         EXPECT_EQ(replaced.As<TTxHYGOV4Governor>().Hdam, 1.3F);
       }},
      {"HYGOV4: the gate is held at Pmax by its state limit; the velocity limit acts on the derivative",
       [] {
         // The large speed drop keeps the gate opening at Uo, 0.2 per second. Even from a closed
         // gate 0.9 is reached in 4.5 s, so at 5 s the gate must be at its limit.
         TTxGovernorEngine e(HeldSpeedCase(With(Hygov4(), {{5, 0.9F}})));
         e.HoldSpeed(-0.2);
         e.RunTo(0.5);
         EXPECT_LT(e.State(1), 0.9F);
         EXPECT_NEAR(e.Derivative(1), 0.2F, 1e-7);
         e.RunTo(5.0);
         EXPECT_EQ(e.State(1), static_cast<double>(0.9F));
         EXPECT_EQ(e.LimitStatus(1), 1);
       }},
      {"PIDGOV and WPIDHY: all-zero curves keep (0, 0) and (1, 0), start at gate 0 off balance, with a notice",
       [] {
         TTxGovernorRecord pid = Pidgov();
         // Values 9 to 14 are the curve from G0 to P3. With every power at 0 no gate can give the
         // initial power, so the start has to fall back to a closed gate.
         for (int i = 9; i <= 14; ++i) pid.Values[static_cast<std::size_t>(i - 1)] = 0;
         TTxGovernorEngine e(CaseOf(pid));
         EXPECT_EQ(e.As<TTxPIDGOVGovernor>().Curve->Count(), 2);
         EXPECT_EQ(e.State(6), 0.0);
         EXPECT_TRUE(e.Logged("PIDGOV governors whose gate curve cannot give the initial power start off balance"));
         EXPECT_GT(e.LargestDerivative(), 1e-3);
         TTxGovernorRecord w = Wpidhy();
         for (int i = 16; i <= 21; ++i) w.Values[static_cast<std::size_t>(i - 1)] = 0;
         TTxGovernorEngine f(CaseOf(w));
         EXPECT_EQ(f.State(6), 0.0);
         EXPECT_TRUE(f.Logged("WPIDHY governors whose gate curve"));
       }},
      {"PIDGOV: the water column's first response to a gate step is opposite to the step",
       [] {
         // Dturb is set to 0 so that turbine damping plays no part in the power compared.
         TTxGovernorEngine e(HeldSpeedCase(With(Pidgov(), {{8, 0}})));
         const double p0 = e.Pm();
         e.SetState(6, e.State(6) + 0.05);
         // 0.02 s is short against a Tw of 1.6 s, so the power is still on the wrong side of its
         // start.
         e.RunTo(0.02);
         EXPECT_LT(e.Pm(), p0);
         e.RunTo(20.0);
         EXPECT_GT(e.Pm(), p0);
       }},
      {"PIDGOV: Rperm 0 makes the reference the initial feedback; with Ki = 0 x1 starts at g0/Kp and moves",
       [] {
         TTxGovernorEngine e(CaseOf(With(Pidgov(), {{1, 0}, {4, 0}})));
         EXPECT_NEAR(e.Governor()->PowerReference, e.Gen().Pt, 1e-12);
         // The divisor is Kp. Without an integrator the proportional path alone has to carry the
         // gate, so a gate of 0.5 would need x1 = 0.1.
         EXPECT_NEAR(e.State(1), e.State(6) / 5, 1e-12);
         EXPECT_GT(std::fabs(e.Derivative(1)), 1e-3);
       }},
      {"IEEEG3 with Tw = 0 is the pure gain A23; its Pmech state differs from the power by the direct term",
       [] {
         // A23 is 2 instead of 1, so a start that ignored the gain and set the gate equal to the
         // power would fail.
         TTxGovernorEngine e(CaseOf(With(Ieeeg3(), {{10, 0}, {14, 2}})));
         auto& g = e.As<TTxIEEEG3Governor>();
         EXPECT_EQ(g.Turbine.DenDegree, 0);
         EXPECT_NEAR(e.State(2), e.Pm0() / 2, 1e-12);
         TTxGovernorEngine w(CaseOf(Ieeeg3()));
         bool valid = false;
         EXPECT_GT(std::fabs(w.Governor()->StateValue(0, valid) - w.Pm()), 1e-3);
         EXPECT_TRUE(valid);
       }},
      {"IEEEG2's power limit winds up: its governor keeps integrating beyond the limit",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Ieeeg2(), {{5, 0.55F}})));
         e.HoldSpeed(-0.05);
         e.RunTo(20.0);
         auto& g = e.As<TTxIEEEG2Governor>();
         // The governor's output is subtracted from the initial power, so a speed drop makes it
         // negative and the difference grows past 0.55. The turbine's input is that same
         // difference after the limit.
         EXPECT_GT(e.Pm0() - g.Governor.BlockOutput(), 0.56);
         EXPECT_NEAR(g.Turbine.BlockInput, 0.55F, 1e-12);
       }},
      {"WSHYDD and WSHYGP: a positive Velclose acts as its negative",
       [] {
         TTxGovernorEngine e(CaseOf(Wshydd()));
         EXPECT_EQ(e.As<TTxWSHYDDGovernor>().V.Velcl, -0.1F);
         TTxGovernorEngine f(CaseOf(Wshygp()));
         EXPECT_EQ(f.As<TTxWSHYGPGovernor>().V.Velcl, -0.2F);
       }},
      {"WSHYGP: Tf = 0 with Kd becomes 0.02 s; with Kd = 0 the derivative is a zero gain",
       [] {
         TTxGovernorEngine e(CaseOf(With(Wshygp(), {{5, 0}})));
         EXPECT_EQ(e.As<TTxWSHYGPGovernor>().V.Tf, 0.02F);
         TTxGovernorEngine f(CaseOf(With(Wshygp(), {{5, 0}, {6, 0}})));
         EXPECT_EQ(f.As<TTxWSHYGPGovernor>().Derivative.BlockOutput(), 0.0);
       }},
      {"WSHYDD: a curve whose powers are all equal starts at its first gate",
       [] {
         std::vector<float> v = Wshydd().Values;
         // The gates become 0.1, 0.3, 0.5, 0.7 and 0.9, all with power 0.5. Such a curve has no
         // slope to invert, and the gate starts at 0.1 whatever the initial power is.
         for (int i = 17; i <= 26; i += 2) v[static_cast<std::size_t>(i - 1)] = 0.1F * static_cast<float>(i - 16);
         for (int i = 18; i <= 26; i += 2) v[static_cast<std::size_t>(i - 1)] = 0.5F;
         TTxGovernorEngine e(CaseOf(Record(3805, v)));
         EXPECT_NEAR(e.State(8), 0.1F, 1e-7);
       }},
      {"HYGOV: Tf, Tg or Tw = 0 freezes the filter, the gate or the flow",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Hygov(), {{4, 0}, {5, 0}, {9, 0}})));
         // The values are compared exactly after the run, since a frozen state has a derivative of
         // zero and not merely a small one.
         const double g = e.State(2), q = e.State(3);
         e.HoldSpeed(-0.02);
         e.RunTo(1.0);
         EXPECT_EQ(e.State(0), 0.0);
         EXPECT_EQ(e.State(2), g);
         EXPECT_EQ(e.State(3), q);
       }},
      {"HYGOV2: a gate that starts outside its limits moves from the first step",
       [] {
         TTxGovernorEngine e(CaseOf(With(Hygov2(), {{14, 0.4F}})));
         EXPECT_TRUE(e.Logged("outside its limits"));
         EXPECT_GT(std::fabs(e.Derivative(4)), 1e-6);
       }},
      {"HYG3: Td = 0 makes state 0 the dead-banded speed: 0 inside db1, the deviation itself just outside",
       [] {
         // The band does not subtract its width: 0.0099 gives 0, while 0.0101 gives 0.0101 and not
         // 0.0001.
         TTxGovernorEngine e(HeldSpeedCase(With(Hyg3(), {{6, 0}, {16, 0.01F}})));
         e.HoldSpeed(0.0099);
         e.RunTo(0.02);
         EXPECT_EQ(e.State(0), 0.0);
         e.HoldSpeed(0.0101);
         e.RunTo(0.04);
         EXPECT_EQ(e.State(0), e.Gen().SpeedDeviation());
         EXPECT_NEAR(e.State(0), 0.0101, 1e-9);
       }},
      {"HYG3: Tp = 0 writes the valve as u - BL(g) before every pass; Tt = 0 makes pe the present power",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Hyg3(), {{8, 0}, {15, 0}, {9, 0.01F}, {10, -0.01F}})));
         auto& g = e.As<TTxHYG3Governor>();
         e.HoldSpeed(-0.05);
         e.RunTo(0.5);
         EXPECT_TRUE(e.IsAlgebraic(3));
         // Called for its effect, not its result: the pass rewrites the algebraic valve from the
         // present gate, so that the next comparison uses matching values.
         e.Derivative(4);
         EXPECT_NEAR(e.State(3), g.RegulatorOutput() - g.BacklashOutput(e.State(4)), 1e-12);
         EXPECT_NEAR(e.State(6), e.Gen().Pt * 100 / 100, 1e-12);
       }},
      {"HYGOV4: Tp = 0 makes the pilot valve the error; Tg = 0 freezes the gate",
       [] {
         TTxGovernorEngine e(HeldSpeedCase(With(Hygov4(), {{1, 0}, {2, 0}})));
         const double g0 = e.State(1);
         // With the gate frozen the droop feedback cannot answer the speed drop, so the whole
         // deviation of 0.02 stays in the error that state 0 shows.
         e.HoldSpeed(-0.02);
         e.RunTo(1.0);
         EXPECT_EQ(e.State(1), g0);
         EXPECT_TRUE(e.IsAlgebraic(0));
         EXPECT_GT(e.State(0), 0.01);
       }},
      {"HYGOV4: gate movements within db2 change neither the droop feedback nor the error",
       [] {
         TTxGovernorEngine e(CaseOf(With(Hygov4(), {{17, 0.1F}})));
         auto& g = e.As<TTxHYGOV4Governor>();
         const double g0 = e.State(1);
         e.SetState(1, g0 + 0.03);
         // The result is dropped; the evaluation is needed to pass the moved gate on to RTemp's
         // input. The move of 0.03 is within half of db2, 0.05, so that input must still be the
         // old gate.
         e.LargestDerivative();
         EXPECT_EQ(g.RTemp.BlockInput, g0);
         EXPECT_EQ(e.Derivative(0), 0.0);
       }},
      {"PIDGOV and WPIDHY: Treg = 0 makes the measured droop algebraic",
       [] {
         TTxGovernorEngine e(CaseOf(With(Pidgov(1), {{2, 0}})));
         EXPECT_TRUE(e.IsAlgebraic(1));
         TTxGovernorEngine f(CaseOf(With(Wpidhy(), {{1, 0}})));
         EXPECT_TRUE(f.IsAlgebraic(1));
       }},
      {"WPIDHY: Ki = 0 leaves PID with two states (PID3 unused); the gate may run beyond Gmax",
       [] {
         TTxGovernorEngine e(CaseOf(With(Wpidhy(), {{4, 0}})));
         EXPECT_TRUE(e.IsAlgebraic(4));
         TTxGovernorEngine f(HeldSpeedCase(With(Wpidhy(), {{10, 0.7F}})));
         f.HoldSpeed(-0.05);
         f.RunTo(10.0);
         EXPECT_GT(f.State(6), 0.71);
         bool valid = true;
         // StateValue reports the gate after the limit, 0.7, while State gives the raw one above
         // 0.71. A test of windup therefore has to read State.
         EXPECT_EQ(f.Governor()->StateValue(6, valid), static_cast<double>(0.7F));
       }},
      {"WSHYDD: Tp = 0 writes the valve as x5 - BL(g), so its clamp does not reach the gate derivative; "
       "WSHYGP clamps its algebraic valve first",
       [] {
         // Both velocity limits are set to 0.01, so a gate derivative above 0.011 shows that the
         // limit did not act on it, and one within 0.01 that it did.
         TTxGovernorEngine e(HeldSpeedCase(With(Wshydd(), {{11, 0}, {12, 0.01F}, {13, 0.01F}})));
         e.HoldSpeed(-0.05);
         e.RunTo(1.0);
         EXPECT_GT(e.Derivative(8), 0.011);
         TTxGovernorEngine f(HeldSpeedCase(With(Wshygp(), {{11, 0}, {12, 0.01F}, {13, 0.01F}})));
         f.HoldSpeed(-0.05);
         f.RunTo(1.0);
         EXPECT_LE(f.Derivative(6), 0.01F + 1e-12);
       }},
      {"WSHYGP: Tt = 0 droops on the regulator output",
       [] {
         TTxGovernorEngine e(CaseOf(With(Wshygp(), {{9, 0}})));
         EXPECT_TRUE(e.IsAlgebraic(4));
         // The factor 0.05 is R. At a steady start the reference must equal the droop signal,
         // which here is R times the regulator's output instead of the electrical power.
         EXPECT_NEAR(e.Governor()->PowerReference, 0.05F * e.As<TTxWSHYGPGovernor>().RegulatorOutput(), 1e-12);
       }},
      {"WSHYDD with Tt = 0 droops on its integrator; pe follows Pe on every pass",
       [] {
         TTxGovernorEngine e(CaseOf(With(Wshydd(), {{9, 0}})));
         EXPECT_TRUE(e.IsAlgebraic(6));
         EXPECT_NEAR(e.Governor()->PowerReference, 0.05F * e.State(5), 1e-12);
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Check();
  }
}

// G2WSCC and GPWSCC simulate exactly as WSHYDD and WSHYGP with the same values through a
// speed step, the sixth curve point lying beyond the fifth.
TEST(TxHydroGovernorTest, TheWsccFormsSimulateAsTheirWeccModels) {
  // Each WSCC record is built from the same values as its partner, so a difference in the results
  // can come only from how the two forms are read or simulated.
  const std::pair<TTxGovernorRecord, TTxGovernorRecord> pairs[] = {{Wshydd(), G2wscc(Wshydd())},
                                                                   {Wshygp(), Gpwscc(Wshygp())}};
  for (const auto& [wecc, wscc] : pairs) {
    SCOPED_TRACE(std::to_string(wecc.Id));
    TTxGovernorEngine a(HeldSpeedCase(wecc));
    TTxGovernorEngine b(HeldSpeedCase(wscc));
    a.HoldSpeed(-0.01);
    b.HoldSpeed(-0.01);
    // The three times sample the first transient and the later settling, each run continuing from
    // the last.
    for (const double t : {0.5, 2.0, 6.0}) {
      a.RunTo(t);
      b.RunTo(t);
      EXPECT_EQ(a.Pm(), b.Pm()) << t;
      // Without this the equality above would also hold if both governors were refused and kept
      // their initial power.
      EXPECT_NE(a.Pm(), a.Pm0()) << t;
    }
  }
}

// Data that leave no steady state hold the initial power with a notice naming them; the
// models read but not simulated do so too.
TEST(TxHydroGovernorTest, DataWithoutASteadyStateHoldTheInitialPower) {
  struct TRow {
    const char* Name;
    TTxGovernorRecord Governor;
    const char* Notice;
  };
  std::vector<float> closed = kSixPoints;
  // Only the odd entries, the powers, are cleared. The gates still rise, so the points stay valid
  // and the refusal comes from the curve giving no opening.
  for (int k = 1; k < 12; k += 2) closed[static_cast<std::size_t>(k)] = 0;
  const TRow rows[] = {
      {"HYGOV At = 0", With(Hygov(), {{10, 0}}), "HYGOV governors with At = 0 have no initial flow"},
      {"HYG3 H0 = 0", With(Hyg3(), {{23, 0}}), "HYG3 governors with H0 not above 0"},
      {"HYG3 a curve without opening", Hyg3(closed), "HYG3 governors whose gate curve gives no opening"},
      {"HYGOV4 Hdam = -1", With(Hygov4(), {{13, -1}}), "HYGOV4 governors with Hdam not above 0"},
      {"HYGOV4 At = 0", With(Hygov4(), {{11, 0}}), "HYGOV4 governors with At = 0"},
      {"IEEEG3 A23 = 0", With(Ieeeg3(), {{14, 0}}), "IEEEG3 governors with A23 = 0 have no initial gate"},
      {"WSHYGP Kp = Ki = 0", With(Wshygp(), {{4, 0}, {7, 0}}), "WSHYGP governors with Kp = Ki = 0"},
      {"HYST1", Record(3046, std::vector<float>(20, 0.5F)), "HYST1 governors are not simulated"},
      {"WEHGOV", Record(3048, std::vector<float>(49, 0.5F), {1}), "WEHGOV governors are not simulated"},
      {"IEEEG3_GE", Record(3061, std::vector<float>(30, 0.5F)), "IEEEG3_GE governors are not simulated"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TTxGovernorEngine e(HeldSpeedCase(row.Governor));
    // A refused governor must not make the start fail: the case still initializes, and only the
    // governor is set aside.
    ASSERT_TRUE(e.Ok);
    EXPECT_TRUE(e.Governor()->IsRefused());
    EXPECT_TRUE(e.Logged(row.Notice));
    // The speed is moved so that a governor still acting would change the power; the comparison is
    // exact because a held power does not drift.
    e.HoldSpeed(0.01);
    e.RunTo(1.0);
    EXPECT_EQ(e.Pm(), e.Pm0());
  }
}

TEST(TxHydroGovernorTest, RecordsOfEveryIdAreReadToTheirLastByte) {
  // The list includes the models that are read but not simulated. Their records still have to be
  // consumed in full, or whatever follows them would be read from the wrong place.
  const TTxGovernorRecord records[] = {Hygov(),  Hygov2(), Hyg3(),          Hygov4(),         Pidgov(1),
                                       Wpidhy(), Ieeeg2(), Ieeeg3(),        Wshydd(),         G2wscc(Wshydd()),
                                       Wshygp(), Gpwscc(Wshygp()),
                                       Record(3046, std::vector<float>(20, 0.5F)),
                                       Record(3048, std::vector<float>(49, 0.5F), {1}),
                                       Record(3061, std::vector<float>(30, 0.5F))};
  test::ExpectGovernorRecordsReadToTheirLastByte(records);
}

}  // namespace
}  // namespace hydro_governor_tests
}  // namespace ky
