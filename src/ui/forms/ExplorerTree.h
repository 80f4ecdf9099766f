// Node trees in tree-view controls: the explorers' trees, the field tree and the object-type
// tree are loaded through FillNodeTree (objects/ExplorerNodes.h) into a QTreeWidget whose
// items carry their node as data.
#pragma once

#include <QString>

#include "objects/ExplorerNodes.h"

class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;

namespace ky {

// Loads nodes into a tree widget; each item holds its node (NodeOfItem).
class TKyQtTreeTarget : public IKyTreeTarget {
 public:
  explicit TKyQtTreeTarget(QTreeWidget* tree) : tree_(tree) {}
  void Clear() override;
  void* AddNode(void* parent, const std::u16string& text, TTreeNodeDataObject* node,
                int imageIndex) override;
  void Expand(void* handle) override;

 private:
  QTreeWidget* tree_;
};

// The node an item (or a model index of a loaded tree) stands for; null for none.
TTreeNodeDataObject* NodeOfItem(const QTreeWidgetItem* item);
TTreeNodeDataObject* NodeOfIndex(const QModelIndex& index);
// The image index the item was loaded with.
int ImageOfIndex(const QModelIndex& index);
// Clears the tree and loads the list (FillNodeTree) with updates held off meanwhile.
void FillNodeTree(TTreeNodeDataObjectList* list, QTreeWidget* tree);
// The hint over a collapsed node with children when the point (viewport coordinates) is on
// its expand button or its icon: its children one per line (with counts when asked), then
// "| " and "###10000" (the hint stays at least 10 seconds). Empty elsewhere.
QString NodeChildrenHint(bool withCounts, QTreeWidget* tree, int x, int y);
// Shows that hint when it differs from the tree's present one (hiding the shown one first).
void ShowNodeChildrenHint(bool withCounts, QTreeWidget* tree, int x, int y);

}  // namespace ky
