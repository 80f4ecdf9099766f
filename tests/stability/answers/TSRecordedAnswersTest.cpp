// The stored results of stability studies run as a user runs them (the program on the command
// line without a window, a script that opens the case, reads its dynamics file, runs the study
// with a fault and saves the results table), held against the answers recorded in
// tests/data/stability. These keep the engine's answers while its network solution, its model
// loops and its result store are made faster:
//
//   kundur, ieee14   rotor angle, speed, field voltage and mechanical power of every unit and
//                    every bus voltage, a half-cycle step, a solid fault cleared after 0.1 s and
//                    a line opened later (the second factorisation after a change of the
//                    network); every twelfth stored point recorded, each value held to 1e-9
//                    (relative above 1).
//   ACTIVSg2000      speed, field voltage and mechanical power of its 432 units, the fault at
//                    bus 1001 from 1.0 s to 1.1 s, 10 s at a half cycle with the power flow
//                    solved with var limits to 1e-9 and the network to 1e-6 (the study of the
//                    stability benchmark); every thirtieth stored point recorded, each value held
//                    to 1e-6 (the network's tolerance).
//   kundur angles    the kundur study with every angle stored (rotor angles, bus and load
//                    angles, with and without the run's turns of the reference) and the bus
//                    frequencies, under each angle reference; once with the machines' states,
//                    which are read only after the reference's pending turn is taken.
//
// With KY_RECORD_ANSWERS set, the tests write the answers again instead of comparing them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestTempPath.h"

namespace ky {
namespace ts_recorded_answers_test {

namespace fs = std::filesystem;

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text of a recording; an .xz file is expanded by the xz tool.
std::string RecordingText(const fs::path& file) {
  if (file.extension() != ".xz") return FileText(file);
  std::string text;
  if (std::FILE* pipe = ::popen(("xz -dc '" + file.string() + "'").c_str(), "r")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    if (::pclose(pipe) != 0) text.clear();
  }
  return text;
}

struct TTable {
  std::string Header;
  std::vector<std::vector<double>> Rows;
};

// A header line, then rows of comma-separated numbers; false when a cell is no number.
bool ReadTable(const std::string& text, TTable& table, std::string& error) {
  std::istringstream lines(text);
  if (!std::getline(lines, table.Header)) {
    error = "no header line";
    return false;
  }
  int number = 1;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::vector<double>& row = table.Rows.emplace_back();
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) {
      char* end = nullptr;
      row.push_back(std::strtod(cell.c_str(), &end));
      if (end == cell.c_str() || *end != '\0') {
        error = "line " + std::to_string(number) + ": '" + cell + "' is no number";
        return false;
      }
    }
  }
  return true;
}

struct TEvent {
  const char* Seconds;
  const char* Element;
  const char* Action;
};

struct TAnswerRun {
  const char* Name;
  const char* Raw;  // in cases/raw of the shared data
  const char* Dyr;  // in cases/dyr
  const char* Saved;  // the generator fields stored
  bool BusVoltages;
  double EndTime;
  std::vector<TEvent> Events;
  const char* Recording;  // in tests/data/stability
  int RecordEvery;  // every n-th stored point is recorded
  int Digits;  // significant digits of the recording
  double Tolerance;
  const char* Extra = "";  // further statements before the events (other results, options)
};

void PrintTo(const TAnswerRun& run, std::ostream* os) { *os << run.Name; }

