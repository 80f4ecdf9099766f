// The program's own start-up and main window install every hook and request interface that
// the core offers a front end: the questions and file dialogs, the grids' requests, the
// diagram windows' services, the choosers, the open-window requests and the case-replaced
// notices. Each row asks the core whether its hook is there, as the core asks before it uses it.
#include "journeys/JourneyTestCase.h"

#include "app/shell/Program.h"
#include "contour/scene/OnelineStacks.h"

#include <functional>
#include <string>
#include <vector>

#include "app/shell/CaseOnelines.h"
#include "case/tools/OnelineRenumbering.h"
#include "grids/CaseGridPS.h"
#include "grids/forms/FilterDialog.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "ui/ProgressWindow.h"
#include "network/ElementUnitHelpers.h"
#include "objects/FileClass.h"
#include "objects/GridLayoutContainer.h"
#include "oneline/Canvas.h"
#include "oneline/OnelineLink.h"
#include "oneline/OnelineWindow.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casepies/CasePieMenus.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/caseview/ApplyDefaultDrawing.h"
#include "oneline/UnlinkedMark.h"
#include "oneline/caseview/OnelineDisplayOptions.h"
#include "oneline/insert/InsertTools.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "dialogs/dclines/forms/DCLineStabilityTab.h"
#include "stability/forms/TSDataForm.h"
#include "dialogs/generators/forms/GenStabilityTab.h"
#include "dialogs/loads/forms/LoadStabilityTab.h"
#include "plots/PlotChoosers.h"
#include "script/ScriptOnelines.h"
#include "stability/records/TSAttachments.h"
#include "stability/records/TSEngineClasses.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/ChooseBaseObject.h"

