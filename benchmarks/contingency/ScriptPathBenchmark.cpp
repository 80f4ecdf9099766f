// The contingency run as a user's script runs it: the program's own start-up, its caption
// texts and its message log (a console log as the command-line run has, writing to the null
// device), the script runner and the options a new case has. Per benchmark iteration:
//
//   untimed   the program runs the auxiliary file
//               OpenCase(<case>, PTI); EnterMode(RUN); SolvePowerFlow;
//               EnterMode(CONTINGENCY); CTGAutoInsert;
//             as its command line would (a new empty case first), and the inserted list is cut
//             to its first n contingencies when n is above 0;
//   timed     the script statement CTGSolveAll, through the script runner (wall time), with
//             the option Thread at w.
//
//   ScriptPath/b/n/w   b the case (2000: mp_case_ACTIVSg2000 of tests/data, 2383:
//                      mp_case2383wp, 10000: mp_case_ACTIVSg10k, both of the shared data), n as
//                      above, w workers (1, 2)
//
// Beside it, in the same iteration: with w = 1, after the script's run, RunContingencyAnalysis
// over the same list on the same case three times: with the options the script ran with, with
// the units' reactive limits off, and as the FullSerial run (ContingencyBenchmark.cpp:
// reactive limits and every control off), the reference state taken again under each (its
// restore at a run's start puts back the options it holds); with w = 2 the same script run on
// one worker; and the bare Newton-Raphson of support/BareKLUNewton.h from a flat start on the
// solved case, and its warm-start N-1 over the same outages (the base solved first with the limit
// rule, then each outage from the base solution and its bus kinds, the branch's stamp removed, the
// units' reactive limits enforced in passes with the script's tolerance, the Newton to 1e-8 per
// unit; the outages that island part of the network skipped and counted), and the same N-1 from
// the base the file holds (the file read again unsolved, a unit its file leaves at a reactive
// limit PQ there: a file that holds an optimal solution leaves most units at a limit, so this
// base has far fewer PV buses than the script's solved base and answers another question). With w = 1 and n above 0, the script runs again over the islanding
// outages alone and over the others alone (the case opened again for each).
//
// Counters: contingencies, unsolvable, violations, newton_per_ctg; per_ctg_ms (the script's
// CTGSolveAll over the contingencies); klu_flat_ms and ratio (per_ctg_ms over it);
// same_options_per_ctg_ms, no_var_limits_per_ctg_ms, full_serial_per_ctg_ms and
// ratio_full_serial (per_ctg_ms over the last), and in the calling thread's processor time
// per_ctg_cpu_ms, ratio_cpu, same_options_cpu_ms, no_var_limits_cpu_ms, full_serial_cpu_ms
// and ratio_full_serial_cpu (w = 1); one_worker_per_ctg_ms and speedup
// (w = 2: one worker's time over two workers'); log_lines and progress_lines, the lines the
// run wrote to the message log and how many of them were progress lines. The warm-start N-1:
// bare_warm_ms and bare_warm_median_ms (processor time a solved outage), bare_warm_solved,
// bare_warm_converged, bare_warm_islanding, bare_warm_other (no single branch of the bare
// case), bare_warm_newton, bare_warm_passes and bare_warm_switched (a solved outage's), its
// fill, factorisation and analysis times, bare_warm_base_newton, bare_warm_base_passes,
// bare_warm_base_switched and bare_warm_base_converged (the base solved from itself with the
// limit rule), ratio_bare_warm_cpu (per_ctg_cpu_ms over bare_warm_ms); the file's base:
// file_warm_ms, file_warm_median_ms, file_warm_solved, file_warm_converged, file_warm_newton,
// file_warm_passes, file_warm_switched, file_warm_base_newton, file_warm_base_passes,
// file_warm_base_switched and ratio_file_warm_cpu; with n above 0 islanding_cpu_ms,
// non_islanding_cpu_ms and ratio_non_islanding_bare_warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/ContingencyRun.h"
#include "app/shell/AppStartup.h"
#include "app/shell/ConsoleLog.h"
#include "app/shell/Program.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "foundation/CaptionList.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "objects/KyDataModelHolder.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolveProfile.h"
#include "script/ScriptAction.h"
#include "case/contingency/CTGRecords.h"
#include "support/ContingencyCase.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/LogSink.h"

