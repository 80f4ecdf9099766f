/*
 * Draws the loads, generators and switched shunts that hang on a bus, and holds what they share:
 * orientation, status box, flow arrows, crossing out and anchoring. A symbol starts at its anchor
 * (X, Y) and extends along its orientation, so the geometry is written as fractions of a signed
 * length. A Draw sets the pen, draws the glyph, refreshes the flow spacing, asks DecideFlows
 * whether arrows are due, then adds the arrows, the status box and last the cross on top. Drawing
 * also leaves state behind: the box centre used by hit tests, the arrow phases carried from one
 * paint to the next, and the generator's radius, which must be computed before its circle is
 * placed.
 */
#include "oneline/symbols/DeviceSymbols.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/FontStyles.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "oneline/DashedDrawing.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/UnlinkedMark.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

namespace {

// Ties go to the even number, so 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return RoundHalfEvenToInt32(v); }

// The graphic object's kinds without fill colour (6).
constexpr std::uint32_t kDeviceKinds = KyGraphicFormatKinds & ~(1u << KyFormatFillColor);

TIntPoint Pixel(const TNWin& window, double x, double y) { return {window.XToPixel(x), window.YToPixel(y)}; }

// The normalised pixel box of two world corners.
TIntRect PixelBox(const TNWin& window, double x1, double y1, double x2, double y2) {
  // The corners may come in any order. Taking the smaller and larger of each coordinate also copes
  // with world y growing upwards while pixel rows grow downwards.
  const TIntPoint a = Pixel(window, x1, y1);
  const TIntPoint b = Pixel(window, x2, y2);
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Back to a black, solid pen one pixel wide, so that a thick, dotted or blinking pen does not leak
// into whatever is drawn next.
void ResetPen(TKyCanvas& canvas) { canvas.SetPen(TKyPen{0, 1, KyPenSolid, false}); }

}  // namespace

// Codes outside 1 to 4, the centred orientation 5 among them, give an empty text.
std::string OrientationText(int orientation) {
  switch (orientation) {
    case 1:
      return "Right";
    case 2:
      return "Up";
    case 3:
      return "Left";
    case 4:
      return "Down";
    default:
      return {};
  }
}

// Text that names no direction, the empty text included, counts as 1 (Right).
std::int16_t OrientationFromText(const std::string& text) { return OrientationOfFirstChar(text, 1); }

// Looks at the first character alone, digit or letter in either case: "Left" and "3" both give 3,
// and "down" gives 4. An empty text is read as a null character, which matches nothing and so
// yields the caller's fallback.
std::int16_t OrientationOfFirstChar(const std::string& text, std::int16_t other) {
  const char c = text.empty() ? '\0' : text[0];
  if (c == '1' || c == 'R' || c == 'r') return 1;
  if (c == '2' || c == 'U' || c == 'u') return 2;
  if (c == '3' || c == 'L' || c == 'l') return 3;
  if (c == '4' || c == 'D' || c == 'd') return 4;
  return other;
}

// ---- Device base ----

const TKyObjectClass& TSwitchedBusObject::StaticClass() {
  // Devices on a bus can be crossed out and show flow arrows on their stub.
  static const TScreenObjectClass cls(
      [] {
        // The two lambdas fill in the specs inside the initialiser of a function-local static, so
        // the class object is built once, on the first call, and asking for the parent's class
        // there makes sure that one exists first.
        TKyObjectClassSpec spec;
        spec.ClassName = "TSwitchedBusObject";
        spec.Parent = &TBasicPwrflowObject::StaticClass();
        return spec;
      }(),
      [] {
        TScreenObjectClassSpec screen{kDeviceKinds, nullptr, "SwitchedBusObject"};
        screen.SupportsXOut = true;
        screen.HasFlowArrows = true;
        return screen;
      }());
  return cls;
}
const TKyObjectClass& TSwitchedBusObject::Class() const { return StaticClass(); }

TSwitchedBusObject::TSwitchedBusObject(TNWin* window, int mode, std::int32_t deviceNumber, double x, double y,
                                       double height, double width, std::int16_t thickness, std::int16_t orientation)
    : TBasicPwrflowObject(window, mode, deviceNumber, x, y, height, width, thickness, orientation) {
  // Devices start out anchored, unlike what the plain base constructor is asked for here; the
  // derived symbols rely on this for following their bus.
  Anchored = true;
}

TSwitchedBusObject::TSwitchedBusObject(TNWin* window, int mode, std::int32_t deviceNumber, const std::string& deviceID,
                                       double x, double y, double height, double width, std::int16_t thickness,
                                       std::int16_t orientation)
    : TSwitchedBusObject(window, mode, deviceNumber, x, y, height, width, thickness, orientation) {
  // The delegated constructor has already run, so the ID is the one thing left to set; it is
  // passed through CutDeviceID first.
  DeviceID = CutDeviceID(deviceID);
}

std::unique_ptr<TScreenObject> TSwitchedBusObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TSwitchedBusObject(*this));
}

// Gives the way from the anchor to the symbol's upper left corner, with y growing upwards. An Up
// symbol 4 wide and 10 high gives (-2, 10): half the width to the left and the full height above.
// For an orientation outside 1 to 4 the outputs are left as they were, so the caller must
// initialise them.
void TSwitchedBusObject::GetTopLeftOffset(double& dx, double& dy) const {
  const double w = GetScaledWidth();
  const double h = GetScaledHeight();
  switch (Orientation) {
    case 1:
      dx = 0, dy = h / 2;
      break;
    case 2:
      dx = -w / 2, dy = h;
      break;
    case 3:
      dx = -w, dy = h / 2;
      break;
    case 4:
      dx = -w / 2, dy = 0;
      break;
    default:
      break;
  }
}

// Half the side of the status box in x units, limited by both the length and the thickness so that
// it fits on the stub. A horizontal symbol 30 long and 10 across gives min(2.001, 1.5) = 1.5. An
// orientation outside the four directions gives 0.
double TSwitchedBusObject::GetStatusBoxHalfSize() const {
  const double w = GetScaledWidth();
  const double h = GetScaledHeight();
  if (AlongX()) return std::min(0.0667 * w, 0.15 * h);
  if (Orientation == 2 || Orientation == 4) return std::min(0.05 * h, 0.25 * w);
  return 0;
}

