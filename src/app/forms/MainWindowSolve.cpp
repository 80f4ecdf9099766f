// The main window's solution and case commands: the single solutions, the single OPF
// solution and the LP OPF runs, Solve and Animate with its idle steps, Stop, the two restore
// commands, Merge Buses, the fault form, Truncate Bus Names, Load Auxiliary and the
// contingency reference commands (the solve step itself is core:
// app/shell/SolveStep.h).
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/forms/CaseEventHost.h"
#include "app/forms/CaseOnelineHost.h"
#include "app/forms/CaseToolRequests.h"
#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/forms/SolutionAbortWatch.h"
#include "objects/KyCaseInUse.h"
#include "analysis/fault/forms/FaultForm.h"
#include "analysis/opf/OPFControl.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/pv/forms/PVQVSmallDialogs.h"
#include "app/shell/AppModes.h"
#include "app/shell/CaseCommands.h"
#include "app/shell/CaseMessages.h"
#include "app/shell/Program.h"
#include "app/shell/SolveStep.h"
#include "case/PowerSystem.h"
#include "case/forms/MergeBusDialog.h"
#include "oneline/OpenWindows.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/insert/InsertTools.h"
#include "case/forms/OPFOptionsDialog.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/KyDataModelHolder.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/OnelineWidget.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The colour of the windows while the blackout message shows.
const QColor kBlackoutGrey(0x64, 0x64, 0x64);

}  // namespace

