// The bundled stability study run as a user runs it: the program on the command line without a
// window, and the same statements through the automation server's RunScriptCommand, give the
// same results table byte for byte; the exciters, stabilizers and gas turbine governors run
// from scripts; a dynamics file with a bad record ends the script with a non-zero status and
// names the file, the line and the field.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/AppStartup.h"
#include "app/shell/KyVariant.h"
#include "app/shell/Program.h"
#include "support/ProgramRun.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestTempPath.h"

// The study's units as it was made: its slack unit alone on AGC and no unit's MW limits
// enforced (the RAW reader puts every unit on AGC, and area 2's control then moves its units).
#define KY_STUDY_UNITS \
  "SetData(Gen, [GenAGCAble, GenEnforceMWLimits], [NO, NO], \"\");\n" \
  "SetData(Gen, [BusNum, GenID, GenAGCAble], [1, \"1\", YES]);\n"

namespace ky {
namespace stability_study_test {

namespace fs = std::filesystem;
using V = TKyVariant;

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The rows of a results table (comma-separated values under a header line).
std::vector<std::vector<double>> ResultsTable(const std::string& text, std::string& header) {
  std::istringstream rows(text);
  std::vector<std::vector<double>> table;
  if (!std::getline(rows, header)) return table;
  for (std::string line; std::getline(rows, line);) {
    std::vector<double>& values = table.emplace_back();
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) values.push_back(std::stod(cell));
  }
  return table;
}

class StabilityStudyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    folder_ = test::UniqueTempPath("stability_study");
    fs::create_directories(folder_);
    for (const char* name : {"stability.aux", "kundur.raw", "kundur.dyr"})
      fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / name, folder_ / name);
  }
  void TearDown() override {
    test::ResetScriptCaseState();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // Runs the program without a window on the file; the exit status, the output in text.
  int RunProgram(const std::string& file, std::string& text) {
    return test::RunProgramWithoutWindow(folder_, file, text, 120);
  }
  // The statements of the example's SCRIPT section, without comments and ExitProgram.
  std::string ExampleStatements() {
    std::istringstream in(FileText(folder_ / "stability.aux"));
    std::string line, statements;
    bool inside = false;
    while (std::getline(in, line)) {
      if (line == "{") inside = true;
      else if (line == "}") inside = false;
      else if (inside && line.rfind("//", 0) != 0 && line.rfind("ExitProgram", 0) != 0) statements += line + "\n";
    }
    return statements;
  }

  // The four-machine case with the TGOV1 records of the units replaced by the records (each
  // starting with its bus number), run from a script through a fault: every record is read,
  // none is refused or starts outside a limit, and each unit starts at its machine's power
  // (within the case's slow drift before the fault) and moves it after the fault.
  template <std::size_t N>
  void RunGovernorsFromAScript(const char* const (&governors)[N], const std::string& dyrName, const std::string& name) {
    std::string dyr = FileText(folder_ / "kundur.dyr");
    for (const char* record : governors) {
      const std::string bus(1, record[0]);
      const std::size_t at = dyr.find("      " + bus + " 'TGOV1'");
      ASSERT_NE(at, std::string::npos) << bus;
      dyr.replace(at, dyr.find('/', at) + 1 - at, record);
    }
    std::ofstream(folder_ / (dyrName + ".dyr")) << dyr;
    std::ofstream(folder_ / (name + ".aux"))
        << "SCRIPT\n{\nOpenCase(\"kundur.raw\", PTI);\n" KY_STUDY_UNITS "TSImportDynamicData(\"" << dyrName << ".dyr\", PTI);\n"
        << "EnterMode(RUN);\n"
           "SetData(Transient_Options, [EndTime, TimeStep, TSOSaveResultsTimeStepsPerSave, ConvergenceTol], "
           "[4, 0.005, 2, 0.000001]);\n"
           "SetData(Gen, [TSSaveGenPMech], [YES], \"\");\n"
           "TSAddEvent(1.0, \"Bus 8\", \"FAULT 3PB IMPEDANCE 0 0.0001\");\nTSAddEvent(1.1, \"Bus 8\", \"CLEARFAULT\");\n"
        << "TSRun(4);\nTSSaveResults(\"" << name << ".csv\");\n}\n";
    std::string output;
    ASSERT_EQ(RunProgram(name + ".aux", output), 0) << output;
    for (const char* notice : {"records of model", "governors with", "outside its limits", "off balance"})
      EXPECT_EQ(output.find(notice), std::string::npos) << output;
    std::string header;
    const std::vector<std::vector<double>> table = ResultsTable(FileText(folder_ / (name + ".csv")), header);
    EXPECT_EQ(header, "Time,Gen '1' '1' TSGenPMech,Gen '2' '1' TSGenPMech,Gen '3' '1' TSGenPMech,Gen '4' '1' TSGenPMech");
    ASSERT_GT(table.size(), 2U);
    const std::vector<double>& first = table.front();
    ASSERT_EQ(first.size(), 5U);
    for (std::size_t k = 1; k < 5; ++k) {
      double moved = 0.0;
      for (const std::vector<double>& values : table) {
        if (values[0] < 0.99) {
          EXPECT_NEAR(values[k], first[k], 1e-3) << k << " at " << values[0];
        }
        moved = std::max(moved, std::fabs(values[k] - first[k]));
      }
      EXPECT_GT(moved, 1e-3) << k;
    }
  }

  // The four-machine case with the dynamics text Dyr (the bundled file when empty) run from a
  // script Name.aux as the bundled study sets it up (the power flow to 1e-9, the network to
  // 1e-6, the step given) with the statements Body after the set-up; the exit status.
  int RunKundurStudy(const std::string& name, const std::string& dyr, const std::string& step, const std::string& body,
                     std::string& output) {
    if (!dyr.empty()) std::ofstream(folder_ / (name + ".dyr")) << dyr;
    std::ofstream(folder_ / (name + ".aux"))
        << "SCRIPT\n{\nOpenCase(\"kundur.raw\", PTI);\n" KY_STUDY_UNITS "TSImportDynamicData(\"" << (dyr.empty() ? "kundur" : name)
        << ".dyr\", PTI);\nSetData(Tes_Solution_Options, [ConvergenceTol], [0.000000001]);\nEnterMode(RUN);\n"
        << "SetData(Transient_Options, [TimeStep, TSOSaveResultsTimeStepsPerSave, ConvergenceTol], [" << step
        << ", 2, 0.000001]);\nSetData(Gen, [TSSaveGenDelta, TSSaveGenW], [YES, YES], \"\");\n"
        << body << "}\n";
    return RunProgram(name + ".aux", output);
  }

  test::TProgramCaptions captions_;
  fs::path folder_;
};

// ---- Studies that went wrong are not taken for studies that went right ----

// One broken copy of the bundled dynamics file per row: the line changed (1-based), the text
// replaced there and its replacement, the script's step, and what the log must say.
struct TBrokenFile {
  const char* Name;
  int Line;
  const char* From;
  const char* To;
  const char* Step;
  const char* Message;
};

void PrintTo(const TBrokenFile& row, std::ostream* os) { *os << row.Name; }

class BrokenDynamicDataTest : public StabilityStudyTest, public ::testing::WithParamInterface<TBrokenFile> {};

