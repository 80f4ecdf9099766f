// Bus renumbering (see BusNumberSwap.h).
#include "case/tools/BusNumberSwap.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "case/basecase/BaseCase.h"
#include "case/tools/OnelineRenumbering.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FileStringList.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/OwnedVector.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/BCKeptValues.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "case/TopologyGroups.h"
#include "network/groups/Zone.h"
#include "objects/BCKyObject.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kMsgSection = "LisBSwUn";
constexpr std::string_view kBusNumberSwapLogSection = "lisBSwUn";
constexpr std::string_view kProgressSection = "Lisbswun";
constexpr std::size_t kMaxAreaName = 255;

class TBusNumberSwapClass : public TNamedObjectClass {
 public:
  using TNamedObjectClass::TNamedObjectClass;
  // The present number is not in this list; it is the primary key set in StaticClass. The swap
  // flag is not in it either.
  TSGFieldList NewRequiredFieldList() const override {
    TSGFieldList list;
    list.AddField(KyFieldSwapNewNum, 0);
    list.AddField(KyFieldSwapName, 0);
    list.AddField(KyFieldSwapAreaName, 0);
    list.AddField(KyFieldSwapNomVolt, 0);
    return list;
  }
  void addFileFormatFields(TSGFieldList& list) const override {
    for (const std::uint16_t f : {KyFieldSwapPresentNum, KyFieldSwapNewNum, KyFieldSwapName,
                                  KyFieldSwapAreaName, KyFieldSwapNomVolt, KyFieldSwapYesNo})
      list.AddField(f, 0);
  }
};

// A number shown in a grid or file: empty when not above 0.
std::string PositiveText(std::int32_t number) {
  return number > 0 ? std::to_string(number) : std::string();
}

std::string BusNumberSwapWidth5(std::int32_t number) { return IntToStrWidth(number, 5); }

// The pieces ":1" ... of a caption key joined around the values.
std::u16string Joined(std::u16string (*lookup)(std::string_view, std::string_view),
                      std::string_view section, std::string_view key,
                      const std::vector<std::string>& values) {
  std::u16string text;
  // One more piece than there are values: two values give piece 1, value 1, piece 2, value 2,
  // piece 3.
  for (std::size_t i = 0; i <= values.size(); ++i) {
    text += lookup(section, std::string(key) + ":" + std::to_string(i + 1));
    if (i < values.size()) text += UTF8ToWide(values[i]);
  }
  return text;
}

void BusNumberSwapLogJoined(std::string_view key, const std::vector<std::string>& values) {
  // Without a log sink the text is not even put together.
  if (!GetKyLogSink()) return;
  AddMessageToLog(Joined(&GetLogText, kBusNumberSwapLogSection, key, values), true);
}

bool LessPresentThenNew(const std::unique_ptr<TBusNumberSwap>& a,
                        const std::unique_ptr<TBusNumberSwap>& b) {
  // The second key matters when duplicates are removed: the last record of a run stays, so of 5 to
  // 7 and 5 to 9 the entry 5 to 9 is kept.
  if (a->PresentNumber != b->PresentNumber) return a->PresentNumber < b->PresentNumber;
  return a->NewNumber < b->NewNumber;
}

