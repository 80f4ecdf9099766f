// The main window's project commands (Open Project, Save As Project), New Oneline, the
// incremental topology expansion, BPA Flat Start, Transient Stability..., the participation
// factors and dynamic formatting dialogs, the topology step message and the requests other
// windows send beside the case commands (the rules are core: app/shell/CaseSession.h; the
// topology commands: TopologyProcessingCommands.h; the case tools: CaseToolRequests.h).
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QFileDialog>
#include <QTimer>

#include <filesystem>

#include "analysis/limitmonitoring/forms/MonEleForm.h"
#include "analysis/sensitivity/BPAFlatStart.h"
#include "analysis/simulation/CaseEventExecutor.h"
#include "analysis/simulation/EventScript.h"
#include "app/forms/CaseEventHost.h"
#include "app/forms/CaseToolRequests.h"
#include "app/forms/MainWindow.h"
#include "app/forms/ProjectDialog.h"
#include "app/forms/Ribbon.h"
#include "app/forms/SolutionAbortWatch.h"
#include "app/forms/TopologyProcessingCommands.h"
#include "app/shell/AppModes.h"
#include "app/shell/Program.h"
#include "app/shell/ProjectFile.h"
#include "app/shell/SolveStep.h"
#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "dialogs/ObjectDialogKit.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/generators/forms/GenSetPFDialog.h"
#include "files/CaseFileDispatch.h"
#include "grids/CaseGridPS.h"
#include "grids/forms/DynamicFormatDialog.h"
#include "grids/forms/GroupGridForms.h"
#include "network/buses/Bus.h"
#include "network/events/TimedEvent.h"
#include "network/groups/Substation.h"
#include "objects/KyDataModelHolder.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineWindow.h"
#include "options/EnvironmentOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "script/TransientStabilityData.h"
#include "stability/forms/TSDataForm.h"
#include "stability/forms/TSMainForm.h"
#include "stability/forms/TSSettingsConfirm.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Import Transient Stability Data: the four kinds in one filter list, the kind's entry first
// shown; the entry left selected decides how the file is read. A case that holds dynamic
// models is asked whether to clear them first (No, the answer without a user, reads over
// them; Cancel reads nothing).
void ImportTransientStabilityDataCommand(QWidget* parent, TPowerSystem& ps, int kind, const std::string& folder) {
  const QStringList filters = QString::fromLatin1(KyTSDataFileFilter).split(QStringLiteral(";;"));
  QFileDialog dialog(parent, QObject::tr("Import Transient Stability Data"), QString::fromStdString(folder));
  dialog.setObjectName(QStringLiteral("dlgImportTransientStabilityData"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters.value(kind));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const int chosen = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
  const std::string file = dialog.selectedFiles().front().toStdString();
  if (ps.HasTSModelRecords()) {
    const int answer = KyMessageDlg(u"Do you want to clear the existing transient stability data first?\n"
                                    u"If you click No, the existing data will be overriden!",
                                    KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultNo, false);
    if (answer == KyResultCancel) return;
    if (answer == KyResultYes) ps.ClearTSModelRecords();
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TKyGenericDataModel* model = &ps;
  std::string error;
  if (!ImportTransientStabilityDataFile(model, ps, chosen, file, GetKyLogSink(), error))
    AddMessageToLog(UTF8ToWide("Error: " + error), true);
  QApplication::restoreOverrideCursor();
}

// Export Transient Stability Data: the same filter list, the kind's entry first shown; the
// entry left selected decides the form written (a name without extension gets the form's).
// An auxiliary file first asks which parts of the setting it receives and how buses are
// named in it (for this file only). A kind this program does not write is refused with a
// notice naming it.
void ExportTransientStabilityDataCommand(TKyMainWindow& window, TPowerSystem& ps, int kind, const std::string& folder) {
  TKyMainWindow::TFileDialogRequest request;
  request.Save = true;
  request.Title = QObject::tr("Export Transient Stability Data");
  request.Folder = QString::fromStdString(folder);
  request.Filters = QString::fromLatin1(KyTSDataFileFilter).split(QStringLiteral(";;"));
  request.Filter = kind;
  const std::optional<TKyMainWindow::TFileDialogAnswer> answer = window.RunFileDialog(request);
  if (!answer || answer->FileName.isEmpty()) return;
  const int chosen = answer->Filter >= 0 && answer->Filter < request.Filters.size() ? answer->Filter : kind;
  std::string file = answer->FileName.toStdString();
  if (!std::filesystem::path(file).has_extension()) file += "." + TSDataKindExtension(chosen);
  std::string error;
  bool written = false;
  if (chosen == KyTSDataAux) {
    TfrmTSSettingsConfirm dialog(&window);
    if (RunModalDialog(dialog) != QDialog::Accepted) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    written = ExportTransientStabilityAuxFile(ps, file, dialog.Parts(), dialog.KeyChoice(), error);
  } else {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    written = ExportTransientStabilityDataFile(ps, chosen, file, error);
  }
  QApplication::restoreOverrideCursor();
  if (written || error.empty()) return;  // an empty reason: the user cancelled the overwrite question
  AddMessageToLog(UTF8ToWide("Error: " + error), true);
  KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
}

constexpr std::uint32_t kMsgTopologyStep = 1024 + 264;
// Requests of other windows (with those of case/MainWindowRequests.h): the title status, the
// external system's save (LParam 1 with its ties), Solve and Animate and the main options
// dialog.
constexpr std::uint32_t kMsgSetTitleStatus = 1024 + 116;
constexpr std::uint32_t kMsgSaveExternalSystem = 1024 + 135;
constexpr std::uint32_t kMsgPlay = 1024 + 142;
constexpr std::uint32_t kMsgMainOptions = 1024 + 153;

// The case a request names when it is the open case; a request about a case that has gone
// (or about anything else) names none.
TPowerSystem* OpenCaseOf(std::intptr_t wParam) {
  TPowerSystem* ps = GetPowerSystem();
  return ps && reinterpret_cast<TPowerSystem*>(wParam) == ps ? ps : nullptr;
}

}  // namespace

void TKyMainWindow::BindProjectAndTopologyCommands() {
  TKyCommandRegistry& c = Commands();
  c.Bind("mnuOpenProject", [this] {
    TFileDialogRequest request;
    request.Title = tr("Open Project");
    request.Folder = QString::fromStdString(program_.Session().CurrentFolder());
    request.Filters = {tr("Korvanto Project Files (*.kyp)")};
    const std::optional<TFileDialogAnswer> answer = RunFileDialog(request);
    if (answer && !answer->FileName.isEmpty()) OpenProjectCommand(answer->FileName.toStdString());
  });
  c.Bind("mnuMakeArchive", [this] { SaveProjectCommand(); });
  // The script file commands are not on the ribbon; the legacy menu reaches them.
  c.Bind("OpenScriptFile1", [this] {
    if (!GetPowerSystem()) return;
    std::string preset = program_.Session().ScriptFileName();
    if (preset.empty() && !program_.Session().CaseFileName().empty()) {
      std::filesystem::path companion(program_.Session().CaseFileName());
      companion.replace_extension(".scp");
      std::error_code ec;
      if (std::filesystem::is_regular_file(companion, ec)) preset = companion.string();
    }
    if (preset.empty()) preset = program_.Session().CurrentFolder();
    const QString name = QFileDialog::getOpenFileName(this, tr("Open Script File"), QString::fromStdString(preset),
                                                      tr("Script Files (*.scp);;All Files (*)"));
    if (!name.isEmpty()) OpenScriptFileCommand(name.toStdString());
  });
  c.Bind("ClearScriptFile1", [this] { ClearScriptFileCommand(); });
  c.Bind("NewOneline1", [this] {
    program_.Session().NewOneline();
    CaseCommandDone();
  });
  // BPA Flat Start: the case solved from a constructed starting point; it goes to Edit mode
  // while its real branch and generator data come back, and back to Run mode after.
  c.Bind("dxBPAFlatStartBtn", [this] {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return;
    BPAFlatStart(*ps, [this](bool toEdit) {
      if (toEdit) program_.Modes().EnterEditMode();
      else program_.Modes().EnterRunMode();
    });
    RefreshAllDisplays();
  });
  // Transient Stability...: one window for the case, brought back when it is open (restored
  // when minimised); its time snapshot is saved through Save As.
  c.Bind("dxBarLargeButtonTransientStability", [this] {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return;
    for (QWidget* open : CaseToolWindows()) {
      if (!qobject_cast<TTSMainFrm*>(open)) continue;
      if (open->isMinimized()) open->showNormal();
      open->raise();
      open->activateWindow();
      return;
    }
    auto* form = new TTSMainFrm(ps->TSSolution(), [this] {
      if (QAction* saveAs = Command("SaveAs1")) saveAs->trigger();
    }, this);
    // Its Load and Save menus, and the minimum voltages' Change, reach the main window's.
    form->DynamicData = [this, ps](int kind, bool save) {
      if (save)
        ExportTransientStabilityDataCommand(*this, *ps, kind, program_.Session().CurrentFolder());
      else
        ImportTransientStabilityDataCommand(this, *ps, kind, program_.Session().CurrentFolder());
      RefreshAllDisplays();
    };
    form->OpenAdvancedSolutionOptions = [this] { ShowOptionsDialog(2); };
    ShowCaseToolWindow(form);
  });
  // The data windows' Load and Save menus reach the same commands.
  TfrmTransientStabilityData::DataFileCommand() = [window = QPointer<TKyMainWindow>(this)](
                                                      QWidget* parent, TPowerSystem& ps, int kind, bool save) {
    if (!window) return;
    if (save)
      ExportTransientStabilityDataCommand(*window, ps, kind, window->program_.Session().CurrentFolder());
    else
      ImportTransientStabilityDataCommand(parent, ps, kind, window->program_.Session().CurrentFolder());
    window->RefreshAllDisplays();
  };
  // Load PTI Data, Load GE Data, Load BPA Data: the import of dynamic model data of that kind.
  for (const auto& [name, kind] : {std::pair{"dxBarBtnLoadTSPTIData", KyTSDataPTI},
                                   std::pair{"dxBarBtnLoadTSGEData", KyTSDataGE},
                                   std::pair{"dxBarBtnLoadTSBPAData", KyTSDataBPA}})
    c.Bind(name, [this, kind = kind] {
      TPowerSystem* ps = GetPowerSystem();
      if (!ps) return;
      ImportTransientStabilityDataCommand(this, *ps, kind, program_.Session().CurrentFolder());
      RefreshAllDisplays();
    });
  // Save to Auxiliary File, Save PTI Data, Save GE Data, Save BPA Data: the export of the
  // case's dynamic data as that kind.
  for (const auto& [name, kind] : {std::pair{"dxBarBtnSaveTSDataAux", KyTSDataAux},
                                   std::pair{"dxBarBtnSaveTSPTIData", KyTSDataPTI},
                                   std::pair{"dxBarBtnSaveTSGEData", KyTSDataGE},
                                   std::pair{"dxBarBtnSaveTSBPAData", KyTSDataBPA}})
    c.Bind(name, [this, kind = kind] {
      if (TPowerSystem* ps = GetPowerSystem())
        ExportTransientStabilityDataCommand(*this, *ps, kind, program_.Session().CurrentFolder());
    });
  // Set Generator Part. Factors...: the factors of all generators of the system, modal; the
  // displays show what it set.
  c.Bind("dxBarBtnSetGenParticipationFactors", [this] {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return;
    TMessageSinkDialogPort port;
    TGenSetPFDlg dialog(this, 0, 0, *ps, port);
    if (RunModalDialog(dialog) == QDialog::Accepted) RefreshAllDisplays();
  });
  // Dynamic formatting of the case (its case information displays and all its views and
  // onelines), modal; the displays are drawn again after OK.
  c.Bind("dxBarBtnDynamicFormattingPS", [this] {
    TPowerSystem* ps = GetPowerSystem();
    auto* list = ps ? dynamic_cast<TConditionalDynamicFormattingList*>(ps->DynamicFormats()) : nullptr;
    if (!list) return;
    TConditionalDynamicFormatForm dialog(this, TDFDialogMode::Case, list, ps);
    if (RunModalDialog(dialog) == QDialog::Accepted) RefreshAllDisplays();
  });
  // The active diagram's own dynamic formatting (and whether it uses the case's), modal; the
  // diagram is drawn again after OK.
  c.Bind("dxBarBtnDynamicFormattingOneline", [this] {
    TNWin* window = ActiveOneline();
    TNWinDataModel* display = window ? window->GetDisplayModel() : nullptr;
    auto* list = display ? dynamic_cast<TConditionalDynamicFormattingList*>(display->DynamicFormats()) : nullptr;
    if (!list) return;
    TConditionalDynamicFormatForm dialog(this, TDFDialogMode::Oneline, list, window->CaseModelReference(),
                                         &window->UseCaseFormats);
    if (RunModalDialog(dialog) == QDialog::Accepted) RefreshDisplays(false);
  });
  c.Bind("dxBarBtnIncTPExpansion", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) {
      ps->IncrementalTopologyProcessing(false, true);
      RefreshAllDisplays();
    }
  });
}

