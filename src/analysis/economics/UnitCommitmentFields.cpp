// The fields of a unit-commitment time point and the layouts of its grids.
#include <cmath>

#include "analysis/economics/UnitCommitment.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeText.h"
#include "foundation/LocaleSettings.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "objects/GridLayoutContainer.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// The same numbers are written out as literals in KyUCGridPages, and KyUCIsGeneratorField tests
// 1411 to 1414 directly, so a renumbering has to be made in all three places together.
constexpr std::uint16_t kDate = 774, kHour = 775, kNeed = 1401, kAssumed = 1402, kMax = 1403,
                        kActual = 1404, kDiff = 1405, kActualLambda = 1410, kProfit = 1411,
                        kMW = 1412, kLMP = 1413, kStatus = 1414;

// Actual lambda (1410) stands apart from the run 1401 to 1405, so it is tested separately; 1406 to
// 1409 are not group fields.
bool IsGroupField(std::uint16_t f) { return (f >= kNeed && f <= kDiff) || f == kActualLambda; }

// Turns the per-unit MW of a time point into display MW: 0.5 per unit on a base of 100 reads as
// 50. Prices and profits are not scaled by it.
double Base() { return GetSBase(); }

// The 0-based slot of a generator field's location (1-based, like the group fields and the
// matrix columns of a grid); -1 outside 1 .. Count.
int GenSlot(int location, std::size_t count) {
  // With a count of 3, locations 1 to 3 give slots 0 to 2, while 0 and 4 give -1.
  return location >= 1 && static_cast<std::size_t>(location) <= count ? location - 1 : -1;
}

// The value of a numeric field; Valid false where the point holds none.
double Value(const TKyUCTimePoint& p, std::uint16_t f, int location, bool& valid) {
  // Starts out true, so every branch that finds no value has to clear it before returning.
  valid = true;
  if (f == kDate) return p.DateTime;
  if (IsGroupField(f)) {
    if (location < 1 || location > static_cast<int>(p.Groups.size())) {
      valid = false;
      return 0;
    }
    const TKyUCTimePointBusGroupObject& g = p.Groups[static_cast<std::size_t>(location - 1)];
    switch (f) {
      case kNeed: return g.Needed * Base();
      case kAssumed: return g.AssumedLambda;
      case kMax: return g.MaxGeneration * Base();
      case kActual: return g.Actual() * Base();
      case kDiff: return g.Difference() * Base();
      default: return g.ActualLambda;
    }
  }
  // Any field that is neither the date nor a group field is treated as a generator field from here
  // on, so callers filter the field type first. The range comes from GenStatus, which has one
  // entry per generator.
  const int slot = GenSlot(location, p.GenStatus.size());
  if (slot < 0) {
    valid = false;
    return 0;
  }
  const auto i = static_cast<std::size_t>(slot);
  switch (f) {
    // Profits and outputs may hold fewer entries than GenStatus; a missing one reads as a valid 0
    // here, and SGGetFieldText blanks the text when the whole list is empty.
    case kProfit: return i < p.GenProfit.size() ? p.GenProfit[i] : 0.0;
    case kMW: return i < p.GenMW.size() ? p.GenMW[i] * Base() : 0.0;
    case kLMP: return p.GenLMP[i];
    // Online status has no numeric value; it is served only as text.
    default: valid = false; return 0;
  }
}

std::vector<TKyFieldDef> Rows() {
  std::vector<TKyFieldDef> rows;
  for (std::uint16_t f : {kDate, kHour, kNeed, kAssumed, kMax, kActual, kDiff, kActualLambda, kProfit,
                          kMW, kLMP, kStatus}) {
    TKyFieldDef d;
    d.FieldType = f;
    d.AuthorityLevel = KyAuthorityNever;
    // Group and generator fields repeat over groups or generators, so their location is a column
    // index; date and hour have one value per time point.
    d.AllowsAnyLocation = IsGroupField(f) || KyUCIsGeneratorField(f);
    if (f == kHour || f == kStatus) {
      d.ValueType = TKyFieldValueType::Text;
      // The field number is captured by value because the accessor outlives this loop. The cast
      // relies on these rows being registered only for TKyUCTimePoint.
      d.GetText = [f](const TKyObject& o, int location) {
        return static_cast<const TKyUCTimePoint&>(o).SGGetField(f, location, 0, 0);
      };
    } else {
      d.ValueType = TKyFieldValueType::Real;
      d.GetReal = [f](const TKyObject& o, int location) {
        bool valid = false;
        // The validity flag is dropped here, so a location out of range reads as 0 through this
        // accessor; SGGetValue passes the flag on.
        return Value(static_cast<const TKyUCTimePoint&>(o), f, location, valid);
      };
    }
    rows.push_back(std::move(d));
  }
  return rows;
}

}  // namespace