// Run by script, each ends with a non-zero status, the message in the log, and no results.
TEST_P(BrokenDynamicDataTest, IsRefusedWithItsMessageAndNoResults) {
  const TBrokenFile& row = GetParam();
  std::istringstream lines(FileText(folder_ / "kundur.dyr"));
  std::string dyr;
  int number = 0;
  bool changed = false;
  for (std::string line; std::getline(lines, line);) {
    if (++number == row.Line && line.find(row.From) != std::string::npos) {
      line.replace(line.find(row.From), std::string(row.From).size(), row.To);
      changed = true;
    }
    dyr += line + "\n";
  }
  ASSERT_TRUE(changed) << row.From;
  std::string output;
  EXPECT_NE(RunKundurStudy(row.Name, dyr, row.Step,
                           "TSAddEvent(1.0, \"Bus 8\", \"FAULT 3PB IMPEDANCE 0 0.0001\");\nTSAddEvent(1.1, \"Bus 8\", "
                           "\"CLEARFAULT\");\nTSRun(2);\nTSSaveResults(\"broken.csv\");\n",
                           output),
            0)
      << output;
  EXPECT_NE(output.find(row.Message), std::string::npos) << output;
  // A step too long is answered with the step that passes.
  if (std::string_view(row.Name) == "step_too_long") {
    EXPECT_NE(output.find("change TimeStep of Transient_Options from 0.02 s to 0.0125 s or less."), std::string::npos)
        << output;
  }
  EXPECT_FALSE(fs::exists(folder_ / "broken.csv")) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Kundur, BrokenDynamicDataTest,
    ::testing::Values(
        TBrokenFile{"negative_tdo", 1, " 8.0000", "-8.0000", "0.005",
                    "Generator 1 (1) #1, Machine Model: GENROU: Parameter Tdop is -8: a time constant must not be "
                    "negative (bound 0)"},
        TBrokenFile{"negative_ka", 4, "0.20000E-01   20.000", "0.20000E-01  -20.000", "0.005",
                    "Generator 1 (1) #1, Exciter: EXDC2_PTI: Parameter Ka is -20: a negative regulator gain makes the "
                    "voltage loop unstable (bound 0)"},
        TBrokenFile{"negative_tqopp", 1, "0.40000      0.50000E-01", "0.40000     -0.50000E-01", "0.005",
                    "Generator 1 (1) #1, Machine Model: GENROU: Parameter Tqopp is -0.05: a time constant must not be "
                    "negative (bound 0)"},
        TBrokenFile{"vrmax_below_vrmin", 5, "5.2000      -4.1600", "-5.2000      -4.1600", "0.005",
                    "Generator 1 (1) #1, Exciter: EXDC2_PTI: Parameter Vrmax is -5.2, below Vrmin -4.16: the limits "
                    "are in the wrong order"},
        TBrokenFile{"missing_values", 7, "1.0000       1.0000    /", "/", "0.005",
                    "missing_values.dyr, line 4: EXDC2 at bus 1 id 1: Incorrect number of parameters"},
        TBrokenFile{"step_too_long", 1, "0.30000E-01", "0.30000E-01", "0.02",
                    "Generator 1 (1) #1, Machine Model: GENROU: Parameter Tdopp must be 2 times the time step "
                    "(value 0.03, time step 0.02 s)"}),
    [](const ::testing::TestParamInfo<TBrokenFile>& row) { return std::string(row.param.Name); });

// The verdict: a 0.6 s fault at bus 7 pulls the areas apart, a 0.1 s one does not.
TEST_F(StabilityStudyTest, ALongFaultLosesSynchronismAtItsTimeAndAShortOneIsStable) {
  const std::string fault = "TSAddEvent(1.0, \"Bus 7\", \"FAULT 3PB SOLID\");\n";
  const std::string save = "TSSaveResults(\"verdict.csv\");\nSaveData(\"verdict.aux\", AUXDEF, Transient_Options, "
                           "[TSRunVerdict, TSRunLostSyncTime, TSRunLostSyncGens, TSRunMaxAngleDiff]);\n";
  std::string output;
  // Without CONTINUE the run fails: the results stay with the case, the script stops.
  EXPECT_NE(RunKundurStudy("long", "", "0.005",
                           fault + "TSAddEvent(1.6, \"Bus 7\", \"CLEARFAULT\");\nTSRun(5);\n" + save, output),
            0)
      << output;
  EXPECT_NE(output.find("Transient Stability Verdict: lost synchronism at "), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(folder_ / "verdict.csv"));
  // With CONTINUE the script goes on and reads the verdict.
  ASSERT_EQ(RunKundurStudy("long", "", "0.005",
                           fault + "TSAddEvent(1.6, \"Bus 7\", \"CLEARFAULT\");\nTSRun(5, CONTINUE);\n" + save, output),
            0)
      << output;
  const std::string line = output.substr(output.find("Transient Stability Verdict: lost synchronism at "));
  const double lostAt = std::stod(line.substr(std::string("Transient Stability Verdict: lost synchronism at ").size()));
  // The two machines are one of each area (units 1 and 2, units 3 and 4).
  const std::string named = line.substr(0, line.find('\n'));
  const bool area1 = named.find("Generator 1 (1) #1") != std::string::npos || named.find("Generator 2 (2) #1") != std::string::npos;
  const bool area2 = named.find("Generator 12 (3) #1") != std::string::npos || named.find("Generator 11 (4) #1") != std::string::npos;
  EXPECT_TRUE(area1 && area2) << named;
  const std::string verdict = FileText(folder_ / "verdict.aux");
  EXPECT_NE(verdict.find("\"Lost Synchronism\""), std::string::npos) << verdict;
  // The time is the first at which the stored angles were more than 1080 deg apart (the
  // store keeps every second 5 ms step).
  std::string header;
  const std::vector<std::vector<double>> table = ResultsTable(FileText(folder_ / "verdict.csv"), header);
  double firstApart = -1;
  for (const std::vector<double>& row : table) {
    const double angles[] = {row[1], row[3], row[5], row[7]};
    if (*std::max_element(std::begin(angles), std::end(angles)) - *std::min_element(std::begin(angles), std::end(angles)) >
        1080.0) {
      firstApart = row[0];
      break;
    }
  }
  EXPECT_GT(lostAt, 1.6);
  EXPECT_GE(firstApart, lostAt - 1e-9) << named;
  EXPECT_LE(firstApart, lostAt + 0.0100001) << named;

  // Without a positive limit nothing is judged: the run passes and says so.
  ASSERT_EQ(RunKundurStudy("unjudged", "", "0.005",
                           "SetData(Transient_Options, [TSOMaxAngleDifference], [0]);\n" + fault +
                               "TSAddEvent(1.6, \"Bus 7\", \"CLEARFAULT\");\nTSRun(5);\n" + save,
                           output),
            0)
      << output;
  EXPECT_NE(output.find("Transient Stability Verdict: not judged"), std::string::npos) << output;
  EXPECT_NE(FileText(folder_ / "verdict.aux").find("\"Not Judged\""), std::string::npos);

  ASSERT_EQ(RunKundurStudy("short", "", "0.005",
                           fault + "TSAddEvent(1.1, \"Bus 7\", \"CLEARFAULT\");\nTSRun(5);\n" + save, output),
            0)
      << output;
  EXPECT_NE(output.find("Transient Stability Verdict: stable; the largest rotor angle difference within an island "
                        "was "),
            std::string::npos)
      << output;
  EXPECT_NE(FileText(folder_ / "verdict.aux").find("\"Stable\""), std::string::npos) << FileText(folder_ / "verdict.aux");
}

