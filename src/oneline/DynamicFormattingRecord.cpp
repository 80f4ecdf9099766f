// The binary record of formatting lists (case and oneline files) and the registries it looks
// classes up in.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "objects/KyDataModelHooks.h"
#include "objects/FormerObjectNames.h"
#include "objects/KyObjectText.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/ScreenObject.h"

namespace ky {

namespace {

// Writes and reads formatting sets in a fixed order of fields, and keeps the process-wide registry
// that turns window and object names into classes. A list is a count followed by its sets; a set
// is a header, its contexts, its optional properties and, from version 3, its lookup maps. Reading
// walks the same order, so a change on one side needs the same change on the other. Classes are
// stored by name, so display classes have to be registered before a record that names them is
// read. One mutex guards both the class registry and the filter namer.
std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

// A vector keeps the order of registration, which the listing functions below pass on. Callers
// hold RegistryLock while they use the reference.
std::vector<std::pair<std::string, const TKyObjectClass*>>& ScreenClassRegistry() {
  static std::vector<std::pair<std::string, const TKyObjectClass*>> classes;
  return classes;
}

TDFFilterNamer& FilterNamer() {
  static TDFFilterNamer namer;
  return namer;
}

// Gives null for a null pointer and for a class that is not a TScreenObjectClass.
const TKyObjectClass* LinkClassOf(const TKyObjectClass* displayClass) {
  const auto* screen = dynamic_cast<const TScreenObjectClass*>(displayClass);
  return screen ? screen->LinkClass() : nullptr;
}

// The smallest set record (version 1: empty texts, no contexts, every Do flag off).
constexpr std::int64_t kMinSetBytes = 2 + 3 + 2 + 2 + 4 + 12;
// Two bytes of field type and four of location.
constexpr std::int64_t kFieldPairBytes = 6;

}  // namespace

// Registering the same pair again has no effect. The address is kept, so the class has to outlive
// its use through the registry.
void RegisterDFScreenObjectClass(std::string_view windowClass, const TKyObjectClass& displayClass) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  auto& registry = ScreenClassRegistry();
  const auto entry = std::make_pair(std::string(windowClass), &displayClass);
  if (std::find(registry.begin(), registry.end(), entry) == registry.end()) registry.push_back(entry);
}

// Returns a copy that can be walked after the lock is released. Classes registered under "TNWin"
// match any window, and one registered under both names is listed once.
std::vector<const TKyObjectClass*> DFScreenObjectClasses(std::string_view windowClass) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  std::vector<const TKyObjectClass*> result;
  for (const auto& [window, cls] : ScreenClassRegistry())
    if ((window == windowClass || window == "TNWin") &&
        std::find(result.begin(), result.end(), cls) == result.end())
      result.push_back(cls);
  return result;
}

// Several display classes may link to one object type, which is then listed once. Those with no
// link, or linked to plain TKyObject, are skipped.
std::vector<const TKyObjectClass*> ListFormattableObjectTypes(std::string_view windowClass) {
  std::vector<const TKyObjectClass*> result;
  for (const TKyObjectClass* cls : DFScreenObjectClasses(windowClass)) {
    const TKyObjectClass* link = LinkClassOf(cls);
    if (!link || link == &TKyObject::StaticClass()) continue;
    if (std::find(result.begin(), result.end(), link) == result.end()) result.push_back(link);
  }
  return result;
}

// A null object type means no restriction, so all display classes of the window come back.
std::vector<const TKyObjectClass*> ListScreenObjectClassesOfType(const TKyObjectClass* objectType,
                                                                 std::string_view windowClass) {
  std::vector<const TKyObjectClass*> result;
  for (const TKyObjectClass* cls : DFScreenObjectClasses(windowClass))
    if (!objectType || LinkClassOf(cls) == objectType) result.push_back(cls);
  return result;
}

