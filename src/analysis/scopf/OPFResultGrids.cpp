// The OPF result grids (see OPFResultGrids.h).
#include "analysis/scopf/OPFResultGrids.h"

#include "case/OPFSystem.h"
#include "case/OPFVariable.h"
#include "case/PowerSystem.h"
#include "case/tools/CaseInformation.h"
#include "foundation/StringClass.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseGridLayouts.h"
#include "grids/KyStringGridCust.h"
#include "network/groups/Area.h"
#include "network/buses/Gen.h"

namespace ky {

namespace {

constexpr int kWide = KyDefaultWidth;

void AddColumns(TKyStringGridCust& layout, std::initializer_list<TKyDefaultColumn> columns, int width) {
  KyAddDefaultColumns(layout, columns, width, true);
}

// The reserve requirement and result fields of areas, zones and super areas.
void AddGroupReserveColumns(TKyStringGridCust& layout, int width) {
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

void TKyOPFAreaStringGrid::AddLocalMenuItems() {
  TKyAreaStringGrid::AddLocalMenuItems();
  AddLocalMenuItem(KyPmiGenICCurves, GetPmiText("Lisrarea", KyPmiGenICCurves), [this] { ShowAreaCurves(); });
}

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

bool TKyOPFGenStringGrid::ShowMarginalCostCurve() {
  auto* gen = dynamic_cast<TGen*>(GetRecord(CurrentRow()));
  if (!gen || !gen->GetBidCurve() || !ShowGenCurve) return false;
  ShowGenCurve(*gen, 3, true, GetBmcText("LisRGen", "KYS_BMC_GeneratorIncrementalCostCurve"));
  return true;
}

// ---- Phase shifters ----

TKyOPFPSStringGrid::TKyOPFPSStringGrid(TPowerSystem* ps) : TKyXFStringGrid(ps, true) { HelpContext = 1032; }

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

void TKyOPFVarStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Paste"}, true);
}

std::u16string TKyOPFVarStringGrid::Caption() const {
  const TPowerSystem* ps = GetPowerSystem();
  if (!ps) return UTF8ToWide(PasteID());
  return UTF8ToWide(ps->GetCaseFileName() + " ") + GetModeCaption(*ps) + UTF8ToWide(PasteID());
}

std::vector<TKyObject*> TKyOPFVarStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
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
  AddColumns(layout,
             {{"BusNum"},
              {"BusName"},
              {"GenID"},
              {"OPFReserveAvailable"},
              {"OPFReserveAvailable", 1},
              {"OPFReserveAvailable", 2},
              {"GenMWMin"},
              {"GenMW"},
              {"OPFReserveMWUp"},
              {"OPFReserveMWDown"},
              {"OPFReserveMWUp", 1},
              {"OPFReserveMWUp", 2},
              {"GenMWMax"},
              {"OPFReserveMaxUp"},
              {"OPFReserveMaxDown"},
              {"OPFReserveMaxUp", 1},
              {"OPFReserveMaxUp", 2},
              {"OPFReservePrice"},
              {"OPFReservePrice", 1},
              {"OPFReservePrice", 2}},
             defaultColumnWidth_);
}

TKyOPFReserveLoadStringGrid::TKyOPFReserveLoadStringGrid(TPowerSystem* ps) : TKyLoadStringGrid(ps) {
  HelpContext = 0;
}

void TKyOPFReserveLoadStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout,
             {{"BusNum"},
              {"BusName"},
              {"LoadID"},
              {"OPFReserveAvailable"},
              {"OPFReserveAvailable", 1},
              {"OPFReserveAvailable", 2},
              {"OPFOperatingResourceMin"},
              {"OPFReserveMWUp"},
              {"OPFReserveMWDown"},
              {"OPFReserveMWUp", 1},
              {"OPFReserveMWUp", 2},
              {"OPFOperatingResourceMax"},
              {"LoadMW"},
              {"OPFReserveMaxUp"},
              {"OPFReserveMaxDown"},
              {"OPFReserveMaxUp", 1},
              {"OPFReserveMaxUp", 2},
              {"OPFReservePrice"},
              {"OPFReservePrice", 1},
              {"OPFReservePrice", 2}},
             defaultColumnWidth_);
}

TKyOPFReserveAreaStringGrid::TKyOPFReserveAreaStringGrid(TPowerSystem* ps) : TKyAreaStringGrid(ps) {
  HelpContext = 0;
}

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

}  // namespace ky
