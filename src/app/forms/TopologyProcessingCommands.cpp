// The main window's topology processing commands (see TopologyProcessingCommands.h).
#include "app/forms/TopologyProcessingCommands.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/forms/Ribbon.h"
#include "app/shell/CaseSession.h"
#include "app/shell/RibbonState.h"
#include "case/PowerSystem.h"
#include "case/TopologyOptions.h"
#include "files/CaseFileDispatch.h"
#include "foundation/StringClass.h"
#include "grids/forms/GovernorPowerFlowForm.h"
#include "grids/forms/TopologyProcessingDialog.h"
#include "objects/FileTypeTable.h"
#include "powerflow/RealTimePopulation.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kObjectName = "KyTopologyProcessingCommands";

// The file dialog of a real-time save: the proposed name and type in, the chosen ones out.
bool AskSaveName(QWidget* owner, const QString& caption, const std::vector<std::uint8_t>& types,
                 std::string& fileName, std::uint8_t& fileType) {
  QStringList filters;
  for (const std::uint8_t type : types) filters << QString::fromUtf8(std::string(KyFileTypeRec(type)->FilterText));
  QFileDialog box(owner, caption, QString::fromStdString(fileName));
  box.setAcceptMode(QFileDialog::AcceptSave);
  box.setOption(QFileDialog::DontConfirmOverwrite);  // the callers refuse or keep what they must
  box.setNameFilters(filters);
  const auto chosen = std::find(types.begin(), types.end(), fileType);
  if (chosen != types.end()) box.selectNameFilter(filters[static_cast<int>(chosen - types.begin())]);
  box.selectFile(QString::fromStdString(fileName));
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
  const auto index = filters.indexOf(box.selectedNameFilter());
  if (index >= 0) fileType = types[static_cast<std::size_t>(index)];
  fileName = box.selectedFiles().front().toStdString();
  return true;
}

class TTopologyCommands : public QObject {
 public:
  TTopologyCommands(QWidget* mainWindow, TKyCommandRegistry& commands, TKyCaseSession& session,
                    std::function<void()> solve, std::function<void(QWidget*)> show)
      : QObject(mainWindow),
        window_(mainWindow),
        commands_(commands),
        session_(session),
        solve_(std::move(solve)),
        show_(std::move(show)) {
    setObjectName(kObjectName);
  }

  void ToggleDialog() {
    TPowerSystem* ps = GetPowerSystem();
    if (dialog_) {
      dialog_->raise();
      if (dialog_->isMinimized()) dialog_->showNormal();
      else dialog_->showMinimized();
    } else if (ps) {
      dialog_ = new TfrmRTStudy(window_, *ps);
      dialog_->Request = [this](int action) { RunAction(action); };
      Show(dialog_);
    }
    RefreshTopologyStatus();
  }

  void ShowGovernorPowerFlow() {
    TPowerSystem* ps = GetPowerSystem();
    if (!governor_ && ps) governor_ = new TfrmGovernorPowerFlow(window_, *ps);
    if (!governor_) return;
    Show(governor_);
    governor_->raise();
  }

  void Populate() {
    if (TPowerSystem* ps = GetPowerSystem()) PopulateWithRealTimeData(*ps);
    commands_.Model().SetCaption("dxBarBtnRunMode", RibbonCaption("KYS_Cap_RunStudyMode"));
    RefreshTopologyStatus();
  }

  void RunAction(int action) {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return;
    const TKyTPOptionValues options = TopologyProcessingOptions().Values();
    const auto step = [this, ps](std::uint8_t value) {
      ps->SetRealTimeStep(value);
      RefreshTopologyStatus();
    };
    switch (action) {
      case KyTPRequestArchiveSequence:
        if (options.ArchivePopulate) Populate();
        if (options.ArchiveRunPF && solve_) {
          solve_();
          step(4);
        }
        if (options.ArchiveSaveFullCase && SaveFullCase(*ps)) step(5);
        if (options.ArchiveSaveConsCase && SaveConsolidated(*ps)) step(6);
        break;
      case KyTPRequestPopulate: Populate(); break;
      case KyTPRequestSolve:
        if (solve_) solve_();
        step(4);
        break;
      case KyTPRequestFullCaseSave:
        if (SaveFullCase(*ps)) step(5);
        break;
      case KyTPRequestSaveConsolidatedCase:
        if (SaveConsolidated(*ps)) step(6);
        break;
      case KyTPRequestRestoreReference: RestorePrePopulationState(*ps); break;
      case KyTPRequestClearReference: ClearPrePopulationState(*ps); break;
      default: break;  // opening a study mode starts nothing
    }
  }

  // The consolidated case is always saved under a name the user confirms: the names the
  // options hold may come from any auxiliary file.
  bool SaveConsolidated(TPowerSystem& ps) {
    const TKyTPOptionValues options = TopologyProcessingOptions().Values();
    TKyCaseSession::TConsolidatedSave settings;
    settings.FileName = options.ArchiveFileNameConsCase;
    settings.SaveType = options.ArchiveSaveConsType;
    settings.AskName = true;
    settings.PreservesBreakers = options.SavePreservesCB;
    const std::vector<std::uint8_t> types = KyConsolidatedCaseFileTypes();
    const auto dialog = [this, &types](std::string& fileName, std::uint8_t& fileType) {
      return AskName(QStringLiteral("Save Consolidated Case"), types, fileName, fileType);
    };
    std::string error;
    TKyCaseSession::TSaveAsResult result = TKyCaseSession::TSaveAsResult::Failed;
    SaveConsolidatedCaseWith(ps, [&] {
      result = session_.SaveConsolidatedCase(settings, dialog, error);
      return result == TKyCaseSession::TSaveAsResult::Saved;
    });
    if (result == TKyCaseSession::TSaveAsResult::Failed && !error.empty()) KyShowMessageOK(UTF8ToWide(error));
    return result == TKyCaseSession::TSaveAsResult::Saved;
  }

