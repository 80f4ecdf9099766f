/*
 * Draws and hit-tests three diagram shapes: rectangle, ellipse and arc, the arc building on the
 * ellipse. Rectangle and ellipse share one drawing path, which takes a dashed routine and a canvas
 * method as arguments; the arc draws itself because it also needs two end points. Hit tests work
 * on the world box XMIN to YMAX, and the fill colour decides whether the interior counts or just
 * the outline. Ellipse and arc both start from the same ring test, which the arc then narrows to
 * its sweep.
 */
#include "oneline/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "oneline/DashedDrawing.h"
#include "oneline/OnelineWindow.h"

namespace ky {

namespace {

// Kinds 4-11, 14, 18, 19, 21 and 22.
constexpr std::uint32_t kShapeKinds = 0xFF0u | (1u << 14) | (1u << 18) | (1u << 19) | (1u << 21) | (1u << 22);

// Allocates a new descriptor on every call and never frees it, so call it just from the
// initialiser of a function-local static. The descriptor is given the parent's address, so the
// parent must live as long; the StaticClass results passed here do.
const TKyObjectClass& ShapeClass(const char* className, const char* objectName, const TKyObjectClass& parent) {
  // One descriptor per class; the caller keeps it in a static.
  return *new TScreenObjectClass(
      [&] {
        TKyObjectClassSpec spec;
        spec.ClassName = className;
        spec.Parent = &parent;
        return spec;
      }(),
      TScreenObjectClassSpec{kShapeKinds, nullptr, objectName});
}

// YMAX gives the top and YMIN the bottom, because world y grows upward and pixel y downward.
TIntRect PixelBox(const TNWin& window, const TPokeObject& o) {
  return {window.XToPixel(o.XMIN), window.YToPixel(o.YMAX), window.XToPixel(o.XMAX), window.YToPixel(o.YMIN)};
}

// The shape in its pixel box: dashed by the program for wide styled pens (or printing),
// else by the device.
void DrawShape(TGraphicObject& shape, TKyCanvas& canvas, bool erase,
               void (*dashed)(TKyCanvas&, std::int32_t, std::int32_t, std::int32_t, std::int32_t),
               void (TKyCanvas::*device)(const TIntRect&)) {
  if (!shape.Window) return;
  shape.SetPokeRegion();
  // Must come before the dash test below, which reads the pen from the canvas.
  shape.PrepareCanvas(canvas, erase);
  const TIntRect r = PixelBox(*shape.Window, shape);
  if (NeedsDashedDrawing(canvas.Pen(), shape.Window->Printing))
    dashed(canvas, r.Left, r.Top, r.Right, r.Bottom);
  else
    (canvas.*device)(r);
}

// Brings an angle into one turn from 0. fmod keeps the sign of its argument, so a negative
// remainder gets a turn added: -pi/2 becomes 3pi/2, and 5pi/2 becomes pi/2.
double NormalAngle(double a) {
  const double turn = 2 * std::numbers::pi;
  a = std::fmod(a, turn);
  if (a < 0) a += turn;
  return a;
}

}  // namespace

// ---- Rectangle ----

const TKyObjectClass& TRectangleObject::StaticClass() {
  static const TKyObjectClass& cls = ShapeClass("TRectangleObject", "Rectangle", TGraphicObject::StaticClass());
  return cls;
}
const TKyObjectClass& TRectangleObject::Class() const { return StaticClass(); }

TRectangleObject::TRectangleObject(TNWin* window, int mode, double x, double y, double height, double width,
                                   std::int16_t thickness, std::int16_t orientation)
    : TGraphicObject(window, mode, 0, x, y, height, width, thickness, orientation) {
  StackLevel = KyStackLevelBackground;
}

std::unique_ptr<TScreenObject> TRectangleObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TRectangleObject(*this));
}

bool TRectangleObject::ContainsPoint(double x, double y) const {
  if (!Window) return false;
  // A negative fill colour means unfilled; then just the four sides can be hit and a click in the
  // middle passes through.
  if (GetFillColor() >= 0) return TPokeObject::ContainsPoint(x, y);
  const double t = GetPickTolerance();
  return Window->SegmentNearPoint(t, XMIN, YMIN, XMAX, YMIN, x, y) ||
         Window->SegmentNearPoint(t, XMAX, YMIN, XMAX, YMAX, x, y) ||
         Window->SegmentNearPoint(t, XMIN, YMAX, XMAX, YMAX, x, y) ||
         Window->SegmentNearPoint(t, XMIN, YMIN, XMIN, YMAX, x, y);
}

THitBound TRectangleObject::HitBound() const {
  return THitBound::Box(XMIN, YMIN, XMAX, YMAX, PickToleranceBound() + 1);
}

void TRectangleObject::Draw(TKyCanvas& canvas, bool erase) {
  DrawShape(*this, canvas, erase, DrawDashedRectangle, &TKyCanvas::Rectangle);
}

// ---- Ellipse ----

const TKyObjectClass& TEllipseObject::StaticClass() {
  static const TKyObjectClass& cls = ShapeClass("TEllipseObject", "Ellipse", TGraphicObject::StaticClass());
  return cls;
}
const TKyObjectClass& TEllipseObject::Class() const { return StaticClass(); }

TEllipseObject::TEllipseObject(TNWin* window, int mode, double x, double y, double height, double width,
                               std::int16_t thickness, std::int16_t orientation)
    : TGraphicObject(window, mode, 0, x, y, height, width, thickness, orientation) {
  // Arcs are built through this constructor too, so they start at the same level.
  StackLevel = KyStackLevelBackground;
}

