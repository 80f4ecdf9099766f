// The PV results as object types of the case (see PVObjectTypes.h).
#include "analysis/pv/PVObjectTypes.h"

#include <algorithm>

#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/PVMonitoring.h"
#include "analysis/pv/PVResultFields.h"
#include "analysis/pv/PVResultFiles.h"
#include "analysis/pv/PVResults.h"
#include "case/CaseObjectTypes.h"
#include "case/PowerSystem.h"
#include "case/contingency/LimitViol.h"
#include "files/CustomAuxFileData.h"
#include "foundation/NumberFormat.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "network/buses/Bus.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"

namespace ky {

namespace {

// The fields of a container record: (field, highest location, authority level).
struct TContainerRow {
  std::uint16_t Field;
  int Highest;
  int Level;
};
// The table serves twice: it builds the field list of the class, and IsContainerField uses it to
// send reads and writes to the container. A row with highest location 2, such as 930, covers
// locations 0 to 2.
constexpr TContainerRow kContainerRows[] = {
    {907, 0, KyAuthorityNever},  {909, 0, KyAuthorityNever},  {910, 0, KyAuthorityKeyField},
    {911, 0, KyAuthorityNever},  {912, 0, KyAuthorityNever},  {913, 0, KyAuthorityKeyField},
    {914, 0, KyAuthorityNever},  {915, 0, KyAuthorityNever},  {916, 0, KyAuthorityKeyField},
    {917, 0, KyAuthorityKeyField}, {918, 0, KyAuthorityKeyField}, {919, 0, KyAuthorityKeyField},
    {925, 1, KyAuthorityKeyField}, {928, 0, KyAuthorityEditable}, {929, 0, KyAuthorityNever},
    {930, 2, KyAuthorityKeyField}, {931, 2, KyAuthorityKeyField}, {1039, 0, KyAuthorityNever},
    {1040, 0, KyAuthorityNever}, {1555, 0, KyAuthorityKeyField}, {1556, 0, KyAuthorityKeyField},
    {1570, 0, KyAuthorityKeyField}, {1571, 0, KyAuthorityKeyField}};

bool IsContainerField(std::uint16_t field) {
  return std::any_of(std::begin(kContainerRows), std::end(kContainerRows),
                     [field](const TContainerRow& r) { return r.Field == field; });
}

class TContainerClass : public TNamedObjectClass {
 public:
  // The lambda is called on the spot because the base class needs the finished specification
  // before this class's own constructor body runs. Field 1555 at location 0 alone is the primary
  // key, which is why FindOrCreate looks at the first key value only.
  TContainerClass()
      : TNamedObjectClass(
            [] {
              TKyObjectClassSpec spec;
              spec.ClassName = "TKyPVResultListContainer";
              for (const TContainerRow& r : kContainerRows) spec.Fields.push_back(ElementFieldRow(r.Field, r.Highest, r.Level));
              spec.PrimaryKeyFields = {{1555, 0}};
              return spec;
            }(),
            "KyPVResultListContainer", u"PV Curve", u"PVQV") {}
  // The fields a file holds, in the order of the study's own writer.
  void addFileFormatFields(TSGFieldList& list) const override {
    for (const auto& [field, location] : PVResultFileFields()) list.AddField(field, location);
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    // Must agree with the blocks that RegisterPVObjectTypes registers. TLimitViol belongs here as
    // a block of the scenario, although the provider below does not list it as one of its own
    // types.
    return {&TKyPVResultObjectRecord::StaticClass(), &TLimitViol::StaticClass(), &TPVBusInadequateVoltages::StaticClass()};
  }
};

// The program's PV results of the case (none without a study or results).
TKyPVResultListContainerSet* ResultsOf(TPowerSystem& ps) {
  // The lookup never makes a calculator, so listing objects leaves a case without a study as it
  // was.
  TKyPVCurveCalculator* calc = FindPVCalculator(ps);
  return calc ? calc->GetResults() : nullptr;
}

class TPVObjectTypeProvider : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override {
    list.push_back(&TKyPVResultListContainerRecord::StaticClass());
    list.push_back(&TKyPVResultObjectRecord::StaticClass());
    list.push_back(&TPVBusInadequateVoltages::StaticClass());
  }
  bool OwnsClass(const TKyObjectClass& cls) const override {
    // Classes are told apart by address, which works because StaticClass returns the same static
    // object at every call.
    return &cls == &TKyPVResultListContainerRecord::StaticClass() || &cls == &TKyPVResultObjectRecord::StaticClass() ||
           &cls == &TPVBusInadequateVoltages::StaticClass();
  }
  // Scenario records are read from files in every mode; the others only follow them.
  int ClassAuthorityLevel(const TKyObjectClass& cls) const override {
    return &cls == &TKyPVResultListContainerRecord::StaticClass() ? KyAuthorityEditable : KyAuthorityNever;
  }
  // The pointers are borrowed: records belong to their container or result, and rows to the
  // container's table. The last branch takes whatever class is not one of the first two, so
  // callers should ask OwnsClass first.
  std::vector<TKyObject*> ListObjects(TPowerSystem& ps, const TKyObjectClass& cls) const override {
    std::vector<TKyObject*> out;
    TKyPVResultListContainerSet* set = ResultsOf(ps);
    // A null set ends the loop before its first round, so a case without results gives an empty
    // list.
    for (int i = 0; set && i < set->Count(); ++i) {
      TKyPVResultListContainer* c = set->Container(i);
      if (&cls == &TKyPVResultListContainerRecord::StaticClass()) {
        out.push_back(c->AsObject());
      } else if (&cls == &TKyPVResultObjectRecord::StaticClass()) {
        // Results that are not a TKyPVResultObject are passed over, so the list can be shorter
        // than the container's Count.
        for (int k = 0; k < c->Count(); ++k)
          if (auto* r = dynamic_cast<TKyPVResultObject*>(c->ResultAt(k))) out.push_back(r->AsObject());
      } else if (const TPVBusInadequateVoltagesList* rows = c->InadequateVoltagesTable()) {
        const std::vector<TKyObject*> objects = rows->Objects();
        out.insert(out.end(), objects.begin(), objects.end());
      }
    }
    return out;
  }
  // Looks for an existing scenario first and makes one only when there is none and mayCreate
  // agrees. A wrong class, an empty key list or a key that yields no scenario sets errorText; a
  // refusal by mayCreate returns null and leaves errorText untouched. The flag created is true
  // only for a scenario made in this call.
  TKyObject* FindOrCreate(TPowerSystem& ps, const TKyObjectClass& cls, const std::vector<std::string>& keyValues,
                          const std::function<bool()>& mayCreate, bool& created, std::string& errorText) const override {
    created = false;
    if (&cls != &TKyPVResultListContainerRecord::StaticClass() || keyValues.empty()) {
      errorText = "Records of " + cls.objectName() + " are made by their PV scenario.";
      return nullptr;
    }
    const std::string key = TrimCopy(keyValues[0]);
    // Results read from a file go to the study of the case (made when there is none).
    if (TKyPVResultListContainerSet* set = ResultsOf(ps))
      if (TKyPVResultListContainer* c = FindPVScenarioByKey(*set, key, false)) return c->AsObject();
    // Asked before EnsurePVCalculator, so that a refusal leaves no new study behind.
    if (!mayCreate()) return nullptr;
    // The empty name keeps the name of a study that this case already has. If the calculator
    // belongs to another case, this call replaces it and its results are gone.
    TKyPVResultListContainer* c = FindPVScenarioByKey(EnsurePVCalculator(ps, std::string()).EnsureResults(), key, true);
    if (!c) {
      errorText = PVNoScenarioText(key);
      return nullptr;
    }
    created = true;
    return c->AsObject();
  }
};

// Gives null for an owner that is not a scenario record; the handlers below then write no lines or
// report a failed read. A const owner still gives a container that can be changed, because the
// record holds it by reference.
TKyPVResultListContainer* ContainerOf(const TKyObject& owner) {
  const auto* record = dynamic_cast<const TKyPVResultListContainerRecord*>(&owner);
  return record ? &record->Container() : nullptr;
}

void RegisterSubData(const TKyObjectClass& subClass, const char* blockType) {
  TAuxSubDataHandler h;
  h.OwnerClass = &TKyPVResultListContainerRecord::StaticClass();
  h.SubDataClass = &subClass;
  // Both handlers capture their own copy of the text, so they do not depend on how long the
  // caller's pointer lives.
  const std::string type = blockType;
  h.Write = [type](const TKyObject& owner, char delimiter, int indent) {
    const TKyPVResultListContainer* c = ContainerOf(owner);
    return c ? WritePVSubData(*c, type, delimiter, indent) : std::vector<std::string>{};
  };
  h.Read = [type](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
    TKyPVResultListContainer* c = ContainerOf(owner);
    return c && ReadPVSubData(*c, type, source, delimiter, log);
  };
  RegisterAuxSubDataHandler(std::move(h));
}

}  // namespace

