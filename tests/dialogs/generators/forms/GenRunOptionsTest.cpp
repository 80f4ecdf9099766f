// The run-mode generator dialog on the offscreen platform over the shared 14-bus case: its
// save goes through the event sender, Reset All follows the temporary limits, Shift+click
// sets a flag of every generator, a typed output clears AGC under the environment option, and
// Ctrl+D saves a picture of the dialog only.
#include "dialogs/generators/forms/GenRunOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QGroupBox>
#include <QTabWidget>

#include "analysis/fault/FaultSolver.h"
#include "dialogs/DialogFormsTestSupport.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/EnvironmentOptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace gen_run_options_test {

// Each test loads a fresh dialog with a unit found by bus number and ID "1", drives it through its
// widgets or its click handlers, and then reads the outcome from the generator, the case text or
// the messages and answers held in sink_.
class GenRunOptionsTest : public test::TDialogFormsTest {
 protected:
  TGen* Gen(int bus) { return FindGenOfKey(ps_, {bus, "1"}); }
  // The text of the whole generator class, compared as one string, so a test can show that a step
  // changed none of it without naming fields.
  std::string GenAux() { return Aux(TGen::StaticClass()); }
};

TEST_F(GenRunOptionsTest, TheSaveGoesThroughTheSenderAndTheKeyStaysFixed) {
  int sent = 0;
  TGenRunOptions dialog;
  // The sender only counts and reports success; it never applies the event. The test can therefore
  // check that a save was sent and the dialog accepted, but not that the unit got its 45 MW.
  dialog.SetEventSender([&sent](TPowerSystem&, TEvent&) {
    ++sent;
    return true;
  });
  dialog.LoadFromGen(Gen(2), ps_);
  EXPECT_TRUE(dialog.Edit("Number")->isReadOnly());
  EXPECT_TRUE(dialog.Edit("tGenID")->isReadOnly());
  const std::string before = GenAux();
  // OK with nothing edited must send no event, hence the count of 0 and the unchanged text before
  // the real edit below.
  dialog.OKClick();
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(GenAux(), before);
  dialog.Edit("tMW")->setText("45");
  dialog.OKClick();
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(GenRunOptionsTest, ResetAllIsEnabledOnlyWhileATemporaryLimitExists) {
  TGenRunOptions dialog;
  dialog.LoadFromGen(Gen(2), ps_);
  EXPECT_FALSE(dialog.ResetAllButton()->isEnabled());
  // The limit is put on a unit other than the one shown, since Reset All answers for the whole
  // case and not for the loaded generator.
  TGen* other = Gen(3);
  const float max = other->GetMWMax();
  // The flag goes on before the halved maximum is set, so that the value counts as temporary and
  // the reset can bring the first maximum back.
  other->SetUsingTempLimit(true);
  other->SetMWMax(max / 2);
  dialog.LoadFromGen(Gen(2), ps_);
  ASSERT_TRUE(dialog.ResetAllButton()->isEnabled());
  // The answer has to be queued before the click, because the question is put and answered inside
  // ResetAllClick. The button must then go grey without another load.
  sink_.answers.push_back(KyResultYes);
  dialog.ResetAllClick();
  EXPECT_EQ(other->GetMWMax(), max);
  EXPECT_FALSE(dialog.ResetAllButton()->isEnabled());
}

TEST_F(GenRunOptionsTest, ShiftClickOnAGCClearsItOfEveryGenerator) {
  // Every unit starts with AGC on, so one that the Shift+click missed would still read true in the
  // last loop.
  for (TGen* g : ps_.Gens()) g->SetAGC(true);
  TGenRunOptions dialog;
  dialog.LoadFromGen(Gen(2), ps_);
  dialog.show();
  auto* agc = dialog.findChild<QCheckBox*>("AGC");
  ASSERT_TRUE(agc->isChecked());
  // A QCheckBox reacts only over its indicator and label, and the default click at the widget's
  // centre can miss both when a layout stretches the box. Eight pixels from the left edge lands on
  // the indicator.
  QTest::mouseClick(agc, Qt::LeftButton, Qt::ShiftModifier, QPoint(8, agc->height() / 2));
  EXPECT_FALSE(agc->isChecked());
  // OK is never clicked here: Shift+click writes to the generators at once.
  for (const TGen* g : ps_.Gens()) EXPECT_FALSE(g->GetAGC());
}

TEST_F(GenRunOptionsTest, TypingAnOutputClearsAGCOnlyUnderTheEnvironmentOption) {
  Gen(2)->SetAGC(true);
  // The option is static and outlives the dialog, so the value found here is put back after the
  // loop.
  const bool previous = TTesEnvironmentOptions::getGenAGCAble();
  for (const bool disableAGC : {false, true}) {
    SCOPED_TRACE(disableAGC);
    // The option says the opposite of disableAGC. With disableAGC true it is set to false, and
    // typing must leave the box unchecked; with disableAGC false the box stays checked.
    TTesEnvironmentOptions::setGenAGCAble(!disableAGC);
    TGenRunOptions dialog;
    dialog.LoadFromGen(Gen(2), ps_);
    dialog.show();
    auto* agc = dialog.findChild<QCheckBox*>("AGC");
    ASSERT_TRUE(agc->isChecked());
    dialog.Edit("tMW")->selectAll();
    // QLineEdit emits textEdited for key input but not for setText, so real key events stand for
    // the typing user. The selection made first lets "45" replace the old text instead of joining
    // it.
    QTest::keyClicks(dialog.Edit("tMW"), "45");
    EXPECT_EQ(agc->isChecked(), !disableAGC);
    // Loading the dialog again (no typing) leaves the box as the generator has it.
    dialog.LoadFromGen(Gen(2), ps_);
    // The typed value was never saved, so the generator still has AGC on and loading checks the
    // box again in both passes.
    EXPECT_TRUE(agc->isChecked());
  }
  TTesEnvironmentOptions::setGenAGCAble(previous);
}

TEST_F(GenRunOptionsTest, PrintAsksFirst) {
  TGenRunOptions dialog;
  dialog.LoadFromGen(Gen(2), ps_);
  ASSERT_EQ(dialog.PrintButton(), dialog.findChild<QPushButton*>("print"));
  test::ExpectPrintAsksFirst(dialog, sink_);
}

TEST_F(GenRunOptionsTest, CtrlDSavesABitmapOfTheScreen) {
  const std::string file = ky::test::TestFolder().string() + "/gen-run-options-screen.bmp";
  // A picture left by an earlier run would pass for a new one; remove does nothing when there is
  // no file.
  std::filesystem::remove(file);
  TGenRunOptions dialog;
  // The chooser answers with a fixed path, so no file dialog opens and waits for a user.
  dialog.SetPictureFileChooser([&file] { return file; });
  dialog.LoadFromGen(Gen(2), ps_);
  dialog.resize(dialog.sizeHint());
  dialog.show();
  QApplication::processEvents();
  const std::size_t shown = sink_.boxes.size();
  QTest::keyClick(&dialog, Qt::Key_D, Qt::ControlModifier);
  std::ifstream in(file, std::ios::binary);
  // Either outcome passes: a file that starts with "BM", the signature of a bitmap, or no file and
  // exactly one more message than before the key.
  if (in) {
    char head[2] = {};
    in.read(head, 2);
    EXPECT_EQ(std::string(head, 2), "BM");
  } else {
    // A platform that cannot give the screen's pixels says so and writes nothing.
    EXPECT_EQ(sink_.boxes.size(), shown + 1);
  }
  std::filesystem::remove(file);
}

// The results beside the entries, the fault currents once a fault was calculated, the OPF
// page's inputs and the Reset of the shown unit's temporary limits.
TEST_F(GenRunOptionsTest, ResultsFaultCurrentsAndTheOPFPage) {
  TGenRunOptions dialog;
  dialog.LoadFromGen(Gen(1), ps_);
  // The dialog is not shown yet, so isVisible would be false for any child. isVisibleTo tells
  // whether the box would appear once the dialog does.
  EXPECT_FALSE(dialog.findChild<QCheckBox*>("AVR")->isVisibleTo(&dialog));  // the slack
  dialog.LoadFromGen(Gen(2), ps_);
  EXPECT_TRUE(dialog.findChild<QCheckBox*>("AVR")->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.windowTitle().startsWith("Generator Information")) << dialog.windowTitle().toStdString();
  // The margin is a little over half a unit of the fourth decimal, so a text rounded to four
  // decimals passes.
  EXPECT_NEAR(dialog.ResultText("RegBusVolt").toDouble(), 1.0197, 0.00006);
  EXPECT_TRUE(dialog.FaultCurrents()->isHidden());
  EXPECT_FALSE(dialog.ResetButton()->isEnabled());

  // The fault is calculated while the dialog is open, and the currents are looked for only after
  // the unit is loaded again.
  ASSERT_TRUE(GetOrCreateFaultSolver(ps_).CalculateFault(ps_.GetBusByNumber(2), 0, KyFaultSLG, 0, 0));
  dialog.LoadFromGen(Gen(2), ps_);
  ASSERT_FALSE(dialog.FaultCurrents()->isHidden());
  EXPECT_GT(dialog.ResultText("AMag").toDouble(), 0.0);

  // Reset: only the shown unit's temporary limits go.
  const float max = Gen(2)->GetMWMax();
  // Both units get a temporary limit, so that the flag left on the unit at bus 3 shows Reset kept
  // to the one displayed.
  for (TGen* g : {Gen(2), Gen(3)}) {
    g->SetUsingTempLimit(true);
    g->SetMWMax(max / 2);
  }
  dialog.LoadFromGen(Gen(2), ps_);
  ASSERT_TRUE(dialog.ResetButton()->isEnabled());
  dialog.ResetClick();
  EXPECT_EQ(Gen(2)->GetMWMax(), max);
  EXPECT_FALSE(Gen(2)->GetTempLimitFlag());
  EXPECT_TRUE(Gen(3)->GetTempLimitFlag());
  EXPECT_FALSE(dialog.ResetButton()->isEnabled());

  dialog.findChild<QCheckBox*>("eFastStart")->setChecked(true);
  Gen(2)->SetLPMW(1);
  dialog.LoadFromGen(Gen(2), ps_);
  auto* mwControl = dialog.findChild<QComboBox*>("eOPFMWControl");
  ASSERT_NE(mwControl, nullptr);
  EXPECT_EQ(mwControl->currentText(), "If AGCable");
  dialog.findChild<QCheckBox*>("eFastStart")->setChecked(true);
  mwControl->setCurrentIndex(2);
  dialog.OKClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(Gen(2)->GetOPFFastStart());
  EXPECT_EQ(Gen(2)->GetLPMW(), 2);

  dialog.resize(dialog.sizeHint());
  dialog.show();
  const std::string bin = ky::test::TestFolder().string() + "/";
  // Pages are found by their tab text, so their order may change; the index of the current page
  // goes into the picture's name.
  for (const char* page : {"OPF", "Fault Parameters", "Costs", "Power and Voltage Control"}) {
    for (int i = 0; i < dialog.Pages()->count(); ++i)
      if (dialog.Pages()->tabText(i) == page) dialog.Pages()->setCurrentIndex(i);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(bin + "gen-run-" + std::to_string(dialog.Pages()->currentIndex()) + ".png")));
  }
}

}  // namespace gen_run_options_test
}  // namespace ky
