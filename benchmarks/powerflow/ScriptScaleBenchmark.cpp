// The power flow and the N-1 as a user's script runs them, from 2 000 to 100 000 buses, each
// beside the bare polar Newton-Raphson on SuiteSparse KLU (support/BareKLUCore.h, ordering the
// Y-bus graph) as a plain program of its own (bare_klu_newton, support/BareSolverMain.cpp: it
// reads the bare case this program writes for it, solves it and does nothing else), and beside
// the same solver run in this process in the same iteration (in_process_*: it runs after the
// program on a heap the program has used). The program runs as its command line runs it: its
// own start-up, its caption texts, its message log (a console log as the command-line run has,
// writing to the null device) and the script runner.
//
//   ScriptSolve/c   per iteration the auxiliary files
//                     OpenCase(<case>, PTI);                               open_ms
//                     SetData(Tes_Solution_Options, [DisableGenMVRCheck, ChkTaps, ChkShunts,
//                             ChkPhaseShifters, ChkAreaInt, ConvergenceTol],
//                             [YES, NO, NO, NO, NO, 1e-8]);
//                     EnterMode(RUN);                                      run_mode_ms
//                     ResetToFlatStart;
//                     SolvePowerFlow(POLARNEWTON);                         ky_ms
//                   user_ms = run_mode_ms + ky_ms: what the user's open, Run mode and solve pay
//                   less the open (Run mode builds the Y-bus and the Jacobian's structure and
//                   ordering the solve uses). The plain bare program on the case as it stood
//                   before the solve (the flat start, reactive limits and every control off,
//                   1e-8 pu; its units as the solve's start leaves them: those the open marked
//                   at a reactive limit hold their voltage again, buses without a reactive range
//                   are PQ at their units' upper limits), the median of three solves in its
//                   process: plain_ms the whole solve (its Y-bus, the Jacobian's pattern and
//                   analysis, the Newton), plain_klu_ms the same program with KLU's own
//                   ordering of the Jacobian (ratio_plain_orderings = plain_ms / plain_klu_ms),
//                   ratio = user_ms over the faster of the two; plain_newton_ms the Newton of
//                   plain_ms alone (less its Y-bus and analysis), ratio_solve = ky_ms /
//                   plain_newton_ms. The first iteration in the process (first_in_process 1) is a
//                   first solve as a user's script pays it, the first touch of the memory of
//                   Run mode's structures included; it is set beside the plain program's first
//                   solve in its process, the first touch of its own structures included:
//                   plain_first_ms and plain_klu_first_ms, the first of the three solves of the
//                   two orderings, ratio_first = user_ms over the faster of the two (0 in the
//                   later iterations, which ratio sets beside the medians). Run one case a
//                   process (--benchmark_filter='ScriptSolve/<c>/') for its first solve.
//                   Where the bare solver does not solve from the flat angles (ACTIVSg10k's
//                   phase shifters) both start from the angles the file holds instead
//                   (flat_angles 0): the script then leaves out ResetToFlatStart and sets the
//                   magnitudes of the load buses to 1 instead.
//   ScriptN1/c/n    the script OpenCase(<case>, PTI); EnterMode(RUN); SolvePowerFlow;
//                   EnterMode(CONTINGENCY); CTGAutoInsert; (untimed, the options of a new case:
//                   the units' reactive limits on), the list cut to its first n; then, timed,
//                   CTGSolveAll: per_ctg_ms; beside it the plain bare program's warm-start N-1
//                   over the same outages from the script's solved base (its bus kinds, the
//                   reactive limits in passes with the script's tolerance, the Newton to 1e-8
//                   pu; outages that island part of the network skipped and counted): bare_ms,
//                   ratio; in_process_bare_ms the same N-1 in this process. Step by step per
//                   contingency: fill_ms and fills (the solution loops' mismatch walks and
//                   Jacobian fills), factor_ms and factorisations (with their substitutions),
//                   rest_ms the rest of per_ctg_ms; beside them in_process_bare_fill_ms (its
//                   Jacobian values), _factor_ms, _analyse_ms (the patterns of the passes after
//                   a switch), _newton and _rest_ms (its mismatches, solves and copies).
//   ScriptN1Single/c/n  the same, timed the script of n statements CTGSolve("<name>"), one a
//                   contingency of the list in its order, as a script or the automation interface
//                   solves contingencies one at a time.
//   PeakMemory/c    the largest resident set of the program itself (Korvanto --no-window, a
//                   process of its own started by support/PeakResident.cpp) running the script
//                   OpenCase; EnterMode(RUN); SolvePowerFlow(POLARNEWTON) (with the options of
//                   ScriptSolve), beside that of the plain bare program reading the bare case
//                   file written by this process and solving it once: ky_peak_mb, klu_peak_mb,
//                   ratio (both from the file's voltages where the bare solver does not solve
//                   from flat angles); ky_start_mb the program on an empty script.
//
//   c: 0 mp_case2383wp, 1 mp_case9241pegase, 2 mp_case13659pegase, 3 mp_case_ACTIVSg10k (the
//   public cases of the build's data), 4 / 5 / 6 the synthetic grids of 20 000, 50 000 and
//   100 000 buses (synth_20k_s7.raw, synth_50k_s7.raw, synth_100k_s7.raw, or the same
//   gzip'd with .gz added, in the folder the environment variable KY_SYNTH_CASES names; they
//   are too large for the repository).
//
// Times are milliseconds of the calling thread's processor time, so that other work on a
// shared machine inflates neither side; the ratio pairs the two sides of one iteration.
// Counters also give the iterations of both, the largest difference of the two solutions
// (max_dv_pu), and for the N-1 the Newton iterations per contingency of both and the bare
// solver's skipped outages.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/AppStartup.h"
#include "app/shell/ConsoleLog.h"
#include "app/shell/Program.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "files/AuxFileLoader.h"
#include "foundation/CaptionList.h"
#include "foundation/KyRegistry.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/KyDataModelHolder.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolveProfile.h"
#include "script/ScriptAction.h"
#include "support/BareCaseFile.h"
#include "support/BareKLUNewton.h"
#include "support/ContingencyCase.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/LogSink.h"

