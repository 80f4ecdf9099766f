// Islands: data, totals, loss fraction and the field protocol.
#include "network/ElementFieldText.h"
#include "network/groups/Island.h"

#include <algorithm>
#include <limits>

#include "case/PowerSystem.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/SuperArea.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/Bus.h"
#include "network/groups/IslandBusWalk.h"
#include "network/dc/DCLine.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "objects/FieldTypeTable.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// IslandRows, the class texts and both value methods work from this list through IsSlackBusField,
// so a number added here is offered, captioned and answered without further changes.
constexpr std::uint16_t kSlackBusFields[] = {1,  2,  14, 15, 33,  34,  36,  37,
                                             94, 95, 97, 98, 453, 454, 455};

// The cast is unchecked. It holds because the rows that use it are registered for TIsland's class
// alone.
const TIsland& AsIsland(const TKyObject& o) { return static_cast<const TIsland&>(o); }

// A read-only power field: the total times the display MVA base.
TKyFieldDef PowerRow(std::uint16_t fieldType, double (*total)(const TIsland&)) {
  // The total is kept as a plain function pointer, so the lambdas passed in must not capture
  // anything. It is worked out at each read, not stored: a total of 1.5 with a display base of 100
  // shows as 150.
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Real;
  d.AuthorityLevel = KyAuthorityNever;
  d.GetReal = [total](const TKyObject& o, int) { return total(AsIsland(o)) * GetDisplaySBase(); };
  return d;
}

TKyFieldDef IntegerRow(std::uint16_t fieldType, std::int64_t (*value)(const TIsland&)) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Integer;
  d.AuthorityLevel = KyAuthorityNever;
  d.GetInteger = [value](const TKyObject& o, int) { return value(AsIsland(o)); };
  return d;
}

TKyFieldDef BooleanRow(std::uint16_t fieldType, bool TIsland::*member) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Boolean;
  d.AuthorityLevel = KyAuthorityNever;
  d.GetBoolean = [member](const TKyObject& o, int) { return AsIsland(o).*member; };
  return d;
}

// A slack-bus field: offered by the island, answered by its slack bus.
TKyFieldDef SlackRow(std::uint16_t fieldType) {
  // The row has no getter on purpose of the protocol below: SGGetValue and SGGetFieldText hand
  // these fields to the slack bus before the base class would look for one.
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Text;
  d.AuthorityLevel = KyAuthorityNever;
  return d;
}

// Called inside the row lambdas, so a change of the DC setting shows at the next read of a field
// although the rows are built only once.
bool DCMode() { return TPowerSystem::UseDCApprox(); }

std::vector<TKyFieldDef> IslandRows() {
  std::vector<TKyFieldDef> rows;
  for (std::uint16_t ft : kSlackBusFields) rows.push_back(SlackRow(ft));
  rows.push_back(PowerRow(KyFieldIslandLoadMW, [](const TIsland& i) { return i.GetLoadTotal(1, DCMode()); }));
  rows.push_back(PowerRow(KyFieldIslandLoadMvar, [](const TIsland& i) { return i.GetLoadTotal(2, DCMode()); }));
  rows.push_back(PowerRow(KyFieldIslandGenMW, [](const TIsland& i) { return i.GetGenTotal(1); }));
  rows.push_back(PowerRow(KyFieldIslandGenMvar, [](const TIsland& i) { return i.GetGenTotal(2); }));
  rows.push_back(PowerRow(KyFieldIslandShuntMW, [](const TIsland& i) { return i.GetShuntTotal(1); }));
  rows.push_back(PowerRow(KyFieldIslandShuntMvar, [](const TIsland& i) { return i.GetShuntTotal(2); }));
  rows.push_back(PowerRow(KyFieldIslandLossMW, [](const TIsland& i) { return i.GetLosses(DCMode()); }));
  // The value kind here is the case's model mode, whereas GetLosses and GetGenerationNeeded ask
  // for kind 0. The exports shown and those inside the losses can therefore come from different
  // kinds.
  rows.push_back(PowerRow(KyFieldIslandDCMWExport, [](const TIsland& i) {
    return i.GetDCExports(i.GetModelMode(), DCMode());
  }));
  rows.push_back(PowerRow(KyFieldIslandSchedMWExport,
                          [](const TIsland& i) { return i.GetScheduledExports(); }));
  rows.push_back(IntegerRow(KyFieldIslandMinBusNum,
                            [](const TIsland& i) -> std::int64_t { return i.GetMinBusNumber(); }));
  rows.push_back(IntegerRow(KyFieldIslandMaxBusNum,
                            [](const TIsland& i) -> std::int64_t { return i.GetMaxBusNumber(); }));
  rows.push_back(IntegerRow(KyFieldIslandTotalBus,
                            [](const TIsland& i) -> std::int64_t { return i.BusCount; }));
  rows.push_back(BooleanRow(KyFieldIslandEnergized, &TIsland::Energized));
  rows.push_back(BooleanRow(KyFieldIslandSingleArea, &TIsland::SingleArea));
  return rows;
}

