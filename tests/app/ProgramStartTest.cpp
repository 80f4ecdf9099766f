// The program's start: its registration as the automation server on the session bus (the
// class keys and the bus's service files), and what its command line does without a window.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/shell/Program.h"
#include "app/shell/ProjectFile.h"
#include "app/shell/ServiceRegistration.h"
#include "foundation/KyRegistry.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace program_start_test {

namespace fs = std::filesystem;

// Points both places that registration writes to, the class store and the service folder, into one
// temporary folder, so a test never touches the registration of the user running it. Neither
// subfolder is created in SetUp; registering has to make what it needs.
class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::UniqueTempPath("registration");
    paths_.ClassStore = (folder_ / "store" / "classes.conf").string();
    paths_.ServiceFolder = (folder_ / "services").string();
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    fs::remove_all(folder_, ec);
  }
  std::string Service(const std::string& name) const { return test::ReadFileText(fs::path(paths_.ServiceFolder) / (name + ".service")); }
  // An earlier generation of the server registered with its version.
  void RegisterGeneration(const std::string& classId, const std::string& version, bool ownsName) {
    // A local store on the same file the server code is given by path. It is gone when this
    // function returns, so RegisterServer and UnregisterServer meet these keys as they stand on
    // file, not through a shared object.
    TKyRegistry store(paths_.ClassStore);
    store.Load();
    const std::string key = "CLSID\\" + classId;
    store.WriteString(key + "\\LocalServer32", "Default", "/opt/old/Korvanto");
    store.WriteString(key + "\\ProgID", "Default", "korvanto.RemotixServer.11");
    store.WriteString(key + "\\Version", "Default", version);
    // With false the old generation is registered under its class id alone and nobody holds the
    // version-independent name. The hand-back case needs that: the name is first taken by us and
    // must still find its way to the old class.
    if (ownsName) {
      store.WriteString("korvanto.RemotixServer", "Default", "");
      store.WriteString("korvanto.RemotixServer\\CLSID", "Default", classId);
      store.WriteString("korvanto.RemotixServer\\CurVer", "Default", "korvanto.RemotixServer.11");
    }
  }

  fs::path folder_;
  TKyServerPaths paths_;
};

TEST_F(RegistrationTest, RegisteringWritesTheServiceFilesAndUnregisteringRemovesThem) {
  std::string error;
  // The blank in the path is deliberate: the Exec line has to quote the program, or the bus would
  // split it into two arguments.
  ASSERT_TRUE(RegisterServer(paths_, "/opt/my apps/Korvanto", error)) << error;
  const std::string expected = "[D-BUS Service]\nName=com.korvantine.korvanto.RemotixServer.v14\n"
                               "Exec=\"/opt/my apps/Korvanto\" -Embedding\n";
  // The versioned file is compared whole, so an added or reordered line fails here; for the
  // version-independent file just the Exec part is pinned.
  EXPECT_EQ(Service(KyBusName), expected);
  EXPECT_NE(Service(KyBusNameVersionIndependent).find("Exec=\"/opt/my apps/Korvanto\" -Embedding"), std::string::npos);
  // One log serves both checks. It must still be empty after the first, so the single line counted
  // after unregistering belongs to the second check alone.
  test::TRecordingLog log;
  EXPECT_TRUE(CheckServerRegistration(paths_, &log));
  EXPECT_TRUE(log.lines.empty());
  ASSERT_TRUE(UnregisterServer(paths_, error)) << error;
  EXPECT_FALSE(fs::exists(fs::path(paths_.ServiceFolder) / (std::string(KyBusName) + ".service")));
  EXPECT_FALSE(fs::exists(fs::path(paths_.ServiceFolder) / (std::string(KyBusNameVersionIndependent) + ".service")));
  EXPECT_FALSE(CheckServerRegistration(paths_, &log));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], KyServerNotRegisteredText);
}

