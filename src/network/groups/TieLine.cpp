// Tie-line records: their ends, service state, sign, flow, group membership and order.
#include "network/groups/TieLine.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/PSShuntObject.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

bool IsDeviceKind(int kind) {
  return kind == KyTieKindLoad || kind == KyTieKindGenerator || kind == KyTieKindSwitchedShunt;
}

// Whether the bus belongs to the group as its area, zone or substation.
bool BusInGroup(const TBus* bus, const TBusGroup* group) {
  // The null test on the group matters for the comparisons below: a bus with no zone or substation
  // could otherwise match a null group.
  if (!bus || !group) return false;
  // Each pointer is converted to the common base before comparing, so one group argument can be
  // tested against all three memberships by identity. Numbers are not compared, so area 5 is never
  // taken for zone 5.
  return static_cast<const TBusGroup*>(bus->GetArea()) == group ||
         static_cast<const TBusGroup*>(bus->GetZone()) == group ||
         static_cast<const TBusGroup*>(bus->GetSubstation()) == group;
}

// Whether a multi-terminal DC bus lies in an area or zone by its numbers (never in a
// substation).
bool DCBusInGroup(const TMTDCBus* bus, const TBusGroup* group) {
  if (!bus || !group) return false;
  // A DC bus is matched by number, and numbers may repeat between areas and zones. The type of the
  // group therefore has to be settled first, to choose which of the bus's two numbers is compared.
  if (dynamic_cast<const TArea*>(group)) return bus->GetAreaNum() == group->GetNumber();
  if (dynamic_cast<const TZone*>(group)) return bus->GetZoneNum() == group->GetNumber();
  return false;
}

// A missing bus counts as number 0, so objects without that terminal still have a defined place in
// the order, ahead of those with positive bus numbers.
std::int64_t BusNumber(const TBus* bus) { return bus ? bus->GetBusNum() : 0; }

// The sort key of an object of a kind.
struct TOrderKey {
  // Members a kind does not fill keep their defaults and so compare as equal. A device, for
  // instance, leaves Second at 0 and is told apart from others at its bus by Text alone.
  int Kind = 0;
  std::int64_t First = 0;
  std::int64_t Second = 0;
  std::string Text;
};

// Builds the key from the object's present bus numbers and identifiers; nothing is cached in the
// record. Renumbering a bus or renaming a circuit can therefore put an already sorted list out of
// order until SortTieLineList runs again.
TOrderKey KeyOf(int kind, const TPSElement* object) {
  TOrderKey key;
  key.Kind = kind;
  // Without an object only the kind counts, so such keys come first within their kind or tie with
  // other empty keys.
  if (!object) return key;
  if (kind == KyTieKindACBranch) {
    if (const auto* branch = dynamic_cast<const TTRLine*>(object)) {
      key.First = BusNumber(branch->GetFromBus());
      key.Second = BusNumber(branch->GetToBus());
      // Upper-casing makes circuits that differ only in ASCII letter case, such as "a1" and "A1",
      // equal in the order.
      key.Text = AsciiUpperText(branch->GetCircuit());
    }
  } else if (kind == KyTieKindDCLine) {
    if (const auto* line = dynamic_cast<const TDCLine*>(object)) {
      key.First = BusNumber(line->GetRectifierBus());
      key.Second = BusNumber(line->GetInverterBus());
      key.Text = AsciiUpperText(std::string(1, line->GetCircuitID()));
    }
  } else if (IsDeviceKind(kind)) {
    if (const auto* device = dynamic_cast<const TPSShuntObject*>(object)) {
      key.First = BusNumber(device->GetBus());
      key.Text = AsciiUpperText(device->GetID());
    }
  } else {
    // Multi-terminal DC objects, and kinds not named above, are ordered by text alone, with both
    // numbers left at 0.
    key.Text = AsciiUpperText(object->GetIdentifierText());
  }
  return key;
}

