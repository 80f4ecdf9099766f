// The OPF result grids (see OPFResultGrids.h).
#include "analysis/scopf/OPFResultGrids.h"

#include "analysis/opf/OPFConstraint.h"
#include "analysis/opf/OPFEntry.h"
#include "case/OPFSystem.h"
#include "case/OPFVariable.h"
#include "case/PowerSystem.h"
#include "case/tools/CaseInformation.h"
#include "foundation/StringClass.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/CaseGridPS.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/groups/Area.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/NomogramInterface.h"
#include "options/OPFOptions.h"

namespace ky {

namespace {

// Stands in the width place of an entry that has to state the value after the width but wants no
// width of its own.
constexpr int kWide = KyDefaultWidth;

// Opens a layout: the final true is passed in the first group of columns of each layout here, and
// the groups that follow call KyAddDefaultColumns without it. Keep that split when adding a group.
void AddColumns(TKyStringGridCust& layout, std::initializer_list<TKyDefaultColumn> columns, int width) {
  KyAddDefaultColumns(layout, columns, width, true);
}

// The reserve columns of generators and loads (locations 0 regulating, 1 spinning, 2
// supplemental): the unit's key, what it offers, Low before the amounts, High between the
// amounts and their limits, then the prices.
void AddUnitReserveColumns(TKyStringGridCust& layout, std::string_view id, std::initializer_list<TKyDefaultColumn> low,
                           std::initializer_list<TKyDefaultColumn> high, int width) {
  // The groups are added one after the other, so the order of these calls is the order of the
  // columns. For generators that reads key, offers, GenMWMin and GenMW, reserve amounts, GenMWMax,
  // reserve limits, prices.
  KyAddDefaultColumns(layout,
                      {{"BusNum"}, {"BusName"}, {id}, {"OPFReserveAvailable"}, {"OPFReserveAvailable", 1},
                       {"OPFReserveAvailable", 2}},
                      width, true);
  KyAddDefaultColumns(layout, low, width);
  // Regulating reserve has an up and a down amount; spinning and supplemental have up alone, so
  // the down field appears once, at location 0. The limits below follow the same pattern.
  KyAddDefaultColumns(layout,
                      {{"OPFReserveMWUp"}, {"OPFReserveMWDown"}, {"OPFReserveMWUp", 1}, {"OPFReserveMWUp", 2}}, width);
  KyAddDefaultColumns(layout, high, width);
  KyAddDefaultColumns(layout,
                      {{"OPFReserveMaxUp"}, {"OPFReserveMaxDown"}, {"OPFReserveMaxUp", 1}, {"OPFReserveMaxUp", 2},
                       {"OPFReservePrice"}, {"OPFReservePrice", 1}, {"OPFReservePrice", 2}},
                      width);
}

// The reserve requirement and result fields of areas, zones and super areas.
void AddGroupReserveColumns(TKyStringGridCust& layout, int width) {
  // No key columns are added here and the opening flag is not passed, so the caller must first add
  // the number or name columns with AddColumns.
  KyAddDefaultColumns(layout,
                      {{"OPFBGOReserveEnforce"},       {"OPFBGRReserveEnforce"},      {"OPFBGCReserveEnforce"},
                       {"OPFBGSpinPercentEnforce"},    {"OPFBGSpinPercentValue"},     {"OPFBGRReserveMWUp"},
                       {"OPFBGRReserveMWDown"},        {"OPFBGSReserveMW"},           {"OPFBGXReserveMW"},
                       {"OPFBGCReserveMW"},            {"OPFBGOReserveMW"},           {"OPFBGRReserveMaxUp"},
                       {"OPFBGRReserveMaxDown"},       {"OPFBGSReserveMax"},          {"OPFBGXReserveMax"},
                       {"OPFBGRReserveCostUp"},        {"OPFBGRReserveCostDown"},     {"OPFBGSReserveCost"},
                       {"OPFBGXReserveCost"},          {"OPFBGCReserveCost"},         {"OPFBGOReserveCost"},
                       {"OPFBGOReserveMargPrice"},     {"OPFBGRReserveMargPriceUp"},  {"OPFBGRReserveMargPriceDown"},
                       {"OPFBGCReserveMargPrice"},     {"OPFBGOReserveBenefit"},      {"OPFBGRReserveBenefitUp"},
                       {"OPFBGRReserveBenefitDown"},   {"OPFBGCReserveBenefit"}},
                      width);
}

}  // namespace

// ---- Areas ----

TKyOPFAreaStringGrid::TKyOPFAreaStringGrid(TPowerSystem* ps) : TKyAreaStringGrid(ps) { HelpContext = 1023; }

// Entries without a width take defaultColumnWidth_; those with a number keep that width whatever
// the grid's default is.
void TKyOPFAreaStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout,
             {{"AreaNum", 0, kWide, 0},
              {"AreaName", 0, kWide, 0},
              {"BGAGC", 0, 75, 0},
              {"OPFAreaXFPS", 0, kWide, 0},
              {"OPFAreaLineLim", 0, 75, 0},
              {"OPFAreaInterfaceLim", 0, 75, 0},
              {"OPFAreaLoadMW", 0, 75, 0},
              {"OPFAreaDCLineMW", 0, 75, 0},
              {"AreaLPOPFUseMargLoss", 0, 75, 0},
              {"BGLambdaAvg"},
              {"BGLambdaSD"},
              {"BGLambdaMin"},
              {"BGLambdaMax"},
              {"BGReportLimits"},
              {"BGReportLimMinKV", 0, 80},
              {"BGReportLimMaxKV", 0, 80}},
             defaultColumnWidth_);
}

