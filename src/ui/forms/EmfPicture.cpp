// Enhanced metafile pictures (see EmfPicture.h).
#include "ui/forms/EmfPicture.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/ProgramTitle.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "ui/forms/EmfWriter.h"
#include "ui/forms/RecordingPaintEngine.h"

namespace ky {

namespace {

// Alpha is dropped: a half-transparent red goes into the metafile as full red.
TKyEmfColor EmfColorOf(const QColor& c) {
  return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()), static_cast<std::uint8_t>(c.blue())};
}

// Maps points, text positions and image rectangles by the current transform, so that the writer
// gets whole pixels of the picture. The writer is borrowed and must outlive the engine.
class TKyEmfPaintEngine : public TKyRecordingPaintEngine {
 public:
  TKyEmfPaintEngine(TKyEmfWriter& writer, QSize size) : writer_(writer), size_(size) {}

  void drawPath(const QPainterPath& path) override {
    if (path.isEmpty()) return;
    const QPainterPath mapped = transform_.map(path);
    // The fill goes first so that the outline lies over it. Fill polygons may join subpaths by
    // extra edges to keep holes open, so they are written without a pen; the outline comes from
    // the subpath polygons, which have no such edges.
    if (brush_.style() != Qt::NoBrush)
      for (const QPolygonF& polygon : mapped.toFillPolygons()) Shape(polygon, true, false);
    if (Stroked())
      for (const QPolygonF& polygon : mapped.toSubpathPolygons()) Shape(polygon, false, true);
  }

