// The main window's topology processing commands (see TopologyProcessingCommands.h).
#include "app/forms/TopologyProcessingCommands.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/forms/Ribbon.h"
#include "app/shell/CaseSession.h"
#include "app/shell/TopologyCommands.h"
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

// Ribbon items, requests from the topology dialog and the free functions at the end all lead to
// one TTopologyCommands object, a child of the main window that Find looks up by the name below.
// That object passes commands to the core in logic_ and is itself the host through which the core
// reaches the dialog, the population and the saves. Commands that go through Run also bring the
// ribbon up to date with the model the core changed. The open case is fetched anew for each
// operation, and without one the host's case operations do nothing or return false. The free
// functions have no effect until InstallTopologyProcessingCommands has run.
constexpr const char* kObjectName = "KyTopologyProcessingCommands";

// The file dialog of a real-time save: the proposed name and type in, the chosen ones out.
bool AskSaveName(QWidget* owner, const QString& caption, const std::vector<std::uint8_t>& types,
                 std::string& fileName, std::uint8_t& fileType) {
  // Filters stay in the order of types, so a position in one list is also the position in the
  // other; both look-ups below rely on it.
  QStringList filters;
  for (const std::uint8_t type : types) filters << QString::fromUtf8(std::string(KyFileTypeRec(type)->FilterText));
  QFileDialog box(owner, caption, QString::fromStdString(fileName));
  box.setAcceptMode(QFileDialog::AcceptSave);
  box.setOption(QFileDialog::DontConfirmOverwrite);  // the callers refuse or keep what they must
  box.setNameFilters(filters);
  // With types {0, 4} and fileType 4 the distance from the start is 1, so the second filter is
  // preselected. A type that is not offered leaves the dialog's own choice.
  const auto chosen = std::find(types.begin(), types.end(), fileType);
  if (chosen != types.end()) box.selectNameFilter(filters[static_cast<int>(chosen - types.begin())]);
  box.selectFile(QString::fromStdString(fileName));
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
  // An unknown filter text gives -1, and fileType then keeps the value the caller passed in.
  const auto index = filters.indexOf(box.selectedNameFilter());
  if (index >= 0) fileType = types[static_cast<std::size_t>(index)];
  fileName = box.selectedFiles().front().toStdString();
  return true;
}

// The window side of the topology commands: the dialog, the real-time population, the
// confirmed saves and the governor power flow window; the rules are the core's.
class TTopologyCommands final : public QObject, public IKyTopologyHost {
 public:
  // The members are built in the order of their declaration: logic_ receives this object as its
  // host before dialog_ and governor_ exist, so the core may keep the reference during
  // construction but must not ask about the dialog yet.
  TTopologyCommands(QWidget* mainWindow, TKyCommandRegistry& commands, TKyCaseSession& session,
                    std::function<void()> solve, std::function<void(QWidget*)> show,
                    std::function<void()> modelChanged)
      : QObject(mainWindow),
        window_(mainWindow),
        commands_(commands),
        session_(session),
        solve_(std::move(solve)),
        show_(std::move(show)),
        modelChanged_(std::move(modelChanged)),
        logic_(*this, commands.Model()) {
    setObjectName(kObjectName);
  }

  // Direct access without the Sync that Run adds: whoever uses it leaves the ribbon's update to
  // its own caller.
  TKyTopologyCommands& Logic() { return logic_; }

  // Runs a command of the core and shows the ribbon model it changed.
  template <typename F>
  void Run(F&& command) {
    command(logic_);
    // Must follow the command, since it shows what the command left in the model; it runs even
    // when the command changed nothing.
    commands_.Sync();
  }

  // A minimised dialog still counts as open. Closing the dialog deletes it, which clears the
  // QPointer, so no close handler is needed here.
  bool DialogOpen() const override { return !dialog_.isNull(); }
  bool DialogMinimised() const override { return dialog_ && dialog_->isMinimized(); }
  void SetDialogMinimised(bool minimised) override {
    if (!dialog_) return;
    dialog_->raise();
    if (minimised) dialog_->showMinimized();
    else dialog_->showNormal();
  }
  void CreateDialog() override {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return;
    dialog_ = new TfrmRTStudy(window_, *ps);
    // The dialog's buttons take the same path through Run as the ribbon items, so a step started
    // in the dialog updates the ribbon too.
    dialog_->Request = [this](int action) {
      Run([action](TKyTopologyCommands& logic) { logic.RunStep(action); });
    };
    Show(dialog_);
  }
  void ShowDialog() override {
    if (!dialog_) return;
    // A minimised dialog stays minimised; restoring it is left to SetDialogMinimised.
    if (!dialog_->isMinimized()) dialog_->show();
    dialog_->raise();
  }

