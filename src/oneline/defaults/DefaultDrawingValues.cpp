/*
 * Keeps the program's default drawing sets, one list per kind, and looks up, changes, applies,
 * loads and saves them. A list is kept in ascending order of level, and a lookup takes the highest
 * level not above the given kV. Values travel as text through the sets' own field reading and
 * writing, so factory rows and values set by a caller meet the same entry checks. A list is filled
 * on construction and refuses to lose its last set, because OptionForLevel and its callers expect
 * to find one. The store is created on first use and shared by the whole program.
 */
#include "oneline/defaults/DefaultDrawingValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "oneline/ScreenObject.h"
#include "oneline/defaults/DDOptionsInternal.h"
#include "ui/MessageSink.h"

namespace ky {

// While true, GetDefaultValue gives no font size and AllValuesAgree reports agreement for that
// field. Being global, it applies to every store, although LoadFromRegistry and SaveToRegistry
// keep it beside the lists.
bool UseDefaultFontSize = true;
bool ApplyToAllLevelsWithoutAsking = false;

namespace {

using namespace dd_internal;

// Names of the registry keys under the store key, indexed by TDDKind. Renaming one makes sets
// saved earlier under the old name unreachable, and the order must follow the enumeration.
const char* const kKindNames[KyDDKindCount] = {"Area",      "Zone",      "SuperArea", "Background Object",
                                              "Bus",       "Generator", "Interface", "LineXFMR",
                                              "Load",      "Shunt",     "Substation", "MSLine"};

// One row of a factory level: the field and its text, put in order.
using TFactoryRow = std::vector<std::pair<std::uint16_t, const char*>>;

// An empty result means the kind has no table of levels; SetFactoryDefaults then makes one plain
// set. The pairs of a row are put into the option in the order given here.
std::vector<TFactoryRow> FactoryLevels(TDDKind kind) {
  switch (kind) {
    case TDDKind::Bus: {
      // The columns are level, size, font size and width; the remaining places are null and are
      // not read. The second row gives level 100 with size 5, font size 15 and width 0.2.
      const char* rows[6][7] = {{"0", "3", "10", "0.2"},   {"100", "5", "15", "0.2"}, {"200", "7", "20", "0.2"},
                                {"300", "10", "30", "0.3"}, {"400", "12", "40", "0.3"}, {"600", "15", "50", "0.4"}};
      std::vector<TFactoryRow> out;
      for (auto& r : rows)
        out.push_back({{KyDDFieldNomKV, r[0]}, {KyDDFieldSize, r[1]}, {KyDDFieldColor, "0"},
                       {KyDDFieldThickness, "1"}, {KyDDFieldFontSize, r[2]}, {KyDDFieldWidth, r[3]},
                       {KyDDFieldFillColor, "0"}, {KyDDFieldStyle, "Rectangle"}});
      return out;
    }
    case TDDKind::LineXFMR:
    case TDDKind::MSLine: {
      // kV, colour, thickness, font size, CB size, pie size, transformer/symbol size, symbol
      // length, stub size, stub space.
      const char* rows[6][10] = {{"0", "32768", "1", "10", "0.6", "3", "1", "4", "0.8", "1.0"},
                                 {"100", "0", "1", "15", "1", "8", "1.5", "6", "1.3", "1.5"},
                                 {"200", "16744448", "1", "20", "1.4", "15", "2", "8", "1.7", "2"},
                                 {"300", "255", "1", "30", "2", "30", "3", "11", "2.5", "3"},
                                 {"400", "33023", "2", "40", "2.5", "50", "4", "15", "3.3", "3.7"},
                                 {"600", "65280", "2", "50", "3", "70", "4", "15", "4", "4.5"}};
      std::vector<TFactoryRow> out;
      for (auto& r : rows) {
        TFactoryRow row{{KyDDFieldNomKV, r[0]},   {KyDDFieldColor, r[1]},    {KyDDFieldThickness, r[2]},
                        {KyDDFieldFontSize, r[3]}, {KyDDFieldPieSize, r[5]}, {KyDDFieldXFMRSize, r[6]},
                        {KyDDFieldStubSize, r[8]}, {KyDDFieldStubSpace, r[9]}};
        // The two kinds share the table but not this column. At level 100 a LineXFMR set takes "1"
        // as its CB size, while an MSLine set takes "6" for the percent field.
        if (kind == TDDKind::LineXFMR) row.push_back({KyDDFieldCBSize, r[4]});
        else row.push_back({KyDDFieldPercent, r[7]});
        out.push_back(row);
      }
      return out;
    }
    case TDDKind::Substation: {
      // The columns are level, fill colour, width and height, with the width twice the height in
      // each row.
      const char* rows[6][4] = {{"0", "32768", "6", "3"},   {"100", "8421504", "10", "5"},
                                {"200", "16744448", "14", "7"}, {"300", "255", "20", "10"},
                                {"400", "33023", "24", "12"},   {"600", "65280", "30", "15"}};
      std::vector<TFactoryRow> out;
      for (auto& r : rows)
        out.push_back({{KyDDFieldNomKV, r[0]}, {KyDDFieldFillColor, r[1]}, {KyDDFieldWidth, r[2]},
                       {KyDDFieldHeight, r[3]}});
      return out;
    }
    default: return {};
  }
}

// The value of a field of an option as the field's kind reads it.
std::optional<TDDValue> OptionValue(const TDDBaseOption& option, std::uint16_t fieldType) {
  const std::string text(TrimBlankView(option.SGGetField(fieldType, 0, 20, 10)));
  // Blank text means no value, which callers must keep apart from a value of 0.
  if (text.empty()) return std::nullopt;
  switch (KyFieldCapRec(fieldType).Kind) {
    case KyFieldKindReal:
    // Kind 4 is handled as a real here and in SetDefaultValue; the two places have to agree, or a
    // value could be read as one type and written as another.
    case 4:
      if (const std::optional<double> v = WholeTextToReal(text)) return TDDValue{*v};
      return std::nullopt;
    case KyFieldKindInteger:
      if (const std::optional<std::int64_t> v = WholeTextToInt64(text)) return TDDValue{*v};
      return std::nullopt;
    // Fields of other kinds stay text, so the result holds a double, a 64-bit integer or a string
    // according to the field's kind.
    default: return TDDValue{text};
  }
}

}  // namespace

// ---- TDDObjectOptionList ----

TDDObjectOptionList::TDDObjectOptionList(TDDKind kind) : kind_(kind) { SetFactoryDefaults(); }

std::string TDDObjectOptionList::KindName() const { return kKindNames[static_cast<int>(kind_)]; }

// Where this is false, the editor grid offers no insert and the auxiliary reader answers any
// readable key with the existing set.
bool TDDObjectOptionList::AllowsSeveral() const {
  switch (kind_) {
    case TDDKind::Area:
    case TDDKind::Zone:
    case TDDKind::SuperArea:
    case TDDKind::Interface:
    case TDDKind::Background: return false;
    default: return true;
  }
}

void TDDObjectOptionList::Sort() {
  // Ascending order is what OptionForLevel depends on. The sort is stable, so sets with equal keys
  // keep the order in which they were added.
  std::stable_sort(options_.begin(), options_.end(),
                   [](const auto& a, const auto& b) { return a->Key() < b->Key(); });
}

// Takes ownership. The result is 0 when the set was added and -1 when it was null or refused, not
// an index; a refused set is destroyed on return.
int TDDObjectOptionList::AddOption(std::unique_ptr<TDDBaseOption> option) {
  if (!option) return -1;
  const bool oneSet = kind_ == TDDKind::Area || kind_ == TDDKind::Zone || kind_ == TDDKind::SuperArea ||
                      kind_ == TDDKind::Interface;
  // The first set is accepted for the one-set kinds too, so the code that clears a list and fills
  // it again passes without the message.
  if (!options_.empty() && oneSet) {
    const char* word = kind_ == TDDKind::Area ? "Area" : kind_ == TDDKind::Zone ? "Zone"
                       : kind_ == TDDKind::SuperArea ? "SuperArea" : "Interface";
    KyMessageDlg(GetMsgText(DDSection, "KYS_Msg_AlldefaultsarethesameYoucannotdefinemorethanonedef:1") +
                     UTF8ToWide(word) +
                     GetMsgText(DDSection, "KYS_Msg_AlldefaultsarethesameYoucannotdefinemorethanonedef:2") + u"\n" +
                     GetMsgText(DDSection, "KYS_Msg_AlldefaultsarethesameYoucannotdefinemorethanonedef:3"),
                 KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    return -1;
  }
  // The owner is set before the set joins the list, since a set may arrive here without one.
  option->SetOwner(this);
  options_.push_back(std::move(option));
  Sort();
  return 0;
}

TDDBaseOption* TDDObjectOptionList::AddNewOption(const TDDBaseOption* from) {
  std::unique_ptr<TDDBaseOption> option = NewDDOption(kind_, this);
  // The lowest free key of 0, 1, 2 ...
  float key = 0;
  while (!option->SetKey(false, key)) key += 1;
  if (from) from->ApplyTo(*option);
  // The copy may have changed the level, so it is read again and raised until free. If it is now
  // 100 and the list holds 100 and 101, the new set gets 102.
  key = option->Key();
  while (FindOption(key)) key += 1;
  option->SetKey(false, key);
  // The pointer is taken before the set is moved into the list, which owns it from then on. Null
  // is returned when AddOption refuses the set.
  TDDBaseOption* added = option.get();
  return AddOption(std::move(option)) == 0 ? added : nullptr;
}

// Finds the set by its address, not by its level. Success destroys it, so no pointer to it may be
// used afterwards.
bool TDDObjectOptionList::RemoveOption(TDDBaseOption* option) {
  const auto it = std::find_if(options_.begin(), options_.end(), [&](const auto& o) { return o.get() == option; });
  if (it == options_.end()) return false;
  // The last set is kept and the user is told, because OptionForLevel needs at least one.
  if (options_.size() < 2) {
    KyMessageDlg(GetMsgText(DDSection, "KYS_Msg_Atleastonedefaultmustbedefined"), KyDlgInformation, KyBtnOK, 0,
                 KyResultOK, false);
    return false;
  }
  options_.erase(it);
  return true;
}

// The level must match exactly: with sets at 100 and 200, a search for 138 gives null.
// OptionForLevel is the lookup that accepts levels in between.
TDDBaseOption* TDDObjectOptionList::FindOption(float kV) const {
  for (const auto& o : options_)
    if (o->Key() == kV) return o.get();
  return nullptr;
}

// With levels 0, 100, 200, 300, 400 and 600, a kV of 138 gives the set at 100 and 345 the one at
// 300. A kV below the lowest level still gets the first set. The list must not be empty.
TDDBaseOption* TDDObjectOptionList::OptionForLevel(double kV) const {
  int index = Count() - 1;
  while (index > 0 && GetOption(index)->Key() > kV) --index;
  return GetOption(index);
}

// True when the sets hold the same value for the field. A set whose value is blank or unreadable
// makes the answer false, even if the others agree.
bool TDDObjectOptionList::AllValuesAgree(std::uint16_t fieldType) const {
  std::optional<TDDValue> first;
  for (const auto& o : options_) {
    const std::optional<TDDValue> value = OptionValue(*o, fieldType);
    if (!value) return false;
    if (!first) first = value;
    else if (*value != *first) return false;
  }
  return true;
}

void TDDObjectOptionList::SetFactoryDefaults() {
  options_.clear();
  const std::vector<TFactoryRow> levels = FactoryLevels(kind_);
  if (levels.empty()) {
    // A kind without a factory table starts with one set holding the values that a new option is
    // built with.
    AddNewOption(nullptr);
    return;
  }
  // The rows go through the entry checks, quietly.
  const TKyUnknownValueMessagesOff quiet;
  for (const TFactoryRow& row : levels) {
    std::unique_ptr<TDDBaseOption> option = NewDDOption(kind_, this);
    // Put in row order through PutData, so the factory texts are parsed just as an entry would be.
    for (const auto& [field, text] : row) option->PutData(field, text, 0);
    AddOption(std::move(option));
  }
}

// Leaves one new set whatever the kind, including those whose factory defaults have six levels.
// The former sets are destroyed.
void TDDObjectOptionList::ResetToSingle() {
  options_.clear();
  AddNewOption(nullptr);
}

void TDDObjectOptionList::LoadFromRegistry(const TKyRegistry& registry, const std::string& storeKey) {
  const std::string kindKey = TKyRegistry::JoinKey(storeKey, KindName());
  // A missing or empty kind key leaves the present sets alone; the list is cleared only after at
  // least one stored set has been found.
  if (!registry.KeyExists(kindKey)) return;
  const std::vector<std::string> names = registry.GetKeyNames(kindKey);
  if (names.empty()) return;
  options_.clear();
  // The order in which the registry returns the names does not matter, because AddOption sorts by
  // level after each set.
  for (const std::string& name : names) {
    std::unique_ptr<TDDBaseOption> option = NewDDOption(kind_, this);
    option->LoadFromRegistry(registry, TKyRegistry::JoinKey(kindKey, name));
    AddOption(std::move(option));
  }
  // A store whose option keys could not be used still leaves one set.
  if (options_.empty()) AddNewOption(nullptr);
}

void TDDObjectOptionList::SaveToRegistry(TKyRegistry& registry, const std::string& storeKey) const {
  const std::string kindKey = TKyRegistry::JoinKey(storeKey, KindName());
  registry.CreateKey(kindKey);
  // Old keys go first. If five sets were stored and three remain, the keys "3" and "4" would
  // otherwise stay and bring removed sets back at the next load.
  for (const std::string& name : registry.GetKeyNames(kindKey)) registry.DeleteKey(TKyRegistry::JoinKey(kindKey, name));
  for (int i = 0; i < Count(); ++i) {
    // Keys are the index in the list, "0" being the lowest level. The level itself is not in the
    // key name.
    const std::string key = TKyRegistry::JoinKey(kindKey, std::to_string(i));
    registry.CreateKey(key);
    GetOption(i)->SaveToRegistry(registry, key);
  }
}

// ---- TDefaultDrawingValues ----

TDefaultDrawingValues::TDefaultDrawingValues() {
  // Each list fills itself with its factory defaults when constructed, so the store can be used
  // before anything is loaded. The place in lists_ is the TDDKind value.
  for (int k = 0; k < KyDDKindCount; ++k)
    lists_[static_cast<std::size_t>(k)] = std::make_unique<TDDObjectOptionList>(static_cast<TDDKind>(k));
}

void TDefaultDrawingValues::SetDefaultFontHeight(int height) {
  // The sign is dropped and the size limited to what 16 bits hold: -12 becomes 12 and 40000
  // becomes 32767.
  fontHeight_ = static_cast<std::int16_t>(std::min(std::abs(height), 32767));
}

// Matches the exact class name, without regard to inheritance. DefaultDrawClassOf has to be used
// first for classes that borrow another class's defaults.
std::optional<TDDKind> TDefaultDrawingValues::KindOfObjectClass(std::string_view className) {
  static const std::pair<std::string_view, TDDKind> classes[] = {
      {"TAreaObject", TDDKind::Area},          {"TZoneObject", TDDKind::Zone},
      {"TSuperAreaObject", TDDKind::SuperArea}, {"TLine", TDDKind::Background},
      {"TEllipseObject", TDDKind::Background}, {"TRectangleObject", TDDKind::Background},
      {"TDCLineObject", TDDKind::Background},  {"TBusObject", TDDKind::Bus},
      {"TGenObject", TDDKind::Generator},      {"TInterfaceObject", TDDKind::Interface},
      {"TACTransmissionLineObject", TDDKind::LineXFMR}, {"TLoadObject", TDDKind::Load},
      {"TSwitchedShuntObject", TDDKind::Shunt}, {"TSubstationObject", TDDKind::Substation},
      {"TMSLineObject", TDDKind::MSLine}};
  for (const auto& [name, kind] : classes)
    if (name == className) return kind;
  return std::nullopt;
}

std::string TDefaultDrawingValues::DefaultDrawClassOf(const TScreenObject& object) {
  const TKyObjectClass& cls = object.Class();
  const std::string& name = cls.ClassName();
  // These two compare by exact name, unlike the rules below, which also take descendants.
  if (name == "TEllipseObject" || name == "TRectangleObject") return "TLine";
  static const std::pair<std::string_view, std::string_view> rules[] = {
      {"TAreaAnaObject", "TAreaObject"},         {"TInjectionGroupObject", "TAreaObject"},
      {"TKyOwnerObject", "TAreaObject"},         {"TZoneAnaObject", "TZoneObject"},
      {"TSuperAreaAnaObject", "TSuperAreaObject"}, {"TPSSubsystemAnaObject", "TPSSubsystemObject"},
      {"TBusAnaObject", "TBusObject"},           {"TBusGauge", "TBusObject"},
      {"TGenAnaObject", "TGenObject"},           {"TLoadAnaObject", "TLoadObject"},
      {"TShuntAnaObject", "TSwitchedShuntObject"}, {"TTransAnaObject", "TACTransmissionLineObject"},
      {"TLineAnaObject", "TACTransmissionLineObject"}, {"TLineGaugeObject", "TACTransmissionLineObject"},
      {"TInterfaceFieldObject", "TInterfaceObject"}, {"TMSLineAnaObject", "TMSLineObject"},
      {"TTextObject", "TLine"},                  {"TACLineGenericObject", "TACTransmissionLineObject"}};
  // The first rule that matches wins, so a rule for a more derived class would have to stand
  // before that of its ancestor.
  for (const auto& [from, to] : rules)
    if (cls.InheritsFromNamed(from)) return std::string(to);
  // A class without a rule keeps its own name. It may be one that KindOfObjectClass does not know,
  // and the object then has no defaults.
  return name;
}

TDDBaseOption* TDefaultDrawingValues::FindOption(TDDKind kind, float kV) const { return GetList(kind).FindOption(kV); }

std::optional<TDDValue> TDefaultDrawingValues::GetDefaultValue(std::string_view objectClass, std::uint16_t fieldType,
                                                               double kV) const {
  // No value is returned, not a substitute, so the caller can tell that the set's font size is not
  // in force.
  if (fieldType == KyDDFieldFontSize && UseDefaultFontSize) return std::nullopt;
  const std::optional<TDDKind> kind = KindOfObjectClass(objectClass);
  if (!kind) return std::nullopt;
  return OptionValue(*GetList(*kind).OptionForLevel(kV), fieldType);
}

std::optional<TDDValue> TDefaultDrawingValues::GetDefaultValueFor(const TScreenObject& object,
                                                                  std::uint16_t fieldType, double kV) const {
  return GetDefaultValue(DefaultDrawClassOf(object), fieldType, kV);
}

// The value is turned into text that fits the field's kind and then goes through PutData. False
// means an unknown class, a value of the wrong sort, or a refusal by PutData.
bool TDefaultDrawingValues::SetDefaultValue(std::string_view objectClass, std::uint16_t fieldType,
                                            const TDDValue& value, double kV) {
  const std::optional<TDDKind> kind = KindOfObjectClass(objectClass);
  if (!kind) return false;
  std::string text;
  const std::uint16_t fieldKind = KyFieldCapRec(fieldType).Kind;
  if (fieldKind == KyFieldKindReal || fieldKind == 4 || fieldKind == KyFieldKindInteger) {
    double number = 0;
    // A number field takes a double, an integer or a text that reads as a number.
    if (const double* d = std::get_if<double>(&value)) number = *d;
    else if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) number = static_cast<double>(*i);
    else if (const std::optional<double> parsed = WholeTextToReal(std::get<std::string>(value))) number = *parsed;
    else return false;
    if (!std::isfinite(number)) return false;
    if (fieldKind == KyFieldKindInteger) {
      // An integer field refuses fractions and values beyond 2147483647 either way: 3.0 is written
      // as "3", 2.5 gives false.
      if (number != std::floor(number) || std::abs(number) > 2147483647.0) return false;
      text = std::to_string(static_cast<std::int64_t>(number));
    } else {
      char buffer[40];
      // 20 significant digits are more than the 17 needed to get a double back exactly, and with
      // sign, point and exponent they fit in the 40 characters.
      text.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 20).ptr);
    }
  } else if (const std::string* s = std::get_if<std::string>(&value)) {
    text = *s;
  } else {
    return false;
  }
  // Changes the set that covers the level and does not create one: with factory levels, 138 kV
  // changes the set at 100 and so the default for other voltages between 100 and 200.
  return GetList(*kind).OptionForLevel(kV)->PutData(fieldType, text, 0);
}

