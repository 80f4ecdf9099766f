// A dialog that works on records of the case holds it while it is up: another case that
// comes in then (through a script or the automation interface) is refused and the case and
// the dialog stay. The script command window, whose own commands replace the case, holds
// nothing; a plain modal box holds the case only while a window of the case waits on it.
#include "journeys/JourneyTestCase.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/zones/forms/BusHubDialogs.h"
#include "grids/CaseGridPS.h"
#include "network/groups/BusHub.h"
#include "script/forms/ScriptActionsForm.h"
#include "support/TestTempPath.h"
#include "support/TypeOfExtension.h"

namespace ky {
namespace case_hold_journey {

constexpr const char* kWaitingReason = "A window of the case waits in a menu or dialog it opened; close that first.";

class CaseHoldJourney : public test::JourneyTestCase {
 protected:
  // What an automation client's open of another case answers now.
  bool OpenAnotherCase(std::string& error) {
    const std::string file = test::SharedDataFolder() + "/cases/raw/mp_case_ieee30_v33.raw";
    return program_->Session().OpenCaseFile(file, TypeOfExtension(file), true, error);
  }
};

TEST_F(CaseHoldJourney, TheAreaDialogHoldsTheCaseWhileItIsUp) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  TPowerSystem* first = GetPowerSystem();
  ASSERT_NE(first, nullptr);
  bool opened = true;
  std::string error;
  bool shown = false;
  const TModalRunner previous = SetModalRunner([&](QDialog& dialog) {
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QApplication::processEvents();
    shown = dialog.isVisible();
    const std::filesystem::path folder = ky::test::TestFolder();
    std::filesystem::create_directories(folder);
    dialog.grab().save(QString::fromStdString((folder / "case_hold_area_dialog.png").string()), "PNG");
    opened = OpenAnotherCase(error);
    dialog.reject();
    return static_cast<int>(QDialog::Rejected);
  });
  TKyCaseDialogRequest request;
  request.Dialog = "Area Dialog";
  request.Case = first;
  request.Position = 1;  // the first area
  ASSERT_TRUE(KyCaseGridHooks().ShowDialog);
  KyCaseGridHooks().ShowDialog(request);
  SetModalRunner(previous);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(opened);
  EXPECT_EQ(error, kWaitingReason);
  EXPECT_EQ(GetPowerSystem(), first);
  // Once the dialog closed the case may go.
  ASSERT_TRUE(OpenAnotherCase(error)) << error;
  EXPECT_NE(GetPowerSystem(), first);
}

TEST_F(CaseHoldJourney, TheScriptWindowReplacesTheCaseAndAPlainBoxWaitsOnTheCasesWindows) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  ASSERT_TRUE(Press("BusRecords1"));  // a window of the case stays open beneath
  {
    SCOPED_TRACE("a plain modal box");
    TPowerSystem* before = GetPowerSystem();
    QDialog box(window_.get());
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QApplication::processEvents();
    std::string error;
    EXPECT_FALSE(OpenAnotherCase(error));
    EXPECT_EQ(error, kWaitingReason);
    EXPECT_EQ(GetPowerSystem(), before);
  }
  {
    // The ribbon's "Script" (hidden in this edition, run by its name) shows the window modal.
    SCOPED_TRACE("the script command window");
    TPowerSystem* before = GetPowerSystem();
    bool shown = false;
    const TModalRunner previous = SetModalRunner([&](QDialog& dialog) {
      auto* form = qobject_cast<TfrmScriptActions*>(&dialog);
      if (!form) return static_cast<int>(QDialog::Rejected);
      form->setWindowModality(Qt::ApplicationModal);
      form->show();
      QApplication::processEvents();
      shown = form->isVisible();
      form->cbCommand()->setEditText(QStringLiteral("NewCase;"));
      form->btnExecute()->click();
      QApplication::processEvents();
      const std::filesystem::path folder = ky::test::TestFolder();
      std::filesystem::create_directories(folder);
      form->grab().save(QString::fromStdString((folder / "case_hold_script_window.png").string()), "PNG");
      form->reject();
      return static_cast<int>(QDialog::Rejected);
    });
    window_->Command("dxBarBtnScriptMode")->trigger();
    SetModalRunner(previous);
    EXPECT_TRUE(shown);
    EXPECT_NE(GetPowerSystem(), before);
    ASSERT_NE(GetPowerSystem(), nullptr);
    EXPECT_EQ(GetPowerSystem()->BusCount(), 0);
  }
}

// The hub window a grid or a symbol opens without waiting shows the case's records: it goes
// with its case, also when it was opened while no window of the program was active.
TEST_F(CaseHoldJourney, AHubWindowOpenedWithoutAnActiveWindowGoesWithItsCase) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  TPowerSystem* first = GetPowerSystem();
  ASSERT_NE(first, nullptr);
  TBusHub* hub = first->BusHubs().FindOrAdd(7, "North", false);
  ASSERT_NE(hub, nullptr);
  QApplication::setActiveWindow(nullptr);
  TKyCaseDialogRequest request;
  request.Dialog = "Bus Hub Dialog";
  request.Case = first;
  request.Record = hub;
  request.Modal = false;
  ASSERT_TRUE(KyCaseGridHooks().ShowDialog);
  KyCaseGridHooks().ShowDialog(request);
  QPointer<TBusHubDialog> shown;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dialog = dynamic_cast<TBusHubDialog*>(top); dialog && dialog->isVisible()) shown = dialog;
  ASSERT_FALSE(shown.isNull());
  std::string error;
  ASSERT_TRUE(OpenAnotherCase(error)) << error;
  EXPECT_NE(GetPowerSystem(), first);
  QApplication::processEvents();
  EXPECT_TRUE(shown.isNull());
  delete shown.data();  // before the fixture's main window goes, were it left
}

}  // namespace case_hold_journey
}  // namespace ky
