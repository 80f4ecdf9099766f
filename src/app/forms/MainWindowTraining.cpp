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
#include "app/shell/WindowArrangement.h"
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

namespace {

// A window's outer box (its frame included) set: a frame of the area takes it as its
// geometry, a window of its own gives its frame's margins to the box.
void PlaceOuterBox(QWidget& window, const QRect& outer) {
  if (!window.isWindow()) {
    window.setGeometry(outer);
    return;
  }
  const QRect frame = window.frameGeometry(), inner = window.geometry();
  window.setGeometry(outer.adjusted(inner.left() - frame.left(), inner.top() - frame.top(),
                                    inner.right() - frame.right(), inner.bottom() - frame.bottom()));
}

// The oneline's view fitted to its drawing.
void FitDrawing(QWidget& frame) {
  if (auto* view = frame.findChild<TOnelineWidget*>()) {
    view->Window().ZoomToFit();
    view->update();
  }
}

// The drawing's width in pixels in the oneline's view, fitted (0 without a drawing), and what
// its outer box holds beside it (the frame, the view's margins and the fit's).
int FittedDrawingWidth(QWidget& frame, int outerWidth, int& chrome) {
  auto* view = frame.findChild<TOnelineWidget*>();
  double left = 0, right = 0, bottom = 0, top = 0;
  if (!view || !view->Window().ShownObjectsBounds(left, right, bottom, top)) return 0;
  const TNWin& window = view->Window();
  chrome = outerWidth - window.DrawWidth() + window.FitMarginLeft() + window.FitMarginRight() + 2;
  return window.XToPixel(right) - window.XToPixel(left);
}

}  // namespace

void TKyMainWindow::ArrangeRunWindows() {
  TTimeOPFForm* form = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<TTimeOPFForm*>(widget)) form = found;
  for (QMdiSubWindow* frame : mdi_->subWindowList())
    if (auto* found = qobject_cast<TTimeOPFForm*>(frame->widget())) form = found;
  if (!form) return;
  QWidget* run = form->PlacementWidget();
  TKyCaseOnelineHost* host = CaseOnelineHostOf(*this);
  const TKyForm* active = GetActiveOnelineForm();
  if (!active && host && !host->Forms().empty()) active = host->Forms().front();
  QMdiSubWindow* oneline = active && host ? host->FrameOf(*active) : nullptr;
  // Both in the work area, or both windows of their own below the strip while windows float.
  const bool floating = run->isWindow();
  if (!oneline || oneline->isWindow() != floating) {
    if (floating) KeepOpenedWindowInView(run);
    return;
  }
  const QRect room = floating ? WindowWorkArea() : QRect(QPoint(), mdi_->viewport()->size());
  for (QWidget* frame : {run, static_cast<QWidget*>(oneline)})
    if (frame->isMinimized() || frame->isMaximized()) frame->showNormal();
  // The run's window as small as its controls allow, its frame included, with its controls
  // in rows and in one column.
  const QSize frame = (floating ? run->frameGeometry().size() : run->size()) - form->size();
  const bool column = form->ColumnLayout();
  form->SetColumnLayout(false);
  const QSize least = form->ContentLeastSize() + frame;
  form->SetColumnLayout(true);
  const QSize leastInColumn = form->ContentLeastSize() + frame;
  form->SetColumnLayout(column);
  double left = 0, right = 0, bottom = 0, top = 0;
  const double aspect = active->ShownObjectsBounds(left, right, bottom, top) && top > bottom ? (right - left) / (top - bottom) : 0;
  const TKyRunWindowsLayout layout = LayOutRunWindows(room.width(), room.height(), least.width(), least.height(),
                                                      leastInColumn.width(), leastInColumn.height(), aspect);
  form->SetColumnLayout(layout.Column);
  const auto box = [&room](const TKyRect& r) { return QRect(room.left() + r.Left, room.top() + r.Top, r.Width, r.Height); };
  PlaceOuterBox(*oneline, box(layout.Oneline));
  PlaceOuterBox(*run, box(layout.Run));
  FitDrawing(*oneline);
  if (!layout.Stacked) return;
  // Above the run's window the oneline is wider than high: as wide as its drawing, so that its
  // texts keep to the drawing's scale.
  const int outerWidth = floating ? oneline->frameGeometry().width() : oneline->width();
  int chrome = 0;
  const int drawing = FittedDrawingWidth(*oneline, outerWidth, chrome);
  const int width = OnelineWidthForDrawing(outerWidth, drawing, chrome, room.width());
  if (width >= outerWidth) return;
  TKyRect narrowed = layout.Oneline;
  narrowed.Width = width;
  PlaceOuterBox(*oneline, box(narrowed));
  FitDrawing(*oneline);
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
