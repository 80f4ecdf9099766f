#include "network/groups/Substation.h"

#include <algorithm>

#include "network/NamedElementClass.h"
#include "objects/KyObjectText.h"

namespace ky {

TSubstation::TSubstation(std::int32_t number, TPowerSystem* ownerCase, std::string_view id,
                         std::string_view name)
    : TBusGroup(ownerCase, number, name) {
  if (TrimCopy(name).empty()) SetName("Sub" + std::to_string(number));
  SetSubID(id);
}

TSubstation::~TSubstation() { BeforeDestruction(); }

const TPSElementClass& TSubstation::StaticClass() {
  static const TNamedElementClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TSubstation";
    spec.Parent = &TBusGroup::StaticClass();
    return spec;
  }(), "Substation", u"Substation", u"Aggregations");
  return cls;
}

const TKyObjectClass& TSubstation::Class() const { return StaticClass(); }

TSubstationList::~TSubstationList() { Clear(); }

TSubstation* TSubstationList::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

TSubstation* TSubstationList::FindByNumber(std::int32_t number, int& index) const {
  auto it = std::lower_bound(items_.begin(), items_.end(), number,
                             [](const TSubstation* s, std::int32_t n) { return s->GetNumber() < n; });
  index = static_cast<int>(it - items_.begin());
  if (it != items_.end() && (*it)->GetNumber() == number) return *it;
  return nullptr;
}

TSubstation* TSubstationList::FindByName(std::string_view name) const {
  const std::string key = UpperTrim(name);
  if (key.empty()) return nullptr;
  for (TSubstation* s : items_)
    if (UpperTrim(s->GetName()) == key) return s;
  return nullptr;
}

TSubstation* TSubstationList::FindByID(std::string_view id) const {
  const std::string key = UpperTrim(id);
  for (TSubstation* s : items_)
    if (UpperTrim(s->GetSubID()) == key) return s;
  return nullptr;
}

std::int32_t TSubstationList::HighestNumber() const {
  return items_.empty() ? 0 : items_.back()->GetNumber();
}

int TSubstationList::Insert(TSubstation* substation) {
  auto it = std::upper_bound(
      items_.begin(), items_.end(), substation->GetNumber(),
      [](std::int32_t n, const TSubstation* s) { return n < s->GetNumber(); });
  const int index = static_cast<int>(it - items_.begin());
  items_.insert(it, substation);
  ++modifications_;
  return index;
}

bool TSubstationList::Extract(TSubstation* substation) {
  auto it = std::find(items_.begin(), items_.end(), substation);
  if (it == items_.end()) return false;
  items_.erase(it);
  ++modifications_;
  return true;
}

void TSubstationList::Clear() {
  std::vector<TSubstation*> list;
  list.swap(items_);
  for (TSubstation* s : list) delete s;
}

}  // namespace ky
