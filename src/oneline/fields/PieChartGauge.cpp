/*
 * Shows one value of a linked element as a pie chart or as a gauge, depending on ObjectType.
 * Limits and deadband come from the object or its shared style, GetLimits puts them in order, and
 * GetPercent turns the value into a fraction of them. DrawGauge passes that fraction through
 * ComputeGaugeAxis and ComputeGaugeFill to place the bar, while pies go to the inherited DrawPie.
 * Drawing a gauge also stores text sizes and the current scale, from which SetPokeRegion derives
 * the bounds that drag resizing measures against.
 */
#include "oneline/fields/PieChartGauge.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <vector>

#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/FieldTypeTable.h"
#include "oneline/Canvas.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/UndoStack.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// ReadRecord compares these with the record's VersionCode, while WriteToStream compares the format
// indexes below. They belong together in pairs: a part gated by one constant on writing must be
// gated by its partner on reading.
constexpr std::int32_t kPieItemsFrom = OnelineVersionFromDate(2005, 6, 8);     // 39254
constexpr std::int32_t kObjectTypeFrom = OnelineVersionFromDate(2005, 7, 18);  // 39295
constexpr std::int32_t kTwoDeviceFlagsFrom = OnelineVersionFromDate(2006, 4, 12);  // 39568
constexpr int kPieItemsFormatIndex = 63;
constexpr int kObjectTypeFormatIndex = 65;
constexpr int kTwoDeviceFlagsFormatIndex = 79;

// A negative format index passes each test, so the record is written with its newest parts.
bool AtLeast(int formatIndex, int index) { return formatIndex < 0 || formatIndex >= index; }

// Class descriptor that adjusts the inherited file format fields: it drops the prefix and
// increment fields, then adds the style, limit and deadband fields.
class TPieChartGaugeClass : public TScreenObjectClass {
 public:
  using TScreenObjectClass::TScreenObjectClass;
  void addFileFormatFields(TSGFieldList& list) const override {
    TScreenObjectClass::addFileFormatFields(list);
    TSGFieldList kept;
    for (const TSGFieldTypeBusLoc& f : list)
      if (f.FieldType != KyFieldTypeSOPrefix && f.FieldType != KyFieldTypeIncrementValue)
        kept.AddField(f.FieldType, f.Location);
    // The device limit switch is listed once for each of its two locations. Each style switch
    // stands ahead of the values it governs, and a field already kept from the parent is not added
    // twice.
    for (auto [type, location] : {std::pair<std::uint16_t, int>{KyFieldTypeSOSName, 0},
                                  {KyFieldTypeObjectType, 0},
                                  {KyFieldTypeSOUseStyleLimits, 0},
                                  {KyFieldTypeSOUseDeviceLimits, 0},
                                  {KyFieldTypeSOUseDeviceLimits, 1},
                                  {KyFieldTypeSOSLowLimit, 0},
                                  {KyFieldTypeSOSHighLimit, 0},
                                  {KyFieldTypeSOUseStyleDeadband, 0},
                                  {KyFieldTypeSOSZeroDeadbandLow, 0},
                                  {KyFieldTypeSOSZeroDeadbandHigh, 0}})
      if (kept.IndexOfField(type, location) < 0) kept.AddField(type, location);
    list = kept;
  }
};

using TPie = TGenericPiechartGaugeObject;

// Builds a field that reads the effective value but writes the object's own one. With
// UseStyleLimits on, a style high limit of 100 and an own one of 80, it reads 100; writing 90
// changes OwnHighLimit, and the field still reads 100.
TKyFieldDef LimitField(std::uint16_t type, double (TPie::*get)() const, float TPie::*own) {
  TKyFieldDef d;
  d.FieldType = type;
  d.ValueType = TKyFieldValueType::Real;
  d.GetReal = [get](const TKyObject& o, int) { return (static_cast<const TPie&>(o).*get)(); };
  d.SetReal = [own](TKyObject& o, int, double v) { static_cast<TPie&>(o).*own = static_cast<float>(v); };
  return d;
}

std::vector<TKyFieldDef> PieFieldDefs() {
  std::vector<TKyFieldDef> fields;
  TKyFieldDef type;
  type.FieldType = KyFieldTypeObjectType;
  type.GetText = [](const TKyObject& o, int) {
    return std::string(static_cast<const TPie&>(o).IsGauge() ? "Gauge" : "Pie Chart");
  };
  // Only the first letter after trimming counts, in either case. Blank text or another letter
  // leaves the type as it was.
  type.SetText = [](TKyObject& o, int, const std::string& v) {
    const std::string t = TrimBlank(v);
    if (t.empty()) return;
    if (t[0] == 'G' || t[0] == 'g') static_cast<TPie&>(o).ObjectType = 1;
    if (t[0] == 'P' || t[0] == 'p') static_cast<TPie&>(o).ObjectType = 0;
  };
  fields.push_back(std::move(type));
  TKyFieldDef name;
  name.FieldType = KyFieldTypeSOSName;
  name.GetText = [](const TKyObject& o, int) {
    const TKyPieChartGaugeStyle* style = static_cast<const TPie&>(o).Style;
    return style ? style->Name : std::string();
  };
  // A name the window's styles do not have keeps the present style.
  name.SetText = [](TKyObject& o, int, const std::string& v) {
    auto& pie = static_cast<TPie&>(o);
    if (TKyPieChartGaugeStyle* style = pie.FindWindowStyle(TrimBlank(v))) pie.SetStyle(style);
  };
  fields.push_back(std::move(name));
  fields.push_back(LimitField(KyFieldTypeSOSHighLimit, &TPie::GetHighLimit, &TPie::OwnHighLimit));
  fields.push_back(LimitField(KyFieldTypeSOSLowLimit, &TPie::GetLowLimit, &TPie::OwnLowLimit));
  fields.push_back(LimitField(KyFieldTypeSOSZeroDeadbandHigh, &TPie::GetZeroDeadbandHigh, &TPie::OwnDeadbandHigh));
  fields.push_back(LimitField(KyFieldTypeSOSZeroDeadbandLow, &TPie::GetZeroDeadbandLow, &TPie::OwnDeadbandLow));
  TKyFieldDef range;
  range.FieldType = KyFieldTypeSOSLimitRange;
  range.ValueType = TKyFieldValueType::Real;
  range.AuthorityLevel = KyAuthorityNever;
  range.GetReal = [](const TKyObject& o, int) {
    const auto& pie = static_cast<const TPie&>(o);
    return pie.GetLimitRange(pie.Window ? pie.Window->Mode : 0);
  };
  fields.push_back(std::move(range));
  TKyFieldDef fixed;
  fixed.FieldType = KyFieldTypeSOSGaugeUseFixedWidthSizeRatio;
  fixed.ValueType = TKyFieldValueType::Boolean;
  fixed.AuthorityLevel = KyAuthorityNever;
  fixed.GetBoolean = [](const TKyObject& o, int) { return static_cast<const TPie&>(o).UsesFixedRatio(); };
  fields.push_back(std::move(fixed));
  TKyFieldDef device;
  device.FieldType = KyFieldTypeSOUseDeviceLimits;
  device.ValueType = TKyFieldValueType::Boolean;
  device.HighestLocation = 1;
  device.GetBoolean = [](const TKyObject& o, int location) {
    const auto& pie = static_cast<const TPie&>(o);
    return location == 0 ? pie.UseDeviceHighLimit : pie.UseDeviceLowLimit;
  };
  device.SetBoolean = [](TKyObject& o, int location, bool v) {
    auto& pie = static_cast<TPie&>(o);
    (location == 0 ? pie.UseDeviceHighLimit : pie.UseDeviceLowLimit) = v;
  };
  fields.push_back(std::move(device));
  fields.push_back(KyBooleanField<TPie>(KyFieldTypeSOUseStyleLimits, &TPie::UseStyleLimits));
  fields.push_back(KyBooleanField<TPie>(KyFieldTypeSOUseStyleDeadband, &TPie::UseStyleDeadband));
  return fields;
}

}  // namespace

