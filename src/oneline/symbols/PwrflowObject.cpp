/*
 * Reads, writes, links and animates the part of a diagram symbol that ties it to a case record.
 * Reading and writing both let the graphic base handle its fields first, then branch on the same
 * version dates, so the two sequences have to stay in step. Drawing and record values come from
 * the generic case window; without one, values are 0 and no flow symbols are drawn. Spacing and
 * phases are kept in unscaled world units, and the density factor is applied only when they are
 * used.
 */
#include "oneline/symbols/PwrflowObject.h"

#include <cmath>

#include "foundation/NumericHelpers.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

namespace {

// This bound is exclusive: a record dated exactly 1996-12-07 already has the two-character ID. The
// three bounds below are inclusive.
constexpr std::int32_t kByteIDBefore = OnelineVersionFromDate(1996, 12, 7);
constexpr std::int32_t kLinkKeysFrom = OnelineVersionFromDate(2002, 10, 15);
constexpr std::int32_t kLinkKeysTo = OnelineVersionFromDate(2002, 10, 17);
constexpr std::int32_t kStackLevelUpTo = OnelineVersionFromDate(1996, 3, 14);

}  // namespace

// Shorter IDs pass through unpadded and an empty one stays empty; "123" becomes "12".
std::string CutDeviceID(std::string_view id) { return std::string(id.substr(0, 2)); }

const TKyObjectClass& NewSymbolClass(const char* className, const char* objectName, const TKyObjectClass& parent,
                                     std::uint32_t formatKinds, std::vector<std::uint16_t> withdrawn) {
  // Each call allocates another descriptor that is not freed, so a class should call this once and
  // keep the reference in a function-local static, as StaticClass does.
  return *new TScreenObjectClass(
      [&] {
        TKyObjectClassSpec spec;
        spec.ClassName = className;
        spec.Parent = &parent;
        return spec;
      }(),
      TScreenObjectClassSpec{formatKinds, nullptr, objectName, false, {}, std::move(withdrawn)});
}

const TKyObjectClass& TBasicPwrflowObject::StaticClass() {
  // The supplemental data link of background objects is not offered on symbols.
  static const TKyObjectClass& cls = NewSymbolClass("TBasicPwrflowObject", "BasicPwrflowObject",
                                                    TGraphicObject::StaticClass(), KyGraphicFormatKinds, {2255, 2256});
  return cls;
}
const TKyObjectClass& TBasicPwrflowObject::Class() const { return StaticClass(); }

TBasicPwrflowObject::TBasicPwrflowObject(TNWin* window, int mode, std::int32_t deviceNumber, double x, double y,
                                         double height, double width, std::int16_t thickness,
                                         std::int16_t orientation)
    : TGraphicObject(window, mode, deviceNumber, x, y, height, width, thickness, orientation) {
  CapturesMouse = true;
  FlowSymbolSpacing = 4.0F;
  // During construction this virtual call reaches this class's version, not a derived override.
  // With a spacing of 4 the phases become 0.4 and 2.4.
  UpdateSizes();
  DeviceID = "1";
}

std::unique_ptr<TScreenObject> TBasicPwrflowObject::CreateCopy() const {
  // The copy constructor is protected, so std::make_unique could not call it; the new has to stand
  // inside a member.
  return std::unique_ptr<TScreenObject>(new TBasicPwrflowObject(*this));
}

TKyFormGeneric* TBasicPwrflowObject::GenericWindow() const { return dynamic_cast<TKyFormGeneric*>(Window); }

void TBasicPwrflowObject::UpdateSizes() {
  // The two phases lie half a spacing apart, which keeps two rows of symbols on one segment from
  // covering each other.
  FlowPhase[0] = 0.1F * FlowSymbolSpacing;
  FlowPhase[1] = 0.6F * FlowSymbolSpacing;
}

void TBasicPwrflowObject::ResetAnimatedFlowOffsets() {
  FlowPhase = {0.1F * FlowSymbolSpacing, 0.6F * FlowSymbolSpacing};
  FlowPhaseFrame = {0, 0};
}

// ---- Record ----