// Models that validation sets off (a unit whose machine model is not active keeps its exciter
// and governor off) are said in one counted line per model type, and the run fails unless the
// script carries on.
TEST_F(StabilityStudyTest, ModelsSetOffByValidationFailTheRunUnlessTheScriptCarriesOn) {
  const std::string off = "SetData(MachineModel_GENROU, [BusNum, GenID, TSDeviceStatus], [4, \"1\", \"Inactive\"]);\n";
  for (const bool carryOn : {false, true}) {
    SCOPED_TRACE(carryOn);
    std::string output;
    const int status = RunKundurStudy("off", "", "0.005",
                                      off + (carryOn ? "TSRun(1, CONTINUE);\n" : "TSRun(1);\n") + "LogAdd(\"went on\");\n",
                                      output);
    EXPECT_EQ(status, carryOn ? 0 : 1) << output;
    for (const char* line : {"Validation set 1 EXDC2_PTI model off: their generator has no active machine model",
                             "Validation set 1 TGOV1 model off: their generator has no active machine model",
                             "validation set 2 dynamic models off (see the log)"})
      EXPECT_NE(output.find(line), std::string::npos) << output;
    EXPECT_EQ(output.find("  went on") != std::string::npos, carryOn) << output;
  }
}

// A misspelt or unknown action is refused, naming the text and the actions the element takes;
// the script stops before its run.
TEST_F(StabilityStudyTest, MisspeltEventActionsAreRefused) {
  const struct {
    const char* Element;
    const char* Action;
    const char* Takes;
  } rows[] = {{"Branch 7 8 1", "OPN BOTH", "it takes FAULT, CLEARFAULT, OPEN or CLOSE"},
              {"Bus 8", "CLEARFALT", "it takes FAULT or CLEARFAULT"},
              {"Bus 8", "EXPLODE", "it takes FAULT or CLEARFAULT"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Action);
    std::string output;
    EXPECT_NE(RunKundurStudy("misspelt", "", "0.005",
                             std::string("TSAddEvent(1.0, \"") + row.Element + "\", \"" + row.Action + "\");\nTSRun(2);\n",
                             output),
              0)
        << output;
    EXPECT_NE(output.find(std::string("The event action \"") + row.Action + "\" does not fit " + row.Element),
              std::string::npos)
        << output;
    EXPECT_NE(output.find(row.Takes), std::string::npos) << output;
    EXPECT_EQ(output.find("Transient Stability Started"), std::string::npos) << output;
  }
}

// After a run the generators' result fields give the run's last state: SaveData by script and
// a read through the automation server both give the results table's last row.
TEST_F(StabilityStudyTest, TheResultFieldsAfterARunAreTheRunsLastState) {
  const std::string body =
      "TSAddEvent(1.0, \"Bus 8\", \"FAULT 3PB IMPEDANCE 0 0.0001\");\nTSAddEvent(1.1, \"Bus 8\", \"CLEARFAULT\");\n"
      "TSRun(3);\nTSSaveResults(\"after.csv\");\nSaveData(\"after.aux\", AUXDEF, Gen, [BusNum, GenID, TSGenDelta, "
      "TSGenW]);\n";
  std::string output;
  ASSERT_EQ(RunKundurStudy("after", "", "0.005", body, output), 0) << output;
  std::string header;
  const std::vector<std::vector<double>> table = ResultsTable(FileText(folder_ / "after.csv"), header);
  ASSERT_FALSE(table.empty());
  const std::vector<double>& last = table.back();
  ASSERT_EQ(last.size(), 9U) << header;
  EXPECT_DOUBLE_EQ(last[0], 3.0);
  // "1 "1" <delta> <w>" rows, one per generator in bus order.
  std::istringstream saved(FileText(folder_ / "after.aux"));
  std::vector<std::vector<double>> rows;
  for (std::string line; std::getline(saved, line);) {
    std::erase(line, '"');
    std::istringstream cells(line);
    int bus = 0;
    std::string id;
    double delta = 0, w = 0;
    if (cells >> bus >> id >> delta >> w) rows.push_back({static_cast<double>(bus), delta, w});
  }
  ASSERT_EQ(rows.size(), 4U) << FileText(folder_ / "after.aux");
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    // The table stores singles: equal to their precision.
    EXPECT_NEAR(rows[k][1], last[1 + 2 * k], 1e-5 * std::max(1.0, std::fabs(last[1 + 2 * k])));
    EXPECT_NEAR(rows[k][2], last[2 + 2 * k], 1e-6);
  }

  // The same statements through the automation server, then a read of the fields.
  TKyProgram program;
  program.Session().SetCurrentFolder(folder_.string());
  const std::string statements = "OpenCase(\"kundur.raw\", PTI);\n" KY_STUDY_UNITS "TSImportDynamicData(\"kundur.dyr\", PTI);\n"
               "SetData(Tes_Solution_Options, [ConvergenceTol], [0.000000001]);\nEnterMode(RUN);\n"
               "SetData(Transient_Options, [TimeStep, TSOSaveResultsTimeStepsPerSave, ConvergenceTol], "
               "[0.005, 2, 0.000001]);\nSetData(Gen, [TSSaveGenDelta, TSSaveGenW], [YES, YES], \"\");\n"
               "TSAddEvent(1.0, \"Bus 8\", \"FAULT 3PB IMPEDANCE 0 0.0001\");\nTSAddEvent(1.1, \"Bus 8\", "
               "\"CLEARFAULT\");\nTSRun(3);\n";
  V result;
  TKyCallFailure failure = TKyCallFailure::None;
  std::string text;
  ASSERT_TRUE(program.Server().Call("RunScriptCommand", {V::FromText(statements)}, result, failure, text)) << text;
  ASSERT_EQ(result.At(0).TextValue(), "");
  std::vector<V> fields;
  for (const char* f : {"BusNum", "GenID", "TSGenDelta", "TSGenW"}) fields.push_back(V::FromText(f));
  ASSERT_TRUE(program.Server().Call("GetParametersMultipleElement",
                                    {V::FromText("Gen"), V::FromArray(std::move(fields), 0), V::FromText("")}, result,
                                    failure, text))
      << text;
  ASSERT_EQ(result.At(0).TextValue(), "");
  const V& columns = result.At(1);
  ASSERT_EQ(columns.Count(), 4);
  ASSERT_EQ(columns.At(2).Count(), 4);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const auto at = static_cast<std::size_t>(1 + 2 * k);
    EXPECT_NEAR(std::stod(columns.At(2).At(k).TextValue()), last[at], 1e-4 * std::max(1.0, std::fabs(last[at])));
    EXPECT_NEAR(std::stod(columns.At(3).At(k).TextValue()), last[at + 1], 1e-5);
  }
}

TEST_F(StabilityStudyTest, TheExampleGivesOneTableFromTheCommandLineAndTheAutomationServer) {
  std::string output;
  ASSERT_EQ(RunProgram("stability.aux", output), 0) << output;
  // Every model of the dynamics file is read: its EXDC2 exciters and TGOV1 governors.
  EXPECT_EQ(output.find("records of model"), std::string::npos) << output;
  EXPECT_NE(output.find("line 37 holds no dynamic model record"), std::string::npos) << output;
  const std::string table = FileText(folder_ / "stability_results.csv");
  // A header of the time, five columns for each of the four generators and one for each of
  // the ten buses; then a row every 0.01 s from 0 to 10 s, and one more at each event.
  std::istringstream rows(table);
  std::string header;
  ASSERT_TRUE(std::getline(rows, header));
  EXPECT_EQ(header.rfind("Time,Gen '1' '1' TSGenDelta,Gen '1' '1' TSGenW,", 0), 0U) << header;
  EXPECT_EQ(std::count(header.begin(), header.end(), ','), 4 * 5 + 10);
  std::string row;
  int count = 0;
  std::string last;
  while (std::getline(rows, row)) {
    EXPECT_EQ(std::count(row.begin(), row.end(), ','), 30) << row;
    last = row;
    ++count;
  }
  // 1001 rows, and the states just after the fault and its clearing.
  EXPECT_EQ(count, 1003);
  EXPECT_EQ(last.rfind("10,", 0), 0U);

  // The same statements through the automation server, saving beside the first table.
  TKyProgram program;
  program.Session().SetCurrentFolder(folder_.string());
  std::string statements = ExampleStatements();
  const std::string name = "stability_results.csv";
  statements.replace(statements.find(name), name.size(), "automation.csv");
  V output2;
  TKyCallFailure failure = TKyCallFailure::None;
  std::string text;
  ASSERT_TRUE(program.Server().Call("RunScriptCommand", {V::FromText(statements)}, output2, failure, text)) << text;
  ASSERT_TRUE(output2.IsArray());
  EXPECT_EQ(output2.At(0).TextValue(), "");
  EXPECT_TRUE(FileText(folder_ / "automation.csv") == table);
}

