// PTI subsystem description files made into injection groups.
//
// A subsystem's bus selection is kept as advanced bus filters: the lines outside JOIN
// blocks are the conditions of an OR filter, each JOIN block an AND filter of its own. A
// bus is in the subsystem when it meets a condition of the OR filter or meets one of the
// JOIN filters (the JOIN filters are tested directly rather than through "meets"
// conditions that would look them up by name in the program's filter list, where these
// private filters are not).
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "formats/pti/RawRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "network/buses/Bus.h"
#include "network/buses/BusFieldTypes.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/PartPoint.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Reads subsystem blocks line by line and turns each valid one into an injection group of the case
// as soon as its closing END is met. Run splits a line into fields and hands it to Open when no
// subsystem is open, else to Line, which gathers conditions and participation values in the
// current TSubsystem. End closes the innermost block, and for the subsystem itself calls Build,
// which walks the case's buses and adds generators or loads as points. Options given by the
// installed question carry over from one subsystem to the next, and problems go to the log.
constexpr std::string_view kSubsystemImportSection = "ImportPTISubsystems";

using busfield::AreaNum;
using busfield::BusNomVolt;
using busfield::BusNum;
using busfield::OwnerNum;
using busfield::ZoneNum;

// The function-local static is created on first use, so the callback can be installed at any time
// without depending on initialisation order. One callback serves all imports in the process.
TSubsystemOptionsQuestion& Question() {
  static TSubsystemOptionsQuestion question;
  return question;
}

std::string SubsystemImportLogText(std::string_view key) { return WideToUTF8(GetLogText(kSubsystemImportSection, key)); }

// A message stored in pieces ":1", ":2" ... joined around the values.
std::string SubsystemImportPieces(std::string_view key, const std::vector<std::string>& values) {
  // With n values there are n + 1 pieces: one value gives piece ":1", the value, then piece ":2".
  // The loop therefore runs one step past the last value.
  std::string text;
  for (std::size_t i = 0; i <= values.size(); ++i) {
    text += SubsystemImportLogText(std::string(key) + ":" + std::to_string(i + 1));
    if (i < values.size()) text += values[i];
  }
  return text;
}

// The line split at blanks (a run is one delimiter), text in single quotes one field, a
// "/" outside quotes ending the data; each field without one pair of enclosing single,
// else double, quotes.
std::vector<std::string> SplitSubsystemLine(std::string_view line) {
  // Example: BUS 'NORTH 1' 25 / note gives three fields, BUS, NORTH 1 and 25. A blank line, or one
  // starting with "/", gives no fields at all, and callers must test for that before reading the
  // first one.
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] == '/') break;
    const std::size_t start = i;
    bool quoted = false;
    // A quote may open in the middle of a field and still protects blanks and slashes up to its
    // partner; without a partner the field runs to the end of the line. A "/" directly after text,
    // as in 12/x, ends the field here and the outer loop then stops on it.
    while (i < line.size()) {
      const char c = line[i];
      if (quoted) {
        quoted = c != '\'';
      } else if (c == '\'') {
        quoted = true;
      } else if (c == ' ' || c == '\t' || c == '/') {
        break;
      }
      ++i;
    }
    fields.push_back(pti::Unquote(line.substr(start, i - start), true));
  }
  return fields;
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char above 127 may have, hence the
  // cast to unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The subsystem being read.
struct TSubsystem {
  std::string Name;
  // Cleared by Skip. The rest of the block is still read so that its END is matched and further
  // errors are logged, but End then builds no group.
  bool Valid = true;
  std::unique_ptr<TFilter> Overall;
  std::vector<std::unique_ptr<TFilter>> Joins;
  // Holds a filter only while InJoin is set; End moves it into Joins. A JOIN block thus has no
  // effect on Meets before it is closed.
  std::unique_ptr<TFilter> OpenJoin;
  bool InJoin = false;
  bool InParticipate = false;
  // Stays set after the PARTICIPATE block closes, unlike InParticipate, because Build uses it to
  // choose between listed values and factors taken from the devices.
  bool HasParticipate = false;
  int Depth = 1;
  // In file order with one entry per bus; a repeated bus overwrites its value in place. The
  // pointers refer to buses of the case and are not owned here.
  std::vector<std::pair<TBus*, double>> Participation;
  // This flag and the next are set while participation lines are read, and make End ask for
  // options before Build needs the answers.
  bool BothLoadAndGen = false;
  bool NeitherLoadNorGen = false;

