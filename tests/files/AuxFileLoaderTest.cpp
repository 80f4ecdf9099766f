/*
 * Runs the auxiliary-file loader end to end, on small files written to a folder of the test's own
 * and on text held in memory. Scripts in those files call Note, a statement registered for the
 * length of each test, which appends its argument to the fixture's journal; the order of the
 * entries shows which statements ran and where a run stopped. Failures are read back from the
 * error string, the recording log and the general message list. That list, the main-window handler
 * and the registry of script actions are shared by the process, so tests clear the list before
 * counting, put the handler back and unregister Note.
 */
#include "files/AuxFileLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "objects/ScriptRunner.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "support/TestTempPath.h"

namespace ky {
namespace aux_file_loader_test {

namespace fs = std::filesystem;

// "Note(x);" appends x to the journal; "Note(fail);" fails.
class TNoteAction : public TScriptAction {
 public:
  // The journal is held by reference, so entries outlive the action that made them.
  TNoteAction(std::vector<std::string>& journal, std::string arg)
      : journal_(journal), arg_(std::move(arg)) {}
  bool Execute(TKyGenericDataModel*&, std::string& errorText) override {
    // "folder" notes the name of the script folder.
    journal_.push_back(arg_ == "folder" ? fs::path(GetScriptFolder()).filename().string() : arg_);
    // The argument is already in the journal here, so a failing Note(fail) still leaves "fail"
    // behind. On success errorText keeps whatever the caller had in it.
    if (arg_ == "fail") errorText = "failed";
    return arg_ != "fail";
  }

 private:
  std::vector<std::string>& journal_;
  std::string arg_;
};

// Turns Note statements into actions that all write to the one journal given at construction.
class TNoteClass : public TScriptActionClass {
 public:
  explicit TNoteClass(std::vector<std::string>& journal) : journal_(journal) {}
  std::string objectName() const override { return "Note"; }
  // Accepts exactly one argument: Note() and Note(a, b) are refused with a text, while a good
  // statement leaves errorText alone.
  bool CheckStatement(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText, TScriptAction*) const override {
    if (arguments.size() == 1) return true;
    errorText = "Note takes one argument";
    return false;
  }
  std::unique_ptr<TScriptAction> CreateForStatement(TKyGenericDataModel* model,
                                                    const TScriptStatement& statement, bool& valid,
                                                    std::string& errorText) const override {
    valid = CheckStatement(model, statement.Arguments, errorText, nullptr);
    // An action is returned even for a refused statement, with the verdict in valid. The argument
    // list may therefore be empty here and must not be indexed blindly: Note() yields an action
    // with an empty argument.
    return std::make_unique<TNoteAction>(journal_,
                                         statement.Arguments.empty() ? "" : statement.Arguments[0]);
  }

 private:
  std::vector<std::string>& journal_;
};

class AuxFileLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAuxFileServices();
    RegisterScriptActionClass(note);
    // The test's name keeps tests apart: with seed 0, RunScriptText works in
    // ky_auxloader_0_RunScriptText.
    folder = ky::test::TestFolder() /
             ("ky_auxloader_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  void TearDown() override {
    // Pairs with SetUp: note is a member of the fixture and must leave the registry before the
    // fixture is destroyed.
    UnregisterScriptActionClass(note);
    // The error_code overload keeps a failed removal from throwing; leftovers are ignored.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // Returns the full path of the written file. A name such as "sub/custom.aux" needs its subfolder
  // to exist already, because the stream does not create folders.
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = folder / name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a loader opens it.
    std::ofstream(path) << text;
    return path.string();
  }

