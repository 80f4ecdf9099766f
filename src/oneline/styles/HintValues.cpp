/*
 * Holds the hint definitions of the display classes, builds the hint text of an element from them,
 * and stores them in the registry, the oneline stream and SUBDATA text. THintValues owns the
 * definitions, a definition owns its item list, and an item names a field by type and location. A
 * display class is first mapped to its ordinary and pie definitions, then items are fetched by
 * index until none is left. Stream readers and writers must keep the same field order and version
 * tests. The platform font is shared by the whole process under a lock, and instances take copies
 * of it.
 */
#include "oneline/styles/HintValues.h"

#include <algorithm>
#include <mutex>

#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "oneline/OnelineRecord.h"
#include "ui/LogSink.h"
#include "ui/PiecedLog.h"

namespace ky {

namespace {

constexpr std::string_view kSubDataKind = "HintObject";
constexpr std::string_view kInvalidSubData = "KYS_Log_WarningInsubdatathelinehasaninvalidsyntax";

// These values apply until SetPlatformHintFont replaces them.
struct TPlatformHintFont {
  std::string Name = "Sans Serif";
  int Size = 9;
  std::uint8_t Style = 0;
};

// Hands out a reference to the shared font, so the caller must hold PlatformFontLock for as long
// as it uses it.
TPlatformHintFont& PlatformFont() {
  static TPlatformHintFont font;
  return font;
}

std::mutex& PlatformFontLock() {
  static std::mutex lock;
  return lock;
}

// Copies under the lock, so that name, size and style come from the same SetPlatformHintFont call.
TPlatformHintFont CurrentPlatformFont() {
  std::lock_guard<std::mutex> guard(PlatformFontLock());
  return PlatformFont();
}

// Ties a class name to the name PrettyName falls back on when the registered class offers none.
struct TBuiltIn {
  std::string_view ClassName;
  std::string_view PrettyName;
};

// The definitions in their order, with the names users see.
constexpr TBuiltIn kBuiltIns[] = {
    {hint_class::Area, "Area"},
    {hint_class::Bus, "Bus"},
    {hint_class::Gen, "Generator"},
    {hint_class::Interface, "Interface"},
    {hint_class::InterfacePie, "Interface Pie Chart"},
    {hint_class::Load, "Load"},
    {hint_class::ACLine, "Transmission Line"},
    {hint_class::LinePie, "Line Pie Chart"},
    {hint_class::MSLine, "Multi-Section Line"},
    {hint_class::MSLinePie, "Multi-Section Line Pie Chart"},
    {hint_class::Substation, "Substation"},
    {hint_class::SuperArea, "Super Area"},
    {hint_class::SwitchedShunt, "Switched Shunt"},
    {hint_class::Zone, "Zone"},
    {hint_class::BackgroundLine, "Background Line"},
};

// The field is given by variable name and resolved to a type number only when defaults are set.
// Location tells apart fields that share a variable name.
struct TDefaultItem {
  std::string_view ClassName;
  std::string_view Variable;
  int Location;
  std::string_view Prefix;
  int Digits;
  int Width;
};

// Order within a class is the order of its hint lines. Classes without an entry, such as Area and
// Zone, start with the identifier line alone.
constexpr TDefaultItem kDefaultItems[] = {
    {hint_class::Bus, "BusPUVolt", 0, "PU Volt =", 1, 4},
    {hint_class::Bus, "BusAngle", 0, "Angle =", 1, 4},
    {hint_class::Gen, "GenMW", 0, "P =", 1, 4},
    {hint_class::Gen, "GenMVR", 0, "Q =", 1, 4},
    {hint_class::Interface, "FGMW", 0, "P =", 1, 4},
    {hint_class::Interface, "FGMVR", 0, "Q =", 1, 4},
    {hint_class::InterfacePie, "FGPercent", 0, "% Lim =", 1, 4},
    {hint_class::ACLine, "LineMaxMW", 0, "Max P =", 1, 4},
    {hint_class::ACLine, "LineMaxMVR", 0, "Max Q =", 1, 4},
    {hint_class::LinePie, "LineLimitType", 0, "Limit Units =", 0, 6},
    {hint_class::LinePie, "LineLimitPercent", 2, "% of Limit =", 0, 6},
    {hint_class::MSLinePie, "LineLimitType", 0, "Limit Units =", 0, 6},
    {hint_class::MSLinePie, "LineLimitPercent", 2, "% of Limit =", 0, 6},
    {hint_class::MSLine, "MSLineName", 0, "Name =", 0, 6},
    {hint_class::Load, "LoadMW", 0, "P =", 1, 4},
    {hint_class::Load, "LoadMVR", 0, "Q =", 1, 4},
    {hint_class::SwitchedShunt, "SSAMVR", 0, "Act Q =", 1, 4},
};

// Lets a class name from a stream be accepted even when no such object class is registered.
bool IsBuiltIn(std::string_view className) {
  return std::any_of(std::begin(kBuiltIns), std::end(kBuiltIns),
                     [&](const TBuiltIn& b) { return b.ClassName == className; });
}

// Index 0 gives "HPos0". The bare name "HPos" holds the item count.
std::string ValueName(int index) { return "HPos" + std::to_string(index); }

}  // namespace

// ---- Item ----

std::string THintObject::ToText() const {
  // FromText expects these five parts in this order: variable name, width, digits, suffix flag as
  // 1 or 0, prefix.
  const std::string sep(1, KyHintTextSeparator);
  return KyObjectFieldVariableName(FieldType, Location) + sep + std::to_string(Width) + sep + std::to_string(Digits) +
         sep + (IncludeSuffix ? "1" : "0") + sep + Prefix;
}

bool THintObject::FromText(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(KyHintTextSeparator); at != std::string_view::npos;
       at = text.find(KyHintTextSeparator, start)) {
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.emplace_back(text.substr(start));
  if (parts.size() != 5) return false;
  // A part that is no integer ends this step without failing the item. With width "4" and digits
  // "x", Width becomes 4 while Digits, IncludeSuffix and Prefix keep their former values. The
  // lambda exists so that return leaves only this step.
  [&] {
    const std::optional<std::int32_t> width = WholeTextToInt(TrimCopy(parts[1]));
    if (!width) return;
    Width = *width;
    const std::optional<std::int32_t> digits = WholeTextToInt(TrimCopy(parts[2]));
    if (!digits) return;
    Digits = *digits;
    const std::optional<std::int32_t> suffix = WholeTextToInt(TrimCopy(parts[3]));
    if (!suffix) return;
    IncludeSuffix = *suffix != 0;
    Prefix = parts[4];
  }();
  // The variable name alone decides success once there are five parts. On failure FieldType and
  // Location stay as they were, but the other members may already have changed, so callers should
  // drop the item.
  const TKyParsedFieldVariable field = TKyObject::VariableNameToFieldType(TKyObject::StaticClass(), parts[0]);
  if (!field.Ok) return false;
  FieldType = field.FieldType;
  Location = field.Location;
  return true;
}

std::string THintObject::GetCaption(const TKyObjectClass* linkClass) const {
  // Without a class there is no field list to ask for a caption, so the stored text form stands
  // in.
  if (!linkClass) return ToText();
  int highest = 0;
  return WideToUTF8(linkClass->SGGetFieldAvail(FieldType, Location, highest, nullptr));
}

void THintObject::ReadFromStream(TOnelineReader& reader, int version) {
  const std::int16_t type = reader.Int16();
  // An unknown type becomes 0, and reading goes on so that the stream stays aligned for the next
  // item.
  FieldType = type >= 0 && type <= KyMaxFieldType() ? static_cast<std::uint16_t>(type) : 0;
  Location = reader.Int32();
  Width = reader.Int32();
  Digits = reader.Int32();
  IncludeSuffix = reader.Byte() != 0;
  // The version picks the string format. WriteToStream makes the same test, and both must change
  // together.
  Prefix = version >= KyHintUtf8PrefixVersion ? reader.Utf8String() : reader.ShortString();
}

void THintObject::WriteToStream(TOnelineWriter& writer, int version) const {
  writer.Int16(static_cast<std::int16_t>(FieldType));
  writer.Int32(Location);
  writer.Int32(Width);
  writer.Int32(Digits);
  writer.Byte(IncludeSuffix ? 1 : 0);
  if (version >= KyHintUtf8PrefixVersion) writer.Utf8String(Prefix);
  else writer.ShortString(Prefix);
}

// ---- Item list ----

const THintObject* THintObjectList::GetItem(int index) const {
  // The pointer refers into items_, so adding or removing items can leave it dangling.
  if (index < 0 || index >= Count()) return nullptr;
  return &items_[static_cast<std::size_t>(index)];
}

bool THintObjectList::AddHint(std::uint16_t fieldType, std::int32_t location, std::int32_t width,
                              std::int32_t digits, bool includeSuffix, std::string_view prefix) {
  // Field type and location together are the key: the same field at another location is a separate
  // item.
  if (IndexOfField(fieldType, location) >= 0) return false;
  items_.push_back({fieldType, location, width, digits, includeSuffix, std::string(prefix)});
  return true;
}

int THintObjectList::IndexOfField(std::uint16_t fieldType, std::int32_t location) const {
  for (int i = 0; i < Count(); ++i) {
    const THintObject& h = items_[static_cast<std::size_t>(i)];
    if (h.FieldType == fieldType && h.Location == location) return i;
  }
  return -1;
}

void THintObjectList::SetHint(int index, const THintObject& item) {
  // An index out of range appends instead, and unlike AddHint this does not look for a duplicate.
  if (index >= 0 && index < Count()) items_[static_cast<std::size_t>(index)] = item;
  else items_.push_back(item);
}

bool THintObjectList::DeleteHint(int index) {
  if (index < 0 || index >= Count()) return false;
  items_.erase(items_.begin() + index);
  return true;
}

bool THintObjectList::MoveUp(int index) {
  // The first item has nothing above it, so index 0 is refused and the order stays.
  if (index < 1 || index >= Count()) return false;
  std::swap(items_[static_cast<std::size_t>(index)], items_[static_cast<std::size_t>(index - 1)]);
  return true;
}

bool THintObjectList::MoveDown(int index) {
  if (index < 0 || index >= Count() - 1) return false;
  std::swap(items_[static_cast<std::size_t>(index)], items_[static_cast<std::size_t>(index + 1)]);
  return true;
}

void THintObjectList::ReadFromStream(TOnelineReader& reader, int version) {
  ShowObjectID = reader.Byte() != 0;
  // Old items go before the count is checked, so a refused count leaves an empty list and not the
  // former one.
  items_.clear();
  const std::int32_t count = reader.Int32();
  if (!reader.CheckCount(count, 17, "hint items")) return;
  for (std::int32_t i = 0; i < count && !reader.Failed(); ++i) {
    THintObject item;
    item.ReadFromStream(reader, version);
    // An item cut short by a read failure is dropped, while complete items before it are kept.
    if (!reader.Failed()) items_.push_back(std::move(item));
  }
}

void THintObjectList::WriteToStream(TOnelineWriter& writer, int version) const {
  writer.Byte(ShowObjectID ? 1 : 0);
  writer.Int32(Count());
  for (const THintObject& item : items_) item.WriteToStream(writer, version);
}

// ---- Definition ----

THintOptionObject::THintOptionObject(std::string_view className) : className_(className) { SetDefaultHints(); }

// The result also names the definition's registry key and is what FindByPrettyName matches, so a
// changed name no longer finds settings saved under the old one.
std::string THintOptionObject::PrettyName() const {
  if (className_.empty()) return "Unlinked";
  if (const TKyObjectClass* cls = FindObjectClassByClassName(className_)) {
    const std::string pretty = WideToUTF8(cls->objectNamePretty());
    if (!pretty.empty()) return pretty;
  }
  for (const TBuiltIn& b : kBuiltIns)
    if (b.ClassName == className_) return std::string(b.PrettyName);
  // Last resort: the class name without its first character, so "TFoo" gives "Foo".
  return className_.substr(1);
}

// On false the item is left untouched. GetHintOfClass relies on this to keep its preset values,
// and BuildHintText takes false as the end of the list.
bool THintOptionObject::GetHintItem(int index, THintObject& item) const {
  const THintObject* found = hints_.GetItem(index);
  if (!found) return false;
  item = *found;
  return true;
}

void THintOptionObject::SetDefaultHints() {
  hints_.FreeAll();
  hints_.ShowObjectID = true;
  for (const TDefaultItem& d : kDefaultItems) {
    if (d.ClassName != className_) continue;
    const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(d.Variable);
    // A variable the field table does not know is skipped, so a definition can have fewer items
    // than the table lists for it. The units are switched on for every default item.
    if (type) hints_.AddHint(*type, d.Location, d.Width, d.Digits, true, d.Prefix);
  }
}

void THintOptionObject::ClearHints() {
  hints_.FreeAll();
  // Unlike SetDefaultHints, this turns the identifier line off too, leaving nothing to show.
  hints_.ShowObjectID = false;
}

void THintOptionObject::AssignTo(THintOptionObject& target) const {
  // Needed because the target is emptied before copying: assigning to itself would lose all items.
  if (&target == this) return;
  target.className_ = className_;
  target.hints_.FreeAll();
  target.hints_.ShowObjectID = hints_.ShowObjectID;
  for (int i = 0; i < hints_.Count(); ++i) target.hints_.AddHint(*hints_.GetItem(i));
}

void THintOptionObject::ReadFromStream(TOnelineReader& reader, int version) {
  const std::string name = reader.ShortString();
  const std::string className = "T" + name;
  // The stream holds the name without its leading T. An unknown class leaves the definition
  // unlinked, with an empty name, but its items are still read so that the next definition starts
  // at the right place.
  className_ = IsBuiltIn(className) || FindObjectClassByClassName(className) ? className : std::string();
  // The byte tells whether an item list follows. With another value nothing more is read and the
  // present items stay.
  if (reader.Byte() == 1) hints_.ReadFromStream(reader, version);
}

void THintOptionObject::WriteToStream(TOnelineWriter& writer, int version) const {
  // The empty name needs its own case, since substr(1) on an empty string throws.
  writer.ShortString(className_.empty() ? std::string() : className_.substr(1));
  writer.Byte(1);
  hints_.WriteToStream(writer, version);
}

void THintOptionObject::ReadFromRegistry(const TKyRegistry& registry, const std::string& key) {
  // A missing key leaves the definition as it is, defaults included.
  if (!registry.KeyExists(key)) return;
  if (const std::optional<bool> show = registry.TryReadBool(key, "ShowObjectID")) hints_.ShowObjectID = *show;
  const std::int32_t count = registry.TryReadInteger(key, "HPos").value_or(0);
  // Items are replaced only when a positive count is stored. The identifier flag above is taken on
  // its own.
  if (count <= 0) return;
  hints_.FreeAll();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::optional<std::string> text = registry.TryReadString(key, ValueName(i));
    // A gap in the numbering or a text that does not parse costs just that item.
    if (!text) continue;
    THintObject item;
    if (item.FromText(*text)) hints_.AddHint(item);
  }
}

