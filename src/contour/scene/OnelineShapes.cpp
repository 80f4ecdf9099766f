/*
 * Draws the shapes of the oneline scene: branch flow symbols, element value texts, pie charts,
 * linked shapes with their injection group and substation forms, and flow arrows. Prepare
 * refreshes the state that the draw steps then read, such as the dash style, the pie radius and
 * the cleared label, so it has to run before them in a frame. The filled faces, the outlines and
 * the texts are separate steps over the same geometry. Captions are drawn by label objects which
 * each shape creates empty and fills anew when it draws. Some steps leave the device matrix moved,
 * so they come last in their callers.
 */
#include "contour/scene/OnelineShapes.h"

#include <algorithm>
#include <cmath>

#include "contour/scene/OGLScene.h"
#include "contour/scene/SceneDevice.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

// A partial disk in the quadric convention: angles from +y, clockwise, in degrees.
void OnelineShapesPartialDisk(TSceneDevice& d, double radius, int slices, double start, double sweep) {
  // An empty sector draws nothing, so a pie at 0 or at the full circle may pass a sweep of 0 for
  // one of its two parts. The slice count is that of a whole circle: 12 slices over a sweep of 100
  // degrees give 3.33, rounded up to 4.
  if (sweep <= 0 || radius <= 0) return;
  const int n = std::max(1, static_cast<int>(std::ceil(slices * sweep / 360)));
  d.Begin(TScenePrimitive::TriangleFan);
  d.Vertex(0, 0, 0);
  for (int i = 0; i <= n; ++i) {
    const double a = (start + sweep * i / n) * M_PI / 180;
    d.Vertex(radius * std::sin(a), radius * std::cos(a), 0);
  }
  d.End();
}

void OnelineShapesCircle(TSceneDevice& d, TScenePrimitive kind, double radius, int slices) {
  d.Begin(kind);
  if (kind == TScenePrimitive::TriangleFan) d.Vertex(0, 0, 0);
  const int n = std::max(3, slices);
  // The loop includes i = n, which repeats the first rim point. A triangle fan needs it to close
  // its last slice; a line loop closes by itself and only gains a segment of no length.
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * M_PI * i / n;
    d.Vertex(radius * std::cos(a), radius * std::sin(a), 0);
  }
  d.End();
}

std::u16string OnelineShapesFixed(double v) { return UTF8ToWide(TrimBlank(FormatRealFixedPrecision(7, 2, v))); }

// The label starts with an empty text; OnelineShapesGlyphs gives it the text and the box width at
// each drawing.
std::unique_ptr<T3DTextObject> OnelineShapesLabel(TOGLScene* scene, TKyObject* linked, int layer) {
  return T3DTextObject::CreateLabel(scene, u"", linked, layer);
}

// A label text's glyphs: the text and box width set, then only the glyphs.
void OnelineShapesGlyphs(T3DTextObject& text, const std::u16string& value, double width) {
  text.SetText(value);
  text.SetBoxWidth(width);
  text.DrawGlyphs();
}

}  // namespace

// ---- Branches ----

double WrapArrowPhase(double v, double spacing) {
  // A spacing of 0 would divide by zero below, so the phase is returned as it is. A phase equal to
  // the spacing also counts as inside.
  if (spacing == 0 || (v >= 0 && v <= spacing)) return v;
  // The fraction keeps the sign of v, so a negative one is lifted by a whole spacing. With a
  // spacing of 40, a phase of 45 becomes 5 and a phase of -10 becomes 30, which lets symbols run
  // backwards without a jump.
  double f = v / spacing - std::trunc(v / spacing);
  if (f < 0) f += 1;
  return spacing * f;
}

int T3DBranchObject::GetDetailLevel() const { return BreakerDetailLevel(GetEyeDistanceSquared(), Height); }

// The dash style is chosen at every frame, so a branch that returns to service, or a scene whose
// DashOutagedBranches is switched off, goes back to a style of 0.
void T3DBranchObject::Prepare() {
  T3DLineObject::Prepare();
  DashStyle = Scene && Scene->DashOutagedBranches && !IsInService() ? 6 : 0;
}

