/*
 * Turns the stored position, colour and sizes of scene objects into device calls, for the visible
 * picture and for the pick pass. Prepare refreshes stack heights, texts and text widths, which the
 * body, outline and overlay methods then read, so it has to run before them. Colours go through
 * ApplyColor and ApplyColorAlpha, which send an identifier's colour instead during a pick pass.
 * Matrix, line width, polygon mode and stipple are device state shared by the objects. SetupDraw
 * changes the matrix without saving it, so its caller must push and pop around the drawing. Lines
 * and image textures also own device lists or textures, which their destructors release.
 */
#include "contour/scene/ScreenObjects.h"

#include <algorithm>
#include <cmath>

#include "contour/scene/OGLScene.h"
#include "contour/scene/SceneDevice.h"

namespace ky {

namespace {

// Bytes become the 0..1 floats the device takes: 255 gives 1.0 and 51 gives 0.2.
void SendColor(TSceneDevice& d, const TRGBA& c) { d.Color(c.R / 255.0F, c.G / 255.0F, c.B / 255.0F, c.A / 255.0F); }

}  // namespace

// ---- T3DScreenObject ----

T3DScreenObject::T3DScreenObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double z,
                                 std::uint8_t r, std::uint8_t g, std::uint8_t b, TRotation rotation, int lineWidth)
    : T3DColorPoint(x, y, z, r, g, b),
      LineWidth(static_cast<std::int16_t>(lineWidth)),
      Scene(scene),
      LinkedObject(linkedObject),
      Layer(static_cast<std::uint8_t>(layer)) {
  SetRotation(rotation.X, rotation.Y, rotation.Z);
}

// Scene is dereferenced unchecked, so a drawing method needs an object with a scene.
// GetEyeDistanceSquared and the destructors here also accept a null one.
TSceneDevice& T3DScreenObject::Device() const { return Scene->Device(); }

// The squared distance keeps the order of the real distances and saves the square root. Without a
// scene, or in a control mode other than 0 and 1, the result is the constant 1, so distance no
// longer tells objects apart.
double T3DScreenObject::GetEyeDistanceSquared() const {
  if (!Scene) return 1;
  TVec3 c;
  // The viewpoint is stored in a different place per control mode: the camera coordinates in mode
  // 0, Eye in mode 1.
  if (Scene->ControlMode == 0)
    c = {Scene->CameraX, Scene->CameraY, Scene->CameraZ};
  else if (Scene->ControlMode == 1)
    c = Scene->Eye;
  else
    return 1;
  const TVec3 d = TVec3{X, Y, Z} - c;
  return Dot(d, d);
}

// Each flag lets a caller leave out a part it sets itself; the ellipse, for example, asks only for
// translation and polygon mode. The matrix calls accumulate on the current matrix.
void T3DScreenObject::SetupDraw(bool withColor, bool withLineWidth, bool withTranslation, bool withRotation,
                                bool withPolygonMode) {
  TSceneDevice& d = Device();
  if (withPolygonMode) d.PolygonMode(PolygonMode);
  if (withColor) ApplyColor(ColorValue(), 0);
  // A width of 1 is taken as the device's resting state and not sent. This holds only while
  // drawing code puts the width back to 1, as EndDraw does.
  if (withLineWidth && LineWidth != 1) d.LineWidth(LineWidth);
  // The translation comes before the rotations so that the object turns about its own position and
  // not about the scene's origin. As the last matrix call acts on a vertex first, points turn
  // about Z, then Y, then X, and are moved last.
  if (withTranslation) d.Translate(X, Y, Z);
  if (withRotation) {
    if (RotationX != 0) d.Rotate(RotationX, 1, 0, 0);
    if (RotationY != 0) d.Rotate(RotationY, 0, 1, 0);
    if (RotationZ != 0) d.Rotate(RotationZ, 0, 0, 1);
  }
}

// Restores the line width only. The polygon mode stays as last set, so drawing that depends on it
// has to set its own.
void T3DScreenObject::EndDraw() {
  if (LineWidth != 1) Device().LineWidth(1);
}

// The part is added to PickBase, so an object with PickBase 40 and three parts uses the
// identifiers 40, 41 and 42. The identifiers of different objects must therefore lie at least
// GetPickPartCount apart.
void T3DScreenObject::ApplyColor(TKyColor color, int part) {
  if (Scene->PickPass) {
    SendColor(Device(), Scene->GetPickColor(PickBase + part));
    return;
  }
  SendColor(Device(), ColorToRGBA(color));
}

