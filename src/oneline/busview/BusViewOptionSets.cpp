/*
 * Keeps named sets of display fields for the bus view, each with one field list per place, such as
 * the bus, its generators or its lines. A set can be filled from a preset, from another set, from
 * a binary stream or from SUBDATA lines. Both readers skip entries whose position lies beyond what
 * kPlaces allows for the place. The binary writer and reader must agree on field order, integer
 * widths and the version test, since the stream carries no field names. The list owns its sets,
 * and one list serves the whole program.
 */
#include "oneline/busview/BusViewOptionSets.h"

#include <algorithm>

#include "files/AuxGrammar.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "foundation/Windows1252Text.h"
#include "network/NamedElementClass.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

constexpr std::uint16_t kFieldName = 1209;  // OOName

// Positions is a count, so valid positions run from 0 to Positions - 1: the bus place with 8 takes
// 0 to 7. Table is the field table used to turn an entry into text and back.
struct TPlaceInfo {
  int Positions;
  int Table;
  const char* TypeName;
  const char* ClassName;
  const char16_t* Pretty;
};

// Info uses the enum value as row index, so the rows must stay in the order of TBusViewPlace.
constexpr TPlaceInfo kPlaces[KyBusViewPlaceCount] = {
    {8, KyDDTableBus, "BusViewBusField", "TBusViewBusField", u"Bus View Bus Field"},
    {3, KyDDTableGenerator, "BusViewGenField", "TBusViewGenField", u"Bus View Generator Field"},
    {3, KyDDTableLoad, "BusViewLoadField", "TBusViewLoadField", u"Bus View Load Field"},
    {3, KyDDTableShunt, "BusViewShuntField", "TBusViewShuntField", u"Bus View Shunt Field"},
    {7, KyDDTableLineXFMR, "BusViewLineField", "TBusViewLineField", u"Bus View Line Field"},
    {4, KyDDTableBus, "BusViewFarBusField", "TBusViewFarBusField", u"Bus View Far Bus Field"},
};

const TPlaceInfo& Info(TBusViewPlace place) { return kPlaces[static_cast<int>(place)]; }

// An entry of a preset: code, position, digits and decimals (location 0 unless given).
TDDAnaType Entry(int code, int position, int digits, int decimals, int location = 0) {
  TDDAnaType e;
  e.FieldType = static_cast<std::int16_t>(code);
  e.Position = static_cast<std::int16_t>(position);
  e.TotalDigits = digits;
  e.Decimals = decimals;
  e.Location = static_cast<std::int16_t>(location);
  return e;
}

// Field codes above 100 are element field types plus 100.
constexpr int kBusKVVolt = 104;
constexpr int kBusNomVolt = 105;
constexpr int kGenMWMin = 194;
constexpr int kGenMWMax = 195;
constexpr int kSSMaxMVR = 383;
constexpr int kSSMinMVR = 384;
constexpr int kLineR = 220;
constexpr int kLineX = 221;
constexpr int kLineC = 222;
constexpr int kLineAMVA = 226;
constexpr int kLineG = 1003;

// The deduced type decides how many bytes go out, so callers cast wherever the stored width
// differs from the member's own type.
template <class T>
bool Put(TKyStream& stream, T value) {
  return stream.WriteValue(value);
}

}  // namespace

int BusViewPlacePositions(TBusViewPlace place) { return Info(place).Positions; }
int BusViewPlaceNameTable(TBusViewPlace place) { return Info(place).Table; }
const char* BusViewPlaceTypeName(TBusViewPlace place) { return Info(place).TypeName; }

const TKyObjectClass& BusViewPlaceClass(TBusViewPlace place) {
  // Built once, on the first call. The descriptors sit behind unique_ptr, so their addresses hold
  // while the vector grows and the returned references stay valid for the rest of the run.
  static const auto classes = [] {
    std::vector<std::unique_ptr<TNamedObjectClass>> list;
    for (const TPlaceInfo& info : kPlaces) {
      TKyObjectClassSpec spec;
      spec.ClassName = info.ClassName;
      spec.Parent = &TKyObject::StaticClass();
      list.push_back(std::make_unique<TNamedObjectClass>(std::move(spec), info.TypeName, info.Pretty, u"Onelines"));
    }
    return list;
  }();
  return *classes[static_cast<std::size_t>(place)];
}

