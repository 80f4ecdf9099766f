// The stability engine's network solution on case_ACTIVSg10k of the shared data beside the
// checkout (RAW revision 33), read once and untimed: its buses at the file's voltages (the
// slack bus infinite), every branch that is not open as an engine line with the branch's
// pi-model entries, bus shunts, each bus's load as a half constant-power, half
// constant-impedance ZIP load and the generators as fixed injections (one constant-power
// device per bus that balances the network at the file's voltages, so that the system
// starts flat).
//
//   NetworkBuild    the matrix pattern, its minimum-degree ordering and the factors' layout
//   Factorize       one factorisation of the admittance matrix (direct-method values)
//   DirectSolve     one direct solution on existing factors: injections and substitutions
//   NewtonSolve     one Newton solution after a fault admittance of -j1 pu at the middle
//                   bus: value refresh, mismatches, the Jacobian filled and factorised as the
//                   rules ask, substitutions (the pre-fault voltages restored, untimed)
//
// Counters: buses, lines, factor entries (with fill), iterations and Jacobian
// factorisations of one Newton solution, the final mismatch (pu).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "stability/engine/Buses.h"
#include "stability/engine/Network.h"
#include "stability/engine/PowerSystem.h"
#include "support/BareKLUNewton.h"
#include "support/RawCase.h"