// Copies the scene's flow symbol settings into the arrow fields before the line's own DrawBody
// runs, so a change of the settings shows at the next drawing. With no scene or no flow symbols
// only the style is reset to 0, and the offset stays where it was.
void T3DBranchObject::DrawBody() {
  if (!Scene || Scene->FlowSymbols <= 0) {
    ArrowStyle = 0;
  } else {
    ArrowStyle = Scene->FlowSymbolStyle;
    ArrowSize = Scene->FlowSymbolSize;
    // The density is a count that divides a length of 40: a density of 10 puts the symbols 4
    // apart. A density of 0 or below gives a spacing of 0, which WrapArrowPhase accepts.
    ArrowSpacing = Scene->FlowDensity > 0 ? 40.0F / static_cast<float>(Scene->FlowDensity) : 0.0F;
    ArrowFilled = Scene->FlowSymbolFilled != 0;
    const TFlowMotion m = GetFlowMotion();
    // The root makes the area of a symbol, not its length, follow the factor: a factor of 4
    // doubles the size. ArrowSize must be taken from the scene just before, or the scaling would
    // pile up from frame to frame.
    ArrowSize = static_cast<float>(ArrowSize * std::sqrt(std::fabs(m.SizeFactor)));
    // Frames drawn with an animation step (seconds since the last) move the symbols.
    if (Scene->AnimationTime >= 0)
      ArrowOffset = WrapArrowPhase(m.Direction > 0 ? ArrowOffset + m.Step : ArrowOffset - m.Step, ArrowSpacing);
    // A direction of 0 counts as backward here and in the offset above, so both agree on which way
    // the symbols go.
    ArrowForward = m.Direction > 0;
  }
  T3DLineObject::DrawBody();
}

// Places a coil at the middle of a segment, with the segment's length and its slope in degrees.
// From (0, 0) to (3, 4) the middle is (1.5, 2), the length 5 and the angle about 53.1.
TCoilPlace CoilPlaceOf(double x1, double y1, double x2, double y2) {
  TCoilPlace c;
  c.X = (x1 + x2) / 2;
  c.Y = (y1 + y2) / 2;
  c.Length = std::hypot(x2 - x1, y2 - y1);
  // The coil's own constant (180 / 3.1415) is kept: the drawing of the diagram uses it too.
  if (c.Length > 0) c.Angle = std::asin(std::clamp((y2 - y1) / c.Length, -1.0, 1.0)) * 57.2974693617698;
  return c;
}

// The coil in its own units: three peaks of height 1 at -0.5, 0 and 0.5, on a base line that runs
// from -0.75 to 0.75.
std::array<TVec3, 7> CoilZigZag() {
  return {TVec3{-0.75, 0, 0}, {-0.5, 1, 0}, {-0.25, 0, 0}, {0, 1, 0}, {0.25, 0, 0}, {0.5, 1, 0}, {0.75, 0, 0}};
}

// ---- Analog fields ----

std::u16string ElementFieldText(const TKyObject& element, int fieldType, int location, int digits, int decimals) {
  const std::string value = element.SGGetField(static_cast<std::uint16_t>(fieldType), location,
                                               static_cast<std::uint8_t>(std::clamp(digits, 0, 255)),
                                               static_cast<std::uint8_t>(std::clamp(decimals, 0, 255)));
  const std::u16string unit = UTF8ToWide(std::string(KyFieldCapRec(fieldType).Unit));
  return ExpandCaptionPlaceholders(FieldElementText(UTF8ToWide(TrimBlank(value)), unit));
}

// A negative background means none. Any other value is the colour itself, so 0 is a real
// background colour and not a missing one.
T3DPowerAnaObject::T3DPowerAnaObject(TOGLScene* scene, int layer, TKyObject* element, double x, double y, double z,
                                     std::uint8_t r, std::uint8_t g, std::uint8_t b, TRotation rotation,
                                     float textHeight, int ownerKind, int fieldType, int location, int digits,
                                     int decimals, std::int64_t background)
    : T3DAnalogObject(scene, layer, element, x, y, z, r, g, b, rotation, textHeight, digits, decimals, background >= 0,
                      background >= 0 ? static_cast<TKyColor>(background) : 0),
      OwnerKind(static_cast<std::uint8_t>(ownerKind)),
      FieldType(static_cast<std::int16_t>(fieldType)),
      Location(static_cast<std::int16_t>(location)) {}

std::u16string T3DPowerAnaObject::ElementText() const {
  if (!LinkedObject) return {};
  return ElementFieldText(*LinkedObject, FieldType, Location, Value1, Value2);
}

double MeasuredFieldRight(double x1, double advanceWidth, double fontSize, double zoom, double unitsPerPixelX) {
  // The font size is rounded to a whole number after the zoom, so the field's width grows in
  // steps. With x1 = 100, an advance of 5, a font of 10, a zoom of 1.25 and 0.5 units per pixel,
  // 12.5 rounds to 13 and the right edge is 100 + 5 * 13 * 0.5 * 0.825 = 126.8125.
  return x1 + advanceWidth * std::round(fontSize * zoom) * unitsPerPixelX * 0.825;
}

