/*
 * Gives mutual impedance records their field table, their field access by text and their branch
 * matching, and keeps them in a list ordered by the keys of both lines. The KyObject overrides
 * hand the record's five field types to GetFieldText and PutFieldText and leave other types to the
 * base class. Sort and Find share the key made by KeyOf, and Find is a binary search, so it needs
 * a sorted list. After Add with sort false, or after a key field of a listed record has changed,
 * Sort must run before Find. Branch look-ups and removals scan the records and do not depend on
 * the order.
 */
#include "network/records/MutualImpedance.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "network/buses/Bus.h"
#include "objects/SGFieldList.h"

namespace ky {

namespace {

// A text shorter than two characters comes back whole, since substr from position 0 cannot throw.
// Blanks are kept and count: "123" gives "12" and " 12" gives " 1".
std::string Circuit2(std::string_view circuit) { return std::string(circuit.substr(0, 2)); }

// Compared from left to right. The circuits are trimmed, so "1" and "1 " make the same key. The
// direction and order of the lines count: the same coupling with its lines exchanged has another
// key.
auto KeyOf(int l1From, int l1To, std::string_view c1, int l2From, int l2To, std::string_view c2) {
  return std::make_tuple(l1From, l1To, TrimBlank(c1), l2From, l2To, TrimBlank(c2));
}

auto KeyOf(const TMutualImpSC& r) {
  return KeyOf(r.Line1From, r.Line1To, r.Line1Circuit, r.Line2From, r.Line2To, r.Line2Circuit);
}

// The descriptor: line 1 keys the record, line 2 is its extra key and is required too.
class TMutualImpSCClass final : public TNamedObjectClass {
 public:
  TMutualImpSCClass()
      : TNamedObjectClass(
            [] {
              TKyObjectClassSpec spec;
              spec.ClassName = "TMutualImpSC";
              spec.Fields = {ElementFieldRow(1, TKyFieldValueType::Integer, 3, 10),
                             ElementFieldRow(118, TKyFieldValueType::Text, 1, 10),
                             ElementFieldRow(120, TKyFieldValueType::Real, 0, 1000),
                             ElementFieldRow(121, TKyFieldValueType::Real, 0, 1000),
                             ElementFieldRow(351, TKyFieldValueType::Real, 3, 1000)};
              spec.PrimaryKeyFields = {{1, 0}, {1, 1}, {118, 0}};
              return spec;
            }(),
            "MutualImpedance", u"Mutual Impedance", u"Fault") {}
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override {
    TSGFieldList list;
    list.AddField(1, 2);
    list.AddField(1, 3);
    list.AddField(118, 1);
    return list;
  }
  TSGFieldList NewRequiredFieldList() const override {
    // Extends the base class's list, so what that list requires stays required.
    TSGFieldList list = TNamedObjectClass::NewRequiredFieldList();
    list.AddField(1, 2);
    list.AddField(1, 3);
    list.AddField(118, 1);
    return list;
  }
};

}  // namespace

const TKyObjectClass& TMutualImpSC::StaticClass() {
  static const TMutualImpSCClass cls;
  return cls;
}

const TKyObjectClass& TMutualImpSC::Class() const { return StaticClass(); }

// The base part is built anew, not copied from the other record. Origin is copied as a plain
// pointer, so a copy refers to the same origin and not to the record it was copied from. A member
// added to the class must be added here too, or copies get its default.
TMutualImpSC::TMutualImpSC(const TMutualImpSC& other)
    : TKyObject(), Line1From(other.Line1From), Line1To(other.Line1To), Line2From(other.Line2From),
      Line2To(other.Line2To), Line1Circuit(other.Line1Circuit), Line2Circuit(other.Line2Circuit), R(other.R),
      X(other.X), Range1Start(other.Range1Start), Range1End(other.Range1End), Range2Start(other.Range2Start),
      Range2End(other.Range2End), Origin(other.Origin) {}

std::string TMutualImpSC::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                         std::uint8_t decimals, int reserved) const {
  // The cases must stay the same as those of PutDataText and GetFieldText; a field type added to
  // just one of them could be read but not set, or the reverse.
  switch (fieldType) {
    case 1: case 118: case 120: case 121: case 351: return GetFieldText(fieldType, location, width, decimals);
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TMutualImpSC::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                               int location) {
  switch (fieldType) {
    case 1: case 118: case 120: case 121: case 351: return PutFieldText(fieldType, location, value);
    default: return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
}

TMutualImpSC::TMutualImpSC(int l1From, int l1To, std::string_view l1Circuit, int l2From, int l2To,
                           std::string_view l2Circuit, float r, float x, float s1, float e1, float s2,
                           float e2)
    : Line1From(l1From), Line1To(l1To), Line2From(l2From), Line2To(l2To),
      Line1Circuit(Circuit2(l1Circuit)), Line2Circuit(Circuit2(l2Circuit)), R(r), X(x),
      Range1Start(s1), Range1End(e1), Range2Start(s2), Range2End(e2) {}

std::string TMutualImpSC::GetFieldText(int field, int location, int width, int decimals) const {
  switch (field) {
    case 1: {
      // This order of locations must match the pointer table in PutFieldText, or a value written
      // would come back at another location.
      const std::int32_t numbers[4] = {Line1From, Line1To, Line2From, Line2To};
      return location >= 0 && location <= 3 ? IntToStrWidth(numbers[location], width) : std::string();
    }
    case 118:
      return location == 0 ? Line1Circuit : (location == 1 ? Line2Circuit : std::string());
    case 120: return FormatRealWithDecimals(width, decimals, R);
    case 121: return FormatRealWithDecimals(width, decimals, X);
    case 351: {
      const float ranges[4] = {Range1Start, Range1End, Range2Start, Range2End};
      if (location < 0 || location > 3) return {};
      // Files take the shortest text of the single held.
      return decimals == KyRoundTripDecimals ? FormatSingleRoundTripInWidth(ranges[location], width)
                                             : FormatRealWithDecimals(width, decimals, ranges[location]);
    }
    default: return {};
  }
}

// False means an unknown field or location; what the text holds does not make it false. The list
// is not told of a change, so setting field 1 or 118 of a listed record calls for a Sort.
bool TMutualImpSC::PutFieldText(int field, int location, std::string_view text) {
  switch (field) {
    case 1: {
      std::int32_t* numbers[4] = {&Line1From, &Line1To, &Line2From, &Line2To};
      if (location < 0 || location > 3) return false;
      *numbers[location] = ShortStrToIntDef(text, 0);
      return true;
    }
    case 118:
      if (location < 0 || location > 1) return false;
      (location == 0 ? Line1Circuit : Line2Circuit) = Circuit2(text);
      return true;
    case 120: R = static_cast<float>(ShortStrToRealDef(text, 0)); return true;
    case 121: X = static_cast<float>(ShortStrToRealDef(text, 0)); return true;
    case 351: {
      float* ranges[4] = {&Range1Start, &Range1End, &Range2Start, &Range2End};
      if (location < 0 || location > 3) return false;
      *ranges[location] = static_cast<float>(ShortStrToRealDef(text, 0));
      return true;
    }
    default: return false;
  }
}

int TMutualImpSC::MatchBranch(int from, int to, std::string_view circuit) const {
  const std::string c = TrimBlank(circuit);
  const std::string c1 = TrimBlank(Line1Circuit);
  const std::string c2 = TrimBlank(Line2Circuit);
  if (c == c1 && from == Line1From && to == Line1To) return 0;
  if (c == c1 && from == Line1To && to == Line1From) return 1;
  if (c == c2 && from == Line2From && to == Line2To) return 2;
  if (c == c2 && from == Line2To && to == Line2From) return 3;
  return -1;
}

int TMutualImpSC::MatchBranch(const TTRLine& branch) const {
  // A branch without both end buses matches no record; the test must come before the bus numbers
  // are read.
  if (!branch.GetFromBus() || !branch.GetToBus()) return -1;
  return MatchBranch(branch.GetFromBus()->GetBusNum(), branch.GetToBus()->GetBusNum(), branch.GetCircuit());
}

TMutualImpSC* TSCMutualImpList::Add(std::unique_ptr<TMutualImpSC> record, bool sort) {
  // Taken before the move empties the unique_ptr. The pointer stays valid through sorting, which
  // moves the owning pointers and not the records. The record must not be null, as sorting and
  // matching dereference it.
  TMutualImpSC* added = record.get();
  items_.push_back(std::move(record));
  if (sort && items_.size() > 1) Sort();
  return added;
}

void TSCMutualImpList::Sort() {
  // Stable, so records with equal keys stay in the order added. Circuits compare as text: "10"
  // comes before "2".
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return KeyOf(*a) < KeyOf(*b); });
}