namespace {

using namespace ky;
namespace fs = std::filesystem;

constexpr const char* kPublicCases[] = {"mp_case2383wp_v33", "mp_case9241pegase_v33", "mp_case13659pegase_v33",
                                        "mp_case_ACTIVSg10k_v33"};
constexpr const char* kSynthCases[] = {"synth_20k_s7", "synth_50k_s7", "synth_100k_s7"};
const bench::TBareOrdering kOrdering =
    std::getenv("KY_BARE_JACOBIAN_ORDERING") ? bench::TBareOrdering::Jacobian : bench::TBareOrdering::BusGraph;
// The bare case of a first solve: its units as the solve's start leaves them (the at-limit
// marks of the open cleared with the limits unchecked, buses without a reactive range PQ).
constexpr bench::TBareUnits kAsSolved = bench::TBareUnits::AsTheSolveStarts;

// A folder of this run's own for its scripts and files.
const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    const fs::path f = fs::temp_directory_path() / ("ky_script_scale_" + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

// The gzip'd file written out plain into the work folder; empty when it cannot be read.
std::string Gunzipped(const fs::path& gz, const std::string& name) {
  const fs::path out = WorkFolder() / name;
  if (fs::exists(out)) return out.string();
  gzFile in = gzopen(gz.c_str(), "rb");
  if (!in) return {};
  std::ofstream o(out, std::ios::binary);
  char buffer[1 << 16];
  int n = 0;
  while ((n = gzread(in, buffer, sizeof buffer)) > 0) o.write(buffer, n);
  gzclose(in);
  return n < 0 ? std::string() : out.string();
}

// The RAW file of case c; empty (with the reason in Error) when it is missing.
std::string CaseFile(int c, std::string& error) {
  if (c < 4) {
    const std::string file = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/" + kPublicCases[c] + ".raw";
    if (!fs::exists(file)) error = "missing " + file;
    return fs::exists(file) ? file : std::string();
  }
  const char* folder = std::getenv("KY_SYNTH_CASES");
  if (!folder || !*folder) {
    error = "KY_SYNTH_CASES names no folder of the synthetic grids";
    return {};
  }
  const std::string name = std::string(kSynthCases[c - 4]) + ".raw";
  const fs::path plain = fs::path(folder) / name;
  if (fs::exists(plain)) return plain.string();
  const fs::path gz = fs::path(folder) / (name + ".gz");
  std::string file = fs::exists(gz) ? Gunzipped(gz, name) : std::string();
  if (file.empty()) error = "neither " + plain.string() + " nor its .gz can be read";
  return file;
}

// The file of the benchmark's case, or empty with the benchmark skipped naming why.
std::string CaseFileOrSkip(int c, benchmark::State& state) {
  std::string error;
  std::string file = CaseFile(c, error);
  if (file.empty()) state.SkipWithError(error.c_str());
  return file;
}

std::string CaseLabel(int c) { return c < 4 ? kPublicCases[c] : kSynthCases[c - 4]; }

const char* OrderingName() { return kOrdering == bench::TBareOrdering::Jacobian ? "jacobian" : "busgraph"; }

// The plain bare program run as a process of its own on the arguments: its answers, empty when
// it did not run or did not answer.
std::vector<double> RunBareProgram(const std::vector<std::string>& arguments, const std::string& answers) {
  std::error_code ignored;
  fs::remove(answers, ignored);
  std::string program = KY_BARE_PROGRAM;
  std::vector<std::string> words = arguments;
  std::vector<char*> argv{program.data()};
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return {};
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return {};
  return bench::ReadAnswers(answers);
}

// What the plain bare program answered for a solve: the median of its runs.
struct TPlainSolve {
  bool Converged = false;
  int Iterations = 0;
  double FirstMs = 0;
  double Ms = 0;
  double YBusMs = 0;
  double AnalyseMs = 0;
  double FactorMs = 0;
  double FillMs = 0;
  double PeakMb = -1;
};

TPlainSolve PlainSolve(const bench::TBareCase& c, const char* ordering, int runs) {
  const std::string file = (WorkFolder() / "plain.case").string();
  const std::string answers = (WorkFolder() / "plain.answers").string();
  TPlainSolve r;
  if (!bench::WriteBareCaseFile(c, file)) return r;
  const std::vector<double> a = RunBareProgram({"solve", file, answers, ordering, std::to_string(runs)}, answers);
  if (a.size() < 9) return r;
  r.Converged = a[0] == 1;
  r.Iterations = static_cast<int>(a[1]);
  r.FirstMs = a[2];
  r.Ms = a[3];
  r.YBusMs = a[4];
  r.AnalyseMs = a[5];
  r.FactorMs = a[6];
  r.FillMs = a[7];
  r.PeakMb = a[8] / 1024.0;
  return r;
}

// What the plain bare program answered for a warm-start N-1.
struct TPlainN1 {
  bool Ran = false;
  int Solved = 0;
  int Converged = 0;
  int Islanding = 0;
  int NotInCase = 0;
  int Iterations = 0;
  double MeanMs = 0;
  double MedianMs = 0;
};

TPlainN1 PlainN1(const bench::TBareCase& base, const std::vector<int>& outages, double varTolerance) {
  const std::string file = (WorkFolder() / "plain_n1.case").string();
  const std::string list = (WorkFolder() / "plain_n1.outages").string();
  const std::string answers = (WorkFolder() / "plain_n1.answers").string();
  TPlainN1 r;
  if (!bench::WriteBareCaseFile(base, file) || !bench::WriteIntsFile(outages, list)) return r;
  std::ostringstream tolerance;
  tolerance.precision(17);
  tolerance << varTolerance;
  const std::vector<double> a = RunBareProgram({"n1", file, list, answers, OrderingName(), tolerance.str()}, answers);
  if (a.size() < 7) return r;
  r.Ran = true;
  r.Solved = static_cast<int>(a[0]);
  r.Converged = static_cast<int>(a[1]);
  r.Islanding = static_cast<int>(a[2]);
  r.NotInCase = static_cast<int>(a[3]);
  r.Iterations = static_cast<int>(a[4]);
  r.MeanMs = a[5];
  r.MedianMs = a[6];
  return r;
}

// The message log of a command-line run, writing to the null device.
class TNullConsole {
 public:
  TNullConsole() : out_(std::fopen("/dev/null", "w")), console_(out_) {}
  ~TNullConsole() {
    if (out_) std::fclose(out_);
  }
  TNullConsole(const TNullConsole&) = delete;
  TNullConsole& operator=(const TNullConsole&) = delete;
  TCircularListBoxGeneric& Log() { return console_.Log(); }

 private:
  std::FILE* out_;
  TKyConsoleLog console_;
};

// The program as its command-line run sets it up, once per process.
struct TProgramSetUp {
  TProgramSetUp() : program(&KyRegistry()) {
    InitializeCaptionStore();
    RunProgramStartup();
    SetKyLogSink(&console.Log());
    program.Modes().Start();
  }
  TNullConsole console;
  TKyProgram program;
};

TProgramSetUp& Program() {
  static TProgramSetUp setUp;
  return setUp;
}

std::string WriteScript(const std::string& name, const std::string& statements) {
  const fs::path file = WorkFolder() / name;
  std::ofstream(file, std::ios::binary) << "SCRIPT\n{\n" << statements << "}\n";
  return file.string();
}

TPowerSystem* ScriptCase() { return dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot)); }