// The same half side in y units. Multiplying by the ratio of the units per pixel makes the box
// equally many pixels high and wide: with 1 x unit and 2 y units per pixel, a half side of 3
// becomes 6, which is 3 pixels either way. Without a usable x scale the unscaled value is
// returned.
double TSwitchedBusObject::GetStatusBoxScaledHalfSize() const {
  const double h = GetStatusBoxHalfSize();
  if (!Window || !(Window->XUnitsPerPixel() > 0)) return h;
  return h * (Window->YUnitsPerPixel() / Window->XUnitsPerPixel());
}

// A blinking symbol is highlighted during the pass that paints blink colours. When blinking is
// switched off it is highlighted steadily instead, except while erasing.
bool TSwitchedBusObject::IsHighlighted(bool erase) const {
  return Window && Blinking && (Window->PaintingBlinkColors || (!erase && !Window->IsBlinkingEnabled()));
}

// Stores the centre before anything else, even without a window, because StatusBoxContainsPoint
// tests against it. The highlight colour wins over erasing, and erasing wins over the breaker
// colours. If the window is not a generic one, the box is outlined in black and filled with the
// background.
void TSwitchedBusObject::DrawStatusBox(TKyCanvas& canvas, bool erase, double x, double y, bool highlight) {
  StatusCenterX = x;
  StatusCenterY = y;
  const TKyFormGeneric* window = GenericWindow();
  if (!Window) return;
  const double h = GetStatusBoxHalfSize();
  const double hy = GetStatusBoxScaledHalfSize();
  std::int32_t outline = 0;
  std::int32_t fill = Window->BackgroundColor;
  if (highlight) {
    outline = fill = BlinkColor;
  } else if (erase) {
    outline = fill = Window->BackgroundColor;
  } else if (window) {
    // Pair 1 (closed, normally closed) or pair 2 (open, normally closed).
    const std::size_t pair = IsNormallyInService() ? 0 : 1;
    outline = window->BreakerOutlineColors[pair];
    fill = window->BreakerUseFill[pair] ? window->BreakerFillColors[pair] : Window->BackgroundColor;
  }
  // The outline is a fifth of the box's side, at least one pixel. With h = 1.5 and 10 pixels per
  // unit that is 2 * 1.5 * 0.2 * 10 = 6 pixels.
  const int width = std::max(1, static_cast<int>(std::floor(2 * h * 0.2 * Window->XPixelsPerUnit())));
  canvas.SetPen(TKyPen{outline, width, KyPenSolid, false});
  canvas.SetBrush(TKyBrush{fill, false});
  canvas.Rectangle(PixelBox(*Window, x - h, y + hy, x + h, y - hy));
  ResetPen(canvas);
  canvas.SetBrush(TKyBrush{Window->BackgroundColor, false});
}

// Measures from the centre left by the last DrawStatusBox, edges included. It does not ask whether
// the box is on show at present.
bool TSwitchedBusObject::StatusBoxContainsPoint(double x, double y) const {
  return std::abs(x - StatusCenterX) <= GetStatusBoxHalfSize() &&
         std::abs(y - StatusCenterY) <= GetStatusBoxScaledHalfSize();
}

// The lower edges are excluded and the upper ones included, so two boxes that share an edge never
// both claim a point on it.
bool TSwitchedBusObject::ClickBoxContainsPoint(double x, double y) const {
  return ClickCenterX - ClickHalfSize < x && x <= ClickCenterX + ClickHalfSize && ClickCenterY - ClickHalfSize < y &&
         y <= ClickCenterY + ClickHalfSize;
}

// Steps 1, 2, 3, 4 and back to 1; a code outside that range also becomes 1. With apply the change
// goes through SetOrientation and its side effects, without it the field alone is changed.
void TSwitchedBusObject::RotateOrientation(bool apply) {
  const std::int16_t next = Orientation < 1 || Orientation > 3 ? 1 : static_cast<std::int16_t>(Orientation + 1);
  if (apply)
    SetOrientation(next);
  else
    Orientation = next;
}

// Tries the cases in order of priority: highlighted, erasing, out of service, normal. Highlighting
// and erasing both use two extra pixels of width, so an erase also covers the wider stroke that a
// highlight left behind.
void TSwitchedBusObject::SetGlyphPen(TKyCanvas& canvas, bool erase) const {
  const std::int32_t thickness = GetDisplayThickness();
  if (IsHighlighted(erase)) {
    canvas.SetPen(TKyPen{BlinkColor, thickness + 2, KyPenSolid, false});
    return;
  }
  if (erase) {
    canvas.SetPen(TKyPen{Window ? Window->BackgroundColor : 0xFFFFFF, thickness + 2, KyPenSolid, false});
    return;
  }
  const TKyFormGeneric* window = GenericWindow();
  if (window && GetLinkedObject() && !IsInService() && window->DrawsOutOfServiceDotted()) {
    canvas.SetPen(TKyPen{GetDisplayColor(), thickness, KyPenDot, false});
    // The brush is made clear but keeps its colour. It stays that way after the return, so a
    // caller that needs a filled shape must set its own brush afterwards, as DrawGeneratorSymbol
    // does.
    TKyBrush brush = canvas.Brush();
    brush.Clear = true;
    canvas.SetBrush(brush);
    return;
  }
  canvas.SetPen(TKyPen{GetDisplayColor(), thickness, static_cast<std::uint8_t>(GetDisplayPenStyle()), false});
}

// Tests FlowSymbolSpacing, which each Draw refreshes from the display settings just before; called
// earlier, it would judge by the spacing of the previous paint.
bool TSwitchedBusObject::FlowsApply() const {
  const TKyFormGeneric* window = GenericWindow();
  if (!window || window->Mode != KyOnelineRunMode) return false;
  return FlowSymbolSpacing > 0 && GetLinkedObject() && window->Display.ShowAnimatedFlows > 0;
}

