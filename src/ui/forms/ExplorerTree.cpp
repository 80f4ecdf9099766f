/*
 * Loads node lists into a QTreeWidget and finds the nodes again from its items and indexes. Each
 * item carries a bare pointer to its node, so the nodes must outlive the items. The hint functions
 * reach the node under the mouse through that pointer and keep the last hint in a property of the
 * tree.
 */
#include "ui/forms/ExplorerTree.h"

#include <QCursor>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidget>

namespace ky {

namespace {
constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
// How long the children hint stays at least.
constexpr int kChildrenHintMilliseconds = 10000;
}  // namespace

void TKyQtTreeTarget::Clear() { tree_->clear(); }

// The handle returned is the item itself. Parent and Expand's handle are cast back unchecked, so
// they must come from here; a null parent makes a top-level item.
void* TKyQtTreeTarget::AddNode(void* parent, const std::u16string& text, TTreeNodeDataObject* node,
                               int imageIndex) {
  auto* item = parent ? new QTreeWidgetItem(static_cast<QTreeWidgetItem*>(parent))
                      : new QTreeWidgetItem(tree_);
  item->setText(0, QString::fromStdU16String(text));
  item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(node)));
  item->setData(0, kImageRole, imageIndex);
  if (node && !node->HasObjects()) item->setForeground(0, Qt::gray);
  return item;
}

void TKyQtTreeTarget::Expand(void* handle) { static_cast<QTreeWidgetItem*>(handle)->setExpanded(true); }

TTreeNodeDataObject* NodeOfItem(const QTreeWidgetItem* item) {
  return item ? static_cast<TTreeNodeDataObject*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
}

TTreeNodeDataObject* NodeOfIndex(const QModelIndex& index) {
  return static_cast<TTreeNodeDataObject*>(index.data(kNodeRole).value<void*>());
}

int ImageOfIndex(const QModelIndex& index) {
  const QVariant image = index.data(kImageRole);
  return image.isValid() ? image.toInt() : -1;
}

void FillNodeTree(TTreeNodeDataObjectList* list, QTreeWidget* tree) {
  tree->setUpdatesEnabled(false);
  TKyQtTreeTarget target(tree);
  FillNodeTree(list, target);
  tree->setUpdatesEnabled(true);
}

QString NodeChildrenHint(bool withCounts, QTreeWidget* tree, int x, int y) {
  QTreeWidgetItem* item = tree->itemAt(x, y);
  const TTreeNodeDataObject* node = NodeOfItem(item);
  // A null item gives a null node, so this test also guards the use of item after it.
  if (!node || item->isExpanded() || !node->Children() || node->Children()->Count() == 0) return {};
  // The expand button and the icon stand left of the item's text.
  const QRect rect = tree->visualItemRect(item);
  // With the row starting at 20 and icons 16 wide, the text starts at 40: x = 39 gives the hint, x
  // = 40 none.
  const int textStart = rect.left() + tree->iconSize().width() + 4;
  if (x >= textStart) return {};
  const std::u16string text = NodeChildrenHintText(*node, withCounts);
  if (text.empty()) return {};
  return QString::fromStdU16String(text) + QStringLiteral("| ###10000");
}

void ShowNodeChildrenHint(bool withCounts, QTreeWidget* tree, int x, int y) {
  QString hint = NodeChildrenHint(withCounts, tree, x, y);
  // Mouse moves over the same node leave the shown hint alone. An unset property reads as empty,
  // like no hint.
  if (hint == tree->property("childrenHint").toString()) return;
  tree->setProperty("childrenHint", hint);
  QToolTip::hideText();
  if (hint.isEmpty()) return;
  // The list before the "|"; the rest is the hint convention's time.
  hint = hint.left(hint.indexOf(QLatin1Char('|')));
  QToolTip::showText(tree->viewport()->mapToGlobal(QPoint(x, y)), hint, tree->viewport(), QRect(),
                     kChildrenHintMilliseconds);
}

}  // namespace ky