// ---- The set ----

namespace {

// Describes a set to the generic object code: one text field, the name, which is also the primary
// key, plus the place classes as subdata. These are the same descriptor objects the subdata
// handlers are registered with.
class TBusViewFormOptionsClass : public TNamedObjectClass {
 public:
  TBusViewFormOptionsClass()
      : TNamedObjectClass(
            [] {
              TKyObjectClassSpec spec;
              spec.ClassName = "TBusViewFormOptions";
              spec.Parent = &TKyObject::StaticClass();
              TKyFieldDef name;
              name.FieldType = kFieldName;
              name.ValueType = TKyFieldValueType::Text;
              name.AuthorityLevel = KyAuthorityKeyField;
              name.GetText = [](const TKyObject& o, int) {
                return static_cast<const TBusViewFormOptions&>(o).GetName();
              };
              spec.Fields.push_back(std::move(name));
              spec.PrimaryKeyFields = {{kFieldName, 0}};
              return spec;
            }(),
            "BusViewFormOptions", u"Bus View Options", u"Onelines") {}
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    std::vector<const TKyObjectClass*> classes;
    for (int p = 0; p < KyBusViewPlaceCount; ++p) classes.push_back(&BusViewPlaceClass(static_cast<TBusViewPlace>(p)));
    return classes;
  }
};

}  // namespace

// Without a source the new set keeps its lists as default constructed, because AssignFrom ignores
// null.
TBusViewFormOptions::TBusViewFormOptions(std::string name, const TBusViewFormOptions* source)
    : name_(std::move(name)) {
  AssignFrom(source);
}

const TKyObjectClass& TBusViewFormOptions::StaticClass() {
  static const TBusViewFormOptionsClass cls;
  return cls;
}