// ---- Gauge axis ----

double TGaugeAxis::FractionOf(double value) const {
  // The deadband takes no length on the scale, so both its edges land on one point. With limits 0
  // to 100, a deadband of 40 to 60 and no overhang, K is 1/80; 40, 50 and 60 give 0.5, and 100
  // gives (100 - 0 - 20) / 80 = 1.
  if (value <= DeadbandLow) return (value - U) * K;
  if (value >= DeadbandHigh) return (value - U - DeadbandWidth) * K;
  return (DeadbandLow - U) * K;
}

// Lays out the scale that maps values to fractions of the body. U and T are the values at its two
// ends, overhang included, and K is the fraction per unit. Returns false when the high and low
// limits are equal; the axis then holds just the limits and cannot place anything.
bool ComputeGaugeAxis(const TPieLimits& limits, const TGaugeOptions& options, TGaugeAxis& axis) {
  axis = TGaugeAxis{};
  axis.Low = limits.Low;
  axis.High = limits.High;
  axis.DeadbandLow = limits.DeadbandLow;
  axis.DeadbandHigh = limits.DeadbandHigh;
  if (limits.High - limits.Low == 0) return false;
  // The deadband is squeezed into a line only if it lies strictly inside the limits; one that
  // touches a limit takes nothing out of the scale.
  axis.DeadbandShown = limits.Low < limits.DeadbandLow && limits.DeadbandHigh < limits.High;
  axis.DeadbandWidth = axis.DeadbandShown ? limits.DeadbandHigh - limits.DeadbandLow : 0;
  const double room = 1 - options.OverhangTop - options.OverhangBottom;
  // Overhangs are fractions of the whole body, and the limits share what is left. For limits 0 to
  // 100 without a deadband and overhangs of 0.1 at both ends, Span is 125, T 112.5 and U -12.5,
  // which puts the limits at 0.1 and 0.9.
  axis.Span = room != 0 ? (limits.High - limits.Low - axis.DeadbandWidth) / room : 0;
  axis.T = limits.High + options.OverhangTop * axis.Span;
  // Span and T have already been taken from the original low limit, so this moves only Low and the
  // bottom end U.
  if (options.FillFromBottom && options.IgnoreDeadband && options.OverrideLowWithZero) axis.Low = 0;
  axis.U = axis.Low - options.OverhangBottom * axis.Span;
  // A deadband that is not shown collapses onto one end of the scale, which makes FractionOf a
  // single straight line.
  if (!axis.DeadbandShown) axis.DeadbandLow = axis.DeadbandHigh = limits.DeadbandLow > axis.T ? axis.T : axis.U;
  const double length = axis.T - axis.U - axis.DeadbandWidth;
  // A scale of zero length puts each value at fraction 0 instead of dividing by zero.
  axis.K = length != 0 ? 1 / length : 0;
  return true;
}

// Finds where the bar starts and ends, as fractions of the body. Percent must be the signed result
// of GetPercent for the same limits, even if the text shows an absolute value, because the sign
// sets the direction below the deadband. Drawn is set only if there is a bar.
TGaugeFill ComputeGaugeFill(const TGaugeAxis& a, const TGaugeOptions& options, double value, double percent) {
  TGaugeFill fill;
  const double dbLine = a.DeadbandFraction();
  fill.Start = options.FillFromBottom || options.IgnoreDeadband ? 0 : dbLine;
  if (options.IgnoreDeadband) {
    const double low = options.OverrideLowWithZero ? 0 : a.Low;
    // Capping at T keeps the bar inside the body; a value at or below the low bound gives no bar.
    const double v = std::min(value, a.T);
    if (v > low && a.T != a.U) {
      fill.End = (v - a.U) / (a.T - a.U);
      fill.Drawn = true;
    }
    return fill;
  }
  if (value > a.DeadbandHigh && a.DeadbandHigh < a.High) {
    // The cap stops the bar at T. With limits 0 to 100, a deadband of 40 to 60 and no overhang,
    // the deadband line is at 0.5; a value of 80 has percent 0.5 and ends at 0.5 + 0.5 * (1 - 0.5)
    // = 0.75, which equals FractionOf(80).
    const double f = std::min(percent, (a.T - a.DeadbandHigh) / (a.High - a.DeadbandHigh));
    fill.End = dbLine + f * (a.FractionOf(a.High) - dbLine);
    fill.Drawn = true;
  } else if ((value < a.DeadbandLow && a.DeadbandLow > a.Low) || (options.FillFromBottom && value <= a.DeadbandHigh)) {
    // A value inside the deadband keeps f at 0, so a bar filled from the bottom ends at the
    // deadband line.
    double f = 0;
    if (value < a.DeadbandLow) {
      // The floor is the negative percent that reaches the bottom end U. With the limits 0 to 100
      // and deadband 40 to 60, a value of 20 has percent -0.5 and ends at 0.5 + 0.5 * (0 - 0.5) =
      // 0.25.
      const double floor = (a.U - a.DeadbandLow) / (a.DeadbandLow - a.Low);
      f = std::abs(percent) > std::abs((a.U - a.DeadbandLow) / (a.Low - a.DeadbandLow)) ? floor : percent;
    }
    // Negative f runs from the deadband line towards the low line.
    fill.End = dbLine - f * (a.FractionOf(a.Low) - dbLine);
    fill.Drawn = true;
  }
  return fill;
}

// ---- The class ----

const TKyObjectClass& TGenericPiechartGaugeObject::StaticClass() {
  // Built once, on first use. The format kinds start from the parent's mask: bits 0 to 6, 12, 14,
  // 23 and 24 are cleared, then 10, 11 and 25 are set, so the other bits follow the parent.
  static const TPieChartGaugeClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TGenericPiechartGaugeObject";
        spec.Parent = &TKyAnalogGenericObject::StaticClass();
        spec.Fields = PieFieldDefs();
        return spec;
      }(),
      TScreenObjectClassSpec{
          (static_cast<const TScreenObjectClass&>(TKyAnalogGenericObject::StaticClass()).FormatKinds() &
           ~(0x7Fu | (1u << 12) | (1u << 14) | (1u << 23) | (1u << 24))) |
              (1u << 10) | (1u << 11) | (1u << 25),
          nullptr, "Text"});
  return cls;
}
const TKyObjectClass& TGenericPiechartGaugeObject::Class() const { return StaticClass(); }

