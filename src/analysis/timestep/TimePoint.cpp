// A time point: housekeeping and its record in the time simulation binary file.
#include "analysis/timestep/TimePoint.h"

#include <algorithm>
#include <cmath>

#include "analysis/timestep/TimePointList.h"
#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "ui/LogSink.h"
#include "foundation/StringClass.h"
#include "network/ElementRecordReader.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// Bits of the flag byte.
constexpr std::uint8_t kFlagSkip = 0x01;
// Set when a record version follows the flag byte. A record of version 0 leaves it clear and has
// no version field, and the reader then takes the version as 0.
constexpr std::uint8_t kFlagVersion = 0x02;
constexpr std::uint8_t kFlagPause = 0x04;
constexpr std::uint8_t kFlagProcessed = 0x08;
constexpr std::uint8_t kFlagRunCtgs = 0x10;

// Stands in for an empty contingency text of a binding branch when a record of version 11 or later
// is read.
constexpr const char* kBaseCase = "Basecase";

// A missing bus gives 0 instead of a null access. In the tie-flow rows 0 has a meaning of its own:
// it marks an interface.
int BusNumberOf(const TBus* bus) { return bus ? bus->GetBusNum() : 0; }

// ---- Writing ----

class TPointWriter {
 public:
  explicit TPointWriter(TKyStream& stream) : out_(stream, nullptr, "Time point record") {}
  // The type of the argument settles how the field is laid out, so calls cast counts and bus
  // numbers to 32 bits and branch statuses to 16. Changing a member's type without such a cast
  // changes the record, and the matching Get must use the same type.
  template <class T>
  void Put(const T& value) {
    out_.Put(value);
  }
  // Texts of more than 65535 bytes (a long script) are cut, with a log line.
  void Text(const std::string& text) {
    // A cut text does not stop the record: the log line is the sole sign of it, and the fields
    // after it are still written.
    if (!out_.PutTextU16(text))
      AddMessageToLog(u"A text of a time point was longer than 65535 bytes and was cut when written.", false);
  }
  void Count(const TKyCompactDataList& list) { Put(static_cast<std::int32_t>(list.Count())); }
  // The object must be a bus device such as a load or generator, since the cast is unchecked. Row
  // 17 and DeviceSingles both use this key: bus number, then ID.
  void DeviceKey(const TKyObject* object) {
    const auto* device = static_cast<const TPSShuntObject*>(object);
    Put(static_cast<std::int32_t>(BusNumberOf(device->GetBus())));
    Text(device->GetID());
  }
  // The buses go out in the branch's own from-to order. Tie flows do not use this key, because
  // their first bus has to be the measuring one.
  void BranchKey(const TKyObject* object) {
    const auto* branch = static_cast<const TTRLine*>(object);
    Put(static_cast<std::int32_t>(BusNumberOf(branch->GetFromBus())));
    Put(static_cast<std::int32_t>(BusNumberOf(branch->GetToBus())));
    Text(branch->GetCircuit());
  }
  // Device key and one single per entry.
  void DeviceSingles(const TKyCompactDataList& list) {
    Count(list);
    for (int i = 0; i < list.Count(); ++i) {
      DeviceKey(list.ObjectAt(i));
      Put(static_cast<const TKyOneSingleObject*>(list.Item(i))->Value);
    }
  }
  void BranchSingles(const TKyCompactDataList& list) {
    Count(list);
    for (int i = 0; i < list.Count(); ++i) {
      BranchKey(list.ObjectAt(i));
      Put(static_cast<const TKyOneSingleObject*>(list.Item(i))->Value);
    }
  }
  // The entries must refer to bus groups; areas and zones both pass through here. Their number
  // alone is the key.
  void GroupSingles(const TKyCompactDataList& list) {
    Count(list);
    for (int i = 0; i < list.Count(); ++i) {
      Put(static_cast<const TBusGroup*>(list.ObjectAt(i))->GetNumber());
      Put(static_cast<const TKyOneSingleObject*>(list.Item(i))->Value);
    }
  }
  void Vector(const std::vector<float>& values) {
    Put(static_cast<std::int32_t>(values.size()));
    for (const float v : values) Put(v);
  }

 private:
  TElementRecordWriter out_;
};

// ---- Reading ----

class TPointReader {
 public:
  // The case may be null. Each finder below then returns null, so a record is still parsed to its
  // end but its entries find no element and are dropped. Which bytes are consumed does not depend
  // on the case.
  TPointReader(TKyStream& stream, std::string* errorText, TPowerSystem* ps)
      : in_(stream, errorText, "Time point record", TElementRecordReader::TRealRule::Any), ps_(ps) {}

