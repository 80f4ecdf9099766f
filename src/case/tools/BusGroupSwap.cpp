// Area, zone and substation renumbering (see BusGroupSwap.h).
#include "case/tools/BusGroupSwap.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "case/tools/OnelineRenumbering.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FileStringList.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/OwnedVector.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kBusGroupSwapLogSection = "AreaZoneSubSwap";

// Describes the swap record to the field system. The two keys, object type and present number, are
// left out of the required list but belong to the file format list.
class TBusGroupSwapClass : public TNamedObjectClass {
 public:
  using TNamedObjectClass::TNamedObjectClass;
  TSGFieldList NewRequiredFieldList() const override {
    TSGFieldList list;
    list.AddField(KyFieldSwapNewNumber(), 0);
    list.AddField(KyFieldSwapNameField(), 0);
    return list;
  }
  void addFileFormatFields(TSGFieldList& list) const override {
    for (const std::uint16_t f : {KyFieldSwapObjectType, KyFieldSwapPresentNumber(),
                                  KyFieldSwapNewNumber(), KyFieldSwapNameField()})
      list.AddField(f, 0);
  }
  static constexpr std::uint16_t KyFieldSwapPresentNumber() { return 236; }
  static constexpr std::uint16_t KyFieldSwapNameField() { return 237; }
  static constexpr std::uint16_t KyFieldSwapNewNumber() { return 238; }
};

// Short names for the field codes. They serve as case labels in the record's get and put methods,
// so they must stay compile-time constants.
constexpr std::uint16_t kPresent = TBusGroupSwapClass::KyFieldSwapPresentNumber();
constexpr std::uint16_t kName = TBusGroupSwapClass::KyFieldSwapNameField();
constexpr std::uint16_t kNew = TBusGroupSwapClass::KyFieldSwapNewNumber();

std::string Width5(std::int32_t number) { return IntToStrWidth(number, 5); }

// Builds one message from numbered text pieces with the values between them. Two values use three
// pieces: key:1, first value, key:2, second value, key:3. That is why the loop runs one step past
// the last value.
void LogJoined(std::string_view key, const std::vector<std::string>& values) {
  if (!GetKyLogSink()) return;
  std::u16string text;
  for (std::size_t i = 0; i <= values.size(); ++i) {
    text += GetLogText(kBusGroupSwapLogSection, std::string(key) + ":" + std::to_string(i + 1));
    if (i < values.size()) text += UTF8ToWide(values[i]);
  }
  AddMessageToLog(text, true);
}

// Items of a text line: runs of blanks separate; quoted text (quotes kept) stays whole.
std::vector<std::string> LineItems(std::string_view line) {
  std::vector<std::string> items;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string item;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      // A quoted stretch is copied in one go, blanks included, so 'North East' is one item. Quotes
      // may also start inside an item. Without a closing quote the rest of the line belongs to the
      // item.
      if (line[i] == '\'' || line[i] == '"') {
        const char q = line[i];
        const std::size_t close = line.find(q, i + 1);
        const std::size_t end = close == std::string_view::npos ? line.size() : close + 1;
        item.append(line.substr(i, end - i));
        i = end;
        continue;
      }
      item.push_back(line[i++]);
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::string Unquoted(std::string name) {
  name = TrimCopy(name);
  // The size test keeps a lone quote character from being taken as both the opening and the
  // closing one. Blanks inside the quotes survive, since trimming happens before they are taken
  // off.
  if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'')
    return name.substr(1, name.size() - 2);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    return name.substr(1, name.size() - 2);
  return name;
}

bool ReadFileText(const std::string& fileName, std::string& text) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  // An empty file adds nothing to the stream and still counts as read: the text is empty and the
  // result is true. False means that the file could not be opened.
  out << in.rdbuf();
  text = out.str();
  DropByteOrderMark(text);
  return true;
}

