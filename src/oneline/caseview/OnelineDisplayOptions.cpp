/*
 * Carries a oneline window's display options out to a plain settings value and back, with the
 * arithmetic needed between stored units and dialog controls. ReadOnelineOptions and
 * WriteOnelineOptions mirror each other field by field, so a setting added to one must be added to
 * the other. Snapshots join those settings with an option set and the pie chart options, while
 * named sets live in the list KyDisplayOptionSets answers. The conversion and sizing functions
 * keep no state. The dialog, help and 3D hooks sit in function-local statics that callers install
 * and read through Set and get pairs.
 */
#include "oneline/caseview/OnelineDisplayOptions.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "objects/KyObject.h"
#include "oneline/WindowRecords.h"
#include "oneline/caseview/DisplaySetTypes.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/options/PieChartOptions.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/LineSymbols.h"
#include "options/EnvironmentOptions.h"

namespace ky {

// Splits the value at its floor, so negative numbers follow the same rule: 2.5 gives 2, 3.5 gives
// 4, and -2.5 has floor -3, which is odd, and gives -2. The value must be finite and fit 64 bits,
// since the cast is undefined otherwise.
std::int64_t KyRoundTiesToEven(double value) {
  const double lower = std::floor(value);
  const double diff = value - lower;
  auto low = static_cast<std::int64_t>(lower);
  if (diff > 0.5) return low + 1;
  if (diff < 0.5) return low;
  return (low % 2 == 0) ? low : low + 1;
}

namespace {

// The position in each table is the control's item and the entry is the stored code, so item 3 of
// the flow list stores code 1. Reordering entries changes what a selection means.
constexpr int kOnelineOptionsFlowCodes[] = {0, 2, 3, 1, 4, 20};
constexpr int kOnelineOptionsBreakerCodes[] = {0, 1, 2, 4, 6, 7, 8, 10, 11};

template <std::size_t N>
int OnelineOptionsItemOf(const int (&codes)[N], int code, int current) {
  for (std::size_t i = 0; i < N; ++i)
    if (codes[i] == code) return static_cast<int>(i);
  return current;
}

// An item outside the table, such as the -1 of a list without a selection, falls back to the first
// code.
template <std::size_t N>
int OnelineOptionsCodeOf(const int (&codes)[N], int item) {
  return item >= 0 && item < static_cast<int>(N) ? codes[item] : codes[0];
}

}  // namespace

int FlowCodeToItem(int code, int current) { return OnelineOptionsItemOf(kOnelineOptionsFlowCodes, code, current); }
std::int16_t ItemToFlowCode(int item) {
  return static_cast<std::int16_t>(OnelineOptionsCodeOf(kOnelineOptionsFlowCodes, item));
}
int BreakerShapeToItem(int code, int current) { return OnelineOptionsItemOf(kOnelineOptionsBreakerCodes, code, current); }
std::uint8_t ItemToBreakerShape(int item) {
  return static_cast<std::uint8_t>(OnelineOptionsCodeOf(kOnelineOptionsBreakerCodes, item));
}
int InterfacePieStyleToItem(int style) { return style == 4 ? 1 : style == 5 ? 2 : 0; }
std::uint8_t ItemToInterfacePieStyle(int item) { return item == 1 ? 4 : item == 2 ? 5 : 1; }
// Codes without an item of their own share item 0, so a stored 7 shows as item 0 and is written
// back as 3.
int ProjectionToItem(int projection) { return projection == 0 ? 1 : projection == 2 ? 2 : 0; }
std::uint8_t ItemToProjection(int item) { return item == 1 ? 0 : item == 2 ? 2 : 3; }
// The percent is coarser than the stored byte, so a round trip can shift the value: 100 / 2.55 =
// 39.2 shows as 39, and 39 * 2.55 = 99.45 stores 99.
int TransparencyToPercent(int stored) { return static_cast<int>(KyRoundTiesToEven(stored / 2.55)); }
std::uint8_t PercentToTransparency(double percent) {
  // The clamp comes before the narrowing, because 120 percent gives 306, which would wrap to 50 in
  // a byte instead of stopping at 255.
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(KyRoundTiesToEven(percent * 2.55), 0, 255));
}
std::int32_t FillColorShown(std::int32_t stored) { return stored < 0 ? 0xFFFFFF : stored; }
// Position 100 stands for a rate of 0.35. A rate of 0.15 lands on 42.86 and shows as 43, which
// converts back to 0.1505, so a rate changes slightly when it passes through the track bar.
int AnimationRateToPosition(double rate) { return static_cast<int>(KyRoundTiesToEven(rate / 0.35 * 100)); }
float PositionToAnimationRate(int position) { return static_cast<float>(position / 100.0 * 0.35); }

