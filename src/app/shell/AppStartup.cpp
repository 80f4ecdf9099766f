#include "app/shell/AppStartup.h"

#include <malloc.h>

#include <cfenv>
#include <chrono>
#include <cstdlib>

#include "analysis/atc/ATCServices.h"
#include "analysis/transfer/ATCAuxTypes.h"
#include "app/shell/CaseBoundListsSnapshot.h"
#include "app/shell/CaseOnelines.h"
#include "app/shell/ModuleSettings.h"
#include "app/shell/ProgramSettings.h"
#include "app/shell/CaseSession.h"
#include "app/shell/CaseTemplate.h"
#include "app/shell/StartupRegistrations.h"
#include "app/shell/UserLocale.h"
#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/economics/EconomicsServices.h"
#include "analysis/fault/FaultGrids.h"
#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "analysis/opf/OPFStateRecord.h"
#include "analysis/pv/PVObjectTypes.h"
#include "analysis/qv/QVObjectTypes.h"
#include "analysis/scopf/SCOPFGrids.h"
#include "analysis/scopf/SCOPFObjectTypes.h"
#include "analysis/sensitivity/SensitivityServices.h"
#include "analysis/timestep/TimeStepResultGrids.h"
#include "app/shell/ShortCutObjects.h"
#include "case/tools/BusMerge.h"
#include "case/tools/CrossCompoundIDs.h"
#include "case/tools/OnelineRenumbering.h"
#include "contour/ps/ContourTypePS.h"
#include "contour/scene/ContourScene.h"
#include "contour/scene/OnelineStacks.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "foundation/KyRegistry.h"
#include "grids/CaseGridLayouts.h"
#include "grids/expressions/ExpressionServices.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/GridDisplayServices.h"
#include "grids/OlderTextRecords.h"
#include "grids/expressions/ValueMapping.h"
#include "network/branches/BuiltInLineParameterCalculator.h"
#include "objects/ExplorerNodeTable.h"
#include "objects/StatusText.h"
#include "objects/SupplementalData.h"
#include "oneline/geography/DBaseTable.h"
#include "oneline/geography/GeoDataViewOptions.h"
#include "oneline/geography/SelectionByCriteria.h"
#include "oneline/caseview/CriteriaElementHooks.h"
#include "oneline/caseview/DisplaySetTypes.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/caseview/SavedViewType.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"
#include "oneline/UnlinkedMark.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casegroups/FaultDisplayStore.h"
#include "oneline/casegroups/GeoDataViewObjects.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/busview/BusViewOptionSets.h"
#include "oneline/busview/ViewOpeners.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/insert/InsertTools.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/OnelineNotifier.h"
#include "oneline/defaults/DefaultDrawingAux.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/io/DisplayAuxFile.h"
#include "oneline/io/FormattingListFile.h"
#include "oneline/io/GeoDataViewStyleCaseList.h"
#include "oneline/io/HintDefinitionTypes.h"
#include "oneline/io/HintValuesFile.h"
#include "oneline/io/StyleAuxBlocks.h"
#include "oneline/io/OnelineWindowExtras.h"
#include "oneline/layout/BreakerShapes.h"
#include "oneline/options/WindowBlockReaders.h"
#include "analysis/simulation/EventScript.h"
#include "options/ApplicationOptions.h"
#include "plots/grids/PlotRecordServices.h"
#include "script/ScriptCommands.h"
#include "stability/plots/TSPlots.h"
#include "stability/records/StabilityRecords.h"
#include "stability/run/TSEngineClassRegistry.h"

namespace ky {

namespace {

// The process's allocator keeps large freed blocks for the next ones.
void KeepFreedMemoryForReuse() {
  // Blocks up to 32 MiB come from the heap, and up to 64 MiB freed at its top stay with it:
  // what the open of a case frees (its text, the reader's tables) is then taken again by
  // the structures Run mode and the first solution build, whose pages are already the
  // process's, rather than each large block being mapped afresh and every page of it
  // faulted in on its first touch. (The allocator's own rule starts both at 128 KiB and
  // raises them only as blocks are freed.) Larger blocks are still mapped and returned.
  constexpr int kMiB = 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, 32 * kMiB);
  mallopt(M_TRIM_THRESHOLD, 64 * kMiB);
}

}  // namespace

