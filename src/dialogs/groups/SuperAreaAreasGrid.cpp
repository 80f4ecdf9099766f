/*
 * Shows the dialog's member list as grid rows through short-lived records. SetMemberList hands
 * over the list, SourceRecords makes one record per member, and the factor's getter and setter in
 * StaticClass reach the member through the record, searching by area number each time. Factor
 * edits and deletes therefore land directly in the dialog's vector, followed by ListChanged. The
 * list and the grid must outlive the records, which hold references to the list and to
 * factorEditable_.
 */
#include "dialogs/groups/SuperAreaAreasGrid.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "grids/CaseGridLayouts.h"
#include "network/groups/Area.h"
#include "objects/KyObject.h"

namespace ky {

namespace {

constexpr std::uint16_t kSuperAreaAreaNum = 33, kSuperAreaAreaName = 34, kSuperAreaFactor = 99;

const TSuperAreaAreaRecord& SuperAreaAreaOf(const TKyObject& o) { return static_cast<const TSuperAreaAreaRecord&>(o); }

}  // namespace

// Built once, on first use. Number and name have no setter; the factor's authority is left to
// EnterAuthorityLevel, because it changes with the super area's control.
const TKyObjectClass& TSuperAreaAreaRecord::StaticClass() {
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TSuperAreaArea";
    spec.Parent = &TKyObject::StaticClass();
    TKyFieldDef number;
    number.FieldType = kSuperAreaAreaNum;
    number.ValueType = TKyFieldValueType::Integer;
    number.AuthorityLevel = KyAuthorityNever;
    number.GetInteger = [](const TKyObject& o, int) { return static_cast<std::int64_t>(SuperAreaAreaOf(o).Area()); };
    TKyFieldDef name;
    name.FieldType = kSuperAreaAreaName;
    name.ValueType = TKyFieldValueType::Text;
    name.AuthorityLevel = KyAuthorityNever;
    name.GetText = [](const TKyObject& o, int) { return SuperAreaAreaOf(o).AreaName(); };
    TKyFieldDef factor;
    factor.FieldType = kSuperAreaFactor;
    factor.ValueType = TKyFieldValueType::Real;
    factor.GetReal = [](const TKyObject& o, int) {
      const TSuperAreaMemberCopy* m = SuperAreaAreaOf(o).Member();
      return m ? static_cast<double>(m->Factor) : 0.0;
    };
    // Stored as float, so the value read back can differ slightly from the one typed; a member
    // that has left the list takes nothing.
    factor.SetReal = [](TKyObject& o, int, double v) {
      if (TSuperAreaMemberCopy* m = SuperAreaAreaOf(o).Member()) m->Factor = static_cast<float>(v);
    };
    spec.Fields = {number, name, factor};
    spec.PrimaryKeyFields = {{kSuperAreaAreaNum, 0}};
    return spec;
  }());
  return cls;
}

int TSuperAreaAreaRecord::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // factorEditable_ refers to the grid's own flag, so records already made follow a change at
  // once.
  if (fieldType == kSuperAreaFactor && location == 0) return factorEditable_ ? KyAuthorityEditable : KyAuthorityNever;
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

std::string TSuperAreaAreaRecord::AreaName() const {
  const TArea* area = ps_.GetAreaByNumber(area_);
  return area ? area->GetName() : std::string();
}

// The pointer aims into the vector, so it holds only until the list grows, shrinks or is sorted.
TSuperAreaMemberCopy* TSuperAreaAreaRecord::Member() const {
  const auto at = std::find_if(list_.begin(), list_.end(), [this](const TSuperAreaMemberCopy& m) { return m.Area == area_; });
  return at == list_.end() ? nullptr : &*at;
}

TSuperAreaAreasStringGrid::TSuperAreaAreasStringGrid(TPowerSystem* ps)
    : TKyStringGridPS(75, nullptr, &TSuperAreaAreaRecord::StaticClass(), ps) {
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
  ColumnEditMode = 2;  // the columns stay on the grid
}

void TSuperAreaAreasStringGrid::SetMemberList(std::vector<TSuperAreaMemberCopy>* list, bool factorEditable) {
  list_ = list;
  factorEditable_ = factorEditable;
  MarkRecordsChanged();
}

void TSuperAreaAreasStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"AreaNum", 0, KyDefaultWidth, 2, 8}, {"AreaName", 0, KyDefaultWidth, 2, 8},
                               {"GenParFac", 0, KyDefaultWidth, 4, 8}},
                      defaultColumnWidth_, true);
}

void TSuperAreaAreasStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete"}, true);
  ShowLocalMenuItems({"KYS_PMI_ShowDialog"}, false);
}

std::vector<TKyObject*> TSuperAreaAreasStringGrid::SourceRecords() {
  // Destroys the records of the previous call, so pointers from it must no longer be used. Growth
  // of records_ moves only the unique_ptrs; the addresses put in the result stay good.
  records_.clear();
  std::vector<TKyObject*> out;
  if (!list_ || !GetPowerSystem()) return out;
  for (const TSuperAreaMemberCopy& m : *list_) {
    records_.push_back(std::make_unique<TSuperAreaAreaRecord>(*GetPowerSystem(), *list_, m.Area, factorEditable_));
    out.push_back(records_.back().get());
  }
  return out;
}

void TSuperAreaAreasStringGrid::DoInsert() {
  // No row is made here: the chooser adds to the list, and without one Insert does nothing.
  if (list_ && ChooseAreasToInsert) ChooseAreasToInsert();
}

bool TSuperAreaAreasStringGrid::DeleteRecord(TKyObject* record) {
  const auto* entry = dynamic_cast<const TSuperAreaAreaRecord*>(record);
  if (!list_ || !entry) return false;
  const auto at = std::find_if(list_->begin(), list_->end(),
                               [entry](const TSuperAreaMemberCopy& m) { return m.Area == entry->Area(); });
  if (at == list_->end()) return false;
  list_->erase(at);  // the list stays sorted by area number
  if (ListChanged) ListChanged();
  return true;
}

void TSuperAreaAreasStringGrid::CellEdited(int col, int row) {
  TKyStringGridPS::CellEdited(col, row);
  if (ListChanged) ListChanged();
}

int TSuperAreaAreasStringGrid::DisabledReason(int row, std::uint16_t fieldType, int location, std::string& reason) const {
  if (fieldType != kSuperAreaFactor) return TKyStringGridPS::DisabledReason(row, fieldType, location, reason);
  // 1 means editable and leaves the reason untouched; 0 comes with a reason, where a missing list
  // is told apart from one without factor control.
  if (list_ && factorEditable_) return 1;
  reason = list_ ? "Superarea is not on participation factor control" : "No superarea defined";
  return 0;
}

}  // namespace ky