// Splits a line into tokens at blanks, commas and tabs; a token may be quoted with ' or ".
std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  // Runs of separators count as one, so an empty column between two commas yields no token and
  // later columns move up. An empty column has to be written as a pair of quotes.
  auto isSep = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r'; };
  while (i < line.size()) {
    while (i < line.size() && isSep(line[i])) ++i;
    if (i >= line.size()) break;
    if (line[i] == '\'' || line[i] == '"') {
      const char q = line[i];
      const std::size_t close = line.find(q, i + 1);
      // A quote that is never closed takes the rest of the line as the last token.
      if (close == std::string_view::npos) {
        out.emplace_back(line.substr(i + 1));
        break;
      }
      out.emplace_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    // A quote inside an unquoted token is an ordinary character; only one at the start of a token
    // opens a quoted text.
    const std::size_t start = i;
    while (i < line.size() && !isSep(line[i])) ++i;
    out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// The text between the next pair of quote characters from Pos (what stands before the
// opening quote is passed over); none when the line ends first. Pos moves past the closing
// quote.
std::optional<std::string> NextQuoted(std::string_view line, std::size_t& pos) {
  const std::size_t open = line.find_first_of("'\"", pos);
  if (open == std::string_view::npos) return std::nullopt;
  // The closing quote must be the same character as the opening one, so a name in double quotes
  // may contain an apostrophe.
  const std::size_t close = line.find(line[open], open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  pos = close + 1;
  return std::string(line.substr(open + 1, close - open - 1));
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Empty text gives one empty line, and text ending in a line feed gives an empty last line.
  // Readers of the result have to accept empty lines.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

// Blanks around the number are allowed. Field edits keep the old value when this gives none, while
// the file readers turn none into 0.
std::optional<std::int32_t> IntegerToken(std::string_view token) {
  return WholeTextToInt(TrimBlankView(token));
}

// Areas and zones the present case lacks count as passing when the setting says so.
// The progress window steps every max(1, maximum / 100) items and at the last.
void StepProgress(IKySwapProgress* progress, int done, int maximum) {
  if (!progress) return;
  // With 950 items the step is 9, so the position is set at 9, 18 and so on, and once more at 950.
  const int step = std::max(1, maximum / 100);
  if (done % step == 0 || done == maximum) progress->SetPosition(done);
}

}  // namespace

namespace {
// One setting for the whole program, not per case; it starts as true.
bool& MissingGroupsMeetFilter() {
  static bool value = true;
  return value;
}
}  // namespace

bool TopologyMissingGroupsMeetFilter() { return MissingGroupsMeetFilter(); }
void SetTopologyMissingGroupsMeetFilter(bool value) { MissingGroupsMeetFilter() = value; }

// A group that exists is judged by its own filter flag; the setting only decides for a null group.
bool BaseCaseGroupMeetsFilter(const TBusGroup* presentGroup) {
  return presentGroup ? presentGroup->GetFilterIncluded() : TopologyMissingGroupsMeetFilter();
}

// The area and the zone must both pass. They are looked up by number in the present case, and
// without a case every record passes.
bool BaseCaseBusMeetsFilter(const TBCBus& record, const TPowerSystem* ps) {
  if (!ps) return true;
  return BaseCaseGroupMeetsFilter(ps->GetAreaByNumber(record.AreaNum)) &&
         BaseCaseGroupMeetsFilter(ps->GetZoneByNumber(record.ZoneNum));
}

// ---------------------------------------------------------------------------------------
// The record

const TKyObjectClass& TBusNumberSwap::StaticClass() {
  // Built on the first call and shared by all records from then on.
  static const TBusNumberSwapClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TBusNumberSwap";
    spec.Fields = {
        ElementFieldRow(KyFieldSwapPresentNum, TKyFieldValueType::Integer, 0, 10),
        ElementFieldRow(KyFieldSwapName, TKyFieldValueType::Text, 0, 10),
        ElementFieldRow(KyFieldSwapNewNum, TKyFieldValueType::Integer, 0, 1000),
        ElementFieldRow(KyFieldSwapAreaName, TKyFieldValueType::Text, 0, 10),
        ElementFieldRow(KyFieldSwapNomVolt, TKyFieldValueType::Real, 0, 10),
        ElementFieldRow(KyFieldSwapYesNo, TKyFieldValueType::Boolean, 0, 1000),
    };
    // The present number alone identifies a record; FindOrCreateBusSwapRecord reads it from the
    // first key position.
    spec.PrimaryKeyFields = {{KyFieldSwapPresentNum, 0}};
    return spec;
  }(), "BusNumberSwap", u"Bus Number Swap", u"Onelines");
  return cls;
}

const TKyObjectClass& TBusNumberSwap::Class() const { return StaticClass(); }

TBusNumberSwap::TBusNumberSwap(std::int32_t presentNumber, std::int32_t newNumber,
                               std::string_view name, std::string_view areaName, float nomKV,
                               bool swap)
    : PresentNumber(presentNumber), Name(name), NomKV(nomKV), NewNumber(newNumber), Swap(swap) {
  // Goes through the setter so that the length limit holds for new records as well.
  SetAreaName(areaName);
}

// The Swap flag and the data model are not copied; the target keeps its own.
void TBusNumberSwap::Assign(const TBusNumberSwap& source) {
  PresentNumber = source.PresentNumber;
  NewNumber = source.NewNumber;
  Name = source.Name;
  AreaName = source.AreaName;
  NomKV = source.NomKV;
  Ambiguous = source.Ambiguous;
}

// Longer names are cut to 255 bytes without notice.
void TBusNumberSwap::SetAreaName(std::string_view text) {
  AreaName = std::string(text.substr(0, std::min(text.size(), kMaxAreaName)));
}

int TBusNumberSwap::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (location == 0) {
    // Only location 0 uses the level from the field table; other locations and unknown fields go
    // to the base class.
    if (const TKyFieldDef* def = Class().FindFieldDef(fieldType)) return def->AuthorityLevel;
  }
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

bool TBusNumberSwap::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                            bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                            const std::string& text) {
  if (fieldType != KyFieldSwapYesNo || location != 0)
    return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption,
                             text);
  // Only the flag changes here: no question is requested and the two captions are left as the
  // caller passed them.
  ask = false;
  Swap = KyToggledBoolean(Swap, forceOn, forceOff);
  return true;
}