bool TKyMainWindow::OpenScriptFileCommand(const std::string& fileName) {
  TPowerSystem* ps = GetPowerSystem();
  TKyCaseEventHost* host = CaseEventHostOf(*this);
  if (!ps || !host) return false;
  program_.Session().SetScriptFileName(fileName);
  // The events run at the present simulated time of the window's driver.
  const long double now = Solver().Case() == ps ? Solver().SimulationTime() : 0;
  const TEventScriptRead read = ReadEventScriptFile(fileName, *ps, ps->EventChain(), now);
  LogEventScriptRead(read, fileName);
  if (read.Events == 0) {
    host->Beep();
    RefreshTitle();
    return false;
  }
  RunDueEvents(ps->EventChain(), true, false, now, MakeCaseEventExecutor(*ps, *host, nullptr), ps);
  RefreshDisplays(false);
  RefreshTitle();
  return true;
}

void TKyMainWindow::ClearScriptFileCommand() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  FreeEventChain(ps->EventChain());
  program_.Session().SetScriptFileName({});
  RefreshTitle();
}

bool TKyMainWindow::OpenProjectCommand(const std::string& fileName) {
  std::string error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool wasAutoStart = TTesEnvironmentOptions::getAutoStart();
  const bool ok = program_.Session().OpenCaseFile(fileName, 12, false, error);
  QApplication::restoreOverrideCursor();
  // The project's case is an opened case: the welcome page goes and the course of training
  // starts again (a refused project leaves both as they were).
  if (ok) {
    delete welcome_.data();
    training_.CaseOpened();
  }
  CaseCommandDone();
  // A project that asks to start switched the case's auto-start on and went to Run mode.
  if (ok && !wasAutoStart && TTesEnvironmentOptions::getAutoStart() && program_.Modes().Mode() == 1)
    StartSolveAndAnimate();
  return ok;
}

