#include "app/forms/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QPrinter>
#include <QFileDialog>
#include <QMdiArea>
#include <QScreen>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <optional>

#include "analysis/contingency/forms/AutoInsertCTGsDialog.h"
#include "analysis/contingency/forms/CTGAnalysisForm.h"
#include "analysis/economics/EconomicsExplorer.h"
#include "analysis/economics/forms/EconomicsGridForms.h"
#include "analysis/networktools/forms/NetworkToolWindows.h"
#include "analysis/pv/forms/PVCurveForm.h"
#include "analysis/sensitivity/forms/CaseChangeResponder.h"
#include "analysis/sensitivity/forms/LODFForm.h"
#include "analysis/pv/forms/PVQVFormsInstall.h"
#include "analysis/qv/forms/QVCurvesForm.h"
#include "analysis/fault/forms/FaultForm.h"
#include "app/forms/TimeStepFormHost.h"
#include "app/forms/CaseEventHost.h"
#include "app/forms/CaseOnelineHost.h"
#include "app/forms/CaseSimulation.h"
#include "analysis/scopf/forms/SCOPFForm.h"
#include "analysis/simulation/forms/ClockForm.h"
#include "analysis/timestep/TimePointList.h"
#include "app/forms/CaseGridWindows.h"
#include "app/forms/FrontEndHooks.h"
#include "app/forms/Ribbon.h"
#include "app/forms/ShellWindows.h"
#include "app/shell/CaseFileFilters.h"
#include "app/shell/FileAssociations.h"
#include "app/shell/ProgramSettings.h"
#include "app/shell/Program.h"
#include "app/shell/ServiceRegistration.h"
#include "app/shell/WindowPlacement.h"
#include "ui/WindowFit.h"
#include "app/shell/SolveStep.h"
#include "case/PowerSystem.h"
#include "case/CaseIdentification.h"
#include "case/forms/CaseSummaryDialogs.h"
#include "case/forms/DifferenceFlowsDialog.h"
#include "case/forms/EquipmentTransferForm.h"
#include "case/forms/EquivForm.h"
#include "case/forms/ScaleForm.h"
#include "case/forms/FileDialogs.h"
#include "case/forms/UserNameAndPWDialog.h"
#include "files/CaseFileDispatch.h"
#include "formats/forms/GEEPCFileLoadOptions.h"
#include "formats/forms/ImportPTISubsystems.h"
#include "formats/forms/PTIRAWFileLoadOptions.h"
#include "foundation/CaptionList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/ProgramTitle.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/GridContainers.h"
#include "objects/FileTypeTable.h"
#include "grids/forms/GridFrontEnd.h"
#include "grids/forms/GridContainerForms.h"
#include "oneline/OnelineWindow.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/casepies/forms/LinePieDisplayOptions.h"
#include "oneline/casesymbols/forms/CaseObjectMenus.h"
#include "oneline/forms/GroupObjectDialog.h"
#include "oneline/forms/LineOptionsDialog.h"
#include "oneline/forms/OnelineLinkDialog.h"
#include "oneline/forms/OpenWindowServices.h"
#include "oneline/forms/PictureOptionsDialog.h"
#include "oneline/forms/QtCanvas.h"
#include "oneline/geography/forms/GeographyWindows.h"
#include "objects/ModeFlags.h"
#include "options/CaseInfoOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"
#include "options/forms/KyStringGridOptionsForm.h"
#include "script/CommandLineFile.h"
#include "stability/forms/TSSaveNagDialog.h"
#include "ui/ChooserModel.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/CaseHold.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/CircularListForm.h"
#include "ui/forms/RootDialogNonKyForm.h"
#include "ui/forms/WidgetMessageSink.h"
#include "objects/KyCaseInUse.h"

