#include "powerflow/SolveKernel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "case/BusesWithDevices.h"
#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "foundation/IndexCast.h"
#include "foundation/Prefetch.h"
#include "network/buses/Bus.h"
#include "network/LoadGatherStamp.h"
#include "network/buses/BusLoad.h"
#include "network/buses/BusWalkHints.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/WalkSharedMvar.h"

namespace ky {

namespace {

thread_local TSolveKernel* gActive = nullptr;
thread_local TSolveKernelLoadsHandOver* gHandOver = nullptr;

// The arrays of the last kernel this thread let go, kept for the next gather: a run of
// solutions (a contingency after another) gathers arrays of the same sizes each time, and
// writing into memory already held saves allocating it afresh, growing the load array step
// by step and touching its pages anew.
struct TSpareArrays {
  std::vector<std::uint8_t> Plain;
  std::vector<double> DerivativeBandTop;
  std::vector<std::int32_t> LoadStart;
  std::vector<TSolveKernel::TLoad> Loads;
  std::vector<std::int32_t> NonPlain;
  // The loads' arrays hold the last kernel's gather (of LoadsFrom), kept whole for the next
  // gather of the same case.
  TSolveKernel::TLoadsSource LoadsFrom;
  bool LoadsHeld = false;
};
thread_local TSpareArrays gSpare;

// The values a gather of the loads reads beside the objects: the reduction thresholds, the
// case load multiplier and every area's and zone's MW and Mvar load scales.
void ReadLoadInputs(const TPowerSystem& ps, std::vector<double>& inputs) {
  inputs.clear();
  inputs.push_back(TTesSolutionOptions::getMinVoltSLoad());
  inputs.push_back(TTesSolutionOptions::getMinVoltILoad());
  inputs.push_back(TTesSimulationOptions::getCaseLoadMult());
  for (const TArea* area : ps.Areas()) {
    inputs.push_back(area->GetSchedValue(0));
    inputs.push_back(area->GetSchedValue(1));
  }
  for (const TZone* zone : ps.Zones()) {
    inputs.push_back(zone->GetSchedValue(0));
    inputs.push_back(zone->GetSchedValue(1));
  }
}

bool SourceStands(const TSolveKernel::TLoadsSource& from, const TPowerSystem& ps) {
  if (from.Case != &ps || from.Stamp != LoadGatherStamp() || TPowerSystem::UseDCApprox()) return false;
  const std::vector<TBus*>& buses = ps.Buses();
  if (!std::equal(from.Buses.begin(), from.Buses.end(), buses.begin(), buses.end())) return false;
  thread_local std::vector<double> inputs;
  ReadLoadInputs(ps, inputs);
  return inputs == from.Inputs;
}

// Takes the spare array when V holds no memory of its own (the spare keeps V's otherwise).
template <class T>
void TakeSpare(std::vector<T>& v, std::vector<T>& spare) {
  if (v.capacity() < spare.capacity()) v.swap(spare);
}

// Keeps V's memory as the spare when it is larger than the one kept.
template <class T>
void KeepSpare(std::vector<T>& v, std::vector<T>& spare) {
  if (v.capacity() > spare.capacity()) {
    spare.swap(v);
    spare.clear();
  }
}

// A gather in table order would wait on each bus, then on its list of loads, then on each
// load, one bus after another: the walk asks for the list's place in the bus a few places on,
// for the list itself half as far on, and for the first load of the bus a quarter as far on
// (its parts, status, scales and groups lie on several lines of the object). Hints only.
// (Inlined where it is called: a function of prefetches alone has no effect the compiler
// keeps, and its calls would go.)
[[gnu::always_inline]] inline void AskForLoadsAhead(const std::vector<TBus*>& buses, std::size_t place) {
  constexpr std::size_t kAhead = TBus::kPrefetchAhead;
  const std::size_t count = buses.size();
  if (place + kAhead < count) __builtin_prefetch(&buses[place + kAhead]->Loads());
  if (place + kAhead / 2 < count) __builtin_prefetch(buses[place + kAhead / 2]->Loads().data());
  if (place + kAhead / 4 < count) {
    const std::vector<TBusLoad*>& loads = buses[place + kAhead / 4]->Loads();
    if (!loads.empty()) PrefetchEveryLine(loads.front());
  }
}

}  // namespace

bool IsPlainBus(const TBus& bus) {
  if (!bus.Generators().empty()) return false;
  // A shunt in a fixed mode never regulates (only a continuous one does, and only a discrete
  // one is made continuous inside a solution loop): its admittance is in the Y-bus and the
  // bus has the equations of a load bus.
  return std::all_of(bus.SwitchedShunts().begin(), bus.SwitchedShunts().end(), [](const TSwitchedSHunt* shunt) {
    return shunt->GetControlMode() == KySSModeFixed || shunt->GetControlMode() == KySSModeBusShunt;
  });
}

bool TSolveKernel::LoadsStand(const TPowerSystem& ps) {
  if (LoadsHeld && SourceStands(LoadsFrom, ps)) return true;
  if (!gSpare.LoadsHeld || !SourceStands(gSpare.LoadsFrom, ps)) return false;
  DerivativeBandTop.swap(gSpare.DerivativeBandTop);
  LoadStart.swap(gSpare.LoadStart);
  Loads.swap(gSpare.Loads);
  std::swap(LoadsFrom, gSpare.LoadsFrom);
  gSpare.LoadsHeld = false;
  LoadsBusCount = ps.BusCount();
  LoadsHeld = true;
  return true;
}

void TSolveKernel::Gather(const TPowerSystem& ps) {
  if (LoadsStand(ps)) {
    GatherBuses(ps);
    return;
  }
  // (One walk of the buses for both parts.)
  BeginBuses(ps);
  BeginLoads(ps);
  const std::vector<TBus*>& buses = ps.Buses();
  for (std::size_t i = 1; i <= U(BusCount); ++i) {
    AskForUnitListsAhead(buses, i - 1, true);  // the kind of a bus (IsPlainBus)
    AskForLoadsAhead(buses, i - 1);
    AddBus(i, *buses[i - 1]);
    AddLoadsOf(i, *buses[i - 1]);
  }
  EndBuses(ps);
  EndLoads();
}

void TSolveKernel::GatherBuses(const TPowerSystem& ps) {
  BeginBuses(ps);
  // A bus with neither units nor switched shunts is plain: only the others are looked at, in
  // table order, the lists of the bus a few places on asked for ahead (hints only).
  std::fill(Plain.begin() + 1, Plain.end(), std::uint8_t{1});
  const std::vector<TBus*>& buses = ps.Buses();
  const std::vector<int>& slots = SlotsOfBusesWithUnitsOrShunts(ps);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    if (k + TBus::kPrefetchAhead < slots.size()) {
      const TBus* further = buses[U(slots[k + TBus::kPrefetchAhead]) - 1];
      __builtin_prefetch(&further->Generators());
      __builtin_prefetch(&further->SwitchedShunts());
    }
    AddBus(U(slots[k]), *buses[U(slots[k]) - 1]);
  }
  EndBuses(ps);
}