long double TBusNumberSwap::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                       bool& valid) const {
  // The switch does not look at the location, so for another location a value of this record still
  // comes back, but marked as not valid.
  valid = location == 0;
  switch (fieldType) {
    case KyFieldSwapPresentNum: return PresentNumber;
    case KyFieldSwapNewNum: return NewNumber;
    case KyFieldSwapNomVolt: return NomKV;
    case KyFieldSwapYesNo: return Swap ? 1 : 0;
    default: break;
  }
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

std::string TBusNumberSwap::SGGetFieldText(std::uint16_t fieldType, int location,
                                           std::uint8_t width, std::uint8_t decimals,
                                           int reserved) const {
  if (location == 0) switch (fieldType) {
      // An unset number (0) shows as an empty cell. SGGetValue returns the same field as plain 0.
      case KyFieldSwapPresentNum: return PositiveText(PresentNumber);
      case KyFieldSwapName: return Name;
      case KyFieldSwapNewNum: return PositiveText(NewNumber);
      case KyFieldSwapAreaName: return AreaName;
      case KyFieldSwapNomVolt: return FormatRealWithDecimalsDot(width, decimals, NomKV);
      // Both texts are three characters long, so the column keeps its width.
      case KyFieldSwapYesNo: return Swap ? "YES" : "NO ";
      default: break;
    }
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TBusNumberSwap::PutDataText(std::uint16_t fieldType, const std::string& value,
                                 const std::string& extraText, int location) {
  if (location == 0) switch (fieldType) {
      case KyFieldSwapPresentNum:
        // Text that is not a whole number leaves the old number in place. The result is still
        // true, because it says that the field was handled and not that the value was accepted.
        if (const auto n = IntegerToken(value)) PresentNumber = *n;
        return true;
      case KyFieldSwapName: Name = value; return true;
      case KyFieldSwapNewNum:
        if (const auto n = IntegerToken(value)) NewNumber = *n;
        return true;
      case KyFieldSwapAreaName: SetAreaName(value); return true;
      case KyFieldSwapNomVolt: {
        bool ok = false;
        // The present voltage is passed as the fallback and is replaced only when the text could
        // be read.
        const double kv = DotOrLocaleStrToRealCheck(value, ok, NomKV);
        if (ok) NomKV = static_cast<float>(kv);
        return true;
      }
      case KyFieldSwapYesNo: Swap = TextToBoolean(value); return true;
      default: break;
    }
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

// ---------------------------------------------------------------------------------------
// The list

TBusNumberSwap* TBusNumberSwapList::Get(int index) const {
  return index >= 0 && index < Count() ? records_[static_cast<std::size_t>(index)].get() : nullptr;
}

// Appends without regard to order. Code that adds this way must call SortPresentThenNew before it
// uses FindIndexOfPresent or NewNumberFor.
TBusNumberSwap* TBusNumberSwapList::Add(std::unique_ptr<TBusNumberSwap> record) {
  record->SetDataModel(model_);
  records_.push_back(std::move(record));
  // The pointer stays good while the list grows, since the vector moves only the owning pointers
  // and not the records.
  return records_.back().get();
}

TBusNumberSwap* TBusNumberSwapList::InsertAt(int index, std::unique_ptr<TBusNumberSwap> record) {
  record->SetDataModel(model_);
  // An index outside the list is brought to the nearest end instead of being refused.
  index = std::clamp(index, 0, Count());
  return records_.insert(records_.begin() + index, std::move(record))->get();
}

bool TBusNumberSwapList::Remove(const TBusNumberSwap* record) {
  return EraseOwned(records_, record);
}

int TBusNumberSwapList::IndexOf(const TBusNumberSwap* record) const {
  return IndexOfOwned(records_, record);
}

// This is the order the binary search in FindIndexOfPresent, the duplicate removal and
// CheckDuplicatePresentNumbers rely on.
void TBusNumberSwapList::SortPresentThenNew() {
  std::stable_sort(records_.begin(), records_.end(), LessPresentThenNew);
}

// Puts records that end up with the same number side by side for CheckDuplicateNewNumbers.
// Look-ups by present number must wait until the list is sorted back.
void TBusNumberSwapList::SortEffectiveNewThenPresent() {
  std::stable_sort(records_.begin(), records_.end(), [](const auto& a, const auto& b) {
    const std::int32_t ea = a->GetEffectiveNewNumber(), eb = b->GetEffectiveNewNumber();
    if (ea != eb) return ea < eb;
    return a->PresentNumber < b->PresentNumber;
  });
}


// Binary search, so the list must be in order of present number. Returns the first record of
// several with the same number, or -1 when there is none.
std::int32_t TBusNumberSwapList::FindIndexOfPresent(std::int32_t number) const {
  const auto it = std::lower_bound(records_.begin(), records_.end(), number,
                                   [](const auto& r, std::int32_t n) { return r->PresentNumber < n; });
  if (it == records_.end() || (*it)->PresentNumber != number) return -1;
  return static_cast<std::int32_t>(it - records_.begin());
}

bool TBusNumberSwapList::ContainsPresentNumber(std::int32_t number) const {
  return FindIndexOfPresent(number) >= 0;
}

// A plain scan that works in any order, for callers that cannot count on the list being sorted.
TBusNumberSwap* TBusNumberSwapList::FindByPresentNumber(std::int32_t number) const {
  for (const auto& r : records_)
    if (r->PresentNumber == number) return r.get();
  return nullptr;
}

// This is the highest present number only while the list is sorted; an empty list gives 0.
std::int32_t TBusNumberSwapList::LastPresentNumber() const {
  return records_.empty() ? 0 : records_.back()->PresentNumber;
}

// The list must already be sorted. Records read in rising order take the quick path at the end. In
// 10, 20, 30 another 20 goes behind the first one, at index 2.
int TBusNumberSwapList::InsertSorted(std::unique_ptr<TBusNumberSwap> record) {
  record->SetDataModel(model_);
  if (record->PresentNumber >= LastPresentNumber()) {
    records_.push_back(std::move(record));
    return Count() - 1;
  }
  // The number is handed over here, before the record is moved into the list.
  const auto it = std::upper_bound(records_.begin(), records_.end(), record->PresentNumber,
                                   [](std::int32_t n, const auto& r) { return n < r->PresentNumber; });
  const auto at = records_.insert(it, std::move(record));
  return static_cast<int>(at - records_.begin());
}

void TBusNumberSwapList::RemoveDuplicatePresentNumbers() {
  std::vector<std::unique_ptr<TBusNumberSwap>> kept;
  kept.reserve(records_.size());
  for (std::size_t i = 0; i < records_.size(); ++i) {
    // Skips a record when the next one has the same present number, so the last of each run stays.
    // Only neighbours are compared, hence the sort beforehand.
    if (i + 1 < records_.size() && records_[i + 1]->PresentNumber == records_[i]->PresentNumber)
      continue;
    kept.push_back(std::move(records_[i]));
  }
  records_ = std::move(kept);
}

bool TBusNumberSwapList::AnySwapSelected() const {
  return std::any_of(records_.begin(), records_.end(), [](const auto& r) { return r->Swap; });
}

void TBusNumberSwapList::SetAllSwapFlags(bool value) {
  for (const auto& r : records_) r->Swap = value;
}

// Needs the list sorted by present number. A selected entry 10 to 20 turns 10 into 20; an entry
// not selected returns 10. ZeroIfMissing only matters for numbers without an entry.
std::int32_t TBusNumberSwapList::NewNumberFor(std::int32_t oldNumber, bool zeroIfMissing) {
  const std::int32_t index = FindIndexOfPresent(oldNumber);
  if (index < 0) return zeroIfMissing ? 0 : oldNumber;
  TBusNumberSwap& r = *records_[static_cast<std::size_t>(index)];
  if (!r.Swap) return oldNumber;
  if (r.NewNumber != 0) return r.NewNumber;
  // A selected entry without a new number is switched off, so the warning is logged once and not
  // again for each later object that uses the number.
  r.Swap = false;
  BusNumberSwapLogJoined("KYS_Log_Busrenumberwarningnewnumberforbusswapforthisbusdis", {BusNumberSwapWidth5(oldNumber)});
  return oldNumber;
}

// ---- Checks ----

bool TBusNumberSwapList::CheckDuplicatePresentNumbers(bool log) const {
  bool fault = false;
  for (std::size_t i = 1; i < records_.size(); ++i) {
    const TBusNumberSwap& a = *records_[i - 1];
    const TBusNumberSwap& b = *records_[i];
    if (!a.Swap || !b.Swap || a.PresentNumber != b.PresentNumber) continue;
    fault = true;
    if (log)
      BusNumberSwapLogJoined("KYS_Log_Duplicatepresentbusnumberswithnewnumbersand",
                {BusNumberSwapWidth5(a.PresentNumber), BusNumberSwapWidth5(a.NewNumber), BusNumberSwapWidth5(b.NewNumber)});
  }
  return fault;
}

// Needs the order of SortEffectiveNewThenPresent, because each record is compared only with the
// one before it.
bool TBusNumberSwapList::CheckDuplicateNewNumbers(bool log) const {
  bool fault = false;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const TBusNumberSwap& r = *records_[i];
    const std::int32_t effective = r.GetEffectiveNewNumber();
    if (effective <= 0) {
      fault = true;
      if (log)
        BusNumberSwapLogJoined("KYS_Log_Zeroornegativenewbusnumberatoldnumberpleaserenumbe",
                  {BusNumberSwapWidth5(r.PresentNumber)});
      // A number of 0 or below is a fault by itself and is not reported as a duplicate as well.
      continue;
    }
    if (i == 0) continue;
    const TBusNumberSwap& p = *records_[i - 1];
    if (p.GetEffectiveNewNumber() != effective) continue;
    fault = true;
    if (log)
      BusNumberSwapLogJoined("KYS_Log_Duplicatenewbusnumbersatoldnumbersand",
                {BusNumberSwapWidth5(effective), BusNumberSwapWidth5(p.PresentNumber), BusNumberSwapWidth5(r.PresentNumber)});
  }
  return fault;
}

bool TBusNumberSwapList::CheckNewNumbersAgainstCase(const TPowerSystem& ps, bool log) const {
  bool fault = false;
  for (const auto& r : records_) {
    // Entries that move nothing are passed over: not selected, no usable new number, or the number
    // they already have.
    if (!r->Swap || r->NewNumber <= 0 || r->NewNumber == r->PresentNumber) continue;
    // Only a bus of the case that moves can land on another bus's number.
    if (!ps.GetBusByNumber(r->PresentNumber)) continue;
    // A target number that has its own entry in the list is accepted, which lets two buses trade
    // places with 10 to 20 and 20 to 10. The search is a scan, so any order will do.
    if (!ps.GetBusByNumber(r->NewNumber) || FindByPresentNumber(r->NewNumber)) continue;
    fault = true;
    if (log)
      BusNumberSwapLogJoined("KYS_Log_Newbusnumberisabusofthecasenotinthelist",
                {BusNumberSwapWidth5(r->NewNumber), BusNumberSwapWidth5(r->PresentNumber)});
  }
  return fault;
}

// ---- Builders ----

void TBusNumberSwapList::BuildFromCase(TPowerSystem& ps, bool filtered) {
  // The membership test in the loop is a binary search. New records are collected apart so that
  // the list stays sorted until the loop ends.
  SortPresentThenNew();
  std::vector<std::unique_ptr<TBusNumberSwap>> added;
  for (TBus* bus : ps.Buses()) {
    if (ContainsPresentNumber(bus->GetBusNum())) continue;
    if (filtered && !bus->MeetsFilter(nullptr, false)) continue;
    const TArea* area = bus->GetArea();
    // New records map a bus to its own number with the flag off, so filling the list renumbers
    // nothing until an entry is edited and selected.
    added.push_back(std::make_unique<TBusNumberSwap>(bus->GetBusNum(), bus->GetBusNum(),
                                                     bus->GetName(), area ? area->GetName() : "",
                                                     static_cast<float>(bus->GetNomVolt()), false));
  }
  for (auto& r : added) Add(std::move(r));
  SortPresentThenNew();
  // The loop tests only against the old list, so repeats among the new records are removed here.
  RemoveDuplicatePresentNumbers();
}

void TBusNumberSwapList::BuildFromBaseCase(const TPSBaseCase* baseCase, bool filtered) {
  if (!baseCase) return;
  SortPresentThenNew();
  std::vector<std::unique_ptr<TBusNumberSwap>> added;
  for (std::size_t i = 0; i < baseCase->Buses().size(); ++i) {
    const TBCBus& rec = *baseCase->Buses()[i];
    // The keys and the bus records are parallel arrays: the same index means the same bus.
    const TPSBaseCase::TBusKey& key = baseCase->BusKeys()[i];
    if (ContainsPresentNumber(key.Number)) continue;
    if (filtered && !BaseCaseBusMeetsFilter(rec, baseCase->Case())) continue;
    added.push_back(std::make_unique<TBusNumberSwap>(key.Number, key.Number, key.Name, rec.AreaName,
                                                     static_cast<float>(key.NomKV), false));
  }
  for (auto& r : added) Add(std::move(r));
  SortPresentThenNew();
  RemoveDuplicatePresentNumbers();
}

void TBusNumberSwapList::BuildFromOneline(TPowerSystem& ps, IKyCaseOneline& oneline) {
  SortPresentThenNew();
  // Marks buses by table position, which starts at 1, so a bus drawn by many objects gets one
  // record. The extra element leaves position 0 unused.
  std::vector<bool> seen(ps.Buses().size() + 1, false);
  for (IKyRenumberableDisplay* object : oneline.DisplayObjects())
    for (TBus* bus : object->GetLinkedBuses())
      if (bus && bus->GetTableIndex() > 0 &&
          bus->GetTableIndex() < static_cast<int>(seen.size()))
        seen[static_cast<std::size_t>(bus->GetTableIndex())] = true;
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    if (!seen[static_cast<std::size_t>(slot)]) continue;
    const TBus* bus = ps.GetBus(slot);
    const TArea* area = bus->GetArea();
    Add(std::make_unique<TBusNumberSwap>(bus->GetBusNum(), bus->GetBusNum(), bus->GetName(),
                                         area ? area->GetName() : "",
                                         static_cast<float>(bus->GetNomVolt()), false));
  }
  SortPresentThenNew();
  RemoveDuplicatePresentNumbers();
}

void TBusNumberSwapList::BuildFromSuperbuses(TPowerSystem& ps) {
  // Starts afresh, unlike the other builders, which add to what is there.
  Clear();
  for (TBus* bus : ps.Buses()) {
    // A bus keeps its own number unless its superbus has a primary bus. With primary 100, buses
    // 100, 101 and 102 all get the new number 100.
    std::int32_t number = bus->GetBusNum();
    if (const TSuperbus* superbus = bus->GetSuperBus())
      if (const TBus* primary = superbus->GetPrimaryBus()) number = primary->GetBusNum();
    const TArea* area = bus->GetArea();
    Add(std::make_unique<TBusNumberSwap>(bus->GetBusNum(), number, bus->GetName(),
                                         area ? area->GetName() : "",
                                         static_cast<float>(bus->GetNomVolt()), false));
  }
  SortPresentThenNew();
  RemoveDuplicatePresentNumbers();
}

// For each source record this finds the matching buses of the case and adds entries from the old
// number to theirs. The source must be another list, since this one grows while the source is
// walked. The source records are changed too: their Ambiguous mark is set on the way.
void TBusNumberSwapList::MatchByNameAndKV(TBusNumberSwapList& source, TPowerSystem& ps,
                                          IKySwapProgress* progress,
                                          const TBusSwapMatchOptions& options) {
  std::vector<int> index;
  ps.BuildBusNameIndex(index);
  if (progress) {
    progress->SetMaximum(source.Count());
    progress->SetPosition(0);
  }
  int done = 0;
  for (const auto& src : source.Records()) {
    TBusNumberSwap& s = *src;
    StepProgress(progress, ++done, source.Count());
    // 1. Candidates by name and nominal kV.
    std::vector<TBus*> candidates;
    int first = -1, last = -1;
    // First and last are both part of the range of equal names.
    if (ps.FindBusInNameIndex(s.Name, 0, false, first, last, index))
      for (int p = first; p <= last; ++p) {
        TBus* bus = ps.GetBus(index[static_cast<std::size_t>(p)]);
        // The voltage may differ by 1 percent: for 138 kV that is 1.38, so 137 matches and 136
        // does not. A source voltage of 0 matches only 0.
        if (bus && std::fabs(bus->GetNomVolt() - s.NomKV) <= 0.01 * std::fabs(s.NomKV))
          candidates.push_back(bus);
      }
    // 2. Area names decide between several.
    if (candidates.size() > 1 || options.RequireAreaMatch) {
      const std::string areaKey = UpperTrim(s.AreaName);
      std::vector<TBus*> inArea;
      for (TBus* bus : candidates)
        if (UpperTrim(bus->GetArea() ? bus->GetArea()->GetName() : "") == areaKey)
          inArea.push_back(bus);
      // One bus in the area settles the match, and several leave it ambiguous. When none is in the
      // area, all candidates stay and are marked ambiguous, unless an area match is required; then
      // none is left.
      if (!inArea.empty() || options.RequireAreaMatch) {
        candidates = std::move(inArea);
        if (candidates.size() > 1) s.Ambiguous = 1;
      } else {
        s.Ambiguous = 1;
      }
    }
    // 3. The bus of the old number wins.
    for (TBus* bus : candidates)
      if (bus->GetBusNum() == s.PresentNumber) {
        // Replacing the vector ends the validity of the loop over it, so the break has to follow.
        candidates = {bus};
        s.Ambiguous = 0;
        break;
      }
    // 4. Records for the candidates.
    bool appended = false;
    if (!options.UniqueOnly || candidates.size() == 1) {
      for (TBus* bus : candidates) {
        if (bus->GetBusNum() != s.PresentNumber || options.IncludeSameNumber) {
          // Only an unambiguous match is selected at once; the others are listed with the flag
          // off.
          auto r = std::make_unique<TBusNumberSwap>(s.PresentNumber, bus->GetBusNum(), s.Name,
                                                    s.AreaName, s.NomKV, s.Ambiguous == 0);
          r->Ambiguous = s.Ambiguous;
          Add(std::move(r));
          appended = true;
        }
        // Stops after the first candidate even when that one was skipped for having the same
        // number.
        if (options.FirstOnly) break;
      }
    }
    // 5. Nothing matched: the bus of the old number when it is the same bus.
    if (!appended) {
      // Also reached when candidates existed but gave no entry, for example several under
      // UniqueOnly. The test is looser on voltage, under 5 percent (6.9 for 138 kV), and ignores
      // blanks and case in the name.
      const TBus* bus = ps.GetBusByNumber(s.PresentNumber);
      const bool same = bus && std::fabs(bus->GetNomVolt() - s.NomKV) < 0.05 * std::fabs(s.NomKV) &&
                        AsciiUpperText(RemoveBlanks(bus->GetName())) ==
                            AsciiUpperText(RemoveBlanks(s.Name));
      if (same) {
        auto r = std::make_unique<TBusNumberSwap>(s.PresentNumber, s.PresentNumber, s.Name,
                                                  s.AreaName, s.NomKV, true);
        r->Ambiguous = s.Ambiguous;
        Add(std::move(r));
      } else if (options.KeepUnmatched) {
        // New number 0 with the flag off keeps the bus visible in the list without renumbering it.
        Add(std::make_unique<TBusNumberSwap>(s.PresentNumber, 0, s.Name, s.AreaName, s.NomKV,
                                             false));
      }
    }
  }
  // Duplicates are not removed here: several entries for one present number are the choices of an
  // ambiguous match.
  SortPresentThenNew();
}

// ---- Text forms ----

bool TBusNumberSwapList::ReadSwapFile(const std::string& fileName) {
  // Read as raw bytes; SplitLines takes off the carriage returns.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    KyShowMessage(GetMsgText(kMsgSection, "KYS_Msg_AnerrorwasencounteredwhilereadingthefileThelistwil"),
                  true);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // A byte order mark left in place would stick to the first token and keep the first number from
  // being read.
  return ReadSwapText(std::string(WithoutByteOrderMark(text.str())));
}

