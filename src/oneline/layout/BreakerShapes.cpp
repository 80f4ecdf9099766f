/*
 * Draws a breaker symbol's figure on a canvas, from a plain description of its box, shape, state
 * and colours. The symbol is first turned into that description, where blinking and erasing are
 * settled as colours, and a short-lived painter then draws it in world units converted through the
 * window's scale. Plain shapes are painted as a full figure in the outline colour with a smaller
 * one in the fill colour on top, while the switch figures use a thick pen and show the open or
 * closed state. The helpers share the canvas's current pen and brush, so the order of their calls
 * matters.
 */
#include "oneline/layout/BreakerShapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/NumericHelpers.h"
#include "oneline/DashedDrawing.h"
#include "oneline/OnelineWindow.h"

namespace ky {

// The default is looked up once only. If it is itself code 3, that code comes back and Draw paints
// it as a rectangle.
std::int16_t EffectiveBreakerShape(const TKyBreakerFigure& figure) {
  return figure.Shape == KyBreakerUseDefault ? figure.DefaultShape : figure.Shape;
}

namespace {

constexpr std::int16_t kRight = 1, kUp = 2, kLeft = 3, kDown = 4;

std::int16_t KnownOrientation(std::int16_t code) { return code >= kRight && code <= kDown ? code : kRight; }

struct TBox {
  double XMin, YMin, XMax, YMax;
  double Cx() const { return (XMin + XMax) / 2; }
  double Cy() const { return (YMin + YMax) / 2; }
  TBox Inset(double m) const { return {XMin + m, YMin + m, XMax - m, YMax - m}; }
};

// Keeps references to the canvas, window and figure, so it must not outlive the call that made it.
class TFigurePainter {
 public:
  TFigurePainter(TKyCanvas& canvas, const TNWin& window, const TKyBreakerFigure& figure)
      : canvas_(canvas), window_(window), figure_(figure),
        box_{figure.XMin, figure.YMin, figure.XMax, figure.YMax} {}

  TIntPoint P(double x, double y) const { return {window_.XToPixel(x), window_.YToPixel(y)}; }
  // World Y grows upwards and pixel Y downwards, so YMax gives the top edge and YMin the bottom
  // one.
  TIntRect R(const TBox& b) const { return {window_.XToPixel(b.XMin), window_.YToPixel(b.YMax), window_.XToPixel(b.XMax), window_.YToPixel(b.YMin)}; }

  // Pen and brush get the same colour, so the one-pixel edge does not show against the inside.
  void Thin(std::int32_t color) {
    canvas_.SetPen({color, 1, KyPenSolid, false});
    canvas_.SetBrush({color, false});
  }
  void Thick(std::int32_t width) {
    canvas_.SetPen({figure_.Colors.Outline, width, KyPenSolid, false});
    canvas_.SetBrush({figure_.Colors.Fill, false});
  }