namespace ky {

namespace {

// The windows that only Run mode has, closed when the program goes back to Edit mode, and
// the one that only Edit mode has, closed on entering Run mode.
constexpr const char* kRunModeWindowClasses[] = {"ky::TDifferenceFlowsDialog", "ky::TFaultForm",
                                                  "ky::TTransactionDistributionFactors", "ky::TKyRadialLineForm",
                                                  "ky::TLODFForm"};
constexpr const char* kEditModeWindowClasses[] = {"ky::TKyEquivForm"};

// Every window of the program other than the main window: top-level ones and those in the
// main window's container area.
std::vector<QWidget*> ProgramWindows(const QWidget* main, const QMdiArea* area) {
  std::vector<QWidget*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget != main) windows.push_back(widget);
  if (area)
    for (QMdiSubWindow* frame : area->subWindowList())
      if (frame->widget()) windows.push_back(frame->widget());
  return windows;
}

template <std::size_t N>
void CloseWindowsOfClasses(const QWidget* main, const QMdiArea* area, const char* const (&classes)[N]) {
  for (QWidget* widget : ProgramWindows(main, area)) {
    for (const char* name : classes) {
      if (!widget->inherits(name)) continue;
      widget->close();
      break;
    }
  }
}


}  // namespace

TKyMainWindow::TKyMainWindow(TKyProgram& program, QWidget* parent, TKyRegistry* settings,
                             const TKyRegistry* machineSettings)
    : TfrmRootDiagNonKyMDIForm(parent), program_(program), settings_(settings), machineSettings_(machineSettings) {
  RestoreWindowPlacement();
  statusTexts_.Clear();
  mdi_ = new QMdiArea(this);
  setCentralWidget(mdi_);
  // The front end of the core: every hook and request interface, then the identification.
  InstallFrontEndHooks(*this, program_);
  identification_ = std::make_unique<TIdentificationPromptDialogs>(this);
  SetIdentificationPrompt(identification_.get());
  // The case's log: collected from the start, shown on request.
  log_ = new TPSCircularListFormDummy(this);
  log_->hide();
  log_->LogBox()->Log().SetMaxLines(5000);
  previousLog_ = SetKyLogSink(&log_->LogBox()->Log());
  program_.Session().SetInteractive(true);
  // A "Save it first?" Yes for a case that cannot be saved under its own name asks for one.
  program_.Session().SetReleaseSaveAsDialog(SaveAsDialog());
  TKyAppModes::THooks hooks;
  hooks.ModeChanged = [this](int mode) { ModeChanged(mode); };
  // The case onelines follow the program into Run mode and back.
  hooks.DiagramModeChanged = [this](int code) {
    if (TKyCaseOnelineHost* host = CaseOnelineHostOf(*this)) host->SetDiagramMode(code);
    // Object palettes serve Edit mode only.
    if (code == KyDiagramModeRun) CloseObjectPalettes();
  };
  program_.Modes().SetHooks(std::move(hooks));
  // The case's windows go with the case, whatever lets it go.
  previousGoing_ = KyDataModels().SetModelGoingHandler([this](TKyGenericDataModel&, int slot) { CaseGoing(slot); });
  previousWaiting_ = SetKyCaseWindowWaitingCheck([this] { return CaseWindowWaiting(); });
  // The open dialogs hear of every change of the case's data (a file read, a grid edit, an
  // automation call) and fill their lists again.
  caseChanges_ = KyListenToCaseChanges(this, [this] { NotifyDialogsOfModel(3); });
  // Every open grid window shows the case as it is now, whatever changed it: a power flow (of
  // a command, a script, a stability run's initial state), a paste in another grid, a file.
  gridChanges_ = KyListenToCaseChanges(
      this,
      [this] {
        if (closing_ || !GetPowerSystem() || TKyCaseInfoOptions::getDisableCaseInfoRefresh()) return;
        RefreshAllGridData();
      },
      TKyCaseChangeResponder::kEveryChange);
  // Messages of core code to the main window: the program handles the mode and new-case
  // ones, the window the rest.
  program_.SetMessageForwarder([this](std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
    MainWindowMessage(message, wParam, lParam);
  });
  SetKyMainWindowNotifier([this](int message) { program_.HandleMessage(static_cast<std::uint32_t>(message), 0, 0); });
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    const auto follow = [this, clipboard] {
      const QMimeData* content = clipboard->mimeData();
      clipboardHasImage_ = content && content->hasImage();
    };
    connect(clipboard, &QClipboard::dataChanged, this, follow);
    follow();
  }
  autoSave_ = new QTimer(this);
  connect(autoSave_, &QTimer::timeout, this, [this] { program_.Session().AutoSave(); });
  BuildCommands();
  // The options as the user left them (with the dialogs' placements), then the ribbon.
  if (settings_) LoadOptions();
  ApplyAutoSaveInterval();
  SetUpRibbon();
  // The edition's own tab is the one a user starts on.
  ribbon_->SetActiveTab("dxRibTabNim");
  RefreshTitle();
}

