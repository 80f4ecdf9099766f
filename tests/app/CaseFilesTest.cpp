// The files that come and go with the program's case: its onelines, templates, projects,
// companion and time-step files, the title and clock of an opened case, the open dialog,
// and what a save checks and writes beside the case.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "analysis/contingency/CTGTextFile.h"
#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimePointList.h"
#include "app/shell/AppStartup.h"
#include "app/shell/CaseOnelines.h"
#include "app/shell/Program.h"
#include "app/shell/ProjectFile.h"
#include "app/shell/WindowArrangement.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/basecase/BaseCase.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "formats/pti/PTIRawFormat.h"
#include "files/CaseInitialScript.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/CaseGridPS.h"
#include "grids/expressions/BGCalculatedField.h"
#include "grids/expressions/CustomExpression.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/FileTypeTable.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyCaseInUse.h"
#include "objects/KyDataObject.h"
#include "objects/KyDataModelHolder.h"
#include "objects/SupplementalData.h"
#include "oneline/CustomColors.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/busview/BusViewOptionSets.h"
#include "oneline/geography/GeoDataViewOptions.h"
#include "oneline/io/DisplayListBlocks.h"
#include "oneline/options/CriteriaSets.h"
#include "oneline/options/DisplayOptionSets.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "script/ScriptCommands.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace case_files_test {

namespace fs = std::filesystem;

// Drives a program's case session through opening, closing, saving and packing cases as real files
// in a temporary folder, then checks the disk, the present case and the program-wide lists. The
// fixture registers a recording message sink and a fake diagram host, so a test queues the user's
// answers beforehand and reads afterwards which boxes were shown and which onelines were opened or
// saved. Many tests first save the example as a native case and go on from that file, repeating
// one step over a table of rows. Options, lists, sinks and hosts belong to the whole process, so
// whatever a test changes must be put back in TearDown or by the test itself.
std::string Msg(std::string_view key) { return WideToUTF8(GetMsgText("KyMain", key)); }
// Binary mode keeps "\n" as one byte on every platform. The stream is a temporary, so the file is
// flushed and closed at the end of the statement and the next line can already open it.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
// Reads the raw bytes for exact comparison. A file that cannot be opened gives an empty string
// instead of an exception, so the comparison that follows is what fails.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Diagram windows as the shell sees them: files it was asked to open, saves it was asked for.
class TFakeOnelines : public IKyOnelineHost {
 public:
  // Records the bare name before deciding the result, so "opened" lists attempts, the unreadable
  // file among them. With unreadable set to "grid.kyd", opening /tmp/x/grid.kyd adds "grid.kyd"
  // and answers NotRead.
  TOpenResult OpenOneline(const std::string& fileName) override {
    opened.push_back(fs::path(fileName).filename().string());
    return fs::path(fileName).filename() == unreadable ? TOpenResult::NotRead : TOpenResult::Opened;
  }
  void OpenBusesDisplay() override { ++busesDisplays; }
  bool HasPendingArrangement() const override { return pending; }
  void ReopenArrangement(const std::string& folder) override { reopenedFrom = folder; }
  void FreeArrangement() override {}
  void RecordArrangement() override { ++recorded; }
  std::vector<std::string> CaseOnelineFiles() const override { return files; }
  // The index refers to the list that CaseOnelineFiles returned, so "files" must not change
  // between the two calls. Every call succeeds. The names add up in "saved", while the format and
  // the auto-save mark are those of the latest call.
  bool SaveOneline(std::size_t index, const std::string&, int formatIndex, int versionCode, bool autoSaving) override {
    saved.push_back(files[index]);
    lastFormat = {formatIndex, versionCode};
    lastAutoSaving = autoSaving;
    return true;
  }

  bool NewOneline(const std::string& fileName) override {
    created.push_back(fileName);
    return true;
  }

  std::vector<std::string> opened;
  std::vector<std::string> created;
  // The bare name of the one file that is answered with NotRead; left empty, every oneline with a
  // file name opens.
  std::string unreadable;
  int busesDisplays = 0;
  bool pending = false;
  std::string reopenedFrom;
  int recorded = 0;
  std::vector<std::string> files;
  std::vector<std::string> saved;
  // The format index and version code of the latest save; -1 for both means that no oneline was
  // saved yet.
  std::pair<int, int> lastFormat{-1, -1};
  bool lastAutoSaving = false;
};

// Gives each test its own folder, registry and program. The fakes are members whose addresses are
// registered process-wide, so they must be unregistered before the fixture is destroyed.
class CaseFilesTest : public ::testing::Test {
 protected:
  // The shared case state is reset before the program is built, so the new session does not begin
  // with the case of an earlier test. The sink and host found here are kept for TearDown to put
  // back.
  void SetUp() override {
    RunProgramStartup();
    folder_ = test::UniqueTempPath("casefiles");
    fs::create_directories(folder_);
    test::ResetScriptCaseState();
    program_ = std::make_unique<TKyProgram>(&registry_);
    // The tests pass bare names such as "grid.kyb"; the session resolves them against this folder,
    // which is why the files are then looked for under folder_.
    Session().SetCurrentFolder(folder_.string());
    previousSink_ = SetKyMessageSink(&sink_);
    previousHost_ = SetKyOnelineHost(&onelines_);
    // Without these two lines a default or main oneline left in the process-wide options could be
    // opened in tests that expect none.
    TTesEnvironmentOptions::setUseDefaultOneline(false);
    TTesEnvironmentOptions::setMainOneLineFile(u"");
  }
  // Undoes SetUp in the opposite order and then resets the options that tests here change without
  // restoring them. A new test that sets another process-wide option has to restore it itself or
  // add it here.
  void TearDown() override {
    SetKyOnelineHost(previousHost_);
    SetKyMessageSink(previousSink_);
    program_.reset();
    test::ResetScriptCaseState();
    // The setter wants a place for its message; the text is of no interest during teardown.
    std::string message;
    TTesEnvironmentOptions::setDefaultOnelinePrompt(0, message);
    TTesEnvironmentOptions::setUseDefaultOneline(false);
    TTesEnvironmentOptions::setDefaultOnelineFile(u"");
    TTesEnvironmentOptions::setAutoStart(false);
    TTesEnvironmentOptions::setAutoSaveBaseCaseOnLoad(0);
    // An empty function removes the check of the transient stability test, so later saves in the
    // process are not asked about it.
    SetTransientStabilitySaveCheck({});
    // The overload with an error code does not throw, so a file that cannot be deleted leaves the
    // folder behind without failing the test.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  TKyCaseSession& Session() { return program_->Session(); }
  // The IEEE 14-bus example saved as the native case "name" and opened from there.
  void OpenExampleAs(const std::string& name) {
    // Works on a copy, so the shared example is never written to. Overwriting lets a test call
    // this helper again in the same folder.
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee14.aux", folder_ / "ieee14.aux",
                  fs::copy_options::overwrite_existing);
    // The ASSERT macros return from this helper only, not from the test that called it. After a
    // failure here the test runs on, and its later failures are consequences of the first.
    std::string error;
    ASSERT_TRUE(Session().OpenCaseFile("ieee14.aux", 17, true, error)) << error;
    ASSERT_TRUE(Session().SaveCaseAs(name, 0, error)) << error;
    // Save As kept the auxiliary file's oneline as the case's main one; these cases carry none.
    TTesEnvironmentOptions::setMainOneLineFile(u"");
    // The main and companion names are stored with the case, so clearing them in memory is not
    // enough: the save that follows writes the empty names into the file that later opens read.
    TTesEnvironmentOptions::setCompanionDisplayFile(u"");
    ASSERT_TRUE(Session().SaveCurrentCase(std::string(), error)) << error;
  }
  // Copies the message to lastError_ after every call, successful or not. The assertion macros
  // evaluate the call first and the streamed text afterwards, so "<< lastError_" shows the message
  // of that same call.
  bool Open(const std::string& name, std::uint8_t type, bool unattended) {
    std::string error;
    const bool ok = Session().OpenCaseFile(name, type, unattended, error);
    lastError_ = error;
    return ok;
  }
  // Null when the bus grid has no layout or one of another class. FillCaseBoundLists asserts on
  // this once, before the layout is used.
  static TKyStringGridCust* BusLayout() {
    return dynamic_cast<TKyStringGridCust*>(KyGridLayouts().LayoutOfGrid(KyGridBus));
  }
  // The lists a case leaves behind: custom colours, a display option set, a custom field entry
  // of the buses, the supplemental classifications named and a customised bus grid layout.
  static void FillCaseBoundLists(std::initializer_list<const char*> classifications) {
    // Needs an open case, because the bus class is looked up in it, and lists that were cleared
    // before, because the counts below are exact. Without either, the failure is reported here and
    // not in the step under test.
    ASSERT_NE(BusLayout(), nullptr);
    KyAddLayoutColumn(*BusLayout(), "BusName", 0, 80, 0, 0);
    BusLayout()->SetCustomized(true);
    ProgramCustomColors().AddColor(0x123456);
    // A set of this name may still be there, so it is added only when missing; the tests later
    // expect exactly one.
    if (!KyDisplayOptionSets().FindByName("Last case"))
      KyDisplayOptionSets().Add(std::make_unique<TKyFormOptions>("Last case"));
    ASSERT_NE(GetPowerSystem(), nullptr);
    // Gives the buses an entry of their own beside the default entry, which makes the count of 2
    // asserted below. A reset must drop the bus entry and keep the default one.
    KyCustomFieldDescriptionList().GetOrCreateEntry(GetPowerSystem()->FindObjectClass("Bus", false));
    // The 8 marks the default entry: after a reset the count must still read 8, which tells a kept
    // entry from one made anew.
    KyCustomFieldDescriptionList().DefaultEntry()->GetOrCreateKindDescription(0)->SetCount(8);
    // FindOrAdd does not add a name twice. If "Site" is already known, filling with "Owner
    // details" and "Site" ends at 2 names and not 3, as the count below requires.
    for (const char* name : classifications) KySupplementalClassifications().FindOrAdd(name);
    // Also proves the list was empty before: one colour left over from an earlier step would give
    // 2 here.
    ASSERT_EQ(ProgramCustomColors().Count(), 1);
    ASSERT_EQ(KyCustomFieldDescriptionList().Count(), 2);
    ASSERT_EQ(KySupplementalClassifications().Count(), static_cast<int>(classifications.size()));
  }
  // Looks for the caption anywhere in the text of every box shown since the list was last cleared.
  // A test that repeats a question has to clear sink_.boxes in between, or the earlier box
  // satisfies the check.
  bool AskedFor(std::string_view key) const {
    for (const TKyMessageBoxRequest& box : sink_.boxes)
      if (WideToUTF8(box.Text).find(Msg(key)) != std::string::npos) return true;
    return false;
  }

  test::TProgramCaptions captions_;
  // The program is given this object's address. It is declared before program_, so it is also
  // destroyed after it.
  TKyRegistry registry_;
  fs::path folder_;
  std::unique_ptr<TKyProgram> program_;
  // Takes its answers from a queue in the order the boxes appear, so a test assigns "answers" just
  // before the step that asks. Assigning also throws away answers an earlier step left unused.
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  TFakeOnelines onelines_;
  IKyOnelineHost* previousHost_ = nullptr;
  // The message of the latest call of Open, empty when that call reported nothing.
  std::string lastError_;
};

// ---- Opening ----

