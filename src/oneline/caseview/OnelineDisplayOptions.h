// The oneline display options of a case diagram as its options dialog edits them: the
// settings gathered from the window (TOnelineOptionsSettings, in the units the window keeps
// them), the conversions between those and what the dialog's controls show, and the rules
// of the pages that do not need a widget (enabling, automatic flow sizing, balancing of the
// substation percentages, thumbnail zoom linking). The dialog (forms) only binds controls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oneline/options/DisplayOptionSets.h"

namespace ky {

class IKyLogSink;
class TKyForm;

// Real to integer: the nearest integer, ties to the even one.
std::int64_t KyRoundTiesToEven(double value);

// ---- Conversions between stored values and controls ----
// "Base Flow Scaling on": items 0..5 and the stored flow codes 0, 2, 3, 1, 4, 20. A code
// outside the table answers current (the control stays as it was).
int FlowCodeToItem(int code, int current);
std::int16_t ItemToFlowCode(int item);
// The breaker shape list: items 0..8 and codes 0, 1, 2, 4, 6, 7, 8, 10, 11.
int BreakerShapeToItem(int code, int current);
std::uint8_t ItemToBreakerShape(int item);
// The interface "Pie Chart Style": style 4 item 1, 5 item 2, else item 0; back 4, 5, else 1.
int InterfacePieStyleToItem(int style);
std::uint8_t ItemToInterfacePieStyle(int item);
// "Map Projection in Use": 0 item 1, 2 item 2, anything else item 0; back 3, 0, 2.
int ProjectionToItem(int projection);
std::uint8_t ItemToProjection(int item);
// Thumbnail transparency 0..255 and its percent.
int TransparencyToPercent(int stored);
std::uint8_t PercentToTransparency(double percent);
// A stored flow fill colour as its box shows it: a negative value is white.
std::int32_t FillColorShown(std::int32_t stored);
// The animation rate track bar (0..100) and the stored rate.
int AnimationRateToPosition(double rate);
float PositionToAnimationRate(int position);

// ---- Outage blinking ----
struct TBlinkingValues {
  bool On = false;
  std::int32_t Color = 0xFFFFFF;
  std::int32_t IntervalMs = 1000;
  bool operator==(const TBlinkingValues&) const = default;
};
// What is stored: the controls when "Blink" is checked, else off, white and 1000 ms.
TBlinkingValues StoredBlinking(bool on, std::int32_t color, double seconds);

// ---- Thumbnail zoom linking ----
struct TThumbZoomLink {
  double Other = 0;           // the other zoom value the change sets
  bool FollowMouseEnabled = false;
  double DivisorStep = 0.5;   // the divisor's step after a divisor change
};
// A change of the divisor d at the window's zoom factor z sets the specified zoom 100 z / d.
TThumbZoomLink ThumbZoomFromDivisor(double divisor, double zoom);
// A change of the specified zoom s sets the divisor 100 z / s.
TThumbZoomLink ThumbZoomFromSpecified(double specified, double zoom);

// ---- Substation percentages ----
// The four editable percentages of one direction (upper or left part, identifier, the two
// buffers) after the one at Edited changed: each other one in order is lowered to 100 minus
// the rest while they sum to more than 100 (within its limits). Answers the remainder
// (the lower or right part).
double BalanceSubstationPercentages(std::array<double, 4>& percent, int edited, const std::array<double, 4>& minimum,
                                    const std::array<double, 4>& maximum);

// ---- Animated flows ----
struct TAnimatedFlowSwitches {
  bool ShowFlowSymbols = true;
  bool UseFill = true;
  bool Animate = true;
  bool ScaleSpeed = true;
  bool ScaleSize = true;
  int ScalingBasis = 0;  // 0 actual, 1 percent
};
struct TAnimatedFlowEnabling {
  bool Page = true;          // every control but "Show Flow Symbols"
  bool MaxZoomResize = true;
  bool ScalingBasis = true;
  bool ScaleSpeed = true;
  bool References = true;
  bool FillColors = true;    // the fill colour boxes ("Use Fill Color" stays with Page)
};
TAnimatedFlowEnabling AnimatedFlowEnabling(const TAnimatedFlowSwitches& switches);

// One symbol the automatic sizing looks at: its box and, when linked, its value (lines the
// squared per-unit loading, interfaces, loads and generators their absolute value).
struct TFlowSizingSample {
  enum TKind { Line, Interface, Load, Generator } Kind = Line;
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  bool HasValue = false;
  double Value = 0;
};
struct TFlowSizingResult {
  bool Found = false;  // false: no symbol would show flows
  double Size = 0;
  double Density = 0;
  double Reference = -1;  // the three reference values (display units)
};
// Size 0.1 x area / n with the box widened to a ratio of at least 0.2, density 53.2 /
// sqrt(size), and the reference the largest of the line loading (sqrt times S), load,
// generator and interface maxima.
TFlowSizingResult AutoDetermineFlowSizing(const std::vector<TFlowSizingSample>& samples, double displaySBase);
// The samples of the window's line, interface, load and generator symbols in list order.
std::vector<TFlowSizingSample> FlowSizingSamples(const TKyForm& form, double displaySBase);

// ---- The settings the dialog edits ----
// Everything held in the units the window keeps it; equal settings compare equal.
struct TOnelineOptionsSettings {
  // Display Options
  std::uint8_t DisplayDetail = 0;
  bool CustomDetailOn = false;
  std::int32_t BackgroundColor = 0xFFFFFF;
  bool AbsFlows[3] = {true, false, false};
  bool EmphasisOn = false;
  std::uint8_t EmphasisAmount = 200;
  // Animated flows
  std::int16_t ShowFlowSymbols = 1;
  bool UseFill = true;
  std::int32_t FillColors[6] = {0x00FF00, 0xFF0000, 0, 0, 0, 0x800080};  // MW, Mvar, PTDF, fault, counter, custom
  bool ShowPTDFCounterFlow = true;
  std::int16_t SymbolShape = 1;
  float AnimationRate = 0.15F;
  bool FlowsOn[4] = {true, true, true, true};  // branches, loads, generators, shunts
  std::int16_t FlowVisualization = 0;
  bool Animate = true;
  bool ScaleSize = true;
  bool ScaleSpeed = true;
  std::uint8_t ScalingBasis = 0;
  float MaxLine = 3, MaxLoad = 3, MaxGen = 3, MaxCustomFloat1 = 100;
  float Size = 10, Density = 10;
  float MaxZoomResize = 200;
  std::int32_t MinSizePixels = 0;
  bool KeepDensity = true;
  // Display object options
  bool VoltageInKV = false;
  std::int16_t GenAngleStep = 0;
  std::int16_t GenFieldType = 0;
  std::int32_t GenFieldLocation = 0;
  std::uint8_t GenFieldDigits = 4, GenFieldDecimals = 0;
  float GenFieldSize = 50;
  bool GenFieldShrink = true;
  std::uint8_t TransformerSymbol = 0;
  std::array<std::int32_t, 4> BreakerOutline{};
  std::array<std::int32_t, 4> BreakerFill{};
  std::array<bool, 4> BreakerUseFill{};
  std::uint8_t BreakerShape = 0;
  // Injection group symbols: the part of their height the name takes (a fraction); the
  // intermediate buses of multi-section lines: rotation (degrees) and relative size.
  float InjectionGroupTextRatio = 0;
  std::int32_t MSLineDummyBusAngle = 10;
  float MSLineDummyBusRelSize = 1;
  // The case diagram's symbol settings without a field of their own on the window
  // (breakers in objects, rotors, substation identifier, corners, extra fields).
  TKyFormOptionValues Symbols;
  // Substations
  std::array<float, 8> SubstationFractions{};
  // Thumbnail
  bool ThumbShow = false;
  float ThumbSize = 0.25F;
  std::uint8_t ThumbLocation = 1;
  std::uint8_t ThumbZoomMode = 0;
  float ThumbDivisor = 4, ThumbSpecified = 10;
  std::uint8_t ThumbBorder = 1;
  bool ThumbSameBackground = true;
  std::int32_t ThumbBackground = 0xFFFFFF;
  std::uint8_t ThumbTransparency = 0;
  bool ThumbFollowsMouse = false;
  // Grid
  bool GridShown = false;
  std::int16_t GridEveryX = 1, GridEveryY = 1;
  std::int32_t GridColor = 0xC8C8C8;
  bool SnapToGrid = false;
  float GridX = 1, GridY = 1;
  bool AnchorsDisabled = false;
  // Geography
  std::uint8_t MapProjection = 3;
  bool ShowLonLat = true;
  bool ProjectionChosen = false;
  // Memo
  std::string Memo;
  bool operator==(const TOnelineOptionsSettings&) const = default;
};

TOnelineOptionsSettings ReadOnelineOptions(const TKyForm& form);
// Writes the settings to the window (the thumbnail prepares its bitmap again when its size
// changed) and re-enters the window's mode.
void WriteOnelineOptions(TKyForm& form, const TOnelineOptionsSettings& settings);

// ---- Named sets ----
// A set of the name (trimmed, any capitals) stores the window's settings; otherwise a new
// set under the name as typed joins the case's list. Answers the set; null for a blank name.
TKyFormOptions* StoreOnelineOptionSet(TKyForm& form, std::string_view name);
// The set of the name applied to the window; false when there is none.
bool ApplyOnelineOptionSet(TKyForm& form, std::string_view name);
// A snapshot of the window's settings, and putting it back (the dialog's Cancel).
struct TOnelineOptionsSnapshot {
  TOnelineOptionsSettings Settings;
  std::unique_ptr<TKyFormOptions> Set;
  std::unique_ptr<TPieChartOptionsPS> Pies;
};
TOnelineOptionsSnapshot TakeOnelineOptionsSnapshot(const TKyForm& form);
void RestoreOnelineOptionsSnapshot(TKyForm& form, const TOnelineOptionsSnapshot& snapshot);
// The case's sets as one DATA section of an auxiliary file; reading one back adds or
// updates sets. False with the reason when the file cannot be written or read.
bool SaveOnelineOptionSetsToAux(TKyForm& form, const std::string& path, std::string* error);
// Errors of the reader go to the log.
bool LoadOnelineOptionSetsFromAux(TKyForm& form, const std::string& path, IKyLogSink* log, std::string* error);

// The unlinked highlight's pixel sizes as the page keeps them: its controls reach 0 to 200,
// so a stored size above that, shown as 200 and left there, stays as stored.
std::int32_t UnlinkedSizeFromControl(int shown, std::int32_t stored);

// ---- The dialog ----
// Pages of the display options dialog in page order.
enum class TOnelineOptionsPage : int {
  Display = 0, DisplayObjects, PieCharts, AnimatedFlows, ThumbNail, Grid, Substations, Geography, Movie, Memo
};
// The dialog the front end installs: shows it modally for the window at the page; true
// after OK. Without a dialog the window beeps.
using TKyDisplayOptionsDialog = std::function<bool(TKyForm& window, int page)>;
TKyDisplayOptionsDialog SetKyDisplayOptionsDialog(TKyDisplayOptionsDialog dialog);
const TKyDisplayOptionsDialog& KyDisplayOptionsDialog();

// The conditions the display options ask for through the select-by-criteria dialog of the
// window's display objects: the objects custom detail shows, and the objects emphasised.
enum class TOnelineConditionKind { CustomDetail, Emphasis };
// The dialog the front end installs: the name of the chosen set in the program's display
// condition list, none when the user cancelled. Without a dialog the buttons stay off.
using TKyOnelineConditionDialog = std::function<std::optional<std::string>(TKyForm& window, TOnelineConditionKind kind)>;
TKyOnelineConditionDialog SetKyOnelineConditionDialog(TKyOnelineConditionDialog dialog);
const TKyOnelineConditionDialog& KyOnelineConditionDialog();

// Told after the display options were stored to a window shown in its 3D view: the view takes
// the window's animated-flow settings and background colour (the front end installs it).
using TKyOnelineOptionsAppliedIn3D = std::function<void(TKyForm& window)>;
TKyOnelineOptionsAppliedIn3D SetKyOnelineOptionsAppliedIn3D(TKyOnelineOptionsAppliedIn3D notice);
const TKyOnelineOptionsAppliedIn3D& KyOnelineOptionsAppliedIn3D();

}  // namespace ky
