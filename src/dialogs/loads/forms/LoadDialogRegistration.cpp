#include "dialogs/loads/forms/LoadDialogRegistration.h"

#include <QApplication>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/loads/forms/LoadDisplayOptions.h"
#include "dialogs/loads/forms/LoadRunTimeOptions.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/buses/BusLoad.h"
#include "ui/MessageSink.h"

namespace ky {

void RegisterLoadDialogs() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if (request.Dialog == case_dialog::LoadInformation && request.Case) {
      // Run mode shows existing loads only.
      auto* load = dynamic_cast<TBusLoad*>(request.Record);
      if (!load) return KyResultCancel;
      TLoadRunTimeOptions dialog(QApplication::activeWindow());
      dialog.LoadFromLoad(load, *request.Case);
      return RunModalDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == case_dialog::LoadOptions && request.Case) {
      TLoadDisplayOptions dialog(QApplication::activeWindow());
      dialog.LoadFromLoad(dynamic_cast<TBusLoad*>(request.Record), request.ID.empty() ? std::string("1") : request.ID,
                          request.BusNumber, *request.Case);
      return RunModalDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