// The groups of the case a kind renumbers.
TBusGroup* GroupOfKind(TKyObject* object, int kind) {
  // The cast doubles as a type check: a null object, or one of another type than the kind asks
  // for, gives null.
  switch (kind) {
    case KyGroupSwapArea: return dynamic_cast<TArea*>(object);
    case KyGroupSwapZone: return dynamic_cast<TZone*>(object);
    case KyGroupSwapSubstation: return dynamic_cast<TSubstation*>(object);
    default: return nullptr;
  }
}

// Maps a display object's number kind to the list's kind codes. The -1 for other displays matches
// no kind, so they fall out of the comparisons in the oneline methods.
int DisplayKindCode(TKyDisplayNumberKind kind) {
  switch (kind) {
    case TKyDisplayNumberKind::Area: return KyGroupSwapArea;
    case TKyDisplayNumberKind::Zone: return KyGroupSwapZone;
    case TKyDisplayNumberKind::Substation: return KyGroupSwapSubstation;
    default: return -1;
  }
}

// Areas and zones write the new number into their members' and their own devices' number.
void SetMemberGroupNumber(TPowerSystem& ps, TBusGroup& group, int kind, std::int32_t number) {
  // Substation numbers are not copied to members here, so there is nothing to update for that
  // kind.
  if (kind == KyGroupSwapSubstation) return;
  const bool area = kind == KyGroupSwapArea;
  auto device = [&](TPSShuntObject& d) {
    // Membership is tested by group object and not by number. While numbers are being exchanged
    // two areas can briefly share one, and a test by number would then mix their members.
    if (area ? d.GetOwnArea() == &group : d.GetOwnZone() == &group)
      area ? d.SetAreaNum(number) : d.SetZoneNum(number);
  };
  for (TBus* bus : ps.Buses()) {
    if (area ? bus->GetArea() == &group : bus->GetZone() == &group)
      area ? bus->SetAreaNum(number) : bus->SetZoneNum(number);
    // Loads and shunts are tested on their own area or zone, even when the bus lies in another
    // group, because a device can be assigned differently from its bus.
    for (TBusLoad* load : bus->Loads()) device(*load);
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) device(*shunt);
  }
  for (TGen* gen : ps.Gens()) device(*gen);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Entries

const TKyObjectClass& TBusGroupSwapRec::StaticClass() {
  // Built once, on the first call, and shared by all records from then on.
  static const TBusGroupSwapClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TBusGroupSwapRec";
    spec.Fields = {
        ElementFieldRow(KyFieldSwapObjectType, TKyFieldValueType::Text, 0, KyAuthorityNever),
        ElementFieldRow(kPresent, TKyFieldValueType::Integer, 0, 10),
        ElementFieldRow(kNew, TKyFieldValueType::Integer, 0, 1000),
        ElementFieldRow(kName, TKyFieldValueType::Text, 0, 10),
    };
    // Object type and present number together identify a record, so area 5 and zone 5 are two
    // records. FindOrCreateGroupSwapRecord reads its key values in this same order.
    spec.PrimaryKeyFields = {{KyFieldSwapObjectType, 0}, {kPresent, 0}};
    return spec;
  }(), "BusGroupSwapRec", u"Bus Group Swap Record", u"Onelines");
  return cls;
}

const TKyObjectClass& TBusGroupSwapRec::Class() const { return StaticClass(); }

// Makes the record type for a kind code, or null for an unknown code. ReadFromStream depends on
// the null to skip entries; the other callers pass codes they have already limited to the three
// kinds.
std::unique_ptr<TBusGroupSwapRec> TBusGroupSwapRec::NewOfKind(int kind) {
  switch (kind) {
    case KyGroupSwapArea: return std::make_unique<TAreaSwapRec>();
    case KyGroupSwapZone: return std::make_unique<TZoneSwapRec>();
    case KyGroupSwapSubstation: return std::make_unique<TSubSwapRec>();
    default: return nullptr;
  }
}

