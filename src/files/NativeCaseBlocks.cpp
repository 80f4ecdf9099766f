// The blocks of the native case file that the case's elements and settings built so far
// fill, and the places of the blocks that later subsystems register.
#include <algorithm>
#include <cstdint>
#include <map>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "case/CTGSet.h"
#include "network/records/ConnStatus.h"
#include "case/OPFSystem.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/TopologyOptions.h"
#include "files/NativeCaseFile.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/Windows1252Text.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFOlderBlock.h"
#include "files/CaseInitialScript.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "case/Direction.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/TransmissionCorridor.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Subsystem.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "objects/CustomFieldDescriptions.h"
#include "plots/PlotList.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSSolution.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyDataObject.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/Schedule.h"
#include "objects/SupplementalData.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

namespace block = native_case_block;

// ---- Sections of records ----

bool Fail(TNativeCaseReadContext& c, const std::string& text) {
  c.ErrorText = text;
  return false;
}
bool Fail(TNativeCaseWriteContext& c, const std::string& text) {
  if (c.ErrorText.empty()) c.ErrorText = text;
  return false;
}

// The int32 record count of a section, then each record as its class writes it.
template <class Item>
bool WriteRecords(TNativeCaseWriteContext& c, const std::vector<Item*>& items) {
  if (items.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return Fail(c, "Too many records for one section.");
  if (!c.Stream.WriteValue(static_cast<std::int32_t>(items.size())))
    return Fail(c, "The stream did not take a record count.");
  for (const Item* item : items)
    if (!item->SaveToStream(c.Stream, c.Version, &c.ErrorText)) return false;
  return true;
}

// Reads a section's record count, which every record (of at least one byte) must find room
// for in the block.
bool ReadCount(TNativeCaseReadContext& c, std::int32_t& count, const char* what) {
  if (!c.Stream.ReadValue(count)) return Fail(c, std::string("the ") + what + " count is missing");
  if (count < 0 || count > c.Stream.Remaining())
    return Fail(c, std::string("the ") + what + " count (" + std::to_string(count) +
                       ") is more than the block can hold");
  return true;
}

// Reads a section's record count, then each record through readOne, which says whether it
// could.
template <class ReadOne>
bool ReadEach(TNativeCaseReadContext& c, const char* what, ReadOne readOne) {
  std::int32_t count = 0;
  if (!ReadCount(c, count, what)) return false;
  for (std::int32_t i = 0; i < count; ++i)
    if (!readOne()) return false;
  return true;
}

// The objects a list owns, in its order.
template <class Item>
std::vector<const Item*> Pointers(const std::vector<std::unique_ptr<Item>>& owned) {
  std::vector<const Item*> items;
  items.reserve(owned.size());
  for (const auto& item : owned) items.push_back(item.get());
  return items;
}

// Skips an object's label record without giving the labels to the case.
bool SkipLabels(const TKyDataObject& object, TKyStream& stream, int version) {
  if (!object.KeepsLabels(&stream, version)) return true;
  std::int32_t length = 0;
  if (!stream.ReadValue(length) || length < 0 || length > stream.Remaining()) return false;
  stream.SetPosition(stream.Position() + length);
  return true;
}

// An object read but not kept: the case forgets its labels before it goes.
void ForgetLabels(TPowerSystem& ownerCase, const TKyObject* object) {
  if (TKyLabelObjectManager* labels = ownerCase.LabelManager()) labels->RemoveLabels(object);
}

// A record the case refused: the record is read again from its start without the case; a
// whole record is left out (and the reason, when there is one, reported), a damaged one
// ends the read.
template <class Parse>
bool LeaveOut(TNativeCaseReadContext& c, std::int64_t start, const std::string& reason,
              Parse parseWhole) {
  c.Stream.SetPosition(start);
  std::string damage;
  if (!parseWhole(damage)) return Fail(c, damage.empty() ? reason : damage);
  if (!reason.empty()) c.Warn(reason);
  return true;
}

std::string WithoutBus(const std::string& what, std::int32_t bus) {
  return what + " is left out: the case has no bus " + std::to_string(bus) + ".";
}

// ---- The case's settings (the options block) ----

// Option rows whose values travel with a case: the case-specific ones of every tool.
std::vector<const TApplicationOptionsClass*> OptionClasses() {
  std::vector<const TApplicationOptionsClass*> classes;
  for (int subMode = 0; subMode < KyOptionClassRegistrySize; ++subMode)
    if (const TApplicationOptionsClass* cls = OptionClassRegistry(subMode))
      if (std::find(classes.begin(), classes.end(), cls) == classes.end()) classes.push_back(cls);
  return classes;
}

std::vector<const TOptionFieldDef*> CaseOptions(const TApplicationOptionsClass& cls) {
  std::vector<const TOptionFieldDef*> rows;
  std::set<std::string> names;
  for (const TApplicationOptionsClass* c = &cls; c; c = c->OptionsParent())
    for (const TOptionFieldDef& d : c->OwnOptions())
      if (d.Reset == TOptionReset::Case && !d.Name.empty() && names.insert(d.Name).second)
        rows.push_back(&d);
  return rows;
}

// A class's case options by upper-cased name, looked up by any name without making its
// upper-cased copy; made once per class (the classes and their rows live as long as the
// program).
struct TAsciiCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return AsciiCompareText(a, b) < 0; }
};
using TCaseOptionIndex = std::map<std::string, const TOptionFieldDef*, TAsciiCaseLess>;
const TCaseOptionIndex& CaseOptionIndex(const TApplicationOptionsClass& cls) {
  static std::mutex mutex;
  static std::map<const TApplicationOptionsClass*, TCaseOptionIndex> indexes;
  const std::lock_guard lock(mutex);
  auto [at, made] = indexes.try_emplace(&cls);
  if (made)
    for (const TOptionFieldDef* d : CaseOptions(cls)) at->second.emplace(AsciiUpperText(d->Name), d);
  return at->second;
}

enum TOptionValueKind : std::uint8_t { kBoolean = 1, kInteger = 2, kReal = 3, kText = 4 };

bool WriteOption(TKyStream& s, const TOptionFieldDef& d) {
  if (!WriteString16(d.Name, s)) return false;
  switch (d.Kind) {
    case TOptionKind::Boolean:
      return s.WriteValue(static_cast<std::uint8_t>(kBoolean)) &&
             s.WriteValue(static_cast<std::uint8_t>(d.GetBoolean && d.GetBoolean() ? 1 : 0));
    case TOptionKind::Integer:
    case TOptionKind::Enumeration:
      return s.WriteValue(static_cast<std::uint8_t>(kInteger)) &&
             s.WriteValue(static_cast<std::int64_t>(d.GetInteger ? d.GetInteger() : 0));
    case TOptionKind::Real:
      return s.WriteValue(static_cast<std::uint8_t>(kReal)) &&
             s.WriteValue(static_cast<double>(d.GetReal ? d.GetReal() : 0.0L));
    case TOptionKind::Text:
      return s.WriteValue(static_cast<std::uint8_t>(kText)) &&
             WriteStringToStream(d.GetText ? d.GetText() : std::string(), s);
  }
  return false;
}

constexpr const char* kInitialScriptSection = "INITIALSCRIPT";

bool WriteSettings(TNativeCaseWriteContext& c) {
  TKyStream& s = c.Stream;
  bool ok = s.WriteValue(c.Case.GetSysFreqModel());
  ok = ok && s.WriteValue(GetOutageBlinkInterval()) && s.WriteValue(GetOutageBlinkColour()) &&
       s.WriteValue(static_cast<std::uint8_t>(GetOutageBlinkingOn() ? 1 : 0));
  const std::vector<const TApplicationOptionsClass*> classes = OptionClasses();
  ok = ok && s.WriteValue(static_cast<std::int32_t>(classes.size()));
  for (const TApplicationOptionsClass* cls : classes) {
    const std::vector<const TOptionFieldDef*> rows = CaseOptions(*cls);
    ok = ok && WriteString16(cls->objectName(), s) &&
         s.WriteValue(static_cast<std::int32_t>(rows.size()));
    for (const TOptionFieldDef* d : rows) ok = ok && WriteOption(s, *d);
  }
  // The initial event script follows the options, only when the case has one.
  if (!CaseInitialScript().empty())
    ok = ok && WriteString16(kInitialScriptSection, s) && WriteStringToStream(CaseInitialScript(), s);
  return ok || Fail(c, "The stream did not take the case's settings.");
}

// One option value as read; applied through the row's setter.
struct TReadOption {
  const TOptionFieldDef* Row = nullptr;
  std::uint8_t Kind = 0;
  std::int64_t Integer = 0;
  double Real = 0;
  std::string Text;
};