// The name is returned as stored, without regard to width or decimals; other field types go to the
// base class.
std::string TBusViewFormOptions::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                std::uint8_t decimals, int reserved) const {
  if (fieldType == kFieldName) return name_;
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// Copies the field lists but not the name, so a set keeps its identity, and its key in the list,
// when it takes over another's contents.
void TBusViewFormOptions::AssignFrom(const TBusViewFormOptions* source) {
  if (source && source != this) lists_ = source->lists_;
}

void TBusViewFormOptions::AssignTo(TBusViewFormOptions* target) const {
  if (target) target->AssignFrom(this);
}

// Replaces the contents with a preset of solved values. Clearing first matters because SetPosition
// touches only the positions named here, and entries at others would survive. Some positions stay
// empty on purpose of the layout: generators and loads start at 1, and shunts use only 2.
void TBusViewFormOptions::SetSystemStateDefaults() {
  for (TDDAnaTypeList& list : lists_) list.Clear();
  TDDAnaTypeList& bus = List(TBusViewPlace::Bus);
  for (const TDDAnaType& e : {Entry(0, 0, 6, 2), Entry(kBusKVVolt, 1, 6, 2), Entry(12, 2, 6, 2), Entry(10, 3, 6, 2)})
    bus.SetPosition(e);
  List(TBusViewPlace::Gen).SetPosition(Entry(0, 1, 6, 1));
  List(TBusViewPlace::Gen).SetPosition(Entry(1, 2, 6, 1));
  List(TBusViewPlace::Load).SetPosition(Entry(0, 1, 6, 1));
  List(TBusViewPlace::Load).SetPosition(Entry(1, 2, 6, 1));
  List(TBusViewPlace::Shunt).SetPosition(Entry(0, 2, 6, 1));
  // The loop value serves as both field code and position, so codes 0, 1 and 2 land at positions
  // 0, 1 and 2.
  for (int code = 0; code < 3; ++code) List(TBusViewPlace::Line).SetPosition(Entry(code, code, 6, 1));
  TDDAnaTypeList& far = List(TBusViewPlace::FarBus);
  far.SetPosition(Entry(-1, 0, 3, 1));
  far.SetPosition(Entry(0, 1, 6, 2));
  far.SetPosition(Entry(kBusKVVolt, 2, 6, 2));
}

// Replaces the contents with a preset made mostly of input data. As in the other preset, all lists
// are cleared first so that no earlier entry remains.
void TBusViewFormOptions::SetInputDataDefaults() {
  for (TDDAnaTypeList& list : lists_) list.Clear();
  List(TBusViewPlace::Gen).SetPosition(Entry(kGenMWMax, 1, 6, 1));
  List(TBusViewPlace::Gen).SetPosition(Entry(kGenMWMin, 2, 6, 1));
  List(TBusViewPlace::Load).SetPosition(Entry(0, 1, 6, 1));
  List(TBusViewPlace::Load).SetPosition(Entry(1, 2, 6, 1));
  List(TBusViewPlace::Shunt).SetPosition(Entry(kSSMaxMVR, 1, 6, 1));
  List(TBusViewPlace::Shunt).SetPosition(Entry(kSSMinMVR, 2, 6, 1));
  TDDAnaTypeList& line = List(TBusViewPlace::Line);
  // Runs on through both loops: the four impedance fields take positions 0 to 3, and the three
  // AMVA locations take 4 to 6. That fills all 7 positions of the line place, so one more entry
  // would need a larger count in kPlaces.
  int position = 0;
  for (const int code : {kLineR, kLineX, kLineG, kLineC}) line.SetPosition(Entry(code, position++, 7, 5));
  for (int location = 0; location < 3; ++location) line.SetPosition(Entry(kLineAMVA, position++, 6, 2, location));
  List(TBusViewPlace::FarBus).SetPosition(Entry(-1, 0, 3, 1));
  List(TBusViewPlace::FarBus).SetPosition(Entry(kBusNomVolt, 1, 6, 2));
}

// Writes the name with its length, then each list as a run of entries closed by -1. After a failed
// write, ok stays false and the && chains skip all further output.
bool TBusViewFormOptions::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  const std::string name = Utf8ToWindows1252(name_);
  // The length is stored as a signed 16-bit number, so 32767 is the limit. It is measured after
  // conversion, since a character such as é takes two bytes in UTF-8 but one in Windows-1252.
  if (name.size() > 0x7FFF) {
    if (errorText) *errorText = "Bus view option set name longer than 32767 characters";
    return false;
  }
  bool ok = Put(stream, static_cast<std::int16_t>(name.size())) && stream.WriteExact(name.data(), name.size());
  for (const TDDAnaTypeList& list : lists_) {
    for (const TDDAnaType& e : list.Items()) {
      ok = ok && Put(stream, e.Position) && Put(stream, e.FieldType) && Put(stream, static_cast<std::int32_t>(e.Location)) &&
           Put(stream, e.TotalDigits) && Put(stream, e.Decimals) && Put(stream, e.DeltaPerClick);
      // The suffix byte exists only from this version on. CreateFromStream makes the same test,
      // and if the two differed every later read would be shifted by a byte.
      if (version >= KyBusViewSetFlagsVersion) ok = ok && Put(stream, static_cast<std::uint8_t>(e.IncludeSuffix ? 1 : 0));
    }
    // Each entry starts with its position, so a negative value in that place can mark the end of
    // the list.
    ok = ok && Put(stream, static_cast<std::int16_t>(-1));
  }
  if (!ok && errorText) *errorText = "Bus view option set \"" + name_ + "\": the record could not be written";
  return ok;
}

