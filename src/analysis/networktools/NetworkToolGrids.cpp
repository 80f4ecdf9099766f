// The grids of the network tools (see NetworkToolGrids.h).
#include "analysis/networktools/NetworkToolGrids.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "grids/BranchGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {

namespace {

// Each grid here is a set of default columns plus a source, a function that collects the records
// to show. The shared base class keeps the source and runs it whenever the records are asked for.
// Some grids set their source in the constructor, the others in Bind, and SetSource then marks the
// records changed. The sources hold pointers or references to cycles, components, lists and paths
// rather than copies, so those objects must outlive the binding.
constexpr int kStd = 0;

// Field 118 gets width 47 when the bus columns are 80 wide and 45 for any other width, so a caller
// passing 78 gets 45.
std::vector<TKyToolGridColumn> LineColumns(int busWidth, int digits) {
  return {{1, 0, busWidth, 1, digits}, {2, 0, busWidth, 1, digits}, {1, 1, busWidth, 1, digits},
          {2, 1, busWidth, 1, digits}, {118, 0, busWidth == 80 ? 47 : 45, 1, digits}};
}

// The range constructor converts each pointer to its base class, which needs the full definition
// of T, not just a forward declaration.
template <class T>
std::vector<TKyObject*> AsObjects(const std::vector<T*>& items) {
  return {items.begin(), items.end()};
}

}  // namespace

std::vector<TKyToolGridColumn> KyToolBusColumns() {
  return {{1, 0, kStd, 2, 8}, {2, 0, kStd, 2, 8}, {34, 0, kStd, 2, 8}, {37, 0, kStd, 2, 8}, {5, 0, kStd, 2, 8}};
}

// A layoutID of 0 hands the base a null layout. The base is built before columns_ is filled, so
// the columns can be used only once construction has passed that point.
TKyToolRecordStringGrid::TKyToolRecordStringGrid(TPowerSystem* ps, const TKyObjectClass& recordClass,
                                                 std::vector<TKyToolGridColumn> columns, bool unfiltered, int layoutID)
    : TKyStringGridPS(75, layoutID ? KyProgramLayout(layoutID) : nullptr, &recordClass, ps),
      columns_(std::move(columns)),
      unfiltered_(unfiltered) {}

void TKyToolRecordStringGrid::SetSource(TSource source) {
  source_ = std::move(source);
  // Marked after the source is replaced, so that a rebuild following the mark reads the new
  // source.
  MarkRecordsChanged();
}

// Builds the default layout from columns_. A width of 0 becomes the grid's default width, while a
// positive one such as 160 is kept.
void TKyToolRecordStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // The field 0 column is added first, so the declared columns come behind it.
  layout.AddColumn(0, 0, false, 0, 0, 0);
  for (const TKyToolGridColumn& c : columns_)
    layout.AddColumn(c.Field, c.Location, false, c.Width > 0 ? c.Width : DefaultColWidth(), c.Decimals, c.Digits);
  layout.SetUseDisplayFilter(false);
}

void TKyToolRecordStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  // Runs after the base has set up the menu, so that the hiding has the last word.
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_InsertBefore", "KYS_PMI_Delete", "KYS_PMI_DeleteAll"}, false);
}

std::vector<TKyObject*> TKyToolRecordStringGrid::SourceRecords() {
  // Calling an empty std::function throws, so an unbound grid answers an empty list instead.
  return source_ ? source_() : std::vector<TKyObject*>{};
}

// ---------------------------------------------------------------------------------------
// Flow cycles

TKyVarLoopCycleSummaryStringGrid::TKyVarLoopCycleSummaryStringGrid(TPowerSystem* ps,
                                                                   const TStronglyConnectedComponentList& components)
    : TKyToolRecordStringGrid(ps, TFlowCycle::StaticClass(),
                              {{KyFieldCycleNumber, 0, kStd, 2, 8},
                               {34, 0, 160, 2, 8},
                               {KyFieldCycleBranchLossMvar, 0, 60, 2, 8},
                               {KyFieldCycleBranchLossMW, 0, 60, 2, 8},
                               {KyFieldCycleFlow, 3, 60, 2, 8},
                               {KyFieldCycleFlow, 0, 60, 2, 8},
                               {KyFieldCycleCount, 0, 60, 2, 8},
                               {63, 0, 60, 2, 8},
                               {64, 0, 60, 2, 8},
                               {124, 0, kStd, 5, 7},
                               {124, 1, kStd, 5, 7},
                               {KyFieldCycleMaxPercent, 0, kStd, 2, 8}}) {
  // Walks the component list anew on each call. The components own the cycles, so the returned
  // pointers die when the list is emptied or a cycle is dropped from it.
  SetSource([&components] {
    std::vector<TKyObject*> records;
    for (const auto& component : components)
      for (const auto& cycle : component->Cycles().Items()) records.push_back(cycle.get());
    return records;
  });
}

