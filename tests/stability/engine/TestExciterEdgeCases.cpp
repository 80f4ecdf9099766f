// The exciter models' edge cases, one row each: the base's rectifier regulation, saturation,
// algebraic states, speed factor and voltage input; the simplified exciters; the IEEE types'
// rules for parameters given as 0, switching errors and limits; the AC types' rectifier,
// gates and bounds; the rotating exciters' block limits, references and floors. Then the
// records that give no field voltage of their own and the parameters a model would divide
// by: the machine holds its initial field voltage, and the validation note names why.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "stability/engine/ExciterHarness.h"

namespace ky {
namespace exciter_edge_case_test {

using test::TTxExciterCase;
using test::TTxExciterEngine;
using test::TTxHeldExciter;
using TX = TTxGenericExciterModel;

// Parameter sets (held at a terminal voltage of 1 the field voltage starts at 1).
const std::vector<float> kSexs = {0.1F, 10, 50, 0.25F, 0, 4};
// Index 4 and 5 bound the EFD state at -5 and 5, index 8 and 9 the field voltage at -2 and 2, so a
// state of 3 is allowed and still shows as 2. The PI row overwrites index 6 and 7 by position, so
// the order has to stay.
const std::vector<float> kSexsGE = {0.1F, 10, 50, 0.25F, -5, 5, 0, 0, -2, 2, 0};
// The 0 at index 6 is the bus-fed setting: the field voltage is then Ve times the terminal
// voltage. The row with TE = 0 passes 1 there instead.
const std::vector<float> kScrx = {0.1F, 10, 50, 0.25F, 0, 4, 0, 0};
// IEEET1 without saturation.
std::vector<float> IEEET1(float vrmax, float ke, float te = 0.5F) {
  // VRMAX serves for both regulator limits with opposite signs. The last four values are two
  // saturation points, (2.8, 0.3) and (3.73, 1.2). The row that passes 0 for VRMAX and KE depends
  // on the second one, since its limit is then derived as 3.73 * 1.2 = 4.476.
  return {0, 50, 0.05F, vrmax, -vrmax, ke, te, 0.06F, 1, 0, 2.8F, 0.3F, 3.73F, 1.2F};
}
// The second value, SE(E1) = 0, turns saturation off, so the point (1, 1) behind it has no effect.
// With KE = 1 the exciter's demand is then EFD itself, which keeps the expected values simple.
const std::vector<float> kNoSat = {0, 0, 1, 1};
// V is taken by value, so the shared constant lists passed in stay unchanged and calls can be
// nested.
std::vector<float> With(std::vector<float> v, const std::vector<float>& tail) {
  v.insert(v.end(), tail.begin(), tail.end());
  return v;
}
// In order: KR 0, TRH 20, KV 0.25, the regulator limits 5 and -5, TE 0.5, KE 1. KV is exact in
// binary, as is a terminal voltage of 0.75, so an error of 1 - 0.75 meets KV exactly and tests the
// comparison at equality.
const std::vector<float> kIEEET4 = With({0, 20, 0.25F, 5, -5, 0.5F, 1}, kNoSat);
// The same numbers as for IEEET4 without the leading KR, so every later value sits one index
// lower.
const std::vector<float> kIEEET5 = With({20, 0.25F, 5, -5, 0.5F, 1}, kNoSat);
// One more value stands in front and two more follow the saturation points, which is why With is
// nested here.
const std::vector<float> kIEET5A = With({0.5F, 20, 0.25F, 5, -5, 0.5F, 1}, With(kNoSat, {3, 0}));
const std::vector<float> kIEEEX4 = With({0, 20, 0.25F, 5, -5, 0.5F, 1}, kNoSat);
// These 17 values are the whole list for model 2211. Model 2210 takes two more limits, which the
// rows append as 30 and -30. KF is 0.03 with TF 1, so a jump passes the rate feedback with a gain
// of exactly KF.
std::vector<float> EXAC1(float kc) { return {0, 1, 1, 200, 0.1F, 30, -30, 1, 0.03F, 1, kc, 0.3F, 1, 3, 0.03F, 4, 0.1F}; }
// KL scales the low-value gate and VLR is its reference. KL = 0 switches the gate off, while VLR =
// 0 with KL = 10 makes the gate take over at once.
std::vector<float> EXAC2(float kl, float vlr) {
  return {0, 0, 0, 300, 0.02F, 40, -40, 20, 300, -85, 0.3F, kl, 1, 0.03F, 1.2F, 0.3F, 0.4F, 1, vlr, 3.3F, 0.01F,
          4.4F, 0.08F};
}
// KR is a divisor when the model is initialised, so a KR of 0 is refused; the second test uses
// this. KF 0.143, KN 0.05 and EFDN 1.63 are repeated as literals in the rate feedback row and must
// change together with it.
std::vector<float> EXAC3(float kr) {
  return {0, 0, 0, 70, 0.02F, 1, -0.95F, 3.2F, 0.185F, kr, 0.143F, 1, 0.05F, 1.63F, 0.148F, 0.95F, 1, 0.47F, 4.5F,
          0.09F, 6, 0.88F, 999};
}
// KL1 and KFA divide in the bound on VE. A KFA of 0 is replaced by KF, 0.143, whereas a KL1 of 0
// makes the model refuse its parameters.
std::vector<float> EXAC3A(float kl1, float kfa) {
  return {0, 1, 1, 70, 0.02F, 1, -0.95F, 3.2F, 0, 6.7F, 0.143F, 1, 0.05F, 1.63F, 0.148F, 0.95F, 1, 0.47F, 4.5F, 0.11F,
          5.96F, 1.06F, kl1, kfa};
}
// The last three values are the output limits 8 and -2 and KC 0.1, from which the row computes its
// expected field voltages.
const std::vector<float> kEXAC4 = {0, 999, -999, 1, 10, 100, 0.1F, 8, -2, 0.1F};
// KA is fixed at 50. With VFELIM at 19 the exciter's field demand starts far below the limit, with
// 2 close to it; TA = 0 turns the KaBlock into a plain gain.
std::vector<float> EXAC6A(float ta, float tk, float vfelim) {
  return {0, 50, ta, tk, 9, 3, 150, -75, 60, -36, 1, 1, 0, 0.08F, vfelim, 75, 0.173F, 1.91F, 1.6F, 5.55F, 0.044F,
          7.4F, 0.214F};
}
// TF = 0 removes the rate feedback and TF2 = 0 the dynamics of the lead-lag in front of it; TF1
// may then have any value.
std::vector<float> EXBAS(float tf, float tf1, float tf2) {
  return {0, 1, 0.1429F, 102, 0.05F, 0.025F, 0.15F, 30, -10.1F, 0.05F, tf, tf1, tf2, 1, 0.25F, 0.1F, 0.6F, 3, 0.001F,
          4, 0.01F};
}
// The arguments come in a different order than in the list: KVHZ is placed before KRCC. A swapped
// pair would still compile, as they are all floats.
std::vector<float> EX2000(float kp, float krcc, float kvhz) {
  return {7.34F, 7.34F, 20, -5.56F, 30, 14.7F, 1, -0.95F, kp, 10, 4.4F, 20, 1, 0.14F, 0.3F, 0.367F, 0.1F, 3.25F,
          0.205F, 4, 0.35F, kvhz, krcc, 0, 3.25F, 2, 2.25F, 3.25F, 2.5F, 60, 3, 30, 4.25F, 15, 5, 7, 1.5F, 0.25F, 2.5F,
          5.25F, 1, -1, 0.75F, -9.9F, 1.5F};
}
// Index 5 is VIMAX, 0.1, and index 7 is VRMAX, 10. The saturation row lowers VRMAX to 2 by index
// so that the regulator reaches its limit within the run.
const std::vector<float> kEXAC8B = {0, 4, 4, 20, 0.05F, 0.1F, 0.02F, 10, -10, 1, 0.2F, 0.1F, 1, 5, 0.001F, 7, 0.01F,
                                    0, 0};

// The regulator output behind a DC exciter without saturation (KE = 1, EFD at 1): dEFD/dt TE + 1.
double RegulatorOutputOf(TTxHeldExciter& h, double te) { return h.Derivative(0) * te + h.State(0); }

// A row is a name and a check without arguments. An ASSERT that fails inside a check leaves only
// that lambda, so the rows after it still run.
struct TRow {
  const char* Case;
  std::function<void()> Check;
};

// Each check builds its own fixtures, so no state passes from one row to the next and rows can be
// added, moved or removed freely.
TEST(TxExciterEdgeCaseTest, EveryRowHolds) {
  const std::vector<TRow> rows = {
      // ---- the base ----
      {"FEX at its breakpoints",
       [] {
         // At 0.433 the linear piece gives 0.750159 and the square-root piece 0.750007. The exact
         // comparison therefore pins the breakpoint to the linear piece.
         EXPECT_DOUBLE_EQ(TX::RectifierRegulation(0.433), 1.0 - 0.577 * 0.433);
         // At 0.75 the root gives 0.4330127 and the last linear piece 0.433, so this breakpoint
         // belongs to the root.
         EXPECT_DOUBLE_EQ(TX::RectifierRegulation(0.75), std::sqrt(0.75 - 0.5625));
         EXPECT_EQ(TX::RectifierRegulation(1.0), 0.0);
         // A negative argument must not raise the factor above 1, which the first linear piece
         // would do if it were extended: 1 + 0.577 * 0.2 = 1.115.
         EXPECT_EQ(TX::RectifierRegulation(-0.2), 1.0);
         EXPECT_DOUBLE_EQ(TX::RectifierRegulation(0.9), 1.732 * 0.1);
       }},
      {"the exciter voltage for a field voltage with KC = 0 or IFD = 0 is the field voltage",
       [] {
         // The arguments here are IFD, EFD, KC, while RectifiedVoltage below takes VE, IFD, KC.
         EXPECT_EQ(TX::ExciterVoltageForFieldVoltage(2.0, 1.5, 0.0), 1.5);
         EXPECT_EQ(TX::ExciterVoltageForFieldVoltage(0.0, 1.5, 0.3), 1.5);
         // The three values of KC reach the three pieces of the rectifier curve: KC IFD/VE is
         // about 0.12 for 0.1, 0.67 for 0.9 (VE = 2.706) and 0.82 for 2.0 (VE = 4.866).
         for (const double kc : {0.1, 0.9, 2.0}) {
           const double ve = TX::ExciterVoltageForFieldVoltage(2.0, 1.5, kc);
           // Feeding the found VE through the forward function closes the loop, so the inverse is
           // checked without repeating its formulas.
           EXPECT_NEAR(TX::RectifiedVoltage(ve, 2.0, kc), 1.5, 1e-12) << kc;
         }
       }},
      {"SE(E1) = 0 gives no saturation at all",
       [] {
         // SE(E2) is 0.5 here, so only the 0 at E1 can be what turns saturation off.
         TTxHeldExciter h(2010, With({0, 50, 0.05F, 5, -5, 1, 0.5F, 0.06F, 1, 0}, {2.8F, 0, 3.73F, 0.5F}));
         EXPECT_EQ(h.Exciter->SaturationA, 0.0);
         EXPECT_EQ(h.Exciter->SaturationB, 0.0);
         EXPECT_EQ(h.Exciter->Saturation(3.0), 0.0);
       }},
      {"an algebraic state is rewritten by every update; IEEET1's EFD behind TE = 0 keeps its value",
       [] {
         TTxHeldExciter sexs(2005, {0.1F, 10, 50, 0, 0, 4});
         EXPECT_TRUE(sexs.Integrator.IsAlgebraic(sexs.Exciter->FirstStateIndex()));
         // 7 is an arbitrary wrong value. With TE = 0 the state is a result and not a memory, so
         // the update must bring back K times the lead-lag, 50 * 1/50 = 1.
         sexs.SetState(0, 7.0);
         sexs.Update();
         EXPECT_DOUBLE_EQ(sexs.State(0), 1.0);
         TTxHeldExciter t1(2010, IEEET1(5, 1, 0));
         // Here TE = 0 does not make EFD algebraic: the state stays in the integration and simply
         // does not move.
         EXPECT_FALSE(t1.Integrator.IsAlgebraic(t1.Exciter->FirstStateIndex()));
         // The step raises VR by up to 50 * 0.05 = 2.5 over ten time constants TA, which shows
         // that the regulator works while EFD rests.
         t1.Exciter->Vref += 0.05;
         t1.RunFor(0.5, 1000);
         EXPECT_EQ(t1.State(0), 1.0);
         EXPECT_GT(t1.State(2), 1.5);
       }},
      {"the speed factor multiplies the limited field voltage by 1 + the speed deviation",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2006;
         // EFDMAX is 1.5, well inside EMAX, so the limit can act on the output before the speed
         // factor does.
         c.Values = {0.1F, 10, 50, 0.25F, -5, 5, 0, 0, -5, 1.5F, 0};
         TTxExciterEngine e(c);
         TX* x = e.Exciter();
         TTxGenericSynchMachineModel* m = e.Gen().SynchMachine();
         // The second machine state is the speed deviation. It is written directly without taking
         // a step, so the exciter's own states are unchanged.
         e.Integrator().SetState(m->FirstStateIndex() + 1, 0.01);
         const double limited = std::min(e.State(0), 1.5);
         EXPECT_DOUBLE_EQ(x->FieldVoltage(), limited);
         x->MultiplyBySpeed = true;
         // The factor comes after the limit, so the result may exceed EFDMAX: a limited value of
         // 1.5 would give 1.515.
         EXPECT_DOUBLE_EQ(x->FieldVoltage(), 1.01 * limited);
       }},
      {"the voltage input: |Vt| without a compensator, the compensated voltage with one",
       [] {
         TTxExciterCase plain;
         plain.Values = kSexs;
         TTxExciterEngine a(plain);
         EXPECT_DOUBLE_EQ(a.Exciter()->TerminalVoltageInput(), a.Gen().TerminalVoltage());
         EXPECT_DOUBLE_EQ(a.Gen().RegulatedVoltage(), a.Gen().TerminalVoltage());
         TTxExciterCase comp = plain;
         // Model 1805 joins the same machine as a compensator with a reactance of 0.1, so the two
         // engines differ only in that record.
         comp.Further = {{1805, {0.1F}}};
         TTxExciterEngine b(comp);
         TTxGenObject& g = b.Gen();
         // The expected value is computed from the machine's own voltage and current phasors with
         // an impedance of j0.1. The factor -1.0 sets the sign of the voltage drop.
         const double vc = CompensatedMagnitude(g.TerminalVoltagePhasor(), g.TerminalCurrentPhasor(), {0, 0.1F}, -1.0);
         EXPECT_DOUBLE_EQ(b.Exciter()->TerminalVoltageInput(), vc);
         EXPECT_DOUBLE_EQ(g.RegulatedVoltage(), vc);
         // If both voltages were equal, the checks above would also pass with a compensator that
         // is ignored.
         EXPECT_NE(vc, g.TerminalVoltage());
         EXPECT_DOUBLE_EQ(b.Exciter()->Vc0, vc);
         // The reference has to be built from the compensated voltage too; otherwise the exciter
         // would start with an error and move.
         EXPECT_LT(b.LargestDerivative(), 1e-9);
       }},
      // ---- the simplified exciters ----
      {"SEXS with TB = 0: the lead-lag passes its input and TA/TB does nothing",
       [] {
         // TA/TB is 5 and TB 0. If the ratio acted, the step of 0.01 below would appear as 0.05.
         TTxHeldExciter h(2005, {5, 0, 50, 0.25F, 0, 4});
         h.Exciter->Vref += 0.01;
         h.Update();
         bool valid = true;
         // At rest the lead-lag carries EFD0/K = 0.02, and the step passes with gain 1, giving
         // 0.03.
         EXPECT_NEAR(h.Exciter->StateValue(1, valid), 1.0 / 50 + 0.01, 1e-12);
         // The flag tells whether the value is the stored state itself. Here it is a block's
         // output, so it comes back false.
         EXPECT_FALSE(valid);
       }},
      {"TE = 0: SEXS's EFD follows K times the lead-lag past EMAX until the limit; SCRX's Ve never does",
       [] {
         TTxHeldExciter sexs(2005, {0.1F, 0, 50, 0, 0, 4});
         sexs.Exciter->Vref += 0.5;
         sexs.Update();
         // The update writes 50 * (0.02 + 0.5) = 26 into EFD without clamping it. Only the
         // separate limit call cuts it to EMAX, so the two calls must come in this order.
         EXPECT_GT(sexs.State(0), 4.0);
         EXPECT_EQ(sexs.Limit(0), 1);
         EXPECT_EQ(sexs.State(0), 4.0);
         TTxHeldExciter scrx(2007, {0.1F, 0, 50, 0, 0, 4, 1, 0});
         scrx.Exciter->Vref += 0.5;
         scrx.Update();
         // No limit call is needed here: the update of SCRX already clamps Ve, which is state 1
         // and not state 0.
         EXPECT_EQ(scrx.State(1), 4.0);
       }},
      {"SEXSGE: with KC = 0 the PI is a unity gain and Vref holds EFD0/K; a true PI holds none",
       [] {
         TTxHeldExciter unity(2006, kSexsGE);
         // A unity gain needs a lasting error to hold EFD: 1/50 on top of the terminal voltage of
         // 1, so Vref is 1.02.
         EXPECT_DOUBLE_EQ(unity.Exciter->Vref, 1.0 + 1.0 / 50);
         std::vector<float> pi = kSexsGE;
         // These indices turn on the PI's gains. Its integral then carries the field voltage, the
         // error at rest is 0 and Vref equals the sensed voltage.
         pi[6] = 2;
         pi[7] = 1;
         TTxHeldExciter trulyPI(2006, pi);
         EXPECT_DOUBLE_EQ(trulyPI.Exciter->Vref, 1.0);
       }},
      {"SEXSGE's field voltage stays within EFDMIN and EFDMAX while EFD lies within EMIN and EMAX",
       [] {
         TTxHeldExciter h(2006, kSexsGE);
         h.SetState(0, 3.0);
         EXPECT_EQ(h.Exciter->FieldVoltage(), 2.0F);
         h.SetState(0, -3.0);
         EXPECT_EQ(h.Exciter->FieldVoltage(), -2.0F);
       }},
      {"a bus-fed SCRX at a terminal voltage of 0.5 gives half of Ve",
       [] {
         TTxHeldExciter h(2007, kScrx);
         const double ve = h.State(1);
         // Changing the terminal voltage without an update is enough, since FieldVoltage reads it
         // when called and Ve stays as it was.
         h.Gen.EtMag = 0.5;
         EXPECT_DOUBLE_EQ(h.Exciter->FieldVoltage(), 0.5 * ve);
       }},
      // ---- the IEEE types ----
      {"IEEET1 with VRMAX and KE both 0: VRMAX = E2 SE(E2), KE = -SE(EFD0), VR0 = 0 and Vref = Vc0",
       [] {
         TTxHeldExciter h(2010, IEEET1(0, 0));
         // KE = -SE(EFD0) cancels the saturation at the start, so VR0 is 0 and the regulator needs
         // no error to hold it.
         EXPECT_DOUBLE_EQ(h.Exciter->Vref, h.Exciter->Vc0);
         EXPECT_NEAR(h.State(2), 0.0, 1e-15);
         EXPECT_NEAR(h.Derivative(0), 0.0, 1e-15);
         // 100 lies far beyond any limit the model can derive from these values, so what remains
         // after the limit call is the derived VRMAX, 4.476.
         h.SetState(2, 100.0);
         EXPECT_EQ(h.Limit(2), 1);
         EXPECT_NEAR(h.State(2), 3.73F * 1.2F, 1e-6);
       }},
      {"IEEET2 with KE = 0 and VRMIN = 0.5 starts with VR at 0.5",
       [] {
         TTxHeldExciter h(2020, {0, 50, 0.05F, 5, 0.5F, 0, 0.5F, 0.06F, 1, 1, 2.8F, 0.3F, 3.73F, 1.2F});
         // With EFD at 1 and VR at 0.5 the exciter rests only if KE + SE(1) = 0.5, so the
         // derivative of 0 below confirms the KE that was derived.
         EXPECT_NEAR(h.State(2), 0.5, 1e-12);
         EXPECT_NEAR(h.Derivative(0), 0.0, 1e-12);
       }},
      {"IEEET3 with KI = 0 and enough potential source: KI stays 0 and VR0 takes the difference",
       [] {
         TTxHeldExciter h(2030, {0, 120, 0.15F, 3, -3, 0.5F, 0.02F, 0.5F, 1.19F, 0, 4, 1});
         // KE EFD0 is 1 and the potential source gives 1.19, so the regulator must start at -0.19
         // to balance them.
         EXPECT_NEAR(h.State(2), 1.0 - 1.19F, 1e-7);
         EXPECT_NEAR(h.Derivative(0), 0.0, 1e-12);
       }},
      {"IEEET3 with KI = 0 and too little potential source: the current gain that makes VR0 zero",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2030;
         c.Values = {0, 120, 0.15F, 3, -3, 0.5F, 0.02F, 0.5F, 0.5F, 0, 8, 1};
         // This case needs a machine, because the derived gain acts on the machine's current; a
         // held terminal voltage alone would not do.
         TTxExciterEngine e(c);
         EXPECT_NEAR(e.State(2), 0.0, 1e-9);
         EXPECT_LT(e.LargestDerivative(), 1e-9);
       }},
      {"IEEET4 with KR = 0: the rheostat rests while |e| < 1e-4 and moves at 1/TRH beyond",
       [] {
         TTxHeldExciter h(2040, kIEEET4);
         // An error of 0.00005 is half the dead band of 0.0001, while the errors of 0.001 below
         // are ten times the band. Beyond it the rate is the full 0.05 per second whatever the
         // size of the error.
         h.Exciter->Vref = 1.0 + 0.00005;
         EXPECT_EQ(h.Derivative(1), 0.0);
         h.Exciter->Vref = 1.0 + 0.001;
         EXPECT_DOUBLE_EQ(h.Derivative(1), 1.0 / 20);
         h.Exciter->Vref = 1.0 - 0.001;
         EXPECT_DOUBLE_EQ(h.Derivative(1), -1.0 / 20);
       }},
      {"at an error of exactly +KV IEEET4, IEEET5 and IEET5A give VRMIN, IEEEX4 VRMAX",
       [] {
         struct TCase {
           std::int16_t Id;
           std::vector<float> Values;
           double Expected;
         };
         // The types treat equality differently: for three of them an error of exactly KV falls to
         // the lower limit although the error is positive.
         for (const TCase& c : {TCase{2040, kIEEET4, -5.0}, TCase{2050, kIEEET5, -5.0}, TCase{2051, kIEET5A, -5.0},
                                TCase{2140, kIEEEX4, 5.0}}) {
           TTxHeldExciter h(c.Id, c.Values);
           h.Gen.EtMag = 0.75;
           // The regulator output is read back from the exciter's motion: VR = -5 gives dEFD/dt =
           // (-5 - 1)/0.5 = -12, and -12 * 0.5 + 1 is -5 again.
           EXPECT_DOUBLE_EQ(RegulatorOutputOf(h, 0.5), c.Expected) << c.Id;
         }
       }},
      {"IEEEX3's EFD never stays below 0 after a state update",
       [] {
         TTxHeldExciter h(2130, {0, 120, 0.15F, 4, -1.2F, 0.5F, 0.02F, 0.65F, 1.19F, 0, 3.8F, 1});
         h.SetState(0, -0.3);
         // The limit call returns 1 for an upper limit, 2 for a lower one and 0 when nothing was
         // limited.
         EXPECT_EQ(h.Limit(0), 2);
         EXPECT_EQ(h.State(0), 0.0);
       }},
      {"IET1A's field voltage is capped at E2 while its EFD state lies above",
       [] {
         TTxHeldExciter h(2011, {200, 0.02F, 5.2F, -5.2F, 1, 0.75F, 0.03F, 1, 0, 2.6F, 0.25F, 3.45F, 0.5F});
         h.SetState(0, 4.0);
         EXPECT_EQ(h.Exciter->FieldVoltage(), 3.45F);
       }},
      {"a lead-lag with TB = 0 ignores TC",
       [] {
         TTxHeldExciter h(2110, With({0, 40, 0.1F, 0, 5, 5, -5, 1, 0.5F, 0.05F, 0.7F, 0}, kNoSat));
         // KA is 40 and the demand is 1, so the regulator's input rests at 0.025 and must read
         // 0.035 after the step. With TC = 5 in effect it would differ.
         const double u0 = 1.0 / 40;
         h.Exciter->Vref += 0.01;
         h.Update();
         bool valid = true;
         EXPECT_NEAR(h.Exciter->StateValue(2, valid), u0 + 0.01, 1e-12);
       }},
      {"IEEET2 with TF2 = 0: VF2 stays 0 and the rate feedback does nothing",
       [] {
         TTxHeldExciter h(2020, {0, 50, 0.05F, 5, -5, 1, 0.5F, 0.06F, 1, 0, 2.8F, 0.3F, 3.73F, 1.2F});
         // The step makes EFD move through the whole run; without it a rate feedback would stay at
         // 0 in any case.
         h.Exciter->Vref += 0.01;
         h.RunFor(1.0, 1000);
         EXPECT_EQ(h.State(4), 0.0);
       }},
      // ---- the AC types ----
      {"EXAC1 and EXAC1A with KC = 0: VE0 = EFD0 and the field voltage is VE",
       [] {
         for (std::int16_t id : {2210, 2211}) {
           TTxExciterCase c;
           c.ExciterId = id;
           c.Values = EXAC1(0);
           // Model 2210 expects the two further limits, and 2211 takes the list as it is.
           if (id == 2210) c.Values.insert(c.Values.end(), {30, -30});
           TTxExciterEngine e(c);
           EXPECT_DOUBLE_EQ(e.State(0), e.Efd0()) << id;
           // The machine carries a field current here, so the equality shows that KC = 0 alone
           // removes the rectifier's drop.
           e.SetState(0, 2.5);
           EXPECT_DOUBLE_EQ(e.Exciter()->FieldVoltage(), 2.5) << id;
         }
       }},
      {"EXAC1A feeds its rate feedback from the field voltage, EXAC1 from the exciter's demand",
       [] {
         std::vector<float> exac1 = EXAC1(0.2F);
         exac1.insert(exac1.end(), {30, -30});
         TTxHeldExciter a(2210, exac1);
         TTxHeldExciter b(2211, EXAC1(0.2F));
         // Both models must start alike, so that the difference below can come only from the
         // source of their feedback.
         EXPECT_DOUBLE_EQ(a.Exciter->Vref, b.Exciter->Vref);
         EXPECT_DOUBLE_EQ(a.State(2), b.State(2));
         const double kf = 0.03F;
         // VE moves from 1 to 1.5. There is no field current in the held fixture, so the field
         // voltage moves by the same 0.5 and EXAC1A's feedback by 0.03 * 0.5 = 0.015.
         for (TTxHeldExciter* h : {&a, &b}) h->SetState(0, 1.5);
         a.Update();
         b.Update();
         bool valid = true;
         auto* ac = static_cast<TTxEXACGenericExciterModel*>(a.Exciter);
         EXPECT_NEAR(a.Exciter->StateValue(4, valid), kf * (ac->ExciterFieldDemand(1.5) - ac->Vfe0), 1e-12);
         EXPECT_NEAR(b.Exciter->StateValue(4, valid), kf * 0.5, 1e-12);
       }},
      {"EXAC2 with KL = 0: the low-value gate is off",
       [] {
         TTxHeldExciter off(2220, EXAC2(0, 0));
         EXPECT_NEAR(off.Derivative(0), 0.0, 1e-12);
         TTxHeldExciter on(2220, EXAC2(10, 0));
         // The gate's signal is KL (VLR - VFE). With VLR = 0 and VFE at least 1 it is -10 or
         // lower, which wins over the regulator and drives VE down.
         EXPECT_LT(on.Derivative(0), -1.0);
       }},
      {"EXAC3's and ESAC3A's rate feedback input: KF EFDN + KN (EFD - EFDN) above EFDN, KF EFD below",
       [] {
         // ESAC3A: EXAC3's order with EFDN 2.36, VFEMIN and VFEMAX for KLV and VLV, SPDMLT last.
         const std::vector<float> esac3a = {0,     0,     0,    45.62F, 0.013F, 2,      -0.95F, 1.17F,
                                            0.1F,  3.77F, 0.143F, 1,    0.05F,  2.36F,  0.104F, 0.499F,
                                            1,     26,    6.24F, 1.143F, 4.68F, 0.1F,   0};
         struct TCase {
           std::int16_t Id;
           std::vector<float> Values;
           double Efdn;
         };
         for (const TCase& c : {TCase{2230, EXAC3(6.77F), 1.63F}, TCase{2630, esac3a, 2.36F}}) {
           TTxHeldExciter h(c.Id, c.Values);
           ASSERT_TRUE(h.Initialized) << c.Id;
           const double kf = 0.143F, kn = 0.05F, efdn = c.Efdn;
           // EFD0 is 1 and lies below EFDN for both models, so the starting input is KF * 1.
           const double vn0 = kf;
           bool valid = true;
           for (const double efd : {efdn, efdn + 0.5, efdn - 0.5}) {
             h.SetState(0, efd);
             h.Update();
             // For EXAC3 at 2.13 this is 0.143 * 1.63 + 0.05 * 0.5 = 0.25809, and the washout
             // shows 0.11509 after subtracting 0.143. At EFDN both pieces agree.
             const double vn = efd >= efdn ? kf * efdn + kn * (efd - efdn) : kf * efd;
             EXPECT_NEAR(h.Exciter->StateValue(4, valid), vn - vn0, 1e-12) << c.Id << " at " << efd;
           }
         }
       }},
      {"EXAC3A at a speed deviation of 0.02 gives 1.02 times VE FEX",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2231;
         c.Values = EXAC3A(0.6F, 0.1F);
         TTxExciterEngine e(c);
         e.Integrator().SetState(e.Gen().SynchMachine()->FirstStateIndex() + 1, 0.02);
         const double ifd = e.Gen().FieldCurrent();
         // MultiplyBySpeed is not set by this row: the model applies the factor by itself.
         EXPECT_DOUBLE_EQ(e.Exciter()->FieldVoltage(), 1.02 * TX::RectifiedVoltage(e.State(0), ifd, 0.148F));
       }},
      {"EXAC4's output limits fall with a rising field current by KC IFD",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2240;
         c.Values = kEXAC4;
         TTxExciterEngine e(c);
         TTxGenericSynchMachineModel* m = e.Gen().SynchMachine();
         for (const double eqp : {0.0, 0.3}) {
           // Raising the third machine state raises the field current, so the two passes check the
           // limits at two different values of KC IFD.
           e.Integrator().SetState(m->FirstStateIndex() + 2, e.Integrator().GetState(m->FirstStateIndex() + 2) + eqp);
           const double i = 0.1F * e.Gen().FieldCurrent();
           e.SetState(0, 20.0);
           EXPECT_DOUBLE_EQ(e.Exciter()->FieldVoltage(), 8.0 - i);
           e.SetState(0, -20.0);
           EXPECT_DOUBLE_EQ(e.Exciter()->FieldVoltage(), -2.0 - i);
         }
       }},
      {"EXAC2 and EXAC3 keep VE at 0 or above after a state update; EXAC1 lets it go negative",
       [] {
         std::vector<float> exac1 = EXAC1(0.2F);
         exac1.insert(exac1.end(), {30, -30});
         // A and B have a floor for VE, C has none, and all three are given the same -0.5.
         TTxHeldExciter a(2220, EXAC2(10, 40)), b(2230, EXAC3(6.77F)), c(2210, exac1);
         for (TTxHeldExciter* h : {&a, &b}) {
           h->SetState(0, -0.5);
           EXPECT_EQ(h->Limit(0), 2);
           EXPECT_EQ(h->State(0), 0.0);
         }
         c.SetState(0, -0.5);
         EXPECT_EQ(c.Limit(0), 0);
         EXPECT_EQ(c.State(0), -0.5);
       }},
      {"EXAC3A with KFA given as 0 bounds VE with KF",
       [] {
         TTxHeldExciter h(2231, EXAC3A(0.6F, 0));
         h.Update();
         h.SetState(0, 1000.0);
         EXPECT_EQ(h.Limit(0), 1);
         const double kf = 0.143F, kl1 = 0.6F;
         // The bound is (VT (KL1 - 1) + Vref)/(KF KL1), here (Vref - 0.4)/0.0858. A KFA of 0 left
         // in its place would divide by 0.
         EXPECT_NEAR(h.State(0), (1.0 * (kl1 - 1.0) + h.Exciter->Vref) / (kf * kl1), 1e-9);
       }},
      // ---- the rotating exciters ----
      {"EXAC6A with VFE0 below VFELIM: a negative VH0, clamped to [0, VHMAX] from the first update",
       [] {
         TTxHeldExciter h(2260, EXAC6A(0.086F, 0.18F, 19));
         bool valid = true;
         const double vh0 = h.Exciter->StateValue(4, valid);
         EXPECT_LT(vh0, 0.0);
         // The starting value stays negative, but the block's target is already clamped to 0, so
         // the state climbs towards 0 at -VH0/TH.
         EXPECT_NEAR(h.Derivative(4), -vh0 / 0.08F, 1e-9);
       }},
      {"EX2000: KRCC adds Q/VT to the reference; with MinGate and KVHZ 1.05 it never exceeds 1.05",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2270;
         // The second integer switches MinGate: 0 here, 1 for the gated engine below.
         c.Integers = {0, 0};
         c.Values = EX2000(25, 1, 0);
         TTxExciterEngine e(c);
         TTxGenObject& g = e.Gen();
         // At rest the reference equals the sensed voltage in state 1, so the integrator's input
         // below consists of the reactive term alone.
         EXPECT_NEAR(e.Exciter()->Vref, e.State(1), 1e-12);
         e.Integrator().ComputeOutputDerivatives(false);
         EXPECT_NEAR(e.Integrator().OutputDerivative(e.Exciter()->FirstStateIndex() + 3), 7.34F * g.Qt / g.TerminalVoltage(),
                     1e-9);
         c.Integers = {0, 1};
         c.Values = EX2000(25, 0, 1.05F);
         TTxExciterEngine gated(c);
         // A reference of 2 would pass if the gate did nothing. With it the integrator sees 1.05
         // minus the sensed voltage, times the gain of 7.34.
         gated.Exciter()->Vref = 2.0;
         gated.Integrator().ComputeOutputDerivatives(false);
         EXPECT_NEAR(gated.Integrator().OutputDerivative(gated.Exciter()->FirstStateIndex() + 3),
                     7.34F * (1.05F - gated.State(1)), 1e-9);
       }},
      {"EX2000 with its field-current limiter switched on runs exactly as without",
       [] {
         std::vector<double> runs;
         for (std::int32_t limiter : {0, 1}) {
           TTxHeldExciter h(2270, EX2000(0, 0, 0), 1.0, {limiter, 0});
           h.Exciter->Vref += 0.02;
           h.RunFor(1.0, 1000);
           runs.push_back(h.Exciter->FieldVoltage());
         }
         // The comparison is exact: the switch must not change a single value along the run.
         EXPECT_EQ(runs[0], runs[1]);
       }},
      {"EXAC8B: the error saturates at VIMAX and the integral goes on without a limit",
       [] {
         std::vector<float> values = kEXAC8B;
         values[7] = 2;  // VRMAX
         TTxHeldExciter h(2280, values);
         const double start = h.State(4);
         const double vimax = 0.1F;
         h.Exciter->Vref += 1.0;
         // The error is 1, but the integral moves at 4 * 0.1 = 0.4 per second instead of 4.
         EXPECT_DOUBLE_EQ(h.Derivative(4), 4 * vimax);
         h.RunFor(5.0, 1000);
         // The terminal voltage is held, so the error stays saturated and the integral gains 0.4 *
         // 5 = 2 although VR has long been at its limit.
         EXPECT_NEAR(h.State(4), start + 5 * 4 * vimax, 1e-9);
         EXPECT_DOUBLE_EQ(h.State(2), 2.0);
       }},
      {"EXBAS: TF2 = 0 makes the feedback lead-lag a unity gain, TF = 0 the rate feedback zero",
       [] {
         TTxHeldExciter h(2265, EXBAS(0, 5, 0));
         h.SetState(2, 3.25);
         h.Update();
         bool valid = true;
         // TF1 is 5 here; any share of it in the output would show as a value other than 3.25.
         EXPECT_DOUBLE_EQ(h.Exciter->StateValue(5, valid), 3.25);
         EXPECT_EQ(h.Exciter->StateValue(6, valid), 0.0);
       }},
      {"EXAC6A with TA = 0: the KaBlock passes KA times its input, whatever TK",
       [] {
         TTxHeldExciter h(2260, EXAC6A(0, 5, 2));
         bool valid = true;
         const double y0 = h.Exciter->StateValue(2, valid);
         h.Exciter->Vref += 0.01;
         h.Update();
         // A TK of 5 must not shape the output: the step of 0.01 appears at once as 0.5.
         EXPECT_NEAR(h.Exciter->StateValue(2, valid), y0 + 50 * 0.01, 1e-12);
       }},
      {"VE of EXAC6A, EXBAS and EXAC8B stays at 0.02 or above after every step",
       [] {
         struct TCase {
           std::int16_t Id;
           std::vector<float> Values;
         };
         for (const TCase& c : {TCase{2260, EXAC6A(0.086F, 0.18F, 2)}, TCase{2265, EXBAS(1, 1, 1)}, TCase{2280, kEXAC8B}}) {
           TTxHeldExciter h(c.Id, c.Values);
           // Lowering the reference by 5 drives the regulator hard downwards, so VE runs into its
           // floor well within the loop.
           h.Exciter->Vref -= 5.0;
           double lowest = h.State(0);
           for (int k = 0; k < 3000; ++k) {
             h.Step(1000);
             lowest = std::min(lowest, h.State(0));
           }
           // Equality instead of a lower bound shows that the floor was reached as well as kept.
           EXPECT_DOUBLE_EQ(lowest, 0.02) << c.Id;
         }
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Case);
    row.Check();
  }
}