// A new case opened by the command line's run of a script (its processor time in Seconds).
bool OpenByScript(const std::string& caseFile, double& seconds) {
  TProgramSetUp& p = Program();
  const std::string file = WriteScript("open.aux", "OpenCase(\"" + caseFile + "\", PTI);\n");
  SetScriptMessageLog(&p.console.Log());
  const double t0 = ThreadSeconds();
  const TKyCommandLineRun run = RunCommandLineWithoutWindow(p.program, {file}, &p.console.Log());
  seconds = ThreadSeconds() - t0;
  SetScriptMessageLog(nullptr);
  return run.ExitCode == 0 && ScriptCase();
}

// Statements run on the open case (their processor time in Seconds).
bool RunOnCase(const std::string& statements, double* seconds = nullptr) {
  TProgramSetUp& p = Program();
  const std::string file = WriteScript("statements.aux", statements);
  TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
  std::string error;
  SetScriptMessageLog(&p.console.Log());
  const double t0 = ThreadSeconds();
  const bool ok = LoadAuxFile(file, model, KyAuxFileKindAux, &p.console.Log(), error);
  if (seconds) *seconds = ThreadSeconds() - t0;
  SetScriptMessageLog(nullptr);
  return ok;
}

const char* const kControlsOff =
    "SetData(Tes_Solution_Options, [DisableGenMVRCheck, ChkTaps, ChkShunts, ChkPhaseShifters, ChkAreaInt, "
    "ConvergenceTol], [\"YES\", \"NO\", \"NO\", \"NO\", \"NO\", 1e-8]);\n";

