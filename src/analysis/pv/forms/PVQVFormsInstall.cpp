// How the program opens the PV and QV windows (see PVQVFormsInstall.h).
#include "analysis/pv/forms/PVQVFormsInstall.h"

#include <QPointer>
#include <QWidget>

#include "analysis/pv/PVMonitoring.h"
#include "analysis/pv/forms/PVCurveForm.h"
#include "analysis/pv/forms/PVQVSmallDialogs.h"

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

TfrmPVCurve* PVCurveToolWindow() { return ToolWindow().data(); }

void DestroyPVStudyAndTool() {
  if (TfrmPVCurve* form = ToolWindow().data()) {
    form->Stop();
    delete form;
  }
  DestroyPVStudy();
}

TfrmPVCurve* ShowPVCurveTool(TPowerSystem& ps, const std::string& name) {
  TKyPVCurveCalculator& calc = EnsurePVCalculator(ps, name);
  TfrmPVCurve* form = ToolWindow().data();
  if (form && &form->Calculator() != &calc) {
    delete form;
    form = nullptr;
  }
  if (!form) {
    form = new TfrmPVCurve(MainWindow().data(), calc);
    // Closing frees the window; the calculator forgets it then.
    form->setAttribute(Qt::WA_DeleteOnClose, true);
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

QWidget* PVQVMainWindow() { return MainWindow().data(); }

}  // namespace ky