// The base items go in first, so the curves item is added after them. Its handler ignores the
// result of ShowAreaCurves, and choosing it without an area in the current row does nothing.
void TKyOPFAreaStringGrid::AddLocalMenuItems() {
  TKyAreaStringGrid::AddLocalMenuItems();
  AddLocalMenuItem(KyPmiGenICCurves, GetPmiText("Lisrarea", KyPmiGenICCurves), [this] { ShowAreaCurves(); });
}

// Returns false, with nothing shown, when the current row holds no area or when no
// ShowGeneratorCurves handler has been set. The cast also turns a null record into the first of
// these cases.
bool TKyOPFAreaStringGrid::ShowAreaCurves() {
  auto* area = dynamic_cast<TArea*>(GetRecord(CurrentRow()));
  if (!area || !ShowGeneratorCurves) return false;
  ShowGeneratorCurves(*area, true);
  return true;
}

// ---- Buses ----

TKyOPFBusStringGrid::TKyOPFBusStringGrid(TPowerSystem* ps) : TKyBusStringGrid(ps) { HelpContext = 1024; }

void TKyOPFBusStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout, {{"BusNum"}, {"BusName"}, {"AreaName"}, {"BusMCMW"}, {"BusMCMVAR"}, {"BusMCVolt"}},
             defaultColumnWidth_);
}

// The base call sets up the menu first; these two calls then override it for Insert and Delete.
// Inserting a bus is hidden here while deleting stays on offer.
void TKyOPFBusStringGrid::SetLocalMenuOptions() {
  TKyBusStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert"}, false);
  ShowLocalMenuItems({"KYS_PMI_Delete"}, true);
}

// ---- Zones ----

TKyOPFzoneStringGrid::TKyOPFzoneStringGrid(TPowerSystem* ps) : TKyZoneStringGrid(ps) { HelpContext = 0; }

void TKyOPFzoneStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout, {{"ZoneNum"}, {"ZoneName"}, {"BGLambdaAvg"}, {"BGLambdaSD"}, {"BGLambdaMin"}, {"BGLambdaMax"}},
             defaultColumnWidth_);
}

// ---- DC lines ----

TKyOPFDCLStringGrid::TKyOPFDCLStringGrid(TPowerSystem* ps) : TKyDCLStringGrid(ps) { HelpContext = 2053; }

// Fills a dialog request for the current row's DC line instead of opening a form directly. The
// request carries both the line and its index in the case. Without a DC line in the row, or
// without a case, nothing opens.
void TKyOPFDCLStringGrid::DoShowDialog() {
  auto* line = dynamic_cast<TDCLine*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  if (!line || !ps) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::DCLineOptions);
  request.Case = ps;
  request.Record = line;
  request.Position = ps->GetDCLineIndex(line);
  request.OnelineForm = OnelineForm();
  // The page the dialog opens on, by its title.
  request.ID = "OPF";
  KyShowCaseDialog(request);
  // The dialog can change the line's settings, so the rows are read again once the call returns.
  RefreshData();
}