// Whether the bare solver solves case c from flat angles (else both start from the file's
// angles), worked out once per case by the plain bare program, so that nothing solves in this
// process before the program's first solve.
bool FlatAnglesSolve(int c, TPowerSystem& ps) {
  static int known[7] = {-1, -1, -1, -1, -1, -1, -1};
  if (known[c] < 0)
    known[c] = PlainSolve(bench::FlatStartOf(bench::ExtractBareCase(ps, kAsSolved), true), OrderingName(), 1).Converged ? 1 : 0;
  return known[c] == 1;
}

// The start of both solves: the flat start of ResetToFlatStart, or the file's angles with the
// load buses' magnitudes at 1.
bool FlatStart(TPowerSystem& ps, bool flatAngles) {
  if (flatAngles) return RunOnCase("ResetToFlatStart;\n");
  for (TBus* bus : ps.Buses())
    if (bus->IsConnected() && bus->GetBusType() != KyBusTypeSlack && !bus->GetRegulatingGen())
      bus->SetVoltPolar(1.0, bus->GetAngleRad());
  return true;
}

// The largest difference of the two solutions' bus voltages (per unit), the bare solution
// turned by the angle that separates the two at the first slack bus: the program turns an
// island whose angles gather around 180 degrees after its solution.
double MaxVoltageDifference(TPowerSystem& ps, const bench::TBareResult& bare) {
  double turn = 0;
  for (int i = 1; i <= ps.BusCount(); ++i)
    if (const TBus* bus = ps.GetBus(i); bus->IsConnected() && bus->GetBusType() == KyBusTypeSlack) {
      turn = bus->GetAngleRad() - bare.Va[static_cast<std::size_t>(i - 1)];
      break;
    }
  double dv = 0;
  for (int i = 1; i <= ps.BusCount(); ++i) {
    const TBus* bus = ps.GetBus(i);
    if (!bus->IsConnected()) continue;
    const auto k = static_cast<std::size_t>(i - 1);
    dv = std::max(dv, std::abs(std::polar(bus->GetVoltPU(), bus->GetAngleRad()) - std::polar(bare.Vm[k], bare.Va[k] + turn)));
  }
  return dv;
}

