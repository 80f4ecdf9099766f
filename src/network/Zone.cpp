#include "network/Zone.h"

namespace ky {

TZone::TZone(std::int32_t number, TPowerSystem* ownerCase, std::string_view name)
    : TBusGroup(ownerCase, number, name) {}

TZone::~TZone() { BeforeDestruction(); }

const TPSElementClass& TZone::StaticClass() {
  static const TPSElementClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TZone";
    spec.Parent = &TBusGroup::StaticClass();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TZone::Class() const { return StaticClass(); }

}  // namespace ky