// ---- Container records ----

const TKyObjectClass& TKyPVResultListContainerRecord::StaticClass() {
  // Built at the first call and kept to the end of the program. Its address identifies the type in
  // the comparisons of the provider.
  static const TContainerClass cls;
  return cls;
}

IKyObjectDataModel* TKyPVResultListContainerRecord::GetDataModel() const {
  // A container that stands in no set has no case to answer for it, and gives null.
  const TKyPVResultListContainerSet* set = container_.Set();
  return set ? set->Case() : nullptr;
}

int TKyPVResultListContainerRecord::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // A row of kContainerRows holds one level for all its locations, so the split is made here:
  // location 0 of these two fields can never be entered, while locations 1 and 2 keep the key
  // field level.
  if (fieldType == 930 || fieldType == 931) return location == 0 ? KyAuthorityNever : KyAuthorityKeyField;
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

std::string TKyPVResultListContainerRecord::whoAmI(int, int) const { return container_.ScenarioKeyText(); }

bool TKyPVResultListContainerRecord::IsFieldAtLimit(std::uint16_t fieldType, int location) const {
  if (fieldType == 907 && location == 0) {
    // A missing list and an empty one both mean that nothing is highlighted.
    const std::vector<TBus*>* low = container_.LowVoltageBuses();
    return low && !low->empty();
  }
  return TKyObject::IsFieldAtLimit(fieldType, location);
}

