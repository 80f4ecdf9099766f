// The main window's notice of a replaced or changed data model to the open dialogs, its
// auxiliary-file and web commands (the display objects' field
// descriptions, the auxiliary file format document, the case file headers of a folder, the
// maker's pages), the oneline's anchors and "All Oneline Objects", and the commands whose
// function this build does not have yet, which say so.
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <array>
#include <filesystem>
#include <optional>

#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/shell/CaseCommands.h"
#include "app/shell/Help.h"
#include "app/shell/OnelineRibbonCommands.h"
#include "app/shell/Program.h"
#include "app/shell/ProgramSettings.h"
#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "files/CaseFileDispatch.h"
#include "files/NativeCaseFile.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/forms/ExportFormatDialog.h"
#include "grids/forms/KyGridContainerForm.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "oneline/DocumentLink.h"
#include "oneline/NWinDataModel.h"
#include "objects/ExportFormats.h"
#include "oneline/OnelineWindow.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/forms/DefaultDrawingValuesForm.h"
#include "script/ExportFormatWriting.h"
#include "script/forms/ScriptActionsForm.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/NotAvailable.h"
#include "ui/forms/RootDialogForm.h"

namespace ky {

namespace {

// The document the "Auxiliary File Format" command opens, looked for beside the program:
// the printed reference, or the reference the program ships.
constexpr const char* kAuxFormatDocument = "Auxiliary File Format.pdf";
constexpr const char* kAuxFormatShipped = "AUX_FORMAT.md";

std::u16string Msg(std::string_view key) { return GetMsgText("MainForm", key); }

// Documents and web pages go to the desktop through the program's document opener.
bool OpenThroughDesktop(const QString& target, bool /*localFile*/) {
  return GetKyDocumentOpener().OpenDocument(target.toStdString());
}

// The commands whose function a later part of the program brings; until then they tell the
// user plainly that it is not in this build.
// (None at present; a command joins the list with the reason in a comment.)
constexpr std::array<const char*, 0> kNotYetBuilt{};

}  // namespace

std::vector<std::string> TKyMainWindow::NotYetBuiltCommands() {
  return std::vector<std::string>(std::begin(kNotYetBuilt), std::end(kNotYetBuilt));
}

void TKyMainWindow::NotifyDialogsOfModel(int which) {
  if (which < 0 || which > 5) return;
  const int slot = which % 3;
  TKyGenericDataModel* model = GetCurrentDataModel(false).Model;
  if (slot == 0) model = GetPowerSystem();
  if (slot == 1) model = GetSecondDataModel();
  if (!model) return;
  // Every open dialog, in screen order; a dialog a notice closes is no longer told.
  std::vector<QPointer<TRootDialogForm>> dialogs;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* dialog = qobject_cast<TRootDialogForm*>(widget)) dialogs.emplace_back(dialog);
  for (const QPointer<TRootDialogForm>& dialog : dialogs) {
    if (!dialog) continue;
    if (which < 3) dialog->DataModelReplaced(model, true);
    else dialog->DataModelChanged(model);
  }
}

