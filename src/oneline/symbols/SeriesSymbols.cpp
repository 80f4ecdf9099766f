/*
 * Draws, stores and edits the device symbols that sit on one segment of a line, and the
 * free-standing symbol with three windings. The series base keeps a segment number, turns it into
 * end points, and uses those for drawing, hit tests and the poke region; the derived symbols turn
 * the same ends into a glyph frame with a middle, angle, length and width. The glyph routines see
 * only that frame, so the line sections reuse them for their own devices. Strokes are given in
 * frame units and become pixels in one helper. Reading and writing must keep the same field order.
 */
#include "oneline/symbols/SeriesSymbols.h"

#include <algorithm>
#include <cmath>

#include "foundation/Geometry.h"
#include "foundation/TextToNumber.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/UnlinkedMark.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

namespace {

constexpr std::int32_t kOldOrientationBefore = OnelineVersionFromDate(1996, 1, 1);  // 35744
constexpr std::int32_t kBoxFormBefore = OnelineVersionFromDate(1996, 6, 24);        // 35922

// The kind is a bit position in a 32-bit mask, so it must lie between 0 and 31.
std::uint32_t SeriesSymbolsBit(int kind) { return 1u << kind; }

// The cast is unchecked: the class passed in must really be a TScreenObjectClass. Calling it with
// the parent's StaticClass() also makes sure the parent's class object is built before the child's
// copies its kinds.
std::uint32_t ParentKinds(const TKyObjectClass& cls) {
  return static_cast<const TScreenObjectClass&>(cls).FormatKinds();
}

// A point of the glyph frame in pixels.
TIntPoint GlyphPixel(const TKyGlyphFrame& f, const TNWin& window, double u, double v) {
  // u runs across the frame in half widths and v along it in half lengths. For a segment from (0,
  // 0) to (10, 0) the callers pass Theta = pi, so v = 1 gives x = 5 - 5 = 0, the first end, and u
  // = 1 gives y = +W/2.
  const double x = f.MX + f.W / 2 * u * std::sin(f.Theta) + f.L / 2 * v * std::cos(f.Theta);
  const double y = f.MY - f.W / 2 * u * std::cos(f.Theta) + f.L / 2 * v * std::sin(f.Theta);
  return {window.XToPixel(x), window.YToPixel(y)};
}

void GlyphLine(TKyCanvas& canvas, const TKyGlyphFrame& f, const TNWin& window, double u1, double v1, double u2,
               double v2) {
  canvas.Polyline({GlyphPixel(f, window, u1, v1), GlyphPixel(f, window, u2, v2)});
}

void SetColour(TKyCanvas& canvas, std::int32_t colour) {
  // The pen is read back first so that thickness and style survive the change of colour.
  TKyPen pen = canvas.Pen();
  pen.Color = colour;
  canvas.SetPen(pen);
}

// A coil of three teeth between v = a and v = b; in side colour mode 2 the two strokes of
// a tooth take the two colours.
void Coil(TKyCanvas& canvas, const TKyGlyphFrame& f, const TNWin& window, double a, double b, bool alternate,
          std::int32_t c1, std::int32_t c2) {
  for (int t = 0; t < 3; ++t) {
    // Each tooth takes two thirds of a half width: t = 0 goes from u = 1 at a to 2/3 at b and back
    // to 1/3 at a, t = 1 goes on from 1/3, and t = 2 ends at -1. The teeth therefore join without
    // gaps.
    const double u0 = 1 - 2.0 * t / 3;
    if (alternate) SetColour(canvas, c1);
    GlyphLine(canvas, f, window, u0, a, u0 - 1.0 / 3, b);
    if (alternate) SetColour(canvas, c2);
    GlyphLine(canvas, f, window, u0 - 1.0 / 3, b, u0 - 2.0 / 3, a);
  }
}

// The two forms are point reflections of each other through the middle of the frame: every (u, v)
// of the first becomes (-u, -v) in the second. Keep them in step when the arrow changes shape.
void RegulatingArrow(TKyCanvas& canvas, const TKyGlyphFrame& f, const TNWin& window, bool fromAtStart) {
  if (fromAtStart) {
    GlyphLine(canvas, f, window, -1, 0.5, 1, 0);
    GlyphLine(canvas, f, window, 1, 0, 0.9, 0.1);
    GlyphLine(canvas, f, window, 1, 0, 0.9, -0.05);
  } else {
    GlyphLine(canvas, f, window, 1, -0.5, -1, 0);
    GlyphLine(canvas, f, window, -1, 0, -0.9, -0.1);
    GlyphLine(canvas, f, window, -1, 0, -0.9, 0.05);
  }
}

}  // namespace

// ---- Series base ----

const TKyObjectClass& TACLineSeriesGenericObject::StaticClass() {
  // Built once, on the first call. The lambda fills the specification by field name, since the
  // class object takes it complete in its constructor.
  static const TACLineSymbolClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TACLineSeriesGenericObject";
        spec.Parent = &TACLineGenericObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{ParentKinds(TACLineGenericObject::StaticClass()), nullptr, "DisplayBranch"});
  return cls;
}
const TKyObjectClass& TACLineSeriesGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TACLineSeriesGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TACLineSeriesGenericObject(*this));
}

std::uint32_t TACLineSeriesGenericObject::SupportedFormatKinds() const {
  // The line's width bit is taken out and the size bit put in, so derived symbols must start from
  // this mask and not from the line's own.
  return (TACLineGenericObject::SupportedFormatKinds() & ~SeriesSymbolsBit(KyFormatWidth)) | SeriesSymbolsBit(KyFormatSize);
}

