// The grids of the flow tools' result records (see SensitivityRecordGrids.h).
#include "analysis/sensitivity/forms/SensitivityRecordGrids.h"

#include "analysis/sensitivity/LineOverloadCorrection.h"
#include "case/PowerSystem.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Substation.h"
#include "objects/FieldTypeTable.h"
#include "objects/ModeFlags.h"

namespace ky {

namespace {

// The sensitivity and flow decrease columns: their headers' longest words fit.
constexpr int kWideHeader = 80;

// Lends raw pointers in the vector's own order. Ownership stays with the unique_ptrs, so the
// result is valid no longer than the records are. A null vector gives an empty list.
template <class T>
std::vector<TKyObject*> RecordsOf(const std::vector<std::unique_ptr<T>>* items) {
  std::vector<TKyObject*> records;
  if (items)
    for (const auto& item : *items) records.push_back(item.get());
  return records;
}

// Sorts by the amount of the grid's own direction, location 0 to increase and 1 to decrease,
// largest first. SetDefaultData adds its amount column at that same location, so the two choices
// must change together. If the field table lacks the name, the layout keeps the sort it had.
void SortByCorrectionAmount(TKyStringGridCust& layout, bool increase) {
  const std::optional<std::uint16_t> amount = FindFieldTypeByVariableName("GenLineCorrectAmount");
  if (amount) layout.SetSort(*amount, increase ? 0 : 1, KySortHighToLow);
}

}  // namespace

TKySensitivityRecordGrid::TKySensitivityRecordGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout,
                                                   const TKyObjectClass& recordClass)
    : TKyElementStringGrid(defaultColumnWidth, layout, &recordClass, ps, nullptr) {}

// A null source leaves an empty function, which Candidates reads as no records. The mark comes
// after the new source is in place, so a listing made because of it asks the new one.
void TKySensitivityRecordGrid::SetSource(TSource source) {
  source_ = std::move(source);
  MarkRecordsChanged();
}

// Runs the source anew at each call and keeps no list here, so the answer follows the bound vector
// as it is at that moment.
std::vector<TKyObject*> TKySensitivityRecordGrid::Candidates() const {
  return source_ ? source_() : std::vector<TKyObject*>{};
}

// ---------------------------------------------------------------------------------------
// Injection changes

TInjectionChangeStringGrid::TInjectionChangeStringGrid(TPowerSystem* ps)
    : TKySensitivityRecordGrid(ps, 100, nullptr, TInjectionChangeRecord::StaticClass()) {}

// The source captures the pointer, not the records: the vector must outlive the binding or be
// unbound first with a null pointer. Records added after Bind are found by the next Candidates
// call, but this method marks the grid changed just once, when binding.
void TInjectionChangeStringGrid::Bind(const std::vector<std::unique_ptr<TInjectionChangeRecord>>* records) {
  if (!records) return SetSource(nullptr);
  SetSource([records] { return RecordsOf(records); });
}

void TInjectionChangeStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // The second value of an entry is the field's location, which is how GenericMW can stand here
  // three times, at locations 1, 0 and 2 from left to right.
  KyAddDefaultColumns(layout,
                      {{"PPntType", 0, 80, 0, 0},
                       {"BusNum", 0, 80, 0, 8},
                       {"BusName", 0, 80, 0, 0},
                       {"ElementID", 0, 40, 0, 0},
                       {"LinePTDF", 0, 80, 3, 8},
                       {"GenericMW", 1, 80, 3, 8},
                       {"GenericMW", 0, 80, 3, 8},
                       {"GenericMW", 2, 80, 3, 8}},
                      defaultColumnWidth_, true);
}

void TInjectionChangeStringGrid::SetLocalMenuOptions() {
  TKySensitivityRecordGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_AdvancedFilter"}, false);
  if (TKyMenuItem* item = MenuItem("KYS_PMI_AdvancedFilter")) item->Enabled = false;
}

// A null record or one of another class comes out of the cast as null, so callers have to test the
// result.
TInjectionChangeRecord* TInjectionChangeStringGrid::ChangeOfRow(int row) const {
  return dynamic_cast<TInjectionChangeRecord*>(GetRecord(row));
}