bool TKyPVResultListContainerRecord::PassesOverRefusedFileValue(std::uint16_t fieldType, int location,
                                                                std::string_view value) const {
  constexpr std::uint16_t kSecondaryObject = 1556;
  return fieldType == kSecondaryObject || TKyObject::PassesOverRefusedFileValue(fieldType, location, value);
}

std::string TKyPVResultListContainerRecord::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                           std::uint8_t decimals, int reserved) const {
  // Fields 724, 3226 and 3334 are answered for reading only: they are not in kContainerRows, so
  // PutDataText hands a write to the base class. Width and decimals play no part in the
  // container's own fields.
  if (IsContainerField(fieldType) || fieldType == 724 || fieldType == 3226 || fieldType == 3334)
    return PVResultFieldText(container_, fieldType, location);
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TKyPVResultListContainerRecord::PutDataText(std::uint16_t fieldType, const std::string& value,
                                                 const std::string& extraText, int location) {
  if (IsContainerField(fieldType)) return PutPVResultField(container_, fieldType, location, value);
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

// ---- Result object records ----

const TKyObjectClass& TKyPVResultObjectRecord::StaticClass() {
  // No primary key is declared, in keeping with FindOrCreate, which refuses to look up or make
  // these records on their own. They come into being through their scenario.
  static const TNamedObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TKyPVResultObject";
        spec.Fields = {ElementFieldRow(871, TKyFieldValueType::Text, 0, KyAuthorityNever)};
        return spec;
      }(),
      "KyPVResultObject", u"PV Curve Result", u"PVQV");
  return cls;
}

std::string TKyPVResultObjectRecord::whoAmI(int, int) const { return result_.GetDescription(); }

std::string TKyPVResultObjectRecord::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                    std::uint8_t decimals, int reserved) const {
  if (fieldType == 871 && location == 0) return result_.GetDescription();
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// ---- Inadequate voltages ----

const TKyObjectClass& TPVBusInadequateVoltages::StaticClass() {
  static const TNamedObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TPVBusInadequateVoltages";
        spec.Fields = {ElementFieldRow(1, TKyFieldValueType::Integer, 0, KyAuthorityNever),
                       ElementFieldRow(2, TKyFieldValueType::Text, 0, KyAuthorityNever),
                       ElementFieldRow(980, TKyFieldValueType::Text, 0, KyAuthorityNever)};
        TKyFieldDef levels = ElementFieldRow(1617, TKyFieldValueType::Real, 0, KyAuthorityNever);
        // The number of locations is the number of stored transfer levels, which differs from
        // scenario to scenario, so no fixed highest location would fit.
        levels.AllowsAnyLocation = true;
        spec.Fields.push_back(levels);
        return spec;
      }(),
      "PVBusInadequateVoltages", u"PV Inadequate Bus Voltages", u"PVQV");
  return cls;
}

