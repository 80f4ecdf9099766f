/*
 * Paints the text through a rotated painter and swaps the text's width and height in the size
 * hint, so that layouts reserve a tall, narrow strip.
 */
#include "network/interfaces/forms/VCLabel.h"

#include <QPainter>

namespace ky {

TVCLabel::TVCLabel(QWidget* parent) : QLabel(parent) {}

QSize TVCLabel::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.height(), fm.horizontalAdvance(text())};
}

void TVCLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetrics fm(font());
  const int length = fm.horizontalAdvance(text());
  painter.translate(0, height() / 2.0);
  // After this turn x runs upwards and y to the right.
  painter.rotate(-90);
  painter.drawText(QRectF(-length / 2.0, 0, length, fm.height()), Qt::AlignCenter, text());
}

}  // namespace ky
