// The case description and case summary dialogs on the offscreen platform: the description
// keeps the memo's blank lines until an auxiliary file drops them, and the summary shows
// totals in the case's display mode beside plain device counts.
#include "case/forms/CaseSummaryDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "support/Sanitizers.h"

#include <sstream>

#include "case/OPFSystem.h"
#include "case/basecase/BaseCase.h"
#include "case/tools/CaseInformation.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "network/buses/Gen.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace case_summary_dialogs_test {

// Each test gets its own case, read from the bundled example. The base case, in contrast, is
// shared program state that would carry over into the next test, so it is cleared after each one.
class CaseSummaryDialogsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    RegisterAuxFileServices();
    TKyGenericDataModel* model = &ps_;
    std::string error;
    // A fatal failure here keeps the test body from running, so the tests can rely on the 14 buses
    // and the units being there.
    ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model, KyAuxFileKindAux,
                            nullptr, error))
        << error;
  }
  void TearDown() override {
    // Members are destroyed after TearDown, so ps_ still exists while the base case is dropped.
    ClearBaseCase(nullptr, false);
    FormsTest::TearDown();
  }
  // Gives the case's own lines, not a copy: assigning to the result sets the stored description
  // without any dialog.
  std::vector<std::string>& Description() { return *ps_.CaseInformation().GetCaseDescription(); }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"IEEE 14"};
};

TEST_F(CaseSummaryDialogsTest, BlankDescriptionLinesAreStoredButDoNotSurviveAnAuxRoundTrip) {
  Description() = {"Old"};
  // Cancel changes nothing.
  ky::testing::WhenModal([](QWidget* w) {
    // The handler is set up before the dialog opens, because the call that opens it returns only
    // once the dialog is closed.
    auto* dialog = static_cast<TCaseDescription*>(w);
    EXPECT_EQ(dialog->Memo()->toPlainText(), QString("Old"));
    dialog->Memo()->setPlainText("Discarded");
    dialog->CancelButton()->click();
  });
  EXPECT_FALSE(EditCaseDescription(nullptr, ps_, "14", "2026-12-17"));
  EXPECT_EQ(Description(), std::vector<std::string>{"Old"});
  ky::testing::WhenModal([](QWidget* w) {
    auto* dialog = static_cast<TCaseDescription*>(w);
    EXPECT_EQ(dialog->windowTitle(), QString("Case Description "));
    EXPECT_EQ(dialog->VersionLabel()->text(), QString("Version 14  Build 2026-12-17"));
    // The final line break counts as the start of a fifth, empty line, which is why the stored
    // description ends with "".
    dialog->Memo()->setPlainText("Summer peak\n\n  indented  \n//not a comment here\n");
    dialog->OKButton()->click();
  });
  ASSERT_TRUE(EditCaseDescription(nullptr, ps_, "14", "2026-12-17"));
  EXPECT_EQ(Description(),
            (std::vector<std::string>{"Summer peak", "", "  indented  ", "//not a comment here", ""}));

  std::ostringstream out;
  std::string error;
  const std::vector<TKyObject*> objects{&ps_.CaseInformation()};
  // Only the case information object is written, so what the second case reads back comes from
  // this one section.
  ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, ps_, error, TAuxWriteOptions{}, objects, nullptr,
                                                   TKyCaseInformation::StaticClass()))
      << error;
  TOPFSystem other("Other");
  TKyGenericDataModel* model = &other;
  test::TRecordingLog log;
  ASSERT_TRUE(LoadAuxDataText(out.str(), model, error, &log)) << error << out.str();
  // Five lines become two: both blank lines and the one starting with // are gone, and "  indented
  // " has lost its outer blanks.
  EXPECT_EQ(*other.CaseInformation().GetCaseDescription(), (std::vector<std::string>{"Summer peak", "indented"}));

  // Reopened on the read case, the memo shows what came back.
  TCaseDescription dialog;
  dialog.LoadLines(other.CaseInformation().GetCaseDescription());
  EXPECT_EQ(dialog.Lines(), (std::vector<std::string>{"Summer peak", "indented"}));
  // No description at all gives an empty list, not a list with one blank line.
  dialog.LoadLines(nullptr);
  EXPECT_TRUE(dialog.Lines().empty());
}