int CompareKeys(const TOrderKey& a, const TOrderKey& b) {
  // The kind test is reversed against the others: the larger kind number comes first, so
  // multi-terminal DC lines (10) lead the list and AC branches (0) end it.
  if (a.Kind != b.Kind) return a.Kind > b.Kind ? -1 : 1;
  if (a.First != b.First) return a.First < b.First ? -1 : 1;
  if (a.Second != b.Second) return a.Second < b.Second ? -1 : 1;
  // Text is compared character by character, not as a number, so circuit "10" comes before circuit
  // "2".
  return a.Text.compare(b.Text) < 0 ? -1 : (a.Text == b.Text ? 0 : 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Life

TTieLine::TTieLine(TPowerSystem* ownerCase, TBusGroup* group, int sign, bool meteredAtCreation,
                   TPSElement* object, int kind)
    : case_(ownerCase),
      meteredAtCreation_(meteredAtCreation),
      sign_(sign < 0 ? -1 : 1),
      group_(group),
      object_(object),
      kind_(static_cast<std::uint8_t>(kind)) {}

IKyObjectDataModel* TTieLine::GetDataModel() const { return case_; }

std::unique_ptr<TTieLine> NewTieLineFor(TPowerSystem* ownerCase, TBusGroup* group, int sign,
                                        bool meteredAtCreation, TPSElement* object, int kind) {
  // The class is chosen from the group's run-time type. A null group fails all three casts and
  // yields a plain TTieLine, as does a group of another type.
  if (dynamic_cast<const TArea*>(group))
    return std::make_unique<TAreaTieLine>(ownerCase, group, sign, meteredAtCreation, object, kind);
  if (dynamic_cast<const TZone*>(group))
    return std::make_unique<TZoneTieLine>(ownerCase, group, sign, meteredAtCreation, object, kind);
  if (dynamic_cast<const TSubstation*>(group))
    return std::make_unique<TSubstationTieLine>(ownerCase, group, sign, meteredAtCreation, object,
                                                kind);
  return std::make_unique<TTieLine>(ownerCase, group, sign, meteredAtCreation, object, kind);
}

// ---------------------------------------------------------------------------------------
// Ends and state

TTRLine* TTieLine::GetBranch() const {
  return kind_ == KyTieKindACBranch ? dynamic_cast<TTRLine*>(object_) : nullptr;
}

// The result tells whether the kind has terminal buses to name, not whether they were found. An
// object that is null or of the wrong class still gives true with both buses null, so callers must
// test the pointers.
bool TTieLine::GetTerminalBuses(TBus*& first, TBus*& second) const {
  first = nullptr;
  second = nullptr;
  switch (kind_) {
    case KyTieKindACBranch:
      if (const auto* branch = dynamic_cast<const TTRLine*>(object_)) {
        first = branch->GetFromBus();
        second = branch->GetToBus();
      }
      return true;
    case KyTieKindDCLine:
      if (const auto* line = dynamic_cast<const TDCLine*>(object_)) {
        first = line->GetRectifierBus();
        second = line->GetInverterBus();
      }
      return true;
    case KyTieKindLoad:
    case KyTieKindGenerator:
    case KyTieKindSwitchedShunt:
      if (const auto* device = dynamic_cast<const TPSShuntObject*>(object_))
        first = device->GetBus();
      return true;
    case KyTieKindMTDCConverter:
      if (const auto* converter = dynamic_cast<const TMTDCConverter*>(object_))
        first = converter->GetACBus();
      return true;
    default:
      return false;
  }
}

// A cast of a null object gives null, so a record of a known kind without an object counts as out
// of service. Only an unknown kind is reported in service without looking at the object.
bool TTieLine::IsInService() const {
  switch (kind_) {
    case KyTieKindACBranch: {
      const auto* branch = dynamic_cast<const TTRLine*>(object_);
      return branch && branch->IsEnergized();
    }
    case KyTieKindDCLine: {
      const auto* line = dynamic_cast<const TDCLine*>(object_);
      return line && line->IsInService();
    }
    case KyTieKindLoad:
    case KyTieKindSwitchedShunt: {
      const auto* device = dynamic_cast<const TPSShuntObject*>(object_);
      // Closed status is not enough: the device's bus must exist and be connected as well, since a
      // closed load at a dead bus exchanges nothing.
      return device && device->GetStatus() && device->GetBus() && device->GetBus()->IsConnected();
    }
    case KyTieKindGenerator: {
      const auto* gen = dynamic_cast<const TGen*>(object_);
      return gen && gen->IsOnline(false);
    }
    case KyTieKindMTDCConverter: {
      const auto* converter = dynamic_cast<const TMTDCConverter*>(object_);
      return converter && converter->GetRecord() && converter->GetRecord()->IsActive() &&
             converter->GetACBus() && converter->GetACBus()->IsConnected();
    }
    case KyTieKindMTDCLine: {
      const auto* line = dynamic_cast<const TMTDCLine*>(object_);
      return line && line->GetRecord() && line->GetRecord()->IsActive();
    }
    default:
      return true;
  }
}

TBus* TTieLine::GetMeteredBus() const {
  switch (kind_) {
    case KyTieKindACBranch:
      if (const auto* branch = dynamic_cast<const TTRLine*>(object_))
        return branch->GetMeteredAtFrom() ? branch->GetFromBus() : branch->GetToBus();
      return nullptr;
    case KyTieKindDCLine:
      // Only 'R' selects the rectifier; any other character means the inverter. GetCurrentMetered
      // uses the same test, so the bus read and the sign applied to it stay in step.
      if (const auto* line = dynamic_cast<const TDCLine*>(object_))
        return line->GetMeteredEnd() == 'R' ? line->GetRectifierBus() : line->GetInverterBus();
      return nullptr;
    case KyTieKindLoad:
    case KyTieKindGenerator:
    case KyTieKindSwitchedShunt:
      if (const auto* device = dynamic_cast<const TPSShuntObject*>(object_))
        return device->GetBus();
      return nullptr;
    case KyTieKindMTDCConverter:
      if (const auto* converter = dynamic_cast<const TMTDCConverter*>(object_))
        return converter->GetACBus();
      return nullptr;
    default:
      return nullptr;
  }
}

// For kinds with a movable metered end this reads the object's setting as it is now. The other
// kinds, and a record whose object fails its cast, fall through to the stored setting, which makes
// GetSign return the stored sign unchanged.
bool TTieLine::GetCurrentMetered() const {
  switch (kind_) {
    case KyTieKindACBranch:
      if (const auto* branch = dynamic_cast<const TTRLine*>(object_))
        return branch->GetMeteredAtFrom();
      break;
    case KyTieKindDCLine:
      if (const auto* line = dynamic_cast<const TDCLine*>(object_))
        return line->GetMeteredEnd() == 'R';
      break;
    case KyTieKindMTDCLine:
      if (const auto* line = dynamic_cast<const TMTDCLine*>(object_))
        return line->GetMeteredEnd() == 1;
      break;
    default:
      break;
  }
  return meteredAtCreation_;
}

int TTieLine::GetSign() const {
  // The sign is worked out on each call and sign_ is never rewritten. With a stored sign of 1 and
  // a record made while metered at the from end, moving the metering to the to end gives -1, and
  // moving it back gives 1 again.
  return GetCurrentMetered() != meteredAtCreation_ ? -sign_ : sign_;
}

double TTieLine::GetFlow(int quantity, bool dc) const {
  if (dc) {
    // In a DC solution the Mvar is zero, and an MVA request is turned into an MW request. It then
    // leaves through the MW return below and so carries a sign, unlike the AC magnitude.
    if (quantity == 2) return 0;
    if (quantity == 0) quantity = 1;
  }
  double p = 0;
  double q = 0;
  // The unsigned MVA of the kinds whose MVA is not sqrt(MW^2 + Mvar^2).
  double mva = -1;
  switch (kind_) {
    case KyTieKindACBranch:
      if (auto* branch = dynamic_cast<TTRLine*>(object_))
        branch->GetFlowAtBus(GetMeteredBus(), p, false, dc, q);
      break;
    case KyTieKindDCLine:
      if (auto* line = dynamic_cast<TDCLine*>(object_)) line->GetTerminalPQ(GetMeteredBus(), dc, p, q);
      break;
    case KyTieKindLoad:
      if (const auto* load = dynamic_cast<const TBusLoad*>(object_)) {
        p = load->GetMW(dc);
        q = load->GetMvar(dc);
      }
      break;
    case KyTieKindGenerator:
      if (const auto* gen = dynamic_cast<const TGen*>(object_)) {
        // Output is negated so that generation and load count in opposite directions: under the
        // same sign, a load of 0.5 gives 0.5 and a unit producing 0.5 gives -0.5.
        p = -gen->GetMW(false);
        q = -gen->GetMvar(false);
        mva = std::fabs(gen->GetMVA());
      }
      break;
    case KyTieKindSwitchedShunt:
      // A shunt draws its MW and injects its Mvar.
      if (const auto* shunt = dynamic_cast<const TSwitchedSHunt*>(object_)) {
        p = shunt->GetActualMW();
        q = -shunt->GetActualMvar();
      }
      break;
    case KyTieKindMTDCConverter:
      if (auto* converter = dynamic_cast<TMTDCConverter*>(object_)) converter->GetPQ(p, q);
      // Zero is a valid magnitude here, not the -1 marker, so an MVA request in an AC solution
      // returns 0 for multi-terminal DC kinds instead of hypot(p, q).
      mva = 0;
      break;
    case KyTieKindMTDCLine:
      if (const auto* line = dynamic_cast<const TMTDCLine*>(object_))
        p = line->GetEndMW(line->GetMeteredEnd() == 1 ? 0 : 1) / GetSBase();
      mva = 0;
      break;
    default:
      return 0;
  }
  // Only MW and Mvar take the sign. The MVA returned below is a magnitude: p = -0.3 and q = 0.4
  // give 0.5 whatever the sign is.
  const double s = GetSign();
  if (quantity == 1) return s * p;
  if (quantity == 2) return kind_ == KyTieKindMTDCLine ? 0.0 : s * q;
  return mva >= 0 ? mva : std::hypot(p, q);
}

// Tests the object's present memberships, not the group stored in the record, so it can be asked
// about a different group.
bool TTieLine::TouchesGroup(const TBusGroup* group) const {
  if (!group || !object_) return false;
  switch (kind_) {
    case KyTieKindACBranch:
    case KyTieKindDCLine: {
      TBus* first = nullptr;
      TBus* second = nullptr;
      // The returned flag can be ignored because both kinds in this case have terminals, and
      // BusInGroup rejects a null bus.
      GetTerminalBuses(first, second);
      return BusInGroup(first, group) || BusInGroup(second, group);
    }
    case KyTieKindLoad:
    case KyTieKindGenerator:
    case KyTieKindSwitchedShunt: {
      const auto* device = dynamic_cast<const TPSShuntObject*>(object_);
      if (!device) return false;
      // A device can carry an area and zone of its own, different from those of its bus. Either
      // one counts as touching, so both sides of such a tie get true.
      return static_cast<const TBusGroup*>(device->GetArea()) == group ||
             static_cast<const TBusGroup*>(device->GetZone()) == group ||
             BusInGroup(device->GetBus(), group);
    }
    case KyTieKindMTDCConverter: {
      const auto* converter = dynamic_cast<const TMTDCConverter*>(object_);
      if (!converter) return false;
      const TBus* ac = converter->GetACBus();
      // Substations are settled by the AC bus alone and must return here, because the DC bus
      // lookup below can only match an area or a zone.
      if (dynamic_cast<const TSubstation*>(group))
        return ac && static_cast<const TBusGroup*>(ac->GetSubstation()) == group;
      const TMTDCBus* dcBus = converter->FindDCBus();
      if (dynamic_cast<const TArea*>(group))
        return (ac && ac->GetAreaNum() == group->GetNumber()) || DCBusInGroup(dcBus, group);
      if (dynamic_cast<const TZone*>(group))
        return (ac && ac->GetZoneNum() == group->GetNumber()) || DCBusInGroup(dcBus, group);
      return false;
    }
    case KyTieKindMTDCLine: {
      const auto* line = dynamic_cast<const TMTDCLine*>(object_);
      // DCBusInGroup gives false for a substation, so a multi-terminal DC line never touches one.
      return line && (DCBusInGroup(line->GetFromBus(), group) || DCBusInGroup(line->GetToBus(), group));
    }
    default:
      return false;
  }
}

TBus* TTieLine::GetNearBus() const {
  TBus* first = nullptr;
  TBus* second = nullptr;
  GetTerminalBuses(first, second);
  // A converter has an AC bus in GetTerminalBuses but gets null here; only loads, generators and
  // switched shunts have their bus as the near bus.
  if (kind_ != KyTieKindACBranch && kind_ != KyTieKindDCLine) return IsDeviceKind(kind_) ? first : nullptr;
  // The first terminal wins when both lie in the group. The second is returned without a test of
  // its own, so it is also the answer when neither end is in the group or the record has no group.
  return group_ && group_->GroupOfSameKind(first) == group_ ? first : second;
}

TBus* TTieLine::GetFarBus() const {
  if (kind_ != KyTieKindACBranch && kind_ != KyTieKindDCLine) return nullptr;
  TBus* first = nullptr;
  TBus* second = nullptr;
  GetTerminalBuses(first, second);
  // Derived from GetNearBus so that the two methods always name opposite terminals of the same
  // object.
  return GetNearBus() == first ? second : first;
}

std::string TTieLine::whoAmI(int style, int width) const {
  return object_ ? object_->whoAmI(style, width) : TKyObject::whoAmI(style, width);
}

// ---------------------------------------------------------------------------------------
// Order

int TieLineCompare(int kindA, const TPSElement* a, int kindB, const TPSElement* b) {
  // Builds two keys, with their strings, on each call. Code that compares one object with many
  // should keep its key, as the search and the sort below do.
  return CompareKeys(KeyOf(kindA, a), KeyOf(kindB, b));
}

int TieLineCompare(const TTieLine& a, const TTieLine& b) {
  return TieLineCompare(a.GetKind(), a.GetObject(), b.GetKind(), b.GetObject());
}

// The list must already be in TieLineCompare order, as the binary search relies on it. When Found
// is false, inserting at Index keeps the list sorted.
TTieLinePosition TieLineFindInsertPosition(const TTieLineList& list, int kind,
                                           const TPSElement* object) {
  const TOrderKey key = KeyOf(kind, object);
  // The first record that does not order before the key.
  std::size_t low = 0;
  std::size_t high = list.size();
  while (low < high) {
    // Taking half the distance from low avoids overflow of the sum. With low 0 and high 5, mid is
    // 2; a smaller key there moves low to 3, otherwise high becomes 2.
    const std::size_t mid = low + (high - low) / 2;
    if (CompareKeys(KeyOf(list[mid]->GetKind(), list[mid]->GetObject()), key) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  // Records of an equal key: the object's own, or the end of the run.
  std::size_t i = low;
  for (; i < list.size(); ++i) {
    // Identity decides, not the key: two different objects may share a key, such as circuits "a"
    // and "A" between the same buses. The scan goes on through the run of equal keys until it
    // meets this very object.
    if (list[i]->GetObject() == object) return {i, true};
    if (CompareKeys(KeyOf(list[i]->GetKind(), list[i]->GetObject()), key) != 0) break;
  }
  return {i, false};
}

void SortTieLineList(TTieLineList& list) {
  // Each record's key is made once (the same order as sorting by TieLineCompare).
  std::vector<std::pair<TOrderKey, std::unique_ptr<TTieLine>>> keyed;
  keyed.reserve(list.size());
  // Ownership moves into the keyed vector, leaving null pointers in the list until the last loop
  // refills it. Every entry must be non-null on entry, since its kind and object are read here.
  for (std::unique_ptr<TTieLine>& tie : list) {
    TOrderKey key = KeyOf(tie->GetKind(), tie->GetObject());
    keyed.emplace_back(std::move(key), std::move(tie));
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return CompareKeys(a.first, b.first) < 0; });
  // The list keeps its length, so each slot takes back exactly one record, now in sorted order.
  for (std::size_t k = 0; k < keyed.size(); ++k) list[k] = std::move(keyed[k].second);
}

}  // namespace ky
