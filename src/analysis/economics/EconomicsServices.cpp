#include "analysis/economics/EconomicsServices.h"

#include "analysis/economics/MarketPower.h"

namespace ky {

void RegisterEconomicsServices() {
  static const bool registered = [] {
    RegisterMarketPowerCaseBlock();
    return true;
  }();
  (void)registered;
}

}  // namespace ky