namespace {

using namespace ky;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The message log of a command-line run, writing to the null device; its lines counted.
class TConsoleLog {
 public:
  TConsoleLog() : out_(std::fopen("/dev/null", "w")), console_(out_) {
    console_.OnLine = [this](const std::string& line) {
      ++lines_;
      if (line.rfind("Contingency analysis:", 0) == 0) ++progress_;
    };
  }
  ~TConsoleLog() {
    if (out_) std::fclose(out_);
  }
  TConsoleLog(const TConsoleLog&) = delete;
  TConsoleLog& operator=(const TConsoleLog&) = delete;
  TCircularListBoxGeneric& Log() { return console_.Log(); }
  void ResetCounts() { lines_ = progress_ = 0; }
  int Lines() const { return lines_; }
  int ProgressLines() const { return progress_; }

 private:
  std::FILE* out_;
  TKyConsoleLog console_;
  int lines_ = 0;
  int progress_ = 0;
};

// The program as its command-line run sets it up, once per process.
struct TProgramSetUp {
  TProgramSetUp() : program(&KyRegistry()) {
    InitializeCaptionStore();
    RunProgramStartup();
    previousLog = SetKyLogSink(&console.Log());
    program.Modes().Start();
  }
  TConsoleLog console;
  IKyLogSink* previousLog = nullptr;
  TKyProgram program;
};

TProgramSetUp& Program() {
  static TProgramSetUp setUp;
  return setUp;
}

std::string WriteScript(const std::string& name, const std::string& text) {
  const std::string file = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

TPowerSystem* ScriptCase() { return dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot)); }

// The untimed part: the case opened, solved and given its inserted list (cut to Limit).
TPowerSystem* OpenAndInsert(int buses, int limit) {
  TProgramSetUp& p = Program();
  const std::string file = WriteScript("ky_ctg_script_open.aux",
                                       "SCRIPT\n{\nOpenCase(\"" + bench::ContingencyCaseFile(buses) +
                                           "\", PTI);\nEnterMode(RUN);\nSolvePowerFlow;\n"
                                           "EnterMode(CONTINGENCY);\nCTGAutoInsert;\n}\n");
  SetScriptMessageLog(&p.console.Log());
  const TKyCommandLineRun run = RunCommandLineWithoutWindow(p.program, {file}, &p.console.Log());
  SetScriptMessageLog(nullptr);
  TPowerSystem* ps = ScriptCase();
  if (run.ExitCode != 0 || !ps) return nullptr;
  TCTGSet& set = ps->CTGSet();
  while (limit > 0 && set.Count() > limit) set.Remove(set.Records().back().get());
  return ps;
}

// CTGSolveAll through the script runner on Workers workers; its wall time, or a negative
// time when the statement failed, and the calling thread's processor time in Cpu.
[[gnu::noinline]] double SolveAllByScript(int workers, double* cpu = nullptr) {
  TProgramSetUp& p = Program();
  const std::string file = WriteScript("ky_ctg_script_solve.aux",
                                       "DATA (Ctg_Options, [Thread])\n{\n" + std::to_string(workers) +
                                           "\n}\nSCRIPT\n{\nCTGSolveAll;\n}\n");
  TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
  std::string error;
  SetScriptMessageLog(&p.console.Log());
  const double c0 = ThreadSeconds();
  const auto t0 = Clock::now();
  const bool ok = LoadAuxFile(file, model, KyAuxFileKindAux, &p.console.Log(), error);
  const double wall = Seconds(t0, Clock::now());
  if (cpu) *cpu = ThreadSeconds() - c0;
  SetScriptMessageLog(nullptr);
  return ok ? wall : -1;
}