TEST_F(CaseFilesTest, TheCaseOnelinesOpenByTheirRules) {
  OpenExampleAs("grid.kyb");
  // The content does not matter, since the fake host never reads the file; what counts is that it
  // exists beside the case under the case's name.
  WriteText(folder_ / "grid.kyd", "oneline");
  WriteText(folder_ / "fallback.kyd", "oneline");
  WriteText(folder_ / "listed.kyd", "oneline");
  struct Row {
    const char* What;
    bool Unattended;
    bool Pending;
    bool OpenOnelines;
    bool UseDefault;
    // Bare names, joined to the test's folder before they go into the request. A name without a
    // file, such as "missing.kyd", must never reach the host.
    std::vector<std::string> Listed;
    const char* Unreadable;
    std::vector<std::string> Opened;
    int BusesDisplays;
    // The bare name of the main oneline after the open; an empty text means that the open chose
    // none.
    const char* MainAfter;
    // Serves both as the expected result of OpenCase and as whether a case is present afterwards:
    // a failed oneline makes the open fail and leaves no case at all.
    bool CaseStays;
  };
  // With an arrangement pending and onelines on, the host reopens the arrangement and gets no file
  // to open, yet grid.kyd still becomes the main oneline. With onelines off, the same pending
  // arrangement is ignored and the buses display is shown once.
  const Row rows[] = {
      {"the oneline named after the case", false, false, true, false, {}, "", {"grid.kyd"}, 0, "grid.kyd", true},
      {"an arrangement the case brought is reopened", false, true, true, false, {}, "", {}, 0, "grid.kyd", true},
      {"an arrangement with onelines off shows the buses", false, true, false, false, {}, "", {}, 1, "", true},
      {"onelines off show the buses", false, false, false, true, {}, "", {}, 1, "", true},
      {"a project's list opens its files that exist", true, false, true, false, {"missing.kyd", "listed.kyd"}, "",
       {"listed.kyd"}, 0, "listed.kyd", true},
      {"unattended without a list opens nothing", true, false, true, false, {}, "", {}, 0, "", true},
      {"an unreadable oneline gives the case up", false, false, true, false, {}, "grid.kyd", {"grid.kyd"}, 0,
       "grid.kyd", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    // Assigning a fresh value empties the records but keeps the object at its address, so the host
    // pointer registered in SetUp stays valid.
    onelines_ = TFakeOnelines{};
    onelines_.pending = row.Pending;
    onelines_.unreadable = row.Unreadable;
    Session().OnelineOpenSettings().OpenOnelineDiagrams = row.OpenOnelines;
    // The main oneline is a process-wide option; cleared here, the name read back below cannot be
    // left over from the row before.
    TTesEnvironmentOptions::setMainOneLineFile(u"");
    TKyOpenCaseRequest request;
    request.FileName = "grid.kyb";
    request.Unattended = row.Unattended;
    for (const std::string& file : row.Listed) request.OnelineFiles.push_back((folder_ / file).string());
    std::string error;
    EXPECT_EQ(Session().OpenCase(request, error), row.CaseStays) << error;
    EXPECT_EQ(onelines_.opened, row.Opened);
    EXPECT_EQ(onelines_.busesDisplays, row.BusesDisplays);
    EXPECT_EQ(fs::path(WideToUTF8(TTesEnvironmentOptions::getMainOneLineFile())).filename().string(), row.MainAfter);
    // The precedence of ?: is below that of &&, so the folder is expected only when both
    // conditions hold and an empty text in every other row.
    EXPECT_EQ(onelines_.reopenedFrom, row.Pending && row.OpenOnelines ? folder_.string() : "");
    EXPECT_EQ(GetPowerSystem() != nullptr, row.CaseStays);
    if (!row.CaseStays) {
      EXPECT_TRUE(Session().CaseFileName().empty());
      EXPECT_EQ(Session().SimulationStatus(), 0);
    }
  }
  // Without a oneline of its own, the default oneline stands in when it is asked for.
  onelines_ = TFakeOnelines{};
  Session().OnelineOpenSettings().OpenOnelineDiagrams = true;
  // As long as grid.kyd exists, the oneline named after the case is taken first and the default is
  // never reached.
  fs::remove(folder_ / "grid.kyd");
  TTesEnvironmentOptions::setUseDefaultOneline(true);
  TTesEnvironmentOptions::setDefaultOnelineFile(u"fallback.kyd");
  TTesEnvironmentOptions::setMainOneLineFile(u"");
  ASSERT_TRUE(Open("grid.kyb", 0, false)) << lastError_;
  EXPECT_EQ(onelines_.opened, std::vector<std::string>{"fallback.kyd"});
  // The option keeps the default oneline as the bare name it was given, without the folder, so it
  // is compared whole here and not by its file name part.
  EXPECT_EQ(TTesEnvironmentOptions::getMainOneLineFile(), u"fallback.kyd");
  EXPECT_EQ(onelines_.busesDisplays, 0);
  // On the command line only a real-time case whose user wants them opens its onelines.
  TTesEnvironmentOptions::setUseDefaultOneline(false);
  // The two cases hold the same bytes and differ in name only, so a different outcome below can
  // come only from the "_RT_" in the name.
  fs::copy_file(folder_ / "grid.kyb", folder_ / "grid_RT_.kyb");
  WriteText(folder_ / "grid_RT_.kyd", "oneline");
  // Puts back the oneline removed above. The last row then opens nothing because of the rule for
  // command-line cases and not because the file is missing.
  fs::copy_file(folder_ / "grid_RT_.kyd", folder_ / "grid.kyd");
  // File, queued answer and onelines expected to open. In the last row a Yes is waiting, so a
  // question asked by mistake would open grid.kyd and fail the row.
  const std::tuple<const char*, int, std::vector<std::string>> commandLines[] = {
      {"grid_RT_.kyb", KyResultYes, {"grid_RT_.kyd"}},
      {"grid_RT_.kyb", KyResultNo, {}},
      {"grid.kyb", KyResultYes, {}},  // nobody is asked
  };
  for (const auto& [file, answer, opened] : commandLines) {
    SCOPED_TRACE(file);
    onelines_ = TFakeOnelines{};
    sink_.answers = {answer};
    TTesEnvironmentOptions::setMainOneLineFile(u"");
    const TKyCommandLineRun run = RunCommandLineWithoutWindow(*program_, {(folder_ / file).string()}, nullptr);
    EXPECT_EQ(run.ExitCode, 0) << run.ErrorText;
    EXPECT_EQ(onelines_.opened, opened);
  }
}

TEST_F(CaseFilesTest, TheTitleShowsTheCaseAndItsStatusAndTheClockStartsAtTheStartTime) {
  EXPECT_EQ(Session().SimulationTitle(), u"Korvanto Nim 14");
  // The case starts on a Saturday, a day and an hour into its week.
  OpenExampleAs("clock.kyb");
  std::string message, error;
  ASSERT_TRUE(TTesSimulationOptions::setStartDay(6, message)) << message;
  // 90000 seconds are 86400 + 3600. The full day moves the start day from 6 past the end of the
  // week to 0, and the remaining 3600 seconds become the current time, as the checks below expect.
  ASSERT_TRUE(TTesSimulationOptions::setStartTime(90000.0L, message)) << message;
  // The start day and time travel in the case file, so they are saved first; the open that follows
  // then sets the clock from what it read.
  ASSERT_TRUE(Session().SaveCurrentCase("", error)) << error;
  ASSERT_TRUE(Open("clock.kyb", 0, true)) << lastError_;
  EXPECT_EQ(Session().SimulationTitle(), u"Case: clock.kyb  Status: Initialized | Korvanto Nim 14");
  EXPECT_EQ(TTesSimulationOptions::getCurrentTime(), 3600.0L);
  EXPECT_EQ(TTesSimulationOptions::getCurrentDay(), 0);
  // Sets the status directly, without a simulation, to show that the title is built from the
  // status of the moment.
  Session().SetSimulationStatus(6);
  EXPECT_EQ(Session().SimulationTitle(), u"Case: clock.kyb  Status: Blackout | Korvanto Nim 14");
  EXPECT_TRUE(Session().CloseCase());
  EXPECT_EQ(Session().SimulationStatus(), 0);
  EXPECT_EQ(Session().SimulationTitle(), u"Korvanto Nim 14");
}

// While a running tool holds the case, every step that would give it up is refused and
// leaves the case as it was; the interactive ones tell the user, the unattended ones answer
// a failure without a box. Once the run is over each goes through again.
TEST_F(CaseFilesTest, EveryStepThatGivesUpTheCaseWaitsForTheRunThatHoldsIt) {
  OpenExampleAs("busy.kyb");
  const std::string path = (folder_ / "busy.kyb").string();
  struct TStep {
    const char* Name;
    // True when the refusal is shown in a message box; otherwise the box list must stay empty and
    // the reason come back in the error text or the log.
    bool Told;
    // Answers true when the step went through and the case was given up. The same function is run
    // twice, first while the case is held and then after it is released.
    std::function<bool(std::string&)> Run;
  };
  // The functions capture locals by reference, so they may only be called inside this test. Index
  // 0 of the recent cases is busy.kyb, because each step begins by opening it.
  const std::vector<TStep> steps = {
      {"Close Case", true, [&](std::string&) { return Session().CloseCase(); }},
      {"New Case", true, [&](std::string&) { return Session().NewCase(true, true); }},
      {"Open", true, [&](std::string& error) { return Session().OpenCaseFile(path, 0, false, error); }},
      {"read anew from the recent cases", true,
       [&](std::string& error) {
         std::u16string message;
         return OpenRecentCase(Session(), 0, message, error);
       }},
      {"unattended open (the command line)", false,
       [&](std::string& error) { return Session().OpenCaseFile(path, 0, true, error); }},
      {"automation OpenCase", false,
       [&](std::string& error) { return (error = Session().OpenCaseForAutomation(path)).empty(); }},
      {"automation CloseCase", false,
       [&](std::string& error) { return (error = Session().CloseCaseForAutomation()).empty(); }},
      {"script NewCase", false, [&](std::string& error) { return RunTypedScriptCommands("NewCase;", nullptr, error); }},
      {"new empty case asked of the program", false,
       [&](std::string& error) {
         test::TRecordingLog log;
         IKyLogSink* previousLog = SetKyLogSink(&log);
         // The message handler gives no result to test, so success is read from the change of the
         // present case and a refusal from the last line of the log.
         const TPowerSystem* was = GetPowerSystem();
         program_->HandleMessage(KyMsgNewEmptyCase, 0, 0);
         SetKyLogSink(previousLog);
         if (!log.lines.empty()) error = log.lines.back();
         return GetPowerSystem() != was;
       }},
      {"script OpenCase", false,
       [&](std::string& error) { return RunTypedScriptCommands("OpenCase(\"" + path + "\");", nullptr, error); }},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    // The previous step ended by giving the case up, so each step starts by opening it again. The
    // open is unattended and runs while nothing holds the case.
    ASSERT_TRUE(Open(path, 0, true)) << lastError_;
    const TPowerSystem* before = GetPowerSystem();
    // The case's lists and its initial event script stay with it too.
    ProgramCustomColors().Clear();
    // Exactly one colour and the script below act as marks: a step that clears the lists first and
    // is refused only afterwards would keep the case but lose these.
    ProgramCustomColors().AddColor(0x123456);
    SetCaseInitialScript("SolvePowerFlow;");
    std::string error;
    {
      // The case is held as long as this object lives. The closing brace of the block releases
      // both holders, and only then is the step tried again.
      const TKyCaseInUse outer;
      const TKyCaseInUse inner;  // runs nest
      sink_.boxes.clear();
      EXPECT_FALSE(step.Run(error));
      EXPECT_EQ(GetPowerSystem(), before);
      EXPECT_EQ(ProgramCustomColors().Count(), 1);
      EXPECT_EQ(CaseInitialScript(), "SolvePowerFlow;");
      EXPECT_EQ(Session().CaseFileName(), path);
      // Asserted and not merely expected, because the next line takes the front of the list, which
      // must not be empty when the user is told.
      ASSERT_EQ(sink_.boxes.size(), step.Told ? 1U : 0U);
      const std::string said = step.Told ? WideToUTF8(sink_.boxes.front().Text) : error;
      EXPECT_NE(said.find("in use by a running tool"), std::string::npos) << said;
    }
    // Drops the refusal text, so that a failure of the second attempt reports its own reason.
    error.clear();
    EXPECT_TRUE(step.Run(error)) << error;
  }
}

// The use count goes 1, 2, back to 1 when the exception unwinds the inner holder, and 0 at the end
// of the block. A run that fails by throwing therefore releases its own hold and leaves the outer
// one in force.
TEST_F(CaseFilesTest, TheCaseIsInUseUntilTheLastRunEndsHoweverItEnds) {
  EXPECT_FALSE(KyCaseInUse());
  {
    const TKyCaseInUse first;
    try {
      const TKyCaseInUse second;
      EXPECT_EQ(KyCaseUseCount(), 2);
      throw std::runtime_error("run failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(KyCaseInUse());
    // One holder is left at this point, which is enough to refuse a new case.
    EXPECT_FALSE(Session().NewCase());
  }
  EXPECT_FALSE(KyCaseInUse());
  EXPECT_TRUE(Session().NewCase());
}

// The number continues across cases in one session. The two explicit requests give NewOne1 and
// NewOne2, and the new case made with both arguments true brings its own oneline, which becomes
// NewOne3.
TEST_F(CaseFilesTest, NewOnelinesAreNumberedOnAcrossNewCases) {
  ASSERT_TRUE(Session().NewCase());
  // Starts from Run mode, so the mode 0 checked below can only come from creating the oneline.
  program_->Modes().EnterRunMode();
  EXPECT_TRUE(Session().NewOneline());
  EXPECT_EQ(program_->Modes().Mode(), 0);  // a new oneline is drawn in Edit mode
  EXPECT_TRUE(Session().NewOneline());
  ASSERT_TRUE(Session().NewCase(true, true));
  EXPECT_EQ(onelines_.created, (std::vector<std::string>{"NewOne1.kyd", "NewOne2.kyd", "NewOne3.kyd"}));
}

// Fills the same lists three times and empties them by a different route each time: a new case,
// closing the case, and a script loaded from an auxiliary file. The shared checks require all
// routes to clear the same things.
TEST_F(CaseFilesTest, ANewCaseStartsWithoutTheListsAndStatusOfTheLastOne) {
  OpenExampleAs("lists.kyb");
  Session().SetSimulationStatus(4);
  // Each fill must follow a clearing, since FillCaseBoundLists asserts exact counts; a route that
  // left something behind would also fail at the next fill.
  auto fill = [] { FillCaseBoundLists({"Owner details"}); };
  auto expectCleared = [] {
    EXPECT_FALSE(BusLayout()->Customized());
    EXPECT_EQ(BusLayout()->ColumnCount(), 0);
    EXPECT_EQ(ProgramCustomColors().Count(), 0);
    EXPECT_TRUE(KyDisplayOptionSets().IsEmpty());
    // The default entry alone, as it was.
    EXPECT_EQ(KyCustomFieldDescriptionList().Count(), 1);
    ASSERT_NE(KyCustomFieldDescriptionList().DefaultEntry(), nullptr);
    // The default entry must survive with its content. A reset that dropped it and made a new one
    // would lose the count of 8 set when the lists were filled.
    const TCustomFieldTypeDescription* kept = KyCustomFieldDescriptionList().DefaultEntry()->KindDescription(0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Count(), 8);
    EXPECT_EQ(KySupplementalClassifications().Count(), 0);
  };
  fill();
  ASSERT_TRUE(Session().NewCase());
  EXPECT_EQ(Session().SimulationStatus(), 0);
  expectCleared();
  // Closing a case takes them along too.
  fill();
  ASSERT_TRUE(Session().CloseCase());
  expectCleared();
  // So does a script's NewCase, with the initial event script of the last case.
  ASSERT_TRUE(Session().NewCase());
  // Needs the new case made just before, because closing the last one left no case in which to
  // look up the bus class.
  fill();
  SetCaseInitialScript("SolvePowerFlow;");
  WriteText(folder_ / "new.aux", "SCRIPT\n{\nNewCase;\n}\n");
  // Looked up only after the new case exists. The file is then loaded directly and not through the
  // session, so the clearing comes from the script's own NewCase.
  TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
  std::string error;
  ASSERT_TRUE(LoadAuxFile((folder_ / "new.aux").string(), model, KyAuxFileKindAux, nullptr, error)) << error;
  expectCleared();
  EXPECT_TRUE(CaseInitialScript().empty());
}

// Checks two things for each file type: nothing of the previous case's lists remains, and what the
// file itself holds is there. The second part then opens unreadable files and requires the
// opposite, that everything stays.
TEST_F(CaseFilesTest, AnOpenedCaseStartsFromTheListsOfANewCaseAndTakesItsFilesOwn) {
  // The native and auxiliary files hold the classification "Site" with a record of the case
  // under it; the common format file holds none.
  fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee300.cf", folder_ / "ieee300.cf");
  OpenExampleAs("lists.kyb");
  KySupplementalClassifications().FindOrAdd("Site");
  ASSERT_NE(GetPowerSystem()->SupplementalData().FindOrAdd("Site", "North"), nullptr);
  std::string error;
  // Both files are written while the record exists, so the native and the auxiliary reader each
  // have to restore the classification and the record under it.
  ASSERT_TRUE(Session().SaveCaseAs("lists.kyb", 0, error)) << error;
  ASSERT_TRUE(Session().SaveCaseAs("lists.aux", 17, error)) << error;
  const std::pair<const char*, std::uint8_t> rows[] = {{"lists.kyb", 0}, {"lists.aux", 17}, {"ieee300.cf", 9}};
  for (const auto& [file, type] : rows) {
    SCOPED_TRACE(file);
    // Type 9 is the common format file, which holds no classification. Its expected list is empty
    // even though the fill put "Site" into the program before the open.
    const bool withSite = type != 9;
    // The last case's lists know "Site" too.
    FillCaseBoundLists({"Owner details", "Site"});
    ASSERT_TRUE(Open(file, type, true)) << lastError_;
    EXPECT_FALSE(BusLayout()->Customized());
    EXPECT_EQ(BusLayout()->ColumnCount(), 0);
    EXPECT_EQ(ProgramCustomColors().Count(), 0);
    EXPECT_TRUE(KyDisplayOptionSets().IsEmpty());
    EXPECT_EQ(KyCustomFieldDescriptionList().Count(), 1);
    EXPECT_EQ(KySupplementalClassifications().Names(),
              withSite ? std::vector<std::string>{"Site"} : std::vector<std::string>{});
    // The record is looked up only for the files that hold it.
    if (!withSite) continue;
    int index = 0;
    const TKySupplementalData* north = GetPowerSystem()->SupplementalData().Find("Site", "North", index);
    ASSERT_NE(north, nullptr);
    // Compares pointers and not names: the record must refer to the entry now in the program's
    // list. A record still pointing at an entry from before the reset would fail here.
    EXPECT_EQ(north->GetClassification(), KySupplementalClassifications().Find("Site", index));
  }
  // A file that cannot be read keeps the present case with its lists.
  WriteText(folder_ / "broken.kyb", "not a case");
  // The section has no closing brace. This is the difference to fails.aux in the next test, whose
  // sections are whole and whose failure comes from its script.
  WriteText(folder_ / "broken.aux", "DATA (Bus, [BusNum, BusPUVolt])\n{\n 1 1.01\n");
  WriteText(folder_ / "broken.cf", "not a case");
  // Goes back to the case that holds the record "North", because the loop looks it up after every
  // failed open.
  ASSERT_TRUE(Open("lists.kyb", 0, true)) << lastError_;
  TPowerSystem* present = GetPowerSystem();
  FillCaseBoundLists({"Owner details", "Site"});
  // Receives the position from Find, which is not used here.
  int index = 0;
  const std::pair<const char*, std::uint8_t> broken[] = {{"broken.kyb", 0}, {"broken.aux", 17}, {"broken.cf", 9}};
  for (const auto& [file, type] : broken) {
    SCOPED_TRACE(file);
    EXPECT_FALSE(Open(file, type, true));
    // The same object and not an equal one: a failed open must not replace the case by a copy.
    EXPECT_EQ(GetPowerSystem(), present);
    EXPECT_TRUE(BusLayout()->Customized());
    EXPECT_EQ(ProgramCustomColors().Count(), 1);
    EXPECT_EQ(KyDisplayOptionSets().Count(), 1);
    EXPECT_EQ(KyCustomFieldDescriptionList().Count(), 2);
    EXPECT_EQ(KySupplementalClassifications().Count(), 2);
    EXPECT_NE(present->SupplementalData().Find("Site", "North", index), nullptr);
  }
}

// Here the lists are reset before the failure, so keeping them means putting them back. Every row
// fills one list, lets the open fail and compares a short text of the list's state before and
// after.
TEST_F(CaseFilesTest, AnAuxiliaryFileThatFailsAfterItsSectionsWereFoundWholeKeepsTheLists) {
  OpenExampleAs("kept.kyb");
  // The model and the class are taken once and used by all rows. That holds because every open in
  // this test must fail, so the present case and its classes stay the same throughout.
  TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
  const TKyObjectClass* busClass = GetPowerSystem()->FindObjectClass("Bus", false);
  ASSERT_NE(KyProgramCustomExpressions(), nullptr);
  ASSERT_NE(KyProgramCalculatedFields(), nullptr);
  // Each list the open resets: how to fill it and what it holds.
  struct TRow {
    // Names the list in the failure trace.
    const char* List;
    std::function<void()> Fill;
    // Gives the count and a mark or a name, enough to notice both a lost list and one restored
    // without its content. It must differ before and after Fill, which the loop asserts; otherwise
    // the row would prove nothing.
    std::function<std::string()> State;
  };
  const TRow rows[] = {
      {"custom field descriptions", [&] { KyCustomFieldDescriptionList().GetOrCreateEntry(busClass); },
       [&] {
         const bool bus = KyCustomFieldDescriptionList().FindEntry(busClass, false) != nullptr;
         return std::to_string(KyCustomFieldDescriptionList().Count()) + (bus ? "+" : "-");
       }},
      {"supplemental classifications and the case's records of them",
       [] {
         KySupplementalClassifications().FindOrAdd("Site");
         ASSERT_NE(GetPowerSystem()->SupplementalData().FindOrAdd("Site", "North"), nullptr);
       },
       [] {
         int index = 0;
         const TKySupplementalData* north = GetPowerSystem()->SupplementalData().Find("Site", "North", index);
         // A plus sign needs both the record and its link to the entry now in the list, so putting
         // back the names alone does not pass.
         const bool linked = north && north->GetClassification() == KySupplementalClassifications().Find("Site", index);
         return std::to_string(KySupplementalClassifications().Count()) + (linked ? "+" : "-");
       }},
      {"custom colours", [] { ProgramCustomColors().AddColors({0x123456, 0x654321}); },
       [] {
         std::string text;
         // Joins all the lines, so a change in the order or value of the colours shows as well as
         // a change in their number.
         for (const std::string& line : ProgramCustomColors().FillDialogStrings()) text += line + ";";
         return text;
       }},
      {"display option sets",
       [] { KyDisplayOptionSets().Add(std::make_unique<TKyFormOptions>("Last case")); },
       [] { return std::to_string(KyDisplayOptionSets().Count()) + (KyDisplayOptionSets().FindByName("Last case") ? "+" : "-"); }},
      {"bus view option sets", [] { KyBusViewOptionSets().Add(std::make_unique<TBusViewFormOptions>("Feeder view")); },
       [] { return KyBusViewOptionSets().Count() == 1 ? KyBusViewOptionSets().GetItem(0)->GetName() : std::string("?"); }},
      {"custom expressions",
       [] {
         bool created = false;
         ASSERT_NE(KyProgramCustomExpressions()->FindOrCreateByKey("Bus:2", true, created), nullptr);
       },
       [] {
         const TCustomExpressionList& list = *KyProgramCustomExpressions();
         return std::to_string(list.Count()) + (list.Count() ? list.GetObjectTypeAt(0) : std::string());
       }},
      {"calculated fields",
       [&] { KyProgramCalculatedFields()->Add(std::make_unique<TBGCalculatedField>("Load sum", model, busClass)); },
       [] {
         const TBGCalculatedFieldList& list = *KyProgramCalculatedFields();
         return list.Count() == 1 ? list.Item(0)->Name() : std::to_string(list.Count());
       }},
      {"grid layouts",
       [] {
         KyAddLayoutColumn(*BusLayout(), "BusName", 0, 80, 0, 0);
         BusLayout()->SetCustomized(true);
       },
       [] { return std::to_string(BusLayout()->Customized()) + ":" + std::to_string(BusLayout()->ColumnCount()); }},
      {"user-defined displays", [&] { KyUserDefinedDisplays().AddUserDefinedDisplay("Voltages", busClass, nullptr); },
       [&] {
         return std::to_string(KyUserDefinedDisplays().UserDefinedCount()) +
                (KyUserDefinedDisplays().FindUserDefinedDisplay("Voltages", busClass) ? "+" : "-");
       }},
      {"filters", [&] { KyFilterList().Add(std::make_unique<TFilter>(busClass, "High voltage")); },
       [&] { return std::to_string(KyFilterList().Count()) + (KyFilterList().FindByName(busClass, "High voltage") ? "+" : "-"); }},
      {"display-object criteria",
       [&] { KyDisplayObjectConditions().Add(std::make_unique<TDisplayObjectConditionPS>(model, CriteriaDisplayClasses(), "Marked")); },
       [] { return std::to_string(KyDisplayObjectConditions().Count()) + (KyDisplayObjectConditions().FindByName("Marked") ? "+" : "-"); }},
      {"shapefile export descriptions",
       [&] {
         KyShapefileExportDescriptions().Add(
             std::make_unique<TShapeFileExportDescription>(model, CriteriaDisplayClasses(), "Export"));
       },
       [] {
         const TDisplayObjectConditionList& list = KyShapefileExportDescriptions();
         return std::to_string(list.Count()) + (list.FindByName("Export") ? "+" : "-");
       }},
      // The style shows through the filter of the row before: it must point at the filter put back.
      {"geographic data view styles",
       [&] {
         // Add hands back the stored style, which is completed in place. The filter looked up
         // below was added by the filters row, so that row has to stay before this one.
         TGeoDataViewStyle* style = KyGeoDataViewStyles().Add(
             std::make_unique<TGeoDataViewStyle>("Load areas", GetPowerSystem(), busClass));
         style->Visibility = TGeoVisibility::Filter;
         style->Filter = KyFilterList().FindByName(busClass, "High voltage");
         style->FilterName = "High voltage";  // as the style's filter field sets both
         ASSERT_NE(style->Filter, nullptr);
       },
       [&] {
         const TGeoDataViewStyle* style = KyGeoDataViewStyles().FindByNameAndClass("Load areas", busClass);
         const TFilter* filter = KyFilterList().FindByName(busClass, "High voltage");
         return std::to_string(KyGeoDataViewStyles().Count()) +
                (style && filter && style->Filter == filter ? "+" : "-");
       }},
      {"geographic data view option sets",
       [] { KyGeoDataViewOptionSets().Add(std::make_unique<TGeoDataViewOptions>("Regional", GetPowerSystem())); },
       [] {
         const TGeoDataViewOptionsList& sets = KyGeoDataViewOptionSets();
         return std::to_string(sets.Count()) + (sets.FindByName("Regional") ? "+" : "-");
       }},
      {"the tools' case-specific options",
       [] {
         std::string m;
         // std::to_string prints six decimals, so the tolerance is chosen to fit: the state reads
         // "0.000123/77". A value such as 0.0000001 would print as 0.000000 and hide a lost
         // setting.
         ASSERT_TRUE(TTesSolutionOptions::setConvergenceTol(0, 0.000123L, m)) << m;
         ASSERT_TRUE(TTesSolutionOptions::setMaxItr(0, 77, m)) << m;
       },
       [] {
         return std::to_string(static_cast<double>(TTesSolutionOptions::getConvergenceTol(0))) + "/" +
                std::to_string(TTesSolutionOptions::getMaxItr(0));
       }},
  };
  // Its sections are whole, so the lists are reset; its script then fails.
  WriteText(folder_ / "fails.aux",
            "DATA (Bus, [BusNum, BusPUVolt])\n{\n 1 1.05\n}\nSCRIPT\n{\nNoSuchScriptCommand;\n}\n");
  TPowerSystem* present = GetPowerSystem();
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.List);
    // Taken before the fill and not assumed to be empty, because the lists filled by earlier rows
    // stay filled until the test ends.
    const std::string empty = row.State();
    row.Fill();
    const std::string filled = row.State();
    ASSERT_NE(filled, empty);
    // The script names an unknown command, so the open fails only after its data section has been
    // accepted.
    EXPECT_FALSE(Open("fails.aux", 17, true));
    EXPECT_EQ(GetPowerSystem(), present);
    EXPECT_EQ(row.State(), filled);
  }
  // The last row changed process-wide solution options; this returns the class to its factory
  // values for the tests that run afterwards.
  TTesSolutionOptions::ClassInfo().initFieldsFromFactory();
}

// Saves the companion file's name into the case, opens the case and reads the voltage the file
// sets for bus 1. Each row has its own voltage, so a file loaded for an earlier row cannot make a
// later one pass.
TEST_F(CaseFilesTest, ACaseOpensItsAuxiliaryFileWhateverTheLetterCaseOfItsExtension) {
  OpenExampleAs("named.kyb");
  const std::pair<const char*, double> rows[] = {{"lower.aux", 1.011}, {"UPPER.AUX", 1.022}, {"mixed.aUx", 1.033}};
  std::string error;
  for (const auto& [name, volt] : rows) {
    SCOPED_TRACE(name);
    WriteText(folder_ / name, "DATA (Bus, [BusNum, BusPUVolt], AUXDEF)\n{\n 1 " + std::to_string(volt) + "\n}\n");
    // Switches automatic loading on; with it off, the named file would stay unread and the voltage
    // unchanged.
    TTesEnvironmentOptions::setSEODoNotAutoLoadAuxilaryFile(false);
    TTesEnvironmentOptions::setSEOAuxiliaryFile(name);
    // The auxiliary file's name has to be in the case file before the open, since that is where
    // the open finds it.
    ASSERT_TRUE(Session().SaveCurrentCase("", error)) << error;
    ASSERT_TRUE(Open("named.kyb", 0, true)) << lastError_;
    EXPECT_NEAR(GetPowerSystem()->Buses().front()->GetVoltPU(), volt, 1e-9);
  }
  // The option is process-wide, so the last name is removed here and does not reach another test.
  TTesEnvironmentOptions::setSEOAuxiliaryFile("");
}

// Opens the same case three times with different companions beside it: an auxiliary file with
// time-step data, then a contingency file, and finally an auxiliary file that must be passed over
// because the case does not validate.
TEST_F(CaseFilesTest, AReadCaseTakesItsCompanionFilesTimeStepDataAndBaseCase) {
  OpenExampleAs("study.kyb");
  std::string error;
  ASSERT_TRUE(WriteTSBFile(*GetPowerSystem(), (folder_ / "steps.tsb").string(), 11, error)) << error;
  // Removes the list from memory, so that a list found after the open can only have been read from
  // the file.
  GetPowerSystem()->SetTimePointList(nullptr);
  // The case names its auxiliary file, and time-step data in a folder that does not exist:
  // the file of that name beside the case is taken instead.
  WriteText(folder_ / "extra.aux", "DATA (Bus, [BusNum, BusPUVolt], AUXDEF)\n{\n 1 1.0345\n}\n");
  TTesEnvironmentOptions::setSEODoNotAutoLoadAuxilaryFile(false);
  TTesEnvironmentOptions::setSEOAuxiliaryFile("extra.aux");
  TTesSimulationOptions::setTSBFileAutoLoad(true);
  // Names a folder that is never created, which forces the search for steps.tsb beside the case.
  TTesSimulationOptions::setTSBFileDefault((folder_ / "gone" / "steps.tsb").string());
  ASSERT_TRUE(Session().SaveCurrentCase("", error)) << error;
  TTesEnvironmentOptions::setAutoSaveBaseCaseOnLoad(2);
  ASSERT_TRUE(Open("study.kyb", 0, true)) << lastError_;
  EXPECT_DOUBLE_EQ(GetPowerSystem()->Buses().front()->GetVoltPU(), 1.0345);
  // The name went in as a bare "extra.aux" and comes back as the full path of the file that was
  // read. The time-step option is likewise replaced by the path actually found.
  EXPECT_EQ(TTesEnvironmentOptions::getSEOAuxiliaryFile(), (folder_ / "extra.aux").string());
  EXPECT_NE(GetPowerSystem()->TimePointList(), nullptr);
  EXPECT_EQ(TTesSimulationOptions::getTSBFileDefault(), (folder_ / "steps.tsb").string());
  EXPECT_NE(GetBaseCase(), nullptr);  // 2 always stores the opened case
  // Without an auxiliary file the contingency file beside the case is read.
  WriteText(folder_ / "study.ctg", "EVENT Trip\nBRANCH 1 2 1 OPEN\nEND\n");
  // While an auxiliary file is named, it is the companion that gets loaded; the name must be
  // emptied and saved before the contingency file has its turn.
  TTesEnvironmentOptions::setSEOAuxiliaryFile("");
  ASSERT_TRUE(Session().SaveCurrentCase("", error)) << error;
  ASSERT_TRUE(Open("study.kyb", 0, true)) << lastError_;
  // Asserted first, so the set is not asked for when the case has none.
  ASSERT_TRUE(GetPowerSystem()->HasCTGSet());
  EXPECT_EQ(GetPowerSystem()->CTGSet().Count(), 1);
  // A case with validation errors, read in Run mode, is told and stays in Edit mode without
  // its auxiliary file.
  TTesEnvironmentOptions::setSEOAuxiliaryFile("extra.aux");
  ASSERT_TRUE(Session().SaveCurrentCase("", error)) << error;
  // The new voltage, 1.0777, would show if the file were loaded in spite of the errors.
  WriteText(folder_ / "extra.aux", "DATA (Bus, [BusNum, BusPUVolt], AUXDEF)\n{\n 1 1.0777\n}\n");
  program_->Modes().EnterRunMode();
  TKyAppModes::THooks hooks;
  // The hook reports one error whatever the case holds, so the test needs no case that is really
  // faulty.
  hooks.Validate = [](TPowerSystem&) { return TKyCaseValidation{1, 0}; };
  program_->Modes().SetHooks(hooks);
  // Opened as an attended case, because the message box about the errors is part of what is
  // checked.
  ASSERT_TRUE(Open("study.kyb", 0, false)) << lastError_;
  EXPECT_NE(GetPowerSystem()->Buses().front()->GetVoltPU(), 1.0777);
  // The companion's name is dropped as well, so the case no longer claims a file it did not load.
  EXPECT_TRUE(TTesEnvironmentOptions::getSEOAuxiliaryFile().empty());
  EXPECT_EQ(program_->Modes().Mode(), 0);
  EXPECT_TRUE(AskedFor("KYS_Msg_CaseHasValidationErrors"));
}

// Solving on load needs both Run mode and the option: the rows leave out one of them at a time and
// expect the stored voltage to stay.
TEST_F(CaseFilesTest, ACaseOpenedInRunModeIsSolvedWhenTheOptionsAskForIt) {
  OpenExampleAs("solve.kyb");
  GetPowerSystem()->Buses()[4]->SetVoltPolar(0.95, -0.15);  // off its solution (about 1.02)
  std::string error;
  // The disturbed voltage has to be in the file, since every row opens the case again and starts
  // from it.
  ASSERT_TRUE(Session().SaveCurrentCase("", error)) << error;
  // The process-wide option is kept here and put back at the end of the test.
  const bool kept = TTesEnvironmentOptions::getAutoSolveOnLoad();
  // Mode, the auto-solve option, and whether the case is solved after the open; mode 1 is Run and
  // 0 is Edit.
  const std::tuple<int, bool, bool> rows[] = {{1, true, true}, {1, false, false}, {0, true, false}};
  for (const auto& [mode, autoSolve, solved] : rows) {
    SCOPED_TRACE(std::to_string(mode) + (autoSolve ? " auto-solve" : ""));
    TTesEnvironmentOptions::setAutoSolveOnLoad(autoSolve);
    program_->Modes().EnterMode(mode);
    ASSERT_TRUE(Open("solve.kyb", 0, true)) << lastError_;
    const double volt = GetPowerSystem()->Buses()[4]->GetVoltPU();
    // 1.0 separates the two outcomes: an unsolved case shows the stored 0.95 and a solved one
    // about 1.02.
    EXPECT_EQ(volt > 1.0, solved) << volt;
  }
  TTesEnvironmentOptions::setAutoSolveOnLoad(kept);
}

// Three steps are cancelled in turn, an open, a new case and a project save, and each must leave
// the same case object in place. Only the final OK lets it be replaced.
TEST_F(CaseFilesTest, UnsavedTimeStepChangesGoOnlyWhenTheUserAgrees) {
  OpenExampleAs("steps.kyb");
  TPowerSystem* before = GetPowerSystem();
  before->SetTimePointList(std::make_shared<TKyOPFTimePointList>(before));
  // The question depends on this mark; the list itself is empty and has never been written to a
  // file.
  before->TimePointList()->SetModified(true);
  sink_.answers = {KyResultCancel};
  // The question comes even though this open is unattended, because going on would lose the
  // changes.
  EXPECT_FALSE(Open("steps.kyb", 0, true));
  EXPECT_EQ(GetPowerSystem(), before);
  EXPECT_TRUE(AskedFor("KYS_Msg_ChangesMadeTimeStepContinue"));
  // A new case and a project save are cancelled the same way.
  sink_.answers = {KyResultCancel};
  EXPECT_FALSE(Session().NewCase());
  EXPECT_EQ(GetPowerSystem(), before);
  TKyProjectSaveRequest request;
  request.ProjectFile = "steps.kyp";
  std::string error;
  sink_.answers = {KyResultCancel};
  EXPECT_EQ(Session().SaveProject(request, error), TKyCaseSession::TProjectSaveResult::Cancelled);
  // A cancelled save must also leave project mode, or the session would go on as if a project were
  // being written.
  EXPECT_FALSE(Session().ProjectMode());
  EXPECT_FALSE(fs::exists(folder_ / "steps.kyp"));
  sink_.answers = {KyResultOK};
  EXPECT_TRUE(Open("steps.kyb", 0, true)) << lastError_;
  EXPECT_NE(GetPowerSystem(), before);
}

// The Open dialog lists "All case files" first and shows the kind the file-type table lists at
// its own position (1); the chosen filter names the type unless the name has another kind's
// extension, "All case files" the extension's. The Append dialog lists only the kinds a case is
// appended from.
TEST_F(CaseFilesTest, TheOpenDialogTakesItsFilterFromTheFileTypeTable) {
  WriteText(folder_ / "there.kyo", "");
  WriteText(folder_ / "there.raw", "");
  // The tests and the table count differently: the table's OpenIndex is 1, and "All case files"
  // stands before it, so in the 1-based dialog this kind is filter 2.
  const std::uint8_t listed = 28;  // the one type the Open list names
  const int listedIndex = KyFileTypeRec(listed)->OpenIndex;
  ASSERT_EQ(listedIndex, 1);
  const std::vector<TKyCaseFileFilter> open = OpenCaseFileFilters();
  const int all = 1;  // 1-based: the first
  // FilterIndexOfType counts from 0 and the dialog from 1, hence the added 1 here and for the PTI
  // kind below.
  const int own = FilterIndexOfType(open, listed) + 1;
  ASSERT_EQ(own, listedIndex + 1);  // after "All case files"
  const int pti = FilterIndexOfType(open, 2) + 1;
  // The extension .dat belongs to no kind, so the chosen filter decides: with the PTI filter this
  // file is type 2, despite the .kyo inside its name.
  WriteText(folder_ / "named.kyo.dat", "");
  struct Row {
    const char* What;
    bool Append;
    std::uint8_t Type;
    int Preset;       // the filter the dialog is given
    int ChosenIndex;  // 0: the user cancels
    // Both the name the fake dialog gives back and the name expected afterwards; for the cancel it
    // repeats the starting name.
    const char* Name;
    bool Answer;
    // 99 is the value the variable starts with, so a 99 afterwards shows that a cancel did not
    // touch it.
    std::uint8_t ChosenType;
  };
  const Row rows[] = {
      {"an existing file of a listed filter", false, listed, own, own, "there.kyo", true, listed},
      {"a type the list lacks presets the table's first kind", false, 0, own, own, "there.kyo", true, listed},
      {"another kind's filter names its type", false, 0, own, pti, "named.kyo.dat", true, 2},
      {"a name with another kind's extension is of that kind", false, 0, own, own, "there.raw", true, 2},
      {"All case files: the extension's type", false, 0, own, all, "there.raw", true, 2},
      {"All case files and no known extension give 0", false, 0, own, all, "kept.kyb.txt", false, 0},
      {"a missing file is reported", false, listed, own, own, "missing.kyo", false, listed},
      {"a cancel keeps the name", false, 0, own, 0, "kept.kyb", false, 99},
      {"append: the PTI type presets the first kind", true, 2, 2, 2, "there.raw", true, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    sink_.boxes.clear();
    int presetIndex = -1;
    std::vector<std::string> shown;
    // Notes the preset filter and the listed texts before it answers, so both are checked even
    // when the user cancels. A cancel returns before the name and the index are changed.
    const auto dialog = [&](const std::vector<TKyCaseFileFilter>& filters, std::string& name, int& filterIndex) {
      presetIndex = filterIndex;
      for (const TKyCaseFileFilter& filter : filters) shown.push_back(filter.Text);
      if (row.ChosenIndex == 0) return false;
      name = row.Name;
      filterIndex = row.ChosenIndex;
      return true;
    };
    std::string name = "kept.kyb";
    std::uint8_t chosen = 99;
    EXPECT_EQ(Session().AskCaseFileName(row.Type, row.Append, dialog, chosen, name), row.Answer);
    EXPECT_EQ(presetIndex, row.Preset);
    EXPECT_EQ(name, row.Name);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().rfind("All case files (", 0), 0U) << shown.front();
    if (row.Append) {
      // Native, PTI, GE, Common Format and auxiliary kinds only; the first names its type.
      const std::vector<TKyCaseFileFilter> append = AppendCaseFileFilters();
      EXPECT_EQ(shown.size(), append.size());
      for (const TKyCaseFileFilter& filter : append) {
        // The entry for all case files has no type and combines several patterns, so only the
        // single kinds are compared with the allowed ones.
        if (!filter.FileType) continue;
        const std::string& p = filter.Patterns.front();
        EXPECT_TRUE(p == "*.kyb" || p == "*.raw" || p == "*.epc" || p == "*.cf" || p == "*.aux") << filter.Text;
      }
    } else {
      EXPECT_EQ(shown[1], "Korvantine Nim Binary (*.kyo)");
    }
    EXPECT_EQ(chosen, row.ChosenType);
    // Two rows name a file that does not exist, and only those may show the box. The cancelled row
    // keeps a name without a file too, but must not be told about it.
    EXPECT_EQ(AskedFor("KYS_Msg_FileDoesNotExistInThisDir"),
              std::string(row.Name) == "missing.kyo" || std::string(row.Name) == "kept.kyb.txt");
  }
}

// ---- Templates and projects ----

TEST_F(CaseFilesTest, ATemplateKeepsTheSettingsAndIsAppliedOnlyWhenTheUserAgrees) {
  OpenExampleAs("base.kyb");
  std::string message;
  // Day 3 is what the template records; the present case is set to 5 afterwards, so the day tells
  // whether the template was applied.
  ASSERT_TRUE(TTesSimulationOptions::setStartDay(3, message));
  // One oneline is on offer, so an empty "saved" list below means that the template save left it
  // alone and not that there was none.
  onelines_.files = {"base.kyd"};
  std::string error;
  // A template save writes the settings and leaves the case, its name, type and onelines.
  EXPECT_TRUE(Session().SaveCaseAs("look.kyt", 1, error)) << error;
  EXPECT_TRUE(fs::exists(folder_ / "look.kyt"));
  EXPECT_EQ(Session().CaseFileName(), (folder_ / "base.kyb").string());
  EXPECT_EQ(Session().SaveFileType(), 0);
  EXPECT_TRUE(onelines_.saved.empty());
  TPowerSystem* present = GetPowerSystem();
  ASSERT_TRUE(TTesSimulationOptions::setStartDay(5, message));
  sink_.answers = {KyResultNo};
  // Answering No still counts as a successful open: the step was handled, and only the settings
  // were left as they were.
  EXPECT_TRUE(Open("look.kyt", 1, false));
  EXPECT_EQ(TTesSimulationOptions::getStartDay(), 5);
  sink_.answers = {KyResultYes};
  EXPECT_TRUE(Open("look.kyt", 1, false)) << lastError_;
  EXPECT_EQ(TTesSimulationOptions::getStartDay(), 3);
  EXPECT_EQ(GetPowerSystem(), present);  // the present case took the settings
  // The type stays that of the native case and does not become the template's type 1.
  EXPECT_EQ(Session().CaseFileType(), 0);
  EXPECT_TRUE(AskedFor("KYS_Msg_ApplyTemplateToCase"));
}

// Builds two archives by hand from files in the test's folder and opens them in a subfolder, so
// extracted files can be told from their sources. The second archive differs in that its start-up
// script names an event script.
TEST_F(CaseFilesTest, AProjectOpensWhatItsStartupScriptNames) {
  OpenExampleAs("plant.kyb");
  WriteText(folder_ / "rename.aux", "DATA (Bus, [BusNum, BusPUVolt], AUXDEF)\n{\n 2 1.0456\n}\n");
  WriteText(folder_ / "plant.kyd", "oneline");
  WriteText(folder_ / "events.scp", "EVENTS\nEND\n");
  TKyProjectStartup startup;
  startup.TypeKeyword = "KYB";
  startup.CaseFile = "plant.kyb";
  startup.DataFiles = {"rename.aux"};
  startup.OnelineFiles = {"plant.kyd"};
  startup.AutoStart = true;
  // The start-up script is found whatever the letter case of its name.
  WriteText(folder_ / "openkyp.scp", ProjectStartupScriptText(startup));
  std::string error;
  // An entry of the archive's own name does not replace the archive.
  WriteText(folder_ / "plant.kyp", "not the project");
  const std::vector<std::string> files{(folder_ / "plant.kyb").string(), (folder_ / "rename.aux").string(),
                                       (folder_ / "plant.kyd").string(), (folder_ / "openkyp.scp").string(),
                                       (folder_ / "plant.kyp").string()};
  // The archives get a folder of their own because a project is extracted beside itself; in the
  // source folder every file would already exist.
  fs::create_directories(folder_ / "out");
  ASSERT_TRUE(WriteProjectArchive((folder_ / "out" / "plant.kyp").string(), files, error)) << error;
  startup.ScriptFile = "events.scp";
  // Rewriting the start-up script does not change plant.kyp, which was written before; only
  // scripted.kyp receives the new text.
  WriteText(folder_ / "openkyp.scp", ProjectStartupScriptText(startup));
  std::vector<std::string> withScript = files;
  withScript.push_back((folder_ / "events.scp").string());
  ASSERT_TRUE(WriteProjectArchive((folder_ / "out" / "scripted.kyp").string(), withScript, error)) << error;

  Session().OnelineOpenSettings().OpenOnelineDiagrams = true;
  ASSERT_TRUE(Open("out/plant.kyp", 12, false)) << lastError_;
  EXPECT_TRUE(fs::exists(folder_ / "out" / "rename.aux"));  // extracted beside the project
  // The current case is the extracted copy and not the plant.kyb the archive was made from.
  EXPECT_EQ(Session().CaseFileName(), (folder_ / "out" / "plant.kyb").string());
  EXPECT_DOUBLE_EQ(GetPowerSystem()->Buses()[1]->GetVoltPU(), 1.0456);
  EXPECT_EQ(onelines_.opened, std::vector<std::string>{"plant.kyd"});
  // The first project names no event script, so none may be set; scripted.kyp sets one further
  // down.
  EXPECT_TRUE(Session().ScriptFileName().empty());
  EXPECT_EQ(program_->Modes().Mode(), 1);  // AUTOSTART
  EXPECT_TRUE(TTesEnvironmentOptions::getAutoStart());
  const std::vector<TKyCaseHistory::TEntry>& history = Session().History().Entries();
  // Asserted because the next lines read the first two entries.
  ASSERT_GE(history.size(), 2u);
  EXPECT_EQ(history[0].FileName, (folder_ / "out" / "plant.kyp").string());
  EXPECT_EQ(history[0].Kind, 12);
  EXPECT_NE(history[1].FileName, Session().CaseFileName());  // the project's case is not listed

  ASSERT_TRUE(Open("out/plant.kyp", 12, true)) << lastError_;  // still the project
  ASSERT_TRUE(Open("out/scripted.kyp", 12, true)) << lastError_;
  EXPECT_EQ(Session().ScriptFileName(), (folder_ / "out" / "events.scp").string());
  // A user's project does not drop a modified case without asking.
  Session().SetInteractive(true);
  // Asking depends on both the interactive session and the modified mark; the cancel then has to
  // stop the project before its case replaces the present one.
  GetPowerSystem()->SetModified(true);
  TPowerSystem* present = GetPowerSystem();
  sink_.answers = {KyResultCancel};
  EXPECT_FALSE(Open("out/plant.kyp", 12, false));
  EXPECT_EQ(GetPowerSystem(), present);
  EXPECT_TRUE(AskedFor("KYS_Msg_SaveModifiedCase:2"));
}

// Each archive fails at a different stage: it is missing, has no entries, has no start-up script,
// has a damaged entry, or names a case that is not there. The present case and its name must
// survive all of them.
TEST_F(CaseFilesTest, AnArchiveThatIsNoProjectOpensNothing) {
  OpenExampleAs("kept.kyb");
  TPowerSystem* present = GetPowerSystem();
  std::string error;
  WriteText(folder_ / "note.txt", "no start-up script here");
  ASSERT_TRUE(WriteProjectArchive((folder_ / "nostart.kyp").string(), {(folder_ / "note.txt").string()}, error));
  WriteText(folder_ / "empty.kyp", std::string("PK\x05\x06", 4) + std::string(18, '\0'));  // an archive without entries
  WriteText(folder_ / "openkyp.scp", "INITIALIZATION\nCASE KYB \"absent.kyb\"\nEND\n");
  ASSERT_TRUE(WriteProjectArchive((folder_ / "nocase.kyp").string(), {(folder_ / "openkyp.scp").string()}, error));
  // A damaged entry: the stored bytes of the script changed after the checksum was taken.
  std::string damaged;
  {
    std::ifstream in(folder_ / "nocase.kyp", std::ios::binary);
    // The whole file is in memory and the stream closed before the changed bytes are written under
    // another name.
    damaged.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::size_t at = damaged.find("absent");
  // The word can be found in the raw bytes only because the entry is stored uncompressed; should
  // that change, the test stops here instead of damaging a wrong place.
  ASSERT_NE(at, std::string::npos);
  // "absent" becomes "Xbsent". The length stays the same, so the archive's structure still fits
  // and only the checksum of the entry no longer matches.
  damaged[at] = 'X';
  WriteText(folder_ / "damaged.kyp", damaged);
  // Has to be gone before the loop, because its absence after damaged.kyp is the sign that nothing
  // was extracted.
  fs::remove(folder_ / "openkyp.scp");
  struct Row {
    const char* File;
    const char* Shown;  // null: nothing shown
  };
  // The order matters: nocase.kyp holds an intact start-up script that may be extracted into this
  // same folder, so it comes after the damaged archive, whose row checks that no such file
  // appeared.
  const Row rows[] = {
      {"missing.kyp", "KYS_Msg_ProjectKYPSpecDoesNotExist:1"},
      {"empty.kyp", "KYS_Msg_ArchiveSpecIsEmptyTryAgain"},
      {"nostart.kyp", "KYS_Msg_ValidProjectsMustContainFile:1"},
      {"damaged.kyp", "KYS_Msg_ArchiveHasErrorNotUnzipped:1"},
      {"nocase.kyp", nullptr},  // a project whose case cannot be opened is no success
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.File);
    sink_.boxes.clear();
    EXPECT_FALSE(Open(row.File, 12, true));
    EXPECT_EQ(GetPowerSystem(), present);
    EXPECT_EQ(Session().CaseFileName(), (folder_ / "kept.kyb").string());
    if (row.Shown) {
      EXPECT_TRUE(AskedFor(row.Shown));
    }
    // Nothing is extracted from a damaged archive.
    if (std::string(row.File) == "damaged.kyp") {
      EXPECT_FALSE(fs::exists(folder_ / "openkyp.scp"));
    }
  }
}

// Writes the archive with libzip directly, since the entry names need folders, parent steps, an
// absolute path and backslashes. Each entry must be extracted under its last name part alone:
// "../x.txt" becomes x.txt beside the project.
TEST_F(CaseFilesTest, ProjectEntriesLandInTheProjectsFolderUnderTheirBareNames) {
  OpenExampleAs("plant.kyb");
  WriteText(folder_ / "openkyp.scp", "INITIALIZATION\nCASE KYB \"plant.kyb\"\nEND\n");
  // Two levels deep, so that every way out would land inside the test's folder, where it can be
  // checked: one step up is "deep" and two steps up is folder_.
  fs::create_directories(folder_ / "deep" / "inner");
  const std::string project = (folder_ / "deep" / "inner" / "odd.kyp").string();
  int zipError = 0;
  zip_t* archive = zip_open(project.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zipError);
  ASSERT_NE(archive, nullptr);
  const std::pair<std::string, std::string> entries[] = {
      {"sub/openkyp.scp", (folder_ / "openkyp.scp").string()},
      {"sub/plant.kyb", (folder_ / "plant.kyb").string()},
      {"../x.txt", (folder_ / "openkyp.scp").string()},
      {(folder_ / "absolute.txt").string(), (folder_ / "openkyp.scp").string()},
      {"..\\..\\back.txt", (folder_ / "openkyp.scp").string()}};
  for (const auto& [name, file] : entries) {
    // Start 0 and length -1 take the whole file. libzip reads it only in zip_close, so the source
    // files must still exist then.
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
    // Once this succeeds, the archive owns the source and frees it itself.
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  ASSERT_EQ(zip_close(archive), 0);
  ASSERT_TRUE(Open(project, 12, true)) << lastError_;
  for (const char* name : {"x.txt", "absolute.txt", "back.txt", "plant.kyb"})
    EXPECT_TRUE(fs::exists(folder_ / "deep" / "inner" / name)) << name;
  // These three places are where x.txt, back.txt and absolute.txt would be if the names were
  // followed as written.
  EXPECT_FALSE(fs::exists(folder_ / "deep" / "x.txt"));
  EXPECT_FALSE(fs::exists(folder_ / "back.txt"));
  EXPECT_FALSE(fs::exists(folder_ / "absolute.txt"));
}

// A project opened again writes its files over those beside it, except a workbook written
// since it came out of the project (a test's scores went into it): that one stays, and the
// extraction names it. A workbook as the project holds it, or none, is the project's copy.
TEST_F(CaseFilesTest, AProjectOpenedAgainKeepsAWorkbookWrittenSince) {
  const fs::path source = folder_ / "source", target = folder_ / "target";
  fs::create_directories(source);
  fs::create_directories(target);
  WriteText(source / "openkyp.scp", "INITIALIZATION\nEND\n");
  // Two workbooks and a text file. One workbook and the text are changed later, which separates
  // the rule for workbooks from the rule for everything else.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"scored.xls", "blank book"}, {"untouched.xlsx", "blank book"}, {"notes.txt", "the project's notes"}};
  std::vector<std::string> paths = {(source / "openkyp.scp").string()};
  for (const auto& [name, text] : files) {
    WriteText(source / name, text);
    paths.push_back((source / name).string());
  }
  const std::string project = (folder_ / "day.kyp").string();
  std::string error, startup;
  ASSERT_TRUE(WriteProjectArchive(project, paths, error)) << error;
  // Passed to every extraction; the checks after each call expect that call's result and not a sum
  // over several calls.
  std::vector<std::string> entries, kept;
  ASSERT_EQ(ExtractProjectArchive(project, target.string(), startup, error, &entries, &kept), TKyProjectExtract::OK);
  EXPECT_TRUE(kept.empty());
  // The text differs from the "blank book" in the project, which is what marks the workbook as
  // written since.
  WriteText(target / "scored.xls", "the scores");
  WriteText(target / "notes.txt", "changed notes");
  ASSERT_EQ(ExtractProjectArchive(project, target.string(), startup, error, &entries, &kept), TKyProjectExtract::OK);
  EXPECT_EQ(kept, std::vector<std::string>{"scored.xls"});
  // The start-up script and the three files: a workbook that is kept still counts as an entry of
  // the project.
  EXPECT_EQ(entries.size(), 4U);
  EXPECT_EQ(ReadText(target / "scored.xls"), "the scores");
  EXPECT_EQ(ReadText(target / "untouched.xlsx"), "blank book");
  EXPECT_EQ(ReadText(target / "notes.txt"), "the project's notes");
  // With no workbook in the folder there is nothing to protect, so the project's blank copy is
  // written again and none is named as kept.
  fs::remove(target / "scored.xls");
  ASSERT_EQ(ExtractProjectArchive(project, target.string(), startup, error, &entries, &kept), TKyProjectExtract::OK);
  EXPECT_TRUE(kept.empty());
  EXPECT_EQ(ReadText(target / "scored.xls"), "blank book");
}

// Saves a project, opens a copy of it in another folder and compares the files, the start-up
// script and the case with what went in. The request is filled step by step and reused for the
// refused, the saved and the repeated save.
TEST_F(CaseFilesTest, ASavedProjectGivesItsFilesBackWhenOpened) {
  // A case never saved cannot become a project.
  ASSERT_TRUE(Session().NewCase());
  TKyProjectSaveRequest request;
  request.ProjectFile = "plant.kyp";
  std::string error;
  EXPECT_EQ(Session().SaveProject(request, error), TKyCaseSession::TProjectSaveResult::Refused);
  EXPECT_TRUE(AskedFor("KYS_Msg_KYBCaseNotSavedYetNeedsSave"));
  EXPECT_FALSE(fs::exists(folder_ / "plant.kyp"));

  OpenExampleAs("plant.kyb");
  WriteText(folder_ / "events.scp", "EVENTS\nEND\n");
  WriteText(folder_ / "look.kyt", "template");
  WriteText(folder_ / "extra.aux", "DATA (Bus, [BusNum, BusPUVolt], AUXDEF)\n{\n 2 1.0456\n}\n");
  WriteText(folder_ / "plant.kyd", "oneline");
  WriteText(folder_ / "notes.txt", "notes");
  onelines_.files = {"plant.kyd", "", "PLANT.KYD"};  // one file twice, one window without a file
  request.EventScript = "events.scp";
  request.TemplateFile = "look.kyt";
  request.AuxFiles = {"extra.aux"};
  request.FurtherFiles = {"look.kyt", "absent.txt", "notes.txt"};  // the template once in the archive
  request.AutoStart = false;
  sink_.boxes.clear();
  // A further file that does not exist is reported but does not stop the save.
  ASSERT_EQ(Session().SaveProject(request, error), TKyCaseSession::TProjectSaveResult::Saved) << error;
  EXPECT_FALSE(Session().ProjectMode());
  EXPECT_TRUE(AskedFor("KYS_Msg_FileNotLocatedNotAdded:1"));
  ASSERT_FALSE(Session().History().Entries().empty());
  EXPECT_EQ(Session().History().Entries()[0].FileName, (folder_ / "plant.kyp").string());
  EXPECT_EQ(Session().History().Entries()[0].Kind, 12);

  // Opened elsewhere, the project gives every file back and names them in its script.
  fs::create_directories(folder_ / "copy");
  // In a fresh folder every file found later must have come out of the archive.
  fs::copy_file(folder_ / "plant.kyp", folder_ / "copy" / "plant.kyp");
  // Only the onelines opened by the project itself are to be compared.
  onelines_.opened.clear();
  ASSERT_TRUE(Open("copy/plant.kyp", 12, true)) << lastError_;
  for (const char* name : {"plant.kyb", "events.scp", "look.kyt", "extra.aux", "plant.kyd", "notes.txt", "OPENKYP.SCP"})
    EXPECT_TRUE(fs::exists(folder_ / "copy" / name)) << name;
  EXPECT_FALSE(fs::exists(folder_ / "copy" / "absent.txt"));
  EXPECT_EQ(Session().CaseFileName(), (folder_ / "copy" / "plant.kyb").string());
  EXPECT_EQ(Session().ScriptFileName(), (folder_ / "copy" / "events.scp").string());
  EXPECT_EQ(onelines_.opened, std::vector<std::string>{"plant.kyd"});
  EXPECT_DOUBLE_EQ(GetPowerSystem()->Buses()[1]->GetVoltPU(), 1.0456);
  TKyProjectStartup startup;
  // The script is read back to check entries the open does not reveal, such as the template and
  // the AUTOSTART setting.
  ASSERT_TRUE(ReadProjectStartupScript((folder_ / "copy" / "OPENKYP.SCP").string(), startup, error)) << error;
  EXPECT_EQ(startup.TypeKeyword, "KYB");
  EXPECT_EQ(startup.TemplateFile, "look.kyt");
  EXPECT_EQ(startup.DataFiles, std::vector<std::string>{"extra.aux"});
  // The three windows give one entry: "PLANT.KYD" is the same file as "plant.kyd" whatever its
  // letter case, and the window without a file is left out.
  EXPECT_EQ(startup.OnelineFiles.size(), 1u);
  EXPECT_FALSE(startup.AutoStart);

  // An existing project stays when the user answers No, and is replaced on Yes.
  const auto written = fs::last_write_time(folder_ / "plant.kyp");
  // The present case is still the copy's; the case in the test's folder is opened again so that
  // the next save aims at the first project.
  Open("plant.kyb", 0, true);
  sink_.answers = {KyResultNo};
  EXPECT_EQ(Session().SaveProject(request, error), TKyCaseSession::TProjectSaveResult::Cancelled);
  EXPECT_FALSE(Session().ProjectMode());
  // The unchanged write time shows that the archive was not even rewritten with the same content.
  EXPECT_EQ(fs::last_write_time(folder_ / "plant.kyp"), written);
  EXPECT_TRUE(AskedFor("KYS_Msg_TheProjectFileAlreadyExists:1"));
  sink_.answers = {KyResultYes};
  request.FurtherFiles.clear();
  EXPECT_EQ(Session().SaveProject(request, error), TKyCaseSession::TProjectSaveResult::Saved) << error;
}

// The word goes into the start-up script and tells a later open how to read the case. A type
// without a word gives an empty text, as 24 and 17 do in the table.
TEST_F(CaseFilesTest, AProjectNamesTheCaseByTheTypeItWasReadAs) {
  const std::pair<std::uint8_t, const char*> words[] = {{0, "KYB"}, {2, "PTI"}, {5, "PTI"}, {7, "PTI"},
                                                        {8, "GE"},  {24, ""},   {17, ""}};
  for (const auto& [type, word] : words) EXPECT_EQ(ProjectCaseTypeWord(type), word) << int(type);
  OpenExampleAs("plant.kyb");
  std::string error;
  // Saving as RAW makes plant.raw the session's case, so the project has to take that file and its
  // word, not the native case it began as.
  ASSERT_TRUE(Session().SaveCaseAs("plant.raw", 5, error)) << error;
  TKyProjectSaveRequest request;
  request.ProjectFile = "raw.kyp";
  ASSERT_EQ(Session().SaveProject(request, error), TKyCaseSession::TProjectSaveResult::Saved) << error;
  TKyProjectStartup startup;
  // Read straight from the test's folder without opening the project: the save leaves its start-up
  // script beside the archive.
  ASSERT_TRUE(ReadProjectStartupScript((folder_ / "OPENKYP.SCP").string(), startup, error)) << error;
  EXPECT_EQ(startup.TypeKeyword, "PTI");
  EXPECT_EQ(startup.CaseFile, "plant.raw");
}

// ---- Saving ----

// A "Save it first?" Yes never writes the native format into a file of another format: a
// case read from a RAW file is written back as RAW under its name, whichever step gives the
// case up; a case that cannot be saved under its own name is saved under a native name the
// save-as dialog gives, and stays when there is none.
TEST_F(CaseFilesTest, AYesToSaveItFirstKeepsTheFormatOfTheFileTheCaseCameFrom) {
  OpenExampleAs("grid.kyb");
  std::string error;
  ASSERT_TRUE(Session().SaveCaseAs("grid.raw", 48, error)) << error;
  const struct {
    const char* Step;
    // The step that should raise the question about saving and then go through after a Yes.
    std::function<bool()> GiveUp;
  } rows[] = {
      {"another case opened", [&] { return Open("grid.kyb", 0, false); }},
      {"the case closed", [&] { return Session().CloseCase(); }},
      {"a new case", [&] { return Session().NewCase(); }},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Step);
    // A different name per row, ROW1 to ROW3, because all rows write the same grid.raw and an
    // earlier row's content must not satisfy a later one.
    const std::string name = "ROW" + std::to_string(++n);
    // Switched off while the row is set up, so that opening the file asks nothing and uses up no
    // queued answer.
    Session().SetInteractive(false);
    ASSERT_TRUE(Open("grid.raw", 2, true)) << lastError_;  // by the PTI Raw Data filter
    Session().SetInteractive(true);
    GetPowerSystem()->Buses()[1]->SetName(name);
    GetPowerSystem()->SetModified(true);
    sink_.boxes.clear();
    sink_.answers = {KyResultYes};
    ASSERT_TRUE(row.GiveUp());
    EXPECT_TRUE(AskedFor("KYS_Msg_SaveModifiedCase:2"));
    std::ifstream in(folder_ / "grid.raw", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind from position 0 tests the start of the text: a file beginning with "KYB" would be a
    // native case written under the .raw name.
    EXPECT_NE(text.rfind("KYB", 0), 0u);
    EXPECT_NE(text.find("'" + name), std::string::npos);
    Session().SetInteractive(false);
    ASSERT_TRUE(Open("grid.raw", 2, true)) << lastError_;
    EXPECT_EQ(GetPowerSystem()->Buses()[1]->GetName(), name);
  }

  // A new case has no name of its own: Yes asks the save-as dialog for a native one.
  Session().SetInteractive(true);
  ASSERT_TRUE(Session().NewCase());
  GetPowerSystem()->SetModified(true);
  sink_.answers = {KyResultYes};
  EXPECT_FALSE(Session().CloseCase());  // no dialog: the case stays
  EXPECT_NE(GetPowerSystem(), nullptr);
  std::string proposed;
  // Captured by reference in the dialog below, so changing it later changes the name the same
  // dialog gives.
  std::string chosen = "fresh.kyb";
  Session().SetReleaseSaveAsDialog([&](std::string& fileName, std::uint8_t& fileType) {
    proposed = fileName;
    fileName = (folder_ / chosen).string();
    fileType = 0;
    return true;
  });
  sink_.answers = {KyResultYes};
  EXPECT_TRUE(Session().CloseCase());
  // The dialog is offered a native name, although the case itself had none.
  EXPECT_EQ(fs::path(proposed).extension(), ".kyb");
  EXPECT_TRUE(fs::is_regular_file(folder_ / "fresh.kyb"));

  // A case read from an auxiliary file keeps that file as it was (its script sections are not
  // the case's): Yes asks for a native name.
  Session().SetInteractive(false);
  ASSERT_TRUE(Open("grid.kyb", 0, true)) << lastError_;
  ASSERT_TRUE(Session().SaveCaseAs("grid.aux", 17, error)) << error;
  {
    std::ofstream script(folder_ / "grid.aux", std::ios::app);
    script << "SCRIPT\n{\nLogAdd(\"kept\");\n}\n";
  }
  // Taken after the script section was appended, so the comparison at the end covers that section
  // too.
  const std::string auxBefore = test::ReadFileText(folder_ / "grid.aux");
  ASSERT_TRUE(Open("grid.aux", 17, true)) << lastError_;
  Session().SetInteractive(true);
  GetPowerSystem()->SetModified(true);
  proposed.clear();
  chosen = "from_aux.kyb";
  sink_.answers = {KyResultYes};
  EXPECT_TRUE(Session().CloseCase()) << lastError_;
  EXPECT_EQ(fs::path(proposed).extension(), ".kyb");
  EXPECT_TRUE(fs::is_regular_file(folder_ / "from_aux.kyb"));
  EXPECT_EQ(test::ReadFileText(folder_ / "grid.aux"), auxBefore);
  // The dialog refers to local variables, so it is removed before they go out of scope.
  Session().SetReleaseSaveAsDialog({});
}

// A RAW case read by the PTI Raw Data filter is saved under its name in the revision its file
// is in; a revision the program does not write (33) in the nearest one it writes (32).
TEST_F(CaseFilesTest, ACaseReadFromARawFileIsSavedInTheRevisionItWasReadIn) {
  OpenExampleAs("grid.kyb");
  std::string error;
  // The file-type table's RAW kinds and the revision each writes; 33 is one read only.
  const struct {
    // 0 means that no kind writes this revision, so the file is copied from the shared test data
    // instead of being saved by the program.
    std::uint8_t Type;
    int Revision, Saved;
  } rows[] = {{7, 23, 23}, {3, 27, 27}, {24, 29, 29}, {26, 30, 30}, {40, 31, 31}, {48, 32, 32}, {0, 33, 32}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Revision);
    const std::string name = "rev" + std::to_string(row.Revision) + ".raw";
    if (row.Type != 0) {
      ASSERT_TRUE(Open("grid.kyb", 0, true)) << lastError_;
      ASSERT_TRUE(Session().SaveCaseAs(name, row.Type, error)) << error;
    } else {
      fs::copy_file(test::SharedDataFolder() + "/cases/raw/mp_case14_v33.raw", folder_ / name);
    }
    // Makes sure of the starting revision; otherwise a file already in the expected revision could
    // hide a wrong save.
    ASSERT_EQ(RawRevisionOfFile((folder_ / name).string()), row.Revision);
    // Opened as type 2, the general PTI filter, whatever kind wrote the file. The revision must
    // therefore be taken from the file and not from the type.
    ASSERT_TRUE(Open(name, 2, true)) << lastError_;
    GetPowerSystem()->Buses()[1]->SetName("Saved");
    GetPowerSystem()->SetModified(true);
    // An empty name saves under the case's own name, which here overwrites the file just read.
    ASSERT_TRUE(Session().SaveCurrentCase("", error)) << error;
    EXPECT_EQ(RawRevisionOfFile((folder_ / name).string()), row.Saved);
    ASSERT_TRUE(Open(name, 2, true)) << lastError_;
    EXPECT_EQ(GetPowerSystem()->Buses()[1]->GetName(), "Saved");
  }
  // Revision 28 lies as far from 27 as from 29, and the lower one is taken: 27, which type 3
  // writes. A revision above the range, such as 99, gives type 48, which writes 32.
  EXPECT_EQ(RawFileTypeWritingRevision(28), 3);
  EXPECT_EQ(RawFileTypeWritingRevision(99), 48);
}

// The notice depends on the longest name against the format's limit: 12 characters fit RAW exactly
// and are too long for the common format's 8. The notice informs and does not ask, so the file is
// written either way.
TEST_F(CaseFilesTest, AFormatThatCutsBusNamesSaysSoAndStillSaves) {
  OpenExampleAs("names.kyb");
  GetPowerSystem()->Buses().front()->SetName("TwelveLetter");  // 12 characters
  struct Row {
    const char* File;
    std::uint8_t Type;
    const char* Expected;  // null: no notice
  };
  const Row rows[] = {
      {"v32.raw", 48, nullptr},
      {"cf.cf", 9,
       "The chosen file format keeps bus names of at most 8 characters.\n"
       "Longer bus names of this case are cut in the saved file.\n\n"
       "Names that are alike in their first characters may then no longer be told apart.\n"
       "To keep them apart, give such buses names of at most 6 characters before you save.\n"
       "The case is saved now."},
      {"native.kyb", 0, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.File);
    sink_.boxes.clear();
    std::string error;
    EXPECT_TRUE(Session().SaveCaseAs(row.File, row.Type, error)) << error;
    EXPECT_TRUE(fs::exists(folder_ / row.File));
    if (row.Expected) {
      // Asserted because the text of the first box is read next.
      ASSERT_EQ(sink_.boxes.size(), 1u);
      EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text), row.Expected);
    } else {
      EXPECT_TRUE(sink_.boxes.empty());
    }
  }
  // One character over the RAW limit is told too.
  GetPowerSystem()->Buses().front()->SetName("ThirteenChars");
  sink_.boxes.clear();
  std::string error;
  EXPECT_TRUE(Session().SaveCaseAs("long.raw", 48, error)) << error;
  ASSERT_EQ(sink_.boxes.size(), 1u);
  // The caption holds the text before the number, so caption and "12" together must open the
  // message; this checks the limit that is filled in.
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text).rfind(Msg("KYS_Msg_SavingToACaseLimitsBusNames:1") + "12", 0), 0u);
}

