#include "network/groups/InjectionGroup.h"

#include <algorithm>

#include "network/NamedElementClass.h"

namespace ky {

TInjectionGroup::TInjectionGroup() = default;

const TPSElementClass& TInjectionGroup::StaticClass() {
  static const TNamedElementClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TInjectionGroup";
    spec.Parent = &TPSElement::StaticClass();
    return spec;
  }(), "InjectionGroup", u"Injection Group", u"Aggregations");
  return cls;
}

const TKyObjectClass& TInjectionGroup::Class() const { return StaticClass(); }

TInjectionGroup::~TInjectionGroup() {
  // The elements forget the points before the points go.
  for (auto& point : points_)
    if (point->Element()) point->Element()->RemovePartPointReference(point.get());
}

TPartPoint* TInjectionGroup::AddPoint(TPSElement* element, std::uint8_t elementKind) {
  points_.push_back(std::make_unique<TPartPoint>(this, element, elementKind));
  TPartPoint* point = points_.back().get();
  if (element) element->AddPartPointReference(point);
  return point;
}

bool TInjectionGroup::RemovePoint(TPartPoint* point) {
  auto it = std::find_if(points_.begin(), points_.end(),
                         [point](const auto& p) { return p.get() == point; });
  if (it == points_.end()) return false;
  points_.erase(it);
  return true;
}

TPartPoint* TInjectionGroup::Point(int index) const {
  if (index < 0 || index >= PointCount()) return nullptr;
  return points_[static_cast<std::size_t>(index)].get();
}

}  // namespace ky