// Reads one record as SaveToStream lays it out. On any failure it returns null with errorText set,
// and the partly filled set is destroyed.
std::unique_ptr<TBusViewFormOptions> TBusViewFormOptions::CreateFromStream(TKyStream& stream, int version,
                                                                           std::string& errorText) {
  const auto fail = [&errorText](const std::string& what) {
    errorText = "Bus view option set: " + what;
    return nullptr;
  };
  std::int16_t length = 0;
  // Checking the length against the bytes left keeps a damaged value from going negative or sizing
  // the string beyond the data.
  if (!stream.ReadValue(length) || length < 0 || length > stream.Remaining()) return fail("the name is cut short");
  std::string name(static_cast<std::size_t>(length), '\0');
  if (!stream.ReadExact(name.data(), name.size())) return fail("the name is cut short");
  auto set = std::make_unique<TBusViewFormOptions>(Windows1252ToUtf8(name));
  for (int p = 0; p < KyBusViewPlaceCount; ++p) {
    const auto place = static_cast<TBusViewPlace>(p);
    for (;;) {
      std::int16_t position = 0;
      if (!stream.ReadValue(position)) return fail("\"" + set->GetName() + "\" ends before its " +
                                                   BusViewPlaceTypeName(place) + " list is closed");
      if (position < 0) break;
      TDDAnaType e;
      std::int32_t location = 0;
      // Streams older than the flag version have no such byte, so this starting value gives their
      // entries IncludeSuffix = true.
      std::uint8_t flags = 1;
      if (!stream.ReadValue(e.FieldType) || !stream.ReadValue(location) || !stream.ReadValue(e.TotalDigits) ||
          !stream.ReadValue(e.Decimals) || !stream.ReadValue(e.DeltaPerClick) ||
          (version >= KyBusViewSetFlagsVersion && !stream.ReadValue(flags)))
        return fail("\"" + set->GetName() + "\" ends inside an entry of its " + BusViewPlaceTypeName(place) + " list");
      // The test comes only after the whole entry has been read. Skipping earlier would leave the
      // stream in the middle of the record; this way an entry at position 9 of the bus list is
      // dropped and the next one still reads correctly.
      if (position >= BusViewPlacePositions(place)) continue;
      e.Position = position;
      // The stream holds 32 bits but the entry only 16. Clamping turns 40000 into 32767, where a
      // bare cast would wrap it to a negative number.
      e.Location = static_cast<std::int16_t>(std::clamp(location, -32768, 32767));
      // Only the lowest bit counts; the other bits of the byte are ignored.
      e.IncludeSuffix = (flags & 1) != 0;
      set->List(place).SetPosition(e);
    }
  }
  return set;
}