bool ReadSettings(TNativeCaseReadContext& c) {
  TKyStream& s = c.Stream;
  std::int16_t frequencyModel = 0;
  std::uint8_t blinking[TKyOutageBlinkingInfo::RecordSize] = {};
  std::int32_t classCount = 0;
  if (!s.ReadValue(frequencyModel) || !s.ReadExact(blinking, sizeof blinking) ||
      !s.ReadValue(classCount))
    return Fail(c, "the settings end early");
  c.Case.SetSysFreqModel(frequencyModel);
  if (classCount < 0 || classCount > s.Remaining())
    return Fail(c, "the number of option classes is not possible");
  const std::vector<const TApplicationOptionsClass*> known = OptionClasses();
  std::vector<std::string> knownNames;
  knownNames.reserve(known.size());
  for (const TApplicationOptionsClass* candidate : known) knownNames.push_back(candidate->objectName());
  auto options = std::make_shared<std::vector<TReadOption>>();
  for (std::int32_t k = 0; k < classCount; ++k) {
    std::string className;
    std::int32_t count = 0;
    if (!ReadString16(s, className) || !s.ReadValue(count) || count < 0 || count > s.Remaining())
      return Fail(c, "the options are damaged");
    const TApplicationOptionsClass* cls = nullptr;
    for (std::size_t j = 0; j < known.size(); ++j)
      if (AsciiCompareText(knownNames[j], className) == 0) cls = known[j];
    const TCaseOptionIndex* rows = cls ? &CaseOptionIndex(*cls) : nullptr;
    int unknown = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      TReadOption option;
      std::string name;
      bool ok = ReadString16(s, name) && s.ReadValue(option.Kind);
      std::uint8_t flag = 0;
      switch (option.Kind) {
        case kBoolean:
          ok = ok && s.ReadValue(flag);
          option.Integer = flag != 0;
          break;
        case kInteger: ok = ok && s.ReadValue(option.Integer); break;
        case kReal: ok = ok && s.ReadValue(option.Real); break;
        case kText: ok = ok && ReadStringFromStream(s, option.Text); break;
        default: ok = false;
      }
      if (!ok) return Fail(c, "the options of " + className + " are damaged");
      option.Row = nullptr;
      if (rows)
        if (const auto row = rows->find(std::string_view(name)); row != rows->end()) option.Row = row->second;
      if (option.Row)
        options->push_back(std::move(option));
      else
        ++unknown;
    }
    if (unknown > 0)
      c.Warn(std::to_string(unknown) + " options of " + className +
             " stored with the case are not known to this version and are left out.");
  }
  // A section after the options: the case's initial event script.
  auto initialScript = std::make_shared<std::string>();
  if (s.Remaining() > 0) {
    std::string section;
    if (!ReadString16(s, section) || AsciiCompareText(section, kInitialScriptSection) != 0 ||
        !ReadStringFromStream(s, *initialScript) || s.Remaining() != 0)
      return Fail(c, "the initial event script of the settings is damaged");
  }
  TPowerSystem* readCase = &c.Case;
  auto blinkingRecord = std::make_shared<TKyMemoryStream>(
      std::vector<std::uint8_t>(std::begin(blinking), std::end(blinking)));
  IKyLogSink* log = c.Log;
  c.OnSuccess([blinkingRecord, options, log, initialScript, readCase] {
    ReadOutageBlinkingRecord(*blinkingRecord);
    for (const TReadOption& o : *options) {
      const TOptionFieldDef& d = *o.Row;
      std::string message;
      bool taken = false;
      if (o.Kind == kBoolean && d.SetBoolean) taken = d.SetBoolean(o.Integer != 0, message);
      else if (o.Kind == kInteger && d.SetInteger) taken = d.SetInteger(o.Integer, message);
      else if (o.Kind == kReal && d.SetReal) taken = d.SetReal(o.Real, message);
      else if (o.Kind == kText && d.SetText) taken = d.SetText(o.Text, message);
      if (!taken && !message.empty() && log)
        log->AddLine(UTF8ToWide("Option " + d.Name + " of the case is not taken: " + message),
                     false);
    }
    SetCaseInitialScript(*initialScript);
    RunCaseInitialScript(*readCase, *initialScript);
  });
  return true;
}

// ---- The real-time study options ----
// Process-wide like the case settings: taken only when the whole case was read.

bool WriteTopologyOptions(TNativeCaseWriteContext& c) {
  return TKyTPOptions::WriteValues(TopologyProcessingOptions().Values(), c.Stream) ||
         Fail(c, "The stream did not take the real-time study options.");
}

bool ReadTopologyOptions(TNativeCaseReadContext& c) {
  if (c.Stream.Remaining() == 0) return true;  // a file that stored none
  TKyTPOptionValues values = TopologyProcessingOptions().Values();
  if (!TKyTPOptions::ReadValues(c.Stream, values, c.ErrorText)) return false;
  c.OnSuccess([values] { TopologyProcessingOptions().SetValues(values); });
  return true;
}

// ---- Custom field descriptions ----

bool WriteCustomFieldDescriptions(TNativeCaseWriteContext& c) {
  return KyCustomFieldDescriptionList().WriteToStream(c.Stream, c.Version) ||
         Fail(c, "The stream did not take the custom field descriptions.");
}

bool ReadCustomFieldDescriptions(TNativeCaseReadContext& c) {
  // Read into a list of its own: the program's list takes it only when the whole case was
  // read. The types found for the names are kept for that second reading.
  auto read = std::make_shared<TCustomFieldTypeDescriptionList>();
  auto types = std::make_shared<std::map<std::string, const TKyObjectClass*>>();
  TPowerSystem& ownerCase = c.Case;
  const TKyObjectClassResolver resolve = [&ownerCase, types](std::string_view name) {
    const TKyObjectClass* cls = ownerCase.FindObjectClass(name, false);
    (*types)[std::string(name)] = cls;
    return cls;
  };
  std::string error;
  if (!read->ReadFromStream(c.Stream, c.Version, false, resolve, error)) return Fail(c, error);
  const int version = c.Version;
  c.OnSuccess([read, types, version] {
    TKyMemoryStream copy;
    read->WriteToStream(copy, version);
    copy.SetPosition(0);
    std::string ignored;
    KyCustomFieldDescriptionList().ReadFromStream(
        copy, version, false,
        [types](std::string_view name) -> const TKyObjectClass* {
          const auto found = types->find(std::string(name));
          return found == types->end() ? nullptr : found->second;
        },
        ignored);
  });
  return true;
}

// ---- Limit sets ----

bool WriteLimitSets(TNativeCaseWriteContext& c) {
  std::vector<const TLimitSet*> sets;
  for (int i = 0; i < c.Case.LimitSetCount(); ++i) sets.push_back(c.Case.GetLimitSetByIndex(i));
  return WriteRecords(c, sets);
}

// The file's sets replace the case's (a file without sets keeps the set every case has).
bool ReadLimitSets(TNativeCaseReadContext& c) {
  std::int32_t count = 0;
  if (!ReadCount(c, count, "limit set")) return false;
  std::vector<std::unique_ptr<TLimitSet>> sets;
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TLimitSet> set = TLimitSet::CreateFromStream(c.Stream, c.Version, &c.Case, &c.ErrorText);
    if (!set) return false;
    sets.push_back(std::move(set));
  }
  if (sets.empty()) return true;
  c.Case.FreeLimitSets();
  for (auto& set : sets) c.Case.AppendLimitSet(std::move(set));
  return true;
}

// ---- MW transactions ----
// The record: the two area numbers (int32), the amount, buy and sell price (singles, per
// unit), start and end time (doubles, seconds of the day), start and end day (int16),
// schedule kind, firm, enabled and ID (bytes), ramp (single, seconds), then an int32 count
// of wheeling areas and for each its number (int32) and tariff (single).

constexpr std::int64_t kMWTransactionRecordBytes = 4 + 4 + 3 * 4 + 2 * 8 + 2 * 2 + 4 + 4 + 4;
constexpr std::int64_t kWheelRecordBytes = 4 + 4;

bool WriteMWTransactions(TNativeCaseWriteContext& c) {
  TKyStream& s = c.Stream;
  const auto& transactions = c.Case.MWTransactions();
  bool ok = s.WriteValue(static_cast<std::int32_t>(transactions.size()));
  auto areaNumber = [](const TArea* area) { return static_cast<std::int32_t>(area ? area->GetNumber() : 0); };
  for (const auto& t : transactions) {
    ok = ok && s.WriteValue(areaNumber(t->GetFirstArea())) && s.WriteValue(areaNumber(t->GetSecondArea())) &&
         s.WriteValue(t->GetMW()) && s.WriteValue(t->GetBuyPrice()) && s.WriteValue(t->GetSellPrice()) &&
         s.WriteValue(t->GetStartTime()) && s.WriteValue(t->GetEndTime()) &&
         s.WriteValue(static_cast<std::int16_t>(t->GetStartDay())) &&
         s.WriteValue(static_cast<std::int16_t>(t->GetEndDay())) && s.WriteValue(t->GetScheduleKind()) &&
         s.WriteValue(static_cast<std::uint8_t>(t->GetFirm() ? 1 : 0)) &&
         s.WriteValue(static_cast<std::uint8_t>(t->GetEnabled() ? 1 : 0)) &&
         s.WriteValue(static_cast<std::uint8_t>(t->GetID())) && s.WriteValue(t->GetRamp()) &&
         s.WriteValue(static_cast<std::int32_t>(t->GetWheelCount()));
    for (const auto& wheel : t->GetWheels())
      ok = ok && s.WriteValue(areaNumber(wheel->GetArea())) && s.WriteValue(wheel->GetTariff());
  }
  return ok || Fail(c, "The stream did not take the MW transactions.");
}