// ---- Pie charts ----

T3DPieChartObject::T3DPieChartObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y,
                                     double baseRadius, int lineWidth)
    : T3DGraphObject(scene, layer, linkedObject, x, y, 0, 0, 0, 0, TRotation{}, static_cast<float>(baseRadius),
                     static_cast<float>(baseRadius), 0, lineWidth),
      TopText(OnelineShapesLabel(scene, linkedObject, layer)),
      BottomText(OnelineShapesLabel(scene, linkedObject, layer)),
      PercentText(OnelineShapesLabel(scene, linkedObject, layer)) {
  Unlit = false;
}

// The value of a pie that has none of its own: 0, at its plain size, in opaque cyan and without
// the percent text.
double T3DPieChartObject::GetValue(bool& showPercent, double& sizeFactor, TRGBA& colour) {
  showPercent = false;
  sizeFactor = 1;
  colour = {0, 255, 255, 255};
  return 0;
}

void T3DPieChartObject::GetValueColor(bool, double& sizeFactor, bool& showPercent, double, TRGBA& colour) {
  sizeFactor = 1;
  showPercent = false;
  colour = {0, 255, 255, 255};
}

int T3DPieChartObject::GetDetailLevel() const { return PieDetailLevel(GetEyeDistanceSquared(), Height, StackWidth); }

int T3DPieChartObject::DiskSlices() const {
  // The table is indexed by detail level, and levels above 4 use 12 as well. The scene's curve
  // resolution then scales the count: level 3 at a resolution of 1.5 gives 8 * 1.5 = 12 slices.
  static constexpr int kSlices[] = {12, 5, 6, 8, 12};
  const int k = DetailLevel <= 4 ? kSlices[DetailLevel] : 12;
  return static_cast<int>(std::lround(k * (Scene ? Scene->CurveResolution : 1)));
}

void T3DPieChartObject::Prepare() {
  bool show = false;
  double s = 1;
  Value = static_cast<float>(GetValue(show, s, ValueColor));
  ShowPercent = show;
  // The scaled radius goes to StackWidth and Width keeps the base radius, so the factor never
  // builds up: a Width of 10 with a factor of 1.5 gives 15 at every frame. It is set before the
  // base Prepare because GetDetailLevel reads StackWidth.
  StackWidth = static_cast<float>(s * Width);
  Depth = StackWidth;
  T3DGraphObject::Prepare();
}

bool T3DPieChartObject::HasOverlay() const {
  return DetailLevel > 0 && (ShowPercent || ShowsTopText() || ShowsBottomText());
}

void T3DPieChartObject::DrawBody() {
  if (DetailLevel == 0) return;
  SetupDraw(true, false, true, false, true);
  // Only a pie standing on a stack with some height is lit; a flat one shows its plain colours.
  Unlit = !(Stack && Height > 0);
  T3DGraphObject::DrawBody();
  // The disk lies on top of the stack, so it is drawn only when the camera is at or above that
  // height, or when the pie is flat. With an overlay it is left to DrawOutline, which draws it
  // without this test.
  if (!HasOverlay() && (Scene->CameraZ >= Height || Height == 0)) DrawDisk();
}

void T3DPieChartObject::DrawOutline() {
  SetupDraw(false, false, true, false, true);
  ApplyColorAlpha(ColorValue(), GetStackAlpha(), 0);
  DrawDisk();
}

// Draws a ring and a sector in the value's colour and fills the rest inside the ring with the
// background colour. The matrix is neither pushed nor popped, so the shift and the turn remain
// afterwards; both callers make this their last step.
void T3DPieChartObject::DrawDisk() {
  TSceneDevice& d = Device();
  const int n = DiskSlices();
  const std::uint8_t alpha = GetStackAlpha();
  const double r = StackWidth;
  d.Translate(0, 0, Height);
  ApplyColorAlpha(RGBAToColor(ValueColor), alpha, 0);
  d.Disk(0.85 * r, r, n, 1);
  // The sector and the background part share the circle: a sweep of 90 leaves 270 for the
  // background, which starts where the sector ends. At a sweep of 0 or 360 one of the two is empty
  // and is skipped. The background stops at 0.85 of the radius so that the ring stays visible.
  const TPieSector sector = PieSectorOf(Value);
  d.Rotate(sector.Turn, 0, 0, 1);
  OnelineShapesPartialDisk(d, r, n, 0, sector.Sweep);
  ApplyColorAlpha(RGBAToColor(Scene->BackgroundColor), alpha, 0);
  OnelineShapesPartialDisk(d, 0.85 * r, n, sector.Sweep, 360 - sector.Sweep);
  ApplyColorAlpha(ColorValue(), alpha, 0);
}

