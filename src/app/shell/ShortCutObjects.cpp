#include "app/shell/ShortCutObjects.h"

#include <map>
#include <memory>
#include <sstream>

#include "app/shell/ShortCuts.h"
#include "case/CaseObjectTypes.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/SafeFileWrite.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "objects/SGFieldList.h"

namespace ky {

namespace {

constexpr std::uint16_t kFieldKey = 1304;
constexpr std::uint16_t kFieldType = 1305;
constexpr std::uint16_t kFieldArgument = 1306;
constexpr int kHighestArgument = 8;

TKyShortCut* EntryOf(const TKyObject& object) { return static_cast<const TKyShortCutAction&>(object).Entry(); }

TKyFieldDef TextRow(std::uint16_t field, int highest, std::function<std::string(const TKyShortCut&, int)> get,
                    std::function<void(TKyShortCut&, int, const std::string&)> set) {
  TKyFieldDef d = ElementFieldRow(field, TKyFieldValueType::Text, highest, KyAuthorityKeyField);
  d.GetText = [get](const TKyObject& o, int location) {
    const TKyShortCut* entry = EntryOf(o);
    return entry ? get(*entry, location) : std::string();
  };
  d.SetText = [set](TKyObject& o, int location, const std::string& value) {
    if (TKyShortCut* entry = EntryOf(o)) set(*entry, location, value);
  };
  return d;
}

class TShortCutClass : public TNamedObjectClass {
 public:
  TShortCutClass()
      : TNamedObjectClass(
            [] {
              TKyObjectClassSpec spec;
              spec.ClassName = "TKyShortCutAction";
              // The key names the record; it is not changed through the field.
              TKyFieldDef key = ElementFieldRow(kFieldKey, TKyFieldValueType::Text, 0, KyAuthorityKeyField);
              key.GetText = [](const TKyObject& o, int) {
                return ShortCutToText(static_cast<const TKyShortCutAction&>(o).Key());
              };
              spec.Fields.push_back(key);
              spec.Fields.push_back(TextRow(
                  kFieldType, 0, [](const TKyShortCut& s, int) { return s.ActionType; },
                  [](TKyShortCut& s, int, const std::string& v) { s.ActionType = v; }));
              spec.Fields.push_back(TextRow(
                  kFieldArgument, kHighestArgument,
                  [](const TKyShortCut& s, int location) { return s.Argument(static_cast<std::size_t>(location)); },
                  [](TKyShortCut& s, int location, const std::string& v) {
                    if (location < 0) return;
                    const auto index = static_cast<std::size_t>(location);
                    if (s.Arguments.size() <= index) s.Arguments.resize(index + 1);
                    s.Arguments[index] = v;
                  }));
              spec.PrimaryKeyFields = {{kFieldKey, 0}};
              return spec;
            }(),
            "ShortCut", u"ShortCut", u"Options") {}
  void addFileFormatFields(TSGFieldList& list) const override {
    list.AddField(kFieldKey, 0);
    list.AddField(kFieldType, 0);
    for (int location = 0; location <= kHighestArgument; ++location) list.AddField(kFieldArgument, location);
  }
};

// One object per key for the table's entries, kept while the program runs.
TKyShortCutAction& ObjectOf(std::uint16_t key) {
  static std::map<std::uint16_t, std::unique_ptr<TKyShortCutAction>> objects;
  std::unique_ptr<TKyShortCutAction>& object = objects[key];
  if (!object) object = std::make_unique<TKyShortCutAction>(key);
  return *object;
}

class TShortCutTypeProvider : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override {
    list.push_back(&TKyShortCutAction::StaticClass());
  }
  bool OwnsClass(const TKyObjectClass& cls) const override { return &cls == &TKyShortCutAction::StaticClass(); }
  int ClassAuthorityLevel(const TKyObjectClass&) const override { return KyAuthorityEditable; }
  std::vector<TKyObject*> ListObjects(TPowerSystem&, const TKyObjectClass&) const override {
    std::vector<TKyObject*> out;
    for (const TKyShortCut& entry : KyShortCuts().Items()) out.push_back(&ObjectOf(entry.Key));
    return out;
  }
  TKyObject* FindOrCreate(TPowerSystem&, const TKyObjectClass&, const std::vector<std::string>& keyValues,
                          const std::function<bool()>& mayCreate, bool& created, std::string& errorText) const override {
    created = false;
    const std::optional<std::uint16_t> key = keyValues.empty() ? std::nullopt : TextToShortCut(keyValues[0]);
    if (!key) {
      errorText = "\"" + (keyValues.empty() ? std::string() : keyValues[0]) + "\" is not a keyboard shortcut.";
      return nullptr;
    }
    if (!KyShortCuts().Find(*key)) {
      if (!mayCreate()) return nullptr;
      KyShortCuts().Set(*key);
      created = true;
    }
    return &ObjectOf(*key);
  }
};

}  // namespace

const TKyObjectClass& TKyShortCutAction::StaticClass() {
  static const TShortCutClass cls;
  return cls;
}

TKyShortCut* TKyShortCutAction::Entry() const { return KyShortCuts().Find(key_); }

void RegisterShortCutObjectType() {
  static const TShortCutTypeProvider provider;
  static bool registered = false;
  if (registered) return;
  registered = true;
  AddCaseObjectTypeProvider(provider);
}

bool SaveShortCutsToAuxFile(const std::string& fileName, TPowerSystem& ownerCase, std::string& errorText) {
  RegisterShortCutObjectType();
  const TKyObjectClass& cls = TKyShortCutAction::StaticClass();
  std::vector<TKyObject*> objects;
  for (const TKyShortCut& entry : KyShortCuts().Items()) objects.push_back(&ObjectOf(entry.Key));
  TSGFieldList fields;
  cls.addFileFormatFields(fields);
  std::ostringstream text;
  if (!TCustomAuxFileData::WriteDataSection(text, ownerCase, errorText, TAuxWriteOptions{}, objects, &fields, cls))
    return false;
  return WriteFileSafely(fileName, text.str(), errorText);
}

bool LoadShortCutsFromAuxFile(const std::string& fileName, TPowerSystem& ownerCase, IKyLogSink* log,
                              std::string& errorText) {
  RegisterShortCutObjectType();
  TKyGenericDataModel* model = &ownerCase;
  return LoadAuxFile(fileName, model, KyAuxFileKindAux, log, errorText);
}

}  // namespace ky
