#include "app/forms/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMdiArea>
#include <QMenuBar>
#include <QTimer>

#include <filesystem>

#include "analysis/economics/EconomicsExplorer.h"
#include "analysis/economics/forms/EconomicsGridForms.h"
#include "analysis/networktools/forms/NetworkToolWindows.h"
#include "analysis/pv/forms/PVQVFormsInstall.h"
#include "analysis/qv/forms/QVCurvesForm.h"
#include "analysis/scopf/forms/SCOPFForm.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "case/CaseIdentification.h"
#include "case/forms/CaseSummaryDialogs.h"
#include "case/forms/DifferenceFlowsDialog.h"
#include "case/forms/EquivForm.h"
#include "case/forms/ScaleForm.h"
#include "case/forms/FileDialogs.h"
#include "case/forms/UserNameAndPWDialog.h"
#include "files/CaseFileDispatch.h"
#include "formats/forms/GEEPCFileLoadOptions.h"
#include "formats/forms/ImportPTISubsystems.h"
#include "formats/forms/PTIRAWFileLoadOptions.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/FileTypeTable.h"
#include "grids/forms/GridFrontEnd.h"
#include "objects/ModeFlags.h"
#include "options/EnvironmentOptions.h"
#include "options/forms/KyStringGridOptionsForm.h"
#include "script/CommandLineFile.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/CircularListForm.h"
#include "ui/forms/RootDialogNonKyForm.h"
#include "ui/forms/WidgetMessageSink.h"

