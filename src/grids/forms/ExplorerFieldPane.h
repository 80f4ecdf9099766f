// The "Fields" pane of the explorers: the tree of every field of the active grid's object
// type, the fields the grid shows drawn grey, with commands that add the selected fields as
// columns, remove the grid's selected columns, find a field, set the grid's frozen columns
// and put the grid's layout back to its defaults. A grid whose columns cannot be edited here
// gets the notice instead of the tree.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QMimeData;
class QPushButton;
class QSpinBox;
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
  // Columns dragged out of a grid's header and dropped on the tree: that grid's selected
  // columns are removed (the dragged one alone when the selection does not hold it). False
  // when the data names no open grid header or nothing was removed.
  bool DropGridColumns(const QMimeData& dropped);
  // "Find Field...": the field chooser over the grid's type; the chosen field is selected.
  void FindClick();
  // "Frozen Columns": the grid keeps that many columns fixed, and so does its layout.
  void FrozenColumnsChange(int count);
  // "Reset to Factory Defaults", after the question: the grid's default columns.
  void ResetFactoryClick();

  QSpinBox* FrozenColumns() const { return frozen_; }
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
  QSpinBox* frozen_ = nullptr;
};

}  // namespace ky