TFlowCycle* TKyVarLoopCycleSummaryStringGrid::CycleAt(int row) const {
  // Records sit in rows 1 to RecordCount(): with 5 records, rows 0 and 6 answer null.
  return row >= 1 && row <= RecordCount() ? dynamic_cast<TFlowCycle*>(GetRecord(row)) : nullptr;
}

TKyVarLoopLineDetailStringGrid::TKyVarLoopLineDetailStringGrid(TPowerSystem* ps)
    : TKyToolRecordStringGrid(ps, TFlowCycleBranch::StaticClass(),
                              {{KyFieldCycleBusNum, 0, kStd, 2, 8},
                               {KyFieldCycleBusName, 0, kStd, 2, 8},
                               {KyFieldCycleBusNomVolt, 0, 60, 1, 8},
                               {KyFieldCycleBusNum, 1, kStd, 2, 8},
                               {KyFieldCycleBusName, 1, kStd, 2, 8},
                               {KyFieldCycleBusNomVolt, 1, kStd, 1, 8},
                               {118, 0, 50, 2, 8},
                               {KyFieldCycleFlow, 0, kStd, 2, 8},
                               {KyFieldCycleBranchDirection, 0, kStd, 2, 8},
                               {KyFieldCycleBranchLossMW, 0, kStd, 2, 8},
                               {KyFieldCycleBranchLossMvar, 0, kStd, 2, 8},
                               {124, 0, kStd, 5, 7},
                               {125, 0, kStd, 2, 7}},
                              true) {}

void TKyVarLoopLineDetailStringGrid::Bind(const TFlowCycle* cycle) {
  if (!cycle) {
    // A null source makes the stored function empty, so IsBound() turns false and no records are
    // listed.
    SetSource(nullptr);
    return;
  }
  SetSource([cycle] {
    std::vector<TKyObject*> records;
    for (const auto& record : cycle->Branches()) records.push_back(record.get());
    return records;
  });
}

TBus* TKyVarLoopLineDetailStringGrid::ColumnBus(int row, int col) const {
  const auto* record = dynamic_cast<const TFlowCycleBranch*>(GetRecord(row));
  // A dynamic_cast of null gives null, so a row without a record ends here too.
  if (!record) return nullptr;
  // Columns that don't name a bus have location 0 and therefore answer the downstream bus.
  return GetColumnLocation(col) == 1 ? record->UpstreamBus() : record->DownstreamBus();
}

void TKyVarLoopLineDetailStringGrid::DoShowDialog() {
  const auto* record = dynamic_cast<const TFlowCycleBranch*>(GetRecord(CurrentRow()));
  if (!record || !record->Branch()) return;
  ShowBranchDialog(GetPowerSystem(), record->Branch(), nullptr);
  // Read again after the dialog, so that changes made to the branch there show in the rows.
  RefreshData();
}

TKyVarLoopBusDetailStringGrid::TKyVarLoopBusDetailStringGrid(TPowerSystem* ps)
    : TKyToolRecordStringGrid(ps, TBus::StaticClass(), KyToolBusColumns(), true) {}

void TKyVarLoopBusDetailStringGrid::Bind(const TFlowCycle* cycle) {
  if (!cycle) {
    SetSource(nullptr);
    return;
  }
  // Taking one end of each branch lists every bus of a closed loop once: A to B, B to C and C to A
  // give B, C, A. Taking both ends would list each bus twice.
  SetSource([cycle] {
    std::vector<TKyObject*> records;
    for (const auto& record : cycle->Branches())
      if (TBus* bus = record->DownstreamBus()) records.push_back(bus);
    return records;
  });
}