namespace ky {

namespace {

// Runs a case tool window modally and frees it when it closes.
void RunCaseTool(QDialog* form) {
  form->setAttribute(Qt::WA_DeleteOnClose, true);
  form->exec();
}

constexpr const char* kOpenFilter =
    "Korvantine Binary (*.kyb);;PTI Raw Data (*.raw);;GE EPC Format (*.epc);;IEEE Common Format (*.cf);;"
    "Korvantine Auxiliary Data (*.aux);;All Files (*)";

int TypeOfExtension(const std::string& fileName) {
  const std::string extension = AsciiUpperText(std::filesystem::path(fileName).extension().string());
  if (extension == ".RAW" || extension == ".RWD") return 2;
  if (extension == ".EPC") return 8;
  if (extension == ".CF") return 9;
  if (extension == ".AUX") return 17;
  return 0;
}

}  // namespace

TKyMainWindow::TKyMainWindow(TKyProgram& program, QWidget* parent) : QMainWindow(parent), program_(program) {
  mdi_ = new QMdiArea(this);
  setCentralWidget(mdi_);
  // The front end of the core: questions, file dialogs, grids, format options, identification.
  InstallKyUiFrontEnd();
  SetKyMainWindow(this, mdi_);
  InstallQtGridFrontEnd();
  InstallQtFileDialogs(this);
  InstallPTIRawOptionsDialog(this);
  InstallImportPTISubsystemDialog(this);
  InstallGEEPCOptionsDialog(this);
  InstallSystemFontList();
  InstallPVQVForms(this);
  InstallQVForms();
  identification_ = std::make_unique<TIdentificationPromptDialogs>(this);
  SetIdentificationPrompt(identification_.get());
  // The case's log: collected from the start, shown on request.
  log_ = new TCircularListForm(this, true, true);
  log_->hide();
  previousLog_ = SetKyLogSink(&log_->LogBox()->Log());
  program_.Session().SetInteractive(true);
  TKyAppModes::THooks hooks;
  hooks.ModeChanged = [this](int) { RefreshTitle(); };
  program_.Modes().SetHooks(std::move(hooks));
  // Messages of core code to the main window: the program handles the mode and new-case
  // ones, the window the rest.
  program_.SetMessageForwarder([this](std::uint32_t message, std::intptr_t, std::intptr_t) {
    if (message == KyMsgRefreshAllDisplays) RefreshTitle();
  });
  SetKyMainWindowNotifier([this](int message) { program_.HandleMessage(static_cast<std::uint32_t>(message), 0, 0); });
  autoSave_ = new QTimer(this);
  connect(autoSave_, &QTimer::timeout, this, [this] { program_.Session().AutoSave(); });
  ApplyAutoSaveInterval();
  BuildMenus();
  resize(1139, 636);
  RefreshTitle();
}

TKyMainWindow::~TKyMainWindow() {
  SetKyMainWindowNotifier(nullptr);
  program_.SetMessageForwarder(nullptr);
  SetIdentificationPrompt(nullptr);
  SetKyLogSink(previousLog_);
  RemoveKyUiFrontEnd();
  SetKyMainWindow(nullptr);
}

void TKyMainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open Case..."), this, [this] {
    const QString name = QFileDialog::getOpenFileName(this, tr("Open Case"), QString::fromStdString(program_.Session().CurrentFolder()),
                                                      QString::fromLatin1(kOpenFilter));
    if (!name.isEmpty()) OpenCaseCommand(name.toStdString(), TypeOfExtension(name.toStdString()));
  });
  recent_ = file->addMenu(tr("&Recent Cases"));
  connect(recent_, &QMenu::aboutToShow, this, &TKyMainWindow::FillRecentMenu);
  file->addAction(tr("&New Case"), this, [this] { NewCaseCommand(); });
  file->addAction(tr("&Save Case"), this, [this] { SaveCaseCommand(); });
  file->addAction(tr("Save Case &As..."), this, [this] { AskSaveCaseAs(); });
  file->addAction(tr("&Close Case"), this, [this] { CloseCaseCommand(); });
  file->addSeparator();
  file->addAction(tr("E&xit Program"), this, &QWidget::close);

  QMenu* caseMenu = menuBar()->addMenu(tr("&Case"));
  caseMenu->addAction(tr("Case &Description..."), this, [this] {
    if (TPowerSystem* ps = GetPowerSystem()) {
      if (EditCaseDescription(this, *ps, ps->GetCreatorVersion(), ps->GetBuildDateText())) ps->SetModified(true);
    }
  });
  caseMenu->addAction(tr("Case &Summary..."), this, [this] {
    if (TPowerSystem* ps = GetPowerSystem())
      ShowCaseSummary(this, *ps, false, program_.Session().CaseFileName(), tr("Case Summary"));
  });
  caseMenu->addAction(tr("&Market Power Analysis..."), this, [this] {
    if (TPowerSystem* ps = GetPowerSystem()) KyShowMarketPowerForm(this, *ps);
  });
  // The economics grids, one command for each window the economics explorer opens.
  QMenu* economics = caseMenu->addMenu(tr("&Economics"));
  for (const TKyExplorerEntry& entry : KyEconomicsExplorerEntries()) {
    if (entry.FormClass.empty()) continue;
    const std::u16string& path = entry.Path;
    const std::size_t cut = path.find_last_of(u"\\/");
    const std::u16string caption = cut == std::u16string::npos ? path : path.substr(cut + 1);
    const int id = entry.Id;
    economics->addAction(caption.empty() ? QString::fromStdString(entry.Name) : QString::fromStdU16String(caption),
                         this, [this, id] {
                           if (TPowerSystem* ps = GetPowerSystem()) KyOpenEconomicsExplorerEntry(this, *ps, id);
                         });
  }

  QMenu* mode = menuBar()->addMenu(tr("&Mode"));
  mode->addAction(tr("&Edit Mode"), this, [this] { program_.Modes().EnterEditMode(); });
  mode->addAction(tr("&Run Mode"), this, [this] { program_.Modes().EnterRunMode(); });

  QMenu* tools = menuBar()->addMenu(tr("&Tools"));
  InstallNetworkToolCommands(this, *tools, [] { return GetPowerSystem(); }, [this] { SaveCaseCommand(); });
  tools->addSeparator();
  tools->addAction(tr("&PV Curves..."), this, [] {
    if (TPowerSystem* ps = GetPowerSystem()) ShowPVCurveTool(*ps, std::string());
  });
  tools->addAction(tr("&QV Curves..."), this, [] {
    if (TPowerSystem* ps = GetPowerSystem()) ShowQVCurvesForm(*ps);
  });
  tools->addAction(tr("&Security Constrained OPF..."), this, [this] {
    if (TPowerSystem* ps = GetPowerSystem()) {
      auto* form = new TSCOPFForm(this, *ps);
      form->setAttribute(Qt::WA_DeleteOnClose, true);
      form->show();
    }
  });
  // The case tools that change the case work modally, so that the case cannot go under them.
  tools->addSeparator();
  tools->addAction(tr("S&caling..."), this, [this] {
    if (TPowerSystem* ps = GetPowerSystem()) RunCaseTool(new TKyScaleForm(this, *ps));
  });
  tools->addAction(tr("&Equivalencing..."), this, [this] {
    if (TPowerSystem* ps = GetPowerSystem()) RunCaseTool(new TKyEquivForm(this, *ps));
  });
  tools->addAction(tr("&Difference Flows..."), this, [this] {
    if (TPowerSystem* ps = GetPowerSystem()) {
      auto* dialog = new TDifferenceFlowsDialog(this, *ps);
      dialog->ShowState();
      RunCaseTool(dialog);
    }
  });

  QMenu* window = menuBar()->addMenu(tr("&Window"));
  window->addAction(tr("Show &Log"), this, [this] { ShowMessageLog(true); });
}

