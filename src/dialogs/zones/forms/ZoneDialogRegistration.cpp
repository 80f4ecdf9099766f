#include "dialogs/zones/forms/ZoneDialogRegistration.h"

#include <QApplication>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/zones/forms/BusHubDialogs.h"
#include "dialogs/zones/forms/SubstationDesignDialog.h"
#include "dialogs/zones/forms/SubstationRunDialog.h"
#include "dialogs/zones/forms/SuperAreaDialog.h"
#include "dialogs/zones/forms/ZoneDialog.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/groups/BusHub.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/TransmissionCorridor.h"
#include "network/groups/Zone.h"
#include "objects/ModeFlags.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// A substation symbol of a case diagram: in Run mode the information of its substation, in
// Edit mode the design dialog with the symbol ("Unassigned Buses" while it links to none).
bool ShowSubstationSymbolDialog(TScreenObject& symbol) {
  auto* subSymbol = dynamic_cast<TSubstationObject*>(&symbol);
  TPowerSystem* ps = subSymbol ? CaseOfSymbolWindow(symbol) : nullptr;
  if (!ps) return false;
  const TSubstation* sub = subSymbol->LinkedSubstation();
  if (IsRunMode()) {
    if (!sub) return false;
    TSubstationRunOptions dialog(*ps, QApplication::activeWindow());
    dialog.LoadFromSubstation(sub->GetNumber());
    return RunCaseDialog(dialog) == QDialog::Accepted;
  }
  TSubstationDesignDialog dialog(*ps, QApplication::activeWindow());
  dialog.SetSymbol(subSymbol);
  dialog.LoadFromSubstation(sub ? sub->GetNumber() : 0);
  return RunCaseDialog(dialog) == QDialog::Accepted || subSymbol->GetLinkedObject() != sub;
}

// The substation dialog applied without the user seeing it: loaded for the symbol as it
// would open, OK pressed, closed.
bool ApplySubstationSymbolDialog(TScreenObject& symbol) {
  auto* subSymbol = dynamic_cast<TSubstationObject*>(&symbol);
  TPowerSystem* ps = subSymbol ? CaseOfSymbolWindow(symbol) : nullptr;
  if (!ps || IsRunMode()) return true;
  const TSubstation* sub = subSymbol->LinkedSubstation();
  TSubstationDesignDialog dialog(*ps, QApplication::activeWindow());
  dialog.setAttribute(Qt::WA_DontShowOnScreen);
  dialog.SetSymbol(subSymbol);
  dialog.LoadFromSubstation(sub ? sub->GetNumber() : 0);
  dialog.show();
  dialog.OKClick();
  dialog.close();
  return true;
}

// A zone symbol: the run-mode zone dialog of its zone.
bool ShowZoneSymbolDialog(TScreenObject& symbol) {
  const auto* zone = dynamic_cast<const TZone*>(symbol.GetLinkedObject());
  TPowerSystem* ps = zone ? CaseOfSymbolWindow(symbol) : nullptr;
  if (!ps) return false;
  TZoneDialog dialog(false, *ps, QApplication::activeWindow());
  dialog.LoadFromZone(zone->GetNumber());
  return RunCaseDialog(dialog) == QDialog::Accepted;
}

// A super area symbol: the super area dialog on its super area.
bool ShowSuperAreaSymbolDialog(TScreenObject& symbol) {
  const auto* sa = dynamic_cast<const TSuperArea*>(symbol.GetLinkedObject());
  TPowerSystem* ps = sa ? CaseOfSymbolWindow(symbol) : nullptr;
  if (!ps) return false;
  int position = 0;
  while (position < ps->SuperAreaCount() && ps->GetSuperArea(position) != sa) ++position;
  if (position >= ps->SuperAreaCount()) return false;
  TSuperAreaDialog dialog(*ps, position, QApplication::activeWindow());
  return RunCaseDialog(dialog) == QDialog::Accepted;
}

// A bus hub symbol: the hub's dialog, in Run mode only (Edit mode has the symbol's options).
bool ShowBusHubSymbolDialog(TScreenObject& symbol) {
  const auto* hub = dynamic_cast<const TBusHub*>(symbol.GetLinkedObject());
  TPowerSystem* ps = hub ? CaseOfSymbolWindow(symbol) : nullptr;
  if (!ps || !IsRunMode()) return false;
  ShowBusHubWindow(*ps, ps->BusHubs().IndexOfNumber(hub->GetNumber()));
  return false;  // nothing changed yet: the window stays open beside the diagram
}

}  // namespace

void RegisterZoneDialogs() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterSymbolDialog(TSubstationObject::StaticClass(), ShowSubstationSymbolDialog);
  RegisterSymbolDialogApplier(TSubstationObject::StaticClass(), ApplySubstationSymbolDialog);
  RegisterSymbolDialog(TZoneObject::StaticClass(), ShowZoneSymbolDialog);
  RegisterSymbolDialog(TSuperAreaObject::StaticClass(), ShowSuperAreaSymbolDialog);
  RegisterSymbolDialog(TKyBusHubObject::StaticClass(), ShowBusHubSymbolDialog);
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if ((request.Dialog == "Zone Information" || request.Dialog == "Zone Options") && request.Case) {
      const auto* zone = dynamic_cast<const TZone*>(request.Record);
      if (!zone) return KyResultCancel;
      const bool editMode = request.Dialog == "Zone Options";
      // Modal in both modes: the dialog holds the case, which must not close beneath it.
      TZoneDialog dialog(editMode, *request.Case, QApplication::activeWindow());
      dialog.LoadFromZone(zone->GetNumber());
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == "Super Area Information" && request.Case) {
      const auto* sa = dynamic_cast<const TSuperArea*>(request.Record);
      TSuperAreaDialog dialog(*request.Case, sa ? request.Position : -1, QApplication::activeWindow());
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == case_dialog::SubstationDesign && request.Case) {
      const auto* sub = dynamic_cast<const TSubstation*>(request.Record);
      TSubstationDesignDialog dialog(*request.Case, QApplication::activeWindow());
      dialog.LoadFromSubstation(sub ? sub->GetNumber() : 0);
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == case_dialog::SubstationInformation && request.Case) {
      const auto* sub = dynamic_cast<const TSubstation*>(request.Record);
      if (!sub) return KyResultCancel;  // Run mode shows existing substations only
      TSubstationRunOptions dialog(*request.Case, QApplication::activeWindow());
      dialog.LoadFromSubstation(sub->GetNumber());
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == "Bus Hub Dialog" && request.Case) {
      const auto* hub = dynamic_cast<const TBusHub*>(request.Record);
      const int position = hub ? request.Case->BusHubs().IndexOfNumber(hub->GetNumber()) : request.Position;
      // A caller that waits gets the dialog and its answer; the others the hub's window.
      if (request.Modal) {
        TBusHubDialog dialog(*request.Case, position, QApplication::activeWindow());
        return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
      }
      ShowBusHubWindow(*request.Case, position);
      return KyResultOK;
    }
    if (request.Dialog == case_dialog::TransmissionCorridor && request.Case) {
      const auto* corridor = dynamic_cast<const TTransmissionCorridor*>(request.Record);
      if (!corridor) return KyResultCancel;
      if (!request.Modal) {
        ShowCorridorWindow(*request.Case, KeyOfCorridor(*corridor));
        return KyResultOK;
      }
      TTransmissionCorridorDialog dialog(*request.Case, KeyOfCorridor(*corridor), QApplication::activeWindow());
      return RunCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