  using TKyRecordingPaintEngine::drawPolygon;
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    if (count <= 0) return;
    QPolygonF polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i) polygon << transform_.map(points[i]);
    if (mode == PolylineMode) Shape(polygon, false, true);
    else Shape(polygon, brush_.style() != Qt::NoBrush, Stroked());
  }

  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    const QString text = item.text();
    if (text.isEmpty()) return;
    const QFont font = item.font();
    TKyEmfFont emf;
    emf.Family = font.family().toStdU16String();
    // pixelSize() is -1 for a font set in points, whose size is then converted: at 96 dots to the
    // inch, 12 points make 12 * 96 / 72 = 16 pixels.
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * kKyPictureDotsPerInch / 72.0;
    // The root of the determinant is the mean factor for lengths: a scale of 2 by 2 gives 2, and
    // so does 4 by 1. A turn alone gives 1; a flattened transform gives 0, and the font then keeps
    // its size.
    const double scale = std::sqrt(std::fabs(transform_.determinant()));
    emf.PixelHeight = static_cast<int>(std::lround(pixels * (scale > 0 ? scale : 1.0)));
    emf.Bold = font.weight() >= QFont::DemiBold;
    emf.Italic = font.italic();
    emf.Underline = item.renderFlags() & QTextItem::Underline;
    emf.StrikeOut = item.renderFlags() & QTextItem::StrikeOut;
    const QPointF p = transform_.map(at);
    // A text that starts right of the picture or below it would show nowhere (a window draws
    // the cells beyond its edge and clips them): it stays out, and the picture holds what its
    // frame shows.
    const int x = static_cast<int>(std::lround(p.x())), y = static_cast<int>(std::lround(p.y()));
    // y is the base line, so the text's top is taken as y less the font height: in a picture 100
    // high, 12-pixel text with its base line at 111 is kept, at 112 it is left out.
    if (x >= size_.width() || y - emf.PixelHeight >= size_.height()) return;
    const QColor color = pen_.brush().style() == Qt::NoBrush ? pen_.color() : pen_.brush().color();
    writer_.Text(x, y, text.toStdU16String(), emf, EmfColorOf(color));
  }

  void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
    if (pixmap.isNull() || target.isEmpty()) return;
    const QPixmap part = source.isNull() || source == QRectF(pixmap.rect()) ? pixmap : pixmap.copy(source.toRect());
    // The part is already cut out, so the null source tells drawImage to take the whole of it.
    drawImage(target, part.toImage(), QRectF(), Qt::AutoColor);
  }

  void drawImage(const QRectF& target, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override {
    if (image.isNull() || target.isEmpty()) return;
    const QImage part = source.isNull() || source == QRectF(image.rect()) ? image : image.copy(source.toRect());
    const QImage rgb = part.convertToFormat(QImage::Format_RGB888);
    const QRect at = transform_.mapRect(target).toRect();
    const QRect inside = at.intersected(QRect(QPoint(0, 0), size_));
    if (inside.isEmpty() || at.width() <= 0 || at.height() <= 0) return;
    // The part of the image inside the picture, in the image's own pixels.
    QRect from = rgb.rect();
    if (inside != at) {
      const double sx = static_cast<double>(rgb.width()) / at.width(), sy = static_cast<double>(rgb.height()) / at.height();
      // An image 100 wide drawn 200 wide from x = -50 into a picture 300 wide shows 150 pixels; sx
      // is 0.5, so columns 25 to 99 of the image are taken. At least one column and row are kept
      // for a sliver, and the intersection stops rounding from reaching past the image.
      from = QRect(static_cast<int>(std::floor((inside.left() - at.left()) * sx)),
                   static_cast<int>(std::floor((inside.top() - at.top()) * sy)),
                   std::max(1, static_cast<int>(std::lround(inside.width() * sx))),
                   std::max(1, static_cast<int>(std::lround(inside.height() * sy))))
                 .intersected(rgb.rect());
      if (from.isEmpty()) return;
    }
    // The writer wants rows packed without gaps, while QImage pads its scan lines to four bytes,
    // so the rows are copied one by one.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(from.width()) * static_cast<std::size_t>(from.height()) * 3);
    for (int r = 0; r < from.height(); ++r)
      std::copy_n(rgb.constScanLine(from.top() + r) + static_cast<std::size_t>(from.left()) * 3,
                  static_cast<std::size_t>(from.width()) * 3,
                  bytes.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(from.width()) * 3);
    writer_.Image(inside.x(), inside.y(), inside.width(), inside.height(), from.width(), from.height(), bytes);
  }

 private:
  // A gradient fills with the colour halfway along it.
  static QColor BrushColor(const QBrush& brush) {
    // Just the first and last stops count: black to white gives 127, whatever lies between.
    const QGradient* gradient = brush.gradient();
    if (!gradient || gradient->stops().isEmpty()) return brush.color();
    const QColor a = gradient->stops().front().second, b = gradient->stops().back().second;
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
  }
  bool Stroked() const { return pen_.style() != Qt::NoPen && pen_.brush().style() != Qt::NoBrush; }

  // A shape cut at the picture's edges: what the picture draws stays inside its bounds (a
  // window draws the cells beyond its edge and clips them).
  void Shape(const QPolygonF& polygon, bool filled, bool stroked) {
    if (polygon.size() < 2 || (!filled && !stroked)) return;
    // A filled shape covers the pixels inside its outline, short of its right and bottom edges;
    // a line covers the pixels it passes through.
    const QRectF area(QPointF(0, 0), QSizeF(size_)), pixels(QPointF(0, 0), QSizeF(size_) - QSizeF(1, 1));
    // In a picture 100 wide a fill may reach x = 100, a line x = 99. The bounding rectangle of a
    // level or upright line has no height or width, and contains() refuses such a rectangle; the
    // line then goes through ClippedPolyline, which returns it whole if it lies inside.
    if ((filled ? area : pixels).contains(polygon.boundingRect())) {
      ShapeInside(polygon, filled, stroked);
    } else if (filled) {
      // The outline of a filled shape is the outline of the part inside.
      const QPolygonF inside = polygon.intersected(QPolygonF(area));
      if (inside.size() >= 3) ShapeInside(inside, true, stroked);
    } else {
      for (const QPolygonF& piece : ClippedPolyline(polygon, pixels)) ShapeInside(piece, false, true);
    }
  }

  // The pieces of the polyline inside the rectangle, each segment cut where it crosses an edge.
  static std::vector<QPolygonF> ClippedPolyline(const QPolygonF& line, const QRectF& r) {
    std::vector<QPolygonF> pieces;
    QPolygonF piece;
    for (int i = 0; i + 1 < line.size(); ++i) {
      QPointF a = line[i], b = line[i + 1];
      // Liang-Barsky: the part of the segment a + t (b - a), t in [0, 1], inside the rectangle.
      double t0 = 0, t1 = 1;
      const double dx = b.x() - a.x(), dy = b.y() - a.y();
      bool visible = true;
      // For each edge p tells whether the segment heads inwards (negative) or outwards, and q is
      // the distance from a to the edge, negative outside. From (-50, 10) to (50, 10) with the
      // left edge at 0, p = -100 and q = -50, so t0 becomes 0.5 and the piece starts at (0, 10).
      for (const auto& [p, q] : {std::pair{-dx, a.x() - r.left()}, std::pair{dx, r.right() - a.x()},
                                 std::pair{-dy, a.y() - r.top()}, std::pair{dy, r.bottom() - a.y()}}) {
        // The segment runs parallel to this edge: it lies wholly beyond it or is not limited by
        // it, and q / p would divide by zero.
        if (p == 0) {
          if (q < 0) visible = false;
          continue;
        }
        const double t = q / p;
        if (p < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
      }
      if (!visible || t0 > t1) {
        if (piece.size() >= 2) pieces.push_back(piece);
        piece.clear();
        continue;
      }
      const QPointF from = a + t0 * (b - a), to = a + t1 * (b - a);
      // A segment that does not go on from the last point starts a new piece.
      if (piece.isEmpty() || piece.back() != from) {
        if (piece.size() >= 2) pieces.push_back(piece);
        piece = QPolygonF() << from;
      }
      piece << to;
      // The line leaves the rectangle here. Ending the piece keeps a later re-entry from being
      // joined to this point by a line that was not drawn.
      if (t1 < 1) {
        pieces.push_back(piece);
        piece.clear();
      }
    }
    if (piece.size() >= 2) pieces.push_back(piece);
    return pieces;
  }

  void ShapeInside(const QPolygonF& polygon, bool filled, bool stroked) {
    std::vector<TKyEmfPoint> points;
    points.reserve(static_cast<std::size_t>(polygon.size()));
    for (const QPointF& p : polygon)
      points.push_back({static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))});
    TKyEmfPen pen;
    pen.None = !stroked;
    pen.Color = EmfColorOf(pen_.color());
    // A cosmetic pen keeps its width under any transform; other pens grow with the mean scale. A
    // width that rounds to 0 is raised to one pixel below.
    const double scale = pen_.isCosmetic() ? 1.0 : std::sqrt(std::fabs(transform_.determinant()));
    pen.Width = std::max(1, static_cast<int>(std::lround(pen_.widthF() * scale)));
    // Dotted and mixed styles also become plain dashes.
    pen.Dashed = pen_.style() != Qt::SolidLine;
    if (filled) {
      const TKyEmfColor fill = EmfColorOf(BrushColor(brush_));
      writer_.Polygon(points, pen, &fill);
    } else {
      writer_.Polyline(points, pen);
    }
  }

  TKyEmfWriter& writer_;
  QSize size_;
};