TEST_F(RegistrationTest, TheVersionIndependentNameFollowsTheNewestGeneration) {
  struct Row {
    const char* What;
    const char* OtherVersion;
    bool MovedToUs;
  };
  // The rows bracket the point where the name changes hands: a holder at 11.1 loses it, while one
  // at 14.0 or 15.0 keeps it. The 14.0 row guards the comparison against taking the name from a
  // holder that is not older.
  const Row rows[] = {{"an older 11.1 gives the name up", "11.1", true},
                      {"14.0 keeps it", "14.0", false},
                      {"15.0 keeps it", "15.0", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    // Each row starts from nothing; otherwise the class and the name registered by the row before
    // would still be in the store and decide the result.
    fs::remove_all(folder_);
    RegisterGeneration(KyPreviousServerClassId, row.OtherVersion, true);
    std::string error;
    ASSERT_TRUE(RegisterServer(paths_, "/usr/bin/Korvanto", error)) << error;
    // A second store loaded after registering reads what reached the file. Comparing the equality
    // with MovedToUs checks both directions: the name must be ours in the first row and must not
    // be in the others.
    TKyRegistry store(paths_.ClassStore);
    store.Load();
    EXPECT_EQ(store.ReadString("korvanto.RemotixServer\\CLSID", "Default", "") == KyServerClassId, row.MovedToUs);
  }
  // Unregistering hands the name back to a registered 11.0 generation, or deletes it.
  fs::remove_all(folder_);
  RegisterGeneration(KyPreviousServerClassId, "11.0", false);
  std::string error;
  ASSERT_TRUE(RegisterServer(paths_, "/usr/bin/Korvanto", error)) << error;
  ASSERT_TRUE(UnregisterServer(paths_, error)) << error;
  TKyRegistry store(paths_.ClassStore);
  store.Load();
  EXPECT_EQ(store.ReadString("korvanto.RemotixServer\\CLSID", "Default", ""), KyPreviousServerClassId);
  // The path is the one RegisterGeneration put under LocalServer32, so the bus file is rebuilt for
  // the old program. Handing back the class key alone would leave the bus starting ours.
  EXPECT_NE(Service(KyBusNameVersionIndependent).find("Exec=\"/opt/old/Korvanto\" -Embedding"), std::string::npos);
  // With no other generation in the store there is nobody to hand the name to, so the whole key
  // has to go, not just its CLSID value.
  fs::remove_all(folder_);
  ASSERT_TRUE(RegisterServer(paths_, "/usr/bin/Korvanto", error)) << error;
  ASSERT_TRUE(UnregisterServer(paths_, error)) << error;
  TKyRegistry empty(paths_.ClassStore);
  empty.Load();
  EXPECT_FALSE(empty.KeyExists("korvanto.RemotixServer"));
}

TEST(ClassVersionTest, VersionTextsReadAsNumbersOrZero) {
  TKyRegistry store;
  // Major and minor are read separately: "14" lacks a minor and gives 14.0, "x.1" loses its major
  // but keeps the 1, and "abc" gives 0.0 instead of an error.
  const std::pair<const char*, std::pair<int, int>> rows[] = {{"14", {14, 0}}, {"11.1", {11, 1}}, {"x.1", {0, 1}}, {"abc", {0, 0}}};
  for (const auto& [text, version] : rows) {
    store.WriteString("CLSID\\{A}\\Version", "Default", text);
    const TKyClassVersion v = ReadClassRegistration(store, "{A}");
    EXPECT_EQ(v.Major, version.first) << text;
    EXPECT_EQ(v.Minor, version.second) << text;
  }
}

// The embedding argument is matched exactly, dash and letter case included, while the registration
// switches are taken with a slash or a dash and in either case. A registration switch also wins
// over an -Embedding that stands before it.
TEST(StartKindTest, SwitchesAndTheEmbeddingArgument) {
  EXPECT_EQ(StartKindOf({"-Embedding"}), TKyStartKind::Embedding);
  EXPECT_EQ(StartKindOf({"-embedding"}), TKyStartKind::User);
  EXPECT_EQ(StartKindOf({"/Embedding"}), TKyStartKind::User);
  EXPECT_EQ(StartKindOf({"/regserver"}), TKyStartKind::RegisterServer);
  EXPECT_EQ(StartKindOf({"-Embedding", "-UNREGSERVER"}), TKyStartKind::UnregisterServer);
  EXPECT_EQ(StartKindOf({"case.kyb"}), TKyStartKind::User);
}

// ---- The program itself ----

struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A display for the program: Qt's offscreen platform, so that no screen is needed.
const std::string kOffscreen = "DISPLAY=:99 QT_QPA_PLATFORM=offscreen";

// Runs the built program as a child process through the shell. Configuration and data folders lie
// in the test's own folder and last for the whole test, so what one run registers the next one
// finds.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = fs::path(KY_BIN_DIR) / "Korvanto";
    folder_ = test::UniqueTempPath("commandline");
    fs::create_directories(folder_ / "my cases");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // Without a display unless Display names the environment of one (the offscreen platform
  // stands in for a screen); a run that hangs is ended after two minutes.
  TRun Run(const std::string& arguments, const std::string& dataHome = {}, const std::string& display = {}) const {
    // Both files are truncated by the redirection of each run, so a TRun holds the output of its
    // own run and nothing from earlier ones.
    const fs::path out = folder_ / "out.txt", err = folder_ / "err.txt";
    const std::string home = dataHome.empty() ? (folder_ / "data").string() : dataHome;
    // env takes its -u options before any NAME=value, so the display's assignments have to follow
    // them. WAYLAND_DISPLAY is removed in both cases to keep the tester's own session out.
    const std::string screen = display.empty() ? "-u DISPLAY -u WAYLAND_DISPLAY" : "-u WAYLAND_DISPLAY " + display;
    // The arguments go in unquoted for the shell to split, so a caller quotes each one that holds
    // a blank. The cd makes relative file names count from the test's folder.
    const std::string command = "cd '" + folder_.string() + "' && env " + screen + " XDG_CONFIG_HOME='" +
                                (folder_ / "config").string() + "' XDG_DATA_HOME='" + home + "' timeout 120 '" +
                                program_.string() + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    TRun run;
    // std::system returns a wait status, not an exit code. A run stopped by timeout shows as its
    // status 124; -1 means the shell itself did not exit normally.
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Out = test::ReadFileText(out);
    run.Err = test::ReadFileText(err);
    return run;
  }
  fs::path program_;
  fs::path folder_;
};