std::unique_ptr<TScreenObject> TEllipseObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TEllipseObject(*this));
}

// Both results are false without a window or outside the box grown by the tolerance. onOutline is
// never true unless inside is.
void TEllipseObject::RingTest(double x, double y, bool& inside, bool& onOutline) const {
  inside = false;
  onOutline = false;
  if (!Window) return;
  // Turns the pixel tolerance into world units, as the comparisons below are in world coordinates.
  const double t = GetPickTolerance() * Window->XUnitsPerPixel();
  if (x < XMIN - t || x > XMAX + t || y < YMIN - t || y > YMAX + t) return;
  const double cx = (XMIN + XMAX) / 2, cy = (YMIN + YMAX) / 2;
  const double rx = (XMAX - XMIN) / 2, ry = (YMAX - YMIN) / 2;
  const double dx = x - cx, dy = y - cy;
  // The ellipse equation multiplied through by rx²·ry², so a flat ellipse with a zero radius
  // causes no division by zero.
  const double q = dx * dx * ry * ry + dy * dy * rx * rx;
  // With rx 4, ry 2, t 1 and a point 4.2 right of the centre, q is 70.56, below 126.56, so it is
  // inside; it also exceeds the inner limit 27.56, so it is on the outline. The centre has q 0 and
  // is inside only.
  inside = q < (rx + t / 2) * (rx + t / 2) * (ry + t / 2) * (ry + t / 2);
  // When the tolerance exceeds a radius the ring has no usable hole, so everything inside counts
  // as outline. This also keeps a negative rx - t/2 from being squared into a false limit.
  onOutline = inside && (t > rx || t > ry || q > (rx - t / 2) * (rx - t / 2) * (ry - t / 2) * (ry - t / 2));
}

bool TEllipseObject::ContainsPoint(double x, double y) const {
  bool inside = false, outline = false;
  RingTest(x, y, inside, outline);
  return GetFillColor() >= 0 ? inside : outline;
}

THitBound TEllipseObject::HitBound() const {
  return THitBound::Box(XMIN, YMIN, XMAX, YMAX, PickToleranceBound() + 1);
}

void TEllipseObject::Draw(TKyCanvas& canvas, bool erase) {
  DrawShape(*this, canvas, erase, DrawDashedEllipse, &TKyCanvas::Ellipse);
}

// ---- Arc ----

const TKyObjectClass& TArcObject::StaticClass() {
  static const TKyObjectClass& cls = ShapeClass("TArcObject", "Ellipse", TEllipseObject::StaticClass());
  return cls;
}
const TKyObjectClass& TArcObject::Class() const { return StaticClass(); }

TArcObject::TArcObject(TNWin* window, int mode, double x, double y, double height, double width,
                       std::int16_t thickness, std::int16_t orientation, float startAngle, float endAngle)
    : TEllipseObject(window, mode, x, y, height, width, thickness, orientation),
      StartAngle(startAngle),
      EndAngle(endAngle) {}

std::unique_ptr<TScreenObject> TArcObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TArcObject(*this));
}

// Covers the whole ellipse box, although ContainsPoint accepts only the swept part.
THitBound TArcObject::HitBound() const { return TEllipseObject::HitBound(); }

bool TArcObject::ContainsPoint(double x, double y) const {
  bool inside = false, outline = false;
  RingTest(x, y, inside, outline);
  if (!inside && !outline) return false;
  // The direction from the box centre to the point. atan2 answers -pi to pi, so it is normalised
  // like the two limits before they are compared.
  const double a = NormalAngle(std::atan2(y - (YMIN + YMAX) / 2, x - (XMIN + XMAX) / 2));
  const double s = NormalAngle(StartAngle);
  // Example: start -pi/2 becomes 3pi/2 and end stays pi/2, so s > e; angle 0.1 passes as below e,
  // while pi fails both tests.
  const double e = NormalAngle(EndAngle);
  // Counter-clockwise from the start to the end, through angle 0 when the end is smaller.
  const bool between = s <= e ? (a > s && a < e) : (a > s || a < e);
  return between && (GetFillColor() >= 0 ? inside : outline);
}

void TArcObject::Draw(TKyCanvas& canvas, bool erase) {
  if (!Window) return;
  SetPokeRegion();
  PrepareCanvas(canvas, erase);
  const TIntRect r = PixelBox(*Window, *this);
  // The end points lie on a circle about the centre, not on the ellipse, so they carry the same
  // plain directions that ContainsPoint compares. The angles need no normalising here, since cos
  // and sin are periodic.
  const double radius = std::max(GetScaledWidth(), GetScaledHeight());
  const double cx = GetCenterX(), cy = GetCenterY();
  const TIntPoint start{Window->XToPixel(cx + radius * std::cos(StartAngle)),
                        Window->YToPixel(cy + radius * std::sin(StartAngle))};
  const TIntPoint end{Window->XToPixel(cx + radius * std::cos(EndAngle)),
                      Window->YToPixel(cy + radius * std::sin(EndAngle))};
  if (GetEffectiveFillColor() >= 0) {
    // The pie is outlined with the pen, so the pen takes the brush colour to let the two straight
    // sides merge into the fill. The old pen must be back before the arc is drawn, or the curve
    // would get the fill colour.
    const TKyPen pen = canvas.Pen();
    TKyPen fillPen = pen;
    fillPen.Color = canvas.Brush().Color;
    canvas.SetPen(fillPen);
    canvas.Pie(r, start, end);
    canvas.SetPen(pen);
  }
  // Drawn after the pie so that the curve lies on top of the fill's edge.
  canvas.Arc(r, start, end);
}

}  // namespace ky