void TKyMainWindow::BindSolutionCommands() {
  TKySolveStepHooks hooks;
  hooks.RefreshDiagrams = [this] { RefreshDisplays(false); };
  hooks.StatusChanged = [this](int status) {
    program_.Session().SetSimulationStatus(status);
    RefreshTitle();
  };
  // The ribbon rules read the restore commands' state from the driver.
  hooks.RestoreCommands = [this](bool, bool) { UpdateRibbonState(11, false); };
  hooks.AnimationChanged = [this] {
    if (solver_ && !solver_->Running() && animation_) animation_->stop();
    UpdateRibbonState(0, false);
    UpdateStatusBar();
  };
  // The visible windows turn dark grey while the user reads the blackout message.
  hooks.BlackoutWindows = [this](bool dark) {
    std::vector<QWidget*> windows;
    for (QMdiSubWindow* frame : mdi_->subWindowList())
      if (frame->widget() && frame->isVisible()) windows.push_back(frame->widget());
    for (QWidget* window : windows) {
      if (dark) {
        window->setProperty("paletteBeforeBlackout", QVariant::fromValue(window->palette()));
        QPalette grey = window->palette();
        grey.setColor(QPalette::Window, kBlackoutGrey);
        grey.setColor(QPalette::Base, kBlackoutGrey);
        window->setPalette(grey);
      } else if (window->property("paletteBeforeBlackout").isValid()) {
        window->setPalette(window->property("paletteBeforeBlackout").value<QPalette>());
        window->setProperty("paletteBeforeBlackout", QVariant());
      }
    }
  };
  solver_ = std::make_unique<TKySolveStepDriver>(std::move(hooks));
  // The Abort buttons on the ribbon and the quick-access bar (not its menu entries).
  auto abortButtons = [this] {
    std::vector<QWidget*> buttons;
    QAction* abort = Commands().Action("dxBarBtnAbort");
    if (!abort) return buttons;
    for (QObject* holder : abort->associatedObjects()) {
      if (auto* bar = qobject_cast<QToolBar*>(holder)) {
        if (QWidget* button = bar->widgetForAction(abort)) buttons.push_back(button);
      } else if (auto* widget = qobject_cast<QWidget*>(holder); widget && !widget->inherits("QMenu")) {
        buttons.push_back(widget);
      }
    }
    return buttons;
  };
  abortWatch_ = new TKySolutionAbortWatch(abortButtons, [this] { StopSolveAndAnimate(); }, this);
  animation_ = new QTimer(this);
  connect(animation_, &QTimer::timeout, this, [this] {
    // A timer of interval 0 fires whenever the event queue is empty: the idle steps. A step
    // runs without the abort watch: the input that comes meanwhile waits for the step to end
    // and is handled before the next one (Stop, Abort, keys and clicks on any tab), rather
    // than being dropped by the watch's poll, in which almost all of a run's time is spent.
    KeepFullScreenOnelinesOnTop(true);
    const TKyCaseInUse inUse;  // a question the step asks lets events run
    const unsigned solutions = solver_->SolutionCount();
    if (!solver_->Tick()) {
      animation_->stop();
      return;
    }
    // The diagrams' frames move on with each solution; while Display Only waits they stay.
    UpdateDiagramDisplays(solver_->SolutionCount() != solutions);
    // waiting on Display Only: looked at again every quarter second
    animation_->setInterval(solver_->DisplayOnlyApplies() ? 250 : 0);
  });

  TKyCommandRegistry& c = Commands();
  c.Bind("SingleSolution1", [this] { SingleSolution(); });
  c.Bind("SingleSolutionDecoupledNewton1", [this] { SingleSolutionDecoupled(); });
  c.Bind("Play1", [this] { StartSolveAndAnimate(); });
  c.Bind("Pause1", [this] { StopSolveAndAnimate(); });
  // The restore commands confirm first (OK, Cancel).
  auto confirmed = [](std::string_view key, int parts) {
    std::u16string text;
    for (int part = 1; part <= parts; ++part) {
      if (!text.empty()) text += u"\n";
      text += GetMsgText("MainForm", std::string(key) + ":" + std::to_string(part));
    }
    return KyMessageDlg(text, KyDlgConfirmation, KyBtnOK | KyBtnCancel, 0, KyResultOK, false) == KyResultOK;
  };
  c.Bind("mnuLastSystemState", [this, confirmed] {
    if (!solver_->HasStateSnapshot() || !confirmed("KYS_Msg_ActionRestoreSystemBefore", 2)) return;
    if (!solver_->RestoreStateBeforeAttempt()) return;
    RefreshAllDisplays();
    const TPowerSystem* ps = GetPowerSystem();
    AddMessageToLog(UTF8ToWide(ps ? ps->GetModelName() + ": " : std::string()) +
                        GetLogText("MainForm", "KYS_Log_LastPresolveSystemRestored"),
                    true);
  });
  c.Bind("mnuRestoreLastSolution", [this, confirmed] {
    if (!solver_->HasSolutionSnapshot() || !confirmed("KYS_Msg_ActionRestoreSystemAfter", 3)) return;
    if (!solver_->RestoreLastSolution()) return;
    if (solver_->SolveStep(true, 1) != 0) KyShowMessageOK(GetMsgText("MainForm", "KYS_Msg_CouldNotRestoreLastSolution"));
    RefreshAllDisplays();
  });
  c.Bind("dxBarBtnMergeBuses", [this] { MergeBusesCommand(); });
  InstallCaseToolRequestCommands(*this);
  c.Bind("ShortCircuitAnalysis1", [this] { ShowFaultForm(); });
  c.Bind("dxBarBtnTruncateBusNames", [this] {
    if (TruncateBusNamesCommand(program_.Session())) RefreshAllDisplays();
  });
  c.Bind("AppendSubsystem1", [this] {
    if (!GetPowerSystem()) return;
    // The append kinds with "All case files" last, the PTI kind shown first; the displays are
    // refreshed whatever the outcome.
    TKyCaseSession& session = program_.Session();
    std::string name;
    std::uint8_t type = 0;
    if (session.AskCaseFileName(2, true, CaseFileDialog(tr("Append Case"), session.CurrentFolder()), type, name)) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      AppendCaseCommand(session, name, type, GetKyLogSink());
      QApplication::restoreOverrideCursor();
    }
    RefreshAllDisplays();
  });
  // The single solution by another method, which the options keep.
  auto withMethod = [this](int method) {
    if (!GetPowerSystem()) return;
    const int kept = TTesSolutionOptions::getSolutionMethod();
    std::string message;
    TTesSolutionOptions::setSolutionMethod(method, message);
    SingleSolution();
    TTesSolutionOptions::setSolutionMethod(kept, message);
  };
  c.Bind("PolarNRPowerFlow1", [withMethod] { withMethod(1); });
  c.Bind("GaussSeidelPowerFlow1", [withMethod] { withMethod(2); });
  c.Bind("DCPowerFlow", [this] {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return;
    ps->SetUseDCApprox(true, true);  // stays on, as "Use DC Approximation" would leave it
    RefreshAllDisplays();
    SingleSolution();
  });
  // One solution with the OPF on, whatever the case asks; the case's own choice is put back.
  const auto solveWithOPF = [this] {
    const bool kept = solver_->OPFRequested();
    solver_->SetOPFRequested(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
      const TKySolutionAbortWatch::TScope watched(*abortWatch_);
      solver_->SolveStep(true, 3);
    }
    QApplication::restoreOverrideCursor();
    solver_->SetOPFRequested(kept);
  };
  // "Newton OPF" (placed on no bar, run by its name).
  c.Bind("NewtonOPF", [this, solveWithOPF] {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return;
    if (solver_->Case() != ps) solver_->SetCase(ps);
    solveWithOPF();
    UpdateRibbonState(0, false);
    UpdateStatusBar();
  });
  // The single OPF solution, in Run mode only, timed in the log.
  c.Bind("SingleOPFSolution1", [this, solveWithOPF] {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps || program_.Modes().Mode() != 1) return;
    if (solver_->Case() != ps) solver_->SetCase(ps);
    AddMessageToLog(GetLogText("MainForm", "KYS_Log_StartingSingleOPFSolution"), true);
    const auto started = std::chrono::steady_clock::now();
    solveWithOPF();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%9.2f",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    AddMessageToLog(GetLogText("MainForm", "KYS_Log_SingleOPFSolutionFinishedIn:1") + UTF8ToWide(seconds) +
                        GetLogText("MainForm", "KYS_Log_SingleOPFSolutionFinishedIn:2"),
                    true);
    UpdateRibbonState(0, false);
    UpdateStatusBar();
  });
  // The LP OPF alone: a full primal LP, or one outer loop of it.
  auto primalLP = [this](int method) {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SolveLPOPF(*ps, method, true, true);
    QApplication::restoreOverrideCursor();
    RefreshAllDisplays();
  };
  c.Bind("LPPrimal", [primalLP] { primalLP(KyOPFMethodPrimal); });
  c.Bind("SinglePrimalLPOuterLoop1", [primalLP] { primalLP(KyOPFMethodPrimalSingleLoop); });
  // The dispatch from before the last LP OPF, when the case holds it.
  c.Bind("LPRestoreLast", [this] {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps || !KyOPFCaseState(*ps).HoldsInitialValues()) return;
    KyOPFRestoreLastLPDispatch(*ps);
    RefreshAllDisplays();
  });
  c.Bind("OPFOptions2", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) TOPFOptionsDialog::Edit(this, *ps);
  });
  c.Bind("mnuVQSensitivities", [this] {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return;
    TfrmTestVStab dialog(this, *ps);
    dialog.exec();
  });
  c.Bind("RobustSolutionProcess", [this] {
    const bool consolidated = GetCurrentModelIndex() == KyConsolidatedCaseSlot;
    auto* model = dynamic_cast<TPowerSystem*>(consolidated ? GetSecondDataModel() : GetPowerSystem());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = [&] {
      const TKySolutionAbortWatch::TScope watched(*abortWatch_);
      return RobustSolutionCommand(model, consolidated);
    }();
    QApplication::restoreOverrideCursor();
    if (result == 20) {
      StopSolveAndAnimate();
      KyShowMessageOK(GetMsgText("MainForm", "KYS_Msg_PowerSysHasErrorsBeforeRunning"));
    }
    RefreshAllDisplays();
  });
  // Abort stops Solve and Animate while it runs.
  c.Bind("dxBarBtnAbort", [this] {
    if (solver_->Running()) StopSolveAndAnimate();
  });
  c.Bind("dxBarbtnSetReference", [this] { SetAsReferenceCommand(program_.Session()); });
  c.Bind("dxBarbtnRestoreReference", [this] {
    if (RestoreReferenceCommand(program_.Session())) RefreshAllDisplays();
  });
  c.Bind("dxBarBtnClearAllTSData", [this] {
    if (ClearAllTransientStabilityDataCommand(program_.Session())) RefreshAllDisplays();
  });
  c.Bind("dxBarButtonCreateNewAreasIfSpanningIslands", [this] {
    ShowMessageLog(true);
    SingleSolution();
    if (CreateAreasFromIslandsCommand(program_.Session())) RefreshAllDisplays();
  });
  c.Bind("LoadAuxFile", [this] {
    const QString name = QFileDialog::getOpenFileName(this, tr("Load Auxiliary"),
                                                      QString::fromStdString(program_.Session().CurrentFolder()),
                                                      tr("Korvantine Auxiliary Files (*.aux);;Other Files (*)"));
    if (name.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadAuxiliaryCommand(program_.Session(), name.toStdString(), GetKyLogSink());
    QApplication::restoreOverrideCursor();
    CaseCommandDone();
    RefreshAllDisplays();
  });
}