void THintOptionObject::WriteToRegistry(TKyRegistry& registry, const std::string& key) const {
  registry.CreateKey(key);
  // Old values go first: after shrinking from five items to three, "HPos3" and "HPos4" would
  // otherwise remain.
  for (const std::string& name : registry.GetValueNames(key)) registry.DeleteValue(key, name);
  registry.WriteBool(key, "ShowObjectID", hints_.ShowObjectID);
  registry.WriteInteger(key, "HPos", hints_.Count());
  for (int i = 0; i < hints_.Count(); ++i) registry.WriteString(key, ValueName(i), hints_.GetItem(i)->ToText());
}

std::vector<std::string> THintOptionObject::WriteSubData(int indent) const {
  // A negative indent is raised to 0, as the cast to size_t would turn it into a huge length.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  std::vector<std::string> lines;
  lines.push_back(pad + "<SUBDATA " + std::string(kSubDataKind) + ">");
  for (int i = 0; i < hints_.Count(); ++i) {
    std::string text = hints_.GetItem(i)->ToText();
    // Quotes inside the text are doubled so that the line reads back whole.
    std::string quoted;
    // A prefix holding "P" in quotes is written with two quotes on either side of the P.
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    lines.push_back(pad + "  \"" + quoted + "\"");
  }
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// Items are added to those already present, so a caller that wants a replacement must clear the
// hints first. Reading stops at the end line or when the source runs out.
void THintOptionObject::ReadSubData(TSubDataLineSource& source, IKyLogSink* log) {
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) break;
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    // The blank is the delimiter here, so the quotes written by WriteSubData keep a prefix such as
    // "P =" within one entry.
    const auto entries = KyParseDelimitedValues(TKyObject::StaticClass(), line, ' ');
    if (entries && entries->size() == 1) {
      THintObject item;
      // An entry whose text does not parse is passed over without a warning. The warning below is
      // for lines that do not hold exactly one entry.
      if (item.FromText((*entries)[0])) hints_.AddHint(item);
      continue;
    }
    AddPiecedLogWarning(log, "KyHints", kInvalidSubData, {std::string(kSubDataKind) + " " + PrettyName(), line});
  }
}