void T3DScreenObject::ApplyColorAlpha(TKyColor color, std::uint8_t alpha, int part) {
  if (Scene->PickPass) {
    // The alpha is ignored here: a pick pixel has to carry the identifier's colour, not a
    // translucent shade of the object.
    SendColor(Device(), Scene->GetPickColor(PickBase + part));
    return;
  }
  TRGBA c = ColorToRGBA(color);
  // Replaces the alpha the conversion produced; the colour value itself does not decide the
  // transparency.
  c.A = alpha;
  SendColor(Device(), c);
}

// ---- Stack ----

double T3DCylinderObject::GetTotalHeight() const {
  double h = 0;
  for (float v : Values) h += v;
  return h;
}

// ---- T3DGraphObject ----

T3DGraphObject::T3DGraphObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double z,
                               std::uint8_t r, std::uint8_t g, std::uint8_t b, TRotation rotation, float width,
                               float depth, float height, int lineWidth)
    : T3DScreenObject(scene, layer, linkedObject, x, y, z, r, g, b, rotation, lineWidth),
      Width(width),
      Depth(depth),
      Height(height),
      StackWidth(width) {}

// A missing or empty stack counts as opaque.
std::uint8_t T3DGraphObject::GetStackAlpha() const {
  return Stack && !Stack->Values.empty() ? Stack->Alpha : 255;
}

void T3DGraphObject::Prepare() {
  Scene->PrepareObject(*this);
  // Done last, so the stack's total replaces a height set earlier. An empty stack gives height 0,
  // and without a stack Height stays as it was.
  if (Stack) Height = static_cast<float>(Stack->GetTotalHeight());
}

// Draws the side wall between z = 0 and z = 1 as one strip around the outline, counter-clockwise
// seen from above; the caller scales z to the bar height. The flat sides arise between the last
// pair of one corner and the first pair of the next.
void T3DGraphObject::DrawRoundedBox(double hw, double hd) {
  TSceneDevice& d = Device();
  // The corner radius is 0.3 of the smaller half size. With hw = 10 and hd = 5 it is 1.5, and the
  // first corner centre lies at (8.5, -3.5).
  const double e = 2 * 0.15 * std::min(hw, hd);
  // Corner centres, each with its quarter from start angle to start + 90.
  const struct {
    double cx, cy, from;
  } corners[4] = {{hw - e, -hd + e, -90}, {hw - e, hd - e, 0}, {-hw + e, hd - e, 90}, {-hw + e, -hd + e, 180}};
  d.Begin(TScenePrimitive::TriangleStrip);
  for (const auto& c : corners)
    for (int a = 0; a <= 90; a += 10) {
      const double rad = (c.from + a) * M_PI / 180;
      const double x = c.cx + e * std::cos(rad), y = c.cy + e * std::sin(rad);
      d.Normal(std::cos(rad), std::sin(rad), 0);
      d.Vertex(x, y, 1);
      d.Vertex(x, y, 0);
    }
  // Repeats the first pair to close the strip: the start angle of -90 gives (hw - e, -hd) as well.
  // The normal of the last corner, at 270 degrees, already points the same way.
  d.Vertex(hw - e, -hd, 1);
  d.Vertex(hw - e, -hd, 0);
  d.End();
}