void TSolveKernel::GatherLoads(const TPowerSystem& ps) {
  if (LoadsStand(ps)) return;
  BeginLoads(ps);
  const std::vector<TBus*>& buses = ps.Buses();
  for (std::size_t i = 1; i <= U(LoadsBusCount); ++i) {
    AskForLoadsAhead(buses, i - 1);
    AddLoadsOf(i, *buses[i - 1]);
  }
  EndLoads();
}

void TSolveKernel::BeginBuses(const TPowerSystem& ps) {
  Case = &ps;
  BusCount = ps.BusCount();
  TakeSpare(Plain, gSpare.Plain);
  TakeSpare(NonPlain, gSpare.NonPlain);
  Plain.assign(U(BusCount) + 1, 0);
  NonPlain.clear();
}

void TSolveKernel::AddBus(std::size_t i, const TBus& bus) {
  Plain[i] = IsPlainBus(bus);
  if (!Plain[i]) NonPlain.push_back(static_cast<std::int32_t>(i));
}

void TSolveKernel::EndBuses(const TPowerSystem& ps) { NonPlainNotSharedByTheWalk = PositionsNotSharedByTheWalk(ps, NonPlain); }

void TSolveKernel::BeginLoads(const TPowerSystem& ps) {
  LoadsBusCount = ps.BusCount();
  const auto n = U(LoadsBusCount) + 1;
  // (What the thread kept no longer stands: its memory is written afresh.)
  TakeSpare(DerivativeBandTop, gSpare.DerivativeBandTop);
  TakeSpare(LoadStart, gSpare.LoadStart);
  TakeSpare(Loads, gSpare.Loads);
  gSpare.LoadsHeld = false;
  // What the gather reads, as it stands before the walk.
  LoadsHeld = false;
  LoadsFrom.Case = TPowerSystem::UseDCApprox() ? nullptr : &ps;
  LoadsFrom.Stamp = LoadGatherStamp();
  LoadsFrom.Buses.assign(ps.Buses().begin(), ps.Buses().end());
  ReadLoadInputs(ps, LoadsFrom.Inputs);
  DerivativeBandTop.assign(n, 0);
  LoadStart.assign(n + 1, 0);
  Loads.clear();
  // A first gather makes the loads' array at its size (grown by doubling, a large case's
  // array would hold up to twice its loads and, while it grows, three times); later gathers
  // reuse the array kept.
  if (Loads.capacity() == 0) Loads.reserve(U(ps.CountLoads()));
}