void T3DPieChartObject::DrawOverlay() {
  SetupDraw(false, false, true, false, false);
  TSceneDevice& d = Device();
  const double r = StackWidth;
  d.Translate(0, 0, Height);
  const bool texts = Scene->FontType != 0;
  // Draws one caption centred on the pie's axis. The glyphs are scaled by 0.25 * r, so the text is
  // moved left by half its scaled width: with r = 10 and a measured width of 4 it is 10 wide and
  // starts at -5. The matrix is restored for the next caption.
  const auto band = [&](T3DTextObject& text, const std::u16string& value, double y) {
    d.PushMatrix();
    d.Translate(0, y, 0);
    const double w = Scene->MeasureTextWidth(value, text.Font);
    d.Translate(-0.5 * 0.25 * r * w, 0, 0);
    d.Scale(0.25 * r, 0.255 * r, 0);
    OnelineShapesGlyphs(text, value, w);
    d.PopMatrix();
  };
  if (texts && ShowsTopText()) band(*TopText, GetTopText(), 0.655 * r);
  if (texts && ShowsBottomText()) band(*BottomText, GetBottomText(), -0.75 * r);
  // The percent part moves the matrix without restoring it, so it has to follow the two captions.
  if (!ShowPercent || !texts) return;
  // At low detail a stippled line from -0.75 to 0.75 of the radius, through the centre, stands in
  // for the percent text. The stipple and the line width are put back before leaving, since they
  // would otherwise carry over to later drawing.
  if (DetailLevel <= 2) {
    d.Translate(-0.75 * r, -0.35 * r, 0);
    d.Enable(TSceneCap::LineStipple, true);
    d.LineStipple(1, 0xCCCC);
    d.LineWidth(3);
    DrawSegments(d, {{0, 0.35 * r, 1.5 * r, 0.35 * r}});
    d.Enable(TSceneCap::LineStipple, false);
    d.LineWidth(1);
    return;
  }
  d.Translate(0, -0.5 * r, 0);
  const std::u16string text = PiePercentText(Value);
  const double w = Scene->MeasureTextWidth(text, PercentText->Font);
  d.Translate(-0.5 * 0.8 * r * w, 0, 0);
  d.Scale(0.8 * r, 1.25 * r, 0);
  OnelineShapesGlyphs(*PercentText, text, w);
}

// ---- Linked shapes ----

int LinkedShapeStackShape(int shape) {
  switch (shape) {
    case 0: return 1;
    case 2: return 4;
    case 4: return 3;
    default: return 2;
  }
}

double LinkedShapeLabelWidth(double measured, double textWidth) {
  // Only two widths are possible, whatever the exact measure: for a text width of 100, a label
  // measuring 1 or more gets 65 and a shorter one 20.
  return (measured >= 1 ? 0.65 : 0.2) * textWidth;
}

T3DLinkedShapeTextObject::T3DLinkedShapeTextObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x,
                                                   double y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                                   double rotationZ, double width, double depth, double textSize,
                                                   int lineWidth, int labelSource, int shape, int labelFormat,
                                                   TRGBA textColor)
    : T3DGraphObject(scene, layer, linkedObject, x, y, 0, r, g, b, TRotation{0, 0, rotationZ},
                     static_cast<float>(width), static_cast<float>(depth), 0, lineWidth),
      LabelSource(static_cast<std::uint8_t>(labelSource)),
      LabelFormat(static_cast<std::uint8_t>(labelFormat)),
      Shape(static_cast<std::uint8_t>(shape)),
      TextSize(static_cast<float>(textSize)),
      TextColor(textColor),
      FillColor{r, g, b, 255},
      SecondFillColor{r, g, b, 255},
      LabelText(OnelineShapesLabel(scene, linkedObject, layer)) {
  LabelText->TextHeight = TextSize;
}

int T3DLinkedShapeTextObject::GetDetailLevel() const {
  return GeneratorDetailLevel(GetEyeDistanceSquared(), Height, Depth);
}

void T3DLinkedShapeTextObject::Prepare() {
  T3DGraphObject::Prepare();
  // The label lasts one frame. It has to be set again after this call, or DrawOverlay draws no
  // text.
  Label.clear();
  Unlit = Height == 0;
}

