#include "dialogs/groups/forms/GroupDialogRegistration.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include "case/PowerSystem.h"
#include "dialogs/ObjectDialogKit.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/groups/forms/AreaDialog.h"
#include "dialogs/groups/forms/OwnerDialog.h"
#include "dialogs/groups/forms/StudyTransDialog.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "ui/EventWindowName.h"
#include "ui/MessageSink.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

namespace {

// A dialog a window event opens carries the event's identification name, by which later
// window events find it, and opens at the event's place in percent of the screen.
void GroupDialogRegistrationPlaceForEvent(QDialog& dialog, const TKyCaseDialogRequest& request) {
  if (!request.WindowName.empty())
    dialog.setProperty(KyEventWindowNameProperty, QString::fromStdString(request.WindowName));
  if (request.LeftPercent < 0 || request.TopPercent < 0) return;
  const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  dialog.move(area.left() + qRound(area.width() * request.LeftPercent / 100.0),
              area.top() + qRound(area.height() * request.TopPercent / 100.0));
}

}  // namespace

void RegisterGroupDialogs() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if (!request.Case) return previous ? previous(request) : KyResultCancel;
    TMessageSinkDialogPort port;
    // Modal: each dialog holds the case, which must not close beneath it.
    if (request.Dialog == "Area Dialog") {
      const auto* area = dynamic_cast<const TArea*>(request.Record);
      const int slot = area ? request.Case->FindAreaIndex(area->GetNumber()) : request.Position;
      if (!request.Case->GetArea(slot)) return KyResultCancel;
      // Asked for without waiting from a window that is not modal itself: beside the other
      // windows, owned by the main window, which closes it when its case goes.
      if (!request.Modal && KyMainWindow() && !QApplication::activeModalWidget()) {
        static TMessageSinkDialogPort modelessPort;
        auto* modeless = new TAreaRunOptions(KyMainWindow(), *request.Case, modelessPort, slot);
        modeless->setAttribute(Qt::WA_DeleteOnClose);
        GroupDialogRegistrationPlaceForEvent(*modeless, request);
        modeless->show();
        return KyResultOK;
      }
      TAreaRunOptions dialog(QApplication::activeWindow(), *request.Case, port, slot);
      GroupDialogRegistrationPlaceForEvent(dialog, request);
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == "Owner Dialog") {
      const auto* owner = dynamic_cast<const TOwnerObject*>(request.Record);
      const int index = owner ? request.Case->Owners().IndexOfOwner(owner->GetNumber()) : request.Position;
      if (index < 0) return KyResultCancel;
      TOwnerDialog dialog(QApplication::activeWindow(), index, *request.Case, port);
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == "Transaction Dialog") {
      // A transaction, or a new one between the two areas of Records under the ID.
      if (auto* transaction = dynamic_cast<TStudyTrans*>(request.Record)) {
        TStudyTransDlg dialog(QApplication::activeWindow(), *transaction, *request.Case, port);
        return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
      }
      TArea* exporting = request.Records.size() == 2 ? dynamic_cast<TArea*>(request.Records[0]) : nullptr;
      TArea* importing = request.Records.size() == 2 ? dynamic_cast<TArea*>(request.Records[1]) : nullptr;
      if (!exporting || !importing || exporting == importing) return previous ? previous(request) : KyResultCancel;
      TStudyTransDlg dialog(QApplication::activeWindow(), *exporting, *importing, request.ID, *request.Case, port);
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
