// Loads and their static load models: the current derivatives against central finite
// differences above and below the low-voltage thresholds, the models' edge cases, the load
// record's model entries, the composite load's mix and the recovering EXTL load.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "foundation/KyStream.h"
#include "stability/engine/Buses.h"
#include "stability/engine/LoadModels.h"
#include "stability/engine/MotorModels.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/TxNetworkStreamBuilder.h"

namespace ky {
namespace {

using test::TTxLoadModelEntry;
using test::TTxStreamBuilder;

constexpr double kPi = 3.14159265358979323846;

// A power system with bus 10 at 1.0 pu (and bus 20) for loads to attach to.
struct TLoadFixture {
  TTxPowerSystem Ps{nullptr};
  TTxMessages Log;
  TLoadFixture() {
    for (std::int32_t n : {10, 20}) {
      auto bus = std::make_unique<TTxBusObject>(&Ps, nullptr);
      bus->Number = n;
      bus->V0 = {1.0, 0.0};
      bus->V0Mag = 1.0;
      bus->SetEnabled(true);
      bus->SetVoltage(bus->V0);
      Ps.Buses.Add(std::move(bus));
    }
    Ps.Buses.SetIndexes();
  }
  // Reads one load record; null when the reader failed.
  std::unique_ptr<TTxLoadObject> Read(const std::function<void(TTxStreamBuilder&)>& write, int version = 230) {
    TTxStreamBuilder b;
    write(b);
    b.I32(0x5A5A5A5A);
    TKyMemoryStream s;
    s.Write(b.Bytes.data(), b.Bytes.size());
    s.SetPosition(0);
    TTxReader reader(s);
    auto load = std::make_unique<TTxLoadObject>(&Ps, nullptr);
    if (!load->ReadLoadRecord(reader, version, Log)) return nullptr;
    EXPECT_EQ(reader.I32("the marker"), 0x5A5A5A5A) << "the record is read to its end";
    return load;
  }
  TTxBusObject& Bus(std::int32_t n) { return *Ps.BusByNumber(n); }
};

// Central differences of a model's drawn current at V.
TTxCurrentJacobian NumericJacobian(const TTxLoadModel& m, const TComplex& v) {
  constexpr double h = 1e-6;
  auto current = [&](double re, double im) {
    double ir = 0.0;
    double ii = 0.0;
    m.CurrentInjection({re, im}, ir, ii);
    return TComplex{ir, ii};
  };
  const TComplex dr = ComplexScale(ComplexSub(current(v.Re + h, v.Im), current(v.Re - h, v.Im)), 0.5 / h);
  const TComplex di = ComplexScale(ComplexSub(current(v.Re, v.Im + h), current(v.Re, v.Im - h)), 0.5 / h);
  return {dr.Re, di.Re, dr.Im, di.Im};
}

TEST(TxLoadModelTest, CurrentJacobiansAgreeWithCentralDifferences) {
  struct TModel {
    const char* Name;
    std::function<std::unique_ptr<TTxLoadModel>()> Make;
  };
  const TModel models[] = {
      {"ZIP", [] { return std::make_unique<TTxZIPLoadModel>(nullptr, nullptr, 0.4, 0.2, 0.3, -0.1, 0.5, 0.25); }},
      {"ZIP power only", [] { return std::make_unique<TTxZIPLoadModel>(nullptr, nullptr, 0.4, 0.2, 0, 0, 0, 0); }},
      {"WSCC",
       [] {
         auto m = std::make_unique<TTxGEWSCCLoadModel>(nullptr, nullptr, 0.3, 0.1, 0.2, 0.1, 0.1, 0.05);
         m->P2 = 0.2F, m->Q2 = 0.1F;
         return m;
       }},
      {"BPA LA",
       [] {
         auto m = std::make_unique<TTxBPATypeLA>(nullptr, nullptr, 0.3, 0.1, 0.2, 0.1, 0.1, 0.05);
         m->P2 = 0.1F, m->Q2 = 0.3F;
         return m;
       }},
      {"IEELBL",
       [] {
         auto m = std::make_unique<TTxIEELLoadModel>(nullptr, nullptr);
         m->A = {0.4F, 0.3F, 0.3F, 0.2F, 0.5F, 0.3F, 0.0F, 0.0F};
         m->N = {0.0F, 1.0F, 2.0F, 0.5F, 1.7F, 3.0F};
         return m;
       }},
      {"DLIGHT", [] { return std::make_unique<TTXDLightLoadModel>(nullptr, nullptr, 1.0, 4.5, 0.75, 0.65, 0.8); }},
  };
  // Above both thresholds, between Vi (0.5) and Vp (0.7), below both; DLIGHT's V0 (0.65)
  // and V1 (0.75) fall among them.
  for (const TModel& model : models) {
    for (double magnitude : {1.05, 0.72, 0.68, 0.6, 0.3}) {
      SCOPED_TRACE(std::string(model.Name) + " at " + std::to_string(magnitude));
      const auto m = model.Make();
      const TComplex v = ComplexFromPolar(magnitude, -0.3);
      TTxCurrentJacobian j;
      EXPECT_TRUE(m->CurrentJacobian(v, j));
      const TTxCurrentJacobian n = NumericJacobian(*m, v);
      for (auto [a, b] : {std::pair{j.IrVr, n.IrVr}, {j.IrVi, n.IrVi}, {j.IiVr, n.IiVr}, {j.IiVi, n.IiVi}})
        EXPECT_NEAR(a, b, 1e-5 * (1.0 + std::abs(b)));
    }
  }
  // The power-law helper on its own.
  const TComplex v{0.9, 0.3};
  TTxCurrentJacobian j;
  AddPowerLawCurrentJacobian(v, 0.5, 1.3, 0.2, 2.6, j);
  TTxIEELLoadModel same(nullptr, nullptr);
  same.A = {0.5F, 0, 0, 0.2F, 0, 0, 0, 0};
  same.N = {1.3F, 0, 0, 2.6F, 0, 0};
  const TTxCurrentJacobian n = NumericJacobian(same, v);
  EXPECT_NEAR(j.IrVr, n.IrVr, 1e-5);
  EXPECT_NEAR(j.IiVi, n.IiVi, 1e-5);
  EXPECT_NEAR(j.IrVi, n.IrVi, 1e-5);
  EXPECT_NEAR(j.IiVr, n.IiVr, 1e-5);
}

TEST(TxLoadModelTest, StaticModelEdgeCases) {
  // ZIP at Vp/2 draws half its constant power; at Vi/2 its current part is scaled by sin(pi/4).
  TTxZIPLoadModel power(nullptr, nullptr, 1.0, 0.5, 0, 0, 0, 0);
  EXPECT_NEAR(power.ActivePower(0.35), 0.5, 1e-7);
  EXPECT_NEAR(power.ReactivePower(0.35), 0.25, 1e-7);
  TTxZIPLoadModel current(nullptr, nullptr, 0, 0, 1.0, 0.5, 0, 0);
  EXPECT_NEAR(current.ActivePower(0.25), 0.25 * std::sin(kPi / 4.0), 1e-7);
  // All six coefficients zero: no injection, zero derivatives.
  TTxZIPLoadModel none(nullptr, nullptr, 0, 0, 0, 0, 0, 0);
  double ir = 1.0;
  double ii = 1.0;
  TTxCurrentJacobian j;
  EXPECT_FALSE(none.CurrentInjection({1.0, 0.0}, ir, ii));
  EXPECT_FALSE(none.CurrentJacobian({1.0, 0.0}, j));
  EXPECT_EQ(ir, 0.0);
  EXPECT_EQ(j.IrVr + j.IrVi + j.IiVr + j.IiVi, 0.0);
  // DLIGHT falls linearly between V1 and V0 and draws nothing below V0.
  TTXDLightLoadModel light(nullptr, nullptr, 1.0, 4.5, 0.75, 0.65, 1.0);
  EXPECT_NEAR(light.ActivePower(0.75), 0.75, 1e-12);
  EXPECT_NEAR(light.ActivePower(0.70), 0.75 * 0.5, 1e-6);
  EXPECT_EQ(light.ActivePower(light.V0), 0.0);
  EXPECT_EQ(light.ActivePower(0.5), 0.0);
  // IEELBL: a zero coefficient ignores its exponent; an exponent of 0 at V = 0 gives 1.
  TTxIEELLoadModel exp(nullptr, nullptr);
  exp.A = {0.5F, 0.0F, 0.25F, 0, 0, 0, 0, 0};
  exp.N = {0.0F, -3.0F, 2.0F, 0, 0, 0};
  EXPECT_NEAR(exp.ActivePower(0.0), 0.5, 1e-12);
  EXPECT_NEAR(exp.ActivePower(2.0), 0.5 + 1.0, 1e-6);
  // The fit scales the ZIP parts to the share and returns the share.
  TTxZIPLoadModel fit(nullptr, nullptr, 1, 1, 1, 1, 2, 2);
  double p = 0.0;
  double q = 0.0;
  EXPECT_TRUE(fit.InitializeShare(p, q, 1e-4, 0.8, 0.4, 0.95));
  EXPECT_NEAR(fit.ActivePower(0.95), 0.8, 1e-6);
  EXPECT_NEAR(fit.ReactivePower(0.95), 0.4, 1e-6);
  EXPECT_EQ(p, 0.8);
  // DLIGHT's fit fails when it draws nothing at V0 but has a share.
  TTXDLightLoadModel dark(nullptr, nullptr, 1.0, 4.5, 0.75, 0.65, 1.0);
  EXPECT_FALSE(dark.InitializeShare(p, q, 1e-4, 0.5, 0.1, 0.6));
  // IMPEDANCE of a load out of service at fitting time takes the shares as G and B.
  TLoadFixture f;
  auto load = f.Read([](TTxStreamBuilder& b) { test::PutLoad(b, 10, "1", 0.5F, 0.2F, {{1, 5002, {}}}, 230, false); });
  ASSERT_NE(load, nullptr);
  load->InitializeLoadModels(0.9, 1e-4);
  const auto* z = static_cast<const TTxImpedanceLoadModel*>(load->StaticModel());
  EXPECT_FLOAT_EQ(static_cast<float>(z->G), 0.5F);
  EXPECT_FLOAT_EQ(static_cast<float>(z->B), 0.2F);
}

TEST(TxLoadModelTest, WSCCFrequencyCoefficientsFollowItsSecondPart) {
  TLoadFixture f;
  for (float p2 : {0.0F, 0.2F}) {
    auto load = f.Read([p2](TTxStreamBuilder& b) {
      test::PutLoad(b, 10, "1", 1.0F, 0.5F, {{1, 5300, {9.0F, 0.1F, 0.1F, 0.2F, 0.2F, 0.3F, 0.3F, p2, 0.0F, 1.5F, 2.5F}}});
    });
    ASSERT_NE(load, nullptr);
    const auto* w = static_cast<const TTxGEWSCCLoadModel*>(load->StaticModel());
    EXPECT_EQ(w->Pz, 0.1F) << "the first value is skipped";
    if (p2 == 0.0F) {
      EXPECT_EQ(w->Kpf, 1.5F);
      EXPECT_EQ(w->Kpf2, 0.0F);
    } else {
      EXPECT_EQ(w->Kpf, 0.0F);
      EXPECT_EQ(w->Kpf2, 1.5F);
      EXPECT_EQ(w->Kqf2, 2.5F);
    }
  }
}

TEST(TxLoadModelTest, LoadRecordEntries) {
  struct TEntryCase {
    const char* Name;
    int Version;
    std::vector<TTxLoadModelEntry> Entries;
    const char* StaticModel;  // "" for none
    int StaticCount;
    bool Frequency;
    const char* Logged;  // part of a log line, "" for none
  };
  const TEntryCase cases[] = {
      {"place 0 ends at once", 230, {}, "", 1, false, ""},
      {"a negative place is skipped with nothing after it", 230, {{-1}, test::ZipEntry(1, 1, 0, 0, 0, 0)}, "ZIP", 1, false, ""},
      {"place 4 is created and not kept", 230, {{4, 5002, {}}}, "", 1, false, ""},
      {"a second place 1 replaces the first", 230, {{1, 5002, {}}, test::ZipEntry(1, 1, 0, 0, 0, 0)}, "ZIP", 1, false, ""},
      {"version 229 reads int16 lengths", 229, {{1, 5002, {}}, {3, 5250, {1, 2, 3, 4}}}, "IMPEDANCE", 1, true, ""},
      {"an unknown id is skipped by its size", 230, {{1, 5999, {1, 2, 3}}, {1, 5002, {}}}, "IMPEDANCE", 1, false,
       "Unknown load model id 5999"},
      {"a record of the wrong size is skipped", 230, {{1, 5004, {1, 2, 3, 4, 5, 6}, true}}, "", 1, false,
       "did not read its record"},
  };
  for (const TEntryCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoadFixture f;
    auto load = f.Read([&](TTxStreamBuilder& b) { test::PutLoad(b, 10, "1A", 0.5F, 0.2F, c.Entries, c.Version); }, c.Version);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->Id, "1A");
    EXPECT_EQ(load->Bus, &f.Bus(10));
    EXPECT_EQ(load->StaticModel() != nullptr ? load->StaticModel()->ModelName() : std::string(), c.StaticModel);
    EXPECT_EQ(load->StaticCount, c.StaticCount);
    EXPECT_EQ(load->FrequencyModel != nullptr, c.Frequency);
    const std::string logged = f.Log.empty() ? std::string() : f.Log.back();
    if (*c.Logged == 0)
      EXPECT_TRUE(f.Log.empty()) << logged;
    else
      EXPECT_NE(logged.find(c.Logged), std::string::npos) << logged;
  }
}

TEST(TxLoadModelTest, CompositeLoadMixes) {
  struct TMix {
    const char* Name;
    std::vector<float> Record;  // LM, SM, TEX, DL, PL, KP, R, X
    double Motor1, Motor2;      // fractions, 0 for none
    const char* Slot1;
    int Count;
    std::array<double, 6> Weights;  // Pp, Qp, Pi, Qi, Pz, Qz of the ZIP part
  };
  const TMix mixes[] = {
      {"the documented example", {40, 20, 5, 10, 5, 2, 0, 0}, 0.4, 0.2, "DLIGHT", 2, {10, 10, 0, 0, 20, 20}},
      {"no motors, no lighting", {0, 0, 5, 0, 5, 2, 0, 0}, 0, 0, "ZIP", 1, {10, 10, 0, 0, 90, 90}},
      {"KP 1", {30, 0, 5, 0, 5, 1, 0, 0}, 0.3, 0, "ZIP", 1, {10, 10, 60, 0, 0, 60}},
      {"KP 0", {30, 0, 5, 0, 5, 0, 0, 0}, 0.3, 0, "ZIP", 1, {70, 10, 0, 0, 0, 0}},
      {"KP 0 without exciting current or constant power keeps its reactive remainder", {30, 0, 0, 0, 0, 0, 0, 0},
       0.3, 0, "ZIP", 1, {70, 70, 0, 0, 0, 0}},
  };
  for (const TMix& mix : mixes) {
    SCOPED_TRACE(mix.Name);
    TLoadFixture f;
    auto load = f.Read([&](TTxStreamBuilder& b) { test::PutLoad(b, 10, "1", 1.0F, 0.4F, {{1, 5100, mix.Record}}); });
    ASSERT_NE(load, nullptr);
    for (int slot = 1; slot <= 2; ++slot) {
      const double fraction = slot == 1 ? mix.Motor1 : mix.Motor2;
      const TTxGenericInductionMotorModel* motor = load->Motor(slot);
      ASSERT_EQ(motor != nullptr, fraction > 0) << slot;
      if (motor == nullptr) continue;
      EXPECT_EQ(motor->ModelName(), "CIM5_SingleCage");
      EXPECT_NEAR(motor->Fraction, fraction, 1e-7);
    }
    EXPECT_EQ(load->StaticModel(1)->ModelName(), mix.Slot1);
    EXPECT_EQ(load->StaticCount, mix.Count);
    const auto* zip = dynamic_cast<const TTxZIPLoadModel*>(load->StaticModel(mix.Count));
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(zip->ModelName(), "ZIP");
    const std::array<double, 6> w{zip->Pp, zip->Qp, zip->Pi, zip->Qi, zip->Pz, zip->Qz};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(w[k], mix.Weights[k], 1e-5) << k;
    if (mix.Count == 2) {
      EXPECT_DOUBLE_EQ(static_cast<const TTXDLightLoadModel*>(load->StaticModel(1))->Scale, 0.1);
    }
    // Shared at the power-flow voltage, the parts draw the whole load.
    EXPECT_TRUE(load->InitializeLoadModels(1.0, 1e-4));
    load->SetEnabled(true);
    EXPECT_NEAR(load->TotalP(), 1.0, 1e-6);
    EXPECT_NEAR(load->TotalQ(), 0.4, 1e-6);
  }
}

TEST(TxLoadModelTest, LoadEdgeCases) {
  TLoadFixture f;
  auto load = f.Read([](TTxStreamBuilder& b) { test::PutLoad(b, 10, "1", 0.5F, 0.2F, {test::ZipEntry(0, 0, 0, 0, 1, 1)}); });
  ASSERT_NE(load, nullptr);
  load->InitializeLoadModels(1.0, 1e-4);
  EXPECT_NEAR(load->TotalP(), 0.5, 1e-7);
  // SetEnabled with the present state does not mark the matrix changed; Trip does.
  f.Ps.MatrixChanged = false;
  load->SetEnabled(true);
  EXPECT_FALSE(f.Ps.MatrixChanged);
  EXPECT_TRUE(load->Trip());
  EXPECT_TRUE(f.Ps.MatrixChanged);
  f.Ps.MatrixChanged = false;
  EXPECT_FALSE(load->Trip()) << "a load out of service";
  EXPECT_FALSE(f.Ps.MatrixChanged);
  // Out of service every sum is zero.
  double ir = 1.0;
  double ii = 1.0;
  TTxCurrentJacobian j;
  EXPECT_EQ(load->TotalP(), 0.0);
  EXPECT_EQ(load->TotalQ(), 0.0);
  EXPECT_EQ(load->ConstantPowerP(1.0) + load->ConstantCurrentQ(1.0) + load->ConstantImpedanceP(1.0), 0.0);
  EXPECT_TRUE(ComplexIsZero(load->EquivalentAdmittance(1.0)));
  EXPECT_FALSE(load->CurrentInjection({1.0, 0.0}, ir, ii));
  EXPECT_FALSE(load->CurrentJacobian({1.0, 0.0}, j));
  EXPECT_EQ(load->NumberOfModels(), load->StaticCount);
  EXPECT_EQ(load->ModelNameByIndex(0), "");
  EXPECT_EQ(load->ModelNameByIndex(load->NumberOfModels() + 1), "");
  // Ordering: "1" before "1A" at one bus; a device without a bus before bus 10.
  auto a = f.Read([](TTxStreamBuilder& b) { test::PutLoad(b, 10, "1", 0, 0, {}); });
  auto b = f.Read([](TTxStreamBuilder& b2) { test::PutLoad(b2, 10, "1A", 0, 0, {}); });
  auto orphan = f.Read([](TTxStreamBuilder& b2) { test::PutLoad(b2, 99, "1", 0, 0, {}); });
  EXPECT_EQ(CompareDevices(*a, *b), -1);
  EXPECT_EQ(CompareDevices(*b, *a), 1);
  EXPECT_EQ(orphan->Bus, nullptr);
  EXPECT_EQ(CompareDevices(*orphan, *a), -1);
  // A frequency model changes nothing in the load.
  auto plain = f.Read([](TTxStreamBuilder& b2) { test::PutLoad(b2, 10, "1", 0.5F, 0.2F, {test::ZipEntry(1, 1, 1, 1, 1, 1)}); });
  auto withFrequency = f.Read([](TTxStreamBuilder& b2) {
    test::PutLoad(b2, 10, "1", 0.5F, 0.2F, {test::ZipEntry(1, 1, 1, 1, 1, 1), {3, 5250, {1, 2, 3, 4}}});
  });
  plain->InitializeLoadModels(1.0, 1e-4);
  withFrequency->InitializeLoadModels(1.0, 1e-4);
  f.Bus(10).PutVoltage({0.8, -0.2});
  EXPECT_EQ(plain->TotalP(), withFrequency->TotalP());
  EXPECT_EQ(plain->TotalQ(), withFrequency->TotalQ());
}

// The network leaves a model that says it draws no current out of its walk: every such
// model of the factory, fitted to a share, draws none at any voltage, and a load is left out
// only while all its static models are such.
TEST(TxLoadModelTest, AModelThatDrawsNoCurrentGivesNone) {
  TLoadFixture f;
  TTxLoadObject owner(&f.Ps, nullptr);
  owner.Bus = &f.Bus(10);
  int without = 0;
  for (std::int16_t id : {5002, 5004, 5100, 5150, 5200, 5250, 5260, 5300, 5400, 5410}) {
    auto m = MakeLoadModel(id, &f.Ps, &owner);
    ASSERT_NE(m, nullptr) << id;
    if (m->DrawsCurrent()) continue;
    ++without;
    double p = 0.0;
    double q = 0.0;
    m->InitializeShare(p, q, 1e-4, 0.6, 0.3, 0.98);
    for (double magnitude : {1.05, 0.6, 0.3}) {
      SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(magnitude));
      double ir = 1.0;
      double ii = 1.0;
      TTxCurrentJacobian j;
      EXPECT_FALSE(m->CurrentInjection(ComplexFromPolar(magnitude, -0.4), ir, ii));
      EXPECT_FALSE(m->CurrentJacobian(ComplexFromPolar(magnitude, -0.4), j));
      EXPECT_EQ(ir, 0.0);
      EXPECT_EQ(ii, 0.0);
    }
  }
  EXPECT_GE(without, 1) << "the impedance model draws no current";
  auto impedance = f.Read([](TTxStreamBuilder& b) { test::PutLoad(b, 10, "1", 0.5F, 0.2F, {{1, 5002, {}}}); });
  auto zip = f.Read([](TTxStreamBuilder& b) { test::PutLoad(b, 10, "2", 0.5F, 0.2F, {test::ZipEntry(1, 1, 0, 0, 0, 0)}); });
  ASSERT_NE(impedance, nullptr);
  ASSERT_NE(zip, nullptr);
  EXPECT_FALSE(impedance->MayDrawCurrent());
  EXPECT_TRUE(zip->MayDrawCurrent());
}