// The island's "IslandSlackBus" text (kind 0 caption, 1 header, 2 description).
std::u16string SlackPrefix(int kind) {
  // The last argument is the text used when no stored one is found. It ends in a blank because
  // callers append the bus text directly.
  return StoredFieldTextOr(kind, "Island", "IslandSlackBus", u"Slack Bus ");
}

}  // namespace

// =======================================================================================
// Class

std::u16string TIslandClass::objectPathPretty() const {
  std::u16string path = GetObjectPathCaption(objectName());
  return path.empty() ? std::u16string(u"Aggregations") : path;
}

std::u16string TIslandClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                             int& highestLocation,
                                             const IKyObjectDataModel* model) const {
  if (!TIsland::IsSlackBusField(fieldType))
    return TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  // The island offers a slack-bus field at location 0 only, so the highest location reported by
  // the bus class is taken into a local and dropped.
  highestLocation = 0;
  int busHighest = 0;
  const std::u16string bus =
      TBus::StaticClass().SGGetFieldAvail(fieldType, location, busHighest, model);
  // An empty caption means the bus class does not offer the field. It is passed on as empty, since
  // the prefix alone would make the field look available.
  if (bus.empty()) return {};
  return SlackPrefix(0) + bus;
}

std::u16string TIslandClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                            const IKyObjectDataModel* model) const {
  if (!TIsland::IsSlackBusField(fieldType))
    return TKyObjectClass::SGGetColHeader(fieldType, location, model);
  return SlackPrefix(1) + TBus::StaticClass().SGGetColHeader(fieldType, location, model);
}

std::u16string TIslandClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  if (!TIsland::IsSlackBusField(fieldType))
    return TKyObjectClass::sgGetFieldDescription(fieldType, location);
  return SlackPrefix(2) + TBus::StaticClass().sgGetFieldDescription(fieldType, location);
}

const TIslandClass& TIsland::StaticClass() {
  // Built at the first call and kept for the life of the process; C++ makes this initialization
  // happen once even when threads race to it.
  static const TIslandClass cls(
      TKyObjectClassSpec{"TIsland", &TKyObject::StaticClass(), IslandRows(), {}, {}});
  return cls;
}

const TKyObjectClass& TIsland::Class() const { return StaticClass(); }

bool TIsland::IsSlackBusField(std::uint16_t fieldType) {
  return std::find(std::begin(kSlackBusFields), std::end(kSlackBusFields), fieldType) !=
         std::end(kSlackBusFields);
}

// =======================================================================================
// Life

TIsland::TIsland(TPowerSystem* system, std::int16_t slackBusOrigType, TBus* slackBus,
                 std::int32_t busCount, bool energized, std::int32_t islandKey)
    : IslandKey(islandKey),
      Energized(energized),
      SlackBusOrigType(slackBusOrigType),
      SlackBus(slackBus),
      System(system),
      BusCount(busCount) {}

TIsland::~TIsland() { BeforeDestruction(); }