  bool HasConditions() const { return Overall->ConditionCount() > 0 || !Joins.empty(); }
  // The conditions are tested one at a time, so a single match is enough. With no conditions and
  // no JOIN blocks the result is false for any bus, which is why Build checks HasConditions before
  // using it on participation entries.
  bool Meets(const TBus& bus) const {
    for (int k = 0; k < Overall->ConditionCount(); ++k)
      if (Overall->Condition(k)->MeetsCriteria(bus, false)) return true;
    return std::any_of(Joins.begin(), Joins.end(), [&](const auto& join) { return join->MeetsCriteria(bus, false); });
  }
};

class TSubsystemImport {
 public:
  TSubsystemImport(TFileStringList& lines, TPowerSystem& ps, IKyLogSink* log) : lines_(lines), case_(ps), log_(log) {}

  void Run();

 private:
  // Also called while no subsystem is open, for example from Open, in which case the name between
  // the markers is left empty.
  void Log(const std::string& message) {
    const std::string text = SubsystemImportLogText("KYS_Log_ErrorMessageReadingSubsystem") + " >>" + (sub_ ? sub_->Name : "") +
                             "<<: " + message;
    if (log_)
      log_->AddLine(UTF8ToWide(text), true);
    else
      AddMessageToLog(UTF8ToWide(text), true);
  }
  // Needs an open subsystem, since it writes to it. Reading goes on with the next line, unlike
  // Stop.
  void Skip(const std::string& message) {
    Log(message);
    sub_->Valid = false;
  }
  // Logs the message and ends the reading (the subsystem's block stays open).
  void Stop(const std::string& message) {
    Log(message);
    stopped_ = true;
  }
  // The values go in both as float and as 32-bit integer. For a bus number above 16777216 a float
  // may no longer be exact while the integer is; for a voltage such as 34.5 the integer form is
  // cut to 34 and the float carries the value.
  void AddCondition(std::uint8_t op, std::uint16_t field, double v1, double v2) {
    TFilter& filter = sub_->InJoin ? *sub_->OpenJoin : *sub_->Overall;
    filter.AddCondition(std::make_unique<TCondition>(
        nullptr, filter.FreeConditionNumber(), op, field, 0, static_cast<float>(v1), static_cast<float>(v2),
        static_cast<std::int32_t>(v1), static_cast<std::int32_t>(v2), std::string(), std::string(), 0));
  }
  void Open(const std::vector<std::string>& fields);
  void Line(const std::vector<std::string>& fields);
  // AREA/AREAS, ZONE/ZONES, OWNER/OWNERS.
  void Group(const std::string& keyword, const std::vector<std::string>& fields);
  void Bus(const std::vector<std::string>& fields);
  void End();
  void AskOptions();
  bool Build();
  std::string UniqueName(std::string name) const;

  TFileStringList& lines_;
  TPowerSystem& case_;
  IKyLogSink* log_;
  // Null between subsystems. Run uses this to decide whether a line may open a block or belongs to
  // one.
  std::unique_ptr<TSubsystem> sub_;
  bool stopped_ = false;
  // Lives as long as the import, not the subsystem, so an earlier answer stays in force and
  // SameForAll can silence later questions.
  TSubsystemImportOptions options_;
};

std::string TSubsystemImport::UniqueName(std::string name) const {
  name = std::string(TrimBlankView(name));
  // Each round raises the trailing number by one until the name is free: UNNAMED1 becomes
  // UNNAMED2, and a name without trailing digits first gets a "1".
  while (case_.FindInjectionGroupByName(name)) {
    std::size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - digits]))) ++digits;
    if (digits == 0) {
      name += "1";
    } else {
      const std::string tail = name.substr(name.size() - digits);
      // Leading zeros dropped, carried as text so that long runs of digits cannot overflow.
      std::string number = tail.substr(std::min(tail.find_first_not_of('0'), tail.size() - 1));
      // Adds one by hand from the right: nines turn to zero and the carry moves left. 129 becomes
      // 130; 99 turns to 00, k drops below zero and a leading 1 makes it 100.
      int k = static_cast<int>(number.size()) - 1;
      while (k >= 0 && number[static_cast<std::size_t>(k)] == '9') number[static_cast<std::size_t>(k--)] = '0';
      if (k < 0)
        number.insert(0, "1");
      else
        ++number[static_cast<std::size_t>(k)];
      name = name.substr(0, name.size() - digits) + number;
    }
  }
  return name;
}