  template <class T>
  bool Get(T& value, const char* what) {
    return in_.Get(value, what);
  }
  bool Text(std::string& text, const char* what) { return in_.GetText16(text, what); }
  // An ID: at most its first two characters.
  bool Id(std::string& id, const char* what) {
    if (!Text(id, what)) return false;
    // The ID is cut to two characters before it is trimmed, so "1 " and " 1" both become "1",
    // while "1  A" also ends as "1". Circuits pass through here too, by way of BranchKey.
    id = TrimCopy(id.substr(0, std::min<std::size_t>(id.size(), 2)));
    return true;
  }
  // A count whose entries of at least MinBytes each fit in the rest of the stream.
  bool Count(std::int32_t& count, std::int64_t minBytes, const char* what) {
    // The count is checked before any loop or allocation relies on it. MinBytes is the smallest
    // possible entry, with texts counted as their two length bytes alone: with 100 bytes left, 10
    // device entries of 10 bytes pass and 11 fail.
    if (!Get(count, what)) return false;
    if (count < 0) return in_.Fail(std::string("the ") + what + " is negative");
    return in_.Room(count, minBytes, what);
  }
  TBus* Bus(int number) const { return ps_ ? ps_->GetBusByNumber(number) : nullptr; }
  TKyObject* Load(int bus, const std::string& id) const {
    return ps_ ? ps_->GetLoadByBusAndID(bus, id) : nullptr;
  }
  TKyObject* Gen(int bus, const std::string& id) const {
    return ps_ ? ps_->GetGenByBusAndID(bus, id) : nullptr;
  }
  TKyObject* Branch(int from, int to, const std::string& circuit) const {
    return ps_ ? ps_->FindBranch(from, to, circuit) : nullptr;
  }
  TKyObject* Interface(const std::string& name) const {
    // The name is trimmed here and not when read, so blanks around a stored interface name do not
    // prevent a match.
    return ps_ ? ps_->FindInterfaceByName(TrimCopy(name)) : nullptr;
  }
  TKyObject* Area(int number) const { return ps_ ? ps_->GetAreaByNumber(number) : nullptr; }
  TKyObject* Zone(int number) const { return ps_ ? ps_->GetZoneByNumber(number) : nullptr; }
  TKyObject* Shunt(int bus, const std::string& id) const {
    return ps_ ? ps_->GetSwitchedShuntByBusAndID(bus, id) : nullptr;
  }

  // Bus number, ID, single; added in element order (the object by Find).
  template <class Find>
  bool DeviceSingles(TKyCompactDataList& list, const char* what, Find find, bool inOrder) {
    std::int32_t count = 0;
    // 10 bytes is a bus number (4), an empty ID's length (2) and a single (4).
    if (!Count(count, 10, what)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t bus = 0;
      std::string id;
      float value = 0;
      if (!Get(bus, what) || !Id(id, what) || !Get(value, what)) return false;
      // An entry whose element is not in the case is read in full and then dropped. Leaving the
      // loop early instead would put every later field out of step.
      if (TKyObject* object = find(bus, id)) list.AddSingle(object, inOrder, value);
    }
    return true;
  }
  bool BranchKey(std::int32_t& from, std::int32_t& to, std::string& circuit, const char* what) {
    return Get(from, what) && Get(to, what) && Id(circuit, what);
  }
  bool BranchSingles(TKyCompactDataList& list, const char* what) {
    std::int32_t count = 0;
    // 14 bytes: two bus numbers (8), the length of an empty circuit (2) and a single (4).
    if (!Count(count, 14, what)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t from = 0;
      std::int32_t to = 0;
      std::string circuit;
      float value = 0;
      if (!BranchKey(from, to, circuit, what) || !Get(value, what)) return false;
      if (TKyObject* branch = Branch(from, to, circuit)) list.AddSingle(branch, true, value);
    }
    return true;
  }
  template <class Find>
  bool GroupSingles(TKyCompactDataList& list, const char* what, Find find) {
    std::int32_t count = 0;
    if (!Count(count, 8, what)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t number = 0;
      float value = 0;
      if (!Get(number, what) || !Get(value, what)) return false;
      if (TKyObject* group = find(number)) list.AddSingle(group, true, value);
    }
    return true;
  }
  bool Vector(std::vector<float>& values, const char* what) {
    std::int32_t count = 0;
    if (!Count(count, 4, what)) return false;
    // Sized once, after Count has shown that 4 bytes per value are left in the stream, so a wrong
    // count cannot ask for a huge block.
    values.assign(static_cast<std::size_t>(count), 0.0F);
    for (float& v : values)
      if (!Get(v, what)) return false;
    return true;
  }
  bool Skip(std::int64_t bytes, const char* what) { return in_.Skip(bytes, what); }
  bool Fail(const std::string& reason) { return in_.Fail(reason); }

