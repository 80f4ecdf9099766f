// The case information windows in the program (see CaseGridWindows.h).
#include "app/forms/CaseGridWindows.h"

#include <QApplication>
#include <QMenu>

#include "analysis/contingency/forms/CTGBlocksWindows.h"
#include "contour/forms/ContourForms.h"
#include "analysis/contingency/forms/CTGMakeUpForms.h"
#include "analysis/contingency/forms/CTGLoadThrowOverForm.h"
#include "analysis/contingency/forms/CTGOutageWindows.h"
#include "analysis/contingency/forms/CTGWhatOccurredForm.h"
#include "analysis/contingency/forms/CTGDefinitionDialog.h"
#include "analysis/contingency/forms/CTGElementDialog.h"
#include "analysis/contingency/forms/CTGElementListWindow.h"
#include "analysis/contingency/forms/CTGSettingsConfirmDialog.h"
#include "analysis/contingency/forms/CTGSpecialMonitorDialog.h"
#include "dialogs/branches/forms/BranchDialogRegistration.h"
#include "dialogs/generators/forms/GenDialogRegistration.h"
#include "dialogs/loads/forms/LoadDialogRegistration.h"
#include "dialogs/injection/forms/InjectionGroupDialogs.h"
#include "dialogs/interfaces/forms/InterfaceDefinitionsForm.h"
#include "dialogs/interfaces/forms/InterfaceDisplayOptions.h"
#include "dialogs/interfaces/forms/NomogramDialog.h"
#include "dialogs/dclines/forms/DCLineDialogRegistration.h"
#include "dialogs/groups/forms/GroupDialogRegistration.h"
#include "dialogs/zones/forms/ZoneDialogRegistration.h"
#include "dialogs/buses/forms/BusDialogRegistration.h"
#include "dialogs/shunts/forms/ShuntDialogRegistration.h"
#include "analysis/economics/forms/CostCurveForms.h"
#include "analysis/fault/forms/MutImpForm.h"
#include "analysis/scopf/forms/LPOPFDialog.h"
#include "analysis/scopf/forms/OPFResultForms.h"
#include "app/forms/CaseEventHost.h"
#include "app/forms/MainWindow.h"
#include "app/shell/ProgramSettings.h"
#include "case/PowerSystem.h"
#include "grids/GroupGrids.h"
#include "network/events/TimedEvent.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "plots/events/CaseEvents.h"
#include "ui/MessageSink.h"
#include "ui/forms/RootDialogNonKyForm.h"
#include "case/forms/MergeBusDialog.h"
#include "case/forms/SaveYBusDialog.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/BranchGridForms.h"
#include "grids/forms/CaseGridForms.h"
#include "grids/forms/CustomCaseInfoForm.h"
#include "grids/forms/MatrixGridForms.h"
#include "grids/forms/ElectricAreaForm.h"
#include "plots/forms/ColumnPlotWindow.h"
#include "plots/forms/PlotDesigner.h"
#include "dialogs/forms/ModalRunner.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/forms/TSGenInfoDialog.h"
#include "stability/forms/TSGenModelPagesInstall.h"
#include "stability/forms/TSModelGrids.h"
#include "stability/forms/TSModelSupportGrid.h"
#include "stability/forms/TSSummaries.h"
#include "plots/forms/PlotForm.h"

namespace ky {

namespace {

// The menu caption of each display.
struct TDisplayCaption {
  // The key both the menu and its commands pass to FindCaseInfoDisplay; a row whose number finds
  // no display gets no command.
  int Id;
  // Menu text with its ampersand, which marks the access key: "Branches S&tate" answers to T. It
  // is read as Latin-1, so a character outside that set would come out wrong.
  const char* Caption;
};
// The order of the rows is the order of the commands in the menu, and the numbers serve only for
// lookup.
constexpr TDisplayCaption kCaptions[] = {
    {2, "&Buses"},
    {3, "Branches &Input"},
    {4, "Branches S&tate"},
    {12, "&Generators"},
    {17, "&DC Lines"},
    {19, "&Loads"},
    {20, "Load Linear &Benefit Models"},
    {22, "&Multi-Terminal DC Records"},
    {26, "&Switched Shunts"},
    {43, "&Area Tielines"},
    {44, "&Zone Tielines"},
    {51, "System &Outages"},
    {52, "&Post Power Flow Solution Actions"},
    {65, "&Custom Case Information"},
    {74, "Contingency &Definitions"},
    {82, "Generator Post-Contingency Maximum MW Response"},
    {83, "Generator Line Drop and Reactive Current Compensation"},
    {84, "Generator Post-Contingency AGC"},
    {87, "Bus Load &Throw Over Records"},
    {91, "Zero Sequence Mutual Impedances"},
    {92, "Fault Analysis Generators (Input)"},
    {93, "Fault Analysis Buses (Input)"},
    {94, "Fault Analysis Switched Shunts (Input)"},
    {95, "Fault Analysis Branches (Input)"},
    {96, "Fault Analysis Generators (Output)"},
    {97, "Fault Analysis Buses (Output)"},
    {98, "Fault Analysis Switched Shunts (Output)"},
    {99, "Fault Analysis Branches (Output)"},
    {100, "Fault Analysis Loads (Output)"},
};

}  // namespace

namespace {

// "Interface Definitions" on the case: an open one comes to the front, else a new one opens
// in the work area.
void ShowCaseGridInterfaceDefinitions(TPowerSystem& ps) {
  // Null when the main window is of another type; the form still opens then, but without the work
  // area placement.
  auto* main = dynamic_cast<TKyMainWindow*>(KyMainWindow());
  // The match is on the address of the case, so two open cases can each have their own definitions
  // window.
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* form = qobject_cast<TfrmInterfaceDefinitions*>(widget); form && &form->Case() == &ps) {
      if (main) main->ShowScreenWindow(*form->PlacementWidget());
      return;
    }
  auto* form = new TfrmInterfaceDefinitions(KyMainWindow(), ps);
  // Closing frees the form, so the search above no longer finds it and the next request builds a
  // new one.
  form->setAttribute(Qt::WA_DeleteOnClose, true);
  // Placed before it is shown, so that it does not appear elsewhere first; the check that it lies
  // in view follows once it is shown.
  if (main) main->PlaceInWorkArea(form);
  form->show();
  if (main) main->KeepOpenedWindowInView(form);
  form->raise();
  form->activateWindow();
}

}  // namespace

