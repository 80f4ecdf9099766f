// Fakes of the families the case's data model reaches through its interfaces: advanced
// filters, model criteria and expressions, custom case information, shortcuts, the
// real-time study options, grid layouts and the display notices. Each keeps its records in
// plain lists and counts the calls the tests look at.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringClass.h"
#include "objects/CaseWideServices.h"
#include "objects/KyCaseRecordHooks.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"

namespace ky::test {

// A class descriptor of an object type name (class name "T" + the name).
inline const TKyObjectClass& FakeClass(const std::string& objectName,
                                       const TKyObjectClass* parent = nullptr) {
  // One map serves the whole program, because a static local of an inline function is shared by
  // every file that includes it. So a name has one descriptor, and the fakes can tell types apart
  // by comparing addresses.
  static std::map<std::string, std::unique_ptr<TKyObjectClass>> classes;
  auto& slot = classes[objectName];
  // The parent counts on the first call for a name alone. Once a descriptor exists, a later call
  // with another parent gets the existing one back, so a class with a special parent has to be
  // asked for through its own accessor first, as DisplayClass() does for "CustomCaseInfo".
  if (!slot)
    slot = std::make_unique<TKyObjectClass>(
        TKyObjectClassSpec{"T" + objectName, parent ? parent : &TKyObject::StaticClass(), {}, {}, {}});
  return *slot;
}

// A record of a fake type with a name, a number and an object it refers to.
class TFakeRecord : public TKyObject {
 public:
  // The class is kept by reference, so it must outlive the record. Descriptors from FakeClass do,
  // as their map lasts until the program ends.
  TFakeRecord(const TKyObjectClass& cls, std::string recordName, int recordNumber = 0)
      : name(std::move(recordName)), number(recordNumber), cls_(cls) {}
  const TKyObjectClass& Class() const override { return cls_; }
  std::string whoAmI(int, int) const override { return name; }

  std::string name;
  int number;
  TKyObject* owner = nullptr;       // a condition's filter, a row list's display
  // A plain pointer that isn't owned. The record doesn't clear it when the object goes; the owning
  // list does that through ObjectDeleted or DropReferencesTo.
  const TKyObject* refersTo = nullptr;
  // Set by AddFilter to the type a filter works on, and null in the other records made here.
  const TKyObjectClass* objectType = nullptr;