void TKyMainWindow::SingleSolution() {
  if (program_.Modes().Mode() != 1) program_.Modes().EnterRunMode();
  if (program_.Modes().Mode() != 1) return;  // the switch was refused
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  if (solver_->Case() != ps) solver_->SetCase(ps);
  // A single solution never enforces ramp limits and never runs the OPF.
  const bool keptRampLimits = TTesMiscOptions::getEnforceRampLimits();
  const bool keptOPF = solver_->OPFRequested();
  TTesMiscOptions::setEnforceRampLimits(false);
  solver_->SetOPFRequested(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  {
    const TKySolutionAbortWatch::TScope watched(*abortWatch_);
    solver_->SolveStep(true, 1);
  }
  QApplication::restoreOverrideCursor();
  TTesMiscOptions::setEnforceRampLimits(keptRampLimits);
  solver_->SetOPFRequested(keptOPF);
  UpdateRibbonState(0, false);
  UpdateStatusBar();
}

void TKyMainWindow::SingleSolutionDecoupled() {
  if (!GetPowerSystem()) return;
  const int kept = TTesSolutionOptions::getSolutionMethod();
  std::string message;
  TTesSolutionOptions::setSolutionMethod(3, message);
  SingleSolution();
  TTesSolutionOptions::setSolutionMethod(kept, message);
}

int TKyMainWindow::UpdateDiagramDisplays(bool advance) {
  const TPowerSystem* ps = GetPowerSystem();
  if (!ps) return 0;
  const auto shown = [](const QWidget* view) {
    if (!view->isVisible()) return false;
    for (const QWidget* w = view; w; w = w->parentWidget())
      if (w->isMinimized()) return false;
    return true;
  };
  // The views of the work area and those of onelines floating as windows of their own.
  QList<TOnelineWidget*> views = findChildren<TOnelineWidget*>();
  if (const TKyCaseOnelineHost* host = CaseOnelineHostOf(*this))
    for (const QPointer<QWidget>& frame : host->Frames())
      if (frame && frame->isWindow())
        for (TOnelineWidget* view : frame->findChildren<TOnelineWidget*>())
          if (!views.contains(view)) views.push_back(view);
  int painted = 0;
  for (TOnelineWidget* view : views) {
    auto* form = dynamic_cast<TKyForm*>(&view->Window());
    if (form && dynamic_cast<const TPowerSystem*>(form->CaseModelReference()) == ps && shown(view) &&
        form->UpdateDisplay(advance))
      ++painted;
  }
  return painted;
}

void TKyMainWindow::StartSolveAndAnimate() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || program_.Modes().Mode() != 1) return;
  if (solver_->Case() != ps) solver_->SetCase(ps);
  // A start forgets the resume that a timed pause of the case's events left behind: the user's
  // later Stop is not undone by it.
  if (TKyCaseEventHost* host = CaseEventHostOf(*this)) host->Simulation().ResumeAt = 0;
  solver_->Start();
  animation_->start(0);
}