// Segment n runs from vertex n - 1 to vertex n, and 0 means no symbol. On false the four outputs
// are left untouched, so callers must test the result.
bool TACLineSeriesGenericObject::GetSymbolSegmentEnds(double& x1, double& y1, double& x2, double& y2) {
  if (!LineBody || LineBody->Vertices.size() < 2 || SymbolSegment == 0) return false;
  const int last = static_cast<int>(LineBody->Vertices.size()) - 1;
  // A number past the end is pulled back for good, not only for this call: with 3 vertices a
  // stored 5 becomes 2. This write is why the const callers need a const_cast.
  if (SymbolSegment > last) SymbolSegment = static_cast<std::uint8_t>(std::min(last, 255));
  const TLinePoint& a = LineBody->Vertices[SymbolSegment - 1u];
  const TLinePoint& b = LineBody->Vertices[SymbolSegment];
  x1 = a.X;
  y1 = a.Y;
  x2 = b.X;
  y2 = b.Y;
  return true;
}

void TACLineSeriesGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  if (!erase) {
    // The base line is drawn twice around the symbol: first with the flow arrows suppressed, then
    // with only the arrows, so that they come out on top of the glyph. Both flags are members and
    // must be false again before anyone else draws.
    SuppressFlowArrows = true;
    TACLineGenericObject::Draw(canvas, false);
    DrawSeriesSymbol(canvas, false);
    SuppressFlowArrows = false;
    FlowArrowsOnly = true;
    TACLineGenericObject::Draw(canvas, false);
    FlowArrowsOnly = false;
  } else {
    TACLineGenericObject::Draw(canvas, true);
    DrawSeriesSymbol(canvas, true);
  }
}

// The symbol adds a band around its segment, half the scaled width to each side, to whatever the
// line itself accepts. Results flagged atEnd are refused, which keeps the band from growing round
// caps beyond the segment.
bool TACLineSeriesGenericObject::ContainsPoint(double x, double y) const {
  if (TACLineGenericObject::ContainsPoint(x, y)) return true;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!const_cast<TACLineSeriesGenericObject*>(this)->GetSymbolSegmentEnds(x1, y1, x2, y2)) return false;
  double fx = 0, fy = 0, fraction = 0;
  bool atEnd = false;
  const double d = PointToSegmentDistance(fx, fy, fraction, x, y, x1, y1, x2, y2, atEnd);
  return d <= GetScaledWidth() / 2 && !atEnd;
}

THitBound TACLineSeriesGenericObject::HitBound() const {
  // The line's bound joined with the symbol's segment widened by half the symbol's width (at
  // the present zoom; a change of the view notes a hit change).
  const THitBound line = TACLineGenericObject::HitBound();
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (line.Kind == THitBound::TKind::Anywhere ||
      !const_cast<TACLineSeriesGenericObject*>(this)->GetSymbolSegmentEnds(x1, y1, x2, y2))
    return line;
  // Takes the same half width as ContainsPoint; the two must change together or the box could miss
  // points that the test accepts. For a segment from (0, 0) to (10, 0) and a width of 4 the box is
  // -2 to 12 by -2 to 2.
  const double r = std::fabs(GetScaledWidth() / 2);
  double xMin = std::min(x1, x2) - r, xMax = std::max(x1, x2) + r;
  double yMin = std::min(y1, y2) - r, yMax = std::max(y1, y2) + r;
  // Both line limits go into each minimum and maximum, so their order does not matter. With any
  // other kind of line bound the symbol's box stands alone.
  if (line.Kind == THitBound::TKind::InBox) {
    xMin = std::min({xMin, line.XMin, line.XMax});
    xMax = std::max({xMax, line.XMin, line.XMax});
    yMin = std::min({yMin, line.YMin, line.YMax});
    yMax = std::max({yMax, line.YMin, line.YMax});
  }
  return THitBound::Box(xMin, yMin, xMax, yMax, line.Pixels);
}

void TACLineSeriesGenericObject::SetPokeRegion() {
  TACLineGenericObject::SetPokeRegion();
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!GetSymbolSegmentEnds(x1, y1, x2, y2)) return;
  // GetTwoPointSidePoints works on the object's own points, so the symbol's segment is lent to it
  // through X, Y, SecondX and SecondY. X and Y are put back afterwards; SecondX and SecondY keep
  // the segment's second end.
  const double sx = X, sy = Y;
  X = x1;
  Y = y1;
  SecondX = x2;
  SecondY = y2;
  double ax = 0, ay = 0, bx = 0, by = 0;
  GetTwoPointSidePoints(ax, ay, bx, by);
  X = sx;
  Y = sy;
  XMIN = std::min({XMIN.Value(), ax, bx});
  XMAX = std::max({XMAX.Value(), ax, bx});
  YMIN = std::min({YMIN.Value(), ay, by});
  YMAX = std::max({YMAX.Value(), ay, by});
  // A margin of 3.5 pixels in world units, so it shrinks as the view zooms in: at 0.5 units per
  // pixel it is 1.75 units. Without a window there is no scale and no margin.
  const double px = Window ? 3.5 * Window->XUnitsPerPixel() : 0;
  const double py = Window ? 3.5 * Window->YUnitsPerPixel() : 0;
  XMIN -= px;
  XMAX += px;
  YMIN -= py;
  YMAX += py;
}

void TACLineSeriesGenericObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  // The shift of the symbol is worked out before the base handles the click, because it depends on
  // the vertex numbering that the click may change. It is applied only after the base has run.
  int move = 0;
  if (LineBody && Window && Mode != KyObjectModeResizing && button == TKyMouseButton::Left &&
      (shift & KyCtrlKey) != 0 && SymbolSegment > 0) {
    LineBody->FindVertexHandleAt(px, py);
    const int vertex = LineBody->GrabbedVertex;
    // The search leaves its find in GrabbedVertex. It is cleared so that the base starts the click
    // with no vertex grabbed.
    LineBody->GrabbedVertex = -1;
    if (vertex >= 0) {
      // Losing a vertex before the symbol's far end moves the numbering down by one: with the
      // symbol on segment 3, a click on vertex 1 makes it segment 2. A line of two vertices has
      // none to spare, so nothing moves.
      if (LineBody->VertexCount() >= 3 && vertex < SymbolSegment) move = -1;
    } else {
      const double x = Window->PixelToX(px), y = Window->PixelToY(py);
      if (LineBody->ContainsPoint(x, y) && LineBody->SegmentUnderPointer >= 0) {
        const int clicked = LineBody->SegmentUnderPointer + 1;  // segments counted from 1
        if (clicked < SymbolSegment) {
          // A new vertex in an earlier segment splits it in two, so the symbol's segment gets the
          // next number.
          move = 1;
        } else {
          // On the symbol segment itself, and on later ones, the symbol moves on only when
          // the new vertex lands in the first half of the clicked segment.
          const TLine::TNearest near = LineBody->GetNearestPoint(x, y);
          // When the symbol's own segment is split, the symbol stays with the longer piece. A
          // vertex at 0.3 of segment 2 leaves 0.7 of it in the new segment 3, so the symbol goes
          // there; at 0.7 it stays on 2.
          if (clicked == SymbolSegment && near.SegmentFraction < 0.5) move = 1;
        }
      }
    }
  }
  TACLineGenericObject::MouseDown(button, shift, px, py);
  if (move != 0 && LineBody) {
    const int next = SymbolSegment + move;
    // Zero would mean no symbol and is refused. SetPokeRegion then calls GetSymbolSegmentEnds,
    // which pulls a number past the last segment back to it.
    if (next > 0 && next <= LineBody->VertexCount() && next < 255) SymbolSegment = static_cast<std::uint8_t>(next);
    SetPokeRegion();
  }
}

std::vector<int> TACLineSeriesGenericObject::RemoveDuplicateVertices() {
  const std::vector<int> removed = TACLineGenericObject::RemoveDuplicateVertices();
  int s = SymbolSegment;
  // Each index is compared with the segment number from before the removal, so the list must use
  // the old vertex numbering. With the symbol on segment 3 and vertices 1 and 4 removed, only
  // vertex 1 counts and the result is 2.
  for (const int i : removed) s -= i < SymbolSegment ? 1 : 0;
  if (LineBody) s = std::min(s, LineBody->VertexCount() - 1);
  // Held at 0 or above: a line left with one vertex has no segment and thus shows no symbol.
  SymbolSegment = static_cast<std::uint8_t>(std::max(s, 0));
  return removed;
}

void TACLineSeriesGenericObject::AfterValuesApplied() {
  // A segment number can arrive before the vertices that make it valid. It waits in
  // PendingSymbolSegment and is taken here once the line has that many segments; otherwise the
  // present segment stays.
  if (LineBody && LineBody->VertexCount() >= 1 && LineBody->VertexCount() - 1 >= PendingSymbolSegment)
    SymbolSegment = PendingSymbolSegment;
  SetPokeRegion();
}

std::string TACLineSeriesGenericObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                       std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeSOSymbolSegment) return std::to_string(SymbolSegment);
  return TACLineGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TACLineSeriesGenericObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                             const std::string& extraText, int location) {
  if (fieldType != KyFieldTypeSOSymbolSegment)
    return TACLineGenericObject::PutDataText(fieldType, value, extraText, location);
  const double v = ShortStrToRealDef(value, SymbolSegment);
  // Only whole numbers from 0 to 255 are taken, as the field is one byte; \"2.5\" or \"300\" falls
  // back to the present segment.
  const int n = v >= 0 && v <= 255 && v == std::floor(v) ? static_cast<int>(v) : SymbolSegment;
  // Takes effect at once if the line already has that segment. The number is also kept as pending
  // in every case, so that AfterValuesApplied can try it again, and the field counts as handled
  // even when the text was refused.
  if (n > 0 && LineBody && n <= LineBody->VertexCount() - 1) SymbolSegment = static_cast<std::uint8_t>(n);
  PendingSymbolSegment = static_cast<std::uint8_t>(n);
  return true;
}

// ---- Transformers ----

const TKyObjectClass& TTransformerGenericObject::StaticClass() {
  static const TACLineSymbolClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TTransformerGenericObject";
        spec.Parent = &TACLineSeriesGenericObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{ParentKinds(TACLineSeriesGenericObject::StaticClass()), nullptr, "DisplayTransformer",
                             false, {KyFieldTypeSOSymbolSegment}});
  return cls;
}
const TKyObjectClass& TTransformerGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TTransformerGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TTransformerGenericObject(*this));
}

std::uint32_t TTransformerGenericObject::SupportedFormatKinds() const {
  // Adds the second colour, since the two sides of the symbol can differ in colour.
  return TACLineSeriesGenericObject::SupportedFormatKinds() | SeriesSymbolsBit(KyFormatSecondColor);
}

