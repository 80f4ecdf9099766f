// Substations: names, position, members, main area and zone, tie lines and connections,
// the facts of the symbol, line-correction ranges; and the case's substation list.
#include "network/groups/Substation.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "case/ProposedGenChange.h"
#include "foundation/Geometry.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {

// A blank name falls back to the bare number and a blank ID falls back to the name, so the name
// must be settled first. Number 12 with both blank gives the name "12" and the ID "12".
TSubstation::TSubstation(std::int32_t number, TPowerSystem* ownerCase, std::string_view id,
                         std::string_view name)
    : TBusGroup(ownerCase, number, name) {
  if (TrimCopy(name).empty()) SetName(std::to_string(number));
  SetSubID(TrimCopy(id).empty() ? std::string_view(GetName()) : id);
}

// Runs the clean-up while the substation's own fields still exist; by the time the base destructor
// runs they are gone.
TSubstation::~TSubstation() { BeforeDestruction(); }

const TKyObjectClass& TSubstation::Class() const { return StaticClass(); }

std::string TSubstation::DefaultSubstationName(std::int32_t number) {
  return "Sub" + std::to_string(number);
}

// Blank counts as default, as does the exact text built from the present number: "Sub12" is
// default for number 12 but not after renumbering to 13. The comparison is case-sensitive.
bool TSubstation::HasDefaultName() const {
  const std::string name = TrimCopy(GetName());
  return name.empty() || name == DefaultSubstationName(GetNumber());
}

// A value outside the valid range is neither clamped nor ignored: it overwrites the earlier
// latitude with the no-position constant.
void TSubstation::SetLatitude(double value) {
  latitude_ = IsValidLatitude(value) ? value : KySubstationNoLatitude;
}

void TSubstation::SetLongitude(double value) {
  longitude_ = IsValidLongitude(value) ? value : KySubstationNoLongitude;
}

bool TSubstation::HasLatitude() const { return IsValidLatitude(latitude_); }
bool TSubstation::HasLongitude() const { return IsValidLongitude(longitude_); }

// The qualified call runs the element-level copy directly, bypassing any override in a more
// derived class.
void TSubstation::AssignSubstation(const TSubstation& source) {
  if (&source == this) return;
  TPSElement::AssignData(source);
}

// ---------------------------------------------------------------------------------------
// Membership, areas and zones

bool TSubstation::ContainsBus(const TBus* bus) const {
  return bus && bus->GetSubstation() == this;
}

TBusGroup* TSubstation::GroupOfSameKind(const TBus* bus) const {
  return bus ? bus->GetSubstation() : nullptr;
}

// Returns the substation of the first terminal bus that lies outside this one. The answer is null
// when the tie has no terminal buses, when both lie inside, or when that outside bus belongs to no
// substation.
TBusGroup* TSubstation::GetFarGroup(const TTieLine& tie) const {
  TBus* first = nullptr;
  TBus* second = nullptr;
  if (!tie.GetTerminalBuses(first, second)) return nullptr;
  if (first && first->GetSubstation() != this) return first->GetSubstation();
  if (second && second->GetSubstation() != this) return second->GetSubstation();
  return nullptr;
}

namespace {

// The group most buses name (by the getter), the first met winning a tie.
template <class Group, class Get>
Group* MostNamed(const std::vector<TBus*>& buses, Get get) {
  std::vector<std::pair<Group*, int>> counts;
  for (const TBus* bus : buses) {
    Group* group = get(bus);
    if (!group) continue;
    auto it = std::find_if(counts.begin(), counts.end(),
                           [group](const auto& entry) { return entry.first == group; });
    if (it == counts.end())
      counts.emplace_back(group, 1);
    else
      ++it->second;
  }
  Group* best = nullptr;
  int bestCount = 0;
  for (const auto& [group, count] : counts)
    if (count > bestCount) {
      best = group;
      bestCount = count;
    }
  return best;
}

}  // namespace

TArea* TSubstation::GetMainArea() const {
  return MostNamed<TArea>(GetBusList(), [](const TBus* b) { return b->GetArea(); });
}

TZone* TSubstation::GetMainZone() const {
  return MostNamed<TZone>(GetBusList(), [](const TBus* b) { return b->GetZone(); });
}