// Starts with one empty slot per level, where empty means that no record was set. A negative count
// is taken as 0, since the cast would otherwise turn -1 into a huge size.
TPVBusInadequateVoltages::TPVBusInadequateVoltages(TBus* bus, TPVBusInadequateVoltagesList* owner, int levels)
    : bus_(bus), owner_(owner), records_(static_cast<std::size_t>(std::max(levels, 0))) {}

const TKyPVInadequateBusRecord* TPVBusInadequateVoltages::At(int level) const {
  if (level < 0 || level >= static_cast<int>(records_.size())) return nullptr;
  const std::optional<TKyPVInadequateBusRecord>& r = records_[static_cast<std::size_t>(level)];
  // The pointer leads into records_, so it must not outlive the row, and a later Set at the same
  // level shows through it.
  return r ? &*r : nullptr;
}

void TPVBusInadequateVoltages::Set(int level, const TKyPVInadequateBusRecord& record) {
  // A level outside the table is ignored without notice, and a second record at one level replaces
  // the first.
  if (level >= 0 && level < static_cast<int>(records_.size())) records_[static_cast<std::size_t>(level)] = record;
}

// Buses are compared by address and voltages exactly, without a tolerance. Nothing else in a
// record is compared, so a change elsewhere in it does not make rows differ.
bool TPVBusInadequateVoltages::SameAs(const TPVBusInadequateVoltages& other) const {
  if (bus_ != other.bus_ || records_.size() != other.records_.size()) return false;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const auto& a = records_[i];
    const auto& b = other.records_[i];
    // The presence test comes first and guards the dereferences: once it is passed, both slots are
    // filled or both are empty. With 0.92 on one side and nothing on the other, the rows differ.
    if (a.has_value() != b.has_value() || (a && a->Voltage != b->Voltage)) return false;
  }
  return true;
}

std::string TPVBusInadequateVoltages::LevelHeader(int location) const {
  // The levels are held by the owning list, not by the row, so the list must be alive here. With
  // levels 0 and 50, location 1 gives the heading for 50 and location 2 gives an empty text.
  if (!owner_ || location < 0 || location >= static_cast<int>(owner_->Levels().size())) return {};
  return FormatRealStr(8, 2, owner_->Levels()[static_cast<std::size_t>(location)]);
}

long double TPVBusInadequateVoltages::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& found) const {
  // Without a bus the comma expression first sets found to false and then yields 0.
  if (fieldType == 1) return bus_ ? bus_->SGGetValue(1, 0, mode, found) : (found = false, 0.0L);
  if (fieldType == 1617) {
    const TKyPVInadequateBusRecord* r = At(location);
    // A level without a record answers 0 with found false; callers must look at found and not take
    // the 0 for a voltage.
    found = r != nullptr;
    return r ? r->Voltage : 0.0L;
  }
  return TKyObject::SGGetValue(fieldType, location, mode, found);
}

std::string TPVBusInadequateVoltages::whoAmI(int style, int width) const {
  return bus_ ? bus_->whoAmI(style, width) : std::string();
}