// Piles up the stack's values as bars along Z, drawing side walls only. It does nothing without a
// stack or when GetStackShape returns 0, as it does unless a subclass overrides it.
void T3DGraphObject::DrawBody() {
  const int shape = GetStackShape();
  if (!Stack || shape == 0) return;
  TSceneDevice& d = Device();
  double h = 0;
  // Runs from the last value to the first because the last lies at the bottom. Values of 1, 2 and
  // 3 give bars at 0..3, 3..5 and 5..6. Testing before the decrement keeps the unsigned index from
  // wrapping and skips an empty stack.
  for (std::size_t k = Stack->Values.size(); k-- > 0;) {
    const double v = Stack->Values[k];
    // Colors may be shorter than Values; bars without an entry get colour 0.
    const TKyColor c = k < Stack->Colors.size() ? static_cast<TKyColor>(Stack->Colors[k]) : 0;
    ApplyColorWithAlpha(c, Stack->Alpha);
    d.PushMatrix();
    d.Translate(0, 0, h);
    // Culling relies on the winding: the wall vertices below run counter-clockwise seen from
    // outside. Reversing their order would hide the outer faces.
    d.Enable(TSceneCap::CullFace, true);
    if (shape == 1) {
      d.Scale(StackWidth, Depth, v);
      // The first corner is repeated at the end so that s + 1 is valid for the last side too.
      static const double sq[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
      d.Begin(TScenePrimitive::Quads);
      for (int s = 0; s < 4; ++s) {
        // The edge turned by a right angle points outward because the corners run
        // counter-clockwise: the first edge, from (-1, -1) to (1, -1), gives (0, -2).
        d.Normal(sq[s + 1][1] - sq[s][1], sq[s][0] - sq[s + 1][0], 0);
        d.Vertex(sq[s][0], sq[s][1], 0);
        d.Vertex(sq[s + 1][0], sq[s + 1][1], 0);
        d.Vertex(sq[s + 1][0], sq[s + 1][1], 1);
        d.Vertex(sq[s][0], sq[s][1], 1);
      }
      d.End();
    } else if (shape == 3) {
      // Only the height is scaled. Width and depth are passed as real sizes, since scaling a unit
      // box would stretch the round corners into ellipses.
      d.Scale(1, 1, v);
      DrawRoundedBox(Width, Depth);
    } else if (shape == 4) {
      d.Scale(StackWidth, Depth, v);
      static const double tri[4][2] = {{-1, -1}, {1, -1}, {0, 1}, {-1, -1}};
      d.Begin(TScenePrimitive::Quads);
      for (int s = 0; s < 3; ++s) {
        d.Normal(tri[s + 1][1] - tri[s][1], tri[s][0] - tri[s + 1][0], 0);
        d.Vertex(tri[s][0], tri[s][1], 0);
        d.Vertex(tri[s + 1][0], tri[s + 1][1], 0);
        d.Vertex(tri[s + 1][0], tri[s + 1][1], 1);
        d.Vertex(tri[s][0], tri[s][1], 1);
      }
      d.End();
    } else {
      d.Scale(StackWidth, Depth, v);
      d.Cylinder(1, 1, 1, Stack->Slices, 1);
    }
    d.Enable(TSceneCap::CullFace, false);
    // Drops this bar's shift and scale, so the next bar starts from the object's own matrix and h
    // alone carries the height reached.
    d.PopMatrix();
    h += v;
  }
}

// ---- Rectangle and ellipse ----

T3DRectangleObject::T3DRectangleObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y,
                                       double z, std::uint8_t r, std::uint8_t g, std::uint8_t b, TRotation rotation,
                                       float width, float depth, bool filled, int lineWidth, TKyColor outlineColor)
    : T3DGraphObject(scene, layer, linkedObject, x, y, z, r, g, b, rotation, width, depth, 0, lineWidth),
      OutlineColor(outlineColor),
      Filled(filled) {
  // Mode 2 fills polygons and mode 1 draws only their edges.
  PolygonMode = filled ? 2 : 1;
  Unlit = true;
}

void T3DRectangleObject::DrawOverlay() {
  TSceneDevice& d = Device();
  SetupDraw(true, true, true, true, true);
  if (Filled) d.Rect(0, 0, Width, Depth);
  if (LineWidth > 0) {
    // The same rectangle is drawn again as edges over the fill. The line width is set anew because
    // SetupDraw does not send a width of 1.
    d.PolygonMode(1);
    ApplyOpaqueColor(OutlineColor);
    d.LineWidth(LineWidth);
    d.Rect(0, 0, Width, Depth);
  }
  EndDraw();
}

T3DEllipseObject::T3DEllipseObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double z,
                                   std::uint8_t r, std::uint8_t g, std::uint8_t b, TRotation rotation, float width,
                                   float depth, bool filled, int lineWidth, TKyColor outlineColor)
    : T3DGraphObject(scene, layer, linkedObject, x, y, z, r, g, b, rotation, width, depth, 0, lineWidth),
      OutlineColor(outlineColor),
      Filled(filled) {
  PolygonMode = filled ? 2 : 1;
  Unlit = true;
}

// Levels 1, 2 and 3 use the factors 5, 6 and 8, and other levels 12. A curve resolution of 4 thus
// gives 20 segments at level 1 and 32 at level 3.
int T3DEllipseObject::SegmentCount() const {
  const double k = DetailLevel == 1 ? 5 : DetailLevel == 2 ? 6 : DetailLevel == 3 ? 8 : 12;
  return RoundEven(Scene->CurveResolution * k);
}