// Bus, MW and Mvar fields appear twice, at locations 0 and 1, one for each end of the line. Both
// ends share the field name, so a changed location silently shows the other end.
void TKyOPFDCLStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout,
             {{"DCLID", 0, kWide, 1},
              {"BusNum", 0, 80, 1},
              {"BusName", 0, 80, 1},
              {"BusNum", 1, 80, 1},
              {"BusName", 1, 80, 1},
              {"DCLLPControl", 0, 70, 1},
              {"DCLMode", 0, 85, 1},
              {"DCLSetPointMag", 0, kWide, 1},
              {"DCLSetPointSpecifiedEnd", 0, kWide, 1},
              {"DCLMinSetVL", 0, kWide, 1},
              {"DCLMaxSetVL", 0, kWide, 1},
              {"DCLSetVolt", 0, kWide, 1},
              {"DCLMW", 0, kWide, 1},
              {"DCLMVR", 0, kWide, 1},
              {"DCLMW", 1, kWide, 1},
              {"DCLMVR", 1, kWide, 1}},
             defaultColumnWidth_);
}

// ---- Loads ----

TKyOPFLoadStringGrid::TKyOPFLoadStringGrid(TPowerSystem* ps) : TKyLoadStringGrid(ps) { HelpContext = 2047; }

// Many columns use fields whose names begin with Gen although the records are loads: the cost,
// limit and LP fields are read under the same names for both kinds of unit.
void TKyOPFLoadStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout,
             {{"BusNum", 0, 65},
              {"BusName"},
              {"LoadID", 0, 45},
              {"AreaName"},
              {"GenAGCAble", 0, 45},
              {"LoadMW", 0, 70, 1},
              {"GenExtraOMCost"},
              {"GenCostMultiplier", 0, kWide, 3},
              {"GenProdCost", 0, 70},
              {"BusMCMW"},
              {"GenICost", 1},
              {"GenLPOrgMW", 0, 70, 1},
              {"GenLPOrgCost", 0, 70},
              {"GenLPDeltaMW", 0, 70, 1},
              {"GenLPDeltaCost", 0, 70},
              {"GenMWMin", 0, 70, 1},
              {"GenMWMax", 0, 70, 1},
              {"GenCostCurvePoints"},
              {"GenLMPProfitUnscaled"}},
             defaultColumnWidth_);
}

// ---- Generators ----

TKyOPFGenStringGrid::TKyOPFGenStringGrid(TPowerSystem* ps) : TKyGenStringGrid(ps) { HelpContext = 1025; }

// Compared with the load layout this one adds the fast start, GenLPMW, cost model and fuel type
// columns, and shows GenMW where loads show LoadMW.
void TKyOPFGenStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout,
             {{"BusNum", 0, 65},
              {"BusName"},
              {"GenID", 0, 45},
              {"AreaName"},
              {"GenAGCAble", 0, 45},
              {"GenOPFFastStart", 0, 60},
              {"OPFGenFastStartStatus", 0, 85},
              {"GenLPMW", 0, 85},
              {"GenMW", 0, 70},
              {"GenExtraOMCost"},
              {"GenCostMultiplier"},
              {"GenProdCost", 0, 70},
              {"BusMCMW"},
              {"GenICost", 1},
              {"GenLPOrgMW", 0, 70},
              {"GenLPOrgCost", 0, 70},
              {"GenLPDeltaMW", 0, 70},
              {"GenLPDeltaCost", 0, 70},
              {"GenMWMin", 0, 70},
              {"GenMWMax", 0, 70},
              {"GenCostModel"},
              {"GenCostCurvePoints"},
              {"GenFuelType"},
              {"GenLMPProfitUnscaled"}},
             defaultColumnWidth_);
}

void TKyOPFGenStringGrid::AddLocalMenuItems() {
  TKyGenStringGrid::AddLocalMenuItems();
  AddLocalMenuItem(KyPmiGraphPiecewiseLinearMarginalCostCurve,
                   GetPmiText("Lisogen", KyPmiGraphPiecewiseLinearMarginalCostCurve),
                   [this] { ShowMarginalCostCurve(); });
}

