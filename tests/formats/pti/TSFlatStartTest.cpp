// The IEEE 300-bus case with its dynamic data (66 GENROU machines with strong saturation and
// X''d close to Xl, 62 IEEET1 exciters, 52 TGOV1 governors; the composite loads skipped) from
// its power flow without reactive limits, as an independent simulator keeps it flat:
// - the engine's network at the power flow's voltages carries the power flow (every bus's
//   current mismatch within the stream's single-precision data), so that the first network
//   solution leaves the voltages where the machines started from;
// - every state's derivative at the start is below 1e-8 per second;
// - each machine's initial state is the one its steady-state equations give when solved here
//   from the power flow's terminal quantities and the files' own values (the saturation
//   curve fitted here, the rotor angle found by bisection on the q-axis balance), and each
//   IEEET1 starts at the regulator output that holds that field voltage, within its limits;
// - a 5 s run without events at a 5 ms step keeps every speed within 1e-6 pu of nominal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "formats/pti/SolveWithoutControls.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/EngineFromCase.h"
#include "stability/engine/ExciterModels.h"
#include "stability/engine/Generators.h"
#include "stability/engine/Network.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace ts_flat_start_test {

constexpr double kPi = 3.14159265358979323846;

std::string SharedData() { return KY_SHARED_DATA_DIR; }
const std::string kRaw = "/cases/raw/ieee300_modified_noHVDC_v30.raw";
const std::string kDyr = "/cases/dyr/ieee300_dyn_cmld_v3.dyr";

// The values of a GENROU record as the file gives them: T'do, T''do, T'qo, T''qo, H, D, Xd,
// Xq, X'd, X'q, X''d, Xl, S(1.0), S(1.2).
struct TGenrou {
  double Tdop, Tdopp, Tqop, Tqopp, H, D, Xd, Xq, Xdp, Xqp, Xdpp, Xl, S10, S12;
};

// The values of every record of the model in the file by its bus (the file gives one unit per
// bus, id 1), read here from the text: records end with "/", lines starting "//" or "#" are
// left out.
std::map<int, std::vector<double>> ReadRecords(const std::string& file, const std::string& model) {
  std::ifstream in(file);
  std::string text, line;
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.compare(start, 2, "//") == 0 || line[start] == '#') continue;
    text += line + " ";
  }
  std::map<int, std::vector<double>> out;
  std::stringstream records(text);
  for (std::string record; std::getline(records, record, '/');) {
    std::stringstream fields(record);
    std::vector<std::string> f;
    for (std::string s; fields >> s;) f.push_back(s);
    if (f.size() < 3 || f[1] != "'" + model + "'") continue;
    std::vector<double>& v = out[std::stoi(f[0])];
    for (std::size_t k = 3; k < f.size(); ++k) v.push_back(std::stod(f[k]));
  }
  return out;
}

std::map<int, TGenrou> ReadGenrouRecords(const std::string& file) {
  std::map<int, TGenrou> out;
  for (const auto& [bus, v] : ReadRecords(file, "GENROU"))
    if (v.size() == 14)
      out[bus] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13]};
  return out;
}

// The IEEET1 regulator's output that holds a field voltage: (KE + SE(EFD)) EFD, SE the
// exponential curve A e^(B EFD) through the record's two points (E1, SE(E1)), (E2, SE(E2)); no
// saturation where the points give no such curve (a zero point).
double IEEET1RegulatorOutput(const std::vector<double>& v, double efd) {
  const double ke = v[5], e1 = v[10], se1 = v[11], e2 = v[12], se2 = v[13];
  if (e1 == e2 || !(se2 / se1 > 0.0)) return ke * efd;
  const double b = std::log(se2 / se1) / (e2 - e1);
  const double a = se1 / std::exp(b * e1);
  return (ke + a * std::exp(b * efd)) * efd;
}