TKyAnyVarLoopLineStringGrid::TKyAnyVarLoopLineStringGrid(TPowerSystem* ps,
                                                         const TStronglyConnectedComponentList& components)
    : TKyToolRecordStringGrid(ps, TTRLine::StaticClass(), [] {
        std::vector<TKyToolGridColumn> columns = LineColumns(80, 9);
        for (std::uint16_t field : {119, 123}) columns.push_back({field, 0, field == 119 ? 62 : 47, 1, 9});
        columns.push_back({124, 0, kStd, 5, 7});
        columns.push_back({125, 0, kStd, 2, 7});
        for (std::uint16_t field : {132, 133, 134, 129, 139}) columns.push_back({field, 0, kStd, 1, 9});
        return columns;
      }()) {
  // Finds the branches inside a component in one pass over the buses and one over the branches.
  // Flow is not tested, so a branch below the search threshold is listed too if both its ends are
  // members.
  SetSource([ps, &components] {
    std::vector<TKyObject*> records;
    if (!ps) return records;
    // The component position of every member bus; -1 elsewhere.
    std::vector<int> mark(static_cast<std::size_t>(ps->BusCount()) + 1, -1);
    // Table indexes count from 1, which is why the table has one slot more than there are buses. A
    // bus whose index falls outside it is left unmarked.
    for (std::size_t k = 0; k < components.size(); ++k)
      for (const TBus* bus : components[k]->Buses())
        if (bus->GetTableIndex() > 0 && static_cast<std::size_t>(bus->GetTableIndex()) < mark.size())
          mark[static_cast<std::size_t>(bus->GetTableIndex())] = static_cast<int>(k);
    // A missing bus is treated as index 0 and answers -1, like a bus outside the components.
    auto markOf = [&](const TBus* bus) {
      const std::int32_t i = bus ? bus->GetTableIndex() : 0;
      return i > 0 && static_cast<std::size_t>(i) < mark.size() ? mark[static_cast<std::size_t>(i)] : -1;
    };
    for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch()) {
      const int m = markOf(b->GetFromBus());
      // The test for m >= 0 is needed because two buses outside every component both give -1 and
      // would match. With buses 4 and 7 in component 0 and bus 9 in none, branch 4-7 is listed if
      // closed, while 4-9 compares 0 with -1 and is left out.
      if (m >= 0 && m == markOf(b->GetToBus()) && b->IsClosed()) records.push_back(b);
    }
    return records;
  });
}

TKyAnyVarLoopBusStringGrid::TKyAnyVarLoopBusStringGrid(TPowerSystem* ps,
                                                       const TStronglyConnectedComponentList& components)
    : TKyToolRecordStringGrid(ps, TBus::StaticClass(), KyToolBusColumns()) {
  // A bus belongs to one strongly connected component at most, so no bus is listed twice.
  SetSource([&components] {
    std::vector<TKyObject*> records;
    for (const auto& component : components)
      for (TBus* bus : component->Buses()) records.push_back(bus);
    return records;
  });
}

// ---------------------------------------------------------------------------------------
// Branches that create islands

TRadialLineStringGrid::TRadialLineStringGrid(TPowerSystem* ps)
    : TKyToolRecordStringGrid(ps, TTRLine::StaticClass(), [] {
        std::vector<TKyToolGridColumn> columns = LineColumns(78, 9);
        columns.push_back({176, 0, 60, 1, 6});
        columns.push_back({12, 0, 50, 2, 7});
        columns.push_back({14, 0, 50, 2, 7});
        return columns;
      }(), false, 256) {
  // SetDefaultData clears this flag only in a default layout; a saved layout can bring its own
  // setting, so it is cleared here as well.
  if (Layout()) Layout()->SetUseDisplayFilter(false);
}

void TRadialLineStringGrid::Bind(const TRadialLineList* list) {
  // Stored for null as well, so that RecordOfRow stops looking in the earlier list.
  list_ = list;
  if (!list) {
    SetSource(nullptr);
    return;
  }
  // Captures the grid, not the list, so that HideSingleBus is read at each collection. Changing
  // the flag has no effect on the rows until the records are collected again.
  SetSource([this] {
    std::vector<TKyObject*> records;
    if (!list_) return records;
    for (int i = 0; i < list_->Count(); ++i) {
      const TRadialLineObject* record = list_->At(i);
      // Only a count of exactly 1 is hidden; a record with no islanded buses stays.
      if (!record->Branch() || (HideSingleBus && record->IslandedBuses().size() == 1)) continue;
      // The rows hold the branches themselves, so RecordOfRow has to find the way back from branch
      // to record.
      records.push_back(record->Branch());
    }
    return records;
  });
}

