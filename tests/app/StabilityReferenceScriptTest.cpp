// The independent reference trajectories of the public dynamic cases (the four-machine case with
// its EXDC2 exciters and with IEEET1 exciters, and the IEEE 14-bus case: a flat run, a
// three-phase fault and a line trip each) run as a user runs
// them: the program on the command line without a window, a script that opens the case, reads
// its dynamics file with every model in place, sets the options and the events, runs and saves
// its results table. Nothing is imposed on the machines: exciters, governors and stabilizers all
// run. The table is compared with the reference on its 0.01 s grid over 10 s with the
// reference's tolerances for every quantity (relative rotor angle, speed, field voltage,
// mechanical and electrical power, bus voltage; the samples at the event times left out for the
// voltages, the electrical power and the field voltage, as the reference stores the value just
// before an event there).
//
// The script sets the reference's conventions: the power flow without reactive limits and
// automatic controls, solved to 1e-9 pu (so that the run starts in equilibrium); a step of 1 ms with every tenth step stored; a network tolerance of 1e-6
// (the option's default 1e-3 is too loose for these speeds); the speed effects of the swing
// equation and of the stator voltage ignored (TSOIgnoreSpeedInSwing and
// TSOIgnoreSpeedInSwing:1); the default constant-impedance loads; a fault of j1e-4 pu.
//
// The four-machine runs with the case's EXDC2 exciters keep looser bars, and the reason is the
// EXDC2 convention alone: the reference reads EXDC2 with constant regulator limits and its
// output multiplied by the speed, while the program reads the PTI EXDC2 as its definition has
// it (regulator limits times the terminal voltage, no speed factor on the output). The speed
// factor moves the speeds by about 5 % of their bar, so these speeds are held to twice their
// bar (which still refuses a swing equation that divides the mechanical power by the speed,
// about 2.7 times the bar in the fault); the limits that follow the terminal voltage, while
// 3:1 and 4:1 sit at VRMAX in the fault, move the fault run by about 2.4 deg, so the fault as
// given is held to a fifth of each swing and the field voltage to 0.5 pu. The same fault with
// the EXDC2 records renamed ESDC1A (constant limits, the reference's reading) is held to the
// tolerances with twice the speed bar.
//
// The IEEET1 runs (the same exciter values in IEEET1 records, which both read alike: constant
// limits, no speed factor) are held to the reference's tolerances everywhere, as are the
// IEEE 14-bus runs.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TestJson.h"
#include "support/TestTempPath.h"

namespace ky {
namespace stability_reference_script_test {

namespace fs = std::filesystem;

constexpr double kTwoPi60 = 2.0 * 3.14159265358979323846 * 60.0;

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct TEvent {
  const char* Seconds;
  const char* Element;
  const char* Action;
};

struct TRun {
  const char* Reference;
  const char* Raw;
  const char* Dyr;  // in cases/dyr, or the renamed copy ("kundur_ESDC1A")
  std::vector<TEvent> Events;
  // A run the engine models differently from the reference on purpose: the field voltage
  // within EfdBar pu, the other quantities within this share of their swing (0: the
  // reference's tolerances).
  double SwingShare = 0.0;
  double EfdBar = 0.0;
  // The speed's bar times this: the four-machine runs, whose reference multiplies the DC
  // exciters' output by the speed (the PTI records have no such factor), are held to twice it.
  double SpeedBarTimes = 1.0;
};

// The results table: the column names and one row of values per time point.
struct TTable {
  std::vector<std::string> Columns;
  std::vector<std::vector<double>> Rows;
  int Column(const std::string& name) const {
    const auto at = std::find(Columns.begin(), Columns.end(), name);
    return at == Columns.end() ? -1 : static_cast<int>(at - Columns.begin());
  }
  // The column on the times as the stored results give it: the first point at or after the
  // time, taken when it falls on it, else interpolated from the point before.
  std::vector<double> OnGrid(int column, const std::vector<double>& times) const {
    std::vector<double> out;
    std::size_t k = 0;
    for (double x : times) {
      while (k < Rows.size() && Rows[k][0] < x) ++k;
      if (k == Rows.size()) {
        out.push_back(Rows.back()[static_cast<std::size_t>(column)]);
        continue;
      }
      const auto c = static_cast<std::size_t>(column);
      if (k == 0 || Rows[k][0] == x) {
        out.push_back(Rows[k][c]);
        continue;
      }
      const double w = (x - Rows[k - 1][0]) / (Rows[k][0] - Rows[k - 1][0]);
      out.push_back(Rows[k - 1][c] + w * (Rows[k][c] - Rows[k - 1][c]));
    }
    return out;
  }
};

// One header line, then comma-separated numbers; a quoted header field may hold commas.
TTable ReadTable(const std::string& text) {
  TTable table;
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line)) return table;
  std::string field;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) table.Columns.push_back(std::exchange(field, std::string()));
    else field += c;
  }
  table.Columns.push_back(field);
  while (std::getline(lines, line)) {
    std::vector<double>& row = table.Rows.emplace_back();
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) row.push_back(std::stod(cell));
  }
  return table;
}

class StabilityReferenceScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::UniqueTempPath("stability_reference");
    fs::create_directories(folder_);
    ASSERT_TRUE(test::SharedDataFile(Shared() + "/reference/ts/kundur_flat.json"));
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  static std::string Shared() { return KY_SHARED_DATA_DIR; }
  // Runs the program without a window on the script; its exit status and output.
  int RunProgram(const fs::path& script, std::string& output) {
    return test::RunProgramWithoutWindow(folder_, script.string(), output);
  }
  // The four-machine dynamics with the EXDC2 records renamed ESDC1A (the same sixteen values).
  void WriteKundurWithESDC1A() {
    std::string dyr = FileText(Shared() + "/cases/dyr/kundur_full_andes.dyr");
    for (std::size_t at = dyr.find("'EXDC2 '"); at != std::string::npos; at = dyr.find("'EXDC2 '", at))
      dyr.replace(at, 8, "'ESDC1A'");
    std::ofstream(folder_ / "kundur_ESDC1A.dyr") << dyr;
  }
  void Compare(const TRun& run);

  fs::path folder_;
};

// The largest differences, for the report.
struct TDifferences {
  double Angle = 0, Speed = 0, Efd = 0, Pm = 0, Pe = 0, Vm = 0;
};

void StabilityReferenceScriptTest::Compare(const TRun& run) {
  const std::string dyr = std::string(run.Dyr) == "kundur_ESDC1A"
                              ? (folder_ / "kundur_ESDC1A.dyr").string()
                              : Shared() + "/cases/dyr/" + run.Dyr + ".dyr";
  const std::string name = std::string(run.Reference) + (run.SwingShare > 0 ? "_as_given" : "");
  std::ostringstream script;
  script << "SCRIPT\n{\n"
         << "OpenCase(\"" << Shared() << "/cases/raw/" << run.Raw << ".raw\", PTI);\n"
         << "TSImportDynamicData(\"" << dyr << "\", PTI);\n"
         << "SetData(Tes_Solution_Options, [DisableGenMVRCheck, ChkTaps, ChkShunts, ChkPhaseShifters, ChkAreaInt, "
            "ConvergenceTol], [YES, NO, NO, NO, NO, 0.000000001]);\n"
         << "EnterMode(RUN);\n"
         << "SetData(Transient_Options, [EndTime, TimeStep, TSOSaveResultsTimeStepsPerSave, ConvergenceTol, "
            "TSOIgnoreSpeedInSwing, TSOIgnoreSpeedInSwing:1], [10, 0.001, 10, 0.000001, YES, YES]);\n"
         << "SetData(Gen, [TSSaveGenDelta, TSSaveGenW, TSSaveGenFieldV, TSSaveGenPMech, TSSaveGenP], "
            "[YES, YES, YES, YES, YES], \"\");\n"
         << "SetData(Bus, [TSSaveBusVPU], [YES], \"\");\n";
  for (const TEvent& e : run.Events)
    script << "TSAddEvent(" << e.Seconds << ", \"" << e.Element << "\", \"" << e.Action << "\");\n";
  script << "TSRun(10);\nTSSaveResults(\"" << name << ".csv\");\n}\n";
  const fs::path file = folder_ / (name + ".aux");
  std::ofstream(file) << script.str();
  std::string output;
  ASSERT_EQ(RunProgram(file, output), 0) << output;
  const TTable table = ReadTable(FileText(folder_ / (name + ".csv")));
  ASSERT_GT(table.Rows.size(), 1000U) << output;

  const test::TJson json = test::TJsonReader(FileText(Shared() + "/reference/ts/" + run.Reference + ".json")).Read();
  std::vector<double> times;
  for (const test::TJson& t : json["time"].Items()) times.push_back(t.Number());
  ASSERT_EQ(times.size(), 1001U);
  std::vector<bool> atEvent(times.size(), false);
  for (std::size_t i = 0; i < times.size(); ++i)
    for (const TEvent& e : run.Events) atEvent[i] = atEvent[i] || std::fabs(times[i] - std::stod(e.Seconds)) < 1e-9;
  const bool flat = run.Events.empty();
  const double share = run.SwingShare;
  const auto bar = [&](const char* quantity, double floor, double normalShare) {
    return std::max(floor, (share > 0 ? share : normalShare) * json["response_size"][quantity].Number());
  };
  // Flat runs: the drift bars (1e-3 deg, 1e-6 pu speed, 1e-5 pu the rest) on the motion from
  // the start (the initial values differ by the power flows' last digits).
  const double angleBar = flat ? 1e-3 : bar("angle_rel_deg", 0.1, 0.02);
  const double speedBar = flat ? 1e-6 : run.SpeedBarTimes * bar("speed_pu", 2e-5, 0.02);
  const double efdBar = flat ? 1e-5 : (run.EfdBar > 0 ? run.EfdBar : bar("efd_pu", 0.05, 0.03));
  const double pmBar = flat ? 1e-5 : bar("pm_pu", 1e-3, 0.03);
  const double peBar = flat ? 1e-5 : bar("pe_pu", 5e-3, 0.02);
  const double vmBar = flat ? 1e-5 : (share > 0 ? bar("vm_pu", 5e-3, 0.0) : 5e-3);
  // The difference at sample I: from the start in a flat run, of the values otherwise.
  const auto difference = [flat](const std::vector<double>& ours, const std::vector<double>& theirs, std::size_t i) {
    return flat ? std::fabs(ours[i] - ours[0] - (theirs[i] - theirs[0])) : std::fabs(ours[i] - theirs[i]);
  };
  const auto series = [&](const test::TJson& values) {
    std::vector<double> out;
    for (const test::TJson& v : values.Items()) out.push_back(v.Number());
    return out;
  };

  TDifferences worst;
  const std::string referenceMachine = "Gen '1' '1' ";
  ASSERT_GE(table.Column(referenceMachine + "TSGenDelta"), 0) << output;
  const std::vector<double> referenceAngle = table.OnGrid(table.Column(referenceMachine + "TSGenDelta"), times);
  int machines = 0;
  for (const test::TJson& gen : json["generators"].Items()) {
    const std::string key = gen["key"].Text();
    SCOPED_TRACE(key);
    const std::string column =
        "Gen '" + std::to_string(static_cast<int>(gen["bus"].Number())) + "' '" + gen["id"].Text() + "' ";
    const double toMachineBase = 100.0 / gen["mbase_mva"].Number();
    const auto ours = [&](const char* field, double scale) {
      const int c = table.Column(column + field);
      EXPECT_GE(c, 0) << column << field;
      std::vector<double> values = c >= 0 ? table.OnGrid(c, times) : std::vector<double>(times.size(), 0.0);
      for (double& v : values) v *= scale;
      return values;
    };
    std::vector<double> angle = ours("TSGenDelta", 1.0);
    for (std::size_t i = 0; i < times.size(); ++i) angle[i] -= referenceAngle[i];
    std::vector<double> speed = ours("TSGenW", 1.0 / kTwoPi60);
    for (double& w : speed) w += 1.0;
    const std::vector<double> efd = ours("TSGenFieldV", 1.0);
    const std::vector<double> pm = ours("TSGenPMech", toMachineBase);
    const std::vector<double> pe = ours("TSGenP", toMachineBase);
    const test::TJson& theirs = json["generator_series"][key];
    const std::vector<double> refAngle = series(theirs["angle_rel_deg"]), refSpeed = series(theirs["speed_pu"]),
                              refEfd = series(theirs["efd_pu"]), refPm = series(theirs["pm_pu"]),
                              refPe = series(theirs["pe_pu"]);
    ASSERT_EQ(refAngle.size(), times.size());
    ASSERT_EQ(refEfd.size(), times.size());
    ++machines;
    for (std::size_t i = 0; i < times.size(); ++i) {
      worst.Angle = std::max(worst.Angle, difference(angle, refAngle, i));
      worst.Speed = std::max(worst.Speed, difference(speed, refSpeed, i));
      worst.Pm = std::max(worst.Pm, difference(pm, refPm, i));
      if (atEvent[i]) continue;
      worst.Efd = std::max(worst.Efd, difference(efd, refEfd, i));
      worst.Pe = std::max(worst.Pe, difference(pe, refPe, i));
    }
  }
  EXPECT_EQ(machines, run.Raw == std::string("kundur_v32_andes") ? 4 : 5);
  int buses = 0;
  for (int c = 0; c < static_cast<int>(table.Columns.size()); ++c) {
    const std::string& heading = table.Columns[static_cast<std::size_t>(c)];
    const std::string tail = " TSBusVPU";
    if (heading.size() <= tail.size() || heading.compare(heading.size() - tail.size(), tail.size(), tail) != 0)
      continue;
    // "Bus <number>" or "Bus '<number>'".
    std::string number;
    for (char ch : heading.substr(0, heading.size() - tail.size()))
      if (ch >= '0' && ch <= '9') number += ch;
    const std::vector<double> refVm = series(json["bus_series"][number]["vm_pu"]);
    EXPECT_EQ(refVm.size(), times.size()) << heading;
    if (refVm.size() != times.size()) continue;
    ++buses;
    const std::vector<double> vm = table.OnGrid(c, times);
    for (std::size_t i = 0; i < times.size(); ++i)
      if (!atEvent[i]) worst.Vm = std::max(worst.Vm, difference(vm, refVm, i));
  }
  EXPECT_EQ(buses, run.Raw == std::string("kundur_v32_andes") ? 10 : 14);
  EXPECT_LE(worst.Angle, angleBar);
  EXPECT_LE(worst.Speed, speedBar);
  EXPECT_LE(worst.Efd, efdBar);
  EXPECT_LE(worst.Pm, pmBar);
  EXPECT_LE(worst.Pe, peBar);
  EXPECT_LE(worst.Vm, vmBar);
  std::printf("%-16s %-8s angle %.3g (%.3g) deg, speed %.3g (%.3g), efd %.3g (%.3g), pm %.3g (%.3g), pe %.3g (%.3g), "
              "vm %.3g (%.3g) pu\n",
              run.Reference, share > 0 ? "as given" : run.Dyr, worst.Angle, angleBar, worst.Speed, speedBar, worst.Efd,
              efdBar, worst.Pm, pmBar, worst.Pe, peBar, worst.Vm, vmBar);
}

