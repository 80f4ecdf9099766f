#include "app/forms/CaseToolRequests.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/forms/CaseEventHost.h"
#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/shell/CaseCommands.h"
#include "app/shell/Program.h"
#include "case/FaultSolverHook.h"
#include "case/PowerSystem.h"
#include "case/basecase/BaseCase.h"
#include "case/forms/EquipmentTransferForm.h"
#include "case/forms/FileDialogs.h"
#include "case/forms/SelectObjectsDialog.h"
#include "case/forms/SplitBusDialog.h"
#include "dialogs/branches/forms/AutoTapLineDialog.h"
#include "files/CaseFileDispatch.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/forms/PowerFlowListForms.h"
#include "grids/forms/TopologyCompareForm.h"
#include "network/branches/TRLine.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/insert/InsertTools.h"
#include "network/events/TimedEvent.h"
#include "network/groups/Area.h"
#include "objects/FileTypeTable.h"
#include "oneline/OpenWindows.h"
#include "oneline/autoinsert/AutoInsert.h"
#include "oneline/caseview/KyForm.h"
#include "plots/events/WindowEvents.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "objects/KyDataModelHolder.h"

namespace ky {

void ShowEquipmentMover(TKyMainWindow& window, TBus* origin, TBus* destination) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  auto* form = new TfrmEquipmentTransfer(&window, *ps, origin, origin != nullptr, destination, destination != nullptr);
  LayOutStubsAfterMoves(*form, window.ActiveCaseOneline());
  window.ShowCaseToolWindow(form);
}

void LayOutStubsAfterMoves(TfrmEquipmentTransfer& form, TKyForm* oneline) {
  if (!oneline) return;
  // The window is found again by its token: it may have closed while the mover was open.
  form.SetAfterMove([token = OpenOnelineWindowToken(*oneline)](TBus& destination) {
    if (auto* window = dynamic_cast<TKyForm*>(OpenOnelineWindowOfToken(token)))
      ResetStubLocationsAtBus(*window, destination);
  });
}

void ShowSplitBusDialog(TKyMainWindow& window, TBus* bus) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  // The new bus is drawn beside the existing one on the case diagram the command came from.
  TKyForm* oneline = window.ActiveCaseOneline();
  const std::uint64_t token = oneline ? OpenOnelineWindowToken(*oneline) : 0;
  TfrmSplitBus dialog(&window, *ps, bus);
  if (dialog.exec() != QDialog::Accepted || !dialog.GetNewBus()) return;
  if (auto* drawn = oneline ? dynamic_cast<TKyForm*>(OpenOnelineWindowOfToken(token)) : nullptr;
      drawn && dialog.GetExistingBus())
    AddSplitBusSymbol(*drawn, *dialog.GetExistingBus(), *dialog.GetNewBus());
  ShowEquipmentMover(window, dialog.GetExistingBus(), dialog.GetNewBus());
  window.RefreshAllDisplays();
}

void SaveExternalSystemRequest(TKyMainWindow& window, bool withTies) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  const auto dialog = [&window](std::string& fileName, std::uint8_t& fileType) {
    QFileDialog box(&window, QObject::tr("Save External System"), QString::fromStdString(fileName));
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setNameFilters(QtNameFilters(KySaveDialogFilter()));
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
    const int index = static_cast<int>(box.nameFilters().indexOf(box.selectedNameFilter())) + 1;
    fileType = KyFileTypeFromSaveIndex(index).value_or(0);
    fileName = box.selectedFiles().front().toStdString();
    return true;
  };
  SaveExternalSystemCommand(*ps, withTies, dialog);
}

namespace {

// The modal auto-tap dialog on the full case, starting on `line` (none: no line chosen).
void RunAutoTapLine(TKyMainWindow& window, TTRLine* line, int percent) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  TAutoTapLineDlg dialog(*ps, &window);
  dialog.SetInitial(line, percent);
  dialog.exec();
  if (!dialog.TapDone()) return;
  // Tapped from a case diagram in Edit mode: the tap bus joins the diagram at the click.
  if (auto* form = dynamic_cast<TKyForm*>(GetActiveOnelineForm()); form && line && form->IsEditMode() && dialog.TapBusNumber() > 0)
    InsertTapBusSymbol(*form, dialog.TappedFromBus(), dialog.TappedToBus(), dialog.TapBusNumber(), form->LastClickX,
                       form->LastClickY);
  window.RefreshAllDisplays();
}

}  // namespace

