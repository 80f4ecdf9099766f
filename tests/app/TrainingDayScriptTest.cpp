// The bundled training day by script, as a command-line run of the program gives it: the
// project opened by OpenCase, its time points run by TIMESTEPDoRun with the results of the
// project's own case and time data read by hand; every hour a solution of the state it
// shows, forward and stepped back; a run without time points fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "app/shell/ProjectFile.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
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

// The records of the one DATA section of a file SaveData wrote: each record's values, texts
// without their quotes.
std::vector<std::vector<std::string>> SavedRecords(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::vector<std::string>> records;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("{", 0) == 0) inside = true;
    else if (line.rfind("}", 0) == 0) inside = false;
    else if (inside) {
      std::vector<std::string> values;
      for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
          ++i;
        } else if (line[i] == '"') {
          const std::size_t end = line.find('"', i + 1);
          values.push_back(line.substr(i + 1, end - i - 1));
          i = end + 1;
        } else {
          const std::size_t end = std::min(line.find(' ', i), line.size());
          values.push_back(line.substr(i, end - i));
          i = end;
        }
      }
      records.push_back(values);
    }
  }
  return records;
}

// Records by their key (the first Keys values joined).
std::map<std::string, std::vector<std::string>> ByKey(const fs::path& file, std::size_t keys) {
  std::map<std::string, std::vector<std::string>> out;
  for (const std::vector<std::string>& r : SavedRecords(file)) {
    std::string key;
    for (std::size_t k = 0; k < keys && k < r.size(); ++k) key += r[k] + "|";
    out[key] = r;
  }
  return out;
}

std::string Hour(int h) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", h);
  return text;
}

// What a point shows of the case, saved into the folder with the prefix and hour.
std::string SaveState(const std::string& prefix, int h) {
  const std::string p = prefix + Hour(h);
  return "SaveData(\"" + p + "_branch.aux\", AUXDEF, Branch, [BusNum, BusNum:1, LineCircuit, LineStatus, LineMW]);\n"
         "SaveData(\"" + p + "_bus.aux\", AUXDEF, Bus, [BusNum, BusPUVolt, BusAngle]);\n"
         "SaveData(\"" + p + "_gen.aux\", AUXDEF, Gen, [BusNum, GenID, GenStatus, GenMW]);\n"
         "SaveData(\"" + p + "_load.aux\", AUXDEF, Load, [BusNum, LoadID, LoadStatus, LoadSMW, LoadSMVR]);\n";
}

// Each branch's status and MW and each bus's voltage of two saved states agree: the same
// statuses, flows within MW, voltages within PU.
void ExpectSameState(const fs::path& a, const fs::path& b, double mw, double pu, const std::string& what) {
  const auto branchesA = ByKey(a.string() + "_branch.aux", 3), branchesB = ByKey(b.string() + "_branch.aux", 3);
  ASSERT_EQ(branchesA.size(), 20u) << what;
  ASSERT_EQ(branchesB.size(), branchesA.size()) << what;
  for (const auto& [key, r] : branchesA) {
    const std::vector<std::string>& o = branchesB.at(key);
    EXPECT_EQ(r[3], o[3]) << what << ", branch " << key;
    EXPECT_NEAR(std::stod(r[4]), std::stod(o[4]), mw) << what << ", branch " << key << " MW";
  }
  const auto busesA = ByKey(a.string() + "_bus.aux", 1), busesB = ByKey(b.string() + "_bus.aux", 1);
  ASSERT_EQ(busesA.size(), 14u) << what;
  for (const auto& [key, r] : busesA) {
    EXPECT_NEAR(std::stod(r[1]), std::stod(busesB.at(key)[1]), pu) << what << ", bus " << key;
  }
}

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