// Needs a generator with a bid curve, since the item graphs a piecewise linear curve, and a
// ShowGenCurve handler. If one of these is lacking it returns false and shows nothing.
bool TKyOPFGenStringGrid::ShowMarginalCostCurve() {
  auto* gen = dynamic_cast<TGen*>(GetRecord(CurrentRow()));
  if (!gen || !gen->GetBidCurve() || !ShowGenCurve) return false;
  ShowGenCurve(*gen, 3, true, GetBmcText("LisRGen", "KYS_BMC_GeneratorIncrementalCostCurve"));
  return true;
}

// ---- Phase shifters ----

TKyOPFPSStringGrid::TKyOPFPSStringGrid(TPowerSystem* ps) : TKyXFStringGrid(ps, true) { HelpContext = 1032; }

// The circuit column belongs to the key: parallel branches share both buses and can be told apart
// by their circuit alone.
void TKyOPFPSStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout,
             {{"BusNum", 0, 80, 1},
              {"BusName", 0, 80, 1},
              {"BusNum", 1, 80, 1},
              {"BusName", 1, 80, 1},
              {"LineCircuit", 0, 50, 1},
              {"OPFAreaXFPS", 0, kWide, 1},
              {"XFAuto", 0, kWide, 1},
              {"LinePhase", 0, kWide, 1},
              {"XFPSLPOrgPhase", 0, kWide, 1},
              {"XFPSLPDeltaPhase", 0, kWide, 1},
              {"XFTapMin", 0, kWide, 5},
              {"XFTapMax", 0, kWide, 5}},
             defaultColumnWidth_);
}

// ---- Super areas ----

TKyOPFSuperAreaStringGrid::TKyOPFSuperAreaStringGrid(TPowerSystem* ps) : TKySuperAreaStringGrid(ps) {
  HelpContext = 1030;
}

// A super area is keyed by its name, with no number column as areas and zones have, and the name
// gets a wider column of 120.
void TKyOPFSuperAreaStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout,
             {{"SAName", 0, 120},
              {"BGAGC"},
              {"SANumAreas"},
              {"SALPOPFUseMargLoss"},
              {"BGLambdaAvg"},
              {"BGLambdaSD"},
              {"BGACE"},
              {"BGGenMW"},
              {"BGLoadMW"},
              {"BGTotSchedMW"},
              {"BGIntMW"},
              {"BGLossMW"},
              {"BGLambdaMin"},
              {"BGLambdaMax"}},
             defaultColumnWidth_);
}

// ---- OPF variables ----

TKyOPFVarStringGrid::TKyOPFVarStringGrid(TPowerSystem* ps, int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, nullptr, &TOPFVariable::StaticClass(), ps) {}

void TKyOPFVarStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout,
             {{"OPFVarPos", 0, kWide, 4},
              {"OPFVarType", 0, kWide, 4},
              {"OPFVarRec", 0, kWide, 4},
              {"OPFVarValue", 0, kWide, 4},
              {"OPFVarLam", 0, kWide, 4}},
             defaultColumnWidth_);
}

// Paste is switched on after the base call, which would otherwise decide whether the item shows.
void TKyOPFVarStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Paste"}, true);
}

// Without a case the caption is just the paste ID; with one, CaseRecordsCaption builds it from the
// case and that same ID.
std::u16string TKyOPFVarStringGrid::Caption() const {
  const TPowerSystem* ps = GetPowerSystem();
  if (!ps) return UTF8ToWide(PasteID());
  return CaseRecordsCaption(*ps, UTF8ToWide(PasteID()));
}

// The case keeps its OPF variables in several linked lists. They are walked list by list, each
// from its first variable until the chain ends, so lists of 2, 0 and 3 variables give 5 records in
// that order. The pointers refer to the case's own variables.
std::vector<TKyObject*> TKyOPFVarStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  // A null case and a case that is not a TOPFSystem both end up as null here, and the grid is then
  // empty.
  auto* ps = dynamic_cast<TOPFSystem*>(GetPowerSystem());
  if (!ps) return records;
  for (int list = 0; list < TOPFSystem::OPFVariableListCount; ++list)
    for (TOPFVariable* v = ps->FirstOPFVariable(list); v; v = TOPFSystem::NextOPFVariable(v)) records.push_back(v);
  return records;
}

// ---- Reserve results ----

