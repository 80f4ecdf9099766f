// The main window's study and test commands, its welcome page and its about box.
#include <QApplication>
#include <QMdiSubWindow>
#include <QMdiArea>
#include <QPointer>

#include <algorithm>

#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/forms/TimeStepForm.h"
#include "app/forms/CaseEventHost.h"
#include "app/forms/CaseOnelineHost.h"
#include "app/forms/CaseSimulation.h"
#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/forms/ShellWindows.h"
#include "app/shell/StudyMode.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/OnelineWidget.h"
#include "ui/WindowFit.h"

namespace ky {

namespace {

// Study and test mode: the window, its ribbon and the open case's time point list.
class TWindowTrainingHost : public IKyTrainingHost {
 public:
  TWindowTrainingHost(TKyMainWindow& window, const TKyMainWindow::TTimeStepForms& forms)
      : window_(window), forms_(forms) {}
  IKyTimeStepForm* OpenTimeStepForm() override { return forms_.Find ? forms_.Find() : nullptr; }
  IKyTimeStepForm* CreateTimeStepForm(std::uint8_t mode) override {
    return forms_.Create && GetPowerSystem() ? forms_.Create(mode) : nullptr;
  }
  int TimePointCount() const override {
    const TKyOPFTimePointList* list = Points();
    return list ? list->Count() : 0;
  }
  std::int32_t* NextTimePointIndex() override {
    TKyOPFTimePointList* list = Points();
    return list ? &list->NextIndex : nullptr;
  }
  void ActivateNextChild() override { window_.MdiArea()->activateNextSubWindow(); }
  void RefreshRibbon(int section) override { window_.UpdateRibbonState(section, true); }
  void UpdateFloatingHeightLimit() override {
    if (window_.FloatingWindows()) window_.LimitHeightToRibbon(false);
  }
  TKyRibbonModel& Ribbon() override { return window_.RibbonModel(); }
  void ArrangeRunWindows() override { window_.ArrangeRunWindows(); }

 private:
  static TKyOPFTimePointList* Points() {
    const TPowerSystem* ps = GetPowerSystem();
    return ps ? ps->TimePointList() : nullptr;
  }

  TKyMainWindow& window_;
  const TKyMainWindow::TTimeStepForms& forms_;
};

}  // namespace

void TKyMainWindow::BindTrainingCommands() {
  TKyCommandRegistry& c = *commands_;
  // Each command runs against the window and then shows the ribbon's new state.
  const auto bind = [this, &c](const char* name, void (TKyTrainingCommands::*command)(IKyTrainingHost&)) {
    c.Bind(name, [this, command] {
      TWindowTrainingHost host(*this, timeStepForms_);
      (training_.*command)(host);
      commands_->Sync();
    });
  };
  bind("dxBarBtnTakeNimPractice", &TKyTrainingCommands::StudyModeClick);
  bind("dxBarBtnTakeNimTest", &TKyTrainingCommands::TakeTestClick);
  bind("dxBarBtnAbortNimTest", &TKyTrainingCommands::AbortTestClick);
  bind("dxbbtnTimeForm", &TKyTrainingCommands::TimeFormClick);
  bind("dxbbtnDoRun", &TKyTrainingCommands::DoRunClick);
  bind("dxbbtnSolveNext", &TKyTrainingCommands::SolveNextClick);
  bind("dxbbtnReset", &TKyTrainingCommands::ResetClick);
  bind("dxbbtnPause", &TKyTrainingCommands::PauseClick);
  bind("dxBarSolvePrevious", &TKyTrainingCommands::SolvePreviousClick);
  bind("dxbbtnTimed", &TKyTrainingCommands::TimedClick);
  c.BindValue("dxbseScale", [this](int, const QString& text) {
    if (updatingRibbon_) return;
    bool ok = false;
    const int scale = text.trimmed().toInt(&ok);
    if (!ok) return;  // a garbled entry changes nothing
    TWindowTrainingHost host(*this, timeStepForms_);
    training_.TimeScaleChange(host, scale);
  });
  // "Set Case Username and Password" has no behaviour in this edition (and is hidden): no
  // handler.
  // The three training commands wait for a case with time points in Run mode.
  for (const char* name : {"dxBarBtnTakeNimPractice", "dxBarBtnTakeNimTest", "dxBarBtnAbortNimTest"})
    ribbonModel_.Enable(name, false);
  if (const TKyRibbonModel::TItemState* scale = ribbonModel_.Item("dxbseScale"); scale && scale->Text.empty())
    ribbonModel_.SetText("dxbseScale", std::u16string(1, u'1'));
  c.Bind("About3", [this] { AboutCommand(); });
}

void TKyMainWindow::ArrangeRunWindows() {
  if (FloatingWindows()) return;
  QMdiSubWindow* run = nullptr;
  for (QMdiSubWindow* frame : mdi_->subWindowList())
    if (qobject_cast<TTimeOPFForm*>(frame->widget())) run = frame;
  TKyCaseOnelineHost* host = CaseOnelineHostOf(*this);
  const TKyForm* active = GetActiveOnelineForm();
  if (!active && host && !host->Forms().empty()) active = host->Forms().front();
  QMdiSubWindow* oneline = active && host ? host->FrameOf(*active) : nullptr;
  if (!run || !oneline) return;
  // The run's window as small as its controls allow: beside the oneline when the area is
  // wide enough for both, else along the bottom, the oneline over the rest.
  const QSize area = mdi_->viewport()->size();
  const QSize least = run->minimumSizeHint();
  for (QMdiSubWindow* frame : {run, oneline})
    if (frame->isMinimized() || frame->isMaximized()) frame->showNormal();
  if (area.width() - least.width() >= 2 * KyLeastWindowWidth) {
    const int runWidth = std::max(least.width(), area.width() * 2 / 5);
    oneline->setGeometry(0, 0, area.width() - runWidth, area.height());
    run->setGeometry(area.width() - runWidth, 0, runWidth, area.height());
    return;
  }
  // Stacked, the run's window as high as its controls need (its results get what is left of
  // its least height), the oneline over the rest showing its whole drawing.
  const int runHeight = std::clamp(least.height(), std::min(KyLeastWindowHeight, area.height()),
                                   std::max(area.height() - KyLeastWindowHeight, area.height() / 2));
  oneline->setGeometry(0, 0, area.width(), area.height() - runHeight);
  run->setGeometry(0, area.height() - runHeight, area.width(), runHeight);
  if (auto* view = qobject_cast<TOnelineWidget*>(oneline->widget())) {
    view->Window().ZoomToFit();
    view->update();
  }
}

void TKyMainWindow::BindSimulationRun() {
  // Solve and Animate is the training simulation: each of its steps, and each single
  // solution, runs the run's part of the step (events, overheating, outages, recordings).
  if (TKyCaseEventHost* host = CaseEventHostOf(*this)) CaseSimulationOf(*host).InstallInto(*solver_);
}

void TKyMainWindow::ShowWelcomePage() {
  if (welcome_ || FloatingWindows() || GetPowerSystem()) return;
  auto* page = new TKyWelcomeScreen(this);
  page->setParent(mdi_->viewport());
  page->move(20, 20);
  page->show();
  welcome_ = page;
}

void TKyMainWindow::AboutCommand() {
  {
    QPointer<TKyAboutBox> box = new TKyAboutBox(this);
    box->exec();
    delete box.data();
  }
  // A welcome page shown before is made afresh; none comes while a case is open.
  if (!welcome_) return;
  delete welcome_.data();
  ShowWelcomePage();
}

}  // namespace ky
