/*
 * Connects the program's default drawing sets to the case's object types, auxiliary files and SQL
 * statements. The provider turns an object class into a kind with DDKindOfOptionClass and then
 * works directly on the lists of KyDefaultDrawingValues(), so the objects it hands out remain
 * owned by those lists. Registration installs the provider first, then the file spellings and the
 * SQL source. Both the SQL values and the auxiliary sections are made by walking the kinds in
 * TDDKind order and the sets of a kind in list order.
 */
#include "oneline/defaults/DefaultDrawingAux.h"

#include "case/CaseObjectTypes.h"
#include "case/tools/DefaultDrawingSQL.h"
#include "files/AuxNumberWords.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "oneline/defaults/DefaultDrawingValues.h"

namespace ky {

namespace {

// Holds no data. The TPowerSystem arguments are ignored because the sets belong to the program and
// not to a case, so two cases see the same objects.
class TDefaultDrawingTypeProvider : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override {
    // The cast relies on TDDKind running without gaps from 0 to KyDDKindCount - 1; the other loops
    // over kinds here rely on it too.
    for (int k = 0; k < KyDDKindCount; ++k) list.push_back(&DDOptionClass(static_cast<TDDKind>(k)));
  }
  bool OwnsClass(const TKyObjectClass& cls) const override { return DDKindOfOptionClass(cls).has_value(); }
  int ClassAuthorityLevel(const TKyObjectClass&) const override { return KyAuthorityEditable; }
  // The pointers are borrowed from the list and end with the sets, for example when a set is
  // removed or the list is reset. A class that is no option class gives an empty result.
  std::vector<TKyObject*> ListObjects(TPowerSystem&, const TKyObjectClass& cls) const override {
    std::vector<TKyObject*> out;
    const std::optional<TDDKind> kind = DDKindOfOptionClass(cls);
    if (!kind) return out;
    const TDDObjectOptionList& list = KyDefaultDrawingValues().GetList(*kind);
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetOption(i));
    return out;
  }
  // Looks for the key first, then settles for the single set of a one-set kind, and asks mayCreate
  // only when a new set is really needed. A null result leaves errorText empty.
  TKyObject* FindOrCreate(TPowerSystem&, const TKyObjectClass& cls, const std::vector<std::string>& keyValues,
                          const std::function<bool()>& mayCreate, bool& created, std::string& errorText) const override {
    created = false;
    errorText.clear();
    const std::optional<TDDKind> kind = DDKindOfOptionClass(cls);
    if (!kind) return nullptr;
    TDDObjectOptionList& list = KyDefaultDrawingValues().GetList(*kind);
    float key = 0;
    if (!cls.GetPrimaryKeyFields().empty()) {
      std::string_view text = keyValues.empty() ? std::string_view() : TrimBlankView(keyValues[0]);
      // Both ">100" and "> 100" name level 100: the mark is dropped and the rest is trimmed again.
      if (!text.empty() && text.front() == '>') text.remove_prefix(1);
      const std::optional<double> value = WholeTextToReal(TrimBlankView(text));
      // A key that is no number names no set.
      if (!value) return nullptr;
      key = static_cast<float>(*value);
    }
    if (TDDBaseOption* option = list.FindOption(key)) return option;
    // A one-set kind answers with its set whatever key was given, so a file written with another
    // level still updates it and creates nothing.
    if (!list.AllowsSeveral()) return list.GetOption(0);
    if (!mayCreate()) return nullptr;
    TDDBaseOption* option = list.AddNewOption(nullptr);
    if (option) {
      // AddNewOption has already put the set on a free level of its own choosing; this moves it to
      // the level asked for, which the search above did not find in the list.
      option->SetKey(false, key);
      created = true;
    }
    return option;
  }
  // A set leaves its kind's list, but never the kind's last one.
  bool DeleteObject(TPowerSystem&, TKyObject& object) const override {
    // RemoveOption destroys the set when it succeeds, so the object must not be used after true is
    // returned. An object of another type fails the cast and gives false.
    const std::optional<TDDKind> kind = DDKindOfOptionClass(object.Class());
    auto* option = dynamic_cast<TDDBaseOption*>(&object);
    return kind && option && KyDefaultDrawingValues().GetList(*kind).RemoveOption(option);
  }
};

// The code is the word's place in the list counted from first: "Left" in Right, Up, Left, Down
// counted from 1 gives 3. The match is exact, and another text gives 0, which equals the first
// word's code when counting starts at 0.
int CodeOf(const std::string& text, std::initializer_list<const char*> words, int first) {
  int code = first;
  for (const char* word : words) {
    if (text == word) return code;
    ++code;
  }
  return 0;
}

}  // namespace