TGenericPiechartGaugeObject::TGenericPiechartGaugeObject(TNWin* window, double x, double y, double size)
    : TKyAnalogGenericObject(window, x, y, "", 0, 0, 0), Size(static_cast<float>(size)) {}

std::unique_ptr<TScreenObject> TGenericPiechartGaugeObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TGenericPiechartGaugeObject(*this));
}

// Null means no style list or no style of that name. Callers treat it differently: the name field
// keeps the present style, while ReadRecord leaves the chart without one.
TKyPieChartGaugeStyle* TGenericPiechartGaugeObject::FindWindowStyle(const std::string& name) const {
  TKyPieChartGaugeStyleVector* styles = PieChartStylesOf(Window);
  return styles ? styles->FindPieStyle(name) : nullptr;
}

bool TGenericPiechartGaugeObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  fieldType = static_cast<std::uint16_t>(ANATYPE < 0 ? 0 : ANATYPE);
  location = BUSLOC;
  return true;
}

void TGenericPiechartGaugeObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  // Type 0 is ignored together with its location, so the present field choice cannot be cleared
  // this way.
  if (fieldType == 0) return;
  ANATYPE = static_cast<std::int16_t>(fieldType);
  BUSLOC = location;
}

int TGenericPiechartGaugeObject::CheckValidity(int mode, std::uint16_t fieldType, int location,
                                               std::string& reason) const {
  // Returning 0 refuses the field, and reason says why. A pie has no width of its own, and with a
  // fixed ratio GetGaugeWidth computes the width from Size and would overwrite an entered one.
  if (fieldType == KyFieldTypeSOWidth && (!IsGauge() || UsesFixedRatio())) {
    reason = "Pie Chart or Fixed Width/Size Ratio";
    return 0;
  }
  if ((fieldType == KyFieldTypeSOSHighLimit || fieldType == KyFieldTypeSOSLowLimit) && UseStyleLimits) {
    reason = "Using Style Limits";
    return 0;
  }
  if ((fieldType == KyFieldTypeSOSZeroDeadbandHigh || fieldType == KyFieldTypeSOSZeroDeadbandLow) &&
      UseStyleDeadband) {
    reason = "Using Style Zero Percent Deadband";
    return 0;
  }
  return TKyAnalogGenericObject::CheckValidity(mode, fieldType, location, reason);
}

// The switch alone is not enough: without a style the object's own limit applies. The other three
// limit getters follow the same rule.
double TGenericPiechartGaugeObject::GetHighLimit() const {
  return UseStyleLimits && Style ? Style->HighLimit : OwnHighLimit;
}
double TGenericPiechartGaugeObject::GetLowLimit() const {
  return UseStyleLimits && Style ? Style->LowLimit : OwnLowLimit;
}
double TGenericPiechartGaugeObject::GetZeroDeadbandHigh() const {
  return UseStyleDeadband && Style ? Style->ZeroDeadbandHigh : OwnDeadbandHigh;
}
double TGenericPiechartGaugeObject::GetZeroDeadbandLow() const {
  return UseStyleDeadband && Style ? Style->ZeroDeadbandLow : OwnDeadbandLow;
}
bool TGenericPiechartGaugeObject::UsesFixedRatio() const { return Style && Style->GaugeUseFixedWidthSizeRatio; }
double TGenericPiechartGaugeObject::FixedRatio() const { return Style ? Style->GaugeFixedWidthSizeRatio : 0.25; }

std::string TGenericPiechartGaugeObject::GetFieldUnitText() const {
  // The range check keeps a negative or too large field type from being used to look up a caption
  // record.
  if (ANATYPE < 0 || ANATYPE > KyMaxFieldType()) return {};
  return TrimBlank(ExpandCaptionPlaceholdersAnsi(std::string(KyFieldCapRec(ANATYPE).Unit)));
}

// ---- Limits and percent ----

bool TGenericPiechartGaugeObject::RepairLimits(double& high, double& deadbandHigh, double& deadbandLow,
                                               double& low) const {
  // Sorts the caller's variables; the stored limits stay as they are. Both pairs must be in order
  // before the containment check further down can work. The two repair marks are set here but not
  // cleared.
  if (deadbandHigh < deadbandLow) {
    std::swap(deadbandHigh, deadbandLow);
    DeadbandRepaired = true;
  }
  if (high < low) {
    std::swap(high, low);
    LimitsRepaired = true;
  }
  // A deadband that sticks out of the limits collapses to their midpoint: limits 0 to 100 with a
  // deadband of 90 to 120 give 50 and 50. Only this case returns true; a mere swap shows just in
  // the marks.
  if (deadbandLow < low || deadbandHigh > high) {
    DeadbandRepaired = true;
    deadbandLow = deadbandHigh = (high + low) / 2;
    return true;
  }
  return false;
}

TPieLimits TGenericPiechartGaugeObject::GetLimits(int /*mode*/, bool repair) const {
  TPieLimits l;
  l.Low = GetLowLimit();
  l.DeadbandLow = GetZeroDeadbandLow();
  l.DeadbandHigh = GetZeroDeadbandHigh();
  l.High = GetHighLimit();
  if (repair) l.Repaired = RepairLimits(l.High, l.DeadbandHigh, l.DeadbandLow, l.Low);
  return l;
}

