// The drawing surface of the diagram objects. Every diagram object paints through
// TKyCanvas, so what it draws is computed here, without a screen; the widget side supplies
// a painter-backed canvas (src/oneline/forms), tests the recording canvas below.
//
// The canvas keeps the device's rules: pixel coordinates are integers with y growing
// downward; rectangles, ellipses, arcs and pies leave out their right and bottom edges;
// wide pens have round caps; text is placed by its top-left corner and turned
// counter-clockwise by its escapement in tenths of a degree. Colours are 0x00BBGGRR.
#pragma once

#include <algorithm>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geometry.h"

namespace ky {

enum TKyPenStyle : std::uint8_t {
  KyPenSolid = 0,
  KyPenDash = 1,
  KyPenDot = 2,
  KyPenDashDot = 3,
  KyPenDashDotDot = 4,
  KyPenClear = 5,
};

struct TKyPen {
  std::int32_t Color = 0;
  std::int32_t Width = 1;
  std::uint8_t Style = KyPenSolid;
  // Draws by inverting what lies below (rubber bands).
  bool Inverting = false;
  bool operator==(const TKyPen&) const = default;
};

struct TKyBrush {
  std::int32_t Color = 0xFFFFFF;
  bool Clear = false;
  bool operator==(const TKyBrush&) const = default;
};

struct TKyFont {
  std::string Name = "Arial";
  // Character height in pixels.
  std::int32_t Height = 13;
  // Bold 1, italic 2, underline 4, strike-out 8.
  std::uint8_t Style = 0;
  std::int32_t Color = 0;
  // Counter-clockwise rotation in tenths of a degree.
  std::int32_t Escapement = 0;
  bool operator==(const TKyFont&) const = default;
};

// A 24-bit picture held in memory (rows top to bottom, 0x00BBGGRR per pixel).
struct TKyImage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::int32_t> Pixels;
  std::int32_t At(std::int32_t x, std::int32_t y) const {
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                  static_cast<std::size_t>(x)];
  }
};

// Whether (x, y) lies inside the polygon by alternate (even-odd) filling.
bool PolygonContainsPoint(const std::vector<TIntPoint>& polygon, double x, double y);

// A region of pixels: polygons combined with alternate (even-odd) filling.
class TKyRegion {
 public:
  TKyRegion() = default;
  explicit TKyRegion(std::vector<TIntPoint> polygon) { polygons_.push_back(std::move(polygon)); }
  bool Empty() const { return polygons_.empty(); }
  // Whether the pixel centre (x + 0.5, y + 0.5) lies inside by alternate filling.
  bool ContainsPoint(std::int32_t x, std::int32_t y) const;
  // Whether some pixel of the rectangle (right and bottom outside) lies inside.
  bool MeetsRect(const TIntRect& rect) const;
  const std::vector<std::vector<TIntPoint>>& Polygons() const { return polygons_; }

 private:
  std::vector<std::vector<TIntPoint>> polygons_;
};

class TKyCanvas {
 public:
  virtual ~TKyCanvas() = default;

  virtual void SetPen(const TKyPen& pen) { pen_ = pen; }
  virtual void SetBrush(const TKyBrush& brush) { brush_ = brush; }
  virtual void SetFont(const TKyFont& font) { font_ = font; }
  const TKyPen& Pen() const { return pen_; }
  const TKyBrush& Brush() const { return brush_; }
  const TKyFont& Font() const { return font_; }

  void MoveTo(std::int32_t x, std::int32_t y) { penPos_ = {x, y}; }
  void LineTo(std::int32_t x, std::int32_t y) {
    Polyline({penPos_, {x, y}});
    penPos_ = {x, y};
  }
  TIntPoint PenPos() const { return penPos_; }

