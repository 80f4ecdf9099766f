/*
 * Presents the hint definitions as records of a case object type. Each definition gets one small
 * wrapper object, and the fields of the type reach through that wrapper to the definition, so no
 * value is kept twice. The provider lists, finds and creates definitions in KyHintValues(), while
 * the SUBDATA handler passes a definition's items to and from text. Saving to an auxiliary file
 * goes through the same wrappers and the same class, so the file holds the records that the type
 * describes.
 */
#include "oneline/io/HintDefinitionTypes.h"

#include <map>
#include <sstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "case/CaseObjectTypes.h"
#include "files/CustomAuxFileData.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "oneline/NWinDataModel.h"
#include "oneline/styles/HintValues.h"

namespace ky {

namespace {

constexpr std::uint16_t kFieldClass = 222;      // SOClass
constexpr std::uint16_t kFieldElementID = 1712;  // ElementID

// Stands for one definition without owning it. The definition has to outlive the wrapper, and
// every read or change goes straight to it.
class THintDefinitionObject : public TKyObject {
 public:
  explicit THintDefinitionObject(THintOptionObject& definition) : definition_(&definition) {}
  const TKyObjectClass& Class() const override { return HintDefinitionClass(); }
  THintOptionObject& Definition() const { return *definition_; }

  // The identifier-line switch flips as asked and reports no change of the shown value.
  bool Toggle(std::uint16_t field, int location, bool forceOn, bool forceOff, bool& ask, std::u16string& yesCaption,
              std::u16string& noCaption, const std::string& text) override {
    // Only the identifier-line switch is special; other fields toggle as the base class does it.
    if (field != kFieldElementID)
      return TKyObject::Toggle(field, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
    // The flip needs no question, so the captions stay as the caller passed them.
    ask = false;
    THintObjectList& hints = definition_->GetHints();
    hints.ShowObjectID = KyToggledBoolean(hints.ShowObjectID, forceOn, forceOff);
    return false;
  }

 private:
  THintOptionObject* definition_;
};

// The cast is unchecked: only objects of HintDefinitionClass() may come here. The field functions
// and the SUBDATA handler keep to this because they are attached to that class.
THintOptionObject& DefinitionOf(const TKyObject& o) { return static_cast<const THintDefinitionObject&>(o).Definition(); }

// Built once and returned by reference, so the class list of the owner and the registered handler
// name the same block class object.
const TKyObjectClass& HintItemsBlockClass() {
  static const TKySubDataBlockClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "THintObject";
    return spec;
  }());
  return cls;
}

// Describes the record type: its two fields, its key and the SUBDATA block it owns. The field
// functions hold no state and ignore the location argument.
class THintDefinitionClass : public TKyObjectClass {
 public:
  THintDefinitionClass()
      : TKyObjectClass([] {
          TKyObjectClassSpec spec;
          spec.ClassName = "THintOptionObject";
          spec.Parent = &TKyObject::StaticClass();
          TKyFieldDef key;
          key.FieldType = kFieldClass;
          key.ValueType = TKyFieldValueType::Text;
          key.AuthorityLevel = KyAuthorityKeyField;
          // The key is computed from the definition and has no SetText, so this field gives no way
          // to rename a record.
          key.GetText = [](const TKyObject& o, int) { return DefinitionOf(o).PrettyName(); };
          spec.Fields.push_back(std::move(key));
          TKyFieldDef id;
          id.FieldType = kFieldElementID;
          id.ValueType = TKyFieldValueType::Text;
          id.GetText = [](const TKyObject& o, int) {
            return std::string(DefinitionOf(o).GetShowObjectID() ? "YES" : "NO");
          };
          // Writes the same switch that the getter shows as YES or NO and that Toggle flips.
          id.SetText = [](TKyObject& o, int, const std::string& text) {
            DefinitionOf(o).GetHints().ShowObjectID = TextToBoolean(text);
          };
          spec.Fields.push_back(std::move(id));
          // One key field at location 0, which is why FindOrCreate looks at keyValues[0] alone.
          spec.PrimaryKeyFields = {{kFieldClass, 0}};
          return spec;
        }()) {}
  std::string objectName() const override { return "HintDefValues"; }
  std::u16string objectNamePretty() const override { return u"Hint Definition Values"; }
  std::u16string objectPathPretty() const override { return u"Options"; }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override { return {&HintItemsBlockClass()}; }
};

// The display class whose pretty name is the text (trimmed, without case); empty when none.
std::string DisplayClassNameByPrettyName(const std::string& name) {
  // Both sides are trimmed and put in upper case, so " bus " would match a class whose pretty name
  // is "Bus". Entries without a class are skipped and the first match wins.
  const std::string key = UpperTrim(name);
  for (const auto& entry : DrawnDisplayClasses())
    if (entry.first && UpperTrim(WideToUTF8(entry.first->objectNamePretty())) == key) return entry.first->ClassName();
  return {};
}

// Connects the case's record functions to KyHintValues(). It hands out wrappers from
// HintDefinitionObject, so listing a definition and finding it by key give the same object.
class THintDefinitionTypeProvider : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override { list.push_back(&HintDefinitionClass()); }
  bool OwnsClass(const TKyObjectClass& cls) const override { return &cls == &HintDefinitionClass(); }
  int ClassAuthorityLevel(const TKyObjectClass&) const override { return KyAuthorityEditable; }
  std::vector<TKyObject*> ListObjects(TPowerSystem&, const TKyObjectClass&) const override {
    std::vector<TKyObject*> out;
    const THintValues& values = KyHintValues();
    // Empty slots in the values are passed over, so the result can be shorter than Count().
    for (int i = 0; i < values.Count(); ++i)
      if (THintOptionObject* definition = values.GetItem(i)) out.push_back(&HintDefinitionObject(*definition));
    return out;
  }
  // A record names its definition by the pretty name of the display class; a class without
  // one gets a definition with its factory items.
  TKyObject* FindOrCreate(TPowerSystem&, const TKyObjectClass&, const std::vector<std::string>& keyValues,
                          const std::function<bool()>& mayCreate, bool& created, std::string& errorText) const override {
    created = false;
    errorText.clear();
    const std::string name = keyValues.empty() ? std::string() : TrimCopy(keyValues[0]);
    THintValues& values = KyHintValues();
    // A definition that exists is returned without asking mayCreate, since nothing new is made.
    if (THintOptionObject* found = values.FindByPrettyName(name)) return &HintDefinitionObject(*found);
    // A name no kind of display object has refuses the record (the loader logs it).
    const std::string className = DisplayClassNameByPrettyName(name);
    // The name is tested first, so permission is not asked for a record that could not be made
    // anyway.
    if (className.empty() || !mayCreate()) return nullptr;
    created = true;
    // The values are keyed by class name here, not by the pretty name the record carries, hence
    // the lookup above.
    return &HintDefinitionObject(*values.GetOrAdd(className));
  }
};

}  // namespace