TEST_F(CaseFilesTest, ACaseWithValidationErrorsIsSavedWithAWarning) {
  OpenExampleAs("faulty.kyb");
  TKyAppModes::THooks hooks;
  // The hook reports two errors for any case, so both saves meet the warning without a faulty case
  // being built.
  hooks.Validate = [](TPowerSystem&) { return TKyCaseValidation{2, 0}; };
  program_->Modes().SetHooks(hooks);
  test::TRecordingLog log;
  IKyLogSink* previousLog = SetKyLogSink(&log);
  std::string error;
  EXPECT_TRUE(Session().SaveCaseAs("saved.kyb", 0, error)) << error;
  EXPECT_EQ(Session().SaveCaseForAutomation((folder_ / "served.kyb").string(), "KYB"), "");
  // The log is a local variable, so the previous sink is put back before the function can end.
  SetKyLogSink(previousLog);
  EXPECT_TRUE(fs::exists(folder_ / "saved.kyb"));
  EXPECT_TRUE(fs::exists(folder_ / "served.kyb"));
  // One line from each save: the one from the session and the one through automation.
  EXPECT_EQ(log.Count(WideToUTF8(GetLogText("KyMain", "KYS_Log_WarningCaseHasValidationErrors"))), 2);
}

// The rows cover the three settings of the prompt; the second part checks which format the
// onelines are saved in and how an auto-save is told apart.
TEST_F(CaseFilesTest, OnelinesAreSavedWithTheCaseAsTheUserChooses) {
  OpenExampleAs("lines.kyb");
  onelines_.files = {"a.kyd", "b.kyd", "c.kyd"};
  std::string message;
  struct Row {
    const char* What;
    int Mode;  // 0 always, 1 ask, 2 never
    std::vector<std::string> Files;
    std::deque<int> Answers;
    std::vector<std::string> Saved;
    // One log line is expected for each oneline left out, whether by the setting or by an answer.
    int NotSavedLines;
    int Buttons;  // of the questions; 0: none asked
  };
  // The "to all" buttons make sense only with several onelines, so a single one is asked with Yes
  // and No alone.
  const int all = KyBtnYes | KyBtnNo | KyBtnNoToAll | KyBtnYesToAll;
  // In "no, then yes to all", a.kyd is refused, and the second answer saves b.kyd and covers c.kyd
  // without a third question. That makes two boxes, two saved files and one log line.
  const Row rows[] = {
      {"always", 0, {"a.kyd", "b.kyd", "c.kyd"}, {}, {"a.kyd", "b.kyd", "c.kyd"}, 0, 0},
      {"never", 2, {"a.kyd", "b.kyd"}, {}, {}, 2, 0},
      {"yes, then no to all", 1, {"a.kyd", "b.kyd", "c.kyd"}, {KyResultYes, KyResultNoToAll}, {"a.kyd"}, 2, all},
      {"no, then yes to all", 1, {"a.kyd", "b.kyd", "c.kyd"}, {KyResultNo, KyResultYesToAll}, {"b.kyd", "c.kyd"}, 1, all},
      {"one oneline is asked yes or no", 1, {"a.kyd"}, {KyResultYes}, {"a.kyd"}, 0, KyBtnYes | KyBtnNo},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    ASSERT_TRUE(TTesEnvironmentOptions::setDefaultOnelinePrompt(row.Mode, message)) << message;
    onelines_.files = row.Files;
    onelines_.saved.clear();
    sink_.boxes.clear();
    sink_.answers = row.Answers;
    test::TRecordingLog log;
    IKyLogSink* previousLog = SetKyLogSink(&log);
    std::string error;
    EXPECT_TRUE(Session().SaveCurrentCase("", error)) << error;
    SetKyLogSink(previousLog);
    EXPECT_EQ(onelines_.saved, row.Saved);
    EXPECT_EQ(log.Count(WideToUTF8(GetLogText("KyMain", "KYS_Log_DidNotSaveOneline:1"))), row.NotSavedLines);
    // As many boxes as queued answers: a "to all" answer must end the questions, and the settings
    // "always" and "never" must ask none.
    EXPECT_EQ(sink_.boxes.size(), row.Answers.size());
    for (const TKyMessageBoxRequest& box : sink_.boxes) EXPECT_EQ(box.Buttons, row.Buttons);
  }
  // The onelines take the format of the case's version; the auto-save marks its copies.
  ASSERT_TRUE(TTesEnvironmentOptions::setDefaultOnelinePrompt(0, message));
  onelines_.files = {"a.kyd"};
  // Case type, then the format index and version code expected for its onelines; types 0 and 48
  // share the same pair.
  const std::tuple<std::uint8_t, int, int> formats[] = {{10, 0, 11}, {38, 89, 196}, {0, 92, 230}, {48, 92, 230}};
  for (const auto& [type, index, version] : formats) {
    const TKyOnelineFormat format = OnelineFormatForCaseType(type);
    EXPECT_EQ(std::make_pair(format.FormatIndex, format.VersionCode), std::make_pair(index, version)) << int(type);
  }
  std::string error;
  // Saving as type 10 must hand the pair 0 and 11 from the table above to the host.
  ASSERT_TRUE(Session().SaveCaseAs("old.kyb", 10, error)) << error;
  EXPECT_EQ(onelines_.lastFormat, std::make_pair(0, 11));
  EXPECT_FALSE(onelines_.lastAutoSaving);
  program_->Modes().EnterEditMode();
  ASSERT_TRUE(Session().AutoSave());
  EXPECT_TRUE(onelines_.lastAutoSaving);
  EXPECT_GT(onelines_.recorded, 0);  // the arrangement goes into the case file
}