TEST_F(CommandLineTest, TheCommandLineTable) {
  std::ofstream(folder_ / "my cases" / "net.aux") << "DATA (Bus, [BusNum, BusName, BusNomVolt, AreaNum, ZoneNum], AUXDEF, CREATE)\n{\n 1 \"A\" 138 1 1\n}\n"
                                                     "SCRIPT\n{\nSaveCase(\"my case.kyb\", KYB);\n}\n";
  // Setup as much as check: this run writes the case that the following copy, the project and
  // several rows need, hence the ASSERT. The script's bare file name lands in "my cases", beside
  // the script, although the working directory is the folder above.
  ASSERT_EQ(Run("'my cases/net.aux'").Status, 0);
  fs::copy_file(folder_ / "my cases" / "my case.kyb", folder_ / "my case_RT_.kyb");
  std::ofstream(folder_ / "bad.aux") << "SCRIPT\n{\nNoSuchCommand;\n}\n";
  // A project of that case, and a template of one setting.
  std::ofstream(folder_ / "OPENKYP.SCP") << "INITIALIZATION\nCASE KYB \"my case.kyb\"\nEND\n";
  std::string error;
  ASSERT_TRUE(WriteProjectArchive((folder_ / "my project.kyp").string(),
                                  {(folder_ / "my cases" / "my case.kyb").string(), (folder_ / "OPENKYP.SCP").string()},
                                  error))
      << error;
  // With the loose startup script gone, the project row can get it from the archive alone.
  fs::remove(folder_ / "OPENKYP.SCP");
  std::ofstream(folder_ / "my template.kyt") << "DATA (QVCurve_Options, [qvMinVolt], AUXDEF)\n{\n0.55\n}\n";
  struct Row {
    const char* What;
    std::string Arguments;
    int Status;
    const char* InOutput;  // null: nothing asked
    const char* InError;
  };
  // Adjacent quoted words are separate arguments: 'my' 'project.kyp' arrives as two and must be
  // joined with a blank into "my project.kyp". The missing files are split the same way, so their
  // messages show the joined name.
  const Row rows[] = {
      {"a case whose name holds a blank, in two arguments", "'my cases/my' 'case.kyb'", 0, "my cases/my case.kyb", nullptr},
      {"a case meant for real-time asks about its onelines", "'my case_RT_.kyb'", 0, "my case_RT_.kyb", nullptr},
      {"an auxiliary file runs in a new case", "'my cases/net.aux'", 0, "net.aux", nullptr},
      {"a failing script ends non-zero with its reason", "bad.aux", 1, nullptr, "NoSuchCommand"},
      {"a missing case ends non-zero", "missing.kyb", 1, nullptr, "does not exist"},
      {"a project joins every argument and opens its case", "'my' 'project.kyp'", 0, "my case.kyb", nullptr},
      {"a missing project ends non-zero", "'no' 'project.kyp'", 1, nullptr, "no project.kyp"},
      {"a template joins every argument and is applied", "'my' 'template.kyt'", 0, nullptr, nullptr},
      {"a missing template ends non-zero", "'no' 'template.kyt'", 1, nullptr, "no template.kyt"},
      {"-embedding in other letters starts as a user", "-embedding", 0, "Usage:", nullptr},
      {"a second file is refused and nothing runs", "'my cases/net.aux' bad.aux", 1, nullptr,
       "The command line names more than one file: \"bad.aux\" after \"my cases/net.aux\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    const TRun run = Run(row.Arguments);
    EXPECT_EQ(run.Status, row.Status) << run.Err;
    if (row.InOutput) {
      EXPECT_NE(run.Out.find(row.InOutput), std::string::npos) << run.Out;
    }
    if (row.InError) {
      EXPECT_NE(run.Err.find(row.InError), std::string::npos) << run.Err;
    }
    // A run that succeeds must also leave the standard error empty; a warning there fails the row
    // even with status 0.
    if (row.Status == 0) {
      EXPECT_TRUE(run.Err.empty()) << run.Err;
    }
  }
}

TEST_F(CommandLineTest, RegistrationSwitchesWriteAndRemoveTheServiceFile) {
  TRun run = Run("-REGSERVER");
  EXPECT_EQ(run.Status, 0) << run.Err;
  // The folder under XDG_DATA_HOME where the session bus looks for service files; Run sets that
  // variable to "data" when no other home is given.
  const fs::path service = folder_ / "data" / "dbus-1" / "services" / "com.korvantine.korvanto.RemotixServer.v14.service";
  const std::string text = test::ReadFileText(service);
  // The program writes its resolved path, so the expected one is made canonical too; a link in the
  // build folder's path would otherwise break the match.
  EXPECT_NE(text.find("Exec=\"" + fs::canonical(program_).string() + "\" -Embedding"), std::string::npos) << text;
  // Registered: no complaint at the next start of the window.
  std::ofstream(folder_ / "end.aux") << "SCRIPT\n{\nExitProgram;\n}\n";
  run = Run("end.aux", {}, kOffscreen);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.find(KyServerNotRegisteredText), std::string::npos) << run.Out;
  run = Run("/unregserver");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_FALSE(fs::exists(service));
  // Not registered: a start that may serve clients says so once, with the fix; a run of a
  // file without a window is no such start.
  run = Run("end.aux", {}, kOffscreen);
  EXPECT_EQ(CountOf(run.Out, KyServerNotRegisteredText), 1) << run.Out;
  EXPECT_NE(run.Out.find("Korvanto -REGSERVER"), std::string::npos);
  for (const char* arguments : {"end.aux", "--no-window end.aux"}) {
    // The --no-window run gets a display on purpose: there the switch, not the lack of a screen,
    // has to keep the message away.
    run = Run(arguments, {}, std::string(arguments).starts_with("--") ? kOffscreen : std::string());
    EXPECT_EQ(run.Status, 0) << arguments << run.Err;
    EXPECT_EQ(run.Out.find("REGSERVER"), std::string::npos) << arguments << run.Out;
  }
  // A folder that cannot be written.
  std::ofstream(folder_ / "blocked") << "a file where the data folder should be";
  // The data home is a regular file, so no folder can be made beneath it, whatever rights the
  // tester has. Removing write permission would not stop root.
  run = Run("-RegServer", (folder_ / "blocked").string());
  EXPECT_NE(run.Status, 0);
  EXPECT_FALSE(run.Err.empty());
}