int TBusGroupSwapRec::KindFromText(std::string_view text) {
  const std::string_view t = TrimBlankView(text);
  if (t.empty()) return -1;
  // Just the first letter decides, in either case: "Area", "a" and "AREAS" all give the area kind.
  // Callers that need the full word must test it themselves, as FindOrCreateGroupSwapRecord does.
  switch (AsciiUpperChar(t.front())) {
    case 'A': return KyGroupSwapArea;
    case 'Z': return KyGroupSwapZone;
    case 'S': return KyGroupSwapSubstation;
    default: return -1;
  }
}

bool TBusGroupSwapRec::IsDisplayObjectOfKind(const IKyRenumberableDisplay& object) const {
  return DisplayKindCode(object.NumberKind()) == GetKindCode();
}

int TBusGroupSwapRec::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // At location 0 the level comes from the field table in StaticClass; other locations and unknown
  // fields fall back to the base class.
  if (location == 0)
    if (const TKyFieldDef* def = Class().FindFieldDef(fieldType)) return def->AuthorityLevel;
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

std::string TBusGroupSwapRec::SGGetFieldText(std::uint16_t fieldType, int location,
                                             std::uint8_t width, std::uint8_t decimals,
                                             int reserved) const {
  if (location == 0) switch (fieldType) {
      case KyFieldSwapObjectType: return KindName();
      // Zero and negative numbers show as blank, so an unset number does not look like a real one.
      case kPresent: return PresentNumber > 0 ? std::to_string(PresentNumber) : std::string();
      case kNew: return NewNumber > 0 ? std::to_string(NewNumber) : std::string();
      case kName: return TrimCopy(Name);
      default: break;
    }
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TBusGroupSwapRec::PutDataText(std::uint16_t fieldType, const std::string& value,
                                   const std::string& extraText, int location) {
  if (location == 0) switch (fieldType) {
      case kPresent:
        // Text that is not a whole number leaves the old number in place, yet the field still
        // counts as handled and true is returned.
        if (const auto n = WholeTextToInt(TrimBlankView(value))) PresentNumber = *n;
        return true;
      case kNew:
        if (const auto n = WholeTextToInt(TrimBlankView(value))) NewNumber = *n;
        return true;
      case kName: Name = value; return true;
      case KyFieldSwapObjectType: return true;  // the key: read-only
      default: break;
    }
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

// Replaces the new number with that of the case's area of the same name, or with 0 if none is
// found. CheckNewNumbers reports such a 0 and ApplyToCase passes the entry over. The zone and
// substation versions work alike.
void TAreaSwapRec::LookUpNewNumberByName(const TPowerSystem& ps) {
  const TArea* a = ps.GetAreaByName(Name);
  NewNumber = a ? a->GetNumber() : 0;
}
const TKyObjectClass& TAreaSwapRec::GetGroupClass() const { return TArea::StaticClass(); }

void TZoneSwapRec::LookUpNewNumberByName(const TPowerSystem& ps) {
  const TZone* z = ps.GetZoneByName(Name);
  NewNumber = z ? z->GetNumber() : 0;
}
const TKyObjectClass& TZoneSwapRec::GetGroupClass() const { return TZone::StaticClass(); }

void TSubSwapRec::LookUpNewNumberByName(const TPowerSystem& ps) {
  const TSubstation* s = const_cast<TPowerSystem&>(ps).FindSubstationByName(Name);
  NewNumber = s ? s->GetNumber() : 0;
}
const TKyObjectClass& TSubSwapRec::GetGroupClass() const { return TSubstation::StaticClass(); }

// ---------------------------------------------------------------------------------------
// The list

TBusGroupSwapRec* TBusGroupSwapList::Get(int index) const {
  return index >= 0 && index < Count() ? entries_[static_cast<std::size_t>(index)].get() : nullptr;
}

// Takes ownership and ties the entry to the list's data model. The entry must not be null. Since
// the vector holds pointers, the returned one stays good as the list grows, until the entry is
// dropped.
TBusGroupSwapRec* TBusGroupSwapList::Add(std::unique_ptr<TBusGroupSwapRec> entry) {
  entry->SetDataModel(model_);
  entries_.push_back(std::move(entry));
  return entries_.back().get();
}

TBusGroupSwapRec* TBusGroupSwapList::InsertAt(int index, std::unique_ptr<TBusGroupSwapRec> entry) {
  entry->SetDataModel(model_);
  // Out-of-range positions are pulled in: with 3 entries, -1 inserts at the front and 99 at the
  // end.
  index = std::clamp(index, 0, Count());
  return entries_.insert(entries_.begin() + index, std::move(entry))->get();
}

bool TBusGroupSwapList::Remove(const TBusGroupSwapRec* entry) {
  return EraseOwned(entries_, entry);
}

int TBusGroupSwapList::IndexOf(const TBusGroupSwapRec* entry) const {
  return IndexOfOwned(entries_, entry);
}

// Matches the kind name without regard to case and to blanks around the given text. This is the
// lookup by primary key; null means no such record.
TBusGroupSwapRec* TBusGroupSwapList::FindRecord(std::string_view objectType,
                                                std::int32_t presentNumber) const {
  for (const auto& e : entries_)
    if (AsciiSameText(e->KindName(), TrimBlankView(objectType)) && e->PresentNumber == presentNumber)
      return e.get();
  return nullptr;
}

// Position of the first entry with the same kind and present number, or -1. The given entry need
// not be in the list; if it is, it can find itself.
int TBusGroupSwapList::IndexOfPresentNumber(const TBusGroupSwapRec& entry) const {
  for (int i = 0; i < Count(); ++i) {
    const TBusGroupSwapRec& e = *entries_[static_cast<std::size_t>(i)];
    if (e.GetKindCode() == entry.GetKindCode() && e.PresentNumber == entry.PresentNumber) return i;
  }
  return -1;
}

int TBusGroupSwapList::IndexOfNewNumber(const TBusGroupSwapRec& entry) const {
  for (int i = 0; i < Count(); ++i) {
    const TBusGroupSwapRec& e = *entries_[static_cast<std::size_t>(i)];
    if (e.GetKindCode() == entry.GetKindCode() && e.NewNumber == entry.NewNumber) return i;
  }
  return -1;
}

void TBusGroupSwapList::SortByPresent() {
  // Entries of a kind end up next to each other, ordered by number, which the duplicate tests rely
  // on as they compare neighbours only. The sort is stable, so entries with equal keys keep the
  // order in which they stood.
  std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
    const std::string ka = a->KindName(), kb = b->KindName();
    if (ka != kb) return ka < kb;
    return a->PresentNumber < b->PresentNumber;
  });
}

