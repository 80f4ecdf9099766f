/*
 * Groups the buses of a case into subnets and superbuses by walking the branches that may join
 * them, and answers field, filter and link queries for those groups. A Build reaches buses with
 * AddConnectedNodes, chooses a primary bus, links the members to their group, and then files
 * branches into blocks of slots that the groups share. On a rebuild, a bus that joins nothing is
 * kept as a small record, which MakeLoneGroupsNow turns into a real group later. Superbuses also
 * give their members a representative bus, solve breaker flows and spread measured voltages.
 */
#include "case/TopologyGroups.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <numbers>
#include <unordered_set>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/SparMat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusFieldTypes.h"
#include "network/dc/DCTerminalInjection.h"
#include "objects/BasicObj.h"
#include "ui/LogSink.h"

namespace ky {

// True for a bus with no generator, load or switched shunt whose single connection is an open
// branch; null gives false. Such a bus does not seed a group's voltage, is passed over as the
// first primary candidate unless the group accepts one, and is what lets an open device join a
// superbus in MayJoin.
bool IsDeadEndNode(const TBus* bus) {
  if (!bus || !bus->Generators().empty() || !bus->Loads().empty() ||
      !bus->SwitchedShunts().empty())
    return false;
  const std::vector<TConnection>& connections = bus->Connections();
  // Two connections rule the bus out even when both are open branches, and so does one connection
  // of another kind.
  if (connections.size() != 1 || connections.front().Kind != 0) return false;
  const auto* branch = dynamic_cast<const TTRLine*>(connections.front().Element);
  return branch && branch->IsOpen();
}

// ---------------------------------------------------------------------------------------
// Class

namespace {

constexpr std::int32_t kTopologyLogBackground = 0xC8FFC8;

// Indexed by topologyStatus_, 0 to 4. SGGetFieldText repeats the upper bound 4, so a text added
// here has to raise that bound too.
const char* const kStatusTexts[] = {"Not Processed", "TED Failed", "TED Passed", "Consolidated", "CBs Changed"};

// The bus fields a group sums over its members, and those it answers with the most common
// member value (number or text).
bool IsSummedBusField(std::uint16_t t) {
  switch (t) {
    case 12: case 13: case 14: case 15: case 16: case 17: case 18:
    case 94: case 95: case 97: case 98: case 283: case 284:
    case 26: case 27: case 28:
      return true;
    default:
      return false;
  }
}
bool IsMostCommonNumberField(std::uint16_t t) { return t == 33 || t == 36 || t == 453; }
bool IsMostCommonTextField(std::uint16_t t) { return t == 34 || t == 37 || t == 454 || t == 455; }
// This test decides who answers: captions, headers and descriptions of these fields are mostly
// taken from TBus, while the values come from the group's own sums and counts. A number belongs in
// one of the three sets only, because the value methods test them in turn.
bool TopologyGroupsIsBusField(std::uint16_t t) { return IsSummedBusField(t) || IsMostCommonNumberField(t) || IsMostCommonTextField(t); }

// Availability rows: the group fields read-only and text-valued (the group answers them).
std::vector<TKyFieldDef> TopologyGroupsGroupRows() {
  std::vector<TKyFieldDef> rows;
  auto row = [&](std::uint16_t t, int highest) {
    TKyFieldDef d;
    d.FieldType = t;
    d.ValueType = TKyFieldValueType::Text;
    d.HighestLocation = highest;
    d.AuthorityLevel = KyAuthorityNever;
    rows.push_back(d);
  };
  row(KyFieldTGNumNodes, 1);
  row(KyFieldTGNumCBs, 0);
  row(KyFieldTGNumOCBs, 0);
  row(KyFieldTGNodes, 1);
  row(KyFieldTGConsolidated, 0);
  row(KyFieldTGPUVolt, 0);
  row(KyFieldTGAngleDeg, 0);
  row(KyFieldTGTopologyStatus, 0);
  row(KyFieldTGPrimaryNode, 0);
  // The same numbers as in the three predicates above. A field added in one place only would be
  // offered without a group answer, or answered without being offered.
  for (std::uint16_t t : {12, 13, 14, 15, 16, 17, 18, 94, 95, 97, 98, 283, 284, 26, 27, 28, 33, 34, 36, 37, 453, 454, 455})
    row(t, 0);
  return rows;
}

struct TGroupTexts {
  const char16_t* Caption;
  const char16_t* Header;
};

// The caption and header of a group field at a location; null texts when not offered.
TGroupTexts GroupTexts(std::uint16_t t, int location, bool superbus) {
  // Location 1 describes the superbuses inside a group, which has no meaning when the group is
  // itself a superbus. So location 1 gives texts for a subnet and null texts for a superbus, and
  // location 2 gives null texts for both.
  const bool second = location == 1 && !superbus;
  if (location != 0 && !second) return {nullptr, nullptr};
  switch (t) {
    case KyFieldTGNumNodes:
      return second ? TGroupTexts{u"Number of SuperBuses", u"# SuperBuses"} : TGroupTexts{u"Number of Buses", u"# Buses"};
    case KyFieldTGNodes:
      return second ? TGroupTexts{u"SuperBuses Contained", u"SuperBuses"} : TGroupTexts{u"Buses Contained", u"Buses"};
    default:
      break;
  }
  // Location 1 is valid for just the two fields handled above; the fields below have location 0
  // alone.
  if (location != 0) return {nullptr, nullptr};
  switch (t) {
    case KyFieldTGNumCBs: return {u"Number of Circuit Breakers", u"# CBs"};
    case KyFieldTGNumOCBs: return {u"Number of Open Circuit Breakers", u"# Open CBs "};
    case KyFieldTGConsolidated: return {u"Has Been Consolidated", u"Has Been Consolidated"};
    case KyFieldTGPUVolt: return {u"PU Voltage", u"PU Volt"};
    case KyFieldTGAngleDeg: return {u"Angle in Degrees", u"Angle (Degrees)"};
    case KyFieldTGTopologyStatus: return {u"Topology Status", u"Topology Status"};
    case KyFieldTGPrimaryNode: return {u"Number of Primary Bus", u"Primary Bus"};
    default: return {nullptr, nullptr};
  }
}

}  // namespace

void TopologyLog(const std::string& text, bool updateDisplay) {
  if (GetKyLogSink()) AddMessageToLogEx(UTF8ToWide(text), 0, kTopologyLogBackground, updateDisplay);
}

TTopologyGroupClass::TTopologyGroupClass(TKyObjectClassSpec spec, bool superbus)
    : TKyDataObjectClass(std::move(spec)), superbus_(superbus) {}

std::u16string TTopologyGroupClass::objectPathPretty() const { return u"Topology"; }

std::u16string TTopologyGroupClass::SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                                    const IKyObjectDataModel* model) const {
  if (TopologyGroupsIsBusField(fieldType)) {
    highestLocation = 0;
    if (location != 0) return {};
    return TBus::StaticClass().SGGetFieldAvail(fieldType, location, highestLocation, model);
  }
  const TGroupTexts texts = GroupTexts(fieldType, location, superbus_);
  if (texts.Caption) {
    highestLocation = (fieldType == KyFieldTGNumNodes || fieldType == KyFieldTGNodes) && !superbus_ ? 1 : 0;
    return texts.Caption;
  }
  // A group field without texts is refused here instead of being passed to the base class. The
  // range test relies on the group field constants running without a gap or a stranger from
  // KyFieldTGNumNodes to KyFieldTGPrimaryNode.
  if (fieldType >= KyFieldTGNumNodes && fieldType <= KyFieldTGPrimaryNode) {
    highestLocation = 0;
    return {};
  }
  return TKyDataObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
}