// The kind of value makes no difference to the count.
int TSubstation::GetBusCountOf(int valueKind) {
  (void)valueKind;
  return CountBuses(false);
}

// The first pass finds the highest nominal kV, the second collects the buses at that level. Exact
// equality works because the maximum is one of the same converted values. Without buses the result
// is 0 and an empty list.
double TSubstation::GetHighestVoltageBuses(std::vector<TBus*>& list) const {
  list.clear();
  double highest = 0;
  const std::vector<TBus*> buses = GetBusList();
  for (const TBus* bus : buses) highest = std::max(highest, static_cast<double>(bus->GetNomVolt()));
  for (TBus* bus : buses)
    if (static_cast<double>(bus->GetNomVolt()) == highest) list.push_back(bus);
  return highest;
}

std::vector<TBus*> TSubstation::EnergizedHighestVoltageBuses(double& kV) const {
  std::vector<TBus*> buses;
  kV = GetHighestVoltageBuses(buses);
  // The voltage level is chosen before disconnected buses are dropped. If all 345 kV buses are
  // dead while 138 kV ones are live, the caller gets 345 and an empty list, not the 138 kV buses.
  std::erase_if(buses, [](const TBus* bus) { return !bus->IsConnected(); });
  return buses;
}

// ---------------------------------------------------------------------------------------
// Tie lines and connections

void TSubstation::BuildTieLines(bool includeAll) {
  ClearTieLines();
  for (TBus* bus : GetBusList()) {
    for (const TConnection& c : bus->Connections()) {
      // A far bus with no substation also counts as outside, so its branch becomes a tie.
      if (!c.FarBus || c.FarBus->GetSubstation() == this) continue;
      if (c.Kind == KyConnectionACBranch)
        AddTieLine(KyTieKindACBranch, c.Element, bus);
      else if (includeAll && c.Kind == KyConnectionDCLine)
        AddTieLine(KyTieKindDCLine, c.Element, bus);
      // Multi-terminal DC records are tied by their converters below.
    }
  }
  if (!includeAll || !GetCase()) return;
  const TMTDCList& records = GetCase()->MTDCRecords();
  for (int i = 0; i < records.Count(); ++i) {
    const TMultiTerminalDC* record = records.GetItem(i);
    const TBus* rectifier = record->FindConverterBusByType(KyMTDCRectifier);
    const TBus* inverter = record->FindConverterBusByType(KyMTDCInverter);
    // Equal answers mean both ends are inside or both outside, so the record does not cross the
    // boundary. A converter bus that was not found counts as outside.
    if (ContainsBus(rectifier) == ContainsBus(inverter)) continue;
    const TMTDCConvList& converters = record->Converters();
    for (int k = 0; k < converters.Count(); ++k) {
      TMTDCConverter* converter = converters.GetItem(k);
      AddTieLine(KyTieKindMTDCConverter, converter, converter->GetACBus());
    }
  }
}

// A bus is tested through its own connections, whatever their kind, and a member bus answers
// false. For another substation the tie list is rebuilt with DC included, which is why the method
// is not const and replaces a list the caller built before.
bool TSubstation::IsConnectedTo(const TKyObject* object) {
  if (!object || object == this) return false;
  if (const auto* bus = dynamic_cast<const TBus*>(object)) {
    if (ContainsBus(bus)) return false;
    return std::any_of(bus->Connections().begin(), bus->Connections().end(),
                       [this](const TConnection& c) { return ContainsBus(c.FarBus); });
  }
  if (const auto* other = dynamic_cast<const TSubstation*>(object)) {
    BuildTieLines(true);
    for (const auto& tie : TieLines()) {
      // Multi-terminal converter ties are passed over; only AC branches and DC lines link two
      // substations here.
      if (tie->GetKind() != KyTieKindACBranch && tie->GetKind() != KyTieKindDCLine) continue;
      if (GetFarGroup(*tie) == other) return true;
    }
  }
  return false;
}

