// The DC line dialog on the offscreen platform over the shared 14-bus case with DC lines
// added: OK writes what was changed, a refused OK keeps the dialog and its input, Cancel and
// the base-case view write nothing, Delete shows the next line or closes; a question the
// test did not script fails it. KY_DIALOG_PNG names a folder for pictures of the pages.
#include "dialogs/dclines/forms/DCLineDisplayOptions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTabWidget>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "objects/KyLabels.h"
#include "objects/CustomFieldDescriptions.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace dcline_display_options_test {

// Each test starts with three DC lines, 1-2, 3-4 and 4-5, all of circuit 1, at positions 1 to 3 of
// the case. The strict sink stands in for the message boxes: it collects the texts in boxes and
// replies from the scripted answers.
class DCLineDisplayOptionsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // The sink is a member of the fixture, so the previous one is kept here and put back in
    // TearDown, before this one is destroyed.
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(test::ReadIeee14(ps_));
    for (auto [r, i] : {std::pair{1, 2}, std::pair{3, 4}, std::pair{4, 5}}) {
      auto* line = new TDCLine(ps_.GetBusByNumber(r), '1', ps_.GetBusByNumber(i));
      line->SetResistance(7.12345);
      line->SetScheduledVoltage(500);
      ps_.AddDCLine(line, true);
    }
  }
  void TearDown() override {
    // An answer left over means that a question the test expected was never asked.
    EXPECT_TRUE(sink_.answers.empty());
    EXPECT_TRUE(sink_.choices.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  // Writes only the DC lines as text, so comparing two results shows a change to a line's written
  // fields but not one elsewhere in the case.
  std::string Aux() { return test::WriteFullPrecisionSections(ps_, 0, {&TDCLine::StaticClass()}); }
  test::TProgramCaptions captions_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"ieee14"};
};

// Takes one line through the four ways out in turn, comparing the DC line text with the starting
// text after each, so a stray write is pinned to the step that made it.
TEST_F(DCLineDisplayOptionsTest, OKWritesTheEditAndARefusedOKKeepsTheInputWhileCancelAndTheBaseCaseWriteNothing) {
  const std::string before = Aux();
  {
    TDCLineDisplayOptions dialog;
    dialog.LoadFromDCLine(ps_.GetDCLine(1), ps_);
    dialog.Edit("tRDC")->setText("3");
    dialog.reject();
  }
  EXPECT_EQ(Aux(), before);
  {
    // The mode is set before the dialog loads and goes back to present afterwards, since the last
    // part of the test needs a dialog that can write.
    ps_.SetModelMode(KyModelModeBaseCase, false);
    TDCLineDisplayOptions dialog;
    dialog.LoadFromDCLine(ps_.GetDCLine(1), ps_);
    // The dialog is not shown here, so isVisible would be false for any button; isVisibleTo asks
    // whether it would appear along with the dialog.
    EXPECT_FALSE(dialog.findChild<QPushButton*>("Save")->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.Edit("tRDC")->isReadOnly());
    // setText works on a read-only field too, so OK does meet a changed text and has to leave the
    // line alone by itself.
    dialog.Edit("tRDC")->setText("3");
    dialog.OKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ps_.SetModelMode(KyModelModePresent, false);
  }
  EXPECT_EQ(Aux(), before);
  TDCLineDisplayOptions dialog;
  dialog.LoadFromDCLine(ps_.GetDCLine(1), ps_);
  dialog.show();
  dialog.Edit("tRDC")->setText("3");
  dialog.Edit("tTRR")->setText("0.005");
  dialog.Edit("ID")->setText("2");
  dialog.OKClick();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.Edit("tRDC")->text(), "3");
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("circuit of an existing DC line"), std::string::npos);
  EXPECT_EQ(Aux(), before);
  dialog.Edit("ID")->setText("1");
  dialog.OKClick();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(dialog.Applied);
  EXPECT_DOUBLE_EQ(ps_.GetDCLine(1)->GetResistance(), 3);
  // The 0.005 typed into tTRR is not stored as it stands: the rectifier ratio reads 1 after the
  // accepted OK.
  EXPECT_DOUBLE_EQ(ps_.GetDCLine(1)->GetRatio(KyDCRectifier), 1);
  EXPECT_EQ(test::ChangedLines(before, Aux()).size(), 2U);
}