void TBusGroupSwapList::SortByNew() {
  std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
    const std::string ka = a->KindName(), kb = b->KindName();
    if (ka != kb) return ka < kb;
    return a->NewNumber < b->NewNumber;
  });
}

// Leaves one entry for each kind and present number, and the list sorted by present number.
// Because the sort is stable, the survivor is the one that stood earliest: with area 5 to 8 ahead
// of area 5 to 9, the first is kept.
void TBusGroupSwapList::DropDuplicatePresentNumbers() {
  SortByPresent();
  std::vector<std::unique_ptr<TBusGroupSwapRec>> kept;
  for (auto& e : entries_) {
    if (!kept.empty() && kept.back()->GetKindCode() == e->GetKindCode() &&
        kept.back()->PresentNumber == e->PresentNumber)
      continue;  // the first of a run stays
    kept.push_back(std::move(e));
  }
  entries_ = std::move(kept);
}

void TBusGroupSwapList::FillFromCase(bool areas, bool zones, const TPowerSystem& ps,
                                     bool substations) {
  // The old entries are dropped first; the list then describes the case as it stands.
  Clear();
  auto add = [this](int kind, const TBusGroup& group) {
    auto e = TBusGroupSwapRec::NewOfKind(kind);
    e->Name = TrimCopy(group.GetName());
    // Both numbers start out equal, so an entry maps a group to itself until its new number is
    // edited.
    e->PresentNumber = e->NewNumber = group.GetNumber();
    Add(std::move(e));
  };
  if (areas)
    for (const TArea* a : ps.Areas()) add(KyGroupSwapArea, *a);
  if (zones)
    for (const TZone* z : ps.Zones()) add(KyGroupSwapZone, *z);
  if (substations)
    for (int i = 0; i < ps.SubstationCount(); ++i) add(KyGroupSwapSubstation, *ps.GetSubstation(i));
}

