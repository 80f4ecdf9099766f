#include "dialogs/buses/forms/BusDialogRegistration.h"

#include <QApplication>
#include <QPushButton>

#include "dialogs/buses/forms/BusDisplayOptions.h"
#include "dialogs/buses/forms/BusRunOptions.h"
#include "dialogs/forms/ModalRunner.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/buses/Bus.h"
#include "objects/ModeFlags.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// A bus symbol of a case diagram: in Run mode the information of its bus, in Edit mode
// "Bus Options" with the symbol (a symbol not linked yet enters a new bus).
bool ShowBusSymbolDialog(TScreenObject& symbol) {
  auto* busSymbol = dynamic_cast<TBusObject*>(&symbol);
  TPowerSystem* ps = busSymbol ? CaseOfSymbolWindow(symbol) : nullptr;
  if (!ps) return false;
  TBus* bus = busSymbol->LinkedBus();
  if (IsRunMode()) {
    if (!bus) return false;
    TBusRunOptions dialog(*ps, QApplication::activeWindow());
    dialog.LoadFromBus(bus->GetBusNum());
    return RunCaseDialog(dialog) == QDialog::Accepted;
  }
  TBusDisplayOptions dialog(QApplication::activeWindow());
  dialog.SetSymbol(busSymbol);
  dialog.LoadFromBus(bus, *ps, bus ? TBusDialogMode::Existing : TBusDialogMode::Drawn);
  RunCaseDialog(dialog);
  return dialog.Applied;
}

// "Bus Options" applied without the user seeing it: loaded for the symbol as it would open,
// OK pressed, closed. A dialog that refuses its values keeps the symbol as it stands.
bool ApplyBusSymbolDialog(TScreenObject& symbol) {
  auto* busSymbol = dynamic_cast<TBusObject*>(&symbol);
  TPowerSystem* ps = busSymbol ? CaseOfSymbolWindow(symbol) : nullptr;
  if (!ps || IsRunMode()) return true;
  TBus* bus = busSymbol->LinkedBus();
  TBusDisplayOptions dialog(QApplication::activeWindow());
  dialog.setAttribute(Qt::WA_DontShowOnScreen);
  dialog.SetSymbol(busSymbol);
  dialog.LoadFromBus(bus, *ps, bus ? TBusDialogMode::Existing : TBusDialogMode::Drawn);
  dialog.show();
  dialog.OKClick();
  dialog.close();
  return true;
}

}  // namespace

void RegisterBusDialogs() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterSymbolDialog(TBusObject::StaticClass(), ShowBusSymbolDialog);
  RegisterSymbolDialogApplier(TBusObject::StaticClass(), ApplyBusSymbolDialog);
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if (request.Dialog == case_dialog::BusOptions && request.Case) {
      auto* bus = dynamic_cast<TBus*>(request.Record);
      TBusDisplayOptions dialog(QApplication::activeWindow());
      dialog.LoadFromBus(bus, *request.Case, bus ? TBusDialogMode::Existing : TBusDialogMode::Insert);
      if (request.HideDelete) dialog.DeleteButton()->hide();
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == case_dialog::BusInformation && request.Case) {
      const auto* bus = dynamic_cast<const TBus*>(request.Record);
      if (!bus) return KyResultCancel;  // Run mode shows existing buses only
      TBusRunOptions dialog(*request.Case, QApplication::activeWindow());
      dialog.LoadFromBus(bus->GetBusNum());
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