TEST(TxLoadModelTest, EXTLRecoversItsPowerAtRateKPWithinItsLimits) {
  struct TExtlCase {
    const char* Name;
    float PMultMax;
    double Expected;  // PMult after the run
  };
  for (const TExtlCase& c : {TExtlCase{"free", 5.0F, 1.0 / 0.81}, TExtlCase{"held at its maximum", 1.1F, 1.1}}) {
    SCOPED_TRACE(c.Name);
    TLoadFixture f;
    auto load = f.Read([&](TTxStreamBuilder& b) {
      test::PutLoad(b, 10, "1", 0.5F, 0.2F, {{1, 5150, {1, 1, 0, 0, 0, 0, 2.0F, c.PMultMax, 0.5F, 1.0F, 2.0F, 0.5F}}});
    });
    ASSERT_NE(load, nullptr);
    load->SetEnabled(true);
    load->InitializeLoadModels(1.0, 1e-4);
    TTxIntegrationObject integrator(nullptr);
    TTxMessages log;
    ASSERT_TRUE(load->Initialize(&integrator, log, false));
    auto* extl = static_cast<TTxEXTLLoadModel*>(load->StaticModel());
    ASSERT_EQ(integrator.StateCount(), 2);
    EXPECT_NEAR(extl->P0, 0.5, 1e-7);
    // A voltage step to 0.9: constant impedance draws 0.81 of P0; PMult restores it.
    f.Bus(10).PutVoltage({0.9, 0.0});
    TKyDVector dx = TKyDVector::CreateFilled(2);
    extl->ComputeDerivatives(dx);
    EXPECT_NEAR(dx.Get(1), 2.0 * (1.0 - 0.81), 1e-6) << "the rate KP times the relative shortfall";
    constexpr double h = 0.001;
    for (int step = 0; step < 10000; ++step) {
      extl->ComputeDerivatives(dx);
      TKyDVector& x = integrator.StateVector();
      x.Put(1, x.Get(1) + h * integrator.GateDerivative(1, dx.Get(1)));
      x.Put(2, x.Get(2) + h * integrator.GateDerivative(2, dx.Get(2)));
      integrator.ApplyLimits(x);
      ASSERT_LE(x.Get(1), c.PMultMax + 1e-12);
      ASSERT_GE(x.Get(1), 0.5 - 1e-12);
    }
    EXPECT_NEAR(integrator.GetState(1), c.Expected, 1e-4);
    if (c.PMultMax > 2.0F) {
      EXPECT_NEAR(load->TotalP(), 0.5, 1e-4) << "P is back at P0";
    }
  }
}

}  // namespace
}  // namespace ky
