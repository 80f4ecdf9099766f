#include "dialogs/generators/forms/GenDialogRegistration.h"

#include <QApplication>

#include "case/PowerSystem.h"
#include "dialogs/branches/forms/LineRunOptions.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/generators/forms/GenDisplayOptions.h"
#include "dialogs/generators/forms/GenRunOptions.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/buses/Gen.h"
#include "ui/MessageSink.h"

namespace ky {

void RegisterGenDialogs() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if (request.Dialog == case_dialog::GenInformation && request.Case) {
      // Run mode shows existing generators only.
      auto* gen = dynamic_cast<TGen*>(request.Record);
      if (!gen) return KyResultCancel;
      TGenRunOptions dialog(QApplication::activeWindow());
      dialog.SetEventSender(RunModeEventSender());
      dialog.LoadFromGen(gen, *request.Case);
      return RunModalDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == case_dialog::GenOptions && request.Case) {
      TGenDisplayOptions dialog(QApplication::activeWindow());
      dialog.LoadFromGen(dynamic_cast<TGen*>(request.Record), *request.Case, request.BusNumber,
                         request.ID.empty() ? std::string("1") : request.ID);
      return RunModalDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