bool TBusNumberSwapList::ReadSwapText(std::string_view text) {
  const std::vector<std::string> lines = SplitLines(text);
  bool hadHeader = false;
  // The sectioned form is tried first. Text without a header line adds nothing there, so the plain
  // reader can start on the same text from the beginning.
  const bool ok = ReadSectioned(lines, hadHeader);
  if (!hadHeader) return ReadPlainSwapText(text);
  return ok;
}

bool TBusNumberSwapList::ReadSectioned(const std::vector<std::string>& lines, bool& hadHeader) {
  SortPresentThenNew();
  hadHeader = false;
  std::vector<std::unique_ptr<TBusNumberSwap>> added;
  // Looks in the sorted list and then in the records of this read, so the first line with a
  // present number wins and later ones are ignored.
  auto known = [&](std::int32_t number) {
    if (ContainsPresentNumber(number)) return true;
    return std::any_of(added.begin(), added.end(),
                       [number](const auto& r) { return r->PresentNumber == number; });
  };
  std::size_t i = 0;
  while (i < lines.size()) {
    // A section: a line holding "<HEADER>", then a line that is "<DATA>".
    while (i < lines.size() && AsciiUpperText(lines[i]).find("<HEADER>") == std::string::npos) ++i;
    if (i >= lines.size()) break;
    // Set as soon as a header is seen, even when no data line follows, so such a file is never
    // read again as plain text.
    hadHeader = true;
    ++i;
    while (i < lines.size() && UpperTrim(lines[i]) != "<DATA>") ++i;
    if (i >= lines.size()) break;
    ++i;
    for (; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      const std::vector<std::string> tokens = Tokens(line);
      const std::string word = tokens.empty() ? std::string() : UpperTrim(tokens[0]);
      if (word == "</DATA>") {
        ++i;
        // Leaves only this section; the outer loop goes on to look for another header.
        break;
      }
      if (word != "BUS") continue;
      // The line BUS 'NORTH' 'EAST' 138.0 101 201 gives the name NORTH and the area EAST. The
      // remaining tokens are 138.0 as voltage, 101 as present and 201 as new number.
      std::size_t pos = AsciiUpperText(line).find("BUS") + 3;
      const std::optional<std::string> name = NextQuoted(line, pos);
      if (!name) continue;
      const std::optional<std::string> area = NextQuoted(line, pos);
      if (!area) continue;
      const std::vector<std::string> rest = Tokens(std::string_view(line).substr(pos));
      if (rest.size() < 2) continue;
      const double kv = DotOrLocaleStrToRealDef(rest[0], 0);
      const std::int32_t present = IntegerToken(rest[1]).value_or(0);
      // A line without a third token is skipped, while a third token that is no number is taken as
      // new number 0.
      if (present == 0 || known(present) || rest.size() < 3) continue;
      const std::int32_t newNumber = IntegerToken(rest[2]).value_or(0);
      added.push_back(std::make_unique<TBusNumberSwap>(present, newNumber, *name, *area,
                                                       static_cast<float>(kv), false));
    }
  }
  for (auto& r : added) Add(std::move(r));
  SortPresentThenNew();
  RemoveDuplicatePresentNumbers();
  return true;
}

