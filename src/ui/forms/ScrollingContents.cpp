// Contents that scroll (see ScrollingContents.h).
#include "ui/forms/ScrollingContents.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace ky {

namespace {

// Asks for the contents' whole size, so that its window opens as large as the contents
// where there is room; at least as wide as the contents need beside the vertical bar and
// a few lines high, so that only the height scrolls.
class TScrollingArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

  QSize sizeHint() const override {
    const QWidget* contents = widget();
    if (!contents) return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return contents->sizeHint().expandedTo(contents->minimumSizeHint()) + QSize(frame, frame);
  }
  QSize minimumSizeHint() const override {
    const QWidget* contents = widget();
    if (!contents) return QScrollArea::minimumSizeHint();
    const int frame = 2 * frameWidth();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int height = std::min(contents->minimumSizeHint().height(), 6 * fontMetrics().height());
    return QSize(contents->minimumSizeHint().width() + bar + frame, height + frame);
  }
};

}  // namespace

QWidget* ScrollingContents(QWidget* contents, QWidget* parent) {
  auto* scroll = new TScrollingArea(parent);
  scroll->setObjectName(contents->objectName().isEmpty() ? QStringLiteral("scrollPage") : contents->objectName() + "Scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(contents);
  return scroll;
}

QWidget* ScrolledContents(QWidget* widget) {
  auto* scroll = qobject_cast<QScrollArea*>(widget);
  return scroll && scroll->widget() ? scroll->widget() : widget;
}

}  // namespace ky