 private:
  const TKyObjectClass& cls_;
};

using TFakeRecords = std::vector<std::unique_ptr<TFakeRecord>>;

// Gives the records in list order without handing over ownership. A pointer is good until its
// record is erased; adding records doesn't move them, since each has its own allocation.
inline std::vector<TKyObject*> Pointers(const TFakeRecords& records) {
  std::vector<TKyObject*> out;
  for (const auto& r : records) out.push_back(r.get());
  return out;
}

// Finds the record by address, not by name or number, and destroys it, so the caller's pointer is
// dead after a true result. A pointer that isn't in the list, null included, changes nothing and
// gives false.
inline bool Erase(TFakeRecords& records, const TKyObject* record) {
  const auto it = std::find_if(records.begin(), records.end(),
                               [record](const auto& r) { return r.get() == record; });
  if (it == records.end()) return false;
  records.erase(it);
  return true;
}

// Filters and conditions lie in two flat lists. A condition belongs to its filter through its
// owner pointer, so a look-up needs both the filter and the number.
class TFakeFilters : public IKyFilterRecords {
 public:
  const TKyObjectClass& FilterRecordClass() const override { return FakeClass("Filter"); }
  const TKyObjectClass& ConditionRecordClass() const override { return FakeClass("Condition"); }
  // The name must match with case here, unlike FindByName, and the type is compared by address.
  // The same name may therefore stand under two types.
  TKyObject* FindFilter(const TKyObjectClass& type, std::string_view name) const override {
    for (const auto& f : filters)
      if (f->objectType == &type && f->name == name) return f.get();
    return nullptr;
  }
  // Adds without looking for an existing record. After a second add with the same type and name,
  // FindFilter still gives the first, so callers should look before they add.
  TKyObject* AddFilter(const TKyObjectClass& type, std::string_view name) override {
    filters.push_back(std::make_unique<TFakeRecord>(FilterRecordClass(), std::string(name)));
    filters.back()->objectType = &type;
    return filters.back().get();
  }
  // Numbers are unique within one filter at most: condition 1 of one filter and condition 1 of
  // another are different records.
  TKyObject* FindCondition(TKyObject& filter, int number) const override {
    for (const auto& c : conditions)
      if (c->owner == &filter && c->number == number) return c.get();
    return nullptr;
  }
  TKyObject* AddCondition(TKyObject& filter, int number) override {
    conditions.push_back(std::make_unique<TFakeRecord>(ConditionRecordClass(), "", number));
    conditions.back()->owner = &filter;
    return conditions.back().get();
  }
  std::vector<TKyObject*> Records(const TKyObjectClass& cls) const override {
    // Any class other than the filter class yields the conditions, so callers should pass one of
    // the two classes named above.
    return Pointers(&cls == &FilterRecordClass() ? filters : conditions);
  }
  // The conditions are searched only if the record isn't a filter, as || stops at the first
  // success.
  bool Remove(TKyObject* record) override { return Erase(filters, record) || Erase(conditions, record); }
  void CheckAll() override { ++checks; }
  TFakeRecords filters;
  TFakeRecords conditions;
  int checks = 0;
};

// Compares without regard to ASCII case and gives the first match in list order, or null when
// there is none.
inline TKyObject* FindByName(const TFakeRecords& list, std::string_view name) {
  for (const auto& r : list)
    if (AsciiSameText(r->name, name)) return r.get();
  return nullptr;
}

// The expression and criteria records of one case: four types of named records.
class TFakeCaseRecords : public IKyCaseRecords {
 public:
  // AddObjectClasses lists the classes in this order, and OwnsClass accepts exactly these names,
  // so a new type needs one entry here to be known to both.
  static const std::vector<std::string>& TypeNames() {
    static const std::vector<std::string> names{"ModelCondition", "ModelFilter", "CustomExpression",
                                                "ModelExpression"};
    return names;
  }
  void AddObjectClasses(TKyClassList& list) const override {
    for (const std::string& n : TypeNames()) list.push_back(&FakeClass(n));
  }
  bool OwnsClass(const TKyObjectClass& cls) const override {
    for (const std::string& n : TypeNames())
      if (&cls == &FakeClass(n)) return true;
    return false;
  }
  // Looks at the first key alone and ignores the rest. The key is trimmed to match the names
  // AddRecord stores trimmed, so " Abc " finds "abc". With no keys nothing is found, and the error
  // text is left as it was.
  TKyObject* FindRecord(const TKyObjectClass& cls, const std::vector<std::string>& keys,
                        std::string&) override {
    for (const auto& r : records)
      if (&r->Class() == &cls && !keys.empty() && AsciiSameText(r->name, TrimCopy(keys[0])))
        return r.get();
    return nullptr;
  }
  TKyObject* AddRecord(const TKyObjectClass& cls, const std::vector<std::string>& keys,
                       std::string&) override {
    // No keys give a record with an empty name. A duplicate isn't looked for; FindRecord would
    // keep returning the earlier record.
    records.push_back(std::make_unique<TFakeRecord>(cls, keys.empty() ? "" : TrimCopy(keys[0])));
    return records.back().get();
  }
  std::vector<TKyObject*> Records(const TKyObjectClass& cls) const override {
    std::vector<TKyObject*> out;
    for (const auto& r : records)
      if (&r->Class() == &cls) out.push_back(r.get());
    return out;
  }
  bool Remove(TKyObject* record) override { return Erase(records, record); }
  // The load calls go into one log in call order, so a test can check that the sections fall
  // between "begin" and "end".
  void BeginLoad() override { log.push_back("begin"); }
  void EndLoad() override { log.push_back("end"); }
  void EndClassLoad(const TKyObjectClass& cls, IKyLogSink*) override {
    log.push_back("section " + cls.objectName());
  }
  // Removes each record that refers to the object, where TFakeCaseInfo::DropReferencesTo keeps the
  // record and clears its pointer. The object must not be null, as null would match the records
  // that refer to nothing.
  void ObjectDeleted(TKyObject* object) override {
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [object](const auto& r) { return r->refersTo == object; }),
                  records.end());
  }
  // Asks by the same comparison ObjectDeleted uses, so true means that deleting the object would
  // take records with it. Null matches a record without a reference here too.
  bool IsObjectReferenced(const TKyObject* object) const override {
    return std::any_of(records.begin(), records.end(),
                       [object](const auto& r) { return r->refersTo == object; });
  }
  // A record of any of the four types counts as an expression. A known name gives 2.5 and valid
  // true, an unknown one 0.0 and false; ModelExpressionText gives the same number as text, or an
  // empty text.
  double ModelExpressionValue(std::string_view name, bool& valid) const override {
    valid = FindByName(records, name) != nullptr;
    return valid ? 2.5 : 0.0;
  }
  std::string ModelExpressionText(std::string_view name, int, int) const override {
    return FindByName(records, name) ? "2.5" : "";
  }
  // Adds to the records already here instead of replacing them, and takes class and name but not
  // number, owner or references. The other side must be a TFakeCaseRecords, because the cast isn't
  // checked, and a different object, because the loop can't run over a list it is growing.
  void AssignFrom(const IKyCaseRecords& other) override {
    for (const auto& r : static_cast<const TFakeCaseRecords&>(other).records)
      records.push_back(std::make_unique<TFakeRecord>(r->Class(), r->name));
  }
  TFakeRecords records;
  std::vector<std::string> log;
};

