#pragma once

#include "case/PowerSystem.h"

namespace ky::test {

// For fixtures whose subject is neither the units' AGC nor their MW limits but whose expected
// values rest on both: the slack bus's units alone follow AGC and no unit's MW limits are
// enforced (the RAW reader makes every unit follow AGC and enforces its MW limits when its MW
// lies within them).
inline void OnlySlackUnitsOnAGC(TPowerSystem& ps) {
  for (TGen* gen : ps.Gens()) {
    gen->SetAGC(gen->GetBus() && gen->GetBus()->GetBusType() == KyBusTypeSlack);
    gen->SetEnforceMWLimits(false);
  }
}

}  // namespace ky::test