const TKyObjectClass* FindScreenObjectClassOfType(std::string_view name, const TKyObjectClass* objectType,
                                                  std::string_view windowClass) {
  const std::string key = UpperTrim(PresentObjectName(name));
  for (const TKyObjectClass* cls : ListScreenObjectClassesOfType(objectType, windowClass))
    if (UpperTrim(cls->objectName()) == key) return cls;
  return nullptr;
}

// Hands back the previous function so that a caller can restore it. An empty function is accepted,
// and DFFilterName then gives empty text.
TDFFilterNamer SetDFFilterNamer(TDFFilterNamer namer) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  std::swap(FilterNamer(), namer);
  return namer;
}

std::string DFFilterName(const TConditionalDynamicFormatting& set) {
  if (!set.Filter || !set.ObjectType) return {};
  // The function is copied under the lock and called after its release. A namer that itself used
  // this registry would otherwise lock the same std::mutex twice.
  TDFFilterNamer namer;
  {
    std::lock_guard<std::mutex> guard(RegistryLock());
    namer = FilterNamer();
  }
  return namer ? namer(*set.Filter, *set.ObjectType) : std::string();
}

// ---------------------------------------------------------------------------------------
// Map records

namespace {

// A colour map is the value colour map's record (its own version byte 2), an integer map the
// value map's.
void WriteMap(TOnelineWriter& writer, const TDFValueMap& map) {
  if (const auto* colors = dynamic_cast<const TDFValueColorMap*>(&map)) {
    colors->WriteToStream(writer, 2);
    return;
  }
  // A map of neither kind adds no bytes, and ReadMap takes none for it, which keeps the two in
  // step.
  if (const auto* numbers = dynamic_cast<const TDFIntegerValueMap*>(&map)) numbers->WriteToStream(writer);
}

void ReadMap(TOnelineReader& reader, TDFValueMap& map) {
  if (auto* colors = dynamic_cast<TDFValueColorMap*>(&map)) {
    colors->ReadFromStream(reader, 2);
    return;
  }
  if (auto* numbers = dynamic_cast<TDFIntegerValueMap*>(&map)) numbers->ReadFromStream(reader);
}

void WriteFieldPairs(TOnelineWriter& writer, const TSGFieldList& fields) {
  writer.Int32(fields.Count());
  for (const TSGFieldTypeBusLoc& field : fields.Items()) {
    // The cast keeps all 16 bits and ReadFieldPairs casts back, so type 40000 travels as -25536
    // and returns as 40000.
    writer.Int16(static_cast<std::int16_t>(field.FieldType));
    writer.Int32(field.Location);
  }
}

void ReadFieldPairs(TOnelineReader& reader, TSGFieldList& fields) {
  const std::int32_t count = reader.Int32();
  if (reader.Failed() || !reader.CheckCount(count, kFieldPairBytes, "formatting context fields")) return;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto fieldType = static_cast<std::uint16_t>(reader.Int16());
    const std::int32_t location = reader.Int32();
    // Tested after both values, so a half-read pair is not added.
    if (reader.Failed()) return;
    fields.AddField(fieldType, location);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Contexts

void TCDFContextObject::WriteToStream(TOnelineWriter& writer, int recordVersion) const {
  // A context with neither a class nor the case info mark writes empty text, which reads back as
  // no class.
  writer.ShortString(ScreenObjectClass ? ScreenObjectClass->objectName()
                                       : (IsCaseInfo ? std::string("CASEINFO") : std::string()));
  writer.Byte(CommonFieldsOnly ? 1 : 0);
  if (recordVersion <= 1) {
    WriteFieldPairs(writer, Fields);
    return;
  }
  const bool specified = WhichFields == KyDFSpecifiedFields;
  // Value 2 announces a field list; after value 1 nothing follows.
  writer.Byte(specified ? 2 : 1);
  if (specified) WriteFieldPairs(writer, Fields);
}

void TCDFContextObject::ReadFromStream(TOnelineReader& reader, int recordVersion) {
  const std::string name = UpperTrim(reader.ShortString());
  ScreenObjectClass = nullptr;
  IsCaseInfo = name == "CASEINFO";
  // A name not found for WindowClass leaves the class null, but reading goes on, because the bytes
  // that follow do not depend on it.
  if (!IsCaseInfo && !name.empty()) ScreenObjectClass = FindScreenObjectClassOfType(name, nullptr, WindowClass);
  CommonFieldsOnly = reader.Byte() != 0;
  if (recordVersion <= 1) {
    // The oldest record keeps a field list but takes every field.
    ReadFieldPairs(reader, Fields);
    return;
  }
  const std::uint8_t which = reader.Byte();
  // With both bits set the second test wins; with neither, the object keeps the value it had. The
  // resulting value, not the byte, decides whether a field list is read.
  if (which & 1) WhichFields = KyDFAllFields;
  if (which & 2) WhichFields = KyDFSpecifiedFields;
  if (WhichFields == KyDFSpecifiedFields) ReadFieldPairs(reader, Fields);
}

void TCDFContextObjectList::WriteToStream(TOnelineWriter& writer, int recordVersion) const {
  writer.Int32(Count());
  for (const auto& context : items_) context->WriteToStream(writer, recordVersion);
}

void TCDFContextObjectList::ReadFromStream(TOnelineReader& reader, int recordVersion) {
  const std::int32_t count = reader.Int32();
  // The smallest context is 2 bytes of name, 1 for the common fields flag and 1 for which fields.
  if (reader.Failed() || !reader.CheckCount(count, 2 + 1 + 1, "formatting contexts")) return;
  for (std::int32_t i = 0; i < count && !reader.Failed(); ++i) {
    // Read into a local object and moved into the list after success, so a failed read adds no
    // partial context. The window class has to be there first, since the name is looked up in it.
    TCDFContextObject context(WindowClass);
    context.ReadFromStream(reader, recordVersion);
    if (reader.Failed()) return;
    TCDFContextObject* added = Add();
    *added = std::move(context);
  }
}

// ---------------------------------------------------------------------------------------
// Sets

namespace {

// The looked-up properties of record items 21-25, then those of version 4 (X-out, blink,
// primary flow; the secondary flow map has its own flag byte).
constexpr TDFLookup kFlagALookups[] = {TDFLookup::LineColor, TDFLookup::LineThickness,
                                       TDFLookup::FillColor, TDFLookup::FontSize,
                                       TDFLookup::FontColor, TDFLookup::XoutColor,
                                       TDFLookup::BlinkColor, TDFLookup::FlowColor};

}  // namespace

// An optional property is a flag byte, followed by its values when the flag is on. Version 2
// changes the contexts, while versions 3 and 4 add bytes at the end.
void TConditionalDynamicFormatting::WriteToStream(TOnelineWriter& writer, int recordVersion) const {
  writer.ShortString(DFName);
  writer.Byte(GetActive() ? 1 : 0);
  writer.Byte(DFApplyToAll ? 1 : 0);
  writer.Byte(DFForceVisibility ? 1 : 0);
  writer.ShortString(ObjectType ? ObjectType->objectName() : std::string());
  writer.ShortString(DFFilterName(*this));
  Contexts.WriteToStream(writer, recordVersion);
  const auto flag = [&writer](bool value) {
    writer.Byte(value ? 1 : 0);
    return value;
  };
  if (flag(DFDoStyle)) writer.Byte(SOStyle);
  if (flag(DFDoColor)) writer.Int32(SOColor);
  if (flag(DFDoThickness)) writer.Int32(SOThickness);
  if (flag(DFDoFillColor)) writer.Int32(SOFillColor);
  if (flag(DFDoFontName)) writer.ShortString(FontName);
  if (flag(DFDoFontSize)) writer.Int32(SOFontSize);
  if (flag(DFDoFontColor)) writer.Int32(FontColor);
  if (flag(DFDoFontStyles)) writer.Byte(FontStyles);
  if (flag(DFDoHighlight)) {
    writer.Int32(HighlightColor);
    writer.Byte(HighlightPattern);
  }
  if (flag(DFDoSurround)) {
    writer.Byte(SurroundShape);
    writer.Int32(SurroundColor);
    writer.Int32(SurroundThickness);
  }
  if (flag(DFDoXout)) {
    writer.Int32(XoutColor);
    writer.Single(XoutMagnification);
  }
  if (flag(DFDoBlink)) {
    writer.Int32(BlinkColor);
    writer.Int32(BlinkInterval);
  }
  if (recordVersion < 3) return;
  // An empty map counts as no map, so neither its field nor the map is written.
  const auto hasPoints = [this](TDFLookup lookup) {
    const TDFValueMap* map = GetMap(lookup);
    return map && map->Count() > 0;
  };
  // Bit numbers follow kFlagALookups: points for line colour (bit 0) and font size (bit 3) give 1
  // + 8 = 9. The reader learns from these bits which lookups carry a field and a map.
  std::uint8_t flagsA = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (hasPoints(kFlagALookups[bit])) flagsA = static_cast<std::uint8_t>(flagsA | (1u << bit));
  writer.Byte(flagsA);
  // The type byte goes out even without points. The same hasPoints test decides the flag bits and
  // the field and map here, so the two agree.
  const auto lookup = [&](TDFLookup which) {
    writer.Byte(GetLookupType(which));
    if (!hasPoints(which)) return;
    writer.Int16(static_cast<std::int16_t>(GetLookupField(which).FieldType));
    writer.Int32(GetLookupField(which).Location);
    WriteMap(writer, *GetMap(which));
  };
  // These five complete version 3. The remaining three follow in version 4, with the show-flows
  // colours ahead of the flow map.
  for (int i = 0; i < 5; ++i) lookup(kFlagALookups[i]);
  if (recordVersion < 4) return;
  writer.Byte(hasPoints(TDFLookup::SecondaryFlowColor) ? 1 : 0);
  lookup(TDFLookup::XoutColor);
  lookup(TDFLookup::BlinkColor);
  if (flag(DFDoShowFlows)) {
    writer.Int32(DFPrimaryFlowColor);
    writer.Int32(DFSecondaryFlowColor);
  }
  lookup(TDFLookup::FlowColor);
  lookup(TDFLookup::SecondaryFlowColor);
  writer.Byte(DFDoHideFlows ? 1 : 0);
}

// A property whose flag is off has no value in the record, and the object keeps the one it had.
void TConditionalDynamicFormatting::ReadFromStream(TOnelineReader& reader, int recordVersion) {
  DFName = reader.ShortString();
  SetActive(reader.Byte() != 0);
  DFApplyToAll = reader.Byte() != 0;
  DFForceVisibility = reader.Byte() != 0;
  // The type is resolved before the filter, which is searched for within it. Both texts are read
  // even when nothing matches, so the stream stays in position.
  const std::string typeName = PresentObjectName(reader.ShortString());
  ObjectType = nullptr;
  for (const TKyObjectClass* cls : ListFormattableObjectTypes(WindowClass))
    if (cls->objectName() == typeName) {
      ObjectType = cls;
      break;
    }
  const std::string filterName = reader.ShortString();
  Filter = nullptr;
  if (ObjectType && !filterName.empty())
    if (const IKyFilterRecords* filters = KyFilterRecords()) Filter = filters->FindFilter(*ObjectType, filterName);
  Contexts.ReadFromStream(reader, recordVersion);
  if (reader.Failed()) return;
  const auto flag = [&reader](bool& value) {
    value = reader.Byte() != 0;
    return value;
  };
  if (flag(DFDoStyle)) SOStyle = reader.Byte();
  if (flag(DFDoColor)) SOColor = reader.Int32();
  if (flag(DFDoThickness)) SOThickness = reader.Int32();
  if (flag(DFDoFillColor)) SOFillColor = reader.Int32();
  if (flag(DFDoFontName)) FontName = reader.ShortString();
  if (flag(DFDoFontSize)) SOFontSize = reader.Int32();
  if (flag(DFDoFontColor)) FontColor = reader.Int32();
  if (flag(DFDoFontStyles)) FontStyles = reader.Byte();
  if (flag(DFDoHighlight)) {
    HighlightColor = reader.Int32();
    HighlightPattern = reader.Byte();
  }
  if (flag(DFDoSurround)) {
    SurroundShape = reader.Byte();
    SurroundColor = reader.Int32();
    SurroundThickness = reader.Int32();
  }
  if (flag(DFDoXout)) {
    XoutColor = reader.Int32();
    XoutMagnification = reader.Single();
  }
  if (flag(DFDoBlink)) {  // stored directly: no notice
    BlinkColor = reader.Int32();
    BlinkInterval = reader.Int32();
  }
  if (recordVersion < 3 || reader.Failed()) return;
  const std::uint8_t flagsA = reader.Byte();
  // The type byte is there for each lookup, with points or without. MakeMap is reached just for
  // those whose flag bit is set, so the others get no map from this record.
  const auto lookup = [&](TDFLookup which, bool present) {
    LookupType[static_cast<std::size_t>(which)] = reader.Byte();
    if (!present || reader.Failed()) return;
    GetLookupField(which).FieldType = static_cast<std::uint16_t>(reader.Int16());
    GetLookupField(which).Location = reader.Int32();
    ReadMap(reader, MakeMap(which));
  };
  // With flags of 9, line colour and font size bring a field and a map, while the other three
  // bring just their type byte.
  for (int bit = 0; bit < 5; ++bit) lookup(kFlagALookups[bit], ((flagsA >> bit) & 1) != 0);
  // Version 3 ends here: the X-out, blink and flow bits of the flags are not read.
  if (recordVersion < 4 || reader.Failed()) return;
  const std::uint8_t flagsB = reader.Byte();
  lookup(TDFLookup::XoutColor, ((flagsA >> 5) & 1) != 0);
  lookup(TDFLookup::BlinkColor, ((flagsA >> 6) & 1) != 0);
  if (flag(DFDoShowFlows)) {
    DFPrimaryFlowColor = reader.Int32();
    DFSecondaryFlowColor = reader.Int32();
  }
  lookup(TDFLookup::FlowColor, ((flagsA >> 7) & 1) != 0);
  lookup(TDFLookup::SecondaryFlowColor, (flagsB & 1) != 0);
  DFDoHideFlows = reader.Byte() != 0;
}

// ---------------------------------------------------------------------------------------
// The list

void TConditionalDynamicFormattingList::WriteToStream(TOnelineWriter& writer, int recordVersion) const {
  // Version 0 has no formatting lists, so not even a count is written; the reader returns on the
  // same test.
  if (recordVersion <= 0) return;
  writer.Int32(Count());
  for (const auto& set : items_) set->WriteToStream(writer, recordVersion);
}

void TConditionalDynamicFormattingList::ReadFromStream(TOnelineReader& reader, int recordVersion) {
  if (recordVersion <= 0) return;
  const std::int32_t count = reader.Int32();
  if (reader.Failed() || !reader.CheckCount(count, kMinSetBytes, "formatting sets")) return;
  // Sets are appended to those the list already holds, and the ones read before a failure stay.
  for (std::int32_t i = 0; i < count; ++i) {
    // ReadFromStream replaces the name. The window class has to be right from the start, because
    // object types are looked up in it.
    auto set = std::make_unique<TConditionalDynamicFormatting>("Temporary", GetWindowClass());
    set->ReadFromStream(reader, recordVersion);
    if (reader.Failed()) return;  // a broken set is not kept
    Append(std::move(set));
  }
}

}  // namespace ky