bool TTransformerGenericObject::ReadRecord(TOnelineReader& reader) {
  // Set before the base reads the record, because the shape of the body has to be known by then.
  // It is switched off again below once an old record has been converted.
  TwoPointBody = OldForm;
  AspectFactor = 0.3F;
  if (!TACLineSeriesGenericObject::ReadRecord(reader)) return false;
  // The segment byte follows the base fields, as in WriteToStream. Old forms carry it too, but it
  // is replaced by 1 below.
  SymbolSegment = reader.Byte();
  if (reader.Failed()) return false;
  if (!OldForm) return true;
  // Must come before the direction is worked out: orientation 2 would give +1, while the 4 it
  // becomes gives -1.
  if (VersionCode < kOldOrientationBefore && Orientation == 2) Orientation = 4;
  if (VersionCode < kBoxFormBefore && LineBody && LineBody->Vertices.size() >= 2) {
    Direction = Orientation == 1 || Orientation == 2 ? 1 : -1;
    double x2 = X, y2 = Y;
    // The oldest records give a corner and a size in place of a second point, so the point is
    // derived. With X = 10, Y = 5, a width of 4 and orientation 3 the direction is -1, and the
    // second point is (6, 5).
    if (Orientation == 1 || Orientation == 3)
      x2 = X + GetScaledWidth() * Direction;
    else
      y2 = Y + GetScaledHeight() * Direction;
    SecondX = x2;
    SecondY = y2;
    LineBody->Vertices[1] = {x2, y2};
    // Overwritten only now, because the lines above still need the old value.
    Orientation = 8;
    SetPokeRegion();
  }
  SymbolSegment = 1;
  TwoPointBody = false;
  return true;
}

void TTransformerGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TACLineSeriesGenericObject::WriteToStream(writer, formatIndex);
  writer.Byte(SymbolSegment);
}

int TTransformerGenericObject::GetSymbolStyle(bool& fromAtStart) const {
  fromAtStart = true;
  const TKyFormGeneric* window = GenericWindow();
  if (!window) return 0;
  // The form's setting is stored one higher than the style, with 0 left for \"use the default\": a
  // setting of 3 gives style 2.
  return window->TransformerSymbolStyle != 0 ? window->TransformerSymbolStyle - 1 : window->DefaultTransformerStyle;
}

void TTransformerGenericObject::DrawSeriesSymbol(TKyCanvas& canvas, bool erase) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!Window || !GetSymbolSegmentEnds(x1, y1, x2, y2)) return;
  // The angle points from the second end to the first, so v = 1 falls on the first end and v = -1
  // on the second. The colour choice and fromAtStart rely on this.
  TKyGlyphFrame f{(x1 + x2) / 2, (y1 + y2) / 2, std::atan2(y1 - y2, x1 - x2), std::hypot(x1 - x2, y1 - y2),
                  GetScaledWidth()};
  // The symbol is as long as its segment, so the height follows whenever the segment changes.
  SetScaledHeight(f.L);
  bool fromAtStart = true;
  const int style = GetSymbolStyle(fromAtStart);
  std::int32_t thickness = GetDisplayThickness();
  std::int32_t c1 = GetDisplayColor(), c2 = GetDisplaySecondColor();
  if (!erase && Window->PaintingBlinkColors && Blinking) {
    // While blinking, both sides share one colour, and the pen is two wider than the normal stroke
    // beneath.
    c1 = c2 = BlinkColor;
    thickness += 2;
  }
  const std::uint8_t penStyle = LineBody ? LineBody->PenStyle : PenStyle;
  // With two colours the segment is repainted half by half, from an end to the middle, before the
  // glyph goes over it. Mode 0 gives the second half colour 1, mode 1 gives it colour 2, and mode
  // 2 paints both halves.
  if (!erase && Color != SecondColor) {
    const int mode = GetSideColorMode();
    const auto half = [&](double ax, double ay, std::int32_t colour) {
      canvas.SetPen({colour, thickness, penStyle, false});
      canvas.Polyline({{Window->XToPixel(ax), Window->YToPixel(ay)}, {Window->XToPixel(f.MX), Window->YToPixel(f.MY)}});
    };
    if (mode == 0) half(x2, y2, c1);
    if (mode == 1) half(x2, y2, c2);
    if (mode == 2) {
      half(x1, y1, c2);
      half(x2, y2, c1);
    }
  }
  DrawTransformerGlyph(style, GetSideColorMode(), f, fromAtStart, IsRegulating(), *Window, thickness, c1, c2,
                       static_cast<std::uint8_t>(GetDisplayPenStyle()), canvas, erase);
  HelpContext = 136;
}