void TSubsystemImport::Open(const std::vector<std::string>& fields) {
  std::string name = fields.size() > 1 ? std::string(TrimBlankView(fields[1])) : std::string("UNNAMED1");
  // A missing name field is acceptable and yields the default name, but a field that is present
  // and blank ends the whole import. No subsystem has been created at this point, so Run adds no
  // second message.
  if (fields.size() > 1 && name.empty()) {
    Log(SubsystemImportLogText("KYS_Log_MissingEND"));
    stopped_ = true;
    return;
  }
  // Only the default name is made unique. Any other name is kept even if a group has it, and Build
  // then refills that group.
  if (Upper(name) == "UNNAMED1") name = UniqueName("UNNAMED1");
  sub_ = std::make_unique<TSubsystem>();
  sub_->Name = name;
  sub_->Overall = std::make_unique<TFilter>(&TBus::StaticClass(), "OverAllFilter", KyFilterLogicOR);
}

void TSubsystemImport::Group(const std::string& keyword, const std::vector<std::string>& fields) {
  // The plural keywords end in S and take two numbers, the singular ones take one.
  const bool range = keyword.back() == 'S';
  const std::string kind = keyword == "AREA" || keyword == "AREAS"   ? "Area"
                           : keyword == "ZONE" || keyword == "ZONES" ? "Zone"
                                                                     : "Owner";
  const std::uint16_t field = kind == "Area" ? AreaNum : kind == "Zone" ? ZoneNum : OwnerNum;
  const std::string f1 = fields.size() > 1 ? fields[1] : std::string();
  const std::string f2 = fields.size() > 2 ? fields[2] : std::string();
  const auto first = pti::RawInt(TrimBlankView(f1));
  // A single number must exist in the case, while the bounds of a range are not looked up, so a
  // range may span unused numbers.
  if (!range) {
    const std::string sub = kind == "Area" ? "Subsys" : "Sub";
    if (!first) return Skip(SubsystemImportPieces("KYS_Log_" + kind + "IsNotANumberOrNotSpec" + sub + "Skipped", {f1}));
    const bool exists = kind == "Area"   ? case_.GetAreaByNumber(*first) != nullptr
                        : kind == "Zone" ? case_.GetZoneByNumber(*first) != nullptr
                                         : case_.Owners().FindOwner(*first) != nullptr;
    if (!exists)
      return Skip(SubsystemImportPieces("KYS_Log_" + kind + "DoesNotExistInPowerSysSubSkipped", {std::to_string(*first)}));
    if (sub_->InParticipate) return Skip(SubsystemImportLogText("KYS_Log_" + kind + "KeywordNotAllowedInsideParticipate"));
    AddCondition(KyOpEqual, field, *first, 0);
    return;
  }
  const auto last = pti::RawInt(TrimBlankView(f2));
  const std::string plural = kind + "s";
  if (!first || !last) {
    const std::string key = kind == "Zone" ? "KYS_log_NotEnoughZonesEntriesSubsystemSkipped"
                                           : "KYS_Log_NotEnough" + plural + "EntriesSubsystemSkipped";
    return Skip(SubsystemImportPieces(key, {f1, f2}));
  }
  if (sub_->InParticipate) return Skip(SubsystemImportLogText("KYS_Log_" + plural + "KeywordNotAllowedInParticipate"));
  // Equal bounds pass and select one number: AREAS 3 3 gives a between condition from 3 to 3.
  if (*last < *first) return Skip(SubsystemImportPieces("KYS_Log_For" + plural + "IsLessThanSubsystemSkipped", {f1 + " " + f2 + ", " + f2, f1}));
  AddCondition(KyOpBetween, field, *first, *last);
}