bool TDefaultDrawingValues::AllValuesAgree(std::string_view objectClass, std::uint16_t fieldType) const {
  if (fieldType == KyDDFieldFontSize && UseDefaultFontSize) return true;
  const std::optional<TDDKind> kind = KindOfObjectClass(objectClass);
  // A class without defaults counts as agreeing, since it has no sets that could differ.
  return !kind || GetList(*kind).AllValuesAgree(fieldType);
}

void TDefaultDrawingValues::ApplyDefaults(TScreenObject& object, double kV) const {
  // A DC line symbol takes single values of the background kind but no applied defaults.
  const std::string cls = DefaultDrawClassOf(object);
  // The test must come before the kind lookup, which would map this class to the background kind
  // and apply its values.
  if (cls == "TDCLineObject") return;
  const std::optional<TDDKind> kind = KindOfObjectClass(cls);
  if (!kind) return;
  GetList(*kind).OptionForLevel(kV)->ApplyTo(object);
}

const TDDAnaTypeList* TDefaultDrawingValues::GetFieldPositions(std::string_view objectClass, double kV) const {
  const std::optional<TDDKind> kind = KindOfObjectClass(objectClass);
  // Null for an unknown class and for the background kind, so callers must test the result.
  if (!kind || *kind == TDDKind::Background) return nullptr;
  return GetList(*kind).OptionForLevel(kV)->GetFieldPositions();
}