// Combines the symbol's own rule with conditional formatting. Forced flow colours bring the arrows
// out even where ownRule is false, and a request to hide flows overrules both. Outside run mode
// the default decision is returned.
TSwitchedBusObject::TFlowDecision TSwitchedBusObject::DecideFlows(bool ownRule) const {
  TFlowDecision flows;
  const TKyFormGeneric* window = GenericWindow();
  if (!window || window->Mode != KyOnelineRunMode) return flows;
  flows.Forced = GetCDFFlowColors(flows.Colors[0], flows.Colors[1]);
  flows.Drawn = (ownRule || flows.Forced) && !GetCDFHideFlows();
  return flows;
}

// Advances one train of arrows and draws it between the two points. The index selects the phase,
// the frame marker and the colour together, so two trains on one symbol, such as MW and Mvar, move
// independently.
void TSwitchedBusObject::AdvanceAndDrawFlows(TKyCanvas& canvas, const TFlowDecision& flows, double value,
                                             double reference, bool reverse, int index, std::int16_t quantity,
                                             bool drawForPTDF, double x1, double y1, double x2, double y2) {
  TKyFormGeneric* window = GenericWindow();
  if (!window) return;
  const TKyFlowDisplay& display = window->Display;
  // Limits the value to twice the reference, sign kept: with a reference of 100, a value of -350
  // becomes -200. Both the speed and the drawing below see the limited value.
  if (std::abs(value) > 2 * reference) value = value < 0 ? -2 * reference : 2 * reference;
  double phase = FlowPhase[static_cast<std::size_t>(index)];
  // The phase moves when animation is on, the display mode is not 2 and the window grants a step
  // for this train's frame marker. Otherwise the arrows are drawn again where they stood.
  if (display.Animate != 0 && display.ShowAnimatedFlows != 2 &&
      window->TakeFlowStep(FlowPhaseFrame[static_cast<std::size_t>(index)])) {
    const double s = window->AnimationSpeed();
    const double factor = window->GetAnimationSpeedFactor();
    // The speed is in proportion to value / reference, thus at most twice s either way after the
    // limit above. A zero reference gives 0 rather than a division by zero.
    phase += FlowStep(reference != 0 ? s * value / reference : 0, s, FlowSymbolSpacing, factor,
                      display.SpeedByFlow != 0);
  }
  DrawDeviceFlowSymbols(canvas, flows.Colors[static_cast<std::size_t>(index)], flows.Forced, drawForPTDF, reference,
                        reverse, display.SymbolKind, value, phase, quantity, x1, y1, x2, y2);
  FlowPhase[static_cast<std::size_t>(index)] = static_cast<float>(phase);
}

// Crosses out the middle of the symbol's body. The arms are measured in pixels, the same across
// and down, so the strokes run at 45 degrees. Half the cross equals the smaller side: a body of 30
// by 10 at one pixel per unit gets a cross 20 pixels wide. The caller's pen is put back at the
// end.
void TSwitchedBusObject::DrawXOut(TKyCanvas& canvas, std::int32_t colour) const {
  if (!Window) return;
  const double w = GetScaledWidth();
  const double h = GetScaledHeight();
  const double s = Sign();
  const double mx = AlongX() ? X + s * w / 2 : X;
  const double my = AlongX() ? Y : Y + s * h / 2;
  const int half = h > w ? Window->XLengthToPixels(w) : Window->YLengthToPixels(h);
  const TIntPoint c = Pixel(*Window, mx, my);
  const TKyPen old = canvas.Pen();
  canvas.SetPen(TKyPen{Window->PaintingBlinkColors && Blinking ? BlinkColor : colour, GetDisplayThickness(),
                       KyPenSolid, false});
  canvas.Polyline({{c.X - half, c.Y - half}, {c.X + half, c.Y + half}});
  canvas.Polyline({{c.X - half, c.Y + half}, {c.X + half, c.Y - half}});
  canvas.SetPen(old);
}

void TSwitchedBusObject::DrawConditionalXOut(TKyCanvas& canvas, bool erase) const {
  std::int32_t colour = 0;
  float magnification = 0;
  if (!Window || !GetCDFXout(colour, magnification)) return;
  // Erasing passes the background colour, but during the blink pass DrawXOut replaces it with the
  // blink colour if the symbol is blinking.
  DrawXOut(canvas, erase ? Window->BackgroundColor : colour);
}

void TSwitchedBusObject::WorldLine(TKyCanvas& canvas, double x1, double y1, double x2, double y2) const {
  if (!Window) return;
  canvas.Polyline({Pixel(*Window, x1, y1), Pixel(*Window, x2, y2)});
}

// The two stored centres are absolute y coordinates, so they must be stretched together with the
// symbol, or the hit tests would look in the old place until the next paint.
void TSwitchedBusObject::ForEachStretchedY(const std::function<void(double&)>& visit) {
  TBasicPwrflowObject::ForEachStretchedY(visit);
  visit(StatusCenterY);
  visit(ClickCenterY);
}

void TSwitchedBusObject::MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  TBasicPwrflowObject::MouseUp(button, shift, px, py);
  // Mode is read after the base has handled the release. In edit mode the overlap is checked once
  // the symbol is no longer being dragged, and not while the window is relinking.
  if (Window && IsEditMode() && Mode != KyObjectModeDragging && !Window->Relinking) VerifyOverlappingObject();
}

// Drops the old anchors first, so the symbol ends up with none, and the result is null, if no bus
// is found. A candidate that is not a bus symbol is ignored, and the window is then searched for
// the symbol of bus DeviceNumber near the anchor point.
TScreenObject* TSwitchedBusObject::AnchorToBus(TScreenObject* candidate) {
  DetachAnchors();
  TScreenObject* anchor = candidate && candidate->IsBusSymbol() ? candidate : nullptr;
  if (!anchor) {
    if (const TKyFormGeneric* window = GenericWindow()) {
      double d = 0;
      anchor = window->FindBusSymbolNear(DeviceNumber, nullptr, X, Y, d);
    }
  }
  if (anchor) AttachToAnchor(anchor, true);
  return anchor;
}