  void Populate() override {
    if (TPowerSystem* ps = GetPowerSystem()) PopulateWithRealTimeData(*ps);
  }
  void SingleSolution() override {
    if (solve_) solve_();
  }
  bool SaveFullCase() override {
    TPowerSystem* ps = GetPowerSystem();
    return ps && WriteFullCase(*ps);
  }
  bool SaveConsolidatedCase() override {
    TPowerSystem* ps = GetPowerSystem();
    return ps && SaveConsolidated(*ps);
  }
  void RestoreReferenceState() override {
    if (TPowerSystem* ps = GetPowerSystem()) RestorePrePopulationState(*ps);
  }
  void ClearReferenceState() override {
    if (TPowerSystem* ps = GetPowerSystem()) ClearPrePopulationState(*ps);
  }
  void ActiveModelChanged() override {
    if (modelChanged_) modelChanged_();
  }

  void ShowGovernorPowerFlow() {
    TPowerSystem* ps = GetPowerSystem();
    // An existing window is reused, and a new one is made only after the last was closed and its
    // pointer cleared.
    if (!governor_ && ps) governor_ = new TfrmGovernorPowerFlow(window_, *ps);
    if (!governor_) return;
    Show(governor_);
    governor_->raise();
  }

  // The consolidated case is always saved under a name the user confirms: the names the
  // options hold may come from any auxiliary file.
  bool SaveConsolidated(TPowerSystem& ps) {
    const TKyTPOptions& topology = TopologyProcessingOptions();
    const TKyTPOptionValues options = topology.Values();
    TKyCaseSession::TConsolidatedSave settings;
    // The options' name only when it has a name before its extension; else the case's own.
    if (!topology.GetConsCaseBaseName().empty()) settings.FileName = options.ArchiveFileNameConsCase;
    settings.SaveType = options.ArchiveSaveConsType;
    settings.AskName = true;
    settings.PreservesBreakers = options.SavePreservesCB;
    const std::vector<std::uint8_t> types = KyConsolidatedCaseFileTypes();
    const auto dialog = [this, &types](std::string& fileName, std::uint8_t& fileType) {
      return AskName(QStringLiteral("Save Consolidated Case"), types, fileName, fileType);
    };
    std::string error;
    // Starts as Failed so that the function returns false if the wrapper never calls the save.
    TKyCaseSession::TSaveAsResult result = TKyCaseSession::TSaveAsResult::Failed;
    // The wrapper learns only whether the save succeeded; the full result is kept outside the
    // lambda, because a message is due for a failure with a reason but not for other outcomes. The
    // lambdas capture locals by reference, so they must not outlive this call.
    SaveConsolidatedCaseWith(ps, [&] {
      result = session_.SaveConsolidatedCase(settings, dialog, error);
      return result == TKyCaseSession::TSaveAsResult::Saved;
    });
    if (result == TKyCaseSession::TSaveAsResult::Failed && !error.empty()) KyShowMessageOK(UTF8ToWide(error));
    return result == TKyCaseSession::TSaveAsResult::Saved;
  }

  // The full case in the native format under its real-time name, confirmed by the user like
  // the consolidated case's; the case keeps its own name and modified flag.
  bool WriteFullCase(TPowerSystem& ps) {
    const TKyTPOptionValues options = TopologyProcessingOptions().Values();
    // An empty option stays empty instead of going through the suffix step, so the user is asked
    // without a proposed name.
    std::string name = options.ArchiveFileNameFullCase.empty()
                           ? std::string()
                           : MakeRealTimeFileName(options.ArchiveFileNameFullCase, options.ArchiveUseSuffixFullSave);
    std::uint8_t type = 0;
    // Type 0 is the only one offered. A confirmed but empty name, which a replaced asker can
    // return, counts as not saved.
    if (!AskName(QStringLiteral("Save Full Case"), {0}, name, type) || name.empty()) return false;
    name = KyStudyCaseFileName(name);
    // Set again because a replaced asker may have written another type; the full case is written
    // as type 0 whatever it chose.
    type = 0;
    const bool modified = ps.GetModified();
    std::string error;
    const bool saved = SaveCaseFile(type, name, ps, &error);
    // Runs after a failed save as well, so the flag is the same on either outcome.
    ps.SetModified(modified);
    return saved;
  }