TBlinkingValues StoredBlinking(bool on, std::int32_t color, double seconds) {
  // The default values are the off state, so the colour and interval passed in are dropped when
  // blinking is off.
  if (!on) return {};
  return {true, color, static_cast<std::int32_t>(KyRoundTiesToEven(seconds * 1000))};
}

// At zoom 0.5 a divisor of 4 gives a specified zoom of 100 * 0.5 / 4 = 12.5. A zero divisor gives
// 0 instead of dividing. Following the mouse needs a divisor below 1, which means a thumbnail
// zoomed in further than the window.
TThumbZoomLink ThumbZoomFromDivisor(double divisor, double zoom) {
  TThumbZoomLink link;
  link.Other = divisor != 0 ? 100 * zoom / divisor : 0;
  link.FollowMouseEnabled = divisor < 1;
  link.DivisorStep = divisor >= 1.5 ? 0.5 : 0.1;
  return link;
}

// The inverse of ThumbZoomFromDivisor: at zoom 0.5 a specified zoom of 12.5 gives back divisor 4.
// For positive values, specified > 100 * zoom is the same condition as a divisor below 1, so both
// directions enable following the mouse alike.
TThumbZoomLink ThumbZoomFromSpecified(double specified, double zoom) {
  TThumbZoomLink link;
  link.Other = specified != 0 ? 100 * zoom / specified : 0;
  link.FollowMouseEnabled = specified > 100 * zoom;
  // The step depends on the divisor just computed, not on the specified zoom, so Other must be set
  // first.
  link.DivisorStep = link.Other >= 1.5 ? 0.5 : 0.1;
  return link;
}

// Percentages 50, 30, 20, 10 with the first one edited sum to 110. The second is lowered to 100 -
// 80 = 20, the sum is then 100, the other two stay, and the remainder is 0. The edited entry is
// never changed. If the minimums keep the others too high, the sum stays above 100 and the
// remainder is negative.
double BalanceSubstationPercentages(std::array<double, 4>& percent, int edited, const std::array<double, 4>& minimum,
                                    const std::array<double, 4>& maximum) {
  const auto sum = [&] { return percent[0] + percent[1] + percent[2] + percent[3]; };
  for (int i = 0; i < 4; ++i) {
    // The sum is taken afresh for every entry, so lowering stops as soon as the total fits.
    if (i == edited || sum() <= 100) continue;
    const double others = sum() - percent[static_cast<std::size_t>(i)];
    // Each minimum must not exceed its maximum, as std::clamp requires.
    percent[static_cast<std::size_t>(i)] =
        std::clamp(100 - others, minimum[static_cast<std::size_t>(i)], maximum[static_cast<std::size_t>(i)]);
  }
  return 100 - sum();
}

TAnimatedFlowEnabling AnimatedFlowEnabling(const TAnimatedFlowSwitches& s) {
  TAnimatedFlowEnabling e;
  // With the symbols hidden everything goes off, whatever the other switches say.
  if (!s.ShowFlowSymbols) return {false, false, false, false, false, false};
  e.MaxZoomResize = s.ScaleSize;
  // Scaling by speed counts only while the flows are animated; scaling by size counts either way.
  e.ScalingBasis = (s.Animate && s.ScaleSpeed) || s.ScaleSize;
  e.ScaleSpeed = s.Animate;
  // The reference values matter only for actual flows, so they need some active scaling and basis
  // 0.
  e.References = e.ScalingBasis && s.ScalingBasis == 0;
  e.FillColors = s.UseFill;
  return e;
}

