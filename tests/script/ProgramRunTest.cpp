// The program run on a command-line file: what it prints, where, and its exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/pti/RawSamples.h"
#include "support/TestTempPath.h"

namespace ky {
namespace program_run_test {

namespace fs = std::filesystem;

// Each test gets a temporary folder, puts a script there with the files it needs, and starts the
// built executable on it through the shell. Both output streams are redirected to files in that
// folder, then read back together with the exit code into one result for the test to compare. The
// fixture removes the folder afterwards. When the executable is absent, the tests are skipped
// rather than failed.
struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// A file that cannot be opened yields an empty string, the same as an empty file, so a missing
// output shows up only in the caller's expectations.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = fs::path(KY_BIN_DIR) / "Korvanto";
    // GTEST_SKIP returns from SetUp at once, so the folder is not created and the test body does
    // not run.
    if (!fs::exists(program_)) GTEST_SKIP() << "the program is not built";
    folder_ = test::UniqueTempPath("program");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(folder_, ec);
  }
  fs::path Write(const std::string& name, const std::string& text) const {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program can read it.
    std::ofstream(folder_ / name, std::ios::binary) << text;
    return folder_ / name;
  }
  // Writes the script and runs it.
  TRun Run(const fs::path& file, const std::string& script) const {
    std::ofstream(file, std::ios::binary) << script;
    return Run(file);
  }
  TRun Run(const fs::path& file) const {
    const fs::path out = folder_ / "out.txt", err = folder_ / "err.txt";
    // The single quotes keep a path with spaces as one argument. Each redirection truncates its
    // file, so a test that runs the program several times sees only the latest output.
    const std::string command = "'" + program_.string() + "' '" + file.string() + "' >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    TRun run;
    // The raw value is a wait status, not the exit code: on Linux, exit code 1 arrives as 256. An
    // exit code lies in 0 to 255, so -1 cannot be mistaken for one.
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Out = ReadFile(out);
    run.Err = ReadFile(err);
    return run;
  }

  fs::path program_;
  fs::path folder_;
};

TEST_F(ProgramRunTest, TheExampleScriptSolvesAndSavesItsResults) {
  // The script is run from a copy because its results are expected beside it. The working
  // directory is never changed here.
  const fs::path folder = folder_ / "example";
  fs::create_directories(folder);
  for (const char* name : {"solve.aux", "ieee300.cf"})
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / name, folder / name);
  const TRun run = Run(folder / "solve.aux");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(run.Err.empty()) << run.Err;
  EXPECT_NE(run.Out.find("Power flow solved in "), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("lowest voltage "), std::string::npos);
  // The generators that reached their var limits over the iterations: one counted line.
  EXPECT_NE(run.Out.find("9 buses with generators at max vars: bus 20, bus 170, "), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("Gen(s) at bus"), std::string::npos);
  const std::string buses = ReadFile(folder / "ieee300_buses.aux");
  // One line for each of the 300 buses plus the 4 others makes 304 newlines.
  EXPECT_EQ(std::count(buses.begin(), buses.end(), '\n'), 300 + 4);  // header, braces, blank line
  EXPECT_TRUE(fs::exists(folder / "ieee300_branches.aux"));
}

TEST_F(ProgramRunTest, AFailingStatementGivesItsMessageOnStandardErrorAndANonZeroStatus) {
  struct Row {
    const char* Script;
    const char* Message;
  };
  // The first script has a valid statement before the unknown command, so an earlier success must
  // not hide the later failure.
  const Row rows[] = {
      {"SCRIPT\n{\nLogAdd(\"first\");\nNoSuchCommand;\n}\n", "NoSuchCommand"},
      {"SCRIPT\n{\nOpenCase(\"nowhere.kyb\");\n}\n", "nowhere.kyb"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Script);
    const TRun run = Run(Write("bad.aux", r.Script));
    EXPECT_NE(run.Status, 0);
    EXPECT_NE(run.Err.find(r.Message), std::string::npos) << run.Err;
  }
  // This needs the one-argument Run, since the other overload would create the file first.
  const TRun missing = Run(folder_ / "absent.aux");
  EXPECT_NE(missing.Status, 0);
  EXPECT_NE(missing.Err.find("does not exist"), std::string::npos) << missing.Err;
}