bool ReadMWTransactions(TNativeCaseReadContext& c) {
  TKyStream& s = c.Stream;
  std::int32_t count = 0;
  if (!ReadCount(c, count, "MW transaction")) return false;
  if (count > s.Remaining() / kMWTransactionRecordBytes)
    return Fail(c, "the MW transaction count (" + std::to_string(count) + ") is more than the block can hold");
  std::vector<std::unique_ptr<TMWTransaction>> read;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t first = 0, second = 0, wheels = 0;
    float mw = 0, buy = 0, sell = 0, ramp = 0;
    double start = 0, end = 0;
    std::int16_t startDay = 0, endDay = 0;
    std::uint8_t kind = 0, firm = 0, enabled = 0, id = 0;
    if (!(s.ReadValue(first) && s.ReadValue(second) && s.ReadValue(mw) && s.ReadValue(buy) &&
          s.ReadValue(sell) && s.ReadValue(start) && s.ReadValue(end) && s.ReadValue(startDay) &&
          s.ReadValue(endDay) && s.ReadValue(kind) && s.ReadValue(firm) && s.ReadValue(enabled) &&
          s.ReadValue(id) && s.ReadValue(ramp) && s.ReadValue(wheels)))
      return Fail(c, "an MW transaction record ends early");
    if (wheels < 0 || wheels > s.Remaining() / kWheelRecordBytes)
      return Fail(c, "an MW transaction's wheeling count (" + std::to_string(wheels) + ") is not possible");
    TArea* firstArea = c.Case.GetAreaByNumber(first);
    TArea* secondArea = c.Case.GetAreaByNumber(second);
    auto t = std::make_unique<TMWTransaction>(&c.Case, firstArea, secondArea, mw);
    t->SetPrices(buy, sell);
    t->SetTimes(start, end);
    t->SetDays(startDay, endDay);
    t->SetScheduleKind(kind);
    t->SetFirm(firm != 0);
    t->SetEnabled(enabled != 0);
    t->SetID(static_cast<char>(id));
    t->SetRamp(ramp);
    for (std::int32_t k = 0; k < wheels; ++k) {
      std::int32_t number = 0;
      float tariff = 0;
      if (!s.ReadValue(number) || !s.ReadValue(tariff)) return Fail(c, "an MW transaction record ends early");
      if (TArea* area = c.Case.GetAreaByNumber(number))
        t->AddWheel(area, tariff);
      else
        c.Warn("MW transaction between areas " + std::to_string(first) + " and " + std::to_string(second) +
               ": the wheeling area " + std::to_string(number) + " is not in the case and is left out.");
    }
    if (!firstArea || !secondArea) {
      c.Warn("MW transaction between areas " + std::to_string(first) + " and " + std::to_string(second) +
             " is left out: the case does not hold both areas.");
      continue;
    }
    read.push_back(std::move(t));
  }
  // The case's list runs newest first, as written: add from the last.
  for (auto it = read.rbegin(); it != read.rend(); ++it) c.Case.AddMWTransaction(std::move(*it));
  return true;
}

// ---- Correction tables ----

bool WriteXFCorrections(TNativeCaseWriteContext& c) {
  TXFCorrectionList& list = c.Case.XFCorrections();
  std::vector<const TXFCorrection*> tables;
  for (int i = 0; i < list.Count(); ++i) tables.push_back(list.Get(i));
  return WriteRecords(c, tables);
}

bool ReadXFCorrections(TNativeCaseReadContext& c) {
  std::int32_t count = 0;
  if (!ReadCount(c, count, "correction table")) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    TXFCorrectionRecord record;
    if (!TXFCorrection::ReadRecord(c.Stream, c.Version, record, &c.ErrorText)) return false;
    auto table = std::make_unique<TXFCorrection>(&c.Case, record.Name, record.Number);
    table->SetPoints(&record.Positions, &record.Factors);
    std::string refused;
    if (!c.Case.XFCorrections().Add(std::move(table), &refused))
      c.Warn("Correction table " + std::to_string(record.Number) + " is left out: " + refused);
  }
  return true;
}

// ---- The save's log ----

// One line of the save's log.
void LogSaveLine(TNativeCaseWriteContext& c, const std::string& text) {
  if (IKyLogSink* sink = c.Log ? c.Log : GetKyLogSink()) sink->AddLine(UTF8ToWide(text), false);
}

// What an older version's records cannot keep: one counted line of the save's log per kind.
void LogNotKept(TNativeCaseWriteContext& c, const std::string& what, std::size_t count, const std::string& one,
                const std::string& many) {
  if (count == 0) return;
  LogSaveLine(c, what + " of " + std::to_string(count) + " " + (count == 1 ? one : many) +
                     " were not written (the case file's version keeps none)");
}

// An older version keeps names of 8 characters: the names it cuts are one counted line.
bool NameIsCut(const std::string& name) { return TrimCopy(name).size() > 8; }
// The name as such a version keeps it.
std::string KeptName(const std::string& name) { return TrimCopy(TrimCopy(name).substr(0, 8)); }

void LogNamesCut(TNativeCaseWriteContext& c, std::size_t count, const std::string& kind) {
  if (count == 0) return;
  LogSaveLine(c, std::to_string(count) + " " + kind + (count == 1 ? " name was" : " names were") +
                     " cut to 8 characters (the case file's version's width)");
}

// Whether a bus's device has an area or zone of its own (other than its bus's).
template <class Device>
bool DeviceAreaZoneIsOwn(const Device& d) {
  const TBus* bus = d.GetBus();
  return bus && (d.GetAreaNum() != bus->GetAreaNum() || d.GetZoneNum() != bus->GetZoneNum());
}

// ---- Areas, zones ----

bool WriteAreas(TNativeCaseWriteContext& c) {
  if (c.Version < KyAreaVersionTextName)
    LogNamesCut(c, static_cast<std::size_t>(std::count_if(c.Case.Areas().begin(), c.Case.Areas().end(),
                                                          [](const TArea* a) { return NameIsCut(a->GetName()); })),
                "area");
  return WriteRecords(c, c.Case.Areas());
}

bool ReadAreas(TNativeCaseReadContext& c) {
  std::int32_t count = 0;
  if (!ReadCount(c, count, "area")) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t slackNumber = 0;
    std::unique_ptr<TArea> area =
        TArea::CreateFromStream(c.Stream, c.Version, &c.Case, slackNumber, &c.ErrorText);
    if (!area) return false;
    const int number = area->GetNumber();
    if (c.Case.GetAreaByNumber(number)) {
      ForgetLabels(c.Case, area.get());
      c.Warn("A second record of area " + std::to_string(number) + " is left out.");
      continue;
    }
    TArea* added = c.Case.AddArea(area.release(), number, 0, 0, nullptr, 0, "");
    if (!added) return Fail(c, "the case holds the most areas it can");
    if (slackNumber != 0) {
      TPowerSystem* ownerCase = &c.Case;
      const std::uint8_t status = added->GetAGCStatus();
      c.AfterRead([ownerCase, number, slackNumber, status] {
        TArea* linked = ownerCase->GetAreaByNumber(number);
        TBus* slack = ownerCase->GetBusByNumber(slackNumber);
        if (!linked || !slack) return;
        linked->SetSlackBus(slack);
        // Area Slack waited for its slack bus.
        linked->SetAGCStatus(status);
      });
    }
  }
  return true;
}

bool WriteZones(TNativeCaseWriteContext& c) {
  if (c.Version < KyZoneVersionTextName)
    LogNamesCut(c, static_cast<std::size_t>(std::count_if(c.Case.Zones().begin(), c.Case.Zones().end(),
                                                          [](const TZone* z) { return NameIsCut(z->GetName()); })),
                "zone");
  return WriteRecords(c, c.Case.Zones());
}

bool ReadZones(TNativeCaseReadContext& c) {
  std::int32_t count = 0;
  if (!ReadCount(c, count, "zone")) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TZone> zone = TZone::CreateFromStream(c.Stream, c.Version, &c.Case, &c.ErrorText);
    if (!zone) return false;
    const int number = zone->GetNumber();
    if (c.Case.GetZoneByNumber(number)) {
      ForgetLabels(c.Case, zone.get());
      c.Warn("A second record of zone " + std::to_string(number) + " is left out.");
      continue;
    }
    if (!c.Case.AddZone(zone.release(), number, false, ""))
      return Fail(c, "the case holds the most zones it can");
  }
  return true;
}

// ---- Buses and their devices ----

bool WriteBuses(TNativeCaseWriteContext& c) {
  if (c.Version < KyBusVersionOwnLimits)
    LogNotKept(c, "The own voltage limits",
               static_cast<std::size_t>(std::count_if(c.Case.Buses().begin(), c.Case.Buses().end(), [](const TBus* b) {
                 return b->GetUseOwnLimits() || b->HasOwnVoltLimitsLow() || b->HasOwnVoltLimitsHigh();
               })),
               "bus", "buses");
  if (c.Version < KyBusVersionLongBusName)
    LogNamesCut(c, static_cast<std::size_t>(std::count_if(c.Case.Buses().begin(), c.Case.Buses().end(),
                                                          [](const TBus* b) { return NameIsCut(b->GetName()); })),
                "bus");
  // A version without long names reads the default of the name it keeps.
  if (c.Version < KyBusVersionLongName)
    LogNotKept(c, "The long names other than the name and nominal kV",
               static_cast<std::size_t>(std::count_if(c.Case.Buses().begin(), c.Case.Buses().end(), [](const TBus* b) {
                 return b->GetLongName() != BusDefaultLongName(KeptName(b->GetName()), b->GetNomVolt());
               })),
               "bus", "buses");
  const auto busesWhere = [&c](auto&& kept) {
    return static_cast<std::size_t>(std::count_if(c.Case.Buses().begin(), c.Case.Buses().end(), kept));
  };
  if (c.Version < KyBusVersionLimitGroup)
    LogNotKept(c, "The limit sets other than the first",
               busesWhere([](const TBus* b) { return b->GetLimitGroup() != 1; }), "bus", "buses");
  if (c.Version < KyBusVersionOwner)
    LogNotKept(c, "The owners other than 1", busesWhere([](const TBus* b) { return b->GetOwnerNum() != 1; }), "bus",
               "buses");
  // The external-system marks of an equivalencing (a RAW file's change code, the
  // equivalencing dialog) belong to no bus record of any version.
  if (const std::size_t marked = busesWhere([](const TBus* b) { return b->IsExternal(); }); marked > 0)
    LogSaveLine(c, "The external-system marks of " + std::to_string(marked) + (marked == 1 ? " bus" : " buses") +
                       " were not written (the case file keeps none; they read back as the study system)");
  return WriteRecords(c, c.Case.Buses());
}

bool ReadBuses(TNativeCaseReadContext& c) {
  std::int32_t count = 0;
  if (!c.Stream.ReadValue(count)) return Fail(c, "the bus count is missing");
  if (count > KyMaxBuses - c.Case.BusCount()) {
    c.Code = KyCaseReadTooManyBuses;
    return Fail(c, "the case holds " + std::to_string(count) + " buses; at most " +
                       std::to_string(KyMaxBuses) + " can be read");
  }
  c.Stream.SetPosition(0);
  if (!ReadCount(c, count, "bus")) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const int before = c.Case.BusCount();
    TBus* bus = TBus::CreateFromCaseStream(c.Stream, c.Version, true, c.Case, &c.ErrorText);
    if (!bus) return false;
    if (c.Case.BusCount() == before)
      c.Warn("A second record of bus " + std::to_string(bus->GetBusNum()) + " is left out.");
    else if (bus->GetBusTypeCode() == KyBusTypeSlack)
      c.Case.AddSlackBus(bus);
  }
  // Generators, loads and shunts read their own area and zone numbers: once every device is
  // read, each is linked to its own groups (no group is made for a number the file lacks).
  TPowerSystem* ownerCase = &c.Case;
  c.AfterRead([ownerCase] {
    ownerCase->RelinkBusAreas(false);
    ownerCase->RelinkBusZones(false);
  });
  return true;
}

