// The program's front end of the core (see FrontEndHooks.h).
#include "app/forms/FrontEndHooks.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "analysis/fault/forms/FaultForm.h"
#include "analysis/pv/forms/PVQVFormsInstall.h"
#include "analysis/qv/forms/QVCurvesForm.h"
#include "analysis/sensitivity/forms/LODFForm.h"
#include "app/forms/CaseEventHost.h"
#include "app/forms/CaseGridWindows.h"
#include "app/forms/CaseOnelineHost.h"
#include "app/forms/MainWindow.h"
#include "app/forms/MainWindowGeography.h"
#include "app/forms/OnelineObjectSelector.h"
#include "app/forms/ThreeDViewHost.h"
#include "app/forms/TimeStepFormHost.h"
#include "app/forms/WindowsBelowRibbon.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "case/forms/FileDialogs.h"
#include "files/CaseFileDispatch.h"
#include "foundation/StringClass.h"
#include "formats/forms/GEEPCFileLoadOptions.h"
#include "formats/forms/ImportPTISubsystems.h"
#include "formats/forms/PTIRAWFileLoadOptions.h"
#include "grids/CaseGridPS.h"
#include "grids/forms/GridContainerForms.h"
#include "grids/forms/FilterDialog.h"
#include "grids/forms/GridFrontEnd.h"
#include "ui/forms/MultChoice.h"
#include "ui/forms/ShowProgress.h"
#include "ui/forms/ToolWindowsInFront.h"
#include "grids/forms/ModelFieldDialog.h"
#include "network/ElementUnitHelpers.h"
#include "network/events/TimedEvent.h"
#include "oneline/insert/InsertTools.h"
#include "oneline/insert/forms/ClosestFacilitiesForm.h"
#include "oneline/OnelineServices.h"
#include "oneline/OnelineWindow.h"
#include "oneline/forms/OnelineOptionsDialog.h"
#include "oneline/geography/forms/SelectByCriteriaDialog.h"
#include "oneline/autoinsert/forms/AutoInsertDialogs.h"
#include "oneline/defaults/forms/DefaultDrawingValuesForm.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casepies/forms/LinePieDisplayOptions.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/forms/CaseObjectMenus.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fieldoptions/forms/FieldOptionsDialog.h"
#include "oneline/fieldoptions/forms/ThreeWindingSymbolDialog.h"
#include "oneline/forms/AlignDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "oneline/forms/FormatDialog.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/forms/GroupObjectDialog.h"
#include "oneline/forms/LineOptionsDialog.h"
#include "oneline/forms/OnelineLinkDialog.h"
#include "oneline/forms/OpenWindowServices.h"
#include "oneline/forms/PictureOptionsDialog.h"
#include "oneline/forms/QtCanvas.h"
#include "oneline/forms/TextObjectDialogs.h"
#include "oneline/io/DisplayAuxFile.h"
#include "app/shell/CaseOnelines.h"
#include "options/forms/KyStringGridOptionsForm.h"
#include "stability/plots/TSPlotAxisChooser.h"
#include "stability/records/TSAttachments.h"
#include "ui/NotAvailable.h"
#include "ui/forms/RootDialogNonKyForm.h"
#include "ui/forms/WidgetMessageSink.h"

namespace ky {

namespace {

// The timed events that the run-mode fields and menus of case diagrams make go to the main
// window, which applies them on the open case at once.
class TWindowFieldEvents final : public IKyFieldCaseEvents {
 public:
  explicit TWindowFieldEvents(TKyMainWindow& window) : window_(window) {}
  void SendEventToMainForm(std::unique_ptr<TEvent> event, bool refreshAllDisplays) override {
    RunCaseEventNow(window_, std::move(event), refreshAllDisplays);
  }