// A status click marks the case's islands for a recheck at once; loading the dialog does not.
TEST_F(DCLineDisplayOptionsTest, AStatusClickMarksTheIslandsForARecheckBeforeAnyApply) {
  // Cleared first, because building the case may have set the flag; the check after loading then
  // speaks for the dialog alone.
  ps_.SetIslandRecheckNeeded(false);
  TDCLineDisplayOptions dialog;
  dialog.LoadFromDCLine(ps_.GetDCLine(1), ps_);
  EXPECT_FALSE(ps_.GetIslandRecheckNeeded());
  const auto radios = dialog.findChildren<QRadioButton*>();
  const auto open = std::find_if(radios.begin(), radios.end(), [](QRadioButton* b) { return b->text() == "Open"; });
  ASSERT_NE(open, radios.end());
  (*open)->click();
  EXPECT_TRUE(ps_.GetIslandRecheckNeeded());
  dialog.reject();
}

// Moves by position first, then by typed bus numbers, and ends with fields that react to each
// other while nothing is applied.
TEST_F(DCLineDisplayOptionsTest, SpinAndFindMoveBetweenLinesAndTheSetpointAndItsWarningFollowTheEdits) {
  TDCLineDisplayOptions dialog;
  dialog.LoadFromDCLine(ps_.GetDCLine(1), ps_);
  // Already at the first line, so this stays on 1-2. The three steps up then go from position 1 to
  // 2 to 3 and stop there, on 4-5.
  dialog.SpinDown();
  EXPECT_EQ(dialog.ShownKey(), (TDCLineKey{1, 2, '1'}));
  dialog.SpinUp();
  dialog.SpinUp();
  dialog.SpinUp();
  EXPECT_EQ(dialog.ShownKey(), (TDCLineKey{4, 5, '1'}));
  dialog.Edit("RNum")->setText("4");
  dialog.Edit("INum")->setText("3");
  dialog.Edit("ID")->setText("");
  dialog.FindByNumberClick();
  EXPECT_EQ(dialog.ShownKey(), (TDCLineKey{3, 4, '1'}));
  dialog.Edit("INum")->setText("9");
  dialog.FindByNumberClick();
  ASSERT_EQ(sink_.boxes.size(), 1U);
  // With no line to bus 9 the shown line stays, and its own number 4 replaces the typed one.
  EXPECT_EQ(dialog.Edit("INum")->text(), "4");
  // The two setpoint fields mirror each other, so an edit in either one must reach the other.
  dialog.Edit("tSetVLMag")->setText("250.0");
  EXPECT_EQ(dialog.Edit("tOPFSetVLMag")->text(), "250.0");
  dialog.Edit("tOPFSetVLMag")->setText("260.0");
  EXPECT_EQ(dialog.Edit("tSetVLMag")->text(), "260.0");
  dialog.Edit("eMinSetVL")->setText("50");
  dialog.Edit("eMaxSetVL")->setText("40");
  // A minimum of 50 above a maximum of 40 brings up the warning, and a maximum of 60 takes it
  // away. isHidden is asked because the dialog itself is never shown.
  EXPECT_FALSE(dialog.SetpointWarning()->isHidden());
  dialog.Edit("eMaxSetVL")->setText("60");
  EXPECT_TRUE(dialog.SetpointWarning()->isHidden());
}

// Each delete asks once and uses up one scripted Yes.
TEST_F(DCLineDisplayOptionsTest, DeletingTheLastOfSeveralShowsTheNewLastAndTheOnlyOneCloses) {
  TDCLineDisplayOptions dialog;
  dialog.LoadFromDCLine(ps_.GetDCLine(3), ps_);
  dialog.show();
  sink_.answers = {KyResultYes};
  dialog.DeleteClick();
  // Position 3 is gone after the delete, so the dialog falls back to the new last line, 3-4.
  EXPECT_EQ(dialog.ShownKey(), (TDCLineKey{3, 4, '1'}));
  EXPECT_EQ(dialog.Edit("RNum")->text(), "3");
  ps_.DeleteDCLine(nullptr, 1);
  sink_.answers = {KyResultYes};
  dialog.DeleteClick();
  EXPECT_EQ(ps_.DCLineCount(), 0);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(dialog.Applied);
}