std::vector<const TBusLoad*> AllLoads(const TPowerSystem& ownerCase) {
  std::vector<const TBusLoad*> loads;
  for (const TBus* bus : ownerCase.Buses()) loads.insert(loads.end(), bus->Loads().begin(), bus->Loads().end());
  return loads;
}

std::vector<const TSwitchedSHunt*> AllSwitchedShunts(const TPowerSystem& ownerCase) {
  std::vector<const TSwitchedSHunt*> shunts;
  for (const TBus* bus : ownerCase.Buses())
    shunts.insert(shunts.end(), bus->SwitchedShunts().begin(), bus->SwitchedShunts().end());
  return shunts;
}

// A version before the own areas and zones of a bus's devices reads them as their buses'.
template <class Device>
void LogOwnAreasNotKept(TNativeCaseWriteContext& c, const std::vector<Device*>& devices, int since,
                        const std::string& one, const std::string& many) {
  if (c.Version >= since) return;
  LogNotKept(c, "The areas and zones other than their buses'",
             static_cast<std::size_t>(std::count_if(devices.begin(), devices.end(), [](const Device* d) {
               return DeviceAreaZoneIsOwn(*d);
             })),
             one, many);
}

bool WriteGens(TNativeCaseWriteContext& c) {
  LogOwnAreasNotKept(c, c.Case.Gens(), KyGenVersionAreaZone, "generator", "generators");
  std::size_t ids = 0;
  std::size_t fuels = 0;
  std::size_t units = 0;
  for (const TBus* bus : c.Case.Buses()) {
    const std::string one = c.Version < KyGenVersionIDString ? GenOneCharacterIDs(*bus) : std::string();
    for (std::size_t k = 0; k < bus->Generators().size(); ++k) {
      const TGen* gen = bus->Generators()[k];
      if (k < one.size() && Windows1252ToUtf8(one.substr(k, 1)) != TrimCopy(gen->GetID())) ++ids;
      if (GenFuelTypeReadBack(gen->GetFuelType(), c.Version) != gen->GetFuelType()) ++fuels;
      if (c.Version < KyGenVersionNewFuelCodes && gen->GetUnitType() != 0) ++units;
    }
  }
  if (ids > 0)
    LogSaveLine(c, std::to_string(ids) + (ids == 1 ? " generator ID was" : " generator IDs were") +
                       " written as one character (the case file's version's width)");
  LogNotKept(c, "The fuel types", fuels, "generator", "generators");
  LogNotKept(c, "The unit types", units, "generator", "generators");
  return WriteRecords(c, c.Case.Gens());
}

bool ReadGens(TNativeCaseReadContext& c) {
  std::int32_t count = 0;
  if (!ReadCount(c, count, "generator")) return false;
  c.GensInFileOrder.emplace();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int64_t start = c.Stream.Position();
    std::string reason;
    TGen* gen = TGen::ReadIntoCase(c.Stream, c.Version, false, c.Case, &reason);
    c.GensInFileOrder->push_back(gen);
    if (gen) continue;
    if (!LeaveOut(c, start, reason, [&c](std::string& damage) {
          std::int32_t bus = 0;
          std::int32_t regBus = 0;
          auto whole = TGen::CreateFromStream(c.Stream, c.Version, bus, regBus, &damage);
          return whole && SkipLabels(*whole, c.Stream, c.Version);
        }))
      return false;
  }
  // Whether a unit sits at a reactive limit is not stored: it follows from the values read.
  TPowerSystem* ownerCase = &c.Case;
  c.AfterRead([ownerCase] {
    for (TGen* gen : ownerCase->Gens()) {
      gen->SetAtVarLimit(false);
      TGen::CheckObjectState(gen);
    }
  });
  return true;
}

bool WriteLoads(TNativeCaseWriteContext& c) {
  const std::vector<const TBusLoad*> loads = AllLoads(c.Case);
  LogOwnAreasNotKept(c, loads, KyLoadVersionOwnAreaZone, "load", "loads");
  if (c.Version < KyLoadVersionOwner)
    LogNotKept(c, "The owners other than their buses'",
               static_cast<std::size_t>(
                   std::count_if(loads.begin(), loads.end(), [](const TBusLoad* l) {
                     // The load's own owner, or its bus's; read back it is its bus's, 1.
                     return (l->GetOwnerNum() != 0 ? l->GetOwnerNum() : l->GetBus() ? l->GetBus()->GetOwnerNum() : 1) != 1;
                   })),
               "load", "loads");
  return WriteRecords(c, loads);
}

bool ReadLoads(TNativeCaseReadContext& c) {
  std::int32_t count = 0;
  if (!ReadCount(c, count, "load")) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int64_t start = c.Stream.Position();
    std::string reason;
    if (TBusLoad::ReadIntoCase(c.Stream, c.Version, true, false, c.Case, &reason)) continue;
    std::int32_t busNumber = 0;
    std::string id;
    if (!LeaveOut(c, start, reason, [&](std::string& damage) {
          auto whole = TBusLoad::CreateFromStream(c.Stream, &c.Case, busNumber, c.Version, &damage);
          if (whole) id = TrimCopy(whole->GetID());
          return whole && SkipLabels(*whole, c.Stream, c.Version);
        }))
      return false;
    if (reason.empty()) c.Warn(WithoutBus("Load '" + id + "'", busNumber));
  }
  return true;
}

bool WriteSwitchedShunts(TNativeCaseWriteContext& c) {
  std::vector<const TSwitchedSHunt*> shunts;
  if (c.Version < KySSVersionRegulates) {
    // One record a bus: the others' would read back over it.
    std::size_t merged = 0;
    for (const TBus* bus : c.Case.Buses()) {
      if (const TSwitchedSHunt* record = SwitchedShuntRecordOfBus(*bus)) shunts.push_back(record);
      if (bus->SwitchedShunts().size() > 1) merged += bus->SwitchedShunts().size() - 1;
    }
    if (merged > 0)
      LogSaveLine(c, std::to_string(merged) +
                         (merged == 1 ? " switched shunt was merged into its bus's first"
                                      : " switched shunts were merged into their buses' first") +
                         " (the case file's version keeps one a bus)");
  } else {
    shunts = AllSwitchedShunts(c.Case);
  }
  if (c.Version < KySSVersionIDAndMW) {
    const std::vector<const TSwitchedSHunt*> all = AllSwitchedShunts(c.Case);
    const auto moved = static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [](const TSwitchedSHunt* s) {
      return s->GetStatusByte() == 1 && s->GetNominalMW() != 0;
    }));
    if (moved > 0)
      LogSaveLine(c, "The nominal MW of " + std::to_string(moved) +
                         (moved == 1 ? " closed switched shunt was" : " closed switched shunts were") +
                         " written in their buses' shunt conductance (the case file's version keeps none of a "
                         "shunt's own)");
  }
  for (const TSwitchedShuntVersionLoss& loss : SwitchedShuntVersionLosses())
    if (c.Version < loss.Since)
      LogNotKept(c, loss.What,
                 static_cast<std::size_t>(std::count_if(shunts.begin(), shunts.end(),
                                                        [&](const TSwitchedSHunt* s) { return loss.Differs(*s); })),
                 "switched shunt", "switched shunts");
  return WriteRecords(c, shunts);
}

bool ReadSwitchedShunts(TNativeCaseReadContext& c) {
  std::int32_t count = 0;
  if (!ReadCount(c, count, "switched shunt")) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int64_t start = c.Stream.Position();
    TSwitchedSHunt* shunt = TSwitchedSHunt::ReadIntoCase(c.Stream, c.Version, c.Case, &c.ErrorText);
    if (!shunt) return false;
    if (shunt->GetBus()) continue;
    // Not attached: the shunt's bus is not in the case. The record says which bus it was.
    std::unique_ptr<TSwitchedSHunt> unattached(shunt);
    ForgetLabels(c.Case, shunt);
    const std::int64_t end = c.Stream.Position();
    c.Stream.SetPosition(start);
    std::int32_t busNumber = 0;
    std::int32_t regNumber = 0;
    TSwitchedSHunt::CreateFromStream(c.Stream, c.Version, busNumber, regNumber, nullptr);
    c.Stream.SetPosition(end);
    c.Warn(WithoutBus("Switched shunt '" + TrimCopy(shunt->GetID()) + "'", busNumber));
  }
  return true;
}

// ---- Branches ----

