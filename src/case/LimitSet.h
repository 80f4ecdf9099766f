// TLimitSet, a limit group of the case: the normal and contingency voltage limits of its
// buses, the own-limit columns its buses read when they use their own limits, and the
// switch that disables the whole group. Buses name their group by its 1-based number.
#pragma once

#include <string>

namespace ky {

struct TLimitSet {
  std::string Name;
  // LSPULow, LSPUHigh, LSCtgPULow, LSCtgPUHigh (per unit).
  float PULow = 0.9F;
  float PUHigh = 1.1F;
  float CtgPULow = 0.9F;
  float CtgPUHigh = 1.1F;
  // LSBusLowRateSet ...: the own-limit column (1 to 4) a bus with own limits reads.
  int BusLowRateSet = 1;
  int BusHighRateSet = 1;
  int CtgBusLowRateSet = 1;
  int CtgBusHighRateSet = 1;
  // LSDisabled.
  bool Disabled = false;
};

}  // namespace ky
