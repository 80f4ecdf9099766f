// The run-mode load dialog on the offscreen platform over the shared 14-bus case: OK
// writes the edited part only; a refused save keeps the dialog open with its input; the
// base-case view writes nothing.
#include "dialogs/loads/forms/LoadRunTimeOptions.h"

#include <QApplication>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "dialogs/DialogFormsTestSupport.h"
#include "network/buses/BusLoad.h"

namespace ky {
namespace load_run_time_options_test {

class LoadRunTimeOptionsTest : public test::TDialogFormsTest {
 protected:
  TBusLoad* Load() { return FindLoadOfKey(ps_, {2, "1"}); }
  std::string LoadAux() { return Aux(TBusLoad::StaticClass()); }
};

TEST_F(LoadRunTimeOptionsTest, OKWritesTheEditedPartAndARefusalKeepsTheInput) {
  const std::string before = LoadAux();
  {
    ps_.SetModelMode(KyModelModeBaseCase, false);
    TLoadRunTimeOptions dialog;
    dialog.LoadFromLoad(Load(), ps_);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("Save")->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.Edit("smw")->isReadOnly());
    dialog.OKClick();
    ps_.SetModelMode(KyModelModePresent, false);
  }
  EXPECT_EQ(LoadAux(), before);
  TLoadRunTimeOptions dialog;
  dialog.LoadFromLoad(Load(), ps_);
  dialog.show();
  dialog.Edit("zmw")->setText("bad");
  dialog.OKClick();
  EXPECT_TRUE(dialog.isVisible());  // refused: still open, the text kept
  EXPECT_EQ(dialog.Edit("zmw")->text(), "bad");
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(LoadAux(), before);
  dialog.Edit("zmw")->setText("4.5");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(test::ChangedLines(before, LoadAux()).size(), 2U);
  EXPECT_FLOAT_EQ(Load()->GetPart(KyLoadPartZMW), 0.045F);
}

TEST_F(LoadRunTimeOptionsTest, RendersReadably) {
  TLoadRunTimeOptions dialog;
  dialog.LoadFromLoad(Load(), ps_);
  dialog.resize(dialog.sizeHint());
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(std::string(KY_BIN_DIR) + "/../load-options.png")));
  dialog.findChild<QTabWidget*>()->setCurrentIndex(2);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(std::string(KY_BIN_DIR) + "/../load-options-reserves.png")));
}

}  // namespace load_run_time_options_test
}  // namespace ky