bool TBusNumberSwapList::ReadPlainSwapText(std::string_view text) {
  SortPresentThenNew();
  // Held back until the whole text has been read, so that an error part way leaves the list with
  // its old records only.
  std::vector<std::unique_ptr<TBusNumberSwap>> added;
  auto known = [&](std::int32_t number) {
    if (ContainsPresentNumber(number)) return true;
    return std::any_of(added.begin(), added.end(),
                       [number](const auto& r) { return r->PresentNumber == number; });
  };
  for (const std::string& line : SplitLines(text)) {
    // The first token: the present number (skipped when 0, not a number or missing).
    std::size_t pos = line.find_first_not_of(" ,\t");
    if (pos == std::string::npos) continue;
    std::size_t end = line.find_first_of(" ,\t", pos);
    if (end == std::string::npos) end = line.size();
    // Lines that begin with a word, such as column titles, give 0 here and are passed over.
    const std::int32_t present = IntegerToken(std::string_view(line).substr(pos, end - pos)).value_or(0);
    if (present == 0 || known(present)) continue;
    pos = line.find_first_not_of(" ,\t", end);
    if (pos == std::string::npos) {
      // A present number with nothing after it: nothing of this read stays.
      KyShowMessage(GetMsgText(kMsgSection, "KYS_Msg_Therewasanerrorreadingfromthisfile"), true);
      return false;
    }
    end = line.find_first_of(" ,\t", pos);
    const std::int32_t newNumber =
        IntegerToken(std::string_view(line).substr(pos, (end == std::string::npos ? line.size() : end) - pos))
            .value_or(0);
    std::string name;
    if (end != std::string::npos) {
      // The name starts right after the separator and ends at the next blank. In "101 201 NORTH 5"
      // it is NORTH, and the rest of the line is not used.
      const std::size_t from = end + 1;
      const std::size_t blank = line.find(' ', from);
      name = TrimCopy(std::string_view(line).substr(from, blank == std::string::npos ? std::string::npos
                                                                                    : blank - from + 1));
    }
    // This form has no area or voltage columns, so the area is left empty and 138 kV is filled in.
    added.push_back(std::make_unique<TBusNumberSwap>(present, newNumber, name, "", 138.0F, false));
  }
  for (auto& r : added) Add(std::move(r));
  SortPresentThenNew();
  RemoveDuplicatePresentNumbers();
  return true;
}