// The records without dynamics of their own and the refused models: the machine holds its
// initial field voltage, the note says why, and the run goes on.
TEST(TxExciterEdgeCaseTest, WithoutAFieldVoltageOfItsOwnTheMachineHoldsItsInitialOne) {
  struct TFault {
    const char* Case;
    std::int16_t Id;
    std::vector<float> Values;
    std::vector<std::int32_t> Integers;
    const char* Note;
    // The default lets most rows leave out the last value. A 0 also keeps the row off the machine
    // part of the loop below.
    double Vt = 1.0;  // the held fixture's terminal voltage (0: none)
  };
  const std::vector<TFault> rows = {
      {"the generic exciter", 2000, {}, {}, "simulates no field voltage"},
      {"the generic IEEE exciter", 2009, {}, {}, "simulates no field voltage"},
      {"IET1B", 2012, std::vector<float>(18, 0.5F), {}, "simulates no field voltage"},
      {"IEEET1 with KA = 0", 2010, {0, 0, 0.05F, 5, -5, 1, 0.5F, 0.06F, 1, 0, 0, 0, 1, 1}, {}, "KA is 0"},
      {"SEXS with K = 0", 2005, {0.1F, 10, 0, 0.25F, 0, 4}, {}, "K is 0"},
      {"EXAC2 with KB = 0", 2220,
       {0, 0, 0, 300, 0.02F, 40, -40, 0, 300, -85, 0.3F, 10, 1, 0.03F, 1.2F, 0.3F, 0.4F, 1, 40, 3.3F, 0.01F, 4.4F,
        0.08F},
       {}, "KB is 0"},
      {"EXAC3 with KR = 0", 2230, EXAC3(0), {}, "KR is 0"},
      {"EXAC3 at an initial field voltage of 0", 2230, EXAC3(6.77F), {}, "EFD0 is 0", 0.0},
      {"EXAC3A with KL1 = 0", 2231, EXAC3A(0, 0.1F), {}, "KL1 or KFA is 0"},
      {"IEEEX1 with KA = 0", 2110, With({0, 0, 0.1F, 0, 0, 5, -5, 1, 0.5F, 0.05F, 0.7F, 0}, kNoSat), {}, "KA is 0"},
      {"a bus-fed SCRX at a terminal voltage of 0", 2007, kScrx, {}, "terminal voltage is 0", 0.0},
      {"EX2000 with KP at a terminal voltage of 0", 2270, EX2000(25, 0, 0), {0, 0}, "terminal voltage is 0", 0.0},
      // The records read for their parameters only, and the static and PID types' divisors.
      {"EXBBC", 2290, {0.02F, 1, 1, 1, 1, 100, -5, 5, -5, 5, 0.1F, 0}, {}, "simulates no field voltage"},
      {"EXWTG1", 2296, std::vector<float>(8, 0.5F), {}, "simulates no field voltage"},
      {"EXWTGE", 2297, std::vector<float>(33, 0.5F), {}, "simulates no field voltage"},
      {"EXST1 with KA = 0", 2310, {0, 0.1F, -0.1F, 1, 10, 0, 0.02F, 5, -5, 0, 0, 1, 1, 1, 5, -5, 0, 0, 0}, {}, "KA is 0"},
      {"EXST3 with KJ = 0", 2330, {0, 0.2F, -0.2F, 0, 1, 10, 7.24F, 0.4F, 1, 0, 1, 5.1F, 0, 6.35F, 0, 0, 6.25F, 0}, {},
       "KJ is 0"},
      {"EXST3 without source voltage", 2330,
       {0, 0.2F, -0.2F, 200, 1, 10, 7.24F, 0.4F, 1, 0, 1, 5.1F, 0, 6.35F, 0, 0, 6.25F, 0}, {},
       "the source voltage VB is 0", 0.0},
      {"EXPIC1 without source voltage", 2298,
       {0, 3, 1, 1, -0.87F, 0.02F, 0, 0, 10, -10, 0, 1, 0, 8.35F, -8.35F, 1, 0.5F, 0, 0, 1, 1, 6.68F, 0, 0.19F}, {},
       "the source voltage VB is 0", 0.0},
      {"EXELI with VPI = 0", 2295, {0.01F, 0, 2, 34.5F, 0, 2, 0, -5, 5, 0.06F, 3, 0.1F, 0.2F, 1, 1, 0.1F}, {},
       "VPI is 0"},
      {"ESAC8BGE with KA = 0", 2686, {0, 80, 5, 10, 0.1F, 35, 0, 0, 0, 1.2F, 0, 0, 1, 0.55F, 1.1F, 6.5F, 0.3F, 9, 3, 0, 0},
       {}, "KA is 0"},
  };
  for (const TFault& row : rows) {
    SCOPED_TRACE(row.Case);
    TTxHeldExciter held(row.Id, row.Values, row.Vt, row.Integers);
    ASSERT_NE(held.Exciter, nullptr);
    // The refusal has to be visible in three places: this flag, the exciter's own note and the
    // last message of the run.
    EXPECT_FALSE(held.Exciter->GivesFieldVoltage());
    EXPECT_NE(held.Exciter->InitialNote().find(row.Note), std::string::npos) << held.Exciter->InitialNote();
    ASSERT_FALSE(held.Messages.empty());
    EXPECT_NE(held.Messages.back().find(row.Note), std::string::npos) << held.Messages.back();
    held.RunFor(0.1, 1000);
    // State numbers start at 1. A divisor of 0 that slipped through would show here as an infinite
    // or undefined state.
    for (int i = 1; i <= held.Integrator.StateCount(); ++i) EXPECT_TRUE(std::isfinite(held.Integrator.GetState(i)));
    // These rows need a terminal voltage of 0, which the machine case does not offer, so only the
    // held fixture checks them.
    if (row.Vt == 0.0) continue;
    // On a machine: its field voltage stays at the initial one through a run.
    TTxExciterCase c;
    c.ExciterId = row.Id;
    c.Values = row.Values;
    c.Integers = row.Integers;
    TTxExciterEngine e(c);
    const double efd0 = e.Efd0();
    e.RunTo(1.0);
    // The value is held and not recomputed, so it must be equal without any tolerance after a
    // second.
    EXPECT_EQ(e.Gen().FieldVoltage(), efd0);
    EXPECT_LT(e.LargestDerivative(), 1e-9);
  }
}

}  // namespace exciter_edge_case_test
}  // namespace ky