void T3DEllipseObject::DrawOverlay() {
  TSceneDevice& d = Device();
  // At least one segment, so a small curve resolution never asks the device for a disk with 0
  // slices.
  const int n = std::max(SegmentCount(), 1);
  SetupDraw(false, false, true, false, true);
  if (Filled) {
    if (Unlit) d.Enable(TSceneCap::Lighting, false);
    ApplyColor(ColorValue(), 0);
    d.PushMatrix();
    d.Scale(Width, Depth, 1);
    // The shift is scaled by the call before it, so 0.5 moves the centre to half the width and
    // depth. With Radius 0.5 the disk then fills the box from (0, 0) to (Width, Depth). Z is
    // scaled by 1, so Height keeps its value.
    d.Translate(0.5, 0.5, Height);
    d.Disk(0, Radius, n, 1);
    d.PopMatrix();
  }
  if (LineWidth > 0) {
    d.PolygonMode(1);
    ApplyOpaqueColor(OutlineColor);
    d.LineWidth(LineWidth);
    d.PushMatrix();
    // The outline is a circle of radius 1, so half sizes and a shift of 1 give the same centre as
    // the disk: for a width of 8, both lie at x = 4.
    d.Scale(Width / 2.0, Depth / 2.0, 1);
    d.Translate(1, 1, Height);
    d.Begin(TScenePrimitive::LineLoop);
    // Stops before n because a line loop joins the last point to the first by itself.
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * k / n;
      d.Vertex(std::cos(a), std::sin(a), 0);
    }
    d.End();
    d.PopMatrix();
  }
  // Lighting comes back only when the scene uses it, undoing the switch-off made for the fill.
  if (Scene->LightingEnabled) d.Enable(TSceneCap::Lighting, true);
  EndDraw();
}

// ---- Polylines ----

T3DGraphicalLine::T3DGraphicalLine(TOGLScene* scene, int layer, TKyObject* linkedObject, std::uint8_t r,
                                   std::uint8_t g, std::uint8_t b, int lineWidth, bool keepColor, bool segments)
    : T3DGraphObject(scene, layer, linkedObject, 0, 0, 0, r, g, b, {}, 0, 0, 0, lineWidth),
      KeepColor(keepColor),
      Segments(segments),
      FillColor(RGBAToColor(Color)) {
  Unlit = true;
}

T3DGraphicalLine::~T3DGraphicalLine() {
  // Negative identifiers mean that no list exists; ListId starts at -1.
  if (ListId > 0 && Scene) Scene->Device().DeleteList(ListId);
}

// A set bit draws a pixel and a clear bit skips it, over a repeating run of 16. 0x00FF therefore
// gives dashes and gaps of 8 pixels. Unknown styles are solid.
std::uint16_t T3DGraphicalLine::DashPattern(int style) {
  switch (style) {
    case 1: return 0xCCCC;
    case 2: return 0x00FF;
    case 3: return 0x1C47;
    case 4: return 0xAAAA;
    case 5: return 0x1010;
    case 6: return 0x0F0F;
    default: return 0xFFFF;
  }
}

// The points are sent as they are, without SetupDraw, so the object's own position and rotation
// have no effect on them. The fill goes first, so that an outline asked for by OutlineWhenFilled
// lies on top.
void T3DGraphicalLine::DrawOutline() {
  if (Points.empty()) return;
  TSceneDevice& d = Device();
  if (Filled) {
    ApplyColor(FillColor, 0);
    std::vector<TVec3> pts;
    pts.reserve(Points.size());
    for (const auto& p : Points) pts.push_back({p->X, p->Y, p->Z});
    d.TessellatePolygon(pts);
  }
  if (!Filled || OutlineWhenFilled) {
    // With KeepColor the line takes whatever colour is current on the device, so the caller must
    // have set it.
    if (!KeepColor) ApplyColor(ColorValue(), 0);
    if (LineWidth > 1) d.LineWidth(LineWidth);
    if (DashStyle != 0) {
      d.Enable(TSceneCap::LineStipple, true);
      d.LineStipple(1, DashPattern(DashStyle));
    }
    if (Segments) {
      // Each pair of points is a separate piece: four points give two lines here, but three joined
      // ones in the strip below.
      d.Begin(TScenePrimitive::Lines);
      for (const auto& p : Points) d.Vertex(p->X, p->Y, p->Z);
      d.End();
    } else if (ListId < 0) {
      d.Begin(TScenePrimitive::LineStrip);
      for (const auto& p : Points) d.Vertex(p->X, p->Y, p->Z);
      d.End();
    }
    d.LineWidth(1);
    // The full pattern makes later lines solid even while stippling is still enabled.
    d.LineStipple(1, 0xFFFF);
  }
}

