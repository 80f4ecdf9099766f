// The run-mode load dialog on the offscreen platform over the shared 14-bus case: OK
// writes the edited part only; a refused save keeps the dialog open with its input; the
// base-case view writes nothing.
#include "dialogs/loads/forms/LoadRunTimeOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "analysis/fault/FaultSolver.h"
#include "dialogs/DialogFormsTestSupport.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "support/TestTempPath.h"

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

// The bus lists (the run-mode generator and switched shunt dialogs have the same) fill with
// the case's buses on their first drop-down only, the typed text kept; picking another bus
// number finds its load; once filled, the shown bus's items are selected.
TEST_F(LoadRunTimeOptionsTest, TheBusListsFillOnTheirFirstDropDownAndAPickFindsThatBusLoad) {
  TLoadRunTimeOptions dialog;
  dialog.LoadFromLoad(Load(), ps_);
  auto* numbers = dialog.findChild<QComboBox*>("BusNumber");
  auto* names = dialog.findChild<QComboBox*>("BusName");
  ASSERT_TRUE(numbers && names);
  EXPECT_EQ(numbers->count(), 0);
  dialog.show();
  for (int drop = 0; drop < 2; ++drop) {
    numbers->showPopup();
    numbers->hidePopup();
  }
  int named = 0;
  for (const TBus* bus : ps_.Buses()) named += !TrimBlank(bus->GetName()).empty();
  ASSERT_EQ(numbers->count(), ps_.BusCount());
  EXPECT_EQ(names->count(), named);
  EXPECT_EQ(numbers->itemText(0), "1");
  EXPECT_EQ(numbers->currentText(), "2");
  const int four = numbers->findText("4");
  ASSERT_GE(four, 0);
  numbers->setCurrentIndex(four);
  emit numbers->activated(four);
  EXPECT_EQ(dialog.ShownKey(), (TLoadKey{4, "1"}));
  EXPECT_EQ(numbers->currentIndex(), four);
  EXPECT_EQ(names->currentText().trimmed(), QString::fromStdString(TrimBlank(ps_.GetBusByNumber(4)->GetName())));
}

// The walk, the finds (Enter in the bus number falls back to the bus's first load, the
// button tells of a miss) and the fault currents page, shown only with fault results.
TEST_F(LoadRunTimeOptionsTest, NavigationAndTheFaultCurrentsPage) {
  TLoadRunTimeOptions dialog;
  dialog.LoadFromLoad(Load(), ps_);
  EXPECT_EQ(dialog.Edit("AreaNumber")->text().trimmed(), "1");
  EXPECT_TRUE(dialog.Edit("AreaNumber")->isReadOnly());
  dialog.SpinClick(true);
  EXPECT_EQ(dialog.ShownKey(), (TLoadKey{3, "1"}));
  dialog.SpinClick(false);
  EXPECT_EQ(dialog.ShownKey(), (TLoadKey{2, "1"}));
  dialog.Edit("BusNumber")->setText("4");
  dialog.Edit("tLoadID")->setText("7");
  dialog.FindByNumberClick();
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("No load at bus 4 with ID 7"), std::string::npos) << sink_.boxes[0];
  EXPECT_EQ(dialog.ShownKey(), (TLoadKey{2, "1"}));
  QTest::keyClick(dialog.Edit("BusNumber"), Qt::Key_Return);
  EXPECT_EQ(dialog.ShownKey(), (TLoadKey{4, "1"}));
  EXPECT_NE(dialog.result(), QDialog::Accepted);

  QTabWidget* pages = dialog.findChild<QTabWidget*>();
  auto tabShown = [pages](const char* title) {
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i) == title) return pages->isTabVisible(i);
    return false;
  };
  EXPECT_FALSE(tabShown("Fault Currents"));
  ASSERT_TRUE(GetOrCreateFaultSolver(ps_).CalculateFault(ps_.GetBusByNumber(4), 0, KyFaultSLG, 0, 0));
  dialog.LoadFromLoad(FindLoadOfKey(ps_, {4, "1"}), ps_);
  EXPECT_TRUE(tabShown("Fault Currents"));
  EXPECT_GT(dialog.Edit("AMagLoad")->text().toDouble(), 0.0);
  dialog.resize(dialog.sizeHint());
  dialog.show();
  for (int i = 0; i < pages->count(); ++i)
    if (pages->tabText(i) == "Fault Currents") pages->setCurrentIndex(i);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/load-run-fault.png")));
}

TEST_F(LoadRunTimeOptionsTest, RendersReadably) {
  TLoadRunTimeOptions dialog;
  dialog.LoadFromLoad(Load(), ps_);
  dialog.resize(dialog.sizeHint());
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/load-options.png")));
  dialog.findChild<QTabWidget*>()->setCurrentIndex(2);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/load-options-reserves.png")));
}

}  // namespace load_run_time_options_test
}  // namespace ky