void TSubsystemImport::Bus(const std::vector<std::string>& fields) {
  const std::string f1 = fields.size() > 1 ? std::string(TrimBlankView(fields[1])) : std::string();
  // Problems on a BUS line drop only that line; the subsystem stays valid, unlike errors in the
  // area, zone, owner and voltage lines.
  if (f1.empty()) return Log(SubsystemImportLogText("KYS_Log_NotEnoughBusEntriesBusIgnored"));
  TBus* bus = nullptr;
  // Text that reads as a whole number is looked up by number only, with no second try as a name.
  if (const auto number = pti::RawInt(f1))
    bus = case_.GetBusByNumber(*number);
  else
    bus = case_.GetBusByNameKV(f1);
  if (!bus) return Log(SubsystemImportPieces("KYS_Log_BusNotFoundInPowerSysBusIgnored", {f1}));
  if (!bus->IsConnected()) return Log(SubsystemImportPieces("KYS_Log_BusIsDisconnectedBusIgnored", {f1}));
  // The same keyword has two meanings: outside PARTICIPATE it adds a selection condition, inside
  // it gives the bus a participation value.
  if (!sub_->InParticipate) {
    AddCondition(KyOpEqual, BusNum, bus->GetBusNum(), 0);
    return;
  }
  const auto value = fields.size() > 2 ? pti::RawReal(TrimBlankView(fields[2])) : std::nullopt;
  if (!value) return Log(SubsystemImportLogText("KYS_Log_NoParticipationSpecified") + std::to_string(bus->GetBusNum()) + ".");
  const bool load = bus->HasLoad();
  const bool gen = bus->HasGens();
  if (load && gen) sub_->BothLoadAndGen = true;
  if (!load && !gen) sub_->NeitherLoadNorGen = true;
  // For a bus listed twice the later value wins: 10 followed by 15 leaves 15 at the bus's original
  // place in the list, and the repeat is logged.
  for (auto& [listed, v] : sub_->Participation)
    if (listed == bus) {
      v = *value;
      Log(SubsystemImportPieces("KYS_Log_BusParticipationAlreadySpecified", {f1 + " " + fields[2]}));
      return;
    }
  sub_->Participation.emplace_back(bus, *value);
}

void TSubsystemImport::AskOptions() {
  // Without a question, in server mode, or once SameForAll is set, the options keep their present
  // values and the import goes on unattended.
  if (options_.SameForAll || RemotixServerMode.load() || !Question()) return;
  Question()(sub_->Name, options_);
}

bool TSubsystemImport::Build() {
  TInjectionGroup* existing = case_.FindInjectionGroupByName(sub_->Name);
  std::unique_ptr<TInjectionGroup> fresh;
  TInjectionGroup* group = existing;
  if (existing) {
    // A group of the same name is kept as an object and only emptied, so a later subsystem with
    // that name replaces the points of an earlier one.
    existing->ClearPoints();
  } else {
    // Owned locally until the points are in; it is handed to the case only at the end, so an early
    // return leaves no partly filled new group behind.
    fresh = std::make_unique<TInjectionGroup>(sub_->Name, &case_);
    group = fresh.get();
  }
  const auto point = [&](TPSElement* device, std::uint8_t type, std::uint8_t kind, double factor) {
    group->AddOrUpdatePoint(device, type, true, kind, factor);
  };
  if (sub_->HasParticipate) {
    if (sub_->Participation.empty()) return false;
    for (const auto& [bus, value] : sub_->Participation) {
      if (!bus->IsConnected()) continue;
      // Conditions limit the participation list when there are any. A subsystem with only a
      // PARTICIPATE block takes its listed buses as they are.
      if (sub_->HasConditions() && !sub_->Meets(*bus)) {
        Log(SubsystemImportPieces("KYS_Log_BusDoesNotExistInDefinedSubsys", {std::to_string(bus->GetBusNum())}));
        continue;
      }
      // Generators are used if the bus has no load or the option prefers them; a bus with both
      // otherwise falls to its loads. The value is split evenly: 30 on a bus with three generators
      // gives 10 each.
      if (bus->HasGens() && (!bus->HasLoad() || options_.AssignToGeneration)) {
        const double share = value / static_cast<double>(bus->Generators().size());
        for (TGen* gen : bus->Generators()) point(gen, KyPointGen, KyPFSpecified, share);
      } else if (bus->HasLoad()) {
        const double share = value / static_cast<double>(bus->Loads().size());
        for (TBusLoad* load : bus->Loads()) point(load, KyPointLoad, KyPFSpecified, share);
      } else if (options_.AddEquivalentLoad) {
        TBusLoad* load = bus->AddLoad(
            new TBusLoad("99", 1, bus, bus->GetAreaNum(), bus->GetZoneNum(), 0, 0, 0, 0, 0, 0, 1, 1), false);
        if (load) point(load, KyPointLoad, KyPFSpecified, value);
      }
    }
  } else {
    bool asked = false;
    // Sorting a copy leaves the case's own order alone and adds the points by ascending bus
    // number.
    std::vector<TBus*> buses(case_.Buses().begin(), case_.Buses().end());
    std::stable_sort(buses.begin(), buses.end(), [](const TBus* a, const TBus* b) { return a->GetBusNum() < b->GetBusNum(); });
    for (TBus* bus : buses) {
      if (!sub_->Meets(*bus)) continue;
      // The choice matters only where a selected bus has both kinds of device, so the question
      // waits for the first such bus and is put at most once per subsystem. Buses handled before
      // it did not depend on the answer.
      if (!asked && bus->HasLoad() && bus->HasGens()) {
        asked = true;
        AskOptions();
      }
      // Without listed values the devices supply the factors: generators their MVA base, loads
      // their MW times the display base, so 0.5 with a base of 100 gives 50. A bus with neither
      // device adds no point here.
      if (bus->HasGens() && (!bus->HasLoad() || options_.AssignToGeneration)) {
        for (TGen* gen : bus->Generators()) point(gen, KyPointGen, KyPFSpecified, gen->GetMVABase());
      } else if (bus->HasLoad()) {
        for (TBusLoad* load : bus->Loads()) point(load, KyPointLoad, KyPFLoadMW, load->GetMW(false) * GetDisplaySBase());
      }
    }
  }
  if (fresh) case_.AddInjectionGroup(std::move(fresh));
  return true;
}