// The exciters run from a script: the four-machine case with its exciters read as IEEEX1
// raises its field voltages in the fault; the nine-bus pair's unit 2, whose exciter cannot
// give its initial field voltage, refuses the run, which names it (and no other unit) with
// the value it would need.
TEST_F(StabilityStudyTest, TheExcitersRunFromAScriptAndTheOnesThatCannotStartAreNamed) {
  std::string dyr = FileText(folder_ / "kundur.dyr");
  for (std::size_t at = dyr.find("'EXDC2 '"); at != std::string::npos; at = dyr.find("'EXDC2 '", at))
    dyr.replace(at, 8, "'IEEEX1'");
  std::ofstream(folder_ / "kundur_ieeex1.dyr") << dyr;
  std::ofstream(folder_ / "exciters.aux")
      << "SCRIPT\n{\nOpenCase(\"kundur.raw\", PTI);\n" KY_STUDY_UNITS "TSImportDynamicData(\"kundur_ieeex1.dyr\", PTI);\n"
         "EnterMode(RUN);\n"
         "SetData(Transient_Options, [EndTime, TimeStep, TSOSaveResultsTimeStepsPerSave, ConvergenceTol], "
         "[3, 0.005, 2, 0.000001]);\n"
         "SetData(Gen, [TSSaveGenFieldV], [YES], \"\");\n"
         "TSAddEvent(1.0, \"Bus 8\", \"FAULT 3PB IMPEDANCE 0 0.0001\");\nTSAddEvent(1.1, \"Bus 8\", \"CLEARFAULT\");\n"
         "TSRun(3);\nTSSaveResults(\"exciters.csv\");\n}\n";
  std::string output;
  ASSERT_EQ(RunProgram("exciters.aux", output), 0) << output;
  EXPECT_EQ(output.find("of model IEEEX1 skipped"), std::string::npos) << output;
  EXPECT_EQ(output.find("cannot give the machine's initial field voltage"), std::string::npos) << output;
  std::string header;
  const std::vector<std::vector<double>> table = ResultsTable(FileText(folder_ / "exciters.csv"), header);
  EXPECT_EQ(header, "Time,Gen '1' '1' TSGenFieldV,Gen '2' '1' TSGenFieldV,Gen '3' '1' TSGenFieldV,Gen '4' '1' TSGenFieldV");
  ASSERT_FALSE(table.empty());
  const std::vector<double>& first = table.front();
  std::vector<double> highest = first;
  for (const std::vector<double>& values : table)
    for (std::size_t k = 1; k < values.size() && k < highest.size(); ++k) highest[k] = std::max(highest[k], values[k]);
  ASSERT_EQ(first.size(), 5U);
  for (std::size_t k = 1; k < 5; ++k) EXPECT_GT(highest[k], first[k] + 0.2) << k;

  const std::string data = KY_SHARED_DATA_DIR;
  fs::copy_file(data + "/cases/raw/mp_case9_v33.raw", folder_ / "case9.raw");
  fs::copy_file(data + "/cases/dyr/wscc9.dyr", folder_ / "wscc9.dyr");
  std::ofstream(folder_ / "case9.aux") << "SCRIPT\n{\nOpenCase(\"case9.raw\", PTI);\nTSImportDynamicData(\"wscc9.dyr\", "
                                          "PTI);\nEnterMode(RUN);\nSetData(Transient_Options, [TimeStep], [0.004]);\n"
                                          "TSRun(0.1);\n}\n";
  EXPECT_NE(RunProgram("case9.aux", output), 0) << output;
  EXPECT_NE(output.find("Script action \"TSRun\" the transient stability run did not reach its end time: Generator BUS 2 "
                        "(2) #1, Exciter: IEEET1: IEEET1 cannot give the machine's initial field voltage of 3.7486 pu: it "
                        "needs Vr = 8.7197, outside its limits -3.0000 to 3.0000"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("Transient Stability Cannot Start Because of Validation Errors"), std::string::npos) << output;
  for (const char* other : {"Generator BUS 1", "Generator BUS 3"}) EXPECT_EQ(output.find(other), std::string::npos) << output;
}

// The BPA card exciters run from a script: the four-machine case's units take an E type, two
// F types of the two card layouts and FU from an auxiliary file (made with their defaults and
// made active), start without a note, and raise their field voltages in the fault.
TEST_F(StabilityStudyTest, TheBPAExcitersRunFromAScript) {
  std::ofstream(folder_ / "bpa_exciters.aux")
      << "DATA (Exciter_BPA_EK, [BusNum, GenID, TSDeviceStatus], AUXDEF)\n{\n1 \"1\" \"Active\"\n}\n"
         "DATA (Exciter_BPA_FA, [BusNum, GenID, TSDeviceStatus, TSXc, TSVrMax, TSVrMin], AUXDEF)\n{\n"
         "2 \"1\" \"Active\" 0.05 5 -5\n}\n"
         "DATA (Exciter_BPA_FM, [BusNum, GenID, TSDeviceStatus], AUXDEF)\n{\n3 \"1\" \"Active\"\n}\n"
         "DATA (Exciter_BPA_FU, [BusNum, GenID, TSDeviceStatus], AUXDEF)\n{\n4 \"1\" \"Active\"\n}\n";
  std::ofstream(folder_ / "bpa.aux")
      << "SCRIPT\n{\nOpenCase(\"kundur.raw\", PTI);\n" KY_STUDY_UNITS "TSImportDynamicData(\"kundur.dyr\", PTI);\n"
         "LoadAux(\"bpa_exciters.aux\");\nEnterMode(RUN);\n"
         "SetData(Transient_Options, [EndTime, TimeStep, TSOSaveResultsTimeStepsPerSave, ConvergenceTol], "
         "[3, 0.005, 2, 0.000001]);\n"
         "SetData(Gen, [TSSaveGenFieldV], [YES], \"\");\n"
         "TSAddEvent(1.0, \"Bus 8\", \"FAULT 3PB IMPEDANCE 0 0.0001\");\nTSAddEvent(1.1, \"Bus 8\", \"CLEARFAULT\");\n"
         "TSRun(3);\nTSSaveResults(\"bpa.csv\");\n}\n";
  std::string output;
  ASSERT_EQ(RunProgram("bpa.aux", output), 0) << output;
  EXPECT_EQ(output.find("this engine does not simulate"), std::string::npos) << output;
  EXPECT_NE(output.find("errors   0, warnings   0"), std::string::npos) << output;
  EXPECT_EQ(output.find("cannot give the machine's initial field voltage"), std::string::npos) << output;
  EXPECT_EQ(output.find("is not simulated"), std::string::npos) << output;
  std::string header;
  const std::vector<std::vector<double>> table = ResultsTable(FileText(folder_ / "bpa.csv"), header);
  ASSERT_FALSE(table.empty()) << output;
  const std::vector<double>& first = table.front();
  ASSERT_EQ(first.size(), 5U) << header;
  std::vector<double> highest = first;
  for (const std::vector<double>& values : table)
    for (std::size_t k = 1; k < values.size() && k < highest.size(); ++k) highest[k] = std::max(highest[k], values[k]);
  for (std::size_t k = 1; k < 5; ++k) EXPECT_GT(highest[k], first[k] + 0.05) << header << " " << k;
}

// The stabilizers run from a script: the IEEE 14-bus pair's IEEEST and ST2CUT records are
// read from its DYR file (its exciters and governors that the program lacks are skipped),
// and with the stabilizers' signals saved a fault leaves the ST2CUT whose gains are 0 at 0
// while the other two answer it.
TEST_F(StabilityStudyTest, TheStabilizersRunFromAScriptAndTheirSignalsAreSaved) {
  const std::string data = KY_SHARED_DATA_DIR;
  fs::copy_file(data + "/cases/raw/ieee14_v32_andes.raw", folder_ / "ieee14.raw");
  fs::copy_file(data + "/cases/dyr/ieee14_andes.dyr", folder_ / "ieee14.dyr");
  std::ofstream(folder_ / "stabilizers.aux")
      << "SCRIPT\n{\nOpenCase(\"ieee14.raw\", PTI);\nTSImportDynamicData(\"ieee14.dyr\", PTI);\nEnterMode(RUN);\n"
         "SetData(Transient_Options, [EndTime, TimeStep, TSOSaveResultsTimeStepsPerSave], [2, 0.005, 2]);\n"
         "SetData(Gen, [TSSaveGenStabilizerVs], [YES], \"\");\n"
         "TSAddEvent(1.0, \"Bus 4\", \"FAULT 3PB IMPEDANCE 0 0.0001\");\nTSAddEvent(1.1, \"Bus 4\", \"CLEARFAULT\");\n"
         "TSRun(2);\nTSSaveResults(\"stabilizers.csv\");\n}\n";
  std::string output;
  ASSERT_EQ(RunProgram("stabilizers.aux", output), 0) << output;
  EXPECT_EQ(output.find("of model IEEEST skipped"), std::string::npos) << output;
  EXPECT_EQ(output.find("of model ST2CUT skipped"), std::string::npos) << output;
  std::string header;
  const std::vector<std::vector<double>> table = ResultsTable(FileText(folder_ / "stabilizers.csv"), header);
  EXPECT_EQ(header.rfind("Time,Gen '1' '1' TSGenStabilizerVs,Gen '2' '1' TSGenStabilizerVs,Gen '3' '1' TSGenStabilizerVs",
                         0),
            0U)
      << header;
  std::vector<double> largest(4, 0.0);
  for (const std::vector<double>& values : table)
    for (std::size_t k = 1; k < largest.size() && k < values.size(); ++k)
      largest[k] = std::max(largest[k], std::fabs(values[k]));
  EXPECT_EQ(largest[1], 0.0);
  EXPECT_GT(largest[2], 1e-4);
  EXPECT_GT(largest[3], 1e-4);
}

// The BPA card governors and stabilizers run from a script: the four-machine case's units take
// GG, GH, GS with TA and GS with TB (with their defaults, made active) and two of them SP and
// SI stabilizers from an auxiliary file; each governor starts at its machine's power and moves
// it after the fault, and the stabilizers give a signal.
TEST_F(StabilityStudyTest, TheBPAGovernorsAndStabilizersRunFromAScript) {
  std::ofstream(folder_ / "bpa_governors.aux")
      << "DATA (Governor_BPA_GG, [BusNum, GenID, TSDeviceStatus], AUXDEF)\n{\n1 \"1\" \"Active\"\n}\n"
         "DATA (Governor_BPA_GH, [BusNum, GenID, TSDeviceStatus], AUXDEF)\n{\n2 \"1\" \"Active\"\n}\n"
         "DATA (Governor_BPA_GSTA, [BusNum, GenID, TSDeviceStatus], AUXDEF)\n{\n3 \"1\" \"Active\"\n}\n"
         "DATA (Governor_BPA_GSTB, [BusNum, GenID, TSDeviceStatus], AUXDEF)\n{\n4 \"1\" \"Active\"\n}\n"
         "DATA (Stabilizer_BPA_SP, [BusNum, GenID, TSDeviceStatus], AUXDEF)\n{\n1 \"1\" \"Active\"\n}\n"
         "DATA (Stabilizer_BPA_SI, [BusNum, GenID, TSDeviceStatus], AUXDEF)\n{\n3 \"1\" \"Active\"\n}\n";
  std::ofstream(folder_ / "bpa_governors_run.aux")
      << "SCRIPT\n{\nOpenCase(\"kundur.raw\", PTI);\n" KY_STUDY_UNITS "TSImportDynamicData(\"kundur.dyr\", PTI);\n"
         "LoadAux(\"bpa_governors.aux\");\nEnterMode(RUN);\n"
         "SetData(Transient_Options, [EndTime, TimeStep, TSOSaveResultsTimeStepsPerSave, ConvergenceTol], "
         "[4, 0.005, 2, 0.000001]);\n"
         "SetData(Gen, [TSSaveGenPMech, TSSaveGenStabilizerVs], [YES, YES], \"\");\n"
         "TSAddEvent(1.0, \"Bus 8\", \"FAULT 3PB IMPEDANCE 0 0.0001\");\nTSAddEvent(1.1, \"Bus 8\", \"CLEARFAULT\");\n"
         "TSRun(4);\nTSSaveResults(\"bpa_governors.csv\");\n}\n";
  std::string output;
  ASSERT_EQ(RunProgram("bpa_governors_run.aux", output), 0) << output;
  EXPECT_EQ(output.find("governors with"), std::string::npos) << output;
  EXPECT_EQ(output.find("outside its limits"), std::string::npos) << output;
  EXPECT_EQ(output.find("this engine does not simulate"), std::string::npos) << output;
  std::string header;
  const std::vector<std::vector<double>> table = ResultsTable(FileText(folder_ / "bpa_governors.csv"), header);
  ASSERT_GT(table.size(), 2U) << output;
  const std::vector<double>& first = table.front();
  ASSERT_EQ(first.size(), 9U) << header;
  std::vector<std::string> columns;
  for (std::size_t from = 0, to = 0; from <= header.size(); from = to + 1) {
    to = header.find(',', from);
    if (to == std::string::npos) to = header.size();
    columns.push_back(header.substr(from, to - from));
  }
  ASSERT_EQ(columns.size(), 9U) << header;
  for (std::size_t k = 1; k < 9; ++k) {
    const bool pmech = columns[k].find("TSGenPMech") != std::string::npos;
    double moved = 0.0;
    for (const std::vector<double>& values : table) {
      if (pmech && values[0] < 0.99) {
        EXPECT_NEAR(values[k], first[k], 1e-3) << columns[k] << " at " << values[0];
      }
      moved = std::max(moved, std::fabs(values[k] - first[k]));
    }
    // Every governor moves its power; the two generators with a stabilizer get a signal.
    const bool stabilized = columns[k].find("Gen '1'") == 0 || columns[k].find("Gen '3'") == 0;
    if (pmech || stabilized) {
      EXPECT_GT(moved, 1e-4) << columns[k];
    }
  }
}

// The gas turbine and general governors run from a script: the four-machine case with its
// TGOV1 records replaced by a GAST, a GGOV1, a GAST2A and a GASTWD reads every one of them
// and each starts at its machine's power (within the slow drift of the case before the
// fault) and moves it after the fault.
TEST_F(StabilityStudyTest, TheGasTurbineAndGeneralGovernorsRunFromAScript) {
  const char* const governors[] = {
      "1 'GAST' 1 0.05 0.4 0.1 3 1 2 1 0 0 /",
      "2 'GGOV1' 1 1 0 0.04 1 0.05 -0.05 10 2 0 1 1 0.15 0.5 1.5 0.2 0.5 0 0 3 1 1 1 0 1 -1 0.002 0.01 10 1 0 0 4 5 "
      "99 -99 /",
      "3 'GAST2A' 1 25 0 0.05 1 0.04 0.2 0 0 1.5 -0.13 0.01 0.77 1 0.05 1 0.4 0 0.2 0.8 15 2.5 450 3.3 700 550 -0.23 "
      "1.23 0.5 950 0.23 1000 /",
      "4 'GASTWD' 1 0.05 9 2 0 0.04 0.2 0 0 1.5 -0.13 0.01 0.77 1 0.05 1 0.4 0 0.2 0.8 15 2.5 450 3.3 700 550 -0.23 "
      "1.23 0.5 950 0.23 1000 0.1 /"};
  RunGovernorsFromAScript(governors, "kundur_gas", "governors");
}

// The hydro governors run from a script: the four-machine case with its TGOV1 records
// replaced by a HYGOV (the twelve values of its PTI record), a PIDGOV, a WSHYDD and a HYGOV2
// reads every one of them; each starts at its machine's power (within the slow drift of the
// case before the fault) and moves it after the fault.
TEST_F(StabilityStudyTest, TheHydroGovernorsRunFromAScript) {
  const char* const governors[] = {
      "1 'HYGOV' 1 0.04 0.3 5 0.05 0.5 0.2 1 0 1 1.2 0.5 0.05 /",
      "2 'PIDGOV' 1 0 0.05 0.1 5 2 0.2 0.1 1 0 0 0.1 0 0.5 0.47 1 1 0 1 1.6 0.15 -0.15 0 /",
      ("3 'WSHYDD' 1 0 0 0.05 3 0.1 2 1.6 0.05 0.1 2 0.15 0.1 0.1 1 0 0 0 0 0.4 0.35 0.7 0.65 1 1 1.2 1.1 -1 0.5 "
       "1.5 0 /"),
      "4 'HYGOV2' 1 1 0.5 0.03 0.3 200 2 0.07 1.28 0.64 6.1 0.36 0.04 0.172 1 0 0 /"};
  RunGovernorsFromAScript(governors, "kundur_hydro", "hydro");
}

// ---- Studies that cannot be carried out as written ----

// One study per row, by script: a changed copy of the dynamics file (the text From replaced by
// To; From empty appends To), the statements before TSRun and TSRun itself; whether the script
// ends well (the run carried out, with the note) or is refused before the run (non-zero exit,
// the message, no run and no verdict).
struct TBadStudy {
  const char* Name;
  const char* DyrFrom;
  const char* DyrTo;
  const char* Body;
  bool Runs;
  const char* Message;
};

void PrintTo(const TBadStudy& row, std::ostream* os) { *os << row.Name; }

class BadStudyTest : public StabilityStudyTest, public ::testing::WithParamInterface<TBadStudy> {};

TEST_P(BadStudyTest, IsRefusedBeforeTheRunOrNoted) {
  const TBadStudy& row = GetParam();
  std::string dyr;
  if (*row.DyrTo != '\0') {
    dyr = FileText(folder_ / "kundur.dyr");
    if (*row.DyrFrom == '\0') {
      dyr += row.DyrTo;
    } else {
      const std::size_t at = dyr.find(row.DyrFrom);
      ASSERT_NE(at, std::string::npos) << row.DyrFrom;
      dyr.replace(at, std::string(row.DyrFrom).size(), row.DyrTo);
    }
  }
  std::string output;
  const int status = RunKundurStudy(row.Name, dyr, "0.005", std::string(row.Body) + "\nLogAdd(\"went on\");\n", output);
  EXPECT_EQ(status == 0, row.Runs) << output;
  // The log wraps a long line (one that names a file of the test's folder) at a comma: the
  // message is looked for with every run of blanks and line breaks read as one blank.
  const auto oneLine = [](const std::string& text) {
    std::string joined;
    for (const char c : text) {
      const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
      if (!blank) joined += c;
      else if (joined.empty() || joined.back() != ' ') joined += ' ';
    }
    return joined;
  };
  EXPECT_NE(oneLine(output).find(oneLine(row.Message)), std::string::npos) << output;
  // Refused before its engine runs: no step, no verdict.
  EXPECT_EQ(output.find("Transient Stability Solution Finished") != std::string::npos, row.Runs) << output;
  EXPECT_EQ(output.find("Transient Stability Verdict") != std::string::npos, row.Runs) << output;
  EXPECT_EQ(output.find("  went on") != std::string::npos, row.Runs) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Kundur, BadStudyTest,
    ::testing::Values(
        TBadStudy{"zero_step", "", "", "SetData(Transient_Options, [TimeStep], [0]);\nTSRun(2);", false,
                  "The time step (TimeStep) is 0 s: a run needs a step above 0."},
        TBadStudy{"negative_step", "", "", "SetData(Transient_Options, [TimeStep], [-0.005]);\nTSRun(2);", false,
                  "The time step (TimeStep) is -0.005 s: a run needs a step above 0."},
        TBadStudy{"zero_length", "", "", "TSRun(0);", false,
                  "The end time (EndTime, 0 s) is not after the start time (StartTime, 0 s): the run would simulate "
                  "nothing."},
        TBadStudy{"end_before_start", "", "", "SetData(Transient_Options, [StartTime], [3]);\nTSRun(2);", false,
                  "The end time (EndTime, 2 s) is not after the start time (StartTime, 3 s)"},
        TBadStudy{"misspelt_fault_type", "", "", "TSAddEvent(1.0, \"Bus 8\", \"FAULT SLX SOLID\");\nTSRun(2);", false,
                  "invalid fault type parameter for action (must be either 3PB, 3PHASE, SLG, SINGLE, LL, LINE, DLG, "
                  "DOUBLE, 1PhaseOpen, or 1Phase): FAULT SLX SOLID"},
        TBadStudy{"misspelt_impedance", "", "",
                  "TSAddEvent(1.0, \"Bus 8\", \"FAULT 3PB IMPEDENCE 0 0.0001\");\nTSRun(2);", false,
                  "(must be either SOLID, IMPEDANCE, or ADMITTANCE): FAULT 3PB IMPEDENCE 0 0.0001"},
        TBadStudy{"word_too_many", "", "", "TSAddEvent(1.0, \"Branch 7 8 1\", \"OPEN BOTH NOW\");\nTSRun(2);", false,
                  "too many parameters for action (it takes OPEN or CLOSE and one of BOTH, FROM, TO, 1Phase or "
                  "1PhaseOpen): OPEN BOTH NOW"},
        TBadStudy{"number_too_many", "", "",
                  "TSAddEvent(1.0, \"Bus 8\", \"FAULT 3PB IMPEDANCE 0 0.0001 7\");\nTSRun(2);", false,
                  "too many parameters for action (it takes FAULT, the fault type and SOLID, or IMPEDANCE and R and X, "
                  "or ADMITTANCE and G and B): FAULT 3PB IMPEDANCE 0 0.0001 7"},
        TBadStudy{"event_after_end", "", "", "TSAddEvent(20, \"Branch 7 8 1\", \"OPEN BOTH\");\nTSRun(10);", false,
                  "The event at 20 s on Branch '7' '8' '1' (OPEN BOTH) is at or after the end time (10 s): the run ends "
                  "before it."},
        TBadStudy{"event_at_end", "", "", "TSAddEvent(2, \"Branch 7 8 1\", \"OPEN BOTH\");\nTSRun(2);", false,
                  "is at or after the end time (2 s)"},
        TBadStudy{"close_of_a_unit_out_of_service", "", "",
                  "SetData(Gen, [BusNum, GenID, GenStatus], [2, \"1\", \"Open\"]);\nTSAddEvent(1, \"Gen 2 1\", "
                  "\"CLOSE\");\nTSRun(2);",
                  false, "(CLOSE) closes a unit, which a run cannot bring back into service."},
        TBadStudy{"open_of_a_unit_out_of_service", "", "",
                  "SetData(Gen, [BusNum, GenID, GenStatus], [2, \"1\", \"Open\"]);\nTSAddEvent(1, \"Gen 2 1\", "
                  "\"OPEN\");\nTSRun(2);",
                  false, "(OPEN) acts on a unit that is out of service then: it changes nothing."},
        TBadStudy{"nothing_to_clear", "", "", "TSAddEvent(1, \"Bus 8\", \"CLEARFAULT\");\nTSRun(2);", false,
                  "The event at 1 s on Bus '8' (CLEARFAULT) has no fault to clear: the bus is not faulted then."},
        TBadStudy{"open_of_an_open_branch", "", "",
                  "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineStatus], [7, 8, \"1\", \"Open\"]);\n"
                  "TSAddEvent(1, \"Branch 7 8 1\", \"OPEN BOTH\");\nTSRun(2);",
                  false, "(OPEN BOTH) opens a branch that is open then."},
        TBadStudy{"second_opening", "", "",
                  "TSAddEvent(1, \"Branch 7 8 1\", \"OPEN BOTH\");\nTSAddEvent(1.5, \"Branch 7 8 1\", \"OPEN FROM\");\n"
                  "TSRun(2);",
                  false, "The event at 1.5 s on Branch '7' '8' '1' (OPEN FROM) opens a branch that is open then."},
        TBadStudy{"one_phase_open", "", "", "TSAddEvent(1, \"Branch 7 8 1\", \"OPEN 1Phase\");\nTSRun(2);", false,
                  "switches one phase, which the run does not simulate."},
        TBadStudy{"second_fault_on_a_branch", "", "",
                  "TSAddEvent(1, \"Branch 7 8 1\", \"FAULT 50 3PB SOLID\");\nTSAddEvent(1.02, \"Branch 7 8 1\", "
                  "\"FAULT 50 3PB SOLID\");\nTSAddEvent(1.1, \"Branch 7 8 1\", \"CLEARFAULT\");\nTSRun(2);",
                  true,
                  "1 fault event(s) fall on a branch that is faulted then and change nothing: a branch keeps its first "
                  "fault until it is cleared (first: The event at 1.02 s on Branch '7' '8' '1' (FAULT 50 3PB SOLID))"},
        TBadStudy{"results_past_the_limit", "", "",
                  "SetData(Transient_Options, [TSOResultsMemoryLimitMB], [1]);\nTSRun(100);", false,
                  "The run would store 10001 rows of 8 values, about 2.0 MB of results, more than the limit of 1.0 MB "
                  "(TSOResultsMemoryLimitMB of Transient_Options): store fewer values"},
        TBadStudy{"results_past_half_the_memory", "", "", "TSRun(10000000);", false,
                  "(half of this machine's memory; TSOResultsMemoryLimitMB of Transient_Options sets another)"},
        TBadStudy{"second_record_of_a_model", "", "      1 'TGOV1'  1    0.40000E-01  0.49000       33.000      0.40000\n"
                  "          2.1000       7.0000       0.0000    /\n",
                  "TSRun(1);", true,
                  "second_record_of_a_model.dyr: 1 record replaces an earlier record of the same model on the same "
                  "element (the later one is kept): Generator 1 (1) #1, Governor: TGOV1"},
        TBadStudy{"governor_without_droop", "0.50000E-01  0.49000", "0.0000       0.49000", "TSRun(1);", false,
                  "Generator 1 (1) #1, Governor: TGOV1: Parameter R is 0: this governor divides by its droop, so it "
                  "needs one above 0 (bound 0)"},
        TBadStudy{"negative_droop", "0.50000E-01  0.49000", "-0.50000E-01 0.49000", "TSRun(1);", false,
                  "Generator 1 (1) #1, Governor: TGOV1: Parameter R is -0.05: a negative droop turns the speed feedback "
                  "into positive feedback (bound 0)"},
        TBadStudy{"negative_governor_time_constant", "0.50000E-01  0.49000", "0.50000E-01 -0.49000", "TSRun(1);",
                  false,
                  "Generator 1 (1) #1, Governor: TGOV1: Parameter T1 is -0.49: a time constant must not be negative "
                  "(bound 0)"}),
    [](const ::testing::TestParamInfo<TBadStudy>& row) { return std::string(row.param.Name); });

// The three openings of line 7-8 #1 (B = 0.33 pu) give three studies: opened at one end, the
// line stays at its other bus as one shunt, the series part in series with the charging half
// of the open end beside the charging half of the closed end. At every stored row after the
// opening the open end carries nothing and the closed end exactly what that shunt, built by
// hand from the line's values, draws at the stored voltage; opened at both ends it carries
// nothing at all.
TEST_F(StabilityStudyTest, TheThreeOpeningsOfAChargedLineGiveThreeStudies) {
  // kundur.raw, branch 7 8 '1': R 0.02201, X 0.22001, B 0.33 pu.
  const std::complex<double> z(2.20100e-2, 2.20010e-1);
  const std::complex<double> half(0.0, 0.33 / 2.0);
  const std::complex<double> shunt = half + 1.0 / (z + 1.0 / half);
  std::map<std::string, std::vector<double>> lastSpeeds;
  for (const std::string end : {"BOTH", "FROM", "TO"}) {
    SCOPED_TRACE(end);
    std::string output;
    ASSERT_EQ(RunKundurStudy("open_" + end, "", "0.005",
                             "SetData(Bus, [TSSaveBusVPU], [YES], \"\");\n"
                             "SetData(Branch, [BusNum, BusNum:1, LineCircuit, TSSaveACLineFromP, TSSaveACLineFromQ, "
                             "TSSaveACLineToP, TSSaveACLineToQ], [7, 8, \"1\", YES, YES, YES, YES]);\n"
                             "TSAddEvent(1.0, \"Branch 7 8 1\", \"OPEN " + end + "\");\nTSRun(3);\n"
                             "TSSaveResults(\"open.csv\");\n",
                             output),
              0)
        << output;
    std::string header;
    const std::vector<std::vector<double>> table = ResultsTable(FileText(folder_ / "open.csv"), header);
    std::vector<std::string> columns;
    std::istringstream names(header);
    for (std::string name; std::getline(names, name, ',');) columns.push_back(name);
    const auto column = [&columns](const std::string& name) {
      return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) - columns.begin());
    };
    const std::size_t fromP = column("Branch '7' '8' '1' TSACLineFromP"), toP = column("Branch '7' '8' '1' TSACLineToP");
    const std::size_t v7 = column("Bus '7' TSBusVPU"), v8 = column("Bus '8' TSBusVPU");
    ASSERT_LT(toP + 1, columns.size()) << header;
    ASSERT_LT(std::max(v7, v8), columns.size()) << header;
    bool after = false;
    int checked = 0;
    for (std::size_t k = 0; k < table.size(); ++k) {
      const std::vector<double>& row = table[k];
      // The second row at 1.0 s is the state just after the opening.
      after = after || (row[0] == 1.0 && k > 0 && table[k - 1][0] == 1.0) || row[0] > 1.0;
      if (!after) continue;
      const std::complex<double> from(row[fromP], row[fromP + 1]), to(row[toP], row[toP + 1]);
      const double v = end == "FROM" ? row[v8] : row[v7];
      const std::complex<double> drawn = v * v * std::conj(shunt);
      const std::complex<double> closed = end == "FROM" ? to : from;
      const std::complex<double> open = end == "FROM" ? from : to;
      EXPECT_EQ(std::abs(open), 0.0) << row[0];
      EXPECT_NEAR(std::abs(closed - (end == "BOTH" ? std::complex<double>() : drawn)), 0.0, 2e-6) << row[0];
      ++checked;
    }
    EXPECT_GT(checked, 200);
    for (std::size_t c = 1; c < columns.size(); ++c)
      if (columns[c].find("TSGenW") != std::string::npos) lastSpeeds[end].push_back(table.back()[c]);
  }
  // Three different studies: the speeds at 3 s differ well beyond the store's precision.
  for (const auto& [a, b] : {std::pair{"BOTH", "FROM"}, {"BOTH", "TO"}, {"FROM", "TO"}}) {
    double apart = 0.0;
    for (std::size_t k = 0; k < lastSpeeds[a].size(); ++k)
      apart = std::max(apart, std::fabs(lastSpeeds[a][k] - lastSpeeds[b][k]));
    EXPECT_GT(apart, 1e-3) << a << " and " << b;
  }
}