// The changed device decides the dialog: a generator is tried first, then a load, and a change of
// another kind of device opens nothing. A generator without a case is shown with index 0, and a
// device without a bus with bus number 0. Run mode is not asked for here, unlike in the overload
// correction's grids.
void TInjectionChangeStringGrid::DoShowDialog() {
  const TInjectionChangeRecord* change = ChangeOfRow(CurrentRow());
  if (!change) return;
  if (auto* gen = dynamic_cast<TGen*>(change->Change().Device)) {
    const TPowerSystem* ps = GetPowerSystem();
    ShowElementDialog(case_dialog::GenOptions, case_dialog::GenInformation, gen, ps ? ps->GetGenIndex(gen) : 0,
                      gen->GetID(), gen->GetBus() ? gen->GetBus()->GetBusNum() : 0);
  } else if (auto* load = dynamic_cast<TBusLoad*>(change->Change().Device)) {
    ShowElementDialog(case_dialog::LoadOptions, case_dialog::LoadInformation, load, 0, load->GetID(),
                      load->GetBus() ? load->GetBus()->GetBusNum() : 0);
  }
}

// The column does not matter, since a row stands for one device. The result is 0 when the row has
// no change or its device is not a shunt object.
int TInjectionChangeStringGrid::BusIndexOfCell(int /*col*/, int row) const {
  const TInjectionChangeRecord* change = ChangeOfRow(row);
  const auto* device = change ? dynamic_cast<const TPSShuntObject*>(change->Change().Device) : nullptr;
  return device ? IndexOfBus(device->GetBus()) : 0;
}

TKyObject* TInjectionChangeStringGrid::GetSpecialKyObjectForPan(int row) const {
  const TInjectionChangeRecord* change = ChangeOfRow(row);
  return change ? change->Change().Device : nullptr;
}

// ---------------------------------------------------------------------------------------
// The overload correction's grids

TKyLineSenseStringGrid::TKyLineSenseStringGrid(TPowerSystem* ps, int layoutID, const TKyObjectClass& recordClass,
                                               bool increase)
    : TKySensitivityRecordGrid(ps, 60, KyProgramLayout(layoutID), recordClass), increase_(increase) {}

// The base sets its items first, so that the choices made here are the last ones applied.
void TKyLineSenseStringGrid::SetLocalMenuOptions() {
  TKySensitivityRecordGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Find", "KYS_PMI_Insert", "KYS_PMI_InsertBefore", "KYS_PMI_Delete", "KYS_PMI_DeleteAll",
                      "KYS_PMI_Paste", "KYS_PMI_Plot"},
                     false);
  ShowLocalMenuItems({KyPmiQuickPowerFlowList, KyPmiBusViewOneline}, true);
}

// ---------------------------------------------------------------------------------------
// Generator rows

TKyGenLineSenseStringGrid::TKyGenLineSenseStringGrid(TPowerSystem* ps, bool increase)
    : TKyLineSenseStringGrid(ps, increase ? KyLayoutGenLineSenseUp : KyLayoutGenLineSenseDown,
                             TKyGenLineSense::StaticClass(), increase) {}

// The same lending as for the injection changes: the rows stay with the window and have to outlive
// the binding.
void TKyGenLineSenseStringGrid::Bind(const std::vector<std::unique_ptr<TKyGenLineSense>>* rows) {
  if (!rows) return SetSource(nullptr);
  SetSource([rows] { return RecordsOf(rows); });
}

void TKyGenLineSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // The direction picks the location of the computed fields and also which limit is shown: a grid
  // to increase lists GenMWMax with location 0, a grid to decrease GenMWMin with location 1.
  const int at = increase_ ? 0 : 1;
  KyAddDefaultColumns(layout,
                      {{"BusName", 0, KyDefaultWidth, 2, 8},
                       {"GenID", 0, 35, 4, 8},
                       {"GenStatus", 0, 45, 2, 8},
                       {"GenMW", 0, KyDefaultWidth, 2, 8},
                       {increase_ ? "GenMWMax" : "GenMWMin", 0, KyDefaultWidth, 2, 8},
                       {"BusgenericSensP", at, kWideHeader, 4, 6},
                       {"GenLineCorrectAmount", at, kWideHeader, 2, 8}},
                      defaultColumnWidth_, true);
  SortByCorrectionAmount(layout, increase_);
}

TGen* TKyGenLineSenseStringGrid::GenOfRow(int row) const {
  const auto* record = dynamic_cast<const TKyGenLineSense*>(GetRecord(row));
  return record ? &record->Gen() : nullptr;
}