void TSolveKernel::AddLoadsOf(std::size_t i, const TBus& bus) {
  double bandTop = 0;
  LoadStart[i] = static_cast<std::int32_t>(Loads.size());
  for (const TBusLoad* load : bus.Loads()) {
    TLoad l{};
    l.S[0] = load->GetSMW();
    l.S[1] = load->GetSMvar();
    l.I[0] = load->GetIMW();
    l.I[1] = load->GetIMvar();
    l.Z[0] = load->GetZMW();
    l.Z[1] = load->GetZMvar();
    load->GetScales(l.Scale[0], l.Scale[1]);
    load->GetReductionThresholds(l.VS, l.VI);
    l.InService = load->IsInService();
    l.CurrentParts = load->GetIMW() != 0 || load->GetIMvar() != 0;
    l.VoltageDependent = load->HasVoltageDependentParts();
    Loads.push_back(l);
    bandTop = l.VoltageDependent ? kVoltageDependent : std::max(bandTop, l.VS);
  }
  DerivativeBandTop[i] = bandTop;
}

void TSolveKernel::EndLoads() {
  LoadStart[U(LoadsBusCount) + 1] = static_cast<std::int32_t>(Loads.size());
  LoadsHeld = LoadsFrom.Case != nullptr;
}

void TSolveKernel::KeepArrays() {
  KeepSpare(Plain, gSpare.Plain);
  KeepSpare(NonPlain, gSpare.NonPlain);
  if (LoadsHeld) {
    // The loads as gathered, for the next gather of the case.
    DerivativeBandTop.swap(gSpare.DerivativeBandTop);
    LoadStart.swap(gSpare.LoadStart);
    Loads.swap(gSpare.Loads);
    std::swap(LoadsFrom, gSpare.LoadsFrom);
    gSpare.LoadsHeld = true;
    LoadsHeld = false;
  } else if (!gSpare.LoadsHeld) {
    KeepSpare(DerivativeBandTop, gSpare.DerivativeBandTop);
    KeepSpare(LoadStart, gSpare.LoadStart);
    KeepSpare(Loads, gSpare.Loads);
  }
}

