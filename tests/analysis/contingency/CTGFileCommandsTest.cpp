// The script commands of the contingency list and its files on the IEEE 14-bus example:
// insertion, the auxiliary file of results and options read back through LoadAux, the
// report, the exchange file, and the refusal of a bad bus format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/contingency/ContingencyTestCase.h"
#include "analysis/contingency/CTGPTIFiles.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "objects/ModeFlags.h"
#include "objects/ScriptRunner.h"
#include "options/ApplicationOptions.h"
#include "script/ScriptCommands.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_file_commands_test {

// Runs contingency script commands on the IEEE 14-bus case and checks the files they write. One
// case inserts contingencies and writes an auxiliary file, a report and an exchange file, and two
// further cases read the first and the last of these back for comparison. Run passes statements to
// the script runner and leaves its message in error_. The run mode, the submode and the log sink
// are shared by the process, so the fixture saves them before a test and restores them afterwards.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives one line per contingency: its name, a colon and the file text of its actions. Two cases
// compare equal when names, actions and the order of both agree.
std::string Describe(TPowerSystem& ps) {
  std::string text;
  for (const auto& r : ps.CTGSet().Records()) {
    text += r->GetName() + ":";
    for (const auto& a : r->Actions().All()) text += " " + a->GetFileText(0);
    text += "\n";
  }
  return text;
}

class CTGFileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The commands and option classes must be registered before a script names them.
    RegisterScriptCommands();
    RegisterAllOptionClasses();
    // EnterMode in the scripts changes both modes, so their values are taken before a test runs.
    runMode_ = IsRunMode();
    submode_ = GetAppSubMode();
    previousLog_ = SetKyLogSink(&log_);
    folder_ = test::UniqueTempPath("ctgcommands");
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    // The sink goes back while log_ still exists. As a member, log_ is destroyed after TearDown,
    // and the log must not point to it then.
    SetKyLogSink(previousLog_);
    SetRunMode(runMode_);
    SetAppSubMode(submode_);
    std::filesystem::remove_all(folder_);
  }
  bool Run(TPowerSystem& ps, const std::string& statements) {
    TKyGenericDataModel* model = &ps;
    // Cleared so that a message from an earlier run cannot pass for this one's, which matters
    // where a test calls Run in a loop.
    error_.clear();
    return RunScriptText(model, &log_, statements, error_);
  }
  std::string File(const char* name) const { return (folder_ / name).string(); }

  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  std::filesystem::path folder_;
  std::string error_;
  bool runMode_ = false;
  std::uint8_t submode_ = 0;
};

TEST_F(CTGFileCommandsTest, InsertedContingenciesTravelThroughTheirFiles) {
  // The cases that read the files back are loaded in Edit mode.
  TOPFSystem ps{"Commands"}, fresh{"Fresh"}, exchanged{"Exchanged"};
  for (TOPFSystem* c : {&ps, &fresh, &exchanged}) test::LoadIEEE14(*c);
  ASSERT_TRUE(Run(ps, "EnterMode(RUN, CONTINGENCY);\nCTGAutoInsert;\nCTGAutoInsert;\n"
                      "CTGWriteResultsAndOptions(\"" + File("list.aux") + "\");\n"
                      "CTGProduceReport(\"" + File("report.txt") + "\");\n"
                      "CTGWriteFilePTI(\"" + File("list.con") + "\", NAME12, YES);"))
      << error_;
  // One record per branch, made once although inserted twice.
  EXPECT_EQ(ps.CTGSet().Count(), ps.BranchCount());
  const std::string list = ReadAll(File("list.aux"));
  EXPECT_NE(list.find("Ctg_Options"), std::string::npos);
  EXPECT_NE(list.find("Limit_Monitoring_Options"), std::string::npos);
  // rfind with position 0 can match at the very start alone, so this checks how the report begins
  // and not merely that the text occurs.
  EXPECT_EQ(ReadAll(File("report.txt")).rfind("*----*", 0), 0u);

  ASSERT_TRUE(Run(fresh, "LoadAux(\"" + File("list.aux") + "\");")) << error_;
  EXPECT_EQ(Describe(fresh), Describe(ps));
  ASSERT_TRUE(ReadPTIContingencyFile(exchanged, File("list.con")));
  // The exchange file is compared by the number of contingencies, not by Describe, so differences
  // in names or action texts would not show here.
  EXPECT_EQ(exchanged.CTGSet().Count(), ps.CTGSet().Count());
}

TEST_F(CTGFileCommandsTest, ABusFormatOtherThanNumberOrNameIsRefused) {
  TOPFSystem ps{"Commands"};
  test::LoadIEEE14(ps);
  // "NAM" is a beginning of the accepted NAME12 and "NAMEX" shares its first four letters, so
  // comparing just a prefix would let them through.
  for (const char* format : {"NAMEX", "NAM", "LABEL"}) {
    EXPECT_FALSE(Run(ps, std::string("EnterMode(RUN, CONTINGENCY);\nCTGWriteFilePTI(\"") + File("x.con") + "\", " +
                             format + ");"))
        << format;
    EXPECT_NE(error_.find("Invalid BusFormat specified"), std::string::npos) << error_;
  }
  // The format has to be checked before the file is opened; otherwise a refused command would
  // leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(File("x.con")));
}

}  // namespace ctg_file_commands_test
}  // namespace ky
