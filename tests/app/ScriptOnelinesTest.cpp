// The diagram script commands over the onelines of a run without a window: a script opens a
// oneline of the IEEE 14-bus case, loads a display auxiliary file into it, saves it in every
// Save Display As format and closes it. A oneline or display file named on the command line
// (as a double click in the file manager passes it) opens over the case of its name beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sys/wait.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/shell/AppStartup.h"
#include "app/shell/PlainOnelineHost.h"
#include "app/shell/Program.h"
#include "app/shell/ProjectFile.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "foundation/KyRegistry.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ScriptRunner.h"
#include "oneline/OnelineRecord.h"
#include "oneline/TextObject.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/caseview/OnelineLookup.h"
#include "oneline/caseview/SaveDisplayAs.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/io/DisplayAuxFile.h"
#include "oneline/options/SavedViews.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

namespace fs = std::filesystem;

// The bus symbols and texts of the window.
int Symbols(const TKyForm& form) {
  int n = 0;
  form.Objects().ForEach(
      [&n](TScreenObject* o) { n += dynamic_cast<TBusObject*>(o) || dynamic_cast<TTextObject*>(o) ? 1 : 0; });
  return n;
}

class ScriptOnelinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    folder_ = test::UniqueTempPath("scriptonelines");
    fs::create_directories(folder_ / "sub");
    program_ = std::make_unique<TKyProgram>(&registry_);
    program_->Session().SetCurrentFolder(folder_.string());
    previousSink_ = SetKyMessageSink(&sink_);
    test::ResetScriptCaseState();
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee14.aux", folder_ / "ieee14.aux");
    std::string error;
    ASSERT_TRUE(program_->Session().OpenCaseFile((folder_ / "ieee14.aux").string(), 17, true, error)) << error;
    host_ = std::make_unique<TKyPlainOnelineHost>();
    // The oneline: buses 1 and 2 and a saved view; the display file adds a text.
    RegisterCaseOnelineRecords();
    TKyForm north({0, 100, 0, 100}, GetPowerSystem());
    north.Objects().Add(new TBusObject(&north, KyObjectModeIdle, 1, 10, 20, 2, 20, 1, 1, 0), false);
    north.Objects().Add(new TBusObject(&north, KyObjectModeIdle, 2, 40, 20, 2, 20, 1, 1, 0), false);
    north.SavedViews = std::make_shared<TSaveViewList>();
    north.SavedViews->Add("West", 200, 20, 10);
    north.Folder = folder_.string() + "/";
    north.SetOnelineFileName("north.kyd");
    ASSERT_EQ(north.SaveOneline(KyCurrentOnelineFormatIndex, 230, false), 1);
    TKyForm extra({0, 100, 0, 100}, GetPowerSystem());
    extra.Objects().Add(new TTextObject(&extra, KyObjectModeIdle, 70, 20, "North"), false);
    ASSERT_TRUE(extra.GetFormDataModel()->WriteDisplayAuxFile((folder_ / "extra.axd").string(), false, error)) << error;
  }
  void TearDown() override {
    host_.reset();
    SetKyMessageSink(previousSink_);
    program_.reset();
    test::ResetScriptCaseState();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // Runs the program on the folder's run.aux in the environment of Screen (kNoScreen, or
  // kOffscreen: Qt's offscreen platform stands in for a screen, and the main window opens);
  // its exit status, and in Output what it wrote.
  static constexpr const char* kNoScreen = "-u DISPLAY -u WAYLAND_DISPLAY";
  static constexpr const char* kOffscreen = "-u WAYLAND_DISPLAY DISPLAY=:99 QT_QPA_PLATFORM=offscreen";
  int RunProgram(const char* screen, std::string& output) const {
    const fs::path out = folder_ / "out.txt";
    const std::string command = "cd '" + folder_.string() + "' && env " + screen + " XDG_CONFIG_HOME='" +
                                (folder_ / "config").string() + "' timeout 120 '" +
                                (fs::path(KY_BIN_DIR) / "Korvanto").string() + "' run.aux >'" + out.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    std::ifstream in(out);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // Runs the statements as a script of the folder; the error text (empty when they ran).
  std::string Run(const std::string& statements) {
    const TScriptFolderScope scope(folder_.string());
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    std::string error;
    log_.Clear();
    return RunScriptText(model, &log_, statements, error) ? std::string() : error;
  }

  test::TProgramCaptions captions_;
  TKyRegistry registry_;
  fs::path folder_;
  std::unique_ptr<TKyProgram> program_;
  std::unique_ptr<TKyPlainOnelineHost> host_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  test::TRecordingLog log_;
};

// A oneline (.kyd) of the command line opens over the case file of its name in its folder,
// without the case's own onelines; without such a case over a new empty case (the log says
// so). A display file (.axd) goes into a new oneline the same way; a file that does not read
// fails the run with its reason.
TEST_F(ScriptOnelinesTest, AOnelineOrDisplayFileOfTheCommandLineOpensOverItsCase) {
  ASSERT_EQ(Run("SaveCase(\"north.kyb\", KYB);\nNewCase;"), "");
  ASSERT_EQ(GetPowerSystem()->BusCount(), 0);
  struct TCase {
    const char* File;
    int Buses;      // of the case opened
    int Symbols;    // of the window the file opened
    bool NewCase;   // the log says no case is beside it
  };
  for (const TCase& c : {TCase{"north.kyd", 14, 2, false}, TCase{"extra.axd", 0, 1, true}}) {
    SCOPED_TRACE(c.File);
    while (!host_->Forms().empty()) host_->CloseOneline(0);
    log_.Clear();
    const TKyCommandLineRun run = RunCommandLineWithoutWindow(*program_, {(folder_ / c.File).string()}, &log_);
    EXPECT_EQ(run.ExitCode, 0) << run.ErrorText;
    ASSERT_NE(GetPowerSystem(), nullptr);
    EXPECT_EQ(GetPowerSystem()->BusCount(), c.Buses);
    ASSERT_EQ(host_->Forms().size(), 1U);
    EXPECT_EQ(Symbols(*host_->Forms()[0]), c.Symbols);
    EXPECT_EQ(log_.Has("opens over a new empty case"), c.NewCase);
  }
  std::ofstream(folder_ / "broken.kyd") << "not a oneline";
  const TKyCommandLineRun broken = RunCommandLineWithoutWindow(*program_, {(folder_ / "broken.kyd").string()}, &log_);
  EXPECT_EQ(broken.ExitCode, 1);
  EXPECT_EQ(broken.ErrorText, "The oneline \"" + (folder_ / "broken.kyd").string() + "\" could not be opened.");
}

TEST_F(ScriptOnelinesTest, AScriptOpensLoadsSavesInEveryFormatAndCloses) {
  ASSERT_EQ(Run("OpenOneline(\"north.kyd\", \"West\");\nLoadAXD(\"extra.axd\", \"north\");"), "");
  ASSERT_EQ(host_->Forms().size(), 1U);
  EXPECT_EQ(Symbols(*host_->Forms()[0]), 3);
  // Every entry of the save dialog by its word; the oneline formats rename the window, so
  // each save names the active oneline.
  for (const TKySaveDisplayFilter& filter : SaveDisplayFilters()) {
    SCOPED_TRACE(filter.ScriptWord);
    const std::string file = std::string("sub/out_") + filter.ScriptWord + (filter.DisplayAuxFile ? ".axd" : ".kyd");
    ASSERT_EQ(Run("SaveOneline(\"" + file + "\", \"\", " + filter.ScriptWord + ");"), "");
    const TKyForm& window = *host_->Forms()[0];
    if (filter.DisplayAuxFile) {
      // The display file leaves the window's name as the last oneline save gave it.
      EXPECT_EQ(WideToUTF8(window.GetFileName()), "out_KYD5.kyd");
      // It holds every object; an empty window reads back the text and both bus symbols.
      std::ifstream in(folder_ / file);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find("DATA (DisplayBus"), std::string::npos) << text;
      EXPECT_NE(text.find("\"North\""), std::string::npos) << text;
      TKyForm empty({0, 100, 0, 100}, GetPowerSystem());
      LoadDisplayAuxFile((folder_ / file).string(), empty, KyCreateWithoutAsking);
      EXPECT_EQ(Symbols(empty), 3);
      continue;
    }
    EXPECT_EQ(window.Folder, fs::weakly_canonical(folder_ / "sub").string() + "/");
    EXPECT_EQ(WideToUTF8(window.GetFileName()), fs::path(file).filename().string());
    TKyForm back({0, 100, 0, 100}, GetPowerSystem());
    std::string error;
    ASSERT_TRUE(back.OpenOnelineFile((folder_ / file).string(), false, &error)) << error;
    EXPECT_EQ(back.FileVersionCode, OnelineVersionByIndex(filter.FormatIndex));
    // The saved view is written in each format's own layout (the oldest holds none).
    if (filter.FormatIndex > 0) {
      ASSERT_TRUE(back.SavedViews);
      EXPECT_NE(back.SavedViews->FindByName("West"), nullptr);
    }
    EXPECT_EQ(Symbols(back), 3);
  }
  ASSERT_EQ(Run("CloseOneline(\"out_KYD5\");"), "");
  EXPECT_TRUE(host_->Forms().empty());
}

