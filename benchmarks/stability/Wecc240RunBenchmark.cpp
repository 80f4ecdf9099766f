// A stability study of the western 240-bus case as a user runs it: its RAW file and its own
// dynamics file (GENROU machines, SEXS exciters, GAST, TGOV1 and HYGOV governors, IEEEST
// stabilizers; the renewable records are skipped), a bolted fault at bus 1001 from 1.0 s,
// cleared after 5 cycles, run for 10 s at half a cycle (fourth-order Runge-Kutta) through
// RunTransientStabilityStudy: the power flow, the engine's input stream, its set-up, the run
// and the result store, as TSRun does. The case and its dynamics are read once, untimed.
//
// Counters: buses, governors, wall seconds per simulated second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "case/OPFSystem.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/TSResultInput.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSEngineClassRegistry.h"
#include "stability/run/TSStudy.h"
#include "stability/StudyTiming.h"

namespace {

using namespace ky;

TOPFSystem* PreparedWecc240(benchmark::State& state, int& governors) {
  static std::unique_ptr<TOPFSystem> ps;
  static int count = 0;
  governors = count;
  if (ps) return ps.get();
  RegisterStabilityRecords();
  RegisterTxEngineModelClasses();
  auto made = std::make_unique<TOPFSystem>("WECC240");
  const std::string data = KY_SHARED_DATA_DIR;
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(data + "/cases/raw/wecc240_v32.raw", nullptr, 0, *made, nullptr, warnings, error)) {
    state.SkipWithError(("the case was not read: " + error).c_str());
    return nullptr;
  }
  TDYRReadResult read;
  ReadDYRCaseFile(data + "/cases/dyr/wecc240.dyr", true, *made, KyDYRVersion, read);
  if (read.Aborted) {
    state.SkipWithError(("the dynamics were not read: " + read.ErrorText).c_str());
    return nullptr;
  }
  count = 0;
  for (TGen* gen : made->Gens()) {
    if (gen->GetTSModels() != nullptr && gen->GetTSModels()->Governors.GetActiveModel() != nullptr) ++count;
    gen->SetResultSavingFlag(KyFieldTypeTSSaveGenDelta, true);
  }
  TTSOptionValues& o = made->TSSolution().Options();
  o.UseCyclesForTimeStep = true;
  o.TimeStep = 500;  // half a cycle
  o.EndTime = SecondsToMinuteMicros(10.0);
  made->TSSolution().Events().FindOrAddByText(*made, "1.0", "Bus 1001", "FAULT 3PB SOLID");
  made->TSSolution().Events().FindOrAddByText(*made, std::to_string(1.0 + 5.0 / 60.0), "Bus 1001", "CLEARFAULT");
  ps = std::move(made);
  governors = count;
  return ps.get();
}

void BM_Wecc240Run10s(benchmark::State& state) {
  int governors = 0;
  TOPFSystem* ps = PreparedWecc240(state, governors);
  if (ps == nullptr) return;
  const double wall = bench::TimeTenSecondStudy(state, *ps);
  if (wall < 0.0) return;
  state.counters["buses"] = static_cast<double>(ps->Buses().size());
  state.counters["governors"] = governors;
  state.counters["wall_s_per_sim_s"] = wall / 10.0;
}

BENCHMARK(BM_Wecc240Run10s)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
