// TOPFSystem, the case as the program makes it: a TPowerSystem that also holds the OPF's
// per-element records and parameters.
#pragma once

#include "case/PowerSystem.h"

namespace ky {

class TOPFSystem : public TPowerSystem {
 public:
  explicit TOPFSystem(std::string_view name) : TPowerSystem(name) {}
};

}  // namespace ky
