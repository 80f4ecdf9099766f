// The "Fields" pane of the explorers: the tree of every field of the active grid's object
// type, the fields the grid shows drawn grey, with commands that add the selected fields as
// columns and remove the grid's selected columns. A grid whose columns cannot be edited here
// gets the notice instead of the tree.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace ky {

class TKyObjectClass;
class TKyStringGrid;
class TSGFieldNodeObjectList;

class TExplorerFieldPane : public QWidget {
  Q_OBJECT

 public:
  // ActiveGrid: the grid the pane works on (the explorer's active grid), asked each time.
  TExplorerFieldPane(QWidget* parent, std::function<TKyStringGrid*()> activeGrid);
  ~TExplorerFieldPane() override;

  // Follows the active grid: the tree for its object type, the grey marks, the notice.
  // Editable: the toolbar's column options are available.
  void UpdateFieldPane(bool editable);
  void AddClick();
  void RemoveClick();

  QTreeWidget* Tree() const { return tree_; }
  QLabel* Notice() const { return notice_; }
  QWidget* Editor() const { return editor_; }

 private:
  std::function<TKyStringGrid*()> activeGrid_;
  std::unique_ptr<TSGFieldNodeObjectList> nodes_;
  const TKyObjectClass* fieldsClass_ = nullptr;
  QWidget* editor_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QLabel* notice_ = nullptr;
};

}  // namespace ky