namespace {

using namespace ky;

struct TEngineCase {
  std::unique_ptr<TTxPowerSystem> Ps;
  std::vector<TComplex> Start;
  int Lines = 0;
};

void AddBus(TTxPowerSystem& ps, std::int32_t number, const TComplex& v, int kind, const ky::bench::TComplex& shunt) {
  auto bus = std::make_unique<TTxBusObject>(&ps, nullptr);
  bus->Number = number;
  bus->V0 = v;
  bus->V0Mag = ComplexAbs(v);
  bus->InfiniteBus = kind == 3;
  bus->G = static_cast<float>(shunt.real());
  bus->B = static_cast<float>(shunt.imag());
  bus->SetEnabled(kind != 0);
  bus->Flags |= bus->GetEnabled() ? 2 : 0;
  bus->SetVoltage(v);
  ps.Buses.Add(std::move(bus));
}

void AddLoad(TTxPowerSystem& ps, TTxBusObject* bus, const char* id, const TComplex& s, double constantPower) {
  auto load = std::make_unique<TTxLoadObject>(&ps, nullptr);
  load->Bus = bus;
  load->Id = id;
  load->P0 = static_cast<float>(s.Re);
  load->Q0 = static_cast<float>(s.Im);
  const double z = 1.0 - constantPower;
  load->SetStaticModel(1, std::make_unique<TTxZIPLoadModel>(&ps, load.get(), constantPower, constantPower, 0, 0, z, z));
  load->SetEnabled(true);
  load->Flags |= 2;
  ps.Network->Loads.push_back(std::move(load));
}

TEngineCase* Prepared(benchmark::State& state) {
  static std::unique_ptr<TEngineCase> prepared;
  if (prepared) return prepared.get();
  auto raw = ky::bench::ReadRawCase(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg10k_v33.raw", state);
  if (!raw) return nullptr;
  const ky::bench::TBareCase bare = ky::bench::ExtractBareCase(*raw);
  auto c = std::make_unique<TEngineCase>();
  c->Ps = std::make_unique<TTxPowerSystem>(nullptr);
  TTxPowerSystem& ps = *c->Ps;
  ps.Options.NetworkMethod = 1;
  for (int k = 0; k < bare.Size(); ++k)
    AddBus(ps, k + 1, ComplexFromPolar(bare.Vm[static_cast<std::size_t>(k)], bare.Va[static_cast<std::size_t>(k)]),
           bare.Kind[static_cast<std::size_t>(k)], bare.Shunt[static_cast<std::size_t>(k)]);
  ps.Buses.SetIndexes();
  for (const auto& b : bare.Branches) {
    // The entries as a line without tap: the series part from the coupling (its phase shift
    // from the ratio of the two couplings), the rest of each diagonal as an end shunt.
    const TComplex yft{b.Yft.real(), b.Yft.imag()};
    const TComplex ytf{b.Ytf.real(), b.Ytf.imag()};
    const double phi = ComplexArg(ComplexDiv(yft, ytf)) / 2.0;
    const TComplex y = ComplexNeg(ComplexMul(yft, ComplexFromPolar(1.0, -phi)));
    const TComplex z = ComplexInvert(y);
    auto line = std::make_unique<TTxACLineObject>(&ps, nullptr);
    line->FromBus = ps.BusByIndex(b.From + 1);
    line->ToBus = ps.BusByIndex(b.To + 1);
    line->FromNumber = line->FromBus->Number;
    line->ToNumber = line->ToBus->Number;
    line->Circuit = std::to_string(++c->Lines % 100);
    line->R = static_cast<float>(z.Re);
    line->X = static_cast<float>(z.Im);
    line->PhaseDegrees = static_cast<float>(phi * 57.29577951308232);
    line->HasShunts = true;
    line->ShuntGf = static_cast<float>(b.Yff.real() - y.Re);
    line->ShuntBf = static_cast<float>(b.Yff.imag() - y.Im);
    line->ShuntGt = static_cast<float>(b.Ytt.real() - y.Re);
    line->ShuntBt = static_cast<float>(b.Ytt.imag() - y.Im);
    line->SetEnabled(true);
    line->Flags |= 2;
    ps.Network->Lines.push_back(std::move(line));
  }
  for (int k = 0; k < bare.Size(); ++k) {
    const auto& s = bare.S[static_cast<std::size_t>(k)];
    if (bare.Kind[static_cast<std::size_t>(k)] == 1 || bare.Kind[static_cast<std::size_t>(k)] == 2)
      if (s.real() < 0.0) AddLoad(ps, ps.BusByIndex(k + 1), "L", {-s.real(), std::max(0.0, -s.imag())}, 0.5);
  }
  ps.CompleteSetUp(false);
  // The generators as fixed injections: what balances every bus at its voltage.
  std::vector<TComplex> m;
  ps.Network->ComputeMismatch(m);
  for (int i = 1; i <= ps.BusCount(); ++i) {
    TTxBusObject* bus = ps.BusByIndex(i);
    if (!bus->GetEnabled() || bus->InfiniteBus) continue;
    AddLoad(ps, bus, "G", ComplexMul(bus->V, ComplexConj(m[static_cast<std::size_t>(i - 1)])), 1.0);
  }
  ps.CompleteSetUp(false);
  for (int i = 1; i <= ps.BusCount(); ++i) c->Start.push_back(ps.BusByIndex(i)->V);
  prepared = std::move(c);
  return prepared.get();
}

void Restore(TEngineCase& c) {
  for (int i = 1; i <= c.Ps->BusCount(); ++i) c.Ps->BusByIndex(i)->V = c.Start[static_cast<std::size_t>(i - 1)];
}

void Counters(benchmark::State& state, TEngineCase& c) {
  state.counters["buses"] = c.Ps->BusCount();
  state.counters["lines"] = c.Lines;
  state.counters["factor_entries"] = static_cast<double>(c.Ps->Network->AdmittanceFactors().StoredEntries());
}

void BM_NetworkBuild(benchmark::State& state) {
  TEngineCase* c = Prepared(state);
  if (c == nullptr) return;
  for (auto _ : state) c->Ps->Network->BuildMatrix();
  c->Ps->Network->RefreshValues(false);
  Counters(state, *c);
}

void BM_Factorize(benchmark::State& state) {
  TEngineCase* c = Prepared(state);
  if (c == nullptr) return;
  TTxNetwork& net = *c->Ps->Network;
  net.RefreshValues(true);
  bool ok = true;
  for (auto _ : state) ok = net.FactorAdmittance() && ok;
  if (!ok) state.SkipWithError("a pivot was floored");
  Counters(state, *c);
}

void BM_DirectSolve(benchmark::State& state) {
  TEngineCase* c = Prepared(state);
  if (c == nullptr) return;
  TTxNetwork& net = *c->Ps->Network;
  net.RefreshValues(true);
  net.FactorAdmittance();
  for (auto _ : state) {
    net.DirectSolve();
    benchmark::DoNotOptimize(c->Ps->BusByIndex(1)->V);
  }
  double change = 0.0;
  for (int i = 1; i <= c->Ps->BusCount(); ++i)
    change = std::max(change, ComplexAbs(ComplexSub(c->Ps->BusByIndex(i)->V, c->Start[static_cast<std::size_t>(i - 1)])));
  state.counters["max_dv_pu"] = change;
  Restore(*c);
  Counters(state, *c);
}

void BM_NewtonSolve(benchmark::State& state) {
  TEngineCase* c = Prepared(state);
  if (c == nullptr) return;
  TTxPowerSystem& ps = *c->Ps;
  const std::int32_t middle = ps.BusByIndex(ps.BusCount() / 2)->Number;
  int result = 0;
  int iterations = 0;
  int factorizations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ps.SetBusFault(middle, true, false, {});
    ps.Network->RefreshValues(false);
    Restore(*c);
    ps.SetBusFault(middle, true, true, {0.0, -1.0});
    ps.Options.RefactorJacobian = true;
    const int i0 = ps.NewtonIterations1;
    const int f0 = ps.JacobianFactorizations;
    state.ResumeTiming();
    result = ps.SolveNetwork(TTxTime{}, true);
    iterations = ps.NewtonIterations1 - i0;
    factorizations = ps.JacobianFactorizations - f0;
  }
  std::vector<TComplex> m;
  const double mismatch = ps.Network->ComputeMismatch(m);
  if (result != 0) state.SkipWithError("the Newton solution did not converge");
  state.counters["iterations"] = iterations;
  state.counters["jacobian_factorizations"] = factorizations;
  state.counters["mismatch_pu"] = mismatch;
  ps.SetBusFault(middle, true, false, {});
  Restore(*c);
  Counters(state, *c);
}

BENCHMARK(BM_NetworkBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Factorize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectSolve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewtonSolve)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