std::string TSwitchedBusObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                               std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeSOOrientation) return OrientationText(Orientation);
  if (fieldType == KyFieldTypeSOID2) return DeviceID;
  return TBasicPwrflowObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

long double TSwitchedBusObject::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  if (fieldType == KyFieldTypeSOOrientation) {
    valid = true;
    // The orientation is returned as its number, whereas SGGetFieldText gives the same field as a
    // word.
    return Orientation;
  }
  return TBasicPwrflowObject::SGGetValue(fieldType, location, mode, valid);
}

// Setting the orientation succeeds for any text, since unrecognised text means Right. The undo
// data is cleared before the change, and the poke region is refreshed after it because it depends
// on the new position of the body.
bool TSwitchedBusObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                     int location) {
  if (fieldType != KyFieldTypeSOOrientation)
    return TBasicPwrflowObject::PutDataText(fieldType, value, extraText, location);
  if (Window) Window->ClearUndo();
  SetOrientation(OrientationFromText(value));
  SetPokeRegion();
  return true;
}

bool TSwitchedBusObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                                std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  // The base gets the first chance; the orientation is handled here if it declines.
  if (TBasicPwrflowObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text))
    return true;
  if (fieldType != KyFieldTypeSOOrientation) return false;
  // The orientation cycles: the yes caption names the next one.
  ask = true;
  const int next = Orientation >= 1 && Orientation <= 3 ? Orientation + 1 : 1;
  const std::string caption = OrientationText(next);
  yesCaption.assign(caption.begin(), caption.end());
  // Both flags together mean a mere query: the caption and ask are filled in and nothing changes.
  // With forceOn alone the given text is applied, in the remaining cases the symbol turns to the
  // next direction.
  if (forceOn && forceOff) return true;
  if (forceOn)
    PutDataText(fieldType, text, {}, location);
  else
    SetOrientation(static_cast<std::int16_t>(next));
  return true;
}

// ---- Load ----

const TKyObjectClass& TLoadGenericObject::StaticClass() {
  static const TKyObjectClass& cls =
      NewSymbolClass("TLoadGenericObject", "LoadGenericObject", TSwitchedBusObject::StaticClass(), kDeviceKinds);
  return cls;
}
const TKyObjectClass& TLoadGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TLoadGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TLoadGenericObject(*this));
}

// The aspect factor is set before the base reads its part. The two integers that follow are
// dropped, but they must be read to keep the stream in step with the record; WriteToStream writes
// zeros in their place.
bool TLoadGenericObject::ReadRecord(TOnelineReader& reader) {
  AspectFactor = 0.2F;
  if (!TSwitchedBusObject::ReadRecord(reader)) return false;
  reader.Int32();
  reader.Int32();
  return !reader.Failed();
}

void TLoadGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TSwitchedBusObject::WriteToStream(writer, formatIndex);
  writer.Int32(0);
  writer.Int32(0);
}

// Gives up to two values to animate; v2 is used by quantity 3 alone, which shows MW and Mvar side
// by side. Loads have no value for PTDF, and both stay 0 while the window uses a uniform fill
// colour.
void TLoadGenericObject::GetFlowValues(double& v1, double& v2) const {
  v1 = v2 = 0;
  const TKyFormGeneric* window = GenericWindow();
  if (!window || window->UsesUniformFillColor()) return;
  const TKyFlowDisplay& d = window->Display;
  switch (window->FlowQuantity()) {
    case KyFlowQuantityPTDF:
      break;
    case KyFlowQuantityMvar:
      v1 = GetRecordValue(KyFieldLoadMVR, 0);
      break;
    case 3:
      v1 = GetRecordValue(KyFieldLoadMW, 0);
      v2 = GetRecordValue(KyFieldLoadMVR, 0);
      break;
    case KyFlowQuantityCustom:
      // Rescaled so that a value equal to the divisor counts as the full flow: 50 with a divisor
      // of 100 and a MaxFlow of 200 gives 100, half speed.
      v1 = d.CustomQuantityDivisor != 0 ? GetRecordValue(KyFieldCustomSingle, 0) * d.MaxFlow / d.CustomQuantityDivisor
                                        : 0;
      break;
    default:
      v1 = GetRecordValue(KyFieldLoadMW, 0);
      break;
  }
}

// An arrow with its tip at y - length. The head reaches back over half the length, where the arrow
// in Draw has a head of a quarter.
void TLoadGenericObject::DrawLoadSymbol(const TNWin& window, TKyCanvas& canvas, double x, double y, double width,
                                        double length) {
  const TIntPoint tip = Pixel(window, x, y - length);
  canvas.Polyline({Pixel(window, x, y), tip});
  canvas.Polyline({tip, Pixel(window, x - width / 2, y - length / 2)});
  canvas.Polyline({tip, Pixel(window, x + width / 2, y - length / 2)});
}

void TLoadGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  TKyFormGeneric* window = GenericWindow();
  if (!Window) return;
  SetPokeRegion();
  if (!erase) DrawUnlinkedMark(*this, canvas);
  SetGlyphPen(canvas, erase);
  // The length carries the direction, so one formula serves both ways along an axis. With X = 100
  // and l = -40 the tip is at 60 and the barbs end at 70.
  const double l = SignedLength();
  const double w = GetScaledWidth();
  const double h = GetScaledHeight();
  double tipX = X, tipY = Y;
  if (AlongX()) {
    tipX = X + l;
    WorldLine(canvas, X, Y, tipX, Y);
    WorldLine(canvas, tipX, Y, X + 0.75 * l, Y + h / 2);
    WorldLine(canvas, tipX, Y, X + 0.75 * l, Y - h / 2);
  } else {
    tipY = Y + l;
    WorldLine(canvas, X, Y, X, tipY);
    WorldLine(canvas, X, tipY, X - w / 2, Y + 0.75 * l);
    WorldLine(canvas, X, tipY, X + w / 2, Y + 0.75 * l);
  }
  ResetPen(canvas);
  if (window) {
    const TKyFlowDisplay& d = window->Display;
    // Must come before FlowsApply on the next line, which refuses flows when the spacing is not
    // positive.
    FlowSymbolSpacing = FlowSpacingOf(d);
    const TFlowDecision flows = DecideFlows(FlowsApply() && d.OnLoads != 0 && d.FlowParameter != 1);
    if (flows.Drawn && IsInService() && !erase) {
      double v1 = 0, v2 = 0;
      GetFlowValues(v1, v2);
      const std::int16_t q = window->FlowQuantity();
      // The train runs over the line from the tip to the bus, and a value of zero or less is
      // passed as reversed. The quantity 3 case adds a second train with its own phase in slot 1.
      AdvanceAndDrawFlows(canvas, flows, v1, d.MaxFlow, v1 <= 0, 0, q, false, tipX, tipY, X, Y);
      if (q == 3)
        AdvanceAndDrawFlows(canvas, flows, v2, d.MaxFlow, v2 <= 0, 1, KyFlowQuantityMvar, false, tipX, tipY, X, Y);
    }
    // The box is shown for an open device, or for all when the window forces it. Its centre at
    // 0.35 of the length keeps it well clear of the arrowhead, which begins at 0.75.
    if (window->ForcesStatusSquares(0) || !IsDeviceClosed())
      DrawStatusBox(canvas, erase, AlongX() ? X + 0.35 * l : X, AlongX() ? Y : Y + 0.35 * l, IsHighlighted(erase));
  }
  DrawConditionalXOut(canvas, erase);
}

// ---- Generator ----

const TKyObjectClass& TGenGenericObject::StaticClass() {
  // The fill colour left out of the common device kinds is added back, since the generator's
  // circle is filled.
  static const TKyObjectClass& cls = NewSymbolClass("TGenGenericObject", "GenGenericObject", TSwitchedBusObject::StaticClass(),
                                                 kDeviceKinds | (1u << KyFormatFillColor));
  return cls;
}
const TKyObjectClass& TGenGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TGenGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TGenGenericObject(*this));
}

bool TGenGenericObject::ReadRecord(TOnelineReader& reader) {
  AspectFactor = 0.5F;
  if (!TSwitchedBusObject::ReadRecord(reader)) return false;
  // The angle read here is kept until a linked generator with voltage on its bus is drawn, which
  // replaces it.
  RotorAngle = reader.Single();
  return !reader.Failed();
}

void TGenGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TSwitchedBusObject::WriteToStream(writer, formatIndex);
  writer.Single(RotorAngle);
}

// Besides the inherited minimum it sets an upper limit: in pixels, the side across may be at most
// two thirds of the length. Beyond that the circle could not grow, because its radius is held to a
// third of the length. A horizontal symbol 30 wide, at 1 x unit and 2 y units per pixel, may be 40
// high, which is 20 pixels against 30.
bool TGenGenericObject::EnforceMinimumSize() {
  bool changed = false;
  if (Window) {
    const double xu = Window->XUnitsPerPixel();
    const double yu = Window->YUnitsPerPixel();
    if (AlongX() && xu > 0) {
      const double limit = GetScaledWidth() * 2.0 / 3.0 * (yu / xu);
      if (GetScaledHeight() > limit) {
        SetScaledHeight(limit);
        changed = true;
      }
    } else if ((Orientation == 2 || Orientation == 4) && yu > 0) {
      const double limit = GetScaledHeight() * 2.0 / 3.0 * (xu / yu);
      if (GetScaledWidth() > limit) {
        SetScaledWidth(limit);
        changed = true;
      }
    }
  }
  // Called whether or not the size was already changed, so that its own limits are applied to the
  // result.
  const bool inherited = TSwitchedBusObject::EnforceMinimumSize();
  return changed || inherited;
}

// The radius in pixels is the smaller of half the thickness and a third of the length, which
// leaves about a third of the length for the stub. A body of 90 by 40 pixels gives min(20, 30) =
// 20. It is rounded in pixels first and then turned into x and y units, so the circle stays round
// when the two scales differ.
void TGenGenericObject::ComputeGeneratorRadius() {
  Radius = 0;
  if (Window) {
    const double xu = Window->XUnitsPerPixel();
    const double yu = Window->YUnitsPerPixel();
    const double w = GetScaledWidth();
    const double h = GetScaledHeight();
    if (xu != 0 && yu != 0) {
      if (AlongX())
        Radius = std::min(Round(h / 2 / yu), Round(w / (3 * xu)));
      else
        Radius = std::min(Round(w / 2 / xu), Round(h / (3 * yu)));
    }
    RadiusX = Radius * xu;
    RadiusY = static_cast<float>(Radius * yu);
  }
}

// Places the circle so that its far side touches the end of the symbol: with X = 0, a width of 90
// and RadiusX = 20, the centre is at 70. Relies on the radii from ComputeGeneratorRadius.
void TGenGenericObject::GetCircleCenter(double& x, double& y) const {
  const double s = Sign();
  x = AlongX() ? X + s * (GetScaledWidth() - RadiusX) : X;
  y = AlongX() ? Y : Y + s * (GetScaledHeight() - RadiusY);
}

void TGenGenericObject::GetFlowValues(double& v1, double& v2) const {
  v1 = v2 = 0;
  const TKyFormGeneric* window = GenericWindow();
  if (!window) return;
  const TKyFlowDisplay& d = window->Display;
  const double reference = d.MaxFlowGenerators;
  // With a uniform fill colour the value comes from the fault current, and the mode selects the
  // location: mode 3 reads 2, mode 4 reads 3, the others read 1.
  if (window->UsesUniformFillColor()) {
    const int mode = window->GetUniformFillMode();
    v1 = GetRecordValue(KyFieldGenFaultPUAmps, mode == 3 ? 2 : mode == 4 ? 3 : 1);
    return;
  }
  switch (window->FlowQuantity()) {
    case KyFlowQuantityPTDF:
      // Multiplied by the same reference that AdvanceAndDrawFlows later divides by, so the speed
      // follows the PTDF itself, whatever the maximum flow is set to.
      v1 = GetRecordValue(KyFieldGenPTDF, 0) * reference;
      break;
    case KyFlowQuantityMvar:
      v1 = GetRecordValue(KyFieldGenMVR, 0);
      break;
    case 3:
      v1 = GetRecordValue(KyFieldGenMW, 0);
      v2 = GetRecordValue(KyFieldGenMVR, 0);
      break;
    case 4:
      v1 = GetRecordValue(KyFieldGenMW, 0);
      v2 = GetRecordValue(KyFieldGenPTDF, 0) * reference;
      break;
    case KyFlowQuantityCustom:
      v1 = d.CustomQuantityDivisor != 0 ? GetRecordValue(KyFieldCustomSingle, 0) * reference / d.CustomQuantityDivisor
                                        : 0;
      break;
    default:
      v1 = GetRecordValue(KyFieldGenMW, 0);
      break;
  }
}

void TGenGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  TKyFormGeneric* window = GenericWindow();
  if (!Window) return;
  SetPokeRegion();
  if (!erase) DrawUnlinkedMark(*this, canvas);
  // Has to precede GetCircleCenter and the stub's end below, which both use the radii.
  ComputeGeneratorRadius();
  const bool highlight = IsHighlighted(erase);
  double cx = 0, cy = 0;
  GetCircleCenter(cx, cy);
  DrawGeneratorSymbol(canvas, erase, cx, cy, highlight);
  // Chosen anew because drawing the circle has changed the pen. The stub ends at the near side of
  // the circle: with a length of 90 and a radius of 20 it runs from 0 to 50.
  SetGlyphPen(canvas, erase);
  const double s = Sign();
  const double endX = AlongX() ? X + s * (GetScaledWidth() - 2 * RadiusX) : X;
  const double endY = AlongX() ? Y : Y + s * (GetScaledHeight() - 2 * RadiusY);
  WorldLine(canvas, X, Y, endX, endY);
  ResetPen(canvas);
  if (!window) return;
  const TKyFlowDisplay& d = window->Display;
  FlowSymbolSpacing = FlowSpacingOf(d);
  const TFlowDecision flows = DecideFlows(FlowsApply() && d.OnGenerators != 0 && d.FlowParameter != 1);
  if (flows.Drawn && !erase) {
    double v1 = 0, v2 = 0;
    GetFlowValues(v1, v2);
    const std::int16_t q = window->FlowQuantity();
    // Generation flows towards the bus: the phase advances with the negated value.
    AdvanceAndDrawFlows(canvas, flows, -v1, d.MaxFlowGenerators, v1 > 0, 0, q, true, endX, endY, X, Y);
    // The second train uses phase slot 1. The subtraction turns quantity 3 into 2 and quantity 4
    // into 1.
    if (q == 3 || q == 4 || q == 6)
      AdvanceAndDrawFlows(canvas, flows, -v2, d.MaxFlowGenerators, v2 > 0, 1, static_cast<std::int16_t>(5 - q), true,
                          endX, endY, X, Y);
  }
  if (window->ForcesStatusSquares(1) || !IsDeviceClosed()) {
    const double l = SignedLength();
    // At 0.18 of the length, with a half side of at most 0.0667 of it, the box stays on the stub,
    // which takes up about a third.
    DrawStatusBox(canvas, erase, AlongX() ? X + 0.18 * l : X, AlongX() ? Y : Y + 0.18 * l, highlight);
  }
  DrawConditionalXOut(canvas, erase);
}

void TGenGenericObject::DrawGeneratorSymbol(TKyCanvas& canvas, bool erase, double x, double y, bool highlight) {
  TKyFormGeneric* window = GenericWindow();
  if (!Window) return;
  double angle = 0;
  // The rotor is turned by its angle when the generator is linked and its bus has more than 0.01
  // per unit voltage; otherwise it is drawn at angle 0. The rotation phase is added for a
  // generator in service but is not stored in RotorAngle.
  if (GetLinkedObject() && GetRecordValue(KyFieldBusPUVolt, 0) > 0.01) {
    RotorAngle = static_cast<float>(GetRecordValue(KyFieldTSGenDelta, 1));
    angle = RotorAngle;
    if (window && IsInService()) angle += window->GeneratorRotationPhase;
  }
  SetGlyphPen(canvas, erase);
  if (highlight || erase) {
    TKyPen pen = canvas.Pen();
    pen.Width = GetDisplayThickness() + 2;
    canvas.SetPen(pen);
  }
  const std::int32_t fill = GetEffectiveFillColor();
  // A negative fill colour means no fill, so the brush is made clear.
  canvas.SetBrush(TKyBrush{fill < 0 ? 0 : fill, fill < 0});
  std::string text;
  double scale = 1.0;
  bool rotate = true;
  bool fit = true;
  // A field chosen for the window takes the place of the "slack" label. Its text stays level while
  // the rotor turns, whereas the label turns along with it.
  if (window && window->GenFieldType != 0 && GetLinkedObject()) {
    text = GetLinkedObject()->SGGetField(static_cast<std::uint16_t>(window->GenFieldType), window->GenFieldLocation,
                                         window->GenFieldDigits, window->GenFieldDecimals);
    text = std::string(TrimBlankView(text));
    scale = window->GetGenFieldSizeScale();
    rotate = false;
    fit = window->GenFieldFit;
  } else if (GetRecordFlag(KyFieldBusSlack, 0)) {
    text = "slack";
  }
  const bool wave = !window || window->DrawsGeneratorWave();
  const TIntPoint c = Pixel(*Window, x, y);
  DrawGeneratorCircle(canvas, c.X, c.Y, Radius, angle, wave, text, scale, rotate, fit, Window->Printing);
  if (window && window->CrossesOutOfServiceGenerators() && GetLinkedObject() && !IsInService()) {
    // Each arm reaches twice the radius from the centre, so the cross stands out beyond the
    // circle: a radius of 20 gives a cross of 80 pixels over a circle of 40.
    const int half = 2 * Radius;
    const TKyPen old = canvas.Pen();
    canvas.SetPen(TKyPen{Color, GetDisplayThickness(), KyPenSolid, false});
    canvas.Polyline({{c.X - half, c.Y - half}, {c.X + half, c.Y + half}});
    canvas.Polyline({{c.X - half, c.Y + half}, {c.X + half, c.Y - half}});
    canvas.SetPen(old);
  }
}

