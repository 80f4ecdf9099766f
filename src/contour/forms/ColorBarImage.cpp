/*
 * Paints the lines, marks and labels that ColorMapBarPicture works out for a colour map, the bar
 * into one image and the value labels into another, and converts between packed colour values and
 * QColor.
 */
#include "contour/forms/ColorBarImage.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include "objects/ColorBar.h"

namespace ky {

QColor KyQColor(TKyColor color) {
  // Red sits in the low byte: 0x00FF8040 gives red 64, green 128 and blue 255, and the top byte is
  // ignored.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

TKyColor KyColorOf(const QColor& color) {
  return static_cast<TKyColor>(color.red()) | (static_cast<TKyColor>(color.green()) << 8) |
         (static_cast<TKyColor>(color.blue()) << 16);
}

void DrawColorMapImage(const TColorMap& map, QImage& bar, QImage* labels) {
  const QColor face = QApplication::palette().color(QPalette::Button);
  bar.fill(face);
  // For a map without direct values the label image is left as it was, so a caller that reuses it
  // must hide it.
  const bool withLabels = labels && !labels->isNull() && map.GetUseDirectValues();
  if (withLabels) labels->fill(face);
  const TColorBarPicture picture =
      ColorMapBarPicture(map, bar.width(), bar.height(), withLabels ? labels->width() : 0);
  {
    QPainter painter(&bar);
    for (const TColorBarLine& line : picture.Bar) {
      // The flat cap keeps a wide line from running past its end points.
      painter.setPen(QPen(KyQColor(line.Color), line.Width, Qt::SolidLine, Qt::FlatCap));
      painter.drawLine(line.X1, line.Y, line.X2, line.Y);
    }
    painter.setPen(QPen(Qt::black, 1));
    for (const TColorBarLine& mark : picture.Marks) painter.drawLine(mark.X1, mark.Y, mark.X2, mark.Y);
  }
  if (!withLabels) return;
  QPainter painter(labels);
  QFont font = QApplication::font();
  font.setPixelSize(picture.TextHeight);
  painter.setFont(font);
  painter.setPen(QPen(Qt::black, 1));
  for (const TColorBarLine& line : picture.LabelLines) painter.drawLine(line.X1, line.Y, line.X2, line.Y);
  // A label covers its line as far as its text reaches, so the line runs on beside it.
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(face);
  // drawText places the baseline, so the ascent is added to the label's top.
  const int ascent = QFontMetrics(font).ascent();
  for (const TColorBarLabel& label : picture.Labels)
    painter.drawText(label.X + 2, label.Y + ascent, QString::fromStdString(label.Text));
}

}  // namespace ky
