// Bus hubs: members and weights, the injection pattern of a transfer, the flow entering a
// hub; the case's hub list with its searches and the hub section of the case file.
#include "network/groups/BusHub.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/ElementKeyFields.h"
#include "network/ElementRecordReader.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/TransmissionCorridor.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

constexpr float kNoTransfer = 0.002F;
// Bits of the flags byte in a hub record. The reader tests them to know which weight vectors
// follow, so a hub flagged as a hub with both vectors stores 1 + 2 + 4 = 7.
constexpr std::uint8_t kFlagHub = 1;
constexpr std::uint8_t kFlagGenWeights = 2;
constexpr std::uint8_t kFlagLoadWeights = 4;

// Trimming only decides whether the name counts as blank. A blank name with number 12 gives "12",
// while " East" is kept with its leading blank.
std::string HubName(std::string_view name, std::int32_t number) {
  const std::string trimmed = TrimCopy(name);
  return trimmed.empty() ? std::to_string(number) : std::string(name);
}

// The name compared by the fallback of the name search: leading blanks removed, cut or
// padded to 8 characters, upper-cased.
std::string EightCharacterKey(std::string_view name) {
  // find_first_not_of returns npos for an empty or all-blank name; substr would throw on that, so
  // such a name takes the empty view and becomes a key of eight blanks. "  North" becomes "NORTH"
  // followed by three blanks.
  const std::size_t first = name.find_first_not_of(' ');
  std::string key(first == std::string_view::npos ? std::string_view() : name.substr(first));
  key.resize(8, ' ');
  return AsciiUpperText(key);
}

// Bus table indices count from 1 and the value vectors from 0. The index must be at least 1, since
// 0 would wrap to the largest size_t.
std::size_t SlotIndex(const TBus* bus) { return static_cast<std::size_t>(bus->GetTableIndex() - 1); }

}  // namespace

TBusHub::TBusHub(TPowerSystem* ownerCase, std::string_view name, std::int32_t number)
    : TPSSubsystem(ownerCase, number, HubName(name, number)) {}

// Called from this destructor's own body, while the hub's weights still exist and virtual calls
// still resolve to TBusHub; in a base destructor both would be gone.
TBusHub::~TBusHub() { BeforeDestruction(); }

bool TBusHub::AcceptsSubData(const TKyObjectClass& cls) const {
  return &cls != &TBus::StaticClass();
}

std::string TBusHub::PTDFTypeName(int type) {
  switch (type) {
    case KyHubAllGens: return "All Gens";
    case KyHubAGCGens: return "Just AGCable Gens";
    case KyHubLoad: return "Load Real Power";
    case KyHubEqual: return "Buses Equality";
    case KyHubWeights: return "Total Hub Weight";
    default: return {};
  }
}

std::string TBusHub::GetPTDFTypeName() const { return PTDFTypeName(ptdfType_); }

// ---------------------------------------------------------------------------------------
// Members and weights

int TBusHub::AddMember(TBus* bus) {
  // Returns the 1-based place of the bus among the members, or 0 for a null bus. Adding a bus that
  // is already here only looks up its place and leaves its weight alone.
  if (!bus) return 0;
  // A bus belongs to one hub at most.
  if (bus->GetHub() == this) return FindBus(bus->GetBusNum());
  // The old hub must let go first: its RemoveBus drops the bus's weights there and clears the hub
  // link, which is set to this hub only at the end.
  if (TBusHub* previous = bus->GetHub()) previous->RemoveBus(bus);
  const int index = AddBus(bus, true);
  // The insertion place is what AddBus returned, less 1. With buses 10 and 30 weighted 5 and 7,
  // adding bus 20 returns 2, and the weights become 5, 0, 7.
  const auto at = static_cast<std::ptrdiff_t>(index - 1);
  if (hasGenWeights_) genWeights_.insert(genWeights_.begin() + at, 0.0F);
  if (hasLoadWeights_) loadWeights_.insert(loadWeights_.begin() + at, 0.0F);
  bus->SetHub(this);
  return index;
}

