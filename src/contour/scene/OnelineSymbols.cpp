/*
 * Works out and draws the symbols of a oneline, such as bus bars, loads, generators and breakers,
 * and supplies numbers and texts for fields, pies, shapes and flows. Free functions turn sizes,
 * distances and values into points, detail levels and strings; the object methods pass such
 * results to the scene device. A generator's GetDetailLevel also leaves the slice count that its
 * stack, disk and ring use, so it has to run before they are drawn.
 */
#include "contour/scene/OnelineSymbols.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "contour/scene/OGLScene.h"
#include "foundation/LocaleSettings.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"

namespace ky {

// Levels below -5 move up by 10 before the clamp, and the result is 2, 4, 6 or 8. For example 0
// gives 6, while -8 becomes 2, is clamped to 1 and gives 8.
std::int16_t StackLevelToLayer(int level) {
  if (level < -5) level += 10;
  level = std::clamp(level, -2, 1);
  return static_cast<std::int16_t>((level + 3) * 2);
}

double OrientationRotation(int code) {
  switch (code) {
    case 1: return 90;
    case 2: return 180;
    case 3: return -90;
    default: return 0;
  }
}

TBusBar BusBarOf(int orientation, double x, double w, double h) {
  switch (orientation) {
    case 1:
    case 2: return {x, w};
    case 3: return {x, -w};
    case 4: return {x - h, w};
    default: return {x, h};
  }
}

// The angle only picks an axis: below 45 the bar lies along x, otherwise along y, so 30 draws like
// 0. For positive sizes both branches go round in the same direction, which keeps the quad facing
// the same way.
std::array<TVec3, 4> BusBarCorners(double x, double y, double rotationZ, double length, double thickness) {
  if (rotationZ < 45) return {TVec3{x, y, 0}, {x, y + thickness, 0}, {x + length, y + thickness, 0}, {x + length, y, 0}};
  return {TVec3{x, y, 0}, {x, y + length, 0}, {x + thickness, y + length, 0}, {x + thickness, y, 0}};
}

// After the swap h runs along the stem. With orientation 0, w 10 and h 30, the radius is 5 and the
// stem, measured to the circle's centre, is 25, so both together fill h.
TGeneratorShape GeneratorShapeOf(int orientation, double w, double h) {
  TGeneratorShape s;
  if (orientation == 1 || orientation == 3) {
    std::swap(w, h);
    s.Radius = 0.5 * h;
    if (0.333 * h < h) s.Radius = 0.333 * h;
  } else {
    s.Radius = 0.5 * w;
  }
  s.Stem = h - s.Radius;
  s.Rotation = orientation == 2 ? 180 : 0;
  return s;
}

TDeviceBox LoadOrShuntBoxOf(int orientation, double w, double h) {
  if (orientation == 1 || orientation == 3) std::swap(w, h);
  return {h, w, OrientationRotation(orientation)};
}

// No roots are taken: d is a squared distance in units of depth squared, so the limit 200 is about
// 14 depths. An eye within five heights of a raised symbol gets level 3 at once.
int GeneratorDetailLevel(double eye2, double height, double depth) {
  if (depth <= 0) return 0;
  const double d = (eye2 - height * height) / (depth * depth);
  if (height > 0 && eye2 / (height * height) < 25) return 3;
  if (d > 11250) return 0;
  if (d > 1250) return 1;
  if (d > 200) return 2;
  return 3;
}

// Never 0, but T3DCBObject::DrawBody draws nothing at level 1, so a breaker vanishes once d passes
// 11250.
int BreakerDetailLevel(double eye2, double height) {
  const double d = (eye2 - height * height) / 5;
  if (d > 11250) return 1;
  if (d > 5000) return 2;
  return 3;
}

// The pieces meet at their ends, so the size never jumps: 0.5 at 0, 1 at 50, 2 at 75 and 4 from
// 100 on. For example 60 gives 1.4.
double GeneratorTextSizeFactor(double p) {
  if (p < 0) return 0.5;
  if (p < 50) return 0.5 + 0.01 * p;
  if (p < 75) return 1 + 0.04 * (p - 50);
  if (p < 100) return 2 + 0.08 * (p - 75);
  return 4;
}

// Builds half of the outline, three straight edges and an arc, and mirrors it through the centre
// for the rest. For depth 10 the half starts at (-3, -4) and its arc ends at (3, 4).
std::vector<TVec3> GeneratorGlyphLoop(double depth, double rotationZDegrees) {
  const double r = 0.2 * depth, big = 0.4 * depth, c = 0.3 * depth;
  std::vector<std::pair<double, double>> half = {{-c, -big}, {-c, -r}, {c, -r}, {c, -big}};
  for (int i = 1; i <= 5; ++i) {
    const double t = (90 - 36.0 * i) * M_PI / 180;
    half.emplace_back(c + big * std::cos(t), -big * std::sin(t));
  }
  const double a = rotationZDegrees * M_PI / 180;
  std::vector<TVec3> loop;
  // Flips y and turns by minus the angle, so a rotation by that angle applied around the glyph
  // leaves it upright.
  const auto put = [&](double x, double y) {
    loop.push_back({x * std::cos(a) - y * std::sin(a), -x * std::sin(a) - y * std::cos(a), 0});
  };
  for (const auto& [x, y] : half) put(x, y);
  // Starts at 1 because the mirrored first point is the arc's end, already in the loop.
  for (std::size_t i = 1; i < half.size(); ++i) put(-half[i].first, -half[i].second);
  return loop;
}

// ---- T3DBusObject ----

T3DBusObject::T3DBusObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, std::uint8_t r,
                           std::uint8_t g, std::uint8_t b, double rotationZ, double length, int lineWidth)
    : T3DGraphObject(scene, layer, linkedObject, x, y, 0, r, g, b, TRotation{0, 0, rotationZ},
                     static_cast<float>(length), 0, 0, lineWidth) {}