void TIsland::Assign(const TKyObject& source) {
  const auto* other = dynamic_cast<const TIsland*>(&source);
  // A source of another class and assignment to itself change nothing.
  if (!other || other == this) return;
  // The slack bus and the case are left out: both are pointers into the target's own case, and
  // copying them would tie this island to the objects of another one.
  IslandKey = other->IslandKey;
  Energized = other->Energized;
  BusCount = other->BusCount;
  SlackBusOrigType = other->SlackBusOrigType;
  SingleArea = other->SingleArea;
  SingleSuperArea = other->SingleSuperArea;
  DCGroup = other->DCGroup;
}

IKyObjectDataModel* TIsland::GetDataModel() const { return System; }

// An island without a case answers mode 0, and its totals come out as 0 because ForEachBus then
// visits nothing.
int TIsland::GetModelMode() const { return System ? System->GetModelMode() : 0; }

// =======================================================================================
// Totals

void TIsland::ForEachBus(const std::function<void(TBus&)>& f) const {
  if (!System) return;
  // Membership is decided by each bus's own island pointer, not by the Buses list. Each total thus
  // walks the complete bus table of the case, which is why the methods for several islands below
  // share one walk.
  for (TBus* bus : System->Buses())
    if (bus && bus->GetIsland() == this) f(*bus);
}

double TIsland::GetLoadTotal(int kind, bool dcMode) const {
  double sum = 0;
  // Kind 1 is MW; every other value gives Mvar.
  ForEachBus([&](const TBus& bus) { sum += kind == 1 ? bus.GetLoadMW(dcMode) : bus.GetLoadMvar(dcMode); });
  return sum;
}

double TIsland::GetGenTotal(int kind) const {
  double sum = 0;
  ForEachBus([&](const TBus& bus) { sum += kind == 1 ? bus.GetGenMW() : bus.GetGenMvar(true); });
  return sum;
}

bool CaseHasLineShunts(const TPowerSystem* ps) {
  // The process-wide count is asked first, so the usual walk over all branches is avoided when no
  // line shunt exists anywhere.
  if (!ps || TLineShunts::CountInProcess() == 0) return false;
  for (const TTRLine* b : ps->BranchesInListOrder())
    if (!b->LineShunts().empty()) return true;
  // Removed branches are not in the main list but hang in two chains of their own, so they are
  // followed link by link.
  for (const TTRLine* head : {ps->FirstRemovedBranch(1), ps->FirstRemovedBranch(2)})
    for (const TTRLine* b = head; b; b = b->NextBranch())
      if (!b->LineShunts().empty()) return true;
  return false;
}

namespace {

// What one bus adds to the shunt parts of its island (which: 1 MW, 2 Mvar); LineShunts as
// CaseHasLineShunts answers.
void AddShuntPartsOf(const TBus& bus, int which, bool lineShunts, TIsland::TShuntParts& parts) {
  // Switched shunts are added before the connection test and fixed and line shunts after it, so a
  // bus that is not connected contributes its switched part only.
  parts.Switched += bus.GetSwitchedShuntTotal(which, false, false, false);
  if (!bus.IsConnected()) return;
  parts.Fixed += bus.GetShuntPower(which, false);
  if (!lineShunts) return;
  // A shunt's power grows with the square of the voltage: G = 0.1 at 1.02 per unit gives 0.1 ×
  // 1.0404 = 0.10404.
  const double v2 = bus.GetVoltPU() * bus.GetVoltPU();
  for (const TConnection& c : bus.Connections()) {
    const TTRLine* branch = c.GetBranch();
    if (!branch) continue;
    for (const auto& shunt : branch->LineShunts()) {
      if (!shunt || !shunt->IsClosed()) continue;
      const TBus* end = shunt->IsAtFromEnd() ? branch->GetFromBus() : branch->GetToBus();
      // A branch is met from both of its buses. Comparing the shunt's end with this bus counts
      // each shunt once, at the end where it stands, and with that end's voltage.
      if (end != &bus) continue;
      parts.Line += (which == 1 ? shunt->GetG() : shunt->GetB()) * v2;
    }
  }
}

void TotalShuntParts(TIsland::TShuntParts& parts) {
  // The sum is rounded to float here, and everything that uses Total sees the rounded value. It
  // must be called after the last bus has been added, since the parts do not update it.
  parts.Total = static_cast<float>(parts.Switched + parts.Fixed + parts.Line);
}

// The loss fraction of the totals (load, generation, shunts and the DC exports).
float LossFractionOf(double load, double gen, double dcExports, double shunt) {
  // With generation 105, DC exports 2, load 100 and shunts 1 the result is (105 - 2 - 100 - 1) /
  // 100 = 0.02. A load of zero or less gives 0 and avoids the division.
  return load > 0 ? static_cast<float>((gen - dcExports - load - shunt) / load) : 0.0F;
}


}  // namespace