bool TBasicPwrflowObject::ReadRecord(TOnelineReader& reader) {
  if (!TGraphicObject::ReadRecord(reader)) return false;
  const std::int32_t c = VersionCode;
  if (c < kByteIDBefore) {
    const std::uint8_t ch = reader.Byte();
    // The single character gets a trailing space, so 'A' becomes "A ". A zero byte stands for no
    // ID and becomes "1 ".
    DeviceID = ch == 0 ? std::string("1 ") : std::string(1, static_cast<char>(ch)) + " ";
  } else {
    DeviceID = reader.FixedShortString(2, "The device ID of a symbol record");
    if (reader.Failed()) return false;
  }
  // The values are read only to move past them. A record of 2002-10-15 holds two strings here; one
  // of 2002-10-17 holds two strings, an integer and a last string.
  if (c >= kLinkKeysFrom && c <= kLinkKeysTo) {
    ReadLinkKeys(reader);
    reader.ShortString();
  }
  FlowSymbolSpacing = 4.0F;
  UpdateSizes();
  // This replaces whatever level the base has set, so it must come after the base read.
  if (c <= kStackLevelUpTo) StackLevel = KyStackLevelMiddle;
  return !reader.Failed();
}

void TBasicPwrflowObject::ReadLinkKeys(TOnelineReader& reader) {
  if (VersionCode >= kLinkKeysFrom) reader.ShortString();
  if (VersionCode >= kLinkKeysTo) {
    reader.ShortString();
    reader.Int32();
  }
}

// Has to emit the same fields under the same dates as ReadLinkKeys, or everything after them in
// the record would shift. A class that overrides one needs to override the other to match.
void TBasicPwrflowObject::WriteLinkKeys(TOnelineWriter& writer) const {
  if (VersionCode >= kLinkKeysFrom) writer.ShortString({});
  if (VersionCode >= kLinkKeysTo) {
    writer.ShortString({});
    writer.Int32(0);
  }
}

void TBasicPwrflowObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  SetPokeRegion();
  TGraphicObject::WriteToStream(writer, formatIndex);
  const std::int32_t c = VersionCode;
  const std::string id = CutDeviceID(DeviceID);
  if (c < kByteIDBefore) {
    // Only the first character fits the old format: "12" is stored as '1'. An empty ID is stored
    // as 0, which ReadRecord turns into "1 ".
    writer.Byte(id.empty() ? 0 : static_cast<std::uint8_t>(id[0]));
  } else {
    writer.FixedShortString(id, 2);
  }
  if (c >= kLinkKeysFrom && c <= kLinkKeysTo) {
    WriteLinkKeys(writer);
    writer.ShortString({});
  }
}

void TBasicPwrflowObject::WriteText(std::vector<std::string>& lines) const {
  const_cast<TBasicPwrflowObject*>(this)->SetPokeRegion();
  TGraphicObject::WriteText(lines);
  lines.push_back(OnelineTextLine("DEVICEID: ", DeviceID));
}

// ---- Slots ----

void TBasicPwrflowObject::ChangeBusNumber(std::int32_t oldNumber, std::int32_t newNumber) {
  // Only the stored number changes; unlike LinkByNumberAndID, nothing is relinked here.
  if (DeviceNumber == oldNumber) DeviceNumber = newNumber;
}

bool TBasicPwrflowObject::LinkByNumberAndID(std::int32_t busNumber, const std::string& id) {
  // Both keys are set before LinkObject runs, and nothing here puts the old ones back when it
  // answers false.
  DeviceNumber = busNumber;
  DeviceID = CutDeviceID(id);
  return LinkObject();
}

bool TBasicPwrflowObject::HasDynamicFillColor() const {
  return TGraphicObject::HasDynamicFillColor() ||
         (Window && Window->IsBlinkingEnabled() && IsInView() && !IsInService());
}

bool TBasicPwrflowObject::ShouldVerifyOverlap() const {
  const TKyFormGeneric* window = GenericWindow();
  return !window || window->GetSelectorMode() != 1;
}

void TBasicPwrflowObject::GetTerminalBuses(TKyObject*& from, TKyObject*& to, TKyObject*& third) const {
  from = nullptr;
  to = nullptr;
  third = nullptr;
}