// ---- Binary form ----

void TBusNumberSwapList::WriteToStream(TKyStream& stream) const {
  // Texts are stored as a 16-bit length and their bytes; anything beyond 32767 bytes is cut so
  // that the length fits.
  auto writeText = [&stream](const std::string& text) {
    const auto length = static_cast<std::int16_t>(std::min<std::size_t>(text.size(), 32767));
    stream.WriteValue(length);
    stream.WriteExact(text.data(), static_cast<std::size_t>(length));
  };
  for (const auto& r : records_) {
    // A negative number marks the end of the list for the reader, so a record with one cannot be
    // written.
    if (r->PresentNumber < 0) continue;
    // The order of the fields from here on is the format itself and must match ReadFromStream. The
    // Ambiguous mark is not stored.
    stream.WriteValue(r->PresentNumber);
    writeText(r->Name);
    stream.WriteValue(r->NewNumber);
    stream.WriteValue(static_cast<std::uint8_t>(r->Swap ? 1 : 0));
    writeText(r->AreaName);
    stream.WriteValue(r->NomKV);
  }
  stream.WriteValue(static_cast<std::int32_t>(-1));
}

bool TBusNumberSwapList::ReadFromStream(TKyStream& stream) {
  auto readText = [&stream](std::string& text) {
    std::int16_t length = 0;
    // The length is checked against what is left in the stream before memory is set aside for it.
    if (!stream.ReadValue(length) || length < 0 || length > stream.Remaining()) return false;
    text.assign(static_cast<std::size_t>(length), '\0');
    return stream.ReadExact(text.data(), text.size());
  };
  bool ok = false;
  for (;;) {
    std::int32_t present = 0;
    if (!stream.ReadValue(present)) break;
    // Only the end mark makes the read a success. A stream that simply stops returns false.
    if (present < 0) {
      ok = true;
      break;
    }
    auto r = std::make_unique<TBusNumberSwap>();
    r->PresentNumber = present;
    std::uint8_t swap = 0;
    std::string area;
    // A record cut short is dropped, but those read before it stay in the list.
    if (!readText(r->Name) || !stream.ReadValue(r->NewNumber) || !stream.ReadValue(swap) ||
        !readText(area) || !stream.ReadValue(r->NomKV))
      break;
    r->Swap = swap != 0;
    r->SetAreaName(area);
    Add(std::move(r));
  }
  // Done after a failed read as well, so the list is always left in searchable order.
  SortPresentThenNew();
  RemoveDuplicatePresentNumbers();
  return ok;
}