// A unit tripped during the run: the rows at its trip time come twice, the state just before
// and just after, and from then on its stored quantities are 0, while the others keep theirs.
TEST_F(StabilityStudyTest, ATrippedUnitsStoredValuesFollowIt) {
  std::string output;
  ASSERT_EQ(RunKundurStudy("trip", "", "0.005",
                           "SetData(Gen, [TSSaveGenPMech, TSSaveGenP], [YES, YES], \"\");\n"
                           "TSAddEvent(3.0025, \"Gen 2 1\", \"OPEN\");\nTSRun(4);\nTSSaveResults(\"trip.csv\");\n",
                           output),
            0)
      << output;
  std::string header;
  const std::vector<std::vector<double>> table = ResultsTable(FileText(folder_ / "trip.csv"), header);
  // Time, then per generator delta, w, pmech, p.
  ASSERT_EQ(table.front().size(), 17U) << header;
  EXPECT_EQ(header.substr(0, header.find(",Gen '3'")), "Time,Gen '1' '1' TSGenDelta,Gen '1' '1' TSGenW,Gen '1' '1' "
                                                       "TSGenPMech,Gen '1' '1' TSGenP,Gen '2' '1' TSGenDelta,Gen '2' '1' "
                                                       "TSGenW,Gen '2' '1' TSGenPMech,Gen '2' '1' TSGenP");
  int atTrip = 0;
  for (std::size_t k = 0; k < table.size(); ++k) {
    const std::vector<double>& row = table[k];
    // 3.0025 s lies between two steps (and two stored rows).
    if (row[0] == 3.0025) ++atTrip;
    const bool tripped = row[0] > 3.0025 || (row[0] == 3.0025 && atTrip == 2);
    for (std::size_t c = 5; c <= 8; ++c) {
      if (tripped) {
        EXPECT_EQ(row[c], 0.0) << row[0] << " column " << c;
      } else if (c >= 7) {
        EXPECT_GT(row[c], 5.0) << row[0] << " column " << c;
      }
    }
    EXPECT_GT(row[3], 5.0) << row[0];
  }
  EXPECT_EQ(atTrip, 2);
}

