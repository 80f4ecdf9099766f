/*
 * Turns a loading percent into a band, colour and size scalar by finding the two colour map points
 * around it, and finds a window's pie styles. The band is settled first, and band 0 returns before
 * the answer's colour or scalar is touched.
 */
#include "oneline/fields/PieChartOptionsSource.h"

#include <cmath>

#include "foundation/NumericHelpers.h"
#include "oneline/ScreenObjectStyle.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

TKyPieChartGaugeStyleVector* PieChartStylesOf(const TNWin* window) {
  auto* generic = dynamic_cast<const TKyFormGeneric*>(window);
  return generic ? &const_cast<TKyFormGeneric*>(generic)->PieGaugeStyles : nullptr;
}

void LookUpPercentInColorMap(const TScalarColorMap& map, bool discrete, double percent, TPieFieldBand& answer) {
  // The scan below stops at the first point not above the value, so the points must run from the
  // highest percent down. With points at 100 and 80, a value of 90 gives band 1, 100 gives band 2
  // and 70 gives band 0.
  const std::vector<TScalarColorPoint>& points = map.Points();
  const double value = map.GetReverseColors() ? 100 - percent : percent;
  const int count = static_cast<int>(points.size());
  int i = 0;
  while (i < count && points[static_cast<std::size_t>(i)].Percent > value) ++i;
  const TScalarColorPoint* upper = i > 0 ? &points[static_cast<std::size_t>(i - 1)] : nullptr;
  const TScalarColorPoint* lower = i < count ? &points[static_cast<std::size_t>(i)] : nullptr;
  int band = 0;
  if (count == 0)
    band = 0;
  else if (upper && ((lower && lower->Percent < 0 && upper->Percent >= 0 && lower->Percent != value) ||
                     (!lower && upper->Percent > 0)))
    band = 0;
  else
    band = upper ? 1 : 2;
  answer.Band = band;
  if (band == 0) return;
  // Below zero the two swap, so the discrete pick is the neighbour nearer to zero: -90 between -80
  // and -100 takes the point at -80.
  if (value < 0) std::swap(upper, lower);
  auto mix = [&](double a, double b, double va, double vb) {
    return vb == va ? a : a + (value - va) / (vb - va) * (b - a);
  };
  if (!discrete && upper && lower) {
    const int r = RoundHalfEvenToInt32(mix(upper->Red, lower->Red, upper->Percent, lower->Percent));
    const int g = RoundHalfEvenToInt32(mix(upper->Green, lower->Green, upper->Percent, lower->Percent));
    const int b = RoundHalfEvenToInt32(mix(upper->Blue, lower->Blue, upper->Percent, lower->Percent));
    answer.Color = r + 256 * g + 65536 * b;
    answer.Scalar = mix(upper->Scalar, lower->Scalar, upper->Percent, lower->Percent);
  } else {
    const TScalarColorPoint* pick = lower ? lower : upper;
    answer.Color = pick->Color();
    answer.Scalar = pick->Scalar;
  }
}

}  // namespace ky