void TBusGroupSwapList::FillFromOnelines(bool areas, bool zones, IKyCaseOneline* oneline,
                                         bool substations) {
  Clear();
  // A null oneline means all the drawn onelines that are open.
  std::vector<IKyCaseOneline*> onelines =
      oneline ? std::vector<IKyCaseOneline*>{oneline} : OpenDrawnOnelines();
  // The position in this array is the kind code, so the loop works only while area, zone and
  // substation are coded 0, 1 and 2.
  const bool wanted[3] = {areas, zones, substations};
  for (int kind = 0; kind < 3; ++kind) {
    if (!wanted[kind]) continue;
    for (IKyCaseOneline* o : onelines)
      for (IKyRenumberableDisplay* object : o->DisplayObjects()) {
        if (DisplayKindCode(object->NumberKind()) != kind) continue;
        const TBusGroup* group = GroupOfKind(object->LinkedObject(), kind);
        // A display object that is not linked to a group of this kind has no name or number to
        // offer and is skipped.
        if (!group) continue;
        auto e = TBusGroupSwapRec::NewOfKind(kind);
        e->Name = TrimCopy(group->GetName());
        e->PresentNumber = e->NewNumber = group->GetNumber();
        // Several objects can show the same group, on one oneline or on many; it is listed once.
        // Present and new number are equal at this point, so testing the new one is enough.
        if (IndexOfNewNumber(*e) >= 0) continue;
        Add(std::move(e));
      }
  }
}

// Adds entries from the lines between <DATA> and </DATA>, where <DATA> must come after a <HEADER>
// line. If either opening mark is missing, nothing is added. Existing entries stay. The columns
// are kind, name, present number and new number.
void TBusGroupSwapList::ReadText(std::string_view text, bool fourColumns) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    if (end == text.size()) break;
    start = end + 1;
  }
  std::size_t i = 0;
  while (i < lines.size() && UpperTrim(lines[i]) != "<HEADER>") ++i;
  if (i >= lines.size()) return;
  ++i;
  while (i < lines.size() && UpperTrim(lines[i]) != "<DATA>") ++i;
  if (i >= lines.size()) return;
  for (++i; i < lines.size() && UpperTrim(lines[i]) != "</DATA>"; ++i) {
    const std::vector<std::string> items = LineItems(lines[i]);
    // Four items are needed in both modes, even where the fourth is not used. Short lines, unknown
    // kinds and unreadable numbers are passed over one by one without failing the load.
    if (items.size() < 4) continue;
    const int kind = TBusGroupSwapRec::KindFromText(items[0]);
    if (kind < 0) continue;
    const std::optional<std::int32_t> present = WholeTextToInt(TrimBlankView(items[2]));
    if (!present) continue;
    std::optional<std::int32_t> newNumber = 0;
    // With fourColumns off the last item is ignored and the new number stays 0 until a lookup by
    // name fills it.
    if (fourColumns) newNumber = WholeTextToInt(TrimBlankView(items[3]));
    if (!newNumber) continue;
    auto e = TBusGroupSwapRec::NewOfKind(kind);
    e->Name = Unquoted(items[1]);
    e->PresentNumber = *present;
    e->NewNumber = *newNumber;
    Add(std::move(e));
  }
}

bool TBusGroupSwapList::LoadFromFile(const std::string& fileName) {
  std::string text;
  if (!ReadFileText(fileName, text)) return false;
  return LoadFromText(text);
}

bool TBusGroupSwapList::LoadFromText(std::string_view text) {
  ReadText(text, true);
  // Loaded entries are added behind those already in the list, so on an equal kind and present
  // number the entry that was there before wins.
  DropDuplicatePresentNumbers();
  return true;
}

