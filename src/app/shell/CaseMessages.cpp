/*
 * Restates a fault position from the nearer end: 70 becomes {false, 30}.
 */
#include "app/shell/CaseMessages.h"

#include <algorithm>

namespace ky {

TKyFaultLineChoice FaultLineChoice(int percentFromFromBus) {
  const int percent = std::clamp(percentFromFromBus, 0, 100);
  if (percent <= 50) return {true, percent};
  return {false, 100 - percent};
}

}  // namespace ky
