/*
 * Stateless helpers and one timer object that serve a field tree and a list of shown fields. A
 * dialog's event filter first turns a raw event into a drop event with its source, then gets a
 * list index from the pointer, and either draws the marker there or carries out the drop. Callers
 * pass in the widgets, the marker and the selected rows on each call. The auto scroller alone
 * keeps state, a drop index that every tick rewrites.
 */
#include "grids/forms/FieldDialogParts.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFrame>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

#include "objects/KyObject.h"

namespace ky {

QTreeWidget* KyNewFieldTreeLegend(QWidget* parent) {
  auto* legend = new QTreeWidget(parent);
  legend->setObjectName(QStringLiteral("TntTreeView4"));
  legend->setHeaderHidden(true);
  legend->setEnabled(false);
  legend->setRootIsDecorated(false);
  for (const char* text : {"String", "Integer", "Floating Point", "Field is Shown"}) {
    auto* item = new QTreeWidgetItem(legend, QStringList{QObject::tr(text)});
    item->setForeground(0, QString(text) == "Field is Shown" ? QColor(0x80, 0x80, 0x80) : QColor(0, 0, 0));
  }
  // This has to follow the loop, because a tree without rows has no row height to give. The 4 is
  // the number of texts above and must change with them.
  legend->setFixedHeight(legend->sizeHintForRow(0) * 4 + 2 * legend->frameWidth() + 4);
  return legend;
}

void KySelectTreeIndex(QTreeWidget* tree, int index) {
  if (index < 0) return;
  int at = 0;
  // The walk takes parents before children and counts collapsed nodes too: with two children under
  // the first root, index 3 is the second root. An index past the last node changes nothing.
  for (QTreeWidgetItemIterator it(tree); *it; ++it, ++at) {
    if (at != index) continue;
    tree->clearSelection();
    tree->setCurrentItem(*it);
    (*it)->setSelected(true);
    tree->scrollToItem(*it);
    return;
  }
}

QDropEvent* KyFieldDragEvent(QEvent* event, const QObject* tree, const QObject* list, bool& fromTree, bool& fromList) {
  const QEvent::Type type = event->type();
  // This test makes the cast below valid, since a DragLeave is no QDropEvent. The two flags are
  // written only when an event is returned.
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return nullptr;
  auto* drop = static_cast<QDropEvent*>(event);
  fromTree = drop->source() == tree;
  fromList = drop->source() == list;
  return drop;
}

bool KyFieldTreeTakesBack(QDropEvent& drop, bool fromList, const std::function<void()>& remove) {
  if (!fromList) return false;
  drop.acceptProposedAction();
  if (drop.type() == QEvent::Drop && remove) remove();
  return true;
}

TKyFieldListMark KyFieldListMark(const TKyObjectClass& cls, TKyFieldAddress address) {
  const std::vector<TKyFieldAddress> primary = cls.GetPrimaryKeyFields();
  const std::vector<TKyFieldAddress> secondary = cls.GetSecondaryKeyFields();
  const TSGFieldList required = cls.NewRequiredFieldList();
  const auto p = std::find(primary.begin(), primary.end(), address);
  const auto s = std::find(secondary.begin(), secondary.end(), address);
  const bool isRequired = std::any_of(required.Items().begin(), required.Items().end(),
                                      [&](const TSGFieldTypeBusLoc& r) { return r.Address() == address; });
  TKyFieldListMark mark;
  // Places in a key count from 1 and 0 means not in it: a field second in the primary key alone
  // gives 2 and 0.
  mark.Tag = KyKeyFieldTag(p == primary.end() ? 0 : static_cast<int>(p - primary.begin()) + 1,
                           s == secondary.end() ? 0 : static_cast<int>(s - secondary.begin()) + 1, isRequired);
  const bool requiredOnly = mark.Tag == "(*)";
  // An empty tag gets the key colours as well, so a caller must test Tag before painting.
  mark.Background = requiredOnly ? KyRequiredFieldHeaderColor() : KyKeyFieldHeaderColor();
  mark.SelectedBackground = requiredOnly ? KySelectedRequiredFieldHeaderColor() : KySelectedKeyFieldHeaderColor();
  return mark;
}

int KyFieldListDropIndex(const QListWidget& list, const QPoint& point, bool fromTree, const std::vector<int>& selected) {
  const int count = list.count();
  // Moving half a line down picks the nearest gap between lines: with 20-pixel lines, y 25 becomes
  // 35 and gives row 1, y 31 becomes 41 and gives row 2.
  const int half = count > 0 ? list.visualItemRect(list.item(0)).height() / 2 : 0;
  const QModelIndex under = list.indexAt(point + QPoint(0, half));
  int index = under.isValid() ? under.row() : count;
  if (!under.isValid()) {
    for (int i = count - 1; i >= 0; --i)
      if (list.visualItemRect(list.item(i)).intersects(list.viewport()->rect())) {
        index = i + 1;
        break;
      }
  }
  // The selected rows must be ascending. With rows 2 and 3 selected, the indexes 2, 3 and 4 are
  // refused.
  if (!fromTree && !selected.empty() && index >= selected.front() && index <= selected.back() + 1) return -1;
  return std::min(index, count);
}

void KyShowFieldListDropMarker(const QListWidget& list, QFrame& marker, int index, bool fromTree) {
  const int count = list.count();
  int y = 0;
  if (index >= 0 && index < count) y = list.visualItemRect(list.item(index)).top();
  else if (count > 0) y = list.visualItemRect(list.item(count - 1)).bottom() - 1;
  marker.setGeometry(0, std::max(y, 0), list.viewport()->width(), 2);
  marker.setStyleSheet(fromTree ? QStringLiteral("background: red") : QStringLiteral("background: blue"));
  marker.show();
  marker.raise();
}

TKyFieldListAutoScroll::TKyFieldListAutoScroll(QListWidget& list) : QObject(&list), list_(list), timer_(new QTimer(this)) {
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, [this] {
    // The drag ended somewhere else.
    if (QApplication::mouseButtons() == Qt::NoButton) {
      Stop();
      DropIndex = -1;
      return;
    }
    // The pointer is polled because the list gets no drag moves while it is outside. The old
    // DropIndex goes in so that a pointer within the list keeps it.
    DropIndex = Tick(list_.viewport()->mapFromGlobal(QCursor::pos()), DropIndex);
    if (Ticked) Ticked(DropIndex);
  });
}