double TBasicPwrflowObject::GetRecordValue(std::uint16_t fieldType, int location) const {
  const TKyFormGeneric* window = GenericWindow();
  return window ? window->GetSymbolRecordValue(*this, fieldType, location) : 0;
}

bool TBasicPwrflowObject::GetRecordFlag(std::uint16_t fieldType, int location) const {
  return GetRecordValue(fieldType, location) != 0;
}

double TBasicPwrflowObject::GetNumericValue() const {
  float kv = 0;
  // The out value is ignored and the returned one is narrowed to single precision, so 13.8 comes
  // back as about 13.80000019.
  return static_cast<float>(GetNominalVoltage(kv));
}

// ---- Animated flow symbols ----

namespace {

// The factor by which the spacing shrinks while the density is kept above the reference.
double DensityFactor(const TBasicPwrflowObject& symbol) {
  const TKyFormGeneric* window = symbol.GenericWindow();
  if (!window || window->Display.KeepDensityAboveReference == 0) return 1.0;
  const double level = window->Display.ScaleReferencePercent;
  const double zoom = symbol.GetEffectiveZoom();
  // Keeps spacing times zoom constant beyond the reference. At level 100 and zoom 2 the factor is
  // 100 / 200 = 0.5, so a spacing of 4 becomes 2. At the reference itself the formula gives 1, so
  // there is no jump.
  if (zoom > level / 100.0 && zoom > 0) return level / (zoom * 100.0);
  return 1.0;
}

// The first collected formatting set of the object for which the question answers true.
template <class Question>
bool FirstDecidingSet(const TScreenObject& object, Question question) {
  const std::vector<IKyFormattingSource*>* sets = object.ApplicableFormats();
  if (!sets) return false;
  // Sources of other kinds are skipped, and sets after the first that decides are not asked, so
  // the order of the list is the priority.
  for (const IKyFormattingSource* source : *sets)
    if (const auto* set = dynamic_cast<const TConditionalDynamicFormatting*>(source); set && question(*set))
      return true;
  return false;
}

}  // namespace

bool TBasicPwrflowObject::GetCDFXout(std::int32_t& colour, float& magnification) const {
  return FirstDecidingSet(*this, [&](const TConditionalDynamicFormatting& set) {
    return set.GetXout(colour, magnification, this);
  });
}

bool TBasicPwrflowObject::GetCDFFlowColors(std::int32_t& primary, std::int32_t& secondary) const {
  return FirstDecidingSet(*this, [&](const TConditionalDynamicFormatting& set) {
    return set.GetFlowColors(primary, secondary, this);
  });
}

bool TBasicPwrflowObject::GetCDFHideFlows() const {
  return FirstDecidingSet(*this, [](const TConditionalDynamicFormatting& set) { return set.GetHideFlows(); });
}

double TBasicPwrflowObject::GetFlowSymbolSpacing() const { return FlowSymbolSpacing * DensityFactor(*this); }

double TBasicPwrflowObject::ScaleFlowDistance(double d) const { return d * DensityFactor(*this); }

