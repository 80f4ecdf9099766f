#include "oneline/forms/QtCanvas.h"

#include "oneline/Picture.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygon>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>

namespace ky {

namespace {

QPolygon ToPolygon(const std::vector<TIntPoint>& points) {
  QPolygon polygon;
  for (const TIntPoint& p : points) polygon << QPoint(p.X, p.Y);
  return polygon;
}

// The inclusive rectangle of the device's rule (right and bottom edges left out).
QRect Inner(const TIntRect& r) {
  const int left = std::min(r.Left, r.Right), right = std::max(r.Left, r.Right);
  const int top = std::min(r.Top, r.Bottom), bottom = std::max(r.Top, r.Bottom);
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Qt angles: sixteenths of a degree, counter-clockwise from three o'clock.
int Angle16(const QRect& r, TIntPoint p) {
  const double cx = r.left() + r.width() / 2.0, cy = r.top() + r.height() / 2.0;
  double a = std::atan2(-(p.Y - cy), p.X - cx) * 180 / std::numbers::pi;
  if (a < 0) a += 360;
  return static_cast<int>(std::lround(a * 16));
}

int Span16(int start, int end) {
  int span = end - start;
  if (span <= 0) span += 360 * 16;
  return span;
}

}  // namespace

TKyQtCanvas::TKyQtCanvas(QPainter& painter) : painter_(painter) {}

TKyQtCanvas::~TKyQtCanvas() {
  if (scratchPainter_) scratchPainter_->end();
}

QColor TKyQtCanvas::ToQColor(std::int32_t colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void TKyQtCanvas::SetPen(const TKyPen& pen) {
  TKyCanvas::SetPen(pen);
  painter_.setPen(QtPen(pen));
  painter_.setCompositionMode(pen.Inverting ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver);
  // A styled pen draws without a brush.
  if (pen.Style != KyPenSolid && pen.Style != KyPenClear) SetBrush({brush_.Color, true});
}

const QPen& TKyQtCanvas::QtPen(const TKyPen& pen) {
  for (const auto& [of, qpen] : qtPens_)
    if (of == pen) return qpen;
  QPen qpen(Qt::NoPen);
  if (pen.Style != KyPenClear) {
    qpen = QPen(ToQColor(pen.Color));
    qpen.setWidth(std::max(1, pen.Width));
    qpen.setCapStyle(pen.Width > 1 ? Qt::RoundCap : Qt::FlatCap);
    qpen.setJoinStyle(Qt::RoundJoin);
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    qpen.setStyle(pen.Style < 5 ? styles[pen.Style] : Qt::SolidLine);
  }
  // The oldest goes when the few kept are all taken.
  if (qtPens_.size() < kKeptPens) {
    qtPens_.emplace_back(pen, qpen);
    return qtPens_.back().second;
  }
  auto& slot = qtPens_[nextPen_];
  nextPen_ = (nextPen_ + 1) % kKeptPens;
  slot = {pen, qpen};
  return slot.second;
}

void TKyQtCanvas::SetBrush(const TKyBrush& brush) {
  TKyCanvas::SetBrush(brush);
  if (!qtBrushKept_ || !(brush == qtBrushOf_)) {
    qtBrush_ = brush.Clear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.Color));
    qtBrushOf_ = brush;
    qtBrushKept_ = true;
  }
  painter_.setBrush(qtBrush_);
}

QFont TKyQtCanvas::ToQFont(const TKyFont& font) {
  QFont qfont(font.Name == "Arial" ? KyBundledFontFamily() : QString::fromStdString(font.Name));
  qfont.setPixelSize(std::max(1, std::abs(font.Height)));
  qfont.setBold((font.Style & 1) != 0);
  qfont.setItalic((font.Style & 2) != 0);
  qfont.setUnderline((font.Style & 4) != 0);
  qfont.setStrikeOut((font.Style & 8) != 0);
  qfont.setStyleStrategy(QFont::NoAntialias);
  return qfont;
}

struct TKyQtCanvas::TKeptFont {
  QFont Font;
  bool Measured = false;
  TFontFigures Figures;
  std::unordered_map<std::string, int> Advances;
  std::unordered_map<std::string, TShapedText> Shaped;
};

namespace {

// The kept fonts of the thread; a new generation when they are let go.
template <typename TKept>
struct TQtCanvasKeptFonts {
  std::unordered_map<std::string, TKept> Fonts;
  std::uint64_t Generation = 1;
};

}  // namespace

TKyQtCanvas::TKeptFont& TKyQtCanvas::KeptFont() {
  thread_local TQtCanvasKeptFonts<TKeptFont> kept;
  if (keptFont_ && keptFontGeneration_ == kept.Generation) return *keptFont_;
  if (kept.Fonts.size() > 1000) {
    kept.Fonts.clear();
    ++kept.Generation;
  }
  const auto [at, added] = kept.Fonts.try_emplace(FontKey());
  if (added) at->second.Font = ToQFont(font_);
  keptFont_ = &at->second;
  keptFontGeneration_ = kept.Generation;
  return *keptFont_;
}

void TKyQtCanvas::SetFont(const TKyFont& font) {
  // (ToQFont reads the name, the height and the style only: a change of colour or turn keeps
  // the kept font.)
  if (font.Name != font_.Name || font.Height != font_.Height || font.Style != font_.Style) keptFont_ = nullptr;
  TKyCanvas::SetFont(font);
  // The Qt fonts of the canvas fonts, kept for the thread (a diagram sets one for every text).
  // The painter keeps the one set last while nothing else set its font (its font is still a
  // copy of what it was given then).
  TKeptFont& kept = KeptFont();
  if (!fontSet_ || painterFontOf_ != &kept || painterFontGeneration_ != keptFontGeneration_ ||
      !painter_.font().isCopyOf(painterFont_)) {
    painter_.setFont(kept.Font);
    painterFont_ = painter_.font();
    painterFontOf_ = &kept;
    painterFontGeneration_ = keptFontGeneration_;
  }
  fontSet_ = true;
}

std::string TKyQtCanvas::FontKey() const {
  return font_.Name + '\x1f' + std::to_string(font_.Height) + '\x1f' + std::to_string(font_.Style) + '\x1f';
}

TKyQtCanvas::TFontFigures TKyQtCanvas::FontFigures() {
  auto measure = [this] {
    const QFontMetrics metrics(painter_.font());
    return TFontFigures{metrics.height(), metrics.ascent()};
  };
  if (!fontSet_) return measure();
  TKeptFont& kept = KeptFont();
  if (!kept.Measured) {
    kept.Figures = measure();
    kept.Measured = true;
  }
  return kept.Figures;
}

int TKyQtCanvas::Advance(const std::string& text) {
  auto measure = [&] { return QFontMetrics(painter_.font()).horizontalAdvance(QString::fromStdString(text)); };
  if (!fontSet_) return measure();
  std::unordered_map<std::string, int>& kept = KeptFont().Advances;
  if (kept.size() > 100000) kept.clear();
  const auto [at, added] = kept.try_emplace(text, 0);
  if (added) at->second = measure();
  return at->second;
}

const QPoint* TKyQtCanvas::Points(const std::vector<TIntPoint>& points) {
  points_.resize(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) points_[k] = QPoint(points[k].X, points[k].Y);
  return points_.data();
}

void TKyQtCanvas::Polyline(const std::vector<TIntPoint>& points) {
  painter_.drawPolyline(Points(points), static_cast<int>(points.size()));
}

void TKyQtCanvas::Polygon(const std::vector<TIntPoint>& points) {
  painter_.drawPolygon(Points(points), static_cast<int>(points.size()), Qt::OddEvenFill);
}

void TKyQtCanvas::Rectangle(const TIntRect& rect) { painter_.drawRect(Inner(rect)); }

void TKyQtCanvas::Ellipse(const TIntRect& rect) {
  const QRect r = Inner(rect);
  if (!DrawKeptShape(r, 0, 0)) painter_.drawEllipse(r);
}

void TKyQtCanvas::Arc(const TIntRect& rect, TIntPoint start, TIntPoint end) {
  const QRect r = Inner(rect);
  const int a = Angle16(r, start);
  painter_.drawArc(r, a, Span16(a, Angle16(r, end)));
}

void TKyQtCanvas::Pie(const TIntRect& rect, TIntPoint start, TIntPoint end) {
  const QRect r = Inner(rect);
  const int a = Angle16(r, start);
  const int span = Span16(a, Angle16(r, end));
  if (!DrawKeptShape(r, a, span)) painter_.drawPie(r, a, span);
}

namespace {

// What a kept shape's pixels depend on: its size, its angles and the painter's pen and brush.
struct TQtCanvasShapeKey {
  int Width = 0, Height = 0, Angle = 0, Span = 0;
  QRgb PenColour = 0, BrushColour = 0;
  double PenWidth = 0;
  int PenStyle = 0, Cap = 0, Join = 0, BrushStyle = 0;
  bool Cosmetic = false;
  bool operator==(const TQtCanvasShapeKey&) const = default;
};

struct TQtCanvasShapeHash {
  std::size_t operator()(const TQtCanvasShapeKey& k) const {
    std::size_t h = std::hash<double>()(k.PenWidth);
    for (const std::size_t v :
         {static_cast<std::size_t>(k.Width), static_cast<std::size_t>(k.Height), static_cast<std::size_t>(k.Angle),
          static_cast<std::size_t>(k.Span), static_cast<std::size_t>(k.PenColour), static_cast<std::size_t>(k.BrushColour),
          static_cast<std::size_t>(k.PenStyle * 64 + k.Cap * 8 + k.Join), static_cast<std::size_t>(k.BrushStyle),
          static_cast<std::size_t>(k.Cosmetic)})
      h = h * 1000003u ^ v;
    return h;
  }
};

bool QtCanvasWholeNumber(double v) { return v == std::floor(v); }

}  // namespace

bool TKyQtCanvas::PaintsPlainPixels() const {
  const QPaintEngine* engine = painter_.paintEngine();
  const QPaintDevice* device = painter_.device();
  if (!engine || engine->type() != QPaintEngine::Raster || !device || device->devicePixelRatio() != 1) return false;
  if (painter_.testRenderHint(QPainter::Antialiasing) ||
      painter_.compositionMode() != QPainter::CompositionMode_SourceOver || painter_.opacity() != 1.0)
    return false;
  const QTransform& at = painter_.deviceTransform();
  return at.type() <= QTransform::TxTranslate && QtCanvasWholeNumber(at.dx()) && QtCanvasWholeNumber(at.dy());
}

// A diagram draws its pies and circles by the thousand in a few sizes and colours, and the
// painter's path stroking costs far more than copying pixels. Where the painter sets plain
// pixels (raster device at one device pixel a pixel, no antialiasing, whole-pixel offsets,
// opaque solid colours painted over), a shape drawn into a transparent picture and copied at
// a whole-pixel offset sets exactly the pixels drawing it there would: such shapes are drawn
// once and copied after that.
bool TKyQtCanvas::DrawKeptShape(const QRect& rect, int angle16, int span16) {
  constexpr int kLargest = 64;
  if (rect.width() <= 0 || rect.height() <= 0 || rect.width() > kLargest || rect.height() > kLargest) return false;
  if (!PaintsPlainPixels()) return false;
  const QPen& pen = painter_.pen();
  const QBrush& brush = painter_.brush();
  const bool plainPen = pen.style() == Qt::NoPen ||
                        (pen.style() != Qt::CustomDashLine && pen.brush().style() == Qt::SolidPattern &&
                         pen.color().alpha() == 255 && pen.dashOffset() == 0 && pen.widthF() <= 8);
  const bool plainBrush = brush.style() == Qt::NoBrush || (brush.style() == Qt::SolidPattern && brush.color().alpha() == 255 &&
                                                           brush.transform().isIdentity());
  if (!plainPen || !plainBrush) return false;
  const TQtCanvasShapeKey key{rect.width(),
                              rect.height(),
                              angle16,
                              span16,
                              pen.style() == Qt::NoPen ? 0u : pen.color().rgba(),
                              brush.style() == Qt::NoBrush ? 0u : brush.color().rgba(),
                              pen.style() == Qt::NoPen ? 0 : pen.widthF(),
                              static_cast<int>(pen.style()),
                              static_cast<int>(pen.capStyle()),
                              static_cast<int>(pen.joinStyle()),
                              static_cast<int>(brush.style()),
                              pen.isCosmetic()};
  // The margin holds what a wide pen draws outside the rectangle.
  const int margin = static_cast<int>(std::ceil(pen.widthF())) + 2;
  thread_local std::unordered_map<TQtCanvasShapeKey, QImage, TQtCanvasShapeHash> kept;
  if (kept.size() > 4000) kept.clear();
  const auto [it, added] = kept.try_emplace(key);
  if (added) {
    QImage& picture = it->second;
    picture = QImage(rect.width() + 2 * margin, rect.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter shape(&picture);
    shape.setRenderHints(painter_.renderHints());
    shape.setPen(pen);
    shape.setBrush(brush);
    const QRect placed(margin, margin, rect.width(), rect.height());
    if (span16 == 0) shape.drawEllipse(placed);
    else shape.drawPie(placed, angle16, span16);
  }
  painter_.drawImage(QPoint(rect.left() - margin, rect.top() - margin), it->second);
  return true;
}

TKyQtCanvas::TShapedText& TKyQtCanvas::Shaped(const std::string& text) {
  std::unordered_map<std::string, TShapedText>& kept = KeptFont().Shaped;
  if (kept.size() > 20000) kept.clear();
  const auto [at, added] = kept.try_emplace(text);
  if (added) {
    QTextLayout layout(QString::fromStdString(text), painter_.font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) {
      line.setPosition(QPointF(0, 0));
      at->second.Runs = layout.glyphRuns();
      at->second.LineAscent = line.ascent();
    }
  }
  return at->second;
}

void TKyQtCanvas::DrawRuns(const TShapedText& shaped, std::int32_t x, std::int32_t y, double baseline) {
  painter_.save();
  painter_.setPen(ToQColor(font_.Color));
  painter_.translate(x, y);
  if (font_.Escapement != 0) painter_.rotate(-font_.Escapement / 10.0);
  for (const QGlyphRun& run : shaped.Runs) painter_.drawGlyphRun(QPointF(0, baseline), run);
  painter_.restore();
}

QImage* TKyQtCanvas::PlainImage() const {
  QPaintDevice* device = painter_.device();
  if (!device || device->devType() != QInternal::Image || painter_.hasClipping() || !PaintsPlainPixels()) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied)
    return nullptr;
  return image;
}

// A diagram draws thousands of short texts, and the painter's glyph drawing (finding each
// glyph's picture, blitting it) costs more than setting the few pixels a text has. The
// fonts are drawn without antialiasing, so a glyph run sets plain pixels in the pen's colour,
// and the same run drawn a whole number of pixels away sets the same pixels moved by as
// much (its glyph positions are in 64ths of a pixel, which whole pixels leave exact). A text
// drawn a second time is drawn once onto a transparent scratch picture, and the rows of
// pixels it set there are kept; after that they are set directly in the pen's colour where
// the painter sets plain pixels (see PaintsPlainPixels), clipped to the image only. A text
// whose scratch drawing is not plain (antialiased) or reaches the scratch's edge stays with
// the painter.
void TKyQtCanvas::KeepTextSpans(TShapedText& shaped, double baseline) {
  shaped.Kept = -1;
  constexpr int kWidth = 1024, kHeight = 256;
  QRectF ink;
  for (const QGlyphRun& run : shaped.Runs) ink |= run.boundingRect();
  const QRect box = ink.translated(0, baseline).toAlignedRect().adjusted(-3, -3, 3, 3);
  if (box.width() > kWidth || box.height() > kHeight) return;
  if (!scratch_) {
    scratch_ = std::make_unique<QImage>(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    scratch_->fill(Qt::transparent);
    scratchPainter_ = std::make_unique<QPainter>(scratch_.get());
  }
  QPainter& p = *scratchPainter_;
  const QRect area(0, 0, box.width(), box.height());
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(area, Qt::transparent);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setRenderHints(painter_.renderHints());
  p.setFont(painter_.font());
  p.setPen(QColor(0, 0, 0));
  for (const QGlyphRun& run : shaped.Runs) p.drawGlyphRun(QPointF(-box.left(), baseline - box.top()), run);
  std::vector<TTextSpan> spans;
  for (int y = 0; y < area.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(scratch_->constScanLine(y));
    for (int x = 0; x < area.width();) {
      const int alpha = qAlpha(row[x]);
      if (alpha == 0) {
        ++x;
        continue;
      }
      if (alpha != 255 || x == 0 || y == 0 || y == area.height() - 1) return;
      const int from = x;
      while (x < area.width() && qAlpha(row[x]) == 255) ++x;
      if (x == area.width() || qAlpha(row[x]) != 0) return;
      spans.push_back({static_cast<std::int16_t>(y + box.top()), static_cast<std::int16_t>(from + box.left()),
                       static_cast<std::int16_t>(x - from)});
    }
  }
  shaped.Spans = std::move(spans);
  shaped.Kept = 2;
}

bool TKyQtCanvas::DrawKeptText(TShapedText& shaped, std::int32_t x, std::int32_t y, double baseline) {
  // A text drawn once may be a value that changes at every paint: its pixels are kept when
  // it is drawn again.
  if (shaped.Kept < 0) return false;
  if (shaped.Kept == 0) {
    shaped.Kept = 1;
    return false;
  }
  QImage* image = PlainImage();
  if (!image) return false;
  if (shaped.Kept == 1) KeepTextSpans(shaped, baseline);
  if (shaped.Kept != 2) return false;
  const QTransform& at = painter_.deviceTransform();
  const int left = x + static_cast<int>(at.dx()), top = y + static_cast<int>(at.dy());
  const QRgb colour = ToQColor(font_.Color).rgba();
  const int width = image->width(), height = image->height();
  uchar* bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  for (const TTextSpan& span : shaped.Spans) {
    const int row = top + span.Y;
    if (row < 0 || row >= height) continue;
    const int from = std::max(0, left + span.X), to = std::min(width, left + span.X + span.Length);
    if (from >= to) continue;
    auto* pixels = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(row) * stride);
    std::fill(pixels + from, pixels + to, colour);
  }
  return true;
}

void TKyQtCanvas::TextOut(std::int32_t x, std::int32_t y, const std::string& text) {
  const TFontFigures figures = FontFigures();
  const QPaintDevice* device = painter_.device();
  if (fontSet_ && (font_.Style & 12) == 0 && device && device->devicePixelRatio() == 1) {
    TShapedText& shaped = Shaped(text);
    const double baseline = figures.Ascent - shaped.LineAscent;
    if (font_.Escapement == 0) {
      // Unturned: the box moved by whole pixels is the same box.
      if (!brush_.Clear) painter_.fillRect(QRect(x, y, Advance(text), figures.Height), ToQColor(brush_.Color));
      if (!DrawKeptText(shaped, x, y, baseline)) DrawRuns(shaped, x, y, baseline);
      return;
    }
    painter_.save();
    painter_.translate(x, y);
    painter_.rotate(-font_.Escapement / 10.0);
    if (!brush_.Clear) painter_.fillRect(QRect(0, 0, Advance(text), figures.Height), ToQColor(brush_.Color));
    painter_.restore();
    DrawRuns(shaped, x, y, baseline);
    return;
  }
  painter_.save();
  painter_.setPen(ToQColor(font_.Color));
  painter_.translate(x, y);
  if (font_.Escapement != 0) painter_.rotate(-font_.Escapement / 10.0);
  if (!brush_.Clear) painter_.fillRect(QRect(0, 0, Advance(text), figures.Height), ToQColor(brush_.Color));
  painter_.drawText(0, figures.Ascent, QString::fromStdString(text));
  painter_.restore();
}

TIntPoint TKyQtCanvas::TextExtent(const std::string& text) {
  return {Advance(text), FontFigures().Height};
}

void TKyQtCanvas::StretchDraw(const TIntRect& dest, const TKyImage& image, const TIntRect& source) {
  if (image.Width <= 0 || image.Height <= 0) return;
  QImage picture(image.Width, image.Height, QImage::Format_RGB32);
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) picture.setPixelColor(x, y, ToQColor(image.At(x, y)));
  const QRect from(QPoint(source.Left, source.Top), QPoint(source.Right, source.Bottom));
  painter_.drawImage(QRect(QPoint(dest.Left, dest.Top), QPoint(dest.Right - 1, dest.Bottom - 1)), picture, from);
}

