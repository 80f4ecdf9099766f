// How the program opens the PV and QV windows (see PVQVFormsInstall.h).
#include "analysis/pv/forms/PVQVFormsInstall.h"

#include <QPointer>
#include <QWidget>

#include "analysis/pv/PVMonitoring.h"
#include "analysis/pv/forms/PVCurveForm.h"
#include "analysis/pv/forms/PVQVSmallDialogs.h"
#include "foundation/CaptionLookup.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

QPointer<QWidget>& MainWindow() {
  static QPointer<QWidget> window;
  return window;
}

QPointer<TfrmPVCurve>& ToolWindow() {
  static QPointer<TfrmPVCurve> window;
  return window;
}

}  // namespace

std::string DefaultPVStudyName() { return "PVSTUDY"; }

TfrmPVCurve* PVCurveToolWindow() { return ToolWindow().data(); }

void DestroyPVStudy() {
  if (TfrmPVCurve* form = ToolWindow().data()) {
    form->Stop();
    delete form;
  }
  DestroyPVCalculator();
}

TfrmPVCurve* ShowPVCurveTool(TPowerSystem& ps, const std::string& name) {
  if (TKyPVCurveCalculator* present = FindPVCalculator(ps); present && present->GetName() != name) {
    if (present->IsRunning()) return nullptr;
    const std::u16string text = GetMsgText("PVSelectionForm", "KYS_Msg_ReplacePVStudy:1") + UTF8ToWide(present->GetName()) +
                                GetMsgText("PVSelectionForm", "KYS_Msg_ReplacePVStudy:2") + UTF8ToWide(name) +
                                GetMsgText("PVSelectionForm", "KYS_Msg_ReplacePVStudy:3");
    if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes)
      return nullptr;
    DestroyPVStudy();
  }
  TKyPVCurveCalculator& calc = EnsurePVCalculator(ps, name);
  TfrmPVCurve* form = ToolWindow().data();
  if (form && &form->Calculator() != &calc) {
    delete form;
    form = nullptr;
  }
  if (!form) {
    form = new TfrmPVCurve(MainWindow().data(), calc);
    ToolWindow() = form;
  } else {
    form->LoadOptions();
  }
  form->show();
  form->raise();
  return form;
}

void ShowPVStudiesDialog(TPowerSystem& ps, bool newStudy) {
  auto* dialog = new TfrmPVStudies(MainWindow().data(), newStudy, ps,
                                   [](TPowerSystem& c, const std::string& name) { ShowPVCurveTool(c, name); });
  dialog->setAttribute(Qt::WA_DeleteOnClose, true);
  dialog->show();
}

void ShowTestVStabDialog(TPowerSystem& ps) {
  auto* dialog = new TfrmTestVStab(MainWindow().data(), ps);
  dialog->setAttribute(Qt::WA_DeleteOnClose, true);
  dialog->show();
}

void InstallPVQVForms(QWidget* mainWindow) { MainWindow() = mainWindow; }

}  // namespace ky
