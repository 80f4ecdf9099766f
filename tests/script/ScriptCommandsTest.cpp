// The script commands through the statement runner: the registry of command words, the
// refusal texts of the shared checks, scripts that open, change, save and solve cases, and
// the command-line file of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "files/CustomAuxFileData.h"
#include "formats/CaseFormats.h"
#include "formats/pti/RawSamples.h"
#include "foundation/KyRegistry.h"
#include "foundation/NumberFormat.h"
#include "grids/filters/FilterList.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "case/Direction.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "options/ApplicationOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "case/SolutionData.h"
#include "script/CommandLineFile.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"
#include "support/FileSizeCap.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "ui/CircularListBoxGeneric.h"

namespace ky {
namespace script_commands_test {

namespace fs = std::filesystem;

// Runs script statements through the auxiliary-file loader and then looks at what they left
// behind: the open case, the log, the error text and the files in a temporary folder. The
// fixture's RunScript wraps statements in a SCRIPT section, writes them to script.aux and passes
// that file to RunFile, which fills error_ and log_. The open case, the run mode and the submode
// are global to the program, so SetUp resets the modes and TearDown frees the case. Within one
// test, consecutive RunScript calls therefore work on the same case and add to the same log.
const std::string kExample = std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux";

// "Warn(text);" succeeds with the text as a warning.
class TWarnCommand final : public TScriptCommandClass {
 public:
  TWarnCommand() : TScriptCommandClass("Warn", TScriptModeRule::Any, 1, 1) {}
  // Returning true with a text in errorText is what makes the text a warning: the statement counts
  // as done, the text goes to the log and the next statement runs. The model is unnamed because
  // the command has no use for it.
  bool Run(TKyGenericDataModel*&, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    errorText = arguments[0];
    return true;
  }
};

// The values of one column of a saved AUXCSV section, record by record.
std::vector<std::string> ColumnOfSavedData(const std::string& text, const std::string& field) {
  // The field names come from the first bracketed list in the text, brackets included, which is
  // the form ParseScriptList is given. A text without that list gives an empty result instead of
  // an exception, so a missing file shows up as a failed comparison in the test.
  const std::size_t open = text.find('['), close = text.find(']');
  if (open == std::string::npos || close == std::string::npos) return {};
  const std::vector<std::string> names = ParseScriptList(text.substr(open, close - open + 1));
  // A field that is not in the header gives an index equal to the number of names. The size check
  // further down then drops each row that has no more cells than the header, so an unknown field
  // yields no values.
  const auto column = std::find(names.begin(), names.end(), field) - names.begin();
  std::vector<std::string> values;
  // Reading starts right behind the first opening brace, so the first line is the empty rest of
  // that line and is skipped below. The loop ends at a line that is exactly a closing brace, or at
  // the end of the text.
  std::istringstream lines(text.substr(text.find('{') + 1));
  for (std::string line; std::getline(lines, line) && line != "}";) {
    if (line.empty()) continue;
    std::vector<std::string> items;
    std::istringstream cells(line);
    // Cells are split at every comma, also at one inside quotes, and quotes stay in the value.
    // That suits the bus-number columns this helper is used for; a column of names with commas
    // would be split wrongly.
    for (std::string cell; std::getline(cells, cell, ',');) items.push_back(std::string(TrimBlankView(cell)));
    if (static_cast<std::size_t>(column) < items.size()) values.push_back(items[static_cast<std::size_t>(column)]);
  }
  return values;
}

// Keeps each test apart from the next although the program's state is global. A test that changes
// other program-wide settings, such as the solution options or the settings file, has to put them
// right itself, because SetUp and TearDown do not touch those.
class ScriptCommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::RegisterScriptServices();
  }
  void SetUp() override {
    // Tests start in Edit mode with submode 0. A script that opens a case and then solves it has
    // to enter Run mode by its own statement, and a test that runs a second such script resets
    // both values again.
    SetRunMode(false);
    SetAppSubMode(0);
    RegisterScriptActionClass(warn_);
    folder_ = test::UniqueTempPath("script");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    UnregisterScriptActionClass(warn_);
    // Empties the slot that OpenCase and NewCase fill, so the next test starts without a case and
    // its first RunFile falls back to a scratch model.
    FreeModelAt(KyFullCaseSlot);
    SetRunMode(false);
    SetAppSubMode(0);
    // The request to end a run is global as well; a request left standing by one test must not
    // reach the scripts of the next.
    ClearScriptRunEnd();
    // With an error code remove_all reports a failure through it instead of throwing, so a folder
    // that cannot be deleted does not fail a test that has otherwise passed.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    // Binary mode keeps the line ends as they are given on each platform, which the exact
    // comparisons of file contents need. The stream is a temporary and closes at the end of the
    // statement, so the file is complete before its path is returned. The folder of the name must
    // exist already.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string Read(const std::string& file) {
    // A file that cannot be opened reads as an empty text, so a missing output makes the following
    // comparison fail instead of throwing.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Runs the statements as a SCRIPT section of a file in the test folder.
  bool RunScript(const std::string& statements, IKyLogSink* log = nullptr) {
    // The same script.aux is overwritten by each call. Because it lies in the test folder,
    // relative names in the statements, such as changed.aux, end up there too and can be read back
    // through Path.
    return RunFile(Write("script.aux", "SCRIPT\n{\n" + statements + "\n}\n"), log);
  }
  // Uses the open case as the model, or a scratch system while none is open, since the loader
  // needs a model to start from. The scratch system ends with this call, so tests ask
  // GetPowerSystem again for the case a script has opened and do not rely on the model passed in.
  bool RunFile(const std::string& file, IKyLogSink* log = nullptr) {
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    TPowerSystem scratch("scratch");
    if (!model) model = &scratch;
    return LoadAuxFile(file, model, KyAuxFileKindAux, log ? log : &log_, error_);
  }
  // The check of one statement in the present mode.
  std::string CheckText(const std::string& word, const std::vector<std::string>& arguments,
                        TKyGenericDataModel* model = nullptr) {
    // Checks a statement without running it; an empty text means that it was accepted. EXPECT is
    // used because ASSERT can only stand in a function returning void, hence the separate test of
    // the pointer before the call.
    const TScriptActionClass* cls = FindScriptActionClass(word);
    EXPECT_NE(cls, nullptr) << word;
    std::string text;
    if (cls) cls->CheckStatement(model, arguments, text, nullptr);
    return text;
  }
  // Every bus's voltage of the open case, by bus number.
  static std::map<int, std::pair<double, double>> Voltages() {
    // Returns a copy of the values, per-unit magnitude first and angle in radians second, so the
    // map outlives the case it was taken from. Buses are indexed from 1 up to and including
    // BusCount. Without an open case the loop does not start and the map is empty.
    std::map<int, std::pair<double, double>> v;
    const TPowerSystem* ps = GetPowerSystem();
    for (int i = 1; ps && i <= ps->BusCount(); ++i)
      if (const TBus* bus = ps->GetBus(i)) v[bus->GetBusNum()] = {bus->GetVoltPU(), bus->GetAngleRad()};
    return v;
  }

  // Registered in SetUp and unregistered in TearDown, so the object is alive for as long as the
  // registry knows it.
  TWarnCommand warn_;
  fs::path folder_;
  // Collects the lines of all scripts of one test. A check for the first line of a kind needs the
  // lines cleared between two runs.
  test::TRecordingLog log_;
  std::string error_;
};

// ---- The registry ----

TEST_F(ScriptCommandsTest, EveryCommandWordIsRegisteredOnceAndFoundInAnyCase) {
  const auto& classes = ScriptCommandClasses();
  // The two counts belong together: the list must have 132 entries, and the set of their
  // upper-cased words must have as many, which fails as soon as two words differ in letter case
  // alone. Adding or removing a command means changing both numbers.
  ASSERT_EQ(classes.size(), 132u);
  std::set<std::string> words;
  for (const auto& cls : classes) words.insert(AsciiUpperText(cls->objectName()));
  EXPECT_EQ(words.size(), 132u);
  // Pins both ends of the registration order, so a command added before the first or after the
  // last is noticed here.
  EXPECT_EQ(classes.front()->objectName(), "ExitProgram");
  EXPECT_EQ(classes.back()->objectName(), "SaveOneline");
  for (const char* word : {"savecase", "SAVECASE", "SaveCase"}) {
    const TScriptActionClass* found = FindScriptActionClass(word);
    ASSERT_NE(found, nullptr) << word;
    EXPECT_EQ(found->objectName(), "SaveCase");
  }
  // The whole word has to match: a word that merely begins with a registered one, here with a
  // single letter more, finds nothing.
  EXPECT_EQ(FindScriptActionClass("SaveCases"), nullptr);
}

// ---- Refusal texts ----

TEST_F(ScriptCommandsTest, RefusalsUseTheLiteralTexts) {
  SetRunMode(true);
  SetAppSubMode(1);  // POWERFLOW
  TPowerSystem ps("refusals");
  // One statement with the submode it is checked in and the complete text expected; an empty Text
  // stands for a statement that is accepted.
  struct Row {
    const char* Word;
    std::vector<std::string> Arguments;
    std::uint8_t Submode;
    std::string Text;
  };
  // The rows also show the order of the checks. Fault on a bus with type SLG is refused for the
  // submode in submode 1, although its arguments are acceptable. In submode 4 the number of
  // arguments comes first, then their content: four arguments lie within 2 to 5, 0.1 is a number,
  // and so the refusal names "x".
  const std::vector<Row> rows = {
      {"AppendCase", {"a.aux"}, 1, "Mode must be EDIT to execute action AppendCase"},
      {"SolvePowerFlow", {}, 0, "Mode must be RUN to execute action SolvePowerFlow"},
      {"TIMESTEPResetRun", {}, 1, "Submode must be TIMESTEP to execute action TIMESTEPResetRun."},
      {"DiffFlowMode", {"PRESENT"}, 2, "Submode must be POWERFLOW to execute action DiffFlowMode."},
      {"TIMESTEPSaveTSB", {}, 7,
       "Script action \"TIMESTEPSaveTSB\" requires exactly 1 parameters, but 0 were found."},
      {"TIMESTEPDoRun", {"1", "2", "3"}, 7,
       "Script action \"TIMESTEPDoRun\" requires between 0 and 2 parameters, but 3 were found."},
      {"TIMESTEPResetRun", {"1"}, 7, "Script action \"TIMESTEPResetRun\" does not pass any arguments."},
      {"TIMESTEPSaveTSB", {"\"run|1.tsb\""}, 7,
       "Script action \"TIMESTEPSaveTSB\" Filename \"run|1.tsb\" is not a valid file name."},
      {"TIMESTEPDoSinglePoint", {"2024-13-01 10:00:00"}, 7,
       "Script action \"TIMESTEPDoSinglePoint\" Invalid DateTime format"},
      {"TIMESTEPDoRun", {"2024-01-01", "tomorrow"}, 7,
       "Script action \"TIMESTEPDoRun\" Invalid DateTime format"},
      {"DiffFlowMode", {"SOMETIMES"}, 1,
       "Script action \"DiffFlowMode\" must specify the mode to be PRESENT, BASE, or DIFF."},
      {"DiffFlowKeyType", {"NUMBER"}, 1,
       "Script action \"DiffFlowKeyType\" must specify the key type to be Primary, Secondary or Label."},
      {"Fault", {}, 4, "Script action \"Fault\" requires between 2 and 5 parameters, but 0 were found."},
      {"Fault", {"[BUS 1]", "SLG"}, 1, "Submode must be FAULT to execute action Fault."},
      {"Fault", {"[AREA 1]", "SLG"}, 4,
       "Script action \"Fault\" needs a bus ([BUS number]) or a branch ([BRANCH from to circuit]) to fault, not "
       "[AREA 1]."},
      {"Fault", {"[BRANCH 1 2 1]", "SLG"}, 4,
       "Script action \"Fault\" needs the fault location in percent along the branch."},
      {"Fault", {"[BUS 1]", "XYZ"}, 4, "Script action \"Fault\" needs the fault type SLG, LL, 3PB or DLG."},
      {"Fault", {"[BUS 1]", "SLG", "0.1", "x"}, 4,
       "Script action \"Fault\" needs numbers for the fault resistance and reactance, not \"x\"."},
      // Accepted: a date-time as a number of days, or in the text form.
      {"TIMESTEPDoRun", {"45000.25", "\"2024-02-29 23:59:59\""}, 7, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Word);
    // The run mode is derived from the row's submode, so the two cannot contradict each other:
    // submode 0 gives Edit mode and submode 1 gives Run mode. Both must be set before CheckText,
    // because the check reads the present mode.
    SetRunMode(KyAppSubModeRecord(r.Submode)->Mode != KyAppModeEdit);
    SetAppSubMode(r.Submode);
    EXPECT_EQ(CheckText(r.Word, r.Arguments, &ps), r.Text);
  }
  // An unknown filter refuses the run with the filter's text.
  SetAppSubMode(0);
  TKyGenericDataModel* model = &ps;
  const TScriptActionClass* select = FindScriptActionClass("SelectAll");
  bool valid = false;
  std::string text;
  TScriptStatement statement{"SelectAll", {"Bus", "No Such Filter"}, "SelectAll(Bus, \"No Such Filter\")", 1};
  auto action = select->CreateForStatement(model, statement, valid, text);
  // An unknown filter does not make the statement invalid when the action is created; the refusal
  // comes from Execute. The test therefore requires a valid action first and a failed execution
  // afterwards.
  ASSERT_TRUE(valid) << text;
  EXPECT_FALSE(action->Execute(model, text));
  EXPECT_EQ(text, "Filtername \"No Such Filter\" could not be found for objecttype \"Bus\".");
}

TEST_F(ScriptCommandsTest, DateTimeArguments) {
  struct Row {
    const char* Text;
    std::optional<double> Days;
  };
  // Dates count in days from 1899-12-30, so 1899-12-31 is 1 and noon on 1900-01-01 is 2.5. Quotes
  // around the text are optional. A day the month does not have, hour 24, a month or day without
  // its leading zero and an empty text give no value.
  const std::vector<Row> rows = {
      {"45000.5", 45000.5},
      {"\"1899-12-31\"", 1.0},
      {"1900-01-01 12:00:00", 2.5},
      {"2024-02-30", std::nullopt},
      {"2024-01-01 24:00:00", std::nullopt},
      {"2024-1-1", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Text);
    const std::optional<TDateTime> value = ParseScriptDateTime(r.Text);
    // Has to be an ASSERT: once both sides agree on whether there is a value, the expected number
    // can be read below without a further check.
    ASSERT_EQ(value.has_value(), r.Days.has_value());
    if (value) {
      EXPECT_DOUBLE_EQ(*value, *r.Days);
    }
  }
}

// ---- Scripts on cases ----

TEST_F(ScriptCommandsTest, LaterStatementsWorkOnTheCaseTheFirstOpened) {
  // The run starts on the scratch model of RunFile, and the second and third statements must work
  // on the case the first one opened. If the runner kept its first model, bus 5 would not be found
  // or an empty case would be saved.
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);\n"
                        "SetData(Bus, [BusNum, BusName], [5, \"Five\"]);\n"
                        "SaveCase(\"changed.aux\");"))
      << error_;
  ASSERT_NE(GetPowerSystem(), nullptr);
  EXPECT_EQ(GetPowerSystem()->BusCount(), 14);
  // Saved beside the script, with the change.
  EXPECT_NE(Read(Path("changed.aux")).find("\"Five\""), std::string::npos);
}

