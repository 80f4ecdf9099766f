// What the contour options dialog and the main window's contour controls decide without a
// window: the order check of the five break values, the values worked out from the samples,
// the codes of the no-data colour, the fade target's fallback, and the handful of actions on a
// diagram's contour that the dialog and the ribbon share (recalculate, remove, choose a map,
// the contour part of a display auxiliary file).
//
// Levels are numbered as a type's Values: 0 minimum, 1 break low, 2 nominal, 3 break high,
// 4 maximum.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TContour;
class TKyDataModel;
struct TDataPoint;

// The first pair of enabled levels out of order, visiting from the maximum down: Lower is the
// level whose value is greater than that of Higher, the last enabled level visited above it.
// None when the enabled values do not fall from the maximum down.
struct TContourBreakViolation {
  int Higher = 0;
  int Lower = 0;
};
std::optional<TContourBreakViolation> FindContourBreakViolation(const std::array<double, 5>& values,
                                                                const std::array<bool, 5>& enabled);
// The captions of the levels as the dialog labels them ("Minimum" ... "Maximum").
const char* ContourLevelCaption(int level);

// The break values from the samples' values (magnitudes when asked): maximum, mean, minimum,
// and the breaks half-way to the ends unless that lies beyond one standard deviation from the
// mean. None without samples.
std::optional<std::array<float, 5>> CalculateContourBreakValues(const std::vector<TDataPoint>& points, bool useAbs);

// The three ways of the no-data colour.
enum TContourNoDataChoice : int { KyNoDataSpecific = 0, KyNoDataPercentage = 1, KyNoDataBackground = 2 };
// The stored code: the colour; -(percent + 1); -9999.
std::int32_t ContourNoDataCode(int choice, std::int32_t color, int percent);
// The choice of a stored code and, for a percentage, its percent.
int ContourNoDataChoice(std::int32_t code, int& percent);

// The fade target of a stored fade-to value (the level checked) and the value of a level.
int ContourFadeTargetOfValue(float value);
float ContourFadeValueOfTarget(int level);
// The level a disabled checked target falls back to (the first enabled one in its order of
// preference); -1 when the checked one is enabled or none is.
int ContourFadeTargetFallback(int checked, const std::array<bool, 5>& enabled);

// Recalculates a contour for display: shown, not stale, samples collected and the raster
// computed at full resolution. False when no sample was found (the contour stays shown).
bool RecalculateContour(TContour& contour);
// A map by name: a user map of the model first, then a built-in one, copied into the
// contour's map with the name stored in its type. False (nothing changed) for an unknown name.
bool ChooseContourColorMap(TContour& contour, TKyDataModel* model, std::string_view name);
// The names the contour's map can be chosen from: the model's maps, then the built-in ones.
std::vector<std::string> ContourColorMapNames(TKyDataModel* model);

}  // namespace ky
