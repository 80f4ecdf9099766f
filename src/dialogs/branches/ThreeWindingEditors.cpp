/*
 * Turns the three-winding dialog texts into numbers: pair impedances become star windings, taps
 * move to the system base, and the insert entries become corrected control values. Each function
 * works on its arguments alone, and Read3WPairs normally feeds StarWindings, whose tertiary branch
 * can go on to TertiaryStarShunt.
 */
#include "dialogs/branches/ThreeWindingEditors.h"

#include <algorithm>
#include <cmath>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

T3WPairs Read3WPairs(const T3WPairTexts& texts) {
  T3WPairs p;
  for (std::size_t i = 0; i < 3; ++i) {
    p.R[i] = ReadEntryNumberDef(texts.R[i], 0.0);
    p.X[i] = ReadEntryNumberDef(texts.X[i], 0.0001);
    if (p.X[i] == 0) p.X[i] = 0.0001;
  }
  return p;
}

T3WStarWindings StarWindings(const T3WPairs& p) {
  // Pair 0 primary-secondary, 1 secondary-tertiary, 2 tertiary-primary.
  auto star = [](const std::array<double, 3>& v) {
    // Pairs 0.02, 0.04 and 0.06 give 0.02, 0 and 0.04; any two star values add up to their pair
    // again.
    return std::array<double, 3>{(v[0] + v[2] - v[1]) / 2, (v[0] + v[1] - v[2]) / 2, (v[1] + v[2] - v[0]) / 2};
  };
  return {star(p.R), star(p.X)};
}

double WindingTap(double ratio, double fixedTap, double windingKV, double busKV) {
  const double kv = busKV > 0 ? busKV : windingKV;
  const double tap = kv > 0 && windingKV > 0 ? ratio * fixedTap * windingKV / kv : ratio * fixedTap;
  // Ratio 1 and fixed tap 1 with a 138 kV winding on a 132 kV bus give 1.04545, rounded to 1.0455.
  return std::round(tap * 10000.0) / 10000.0;
}

std::optional<TShuntChange> TertiaryStarShunt(double r3, double x3) {
  const double d = r3 * r3 + x3 * x3;
  if (d == 0) return std::nullopt;
  return TShuntChange{r3 / d, -x3 / d};
}

TInsert3WXFValues ReadInsert3WXFTexts(const TInsert3WXFTexts& t, double scale) {
  TInsert3WXFValues v;
  v.ControlIndex = std::clamp(t.ControlIndex, 0, 3);
  // Index 1, 2 or 3 becomes code 2, 3 or 4; code 1 is never produced.
  v.ControlType = v.ControlIndex > 0 ? v.ControlIndex + 1 : 0;
  v.TapMax = ReadEntryNumberDef(t.TapMax, 1.5);
  v.TapMin = ReadEntryNumberDef(t.TapMin, 0.51);
  v.Step = ReadEntryNumberDef(t.Step, 0.00625);
  const bool voltage = v.ControlIndex <= 1;
  if (voltage) {
    v.RegMax = ReadEntryNumberDef(t.RegMax, 1.1);
    v.RegMin = ReadEntryNumberDef(t.RegMin, 0.9);
  } else {
    v.RegMax = ReadEntryNumberDef(t.RegMax, 10) / scale;
    v.RegMin = ReadEntryNumberDef(t.RegMin, -10) / scale;
  }
  const TLimitReading limits = ReadLimitTexts(t.Limits, scale, "");
  for (std::size_t i = 0; i < v.Limits.size(); ++i) v.Limits[i] = std::max(0.0F, limits.Limits[i]);
  v.Phase = ReadEntryNumberDef(t.Phase, 0.0);
  if (v.TapMax <= 0) v.TapMax = 1.5;
  if (v.TapMin <= 0) v.TapMin = 0.51;
  // Runs after both defaults are in place, so a minimum above the maximum wins.
  if (v.TapMax < v.TapMin) v.TapMax = v.TapMin;
  if (v.Step <= 0) v.Step = 0.00625;
  if (voltage) {
    if (v.RegMax >= 1.5) v.RegMax = 1.1;
    if (v.RegMin <= 0.5) v.RegMin = 0.9;
  }
  if (v.RegMax < v.RegMin) v.RegMax = v.RegMin;
  return v;
}

}  // namespace ky