// The same check is in force for all saves here. A cancel writes nothing and keeps the case's
// name, an OK goes on, and in server mode the save goes on without a box.
TEST_F(CaseFilesTest, ASaveThatDropsTransientStabilityDataIsConfirmed) {
  OpenExampleAs("dynamic.kyb");
  // Claims for every case that data would be lost, so no transient stability data has to be built.
  SetTransientStabilitySaveCheck([](const TPowerSystem&) { return true; });
  std::string error;
  sink_.answers = {KyResultCancel};
  EXPECT_FALSE(Session().SaveCaseAs("refused.kyb", 0, error));
  EXPECT_FALSE(fs::exists(folder_ / "refused.kyb"));
  EXPECT_EQ(Session().CaseFileName(), (folder_ / "dynamic.kyb").string());
  EXPECT_TRUE(AskedFor("KYS_Msg_TransientStabilityCaseSave"));
  sink_.answers = {KyResultOK};
  EXPECT_TRUE(Session().SaveCaseAs("agreed.kyb", 0, error)) << error;
  // Nobody is asked by the automation server: the save goes on.
  sink_.boxes.clear();
  // A process-wide flag, set for the two saves below and cleared at once, since with it on no
  // later test would be asked anything.
  RemotixServerMode = true;
  EXPECT_EQ(Session().SaveCaseForAutomation((folder_ / "served.kyb").string(), "KYB"), "");
  EXPECT_TRUE(Session().SaveCurrentCase("", error)) << error;
  RemotixServerMode = false;
  EXPECT_TRUE(sink_.boxes.empty());
}

