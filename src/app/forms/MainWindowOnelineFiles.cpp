// The main window's commands on case oneline files: Open Oneline (through the window event
// that opens a oneline, so it opens as a script's ONELINE event does; a PTI drawing file
// into a new oneline of the case), Save Oneline and Save
// Oneline As on the active case oneline, Close Oneline on the active case oneline or case
// information display, Print Oneline and Printer Setup on the run's printer, Export Oneline
// (a picture of the active diagram), the Java-compatible and 3D exports of the active case
// oneline and Save Ybus or Jacobian (the windows are the oneline host's: CaseOnelineHost.h);
// Export Case Object Fields to a text file or a spreadsheet (app/shell/CaseCommands.h).
#include <QDesktopServices>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/forms/CaseEventHost.h"
#include "app/forms/CaseOnelineHost.h"
#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/shell/CaseCommands.h"
#include "app/shell/AppModes.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "case/forms/SaveYBusDialog.h"
#include "files/CaseFileDispatch.h"
#include "formats/ptidrawing/PtiDrawing.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyGridContainerForm.h"
#include "network/events/TimedEvent.h"
#include "oneline/casesymbols/OnelineExport.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/OnelinePrinting.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/forms/PrintingOptionsDialog.h"
#include "options/SimulationOptions.h"
#include "plots/events/CaseEvents.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The open dialog's filters, in the order of their numbers (1 to 3).
const QStringList& OnelineFilters() {
  static const QStringList filters = {QStringLiteral("Oneline Display File (*.kyd)"),
                                      QStringLiteral("Oneline Display File (Name_KV linking) (*.kyd)"),
                                      QStringLiteral("PTI Draw File (*.drw)")};
  return filters;
}
constexpr int kDrawingFilter = 3;

}  // namespace

bool TKyMainWindow::OpenOnelineCommand(const std::string& fileName, int filter) {
  std::error_code ec;
  TKyCaseOnelineHost* host = CaseOnelineHostOf(*this);
  if (!host || !GetPowerSystem() || !std::filesystem::is_regular_file(fileName, ec)) return false;
  if (filter == kDrawingFilter) return OpenDrawingCommand(fileName);
  auto event = std::make_unique<TFormZoomPanEvent>(CaseEventKind("WINDOW"), CaseEventAction("OPEN"),
                                                   TTesSimulationOptions::getCurrentTime(), "ONELINE", 0, 0, 0, 0,
                                                   true, UTF8ToWide(fileName), nullptr, false);
  // The second filter links the oneline's objects to buses by name and nominal kV; a file
  // that is open already asks whether to open a copy.
  host->SetLinkByNameAndKV(filter == 2);
  host->SetAskForCopy(true);
  const bool opened = RunCaseEventNow(*this, std::move(event), false);
  host->SetAskForCopy(false);
  host->SetLinkByNameAndKV(false);
  CaseCommandDone();
  return opened;
}

bool TKyMainWindow::OpenDrawingCommand(const std::string& fileName) {
  TKyCaseOnelineHost* host = CaseOnelineHostOf(*this);
  if (!host || !GetPowerSystem()) return false;
  // A new oneline of the case under the drawing's name, which a save asks to confirm.
  if (!host->NewOneline(std::filesystem::path(fileName).stem().string()) || host->Onelines().empty()) return false;
  TKyForm& form = *host->Onelines().back();
  // In full view at the area's corner: the drawing takes its font from the window's size.
  if (QMdiSubWindow* frame = host->FrameOf(form)) frame->move(0, 0);
  SetActiveOnelineForm(&form);
  const TPtiDrawingReadResult result = ReadPtiDrawingFile(fileName);
  if (!result.Read) {
    const std::vector<TKyForm*> onelines = host->Onelines();
    host->CloseOneline(onelines.size() - 1);
    KyShowMessage(UTF8ToWide(result.ErrorText), false);
    CaseCommandDone();
    return false;
  }
  form.SetMode(program_.Modes().Mode() == 1 ? KyDiagramModeRun : KyDiagramModeEdit);
  form.RelinkAllObjects();
  form.RepaintView();
  CaseCommandDone();
  return true;
}

TKyForm* TKyMainWindow::ActiveCaseOneline() const { return AsKyForm(ActiveOneline()); }

bool TKyMainWindow::SaveOnelineCommand(bool asNewName) {
  TKyCaseOnelineHost* host = CaseOnelineHostOf(*this);
  TKyForm* form = ActiveCaseOneline();
  const bool saved = host && form && host->SaveOnelineNow(*form, asNewName);
  CaseCommandDone();
  return saved;
}