T3DLineObject::~T3DLineObject() {
  if (SymbolListId > 0 && Scene) Scene->Device().DeleteList(SymbolListId);
}

void T3DLineObject::DrawBody() {
  // With direction symbols on, HasOverlay is true and nothing is drawn here. DrawOverlay then adds
  // only the symbols, so the line itself needs a separate call of DrawOutline.
  if (!HasOverlay()) DrawOutline();
}

void T3DLineObject::DrawOverlay() {
  if (ArrowStyle > 0) DrawArrows();
}

TVec3 T3DLineObject::GetFirstPoint() const {
  if (Points.empty()) return {};
  return {Points.front()->X, Points.front()->Y, Points.front()->Z};
}

// Walks along the polyline and sets a symbol after ArrowOffset, then one every ArrowSpacing,
// measured across corners. From (0, 0) to (10, 0) with offset 2 and spacing 4 they lie at x = 2, 6
// and 10. The spacing must be positive, or the walk would not advance.
std::vector<T3DLineObject::TArrowPlace> T3DLineObject::ArrowPlaces() const {
  std::vector<TArrowPlace> places;
  if (ArrowSize <= 0 || ArrowSpacing <= 0 || Points.size() < 2) return places;
  std::size_t next = 1;
  TVec3 current{Points[0]->X, Points[0]->Y, Points[0]->Z};
  double remaining = ArrowOffset;
  while (next < Points.size()) {
    const TVec3 to{Points[next]->X, Points[next]->Y, Points[next]->Z};
    const TVec3 seg = to - current;
    const double left = Length(seg);
    // Uses up the rest of this segment and carries the remainder over the corner: with 4 to go and
    // 3 left, the next symbol lies 1 into the following segment. A distance that ends exactly on a
    // point still places its symbol there.
    if (remaining > left) {
      remaining -= left;
      current = to;
      ++next;
      continue;
    }
    const TVec3 from{Points[next - 1]->X, Points[next - 1]->Y, Points[next - 1]->Z};
    // The direction comes from the whole segment, not from the current position, which may already
    // be at the segment's end and would give a zero vector.
    const TVec3 dir = Normalize(to - from);
    // The check avoids dividing by 0 when the current position coincides with the next point.
    const TVec3 p = left > 0 ? current + seg * (remaining / left) : current;
    TArrowPlace place{p, dir.X, dir.Y};
    if (!ArrowForward) place.Ux = -place.Ux, place.Uy = -place.Uy;
    places.push_back(place);
    current = p;
    remaining = ArrowSpacing;
    // Bounds the work and memory when the spacing is tiny compared with the line.
    if (places.size() > 100000) break;
  }
  return places;
}

void T3DLineObject::DrawArrows() {
  // The size is set afresh by the owner each frame; the symbols are drawn at twice that
  // size, without changing the stored value.
  const float size = ArrowSize * 2;
  if (DetailLevel < 2 || size <= 0 || ArrowSpacing <= 0 || Points.size() < 2) return;
  TSceneDevice& d = Device();
  d.PolygonMode(ArrowFilled ? 2 : 1);
  BeforeArrows();
  ApplyColor(ArrowColor, 0);
  const float stored = ArrowSize;
  ArrowSize = size;
  const std::vector<TArrowPlace> places = ArrowPlaces();
  ArrowSize = stored;
  for (const TArrowPlace& a : places) {
    const double s = size;
    // Maps the unit square of a symbol onto the line: x along the direction, y to its left, both
    // scaled by s. The last column moves the square's centre (0.5, 0.5) onto P. With s = 2 and
    // direction (1, 0) the square's origin lands at P - (1, 1), and its centre at P.
    const TMatrix4 m{s * a.Ux,
                     s * a.Uy,
                     0,
                     0,
                     -s * a.Uy,
                     s * a.Ux,
                     0,
                     0,
                     0,
                     0,
                     1,
                     0,
                     a.P.X - 0.5 * s * a.Ux + 0.5 * s * a.Uy,
                     a.P.Y - 0.5 * s * a.Uy - 0.5 * s * a.Ux,
                     a.P.Z,
                     1};
    d.PushMatrix();
    d.MultMatrix(m);
    // Each symbol in the symbol colour: the arrow's list ends with its black outline.
    ApplyColor(ArrowColor, 0);
    switch (ArrowStyle) {
      case 1: Scene->DrawArrowSymbol(); break;
      case 2: Scene->DrawCircleSymbol(); break;
      case 3: d.Rect(0, 0, 1, 1); break;
      case 4: Scene->DrawTriangleSymbol(); break;
      default: break;
    }
    d.PopMatrix();
  }
  // Back to filled polygons, as ArrowFilled may have left the mode at edges only.
  d.PolygonMode(2);
}