// What a run left in its set.
struct TRunFigures {
  int Contingencies = 0;
  int Unsolvable = 0;
  int Violations = 0;
  double Iterations = 0;
  static TRunFigures Of(const TCTGSet& set) {
    TRunFigures f;
    f.Contingencies = set.Count();
    f.Unsolvable = set.GetUnsolvableCount();
    f.Violations = set.GetViolationTotal();
    for (const auto& r : set.Records()) f.Iterations += r->NIterations;
    return f;
  }
};

// The case opened again with only the contingencies whose branch the bare case finds a bridge
// (Islanding) or only the others; the script's processor time per contingency over them.
double ScriptCpuOverPart(int buses, int limit, bool islanding) {
  TPowerSystem* ps = OpenAndInsert(buses, limit);
  if (!ps) return 0;
  const bench::TBareCase base = bench::SolvedBaseOf(*ps, static_cast<double>(TTesSolutionOptions::getConvergenceTol(0)));
  const std::vector<bool> bridge = bench::BareBridges(base);
  std::vector<TCtgRec*> drop;
  const std::vector<const TTRLine*> lines = bench::SingleBranchOutages(ps->CTGSet());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    bool isBridge = false;
    for (std::size_t e = 0; e < base.Branches.size(); ++e)
      if (base.Branches[e].Line == lines[k]) isBridge = bridge[e];
    if (isBridge != islanding) drop.push_back(ps->CTGSet().Records()[k].get());
  }
  for (TCtgRec* r : drop) ps->CTGSet().Remove(r);
  if (ps->CTGSet().Count() == 0) return 0;
  double cpu = 0;
  if (SolveAllByScript(1, &cpu) < 0) return 0;
  return cpu * 1000 / ps->CTGSet().Count();
}

void VarLimitsOff(TTesSolutionDefaults& o) { o.DisableGenMVRCheck = true; }

// RunContingencyAnalysis over the case's list, per contingency (ms of wall time; of the
// thread's processor time in Cpu). With Options the run's options are changed first, and the
// reference state taken again so that its restore at the run's start (which puts back the
// options it holds) keeps them.
double SerialPerCtg(TPowerSystem& ps, void (*options)(TTesSolutionDefaults&), double& cpu) {
  TSolutionOptionsScope scope;
  if (options) {
    options(scope.Values());
    ps.SetCTGReferenceState(true);
  }
  TCTGSet& set = ps.CTGSet();
  set.SetContinueRun(false);
  set.SetRunState(KyCTGRunRunning);
  const double c0 = ThreadSeconds();
  const auto t0 = Clock::now();
  RunContingencyAnalysis(ps, nullptr, false);
  const double count = std::max(1, set.Count());
  cpu = (ThreadSeconds() - c0) * 1000 / count;
  return Seconds(t0, Clock::now()) * 1000 / count;
}

