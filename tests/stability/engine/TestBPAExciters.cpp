// The BPA card exciters of the engine: every E and F type (the FM family's variants
// included) on a GENROU machine at two operating points starts in equilibrium, the F types
// with load compensation Rc + jXc and with Rc = 0; the format's rectifier regulation and its
// inverse at the published values; and the behaviour of the models, one row each: automatic
// KE and KI, the rheostat contacts, the PI block's non-windup limit, the potential source,
// the FM family's three choices, the output limits that follow the terminal voltage, and the
// parameters a model would divide by.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "stability/engine/ExciterHarness.h"

namespace ky {
namespace bpa_exciter_test {

using test::TTxExciterCase;
using test::TTxExciterEngine;
using test::TTxHeldExciter;
using TF = TTxGenericBPA_F_ExciterModel;

std::vector<float> With(std::vector<float> v, const std::vector<float>& tail) {
  v.insert(v.end(), tail.begin(), tail.end());
  return v;
}

// Parameters in stream order (the F types after Rc, Xc, Tr).
const std::vector<float> kEA = {0.02F, 40, 0.1F, 0.1F, -1, 0.1F, 0.5F, 0.08F, 0.33F, 3.7F, 0.05F, 0.7F};
const std::vector<float> kEB = {0.02F, 40, 1, 0.03F, -1, 1, 0.3F, 0.08F, 0.33F, 0, 3.7F, 0.1F, 0.8F, 0.3F};
const std::vector<float> kEC = {40, 0.1F, 0.1F, -1, 0.1F, 0.5F, 0.08F, 0.33F, -3.7F, 3.7F, 0.05F, 0.7F};
const std::vector<float> kED = {0.02F, 120, 0.15F, 0, -1.2F, 1, 0.5F, 0, 1.19F, 4, 0.02F, 0.5F, 0};
const std::vector<float> kEE = {0.1F, 1, -1, 1, 0.5F, 0.08F, 0.33F, 0, 3.7F, 12};
const std::vector<float> kEF = {40, 0.1F, -1, 1, 0.5F, 0.08F, 0.33F, 0, 3.7F, 0.05F, 0.7F};
const std::vector<float> kEG = {40, 0.1F, 0.1F, 0, 3.7F, 0.05F, 0.7F};
const std::vector<float> kEJ = {0.02F, 40, 0.1F, 0.1F, -3.5F, 0, 3.7F, 0.05F, 0.7F};
const std::vector<float> kEK = {40, 0.1F, 0.1F, -1, 1, 0.5F, 0.08F, 0.33F, 0, 3.7F, 0.05F, 0.7F};

const std::vector<float> kFA = {0.5F, 1, 40, 0.1F, 5, -5, 0.1F, 0.5F, 0.33F, 0.08F, 3.7F, 0.05F, 0.7F};
std::vector<float> FC(float kc) { return {1, 1, 200, 0.1F, 30, -30, 1, 1, 0.1F, 0.03F, 4, 0.03F, 1, kc, 0.3F}; }
const std::vector<float> kFD = {120, 0.15F, 4, -4, 1, 0.5F, 0.5F, 1.19F, 99, 0.05F, 0.7F, 0};
const std::vector<float> kFE = {0.05F, 20, 5, 0, 1, 1.83F, 0.35F, 0.1F, 3.45F};
std::vector<float> FF(float kc) {
  return {20, -20, 0, 0, 300, 0.03F, 105, -85, 1, 0.3F, 0.08F, 0.01F, 4.4F, 0.03F, 1.2F, kc, 0.4F, 20, 1, 1, 20};
}
const std::vector<float> kFG = {999, -999, 10, 1, 100, 0.1F, 5, 0, 0.05F};
std::vector<float> FH(float kc) {
  return {0, 0, 70, 0.02F, 1, -0.95F, 1, 3.2F, 0.88F, 0.09F, 1.63F, 6, 0.143F, 1, kc, 0.95F, 0.47F, 0.185F, 0.05F, 6.77F};
}
const std::vector<float> kFJ = {10, 1, 20, 0.1F, 10, -10, 0, 5, 1, 0.3F, 0.15F};
const std::vector<float> kFK = {0.1F, -0.1F, 10, 1, 200, 0.1F, 5, -5, 0.5F, 1, 0.05F};
const std::vector<float> kFL = {0.2F, -0.2F, 10, 1, 7.24F, 0.4F, 1, 0, 200, 0, 5.1F, 0, 6.35F, 1, 6.25F, 0.14F, 0};
// FM to FT: K, KV, T1 .. T4, KA, TA, KF, TF, KH, VAMAX, VAMIN, KB, T5, KE, TE, SE(E1),
// SE(E2), VRMAX, VRMIN, KC, KD, KL1, VL1R, EFDMAX.
std::vector<float> FM(float kh = 1, float kl1 = 0, float t5 = 0.5F, float kv = 1) {
  return {20, kv, 2, 1, 0.5F, 0.2F, 2, 0.03F, 0.1F, 1, kh, 8, -8, 10, t5, 1, 0.6F, 0.8F, 0.6F, 20, -20, 0.2F, 0.35F, kl1,
          20, 4};
}
const std::vector<float> kFU = {1, 1, 1, 10, 1, 1, 50, 0.04F, 0.03F, 1, 5, -5, 5, -5, 0.05F};

struct TSteadyRow {
  const char* Name;
  std::int16_t Id;
  std::vector<float> Values;
  bool Compensated;  // an F type: Rc, Xc and Tr lead its values
  // The rectifier segment (0 to 2) the initial loading KC IFD/VE lies in, with KC at KcAt of
  // Values; -1 none.
  int Segment = -1;
  int KcAt = -1;
};

const std::vector<TSteadyRow>& SteadyRows() {
  static const std::vector<TSteadyRow> rows = {
      {"EA", 2900, kEA, false},
      {"EA with KE = 0", 2900, {0.02F, 40, 0.1F, 0.1F, -1, 0, 0.5F, 0.08F, 0.33F, 3.7F, 0.05F, 0.7F}, false},
      {"EA with TA1 = 0 and TF = 0", 2900, {0, 40, 0.1F, 0, -1, 0.1F, 0.5F, 0.08F, 0.33F, 3.7F, 0.05F, 0}, false},
      {"EB", 2905, kEB, false},
      {"EB with TF1 = 0", 2905, {0.02F, 40, 1, 0.03F, -1, 1, 0.3F, 0.08F, 0.33F, 0, 3.7F, 0.1F, 0.8F, 0}, false},
      {"EC", 2910, kEC, false},
      {"ED with KI given as 0", 2915, kED, false},
      {"EE", 2920, kEE, false},
      {"EF", 2925, kEF, false},
      {"EG", 2930, kEG, false},
      {"EG with TA1 = 0", 2930, {40, 0.1F, 0, 0, 3.7F, 0.05F, 0.7F}, false},
      {"EJ", 2935, kEJ, false},
      {"EK", 2940, kEK, false},
      {"FA", 2950, kFA, true},
      {"FA with TB = 0", 2950, {0, 1, 40, 0.1F, 5, -5, 0.1F, 0.5F, 0.33F, 0.08F, 3.7F, 0.05F, 0.7F}, true},
      {"FB", 2951, kFA, true},
      {"FC in the first rectifier segment", 2952, FC(0.1F), true, 0, 13},
      {"FC in the middle segment", 2952, FC(0.8F), true, 1, 13},
      {"FC in the last segment", 2952, FC(2.0F), true, 2, 13},
      {"FD", 2953, kFD, true},
      {"FE", 2954, kFE, true},
      {"FF", 2955, FF(0.3F), true, 0, 15},
      {"FF in the middle segment", 2955, FF(0.8F), true, 1, 15},
      {"FG", 2956, kFG, true},
      {"FH", 2957, FH(0.148F), true},
      {"FJ", 2958, kFJ, true},
      {"FK", 2959, kFK, true},
      {"FL", 2960, kFL, true},
      {"FM", 2970, FM(), true},
      {"FM with KL1, T5 = 0 and KV = 0", 2970, FM(1, 0.5F, 0, 0), true},
      {"FN", 2971, FM(), true},
      {"FO", 2972, FM(), true},
      {"FP", 2973, FM(), true},
      {"FQ", 2974, FM(), true},
      {"FR", 2975, FM(), true},
      {"FS", 2976, FM(), true},
      {"FT", 2977, FM(), true},
      {"FU", 2978, kFU, true},
      {"FV", 2979, kFU, true},
  };
  return rows;
}

TEST(TxBPAExciterTest, EveryTypeStartsInEquilibrium) {
  struct TPoint {
    float P, Q;
  };
  const TPoint points[] = {{0.5F, 0.1F}, {0.9F, 0.3F}};
  struct TCompensation {
    float Rc, Xc;
  };
  const TCompensation compensations[] = {{0.01F, 0.06F}, {0.0F, 0.06F}};
  for (const TSteadyRow& row : SteadyRows())
    for (const TCompensation& comp : compensations) {
      if (!row.Compensated && comp.Rc == 0.0F) continue;
      for (const TPoint& point : points) {
        SCOPED_TRACE(std::string(row.Name) + " at P " + std::to_string(point.P) +
                     (row.Compensated ? ", Rc " + std::to_string(comp.Rc) : std::string()));
        TTxExciterCase c;
        c.ExciterId = row.Id;
        c.Values = row.Compensated ? With({comp.Rc, comp.Xc, 0.02F}, row.Values) : row.Values;
        c.P = point.P;
        c.Q = point.Q;
        TTxExciterEngine e(c);
        ASSERT_TRUE(e.Ok);
        ASSERT_FALSE(e.Logged("bytes of a record"));
        TTxGenericExciterModel* exciter = e.Exciter();
        ASSERT_NE(exciter, nullptr);
        ASSERT_EQ(exciter->ModelID(), row.Id);
        EXPECT_FALSE(exciter->Refused());
        EXPECT_EQ(exciter->InitialNote(), "");
        EXPECT_NEAR(exciter->FieldVoltage(), e.Efd0(), 1e-10);
        EXPECT_LT(e.LargestDerivative(), 1e-9);
        if (row.Segment >= 0) {
          const double in = row.Values[static_cast<std::size_t>(row.KcAt)] * exciter->Ifd0 / e.State(0);
          EXPECT_EQ(in <= 0.51 ? 0 : (in <= 0.715 ? 1 : 2), row.Segment) << in;
        }
        if (row.Compensated) {
          // The voltage input is |Vt + (Rc + jXc) It| (Rc = 0 too), at the start and in the run.
          const TComplex vt = e.Gen().TerminalVoltagePhasor();
          const TComplex it = e.Gen().TerminalCurrentPhasor();
          const double expected = ComplexAbs(ComplexAdd(vt, ComplexMul(TComplex{comp.Rc, comp.Xc}, it)));
          EXPECT_NEAR(exciter->TerminalVoltageInput(), expected, 1e-7);
          EXPECT_NEAR(exciter->Vc0, expected, 1e-7);
          EXPECT_GT(std::fabs(expected - ComplexAbs(vt)), 1e-3);
        }
        TTxIntegrationObject& in = e.Integrator();
        std::vector<double> start;
        for (int i = 1; i <= in.StateCount(); ++i) start.push_back(in.GetState(i));
        e.RunTo(2.0);
        EXPECT_EQ(e.Engine.LastErrorCode(), 0);
        double drift = 0.0;
        for (int i = 1; i <= in.StateCount(); ++i)
          drift = std::max(drift, std::fabs(in.GetState(i) - start[static_cast<std::size_t>(i - 1)]));
        EXPECT_LT(drift, 1e-8);
      }
    }
}

// The format's rectifier regulation at its breakpoints and its inverse.
TEST(TxBPAExciterTest, RectifierRegulationOfTheFormat) {
  struct TRow {
    double In;
    double Fex;
    double Tolerance;
  };
  const std::vector<TRow> rows = {
      {-0.2, 1.116, 1e-12},     // no separate branch below 0: the first row
      {0.0, 1.0, 1e-12},        //
      {0.51, 0.7042, 1e-12},    // the first row at its end
      {0.51 + 1e-9, 0.7000, 1e-4},  // just above: the middle row
      {0.715, 0.4798, 1e-4},    // the middle row at its end
      {0.715 + 1e-9, 0.4545, 1e-4},  // just above: the last row
      {0.98, 0.00028, 1e-12},   //
      {1.68 / 1.714 + 1e-9, 0.0, 1e-12},
      {1.2, 0.0, 0.0},          // beyond: never negative
  };
  for (const TRow& row : rows) EXPECT_NEAR(TF::BPARectifierRegulation(row.In), row.Fex, row.Tolerance) << row.In;
  // KC IFD = 0.9 at EFD = 1: the middle segment, VE about 1.5662, and back to 1.0.
  const double ve = TF::BPAExciterVoltageForFieldVoltage(1.0, 1.0, 0.9);
  EXPECT_NEAR(ve, 1.5662, 1e-4);
  EXPECT_GT(0.9 / ve, 0.51);
  EXPECT_LT(0.9 / ve, 0.715);
  EXPECT_NEAR(ve * TF::BPARectifierRegulation(0.9 / ve), 1.0, 5e-5);
  // Each segment's inverse gives the field voltage back exactly; KC <= 0 gives EFD itself.
  for (const double kc : {0.1, 0.9, 2.5}) {
    const double v = TF::BPAExciterVoltageForFieldVoltage(2.0, 1.5, kc);
    EXPECT_NEAR(v * TF::BPARectifierRegulation(kc * 2.0 / v), 1.5, 1e-12) << kc;
  }
  EXPECT_EQ(TF::BPAExciterVoltageForFieldVoltage(2.0, 1.5, 0.0), 1.5);
}

struct TRow {
  const char* Case;
  std::function<void()> Check;
};

// The states of a held exciter (terminal voltage 1, no machine: the field voltage starts at
// the terminal voltage, the field current is 0).
TEST(TxBPAExciterTest, BehaviourRows) {
  const std::vector<TRow> rows = {
      {"automatic KE: with KE = 0 the reference is the initial voltage input (EA, EB, EC, EE, EK); EF's always",
       [] {
         struct TKe {
           std::int16_t Id;
           std::vector<float> Values;
           int KeAt;
         };
         for (const TKe& k : std::vector<TKe>{{2900, kEA, 5}, {2905, kEB, 5}, {2910, kEC, 4}, {2920, kEE, 3},
                                             {2940, kEK, 4}, {2925, kEF, 3}}) {
           TTxExciterCase c;
           c.ExciterId = k.Id;
           c.Values = k.Values;
           c.Values[static_cast<std::size_t>(k.KeAt)] = 0;
           TTxExciterEngine e(c);
           EXPECT_EQ(e.Exciter()->Vref, e.Exciter()->Vc0) << k.Id;
           EXPECT_LT(e.LargestDerivative(), 1e-9) << k.Id;
         }
         TTxExciterCase c;
         c.ExciterId = 2925;
         c.Values = kEF;
         TTxExciterEngine e(c);
         EXPECT_EQ(e.Exciter()->Vref, e.Exciter()->Vc0);
       }},
      {"EA with VFE(EFD0) above VRMAX starts VR and VR1 at VRMAX; EB starts at the unclamped value",
       [] {
         // No saturation; VRMAX = 0.5 (1 + 0.01) = 0.505 below VFE(1) = 1.
         TTxHeldExciter low(2900, {0, 40, 0.1F, 0.1F, -1, 1, 0.5F, 0, 0.01F, 0.5F, 0.05F, 0.7F});
         EXPECT_NEAR(low.State(2), 0.5 * 1.01, 1e-6);
         EXPECT_NEAR(low.State(3), 0.5 * 1.01, 1e-6);
         EXPECT_NE(low.Exciter->InitialNote(), "");
         EXPECT_NEAR(low.Exciter->Vref, 1.0 + 0.505 / 40, 1e-7);
         TTxHeldExciter eb(2905, {0, 40, 1, 0.03F, -1, 1, 0.3F, 0, 0.01F, 0, 0.5F, 0.1F, 0.8F, 0.3F});
         EXPECT_NEAR(eb.State(2), 1.0, 1e-6);
       }},
      {"EA with TA1 = 0: VR1 is the clamped VR at every evaluation",
       [] {
         std::vector<float> ea = kEA;
         ea[3] = 0;
         TTxHeldExciter h(2900, ea);
         h.SetState(2, 100.0);
         h.Update();
         EXPECT_NEAR(h.State(3), 3.7F * (0.1F + 0.33F), 1e-6);
         h.SetState(2, 0.5);
         h.Update();
         EXPECT_EQ(h.State(3), 0.5);
       }},
      {"EB with TF1 = 0: VF1 is VR1 and the feedback sees VR1",
       [] {
         std::vector<float> eb = kEB;
         eb[13] = 0;
         TTxHeldExciter h(2905, eb);
         h.SetState(3, 2.0);
         h.Update();
         EXPECT_EQ(h.State(5), 2.0);
         bool valid = true;
         EXPECT_NE(h.Exciter->StateValue(4, valid), 0.0);
       }},
      {"FM with KV = 0: G = K (with KV = 2, G = K/2 and the reference's offset doubles)",
       [] {
         TTxHeldExciter none(2970, With({0, 0, 0}, FM(1, 0, 0.5F, 0)));
         TTxHeldExciter two(2970, With({0, 0, 0}, FM(1, 0, 0.5F, 2)));
         EXPECT_NEAR(2 * (none.Exciter->Vref - 1.0), two.Exciter->Vref - 1.0, 1e-9);
       }},
      {"ED: KI given as 0 is computed so that VR0 = 0; with the potential source already above the target KI "
       "stays 0 and VR0 = KE EFD0 - VB0 is negative",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2915;
         c.Values = kED;
         TTxExciterEngine e(c);
         EXPECT_NEAR(e.State(3), 0.0, 1e-6);
         // The root of smaller magnitude of (l^2 + m^2) k^2 + 2 (m h - g l) k + g^2 + h^2 - q = 0,
         // g + jh = KP Vt, m + jl = It, q = (0.78 IFD)^2 + (KE EFD0)^2.
         const TComplex vt = e.Gen().TerminalVoltagePhasor();
         const TComplex it = e.Gen().TerminalCurrentPhasor();
         const double g = 1.19F * vt.Re, h = 1.19F * vt.Im, m = it.Re, l = it.Im;
         const double ifd = e.Exciter()->Ifd0, efd = e.Efd0();
         const double q = 0.78 * ifd * 0.78 * ifd + efd * efd;
         const double a = l * l + m * m, b = 2 * (m * h - g * l), c0 = g * g + h * h - q;
         const double root = std::sqrt(b * b - 4 * a * c0);
         const double r1 = (-b + root) / (2 * a), r2 = (-b - root) / (2 * a);
         EXPECT_NEAR(TxInitialCurrentGain(&e.Gen(), 1.19F, 1, efd, ifd), std::fabs(r1) < std::fabs(r2) ? r1 : r2, 1e-9);
         std::vector<float> strong = kED;
         strong[8] = 6;   // KP: (KP |Vt|)^2 above (0.78 IFD)^2 + (KE EFD0)^2
         strong[4] = -6;  // VRMIN, so that the negative VR0 lies inside the limits
         c.Values = strong;
         TTxExciterEngine s(c);
         EXPECT_LT(s.State(3), -0.5);
         EXPECT_LT(s.Exciter()->Vref, s.Exciter()->Vc0);
         EXPECT_LT(s.LargestDerivative(), 1e-9);
       }},
      {"ED when 0.78 IFD reaches VE: the exciter input is 0 whatever VR",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2915;
         std::vector<float> weak = kED;
         weak[7] = 0.01F;
         weak[8] = 0.2F;  // a weak source that the field current overloads
         c.Values = weak;
         TTxExciterEngine e(c);
         for (const double vr : {-1.0, 0.5, 1.1}) {
           e.SetState(3, vr);
           e.Exciter()->UpdateAlgebraicStates(e.Integrator().States, e.Integrator().AlgebraicFlags);
           EXPECT_NEAR(e.Exciter()->FieldVoltageDerivative(), -e.State(0) / 0.5, 1e-9) << vr;
         }
       }},
      {"EE: more than KV below V0 the EFD derivative uses VRMAX, more than KV above it -VRMIN; the contacts "
       "ignore the reference",
       [] {
         // No saturation; VRMAX = 3.7 (1 + 0.33) = 4.921, VRMIN = -0.5 VRMAX.
         const std::vector<float> v = {0.1F, 1, -0.5F, 1, 0.5F, 0, 0.33F, 0, 3.7F, 12};
         const double vrmax = 3.7 * 1.33;
         TTxHeldExciter h(2920, v);
         h.Gen.EtMag = 0.8;
         EXPECT_NEAR(h.Derivative(0), (vrmax - 1.0) / 0.5, 1e-5);
         h.Exciter->Vref += 0.5;
         EXPECT_NEAR(h.Derivative(0), (vrmax - 1.0) / 0.5, 1e-5);
         h.Gen.EtMag = 1.2;
         EXPECT_NEAR(h.Derivative(0), (0.5 * vrmax - 1.0) / 0.5, 1e-5);
         // Inside the band the rheostat state drives it, and the reference moves only the rheostat.
         h.Gen.EtMag = 1.0;
         EXPECT_NEAR(h.Derivative(0), (h.State(1) - 1.0) / 0.5, 1e-9);
         EXPECT_NEAR(h.Derivative(1), 12 * (h.Exciter->Vref - 1.0) - h.State(1), 1e-9);
       }},
      {"EF: the Ka Block's output never stays above VRMAX while its input is not negative; a negative input "
       "releases it",
       [] {
         TTxHeldExciter h(2925, {40, 0.1F, -1, 1, 0.5F, 0, 0.33F, 0, 3.7F, 0, 0});
         const double vrmax = 3.7 * 1.33;
         h.Gen.EtMag = 0.9;  // the input points upward
         h.SetState(1, vrmax + 2.0);
         h.Update();
         EXPECT_EQ(h.Limit(1), 1);
         bool valid = false;
         EXPECT_NEAR(h.Exciter->StateValue(1, valid), vrmax, 1e-6);
         h.Gen.EtMag = 1.1;
         h.Update();
         EXPECT_EQ(h.Limit(1), 0);
       }},
      {"EG with TA1 = 0: EFD is the clamped VA at every evaluation",
       [] {
         TTxHeldExciter h(2930, {40, 0.1F, 0, 0, 3.7F, 0.05F, 0.7F});
         h.SetState(1, 5.0);
         h.Update();
         EXPECT_DOUBLE_EQ(h.State(0), 3.7F);
         h.SetState(1, 2.0);
         h.Update();
         EXPECT_DOUBLE_EQ(h.State(0), 2.0);
       }},
      {"EJ: halving the terminal voltage halves the field voltage at the same state",
       [] {
         TTxHeldExciter h(2935, kEJ);
         const double full = h.Exciter->FieldVoltage();
         h.Gen.EtMag = 0.5;
         EXPECT_NEAR(h.Exciter->FieldVoltage(), 0.5 * full, 1e-12);
       }},
      {"every E type with TF = 0: the feedback has order 0, its slot is algebraic and VF is 0",
       [] {
         std::vector<float> ea = kEA;
         ea[11] = 0;
         TTxHeldExciter h(2900, ea);
         EXPECT_TRUE(h.Integrator.IsAlgebraic(h.Exciter->FirstStateIndex() + 4));
         bool valid = true;
         h.SetState(0, 3.0);
         h.Update();
         EXPECT_EQ(h.Exciter->StateValue(4, valid), 0.0);
       }},
      {"FB at half terminal voltage: its regulator ceiling halves",
       [] {
         // TA = 0: VR is algebraic and takes its limit at once.
         const std::vector<float> fb = With({0, 0, 0}, {0, 0, 40, 0, 5, -5, 1, 0.5F, 0, 0, 3.7F, 0, 0});
         TTxHeldExciter a(2950, fb);
         TTxHeldExciter b(2951, fb);
         for (TTxHeldExciter* h : {&a, &b}) {
           h->Gen.EtMag = 0.5;
           h->Exciter->Vref += 1.0;
           h->Update();
         }
         EXPECT_NEAR(a.State(3), 5.0, 1e-9);
         EXPECT_NEAR(b.State(3), 2.5, 1e-9);
       }},
      {"FD: EFD never goes below 0; at EFDMAX an outward derivative has no effect",
       [] {
         TTxHeldExciter h(2953, With({0, 0, 0}, {120, 0.15F, 4, -4, 1, 0.5F, 0, 1, 2, 0.05F, 0.7F, 0}));
         h.SetState(0, -0.3);
         EXPECT_EQ(h.Limit(0), 2);
         EXPECT_EQ(h.State(0), 0.0);
         h.SetState(0, 2.5);
         EXPECT_EQ(h.Limit(0), 1);
         EXPECT_EQ(h.State(0), 2.0);
       }},
      {"FE beyond +-KV: VR jumps to VRMAX or -VRMIN while VRH ramps at (VRMAX - VRMIN)/TRH",
       [] {
         // No saturation, KE = 1; VRMAX 5, VRMIN 0.5 (so -VRMIN differs from VRMIN), TRH 20.
         TTxHeldExciter h(2954, With({0, 0, 0}, {0.05F, 20, 5, 0.5F, 1, 1, 0, 0, 3.45F}));
         h.Gen.EtMag = 0.9;
         EXPECT_NEAR(h.Derivative(0), 5.0 - 1.0, 1e-6);
         EXPECT_NEAR(h.Derivative(2), (5.0 - 0.5) / 20, 1e-6);
         h.Gen.EtMag = 1.1;
         EXPECT_NEAR(h.Derivative(0), -0.5 - 1.0, 1e-6);
         EXPECT_NEAR(h.Derivative(2), -(5.0 - 0.5) / 20, 1e-6);
         // Inside the band the rate is proportional to the error.
         h.Gen.EtMag = 0.99;
         EXPECT_NEAR(h.Derivative(2), (5.0 - 0.5) / 20 * 0.01 / 0.05, 1e-6);
       }},
      {"FG and FK: the output clamp moves with the field current, the state may sit outside it",
       [] {
         TTxExciterCase c;
         c.ExciterId = 2956;
         c.Values = With({0, 0, 0}, {999, -999, 10, 1, 100, 0.1F, 3, 0, 0.5F});
         TTxExciterEngine e(c);
         const double ifd = e.Exciter()->FieldCurrent();
         e.SetState(0, 4.0);
         EXPECT_NEAR(e.Exciter()->FieldVoltage(), 3.0 - 0.5 * ifd, 1e-9);
         EXPECT_EQ(e.State(0), 4.0);
       }},
      {"FH with EFD above EFDN: the feedback gain is KN instead of KF",
       [] {
         TTxHeldExciter h(2957, With({0, 0, 0}, FH(0)));
         // Held at 1: VE = EFD = 1 at rest. At EFD = 2 above EFDN = 1.63 the feedback's input
         // is KF EFDN + KN (EFD - EFDN); the block s/(1 + TF s) answers the step at once.
         h.SetState(0, 2.0);
         const double step = 0.143F * 1.63F + 0.05F * (2.0 - 1.63F) - 0.143F * 1.0;
         EXPECT_NEAR(h.Derivative(4), -step / 1.0, 1e-6);
       }},
      {"FL with VGMAX reached: the inner loop subtracts VGMAX and the reference contains it",
       [] {
         std::vector<float> fl = kFL;
         fl[14] = 0.5F;  // VGMAX below KG EFD0
         TTxHeldExciter h(2960, With({0, 0, 0}, fl));
         ASSERT_TRUE(h.Initialized);
         const double vm0 = h.State(0);
         EXPECT_NEAR(h.Exciter->Vref, 1.0 + (vm0 / 7.24F + 0.5F) / 200, 1e-7);
       }},
      {"a type with TB = 0: the lead-lag is a pure gain (KJ for FL)",
       [] {
         std::vector<float> fl = kFL;
         fl[2] = 0;
         TTxHeldExciter h(2960, With({0, 0, 0}, fl));
         EXPECT_TRUE(h.Integrator.IsAlgebraic(h.Exciter->FirstStateIndex() + 2));
         bool valid = true;
         EXPECT_NEAR(h.Exciter->StateValue(2, valid), 200 * (h.Exciter->Vref - 1.0), 1e-9);
       }},
      {"FM with FEX VE above EFDMAX: the field voltage is EFDMAX while VE keeps its value",
       [] {
         TTxHeldExciter h(2970, With({0, 0, 0}, FM()));
         h.SetState(0, 6.0);
         EXPECT_EQ(h.Exciter->FieldVoltage(), 4.0);
         EXPECT_EQ(h.State(0), 6.0);
       }},
      {"FM with T5 = 0: VR3 is KB g at every evaluation, without a limit; with KL1 = 0 the gate passes b",
       [] {
         TTxHeldExciter h(2970, With({0, 0, 0}, FM(1, 0, 0)));
         h.SetState(4, 50.0);
         h.Update();
         const double s = h.State(0) * (h.Exciter->Saturation(h.State(0)) + 1);
         EXPECT_NEAR(h.State(5), 10 * (50.0 - s), 1e-6);
       }},
      {"FU with T2 = 0: block Vr is the gain G whatever T1; with TF = 0 no rate feedback",
       [] {
         TTxHeldExciter h(2978, With({0, 0, 0}, {2, 1, 5, 0, 1, 1, 50, 0.04F, 0.03F, 0, 5, -5, 5, -5, 0}));
         bool valid = true;
         h.Exciter->Vref += 0.1;
         h.Update();
         EXPECT_NEAR(h.Exciter->StateValue(2, valid), 2 * (h.Exciter->Vref - 1.0), 1e-9);
         EXPECT_EQ(h.Exciter->StateValue(4, valid), 0.0);
       }},
      {"FV: the output limits scale with the terminal voltage; VA stays inside its own limits",
       [] {
         const std::vector<float> v = With({0, 0, 0}, {1, 1, 1, 10, 1, 1, 50, 0.04F, 0.03F, 1, 5, -5, 2, -2, 0});
         TTxHeldExciter fu(2978, v);
         TTxHeldExciter fv(2979, v);
         for (TTxHeldExciter* h : {&fu, &fv}) {
           h->SetState(0, 4.5);
           h->Gen.EtMag = 0.5;
         }
         EXPECT_NEAR(fu.Exciter->FieldVoltage(), 2.0, 1e-12);
         EXPECT_NEAR(fv.Exciter->FieldVoltage(), 1.0, 1e-12);
         fv.SetState(0, 7.0);
         EXPECT_EQ(fv.Limit(0), 1);
         EXPECT_EQ(fv.State(0), 5.0);
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Case);
    row.Check();
  }
}

// The FM family: eight classes that differ only in the feedback signal's source, where the
// feedback enters and whether the "Vr" limits of the exciter stage follow the terminal
// voltage.
TEST(TxBPAExciterTest, TheFMFamilyDiffersOnlyInItsThreeChoices) {
  struct TVariant {
    std::int16_t Id;
    bool FromEfd;
    bool After;
    bool Scaled;
  };
  const std::vector<TVariant> variants = {{2970, false, false, false}, {2971, true, false, false},
                                          {2972, false, false, true},  {2973, true, false, true},
                                          {2974, false, true, false},  {2975, true, true, false},
                                          {2976, false, true, true},   {2977, true, true, true}};
  // Held at 1 with no field current: VE0 = EFD0 = 1; KH = 1, KB = 10.
  double vrefWithoutKh = 0.0;
  for (const TVariant& v : variants) {
    SCOPED_TRACE(v.Id);
    TTxHeldExciter h(v.Id, With({0, 0, 0}, FM()));
    ASSERT_TRUE(h.Initialized);
    const double vfe0 = h.State(5);
    // The source: VR2 = KH s0 + VFE0/KB with s0 = EFD0 or VFE0.
    EXPECT_NEAR(h.State(4), (v.FromEfd ? 1.0 : vfe0) + vfe0 / 10, 1e-9);
    // With KH = 0 every variant starts with the same reference.
    TTxHeldExciter noKh(v.Id, With({0, 0, 0}, FM(0)));
    if (v.Id == 2970) vrefWithoutKh = noKh.Exciter->Vref;
    EXPECT_NEAR(noKh.Exciter->Vref, vrefWithoutKh, 1e-12);
    // The entry: a rate feedback moves the first lead-lag's input only when it enters before.
    const double before = h.Derivative(2);
    h.SetState(6, h.State(6) + 0.2);
    h.Update();
    const double moved = h.Derivative(2) - before;
    if (v.After) {
      EXPECT_NEAR(moved, 0.0, 1e-12);
    } else {
      EXPECT_GT(std::fabs(moved), 1e-6);
    }
    // The scaling: with VR3 far above the ceiling, at half terminal voltage.
    h.SetState(6, h.State(6) - 0.2);
    h.SetState(5, 1000.0);
    h.Gen.EtMag = 0.5;
    EXPECT_NEAR(h.Derivative(0), ((v.Scaled ? 0.5 : 1.0) * 20 - vfe0) / 0.6F, 1e-9);
  }
}

// A parameter a model would divide by at its start: the model is refused with its reason and
// the machine holds its field voltage (no NaN reaches it).
TEST(TxBPAExciterTest, ZeroDivisorsRefuseTheModel) {
  struct TZero {
    const char* Name;
    std::int16_t Id;
    std::vector<float> Values;
    double Vt;
    const char* Reason;
  };
  std::vector<float> eaKa = kEA;
  eaKa[1] = 0;
  std::vector<float> eeKa = kEE;
  eeKa[9] = 0;
  const std::vector<TZero> rows = {
      {"EA with KA = 0", 2900, eaKa, 1.0, "KA is 0"},
      {"EE with KA' = 0", 2920, eeKa, 1.0, "KA' is 0"},
      {"EJ at a terminal voltage of 0", 2935, kEJ, 0.0, "the terminal voltage is 0"},
      {"FE with KV = 0", 2954, With({0, 0, 0}, {0, 20, 5, 0, 1, 1.83F, 0.35F, 0.1F, 3.45F}), 1.0, "KV is 0"},
      {"FF with KB = 0", 2955,
       With({0, 0, 0}, {8, -8, 0, 0, 300, 0.03F, 105, -85, 1, 0.3F, 0.08F, 0.01F, 4.4F, 0.03F, 1.2F, 0.3F, 0.4F, 0, 1,
                        1, 4.4F}),
       1.0, "KB is 0"},
      {"FM with KB = 0", 2970,
       With({0, 0, 0}, {20, 1, 2, 1, 0.5F, 0.2F, 2, 0.03F, 0.1F, 1, 1, 8, -8, 0, 0.5F, 1, 0.6F, 0.8F, 0.6F, 20, -20,
                        0.2F, 0.35F, 0, 2.2F, 4}),
       1.0, "KB is 0"},
      {"FM with K = 0 (G = 0)", 2974,
       With({0, 0, 0}, {0, 1, 2, 1, 0.5F, 0.2F, 2, 0.03F, 0.1F, 1, 1, 8, -8, 10, 0.5F, 1, 0.6F, 0.8F, 0.6F, 20, -20,
                        0.2F, 0.35F, 0, 2.2F, 4}),
       1.0, "K is 0"},
      {"FL with KJ = 0", 2960, With({0, 0, 0}, {0.2F, -0.2F, 10, 1, 7.24F, 0.4F, 1, 0, 0, 0, 5.1F, 0, 6.35F, 1, 6.25F,
                                                0.14F, 0}),
       1.0, "KJ is 0"},
      {"FU with KA = 0", 2978, With({0, 0, 0}, {1, 1, 1, 10, 1, 1, 0, 0.04F, 0.03F, 1, 5, -5, 5, -5, 0.05F}), 1.0,
       "KA is 0"},
  };
  for (const TZero& row : rows) {
    SCOPED_TRACE(row.Name);
    TTxHeldExciter h(row.Id, row.Values, row.Vt);
    ASSERT_NE(h.Exciter, nullptr);
    EXPECT_TRUE(h.Exciter->Refused());
    EXPECT_NE(h.Exciter->InitialNote().find(row.Reason), std::string::npos) << h.Exciter->InitialNote();
    EXPECT_FALSE(h.Exciter->GivesFieldVoltage());
  }
}

}  // namespace bpa_exciter_test
}  // namespace ky
