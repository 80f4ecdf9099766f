// Comparing a Y-bus updated in place with one built afresh from the case.
#pragma once

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "case/YBus.h"

namespace ky::test {

// The largest difference of any entry between the two matrices (an entry only one of them
// holds counts with its own magnitude).
inline double YBusDifference(const TYBus& a, const TYBus& b) {
  double worst = 0;
  for (int i = 1; i <= a.Size(); ++i) {
    for (const TYBusEntry* e : a.Entries(i)) {
      const TYBusEntry* o = b.FindEntry(i, e->Column);
      const double g = o ? o->G : 0;
      const double bb = o ? o->B : 0;
      worst = std::max(worst, std::max(std::abs(e->G - g), std::abs(e->B - bb)));
    }
    for (const TYBusEntry* e : b.Entries(i))
      if (!a.FindEntry(i, e->Column)) worst = std::max(worst, std::abs(e->G) + std::abs(e->B));
  }
  return worst;
}

// The difference between a matrix kept up to date and a rebuild of the case (the branches
// keep their entries of the matrix under test).
inline double YBusDifferenceToRebuild(TPowerSystem& ps, const TYBus& updated) {
  const auto fresh = TYBus::BuildFromCase(ps, false);
  return YBusDifference(updated, *fresh);
}

}  // namespace ky::test