TIsland::TShuntParts TIsland::GetShuntParts(int kind) const {
  TShuntParts parts;
  const int which = kind == 1 ? 1 : 2;
  // Asked once before the walk, as the answer holds for the whole case and would otherwise cost a
  // branch search per bus.
  const bool lineShunts = CaseHasLineShunts(System);
  ForEachBus([&](const TBus& bus) { AddShuntPartsOf(bus, which, lineShunts, parts); });
  TotalShuntParts(parts);
  return parts;
}

double TIsland::GetShuntTotal(int kind) const { return GetShuntParts(kind).Total; }

// Positive means power leaving the island over DC lines.
double TIsland::GetDCExports(int valueKind, bool dcMode) const {
  if (!System) return 0;
  double sum = 0;
  for (TDCLine* line : System->DCLines()) {
    TBus* rectifier = line->GetRectifierBus();
    TBus* inverter = line->GetInverterBus();
    // A line inside one island moves nothing across its border. The same test drops a line whose
    // two buses both have no island.
    if (!rectifier || !inverter || rectifier->GetIsland() == inverter->GetIsland()) continue;
    if (rectifier->GetIsland() != this && inverter->GetIsland() != this) continue;
    // The direction from rectifier to inverter counts as export for the rectifier's island and as
    // import for the inverter's. Both islands use the same metered value, so their shares of a
    // line cancel exactly.
    const double d = rectifier->GetIsland() == this ? 1.0 : -1.0;
    // The flow at the metered end: the inverter's for "I" or a blank.
    const char metered = line->GetMeteredEnd();
    // The minus turns the value at the inverter into the rectifier's direction: -4.8 there adds
    // 4.8 to the rectifier's island and -4.8 to the inverter's.
    if (metered == 'I' || metered == ' ')
      sum -= d * line->GetTerminalMWOf(valueKind, inverter, dcMode);
    else
      sum += d * line->GetTerminalMWOf(valueKind, rectifier, dcMode);
  }
  return sum;
}

double TIsland::GetScheduledExports() const {
  if (!System) return 0;
  double sum = 0;
  for (const TArea* area : System->Areas()) {
    if (!area) continue;
    const std::vector<TIsland*>& islands = area->GetIslands();
    // An area counts as soon as this island is among its islands, and then with its whole
    // scheduled interchange: an area scheduled at 50 adds 50 and no share of it.
    if (std::find(islands.begin(), islands.end(), this) != islands.end())
      sum += area->GetTotalScheduledInterchange();
  }
  return sum;
}

namespace {

// The OPF controlling group of a bus's area (null when none).
const TKyObject* ControllingGroupOf(const TBus* bus) {
  // Null for a missing bus, a bus without an area and an area without a controlling group alike,
  // so two such buses compare as equal.
  const TArea* area = bus ? bus->GetArea() : nullptr;
  return area ? area->GetOPFControllingGroup() : nullptr;
}

bool OffersReserve(const TPSShuntObjectWithOPFReserve& device, int kind) {
  const bool reg = device.GetReserveAvailable(KyReserveRegulating);
  const bool spin = device.GetReserveAvailable(KyReserveSpinning);
  const bool supp = device.GetReserveAvailable(KyReserveSupplemental);
  switch (kind) {
    case 31: return reg || spin || supp;
    case 32:
    case 33: return reg;
    case 34: return spin || supp;
    // A device with spinning but no supplemental reserve answers yes to kind 34 and no to kind 35.
    // Kinds outside 31 to 35 are never offered.
    case 35: return spin && supp;
    default: return false;
  }
}

}  // namespace