// ---- Texts ----

T3DTextObject::T3DTextObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double z,
                             std::uint8_t r, std::uint8_t g, std::uint8_t b, TRotation rotation, float textHeight,
                             std::u16string text, bool hasBackground, TKyColor backgroundColor)
    : T3DScreenObject(scene, layer, linkedObject, x, y, z, r, g, b, rotation, 1),
      Text(std::move(text)),
      HasBackground(hasBackground),
      BackgroundColor(backgroundColor),
      TextHeight(textHeight) {
  Unlit = true;
}

std::unique_ptr<T3DTextObject> T3DTextObject::CreateLabel(TOGLScene* scene, std::u16string text,
                                                          TKyObject* linkedObject, int layer) {
  auto t = std::make_unique<T3DTextObject>(scene, layer, linkedObject, 0, 0, 0, 0, 0, 0, TRotation{}, 1.0F,
                                           std::move(text), true, 0xFFFFFF);
  // The detail level starts at 0, at which neither DrawOutline nor DrawTextOverlay draws anything;
  // 3 gives real glyphs.
  t->DetailLevel = 3;
  return t;
}

void T3DTextObject::SetText(const std::u16string& text) {
  // Comparing first keeps an unchanged text from having its glyph lists rebuilt. The flag stays
  // set until DrawGlyphs has rebuilt them.
  if (text != Text) {
    Text = text;
    TextChanged = true;
  }
}

float T3DTextObject::MeasureText() { return Scene->MeasureTextWidth(Text, Font); }

// GetText and MeasureText are virtual, so a subclass can supply a changing text and its own width
// through this one path.
void T3DTextObject::Prepare() {
  std::u16string live;
  GetText(live);
  SetText(live);
  TextWidth = MeasureText();
}

void T3DTextObject::DrawOutline() {
  if (DetailLevel == 0) return;
  TSceneDevice& d = Device();
  SetupDraw(false, false, true, true, true);
  // Makes the background 4.5 percent wider than the text box. BoxWidth has to be set beforehand;
  // at its initial 0 the box has no width.
  d.Scale(BoxWidth * 1.045, TextHeight, 1);
  if (DiagramObject) {
    const std::int64_t fill = DiagramObject->FillColor();
    // A negative fill means none. With a diagram object its fill replaces the object's own colour,
    // frame and background.
    if (fill < 0) return;
    ApplyColor(static_cast<TKyColor>(fill), 0);
    d.Rect(0, 0, 1, -1);
    return;
  }
  ApplyColor(ColorValue(), 0);
  if (LineWidth > 1) {
    d.LineWidth(LineWidth);
    d.Begin(TScenePrimitive::LineLoop);
    d.Vertex(0, 0, 0);
    d.Vertex(1, 0, 0);
    d.Vertex(1, 1, 0);
    d.Vertex(0, 1, 0);
    d.End();
    d.LineWidth(1);
  }
  if (HasBackground) {
    ApplyColor(BackgroundColor, 0);
    d.Rect(0, 0, 1, -1);
  }
}

// Nothing is drawn at levels 0 and 1, a dashed bar stands in for the text at level 2, and glyphs
// follow from level 3 on.
void T3DTextObject::DrawTextOverlay() {
  if (DetailLevel <= 1) return;
  TSceneDevice& d = Device();
  SetupDraw(!DiagramObject, false, true, true, true);
  if (DiagramObject) ApplyColor(DiagramObject->FontColor(), 0);
  // Moves from the top of the text to its baseline. With a height of 10 the baseline is at -8.5,
  // and the border further down spans -0.2 to -10.2.
  d.Translate(0, TextHeight * -0.85, 0);
  const double h = TextHeight;
  if (DetailLevel == 2) {
    d.Enable(TSceneCap::LineStipple, true);
    d.LineWidth(3);
    d.LineStipple(1, 0xCCCC);
    d.Begin(TScenePrimitive::Lines);
    d.Vertex(0, 0.4 * h, 0);
    d.Vertex(2.5 * h, 0.4 * h, 0);
    d.End();
    d.Enable(TSceneCap::LineStipple, false);
    d.LineWidth(1);
    return;
  }
  DrawGlyphs();
  if (BorderWidth > 0) {
    ApplyColor(BorderColor, 0);
    d.LineWidth(BorderWidth);
    const double w = BoxWidth;
    d.Begin(TScenePrimitive::LineLoop);
    d.Vertex(0, -0.17 * h, 0);
    d.Vertex(w, -0.17 * h, 0);
    d.Vertex(w, 0.83 * h, 0);
    d.Vertex(0, 0.83 * h, 0);
    d.Vertex(0, -0.17 * h, 0);
    d.End();
    d.LineWidth(1);
  }
}