void T3DBusObject::DrawBar() {
  SetupDraw(true, true, false, false, true);
  TSceneDevice& d = Device();
  d.Begin(TScenePrimitive::Quads);
  for (const TVec3& p : BusBarCorners(X, Y, RotationZ, Width, Thickness)) d.Vertex(p.X, p.Y, p.Z);
  d.End();
  d.LineWidth(1);
}

void T3DBusObject::DrawBody() {
  // Without the depth test the bar paints over what lies in the same plane; the test has to be on
  // again for the next object.
  Device().Enable(TSceneCap::DepthTest, false);
  DrawBar();
  Device().Enable(TSceneCap::DepthTest, true);
}

void T3DBusObject::DrawOverlay() { DrawBar(); }

// ---- Switched devices ----

T3DBusSwitchedObject::T3DBusSwitchedObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y,
                                           std::uint8_t r, std::uint8_t g, std::uint8_t b, double rotationZ,
                                           double width, double depth, int lineWidth)
    : T3DGraphObject(scene, layer, linkedObject, x, y, 0, r, g, b, TRotation{0, 0, rotationZ},
                     static_cast<float>(width), static_cast<float>(depth), 0, lineWidth) {}

void DrawSegments(TSceneDevice& d, std::initializer_list<std::array<double, 4>> segments) {
  d.Begin(TScenePrimitive::Lines);
  for (const auto& s : segments) {
    d.Vertex(s[0], s[1], 0);
    d.Vertex(s[2], s[3], 0);
  }
  d.End();
}

void T3DBusLoadObject::DrawOverlay() {
  SetupDraw(true, true, true, true, true);
  const double w = Width, d = Depth;
  DrawSegments(Device(), {{0, 0, 0, -w}, {0, -w, -0.5 * d, -0.75 * w}, {0, -w, 0.5 * d, -0.75 * w}});
  Device().LineWidth(1);
}

void T3DBusSwitchedShuntObject::DrawBody() {
  SetupDraw(true, true, true, true, true);
  const double w = Width, d = Depth;
  // Two plates with a gap: for Width 20 they lie at y -11 and -14, and the stubs run from 0 to -11
  // and from -14 to -20.
  DrawSegments(Device(), {{0, 0, 0, -0.55 * w},
                      {0, -0.7 * w, 0, -w},
                      {-0.5 * d, -0.55 * w, 0.5 * d, -0.55 * w},
                      {-0.5 * d, -0.7 * w, 0.5 * d, -0.7 * w}});
}

// ---- T3DBusGenObject ----