TEST_F(StabilityReferenceScriptTest, TheReferenceRunsFromAScriptMeetTheirTolerances) {
  WriteKundurWithESDC1A();
  const std::vector<TEvent> kundurFault = {{"1.0", "Bus 8", "FAULT 3PB IMPEDANCE 0 0.0001"},
                                           {"1.1", "Bus 8", "CLEARFAULT"}};
  const std::vector<TEvent> ieee14Fault = {{"1.0", "Bus 4", "FAULT 3PB IMPEDANCE 0 0.0001"},
                                           {"1.1", "Bus 4", "CLEARFAULT"}};
  const char* kundur = "kundur_v32_andes";
  const char* ieee14 = "ieee14_v32_andes";
  const TRun runs[] = {
      {"kundur_flat", kundur, "kundur_full_andes", {}},
      {"kundur_fault", kundur, "kundur_ESDC1A", kundurFault, 0.0, 0.0, 2.0},
      {"kundur_fault", kundur, "kundur_full_andes", kundurFault, 0.2, 0.5},
      {"kundur_linetrip", kundur, "kundur_full_andes", {{"1.0", "Branch 7 8 1", "OPEN BOTH"}}, 0.0, 0.0, 2.0},
      {"kundur_ieeet1_flat", kundur, "kundur_ieeet1_andes", {}},
      {"kundur_ieeet1_fault", kundur, "kundur_ieeet1_andes", kundurFault},
      {"kundur_ieeet1_linetrip", kundur, "kundur_ieeet1_andes", {{"1.0", "Branch 7 8 1", "OPEN BOTH"}}},
      {"ieee14_flat", ieee14, "ieee14_andes", {}},
      {"ieee14_fault", ieee14, "ieee14_andes", ieee14Fault},
      {"ieee14_linetrip", ieee14, "ieee14_andes", {{"1.0", "Branch 2 4 1", "OPEN BOTH"}}},
  };
  for (const TRun& run : runs) {
    SCOPED_TRACE(std::string(run.Reference) + " with " + run.Dyr);
    Compare(run);
  }
}