// Flow is only read; phase is the one argument written back. Both early returns leave the canvas
// and the phase untouched.
void TBasicPwrflowObject::DrawDeviceFlowSymbols(TKyCanvas& canvas, std::int32_t colour, bool useColour,
                                                bool drawForPTDF, double reference, bool reverse, int kind,
                                                double& flow, double& phase, std::int16_t quantity, double x1,
                                                double y1, double x2, double y2) {
  TKyFormGeneric* window = GenericWindow();
  if (!window) return;
  if (quantity == KyFlowQuantityPTDF && !drawForPTDF) return;
  const TKyFlowDisplay& display = window->Display;
  double size = 0;
  // The square root makes the symbol's area, not its width, follow the flow. With Size 10, a flow
  // of 25 against a reference of 100 gives 4 * sqrt(0.25) = 2; the fixed size would be sqrt(9) =
  // 3.
  if (display.SizeByFlow != 0)
    size = reference != 0 ? 4 * std::sqrt(std::abs(flow / reference) * display.Size / 10.0) : 0;
  else if (IsInService())
    size = std::sqrt(9 * display.Size / 10.0);
  // An element out of service gets no minimum, so its size is not raised to the display's
  // smallest.
  const int minimum = IsInService() ? display.MinimumSizePixels : 0;
  const int g = RoundHalfEvenToInt32(ScaledPixelSize(minimum, size, display.ScaleReferencePercent));

  // Later choices win: the quantity's colour, or the background if that is negative, then the
  // negative PTDF colour, then the caller's colour.
  std::int32_t fill = window->GetSymbolFillColor(quantity);
  if (fill < 0) fill = window->BackgroundColor;
  if (quantity == KyFlowQuantityPTDF && window->UsesNegativePTDFColor() && flow < 0)
    fill = window->GetNegativePTDFColor();
  if (useColour) fill = colour;
  const TKyPen oldPen = canvas.Pen();
  canvas.SetPen(TKyPen{0, 1, KyPenSolid});
  TKyBrush brush = canvas.Brush();
  brush.Color = fill;
  brush.Clear = false;
  canvas.SetBrush(brush);

  // A spacing of zero or less would keep the loop below from advancing.
  if (GetFlowSymbolSpacing() > 0) {
    const double length = std::hypot(x1 - x2, y1 - y2);
    // On a segment shorter than the spacing the phase wraps at its length, so the first symbol
    // still lands on it.
    const double m = FlowSymbolSpacing >= length ? length : FlowSymbolSpacing;
    if (m > 0) {
      // Floor handles both directions: with m = 4, a phase of 5 becomes 1 and a phase of -1
      // becomes 3.
      if (phase < 0 || phase > m) phase -= std::floor(phase / m) * m;
    }
    // The phase is scaled by the same factor as the step, after wrapping. At factor 0.5 a phase of
    // 2.4 starts at 1.2 and the symbols follow every 2 units.
    double run = ScaleFlowDistance(phase);
    const double step = GetFlowSymbolSpacing();
    const auto r = [](double v) { return RoundHalfEvenToInt32(v); };
    while (length > 0 && run <= length) {
      const double t = run / length;
      const double wx = x2 + (x1 - x2) * t;
      const double wy = y2 + (y1 - y2) * t;
      const int px = window->XToPixel(wx);
      const int py = window->YToPixel(wy);
      const double rest = std::hypot(x1 - wx, y1 - wy);
      // Unit heading from the symbol towards (x1, y1). Exactly at the end it is zero, so arrows
      // and triangles are skipped there while circles and squares are still drawn.
      double cx = rest > 0 ? (x1 - wx) / rest : 0;
      double cy = rest > 0 ? (y1 - wy) / rest : 0;
      // Only the heading flips; the positions still run from (x2, y2).
      if (reverse) {
        cx = -cx;
        cy = -cy;
      }
      const double nx = -cy;
      const double ny = cx;
      // Pixel Y grows downwards: world Y offsets are subtracted.
      const auto at = [&](double du, double dn) {
        return TIntPoint{px + r(du * cx) + r(dn * nx), py - (r(du * cy) + r(dn * ny))};
      };
      // Heading right with g = 3, the tip is at px + 3 and the back corners are at px - 3, three
      // pixels above and below. The arrow adds a notch at -0.75, rounded to px - 1.
      if ((kind == 1 || kind == 4) && rest > 0) {
        const TIntPoint a = at(g, 0);
        const TIntPoint b = at(-g, g);
        const TIntPoint c = at(-g, -g);
        if (kind == 1)
          canvas.Polygon({a, b, at(-g / 4.0, 0), c, a});
        else
          canvas.Polygon({a, b, c, a});
      } else if (kind == 2) {
        canvas.Ellipse({px - g, py - g, px + g, py + g});
      } else if (kind == 3) {
        canvas.Rectangle({px - g, py - g, px + g, py + g});
      }
      if (step <= 0) break;
      run += step;
    }
  }
  canvas.SetPen(oldPen);
  // The pen is restored but the earlier brush is not: the canvas is left with a filled brush in
  // the background colour.
  brush.Color = window->BackgroundColor;
  canvas.SetBrush(brush);
}

}  // namespace ky