bool TBusGroupSwapList::LoadPresentNumbersFromFile(const std::string& fileName,
                                                   const TPowerSystem& ps) {
  std::string text;
  if (!ReadFileText(fileName, text)) return false;
  return LoadPresentNumbersFromText(text, ps);
}

bool TBusGroupSwapList::LoadPresentNumbersFromText(std::string_view text, const TPowerSystem& ps) {
  ReadText(text, false);
  DropDuplicatePresentNumbers();
  // The lookup comes after the duplicates are gone, and takes the new numbers from the case's
  // groups by name instead of from the text.
  for (const auto& e : entries_) e->LookUpNewNumberByName(ps);
  return true;
}

void TBusGroupSwapList::WriteToStream(TKyStream& stream) const {
  for (const auto& e : entries_) {
    // A negative present number marks the end of the list in the stream, so an entry carrying one
    // would cut the reading short.
    if (e->PresentNumber < 0) continue;
    stream.WriteValue(e->PresentNumber);
    stream.WriteValue(e->NewNumber);
    // The length is stored in 16 bits; a longer name is cut to 65535 bytes, and the same length is
    // then used for writing the bytes so that the two agree.
    const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(e->Name.size(), 65535));
    stream.WriteValue(length);
    stream.WriteExact(e->Name.data(), length);
    stream.WriteValue(static_cast<std::uint8_t>(e->GetKindCode()));
  }
  // The end mark must have the width of a present number, because ReadFromStream reads it as one.
  stream.WriteValue(static_cast<std::int32_t>(-1));
}

// Reads what WriteToStream wrote, in the same field order. True means that the end mark was
// reached. On a stream that breaks off, the complete entries read so far stay in the list and the
// result is false.
bool TBusGroupSwapList::ReadFromStream(TKyStream& stream, const TPowerSystem& ps) {
  bool ok = false;
  for (;;) {
    std::int32_t present = 0;
    if (!stream.ReadValue(present)) break;
    if (present < 0) {
      ok = true;
      break;
    }
    std::int32_t newNumber = 0;
    std::uint16_t length = 0;
    // The length is held against the bytes left before a buffer of that size is made.
    if (!stream.ReadValue(newNumber) || !stream.ReadValue(length) || length > stream.Remaining())
      break;
    std::string name(length, '\0');
    std::uint8_t kind = 0;
    if (!stream.ReadExact(name.data(), length) || !stream.ReadValue(kind)) break;
    auto e = TBusGroupSwapRec::NewOfKind(kind);
    // The whole entry has been read by now, so the stream already stands at the next one.
    if (!e) continue;  // an unknown kind drops this entry only
    e->Name = std::move(name);
    e->PresentNumber = present;
    e->NewNumber = newNumber;
    Add(std::move(e));
  }
  DropDuplicatePresentNumbers();
  // Runs even after a broken read. The names decide here: the new numbers from the stream are
  // replaced by the present numbers of the groups so named, or by 0.
  for (const auto& e : entries_) e->LookUpNewNumberByName(ps);
  return ok;
}

// Returns true when there is a fault, not when all is well, and leaves the list sorted by new
// number. With log off it just answers.
bool TBusGroupSwapList::CheckNewNumbers(bool log) {
  SortByNew();
  bool fault = false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const TBusGroupSwapRec& e = *entries_[i];
    // Entries without a usable number are reported one by one and skip the duplicate test, so
    // several zeros are not also reported as duplicates of each other.
    if (e.NewNumber <= 0) {
      fault = true;
      if (log)
        LogJoined("KYS_Log_Zeroornegativenewnumberatoldnumberpleaserenumberto",
                  {e.KindName(), Width5(e.PresentNumber)});
      continue;
    }
    if (i == 0) continue;
    const TBusGroupSwapRec& p = *entries_[i - 1];
    // Equal numbers are neighbours after the sort. Areas 3 and 4 both going to 7 give one message;
    // three entries with the same number give two, one for each neighbouring pair.
    if (p.GetKindCode() != e.GetKindCode() || p.NewNumber != e.NewNumber) continue;
    fault = true;
    if (log)
      LogJoined("KYS_Log_Duplicatenewnumbersatoldnumbersand",
                {e.KindName(), Width5(e.NewNumber), Width5(p.PresentNumber), Width5(e.PresentNumber)});
  }
  return fault;
}

