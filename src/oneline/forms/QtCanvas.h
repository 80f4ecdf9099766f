// The diagram canvas on a QPainter: the widget side of TKyCanvas. It keeps the core's
// drawing rules: rectangles, ellipses, arcs and pies leave out their right and bottom
// edges, wide pens have round caps, text is placed by its top-left corner and turned by its
// escapement (tenths of a degree, counter-clockwise).
#pragma once

#include <QBrush>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "oneline/Canvas.h"

namespace ky {

class TKyQtCanvas : public TKyCanvas {
 public:
  explicit TKyQtCanvas(QPainter& painter);
  ~TKyQtCanvas() override;

  void SetPen(const TKyPen& pen) override;
  void SetBrush(const TKyBrush& brush) override;
  void SetFont(const TKyFont& font) override;
  void Polyline(const std::vector<TIntPoint>& points) override;
  void Polygon(const std::vector<TIntPoint>& points) override;
  void Rectangle(const TIntRect& rect) override;
  void Ellipse(const TIntRect& rect) override;
  void Arc(const TIntRect& rect, TIntPoint start, TIntPoint end) override;
  void Pie(const TIntRect& rect, TIntPoint start, TIntPoint end) override;
  void TextOut(std::int32_t x, std::int32_t y, const std::string& text) override;
  TIntPoint TextExtent(const std::string& text) override;
  void StretchDraw(const TIntRect& dest, const TKyImage& image, const TIntRect& source) override;
  void FillRegion(const TKyRegion& region) override;

  static QColor ToQColor(std::int32_t colour);
  // The Qt font of a canvas font (its height in pixels).
  static QFont ToQFont(const TKyFont& font);

 private:
  // The painter font's figures and a text's advance in it. Once SetFont has set the
  // painter's font from a canvas font, they are kept per canvas font (and text) for the
  // thread: measuring a text shapes it, and a diagram measures the same texts at every paint.
  struct TFontFigures {
    int Height = 0;
    int Ascent = 0;
  };
  TFontFigures FontFigures();
  int Advance(const std::string& text);
  // A row of pixels a text's glyphs set, about the text's top-left corner.
  struct TTextSpan {
    std::int16_t Y = 0, X = 0, Length = 0;
  };
  // A text laid out in the canvas font, kept per canvas font and text for the thread: its
  // glyph runs draw the same pixels as the text drawn at the baseline (for fonts without
  // underline and strike-out, which the runs leave out), without shaping it again. A text
  // drawn again onto plain pixels also keeps the pixels its runs set (see the source).
  struct TShapedText {
    QList<QGlyphRun> Runs;
    double LineAscent = 0;
    // 0 not drawn yet, 1 drawn once, 2 its pixels kept in Spans, -1 drawn by its runs only.
    std::int8_t Kept = 0;
    std::vector<TTextSpan> Spans;
  };
  TShapedText& Shaped(const std::string& text);
  // Draws the text's glyph runs at the corner (the painter's own drawing).
  void DrawRuns(const TShapedText& shaped, std::int32_t x, std::int32_t y, double baseline);
  // Sets the pixels an unturned text's runs would set at the corner, from the pixels kept
  // for it; answers false where the painter must draw it.
  bool DrawKeptText(TShapedText& shaped, std::int32_t x, std::int32_t y, double baseline);
  // The image the painter draws on, where its pixels may be set directly (null otherwise).
  QImage* PlainImage() const;
  // Finds the pixels the runs set (drawn once onto a scratch picture).
  void KeepTextSpans(TShapedText& shaped, double baseline);
  std::string FontKey() const;
  // What is kept for the thread of the canvas font set last: its Qt font, figures, advances
  // and shaped texts (found again by its key only when the font changes).
  struct TKeptFont;
  TKeptFont& KeptFont();

  // Draws a small ellipse (span 0) or pie from a picture of it kept for the thread, when the
  // painter draws plain pixels (see the source); answers false where it must draw itself.
  bool DrawKeptShape(const QRect& rect, int angle16, int span16);
  // Whether the painter sets plain pixels: a raster device at one device pixel a pixel, no
  // antialiasing, painting over at full opacity, moved by whole pixels only.
  bool PaintsPlainPixels() const;

  // The Qt pen of a canvas pen, kept with the last few.
  const QPen& QtPen(const TKyPen& pen);

  // The points as Qt points, in a buffer the canvas keeps (a diagram draws many short lines).
  const QPoint* Points(const std::vector<TIntPoint>& points);

  QPainter& painter_;
  // The Qt pens of the last few canvas pens set (a diagram sets a pen for every shape, from a
  // few), and the Qt brush of the canvas brush set last.
  static constexpr std::size_t kKeptPens = 16;
  std::vector<std::pair<TKyPen, QPen>> qtPens_;
  std::size_t nextPen_ = 0;
  QBrush qtBrush_;
  TKyBrush qtBrushOf_;
  bool qtBrushKept_ = false;
  bool fontSet_ = false;
  TKeptFont* keptFont_ = nullptr;
  std::uint64_t keptFontGeneration_ = 0;
  // The kept font set on the painter last and the painter's font then.
  const TKeptFont* painterFontOf_ = nullptr;
  std::uint64_t painterFontGeneration_ = 0;
  QFont painterFont_;
  std::vector<QPoint> points_;
  // Where kept texts are drawn once to find their pixels (made at the first).
  std::unique_ptr<QImage> scratch_;
  std::unique_ptr<QPainter> scratchPainter_;
};

// A text's extent in a canvas font as the diagram painter measures it (the text measure the
// front end installs, so that the core knows a text's box before its first paint).
TIntPoint QtCanvasTextExtent(const TKyFont& font, const std::string& text);

// An offscreen surface for rendering diagrams in tests and exports: 96 dots per inch, no
// antialiasing, the bundled DejaVu Sans font, white background.
class TKyOffscreenCanvas {
 public:
  TKyOffscreenCanvas(int width, int height);
  TKyCanvas& Canvas() { return *canvas_; }
  // Ends the painting (the canvas may not be used afterwards) and answers the picture.
  const QImage& Finish();

 private:
  QImage image_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<TKyQtCanvas> canvas_;
};

// Installs the picture decoder of the diagrams (BMP, JPEG, GIF, ICO, PNG through Qt's
// image readers; pictures larger than 64 megapixels are refused).
void InstallQtImageDecoder();
// Installs the picture encoder (bitmaps and JPEGs through Qt's image writers).
void InstallQtImageEncoder();

// The family name of the bundled font (loaded once).
QString KyBundledFontFamily();

}  // namespace ky