// Works in one pass over the samples for the bounding box and the largest value of each kind, then
// derives size and density from the box area per symbol. Unlinked symbols still count for the box
// and the number of symbols, but not for the maxima.
TFlowSizingResult AutoDetermineFlowSizing(const std::vector<TFlowSizingSample>& samples, double displaySBase) {
  TFlowSizingResult result;
  if (samples.empty()) return result;
  result.Found = true;
  // A maximum of -1 marks a kind without any linked symbol; absolute and squared values are at
  // least 0 and replace it.
  double lineMax = -1, loadMax = -1, genMax = -1, interfaceMax = -1;
  double xMin = samples[0].XMin, yMin = samples[0].YMin, xMax = samples[0].XMax, yMax = samples[0].YMax;
  for (const TFlowSizingSample& s : samples) {
    xMin = std::min(xMin, s.XMin);
    yMin = std::min(yMin, s.YMin);
    xMax = std::max(xMax, s.XMax);
    yMax = std::max(yMax, s.YMax);
    if (!s.HasValue) continue;
    switch (s.Kind) {
      case TFlowSizingSample::Line: lineMax = std::max(lineMax, s.Value); break;
      case TFlowSizingSample::Interface: interfaceMax = std::max(interfaceMax, s.Value); break;
      case TFlowSizingSample::Load: loadMax = std::max(loadMax, s.Value); break;
      case TFlowSizingSample::Generator: genMax = std::max(genMax, s.Value); break;
    }
  }
  auto w = static_cast<float>(xMax - xMin), h = static_cast<float>(yMax - yMin);
  // A box without extent, such as a single symbol of no size, becomes 10 by 10 so that the area
  // and the density's divisor are not zero.
  if (w < 0.0001F && h < 0.0001F) w = h = 10;
  // Flat boxes are raised here and narrow ones widened next: 100 by 10 becomes 100 by 20, and 0 by
  // 10 becomes 2 by 10. Only one of the two applies to a given box, since after the first the
  // width is five times the height.
  if (h < 0.0001F || h / w < 0.2F) h = 0.2F * w;
  if (w < 0.0001F || w / h < 0.2F) w = 0.2F * h;
  // For the 100 by 20 box the area is 100 * 3 / 4 * 20 = 1500. With 10 symbols the size is 0.1 *
  // 1500 / 10 = 15 and the density 53.2 / sqrt(15), about 13.7.
  const double area = static_cast<double>(w) * 3 / 4 * h;
  result.Size = 0.1 * area / static_cast<double>(samples.size());
  result.Density = 53.2 / std::sqrt(result.Size);
  // Line samples are squared, which keeps their order, so one root of the maximum is enough: 0.6
  // and 0.8 per unit give 1, and with a base of 100 the reference is 100. The test keeps the -1
  // marker away from the root.
  if (lineMax > 0) lineMax = std::sqrt(lineMax) * displaySBase;
  double reference = lineMax;
  for (double v : {loadMax, genMax, interfaceMax})
    if (v > reference) reference = v;
  result.Reference = reference;
  return result;
}

namespace {

// A missing record and a field without a valid value both read as 0, so callers need no check of
// their own.
double OnelineOptionsFieldValue(const TKyObject* record, std::uint16_t field) {
  if (!record) return 0;
  bool valid = false;
  const long double value = record->SGGetValue(field, 0, 0, valid);
  return valid ? static_cast<double>(value) : 0;
}

}  // namespace

