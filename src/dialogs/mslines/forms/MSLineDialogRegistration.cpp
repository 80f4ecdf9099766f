/*
 * Hooks the multi-section line dialog and the two bus renumbering dialogs into the program's
 * shared dispatch points. A diagram symbol reaches the line dialog through the symbol dialog
 * registry, a grid request through the ShowDialog hook, which tests the request and passes what it
 * doesn't handle to the handler installed before it. Dialogs are built on the stack for one modal
 * run, and Run mode turns off editing in both routes to the line dialog.
 */
#include "dialogs/mslines/forms/MSLineDialogRegistration.h"

#include <QApplication>

#include "dialogs/forms/ModalRunner.h"
#include "dialogs/mslines/MSLineRecordsGrid.h"
#include "dialogs/mslines/forms/MSLineDialog.h"
#include "dialogs/mslines/forms/MSLineRecList.h"
#include "dialogs/mslines/forms/RenumberDummyBusDialog.h"
#include "grids/CaseGridPS.h"
#include "grids/PowerFlowList.h"
#include "grids/ThreeWindingGrid.h"
#include "network/branches/MSLine.h"
#include "objects/ModeFlags.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// A multi-section line symbol of a case diagram: the dialog with the symbol, editable in
// Edit mode (where a symbol not linked yet enters a new line), read-only in Run mode.
bool ShowMSLineSymbolDialog(TScreenObject& symbol) {
  auto* lineSymbol = dynamic_cast<TMSLineObject*>(&symbol);
  TPowerSystem* ps = lineSymbol ? CaseOfSymbolWindow(symbol) : nullptr;
  // Covers both a symbol of another class and a multi-section symbol whose window yields no case,
  // since ps stays null in either.
  if (!ps) return false;
  TMSLine* line = lineSymbol->LinkedMSLine();
  const bool editable = !IsRunMode();
  // In Run mode an unlinked symbol has no line to show and none may be entered, so no dialog
  // opens.
  if (!line && !editable) return false;
  TMSLineOptions dialog(*ps, QApplication::activeWindow());
  dialog.LoadFromMSLine(line, editable, {lineSymbol, lineSymbol->Window, false});
  return RunCaseDialog(dialog) == QDialog::Accepted;
}

}  // namespace

void RegisterMSLineDialogs() {
  // A second pass would capture this file's own handler as the previous one and chain it to
  // itself, hence the guard.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterMSLineRecList();
  RegisterSymbolDialog(TMSLineObject::StaticClass(), ShowMSLineSymbolDialog);
  // The init-capture copies the old handler before the assignment replaces it, which keeps earlier
  // registrations reachable.
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if ((request.Dialog == case_dialog::MSLineOptions || request.Dialog == case_dialog::MSLineInformation) &&
        request.Case) {
      TMSLineOptions dialog(*request.Case, QApplication::activeWindow());
      // A request without a record, or with one of another class, passes a null line; only the
      // Options request outside Run mode is editable.
      dialog.LoadFromMSLine(dynamic_cast<TMSLine*>(request.Record),
                            request.Dialog == case_dialog::MSLineOptions && !IsRunMode());
      return ExecCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == case_dialog::RenumberDummyBuses && request.Case) {
      RunRenumberingDialog(QApplication::activeWindow(), *request.Case, "LisMSLin", "KYS_BMC_RenumberDummyBuses",
                           "KYS_BMC_SelectDummyBusRenumberingFile", &MSLineDummyBusRenumbering);
      return KyResultOK;
    }
    if (request.Dialog == case_dialog::RenumberStarBuses && request.Case) {
      RunRenumberingDialog(QApplication::activeWindow(), *request.Case, "XF3WSGrid", "KYS_BMC_RenumberStarBuses",
                           "KYS_BMC_SelectStarBusRenumberingFile", &StarBusRenumbering);
      return KyResultOK;
    }
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