void BM_ScriptSolve(benchmark::State& state) {
  const int c = static_cast<int>(state.range(0));
  const std::string file = CaseFileOrSkip(c, state);
  if (file.empty()) return;
  Program();
  // The script's options for this benchmark only.
  TSolutionOptionsScope scope;
  double open = 0, runMode = 0, solve = 0, bareMs = 0, dv = 0;
  int iterations = 0;
  bool flatAngles = true;
  bench::TBareResult bare;
  TPlainSolve plain, plainKlu;
  // Whether this iteration is the first of the process.
  static bool solvedBefore = false;
  const bool firstInProcess = !solvedBefore;
  solvedBefore = true;
  for (auto _ : state) {
    state.PauseTiming();
    if (!OpenByScript(file, open) || !RunOnCase(kControlsOff) || !RunOnCase("EnterMode(RUN);\n", &runMode)) {
      state.SkipWithError("the script could not open the case and enter Run mode");
      break;
    }
    TPowerSystem& ps = *ScriptCase();
    flatAngles = FlatAnglesSolve(c, ps);
    if (!FlatStart(ps, flatAngles)) {
      state.SkipWithError("ResetToFlatStart failed");
      break;
    }
    const bench::TBareCase start = bench::ExtractBareCase(ps, kAsSolved);
    state.ResumeTiming();
    const bool solved = RunOnCase("SolvePowerFlow(POLARNEWTON);\n", &solve);
    const double b0 = ThreadSeconds();
    bare = bench::SolveBareKLUNewton(start, 1e-8, 20, kOrdering);
    bareMs = (ThreadSeconds() - b0) * 1000;
    state.PauseTiming();
    if (!solved || !bare.Converged) {
      state.SkipWithError(solved ? "the bare solver did not converge" : "SolvePowerFlow failed");
      break;
    }
    iterations = ps.GetSolutionIterations();
    dv = MaxVoltageDifference(ps, bare);
    plain = PlainSolve(start, OrderingName(), 3);
    plainKlu = PlainSolve(start, "jacobian", 3);
    if (!plain.Converged || !plainKlu.Converged) {
      state.SkipWithError("the plain bare program did not solve the case");
      break;
    }
    state.ResumeTiming();
  }
  if (!ScriptCase()) return;
  state.SetLabel(CaseLabel(c));
  state.counters["buses"] = ScriptCase()->BusCount();
  state.counters["flat_angles"] = flatAngles ? 1 : 0;
  state.counters["open_ms"] = open * 1000;
  state.counters["run_mode_ms"] = runMode * 1000;
  state.counters["ky_ms"] = solve * 1000;
  const double user = (runMode + solve) * 1000;
  const double plainNewton = plain.Ms - plain.YBusMs - plain.AnalyseMs;
  // The yardstick: the faster of the plain program's two orderings.
  const double yardstick = std::min(plain.Ms, plainKlu.Ms);
  state.counters["user_ms"] = user;
  state.counters["plain_ms"] = plain.Ms;
  state.counters["ratio"] = yardstick > 0 ? user / yardstick : 0;
  state.counters["plain_newton_ms"] = plainNewton;
  state.counters["ratio_solve"] = plainNewton > 0 ? solve * 1000 / plainNewton : 0;
  state.counters["first_in_process"] = firstInProcess ? 1 : 0;
  state.counters["plain_first_ms"] = plain.FirstMs;
  state.counters["plain_klu_first_ms"] = plainKlu.FirstMs;
  // A first solve beside the faster of the plain program's two first solves.
  const double firstYardstick = std::min(plain.FirstMs, plainKlu.FirstMs);
  state.counters["ratio_first"] = firstInProcess && firstYardstick > 0 ? user / firstYardstick : 0;
  state.counters["plain_klu_ms"] = plainKlu.Ms;
  state.counters["ratio_plain_orderings"] = plainKlu.Ms > 0 ? plain.Ms / plainKlu.Ms : 0;
  state.counters["in_process_klu_ms"] = bareMs;
  state.counters["in_process_ratio_solve"] = bareMs > 0 ? solve * 1000 / bareMs : 0;
  state.counters["ky_iterations"] = iterations;
  state.counters["klu_iterations"] = plain.Iterations;
  state.counters["plain_factor_ms"] = plain.FactorMs;
  state.counters["plain_fill_ms"] = plain.FillMs;
  state.counters["plain_analyse_ms"] = plain.AnalyseMs;
  state.counters["plain_ybus_ms"] = plain.YBusMs;
  state.counters["max_dv_pu"] = dv;
}

