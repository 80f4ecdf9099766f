#include "dialogs/dclines/forms/DCLineDialogRegistration.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

#include "case/PowerSystem.h"
#include "dialogs/dclines/MTDCPartGrids.h"
#include "dialogs/dclines/MTDCRecordEditor.h"
#include "dialogs/dclines/forms/DCLineDisplayOptions.h"
#include "dialogs/dclines/forms/MTDCForm.h"
#include "dialogs/dclines/forms/MTDCPartForms.h"
#include "dialogs/forms/ModalRunner.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/dc/DCLine.h"
#include "network/buses/Bus.h"
#include "network/dc/MultiTerminalDC.h"
#include "objects/ModeFlags.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The record of a part dialog's request: the part's own, or the record itself for a new part.
TMultiTerminalDC* PartRecord(const TKyCaseDialogRequest& request) { return KyMTDCRecordOf(request.Record); }

template <class TForm>
int ShowPartForm(const TKyCaseDialogRequest& request, TMultiTerminalDC& record) {
  TForm dialog(QApplication::activeWindow(), request.Position, record, *request.Case);
  return ExecCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
}

// A DC line symbol of a case diagram: the dialog of its line in either mode, without Delete
// in Run mode; in Edit mode a symbol not linked yet enters a new line between its ends.
bool ShowDCLineSymbolDialog(TScreenObject& symbol) {
  auto* lineSymbol = dynamic_cast<TDCLineObject*>(&symbol);
  TPowerSystem* ps = lineSymbol ? CaseOfSymbolWindow(symbol) : nullptr;
  if (!ps) return false;
  TDCLine* line = lineSymbol->LinkedDCLine();
  const bool runMode = IsRunMode();
  if (!line && runMode) return false;
  auto attached = [](const TKyObject* end) {
    const auto* bus = dynamic_cast<const TBus*>(end);
    return bus ? bus->GetBusNum() : 0;
  };
  const TDCLineSymbolEnds ends{lineSymbol->FromBus, lineSymbol->ToBus, attached(lineSymbol->FromBusRef),
                               attached(lineSymbol->ToBusRef), lineSymbol->Circuit};
  TDCLineDisplayOptions dialog(QApplication::activeWindow());
  dialog.LoadFromDCLine(line, *ps, line ? nullptr : &ends);
  dialog.SetLinkedSymbol(lineSymbol);
  if (runMode)
    for (const char* name : {"Delete", "btnLinktoNewDCLine"})
      if (auto* button = dialog.findChild<QPushButton*>(name)) button->setVisible(false);
  const int result = RunCaseDialog(dialog);
  return dialog.Applied || result == QDialog::Accepted;
}

}  // namespace

void RegisterDCLineDialogs() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterSymbolDialog(TDCLineObject::StaticClass(), ShowDCLineSymbolDialog);
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if (request.Dialog == case_dialog::DCLineOptions && request.Case) {
      TDCLineDisplayOptions dialog(QApplication::activeWindow());
      dialog.LoadFromDCLine(dynamic_cast<TDCLine*>(request.Record), *request.Case);
      // A request for a shown line may name the page to open on by its title.
      for (int page = 0; request.Record && !request.ID.empty() && page < dialog.Pages()->count(); ++page)
        if (dialog.Pages()->tabText(page) == QString::fromStdString(request.ID)) dialog.Pages()->setCurrentIndex(page);
      const int result = ExecCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
      return dialog.Applied ? KyResultOK : result;
    }
    if (request.Dialog == case_dialog::MTDCRecord && request.Case) {
      // The record, else its 1-based position; one past the last inserts a new record.
      auto* record = dynamic_cast<TMultiTerminalDC*>(request.Record);
      const int index = record ? MTDCRecordIndex(*request.Case, record) : request.Position - 1;
      TMTDCForm dialog(QApplication::activeWindow(), std::max(0, index), *request.Case);
      return ExecCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (TMultiTerminalDC* record = request.Case ? PartRecord(request) : nullptr) {
      if (request.Dialog == case_dialog::MTDCBusRecord) return ShowPartForm<TMTDCBusForm>(request, *record);
      if (request.Dialog == case_dialog::MTDCConverterRecord) return ShowPartForm<TMTDCConvForm>(request, *record);
      if (request.Dialog == case_dialog::MTDCLineRecord) return ShowPartForm<TMTDCLineForm>(request, *record);
    }
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