void TSubsystemImport::End() {
  // JOIN and PARTICIPATE cannot nest in each other, so at most one of the two is open, and it must
  // be closed before an END can close the subsystem.
  if (sub_->InJoin) {
    sub_->Joins.push_back(std::move(sub_->OpenJoin));
    sub_->InJoin = false;
    --sub_->Depth;
    return;
  }
  if (sub_->InParticipate) {
    sub_->InParticipate = false;
    --sub_->Depth;
    return;
  }
  --sub_->Depth;
  if (sub_->Valid) {
    // Must come before Build, which reads the options for each participation bus.
    if (sub_->BothLoadAndGen || sub_->NeitherLoadNorGen) AskOptions();
    if (sub_->HasParticipate && sub_->Participation.empty())
      Log(SubsystemImportLogText("KYS_Log_ThereIsProblemCreatingInjectionGroup"));
    else
      Build();
  }
  // Done for invalid subsystems too, so that Run looks for the next opening keyword.
  sub_.reset();
}

void TSubsystemImport::Line(const std::vector<std::string>& fields) {
  // Needs at least one field, which Run ensures by skipping empty lines. Keywords match in either
  // case.
  const std::string keyword = Upper(std::string(TrimBlankView(fields[0])));
  if (keyword == "AREA" || keyword == "AREAS" || keyword == "ZONE" || keyword == "ZONES" || keyword == "OWNER" ||
      keyword == "OWNERS") {
    Group(keyword, fields);
  } else if (keyword == "KV" || keyword == "KVRANGE" || keyword == "BUSES") {
    const std::string f1 = fields.size() > 1 ? fields[1] : std::string();
    const std::string f2 = fields.size() > 2 ? fields[2] : std::string();
    if (keyword == "KV") {
      const auto v = pti::RawReal(TrimBlankView(f1));
      if (!v) return Skip(SubsystemImportPieces("KYS_Log_KVIsNotANumberOrNotSpecSubSkipped", {f1}));
      if (sub_->InParticipate) return Skip(SubsystemImportLogText("KYS_Log_KVKeywordNotAllowedInsideParticipate"));
      return AddCondition(KyOpEqual, BusNomVolt, *v, 0);
    }
    const bool kv = keyword == "KVRANGE";
    // A voltage range reads reals, a bus range whole numbers.
    const auto number = [kv](const std::string& text) -> std::optional<double> {
      if (kv) return pti::RawReal(TrimBlankView(text));
      if (const auto n = pti::RawInt(TrimBlankView(text))) return static_cast<double>(*n);
      return std::nullopt;
    };
    const std::optional<double> a = number(f1);
    const std::optional<double> b = number(f2);
    const std::string name = kv ? "KVRange" : "Buses";
    if (!a.has_value() || !b.has_value())
      return Skip(SubsystemImportPieces("KYS_Log_NotEnough" + name + "EntriesSubsystemSkipped", {f1 + " " + f2}));
    if (sub_->InParticipate)
      return Skip(SubsystemImportLogText(kv ? "KYS_Log_KVRangeKeywordNotAllowedInParticipate" : "KYS_Log_BusesKeywordNotAllowedInsideParticipate"));
    const double low = a.value_or(0);
    const double high = b.value_or(0);
    if (high < low) return Skip(SubsystemImportPieces("KYS_Log_For" + name + "IsLessThanSubsystemSkipped", {f1 + " " + f2 + ", " + f2, f1}));
    AddCondition(KyOpBetween, kv ? BusNomVolt : BusNum, low, high);
  } else if (keyword == "BUS") {
    Bus(fields);
  } else if (keyword == "JOIN") {
    if (sub_->InJoin) return Stop(SubsystemImportLogText("KYS_Log_JoinFoundInsideJoinBlock"));
    if (sub_->InParticipate) return Stop(SubsystemImportLogText("KYS_Log_JoinFoundInsideParticipateBlock"));
    sub_->InJoin = true;
    sub_->OpenJoin = std::make_unique<TFilter>(&TBus::StaticClass(), "OtherFilter", KyFilterLogicAND);
    ++sub_->Depth;
  } else if (keyword == "PARTICIPATE") {
    if (sub_->InParticipate) return Stop(SubsystemImportLogText("KYS_Log_ParticipateFoundInsideParticipateBlock"));
    if (sub_->InJoin) return Stop(SubsystemImportLogText("KYS_Log_ParticipateFoundInsideJoinBlock"));
    sub_->InParticipate = true;
    sub_->HasParticipate = true;
    ++sub_->Depth;
  } else if (keyword == "END") {
    // May destroy the open subsystem, so nothing after this call may use it.
    End();
  } else if (keyword == "SUBSYSTEM" || keyword == "SYSTEM") {
    // Inside PARTICIPATE the line is only logged and dropped; elsewhere in an open subsystem it
    // suggests a lost END, and reading stops.
    if (sub_->InParticipate) return Log(SubsystemImportLogText("KYS_Log_SubsysKeywordIgnoredInsideParticipateBlock"));
    // COM lines fall through without a message, and an unknown keyword costs only its own line.
    Stop(SubsystemImportLogText("KYS_Log_ThereIsPotentialProblemWithFormatSubsys"));
  } else if (keyword != "COM") {
    Log(keyword + SubsystemImportLogText("KYS_Log_KeywordNotSupportedLineIgnored"));
  }
}