std::u16string TTopologyGroupClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                   const IKyObjectDataModel* model) const {
  if (TopologyGroupsIsBusField(fieldType)) return TBus::StaticClass().SGGetColHeader(fieldType, location, model);
  const TGroupTexts texts = GroupTexts(fieldType, location, superbus_);
  if (texts.Header) return texts.Header;
  return TKyDataObjectClass::SGGetColHeader(fieldType, location, model);
}

std::u16string TTopologyGroupClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  const std::u16string type = objectNamePretty();
  // These cases must come before the bus field test below, which is also true for the most common
  // fields and would return the wording TBus uses for a single bus.
  switch (fieldType) {
    case 33: return u"Most Common Area Number in the " + type;
    case 34: return u"Most Common Area Name in the " + type;
    case 36: return u"Most Common Zone Number in the " + type;
    case 37: return u"Most Common Zone Name in the " + type;
    case 453: return u"Most Common Substation Number in the " + type;
    case 454: return u"Most Common Substation Name in the " + type;
    case 455: return u"Most Common Substation ID in the " + type;
    case KyFieldTGNodes:
      return location == 1 ? u"SuperBuses as Comma and Dash delimited String" : u"Buses as Comma and Dash delimited String";
    default:
      break;
  }
  if (TopologyGroupsIsBusField(fieldType)) return TBus::StaticClass().sgGetFieldDescription(fieldType, location);
  const TGroupTexts texts = GroupTexts(fieldType, location, superbus_);
  if (texts.Caption) return texts.Caption;
  return TKyDataObjectClass::sgGetFieldDescription(fieldType, location);
}

void TTopologyGroupClass::AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const {
  TKyDataObjectClass::AddRelatedObjects(classes);
  for (const char* name : {"TBus", "TGen", "TBusLoad", "TSwitchedSHunt", "TSubstation", "TArea", "TZone"}) {
    // The string_view makes this a comparison of characters; two plain char pointers would compare
    // addresses.
    if (name == std::string_view("TBus")) {
      classes.push_back(&TBus::StaticClass());
      continue;
    }
    // The device and group types are found through a bus's own related types.
    std::vector<const TKyObjectClass*> busRelated;
    TBus::StaticClass().AddRelatedObjects(busRelated);
    // Matching by class name finds a type without naming its C++ class here. A name that the bus's
    // related types lack is left out without a message.
    for (const TKyObjectClass* c : busRelated)
      if (c && c->ClassName() == name) {
        classes.push_back(c);
        break;
      }
  }
}

// ---------------------------------------------------------------------------------------
// Groups

TTopologyGroup::TTopologyGroup(TBus* firstBus) : primaryBus_(firstBus) {
  // The first bus stands as primary until a builder calls SetPrimaryBus. A null first bus leaves
  // the group empty and without a primary.
  if (firstBus) AddBus(firstBus);
}

TTopologyGroup::~TTopologyGroup() { BeforeDestruction(); }

const TTopologyGroupClass& TTopologyGroup::StaticClass() {
  // Built on the first call, which C++ guarantees to happen once even with several threads. The
  // lambda asks the parent for its class, so the parent is built before this one is complete; the
  // subnet and superbus classes rely on the same order.
  static const TTopologyGroupClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TTopologyGroup";
        spec.Parent = &TKyDataObject::StaticClass();
        spec.Fields = TopologyGroupsGroupRows();
        return spec;
      }(),
      false);
  return cls;
}

const TKyObjectClass& TTopologyGroup::Class() const { return StaticClass(); }

// A single member is held in one_ without an allocation, so there is an array to free only from
// the second member on.
TGroupMembers::~TGroupMembers() {
  if (size_ > 1) delete[] many_;
}

// Appends a member and grows the storage by doubling. No capacity is stored: it follows from
// size_, so code that changed size_ in another way would break the growth test below.
void TGroupMembers::push_back(TBus* bus) {
  if (size_ == 0) {
    one_ = bus;
  } else if (size_ == 1) {
    TBus** moved = new TBus*[2]{one_, bus};
    many_ = moved;
  } else {
    // A size that is a power of two means the array is full. The second member makes an array of
    // 2; the third finds size 2 and moves to 4; the fourth finds size 3 and just writes; the fifth
    // finds size 4 and moves to 8.
    if (std::has_single_bit(size_)) {
      TBus** moved = new TBus*[std::size_t{size_} * 2];
      std::copy(many_, many_ + size_, moved);
      delete[] many_;
      many_ = moved;
    }
    many_[size_] = bus;
  }
  ++size_;
}

void TTopologyGroup::AddBus(TBus* bus) {
  buses_.push_back(bus);
  // A voltage up to 0.0001 counts as not yet set, so the group takes voltage and angle from its
  // first member that is no dead end. If that member's own voltage is near zero, the next one gets
  // its turn. The link from the bus back to the group is not made here; the builders do that.
  if (voltage_ <= 0.0001 && !IsDeadEndNode(bus)) {
    voltage_ = bus->GetVoltPU();
    angleDeg_ = bus->GetAngleRad() * 180.0 / std::numbers::pi;
  }
}

// Picks the primary in two stages. Until an acceptable candidate is met, each bus simply replaces
// the last one; after that a bus must beat the holder through IsBetterPrimary. With members A
// (dead end), B and C, B replaces A and C wins only if it is better than B. If all are dead ends
// and the group does not accept them, the last one is returned; an empty group gives null.
TBus* TTopologyGroup::ChoosePrimaryBus() const {
  TBus* result = nullptr;
  bool fixed = false;
  for (TBus* bus : buses_) {
    if (!fixed) {
      result = bus;
      fixed = AcceptsDeadEndPrimary() || !IsDeadEndNode(bus);
      continue;
    }
    if (bus->IsBetterPrimary(result)) result = bus;
  }
  return result;
}

int TTopologyGroup::ConsolidateBuses(bool remember, bool markRemoved) {
  int moved = 0;
  for (TBus* bus : buses_) {
    // A bus that stands for itself keeps its devices, so the representatives must have been set
    // first, as TSuperbus::SetPrimaryBus does.
    if (bus->GetRepresentativeBus() == bus) continue;
    bus->MoveDevicesToRepresentative(remember);
    // Index -1 takes the bus out of lookups by table slot: TReachedBuses then tracks it in its set
    // instead, and KeepAlone refuses it.
    if (markRemoved) bus->SetTableIndex(-1);
    ++moved;
  }
  return moved;
}

