// Picture files (see PictureFiles.h).
#include "ui/forms/PictureFiles.h"

#include <QBuffer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QTextItem>

#include <cmath>
#include <map>
#include <tuple>

#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "ui/MessageSink.h"
#include "ui/forms/RecordingPaintEngine.h"

namespace ky {

namespace {

// Numbers as SVG reads them: C locale, no more digits than a drawing needs.
QString Num(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  if (std::fabs(value) < 1e-9) value = 0;
  return QString::number(value, 'g', 8);
}

QString Escaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '&': out += QStringLiteral("&amp;"); break;
      case '<': out += QStringLiteral("&lt;"); break;
      case '>': out += QStringLiteral("&gt;"); break;
      case '"': out += QStringLiteral("&quot;"); break;
      default:
        // XML 1.0 allows no control characters but tab, line feed and carriage return, and
        // neither of the two non-characters U+FFFE and U+FFFF.
        if ((c.unicode() >= 0x20 && c.unicode() < 0xFFFE) || c == u'\t' || c == u'\n' || c == u'\r') out += c;
    }
  }
  return out;
}

// The paint of a colour: "#rrggbb" and, when not opaque, its opacity attribute.
QString Paint(const char* attribute, const QColor& color) {
  QString out = QStringLiteral(" %1=\"%2\"").arg(QLatin1String(attribute), color.name(QColor::HexRgb));
  if (color.alpha() < 255)
    out += QStringLiteral(" %1-opacity=\"%2\"").arg(QLatin1String(attribute), Num(color.alphaF()));
  return out;
}

QString Matrix(const QTransform& t) {
  if (t.isIdentity()) return {};
  return QStringLiteral(" transform=\"matrix(%1 %2 %3 %4 %5 %6)\"")
      .arg(Num(t.m11()), Num(t.m12()), Num(t.m21()), Num(t.m22()), Num(t.dx()), Num(t.dy()));
}

QString PathData(const QPainterPath& path) {
  QString d;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement: d += QStringLiteral("M%1 %2").arg(Num(e.x), Num(e.y)); break;
      case QPainterPath::LineToElement: d += QStringLiteral("L%1 %2").arg(Num(e.x), Num(e.y)); break;
      case QPainterPath::CurveToElement: d += QStringLiteral("C%1 %2").arg(Num(e.x), Num(e.y)); break;
      case QPainterPath::CurveToDataElement: d += QStringLiteral(" %1 %2").arg(Num(e.x), Num(e.y)); break;
    }
  }
  return d;
}

}  // namespace

class TKySvgPaintEngine : public TKyRecordingPaintEngine {
 public:
  explicit TKySvgPaintEngine(QSize size) : size_(size) {}

  void drawPath(const QPainterPath& path) override {
    if (path.isEmpty()) return;
    const QString fill = path.fillRule() == Qt::OddEvenFill ? QStringLiteral(" fill-rule=\"evenodd\"") : QString();
    Shape(QStringLiteral("<path d=\"%1\"%2").arg(PathData(transform_.map(path)), fill), true);
  }