  // A blade in the thick pen's width, dotted unless Solid.
  void Blade(double x1, double y1, double x2, double y2, bool solid) {
    // The colour comes from the current pen, so the thick pen must be set before a blade is drawn.
    // The pen is put back afterwards, or a dotted blade would leave the lines after it dotted.
    const TKyPen saved = canvas_.Pen();
    canvas_.SetPen({saved.Color, figure_.Thickness, solid ? KyPenSolid : KyPenDot, false});
    Line(x1, y1, x2, y2);
    canvas_.SetPen(saved);
  }
  void Line(double x1, double y1, double x2, double y2) {
    const TIntPoint a = P(x1, y1), b = P(x2, y2);
    if (NeedsDashedDrawing(canvas_.Pen(), window_.Printing))
      DrawDashedLine(canvas_, a.X, a.Y, b.X, b.Y);
    else
      canvas_.Polyline({a, b});
  }
  // A circle of radius r (X units) that stays round on screen.
  void Circle(double cx, double cy, double r, std::int32_t penWidth, std::int32_t brushColor) {
    // The radius is rescaled so that both axes cover the same number of pixels. With 2 X units and
    // 1 Y unit per pixel, r = 6 is 3 pixels wide, and ry = 6 * 1 / 2 = 3 units is also 3 pixels
    // high. The circle's pen and brush stay set on the canvas afterwards.
    const double ry = window_.XUnitsPerPixel() != 0 ? r * window_.YUnitsPerPixel() / window_.XUnitsPerPixel() : r;
    canvas_.SetPen({figure_.Colors.Outline, penWidth, KyPenSolid, false});
    canvas_.SetBrush({brushColor, false});
    canvas_.Ellipse(R({cx - r, cy - ry, cx + r, cy + ry}));
  }
  void Polygon(const std::vector<std::pair<double, double>>& points) {
    std::vector<TIntPoint> pixels;
    pixels.reserve(points.size());
    for (const auto& [x, y] : points) pixels.push_back(P(x, y));
    canvas_.Polygon(pixels);
  }
  void RoundRect(const TBox& b, double height) {
    // The corner size is a quarter of the height in pixels: a height of 40 pixels gives c = 20 and
    // passes 10. Small values are raised to 2, so that c / 2 is at least 1.
    int c = RoundHalfEvenToInt32(height / 2 * window_.XPixelsPerUnit());
    if (c < 3) c = 2;
    const TIntRect r = R(b);
    std::vector<TIntPoint> points;
    BuildRoundRectPoints(points, r.Left, r.Top, r.Right, r.Bottom, c / 2, c / 2);
    canvas_.Polygon(points);
  }

  // An equilateral triangle pointing in the orientation, inset by m.
  void Triangle(double m) {
    const TBox& b = box_;
    // The factor 0.1339746 is 1 - sqrt(3) / 2, the part of the box that an equilateral triangle
    // with a full-length base leaves free. In a 100 by 100 box pointing Right with m = 0, the base
    // stands at x = 13.4 and the tip at x = 100, a height of 86.6. With m = 10 the base moves to
    // 23.4 and runs from y = 15 to 85, and the tip moves back to 82.7.
    const double w = b.XMax - b.XMin, h = b.YMax - b.YMin;
    switch (KnownOrientation(figure_.Orientation)) {
      case kLeft: {
        const double k = 0.1339746 * w;
        Polygon({{b.XMax - m - k, b.YMin + 1.5 * m}, {b.XMax - m - k, b.YMax - 1.5 * m}, {b.XMin + 1.732051 * m, b.Cy()}});
        break;
      }
      case kUp: {
        const double k = 0.1339746 * h;
        Polygon({{b.XMin + 1.5 * m, b.YMin + m + k}, {b.XMax - 1.5 * m, b.YMin + m + k}, {b.Cx(), b.YMax - 1.732051 * m}});
        break;
      }
      case kDown: {
        const double k = 0.1339746 * h;
        Polygon({{b.XMax - 1.5 * m, b.YMax - m - k}, {b.XMin + 1.5 * m, b.YMax - m - k}, {b.Cx(), b.YMin + 1.732051 * m}});
        break;
      }
      default: {
        const double k = 0.1339746 * w;
        Polygon({{b.XMin + m + k, b.YMax - 1.5 * m}, {b.XMin + m + k, b.YMin + 1.5 * m}, {b.XMax - 1.732051 * m, b.Cy()}});
        break;
      }
    }
  }
  void Diamond(const TBox& b) {
    Polygon({{b.Cx(), b.YMax}, {b.XMax, b.Cy()}, {b.Cx(), b.YMin}, {b.XMin, b.Cy()}});
  }