void T3DLinkedShapeTextObject::DrawBody() {
  // A shape without height has no body; its face comes from DrawOutline alone.
  if (Height <= 0) return;
  SetupDraw(true, true, true, true, true);
  TSceneDevice& d = Device();
  d.PushMatrix();
  // The shape's origin is its corner, so the body is moved to the middle of the width and depth
  // and halved in X and Y. The Z scale stays 1 to keep the full height.
  d.Translate(0.5 * Width, 0.5 * Depth, 0);
  d.Scale(0.5, 0.5, 1);
  T3DGraphObject::DrawBody();
  d.PopMatrix();
}

// SetupDraw runs between two opposite shifts, so a rotation it applies turns the shape about its
// centre and not its corner. The matrix stays changed for the caller, which then draws in corner
// coordinates.
void T3DLinkedShapeTextObject::TurnAboutCentre(bool withColor) {
  TSceneDevice& d = Device();
  d.Translate(0.5 * Width, 0.5 * Depth, 0);
  SetupDraw(withColor, false, true, true, false);
  d.Translate(-0.5 * Width, -0.5 * Depth, 0);
}

// Draws the shape at height z, either filled (Polygon) or as an edge (LineLoop), from the same
// points so that the two match. Shape numbers without a case draw nothing.
void T3DLinkedShapeTextObject::ShapeVertices(TScenePrimitive kind, double z) {
  TSceneDevice& d = Device();
  const double w = Width, dp = Depth;
  const auto poly = [&](std::initializer_list<std::pair<double, double>> pts) {
    d.Begin(kind);
    for (const auto& [x, y] : pts) d.Vertex(x, y, z);
    d.End();
  };
  switch (Shape) {
    case 0: poly({{0, 0}, {w, 0}, {w, dp}, {0, dp}}); break;
    case 1:
      d.PushMatrix();
      d.Translate(0.5 * w, 0.5 * dp, z);
      d.Scale(0.5 * w, 0.5 * dp, 1);
      // The circle helper adds a centre point only for a fan, so a filled ellipse is asked for as
      // a fan. It draws at Z 0, which is why z went into the shift above.
      OnelineShapesCircle(d, kind == TScenePrimitive::Polygon ? TScenePrimitive::TriangleFan : kind, 1, Slices);
      d.PopMatrix();
      break;
    case 2: poly({{0, 0}, {w, 0}, {w / 2, dp}}); break;
    case 4: {
      d.Begin(kind);
      for (const TVec3& p : RoundedRectangleOutline(w, dp)) d.Vertex(p.X, p.Y, z);
      d.End();
      break;
    }
    case 9: {
      // The diamond is split at a height of SplitFraction times the depth: with a depth of 10 and
      // a fraction of 0.3 the halves meet at 3. When filled, the upper half takes the current
      // colour and the lower one SecondFillColor, which stays current afterwards. The edge is a
      // single loop around both.
      const double e = SplitFraction * dp;
      d.PushMatrix();
      d.Translate(-0.5 * w, 0.5 * dp, 0);
      if (kind == TScenePrimitive::Polygon) {
        poly({{w, e}, {0.5 * w, dp}, {0, e}});
        ApplyColorAlpha(RGBAToColor(SecondFillColor), GetStackAlpha(), 0);
        poly({{0, e}, {0.5 * w, 0}, {w, e}});
      } else {
        poly({{w, e}, {0.5 * w, dp}, {0, e}, {0.5 * w, 0}});
      }
      d.PopMatrix();
      break;
    }
    default: break;
  }
}

// Despite its name this fills the face of the shape; the edge line belongs to DrawOverlay.
void T3DLinkedShapeTextObject::DrawOutline() {
  TurnAboutCentre(true);
  ApplyColorAlpha(RGBAToColor(FillColor), GetStackAlpha(), 0);
  Device().PolygonMode(2);
  ShapeVertices(TScenePrimitive::Polygon, Height);
}

void T3DLinkedShapeTextObject::DrawOverlay() {
  TSceneDevice& d = Device();
  if (Unlit) d.Enable(TSceneCap::Lighting, false);
  TurnAboutCentre(false);
  if (LineWidth > 0) {
    d.LineWidth(LineWidth);
    ApplyColorAlpha(OutlineColor(), GetStackAlpha(), 0);
    ShapeVertices(TScenePrimitive::LineLoop, Height);
    d.LineWidth(1);
  }
  if (!Label.empty() && LabelText) {
    ApplyColorAlpha(RGBAToColor(TextColor), GetStackAlpha(), 0);
    d.PolygonMode(2);
    d.Translate(0.5 * Width, 0.5 * Depth, Height);
    const double t = LinkedShapeLabelWidth(Scene->MeasureTextWidth(Label, LabelText->Font), TextWidth);
    d.Translate(-0.6 * t, -0.425 * TextSize, 0);
    OnelineShapesGlyphs(*LabelText, Label, t);
  }
  // Lighting follows the scene's setting again, so that an unlit shape does not switch it off for
  // whatever is drawn next.
  if (Scene->LightingEnabled) d.Enable(TSceneCap::Lighting, true);
}