void TKyMainWindow::BindAuxiliaryCommands() {
  TKyCommandRegistry& c = *commands_;
  // The field descriptions of every display object type: those of the active diagram's
  // display model, else of a diagram's display model as every window has it.
  const auto displayFields = [this](bool toText) {
    TNWin* window = ActiveOneline();
    TNWinDataModel plain(nullptr);
    ExportFieldDescriptions(window && window->GetDisplayModel() ? *window->GetDisplayModel() : plain, toText);
  };
  c.Bind("TextFileExportDisplayObjectFields", [displayFields] { displayFields(true); });
  // The script command window, modal; its commands may replace the case while it is up.
  c.Bind("dxBarBtnScriptMode", [this] {
    TfrmScriptActions dialog(this);
    dialog.SetRegistryKey(KyScriptsRegistryKey);
    RunModalDialog(dialog);
  });
  c.Bind("ExcelFileExportDisplayObjectFields", [displayFields] { displayFields(false); });
  c.Bind("dxBarBtnAuxFileDescriptions", [this] { ShowAuxFormatDocument(); });
  // The case's export format descriptions: of its records, and of the display objects of the
  // active diagram (its types offered without one, but nothing to write).
  c.Bind("dxBarButtonAuxFileExportFormatPS", [this] { ShowExportFormatDialog(false); });
  c.Bind("dxBarButtonAuxFileExportFormatDisplay", [this] { ShowExportFormatDialog(true); });
  // The display options of the active case oneline (also its group's caption button).
  c.Bind("OnelineOptions1", [this] {
    if (auto* form = dynamic_cast<TKyForm*>(ActiveOneline())) form->ShowDisplayOptions();
    UpdateRibbonState(0, true);
  });
  // The default drawing values of new oneline objects (also the views' and the insertion
  // dialogs' "Default Drawing Values").
  c.Bind("DefaultDrawingValues1", [this] { ShowDefaultDrawingValuesDialog(this, GetPowerSystem()); });
  // Where the hints of each kind of display object appear, and the hint window's settings.
  c.Bind("dxBarBtnCustomHintValues", [this] {
    ShowCustomHintValuesDialog(this, GetPowerSystem());
    update();
  });
  // The description lines of every native case file of a folder, in the log.
  c.Bind("dxBarButtonBrowseVUZCaseHeaders", [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Browse for a folder"),
                                                             QString::fromStdString(program_.Session().CurrentFolder()));
    if (folder.isEmpty()) return;
    ShowMessageLog(true);
    BrowseCaseFileHeaders(folder.toStdString(), GetKyLogSink());
  });
  // The web commands open the pages the settings name; only a web address is opened.
  const auto openWebPage = [](const std::string& address) {
    if (IsWebPageAddress(address)) {
      OpenThroughDesktop(QString::fromStdString(address), false);
      return;
    }
    KyShowMessageOK(u"The address \"" + UTF8ToWide(address) +
                    u"\" in the settings is not a web page address (http:// or https://); nothing was opened.");
  };
  c.Bind("dxBarBtnOpenWebsite", [openWebPage] { openWebPage(KyProgramSettings().WebsiteAddress); });
  c.Bind("dxBarButtonKorvantinePatch", [openWebPage] { openWebPage(KyProgramSettings().UpdatesAddress); });
  // The anchored objects of the active diagram follow their anchors again.
  c.Bind("mnuRefreshAnchors", [this] {
    TNWin* window = ActiveOneline();
    if (!window) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window->RefreshAnchors();
    QApplication::restoreOverrideCursor();
  });
  c.Bind("dxBarButtonAllOnelineObjectsRunMode", [this] {
    if (QAction* all = Command("ShowOnelineObjects1")) all->trigger();
  });
  // Paste: a grid window that is the active one pastes the clipboard into its grid; any other
  // window, the diagram paste.
  c.Bind("Paste1", [this] {
    QWidget* active = QApplication::activeWindow();
    if (QMdiSubWindow* frame = mdi_->activeSubWindow()) active = frame->widget();
    if (auto* container = qobject_cast<TKyStringGridContainerForm*>(active)) {
      container->Grid().DoPaste();
      return;
    }
    OnelineWindowCommand(OnelineCommandHost(), "Paste1");
    ribbon_->Sync();
  });
}