  // A knife switch: two terminals, the closed and the open blade.
  void Switchgear(const TBox& b) {
    // The terminals lie across the pointing direction: one above the other for Right and Left,
    // side by side for Up and Down.
    const double r = 0.15 * (b.XMax - b.XMin);
    const std::int16_t o = KnownOrientation(figure_.Orientation);
    const bool vertical = o == kUp || o == kDown;
    const double x1 = vertical ? b.XMin : b.Cx(), y1 = vertical ? b.Cy() : b.YMin;  // first terminal
    const double x2 = vertical ? b.XMax : b.Cx(), y2 = vertical ? b.Cy() : b.YMax;
    // Only one coordinate changes for each of the other two orientations: Left opens to the
    // top-left corner and Down to the bottom-right one.
    double openX = b.XMax, openY = b.YMax;  // Right and Up: the top-right corner
    if (o == kLeft) openX = b.XMin;
    if (o == kDown) openY = b.YMin;
    // Both blades are drawn in either state, and exactly one of them is solid: the closed position
    // when closed, the open position otherwise.
    Blade(x1, y1, x2, y2, figure_.Closed);
    Blade(x1, y1, openX, openY, !figure_.Closed);
    // The terminals come after the blades so that they cover the blade ends. The one the blade
    // turns on has the thick edge, the other a one-pixel edge.
    Circle(x1, y1, r, figure_.Thickness, figure_.Colors.Fill);
    Circle(x2, y2, r, 1, figure_.Colors.Fill);
  }

  // An earthing switch: a terminal, the blade and three earth bars.
  void EarthingSwitch() {
    const TBox& b = box_;
    const std::int16_t o = KnownOrientation(figure_.Orientation);
    const bool vertical = o == kUp || o == kDown;
    // The sign turns the axis round for Left and Down, so the offsets below are written once, as
    // if the symbol pointed Right or Up.
    const double s = (o == kRight || o == kUp) ? 1 : -1;
    const double along = vertical ? b.YMax - b.YMin : b.XMax - b.XMin;
    const double across = vertical ? b.XMax - b.XMin : b.YMax - b.YMin;
    // A point by its offsets along the axis and across it towards the left of the
    // direction the symbol points in.
    const auto at = [&](double a, double c) -> std::pair<double, double> {
      return vertical ? std::pair{b.Cx() - s * c, b.Cy() + a} : std::pair{b.Cx() + a, b.Cy() + s * c};
    };
    const auto line = [&](std::pair<double, double> p, std::pair<double, double> q) { Line(p.first, p.second, q.first, q.second); };
    // In a 100 by 100 box pointing Right, the terminal is centred at x = 7.5 and its lead ends at
    // 25, the blade covers 25 to 55, the second lead runs to 70, and the earth bars stand at 70,
    // 83 and 96 with lengths 100, 70 and 40. The terminal's radius of 7.5 makes it just touch the
    // box edge.
    line(at(-0.425 * s * across, 0), at(-0.25 * s * along, 0));
    line(at(0.05 * s * along, 0), at(0.2 * s * along, 0));
    line(at(0.2 * s * along, -across / 2), at(0.2 * s * along, across / 2));
    line(at(0.33 * s * along, -across / 2 + 0.15 * across), at(0.33 * s * along, across / 2 - 0.15 * across));
    line(at(0.46 * s * along, -across / 2 + 0.3 * across), at(0.46 * s * along, across / 2 - 0.3 * across));
    const auto terminal = at(-0.425 * s * across, 0);
    Circle(terminal.first, terminal.second, 0.075 * across, figure_.Thickness, figure_.Colors.Fill);
    canvas_.SetPen({figure_.Colors.Outline, figure_.Thickness, KyPenSolid, false});
    // The open blade ends level with the closed one but 15 percent of the box to the side, at (55,
    // 65) in the example box.
    const auto start = at(-0.25 * s * along, 0), closedEnd = at(0.05 * s * along, 0), openEnd = at(0.05 * s * along, 0.15 * across);
    Blade(start.first, start.second, closedEnd.first, closedEnd.second, figure_.Closed);
    Blade(start.first, start.second, openEnd.first, openEnd.second, !figure_.Closed);
    const double r = 0.045 * (b.XMax - b.XMin);
    Circle(start.first, start.second, r, figure_.Thickness, figure_.Colors.Outline);
    Circle(closedEnd.first, closedEnd.second, r, 1, figure_.Colors.Outline);
  }

