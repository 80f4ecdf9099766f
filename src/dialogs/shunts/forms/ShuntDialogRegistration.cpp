#include "dialogs/shunts/forms/ShuntDialogRegistration.h"

#include <QApplication>

#include "dialogs/forms/ModalRunner.h"
#include "dialogs/shunts/forms/SwitchedShuntDialog.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/ModeFlags.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// A switched shunt symbol of a case diagram: the dialog of its shunt in the present mode (in
// Edit mode with the symbol, whose look the dialog sets; a symbol not linked yet enters a
// new shunt at its bus under its ID).
bool ShowShuntSymbolDialog(TScreenObject& symbol) {
  auto* shuntSymbol = dynamic_cast<TSwitchedShuntObject*>(&symbol);
  TPowerSystem* ps = shuntSymbol ? CaseOfSymbolWindow(symbol) : nullptr;
  if (!ps) return false;
  auto* shunt = dynamic_cast<TSwitchedSHunt*>(shuntSymbol->LinkedRecord());
  const bool editMode = !IsRunMode();
  if (!shunt && !editMode) return false;
  TSwitchedShuntDialog dialog(editMode, QApplication::activeWindow());
  dialog.LoadFromShunt(shunt, *ps, shuntSymbol->DeviceNumber,
                       editMode ? TDeviceSymbolLink{shuntSymbol, shuntSymbol->Window, false} : TDeviceSymbolLink{});
  const int result = RunCaseDialog(dialog);
  return dialog.Applied || result == QDialog::Accepted;
}

}  // namespace

void RegisterSwitchedShuntDialogs() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterSymbolDialog(TSwitchedShuntObject::StaticClass(), ShowShuntSymbolDialog);
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    const bool run = request.Dialog == case_dialog::ShuntInformation;
    if ((run || request.Dialog == case_dialog::ShuntOptions) && request.Case) {
      auto* shunt = dynamic_cast<TSwitchedSHunt*>(request.Record);
      if (run && !shunt) return KyResultCancel;  // Run mode shows existing shunts only
      TSwitchedShuntDialog dialog(!run, QApplication::activeWindow());
      dialog.LoadFromShunt(shunt, *request.Case, request.BusNumber);
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
