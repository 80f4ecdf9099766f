#include "dialogs/shunts/forms/ShuntDialogRegistration.h"

#include <QApplication>

#include "dialogs/forms/ModalRunner.h"
#include "dialogs/shunts/forms/SwitchedShuntDialog.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/buses/SwitchedShunt.h"
#include "ui/MessageSink.h"

namespace ky {

void RegisterSwitchedShuntDialogs() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    const bool run = request.Dialog == case_dialog::ShuntInformation;
    if ((run || request.Dialog == case_dialog::ShuntOptions) && request.Case) {
      auto* shunt = dynamic_cast<TSwitchedSHunt*>(request.Record);
      if (run && !shunt) return KyResultCancel;  // Run mode shows existing shunts only
      TSwitchedShuntDialog dialog(!run, QApplication::activeWindow());
      dialog.LoadFromShunt(shunt, *request.Case, request.BusNumber);
      return RunModalDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