// Returns a fraction, not a number from 0 to 100. Under the deadband rule 1 is the high limit and
// -1 the low limit, and a value beyond them goes further, so callers must clamp where needed.
// keepSign tells them whether to show the sign.
double TGenericPiechartGaugeObject::GetPercent(int mode, bool& keepSign, bool& limitsRepaired) {
  keepSign = true;
  limitsRepaired = false;
  if (!Style) return 0;
  const double v = GetFieldValue(mode);
  const TPieLimits l = GetLimits(mode, true);
  limitsRepaired = l.Repaired;
  // Measures from the nearer deadband edge. With limits 0 to 100 and a deadband of 40 to 60, 80
  // gives 0.5, 50 gives 0, and 20 gives -0.5, or 0 with zeroBelow. Comparing limit and edge also
  // rules out a zero divisor.
  auto deadbandRule = [&](bool zeroBelow) {
    if (v > l.DeadbandHigh && l.High > l.DeadbandHigh) return (v - l.DeadbandHigh) / (l.High - l.DeadbandHigh);
    if (v < l.DeadbandLow && l.Low < l.DeadbandLow) return zeroBelow ? 0.0 : (v - l.DeadbandLow) / (l.DeadbandLow - l.Low);
    return 0.0;
  };
  if (ObjectType == 0) {
    // The style picks how a pie treats low values: 0 keeps negative fractions, 1 makes them
    // positive, 3 turns them into 0, and 2 drops the deadband and measures from the low limit.
    switch (Style->NegNumFormat) {
      case 0:
        return deadbandRule(false);
      case 1:
        keepSign = false;
        return std::abs(deadbandRule(false));
      case 3:
        return deadbandRule(true);
      case 2:
        return l.High > l.Low ? (v - l.Low) / (l.High - l.Low) : 0;
      default:
        return 0;
    }
  }
  // The gauge fraction stays signed even when keepSign is false. DrawGauge takes the absolute
  // value for colour and text, but ComputeGaugeFill needs the sign.
  keepSign = !Style->GaugeUseAbsPercent || Style->GaugeIgnoreDeadband;
  if (Style->GaugeIgnoreDeadband) {
    // The low limit plays no part here: with a high limit of 200, a value of 50 gives 0.25 and -50
    // gives 0.
    if (Style->GaugeOverrideLowLimitWithZero) return v > 0 && l.High != 0 ? v / l.High : 0;
    return l.High != l.Low ? (v - l.Low) / (l.High - l.Low) : 0;
  }
  return deadbandRule(false);
}

// ---- Style getters ----

double TGenericPiechartGaugeObject::GetShowValuePercent() const {
  // This getter and those after it use the style's setting and fall back on the parent class
  // without a style. Two differ: the border colour then equals the fill, and the monitored switch
  // is off.
  return Style ? Style->ShowValuePercent : TKyAnalogGenericObject::GetShowValuePercent();
}
bool TGenericPiechartGaugeObject::GetShowHeader() const {
  return Style ? Style->ShowHeader : TKyAnalogGenericObject::GetShowHeader();
}
bool TGenericPiechartGaugeObject::GetShowFooter() const {
  return Style ? Style->ShowFooter : TKyAnalogGenericObject::GetShowFooter();
}
std::int32_t TGenericPiechartGaugeObject::GetPieBorderColor(std::int32_t fill) const {
  if (!Style) return fill;
  return Style->BorderColorSameAsFill ? fill : Style->BorderColor;
}
int TGenericPiechartGaugeObject::GetPieBorderWidth() const {
  return Style ? Style->BorderWidth : TKyAnalogGenericObject::GetPieBorderWidth();
}
std::int32_t TGenericPiechartGaugeObject::GetPieFontColor() const {
  return Style ? Style->FontColor : TKyAnalogGenericObject::GetPieFontColor();
}
double TGenericPiechartGaugeObject::GetPieRelativeFontSize() const {
  return Style ? Style->RelativeFontSize : TKyAnalogGenericObject::GetPieRelativeFontSize();
}
double TGenericPiechartGaugeObject::GetPieMaxZoom() const {
  // The style holds a percentage and the result is a factor, so 250 becomes 2.5.
  return Style ? Style->MaxZoomPercent / 100.0 : TKyAnalogGenericObject::GetPieMaxZoom();
}
std::int32_t TGenericPiechartGaugeObject::GetPieBackgroundColor() const {
  if (!Style) return TKyAnalogGenericObject::GetPieBackgroundColor();
  switch (Style->BackgroundColorMethod) {
    case TStyleBackgroundMethod::DefaultWindow:
      return Window ? Window->BackgroundColor : 0xFFFFFF;
    case TStyleBackgroundMethod::None:
      // Minus one stands for no background; DrawGauge paints one only for colours from 0 upwards.
      return -1;
    default:
      return Style->BackgroundColorToUse;
  }
}
bool TGenericPiechartGaugeObject::GetPieOnlyMonitored() const { return Style && Style->OnlyMonitored; }
double TGenericPiechartGaugeObject::GetNormalSizeScalar() const {
  return Style ? Style->NormalSizeScalar : TKyAnalogGenericObject::GetNormalSizeScalar();
}
std::int32_t TGenericPiechartGaugeObject::GetNormalColor() const {
  return Style ? Style->NormalColor : TKyAnalogGenericObject::GetNormalColor();
}
bool TGenericPiechartGaugeObject::GetDoOpenFormatting() const {
  return Style ? Style->DoOpenFormatting : TKyAnalogGenericObject::GetDoOpenFormatting();
}
bool TGenericPiechartGaugeObject::GetOpenUseBackgroundColor() const {
  return Style ? Style->OpenUseBackgroundColor : TKyAnalogGenericObject::GetOpenUseBackgroundColor();
}
int TGenericPiechartGaugeObject::GetOpenSymbol() const {
  return Style ? Style->OpenSymbol : TKyAnalogGenericObject::GetOpenSymbol();
}
int TGenericPiechartGaugeObject::GetOpenBorderWidth() const {
  return Style ? Style->OpenBorderWidth : TKyAnalogGenericObject::GetOpenBorderWidth();
}
std::int32_t TGenericPiechartGaugeObject::GetOpenBackgroundColor() const {
  return Style ? Style->OpenBackgroundColor : TKyAnalogGenericObject::GetOpenBackgroundColor();
}
std::int32_t TGenericPiechartGaugeObject::GetOpenBorderColor() const {
  return Style ? Style->OpenBorderColor : TKyAnalogGenericObject::GetOpenBorderColor();
}
std::int32_t TGenericPiechartGaugeObject::GetOpenSymbolColor() const {
  return Style ? Style->OpenSymbolColor : TKyAnalogGenericObject::GetOpenSymbolColor();
}
double TGenericPiechartGaugeObject::GetOpenSizeScalar() const {
  return Style ? Style->OpenScalar : TKyAnalogGenericObject::GetOpenSizeScalar();
}

void TGenericPiechartGaugeObject::GetColorAndScalarForPercent(double percent, TPieFieldBand& answer) const {
  if (!Style) return TKyAnalogGenericObject::GetColorAndScalarForPercent(percent, answer);
  Style->ColorMap().SetUseDiscrete(Style->UseDiscreteColorMap);
  // The lookup works on a copy, so a percent outside the bands cannot disturb the caller's colour
  // and scalar. Band is passed back in either case, and 0 means that no band matched.
  TPieFieldBand found = answer;
  LookUpPercentInColorMap(Style->ColorMap(), Style->UseDiscreteColorMap, percent, found);
  answer.Band = found.Band;
  if (found.Band != 0) answer = found;
}

int TGenericPiechartGaugeObject::GetBandForPercent(double percent) const {
  if (!Style) return TKyAnalogGenericObject::GetBandForPercent(percent);
  TPieFieldBand found;
  LookUpPercentInColorMap(Style->ColorMap(), Style->UseDiscreteColorMap, percent, found);
  return found.Band;
}

std::string TGenericPiechartGaugeObject::GetPieHeaderText() const {
  // Without a linked object the header is the name of the linkable class minus its first letter,
  // so TBus would give Bus. A name of fewer than two characters gives no header.
  if (LinkedObject) return TrimBlank(LinkedObject->whoAmI(0, 0));
  const TKyObjectClass* link = GetLinkObjectClass();
  if (!link || link->ClassName().size() < 2) return {};
  return link->ClassName().substr(1);
}