TEST_F(ScriptCommandsTest, TheFirstFailingStatementStopsTheRunAWarningDoesNot) {
  // The example has buses 1 to 14, so SetData finds no bus 99 and fails instead of making one. The
  // statement before it shows that a warning lets the run go on, and the one behind it shows that
  // a failure does not.
  EXPECT_FALSE(RunScript("OpenCase(\"" + kExample + "\", AUX);\n"
                         "Warn(\"just so you know\");\n"
                         "SetData(Bus, [BusNum, BusName], [99, \"Nowhere\"]);\n"
                         "LogAdd(\"not reached\");"));
  EXPECT_EQ(log_.Count("just so you know"), 2);  // the statement and its warning
  EXPECT_FALSE(log_.Has("not reached"));
  // The log names the statement, then why it failed.
  const auto failed = std::find(log_.lines.begin(), log_.lines.end(),
                                "Script: SetData(Bus, [BusNum, BusName], [99, \"Nowhere\"])");
  // Both ASSERTs guard the reads that follow: the statement's line must be in the log, and there
  // must be a line after it before that line is looked at.
  ASSERT_NE(failed, log_.lines.end());
  ASSERT_NE(failed + 1, log_.lines.end());
  EXPECT_NE((failed + 1)->find("could not find the Bus object [99, \"Nowhere\"]"), std::string::npos)
      << *(failed + 1);
  EXPECT_NE(error_.find("could not find the Bus object"), std::string::npos) << error_;
}

// A new case has no bus: every method's solve fails the script with its reason.
TEST_F(ScriptCommandsTest, SolvingACaseWithoutABusFailsTheScript) {
  for (const std::string method : {"", "(DC)", "(FASTDEC)"}) {
    // The pass before has entered Run mode, so each pass goes back to the state a fresh test
    // begins with.
    SetRunMode(false);
    SetAppSubMode(0);
    EXPECT_FALSE(RunScript("NewCase;\nEnterMode(RUN);\nSolvePowerFlow" + method + ";")) << method;
    EXPECT_NE(error_.find("did not reach a solution: Power flow - the case has no energised bus"), std::string::npos)
        << method << ": " << error_;
    ASSERT_NE(GetPowerSystem(), nullptr);
    // The reason is kept on the case as its solution status too, not just in the error text. The
    // case made by the script stays open after the failed solve.
    EXPECT_EQ(GetPowerSystem()->GetSolutionStatus(), KySolutionNoEnergisedBus) << method;
  }
}

TEST_F(ScriptCommandsTest, ASavedAndReopenedCaseSolvesToTheSameVoltages) {
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);\n"
                        "EnterMode(RUN);\n"
                        "SolvePowerFlow;"))
      << error_;
  // Taken as a copy because the second script replaces the open case. It opens the example afresh
  // and saves it before any solve, so the two sets of voltages come from two separate solves from
  // the same input, one of them read back from the native file.
  const auto original = Voltages();
  ASSERT_EQ(original.size(), 14u);
  EXPECT_TRUE(log_.Has("Power flow solved in "));

  SetRunMode(false);
  SetAppSubMode(0);
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);\n"
                        "SaveCase(\"copy.kyb\");\n"
                        "OpenCase(\"copy.kyb\");\n"
                        "EnterMode(RUN);\n"
                        "SolvePowerFlow;"))
      << error_;
  const auto reopened = Voltages();
  // Equal sizes are required first, since looking up a bus number that the reopened case lacks
  // would throw. The narrow tolerance of 1e-9 leaves no room for input rounded on its way through
  // the file.
  ASSERT_EQ(reopened.size(), original.size());
  for (const auto& [number, v] : original) {
    SCOPED_TRACE(number);
    EXPECT_NEAR(reopened.at(number).first, v.first, 1e-9);
    EXPECT_NEAR(reopened.at(number).second, v.second, 1e-9);
  }
}