TKyOPFReserveGenStringGrid::TKyOPFReserveGenStringGrid(TPowerSystem* ps) : TKyGenStringGrid(ps) { HelpContext = 0; }

void TKyOPFReserveGenStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // Minimum and present output come before the reserve amounts and the maximum after them, so each
  // row reads from the lower limit to the upper one.
  AddUnitReserveColumns(layout, "GenID", {{"GenMWMin"}, {"GenMW"}}, {{"GenMWMax"}}, defaultColumnWidth_);
}

TKyOPFReserveLoadStringGrid::TKyOPFReserveLoadStringGrid(TPowerSystem* ps) : TKyLoadStringGrid(ps) {
  HelpContext = 0;
}

void TKyOPFReserveLoadStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // LoadMW goes into the second group, after the resource maximum, whereas the generator layout
  // shows its present MW before the reserve amounts.
  AddUnitReserveColumns(layout, "LoadID", {{"OPFOperatingResourceMin"}}, {{"OPFOperatingResourceMax"}, {"LoadMW"}},
                        defaultColumnWidth_);
}

TKyOPFReserveAreaStringGrid::TKyOPFReserveAreaStringGrid(TPowerSystem* ps) : TKyAreaStringGrid(ps) {
  HelpContext = 0;
}

// The key columns must come first, since AddColumns opens the layout and the shared group
// continues it: 2 key entries and 29 shared ones make 31. Zones follow the same pattern, and super
// areas have 30 because their key is the name alone.
void TKyOPFReserveAreaStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout, {{"AreaNum"}, {"AreaName"}}, defaultColumnWidth_);
  AddGroupReserveColumns(layout, defaultColumnWidth_);
}

TKyOPFReserveZoneStringGrid::TKyOPFReserveZoneStringGrid(TPowerSystem* ps) : TKyZoneStringGrid(ps) {
  HelpContext = 0;
}

void TKyOPFReserveZoneStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout, {{"ZoneNum"}, {"ZoneName"}}, defaultColumnWidth_);
  AddGroupReserveColumns(layout, defaultColumnWidth_);
}

TKyOPFReserveSuperAreaStringGrid::TKyOPFReserveSuperAreaStringGrid(TPowerSystem* ps) : TKySuperAreaStringGrid(ps) {
  HelpContext = 0;
}

void TKyOPFReserveSuperAreaStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout, {{"SAName"}}, defaultColumnWidth_);
  AddGroupReserveColumns(layout, defaultColumnWidth_);
}

// ---- Constraints ----

namespace {

// Gives the display choices kept in the case's OPF state, or null when there is no case or no
// state. The state is tested before KyOPFCaseState is asked for it. The pointer leads into that
// state, so callers fetch it anew each time instead of storing it.
const TKyOPFCaseState::TConstraintView* ConstraintView(TPowerSystem* ps) {
  return ps && ps->GetOPFState() ? &KyOPFCaseState(*ps).ConstraintView : nullptr;
}

// True when the OPF enforces the line limits of the area of either terminal.
bool InEnforcedArea(const TTRLine& branch) {
  // One terminal is enough: a tie line from an area with the option on to an area with it off
  // counts as enforced. A terminal without a bus or an area is passed over, so a branch with
  // neither gives false.
  for (TBus* bus : {branch.GetFromBus(), branch.GetToBus()}) {
    const TArea* area = bus ? bus->GetArea() : nullptr;
    if (area && area->GetOPFOption(TArea::OPFBranchMVA) != 0) return true;
  }
  return false;
}

}  // namespace

TKyOPFLineStringGrid::TKyOPFLineStringGrid(TPowerSystem* ps) : TKyLineStringGrid(ps) { HelpContext = 1028; }

void TKyOPFLineStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout,
             {{"BusNum", 0, 80, 1},
              {"BusName", 0, 75, 1},
              {"AreaName", 0, 75, 1},
              {"BusNum", 1, 80, 1},
              {"BusName", 1, 80, 1},
              {"AreaName", 1, 75, 1},
              {"LineCircuit", 0, 45, 1},
              {"LineMonEle", 0, kWide, 1},
              {"LineMaxMVA", 0, kWide, 1},
              {"LineMaxPercent", 0, kWide, 1},
              {"LineLimMVA", 0, kWide, 1},
              {"LineMCMVA", 0, 85, 1},
              {"LPOPFDeviceConstraintStatus", 0, 135, 0}},
             defaultColumnWidth_);
}