int TTopologyGroup::ExpandBuses() {
  int restored = 0;
  for (TBus* bus : buses_)
    if (bus->GetRepresentativeBus() == bus) {
      bus->RestoreDevicesFromRepresentative();
      ++restored;
    }
  // This has to follow the restoring loop. Once each member stands for itself, the test above
  // would be true for all of them and could no longer tell which bus held the moved devices.
  for (TBus* bus : buses_) bus->SetRepresentativeBus(bus);
  return restored;
}

void TTopologyGroup::CopyPrimaryVoltage() {
  if (!primaryBus_) return;
  for (TBus* bus : buses_) {
    if (bus == primaryBus_) continue;
    bus->SetVoltPolar(primaryBus_->GetVoltPU(), primaryBus_->GetAngleRad());
    // The voltage is written in both forms, polar and rectangular, so that readers of either see
    // the primary's value.
    bus->SetRectParts(primaryBus_->GetBusE(), primaryBus_->GetBusF());
  }
}

void TTopologyGroup::SetAngle(double degrees) {
  angleDeg_ = degrees;
  // Members receive the angle as text with 8 decimals through the field interface, while angleDeg_
  // keeps the full value, so the two can differ beyond the eighth decimal. Dead-end members keep
  // their old angle.
  const std::string text = FormatRealWithDecimalsDot(10, 8, degrees);
  for (TBus* bus : buses_)
    if (!IsDeadEndNode(bus)) bus->PutData(busfield::BusAngle, text, 0);
}

// Radial means exactly one way out. With three boundary branches of which two are open, the answer
// is false when all are counted and true when just the closed one is.
bool TTopologyGroup::IsRadial(bool countAll) const {
  const std::span<TTRLine* const> boundary = BoundaryBranches();
  if (countAll) return boundary.size() == 1;
  return std::count_if(boundary.begin(), boundary.end(), [](const TTRLine* b) { return b->IsClosed(); }) == 1;
}

bool TTopologyGroup::HasStatusChangedBranch() const {
  return std::any_of(InternalBranches().begin(), InternalBranches().end(),
                     [](const TTRLine* b) { return b->GetStatusChangedMark(); });
}

bool TTopologyGroup::HasAppliedContingencyBranch() const {
  return std::any_of(InternalBranches().begin(), InternalBranches().end(),
                     [](const TTRLine* b) { return b->GetAppliedContingencyMark(); });
}

void TTopologyGroup::ClearStatusChangedMarks() {
  for (TTRLine* b : InternalBranches()) b->SetStatusChangedMark(false);
}

// Run after the primary bus is chosen, since ChoosePrimaryBus depends on the member order. Members
// with equal numbers keep their order.
void TTopologyGroup::SortBusesByNumber() {
  std::stable_sort(buses_.begin(), buses_.end(),
                   [](const TBus* a, const TBus* b) { return a->GetBusNum() < b->GetBusNum(); });
}

std::string TTopologyGroup::GetBusListText() const {
  std::vector<std::int32_t> numbers;
  for (const TBus* bus : buses_) numbers.push_back(bus->GetBusNum());
  std::sort(numbers.begin(), numbers.end());
  std::string text;
  // Each turn writes one run of consecutive numbers, with j as its last position. Buses 7, 3, 4
  // and 5 are sorted to 3, 4, 5, 7 and give "3-5,7". Equal numbers do not continue a run, so they
  // are written separately.
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!text.empty()) text += ",";
    text += std::to_string(numbers[i]);
    if (j > i) text += "-" + std::to_string(numbers[j]);
    i = j + 1;
  }
  return text;
}

namespace {

// The distinct numbers of the members' representative buses, in the order they are first met:
// representatives 10, 10, 12, 10 give 10, 12. The superbus count and list both come from here and
// so agree.
std::vector<std::int32_t> PrimaryNumbers(std::span<TBus* const> buses) {
  std::vector<std::int32_t> numbers;
  for (const TBus* bus : buses) {
    const std::int32_t n = bus->GetRepresentativeBus()->GetBusNum();
    if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
  }
  return numbers;
}

}  // namespace

std::string TTopologyGroup::GetSuperbusListText() const {
  std::string text;
  for (const std::int32_t n : PrimaryNumbers(buses_)) {
    if (!text.empty()) text += ",";
    text += std::to_string(n);
  }
  return text;
}

int TTopologyGroup::CountSuperbuses() const { return static_cast<int>(PrimaryNumbers(buses_).size()); }

int TTopologyGroup::CountInternalBranches(bool openOnly) const {
  // The internal branches stand at the front of the group's stretch, so their total is already
  // known; counting the open ones needs a scan.
  if (!openOnly) return static_cast<int>(internalCount_);
  return static_cast<int>(std::count_if(InternalBranches().begin(), InternalBranches().end(), [](const TTRLine* b) { return b->IsOpen(); }));
}

long double TTopologyGroup::MostCommonNumber(std::uint16_t fieldType, int location) const {
  std::vector<std::pair<long double, int>> counts;
  counts.reserve(8);
  const int mode = GetModelMode();
  for (const TBus* bus : buses_) {
    bool valid = false;
    // Rounding to a whole number makes the exact comparison below dependable and lets the text
    // form print the result as an integer.
    const long double v = std::round(bus->SGGetValue(fieldType, location, mode, valid));
    auto it = std::find_if(counts.begin(), counts.end(), [v](const auto& c) { return c.first == v; });
    if (it == counts.end())
      counts.emplace_back(v, 1);
    else
      ++it->second;
  }
  long double best = 0;
  int bestCount = 0;
  for (const auto& [value, count] : counts)
    if (count > bestCount) {
      best = value;
      bestCount = count;
    }
  return best;
}

std::string TTopologyGroup::MostCommonText(std::uint16_t fieldType, int location) const {
  std::vector<std::pair<std::string, int>> counts;
  counts.reserve(8);
  for (const TBus* bus : buses_) {
    // Members are compared by their formatted text, and a tie goes to the text met first, as for
    // the numbers above.
    const std::string v = bus->SGGetField(fieldType, location, 0, 0, 0);
    auto it = std::find_if(counts.begin(), counts.end(), [&v](const auto& c) { return c.first == v; });
    if (it == counts.end())
      counts.emplace_back(v, 1);
    else
      ++it->second;
  }
  std::string best;
  int bestCount = 0;
  for (const auto& [value, count] : counts)
    if (count > bestCount) {
      best = value;
      bestCount = count;
    }
  return best;
}