// SolvePowerFlow without a method solves DC while the DC approximation is on (flat
// magnitudes, one iteration) and AC otherwise; a solve whose units reach their reactive
// limits logs the iterations of all its passes and the passes.
TEST_F(ScriptCommandsTest, SolvePowerFlowFollowsTheDCApproximationAndCountsEveryPass) {
  // Returns the first line of the kind, not the latest one. That is why the log is emptied before
  // the AC solve; otherwise the checks after it would read the line of the DC solve again.
  const auto solvedLine = [this] {
    for (const std::string& line : log_.lines)
      if (line.rfind("Power flow solved in ", 0) == 0) return line;
    return std::string();
  };
  // Compares with exactly 1.0, since the DC solve sets the magnitudes and does not approach them
  // by iteration. An empty map would count as flat, so the answer means something only while a
  // case is open.
  const auto flat = [] {
    for (const auto& [number, v] : Voltages())
      if (v.first != 1.0) return false;
    return true;
  };
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);\nEnterMode(RUN);\n"
                        "SetData(Tes_Solution_Options, [DCPFMode], [YES]);\nSolvePowerFlow;"))
      << error_;
  EXPECT_EQ(solvedLine(), "Power flow solved in 1 iterations");
  EXPECT_TRUE(flat());
  // The mismatch logged is that of the DC model the solve balanced, not of the AC equations
  // at its angles.
  const auto mismatchLine = [this] {
    for (const std::string& line : log_.lines)
      if (line.rfind("  largest mismatch ", 0) == 0) return line;
    return std::string();
  };
  double mismatch = 1e9;
  char unit[32] = {};
  // The result 2 means that both the number and the unit were read. The width 31 leaves room for
  // the terminating zero in the 32 characters of the buffer, and the large starting value keeps
  // the later limit check from passing on a number that was not read.
  ASSERT_EQ(std::sscanf(mismatchLine().c_str(), "  largest mismatch %lf %31s", &mismatch, unit), 2) << mismatchLine();
  EXPECT_NE(mismatchLine().find(" MW of the DC model at bus "), std::string::npos) << mismatchLine();
  EXPECT_LT(mismatch, 1e-3) << mismatchLine();
  // Makes solvedLine and mismatchLine find the lines of the next solve.
  log_.lines.clear();
  // AC, with the unit at bus 3 held to 10 Mvar: a second pass after it reaches its limit.
  ASSERT_TRUE(RunScript("SetData(Tes_Solution_Options, [DCPFMode, DisableGenMVRCheck], [NO, NO]);\n"
                        "SetData(Gen, [BusNum, GenID, GenMVRMax], [3, \"1\", 10]);\nSolvePowerFlow(RECTNEWT);"))
      << error_;
  EXPECT_FALSE(flat());
  int iterations = 0, passes = 0;
  // Two numbers are read only from a line that also states its passes, so a solve finished in a
  // single pass, logged in the short form seen for the DC solve, would fail here.
  ASSERT_EQ(std::sscanf(solvedLine().c_str(), "Power flow solved in %d iterations in %d passes", &iterations, &passes), 2)
      << solvedLine();
  EXPECT_GE(passes, 2);
  // The iterations are the sum over all passes. Taken from the last pass alone they could be as
  // few as the passes, for instance 2 iterations in 2 passes.
  EXPECT_GT(iterations, passes);
  EXPECT_NE(mismatchLine().find(" MW/Mvar at bus "), std::string::npos) << mismatchLine();
  // These options belong to the program and not to the case, and neither SetUp nor TearDown resets
  // them. Both are left at NO for the tests that follow.
  RunScript("SetData(Tes_Solution_Options, [DCPFMode, DisableGenMVRCheck], [NO, NO]);");
}

TEST_F(ScriptCommandsTest, SensitivityCommandsLeaveTheirFactorsOnTheBranches) {
  test::TProgramCaptions captions;
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);\n"
                        "EnterMode(RUN);\n"
                        "CalculatePTDF(\"Bus 3\", SLACK, DC);"))
      << error_;
  // The reference stays good through the rest of the test because none of the later scripts opens
  // another case.
  TPowerSystem& ps = *GetPowerSystem();
  // The whole megawatt leaves bus 3 through its branches and reaches the slack.
  double leaving = 0;
  // A branch may have bus 3 at either end, so the factor is read at the end that lies there: the
  // from end if the branch starts at bus 3, the to end if it finishes there. Their sum is what
  // leaves the bus for one megawatt put in, and so must be 1.
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->GetFromBus()->GetBusNum() == 3) leaving += b->GetFromEndPTDF(true);
    else if (b->GetToBus()->GetBusNum() == 3) leaving += b->GetToEndPTDF(true);
  EXPECT_NEAR(leaving, 1.0, 1e-6);

  ASSERT_TRUE(RunScript("CalculateLODF(\"Branch 1 2 '1'\");")) << error_;
  double self = 0;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->GetFromBus()->GetBusNum() == 1 && b->GetToBus()->GetBusNum() == 2) self = b->GetLODF();
  // An outage takes the whole flow off the branch itself, which makes its own factor exactly -1.
  // Exact equality is meant here, as it is no rounded result of the matrix.
  EXPECT_EQ(self, -1.0F);

  // Empty sets are the matrix run's result texts (warnings: the script goes on).
  ASSERT_TRUE(RunScript("CalculateLODFMatrix(CLOSURES, ALL, SAME);\nLogAdd(\"after same\");")) << error_;
  EXPECT_TRUE(log_.Has("No lines to Monitor."));
  EXPECT_TRUE(log_.Has("after same"));
  ASSERT_TRUE(RunScript("CalculateLODFMatrix(CLOSURES, ALL, ALL);")) << error_;
  EXPECT_TRUE(log_.Has("No lines to Process."));
  ASSERT_TRUE(RunScript("CalculateLODFMatrix(OUTAGES, ALL, SAME, NO, DC);")) << error_;
  EXPECT_TRUE(log_.Has("LODF matrix: 20 branches processed, 20 monitored."));
  // The matrix saves by its branches' columns, each as the branch answers it (to the
  // written decimals).
  const std::string saved = Path("lodf.aux");
  // Columns are counted from 0, so 0, 7 and 19 are the first, one in the middle and the last of
  // the 20 branches.
  ASSERT_TRUE(RunScript("SaveData(\"" + saved + "\", AUXCSV, Branch, [BusNum, BusNum:1, LineCircuit, "
                        "LineLODFMult:0, LineLODFMult:7, LineLODFMult:19]);"))
      << error_;
  const std::string text = Read(saved);
  // Blanks and quotes are removed here, since the cells are used as bus numbers and as a circuit
  // to look the branch up by.
  const auto split = [](const std::string& list) {
    std::vector<std::string> items;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
      item = TrimCopy(item);
      std::erase(item, '"');
      items.push_back(item);
    }
    return items;
  };
  const std::vector<std::string> header =
      split(text.substr(text.find('[') + 1, text.find(']') - text.find('[') - 1));
  const auto column = [&](const std::string& name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  const std::size_t from = column("BusNum"), to = column("BusNum:1"), circuit = column("LineCircuit");
  // Location 0 is asked for as LineLODFMult:0 but comes back in the header without its number, so
  // it has to be looked up as LineLODFMult.
  const std::pair<std::size_t, int> factors[] = {
      {column("LineLODFMult"), 0}, {column("LineLODFMult:7"), 7}, {column("LineLODFMult:19"), 19}};
  std::istringstream rows(text.substr(text.find('{') + 1));
  int matrixRows = 0;
  for (std::string line; std::getline(rows, line) && line.rfind('}', 0) != 0;) {
    const std::vector<std::string> v = split(line);
    // Drops lines that are no records, such as the empty rest of the line behind the opening
    // brace. From here on each header index is valid in the row.
    if (v.size() != header.size()) continue;
    TTRLine* b = ps.FindBranch(std::stoi(v[from]), std::stoi(v[to]), v[circuit]);
    ASSERT_NE(b, nullptr) << line;
    for (const auto& [at, location] : factors) {
      bool valid = false;
      const double factor = static_cast<double>(b->SGGetValue(2943, location, 0, valid));
      ASSERT_TRUE(valid) << line;
      // A value written with one decimal can be off by up to 0.05, for example 12.35 written as
      // 12.3 or 12.4. The slightly larger limit leaves room for the binary rounding on top of
      // that.
      EXPECT_NEAR(std::stod(v[at]), factor, 0.051) << line;
    }
    ++matrixRows;
  }
  // Without this count a file with no records would pass, because the comparisons inside the loop
  // would simply not run.
  EXPECT_EQ(matrixRows, 20) << text;

  struct Row {
    std::string Statement;
    std::string Text;
  };
  // Each statement differs from an accepted one in a single argument: an unknown bus, the same bus
  // as buyer and seller, an unknown method, an unknown branch, and OUTAGE without its final S. The
  // message therefore has to name that argument.
  const std::vector<Row> refused = {
      {"CalculatePTDF(\"Bus 99\", SLACK);", "cannot find the seller \"Bus 99\""},
      {"CalculatePTDF(\"Bus 3\", \"Bus 3\");", "Buyer and seller are both"},
      {"CalculatePTDF(\"Bus 3\", SLACK, NEWTON);", "names the linear method \"NEWTON\""},
      {"CalculateLODF(\"Branch 1 99 '1'\");", "cannot find the branch"},
      {"CalculateLODFMatrix(OUTAGE, ALL, ALL);", "must name OUTAGES or CLOSURES"},
  };
  for (const Row& r : refused) {
    SCOPED_TRACE(r.Statement);
    EXPECT_FALSE(RunScript(r.Statement));
    EXPECT_NE(error_.find(r.Text), std::string::npos) << error_;
  }
}

