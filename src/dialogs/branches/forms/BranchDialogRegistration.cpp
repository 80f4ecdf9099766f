#include "dialogs/branches/forms/BranchDialogRegistration.h"

#include <QApplication>

#include "case/PowerSystem.h"
#include "dialogs/branches/forms/AutoTapLineDialog.h"
#include "dialogs/branches/forms/LineCalculatorDialogs.h"
#include "dialogs/branches/forms/LineDisplayOptions.h"
#include "dialogs/branches/forms/LineRunOptions.h"
#include "dialogs/branches/forms/LineVoltageProfileForm.h"
#include "dialogs/branches/forms/ThreeWindingDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/mslines/forms/MSLineDialogRegistration.h"
#include "objects/ModeFlags.h"
#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseThreeWindingSymbol.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// A line, transformer or series capacitor symbol of a case diagram: in Run mode the run-mode
// dialog of its branch, in Edit mode "Branch Options" with the symbol (a symbol not linked
// yet enters a new branch between its buses).
bool ShowBranchSymbolDialog(TScreenObject& symbol) {
  auto* line = dynamic_cast<TACLineGenericObject*>(&symbol);
  TPowerSystem* ps = line ? CaseOfSymbolWindow(symbol) : nullptr;
  if (!ps) return false;
  auto* branch = dynamic_cast<TTRLine*>(line->GetLinkedObject());
  if (IsRunMode()) {
    if (!branch) return false;
    TLineRunOptions dialog(QApplication::activeWindow());
    dialog.LoadFromBranch(branch, *ps);
    const int result = RunCaseDialog(dialog);
    return dialog.Applied || result == QDialog::Accepted;
  }
  TLineDisplayOptions dialog(QApplication::activeWindow());
  dialog.LoadFromBranch(branch, *ps, {line, line->Window, false});
  const int result = RunCaseDialog(dialog);
  return dialog.Applied || result == QDialog::Accepted;
}

// A three-winding transformer symbol: the dialog of its transformer, in either mode; in Run
// mode a symbol whose transformer is not in the case says so.
bool ShowThreeWindingSymbolDialog(TScreenObject& symbol) {
  auto* xfSymbol = dynamic_cast<T3WXformerObject*>(&symbol);
  TPowerSystem* ps = xfSymbol ? CaseOfSymbolWindow(symbol) : nullptr;
  if (!ps) return false;
  xfSymbol->LinkObject();
  const T3WXFormer* xf = xfSymbol->LinkedTransformer();
  if (!xf) {
    if (IsRunMode()) KyMessageBox(xfSymbol->MissingTransformerText(), xfSymbol->MissingTransformerCaption());
    return false;
  }
  int index = 0;
  while (index < ps->ThreeWindingXFCount() && ps->GetThreeWindingXF(index) != xf) ++index;
  if (index >= ps->ThreeWindingXFCount()) return false;
  TXF3WindDlg dialog(*ps, QApplication::activeWindow());
  dialog.LoadTransformer(index);
  return RunCaseDialog(dialog) == QDialog::Accepted;
}

}  // namespace

void RegisterBranchDialogs() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterMSLineDialogs();
  for (const TKyObjectClass* cls : {&TCaseLineBase::StaticClass(), &TCaseTransformerBase::StaticClass(),
                                    &TCaseSeriesCapacitorBase::StaticClass()})
    RegisterSymbolDialog(*cls, ShowBranchSymbolDialog);
  RegisterSymbolDialog(T3WXformerObject::StaticClass(), ShowThreeWindingSymbolDialog);
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    // Run mode shows the run-mode dialog once the main window has installed its event sender;
    // so does a request for the branch's information (the run-mode grids and menus ask so).
    const bool information = request.Dialog == case_dialog::BranchInformation ||
                             (request.Dialog == case_dialog::BranchOptions && IsRunMode());
    if (information && request.Case && request.Record && RunModeEventSender()) {
      TLineRunOptions dialog(QApplication::activeWindow());
      dialog.LoadFromBranch(dynamic_cast<TTRLine*>(request.Record), *request.Case);
      if (!request.Page.empty()) dialog.ShowPage(QString::fromStdString(request.Page));
      const int result = ExecCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
      return dialog.Applied ? KyResultOK : result;
    }
    if (request.Dialog == case_dialog::BranchOptions && request.Case) {
      TLineDisplayOptions dialog(QApplication::activeWindow());
      auto* branch = dynamic_cast<TTRLine*>(request.Record);
      if (!branch) dialog.NewFromBusNumber = request.BusNumber;
      dialog.LoadFromBranch(branch, *request.Case);
      const int result = ExecCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
      return dialog.Applied ? KyResultOK : result;
    }
    // The case-wide line-shunt grid: the shunt shown (or a new one) is written into the case.
    if (request.Dialog == case_dialog::LineShuntInformation && request.Case && request.Position == 0) {
      TLineShuntOptions dialog(QApplication::activeWindow(), *request.Case, dynamic_cast<TLineShunts*>(request.Record));
      return ExecCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    // A branch dialog's "Line Shunts" window: its working list.
    if (request.Dialog == case_dialog::LineShuntInformation && request.Position == 1) {
      TLineShuntWorkingList* list = ActiveLineShuntWorkingList();
      if (!list) return KyResultCancel;
      return ShowWorkingListShuntDialog(QApplication::activeWindow(), *list, dynamic_cast<TLineShunts*>(request.Record)) ==
                     QDialog::Accepted
                 ? KyResultOK
                 : KyResultCancel;
    }
    if (request.Dialog == case_dialog::LineVoltageProfile) {
      ShowLineVoltageProfile(QApplication::activeWindow(), request.Records);
      return KyResultOK;
    }
    if (request.Dialog == case_dialog::AutoTapLine && request.Case) {
      TAutoTapLineDlg dialog(*request.Case, QApplication::activeWindow());
      dialog.SetInitial(dynamic_cast<TTRLine*>(request.Record), request.Position);
      ExecCaseDialog(dialog);
      return dialog.TapDone() ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == "Three Winding Transformer Information" && request.Case) {
      int index = -1;
      if (auto* xf = dynamic_cast<T3WXFormer*>(request.Record))
        for (int i = 0; i < request.Case->ThreeWindingXFCount(); ++i)
          if (request.Case->GetThreeWindingXF(i) == xf) index = i;
      if (!request.Modal) {
        // One window shows the case's three-winding transformers: an open one is re-targeted
        // and brought up.
        TXF3WindDlg* dialog = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
          if (auto* open = dynamic_cast<TXF3WindDlg*>(window);
              open && open->isVisible() && !open->isModal() && &open->Case() == request.Case)
            dialog = open;
        if (!dialog) {
          dialog = new TXF3WindDlg(*request.Case, QApplication::activeWindow());
          dialog->setAttribute(Qt::WA_DeleteOnClose, true);
        }
        dialog->LoadTransformer(index);
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
        return KyResultOK;
      }
      TXF3WindDlg dialog(*request.Case, QApplication::activeWindow());
      dialog.LoadTransformer(index);
      return ExecCaseDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