bool WriteBranches(TNativeCaseWriteContext& c) {
  std::vector<const TTRLine*> branches;
  std::size_t magnetized = 0;
  std::size_t limits = 0;
  std::size_t nameplates = 0;
  std::size_t sensitivities = 0;
  std::size_t regulated = 0;
  std::size_t retyped = 0;
  for (const TTRLine* line = c.Case.FirstBranch(); line; line = line->NextBranch()) {
    branches.push_back(line);
    const TXFormer* xf = line->XFData();
    if (!xf) continue;
    // A version without the control type reads it from the limits of the transformer block
    // (those of an Mvar transformer written in MW and Mvar).
    if (c.Version < KyBranchVersionControlType && KyBranchRecordHoldsXFBlock(line->GetXFType(), c.Version)) {
      const double unit = line->GetXFType() == KyXFTypeMvar ? GetSBase() : 1;
      if (KyXFTypeOfOlderBlock(xf->GetTapMax(), xf->GetTapMin(), static_cast<float>(xf->GetRegMax() * unit),
                               static_cast<float>(xf->GetRegMin() * unit)) != line->GetXFType())
        ++retyped;
    }
    // A version without the control state reads a tap changer's sensitivity as it starts.
    if (c.Version < KyBranchVersionControlState && line->GetFromBus() && line->GetToBus() &&
        xf->GetSensitivity() != xf->InitialSensitivity(xf->GetRegBus() ? xf->GetRegBus()->GetBusNum() : 0,
                                                       line->GetFromBus()->GetBusNum(),
                                                       line->GetToBus()->GetBusNum()))
      ++sensitivities;
    if (xf->GetMagnetizingG() != 0 || xf->GetMagnetizingB() != 0) ++magnetized;
    if (!KyBranchRecordHoldsXFBlock(line->GetXFType(), c.Version) &&
        (xf->GetTapMax() != static_cast<float>(KyXFDefaultTapMax) ||
         xf->GetTapMin() != static_cast<float>(KyXFDefaultTapMin) ||
         xf->GetRegMax() != static_cast<float>(KyXFDefaultRegMax) ||
         xf->GetRegMin() != static_cast<float>(KyXFDefaultRegMin) ||
         xf->GetTapStep() != static_cast<float>(KyXFDefaultTapStep)))
      ++limits;
    if (!KyBranchRecordHoldsXFBlock(line->GetXFType(), c.Version) && xf->GetRegBus()) ++regulated;
    // A file without nameplates reads the nominal kV of a transformer's buses.
    const TBus* from = line->GetFromBus();
    const TBus* to = line->GetToBus();
    if (!KyBranchRecordHoldsNameplate(line->GetXFType(), c.Version) &&
        (xf->GetFixedTapFrom() != 1 || xf->GetFixedTapTo() != 1 ||
         (from && xf->GetNominalKVFrom() != from->GetNomVolt()) || (to && xf->GetNominalKVTo() != to->GetNomVolt())))
      ++nameplates;
  }
  LogNotKept(c, "The tap and regulation limits", limits, "transformer without automatic control",
             "transformers without automatic control");
  LogNotKept(c, "The fixed taps and nominal kV other than their buses'", nameplates, "transformer", "transformers");
  LogNotKept(c, "The tap sensitivities", sensitivities, "transformer", "transformers");
  if (retyped > 0)
    LogSaveLine(c, (retyped == 1 ? std::string("The control type of 1 transformer was")
                                 : "The control types of " + std::to_string(retyped) + " transformers were") +
                       " not written: the case file's version takes the type from the limits, which read back as "
                       "another (a tap range above 1 a phase shifter, else a regulation limit outside 0 to 2 an Mvar "
                       "transformer, else a regulation range of at most 1.001 an LTC, else a fixed transformer)");
  LogNotKept(c, "The regulated buses", regulated, "transformer without automatic control",
             "transformers without automatic control");
  // Before the transformer block held it, the magnetizing admittance travelled in the
  // branch's end shunts, which read back as line shunts.
  if (c.Version < Ky3WVersionMagnetizing && magnetized > 0)
    LogSaveLine(c, "The magnetizing admittance of " + std::to_string(magnetized) +
                       (magnetized == 1 ? " transformer" : " transformers") + " was" +
                       " written as line shunts at " + (magnetized == 1 ? "its" : "their") + " ends (the case file's version keeps none of its own)");
  return WriteRecords(c, branches);
}

// The log line of a branch whose buses are not both in the case: the two bus numbers
// right-aligned in 5 characters between the text's pieces.
std::string MissingBusText(std::int32_t from, std::int32_t to) {
  constexpr std::string_view section = "FileIOFuncts";
  constexpr std::string_view key = "KYS_Log_Linefromtohasatleastonebusthatdoesnotexist";
  auto piece = [&](const char* n) { return WideToUTF8(GetLogText(section, std::string(key) + n)); };
  return piece(":1") + BlankPadLeft(std::to_string(from), 5) + piece(":2") +
         BlankPadLeft(std::to_string(to), 5) + piece(":3");
}

// The case's buses by number, for the many look-ups of one block (the case's table is in
// number order; the numbers are kept side by side for a quick search).
class TBusIndex {
 public:
  explicit TBusIndex(const TPowerSystem& ownerCase) : buses_(ownerCase.Buses()) {
    numbers_.reserve(buses_.size());
    for (const TBus* bus : buses_) numbers_.push_back(bus->GetBusNum());
  }
  TBus* Find(std::int32_t number) const {
    const auto at = std::lower_bound(numbers_.begin(), numbers_.end(), number);
    if (at == numbers_.end() || *at != number) return nullptr;
    return buses_[static_cast<std::size_t>(at - numbers_.begin())];
  }

 private:
  const std::vector<TBus*>& buses_;
  std::vector<std::int32_t> numbers_;
};

bool ReadBranches(TNativeCaseReadContext& c) {
  std::int32_t count = 0;
  if (!ReadCount(c, count, "branch")) return false;
  const TBusIndex buses(c.Case);
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t reg = 0;
    std::int32_t to = 0;
    std::int32_t from = 0;
    std::unique_ptr<TTRLine> line =
        TTRLine::CreateFromStream(c.Stream, &c.Case, c.Version, reg, to, from, &c.ErrorText);
    if (!line) return false;
    TBus* fromBus = buses.Find(from);
    TBus* toBus = buses.Find(to);
    std::string leftOut;
    if (!fromBus || !toBus)
      leftOut = MissingBusText(from, to);
    else if (FindConnectedBranch(fromBus, toBus, line->GetCircuit()))
      leftOut = "A second record of the branch from bus " + std::to_string(from) + " to bus " +
                std::to_string(to) + " circuit " + TrimCopy(line->GetCircuit()) + " is left out.";
    if (!leftOut.empty()) {
      if (!SkipLabels(*line, c.Stream, c.Version)) return Fail(c, "a branch's labels are damaged");
      c.Warn(leftOut);
      continue;
    }
    line->SetFromBus(fromBus);
    line->SetToBus(toBus);
    // A record without nameplate values gives a transformer its buses' nominal kV.
    if (TXFormer* xf = line->XFData(); xf && !KyBranchRecordHoldsNameplate(line->GetXFType(), c.Version)) {
      xf->SetNominalKVFrom(fromBus->GetNomVolt());
      xf->SetNominalKVTo(toBus->GetNomVolt());
    }
    if (TXFormer* xf = line->XFData(); xf && reg != 0) {
      if (TBus* regBus = buses.Find(reg)) {
        // Setting the bus marks the sensitivity unknown; the record's control state stands.
        const std::uint8_t flags = xf->GetControlFlags();
        xf->SetRegBus(regBus);
        xf->SetControlFlags(flags);
      } else {
        c.Warn("The transformer from bus " + std::to_string(from) + " to bus " +
               std::to_string(to) + " regulates bus " + std::to_string(reg) +
               ", which is not in the case.");
      }
    }
    TTRLine* raw = line.release();
    if (!c.Case.InsertBranch(raw)) return Fail(c, "a branch could not be linked");
    if (!raw->ReadLabels(c.Stream, c.Version, &c.Case, &c.ErrorText)) return false;
  }
  return true;
}

// ---- Three-winding transformers and multi-section lines ----
// Both name branches of the block before: a transformer its windings, a line its sections.

bool WriteThreeWindingXFs(TNativeCaseWriteContext& c) {
  return WriteRecords(c, Pointers(c.Case.ThreeWindingXFs()));
}

bool ReadThreeWindingXFs(TNativeCaseReadContext& c) {
  return ReadEach(c, "three-winding transformer", [&c] {
    T3WXFormer* added = nullptr;
    std::string reason;
    if (!T3WXFormer::ReadIntoCase(c.Stream, c.Version, c.Case, &added, &reason)) return Fail(c, reason);
    if (!added) c.Warn(reason);
    return true;
  });
}

bool WriteMSLines(TNativeCaseWriteContext& c) {
  std::vector<const TMSLine*> lines;
  for (const TMSLine* line = c.Case.FirstMSLine(); line; line = line->NextMSLine()) lines.push_back(line);
  return WriteRecords(c, lines);
}

bool ReadMSLines(TNativeCaseReadContext& c) {
  return ReadEach(c, "multi-section line", [&c] {
    TMSLine* added = nullptr;
    std::string reason;
    if (!TMSLine::ReadIntoCase(c.Stream, c.Version, c.Case, &added, &reason)) return Fail(c, reason);
    if (!added) c.Warn(reason);
    return true;
  });
}

// ---- Super areas and study transactions ----

bool WriteSuperAreas(TNativeCaseWriteContext& c) {
  std::vector<const TSuperArea*> superAreas;
  for (int i = 0; i < c.Case.SuperAreaCount(); ++i) superAreas.push_back(c.Case.GetSuperArea(i));
  return WriteRecords(c, superAreas);
}

bool ReadSuperAreas(TNativeCaseReadContext& c) {
  std::int32_t count = 0;
  if (!ReadCount(c, count, "super area")) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TSuperArea> superArea =
        TSuperArea::CreateFromStream(c.Stream, c.Version, &c.Case, &c.ErrorText);
    if (!superArea) return false;
    c.Case.AddSuperArea(superArea.release());
  }
  return true;
}

// Each pair once, in the order the pair is first met going through the areas and their
// lists: the reader appends both halves of each record to their areas' lists, so every list
// comes back in its order even when the stored half is the other area's.
bool WriteStudyTransactions(TNativeCaseWriteContext& c) {
  std::vector<const TStudyTrans*> stored;
  std::set<const TStudyTrans*> met;
  for (const TArea* area : c.Case.Areas())
    for (const TStudyTrans* t : area->StudyTransactions()) {
      if (!met.insert(t).second) continue;
      const TStudyTrans* mirror = t->GetMirror();
      if (mirror) met.insert(mirror);
      stored.push_back(IsStoredHalfOfStudyPair(*t) || !mirror ? t : mirror);
    }
  return WriteRecords(c, stored);
}