// Builds the input of AutoDetermineFlowSizing. Both must get the same displaySBase, because the
// line loading is divided by it here and multiplied by it there; it must not be zero.
std::vector<TFlowSizingSample> FlowSizingSamples(const TKyForm& form, double displaySBase) {
  std::vector<TFlowSizingSample> samples;
  const_cast<TKyForm&>(form).Objects().ForEach([&](TScreenObject* object) {
    TFlowSizingSample s;
    const TKyObject* linked = nullptr;
    double width = 0, height = 0;
    // The casts are tried in order and the first match decides the kind.
    if (auto* line = dynamic_cast<TTransmissionLineGenericObject*>(object)) {
      s.Kind = TFlowSizingSample::Line;
      linked = line->GetLinkedObject();
      if (linked) {
        const double mw = OnelineOptionsFieldValue(linked, 132) / displaySBase;
        const double mvar = OnelineOptionsFieldValue(linked, 133) / displaySBase;
        // Left squared on purpose: AutoDetermineFlowSizing takes the root.
        s.Value = mw * mw + mvar * mvar;
      }
      width = line->GetScaledWidth();
      height = line->GetScaledHeight();
    } else if (auto* face = dynamic_cast<TInterfaceGenericObject*>(object)) {
      s.Kind = TFlowSizingSample::Interface;
      linked = face->GetLinkedObject();
      if (linked) s.Value = std::abs(OnelineOptionsFieldValue(linked, 132));
      width = face->GetScaledWidth();
      height = face->GetScaledHeight();
    } else if (auto* load = dynamic_cast<TLoadGenericObject*>(object)) {
      s.Kind = TFlowSizingSample::Load;
      linked = load->GetLinkedObject();
      if (linked) s.Value = std::abs(displaySBase * OnelineOptionsFieldValue(linked, 71));
      width = load->GetScaledWidth();
      height = load->GetScaledHeight();
    } else if (auto* gen = dynamic_cast<TGenGenericObject*>(object)) {
      s.Kind = TFlowSizingSample::Generator;
      linked = gen->GetLinkedObject();
      if (linked) s.Value = std::abs(displaySBase * OnelineOptionsFieldValue(linked, 93));
      width = gen->GetScaledWidth();
      height = gen->GetScaledHeight();
    } else {
      // Any other object leaves the callback without a sample, so it affects neither the box nor
      // the symbol count.
      return;
    }
    // A linked symbol whose fields are not valid still counts as having a value, namely 0.
    s.HasValue = linked != nullptr;
    // A negative size would swap the minimum and maximum edges computed below from the centre
    // position.
    width = std::abs(width);
    height = std::abs(height);
    s.XMin = object->GetX() - width / 2;
    s.XMax = object->GetX() + width / 2;
    s.YMin = object->GetY() - height / 2;
    s.YMax = object->GetY() + height / 2;
    samples.push_back(s);
  });
  return samples;
}