TKyMainWindow::~TKyMainWindow() {
  KyStopCaseChanges(caseChanges_);
  KyStopCaseChanges(gridChanges_);
  FollowSelectionOf(nullptr);
  solver_.reset();  // its snapshots point into the case
  KyDataModels().SetModelGoingHandler(std::move(previousGoing_));
  SetKyCaseWindowWaitingCheck(std::move(previousWaiting_));
  for (const QPointer<QWidget>& tool : caseTools_) delete tool.data();
  delete clock_.data();
  delete splash_.data();
  SetKyMainWindowNotifier(nullptr);
  program_.SetMessageForwarder(nullptr);
  SetIdentificationPrompt(nullptr);
  RemoveFrontEndHooks(*this);
  SetKyLogSink(previousLog_);
  RemoveKyUiFrontEnd();
  SetKyWindowWorkArea({});
  SetKyMainWindow(nullptr);
}

namespace {

QStringList DialogFilters(const std::vector<TKyCaseFileFilter>& filters) {
  QStringList texts;
  for (const TKyCaseFileFilter& filter : filters) texts << QString::fromStdString(filter.Text);
  return texts;
}

}  // namespace

std::string TKyMainWindow::LastCaseFolder() {
  // The folder of the case open now, else of the case opened last (the head of the recent
  // cases), else the working folder.
  TKyCaseSession& session = program_.Session();
  std::error_code ec;
  if (!session.CaseDirectory().empty() && std::filesystem::is_directory(session.CaseDirectory(), ec))
    return session.CaseDirectory();
  if (!session.History().Entries().empty()) {
    const std::filesystem::path folder = std::filesystem::path(session.History().Entries().front().FileName).parent_path();
    if (!folder.empty() && std::filesystem::is_directory(folder, ec)) return folder.string();
  }
  return session.CurrentFolder();
}

void TKyMainWindow::OpenCaseDialog() {
  // "All case files" and the kinds the open reads; the chosen filter names the type the file
  // is read as.
  std::string name;
  std::uint8_t type = 0;
  if (!program_.Session().AskCaseFileName(0, false, CaseFileDialog(tr("Open Case"), LastCaseFolder()), type, name))
    return;
  OpenCaseCommand(name, type);
}

std::function<bool(const std::vector<TKyCaseFileFilter>&, std::string&, int&)> TKyMainWindow::CaseFileDialog(
    const QString& title, const std::string& folder) {
  return [this, title, folder](const std::vector<TKyCaseFileFilter>& filters, std::string& fileName, int& index) {
    TFileDialogRequest request;
    request.Title = title;
    request.Folder = QString::fromStdString(folder);
    request.Filters = DialogFilters(filters);
    request.Filter = std::clamp(index - 1, 0, std::max(0, static_cast<int>(filters.size()) - 1));
    const std::optional<TFileDialogAnswer> answer = RunFileDialog(request);
    if (!answer || answer->FileName.isEmpty()) return false;
    fileName = answer->FileName.toStdString();
    index = answer->Filter + 1;
    return true;
  };
}

// ---- Placement, showing and the client area ----

void TKyMainWindow::RestoreWindowPlacement() {
  resize(1139, 636);
  if (!settings_) return;
  const TKyWindowPlacement placement = ReadWindowPlacement(*settings_);
  QRect normal = geometry();
  if (placement.HasLeftRight) {
    normal.setLeft(placement.Left);
    normal.setRight(placement.Right - 1);
  }
  if (placement.HasTopBottom) {
    normal.setTop(placement.Top);
    normal.setBottom(placement.Bottom - 1);
  }
  // Only a place on the present screen: a stored one off it (another screen, another size)
  // is moved and sized into the screen's work area.
  if (const QScreen* screen = this->screen(); screen && normal.isValid()) {
    const QRect work = screen->availableGeometry();
    const TKyWindowBox fitted = FitWindowBox({normal.left(), normal.top(), normal.width(), normal.height()},
                                             {work.left(), work.top(), work.width(), work.height()}, 640, 480);
    normal.setRect(fitted.Left, fitted.Top, fitted.Width, fitted.Height);
  }
  if (normal.isValid()) setGeometry(normal);
  startMaximized_ = placement.Maximized;
}