long double TTopologyGroup::SumBusValues(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  valid = false;
  long double sum = 0;
  // The apparent mismatch is the magnitude of the summed P and Q, not a sum of magnitudes, so
  // opposite mismatches of members can cancel. Sums of 3 and 4 give 5.
  if (fieldType == busfield::BusMismatchS) {
    bool p = false;
    bool q = false;
    const long double mp = SumBusValues(busfield::BusMismatchP, location, mode, p);
    const long double mq = SumBusValues(busfield::BusMismatchQ, location, mode, q);
    valid = p;
    return std::sqrt(mp * mp + mq * mq);
  }
  const bool mismatch = fieldType == busfield::BusMismatchP || fieldType == busfield::BusMismatchQ;
  // A slack member's mismatch is computed with the slack buses included while it is summed.
  auto slackMismatches = [&](bool include) {
    if (!mismatch) return;
    // Slack buses outside the case's table, such as those given index -1 by consolidation, are
    // passed over because the calculation works on a range of table positions.
    for (TBus* bus : buses_)
      if (bus->GetBusType() == KyBusTypeSlack && bus->GetCase() && bus->GetTableIndex() > 0)
        bus->GetCase()->CalculateBusMismatches(0, bus->GetTableIndex(), bus->GetTableIndex(), include);
  };
  slackMismatches(true);
  for (const TBus* bus : buses_) {
    bool ok = false;
    const long double v = bus->SGGetValue(fieldType, location, mode, ok);
    // A member without a valid value is left out; the sum is valid as soon as one member has
    // contributed.
    if (!ok) continue;
    valid = true;
    sum += v;
  }
  // Computes the slack mismatches again without inclusion, so the values used for this sum do not
  // stay in the case. A return added between the two calls would leave them there.
  slackMismatches(false);
  return sum;
}

long double TTopologyGroup::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  valid = true;
  switch (fieldType) {
    case KyFieldTGNumNodes:
      if (location == 0) return static_cast<long double>(buses_.size());
      if (location == 1) return CountSuperbuses();
      valid = false;
      return 0;
    case KyFieldTGNumCBs: return CountInternalBranches(false);
    case KyFieldTGNumOCBs: return CountInternalBranches(false) - CountInternalBranches(true);
    case KyFieldTGConsolidated: return consolidationState_ == KyTopologyConsolidated ? 1 : 0;
    case KyFieldTGPUVolt: return voltage_;
    case KyFieldTGAngleDeg: return angleDeg_;
    case KyFieldTGTopologyStatus: return topologyStatus_;
    case KyFieldTGPrimaryNode: return primaryBus_ ? primaryBus_->GetBusNum() : 0;
    default: break;
  }
  // Summed fields are read in the first member's own model mode; the mode argument serves the base
  // class.
  const int present = buses_.empty() ? 0 : (*buses_.begin())->GetModelMode();
  if (IsSummedBusField(fieldType)) return SumBusValues(fieldType, location, present, valid);
  if (IsMostCommonNumberField(fieldType)) return MostCommonNumber(fieldType, location);
  return TKyDataObject::SGGetValue(fieldType, location, mode, valid);
}

std::string TTopologyGroup::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                           std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case KyFieldTGNumNodes:
      if (location == 0) return std::to_string(buses_.size());
      if (location == 1) return std::to_string(CountSuperbuses());
      return {};
    case KyFieldTGNumCBs: return std::to_string(CountInternalBranches(false));
    // The text counts the open devices (the value the closed ones).
    case KyFieldTGNumOCBs: return std::to_string(CountInternalBranches(true));
    case KyFieldTGNodes: return location == 1 ? GetSuperbusListText() : GetBusListText();
    case KyFieldTGConsolidated: return KyBooleanToYesNo(consolidationState_ == KyTopologyConsolidated);
    case KyFieldTGPUVolt: return FormatRealWithDecimalsDot(8, 4, voltage_);
    case KyFieldTGAngleDeg: return FormatRealWithDecimalsDot(8, 4, angleDeg_);
    case KyFieldTGTopologyStatus: return topologyStatus_ <= 4 ? kStatusTexts[topologyStatus_] : std::string();
    case KyFieldTGPrimaryNode: return primaryBus_ ? std::to_string(primaryBus_->GetBusNum()) : std::string();
    default: break;
  }
  if (IsMostCommonTextField(fieldType)) return MostCommonText(fieldType, location);
  if (IsSummedBusField(fieldType) || IsMostCommonNumberField(fieldType)) {
    bool valid = false;
    const long double v = SGGetValue(fieldType, location, GetModelMode(), valid);
    if (!valid) return {};
    if (IsMostCommonNumberField(fieldType)) return std::to_string(static_cast<long long>(v));
    return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(v));
  }
  return TKyDataObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TTopologyGroup::MeetsFilter(const TKyObject* filter, bool flag) const {
  if (filter) {
    // For a filter of one of these types the group passes when at least one member does. Filters
    // of other types are judged by the base class.
    const TKyObjectClass& cls = filter->Class();
    for (const char* name : {"TBus", "TGen", "TBusLoad", "TSwitchedSHunt", "TSubstation", "TArea", "TZone"})
      if (cls.InheritsFromNamed(name))
        return std::any_of(buses_.begin(), buses_.end(), [&](const TBus* bus) { return bus->MeetsFilter(filter, flag); });
  }
  return TKyDataObject::MeetsFilter(filter, flag);
}

int TTopologyGroup::GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                            std::vector<TKyObject*>& objects) const {
  objects.clear();
  int count = 0;
  if (cls.InheritsFromNamed("TBus")) {
    for (TBus* bus : buses_)
      if (!filter || bus->MeetsFilter(filter, true)) objects.push_back(bus);
    return static_cast<int>(objects.size());
  }
  for (const char* name : {"TGen", "TBusLoad", "TSwitchedSHunt", "TSubstation", "TArea", "TZone"})
    if (cls.InheritsFromNamed(name)) {
      // The running count is carried from member to member, so each bus continues where the one
      // before it stopped.
      for (const TBus* bus : buses_) bus->AddLinkedObjectsOfClass(cls, filter, count, objects);
      break;
    }
  // The count, not the vector's length, says how many entries are valid, so the vector is cut to
  // it. A class that matches none of the names ends with an empty vector and 0.
  objects.resize(static_cast<std::size_t>(count));
  return count;
}

std::string TTopologyGroup::whoAmI(int style, int width) const {
  return primaryBus_ ? primaryBus_->whoAmI(style, width) : std::string();
}

const TTopologyGroupClass& TSubnet::StaticClass() {
  static const TTopologyGroupClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TSubnet";
        spec.Parent = &TTopologyGroup::StaticClass();
        return spec;
      }(),
      false);
  return cls;
}

const TKyObjectClass& TSubnet::Class() const { return StaticClass(); }

// The true flag given to the class marks it as the superbus one, which withdraws location 1 of the
// bus count and bus list fields.
const TTopologyGroupClass& TSuperbus::StaticClass() {
  static const TTopologyGroupClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TSuperbus";
        spec.Parent = &TTopologyGroup::StaticClass();
        return spec;
      }(),
      true);
  return cls;
}

const TKyObjectClass& TSuperbus::Class() const { return StaticClass(); }

// Also makes the bus the representative of each member; with null, each member stands for itself.
// TSuperbusList::Build needs this done before it files branches, because it tells internal from
// boundary branches by comparing representatives.
void TSuperbus::SetPrimaryBus(TBus* bus) {
  SetPrimaryBusOnly(bus);
  for (TBus* member : Buses()) member->SetRepresentativeBus(bus ? bus : member);
}