// Gathers the settings from the window's own fields, its flow display record, its thumbnail and
// the numbered option values. The second argument of the Byte, Single and Int32 reads is the
// fallback for a value the window does not hold.
TOnelineOptionsSettings ReadOnelineOptions(const TKyForm& form) {
  TOnelineOptionsSettings s;
  const TKyFlowDisplay& d = form.Display;
  s.DisplayDetail = d.DisplayDetail;
  s.CustomDetailOn = form.Options.Bool(6628);
  s.BackgroundColor = form.BackgroundColor;
  for (int i = 0; i < 3; ++i) s.AbsFlows[i] = form.AbsoluteFlows[i];
  s.EmphasisOn = form.Options.Bool(6629);
  s.EmphasisAmount = form.Options.Byte(6822, 200);
  s.ShowFlowSymbols = d.ShowAnimatedFlows;
  s.UseFill = d.UseFillColors != 0;
  // This order is the index order of FillColors, and WriteOnelineOptions unpacks the same
  // positions.
  const std::int32_t fills[6] = {d.MWFillColor, d.MvarFillColor, d.PTDFFillColor,
                                 d.UniformFillColor, d.NegativePTDFFillColor, d.CustomFillColor};
  std::copy(std::begin(fills), std::end(fills), s.FillColors);
  s.ShowPTDFCounterFlow = d.UseNegativePTDFColor != 0;
  s.SymbolShape = d.SymbolKind;
  s.AnimationRate = static_cast<float>(form.AnimationSpeed());
  s.FlowsOn[0] = d.OnBranches != 0;
  s.FlowsOn[1] = d.OnLoads != 0;
  s.FlowsOn[2] = d.OnGenerators != 0;
  s.FlowsOn[3] = d.OnShunts != 0;
  s.FlowVisualization = form.FlowQuantity();
  s.Animate = d.Animate != 0;
  s.ScaleSize = d.SizeByFlow != 0;
  s.ScaleSpeed = d.SpeedByFlow != 0;
  // Every stored basis other than 1 is read as 0. A stored 2 therefore reads as 0, and writing
  // that 0 back leaves the 2 in place.
  s.ScalingBasis = d.FlowParameter == 1 ? 1 : 0;
  s.MaxLine = d.MaxFlowBranches;
  s.MaxLoad = d.MaxFlow;
  s.MaxGen = d.MaxFlowGenerators;
  s.MaxCustomFloat1 = d.CustomQuantityDivisor;
  s.Size = d.Size;
  s.Density = d.Density;
  s.MaxZoomResize = d.ScaleReferencePercent;
  s.MinSizePixels = d.MinimumSizePixels;
  s.KeepDensity = d.KeepDensityAboveReference != 0;
  s.VoltageInKV = d.VoltsInKV != 0;
  s.GenAngleStep = form.GenAngleChange;
  s.InjectionGroupTextRatio = form.Options.Single(6008, 0.33333334F);
  s.MSLineDummyBusAngle = form.Options.Int32(6428, 10);
  s.MSLineDummyBusRelSize = form.Options.Single(6024, 1);
  s.GenFieldType = form.GenFieldType;
  s.GenFieldLocation = form.GenFieldLocation;
  s.GenFieldDigits = form.GenFieldDigits;
  s.GenFieldDecimals = form.GenFieldDecimals;
  s.GenFieldSize = form.GenFieldSizePercent;
  s.GenFieldShrink = form.GenFieldFit;
  s.TransformerSymbol = form.TransformerSymbolStyle;
  s.BreakerOutline = form.BreakerOutlineColors;
  s.BreakerFill = form.BreakerFillColors;
  s.BreakerUseFill = form.BreakerUseFill;
  s.BreakerShape = form.DefaultBreakerShape;
  s.Symbols = form.SymbolSettings;
  s.SubstationFractions = form.SubstationFractions;
  // The thumbnail accessor is called on a non-const window, hence the cast; the values are only
  // read here.
  const TThumbNailView& t = const_cast<TKyForm&>(form).ThumbnailView();
  s.ThumbShow = t.Show;
  s.ThumbSize = t.Size;
  s.ThumbLocation = t.Location;
  s.ThumbZoomMode = t.ZoomOutType;
  s.ThumbDivisor = t.ZoomOut;
  s.ThumbSpecified = t.ZoomLevel;
  s.ThumbBorder = t.BorderWidth;
  s.ThumbSameBackground = t.SameBackground;
  s.ThumbBackground = t.Background;
  s.ThumbTransparency = t.Transparency;
  s.ThumbFollowsMouse = t.FollowMouse;
  s.GridShown = form.ShowGrid;
  s.GridEveryX = form.GridEveryX;
  s.GridEveryY = form.GridEveryY;
  s.GridColor = form.GridColor;
  s.SnapToGrid = form.SnapToGrid;
  s.GridX = form.GridX;
  s.GridY = form.GridY;
  s.AnchorsDisabled = form.DisableAnchors;
  s.MapProjection = form.MapProjection;
  s.ShowLonLat = form.ShowLonLat;
  s.ProjectionChosen = form.ProjectionChosen;
  s.Memo = form.Memo;
  return s;
}