void TKyMainWindow::ShowExportFormatDialog(bool display) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  TNWin* window = display ? ActiveOneline() : nullptr;
  TNWinDataModel plain(nullptr);
  TNWinDataModel* displayModel = window ? window->GetDisplayModel() : nullptr;
  const TKyGenericDataModel* types = display ? (displayModel ? displayModel : &plain) : nullptr;
  TAuxFileExportFormatForm dialog(
      this, ps, display ? TAuxFileExportFormatDisplay::StaticClass() : TAuxFileExportFormatData::StaticClass(), types,
      displayModel);
  dialog.AskFileName = [this](bool saving) {
    TFileDialogRequest request;
    request.Save = saving;
    request.Title = saving ? tr("Save Data To") : tr("Load AUX");
    request.Filters = {tr("Korvanto Auxiliary Files (*.aux)")};
    const std::optional<TFileDialogAnswer> answer = RunFileDialog(request);
    if (!answer || answer->FileName.isEmpty()) return std::string();
    std::string file = answer->FileName.toStdString();
    if (saving && std::filesystem::path(file).extension().empty()) file += ".aux";
    return file;
  };
  dialog.SaveData = [](TKyGenericDataModel& model, const TAuxFileExportFormatData& format, const std::string& file,
                       std::string& error) {
    std::string text;
    return WriteObjectsUsingExportFormat(model, format, text, error) && WriteFileSafely(file, text, error);
  };
  dialog.exec();
}

void TKyMainWindow::ExportFieldDescriptions(const TKyGenericDataModel& model, bool toText) {
  if (!toText) {
    SendObjectFieldsToSpreadsheet(model);
    return;
  }
  // The command asks itself before it replaces a file.
  const QString name = QFileDialog::getSaveFileName(this, tr("Exporting Object Field Descriptions"),
                                                    QString::fromStdString(program_.Session().CaseDirectory()),
                                                    tr("Text file (*.txt)"), nullptr, QFileDialog::DontConfirmOverwrite);
  if (name.isEmpty()) return;
  ExportObjectFieldsToTextFile(model, name.toStdString(),
                               [](const std::string& file) { OpenThroughDesktop(QString::fromStdString(file), true); });
}

void TKyMainWindow::ShowAuxFormatDocument() {
  const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
  for (const char* name : {kAuxFormatDocument, kAuxFormatShipped}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / name, ec)) {
      OpenThroughDesktop(QString::fromStdString((folder / name).string()), true);
      return;
    }
  }
  const std::u16string question = Msg("KYS_Msg_ExpectedToFindFileInDir:1") + UTF8ToWide(kAuxFormatDocument) +
                                  Msg("KYS_Msg_ExpectedToFindFileInDir:2") + u"\n (" +
                                  UTF8ToWide((folder / kAuxFormatDocument).string()) + u") \n" +
                                  Msg("KYS_Msg_ExpectedToFindFileInDir:3");
  if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes) return;
  const QString file = QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(folder.string()),
                                                    tr("Adobe PDF Files (*.pdf)"));
  if (file.isEmpty()) return;
  if (!OpenThroughDesktop(file, true))
    KyShowMessageOK(Msg("KYS_Msg_UnableToOpenFile:1") + file.toStdU16String() + Msg("KYS_Msg_UnableToOpenFile:2") +
                    Msg("KYS_Msg_UnableToOpenFile:3") + Msg("KYS_Msg_UnableToOpenFile:4"));
}

void TKyMainWindow::BindUnavailableCommands() {
  TKyCommandRegistry& c = *commands_;
  for (const char* name : kNotYetBuilt) {
    // A command that its own part of the program has bound by now keeps its handler.
    if (c.IsBound(name)) continue;
    const TKyCommandData* command = c.Data().FindCommand(name);
    if (!command) continue;
    if (command->Kind == TKyCommandKind::List) {
      // A list shows the notice as its one entry and tells it when chosen.
      c.BindList(
          name, [caption = command->Caption] { return std::vector<QString>{QString::fromStdU16String(NotAvailableText(caption))}; },
          [caption = command->Caption](int, const QString&) { KyShowNotAvailable(caption); });
      continue;
    }
    if (command->Kind == TKyCommandKind::Combo || command->Kind == TKyCommandKind::Spin ||
        command->Kind == TKyCommandKind::Color) {
      c.BindValue(name, [caption = command->Caption](int, const QString&) { KyShowNotAvailable(caption); });
      continue;
    }
    c.Bind(name, [caption = command->Caption] { KyShowNotAvailable(caption); });
  }
}

}  // namespace ky