// The bundled script ends with its status whether or not a display exists: with one the
// main window opens, runs it and closes at its ExitProgram; --no-window makes no window even
// where a display exists (a display that cannot be reached would stop any window).
TEST_F(CommandLineTest, TheBundledScriptEndsWithAndWithoutAWindow) {
  for (const char* name : {"solve.aux", "ieee300.cf"})
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / name, folder_ / name);
  struct Row {
    const char* What;
    std::string Arguments;
    std::string Display;
  };
  const Row rows[] = {
      {"the main window with a display", "solve.aux", kOffscreen},
      {"--no-window with a display", "--no-window solve.aux", "DISPLAY=:99 QT_QPA_PLATFORM=xcb"},
      {"no display", "solve.aux", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    // Removes the result of the row before, so that finding the file afterwards proves this run
    // wrote it.
    fs::remove(folder_ / "ieee300_buses.aux");
    const TRun run = Run(row.Arguments, {}, row.Display);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err.find("Error"), std::string::npos) << run.Err;  // the platform may have notes
    EXPECT_TRUE(fs::exists(folder_ / "ieee300_buses.aux"));
    // The count belongs to the bundled solve.aux: adding or removing a statement there changes
    // this text.
    EXPECT_NE(run.Out.find("Finished solve.aux: 9 statements run, all succeeded."), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("No records were read"), std::string::npos) << run.Out;
  }
}

