// A large stability study as a user runs it: the program's own start-up, its message log (a
// console log as the command-line run has, writing to the null device) and the script runner
// over the auxiliary file
//
//   OpenCase(<raw>, PTI); TSImportDynamicData(<dyr>, PTI);
//   SetData(Tes_Solution_Options, [ConvergenceTol, DisableGenMVRCheck], [1e-9, NO]);
//   EnterMode(RUN);
//   SetData(Transient_Options, [UseCyclesForTimeStep, TimeStep, TSOSaveResultsTimeStepsPerSave,
//           ConvergenceTol], [YES, 0.5, 1, 1e-6]);
//   SetData(Gen, [TSSaveGenW, TSSaveGenFieldV, TSSaveGenPMech], [YES, YES, YES], "");
//   (with the fault) TSAddEvent(1.0, "Bus <b>", "FAULT 3PB SOLID");
//                    TSAddEvent(1.1, "Bus <b>", "CLEARFAULT");
//   TSRun(10); TSSaveResults(<csv>);
//
// on the public cases with their synthetic dynamic data (GENROU, EXST1 and TGOV1 on every unit
// in service): the power flow with var limits to 1e-9, half a cycle, the network to 1e-6, the
// speed, field voltage and mechanical power of every unit stored every step.
//
//   StudyScript/b/f   b the case (2000: ACTIVSg2000, 10000: ACTIVSg10k), f 1 with a three-phase
//                     fault at bus 1001 (10001) from 1.0 s to 1.1 s, 0 without
//
// Each iteration runs in a child process of its own, so that its peak memory is the study's
// alone: the script up to EnterMode and the options (open and import), then TSRun and
// TSSaveResults, each timed.
//
// Counters: wall_s_per_sim_s (the whole script's wall seconds over the 10 simulated seconds),
// script_s, open_s (open, import and options), run_s (TSRun and TSSaveResults), units, steps,
// newton_per_step (Newton iterations of the network over the steps), network_solutions,
// refactorizations (Jacobian factorisations), peak_mb (the child's largest resident set).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/AppStartup.h"
#include "app/shell/ConsoleLog.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "network/buses/Gen.h"
#include "files/AuxFileLoader.h"
#include "foundation/CaptionList.h"
#include "foundation/KyRegistry.h"
#include "objects/KyDataModelHolder.h"
#include "script/ScriptAction.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/LogSink.h"

