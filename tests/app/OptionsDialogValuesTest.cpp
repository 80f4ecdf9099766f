// The values of the main options dialog: read and applied back they change no option; the
// tolerance, MVA base, "Check Immediately" and island AGC rules; the simulation clock edits;
// the option sections of "Save to Aux" read back equal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/shell/AppStartup.h"
#include "app/shell/OptionsDialogValues.h"
#include "app/shell/ProgramSettings.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "foundation/KyRegistry.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationClock.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {
namespace options_dialog_values_test {

class OptionsDialogValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    previous_ = SetKyMessageSink(&sink_);
    TTesSolutionOptions::ClassInfo().initFieldsFromFactory();
    TTesSimulationOptions::ClassInfo().initFieldsFromFactory();
    TTesEnvironmentOptions::ClassInfo().initFieldsFromFactory();
    SetSimulationClock(0);
  }
  void TearDown() override {
    std::string m;
    TTesEnvironmentOptions::setKiloOrMega(0, m);
    TTesSolutionOptions::ClassInfo().initFieldsFromFactory();
    TTesSimulationOptions::ClassInfo().initFieldsFromFactory();
    SetSimulationClock(0);
    SetKyMessageSink(previous_);
  }
  // Every stored option of the solution and simulation classes as text.
  static std::string OptionTexts() {
    TKyRegistry store;
    TTesSolutionOptions::ClassInfo().SaveToRegistry(store);
    TTesSimulationOptions::ClassInfo().SaveToRegistry(store);
    return store.ToText();
  }
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previous_ = nullptr;
};

TEST_F(OptionsDialogValuesTest, ValuesReadAndAppliedBackChangeNoOption) {
  std::string m;
  // Values away from the factory ones, the rounding-prone among them.
  TTesSolutionOptions::setConvergenceTol(0, 0.000123L, m);
  TTesSolutionOptions::setChkVars(9999.0f);
  TTesSolutionOptions::setMinVoltSLoad(0.73456, m);
  TTesSimulationOptions::setStartDay(3, m);
  TTesSimulationOptions::setEndTime(3 * 86400.0L + 4000.0L, m);
  SetSimulationClock(86400.0 + 61.0);
  const std::string before = OptionTexts();
  TPowerSystem ps("Options");
  const TKySolEnvValues shown = ReadSolEnvValues(&ps);
  EXPECT_TRUE(shown.CheckImmediately);  // a stored 9999 shows checked
  ApplySolEnvValues(shown, &ps);
  EXPECT_EQ(OptionTexts(), before);
  EXPECT_DOUBLE_EQ(GetSimulationClock(), 86400.0 + 61.0);
}

TEST_F(OptionsDialogValuesTest, AMainOnelineOfAnotherNameIsTakenFromTheCasesFolder) {
  namespace fs = std::filesystem;
  const fs::path folder = test::UniqueTempPath("mainoneline");
  fs::create_directories(folder);
  std::ofstream(folder / "main.kyd") << "x";
  test::TRecordingLog log;
  IKyLogSink* before = SetKyLogSink(&log);
  TTesEnvironmentOptions::setMainOneLineFile(u"/elsewhere/Main.kyd");
  struct TRow {
    std::u16string chosen;
    bool opened;
    std::string mainAfter;  // below the folder; empty: unchanged
  };
  for (const TRow& row : {TRow{u"MAIN.KYD", false, ""},  // the same name in other letters
                          TRow{u"main.kyd", false, ""}, TRow{u"other", false, "other.KYD"},
                          TRow{u"main.kyd", true, "main.kyd"}}) {
    const std::u16string present = TTesEnvironmentOptions::getMainOneLineFile();
    log.lines.clear();
    const std::optional<std::string> file = ChangeMainOneline(row.chosen, folder.string());
    EXPECT_EQ(file.has_value(), row.opened) << WideToUTF8(row.chosen);
    if (row.mainAfter.empty()) {
      EXPECT_EQ(TTesEnvironmentOptions::getMainOneLineFile(), present);
      EXPECT_TRUE(log.lines.empty());
      continue;
    }
    const std::string expected = (folder / row.mainAfter).string();
    EXPECT_EQ(WideToUTF8(TTesEnvironmentOptions::getMainOneLineFile()), expected);
    if (file) {
      EXPECT_EQ(*file, expected);
    }
    ASSERT_EQ(log.lines.size(), 1U);  // opened or missing, the log says which file
    EXPECT_NE(log.lines[0].find(expected), std::string::npos) << log.lines[0];
  }
  SetKyLogSink(before);
  TTesEnvironmentOptions::setMainOneLineFile(u"");
  fs::remove_all(folder);
}