class TFakeCaseRecordServices : public IKyCaseRecordServices {
 public:
  std::unique_ptr<IKyCaseRecords> NewCaseRecords(TKyDataModel&) override {
    return std::make_unique<TFakeCaseRecords>();
  }
};

// The common parent of the user-defined layout class and the custom case information class, so
// code that asks for descendants of the grid layout class meets both.
inline const TKyObjectClass& FakeLayoutClass() { return FakeClass("DataGrid"); }

class TFakeCaseInfo : public IKyCustomCaseInfo {
 public:
  // Names its parent at each call, so whichever call comes first creates the descriptor beneath
  // the layout class.
  const TKyObjectClass& DisplayClass() const override {
    return FakeClass("CustomCaseInfo", &FakeLayoutClass());
  }
  const TKyObjectClass& RowListClass() const override { return FakeClass("CustomCaseInfoRow"); }
  TKyObject* FindDisplay(std::string_view name) const override {
    return FindByName(displays, name);
  }
  TKyObject* AddDisplay(std::string_view name) override {
    displays.push_back(std::make_unique<TFakeRecord>(DisplayClass(), std::string(name)));
    return displays.back().get();
  }
  bool RemoveDisplay(TKyObject* display) override { return Erase(displays, display); }
  TKyObject* FindRowList(TKyObject& display, int number) const override {
    for (const auto& r : rows)
      if (r->owner == &display && r->number == number) return r.get();
    return nullptr;
  }
  TKyObject* AddRowList(TKyObject& display, int number) override {
    rows.push_back(std::make_unique<TFakeRecord>(RowListClass(), "", number));
    rows.back()->owner = &display;
    return rows.back().get();
  }
  // Keeps the row numbers of a display without gaps: with lists 1, 2 and 3, removing 2 turns 3
  // into 2 and leaves 1 alone. Lists of other displays keep their numbers.
  bool RemoveRowList(TKyObject* rowList) override {
    const auto it = std::find_if(rows.begin(), rows.end(), [rowList](const auto& r) { return r.get() == rowList; });
    if (it == rows.end()) return false;
    // Display and number are read before the erase, which destroys the record they come from.
    const TKyObject* display = (*it)->owner;
    const int number = (*it)->number;
    rows.erase(it);
    for (auto& r : rows)
      if (r->owner == display && r->number > number) --r->number;
    return true;
  }
  std::vector<TKyObject*> Displays() const override { return Pointers(displays); }
  std::vector<TKyObject*> RowLists() const override { return Pointers(rows); }
  // Clears the pointer and keeps the row list, so RefersTo is false for the object afterwards
  // while the count of row lists is unchanged.
  void DropReferencesTo(const TKyObject* object) override {
    for (auto& r : rows)
      if (r->refersTo == object) r->refersTo = nullptr;
  }
  bool RefersTo(const TKyObject* object) const override {
    return std::any_of(rows.begin(), rows.end(), [object](const auto& r) { return r->refersTo == object; });
  }
  // Replaces the displays with new records that carry the source's names and nothing else. The
  // source's displays must be TFakeRecord objects, as the cast isn't checked.
  void CopyFrom(const IKyCustomCaseInfo& source) override {
    displays.clear();
    for (TKyObject* d : source.Displays()) AddDisplay(static_cast<TFakeRecord*>(d)->name);
  }
  TFakeRecords displays;
  TFakeRecords rows;
};