// The exit status is 0 only when every statement and every DATA section succeeded; a warning
// keeps 0. Each failure is printed on the standard error once.
TEST_F(ProgramRunTest, EveryKindOfFailureGivesANonZeroStatus) {
  const fs::path examples = folder_ / "examples";
  fs::create_directories(examples);
  fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee300.cf", examples / "ieee300.cf");
  std::string partly = test::kRevision30;  // a load at a bus that no bus is named
  std::ofstream(examples / "partly.raw", std::ios::binary) << partly;
  // A prefix for the rows that need a loaded case; its relative name matches the copy placed
  // beside run.aux.
  const std::string open300 = "SCRIPT\n{\nOpenCase(\"ieee300.cf\", CF);\nEnterMode(RUN);\n}\n";
  struct TRow {
    const char* Name;
    std::string Script;
    int Status;
    const char* Message;
  };
  const TRow rows[] = {
      {"a DATA record with a number that is none",
       "DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum], CREATE)\n{\n1 \"ONE\" 138 1 1\n2 \"TWO\" 13x8 1 1\n}\n", 1,
       "line 4: Bus record, BusNomVolt: \"13x8\" is not a number."},
      {"a DATA section that cannot create its records", "DATA (Gen, [BusNum GenID GenMW], CREATE)\n{\n99 \"1\" 10\n}\n",
       1, "Gen '99' '1'"},
      {"a case read with records left out", "SCRIPT\n{\nOpenCase(\"partly.raw\");\n}\n", 1,
       "partly.raw\" was read incompletely"},
      {"a write that fails", open300 + "SCRIPT\n{\nSaveData(\"no/such/folder/out.aux\", AUXDEF, Bus, [BusNum]);\n}\n",
       1, "no/such/folder/out.aux"},
      {"a command that logs an execution error",
       open300 + "DATA (Direction, [DirName DirNum DirSource DirSink DirInclude], CREATE)\n{\n"
                 "\"Same\" 1 \"Area <KEY1>1</KEY1>\" \"Area <KEY1>1</KEY1>\" \"YES\"\n}\n"
                 "SCRIPT\n{\nCalculatePTDFMultipleDirections(DC);\n}\n",
       1, "could not calculate some directions"},
      {"a record a section that creates nothing does not find",
       "DATA (Bus, [BusNum BusName], NOCREATE)\n{\n7 \"SEVEN\"\n}\n", 1, "Could not find Bus '7' (line 3)"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const TRun run = Run(examples / "run.aux", row.Script);
    EXPECT_EQ(run.Status, row.Status) << run.Err << run.Out;
    if (!row.Message) {
      EXPECT_TRUE(run.Err.empty()) << run.Err;
      continue;
    }
    const std::size_t at = run.Err.find(row.Message);
    EXPECT_NE(at, std::string::npos) << run.Err;
    // The search resumes one character past the first match to catch a repeat. If there was no
    // match, npos + 1 wraps to 0 and this search finds nothing either, so only the check above
    // fails.
    EXPECT_EQ(run.Err.find(row.Message, at + 1), std::string::npos) << "printed twice: " << run.Err;
  }
}

// A project opens by the type word the documentation gives it, as File > Open Project opens it.
TEST_F(ProgramRunTest, AProjectOpensByItsTypeWord) {
  fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "training" / "ieee14_training.kyp",
                folder_ / "ieee14_training.kyp");
  const TRun run = Run(folder_ / "project.aux", "SCRIPT\n{\nOpenCase(\"ieee14_training.kyp\", KYP);\n}\n");
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // The status alone would not show that the summary reached standard output.
  EXPECT_NE(run.Out.find("all succeeded"), std::string::npos) << run.Out;
}

}  // namespace program_run_test
}  // namespace ky
