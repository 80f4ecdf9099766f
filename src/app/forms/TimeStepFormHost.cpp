// The main window's time-step window: at most one, for the open case, as a child window;
// the study and test commands drive it through IKyTimeStepForm, and its runs tell the
// ribbon. The solve of a point reports its progress to the window while one is open.
#include "app/forms/TimeStepFormHost.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <memory>

#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimePointSolve.h"
#include "analysis/timestep/forms/TimeStepForm.h"
#include "app/forms/MainWindow.h"
#include "app/shell/StudyMode.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"

namespace ky {

namespace {

// The run-control view of the window for the study and test commands, and the host of its
// points' solves while it is open. A child of the window: it goes with it.
class TTimeStepFormAdapter : public QObject, public IKyTimeStepForm, public ITimeStepHost {
 public:
  explicit TTimeStepFormAdapter(TTimeOPFForm* form) : QObject(form), form_(form) { previous_ = SetTimeStepHost(this); }
  ~TTimeStepFormAdapter() override {
    if (GetTimeStepHost() == this) SetTimeStepHost(previous_);
  }
  TTimeOPFForm* Form() const { return form_; }

  void SetRunControlMode(std::uint8_t mode) override { form_->SetFormMode(mode); }
  std::uint8_t RunControlMode() const override { return form_->FormMode(); }
  bool Running() const override {
    const TKyOPFTimePointList* list = form_->Case().TimePointList();
    return list && list->RunState == KyRunRunning;
  }
  bool TimedRunInProgress() const override { return KyTimeStepShared().TimedRunActive; }
  // The window's frame in the work area, or the window itself while windows float.
  bool IsMinimized() const override { return form_->PlacementWidget()->isMinimized(); }
  void ShowNormal() override { form_->PlacementWidget()->showNormal(); }
  void ShowForm(bool bringToFront) override {
    QWidget* w = form_->PlacementWidget();
    if (w != form_) form_->show();
    w->show();
    if (bringToFront) {
      w->raise();
      w->activateWindow();
    }
  }
  void DoRunClick() override { form_->DoRunClick(); }
  void DoInitRunClick() override { form_->DoInitRunClick(); }
  void DoSinglePointClick() override { form_->DoSinglePointClick(); }
  int PreviousPointIndex(int nextIndex) const override { return form_->Control().PreviousPointIndex(nextIndex); }
  bool PreviousPointAvailable() const override { return form_->Control().PreviousPointAvailable(); }
  int StepControlIndex() const override { return form_->TimedButton()->isChecked() ? 1 : 0; }
  void SetStepControlIndex(int index) override {
    const TKyOPFTimePointList* list = form_->Case().TimePointList();
    if (list) KyCaseTimePoints(form_->Case()).StepContinuous = index == 0;
  }
  void StepControlClick() override {
    const TKyOPFTimePointList* list = form_->Case().TimePointList();
    form_->Control().StepControlChange(list && !list->StepContinuous ? 1 : 0);
  }
  int Scale() const override { return form_->ScaleEdit()->value(); }
  void SetScale(int secondsPerHour) override { form_->ScaleEdit()->setValue(secondsPerHour); }
  void ScaleChange() override { form_->Control().TimeScaleChange(form_->ScaleEdit()->value()); }

  // ---- Progress of a point's solve ----
  // A contingency solved: the count is the set's own (the run also sends its list refresh
  // and its end through here, which move nothing).
  void ContingencyProgress(std::uint32_t message) override {
    if (message != KyMsgCTGProgress) return;
    TPowerSystem& ps = form_->Case();
    const TKyOPFTimePointList* list = ps.TimePointList();
    const TKyOPFTimePoint* point = list ? list->TimePointAt(list->NextIndex) : nullptr;
    if (point) form_->Control().ContingencyDone(ps.CTGSet().GetSolvedCount(), point->CtgCount);
  }
  void ViolationListBuilding() override { form_->Control().ViolationListBuilding(); }
  void ScopfStarting() override { form_->Control().ScopfStarting(); }
  void ScopfOuterLoop(int loop) override { form_->Control().ScopfOuterLoop(loop); }

 private:
  TTimeOPFForm* form_;
  ITimeStepHost* previous_ = nullptr;
};

}  // namespace

void InstallTimeStepForms(TKyMainWindow& window) {
  // The window's adapter while it is open; the main window keeps these look-ups, the window
  // the adapter.
  auto current = std::make_shared<QPointer<TTimeStepFormAdapter>>();
  TKyMainWindow::TTimeStepForms forms;
  forms.Find = [current]() -> IKyTimeStepForm* { return current->data(); };
  forms.Create = [&window, current](std::uint8_t mode) -> IKyTimeStepForm* {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return nullptr;
    // One window at a time: the open one goes with its frame.
    if (TTimeStepFormAdapter* open = current->data()) delete open->Form()->PlacementWidget();
    // Owned by the main window, in its work area or floating: it goes with the case.
    auto* form = new TTimeOPFForm(&window, *ps, mode);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->MainWindowMessage = [&window](int what) {
      if (what == 9) window.UpdateTimeStepStatus(); else window.UpdateRibbonState(8, true);
    };
    window.KeepWithTheCase(form);
    // As large as its controls ask, as far as the room holds it: its rows of buttons are not
    // cut off.
    const auto fit = [](QWidget& placed, QSize room) {
      const QSize wanted = placed.sizeHint();
      placed.resize(std::min(wanted.width(), room.width()), std::min(wanted.height(), room.height()));
    };
    if (window.FloatingWindows()) {
      // A window of its own below the ribbon strip, as every window while windows float.
      const QRect room = window.WindowWorkArea();
      fit(*form, room.size());
      form->move(room.topLeft());
      window.KeepOpenedWindowInView(form);
      form->setProperty(KyInAreaOutsideFloating, true);
    } else {
      QMdiSubWindow* frame = window.MdiArea()->addSubWindow(form);
      frame->setAttribute(Qt::WA_DeleteOnClose);
      // The window going with its case takes its frame with it: no empty frame stays over
      // the windows of the next case.
      QObject::connect(form, &QObject::destroyed, frame, &QObject::deleteLater);
      fit(*frame, window.MdiArea()->viewport()->size());
    }
    *current = new TTimeStepFormAdapter(form);
    return current->data();
  };
  window.SetTimeStepForms(std::move(forms));
}

}  // namespace ky