std::string TGenericPiechartGaugeObject::GetPieFooterText() const {
  if (!LinkedObject) return {};
  std::uint16_t type = 0;
  int location = 0;
  GetSGFieldTypeAndBusloc(type, location);
  return WideToUTF8(LinkedObject->Class().SGGetColHeader(type, location, nullptr));
}

// ---- Record ----

void TGenericPiechartGaugeObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  // The parent's part comes first, and the items after it must keep the order in which ReadRecord
  // takes them. Formats before index 63 end with the parent's part.
  TKyAnalogGenericObject::WriteToStream(writer, formatIndex);
  if (!AtLeast(formatIndex, kPieItemsFormatIndex)) return;
  // Styles are found again by name, so an unnamed one is written as if there were none.
  const bool styleNamed = Style && !Style->Name.empty();
  // The low two bits tell the reader which optional items follow; the others are switches. A gauge
  // width, a named style and UseStyleLimits give 1 + 2 + 4 = 7.
  std::uint8_t flags = 0;
  if (GaugeWidth != 0) flags |= 1;
  if (styleNamed) flags |= 2;
  if (UseStyleLimits) flags |= 4;
  if (UseStyleDeadband) flags |= 8;
  if (AtLeast(formatIndex, kTwoDeviceFlagsFormatIndex)) {
    if (UseDeviceHighLimit) flags |= 16;
    if (UseDeviceLowLimit) flags |= 32;
  } else if (UseDeviceHighLimit || UseDeviceLowLimit) {
    // Older formats have one bit for both limits, so the record no longer tells which of them was
    // on.
    flags |= 16;
  }
  writer.Byte(flags);
  writer.Byte(0);
  writer.Single(Size);
  if (flags & 1) writer.Single(GaugeWidth);
  if (AtLeast(formatIndex, kObjectTypeFormatIndex)) writer.Byte(ObjectType);
  if (styleNamed) writer.ShortString(Style->Name);
  writer.Single(OwnHighLimit);
  writer.Single(OwnLowLimit);
  writer.Single(OwnDeadbandHigh);
  writer.Single(OwnDeadbandLow);
}

// The style is looked up by name during reading, so the window must have its styles before its
// charts are read. Returns false if the parent's part or the stream fails.
bool TGenericPiechartGaugeObject::ReadRecord(TOnelineReader& reader) {
  if (!TKyAnalogGenericObject::ReadRecord(reader)) return false;
  CurrentSizeScalar = 1.0f;
  // Older records end here, and the members below keep the values they had.
  if (VersionCode < kPieItemsFrom) return true;
  const std::uint8_t flags = reader.Byte();
  reader.Byte();
  Size = reader.Single();
  GaugeWidth = (flags & 1) ? reader.Single() : 0.0f;
  ObjectType = VersionCode >= kObjectTypeFrom ? reader.Byte() : 0;
  Style = nullptr;
  // The name is taken from the stream even if the window does not know it; skipping it would shift
  // the items that follow.
  if (flags & 2) Style = FindWindowStyle(reader.ShortString());
  UseStyleLimits = (flags & 4) != 0;
  UseStyleDeadband = (flags & 8) != 0;
  UseDeviceHighLimit = (flags & 16) != 0;
  // The single bit of older records counts for both limits.
  UseDeviceLowLimit = VersionCode < kTwoDeviceFlagsFrom ? UseDeviceHighLimit : (flags & 32) != 0;
  OwnHighLimit = reader.Single();
  OwnLowLimit = reader.Single();
  OwnDeadbandHigh = reader.Single();
  OwnDeadbandLow = reader.Single();
  return !reader.Failed();
}

// ---- Undo ----

void TGenericPiechartGaugeObject::RecordFormatUndo() {
  if (!Window) return;
  using T = TGenericPiechartGaugeObject;
  // The group ties the records below together. Call this method before the members change, so that
  // the records are made from the old values.
  Window->BeginUndoGroup();
  const auto record = [this](auto field) {
    using V = std::remove_reference_t<decltype(this->*field)>;
    Window->AddUndoRecord(this, KyUndoFormat, std::make_unique<TUndoFieldValue<T, V>>(Window, *this, field));
  };
  record(&T::ObjectType);
  record(&T::Rotation);
  for (auto option : {&T::NumericFieldIgnoreDynamicSizing, &T::NumericFieldIgnoreDynamicOpenSizing,
                      &T::NumericFieldAlwaysShowValue})
    record(option);
  record(&T::ANATYPE);
  record(&T::BUSLOC);
  // Size and GaugeWidth are missing from these records because the one from CreateMoveUndo holds
  // them.
  for (auto limit : {&T::OwnHighLimit, &T::OwnLowLimit, &T::OwnDeadbandHigh, &T::OwnDeadbandLow}) record(limit);
  for (auto flag : {&T::UseStyleLimits, &T::UseStyleDeadband}) record(flag);
  Window->EndUndoGroup();
}

// ---- Drawing ----

bool TGenericPiechartGaugeObject::IsHorizontal() const {
  // Rotation is in degrees: 0 and 180 give a vertical gauge, 90 and 270 a horizontal one. The
  // tolerance keeps 45 degrees vertical, where rounding could make sine and cosine differ
  // slightly.
  const double a = Rotation * std::numbers::pi / 180.0;
  return std::abs(std::sin(a)) > std::abs(std::cos(a)) + 1e-9;
}

// More than a getter: with a fixed ratio it stores the computed width, so GaugeWidth follows Size
// whenever the gauge is drawn or its bounds are set. A ratio of 0.25, a Size of 40 and a size
// factor of 1 give 10.
double TGenericPiechartGaugeObject::GetGaugeWidth() {
  if (UsesFixedRatio()) {
    GaugeWidth = static_cast<float>(FixedRatio() * Size * GetSizeFactor());
    return GaugeWidth;
  }
  return GaugeWidth * GetSizeFactor();
}

TGaugeOptions TGenericPiechartGaugeObject::GaugeOptions() const {
  TGaugeOptions o;
  if (!Style) return o;
  o.OverhangTop = Style->GaugePercentOverHangTop;
  o.IgnoreDeadband = Style->GaugeIgnoreDeadband;
  o.OverrideLowWithZero = Style->GaugeOverrideLowLimitWithZero;
  // With the deadband ignored and zero as the low limit, the bottom overhang is dropped, so that
  // the scale does not reach below its low value.
  o.OverhangBottom = o.IgnoreDeadband && o.OverrideLowWithZero ? 0 : Style->GaugePercentOverHangBottom;
  o.FillFromBottom = Style->GaugeFillOption == 1;
  return o;
}