bool TSolveKernel::Fits(const TPowerSystem& ps) const { return Case == &ps && BusCount == ps.BusCount(); }

void TSolveKernel::LoadMWMvar(int position, double v, double& mw, double& mvar) const {
  mw = LoadPartSum(position, v, 0);
  mvar = LoadPartSum(position, v, 1);
}

double TSolveKernel::LoadMW(int position, double v) const { return LoadPartSum(position, v, 0); }

double TSolveKernel::LoadPartSum(int position, double v, std::size_t part) const {
  double sum = 0;
  for (const TLoad* l = LoadsBegin(position); l != LoadsEnd(position); ++l) {
    double x = 0;
    if (l->InService) x = TBusLoad::PartsAt(v, l->VS, l->VI, l->S[part], l->I[part], l->Z[part]) * l->Scale[part];
    sum += x;
  }
  return sum;
}

void TSolveKernel::SumLoadDerivatives(int position, double v, double e, double f, int first, int count,
                                      double* sums) const {
  for (int k = 0; k < count; ++k) sums[k] = 0;
  for (const TLoad* l = LoadsBegin(position); l != LoadsEnd(position); ++l) {
    if (!l->VoltageDependent && !(v > 0.0001 && v < l->VS)) continue;
    const TBusLoad::TDerivativeBand band = TBusLoad::DerivativeBandAt(v, l->VS, l->VI, l->CurrentParts);
    for (int k = 0; k < count; ++k) {
      const int which = first + k;
      const int q = which == KyLoadDerivMWByE || which == KyLoadDerivMWByF || which == KyLoadDerivMWByV ? 0 : 1;
      sums[k] += TBusLoad::DerivativeIn(band, which, v, e, f, l->Scale[q], l->S[q], l->I[q], l->Z[q]);
    }
  }
  for (int k = 0; k < count; ++k)
    if (!std::isfinite(sums[k])) sums[k] = 0;
}

const TSolveKernel* ActiveSolveKernel(const TPowerSystem& ps) {
  return gActive && gActive->Fits(ps) ? gActive : nullptr;
}

TSolveKernelScope::TSolveKernelScope(const TPowerSystem& ps) : ps_(ps), previous_(gActive) {
  if (TSolveKernelLoadsHandOver* handed = gHandOver; handed && handed->Case() == &ps && handed->Standing()) {
    // The loads as the caller gathered them (nothing has changed them since); the buses'
    // kinds and regulation afresh.
    kernel_ = handed->Take();
    kernel_.GatherBuses(ps);
  } else {
    kernel_.Gather(ps);
  }
  gActive = &kernel_;
}

TSolveKernelScope::~TSolveKernelScope() {
  gActive = previous_;
  kernel_.KeepArrays();
}

void TSolveKernelScope::Regather() { kernel_.Gather(ps_); }

TSolveKernelLoadsHandOver::TSolveKernelLoadsHandOver(const TPowerSystem& ps) : ps_(ps), previous_(gHandOver) {
  kernel_.GatherLoads(ps);
  standing_ = true;
  gHandOver = this;
}

TSolveKernelLoadsHandOver::~TSolveKernelLoadsHandOver() {
  gHandOver = previous_;
  kernel_.KeepArrays();
}

bool TSolveKernelLoadsHandOver::Standing() const { return standing_ && kernel_.LoadsBusCount == ps_.BusCount(); }

TSolveKernel TSolveKernelLoadsHandOver::Take() {
  standing_ = false;
  TSolveKernel taken = std::move(kernel_);
  kernel_.LoadsHeld = false;
  return taken;
}

double TSolveKernelLoadsHandOver::LoadMW(const TBus& bus, std::size_t place) const {
  if (!Standing() || place >= ps_.Buses().size() || ps_.Buses()[place] != &bus) return bus.GetLoadMW(false);
  return kernel_.LoadMW(static_cast<int>(place) + 1, bus.GetVoltPU());
}

}  // namespace ky