  // A bow tie when closed, the two diagonals when open.
  void PoleTop(const TBox& b, bool vertical) {
    // The corner order makes the outline cross itself in the middle. The vertical form has its two
    // triangles at the top and bottom, the other at the left and right.
    if (figure_.Closed) {
      if (vertical)
        Polygon({{b.XMin, b.YMax}, {b.XMax, b.YMax}, {b.XMin, b.YMin}, {b.XMax, b.YMin}});
      else
        Polygon({{b.XMin, b.YMax}, {b.XMax, b.YMin}, {b.XMax, b.YMax}, {b.XMin, b.YMin}});
    } else {
      Line(b.XMin, b.YMin, b.XMax, b.YMax);
      Line(b.XMin, b.YMax, b.XMax, b.YMin);
    }
  }
  // The pole top figure with a control circle at the end the symbol points to.
  void AutoPoleTop() {
    const TBox& b = box_;
    // The control circle has radius u, and the pole top figure starts 3u from that end. For a 100
    // by 100 box pointing Right, u is 15: the circle is centred at x = 85, the link runs from 55
    // to 85, and the rest is a 55 by 55 square from x = 0 and y = 22.5.
    const double u = 0.15 * (b.XMax - b.XMin);
    const double ry = window_.XUnitsPerPixel() != 0 ? u * window_.YUnitsPerPixel() / window_.XUnitsPerPixel() : u;
    const std::int16_t o = KnownOrientation(figure_.Orientation);
    TBox rest = b;
    double cx = b.Cx(), cy = b.Cy(), lx1 = cx, ly1 = cy;
    switch (o) {
      case kUp:
        cy = b.YMax - ry;
        ly1 = b.YMax - 3 * u;
        rest = {b.XMin + 1.5 * u, b.YMin, b.XMax - 1.5 * u, b.YMax - 3 * u};
        break;
      case kLeft:
        cx = b.XMin + u;
        lx1 = b.XMin + 3 * u;
        rest = {b.XMin + 3 * u, b.YMin + 1.5 * u, b.XMax, b.YMax - 1.5 * u};
        break;
      case kDown:
        cy = b.YMin + ry;
        ly1 = b.YMin + 3 * u;
        rest = {b.XMin + 1.5 * u, b.YMin + 3 * u, b.XMax - 1.5 * u, b.YMax};
        break;
      default:
        cx = b.XMax - u;
        lx1 = b.XMax - 3 * u;
        rest = {b.XMin, b.YMin + 1.5 * u, b.XMax - 3 * u, b.YMax - 1.5 * u};
        break;
    }
    // The link runs to the circle's centre, so it has to be drawn first for the circle to cover
    // its inner end.
    Line(lx1, ly1, cx, cy);
    Circle(cx, cy, u, figure_.Thickness, figure_.Colors.Fill);
    Thick(figure_.Thickness);
    PoleTop(rest, o == kUp || o == kDown);
  }

  void Draw() {
    const double xUnits = window_.XUnitsPerPixel();
    const double w = box_.XMax - box_.XMin, h = box_.YMax - box_.YMin;
    const std::int16_t shape = EffectiveBreakerShape(figure_);
    // Slanted and curved figures get a thinner border than a rectangle. For a box 40 pixels wide,
    // n is 8 for a rectangle, 6 for an ellipse and 5 for a triangle or diamond.
    const double f = shape == KyBreakerEllipse ? 0.785398 : (shape == KyBreakerTriangle || shape == KyBreakerDiamond) ? 0.707107 : 1;
    const int n = static_cast<int>(std::floor(w * 0.2 * window_.XPixelsPerUnit() * f));
    // The border is at least one pixel, so the outline colour still shows on a tiny symbol where n
    // comes out as 0.
    const double e = xUnits * std::max(n, 1);
    // The outer figure in the outline colour; when two-coloured, the inner one in the fill.
    const auto outerAndInner = [&](auto&& figure) {
      Thin(figure_.Colors.Outline);
      figure(false);
      // With equal colours, as when blinking or erasing, the inner figure would change nothing and
      // is left out.
      if (figure_.Colors.Outline == figure_.Colors.Fill) return;
      Thin(figure_.Colors.Fill);
      figure(true);
    };
    std::int32_t endBrush = figure_.OwnColor;
    switch (shape) {
      case KyBreakerEllipse:
        outerAndInner([&](bool inner) { canvas_.Ellipse(R(inner ? box_.Inset(e) : box_)); });
        endBrush = figure_.Background;
        break;
      case KyBreakerTriangle:
        outerAndInner([&](bool inner) { Triangle(inner ? e : 0); });
        break;
      case KyBreakerRoundedRectangle:
        // The absolute value keeps the height positive when the border takes more than the whole
        // box, as in a box one pixel high with a one-pixel border.
        outerAndInner([&](bool inner) { inner ? RoundRect(box_.Inset(e), std::fabs(h - 2 * e)) : RoundRect(box_, h); });
        break;
      case KyBreakerDiamond:
        // Moving a side of a square diamond inwards by e moves its corners by e * sqrt(2), so the
        // corners are inset by that much to leave a border e thick.
        outerAndInner([&](bool inner) { Diamond(inner ? box_.Inset(e * 1.41421) : box_); });
        break;
      case KyBreakerSwitchgear:
        Thick(figure_.Thickness);
        Switchgear(box_.Inset(e));
        break;
      case KyBreakerEarthingSwitch:
        Thick(figure_.Thickness);
        EarthingSwitch();
        break;
      case KyBreakerPoleTopSwitch: {
        Thick(figure_.Thickness);
        const std::int16_t o = KnownOrientation(figure_.Orientation);
        PoleTop(box_, o == kUp || o == kDown);
        break;
      }
      case KyBreakerAutoPoleTopSwitch:
        Thick(figure_.Thickness);
        AutoPoleTop();
        break;
      default:
        outerAndInner([&](bool inner) { canvas_.Rectangle(R(inner ? box_.Inset(e) : box_)); });
        endBrush = figure_.Background;
        break;
    }
    canvas_.SetPen({0, 1, KyPenSolid, false});
    canvas_.SetBrush({endBrush, false});
  }

