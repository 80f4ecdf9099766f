// The limits tracked along a PV run: generators' var limits, switched shunts' var limits, LTC
// transformers' tap limits, lines' and interfaces' thermal limits, each recorded by the
// devices at every committed transfer level (the levels are the PV run parameters that the
// devices' track fields read). Each kind may name an advanced filter: only the devices that
// pass it record.
#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/pv/PVCurveCalculator.h"
#include "case/PowerSystem.h"
#include "network/LimitTrack.h"
#include "options/PVOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

void TKyPVCurveCalculator::PrepareTrackedLimits() {
  ClearTrackedLimits();
  std::array<bool, 5> on{};
  std::array<std::string, 5> filters;
  for (std::size_t k = 0; k < on.size(); ++k) {
    on[k] = TPVOptions::getPVTrackLimitsFlag(static_cast<int>(2 * k));
    filters[k] = TPVOptions::getPVTrackLimitsFilter(static_cast<int>(2 * k + 1));
  }
  tracks_.Prepare(*case_, on, filters);
}

void TKyPVCurveCalculator::RecordTrackedLimits(float levelMW) {
  if (!tracks_.Any()) return;
  std::vector<float>& levels = PVRunParameters();
  const float tolerance = Tolerance();
  const auto at = std::lower_bound(levels.begin(), levels.end(), levelMW);
  if ((at != levels.end() && std::fabs(*at - levelMW) < tolerance) ||
      (at != levels.begin() && std::fabs(*(at - 1) - levelMW) < tolerance))
    return;
  levels.insert(at, levelMW);
  tracks_.Record(*case_, levelMW);
}

void TKyPVCurveCalculator::ClearTrackedLimits() {
  PVRunParameters().clear();
  if (case_) tracks_.Clear(*case_);
}

}  // namespace ky