TEST_F(ScriptCommandsTest, SensitivityCommandsLeaveTheirValuesOnTheBuses) {
  test::TProgramCaptions captions;
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);\nEnterMode(RUN);\nSolvePowerFlow;\n"
                        "CalculateFlowSense(\"Branch 1 2 '1'\", MVA, TOFROM);"))
      << error_;
  TPowerSystem& ps = *GetPowerSystem();
  // The slack is found by its type and not by a fixed number, because several checks below rest on
  // its part as the reference: one more megawatt there is balanced there, so its own sensitivity
  // is 0.
  TBus* slack = nullptr;
  for (int i = 1; i <= ps.BusCount(); ++i)
    if (ps.GetBus(i)->GetBusType() == KyBusTypeSlack) slack = ps.GetBus(i);
  ASSERT_NE(slack, nullptr);
  auto bus = [&ps](int number) { return ps.GetBusByNumber(number); };
  EXPECT_EQ(slack->GetGenericSensP(), 0.0F);
  EXPECT_NE(bus(14)->GetGenericSensP(), 0.0F);

  ASSERT_TRUE(RunScript("CalculateVoltSense(\"Bus 14\");")) << error_;
  EXPECT_GT(bus(14)->GetGenericSensQV(), 0.0F);
  ASSERT_TRUE(RunScript("CalculateVoltSelfSense;")) << error_;
  EXPECT_GT(bus(14)->GetVoltSens(4), 0.0F);
  // The same quantity reached by two commands: how the voltage of bus 14 answers to reactive power
  // at bus 14. CalculateVoltSense has left it for its one target bus and CalculateVoltSelfSense
  // for each bus in turn. The comparison needs the first result still standing when the second
  // command has run.
  EXPECT_NEAR(bus(14)->GetVoltSens(4), bus(14)->GetGenericSensQV(), 1e-6);

  // Relief with the slack as reference: the slack's own value is 0.
  ASSERT_TRUE(RunScript("CalculateTLR(\"Branch 1 2 '1'\", SLACK, FROMTO, AC);")) << error_;
  EXPECT_EQ(slack->GetGenericSensP(), 0.0F);
  EXPECT_NE(bus(14)->GetGenericSensP(), 0.0F);
  // No element is selected in the example, which is a warning and not a failure, so the script is
  // expected to succeed with the reason in the log.
  ASSERT_TRUE(RunScript("CalculateTLRMultipleElement(SELECTED, BRANCH);")) << error_;
  EXPECT_TRUE(log_.Has("there are no elements to relieve"));

  ASSERT_TRUE(RunScript("CalculateLossSense(ISLAND);")) << error_;
  EXPECT_EQ(TTesSolutionOptions::getLossSenseFunc(), 1);
  EXPECT_NE(bus(14)->GetLossSensMW(), 0.0F);
  EXPECT_EQ(slack->GetLossSensMW(), 0.0F);

  ASSERT_TRUE(RunScript("CalculateVoltToTransferSense(\"Bus 14\", SLACK, PQ);")) << error_;
  EXPECT_GT(bus(14)->GetVoltSens(1), 0.0F);
  EXPECT_GT(bus(14)->GetVoltSens(2), 0.0F);
  // A seller whose units hold its voltage: the results are invalid there, the statement fails.
  EXPECT_FALSE(RunScript("CalculateVoltToTransferSense(\"Bus 2\", SLACK);"));
  EXPECT_NE(error_.find("voltage-controlled bus"), std::string::npos) << error_;
  ASSERT_TRUE(RunScript("SetSensitivitiesAtOutOfServiceToClosest;")) << error_;

  struct Row {
    std::string Statement;
    std::string Text;
  };
  const std::vector<Row> refused = {
      {"CalculateFlowSense(\"Branch 1 2 '1'\", KW);", "must name the flow as MW, MVAR or MVA"},
      {"CalculateFlowSense(\"Bus 3\", MW);", "cannot find the branch or interface"},
      {"CalculateTLR(\"Branch 1 2 '1'\", \"Bus 99\");", "cannot find the reference"},
      {"CalculateTLR(\"Branch 1 2 '1'\", SLACK, BACKWARDS);", "must name the direction"},
      {"CalculateVoltSense(\"Bus 99\");", "cannot find the bus"},
      {"CalculateLossSense(SOME);", "must name the function"},
      {"CalculateVoltToTransferSense(\"Bus 14\", \"Bus 14\");", "could not be calculated (status 3)"},
  };
  for (const Row& r : refused) {
    SCOPED_TRACE(r.Statement);
    EXPECT_FALSE(RunScript(r.Statement));
    EXPECT_NE(error_.find(r.Text), std::string::npos) << error_;
  }
}

TEST_F(ScriptCommandsTest, PopulateFullModelAndSaveConsolidatedCaseRun) {
  const std::string saved = Path("consolidated.aux");
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);\nPopulateFullModel;\nSaveConsolidatedCase(\"" + saved +
                        "\", AUX);"))
      << error_;
  TPowerSystem& ps = *GetPowerSystem();
  EXPECT_EQ(ps.GetRealTimeStep(), 3);
  EXPECT_NE(ps.GetPrePopulationState(), nullptr);
  EXPECT_TRUE(fs::exists(saved));
  EXPECT_EQ(ps.GetConsolidationState(), 0);
  // Without a type keyword the type has to come from the file's extension, and zzz belongs to no
  // known format.
  EXPECT_FALSE(RunScript("SaveConsolidatedCase(\"" + Path("consolidated.zzz") + "\");"));
  EXPECT_NE(error_.find("cannot tell the file type"), std::string::npos) << error_;
}

TEST_F(ScriptCommandsTest, ZeroOutMismatchesMovesTheMismatchesIntoTheShunts) {
  // The example's voltages are rounded: its mismatches are well above the tolerance.
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);\nEnterMode(RUN);")) << error_;
  TPowerSystem& ps = *GetPowerSystem();
  // A bus holding its voltage has a voltage error as its second mismatch, not Mvar: its
  // susceptance stays as it is, also with a setpoint well away from its voltage.
  std::vector<std::pair<int, float>> heldB;
  // The setpoint is moved at one bus only, the first voltage-holding bus that has units and is not
  // the slack. The shift of 0.05 per unit gives that bus a large voltage error, which would show
  // in its susceptance if it were taken for a reactive mismatch.
  bool movedSetpoint = false;
  for (TBus* bus : ps.Buses()) {
    if (bus->GetBusType() == KyBusTypeLoad) continue;
    heldB.emplace_back(bus->GetBusNum(), bus->GetShuntB());
    if (movedSetpoint || bus->GetBusType() == KyBusTypeSlack || bus->Generators().empty()) continue;
    // All units of the bus get the same setpoint, so that they do not ask for different voltages
    // at one bus.
    for (TGen* gen : bus->Generators()) gen->SetVoltSetpoint(static_cast<float>(bus->GetVoltPU() + 0.05));
    movedSetpoint = true;
  }
  ASSERT_TRUE(movedSetpoint);
  ASSERT_TRUE(RunScript("ZeroOutMismatches;\nRefineModel(Zone, \"\", OFFAVR, 100000);")) << error_;
  // Compared exactly, since an untouched value must be the very same number and not just a close
  // one.
  for (const auto& [number, b] : heldB) EXPECT_EQ(ps.GetBusByNumber(number)->GetShuntB(), b) << number;
  // The mismatches are worked out anew from the changed shunts before they are read; the stored
  // ones could still be those from before the statement. Bus indexes run from 1 to BusCount, and
  // the rows of the result are read with the same indexes.
  CalculateBusMismatches(KyMethodPolarNR, 1, ps.BusCount(), false, ps);
  const TSolutionData& data = *ps.GetSolutionData();
  int changed = 0;
  for (int i = 1; i <= ps.BusCount(); ++i) {
    const TBus* bus = ps.GetBus(i);
    SCOPED_TRACE(bus->GetBusNum());
    // The slack takes up whatever is left over, so its mismatch is not expected to vanish. For the
    // other buses entry 0 is the active part; entry 1 is checked at load buses alone, where it is
    // reactive power.
    if (bus->GetBusType() == KyBusTypeSlack) continue;
    EXPECT_LT(std::abs(data.Mismatches[static_cast<std::size_t>(i)][0]), 1e-3);
    if (bus->GetBusType() == KyBusTypeLoad) {
      EXPECT_LT(std::abs(data.Mismatches[static_cast<std::size_t>(i)][1]), 1e-3);
    }
    if (bus->GetShuntG() != 0) ++changed;
  }
  // Shows that the shunts really took something up. A case that was balanced from the start would
  // pass the limits above without the statement doing anything.
  EXPECT_GT(changed, 0);
  // Every unit of the zone went off AVR (their reactive ranges are all below 100000 Mvar).
  for (int i = 1; i <= ps.GenCount(); ++i) EXPECT_FALSE(ps.GetGen(i)->GetAVR()) << i;
}

TEST_F(ScriptCommandsTest, ChangeSystemMVABaseRescalesThePerUnitValuesSoTheMegawattsStay) {
  // The MVA base is global to the program. Its destructor puts the old value back on every way out
  // of the test, also when an ASSERT returns early.
  struct TBaseBack {
    float base = TTesSolutionOptions::getSBase();
    ~TBaseBack() {
      std::string ignored;
      TTesSolutionOptions::setSBase(base, ignored);
    }
  } back;
  EXPECT_NE(CheckText("ChangeSystemMVABase", {"abc"}), "");
  EXPECT_NE(CheckText("ChangeSystemMVABase", {"0"}), "");
  EXPECT_EQ(CheckText("ChangeSystemMVABase", {" 250 "}), "");
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);")) << error_;
  TPowerSystem& ps = *GetPowerSystem();
  // Read after the case has been opened, so that it is the base on which the per-unit loads below
  // are stated.
  const double oldBase = TTesSolutionOptions::getSBase();
  std::vector<double> loads;  // per unit
  for (const TBus* bus : ps.Buses())
    for (const TBusLoad* load : bus->Loads()) loads.push_back(load->GetMW(false));
  ASSERT_FALSE(loads.empty());
  ASSERT_TRUE(RunScript("ChangeSystemMVABase(250);")) << error_;
  EXPECT_EQ(TTesSolutionOptions::getSBase(), 250.0F);
  std::size_t k = 0;
  // With an old base of 100, a load of 0.5 per unit is 50 MW and must become 0.2 on the base of
  // 250, because 0.2 times 250 is 50 again. Both loops visit buses and loads in the same order, so
  // k pairs each load with its earlier value.
  for (const TBus* bus : ps.Buses())
    for (const TBusLoad* load : bus->Loads()) EXPECT_NEAR(load->GetMW(false) * 250, loads[k++] * oldBase, 1e-4) << k;
}

TEST_F(ScriptCommandsTest, EnterModeSetsTheModeForTheChecksOfLaterStatements) {
  SetRunMode(true);
  SetAppSubMode(1);
  TScriptStatementList statements;
  statements.Add({"EnterMode", {"EDIT"}, "EnterMode(EDIT)", 1});
  // AppendCase needs Edit mode while the program is in Run mode, so the list is valid only if the
  // check takes the EnterMode statement before it into account.
  statements.Add({"AppendCase", {"more.aux"}, "AppendCase(\"more.aux\")", 2});
  TPowerSystem ps("modes");
  TKyGenericDataModel* model = &ps;
  std::string text;
  EXPECT_TRUE(ValidateScriptStatements(model, statements, text)) << text;
  // Validation leaves the mode as it was; running enters it.
  EXPECT_EQ(GetAppSubMode(), 1);
  EXPECT_TRUE(RunScriptText(model, &log_, "EnterMode(EDIT);", text)) << text;
  EXPECT_FALSE(IsRunMode());
  EXPECT_EQ(GetAppSubMode(), 0);
  // The program's mode changed elsewhere: the submode follows it.
  SetRunMode(true);
  // Each step changes the run mode directly and leaves the submode behind. Run mode with the Edit
  // submode 0 becomes submode 1, while a submode that already fits the mode is left alone.
  SyncModeWithApplication();
  EXPECT_EQ(GetAppSubMode(), 1);
  SetAppSubMode(2);  // CONTINGENCY is a Run submode too: kept
  SyncModeWithApplication();
  EXPECT_EQ(GetAppSubMode(), 2);
  SetRunMode(false);
  SyncModeWithApplication();
  EXPECT_EQ(GetAppSubMode(), 0);
}

