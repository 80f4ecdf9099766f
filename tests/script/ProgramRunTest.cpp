// The program run on a command-line file: what it prints, where, and its exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestTempPath.h"

namespace ky {
namespace program_run_test {

namespace fs = std::filesystem;

struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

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
    if (!fs::exists(program_)) GTEST_SKIP() << "the program is not built";
    folder_ = test::UniqueTempPath("program");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  fs::path Write(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ / name, std::ios::binary) << text;
    return folder_ / name;
  }
  TRun Run(const fs::path& file) const {
    const fs::path out = folder_ / "out.txt", err = folder_ / "err.txt";
    const std::string command = "'" + program_.string() + "' '" + file.string() + "' >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    TRun run;
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Out = ReadFile(out);
    run.Err = ReadFile(err);
    return run;
  }

  fs::path program_;
  fs::path folder_;
};

TEST_F(ProgramRunTest, TheExampleScriptSolvesAndSavesItsResults) {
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
  EXPECT_EQ(std::count(buses.begin(), buses.end(), '\n'), 300 + 4);  // header, braces, blank line
  EXPECT_TRUE(fs::exists(folder / "ieee300_branches.aux"));
}

TEST_F(ProgramRunTest, AFailingStatementGivesItsMessageOnStandardErrorAndANonZeroStatus) {
  struct Row {
    const char* Script;
    const char* Message;
  };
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
  const TRun missing = Run(folder_ / "absent.aux");
  EXPECT_NE(missing.Status, 0);
  EXPECT_NE(missing.Err.find("does not exist"), std::string::npos) << missing.Err;
}

}  // namespace program_run_test
}  // namespace ky