T3DInjectionGroupObject::T3DInjectionGroupObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x,
                                                 double y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                                 double rotationZ, double width, double depth, double textSize,
                                                 int lineWidth, int labelSource, int shape, int labelFormat,
                                                 TRGBA textColor)
    : T3DLinkedShapeTextObject(scene, layer, linkedObject, x, y, r, g, b, rotationZ, width, depth, textSize,
                               lineWidth, labelSource, shape, labelFormat, textColor),
      GenText(OnelineShapesLabel(scene, linkedObject, layer)),
      LoadText(OnelineShapesLabel(scene, linkedObject, layer)) {}

void T3DInjectionGroupObject::DrawOverlay() {
  TSceneDevice& d = Device();
  const double w = Width, dp = Depth, s = TextSize;
  // Pushes a matrix placed relative to the shape's corner (X, Y). Each use must be closed by a
  // PopMatrix, as the three places below do.
  const auto at = [&](double x, double y, double sx, double sy) {
    d.PushMatrix();
    d.Translate(X + x, Y + y, 0);
    d.Scale(sx, sy, sy == 0 ? 0 : 1);
  };
  if (HasGeneration) {
    ApplyColor(0, 0);
    at(0.125 * w, 0.8 * dp, 0.1, 0.1);
    OnelineShapesCircle(d, TScenePrimitive::LineLoop, dp, Slices);
    d.Begin(TScenePrimitive::LineLoop);
    for (const TVec3& p : GeneratorGlyphLoop(dp, RotationZ)) d.Vertex(p.X, p.Y, 0);
    d.End();
    d.PopMatrix();
  }
  if (HasLoad) {
    ApplyColor(0, 0);
    at(0.125 * w, 0.3 * dp, 0.125, 0.125);
    // A downward arrow: a stem of length w and two strokes from its tip, all reduced to an eighth
    // by the scale.
    DrawSegments(d, {{0, 0, 0, -w}, {0, -w, -0.5 * dp, -0.65 * w}, {0, -w, 0.5 * dp, -0.65 * w}});
    d.PopMatrix();
  }
  // The scene's own unit text wins; MW is used only when that text is empty.
  const std::u16string unit = Scene->FlowTexts[0].empty() ? u"MW" : Scene->FlowTexts[0];
  const auto total = [&](T3DTextObject& text, double mw, double y) {
    ApplyColor(0, 0);
    at(0.35 * w, y, 0.65 * s, s);
    const std::u16string value = OnelineShapesFixed(mw) + u" " + unit;
    OnelineShapesGlyphs(text, value, Scene->MeasureTextWidth(value, text.Font));
    d.PopMatrix();
  };
  if (HasGeneration) total(*GenText, GenerationMW, 0.75 * dp);
  if (HasLoad) total(*LoadText, LoadMW, 0.25 * dp - 0.4 * s);
  // The base overlay moves the matrix without restoring it, so it comes after the drawings that
  // place themselves by X and Y.
  T3DLinkedShapeTextObject::DrawOverlay();
}

// ---- Substations ----

T3DSubstationObject::T3DSubstationObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y,
                                         std::uint8_t r, std::uint8_t g, std::uint8_t b, double rotationZ,
                                         double width, double depth, double textSize, int lineWidth,
                                         int labelSource, int shape, int labelFormat, TRGBA textColor)
    : T3DLinkedShapeTextObject(scene, layer, linkedObject, x, y, r, g, b, rotationZ, width, depth, textSize,
                               lineWidth, labelSource, shape, labelFormat, textColor),
      BusCountText(OnelineShapesLabel(scene, linkedObject, layer)),
      LeftText(OnelineShapesLabel(scene, linkedObject, layer)),
      RightText(OnelineShapesLabel(scene, linkedObject, layer)),
      TopText(OnelineShapesLabel(scene, linkedObject, layer)),
      BottomText(OnelineShapesLabel(scene, linkedObject, layer)),
      NameText(OnelineShapesLabel(scene, linkedObject, layer)) {}