void TTransformerGenericObject::DrawTransformerGlyph(int style, int sideColorMode, const TKyGlyphFrame& frame,
                                                     bool fromAtStart, bool regulating, TNWin& window,
                                                     std::int32_t thickness, std::int32_t color1,
                                                     std::int32_t color2, std::uint8_t penStyle, TKyCanvas& canvas,
                                                     bool erase) {
  // The sign of the style is ignored, so -1 and 1 draw the same glyph. Styles above 4 draw nothing
  // but still reset the pen.
  const int s = std::abs(style);
  // Two wider than the drawing pen, so that wiping covers the full stroke.
  const TKyPen background{window.BackgroundColor, thickness + 2, KyPenSolid, false};
  const TKyPen drawing = erase ? background : TKyPen{color1, thickness, penStyle, false};
  // Styles 0 and 4 first wipe an opening in the line. For style 0 it spans v = -0.1 to 0.1,
  // exactly between the inner edges of the two coils; for style 4 it is 0.75 to each side, just
  // inside the circle and zigzag, which reach 0.8.
  if (s == 0 || s == 4) {
    canvas.SetPen(background);
    const double q = s == 0 ? 0.1 : 0.75;
    GlyphLine(canvas, frame, window, 0, q, 0, -q);
  }
  canvas.SetPen(drawing);
  std::int32_t cc1 = drawing.Color, cc2 = drawing.Color;
  if (!erase && color1 != color2) {
    // cc1 is for the side of the first end (v > 0), cc2 for the side of the second. The swap
    // matches the half lines of DrawSeriesSymbol: in mode 1 the second half has colour 2, and so
    // does cc2. When erasing, both stay the background colour.
    cc1 = sideColorMode == 1 ? color1 : color2;
    cc2 = sideColorMode == 1 ? color2 : color1;
  }
  const bool alternate = sideColorMode == 2;
  // Coil sets these colours itself in mode 2, so they too must turn to background when erasing.
  const std::int32_t a1 = erase ? drawing.Color : color1, a2 = erase ? drawing.Color : color2;
  switch (s) {
    case 0:
      SetColour(canvas, cc2);
      Coil(canvas, frame, window, -0.4, -0.1, alternate, a1, a2);
      SetColour(canvas, cc1);
      Coil(canvas, frame, window, 0.4, 0.1, alternate, a1, a2);
      if (regulating) {
        SetColour(canvas, fromAtStart ? cc1 : cc2);
        RegulatingArrow(canvas, frame, window, fromAtStart);
      }
      break;
    case 1: {
      const double length = frame.L;
      // Limited by both the length and the width. With L = 90 and W = 40 both limits give r = 20.
      const double r = std::min(length / 4.5, frame.W / 2);
      const double sn = std::sin(frame.Theta);
      // The centres lie r/2 from the middle on a horizontal segment and 0.75 r on a vertical one,
      // so the circles overlap in either case. For r = 20 and L = 90, c is 0.222, or 10 units. A
      // segment of no length gives 0 and avoids the division.
      const double c = length > 0 ? r / length * (1 + 0.5 * sn * sn) : 0;
      long pixels = std::lround(r / window.XUnitsPerPixel());
      // Far zoomed out the radius would round to 0; one pixel keeps the circles visible.
      if (pixels <= 0) pixels = 1;
      const auto circle = [&](double v, std::int32_t colour, bool clear) {
        const TIntPoint p = GlyphPixel(frame, window, 0, v);
        SetColour(canvas, colour);
        canvas.SetBrush({window.BackgroundColor, clear});
        const int rp = static_cast<int>(pixels);
        canvas.Ellipse({p.X - rp, p.Y - rp, p.X + rp, p.Y + rp});
      };
      // The order matters: the first two circles are filled and hide the line, but the second also
      // covers part of the first. The third call redraws the first outline without filling it.
      circle(c, cc1, false);
      circle(-c, cc2, false);
      circle(c, cc1, true);
      canvas.SetBrush({window.BackgroundColor, false});
      break;
    }
    case 2: {
      TKyGlyphFrame flat = frame;
      // With a zero angle this glyph stays upright, whatever the direction of the segment.
      flat.Theta = 0;
      SetColour(canvas, drawing.Color);
      GlyphLine(canvas, flat, window, 0.6, -0.3, 0.6, 0.3);
      GlyphLine(canvas, flat, window, 0.6, 0.3, -0.6, -0.3);
      GlyphLine(canvas, flat, window, -0.6, -0.3, -0.6, 0.3);
      GlyphLine(canvas, flat, window, -0.6, 0, -0.9, 0);
      break;
    }
    case 3:
      canvas.SetBrush({window.BackgroundColor, true});
      if (fromAtStart) {
        SetColour(canvas, cc1);
        // Only the two corners turn with the frame; the ellipse itself keeps its axes along the
        // screen. The other branch mirrors the picture in v, so ellipse and coil change ends.
        canvas.Ellipse(BoxOf(GlyphPixel(frame, window, 0.5, 0.6), GlyphPixel(frame, window, -0.5, -0.1)));
        if (regulating) RegulatingArrow(canvas, frame, window, true);
        SetColour(canvas, cc2);
        Coil(canvas, frame, window, -0.4, -0.1, alternate, a1, a2);
      } else {
        SetColour(canvas, cc2);
        canvas.Ellipse(BoxOf(GlyphPixel(frame, window, 0.5, -0.6), GlyphPixel(frame, window, -0.5, 0.1)));
        if (regulating) RegulatingArrow(canvas, frame, window, false);
        SetColour(canvas, cc1);
        Coil(canvas, frame, window, 0.4, 0.1, alternate, a1, a2);
      }
      canvas.SetBrush({window.BackgroundColor, false});
      break;
    case 4: {
      SetColour(canvas, drawing.Color);
      canvas.SetBrush({window.BackgroundColor, true});
      // The circle takes 0.6 of the half length at one end and the zigzag below the remaining 1.0:
      // 0.2 to 0.8 against -0.8 to 0.2, or -0.8 to -0.2 against -0.2 to 0.8.
      const double e0 = fromAtStart ? 0.2 : -0.8, e1 = fromAtStart ? 0.8 : -0.2;
      canvas.Ellipse(BoxOf(GlyphPixel(frame, window, 0.6, e0), GlyphPixel(frame, window, -0.6, e1)));
      if (regulating) {
        GlyphLine(canvas, frame, window, 0.6, e0, -0.6, e1);
        GlyphLine(canvas, frame, window, 0.6, e0, 0.5667, e0 + 0.1);
        GlyphLine(canvas, frame, window, 0.6, e0, 0.45, e0);
      }
      // The zigzag from z to the end in steps of 0.2 (single precision, as drawn ever since).
      const float z = fromAtStart ? -0.8F : -0.2F;
      const float end = fromAtStart ? 0.2F : 0.8F;
      std::vector<TIntPoint> points{GlyphPixel(frame, window, 0, z)};
      float v = z + 0.1F;
      double u = -0.3;
      points.push_back(GlyphPixel(frame, window, u, v));
      // From z = -0.8 the peaks fall at -0.7, -0.5, -0.3, -0.1 and 0.1, and the loop stops because
      // 0.1 is past 0. The limit lies half a step from the nearest peaks, so rounding cannot
      // change their number; both forms get five.
      while (end - 0.2F > v) {
        v += 0.2F;
        u = -u;
        points.push_back(GlyphPixel(frame, window, u, v));
      }
      points.push_back(GlyphPixel(frame, window, 0, end));
      canvas.Polyline(points);
      canvas.SetBrush({window.BackgroundColor, false});
      break;
    }
    default:
      break;
  }
  // Leaves a plain pen behind, so the next drawing does not inherit this glyph's colour or
  // thickness.
  canvas.SetPen({0, 1, KyPenSolid, false});
}

