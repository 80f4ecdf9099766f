// The limits, switches and edge cases of the static, DC-commutator, rotating-rectifier, late
// AC and PID-regulated exciters, one row each: every row drives a model (on its own, its
// terminal voltage held, or on a machine where the field current matters) to the point where
// a limit, a switch or a rule for a parameter given as 0 acts and checks the value there.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "stability/engine/ExciterHarness.h"

namespace ky {
namespace exciter_limits_test {

using test::TTxExciterCase;
using test::TTxExciterEngine;
using test::TTxHeldExciter;

// EXDC2 as the four-machine case gives it, without saturation (VR is state 3).
const std::vector<float> kEXDC2 = {0.02F, 20, 0.02F, 1, 1, 5.2F, -4.16F, 1, 0.83F, 0.0754F, 1.246F, 0, 0, 0, 1, 1};
// EXDC4: KR 0.05, TRH 20, KV 0.25, VR within [-5, 5], TE 0.5, KE 1, no saturation.
const std::vector<float> kEXDC4 = {0.05F, 20, 0.25F, 5, -5, 0.5F, 1, 0, 0, 1, 1};
// REXS with the rate-feedback source FBF, KH and KEFD (the field current's and field
// voltage's shares of the current regulator's input), the volts-per-hertz reference of
// NVPHZ 0.97 and KVPHZ 2.
std::vector<float> REXS(float fbf, float kh = 0.5F, float kefd = 0.3F, float flimf = 0) {
  // FBF is index 15, FLIMF index 34 and KEFD the last value. The limits 6 and -6 belong to VR,
  // state 4, and 10 and -10 to VF, state 2; the FLIMF rows use both pairs. The REXSYS row keeps
  // the first 30 values only.
  return {0,   4.41F, 4.41F, 0.1F,  0.02F, 0,     0,    0,   0,   6,     -6,   0.05F, 1,    0.5F, 1, fbf, 382, 310, 0.02F,
          10,  -10,   kh,    1,     1.2F,  0.1F,  0.01F, 4.76F, 0.1F, 6.35F, 1,   0,     0,    0.97F, 2, flimf, 0, 0, kefd};
}
// EXST3 (and EXST3A): VB = 5.1 VT (KP 5.1 at angle 0, no current source, KC 0); the
// fourteenth value is EFDMAX or VBMAX.
std::vector<float> EXST3(float fourteenth) {
  // KG is the 1 at index 10 and VGMAX the 6.25 at index 16, which one row lowers to 0.5. KC is 0,
  // so the field current does not reduce the source voltage.
  return {0, 0.2F, -0.2F, 200, 1, 10, 7.24F, 0.4F, 1, 0, 1, 5.1F, 0, fourteenth, 0, 0, 6.25F, 0};
}
// ESAC6A with TJ 0: the feedback state follows VH at 1/TH; VFELIM 19, KH 92, VHMAX 75, TH 0.08.
const std::vector<float> kESAC6A = {0,   536, 0.086F, 0.18F, 9,     3,    75,    -75,    44,   -36,  1,      19,
                                    92,  75,  0.08F,  0,     0.173F, 1.91F, 1.6F, 5.55F, 0.044F, 7.4F, 0.214F, 0};
// Several rows rely on these positions: VAMAX 2 and VAMIN -0.95 at index 9 and 10, KL 10 at 12, TE
// 3 at 13 and VFEMAX 15.2 at 14, which one row overwrites.
const std::vector<float> kESAC7B = {0,  3.89F, 3.89F, 0,    0,     6.74F, -6.74F, 117.7F, 26.8F, 2,     -0.95F, 12.08F,
                                    10, 3,     15.2F, 0,    1,     0.03F, 1.14F,  0.194F, 0,     0,     1,      6.67F,
                                    1.951F, 5, 0.156F, 1};
// ESAC8BGE with TA 0.02 and VRMINMULT as given.
std::vector<float> ESAC8BGE(float vrminmult) {
  // TDR is the 0.1 at index 4, VRMAX the 35 behind it and KA the 1 at index 7. The derivative row
  // overwrites TDR by index.
  return {0, 80, 5, 10, 0.1F, 35, 0, 1, 0.02F, 1.2F, 0, 0, 1, 0.55F, 1.1F, 6.5F, 0.3F, 9, 3, vrminmult, 0};
}

// The exciter's model behind a held exciter as the AC stage's class (VFE of VE).
const TTxEXACGenericExciterModel& Stage(const TTxHeldExciter& h) {
  // Use this only with a model derived from the AC stage: the result of the cast is dereferenced
  // at once and must not be null.
  return *dynamic_cast<const TTxEXACGenericExciterModel*>(h.Exciter);
}

// Sets the machine's speed deviation (its second state).
void SetSpeedDeviation(TTxExciterEngine& e, double dw) {
  // Only the state is written. The exciter's algebraic values and Vref still belong to the old
  // speed until the caller updates them.
  e.Integrator().SetState(e.Gen().SynchMachine()->FirstStateIndex() + 1, dw);
}

// A state whose block output the non-windup limit holds within [min, max]: driven beyond a
// limit with its input pointing outward it is reset to the limit and held there; at the
// limit with its input turned back inside it is let go at once and moves inside. PUSH(+1)
// makes the block's input positive, PUSH(-1) negative.
void ExpectHeldAndReleased(TTxHeldExciter& h, int k, double min, double max, const std::function<void(double)>& push) {
  // The upper limit is tried first, then the lower one on the same fixture. PUSH must therefore
  // set an absolute input and not add to the last one.
  for (const double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    const double limit = side > 0 ? max : min;
    const std::uint8_t held = side > 0 ? 1 : 2;
    bool valid = true;
    push(side);
    h.Update();
    // The state is moved by 100, far past the limits used by the callers, since the output also
    // contains a part that follows the input directly.
    h.SetState(k, h.State(k) + side * 100);
    EXPECT_EQ(h.Limit(k), held);
    EXPECT_NEAR(h.Exciter->StateValue(k, valid), limit, 1e-9);
    // The second call finds the output already at the limit instead of beyond it. It must still
    // report the limit as long as the input points outwards.
    EXPECT_EQ(h.Limit(k), held);
    push(-side);
    // Turning the input also changes the output through its direct part, so the state is shifted
    // next by the gap between limit and output to place the output on the limit again.
    h.Update();
    // The output exactly at the limit, the input pointing inside.
    h.SetState(k, h.State(k) + limit - h.Exciter->StateValue(k, valid));
    // The state is kept to show that a limit call returning 0 leaves it untouched.
    const double x = h.State(k);
    EXPECT_EQ(h.Limit(k), 0);
    EXPECT_EQ(h.State(k), x);
    // The sign folds both sides into one check: at the upper limit the state must fall, at the
    // lower one it must rise.
    EXPECT_LT(side * h.Derivative(k), 0.0);
  }
}

// The name goes into the failure trace. Checks that use ASSERT end only their own row.
struct TRow {
  const char* Case;
  std::function<void()> Check;
};

TEST(TxExciterLimitsTest, EveryLimitAndSwitchActsWhereItShould) {
  const std::vector<TRow> rows = {
      {"EXDC2's VR limits scale with VT; EXDC1's and ESDC1A's do not",
       [] {
         struct TCase {
           std::int16_t Id;
           std::vector<float> Values;
           // The number of the VR state differs between the types: 3 for the EXDC types, 2 for
           // ESDC1A.
           int Vr;
           bool Scales;
         };
         std::vector<float> esdc1a = kEXDC2;
         // ESDC1A takes two more inputs after the saturation points; 0 is given for both.
         esdc1a.insert(esdc1a.end(), {0, 0});
         for (const TCase& c : {TCase{2420, kEXDC2, 3, true}, TCase{2410, kEXDC2, 3, false},
                                TCase{2505, esdc1a, 2, false}})
           for (const double vt : {1.0, 0.5}) {
             TTxHeldExciter h(c.Id, c.Values, vt);
             ASSERT_TRUE(h.Initialized) << c.Id;
             // At a terminal voltage of 0.5 the limits of EXDC2 become 2.6 and -2.08, while the
             // other two keep 5.2 and -4.16.
             const double m = c.Scales ? vt : 1.0;
             h.SetState(c.Vr, 100.0);
             EXPECT_EQ(h.Limit(c.Vr), 1);
             EXPECT_DOUBLE_EQ(h.State(c.Vr), m * 5.2F) << c.Id << " at " << vt;
             h.SetState(c.Vr, -100.0);
             EXPECT_EQ(h.Limit(c.Vr), 2);
             EXPECT_DOUBLE_EQ(h.State(c.Vr), m * -4.16F) << c.Id << " at " << vt;
           }
       }},
      {"EXDC4's rheostat: still within KR, moving at 1/TRH beyond it, the regulator at a limit beyond KV",
       [] {
         TTxHeldExciter h(2430, kEXDC4);
         ASSERT_TRUE(h.Initialized);
         // The rheostat is put at 0.2 so that its position can be told from the initial value 1
         // and from the limits 5 and -5 when VR is read back.
         h.SetState(1, 0.2);
         struct TError {
           double Err, Rate, Vr;
         };
         // KR is 0.05 and KV 0.25: errors of 0.03 do nothing, 0.06 moves the rheostat only, and
         // 0.3 also switches VR to a limit. At exactly +0.25 the rheostat rises while VR goes to
         // the lower limit, as equality falls to that side.
         for (const TError& e : {TError{0.03, 0.0, 0.2}, TError{-0.03, 0.0, 0.2}, TError{0.06, 1.0 / 20, 0.2},
                                 TError{-0.06, -1.0 / 20, 0.2}, TError{0.3, 1.0 / 20, 5.0},
                                 TError{-0.3, -1.0 / 20, -5.0}, TError{-0.25, -1.0 / 20, -5.0},
                                 TError{0.25, 1.0 / 20, -5.0}}) {
           // The terminal voltage is held at 1, so the error is exactly what is added to the
           // reference here.
           h.Exciter->Vref = 1.0 + e.Err;
           EXPECT_DOUBLE_EQ(h.Derivative(1), e.Rate) << e.Err;
           // No saturation, KE 1: VR = TE dEFD/dt + EFD.
           EXPECT_NEAR(h.Derivative(0) * 0.5 + h.State(0), e.Vr, 1e-12) << e.Err;
         }
       }},
      {"REX's rate feedback takes VR at FBF 0, VFE at 1 (and 1.4), the field voltage at 2",
       [] {
         std::vector<double> perSource;
         for (const float fbf : {0.0F, 1.0F, 2.0F, 1.4F}) {
           TTxHeldExciter h(2490, REXS(fbf));
           ASSERT_TRUE(h.Initialized) << fbf;
           // The last branch serves both 1 and 1.4: a source value between the whole numbers must
           // act like 1.
           const double source = fbf == 0.0F ? h.State(4)
                                 : fbf == 2.0F ? h.Exciter->FieldVoltage()
                                               : Stage(h).ExciterFieldDemand(h.State(0));
           // The source becomes a divisor below.
           ASSERT_NE(source, 0.0);
           // The block rests with its input at the source: its state is that input times a
           // constant of the block.
           perSource.push_back(h.Integrator.GetState(h.Exciter->FirstStateIndex() + 8) / source);
           // If the sources were equal at rest, equal quotients would not tell which of them the
           // model took.
           if (fbf == 1.0F) {
             EXPECT_NE(source, h.State(4));
             EXPECT_NE(source, h.Exciter->FieldVoltage());
           }
         }
         // The block's constant is the same for all four runs, so a wrongly chosen source would
         // show as a different quotient.
         for (const double k : perSource) EXPECT_NEAR(k, perSource[0], 1e-12);
       }},
      {"REXS's volts-per-hertz reference: Vref0 (1 - (speed - NVPHZ) KVPHZ) below NVPHZ, Vref0 at or above",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2490;
         c.Values = REXS(2);
         TTxExciterEngine e(c);
         ASSERT_TRUE(e.Ok);
         TTxGenericExciterModel* x = e.Exciter();
         // The update below writes the corrected reference into Vref itself, so the nominal one
         // has to be saved first.
         const double vref0 = x->Vref;
         TTxIntegrationObject& in = e.Integrator();
         // The speed is 0.95, that is 0.02 below NVPHZ, and with KVPHZ 2 the reference rises by 2
         // * 0.02 = 0.04.
         SetSpeedDeviation(e, -0.05);
         x->UpdateAlgebraicStates(in.States, in.AlgebraicFlags);
         EXPECT_NEAR(x->Vref, vref0 * 1.04, 1e-6);
         // This makes the speed exactly equal to the float 0.97, so the check hits the edge where
         // the correction must vanish.
         SetSpeedDeviation(e, 0.97F - 1.0);
         x->UpdateAlgebraicStates(in.States, in.AlgebraicFlags);
         EXPECT_DOUBLE_EQ(x->Vref, vref0);
       }},
      {"EXST1's field voltage lies within VT VRMIN - KC IFD and VT VRMAX - KC IFD; its state is not limited",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2310;
         // VRMIN is 0, so the lower limit consists of -KC IFD alone and a lost field-current term
         // would be seen at once.
         c.Values = {0.02F, 0.1F, -0.1F, 1, 10, 200, 0.02F, 5, 0, 0.05F, 0.01F, 1, 1, 1, 5, -5, 0.04F, 2.8F, 5};
         TTxExciterEngine e(c);
         ASSERT_TRUE(e.Ok);
         const double ifd = e.Gen().FieldCurrent(), vt = e.Gen().TerminalVoltage();
         // Without a real field current the two KC terms below would prove little.
         ASSERT_GT(ifd, 0.5);
         e.SetState(0, -10.0);
         EXPECT_DOUBLE_EQ(e.Exciter()->FieldVoltage(), -0.05F * ifd);
         e.SetState(0, 10.0);
         EXPECT_DOUBLE_EQ(e.Exciter()->FieldVoltage(), vt * 5 - 0.05F * ifd);
         // The limit acts on the output only, so the limit call reports nothing and the state
         // keeps its 10.
         EXPECT_EQ(e.Exciter()->ApplyLimit(e.Exciter()->FirstStateIndex(), e.Integrator().States), 0);
         EXPECT_EQ(e.State(0), 10.0);
       }},
      {"EXST2's EFD is never left below 0; its VR stays within its limits",
       [] {
         TTxHeldExciter h(2320, {0, 120, 0.15F, 4, -4, 1, 0.5F, 0.05F, 0.7F, 1.19F, 0, 0.1F, 99, 0.1F, 1});
         ASSERT_TRUE(h.Initialized);
         h.SetState(0, -0.3);
         EXPECT_EQ(h.Limit(0), 2);
         EXPECT_EQ(h.State(0), 0.0);
         // VR is limited by the same limit call as EFD, but under its own state number and with
         // both limits taken from the values.
         h.SetState(2, 7.0);
         EXPECT_EQ(h.Limit(2), 1);
         EXPECT_EQ(h.State(2), 4.0);
       }},
      {"EXST3A limits VB by VBMAX before VM multiplies it; EXST3 limits the product",
       [] {
         for (const std::int16_t id : {2330, 2331}) {
           TTxExciterCase c;
           c.ExciterId = id;
           c.Values = EXST3(2);
           TTxExciterEngine e(c);
           ASSERT_TRUE(e.Ok) << id;
           const double vb = 5.1F * e.Gen().TerminalVoltage();
           // VB above 4 ensures that VM = 0.5 already takes the product past the limit of 2.
           ASSERT_GT(vb, 4.0);
           for (const double vm : {0.25, 0.5, 2.0}) {
             e.SetState(0, vm);
             // At VM = 0.5 EXST3A gives 0.5 * 2 = 1 and EXST3 the full 2; at VM = 2 EXST3A gives 4
             // and EXST3 still 2. The order of limit and product is therefore visible in both
             // directions.
             const double expected = id == 2331 ? vm * 2.0 : std::min(vm * vb, 2.0);
             EXPECT_NEAR(e.Exciter()->FieldVoltage(), expected, 1e-12) << id << " at VM " << vm;
           }
         }
       }},
      {"ESAC4A clamps its output to VRMAX - KC IFD while its state stays above; inside, the output is the state",
       [] {
         // The held fixture has no field current, so KC IFD is 0 and the limits are plainly 8 and
         // -2.
         TTxHeldExciter h(2640, {0, 999, -999, 1, 10, 100, 0.1F, 8, -2, 0.1F});
         ASSERT_TRUE(h.Initialized);
         h.SetState(0, 20.0);
         EXPECT_EQ(h.Limit(0), 0);
         EXPECT_EQ(h.State(0), 20.0);
         EXPECT_DOUBLE_EQ(h.Exciter->FieldVoltage(), 8.0);
         h.SetState(0, -20.0);
         EXPECT_DOUBLE_EQ(h.Exciter->FieldVoltage(), -2.0);
         h.SetState(0, 1.5);
         EXPECT_DOUBLE_EQ(h.Exciter->FieldVoltage(), 1.5);
       }},
      {"ESAC6A's VH stays within [0, VHMAX]: 0 below VFELIM from the start, VHMAX far above",
       [] {
         TTxHeldExciter h(2660, kESAC6A);
         ASSERT_TRUE(h.Initialized);
         bool valid = true;
         EXPECT_EQ(h.Exciter->StateValue(4, valid), 0.0);
         EXPECT_EQ(h.Derivative(4), 0.0);
         // With KE 1.6 a VE of 40 demands at least 64, and 92 * (64 - 19) is far more than VHMAX,
         // so the input of the block is clamped to 75.
         h.SetState(0, 40.0);
         // The rate is (75 - 0)/0.08. The cast keeps the division in double precision, as the
         // tolerance is finer than a float quotient.
         EXPECT_NEAR(h.Derivative(4), 75 / static_cast<double>(0.08F), 1e-9);
       }},
      {"ESAC7B's VR is never below -KL VFE",
       [] {
         TTxHeldExciter h(2670, kESAC7B);
         ASSERT_TRUE(h.Initialized);
         // VFE has to be read before the regulator is disturbed, and it must be positive for the
         // floor -KL VFE to lie below it.
         const double vfe = Stage(h).ExciterFieldDemand(h.State(0));
         ASSERT_GT(vfe, 0.0);
         // VR0 = VFE0: the exciter rests.
         EXPECT_NEAR(h.Derivative(0), 0.0, 1e-12);
         h.SetState(4, -1000.0);
         // The floor gives VR = -10 VFE, and the exciter subtracts VFE once more, so the rate is
         // -11 VFE/3 with TE = 3. Without the floor the -1000 would show.
         EXPECT_NEAR(h.Derivative(0), (-10 * vfe - vfe) / 3, 1e-9);
       }},
      {"ESAC8BGE's VPID never leaves [-100, 100]; with VRMINMULT its VR limits scale with VT",
       [] {
         TTxHeldExciter h(2686, ESAC8BGE(0));
         ASSERT_TRUE(h.Initialized);
         const double vr0 = h.State(4);
         for (const double step : {50.0, -50.0}) {
           // The proportional part alone is 80 * 50 = 4000, so VPID is cut to 100 with the sign of
           // the step, and VR then moves towards it with TA 0.02.
           h.Exciter->Vref += step;
           EXPECT_NEAR(h.Derivative(4), (std::copysign(100.0, step) - vr0) / 0.02F, 1e-6) << step;
           // The reference is restored so that the negative step starts from the same point.
           h.Exciter->Vref -= step;
         }
         for (const float mult : {0.0F, 1.0F}) {
           TTxHeldExciter g(2686, ESAC8BGE(mult), 0.5);
           ASSERT_TRUE(g.Initialized);
           g.SetState(4, 100.0);
           EXPECT_EQ(g.Limit(4), 1);
           // At a terminal voltage of 0.5 the upper limit is 17.5 with the multiplier and 35
           // without it.
           EXPECT_DOUBLE_EQ(g.State(4), (mult != 0.0F ? 0.5 : 1.0) * 35) << mult;
         }
       }},
      {"EXST4B: VM held at VMMAX or VMMIN by its PI block's limit and let go when its input turns back",
       [] {
         // KG is 0, which cuts the feedback from the output. State 2 can therefore be set by hand
         // to 50 or -50 and drives the VM block directly.
         TTxHeldExciter h(2342, {0.02F, 10.75F, 10.75F, 0.02F, 1, -0.87F, 1, 0.5F, 2, -2, 0, 9.3F, 0, 0, 0.113F, 0.124F,
                                 11.63F});
         ASSERT_TRUE(h.Initialized);
         // KG 0: the VM block's input is VA.
         ExpectHeldAndReleased(h, 0, -2, 2, [&h](double side) { h.SetState(2, side * 50); });
       }},
      {"URST5T: a lead-lag held at VRMAX/KR or VRMIN/KR and let go when its input turns back",
       [] {
         TTxHeldExciter h(2380, {0, 1, 2, 1, 2, 10, 5, -5, 0.05F, 0});
         ASSERT_TRUE(h.Initialized);
         // The pushes are taken from the saved reference, so the second one does not add to the
         // first. The limits are 5/10 and -5/10.
         const double vref0 = h.Exciter->Vref;
         ExpectHeldAndReleased(h, 2, -0.5, 0.5, [&h, vref0](double side) { h.Exciter->Vref = vref0 + side; });
       }},
      {"ESAC7B: the PIa output held within [VAMIN, VAMAX] by resetting its state, let go when its input turns back",
       [] {
         TTxHeldExciter h(2670, kESAC7B);
         ASSERT_TRUE(h.Initialized);
         // The push of 5 is large enough to keep the PI's input pointing in the wanted direction
         // for both sides; VAMIN and VAMAX are not symmetric here.
         const double vref0 = h.Exciter->Vref;
         ExpectHeldAndReleased(h, 4, -0.95F, 2, [&h, vref0](double side) { h.Exciter->Vref = vref0 + 5 * side; });
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Case);
    row.Check();
  }
}

// The second point gives E2 SE(E2) = 3.73 * 0.33 = 1.2309, which is the derived regulator limit in
// the EXDC2 row.
const std::vector<float> kSat = {2.8F, 0.04F, 3.73F, 0.33F};
std::vector<float> With(std::vector<float> v, const std::vector<float>& tail) {
  v.insert(v.end(), tail.begin(), tail.end());
  return v;
}
// The ESDC types: IEEEX1's values, then UEL and EXCLIM.
const std::vector<float> kESDC = With(With({0, 40, 0.1F, 1, 0.5F, 5, -5, 0.1F, 0.5F, 0.05F, 0.7F, 0}, kSat), {0, 0});
// EXST2's values with KP and KI as given.
std::vector<float> EXST2(float kp, float ki) {
  // KE is 1 and TE 0.5. KP and KI are arguments because both being 0 is a case of its own: the
  // source voltage then counts as 1.
  return {0, 120, 0.15F, 4, -4, 1, 0.5F, 0.05F, 0.7F, kp, ki, 0.1F, 99, 0.1F, 1};
}
// The IEEE 421.5 AC types with their last value, SPDMLT, as given.
std::vector<float> ESAC1A(float spdmlt) {
  // Two pairs of limits are given: 7.5 and -7.5 for VA and, near the end, 14 and -14 for VR. They
  // differ so that a row can tell which pair acts.
  return {0, 0, 0, 400, 0.02F, 7.5F, -7.5F, 0.8F, 0.03F, 1, 0.2F, 0.38F, 1, 3, 0.03F, 4, 0.1F, 14, -14, spdmlt};
}
std::vector<float> ESAC2A(float spdmlt) {
  // VFEMAX is 28.5 and KD 2.48; the row on the ceiling of VE repeats both as literals.
  return {0,  0,    0,     400, 0.02F, 115, -115, 25,     47.9F, -38.8F, 0.8F, 28.5F,
          0.1F, 0.03F, 1,   0.64F, 2.48F, 1,    4.4F, 0.037F, 3.3F,  0.012F, spdmlt};
}
std::vector<float> ESAC3A(float spdmlt) {
  return {0, 0, 0, 45.62F, 0.013F, 2, -0.95F, 1.17F, 0.1F, 3.77F, 0.143F, 1, 0.05F, 2.36F, 0.104F, 0.499F, 1, 26,
          6.24F, 1.143F, 4.68F, 0.1F, spdmlt};
}

TEST(TxExciterLimitsTest, EdgeCasesOfTheirParameters) {
  const std::vector<TRow> rows = {
      {"EXELI with VPNF 0: Tnu starts at IFD0 + (XE IFD0 + EFD0)/VPI and Vref is VC0",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2295;
         c.Values = {0, 0.02F, 2, 34.5F, 12.45F, 0, 0, -5, 5, 0.06F, 0, 0, 0, 0, 0, 0.1F};
         TTxExciterEngine e(c);
         ASSERT_TRUE(e.Ok);
         const double ifd0 = e.Exciter()->Ifd0, efd0 = e.Efd0();
         ASSERT_GT(ifd0, 0.5);
         // The regulator's output must overcome the drop over XE as well as the field voltage.
         // Scaled by VPI and added to the field current, this gives the starting value of Tnu.
         EXPECT_NEAR(e.State(0), ifd0 + (0.06F * ifd0 + efd0) / 12.45F, 1e-12);
         // The regulator holds its output without a lasting error, so the reference carries no
         // offset.
         EXPECT_EQ(e.Exciter()->Vref, e.Exciter()->Vc0);
       }},
      {"EXELI limits no state: only its field voltage is held within [EFMIN, EFMAX]",
       [] {
         TTxHeldExciter h(2295, {0.01F, 0, 2, 34.5F, 12.45F, 2, 0, -5, 5, 0.06F, 3, 0.1F, 0.2F, 1, 1, 0.1F});
         ASSERT_TRUE(h.Initialized);
         // Both values are far outside the field-voltage limits, so the output must sit on one of
         // them while the state passes through unchanged.
         for (const double tnu : {100.0, -100.0}) {
           h.SetState(0, tnu);
           EXPECT_EQ(h.Limit(0), 0);
           EXPECT_EQ(h.State(0), tnu);
           // The update carries the new Tnu through to the field voltage, which is read right
           // after it.
           h.Update();
           EXPECT_EQ(h.Exciter->FieldVoltage(), tnu > 0 ? 5.0 : -5.0);
         }
       }},
      {"EXPIC1 with KP = KI = 0: VB is 1, so VR rests at the exciter's demand KE EFD0",
       [] {
         TTxHeldExciter h(2298, {0.02F, 3, 1, 1, -0.87F, 0.02F, 0.1F, 0.05F, 10, -10, 0.05F, 1, 0.5F, 8.35F, -8.35F, 1,
                                 0.5F, 0, 0, 1, 1, 0, 0, 0});
         ASSERT_TRUE(h.Initialized);
         bool valid = true;
         // KE, EFD0 and VB are all 1 here, so the regulator output rests at 1.
         EXPECT_NEAR(h.Exciter->StateValue(4, valid), 1.0, 1e-12);
         EXPECT_LT(std::fabs(h.Derivative(0)), 1e-12);
       }},
      {"EXST2 with KP = KI = 0: VB is 1, added by EXST2 and a factor of 1 in EXST2A",
       [] {
         TTxHeldExciter add(2320, EXST2(0, 0)), mult(2321, EXST2(0, 0));
         ASSERT_TRUE(add.Initialized && mult.Initialized);
         // EXST2 adds the source, so VR0 = KE EFD0 - VB = 0. EXST2A multiplies by it, so VR0 = KE
         // EFD0/VB = 1. The same values thus start at different points.
         EXPECT_NEAR(add.State(2), 1.0 * 1.0 - 1.0, 1e-12);
         EXPECT_NEAR(mult.State(2), 1.0, 1e-12);
       }},
      {"ESST2A with TE 0: EFD keeps its initial value",
       [] {
         TTxHeldExciter h(2365, {0, 120, 0.15F, 1.2F, -1.2F, 1, 0, 0.05F, 0.7F, 4, 0.5F, 0.1F, 99, 0, 0, 0});
         ASSERT_TRUE(h.Initialized);
         const double vr0 = h.State(2);
         // With a gain of 120 this step sends VR to its limit. EFD would follow if a TE of 0 were
         // treated as an instant response.
         h.Exciter->Vref += 0.1;
         h.RunFor(0.5, 1000);
         EXPECT_EQ(h.State(0), 1.0);
         EXPECT_GT(h.State(2), vr0);
       }},
      {"EXDC2 with KE 0 starts VR at 0; with VRMAX 0 too its limits are E2 SE(E2) and its negative",
       [] {
         TTxHeldExciter h(2420, With({0, 400, 0.02F, 1, 1, 0, 0, 0, 0.83F, 0.0754F, 1.246F, 0}, kSat));
         ASSERT_TRUE(h.Initialized);
         // KE is derived as minus the saturation at the starting voltage, which leaves nothing for
         // VR to supply.
         EXPECT_NEAR(h.State(3), 0.0, 1e-12);
         h.SetState(3, 100.0);
         h.Limit(3);
         // The terminal voltage is 1, so scaling the limits by it changes nothing and 1.2309 shows
         // directly. The tolerance allows for the float product.
         EXPECT_NEAR(h.State(3), 3.73F * 0.33F, 1e-6);
         h.SetState(3, -100.0);
         h.Limit(3);
         EXPECT_NEAR(h.State(3), -3.73F * 0.33F, 1e-6);
       }},
      {"ESDC clamps neither EFD nor VR; ESDC1A holds EFD at 0 or above",
       [] {
         // Both types take the same list, so the different limits come from the model number
         // alone.
         TTxHeldExciter plain(2500, kESDC), one(2505, kESDC);
         ASSERT_TRUE(plain.Initialized && one.Initialized);
         plain.SetState(0, -0.5);
         EXPECT_EQ(plain.Limit(0), 0);
         EXPECT_EQ(plain.State(0), -0.5);
         plain.SetState(2, 100.0);
         EXPECT_EQ(plain.Limit(2), 0);
         // 100 is twenty times the VRMAX in the list and must still survive the limit call.
         EXPECT_EQ(plain.State(2), 100.0);
         one.SetState(0, -0.5);
         EXPECT_EQ(one.Limit(0), 2);
         EXPECT_EQ(one.State(0), 0.0);
       }},
      {"REXS with FLIMF 0 keeps its VF and VR limits; with FLIMF 1 they follow VT",
       [] {
         for (const float flimf : {0.0F, 1.0F}) {
           // The last argument holds the terminal voltage at 0.5, which makes the limits 3 and -5
           // with FLIMF 1 but leaves 6 and -10 with FLIMF 0.
           TTxHeldExciter h(2490, REXS(2, 0.5F, 0.3F, flimf), 0.5);
           ASSERT_TRUE(h.Initialized);
           h.Update();
           const double m = flimf != 0.0F ? 0.5 : 1.0;
           h.SetState(4, 100.0);
           EXPECT_EQ(h.Limit(4), 1);
           EXPECT_DOUBLE_EQ(h.State(4), m * 6) << flimf;
           h.SetState(2, -100.0);
           EXPECT_EQ(h.Limit(2), 2);
           EXPECT_DOUBLE_EQ(h.State(2), m * -10) << flimf;
         }
       }},
      {"REX without XC or VCMAX has no exciter-current compensation: VF0 = VFE0",
       [] {
         TTxHeldExciter h(2490, REXS(2));
         ASSERT_TRUE(h.Initialized);
         // Without compensation the inner regulator's output has to cover just the exciter's
         // demand, so the two must agree at rest.
         EXPECT_NEAR(h.State(2), Stage(h).ExciterFieldDemand(h.State(0)), 1e-12);
       }},
      {"ESAC2A and ESAC3A multiply by the speed at SPDMLT 1 only; ESAC1A never",
       [] {
         struct TCase {
           std::int16_t Id;
           // The value lists are built by plain functions, so a row can hold a pointer to one and
           // call it for each SPDMLT.
           std::vector<float> (*Values)(float);
           bool Multiplies;
         };
         for (const TCase& c : {TCase{2620, ESAC2A, true}, TCase{2630, ESAC3A, true}, TCase{2610, ESAC1A, false}})
           for (const float spdmlt : {0.0F, 1.0F, 2.0F}) {
             TTxHeldExciter h(c.Id, c.Values(spdmlt));
             ASSERT_NE(h.Exciter, nullptr);
             // A value of 2 must act like 0: the switch is a comparison with 1 and not a test for
             // nonzero.
             EXPECT_EQ(h.Exciter->MultiplyBySpeed, c.Multiplies && spdmlt == 1.0F) << c.Id << " " << spdmlt;
           }
       }},
      {"VE of ESAC1A and ESAC6A stays at 0.02 or above after every step",
       [] {
         for (const std::int16_t id : {2610, 2660}) {
           TTxHeldExciter h(id, id == 2610 ? ESAC1A(0) : kESAC6A);
           ASSERT_TRUE(h.Initialized);
           // The lowered reference forces VE down to its floor; the equality below then proves
           // that the floor was met and not undercut.
           h.Exciter->Vref -= 5.0;
           double lowest = h.State(0);
           for (int k = 0; k < 3000; ++k) {
             h.Step(1000);
             lowest = std::min(lowest, h.State(0));
           }
           EXPECT_DOUBLE_EQ(lowest, 0.02) << id;
         }
       }},
      {"ESAC5A with VRMAX and KE 0: VR starts at 0 and its limits come from E2",
       [] {
         TTxHeldExciter h(2650, {0, 400, 0.02F, 0, 0, 0, 0.8F, 0.03F, 1, 0, 0, 5.6F, 0.86F, 4.2F, 0.5F, 0});
         ASSERT_TRUE(h.Initialized);
         EXPECT_NEAR(h.State(2), 0.0, 1e-12);
         h.SetState(2, 100.0);
         EXPECT_EQ(h.Limit(2), 1);
         // E2 is 4.2 and SE(E2) 0.5, so the derived limit is 2.1.
         EXPECT_NEAR(h.State(2), 4.2F * 0.5F, 1e-6);
       }},
      {"ESAC7B's VE stops falling below VEMIN and falls freely above it",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2670;
         c.Values = kESAC7B;
         TTxExciterEngine e(c);
         ASSERT_TRUE(e.Ok);
         TTxGenericExciterModel* x = e.Exciter();
         TTxIntegrationObject& in = e.Integrator();
         // The algebraic states must be brought up to date before the derivatives, because the
         // rate of VE depends on the regulator output formed there. The result is then read from
         // the integrator's K1.
         const auto veRate = [&] {
           x->UpdateAlgebraicStates(in.States, in.AlgebraicFlags);
           x->ComputeDerivatives(in.K1);
           return in.K1.Get(x->FirstStateIndex());
         };
         // The regulator is forced far negative so that VE wants to fall on both sides of VEMIN,
         // which is 0 here.
         e.SetState(4, -1000.0);
         e.SetState(0, -0.01);
         // Below VEMIN only the rate is stopped: VE is not pulled back to the limit.
         EXPECT_EQ(veRate(), 0.0);
         e.SetState(0, 0.01);
         EXPECT_LT(veRate(), 0.0);
       }},
      {"ESAC8B with KIR 0: the integral stays 0 and Vref carries p0/KPR",
       [] {
         TTxHeldExciter h(2680, {0.02F, 80, 0, 10, 0, 1, 0.02F, 35, 0, 1.2F, 1, 6.5F, 0.3F, 9, 3});
         ASSERT_TRUE(h.Initialized);
         EXPECT_EQ(h.State(3), 0.0);
         // KA is 1, so the PID's output at rest equals VR.
         const double p0 = h.State(4) / 1.0;
         // Without an integral the proportional part must hold the output alone, which takes a
         // lasting error of p0/80.
         EXPECT_NEAR(h.Exciter->Vref, h.Exciter->Vc0 + p0 / 80, 1e-12);
         h.Exciter->Vref += 0.01;
         h.RunFor(0.2, 1000);
         EXPECT_EQ(h.State(3), 0.0);
       }},
      {"EXST1 with TF 0: the rate feedback has no state and gives 0, however EFD moves",
       [] {
         for (const float tf : {0.0F, 1.0F}) {
           TTxHeldExciter h(2310, {0, 10, -10, 1, 10, 200, 0.02F, 5, -5, 0, 1, tf, 1, 1, 5, -5, 0, 0, 0});
           ASSERT_TRUE(h.Initialized);
           h.Update();
           // The rate feedback enters the voltage error, so comparing the error before and after a
           // jump of EFD shows whether the feedback acts.
           const double before = h.Exciter->VoltageError();
           h.SetState(0, h.State(0) + 2.0);
           h.Update();
           if (tf == 0.0F) {
             EXPECT_EQ(h.Exciter->VoltageError(), before);
           } else {
             EXPECT_NE(h.Exciter->VoltageError(), before);
           }
         }
       }},
      {"ESAC7B's VE stops rising at VEhi; with VFEMAX 0 it has no practical ceiling",
       [] {
         for (const float vfemax : {3.0F, 0.0F}) {
           std::vector<float> values = kESAC7B;
           // Index 14 is VFEMAX. With 3 and KE = 1 the ceiling of VE lies at 3 or lower, so the VE
           // of 5 below is above it.
           values[14] = vfemax;
           TTxHeldExciter h(2670, values);
           ASSERT_TRUE(h.Initialized);
           // The regulator is pushed upwards so that VE would rise if nothing stopped it.
           h.SetState(4, 1000.0);
           h.SetState(0, 5.0);
           if (vfemax != 0.0F) {
             EXPECT_EQ(h.Derivative(0), 0.0);
           } else {
             EXPECT_GT(h.Derivative(0), 0.0);
           }
         }
       }},
      {"ESAC8BGE and AC8B with TDR 0 have no derivative action; with TDR they have",
       [] {
         struct TCase {
           std::int16_t Id;
           float Tdr;
         };
         for (const TCase& c : {TCase{2686, 0}, TCase{2685, 0}, TCase{2686, 0.1F}, TCase{2685, 0.1F}}) {
           std::vector<float> values =
               c.Id == 2686 ? ESAC8BGE(0)
                            : std::vector<float>{0, 80, 5, 10, 0.1F, 35, -35, 1, 0, 35, 0, 0.55F, 1.1F, 1, 1.2F, 0, 0,
                                                 6.5F, 0.3F, 9, 3};
           // TDR has the same index in both lists. The value 0 must be taken as no derivative
           // action and not as a divisor.
           values[4] = c.Tdr;
           TTxHeldExciter h(c.Id, values);
           ASSERT_TRUE(h.Initialized) << c.Id;
           h.Exciter->Vref += 0.01;
           h.Update();
           bool valid = true;
           const double derivative = h.Exciter->StateValue(2, valid);
           // State 2 belongs to the derivative block, and what is read is the block's output; the
           // flag is therefore false with and without TDR.
           EXPECT_FALSE(valid);
           if (c.Tdr == 0.0F) {
             EXPECT_EQ(derivative, 0.0) << c.Id;
           } else {
             EXPECT_NE(derivative, 0.0) << c.Id;
           }
         }
       }},
      {"REXSYS at VT 1 keeps its limits whatever FLIMF; below, FLIMF scales them",
       [] {
         std::vector<float> values = REXS(2);
         // REXSYS shares the first 30 values with REXS, and its FLIMF follows directly after them.
         values.resize(30);
         values.push_back(1);  // FLIMF
         for (const double vt : {1.0, 0.8}) {
           TTxHeldExciter h(2491, values, vt);
           ASSERT_TRUE(h.Initialized);
           h.Update();
           h.SetState(4, 100.0);
           h.Limit(4);
           if (vt == 1.0) {
             EXPECT_DOUBLE_EQ(h.State(4), 6.0);
           } else {
             // Only the direction is checked here: the limit must shrink with the terminal
             // voltage, without fixing by how much.
             EXPECT_LT(h.State(4), 6.0);
           }
         }
       }},
      {"ESST4B reports VM and VR as its PI blocks' outputs and VA as its own state",
       [] {
         TTxHeldExciter h(2375,
                          {0.02F, 10.75F, 10.75F, 1, -0.87F, 0.02F, 1, 0.5F, 99, -99, 0.1F, 9.3F, 0, 11.63F, 0.113F,
                           0.124F, 0, 999});
         ASSERT_TRUE(h.Initialized);
         for (const int k : {0, 2, 3}) {
           bool valid = true;
           h.Exciter->StateValue(k, valid);
           // The flag is true only for VA, whose value is the stored state; the outputs of the PI
           // blocks differ from their states by the proportional part.
           EXPECT_EQ(valid, k == 2) << k;
         }
       }},
      {"EXDC1 with TR and TA 0: the sensed voltage and VR are algebraic",
       [] {
         for (const float t : {0.0F, 0.02F}) {
           std::vector<float> values = kEXDC2;
           // Index 0 is TR and index 2 is TA. Each belongs to a state of its own, the sensed
           // voltage in state 1 and VR in state 3.
           values[0] = t;
           values[2] = t;
           TTxHeldExciter h(2410, values);
           ASSERT_TRUE(h.Initialized);
           const int first = h.Exciter->FirstStateIndex();
           EXPECT_EQ(h.Integrator.IsAlgebraic(first + 1), t == 0.0F);
           EXPECT_EQ(h.Integrator.IsAlgebraic(first + 3), t == 0.0F);
         }
       }},
      {"ESAC1A holds VA within [VRMIN, VRMAX]; VAMAX and VAMIN do nothing",
       [] {
         TTxHeldExciter h(2610, ESAC1A(0));
         ASSERT_TRUE(h.Initialized);
         h.SetState(2, 100.0);
         EXPECT_EQ(h.Limit(2), 1);
         EXPECT_EQ(h.State(2), 14.0);
         // 10 lies above VAMAX, 7.5, but below VRMAX, 14, so it must pass unchanged.
         h.SetState(2, 10.0);
         EXPECT_EQ(h.Limit(2), 0);
         EXPECT_EQ(h.State(2), 10.0);
       }},
      {"TEXS with VRMAX and VRMIN 0 has practically no regulator limits",
       [] {
         for (const float vrmax : {0.0F, 5.0F}) {
           TTxHeldExciter h(2493, {0, 20, 20, 0, 1, 0.1F, 0, 1, vrmax, -vrmax, 0, 1, 1, 1, 10, 0.05F, 1});
           ASSERT_TRUE(h.Initialized);
           // 1e7 is larger than the stand-off value of 1000000 that replaces a limit pair of 0, so
           // the limit call returns 1 in both passes.
           h.SetState(3, 1e7);
           EXPECT_EQ(h.Limit(3), 1);
           EXPECT_EQ(h.State(3), vrmax == 0.0F ? 1000000.0 : 5.0);
         }
       }},
      {"TEXS above KCL ILR: the current limiter holds the regulator output at 0 or below",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2493;
         // KCL is 1 and ILR 0.5, so a field current above 0.5 brings the limiter in, as the ASSERT
         // below makes sure.
         c.Values = {0, 20, 20, 0, 1, 0.1F, 0, 1, 5, -5, 0, 1, 1, 1, 0.5F, 0.05F, 1};
         TTxExciterEngine e(c);
         ASSERT_TRUE(e.Ok);
         const double ifd = e.Gen().FieldCurrent();
         ASSERT_GT(ifd, 0.5);
         e.SetState(3, 3.0);
         // The regulator would give 3 but is held at 0, which leaves only the drop of 0.05 times
         // the field current.
         EXPECT_DOUBLE_EQ(e.Exciter()->FieldVoltage(), -0.05F * ifd);
       }},
      {"TEXS with VIMAX 0 applies no error limit",
       [] {
         // A limit of 0.005 is below both steps, 0.01 and 0.02, so they must give the same field
         // voltage. With 0 the second step adds 20 * 0.01 = 0.2.
         for (const float vimax : {0.005F, 0.0F}) {
           TTxHeldExciter h(2493, {0, 20, 20, 0, 1, vimax, 0, 1, 5, -5, 0, 1, 1, 1, 10, 0.05F, 1});
           ASSERT_TRUE(h.Initialized);
           const double vref0 = h.Exciter->Vref;
           h.Exciter->Vref = vref0 + 0.01;
           h.Update();
           const double small = h.Exciter->FieldVoltage();
           h.Exciter->Vref = vref0 + 0.02;
           h.Update();
           const double large = h.Exciter->FieldVoltage();
           if (vimax > 0.0F) {
             EXPECT_DOUBLE_EQ(large, small);
           } else {
             EXPECT_NEAR(large - small, 20 * 0.01, 1e-9);
           }
         }
       }},
      {"EXDC2GE's rate feedback follows VR; EXDC1's only EFD",
       [] {
         const std::vector<float> values = With({0, 420, 0.03F, 1, 1, 10, -10, 1, 0.3F, 0.1F, 0.8F, 0.3F}, kSat);
         TTxHeldExciter ge(2422, values), one(2410, values);
         ASSERT_TRUE(ge.Initialized && one.Initialized);
         // VR is moved by hand while EFD still has its old value, so only a feedback taken from VR
         // can react at this instant.
         ge.SetState(3, ge.State(3) + 1.0);
         one.SetState(3, one.State(3) + 1.0);
         // The rates of both feedback states are added because either may carry the reaction.
         EXPECT_GT(std::fabs(ge.Derivative(4)) + std::fabs(ge.Derivative(5)), 1e-3);
         EXPECT_NEAR(one.Derivative(4), 0.0, 1e-12);
       }},
      {"ESST3A holds VB at VBMAX: the field voltage is VBMAX times VM",
       [] {
         for (const float vbmax : {1.5F, 99.0F}) {
           TTxExciterCase c;
           c.ExciterId = 2370;
           c.Values = {0.02F, 0.2F, -0.2F, 8, 1, 5, 20, 0, 99, -99, 1, 3.67F, 0.435F, vbmax, 0.01F, 0.0098F, 3.86F,
                       3.33F, 0.4F, 99, 0};
           TTxExciterEngine e(c);
           ASSERT_TRUE(e.Ok);
           // With VM at 0.5 a VBMAX of 1.5 gives 0.75. The wide limit gives more than 1.5, which
           // shows that VB itself is above 3 and the narrow limit really acts.
           e.SetState(0, 0.5);
           if (vbmax < 2.0F) {
             EXPECT_DOUBLE_EQ(e.Exciter()->FieldVoltage(), 0.75);
           } else {
             EXPECT_GT(e.Exciter()->FieldVoltage(), 1.5);
           }
         }
       }},
      {"ESST1A below ILR: no limiter term; its output clamped while the rate feedback's input is not",
       [] {
         TTxHeldExciter h(2360, {0.02F, 0.1F, -0.1F, 1, 10, 1, 5, 200, 0.02F, 3, -3, 5, -5, 0.05F, 0.05F, 1, 5, 2.8F},
                          1.0, {0, 1});
         ASSERT_TRUE(h.Initialized);
         h.SetState(0, 2.0);
         EXPECT_EQ(h.Exciter->UnlimitedFieldVoltage(), 2.0);
         h.SetState(0, 7.0);
         // 7 is beyond both pairs of limits, 3 and 5. The rate feedback must see it in full,
         // whereas the field winding gets 5.
         EXPECT_EQ(h.Exciter->UnlimitedFieldVoltage(), 7.0);
         EXPECT_DOUBLE_EQ(h.Exciter->FieldVoltage(), 5.0);
       }},
      {"ESST1A: with TA 0 VA is KA times the lead-lags within [VRMIN, VRMAX]; with TA its state within [VAMIN, VAMAX]",
       [] {
         for (const float ta : {0.0F, 0.02F}) {
           TTxHeldExciter h(2360, {0, 10, -10, 1, 0, 1, 0, 200, ta, 3, -3, 5, -5, 0.05F, 0.05F, 1, 5, 2.8F}, 1.0,
                            {0, 1});
           ASSERT_TRUE(h.Initialized);
           if (ta == 0.0F) {
             // The step times the gain is 200, so VA lands on a limit, and the value 5 shows that
             // it is VRMAX and not VAMAX, 3.
             h.Exciter->Vref += 1.0;
             h.Update();
             EXPECT_EQ(h.State(0), 5.0);
           } else {
             h.SetState(0, 100.0);
             EXPECT_EQ(h.Limit(0), 1);
             EXPECT_EQ(h.State(0), 3.0);
           }
         }
       }},
      {"ESST3A with TM and TA 0: VR and VM are algebraic, VR computed first and VM from it",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2370;
         // TA and TM are 0, and so is KG, which removes the feedback from the field voltage; VM is
         // then simply VR times the gain of 8.
         c.Values = {0.02F, 0.2F, -0.2F, 8, 1, 5, 20, 0, 99, -99, 0, 3.67F, 0.435F, 5.48F, 0.01F, 0.0098F, 3.86F, 3.33F,
                     0, 99, 0};
         TTxExciterEngine e(c);
         ASSERT_TRUE(e.Ok);
         TTxGenericExciterModel* x = e.Exciter();
         TTxIntegrationObject& in = e.Integrator();
         const int first = x->FirstStateIndex();
         EXPECT_TRUE(in.IsAlgebraic(first) && in.IsAlgebraic(first + 2));
         const double vr0 = e.State(2);
         x->Vref += 0.01;
         x->UpdateAlgebraicStates(in.States, in.AlgebraicFlags);
         EXPECT_GT(e.State(2), vr0);
         // VM already matches the new VR after a single pass. In the opposite order it would still
         // hold 8 times the old VR.
         EXPECT_NEAR(e.State(0), e.State(2) * 8, 1e-12);
       }},
      {"EXDC1 with TE 0 leaves EFD at EFD0; with TB 0 its lead-lag passes the error whatever TC",
       [] {
         std::vector<float> values = kEXDC2;
         values[8] = 0;  // TE
         TTxHeldExciter still(2410, values);
         ASSERT_TRUE(still.Initialized);
         still.Exciter->Vref += 0.1;
         still.RunFor(0.5, 1000);
         EXPECT_EQ(still.State(0), 1.0);
         values = kEXDC2;
         values[0] = 0;  // TR: the error at once
         values[3] = 0;  // TB
         // With TB = 0 a TC of 5 must be ignored and not divided by TB.
         values[4] = 5;  // TC
         TTxHeldExciter unit(2410, values);
         ASSERT_TRUE(unit.Initialized);
         unit.Exciter->Vref += 0.01;
         // The gain of 20 turns the step of 0.01 into 0.2, and TA = 0.02 makes this a rate of 10
         // per second.
         EXPECT_NEAR(unit.Derivative(3), 20 * 0.01 / static_cast<double>(0.02F), 1e-9);
       }},
      {"ESST3A without TM and EXST3 and EXST3A without TA solve VM with the VG that follows it: one pass settles",
       [] {
         struct TCase {
           std::int16_t Id;
           std::vector<float> Values;
           // The gain used for the closed check below; 0 marks the types for which that check is
           // skipped.
           double Km;
         };
         const std::vector<float> st3 = {0, 0.2F, -0.2F, 200, 1, 10, 7.24F, 0, 10, -10, 1, 5.1F, 0.5F, 6.35F, 0.14F,
                                         0.1F, 6.25F, 10};
         for (const TCase& c :
              {TCase{2370,
                     {0.02F, 0.2F, -0.2F, 8, 1, 5, 20, 0, 99, -99, 1, 3.67F, 0.435F, 5.48F, 0.01F, 0.0098F, 3.86F, 3.33F,
                      0, 99, 0},
                     8},
               TCase{2330, st3, 0}, TCase{2331, st3, 0}}) {
           TTxExciterCase ec;
           ec.ExciterId = c.Id;
           ec.Values = c.Values;
           TTxExciterEngine e(ec);
           ASSERT_TRUE(e.Ok) << c.Id;
           TTxGenericExciterModel* x = e.Exciter();
           TTxIntegrationObject& in = e.Integrator();
           // VM is algebraic and feeds the field voltage, which returns through VG into VM. The
           // model must solve this loop itself.
           ASSERT_TRUE(in.IsAlgebraic(x->FirstStateIndex()));
           x->Vref += 0.01;
           x->UpdateAlgebraicStates(in.States, in.AlgebraicFlags);
           const double vm = e.State(0);
           x->UpdateAlgebraicStates(in.States, in.AlgebraicFlags);
           // If VM were computed from the VG of the previous pass, the second pass would move it
           // again.
           EXPECT_NEAR(e.State(0), vm, 1e-12) << c.Id;
           if (c.Km != 0.0) {
             // The solved pair has to satisfy VM = KM (VR - VG), with VG equal to the field
             // voltage up to VGMAX, 3.86.
             EXPECT_NEAR(vm, c.Km * (e.State(2) - std::min(x->FieldVoltage(), 3.86)), 1e-9);
           }
           e.RunTo(0.5);
           EXPECT_EQ(e.Engine.LastErrorCode(), 0);
           EXPECT_GT(e.Gen().FieldVoltage(), 0.0) << c.Id;
         }
       }},
      {"EXELI: constant power leaves S at 0; a power step passes the third-order washout, S within +-SMAX",
       [] {
         // VPU 2, VPI 1 and wide field-voltage limits: the field voltage moves by 2 S.
         TTxHeldExciter h(2295, {0.01F, 0, 2, 2, 1, 2, 0, -99, 99, 0.06F, 3, 0.1F, 0.2F, 1, 1, 0.1F});
         ASSERT_TRUE(h.Initialized);
         h.Update();
         const double efd0 = h.Exciter->FieldVoltage();
         h.RunFor(1.0, 1000);
         bool valid = true;
         EXPECT_NEAR(h.Exciter->StateValue(5, valid), 0.0, 1e-12);
         EXPECT_NEAR(h.Exciter->StateValue(7, valid), 0.0, 1e-12);
         EXPECT_NEAR(h.Exciter->FieldVoltage(), efd0, 1e-12);
         // At the step: the washouts pass it whole, the stabilizer's washout gives -KS1 times it.
         struct TStep {
           // S is the stabilizer's share after its limit: a step of 0.3 gives -0.03, while 3 would
           // give -0.3 and is cut to -0.1.
           double P, S;
         };
         for (const TStep& step : {TStep{0.3, -0.1F * 0.3}, TStep{3, -0.1F}, TStep{-3, 0.1F}}) {
           h.Gen.Pt = step.P;
           h.Update();
           EXPECT_NEAR(h.Exciter->StateValue(5, valid), step.P, 1e-12) << step.P;
           // This value is taken before the limit, so it still follows the power step in full
           // where S is already cut.
           EXPECT_NEAR(h.Exciter->StateValue(7, valid), -0.1F * step.P, 1e-9) << step.P;
           EXPECT_NEAR(h.Exciter->FieldVoltage() - efd0, 2 * step.S, 1e-9) << step.P;
           // The power returns to its starting value before the next step, so the steps do not
           // build on one another.
           h.Gen.Pt = 0;
           h.Update();
         }
         // After a second: the washouts' step response e^-a (1 - 2a + a^2/2), a = t/TW.
         h.Gen.Pt = 0.3;
         h.RunFor(1.0, 1000);
         const double a = 1.0 / 3;
         // TW is 3 s, so after 1 s a = 1/3 and the expected output is 0.3 * 0.7165 * 0.3889, about
         // 0.0836.
         EXPECT_NEAR(h.Exciter->StateValue(5, valid), 0.3 * std::exp(-a) * (1 - 2 * a + a * a / 2), 1e-7);
       }},
      {"EXPIC1 with TF1 or TF2 = 0: the feedback is evaluated first, the forward path after it; one pass settles",
       [] {
         for (const int zero : {11, 12}) {
           std::vector<float> values = {0.02F, 3, 1, 1, -0.87F, 0.02F, 0.1F, 0.05F, 10, -10, 0.05F, 1, 0.5F, 8.35F,
                                        -8.35F, 1, 0.5F, 0, 0, 1, 1, 0, 0, 0};
           values[zero] = 0;
           // One of the two is 0, so the sum is the remaining time constant: 0.5 when TF1 is 0 and
           // 1 when TF2 is 0.
           const double tf = values[11] + values[12];
           TTxHeldExciter h(2298, values);
           ASSERT_TRUE(h.Initialized) << zero;
           bool valid = true;
           const double va0 = h.Exciter->StateValue(2, valid);
           h.SetState(4, h.State(4) + 0.5);
           h.Update();
           const double feedback = h.Exciter->StateValue(6, valid);
           const double va = h.Exciter->StateValue(2, valid);
           // The jump of 0.5 gives a feedback of 0.05 with a time constant of 0.5 and of 0.025
           // with 1; the gain of 3 then lowers the forward path by 0.15 or 0.075.
           EXPECT_NEAR(feedback, 0.05F / tf * 0.5, 1e-9) << zero;
           EXPECT_NEAR(va, va0 - 3 * feedback, 1e-9) << zero;
           h.Update();
           // The second pass must not change the value at all, which shows that the forward path
           // already used the new feedback.
           EXPECT_EQ(h.Exciter->StateValue(2, valid), va) << zero;
         }
       }},
      {"EXST2 and EXST2A without source voltage (KP given): VB is 0",
       [] {
         for (const std::int16_t id : {2320, 2321}) {
           TTxHeldExciter h(id, EXST2(1.19F, 0));
           ASSERT_TRUE(h.Initialized) << id;
           // The voltage is removed after the initialisation, so the regulator's state still has
           // its starting value.
           h.Gen.EtMag = 0;
           // TE 0.5, KE 1: EXST2 adds VB to VR, EXST2A multiplies VR by it.
           const double vr = id == 2320 ? h.State(2) : 0.0;
           // EXST2 starts with VR at 1 - 1.19 = -0.19 and falls at (-0.19 - 1)/0.5 = -2.38; EXST2A
           // loses its whole drive and falls at -2.
           EXPECT_NEAR(h.Derivative(0), (vr - h.State(0)) / 0.5, 1e-12) << id;
         }
       }},
      {"EXST3 starting with KG EFD0 above VGMAX: VG at VGMAX at rest and while KG EFD stays above, KG EFD below",
       [] {
         std::vector<float> values = EXST3(99);
         values[16] = 0.5F;  // VGMAX below KG EFD0 = 1
         TTxHeldExciter h(2330, values);
         ASSERT_TRUE(h.Initialized);
         const double vm0 = h.State(0);
         // The start must be built with the limited VG of 0.5 and not with KG EFD0 = 1; otherwise
         // VM would move away at once.
         EXPECT_NEAR(h.Derivative(0), 0.0, 1e-12);
         h.RunFor(1.0, 1000);
         EXPECT_NEAR(h.State(0), vm0, 1e-12);
         // dVM/dt = ((y - VG) KA - VM)/TA with the lead-lag's output y = VGMAX + VM0/KA.
         const double ka = 7.24F, ta = 0.4F, y = 0.5F + vm0 / ka;
         for (const double share : {0.8, 0.3}) {
           h.SetState(0, share * vm0);
           // The source voltage is constant, so EFD follows VM and KG EFD equals the share: 0.8 is
           // cut to 0.5 and 0.3 passes. At 0.8 the rate is then (VM0 - 0.8 VM0)/0.4 = 0.5 VM0.
           const double vg = std::min(share, 0.5);
           EXPECT_NEAR(h.Derivative(0), ((y - vg) * ka - share * vm0) / ta, 1e-9) << share;
         }
       }},
      {"ESST1A with VOS 0: the stabilizer's signal enters nowhere; at 1 or 2 it does",
       [] {
         std::vector<std::vector<double>> runs;
         // -1 stands for a run without a stabilizer, the reference for the other three.
         for (const std::int32_t vos : {-1, 0, 1, 2}) {
           TTxExciterCase c;
           c.ExciterId = 2360;
           c.Integers = {0, std::max(vos, 0)};
           c.Values = {0.02F, 0.1F, -0.1F, 1, 10, 1, 5, 200, 0.02F, 3, -3, 5, -5, 0.05F, 0.05F, 1, 5, 2.8F};
           if (vos >= 0) {
             c.StabilizerId = 4010;
             c.StabilizerIntegers = {1, 0};
             c.StabilizerValues = {0, 0, 0, 0, 0, 0, 0.2F, 0.05F, 0, 0, 2, 2, 20, 0.1F, -0.1F, 0, 0, 0};
           }
           TTxExciterEngine e(c);
           ASSERT_TRUE(e.Ok) << vos;
           // The machine is disturbed so that the stabilizer has something to answer.
           SetSpeedDeviation(e, 0.01);
           std::vector<double> efd;
           double signal = 0.0;
           for (int k = 1; k <= 10; ++k) {
             e.RunTo(0.05 * k);
             efd.push_back(e.Gen().FieldVoltage());
             signal = std::max(signal, std::fabs(e.Gen().StabilizerSignal()));
           }
           if (vos >= 0) {
             // The stabilizer must really give a signal; otherwise a run equal to the reference
             // would say nothing about VOS.
             EXPECT_GT(signal, 1e-3) << vos;
           }
           runs.push_back(efd);
         }
         // The ten sampled field voltages are compared exactly: an unconnected signal may not
         // change any of them.
         EXPECT_EQ(runs[1], runs[0]);
         EXPECT_NE(runs[2], runs[0]);
         EXPECT_NE(runs[3], runs[0]);
       }},
      {"ESAC2A at VFEMAX: VE held at (VFEMAX - KD IFD)/(SE(VE) + KE), the exciter field at VFEMAX",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2620;
         c.Values = ESAC2A(0);
         TTxExciterEngine e(c);
         ASSERT_TRUE(e.Ok);
         const auto& x = *dynamic_cast<TTxEXACGenericExciterModel*>(e.Exciter());
         const double ifd = e.Gen().FieldCurrent();
         ASSERT_GT(ifd, 0.5);
         const double vfemax = 28.5F;
         // The ceiling depends on VE through the saturation, so it is not known in closed form.
         // The loop below goes up in steps of 0.0001 to the first VE above its own ceiling.
         double ve = 1.0;
         while (ve <= x.ExciterVoltageCeiling(vfemax, ve)) ve += 1e-4;
         e.SetState(0, ve);
         EXPECT_EQ(e.Exciter()->ApplyLimit(e.Exciter()->FirstStateIndex(), e.Integrator().States), 1);
         // The ceiling is taken with the saturation at the VE before clamping, so the expected
         // value uses ve and not the new state.
         EXPECT_DOUBLE_EQ(e.State(0), (vfemax - 2.48F * ifd) / (x.Saturation(ve) + 1));
         EXPECT_LE(x.ExciterFieldDemand(e.State(0)), vfemax + 1e-9);
         // The clamped VE is slightly lower than the one whose saturation was used, so the demand
         // ends just below VFEMAX and within 0.01 of it.
         EXPECT_GT(x.ExciterFieldDemand(e.State(0)), vfemax - 0.01);
         // A little below the crossing the ceiling is higher than VE, and the state must be left
         // alone.
         e.SetState(0, ve - 0.01);
         EXPECT_EQ(e.Exciter()->ApplyLimit(e.Exciter()->FirstStateIndex(), e.Integrator().States), 0);
         EXPECT_EQ(e.State(0), ve - 0.01);
       }},
      {"ESAC6A with TB 0: the lead-lag passes its input whatever TC; with TH 0 the feedback passes VH whatever TJ",
       [] {
         std::vector<float> values = kESAC6A;
         values[4] = 0;   // TB (TC 3)
         values[14] = 0;  // TH
         values[15] = 5;  // TJ
         TTxHeldExciter h(2660, values);
         ASSERT_TRUE(h.Initialized);
         bool valid = true;
         h.Exciter->Vref += 0.01;
         h.Update();
         // Values 2 and 3 are the input and output of the lead-lag. They are compared exactly, so
         // a TC of 3 must have no effect at all.
         EXPECT_EQ(h.Exciter->StateValue(3, valid), h.Exciter->StateValue(2, valid));
         EXPECT_EQ(h.Exciter->StateValue(4, valid), 0.0);
         h.SetState(0, 40.0);
         h.Update();
         // With TH = 0 the feedback jumps to VHMAX within one update, where a TH of 0.08 would let
         // it rise at a finite rate.
         EXPECT_EQ(h.Exciter->StateValue(4, valid), 75.0);
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Case);
    row.Check();
  }
}

}  // namespace exciter_limits_test
}  // namespace ky