bool TIsland::HasMWControlsForGroup(const TKyObject* group, bool groupSpansOnlyThisIsland) const {
  // A null group must be refused here, because ControllingGroupOf also returns null and would
  // match it at each bus without a group.
  if (!System || !group) return false;
  for (const TGen* gen : System->Gens())
    if (gen->GetBus() && gen->GetBus()->GetIsland() == this &&
        gen->GetOPFStateBit(KyGenOPFBitOPFControl) && ControllingGroupOf(gen->GetBus()) == group)
      return true;
  // Loads are reached through the Buses list, unlike the totals, so that list must be filled for
  // them to be found. Generators come from the case's own list and are tested for their island.
  for (TBus* bus : Buses)
    for (const TBusLoad* load : bus->Loads())
      if (load && load->GetOPFControl() && ControllingGroupOf(bus) == group) return true;
  // DC lines and transactions reach beyond a group's areas, so they count only when the caller
  // states that the group lies in this island alone.
  if (!groupSpansOnlyThisIsland) return false;
  // DC lines are numbered from 1, so the last index is the count itself.
  for (int k = 1; k <= System->DCLineCount(); ++k) {
    const TDCLine* line = System->GetDCLine(k);
    if (line && line->GetIsOPFControl() &&
        ControllingGroupOf(line->GetRectifierBus()) != ControllingGroupOf(line->GetInverterBus()))
      return true;
  }
  // A study transaction of the group's areas with an area of another controlling group.
  for (const TArea* area : System->Areas()) {
    // The group can be an area or a super area; an area belongs to it when it is the group or when
    // its super area is.
    if (!area || (area != group && static_cast<const TKyObject*>(area->GetSuperArea()) != group)) continue;
    for (const TStudyTrans* t : area->StudyTransactions()) {
      // Picks the other party of the transaction. A transaction between two areas under the same
      // controlling group does not count, as it leaves the group's total unchanged.
      const TArea* other = t->GetImportingArea() == area ? t->GetExportingArea() : t->GetImportingArea();
      if (other && other != area && other->GetOPFControllingGroup() != area->GetOPFControllingGroup())
        return true;
    }
  }
  return false;
}

bool TIsland::HasReserveControlsForGroup(const TKyObject* group, int reserveKind) const {
  // Follows the first two searches of HasMWControlsForGroup with the reserve test added; DC lines
  // and transactions are not looked at for reserves.
  if (!System || !group) return false;
  for (const TGen* gen : System->Gens())
    if (gen->GetBus() && gen->GetBus()->GetIsland() == this &&
        gen->GetOPFStateBit(KyGenOPFBitOPFControl) && ControllingGroupOf(gen->GetBus()) == group &&
        OffersReserve(*gen, reserveKind))
      return true;
  for (TBus* bus : Buses)
    for (const TBusLoad* load : bus->Loads())
      if (load && load->GetOPFControl() && ControllingGroupOf(bus) == group && OffersReserve(*load, reserveKind))
        return true;
  return false;
}

namespace {

// The island's losses with its load total already taken.
double LossesWithLoad(const TIsland& island, bool dcMode, double load) {
  // What generation leaves after exports, load and shunts: 105 - 2 - 100 - 1 = 2. These are the
  // same terms as the numerator of the loss fraction.
  return island.GetGenTotal(1) - island.GetDCExports(0, dcMode) - load - island.GetShuntTotal(1);
}

}  // namespace

double TIsland::GetLosses(bool dcMode) const { return LossesWithLoad(*this, dcMode, GetLoadTotal(1, dcMode)); }

std::int32_t TIsland::GetMinBusNumber() const {
  std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
  bool any = false;
  ForEachBus([&](const TBus& bus) {
    lowest = std::min(lowest, bus.GetBusNum());
    any = true;
  });
  // An island without buses answers 0 and not the largest integer the search starts from.
  return any ? lowest : 0;
}

std::int32_t TIsland::GetMaxBusNumber() const {
  std::int32_t highest = std::numeric_limits<std::int32_t>::min();
  bool any = false;
  ForEachBus([&](const TBus& bus) {
    highest = std::max(highest, bus.GetBusNum());
    any = true;
  });
  // The separate flag is needed because the start value is the smallest integer; without it an
  // empty island would report that number.
  return any ? highest : 0;
}