int RunProgramStartup() {
  static int calls = 0;
  if (calls++ > 0) return calls - 1;
  // Divisions by zero and overflows give infinities or NaN in every analysis.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
  KeepFreedMemoryForReuse();
  std::srand(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // Numbers and dates shown to the user follow the user's locale.
  LoadUserLocaleSettings();
  // The modules' remembered choices and switches start from their initial values.
  ApplyModuleSettingsInitialValues();
  // The tools' option classes first: the case offers their options as object types; so it
  // does its advanced filters.
  RegisterAllOptionClasses();
  RegisterFilterServices();
  // Every case made from here on keeps its case information plots (and the plot records).
  RegisterPlotRecordServices();
  // Cases own their model expressions and criteria from the first case on.
  RegisterExpressionServices();
  RegisterForeignCaseFormats();
  // A case opened in place of the present one starts from a new case's lists, as New Case.
  SetCaseBoundListsReset(&ClearCaseBoundLists);
  SetCaseBoundListsSnapshot(&TakeCaseBoundListsSnapshot);
  // The transient-stability model records: the readers of their families and their
  // object types.
  RegisterStabilityRecords();
  // The engine's model classes give the records their states (result selections, state grids).
  RegisterTxEngineModelClasses();
  // The case's stability plot definitions and their object types.
  RegisterTSPlots();
  RegisterAuxFileServices();
  // Cases own their custom case information displays; the grid types' layouts are made.
  RegisterGridDisplayServices();
  // Older text data files (direction records and the group records) load through the
  // auxiliary file loader.
  InstallOlderTextRecordReader();
  // Entered status texts mean what the grids' status mapping says.
  SetStatusTextMapper(&KyMapStatusText);
  RegisterSupplementalDataLayouts();
  RegisterCaseGridLayouts();
  RegisterScriptCommands();
  // The diagram commands of scripts act on the onelines of the installed host.
  InstallScriptOnelineService();
  // Contingency runs solve and copy cases through the power flow and the files.
  RegisterContingencyEngine();
  // Fault analysis keeps its data in the native case file.
  RegisterFaultAnalysis();
  RegisterFaultGridLayouts();
  // Economic dispatch in the power flow weighs units by their loss penalty factors.
  RegisterSensitivityServices();
  // Unit commitment and market power analysis keep their marks in the native case file.
  RegisterEconomicsServices();
  // The cross-compound ID pairs that cost curves are read with, as the user last left them.
  CrossCompoundIDs().LoadFromSettings(KyRegistry());
  // Contingency violations take their PTDF and OTDF from the transfer factors.
  RegisterTransferCapabilityServices();
  // Transfer analysis scenarios, their changes and the limiters travel in auxiliary files.
  RegisterTransferAnalysisObjectTypes();
  // PV results are object types of the case, read and written by auxiliary files.
  RegisterPVObjectTypes();
  // The keyboard shortcuts are an object type of the case (auxiliary files hold them).
  RegisterShortCutObjectType();
  // So are the QV curves.
  RegisterQVObjectTypes();
  // The security-constrained OPF's candidates are object types of the case too; a solved OPF
  // and its candidates are kept in the native case file.
  RegisterSCOPFObjectTypes();
  RegisterSCOPFGridLayouts();
  RegisterTimeStepResultGridLayouts();
  RegisterOPFFileServices();
  // Templates (.kyt) are written through the save dispatcher.
  RegisterCaseTemplateFiles();
  // Branch R, X, B and ratings from conductor type and tower configuration.
  InstallBuiltInLineParameterCalculator();
  // The model explorers' folders and roots, before any subsystem registers its nodes.
  RegisterExplorerFolders();
  // Diagram files name their object classes by code; the case file keeps the diagrams'
  // display object conditions.
  RegisterOnelineObjectClasses();
  // The case diagram symbols and element fields by code, the breakers' figures, and the
  // owners of the window settings record's blocks with the pie chart options look-up.
  RegisterElementFieldClasses();
  // The case diagram's own classes: case-bound buses, devices, branches and fields; the
  // area, zone, super area, substation, owner, bus hub and injection group symbols; the
  // geographic data view objects; the fields of areas, zones, super areas, owners and
  // substations; the branch pies, flow arrows and gauges.
  RegisterCaseBoundSymbolClasses();
  // Devices moved and branches reconnected by the case re-key their symbols on every oneline.
  InstallCaseOnelineNotifier();
  RegisterAreaZoneSymbolClasses();
  RegisterSubsystemSymbolClasses();
  RegisterSubstationSymbolClasses();
  RegisterGeoDataViewObjectClasses();
  RegisterGroupFieldClasses();
  RegisterOwnerSubstationFieldClasses();
  RegisterCasePieClasses();
  RegisterInterfaceObjectClasses();
  // A press on a case diagram inserts the object of the insert tool the user armed.
  RegisterOnelineInsertion();
  // A fault point along a branch shows on the case diagrams that show the branch until it
  // goes.
  SetFaultDisplayHook([](TFaultDisplayNotice notice, const TPowerSystemSC& solver) {
    if (notice == TFaultDisplayNotice::FaultPointRemoved) {
      EndFaultDisplayOnDiagrams();
    } else if (notice == TFaultDisplayNotice::FaultPointInserted) {
      const TTRLine* faulted = solver.FaultedBranch();
      const TBus* point = solver.Case().GetBusByNumber(solver.FaultPointBusNumber());
      if (faulted && point) ShowFaultPointOnDiagrams(*faulted, *point, solver.FaultLocation() / 100.0);
    }
  });
  InstallBreakerFigures();
  InstallWindowBlockReaders();
  // The 3D view's settings in the oneline files (kept with the window for its 3D view).
  RegisterThreeDViewSettingsReader();
  RegisterThreeDStackRecords();
  // Diagrams mark the objects that found no record as the user's settings say.
  SetUnlinkedHighlightSource([] {
    const TKyProgramSettings& s = KyProgramSettings();
    return TKyUnlinkedHighlight{s.HighlightUnlinkedObjects, s.HighlightUnlinkedColor, s.HighlightUnlinkedMinSize,
                                s.HighlightUnlinkedExtraLineWidth};
  });
  SetUnlinkedHighlightStore([](const TKyUnlinkedHighlight& h) {
    TKyProgramSettings& s = KyProgramSettings();
    s.HighlightUnlinkedObjects = h.On;
    s.HighlightUnlinkedColor = h.Color;
    s.HighlightUnlinkedMinSize = h.MinSize;
    s.HighlightUnlinkedExtraLineWidth = h.ExtraLineWidth;
  });
  RegisterDisplayAuxSubDataHandlers();
  RegisterOnelineCaseFileBlock();
  // The case file keeps the arrangement of its oneline windows.
  RegisterOnelineArrangementBlock();
  // Bus and group renumbering renumber the objects of the open case onelines too.
  SetOpenOnelinesProvider([] {
    std::vector<IKyCaseOneline*> onelines;
    for (TNWin* window : OpenOnelineWindows())
      if (auto* oneline = dynamic_cast<IKyCaseOneline*>(window)) onelines.push_back(oneline);
    return onelines;
  });
  // Buses merged into one leave the open onelines with the branches between them.
  SetBusMergeDiagramEraser([](const TKyObject& record) {
    for (TNWin* window : OpenOnelineWindows()) window->DeleteObjectsLinkedTo(&record, nullptr, true, false);
  });
  // The default drawing sets of new diagram objects are object types of the case too.
  RegisterDefaultDrawingObjectTypes();
  RegisterDisplaySetObjectTypes();
  // The case's bus view option sets (case file block and auxiliary type), and the bus and
  // substation views opened from the grids and the main window's requests.
  RegisterBusViewOptionSetTypes();
  InstallViewOpeners();
  RegisterSavedViewType();
  // Case diagrams contour their power-system symbols.
  RegisterPSContourTypes();
  RegisterCriteriaElementHooks();
  RegisterFormattingListFileServices();
  RegisterHintValuesFileServices();
  RegisterHintDefinitionObjectType();
  RegisterStyleAuxSubDataHandlers();
  RegisterGeoDataViewStyleCaseServices();
  RegisterGeoDataViewOptionsCaseServices();
  RegisterSelectionCommands();
  RegisterShapeFileServices();
  // A formatting set's blinking switched on or off: the open diagrams follow.
  SetDFBlinkListener([] { UpdateConditionalBlinking(); });
  // The layouts of the grid types no module has made, and the explorers' nodes.
  RegisterStartupGridLayouts();
  RegisterStartupExplorerNodes();
  // A case read with an initial event script runs its events due at time 0.
  RegisterSimulationInitialScript();
  return 0;
}

}  // namespace ky