// GE EPC files open and append without a window; appended buses belong to the external
// system and their GE records say whether the file made or changed them.
TEST_F(ScriptCommandsTest, OpenCaseAndAppendCaseReadGEEPCFiles) {
  Write("case.epc", "bus data [2]\n1 \"ONE\" 138.0 : 0\n2 \"TWO\" 138.0 : 1\nend\n");
  Write("more.epc", "bus data [2]\n2 \"TWO\" 138.0 : 1\n3 \"THREE\" 138.0 : 1\nend\n");
  ASSERT_TRUE(RunScript("OpenCase(\"case.epc\", GE);\nAppendCase(\"more.epc\", GE);")) << error_;
  TPowerSystem* ps = GetPowerSystem();
  // Two buses in each file and bus 2 in both makes three. The bus that both files hold counts as
  // modified, the one that only the appended file holds as created.
  ASSERT_EQ(ps->BusCount(), 3);
  EXPECT_FALSE(ps->GetBusByNumber(1)->IsExternal());
  EXPECT_TRUE(ps->GetBusByNumber(3)->IsExternal());
  EXPECT_EQ(ps->GetBusByNumber(2)->GetGEBus()->ModificationStatus, KyGEModified);
  EXPECT_EQ(ps->GetBusByNumber(3)->GetGEBus()->ModificationStatus, KyGECreated);
}

TEST_F(ScriptCommandsTest, AppendCaseAddsTheRecordsOfAFileToTheCase) {
  Write("more.aux",
        "DATA (Bus, [BusNum, BusName, BusNomVolt, AreaNum, ZoneNum])\n{\n99, \"Added\", 138, 1, 1\n}\n");
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);\nAppendCase(\"more.aux\");")) << error_;
  EXPECT_EQ(GetPowerSystem()->BusCount(), 15);
  // A native case file adds its records too, also under a keyword of no format; the
  // program's options stay as they are.
  ASSERT_TRUE(RunScript("SaveCase(\"whole.kyb\");\nOpenCase(\"" + kExample + "\", AUX);")) << error_;
  // The saved file holds 15 buses, among them the added bus 99, and the case opened again has 14.
  // Appending the file therefore has both a new record to add and existing ones to meet.
  ASSERT_EQ(GetPowerSystem()->BusCount(), 14);
  // Gives bus 1 a name that the file does not have, so that after the append it can be told whose
  // values have won.
  GetPowerSystem()->GetBusByNumber(1)->SetName("Renamed");
  ASSERT_TRUE(RunScript("AppendCase(\"whole.kyb\", NOSUCHFORMAT);")) << error_;
  TPowerSystem* ps = GetPowerSystem();
  EXPECT_EQ(ps->BusCount(), 15);
  ASSERT_NE(ps->GetBusByNumber(99), nullptr);
  EXPECT_EQ(ps->GetBusByNumber(99)->GetName(), "Added");
  EXPECT_NE(ps->GetBusByNumber(1)->GetName(), "Renamed");  // the file's values replace the case's
  // Another file under such a keyword is refused by the native reader and changes nothing.
  EXPECT_FALSE(RunScript("AppendCase(\"more.aux\", NOSUCHFORMAT);"));
  EXPECT_EQ(GetPowerSystem()->BusCount(), 15);
}

TEST_F(ScriptCommandsTest, OpensARawFileAndAppendsAnother) {
  // Without its load at a bus no bus is named (a case read with a record left out fails its
  // open).
  std::string first = test::kRevision30;
  // The load record to remove has to match the sample to the letter. If the sample changes, find
  // reports no position and erase throws, so the test stops here instead of running with the
  // record still in place.
  const std::string nowhere = "'NOWHERE 138.0','1',1,0,0,1.0\n";
  first.erase(first.find(nowhere), nowhere.size());
  Write("first.raw", first);
  Write("second.raw", test::kRevision32);
  ASSERT_TRUE(RunScript("OpenCase(\"" + Path("first.raw") + "\", PTI);\nAppendCase(\"" + Path("second.raw") +
                        "\", PTI);"))
      << error_;
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->BusCount(), 5);
  EXPECT_FALSE(ps->GetBusByNumber(101)->IsExternal());
  EXPECT_TRUE(ps->GetBusByNumber(5)->IsExternal());
  // A file that ends inside its generator data appends nothing.
  const std::string cut(test::kRevision32);
  // Keeps the text up to the marker that closes the generator data, so the file breaks off inside
  // that section, after its bus records. The bus count afterwards shows that none of the buses
  // already read were kept.
  Write("cut.raw", cut.substr(0, cut.find("0 / END OF GENERATOR")));
  EXPECT_FALSE(RunScript("AppendCase(\"" + Path("cut.raw") + "\", PTI);"));
  EXPECT_NE(error_.find("cut.raw, line"), std::string::npos) << error_;
  EXPECT_EQ(ps->BusCount(), 5);
}

TEST_F(ScriptCommandsTest, ExitProgramEndsTheRunWithSuccess) {
  // The program starts in Run mode; the new case of a command-line file is made in Edit mode,
  // so that its DATA sections create network elements.
  SetRunMode(true);
  SetAppSubMode(1);
  // The second SCRIPT section matters as much as the statement behind ExitProgram: the request
  // ends the whole file and not just the section it stands in.
  const std::string file =
      Write("exit.aux", "DATA (Bus, [BusNum, BusName, BusNomVolt, AreaNum, ZoneNum])\n{\n"
                        "1, \"One\", 138, 1, 1\n}\n"
                        "SCRIPT\n{\nLogAdd(\"one\");\nExitProgram;\nLogAdd(\"two\");\n}\n"
                        "SCRIPT\n{\nLogAdd(\"three\");\n}\n");
  // The file name, its type number and whether it is an auxiliary file, in the order
  // AssembleCommandLineFile fills them for its callers.
  TCommandLineFile command{file, 0, true};
  EXPECT_TRUE(RunCommandLineFile(command, &log_, error_)) << error_;
  EXPECT_FALSE(IsRunMode());
  EXPECT_EQ(GetPowerSystem()->BusCount(), 1);
  const auto lines = [&](const char* text) { return std::count(log_.lines.begin(), log_.lines.end(), text); };
  EXPECT_EQ(lines("one"), 1);
  EXPECT_EQ(lines("two"), 0);
  EXPECT_EQ(lines("three"), 0);
  // The request has been used up by the run that it ended, so the next run would not stop at once.
  EXPECT_FALSE(ScriptRunEndRequested());
}

TEST_F(ScriptCommandsTest, DataSelectionLogAndPathCommandsWorkOnTheCase) {
  TCircularListBoxGeneric messages(false);
  // LogClear and LogSave need a log that they can empty and write out, so the list is made the
  // program's message log and is passed to the run as its sink as well.
  SetScriptMessageLog(&messages);
  Write("filter.aux",
        "DATA (Filter, [ObjectType FilterName FilterLogic FilterPre Enabled])\n{\n"
        "\"Bus\" \"High\" \"AND\" \"NO\" \"YES\"\n"
        "   <SUBDATA Condition>\n   BusPUVolt > 1.06\n   </SUBDATA>\n}\n");
  // The result is kept instead of being asserted on the spot, because the message log points to a
  // local object and has to be taken away before an early return could leave the test. The buses
  // are selected as 9, 2, 3, so the order 3, 2, 9 in the file can only come from sorting by
  // voltage.
  const bool ok = RunScript(
      "OpenCase(\"" + kExample + "\", AUX);\n"
      "UnSelectAll;\n"
      "SetData(Bus, [BusNum, Selected], [9, YES]);\n"
      "SetData(Bus, [BusNum, Selected], [2, YES]);\n"
      "SetData(Bus, [BusNum, Selected], [3, YES]);\n"
      "SaveData(\"selected.aux\", AUXCSV, Bus, [BusNum, BusPUVolt], [], SELECTED, [BusPUVolt]);\n"
      "CreateData(Bus, [BusNum, BusName, BusNomVolt, AreaNum, ZoneNum], [99, \"New\", 138, 1, 1]);\n"
      "LoadAux(\"filter.aux\");\n"
      "SaveData(\"high.aux\", AUXCSV, Bus, [BusNum], [], High, [BusPUVolt]);\n"
      "Delete(Filter);\n"
      "DeterminePathDistance(\"Bus 1\", NODES, ALL, CustomSingle);\n"
      "DetermineShortestPath(\"Bus 1\", \"Bus 14\", NODES, CLOSED, \"path.txt\");\n"
      "SaveYbusInMatlabFormat(\"ybus.m\", NO);\n"
      "CaseDescriptionSet(\"IEEE 14\");\n"
      "CaseDescriptionSet(\"changed by a script\", YES);\n"
      "SaveJacobian(\"jac.txt\", \"\", TXT, P);\n"
      "LogClear;\n"
      "LogAdd(\"saved\");\n"
      "LogSave(\"log.txt\");",
      &messages);
  SetScriptMessageLog(nullptr);
  for (int i = 0; i < messages.Count(); ++i) log_.lines.push_back(WideToUTF8(messages.Line(i)));
  ASSERT_TRUE(ok) << error_;
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);

  // Only the selected buses, sorted by voltage (bus 3 at 1.010, 2 at 1.045, 9 at 1.056).
  EXPECT_EQ(ColumnOfSavedData(Read(Path("selected.aux")), "BusNum"),
            (std::vector<std::string>{"3", "2", "9"}));

  // The buses an advanced filter passes (above 1.06 pu: 7 at 1.062, 6 at 1.070, 8 at 1.090);
  // the filter was deleted after use.
  EXPECT_EQ(ColumnOfSavedData(Read(Path("high.aux")), "BusNum"),
            (std::vector<std::string>{"7", "6", "8"}));
  // The filter list is global to the program, so the script's own Delete also keeps the filter out
  // of later tests.
  EXPECT_EQ(KyFilterList().Count(), 0);

  EXPECT_EQ(ps->Description(), (std::vector<std::string>{"IEEE 14", "changed by a script"}));

  // The new bus.
  const TBus* created = nullptr;
  for (int i = 1; i <= ps->BusCount(); ++i)
    if (ps->GetBus(i)->GetBusNum() == 99) created = ps->GetBus(i);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetName(), "New");

  // The path from bus 14 back to bus 1, each bus with its number of nodes from bus 1.
  const std::string path = Read(Path("path.txt"));
  EXPECT_EQ(path.substr(0, 3), "14 ");
  EXPECT_NE(path.find("\n1 \"Bus 1     HV\" 0.000000\n"), std::string::npos) << path;
  EXPECT_EQ(std::count(path.begin(), path.end(), '\n'), 5);  // four branches, e.g. 14-13-6-5-1

  const std::string ybus = Read(Path("ybus.m"));
  // The size is 15, the 14 buses of the example and the one made by CreateData earlier in the same
  // script, although no branch reaches it.
  EXPECT_EQ(ybus.substr(0, ybus.find("Ybus(")), "j = sqrt(-1);\nYbus = sparse(15);\n");
  EXPECT_EQ(ybus.find("V("), std::string::npos);
  const std::string jacobian = Read(Path("jac.txt"));
  EXPECT_GT(std::count(jacobian.begin(), jacobian.end(), '\n'), 50);

  // The log was cleared before the line that was saved.
  ASSERT_GE(log_.lines.size(), 3u);
  // Each statement is logged before it runs, so LogClear removes its own line and LogSave comes
  // after the line it announces itself with.
  EXPECT_EQ(std::vector<std::string>(log_.lines.begin(), log_.lines.begin() + 3),
            (std::vector<std::string>{"Script: LogAdd(\"saved\")", "saved", "Script: LogSave(\"log.txt\")"}));
  EXPECT_NE(Read(Path("log.txt")).find("saved"), std::string::npos);
}