// ---- Renumbering ----

int TBusNumberSwapList::RenumberCase(TPowerSystem& ps, IKySwapProgress* progress) {
  // The look-ups below search the list by present number.
  SortPresentThenNew();
  const int maximum = ps.BusCount();
  if (progress) {
    progress->SetPosition(0);
    progress->SetMessage(GetBmcText(kProgressSection, "KYS_BMC_Pleasewaitwhilethebusnumbersinthecaseareupdated"));
    progress->SetMaximum(maximum);
  }
  // Old number to new number for the buses that really changed; the DC lines are updated from it
  // below.
  std::unordered_map<std::int32_t, std::int32_t> changed;
  changed.reserve(static_cast<std::size_t>(Count()));
  int count = 0;
  int done = 0;
  // Groups still to be made take their places by the numbers they were formed with.
  ps.MakeLoneTopologyGroups();
  for (TBus* bus : ps.Buses()) {
    const std::int32_t old = bus->GetBusNum();
    // Each bus is visited once and looked up by the number it had before, so 10 to 20 and 20 to 10
    // both come out right.
    const std::int32_t n = NewNumberFor(old, false);
    if (n != old && n > 0) {
      bus->SetBusNum(n);
      changed.emplace(old, n);
      ++count;
    }
    StepProgress(progress, ++done, maximum);
  }
  if (progress)
    progress->SetMessage(GetBmcText(kProgressSection, "KYS_BMC_Finishedrenumberingbusesnowrenumberingotherobjects"));
  // DC lines are given a look-up through the map, so a number that no bus of the case gave up
  // stays as it is.
  ps.RefreshDCLineBusNumbers([&changed](std::int32_t number) {
    const auto it = changed.find(number);
    return it == changed.end() ? number : it->second;
  });
  // The case was ordered by the old numbers, so it is sorted again once all new numbers are in
  // place.
  ps.ResortAfterBusRenumbering();
  if (count > 0) {
    ps.SetModified(true);
    ps.MarkCaseModified();
  }
  return count;
}

