#include "oneline/caseview/DisplaySetTypes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case/CaseObjectTypes.h"
#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "network/NamedElementClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/io/DisplayListBlocks.h"
#include "oneline/options/CriteriaSets.h"
#include "oneline/options/DisplayOptionSets.h"

namespace ky {

namespace {

constexpr std::uint16_t kFieldName = 1209;  // OOName
constexpr const char* kPieBlock = "PieSizeColorOptions";

// The set's variables by field type, each with its highest location, in the set's order.
struct TSetFieldTable {
  // The vector keeps the set's own order for the class's field rows, while the map below serves
  // lookups by field. Both are filled together, so a field in one is also in the other.
  std::vector<std::pair<std::uint16_t, int>> Fields;
  std::map<std::uint16_t, std::string> Variables;
};

const TSetFieldTable& SetFields() {
  static const TSetFieldTable table = [] {
    TSetFieldTable t;
    // A nameless throwaway set, built only to ask which fields it has.
    const TKyFormOptions probe("");
    for (const auto& [variable, highest] : probe.FileFields()) {
      const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(variable);
      // A variable without a field type cannot be reached through the case's records and is left
      // out.
      if (!field) continue;
      auto known = std::find_if(t.Fields.begin(), t.Fields.end(), [&](const auto& f) { return f.first == *field; });
      if (known != t.Fields.end()) {
        // Entries that share a field type become one row under the first entry's variable. With
        // highest locations 2 and 5 the row reaches 5.
        known->second = std::max(known->second, highest);
        continue;
      }
      t.Fields.emplace_back(*field, highest);
      t.Variables[*field] = variable;
    }
    return t;
  }();
  return table;
}

// Null means the field does not belong to option sets. The string lives in the static table, so
// the pointer stays valid.
const std::string* VariableOf(std::uint16_t field) {
  const auto& variables = SetFields().Variables;
  const auto found = variables.find(field);
  return found == variables.end() ? nullptr : &found->second;
}

// Compares addresses without reading the set, so it can be asked about a pointer whose set is
// already gone.
bool InList(const TKyFormOptions* set) {
  const TNWinOptionsList& sets = KyDisplayOptionSets();
  for (int i = 0; i < sets.Count(); ++i)
    if (sets.GetItem(i) == set) return true;
  return false;
}

// Stands for one set of the case's list; a set that left the list answers nothing, even
// when a later set takes its address.
class TDisplayOptionSetObject : public TKyObject {
 public:
  // Keeps a plain pointer that does not own the set, and the serial that tells this set from a
  // later one at the same address.
  explicit TDisplayOptionSetObject(TKyFormOptions& set) : set_(&set), serial_(set.Serial()) {}
  const TKyObjectClass& Class() const override { return DisplayOptionSetClass(); }
  // The list check must come first: reading the serial of a set that has left the list could touch
  // freed memory. The serial then rules out a newer set at the old address. Callers have to test
  // the result for null.
  TKyFormOptions* Set() const { return InList(set_) && set_->Serial() == serial_ ? set_ : nullptr; }