// ---- Series capacitors ----

const TKyObjectClass& TACSeriesCapacitorGenericObject::StaticClass() {
  static const TACLineSymbolClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TACSeriesCapacitorGenericObject";
        spec.Parent = &TACLineSeriesGenericObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{ParentKinds(TACLineSeriesGenericObject::StaticClass()), nullptr,
                             "DisplaySeriesCapacitor", false, {KyFieldTypeSOSymbolSegment}});
  return cls;
}
const TKyObjectClass& TACSeriesCapacitorGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TACSeriesCapacitorGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TACSeriesCapacitorGenericObject(*this));
}

TACSeriesCapacitorGenericObject::TACSeriesCapacitorGenericObject(TNWin* window, double x, double y,
                                                                 std::int32_t fromBus, std::int32_t toBus,
                                                                 const std::string& circuit,
                                                                 std::unique_ptr<TLine> body)
    : TACLineSeriesGenericObject(window, x, y, fromBus, toBus, circuit, std::move(body)) {
  AspectFactor = 0.3F;
}

bool TACSeriesCapacitorGenericObject::ReadRecord(TOnelineReader& reader) {
  AspectFactor = 0.3F;
  if (!TACLineSeriesGenericObject::ReadRecord(reader)) return false;
  SymbolSegment = reader.Byte();
  // The gap is measured to both sides of the middle, so its sign has no meaning and is dropped.
  // One check of Failed() after the last field covers both reads.
  Gap = std::abs(reader.Single());
  return !reader.Failed();
}

void TACSeriesCapacitorGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TACLineSeriesGenericObject::WriteToStream(writer, formatIndex);
  // Segment first, then gap: ReadRecord takes them in this order.
  writer.Byte(SymbolSegment);
  writer.Single(Gap);
}

void TACSeriesCapacitorGenericObject::DrawSeriesSymbol(TKyCanvas& canvas, bool erase) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!Window || !GetSymbolSegmentEnds(x1, y1, x2, y2)) return;
  const TKyGlyphFrame f{(x1 + x2) / 2, (y1 + y2) / 2, std::atan2(y1 - y2, x1 - x2), std::hypot(x1 - x2, y1 - y2),
                        GetScaledWidth()};
  std::int32_t thickness = GetDisplayThickness();
  std::int32_t colour = GetDisplayColor();
  if (!erase && Window->PaintingBlinkColors && Blinking) {
    colour = BlinkColor;
    thickness += 2;
  }
  DrawSeriesCapacitorGlyph(IsNotBypassed(), IsReactor(), f, Gap, *Window, thickness, colour,
                           static_cast<std::uint8_t>(GetDisplayPenStyle()), canvas, erase);
  HelpContext = 138;
}

void TACSeriesCapacitorGenericObject::DrawSeriesCapacitorGlyph(bool notBypassed, bool reactor,
                                                               const TKyGlyphFrame& frame, double gap, TNWin& window,
                                                               std::int32_t thickness, std::int32_t color,
                                                               std::uint8_t penStyle, TKyCanvas& canvas, bool erase) {
  const TKyPen background{window.BackgroundColor, thickness + 2, KyPenSolid, false};
  canvas.SetPen(background);
  // Opens the line before the device is drawn into the opening. The gap is a share of the half
  // length: 0.2 on a segment of 100 wipes 10 units to each side of the middle.
  GlyphLine(canvas, frame, window, 0, gap, 0, -gap);
  canvas.SetPen(erase ? background : TKyPen{color, thickness, penStyle, false});
  // k counts in gaps, so k = -1 and 1 are the edges of the opening and the device stretches with
  // the gap, while u stays tied to the width.
  const auto poly = [&](std::initializer_list<std::pair<double, double>> uk) {
    std::vector<TIntPoint> points;
    for (const auto& [u, k] : uk) points.push_back(GlyphPixel(frame, window, u, k * gap));
    canvas.Polyline(points);
  };
  if (reactor) {
    // One unbroken stroke from edge to edge; the loops come from the points where k runs
    // backwards.
    poly({{0, -1},       {0.5, -0.85},  {0.3, -0.5},   {0, -0.43},   {-0.42, -0.5}, {-0.5, -0.57}, {-0.42, -0.64},
          {0, -0.71},    {0.3, -0.64},  {0.5, -0.29},  {0.3, 0.07},  {0, 0.14},     {-0.42, 0.07}, {-0.5, 0},
          {-0.42, -0.07}, {0, -0.14},   {0.3, -0.07},  {0.5, 0.29},  {0.3, 0.64},   {0, 0.71},     {-0.42, 0.64},
          {-0.5, 0.57},  {-0.42, 0.5},  {0, 0.43},     {0.3, 0.5},   {0.5, 0.86},   {0, 1}});
  } else {
    // A straight plate at one edge, then a lead from the other edge to the curved plate, whose
    // nearest part is at k = 0.33.
    poly({{1, -1}, {-1, -1}});
    poly({{0, 1}, {0, 0.33}});
    poly({{1, 1}, {0.9, 0.67}, {0.67, 0.44}, {0.33, 0.33}, {-0.33, 0.33}, {-0.67, 0.44}, {-0.9, 0.67}, {-1, 1}});
  }
  if (!notBypassed) {
    // The bypass leaves the line outside the opening, at 1.4 gaps, and runs round one side of the
    // device. With a gap of 0.2 that is v = -0.28 and 0.28.
    poly({{0, -1.4}, {-0.65, -1.4}});
    poly({{0, 1.4}, {-0.65, 1.4}});
    poly({{-0.65, -1.4}, {-0.65, 1.4}});
  }
  canvas.SetPen({0, 1, KyPenSolid, false});
}