// The result counts changed numbers and not objects: a branch whose two ends both change adds 2.
int TBusNumberSwapList::RelinkOneline(IKyCaseOneline& oneline, bool zeroIfMissing,
                                      IKySwapProgress* progress) {
  SortPresentThenNew();
  const std::vector<IKyRenumberableDisplay*> objects = oneline.DisplayObjects();
  const int maximum = static_cast<int>(objects.size());
  if (progress) {
    progress->SetPosition(0);
    progress->SetMessage(GetBmcText(kProgressSection, "KYS_BMC_Pleasewaitwhilethebusnumbersonallopenonelines"));
    progress->SetMaximum(maximum);
  }
  int counter = 0;
  int done = 0;
  for (IKyRenumberableDisplay* object : objects) {
    RelinkDisplayObject(*object, zeroIfMissing, counter);
    StepProgress(progress, ++done, maximum);
  }
  if (progress) progress->SetMessage(GetBmcText(kProgressSection, "KYS_BMC_Relinkingallobjectspleasewait"));
  return counter;
}

void TBusNumberSwapList::RelinkDisplayObject(IKyRenumberableDisplay& object, bool zeroIfMissing,
                                             int& counter) {
  auto replace = [&](int which) {
    const std::int32_t old = object.GetStoredNumber(which);
    const std::int32_t n = NewNumberFor(old, zeroIfMissing);
    // The number is written back in any case, also when it is 0 for a missing entry, but a 0 is
    // not counted as a change.
    object.SetStoredNumber(which, n);
    if (n != old && n != 0) ++counter;
  };
  switch (object.NumberKind()) {
    case TKyDisplayNumberKind::Bus: replace(0); break;
    case TKyDisplayNumberKind::Branch:
    case TKyDisplayNumberKind::LineField:
      replace(0);
      replace(1);
      break;
    case TKyDisplayNumberKind::MultiLine: {
      const std::int32_t own = object.GetStoredNumber(2);
      // Which end the third number belongs to must be found before the ends are replaced. With
      // ends 10 and 20, third number 20 and a swap of 20 to 25, it follows end 1 and becomes 25.
      const int side = own == object.GetStoredNumber(0) ? 0 : own == object.GetStoredNumber(1) ? 1 : -1;
      replace(0);
      replace(1);
      if (object.LinkedBusNumber() != 0) object.SetStoredNumber(2, object.LinkedBusNumber());
      // Comes after the linked bus number so that a known end takes precedence over it.
      if (side >= 0) object.SetStoredNumber(2, object.GetStoredNumber(side));
      break;
    }
    case TKyDisplayNumberKind::ThreeWinding:
      replace(0);
      replace(1);
      replace(2);
      break;
    default: break;
  }
}

// Each check gets the order it needs, and the list is left sorted by present number whatever the
// result. The first kind of fault ends the checking, so later kinds are not logged in that run.
TBusSwapRefusal CheckBusSwapList(TBusNumberSwapList& list, const TPowerSystem& ps, bool log) {
  list.SortEffectiveNewThenPresent();
  const bool duplicateNew = list.CheckDuplicateNewNumbers(log);
  list.SortPresentThenNew();
  if (duplicateNew) return TBusSwapRefusal::DuplicateNew;
  if (list.CheckDuplicatePresentNumbers(log)) return TBusSwapRefusal::DuplicatePresent;
  if (list.CheckNewNumbersAgainstCase(ps, log)) return TBusSwapRefusal::NewNumberInCase;
  return TBusSwapRefusal::None;
}

// ---------------------------------------------------------------------------------------
// Auxiliary data

TKyObject* FindOrCreateBusSwapRecord(TPowerSystem& ps, const TKyKeyLayout& keys,
                                     const std::vector<std::string>& values,
                                     std::string& errorText, bool& created,
                                     std::uint8_t& creationMode) {
  // Without a key there is nothing to look up; the result is null and no error text is set.
  if (keys.KeyPositions.empty()) return nullptr;
  const std::optional<std::int32_t> number =
      IntegerToken(KyRecordValue(values, keys.KeyPositions.front()));
  if (!number) {
    errorText = "The present bus number of a bus number swap record must be a number.";
    return nullptr;
  }
  TBusNumberSwapList& list = ps.BusSwapList();
  // An existing record is returned with Created left as it was. The scan is needed because records
  // added by this function are not in sorted order.
  if (TBusNumberSwap* r = list.FindByPresentNumber(*number)) return r;
  if (!ps.CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
  // Starts with no new number and the flag off, so the record renumbers nothing before its other
  // fields are filled in.
  auto r = std::make_unique<TBusNumberSwap>(*number, 0, "", "", 0.0F, false);
  created = true;
  return list.Add(std::move(r));
}

// ---------------------------------------------------------------------------------------
// Open onelines

namespace {
// Created on first use, so it can be set during program start whatever the order in which files
// are initialised.
TKyOpenOnelinesProvider& OnelinesProvider() {
  static TKyOpenOnelinesProvider provider;
  return provider;
}
}  // namespace

// Returns the previous provider so that a caller can put it back later.
TKyOpenOnelinesProvider SetOpenOnelinesProvider(TKyOpenOnelinesProvider provider) {
  TKyOpenOnelinesProvider old = std::move(OnelinesProvider());
  OnelinesProvider() = std::move(provider);
  return old;
}

std::vector<IKyCaseOneline*> OpenCaseOnelines() {
  // Without a provider there are simply no open onelines. The list may hold null entries and
  // generated onelines, which OpenDrawnOnelines leaves out.
  return OnelinesProvider() ? OnelinesProvider()() : std::vector<IKyCaseOneline*>{};
}

std::vector<IKyCaseOneline*> OpenDrawnOnelines() {
  std::vector<IKyCaseOneline*> out;
  for (IKyCaseOneline* o : OpenCaseOnelines())
    if (o && !o->IsAutoGenerated()) out.push_back(o);
  return out;
}

}  // namespace ky