namespace {

using namespace ky;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// What the child sends back.
struct TStudyFigures {
  int Ok = 0;
  double OpenSeconds = 0.0;
  double RunSeconds = 0.0;
  int Units = 0;
  int Points = 0;
  int NewtonIterations = 0;
  int NetworkSolutions = 0;
  int Factorizations = 0;
  char Error[512] = {};
};

std::string CaseName(int buses) { return buses == 2000 ? "ACTIVSg2000" : "ACTIVSg10k"; }

std::string WriteScripts(const fs::path& folder, int buses, bool fault, std::string& runFile) {
  const std::string data = KY_SHARED_DATA_DIR;
  const std::string name = CaseName(buses);
  const std::string open = (folder / "study_open.aux").string();
  std::ofstream(open, std::ios::binary)
      << "SCRIPT\n{\nOpenCase(\"" << data << "/cases/raw/mp_case_" << name << "_v33.raw\", PTI);\n"
      << "TSImportDynamicData(\"" << data << "/cases/dyr/" << name << "_synth.dyr\", PTI);\n"
      << "SetData(Tes_Solution_Options, [ConvergenceTol, DisableGenMVRCheck], [0.000000001, NO]);\n"
      << "EnterMode(RUN);\n"
      << "SetData(Transient_Options, [UseCyclesForTimeStep, TimeStep, TSOSaveResultsTimeStepsPerSave, "
         "ConvergenceTol], [YES, 0.5, 1, 0.000001]);\n"
      << "SetData(Gen, [TSSaveGenW, TSSaveGenFieldV, TSSaveGenPMech], [YES, YES, YES], \"\");\n}\n";
  runFile = (folder / "study_run.aux").string();
  std::ofstream run(runFile, std::ios::binary);
  run << "SCRIPT\n{\n";
  if (fault) {
    const std::string bus = buses == 2000 ? "1001" : "10001";
    run << "TSAddEvent(1.0, \"Bus " << bus << "\", \"FAULT 3PB SOLID\");\nTSAddEvent(1.1, \"Bus " << bus
        << "\", \"CLEARFAULT\");\n";
  }
  run << "TSRun(10);\nTSSaveResults(\"" << (folder / "results.csv").string() << "\");\n}\n";
  return open;
}

// In the child: the program's start-up and both scripts.
TStudyFigures RunStudy(int buses, bool fault) {
  TStudyFigures f;
  const fs::path folder = fs::temp_directory_path() / ("ky_ts_study_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::string runFile;
  const std::string openFile = WriteScripts(folder, buses, fault, runFile);
  std::FILE* null = std::fopen("/dev/null", "w");
  TKyConsoleLog console(null);
  InitializeCaptionStore();
  RunProgramStartup();
  SetKyLogSink(&console.Log());
  TKyProgram program(&KyRegistry());
  program.Modes().Start();
  SetScriptMessageLog(&console.Log());
  const auto t0 = Clock::now();
  const TKyCommandLineRun opened = RunCommandLineWithoutWindow(program, {openFile}, &console.Log());
  const auto t1 = Clock::now();
  std::string error = opened.ErrorText;
  bool ok = opened.ExitCode == 0;
  if (ok) {
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    ok = LoadAuxFile(runFile, model, KyAuxFileKindAux, &console.Log(), error);
  }
  const auto t2 = Clock::now();
  f.OpenSeconds = Seconds(t0, t1);
  f.RunSeconds = Seconds(t1, t2);
  if (auto* ps = dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot)); ps && ps->TSSolution().Results()) {
    const TTSResults& r = *ps->TSSolution().Results();
    f.Points = r.TimePointCount();
    f.NewtonIterations = r.Header().NewtonIterations;
    f.NetworkSolutions = r.Header().NetworkSolutions;
    f.Factorizations = r.Header().JacobianFactorizations;
    for (const TGen* gen : ps->Gens()) f.Units += gen->GetStatus() ? 1 : 0;
  }
  f.Ok = ok && f.Points > 0 ? 1 : 0;
  if (!f.Ok) std::snprintf(f.Error, sizeof f.Error, "the study failed: %s", error.c_str());
  std::error_code ec;
  fs::remove_all(folder, ec);
  return f;
}

void BM_StudyScript(benchmark::State& state) {
  const int buses = static_cast<int>(state.range(0));
  const bool fault = state.range(1) != 0;
  TStudyFigures f;
  long peakKb = 0;
  double script = 0.0;
  for (auto _ : state) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipeEnds[0]);
      const TStudyFigures mine = RunStudy(buses, fault);
      const bool sent = ::write(pipeEnds[1], &mine, sizeof mine) == static_cast<ssize_t>(sizeof mine);
      ::_exit(sent ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    f = TStudyFigures{};
    const bool read = ::read(pipeEnds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    ::close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (!read || !f.Ok) {
      state.SkipWithError(read ? f.Error : "the child ended without its figures");
      return;
    }
    peakKb = usage.ru_maxrss;
    script = f.OpenSeconds + f.RunSeconds;
    state.SetIterationTime(script);
  }
  const double steps = f.Points > 1 ? f.Points - 1 : 1;
  state.counters["wall_s_per_sim_s"] = script / 10.0;
  state.counters["script_s"] = script;
  state.counters["open_s"] = f.OpenSeconds;
  state.counters["run_s"] = f.RunSeconds;
  state.counters["units"] = f.Units;
  state.counters["steps"] = steps;
  state.counters["newton_per_step"] = f.NewtonIterations / steps;
  state.counters["network_solutions"] = f.NetworkSolutions;
  state.counters["refactorizations"] = f.Factorizations;
  state.counters["peak_mb"] = static_cast<double>(peakKb) / 1024.0;
}

BENCHMARK(BM_StudyScript)
    ->Name("StudyScript")
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