void TSubsystemImport::Run() {
  lines_.Rewind();
  // Outside a subsystem only an opening keyword or END has an effect; END there finishes the
  // import even if more lines follow. Groups built before a stop remain in the case.
  while (!lines_.Eof() && !stopped_) {
    const std::vector<std::string> fields = SplitSubsystemLine(lines_.ReadRestOfLine());
    if (fields.empty()) continue;
    if (sub_) {
      Line(fields);
      continue;
    }
    const std::string keyword = Upper(std::string(TrimBlankView(fields[0])));
    if (keyword == "SUBSYSTEM" || keyword == "SYSTEM")
      Open(fields);
    else if (keyword == "END")
      break;
  }
  // A subsystem whose block is still open makes no group.
  if (sub_) {
    Log(SubsystemImportLogText("KYS_Log_MissingEND"));
    sub_.reset();
  }
}

}  // namespace

void SetSubsystemOptionsQuestion(TSubsystemOptionsQuestion question) { Question() = std::move(question); }

bool ImportPTISubsystemFile(TFileStringList& lines, TPowerSystem& ownerCase, std::string& errorText,
                            IKyLogSink* log) {
  // The result is true whatever the lines hold; skipped subsystems and ignored lines show up only
  // in the log.
  errorText.clear();
  TSubsystemImport(lines, ownerCase, log).Run();
  return true;
}

bool ImportPTISubsystemFile(const std::string& fileName, TPowerSystem& ownerCase, std::string& errorText,
                            IKyLogSink* log) {
  errorText.clear();
  TFileStringList lines;
  if (!std::filesystem::exists(fileName) || !lines.LoadFromFile(fileName, &errorText)) {
    KyShowMessage(GetMsgText(kSubsystemImportSection, "KYS_Msg_ThefileyouspecifieddoesnotexistTryagain"), true);
    // A missing file never reaches LoadFromFile, so the text is still empty and is filled in here;
    // text from a failed load is kept.
    if (errorText.empty()) errorText = fileName + ": the file does not exist";
    return false;
  }
  return ImportPTISubsystemFile(lines, ownerCase, errorText, log);
}

}  // namespace ky
