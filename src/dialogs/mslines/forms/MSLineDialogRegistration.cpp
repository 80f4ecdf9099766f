#include "dialogs/mslines/forms/MSLineDialogRegistration.h"

#include <QApplication>

#include "dialogs/mslines/forms/MSLineDialog.h"
#include "grids/CaseGridPS.h"
#include "grids/PowerFlowList.h"
#include "network/branches/MSLine.h"
#include "objects/ModeFlags.h"
#include "ui/MessageSink.h"

namespace ky {

void RegisterMSLineDialogs() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if ((request.Dialog == case_dialog::MSLineOptions || request.Dialog == case_dialog::MSLineInformation) &&
        request.Case) {
      TMSLineOptions dialog(*request.Case, QApplication::activeWindow());
      dialog.LoadFromMSLine(dynamic_cast<TMSLine*>(request.Record),
                            request.Dialog == case_dialog::MSLineOptions && !IsRunMode());
      return dialog.exec() == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