  // The full case in the native format under its real-time name, confirmed by the user like
  // the consolidated case's; the case keeps its own name and modified flag.
  bool SaveFullCase(TPowerSystem& ps) {
    const TKyTPOptionValues options = TopologyProcessingOptions().Values();
    std::string name = options.ArchiveFileNameFullCase.empty()
                           ? std::string()
                           : MakeRealTimeFileName(options.ArchiveFileNameFullCase, options.ArchiveUseSuffixFullSave);
    std::uint8_t type = 0;
    if (!AskName(QStringLiteral("Save Full Case"), {0}, name, type) || name.empty()) return false;
    name = KyStudyCaseFileName(name);
    type = 0;
    const bool modified = ps.GetModified();
    std::string error;
    const bool saved = SaveCaseFile(type, name, ps, &error);
    ps.SetModified(modified);
    return saved;
  }

  bool AskName(const QString& caption, const std::vector<std::uint8_t>& types, std::string& fileName,
               std::uint8_t& fileType) {
    if (AskSaveNameHook) return AskSaveNameHook(fileName, fileType);
    return AskSaveName(window_, caption, types, fileName, fileType);
  }
  std::function<bool(std::string&, std::uint8_t&)> AskSaveNameHook;

  void RefreshTopologyStatus() {
    ShowTopologyStatus(commands_.Model());
    commands_.Sync();
  }

  // The case's windows go with the case.
  void Show(QWidget* form) {
    form->setAttribute(Qt::WA_DeleteOnClose, true);
    if (show_) show_(form);
    else form->show();
  }

  void Message(std::uint32_t message) {
    if (message == KyMsgRealTimeControls && dialog_) dialog_->UpdateReferenceButtons();
    if (message == KyMsgRealTimeStep) RefreshTopologyStatus();
  }

 private:
  QWidget* window_;
  TKyCommandRegistry& commands_;
  TKyCaseSession& session_;
  std::function<void()> solve_;
  std::function<void(QWidget*)> show_;
  QPointer<TfrmRTStudy> dialog_;
  QPointer<TfrmGovernorPowerFlow> governor_;
};

}  // namespace

void ShowTopologyStatus(TKyRibbonModel& model) {
  static constexpr std::array<const char*, 7> kSteps = {"KYS_Cap_NonRetrieved", "KYS_Cap_DataRetrieved",
                                                       "KYS_Cap_DataMapped",   "KYS_Cap_Populated",
                                                       "KYS_Cap_Solved",       "KYS_Cap_Animating",
                                                       "KYS_Cap_Saved"};
  for (const char* name : {"dxBarBtnTPRun", "dxbbtnPopulate", "dxbeTpStatus"}) model.Enable(name, true);
  if (const TPowerSystem* ps = GetPowerSystem()) {
    if (ps->GetRealTimeStep() < kSteps.size()) model.SetText("dxbeTpStatus", RibbonCaption(kSteps[ps->GetRealTimeStep()]));
  } else {
    model.SetText("dxbeTpStatus", u"");
  }
}

namespace {

TTopologyCommands* Find(QWidget* mainWindow) {
  return mainWindow ? mainWindow->findChild<TTopologyCommands*>(kObjectName, Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

void InstallTopologyProcessingCommands(QWidget* mainWindow, TKyCommandRegistry& commands, TKyCaseSession& session,
                                       std::function<void()> solve, std::function<void(QWidget*)> show) {
  auto* topology = new TTopologyCommands(mainWindow, commands, session, std::move(solve), std::move(show));
  commands.Bind("mnuStudyMode", [topology] { topology->ToggleDialog(); });
  commands.Bind("dxbbtnPopulate", [topology] { topology->Populate(); });
  commands.Bind("dxBarBtnTPRun", [topology] { topology->RunAction(KyTPRequestArchiveSequence); });
  commands.Bind("mnuGovernorPowerFlow", [topology] { topology->ShowGovernorPowerFlow(); });
}

void TopologyProcessingMessage(QWidget* mainWindow, std::uint32_t message) {
  if (TTopologyCommands* topology = Find(mainWindow)) topology->Message(message);
}

void RunTopologyProcessingAction(QWidget* mainWindow, int action) {
  if (TTopologyCommands* topology = Find(mainWindow)) topology->RunAction(action);
}

void SetTopologySaveNameAsker(QWidget* mainWindow, std::function<bool(std::string&, std::uint8_t&)> ask) {
  if (TTopologyCommands* topology = Find(mainWindow)) topology->AskSaveNameHook = std::move(ask);
}

TfrmRTStudy* OpenTopologyProcessingDialog(QWidget* mainWindow) {
  return Find(mainWindow) ? mainWindow->findChild<TfrmRTStudy*>() : nullptr;
}

}  // namespace ky
