// Saving the external system (the buses marked External), alone or with its ties, in any
// format the save dispatcher writes.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

class TPowerSystem;

// Writes a copy of the case that holds the external buses (with the star buses of
// three-winding transformers that have an external winding) and what lies among them; with
// Ties also the study terminal of every AC branch between an external and a study bus, so
// that the ties travel too. The case itself is not changed. False with the reason.
bool SaveExternalSystem(TPowerSystem& ps, const std::string& fileName, std::uint8_t fileType, bool withTies,
                        std::string& errorText);

}  // namespace ky