  int EnterAuthorityLevel(std::uint16_t field, int location) const override {
    const std::string* variable = VariableOf(field);
    const TKyFormOptions* set = Set();
    if (!variable || !set) return KyAuthorityNever;
    // The name identifies the record, so it counts as a key field whatever the set itself would
    // answer.
    if (field == kFieldName) return KyAuthorityKeyField;
    return set->EnterAuthorityLevel(*variable, location);
  }
  bool Toggle(std::uint16_t field, int location, bool forceOn, bool forceOff, bool& ask, std::u16string& yesCaption,
              std::u16string& noCaption, const std::string& text) override {
    const std::string* variable = VariableOf(field);
    TKyFormOptions* set = Set();
    if (!variable || !set)
      return TKyObject::Toggle(field, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
    ask = false;
    yesCaption = u"&Yes";
    noCaption = u"&No";
    // Equal flags force no single direction: both false is a plain toggle, both true reports
    // success and changes nothing.
    if (forceOn == forceOff) return forceOn || set->Toggle(*variable, location);
    // A forced value flips a flag only when it differs.
    std::string shown;
    // The present value is read as text, and only YES and NO count as a flag. With forceOn a shown
    // "NO" is toggled, a shown "YES" returns true untouched, and other text returns false.
    if (!set->GetField(*variable, location, shown)) return false;
    const std::string present = UpperTrim(shown);
    const std::string wanted = forceOn ? "YES" : "NO";
    if (present != "YES" && present != "NO") return false;
    return present == wanted || set->Toggle(*variable, location);
  }
  std::vector<std::string> NamesFindingNothing() const override {
    std::vector<std::string> missing;
    const TKyFormOptions* set = Set();
    if (!set) return missing;
    // A name still pending has not been matched to a condition. Pending names are looked up again
    // in EndClassLoad, so before that a name may appear here merely because its condition has not
    // been read yet.
    for (const auto& [field, name] : {std::pair<const char*, const std::string*>{"OODisplayDetailFilter",
                                                                                &set->PendingDisplayDetailFilter()},
                                      {"OOEmphasisFilter", &set->PendingEmphasisFilter()}})
      if (!name->empty())
        missing.push_back(std::string(field) + " names the display filter \"" + *name +
                          "\", which does not exist (the set keeps the filter it had)");
    return missing;
  }

 protected:
  std::string SGGetFieldText(std::uint16_t field, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override {
    const std::string* variable = VariableOf(field);
    const TKyFormOptions* set = Set();
    std::string text;
    // If the field is unknown, the set is gone or the set has no such value, the base class
    // answers instead.
    if (variable && set && set->GetField(*variable, location, text)) return text;
    return TKyObject::SGGetFieldText(field, location, width, decimals, reserved);
  }
  // A value a set does not take is skipped when a file gives it (the record stands).
  bool PassesOverRefusedFileValue(std::uint16_t, int, std::string_view) const override { return true; }
  bool ShowsTakenValueOtherwise(std::uint16_t field, int location, std::string_view value) const override {
    const std::string* variable = VariableOf(field);
    // Depends on the variable and the text alone, so it works without a live set.
    return variable && TKyFormOptions::ShowsTakenTextOtherwise(*variable, location, value);
  }
  bool PutDataText(std::uint16_t field, const std::string& value, const std::string& extraText,
                   int location) override {
    const std::string* variable = VariableOf(field);
    TKyFormOptions* set = Set();
    if (!variable || !set) return TKyObject::PutDataText(field, value, extraText, location);
    // Values from files and scripts: a refused one is passed over without a message.
    return set->PutData(*variable, value, location, false, &KyDisplayObjectConditions());
  }

 private:
  TKyFormOptions* set_;
  std::uint64_t serial_;
};

// The cast is unchecked: the object must be of DisplayOptionSetClass. The result is null once the
// set has left the list.
TKyFormOptions* SetOf(const TKyObject& object) { return static_cast<const TDisplayOptionSetObject&>(object).Set(); }

// Describes the pie entries as a block type of their own. It has no fields here, as the handlers
// read and write the entries as text lines.
const TKyObjectClass& PieBlockClass() {
  static const TNamedObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TPieSizeColorOptions";
        spec.Parent = &TKyObject::StaticClass();
        return spec;
      }(),
      kPieBlock, u"Pie Chart Size and Color Options", u"Oneline");
  return cls;
}

// The field rows are generated from SetFields, so a variable the set reports, and for which a
// field type is known, becomes a field without being listed here.
class TDisplayOptionSetClass : public TNamedObjectClass {
 public:
  TDisplayOptionSetClass()
      : TNamedObjectClass(
            [] {
              TKyObjectClassSpec spec;
              spec.ClassName = "TKyFormOptions";
              spec.Parent = &TKyObject::StaticClass();
              for (const auto& [field, highest] : SetFields().Fields) {
                TKyFieldDef row;
                row.FieldType = field;
                row.ValueType = TKyFieldValueType::Text;
                row.HighestLocation = highest;
                row.AuthorityLevel = field == kFieldName ? KyAuthorityKeyField : KyAuthorityEditable;
                // Copied into the getter, which lives as long as the class. The lookup cannot
                // fail, because a field is added to the list and the map together.
                const std::string variable = SetFields().Variables.at(field);
                row.GetText = [variable](const TKyObject& o, int location) {
                  std::string text;
                  // Leaves the text empty when the set is gone or does not give the value.
                  if (const TKyFormOptions* set = SetOf(o)) set->GetField(variable, location, text);
                  return text;
                };
                spec.Fields.push_back(std::move(row));
              }
              // The name at location 0 is the whole key, which is why FindOrCreate reads
              // keyValues[0] as the name.
              spec.PrimaryKeyFields = {{kFieldName, 0}};
              return spec;
            }(),
            TKyFormOptions::ObjectName(), u"Form Options", u"Onelines") {}
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override { return {&PieBlockClass()}; }
};

TKyObject& ObjectOfSet(TKyFormOptions* set) {
  // Keyed by serial rather than address, so a new set at a reused address gets its own object.
  // Entries are not removed, which keeps references handed out earlier valid; the object of a
  // removed set simply finds no set.
  static std::map<std::uint64_t, std::unique_ptr<TDisplayOptionSetObject>> objects;
  std::unique_ptr<TDisplayOptionSetObject>& object = objects[set->Serial()];
  if (!object) object = std::make_unique<TDisplayOptionSetObject>(*set);
  return *object;
}

// The criteria class of one of the two lists.
bool IsExportClass(const TKyObjectClass& cls) { return &cls == &TShapeFileExportDescription::StaticClass(); }

TDisplayObjectConditionPS* CriteriaSetOf(TDisplayObjectCondition* condition, bool exports) {
  auto* set = dynamic_cast<TDisplayObjectConditionPS*>(condition);
  // An export description is also a TDisplayObjectConditionPS, so the first cast accepts both
  // kinds and this test separates them. A plain criteria set with exports true gives null, as does
  // an export description with exports false. A null condition fails the cast and gives null too.
  if (!set || (dynamic_cast<TShapeFileExportDescription*>(set) != nullptr) != exports) return nullptr;
  return set;
}

class TDisplaySetTypeProvider : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override {
    list.push_back(&TDisplayObjectConditionPS::StaticClass());
    list.push_back(&TShapeFileExportDescription::StaticClass());
    list.push_back(&DisplayOptionSetClass());
  }
  bool OwnsClass(const TKyObjectClass& cls) const override {
    return &cls == &DisplayOptionSetClass() || &cls == &TDisplayObjectConditionPS::StaticClass() || IsExportClass(cls);
  }
  int ClassAuthorityLevel(const TKyObjectClass&) const override { return KyAuthorityEditable; }
  std::vector<TKyObject*> ListObjects(TPowerSystem&, const TKyObjectClass& cls) const override {
    std::vector<TKyObject*> out;
    if (&cls == &DisplayOptionSetClass()) {
      const TNWinOptionsList& sets = KyDisplayOptionSets();
      for (int i = 0; i < sets.Count(); ++i) out.push_back(&ObjectOfSet(sets.GetItem(i)));
      return out;
    }
    const bool exports = IsExportClass(cls);
    const TDisplayObjectConditionList& list = CriteriaList(exports);
    // Conditions in the list that are not of the wanted kind are passed over.
    for (int i = 0; i < list.Count(); ++i)
      if (TDisplayObjectConditionPS* set = CriteriaSetOf(list.Item(i), exports)) out.push_back(set);
    return out;
  }
  TKyObject* FindOrCreate(TPowerSystem& ps, const TKyObjectClass& cls, const std::vector<std::string>& keyValues,
                          const std::function<bool()>& mayCreate, bool& created, std::string& errorText) const override {
    // Both outputs are reset first, so the early returns below leave them defined.
    created = false;
    errorText.clear();
    // A record without a key value is looked up under an empty name, and no set is created for it.
    const std::string name = keyValues.empty() ? std::string() : TrimCopy(keyValues[0]);
    if (&cls == &DisplayOptionSetClass()) {
      TNWinOptionsList& sets = KyDisplayOptionSets();
      if (TKyFormOptions* set = sets.FindByName(name)) return &ObjectOfSet(set);
      // A set needs a name; the current display's set is made without asking.
      if (name.empty() || (UpperTrim(name) != KyCurrentDisplayOptionsName && !mayCreate())) return nullptr;
      created = true;
      // The list takes ownership of the new set, and the case receives the object that stands for
      // it.
      return &ObjectOfSet(sets.Add(std::make_unique<TKyFormOptions>(name)));
    }
    const bool exports = IsExportClass(cls);
    TDisplayObjectConditionList& list = CriteriaList(exports);
    if (TDisplayObjectCondition* found = list.FindByName(name)) {
      // A name already held by another kind of condition is refused with a text, and no second
      // entry of that name is made.
      if (TDisplayObjectConditionPS* set = CriteriaSetOf(found, exports)) return set;
      errorText = "\"" + name + "\" names another kind of condition.";
      return nullptr;
    }
    // A null result with an empty errorText means nothing was found and nothing made. The name is
    // tested first, so mayCreate is not asked about a nameless record.
    if (name.empty() || !mayCreate()) return nullptr;
    std::unique_ptr<TDisplayObjectConditionPS> set;
    // Both kinds go into a pointer to the common base, so one Add below serves them.
    if (exports)
      set = std::make_unique<TShapeFileExportDescription>(&ps, CriteriaDisplayClasses(), name);
    else
      set = std::make_unique<TDisplayObjectConditionPS>(&ps, CriteriaDisplayClasses(), name);
    created = true;
    return list.Add(std::move(set));
  }
  // The filter lookup runs whichever class has ended, so an option set read before the criteria
  // set it names gets its filter once that later class is done. The current display's set is
  // applied after the lookup, when its filters have had their chance to be found.
  void EndClassLoad(TPowerSystem&, const TKyObjectClass& cls, IKyLogSink*) const override {
    TNWinOptionsList& sets = KyDisplayOptionSets();
    // Filters that sets named before their conditions were read are looked up again.
    sets.ResolvePendingFilters(&KyDisplayObjectConditions());
    // Read into the case alone, the current display's set has no window to go to.
    if (&cls == &DisplayOptionSetClass()) sets.ApplyCurrentDisplaySet(nullptr);
  }
};

// Adds one handler for each block type the owner class lists. The handlers cast objects straight
// to TDisplayObjectConditionPS, so the owner must be that class or one derived from it.
void RegisterCriteriaSubData(const TKyObjectClass& owner) {
  for (const TKyObjectClass* block : owner.GetSubDataClasses()) {
    TAuxSubDataHandler h;
    h.OwnerClass = &owner;
    h.SubDataClass = block;
    // Copied by value into both handlers, which outlive this loop.
    const std::string name = block->objectName();
    h.Write = [name](const TKyObject& o, char delimiter, int indent) {
      // WriteSubData is not a const method while the handler receives a const object, hence the
      // const_cast.
      return const_cast<TDisplayObjectConditionPS&>(static_cast<const TDisplayObjectConditionPS&>(o))
          .WriteSubData(name, delimiter, indent);
    };
    // A type line whose filter does not exist refuses the set: without its filter the type
    // would be chosen whole.
    h.ReadWhole = [name](TKyObject& o, TSubDataLineSource& source, char delimiter, IKyLogSink* log,
                         std::string& refusal) {
      auto& set = static_cast<TDisplayObjectConditionPS&>(o);
      // The refusal text is handed down so that the set can say why the block was turned away.
      return set.ReadSubData(name, ReadSubDataStatements(source), delimiter, log, &refusal);
    };
    RegisterAuxSubDataHandler(std::move(h));
  }
}

}  // namespace