std::string TPVBusInadequateVoltages::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                     std::uint8_t decimals, int reserved) const {
  if ((fieldType == 1 || fieldType == 2 || fieldType == 980) && location == 0)
    return bus_ ? bus_->SGGetField(fieldType, 0, width, decimals) : std::string();
  if (fieldType == 1617) {
    const TKyPVInadequateBusRecord* r = At(location);
    // Zero decimals stand for the default of 4, so a voltage cannot be asked for without decimals.
    // A level without a record gives an empty text, not a zero.
    return r ? FormatRealStr(width, decimals ? decimals : 4, r->Voltage) : std::string();
  }
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

TPVBusInadequateVoltages* TPVBusInadequateVoltagesList::Row(int index) const {
  return index >= 0 && index < Count() ? rows_[static_cast<std::size_t>(index)].get() : nullptr;
}

// Keeps rows_ sorted by bus number, which the binary search relies on; a null bus counts as number
// 0. With rows for buses 10, 20 and 30, a call for bus 25 inserts its row before that of 30.
TPVBusInadequateVoltages& TPVBusInadequateVoltagesList::RowOf(TBus* bus) {
  const int number = bus ? bus->GetBusNum() : 0;
  const auto at = std::lower_bound(rows_.begin(), rows_.end(), number, [](const auto& row, int n) {
    return (row->Bus() ? row->Bus()->GetBusNum() : 0) < n;
  });
  if (at != rows_.end() && (*at)->Bus() == bus) return **at;
  // The insertion moves only the owning pointers, so references to other rows stay valid. The new
  // row gets one slot for each level of the list.
  return **rows_.insert(at, std::make_unique<TPVBusInadequateVoltages>(bus, this, static_cast<int>(levels_.size())));
}

bool TPVBusInadequateVoltagesList::SameAs(const TPVBusInadequateVoltagesList& other) const {
  if (levels_ != other.levels_ || rows_.size() != other.rows_.size()) return false;
  // Comparing by position is enough, because both tables hold their rows in bus-number order.
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (!rows_[i]->SameAs(*other.rows_[i])) return false;
  return true;
}

std::vector<TKyObject*> TPVBusInadequateVoltagesList::Objects() const {
  std::vector<TKyObject*> out;
  for (const auto& row : rows_) out.push_back(row.get());
  return out;
}

std::unique_ptr<TPVBusInadequateVoltagesList> BuildInadequateVoltagesList(const TKyPVResultListContainer& c) {
  const int n = c.PointCount();
  // Lists and points are matched by index, so differing counts give no table: 5 points with 4
  // lists return null.
  if (n <= 0 || static_cast<int>(c.InadequatePerPoint().size()) != n) return nullptr;
  std::vector<float> levels;
  for (int i = 0; i < n; ++i) levels.push_back(c.PointValue(KyPVColNominal, i));
  // Each row keeps a plain pointer to its list. The list therefore lives on the heap, where
  // passing on its owning pointer does not change its address.
  auto list = std::make_unique<TPVBusInadequateVoltagesList>(std::move(levels));
  // The point index is also the level index: a bus recorded at points 2 and 4 gets one row with
  // slots 2 and 4 filled. A point with a null list adds nothing. If no bus was recorded, the
  // result is a table with levels and no rows, not null.
  for (int j = 0; j < n; ++j)
    if (const TKyPVInadequateList* records = c.InadequatePerPoint()[static_cast<std::size_t>(j)].get())
      for (const TKyPVInadequateBusRecord& r : *records) list->RowOf(r.Bus).Set(j, r);
  return list;
}

// ---- The records of the results ----

std::unique_ptr<TKyObject> TKyPVResultListContainer::MakeRecord() {
  return std::make_unique<TKyPVResultListContainerRecord>(*this);
}

TKyObject* TKyPVResultListContainer::AsObject() {
  // Made at the first request and kept, so later calls return the same pointer. The record refers
  // back to this container, which owns it.
  if (!object_) object_ = MakeRecord();
  return object_.get();
}

const TPVBusInadequateVoltagesList* TKyPVResultListContainer::InadequateVoltagesTable() {
  // The rows that were handed out stay valid while the table does not change.
  std::unique_ptr<TPVBusInadequateVoltagesList> fresh = BuildInadequateVoltagesList(*this);
  // A fresh table is built at every call and dropped when it equals the kept one. Any difference,
  // even a single voltage, replaces the whole table and ends the row pointers given out by
  // ListObjects. When there is no table to build, the kept one is freed and null is returned.
  if (!fresh || !inadequateTable_ || !fresh->SameAs(*inadequateTable_)) inadequateTable_ = std::move(fresh);
  return inadequateTable_.get();
}

TKyObject* TKyPVResultObject::AsObject() {
  if (!object_) object_ = std::make_unique<TKyPVResultObjectRecord>(*this);
  return object_.get();
}

// ---- Registration ----

void RegisterPVObjectTypes() {
  // Static because the provider is handed over by reference and has to outlive this call.
  static const TPVObjectTypeProvider provider;
  static bool registered = false;
  if (registered) return;
  registered = true;
  AddCaseObjectTypeProvider(provider);
  // The block name given here is the text that WritePVSubData and ReadPVSubData later receive to
  // choose the format, so each class must stay paired with its own name.
  RegisterSubData(TKyPVResultObjectRecord::StaticClass(), KyPVSubResultObject);
  RegisterSubData(TLimitViol::StaticClass(), KyPVSubLimitViol);
  RegisterSubData(TPVBusInadequateVoltages::StaticClass(), KyPVSubInadequate);
}

}  // namespace ky
