/*
 * Supplies the rows and default columns of the topology group grids and their content grids, and
 * rebuilds the groups for the mapping views. Choosing a cell in a group grid passes that row's
 * group to the GroupSelected callback. A content grid that has been given a group collects its
 * elements through Members, and the shared template then filters them. The rows are pointers to
 * objects the case holds, so a rebuild of the groups makes earlier group pointers unusable.
 */
#include "grids/TopologyGroupGrids.h"

#include <cmath>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/TopologyOptions.h"
#include "case/contingency/CTGRecords.h"
#include "grids/CaseGridLayouts.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "options/CTGOptions.h"

namespace ky {

// The flag fixes the record class, help page, source list and default columns for the life of the
// grid.
TKyTopologyGroupStringGrid::TKyTopologyGroupStringGrid(TPowerSystem* ps, bool superbus, TKyStringGridCust* layout)
    : TKyStringGridPS(75, layout, superbus ? &TSuperbus::StaticClass() : &TSubnet::StaticClass(), ps),
      superbus_(superbus) {
  HelpContext = superbus ? 2502 : 2503;
}

// Without a case the grid is empty; otherwise the list order is kept and no filter is applied
// here.
std::vector<TKyObject*> TKyTopologyGroupStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return records;
  if (superbus_) {
    TSuperbusList& list = ps->Superbuses();
    for (int i = 0; i < list.Count(); ++i) records.push_back(list.Items(i));
  } else {
    TSubnetList& list = ps->Subnets();
    for (int i = 0; i < list.Count(); ++i) records.push_back(list.Items(i));
  }
  return records;
}

void TKyTopologyGroupStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 2, 8);
  // Superbuses get voltage and angle columns; subnets get the two breaker counts, TGnumCBs and
  // TGnumOCBs, in their place.
  if (superbus_)
    KyAddDefaultColumns(layout,
                        {{"SubName", 0, 75, 2, 8}, {"TGpnode", 0, 75, 2, 8}, {"TGnumnodes", 0, 75, 2, 8},
                         {"TGnodes", 0, 125, 0, 8}, {"TGConsolidated", 0, 85, 0, 8}, {"TGpuVolt", 0, 75, 4, 8},
                         {"TGAngleDeg", 0, 75, 4, 8}, {"TGTopologyStatus", 0, 100, 0, 8}, {"BusGenMW", 0, 75, 2, 8},
                         {"BusGenMVR", 0, 75, 2, 8}, {"BusLoadMVR", 0, 75, 2, 8}, {"BusLoadMW", 0, 75, 2, 8},
                         {"BusSS", 0, 75, 2, 8}},
                        75);
  else
    KyAddDefaultColumns(layout,
                        {{"SubName", 0, 75, 2, 8}, {"TGpnode", 0, 75, 2, 8}, {"TGnumnodes", 0, 75, 2, 8},
                         {"TGnumCBs", 0, 75, 2, 8}, {"TGnumOCBs", 0, 75, 0, 8}, {"TGnodes", 0, 125, 0, 8},
                         {"TGConsolidated", 0, 85, 0, 8}, {"TGTopologyStatus", 0, 100, 0, 8},
                         {"BusGenMW", 0, 75, 2, 8}, {"BusGenMVR", 0, 75, 2, 8}, {"BusLoadMVR", 0, 75, 2, 8},
                         {"BusLoadMW", 0, 75, 2, 8}, {"BusSS", 0, 75, 2, 8}},
                        75);
}

void TKyTopologyGroupStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ShowDialog", "KYS_PMI_Insert", "KYS_PMI_Delete"}, false);
}

// Record rows count from 1. With 5 records, rows 1 to 5 give a group, while 0 and 6 give null.
TTopologyGroup* TKyTopologyGroupStringGrid::GroupOfRow(int row) const {
  return row >= 1 && row <= RecordCount() ? dynamic_cast<TTopologyGroup*>(GetRecord(row)) : nullptr;
}