double TIsland::GetGenerationNeeded(bool useEstimate, bool dcMode) const {
  // In DC mode the estimate is never applied, even when asked for.
  if (!useEstimate || dcMode)
    return GetLoadTotal(1, dcMode) + GetShuntTotal(1) + GetDCExports(0, dcMode);
  const double load = GetLoadTotal(1, false);
  // A load of 100 with a loss fraction of 0.02 counts as 102. While the fraction is not known, or
  // the load is not positive, the load stands without losses.
  const double withLosses = LossFractionKnown() && load > 0 ? load * (1 + LossFraction) : load;
  return withLosses + GetShuntTotal(1) + GetDCExports(0, false);
}

TIsland::TMWTotals TIsland::GetMWTotals(bool dcMode) const { return GetMWTotals(dcMode, CaseHasLineShunts(System)); }

namespace {

// One bus's part of an island's MW totals, its shunt parts summed apart (its load given).
void AddBusMWTotals(const TBus& bus, double load, bool lineShunts, TIsland::TMWTotals& totals,
                    TIsland::TShuntParts& shunts) {
  // The load comes in as an argument so that MWTotalsOfIslands can take it from another source
  // while generation and shunts are still read from the bus.
  totals.Load += load;
  totals.Gen += bus.GetGenMW();
  AddShuntPartsOf(bus, 1, lineShunts, shunts);
}

void AddBusMWTotals(const TBus& bus, bool dcMode, bool lineShunts, TIsland::TMWTotals& totals,
                    TIsland::TShuntParts& shunts) {
  AddBusMWTotals(bus, bus.GetLoadMW(dcMode), lineShunts, totals, shunts);
}

// Each thread has its own pair, so a source set in one thread is not seen by work in another. The
// pointers own nothing: case and source must outlive the scope that set them.
thread_local const TPowerSystem* tLoadSourceCase = nullptr;
thread_local const TBusLoadMWSource* tLoadSource = nullptr;

}  // namespace

TIsland::TMWTotals TIsland::GetMWTotals(bool dcMode, bool lineShunts) const {
  TMWTotals totals;
  TShuntParts shunts;
  ForEachBus([&](const TBus& bus) { AddBusMWTotals(bus, dcMode, lineShunts, totals, shunts); });
  // Must follow the walk. The three shunt parts are summed apart and joined at the end, which
  // gives the same rounding as GetShuntParts.
  TotalShuntParts(shunts);
  totals.Shunt = shunts.Total;
  return totals;
}

std::vector<TIsland::TMWTotals> TIsland::MWTotalsOfIslands(const TIsland* head, const TPowerSystem& ps,
                                                             bool dcMode) {
  std::vector<TMWTotals> totals;
  std::vector<TShuntParts> shunts;
  // An island of another case, as its own walk of that case's table, sums nothing here.
  for (const TIsland* island = head; island; island = island->NextIsland) {
    // One entry per island in list order, energized or not. The index the bus walk hands back is
    // the place in this order, and a null head gives an empty result.
    totals.emplace_back();
    shunts.emplace_back();
  }
  const bool lineShunts = CaseHasLineShunts(&ps);
  // A load source is used outside DC mode only; in DC mode, or when none is set for this case,
  // each bus gives its own load.
  const TBusLoadMWSource* source = dcMode ? nullptr : TBusLoadMWSourceScope::For(ps);
  ForEachBusOfListedIslands(head, ps, true, [&](const TBus& bus, std::size_t place, std::size_t at) {
    if (source)
      AddBusMWTotals(bus, source->LoadMW(bus, place), lineShunts, totals[at], shunts[at]);
    else
      AddBusMWTotals(bus, dcMode, lineShunts, totals[at], shunts[at]);
  });
  for (std::size_t k = 0; k < totals.size(); ++k) {
    TotalShuntParts(shunts[k]);
    totals[k].Shunt = shunts[k].Total;
  }
  return totals;
}

