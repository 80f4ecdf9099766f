// The Y-bus and Jacobian save dialog on the offscreen platform: its starting state from the
// case, the file type renaming the Jacobian file, what the two saves write, a file error shown
// and answered, the names going back to the case, and the dialog opened for another matrix.
#include "case/forms/SaveYBusDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "network/CaseBuilder.h"
#include "powerflow/MatrixText.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace save_ybus_dialog_test {

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SaveYBusDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetKyMessageSink(&answers_);
    test::AddTestBus(ps_, 1, test::TTestBus().OfType(KyBusTypeSlack).AtVoltage(1.02, 0.0));
    test::AddTestBus(ps_, 2, test::TTestBus().AtVoltage(0.98, -3.0));
    test::AddTestBus(ps_, 3, test::TTestBus().AtVoltage(0.97, -4.0));
    test::AddTestLine(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 0.01, 0.1, 0.02);
    test::AddTestLine(ps_, ps_.GetBusByNumber(2), ps_.GetBusByNumber(3), 0.01, 0.1, 0.02);
    MatrixSaveFileNames(ps_) = {(dir_ / "YBus.m").string(), (dir_ / "Jacobian.m").string(),
                                 (dir_ / "JacID.Txt").string()};
  }
  void TearDown() override {
    ps_.SetUseDCApprox(false, false);
    FormsTest::TearDown();
  }
  test::TQueuedAnswerSink answers_;
  TOPFSystem ps_{"Save"};
};

TEST_F(SaveYBusDialogTest, CaseStartsWithTheWorkingFolderNames) {
  TOPFSystem fresh("Fresh");
  const std::string folder = std::filesystem::current_path().generic_string() + "/";
  EXPECT_EQ(MatrixSaveFileNames(fresh).YBus, folder + "YBus.m");
  EXPECT_EQ(MatrixSaveFileNames(fresh).Jacobian, folder + "Jacobian.m");
  EXPECT_EQ(MatrixSaveFileNames(fresh).JacobianID, folder + "JacID.Txt");

  // The names go with their case: a case made later at the same address starts afresh.
  std::optional<TOPFSystem> slot;
  slot.emplace("Chosen");
  const TPowerSystem* first = &*slot;
  MatrixSaveFileNames(*slot).YBus = "/elsewhere/Chosen.m";
  slot.reset();
  slot.emplace("Later");
  ASSERT_EQ(&*slot, first);
  EXPECT_EQ(MatrixSaveFileNames(*slot).YBus, folder + "YBus.m");
}

TEST_F(SaveYBusDialogTest, StartsFromTheCaseAndSavesWhatTheControlsSay) {
  TSaveYBS dialog(nullptr, nullptr, ps_);
  EXPECT_EQ(dialog.windowTitle(), QString("Save YBus or Power Flow Jacobian"));
  EXPECT_EQ(dialog.YBusName()->text().toStdString(), MatrixSaveFileNames(ps_).YBus);
  EXPECT_TRUE(dialog.IncludeVoltage()->isChecked());
  EXPECT_EQ(dialog.FileType()->checkedId(), 0);
  EXPECT_EQ(dialog.JacobianForm()->checkedId(), 1);
  ASSERT_NE(ps_.GetYBus(), nullptr);

  // The Y-bus with and without voltages.
  for (const bool voltages : {true, false}) {
    dialog.IncludeVoltage()->setChecked(voltages);
    dialog.SaveYBusButton()->click();
    EXPECT_EQ(FileText(dir_ / "YBus.m"), YBusMatlabText(ps_, voltages)) << voltages;
  }
  // The ASCII list: the file name follows the type; an empty ID name writes no ID file.
  dialog.FileType()->button(1)->click();
  EXPECT_EQ(dialog.JacName()->text().toStdString(), (dir_ / "Jacobian.TXT").string());
  dialog.FileType()->button(0)->click();
  EXPECT_EQ(dialog.JacName()->text().toStdString(), (dir_ / "Jacobian.M").string());
  dialog.FileType()->button(1)->click();
  dialog.JacID()->clear();
  dialog.JacobianForm()->button(0)->click();
  dialog.SaveJacobianButton()->click();
  std::ostringstream expected;
  std::string error;
  ASSERT_TRUE(WriteJacobianText(expected, "", ps_, KyJacobianRectangular, KyMatrixTextAscii, error)) << error;
  EXPECT_EQ(FileText(dir_ / "Jacobian.TXT"), expected.str());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "JacID.Txt"));
  // The DC B matrix in the MATLAB form, with the ID file.
  dialog.FileType()->button(0)->click();
  dialog.JacID()->setText(QString::fromStdString((dir_ / "JacID.Txt").string()));
  dialog.JacobianForm()->button(2)->click();
  dialog.SaveJacobianButton()->click();
  EXPECT_EQ(FileText(dir_ / "Jacobian.M").rfind("Jac = sparse(3);", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "JacID.Txt"));
  EXPECT_TRUE(answers_.boxes.empty());

  // A file that cannot be written is shown and answered.
  dialog.YBusName()->setText(QString::fromStdString((dir_ / "missing" / "YBus.m").string()));
  EXPECT_FALSE(dialog.SaveYBusClick());
  EXPECT_EQ(answers_.boxes.size(), 1u);

  // Closing gives the names back to the case.
  dialog.accept();
  EXPECT_EQ(MatrixSaveFileNames(ps_).YBus, (dir_ / "missing" / "YBus.m").string());
  EXPECT_EQ(MatrixSaveFileNames(ps_).Jacobian, (dir_ / "Jacobian.M").string());

  if (const char* shot = std::getenv("KY_SAVE_YBUS_PNG")) {
    TSaveYBS look(nullptr, nullptr, ps_);
    look.show();
    look.grab().save(QString::fromLocal8Bit(shot));
  }
}

TEST_F(SaveYBusDialogTest, OtherMatrixSavesOnlyItselfWithoutVoltages) {
  ps_.SetUseDCApprox(true, false);
  TSaveYBS dcDialog(nullptr, nullptr, ps_);
  EXPECT_EQ(dcDialog.JacobianForm()->checkedId(), 2);
  ps_.SetUseDCApprox(false, false);

  // A matrix of the case's buses given by the opener (here the case's own).
  const TYBus* rows = ps_.BuildYBus(true);
  ASSERT_NE(rows, nullptr);
  TSaveYBS dialog(nullptr, rows, ps_);
  EXPECT_FALSE(dialog.JacobianGroup()->isEnabled());
  EXPECT_FALSE(dialog.SaveJacobianButton()->isEnabled());
  EXPECT_FALSE(dialog.IncludeVoltage()->isChecked());
  EXPECT_FALSE(dialog.IncludeVoltage()->isEnabled());
  EXPECT_TRUE(dialog.SaveYBusClick());
  EXPECT_EQ(FileText(dir_ / "YBus.m"), YBusMatlabText(ps_, *rows, false));
}

}  // namespace save_ybus_dialog_test
}  // namespace ky