// Tries each member bus against each target bus: the one bus given, or the members of the other
// substation. Any other object, or null, leaves the targets empty and so gives an empty result.
// The search before each insertion keeps an element from being listed twice and preserves the
// order found.
std::vector<TPSElement*> TSubstation::GetConnectingElements(const TKyObject* object,
                                                            std::uint8_t kind) const {
  std::vector<TPSElement*> elements;
  std::vector<const TBus*> far;
  if (const auto* bus = dynamic_cast<const TBus*>(object)) {
    far.push_back(bus);
  } else if (const auto* other = dynamic_cast<const TSubstation*>(object)) {
    for (const TBus* otherBus : other->GetBusList()) far.push_back(otherBus);
  }
  for (const TBus* member : GetBusList())
    for (const TBus* target : far)
      for (TPSElement* element : member->GetConnectedElements(target, kind))
        if (std::find(elements.begin(), elements.end(), element) == elements.end())
          elements.push_back(element);
  return elements;
}

// ---------------------------------------------------------------------------------------
// Facts of the symbol and line-correction ranges

std::vector<TKyObject*>& TSubstation::CreateDisplayList() {
  if (!displayList_) displayList_ = std::make_unique<std::vector<TKyObject*>>();
  return *displayList_;
}

// Buses that already have a symbol keep it, so a second call with another symbol does not move
// them.
void TSubstation::SetMemberSymbols(TKyObject* symbol) {
  for (TBus* bus : GetBusList())
    if (bus && !bus->GetDiagramSymbol()) bus->SetDiagramSymbol(symbol);
}

TSubstation::TBusFacts TSubstation::GetSubstationBusFacts() const {
  TBusFacts facts;
  for (const TBus* bus : GetBusList()) {
    facts.MaxNomKV = std::max(facts.MaxNomKV, static_cast<double>(bus->GetNomVolt()));
    if (!bus->Generators().empty()) facts.AnyGen = true;
    if (!bus->Loads().empty()) facts.AnyLoad = true;
    if (bus->HasSwitchedShunts()) {
      facts.AnySwitched = true;
      facts.SwitchedMvar += bus->GetSwitchedShuntNominalSums(true)[1];
    }
  }
  return facts;
}

namespace {

// The online generators of the substation's members.
std::vector<TGen*> OnlineGens(const TSubstation& sub) {
  std::vector<TGen*> gens;
  for (const TBus* bus : sub.GetBusList())
    for (TGen* gen : bus->Generators())
      if (gen->IsOnline(false)) gens.push_back(gen);
  return gens;
}

// A generator's MW with the change the line-correction tool proposes for it, per unit.
double MWWithCorrection(const TGen& gen) { return gen.GetMW(false) + ProposedGenChangeOf(gen); }

}  // namespace

// Sums in per unit over online generators, including proposed changes, and converts once at the
// end with the display base. On a base of 100, 1.2 and 0.6 give 180.
double TSubstation::GetGenMWWithCorrection() {
  double sum = 0;
  for (const TGen* gen : OnlineGens(*this)) sum += MWWithCorrection(*gen);
  return sum * GetDisplaySBase();
}

// Both terms are converted before subtracting, as the corrected output is already in display
// units. A maximum of 2.5 per unit on a base of 100 with a corrected output of 180 leaves 70.
// Nothing is clamped, so proposed changes beyond the limit give a negative range.
double TSubstation::GetGenIncreaseRange() {
  return GetGenMaxTotal(KyValuePresent, 1, true, false) * GetDisplaySBase() -
         GetGenMWWithCorrection();
}

// Mirrors the increase range: a corrected output of 180 and a minimum total of 0.5 per unit on a
// base of 100 leave 130.
double TSubstation::GetGenDecreaseRange() {
  return GetGenMWWithCorrection() -
         GetGenMinTotal(KyValuePresent, 1, false, true) * GetDisplaySBase();
}