bool TKyMainWindow::CloseOnelineCommand() {
  QMdiSubWindow* frame = mdi_->activeSubWindow();
  QWidget* shown = frame ? frame->widget() : nullptr;
  auto* view = qobject_cast<TOnelineWidget*>(shown);
  const bool closes = (view && AsKyForm(&view->Window())) ||
                      qobject_cast<TKyStringGridContainerForm*>(shown);
  if (!closes) return false;
  frame->close();
  CaseCommandDone();
  return true;
}

QPrinter& TKyMainWindow::SessionPrinter() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void TKyMainWindow::BindOnelineFileCommands() {
  TKyCommandRegistry& c = Commands();
  // The dialog opens on its first filter every time.
  c.Bind("OpenOneline1", [this] {
    if (!GetPowerSystem()) return;
    TFileDialogRequest request;
    request.Title = tr("Display File Open");
    request.Folder = QString::fromStdString(program_.Session().CaseDirectory());
    request.Filters = OnelineFilters();
    const std::optional<TFileDialogAnswer> answer = RunFileDialog(request);
    if (!answer || answer->FileName.isEmpty()) return;
    OpenOnelineCommand(answer->FileName.toStdString(), std::clamp(answer->Filter, 0, 2) + 1);
  });
  c.Bind("SaveOneline1", [this] { SaveOnelineCommand(false); });
  c.Bind("SaveOnelineAs1", [this] { SaveOnelineCommand(true); });
  c.Bind("CloseOneline1", [this] { CloseOnelineCommand(); });
  // The active diagram printed after its printing options on the run's printer, whose Setup
  // button sets up that printer too (a failure is reported by the printing itself).
  c.Bind("Print1", [this] {
    TNWin* window = ActiveOneline();
    if (!window || RemotixServerMode.load()) return;
    TfrmPrintingOptions dialog(this, window, window->PrintOptions());
    dialog.Printer = &SessionPrinter();
    if (dialog.exec() != QDialog::Accepted) return;
    PrintOnelineDiagram(*window, SessionPrinter(), window->PrintOptions());
  });
  c.Bind("PrinterSetup1", [this] {
    if (RemotixServerMode.load()) return;  // nobody to ask
    QPrintDialog dialog(&SessionPrinter(), this);
    dialog.setWindowTitle(tr("Printer Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.exec();
  });
  c.Bind("mnuExportOneLine", [this] {
    if (TOnelineWidget* view = ActiveOnelineWidget()) view->SaveImageAs(program_.Session().CaseDirectory());
  });
  // The active case oneline written for outside viewers, the file asked with the command's
  // filter preset.
  const auto exportOneline = [this](int filterIndex) {
    TKyForm* form = ActiveCaseOneline();
    if (!form) return;
    std::string file;
    if (exportChooser_) {
      file = exportChooser_(filterIndex);
    } else {
      const QString java = tr("Java-Compatible One-lines (*.kyj)");
      const QString threeD = tr("Interactive 3D One-lines (*.ky3)");
      QString chosen = filterIndex == 2 ? threeD : java;
      const QString folder = QString::fromStdString(program_.Session().CaseDirectory());
      file = QFileDialog::getSaveFileName(this, tr("Save As"), folder, java + QStringLiteral(";;") + threeD, &chosen)
                 .toStdString();
    }
    if (file.empty()) return;
    std::string error;
    const bool written =
        filterIndex == 2 ? Write3DOneline(*form, file, 0, error) : WriteJavaOneline(*form, file, 0, error);
    if (!written)
      KyShowMessage(UTF8ToWide(error.empty() ? "The oneline could not be written to " + file + "." : error), false);
  };
  c.Bind("SaveJavaFile1", [exportOneline] { exportOneline(1); });
  c.Bind("Save3DFormatFile", [exportOneline] { exportOneline(2); });
  c.Bind("SaveYBusorJacobian1", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) ShowSaveYBusDialog(this, *ps);
  });
  c.Bind("TextFile1", [this] {
    if (const TPowerSystem* ps = GetPowerSystem()) ExportFieldDescriptions(*ps, true);
  });
  c.Bind("dxBarBtnSendHelp", [this] {
    if (const TPowerSystem* ps = GetPowerSystem()) ExportFieldDescriptions(*ps, false);
  });
}

}  // namespace ky