// Draws one text at the top height of the shape. Its size comes either from the scale, with a
// width of 1 or the measured one, or from the width alone, with a scale of 1.
void T3DSubstationObject::DrawBandText(T3DTextObject& text, const std::u16string& value, TKyColor colour, double x,
                                       double y, double sx, double sy, double width) {
  TSceneDevice& d = Device();
  d.PushMatrix();
  ApplyColor(colour, 0);
  d.Translate(x, y, Height);
  d.Scale(sx, sy, 0);
  OnelineShapesGlyphs(text, value, width);
  d.PopMatrix();
}

void T3DSubstationObject::DrawCorner(int kind, const TSubstationSummary& s, double x, double y, double scale) {
  // Corner kinds 1, 2 and 4 show the generator sign, the load arrow and the number of buses. Other
  // kinds leave the corner empty, as do 1 and 2 when the substation has no generation or no load.
  if (kind == 3 || kind <= 0 || kind > 4) return;
  if ((kind == 1 && !s.HasGen) || (kind == 2 && !s.HasLoad)) return;
  TSceneDevice& d = Device();
  const double w = Width, dp = Depth;
  d.PushMatrix();
  ApplyColor(RGBAToColor(TextColor), 0);
  d.Translate(x, y, Height);
  d.Scale(scale, scale, 0);
  if (kind == 1) {
    OnelineShapesCircle(d, TScenePrimitive::LineLoop, dp, Slices);
    d.Begin(TScenePrimitive::LineLoop);
    for (const TVec3& p : GeneratorGlyphLoop(dp, 0)) d.Vertex(p.X, p.Y, 0);
    d.End();
  } else if (kind == 2) {
    DrawSegments(d, {{0, 0.5 * w, 0, -0.5 * w}, {0, -0.5 * w, -0.5 * dp, -0.15 * w}, {0, -0.5 * w, 0.5 * dp, -0.15 * w}});
  } else {
    // The count's box is 2 * dp high and starts dp below the corner point, which centres it
    // vertically on that point.
    d.Translate(0, -dp, 0);
    d.Scale(1.3 * dp, 2 * dp, 0);
    OnelineShapesGlyphs(*BusCountText, UTF8ToWide(std::to_string(s.BusCount)), 1);
  }
  d.PopMatrix();
}

void T3DSubstationObject::DrawOverlay() {
  if (DetailLevel >= 3 && DetailedStyle()) {
    // The bands are fractions of the shape's width and depth. Texts are indexed top, bottom, left,
    // right, and corners top left, top right, bottom left, bottom right.
    const TSubstationBands f = Bands();
    const TSubstationSummary s = Summary();
    const double w = Width, dp = Depth, b = f.Bottom(), r = f.Right(), t = f.Top;
    // The detailed outline is stored in Shape, where the base overlay at the end picks it up when
    // it draws the edge.
    Shape = static_cast<std::uint8_t>(DetailedShape());
    TSceneDevice& d = Device();
    d.PushMatrix();
    d.Translate(X, Y, 0);
    if (SubstationBandShown(f.Left, s.Texts[2]))
      DrawBandText(*LeftText, s.Texts[2], s.Colors[2], 0.5 * w * f.Left, (b + f.Gap) * dp, 0.65 * dp * f.Text,
                   dp * f.Text, 1);
    if (SubstationBandShown(r, s.Texts[3]))
      DrawBandText(*RightText, s.Texts[3], s.Colors[3], (1 - 0.5 * r) * w, (b + f.Gap) * dp, 0.65 * dp * f.Text,
                   dp * f.Text, 1);
    if (SubstationGlyphsShown(t)) {
      const double n = Scene->MeasureTextWidth(s.Name, NameText->Font);
      if (!s.Texts[0].empty())
        DrawBandText(*TopText, s.Texts[0], s.Colors[0], 0.5 * w - n * 0.65 * t * 0.08, (1 - t) * dp, 0.65 * dp * t,
                     dp * t, Scene->MeasureTextWidth(s.Texts[0], TopText->Font));
      // The corner signs sit inside the top band. With a width of 100, a depth of 50 and a top
      // band of 0.2, the left one is at (6, 44) and the right one at (94, 44), both at a scale of
      // 0.08.
      DrawCorner(s.Corners[0], s, 0.6 * t * dp, dp * (1 - 0.6 * t), 0.4 * t);
      DrawCorner(s.Corners[1], s, w - 0.6 * t * dp, dp * (1 - 0.6 * t), 0.4 * t);
    }
    if (SubstationGlyphsShown(b)) {
      if (!s.Texts[1].empty()) {
        const double n = Scene->MeasureTextWidth(s.Texts[1], BottomText->Font);
        DrawBandText(*BottomText, s.Texts[1], s.Colors[1], 0.5 * w - n * 0.65 * b, 0.1 * dp * b, 1, 1, w * b);
      }
      DrawCorner(s.Corners[2], s, 0.6 * b * dp, 0.6 * b * dp, 0.4 * b);
      DrawCorner(s.Corners[3], s, w - 0.6 * b * dp, 0.6 * b * dp, 0.4 * b);
    }
    if (!s.Name.empty()) {
      // The name is centred in its column: with Left 0.2, GapColumn 0.05, Name 0.5, Text 0.3 and a
      // width of 100, the column's middle is 50, k is 30 and the text starts at 35.
      const double k = w * f.Text;
      DrawBandText(*NameText, s.Name, RGBAToColor(TextColor), (f.Left + f.GapColumn + 0.5 * f.Name) * w - 0.5 * k,
                   (b + f.Gap) * dp + 0.25 * f.Text * dp, 1, 1, k);
    }
    d.PopMatrix();
  }
  // From level 3 up the plain label is dropped, so it cannot overlap the band texts; the base
  // overlay then draws just the edge.
  if (DetailLevel >= 3) Label.clear();
  T3DLinkedShapeTextObject::DrawOverlay();
}