void BM_ScriptPath(benchmark::State& state) {
  const int buses = static_cast<int>(state.range(0));
  const int limit = static_cast<int>(state.range(1));
  const int workers = static_cast<int>(state.range(2));
  TProgramSetUp& p = Program();
  // The options of a new case, put back afterwards.
  TSolutionOptionsScope scope;
  double wall = 0;
  double other = 0;
  double sameOptions = 0;
  double noVarLimits = 0;
  // Processor times of the calling thread (w = 1): the script's run (s), the three beside it.
  double cpu = 0;
  double sameOptionsCpu = 0;
  double noVarLimitsCpu = 0;
  double otherCpu = 0;
  TRunFigures run;
  int lines = 0;
  int progressLines = 0;
  bench::TFlatStart flat;
  bench::TBareN1Outcome warm;
  bench::TBareN1Outcome fileWarm;
  double islandingCpu = 0;
  double nonIslandingCpu = 0;
  TPowerSystem* ps = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    ps = OpenAndInsert(buses, limit);
    if (!ps) {
      state.SkipWithError("the script could not open the case and insert its contingencies");
      break;
    }
    flat = bench::SolveFromFlatStart(bench::ExtractBareCase(*ps));
    {
      // The reactive limits with the script's own tolerance, the Newton to 1e-8 per unit.
      const double varTolerance = static_cast<double>(TTesSolutionOptions::getConvergenceTol(0));
      const std::vector<const TTRLine*> outages = bench::SingleBranchOutages(ps->CTGSet());
      warm = bench::SolveBareWarmStartN1(bench::SolvedBaseOf(*ps, varTolerance), outages, 1e-8, 20, varTolerance);
      // The same from the base the file holds, its units at their limits there PQ.
      const auto fileBase = bench::FileBaseOf(buses, *ps, outages, 1e-6);
      if (fileBase) fileWarm = bench::SolveBareWarmStartN1(fileBase->Base, fileBase->Lines, 1e-8, 20, varTolerance);
    }
    if (workers >= 2) {
      other = SolveAllByScript(1);
      ps = OpenAndInsert(buses, limit);
    }
    p.console.ResetCounts();
    state.ResumeTiming();
    wall = SolveAllByScript(workers, &cpu);
    state.PauseTiming();
    if (wall < 0) {
      state.SkipWithError("CTGSolveAll failed");
      break;
    }
    run = TRunFigures::Of(ps->CTGSet());
    lines = p.console.Lines();
    progressLines = p.console.ProgressLines();
    if (workers < 2) {
      // The run's own path (RunContingencyAnalysis) over the same list on the same case: with
      // the options the script ran with, with the units' reactive limits off, and as
      // FullSerial runs it (controls off).
      sameOptions = SerialPerCtg(*ps, nullptr, sameOptionsCpu);
      noVarLimits = SerialPerCtg(*ps, VarLimitsOff, noVarLimitsCpu);
      other = SerialPerCtg(*ps, bench::ControlsOff, otherCpu);
      if (limit > 0) {
        // The script over the islanding outages alone, then over the others.
        islandingCpu = ScriptCpuOverPart(buses, limit, true);
        nonIslandingCpu = ScriptCpuOverPart(buses, limit, false);
        ps = ScriptCase();
      }
    }
    state.ResumeTiming();
  }
  if (!ps) return;
  const int count = run.Contingencies;
  const double perCtg = count > 0 ? wall * 1000 / count : 0;
  state.counters["contingencies"] = count;
  state.counters["unsolvable"] = run.Unsolvable;
  state.counters["violations"] = run.Violations;
  state.counters["newton_per_ctg"] = count > 0 ? run.Iterations / count : 0;
  state.counters["per_ctg_ms"] = perCtg;
  state.counters["klu_flat_ms"] = flat.Ms;
  state.counters["klu_flat_angles"] = flat.FlatAngles ? 1 : 0;
  state.counters["ratio"] = perCtg / flat.Ms;
  state.counters["bare_warm_ms"] = warm.MeanMs();
  state.counters["bare_warm_median_ms"] = warm.MedianMs();
  state.counters["bare_warm_solved"] = warm.Solved;
  state.counters["bare_warm_converged"] = warm.Converged;
  state.counters["bare_warm_islanding"] = warm.Islanding;
  state.counters["bare_warm_other"] = warm.NotInCase;
  state.counters["file_warm_ms"] = fileWarm.MeanMs();
  state.counters["file_warm_median_ms"] = fileWarm.MedianMs();
  state.counters["file_warm_solved"] = fileWarm.Solved;
  state.counters["file_warm_converged"] = fileWarm.Converged;
  state.counters["file_warm_newton"] = fileWarm.Solved > 0 ? static_cast<double>(fileWarm.Iterations) / fileWarm.Solved : 0;
  state.counters["file_warm_passes"] = fileWarm.Solved > 0 ? static_cast<double>(fileWarm.LimitPasses) / fileWarm.Solved : 0;
  state.counters["file_warm_switched"] = fileWarm.Solved > 0 ? static_cast<double>(fileWarm.BusesSwitched) / fileWarm.Solved : 0;
  state.counters["file_warm_base_newton"] = fileWarm.BaseIterations;
  state.counters["file_warm_base_passes"] = fileWarm.BasePasses;
  state.counters["file_warm_base_switched"] = fileWarm.BaseSwitched;
  state.counters["bare_warm_base_newton"] = warm.BaseIterations;
  state.counters["bare_warm_base_passes"] = warm.BasePasses;
  state.counters["bare_warm_base_switched"] = warm.BaseSwitched;
  state.counters["bare_warm_base_converged"] = warm.BaseConverged ? 1 : 0;
  if (warm.Solved > 0) {
    state.counters["bare_warm_fill_ms"] = warm.FillMs / warm.Solved;
    state.counters["bare_warm_factor_ms"] = warm.FactorMs / warm.Solved;
    state.counters["bare_warm_analyse_ms"] = warm.AnalyseMs / warm.Solved;
  }
  state.counters["bare_warm_newton"] = warm.Solved > 0 ? static_cast<double>(warm.Iterations) / warm.Solved : 0;
  state.counters["bare_warm_passes"] = warm.Solved > 0 ? static_cast<double>(warm.LimitPasses) / warm.Solved : 0;
  state.counters["bare_warm_switched"] = warm.Solved > 0 ? static_cast<double>(warm.BusesSwitched) / warm.Solved : 0;
  if (workers < 2) {
    state.counters["full_serial_per_ctg_ms"] = other;
    state.counters["ratio_full_serial"] = other > 0 ? perCtg / other : 0;
    state.counters["same_options_per_ctg_ms"] = sameOptions;
    state.counters["no_var_limits_per_ctg_ms"] = noVarLimits;
    // The same in processor time (the bare solver's figure is its thread's processor time
    // too): on a loaded machine the figures to compare.
    const double perCtgCpu = count > 0 ? cpu * 1000 / count : 0;
    state.counters["per_ctg_cpu_ms"] = perCtgCpu;
    state.counters["ratio_cpu"] = perCtgCpu / flat.Ms;
    state.counters["same_options_cpu_ms"] = sameOptionsCpu;
    state.counters["no_var_limits_cpu_ms"] = noVarLimitsCpu;
    state.counters["full_serial_cpu_ms"] = otherCpu;
    state.counters["ratio_full_serial_cpu"] = otherCpu > 0 ? perCtgCpu / otherCpu : 0;
    state.counters["ratio_bare_warm_cpu"] = warm.MeanMs() > 0 ? perCtgCpu / warm.MeanMs() : 0;
    state.counters["ratio_file_warm_cpu"] = fileWarm.MeanMs() > 0 ? perCtgCpu / fileWarm.MeanMs() : 0;
    if (limit > 0) {
      state.counters["islanding_cpu_ms"] = islandingCpu;
      state.counters["non_islanding_cpu_ms"] = nonIslandingCpu;
      state.counters["ratio_non_islanding_bare_warm"] = warm.MeanMs() > 0 ? nonIslandingCpu / warm.MeanMs() : 0;
    }
  } else {
    state.counters["one_worker_per_ctg_ms"] = count > 0 ? other * 1000 / count : 0;
    state.counters["speedup"] = wall > 0 ? other / wall : 0;
  }
  state.counters["log_lines"] = lines;
  state.counters["progress_lines"] = progressLines;
}

BENCHMARK(BM_ScriptPath)
    ->Args({2000, 0, 1})
    ->Args({2383, 0, 1})
    ->Args({2000, 0, 2})
    ->Args({10000, 200, 1})
    ->Args({10000, 200, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// For profiles: the first outages only.
BENCHMARK(BM_ScriptPath)->Args({2000, 200, 1})->Args({2000, 50, 1})->Args({10000, 20, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
