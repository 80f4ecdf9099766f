/*
 * Holds a group's buses and tie entries as plain pointers that it does not own, so an entry must
 * be removed before its bus or device is freed. New members go to the back of a vector that is
 * read in reverse, which gives the newest-first chain order. Tie entries are unique per element,
 * while the same bus can be listed twice.
 */
#include "network/BusGroup.h"

#include <algorithm>

#include "network/Bus.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// The number right-aligned in Width characters (never cut).
std::string RightAlignedNumber(std::int32_t number, int width) {
  std::string text = std::to_string(number);
  if (width > static_cast<int>(text.size()))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

}  // namespace

TBusGroup::TBusGroup(TPowerSystem* ownerCase, std::int32_t number, std::string_view name)
    : number_(number), case_(ownerCase) {
  // Goes through SetName so that the length limit holds from the start.
  SetName(name);
}

TBusGroup::~TBusGroup() { BeforeDestruction(); }

const TPSElementClass& TBusGroup::StaticClass() {
  static const TPSElementClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TBusGroup";
    spec.Parent = &TPSElement::StaticClass();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TBusGroup::Class() const { return StaticClass(); }

void TBusGroup::SetName(std::string_view name) { name_ = std::string(name.substr(0, 255)); }

std::string TBusGroup::whoAmI(int style, int width) const {
  switch (style) {
    case 1:
      return RightAlignedNumber(number_, width);
    case 2:
      // The padding falls inside the parentheses: name "East", number 7 and width 3 give "East (
      // 7)".
      return TrimCopy(name_) + " (" + RightAlignedNumber(number_, width) + ")";
    case 3:
      return RightAlignedNumber(number_, width) + " (" + TrimCopy(name_) + ")";
    default:
      return TrimCopy(name_);
  }
}

void TBusGroup::AddBus(TBus* bus) {
  if (bus) members_.push_back(bus);
}

bool TBusGroup::RemoveBus(TBus* bus) {
  // The chain starts with the most recently added entry, the back of the vector.
  auto it = std::find(members_.rbegin(), members_.rend(), bus);
  if (it == members_.rend()) return false;
  // A reverse iterator's base() is one place further on, hence the std::next. With members A, B,
  // A, removing A erases the last entry and leaves A, B.
  members_.erase(std::next(it).base());
  return true;
}

bool TBusGroup::ContainsBus(const TBus* bus) const {
  return std::find(members_.begin(), members_.end(), bus) != members_.end();
}

std::vector<TBus*> TBusGroup::GetBusList() const {
  // A copy, so the caller may add or remove members while walking it.
  return std::vector<TBus*>(members_.rbegin(), members_.rend());
}

bool TBusGroup::HasMembers() const {
  if (!members_.empty()) return true;
  // Branch and DC line entries do not count: they join two groups and do not make the element a
  // member of this one.
  return std::any_of(ties_.begin(), ties_.end(), [](const TBusGroupTieElement& tie) {
    return tie.Kind == KyTieKindLoad || tie.Kind == KyTieKindGenerator ||
           tie.Kind == KyTieKindSwitchedShunt;
  });
}

bool TBusGroup::AddTieElement(int kind, TPSElement* element, TBus* bus) {
  if (!element) return false;
  // The element alone decides: a second call with another kind or bus leaves the first entry as it
  // was.
  for (const TBusGroupTieElement& tie : ties_)
    if (tie.Element == element) return false;
  ties_.push_back(TBusGroupTieElement{kind, element, bus});
  return true;
}

bool TBusGroup::RemoveTieElement(const TPSElement* element) {
  auto it = std::find_if(ties_.begin(), ties_.end(), [element](const TBusGroupTieElement& tie) {
    return tie.Element == element;
  });
  if (it == ties_.end()) return false;
  ties_.erase(it);
  return true;
}

void TBusGroup::SortTieElements() {
  std::stable_sort(ties_.begin(), ties_.end(),
                   [](const TBusGroupTieElement& a, const TBusGroupTieElement& b) {
                     // Kind comes first, so an AC branch at bus 900 precedes a DC line at bus 5;
                     // an entry without a bus sorts as bus 0.
                     if (a.Kind != b.Kind) return a.Kind < b.Kind;
                     const std::int32_t na = a.Bus ? a.Bus->GetBusNum() : 0;
                     const std::int32_t nb = b.Bus ? b.Bus->GetBusNum() : 0;
                     return na < nb;
                   });
}

}  // namespace ky