int TBusHub::RemoveBus(const TBus* bus) {
  const int count = BusCount();
  int index = 0;
  for (int i = 1; i <= count; ++i)
    if (GetBus(i) == bus) index = i;
  // The weight entries are erased while the index still matches the member list, so this has to
  // precede the base class removal. For a bus that is not a member the index stays 0 and the
  // weights are untouched.
  if (index > 0) {
    const auto at = static_cast<std::size_t>(index - 1);
    if (hasGenWeights_ && at < genWeights_.size()) genWeights_.erase(genWeights_.begin() + static_cast<std::ptrdiff_t>(at));
    if (hasLoadWeights_ && at < loadWeights_.size()) loadWeights_.erase(loadWeights_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // The link is cleared only when it points here, so calling this for a bus of another hub does
  // not detach it from that hub.
  if (bus && bus->GetHub() == this) const_cast<TBus*>(bus)->SetHub(nullptr);
  return TPSSubsystem::RemoveBus(bus);
}

void TBusHub::SetGenWeights(std::vector<float> weights) {
  // Entry i belongs to the i-th member in the current order, so set the members before the
  // weights.
  weights.resize(static_cast<std::size_t>(BusCount()), 0.0F);
  genWeights_ = std::move(weights);
  hasGenWeights_ = true;
}

void TBusHub::SetLoadWeights(std::vector<float> weights) {
  weights.resize(static_cast<std::size_t>(BusCount()), 0.0F);
  loadWeights_ = std::move(weights);
  hasLoadWeights_ = true;
}

double TBusHub::GetWeightTotal(int kind) const {
  double gen = 0;
  double load = 0;
  // Summed in double to limit rounding. The in-use flags need no test here because a vector not in
  // use is empty.
  for (float w : genWeights_) gen += w;
  for (float w : loadWeights_) load += w;
  switch (kind) {
    case 0: return gen;
    case 1: return load;
    case 2: return gen + load;
    default: return 0;
  }
}

// The index i is 0-based while GetBus counts from 1. The same i selects the entry in the weight
// vectors, which is why they must stay parallel to the members.
double TBusHub::BusWeight(int i) const {
  const TBus* bus = GetBus(i + 1);
  const auto at = static_cast<std::size_t>(i);
  switch (ptdfType_) {
    case KyHubAllGens:
    case KyHubAGCGens: {
      double sum = 0;
      // Sums the participation factors of the bus's generators. For the AGC kind a generator
      // counts only when it is both online and on AGC; the all-generators kind tests neither.
      for (const TGen* gen : bus->Generators())
        if (ptdfType_ == KyHubAllGens || (gen->IsOnline(false) && gen->GetAGC()))
          sum += gen->GetParFac(0);
      return sum;
    }
    // The absolute value keeps a bus with negative load from getting a negative share.
    case KyHubLoad: return std::fabs(bus->GetLoadMW(TPowerSystem::UseDCApprox()));
    case KyHubEqual: return 1;
    case KyHubWeights:
      // Either vector may be out of use or shorter than the member list; the missing part then
      // counts as 0.
      return (hasGenWeights_ && at < genWeights_.size() ? genWeights_[at] : 0.0) +
             (hasLoadWeights_ && at < loadWeights_.size() ? loadWeights_[at] : 0.0);
    default: return 0;
  }
}

double TBusHub::GetTotalWeight() const {
  // These two kinds have a direct total, the member count or the sum of both vectors; the others
  // add up BusWeight. Slack buses are included here although the injection pattern leaves them
  // out.
  if (ptdfType_ == KyHubEqual) return BusCount();
  if (ptdfType_ == KyHubWeights) return GetWeightTotal(2);
  double sum = 0;
  for (int i = 0; i < BusCount(); ++i) sum += BusWeight(i);
  return sum;
}

bool TBusHub::AddInjectionPattern(bool asSink, std::vector<double>& injections,
                                  double total) const {
  bool allZero = true;
  for (int i = 0; i < BusCount(); ++i) {
    const TBus* bus = GetBus(i + 1);
    const double w = BusWeight(i);
    const bool slack = bus->GetBusType() == KyBusTypeSlack;
    // Tested before the skip below, so the answer depends on the weights alone: with a total of 0
    // nothing is added to the injections, yet a weighted bus still makes the result false.
    if (w != 0 && !slack) allZero = false;
    if (slack || total == 0) continue;
    const std::size_t at = SlotIndex(bus);
    // The vector grows on demand, so a caller may pass an empty one; places that no bus fills stay
    // 0.
    if (at >= injections.size()) injections.resize(at + 1, 0.0);
    // Adds rather than assigns, so a source and a sink hub can share one vector. With weights 30
    // and 10 and a total of 40, a source adds 0.75 and 0.25, a sink -0.75 and -0.25.
    injections[at] += asSink ? -w / total : w / total;
  }
  return allZero;
}

bool TBusHub::HasSlackBus() const {
  for (int i = 1; i <= BusCount(); ++i)
    if (GetBus(i)->GetBusType() == KyBusTypeSlack) return true;
  return false;
}

double TBusHub::GetBoundaryFlowValue(const std::vector<float>& values) const {
  double sum = 0;
  for (int i = 1; i <= BusCount(); ++i) {
    const TBus* bus = GetBus(i);
    for (const TConnection& c : bus->Connections()) {
      const TTRLine* branch = c.GetBranch();
      // A branch between two members is internal to the hub and must not count. This relies on the
      // hub link of the far bus, so the links have to agree with the member lists.
      if (!branch || !branch->IsEnergized() || !c.FarBus || c.FarBus->GetHub() == this) continue;
      double flowIn = 0;
      bool small = false;
      branch->PTDFSeenFromBusAbove(bus, kNoTransfer, flowIn, small);
      const std::size_t at = SlotIndex(c.FarBus);
      // An outside bus whose slot lies beyond the end of the values contributes 0.
      sum += flowIn * (at < values.size() ? values[at] : 0.0F);
    }
  }
  return sum;
}

int TBusHub::GetCorridorCount() const {
  if (!GetCase()) return 0;
  const TTransmissionCorridorList& corridors = GetCase()->Corridors();
  int count = 0;
  for (int i = 0; i < corridors.Count(); ++i)
    if (corridors.GetCorridor(i)->UsesHub(this)) ++count;
  return count;
}

// ---------------------------------------------------------------------------------------
// Record of the hub section

bool TBusHub::WriteRecord(TKyStream& out, int version, std::string* errorText) const {
  TElementRecordWriter w(out, errorText, "Bus hub record of hub " + std::to_string(GetNumber()));
  if (!TPSElement::SaveToStream(out, version, errorText)) return false;
  // Older versions hold the number in 16 bits. Hub 40000 is refused there, where a plain cast
  // would store a different number.
  if (version < KyBusHubVersionInt32Number) {
    if (GetNumber() < INT16_MIN || GetNumber() > INT16_MAX)
      return w.Fail("the hub number does not fit the record of this file version");
    w.Put(static_cast<std::int16_t>(GetNumber()));
  } else {
    w.Put(static_cast<std::int32_t>(GetNumber()));
  }
  if (!w.PutText16(GetName())) return w.Fail("the name is too long");
  unsigned flags = hubFlag_ != 0 ? kFlagHub : 0;
  if (hasGenWeights_) flags |= kFlagGenWeights;
  if (hasLoadWeights_) flags |= kFlagLoadWeights;
  w.PutByte(flags);
  w.PutByte(ptdfType_);
  WriteBusNumbers(out);
  // Gen weights come before load weights, each with its own count, and a vector not in use leaves
  // no bytes. ReadRecord depends on this order and on the flags written above.
  for (const std::vector<float>* weights : {&genWeights_, &loadWeights_}) {
    if (weights == &genWeights_ ? !hasGenWeights_ : !hasLoadWeights_) continue;
    w.Put(static_cast<std::int32_t>(weights->size()));
    for (float value : *weights) w.Put(value);
  }
  return WriteLabels(out, version, errorText);
}

// Reads the record up to its weights. The label trailer and the hub links of the buses are left to
// TBusHubList::ReadFromStream.
bool TBusHub::ReadRecord(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Bus hub record");
  if (!ReadBaseRecord(stream, version, errorText)) return false;
  std::int32_t number = 0;
  if (version < KyBusHubVersionInt32Number) {
    std::int16_t n16 = 0;
    if (!in.Get(n16, "hub number")) return false;
    number = n16;
  } else if (!in.Get(number, "hub number")) {
    return false;
  }
  SetNumber(number);
  // From here on, errors name the hub, which was unknown until its number had been read.
  in.SetSubject("Bus hub record of hub " + std::to_string(number));
  std::string name;
  std::uint8_t flags = 0;
  if (!in.GetText16(name, "name") || !in.Get(flags, "flags") || !in.Get(ptdfType_, "PTDF type"))
    return false;
  SetName(HubName(name, number));
  hubFlag_ = (flags & kFlagHub) != 0 ? 1 : 0;
  std::int32_t count = 0;
  if (!in.Get(count, "member count")) return false;
  // The count is checked against the room left in the stream before the vector is sized, so a
  // damaged count cannot cause a huge allocation.
  if (count < 0 || !in.Room(count, 4, "member count")) return false;
  std::vector<std::int32_t> numbers(static_cast<std::size_t>(count));
  for (std::int32_t& n : numbers)
    if (!in.Get(n, "member bus numbers")) return false;
  std::vector<float> weights[2];
  for (int k = 0; k < 2; ++k) {
    if ((flags & (k == 0 ? kFlagGenWeights : kFlagLoadWeights)) == 0) continue;
    std::int32_t n = 0;
    if (!in.Get(n, "weight count")) return false;
    if (n < 0 || !in.Room(n, 4, "weight count")) return false;
    weights[k].resize(static_cast<std::size_t>(n));
    for (float& value : weights[k])
      if (!in.Get(value, "weights")) return false;
  }
  // The weights stay parallel to the buses the case has: an unknown bus takes its weights
  // with it.
  std::vector<float> kept[2];
  ClearMembers();
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    TBus* bus = GetCase() ? GetCase()->GetBusByNumber(numbers[i]) : nullptr;
    if (!bus) continue;
    AddBus(bus, false);
    // Missing weights become 0. With stored buses 10, 20, 30 weighted 1, 2, 3 and no bus 20 in the
    // case, the members are 10 and 30 and the kept weights 1 and 3.
    for (int k = 0; k < 2; ++k) kept[k].push_back(i < weights[k].size() ? weights[k][i] : 0.0F);
  }
  hasGenWeights_ = (flags & kFlagGenWeights) != 0;
  hasLoadWeights_ = (flags & kFlagLoadWeights) != 0;
  genWeights_ = hasGenWeights_ ? std::move(kept[0]) : std::vector<float>{};
  loadWeights_ = hasLoadWeights_ ? std::move(kept[1]) : std::vector<float>{};
  return true;
}

// ---------------------------------------------------------------------------------------
// The hub list

TBusHubList::~TBusHubList() { Clear(); }

// Popping from the back fixes the order of destruction, which the vector's own clear does not
// promise.
void TBusHubList::Clear() {
  while (!hubs_.empty()) hubs_.pop_back();
}

TBusHub* TBusHubList::GetHub(int index) const {
  return index >= 0 && index < Count() ? hubs_[static_cast<std::size_t>(index)].get() : nullptr;
}

int TBusHubList::IndexOfNumber(std::int32_t number) const {
  if (number <= 0 || hubs_.empty()) return -1;
  auto at = [this](int i) { return hubs_[static_cast<std::size_t>(i)]->GetNumber(); };
  if (!sorted_) {
    for (int i = 0; i < Count(); ++i)
      if (at(i) == number) return i;
    return -1;
  }
  // Each probe moves one bound to mid, never past it, so the bounds themselves stay candidates. In
  // 10, 20, 30, 40, 50 the search for 50 probes 30, then 40, and stops with lo 3 and hi 4; the
  // check after the loop finds it at hi.
  int lo = 0;
  int hi = Count() - 1;
  int mid = (lo + hi) / 2;
  for (int probes = 0; probes < 18; ++probes) {
    mid = (lo + hi) / 2;
    if (at(mid) == number || hi - lo < 2) break;
    if (number < at(mid))
      hi = mid;
    else
      lo = mid;
  }
  for (int candidate : {mid, hi, lo})
    if (at(candidate) == number) return candidate;
  return -1;
}

TBusHub* TBusHubList::FindByNumber(std::int32_t number) const { return GetHub(IndexOfNumber(number)); }

int TBusHubList::IndexOfName(std::string_view name) const {
  const std::string exact = UpperTrim(name);
  // The full names of all hubs are tried before any shortened one, so an exact match late in the
  // list wins over an earlier 8-character match. "North Hub C" finds "North Hub A" only through
  // the shared key "NORTH HU".
  for (int i = 0; i < Count(); ++i)
    if (UpperTrim(hubs_[static_cast<std::size_t>(i)]->GetName()) == exact) return i;
  const std::string key = EightCharacterKey(name);
  for (int i = 0; i < Count(); ++i)
    if (EightCharacterKey(hubs_[static_cast<std::size_t>(i)]->GetName()) == key) return i;
  return -1;
}

TBusHub* TBusHubList::InsertSorted(std::unique_ptr<TBusHub> hub) {
  if (!hub) return nullptr;
  // A hub with a number already present goes in front of the existing one. The place is right only
  // if the list is in number order.
  auto it = std::find_if(hubs_.begin(), hubs_.end(),
                         [&](const auto& h) { return h->GetNumber() >= hub->GetNumber(); });
  return hubs_.insert(it, std::move(hub))->get();
}

TBusHub* TBusHubList::FindOrAdd(std::int32_t number, std::string_view name, bool replaceName) {
  // A number of 0 or below is never found, so each such call adds a new hub.
  if (TBusHub* hub = FindByNumber(number)) {
    if (!TrimCopy(name).empty() && (replaceName || TrimCopy(hub->GetName()).empty()))
      hub->SetName(name);
    return hub;
  }
  return InsertSorted(std::make_unique<TBusHub>(case_, name, number));
}

std::int32_t TBusHubList::NextFreeNumber() const {
  if (hubs_.empty()) return 1;
  if (sorted_) return hubs_.back()->GetNumber() + 1;
  // Starting at 0 makes the result at least 1 even when no hub has a positive number.
  std::int32_t highest = 0;
  for (const auto& hub : hubs_) highest = std::max(highest, hub->GetNumber());
  return highest + 1;
}

void TBusHubList::DeleteHubs(const TBusHub* hub) {
  std::erase_if(hubs_, [hub](const auto& h) {
    // A hub that still has members is kept even when it was named explicitly. The remaining hubs
    // keep their order, so a sorted list stays sorted.
    return (!hub || h.get() == hub) && h->GetMemberCount() == 0;
  });
}

void TBusHubList::StoreIndices() {
  // The stored positions are 0-based and go stale when hubs are inserted or removed; call this
  // again afterwards.
  for (int i = 0; i < Count(); ++i) hubs_[static_cast<std::size_t>(i)]->SetListIndex(i);
}

bool TBusHubList::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  // The section is built in memory first, so a hub that cannot be written leaves nothing of the
  // section in the target stream.
  TKyMemoryStream buffer;
  buffer.WriteValue(static_cast<std::int32_t>(hubs_.size()));
  buffer.WriteValue(static_cast<std::uint8_t>(0));
  buffer.WriteValue(static_cast<std::uint8_t>(0));
  for (const auto& hub : hubs_)
    if (!hub->WriteRecord(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText, "Bus hub section");
}

bool TBusHubList::ReadFromStream(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Bus hub section");
  std::int32_t count = 0;
  if (!in.Get(count, "hub count") || !in.Skip(2, "section head")) return false;
  // A record holds at least its number, name length, flags, type and member count.
  if (count < 0 || !in.Room(count, 12, "hub count")) return false;
  // Hubs and labels are collected aside and join the list only once every record has been read and
  // checked; a failure in between leaves the list unchanged.
  std::vector<std::unique_ptr<TBusHub>> read;
  std::vector<TLabelTrailer> labels;
  for (std::int32_t k = 0; k < count; ++k) {
    auto hub = std::make_unique<TBusHub>(case_, "", 0);
    if (!hub->ReadRecord(stream, version, errorText)) return false;
    labels.emplace_back(stream, version);
    // The labels are checked against a throwaway hub without a case, so the check does not touch
    // the hub just read.
    TBusHub scratch(nullptr, "", 0);
    if (!labels.back().Check(scratch, errorText)) return false;
    read.push_back(std::move(hub));
  }
  const std::int64_t end = stream.Position();
  for (std::size_t k = 0; k < read.size(); ++k) {
    TBusHub* hub = read[k].get();
    hubs_.push_back(std::move(read[k]));
    for (int i = 1; i <= hub->BusCount(); ++i) hub->GetBus(i)->SetHub(hub);
    labels[k].ApplyTo(*hub, case_, nullptr);
  }
  // Puts the stream back right after the last record, wherever applying the labels left it.
  stream.SetPosition(end);
  // Judges the whole list, including hubs present before the read. Equal numbers still count as
  // sorted; a descending pair switches IndexOfNumber to its linear search.
  sorted_ = std::is_sorted(hubs_.begin(), hubs_.end(), [](const auto& a, const auto& b) {
    return a->GetNumber() < b->GetNumber();
  });
  return true;
}

}  // namespace ky