TEST_F(ScriptOnelinesTest, NamesAreExactAndRefusalsSayWhy) {
  ASSERT_EQ(Run("OpenOneline(\"north.kyd\");"), "");
  // Without creating, a display file only changes the objects the oneline has.
  ASSERT_EQ(Run("LoadAXD(\"extra.axd\", \"north\", NO);"), "");
  EXPECT_EQ(Symbols(*host_->Forms()[0]), 2);
  struct Row {
    const char* What;
    std::string Statement;
    const char* Error;  // part of the error text; null: it runs
  };
  const Row rows[] = {
      {"a view the oneline lacks", "OpenOneline(\"north.kyd\", \"East\");", "Script action \"OpenOneline\" View not found"},
      {"a missing oneline file", "OpenOneline(\"south.kyd\");", "cannot find the oneline file"},
      {"a view by another spelling of the path", "OpenOneline(\"sub/../north.kyd\", \"west\");", nullptr},
      {"a file name in other letters names no window", "LoadAXD(\"extra.axd\", \"NORTH\");", "cannot find the oneline \"NORTH\""},
      // A save that wrote nothing leaves the window its name: the rows after still find it.
      {"a folder that does not exist", "SaveOneline(\"nowhere/x.kyd\", \"north\");", "could not save the oneline"},
      {"the file name with its extension", "LoadAXD(\"extra.axd\", \"north.kyd\");", nullptr},
      {"the path from the script folder", "LoadAXD(\"extra.axd\", \"./north.kyd\");", nullptr},
      {"an unknown format word", "SaveOneline(\"x.kyd\", \"north\", KYD4);", "knows no oneline format \"KYD4\""},
      {"a missing display file", "LoadAXD(\"nowhere.axd\", \"north\");", "could not load the display auxiliary file"},
      {"no yes or no for creating", "LoadAXD(\"extra.axd\", \"north\", MAYBE);", "expects YES or NO"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    const std::string error = Run(row.Statement);
    if (row.Error) {
      EXPECT_NE(error.find(row.Error), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, "");
    }
  }
  ASSERT_EQ(host_->Forms().size(), 1U);
  EXPECT_EQ(host_->Forms()[0]->Folder, fs::weakly_canonical(folder_).string() + "/");
  // Every load of the same file finds the objects it made the first time.
  EXPECT_EQ(Symbols(*host_->Forms()[0]), 3);
  // The case going takes its onelines.
  program_->Session().NewCase();
  EXPECT_TRUE(host_->Forms().empty());
  EXPECT_NE(Run("CloseOneline;").find("finds no open oneline"), std::string::npos);
}

// A new case takes the onelines with it. The user's New Case asks about each one with
// changes as closing it would (Cancel keeps the case and its windows, Yes writes the oneline
// first); the new case of automation and scripts marks them unchanged and asks nothing.
TEST_F(ScriptOnelinesTest, OnlyTheUsersNewCaseAsksAboutChangedOnelines) {
  struct Row {
    const char* What;
    bool AskToSave;
    int Answer;
    bool Made;       // the new case replaced the present one
    int Questions;
    int SymbolsOnFile;  // what north.kyd holds afterwards
  };
  fs::copy_file(folder_ / "north.kyd", folder_ / "north.bak");
  const Row rows[] = {
      {"the user cancels", true, KyResultCancel, false, 1, 2},
      {"the user saves", true, KyResultYes, true, 1, 3},
      {"the user drops the changes", true, KyResultNo, true, 1, 2},
      {"automation and scripts", false, KyResultYes, true, 0, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    std::string error;
    ASSERT_TRUE(program_->Session().OpenCaseFile((folder_ / "ieee14.aux").string(), 17, true, error)) << error;
    ASSERT_EQ(Run("OpenOneline(\"north.kyd\");"), "");
    ASSERT_EQ(host_->Forms().size(), 1U);
    TKyForm& north = *host_->Forms()[0];
    north.Objects().Add(new TTextObject(&north, KyObjectModeIdle, 70, 20, "Changed"), false);
    north.Modified = true;
    TPowerSystem* before = GetPowerSystem();
    sink_.boxes.clear();
    sink_.answers = {row.Answer};
    EXPECT_EQ(program_->Session().NewCase(row.AskToSave, false), row.Made);
    ASSERT_EQ(static_cast<int>(sink_.boxes.size()), row.Questions);
    if (row.Questions > 0) {
      EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find("has changed. Save the changes?"), std::string::npos);
    }
    EXPECT_EQ(GetPowerSystem() == before, !row.Made);
    EXPECT_EQ(host_->Forms().size(), row.Made ? 0U : 1U);
    // Read back over the case it was drawn for.
    ASSERT_TRUE(program_->Session().OpenCaseFile((folder_ / "ieee14.aux").string(), 17, true, error)) << error;
    TKyForm back({0, 100, 0, 100}, GetPowerSystem());
    ASSERT_TRUE(back.OpenOnelineFile((folder_ / "north.kyd").string(), false, &error)) << error;
    EXPECT_EQ(Symbols(back), row.SymbolsOnFile);
    // The file as the next row expects it.
    if (row.SymbolsOnFile != 2) fs::copy_file(folder_ / "north.bak", folder_ / "north.kyd", fs::copy_options::overwrite_existing);
  }
}

TEST_F(ScriptOnelinesTest, AnEmptyOnelineWritesNothingAndWithoutAHostTheCommandsSaySo) {
  TKyForm empty({0, 100, 0, 100}, GetPowerSystem());
  std::string error;
  EXPECT_FALSE(SaveDisplayAs(empty, (folder_ / "e.kyd").string(), 1, error));
  EXPECT_NE(error.find("empty"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_ / "e.kyd"));
  host_.reset();
  EXPECT_NE(Run("OpenOneline(\"north.kyd\");").find("no diagram windows can be opened here"), std::string::npos);
}

// The same through the program run without a window: its own host over plain windows.
TEST_F(ScriptOnelinesTest, TheProgramWithoutAWindowRunsTheDiagramCommands) {
  std::string error;
  ASSERT_TRUE(program_->Session().SaveCaseAs((folder_ / "ieee14.kyb").string(), 0, error)) << error;
  std::ofstream(folder_ / "run.aux") << "SCRIPT\n{\nOpenCase(\"ieee14.kyb\");\nOpenOneline(\"north.kyd\", \"West\");\n"
                                        "LoadAXD(\"extra.axd\", \"north\");\nSaveOneline(\"copy.kyd\", \"north\", KYD13);\n"
                                        "SaveOneline(\"copy.axd\", \"copy\", AXD);\nCloseOneline(\"copy\");\n"
                                        "OpenOneline(\"copy.kyd\", \"East\");\n}\n";
  std::string text;
  const int status = RunProgram(kNoScreen, text);
  // Everything ran up to the view the copy lacks.
  EXPECT_EQ(status, 1) << text;
  EXPECT_NE(text.find("Script action \"OpenOneline\" View not found"), std::string::npos) << text;
  TKyForm back({0, 100, 0, 100}, GetPowerSystem());
  ASSERT_TRUE(back.OpenOnelineFile((folder_ / "copy.kyd").string(), false, &error)) << error;
  EXPECT_EQ(back.FileVersionCode, OnelineVersionByIndex(89));
  EXPECT_EQ(Symbols(back), 3);
  EXPECT_TRUE(fs::exists(folder_ / "copy.axd"));
}

// A display file whose breaker is anchored to its line and grouped, and whose later record of
// that breaker moves it: the program closes the oneline and ends cleanly, without a window and
// with one.
TEST_F(ScriptOnelinesTest, ClosingAOnelineAfterAGroupedAnchoredBreakerMovedEndsTheRunCleanly) {
  std::string error;
  ASSERT_TRUE(program_->Session().SaveCaseAs((folder_ / "ieee14.kyb").string(), 0, error)) << error;
  fs::copy_file(fs::path(KY_TEST_DATA_DIR) / "oneline" / "grouped-anchored-breaker-moved.axd", folder_ / "breaker.axd");
  std::ofstream(folder_ / "run.aux") << "SCRIPT\n{\nOpenCase(\"ieee14.kyb\");\nOpenOneline(\"north.kyd\");\n"
                                        "LoadAXD(\"breaker.axd\", \"north\", YES);\nCloseOneline(\"north\");\n"
                                        "OpenOneline(\"north.kyd\");\nCloseOneline(\"north\");\n"
                                        "LogAdd(\"every oneline closed\");\n}\n";
  for (const char* screen : {kNoScreen, kOffscreen}) {
    SCOPED_TRACE(screen);
    std::string text;
    // A run that a fault ends has the shell's status of its signal (128 + the signal).
    EXPECT_EQ(RunProgram(screen, text), 0) << text;
    EXPECT_NE(text.find("every oneline closed"), std::string::npos) << text;
  }
}

// The bundled training oneline through its own display file: every object of it is written
// with the keys it is found by, so loading the file over the oneline, creating or not, finds
// each one and adds nothing; the same after the oneline was saved and opened again.
TEST_F(ScriptOnelinesTest, TheBundledTrainingOnelineSurvivesItsOwnDisplayFile) {
  fs::copy_file(fs::path(KY_BIN_DIR) / "training" / "ieee14_training.kyp", folder_ / "ieee14_training.kyp");
  std::string startup, error;
  ASSERT_EQ(ExtractProjectArchive((folder_ / "ieee14_training.kyp").string(), folder_.string(), startup, error),
            TKyProjectExtract::OK)
      << error;
  // The objects of a oneline file by type.
  const auto counts = [&](const std::string& file) {
    std::map<std::string, int> byType;
    TKyForm form({0, 100, 0, 100}, GetPowerSystem());
    EXPECT_TRUE(form.OpenOnelineFile((folder_ / file).string(), false, &error)) << file << ": " << error;
    form.Objects().ForEach([&](TScreenObject* o) { ++byType[o->Class().objectName()]; });
    return byType;
  };
  const auto roundTrip = [](const std::string& window, const std::string& axd) {
    return "SaveOneline(\"" + axd + "\", \"" + window + "\", AXD);\nLoadAXD(\"" + axd + "\", \"" + window +
           "\", YES);\nLoadAXD(\"" + axd + "\", \"" + window + "\", NO);\n";
  };
  test::TRecordingLog messages;
  IKyLogSink* previous = SetKyLogSink(&messages);
  const std::string ran =
      Run("OpenCase(\"ieee14_training.kyb\");\nOpenOneline(\"ieee14_training.kyd\");\n" +
          roundTrip("ieee14_training", "a.axd") +
          "SaveOneline(\"after.kyd\", \"ieee14_training\");\nCloseOneline(\"after\");\nOpenOneline(\"after.kyd\");\n" +
          roundTrip("after", "b.axd") + "SaveOneline(\"again.kyd\", \"after\");");
  SetKyLogSink(previous);
  ASSERT_EQ(ran, "");
  for (const test::TRecordingLog* log : {&log_, &messages})
    for (const std::string& line : log->lines) EXPECT_EQ(line.find("Could not find"), std::string::npos) << line;
  const std::map<std::string, int> bundled = counts("ieee14_training.kyd");
  EXPECT_GE(bundled.at("DisplayCircuitBreaker"), 40);
  EXPECT_EQ(counts("after.kyd"), bundled);
  EXPECT_EQ(counts("again.kyd"), bundled);
  // Every breaker is written with its branch's keys, each record naming one breaker.
  std::ifstream in(folder_ / "a.axd");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("\n\"\" \"\" \"\" "), std::string::npos);
}