  bool AskName(const QString& caption, const std::vector<std::uint8_t>& types, std::string& fileName,
               std::uint8_t& fileType) {
    // The replacement sees only the name and type, not the caption or the offered types, so it
    // serves both saves alike.
    if (AskSaveNameHook) return AskSaveNameHook(fileName, fileType);
    return AskSaveName(window_, caption, types, fileName, fileType);
  }
  std::function<bool(std::string&, std::uint8_t&)> AskSaveNameHook;

  // The case's windows go with the case.
  void Show(QWidget* form) {
    // Deletion on close is what empties dialog_ and governor_, and with them the answer of
    // DialogOpen.
    form->setAttribute(Qt::WA_DeleteOnClose, true);
    if (show_) show_(form);
    else form->show();
  }

  void Message(std::uint32_t message) {
    if (message == KyMsgRealTimeControls && dialog_) dialog_->UpdateReferenceButtons();
    // Refreshes the status whether or not the dialog is open, unlike the controls message above.
    if (message == KyMsgRealTimeStep) Run([](TKyTopologyCommands& logic) { logic.RefreshTopologyStatus(); });
  }

 private:
  QWidget* window_;
  TKyCommandRegistry& commands_;
  TKyCaseSession& session_;
  std::function<void()> solve_;
  std::function<void(QWidget*)> show_;
  std::function<void()> modelChanged_;
  TKyTopologyCommands logic_;
  QPointer<TfrmRTStudy> dialog_;
  QPointer<TfrmGovernorPowerFlow> governor_;
};

TTopologyCommands* Find(QWidget* mainWindow) {
  // The class has no Q_OBJECT macro, so the type does not narrow the search and the name alone
  // decides: no other direct child of the main window may carry it.
  return mainWindow ? mainWindow->findChild<TTopologyCommands*>(kObjectName, Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

void InstallTopologyProcessingCommands(QWidget* mainWindow, TKyCommandRegistry& commands, TKyCaseSession& session,
                                       std::function<void()> solve, std::function<void(QWidget*)> show,
                                       std::function<void()> modelChanged) {
  // The main window owns the object and the bindings below hold it as a plain pointer, so they
  // must not be called after that window is gone. Install once per window, as Find returns a
  // single object.
  auto* topology = new TTopologyCommands(mainWindow, commands, session, std::move(solve), std::move(show),
                                         std::move(modelChanged));
  commands.Bind("mnuStudyMode", [topology] {
    topology->Run([](TKyTopologyCommands& logic) { logic.TopologyProcessingCommand(); });
  });
  commands.Bind("dxbbtnActOn", [topology] {
    topology->Run([](TKyTopologyCommands& logic) { logic.ToggleActiveModel(); });
  });
  commands.BindValue("dxBarComboTPActOn", [topology](int index, const QString&) {
    topology->Run([index](TKyTopologyCommands& logic) { logic.ActOn(index); });
  });
  commands.Bind("dxbbtnPopulate", [topology] {
    topology->Run([](TKyTopologyCommands& logic) { logic.PopulateNow(); });
  });
  commands.Bind("dxBarBtnTPRun", [topology] {
    topology->Run([](TKyTopologyCommands& logic) { logic.RunStep(KyTPRequestArchiveSequence); });
  });
  // Goes past Run because it opens a window without touching the core or its ribbon model.
  commands.Bind("mnuGovernorPowerFlow", [topology] { topology->ShowGovernorPowerFlow(); });
}

void ShowTopologyStatus(QWidget* mainWindow) {
  // Uses Logic rather than Run, so no Sync happens here.
  if (TTopologyCommands* topology = Find(mainWindow)) topology->Logic().RefreshTopologyStatus();
}

void TopologyProcessingMessage(QWidget* mainWindow, std::uint32_t message) {
  if (TTopologyCommands* topology = Find(mainWindow)) topology->Message(message);
}

void RunTopologyProcessingAction(QWidget* mainWindow, int action) {
  if (TTopologyCommands* topology = Find(mainWindow))
    topology->Run([action](TKyTopologyCommands& logic) { logic.RunStep(action); });
}
void SetTopologySaveNameAsker(QWidget* mainWindow, std::function<bool(std::string&, std::uint8_t&)> ask) {
  // Before installation the asker is dropped silently, so set it afterwards.
  if (TTopologyCommands* topology = Find(mainWindow)) topology->AskSaveNameHook = std::move(ask);
}

TfrmRTStudy* OpenTopologyProcessingDialog(QWidget* mainWindow) {
  // Searches all descendants of the main window by type instead of reading dialog_; this works
  // because CreateDialog makes the main window the dialog's parent.
  return Find(mainWindow) ? mainWindow->findChild<TfrmRTStudy*>() : nullptr;
}

}  // namespace ky