T3DBusGenObject::T3DBusGenObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y,
                                 std::uint8_t r, std::uint8_t g, std::uint8_t b, double rotationZ, double width,
                                 double depth, int lineWidth)
    : T3DBusSwitchedObject(scene, layer, linkedObject, x, y, r, g, b, rotationZ, width, depth, lineWidth),
      Label(T3DTextObject::CreateLabel(scene, u"", linkedObject, layer)) {}

// Const, yet it stores Slices for the drawing methods. Level 0 leaves the former count; a curve
// resolution of 2 turns level 3's 14 slices into 28.
int T3DBusGenObject::GetDetailLevel() const {
  const int level = GeneratorDetailLevel(GetEyeDistanceSquared(), Height, Depth);
  static constexpr int kSlices[] = {0, 8, 12, 14};
  if (level > 0 && Scene) Slices = static_cast<std::uint8_t>(std::lround(kSlices[level] * Scene->CurveResolution));
  return level;
}

void T3DBusGenObject::Prepare() {
  T3DGraphObject::Prepare();
  if (Stack) Stack->Slices = Slices;
}

void T3DBusGenObject::DrawBody() {
  SetupDraw(true, true, true, true, true);
  TSceneDevice& d = Device();
  d.Begin(TScenePrimitive::Lines);
  d.Vertex(0, 0, 0);
  // Depth is the circle's radius and Width the distance to its centre, so the stem stops at the
  // rim: Width 25 and Depth 5 end it at -20.
  d.Vertex(0, -Width + Depth, 0);
  d.End();
  d.Translate(0, -Width, 0);
  const float width = Width;
  // The base body is drawn with the circle's radius as its width. Width is put back afterwards
  // because the outline and overlay still need the distance to the centre.
  Width = StackWidth = Depth;
  T3DGraphObject::DrawBody();
  Width = width;
}

void T3DBusGenObject::DrawOutline() {
  SetupDraw(false, true, true, true, false);
  Device().Translate(0, -Width, Height);
  ApplyColorAlpha(RGBAToColor(Scene->BackgroundColor), GetStackAlpha(), 0);
  Device().Disk(0, Depth, Slices, 1);
}

void T3DBusGenObject::DrawOverlay() {
  // From below the top of a raised generator its top face cannot be seen, so ring, glyph and text
  // are skipped.
  if (Height != 0 && Scene->CameraZ < Height) return;
  SetupDraw(false, true, true, true, false);
  TSceneDevice& d = Device();
  d.Translate(0, -Width, Height);
  ApplyColorAlpha(ColorValue(), GetStackAlpha(), 0);
  d.Begin(TScenePrimitive::LineLoop);
  for (int i = 0; i < Slices; ++i) {
    const double a = 2 * M_PI * i / std::max<int>(1, Slices);
    d.Vertex(Depth * std::sin(a), Depth * std::cos(a), 0);
  }
  d.End();
  if (ShowsSymbol()) {
    d.Begin(TScenePrimitive::LineLoop);
    for (const TVec3& p : GeneratorGlyphLoop(Depth, RotationZ)) d.Vertex(p.X, p.Y, 0);
    d.End();
  }
  double scale = 1;
  bool fit = true;
  std::u16string text;
  GetSymbolText(scale, fit, text);
  text = UTF8ToWide(TrimBlank(WideToUTF8(text)));
  if (text.empty() || !Label || Scene->FontType == 0) return;
  d.PushMatrix();
  d.Translate(0, 0, 0.01 * Height);
  // Turns the text towards the camera. The scene's angles are in radians and the device takes
  // degrees; RotationZ is subtracted so that the text does not turn with the symbol.
  d.Rotate((Scene->Azimuth - M_PI / 2) * 180 / M_PI - RotationZ, 0, 0, 1);
  d.Rotate((Scene->Elevation + M_PI / 2) * 180 / M_PI, 1, 0, 0);
  d.Translate(0, 0, 0.01 * Height);
  d.Scale(0.5 * Depth, 0.5 * Depth, 1);
  d.Scale(scale, scale, 1);
  // The scale above enlarges the text, so the limit shrinks with it: 4 / scale, times scale, times
  // half of Depth, is the circle's diameter at any scale.
  if (fit) Scene->ScaleTextToWidth(text, 1, 4 / scale);
  Label->SetText(text);
  Label->SetBoxWidth(1.0);
  Label->DrawGlyphs();
  d.PopMatrix();
}