// ---- Hint values ----

THintValues::THintValues() {
  // Each definition fills in its own defaults when constructed.
  for (const TBuiltIn& b : kBuiltIns) items_.push_back(std::make_unique<THintOptionObject>(b.ClassName));
  // The font is copied once. A later SetPlatformHintFont reaches this object only through
  // SetUseSystemHintFont(true).
  const TPlatformHintFont font = CurrentPlatformFont();
  fontName_ = font.Name;
  fontSize_ = font.Size;
  fontStyle_ = font.Style;
}

THintOptionObject* THintValues::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  // Ownership stays with items_. As the definitions are held by unique_ptr, the pointer stays
  // valid when others are added.
  return items_[static_cast<std::size_t>(index)].get();
}

THintOptionObject* THintValues::FindByClass(std::string_view className) const {
  // Unlinked definitions read from a stream have an empty name, and must not be found by it.
  if (className.empty()) return nullptr;
  for (const auto& d : items_)
    if (d->ClassName() == className) return d.get();
  return nullptr;
}

THintOptionObject* THintValues::GetOrAdd(std::string_view className) {
  if (THintOptionObject* found = FindByClass(className)) return found;
  if (className.empty()) return nullptr;
  // A class seen for the first time starts with its default hints, not empty.
  items_.push_back(std::make_unique<THintOptionObject>(className));
  return items_.back().get();
}