void TKyMainWindow::SaveWindowPlacement() {
  if (!settings_) return;
  const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  WriteWindowPlacement(*settings_, normal.left(), normal.top(), normal.left() + normal.width(),
                       normal.top() + normal.height(), isMaximized());
}

void TKyMainWindow::ShowOnStart() {
  if (startMaximized_) {
    showMaximized();
    return;
  }
  show();
  // The frame, known once shown, stays on the screen's work area too.
  if (const QScreen* screen = this->screen()) FitFrameInto(*this, screen->availableGeometry(), 640, 480);
}

void TKyMainWindow::FitFrameInto(QWidget& window, const QRect& work, int leastWidth, int leastHeight) {
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  const TKyWindowBox fitted = FitWindowBox({outer.left(), outer.top(), outer.width(), outer.height()},
                                           {work.left(), work.top(), work.width(), work.height()}, leastWidth,
                                           leastHeight);
  if (fitted != TKyWindowBox{outer.left(), outer.top(), outer.width(), outer.height()})
    window.setGeometry(fitted.Left + inner.left() - outer.left(), fitted.Top + inner.top() - outer.top(),
                       fitted.Width - (outer.width() - inner.width()),
                       fitted.Height - (outer.height() - inner.height()));
}

void TKyMainWindow::KeepOpenedWindowInView(QWidget* form) {
  if (!form) return;
  QWidget* placed = form;
  if (auto* root = qobject_cast<TRootDialogNonKyForm*>(form)) placed = root->PlacementWidget();
  else if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget())) placed = frame;
  if (placed->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  if (auto* frame = qobject_cast<QMdiSubWindow*>(placed); frame && frame->mdiArea()) {
    const QSize area = frame->mdiArea()->viewport()->size();
    // An area collapsed to nothing (the main window minimised) holds no window to fit.
    if (area.width() < KyLeastWindowWidth || area.height() < KyLeastWindowHeight) return;
    const QRect g = frame->geometry();
    const TKyWindowBox fitted = FitWindowBox({g.left(), g.top(), g.width(), g.height()}, {0, 0, area.width(), area.height()});
    if (fitted != TKyWindowBox{g.left(), g.top(), g.width(), g.height()})
      frame->setGeometry(fitted.Left, fitted.Top, fitted.Width, fitted.Height);
    return;
  }
  if (placed->isWindow()) FitFrameInto(*placed, WindowWorkArea(), KyLeastWindowWidth, KyLeastWindowHeight);
}

QRect TKyMainWindow::WindowWorkArea() const {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {};
  QRect work = screen->availableGeometry();
  // Windows of their own leave the main window its ribbon: they open below it when there is
  // room for a window there (below the work area's top, or below the strip the main window
  // is while windows float: its ribbon, bars and status bar).
  if (isVisible() && !isMinimized()) {
    const int below = FloatingWindows() ? frameGeometry().bottom() + 1 : mdi_->mapToGlobal(QPoint(0, 0)).y();
    if (below > work.top() && work.bottom() + 1 - below >= KyLeastWindowHeight) work.setTop(below);
  }
  return work;
}

void TKyMainWindow::showEvent(QShowEvent* event) {
  TfrmRootDiagNonKyMDIForm::showEvent(event);
  if (shown_ || event->spontaneous()) return;
  shown_ = true;
  delete splash_.data();
  // The log stays hidden at start, whatever was chosen.
  ShowMessageLog(false);
  ShowWelcomePage();
}