void TKyFieldListAutoScroll::Start() {
  // Starting a running QTimer begins its interval anew, so repeated calls would keep putting off
  // the tick.
  if (!timer_->isActive()) timer_->start();
}

void TKyFieldListAutoScroll::Stop() { timer_->stop(); }

bool TKyFieldListAutoScroll::Running() const { return timer_->isActive(); }

int TKyFieldListAutoScroll::Tick(const QPoint& point, int current) {
  const QRect area = list_.viewport()->rect();
  if (point.x() < area.left() || point.x() > area.right()) return DropIndex = -1;
  QScrollBar* bar = list_.verticalScrollBar();
  if (point.y() < area.top()) {
    if (bar->value() > bar->minimum()) bar->setValue(bar->value() - 1);
    const QModelIndex top = list_.indexAt(QPoint(area.left() + 1, area.top() + 1));
    return DropIndex = top.isValid() ? top.row() : current;
  }
  if (point.y() > area.bottom()) {
    if (bar->value() < bar->maximum()) bar->setValue(bar->value() + 1);
    int past = 0;
    // Measured after the scroll, with a partly visible line counted: rows 4 to 9 showing give 10,
    // an empty list gives 0.
    for (int i = 0; i < list_.count(); ++i)
      if (list_.visualItemRect(list_.item(i)).intersects(area)) past = i + 1;
    return DropIndex = past;
  }
  return DropIndex = current;
}

}  // namespace ky