class TFakeShortCuts : public IKyShortCutRecords {
 public:
  const TKyObjectClass& ShortCutClass() const override { return FakeClass("ShortCut"); }
  // Reads the one character after a capital F: "F1" gives 111 + 1 = 112 and "F9" gives 120.
  // Shorter texts and other first letters give false and leave the code as it was.
  bool TextToShortCut(std::string_view text, int& code) const override {
    if (text.size() < 2 || text[0] != 'F') return false;
    code = 111 + (text[1] - '0');
    return true;
  }
  // The record's number holds the key code, so this is the look-up to use before Make, which adds
  // without checking for a duplicate.
  TKyObject* Find(int code) const override {
    for (const auto& s : items)
      if (s->number == code) return s.get();
    return nullptr;
  }
  TKyObject* Make(int code) override {
    items.push_back(std::make_unique<TFakeRecord>(ShortCutClass(), "", code));
    return items.back().get();
  }
  std::vector<TKyObject*> Items() const override { return Pointers(items); }
  bool Remove(TKyObject* s) override { return Erase(items, s); }
  TFakeRecords items;
};

class TFakeCaseWideServices : public IKyCaseWideServices {
 public:
  // The options are a single member object, not a list entry, so TopologyOptions() gives the same
  // address for the life of the services.
  TFakeCaseWideServices() : options(FakeClass("RT_Study_Options"), "options") {}
  IKyShortCutRecords* ShortCuts() override { return &shortCuts; }
  const TKyObjectClass* TopologyOptionsClass() override { return &options.Class(); }
  TKyObject* TopologyOptions() override { return &options; }
  std::unique_ptr<IKyCustomCaseInfo> NewCustomCaseInfo(TKyGenericDataModel&) override {
    return std::make_unique<TFakeCaseInfo>();
  }
  // Filters and case records aren't reached through this interface; TInstalledCaseRecordFakes
  // registers these two members through their own hooks.
  TFakeFilters filters;
  TFakeShortCuts shortCuts;
  TFakeRecord options;
  TFakeCaseRecordServices records;
};

// ---- Grid layouts ----