int TKyMainWindow::GetClientMarginTop() const {
  const QWidget* menu = menuWidget();
  int margin = menu && menu->isVisible() ? menu->height() : 0;
  for (const QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    if (bar->isVisible() && toolBarArea(const_cast<QToolBar*>(bar)) == Qt::TopToolBarArea) margin += bar->height();
  return margin;
}

int TKyMainWindow::GetClientMarginBottom() const {
  const QStatusBar* status = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
  return status && status->isVisible() ? status->height() : 0;
}

void TKyMainWindow::FitFormToClient(QWidget* form, double heightShare, double widthShare) const {
  if (!form || form->windowState() != Qt::WindowNoState) return;
  const int height = static_cast<int>(std::lround(GetClientHeight() * heightShare));
  const int width = static_cast<int>(std::lround(GetClientWidth() * widthShare));
  if (form->height() > height) form->resize(form->width(), height);
  if (form->width() > width) form->resize(width, form->height());
}

// ---- The case's windows ----

void TKyMainWindow::KeepWithTheCase(QWidget* form) {
  if (!form) return;
  caseTools_.erase(std::remove(caseTools_.begin(), caseTools_.end(), nullptr), caseTools_.end());
  if (std::find(caseTools_.begin(), caseTools_.end(), form) == caseTools_.end()) caseTools_.emplace_back(form);
}

void TKyMainWindow::ShowCaseToolWindow(QWidget* form) {
  if (!form) return;
  form->setAttribute(Qt::WA_DeleteOnClose, true);
  // A window new to the case (its maker may have shown it already) is fitted into view; a
  // tool that keeps one window shows the same window again where it was.
  const bool first = !form->isVisible() || std::find(caseTools_.begin(), caseTools_.end(), form) == caseTools_.end();
  KeepWithTheCase(form);
  form->show();
  if (first) KeepOpenedWindowInView(form);
}

std::vector<QWidget*> TKyMainWindow::CaseToolWindows() const {
  std::vector<QWidget*> windows;
  for (const QPointer<QWidget>& tool : caseTools_)
    if (tool) windows.push_back(tool.data());
  return windows;
}

void TKyMainWindow::CaseGoing(int slot) {
  if (slot != KyFullCaseSlot) return;
  training_.CaseOpened();  // the next case may be practised and tested afresh
  if (animation_) animation_->stop();
  if (solver_) solver_->SetCase(nullptr);
  if (TKyCaseEventHost* host = CaseEventHostOf(*this)) CaseSimulationOf(*host).CaseGoing();
  // Freed at once: the case goes as soon as this returns, and a window freed later would
  // still point at it. Besides the tracked tools, every open window the main window owns
  // shows the case (grids, network tools, economics windows), except the message log; a
  // modal dialog still running is left to finish.
  const std::vector<QPointer<QWidget>> windows = WindowsOfTheCase();
  caseTools_.clear();
  for (const QPointer<QWidget>& window : windows) delete window.data();
  CloseSimulationWindows();
}

std::vector<QPointer<QWidget>> TKyMainWindow::WindowsOfTheCase() const {
  std::vector<QPointer<QWidget>> windows;
  for (const QPointer<QWidget>& tool : caseTools_)
    if (tool) windows.push_back(tool);
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isWindow() && child != log_ && child->isVisible() && !child->isModal()) windows.emplace_back(child);
  // A frame of the work area goes with its window (an empty one too, whose window went).
  for (QMdiSubWindow* frame : mdi_->subWindowList())
    if (!log_ || frame->widget() != log_) windows.emplace_back(frame);
  // The case onelines' frames, floating ones too.
  if (const TKyCaseOnelineHost* onelines = CaseOnelineHostOf(*this))
    for (const QPointer<QWidget>& frame : onelines->Frames()) windows.push_back(frame);
  return windows;
}

bool TKyMainWindow::CaseWindowWaiting() const {
  // A dialog that works on records of the case holds it while it is up, even when no other
  // window of the case waits on it (an automation call that arrives while it runs).
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && CaseHoldOf(*top) == TKyCaseHold::Holds) return true;
  QWidget* modal = QApplication::activeModalWidget();
  if (!QApplication::activePopupWidget() && !modal) return false;
  // The script command window replaces the case by its own commands: nothing waits on it.
  if (!QApplication::activePopupWidget() && CaseHoldOf(*modal) == TKyCaseHold::Free) return false;
  // Any window of the case may be the one whose handler waits: a chooser or a box is often
  // owned by the main window rather than by the window that asked for it.
  for (const QPointer<QWidget>& window : WindowsOfTheCase())
    if (window && window != modal) return true;
  return false;
}

TClock* TKyMainWindow::ClockWindow() const { return clock_.data(); }

void TKyMainWindow::RefreshClock() {
  const TPowerSystem* ps = GetPowerSystem();
  if (!clock_ || !ps) return;
  const QString now = SimulationClockText(TTesSimulationOptions::getCurrentDay(), TTesSimulationOptions::getCurrentTime());
  clock_->ShowCase(*ps, now.toStdString());
}

void TKyMainWindow::CloseSimulationWindows() { delete clock_.data(); }