// An event between two steps: the 2000-bus study with its fault at bus 1001 cleared at 1.08 s,
// run at half a cycle (1.08 s falls between two steps) and at 1 ms (a step ends there). Each
// run stores two rows at each event time, the state just before and just after, so neither
// bridges the switching: every stored row of the half-cycle run agrees with the 1 ms run at its
// time (the row on the same side of an event, else between its two rows), and every 0.01 s
// row of the 1 ms run with the half-cycle run, within the tolerances the references' README
// gives this fault (relative angle 0.57 deg, speed 1.49e-4 pu, field voltage 0.44 pu).
TEST_F(StabilityReferenceScriptTest, AnEventBetweenStepsStoresItsRowsAndTheStepsAgree) {
  const auto run = [&](const std::string& name, const std::string& step, int every, TTable& table) {
    std::ostringstream script;
    script << "SCRIPT\n{\n"
           << "OpenCase(\"" << Shared() << "/cases/raw/mp_case_ACTIVSg2000_v33.raw\", PTI);\n"
           << "TSImportDynamicData(\"" << Shared() << "/cases/dyr/ACTIVSg2000_synth.dyr\", PTI);\n"
           << "SetData(Tes_Solution_Options, [ConvergenceTol, DisableGenMVRCheck], [0.000000001, NO]);\n"
           << "EnterMode(RUN);\n"
           << "SetData(Transient_Options, [UseCyclesForTimeStep, TimeStep, TSOSaveResultsTimeStepsPerSave, "
              "ConvergenceTol], [" << step << ", " << every << ", 0.000001]);\n"
           << "SetData(Gen, [TSSaveGenDelta, TSSaveGenW, TSSaveGenFieldV], [YES, YES, YES], \"\");\n"
           << "TSAddEvent(1.0, \"Bus 1001\", \"FAULT 3PB IMPEDANCE 0 0.0001\");\n"
           << "TSAddEvent(1.08, \"Bus 1001\", \"CLEARFAULT\");\n"
           << "TSRun(2.5);\nTSSaveResults(\"" << name << ".csv\");\n}\n";
    const fs::path file = folder_ / (name + ".aux");
    std::ofstream(file) << script.str();
    std::string output;
    ASSERT_EQ(RunProgram(file, output), 0) << output;
    table = ReadTable(FileText(folder_ / (name + ".csv")));
  };
  TTable halfCycle, fine;
  run("half_cycle", "YES, 0.5", 1, halfCycle);
  run("one_ms", "NO, 0.001", 1, fine);
  ASSERT_GT(halfCycle.Rows.size(), 290U);
  ASSERT_EQ(halfCycle.Columns, fine.Columns);
  const auto rowsAt = [](const TTable& t, double seconds) {
    return std::count_if(t.Rows.begin(), t.Rows.end(), [seconds](const auto& r) { return r[0] == seconds; });
  };
  for (const double event : {1.0, 1.08}) {
    EXPECT_EQ(rowsAt(halfCycle, event), 2) << event;
    EXPECT_EQ(rowsAt(fine, event), 2) << event;
  }
  // Machine 7098:1, the slack unit, is the angle reference (the case has no 1:1).
  const int reference = halfCycle.Column("Gen '7098' '1' TSGenDelta");
  ASSERT_GE(reference, 0);
  // Table B's value at row R of table A: the row on the same side of an event when A's row
  // stands at one (the first of a pair is before it), else interpolated between B's rows.
  const auto valueAt = [](const TTable& a, std::size_t r, const TTable& b, int column) {
    const double x = a.Rows[r][0];
    const bool second = r > 0 && a.Rows[r - 1][0] == x;
    std::size_t k = 0;
    while (k < b.Rows.size() && b.Rows[k][0] < x) ++k;
    const auto c = static_cast<std::size_t>(column);
    if (k == b.Rows.size()) return b.Rows.back()[c];
    if (b.Rows[k][0] == x) return b.Rows[second && k + 1 < b.Rows.size() && b.Rows[k + 1][0] == x ? k + 1 : k][c];
    if (k == 0) return b.Rows[0][c];
    const double w = (x - b.Rows[k - 1][0]) / (b.Rows[k][0] - b.Rows[k - 1][0]);
    return b.Rows[k - 1][c] + w * (b.Rows[k][c] - b.Rows[k - 1][c]);
  };
  const auto worst = [&](const TTable& a, const TTable& b, bool grid, const std::string& tail, bool relative) {
    double largest = 0.0;
    for (std::size_t r = 0; r < a.Rows.size(); ++r) {
      const double x = a.Rows[r][0];
      if (grid && std::fabs(x * 100.0 - std::round(x * 100.0)) > 1e-9) continue;
      for (int c = 1; c < static_cast<int>(a.Columns.size()); ++c) {
        const std::string& name = a.Columns[static_cast<std::size_t>(c)];
        if (name.size() < tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) continue;
        double mine = a.Rows[r][static_cast<std::size_t>(c)];
        double theirs = valueAt(a, r, b, c);
        if (relative) {
          mine -= a.Rows[r][static_cast<std::size_t>(reference)];
          theirs -= valueAt(a, r, b, reference);
        }
        largest = std::max(largest, std::fabs(mine - theirs));
      }
    }
    return largest;
  };
  for (const bool fromHalfCycle : {true, false}) {
    SCOPED_TRACE(fromHalfCycle ? "every half-cycle row" : "every 0.01 s row at 1 ms");
    const TTable& a = fromHalfCycle ? halfCycle : fine;
    const TTable& b = fromHalfCycle ? fine : halfCycle;
    const double angle = worst(a, b, !fromHalfCycle, " TSGenDelta", true);
    const double speed = worst(a, b, !fromHalfCycle, " TSGenW", false) / kTwoPi60;
    const double efd = worst(a, b, !fromHalfCycle, " TSGenFieldV", false);
    EXPECT_LE(angle, 0.57);
    EXPECT_LE(speed, 1.49e-4);
    EXPECT_LE(efd, 0.44);
    std::printf("ACTIVSg2000 cleared at 1.08 s, %s: angle %.3g deg, speed %.3g pu, efd %.3g pu\n",
                fromHalfCycle ? "half-cycle rows against 1 ms" : "1 ms rows against half a cycle", angle, speed, efd);
  }
}

}  // namespace stability_reference_script_test
}  // namespace ky