// ---- Flow arrows ----

T3DFlowObject::T3DFlowObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, std::uint8_t r,
                             std::uint8_t g, std::uint8_t b, double rotationZ, double width, double depth,
                             double textSize, int lineWidth, int labelFormat, TRGBA textColor, double angle)
    : T3DLinkedShapeTextObject(scene, layer, linkedObject, x, y, r, g, b, rotationZ, width, depth, textSize,
                               lineWidth, 0, 2, labelFormat, textColor),
      Angle(angle),
      ValueText(OnelineShapesLabel(scene, linkedObject, layer)) {}

// The corners are the notch, one wing, the tip and the other wing, pointing along +X. For s = 1
// the wings are at (0, -1) and (0, 1), the tip at (2, 0) and the notch at (0.666, 0).
std::array<TVec3, 4> T3DFlowObject::DartPoints(double s) {
  return {TVec3{0.666 * s, 0, 0}, {0, -s, 0}, {2 * s, 0, 0}, {0, s, 0}};
}

void T3DFlowObject::DrawOverlay() {
  TSceneDevice& d = Device();
  const double s = ArrowSize(), dp = Depth;
  TFlowUnits units;
  // The scene's three unit texts are taken together, and only if the first is set; otherwise the
  // default units stay.
  if (!Scene->FlowTexts[0].empty()) units = {Scene->FlowTexts[0], Scene->FlowTexts[1], Scene->FlowTexts[2]};
  const TFlowLayout l = FlowLayoutOf(P, Q, Angle, X, Y, s, Show, units);
  d.PolygonMode(2);
  ApplyColor(0x00FF00, 0);
  d.PushMatrix();
  d.Translate(X, Y + dp, 0);
  d.Rotate(l.ArrowTurn, 0, 0, 1);
  const auto dart = DartPoints(s);
  d.Begin(TScenePrimitive::Triangles);
  // The notch makes the dart concave, and a filled polygon has to be convex, so it is drawn as two
  // triangles that share the edge from notch to tip.
  for (int i : {0, 1, 2, 0, 2, 3}) d.Vertex(dart[static_cast<std::size_t>(i)].X, dart[static_cast<std::size_t>(i)].Y, 0);
  d.End();
  d.Color(0, 0, 0, 1);
  d.Begin(TScenePrimitive::LineLoop);
  for (const TVec3& p : dart) d.Vertex(p.X, p.Y, 0);
  d.End();
  d.PopMatrix();
  // Rows are offset by whole arrow sizes along the scene's Y before the turn, and one label object
  // serves them all in succession. The texts turn by Angle, converted from radians, while the dart
  // has its own turn from the layout.
  for (const TFlowRow& row : l.Rows) {
    d.PushMatrix();
    ApplyColor(0, 0);
    d.Translate(l.X0, l.Y0 + dp + row.Row * s, 0);
    d.Rotate(Angle * 180 / M_PI, 0, 0, 1);
    d.Scale(s, s, 0);
    OnelineShapesGlyphs(*ValueText, row.Text, Scene->MeasureTextWidth(row.Text, ValueText->Font));
    d.PopMatrix();
  }
}

}  // namespace ky