void TKyMainWindow::RefreshModeButtons() {
  const bool run = program_.Modes().Mode() == 1;
  ribbonModel_.SetDown("dxBarBtnEditMode", !run);
  ribbonModel_.SetDown("dxBarBtnRunMode", run);
  SetUpRibbon();
}

void TKyMainWindow::ModeChanged(int mode) {
  OnelineToolsModeChanged(mode == 0);
  RefreshTitle();
  RefreshModeButtons();
  UpdateStatusBar();
  if (mode == 0) {
    if (solver_ && solver_->Running()) StopSolveAndAnimate();
    CloseWindowsOfClasses(this, mdi_, kRunModeWindowClasses);
    if (clock_) clock_->hide();
    NotifyAllForms();  // the grid windows left show the mode's values
    return;
  }
  CloseWindowsOfClasses(this, mdi_, kEditModeWindowClasses);
  NotifyAllForms();
  // The clock window shows the simulation clock when the clock style asks for it.
  if (GetPowerSystem() && TTesEnvironmentOptions::getClockStyle() == 1) {
    if (!clock_) clock_ = new TClock(GetPowerSystem(), this);
    RefreshClock();
    clock_->show();
    activateWindow();  // the focus goes back to the main window
  }
}

bool TKyMainWindow::ConfirmTimeStepClose() {
  const TPowerSystem* ps = GetPowerSystem();
  if (!ps || !ps->TimePointList() || !ps->TimePointList()->Modified()) return true;
  return KyMessageDlg(GetMsgText("KyMain", "KYS_Msg_ChangesMadeTimeStepContinue"), KyDlgConfirmation,
                      KyBtnOK | KyBtnCancel, 0, KyResultCancel, false) == KyResultOK;
}

void TKyMainWindow::Report(const std::string& errorText) {
  if (!errorText.empty() && errorText != "cancelled") AddMessageToLog(UTF8ToWide(errorText), true);
}

bool TKyMainWindow::OpenCaseCommand(const std::string& fileName, int fileType) {
  delete welcome_.data();  // every open closes the welcome page
  std::string error;
  const bool ok = program_.Session().OpenCaseFile(fileName, static_cast<std::uint8_t>(fileType), false, error);
  if (!ok) Report(error);
  else training_.CaseOpened();
  CaseCommandDone();
  return ok;
}

bool TKyMainWindow::SaveCaseCommand() {
  if (!GetPowerSystem()) return false;
  if (program_.Session().CaseFileName().empty() || program_.Session().CaseFileType() != 0) return AskSaveCaseAs();
  if (!ConfirmStabilitySave(false)) return false;
  std::string error;
  const bool ok = program_.Session().SaveCurrentCase("", error);
  if (!ok) Report(error);
  CaseCommandDone();
  return ok;
}

bool TKyMainWindow::ConfirmStabilitySave(bool isSaveAs) {
  // A power flow holding a run's transferred values is saved only once the user says how.
  bool restored = false;
  if (!KyConfirmTSCaseSave(this, *GetPowerSystem(), isSaveAs, restored)) return false;
  if (restored) RefreshAllDisplays();
  return true;
}

bool TKyMainWindow::AskSaveCaseAs() {
  if (!GetPowerSystem()) return false;
  if (!ConfirmStabilitySave(true)) return false;
  std::string error;
  const auto result = program_.Session().AskSaveCaseAs(SaveAsDialog(), error);
  if (result == TKyCaseSession::TSaveAsResult::Failed) Report(error);
  CaseCommandDone();
  return result == TKyCaseSession::TSaveAsResult::Saved;
}

std::function<bool(std::string&, std::uint8_t&)> TKyMainWindow::SaveAsDialog() {
  // The dialog works on the session's proposed name: a cancelled or refused save as leaves
  // the case's own name as it was.
  return [this](std::string& fileName, std::uint8_t& fileType) {
    // "All case files" first, then a filter per kind the save writes, the case's own shown;
    // with "All case files" the name's extension chooses, else the edition's own type.
    const std::vector<TKyCaseFileFilter> filters = SaveCaseFileFilters();
    TFileDialogRequest request;
    request.Save = true;
    request.Title = tr("Save Case As");
    request.Folder = QString::fromStdString(program_.Session().CurrentFolder());
    request.FileName = QString::fromStdString(fileName);
    request.Filters = DialogFilters(filters);
    request.Filter = FilterIndexOfType(filters, program_.Session().CaseFileType());
    const std::optional<TFileDialogAnswer> answer = RunFileDialog(request);
    if (!answer || answer->FileName.isEmpty()) return false;
    fileName = answer->FileName.toStdString();
    const std::uint8_t ownType = filters.size() > 1 && filters[1].FileType ? *filters[1].FileType : 0;
    fileType = FileTypeOfChoice(filters, answer->Filter, fileName).value_or(ownType);
    return true;
  };
}