// With a display a script ends when its file ends, failed or not, with the status a run
// without a window gives; its log still reaches the standard output.
TEST_F(CommandLineTest, AScriptEndsWithItsFileWithADisplay) {
  // The unknown command stands before ExitProgram, and the failure's status must hold. The other
  // two scripts have no ExitProgram, so the window has to close by itself at the end of the file.
  std::ofstream(folder_ / "fail.aux") << "SCRIPT\n{\nLogAdd(\"x\");\nSolvePowerFlw;\nExitProgram;\n}\n";
  std::ofstream(folder_ / "open.aux") << "SCRIPT\n{\nOpenCase(\"nowhere.kyb\");\n}\n";
  std::ofstream(folder_ / "done.aux") << "SCRIPT\n{\nLogAdd(\"done\");\n}\n";
  struct Row {
    const char* Arguments;
    int Status;
    const char* InOutput;
  };
  const Row rows[] = {
      {"fail.aux", 1, "SolvePowerFlw"},
      {"open.aux", 1, "nowhere.kyb"},
      {"done.aux", 0, "Finished done.aux: 1 statement run, all succeeded."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Arguments);
    // Both runs get the same display, so the window is the one difference between them.
    for (const std::string& arguments : {std::string(row.Arguments), "--no-window " + std::string(row.Arguments)}) {
      const TRun run = Run(arguments, {}, kOffscreen);
      EXPECT_EQ(run.Status, row.Status) << arguments << "\n" << run.Out << run.Err;
      EXPECT_NE(run.Out.find(row.InOutput), std::string::npos) << arguments << "\n" << run.Out;
    }
  }
}