// Rows appear here because IncludeRecord lets the branch through, so inserting and deleting are
// both hidden, after the base call has set up the menu.
void TKyOPFLineStringGrid::SetLocalMenuOptions() {
  TKyLineStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete"}, false);
}

// The tests run from the broadest to the narrowest: line enforcement disabled empties the grid, a
// missing view lets every branch in, and otherwise each display choice that is on must be met. A
// violated branch between two unenforced areas passes the first choice but is dropped when
// LineEnforcedAreasOnly is set.
bool TKyOPFLineStringGrid::IncludeRecord(TTRLine& branch) const {
  if (TOPFOptions::getOPF_DisLineEnforce()) return false;
  TPowerSystem* ps = GetPowerSystem();
  const TKyOPFCaseState::TConstraintView* view = ConstraintView(ps);
  if (!view) return true;
  if (view->LineViolationsOnly) {
    TBus* terminal = nullptr;
    double flow = 0, limit = 0;
    bool violated = false;
    // Phase shifters are compared in MW even when the option asks for MVA on other branches.
    const bool mw = TOPFOptions::getOPFBranchUseMW() || branch.IsPhaseShifter();
    // A branch for which no flow and limit can be found is dropped like one within its limit. The
    // result of the call is tested before violated is read. Terminal, flow and limit are there
    // because the function fills them; just the verdict is used.
    if (!KyOPFBranchFlowAndLimit(*ps, branch, TPowerSystem::UseDCApprox(), mw, terminal, flow, limit, violated) ||
        !violated)
      return false;
  }
  return !view->LineEnforcedAreasOnly || InEnforcedArea(branch);
}

// A missing view means no area/zone filtering here, so the grid shows more rather than less, in
// line with IncludeRecord.
bool TKyOPFLineStringGrid::AppliesAreaZoneFilter() const {
  const TKyOPFCaseState::TConstraintView* view = ConstraintView(GetPowerSystem());
  return UsesAreaZoneFilter() && view && view->LineAreaZoneFilters;
}

// Stricter than the line grid's version: the display filter must be in use too, and the choice
// comes from the interfaces' own flag, so lines and interfaces can be filtered independently.
bool TKyOPFInterfaceStringGrid::AppliesAreaZoneFilter() const {
  const TKyOPFCaseState::TConstraintView* view = ConstraintView(GetPowerSystem());
  return UsesAreaZoneFilter() && UsesDisplayFilter() && view && view->InterfaceAreaZoneFilters;
}

// Sums a number over the included branches to notice when the set of rows has changed. If it has,
// the current cell returns to the top; if not, the user keeps their place while the values are
// refreshed.
void TKyOPFLineStringGrid::RefreshData() {
  std::uint64_t fingerprint = 0;
  if (TPowerSystem* ps = GetPowerSystem())
    for (TTRLine* branch = ps->FirstBranch(); branch; branch = branch->NextBranch()) {
      if (!IncludeRecord(*branch)) continue;
      const std::string& circuit = branch->GetCircuit();
      // Branch 10 to 20 with circuit "1" adds 200000 + 500 + 40 + 49 = 200589. The weights differ
      // so that direction counts: 20 to 10 gives 201069. The cast to unsigned char keeps a
      // character above 127 from turning negative and wrapping in the unsigned sum.
      fingerprint += 200000 + 50 * static_cast<std::uint64_t>(branch->GetFromBus()->GetBusNum()) +
                     2 * static_cast<std::uint64_t>(branch->GetToBus()->GetBusNum()) +
                     (circuit.empty() ? 0U : static_cast<unsigned char>(circuit[0]));
    }
  // Compared before the new sum is stored, and moved before the reload, so that the cursor does
  // not stay on a row that belonged to the former set.
  if (fingerprint != fingerprint_) SetCurrentCell(1, 1);
  fingerprint_ = fingerprint;
  // Marked on every refresh, even with an unchanged sum, because flows and marginal costs can
  // change while the set of branches stays the same.
  MarkRecordsChanged();
  TKyLineStringGrid::RefreshData();
}