// The counterpart of CheckNewNumbers for the present numbers: true means a duplicate, and the list
// is left sorted by present number.
bool TBusGroupSwapList::CheckPresentNumbers(bool log) {
  SortByPresent();
  bool fault = false;
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    const TBusGroupSwapRec& p = *entries_[i - 1];
    const TBusGroupSwapRec& e = *entries_[i];
    if (p.GetKindCode() != e.GetKindCode() || p.PresentNumber != e.PresentNumber) continue;
    fault = true;
    if (log)
      LogJoined("KYS_Log_Duplicatepresentnumberswithnewnumbersand",
                {e.KindName(), Width5(e.PresentNumber), Width5(p.NewNumber), Width5(e.NewNumber)});
  }
  return fault;
}

int TBusGroupSwapList::ApplyToCase(TPowerSystem& ps) {
  struct TCandidate {
    TBusGroup* Group;
    int Kind;
  };
  // The groups are gathered before anything changes, and each leaves this list once it is
  // renumbered. That makes exchanges work: with 1 to 2 and 2 to 1, the area that has just become 2
  // is no longer there for the second entry to turn back.
  std::vector<TCandidate> candidates;
  for (TArea* a : ps.Areas()) candidates.push_back({a, KyGroupSwapArea});
  for (TZone* z : ps.Zones()) candidates.push_back({z, KyGroupSwapZone});
  for (int i = 0; i < ps.SubstationCount(); ++i)
    candidates.push_back({ps.GetSubstation(i), KyGroupSwapSubstation});
  // Numbers the multi-terminal DC buses keep of their area and zone, changed once at the end.
  std::vector<std::pair<std::int32_t, std::int32_t>> areaChanges, zoneChanges;
  int changed = 0;
  for (const auto& e : entries_) {
    // Entries without a positive number on both sides change nothing.
    if (e->PresentNumber < 1 || e->NewNumber < 1) continue;
    // The search goes on after a hit, so if several groups of a kind share the present number, all
    // of them are renumbered.
    for (auto it = candidates.begin(); it != candidates.end();) {
      if (it->Kind != e->GetKindCode() || it->Group->GetNumber() != e->PresentNumber) {
        ++it;
        continue;
      }
      TBusGroup& group = *it->Group;
      // The entry's name is written along with the number, so an entry meant to change just the
      // number must still carry the group's name. Substations are renamed through the case, areas
      // and zones directly.
      if (it->Kind == KyGroupSwapSubstation)
        ps.RenameSubstation(static_cast<TSubstation*>(&group), e->Name);
      else
        group.SetName(e->Name);
      group.SetNumber(e->NewNumber);
      SetMemberGroupNumber(ps, group, it->Kind, e->NewNumber);
      if (it->Kind == KyGroupSwapArea) areaChanges.emplace_back(e->PresentNumber, e->NewNumber);
      if (it->Kind == KyGroupSwapZone) zoneChanges.emplace_back(e->PresentNumber, e->NewNumber);
      ++changed;
      it = candidates.erase(it);
    }
  }
  // Maps a number once, by the first change that starts from it, and returns it unchanged if there
  // is none. With 1 to 2 and 2 to 1, a DC bus in area 1 gets 2 and is not mapped back.
  auto mapped = [](const auto& changes, std::int32_t number) {
    for (const auto& [from, to] : changes)
      if (from == number) return to;
    return number;
  };
  for (int i = 0; i < ps.MTDCRecords().Count(); ++i) {
    const TMTDCBusList& dcBuses = ps.MTDCRecords().GetItem(i)->Buses();
    for (int b = 0; b < dcBuses.Count(); ++b) {
      TMTDCBus* dcBus = dcBuses.GetItem(b);
      dcBus->SetAreaNum(mapped(areaChanges, dcBus->GetAreaNum()));
      dcBus->SetZoneNum(mapped(zoneChanges, dcBus->GetZoneNum()));
    }
  }
  // The resort runs in any case, while the case is marked as modified only if a group was changed.
  ps.ResortAfterBusRenumbering();
  if (changed > 0) {
    ps.SetModified(true);
    ps.MarkCaseModified();
  }
  return changed;
}