bool TKyMainWindow::SaveCaseAsCommand(const std::string& fileName, int fileType) {
  std::string error;
  const bool ok = program_.Session().SaveCaseAs(fileName, static_cast<std::uint8_t>(fileType), error);
  if (!ok) Report(error);
  CaseCommandDone();
  return ok;
}

bool TKyMainWindow::CloseCaseCommand() {
  const bool ok = program_.Session().CloseCase();
  CaseCommandDone();
  return ok;
}

bool TKyMainWindow::NewCaseCommand() {
  delete welcome_.data();
  const bool ok = program_.Session().NewCase(true, true);
  CaseCommandDone();
  return ok;
}

void TKyMainWindow::ShowMessageLog(bool show) {
  if (show && !log_->isVisible()) {
    // Named after the case and placed where the log was last left.
    RefreshLogTitle();
    const TLogWindowSettings& s = LogWindowSettings();
    log_->SetPlacement(s.LogWindowTop, s.LogWindowLeft, s.LogWindowHeight, s.LogWindowWidth);
    // Never narrower than a whole line.
    if (const int whole = LogWholeLineWidth(*log_); log_->width() < whole) log_->resize(whole, log_->height());
  }
  log_->setVisible(show);
  if (show) log_->raise();
  ribbonModel_.SetDown("dxBarBtnShowLog", show);
  if (commands_) commands_->Sync();
}

void TKyMainWindow::CaseCommandDone() {
  // A case that came or went starts the solution driver afresh; the open dialogs take a case
  // that came.
  if (solver_ && solver_->Case() != GetPowerSystem()) {
    solver_->SetCase(GetPowerSystem());
    if (GetPowerSystem()) NotifyDialogsOfModel(0);
  }
  RefreshTitle();
  UpdateRibbonState(0, false);
  UpdateStatusBar();
}

void TKyMainWindow::RefreshTitle() {
  setWindowTitle(QString::fromStdU16String(program_.Session().SimulationTitle()));
  RefreshLogTitle();
}

void TKyMainWindow::RefreshLogTitle() {
  if (!log_) return;
  // The log is named after the case open now.
  const std::string file = std::filesystem::path(program_.Session().CaseFileName()).filename().string();
  const QString base = QString::fromStdU16String(log_->BaseCaption);
  log_->setWindowTitle(file.empty() ? base : base + ": " + QString::fromStdString(file));
}

void TKyMainWindow::OpenCommandLineFile(const std::vector<std::string>& arguments) {
  IKyLogSink* log = GetKyLogSink();  // the window's log, or the window's log and the console
  const TKyCommandLineRun run = RunCommandLineWithoutWindow(program_, arguments, log ? log : &log_->LogBox()->Log());
  exitCode_ = run.ExitCode;
  if (run.ExitCode != 0) {
    // The log has the reason; the console gets it too (a script run from a terminal).
    std::fputs((ErrorLineText(run.ErrorText) + "\n").c_str(), stderr);
    if (!exitRequested_ && !run.Script) {
      Report(run.ErrorText);
      ShowMessageLog(true);
    }
  }
  // A script ends the program when its file ends, failed or not, with the status a run
  // without a window would give.
  if (run.Script && !exitRequested_) {
    exitRequested_ = true;
    QTimer::singleShot(0, this, [this] { ExitProgram(exitCode_); });
  }
  if (GetPowerSystem()) delete welcome_.data();  // a case or project the line opened
  CaseCommandDone();
}

void TKyMainWindow::ExitProgram(int exitCode) {
  // A script's exit while a running tool holds the case is refused (said in the log); a
  // later exit is heard again.
  std::string refusal;
  if (RefusedWhileCaseInUse(refusal, false)) {
    AddMessageToLog(UTF8ToWide(refusal), true);
    exitRequested_ = false;
    return;
  }
  exiting_ = true;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget != this && widget->isVisible()) widget->close();
  close();
  QApplication::exit(exitCode);
}