  virtual void Polyline(const std::vector<TIntPoint>& points) = 0;
  // Filled with the brush, outlined with the pen.
  virtual void Polygon(const std::vector<TIntPoint>& points) = 0;
  virtual void Rectangle(const TIntRect& rect) = 0;
  virtual void Ellipse(const TIntRect& rect) = 0;
  // The arc of the ellipse inscribed in the rectangle, counter-clockwise from the direction
  // of the start point to the direction of the end point.
  virtual void Arc(const TIntRect& rect, TIntPoint start, TIntPoint end) = 0;
  virtual void Pie(const TIntRect& rect, TIntPoint start, TIntPoint end) = 0;
  // The text with the current font, its top-left corner at (x, y) before turning.
  virtual void TextOut(std::int32_t x, std::int32_t y, const std::string& text) = 0;
  // The unturned size of the text in pixels with the current font.
  virtual TIntPoint TextExtent(const std::string& text) = 0;
  // The part (source, inclusive edges) of the image stretched onto the rectangle.
  virtual void StretchDraw(const TIntRect& dest, const TKyImage& image, const TIntRect& source) = 0;
  virtual void FillRegion(const TKyRegion& region) = 0;

 protected:
  TKyPen pen_;
  TKyBrush brush_;
  TKyFont font_;
  TIntPoint penPos_;
};

// How texts are measured for a box before they are painted (a text placed, moved or changed
// since the last paint): the front end installs its painter's font metrics; without one
// the recording canvas's fixed-pitch stand-in answers.
using TKyTextMeasure = TIntPoint (*)(const TKyFont& font, const std::string& text);
// Answers the measure installed before.
TKyTextMeasure SetTextMeasure(TKyTextMeasure measure);
TIntPoint MeasureTextExtent(const TKyFont& font, const std::string& text);

// The rectangle with two opposite corners, given in any order.
inline TIntRect BoxOf(TIntPoint a, TIntPoint b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// One drawing call as the recording canvas keeps it.
struct TKyCanvasCall {
  enum Kind : std::uint8_t { Polyline, Polygon, Rectangle, Ellipse, Arc, Pie, TextRun, Image, Region };
  Kind What = Polyline;
  std::vector<TIntPoint> Points;  // the points, or the rectangle's corners then arc ends
  std::string Text;
  TIntRect Source;
  TKyPen Pen;
  TKyBrush Brush;
  TKyFont Font;
};

// Records every call with the pen, brush and font it was made with. Text extents are
// Height × 0.5 per character wide and Height high (a fixed-pitch stand-in).
class TKyRecordingCanvas : public TKyCanvas {
 public:
  void Polyline(const std::vector<TIntPoint>& points) override { Add(TKyCanvasCall::Polyline, points); }
  void Polygon(const std::vector<TIntPoint>& points) override { Add(TKyCanvasCall::Polygon, points); }
  void Rectangle(const TIntRect& r) override {
    Add(TKyCanvasCall::Rectangle, {{r.Left, r.Top}, {r.Right, r.Bottom}});
  }
  void Ellipse(const TIntRect& r) override {
    Add(TKyCanvasCall::Ellipse, {{r.Left, r.Top}, {r.Right, r.Bottom}});
  }
  void Arc(const TIntRect& r, TIntPoint s, TIntPoint e) override {
    Add(TKyCanvasCall::Arc, {{r.Left, r.Top}, {r.Right, r.Bottom}, s, e});
  }
  void Pie(const TIntRect& r, TIntPoint s, TIntPoint e) override {
    Add(TKyCanvasCall::Pie, {{r.Left, r.Top}, {r.Right, r.Bottom}, s, e});
  }
  void TextOut(std::int32_t x, std::int32_t y, const std::string& text) override {
    Add(TKyCanvasCall::TextRun, {{x, y}}).Text = text;
  }
  TIntPoint TextExtent(const std::string& text) override {
    return {static_cast<std::int32_t>(text.size()) * font_.Height / 2, font_.Height};
  }
  void StretchDraw(const TIntRect& d, const TKyImage&, const TIntRect& source) override {
    Add(TKyCanvasCall::Image, {{d.Left, d.Top}, {d.Right, d.Bottom}}).Source = source;
  }
  void FillRegion(const TKyRegion&) override { Add(TKyCanvasCall::Region, {}); }

  std::vector<TKyCanvasCall> Calls;

 private:
  TKyCanvasCall& Add(TKyCanvasCall::Kind kind, std::vector<TIntPoint> points) {
    Calls.push_back({kind, std::move(points), {}, {}, pen_, brush_, font_});
    return Calls.back();
  }
};

}  // namespace ky