int TBusGroupSwapList::RelinkOnelineObjects(IKyCaseOneline* oneline) {
  std::vector<IKyCaseOneline*> onelines =
      oneline ? std::vector<IKyCaseOneline*>{oneline} : OpenDrawnOnelines();
  // Collected before any link is touched, since the test looks at what each object is linked to
  // now. Objects not linked to an area, zone or substation are left alone.
  std::vector<IKyRenumberableDisplay*> candidates;
  for (IKyCaseOneline* o : onelines)
    for (IKyRenumberableDisplay* object : o->DisplayObjects()) {
      TKyObject* linked = object->LinkedObject();
      if (dynamic_cast<TArea*>(linked) || dynamic_cast<TZone*>(linked) ||
          dynamic_cast<TSubstation*>(linked))
        candidates.push_back(object);
    }
  int changed = 0;
  for (const auto& e : entries_) {
    if (e->PresentNumber < 1) continue;
    for (auto it = candidates.begin(); it != candidates.end();) {
      IKyRenumberableDisplay& object = **it;
      // The match is on the number stored in the display object, not on that of the linked group,
      // which may already have changed.
      if (!e->IsDisplayObjectOfKind(object) || object.GetStoredNumber(0) != e->PresentNumber) {
        ++it;
        continue;
      }
      // The new number must be stored before the object is unlinked and linked again, so that the
      // fresh link is made with it in place.
      object.SetStoredNumber(0, e->NewNumber);
      object.UnlinkObject();
      object.LinkObject();
      ++changed;
      // Each object is relinked at most once, so a chain such as 1 to 2 and 2 to 3 does not carry
      // it on to 3.
      it = candidates.erase(it);
    }
  }
  return changed;
}

// ---------------------------------------------------------------------------------------
// Auxiliary data

TKyObject* FindOrCreateGroupSwapRecord(TPowerSystem& ps, const TKyKeyLayout& keys,
                                       const std::vector<std::string>& values,
                                       std::string& errorText, bool& created,
                                       std::uint8_t& creationMode) {
  // Both keys, object type and present number, are needed to identify a record; with fewer, null
  // is returned and no error text is set.
  if (keys.KeyPositions.size() < 2) return nullptr;
  const std::string& type = KyRecordValue(values, keys.KeyPositions[0]);
  const std::optional<std::int32_t> number =
      WholeTextToInt(TrimBlankView(KyRecordValue(values, keys.KeyPositions[1])));
  const int kind = TBusGroupSwapRec::KindFromText(type);
  std::string upper = UpperTrim(type);
  // KindFromText looks at the first letter only, so the full word is tested here as well;
  // "Arizona" would otherwise pass as an area.
  if (kind < 0 || !number || (upper != "AREA" && upper != "ZONE" && upper != "SUBSTATION")) {
    errorText = "A bus group swap record needs the object type Area, Zone or Substation and a "
                "present number.";
    return nullptr;
  }
  TBusGroupSwapList& list = ps.BusGroupSwapList();
  // An existing record is returned without asking for permission to create, and created is left as
  // the caller set it.
  if (TBusGroupSwapRec* e = list.FindRecord(type, *number)) return e;
  if (!ps.CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
  auto e = TBusGroupSwapRec::NewOfKind(kind);
  // Only the key is filled in; name and new number keep their defaults. The kind was checked
  // above, so the new record is not null.
  e->PresentNumber = *number;
  created = true;
  return list.Add(std::move(e));
}

}  // namespace ky