bool ReadStudyTransactions(TNativeCaseReadContext& c) {
  std::int32_t count = 0;
  if (!ReadCount(c, count, "study transaction")) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int64_t start = c.Stream.Position();
    std::string reason;
    if (TStudyTrans::CreateFromStream(c.Stream, c.Version, c.Case, &reason)) continue;
    // Read again into a case without areas: a whole record then fails only for its areas.
    TOPFSystem scratch("Scratch");
    if (!LeaveOut(c, start, reason, [&](std::string& damage) {
          std::string areaReason;
          TStudyTrans::CreateFromStream(c.Stream, c.Version, scratch, &areaReason);
          const bool whole = areaReason.find("is not in the case") != std::string::npos;
          if (!whole) damage = areaReason;
          return whole;
        }))
      return false;
  }
  return true;
}

// ---- Substations and owners ----

bool WriteSubstations(TNativeCaseWriteContext& c) {
  std::vector<const TSubstation*> substations;
  for (int i = 0; i < c.Case.Substations().Count(); ++i)
    substations.push_back(c.Case.Substations().GetSubstation(i));
  return WriteRecords(c, substations);
}

// Substations are read before the buses: their members join once every bus is read.
bool ReadSubstations(TNativeCaseReadContext& c) {
  if (!ReadEach(c, "substation",
                [&c] { return TSubstation::ReadSubstation(c.Stream, c.Version, c.Case, &c.ErrorText); }))
    return false;
  TSubstationList& list = c.Case.Substations();
  list.AssignMissingNumbers();
  list.EnsureSorted();
  TPowerSystem* ownerCase = &c.Case;
  c.AfterRead([ownerCase] { ownerCase->Substations().LinkPendingBuses(); });
  return true;
}

bool WriteOwners(TNativeCaseWriteContext& c) {
  std::vector<const TOwnerObject*> owners;
  for (int i = 0; i < c.Case.Owners().Count(); ++i) owners.push_back(c.Case.Owners().GetOwner(i));
  if (c.Version < KyOwnerVersionTextName)
    LogNamesCut(c, static_cast<std::size_t>(std::count_if(owners.begin(), owners.end(), [](const TOwnerObject* o) {
                  return NameIsCut(o->GetName());
                })),
                "owner");
  return WriteRecords(c, owners);
}

// Owners are read before the elements that name them, and linked to them at the end.
bool ReadOwners(TNativeCaseReadContext& c) {
  if (!ReadEach(c, "owner", [&c] {
        TOwnerObject* kept = nullptr;
        return c.Case.Owners().ReadOwner(c.Stream, c.Version, &kept, &c.ErrorText);
      }))
    return false;
  TPowerSystem* ownerCase = &c.Case;
  c.AfterRead([ownerCase] { ownerCase->Owners().LinkOwnedElements(false); });
  return true;
}

// ---- Bus hubs and transmission corridors (their lists write whole sections) ----

bool WriteBusHubs(TNativeCaseWriteContext& c) {
  return c.Case.BusHubs().SaveToStream(c.Stream, c.Version, &c.ErrorText);
}
bool ReadBusHubs(TNativeCaseReadContext& c) {
  return c.Case.BusHubs().ReadFromStream(c.Stream, c.Version, &c.ErrorText);
}
bool WriteCorridors(TNativeCaseWriteContext& c) {
  return c.Case.Corridors().SaveToStream(c.Stream, &c.ErrorText);
}
bool ReadCorridors(TNativeCaseReadContext& c) {
  return c.Case.Corridors().ReadFromStream(c.Stream, &c.ErrorText);
}

// ---- Interfaces, nomograms and transfer directions ----

bool WriteInterfaces(TNativeCaseWriteContext& c) {
  // The segment interfaces of nomograms are in the case's list too; the nomograms build
  // them again when they are read.
  std::vector<const TInterface*> interfaces;
  for (const auto& i : c.Case.Interfaces())
    if (!dynamic_cast<const TNomogramInterface*>(i.get())) interfaces.push_back(i.get());
  return WriteRecords(c, interfaces);
}

bool ReadInterfaces(TNativeCaseReadContext& c) {
  const bool ok = ReadEach(c, "interface", [&c] {
    std::unique_ptr<TInterface> read =
        TInterface::CreateFromStream(c.Stream, c.Version, &c.Case, false, &c.ErrorText);
    if (!read) return false;
    c.Case.AddInterface(std::move(read));
    return true;
  });
  if (!ok) return false;
  // Elements naming an interface read after theirs are linked with the case's other pending
  // references once the file is read; then the nesting is checked.
  TPowerSystem* ownerCase = &c.Case;
  c.AfterRead([ownerCase] { ownerCase->CheckInterfaceReferences(); });
  return true;
}

bool WriteNomograms(TNativeCaseWriteContext& c) { return WriteRecords(c, Pointers(c.Case.Nomograms())); }

bool ReadNomograms(TNativeCaseReadContext& c) {
  return ReadEach(c, "nomogram", [&c] {
    std::unique_ptr<TNomogram> read = TNomogram::CreateFromStream(c.Stream, &c.Case, c.Version, &c.ErrorText);
    if (!read) return false;
    c.Case.AddNomogram(std::move(read));
    return true;
  });
}

bool WriteDirections(TNativeCaseWriteContext& c) { return WriteRecords(c, Pointers(c.Case.Directions())); }

bool ReadDirections(TNativeCaseReadContext& c) {
  return ReadEach(c, "transfer direction", [&c] {
    std::unique_ptr<TDirection> read = TDirection::CreateFromStream(c.Stream, &c.Case, c.Version, &c.ErrorText);
    if (!read) return false;
    c.Case.AddDirection(std::move(read));
    return true;
  });
}

// ---- DC lines, multi-terminal DC records and FACTS devices ----

bool WriteDCLines(TNativeCaseWriteContext& c) {
  if (c.Version < KyDCLineVersionName)
    LogNotKept(c, "The names",
               static_cast<std::size_t>(std::count_if(c.Case.DCLines().begin(), c.Case.DCLines().end(),
                                                      [](const TDCLine* l) { return !l->GetName().empty(); })),
               "DC line", "DC lines");
  return WriteRecords(c, c.Case.DCLines());
}

// A line whose terminal bus the case lacks (or that a full table refuses) is left out.
bool ReadDCLines(TNativeCaseReadContext& c) {
  return ReadEach(c, "DC line", [&c] {
    TDCLine* added = nullptr;
    std::string reason;
    if (!TDCLine::ReadIntoCase(c.Stream, c.Version, c.Case, &added, &reason)) return Fail(c, reason);
    if (!added) c.Warn(reason);
    return true;
  });
}

bool WriteMTDCRecords(TNativeCaseWriteContext& c) {
  std::vector<const TMultiTerminalDC*> records;
  const TMTDCList& list = c.Case.MTDCRecords();
  for (int i = 0; i < list.Count(); ++i) records.push_back(list.GetItem(i));
  return WriteRecords(c, records);
}

bool ReadMTDCRecords(TNativeCaseReadContext& c) {
  return ReadEach(c, "multi-terminal DC record", [&c] {
    return TMultiTerminalDC::ReadIntoCase(c.Stream, c.Version, c.Case, &c.ErrorText) != nullptr;
  });
}

bool WriteFactsDevices(TNativeCaseWriteContext& c) {
  if (c.Version < KyFactsVersionNames) {
    std::size_t count = 0;
    for (const auto& d : c.Case.FactsDevices())
      if (!d->GetName().empty() || !d->GetMasterName().empty() || d->Data().RemoteBus != 0) ++count;
    LogNotKept(c, "The names, master names and remote regulation buses", count, "FACTS device", "FACTS devices");
  }
  return WriteRecords(c, Pointers(c.Case.FactsDevices()));
}

bool ReadFactsDevices(TNativeCaseReadContext& c) {
  return ReadEach(c, "FACTS device", [&c] {
    return TFactsDevice::ReadIntoCase(c.Stream, c.Version, c.Case, &c.ErrorText) != nullptr;
  });
}

// ---- Injection groups and their element sets ----

bool WriteInjectionGroups(TNativeCaseWriteContext& c) {
  return WriteRecords(c, Pointers(c.Case.InjectionGroups()));
}

// Points naming a group read after theirs link once every block is read.
bool ReadInjectionGroups(TNativeCaseReadContext& c) {
  if (!ReadEach(c, "injection group", [&c] {
        return TInjectionGroup::ReadIntoCase(c.Stream, c.Version, c.Case, &c.ErrorText) != nullptr;
      }))
    return false;
  TPowerSystem* ownerCase = &c.Case;
  IKyLogSink* log = c.Log;
  // The points link quietly; the validation then names each point that still names nothing
  // and each group that holds itself, once.
  c.AfterRead([ownerCase, log] {
    ownerCase->RelinkInjectionGroupPoints(nullptr);
    std::vector<std::string> problems;
    ownerCase->ValidateInjectionGroups(problems);
    IKyLogSink* sink = log ? log : GetKyLogSink();
    if (!sink) return;
    // A file of many broken points logs the first ones and a count of the rest.
    constexpr std::size_t kMostLines = 10;
    for (std::size_t k = 0; k < problems.size() && k < kMostLines; ++k) sink->AddLine(UTF8ToWide(problems[k]), false);
    if (problems.size() > kMostLines)
      sink->AddLine(UTF8ToWide("... and " + std::to_string(problems.size() - kMostLines) +
                               " more problems of injection groups."),
                    false);
  });
  return true;
}

// Files from this version keep the groups' element sets in a block of their own.
constexpr int kElementSetsFirstVersion = 28;

// Every group has its set: the i-th set is the i-th group's.
bool WriteElementSets(TNativeCaseWriteContext& c) {
  std::vector<const TSubsystem*> sets;
  for (const auto& group : c.Case.InjectionGroups())
    if (group->GetElementSet()) sets.push_back(group->GetElementSet());
  return WriteRecords(c, sets);
}