// The class object is made on first use and is the only one. OwnsClass compares its address, so a
// second instance would not be recognised.
const TKyObjectClass& HintDefinitionClass() {
  static const THintDefinitionClass cls;
  return cls;
}

TKyObject& HintDefinitionObject(THintOptionObject& definition) {
  // Keyed by the definition's address and never pruned: a wrapper handed out once stays valid, and
  // asking again for the same definition returns the same pointer.
  static std::map<const THintOptionObject*, std::unique_ptr<THintDefinitionObject>> objects;
  // Indexing inserts an empty pointer for a new definition; the reference lets the next line fill
  // that entry without a second lookup.
  std::unique_ptr<THintDefinitionObject>& object = objects[&definition];
  if (!object) object = std::make_unique<THintDefinitionObject>(definition);
  return *object;
}

void RegisterHintDefinitionObjectType() {
  static std::once_flag once;
  std::call_once(once, [] {
    static const THintDefinitionTypeProvider provider;
    AddCaseObjectTypeProvider(provider);
    // The handler is tied to the pair of owner class and block class, so both must be the shared
    // objects returned by their functions.
    TAuxSubDataHandler items;
    items.OwnerClass = &HintDefinitionClass();
    items.SubDataClass = &HintItemsBlockClass();
    items.Write = [](const TKyObject& owner, char, int indent) { return DefinitionOf(owner).WriteSubData(indent); };
    // The block counts as handled whatever its lines hold; ReadSubData gets the log for what it
    // has to report.
    items.Read = [](TKyObject& owner, TSubDataLineSource& source, char, IKyLogSink* log) {
      DefinitionOf(owner).ReadSubData(source, log);
      return true;
    };
    RegisterAuxSubDataHandler(std::move(items));
  });
}

bool SaveHintDefinitionsAuxFile(TKyGenericDataModel& model, THintValues& hints, const std::string& fileName,
                                std::string& errorText) {
  std::vector<TKyObject*> objects;
  for (int i = 0; i < hints.Count(); ++i)
    if (THintOptionObject* definition = hints.GetItem(i)) objects.push_back(&HintDefinitionObject(*definition));
  TAuxWriteOptions options;
  options.DefaultDecimals = 3;
  options.DefaultWidth = 6;
  // The section is built in memory first. If it fails, the function returns before the file is
  // touched, so an earlier file of that name remains.
  std::ostringstream out;
  if (!TCustomAuxFileData::WriteDataSection(out, model, errorText, options, objects, nullptr, HintDefinitionClass()))
    return false;
  out << "\n";
  return WriteFileSafely(fileName, out.str(), errorText);
}

}  // namespace ky