// Weights each online generator's room by its bus sensitivity; a generator without a bus adds
// nothing. With output 0.6, limits 0.2 and 1.0, sensitivity -0.05 and base 100, increase is 2 and
// decrease is -2: the two sums carry opposite signs for the same sensitivity.
void TSubstation::GetSensitivityWeightedRanges(double& increase, double& decrease,
                                               bool skipFastStart) {
  increase = 0;
  decrease = 0;
  for (const TGen* gen : OnlineGens(*this)) {
    const double sens = gen->GetBus() ? gen->GetBus()->GetGenericSensP() : 0.0;
    const double mw = MWWithCorrection(*gen);
    increase -= (gen->GetMWMaxOf(KyValuePresent) - mw) * sens;
    // Must follow the increase term: a fast-start unit with a positive minimum still adds upward
    // room and loses only its downward part.
    if (skipFastStart && gen->GetOPFFastStart() && gen->GetMWMinOf(KyValuePresent) > 0) continue;
    decrease += (mw - gen->GetMWMinOf(KyValuePresent)) * sens;
  }
  increase *= GetDisplaySBase();
  decrease *= GetDisplaySBase();
}

// ---------------------------------------------------------------------------------------
// Element answers

bool TSubstation::MeetsAreaZoneFilter() const {
  const std::vector<TBus*> buses = GetBusList();
  return buses.empty() ||
         std::any_of(buses.begin(), buses.end(), [](const TBus* b) { return b->MeetsAreaZoneFilter(); });
}

// The substation's own coordinates come first. If the projection cannot place them, the group's
// answer is used instead of reporting failure.
TKyObject::TGeographicPosition TSubstation::GetGeographicPosition(int projectionKind,
                                                                  const TKyObject* asking) const {
  if (HasPosition()) {
    TGeographicPosition position;
    position.Found = LatLonToMapXY(position.X, position.Y, projectionKind, latitude_, longitude_);
    position.Own = 1;
    if (position.Found) return position;
  }
  return TBusGroup::GetGeographicPosition(projectionKind, asking);
}

// Unlike the map position, this gives raw longitude as X and latitude as Y, with no projection
// that could fail.
TKyObject::TGeographicPosition TSubstation::GetCentroidPosition(int projectionKind,
                                                                const TKyObject* asking) const {
  if (HasPosition()) {
    TGeographicPosition position;
    position.Found = true;
    position.Own = 1;
    position.X = longitude_;
    position.Y = latitude_;
    return position;
  }
  return TBusGroup::GetCentroidPosition(projectionKind, asking);
}

// ---------------------------------------------------------------------------------------
// The substation list

TSubstationList::~TSubstationList() { Clear(); }

