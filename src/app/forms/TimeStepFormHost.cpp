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

// The run-control view of the window for the study and test commands.
class TTimeStepFormAdapter : public IKyTimeStepForm, public ITimeStepHost {
 public:
  TTimeStepFormAdapter(TTimeOPFForm* form, QMdiSubWindow* frame) : form_(form), frame_(frame) {
    previous_ = SetTimeStepHost(this);
  }
  ~TTimeStepFormAdapter() override { SetTimeStepHost(previous_); }
  bool Alive() const { return form_ != nullptr; }
  TTimeOPFForm* Form() const { return form_; }

  void SetRunControlMode(std::uint8_t mode) override { form_->SetFormMode(mode); }
  std::uint8_t RunControlMode() const override { return form_->FormMode(); }
  bool Running() const override {
    const TKyOPFTimePointList* list = form_->Case().TimePointList();
    return list && list->RunState == KyRunRunning;
  }
  bool TimedRunInProgress() const override { return KyTimeStepShared().TimedRunActive; }
  bool IsMinimized() const override { return frame_ && frame_->isMinimized(); }
  void ShowNormal() override {
    if (frame_) frame_->showNormal();
  }
  void ShowForm(bool bringToFront) override {
    QWidget* w = frame_ ? static_cast<QWidget*>(frame_) : form_.data();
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
  QPointer<TTimeOPFForm> form_;
  QPointer<QMdiSubWindow> frame_;
  ITimeStepHost* previous_ = nullptr;
};

std::unique_ptr<TTimeStepFormAdapter> gAdapter;

}  // namespace

void InstallTimeStepForms(TKyMainWindow& window) {
  TKyMainWindow::TTimeStepForms forms;
  forms.Find = []() -> IKyTimeStepForm* {
    if (gAdapter && !gAdapter->Alive()) gAdapter.reset();
    return gAdapter.get();
  };
  forms.Create = [&window](std::uint8_t mode) -> IKyTimeStepForm* {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return nullptr;
    gAdapter.reset();
    auto* form = new TTimeOPFForm(nullptr, *ps, mode);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->MainWindowMessage = [&window](int what) {
      if (what == 9) window.UpdateTimeStepStatus(); else window.UpdateRibbonState(8, true);
    };
    QMdiSubWindow* frame = window.MdiArea()->addSubWindow(form);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // As large as its controls ask, as far as the work area holds it: its rows of buttons
    // are not cut off.
    const QSize area = window.MdiArea()->viewport()->size();
    const QSize wanted = frame->sizeHint();
    frame->resize(std::min(wanted.width(), area.width()), std::min(wanted.height(), area.height()));
    gAdapter = std::make_unique<TTimeStepFormAdapter>(form, frame);
    return gAdapter.get();
  };
  window.SetTimeStepForms(std::move(forms));
}

}  // namespace ky