void TKyQtCanvas::FillRegion(const TKyRegion& region) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const auto& polygon : region.Polygons()) path.addPolygon(QPolygonF(ToPolygon(polygon)));
  painter_.fillPath(path, painter_.brush());
}

void InstallQtImageDecoder() {
  SetKyImageDecoder([](const std::vector<std::uint8_t>& bytes, TKyImage& image) {
    const QImage decoded = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
    if (decoded.isNull() || static_cast<qint64>(decoded.width()) * decoded.height() > 64ll * 1024 * 1024) return false;
    const QImage rgb = decoded.convertToFormat(QImage::Format_RGB32);
    image.Width = rgb.width();
    image.Height = rgb.height();
    image.Pixels.assign(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height), 0);
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x) {
        const QRgb p = rgb.pixel(x, y);
        image.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width) + static_cast<std::size_t>(x)] =
            qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
      }
    return true;
  });
}

void InstallQtImageEncoder() {
  SetKyImageEncoder([](const TKyImage& image, bool jpeg, int quality, std::vector<std::uint8_t>& bytes) {
    QImage picture(image.Width, image.Height, QImage::Format_RGB32);
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x) {
        const std::int32_t c = image.At(x, y);
        picture.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
      }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, jpeg ? "JPG" : "BMP", jpeg ? quality : -1)) return false;
    bytes.assign(data.begin(), data.end());
    return true;
  });
}

