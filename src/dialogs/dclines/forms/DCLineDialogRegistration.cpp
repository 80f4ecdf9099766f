#include "dialogs/dclines/forms/DCLineDialogRegistration.h"

#include <QApplication>
#include <QTabWidget>

#include <algorithm>

#include "case/PowerSystem.h"
#include "dialogs/dclines/MTDCPartGrids.h"
#include "dialogs/dclines/MTDCRecordEditor.h"
#include "dialogs/dclines/forms/DCLineDisplayOptions.h"
#include "dialogs/dclines/forms/MTDCForm.h"
#include "dialogs/dclines/forms/MTDCPartForms.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The record of a part dialog's request: the part's own, or the record itself for a new part.
TMultiTerminalDC* PartRecord(const TKyCaseDialogRequest& request) { return KyMTDCRecordOf(request.Record); }

template <class TForm>
int ShowPartForm(const TKyCaseDialogRequest& request, TMultiTerminalDC& record) {
  TForm dialog(QApplication::activeWindow(), request.Position, record, *request.Case);
  return dialog.exec() == QDialog::Accepted ? KyResultOK : KyResultCancel;
}

}  // namespace

void RegisterDCLineDialogs() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if (request.Dialog == case_dialog::DCLineOptions && request.Case) {
      TDCLineDisplayOptions dialog(QApplication::activeWindow());
      dialog.LoadFromDCLine(dynamic_cast<TDCLine*>(request.Record), *request.Case);
      // A request for a shown line may name the page to open on by its title.
      for (int page = 0; request.Record && !request.ID.empty() && page < dialog.Pages()->count(); ++page)
        if (dialog.Pages()->tabText(page) == QString::fromStdString(request.ID)) dialog.Pages()->setCurrentIndex(page);
      const int result = dialog.exec() == QDialog::Accepted ? KyResultOK : KyResultCancel;
      return dialog.Applied ? KyResultOK : result;
    }
    if (request.Dialog == case_dialog::MTDCRecord && request.Case) {
      // The record, else its 1-based position; one past the last inserts a new record.
      auto* record = dynamic_cast<TMultiTerminalDC*>(request.Record);
      const int index = record ? MTDCRecordIndex(*request.Case, record) : request.Position - 1;
      TMTDCForm dialog(QApplication::activeWindow(), std::max(0, index), *request.Case);
      return dialog.exec() == QDialog::Accepted ? KyResultOK : KyResultCancel;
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
