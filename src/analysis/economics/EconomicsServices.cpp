/*
 * Performs three registrations inside the initialiser of a function-local static, so the first
 * call does the work and later calls, even from other threads, find it done.
 */
#include "analysis/economics/EconomicsServices.h"

#include "analysis/economics/MarketPower.h"
#include "analysis/economics/PPointsAutoInsertOptionsPS.h"
#include "analysis/economics/UnitCommitment.h"
#include "options/ApplicationOptions.h"

namespace ky {

void RegisterEconomicsServices() {
  static const bool registered = [] {
    RegisterMarketPowerCaseBlock();
    RegisterUnitCommitmentLayouts();
    RegisterOptionClass(TPPointsAutoInsertOptionsPS::SubMode, &TPPointsAutoInsertOptionsPS::ClassInfo());
    return true;
  }();
  (void)registered;
}

}  // namespace ky