class TFakeLayout : public TFakeRecord, public IKyGridLayout {
 public:
  // Name and grid ID go into the base record's name and number, which LayoutName, GridTypeID and
  // SaveToStream read back.
  TFakeLayout(const TKyObjectClass& cls, std::string layoutName, int gridID,
              const TKyObjectClass* recordClass)
      : TFakeRecord(cls, std::move(layoutName), gridID), recordClass_(recordClass) {}
  TKyObject& LayoutObject() override { return *this; }
  const std::string& LayoutName() const override { return name; }
  int GridTypeID() const override { return number; }
  const TKyObjectClass* RecordClass() const override { return recordClass_; }
  bool InUse() const override { return inUse; }
  void SetInUse(bool value) override { inUse = value; }
  const TKyObject* BoundObject() const override { return bound; }
  void SetBoundObject(const TKyObject* object) override { bound = object; }
  void Reset() override { ++resets; }
  void ClearCaseReferences() override { ++clears; }
  // Clears the row filter only if it is the one being dropped; a layout that uses another filter
  // keeps it.
  void DropFilter(const TKyObject* filter) override {
    if (rowFilter == filter) rowFilter = nullptr;
  }
  // Takes the zoom alone from the stored layout, which must be a TFakeLayout, and counts the call.
  void AssignStored(IKyGridLayout& stored) override {
    zoom = static_cast<TFakeLayout&>(stored).zoom;
    ++assigned;
  }
  // Defined further down, after the stream header is included, because its body needs the full
  // stream type.
  bool SaveToStream(TKyStream& stream, int, std::string*) const override;

  bool inUse = false;
  const TKyObject* bound = nullptr;
  const TKyObject* rowFilter = nullptr;
  int resets = 0, clears = 0, assigned = 0;
  std::int32_t zoom = 100;

 private:
  const TKyObjectClass* recordClass_;
};

}  // namespace ky::test

#include "foundation/KyStream.h"