// Stores every setting first and refreshes the window last. Flags kept as numbers are written as 1
// or 0, so another nonzero value becomes 1.
void WriteOnelineOptions(TKyForm& form, const TOnelineOptionsSettings& s) {
  TKyFlowDisplay& d = form.Display;
  d.DisplayDetail = s.DisplayDetail;
  form.Options.SetBool(6628, s.CustomDetailOn);
  form.BackgroundColor = s.BackgroundColor;
  for (int i = 0; i < 3; ++i) form.AbsoluteFlows[i] = s.AbsFlows[i];
  form.Options.SetBool(6629, s.EmphasisOn);
  form.Options.SetByte(6822, s.EmphasisAmount);
  d.ShowAnimatedFlows = s.ShowFlowSymbols;
  d.UseFillColors = s.UseFill ? 1 : 0;
  d.MWFillColor = s.FillColors[0];
  d.MvarFillColor = s.FillColors[1];
  d.PTDFFillColor = s.FillColors[2];
  d.UniformFillColor = s.FillColors[3];
  d.NegativePTDFFillColor = s.FillColors[4];
  d.CustomFillColor = s.FillColors[5];
  d.UseNegativePTDFColor = s.ShowPTDFCounterFlow ? 1 : 0;
  d.SymbolKind = s.SymbolShape;
  // The rate is stored only when it differs from the one in effect, so an untouched rate writes
  // nothing to option 6000. Comparing as float matches how ReadOnelineOptions took it; a double
  // such as 0.15 would differ from its own float copy.
  if (s.AnimationRate != static_cast<float>(form.AnimationSpeed())) form.Options.SetSingle(6000, s.AnimationRate);
  d.OnBranches = s.FlowsOn[0] ? 1 : 0;
  d.OnLoads = s.FlowsOn[1] ? 1 : 0;
  d.OnGenerators = s.FlowsOn[2] ? 1 : 0;
  d.OnShunts = s.FlowsOn[3] ? 1 : 0;
  form.Options.SetInt16(1090, s.FlowVisualization);
  d.Animate = s.Animate ? 1 : 0;
  d.SizeByFlow = s.ScaleSize ? 1 : 0;
  d.SpeedByFlow = s.ScaleSpeed ? 1 : 0;
  // The basis byte keeps its other values; only actual/percent is chosen here.
  if ((d.FlowParameter == 1) != (s.ScalingBasis == 1)) d.FlowParameter = s.ScalingBasis == 1 ? 1 : 0;
  d.MaxFlowBranches = s.MaxLine;
  d.MaxFlow = s.MaxLoad;
  d.MaxFlowGenerators = s.MaxGen;
  d.CustomQuantityDivisor = s.MaxCustomFloat1;
  d.Size = s.Size;
  d.Density = s.Density;
  d.ScaleReferencePercent = s.MaxZoomResize;
  d.MinimumSizePixels = s.MinSizePixels;
  d.KeepDensityAboveReference = s.KeepDensity ? 1 : 0;
  d.VoltsInKV = s.VoltageInKV ? 1 : 0;
  form.GenAngleChange = s.GenAngleStep;
  // A window without the name ratio keeps none while it stays 0.
  if (form.Options.Has(6008) || s.InjectionGroupTextRatio != 0) form.Options.SetSingle(6008, s.InjectionGroupTextRatio);
  form.Options.SetInt32(6428, s.MSLineDummyBusAngle);
  form.Options.SetSingle(6024, s.MSLineDummyBusRelSize);
  form.GenFieldType = s.GenFieldType;
  form.GenFieldLocation = s.GenFieldLocation;
  form.GenFieldDigits = s.GenFieldDigits;
  form.GenFieldDecimals = s.GenFieldDecimals;
  form.GenFieldSizePercent = s.GenFieldSize;
  form.GenFieldFit = s.GenFieldShrink;
  form.TransformerSymbolStyle = s.TransformerSymbol;
  form.BreakerOutlineColors = s.BreakerOutline;
  form.BreakerFillColors = s.BreakerFill;
  form.BreakerUseFill = s.BreakerUseFill;
  form.DefaultBreakerShape = s.BreakerShape;
  form.SymbolSettings = s.Symbols;
  form.SubstationFractions = s.SubstationFractions;
  TThumbNailView& t = form.ThumbnailView();
  t.Show = s.ThumbShow;
  t.Size = s.ThumbSize;
  t.Location = s.ThumbLocation;
  t.ZoomOutType = s.ThumbZoomMode;
  t.ZoomOut = s.ThumbDivisor;
  t.ZoomLevel = s.ThumbSpecified;
  t.BorderWidth = s.ThumbBorder;
  t.SameBackground = s.ThumbSameBackground;
  t.Background = s.ThumbBackground;
  t.Transparency = s.ThumbTransparency;
  t.FollowMouse = s.ThumbFollowsMouse;
  form.ShowGrid = s.GridShown;
  form.GridEveryX = s.GridEveryX;
  form.GridEveryY = s.GridEveryY;
  form.GridColor = s.GridColor;
  form.SnapToGrid = s.SnapToGrid;
  form.GridX = s.GridX;
  form.GridY = s.GridY;
  form.DisableAnchors = s.AnchorsDisabled;
  form.MapProjection = s.MapProjection;
  form.ShowLonLat = s.ShowLonLat;
  // Any projection other than 3 counts as chosen. With 3 the flag keeps what the settings say, so
  // choosing 3 again does not clear it.
  form.ProjectionChosen = s.ProjectionChosen || s.MapProjection != 3;
  form.Memo = s.Memo;
  // Setting the mode to its present value comes after all assignments, so it runs with the new
  // settings in place.
  form.SetMode(form.Mode);
  form.RequestRepaint();
}