const TKyObjectClass& TKyUCTimePoint::StaticClass() {
  // Built once, on the first call, and shared by all time points; the parent's class object is
  // obtained during that build, so it exists before this one is finished.
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TKyUCTimePoint";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields = Rows();
    return spec;
  }());
  return cls;
}
const TKyObjectClass& TKyUCTimePoint::Class() const { return StaticClass(); }

long double TKyUCTimePoint::SGGetValue(std::uint16_t f, int location, int mode, bool& valid) const {
  // Hour is left to the base class along with unknown fields, since Value would take it for a
  // generator field.
  if (f != kDate && !IsGroupField(f) && !KyUCIsGeneratorField(f)) return TKyObject::SGGetValue(f, location, mode, valid);
  return Value(*this, f, location, valid);
}

std::string TKyUCTimePoint::SGGetFieldText(std::uint16_t f, int location, std::uint8_t width,
                                           std::uint8_t decimals, int reserved) const {
  if (f == kDate) return ShortDateText(DateTime);
  if (f == kHour) {
    // A date that cannot be decoded gives an empty text instead of a made-up hour.
    const std::optional<TDateTimeParts> parts = DecodeDateTime(DateTime);
    return parts ? FormatTimePattern("h:mm AMPM", *parts, LocaleFormatSettings()) : std::string();
  }
  if (f == kStatus) {
    const int slot = GenSlot(location, GenStatus.size());
    if (slot < 0) return {};
    return GenStatus[static_cast<std::size_t>(slot)] ? "Online" : "Off";
  }
  // Value would report 0 for these, which would look like a real result; an empty list means
  // nothing has been filled in, so the cell stays blank.
  if ((f == kProfit && GenProfit.empty()) || (f == kMW && GenMW.empty())) return {};
  if (IsGroupField(f) || KyUCIsGeneratorField(f)) {
    bool valid = false;
    const double v = Value(*this, f, location, valid);
    return valid ? FormatRealWithDecimals(width, decimals, v) : std::string();
  }
  return TKyObject::SGGetFieldText(f, location, width, decimals, reserved);
}

// Results of a run are read-only for every field and location.
int TKyUCTimePoint::EnterAuthorityLevel(std::uint16_t, int) const { return KyAuthorityNever; }

// Maps a cell to the object behind its column: the super area or area for a group field, the
// generator for a generator field. Date, hour and locations outside the run's lists give null.
TKyObject* TKyUCTimePoint::GetFieldObjectInstance(std::uint16_t f, int location) const {
  if (!Run) return nullptr;
  if (IsGroupField(f)) {
    const TKyUCBusGroupObject* g = Run->Group(location);
    if (!g) return nullptr;
    return g->SuperArea ? static_cast<TKyObject*>(g->SuperArea) : static_cast<TKyObject*>(g->Area);
  }
  // The range is taken from the run's current generator list, not from this point's own vectors,
  // because the pointer is read from that list.
  if (const int slot = KyUCIsGeneratorField(f) ? GenSlot(location, Run->Gens().size()) : -1; slot >= 0)
    return Run->Gens()[static_cast<std::size_t>(slot)];
  return nullptr;
}

std::string TKyUCTimePoint::ColumnHeader(std::uint16_t f, int location) const {
  if (!Run) return {};
  if (IsGroupField(f)) {
    const TKyUCBusGroupObject* g = Run->Group(location);
    return g ? g->Description() + " MW" : std::string();
  }
  if (const int slot = KyUCIsGeneratorField(f) ? GenSlot(location, Run->Gens().size()) : -1; slot >= 0) {
    const TGen* gen = Run->Gens()[static_cast<std::size_t>(slot)];
    const TBus* bus = gen->GetBus();
    // A generator with ID 1 at bus North, number 12, gives "Gen North (12) #1"; without a bus the
    // name and number are left out.
    return "Gen " + (bus ? std::string(TrimBlankView(bus->GetName())) + " (" + std::to_string(bus->GetBusNum()) + ")" : std::string()) +
           " #" + gen->GetID();
  }
  return {};
}

void RegisterUnitCommitmentLayouts() {
  {
    TKyStringGridCustContainer& layouts = KyGridLayouts();
    const std::pair<const char*, int> grids[] = {
        {"GenUCStatus", KyGridGenUCStatus},
        {"GenUCLMP", KyGridGenUCLMP},
        {"BusGroupUCGenNeeded", KyGridBusGroupUCGenNeeded},
        {"BusGroupUCAssumedLambda", KyGridBusGroupUCAssumedLambda},
        {"BusGroupUCGenDiff", KyGridBusGroupUCGenDiff},
        {"BusGroupUCGenActual", KyGridBusGroupUCGenActual},
        {"GenUCMW", KyGridGenUCMW},
        {"GenUCProfit", KyGridGenUCProfit}};
    // Layouts that already exist are kept, so calling this again adds no duplicates.
    for (const auto& [name, id] : grids)
      if (!layouts.LayoutOfGrid(id)) layouts.CreateLayout(name, id, &TKyUCTimePoint::StaticClass());
  }
}

}  // namespace ky