// Breakers have no usable impedance, so each closed one is taken as a unit conductance and the
// members' net injections are solved for potentials. The flow in a breaker is the difference of
// the potentials at its ends. With 50 MW entering at bus 1, leaving at bus 2 and one breaker
// between them, the potentials are 50 and 0 and the flow is 50 MW.
void TSuperbus::CalculateBreakerFlows(bool dc) {
  const std::span<TBus* const> members = Buses();
  const int n = static_cast<int>(members.size());
  if (n == 0) return;
  std::unordered_map<const TBus*, int> indexOf;
  // Positions start at 1 because the matrix and the vectors are indexed from 1.
  for (int k = 0; k < n; ++k) indexOf[members[static_cast<std::size_t>(k)]] = k + 1;
  // The devices as unit conductances between their terminals' positions in the list.
  struct TIncidence {
    TTRLine* Branch;
    int From;
    int To;
  };
  std::vector<TIncidence> devices;
  TSparMat a(n);
  for (TTRLine* b : InternalBranches()) {
    auto f = indexOf.find(b->GetFromBus());
    auto t = indexOf.find(b->GetToBus());
    // Devices that take no part get zero flows, so that a result of an earlier calculation does
    // not remain on them.
    if (!b->IsClosed() || !b->GetConsolidateBranch() || f == indexOf.end() || t == indexOf.end()) {
      b->SetStoredFlows(0, 0);
      continue;
    }
    devices.push_back({b, f->second, t->second});
    a.SetElement(f->second, f->second, 1.0, true, false, true);
    a.SetElement(t->second, t->second, 1.0, true, false, true);
    a.SetSymmetric(f->second, t->second, -1.0, true, false, true);
  }
  // Grounds the last bus. The conductances in each row sum to zero, which makes the matrix
  // singular until one bus has a tie of its own.
  a.SetElement(n, n, 1.0, true, false, true);
  TKyDVector p = TKyDVector::CreateFilled(n);
  TKyDVector q = TKyDVector::CreateFilled(n);
  for (int k = 1; k <= n; ++k) {
    TBus* bus = members[static_cast<std::size_t>(k - 1)];
    // A bus without a closed device would have an empty row. A diagonal of 1 makes it solvable,
    // and its potential is not read, since no device in the list ends there.
    if (a.GetDiagonal(k) < 1e-6) a.SetElement(k, k, 1.0, true, false, true);
    double pk = bus->GetGenMW() - bus->GetLoadMW(dc) - bus->GetSwitchedShuntTotal(1, false, false, false) -
                bus->GetShuntPower(1, false);
    double qk = bus->GetGenMvar(true) - bus->GetLoadMvar(dc) + bus->GetSwitchedShuntTotal(2, false, false, false) +
                bus->GetShuntPower(2, false);
    // What leaves the superbus.
    for (const TConnection& c : bus->Connections()) {
      // Branches whose ends share a representative are inside the superbus; their flows are not
      // known injections.
      if (!c.FarBus || c.FarBus->GetRepresentativeBus() == bus->GetRepresentativeBus()) continue;
      if (TTRLine* b = c.GetBranch()) {
        double mw = 0;
        double mvar = 0;
        b->GetFlowAtBus(bus, mw, false, dc, mvar);
        pk -= mw;
        qk -= mvar;
      } else {
        // The call returns the DC flows at the bus, so those of this connection are picked out by
        // their element.
        for (const TDCTerminalFlow& flow : GetDCTerminalFlows(*bus, 0, dc))
          if (flow.Element == c.Element) {
            pk -= flow.P;
            qk -= flow.Q;
          }
      }
    }
    p.Put(k, pk);
    q.Put(k, qk);
  }
  a.ComputeOrdering();
  a.LocateDiagonals();
  // Members that closed devices do not tie to the last bus remain ungrounded, which shows up as a
  // tiny pivot here and is logged.
  const std::int32_t tiny = a.Factorize();
  if (tiny > 0) TopologyLog(std::to_string(tiny) + " tiny pivots replaced in the breaker flows of superbus " + whoAmI(1, 0), false);
  // One factorization serves both right-hand sides, because MW and Mvar use the same conductances.
  for (TKyDVector* v : {&p, &q}) {
    a.ForwardSubstitute(*v);
    a.BackwardSubstitute(*v);
  }
  // Mvar is passed first and MW second. A positive flow runs from the From bus to the To bus.
  for (const TIncidence& d : devices) d.Branch->SetStoredFlows(q.Get(d.From) - q.Get(d.To), p.Get(d.From) - p.Get(d.To));
}