// Needs a generator, a case and run mode; if one is missing the request is dropped without a
// message.
void TKyGenLineSenseStringGrid::DoShowDialog() {
  TGen* gen = GenOfRow(CurrentRow());
  const TPowerSystem* ps = GetPowerSystem();
  if (!gen || !ps || !IsRunMode()) return;
  ShowElementDialog(case_dialog::GenOptions, case_dialog::GenInformation, gen, ps->GetGenIndex(gen), gen->GetID(),
                    gen->GetBus() ? gen->GetBus()->GetBusNum() : 0);
}

int TKyGenLineSenseStringGrid::BusIndexOfCell(int /*col*/, int row) const {
  const TGen* gen = GenOfRow(row);
  return gen ? IndexOfBus(gen->GetBus()) : 0;
}

// ---------------------------------------------------------------------------------------
// Substation rows

TKySubstationLineSenseStringGrid::TKySubstationLineSenseStringGrid(TPowerSystem* ps, bool increase)
    : TKyLineSenseStringGrid(ps, increase ? KyLayoutSubstationLineSenseUp : KyLayoutSubstationLineSenseDown,
                             TKySubstationLineSense::StaticClass(), increase) {}

// Keeps the vector besides binding it, because the limit column depends on its IncludeFastStart.
// The source reads that flag at each listing, so a later change of it filters the rows anew, but
// the column moves only through FollowFastStart. Unbinding returns before that step and leaves the
// column where it was.
void TKySubstationLineSenseStringGrid::Bind(const TKySubstationLineSenseVector* rows) {
  rows_ = rows;
  if (!rows) return SetSource(nullptr);
  SetSource([rows] {
    std::vector<TKyObject*> records;
    for (const auto& row : rows->Rows)
      if (SubstationHasGeneration(row->Substation(), rows->IncludeFastStart)) records.push_back(row.get());
    return records;
  });
  FollowFastStart();
}

void TKySubstationLineSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int at = increase_ ? 0 : 1;
  // An unbound grid counts the fast-start units, giving 2. Bound to a vector with IncludeFastStart
  // false, a grid to decrease gets GenMWMin at location 1.
  const int k = !rows_ || rows_->IncludeFastStart ? 2 : 1;
  KyAddDefaultColumns(layout,
                      {{"SubName", 0, 100, 2, 8},
                       {"BGGenMW", 0, KyDefaultWidth, 2, 8},
                       {increase_ ? "GenMWMax" : "GenMWMin", k, KyDefaultWidth, 2, 8},
                       {increase_ ? "BGMinGenericSensP" : "BGMaxGenericSensP", 0, kWideHeader, 4, 6},
                       {"GenLineCorrectRange", at, KyDefaultWidth, 2, 8},
                       {"GenLineCorrectAmount", at, kWideHeader, 2, 8}},
                      defaultColumnWidth_, true);
  SortByCorrectionAmount(layout, increase_);
}

// To be called after IncludeFastStart of the bound vector changes: it moves the limit column and
// marks the records changed, since the flag also decides which substations are listed. Without a
// layout or a bound vector nothing happens.
void TKySubstationLineSenseStringGrid::FollowFastStart() {
  TKyStringGridCust* layout = Layout();
  if (!layout || !rows_) return;
  const int k = rows_->IncludeFastStart ? 2 : 1;
  const std::optional<std::uint16_t> limit = FindFieldTypeByVariableName(increase_ ? "GenMWMax" : "GenMWMin");
  // Moves limit columns at a location other than 0 and leaves those at location 0 alone. With the
  // flag just turned off, a column at 2 goes to 1.
  for (int c = 0; limit && c < layout->ColumnCount(); ++c)
    if (layout->GetColumnFieldType(c) == *limit && layout->GetColumnLocation(c) != 0) layout->SetColumnLocation(c, k);
  MarkRecordsChanged();
}

TSubstation* TKySubstationLineSenseStringGrid::SubstationOfRow(int row) const {
  const auto* record = dynamic_cast<const TKySubstationLineSense*>(GetRecord(row));
  return record ? &record->Substation() : nullptr;
}

void TKySubstationLineSenseStringGrid::DoShowDialog() {
  TSubstation* sub = SubstationOfRow(CurrentRow());
  if (!sub || !IsRunMode()) return;
  ShowElementDialog(case_dialog::SubstationDesign, case_dialog::SubstationInformation, sub, 0, {}, 0);
}

}  // namespace ky