 private:
  TKyCanvas& canvas_;
  const TNWin& window_;
  const TKyBreakerFigure& figure_;
  TBox box_;
};

}  // namespace

bool DrawBreakerFigure(TKyCanvas& canvas, const TNWin& window, const TKyBreakerFigure& figure) {
  // Only the width is tested, and before the painter runs, so a skipped figure leaves the canvas's
  // pen and brush as they were.
  if (figure.XMax - figure.XMin < window.XUnitsPerPixel()) return false;
  TFigurePainter(canvas, window, figure).Draw();
  return true;
}

TKyBreakerFigure BreakerFigureOf(const TCBGenericObject& breaker, bool erase, int shape, int orientation) {
  const TNWin* window = breaker.Window;
  TKyBreakerFigure f;
  f.XMin = breaker.XMIN, f.YMin = breaker.YMIN, f.XMax = breaker.XMAX, f.YMax = breaker.YMAX;
  f.Orientation = static_cast<std::int16_t>(orientation);
  f.Closed = breaker.IsInService();
  // The shape is stored in both fields, so EffectiveBreakerShape gives back this code whichever of
  // them it takes.
  f.Shape = static_cast<std::int16_t>(shape);
  f.DefaultShape = static_cast<std::int16_t>(shape);
  f.Thickness = breaker.GetDisplayThickness();
  f.OwnColor = breaker.Color;
  f.Background = window ? window->BackgroundColor : 0xFFFFFF;
  // A window that is painting blink colours puts them before erasing. Otherwise the blink colour
  // is used only for a normal draw in a window whose blinking is off, where the symbol then shows
  // it steadily. Without a window there is no highlight.
  const bool highlight = window && breaker.Blinking && (window->PaintingBlinkColors || (!erase && !window->IsBlinkingEnabled()));
  if (highlight)
    f.Colors = {breaker.BlinkColor, breaker.BlinkColor};
  else if (erase)
    f.Colors = {f.Background, f.Background};
  else
    f.Colors = {breaker.GetOutlineColor(), breaker.GetEffectiveFillColor()};
  return f;
}

void InstallBreakerFigures() {
  SetBreakerShapeDrawer([](TCBGenericObject& breaker, TKyCanvas& canvas, bool erase, int shape, int orientation) {
    // A symbol that belongs to no window has no pixel scale to draw with and is passed over.
    if (breaker.Window) DrawBreakerFigure(canvas, *breaker.Window, BreakerFigureOf(breaker, erase, shape, orientation));
  });
}

}  // namespace ky