 private:
  TElementRecordReader in_;
  TPowerSystem* ps_;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Life

TKyOPFTimePoint::TKyOPFTimePoint(TKyOPFTimePointList* owner, double timeStamp)
    : TimeStamp(timeStamp), owner_(owner) {}

// The body runs before the members are destroyed, so the lists are still alive during this call.
// Being made from a destructor, the call cannot reach an override in a derived class.
TKyOPFTimePoint::~TKyOPFTimePoint() { BeforeDestruction(); }

const TKyObjectClass& TKyOPFTimePoint::Class() const { return StaticClass(); }

// A point without an owner list has no case. ReadFromStream then still parses a record, but its
// element entries resolve to nothing.
TPowerSystem* TKyOPFTimePoint::Case() const { return owner_ ? owner_->Case() : nullptr; }

IKyObjectDataModel* TKyOPFTimePoint::GetDataModel() const { return Case(); }

// Const because the flag lives in the owning list, not in the point. A point without an owner has
// nothing to mark.
void TKyOPFTimePoint::MarkModified() const {
  if (owner_) owner_->SetModified(true);
}

// ---------------------------------------------------------------------------------------
// Housekeeping

void TKyOPFTimePoint::ClearResults() {
  // Clears the costs, marginal costs, violation and binding counts and the six result lists. The
  // input and stored lists stay, as do SolvedState, Processed, CtgCount, LPIterations, the
  // tie-flow totals and the custom vectors; those vectors have ClearResultVectors.
  InitialCost = UnconstrainedCost = FinalCost = 0;
  LambdaAvg = LambdaSD = LambdaMin = LambdaMax = ReservedResult = 0;
  CtgsWithViolations = 0;
  CtgsUnsolvable = 0;
  BranchViolations = InterfaceViolations = VoltageViolations = ReservedCount = 0;
  ResultSlot10 = ResultSlot11 = ResultSlot12 = 0;
  LineBinding = LineUnenforceable = InterfaceBinding = InterfaceUnenforceable = 0;
  VoltBinding = VoltUnenforceable = AreaBinding = AreaUnenforceable = 0;
  for (TKyCompactDataList* list : {&BindingBranches, &BindingInterfaces, &BindingBuses,
                                   &UnconstrainedGenMW, &FinalGenMW, &BusMarginalCosts})
    list->FreeItems();
}

// The argument is a reference to an array with one entry per result kind, so an array of another
// length does not compile. Kinds marked false keep their values.
void TKyOPFTimePoint::ClearResultVectors(const bool (&kinds)[KyCustomResultKinds]) {
  for (int k = 0; k < KyCustomResultKinds; ++k)
    if (kinds[k]) CustomResults[k].clear();
}

// These are the same twelve lists that TakeRecordFrom merges entry by entry, so a new input list
// has to be added in both places. A list already in order costs just the check.
void TKyOPFTimePoint::SortInputLists() {
  for (TKyCompactDataList* list :
       {&Loads, &GenOutputs, &GenMaxMW, &BranchStatuses, &AreaLoads, &ZoneLoads, &TieFlows,
        &StoredGenMW, &StoredGenMvar, &StoredShuntMvar, &StoredTaps, &StoredPhases})
    if (!list->CheckSorted()) list->Sort();
}

// The reader fills these six lists without asking for element order, unlike the input lists, so
// they may need this sort after a record is read.
void TKyOPFTimePoint::SortResultLists() {
  for (TKyCompactDataList* list : {&BindingBranches, &BindingInterfaces, &BindingBuses,
                                   &UnconstrainedGenMW, &FinalGenMW, &BusMarginalCosts})
    if (!list->CheckSorted()) list->Sort();
}

int TKyOPFTimePoint::HourOfDay() const {
  // The small addition, under a tenth of a second, keeps rounding from losing an hour. One o'clock
  // stored as 0.041666666 of a day gives 0.99999998 when multiplied by 24 and would truncate to 0;
  // with the addition it gives 1.000024, hence 1. The result runs from 0 to 23.
  const double t = TimeStamp + 1e-6;
  return static_cast<int>(std::trunc((t - std::floor(t)) * 24.0));
}

std::string TKyOPFTimePoint::DateHourText() const {
  return SGGetField(774, 0, 0, 0) + " " + SGGetField(775, 0, 0, 0);
}

std::string TKyOPFTimePoint::TieFlowModeText(int mode) {
  switch (mode) {
    case 0: return "Ignore Tieline Flows";
    case 1: return "Solve to Match Flows";
    case 2: return "Use Stored Values";
    // Reading a record does not check the range of the mode, so a value outside 0 to 2 can arrive
    // here and yields an empty text.
    default: return {};
  }
}

std::string TKyOPFTimePoint::SolutionTypeText(int type) {
  switch (type) {
    case 0: return "Single Solution";
    case 1: return "Unconstrained OPF";
    case 2: return "OPF";
    case 3: return "SCOPF";
    default: return {};
  }
}

int TKyOPFTimePoint::BindingCount() const {
  return LineBinding + InterfaceBinding + VoltBinding + AreaBinding;
}

// The four terms are 16-bit and are added as int, so 20000 and 20000 give 40000 and do not wrap.
int TKyOPFTimePoint::UnenforceableCount() const {
  return LineUnenforceable + InterfaceUnenforceable + VoltUnenforceable + AreaUnenforceable;
}

// The stored single is either a MW value or a code, and Kind tells the caller which case applied.
// No entry, or the case-maximum code, gives the case's own limit. A null unit counts as having a
// limit of 0.
double TKyOPFTimePoint::GenMaxMWAt(const TGen* gen, bool wantFraction, int& kind) const {
  kind = KyGenMaxKindCaseMaximum;
  const double caseMaximum = gen ? gen->GetOrgMWMax() : 0.0;
  bool found = false;
  float second = 0;
  bool hasSecond = false;
  const float code = GenMaxMW.GetValue(gen, found, second, hasSecond);
  if (!found || code == KyGenMaxCaseMaximum) return caseMaximum;
  if (code == KyGenMaxAsGenerated) {
    kind = KyGenMaxKindAsGenerated;
    // The maximum follows the unit's scheduled output at this point, so a change in GenOutputs
    // also changes this maximum without touching GenMaxMW.
    return GenOutputs.GetValue(gen, found, second, hasSecond);
  }
  // Must come before the explicit case, since a derating is stored as the base plus a fraction
  // from 0 to 1, both ends included. With a fraction of 0.5 and a case maximum of 200 MW the
  // result is 100, or 0.5 if the fraction is wanted. A value in this range can therefore not serve
  // as an explicit MW limit.
  if (code >= KyGenMaxDerateBase && code <= KyGenMaxDerateBase + 1) {
    kind = KyGenMaxKindDerated;
    const double fraction = static_cast<double>(code) - KyGenMaxDerateBase;
    return wantFraction ? fraction : fraction * caseMaximum;
  }
  kind = KyGenMaxKindExplicit;
  return code;
}

// The sum runs over the units with an entry in GenOutputs; a unit listed in GenMaxMW alone adds
// nothing. Fractions are not requested, so a derated unit adds MW like the others.
double TKyOPFTimePoint::TotalGenMaxMW() const {
  double total = 0;
  int kind = 0;
  for (int i = 0; i < GenOutputs.Count(); ++i)
    total += GenMaxMWAt(static_cast<const TGen*>(GenOutputs.ObjectAt(i)), false, kind);
  return total;
}

// Only bit 0 holds the open or closed state, and the other bits are kept: a value of 6 becomes 7
// when closed and 6 again when opened. The entry must be an integer entry, as those of
// BranchStatuses are.
void TKyOPFTimePoint::SetLineStatusBit(TKyCompactDataListObject& entry, bool closed) {
  auto& status = static_cast<TKyOneIntObject&>(entry);
  status.Value = closed ? (status.Value | 1) : (status.Value & ~1);
}

bool TKyOPFTimePoint::LineStatusClosed(const TKyCompactDataListObject& entry) {
  return (static_cast<const TKyOneIntObject&>(entry).Value & 1) != 0;
}

// Adds to the caller's list without clearing it, so names can be gathered over several points. The
// list must already be in the order of AsciiCompareText, or the binary search misses duplicates.
// When two spellings differ in case, the one inserted first stays.
void TKyOPFTimePoint::AddBindingCtgNames(std::vector<std::string>& sortedNames) const {
  for (const TKyCompactDataList* list : {&BindingBranches, &BindingInterfaces})
    for (int i = 0; i < list->Count(); ++i) {
      const std::string& name = static_cast<const TKyOneSingleOneStringObject*>(list->Item(i))->Text;
      // Sorted and compared without regard to letter case: "ctg a" is the contingency "CTG A".
      const auto at = std::lower_bound(sortedNames.begin(), sortedNames.end(), name,
                                       [](const std::string& a, const std::string& b) { return AsciiCompareText(a, b) < 0; });
      if (at == sortedNames.end() || AsciiCompareText(*at, name) != 0) sortedNames.insert(at, name);
    }
}

double TKyOPFTimePoint::AreaLoadAt(const TKyObject* area) const {
  bool found = false;
  float second = 0;
  bool hasSecond = false;
  return AreaLoads.GetValue(area, found, second, hasSecond);
}

// Starts from the case's total and, for each area with an entry, swaps the area's present load for
// the scheduled one. With a total of 500 and one area now at 120 but scheduled at 150, the result
// is 500 + 150 - 120 = 530. Areas without an entry keep their present load.
double TKyOPFTimePoint::SuperAreaLoadAt(const TSuperArea& superArea) const {
  double load = superArea.GetTotalLoad(1);
  for (TArea* area : superArea.Areas()) {
    bool found = false;
    float second = 0;
    bool hasSecond = false;
    const float value = AreaLoads.GetValue(area, found, second, hasSecond);
    if (found) load += value - area->GetTotalLoad(1, true);
  }
  return load;
}

// ---------------------------------------------------------------------------------------
// The record

int TKyOPFTimePoint::RecordVersionForFile(int fileVersion) {
  if (fileVersion == 4) return 17;
  if (fileVersion == 10) return 23;
  return KyTimePointVersionCurrent;
}

bool TKyOPFTimePoint::WriteToStream(TKyStream& stream, int fileVersion) const {
  return WriteRecord(stream, RecordVersionForFile(fileVersion));
}

// The order of the rows is the format, and it does not follow the version numbers: the version 12
// block stands before the version 3 costs. A new row needs a version test here and the same test
// at the same place in ReadFromStream, or all later fields shift.
bool TKyOPFTimePoint::WriteRecord(TKyStream& stream, int v) const {
  TPointWriter w(stream);
  w.Put(TimeStamp);
  // The hour is derived from the time stamp and is written for the file alone. ReadFromStream
  // starts at the flag byte, so its caller must already have consumed the stamp and this hour.
  w.Put(static_cast<std::int32_t>(HourOfDay()));
  // The version bit and the version field below depend on the same test; one without the other
  // would shift the rest of the record.
  std::uint8_t flags = v > 0 ? kFlagVersion : 0;
  if (Skip) flags |= kFlagSkip;
  if (Pause) flags |= kFlagPause;
  if (Processed) flags |= kFlagProcessed;
  if (RunContingencies) flags |= kFlagRunCtgs;
  w.Put(flags);
  if (v > 0) w.Put(static_cast<std::int32_t>(v));
  if (v >= 1) w.Put(TieFlowMode);
  if (v >= 2) w.Put(SolutionType);
  if (v >= 12) {
    w.Put(SolvedState);
    for (const float x : {LambdaAvg, LambdaSD, LambdaMin, LambdaMax, ReservedResult}) w.Put(x);
    w.Put(CtgCount);
    w.Put(LPIterations);
  }
  if (v >= 13)
    for (const std::int16_t x : {LineUnenforceable, InterfaceBinding, InterfaceUnenforceable,
                                 VoltBinding, VoltUnenforceable, AreaBinding, AreaUnenforceable})
      w.Put(x);
  if (v >= 14) w.Put(CtgsUnsolvable);
  if (v >= 16)
    for (const std::int32_t x : {ResultSlot10, ResultSlot11, ResultSlot12}) w.Put(x);
  if (v >= 3) {
    w.Put(InitialCost);
    w.Put(FinalCost);
  }
  if (v >= 6) {
    w.Put(UnconstrainedCost);
    // From version 12 on this value stands in the record twice, here and after the marginal costs.
    // Both places get the same number, and the reader keeps the one read here.
    w.Put(ReservedResult);
    w.Put(CtgsWithViolations);
    w.Put(LineBinding);
  }
  if (v >= 8) {
    w.Put(TotalAbsFlow);
    w.Put(TotalFlowError);
    w.Put(BranchViolations);
    w.Put(InterfaceViolations);
    w.Put(VoltageViolations);
  }
  if (v >= 10) w.Put(ActualTieTotal);
  // Row 17: loads.
  w.Count(Loads);
  for (int i = 0; i < Loads.Count(); ++i) {
    const auto* e = static_cast<const TKyTwoSingleObject*>(Loads.Item(i));
    w.DeviceKey(e->Object);
    w.Put(e->Value);
    w.Put(e->Value2);
  }
  w.DeviceSingles(GenOutputs);
  if (v >= 4) w.DeviceSingles(GenMaxMW);
  if (v >= 6) {
    w.DeviceSingles(UnconstrainedGenMW);
    w.DeviceSingles(FinalGenMW);
    w.Count(BusMarginalCosts);
    for (int i = 0; i < BusMarginalCosts.Count(); ++i) {
      w.Put(static_cast<std::int32_t>(
          BusNumberOf(static_cast<const TBus*>(BusMarginalCosts.ObjectAt(i)))));
      w.Put(static_cast<const TKyOneSingleObject*>(BusMarginalCosts.Item(i))->Value);
    }
  }
  if (v >= 5) {
    // The status goes out as 16 bits, so bits above the sixteenth are not kept in the file.
    w.Count(BranchStatuses);
    for (int i = 0; i < BranchStatuses.Count(); ++i) {
      w.BranchKey(BranchStatuses.ObjectAt(i));
      w.Put(static_cast<std::int16_t>(
          static_cast<const TKyOneIntObject*>(BranchStatuses.Item(i))->Value));
    }
  }
  if (v >= 7) w.GroupSingles(AreaLoads);
  // Placed beside the area loads although it is the newest row, so a reader that knows versions up
  // to 23 would misread everything after it.
  if (v >= 24) w.GroupSingles(ZoneLoads);
  if (v >= 6) {
    w.Count(BindingBranches);
    for (int i = 0; i < BindingBranches.Count(); ++i) {
      const auto* e = static_cast<const TKyOneSingleOneStringObject*>(BindingBranches.Item(i));
      w.BranchKey(e->Object);
      w.Put(e->Value);
      // Records of versions 6 to 10 hold the branch and its value without the contingency name.
      if (v >= 11) w.Text(e->Text);
    }
  }
  if (v >= 15) {
    w.Count(BindingInterfaces);
    for (int i = 0; i < BindingInterfaces.Count(); ++i) {
      const auto* e = static_cast<const TKyOneSingleOneStringObject*>(BindingInterfaces.Item(i));
      w.Text(static_cast<const TInterface*>(e->Object)->GetName());
      w.Put(e->Value);
      w.Text(e->Text);
    }
    w.Count(BindingBuses);
    for (int i = 0; i < BindingBuses.Count(); ++i) {
      const auto* e = static_cast<const TKyOneSingleOneStringObject*>(BindingBuses.Item(i));
      w.Put(static_cast<std::int32_t>(BusNumberOf(static_cast<const TBus*>(e->Object))));
      w.Put(e->Value);
      w.Text(e->Text);
    }
  }
  // Row 28: tie flows, a branch from its measurement bus, an interface by name.
  w.Count(TieFlows);
  for (int i = 0; i < TieFlows.Count(); ++i) {
    const auto* e = static_cast<const TKyTwoSingleObjectSecondKyObject*>(TieFlows.Item(i));
    const auto* bus = static_cast<const TBus*>(e->SecondObject);
    // The second object decides what the entry is, and with it which cast of Object is valid: a
    // measurement bus means a branch, none means an interface.
    if (bus) {
      const auto* branch = static_cast<const TTRLine*>(e->Object);
      w.Put(static_cast<std::int32_t>(BusNumberOf(bus)));
      // The pair is the measurement bus and the far bus, whatever the branch's own direction. A
      // branch from 101 to 202 measured at 202 is written as 202, 101, which is how the reader
      // recovers the measuring end.
      w.Put(static_cast<std::int32_t>(BusNumberOf(branch->GetOtherBus(bus))));
      w.Text(branch->GetCircuit());
    } else {
      // Bus number 0 is the marker by which the reader expects an interface name in place of a far
      // bus and circuit.
      w.Put(std::int32_t{0});
      w.Text(static_cast<const TInterface*>(e->Object)->GetName());
    }
    // The desired flow comes first; the actual flow follows from version 17 on.
    w.Put(e->Value);
    if (v >= 17) w.Put(e->Value2);
  }
  if (v >= 1) w.DeviceSingles(StoredGenMW);
  if (v >= 9) {
    w.DeviceSingles(StoredGenMvar);
    // Row 31: shunts keyed by bus and a 3-byte ID.
    w.Count(StoredShuntMvar);
    for (int i = 0; i < StoredShuntMvar.Count(); ++i) {
      const auto* shunt = static_cast<const TPSShuntObject*>(StoredShuntMvar.ObjectAt(i));
      w.Put(static_cast<std::int32_t>(BusNumberOf(shunt->GetBus())));
      // The ID takes a fixed 3 bytes: its length and two characters, padded with zero. "1" is
      // written as length 1, the character and a zero byte. A longer ID is cut to two characters.
      const std::string id = shunt->GetID().substr(0, 2);
      w.Put(static_cast<std::uint8_t>(id.size()));
      for (std::size_t k = 0; k < 2; ++k)
        w.Put(static_cast<std::uint8_t>(k < id.size() ? static_cast<unsigned char>(id[k]) : 0));
      w.Put(static_cast<const TKyOneSingleObject*>(StoredShuntMvar.Item(i))->Value);
    }
    w.BranchSingles(StoredTaps);
    w.BranchSingles(StoredPhases);
  }
  // The sequence of the vectors is part of the format and is spelled out kind by kind, so it does
  // not hang on the numbering of the enumeration. Later kinds were given later versions and follow
  // below.
  if (v >= 18)
    for (const TKyCustomResultKind k : {TKyCustomResultKind::Area, TKyCustomResultKind::Bus,
                                        TKyCustomResultKind::Gen, TKyCustomResultKind::Interface,
                                        TKyCustomResultKind::Line})
      w.Vector(CustomResults[static_cast<int>(k)]);
  if (v >= 19) {
    w.Vector(CustomResults[static_cast<int>(TKyCustomResultKind::SuperArea)]);
    w.Vector(CustomResults[static_cast<int>(TKyCustomResultKind::Zone)]);
  }
  if (v >= 20) w.Vector(CustomResults[static_cast<int>(TKyCustomResultKind::Transformer)]);
  if (v >= 21) w.Vector(CustomResults[static_cast<int>(TKyCustomResultKind::InjectionGroup)]);
  if (v >= 22) w.Vector(CustomResults[static_cast<int>(TKyCustomResultKind::Owner)]);
  if (v >= 23) {
    w.Text(PreScript);
    w.Text(PostScript);
  }
  // A reserved tail of four 32-bit zeros; the reader skips these 16 bytes, so both sizes must
  // change together.
  if (v >= 18)
    for (int k = 0; k < 4; ++k) w.Put(std::int32_t{0});
  return true;
}

// Everything is read into a temporary point. On failure this point and Version keep their values
// and only the stream has moved. The stream must stand at the flag byte; the time stamp is this
// point's own and is not read here.
bool TKyOPFTimePoint::ReadFromStream(TKyStream& stream, int& version, std::string* errorText) {
  TPointReader r(stream, errorText, Case());
  std::uint8_t flags = 0;
  if (!r.Get(flags, "flag byte")) return false;
  std::int32_t v = 0;
  if ((flags & kFlagVersion) != 0 && !r.Get(v, "record version")) return false;
  // A negative version is treated as 0, the smallest layout: flags, loads, generator outputs and
  // tie flows.
  if (v < 0) v = 0;
  // A newer record may carry rows this reader does not know between the ones it does.
  if (v > KyTimePointVersionCurrent)
    return r.Fail("the record version " + std::to_string(v) + " is newer than " +
                  std::to_string(KyTimePointVersionCurrent));
  // The scalars into a copy of this point's, taken with the lists at the end.
  TKyOPFTimePoint p(owner_, TimeStamp);
  p.Skip = (flags & kFlagSkip) != 0;
  p.Pause = (flags & kFlagPause) != 0;
  p.Processed = (flags & kFlagProcessed) != 0;
  p.RunContingencies = (flags & kFlagRunCtgs) != 0;
  // Version 0 has no tie-flow mode; such points are set to match their flows.
  p.TieFlowMode = 1;
  if (v >= 1 && !r.Get(p.TieFlowMode, "tie-flow mode")) return false;
  if (v >= 2 && !r.Get(p.SolutionType, "solution type")) return false;
  if (v >= 12) {
    if (!r.Get(p.SolvedState, "solved state") || !r.Get(p.LambdaAvg, "marginal costs") ||
        !r.Get(p.LambdaSD, "marginal costs") || !r.Get(p.LambdaMin, "marginal costs") ||
        !r.Get(p.LambdaMax, "marginal costs") || !r.Get(p.ReservedResult, "marginal costs") ||
        !r.Get(p.CtgCount, "contingency count") || !r.Get(p.LPIterations, "LP iterations"))
      return false;
  }
  if (v >= 13) {
    for (std::int16_t* x : {&p.LineUnenforceable, &p.InterfaceBinding, &p.InterfaceUnenforceable,
                            &p.VoltBinding, &p.VoltUnenforceable, &p.AreaBinding,
                            &p.AreaUnenforceable})
      if (!r.Get(*x, "binding counts")) return false;
  }
  if (v >= 14 && !r.Get(p.CtgsUnsolvable, "unsolvable count")) return false;
  if (v >= 16)
    for (std::int32_t* x : {&p.ResultSlot10, &p.ResultSlot11, &p.ResultSlot12})
      if (!r.Get(*x, "result slots")) return false;
  if (v >= 3 && (!r.Get(p.InitialCost, "costs") || !r.Get(p.FinalCost, "costs"))) return false;
  if (v >= 6 && (!r.Get(p.UnconstrainedCost, "costs") || !r.Get(p.ReservedResult, "costs") ||
                 !r.Get(p.CtgsWithViolations, "violation count") ||
                 !r.Get(p.LineBinding, "line binding count")))
    return false;
  if (v >= 8 && (!r.Get(p.TotalAbsFlow, "flow sums") || !r.Get(p.TotalFlowError, "flow sums") ||
                 !r.Get(p.BranchViolations, "violation totals") ||
                 !r.Get(p.InterfaceViolations, "violation totals") ||
                 !r.Get(p.VoltageViolations, "violation totals")))
    return false;
  if (v >= 10 && !r.Get(p.ActualTieTotal, "actual tie total")) return false;

  auto load = [&r](int bus, const std::string& id) { return r.Load(bus, id); };
  auto gen = [&r](int bus, const std::string& id) { return r.Gen(bus, id); };
  // Row 17: loads.
  {
    std::int32_t count = 0;
    // 14 bytes: bus (4), empty ID (2), MW (4) and Mvar (4).
    if (!r.Count(count, 14, "load count")) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t bus = 0;
      std::string id;
      float mw = 0;
      float mvar = 0;
      if (!r.Get(bus, "load entry") || !r.Id(id, "load entry") || !r.Get(mw, "load entry") ||
          !r.Get(mvar, "load entry"))
        return false;
      // AddTwoSingles takes the second value before the first, hence Mvar ahead of MW although the
      // file holds MW first. Swapping them would compile and exchange the two silently.
      if (TKyObject* object = load(bus, id)) p.Loads.AddTwoSingles(object, true, mvar, mw);
    }
  }
  if (!r.DeviceSingles(p.GenOutputs, "generator output count", gen, true)) return false;
  if (v >= 4 && !r.DeviceSingles(p.GenMaxMW, "generator maximum count", gen, true)) return false;
  if (v >= 6) {
    if (!r.DeviceSingles(p.UnconstrainedGenMW, "unconstrained output count", gen, false) ||
        !r.DeviceSingles(p.FinalGenMW, "final output count", gen, false))
      return false;
    std::int32_t count = 0;
    if (!r.Count(count, 8, "marginal cost count")) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t bus = 0;
      float value = 0;
      if (!r.Get(bus, "marginal cost entry") || !r.Get(value, "marginal cost entry")) return false;
      if (TBus* b = r.Bus(bus)) p.BusMarginalCosts.AddSingle(b, false, value);
    }
  }
  if (v >= 5) {
    std::int32_t count = 0;
    // 12 bytes: two bus numbers (8), an empty circuit (2) and a 16-bit status (2).
    if (!r.Count(count, 12, "branch status count")) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t from = 0;
      std::int32_t to = 0;
      std::string circuit;
      std::int16_t status = 0;
      if (!r.BranchKey(from, to, circuit, "branch status entry") ||
          !r.Get(status, "branch status entry"))
        return false;
      // The status passes through an unsigned 16-bit type so that a set top bit does not spread: a
      // stored -32767 becomes 32769, bits 15 and 0, and not a negative number.
      if (TKyObject* branch = r.Branch(from, to, circuit))
        p.BranchStatuses.AddInteger(branch, static_cast<std::uint16_t>(status), true);
    }
  }
  if (v >= 7 && !r.GroupSingles(p.AreaLoads, "area load count",
                                [&r](int n) { return r.Area(n); }))
    return false;
  if (v >= 24 && !r.GroupSingles(p.ZoneLoads, "zone load count",
                                 [&r](int n) { return r.Zone(n); }))
    return false;
  if (v >= 6) {
    std::int32_t count = 0;
    // 14 bytes leaves out the contingency name, because records before version 11 do not have one.
    if (!r.Count(count, 14, "binding branch count")) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t from = 0;
      std::int32_t to = 0;
      std::string circuit;
      float value = 0;
      std::string name;
      if (!r.BranchKey(from, to, circuit, "binding branch entry") ||
          !r.Get(value, "binding branch entry") ||
          (v >= 11 && !r.Text(name, "binding branch entry")))
        return false;
      if (v >= 11 && name.empty()) name = kBaseCase;
      if (TKyObject* branch = r.Branch(from, to, circuit))
        p.BindingBranches.AddSingleWithText(branch, name, false, value);
    }
  }
  if (v >= 15) {
    std::int32_t count = 0;
    // 8 bytes: two empty texts (2 each) and a single (4).
    if (!r.Count(count, 8, "binding interface count")) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      std::string interfaceName;
      float value = 0;
      std::string name;
      if (!r.Text(interfaceName, "binding interface entry") ||
          !r.Get(value, "binding interface entry") || !r.Text(name, "binding interface entry"))
        return false;
      if (TKyObject* object = r.Interface(interfaceName))
        p.BindingInterfaces.AddSingleWithText(object, name, false, value);
    }
    if (!r.Count(count, 10, "binding bus count")) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t bus = 0;
      float value = 0;
      std::string text;
      if (!r.Get(bus, "binding bus entry") || !r.Get(value, "binding bus entry") ||
          !r.Text(text, "binding bus entry"))
        return false;
      if (TBus* b = r.Bus(bus)) p.BindingBuses.AddSingleWithText(b, text, false, value);
    }
  }
  // Row 28: tie flows.
  {
    std::int32_t count = 0;
    // 10 bytes is the smallest form, an interface with an empty name and no actual flow: 4 + 2 +
    // 4. A branch entry takes at least 14, and version 17 adds 4 to either.
    if (!r.Count(count, 10, "tie flow count")) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t bus = 0;
      if (!r.Get(bus, "tie flow entry")) return false;
      TKyObject* element = nullptr;
      TBus* measured = nullptr;
      if (bus != 0) {
        std::int32_t other = 0;
        std::string circuit;
        if (!r.Get(other, "tie flow entry") || !r.Id(circuit, "tie flow entry")) return false;
        element = r.Branch(bus, other, circuit);
        measured = r.Bus(bus);
      } else {
        std::string name;
        if (!r.Text(name, "tie flow entry")) return false;
        element = r.Interface(name);
      }
      float desired = 0;
      // Stays 0 for records before version 17, which do not carry the measured flow.
      float actual = 0;
      if (!r.Get(desired, "tie flow entry") || (v >= 17 && !r.Get(actual, "tie flow entry")))
        return false;
      // A branch needs both itself and its measurement bus in the case, because an entry without
      // the bus would later be taken for an interface. For an interface the bus is rightly null.
      // The actual flow, as second value, is again passed before the desired one.
      if (element && (bus == 0 || measured))
        p.TieFlows.AddWithSecondObject(element, measured, true, actual, true, desired);
    }
  }
  if (v >= 1 && !r.DeviceSingles(p.StoredGenMW, "stored generator MW count", gen, true))
    return false;
  if (v >= 9) {
    if (!r.DeviceSingles(p.StoredGenMvar, "stored generator Mvar count", gen, true)) return false;
    std::int32_t count = 0;
    // 11 bytes: bus (4), the fixed ID field (3) and a single (4).
    if (!r.Count(count, 11, "stored shunt count")) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t bus = 0;
      std::uint8_t length = 0;
      char id[2] = {0, 0};
      float value = 0;
      if (!r.Get(bus, "stored shunt entry") || !r.Get(length, "stored shunt entry") ||
          !r.Get(id[0], "stored shunt entry") || !r.Get(id[1], "stored shunt entry") ||
          !r.Get(value, "stored shunt entry"))
        return false;
      // The length byte is held to 2, so a larger value cannot read past the two characters. With
      // length 1 the padding byte is ignored.
      const std::string text = TrimCopy(std::string(id, std::min<std::size_t>(length, 2)));
      if (TKyObject* shunt = r.Shunt(bus, text)) p.StoredShuntMvar.AddSingle(shunt, true, value);
    }
    if (!r.BranchSingles(p.StoredTaps, "stored tap count") ||
        !r.BranchSingles(p.StoredPhases, "stored phase count"))
      return false;
  }
  static constexpr TKyCustomResultKind kFirstVectors[] = {
      TKyCustomResultKind::Area, TKyCustomResultKind::Bus, TKyCustomResultKind::Gen,
      TKyCustomResultKind::Interface, TKyCustomResultKind::Line};
  if (v >= 18)
    for (const TKyCustomResultKind k : kFirstVectors)
      if (!r.Vector(p.Results(k), "custom result count")) return false;
  if (v >= 19 && (!r.Vector(p.Results(TKyCustomResultKind::SuperArea), "custom result count") ||
                  !r.Vector(p.Results(TKyCustomResultKind::Zone), "custom result count")))
    return false;
  if (v >= 20 && !r.Vector(p.Results(TKyCustomResultKind::Transformer), "custom result count"))
    return false;
  if (v >= 21 && !r.Vector(p.Results(TKyCustomResultKind::InjectionGroup), "custom result count"))
    return false;
  if (v >= 22 && !r.Vector(p.Results(TKyCustomResultKind::Owner), "custom result count"))
    return false;
  if (v >= 23 && (!r.Text(p.PreScript, "pre-script") || !r.Text(p.PostScript, "post-script")))
    return false;
  // The tail must be present even though its content is unused. A record that breaks off here
  // fails as a whole, before anything is taken over.
  if (v >= 18 && !r.Skip(16, "reserved tail")) return false;
  // From here on nothing can fail through the record's content: the version is reported and the
  // temporary point's data are moved in.
  version = v;
  TakeRecordFrom(p);
  // Done after the data are in place, so the list sees the point with its new content.
  if (owner_) owner_->TrackPoint(*this);
  return true;
}