const TKyObjectClass& DisplayOptionSetClass() {
  // Built on first use, which also builds the field table it depends on.
  static const TDisplayOptionSetClass cls;
  return cls;
}

TKyObject& DisplayOptionSetObject(TKyFormOptions& set) { return ObjectOfSet(&set); }

void RegisterDisplaySetObjectTypes() {
  // Static because the registry is handed a reference that must outlive this call.
  static const TDisplaySetTypeProvider provider;
  static bool registered = false;
  if (registered) return;
  registered = true;
  AddCaseObjectTypeProvider(provider);
  TAuxSubDataHandler pies;
  pies.OwnerClass = &DisplayOptionSetClass();
  pies.SubDataClass = &PieBlockClass();
  pies.Write = [](const TKyObject& owner, char delimiter, int indent) {
    const TKyFormOptions* set = SetOf(owner);
    // A set that has left the list writes no lines.
    return set ? set->WritePieSubData(delimiter, indent) : std::vector<std::string>();
  };
  pies.Read = [](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
    TKyFormOptions* set = SetOf(owner);
    // Returns false without reading the source when the set is gone.
    return set && set->ReadPieSubData(kPieBlock, ReadSubDataStatements(source), delimiter, log);
  };
  RegisterAuxSubDataHandler(std::move(pies));
  // Both criteria classes need their own registration, since a handler is tied to one owner class.
  RegisterCriteriaSubData(TDisplayObjectConditionPS::StaticClass());
  RegisterCriteriaSubData(TShapeFileExportDescription::StaticClass());
}

}  // namespace ky