bool ReadElementSets(TNativeCaseReadContext& c) {
  int next = 0;
  return ReadEach(c, "element set", [&c, &next] {
    std::unique_ptr<TSubsystem> set = TSubsystem::CreateFromStream(c.Stream, c.Version, &c.Case, &c.ErrorText);
    if (!set) return false;
    const auto& groups = c.Case.InjectionGroups();
    if (next < static_cast<int>(groups.size()))
      groups[static_cast<std::size_t>(next++)]->SetElementSet(std::move(set));
    else
      c.Warn("The element set " + set->GetName() + " is left out: no injection group is left for it.");
    return true;
  });
}

// ---- Load schedules ----

// The writer numbers the schedules first: records that name a schedule store its number.
bool WriteSchedules(TNativeCaseWriteContext& c) {
  TScheduleList& schedules = c.Case.Schedules();
  schedules.Renumber();
  return schedules.WriteToStream(c.Stream, &c.ErrorText);
}

bool ReadSchedules(TNativeCaseReadContext& c) {
  return c.Stream.Remaining() == 0 || c.Case.Schedules().ReadFromStream(c.Stream, &c.ErrorText);
}

// ---- Supplemental classifications and data ----

// Files from this version keep the supplemental records (classifications before the
// records, which name them).
constexpr int kSupplementalFirstVersion = 170;

bool WriteClassifications(TNativeCaseWriteContext& c) {
  return c.Case.WriteSupplementalClassifications(c.Stream, c.Version, &c.ErrorText);
}

// The file's classifications of names the program lacks stay with the case until the whole
// case was read and is kept; the records read next point to them meanwhile.
bool ReadClassifications(TNativeCaseReadContext& c) {
  if (c.Stream.Remaining() == 0) return true;
  if (!c.Case.ReadFileClassifications(c.Stream, c.Version, &c.ErrorText)) return false;
  TPowerSystem* ownerCase = &c.Case;
  c.OnSuccess([ownerCase] { ownerCase->TakeFileClassifications(); });
  return true;
}

bool WriteSupplementalRecords(TNativeCaseWriteContext& c) {
  return c.Case.WriteSupplementalData(c.Stream, c.Version, &c.ErrorText);
}

bool ReadSupplementalRecords(TNativeCaseReadContext& c) {
  return c.Stream.Remaining() == 0 || c.Case.ReadSupplementalData(c.Stream, c.Version, false, &c.ErrorText);
}

// ---- Grid layouts and user-defined displays (the program's, stored with the case) ----

// An int16 count and each layout's record, read through the data grids' factory without
// changing anything.
bool CheckStoredLayouts(TKyStream& stream, TKyGenericDataModel& model, int version,
                        bool userDefined, std::string& errorText) {
  std::int16_t count = 0;
  if (!stream.ReadValue(count) || count < 0) {
    errorText = "the layout count is damaged";
    return false;
  }
  IKyGridLayoutFactory* factory = KyGridLayoutFactory();
  for (int i = 0; i < count; ++i) {
    const std::unique_ptr<IKyGridLayout> layout =
        userDefined ? factory->ReadUserDefinedLayout(stream, &model, version, &errorText)
                    : factory->ReadLayout(stream, &model, version, &errorText);
    if (!layout) return false;
  }
  return true;
}

// The containers take the layouts only once the whole case was read and its settings are
// taken. Without the data grids the layouts cannot be read: they are passed over.
bool ReadLayouts(TNativeCaseReadContext& c, bool userDefined) {
  if (c.Stream.Remaining() == 0) return true;
  if (!KyGridLayoutFactory()) {
    std::int16_t count = 0;
    if (!c.Stream.ReadValue(count) || count < 0) return Fail(c, "the layout count is damaged");
    c.Stream.SetPosition(c.Stream.Size());
    if (count > 0)
      c.Warn(std::string(userDefined ? "User-defined displays" : "Grid layouts") +
             " stored with the case are left out (" + std::to_string(count) +
             "): the data grids are not installed.");
    return true;
  }
  TKyGenericDataModel* model = &c.Case;
  const int version = c.Version;
  return ReadProgramListBlock(
      c,
      [&c, userDefined](TKyStream& stream) {
        return CheckStoredLayouts(stream, c.Case, c.Version, userDefined, c.ErrorText);
      },
      [model, version, userDefined](TKyStream& stream) {
        if (!userDefined) {
          KyGridLayouts().ReadFromStream(stream, model, version, nullptr);
          return;
        }
        KyUserDefinedDisplays().ReadFromStream(stream, model, version, false, nullptr);
        if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->UserDefinedDisplaysLoaded();
      });
}

bool WriteGridLayouts(TNativeCaseWriteContext& c) {
  return KyGridLayouts().WriteToStream(c.Stream, c.Version, &c.ErrorText);
}
bool ReadGridLayouts(TNativeCaseReadContext& c) { return ReadLayouts(c, false); }
bool WriteUserDefinedDisplays(TNativeCaseWriteContext& c) {
  return KyUserDefinedDisplays().WriteToStream(c.Stream, c.Version, &c.ErrorText);
}
bool ReadUserDefinedDisplays(TNativeCaseReadContext& c) { return ReadLayouts(c, true); }

// The case information plots of the case's data model; nothing is stored while the model
// keeps none.
bool WritePlots(TNativeCaseWriteContext& c) {
  auto* plots = dynamic_cast<TKyPlotList*>(c.Case.Plots());
  if (!plots || plots->Count() == 0) return true;
  return plots->SaveToStream(c.Stream, c.Version, &c.ErrorText);
}

bool ReadPlots(TNativeCaseReadContext& c) {
  if (c.Stream.Remaining() == 0) return true;
  auto* plots = dynamic_cast<TKyPlotList*>(c.Case.Plots());
  if (!plots) {
    c.Stream.SetPosition(c.Stream.Size());
    c.Warn("The plot definitions stored with the case are left out: the case keeps no plots.");
    return true;
  }
  std::string error;
  if (!plots->LoadFromStream(c.Stream, c.Version, error)) return Fail(c, "plot definitions: " + error);
  // A filter the block names by list index is one of the file's own filters, which are in
  // the program's list only once the case is taken.
  std::vector<std::pair<TKySubPlot*, int>> indexes = plots->TakeFilterIndexes();
  if (!indexes.empty() && plots->FilterAccess())
    c.OnSuccess([plots, indexes = std::move(indexes)] {
      for (const auto& [subPlot, index] : indexes)
        if (plots->Holds(subPlot)) subPlot->ObjectFilter = plots->FilterAccess()->LoadedFilterAt(index);
    });
  return true;
}

// ---- Registration ----

// The contingency set: nothing stored while it holds no contingency, block, global or post
// power flow action.
bool WriteContingencySet(TNativeCaseWriteContext& c) {
  TCTGSet& set = c.Case.CTGSet();
  if (set.Count() == 0 && set.Blocks().Count() == 0 && set.GlobalActions().Actions().Count() == 0 &&
      !set.GlobalActions().Skip && set.PostPowerFlowActions().Actions().Count() == 0 &&
      !set.PostPowerFlowActions().Skip)
    return true;
  set.SaveToStream(c.Stream, c.Version);
  return true;
}

bool ReadContingencySet(TNativeCaseReadContext& c) {
  if (c.Stream.Remaining() == 0) return true;
  // The model criteria the post power flow actions name may come in a later block.
  TPowerSystem& ownerCase = c.Case;
  c.AfterReadActions().push_back([&ownerCase] { ownerCase.RelinkPostPowerFlowActions(); });
  return c.Case.CTGSet().LoadFromStream(c.Stream, c.Version, &c.ErrorText);
}

// Connection status records: a count, then each 15-byte record (nothing stored while there
// are none).
bool WriteConnectionStatus(TNativeCaseWriteContext& c) {
  const TConnStatusList& list = c.Case.ConnStatusList();
  if (list.Count() == 0) return true;
  c.Stream.WriteValue(static_cast<std::int32_t>(list.Count()));
  for (int k = 0; k < list.Count(); ++k) list.Get(k)->WriteToStream(c.Stream);
  return true;
}

bool ReadConnectionStatus(TNativeCaseReadContext& c) {
  if (c.Stream.Remaining() == 0) return true;
  std::int32_t count = 0;
  if (!c.Stream.ReadValue(count) || count < 0 || count > c.Stream.Remaining() / 15) {
    c.ErrorText = "the connection status block names more records than it holds";
    return false;
  }
  for (std::int32_t k = 0; k < count; ++k) {
    auto record = TConnStatus::CreateFromStream(c.Stream, &c.Case, &c.ErrorText);
    if (!record) return false;
    c.Case.ConnStatusList().Add(std::move(record));
  }
  return true;
}

// The OPF solution state: stored while the case holds OPF variables.
bool WriteOPFState(TNativeCaseWriteContext& c) {
  const auto* opf = dynamic_cast<const TOPFSystem*>(&c.Case);
  if (!opf || !opf->GetOPFVariablesAvailable()) return true;
  opf->WriteOPFBlock(c.Stream, KyOPFBlockVersion);
  return true;
}

bool ReadOPFState(TNativeCaseReadContext& c) {
  if (c.Stream.Remaining() == 0) return true;
  auto* opf = dynamic_cast<TOPFSystem*>(&c.Case);
  if (!opf) {
    c.Stream.SetPosition(c.Stream.Size());
    return true;
  }
  if (c.Log) c.Log->AddLine(GetLogText("FileIO", "KYS_Log_ReadingOPFData"), false);
  if (!opf->ReadOPFBlock(c.Stream, &c.ErrorText)) return false;
  if (c.Stream.Remaining() != 0) {
    c.ErrorText = "the OPF block holds more than its records";
    return false;
  }
  return true;
}

// The number of lines at the head of the case description that form its title.
bool WriteTitleLineCount(TNativeCaseWriteContext& c) {
  return c.Stream.WriteValue(static_cast<std::int32_t>(c.Case.GetTitleLineCount())) ||
         Fail(c, "The stream did not take the title line count.");
}