class TSRecordedAnswersTest : public ::testing::TestWithParam<TAnswerRun> {
 protected:
  void SetUp() override {
    folder_ = test::UniqueTempPath("ts_recorded_answers");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // The study's script; the results table it saves is results.csv beside it.
  std::string Script(const TAnswerRun& run) const {
    const std::string data = KY_SHARED_DATA_DIR;
    std::ostringstream script;
    script << "SCRIPT\n{\nOpenCase(\"" << data << "/cases/raw/" << run.Raw << "\", PTI);\n";
    // The two-area study's answers were recorded with its slack unit alone on AGC and no
    // unit's MW limits enforced, which is not how the RAW reader reads the units.
    if (run.Raw == std::string("kundur_v32_andes.raw"))
      script << "SetData(Gen, [GenAGCAble, GenEnforceMWLimits], [NO, NO], \"\");\n"
                "SetData(Gen, [BusNum, GenID, GenAGCAble], [1, \"1\", YES]);\n";
    script << "TSImportDynamicData(\"" << data << "/cases/dyr/" << run.Dyr << "\", PTI);\n"
           << "SetData(Tes_Solution_Options, [ConvergenceTol, DisableGenMVRCheck], [0.000000001, NO]);\n"
           << "EnterMode(RUN);\n"
           << "SetData(Transient_Options, [UseCyclesForTimeStep, TimeStep, TSOSaveResultsTimeStepsPerSave, "
              "ConvergenceTol], [YES, 0.5, 1, 0.000001]);\n"
           << "SetData(Gen, [" << run.Saved << "], [";
    for (std::size_t k = 0, n = std::count(run.Saved, run.Saved + std::string(run.Saved).size(), ',') + 1; k < n; ++k)
      script << (k ? ", YES" : "YES");
    script << "], \"\");\n";
    if (run.BusVoltages) script << "SetData(Bus, [TSSaveBusVPU], [YES], \"\");\n";
    script << run.Extra;
    for (const TEvent& event : run.Events)
      script << "TSAddEvent(" << event.Seconds << ", \"" << event.Element << "\", \"" << event.Action << "\");\n";
    script << "TSRun(" << run.EndTime << ");\nTSSaveResults(\"results.csv\");\n}\n";
    return script.str();
  }

  // Runs the program without a window on the script; the exit status and its output.
  int RunProgram(const std::string& script, std::string& output) {
    std::ofstream(folder_ / "study.aux") << script;
    const fs::path out = folder_ / "out.txt";
    const std::string command = "cd '" + folder_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" +
                                (folder_ / "config").string() + "' timeout 250 '" +
                                (fs::path(KY_BIN_DIR) / "Korvanto").string() + "' --no-window study.aux >'" +
                                out.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    output = FileText(out);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  fs::path folder_;
};

// Writes every n-th row of the table with the run's digits (and packs an .xz recording).
void Record(const TAnswerRun& run, const TTable& table, const fs::path& file) {
  const fs::path text = file.extension() == ".xz" ? fs::path(file).replace_extension() : file;
  {
    std::ofstream out(text, std::ios::binary);
    out << table.Header << '\n';
    char cell[40];
    for (std::size_t r = 0; r < table.Rows.size(); r += static_cast<std::size_t>(run.RecordEvery)) {
      for (std::size_t c = 0; c < table.Rows[r].size(); ++c) {
        std::snprintf(cell, sizeof cell, "%.*g", run.Digits, table.Rows[r][c]);
        out << (c ? "," : "") << cell;
      }
      out << '\n';
    }
  }
  if (text != file) {
    ASSERT_EQ(std::system(("xz -9e -f '" + text.string() + "'").c_str()), 0) << text;
  }
}

TEST_P(TSRecordedAnswersTest, StoredResultsKeepTheRecordedAnswers) {
  const TAnswerRun& run = GetParam();
  std::string output;
  ASSERT_EQ(RunProgram(Script(run), output), 0) << output;
  TTable results;
  std::string error;
  ASSERT_TRUE(ReadTable(FileText(folder_ / "results.csv"), results, error)) << error;
  const std::size_t steps = static_cast<std::size_t>(std::lround(run.EndTime * 120.0));
  // Every step, and at each event (all on steps here) the state just after it: the answers
  // are those of the steps.
  ASSERT_EQ(results.Rows.size(), steps + 1 + run.Events.size()) << output;
  std::vector<std::vector<double>> stepRows;
  for (std::size_t r = 0; r < results.Rows.size(); ++r)
    if (r == 0 || results.Rows[r][0] != results.Rows[r - 1][0]) stepRows.push_back(results.Rows[r]);
  ASSERT_EQ(stepRows.size(), steps + 1);
  results.Rows = std::move(stepRows);

  const fs::path file = fs::path(KY_TEST_DATA_DIR) / "stability" / run.Recording;
  if (const char* record = std::getenv("KY_RECORD_ANSWERS"); record && *record) {
    Record(run, results, file);
    GTEST_SKIP() << "answers recorded in " << file;
  }
  TTable recorded;
  ASSERT_TRUE(ReadTable(RecordingText(file), recorded, error)) << file << ": " << error;
  ASSERT_EQ(results.Header, recorded.Header);
  ASSERT_EQ(recorded.Rows.size(), (results.Rows.size() - 1) / static_cast<std::size_t>(run.RecordEvery) + 1);
  double worst = 0.0;
  std::string where;
  for (std::size_t k = 0; k < recorded.Rows.size(); ++k) {
    const std::vector<double>& want = recorded.Rows[k];
    const std::vector<double>& got = results.Rows[k * static_cast<std::size_t>(run.RecordEvery)];
    ASSERT_EQ(got.size(), want.size()) << "row " << k;
    for (std::size_t c = 0; c < want.size(); ++c) {
      const double off = std::fabs(got[c] - want[c]) / std::max(1.0, std::fabs(want[c]));
      if (!(off <= worst)) {
        worst = std::isnan(off) ? INFINITY : off;
        where = "time " + std::to_string(want[0]) + " s, column " + std::to_string(c + 1);
      }
    }
  }
  EXPECT_LE(worst, run.Tolerance) << "largest difference at " << where;
}

const char* const kAllFour = "TSSaveGenDelta, TSSaveGenW, TSSaveGenFieldV, TSSaveGenPMech";
const char* const kAngles = "TSSaveGenDelta, TSSaveGenDeltaNoshift, TSSaveGenW";
#define KY_KUNDUR_ANGLES_BUSES                                                                        \
  "SetData(Bus, [TSSaveBusDeg, TSSaveBusDegNoshift, TSSaveBusFreq], [YES, YES, YES], \"\");\n"    \
  "SetData(Load, [TSSaveBusLoadIDeg], [YES], \"\");\n"
const std::vector<TEvent> kKundurEvents = {
    {"1.0", "Bus 8", "FAULT 3PB SOLID"}, {"1.1", "Bus 8", "CLEARFAULT"}, {"2.0", "Branch 7 8 1", "OPEN BOTH"}};

INSTANTIATE_TEST_SUITE_P(
    Studies, TSRecordedAnswersTest,
    ::testing::Values(
        TAnswerRun{"kundur", "kundur_v32_andes.raw", "kundur_full_andes.dyr", kAllFour, true, 5.0,
                   {{"1.0", "Bus 8", "FAULT 3PB SOLID"}, {"1.1", "Bus 8", "CLEARFAULT"},
                    {"2.0", "Branch 7 8 1", "OPEN BOTH"}},
                   "kundur_answers.csv", 12, 17, 1e-9},
        TAnswerRun{"ieee14", "ieee14_v32_andes.raw", "ieee14_andes.dyr", kAllFour, true, 5.0,
                   {{"1.0", "Bus 4", "FAULT 3PB SOLID"}, {"1.1", "Bus 4", "CLEARFAULT"},
                    {"2.0", "Branch 2 4 1", "OPEN BOTH"}},
                   "ieee14_answers.csv", 12, 17, 1e-9},
        TAnswerRun{"ACTIVSg2000", "mp_case_ACTIVSg2000_v33.raw", "ACTIVSg2000_synth.dyr",
                   "TSSaveGenW, TSSaveGenFieldV, TSSaveGenPMech", false, 10.0,
                   {{"1.0", "Bus 1001", "FAULT 3PB SOLID"}, {"1.1", "Bus 1001", "CLEARFAULT"}},
                   "ACTIVSg2000_answers.csv.xz", 30, 10, 1e-6},
        TAnswerRun{"kundur_angles_average", "kundur_v32_andes.raw", "kundur_full_andes.dyr", kAngles, false, 5.0,
                   kKundurEvents, "kundur_angles_average.csv", 12, 17, 1e-9, KY_KUNDUR_ANGLES_BUSES},
        TAnswerRun{"kundur_angles_weighted", "kundur_v32_andes.raw", "kundur_full_andes.dyr", kAngles, false, 5.0,
                   kKundurEvents, "kundur_angles_weighted.csv", 12, 17, 1e-9,
                   KY_KUNDUR_ANGLES_BUSES
                   "SetData(Transient_Options, [TSOAngleReferenceOption], [\"Weighted Average\"]);\n"},
        TAnswerRun{"kundur_angles_terminal", "kundur_v32_andes.raw", "kundur_full_andes.dyr", kAngles, false, 5.0,
                   kKundurEvents, "kundur_angles_terminal.csv", 12, 17, 1e-9,
                   KY_KUNDUR_ANGLES_BUSES
                   "SetData(Transient_Options, [TSOAngleReferenceOption, TSOAngleRefGenNum, TSOAngleRefGenID], "
                   "[\"Terminal Angle\", 3, \"1\"]);\n"},
        TAnswerRun{"kundur_angles_internal", "kundur_v32_andes.raw", "kundur_full_andes.dyr", kAngles, false, 5.0,
                   kKundurEvents, "kundur_angles_internal.csv", 12, 17, 1e-9,
                   KY_KUNDUR_ANGLES_BUSES
                   "SetData(Transient_Options, [TSOAngleReferenceOption, TSOAngleRefGenNum, TSOAngleRefGenID, "
                   "TSOInitRefAngleAtZero], [\"Internal Angle\", 3, \"1\", YES]);\n"},
        TAnswerRun{"kundur_angles_synchronous", "kundur_v32_andes.raw", "kundur_full_andes.dyr", kAngles, false,
                   5.0, kKundurEvents, "kundur_angles_synchronous.csv", 12, 17, 1e-9,
                   KY_KUNDUR_ANGLES_BUSES "SetData(Transient_Options, [TSOAngleReferenceOption], [\"Synchronous\"]);\n"},
        TAnswerRun{"kundur_machine_states", "kundur_v32_andes.raw", "kundur_full_andes.dyr",
                   "TSSaveGenDelta, TSSaveGenMachine", false, 5.0, kKundurEvents, "kundur_machine_states.csv", 12, 17,
                   1e-9, KY_KUNDUR_ANGLES_BUSES}),
    [](const ::testing::TestParamInfo<TAnswerRun>& row) { return std::string(row.param.Name); });
#undef KY_KUNDUR_ANGLES_BUSES

}  // namespace ts_recorded_answers_test
}  // namespace ky
