// A case that holds an object of every object type the case registers, with the helpers that
// walk its types and fields: the round-trip property test and the tests of what every field
// takes share it, so that a new type joins both without a test of its own.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/MixedCase.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/records/ConnStatus.h"
#include "objects/FieldTypeTable.h"
#include "plots/CaseInfoPlots.h"
#include "stability/plots/TSPlots.h"
#include "support/TransientModelRecords.h"

namespace ky {
namespace every_type_case {

// The case: every element kind of the native case tests, the DC, FACTS and injection group
// records, the composite branches and their contingencies.
inline void BuildEveryTypeCase(TPowerSystem& ps) {
  test::BuildEveryKindCase(ps);
  test::LoadIntoCase(ps, R"(
DATA (Gen [BusNum GenID GenStatus GenMW GenMVR GenAGCAble GenMWMin GenMWMax GenAVRAble GenVoltSet GenMVRMin GenMVRMax], CREATE)
{
3 "1" "Closed" 30 2 "YES" 0 60 "YES" 0.99 -10 10
}
DATA (Load [BusNum LoadID LoadStatus LoadSMW LoadSMVR], CREATE)
{
2 "1" "Closed" 15 4
}
DATA (Shunt [BusNum ShuntID SSStatus SSNMVR SSRegNum SSCMode SSVHigh SSVLow], CREATE)
{
2 "1" "Closed" 5 2 "Fixed" 1.05 0.95
}
)");
  test::AddMixedRecords(ps);
  test::AddCompositeBranches(ps);
  // The records the element kinds above do not bring: filters and their conditions,
  // contingency blocks and exceptions, mutual couplings, motors, reserve bids, time-step
  // schedules and their subscriptions, and interface elements of the remaining kinds.
  ps.ConnStatusList().Add(std::make_unique<TConnStatus>(&ps, 4, 1, 2, "1"));
  // A record of every model the stability records registered, on the first generator, the
  // load at bus 4 or the DC line, as the model attaches.
  TGen* gen = ps.GetGenByBusAndID(1, "1");
  ASSERT_NE(gen, nullptr);
  TBusLoad* load = ps.GetLoadByBusAndID(4, "1");
  ASSERT_NE(load, nullptr);
  TDCLine* dcLine = ps.GetDCLine(1);
  ASSERT_NE(dcLine, nullptr);
  test::AttachEveryTransientModel(ps, gen, load, dcLine);
  test::LoadIntoCase(ps, R"(
DATA (Interface, [FGName IntNum FGLimA FGLimA:1 FGLimA:2 IntMonDir IntMonDir:1 FGFlowOffset LSName IntMonEle], CREATE)
{
"Kinds" 9 50 0 0 "FROM -> TO" "NO" 0 "Default" "YES"
   <SUBDATA InterfaceElement>
     "GEN 5 A"
   </SUBDATA>
"Kinds2" 10 50 0 0 "FROM -> TO" "NO" 0 "Default" "YES"
   <SUBDATA InterfaceElement>
     "LOAD 4 1"
   </SUBDATA>
"Kinds3" 11 50 0 0 "FROM -> TO" "NO" 0 "Default" "YES"
   <SUBDATA InterfaceElement>
     "MSLINE 5 6 M"
   </SUBDATA>
"Kinds4" 12 50 0 0 "FROM -> TO" "NO" 0 "Default" "YES"
   <SUBDATA InterfaceElement>
     "BRANCHCLOSE 3 4 A"
   </SUBDATA>
"Kinds5" 13 50 0 0 "FROM -> TO" "NO" 0 "Default" "YES"
   <SUBDATA InterfaceElement>
     "DCLINE 1 2 1"
   </SUBDATA>
"Kinds6" 14 50 0 0 "FROM -> TO" "NO" 0 "Default" "YES"
   <SUBDATA InterfaceElement>
     "INJECTIONGROUP 'Inner'"
   </SUBDATA>
}
DATA (Filter, [ObjectType FilterName FilterLogic FilterPre Enabled])
{
"Bus" "High Volt" "AND" "NO" "YES"
   <SUBDATA Condition>
   BusNomVolt >= 300
   </SUBDATA>
}
DATA (CTGElementBlock, [CTGLabel])
{
"Trip gen"
   <SUBDATA CTGElement>
     "GEN 3 1 OPEN"
   </SUBDATA>
}
DATA (GlobalContingencyActions, [CTGSkip])
{
"NO"
   <SUBDATA CTGElement>
     "BRANCH 1 2 1 OPEN" "" NEVER
   </SUBDATA>
}
DATA (PostPowerFlowActionsElement, [WhoAmI:1, FilterName, ActionStatus])
{
"GEN 3 1 OPEN", "", "NEVER"
}
DATA (ContingencyMonitoringException, [CTGLabel, LimViolID, CTGMonExceptStatus])
{
"Lose 3W", "Branch '5' '6' '1'", "Exclude"
}
DATA (MutualImpedance, [BusNum BusNum:1 LineCircuit BusNum:2 BusNum:3 LineCircuit:1 LineR LineX], CREATE)
{
1 2 "1" 2 3 "1" 0.01 0.1
}
DATA (LineShunt, [BusNum BusNum:1 BusNum:2 LineCircuit LineShuntID LineShuntMW:2 LineShuntMVR:2 LineShuntStatus], CREATE)
{
1 2 1 "1" "s1" 0.5 12 "Closed"
}
DATA (GEMotor, [BusNum, GECircuitID, GEMotorBase], CREATE)
{
4, "m3", 50
}
DATA (AreaRegulatingReserveBid, [AreaNum GenericMW GenericCostMWh])
{
1 20 12
}
DATA (AreaOperatingReserveBid, [AreaNum GenericMW GenericCostMWh])
{
1 25 13
}
DATA (AreaContingencyReserveBid, [AreaNum GenericMW GenericCostMWh])
{
2 30 14
}
DATA (SuperAreaRegulatingReserveBid, [SAName GenericMW GenericCostMWh])
{
"Pool" 20 12
}
DATA (SuperAreaOperatingReserveBid, [SAName GenericMW GenericCostMWh])
{
"Pool" 25 13
}
DATA (SuperAreaContingencyReserveBid, [SAName GenericMW GenericCostMWh])
{
"Pool" 30 14
}
DATA (ZoneRegulatingReserveBid, [ZoneNum GenericMW GenericCostMWh])
{
1 20 12
}
DATA (ZoneOperatingReserveBid, [ZoneNum GenericMW GenericCostMWh])
{
1 25 13
}
DATA (ZoneContingencyReserveBid, [ZoneNum GenericMW GenericCostMWh])
{
5 30 14
}
DATA (ModelExpression, [ObjectType CustomExpressionStyle CustomExpressionString])
{
"Limit" "Expression" "1.01"
}
DATA (ModelCondition, [FilterName WhoAmI ObjectType FilterLogic FilterPre])
{
"Over" "Bus 2" "Bus" "AND" "NO"
   <SUBDATA Condition>
   BusPUVolt > Limit 0 Expression
   </SUBDATA>
}
DATA (ModelFilter, [FilterName FilterLogic])
{
"Either" "OR"
}
DATA (CustomExpression, [ObjectType CustomExpressionString VariableName])
{
"Bus:1" "x1 * 2" "BusPUVolt"
}
DATA (BGCalculatedField, [WhoAmI ObjectType VariableName BGCalcFieldOperation BGCalcFieldUseAbsolute BGCalcFieldBlankEntries FilterLogic FilterPre])
{
"Lowest" "Bus" "BusPUVolt" "min" "YES" "Ignore" "OR" "NO"
   <SUBDATA Condition>
   BusNomVolt > 200
   </SUBDATA>
}
DATA (CustomCaseInfo, [DataGridName])
{
"Sheet"
   <SUBDATA ColumnInfo>
   SheetCol:1 50
   </SUBDATA>
}
DATA (CustomCaseInfoRow, [DataGridName, SheetRow, SheetCol, SheetCol:1])
{
"Sheet", 1, "Title", "'Bus<KEY1>1</KEY1>' BusName 6 4 NO "
}
DATA (TSSchedule, [SchedName, SchedSuffix, SchedType, SchedPeriodic, SchedInterpolate], AUXDEF)
{
"AreaLoad" "" "Numeric" "NO" "NO"
   <SUBDATA SchedPoint>
   "2026-06-01 13:20:00" "0" 300 "NO" "" ""
   </SUBDATA>
}
DATA (SchedSubscription, [SchedSubscName, ObjectType, SOID1, SOID2, SOIDString, SchedField, SchedName, SchedActive], AUXDEF)
{
"daily" "Area" 1 0 "" "OPFBGLoadMW" "AreaLoad" "YES"
}
DATA (TSEvent, [TSTimeInSeconds WhoAmI TSEventString TSEventEnabled])
{
0.5 "Branch 1 2 '1'" "FAULT 50 3PB SOLID" "YES"
0.5833 "Branch 1 2 '1'" "CLEARFAULT" "YES"
}
DATA (DynamicFormatting, [DFName, DFActive, SOColor], AUXDEF)
{
"Low volts" "YES" 255
   <SUBDATA DynamicFormattingContextObject>
   CaseInfo "ALL"
   </SUBDATA>
}
DATA (SelectByCriteriaSet, [DOCName, DOCUseAllkV, DOCMinkV, DOCMaxkV], AUXDEF)
{
"Transmission" "NO" 100 500
   <SUBDATA ScreenLayer>
   "Ties"
   </SUBDATA>
}
DATA (ShapefileExportDescription, [DOCName, DOCOnlyVisible], AUXDEF)
{
"Map" "NO"
}
DATA (KyFormOptions, [OOName, OODisplayDetailFilter, OOUseDisplayDetailFilter, OOFlowViz], AUXDEF)
{
"Night" "Transmission" "YES" "MW/Mvar"
}
DATA (GeoDataViewStyle, [ObjectType, SOSName, SOWidth], AUXDEF)
{
"Bus" "Load size" 12
}
DATA (GeoDataViewOptions, [OOName], AUXDEF)
{
"Views"
}
DATA (BusViewFormOptions, [OOName], AUXDEF)
{
"Flows"
   <SUBDATA BusViewLineField>
   0,"MW Flow@6@1@0@0@1"
   </SUBDATA>
}
)");
  // A case information plot with one sub-plot, axis group and series.
  if (auto* plots = dynamic_cast<TKySGPlotList*>(ps.Plots())) {
    TKySubPlot* sub = plots->GetSubPlot("Bus Voltages", "2");
    sub->SetObjectType(ps.FindObjectClass("Bus", false), nullptr);
    plots->AddSeries(sub->AddAxisGroup(), nullptr, 0, 3);
  }
  // A stability plot of a generator's rotor angle.
  if (TKyTSPlotList* ts = TSPlotList(ps.TSSolution()); ts && !ps.Gens().empty())
    ts->GetSeries("Angles", "1", 0, 2184, ps.Gens().front(), "1");
}

// The registered types that are no records of their own, each with the reason; every other
// registered type must have an object in the case above and travel through every file.
inline const std::map<std::string, std::string>& TypesNotStored() {
  static const std::map<std::string, std::string> types = [] {
    std::map<std::string, std::string> t;
    auto add = [&t](const char* reason, std::initializer_list<const char*> names) {
      for (const char* name : names) t[name] = reason;
    };
    add("a view of the branches between two areas or zones",
        {"AreaTieLine", "ZoneTieLine"});
    add("a view of the nomograms as the interfaces they make", {"NomogramInterface"});
    add("a view of the interface elements of one kind with the fields of the element named",
        {"InterfaceElementBranch", "InterfaceElementBranchOpen", "InterfaceElementBranchClose",
         "InterfaceElementDCLine", "InterfaceElementGen", "InterfaceElementLoad",
         "InterfaceElementInjectionGroup", "InterfaceElementMSLine", "InterfaceElementInterface"});
    add("a view of the participation points of one kind with the fields of the device named",
        {"PartPointGen", "PartPointLoad", "PartPointShunt", "PartPointInjectionGroup"});
    add("held inside its owner's record, the case lists no objects of its own",
        {"InterfaceAElement", "InterfaceBElement", "SchedPoint", "LimitCost", "ContingencyMonitoringException"});
    add("the case's one list of global (or post power flow) contingency actions, kept outside its lists: its "
        "actions travel as records of their own, and the field walks find it by a record naming no key",
        {"GlobalContingencyActions", "PostPowerFlowActions"});
    add("the points of import and export curves read from older files, turned into the bids of today",
        {"ImportBidCurve", "ExportBidCurve"});
    add("computed from the network's topology at each solution",
        {"Island", "Superbus", "Subnet", "TransmissionCorridor"});
    add("a result of an analysis, made again by its run",
        {"OPFVariable", "MonitoredElement", "BusDataKey", "MWMarginalCostValues", "MvarMarginalCostValues",
         "LPOPFMarginalControls", "KyLPOPFCTGViol", "ViolationCTG", "WhatOccurredDuringContingency",
         "KyPVResultListContainer", "KyPVResultObject", "PVBusInadequateVoltages", "QVCurve", "OPFSolutionSummary"});
    add("the columns and rows of the LP the last OPF built, made again by its run",
        {"LPVariable", "LPTabRow", "KyLPTabRow"});
    add("the working list of the renumbering tool", {"BusNumberSwap", "BusGroupSwapRec"});
    add("the scenario changes and results of transfer analysis, kept in its settings file, not in the case",
        {"ATCLineChange", "ATCLineChangeB", "ATCGeneratorChange", "ATCZoneChange", "ATCInterfaceChange",
         "ATCScenario", "TransferLimiter"});
    add("the program's extra monitors of transfer analysis, one list for every case, kept in its settings file",
        {"ATCExtraMonitor"});
    add("the one set of real-time study options: found by its key, never listed, kept in a block of its own "
        "(its own round trip is a test of the native file)",
        {"RT_Study_Options"});
    add("a record of the stored base case, a copy a tool takes, compared with the case; not saved",
        {"RemovedOwner"});
    add("a display setting of the program's grids and diagrams, kept with the grid layouts and the program's settings",
        {"AuxFileExportFormatData", "AuxFileExportFormatDisplay", "KMLExportFormat", "DataGrid",
         "UserDefinedDataGrid", "ColorMap"});
    add("the program's keyboard shortcuts, kept in the program's settings", {"ShortCut"});
    return t;
  }();
  return types;
}

inline bool IsStoredType(const TKyObjectClass& cls) {
  const std::string name = cls.objectName();
  return !TypesNotStored().count(name) && !name.starts_with("BaseCase");
}

inline std::string FieldText(const TKyObject& o, std::uint16_t type, int location) {
  return std::string(TrimBlankView(o.SGGetField(type, location, 20, 9)));
}

inline bool IsKeyField(const TKyObjectClass& cls, std::uint16_t type, int location) {
  for (const auto& keys : {cls.GetPrimaryKeyFields(), cls.GetSecondaryKeyFields()})
    for (const TKyFieldAddress& k : keys)
      if (k.FieldType == type && k.Location == location) return true;
  return false;
}

// The environment options that decide what is compared and what a save keeps: whether the
// types offer the fields an imported format keeps beside an element, and whether unlinked
// references are saved. The fixture holds both on, so that the same fields and records are
// compared whatever ran before in the process, and does not set them with the rest.
constexpr std::uint16_t kSaveUnlinked = 2096;
constexpr std::uint16_t kShowGEDataInGrids = 2097;

// Calls Visit(class, object, field type, location) for each location (the first nine) of
// every field offered by the first object of each type that Takes accepts.
template <class Takes, class Visit>
void ForEachFieldOfFirstObjects(TPowerSystem& ps, Takes takes, Visit visit) {
  TKyClassList classes;
  ps.GetObjectClasses(classes);
  std::set<const TKyObjectClass*> seen;
  for (const TKyObjectClass* cls : classes) {
    if (!cls || !seen.insert(cls).second || !takes(*cls)) continue;
    const auto objects = ps.GetObjectList(*cls);
    if (!objects || objects->empty()) continue;
    TKyObject& object = *objects->front();
    for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
      const auto type = static_cast<std::uint16_t>(ft);
      int highest = 0;
      if (cls->SGGetFieldAvail(type, 0, highest, &ps).empty()) continue;
      for (int loc = 0; loc <= std::min(highest, 8); ++loc) visit(*cls, object, type, loc);
    }
  }
}

}  // namespace every_type_case
}  // namespace ky