void T3DBusGenObject::GetSymbolText(double& scale, bool& fit, std::u16string& text) const {
  scale = 1;
  fit = true;
  text.clear();
}

// ---- T3DCBObject ----

T3DCBObject::T3DCBObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double width,
                         int lineWidth)
    : T3DGraphObject(scene, layer, linkedObject, x, y, 0, 0, 0, 0, TRotation{}, static_cast<float>(width), 0, 0,
                     lineWidth) {
  Unlit = true;
}

int T3DCBObject::GetDetailLevel() const { return BreakerDetailLevel(GetEyeDistanceSquared(), Height); }

void T3DCBObject::DrawBody() {
  if (DetailLevel < 2) return;
  SetupDraw(false, false, true, false, true);
  if (Width > 0 && Width != 1) Device().Scale(Width, Width, 1);
  if (IsClosed()) {
    ApplyColor(0x0000FF, 0);
    Scene->DrawSquareSymbol();
    return;
  }
  ApplyColor(RGBAToColor(Scene->BackgroundColor), 0);
  Scene->DrawSquareSymbol();
  Device().LineWidth(3);
  ApplyColor(0x00FF00, 0);
  Scene->DrawSquareOutlineSymbol();
  Device().LineWidth(1);
}

// ---- Fields, pies, shapes, flows ----

std::u16string FieldElementText(const std::u16string& value, const std::u16string& unit) {
  return value + u" " + unit;
}