THintOptionObject* THintValues::FindByPrettyName(std::string_view name) const {
  const std::string key = UpperTrim(name);
  // Case and outer blanks do not count. Unlinked definitions are passed over, so "Unlinked" finds
  // nothing.
  for (const auto& d : items_)
    if (!d->ClassName().empty() && UpperTrim(d->PrettyName()) == key) return d.get();
  return nullptr;
}

// Gives the class whose definition supplies the ordinary items and the one for pie charts. An
// empty Pie means there are no separate pie hints. Descendants of the line and interface classes
// share their ancestor's pair, while other classes stand for themselves.
THintClassMapping THintValues::MapHintClass(const TKyObjectClass& displayClass) {
  const std::string& name = displayClass.ClassName();
  if (name == hint_class::MSLine) return {std::string(hint_class::MSLine), std::string(hint_class::MSLinePie)};
  if (name == hint_class::MSLinePie) return {"TMSLineGenericObject", std::string(hint_class::MSLinePie)};
  if (name == hint_class::LinePie || displayClass.InheritsFromNamed("TACLineGenericObject"))
    return {std::string(hint_class::ACLine), std::string(hint_class::LinePie)};
  if (name == hint_class::InterfacePie || displayClass.InheritsFromNamed(hint_class::Interface))
    return {std::string(hint_class::Interface), std::string(hint_class::InterfacePie)};
  // Both shapes take their ordinary items from the background line's definition and pass their own
  // class name in the pie place.
  if (name == "TEllipseObject" || name == "TRectangleObject") return {std::string(hint_class::BackgroundLine), name};
  return {name, std::string()};
}

