// Pictures written to files whole (a failed write leaves the old file as it was): raster
// images in a format by name, and SVG drawings.
//
// A paint device that records what a painter draws as an SVG drawing: paths, polygons, lines
// and rectangles as vector shapes with their pen and brush, text as text in its font, and
// pixmaps as embedded PNG images. Rectangular clips are kept; a clip of another shape clips to
// its bounding rectangle. Gradients and patterns fill with the brush's colour.
//
// Windows draw into it with their own paint routine or QWidget::render, exactly as on screen:
//   TKySvgPicture svg(size);
//   QPainter painter(&svg);
//   widget.render(&painter);
//   painter.end();
//   WriteFileSafely(name, svg.Text().toStdString(), error);
#pragma once

#include <QImage>
#include <QPaintDevice>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QByteArray;
class QMimeData;
class QPainter;
class QWidget;

namespace ky {

class TKySvgPaintEngine;

class TKySvgPicture : public QPaintDevice {
 public:
  // The drawing's size in pixels (its view box); 96 pixels to the inch.
  explicit TKySvgPicture(QSize size);
  ~TKySvgPicture() override;
  TKySvgPicture(const TKySvgPicture&) = delete;
  TKySvgPicture& operator=(const TKySvgPicture&) = delete;

  QPaintEngine* paintEngine() const override;
  // The whole document; complete once the painter has ended.
  QString Text() const;
  QSize Size() const { return size_; }

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  QSize size_;
  std::unique_ptr<TKySvgPaintEngine> engine_;
};

// Draws a picture of the size through Paint into an SVG document (UTF-8). False with the
// reason when it cannot.
bool DrawSvgPicture(QSize size, const std::function<void(QPainter&)>& paint, QByteArray& document,
                    std::string& errorText);

// Draws a picture of the size through Paint into an SVG document and writes it whole (the old
// file stays as it was when anything fails). False with the reason when it cannot.
bool WriteSvgPicture(const std::string& fileName, QSize size, const std::function<void(QPainter&)>& paint,
                     std::string& errorText);

// The picture of the size drawn by Paint for the clipboard: as an SVG drawing (for programs
// that take vector pictures) and as an image (for the others). The caller owns it until it
// hands it to the clipboard.
QMimeData* PictureMimeData(QSize size, const std::function<void(QPainter&)>& paint);

// The raster format a picture file's name asks for: "JPG" for .jpg and .jpeg, "BMP" for
// .bmp (in any case), else "PNG".
const char* ImageFormatOfName(const QString& fileName);

// Writes the image in the format ("BMP", "PNG", "JPG"; a quality of -1 the format's default).
bool WriteImageFile(const std::string& fileName, const QImage& image, const char* format, int quality,
                    std::string& errorText);

// Written as it is; else the reason is shown (the old file stays as it was).
bool PictureWritten(bool written, const std::string& fileName, const std::string& errorText);

// A 24-bit bitmap of the whole screen the widget is on, written to the file; else the reason
// is shown.
bool SaveScreenBitmap(const QWidget& widget, const std::string& fileName);
// The file name "Ctrl+D" saves the screen under: the save dialog of screen bitmaps, empty when
// cancelled.
std::string ChooseScreenBitmapFile(QWidget* parent);

}  // namespace ky