void AutoTapLineRequest(TKyMainWindow& window, TKyObject* element, int percent) {
  if (auto* line = dynamic_cast<TTRLine*>(element)) RunAutoTapLine(window, line, percent);
}

void InstallPostedGridAuxLoads(TKyMainWindow& window) {
  // A handler left behind by a window that has gone loads nothing.
  SetGridAuxLoadHandler([alive = QPointer<TKyMainWindow>(&window)](const TKyGridAuxLoadRequest& request,
                                                                  std::function<void()> done) {
    if (!alive) {
      if (done) done();
      return;
    }
    TKyMainWindow* host = alive.data();
    QTimer::singleShot(0, host, [host, request, done = std::move(done)] {
      TKyGenericDataModel* model = request.Model;
      if (model && (model == GetModelAt(KyFullCaseSlot) || model == GetModelAt(KyConsolidatedCaseSlot))) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TAuxLoadOptions options;
        options.Classes = request.Classes.empty() ? nullptr : &request.Classes;
        std::string error;
        const bool loaded = LoadAuxDataFile(request.FileName, model, error, GetKyLogSink(), options);
        QApplication::restoreOverrideCursor();
        if (!loaded) KyShowMessageOK(UTF8ToWide(error));
      }
      if (done) done();
      host->RefreshAllDisplays();
    });
  });
}

void InstallCaseToolRequestCommands(TKyMainWindow& window) {
  TKyCommandRegistry& c = window.Commands();
  c.Bind("mnuBusSplit", [&window] { ShowSplitBusDialog(window, nullptr); });
  // The Y-bus display, after the Y-bus of the active model is built when it has none.
  c.Bind("YBus", [&window] {
    TPowerSystem* ps = GetCurrentPowerSystem(false);
    if (!ps) return;
    if (!ps->IsYBusBuilt()) ps->BuildYBus();
    window.OpenCaseInfoDisplay(57);
  });
  // Tap Transmission Line: modal, no line chosen, half way along.
  c.Bind("TapTransmissionLine1", [&window] { RunAutoTapLine(window, nullptr, 50); });
  // Set Selected Field for Network Cut: modal.
  c.Bind("SetSelectedField1", [&window] {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return;
    TfrmSelectObjects dialog(&window, *ps);
    dialog.exec();
    window.RefreshAllDisplays();
  });
  // The area strip charts of the chart area (the case's first area): its control error, its
  // load and generation, its average cost and its losses.
  static const std::pair<const char*, const char*> kCharts[] = {{"ACEChart1", "ACE"},
                                                                {"LoadGenChart1", "LOADGEN"},
                                                                {"AverageCostperMWHChart1", "AVGMWHCOST"},
                                                                {"AreaLossesChart1", "LOSS"}};
  for (const auto& [command, chart] : kCharts)
    c.Bind(command, [&window, name = chart] {
      TPowerSystem* ps = GetPowerSystem();
      if (!ps || ps->AreaCount() < 1) return;
      RunCaseEventNow(window, std::unique_ptr<TEvent>(NewChartCommandEvent(name, ps->GetArea(1)->GetNumber())));
    });
  // How the onelines show fault results: a mode is taken only while the case holds valid
  // fault results; the displays are refreshed and the buttons show the present mode.
  static const char* const kFaultModes[] = {"dxBarBtnFaultNormal", "dxBarBtnFaultAll", "dxBarBtnFaultPhaseA",
                                            "dxBarBtnFaultPhaseB", "dxBarBtnFaultPhaseC"};
  for (int mode = 0; mode < 5; ++mode)
    c.Bind(kFaultModes[mode], [&window, mode] {
      TPowerSystem* ps = GetPowerSystem();
      if (ps && ps->GetFaultSolver() && ps->GetFaultSolver()->FaultResultsValid()) ps->FaultSettings().DisplayMode = mode;
      window.RefreshAllDisplays();
      const int shown = ps ? ps->FaultSettings().DisplayMode : 0;
      for (int other = 0; other < 5; ++other)
        if (QAction* action = window.Command(kFaultModes[other])) action->setChecked(other == shown);
    });
  c.Bind("NewPowerFlowList1", [&window] {
    if (TPowerSystem* ps = GetCurrentPowerSystem(false)) window.ShowCaseToolWindow(new TPoutRecList(&window, *ps));
  });
  c.Bind("StructDiff1", [&window] {
    TPowerSystem* ps = GetCurrentPowerSystem(false);
    if (ps && GetBaseCase()) window.ShowCaseToolWindow(new TfrmBaseCaseTopologyCompare(&window, GetBaseCase(), *ps));
  });
}

}  // namespace ky
