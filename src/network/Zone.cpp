/*
 * Makes a zone a bus group with its own class description, which is built once, on the first call
 * of StaticClass, with the bus group's class as parent.
 */
#include "network/Zone.h"

#include "network/NamedElementClass.h"

namespace ky {

TZone::TZone(std::int32_t number, TPowerSystem* ownerCase, std::string_view name)
    : TBusGroup(ownerCase, number, name) {}

TZone::~TZone() { BeforeDestruction(); }

const TPSElementClass& TZone::StaticClass() {
  static const TNamedElementClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TZone";
    spec.Parent = &TBusGroup::StaticClass();
    return spec;
  }(), "Zone", u"Zone", u"Aggregations");
  return cls;
}

const TKyObjectClass& TZone::Class() const { return StaticClass(); }

}  // namespace ky