// ---- Multi-section line sections (their devices are the glyphs above) ----

void TMSLineGenericObject::DrawSections(TKyCanvas& canvas, bool erase) {
  if (!LineBody || !ShowSections || SectionCount <= 0 || !Window) return;
  const TKyFormGeneric* window = GenericWindow();
  std::int32_t colour = Color;
  std::int32_t width = Thickness;
  if (Window->PaintingBlinkColors && Blinking) {
    colour = BlinkColor;
    width += 2;
  } else if (erase) {
    colour = Window->BackgroundColor;
    width += 2;
  }
  const double tickAngle = (window ? window->MSLineTickAngle() : 10) * M_PI / 180;
  // Half a tick, as one stroke goes to each side of the line: a width of 8 and a factor of 1 give
  // 4 and 4. Without a form the angle is 10 degrees and the factor 1.
  const double tickLength = GetScaledWidth() * (window ? window->MSLineTickLength() : 1.0) / 2;
  const std::vector<TSectionPlace> places = SectionPlaces();
  for (std::size_t k = 0; k < places.size(); ++k) {
    const TSectionPlace& p = places[k];
    // Sections count from 1, places from 0.
    const int i = static_cast<int>(k) + 1;
    canvas.SetPen({colour, width, KyPenSolid, false});
    // Ticks separate neighbouring sections, so the last one gets none: three sections have two.
    // The two strokes differ by half a turn and form one straight slanted line.
    if (i < SectionCount) {
      for (const double side : {M_PI / 2, -M_PI / 2}) {
        const double a = p.BAngle + side + tickAngle;
        canvas.Polyline({{Window->XToPixel(p.BX), Window->YToPixel(p.BY)},
                         {Window->XToPixel(p.BX + tickLength * std::cos(a)),
                          Window->YToPixel(p.BY + tickLength * std::sin(a))}});
      }
    }
    if (!ShowSectionDevices) continue;
    int kind = 0, style = 0;
    bool flag1 = false, flag2 = false;
    GetSectionDevice(i, kind, style, flag1, flag2);
    // The glyph frame's angle runs from the section's end back to its start.
    const TKyGlyphFrame f{p.MX, p.MY, p.MAngle + M_PI, p.Length, GetScaledWidth()};
    // The two flags depend on the kind: not bypassed and reactor for kind 1, from-at-start and
    // regulating for kind 2. Other kinds draw nothing. The transformer gets one colour twice, so
    // its side colour rules have no effect.
    if (kind == 1)
      TACSeriesCapacitorGenericObject::DrawSeriesCapacitorGlyph(flag1, flag2, f, DeviceGap, *Window, Thickness,
                                                                colour, PenStyle, canvas, erase);
    else if (kind == 2)
      TTransformerGenericObject::DrawTransformerGlyph(style, 1, f, flag1, flag2, *Window, Thickness, colour, colour,
                                                      PenStyle, canvas, erase);
  }
}

// ---- Three-winding transformers ----

const TKyObjectClass& T3WXformerGenericObject::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "T3WXformerGenericObject";
        spec.Parent = &TBasicPwrflowObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{ParentKinds(TBasicPwrflowObject::StaticClass()), nullptr, "Display3WTransformer"});
  return cls;
}
const TKyObjectClass& T3WXformerGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> T3WXformerGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new T3WXformerGenericObject(*this));
}

T3WXformerGenericObject::T3WXformerGenericObject(TNWin* window, double x, double y, double height, double width,
                                                 std::int16_t orientation)
    : TBasicPwrflowObject(window, KyObjectModeIdle, 0, x, y, height, width, 1, orientation) {}

int T3WXformerGenericObject::GlyphStyle() const {
  const TKyFormGeneric* window = GenericWindow();
  if (!window) return 0;
  // Only the low seven bits hold the style here, unlike in GetSymbolStyle: 0x83 gives 3 and thus
  // style 2. Draw has glyphs for styles 0 and 1 only.
  const int setting = window->TransformerSymbolStyle & 0x7F;
  return window->TransformerSymbolStyle != 0 ? setting - 1 : window->DefaultTransformerStyle;
}

