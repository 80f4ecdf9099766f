// The saved layouts of the case information grids (see CaseGridLayouts.h).
#include "grids/CaseGridLayouts.h"

#include "case/PowerSystem.h"
#include "case/contingency/LimitViol.h"
#include "grids/CaseGridPS.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFCorrection.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/ge/GEMotor.h"
#include "objects/GridLayoutContainer.h"

namespace ky {

// Creates the grid layouts, finds them again and fills them with default columns. Registration
// makes one layout for each fixed grid id and then names the primary layout of some record
// classes; explorer listings get theirs on first request. The layouts live in one shared container
// and are found by grid id, so registration has to run before KyProgramLayout can return any of
// the fixed ones. The default columns are added separately, by the grid that owns the layout.
void KyAddDefaultColumns(TKyStringGridCust& layout, std::initializer_list<TKyDefaultColumn> columns, int defaultWidth,
                         bool fixedFirst) {
  // The empty variable name makes KyAddLayoutColumn add a column with field 0, here with width 0.
  if (fixedFirst) KyAddLayoutColumn(layout, "", 0, 0, 0, 0);
  // Read once, so that all columns of this call are judged by the same mode.
  const bool dc = TPowerSystem::UseDCApprox();
  for (const TKyDefaultColumn& c : columns) {
    if (c.ACOnly && dc) continue;
    // KyDefaultWidth (-1) is replaced by the caller's width: with a default of 80, a column given
    // only by name becomes 80 wide, while one given 50 stays at 50. The result is not used, so a
    // variable name missing from the field table simply adds no column.
    KyAddLayoutColumn(layout, c.Variable, c.Location, c.Width == KyDefaultWidth ? defaultWidth : c.Width, c.Decimals,
                      c.Digits);
  }
}

void RegisterCaseGridLayouts() {
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  // Creates a layout only for an id that has none yet. A second registration therefore leaves
  // existing layouts and their columns as they are.
  const auto make = [&layouts](const char* name, int id, const TKyObjectClass* cls) {
    if (!layouts.LayoutOfGrid(id)) layouts.CreateLayout(name, id, cls);
  };
  const TKyObjectClass* bus = &TBus::StaticClass();
  const TKyObjectClass* gen = &TGen::StaticClass();
  const TKyObjectClass* load = &TBusLoad::StaticClass();
  const TKyObjectClass* shunt = &TSwitchedSHunt::StaticClass();
  make("Bus", KyGridBus, bus);
  make("Load", KyGridLoad, load);
  make("Gen", KyGridGen, gen);
  make("Shunt", KyGridShunt, shunt);
  make("DCTransmissionLine", KyGridDCLine, &TDCLine::StaticClass());
  make("ContingencyViolation", KyGridContingencyViolation, &TLimitViol::StaticClass());
  make("BusShortestPath", KyGridBusShortestPath, bus);
  // Made with an empty name; KyProgramLayout still finds it, since it searches by id.
  make("", KyGridPowerFlowList, bus);
  make("EquivBus", KyGridEquivBus, bus);
  make("ScaleBus", KyGridScaleBus, bus);
  make("Select", KyGridSelect, bus);
  make("QVBus", KyGridQVBus, bus);
  make("MultiTermDC", KyGridMultiTermDC, &TMultiTerminalDC::StaticClass());
  make("SingleSelectionGrid", KyGridSingleSelection, bus);
  make("", KyGridTimeDomainBus, bus);
  make("", KyGridTimeDomainGen, gen);
  make("LoadLinearBenefit", KyGridLoadLinearBenefit, load);
  make("FacilityBus", KyGridFacilityBus, bus);
  make("BusDCLossMult", KyGridBusDCLossMult, bus);
  make("BusGroupBusObjects", KyGridBusGroupBus, bus);
  // Several layouts share a record class but not their columns, because each id has its own layout
  // object. This one shows generators just as KyGridGen does and can be arranged differently.
  make("BusGroupGenObjects", KyGridBusGroupGen, gen);
  make("BusGroupLoadObjects", KyGridBusGroupLoad, load);
  make("BusGroupSSObjects", KyGridBusGroupShunt, shunt);
  make("IslandBusObjects", KyGridIslandBus, bus);
  make("IslandGenObjects", KyGridIslandGen, gen);
  make("IslandLoadObjects", KyGridIslandLoad, load);
  make("IslandSSObjects", KyGridIslandShunt, shunt);
  make("GEMotor", KyGridGEMotor, &TGEMotor::StaticClass());
  make("AllMTDCBuses", KyGridAllMTDCBuses, &TMTDCBus::StaticClass());
  make("AllMTDCConverters", KyGridAllMTDCConverters, &TMTDCConverter::StaticClass());
  make("AllMTDCLines", KyGridAllMTDCLines, &TMTDCLine::StaticClass());
  make("FaultGenInputGrid", KyGridFaultGenInput, gen);
  make("FaultGenOutputGrid", KyGridFaultGenOutput, gen);
  make("FaultBusInputGrid", KyGridFaultBusInput, bus);
  make("FaultBusOutputGrid", KyGridFaultBusOutput, bus);
  make("FaultLoadOutputGrid", KyGridFaultLoadOutput, load);
  make("FaultSwitchedShuntInputGrid", KyGridFaultShuntInput, shunt);
  make("FaultSwitchedShuntOutputGrid", KyGridFaultShuntOutput, shunt);
  make("Area", KyGridArea, &TArea::StaticClass());
  make("Zone", KyGridZone, &TZone::StaticClass());
  make("SuperArea", KyGridSuperArea, &TSuperArea::StaticClass());
  make("TransformerCorrection", KyGridTransformerCorrection, &TXFCorrection::StaticClass());
  make("Owner", KyGridOwner, &TOwnerObject::StaticClass());
  make("BusHub", KyGridBusHub, &TBusHub::StaticClass());
  make("InjectionGroup", KyGridInjectionGroup, &TInjectionGroup::StaticClass());
  make("PartPoint", KyGridPartPoint, &TPartPoint::StaticClass());
  make("PartPointGen", KyGridPartPointGen, &TGenPartPoint::StaticClass());
  make("PartPointLoad", KyGridPartPointLoad, &TLoadPartPoint::StaticClass());
  make("PartPointShunt", KyGridPartPointShunt, &TSShuntPartPoint::StaticClass());
  make("PartPointInjectionGroup", KyGridPartPointInjectionGroup, &TInjectionGroupPartPoint::StaticClass());
  make("Substation", KyGridSubstation, &TSubstation::StaticClass());
  make("ThreeWindingTransformer", KyGridThreeWindingTransformer, &T3WXFormer::StaticClass());
  // The rows are areas here, as for KyGridArea; the layout of all area transactions below lists
  // TStudyTrans records instead.
  make("AreaTransactions", KyGridAreaTransactions, &TArea::StaticClass());
  make("AllAreaTransactions", KyGridAllAreaTransactions, &TStudyTrans::StaticClass());
  make("OwnerFilter", KyGridOwnerFilter, &TOwnerObject::StaticClass());
  make("AllGenVarLimsGrid", KyGridAllGenVarLims, &TGenVarLim::StaticClass());
  make("AreaFilter", KyGridAreaFilter, &TArea::StaticClass());
  make("ZoneFilter", KyGridZoneFilter, &TZone::StaticClass());
  // The layouts without a record class of their own show buses here.
  // A class's primary layout is its records window's.
  const auto primary = [&layouts](const TKyObjectClass* cls, int id) {
    if (IKyGridLayout* layout = layouts.LayoutOfGrid(id)) layouts.SetPrimaryLayout(cls, layout);
  };
  // Buses, generators, loads and shunts each have many layouts above, so the one that stands for
  // the class must be named.
  primary(bus, KyGridBus);
  primary(gen, KyGridGen);
  primary(load, KyGridLoad);
  primary(shunt, KyGridShunt);
  primary(&TDCLine::StaticClass(), KyGridDCLine);
  primary(&TMultiTerminalDC::StaticClass(), KyGridMultiTermDC);
  primary(&TGEMotor::StaticClass(), KyGridGEMotor);
}

TKyStringGridCust* KyProgramLayout(int gridID) {
  IKyGridLayout* layout = KyGridLayouts().LayoutOfGrid(gridID);
  // The cast gives null if the layout object is of another type, so callers have one null test for
  // both cases.
  return layout ? dynamic_cast<TKyStringGridCust*>(&layout->LayoutObject()) : nullptr;
}

TKyStringGridCust* KyListingLayout(int nodeID, const TKyObjectClass* recordClass) {
  // Node 25 gets grid id 1025. The fixed ids end at 408, so a node id of 0 or more cannot meet one
  // of them.
  const int gridID = KyListingGridIDBase + nodeID;
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  IKyGridLayout* layout = layouts.LayoutOfGrid(gridID);
  // The record class counts only at this first creation. A later call for the same node returns
  // the existing layout, whatever class it passes.
  if (!layout) layout = layouts.CreateLayout("", gridID, recordClass);
  return layout ? dynamic_cast<TKyStringGridCust*>(&layout->LayoutObject()) : nullptr;
}

}  // namespace ky