void TGenericPiechartGaugeObject::Draw(TKyCanvas& canvas, bool erase) {
  if (!Window) return;
  const TPieGeometry g = ComputePieGeometry(Size);
  PieRadius = static_cast<float>(g.PixelRadius);
  PieHalfWidth = static_cast<float>(g.HalfWidth);
  PieHalfHeight = static_cast<float>(g.HalfHeight);
  if (IsGauge()) {
    DrawGauge(canvas, erase, Window->Mode);
    return;
  }
  // If the style confines pies to monitored elements, the others are drawn as unlinked. DrawGauge
  // does not ask for this switch.
  const bool linked = IsElementLinked() && !(GetPieOnlyMonitored() && !IsMonitoredElement());
  const bool live = linked && !Window->IsEditMode();
  bool keepSign = true, repaired = false;
  const double percent = GetPercent(Window->Mode, keepSign, repaired);
  DrawPie(canvas, erase, keepSign, GetPieFontColor(), linked, live, g.Scale, g.PixelRadius, percent, Size);
}

// Works in a fixed order: state and colours, background, bar, outline, lines, then texts. With
// erase set, the pen, background, bar and font take the window's background colour. Later steps
// paint over earlier ones, so the order is part of the picture.
void TGenericPiechartGaugeObject::DrawGauge(TKyCanvas& canvas, bool erase, int mode) {
  SetPokeRegion();
  double s = GetNormalSizeScalar();
  std::int32_t fill = GetNormalColor();
  bool violating = false;
  double value = 0, percent = 0;
  bool keepSign = true;
  TPieLimits limits = GetLimits(mode, true);
  const bool linked = IsElementLinked();
  const bool inService = IsInService();
  if (linked) {
    value = GetFieldValue(mode);
    bool repaired = false;
    percent = GetPercent(mode, keepSign, repaired);
    if (inService) {
      TPieFieldBand band;
      band.Scalar = s;
      band.Color = fill;
      GetColorAndScalarForPercent(keepSign ? percent * 100 : std::abs(percent * 100), band);
      violating = band.Band != 0;
      // Band 0 leaves the normal colour and scalar in place. Another band counts as a violation,
      // which can also bring up the value text below.
      if (violating) fill = band.Color;
      if (!NumericFieldIgnoreDynamicSizing) s = band.Scalar;
    } else if (GetDoOpenFormatting() && !NumericFieldIgnoreDynamicOpenSizing) {
      s = GetOpenSizeScalar();
    }
  }
  // Edit mode drops the band and open scaling, so the bounds used for dragging have the nominal
  // size.
  if (Window->IsEditMode()) s = 1.0;
  // Kept for SetPokeRegion, before the zoom cap below changes s.
  CurrentSizeScalar = static_cast<float>(s);
  const bool openLook = !inService && GetDoOpenFormatting();
  const int borderWidth = !Style ? 2 : openLook ? Style->OpenBorderWidth : Style->BorderWidth;
  const std::int32_t border = !Style ? 0 : openLook ? Style->OpenBorderColor : GetPieBorderColor(fill);
  const std::int32_t background = !Style ? -1 : openLook ? GetOpenBackgroundColor() : GetPieBackgroundColor();
  const bool blinking = Window->PaintingBlinkColors && Blinking;
  // Erasing wins over blinking, and blinking over the normal colour; bar and font follow the same
  // order.
  const std::int32_t ink = erase ? Window->BackgroundColor : blinking ? BlinkColor : border;
  canvas.SetPen({ink, borderWidth, KyPenSolid, false});
  const double m = GetPieMaxZoom();
  // Beyond the largest zoom the body stops growing on screen: with a limit of 2 and a Zoom of 4, s
  // is halved.
  if (m > 0 && GetEffectiveZoom() > m && Window->Zoom != 0) s = m * s / Window->Zoom;

  const bool horizontal = IsHorizontal();
  const double length = GetGaugeLength(), width = GetGaugeWidth();
  const double px = 1 / Window->XUnitsPerPixel(), py = 1 / Window->YUnitsPerPixel();
  const int cx = Window->XToPixel(X), cy = Window->YToPixel(Y);
  const int hw = RoundHalfEvenToInt32(s / 2 * (horizontal ? length : width) * px);
  const int hh = RoundHalfEvenToInt32(s / 2 * (horizontal ? width : length) * py);
  const TIntRect body{cx - hw, cy - hh, cx + hw + 1, cy + hh + 1};
  if (linked && background >= 0) {
    canvas.SetBrush({erase ? Window->BackgroundColor : background, false});
    canvas.Rectangle(body);
  }
  TGaugeAxis axis;
  const TGaugeOptions options = GaugeOptions();
  canvas.SetBrush({0xFFFFFF, true});
  // Equal limits give no scale to place a bar, line or label on, so drawing ends with the outline.
  if (!ComputeGaugeAxis(limits, options, axis)) {
    canvas.Rectangle(body);
    return;
  }
  // A fraction of the body (0 bottom or left) as a pixel on its long axis.
  auto at = [&](double f) {
    // Pixels count downwards, so the vertical case subtracts: with cy 100 and hh 50, fraction 0.75
    // lands on 75.
    return horizontal ? RoundHalfEvenToInt32(cx - hw + f * 2 * hw) : RoundHalfEvenToInt32(cy + hh - f * 2 * hh);
  };
  const TGaugeFill bar = inService && linked ? ComputeGaugeFill(axis, options, value, percent) : TGaugeFill{};
  if (inService && linked) {
    if (bar.Drawn) {
      const std::int32_t colour = erase ? Window->BackgroundColor : blinking ? BlinkColor : fill;
      canvas.SetBrush({colour, false});
      // A bar below the deadband line ends at a lower fraction than it starts, so the corners are
      // sorted before drawing.
      const int a = at(bar.Start), b = at(bar.End);
      if (horizontal)
        canvas.Rectangle({std::min(a, b), cy - hh, std::max(a, b) + 1, cy + hh + 1});
      else
        canvas.Rectangle({cx - hw, std::min(a, b), cx + hw + 1, std::max(a, b) + 1});
      canvas.SetBrush({0xFFFFFF, true});
    }
  }
  // The outline follows the bar, which would otherwise cover the border.
  canvas.Rectangle(body);
  // An out-of-service gauge with open symbol 1 gets a cross in place of the limit and deadband
  // lines.
  if (openLook && GetOpenSymbol() == 1) {
    canvas.SetPen({GetOpenSymbolColor(), GetPieBorderWidth(), KyPenSolid, false});
    const int inset = 2 * borderWidth;
    canvas.MoveTo(body.Left + inset, body.Top + inset);
    canvas.LineTo(body.Right - inset, body.Bottom - inset);
    canvas.MoveTo(body.Left + inset, body.Bottom - inset);
    canvas.LineTo(body.Right - inset, body.Top + inset);
  } else {
    auto line = [&](double f, int reach) {
      const int p = at(f);
      if (horizontal) {
        canvas.MoveTo(p, cy - hh - reach);
        canvas.LineTo(p, cy + hh + reach);
      } else {
        canvas.MoveTo(cx - hw - reach, p);
        canvas.LineTo(cx + hw + reach, p);
      }
    };
    // The deadband line sticks out of the body by the border width on both sides; the limit lines
    // end at the body and use a pen of half that width.
    if (axis.DeadbandShown) line(axis.DeadbandFraction(), borderWidth);
    canvas.SetPen({ink, borderWidth / 2, KyPenSolid, false});
    line(axis.FractionOf(axis.High), 0);
    line(axis.FractionOf(axis.Low), 0);
    canvas.SetPen({ink, borderWidth, KyPenSolid, false});
  }

  // Cleared because the texts below may be skipped; old sizes would otherwise still widen the
  // bounds in SetPokeRegion.
  PercentExtent = HeaderExtent = FooterExtent = TIntPoint{};
  ValueTextWidth = 0;
  // A relative font size of 50 gives 0.012 * 50 + 0.4 = 1, which leaves the height unchanged.
  const double factor = 0.012 * GetPieRelativeFontSize() + 0.4;
  const double sizeFactor = GetSizeFactor();
  // The height follows zoom, gauge length and current scale, rounded down. At 0 the text is too
  // small to draw and the method ends.
  const int fontHeight = static_cast<int>(
      std::floor(std::abs(Window->Zoom / (sizeFactor != 0 ? sizeFactor : 1) * 0.1 * length * factor * s) * 14.54));
  if (fontHeight == 0) return;
  TKyFont font;
  font.Name = FontName;
  font.Height = fontHeight;
  font.Color = erase ? Window->BackgroundColor : blinking ? BlinkColor : GetPieFontColor();
  canvas.SetFont(font);
  if (GetShowHeader()) {
    const std::string header = GetPieHeaderText();
    HeaderExtent = canvas.TextExtent(header);
    if (!header.empty()) canvas.TextOut(body.Left, body.Top - HeaderExtent.Y, header);
  }
  if (GetShowFooter()) {
    const std::string footer = GetPieFooterText();
    FooterExtent = canvas.TextExtent(footer);
    if (!footer.empty()) canvas.TextOut(body.Left, body.Bottom, footer);
  }
  // Without a style the gauge shows labels with units and two decimals, and the value only during
  // a violation.
  const bool labels = Style ? Style->GaugeShowLabels : true;
  const int digits = Style ? Style->GaugeDigitsROD : 2;
  const std::string unit = (Style ? Style->GaugeShowLabelUnits : true) ? GetFieldUnitText() : std::string();
  auto label = [&](double v) {
    std::string text = TrimBlank(FormatRealWithDecimals(0, digits, v));
    if (!unit.empty()) text += " " + unit;
    return text;
  };
  if (labels) {
    // The order matters below: item 0, the high label, supplies the text height, and item 2 is the
    // deadband label.
    std::vector<std::pair<double, std::string>> items{{axis.FractionOf(axis.High), label(axis.High)},
                                                      {axis.FractionOf(axis.Low), label(axis.Low)}};
    if (axis.DeadbandShown) {
      std::string text = label(axis.DeadbandLow);
      if (axis.DeadbandHigh != axis.DeadbandLow) text += " to " + label(axis.DeadbandHigh);
      items.push_back({axis.DeadbandFraction(), text});
    }
    // At least one pixel. A font height of 10 gives 5 beside a vertical gauge and, with 2.5
    // rounded to even, 2 above a horizontal one.
    const int gap = std::max(1, RoundHalfEvenToInt32(std::abs(fontHeight) * (horizontal ? 0.25 : 0.5)));
    for (std::size_t i = 0; i < items.size(); ++i) {
      const TIntPoint e = canvas.TextExtent(items[i].second);
      const int p = at(items[i].first);
      if (horizontal) {
        canvas.TextOut(p - e.X / 2, body.Top - gap - fontHeight, items[i].second);
      } else {
        // The deadband label moves further out because its line reaches past the body by
        // borderWidth.
        const int x = body.Right + gap + (i == 2 ? borderWidth : 0);
        canvas.TextOut(x, p - RoundHalfEvenToInt32(fontHeight * 0.5), items[i].second);
        PercentExtent.X = std::max(PercentExtent.X, e.X + gap);
      }
      if (i == 0) PercentExtent.Y = e.Y;
    }
  }
  const int show = Style ? Style->GaugeShowValue : 2;
  const bool suppressed = Style && Style->GaugeSuppressValue;
  // Mode 1 shows the value and mode 2 only during a violation. NumericFieldAlwaysShowValue
  // overrides the mode, but not the style's suppression.
  if (linked && inService && !suppressed && (show == 1 || (show == 2 && violating) || NumericFieldAlwaysShowValue)) {
    // NumericFieldAlwaysShowValue also forces the percent form, whatever value type the style asks
    // for.
    const bool actual = !(Style && Style->GaugeShowValueType) && !NumericFieldAlwaysShowValue;
    const std::string text = actual ? TrimBlank(FormatRealWithDecimals(0, digits, value))
                                    : TrimBlank(FormatRealWithDecimals(0, 0, keepSign ? percent * 100
                                                                                     : std::abs(percent * 100))) +
                                          "%";
    const TIntPoint e = canvas.TextExtent(text);
    // The text sits at the tip of the bar or, without a bar, where one would start. On a vertical
    // gauge it is raised by 1.1 text heights, so a text 20 pixels high starts 22 above the tip.
    const int end = at(bar.Drawn ? bar.End : bar.Start);
    if (horizontal)
      canvas.TextOut(end + RoundHalfEvenToInt32(0.05 * e.X), cy - RoundHalfEvenToInt32(e.Y / 2.0), text);
    else
      canvas.TextOut(cx - e.X / 2, end - RoundHalfEvenToInt32(1.1 * e.Y), text);
    ValueTextWidth = e.X;
  }
  // Repeated because the bounds depend on the scale and text sizes found since the first call.
  SetPokeRegion();
}