// Leaves P partly emptied, as its scripts, lists and vectors are moved out. The time stamp stays
// this point's own. Scalars and scripts are replaced outright, including those for which the
// record held no field and P kept its initial value.
void TKyOPFTimePoint::TakeRecordFrom(TKyOPFTimePoint& p) {
  Skip = p.Skip;
  Pause = p.Pause;
  SolutionType = p.SolutionType;
  Processed = p.Processed;
  TieFlowMode = p.TieFlowMode;
  SolvedState = p.SolvedState;
  RunContingencies = p.RunContingencies;
  PreScript = std::move(p.PreScript);
  PostScript = std::move(p.PostScript);
  // Input entries join the point's own (an entry of the same element replaced), so that a
  // file merged into a point adds to its data; results are the record's.
  for (auto [from, to] :
       {std::pair{&p.Loads, &Loads}, {&p.GenOutputs, &GenOutputs}, {&p.GenMaxMW, &GenMaxMW},
        {&p.BranchStatuses, &BranchStatuses}, {&p.TieFlows, &TieFlows},
        {&p.StoredGenMW, &StoredGenMW}, {&p.StoredGenMvar, &StoredGenMvar},
        {&p.StoredShuntMvar, &StoredShuntMvar}, {&p.StoredTaps, &StoredTaps},
        {&p.StoredPhases, &StoredPhases}, {&p.AreaLoads, &AreaLoads}, {&p.ZoneLoads, &ZoneLoads}}) {
    // An empty list takes over the record's whole list. Otherwise entries are added one by one:
    // with loads A and B here and B and C in the record, the point ends with A, the record's B,
    // and C.
    if (to->Count() == 0) {
      *to = std::move(*from);
      continue;
    }
    for (int i = 0; i < from->Count(); ++i) to->AddItem(from->Item(i)->CombineItem(nullptr, 0.0, 1.0), true);
  }
  // Replaced even when the record's list is empty, so results of an earlier solution do not remain
  // beside new scalars. A record before version 6 therefore empties these six lists.
  for (auto [from, to] :
       {std::pair{&p.UnconstrainedGenMW, &UnconstrainedGenMW}, {&p.FinalGenMW, &FinalGenMW},
        {&p.BusMarginalCosts, &BusMarginalCosts}, {&p.BindingBranches, &BindingBranches},
        {&p.BindingInterfaces, &BindingInterfaces}, {&p.BindingBuses, &BindingBuses}})
    *to = std::move(*from);
  ActualTieTotal = p.ActualTieTotal;
  InitialCost = p.InitialCost;
  UnconstrainedCost = p.UnconstrainedCost;
  FinalCost = p.FinalCost;
  LambdaAvg = p.LambdaAvg;
  LambdaSD = p.LambdaSD;
  LambdaMin = p.LambdaMin;
  LambdaMax = p.LambdaMax;
  ReservedResult = p.ReservedResult;
  CtgsWithViolations = p.CtgsWithViolations;
  CtgsUnsolvable = p.CtgsUnsolvable;
  BranchViolations = p.BranchViolations;
  InterfaceViolations = p.InterfaceViolations;
  VoltageViolations = p.VoltageViolations;
  // The record has no field for this count, so a value from before the read is dropped.
  ReservedCount = 0;
  ResultSlot10 = p.ResultSlot10;
  ResultSlot11 = p.ResultSlot11;
  ResultSlot12 = p.ResultSlot12;
  LineBinding = p.LineBinding;
  LineUnenforceable = p.LineUnenforceable;
  InterfaceBinding = p.InterfaceBinding;
  InterfaceUnenforceable = p.InterfaceUnenforceable;
  VoltBinding = p.VoltBinding;
  VoltUnenforceable = p.VoltUnenforceable;
  AreaBinding = p.AreaBinding;
  AreaUnenforceable = p.AreaUnenforceable;
  CtgCount = p.CtgCount;
  LPIterations = p.LPIterations;
  TotalAbsFlow = p.TotalAbsFlow;
  TotalFlowError = p.TotalFlowError;
  // Each vector is replaced, also by an empty one. Kinds newer than the record's version end up
  // without values.
  for (int k = 0; k < KyCustomResultKinds; ++k) CustomResults[k] = std::move(p.CustomResults[k]);
}

}  // namespace ky
