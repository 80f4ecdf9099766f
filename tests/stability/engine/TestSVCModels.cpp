// The static var compensators in runs of a two-bus system (bus 1 infinite, the SVC at bus 2
// holding it at 1.02 pu): every model starts with its susceptance at the power flow's and
// every derivative zero; a susceptance change up to 1e-4 pu leaves the matrix alone and a
// larger one adds exactly the difference; the regulators raise the susceptance when the
// voltage sags, within their limits; and the edge cases of the voltage override, a zero error
// limit and a zero BPASVC gain.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "foundation/KyStream.h"
#include "stability/engine/Generators.h"
#include "stability/engine/Integrator.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SVCModels.h"
#include "stability/engine/SolutionObject.h"
#include "stability/engine/TxNetworkStreamBuilder.h"

namespace ky {
namespace svc_models_test {
namespace {

using test::TTxStreamBuilder;

float IntField(std::int32_t v) {
  float f = 0.0F;
  static_assert(sizeof f == sizeof v);
  std::memcpy(&f, &v, sizeof f);
  return f;
}

// V2 = 1.02 on a reactance of 0.1 to the infinite bus: the SVC injects 0.204 pu.
constexpr double kV2 = 1.02;
constexpr double kQ = 0.204;

struct TSvcCase {
  const char* Name;
  std::int16_t Id;
  std::vector<float> Values;  // the record after the model header
};

// The CSVGN1 family: K, T1, T2, T3, T4, T5, RMIN (Mvar), VMAX, VMIN, CBASE (Mvar).
const std::vector<float> kCSVGN1 = {100, 1, 0, 10, 0, 0.02F, -50, 1.1F, -1.1F, 100};

std::vector<float> With(std::vector<float> v, std::initializer_list<float> more) {
  v.insert(v.end(), more);
  return v;
}

// IB, TS1, VEMAX, TS2, TS3, TS4, TS5, KSVS, KSD, BMAX, B'MAX, B'MIN, BMIN, TS6, DV.
std::vector<float> CSVGN5(float vemax = 1.0F, float dv = 0.0F) {
  return {IntField(0), 0.01F, vemax, 0.5F, 2.0F, 0, 0, 10, 0, 1.0F, 0.9F, -0.5F, -0.6F, 0.05F, dv};
}

// TS1, VEMAX, A1, A2, A3, A4, T5, T6, K, KSD, BMAX, B'MAX, B'MIN, BMIN, TS6, DV.
std::vector<float> BPASVC(float k = 10.0F, float dv = 0.0F) {
  return {0.01F, 1, 0.5F, 2, 1, 1, 0, 0, k, 0, 1.0F, 0.9F, -0.5F, -0.6F, 0.05F, dv};
}

struct TSvcRun {
  TTxSolutionObject Engine{nullptr};
  TTxGenObject* Gen = nullptr;
  TTxGenericSVCModel* Svc = nullptr;
  void RunTo(double seconds) {
    TTxTime t;
    SecondsToMinuteMicros(t, seconds);
    Engine.RunToTime(false, t, 0);
  }
  double V2() { return ComplexAbs(Engine.PowerSystemOf().BusByNumber(2)->V); }
};

// An extra shunt admittance B at bus 2 from the time given (0: none).
void Prepare(TSvcRun& run, const TSvcCase& c, double sagAt = 0.0, double sagB = 0.0) {
  TTxStreamBuilder b;
  b.Header(230).RunOptions(2000, 3000000);
  b.EndOptions();
  b.Section(50, 1).Island(1, 1);
  b.Section(100, 2);
  b.Bus(1, "B1", 1, 0, 0, 230.0F, 1.0, 0.0, 1);
  b.Bus(2, "B2", 1, 0, 0, 230.0F, kV2, 0.0);
  b.Section(200, 1);
  b.I16(1).I32(2).Text16("1").Single(0.0F).Single(static_cast<float>(kQ)).Single(100.0F).Single(0).Single(0).Single(1).U16(1);
  TTxStreamBuilder r = test::ModelHeader(2, "1");
  for (float v : c.Values) r.Single(v);
  b.I16(c.Id).I32(static_cast<std::int32_t>(r.Bytes.size()));
  b.Bytes.insert(b.Bytes.end(), r.Bytes.begin(), r.Bytes.end());
  b.Section(500, 1);
  test::TTxLineRecord line{1, 2};
  line.R = 0.0F, line.X = 0.1F;
  test::PutLine(b, line);
  b.EndSections();
  const int events = sagAt > 0.0 ? 1 : 0;
  b.U16(1000).I32(events).U16(0);
  if (events > 0) {
    b.U16(1).Time(static_cast<std::int32_t>(sagAt * 1e6)).Byte(1).I32(2).I32(0).Text16("").Byte(3);
    b.Double(0.0).Double(sagB).Double(0).I16(0).I32(0);
  }
  b.EndTrailer();
  ASSERT_TRUE(test::ReadStream(run.Engine, b.Bytes)) << run.Engine.ErrorText();
  run.Engine.PrepareEngine();
  run.Gen = run.Engine.PowerSystemOf().Generators.ByIndex(1);
  ASSERT_NE(run.Gen, nullptr);
  run.Svc = dynamic_cast<TTxGenericSVCModel*>(run.Gen->Machine());
  ASSERT_NE(run.Svc, nullptr) << c.Name;
}

const TSvcCase kCases[] = {
    {"CSVGN1", 1310, kCSVGN1},
    {"CSVGN3", 1315, With(kCSVGN1, {0.1F})},
    {"CSVGN4 on its own bus", 1320, With(With({IntField(2)}, {100, 1, 0, 10, 0, 0.02F, -50, 1.1F, -1.1F, 100}), {0.1F})},
    {"CSVGN5", 1325, CSVGN5()},
    {"CSVGN6", 1330, With(CSVGN5(), {-1, 1, -1, 0.1F, 0, 0, 0})},
    {"BPASVC", 1340, BPASVC()},
};

TEST(TxSVCModelTest, EverySVCStartsAtThePowerFlowsSusceptanceWithZeroDerivatives) {
  for (const TSvcCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    TSvcRun run;
    Prepare(run, c);
    if (run.Svc == nullptr) continue;
    const double b0 = kQ / (kV2 * kV2);
    EXPECT_NEAR(run.Svc->B, b0, 1e-6);
    EXPECT_NEAR(run.Svc->SvcSusceptance(), run.Svc->B, 1e-12);
    TTxIntegrationObject& integrator = run.Engine.Integrator();
    TKyDVector dx = TKyDVector::CreateFilled(integrator.StateCount());
    TKyDVector& x = integrator.States;
    TKyBVector algebraic = integrator.AlgebraicFlags;
    run.Svc->UpdateAlgebraicStates(x, algebraic);
    run.Svc->ComputeDerivatives(dx);
    for (int k = 1; k <= integrator.StateCount(); ++k) {
      if (!integrator.IsAlgebraic(k)) {
        EXPECT_NEAR(dx.Get(k), 0.0, 1e-9) << "state " << k;
      }
    }
    run.RunTo(0.5);
    EXPECT_NEAR(run.V2(), kV2, 1e-6) << "flat";
    EXPECT_NEAR(run.Svc->B, b0, 1e-6);
  }
}

TEST(TxSVCModelTest, OnlyAChangeAbove1e4ReachesTheMatrixAndThenExactly) {
  TSvcRun run;
  Prepare(run, kCases[0]);
  auto* svc = static_cast<TTxCSVGN1SVC*>(run.Svc);
  TTxIntegrationObject& integrator = run.Engine.Integrator();
  const int thyristor = svc->FirstStateIndex() + 2;
  struct TChangeRow {
    double Change;  // of the susceptance, pu on the system base (Mbase = Sbase)
    bool Reaches;
  };
  for (const TChangeRow& r : {TChangeRow{0.5e-4, false}, TChangeRow{1e-4 * 0.999, false}, TChangeRow{3e-4, true},
                              TChangeRow{-0.02, true}}) {
    SCOPED_TRACE(r.Change);
    const double b = svc->B;
    // The thyristor state lowers the susceptance: raise it by the change.
    integrator.SetState(thyristor, integrator.GetState(thyristor) - r.Change);
    TComplex entry{0.5, -3.0};
    bool changed = false;
    svc->CheckAdmittanceChange(changed, entry);
    EXPECT_EQ(changed, r.Reaches);
    EXPECT_EQ(entry.Re, 0.5);
    if (r.Reaches) {
      EXPECT_NEAR(entry.Im, -3.0 + r.Change, 1e-12);
      EXPECT_NEAR(svc->B, b + r.Change, 1e-12);
    } else {
      EXPECT_EQ(entry.Im, -3.0);
      EXPECT_EQ(svc->B, b);
    }
    integrator.SetState(thyristor, integrator.GetState(thyristor) + r.Change);
    svc->B = svc->SvcSusceptance();
  }
}

TEST(TxSVCModelTest, RegulatorsRaiseTheSusceptanceUnderASagWithinTheirLimits) {
  struct TLimitRow {
    TSvcCase Case;
    double High;  // the susceptance's upper limit
  };
  const TLimitRow rows[] = {{kCases[1], 1.0 - (-0.5)}, {kCases[3], 1.0}, {kCases[5], 1.0}};
  for (const TLimitRow& r : rows) {
    SCOPED_TRACE(r.Case.Name);
    TSvcRun run;
    Prepare(run, r.Case, 0.1, -4.0);
    if (run.Svc == nullptr) continue;
    const double b0 = run.Svc->B;
    run.RunTo(0.102);
    const double sag = run.V2();
    EXPECT_LT(sag, kV2 - 0.02);
    double highest = b0;
    for (double t = 0.2; t <= 3.0; t += 0.1) {
      run.RunTo(t);
      highest = std::max(highest, run.Svc->SvcSusceptance());
      EXPECT_LE(run.Svc->SvcSusceptance(), r.High + 1e-9);
    }
    EXPECT_GT(highest, b0 + 0.05) << "the susceptance rises as the voltage sags";
    // CSVGN3's override takes the susceptance to its limit within the first step.
    EXPECT_GE(run.V2(), sag - 1e-9) << "and lifts the voltage back";
  }
}

TEST(TxSVCModelTest, OverrideZeroErrorLimitAndZeroGain) {
  // CSVGN3 with VOV 0.1: an error of 0.15 gives CBASE - 1 at once.
  TSvcRun csvgn3;
  Prepare(csvgn3, kCases[1]);
  auto* c3 = static_cast<TTxCSVGN3SVC*>(csvgn3.Svc);
  c3->VoltageReference -= 0.15;
  EXPECT_NEAR(c3->SvcSusceptance(), c3->CBase - 1.0, 1e-12);
  c3->VoltageReference += 0.3;
  EXPECT_NEAR(c3->SvcSusceptance(), c3->CBase - c3->Rmin, 1e-12);
  // CSVGN5 with VEMAX 0: the regulator's input is 0 whatever the error.
  TSvcRun csvgn5;
  Prepare(csvgn5, {"CSVGN5 VEMAX 0", 1325, CSVGN5(0.0F)});
  auto* c5 = static_cast<TTxCSVGN5SVC*>(csvgn5.Svc);
  c5->VoltageReference += 0.05;
  TKyBVector algebraic = csvgn5.Engine.Integrator().AlgebraicFlags;
  c5->UpdateAlgebraicStates(csvgn5.Engine.Integrator().States, algebraic);
  EXPECT_EQ(c5->Stage1.BlockInput, 0.0);
  // BPASVC with K 0: unity stages, Br 0 and Bpr 0 while the error is within DV.
  TSvcRun bpa;
  Prepare(bpa, {"BPASVC K 0", 1340, BPASVC(0.0F, 0.05F)});
  auto* b = static_cast<TTxCSVGN5SVC*>(bpa.Svc);
  EXPECT_EQ(b->OtherOutputValue(1), 0.0);
  b->VoltageReference += 0.03;
  EXPECT_EQ(b->Bpr(), 0.0);
  b->VoltageReference += 0.05;
  EXPECT_GT(b->Bpr(), 0.0) << "past DV the switched control acts";
}

}  // namespace
}  // namespace svc_models_test
}  // namespace ky