void TKyMainWindow::SaveProjectCommand() {
  TKyCaseSession& session = program_.Session();
  std::string error;
  if (!GetPowerSystem() || session.CaseFileName().empty()) {
    session.SaveProject(TKyProjectSaveRequest{}, error);  // says why
    return;
  }
  TfrmCreateProject dialog(this, session.CaseFileName());
  if (dialog.exec() != QDialog::Accepted) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  session.SaveProject(dialog.Request(), error);
  QApplication::restoreOverrideCursor();
  CaseCommandDone();
}

void TKyMainWindow::CaseCommandMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case kMsgTopologyStep:
      RunTopologyProcessingAction(this, static_cast<int>(wParam));
      break;
    case kMsgSetTitleStatus:
      solver_->SetSimulationStatus(static_cast<int>(lParam & 0xFF));
      break;
    case KyMsgOpenCaseInfoDisplay:
      OpenCaseInfoDisplay(static_cast<int>(lParam & 0xFF));
      break;
    case kMsgSaveExternalSystem:
      SaveExternalSystemRequest(*this, lParam == 1);
      break;
    case kMsgPlay:
      StartSolveAndAnimate();
      break;
    case kMsgMainOptions:
      ShowOptionsDialog(0);
      break;
    case KyMsgMoveEquipment:
      ShowEquipmentMover(*this, reinterpret_cast<TBus*>(wParam), nullptr);
      break;
    case KyMsgTapLine:
      AutoTapLineRequest(*this, reinterpret_cast<TKyObject*>(lParam), static_cast<int>(wParam));
      break;
    case KyMsgSplitBus:
      ShowSplitBusDialog(*this, reinterpret_cast<TBus*>(wParam));
      break;
    case KyMsgMergeBuses:
      if (auto* buses = reinterpret_cast<std::vector<TBus*>*>(lParam)) MergeBusesCommand(*buses);
      break;
    case KyMsgShowBusView:
      // A bus menu's bus view names the bus by its number.
      if (TPowerSystem* ps = GetPowerSystem())
        if (TBus* bus = ps->GetBusByNumber(static_cast<int>(wParam)); bus && KyCaseGridHooks().OpenBusViewOneline)
          KyCaseGridHooks().OpenBusViewOneline(*ps, *bus);
      break;
    case KyMsgShowSubstationView:
      // A substation's number, or minus the number of a bus that belongs to none.
      if (TPowerSystem* ps = GetPowerSystem(); ps && KyCaseGridHooks().OpenSubstationViewOneline) {
        int index = -1;
        if (wParam < 0) {
          if (TBus* bus = ps->GetBusByNumber(static_cast<int>(-wParam))) KyCaseGridHooks().OpenSubstationViewOneline(*ps, *bus);
        } else if (TSubstation* substation = ps->GetSubstationByNumber(static_cast<int>(wParam), index)) {
          KyCaseGridHooks().OpenSubstationViewOneline(*ps, *substation);
        }
      }
      break;
    case KyMsgShowContingencies:
      if (auto* element = reinterpret_cast<TKyObject*>(lParam)) ShowContingencyViolationsOf(*element);
      break;
    case KyMsgManageContingencies:
      if (OpenCaseOf(wParam)) OpenContingencyAnalysis();
      break;
    case KyMsgLimitMonitoring:
      if (TPowerSystem* ps = OpenCaseOf(wParam)) {
        TMonEleForm* form = ShowLimitMonitoringForm(this, *ps);
        ShowCaseToolWindow(form);
        if (const int page = static_cast<int>(lParam & 0xFF); page < TMonEleForm::PageCount)
          form->ShowPage(static_cast<TMonEleForm::TPage>(page));
      }
      break;
    case KyMsgPowerFlowAbortPoll:
      abortWatch_->Poll();
      break;
    case KyMsgOwnerListsChanged:
      // Sent in the middle of a read or an edit: the lists refresh once it has ended.
      QTimer::singleShot(0, this, [this] {
        for (TOwnerDataList* list : findChildren<TOwnerDataList*>()) list->RefreshGrids();
      });
      break;
    case KyMsgActiveDataModel:
      if (wParam == 1) {
        if (lParam == KyFullCaseSlot || lParam == KyConsolidatedCaseSlot)
          KyDataModels().SetCurrentIndex(static_cast<std::uint8_t>(lParam));
      } else {
        SetMainWindowMessageResult(KyDataModels().GetCurrentIndex());
      }
      break;
    default:
      break;
  }
}

}  // namespace ky