TEST_F(TrainingDayScriptTest, EveryHourIsASolutionOfItsStateForwardAndSteppedBack) {
  // The day forward hour by hour, then back from 23:00 to 00:00, each hour's state saved.
  std::string day = "OpenCase(\"ieee14_training.kyp\");\nEnterMode(RUN, TIMESTEP);\n";
  for (int h = 0; h < 24; ++h)
    day += "TIMESTEPDoSinglePoint(\"2025-03-10 " + Hour(h) + ":00:00\");\n" + SaveState("forward", h);
  for (int h = 23; h >= 0; --h)
    day += "TIMESTEPDoSinglePoint(\"2025-03-10 " + Hour(h) + ":00:00\");\n" + SaveState("back", h);
  TKyCommandLineRun run = Run(folder_ / "project", day);
  ASSERT_EQ(run.ExitCode, 0) << run.ErrorText;

  // The oracle: the project's own case opened afresh for each hour, given the statuses, the
  // unit outputs and the loads the hour shows, and solved by the plain power flow.
  std::string check;
  for (int h = 0; h < 24; ++h) {
    const fs::path saved = folder_ / "project" / ("forward" + Hour(h));
    std::ostringstream state;
    state << "DATA (Gen, [BusNum, GenID, GenStatus, GenMW], AUXDEF)\n{\n";
    for (const auto& r : SavedRecords(saved.string() + "_gen.aux"))
      state << r[0] << " \"" << r[1] << "\" \"" << r[2] << "\" " << r[3] << "\n";
    state << "}\nDATA (Load, [BusNum, LoadID, LoadStatus, LoadSMW, LoadSMVR], AUXDEF)\n{\n";
    for (const auto& r : SavedRecords(saved.string() + "_load.aux"))
      state << r[0] << " \"" << r[1] << "\" \"" << r[2] << "\" " << r[3] << " " << r[4] << "\n";
    state << "}\nDATA (Branch, [BusNum, BusNum:1, LineCircuit, LineStatus], AUXDEF)\n{\n";
    for (const auto& r : SavedRecords(saved.string() + "_branch.aux"))
      state << r[0] << " " << r[1] << " \"" << r[2] << "\" \"" << r[3] << "\"\n";
    state << "}\n";
    std::ofstream(folder_ / "parts" / ("state" + Hour(h) + ".aux"), std::ios::binary) << state.str();
    check += "OpenCase(\"ieee14_training.kyb\");\nLoadAux(\"state" + Hour(h) + ".aux\");\nEnterMode(RUN);\n"
             "SolvePowerFlow;\n" + SaveState("check", h);
  }
  run = Run(folder_ / "parts", check);
  ASSERT_EQ(run.ExitCode, 0) << run.ErrorText;

  for (int h = 0; h < 24; ++h) {
    const std::string hour = Hour(h) + ":00";
    ExpectSameState(folder_ / "project" / ("forward" + Hour(h)), folder_ / "parts" / ("check" + Hour(h)), 0.5, 5e-4,
                    hour + " against its own solution");
    ExpectSameState(folder_ / "project" / ("back" + Hour(h)), folder_ / "project" / ("forward" + Hour(h)), 0.5, 5e-4,
                    hour + " stepped back against forward");
  }
  // The day's events are in the states shown: line 1-5 out from 10:00 to 11:00 and back with
  // its flow from 12:00; unit 2 out from 16:00 to 17:00.
  const auto line15 = [&](const std::string& prefix, int h) {
    return ByKey((folder_ / "project" / (prefix + Hour(h))).string() + "_branch.aux", 3).at("1|5| 1|");
  };
  for (int h = 0; h < 24; ++h) {
    const bool out = h == 10 || h == 11;
    EXPECT_EQ(line15("forward", h)[3], out ? "Open" : "Closed") << h;
    if (!out) {
      EXPECT_GT(std::fabs(std::stod(line15("forward", h)[4])), 1.0) << h;
    }
    const auto unit2 = ByKey((folder_ / "project" / ("forward" + Hour(h))).string() + "_gen.aux", 2).at("2|1|");
    EXPECT_EQ(unit2[2], h == 16 || h == 17 ? "Open" : "Closed") << h;
  }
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
