/*
 * Sets up a zone, runs BeforeDestruction while the object is still a complete TZone, and answers
 * its class and result-input descriptors.
 */
#include "network/groups/Zone.h"

#include "network/TSResultInput.h"

namespace ky {

TZone::TZone(std::int32_t number, TPowerSystem* ownerCase, std::string_view name)
    : TBusGroup(ownerCase, number, name) {}

TZone::~TZone() { BeforeDestruction(); }

const TKyObjectClass& TZone::Class() const { return StaticClass(); }

const TTSResultInputClass* TZone::GetTSResultInputClass() const { return &TTSZoneResultInputClass(); }

}  // namespace ky