bool THintValues::GetShowObjectIDOfClass(std::string_view className) const {
  const THintOptionObject* d = FindByClass(className);
  return d && d->GetShowObjectID();
}

bool THintValues::GetShowObjectID(const TKyObjectClass& displayClass) const {
  const THintClassMapping m = MapHintClass(displayClass);
  // Where the mapping names a pie class, that definition's flag decides, whichever items the
  // caller goes on to show.
  return GetShowObjectIDOfClass(m.Pie.empty() ? m.Definition : m.Pie);
}

bool THintValues::GetHintOfClass(std::string_view className, int index, THintObject& item) const {
  // Reset first, so that the caller gets a blank item of width 8, not leftovers, when there is no
  // such definition or index.
  item = THintObject{};
  item.Width = 8;
  const THintOptionObject* d = FindByClass(className);
  return d && d->GetHintItem(index, item);
}

bool THintValues::GetHintSettings(const TKyObjectClass& displayClass, int index, bool usePieHints,
                                  THintObject& item) const {
  const THintClassMapping m = MapHintClass(displayClass);
  // Asking for pie hints of a class that has none falls back to its ordinary definition.
  return GetHintOfClass(usePieHints && !m.Pie.empty() ? m.Pie : m.Definition, index, item);
}

// True means that the class maps to a definition name, not that one was found: primary and pie can
// still be null and need their own check.
bool THintValues::GetHintListsForClass(const TKyObjectClass& displayClass, THintOptionObject*& primary,
                                       THintOptionObject*& pie) const {
  const THintClassMapping m = MapHintClass(displayClass);
  primary = pie = nullptr;
  if (m.Definition.empty()) return false;
  primary = FindByClass(m.Definition);
  if (!m.Pie.empty()) pie = FindByClass(m.Pie);
  return true;
}