// Looks for an existing set before adding, so storing twice under a name updates one set instead
// of making a second. A new set is handed over to the list, which owns it; the returned pointer is
// not for the caller to delete.
TKyFormOptions* StoreOnelineOptionSet(TKyForm& form, std::string_view name) {
  // Blank names are refused before the window is read or the list touched.
  if (TrimBlank(name).empty()) return nullptr;
  TOnelineDisplayState state;
  form.FillDisplayState(state);
  TNWinOptionsList& sets = KyDisplayOptionSets();
  if (TKyFormOptions* set = sets.FindByName(name)) {
    set->CopyFromWindow(&state);
    return set;
  }
  return sets.Add(std::make_unique<TKyFormOptions>(name, &state));
}

bool ApplyOnelineOptionSet(TKyForm& form, std::string_view name) {
  const TKyFormOptions* set = KyDisplayOptionSets().FindByName(name);
  if (!set) return false;
  TOnelineDisplayState state;
  // The state starts from the window's present values, so whatever the set does not write goes
  // back unchanged.
  form.FillDisplayState(state);
  set->ApplyToWindow(&state);
  form.ApplyDisplayState(state);
  form.RequestRepaint();
  return true;
}

// The set made here belongs to the snapshot alone and is not added to the list of named sets. Pies
// stays null when the window has no pie chart options.
TOnelineOptionsSnapshot TakeOnelineOptionsSnapshot(const TKyForm& form) {
  TOnelineOptionsSnapshot snapshot;
  snapshot.Settings = ReadOnelineOptions(form);
  TOnelineDisplayState state;
  form.FillDisplayState(state);
  snapshot.Set = std::make_unique<TKyFormOptions>("", &state);
  if (form.PieChartOptions) {
    snapshot.Pies = std::make_unique<TPieChartOptionsPS>();
    snapshot.Pies->CopyOptionsFrom(*form.PieChartOptions);
  }
  return snapshot;
}

// The snapshot must come from TakeOnelineOptionsSnapshot, since Set is used without a null check
// and a default-made snapshot has none.
void RestoreOnelineOptionsSnapshot(TKyForm& form, const TOnelineOptionsSnapshot& snapshot) {
  TOnelineDisplayState state;
  form.FillDisplayState(state);
  snapshot.Set->ApplyToWindow(&state);
  form.ApplyDisplayState(state);
  // Copies only when both sides exist, so pie chart options the window gained after the snapshot
  // stay as they are.
  if (snapshot.Pies && form.PieChartOptions) form.PieChartOptions->CopyOptionsFrom(*snapshot.Pies);
  // Written last, so the plain settings win where they overlap with the set, and the mode change
  // and repaint happen once everything is restored.
  WriteOnelineOptions(form, snapshot.Settings);
}

// Error may be null; the reason is then dropped and only the result tells of the failure.
bool SaveOnelineOptionSetsToAux(TKyForm& form, const std::string& path, std::string* error) {
  TKyGenericDataModel* model = form.CaseModelReference();
  std::string reason;
  if (!model) {
    if (error) *error = "the oneline has no case";
    return false;
  }
  TNWinOptionsList& sets = KyDisplayOptionSets();
  std::vector<TKyObject*> objects;
  // These are pointers to the objects of the sets in the list, not copies, so the list must not
  // change until the section is written.
  for (int i = 0; i < sets.Count(); ++i) objects.push_back(&DisplayOptionSetObject(*sets.GetItem(i)));
  std::ostringstream out;
  TAuxWriteOptions options;
  // The section is built in memory first, so a failure here leaves an existing file at the path
  // untouched.
  if (!TCustomAuxFileData::WriteDataSection(out, *model, reason, options, objects, nullptr, DisplayOptionSetClass())) {
    if (error) *error = reason;
    return false;
  }
  out << "\n";
  if (!WriteFileSafely(path, out.str(), reason)) {
    if (error) *error = reason;
    return false;
  }
  return true;
}