TDefaultDrawingSQLValues DefaultDrawingSQLValuesOf(const TDefaultDrawingValues& store) {
  // Indexed by the TDDKind value, so the entries must stay in the order of that enumeration.
  static const TDDClass sqlKinds[KyDDKindCount] = {KyDDArea,      KyDDZone,   KyDDSuperArea, KyDDBackground,
                                                   KyDDBus,       KyDDGenerator, KyDDInterface, KyDDLineXFMR,
                                                   KyDDLoad,      KyDDShunt,  KyDDSubstation, KyDDMSLine};
  // These names serve twice: to find the field type and as the key of the value in the row's
  // Fields.
  static const char* const variables[] = {
      "BusNomVolt",  "SOColor",       "SOUseFillColor", "SOFillColor",    "SOHeight",       "SOWidth",
      "SOSize",      "SOFontSize",    "SOThickness",    "SOPieSize",      "SOCBSize",       "SOXFMRSize",
      "SOStubSize",  "SOStubSpace",   "SOPercent",      "LineGaugeColor", "VoltGaugeColor", "VoltGaugeMaxPU",
      "VoltGaugeMinPU", "VoltGaugeTargetPU", "LimitHighlightingUsed", "LimitHighlightColor",
      "LimitHighlightMagnification"};
  TDefaultDrawingSQLValues out;
  for (int k = 0; k < KyDDKindCount; ++k) {
    const TDDKind kind = static_cast<TDDKind>(k);
    std::vector<TDDOption>& target = out.GetClassList(sqlKinds[k]);
    target.clear();
    const TDDObjectOptionList& list = store.GetList(kind);
    for (int i = 0; i < list.Count(); ++i) {
      const TDDBaseOption& option = *list.GetOption(i);
      TDDOption row;
      for (const char* variable : variables) {
        const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(variable);
        if (!field) continue;
        const std::string text(TrimBlankView(option.SGGetField(*field, 0, 0, 2)));
        // A blank value is left out of the row, so readers of Fields must expect missing names.
        if (!text.empty()) row.Fields[variable] = text;
      }
      const std::string orientation(TrimBlankView(option.SGGetField(KyDDFieldOrientation, 0, 0, 0)));
      // For the three group kinds the orientation field holds a shape, counted from 0. For the
      // other kinds it holds a direction, counted from 1, where 0 means that no direction word
      // matched.
      const bool group = kind == TDDKind::Area || kind == TDDKind::Zone || kind == TDDKind::SuperArea;
      row.Codes["SOData"] = group ? CodeOf(option.SGGetField(KyDDFieldData, 0, 0, 0), {"Name", "Number", "Num/Name"}, 0) : 0;
      row.Codes["SOOrientation"] =
          group ? CodeOf(orientation, {"Rectangle", "Ellipse"}, 0) : CodeOf(orientation, {"Right", "Up", "Left", "Down"}, 1);
      row.Codes["SOShape"] = kind == TDDKind::Bus ? CodeOf(option.SGGetField(KyDDFieldStyle, 0, 0, 0), {"Rectangle", "Ellipse"}, 0) : 0;
      target.push_back(std::move(row));
    }
  }
  return out;
}

// The provider is static because it is registered by a plain object and has to outlive this call.
// The SQL source is a function that fetches the store when it runs, so it also follows a store
// replaced by ResetDefaultDrawingValues.
void RegisterDefaultDrawingObjectTypes() {
  static const TDefaultDrawingTypeProvider provider;
  static bool registered = false;
  if (registered) return;
  registered = true;
  AddCaseObjectTypeProvider(provider);
  // Sizes that may be none take the word in files.
  const std::pair<TDDKind, std::uint16_t> noneFields[] = {
      {TDDKind::Interface, KyDDFieldPieSize}, {TDDKind::LineXFMR, KyDDFieldCBSize},
      {TDDKind::LineXFMR, KyDDFieldPieSize},  {TDDKind::LineXFMR, KyDDFieldStubSize},
      {TDDKind::MSLine, KyDDFieldPieSize},    {TDDKind::MSLine, KyDDFieldStubSize}};
  for (const auto& [kind, field] : noneFields) AddAuxNumberFieldWord(DDOptionClass(kind), field, "NONE");
  // A level key may be written ">100".
  for (int k = 0; k < KyDDKindCount; ++k)
    AddAuxNumberFieldPrefix(DDOptionClass(static_cast<TDDKind>(k)), KyDDFieldNomKV, '>');
  // The case's SQL statements write the program's sets.
  SetDefaultDrawingSQLSource([] { return DefaultDrawingSQLValuesOf(KyDefaultDrawingValues()); });
}

// The sections go straight to the stream. After a false return the banner and earlier sections may
// already be there, so a caller that needs all or nothing must collect the text first, as
// SaveDefaultDrawingAuxFile does.
bool WriteDefaultDrawingAux(TKyGenericDataModel& model, std::ostream& out, std::string& errorText) {
  TCustomAuxFileData::WriteBanner(out, "DEFAULT DRAWING VALUES SETTINGS");
  TAuxWriteOptions options;
  options.DefaultDecimals = 3;
  options.DefaultWidth = 6;
  for (int k = 0; k < KyDDKindCount; ++k) {
    const TDDKind kind = static_cast<TDDKind>(k);
    const TDDObjectOptionList& list = KyDefaultDrawingValues().GetList(kind);
    std::vector<TKyObject*> objects;
    for (int i = 0; i < list.Count(); ++i) objects.push_back(list.GetOption(i));
    if (!TCustomAuxFileData::WriteDataSection(out, model, errorText, options, objects, nullptr, DDOptionClass(kind)))
      return false;
  }
  return true;
}

}  // namespace ky