void TKyMainWindow::FillRecentMenu() {
  recent_->clear();
  for (const TKyCaseHistory::TEntry& entry : program_.Session().History().Entries()) {
    const std::string name = entry.FileName;
    const int kind = entry.Kind;
    recent_->addAction(QString::fromStdString(name), this, [this, name, kind] { OpenCaseCommand(name, kind); });
  }
}

void TKyMainWindow::Report(const std::string& errorText) {
  if (!errorText.empty() && errorText != "cancelled") AddMessageToLog(UTF8ToWide(errorText), true);
}

bool TKyMainWindow::OpenCaseCommand(const std::string& fileName, int fileType) {
  std::string error;
  const bool ok = program_.Session().OpenCaseFile(fileName, static_cast<std::uint8_t>(fileType), false, error);
  if (!ok) Report(error);
  RefreshTitle();
  return ok;
}

bool TKyMainWindow::SaveCaseCommand() {
  if (!GetPowerSystem()) return false;
  std::string error;
  bool ok = false;
  if (program_.Session().CaseFileName().empty() || program_.Session().CaseFileType() != 0) {
    return AskSaveCaseAs();
  } else {
    ok = program_.Session().SaveCurrentCase("", error);
  }
  if (!ok) Report(error);
  RefreshTitle();
  return ok;
}

bool TKyMainWindow::AskSaveCaseAs() {
  if (!GetPowerSystem()) return false;
  // The dialog works on the session's proposed name: a cancelled or refused save as leaves
  // the case's own name as it was.
  const auto dialog = [this](std::string& fileName, std::uint8_t& fileType) {
    QFileDialog box(this, tr("Save Case As"), QString::fromStdString(program_.Session().CurrentFolder()));
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setOption(QFileDialog::DontConfirmOverwrite);  // an existing file is refused by the session
    box.setNameFilters(QtNameFilters(KySaveDialogFilter()));
    box.selectFile(QString::fromStdString(fileName));
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
    const int index = static_cast<int>(box.nameFilters().indexOf(box.selectedNameFilter())) + 1;
    fileType = KyFileTypeFromSaveIndex(index).value_or(0);
    fileName = box.selectedFiles().front().toStdString();
    return true;
  };
  std::string error;
  const auto result = program_.Session().AskSaveCaseAs(dialog, error);
  if (result == TKyCaseSession::TSaveAsResult::Failed) Report(error);
  RefreshTitle();
  return result == TKyCaseSession::TSaveAsResult::Saved;
}

bool TKyMainWindow::SaveCaseAsCommand(const std::string& fileName, int fileType) {
  std::string error;
  const bool ok = program_.Session().SaveCaseAs(fileName, static_cast<std::uint8_t>(fileType), error);
  if (!ok) Report(error);
  RefreshTitle();
  return ok;
}

bool TKyMainWindow::CloseCaseCommand() {
  const bool ok = program_.Session().CloseCase();
  RefreshTitle();
  return ok;
}

bool TKyMainWindow::NewCaseCommand() {
  const bool ok = program_.Session().NewCase();
  RefreshTitle();
  return ok;
}

void TKyMainWindow::ShowMessageLog(bool show) {
  log_->setVisible(show);
  if (show) log_->raise();
}

void TKyMainWindow::RefreshTitle() {
  const std::string name = std::filesystem::path(program_.Session().CaseFileName()).filename().string();
  QString title;
  if (!name.empty()) title = tr("Case: %1  Mode: %2 | ").arg(QString::fromStdString(name), IsRunMode() ? tr("Run") : tr("Edit"));
  setWindowTitle(title + QStringLiteral("Nim 14"));
}

void TKyMainWindow::OpenCommandLineFile(const std::vector<std::string>& arguments) {
  std::string error;
  if (RunCommandLineWithoutWindow(program_, arguments, &log_->LogBox()->Log(), error) != 0) {
    Report(error);
    ShowMessageLog(true);
  }
  RefreshTitle();
}

void TKyMainWindow::ApplyAutoSaveInterval() {
  const int minutes = TTesEnvironmentOptions::getSEOAutoSaveIntervalMinutes();
  if (minutes > 0) autoSave_->start(minutes * 60000);
  else autoSave_->stop();
}

void TKyMainWindow::closeEvent(QCloseEvent* event) {
  if (!program_.Session().ConfirmCaseRelease()) {
    event->ignore();
    return;
  }
  event->accept();
}

int RunMainWindow(TKyProgram& program, int argc, char** argv, const std::vector<std::string>& arguments) {
  QApplication application(argc, argv);
  TKyMainWindow window(program);
  window.show();
  QTimer::singleShot(0, &window, [&] { window.OpenCommandLineFile(arguments); });
  return application.exec();
}

}  // namespace ky