// Each error once in the log (the standard output) and once on the standard error.
TEST_F(CommandLineTest, AnErrorIsPrintedOnceOnEachStreamAndEndsTheRunWithItsStatus) {
  std::ofstream(folder_ / "bad.aux") << "SCRIPT\n{\nOpenCase(\"nowhere.kyb\");\n}\n";
  // A folder with a case's extension exists but cannot be read as a file, so it passes a mere
  // existence check. The rows reach it by OpenCase, by LoadAux and straight from the command line.
  fs::create_directories(folder_ / "folder.kyb");
  std::ofstream(folder_ / "folder.aux") << "SCRIPT\n{\nOpenCase(\"folder.kyb\");\n}\n";
  std::ofstream(folder_ / "load.aux") << "SCRIPT\n{\nLoadAux(\"folder.kyb\");\n}\n";
  struct Row {
    std::string Arguments;
    std::string Display;
    const char* Message;
  };
  const std::string thirtyNine = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case39_v33.raw";
  ASSERT_TRUE(test::SharedDataFile(thirtyNine));
  fs::copy_file(thirtyNine, folder_ / "c39.raw");
  // The script block is left open here; each file adds its own failing command and the closing
  // brace. Setting GenAGCAble to NO is what leaves CalculatePTDF without AGC generators in Area 1.
  const std::string solved = "SCRIPT\n{\nOpenCase(\"c39.raw\", PTI);\nSetData(Gen, [GenAGCAble], [NO], \"\");\nEnterMode(RUN);\n"
                            "SolvePowerFlow;\n";
  std::ofstream(folder_ / "ptdf.aux") << solved << "CalculatePTDF(\"Area 1\", \"Area 2\", DC);\n}\n";
  std::ofstream(folder_ / "opf.aux") << solved << "SetData(Area, [BGAGC], [\"OPF\"], \"\");\nSolvePrimalLP;\n}\n";
  const Row rows[] = {
      {"ptdf.aux", "", "Area 1 has no available AGC generators"},
      {"opf.aux", "", "No area/superarea constraints set"},
      {"bad.aux", "", "cannot open"},
      {"folder.aux", "", "it is a folder, not a file."},
      {"folder.kyb", "", "is a folder, not a file."},
      {"load.aux", "", "is a folder, not a file."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Arguments + " " + row.Display);
    const TRun run = Run(row.Arguments, {}, row.Display);
    EXPECT_EQ(run.Status, 1);
    // Counted rather than searched for, since a message printed twice on one stream would pass a
    // find.
    EXPECT_EQ(CountOf(run.Out, row.Message), 1) << run.Out;
    EXPECT_EQ(CountOf(run.Err, row.Message), 1) << run.Err;
    EXPECT_EQ(run.Out.find("Finished"), std::string::npos) << run.Out;
  }
}

TEST_F(CommandLineTest, HelpListsEveryOptionAndSwitchAndAnUnknownOptionIsRefused) {
  const TRun help = Run("--help");
  EXPECT_EQ(help.Status, 0);
  for (const char* option : {"--no-window", "--help", "-REGSERVER", "-UNREGSERVER", "-Embedding"})
    EXPECT_NE(help.Out.find(option), std::string::npos) << option << "\n" << help.Out;
  const TRun unknown = Run("--frobnicate x.aux");
  // A refused option has its own status, apart from the 1 of a failed run. No x.aux exists, so a 2
  // also shows that the option is judged before the file is missed.
  EXPECT_EQ(unknown.Status, 2);
  EXPECT_NE(unknown.Err.find("--frobnicate"), std::string::npos) << unknown.Err;
  EXPECT_NE(unknown.Err.find("--no-window"), std::string::npos) << unknown.Err;
}

}  // namespace program_start_test
}  // namespace ky