// Only the matrix dialog hook keeps mainWindow. The other hooks ask KyMainWindow() each time they
// run, so they follow whichever window is present then.
void InstallCaseGridWindows(QWidget* mainWindow) {
  // Guards the whole function. Running it twice would also wrap the ShowDialog hook around itself,
  // since each run chains to the handler it finds installed.
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Displays have to be registered before FillCaseInformationMenu runs, because it leaves out the
  // ids it cannot find at that moment.
  RegisterCaseGridForms();
  RegisterBranchGridForms();
  RegisterCustomCaseInfoForm();
  RegisterMutualImpedanceDisplay();
  RegisterCTGDefinitionDialog();
  RegisterCTGSpecialMonitorDialog();
  RegisterCTGElementDialog();
  RegisterCTGBlocksWindows();
  RegisterCTGMakeUpForms();
  RegisterCTGWhatOccurredForm();
  RegisterCTGLoadThrowOverForm();
  RegisterCTGOutageWindows();
  RegisterCTGSettingsConfirm();
  RegisterCTGElementListWindow();
  RegisterOPFResultForms();
  RegisterLPOPFDialogDisplays();
  RegisterMatrixGridForms();
  RegisterTopologyGroupForms();
  RegisterPlotDesignerDialog();
  RegisterBranchDialogs();
  RegisterGenDialogs();
  RegisterGenStabilityPages();
  RegisterTSModelSupportStatusDisplay();
  RegisterTSModelGridDisplays();
  RegisterTSSummaryDisplays();
  RegisterLoadDialogs();
  RegisterInjectionGroupDialogs();
  RegisterInterfaceDialogs();
  RegisterInterfaceDefinitionsForm();
  RegisterNomogramForms();
  RegisterDCLineDialogs();
  RegisterZoneDialogs();
  RegisterGroupDialogs();
  RegisterBusDialogs();
  RegisterSwitchedShuntDialogs();
  RegisterColumnPlotWindow();
  // The contours' key windows and the colour maps' point dialogs.
  RegisterContourForms();
  // The pointer is captured by value, so this window must outlive any use of the hook.
  SetKySaveMatrixDialog([mainWindow](TPowerSystem& ps) { ShowSaveYBusDialog(mainWindow, ps); });
  // The curve windows are owned by the present main window, like the area curves below.
  KyCaseGridHooks().ShowGenCurve = [](TPowerSystem&, TGen& gen, int kind, const std::u16string& caption) {
    KyShowGenCostCurveForm(KyMainWindow(), gen, kind, false, QString::fromStdU16String(caption));
  };
  // The area and super area curve windows of the group grids, owned by the present main
  // window.
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if (request.Dialog == "Area Generator Incremental Cost Curve") {
      // A record that is not an area, or none, opens nothing, yet the request counts as handled
      // and does not go on to the previous handler.
      if (auto* area = dynamic_cast<TArea*>(request.Record)) KyShowAreaGeneratorCurvesForm(KyMainWindow(), *area, false);
      return KyResultOK;
    }
    // The dynamic models of a generator (a record, its slot, or none yet), modal.
    if (request.Dialog == "Transient Stability Generator Information" && request.Case) {
      // A record wins over the slot. With a generator given, its index in the case is used; with
      // no record and Position 4, the dialog gets slot 4.
      auto* gen = dynamic_cast<TGen*>(request.Record);
      const int slot = gen ? request.Case->GetGenIndex(gen) : request.Position;
      TGenTSOptions dialog(KyMainWindow(), std::nullopt, slot, *request.Case);
      // The dialog lives on the stack and runs modally, so the caller gets its answer only after
      // it has closed.
      return RunModalDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    // The bus grid's merge: the buses of its selected rows, top to bottom, modally; OK only
    // when they were merged.
    if (request.Dialog == case_dialog::BusMerging && request.Case) {
      // Keeps the order of the request and skips records of other types: bus A, a load, bus B
      // gives A, B.
      std::vector<TBus*> buses;
      for (TKyObject* record : request.Records)
        if (auto* bus = dynamic_cast<TBus*>(record)) buses.push_back(bus);
      TMergeBusDlg dialog(KyMainWindow(), *request.Case);
      dialog.LoadFromBuses(buses);
      RunCaseDialog(dialog);
      // The answer comes from the dialog's own Merged() and not from how it was closed, so the
      // caller can tell whether the buses changed.
      return dialog.Merged() ? KyResultOK : KyResultCancel;
    }
    // Like the two dialogs above, this needs a case; without one the request falls through to the
    // previous handler.
    if (request.Dialog == case_dialog::InterfaceDefinitions && request.Case) {
      ShowCaseGridInterfaceDefinitions(*request.Case);
      return KyResultOK;
    }
    if (request.Dialog == "Area Composite Incremental Cost") {
      // The one record is tried as both types. The cast that does not fit gives null, so the form
      // receives an area or a super area, and two nulls when there is no record.
      KyShowAreaCompositeCostForm(KyMainWindow(), dynamic_cast<TArea*>(request.Record),
                                  dynamic_cast<TSuperArea*>(request.Record));
      return KyResultOK;
    }
    // Dialogs not named above go to the handler that was installed before this one, which was
    // captured before the assignment replaced it. With no such handler the answer is Cancel.
    return previous ? previous(request) : KyResultCancel;
  };
  // Reads the setting at each call, so a later change of the option takes effect without
  // installing again.
  KyRunModeDefaultOption() = [] { return KyProgramSettings().RunModeDefault; };
  // The area grid's strip charts open as window events of the main window.
  KyAreaWindowEventSender() = [](TPowerSystem&, const TKyAreaWindowEvent& e) {
    auto* main = dynamic_cast<TKyMainWindow*>(KyMainWindow());
    if (!main) return;
    // The event is handed over with its ownership and is freed after it has run; Refresh lets the
    // sender hold back the redrawing of the displays.
    RunCaseEventNow(*main,
                    std::make_unique<TFormZoomPanEvent>(CaseEventKind("WINDOW"), CaseEventAction("OPEN"), 0, e.FormName,
                                                        e.Left, e.Top, e.Width, e.Height, true, e.Text, nullptr, false),
                    e.Refresh);
  };
}