void THintValues::ResetAllToDefaults() {
  for (const auto& d : items_) d->SetDefaultHints();
}

void THintValues::ClearAll() {
  for (const auto& d : items_) d->ClearHints();
}

std::string THintValues::BuildHintText(const TKyObjectClass& displayClass, const TKyObject* element,
                                       bool usePieHints) const {
  if (!element) return "unlinked";
  std::vector<std::string> lines;
  if (GetShowObjectID(displayClass))
    lines.push_back(WideToUTF8(element->Class().objectNamePretty()) + ": " + element->whoAmI(HintType, 0));
  THintObject item;
  // Runs until GetHintSettings finds no item at the index. Skipped lines still advance it, so a
  // blank value does not end the hint.
  for (int i = 0; GetHintSettings(displayClass, i, usePieHints, item); ++i) {
    // Clamped before the casts, which would wrap: a width of 300 would become 44, and -1 would
    // become 255.
    const std::string text = element->SGGetField(item.FieldType, item.Location,
                                                 static_cast<std::uint8_t>(std::clamp(item.Width, 0, 255)),
                                                 static_cast<std::uint8_t>(std::clamp(item.Digits, 0, 255)));
    // A field without a value drops its whole line, so no prefix stands alone.
    if (TrimCopy(text).empty()) continue;
    std::string line = item.Prefix + " " + text;
    if (item.IncludeSuffix) {
      const std::string unit =
          WideToUTF8(ExpandCaptionPlaceholders(UTF8ToWide(std::string(KyFieldCapRec(item.FieldType).Unit))));
      if (!unit.empty()) line += " " + unit;
    }
    lines.push_back(std::move(line));
  }
  std::string result;
  // The break goes between lines only, so the text does not end with one.
  for (std::size_t i = 0; i < lines.size(); ++i) result += (i ? "\r\n" : "") + lines[i];
  return result;
}

// ---- Font ----

void THintValues::SetPlatformHintFont(std::string_view name, int size, std::uint8_t style) {
  // Hint values that already exist keep the font they copied.
  std::lock_guard<std::mutex> guard(PlatformFontLock());
  PlatformFont() = {std::string(name), size, style};
}

void THintValues::SetFontSize(int size) {
  fontSize_ = size;
  // Choosing any part of the font by hand ends the use of the system font. The other parts keep
  // their current values.
  useSystemHintFont_ = false;
}

void THintValues::SetFontName(std::string_view name) {
  fontName_ = std::string(name);
  useSystemHintFont_ = false;
}

void THintValues::SetFontStyle(std::uint8_t style) {
  fontStyle_ = style;
  useSystemHintFont_ = false;
}

void THintValues::SetUseSystemHintFont(bool value) {
  // Switching off leaves the last font values in place as the start for a custom font.
  if (value) {
    const TPlatformHintFont font = CurrentPlatformFont();
    fontName_ = font.Name;
    fontSize_ = font.Size;
    fontStyle_ = font.Style;
  }
  useSystemHintFont_ = value;
}

// ---- Storage ----