// The N-1 of case c's first n contingencies, timed as CTGSolveAll (single: false) or as n
// statements CTGSolve, one a contingency in list order (single: true).
void ScriptN1(benchmark::State& state, bool single) {
  const int c = static_cast<int>(state.range(0));
  const int limit = static_cast<int>(state.range(1));
  const std::string file = CaseFileOrSkip(c, state);
  if (file.empty()) return;
  Program();
  // The options of a new case, put back afterwards.
  TSolutionOptionsScope scope;
  double run = 0;
  int count = 0, unsolvable = 0;
  double iterations = 0;
  bench::TBareN1Outcome bare;
  TPlainN1 plain;
  TSolveProfile profile;
  for (auto _ : state) {
    state.PauseTiming();
    double open = 0;
    if (!OpenByScript(file, open) ||
        !RunOnCase("EnterMode(RUN);\nSolvePowerFlow;\nEnterMode(CONTINGENCY);\nCTGAutoInsert;\n")) {
      state.SkipWithError("the script could not open, solve and insert the contingencies");
      break;
    }
    TPowerSystem& ps = *ScriptCase();
    TCTGSet& set = ps.CTGSet();
    while (limit > 0 && set.Count() > limit) set.Remove(set.Records().back().get());
    const double varTolerance = static_cast<double>(TTesSolutionOptions::getConvergenceTol(0));
    // The solved base of the bare side (a single solve leaves the case in its contingency's
    // state; the run puts the base back).
    const bench::TBareCase solvedBase = bench::SolvedBaseOf(ps, varTolerance);
    const std::vector<const TTRLine*> outages = bench::SingleBranchOutages(set);
    std::string statements = "CTGSolveAll;\n";
    if (single) {
      statements.clear();
      for (const auto& r : set.Records()) statements += "CTGSolve(\"" + r->GetName() + "\");\n";
    }
    state.ResumeTiming();
    // The solution loops' fills and factorisations timed apart (the whole run's).
    profile = TSolveProfile{};
    TSolveProfile* previous = SetSolveProfile(&profile);
    const bool ok = RunOnCase(statements, &run);
    SetSolveProfile(previous);
    bare = bench::SolveBareWarmStartN1(single ? solvedBase : bench::SolvedBaseOf(ps, varTolerance), outages, 1e-8, 20,
                                       varTolerance, kOrdering);
    state.PauseTiming();
    if (!ok) {
      state.SkipWithError(single ? "a CTGSolve failed" : "CTGSolveAll failed");
      break;
    }
    plain = PlainN1(solvedBase, bench::BareBranchesOf(solvedBase, outages), varTolerance);
    if (!plain.Ran) {
      state.SkipWithError("the plain bare program did not run the N-1");
      break;
    }
    count = set.Count();
    unsolvable = 0;
    iterations = 0;
    for (const auto& r : set.Records()) {
      iterations += r->NIterations;
      unsolvable += r->GetSolved() ? 0 : 1;
    }
    state.ResumeTiming();
  }
  if (!ScriptCase() || count == 0) return;
  const double perCtg = run * 1000 / count;
  state.SetLabel(CaseLabel(c));
  state.counters["buses"] = ScriptCase()->BusCount();
  state.counters["contingencies"] = count;
  state.counters["unsolvable"] = unsolvable;
  state.counters["per_ctg_ms"] = perCtg;
  state.counters["bare_ms"] = plain.MeanMs;
  state.counters["ratio"] = plain.MeanMs > 0 ? perCtg / plain.MeanMs : 0;
  state.counters["bare_median_ms"] = plain.MedianMs;
  state.counters["in_process_bare_ms"] = bare.MeanMs();
  state.counters["in_process_ratio"] = bare.MeanMs() > 0 ? perCtg / bare.MeanMs() : 0;
  state.counters["newton_per_ctg"] = iterations / count;
  state.counters["bare_newton"] = plain.Solved > 0 ? static_cast<double>(plain.Iterations) / plain.Solved : 0;
  state.counters["bare_solved"] = plain.Solved;
  state.counters["bare_islanding"] = plain.Islanding;
  state.counters["bare_other"] = plain.NotInCase;
  // Step by step, per contingency (the bare solver's over the outages it solves): ours the
  // mismatch walks and Jacobian fills of the solution loops, their factorisations with their
  // substitutions, and what is left of the contingency's cost; the bare solver's its Jacobian
  // values, its factorisations and its patterns' analyses (its mismatches and solves are in
  // its rest).
  const double perSolved = bare.Solved > 0 ? 1.0 / bare.Solved : 0;
  state.counters["fill_ms"] = profile.FillSeconds * 1000 / count;
  state.counters["fills"] = static_cast<double>(profile.Fills) / count;
  state.counters["factor_ms"] = profile.FactorSeconds * 1000 / count;
  state.counters["factorisations"] = static_cast<double>(profile.Factorisations) / count;
  state.counters["rest_ms"] = perCtg - (profile.FillSeconds + profile.FactorSeconds) * 1000 / count;
  state.counters["in_process_bare_fill_ms"] = bare.FillMs * perSolved;
  state.counters["in_process_bare_factor_ms"] = bare.FactorMs * perSolved;
  state.counters["in_process_bare_analyse_ms"] = bare.AnalyseMs * perSolved;
  state.counters["in_process_bare_newton"] = bare.Iterations * perSolved;
  state.counters["in_process_bare_rest_ms"] = bare.MeanMs() - (bare.FillMs + bare.FactorMs + bare.AnalyseMs) * perSolved;
}