// Produces the block as text, opening and closing tags included. With indent 2 and a comma, an
// entry at position 1 becomes four spaces, "1," and its field text as AuxQuoteValue returns it. A
// negative indent counts as 0.
std::vector<std::string> TBusViewFormOptions::WriteSubData(TBusViewPlace place, char delimiter, int indent) const {
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  std::vector<std::string> lines{pad + "<SUBDATA " + BusViewPlaceTypeName(place) + ">"};
  std::vector<TDDAnaType> entries = List(place).Items();
  // Sorts a copy, so writing leaves the set's own order alone while the text comes out by rising
  // position.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TDDAnaType& a, const TDDAnaType& b) { return a.Position < b.Position; });
  for (const TDDAnaType& e : entries)
    lines.push_back(pad + "  " + std::to_string(e.Position) + std::string(1, delimiter) +
                    AuxQuoteValue(DDFieldPositionToText(e, BusViewPlaceNameTable(place))));
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// Replaces the list of one place with what the lines hold. It is cleared before parsing, so a
// block without a usable line leaves the place empty. Lines with fewer than two values, a bad
// position or an unknown field are passed over, and the rest still load.
void TBusViewFormOptions::ReadSubData(TBusViewPlace place, const std::vector<std::string>& lines, char delimiter) {
  TDDAnaTypeList& list = List(place);
  list.Clear();
  for (const std::string& line : lines) {
    const std::string trimmed = TrimBlank(line);
    // The closing tag is exactly 10 characters long, so comparing only that many accepts it in any
    // letter case and with text behind it.
    if (AsciiUpperText(trimmed.substr(0, 10)) == "</SUBDATA>") break;
    const std::vector<std::string> values = AuxSplitValues(trimmed, delimiter);
    if (values.size() < 2) continue;
    // Text that isn't a number becomes -1 and is then refused by the same range check as a
    // negative or too large position.
    const std::int32_t position = ShortStrToIntDef(TrimBlank(values[0]), -1);
    if (position < 0 || position >= BusViewPlacePositions(place)) continue;
    TDDAnaType e;
    if (!DDFieldPositionFromText(values[1], BusViewPlaceNameTable(place), e)) continue;
    // Set after the field text has been parsed, so the line's first value decides the position
    // whatever the parser left in the entry.
    e.Position = static_cast<std::int16_t>(position);
    list.SetPosition(e);
  }
}

// ---- The list ----

TBusViewFormOptions* TBusViewFormOptionsList::GetItem(int index) const {
  return index < 0 || index >= Count() ? nullptr : sets_[static_cast<std::size_t>(index)].get();
}

// Ignores letter case and surrounding blanks, so " Main" finds "MAIN". Neither Add nor loading
// refuses a duplicate name; the first match in list order wins.
TBusViewFormOptions* TBusViewFormOptionsList::FindByName(std::string_view name) const {
  const std::string wanted = UpperTrim(name);
  for (const auto& set : sets_)
    if (UpperTrim(set->GetName()) == wanted) return set.get();
  return nullptr;
}

// Takes ownership and returns a plain pointer. Later additions don't invalidate it, since only the
// unique_ptrs move when the vector grows; deleting the set or loading the list does.
TBusViewFormOptions* TBusViewFormOptionsList::Add(std::unique_ptr<TBusViewFormOptions> set) {
  sets_.push_back(std::move(set));
  return sets_.back().get();
}

// Matches by address and destroys the set, so the caller's pointer must not be used afterwards. A
// pointer that isn't in the list changes nothing.
void TBusViewFormOptionsList::Delete(TBusViewFormOptions* set) {
  std::erase_if(sets_, [set](const auto& s) { return s.get() == set; });
}

// Compares addresses without reading through the argument, so a caller can ask whether a pointer
// it kept still belongs to a set in the list.
bool TBusViewFormOptionsList::Contains(const TBusViewFormOptions* set) const {
  return std::any_of(sets_.begin(), sets_.end(), [set](const auto& s) { return s.get() == set; });
}

bool TBusViewFormOptionsList::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  if (!stream.WriteValue(static_cast<std::int32_t>(sets_.size()))) return false;
  for (const auto& set : sets_)
    if (!set->SaveToStream(stream, version, errorText)) return false;
  return true;
}

// Reads the count and then that many sets. The count is first held against the smallest possible
// record, 2 bytes of name length plus 6 list ends of 2 bytes, 14 in all. With 40 bytes left, 40 /
// 14 gives 2, so a count of 3 is refused before any set is read.
bool TBusViewFormOptionsList::LoadFromStream(TKyStream& stream, int version, std::string& errorText) {
  std::int32_t count = 0;
  if (!stream.ReadValue(count) || count < 0) {
    errorText = "Bus view option sets: the count is missing or negative";
    return false;
  }
  // A set takes at least its name's length and six list ends.
  if (count > stream.Remaining() / 14) {
    errorText = "Bus view option sets: " + std::to_string(count) + " sets cannot fit in the " +
                std::to_string(stream.Remaining()) + " bytes left";
    return false;
  }
  // Sets collect here first, so a failure halfway through leaves the present list as it was.
  std::vector<std::unique_ptr<TBusViewFormOptions>> read;
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TBusViewFormOptions> set = TBusViewFormOptions::CreateFromStream(stream, version, errorText);
    if (!set) return false;
    read.push_back(std::move(set));
  }
  // Destroys the previous sets, so pointers obtained earlier from GetItem, FindByName or Add are
  // no longer valid after a successful load.
  sets_ = std::move(read);
  return true;
}

// Created on first use, so code that runs during static initialization can already call it.
TBusViewFormOptionsList& KyBusViewOptionSets() {
  static TBusViewFormOptionsList sets;
  return sets;
}

void ResetBusViewOptionSets() { KyBusViewOptionSets().Clear(); }

}  // namespace ky