// Saves a reduced copy of the case for a moment: the case is consolidated, written under a second
// name and expanded again. The session must afterwards look as if nothing had been saved, down to
// the modified mark and the recent cases.
TEST_F(CaseFilesTest, TheConsolidatedCaseIsSavedBesideTheCaseWhichKeepsItsNameAndTypes) {
  OpenExampleAs("grid.kyb");
  WriteText(folder_ / "grid.ctg", "EVENT Trip\nBRANCH 1 2 1 OPEN\nEND\n");
  // Gives the case a contingency, which the last row expects to be written to the .CON file beside
  // the RAW file.
  ReadContingencyTextFile(*GetPowerSystem(), (folder_ / "grid.ctg").string(), false);
  // The mark must still be set after every row, because the consolidated copy does not count as a
  // save of the case itself.
  GetPowerSystem()->SetModified(true);
  onelines_.files = {"grid.kyd"};
  using Result = TKyCaseSession::TSaveAsResult;
  struct Row {
    const char* What;
    const char* SettingsName;
    std::uint8_t SaveType;
    bool Ask, Preserves;
    Result Expected;
    std::vector<std::string> Written;
  };
  // The name is the settings' name, or the case's when that is empty, without its extension, plus
  // "_Consolidated" and the extension of the save type. "arch.kyb" saved as type 9 therefore gives
  // arch_Consolidated.cf.
  const Row rows[] = {
      {"after the case's name", "", 0, false, false, Result::Saved, {"grid_Consolidated.kyb"}},
      {"after the settings' name, in their type", "arch.kyb", 9, false, false, Result::Saved, {"arch_Consolidated.cf"}},
      {"a name without extension keeps its letters", "archive", 0, false, false, Result::Saved,
       {"archive_Consolidated.kyb"}},
      {"a cancelled name writes nothing", "", 0, true, false, Result::Cancelled, {}},
      {"a RAW save with breakers kept writes the contingencies", "", 48, false, true, Result::Saved,
       {"grid_Consolidated.raw", "grid_Consolidated.CON"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    // Collects a letter per call, so the text records both which of the two callbacks ran and in
    // what order.
    std::string steps, proposed;
    TKyCaseSession::TConsolidatedSave settings;
    settings.FileName = row.SettingsName;
    settings.SaveType = row.SaveType;
    settings.AskName = row.Ask;
    settings.PreservesBreakers = row.Preserves;
    settings.Consolidate = [&] { steps += "C"; };
    settings.Expand = [&] { steps += "E"; };
    // Notes the proposed name and cancels. It matters only in the row with AskName set; the other
    // rows save although this dialog would refuse.
    const auto dialog = [&](std::string& name, std::uint8_t&) {
      proposed = fs::path(name).filename().string();
      return false;
    };
    const std::size_t historyBefore = Session().History().Entries().size();
    std::string error;
    EXPECT_EQ(Session().SaveConsolidatedCase(settings, dialog, error), row.Expected) << error;
    for (const std::string& file : row.Written) EXPECT_TRUE(fs::exists(folder_ / file)) << file;
    // "CE" means consolidated once and then expanded once. After a cancel the text is empty: the
    // name is settled before the case is touched.
    EXPECT_EQ(steps, row.Expected == Result::Saved ? "CE" : "");
    if (row.Ask) {
      EXPECT_EQ(proposed, "grid_Consolidated.kyb");
    }
    EXPECT_EQ(Session().CaseFileName(), (folder_ / "grid.kyb").string());
    EXPECT_EQ(Session().CaseFileType(), 0);
    EXPECT_EQ(Session().SaveFileType(), 0);
    EXPECT_TRUE(GetPowerSystem()->GetModified());
    EXPECT_EQ(Session().History().Entries().size(), historyBefore);
  }
}

}  // namespace case_files_test
}  // namespace ky