// Replaces the sets of every kind, so pointers to former sets must not be kept across this call or
// ResetSingleLevel.
void TDefaultDrawingValues::ResetMultiLevel() {
  for (auto& list : lists_) list->SetFactoryDefaults();
}

void TDefaultDrawingValues::ResetSingleLevel() {
  for (auto& list : lists_) list->ResetToSingle();
}

std::string TDefaultDrawingValues::StoreKey(const std::string& root) { return TKyRegistry::JoinKey(root, "Default Draw"); }

void TDefaultDrawingValues::LoadFromRegistry(const TKyRegistry& user, const TKyRegistry* machine,
                                             const std::string& root) {
  const std::string key = StoreKey(root);
  // One source is used for everything: the machine's store counts only when the user's key is
  // missing, and the two are not mixed. With neither, the present values stay.
  const TKyRegistry* source = &user;
  if (!user.KeyExists(key)) {
    if (!machine || !machine->KeyExists(key)) return;
    source = machine;
  }
  for (auto& list : lists_) list->LoadFromRegistry(*source, key);
  // From here on a value missing in the source leaves the present setting unchanged.
  if (const std::optional<bool> v = source->TryReadBool(key, "Use Default Font Size")) UseDefaultFontSize = *v;
  if (const std::optional<std::int32_t> v = source->TryReadInteger(key, "Default Font Height")) SetDefaultFontHeight(*v);
  // The style is rebuilt only when the bold entry exists; without it the other three are not read.
  // The bits are 1 bold, 2 italic, 4 underline and 8 strikeout, so bold with underline gives 5.
  if (const std::optional<bool> bold = source->TryReadBool(key, "Default Font Bold")) {
    DefaultFontStyle = *bold ? 1 : 0;
    if (source->TryReadBool(key, "Default Font Italic").value_or(false)) DefaultFontStyle |= 2;
    if (source->TryReadBool(key, "Default Font Underline").value_or(false)) DefaultFontStyle |= 4;
    if (source->TryReadBool(key, "Default Font Strikeout").value_or(false)) DefaultFontStyle |= 8;
  }
  if (const std::optional<std::string> v = source->TryReadString(key, "Default Font Name")) DefaultFontName = *v;
  if (const std::optional<std::int32_t> v = source->TryReadInteger(key, "Default Font Color")) DefaultFontColor = *v;
}