TEST_F(CaseSummaryDialogsTest, TotalsFollowTheDisplayModeAndCountsStayPlain) {
  // Stored before the unit changes, so the difference is exactly the change made below.
  SetPresentAsBaseCase(ps_);
  TGen* unit = ps_.Gens().front();
  const double presentMW = unit->GetGenMW();
  // The value is per unit in spite of the variable's name: 0.1 added here is shown as 10.0 MW in
  // the difference row.
  unit->SetMW(static_cast<float>(presentMW + 0.1));  // +10 MW
  struct TCase {
    int Mode;
    const char* TitleSuffix;
    bool Difference;
  };
  // Present mode comes last, so the case leaves the loop showing its present values.
  for (const TCase& c : {TCase{2, " (Difference Case: Present - Base)", true}, TCase{1, " (Base Case)", false},
                         TCase{0, " (Present Case)", false}}) {
    SCOPED_TRACE(c.Mode);
    ASSERT_TRUE(SetDifferenceFlowMode(ps_, c.Mode, false));
    bool valid = false;
    // Read after the mode is set and before the dialog opens, so that the field and the dialog
    // answer for the same mode.
    const double genMW = static_cast<double>(ps_.CaseInformation().SGGetValue(93, 0, 0, valid));
    ky::testing::WhenModal([&](QWidget* w) {
      auto* dialog = static_cast<TPFCaseSummary*>(w);
      EXPECT_EQ(dialog->windowTitle(), QString("Case Summary") + c.TitleSuffix);
      // Counts are padded to seven characters and MW figures to eight, so the blanks in the
      // expected texts matter.
      EXPECT_EQ(dialog->Memo("Buses")->text(), QString("     14"));
      EXPECT_EQ(dialog->Memo("Trans. Lines (AC)")->text(), QString("     20"));
      EXPECT_EQ(dialog->Memo("Breakers")->text(), QString("      0"));
      EXPECT_EQ(dialog->Memo("Generators")->text(), QString("      5"));
      EXPECT_EQ(dialog->Memo("Islands")->text().size(), 5);
      const double shown = dialog->Memo("Generation MW")->text().trimmed().toDouble();
      // The text has one decimal, so rounding can move it by up to 0.05 from the field.
      EXPECT_NEAR(shown, genMW, 0.05);
      if (c.Difference) {
        EXPECT_EQ(dialog->Memo("Generation MW")->text(), QString("    10.0"));
        EXPECT_EQ(dialog->Memo("Load MW")->text(), QString("     0.0"));
      } else {
        // Tells a full total from the 10 MW difference, which a wrong mode would show.
        EXPECT_GT(shown, 200.0);
      }
      EXPECT_EQ(dialog->Memo("Negative Load MW")->text(), QString("     0.0"));
      // Stops here unless there is one entry, as item(0) below would be null in an empty list.
      ASSERT_EQ(dialog->SlackBuses()->count(), 1);
      EXPECT_TRUE(dialog->SlackBuses()->item(0)->text().contains("; in Area "));
      EXPECT_EQ(dialog->PathMemo()->text(), QString("/cases/ieee14.aux"));
      EXPECT_TRUE(dialog->ScriptLabel()->isHidden());
      EXPECT_TRUE(dialog->MemoryButton()->isHidden());
      dialog->CloseButton()->click();
    });
    ShowCaseSummary(nullptr, ps_, false, "/cases/ieee14.aux", "Case Summary");
  }
}

TEST_F(CaseSummaryDialogsTest, NegativeUnitsScriptLabelAndMemoryUsage) {
  TGen* unit = ps_.Gens().back();
  // The total of -25.0 MW checked below is this one unit at -0.25 per unit, so no other unit
  // counts as negative.
  unit->SetMW(-0.25F);
  TPFCaseSummary dialog;
  dialog.Fill(ps_, true, "");
  EXPECT_EQ(dialog.Memo("Negative Generation MW")->text(), QString("   -25.0"));
  EXPECT_FALSE(dialog.ScriptLabel()->isHidden());
  // An unknown caption answers null, so the lookups that use the result directly depend on the
  // exact caption text.
  EXPECT_EQ(dialog.Memo("No such memo"), nullptr);
  dialog.MemoryButton()->click();
  if (test::kAddressSanitizer) return;  // the sanitizer's allocator answers the figure
  EXPECT_TRUE(QRegularExpression("^ *[1-9][0-9]* KB$").match(dialog.MemoryEdit()->text()).hasMatch())
      << dialog.MemoryEdit()->text().toStdString();
  // Nine characters are a figure padded to at least six, plus " KB".
  EXPECT_GE(dialog.MemoryEdit()->text().size(), 9);
}

}  // namespace case_summary_dialogs_test
}  // namespace ky