QString KyBundledFontFamily() {
  static const QString family = [] {
    const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? QString("DejaVu Sans") : families.front();
  }();
  return family;
}

TKyOffscreenCanvas::TKyOffscreenCanvas(int width, int height) : image_(width, height, QImage::Format_RGB32) {
  image_.setDotsPerMeterX(3780);  // 96 dots per inch
  image_.setDotsPerMeterY(3780);
  image_.fill(Qt::white);
  painter_ = std::make_unique<QPainter>(&image_);
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, false);
  canvas_ = std::make_unique<TKyQtCanvas>(*painter_);
}

const QImage& TKyOffscreenCanvas::Finish() {
  if (painter_) painter_->end();
  return image_;
}

TIntPoint QtCanvasTextExtent(const TKyFont& font, const std::string& text) {
  // The metrics of the font asked last are kept for the thread (texts come font by font).
  thread_local std::string keptKey;
  thread_local std::optional<QFontMetrics> kept;
  std::string key = font.Name + '\x1f' + std::to_string(font.Height) + '\x1f' + std::to_string(font.Style);
  if (!kept || key != keptKey) {
    kept.emplace(TKyQtCanvas::ToQFont(font));
    keptKey = std::move(key);
  }
  return {kept->horizontalAdvance(QString::fromStdString(text)), kept->height()};
}

}  // namespace ky