bool ReadTitleLineCount(TNativeCaseReadContext& c) {
  std::int32_t count = 0;
  if (!c.Stream.ReadValue(count)) return Fail(c, "the title line count ends early");
  // More title lines than the description holds is not possible: the count is bounded once
  // the description is in.
  TPowerSystem& ps = c.Case;
  c.AfterRead([&ps, count] {
    ps.SetTitleLineCount(std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(ps.Description().size())));
  });
  return true;
}

// ---- Transient stability: the options and the model records of the case ----

bool WriteTransientStability(TNativeCaseWriteContext& c) {
  return c.Case.TSSolution().WriteTSOptions(c.Stream, c.Version, c.ErrorText);
}

bool ReadTransientStability(TNativeCaseReadContext& c) {
  return c.Case.TSSolution().ReadTSOptions(c.Stream, c.Version, c.ErrorText,
                                           c.GensInFileOrder ? &*c.GensInFileOrder : nullptr);
}

TNativeCaseBlock Block(std::int32_t id, std::string name, int firstVersion = 0,
                       std::function<bool(TNativeCaseWriteContext&)> write = {},
                       std::function<bool(TNativeCaseReadContext&)> read = {}) {
  TNativeCaseBlock b;
  b.Id = id;
  b.Name = std::move(name);
  b.FirstVersion = firstVersion;
  b.Write = std::move(write);
  b.Read = std::move(read);
  return b;
}

}  // namespace

bool IsStoredHalfOfStudyPair(const TStudyTrans& t) {
  if (t.IsImportIntoOPF()) return true;
  const TStudyTrans* mirror = t.GetMirror();
  if (!mirror) return true;
  if (mirror->IsImportIntoOPF()) return false;
  const int own = t.GetImportingArea() ? t.GetImportingArea()->GetNumber() : 0;
  const int other = mirror->GetImportingArea() ? mirror->GetImportingArea()->GetNumber() : 0;
  return own > other;
}

void RegisterNativeCaseFileBlocks() {
  static const bool registered = [] {
    // What this program holds so far.
    RegisterNativeCaseBlock(Block(block::CaseSettings, "case settings", 0, WriteSettings, ReadSettings));
    RegisterNativeCaseBlock(
        Block(block::TitleLineCount, "title line count", 0, WriteTitleLineCount, ReadTitleLineCount));
    RegisterNativeCaseBlock(Block(block::TopologyOptions, "topology processing options", 0,
                                  WriteTopologyOptions, ReadTopologyOptions));
    RegisterNativeCaseBlock(Block(block::CustomFieldDescriptions, "custom field descriptions", 0,
                                  WriteCustomFieldDescriptions, ReadCustomFieldDescriptions));
    RegisterNativeCaseBlock(Block(block::LimitSets, "limit sets", 0, WriteLimitSets, ReadLimitSets));
    RegisterNativeCaseBlock(Block(block::ContingencySet, "contingency set", 0, WriteContingencySet,
                                  ReadContingencySet));
    RegisterNativeCaseBlock(Block(block::OPFState, "OPF solution state", 67, WriteOPFState, ReadOPFState));
    RegisterNativeCaseBlock(Block(block::ConnectionStatus, "connection status records", 0,
                                  WriteConnectionStatus, ReadConnectionStatus));
    RegisterNativeCaseBlock(Block(block::XFCorrections, "impedance correction tables", 0,
                                  WriteXFCorrections, ReadXFCorrections));
    RegisterNativeCaseBlock(Block(block::Schedules, "load schedules", 0, WriteSchedules, ReadSchedules));
    RegisterNativeCaseBlock(Block(block::Areas, "areas", 0, WriteAreas, ReadAreas));
    RegisterNativeCaseBlock(Block(block::Zones, "zones", 0, WriteZones, ReadZones));
    RegisterNativeCaseBlock(Block(block::Owners, "owners", 0, WriteOwners, ReadOwners));
    RegisterNativeCaseBlock(Block(block::Substations, "substations", 0, WriteSubstations, ReadSubstations));
    RegisterNativeCaseBlock(Block(block::Buses, "buses", 0, WriteBuses, ReadBuses));
    RegisterNativeCaseBlock(Block(block::Generators, "generators", 0, WriteGens, ReadGens));
    RegisterNativeCaseBlock(Block(block::Loads, "loads", 0, WriteLoads, ReadLoads));
    RegisterNativeCaseBlock(Block(block::SwitchedShunts, "switched shunts", 0, WriteSwitchedShunts,
                                  ReadSwitchedShunts));
    RegisterNativeCaseBlock(Block(block::Branches, "branches", 0, WriteBranches, ReadBranches));
    RegisterNativeCaseBlock(Block(block::ThreeWindingTransformers, "three-winding transformers", 0,
                                  WriteThreeWindingXFs, ReadThreeWindingXFs));
    RegisterNativeCaseBlock(Block(block::MultiSectionLines, "multi-section lines", 0, WriteMSLines, ReadMSLines));
    RegisterNativeCaseBlock(Block(block::DCLines, "DC lines", 0, WriteDCLines, ReadDCLines));
    RegisterNativeCaseBlock(Block(block::MultiTerminalDC, "multi-terminal DC records", 0, WriteMTDCRecords,
                                  ReadMTDCRecords));
    RegisterNativeCaseBlock(Block(block::FactsDevices, "FACTS devices", 0, WriteFactsDevices, ReadFactsDevices));
    RegisterNativeCaseBlock(Block(block::SuperAreas, "super areas", 0, WriteSuperAreas, ReadSuperAreas));
    RegisterNativeCaseBlock(Block(block::StudyTransactions, "study transactions", 0,
                                  WriteStudyTransactions, ReadStudyTransactions));
    RegisterNativeCaseBlock(Block(block::MWTransactions, "MW transactions", 0, WriteMWTransactions,
                                  ReadMWTransactions));
    RegisterNativeCaseBlock(Block(block::InjectionGroups, "injection groups", 0, WriteInjectionGroups,
                                  ReadInjectionGroups));
    RegisterNativeCaseBlock(Block(block::InjectionGroupElementSets, "injection group element sets",
                                  kElementSetsFirstVersion, WriteElementSets, ReadElementSets));
    RegisterNativeCaseBlock(Block(block::Interfaces, "interfaces", 0, WriteInterfaces, ReadInterfaces));
    RegisterNativeCaseBlock(Block(block::Nomograms, "nomograms", 0, WriteNomograms, ReadNomograms));
    RegisterNativeCaseBlock(Block(block::Directions, "transfer directions", 0, WriteDirections, ReadDirections));
    RegisterNativeCaseBlock(Block(block::BusHubs, "bus hubs", 0, WriteBusHubs, ReadBusHubs));
    RegisterNativeCaseBlock(Block(block::TransmissionCorridors, "transmission corridors", 0,
                                  WriteCorridors, ReadCorridors));
    RegisterNativeCaseBlock(Block(block::SupplementalClassifications, "supplemental classifications",
                                  kSupplementalFirstVersion, WriteClassifications, ReadClassifications));
    RegisterNativeCaseBlock(Block(block::SupplementalData, "supplemental data", kSupplementalFirstVersion,
                                  WriteSupplementalRecords, ReadSupplementalRecords));
    // Older files cannot keep the supplemental records: a save says so.
    RegisterNativeCaseLeftOut(block::SupplementalData, [](TPowerSystem& ps) {
      const int count = ps.SupplementalData().Count();
      return count > 0 ? std::to_string(count) + " supplemental data records" : std::string();
    });
    RegisterNativeCaseBlock(Block(block::GridLayouts, "grid layouts", 0, WriteGridLayouts, ReadGridLayouts));
    // The section's model records are read through the family readers.
    RegisterStabilityRecords();
    RegisterNativeCaseBlock(Block(block::TransientStability, "transient stability records", 0,
                                  WriteTransientStability, ReadTransientStability));
    RegisterNativeCaseBlock(Block(block::UserDefinedDisplays, "user-defined displays", 0,
                                  WriteUserDefinedDisplays, ReadUserDefinedDisplays));
    RegisterNativeCaseBlock(Block(block::Plots, "plots", 220, WritePlots, ReadPlots));

    // The places of the blocks whose owners come later: written empty, skipped on reading.
    struct TLaterBlock {
      std::int32_t Id;
      const char* Name;
      int FirstVersion;
    };
    static const TLaterBlock later[] = {
        {block::AdvancedFilters, "advanced filters", 0},
        {block::WindowExtras, "window extras", 0},
        {block::CalculatedFields, "calculated fields", 0},
        {block::CustomExpressions, "custom expressions", 31},
        {block::FaultSolver, "fault analysis data", 36},
        {block::ModelConditions, "model conditions and filters", 39},
        {block::CustomGridSheets, "custom sheets and row lists", 70},
        {block::DisplayOptionSets, "display option sets", 76},
        {block::ModelExpressions, "model expressions", 104},
        {block::SelectByCriteria, "select-by-criteria list", 125},
        {block::FormattingList, "formatting list and display defaults", 127},
        {block::ShapefileExports, "shapefile export descriptions", 140},
        {block::HintValues, "hint values", 151},
        {block::GeoDataViewStyles, "geographic data view styles", 193},
        {block::MarketPowerMarks, "market power marks", 221},
        {block::GeoDataViewOptions, "geographic data view options", 173},
        {block::OnelineArrangement, "oneline arrangement", 0},
    };
    for (const TLaterBlock& b : later) {
      // A subsystem that registered its block first keeps it.
      const auto& blocks = NativeCaseBlocks();
      if (std::none_of(blocks.begin(), blocks.end(),
                       [&b](const TNativeCaseBlock& r) { return r.Id == b.Id; }))
        RegisterNativeCaseBlock(Block(b.Id, b.Name, b.FirstVersion));
    }
    return true;
  }();
  (void)registered;
}

}  // namespace ky
