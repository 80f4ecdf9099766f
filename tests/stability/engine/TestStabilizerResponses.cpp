// The stabilizers driven by the test's machine: the step responses of IEEEST's and STAB1's
// chains against their closed forms, the normalisation of their blocks, the limits and
// cut-offs at their thresholds, and the edge cases of every model, one row each.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "stability/engine/StabilizerCases.h"
#include "stability/engine/StabilizerHarness.h"

namespace ky {
namespace stabilizer_response_test {

using test::TTxDrivenStabilizer;

// ---- closed forms ----

std::vector<double> Times(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> c(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
  return c;
}

// The two time constants of 1 + a1 s + a2 s^2 (real and distinct here).
std::vector<double> QuadraticTimeConstants(double a1, double a2) {
  const double root = std::sqrt(a1 * a1 - 4.0 * a2);
  return {(a1 + root) / 2.0, (a1 - root) / 2.0};
}

// y(t) of N(s)/((1 + t1 s)(1 + t2 s)...) for distinct time constants and a numerator of lower
// degree (coefficients in ascending powers): the sum of its residues.
double Response(const std::vector<double>& num, const std::vector<double>& tau, double t) {
  double lead = 1.0;
  for (const double tj : tau) lead *= tj;
  double y = 0.0;
  for (std::size_t i = 0; i < tau.size(); ++i) {
    const double p = -1.0 / tau[i];
    double n = 0.0;
    for (std::size_t k = num.size(); k-- > 0;) n = n * p + num[k];
    double d = lead;
    for (std::size_t j = 0; j < tau.size(); ++j)
      if (j != i) d *= p + 1.0 / tau[j];
    y += n / d * std::exp(p * t);
  }
  return y;
}

// IEEEST on the speed: a step of the input through the filter, both lead-lags and the
// washout; STAB1: the same through its washout and two lead-lags. RK4 at 0.5 ms.
TEST(TxStabilizerResponseTest, StepResponsesOfTheChainsFollowTheirClosedForms) {
  struct TChain {
    const char* Name;
    std::int16_t Id;
    std::vector<std::int32_t> Integers;
    std::vector<float> Values;
    std::vector<double> Numerator;  // of the step's transform times s
    std::vector<double> Tau;
  };
  const double d = 0.01;
  std::vector<TChain> chains;
  {
    const float a1 = 0.3F, a2 = 0.02F, a3 = 0.05F, a5 = 0.1F, a6 = 0.004F;
    const float t1 = 0.5F, t2 = 0.25F, t3 = 0.08F, t4 = 0.4F, t5 = 1.5F, t6 = 1.0F, ks = 2.0F;
    std::vector<double> num = Times(Times({1.0, a5, a6}, {1.0, t1}), {1.0, t3});
    for (double& c : num) c *= d * ks * t5;
    std::vector<double> tau = QuadraticTimeConstants(a1, a2);
    for (const double t : {static_cast<double>(a3), static_cast<double>(t2), static_cast<double>(t4),
                           static_cast<double>(t6)})
      tau.push_back(t);
    chains.push_back({"IEEEST", 4010, {1, 0}, {a1, a2, a3, 0, a5, a6, t1, t2, t3, t4, t5, t6, ks, 10, -10, 0, 0, 0},
                      num, tau});
  }
  {
    const float kOverT = 0.5F, t = 2.0F, ratio1 = 3.0F, t3 = 0.1F, ratio2 = 0.5F, t4 = 0.4F;
    const double k = static_cast<double>(t) * kOverT;
    std::vector<double> num = Times({1.0, static_cast<double>(t3) * ratio1}, {1.0, static_cast<double>(t4) * ratio2});
    for (double& c : num) c *= d * k;
    chains.push_back({"STAB1", 4050, {}, {kOverT, t, ratio1, t3, ratio2, t4, 10}, num, {t, t3, t4}});
  }
  for (const TChain& chain : chains) {
    SCOPED_TRACE(chain.Name);
    TTxDrivenStabilizer h(chain.Id, chain.Integers, chain.Values);
    ASSERT_TRUE(h.Read);
    ASSERT_TRUE(h.Start());
    EXPECT_EQ(h.Output(), 0.0);
    h.Machine->Speed = d;
    double worst = 0.0;
    double peak = 0.0;
    for (int k = 1; k <= 10000; ++k) {
      h.Step(500);
      const double t = k * 5e-4;
      worst = std::max(worst, std::fabs(h.Output() - Response(chain.Numerator, chain.Tau, t)));
      peak = std::max(peak, std::fabs(h.Output()));
    }
    EXPECT_LE(worst, 1e-6);
    EXPECT_GT(peak, 1e-3);
  }
}

// ---- normalisation ----

TEST(TxStabilizerResponseTest, BlocksNormaliseAsTheirTimeConstantsSay) {
  bool ok = false;
  struct TRow {
    const char* Name;
    TTxPolyIntegrationObject Block;
    int Degree;
    double Gain;  // of a block of degree 0: output over input
  };
  const TRow rows[] = {
      {"lead-lag with zero lag", TxStabilizerLeadLag("LL", nullptr, 0.5, 0.0), 0, 1.0},
      {"lead-lag with zero lag, lead kept", TTxPolyIntegrationObject::CreateFirstOrder("LL", nullptr, 1, 1, 0.5, 1, 0, ok),
       0, 1.0},
      {"washout with zero lag", TTxPolyIntegrationObject::CreateFirstOrder("W", nullptr, 1, 0, 2, 1, 0, ok), 0, 0.0},
      {"ramp tracking M = 5, N = 1",
       TTxPolyIntegrationObject::CreateBinomial("R", nullptr, 10, 0.5, 0.1, 5, 1, ok), 5, 0.0},
      {"ramp tracking N = 0", TTxPolyIntegrationObject::CreateBinomial("R", nullptr, 10, 0.5, 0.1, 5, 0, ok), 0, 1.0},
      // Orders the filter cannot hold (refused by validation) leave a unity stage.
      {"ramp tracking N = 11", TTxPolyIntegrationObject::CreateBinomial("R", nullptr, 10, 0.5, 0.1, 1, 11, ok), 0, 1.0},
      // M N past 32 bits (4 x 1073741825 = 2^32 + 4) is no order of 4.
      {"ramp tracking M N past 32 bits",
       TTxPolyIntegrationObject::CreateBinomial("R", nullptr, 10, 0.5, 0.1, 1073741825, 4, ok), 0, 1.0},
      // An improper block keeps degree 0 and passes its input times its numerator constant.
      {"improper, denominator of degree 1",
       TTxPolyIntegrationObject::CreatePoly2("F", nullptr, 4, 1.0, 0.1, 0.01, 1.0, 0.3, 0.0, ok), 0, 1.0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TTxPolyIntegrationObject b = row.Block;
    EXPECT_EQ(b.DenDegree, row.Degree);
    if (row.Degree == 0) {
      b.BlockInput = 0.7;
      EXPECT_DOUBLE_EQ(b.BlockOutput(), row.Gain * 0.7);
    }
  }

  // The models: IEEEST's filter with A2 = A4 = 0 is of degree 2 and leaves its third and
  // fourth states unused at zero derivatives; with A1 .. A4 = 0 it passes its input; PSS2A's
  // ramp-tracking filter of M = 5, N = 1 leaves five states unused; A = Ta = Tb = 0 is unity.
  struct TModelRow {
    const char* Name;
    std::int16_t Id;
    std::vector<std::int32_t> Integers;
    std::vector<float> Values;
    int Degree;
    std::vector<int> Unused;  // model states
  };
  const TModelRow models[] = {
      {"IEEEST A2 = A4 = 0", 4010, {5, 0},
       {0.3F, 0, 0.1F, 0, 0.2F, 0.01F, 0, 0.02F, 0, 0, 1.65F, 1.65F, 3, 0.1F, -0.1F, 0, 0, 0}, 2, {2, 3, 5}},
      {"IEEEST A1 .. A4 = 0", 4010, {5, 0},
       {0, 0, 0, 0, 0.2F, 0.01F, 0, 0.02F, 0, 0, 1.65F, 1.65F, 3, 0.1F, -0.1F, 0, 0, 0}, 0, {0, 1, 2, 3, 5}},
      {"PSS2A M = 5, N = 1", 4030, {1, 0, 3, 0, 5, 1},
       {10, 10, 0, 10, 0, 10, 1.47F, 1, 0.5F, 0.1F, 4, 0.16F, 0.02F, 0.16F, 0.02F, 0.1F, -0.1F, 0, 0, 0, 1}, 5,
       {2, 4, 13, 14, 15, 16, 17, 18}},
  };
  for (const TModelRow& row : models) {
    SCOPED_TRACE(row.Name);
    TTxDrivenStabilizer h(row.Id, row.Integers, row.Values);
    ASSERT_TRUE(h.Start());
    const TTxPolyIntegrationObject* block = nullptr;
    if (const auto* s = dynamic_cast<const TTxIEEESTStabilizer*>(h.Stabilizer)) block = &s->Filter;
    if (const auto* s = dynamic_cast<const TTxPSS2AStabilizer*>(h.Stabilizer)) {
      block = &s->RampTrack;
      EXPECT_EQ(s->LeadLagAB.DenDegree, 0);
      EXPECT_EQ(s->LeadLagAB.Num(0), 1.0);
    }
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->DenDegree, row.Degree);
    h.Gen.EtMag = 1.05;
    h.Machine->Speed = 0.01;
    h.RunFor(0.2);
    for (int k = 0; k < h.Stabilizer->NumberOfStates(); ++k) {
      const bool unused = std::find(row.Unused.begin(), row.Unused.end(), k) != row.Unused.end();
      EXPECT_EQ(h.Integrator.IsAlgebraic(h.Stabilizer->FirstStateIndex() + k), unused) << k;
      if (unused) {
        EXPECT_EQ(h.Derivative(k), 0.0) << k;
      }
    }
    if (row.Degree == 0 && row.Id == 4010) {
      const auto* s = dynamic_cast<const TTxIEEESTStabilizer*>(h.Stabilizer);
      EXPECT_DOUBLE_EQ(s->Filter.BlockOutput(), 1.05);
    }
  }
}

// ---- thresholds ----

// The cut-offs at their thresholds: a voltage exactly at one keeps the output, one beyond it
// gives 0. The input is driven first so that the output is not 0.
TEST(TxStabilizerResponseTest, CutOffsActOnlyBeyondTheirThresholds) {
  struct TRow {
    const char* Name;
    std::int16_t Id;
    std::vector<std::int32_t> Integers;
    std::vector<float> Values;
    double At;      // a terminal voltage at the threshold
    double Beyond;  // beyond it (NaN: nothing cuts)
  };
  const double none = std::nan("");
  const auto ieeest = [](float vcu, float vcl) {
    return std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0.02F, 0, 0, 1.65F, 1.65F, 3, 10, -10, vcu, vcl, 0};
  };
  const auto ie2st = [](float vcu, float vcl) {
    return std::vector<float>{5, 0, 0, 0, 15, 15, 0.05F, 0.02F, 0.05F, 0.02F, 0, 0, 10, -10, vcu, vcl};
  };
  std::vector<float> wsccst = {0, 0, 6, 0, 10, 0.1F, 1, 0.05F, 0.2F, 0.05F, 0, 1, 0.1F, 1};
  wsccst.resize(28, 0.0F);
  const std::vector<float> psssb = {2, 2, 2, 0, 0, 2, 0.2F, 1, 1, 0.5F, 0.1F, 15, 0.2F, 0.2F, 0.2F, 0.2F, 1, -1,
                                    0, 0, 0, 0, 0, 0.1F};
  const TRow rows[] = {
      {"IEEEST Vcu", 4010, {1, 0}, ieeest(1.1F, 0), 1.1F, 1.1F + 1e-6},
      {"IEEEST Vcl", 4010, {1, 0}, ieeest(0, 0.9F), 0.9F, 0.9F - 1e-6},
      {"IEEEST Vcu = Vcl = 0", 4010, {1, 0}, ieeest(0, 0), 3.0, none},
      {"IEEEST Vcl = 0 at a low voltage", 4010, {1, 0}, ieeest(0, 0), 0.01, none},
      {"IEEEST Vcu = 999", 4010, {1, 0}, ieeest(999, 0), 1000.0, none},
      {"IEE2ST Vcu", 4020, {1, 0, 0, 0}, ie2st(1.1F, 0), 1.1F, 1.1F + 1e-6},
      {"IEE2ST Vcl", 4020, {1, 0, 0, 0}, ie2st(0, 0.95F), 0.95F, 0.95F - 1e-6},
      {"ST2CUT Vcu", 4100, {1, 0, 0, 0}, ie2st(0.1F, 0), 1.0 + 0.1F, 1.0 + 0.1F + 1e-6},
      {"ST2CUT Vcl", 4100, {1, 0, 0, 0}, ie2st(0, -0.1F), 1.0 - 0.1F, 1.0 - 0.1F - 1e-6},
      {"ST2CUT Vcu = Vcl = 0", 4100, {1, 0, 0, 0}, ie2st(0, 0), 1.5, none},
      {"WSCCST Vcutoff above", 4070, {1}, wsccst, 1.0 + 0.1F, 1.0 + 0.1F + 1e-6},
      {"WSCCST Vcutoff below", 4070, {1}, wsccst, 1.0 - 0.1F, 1.0 - 0.1F - 1e-6},
      {"PSSSB Vcutoff", 4040, {1, 0, 0, 0, 5, 1}, psssb, 1.0 - 0.1F, 1.0 - 0.1F - 1e-6},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TTxDrivenStabilizer h(row.Id, row.Integers, row.Values);
    ASSERT_TRUE(h.Read);
    ASSERT_TRUE(h.Start());
    h.Machine->Speed = 0.01;
    h.RunFor(0.3);
    h.Gen.EtMag = row.At;
    const double kept = h.Output();
    EXPECT_GT(std::fabs(kept), 1e-4);
    if (!std::isnan(row.Beyond)) {
      h.Gen.EtMag = row.Beyond;
      EXPECT_EQ(h.Output(), 0.0);
    }
  }
}

// The output limits: a value at a limit passes unchanged and unreported, one beyond is
// clamped and reported under "VsOut"; limits of 0 give 0 and a report whenever the unlimited
// signal is not 0.
TEST(TxStabilizerResponseTest, OutputLimitsClampOnlyBeyondTheirValues) {
  // STAB4 gives its last lag's state x6 clamped to [L1, L2].
  TTxDrivenStabilizer stab4(4065, {}, {-1.6F, 0.1F, 0.25F, 2, 0.15F, 0.04F, 0.02F, 0.05F, 0.05F, -0.1F, 0.1F});
  ASSERT_TRUE(stab4.Start());
  stab4.Integrator.LogLimitViolations = true;
  stab4.Integrator.SetState(stab4.Stabilizer->FirstStateIndex() + 5, static_cast<double>(0.1F));
  EXPECT_EQ(stab4.Output(), static_cast<double>(0.1F));
  EXPECT_TRUE(stab4.Integrator.LimitViolations().empty());
  stab4.Integrator.SetState(stab4.Stabilizer->FirstStateIndex() + 5, 0.2);
  EXPECT_EQ(stab4.Output(), static_cast<double>(0.1F));
  ASSERT_EQ(stab4.Integrator.LimitViolations().size(), 1U);
  EXPECT_EQ(stab4.Integrator.LimitViolations()[0].Text, "VsOut");
  EXPECT_EQ(stab4.Integrator.LimitViolations()[0].Kind, 1);

  // IEEEST with Lsmax = Lsmin = 0.
  TTxDrivenStabilizer ieeest(4010, {1, 0}, {0, 0, 0, 0, 0, 0, 0, 0.02F, 0, 0, 1.65F, 1.65F, 3, 0, 0, 0, 0, 0});
  ASSERT_TRUE(ieeest.Start());
  ieeest.Integrator.LogLimitViolations = true;
  EXPECT_EQ(ieeest.Output(), 0.0);
  EXPECT_TRUE(ieeest.Integrator.LimitViolations().empty());
  ieeest.Machine->Speed = 0.01;
  ieeest.RunFor(0.1);
  EXPECT_EQ(ieeest.Highest, 0.0);
  EXPECT_EQ(ieeest.Lowest, 0.0);
  EXPECT_FALSE(ieeest.Integrator.LimitViolations().empty());
  // With the limits off the unlimited signal passes.
  ieeest.Integrator.IgnoreLimits = true;
  EXPECT_GT(ieeest.Output(), 1e-3);
}

// ---- edge cases ----

// The inputs the machine gives: before the start and after it.
struct TDrive {
  double Speed = 0.0;
  double Pe = 0.5;
  double Vt = 1.0;
  double Q = 0.3;
};

struct TEdge {
  const char* Name;
  const char* Model;
  std::map<int, std::int32_t> Integers;  // edits of the model's usual record
  std::map<int, float> Values;
  TDrive After;
  double Seconds;
  std::function<void(TTxDrivenStabilizer&)> Check;
};

template <class T>
const T& As(const TTxDrivenStabilizer& h) {
  return dynamic_cast<const T&>(*h.Stabilizer);
}

void ZeroThroughout(TTxDrivenStabilizer& h) {
  EXPECT_EQ(h.Highest, 0.0);
  EXPECT_EQ(h.Lowest, 0.0);
}

// State k algebraic at the value given.
std::function<void(TTxDrivenStabilizer&)> AlgebraicAt(int k, std::function<double(TTxDrivenStabilizer&)> value) {
  return [k, value](TTxDrivenStabilizer& h) {
    EXPECT_TRUE(h.Integrator.IsAlgebraic(h.Stabilizer->FirstStateIndex() + k));
    EXPECT_NEAR(h.State(k), value(h), 1e-15);
    EXPECT_EQ(h.Derivative(k), 0.0);
    EXPECT_GT(std::fabs(h.State(k)), 1e-6);
  };
}

TEST(TxStabilizerResponseTest, EveryModelsEdgeCases) {
  const TDrive speedStep{0.01};
  const TDrive powerStep{0.0, 0.6};
  const TDrive everything{0.01, 0.7, 1.1, 0.5};
  const TEdge edges[] = {
      // IEEEST.
      {"IEEEST code 6: no input", "IEEEST", {{0, 6}}, {}, everything, 1.0, ZeroThroughout},
      {"IEEEST code 0: no input", "IEEEST", {{0, 0}}, {}, everything, 1.0, ZeroThroughout},
      {"IEEEST code 7: no input", "IEEEST", {{0, 7}}, {}, everything, 1.0, ZeroThroughout},
      {"IEEEST T5 = 0: the washout a lag to Ks times the input", "IEEEST", {{0, 5}},
       {{10, 0}, {13, 10}, {14, -10}}, TDrive{}, 20.0,
       [](TTxDrivenStabilizer& h) { EXPECT_NEAR(h.Output(), 3.0 * 1.0, 1e-4); }},
      {"IEEEST T6 = 0: 0", "IEEEST", {}, {{11, 0}}, speedStep, 1.0, ZeroThroughout},
      // IEE2ST.
      {"IEE2ST T1 = 0: transducer 1 algebraic", "IEE2ST", {}, {}, speedStep, 0.2,
       AlgebraicAt(0, [](TTxDrivenStabilizer&) { return 5.0 * 0.01; })},
      {"IEE2ST K1 = K2 = 0: 0", "IEE2ST", {}, {{0, 0}, {1, 0}}, everything, 1.0, ZeroThroughout},
      {"IEE2ST Ics2 = 0: the second path gives nothing", "IEE2ST", {{0, 6}, {2, 0}}, {{1, 5}, {3, 0.1F}}, everything,
       1.0,
       [](TTxDrivenStabilizer& h) {
         EXPECT_EQ(h.State(1), 0.0);
         ZeroThroughout(h);
       }},
      // PSS2A.
      {"PSS2A Tw1 = 0 and no second input: 0", "PSS2A", {{2, 0}}, {{0, 0}}, speedStep, 1.0, ZeroThroughout},
      {"PSS2A Tw2 = 0: washout 2 bypassed", "PSS2A", {{2, 0}}, {{1, 0}}, speedStep, 0.5,
       [](TTxDrivenStabilizer& h) {
         const auto& s = As<TTxPSS2AStabilizer>(h);
         EXPECT_EQ(s.Washout2.BlockOutput(), s.Washout1.BlockOutput());
         EXPECT_GT(std::fabs(s.Washout1.BlockOutput()), 1e-4);
       }},
      {"PSS2A T6 = 0: x3 is washout 2's output", "PSS2A", {{2, 0}}, {}, speedStep, 0.5,
       AlgebraicAt(2, [](TTxDrivenStabilizer& h) { return As<TTxPSS2AStabilizer>(h).Washout2.BlockOutput(); })},
      {"PSS2A T7 = 0: x6 is Ks2 times washout 4's output", "PSS2A", {{0, 0}}, {{5, 0}}, powerStep, 0.5,
       AlgebraicAt(5, [](TTxDrivenStabilizer& h) { return 1.47F * As<TTxPSS2AStabilizer>(h).Washout4.BlockOutput(); })},
      {"PSS2A Ks4 = 1: transducer 2 subtracted after the ramp filter", "PSS2A", {}, {}, everything, 0.5,
       [](TTxDrivenStabilizer& h) {
         const auto& s = As<TTxPSS2AStabilizer>(h);
         EXPECT_NEAR(s.LeadLag1.BlockInput, 4.0 * (s.RampTrack.BlockOutput() - h.State(5)), 1e-15);
         EXPECT_GT(std::fabs(h.State(5)), 1e-4);
       }},
      {"PSS2A Ks4 = 0: nothing subtracted", "PSS2A", {}, {{20, 0}}, everything, 0.5,
       [](TTxDrivenStabilizer& h) {
         const auto& s = As<TTxPSS2AStabilizer>(h);
         EXPECT_NEAR(s.LeadLag1.BlockInput, 4.0 * s.RampTrack.BlockOutput(), 1e-15);
       }},
      {"PSS2A Vstmax = Vstmin = 0: 0", "PSS2A", {}, {{15, 0}, {16, 0}}, everything, 1.0, ZeroThroughout},
      // PSS2B.
      {"PSS2B input beyond Vsi1max at the start: clamped from the start", "PSS2B", {{0, 5}, {2, 0}}, {{17, 0.5F}},
       TDrive{}, 1.0,
       [](TTxDrivenStabilizer& h) {
         EXPECT_EQ(As<TTxPSS2BStabilizer>(h).Washout1.BlockInput, static_cast<double>(0.5F));
         ZeroThroughout(h);
       }},
      {"PSS2B Vsi1max = Vsi1min = 0: path 1 sees 0", "PSS2B", {{2, 0}}, {{17, 0}, {18, 0}}, speedStep, 1.0,
       ZeroThroughout},
      {"PSS2B T11 = 0: lead-lag 3 passes its input", "PSS2B", {}, {{16, 0}}, everything, 0.5,
       [](TTxDrivenStabilizer& h) {
         const auto& s = As<TTxPSS2BStabilizer>(h);
         EXPECT_EQ(s.LeadLag3.BlockOutput(), s.LeadLag3.BlockInput);
         EXPECT_TRUE(h.Integrator.IsAlgebraic(h.Stabilizer->FirstStateIndex() + 19));
         EXPECT_EQ(h.Derivative(19), 0.0);
       }},
      // PSSSB.
      {"PSSSB Sw = 0: the base's output", "PSSSB", {}, {{22, 0.1F}, {20, 1}}, speedStep, 0.5,
       [](TTxDrivenStabilizer& h) {
         const auto& s = As<TTxPSSSBStabilizer>(h);
         EXPECT_EQ(h.Output(),
                   std::clamp(s.LeadLag2.BlockOutput(), static_cast<double>(-0.1F), static_cast<double>(0.1F)));
         EXPECT_EQ(s.BoostWashout.BlockOutput(), 0.0);
       }},
      {"PSSSB Sw = 1, Vk = 0.1, Vtl = 0.05: a boost capped at 0.05, then decaying", "PSSSB", {{2, 0}},
       {{18, 1}, {20, 1}, {21, 0.05F}, {22, 0.1F}}, TDrive{}, 1.0,
       [](TTxDrivenStabilizer& h) {
         EXPECT_DOUBLE_EQ(h.Highest, static_cast<double>(0.05F));
         EXPECT_NEAR(h.Output(), 0.1 * std::exp(-1.0), 1e-6);
       }},
      {"PSSSB Td1 = 0: xb is the boost level", "PSSSB", {}, {{18, 1}, {20, 1}, {22, 0.1F}}, TDrive{}, 0.2,
       AlgebraicAt(18, [](TTxDrivenStabilizer&) { return static_cast<double>(0.1F); })},
      // STAB1.
      {"STAB1 T = 0: 0", "STAB1", {}, {{1, 0}}, speedStep, 1.0, ZeroThroughout},
      {"STAB1 T3 = 0: the first stage a unity gain", "STAB1", {}, {{3, 0}}, speedStep, 0.5,
       [](TTxDrivenStabilizer& h) {
         const auto& s = As<TTxSTAB1Stabilizer>(h);
         EXPECT_EQ(s.LeadLag1.BlockOutput(), s.LeadLag1.BlockInput);
         EXPECT_GT(std::fabs(s.LeadLag1.BlockInput), 1e-4);
       }},
      {"STAB1 Hlim = 0: 0", "STAB1", {}, {{6, 0}}, speedStep, 1.0, ZeroThroughout},
      // STAB2A.
      {"STAB2A T3 = 0: x4 is K3 times the filtered power", "STAB2A", {}, {{3, 0}}, powerStep, 0.5,
       AlgebraicAt(3, [](TTxDrivenStabilizer& h) { return 0.05F * As<TTxSTAB2AStabilizer>(h).Input.BlockOutput(); })},
      {"STAB2A T2 = 0: 0", "STAB2A", {}, {{1, 0}}, powerStep, 1.0, ZeroThroughout},
      {"STAB2A K5 = 0: 0", "STAB2A", {}, {{5, 0}}, powerStep, 1.0, ZeroThroughout},
      // STAB3.
      {"STAB3 at rest: x1 is the initial power, x2 0", "STAB3", {}, {}, TDrive{}, 1.0,
       [](TTxDrivenStabilizer& h) {
         EXPECT_EQ(h.State(0), 0.5);
         EXPECT_EQ(h.State(1), 0.0);
         ZeroThroughout(h);
       }},
      {"STAB3 Tt = 0: x1 is the power", "STAB3", {}, {{0, 0}}, powerStep, 0.2,
       AlgebraicAt(0, [](TTxDrivenStabilizer&) { return 0.6; })},
      {"STAB3 Tx1 = 0: x2 stays 0", "STAB3", {}, {{1, 0}}, powerStep, 1.0,
       [](TTxDrivenStabilizer& h) {
         EXPECT_EQ(h.State(1), 0.0);
         ZeroThroughout(h);
       }},
      {"STAB3 a rise in power: a transient against x2's rise, decaying with Tx2", "STAB3", {}, {{4, 10}}, powerStep,
       10.0,
       [](TTxDrivenStabilizer& h) {
         EXPECT_LT(h.Lowest, -1e-3);
         EXPECT_EQ(h.Highest, 0.0);
         EXPECT_NEAR(h.State(1), 0.1, 1e-6);
         EXPECT_NEAR(h.Output(), 0.0, 1e-6);
       }},
      // STAB4.
      {"STAB4 at rest: x1 is the initial power, the others 0", "STAB4", {}, {}, TDrive{}, 1.0,
       [](TTxDrivenStabilizer& h) {
         EXPECT_EQ(h.State(0), 0.5);
         for (int k = 1; k < 6; ++k) EXPECT_EQ(h.State(k), 0.0) << k;
         ZeroThroughout(h);
       }},
      {"STAB4 Td = Te = 0: the second lead-lag's output, clamped", "STAB4", {}, {{7, 0}, {8, 0}, {9, -10}, {10, 10}},
       powerStep, 0.5,
       [](TTxDrivenStabilizer& h) {
         EXPECT_EQ(h.Output(), As<TTxSTAB4Stabilizer>(h).LeadLag2.BlockOutput());
         EXPECT_GT(std::fabs(h.Output()), 1e-4);
       }},
      {"STAB4 L1 = L2 = 0: 0", "STAB4", {}, {{9, 0}, {10, 0}}, powerStep, 1.0, ZeroThroughout},
      // WSCCST.
      {"WSCCST Tqv = 0: x1 is Kqv times the voltage deviation", "WSCCST", {}, {{1, 0}, {12, 0}},
       TDrive{0, 0.5, 1.02}, 0.2, AlgebraicAt(0, [](TTxDrivenStabilizer&) { return 1.0 * (1.02 - 1.0); })},
      {"WSCCST Vsmax = 0: no upper limit", "WSCCST", {}, {{11, 0}, {12, 0}, {13, 1}}, speedStep, 0.5,
       [](TTxDrivenStabilizer& h) { EXPECT_GT(h.Highest, 0.1); }},
      {"WSCCST Vslow = 0: never below 0", "WSCCST", {}, {{11, 1}, {12, 0}, {13, 0}}, TDrive{-0.01}, 0.5,
       [](TTxDrivenStabilizer& h) {
         EXPECT_EQ(h.Lowest, 0.0);
         EXPECT_LT(As<TTxWSCCSTStabilizer>(h).LeadLag3.BlockOutput(), -1e-3);
       }},
      // STBSVC, on the machine's reactive power.
      {"STBSVC at rest: 0 although the reactive power is not", "STBSVC", {{0, 0}, {1, 2}}, {}, TDrive{}, 1.0,
       [](TTxDrivenStabilizer& h) {
         EXPECT_NEAR(h.State(2), 0.3, 1e-15);
         ZeroThroughout(h);
       }},
      {"STBSVC Ts14 = 0: 0", "STBSVC", {{0, 0}, {1, 2}}, {{5, 0}}, everything, 1.0, ZeroThroughout},
      {"STBSVC VSCS = 0: 0", "STBSVC", {{0, 0}, {1, 2}}, {{7, 0}}, everything, 1.0, ZeroThroughout},
  };
  std::map<std::string, test::TTxStabilizerRecord> usual;
  for (const test::TTxStabilizerRecord& r : test::TxStabilizerRecords()) usual.emplace(r.Name, r);
  for (const TEdge& edge : edges) {
    SCOPED_TRACE(edge.Name);
    test::TTxStabilizerRecord r = usual.at(edge.Model);
    for (const auto& [at, value] : edge.Integers) r.Integers.at(static_cast<std::size_t>(at)) = value;
    for (const auto& [at, value] : edge.Values) r.Values.at(static_cast<std::size_t>(at)) = value;
    TTxDrivenStabilizer h(r.Id, r.Integers, r.Values);
    ASSERT_TRUE(h.Read);
    h.Gen.Pt = 0.5;
    h.Gen.P0OnGenBase = 0.5F;
    h.Gen.Qt = 0.3;
    h.Machine->Pe = h.Machine->Pm = 0.5;
    // A stabilizer that has not been initialised gives the exciter 0.
    EXPECT_EQ(h.Output(), 0.0);
    ASSERT_TRUE(h.Start());
    h.Machine->Speed = edge.After.Speed;
    h.Gen.Pt = h.Machine->Pe = edge.After.Pe;
    h.Gen.EtMag = edge.After.Vt;
    h.Gen.Qt = edge.After.Q;
    h.RunFor(edge.Seconds);
    edge.Check(h);
  }
}

}  // namespace stabilizer_response_test
}  // namespace ky