bool LoadOnelineOptionSetsFromAux(TKyForm& form, const std::string& path, IKyLogSink* log, std::string* error) {
  TKyGenericDataModel* model = form.CaseModelReference();
  std::string reason;
  // The file is not read without a case model. The reason stays empty in that case, which is why
  // the message below is chosen by the model.
  const bool ok = model && LoadAuxFile(path, model, KyAuxFileKindAux, log, reason);
  if (!ok && error) *error = model ? reason : "the oneline has no case";
  return ok;
}

namespace {
// Being local to the function, the slot is built on first use, so a dialog can be installed even
// during the start-up of other static objects.
TKyDisplayOptionsDialog& OnelineOptionsDialogSlot() {
  static TKyDisplayOptionsDialog dialog;
  return dialog;
}
}  // namespace

// Answers the dialog that was installed before, so a caller can put it back afterwards.
TKyDisplayOptionsDialog SetKyDisplayOptionsDialog(TKyDisplayOptionsDialog dialog) {
  TKyDisplayOptionsDialog previous = std::move(OnelineOptionsDialogSlot());
  // The slot is assigned right after the move, as a moved-from function has no defined content.
  OnelineOptionsDialogSlot() = std::move(dialog);
  return previous;
}

// Answers the slot itself, not a copy, so a held reference sees later installs. It is empty until
// a dialog is set, and calling an empty function throws, so test it first.
const TKyDisplayOptionsDialog& KyDisplayOptionsDialog() { return OnelineOptionsDialogSlot(); }

namespace {
TKyOnelineConditionDialog& OnelineConditionDialogSlot() {
  static TKyOnelineConditionDialog dialog;
  return dialog;
}
}  // namespace

TKyOnelineConditionDialog SetKyOnelineConditionDialog(TKyOnelineConditionDialog dialog) {
  // The exchange moves the new dialog in and the old one out in a single step, with the same
  // effect as SetKyDisplayOptionsDialog.
  return std::exchange(OnelineConditionDialogSlot(), std::move(dialog));
}

const TKyOnelineConditionDialog& KyOnelineConditionDialog() { return OnelineConditionDialogSlot(); }

namespace {
TKyOnelineOptionsHelp& OnelineOptionsHelpSlot() {
  static TKyOnelineOptionsHelp help;
  return help;
}
}  // namespace

TKyOnelineOptionsHelp SetKyOnelineOptionsHelp(TKyOnelineOptionsHelp help) {
  return std::exchange(OnelineOptionsHelpSlot(), std::move(help));
}

const TKyOnelineOptionsHelp& KyOnelineOptionsHelp() { return OnelineOptionsHelpSlot(); }

// The table is indexed by the values of TOnelineOptionsPage, so a page added or moved there needs
// the same change here. A page outside 0 to 9, such as -1, answers 2304.
int OnelineOptionsHelpContext(int page) {
  // In page order: Display, Display Objects, Pie Charts/Gauges, Animated Flows, ThumbNail,
  // Grid, Substations, Geography, Movie, Memo.
  static constexpr std::array<int, 10> kContexts = {2305, 2332, 2306, 2310, 2311, 704, 2312, 2325, 1410, 812};
  if (page < 0 || page >= static_cast<int>(kContexts.size())) return 2304;
  return kContexts[static_cast<std::size_t>(page)];
}

namespace {
TKyOnelineOptionsAppliedIn3D& OnelineOptionsAppliedIn3DSlot() {
  static TKyOnelineOptionsAppliedIn3D notice;
  return notice;
}
}  // namespace

TKyOnelineOptionsAppliedIn3D SetKyOnelineOptionsAppliedIn3D(TKyOnelineOptionsAppliedIn3D notice) {
  return std::exchange(OnelineOptionsAppliedIn3DSlot(), std::move(notice));
}

// Empty until the front end installs a notice, so callers must test it before the call.
const TKyOnelineOptionsAppliedIn3D& KyOnelineOptionsAppliedIn3D() { return OnelineOptionsAppliedIn3DSlot(); }

// A stored 350 shown as 200 stays 350, while moving the control to 150 stores 150. A stored 120
// raised to 200 stores 200, because only stored sizes above the limit are kept.
std::int32_t UnlinkedSizeFromControl(int shown, std::int32_t stored) {
  return stored > 200 && shown == 200 ? stored : shown;
}

}  // namespace ky
