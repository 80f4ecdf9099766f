#include "network/groups/Zone.h"


namespace ky {

TZone::TZone(std::int32_t number, TPowerSystem* ownerCase, std::string_view name)
    : TBusGroup(ownerCase, number, name) {}

TZone::~TZone() { BeforeDestruction(); }

const TKyObjectClass& TZone::Class() const { return StaticClass(); }

}  // namespace ky