// The row is stored before the callback runs, so a handler that asks for SelectedRow sees the new
// one. The handler must accept null, which it gets for a row outside the records.
void TKyTopologyGroupStringGrid::SelectCell(int col, int row) {
  selectedRow_ = row;
  SetCurrentCell(col, row);
  if (GroupSelected) GroupSelected(GroupOfRow(row));
}

std::vector<TKyObject*> TKyBusTopologyGroupStringGrid::Members(const TTopologyGroup& group) const {
  return {group.Buses().begin(), group.Buses().end()};
}

// Generators come bus by bus in the group's bus order; a bus without any adds nothing. Loads and
// switched shunts are gathered the same way.
std::vector<TKyObject*> TKyGenTopologyGroupStringGrid::Members(const TTopologyGroup& group) const {
  std::vector<TKyObject*> rows;
  for (const TBus* bus : group.Buses()) rows.insert(rows.end(), bus->Generators().begin(), bus->Generators().end());
  return rows;
}

std::vector<TKyObject*> TKyLoadTopologyGroupStringGrid::Members(const TTopologyGroup& group) const {
  std::vector<TKyObject*> rows;
  for (const TBus* bus : group.Buses()) rows.insert(rows.end(), bus->Loads().begin(), bus->Loads().end());
  return rows;
}

std::vector<TKyObject*> TKySSTopologyGroupStringGrid::Members(const TTopologyGroup& group) const {
  std::vector<TKyObject*> rows;
  for (const TBus* bus : group.Buses())
    rows.insert(rows.end(), bus->SwitchedShunts().begin(), bus->SwitchedShunts().end());
  return rows;
}

std::vector<TKyObject*> TKyBranchTopologyGroupStringGrid::Members(const TTopologyGroup& group) const {
  return {group.InternalBranches().begin(), group.InternalBranches().end()};
}

void TKyBusMappingStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 20, 2, 8);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 45, 2, 8},
                       {"TPPrimaryNode", 0, 45, 2, 8},
                       {"TPBuses", 0, 85, 2, 8},
                       {"BusName", 0, 85, 2, 8},
                       {"AllLabels", 0, 85, 0, 0},
                       {"BusPUVolt", 0, 55, 5, 8}},
                      85);
}

// The second argument of DetermineTopologyGroups tells whether the contingencies' switching
// devices are preserved. The contingency view passes the negated analysis mode, the saved case
// passes true if its option is on, and everything else passes false.
void KyRebuildTopologyForMappingView(TPowerSystem& ps, int view) {
  if (view == KyMappingContingency) {
    ps.DetermineTopologyGroups(false, !TCTGOptions::getRTCTGAnaMode());
    return;
  }
  if (view == KyMappingSavedCase && TopologyProcessingOptions().GetSavePreservesCB()) {
    std::vector<TCtgRec*> skipped;
    // Every record of the set: the run list leaves the skipped ones out.
    for (const auto& ctg : ps.CTGSet().Records())
      if (ctg->GetSkip()) {
        // Only records that were skipped are remembered, so the loop after the rebuild sets the
        // flag again on exactly these. It has to wait until the groups are determined, since the
        // rebuild must see them as not skipped.
        skipped.push_back(ctg.get());
        ctg->SetSkip(false);
      }
    ps.DetermineTopologyGroups(false, true);
    for (TCtgRec* ctg : skipped) ctg->SetSkip(true);
    return;
  }
  // Reached by the power flow view, by any unknown view number, and by the saved case view when
  // the save does not preserve breakers.
  ps.DetermineTopologyGroups(false, false);
}

// Remembered heights of 300 and 195 with a splitter of 5 make a total of 500; a client height of
// 800 then gives 800 * 300 / 500 = 480. The product is formed in double, so it neither overflows
// an int nor loses its fraction before rounding. A total of 0 or less gives 0. With no remembered
// upper height, 801 gives 320.
int KyTopologyUpperHeight(int clientHeight, int upper, int lower, int splitterHeight) {
  if (upper != 0) {
    const int total = upper + lower + splitterHeight;
    return total > 0 ? static_cast<int>(std::lround(static_cast<double>(clientHeight) * upper / total)) : 0;
  }
  return static_cast<int>(std::lround(clientHeight * 0.4));
}

}  // namespace ky