TBusLoadMWSourceScope::TBusLoadMWSourceScope(const TPowerSystem& ps, const TBusLoadMWSource& source)
    : previousCase_(tLoadSourceCase), previousSource_(tLoadSource) {
  // The earlier pair was saved in the initializer list, before this overwrites it, so scopes can
  // be nested and the innermost one counts.
  tLoadSourceCase = &ps;
  tLoadSource = &source;
}

TBusLoadMWSourceScope::~TBusLoadMWSourceScope() {
  // Scopes must end in the reverse order of their creation and on the thread that created them, or
  // a source that is already gone could be put back.
  tLoadSourceCase = previousCase_;
  tLoadSource = previousSource_;
}

const TBusLoadMWSource* TBusLoadMWSourceScope::For(const TPowerSystem& ps) {
  // Goes by the address of the case, so a source set for one case is not used for another case
  // handled meanwhile on the same thread.
  return tLoadSourceCase == &ps ? tLoadSource : nullptr;
}

double TIsland::GetGenerationShortfall(bool dcMode) const { return GenerationShortfallOf(GetMWTotals(dcMode), dcMode); }

double TIsland::GenerationShortfallOf(const TMWTotals& t, bool dcMode) const {
  // Positive means too little generation. With load 100, loss fraction 0.02, shunts 1, DC exports
  // 2 and generation 100 the AC result is 102 + 1 + 2 - 100 = 5; DC mode leaves out the 2 for
  // losses.
  if (dcMode) return t.Load + t.Shunt + GetDCExports(0, dcMode) - t.Gen;
  const double withLosses = LossFractionKnown() && t.Load > 0 ? t.Load * (1 + LossFraction) : t.Load;
  return withLosses + t.Shunt + GetDCExports(0, false) - t.Gen;
}

// =======================================================================================
// Loss fraction

void TIsland::UpdateLossFraction(bool dcMode) {
  // DC mode leaves the last AC fraction in place instead of setting it to 0. The test comes before
  // the search for line shunts, which would be wasted.
  if (dcMode) return;
  UpdateLossFraction(false, CaseHasLineShunts(System));
}

void TIsland::UpdateLossFraction(bool dcMode, bool lineShunts) {
  if (dcMode) return;
  // (The totals of LossesWithLoad.)
  const TMWTotals t = GetMWTotals(false, lineShunts);
  LossFraction = LossFractionOf(t.Load, t.Gen, GetDCExports(0, false), t.Shunt);
}

TIsland::TBusMWParts TIsland::BusMWParts(const TBus& bus) {
  TBusMWParts parts;
  parts.Island = bus.GetIsland();
  parts.Load = bus.GetLoadMW(false);
  parts.Gen = bus.GetGenMW();
  TShuntParts shunts;
  // Line shunts are left out, so these parts give the full totals only for a case without any.
  // With line shunts the overload of UpdateLossFractions that walks the case is the one to use.
  AddShuntPartsOf(bus, 1, false, shunts);
  parts.SwitchedShunts = shunts.Switched;
  parts.FixedShunts = shunts.Fixed;
  return parts;
}

namespace {

// The running MW totals of one island while the buses are walked once for all islands.
struct TIslandLossSums {
  TIsland* Island = nullptr;
  double Load = 0;
  double Gen = 0;
  TIsland::TShuntParts Shunts;
};

// The sums of the energised islands of the list, and a look-up of an island's sums that
// remembers the last island asked (neighbouring buses mostly share one).
class TIslandLossSumTable {
 public:
  explicit TIslandLossSumTable(TIsland* head) {
    // Islands that are not energized get no entry, so their buses are skipped and their loss
    // fraction keeps its value.
    for (TIsland* island = head; island; island = island->NextIsland)
      if (island->Energized) {
        index_.emplace(island, sums_.size());
        sums_.push_back({island, 0, 0, {}});
      }
  }
  TIslandLossSums* Find(const TIsland* island) {
    if (!island) return nullptr;
    if (island == last_) return lastSums_;
    const auto it = index_.find(island);
    // A miss is remembered as well, so a run of buses in an island without an entry costs one
    // search.
    last_ = island;
    // The pointer stays valid because sums_ grows only in the constructor. Adding entries later
    // could move them and leave lastSums_ dangling.
    lastSums_ = it == index_.end() ? nullptr : &sums_[it->second];
    return lastSums_;
  }
  // Each island's fraction from its totals, as its own walk ends.
  void Finish() {
    // To be called once the last bus has been added, since it writes the fractions into the
    // islands. The DC exports are taken here per island, as they come from the lines and not from
    // the buses.
    for (TIslandLossSums& s : sums_) {
      TotalShuntParts(s.Shunts);
      const double shunt = s.Shunts.Total;
      s.Island->LossFraction = LossFractionOf(s.Load, s.Gen, s.Island->GetDCExports(0, false), shunt);
    }
  }

