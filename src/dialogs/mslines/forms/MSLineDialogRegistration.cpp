#include "dialogs/mslines/forms/MSLineDialogRegistration.h"

#include <QApplication>

#include "dialogs/mslines/MSLineRecordsGrid.h"
#include "dialogs/mslines/forms/MSLineDialog.h"
#include "dialogs/mslines/forms/MSLineRecList.h"
#include "dialogs/mslines/forms/RenumberDummyBusDialog.h"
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
  RegisterMSLineRecList();
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if ((request.Dialog == case_dialog::MSLineOptions || request.Dialog == case_dialog::MSLineInformation) &&
        request.Case) {
      TMSLineOptions dialog(*request.Case, QApplication::activeWindow());
      dialog.LoadFromMSLine(dynamic_cast<TMSLine*>(request.Record),
                            request.Dialog == case_dialog::MSLineOptions && !IsRunMode());
      return dialog.exec() == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == case_dialog::RenumberDummyBuses && request.Case) {
      RunRenumberingDialog(QApplication::activeWindow(), *request.Case, "LisMSLin", "KYS_BMC_RenumberDummyBuses",
                           "KYS_BMC_SelectDummyBusRenumberingFile", &MSLineDummyBusRenumbering);
      return KyResultOK;
    }
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