void TKyMainWindow::StopOnelineBlinking() {
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* view = qobject_cast<TOnelineWidget*>(widget)) view->StopBlinking();
}

void TKyMainWindow::ApplyAutoSaveInterval() {
  const int minutes = TTesEnvironmentOptions::getSEOAutoSaveIntervalMinutes();
  if (minutes > 0) autoSave_->start(minutes * 60000);
  else autoSave_->stop();
}

void TKyMainWindow::closeEvent(QCloseEvent* event) {
  // A running tool still works on the case and its windows: the program stays.
  std::string refusal;
  if (RefusedWhileCaseInUse(refusal, true)) {
    event->ignore();
    return;
  }
  if (!exiting_ && (!ConfirmTimeStepClose() || !program_.Session().ConfirmCaseRelease())) {
    event->ignore();
    return;
  }
  StopOnelineBlinking();
  // The options as the user leaves them, with the window's placement.
  if (settings_) SaveOptions();
  SaveWindowPlacement();
  closing_ = true;
  event->accept();
  // The program's other windows close with it (a window of its own would otherwise keep
  // the program running without its main window).
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget != this && widget->isVisible()) widget->close();
}

void ShowStartFailure(int argc, char** argv, const std::string& text) {
  QApplication application(argc, argv);
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(KyProgramTitle), QString::fromStdString(text), QMessageBox::Ok);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.exec();
}

namespace {

// Every line to the window's log and to the console.
class TTeeLogSink final : public IKyLogSink {
 public:
  TTeeLogSink(IKyLogSink& first, IKyLogSink& second) : first_(first), second_(second) {}
  void AddLine(const WideString& text, bool update) override {
    first_.AddLine(text, update);
    second_.AddLine(text, update);
  }
  void AddLineEx(const WideString& text, std::int32_t fontColor, std::int32_t backgroundColor, bool update) override {
    first_.AddLineEx(text, fontColor, backgroundColor, update);
    second_.AddLineEx(text, fontColor, backgroundColor, update);
  }
  void RaiseNestingLevel() override {
    first_.RaiseNestingLevel();
    second_.RaiseNestingLevel();
  }
  void LowerNestingLevel() override {
    first_.LowerNestingLevel();
    second_.LowerNestingLevel();
  }
  void AppendToLastLine(const WideString& text, bool update) override {
    first_.AppendToLastLine(text, update);
    second_.AppendToLastLine(text, update);
  }
  void Refresh() override {
    first_.Refresh();
    second_.Refresh();
  }

 private:
  IKyLogSink& first_;
  IKyLogSink& second_;
};

}  // namespace

int RunMainWindow(TKyProgram& program, int argc, char** argv, const std::vector<std::string>& arguments,
                  IKyLogSink* console) {
  QApplication application(argc, argv);
  // The splash window while the main window is made (never for an automation start).
  QPointer<TKySplashScreen> splash;
  if (arguments.empty() || arguments.front() != "-Embedding") {
    splash = new TKySplashScreen();
    splash->show();
    QApplication::processEvents();
  }
  // A user without settings of the program starts from the machine-wide ones.
  TKyRegistry machine(TKyRegistry::SystemFilePath());
  machine.Load();
  TKyMainWindow window(program, nullptr, &KyRegistry(), &machine);
  std::optional<TTeeLogSink> tee;
  IKyLogSink* windowLog = GetKyLogSink();
  if (console && windowLog) SetKyLogSink(&tee.emplace(*windowLog, *console));
  // Automation clients reach a user's program too: a missing registration is said once.
  CheckServerRegistration(TKyServerPaths::Default(), nullptr);
  // A case or project opened from the file manager reaches the program only when the desktop
  // entry that opens it passes the file.
  for (const TKyFileAssociation& association : CheckFileAssociations(ProgramFolder() + "Korvanto"))
    if (const std::string line = FileAssociationLogText(association); !line.empty())
      AddMessageToLog(UTF8ToWide(line), true);
  window.SetSplash(splash);
  window.ShowOnStart();
  QTimer::singleShot(0, &window, [&] { window.OpenCommandLineFile(arguments); });
  const int result = application.exec();
  if (tee) SetKyLogSink(windowLog);
  return result;
}

}  // namespace ky
