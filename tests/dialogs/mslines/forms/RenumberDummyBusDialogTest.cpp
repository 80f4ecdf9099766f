// The dummy-bus renumbering dialog offscreen: a file that does not exist is reported by the
// routine and the status says so, and a second run follows without closing; rendered to a PNG.
// The three-winding transformer grid's Renumber Star Buses opens it over the grid's case.
#include "dialogs/mslines/forms/RenumberDummyBusDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/mslines/forms/MSLineDialogRegistration.h"
#include "grids/ThreeWindingGrid.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace renumber_dummy_bus_dialog_test {

// Runs the renumbering dialog with files that do not exist and checks that its status text follows
// the outcome of the renumbering routine. The fixture's sink collects the message boxes throughout
// a test, so that they can be counted. The first test drives dialogs directly, one with the case's
// routine and one with a stub; the second reaches the dialog through a grid's menu command and
// works it from a timer.
class RenumberDummyBusDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    // The sink is a member of the fixture, so the earlier one is put back before this one is
    // destroyed.
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  test::TProgramCaptions captions_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"MS"};
};

TEST_F(RenumberDummyBusDialogTest, AMissingFileIsReportedAndTheDialogRunsAgain) {
  TRenumberDummyBusDialog dialog(nullptr, "Select", "Renumber Multi-Section Line Dummy Buses",
                                 MSLineDummyBusRenumbering(ps_));
  dialog.FileName()->setText(QString::fromStdString(std::string(KY_BIN_DIR) + "/no-such-renumbering.txt"));
  // The boxes are not cleared between the runs, so there must be one after the first run and two
  // after the second.
  for (int run = 1; run <= 2; ++run) {
    dialog.RenumberClick();
    EXPECT_EQ(dialog.Status()->text(), "Renumbering completed with errors.  See log for details.");
    ASSERT_EQ(sink_.boxes.size(), static_cast<std::size_t>(run));
    EXPECT_NE(sink_.boxes.back().find("does not exist"), std::string::npos) << sink_.boxes.back();
    EXPECT_TRUE(dialog.FileName()->isEnabled());
  }
  int calls = 0;
  // The stub's first call raises calls to 1, and 1 > 0 returns true, which leads to the status
  // without errors.
  TRenumberDummyBusDialog clean(nullptr, "Select", "Renumber", [&calls](const std::string&) { return ++calls > 0; });
  clean.RenumberClick();
  EXPECT_EQ(clean.Status()->text(), "Renumbering completed without errors.");
  dialog.show();
  dialog.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/TRenumberDummyBusDialog.png")));
}

TEST_F(RenumberDummyBusDialogTest, TheThreeWindingGridsStarBusCommandOpensTheDialogOnItsCase) {
  RegisterMSLineDialogs();
  TKy3WXFGrid grid(&ps_);
  grid.AfterConstruction();
  TKyMenuItem* item = grid.MenuItem("KYS_PMI_RenumberStarBuses");
  ASSERT_NE(item, nullptr);
  QString shown;
  // Command blocks while the dialog is modal, so the timer is set beforehand and fires inside the
  // dialog's own event loop. Without reject that loop would not end and Command would not return.
  // If no such dialog is open, shown stays empty and the comparison below fails.
  QTimer::singleShot(0, [&shown] {
    if (auto* dialog = dynamic_cast<TRenumberDummyBusDialog*>(QApplication::activeModalWidget())) {
      shown = dialog->windowTitle();
      dialog->FileName()->setText(QString::fromStdString(std::string(KY_BIN_DIR) + "/no-such-star-buses.txt"));
      dialog->RenumberClick();
      shown += " | " + dialog->Status()->text();
      dialog->reject();
    }
  });
  item->Command();
  EXPECT_EQ(shown, "Renumber Three-Winding Transformer Star Buses | "
                   "Renumbering completed with errors.  See log for details.");
  // The star-bus routine ran: it reported the missing file.
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes.back().find("does not exist"), std::string::npos) << sink_.boxes.back();
}

}  // namespace renumber_dummy_bus_dialog_test
}  // namespace ky