TRadialLineObject* TRadialLineStringGrid::RecordOfRow(int row) const {
  const auto* branch = dynamic_cast<const TTRLine*>(GetRecord(row));
  return branch && list_ ? list_->Find(branch) : nullptr;
}

// Fields 12, 14 and 176 are worked out from the row's record, since the branch in the row doesn't
// hold the island's totals. The heading row and all other fields go to the base.
std::string TRadialLineStringGrid::GetCellText(int row, int col) const {
  const std::uint16_t field = FieldTypeOfColumn(col);
  if (row < 1 || (field != 12 && field != 14 && field != 176)) return TKyToolRecordStringGrid::GetCellText(row, col);
  const TRadialLineObject* record = RecordOfRow(row);
  if (!record) return {};
  if (field == 176) return std::to_string(record->IslandedBuses().size());
  double sum = 0;
  for (const TBus* bus : record->IslandedBuses()) {
    bool valid = false;
    const long double value = bus->SGGetValue(field, 0, 0, valid);
    // Buses without a valid value add nothing: 10, 5.5 and an invalid value sum to 15.5. If none
    // is valid, the cell shows zero rather than staying empty.
    if (valid) sum += static_cast<double>(value);
  }
  const int decimals = Layout() ? Layout()->GetColumnDecimals(col) : 2;
  return FormatRealWithDecimals(0, decimals, sum);
}

TRadialBusStringGrid::TRadialBusStringGrid(TPowerSystem* ps)
    : TKyToolRecordStringGrid(ps, TBus::StaticClass(),
                              {{1, 0, 78, 2, 8},
                               {2, 0, 78, 2, 8},
                               {5, 0, 78, 2, 8},
                               {3, 0, 78, 5, 8},
                               {4, 0, 78, 3, 8},
                               {6, 0, 78, 2, 8},
                               {12, 0, 78, 2, 8},
                               {14, 0, 78, 2, 8},
                               {33, 0, 78, 2, 8},
                               {36, 0, 78, 2, 8}},
                              false, 257) {
  if (Layout()) Layout()->SetUseDisplayFilter(false);
}

void TRadialBusStringGrid::Bind(const std::vector<TBus*>* buses) {
  if (!buses) {
    SetSource(nullptr);
    return;
  }
  // Reads the vector at each collection, so changes to its contents appear at the next one without
  // a new Bind.
  SetSource([buses] { return AsObjects(*buses); });
}

// ---------------------------------------------------------------------------------------
// Path distances

TKyNodeDistanceBusStringGrid::TKyNodeDistanceBusStringGrid(TPowerSystem* ps)
    : TKyToolRecordStringGrid(ps, TBus::StaticClass(), KyToolBusColumns()) {
  // Buses are numbered from 1 to BusCount() inclusive, and numbers that answer no bus are skipped.
  SetSource([ps] {
    std::vector<TKyObject*> records;
    if (ps)
      for (int i = 1; i <= ps->BusCount(); ++i)
        if (TBus* bus = ps->GetBus(i)) records.push_back(bus);
    return records;
  });
}

void TKyNodeDistanceBusStringGrid::EnsureColumn(std::uint16_t field, int location) {
  // Field and location are matched together, so repeated calls add one column, while the same
  // field at another location gets its own.
  if (!Layout() || FindColumn(field, location) >= 0) return;
  Layout()->AddColumn(field, location, false, 80, 6, 8);
  ApplyLayout(true);
}

TKyNodeDistanceAlongPathStringGrid::TKyNodeDistanceAlongPathStringGrid(TPowerSystem* ps)
    : TKyToolRecordStringGrid(ps, TBus::StaticClass(), KyToolBusColumns(), true) {}

void TKyNodeDistanceAlongPathStringGrid::Bind(const std::vector<TBus*>* path) {
  if (!path)
    SetSource(nullptr);
  else
    SetSource([path] { return AsObjects(*path); });
  // Also runs for a null path, so that the rows of the earlier path don't stay on screen.
  RefreshData();
}

}  // namespace ky