// Works wholly in pixels, with the angle in radians, counterclockwise. The outline comes first, so
// that the brush's fill does not cover the text and the rotor, which are drawn after it.
void TGenGenericObject::DrawGeneratorCircle(TKyCanvas& canvas, int cx, int cy, int r, double angle, bool wave,
                                            const std::string& text, double fontScale, bool rotateText, bool fit,
                                            bool forceStyled) {
  const bool dashed = NeedsDashedDrawing(canvas.Pen(), forceStyled);
  if (dashed)
    DrawDashedEllipse(canvas, cx - r, cy - r, cx + r, cy + r);
  else
    canvas.Ellipse({cx - r, cy - r, cx + r, cy + r});
  // g is half the height of the channel through the rotor and l half its straight length. A radius
  // of 20 gives g = 4 and l = 6.
  const int g = Round(0.2 * r);
  const int l = Round(0.3 * r);
  if (r >= 10 && !text.empty()) {
    TKyFont font = canvas.Font();
    // With the rotor drawn, the text has to fit into the channel: at radius 20 and scale 1 it is 8
    // pixels high and at most 24 wide. Without the rotor it may be 10 high and as wide as the
    // circle, 40. Below a radius of 10 there is no text at all.
    int height = wave ? Round(fontScale * 2 * g) : Round(r * fontScale / 2);
    const int limit = wave ? 4 * l : 2 * r;
    font.Height = height;
    font.Color = canvas.Pen().Color;
    if (canvas.Pen().Width > 1) font.Style = static_cast<std::uint8_t>(font.Style | KyFontBold);
    const bool rotated = rotateText && angle != 0;
    // The font wants tenths of a degree, so an angle of pi / 6 becomes 300.
    font.Escapement = rotated ? Round(angle * 180 / std::numbers::pi * 10) : 0;
    canvas.SetFont(font);
    if (fit) {
      // The width is measured with a blank at each end as margin. Text that is too wide is made
      // lower in proportion: 8 high and 32 wide against a limit of 24 gives a height of 6.
      const int width = canvas.TextExtent(" " + text + " ").X;
      if (width > limit && width > 0) {
        height = static_cast<int>(std::floor(static_cast<double>(height) * limit / width));
        font.Height = height;
        canvas.SetFont(font);
      }
    }
    // Text is placed by its upper edge, so it is raised by half its height to sit on the centre.
    // For turned text that half height is measured along the turned upright direction, which also
    // shifts it sideways.
    int ox = 0, oy = -Round(height / 2.0);
    if (rotated) {
      ox = Round(-std::sin(angle) * height / 2);
      oy = -Round(std::cos(angle) * height / 2);
    }
    const int tw = canvas.TextExtent(text).X;
    canvas.TextOut(cx + ox - tw / 2, cy + oy, text);
  }
  if (r >= 3 && wave) {
    // Builds the rotor outline around (0, 0) with y upwards: a channel edge, then an arc of radius
    // a around the channel's end. With a radius of 20 the first half runs from (-6, -4) to (6,
    // -4), down to (6, -8) and round the right side to (6, 8).
    const double a = 2 * g;
    std::vector<std::pair<double, double>> local;
    local.push_back({-l, -a});
    std::vector<std::pair<double, double>> half{{-l, -g}, {l, -g}, {l, -a}};
    for (int k = 1; k <= 5; ++k) {
      // Five steps of 36 degrees, from 54 down to -90, continue the half circle from the corner
      // (l, -a) to (l, a).
      const double phi = std::numbers::pi / 2 - k * std::numbers::pi / 5;
      half.push_back({l + a * std::cos(phi), -a * std::sin(phi)});
    }
    local.insert(local.end(), half.begin(), half.end());
    // The other half is the first one reflected through the centre. Its last point falls on the
    // starting point, which closes the outline.
    for (const auto& [px, py] : half) local.push_back({-px, -py});
    const double co = std::cos(angle);
    const double si = std::sin(angle);
    std::vector<TIntPoint> points;
    // Turns each point by the angle and then flips y, because pixel rows grow downwards.
    for (const auto& [px, py] : local) points.push_back({cx + Round(co * px - si * py), cy - Round(si * px + co * py)});
    if (dashed)
      DrawDashedPolyline(canvas, points);
    else
      canvas.Polyline(points);
  }
  TKyFont font = canvas.Font();
  // Done even when no text was drawn, so that later text on this canvas is level. The height,
  // colour and bold style set above remain.
  font.Escapement = 0;
  canvas.SetFont(font);
}

// ---- Switched shunt ----

const TKyObjectClass& TSwitchedShuntGenericObject::StaticClass() {
  static const TKyObjectClass& cls = NewSymbolClass("TSwitchedShuntGenericObject", "SwitchedShuntGenericObject",
                                                 TSwitchedBusObject::StaticClass(), kDeviceKinds);
  return cls;
}
const TKyObjectClass& TSwitchedShuntGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TSwitchedShuntGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TSwitchedShuntGenericObject(*this));
}

bool TSwitchedShuntGenericObject::ReadRecord(TOnelineReader& reader) {
  AspectFactor = 0.3F;
  if (!TSwitchedBusObject::ReadRecord(reader)) return false;
  // The integer after the common part is read and dropped to keep the stream in step, matching the
  // zero written by WriteToStream.
  reader.Int32();
  return !reader.Failed();
}

void TSwitchedShuntGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TSwitchedBusObject::WriteToStream(writer, formatIndex);
  writer.Int32(0);
}

std::string TSwitchedShuntGenericObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                        std::uint8_t decimals, int reserved) const {
  // The device ID field is empty for a switched shunt, whatever DeviceID holds.
  if (fieldType == KyFieldTypeSOID2) return {};
  return TSwitchedBusObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// The sign is turned round: a shunt giving 50 Mvar yields -50, which Draw passes on as reversed.
// Quantities other than Mvar, 3 and custom give 0, and with it no arrows unless formatting forces
// them.
double TSwitchedShuntGenericObject::GetFlowValue() const {
  const TKyFormGeneric* window = GenericWindow();
  if (!window || window->UsesUniformFillColor()) return 0;
  const TKyFlowDisplay& d = window->Display;
  switch (window->FlowQuantity()) {
    case KyFlowQuantityMvar:
    case 3: {
      const double q = GetRecordValue(KyFieldSSAMVR, 0);
      // The test keeps a zero from turning into a negative zero.
      return q != 0 ? -q : 0;
    }
    case KyFlowQuantityCustom:
      return d.CustomQuantityDivisor != 0
                 ? -GetRecordValue(KyFieldCustomSingle, 0) * d.MaxFlow / d.CustomQuantityDivisor
                 : 0;
    default:
      return 0;
  }
}

// The sign of the present Mvar decides, and at zero the limits do: a range of -50 to 0 draws a
// coil, while 0 to 0 draws a capacitor. A symbol without a linked object is drawn as a capacitor.
bool TSwitchedShuntGenericObject::DrawsCapacitor() const {
  if (!GetLinkedObject()) return true;
  const double q = GetRecordValue(KyFieldSSAMVR, 0);
  if (q != 0) return q >= 0;
  return GetRecordValue(KyFieldSSMaxMVR, 0) > 0 || GetRecordValue(KyFieldSSMinMVR, 0) >= 0;
}

void TSwitchedShuntGenericObject::DrawShuntGlyph(TKyCanvas& canvas, bool capacitor) const {
  if (!Window) return;
  const bool alongX = AlongX();
  const double s = Sign();
  const double l = SignedLength();
  const double d = alongX ? GetScaledHeight() : GetScaledWidth();
  // The offset at which neighbouring coil loops cross. A loop is 0.18 of the length wide and the
  // crossing lies 0.06 from its middle, so the height is d / 2 * sqrt(1 - (0.06 / 0.09)^2), about
  // 0.3727 d. The sign follows the axis and direction, because the arcs must start and end on the
  // proper side.
  const double k = (alongX ? 1 : -1) * 0.37267799625 * d * s;
  // Maps a fraction t of the length and a distance c across to a pixel, so the glyph below is
  // written once for all directions.
  const auto at = [&](double t, double c) {
    return alongX ? Pixel(*Window, X + t * l, Y + c) : Pixel(*Window, X + c, Y + t * l);
  };
  const auto box = [&](double t1, double t2) {
    const TIntPoint a = at(t1, -d / 2);
    const TIntPoint b = at(t2, d / 2);
    return TIntRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  };
  const bool dashed = NeedsDashedDrawing(canvas.Pen(), Window->Printing);
  const auto arc = [&](const TIntRect& r, TIntPoint a, TIntPoint b) {
    if (dashed)
      DrawDashedArc(canvas, r.Left, r.Top, r.Right, r.Bottom, a.X, a.Y, b.X, b.Y);
    else
      canvas.Arc(r, a, b);
  };
  if (capacitor) {
    canvas.Polyline({at(0, 0), at(0.55, 0)});
    canvas.Polyline({at(0.55, -d / 2), at(0.55, d / 2)});
    // The curved plate is half an ellipse around 0.75 whose top at 0.65 meets the second lead. The
    // order of the end points decides which half is drawn, so it is swapped between the axes and
    // changes with s.
    if (alongX)
      arc(box(0.65, 0.85), at(0.75, s * d / 2), at(0.75, -s * d / 2));
    else
      arc(box(0.65, 0.85), at(0.75, -s * d / 2), at(0.75, s * d / 2));
    canvas.Polyline({at(0.65, 0), at(1, 0)});
  } else {
    canvas.Polyline({at(0, 0), at(0.4, 0)});
    // Three loops that overlap by 0.06 of the length. Each arc ends where the next one begins, at
    // 0.55 and 0.67, so the coil is one unbroken line.
    arc(box(0.4, 0.58), at(0.4, 0), at(0.55, k));
    arc(box(0.52, 0.7), at(0.55, k), at(0.67, k));
    arc(box(0.64, 0.82), at(0.67, k), at(0.82, 0));
    canvas.Polyline({at(0.82, 0), at(1, 0)});
  }
}

void TSwitchedShuntGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  TKyFormGeneric* window = GenericWindow();
  if (!Window) return;
  SetPokeRegion();
  if (!erase) DrawUnlinkedMark(*this, canvas);
  SetGlyphPen(canvas, erase);
  DrawShuntGlyph(canvas, DrawsCapacitor());
  ResetPen(canvas);
  if (!window) return;
  const TKyFlowDisplay& d = window->Display;
  FlowSymbolSpacing = FlowSpacingOf(d);
  const double l = SignedLength();
  const double endX = AlongX() ? X + l : X;
  const double endY = AlongX() ? Y : Y + l;
  const double v = GetFlowValue();
  // Besides the conditions of the other symbols, the shunt's own rule asks for animation to be
  // switched on and a value other than zero.
  const TFlowDecision flows = DecideFlows(FlowsApply() && d.Animate != 0 && d.OnShunts != 0 && d.FlowParameter != 1 &&
                                          v != 0);
  if (flows.Drawn && !erase) {
    std::int16_t q = window->FlowQuantity();
    // A shunt has no MW part, so the combined quantity is drawn as Mvar alone.
    if (q == 3) q = KyFlowQuantityMvar;
    AdvanceAndDrawFlows(canvas, flows, v, d.MaxFlow, v <= 0, 0, q, false, endX, endY, X, Y);
  }
  // At 0.2 of the length the box sits on the first lead, ahead of both the coil at 0.4 and the
  // plate at 0.55.
  if (window->ForcesStatusSquares(2) || !IsDeviceClosed())
    DrawStatusBox(canvas, erase, AlongX() ? X + 0.2 * l : X, AlongX() ? Y : Y + 0.2 * l, IsHighlighted(erase));
  DrawConditionalXOut(canvas, erase);
}

}  // namespace ky