// Sets the bounds around body and texts in window units. Text sizes are kept in pixels, hence the
// factors ux and uy. Without a window or a positive scale the old bounds stay.
void TGenericPiechartGaugeObject::SetPokeRegion() {
  if (!Window || Window->XUnitsPerPixel() <= 0) return;
  const double ux = Window->XUnitsPerPixel(), uy = Window->YUnitsPerPixel();
  if (!IsGauge()) {
    const TPieGeometry g = PieGeometryFor(Size);
    double half = g.HalfWidth;
    for (int w : {HeaderExtent.X, FooterExtent.X, PercentExtent.X}) half = std::max(half, w * ux / 2);
    XMIN = X - half;
    XMAX = X + half;
    YMIN = Y - g.HalfHeight;
    YMAX = Y + g.HalfHeight;
  } else {
    const double c = CurrentSizeScalar / 2.0;
    const double length = GetGaugeLength(), width = GetGaugeWidth();
    if (!IsHorizontal()) {
      XMIN = X - width * c;
      XMAX = X + width * c;
      YMIN = Y - length * c - HeaderExtent.Y * uy;
      YMAX = Y + length * c + FooterExtent.Y * uy;
      XMAX += PercentExtent.X * ux;
      XMAX = std::max({XMAX.Value(), XMIN + HeaderExtent.X * ux, XMIN + FooterExtent.X * ux});
      // XMIN is widened last, because the line above measures header and footer from the body's
      // own left edge, where they begin. The value text is centred on X.
      XMIN = std::min(XMIN.Value(), X - ValueTextWidth * ux / 2);
    } else {
      XMIN = X - length * c - HeaderExtent.X * ux;
      XMAX = X + length * c + FooterExtent.X * ux;
      YMIN = Y - width * c;
      YMAX = Y + width * c + PercentExtent.Y * uy;
    }
  }
  NormalizeBounds();
}

