// A stability study as a user runs it, on case_ACTIVSg10k of the shared data (RAW revision
// 33): every generator in service gets a GENROU machine from a dynamics file (T'do 8 s, T''do
// 0.03 s, T'qo 0.4 s, T''qo 0.05 s, H 6.5 s, D 0, Xd 1.8, Xq 1.7, X'd 0.3, X'q 0.55,
// X''d 0.25, Xl 0.2 pu on the unit's base, S(1.0) 0.09, S(1.2) 0.38), every generator's rotor
// angle is stored, and a bolted fault at the middle bus from 1.0 s to 1.1 s is run for 10 s at
// half a cycle (fourth-order Runge-Kutta) through RunTransientStabilityStudy: the power flow,
// the engine's input stream, the engine's set-up, the run and the result store, as TSRun does.
// The case and its dynamics are read once, untimed. A second study gives every unit a TGOV1
// governor as well (R 0.05, T1 0.5 s, T2 1 s, T3 2.1 s, valve limits 0 and 10 pu).
//
// Counters: buses, machines, steps, wall seconds per simulated second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "case/OPFSystem.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/FileStringList.h"
#include "network/TSResultInput.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSEngineClassRegistry.h"
#include "stability/run/TSStudy.h"
#include "stability/StudyTiming.h"

namespace {

using namespace ky;

TOPFSystem* Prepared(benchmark::State& state, int& machines, bool governors) {
  static std::unique_ptr<TOPFSystem> cases[2];
  static int count = 0;
  std::unique_ptr<TOPFSystem>& ps = cases[governors ? 1 : 0];
  machines = count;
  if (ps) return ps.get();
  count = 0;
  RegisterStabilityRecords();
  RegisterTxEngineModelClasses();
  auto made = std::make_unique<TOPFSystem>("ACTIVSg10k");
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg10k_v33.raw", nullptr, 0, *made,
                          nullptr, warnings, error)) {
    state.SkipWithError(("the case was not read: " + error).c_str());
    return nullptr;
  }
  std::string dyr;
  for (const TGen* gen : made->Gens()) {
    if (!gen->GetStatus()) continue;
    dyr += std::to_string(gen->GetBusNumber()) + " 'GENROU' '" + gen->GetID() +
           "' 8.0 0.03 0.4 0.05 6.5 0 1.8 1.7 0.3 0.55 0.25 0.2 0.09 0.38 /\n";
    if (governors)
      dyr += std::to_string(gen->GetBusNumber()) + " 'TGOV1' '" + gen->GetID() + "' 0.05 0.5 10 0 1 2.1 0 /\n";
    ++count;
  }
  TFileStringList lines;
  TDYRReadResult read;
  if (!lines.LoadFromText(dyr, "ACTIVSg10k.dyr") || !ReadDYRFile(lines, true, *made, KyDYRVersion, read)) {
    state.SkipWithError(("the machines were not read: " + read.ErrorText).c_str());
    return nullptr;
  }
  TTSOptionValues& o = made->TSSolution().Options();
  o.UseCyclesForTimeStep = true;
  o.TimeStep = 500;  // half a cycle
  o.EndTime = SecondsToMinuteMicros(10.0);
  for (TGen* gen : made->Gens()) gen->SetResultSavingFlag(KyFieldTypeTSSaveGenDelta, true);
  const TBus* middle = made->Buses()[made->Buses().size() / 2];
  const std::string bus = "Bus " + std::to_string(middle->GetBusNum());
  made->TSSolution().Events().FindOrAddByText(*made, "1.0", bus, "FAULT 3PB SOLID");
  made->TSSolution().Events().FindOrAddByText(*made, "1.1", bus, "CLEARFAULT");
  ps = std::move(made);
  machines = count;
  return ps.get();
}

void RunStudy(benchmark::State& state, bool governors) {
  int machines = 0;
  TOPFSystem* ps = Prepared(state, machines, governors);
  if (ps == nullptr) return;
  const double wall = bench::TimeTenSecondStudy(state, *ps);
  if (wall < 0.0) return;
  const int points = ps->TSSolution().Results() != nullptr ? ps->TSSolution().Results()->TimePointCount() : 0;
  state.counters["buses"] = static_cast<double>(ps->Buses().size());
  state.counters["machines"] = machines;
  state.counters["stored_points"] = points;
  state.counters["wall_s_per_sim_s"] = wall / 10.0;
}

void BM_GenrouRun10s(benchmark::State& state) { RunStudy(state, false); }
void BM_GenrouTgov1Run10s(benchmark::State& state) { RunStudy(state, true); }

BENCHMARK(BM_GenrouRun10s)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_GenrouTgov1Run10s)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