void BM_ScriptN1(benchmark::State& state) { ScriptN1(state, false); }
void BM_ScriptN1Single(benchmark::State& state) { ScriptN1(state, true); }

// ---- Peak memory: the program as a process of its own ----

// The program's exit status and its peak resident set in MB (negative when it did not run),
// running the script as a user's command line does: Korvanto --no-window <script>.
double RunProgram(const std::string& script, int& exitCode) {
  const std::string answers = (WorkFolder() / "peak.txt").string();
  std::error_code ignored;
  fs::remove(answers, ignored);
  const std::string command = std::string("'") + KY_PEAK_PROGRAM + "' '" + answers + "' '" + KY_PROGRAM +
                              "' --no-window '" + script + "' >/dev/null 2>&1";
  exitCode = -1;
  if (std::system(command.c_str()) != 0) return -1;
  long kb = -1;
  std::ifstream(answers) >> exitCode >> kb;
  return kb < 0 ? -1.0 : static_cast<double>(kb) / 1024.0;
}

void BM_PeakMemory(benchmark::State& state) {
  const int c = static_cast<int>(state.range(0));
  const std::string file = CaseFileOrSkip(c, state);
  if (file.empty()) return;
  // The bare case, from the case as the script leaves it before the solve (the flat start, or
  // the file's voltages where the case does not solve from flat angles).
  bench::TBareCase bareCase;
  bool flatAngles = true;
  {
    double open = 0;
    Program();
    TSolutionOptionsScope scope;
    if (!OpenByScript(file, open) || !RunOnCase(std::string(kControlsOff) + "EnterMode(RUN);\n")) {
      state.SkipWithError("the script could not open the case");
      return;
    }
    flatAngles = FlatAnglesSolve(c, *ScriptCase());
    if (flatAngles) FlatStart(*ScriptCase(), true);
    bareCase = bench::ExtractBareCase(*ScriptCase(), kAsSolved);
  }
  const std::string script = WriteScript("peak.aux", "OpenCase(\"" + file + "\", PTI);\n" + kControlsOff +
                                                         "EnterMode(RUN);\n" + (flatAngles ? "ResetToFlatStart;\n" : "") +
                                                         "SolvePowerFlow(POLARNEWTON);\n");
  const std::string empty = WriteScript("empty.aux", "");
  double ky = 0, klu = 0, start = 0;
  int kyExit = 0, emptyExit = 0;
  bool bareSolved = false;
  for (auto _ : state) {
    ky = RunProgram(script, kyExit);
    start = RunProgram(empty, emptyExit);
    const TPlainSolve plain = PlainSolve(bareCase, OrderingName(), 1);
    klu = plain.PeakMb;
    bareSolved = plain.Converged;
  }
  if (kyExit != 0 || emptyExit != 0 || !bareSolved) state.SkipWithError("a child process failed");
  state.SetLabel(CaseLabel(c));
  state.counters["ky_peak_mb"] = ky;
  state.counters["ky_start_mb"] = start;
  state.counters["klu_peak_mb"] = klu;
  state.counters["ratio"] = klu > 0 ? ky / klu : 0;
}

}  // namespace

BENCHMARK(BM_ScriptSolve)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScriptN1)
    ->Args({3, 200})
    ->Args({3, 100})
    ->Args({4, 100})
    ->Args({5, 100})
    ->Args({6, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ScriptN1Single)
    ->Args({3, 100})
    ->Args({4, 100})
    ->Args({5, 100})
    ->Args({6, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PeakMemory)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(WorkFolder(), ignored);
  return 0;
}
