// The clock window and the choice of an older case version, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "analysis/simulation/forms/BinaryVersionDialog.h"
#include "analysis/simulation/forms/ClockForm.h"
#include "case/OPFSystem.h"
#include "case/forms/CaseSummaryDialogs.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "files/CaseFileDispatch.h"
#include "foundation/KyStream.h"
#include "formats/pti/PTIRawFormat.h"
#include "objects/KyDataModelHolder.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "ui/forms/ChooseBaseObject.h"
#include "ui/forms/MultChoice.h"

namespace ky::simulation_forms_test {

namespace fs = std::filesystem;

// Drives the clock window, the version list and the case summary without a user, and checks their
// texts, the files saved and the settings left behind. In the version test a chooser function
// stands in for the user: SaveCaseFile asks it which version to write and hands the answer back
// through its type argument. The fixture reads the nine-bus case afresh for each test. SaveImage
// writes a picture only when KY_FORM_IMAGES names a folder, which has to exist already.
void SaveImage(QWidget& widget, const char* name) {
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) widget.grab().save(QString::fromUtf8(folder) + "/" + name);
}

TEST(ClockFormTest, ShowsItsLinesAndClosingTurnsTheClockOff) {
  std::string message;
  ASSERT_TRUE(TTesEnvironmentOptions::setClockStyle(1, message)) << message;
  TClock clock(nullptr);
  TOPFSystem ps("case9");
  SetClockTimesFromCase(clock.Document(), ps, "1/1/2026  0:00:00: 000 AM");
  clock.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&clock));
  // The case has no time points, so one message takes the place of the three time lines. The size
  // is asserted because the next check indexes the list.
  ASSERT_EQ(clock.Lines().size(), 1u);
  EXPECT_EQ(clock.Lines()[0].Text, "There are no time points");
  EXPECT_EQ(clock.width(), 300);
  SaveImage(clock, "ClockNoTimePoints.png");

  // 1 January 2026, 6:00 to 18:00.
  clock.Document().SetTimes("1/1/2026  9:30:00: 000 AM", 46023, 0, 46023.25, 46023.75, true);
  clock.update();
  const auto lines = clock.Lines();
  ASSERT_EQ(lines.size(), 3u);
  // A result of 0 from rfind with position 0 means the line starts with this text; whatever
  // follows the seconds is left open.
  EXPECT_EQ(lines[0].Text.rfind("Start Time: 1/1/2026 6:00:00", 0), 0u) << lines[0].Text;
  EXPECT_EQ(lines[1].Text, "Now:        1/1/2026  9:30:00: 000 AM");
  EXPECT_EQ(lines[2].Text.rfind("End Time:   1/1/2026 6:00:00 PM", 0), 0u) << lines[2].Text;
  EXPECT_GT(lines[1].Y, 0);
  EXPECT_GT(lines[2].Y, lines[1].Y);
  // Y is taken as a line's upper edge with a full line height to spare below it, so the last line
  // is not cut off by the window.
  EXPECT_LE(lines[2].Y + 2 * clock.fontMetrics().height(), clock.height());
  SaveImage(clock, "ClockTimes.png");
  // A negative font height still spaces the lines downwards.
  EXPECT_EQ(clock.Document().Lines(-20)[1].Y, 24);
  EXPECT_EQ(clock.Document().Lines(20)[2].Y, 48);

  // The clock style is a static setting, not a member of the window. Closing has to come last, as
  // it puts the style set to 1 at the start back to 0.
  clock.close();
  EXPECT_EQ(TTesEnvironmentOptions::getClockStyle(), 0);
}

class BinaryVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::UniqueTempPath("versions");
    fs::create_directories(folder_);
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case9_v33.raw", nullptr, 0, ps_,
                                   &log_, warnings, error))
        << error;
  }
  // Runs after a failed ASSERT too. The chooser must be cleared because the test's lambda holds
  // references to its local variables, which are gone by now. The error code keeps a folder that
  // cannot be removed from throwing.
  void TearDown() override {
    SetBinaryVersionChooser({});
    FreeModelAt(KyFullCaseSlot);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  const test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  TOPFSystem ps_{"case9"};
  fs::path folder_;
};