// The stator resistance (ZR, field 10) of every unit of the RAW file by its bus.
std::map<int, double> ReadSourceResistances(const std::string& file) {
  std::ifstream in(file);
  std::map<int, double> out;
  bool generators = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("END OF GENERATOR DATA") != std::string::npos) break;
    if (generators) {
      std::vector<std::string> f;
      std::stringstream split(line);
      for (std::string s; std::getline(split, s, ',');) f.push_back(s);
      if (f.size() > 10) out[std::stoi(f[0])] = std::stod(f[9]);
    }
    if (line.find("BEGIN GENERATOR DATA") != std::string::npos) generators = true;
  }
  return out;
}

// The quadratic saturation through S(1.0) and S(1.2), S(x) = B (x - A)^2 / x above A: A found
// by bisection on the ratio of the two points.
struct TSaturation {
  double A = 1.0, B = 0.0;
  TSaturation(double s10, double s12) {
    if (!(s10 > 0.0)) {
      B = 30.0 * s12;
      return;
    }
    const double ratio = s12 / s10;
    const auto f = [ratio](double a) { return (1.2 - a) * (1.2 - a) / (1.2 * (1.0 - a) * (1.0 - a)) - ratio; };
    double lo = -10.0, hi = 1.0 - 1e-12;
    for (int k = 0; k < 200; ++k) {
      const double mid = 0.5 * (lo + hi);
      (f(lo) < 0) == (f(mid) < 0) ? lo = mid : hi = mid;
    }
    A = 0.5 * (lo + hi);
    B = s10 / ((1.0 - A) * (1.0 - A));
  }
  double operator()(double x) const { return x > A ? B * (x - A) * (x - A) / x : 0.0; }
};

// The steady state of a round-rotor machine at its terminal, solved from its equations with
// every derivative zero: the rotor angle (relative to the terminal voltage) from the q-axis
// balance psi''q (1 + Se (Xq - Xl)/(Xd - Xl)) = -(Xq - X''d) Iq by bisection, then the
// fluxes, the field voltage and the mechanical power.
struct TSteadyState {
  double Delta, Eqp, PsiDp, PsiQp, Edp, Efd, Pm;
};

TSteadyState SolveSteadyState(const TGenrou& m, double ra, std::complex<double> v, std::complex<double> i) {
  const TSaturation s(m.S10, m.S12);
  const double se = s(std::abs(v + std::complex<double>(ra, m.Xdpp) * i));
  const double kq = (m.Xq - m.Xl) / (m.Xd - m.Xl);
  // Machine axes at angle delta: q along e^(j delta), d lagging it by 90 degrees.
  const auto axes = [](std::complex<double> z, double delta, double& d, double& q) {
    const std::complex<double> r = z * std::exp(std::complex<double>(0.0, -delta));
    q = r.real();
    d = -r.imag();
  };
  const auto balance = [&](double delta) {
    double vd, vq, id, iq;
    axes(v, delta, vd, vq);
    axes(i, delta, id, iq);
    const double psiQpp = -(vd + ra * id) + m.Xdpp * iq;
    return psiQpp * (1.0 + se * kq) + (m.Xq - m.Xdpp) * iq;
  };
  const double around = std::arg(v + std::complex<double>(ra, m.Xq) * i);
  double lo = around - 0.5, hi = around + 0.5;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    (balance(lo) < 0) == (balance(mid) < 0) ? lo = mid : hi = mid;
  }
  TSteadyState out{};
  out.Delta = 0.5 * (lo + hi);
  double vd, vq, id, iq;
  axes(v, out.Delta, vd, vq);
  axes(i, out.Delta, id, iq);
  const double psiDpp = vq + ra * iq + m.Xdpp * id;
  const double psiQpp = -(vd + ra * id) + m.Xdpp * iq;
  out.Eqp = psiDpp + (m.Xdp - m.Xdpp) * id;
  out.PsiDp = out.Eqp - (m.Xdp - m.Xl) * id;
  out.Edp = (m.Xq - m.Xqp) * iq + se * kq * psiQpp;
  out.PsiQp = (m.Xqp - m.Xl) * iq + out.Edp;
  out.Efd = out.Eqp + se * psiDpp + (m.Xd - m.Xdp) * id;
  out.Pm = psiDpp * iq - psiQpp * id;
  return out;
}

class TSFlatStartTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    RegisterStabilityRecords();
    ASSERT_TRUE(test::SharedDataFile(SharedData() + kDyr));
  }
  // The case read, its dynamic data with it, and its power flow without reactive limits.
  void ReadCase(TPowerSystem& ps) {
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(SharedData() + kRaw, nullptr, 0, ps, &log_, warnings, error)) << error;
    TDYRReadResult dyr;
    ASSERT_TRUE(ReadDYRCaseFile(SharedData() + kDyr, true, ps, KyDYRVersion, dyr)) << dyr.ErrorText;
    ASSERT_TRUE(test::SolveWithoutControls(ps));
    TTSOptionValues& options = ps.TSSolution().Options();
    options.TimeStep = 5000;
    options.UseCyclesForTimeStep = false;
    options.ConvergenceTol = 1e-6F;
  }
};

TEST_F(TSFlatStartTest, TheIEEE300CaseStartsInEquilibriumAndStaysFlat) {
  TOPFSystem ps("ieee300");
  ASSERT_NO_FATAL_FAILURE(ReadCase(ps));
  TTxSolutionObject engine(nullptr);
  ASSERT_TRUE(test::StartEngineFromCase(ps, engine));
  TTxPowerSystem& system = engine.PowerSystemOf();
  TTxIntegrationObject& integrator = engine.Integrator();

  // The network at the power flow's voltages with the machines' sources: what is left is the
  // rounding of the stream's singles (a share of a transformer's magnetising admittance put at
  // its other end left 0.17 pu at bus 223).
  std::vector<TComplex> held;
  for (int i = 1; i <= system.BusCount(); ++i) {
    held.push_back(system.BusByIndex(i)->V);
    system.BusByIndex(i)->SetVoltage(system.BusByIndex(i)->V0);
  }
  std::vector<TComplex> mismatch;
  EXPECT_LT(system.Network->ComputeMismatch(mismatch), 1e-6);
  for (int i = 1; i <= system.BusCount(); ++i) system.BusByIndex(i)->SetVoltage(held[static_cast<std::size_t>(i - 1)]);

  // Every derivative at the start.
  TKyDVector dx = integrator.K1;
  integrator.EvaluateDerivatives(dx, integrator.States, integrator.AlgebraicFlags);
  std::set<const TTxDynamicModelObject*> models;
  for (int i = 1; i <= integrator.StateCount(); ++i) {
    if (integrator.IsAlgebraic(i)) continue;
    const auto* owner = dynamic_cast<const TTxDynamicModelObject*>(integrator.StateOwner(i));
    ASSERT_NE(owner, nullptr);
    models.insert(owner);
    EXPECT_LT(std::fabs(dx.Get(i)), 1e-8) << owner->ModelName() << " of " << owner->KeyText(0, 0) << " state "
                                          << owner->ClassInfo().StateNameAt(i - owner->FirstStateIndex());
  }
  std::map<std::string, int> kinds;
  for (const TTxDynamicModelObject* model : models) ++kinds[model->ModelName()];
  EXPECT_EQ(kinds["GENROU"], 66);
  EXPECT_EQ(kinds["IEEET1"], 62);
  EXPECT_EQ(kinds["TGOV1"], 52);

  // Each machine against its steady state solved here.
  const std::map<int, TGenrou> records = ReadGenrouRecords(SharedData() + kDyr);
  const std::map<int, double> resistances = ReadSourceResistances(SharedData() + kRaw);
  ASSERT_EQ(records.size(), 66U);
  int machines = 0;
  double worst = 0.0;
  for (const auto& [busNumber, record] : records) {
    SCOPED_TRACE(busNumber);
    const TGen* gen = ps.GetGenByBusAndID(busNumber, "1");
    ASSERT_NE(gen, nullptr);
    const TBus* bus = gen->GetBus();
    const std::complex<double> v = std::polar(bus->GetVoltPU(), bus->GetAngleRad());
    const double toMachine = 100.0 / gen->GetMVABase();
    const std::complex<double> i = std::conj(std::complex<double>(gen->GetMW(false), gen->GetMvar(false)) / v) * toMachine;
    const TSteadyState expected = SolveSteadyState(record, resistances.at(busNumber), v, i);
    const TTxGenObject* engineGen = system.FindGenerator(busNumber, "1");
    ASSERT_NE(engineGen, nullptr);
    const auto* m = dynamic_cast<const TTxGENROUMachineModel*>(engineGen->Machine());
    ASSERT_NE(m, nullptr);
    const TComplex ve = engineGen->Bus->V;
    const double relative = std::remainder(m->RotorAngle() - std::atan2(ve.Im, ve.Re) - (expected.Delta - std::arg(v)),
                                           2.0 * kPi);
    const int first = m->FirstStateIndex();
    const double differences[] = {relative,
                                  integrator.GetState(first + 2) - expected.Eqp,
                                  integrator.GetState(first + 3) - expected.PsiDp,
                                  integrator.GetState(first + 4) - expected.PsiQp,
                                  integrator.GetState(first + 5) - expected.Edp,
                                  m->Efd0 - expected.Efd,
                                  engineGen->Pm0 - expected.Pm};
    const char* names[] = {"angle", "E'q", "psi'd", "psi'q", "E'd", "Efd", "Pm"};
    for (int k = 0; k < 7; ++k) {
      EXPECT_LT(std::fabs(differences[k]), 1e-6) << names[k];
      worst = std::max(worst, std::fabs(differences[k]));
    }
    ++machines;
  }
  EXPECT_EQ(machines, 66);

  // Each IEEET1 exciter at the regulator output that holds its machine's field voltage
  // solved above, within its limits.
  const std::map<int, std::vector<double>> exciters = ReadRecords(SharedData() + kDyr, "IEEET1");
  ASSERT_EQ(exciters.size(), 62U);
  for (const auto& [busNumber, values] : exciters) {
    SCOPED_TRACE(busNumber);
    ASSERT_EQ(values.size(), 14U);
    const TTxGenObject* engineGen = system.FindGenerator(busNumber, "1");
    ASSERT_NE(engineGen, nullptr);
    const TGen* gen = ps.GetGenByBusAndID(busNumber, "1");
    const TBus* bus = gen->GetBus();
    const std::complex<double> v = std::polar(bus->GetVoltPU(), bus->GetAngleRad());
    const std::complex<double> i =
        std::conj(std::complex<double>(gen->GetMW(false), gen->GetMvar(false)) / v) * (100.0 / gen->GetMVABase());
    const double efd = SolveSteadyState(records.at(busNumber), resistances.at(busNumber), v, i).Efd;
    const double vr = IEEET1RegulatorOutput(values, efd);
    const TTxGenericExciterModel* exciter = engineGen->ExciterModel();
    ASSERT_NE(exciter, nullptr);
    EXPECT_NEAR(integrator.GetState(exciter->FirstStateIndex()), efd, 1e-6);
    EXPECT_NEAR(integrator.GetState(exciter->FirstStateIndex() + 2), vr, 1e-5);
    EXPECT_GE(vr, values[4]);
    EXPECT_LE(vr, values[3]);
  }
  std::printf("IEEE 300: the machines' initial states within %.2g of their steady states solved by hand\n", worst);

  // Five seconds without an event.
  const double omega0 = 2.0 * kPi * 60.0;
  double largest = 0.0;
  for (int step = 1; step <= 1000; ++step) {
    TTxTime t;
    t.Micros = step * 5000;
    engine.RunToTime(step == 1, t, 0);
    for (int g = 1; g <= system.GeneratorCount(); ++g)
      if (const TTxGenericMachineModel* machine = system.GeneratorByIndex(g)->Machine())
        largest = std::max(largest, std::fabs(machine->RotorSpeedDeviation()));
  }
  EXPECT_LT(largest, 1e-6);
  std::printf("IEEE 300: largest speed deviation over 5 s %.3g pu (%.3g rad/s)\n", largest, largest * omega0);
}

}  // namespace ts_flat_start_test
}  // namespace ky