TSubstation* TSubstationList::GetSubstation(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

// Returns the index of the number, or -1 with insertAt set to where Add must put it to keep the
// order. While the list is not marked sorted, the scan is linear and new entries go to the end.
int TSubstationList::FindIndexByNumber(std::int32_t number, int& insertAt) const {
  const int count = Count();
  if (count == 0) {
    insertAt = 0;
    return -1;
  }
  auto at = [this](int i) { return items_[static_cast<std::size_t>(i)]->GetNumber(); };
  if (!sorted_) {
    for (int i = 0; i < count; ++i)
      if (at(i) == number) {
        insertAt = i;
        return i;
      }
    insertAt = count;
    return -1;
  }
  int lo = 0;
  int hi = count - 1;
  for (int probes = 0; probes < 21; ++probes) {
    const int mid = (lo + hi) / 2;
    if (at(mid) == number) {
      insertAt = mid;
      return mid;
    }
    // With two neighbours left, mid equals lo and the range could stop shrinking, so the loop ends
    // and both ends are checked below.
    if (hi - lo < 2) break;
    if (number < at(mid))
      hi = mid;
    else
      lo = mid;
  }
  if (at(hi) == number) {
    insertAt = hi;
    return hi;
  }
  if (at(lo) == number) {
    insertAt = lo;
    return lo;
  }
  // Reached only when the number is absent. In 10, 20, 30 a search for 25 ends with lo 1 and hi 2,
  // so insertAt is 2; 35 gives 3 and 5 gives 0.
  if (at(hi) < number)
    insertAt = hi + 1;
  else if (number < at(lo))
    insertAt = lo;
  else
    insertAt = hi;
  return -1;
}

TSubstation* TSubstationList::FindByNumber(std::int32_t number, int& index) const {
  int insertAt = 0;
  index = FindIndexByNumber(number, insertAt);
  return index >= 0 ? items_[static_cast<std::size_t>(index)] : nullptr;
}

// Ignores ASCII case and returns the first match in list order, since names, unlike numbers, are
// not checked for duplicates by Add.
TSubstation* TSubstationList::FindByName(std::string_view name) const {
  for (TSubstation* s : items_)
    if (AsciiSameText(s->GetName(), name)) return s;
  return nullptr;
}

TSubstation* TSubstationList::FindByID(std::string_view id) const {
  for (TSubstation* s : items_)
    if (AsciiSameText(s->GetSubID(), id)) return s;
  return nullptr;
}

TSubstation* TSubstationList::GetNext(int index) const {
  if (index < 0) return nullptr;
  return GetSubstation(index + 1);
}

// An index equal to the count is accepted, so a backward walk can start just past the end and get
// the last substation.
TSubstation* TSubstationList::GetPrevious(int index) const {
  if (index <= 0 || index > Count()) return nullptr;
  return GetSubstation(index - 1);
}

// Starts from 0, so an empty list or one with only negative numbers gives 0.
std::int32_t TSubstationList::HighestNumber() const {
  std::int32_t highest = 0;
  for (const TSubstation* s : items_) highest = std::max(highest, s->GetNumber());
  return highest;
}

// Null or a number already in the list is refused with a null result, and the caller then still
// owns the object. Once added, the list deletes it in Clear.
TSubstation* TSubstationList::Add(TSubstation* substation) {
  if (!substation) return nullptr;
  int insertAt = 0;
  if (FindIndexByNumber(substation->GetNumber(), insertAt) >= 0) return nullptr;
  items_.insert(items_.begin() + insertAt, substation);
  ++changes_;
  return substation;
}

// Equal neighbours count as unsorted, because the order must be strictly ascending.
bool TSubstationList::IsSorted() const {
  for (std::size_t i = 1; i < items_.size(); ++i)
    if (items_[i - 1]->GetNumber() >= items_[i]->GetNumber()) return false;
  return true;
}

// Setting the flag switches number lookups to binary search and makes Add insert in order. The
// change counter moves only if the items were actually rearranged.
void TSubstationList::EnsureSorted() {
  if (!IsSorted()) {
    std::stable_sort(items_.begin(), items_.end(), [](const TSubstation* a, const TSubstation* b) {
      return a->GetNumber() < b->GetNumber();
    });
    ++changes_;
  }
  sorted_ = true;
}

// Finds the lowest unused number from 1 up: 1, 2, 4 gives 3. Numbers of 0 or below are ignored,
// and a repeated number is passed over without advancing the candidate.
std::int32_t TSubstationList::FirstFreeNumber() const {
  std::vector<std::int32_t> numbers;
  numbers.reserve(items_.size());
  for (const TSubstation* s : items_)
    if (s->GetNumber() > 0) numbers.push_back(s->GetNumber());
  std::sort(numbers.begin(), numbers.end());
  std::int32_t candidate = 1;
  for (std::int32_t n : numbers) {
    if (n > candidate) break;
    if (n == candidate) ++candidate;
  }
  return candidate;
}

void TSubstationList::AssignMissingNumbers() {
  // Collected first, because the loop below changes the list and would upset an iteration over it.
  std::vector<TSubstation*> missing;
  for (TSubstation* s : items_)
    if (s->GetNumber() <= 0) missing.push_back(s);
  for (TSubstation* s : missing) {
    // The substation leaves the list before its number changes, so Add can place it by the new
    // number. With 0, 0, 1, 3 the two zeros become 2 and 4, the second search already seeing the
    // first result.
    Extract(s);
    s->SetNumber(FirstFreeNumber());
    if (!Add(s)) delete s;  // cannot happen: the number is free
  }
}

// Hands the substation back to the caller without deleting it; the order of the others is kept.
// False means it was not in the list.
bool TSubstationList::Extract(TSubstation* substation) {
  auto it = std::find(items_.begin(), items_.end(), substation);
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

void TSubstationList::Clear() {
  std::vector<TSubstation*> list;
  // The list is emptied before the deletions, so code run by a destructor finds no half-deleted
  // entries in it. Deletion goes from last to first.
  list.swap(items_);
  for (auto it = list.rbegin(); it != list.rend(); ++it) delete *it;
}

}  // namespace ky