TMutualImpSC* TSCMutualImpList::Find(int l1From, int l1To, std::string_view l1Circuit, int l2From,
                                     int l2To, std::string_view l2Circuit) const {
  // The circuits are trimmed here but not cut, so pass them as records hold them, with at most two
  // characters.
  const auto key = KeyOf(l1From, l1To, l1Circuit, l2From, l2To, l2Circuit);
  const auto at = std::lower_bound(items_.begin(), items_.end(), key,
                                   [](const auto& r, const auto& k) { return KeyOf(*r) < k; });
  // lower_bound gives the first key that is not less, which may be a larger one, hence the
  // comparison. Of equal keys the first is returned.
  return at != items_.end() && KeyOf(**at) == key ? at->get() : nullptr;
}

bool TSCMutualImpList::IsBranchReferenced(const TTRLine& branch) const {
  return std::any_of(items_.begin(), items_.end(), [&branch](const auto& r) { return r->MatchBranch(branch) >= 0; });
}

bool TSCMutualImpList::Remove(const TMutualImpSC* record) {
  const auto at = std::find_if(items_.begin(), items_.end(), [record](const auto& r) { return r.get() == record; });
  if (at == items_.end()) return false;
  items_.erase(at);
  return true;
}

bool TSCMutualImpList::RemoveAllOfBranch(const TTRLine& branch) {
  bool removed = false;
  // Runs from the end so that an erase shifts just the records already tested; a forward loop
  // would skip the one after each removal. The test comes before the decrement, so the unsigned
  // index stops correctly at 0 and on an empty list.
  for (std::size_t k = items_.size(); k-- > 0;) {
    if (items_[k]->MatchBranch(branch) < 0) continue;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(k));
    removed = true;
  }
  return removed;
}

}  // namespace ky
