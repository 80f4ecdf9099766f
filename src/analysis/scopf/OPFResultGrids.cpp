// The OPF result grids (see OPFResultGrids.h).
#include "analysis/scopf/OPFResultGrids.h"

#include "case/PowerSystem.h"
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

}  // namespace ky