void T3WXformerGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  // Comes first because every coordinate below is taken from XMIN to YMAX.
  SetPokeRegion();
  HelpContext = 170;
  if (!Window) return;
  const TNWin& w = *Window;
  const auto px = [&](double x, double y) { return TIntPoint{w.XToPixel(x), w.YToPixel(y)}; };
  if (!erase) DrawUnlinkedMark(*this, canvas);
  if (erase) {
    // Erasing fills the whole region instead of retracing strokes, so it does not depend on the
    // style; the pen of 3 also covers strokes along the border.
    canvas.SetPen({w.BackgroundColor, 3, KyPenSolid, false});
    canvas.SetBrush({w.BackgroundColor, false});
    canvas.Rectangle(BoxOf(px(XMIN, YMIN), px(XMAX, YMAX)));
    canvas.SetPen({0, 1, KyPenSolid, false});
    return;
  }
  // A region of three pixels or less across has no room for a glyph, so only the unlinked mark is
  // drawn.
  if (3 * w.XUnitsPerPixel() >= std::abs(XMAX - XMIN)) return;
  const int style = GlyphStyle();
  const std::int32_t colours[3] = {GetDisplayColor(), GetDisplaySecondColor(), ThirdWindingColor};
  const std::int32_t thickness = GetDisplayThickness();
  const auto pen = [&](int winding) {
    canvas.SetPen({colours[winding], thickness, static_cast<std::uint8_t>(GetDisplayPenStyle()), false});
  };
  // Orientations 1 and 3 lie along X, the others along Y; 1 and 2 put the first winding at the low
  // end of the axis.
  const bool alongX = Orientation == 1 || Orientation == 3;
  const bool atMin = Orientation == 1 || Orientation == 2;
  const double cx = (XMIN + XMAX) / 2, cy = (YMIN + YMAX) / 2;
  // Coordinates along the windings' axis (a) and across it (c): for vertical symbols X and
  // Y change places.
  const auto P = [&](double a, double c) { return alongX ? px(a, c) : px(c, a); };
  const double aMin = alongX ? XMIN : YMIN, aMax = alongX ? XMAX : YMAX;
  const double cMin = alongX ? YMIN : XMIN;
  const double ca = alongX ? cx : cy, cc = alongX ? cy : cx;
  const bool tertiaryFirst = ThirdWindingSide != 1;
  if (style == 0) {
    const double g = (aMax - aMin) / (alongX ? 16 : 24);
    const double h = ((alongX ? YMAX - YMIN : XMAX - XMIN)) / (alongX ? 24 : 16);
    const double hs = alongX ? GetScaledHeight() : GetScaledWidth();
    const double s = atMin ? 1 : -1;
    // A winding: a lead from the terminal to the coil and teeth between two lines.
    const auto winding = [&](int which, double terminal, double side, int teeth, double start, double length,
                             double lead) {
      pen(which);
      // The side sign points from the terminal to the middle. On a horizontal symbol from 0 to 16,
      // g is 1: the first winding has its inner line at 7 and its outer at 3, the opposite
      // windings have 9 and 13, which leaves a core gap of 2.
      const double inner = ca - side * g;
      const double outer = terminal + 3 * side * g;
      canvas.Polyline({P(terminal, lead), P(inner, lead)});
      for (int k = 1; k <= teeth; ++k) {
        const double step = length / teeth;
        // Each tooth starts where the last one ended, with its tip half a step along, so the coil
        // covers its full length for any number of teeth.
        canvas.Polyline({P(inner, start + (k - 1) * step), P(outer, start + (k - 0.5) * step), P(inner, start + k * step)});
      }
    };
    winding(0, atMin ? aMin : aMax, s, 5, cMin, hs, cc);
    const double other = atMin ? aMax : aMin;
    const double firstStart = cMin, secondStart = cMin + 14 * h;
    // Windings 1 and 2 share the opposite end and trade places with the third winding's side;
    // their colours stay with the winding, not with the place.
    winding(1, other, -s, 3, tertiaryFirst ? secondStart : firstStart, 5 * hs / 12,
            (tertiaryFirst ? secondStart : firstStart) + 5 * h);
    winding(2, other, -s, 3, tertiaryFirst ? firstStart : secondStart, 5 * hs / 12,
            (tertiaryFirst ? firstStart : secondStart) + 5 * h);
  } else if (style == 1) {
    const double r = std::min(XMAX - XMIN, YMAX - YMIN) / 4;
    const double t = ThirdWindingSide == 1 ? 1 : -1;
    const double d = atMin ? 1 : -1;
    // The fill stays clear so that all three outlines show through where the circles overlap.
    canvas.SetBrush({w.BackgroundColor, true});
    const auto circle = [&](int which, double a, double c) {
      pen(which);
      const TIntPoint lo = P(a - r, c - r), hi = P(a + r, c + r);
      canvas.Ellipse(BoxOf(lo, hi));
    };
    // For vertical symbols the across coordinate takes the offsets that X takes for
    // horizontal ones, and the other way round.
    const double c0 = alongX ? cc - r * t : cc - r * t;
    circle(0, ca - 0.8 * r * d, c0);
    circle(1, ca + 0.8 * r * d, c0);
    // The centres form an equilateral triangle: the first two are 1.6 r apart, and 0.8 times the
    // root of 3 is its height. For r = 10 the offsets are 8 and 13.86 and each pair is 16 apart,
    // less than two radii, so every pair overlaps.
    circle(2, ca, c0 + 0.8 * std::sqrt(3.0) * r * t);
    pen(0);
    // The leads stop at the outer edge of their circles, 0.8 r + r = 1.8 r from the middle, as a
    // clear circle would not hide a longer one.
    canvas.Polyline({P(atMin ? aMin : aMax, c0), P(ca - 0.8 * r * d - r * d, c0)});
    pen(1);
    canvas.Polyline({P(ca + 0.8 * r * d + r * d, c0), P(atMin ? aMax : aMin, c0)});
    pen(2);
    const double cMax = alongX ? YMAX : XMAX;
    // The outermost point of the third circle; its lead goes on from there to the border on the
    // same side, chosen by the sign of t.
    const double edge = c0 + 0.8 * std::sqrt(3.0) * r * t + r * t;
    canvas.Polyline({P(ca, edge), P(ca, t > 0 ? cMax : cMin)});
    canvas.SetBrush({w.BackgroundColor, false});
  }
  canvas.SetPen({0, 1, KyPenSolid, false});
}

}  // namespace ky
