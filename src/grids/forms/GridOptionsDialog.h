// The Display/Column Options window of a grid: the fields offered and shown (add, remove,
// reorder by buttons or by dragging), width, digits and decimals, frozen columns, custom
// font and row height, zoom, the area/zone filter flag and the advanced filter. Changes go
// to the grid at once; Cancel puts the layout back (grids/KyStringGridOptions.h does the
// work).
#pragma once

#include <functional>
#include <memory>

#include "grids/stringgrid/KyStringGridOptions.h"
#include "grids/forms/FieldDialogParts.h"
#include "objects/FieldChooserTree.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace ky {

class TKyStringGrid;

class TKyStringGridOptions : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Type 0: everything; 1: display options only; 2: the column set is fixed.
  TKyStringGridOptions(QWidget* owner, int type, TKyStringGrid& grid);
  ~TKyStringGridOptions() override;

  TKyGridOptionsEditor& Editor() { return editor_; }
  // The list positions selected.
  std::vector<int> SelectedEntries() const;
  void SelectEntries(int first, int count);
  // Rebuilds the list and editors from the grid's layout.
  void LoadFromGrid();

  QTabWidget* PageControl1 = nullptr;
  QTreeWidget* TreeViewAvailFields = nullptr;
  QCheckBox* cbShowVariableNames = nullptr;
  QCheckBox* cbHighlightKeys = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnMoveUp = nullptr;
  QPushButton* btnMoveDown = nullptr;
  // The frozen-columns label and editor.
  QWidget* panFrozenColumns = nullptr;
  QSpinBox* spFrozenColumns = nullptr;
  QListWidget* lisShowFields = nullptr;
  QSpinBox* ROD = nullptr;
  QSpinBox* Digits = nullptr;
  QSpinBox* ColumnWidth = nullptr;
  QCheckBox* cbShowColumnHeader = nullptr;
  QCheckBox* cbRemoveTrailingZerosAfterDecimal = nullptr;
  QPushButton* AutoSizeAllCols = nullptr;
  QCheckBox* CustomFont = nullptr;
  QSpinBox* RowHeight = nullptr;
  QPushButton* SetAsDefault = nullptr;
  QPushButton* FontCustom = nullptr;
  QComboBox* cbZoomLevel = nullptr;
  QPushButton* btnAdvancedFilter = nullptr;
  QCheckBox* UseDisplayFilters = nullptr;
  QGroupBox* DefaultBox = nullptr;
  QPushButton* ResetToDefault = nullptr;
  QCheckBox* NonDefault = nullptr;
  QPushButton* SaveSGCustomSettings = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* Save = nullptr;
  QPushButton* Cancel = nullptr;
  QPushButton* Help = nullptr;
  QPushButton* btnFind = nullptr;
  QPushButton* tntBtnCollapseAll = nullptr;
  QPushButton* tntBtnExpandAll = nullptr;
  QTreeWidget* TntTreeView4 = nullptr;
  QLabel* tntlabKeyFields = nullptr;
  QLabel* tntlabRequiredFields = nullptr;
  QPushButton* btnColumnContour = nullptr;

  void btnAddClick();
  void btnRemoveClick();
  void CancelClick();
  void ApplyZoomText();
  // Find Field: the field search gives a node (its index in the tree's item order, -1 for
  // none), which is selected.
  void btnFindClick();
  std::function<int()> SearchField;
  void btnColumnContourClick();
  void SetAsDefaultClick();

  // ---- Drag and drop ----
  // The list position a drag at a point of the list's viewport drops at (-1: not there).
  int DropIndexAt(const QPoint& point, bool fromTree) const;
  // Fields of the tree inserted at Index, or the selected block of the list moved there;
  // false when nothing changed.
  bool DropAt(int index, bool fromTree);
  TKyFieldListAutoScroll& AutoScroll() const { return *autoScroll_; }
  const QFrame* DropMarker() const { return dropMarker_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FillColumnValues();
  void UpdateMoveButtons();
  void ShowHighlight();
  TKyFieldAddress Address(int entry) const;

  TKyStringGrid& grid_;
  TKyGridOptionsEditor editor_;
  int type_;
  bool shortened_ = false;
  TSGFieldNodeObjectList nodes_;
  bool loading_ = false;
  QFrame* dropMarker_ = nullptr;
  TKyFieldListAutoScroll* autoScroll_ = nullptr;
  bool dragFromTree_ = false;
};

// Opens the window modally for the grid (the grid's Display/Column Options command).
void ShowGridOptionsDialog(TKyStringGrid& grid, QWidget* owner);

}  // namespace ky