  // Declared before note, which keeps a reference to it: members are destroyed in reverse order,
  // so the journal outlives note.
  std::vector<std::string> journal;
  TNoteClass note{journal};
  fs::path folder;
  TPowerSystem powerCase{"test"};
  // A variable rather than a plain &powerCase, since script actions take the model pointer by
  // non-const reference.
  TKyGenericDataModel* model = &powerCase;
  test::TRecordingLog log;
  std::string error;
};

constexpr const char* kSections =
    "SCRIPT first\n{\nNote(a);\nNote(b);\n}\n"
    "// a comment between sections\n"
    "SCRIPT second\n{\nNote(c);\n}\n";

TEST_F(AuxFileLoaderTest, RunsOneNamedSectionOrTheWholeFile) {
  const std::string file = Write("sections.aux", kSections);
  // Kinds works as bit flags: 1 admits SCRIPT sections, 2 DATA sections and 3 both.
  struct Row {
    const char* Section;
    std::uint8_t Kinds;
    bool Ok;
    std::vector<std::string> Ran;
  };
  // Names match regardless of case and outer blanks, so " FIRST " runs a and b. An empty name
  // selects the whole file, and a name that matches nothing is a failure.
  const std::vector<Row> rows = {
      {"second", 3, true, {"c"}},
      {" FIRST ", 1, true, {"a", "b"}},
      {"", 3, true, {"a", "b", "c"}},
      {"first", 2, false, {}},  // only DATA sections asked: the SCRIPT section does not count
      {"third", 3, false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Section);
    journal.clear();
    log.lines.clear();
    EXPECT_EQ(LoadAuxFileSection(file, model, error, r.Section, r.Kinds, &log, nullptr, true), r.Ok);
    EXPECT_EQ(journal, r.Ran);
    // The heading of rule, start line and rule is expected for failing rows too. The assertion
    // guards the indexing below.
    ASSERT_GE(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[1], "Starting load of auxiliary file: " + file);
    EXPECT_EQ(log.lines[0], std::string(80, '-'));
    EXPECT_EQ(log.lines[2], std::string(80, '-'));
    // The error must name the section asked for, with its outer blanks trimmed.
    if (!r.Ok) {
      EXPECT_NE(error.find(std::string(TrimBlankView(r.Section))), std::string::npos) << error;
    }
  }
}

TEST_F(AuxFileLoaderTest, LoadingADataFileRunsItsScriptsAndStopsAtAnUnknownCommand) {
  const std::string file =
      Write("unknown.aux", "SCRIPT\n{\nNote(before);\nNoSuchCommand(1);\nNote(after);\n}\n");
  EXPECT_FALSE(LoadAuxFile(file, model, KyAuxFileKindAux, &log, error));
  // Commands are looked up as the run reaches them: Note(before) has taken effect by the time the
  // unknown one stops the script, and Note(after) is not reached.
  EXPECT_EQ(journal, std::vector<std::string>{"before"});
  EXPECT_NE(error.find(UnknownScriptCommandText("NoSuchCommand")), std::string::npos) << error;
  EXPECT_TRUE(log.Has("Script: Note(before)"));
  EXPECT_TRUE(log.Has(UnknownScriptCommandText("NoSuchCommand")));
}

TEST_F(AuxFileLoaderTest, AMissingFileIsReported) {
  const std::string missing = (folder / "nowhere.aux").string();
  EXPECT_FALSE(LoadAuxFile(missing, model, KyAuxFileKindAux, &log, error));
  EXPECT_NE(error.find(missing), std::string::npos);
  // Without a log, the error string alone carries the report.
  EXPECT_FALSE(LoadAuxFileSection(missing, model, error, "", 3, nullptr, nullptr, true));
  EXPECT_NE(error.find(missing), std::string::npos);

  // The message form: a box (answered by default without a user) kept in the message list.
  GeneralMessageList().Clear();
  EXPECT_FALSE(LoadAuxFileWithMessages(missing, model, nullptr, nullptr, KyCreateNever, false));
  ASSERT_EQ(GeneralMessageList().Count(), 1);
  const std::string shown = WideToUTF8(GeneralMessageList().Strings(0));
  // The caption comes in two halves, :1 before the path and :2 after it. The expected text uses
  // the same lookup, so it does not depend on the wording.
  EXPECT_EQ(shown, WideToUTF8(GetMsgText("FileIO", "KYS_Msg_ThefileyouspecifieddoesnotexistTryagain:1")) +
                       missing +
                       WideToUTF8(GetMsgText("FileIO", "KYS_Msg_ThefileyouspecifieddoesnotexistTryagain:2")));
}

// A custom file that is not there is passed over: no box, no log line, no refresh.
TEST_F(AuxFileLoaderTest, AMissingCustomFileIsSkippedSilently) {
  GeneralMessageList().Clear();
  test::TRecordingLog quiet;
  // Static, so that the lambda below can count without a capture. The assignment after it matters
  // when the test is repeated in one process, where the initializer does not run again.
  static int refreshes = 0;
  refreshes = 0;
  // The handler adds the result of a comparison, so messages other than the refresh add 0.
  const TKyMainWindowMessageHandler previous = SetMainWindowMessageHandler(
      [](std::uint32_t message, std::intptr_t, std::intptr_t) { refreshes += message == KyMsgRefreshAllDisplays; });
  LoadCustomAuxFile(model, &quiet, (folder / "nowhere.aux").string(), true);
  EXPECT_EQ(GeneralMessageList().Count(), 0);
  EXPECT_TRUE(quiet.lines.empty());
  EXPECT_EQ(refreshes, 0);
  // A file that is there is read and refreshes the displays.
  const std::string file = Write("there.aux", "SCRIPT\n{\nNote(there);\n}\n");
  LoadCustomAuxFile(model, &quiet, file, true);
  // Put back before the closing checks, so later tests do not call into this counter.
  SetMainWindowMessageHandler(previous);
  EXPECT_EQ(journal, std::vector<std::string>{"there"});
  EXPECT_EQ(refreshes, 1);
}

TEST_F(AuxFileLoaderTest, ARefusedFileShowsTheReadersError) {
  // The script parses, so the refusal comes from running it: the text "failed" set by Note has to
  // travel up into the message box.
  const std::string file = Write("bad.aux", "SCRIPT\n{\nNote(fail);\n}\n");
  GeneralMessageList().Clear();
  EXPECT_FALSE(LoadAuxFileWithMessages(file, model, &log, nullptr, KyCreateNever, false));
  ASSERT_EQ(GeneralMessageList().Count(), 1);
  const std::string shown = WideToUTF8(GeneralMessageList().Strings(0));
  // The box shows the path, a colon and a blank line, then the reader's own error.
  EXPECT_NE(shown.find(file + ":\n\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("failed"), std::string::npos) << shown;
}

TEST_F(AuxFileLoaderTest, ScriptsOfAFileWorkInItsFolderWithoutChangingTheCurrentFolder) {
  const fs::path before = fs::current_path();
  // Write does not create folders, so the subfolder has to be there first.
  fs::create_directories(folder / "sub");
  const std::string file = Write("sub/custom.aux", "SCRIPT\n{\nNote(folder);\n}\n");
  LoadCustomAuxFile(model, &log, file, false);
  // Note(folder) records the last part of the script folder while the script runs, here "sub".
  EXPECT_EQ(journal, std::vector<std::string>{"sub"});
  EXPECT_EQ(fs::current_path(), before);
  // The script folder is set for the load only and is empty again afterwards.
  EXPECT_EQ(GetScriptFolder(), "");
}

TEST_F(AuxFileLoaderTest, RunScriptText) {
  EXPECT_TRUE(RunScriptText(model, &log, "Note(1); Note(2);", error));
  EXPECT_EQ(journal, (std::vector<std::string>{"1", "2"}));

  // A syntax error: without a log false and no text, with a log the text is logged.
  journal.clear();
  // The closing parenthesis is missing, so parsing fails before a statement can run.
  EXPECT_FALSE(RunScriptText(model, nullptr, "Note(1", error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(RunScriptText(model, &log, "Note(1", error));
  const std::string prefix =
      WideToUTF8(GetLogText("KyDataModelHolder", "KYS_Log_Errorinscriptstatementsdefinition"));
  // Searching backwards from position 0 can match only at the start, which makes this a
  // starts-with test. The size check below it demands some detail after the caption.
  EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
  EXPECT_GT(error.size(), prefix.size());
  EXPECT_TRUE(log.Has(error));
  EXPECT_TRUE(journal.empty());
}

TEST_F(AuxFileLoaderTest, TheExampleCaseLoads) {
  const std::string file = std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux";
  EXPECT_TRUE(LoadAuxFile(file, model, KyAuxFileKindAux, &log, error)) << error;
  EXPECT_EQ(powerCase.BusCount(), 14);
  EXPECT_EQ(powerCase.BranchCount(), 20);
  EXPECT_EQ(powerCase.GenCount(), 5);
  EXPECT_EQ(powerCase.CountLoads(), 11);
  ASSERT_NE(powerCase.GetBusByNumber(9), nullptr);
  // The run of five blanks inside the quoted name must survive reading.
  EXPECT_EQ(powerCase.GetBusByNumber(9)->GetName(), "Bus 9     LV");
  // The count line is logged by its caption key (no caption file is loaded here).
  EXPECT_TRUE(log.Has(WideToUTF8(GetLogText("AuxFileLoader", "KYS_Log_recordsreadfromfile:1"))));
}

// Damaged copies of the example (cut, repeated, scrambled and hostile pieces, from a fixed
// seed) are read into fresh cases: every one ends with an answer, never a crash, and what
// was read can be listed.
TEST_F(AuxFileLoaderTest, DamagedCopiesOfTheExampleNeverCrashTheReader) {
  // Binary mode hands the file's bytes to the edits without line-end translation.
  std::ifstream in(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string original = whole.str();
  // A file that cannot be opened gives empty text, and the rounds below would then edit nothing
  // and still pass.
  ASSERT_FALSE(original.empty());
  // Pieces that open or close quotes, blocks and comments, plus odd bytes and a number beyond the
  // range of double. The zero byte is built with a count because the literal "\0" would convert to
  // an empty string.
  const std::vector<std::string> pieces = {"\"", "{", "}", "\n", "<SUBDATA Gen>", "</SUBDATA>",
                                           "DATA (", "SCRIPT", "//", ",", "\\\n", "@BusNum",
                                           "&x:2:1", "\xff\xfe", std::string(1, '\0'), "9e999"};
  // The fixed seed makes a failing round repeatable with the same standard library.
  std::mt19937 random(20261217);
  // Returns 0 to n - 1. n must be at least 1, as 0 - 1 wraps around to the largest value.
  auto pick = [&random](std::size_t n) {
    return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
  };
  for (int round = 0; round < 2000; ++round) {
    std::string text = original;
    const int edits = 1 + static_cast<int>(pick(8));
    // One to eight edits. A cut can remove everything, and the empty check then keeps pick from
    // being called with 0.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = pick(text.size());
      switch (pick(4)) {
        // erase and substr both clip a length that runs past the end: ten characters before the
        // end, a cut of 200 removes ten.
        case 0: text.erase(at, 1 + pick(200)); break;                        // cut
        case 1: text.insert(at, text.substr(pick(text.size()), pick(300))); break;  // repeat
        case 2: text[at] = static_cast<char>(pick(256)); break;              // scramble
        default: text.insert(at, pieces[pick(pieces.size())]); break;        // hostile piece
      }
    }
    TPowerSystem damaged{"damaged"};
    TKyGenericDataModel* target = &damaged;
    std::string readError;
    // The result is ignored on purpose, since damaged text may be accepted or refused; the checks
    // look at the case that is left.
    LoadAuxDataText(text, target, readError, nullptr);
    EXPECT_EQ(target, &damaged) << round;
    EXPECT_LE(damaged.BusCount(), 14 + 2000) << round;
    for (const TBus* bus : damaged.Buses()) EXPECT_FALSE(bus->SGGetField(1, 0, 0, 0).empty());
  }
}

TEST_F(AuxFileLoaderTest, ASectionThatCannotCreateNamesTheMissingFieldsOnce) {
  // This section can create bus 1. The next one updates it, but lacks three of the fields needed
  // to create buses 2 and 3.
  const std::string withBase =
      "DATA (Bus, [BusNum, BusName, BusNomVolt, AreaNum, ZoneNum])\n{\n1, \"One\", 138, 1, 1\n}\n";
  const std::string withoutBase =
      "DATA (Bus, [BusNum, BusName])\n{\n1, \"First\"\n2, \"Two\"\n3, \"Three\"\n}\n";
  // The section was to create the buses it does not find and cannot: it fails once read.
  EXPECT_FALSE(LoadAuxDataText(withBase + withoutBase, model, error, &log));
  // The error starts with the first refused record, bus 2, and then gives the total of two for
  // buses 2 and 3.
  EXPECT_EQ(error.rfind("Could not find Bus '2'", 0), 0u) << error;
  EXPECT_NE(error.find("(2 records of the DATA section of Bus were refused.)"), std::string::npos) << error;
  // The missing fields are logged once for the section, while each refused record has its own
  // "Could not find" line.
  EXPECT_EQ(log.Count("The DATA section of Bus cannot create new objects: its field list lacks "
                      "BusNomVolt, AreaNum, ZoneNum."),
            1);
  EXPECT_EQ(log.Count("Could not find"), 2);
  // Updates of objects that exist need nothing more and say nothing.
  log.lines.clear();
  // Bus 1 is still in the case although the load that created it failed, so this section finds it
  // and needs no further fields.
  ASSERT_TRUE(LoadAuxDataText("DATA (Bus, [BusNum, BusName])\n{\n1, \"Again\"\n}\n", model, error, &log));
  // The streamed text is evaluated only when the check fails, and then the list has a front
  // element.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(AuxFileLoaderTest, AnEndRequestOfAnEarlierRunDoesNotCutALaterLoad) {
  ASSERT_TRUE(RunScriptText(model, &log, "Note(before);", error)) << error;
  RequestScriptRunEnd();  // as ExitProgram of that run would, left for no one to clear
  // A DATA section first: no run clears the request before the reader looks at it.
  ASSERT_TRUE(LoadAuxDataText("DATA (Bus, [BusNum, BusName, BusNomVolt, AreaNum, ZoneNum])\n{\n"
                              "1, \"One\", 138, 1, 1\n}\nSCRIPT\n{\nNote(after);\n}\n",
                              model, error, &log))
      << error;
  // The journal is not cleared between the two runs, so both entries show, in order.
  EXPECT_EQ(journal, (std::vector<std::string>{"before", "after"}));
}

}  // namespace aux_file_loader_test
}  // namespace ky
