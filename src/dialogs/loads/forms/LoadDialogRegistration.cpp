/*
 * Connects the load dialogs to the two places that ask for them: load symbols on a oneline and the
 * dialog hook of the case grids. Both routes fill a TLoadRunTimeOptions or TLoadDisplayOptions
 * first, then run it through RunCaseDialog and report whether it was accepted. The grid hook is
 * chained, so requests it does not handle go on to the handler installed before it.
 */
#include "dialogs/loads/forms/LoadDialogRegistration.h"

#include <QApplication>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/loads/forms/LoadDisplayOptions.h"
#include "dialogs/loads/forms/LoadRunTimeOptions.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/buses/BusLoad.h"
#include "objects/ModeFlags.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// A load symbol of a case diagram: in Run mode the run-mode dialog of its load, in Edit mode
// "Load Options" with the symbol (a symbol not linked yet enters a new load at its bus under
// its ID).
bool ShowLoadSymbolDialog(TScreenObject& symbol) {
  auto* loadSymbol = dynamic_cast<TLoadObject*>(&symbol);
  TPowerSystem* ps = loadSymbol ? CaseOfSymbolWindow(symbol) : nullptr;
  // Covers both a symbol that is no load symbol and one whose window gives no case.
  if (!ps) return false;
  auto* load = dynamic_cast<TBusLoad*>(loadSymbol->LinkedRecord());
  if (IsRunMode()) {
    // Run mode needs an existing load. Edit mode goes on with a null load, and the symbol's ID and
    // bus number then say which load is meant.
    if (!load) return false;
    TLoadRunTimeOptions dialog(QApplication::activeWindow());
    dialog.LoadFromLoad(load, *ps);
    return RunCaseDialog(dialog) == QDialog::Accepted;
  }
  TLoadDisplayOptions dialog(QApplication::activeWindow());
  dialog.LoadFromLoad(load, loadSymbol->DeviceID, loadSymbol->DeviceNumber, *ps,
                      {loadSymbol, loadSymbol->Window, false});
  return RunCaseDialog(dialog) == QDialog::Accepted;
}

}  // namespace

void RegisterLoadDialogs() {
  // A second pass would wrap the grid hook around itself once more, so the flag lets the body run
  // once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterSymbolDialog(TLoadObject::StaticClass(), ShowLoadSymbolDialog);
  // The capture copies the current handler before the assignment replaces it; capturing it later
  // would make the hook call itself.
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if (request.Dialog == case_dialog::LoadInformation && request.Case) {
      // Run mode shows existing loads only.
      auto* load = dynamic_cast<TBusLoad*>(request.Record);
      if (!load) return KyResultCancel;
      TLoadRunTimeOptions dialog(QApplication::activeWindow());
      dialog.LoadFromLoad(load, *request.Case);
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == case_dialog::LoadOptions && request.Case) {
      TLoadDisplayOptions dialog(QApplication::activeWindow());
      // An empty ID becomes "1". A record that is null or no load is passed as null, leaving the
      // bus number and ID to find the load or start a new one.
      dialog.LoadFromLoad(dynamic_cast<TBusLoad*>(request.Record), request.ID.empty() ? std::string("1") : request.ID,
                          request.BusNumber, *request.Case);
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    // Load requests without a case end up here too.
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