TEST_F(StabilityStudyTest, ABadDynamicsRecordEndsTheScriptNamingItsFileLineAndField) {
  std::string dyr = FileText(folder_ / "kundur.dyr");
  // The third value of the first machine (T'do) gets a letter inside it.
  dyr.replace(dyr.find("0.30000E-01"), 11, "0.30O00E-01");
  std::ofstream(folder_ / "bad.dyr") << dyr;
  std::ofstream(folder_ / "bad.aux") << "SCRIPT\n{\nOpenCase(\"kundur.raw\", PTI);\n" KY_STUDY_UNITS "TSImportDynamicData(\"bad.dyr\");\n"
                                        "LogAdd(\"not reached\");\n}\n";
  std::string output;
  EXPECT_EQ(RunProgram("bad.aux", output), 1) << output;
  EXPECT_NE(output.find("bad.dyr, line 1: GENROU at bus 1 id 1: field 5: \"0.30O00E-01\" is not a number"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("Script: LogAdd"), std::string::npos) << output;

  // A run that cannot start (no dynamic models) fails with the validation's reason.
  std::ofstream(folder_ / "norun.aux") << "SCRIPT\n{\nOpenCase(\"kundur.raw\", PTI);\n" KY_STUDY_UNITS "EnterMode(RUN);\nTSRun(1);\n}\n";
  EXPECT_EQ(RunProgram("norun.aux", output), 1) << output;
  EXPECT_NE(output.find("Script action \"TSRun\" the transient stability run did not reach its end time: There must "
                        "be at least one transient stability generator machine or induction motor model defined."),
            std::string::npos)
      << output;
}

// The IEEE 300-bus case with its dynamic data, as a user runs it: the case and the DYR file read
// (the composite loads skipped and counted), the power flow without reactive limits, 5 s
// without an event at a 5 ms step: every unit's speed stays within 1e-6 pu of nominal (the
// network once moved them by 2e-6 pu in the first step and 15 % by 5 s) and the run is stable.
TEST_F(StabilityStudyTest, TheIEEE300CaseRunsFlatFromAScript) {
  const std::string data = KY_SHARED_DATA_DIR;
  fs::copy_file(data + "/cases/raw/ieee300_modified_noHVDC_v30.raw", folder_ / "ieee300.raw");
  fs::copy_file(data + "/cases/dyr/ieee300_dyn_cmld_v3.dyr", folder_ / "ieee300.dyr");
  std::ofstream(folder_ / "flat.aux")
      << "SCRIPT\n{\nOpenCase(\"ieee300.raw\", PTI);\nTSImportDynamicData(\"ieee300.dyr\", PTI);\n"
         "SetData(Tes_Solution_Options, [DisableGenMVRCheck], [YES]);\nEnterMode(RUN);\n"
         "SetData(Transient_Options, [TimeStep, UseCyclesForTimeStep], [0.005, NO]);\n"
         "SetData(Gen, [TSSaveGenW], [YES], \"\");\nTSRun(5);\nTSSaveResults(\"flat.csv\");\n}\n";
  std::string output;
  ASSERT_EQ(RunProgram("flat.aux", output), 0) << output;
  EXPECT_NE(output.find("records of model USRLOD skipped"), std::string::npos) << output;
  EXPECT_NE(output.find("Transient Stability Verdict: stable"), std::string::npos) << output;
  std::string header;
  const std::vector<std::vector<double>> table = ResultsTable(FileText(folder_ / "flat.csv"), header);
  ASSERT_EQ(table.size(), 1001U) << output;
  ASSERT_EQ(table.front().size(), 70U) << header;
  constexpr double kRadPerSecondPerPu = 2.0 * 3.14159265358979323846 * 60.0;
  double largest = 0.0;
  for (const std::vector<double>& row : table)
    for (std::size_t k = 1; k < row.size(); ++k) largest = std::max(largest, std::fabs(row[k]) / kRadPerSecondPerPu);
  EXPECT_LT(largest, 1e-6);
  std::printf("IEEE 300 from a script: largest speed deviation over 5 s %.3g pu\n", largest);
}

}  // namespace stability_study_test
}  // namespace ky