TEST_F(ScriptCommandsTest, ParticipationFactorsByRuleAndFromAFile) {
  // The example's units have a MW maximum of 1000.
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);\n"
                        "SetParticipationFactors(CONSTANT, 7.5, \"Area 1\");"))
      << error_;
  TPowerSystem& ps = *GetPowerSystem();
  auto factor = [&](int bus) { return ps.GetGenByBusAndID(bus, "1")->GetParFac(0); };
  EXPECT_FLOAT_EQ(factor(1), 7.5f);
  ASSERT_TRUE(RunScript("SetData(Gen, [BusNum, GenID, GenMW], [2, \"1\", 1200]);\n"
                        "SetData(Gen, [BusNum, GenID, GenMW], [3, \"1\", 10]);\n"
                        "SetParticipationFactors(RESERVE, 0);"))
      << error_;
  // The reserve is the maximum less the present output: 1000 - 10 is 990 for the unit at bus 3,
  // and 1000 - 1200 is -200 for the unit at bus 2. The value is not cut off at zero.
  EXPECT_FLOAT_EQ(factor(3), 990.0f);
  EXPECT_FLOAT_EQ(factor(2), -200.0f);  // above its maximum: negative

  // A file: the header may hold other words; blank lines are skipped, unknown units too; a
  // line with one comma ends the reading with the factors before it kept.
  Write("factors.txt",
        "made by hand\nbus NUMBERS below\n1, 1, 0.5\n\n99, 1, 3\n6,1 ,1.25e1\n8, 1\n3, 1, 4\n");
  // The first line has neither header word, so the header is the second one. Bus 1 gets 0.5, the
  // blank line and bus 99 are passed over, bus 6 gets 12.5, and the line with bus 8 stops the
  // reading. The line for bus 3 is not reached, which is why its 990 remains.
  EXPECT_FALSE(RunScript("SetParticipationFactors(FILE, \"factors.txt\", YES);"));
  EXPECT_FLOAT_EQ(factor(1), 0.5f);
  EXPECT_FLOAT_EQ(factor(6), 12.5f);
  EXPECT_FLOAT_EQ(factor(3), 990.0f);
  EXPECT_NE(error_.find("\"8, 1\""), std::string::npos) << error_;
  EXPECT_TRUE(ps.GetGenByBusAndID(6, "1")->GetAGC());

  // A header with both words reads names; no header changes nothing.
  Write("names.txt", "NUMBERS and NAMES\nBus 2     HV, 1, 2\n");
  EXPECT_TRUE(RunScript("SetParticipationFactors(FILE, \"names.txt\");")) << error_;
  EXPECT_FLOAT_EQ(factor(2), 2.0f);
  Write("none.txt", "1, 1, 9\n");
  EXPECT_FALSE(RunScript("SetParticipationFactors(FILE, \"none.txt\");"));
  // Still the 0.5 from the first file: without a header the record is not read, although it is
  // well formed.
  EXPECT_FLOAT_EQ(factor(1), 0.5f);
}

TEST_F(ScriptCommandsTest, GenForceLDCRCCTurnsCompensationOnWhereAUnitHasAReactance) {
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);")) << error_;
  TPowerSystem& ps = *GetPowerSystem();
  TGen* compensating = ps.GetGenByBusAndID(2, "1");
  TGen* without = ps.GetGenByBusAndID(3, "1");
  // Sets up the two opposite cases: a unit with a reactance whose compensation is off, and one
  // whose compensation is on without a reactance. The refused call with the unknown filter must
  // leave the first one off.
  compensating->SetLDCX(0.05F);
  without->SetLDCUse(1);
  EXPECT_FALSE(RunScript("GenForceLDC_RCC(\"no such filter\");"));
  EXPECT_NE(error_.find("no such filter"), std::string::npos) << error_;
  EXPECT_EQ(compensating->GetLDCUse(), 0);
  ASSERT_TRUE(RunScript("GenForceLDC_RCC;")) << error_;
  // With a reactance compensation goes on; without one (the stored minimum) it goes off and
  // the bus's units hold the bus at its present voltage.
  EXPECT_EQ(compensating->GetLDCUse(), 1);
  EXPECT_EQ(without->GetLDCUse(), 0);
  EXPECT_FLOAT_EQ(without->GetVoltSetpoint(), static_cast<float>(without->GetBus()->GetVoltPU()));
  EXPECT_TRUE(compensating->GetAVR());
}

TEST_F(ScriptCommandsTest, SetGenPMaxFromReactiveCapabilityCurveTakesTheCurvesLastMW) {
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);")) << error_;
  TPowerSystem& ps = *GetPowerSystem();
  TGen* curved = ps.GetGenByBusAndID(2, "1");
  TGen* below = ps.GetGenByBusAndID(3, "1");
  TGen* plain = ps.GetGenByBusAndID(6, "1");
  // The third number of a point is its megawatt value, per unit, and points are added in rising
  // order. The last point of this unit is at 0.35, which becomes its maximum. The unit at bus 3
  // ends at 0.15, below its minimum of 0.2, so its maximum stays; the unit at bus 6 has no curve.
  curved->AddCapabilityPoint(-0.3F, 0.4F, 0.1F);
  curved->AddCapabilityPoint(-0.2F, 0.3F, 0.35F);
  below->SetMWMin(0.2F);
  below->AddCapabilityPoint(-0.1F, 0.1F, 0.15F);
  // Read before the statement runs, as the values both units must still have afterwards.
  const float plainMax = plain->GetMWMax(), belowMax = below->GetMWMax();
  ASSERT_TRUE(RunScript("SetGenPMaxFromReactiveCapabilityCurve;")) << error_;
  EXPECT_FLOAT_EQ(curved->GetMWMax(), 0.35F);
  EXPECT_EQ(below->GetMWMax(), belowMax);
  EXPECT_EQ(plain->GetMWMax(), plainMax);
  EXPECT_FALSE(RunScript("SetGenPMaxFromReactiveCapabilityCurve(\"no such filter\");"));
}

TEST_F(ScriptCommandsTest, DirectionsAreInsertedForPairsInTableOrder) {
  Write("areas.aux", "DATA (Area, [AreaNum, AreaName])\n{\n2, \" East \"\n3, \"West\"\n}\n");
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);\nLoadAux(\"areas.aux\");\n"
                        "DirectionsAutoInsert(AreaToSlack);\n"
                        "DirectionsAutoInsert(AreaToArea, YES, 10, 5);\n"
                        "DirectionsAutoInsert(AREATOAREA, NO, 100, 1);"))
      << error_;
  // Three areas: 1-2, 1-3, 2-3, numbered 10, 15, 20 and then replaced by the same ends.
  const TPowerSystem& ps = *GetPowerSystem();
  // Three and not six: the last statement finds directions with the same ends and takes their
  // place. The numbers show that it was the last to write them, starting at 100 in steps of 1. The
  // blanks around East in the file are gone from the names.
  ASSERT_EQ(ps.DirectionCount(), 3);
  std::vector<std::string> names;
  std::vector<int> numbers;
  for (int i = 0; i < ps.DirectionCount(); ++i) {
    names.push_back(ps.GetDirection(i)->GetName());
    numbers.push_back(ps.GetDirection(i)->GetNumber());
  }
  const std::string one = ps.GetArea(1)->GetName();
  EXPECT_EQ(names, (std::vector<std::string>{one + " to East", one + " to West", "East to West"}));
  EXPECT_EQ(numbers, (std::vector<int>{100, 101, 102}));
}

// ---- The command-line file ----

TEST_F(ScriptCommandsTest, TheCommandLineNameIsJoinedUpToAKnownExtension) {
  // Name is empty where no file is expected; the other two values are not compared then.
  struct Row {
    std::vector<std::string> Arguments;
    std::optional<std::string> Name;
    std::uint8_t Type;
    bool Auxiliary;
  };
  // Words are joined with a blank until the name ends in a known extension, so "my" and
  // "study.aux" become one name and "extra" is left out. Letter case of the extension does not
  // matter, and the dot in the folder north.v2 does not end the name. Type 0 stands for both aux
  // and kyb, which the last value tells apart.
  const std::vector<Row> rows = {
      {{"my", "study.aux", "extra"}, "my study.aux", 0, true},
      {{"/cases/north.v2/case.RAW"}, "/cases/north.v2/case.RAW", 2, false},
      {{"ieee", "300.cf"}, "ieee 300.cf", 9, false},
      {{"plain.kyb"}, "plain.kyb", 0, false},
      {{"trainee.kyo"}, "trainee.kyo", 28, false},
      {{"text.KYC"}, "text.KYC", 11, false},
      {{"grid.epc"}, "grid.epc", 8, false},
      {{"-embedding"}, std::nullopt, 0, false},
      {{""}, std::nullopt, 0, false},
      {{}, std::nullopt, 0, false},
  };
  for (const Row& r : rows) {
    const std::optional<TCommandLineFile> file = AssembleCommandLineFile(r.Arguments);
    // Required before the trace below, which reads the expected name and may do so only when there
    // is one.
    ASSERT_EQ(file.has_value(), r.Name.has_value());
    if (!file) continue;
    SCOPED_TRACE(*r.Name);
    EXPECT_EQ(file->FileName, *r.Name);
    EXPECT_EQ(file->FileType, r.Type);
    EXPECT_EQ(file->Auxiliary, r.Auxiliary);
  }
}