namespace ky::test {

// A stored layout: grid ID, zoom, the record class's name and the name.
inline bool TFakeLayout::SaveToStream(TKyStream& stream, int, std::string*) const {
  const std::string type = RecordClass() ? RecordClass()->objectName() : std::string();
  // Read takes the parts back in this same order, so change both together. Each text follows a
  // one-byte length and so may have at most 255 characters. Without a record class, a layout named
  // "Bus" takes 4 + 4 + 1 + 0 + 1 + 3 = 13 bytes. A failed write stops the chain and leaves the
  // earlier parts in the stream.
  return stream.WriteValue(static_cast<std::int32_t>(number)) && stream.WriteValue(zoom) &&
         stream.WriteValue(static_cast<std::uint8_t>(type.size())) &&
         stream.WriteExact(type.data(), type.size()) &&
         stream.WriteValue(static_cast<std::uint8_t>(name.size())) &&
         stream.WriteExact(name.data(), name.size());
}

class TFakeLayoutFactory : public IKyGridLayoutFactory {
 public:
  const TKyObjectClass& LayoutClass() const override { return FakeLayoutClass(); }
  const TKyObjectClass& UserDefinedLayoutClass() const override {
    return FakeClass("UserDefinedDataGrid", &FakeLayoutClass());
  }
  std::unique_ptr<IKyGridLayout> NewLayout(std::string_view name, int gridID,
                                           const TKyObjectClass* recordClass) override {
    return std::make_unique<TFakeLayout>(LayoutClass(), std::string(name), gridID, recordClass);
  }
  // User-defined layouts have no grid type of their own and get grid ID 0.
  std::unique_ptr<IKyGridLayout> NewUserDefinedLayout(std::string_view name,
                                                      const TKyObjectClass* recordClass) override {
    return std::make_unique<TFakeLayout>(UserDefinedLayoutClass(), std::string(name), 0, recordClass);
  }
  // Shared by both read methods, which differ only in the class they pass. That class isn't in the
  // record, so the caller must know which kind it is reading.
  std::unique_ptr<IKyGridLayout> Read(TKyStream& stream, TKyGenericDataModel* model,
                                      const TKyObjectClass& cls, std::string* errorText) {
    std::int32_t id = 0;
    std::int32_t zoom = 0;
    std::uint8_t n = 0;
    std::string type;
    std::string name;
    bool ok = stream.ReadValue(id) && stream.ReadValue(zoom) && stream.ReadValue(n);
    // Must come before the next line, which reuses n for the length of the name. Sizing ahead of
    // the check is harmless: n is one byte, so at most 255 characters are made.
    type.resize(n);
    ok = ok && stream.ReadExact(type.data(), n) && stream.ReadValue(n);
    name.resize(n);
    ok = ok && stream.ReadExact(name.data(), n);
    // Covers a failure in any of the parts, as ok stays false once it is false. No half-filled
    // layout gets out, and the text is written only if the caller gave a place for it.
    if (!ok) {
      if (errorText) *errorText = "layout record cut short";
      return nullptr;
    }
    // Without a model the type name can't be looked up, and the layout gets no record class even
    // if one was stored.
    const TKyObjectClass* recordClass = model ? model->FindObjectClass(type, false) : nullptr;
    auto layout = std::make_unique<TFakeLayout>(cls, name, id, recordClass);
    layout->zoom = zoom;
    return layout;
  }
  std::unique_ptr<IKyGridLayout> ReadLayout(TKyStream& stream, TKyGenericDataModel* model, int,
                                            std::string* errorText) override {
    return Read(stream, model, LayoutClass(), errorText);
  }
  std::unique_ptr<IKyGridLayout> ReadUserDefinedLayout(TKyStream& stream,
                                                       TKyGenericDataModel* model, int,
                                                       std::string* errorText) override {
    return Read(stream, model, UserDefinedLayoutClass(), errorText);
  }
};

// Writes one word or phrase per notice in call order, so tests can check which notices came and in
// what sequence; the objects passed along aren't kept.
class TRecordingNotices : public IKyDisplayNotices {
 public:
  void RefreshAllGridForms() override { log.push_back("refresh"); }
  void RefreshGridsWithLayout(const TKyObject*) override { log.push_back("reset grids"); }
  void UserDefinedDisplaysLoaded() override { log.push_back("loaded"); }
  void RemoveFromRecent(const TGUINodeObject*) override { log.push_back("recent"); }
  void RebuildUserDefinedBranches() override { log.push_back("rebuild"); }
  std::vector<std::string> log;
};

// Installs the fakes for a test's life and puts the former services back; the program's
// layout containers are emptied at both ends.
class TInstalledCaseRecordFakes {
 public:
  // Each Set function hands back the service it replaces, which is kept for the destructor. The
  // containers are emptied once the fakes are in place.
  TInstalledCaseRecordFakes()
      : formerServices_(SetKyCaseWideServices(&services)),
        formerRecords_(SetKyCaseRecordServices(&services.records)),
        formerFilters_(SetKyFilterRecords(&services.filters)),
        formerFactory_(SetKyGridLayoutFactory(&layouts)),
        formerNotices_(SetKyDisplayNotices(&notices)) {
    KyUserDefinedDisplays().ClearUserDefinedDisplays();
  }
  ~TInstalledCaseRecordFakes() {
    // Has to run before the former services return, so layouts made by the fake factory go while
    // the fakes are still installed.
    KyUserDefinedDisplays().ClearUserDefinedDisplays();
    SetKyCaseWideServices(formerServices_);
    SetKyCaseRecordServices(formerRecords_);
    SetKyFilterRecords(formerFilters_);
    SetKyGridLayoutFactory(formerFactory_);
    SetKyDisplayNotices(formerNotices_);
  }
  TInstalledCaseRecordFakes(const TInstalledCaseRecordFakes&) = delete;
  TInstalledCaseRecordFakes& operator=(const TInstalledCaseRecordFakes&) = delete;

  // These three must stay declared above the former pointers: members are built in declaration
  // order, and the initialisers below pass on the addresses of these objects.
  TFakeCaseWideServices services;
  TFakeLayoutFactory layouts;
  TRecordingNotices notices;

 private:
  // The former services are not owned, just remembered. Scopes may be nested if they end in
  // reverse order, each putting back what it found.
  IKyCaseWideServices* formerServices_;
  IKyCaseRecordServices* formerRecords_;
  IKyFilterRecords* formerFilters_;
  IKyGridLayoutFactory* formerFactory_;
  IKyDisplayNotices* formerNotices_;
};

}  // namespace ky::test