void T3DTextObject::DrawOverlay() { DrawTextOverlay(); }

void T3DTextObject::DrawGlyphs() {
  // Lists are built on the first draw and again after SetText changed the text. A change of Font
  // alone does not cause a rebuild.
  if (GlyphLists.empty() || TextChanged) {
    GlyphLists = Scene->BuildGlyphLists(Text, Font);
    TextChanged = false;
  }
  TSceneDevice& d = Device();
  d.PushMatrix();
  const float width = Scene->MeasureTextWidth(Text, Font);
  // Stretches the text so that its measured width fills BoxWidth: a width of 4 in a box of 10 is
  // scaled by 2.5. An empty text may measure 0, and the check then avoids the division.
  d.Scale(width > 0 ? BoxWidth / width : 1, TextHeight, 0);
  Scene->CallGlyphLists(GlyphLists);
  d.PopMatrix();
}

T3DAnalogObject::T3DAnalogObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double z,
                                 std::uint8_t r, std::uint8_t g, std::uint8_t b, TRotation rotation, float textHeight,
                                 int value1, int value2, bool hasBackground, TKyColor backgroundColor)
    : T3DTextObject(scene, layer, linkedObject, x, y, z, r, g, b, rotation, textHeight, u"", hasBackground,
                    backgroundColor),
      Value1(static_cast<std::int16_t>(value1)),
      Value2(static_cast<std::int16_t>(value2)) {}

// Stores the text part and the arrow box separately, because DrawSpinArrows places the box right
// after the text. Prepare therefore has to run before the arrows are drawn.
float T3DAnalogObject::MeasureText() {
  const float w = T3DTextObject::MeasureText();
  if (!ShowSpinArrows) return w;
  TextPartWidth = w;
  ArrowBoxWidth = Scene->MeasureArialWidth(u"A") * TextHeight * 0.65;
  return static_cast<float>(TextPartWidth + ArrowBoxWidth);
}

void T3DAnalogObject::DrawOverlay() {
  // Reads the text again at drawing time, so a value that changed after Prepare is shown.
  // TextPartWidth stays as last measured.
  std::u16string live;
  GetText(live);
  SetText(live);
  DrawTextOverlay();
  if (ShowSpinArrows && DetailLevel > 1) {
    // Drops the shift and rotation left by the text and starts again from the caller's matrix,
    // since DrawSpinArrows adds X and Y itself. The caller must have pushed a matrix, and the
    // stack depth is the same afterwards.
    Device().PopMatrix();
    Device().PushMatrix();
    DrawSpinArrows();
  }
}

// Draws a box split in two halves with an arrow in each. The frame uses pick part 0, the upper
// arrow 1 and the lower arrow 2, matching the three parts that GetPickPartCount reports.
void T3DAnalogObject::DrawSpinArrows() {
  TSceneDevice& d = Device();
  // c is negative, so the box hangs down from Y and a larger share of c lies lower: 0.05 to 0.45
  // is the upper arrow, 0.55 to 0.95 the lower.
  const double w = ArrowBoxWidth, c = -0.8 * TextHeight;
  d.Translate(X + TextPartWidth, Y, 0);
  ApplyColor(ColorValue(), 0);
  d.Begin(TScenePrimitive::LineLoop);
  d.Vertex(0, 0, 0);
  d.Vertex(0, c, 0);
  d.Vertex(w, c, 0);
  d.Vertex(w, 0, 0);
  d.End();
  d.Begin(TScenePrimitive::Lines);
  d.Vertex(0, c / 2, 0);
  d.Vertex(w, c / 2, 0);
  d.End();
  ApplyColor(ColorValue(), 1);
  d.Begin(TScenePrimitive::Triangles);
  d.Vertex(0.1 * w, 0.45 * c, 0);
  d.Vertex(0.5 * w, 0.05 * c, 0);
  d.Vertex(0.9 * w, 0.45 * c, 0);
  d.End();
  ApplyColor(ColorValue(), 2);
  d.Begin(TScenePrimitive::Triangles);
  d.Vertex(0.1 * w, 0.55 * c, 0);
  d.Vertex(0.5 * w, 0.95 * c, 0);
  d.Vertex(0.9 * w, 0.55 * c, 0);
  d.End();
}