TKyOPFInterfaceStringGrid::TKyOPFInterfaceStringGrid(TPowerSystem* ps, bool nomogram, int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, nullptr,
                      nomogram ? &TNomogramInterface::StaticClass() : &TInterface::StaticClass(), ps),
      nomogram_(nomogram) {
  HelpContext = nomogram ? 1027 : 1026;
}

void TKyOPFInterfaceStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // Nomograms read their name and number at location 1, plain interfaces their name at 0. Either
  // branch opens the layout, and the columns common to both kinds are then added without the
  // opening flag.
  if (nomogram_)
    AddColumns(layout, {{"FGName", 1, 200, 1}, {"IntNum", 1, kWide, 1}}, defaultColumnWidth_);
  else
    AddColumns(layout, {{"FGName", 0, 200, 1}}, defaultColumnWidth_);
  KyAddDefaultColumns(layout,
                      {{"IntMonEle", 0, kWide, 1},
                       {"FGMW", 0, kWide, 1},
                       {"FGLim", 0, kWide, 1},
                       {"FGPercent", 0, kWide, 1},
                       {"IntMonDir", 0, 90, 1},
                       {"IntMonDir", 1, 90, 1},
                       {"IntMWMC", 0, 90, 2},
                       {"LPOPFDeviceConstraintStatus", 0, 135, 1}},
                      defaultColumnWidth_);
}

void TKyOPFInterfaceStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete"}, false);
}

// Builds the rows from the case's interface list in its own order, applying the class, the
// area/zone filter, the grid's filter and the violation choice in turn. Without a case the list is
// empty.
std::vector<TKyObject*> TKyOPFInterfaceStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return records;
  const TKyOPFCaseState::TConstraintView* view = ConstraintView(ps);
  // Classes are compared by address below, which asks for the exact class. A nomogram therefore
  // stays out of the interface grid, and a plain interface out of the nomogram grid.
  const TKyObjectClass& wanted = nomogram_ ? TNomogramInterface::StaticClass() : TInterface::StaticClass();
  // The filter settings do not depend on the interface, so they are read once before the loop.
  const bool areaZone = AppliesAreaZoneFilter();
  const TKyObject* filter = GetFilter();
  for (const auto& face : ps->Interfaces()) {
    if (!face || &face->Class() != &wanted) continue;
    // Each filter counts just when it is in effect: areaZone false or a null filter lets the
    // interface through.
    if ((areaZone && !face->MeetsAreaZoneFilter()) || (filter && !face->MeetsFilter(filter, true))) continue;
    // A missing view skips this test, so interfaces within their limits are listed as well.
    if (view && view->InterfaceViolationsOnly) {
      // Flow, limit and lower are filled by the call but not used here. An interface whose limits
      // cannot be determined is left out, as is one that does not exceed them.
      double flow = 0, limit = 0, lower = 0;
      bool exceeded = false;
      if (!KyOPFInterfaceFlowAndLimit(*face, TPowerSystem::UseDCApprox(), flow, limit, lower, exceeded) || !exceeded)
        continue;
    }
    // The case keeps ownership; the grid receives a plain pointer that is valid as long as the
    // interface stays in the case.
    records.push_back(face.get());
  }
  return records;
}

// Works like the line grid's refresh, but takes its rows from SourceRecords, so the sum covers
// exactly the interfaces that pass the filters at this moment. The list built here serves the sum
// alone and is then discarded.
void TKyOPFInterfaceStringGrid::RefreshData() {
  std::uint64_t fingerprint = 0;
  for (TKyObject* record : SourceRecords()) {
    // The cast holds because SourceRecords takes its records from the case's interface list, for
    // nomograms too.
    const auto& face = static_cast<const TInterface&>(*record);
    // Interface 12 named "North" adds 1000000 + 12000 + 5 = 1012005. The name enters by its
    // length, and the large constant makes each added or removed row shift the sum.
    fingerprint += 1000000 + 1000 * static_cast<std::uint64_t>(face.GetNumber()) + face.GetName().size();
  }
  if (fingerprint != fingerprint_) SetCurrentCell(1, 1);
  fingerprint_ = fingerprint;
  // Needed even when the sum is unchanged, since the MW flows and percentages of the same
  // interfaces may be new.
  MarkRecordsChanged();
  TKyStringGridPS::RefreshData();
}

}  // namespace ky