  using TKyRecordingPaintEngine::drawPolygon;
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    if (count <= 0) return;
    QString list;
    for (int i = 0; i < count; ++i) {
      const QPointF p = transform_.map(points[i]);
      if (i > 0) list += QLatin1Char(' ');
      list += Num(p.x()) + QLatin1Char(',') + Num(p.y());
    }
    const bool polyline = mode == PolylineMode;
    const QString fill = mode == OddEvenMode ? QStringLiteral(" fill-rule=\"evenodd\"") : QString();
    Shape(QStringLiteral("<%1 points=\"%2\"%3").arg(QLatin1String(polyline ? "polyline" : "polygon"), list, fill), !polyline);
  }

  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    const QString text = item.text();
    if (text.isEmpty()) return;
    const QFont font = item.font();
    const double pixels =
        font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * kKyPictureDotsPerInch / 72.0;
    QString style;
    if (font.weight() >= QFont::DemiBold) style += QStringLiteral(" font-weight=\"bold\"");
    if (font.italic()) style += QStringLiteral(" font-style=\"italic\"");
    QString decoration;
    if (item.renderFlags() & QTextItem::Underline) decoration += QStringLiteral(" underline");
    if (item.renderFlags() & QTextItem::StrikeOut) decoration += QStringLiteral(" line-through");
    if (item.renderFlags() & QTextItem::Overline) decoration += QStringLiteral(" overline");
    if (!decoration.isEmpty()) style += QStringLiteral(" text-decoration=\"%1\"").arg(decoration.trimmed());
    // The width the text has on screen, whatever font the reader substitutes.
    if (item.width() > 0)
      style += QStringLiteral(" textLength=\"%1\" lengthAdjust=\"spacingAndGlyphs\"").arg(Num(item.width()));
    Emit(QStringLiteral("<text x=\"%1\" y=\"%2\" font-family=\"%3\" font-size=\"%4\"%5%6%7 xml:space=\"preserve\">%8</text>")
             .arg(Num(at.x()), Num(at.y()), Escaped(font.family()), Num(pixels), style,
                  Paint("fill", pen_.brush().style() == Qt::NoBrush ? pen_.color() : pen_.brush().color()),
                  Matrix(transform_), Escaped(text)));
  }

  void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
    if (pixmap.isNull() || target.isEmpty()) return;
    const QPixmap part = source.isNull() || source == QRectF(pixmap.rect()) ? pixmap : pixmap.copy(source.toRect());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!part.save(&buffer, "PNG")) return;
    Emit(QStringLiteral("<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" preserveAspectRatio=\"none\"%5 "
                        "xlink:href=\"data:image/png;base64,%6\"/>")
             .arg(Num(target.x()), Num(target.y()), Num(target.width()), Num(target.height()), Matrix(transform_),
                  QString::fromLatin1(png.toBase64())));
  }

  QString Document() const {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "version=\"1.1\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">\n%3</svg>\n")
        .arg(size_.width())
        .arg(size_.height())
        .arg(body_);
  }

 private:
  // A shape with the pen's stroke and, when Filled, the brush's fill.
  void Shape(const QString& element, bool filled) {
    QString attributes;
    if (filled && brush_.style() != Qt::NoBrush) attributes += Paint("fill", brush_.color());
    else attributes += QStringLiteral(" fill=\"none\"");
    if (pen_.style() == Qt::NoPen || pen_.brush().style() == Qt::NoBrush) {
      attributes += QStringLiteral(" stroke=\"none\"");
    } else {
      // A cosmetic pen keeps its width in pixels; another one scales with the drawing.
      const double scale = pen_.isCosmetic() ? 1.0 : std::sqrt(std::fabs(transform_.determinant()));
      const double width = std::max(pen_.widthF(), pen_.isCosmetic() ? 1.0 : 0.0) * scale;
      attributes += Paint("stroke", pen_.color()) + QStringLiteral(" stroke-width=\"%1\"").arg(Num(width));
      if (pen_.style() != Qt::SolidLine) {
        QStringList dashes;
        for (const double dash : pen_.dashPattern()) dashes << Num(dash * std::max(width, 1.0));
        if (!dashes.isEmpty()) attributes += QStringLiteral(" stroke-dasharray=\"%1\"").arg(dashes.join(' '));
      }
      attributes += pen_.capStyle() == Qt::FlatCap    ? QStringLiteral(" stroke-linecap=\"butt\"")
                    : pen_.capStyle() == Qt::RoundCap ? QStringLiteral(" stroke-linecap=\"round\"")
                                                      : QStringLiteral(" stroke-linecap=\"square\"");
      attributes += pen_.joinStyle() == Qt::RoundJoin   ? QStringLiteral(" stroke-linejoin=\"round\"")
                    : pen_.joinStyle() == Qt::BevelJoin ? QStringLiteral(" stroke-linejoin=\"bevel\"")
                                                        : QStringLiteral(" stroke-linejoin=\"miter\"");
    }
    Emit(element + attributes + QStringLiteral("/>"));
  }

  // One element, inside the painter's clip (its bounding rectangle on the drawing).
  void Emit(const QString& element) {
    const QPainter* p = painter();
    if (p && p->hasClipping()) {
      const QRectF r = transform_.mapRect(p->clipBoundingRect());
      if (r.isEmpty()) return;  // clipped away
      body_ += QStringLiteral("<g clip-path=\"url(#%1)\">%2</g>\n").arg(ClipId(r), element);
      return;
    }
    body_ += element + QLatin1Char('\n');
  }

  QString ClipId(const QRectF& r) {
    const auto key = std::make_tuple(r.x(), r.y(), r.width(), r.height());
    auto found = clips_.find(key);
    if (found != clips_.end()) return found->second;
    const QString id = QStringLiteral("clip%1").arg(clips_.size() + 1);
    clips_.emplace(key, id);
    body_ += QStringLiteral("<clipPath id=\"%1\"><rect x=\"%2\" y=\"%3\" width=\"%4\" height=\"%5\"/></clipPath>\n")
                 .arg(id, Num(r.x()), Num(r.y()), Num(r.width()), Num(r.height()));
    return id;
  }

  QSize size_;
  QString body_;
  std::map<std::tuple<double, double, double, double>, QString> clips_;
};

