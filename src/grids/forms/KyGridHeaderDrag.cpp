// A grid's column dragged out of its header: started by a Ctrl press and a move, carried as
// data that names the header, so that the header itself (a move) and an explorer's field
// pane (a removal) know the grid it came from.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QMouseEvent>
#include <QTableView>

#include "grids/forms/KyStringGridView.h"

namespace ky {

QMimeData* TKyGridHeaderView::StartColumnDrag(int col) {
  if (grid_.ColumnEditMode == 2 || col < grid_.FixedCols() || col >= grid_.ColCount()) return nullptr;
  grid_.DragColumn = col;
  auto* carried = new QMimeData;
  carried->setData(QString::fromLatin1(KyGridColumnDragMimeType),
                QByteArray::number(static_cast<qulonglong>(reinterpret_cast<quintptr>(this))));
  return carried;
}

TKyGridHeaderView* TKyGridHeaderView::ColumnDragSource(const QMimeData& data) {
  const QString format = QString::fromLatin1(KyGridColumnDragMimeType);
  if (!data.hasFormat(format)) return nullptr;
  bool ok = false;
  const qulonglong id = data.data(format).trimmed().toULongLong(&ok);
  if (!ok || id == 0) return nullptr;
  // Only a header that is still open is answered: the number is compared, never followed.
  for (QWidget* widget : QApplication::allWidgets())
    if (static_cast<qulonglong>(reinterpret_cast<quintptr>(widget)) == id)
      return qobject_cast<TKyGridHeaderView*>(widget);
  return nullptr;
}

bool TKyGridHeaderView::TakesDrag(const QMimeData& dragged) const {
  return dragged.hasFormat(QString::fromLatin1(KyGridFieldListMimeType)) || ColumnDragSource(dragged) == this;
}

void TKyGridHeaderView::mousePressEvent(QMouseEvent* event) {
  const Qt::KeyboardModifiers keys = event->modifiers();
  const int x = event->position().toPoint().x();
  const int col = logicalIndexAt(x);
  const bool atBorder = col >= 0 && (x - sectionViewportPosition(col) <= 5 ||
                                     sectionViewportPosition(col) + sectionSize(col) - x <= 5);
  if (event->button() != Qt::LeftButton || !keys.testFlag(Qt::ControlModifier) || keys.testFlag(Qt::ShiftModifier) ||
      col < grid_.FixedCols() || grid_.ColumnEditMode == 2 || atBorder) {
    QHeaderView::mousePressEvent(event);
    return;
  }
  const TKyGridRect selection = grid_.Selection();
  if (col < selection.Left || col > selection.Right)
    if (auto* table = qobject_cast<QTableView*>(parentWidget())) table->selectColumn(col);
  pressedColumn_ = col;
  pressedAt_ = event->position().toPoint();
  event->accept();
}

void TKyGridHeaderView::mouseMoveEvent(QMouseEvent* event) {
  if (pressedColumn_ < 0) {
    QHeaderView::mouseMoveEvent(event);
    return;
  }
  event->accept();
  if (!event->buttons().testFlag(Qt::LeftButton) ||
      (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
    return;
  const int col = pressedColumn_;
  pressedColumn_ = -1;
  QMimeData* carried = StartColumnDrag(col);
  if (!carried) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(carried);
  // The drag runs its own event loop: what runs there may free the grid and its header.
  const QPointer<TKyGridHeaderView> alive(this);
  drag->exec(Qt::MoveAction);
  if (!alive) return;
  EndAutoScroll();
  grid_.EndHeaderDrag();
  viewport()->update();
}

void TKyGridHeaderView::mouseReleaseEvent(QMouseEvent* event) {
  if (pressedColumn_ < 0) {
    QHeaderView::mouseReleaseEvent(event);
    return;
  }
  pressedColumn_ = -1;
  event->accept();
}

}  // namespace ky