namespace ky {
namespace startup_hooks {

// Whether a setter that answers the one installed before has one: it is put back at once.
template <class T>
bool Exchanged(T* (*set)(T*)) {
  // The setter is the only way in used here, so the slot is read by emptying it: set(nullptr)
  // hands back what was there. Until the next line the slot holds null, so nothing that might use
  // the hook belongs between the two calls. With a front end at p, the calls return p and then put
  // p back; with an empty slot, null is written twice and nothing changes.
  T* installed = set(nullptr);
  set(installed);
  // Only the pointer's value is compared; the object behind it is not touched and its ownership
  // does not change.
  return installed != nullptr;
}
// The same swap for hooks held by value as callables. F is deduced from the setter's own
// signature, so the setter must take and return the same type, and that type must have an empty
// default value and convert to bool.
template <class F>
bool ExchangedFunction(F (*set)(F)) {
  // F{} is the empty callable. The one taken out now lives only in this local variable, so it has
  // to be handed back before the function returns or the hook would be lost to whatever runs next.
  F installed = set(F{});
  // Asked before the move below, because a moved-from std::function is left in an unspecified
  // state and could answer either way.
  const bool there = static_cast<bool>(installed);
  set(std::move(installed));
  // The saved answer is returned, as the callable itself has gone back into its slot.
  return there;
}

// One row of the table: a hook and the way to ask for it. The question is stored, not its answer,
// so nothing is asked while the table is being built.
struct THook {
  // Shown when the row fails, so it should tell this hook from the others.
  std::string Name;
  // True means the hook is there. std::function lets rows that capture nothing, the grid hooks or
  // the fixture share one vector.
  std::function<bool()> Installed;
};

// Adds nothing to the journey fixture but the suite's name; program_, which the diagram mode row
// reads, is inherited from it.
class StartupHooks : public test::JourneyTestCase {};

// The body installs nothing itself, so each hook must already be in place when it begins. Rows
// that swap a hook out put it back before they return, which keeps one row from disturbing the
// next.
TEST_F(StartupHooks, TheProgramsStartUpAndMainWindowInstallEveryHookOfTheCore) {
  // Held by reference, so the grid rows read the hooks as they stand when the row runs. Those
  // lambdas capture it by reference too and must not outlive this function.
  const TKyCaseGridHooks& grid = KyCaseGridHooks();
  // Hooks are asked for in whichever way they allow: a getter, a query, a cast of the stored
  // callable to bool, or a swap. The casts test for presence without calling the hook. The EPC row
  // needs both of its callables, so either one missing fails it. The unlinked highlighting row
  // stores the current settings back unchanged and takes the result as its answer.
  const std::vector<THook> hooks = {
      // Questions, notices, the log and the dialogs of files.
      {"message sink", [] { return GetKyMessageSink() != nullptr; }},
      {"log sink", [] { return GetKyLogSink() != nullptr; }},
      {"file dialogs", [] { return Exchanged(&SetKyFileDialogs); }},
      // The grids' front end and what their commands reach.
      {"grid front end", [] { return Exchanged(&SetKyGridFrontEnd); }},
      {"display notices", [] { return Exchanged(&SetKyDisplayNotices); }},
      {"progress windows", [] { return KyProgressWindowHookInstalled(); }},
      {"grids: element dialogs", [&grid] { return static_cast<bool>(grid.ShowDialog); }},
      {"grids: quick power flow list", [&grid] { return static_cast<bool>(grid.ShowBusInQuickList); }},
      {"grids: area/zone/owner filters", [&grid] { return static_cast<bool>(grid.ShowAreaZoneOwnerFilters); }},
      {"grids: generator curves", [&grid] { return static_cast<bool>(grid.ShowGenCurve); }},
      {"grids: shortest path", [&grid] { return static_cast<bool>(grid.ShowShortestPath); }},
      // (The geographic data views say that they are not in this build until their own part
      // installs them.)
      {"grids: bus view", [&grid] { return static_cast<bool>(grid.OpenBusViewOneline); }},
      {"grids: substation view", [&grid] { return static_cast<bool>(grid.OpenSubstationViewOneline); }},
      {"grids: geographic data view", [&grid] { return static_cast<bool>(grid.GeoDataView); }},
      {"grids: geographic data view options", [&grid] { return static_cast<bool>(grid.GeoDataViewOptionsName); }},
      {"model condition dialog's chooser", [] { return ExchangedFunction(&SetKyCriteriaChooser); }},
      {"grids: EPC export of records",
       [&grid] { return static_cast<bool>(grid.EPCSupportsClass) && static_cast<bool>(grid.SaveRecordsAsEPC); }},
      // The stability engine's model classes give the records their states.
      {"stability engine classes", [] { return TxModelStateCount("TTxGENROUMachineModel") > 0; }},
      // The case onelines follow the program's mode.
      {"diagram mode changes", [this] { return static_cast<bool>(program_->Modes().Hooks().DiagramModeChanged); }},
      // The diagram windows.
      {"oneline host", [] { return Exchanged(&SetKyOnelineHost); }},
      {"oneline link host", [] { return Exchanged(&SetOnelineLinkHost); }},
      {"case object menus", [] { return Exchanged(&SetCaseObjectUi); }},
      {"geographic data view symbols' style dialog", [] { return static_cast<bool>(KyGeoDataViewSymbolStyleHook()); }},
      {"case pies' front end", [] { return Exchanged(&SetCasePieFrontEnd); }},
      {"field events of case diagrams", [] { return Exchanged(&SetFieldCaseEvents); }},
      {"repaints from worker threads", [] { return OnelineMainThreadCallInstalled(); }},
      {"texts measured before a paint", [] { return Exchanged(&SetTextMeasure); }},
      {"alignment dialog", [] { return OnelineAlignmentDialogInstalled(); }},
      {"format dialog", [] { return OnelineFormatDialogInstalled(); }},
      {"case onelines' local menu", [] { return OnelineRightReleaseHookInstalled(); }},
      {"contour options dialog", [] { return ExchangedFunction(&SetKyContourOptionsDialog); }},
      {"oneline display options dialog", [] { return ExchangedFunction(&SetKyDisplayOptionsDialog); }},
      {"display options' condition dialog", [] { return ExchangedFunction(&SetKyOnelineConditionDialog); }},
      {"display options' help", [] { return ExchangedFunction(&SetKyOnelineOptionsHelp); }},
      {"display options' 3D handover", [] { return ExchangedFunction(&SetKyOnelineOptionsAppliedIn3D); }},
      {"apply default drawing values dialog", [] { return ExchangedFunction(&SetKyApplyDefaultDrawDialog); }},
      {"unlinked highlighting settings", [] { return StoreUnlinkedHighlight(KyUnlinkedHighlight()); }},
      {"substation layouts", [] { return ExchangedFunction(&SetSubstationLayoutOpener); }},
      {"default field dialogs", [] { return ExchangedFunction(&SetDDFieldSpecificationFactory); }},
      {"open case onelines", [] { return ExchangedFunction(&SetOpenOnelinesProvider); }},
      {"beep", [] { return Exchanged(&SetKyBeepFunction); }},
      {"insert tools' clicks", [] { return static_cast<bool>(KyToolClickHandler()); }},
      {"insertion dialogs", [] { return static_cast<bool>(KyInsertionHooks().SymbolDialog); }},
      {"closest facilities", [] { return static_cast<bool>(KyInsertionHooks().ClosestFacilities); }},
      {"case memo dialog", [] { return static_cast<bool>(KyInsertionHooks().CaseInfoMemo); }},
      {"picture file chooser", [] { return static_cast<bool>(KyInsertionHooks().ChoosePicture); }},
      {"script onelines", [] { return Exchanged(&SetScriptOnelines); }},
      {"case oneline events (3D views)", [] { return Exchanged(&SetCaseOnelineEvents); }},
      {"3D views' stacks from display files", [] { return ExchangedFunction(&SetStacksChangedNotice); }},
      // Choosers.
      {"chooser filters", [] { return Exchanged(&SetChooserFilterServices); }},
      {"plot choosers", [] { return Exchanged(&SetKyPlotChoosers); }},
      {"stability objects' chooser", [] { return TSChooseObjectHookInstalled(); }},
      {"generator dialogs' stability tab", [] { return Exchanged(&SetGenStabilityPageMaker); }},
      {"load dialogs' stability tab", [] { return Exchanged(&SetLoadStabilityPageMaker); }},
      {"DC line dialog's stability tab", [] { return Exchanged(&SetDCLineStabilityPageMaker); }},
      {"stability data windows' data files", [] { return static_cast<bool>(TfrmTransientStabilityData::DataFileCommand()); }},
      // The windows of a case go with it, whatever replaces or closes it.
      {"case going", [] {
         // This setter is called on the list of data models, so it does not fit the plain function
         // pointer that ExchangedFunction takes, and the swap is written out. The list holds an
         // empty handler until the one taken out is returned.
         TKyDataModelList::TModelGoingHandler installed = KyDataModels().SetModelGoingHandler({});
         // Read while the local variable still owns the handler, for the same reason as in
         // ExchangedFunction.
         const bool there = static_cast<bool>(installed);
         // Put back whether or not one was there; an empty handler simply leaves the list without
         // one, as before.
         KyDataModels().SetModelGoingHandler(std::move(installed));
         return there;
       }},
  };
  // EXPECT_TRUE carries on after a failure, so one run names all the missing hooks: with "beep"
  // and "plot choosers" both absent, two failures are reported and the other rows are still asked.
  for (const THook& hook : hooks) EXPECT_TRUE(hook.Installed()) << hook.Name;
}

}  // namespace startup_hooks
}  // namespace ky
