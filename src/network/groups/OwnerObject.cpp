#include "network/groups/OwnerObject.h"

#include <algorithm>

#include "network/NamedElementClass.h"

namespace ky {

TOwnerObject::TOwnerObject(std::int32_t number, std::string_view name)
    : number_(number), name_(name) {}

TOwnerObject::~TOwnerObject() { BeforeDestruction(); }

const TPSElementClass& TOwnerObject::StaticClass() {
  static const TNamedElementClass cls([] {
    TKyObjectClassSpec s;
    s.ClassName = "TOwnerObject";
    s.Parent = &TPSElement::StaticClass();
    return s;
  }(), "Owner", u"Owner", u"Aggregations");
  return cls;
}

const TKyObjectClass& TOwnerObject::Class() const { return StaticClass(); }

bool TOwnerObject::AddDevice(TPSElement* device) {
  if (!device || HasDevice(device)) return false;
  devices_.push_back(device);
  return true;
}

bool TOwnerObject::RemoveDevice(const TPSElement* device) {
  const auto it = std::find(devices_.begin(), devices_.end(), device);
  if (it == devices_.end()) return false;
  devices_.erase(it);
  return true;
}

bool TOwnerObject::HasDevice(const TPSElement* device) const {
  return std::find(devices_.begin(), devices_.end(), device) != devices_.end();
}

}  // namespace ky
