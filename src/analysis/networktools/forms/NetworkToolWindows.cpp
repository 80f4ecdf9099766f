// The main window's commands of the network tools (see NetworkToolWindows.h).
#include "analysis/networktools/forms/NetworkToolWindows.h"

#include <QCheckBox>
#include <QMenu>

#include "analysis/networktools/forms/FixVoltModelForm.h"
#include "analysis/networktools/forms/FlowCycleForm.h"
#include "analysis/networktools/forms/NodeDistanceForms.h"
#include "analysis/networktools/forms/RadialLineForm.h"
#include "foundation/CaptionLookup.h"
#include "ui/MessageSink.h"
#include "ui/forms/ContainerPlacement.h"

namespace ky {

namespace {

// The windows are child windows of the main window (unless windows float freely).
template <class TForm>
TForm* OpenWindow(QWidget* mainWindow, TPowerSystem& ps) {
  // The form frees itself when closed, so it is made with new, and the returned pointer holds good
  // only until then. Placement comes before show, so the window first appears where the container
  // puts it.
  auto* form = new TForm(mainWindow, ps);
  form->setAttribute(Qt::WA_DeleteOnClose);
  PlaceFormInContainer(form);
  form->show();
  return form;
}

}  // namespace

void ShowFlowCycleDialog(QWidget* mainWindow, TPowerSystem& ps) {
  // Being modal, the form can live on the stack: exec returns once the dialog is finished, and the
  // form is destroyed on leaving this function.
  TfrmVarLoop form(mainWindow, ps);
  form.exec();
}

TKyRadialLineForm* OpenRadialLineWindow(QWidget* mainWindow, TPowerSystem& ps) {
  return OpenWindow<TKyRadialLineForm>(mainWindow, ps);
}

TfrmNodeDistanceFromBusToOthers* OpenPathDistanceWindow(QWidget* mainWindow, TPowerSystem& ps) {
  return OpenWindow<TfrmNodeDistanceFromBusToOthers>(mainWindow, ps);
}

TfrmNodeDistanceAlongPath* OpenShortestPathWindow(QWidget* mainWindow, TPowerSystem& ps) {
  return OpenWindow<TfrmNodeDistanceAlongPath>(mainWindow, ps);
}

bool RunRefineModelCommand(QWidget* mainWindow, TPowerSystem& ps, const std::function<void()>& save) {
  TfrmFixVoltModel form(mainWindow, ps);
  // Both an OK result and a reported change are needed; otherwise the question about saving is not
  // asked.
  if (form.exec() != KyResultOK || !form.Changed()) return false;
  if (KyMessageDlg(GetMsgText("KyMain", "KYS_Msg_WouldLikeSaveModifiedCase"), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0,
                   KyResultNo, false) == KyResultYes &&
      save)
    save();
  // Tells that the case changed, not that it was saved: Yes and No both end here.
  return true;
}

bool RunFlatStartCommand(QWidget* mainWindow, TPowerSystem& ps) {
  TfrmFlatStartOptions form(mainWindow);
  if (form.exec() != KyResultOK) return false;
  // The form outlives exec on the stack, so its check boxes can still be read here; the case is
  // untouched up to this call.
  ApplyFlatStartChoices(ps, form.VoltageFlat()->isChecked(), form.PhaseMiddle()->isChecked(),
                        form.ShuntMax()->isChecked(), form.LTCMiddle()->isChecked());
  return true;
}

void InstallNetworkToolCommands(QWidget* mainWindow, QMenu& menu, std::function<TPowerSystem*()> currentCase,
                                std::function<void()> save) {
  auto add = [&](const char* caption, std::function<void(TPowerSystem&)> command) {
    QAction* action = menu.addAction(caption);
    // The case is looked up at each click, not at installation, so a command acts on the case open
    // at that moment and does nothing when there is none. The lambda holds its own copies of
    // currentCase and command, because both are locals of finished calls by then. With the menu as
    // context, the connection ends when the menu does.
    QObject::connect(action, &QAction::triggered, &menu, [currentCase, command] {
      if (TPowerSystem* ps = currentCase ? currentCase() : nullptr) command(*ps);
    });
  };
  add("Find Circulating MW or Mvar Flows...", [mainWindow](TPowerSystem& ps) { ShowFlowCycleDialog(mainWindow, ps); });
  add("Branches that Create Islands...", [mainWindow](TPowerSystem& ps) { OpenRadialLineWindow(mainWindow, ps); });
  add("Determine Path Distances to Buses...",
      [mainWindow](TPowerSystem& ps) { OpenPathDistanceWindow(mainWindow, ps); });
  add("Determine Shortest Path Between...", [mainWindow](TPowerSystem& ps) { OpenShortestPathWindow(mainWindow, ps); });
  add("Refine Model", [mainWindow, save](TPowerSystem& ps) { RunRefineModelCommand(mainWindow, ps, save); });
  add("Reset to &Flat Start", [mainWindow](TPowerSystem& ps) { RunFlatStartCommand(mainWindow, ps); });
}

}  // namespace ky