// Handle 5 scales the pie by height, 7 by width and 8 by whichever gives the smaller size. The
// factor is the pointer's distance from YMAX or XMIN over the present extent: a Size of 10, a
// height of 20 and a distance of 30 give 15.
double TGenericPiechartGaugeObject::PieSizeForDrag(int handle, double x, double y) {
  SetPokeRegion();
  const double h = YMAX - YMIN, w = XMAX - XMIN;
  const double vertical = h != 0 ? Size * std::abs((y - YMAX) / h) : Size;
  const double horizontal = w != 0 ? Size * std::abs((x - XMIN) / w) : Size;
  double size = Size;
  if (handle == 5) size = vertical;
  if (handle == 7) size = horizontal;
  if (handle == 8) size = std::min(vertical, horizontal);
  // Scaling multiplies, so a size of 0 could not grow again; the present size is kept instead.
  return size > 0 ? size : Size;
}

namespace {

// The move or resize of a pie chart or gauge.
class TPieChartGaugeMoveUndo : public TUndoFormatMoveResizeGeneric {
 public:
  // Copies the state on construction, so the record has to be created before the move or resize.
  explicit TPieChartGaugeMoveUndo(const TGenericPiechartGaugeObject& pie)
      : TUndoFormatMoveResizeGeneric(pie.Window, pie.X, pie.Y, pie.Orientation),
        OldSize(pie.Size),
        OldGaugeWidth(pie.GaugeWidth),
        OldAngle(pie.Angle),
        OldRotation(pie.Rotation) {}
  bool Undo(TScreenObject*& object, std::string& error) override {
    // The class is checked before anything is restored, so a wrong object stays untouched.
    auto* pie = dynamic_cast<TGenericPiechartGaugeObject*>(object);
    if (!pie) {
      error = "Invalid class type";
      return false;
    }
    pie->Size = OldSize;
    pie->GaugeWidth = OldGaugeWidth;
    pie->Angle = OldAngle;
    pie->SetRotation(OldRotation);
    return TUndoFormatMoveResizeGeneric::Undo(object, error);
  }
  std::int64_t GetMemorySize() const override { return sizeof(*this); }

  float OldSize, OldGaugeWidth, OldAngle;
  std::int16_t OldRotation;
};

}  // namespace

std::unique_ptr<TUndoFormatGeneric> TGenericPiechartGaugeObject::CreateMoveUndo() const {
  return std::make_unique<TPieChartGaugeMoveUndo>(*this);
}

void TGenericPiechartGaugeObject::MouseDrag(std::uint32_t shift, int px, int py, bool& redraw) {
  TKyAnalogGenericObject::MouseDrag(shift, px, py, redraw);
  if (!Window || Mode != KyObjectModeDragging || (ActiveHandle != 5 && ActiveHandle != 7 && ActiveHandle != 8))
    return;
  const double x = Window->PixelToX(px), y = Window->PixelToY(py);
  // An immobilized chart is neither resized nor reported as moved from here on.
  if (Immobilized) return;
  if (x != XMIN || y != YMAX) Window->ObjectsMoved = true;
  if (IsGauge())
    ScaleGaugeForDrag(ActiveHandle, x, y);
  else
    Size = static_cast<float>(PieSizeForDrag(ActiveHandle, x, y));
  SetPokeRegion();
  redraw = true;
}

// Scales length and width separately, where a pie has one size. The factors are relative to the
// present bounds, so these are refreshed first.
void TGenericPiechartGaugeObject::ScaleGaugeForDrag(int handle, double x, double y) {
  SetPokeRegion();
  const double dy = handle == 5 || handle == 8 ? y - YMIN : 0;
  const double dx = handle == 7 || handle == 8 ? x - XMAX : 0;
  const double w = XMAX - XMIN, h = YMAX - YMIN;
  // New extent over old: with a width of 20, a pointer 5 beyond XMAX gives 5 / 20 + 1 = 1.25. A
  // handle that does not act on this axis, or an empty extent, gives 1.
  const double gx = w != 0 ? std::abs(dx / w + 1) : 1;
  const double gy = h != 0 ? std::abs(1 - dy / h) : 1;
  // The length runs along y on a vertical gauge and along x on a horizontal one, so the factors
  // change places.
  if (!IsHorizontal()) {
    Size = static_cast<float>(Size * gy);
    GaugeWidth = static_cast<float>(GaugeWidth * gx);
  } else {
    Size = static_cast<float>(Size * gx);
    GaugeWidth = static_cast<float>(GaugeWidth * gy);
  }
  // With a fixed ratio this also recomputes GaugeWidth from Size through GetGaugeWidth, which
  // replaces the width scaled above.
  SetPokeRegion();
}

TScreenObjectStyle* TGenericPiechartGaugeObject::GetScreenStyle() const { return Style; }

void TGenericPiechartGaugeObject::SetScreenStyle(TScreenObjectStyle* style) {
  // A null style or one of another class is ignored, so this cannot take the style away from a
  // chart.
  if (auto* own = dynamic_cast<TKyPieChartGaugeStyle*>(style)) Style = own;
}

// Moves the charts of one style over to another, matching by the style's address and not its name.
// Charts hold plain pointers, so run this before the old style is destroyed.
void SwitchPieGaugeStyle(TNWin& window, const TScreenObjectStyle& from, TScreenObjectStyle& to) {
  // If the new style is of another class this is null, and the charts end up without a style.
  auto* style = dynamic_cast<TKyPieChartGaugeStyle*>(&to);
  // The window's charts (members of groups too) and the deleted ones its undo records keep
  // to bring back: none may keep the style that leaves the list.
  std::vector<TScreenObject*> objects, removed;
  window.CollectObjects(nullptr, objects, true, false, false, 0);
  for (const TUndoStackRec& entry : window.UndoStack().Entries())
    if (entry.Kind == KyUndoRemoved && entry.Object) removed.push_back(entry.Object);
  TNWin::FilterObjectsOfClass(nullptr, removed, objects, true, false);
  for (TScreenObject* object : objects)
    if (auto* pie = dynamic_cast<TGenericPiechartGaugeObject*>(object); pie && pie->Style == &from) pie->Style = style;
}

}  // namespace ky