TKySvgPicture::TKySvgPicture(QSize size)
    : size_(size.expandedTo(QSize(1, 1))), engine_(std::make_unique<TKySvgPaintEngine>(size_)) {}

TKySvgPicture::~TKySvgPicture() = default;

QPaintEngine* TKySvgPicture::paintEngine() const { return engine_.get(); }

QString TKySvgPicture::Text() const { return engine_->Document(); }

int TKySvgPicture::metric(PaintDeviceMetric metric) const {
  const std::optional<int> known = KyPictureMetric(metric, size_, 32, *this);
  return known ? *known : QPaintDevice::metric(metric);
}

bool DrawSvgPicture(QSize size, const std::function<void(QPainter&)>& paint, QByteArray& document,
                    std::string& errorText) {
  document.clear();
  TKySvgPicture svg(size);
  QPainter painter;
  if (!painter.begin(&svg)) {
    errorText = "The picture could not be drawn.";
    return false;
  }
  paint(painter);
  painter.end();
  document = svg.Text().toUtf8();
  return true;
}

bool WriteSvgPicture(const std::string& fileName, QSize size, const std::function<void(QPainter&)>& paint,
                     std::string& errorText) {
  QByteArray document;
  if (!DrawSvgPicture(size, paint, document, errorText)) return false;
  return WriteFileSafely(fileName, std::string_view(document.constData(), static_cast<std::size_t>(document.size())),
                         errorText);
}

QMimeData* PictureMimeData(QSize size, const std::function<void(QPainter&)>& paint) {
  TKySvgPicture svg(size);
  QImage image(svg.Size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  for (QPaintDevice* device : {static_cast<QPaintDevice*>(&svg), static_cast<QPaintDevice*>(&image)}) {
    QPainter painter(device);
    paint(painter);
  }
  auto* picture = new QMimeData;
  picture->setData(QStringLiteral("image/svg+xml"), svg.Text().toUtf8());
  picture->setImageData(image);
  return picture;
}

const char* ImageFormatOfName(const QString& fileName) {
  const QString lower = fileName.toLower();
  if (lower.endsWith(".jpg") || lower.endsWith(".jpeg")) return "JPG";
  return lower.endsWith(".bmp") ? "BMP" : "PNG";
}

bool PictureWritten(bool written, const std::string& fileName, const std::string& errorText) {
  if (!written)
    KyShowMessage(UTF8ToWide("The picture could not be written to " + fileName + ": " + errorText), false);
  return written;
}

bool SaveScreenBitmap(const QWidget& widget, const std::string& fileName) {
  QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
  QImage image;
  if (screen) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB888);
    QGuiApplication::restoreOverrideCursor();
  }
  std::string error;
  return PictureWritten(WriteImageFile(fileName, image, "BMP", -1, error), fileName, error);
}

std::string ChooseScreenBitmapFile(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Saving Screen Bitmap to File - Select File Name"), QString(),
                     QStringLiteral("Bitmap Files (*.bmp)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("bmp"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

bool WriteImageFile(const std::string& fileName, const QImage& image, const char* format, int quality,
                    std::string& errorText) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The file's resolution makes the picture as large as the window it shows: a window on a
  // screen of a higher pixel ratio gives more pixels to the inch.
  QImage written = image;
  const double ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
  const int perMetre = static_cast<int>(std::lround(kKyPictureDotsPerInch * ratio / 0.0254));
  written.setDotsPerMeterX(perMetre);
  written.setDotsPerMeterY(perMetre);
  if (written.isNull() || !written.save(&buffer, format, quality)) {
    errorText = "The picture could not be made.";
    return false;
  }
  return WriteFileSafely(fileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                         errorText);
}

}  // namespace ky