TEST_F(ScriptCommandsTest, BadInputFailsWithItsMessageAndChangesNoSavedFile) {
  const std::string saved = Write("saved.aux", "// kept as it is\n");
  Write("broken.cf", "this is not a case\n");
  struct Row {
    const char* Name;
    std::string Script;
    std::string Message;
  };
  // Each script ends in a SaveCase over saved.aux, so the file keeps its text only if the failure
  // ahead of it stops the run. The three failures arise at different points: at the command word,
  // at a file that is not there and at one that cannot be read as a case.
  const std::vector<Row> rows = {
      {"unknown command", "NoSuchCommand(1);\nSaveCase(\"saved.aux\");",
       UnknownScriptCommandText("NoSuchCommand")},
      {"missing file", "OpenCase(\"nowhere.kyb\");\nSaveCase(\"saved.aux\");",
       "the file does not exist"},
      {"malformed case", "OpenCase(\"broken.cf\");\nSaveCase(\"saved.aux\");", "could not open"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    const std::string file = Write("bad.aux", "SCRIPT\n{\n" + r.Script + "\n}\n");
    EXPECT_FALSE(RunCommandLineFile({file, 0, true}, &log_, error_));
    EXPECT_NE(error_.find(r.Message), std::string::npos) << error_;
    EXPECT_EQ(Read(saved), "// kept as it is\n");
  }
  // A command-line file that does not exist.
  EXPECT_FALSE(RunCommandLineFile({Path("absent.aux"), 0, true}, &log_, error_));
  EXPECT_NE(error_.find("does not exist"), std::string::npos) << error_;
}

// A transformer that CreateData made for a statement then refused for a value that is no
// number goes with what it made, and only that: the star bus and the windings the case had
// (the example's branches 1-5 and 2-5 ending at the named star bus 5) stay.
TEST_F(ScriptCommandsTest, CreateDataRefusedAfterMakingATransformerLeavesTheCaseAsItWas) {
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);")) << error_;
  // Lists the bus numbers and the branches with their ends, marking those that belong to a
  // three-winding transformer. Comparing two such lists notices an added or lost bus as well as a
  // branch left marked as a winding. The case is fetched anew at each call.
  const auto network = [] {
    std::vector<std::string> items;
    TPowerSystem* ps = GetPowerSystem();
    for (const TBus* bus : ps->Buses()) items.push_back(std::to_string(bus->GetBusNum()));
    for (const TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch())
      items.push_back(std::to_string(b->GetFromBus()->GetBusNum()) + "-" + std::to_string(b->GetToBus()->GetBusNum()) +
                      (b->GetThreeWindingXF() ? " winding" : ""));
    return items;
  };
  const std::vector<std::string> before = network();
  // Only the last of the 17 values is bad, so the transformer can already exist when the refusal
  // comes and has to be taken back. Bus 5, named as the star bus, is a bus of the example and must
  // not go with it.
  EXPECT_FALSE(RunScript(
      "CreateData(3WXFormer, [BusName_NomVolt:4, BusNum3W:3, BusName3W:3, LineCircuit, NomVolt3W, NomVolt3W:1, "
      "NomVolt3W:2, Tap3W, Tap3W:1, Tap3W:2, Tap3W:3, R3W, R3W:1, R3W:2, X3W, X3W:1, X3W:2], "
      "[\"1 2 3\", 5, \"Star\", \"1\", 138, 138, 69, 1, 1, 1, 1, 0.01, 0.01, 0.01, 0.1, 0.1, x]);"));
  EXPECT_NE(error_.find("X3W:2: \"x\" is not a number"), std::string::npos) << error_;
  EXPECT_EQ(network(), before);
  EXPECT_TRUE(GetPowerSystem()->ThreeWindingXFs().empty());
}

// SaveDataUsingExportFormat writes one DATA section per block of the data export format
// named, read with its blocks from the same file: the block's objects by its filter, the
// key fields and the block's fields, numbers in the format's decimals; a block of the type's
// file-format fields when it lists none; the SUBDATA blocks the block names with each
// object, and none it does not; a missing format or filter refuses by name.
TEST_F(ScriptCommandsTest, SaveDataUsingExportFormatWritesTheFormatsBlocks) {
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\");")) << error_;
  const std::string curve =
      "DATA (Gen, [BusNum GenID])\n{\n2 \"1\"\n   <SUBDATA ReactiveCapability>\n   0 -40 50\n   40 -30 45\n"
      "   </SUBDATA>\n}\n";
  // Voltages covers a plain field list, a filter that passes nothing and a block without fields.
  // Curves names one SUBDATA type in other letter case and one that does not exist. Filtered names
  // a missing filter and is used for the refusal further down.
  const std::string formats =
      "DATA (AuxFileExportFormatData, [ExpDescName TotalDigits DecimalPlaces])\n{\n"
      "\"Voltages\" 8 3\n"
      "   <SUBDATA DataBlock>\n"
      "   Bus \"\" \"BusPUVolt\"\n"
      "   Gen \"SELECTED\" \"GenMW\"\n"
      "   Area \"\" \"\"\n"
      "   </SUBDATA>\n"
      "\"Curves\" 8 3\n"
      "   <SUBDATA DataBlock>\n"
      "   Gen \"\" \"GenMW\" \"reactivecapability, NoSuchBlock\"\n"
      "   Load \"\" \"LoadMW\"\n"
      "   </SUBDATA>\n"
      "\"Filtered\" 8 3\n"
      "   <SUBDATA DataBlock>\n"
      "   Bus \"No Such Filter\" \"BusPUVolt\"\n"
      "   </SUBDATA>\n}\n";
  // The sections are read in their order, so the curve and the formats are in the case before the
  // SCRIPT section at the end asks for them.
  ASSERT_TRUE(RunFile(Write("formats.aux", curve + formats +
                                              "SCRIPT\n{\nSaveDataUsingExportFormat(\"out.aux\", \"Voltages\");\n"
                                              "SaveDataUsingExportFormat(\"curves.aux\", \"Curves\");\n}\n")))
      << error_;
  EXPECT_TRUE(log_.Has("\"NoSuchBlock\", which is no SUBDATA type of Gen"));
  // The block naming the curve writes it with the generator that has one, once.
  const std::string curves = Read(Path("curves.aux"));
  // The first and the last occurrence being the same means there is no second one. It would also
  // hold with none at all, which the next check rules out.
  EXPECT_EQ(curves.find("<SUBDATA ReactiveCapability>"), curves.rfind("<SUBDATA ReactiveCapability>")) << curves;
  EXPECT_NE(curves.find("2 \"1\" 40.000\n   <SUBDATA ReactiveCapability>"), std::string::npos) << curves;
  EXPECT_EQ(curves.find("<SUBDATA", curves.find("DATA (Load")), std::string::npos) << "the load block names none";
  const std::string out = Read(Path("out.aux"));
  EXPECT_NE(out.find("DATA (Bus, [BusNum BusPUVolt]"), std::string::npos) << out.substr(0, 300);
  EXPECT_NE(out.find("\n1 1.060\n"), std::string::npos) << out.substr(0, 300);
  EXPECT_EQ(out.find("DATA (Gen"), std::string::npos) << "no generator is selected";
  EXPECT_NE(out.find("DATA (Area, [AreaNum"), std::string::npos) << out;
  // Read back into the case, the voltages are those of the file (3 decimals).
  TKyGenericDataModel* model = GetPowerSystem();
  std::string error;
  ASSERT_TRUE(LoadAuxDataFile(Path("out.aux"), model, error, &log_)) << error;

  const struct {
    const char* Script;
    const char* Message;
  } refusals[] = {
      {"SaveDataUsingExportFormat(\"x.aux\", \"Nothing\");",
       "Script action \"SaveDataUsingExportFormat\" Cannot find Export Format Description \"Nothing\"."},
      {"SaveDataUsingExportFormat(\"x.aux\", \"Filtered\");", "Cannot find the filter \"No Such Filter\""},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.Script);
    EXPECT_FALSE(RunScript(r.Script));
    EXPECT_NE(error_.find(r.Message), std::string::npos) << error_;
    // The refusal has to come before the output file is made, so that a failed statement leaves no
    // empty or half-written file.
    EXPECT_FALSE(fs::exists(Path("x.aux")));
  }
}