 private:
  std::vector<TIslandLossSums> sums_;
  std::unordered_map<const TIsland*, std::size_t> index_;
  const TIsland* last_ = nullptr;
  TIslandLossSums* lastSums_ = nullptr;
};

}  // namespace

void TIsland::UpdateLossFractions(TIsland* head, const std::vector<TBusMWParts>& parts) {
  // The terms of GetMWTotals(false, false) in bus-table order, as each island's walk adds them.
  TIslandLossSumTable table(head);
  // The parts are matched to islands by address, so they must have been taken with the same
  // islands that the list now holds.
  for (const TBusMWParts& bus : parts) {
    TIslandLossSums* s = table.Find(bus.Island);
    if (!s) continue;
    s->Load += bus.Load;
    s->Gen += bus.Gen;
    s->Shunts.Switched += bus.SwitchedShunts;
    s->Shunts.Fixed += bus.FixedShunts;
  }
  table.Finish();
}

void TIsland::UpdateLossFractions(TIsland* head, const TPowerSystem& ps, bool lineShunts) {
  // GetMWTotals(false, lineShunts)'s walk, each bus's terms added to its own island's sums.
  TIslandLossSumTable table(head);
  for (const TBus* bus : ps.Buses()) {
    if (!bus) continue;
    TIslandLossSums* s = table.Find(bus->GetIsland());
    // A listed island can belong to another case. Its own walk would go over that case's table, so
    // buses of this one must not add to it.
    if (!s || s->Island->System != &ps) continue;
    s->Load += bus->GetLoadMW(false);
    s->Gen += bus->GetGenMW();
    AddShuntPartsOf(*bus, 1, lineShunts, s->Shunts);
  }
  table.Finish();
}

void TIsland::RestoreLossFraction() {
  // A saved fraction of zero or less counts as not saved. Then the fraction is worked out from the
  // present totals and saved, so a positive result is what the next call restores.
  if (SavedLossFraction > 0) {
    LossFraction = SavedLossFraction;
    return;
  }
  UpdateLossFraction(false);
  SaveLossFraction();
}

// =======================================================================================
// Protocol

long double TIsland::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                bool& valid) const {
  if (IsSlackBusField(fieldType)) {
    // Without a slack bus the number is a valid 0, while SGGetFieldText gives an empty text for
    // the same field.
    if (!SlackBus) {
      valid = true;
      return 0;
    }
    return SlackBus->SGGetValue(fieldType, location, mode, valid);
  }
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

std::string TIsland::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                    std::uint8_t decimals, int reserved) const {
  if (IsSlackBusField(fieldType))
    return SlackBus ? SlackBus->SGGetField(fieldType, location, width, decimals, reserved)
                    : std::string();
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

int TIsland::CheckValidity(int mode, std::uint16_t fieldType, int location,
                           std::string& reason) const {
  // Returns before the base class is asked, so the reason given for an island that is not
  // energized is this one, whatever the field.
  if (!Energized) {
    reason = "Island is not energized";
    return 0;
  }
  return TKyObject::CheckValidity(mode, fieldType, location, reason);
}

std::string TIsland::whoAmI(int style, int width) const {
  // Style and width apply to the bus part alone. Without a slack bus the text ends after the fixed
  // words.
  return "Island with Slack Bus " + (SlackBus ? SlackBus->whoAmI(style, width) : std::string());
}

}  // namespace ky