class TKyEmfPicture : public QPaintDevice {
 public:
  TKyEmfPicture(QSize size, TKyEmfWriter& writer) : size_(size), engine_(writer, size) {}
  // Qt asks for the engine through a const method but draws with it, hence the cast.
  QPaintEngine* paintEngine() const override { return const_cast<TKyEmfPaintEngine*>(&engine_); }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    const std::optional<int> known = KyPictureMetric(metric, size_, 24, *this);
    return known ? *known : QPaintDevice::metric(metric);
  }

 private:
  QSize size_;
  TKyEmfPaintEngine engine_;
};

}  // namespace

bool WriteEmfPicture(const std::string& fileName, QSize size, const std::u16string& title,
                     const std::function<void(QPainter&)>& paint, std::string& errorText) {
  const QSize picture = size.expandedTo(QSize(1, 1));
  return WriteFileSafelyByName(
      fileName,
      [&](const std::string& temporary, std::string& error) {
        // Declared before the device, whose engine holds a reference to it. On an early return its
        // destructor ends the metafile.
        TKyEmfWriter writer;
        if (!writer.Begin(temporary, picture.width(), picture.height(), UTF8ToWide(KyProgramName), title, error))
          return false;
        {
          // The device and painter live in their own block, so both are gone before the writer
          // closes the file.
          TKyEmfPicture device(picture, writer);
          QPainter painter;
          if (!painter.begin(&device)) {
            error = "The picture could not be drawn.";
            return false;
          }
          paint(painter);
          painter.end();
        }
        // Write errors show up here, since the drawing calls return nothing. The message names the
        // file asked for, not the temporary one.
        if (!writer.End()) {
          error = "The metafile " + fileName + " could not be written.";
          return false;
        }
        return true;
      },
      errorText);
}

}  // namespace ky
