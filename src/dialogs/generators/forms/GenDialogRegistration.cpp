/*
 * Hooks the generator dialogs into two request routes: the handler registered for a diagram symbol
 * class, and the ShowDialog hook of the case grids. On both routes a dialog is made on the stack,
 * loaded, run modally, and its QDialog::Accepted turned into the route's own success value. The
 * grid hook is a chain, so a request for another dialog, or one without a case, goes on to the
 * handler that was there before.
 */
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
#include "objects/ModeFlags.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// A generator symbol of a case diagram: in Run mode the run-mode dialog of its generator, in
// Edit mode "Generator Options" with the symbol (a symbol not linked yet enters a new
// generator at its bus under its ID).
bool ShowGenSymbolDialog(TScreenObject& symbol) {
  // A symbol of another class leaves ps null as well, so the one test below covers both a wrong
  // symbol and a window without a case.
  auto* genSymbol = dynamic_cast<TGenObject*>(&symbol);
  TPowerSystem* ps = genSymbol ? CaseOfSymbolWindow(symbol) : nullptr;
  if (!ps) return false;
  auto* gen = dynamic_cast<TGen*>(genSymbol->LinkedRecord());
  if (IsRunMode()) {
    if (!gen) return false;
    TGenRunOptions dialog(QApplication::activeWindow());
    dialog.SetEventSender(RunModeEventSender());
    dialog.LoadFromGen(gen, *ps);
    return RunCaseDialog(dialog) == QDialog::Accepted;
  }
  TGenDisplayOptions dialog(QApplication::activeWindow());
  dialog.LoadFromGen(gen, *ps, genSymbol->DeviceNumber, genSymbol->DeviceID, {genSymbol, genSymbol->Window, false});
  return RunCaseDialog(dialog) == QDialog::Accepted;
}

}  // namespace

void RegisterGenDialogs() {
  // The hook below wraps its predecessor, so a second pass would wrap this handler in itself.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterSymbolDialog(TGenObject::StaticClass(), ShowGenSymbolDialog);
  // The capture takes the old handler before the assignment replaces it; reading the hook inside
  // the body would make the handler call itself.
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if (request.Dialog == case_dialog::GenInformation && request.Case) {
      // Run mode shows existing generators only.
      auto* gen = dynamic_cast<TGen*>(request.Record);
      if (!gen) return KyResultCancel;
      TGenRunOptions dialog(QApplication::activeWindow());
      dialog.SetEventSender(RunModeEventSender());
      dialog.LoadFromGen(gen, *request.Case);
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == case_dialog::GenOptions && request.Case) {
      TGenDisplayOptions dialog(QApplication::activeWindow());
      dialog.LoadFromGen(dynamic_cast<TGen*>(request.Record), *request.Case, request.BusNumber,
                         request.ID.empty() ? std::string("1") : request.ID);
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