 private:
  TKyMainWindow& window_;
};

std::map<const TKyMainWindow*, std::unique_ptr<TWindowFieldEvents>>& FieldEventsOfWindows() {
  static std::map<const TKyMainWindow*, std::unique_ptr<TWindowFieldEvents>> receivers;
  return receivers;
}

void Beep() { QApplication::beep(); }

// A substation's layout file opens as a diagram of the case: a oneline file as the Open
// Oneline command opens it, a display file into a new oneline.
bool OpenSubstationLayout(TKyMainWindow& window, const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return false;
  if (AsciiSameText(std::filesystem::path(fileName).extension().string(), ".axd")) {
    IKyOnelineHost* host = KyOnelineHost();
    if (!host || !GetPowerSystem() || !host->NewOneline(std::filesystem::path(fileName).stem().string())) return false;
    const std::vector<TKyForm*> forms = host->Forms();
    return !forms.empty() && LoadDisplayAuxFile(fileName, *forms.back(), 0);
  }
  return window.OpenOnelineCommand(fileName, 1);
}

}  // namespace

void InstallFrontEndHooks(TKyMainWindow& window, TKyProgram& program) {
  // Questions and notices; the main window and its container area.
  InstallKyUiFrontEnd();
  InstallProgressWindows();
  SetKyMainWindow(&window, window.MdiArea());
  // Windows of their own leave the ribbon free.
  SetKyWindowWorkArea([&window] { return window.WindowWorkArea(); });
  // Tool windows stay in front of their owners; every window opens below the ribbon.
  KeepToolWindowsInFront(&window);
  KeepWindowsBelowRibbon(window);
  // The grids' front end and their notices; pictures and the option dialogs of diagram
  // objects; the services of the open diagram windows, the case diagrams' pies and menus.
  InstallQtGridFrontEnd();
  SetKyCriteriaChooser(TfrmReturnObject::Factory());
  InstallGridContainerNotices();
  InstallQtImageDecoder();
  InstallQtImageEncoder();
  InstallImageObjectOptionsDialog();
  InstallBackgroundLineOptionsDialog();
  InstallOnelineLinkOptionsDialog();
  InstallGroupObjectDialog();
  InstallTextObjectDialogs();
  InstallOnelineInsertionFrontEnd();
  // The picture tool's file: through the main window's file dialog (journeys answer it).
  KyInsertionHooks().ChoosePicture = [&window](TKyForm&, int& filterIndex) -> std::optional<std::string> {
    TKyMainWindow::TFileDialogRequest request;
    request.Title = QObject::tr("Open Picture Dialog");
    request.Filters = QStringList{QStringLiteral("All (*.bmp *.ico *.emf *.wmf *.jpg *.gif)"),
                                  QStringLiteral("Bitmaps (*.bmp)"),
                                  QStringLiteral("Icons (*.ico)"),
                                  QStringLiteral("Enhanced Metafiles (*.emf)"),
                                  QStringLiteral("Metafiles (*.wmf)"),
                                  QStringLiteral("JPEG files (*.jpg)"),
                                  QStringLiteral("GIF files (*.gif)")};
    const std::optional<TKyMainWindow::TFileDialogAnswer> answer = window.RunFileDialog(request);
    if (!answer || answer->FileName.isEmpty()) return std::nullopt;
    filterIndex = answer->Filter + 1;
    return answer->FileName.toStdString();
  };
  InstallOnelineWindowServices();
  InstallCasePieFrontEnd([&window](TKyObject& branch) { window.ShowContingencyViolationsOf(branch); });
  InstallCaseObjectMenus();
  InstallFieldOptionDialogs();
  // The case's record windows and dialogs, file dialogs, the foreign formats' load options.
  InstallCaseGridWindows(&window);
  InstallSymbolOptionDialogs();
  InstallQtFileDialogs(&window);
  InstallPTIRawOptionsDialog(&window);
  InstallImportPTISubsystemDialog(&window);
  InstallGEEPCOptionsDialog(&window);
  InstallSystemFontList();
  // The case's analysis windows and their files.
  InstallPVQVForms(&window);
  InstallLODFFileOpener();
  InstallQVForms();
  InstallTimeStepForms(window);
  // The timed events' windows, then the case's oneline files as diagram windows of the area.
  InstallCaseEventHost(window, program);
  InstallCaseOnelineHost(window, program);
  // The case onelines' questions and found-object windows, then their 3D views over their
  // windows.
  InstallOnelineObjectSelector(window);
  InstallThreeDViewEvents(window);
  // The case onelines' display options dialog.
  RegisterOnelineOptionsDialog();
  InstallOnelineConditionDialog();
  SetKyOnelineOptionsHelp([&window](int context) { return window.ShowHelp(context); });
  // The insertion dialogs' "Default Drawing Values" opens the editor on the case.
  Tautolinedlg::SetProgramDefaultDrawingOpener(
      [](QWidget* owner) { ShowDefaultDrawingValuesDialog(owner, GetPowerSystem()); });

  // Diagram windows: fonts, repaints asked for on worker threads, the alignment dialog of
  // the selection menu, substation layouts, the beep.
  SetInstalledFontTest([](const std::string& name) { return QFontDatabase::families().contains(QString::fromStdString(name)); });
  SetOnelineMainThreadCall([](std::function<void()> call) {
    QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
  });
  SetOnelineAlignmentDialog([&window](TNWin& diagram) { AlignOnelineSelection(&window, diagram); });
  SetOnelineFormatDialog([&window](TNWin& diagram, int page) {
    ShowFormatMultipleObjects(diagram, &window, page, [](QDialog& dialog) { return RunModalDialog(dialog); });
  });
  // The case onelines' local menu at a right release on an empty spot.
  SetOnelineRightReleaseHook([&window](TOnelineWidget& view, std::uint32_t shift, int px, int py) {
    window.PopupOnelineLocalMenu(view, shift, px, py);
  });
  SetSubstationLayoutOpener([&window](const std::string& fileName) { return OpenSubstationLayout(window, fileName); });
  SetKyBeepFunction(&Beep);
  // The run-mode clicks of case diagrams' fields become events of the open case.
  auto& receivers = FieldEventsOfWindows();
  receivers[&window] = std::make_unique<TWindowFieldEvents>(window);
  SetFieldCaseEvents(receivers[&window].get());
  // The grids' geographic data views.
  InstallGeoDataViewHooks(window);
  // Choosers: "Choose an Object" for the stability records' extra objects.
  SetTSChooseObjectHook([&window](TPowerSystem& ps, const std::vector<const TKyObjectClass*>& classes, TKyObject*& object) {
    TKyClassList list(classes.begin(), classes.end());
    return TfrmBaseReturnObjectAndType::Execute(&ps, TfrmReturnObject::Factory(), object, &window, list);
  });
  // The stability plots' axis variable: the multiple-choice chooser without caption or
  // explanation, over the window the command came from.
  SetTSChooseAxisVariableHook([&window](const std::vector<std::string>& texts) {
    QWidget* owner = QApplication::activeWindow();
    TfrmMultipleChoice dialog(owner ? owner : &window);
    std::vector<TKyChooserItem> choices;
    for (const std::string& text : texts) choices.push_back(TKyChooserItem{UTF8ToWide(text), nullptr});
    dialog.SetChoices(choices);
    dialog.SetCaptionAndExplanation(QString(), QString());
    if (RunModalDialog(dialog) != QDialog::Accepted) return -1;
    return dialog.GetChoiceIndex();
  });
}

void RemoveFrontEndHooks(TKyMainWindow& window) {
  auto& receivers = FieldEventsOfWindows();
  const auto at = receivers.find(&window);
  if (at != receivers.end()) {
    if (&FieldCaseEvents() == at->second.get()) SetFieldCaseEvents(nullptr);
    receivers.erase(at);
  }
  SetSubstationLayoutOpener({});
  SetOnelineAlignmentDialog({});
  SetOnelineFormatDialog({});
  SetOnelineRightReleaseHook({});
  SetTSChooseObjectHook({});
  SetTSChooseAxisVariableHook({});
}

}  // namespace ky