void TKyMainWindow::StopSolveAndAnimate() {
  animation_->stop();
  solver_->Stop();
}

QWidget* TKyMainWindow::ShowFaultForm() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return nullptr;
  TFaultForm* form = nullptr;
  for (QWidget* window : CaseToolWindows())
    if (auto* open = qobject_cast<TFaultForm*>(window)) form = open;
  if (!form) {
    form = KyShowFaultForm(this, *ps);
    ShowCaseToolWindow(form);
    if (solver_->Running()) StopSolveAndAnimate();  // the form's first showing stops the animation
  } else if (QWidget* placed = form->PlacementWidget(); placed->isMinimized()) {
    placed->showNormal();  // the form, or its frame in the container
  } else {
    form->show();
    placed->raise();
  }
  return form;
}

void TKyMainWindow::RequestFault(TKyObject* element, int percent) {
  auto* form = qobject_cast<TFaultForm*>(ShowFaultForm());
  if (!form || !element) return;
  if (const auto* bus = dynamic_cast<const TBus*>(element)) {
    form->SelectFaultedBus(bus);
  } else if (const auto* line = dynamic_cast<const TTRLine*>(element)) {
    const TKyFaultLineChoice choice = FaultLineChoice(percent);
    form->SelectBranchPosition(choice.FromBus ? line->GetFromBus() : line->GetToBus(), line, choice.Percent);
  }
}

void TKyMainWindow::MergeBusesCommand(std::vector<TBus*> buses) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  auto* dialog = new TMergeBusDlg(this, *ps);
  dialog->LoadFromBuses(buses);
  // The selected bus symbols of the active oneline give the place of the merged bus's symbol.
  TKyForm* form = GetActiveOnelineForm();
  const TKyMergedBusPlace place = form ? MeasureMergedBusSymbols(*form) : TKyMergedBusPlace{};
  dialog->exec();
  const std::vector<TNWin*> open = OpenOnelineWindows();
  if (dialog->Merged() && dialog->RemainingBus() && form && std::find(open.begin(), open.end(), form) != open.end())
    InsertMergedBusSymbol(*form, place, *dialog->RemainingBus());
  AddMessageToLog(GetLogText("MainForm", dialog->Merged() ? "KYS_Log_SelectedBusesMergedSuccess"
                                                          : "KYS_Log_SelectedBusesNotMerged"),
                  true);
  delete dialog;
}

}  // namespace ky