void TDefaultDrawingValues::SaveToRegistry(TKyRegistry& user, const std::string& root) const {
  const std::string key = StoreKey(root);
  // Lives until the end of the function, so the writes below all fall within its lifetime; it must
  // be declared before the first of them.
  const TKyRegistryUpdate update(user);
  for (const auto& list : lists_) list->SaveToRegistry(user, key);
  user.WriteBool(key, "Use Default Font Size", UseDefaultFontSize);
  user.WriteInteger(key, "Default Font Height", fontHeight_);
  // The bits match those LoadFromRegistry sets. The bold entry is written even when false, because
  // loading reads the other styles only if it is present.
  user.WriteBool(key, "Default Font Bold", (DefaultFontStyle & 1) != 0);
  user.WriteBool(key, "Default Font Italic", (DefaultFontStyle & 2) != 0);
  user.WriteBool(key, "Default Font Underline", (DefaultFontStyle & 4) != 0);
  user.WriteBool(key, "Default Font Strikeout", (DefaultFontStyle & 8) != 0);
  user.WriteString(key, "Default Font Name", DefaultFontName);
  user.WriteInteger(key, "Default Font Color", DefaultFontColor);
}

namespace {

std::unique_ptr<TDefaultDrawingValues>& Store() {
  // A static inside the function is constructed at the first call, so code running during the
  // start of the program can use the store whatever the order of global initialisation.
  static std::unique_ptr<TDefaultDrawingValues> store;
  return store;
}

}  // namespace

// Creates the store with factory defaults at the first call; loading from the registry is a
// separate step for the caller.
TDefaultDrawingValues& KyDefaultDrawingValues() {
  if (!Store()) Store() = std::make_unique<TDefaultDrawingValues>();
  return *Store();
}

void ResetDefaultDrawingValues() {
  UseDefaultFontSize = true;
  ApplyToAllLevelsWithoutAsking = false;
  // The former store is destroyed here, so references from KyDefaultDrawingValues and pointers to
  // its lists or sets end with this call and must be fetched again.
  Store() = std::make_unique<TDefaultDrawingValues>();
}

}  // namespace ky