TEST_F(DCLineDisplayOptionsTest, EveryPageRendersForANewLineAndAnExistingOne) {
  const char* folder = std::getenv("KY_DIALOG_PNG");
  // The cast gives both list entries the same type; a bare nullptr next to a TDCLine pointer would
  // not compile here.
  for (TDCLine* line : {static_cast<TDCLine*>(nullptr), ps_.GetDCLine(2)}) {
    TDCLineDisplayOptions dialog;
    dialog.LoadFromDCLine(line, ps_);
    dialog.show();
    for (int page = 0; page < dialog.Pages()->count(); ++page) {
      dialog.Pages()->setCurrentIndex(page);
      const QPixmap picture = dialog.grab();
      EXPECT_FALSE(picture.isNull());
      // Without the variable the pages are still rendered and checked, only not saved. The first
      // page of a new line becomes dcline-new-0.png.
      if (folder)
        picture.save(QString("%1/dcline-%2-%3.png").arg(folder).arg(line ? "line" : "new").arg(page));
    }
    EXPECT_EQ(dialog.Edit("INum")->text(), line ? "4" : "0");
  }
}

// The Custom page is checked before anything is written; a custom-only edit is saved by OK.
TEST_F(DCLineDisplayOptionsTest, TheCustomPageIsCheckedFirstAndACustomOnlyEditIsWritten) {
  // The description must exist before the dialog is loaded, so that the Custom page has a row to
  // edit.
  KyCustomFieldDescriptionList().EnsureCount(&TDCLine::StaticClass(), KyCustomFieldKinds[0].FieldType, 1);
  // The description list is shared beyond this test, so the destructor empties it even when a
  // failed ASSERT returns early. Being declared before the dialog, it runs after the dialog is
  // gone.
  struct TRestore {
    ~TRestore() { KyCustomFieldDescriptionList().RemoveTypedEntries(); }
  } restore;
  TDCLine* line = ps_.GetDCLine(2);
  const std::string before = Aux();
  TDCLineDisplayOptions dialog;
  dialog.LoadFromDCLine(line, ps_);
  TfrmKyDataObject& custom = *dialog.CustomFrame();
  EXPECT_EQ(dialog.Pages()->tabText(dialog.Pages()->indexOf(&custom)), "Custom");
  // Not a number, so OK stops at this page, and the valid resistance edit beside it is not written
  // either.
  custom.ValueItem(0, 0)->setText("abc");
  dialog.Edit("tRDC")->setText("3");
  dialog.OKClick();
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("Invalid"), std::string::npos) << sink_.boxes[0];
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Aux(), before);
  dialog.LoadFromDCLine(line, ps_);  // the resistance edit goes: only the custom page is edited
  custom.ValueItem(0, 0)->setText("4.5");
  custom.Memo()->setPlainText("note");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  bool valid = false;
  EXPECT_DOUBLE_EQ(line->GetCustomReal(0, valid, 0), 4.5);
  EXPECT_EQ(line->GetMemo(), "note");
  EXPECT_TRUE(dialog.Applied);
}

TEST_F(DCLineDisplayOptionsTest, TheLabelPanelShowsTheShownLinesLabelsAndNoLabelsForANewLine) {
  if (!ps_.LabelManager()) ps_.CreateLabelManager();
  ASSERT_NE(ps_.LabelManager()->AddLabel("DCL-A", ps_.GetDCLine(1), true), nullptr);
  TDCLineDisplayOptions dialog;
  dialog.LoadFromDCLine(ps_.GetDCLine(1), ps_);
  auto* panel = dialog.findChild<QLabel*>("panPrimaryLabel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->text(), "DCL-A");
  EXPECT_TRUE(dialog.findChild<QPushButton*>("btnAliases")->isHidden());
  dialog.SpinUp();
  EXPECT_EQ(panel->text(), "no labels");
  dialog.LoadFromDCLine(nullptr, ps_);
  EXPECT_EQ(panel->text(), "no labels");
}

}  // namespace dcline_display_options_test
}  // namespace ky
