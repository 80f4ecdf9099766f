/*
 * Decides break order, break values, no-data codes and fade targets from plain values, without
 * keeping state between calls. Levels travel as five-element arrays, with an enabled flag beside
 * each where a level can be switched off. RecalculateContour and ChooseContourColorMap instead
 * change the contour passed in. Choosing a map only flags the change and computes no raster.
 */
#include "contour/ContourOptions.h"

#include <cmath>

#include "contour/Contour.h"
#include "foundation/StringClass.h"
#include "objects/ColorMap.h"
#include "objects/KyDataModel.h"

namespace ky {

std::optional<TContourBreakViolation> FindContourBreakViolation(const std::array<double, 5>& values,
                                                                const std::array<bool, 5>& enabled) {
  int last = -1;
  for (int level = 4; level >= 0; --level) {
    if (!enabled[static_cast<std::size_t>(level)]) continue;
    // Disabled levels are skipped, so the pair compared need not be neighbours, and equal values
    // pass. With 0, 5, 3, 8, 10 all enabled, level 1 (5) exceeds level 2 (3) and gives {2, 1};
    // with level 2 disabled, 5 is held against 8 and passes.
    if (last >= 0 && values[static_cast<std::size_t>(level)] > values[static_cast<std::size_t>(last)])
      return TContourBreakViolation{last, level};
    last = level;
  }
  return std::nullopt;
}

const char* ContourLevelCaption(int level) {
  static const char* const captions[5] = {"Minimum", "Break Low", "Nominal", "Break High", "Maximum"};
  return level >= 0 && level < 5 ? captions[level] : "";
}

std::optional<std::array<float, 5>> CalculateContourBreakValues(const std::vector<TDataPoint>& points, bool useAbs) {
  if (points.empty()) return std::nullopt;
  std::vector<float> values;
  values.reserve(points.size());
  for (const TDataPoint& p : points) values.push_back(useAbs ? std::fabs(p.Value) : p.Value);
  double sum = 0;
  float low = values.front(), high = values.front();
  for (float v : values) {
    sum += v;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  const double n = static_cast<double>(values.size());
  const double mean = sum / n;
  double squares = 0;
  for (float v : values) squares += (v - mean) * (v - mean);
  // The sum is divided by n, not n - 1, so a single sample gives a deviation of 0 and five equal
  // values.
  const double sd = std::sqrt(squares / n);
  // Each break takes whichever candidate is nearer the mean. Nine samples of 0 and one of 10 have
  // mean 1 and deviation 3: break high is 4 rather than 5.5, break low 0.5 rather than -2.
  const double breakHigh = (mean + high) / 2 <= mean + sd ? (mean + high) / 2 : mean + sd;
  const double breakLow = (mean + low) / 2 >= mean - sd ? (mean + low) / 2 : mean - sd;
  return std::array<float, 5>{low, static_cast<float>(breakLow), static_cast<float>(mean),
                              static_cast<float>(breakHigh), high};
}

std::int32_t ContourNoDataCode(int choice, std::int32_t color, int percent) {
  if (choice == KyNoDataBackground) return -9999;
  // The extra 1 keeps 0 percent negative (-1), apart from colour 0; 40 percent becomes -41.
  if (choice == KyNoDataPercentage) return -(percent + 1);
  return color;
}

int ContourNoDataChoice(std::int32_t code, int& percent) {
  percent = 0;
  // Codes from -1 to -200 read back as 0 to 199 percent.
  if (code < -200) return KyNoDataBackground;
  if (code < 0) {
    percent = -code - 1;
    return KyNoDataPercentage;
  }
  return KyNoDataSpecific;
}

int ContourFadeTargetOfValue(float value) {
  // A boundary belongs to the level below it, so 25 gives level 1 and every 25 * level maps back
  // to its level.
  if (value > 75) return 4;
  if (value > 50) return 3;
  if (value > 25) return 2;
  if (value > 0) return 1;
  return 0;
}

float ContourFadeValueOfTarget(int level) { return level >= 0 && level <= 4 ? 25.0F * static_cast<float>(level) : 50.0F; }

int ContourFadeTargetFallback(int checked, const std::array<bool, 5>& enabled) {
  if (checked < 0 || checked > 4 || enabled[static_cast<std::size_t>(checked)]) return -1;
  // Per checked level (minimum ... maximum), the levels to try in order.
  static const int preference[5][4] = {
      {1, 2, 3, 4},  // from Minimum: Break Low, Nominal, Break High, Maximum
      {0, 2, 3, 4},  // from Break Low: Minimum, Nominal, Break High, Maximum
      {0, 4, 1, 3},  // from Nominal: Minimum, Maximum, Break Low, Break High
      {4, 2, 1, 0},  // from Break High: Maximum, Nominal, Break Low, Minimum
      {3, 2, 1, 0},  // from Maximum: Break High, Nominal, Break Low, Minimum
  };
  for (int next : preference[checked])
    if (enabled[static_cast<std::size_t>(next)]) return next;
  return -1;
}

bool RecalculateContour(TContour& contour) {
  contour.Active = true;
  contour.EditModeStale = false;
  if (!contour.CollectDataPoints()) return false;
  contour.Compute(1.0);
  return true;
}

bool ChooseContourColorMap(TContour& contour, TKyDataModel* model, std::string_view name) {
  if (!contour.TypeInfo) return false;
  const std::string wanted(TrimBlankView(name));
  // The model's map hides a built-in one of the same name.
  if (const TColorMap* own = model ? model->ColorMaps().FindByName(wanted) : nullptr) {
    contour.ColorMap.CopyPointsFrom(*own);
  } else {
    const int builtIn = PreDefinedColorMapIndex(wanted);
    if (builtIn < 0) return false;
    contour.ColorMap.LoadPreDefined(builtIn);
  }
  // Map and type receive the same trimmed name.
  contour.ColorMap.SetName(wanted);
  contour.TypeInfo->ColorMapName = wanted;
  contour.ColorMapChanged = true;
  return true;
}

std::vector<std::string> ContourColorMapNames(TKyDataModel* model) {
  std::vector<std::string> names;
  if (model)
    for (const auto& map : model->ColorMaps().Items()) names.push_back(map->GetName());
  for (std::string_view name : PreDefinedColorMapNames()) names.emplace_back(name);
  return names;
}

}  // namespace ky
