// The violation browser's grids (see CTGViolCompareGrids.h).
#include "analysis/contingency/CTGViolCompareGrids.h"

#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/FieldTypeTable.h"
#include "options/CTGOptions.h"

namespace ky {

namespace {

// A null case counts as not comparing, so a grid without a case gets the plain columns.
bool Comparing(TPowerSystem* ps) { return ps && ps->GetComparisonCTGSet(); }

// The worst loading under contingency that ends the branch and interface layouts, with the
// comparison and the difference when comparing.
void AddLoadingColumns(TKyStringGridCust& layout, int width, bool comparing) {
  // CTGViolDiff leads the comparing columns because the callers add CTGViol last, right before
  // this call, so the two stand side by side.
  if (comparing)
    KyAddDefaultColumns(layout,
                        {{"CTGViolDiff"},
                         {"LineMaxPercentContingency", 0, 100},
                         {"LineMaxPercentCTGCompare"},
                         {"LineMaxPercentCTGDiff"}},
                        width);
  else
    KyAddDefaultColumns(layout, {{"LineMaxPercentContingency", 0, 100}}, width);
}

}  // namespace

// ---- The violations of one element ----

TKyViolationCTGGrid::TKyViolationCTGGrid(TPowerSystem* ps) : TKyViolationCTGGenericStringGrid(ps) {}

// Keeps the pointer and copies nothing, so the list must stay alive while it is shown; a null list
// empties the grid. The element grids reach this through Follow. The records are marked changed
// before RefreshData so that the rows are read from the new list.
void TKyViolationCTGGrid::SetViolationList(const TContingencyObjectViolList* list) {
  list_ = list;
  MarkRecordsChanged();
  RefreshData();
  // Records start at row 1, so a current row below 1 stands on none. Moving to the first record
  // gives the definition grid a contingency to show straight away; a current row of 1 or more is
  // left alone.
  if (RecordCount() > 0 && CurrentRow() < 1) SetCurrentCell(1, 1);
  // Also runs for an empty list, since the definition grid would otherwise go on showing the
  // contingency of the element selected before.
  FollowCurrentRow();
}

// The rows are the list's own entries in list order, borrowed and not copied. Null entries and
// those that fail the grid's filter are left out.
std::vector<TKyObject*> TKyViolationCTGGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (!list_) return records;
  const TKyObject* filter = GetFilter();
  const bool prefilter = UsesAreaZoneFilter();
  for (int k = 0; k < list_->Count(); ++k)
    if (TViolationCTG* v = list_->Items(k); v && ObjectMeetsFilter(*v, filter, prefilter, true)) records.push_back(v);
  return records;
}

// The cast gives null when the row has no record, and the definition grid is then handed a null
// contingency instead of keeping the last one.
void TKyViolationCTGGrid::FollowCurrentRow() {
  if (!definitions_) return;
  const auto* v = dynamic_cast<const TViolationCTG*>(GetRecord(CurrentRow()));
  definitions_->ShowContainer(v ? v->Contingency : nullptr);
}

void TKyViolationCTGGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  // The comparison is looked at only while the defaults are being built; nothing here alters a
  // finished layout when a comparison list comes or goes.
  if (Comparing(GetPowerSystem())) {
    // Value and percentage are each followed by their compared value and difference, while the
    // limit has one column only: nine columns against five without a comparison.
    KyAddDefaultColumns(layout,
                        {{"CTGLabel", 0, 140},
                         {"LimViolCat"},
                         {"LimViolValue"},
                         {"LimViolValueCompare"},
                         {"LimViolValueDiff"},
                         {"LimViolLimit"},
                         {"LimViolPct"},
                         {"LimViolPctCompare"},
                         {"LimViolPctDiff"}},
                        d, true);
  } else {
    KyAddDefaultColumns(layout, {{"CTGLabel", 0, 140}, {"LimViolCat"}, {"LimViolValue"}, {"LimViolLimit"}, {"LimViolPct"}},
                        d, true);
  }
}

// ---- Buses ----

TKyBusCTGViolationGrid::TKyBusCTGViolationGrid(TPowerSystem* ps) : TKyBusStringGrid(ps, 75, nullptr, false) {}

void TKyBusCTGViolationGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  // These columns open the layout in both cases; the comparing branch then adds CTGViolDiff
  // directly after CTGViol.
  KyAddDefaultColumns(layout, {{"BusNum"}, {"BusName"}, {"AreaName"}, {"BusNomVolt"}, {"CTGViol"}}, d, true);
  if (Comparing(GetPowerSystem()))
    KyAddDefaultColumns(layout,
                        {{"CTGViolDiff"},
                         {"BusMaxVoltageContingency", 0, 100},
                         {"BusMaxVoltageCTGCompare"},
                         {"BusMaxVoltageCTGDiff"},
                         {"BusMinVoltageContingency", 0, 100},
                         {"BusMinVoltageCTGCompare"},
                         {"BusMinVoltageCTGDiff"}},
                        d);
  else
    KyAddDefaultColumns(layout, {{"BusMaxVoltageContingency", 0, 100}, {"BusMinVoltageContingency", 0, 100}}, d);
  // The dV/dQ sensitivities end the layout when they are reported.
  if (const auto dvdq = FindFieldTypeByVariableName("BusMaxdVdQContingency")) {
    // Matching is by field type alone, so the columns of every location go, and adding them below
    // cannot produce duplicates. The walk runs from the last column down because a deletion shifts
    // the later ones: with matches at 5 and 6, deleting 6 leaves 5 in place, whereas going upwards
    // the deletion of 5 would move 6 to 5 and the loop would step past it.
    for (int k = layout.ColumnCount() - 1; k >= 0; --k)
      if (layout.GetColumnFieldType(k) == *dvdq) layout.DeleteColumn(k);
    // The columns were taken out above whatever this option says, so with reporting off none is
    // left in the layout.
    if (TCTGOptions::getCTG_BCVoltSensReporting())
      for (int location : {0, 1}) KyAddLayoutColumn(layout, "BusMaxdVdQContingency", location, 75, 3);
  }
}

// Without a current bus a null list is passed on, which clears the violations grid. Follow ignores
// the call unless this grid is Active, so a grid in the background does not replace what the
// active one shows.
void TKyBusCTGViolationGrid::FollowCurrentRow() const {
  const TBus* bus = CurrentBus();
  Follow(bus ? bus->ViolationList() : nullptr);
}

// ---- Lines and transformers ----

TKyLineCTGViolationGrid::TKyLineCTGViolationGrid(TPowerSystem* ps) : TKyBasicLineStringGrid(ps, 75, nullptr) {}

// Bus number and name appear twice, at locations 0 and 1, so that both ends of the branch can be
// read in one row.
void TKyLineCTGViolationGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 80},
                       {"BusName", 0, 80},
                       {"BusNum", 1, 80},
                       {"BusName", 1, 80},
                       {"LineCircuit", 0, 50},
                       {"LineXfmr"},
                       {"CTGViol"}},
                      d, true);
  AddLoadingColumns(layout, d, Comparing(GetPowerSystem()));
}

void TKyLineCTGViolationGrid::FollowCurrentRow() const {
  const TTRLine* branch = CurrentBranch();
  Follow(branch ? branch->ViolationList() : nullptr);
}

// ---- Interfaces ----

TKyInterfaceCTGViolationGrid::TKyInterfaceCTGViolationGrid(TPowerSystem* ps)
    : TKyInterfaceCTGViolationGrid(ps, TInterface::StaticClass()) {}

// The record class is all that differs between the interface grids at construction; which
// interfaces are listed and where their names are read come from Lists and NameLocation.
TKyInterfaceCTGViolationGrid::TKyInterfaceCTGViolationGrid(TPowerSystem* ps, const TKyObjectClass& recordClass)
    : TKyStringGridPS(75, nullptr, &recordClass, ps) {
  SetDataModel(ps);
}

// Walks the case's interfaces in their own order and returns borrowed pointers, as the case keeps
// the ownership. Lists is asked before the filter, so an interface of the wrong kind is never put
// to the filter. Without a case there are no rows.
std::vector<TKyObject*> TKyInterfaceCTGViolationGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return records;
  const TKyObject* filter = GetFilter();
  const bool prefilter = UsesAreaZoneFilter();
  for (const auto& i : ps->Interfaces())
    if (Lists(*i) && ObjectMeetsFilter(*i, filter, prefilter, true)) records.push_back(i.get());
  return records;
}

void TKyInterfaceCTGViolationGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  // Name and number must use the same location, or a row would mix two identifications: 0 here, 1
  // in the nomogram grid.
  const int at = NameLocation();
  KyAddDefaultColumns(layout, {{"FGName", at, 200}, {"IntNum", at}, {"CTGViol"}}, d, true);
  AddLoadingColumns(layout, d, Comparing(GetPowerSystem()));
}

// The cast to the base class also fits nomogram interfaces, so the derived grid needs no version
// of its own.
void TKyInterfaceCTGViolationGrid::FollowCurrentRow() const {
  const auto* i = dynamic_cast<const TInterface*>(GetRecord(CurrentRow()));
  Follow(i ? i->ViolationList() : nullptr);
}

TKyNomogramInterfaceCTGViolationGrid::TKyNomogramInterfaceCTGViolationGrid(TPowerSystem* ps)
    : TKyInterfaceCTGViolationGrid(ps, TNomogramInterface::StaticClass()) {}

// Decided by the run-time type, because the inherited SourceRecords walks the case's whole
// interface list, in which both kinds stand together.
bool TKyNomogramInterfaceCTGViolationGrid::Lists(const TInterface& interface) const {
  return dynamic_cast<const TNomogramInterface*>(&interface) != nullptr;
}

}  // namespace ky