// ---- Image texture ----

T3DImageTexture::T3DImageTexture(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double z,
                                 std::uint8_t r, std::uint8_t g, std::uint8_t b, TRotation rotation,
                                 const TScenePicture* graphic, float imageWidth, float imageHeight)
    : T3DScreenObject(scene, layer, linkedObject, x, y, z, r, g, b, rotation, 1),
      ImageWidth(imageWidth),
      ImageHeight(imageHeight),
      Graphic(graphic) {
  // Runs within the constructor, so a picture with a size needs a scene whose device can already
  // take textures.
  UploadTexture();
}

T3DImageTexture::~T3DImageTexture() {
  if (TextureId != 0 && Scene) Scene->Device().DeleteTexture(TextureId);
}

// Texture rows run upward and picture rows downward, so the rows are flipped. The picture's top
// row lands in the last texture row and the unused rows stay white at the start. Rgb must hold
// Width x Height x 3 bytes without padding.
std::vector<std::uint8_t> T3DImageTexture::TexturePixels(const TScenePicture& picture, int tw, int th) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(tw) * th * 3, 255);
  for (int r = 0; r < th; ++r) {
    const int source = th - r - 1;
    // A texture higher than the picture has rows without a source, and these keep the white fill.
    if (source < 0 || source >= picture.Height) continue;
    for (int x = 0; x < std::min(tw, picture.Width); ++x)
      for (int k = 0; k < 3; ++k)
        rgb[(static_cast<std::size_t>(r) * tw + x) * 3 + k] =
            picture.Rgb[(static_cast<std::size_t>(source) * picture.Width + x) * 3 + k];
  }
  return rgb;
}

// Without a picture, or with one of size 0, nothing is uploaded and an existing texture is kept.
void T3DImageTexture::UploadTexture() {
  if (!Graphic || Graphic->Width <= 0 || Graphic->Height <= 0) return;
  const int limit = Scene->Device().MaxTextureSize();
  TextureWidth = TexturePowerOfTwo(Graphic->Width, limit);
  TextureHeight = TexturePowerOfTwo(Graphic->Height, limit);
  // The share of the texture the picture covers: 100 pixels in a texture of 128 give 0.78125. The
  // cap at 1 matters when the driver's limit makes the texture smaller than the picture, which is
  // then cut off at the right and bottom.
  TexCoordS = std::min(1.0, static_cast<double>(Graphic->Width) / TextureWidth);
  TexCoordT = std::min(1.0, static_cast<double>(Graphic->Height) / TextureHeight);
  const std::vector<std::uint8_t> rgb = TexturePixels(*Graphic, TextureWidth, TextureHeight);
  // The old texture is released before its identifier is overwritten; otherwise a repeated upload
  // would leak it.
  if (TextureId != 0) Scene->Device().DeleteTexture(TextureId);
  TextureId = Scene->Device().UploadTexture(TextureWidth, TextureHeight, rgb);
}

void T3DImageTexture::DrawOverlay() {
  TSceneDevice& d = Device();
  if (!d.IsTexture(TextureId)) {
    if (Scene->Host()) Scene->Host()->ShowMessage("Invalid Texture Name");
    return;
  }
  // In OpenGL the rectangle target takes precedence over the 2D one when both are enabled, so it
  // is switched off first.
  d.Enable(TSceneCap::TextureRectangle, false);
  d.Enable(TSceneCap::Texture2D, true);
  d.BindTexture(TextureId);
  d.PushMatrix();
  // X and Y give the top left corner of the image, while the unit square below grows upward, hence
  // the shift down by the height.
  d.Translate(X, Y - ImageHeight, 0);
  d.Scale(ImageWidth, ImageHeight, 1);
  const double s = TexCoordS, t = TexCoordT;
  d.Begin(TScenePrimitive::Quads);
  // The picture sits at the upper end of the texture, so its bottom edge is at 1 - t. With 100
  // rows of 128 this is 0.21875, just above the 28 white rows.
  d.TexCoord(0, 1 - t);
  d.Vertex(0, 0, 0);
  d.TexCoord(0, 1);
  d.Vertex(0, 1, 0);
  d.TexCoord(s, 1);
  d.Vertex(1, 1, 0);
  d.TexCoord(s, 1 - t);
  d.Vertex(1, 0, 0);
  d.End();
  d.PopMatrix();
  d.Enable(TSceneCap::Texture2D, false);
}

}  // namespace ky