TEST_F(OptionsDialogValuesTest, ToleranceBaseAndCheckRules) {
  std::string m;
  TTesSolutionOptions::setSBase(100.0, m);
  TPowerSystem ps("Options");
  struct Row {
    const char* what;
    int kiloOrMega;
    const char* tolerance;
    const char* islandTolerance;
    const char* mvaBase;
    long double expectedTolerance;
    long double expectedIslandTolerance;
    double expectedBase;
  };
  const Row rows[] = {
      {"0 gives the floors", 0, "0", "0", "100", 0.001L, 0.01L, 100.0},
      {"kW: 100 on 100 MVA is 0.001", 1, "100", "1000", "100000", 0.001L, 0.01L, 100.0},
      {"texts that are no number keep the options", 0, "abc", "x", "abc", 0.1L, 0.5L, 100.0},
      // The island tolerance is applied after the new base.
      {"a negative base counts by its size", 0, "1", "1", "-50", 0.01L, 0.02L, 50.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TTesEnvironmentOptions::setKiloOrMega(row.kiloOrMega, m);
    TTesSolutionOptions::setSBase(100.0, m);
    TTesSolutionOptions::setConvergenceTol(0, 0.1L, m);
    TTesSolutionOptions::setConvergenceTol(1, 0.5L, m);
    TKySolEnvValues v = ReadSolEnvValues(&ps);
    v.Tolerance = row.tolerance;
    v.IslandTolerance = row.islandTolerance;
    v.MVABase = row.mvaBase;
    v.CheckImmediately = true;
    ApplySolEnvValues(v, &ps);
    EXPECT_NEAR(static_cast<double>(TTesSolutionOptions::getConvergenceTol(0)), static_cast<double>(row.expectedTolerance), 1e-12);
    EXPECT_NEAR(static_cast<double>(TTesSolutionOptions::getConvergenceTol(1)), static_cast<double>(row.expectedIslandTolerance), 1e-8);
    EXPECT_DOUBLE_EQ(TTesSolutionOptions::getSBase(), row.expectedBase);
    EXPECT_FLOAT_EQ(TTesSolutionOptions::getChkVars(), 9999.9f);
  }
  // The close check reads a text that is no number as 100.
  EXPECT_TRUE(MVABaseAllowsClose("abc"));
  EXPECT_FALSE(MVABaseAllowsClose(" 0.00 "));
  // "Dispatch using an Injection Group" needs a group.
  EXPECT_EQ(IslandAGCChoice(3, 0), 1);
  EXPECT_EQ(IslandAGCChoice(3, 2), 3);
  EXPECT_EQ(IslandAGCChoice(2, 0), 2);
  // A stored choice 3 whose group the case lacks shows 1.
  TTesSolutionOptions::setUseAreaPartsMakeUpPower(3, m);
  TTesSolutionOptions::setInjGrpName("Missing");
  EXPECT_EQ(ReadSolEnvValues(&ps).IslandAGC, 1);
}

// Monday 0:00 start, end Tuesday 1:00, clock Monday 2:00. A new start day moves the end and
// the clock to the same weekdays and times after it; an edited time lands on its chosen day.
TEST_F(OptionsDialogValuesTest, ANewStartDayReBasesTheEndAndThePresentTime) {
  constexpr double day = 86400.0;
  TKySimulationTimes stored;
  stored.StartDay = 0;
  stored.EndTime = day + 3600;
  stored.Present = 7200;
  stored.CurrentTime = 7200;
  TKySolEnvValues v;
  v.StartTime = "0:00";
  v.EndTime = "1:00";
  v.CurrentTime = "2:00";
  v.EndDay = 1;
  v.CurrentDay = 0;
  v.StartDay = 2;  // Wednesday
  TKySimulationTimes t = ApplySimulationTimeEdits(stored, v);
  EXPECT_EQ(t.StartDay, 2);
  EXPECT_DOUBLE_EQ(t.EndTime, 6 * day + 3600);  // the next Tuesday
  EXPECT_DOUBLE_EQ(t.Present, 5 * day + 7200);  // the next Monday
  EXPECT_DOUBLE_EQ(t.CurrentTime, 7200);

  // Same start day: an edited current time on Tuesday 3:00, past the end, stops at the end.
  v.StartDay = 0;
  v.CurrentDay = 1;
  v.CurrentTime = "3:00";
  v.CurrentTimeEdited = true;
  t = ApplySimulationTimeEdits(stored, v);
  EXPECT_DOUBLE_EQ(t.Present, day + 3600);
  // A text that does not read as a time changes nothing.
  v.CurrentTime = "soon";
  t = ApplySimulationTimeEdits(stored, v);
  EXPECT_DOUBLE_EQ(t.Present, 7200);
}

TEST_F(OptionsDialogValuesTest, SavedOptionSectionsReadBackEqual) {
  std::string m;
  TTesSolutionOptions::setMaxItr(0, 77, m);
  TTesSolutionOptions::setFlatStart(true);
  TTesSimulationOptions::setTimeSpeedUp(42.5, m);
  const std::string before = OptionTexts();
  TPowerSystem ps("Options");
  const std::filesystem::path file = test::UniqueTempPath("options.aux");
  std::string error;
  ASSERT_TRUE(WriteOptionsAuxFile(file.string(), ps, error)) << error;
  TTesSolutionOptions::ClassInfo().initFieldsFromFactory();
  TTesSimulationOptions::ClassInfo().initFieldsFromFactory();
  ASSERT_NE(OptionTexts(), before);
  TKyGenericDataModel* model = &ps;
  ASSERT_TRUE(LoadAuxFile(file.string(), model, KyAuxFileKindAux, nullptr, error)) << error;
  EXPECT_EQ(OptionTexts(), before);
  std::filesystem::remove(file);
}

}  // namespace options_dialog_values_test
}  // namespace ky
