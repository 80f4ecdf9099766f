// What the field dialogs share: the legend of the field tree's colours, selecting a tree
// node by its index, and for their lists of shown fields the key tag of a field, where a
// drag over the list would drop and the line that marks it, and the auto scroll of a list
// while something is dragged above or below it.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <string>
#include <vector>

#include "grids/stringgrid/KyStringGridDraw.h"
#include "objects/SGFieldList.h"

class QDropEvent;
class QEvent;
class QFrame;
class QListWidget;
class QTimer;
class QTreeWidget;
class QWidget;

namespace ky {

class TKyObjectClass;

// The small disabled tree under a field tree naming its text colours (the shown fields grey).
QTreeWidget* KyNewFieldTreeLegend(QWidget* parent);
// Selects the node at an index of the tree's item order and shows it (nothing outside).
void KySelectTreeIndex(QTreeWidget* tree, int index);

// A drag entering or moving over a widget, or its drop, with whether it comes from the field
// tree or the list of shown fields; null for any other event.
QDropEvent* KyFieldDragEvent(QEvent* event, const QObject* tree, const QObject* list, bool& fromTree, bool& fromList);
// The tree's answer to list lines dragged onto it: accepted, and on the drop Remove runs.
// False (not handled) for a drag from elsewhere.
bool KyFieldTreeTakesBack(QDropEvent& drop, bool fromList, const std::function<void()>& remove);

// The highlight of a shown field: its "(" tag ")" (empty when it is no key and not
// required) and the background of the line, unselected and selected (the required colours
// when the tag is only "*").
struct TKyFieldListMark {
  std::string Tag;
  TKyColor Background = 0;
  TKyColor SelectedBackground = 0;
};
TKyFieldListMark KyFieldListMark(const TKyObjectClass& cls, TKyFieldAddress address);

// The list position a drag at a point of the list's viewport drops at: the line half a line
// below the point, else after the last visible line. A move of the list's own lines (the
// selected ones) answers -1 inside the moved block or right after it.
int KyFieldListDropIndex(const QListWidget& list, const QPoint& point, bool fromTree, const std::vector<int>& selected);
// A 2-pixel line on the top edge of line Index (the bottom edge of the last line), blue for
// a move inside the list, red for fields from the tree.
void KyShowFieldListDropMarker(const QListWidget& list, QFrame& marker, int index, bool fromTree);

// While a drag runs, every 100 ms: a pointer horizontally within the list but above it
// scrolls one line up (the drop place the top line), below it one line down (the drop place
// the first line past the visible ones); outside it horizontally there is no drop place.
class TKyFieldListAutoScroll : public QObject {
  Q_OBJECT

 public:
  explicit TKyFieldListAutoScroll(QListWidget& list);
  void Start();
  void Stop();
  bool Running() const;
  // One tick for a pointer at a point of the list's viewport; answers the drop place (-1
  // none), or Current when the pointer is within the list.
  int Tick(const QPoint& point, int current);
  // The drop place the last tick gave.
  int DropIndex = -1;
  // Told the drop place after each timer tick (the marker follows it).
  std::function<void(int)> Ticked;

 private:
  QListWidget& list_;
  QTimer* timer_;
};

}  // namespace ky