// The commands hold their own copies of currentCase and show, so whatever those two refer to must
// live as long as the menu commands do.
void FillCaseInformationMenu(QMenu& menu, QWidget* owner, const std::function<TPowerSystem*()>& currentCase,
                             const std::function<void(QWidget*)>& show) {
  for (const TDisplayCaption& c : kCaptions) {
    // A copy for the command to capture, as the loop variable is gone by the time the command is
    // chosen.
    const int id = c.Id;
    if (!FindCaseInfoDisplay(id)) continue;
    // The owner is the context of the connection: once it is destroyed the command no longer runs.
    menu.addAction(QString::fromLatin1(c.Caption), owner, [id, owner, currentCase, show] {
      // The case is asked for when the command is chosen and not when the menu is filled, so one
      // menu serves successive cases; with no case open nothing happens.
      TPowerSystem* ps = currentCase();
      const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(id);
      if (!ps || !display || !display->Create) return;
      // Create may give no window, and then show is not called.
      if (auto* form = static_cast<QWidget*>(display->Create(owner, ps, nullptr, nullptr))) show(form);
    });
  }
  menu.addSeparator();
  // One plots form per case: the command shows the open one again.
  menu.addAction(QStringLiteral("Case Information &Plots..."), owner, [owner, currentCase, show] {
    TPowerSystem* ps = currentCase();
    // Null without a case or when its plots object is of another type; the command then does
    // nothing.
    auto* plots = ps ? dynamic_cast<TKyPlotList*>(ps->Plots()) : nullptr;
    if (!plots) return;
    TKyCasePlotsForm* form = KyFindCasePlotsForm(*plots);
    if (!form) {
      form = new TKyCasePlotsForm(*ps, *plots, owner);
      // Makes the form a top-level window although it has an owner. This comes before show because
      // changing the flag hides a visible widget.
      form->setWindowFlag(Qt::Window, true);
    }
    show(form);
    // A form that was already open may lie behind other windows, so it is brought forward as well
    // as shown.
    form->raise();
  });
  // Unlike the plots form, this list is not searched for first: each choice makes a new window for
  // the present case. The outage list below works the same way.
  menu.addAction(QStringLiteral("GE &Motor Records"), owner, [owner, currentCase, show] {
    if (TPowerSystem* ps = currentCase()) show(new TGEMotorRecList(owner, *ps));
  });
  menu.addAction(QStringLiteral("Generator &Outages"), owner, [owner, currentCase, show] {
    if (TPowerSystem* ps = currentCase()) show(new TGenRecList(owner, *ps, true));
  });
}

}  // namespace ky