std::string FieldGeneralNumberText(int precision, int exponentDigits, double value) {
  if (!std::isfinite(value)) return std::string(std::signbit(value) ? "-" : "") + (std::isnan(value) ? "NAN" : "INF");
  if (value == 0.0) return "0";
  const int p = std::clamp(precision, 1, 17);
  // The rounded significant digits and the power of ten of the first of them.
  char buffer[48];
  // The rounding happens here, so a carry is already in the exponent: 9.996 at precision 3 prints
  // as 1.00e+01, which leaves digit 1 and exponent 1, and so 10.
  const int n = std::snprintf(buffer, sizeof buffer, "%.*e", p - 1, std::fabs(value));
  const std::string_view e(buffer, static_cast<std::size_t>(std::max(n, 0)));
  const std::size_t mark = e.find('e');
  std::string digits;
  for (const char c : e.substr(0, mark))
    if (c != '.') digits += c;
  const int exponent = std::atoi(buffer + mark + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const char separator = LocaleFormatSettings().DecimalSeparator;
  std::string text = value < 0 ? "-" : "";
  // Plain notation needs the whole part to fit the precision. At precision 7, 1234.5 has exponent
  // 3 and stays plain, while 12345678 becomes 1.234568E7, or E07 with two exponent digits.
  if (exponent + 1 <= p && std::fabs(value) >= 1e-5) {
    if (exponent < 0) {
      text += '0';
      text += separator;
      text.append(static_cast<std::size_t>(-exponent - 1), '0');
      text += digits;
    } else {
      const auto whole = static_cast<std::size_t>(exponent + 1);
      if (digits.size() < whole) digits.append(whole - digits.size(), '0');
      text += digits.substr(0, whole);
      if (digits.size() > whole) text += separator + digits.substr(whole);
    }
    return text;
  }
  text += digits.substr(0, 1);
  if (digits.size() > 1) text += separator + digits.substr(1);
  text += 'E';
  if (exponent < 0) text += '-';
  const std::string power = std::to_string(std::abs(exponent));
  const auto width = static_cast<std::size_t>(std::clamp(exponentDigits, 0, 4));
  if (power.size() < width) text.append(width - power.size(), '0');
  return text + power;
}

// The second value is the sweep, at most a full 360, and the sign shows in the first: 0.25 gives 0
// and 90, -0.25 gives -90 and 90.
TPieSector PieSectorOf(double v) {
  double start = 90;
  if (v < 0) {
    v = -v;
    start = 360 * v + 90;
  }
  const double f = std::min(v, 1.0);
  return {360 * f - start, 360 * f};
}

std::u16string PiePercentText(double value) {
  return UTF8ToWide(TrimBlank(FormatRealWithDecimals(3, 0, std::fabs(100 * value))) + "%");
}

// A raised pie with a radius gets level 4 at any distance. A flat one of radius 10 seen from 1000
// away has d 10000 and gets level 2.
int PieDetailLevel(double eye2, double height, double radius) {
  if (radius <= 0) return 0;
  const double d = (eye2 - height * height) / (radius * radius);
  if (height > 0 || d <= 200) return 4;
  if (d <= 5000) return 3;
  if (d <= 11250) return 2;
  if (d <= 45000) return 1;
  return 0;
}

double RoundedRectangleRadius(double width, double depth) { return 0.15 * std::min(width, depth); }

// Goes round counter-clockwise from (r, 0) and ends there again, so the outline closes by itself.
// Each arc's first point repeats the point before it, so users of the list must accept doubled
// points.
std::vector<TVec3> RoundedRectangleOutline(double w, double d) {
  const double r = RoundedRectangleRadius(w, d);
  std::vector<TVec3> out{{r, 0, 0}, {w - r, 0, 0}};
  const auto arc = [&](double cx, double cy, int from, int to) {
    for (int a = from; a <= to; a += 10) {
      const double t = a * M_PI / 180;
      out.push_back({cx + r * std::cos(t), cy + r * std::sin(t), 0});
    }
  };
  arc(w - r, r, -90, -10);
  out.push_back({w, d - r, 0});
  arc(w - r, d - r, 0, 80);
  out.push_back({r, d, 0});
  arc(r, d - r, 90, 170);
  out.push_back({0, r, 0});
  arc(r, r, 180, 260);
  out.push_back({r, 0, 0});
  return out;
}

TFlowLayout FlowLayoutOf(double p, double q, double angle, double x, double y, double s, const TFlowShow& show,
                         const TFlowUnits& units) {
  TFlowLayout l;
  l.ArrowTurn = angle * 180 / M_PI + (p < 0 ? 180 : 0);
  l.X0 = p >= 0 ? x : x - s;
  l.Y0 = show.TextAbove ? y : y - 5 * s;
  if (!show.Apparent) l.Y0 -= s;
  if (show.Complex) l.Y0 -= s;
  // A negative p turns the arrow round and is shown without its sign, so q changes sign to read
  // along the arrow: p -50 and q 10 show 50 and -10.
  const double qShown = p < 0 ? -q : q;
  const auto num = [](double v) { return UTF8ToWide(TrimBlank(FormatRealFixedPrecision(7, 2, v))); };
  if (show.Complex) {
    l.Rows.push_back({3, num(std::fabs(p)) + u" +j" + num(qShown) + u" " + units.Apparent});
    return l;
  }
  if (show.Real) l.Rows.push_back({3, num(std::fabs(p)) + u" " + units.Real});
  if (show.Reactive) l.Rows.push_back({2, num(qShown) + u" " + units.Reactive});
  if (show.Apparent) l.Rows.push_back({1, num(std::hypot(p, q)) + u" " + units.Apparent});
  return l;
}

// The far plane only grows and the near plane only shrinks here, so several extents add up. A
// square extent of 4000 gives a far plane of at least 20000 and a drag step of 400; an empty one
// leaves the step alone.
void ApplyObjectsExtent(TOGLScene& scene, double xmin, double ymin, double xmax, double ymax) {
  scene.FarPlane = static_cast<float>(std::max({static_cast<double>(scene.FarPlane), 5 * (xmax - xmin), 5 * (ymax - ymin)}));
  if (scene.FarPlane / 5000 < scene.NearPlane) scene.NearPlane = scene.FarPlane / 5000;
  double step = 0;
  if (xmax > xmin) step = 0.1 * (xmax - xmin);
  if (ymax > ymin && 0.1 * (ymax - ymin) > step) step = 0.1 * (ymax - ymin);
  if (step > 0) scene.MaxDragStep = static_cast<float>(step);
}

double BuildAspectFactor(bool aspectStretched, double w, double h) {
  if (aspectStretched) return 1;
  const double rw = std::round(w), rh = std::round(h);
  return rw > 0 ? rh / rw : 1;
}

}  // namespace ky
