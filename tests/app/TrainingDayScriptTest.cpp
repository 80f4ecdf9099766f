// The bundled training day by script, as a command-line run of the program gives it: the
// project opened by OpenCase, its time points run by TIMESTEPDoRun with the results of the
// project's own case and time data read by hand; a run without time points fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "app/shell/ProjectFile.h"
#include "case/PowerSystem.h"
#include "foundation/KyRegistry.h"
#include "objects/KyDataModelHolder.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "ui/LogSink.h"

namespace ky {
namespace training_day_script_test {

namespace fs = std::filesystem;

class TrainingDayScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    folder_ = test::UniqueTempPath("trainingday");
    fs::create_directories(folder_ / "project");
    fs::create_directories(folder_ / "parts");
    const fs::path bundled = fs::path(KY_BIN_DIR) / "training" / "ieee14_training.kyp";
    ASSERT_TRUE(fs::is_regular_file(bundled)) << bundled;
    fs::copy_file(bundled, folder_ / "project" / "ieee14_training.kyp");
    // The project's own files beside a copy of it, for the run by hand.
    fs::copy_file(bundled, folder_ / "parts" / "ieee14_training.kyp");
    std::string startup, error;
    ASSERT_EQ(ExtractProjectArchive((folder_ / "parts" / "ieee14_training.kyp").string(), (folder_ / "parts").string(),
                                    startup, error),
              TKyProjectExtract::OK)
        << error;
    program_ = std::make_unique<TKyProgram>(&registry_);
    previousLog_ = SetKyLogSink(&log_);
  }
  void TearDown() override {
    SetKyLogSink(previousLog_);
    program_.reset();
    test::ResetScriptCaseState();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // The script run from the command line, from a file in the folder given.
  TKyCommandLineRun Run(const fs::path& folder, const std::string& statements) {
    const fs::path file = folder / "day.aux";
    std::ofstream(file, std::ios::binary) << "SCRIPT\n{\n" << statements << "\n}\n";
    log_.lines.clear();
    return RunCommandLineWithoutWindow(*program_, {file.string()}, &log_);
  }
  // The bus results every point of the open case keeps.
  static std::vector<std::vector<float>> PointResults() {
    std::vector<std::vector<float>> results;
    const TPowerSystem* ps = GetPowerSystem();
    const TKyOPFTimePointList* list = ps ? ps->TimePointList() : nullptr;
    if (!list) return results;
    for (int i = 1; i <= list->Count(); ++i)
      results.push_back(list->TimePointAt(i)->CustomResults[static_cast<int>(TKyCustomResultKind::Bus)]);
    return results;
  }
  int LinesWith(const std::string& text) const {
    int n = 0;
    for (const std::string& line : log_.lines) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  const test::TProgramCaptions captions_;
  TKyRegistry registry_;
  std::unique_ptr<TKyProgram> program_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  fs::path folder_;
};

TEST_F(TrainingDayScriptTest, TheProjectOpenedByScriptRunsItsDayAsItsOwnFilesDo) {
  // By hand: the project's case and its time data.
  TKyCommandLineRun run = Run(folder_ / "parts",
                              "OpenCase(\"ieee14_training.kyb\");\nEnterMode(RUN, TIMESTEP);\n"
                              "TIMESTEPLoadTSB(\"ieee14_training.tsb\");\nTIMESTEPDoRun;");
  ASSERT_EQ(run.ExitCode, 0) << run.ErrorText;
  const std::vector<std::vector<float>> byHand = PointResults();
  ASSERT_EQ(byHand.size(), 24u);
  for (const std::vector<float>& point : byHand) ASSERT_FALSE(point.empty());

  // The project by OpenCase, as File > Open Project opens it: its time data comes with it and
  // nothing of it is looked for before its case is there.
  run = Run(folder_ / "project", "OpenCase(\"ieee14_training.kyp\");\nEnterMode(RUN, TIMESTEP);\nTIMESTEPDoRun;");
  ASSERT_EQ(run.ExitCode, 0) << run.ErrorText;
  EXPECT_EQ(LinesWith("not found in the case"), 0);
  EXPECT_TRUE(fs::exists(folder_ / "project" / "ieee14_training.kyd"));  // extracted beside it
  const std::vector<std::vector<float>> byProject = PointResults();
  ASSERT_EQ(byProject.size(), byHand.size());
  for (std::size_t k = 0; k < byHand.size(); ++k) EXPECT_TRUE(byProject[k] == byHand[k]) << "point " << k + 1;
}

TEST_F(TrainingDayScriptTest, ARunWithoutTimePointsFailsNamingWhy) {
  const TKyCommandLineRun run =
      Run(folder_ / "parts", "OpenCase(\"ieee14_training.kyb\");\nEnterMode(RUN, TIMESTEP);\nTIMESTEPDoRun;");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.ErrorText.find("found no time points in the case"), std::string::npos) << run.ErrorText;
  EXPECT_EQ(LinesWith("all succeeded"), 0);
}

}  // namespace training_day_script_test
}  // namespace ky