// SaveData writes the key fields that find the objects again and the fields asked, nothing
// else, every number with the shortest text that reads back to it: every numeric field of
// every object of the IEEE 300-bus case, saved and loaded into a new case, comes back bit for
// bit.
TEST_F(ScriptCommandsTest, SaveDataWritesNumbersThatReadBackBitForBit) {
  const std::string example = std::string(KY_RESOURCES_DIR) + "/examples/ieee300.cf";
  ASSERT_TRUE(RunScript("OpenCase(\"" + example + "\", CF);")) << error_;
  // The reference stays good because the scripts from here on only save; none of them replaces the
  // open case.
  TPowerSystem& original = *GetPowerSystem();
  ASSERT_TRUE(RunScript("SaveData(\"few.aux\", AUXDEF, Branch, [BusNum, BusNum:1, LineCircuit, LineMW, LineMVR]);"))
      << error_;
  EXPECT_NE(Read(Path("few.aux")).find("DATA (Branch, [BusNum BusNum:1 LineCircuit LineMW LineMVR], AUXDEF)"),
            std::string::npos)
      << Read(Path("few.aux")).substr(0, 200);
  // Stated decimals are kept; a field without them is written whole.
  ASSERT_TRUE(RunScript("SaveData(\"stated.aux\", AUXDEF, Bus, [BusNum, BusPUVolt:0:8:2, BusKVVolt]);")) << error_;
  // The two decimals asked for give 1.03, while the field without a statement is written with as
  // many digits as it takes to read the same number back.
  EXPECT_NE(Read(Path("stated.aux")).find("\n1 1.03 118.26599999999999\n"), std::string::npos)
      << Read(Path("stated.aux")).substr(0, 200);

  // Every field the format carries, with what a new object needs and the bases other values
  // are stated on.
  const char* const types[] = {"Bus", "Gen", "Load", "Shunt", "Branch", "Area", "Zone"};
  std::vector<std::pair<const TKyObjectClass*, TSGFieldList>> lists;
  for (const char* type : types) {
    const TKyObjectClass* cls = original.FindObjectClass(type, false);
    ASSERT_NE(cls, nullptr) << type;
    TSGFieldList fields;
    // The key and needed fields of a new object may already be among the format's fields, so the
    // others are added only if the pair of field and location is not in the list yet. A field
    // listed twice would be written twice.
    cls->addFileFormatFields(fields);
    for (const TSGFieldList& more : {cls->NewRequiredFieldList(), cls->NewExtraFieldList()})
      for (const TSGFieldTypeBusLoc& f : more)
        if (fields.IndexOfField(f.FieldType, f.Location) < 0) fields.AddField(f.FieldType, f.Location);
    std::string names;
    for (const TSGFieldTypeBusLoc& f : fields) names += (names.empty() ? "" : ", ") + KyObjectFieldVariableName(f.FieldType, f.Location);
    ASSERT_TRUE(RunScript("SaveData(\"" + std::string(type) + ".aux\", AUXDEF, " + type + ", [" + names + "]);")) << error_;
    lists.emplace_back(cls, fields);
  }
  // Loaded in the order of the list, buses first, since units, loads, shunts and branches are
  // found by the numbers of their buses.
  TPowerSystem copy("copy");
  for (const char* type : types) {
    TKyGenericDataModel* model = &copy;
    std::string error;
    ASSERT_TRUE(LoadAuxDataFile(Path(std::string(type) + ".aux"), model, error, &log_)) << type << ": " << error;
  }
  int compared = 0;
  for (const auto& [cls, fields] : lists) {
    TKyKeyLayout keys;
    ASSERT_TRUE(MatchKeyFields(*cls, fields, keys)) << cls->objectName();
    const std::vector<TKyObject*> objects = original.GetObjectList(*cls).value_or(std::vector<TKyObject*>{});
    for (const TKyObject* object : objects) {
      std::vector<std::string> values;
      // The values have to stand in the order of the fields, because the key layout refers to
      // positions in that list. They are written with the round-trip decimals, so that no key is
      // rounded to another object's.
      for (const TSGFieldTypeBusLoc& f : fields)
        values.push_back(std::string(TrimBlankView(object->SGGetField(f.FieldType, f.Location, 0, KyRoundTripDecimals))));
      std::string error;
      const TKyObject* back = copy.FindObjectByKeyValues(keys, values, error);
      ASSERT_NE(back, nullptr) << cls->objectName() << " " << values[0] << ": " << error;
      for (const TSGFieldTypeBusLoc& f : fields) {
        const std::uint16_t kind = KyFieldCapRec(f.FieldType).Kind;
        if (kind != KyFieldKindReal && kind != KyFieldKindInteger) continue;
        bool validA = false, validB = false;
        const long double a = object->SGGetValue(f.FieldType, f.Location, 0, validA);
        const long double b = back->SGGetValue(f.FieldType, f.Location, 0, validB);
        // Meant to be exact equality, with no tolerance: one differing bit fails. The two valid
        // marks have to agree as well, so a field that has no value in the original must have none
        // in the copy.
        EXPECT_TRUE(a == b && validA == validB)
            << cls->objectName() << " " << values[0] << " " << KyObjectFieldVariableName(f.FieldType, f.Location) << ": "
            << FormatRealRoundTrip(static_cast<double>(a)) << " came back as " << FormatRealRoundTrip(static_cast<double>(b));
        ++compared;
      }
    }
  }
  // Guards against a pass without work, such as empty object lists or field lists without numbers.
  EXPECT_GT(compared, 10000);
}

// A case read with a record left out stays open, but its open fails, naming the file.
TEST_F(ScriptCommandsTest, ACaseReadWithARecordLeftOutFailsItsOpen) {
  Write("partly.raw", test::kRevision30);
  // The sample has a load at a bus that it does not hold, and this is the one record that cannot
  // be read. The rest of the case, three buses, is kept, but the statement counts as failed and so
  // LogAdd is not run.
  EXPECT_FALSE(RunScript("OpenCase(\"" + Path("partly.raw") + "\");\nLogAdd(\"not reached\");"));
  EXPECT_NE(error_.find("partly.raw\" was read incompletely: 1 record could not be read"), std::string::npos) << error_;
  EXPECT_FALSE(log_.Has("not reached"));
  ASSERT_NE(GetPowerSystem(), nullptr);
  EXPECT_EQ(GetPowerSystem()->BusCount(), 3);
}

// Every statement that writes a file writes it whole or not at all: with the disk full each
// fails with the file's name and the file that was there stays as it was.
TEST_F(ScriptCommandsTest, WritesThatFailKeepTheOldFiles) {
  TCircularListBoxGeneric messages(false);
  SetScriptMessageLog(&messages);
  // Puts 600 characters into the log so that saving it needs more than the 256 bytes allowed
  // below; a short log would fit and LogSave would succeed.
  ASSERT_TRUE(RunScript("OpenCase(\"" + kExample + "\", AUX);\nLogAdd(\"" + std::string(600, 'x') + "\");")) << error_;
  const std::string target = Write("target.txt", "old contents");
  // One statement for each way of writing a file, all aimed at the same target. Each has to need
  // more than 256 bytes, hence the text of 700 characters for WriteTextToFile.
  const std::string statements[] = {
      "SaveData(\"target.txt\", AUXDEF, Bus, [BusNum, BusName, BusPUVolt, BusAngle]);",
      "SaveData(\"target.txt\", AUXCSV, Branch, [BusNum, BusNum:1, LineCircuit, LineR, LineX]);",
      "WriteTextToFile(\"target.txt\", \"" + std::string(700, 'y') + "\", YES);",
      "LogSave(\"target.txt\");",
      "LogSave(\"target.txt\", YES);",
      "SaveCase(\"target.txt\", AUX);",
      "SaveCase(\"target.txt\", PTI32);",
      "SaveCase(\"target.txt\", CF);",
      "SaveCase(\"target.txt\", GE);",
      "SaveCase(\"target.txt\", KYB);",
  };
  for (const std::string& statement : statements) {
    SCOPED_TRACE(statement);
    // The script is written before the disk fills.
    const std::string script = Write("script.aux", "SCRIPT\n{\n" + statement + "\n}\n");
    {
      // The limit holds only inside these braces. The script has to be written before it and the
      // target read after it, or the test's own file work would meet the limit too.
      const test::TFileSizeCap cap(256);
      EXPECT_FALSE(RunFile(script, &messages));
    }
    EXPECT_NE(error_.find(target), std::string::npos) << error_;
    EXPECT_EQ(Read(target), "old contents");
  }
  // The message log points to a local list, so it is taken away before that list is destroyed.
  SetScriptMessageLog(nullptr);
}

TEST_F(ScriptCommandsTest, LoadScriptRunsTheNamedSection) {
  // One section name is quoted because it has a blank and the other is bare. Loading the library
  // must not run the section that was not asked for.
  Write("library.aux",
        "SCRIPT \"first part\"\n{\nLogAdd(\"one\");\n}\nSCRIPT second\n{\nLogAdd(\"two\");\n}\n");
  ASSERT_TRUE(RunScript("LoadScript(\"library.aux\", \"first part\");")) << error_;
  EXPECT_EQ(std::count(log_.lines.begin(), log_.lines.end(), "one"), 1);
  EXPECT_EQ(std::count(log_.lines.begin(), log_.lines.end(), "two"), 0);
}

TEST_F(ScriptCommandsTest, RelativeFileNamesAreTakenFromTheScriptsFolder) {
  const fs::path before = fs::current_path();
  // Write does not make folders, so the subfolder has to exist before the two files are put into
  // it.
  fs::create_directories(folder_ / "sub");
  Write("sub/note.txt", "");
  const std::string file = Write("sub/files.aux",
                                 "SCRIPT\n{\nWriteTextToFile(\"made.txt\", \"hello\");\n"
                                 "CopyFile(\"made.txt\", \"copied.txt\");\nDeleteFile(\"note.txt\");\n}\n");
  EXPECT_TRUE(RunCommandLineFile({file, 0, true}, &log_, error_)) << error_;
  EXPECT_EQ(Read(Path("sub/copied.txt")), "hello\n");
  EXPECT_FALSE(fs::exists(Path("sub/note.txt")));
  // Relative names are taken from the script's folder while it runs, but the working folder of the
  // process must be the same after the run as before it.
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(ScriptCommandsTest, QuickAuxiliaryFilesAreReadUpToTheirCount) {
  const std::string settings = Path("settings.conf");
  // Moves the settings into the test folder before anything is written, so the values below do not
  // end up in the settings file the program would use otherwise.
  ASSERT_TRUE(SetKyRegistryFilePath(settings).Ok);
  const std::string key(KyScriptsRegistryKey);
  TKyRegistry& registry = KyRegistry();
  registry.WriteString(key, "SF3", "third.aux");
  registry.WriteString(key, "SF1", "first.aux");
  registry.WriteString(key, "SF4", "beyond the count.aux");
  registry.WriteString(key, "SF2", "");
  // With a count of 3 the values SF1 to SF3 are read: SF2 is empty and left out, SF4 lies beyond
  // the count. The order follows the numbers and not the order of writing, so first.aux comes
  // before third.aux.
  registry.WriteInteger(key, "SCRIPTFILES", 3);
  EXPECT_EQ(ReadQuickAuxFileList(key), (std::vector<std::string>{"first.aux", "third.aux"}));
  // A huge count costs nothing more than the values there are.
  registry.WriteInteger(key, "SCRIPTFILES", 2000000000);
  // SF1, SF3 and SF4 are the three that have a text. Trying every number up to the count would
  // take two thousand million lookups, so the reading has to be bounded by the values present.
  EXPECT_EQ(ReadQuickAuxFileList(key).size(), 3u);
  // Points the registry away from the settings file written here, before TearDown deletes the
  // folder it lies in.
  SetKyRegistryFilePath(Path("none.conf"));
}

}  // namespace script_commands_test
}  // namespace ky