namespace {

// Keeps the bus's own reference to its group in step with the list.
void LinkBus(TBus* bus, TSubnet* group) { bus->SetSubnet(group); }
void LinkBus(TBus* bus, TSuperbus* group) { bus->SetSuperBus(group); }
// Clears the link only if it still points at this group, so a bus that has since been linked to
// another group keeps that link.
void UnlinkBus(TBus* bus, const TSubnet* group) {
  if (bus->LinkedSubnet() == group) bus->SetSubnet(nullptr);
}
void UnlinkBus(TBus* bus, const TSuperbus* group) {
  if (bus->LinkedSuperbus() == group) bus->SetSuperBus(nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Lists

namespace {
// The second parameter is there to select the overload by group type and is passed as null; this
// lets the list template read the right link.
TSubnet* LinkedGroup(const TBus* bus, const TSubnet*) { return bus->LinkedSubnet(); }
TSuperbus* LinkedGroup(const TBus* bus, const TSuperbus*) { return bus->LinkedSuperbus(); }
}  // namespace

template <class TGroup>
TGroup* TTopologyGroupList<TGroup>::GroupOf(const TBus* bus) const {
  if (!bus) return nullptr;
  // The link is read only once no making is under way (the making writes the links under
  // the lock and then clears the mark): a reader on another thread waits for it.
  MakeLoneGroups();
  return LinkedGroup(bus, static_cast<const TGroup*>(nullptr));
}

// Throws the records away without making groups of them. Their buses carry no link to a group yet,
// so there is nothing to unlink. The mark is cleared last, while the lock is still held.
template <class TGroup>
void TTopologyGroupList<TGroup>::DropLoneBuses() {
  const std::lock_guard<std::mutex> lock(loneMutex_);
  lone_.clear();
  lone_.shrink_to_fit();
  loneOfSlot_.clear();
  loneOfSlot_.shrink_to_fit();
  lonePending_.store(false, std::memory_order_release);
}

template <class TGroup>
void TTopologyGroupList<TGroup>::MakeLoneGroupsNow() {
  const std::lock_guard<std::mutex> lock(loneMutex_);
  // Tested again under the lock, because another thread may have made the groups while this one
  // waited.
  if (!lonePending_.load(std::memory_order_acquire)) return;
  groups_.reserve(groups_.size() + lone_.size());
  for (const TLoneBus& lone : lone_) {
    auto group = std::make_unique<TGroup>(lone.Bus);
    // The constructor has just read the bus's present voltage; the recorded one replaces it, so
    // the group shows the values from the time of the build however late it is made.
    group->SetVoltageAndAngle(lone.Voltage, lone.AngleDeg);
    group->branches_ = lone.Branches;
    group->internalCount_ = lone.Internal;
    group->branchCount_ = lone.Count;
    LinkBus(lone.Bus, group.get());
    groups_.push_back(std::move(group));
  }
  lone_.clear();
  lone_.shrink_to_fit();
  // The new groups were appended at the end, so the order by primary bus has to be restored before
  // readers see the list.
  SortByPrimaryBus();
  // The release store comes after the groups and links are written; a thread that reads the
  // cleared mark with acquire order therefore sees them complete.
  lonePending_.store(false, std::memory_order_release);
}

template <class TGroup>
template <class TReached, class TMayJoin>
bool TTopologyGroupList<TGroup>::KeepAlone(TBus* bus, TReached& reached, TMayJoin&& mayJoin) {
  // The bus is marked as reached even when false is returned; the caller then goes straight on to
  // make a group for it.
  reached.Add(bus);
  const std::int32_t slot = bus->GetTableIndex();
  // Records are found by table slot, so a bus without one needs a real group.
  if (slot < 1) return false;
  for (const TConnection& c : bus->Connections()) {
    if (c.Kind != 0 || !c.FarBus) continue;
    if (c.FarBus == bus) return false;
    const TTRLine* branch = c.GetBranch();
    // A joinable branch to a bus not yet reached means the group would have a second member, so no
    // record is made.
    if (branch && !reached.Has(c.FarBus) && mayJoin(branch)) return false;
  }
  if (loneOfSlot_.size() <= static_cast<std::size_t>(slot)) loneOfSlot_.resize(static_cast<std::size_t>(slot) + 1, 0);
  TLoneBus lone;
  lone.Bus = bus;
  // (What the group's first member gives it, see TTopologyGroup::AddBus.)
  if (!IsDeadEndNode(bus)) {
    lone.Voltage = bus->GetVoltPU();
    lone.AngleDeg = bus->GetAngleRad() * 180.0 / std::numbers::pi;
  }
  lone_.push_back(lone);
  // Stores the position plus one, since 0 means no record: the first record is stored as 1, and
  // StretchOf subtracts the one again.
  loneOfSlot_[static_cast<std::size_t>(slot)] = static_cast<std::uint32_t>(lone_.size());
  lonePending_.store(true, std::memory_order_release);
  return true;
}

// Returns pointers to the branch fields of the bus's group or, failing that, of its record, so
// FileBranches can fill both alike. Null pointers mean that neither exists. Pointers into lone_
// last until that vector grows or shrinks, so filing has to lie between the last KeepAlone and
// EndKeepingAlone.
template <class TGroup>
typename TTopologyGroupList<TGroup>::TStretch TTopologyGroupList<TGroup>::StretchOf(const TBus* bus) {
  if (!bus) return {nullptr, nullptr, nullptr};
  if (TGroup* group = LinkedGroup(bus, static_cast<const TGroup*>(nullptr)))
    return {&group->branches_, &group->internalCount_, &group->branchCount_};
  const std::int32_t slot = bus->GetTableIndex();
  if (slot < 1 || static_cast<std::size_t>(slot) >= loneOfSlot_.size() || loneOfSlot_[static_cast<std::size_t>(slot)] == 0)
    return {nullptr, nullptr, nullptr};
  TLoneBus& lone = lone_[loneOfSlot_[static_cast<std::size_t>(slot)] - 1];
  // The slot may belong to another bus when this one's table index is out of date.
  if (lone.Bus != bus) return {nullptr, nullptr, nullptr};
  return {&lone.Branches, &lone.Internal, &lone.Count};
}

template <class TGroup>
void TTopologyGroupList<TGroup>::EndKeepingAlone() {
  // Without this table StretchOf can no longer find a record, so it must outlive the filing of
  // branches.
  loneOfSlot_.clear();
  loneOfSlot_.shrink_to_fit();
  // The records stay until first read: without the room they grew into.
  lone_.shrink_to_fit();
  if (lone_.empty()) lonePending_.store(false, std::memory_order_release);
}

template <class TGroup>
void TTopologyGroupList<TGroup>::Clear() {
  DropLoneBuses();
  // Links are taken back while the groups still exist; otherwise the buses would keep pointers to
  // destroyed groups.
  for (const auto& group : groups_)
    for (TBus* bus : group->Buses()) UnlinkBus(bus, group.get());
  groups_.clear();
  blocks_.clear();
}

template <class TGroup>
void TTopologyGroupList<TGroup>::Remove(TGroup* group) {
  auto it = std::find_if(groups_.begin(), groups_.end(),
                         [group](const auto& g) { return g.get() == group; });
  if (it == groups_.end()) return;
  for (TBus* bus : group->Buses()) UnlinkBus(bus, group);
  // Must come before the erase, as it reads the group's stretch to find the block it belongs to.
  ReleaseBranches(*group);
  groups_.erase(it);
}

template <class TGroup>
void TTopologyGroupList<TGroup>::ForgetBranch(const TTRLine* branch) {
  MakeLoneGroups();
  TGroup* from = GroupOf(branch->GetFromBus());
  TGroup* to = GroupOf(branch->GetToBus());
  for (TGroup* group : {from, to == from ? nullptr : to}) {
    if (!group) continue;
    TTRLine** first = group->branches_;
    TTRLine** last = first + group->branchCount_;
    TTRLine** at = std::find(first, last, branch);
    if (at == last) continue;
    // Compared with the old count before anything moves. With 2 internal of 5 branches, removing
    // the one at position 1 leaves 1 internal of 4, and positions 2 to 4 move down by one. The
    // slot freed at the end stays unused, so the neighbouring stretches are not touched.
    if (at < first + group->internalCount_) --group->internalCount_;
    std::copy(at + 1, last, at);
    --group->branchCount_;
  }
}

// Gives up the group's stretch. A block serves several groups and is freed when the last of them
// lets go. The fields are cleared first, so a second call finds null and returns without lowering
// the block's count twice.
template <class TGroup>
void TTopologyGroupList<TGroup>::ReleaseBranches(TGroup& group) {
  TTRLine** first = group.branches_;
  group.branches_ = nullptr;
  group.internalCount_ = 0;
  group.branchCount_ = 0;
  if (!first) return;
  auto block = std::find_if(blocks_.begin(), blocks_.end(), [first](const TBranchBlock& b) {
    // std::less is used because the built-in comparison of pointers into different arrays has no
    // specified order.
    return std::less_equal<>()(b.Slots.get(), first) && std::less<>()(first, b.Slots.get() + b.Size);
  });
  if (block != blocks_.end() && --block->Groups == 0) blocks_.erase(block);
}

template <class TGroup>
template <class TEach>
void TTopologyGroupList<TGroup>::FileBranches(TPowerSystem& ownerCase, TEach&& each) {
  // The first pass counts each group's branches in its own counts, the second writes them:
  // the internal ones from the start of its stretch, the boundary ones after them.
  std::vector<TStretch> filed;
  std::size_t total = 0;
  for (TTRLine* branch = ownerCase.FirstBranch(); branch; branch = branch->NextBranch())
    each(branch, true, [&](const TStretch& stretch, bool internal) {
      // A zero count marks a stretch met for the first time, which lists it once and keeps the
      // block's group count right. Stretches must therefore enter with zero counts, as new or
      // released groups do.
      if (*stretch.Count == 0) filed.push_back(stretch);
      ++*stretch.Count;
      if (internal) ++*stretch.Internal;
      ++total;
    });
  if (total == 0) return;
  TBranchBlock block;
  block.Slots = std::make_unique<TTRLine*[]>(total);
  block.Size = total;
  block.Groups = filed.size();
  TTRLine** next = block.Slots.get();
  for (const TStretch& stretch : filed) {
    *stretch.Branches = next;
    // The counts now become write positions: internal branches start at 0, boundary ones right
    // after them. With 2 internal of 5, the positions start at 0 and 2, and the second pass brings
    // them back to 2 and 5.
    next += *stretch.Count;
    *stretch.Count = *stretch.Internal;
    *stretch.Internal = 0;
  }
  // The callback must file the same branches the same way as in the first pass; a different answer
  // would write outside the stretch it counted.
  for (TTRLine* branch = ownerCase.FirstBranch(); branch; branch = branch->NextBranch())
    each(branch, false, [branch](const TStretch& stretch, bool internal) {
      if (internal)
        (*stretch.Branches)[(*stretch.Internal)++] = branch;
      else
        (*stretch.Branches)[(*stretch.Count)++] = branch;
    });
  // Moving the block hands over its array without relocating it, so the stretches' pointers remain
  // valid.
  blocks_.push_back(std::move(block));
}

template <class TGroup>
void TTopologyGroupList<TGroup>::SortByPrimaryBus() {
  std::stable_sort(groups_.begin(), groups_.end(), [](const auto& a, const auto& b) {
    // A group without a primary bus sorts as number 0, and equal numbers keep their order.
    const std::int32_t na = a->GetPrimaryBus() ? a->GetPrimaryBus()->GetBusNum() : 0;
    const std::int32_t nb = b->GetPrimaryBus() ? b->GetPrimaryBus()->GetBusNum() : 0;
    return na < nb;
  });
}

template <class TGroup>
void TTopologyGroupList<TGroup>::ClearChangeMarks() {
  for (const auto& group : groups_)
    for (TTRLine* b : group->InternalBranches()) {
      b->SetStatusChangedMark(false);
      b->SetBypassChangedMark(false);
    }
}

// The member templates are defined in this file, so these instantiations are what gives other
// files something to link to.
template class TTopologyGroupList<TSubnet>;
template class TTopologyGroupList<TSuperbus>;

namespace {

// Whether the branch may join two nodes into one group.
bool MayJoin(const TTRLine* branch, bool skipContingencyElements, bool superbusMode) {
  if (!branch->GetConsolidateBranch() || branch->GetKeepExplicitMark() || branch->GetAppliedContingencyMark())
    return false;
  if (skipContingencyElements && branch->GetContingencyElementMark()) return false;
  // An open device ties its ends into one superbus only where one of them is a dead end. Subnets
  // take in open devices as well, so one subnet can hold several superbuses.
  if (superbusMode && !branch->IsClosed())
    return IsDeadEndNode(branch->GetFromBus()) || IsDeadEndNode(branch->GetToBus());
  return true;
}

// The buses a build has reached: the case's table buses by their slots, any other bus (one
// a removed branch reaches) in a set.
class TReachedBuses {
 public:
  // Slots start at 1 and 0 means "not in the table", hence one extra entry. The marks are sized
  // here once, so the case's bus table must not grow while this object is in use.
  explicit TReachedBuses(const TPowerSystem& ps) : buses_(ps.Buses()), slots_(buses_.size() + 1, 0) {}
  bool Has(const TBus* bus) const {
    const std::size_t slot = SlotOf(bus);
    return slot ? slots_[slot] != 0 : others_.count(bus) != 0;
  }
  void Add(const TBus* bus) {
    if (const std::size_t slot = SlotOf(bus))
      slots_[slot] = 1;
    else
      others_.insert(bus);
  }

 private:
  std::size_t SlotOf(const TBus* bus) const {
    const std::int32_t slot = bus->GetTableIndex();
    if (slot < 1 || static_cast<std::size_t>(slot) > buses_.size()) return 0;
    // The table entry must be this very bus; one with an outdated index goes to the set instead of
    // marking a stranger's slot.
    return buses_[static_cast<std::size_t>(slot) - 1] == bus ? static_cast<std::size_t>(slot) : 0;
  }
  const std::vector<TBus*>& buses_;
  std::vector<std::uint8_t> slots_;
  std::unordered_set<const TBus*> others_;
};

// Adds to the group every node reached from Start over branches that may join them, depth
// first in connection-list order (an explicit stack keeps long chains off the call stack).
template <class TGroup>
void AddConnectedNodes(TBus* start, TGroup* group, TReachedBuses& visited, bool skipContingencyElements,
                       bool superbusMode) {
  std::vector<std::pair<TBus*, std::size_t>> stack;
  visited.Add(start);
  stack.emplace_back(start, 0);
  while (!stack.empty()) {
    // These are references into the stack, which the emplace_back below may reallocate, so they
    // are not used after it. That is also why the position is advanced before a bus is pushed.
    auto& [bus, next] = stack.back();
    const std::vector<TConnection>& connections = bus->Connections();
    if (next >= connections.size()) {
      stack.pop_back();
      continue;
    }
    const TConnection& c = connections[next++];
    if (c.Kind != 0 || !c.FarBus || visited.Has(c.FarBus)) continue;
    auto* branch = c.GetBranch();
    if (!branch || !MayJoin(branch, skipContingencyElements, superbusMode)) continue;
    TBus* other = c.FarBus;
    group->AddBus(other);
    // Marked when added, not when expanded, so a bus reached over two parallel branches joins
    // once.
    visited.Add(other);
    stack.emplace_back(other, 0);
  }
}

}  // namespace

void TSubnetList::Build(TPowerSystem& ownerCase, bool skipContingencyElements, bool rebuild) {
  TReachedBuses visited(ownerCase);
  if (rebuild) {
    Clear();
    // Takes away links that the cleared list did not hold.
    for (TBus* bus : ownerCase.Buses()) UnlinkBus(bus, bus->LinkedSubnet());
  } else {
    // Buses kept as records have to become groups first, otherwise they would not count as visited
    // and would be grouped a second time.
    MakeLoneGroups();
    for (const auto& group : groups_)
      for (const TBus* bus : group->Buses()) visited.Add(bus);
  }
  const auto mayJoin = [skipContingencyElements](const TTRLine* branch) {
    return MayJoin(branch, skipContingencyElements, false);
  };
  for (TBus* bus : ownerCase.Buses()) {
    if (visited.Has(bus) || (rebuild && KeepAlone(bus, visited, mayJoin))) continue;
    groups_.push_back(std::make_unique<TSubnet>(bus));
    TSubnet* group = groups_.back().get();
    AddConnectedNodes(bus, group, visited, skipContingencyElements, false);
    group->SetPrimaryBus(group->ChoosePrimaryBus());
    for (TBus* member : group->Buses()) LinkBus(member, group);
  }
  // Every subnet's branches are filed again.
  for (const auto& group : groups_) ReleaseBranches(*group);
  FileBranches(ownerCase, [this](TTRLine* branch, bool, auto&& file) {
    TBus* fromBus = branch->GetFromBus();
    TBus* toBus = branch->GetToBus();
    const TStretch from = StretchOf(fromBus);
    const TStretch to = StretchOf(toBus);
    // A branch with an end in no group is filed nowhere.
    if (!from.Branches || !to.Branches) return;
    // (A bus kept alone is its own primary bus.)
    const TSubnet* fromGroup = fromBus->LinkedSubnet();
    const TSubnet* toGroup = toBus->LinkedSubnet();
    const TBus* fromPrimary = fromGroup ? fromGroup->GetPrimaryBus() : fromBus;
    const TBus* toPrimary = toGroup ? toGroup->GetPrimaryBus() : toBus;
    // An internal branch is filed once, a boundary branch once at each of its two ends.
    if (fromPrimary == toPrimary) {
      file(from, true);
    } else {
      file(from, false);
      file(to, false);
    }
  });
  // The slot table and records are needed up to here. Sorting afterwards moves just the owning
  // pointers, so the buses' links to their groups hold.
  EndKeepingAlone();
  SortByPrimaryBus();
  for (const auto& group : groups_) group->SortBusesByNumber();
}

void TSuperbusList::Build(TPowerSystem& ownerCase, bool skipContingencyElements, bool rebuild,
                          bool markInternal) {
  TReachedBuses visited(ownerCase);
  if (rebuild) {
    Clear();
    for (TBus* bus : ownerCase.Buses()) {
      // Each bus stands for itself again, because a bus kept alone gets no SetPrimaryBus call and
      // the filing below compares representatives.
      bus->SetRepresentativeBus(bus);
      UnlinkBus(bus, bus->LinkedSuperbus());
    }
  } else {
    MakeLoneGroups();
    for (const auto& group : groups_)
      for (const TBus* bus : group->Buses()) visited.Add(bus);
  }
  // The superbuses this pass makes: every one on a rebuild, else those in the set.
  std::unordered_set<const TSuperbus*> made;
  // On a rebuild the set stays empty and the flag alone answers.
  const auto madeNow = [&made, rebuild](const TSuperbus* group) { return rebuild || made.count(group) != 0; };
  const auto mayJoin = [skipContingencyElements](const TTRLine* branch) {
    return MayJoin(branch, skipContingencyElements, true);
  };
  for (TBus* bus : ownerCase.Buses()) {
    if (visited.Has(bus) || (rebuild && KeepAlone(bus, visited, mayJoin))) continue;
    groups_.push_back(std::make_unique<TSuperbus>(bus));
    TSuperbus* group = groups_.back().get();
    if (!rebuild) made.insert(group);
    if (!rebuild) group->SetIncrementalMark(1);
    AddConnectedNodes(bus, group, visited, skipContingencyElements, true);
    group->SetPrimaryBus(group->ChoosePrimaryBus());
    for (TBus* member : group->Buses()) LinkBus(member, group);
  }
  // The branches are filed with the superbuses made by this pass; superbuses kept from an
  // earlier pass keep their lists. (A bus kept alone is only on a rebuild, which makes every
  // superbus.)
  FileBranches(ownerCase, [this, &madeNow, markInternal](TTRLine* branch, bool counting, auto&& file) {
    TBus* fromBus = branch->GetFromBus();
    TBus* toBus = branch->GetToBus();
    const TStretch fromStretch = StretchOf(fromBus);
    const TStretch toStretch = StretchOf(toBus);
    if (!fromStretch.Branches || !toStretch.Branches) return;
    const TSuperbus* from = fromBus->LinkedSuperbus();
    const TSuperbus* to = toBus->LinkedSuperbus();
    // No link means a bus kept as a record by this pass, so it counts as made now.
    const bool fromMade = !from || madeNow(from);
    const bool toMade = !to || madeNow(to);
    if (!fromMade && !toMade) return;
    // Both ends stand for one bus only inside one superbus, which this pass made.
    if (fromBus->GetRepresentativeBus() == toBus->GetRepresentativeBus()) {
      if (fromMade) file(fromStretch, true);
      // The callback runs twice for a branch; its marks are set in the counting pass alone.
      if (!counting) return;
      branch->SetInsideSuperbus(markInternal);
      if (markInternal) branch->SetConsolidationMark(KyConsolidationMarkRemoved);
    } else {
      if (fromMade) file(fromStretch, false);
      if (toMade) file(toStretch, false);
      if (counting) branch->SetInsideSuperbus(false);
    }
  });
  EndKeepingAlone();
  SortByPrimaryBus();
  for (const auto& group : groups_)
    if (madeNow(group.get())) group->SortBusesByNumber();
}

// Buses still waiting as records need no groups here: each is its own primary and has no other
// member to copy to.
void TSuperbusList::CopyPrimaryVoltages() {
  for (const auto& group : groups_) group->CopyPrimaryVoltage();
}

void TSuperbusList::CalculateBreakerFlows(bool dc) {
  // Pending records are turned into groups first, so the loop covers the complete list.
  MakeLoneGroups();
  for (const auto& group : groups_) group->CalculateBreakerFlows(dc);
}

void PropagateMeasuredVoltages(TPowerSystem& ps, bool useVoltage, bool useAngle) {
  if (!useVoltage && !useAngle) return;
  TSuperbusList& superbuses = ps.Superbuses();
  for (int i = 0; i < superbuses.Count(); ++i) superbuses.Items(i)->SetVoltageVisited(false);
  for (TBus* bus : ps.Buses()) {
    if (!bus->GetVoltageEntered()) continue;
    TSuperbus* g = superbuses.GroupOf(bus);
    // The first bus in table order with an entered voltage supplies its superbus; later ones in
    // the same superbus are passed over.
    if (!g || g->GetVoltageVisited()) continue;
    g->SetVoltageVisited(true);
    g->SetVoltageAndAngle(bus->GetVoltPU(), bus->GetAngleRad() * 180.0 / std::numbers::pi);
    for (TBus* m : g->Buses()) {
      // A member with an entered voltage of its own keeps it.
      if (m == bus || m->GetVoltageEntered()) continue;
      // The quantity not asked for is written back with the member's own value: with useVoltage
      // alone, the member takes the magnitude and keeps its angle.
      m->SetVoltPolar(useVoltage ? bus->GetVoltPU() : m->GetVoltPU(), useAngle ? bus->GetAngleRad() : m->GetAngleRad());
    }
  }
}

}  // namespace ky