void THintValues::ReadFromRegistry(const TKyRegistry& user, const TKyRegistry* system, const std::string& basePath) {
  const std::string key = TKyRegistry::JoinKey(basePath, "Default Hints");
  const TKyRegistry* source = &user;
  // The system registry serves only when the user's has no such key at all. The two are not merged
  // value by value.
  if (!user.KeyExists(key)) {
    if (!system || !system->KeyExists(key)) return;
    source = system;
  }
  for (const auto& d : items_) d->ReadFromRegistry(*source, TKyRegistry::JoinKey(key, d->PrettyName()));
  // A type outside 0 to 7 is ignored and the current one kept.
  if (const auto type = source->TryReadInteger(key, "Hint Type"); type && *type >= 0 && *type <= 7)
    HintType = static_cast<std::uint8_t>(*type);
  if (const auto v = source->TryReadInteger(key, "Show Hint Delay")) ShowHintDelay = *v;
  if (const auto v = source->TryReadInteger(key, "Hide Hint Delay")) HideHintDelay = *v;
  if (const auto v = source->TryReadInteger(key, "Max Hint Width")) MaxHintWidth = *v;
  // A stored font value goes through its setter, which turns the system font off. WriteToRegistry
  // relies on this by storing no font values while the system font is in use.
  if (const auto v = source->TryReadInteger(key, "Hint Font Size")) SetFontSize(*v);
  // The style is the first byte. The check for empty data guards the index.
  if (const auto v = source->TryReadBinary(key, "Hint Font Style"); v && !v->empty()) SetFontStyle((*v)[0]);
  if (const auto v = source->TryReadString(key, "Hint Font Name")) SetFontName(*v);
}

void THintValues::WriteToRegistry(TKyRegistry& registry, const std::string& basePath) const {
  const std::string key = TKyRegistry::JoinKey(basePath, "Default Hints");
  TKyRegistryUpdate update(registry);
  registry.CreateKey(key);
  // Unlinked definitions are left out, as they would all share the key "Unlinked" and overwrite
  // one another.
  for (const auto& d : items_)
    if (!d->ClassName().empty()) d->WriteToRegistry(registry, TKyRegistry::JoinKey(key, d->PrettyName()));
  registry.WriteInteger(key, "Hint Type", HintType);
  registry.WriteInteger(key, "Show Hint Delay", ShowHintDelay);
  registry.WriteInteger(key, "Hide Hint Delay", HideHintDelay);
  registry.WriteInteger(key, "Max Hint Width", MaxHintWidth);
  // Values from an earlier custom font must go, or the next read would take them up and leave the
  // system font.
  if (useSystemHintFont_) {
    registry.DeleteValue(key, "Hint Font Size");
    registry.DeleteValue(key, "Hint Font Style");
    registry.DeleteValue(key, "Hint Font Name");
  } else {
    registry.WriteInteger(key, "Hint Font Size", fontSize_);
    registry.WriteBinary(key, "Hint Font Style", std::vector<std::uint8_t>{fontStyle_});
    registry.WriteString(key, "Hint Font Name", fontName_);
  }
}

void THintValues::ReadFromStream(TOnelineReader& reader, int version) {
  // Definitions the stream does not mention therefore end up empty, not with their defaults.
  ClearAll();
  const std::int32_t count = reader.Int32();
  if (!reader.CheckCount(count, 3, "hint definitions")) return;
  for (std::int32_t i = 0; i < count && !reader.Failed(); ++i) {
    auto read = std::make_unique<THintOptionObject>();
    read->ReadFromStream(reader, version);
    if (reader.Failed()) return;
    // A known class is updated in place, so pointers to its definition stay valid. An unlinked one
    // matches nothing and is appended, which keeps its items for the next write.
    if (THintOptionObject* existing = FindByClass(read->ClassName())) read->AssignTo(*existing);
    else items_.push_back(std::move(read));
  }
  const std::int32_t type = reader.Int32();
  // An invalid type becomes 2 here, whereas the registry read keeps the current value. A failure
  // inside a definition returns earlier and leaves HintType alone.
  HintType = type >= 0 && type <= 7 ? static_cast<std::uint8_t>(type) : 2;
}

void THintValues::WriteToStream(TOnelineWriter& writer, int version) const {
  writer.Int32(Count());
  // Unlinked definitions are written too, so that the number of records agrees with the count
  // before them.
  for (const auto& d : items_) d->WriteToStream(writer, version);
  writer.Int32(HintType);
}

THintValues& KyHintValues() {
  // Built on the first call, so SetPlatformHintFont has to run before that for the shared instance
  // to start with the platform's font.
  static THintValues values;
  return values;
}

}  // namespace ky