TEST_F(BinaryVersionTest, TheListRunsNewestFirstAndEachChoiceSavesACaseThatReopens) {
  const auto rows = BinaryVersionRows();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows.front().Code, 44);
  EXPECT_EQ(rows.back().Code, 10);
  auto dialog = NewBinaryVersionDialog(nullptr);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  SaveImage(*dialog, "BinaryVersionChoice.png");

  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_FALSE(rows[k].Name.empty());
    // The lambda runs inside SaveCaseFile, so the row is picked only when the save asks for it.
    // For k = 0 it returns code 44, for the last row code 10.
    SetBinaryVersionChooser([&] {
      // The user picks row k of the list.
      dialog->List()->Model().SetCurrentRow(static_cast<int>(k));
      return ChosenBinaryVersion(*dialog);
    });
    // The save overwrites this variable with the chosen code, so each round must start again from
    // 43, the type for which the chooser is asked.
    std::uint8_t type = 43;
    const std::string file = (folder_ / ("case" + std::to_string(k) + ".kyb")).string();
    std::string error;
    ASSERT_TRUE(SaveCaseFile(type, file, ps_, &error)) << error;
    EXPECT_EQ(type, rows[k].Code);
    TKyMemoryStream saved;
    ASSERT_TRUE(saved.LoadFromFile(file));
    // The fifth byte of the file holds the case version, which is derived from the file type code
    // and checked before the file is opened again.
    EXPECT_EQ(saved.Memory()[4], BinaryCaseVersionOfFileType(rows[k].Code));
    TCaseOpenRequest request;
    request.FileName = file;
    TCaseOpenResult result;
    ASSERT_TRUE(OpenCaseDispatch(request, result)) << int(rows[k].Code) << ": " << result.ErrorText;
    EXPECT_EQ(result.Case->BusCount(), 9);
  }
  // Without a choice the present version is written.
  SetBinaryVersionChooser([] { return std::optional<std::uint8_t>(); });
  std::uint8_t type = 43;
  ASSERT_TRUE(SaveCaseFile(type, (folder_ / "present.kyb").string(), ps_));
  EXPECT_EQ(type, 43);
}

TEST_F(BinaryVersionTest, TheCaseSummaryOfTheNineBusCaseAddsUpItsElements) {
  double loadMW = 0, genMW = 0;
  int loads = 0;
  for (const TBus* bus : ps_.Buses())
    for (const TBusLoad* load : bus->Loads()) {
      // Loads and generators hold per-unit values; times the system base they become MW. On a base
      // of 100, 0.9 stands for 90 MW.
      loadMW += load->GetMW(false) * GetSBase();
      ++loads;
    }
  for (const TGen* gen : ps_.Gens()) genMW += gen->GetMW(false) * GetSBase();
  TPFCaseSummary summary;
  summary.Fill(ps_, false, "/cases/mp_case9_v33.raw");
  summary.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&summary));
  SaveImage(summary, "CaseSummaryNineBus.png");
  // toInt gives 0 for text that is no number, so an empty or garbled memo fails here instead of
  // passing unnoticed.
  EXPECT_EQ(summary.Memo("Buses")->text().trimmed().toInt(), 9);
  EXPECT_EQ(summary.Memo("Generators")->text().trimmed().toInt(), static_cast<int>(ps_.Gens().size()));
  EXPECT_EQ(summary.Memo("Loads")->text().trimmed().toInt(), loads);
  EXPECT_EQ(summary.Memo("Trans. Lines (AC)")->text().trimmed().toInt(), 9);
  // 0.05 is the largest error that rounding the shown text to one decimal can bring in.
  EXPECT_NEAR(summary.Memo("Load MW")->text().trimmed().toDouble(), loadMW, 0.05);
  EXPECT_NEAR(summary.Memo("Generation MW")->text().trimmed().toDouble(), genMW, 0.05);
  EXPECT_EQ(summary.SlackBuses()->count(), 1);
}

}  // namespace ky::simulation_forms_test