TEST(SaveDisplayFilterTest, EntriesMapToTheirFormatAndVersionAndWords) {
  struct Row {
    int Index;
    int Format, Version;
    bool Aux;
  };
  const Row rows[] = {{1, 92, 230, false}, {2, 92, 230, false}, {3, 89, 196, false}, {4, 80, 165, false},
                      {5, 62, 134, false}, {6, 30, 103, false}, {7, 15, 61, false},  {8, 4, 42, false},
                      {9, 2, 37, false},   {10, 1, 26, false},  {11, 0, 11, false},  {12, 0, 0, true},
                      {0, 92, 230, false}, {13, 92, 230, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Index);
    const TKySaveDisplayFilter& f = SaveDisplayFilter(row.Index);
    EXPECT_EQ(f.DisplayAuxFile, row.Aux);
    if (!row.Aux) {
      EXPECT_EQ(f.FormatIndex, row.Format);
      EXPECT_EQ(f.CaseVersion, row.Version);
    }
    if (row.Index >= 1 && row.Index <= 12) {
      EXPECT_EQ(SaveDisplayFilterOfWord(f.ScriptWord), row.Index);
    }
  }
  EXPECT_EQ(SaveDisplayFilterOfWord(""), 1);
  EXPECT_EQ(SaveDisplayFilterOfWord("kyd6a"), 10);
  EXPECT_EQ(SaveDisplayFilterOfWord("KYD4"), 0);
  EXPECT_EQ(SaveDisplayFilterText().substr(0, 37), "Oneline Display File (*.kyd)|*.kyd|On");
}

}  // namespace
}  // namespace ky
