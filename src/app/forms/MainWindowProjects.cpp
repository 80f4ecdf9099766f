// The main window's project commands (Open Project, Save As Project), New Oneline and the
// topology processing commands with the window side of their steps (the rules are core:
// app/shell/CaseSession.h, app/shell/TopologyCommands.h).
#include <QApplication>
#include <QFileDialog>

#include "app/forms/MainWindow.h"
#include "app/forms/ProjectDialog.h"
#include "app/forms/Ribbon.h"
#include "app/shell/AppModes.h"
#include "app/shell/Program.h"
#include "app/shell/ProjectFile.h"
#include "app/shell/SolveStep.h"
#include "app/shell/TopologyCommands.h"
#include "case/PowerSystem.h"
#include "case/TopologyOptions.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "grids/forms/TopologyProcessingDialog.h"
#include "objects/FileTypeTable.h"
#include "options/EnvironmentOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::uint32_t kMsgTopologyStep = 1024 + 264;
constexpr std::uint32_t kMsgTopologyPopulation = 1024 + 268;
constexpr std::uint32_t kMsgTopologyStatus = 1024 + 269;

void NotAvailable(std::string_view what) {
  AddMessageToLog(GetLogText("MainForm", "KYS_Log_RealTimeDataNotAvailable") + UTF8ToWide(std::string(what)), true);
}

// The window side of topology processing: its dialog and the program's steps.
class TTopologyHost final : public IKyTopologyHost {
 public:
  TTopologyHost(TKyMainWindow& window, TKyProgram& program) : window_(window), program_(program) {}

  bool DialogOpen() const override { return dialog_ != nullptr; }
  bool DialogMinimised() const override { return dialog_ && dialog_->isMinimized(); }
  void SetDialogMinimised(bool minimised) override {
    if (!dialog_) return;
    dialog_->raise();
    if (minimised)
      dialog_->showMinimized();
    else
      dialog_->showNormal();
  }
  void CreateDialog() override {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return;
    auto* dialog = new TfrmRTStudy(&window_, *ps);
    dialog->Request = [this](int action) { window_.Topology().RunStep(action); };
    dialog_ = dialog;
    window_.ShowCaseToolWindow(dialog);
  }
  void ShowDialog() override {
    if (!dialog_) return;
    if (!dialog_->isMinimized()) dialog_->show();
    dialog_->raise();
  }
  // Real-time data come from a real-time data source, which this program does not connect.
  void Populate() override { NotAvailable("Populate"); }
  void SingleSolution() override { window_.SingleSolution(); }
  void SaveModelArchive() override {
    const TKyTPOptionValues options = TopologyProcessingOptions().Values();
    TKyCaseSession::TConsolidatedSave settings;
    settings.FileName = options.ArchiveFileNameConsCase;
    settings.SaveType = options.ArchiveSaveConsType;
    settings.AskName = options.AskConsolidatedFileName != 0;
    settings.PreservesBreakers = options.SavePreservesCB;
    std::string error;
    program_.Session().SaveConsolidatedCase(
        settings,
        [this](std::string& fileName, std::uint8_t&) {
          const QString name = QFileDialog::getSaveFileName(&window_, QObject::tr("Save Consolidated Case"),
                                                            QString::fromStdString(fileName));
          if (name.isEmpty()) return false;
          fileName = name.toStdString();
          return true;
        },
        error);
    if (!error.empty()) AddMessageToLog(UTF8ToWide(error), true);
  }
  void RestoreReferenceState() override { NotAvailable("Restore Reference"); }
  void DiscardReferenceState() override { NotAvailable("Discard Reference"); }
  void ActiveModelChanged() override { window_.RefreshAllDisplays(); }

 private:
  TKyMainWindow& window_;
  TKyProgram& program_;
  QPointer<QWidget> dialog_;
};

}  // namespace

void TKyMainWindow::BindProjectAndTopologyCommands() {
  topologyHost_ = std::make_shared<TTopologyHost>(*this, program_);
  topology_ = std::make_shared<TKyTopologyCommands>(*topologyHost_, ribbonModel_);
  TKyCommandRegistry& c = Commands();
  c.Bind("mnuOpenProject", [this] {
    const QString name = QFileDialog::getOpenFileName(this, tr("Open Project"),
                                                      QString::fromStdString(program_.Session().CurrentFolder()),
                                                      tr("Korvantine Tessarine Project Files (*.kyp)"));
    if (!name.isEmpty()) OpenProjectCommand(name.toStdString());
  });
  c.Bind("mnuMakeArchive", [this] { SaveProjectCommand(); });
  c.Bind("NewOneline1", [this] {
    program_.Session().NewOneline();
    CaseCommandDone();
  });
  c.Bind("mnuStudyMode", [this] { topology_->TopologyProcessingCommand(); });
  c.Bind("dxbbtnActOn", [this] { topology_->ToggleActiveModel(); });
  c.BindValue("dxBarComboTPActOn", [this](int index, const QString&) { topology_->ActOn(index); });
  c.Bind("dxbbtnPopulate", [this] { topology_->PopulateNow(); });
  c.Bind("dxBarBtnTPRun", [this] { topology_->RunStep(KyTPStepSequence); });
  c.Bind("dxBarBtnIncTPExpansion", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) {
      ps->IncrementalTopologyProcessing(false, true);
      RefreshAllDisplays();
    }
  });
}

bool TKyMainWindow::OpenProjectCommand(const std::string& fileName) {
  std::string error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool wasAutoStart = TTesEnvironmentOptions::getAutoStart();
  const bool ok = program_.Session().OpenCaseFile(fileName, 12, false, error);
  QApplication::restoreOverrideCursor();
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

void TKyMainWindow::CaseCommandMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t) {
  switch (message) {
    case kMsgTopologyStep:
      topology_->RunStep(static_cast<int>(wParam));
      break;
    case kMsgTopologyPopulation:
      // The population's request to refresh the dialog (the windows of a bus/branch model
      // that goes close with its model).
      for (QWidget* window : CaseToolWindows())
        if (auto* dialog = qobject_cast<TfrmRTStudy*>(window)) dialog->LoadControls();
      break;
    case kMsgTopologyStatus:
      topology_->RefreshTopologyStatus();
      break;
    default:
      break;
  }
}

}  // namespace ky
