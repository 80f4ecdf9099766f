// The Display/Column Options window of a grid: the fields offered and shown (add, remove,
// reorder by buttons or by dragging), width, digits and decimals, frozen columns, custom
// font and row height, zoom, the area/zone filter flag and the advanced filter. Changes go
// to the grid at once; Cancel puts the layout back (grids/KyStringGridOptions.h does the
// work).
#pragma once

#include <memory>

#include "grids/KyStringGridOptions.h"
#include "objects/FieldChooserTree.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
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

  void btnAddClick();
  void btnRemoveClick();
  void CancelClick();
  void ApplyZoomText();

 private:
  void FillColumnValues();
  void UpdateMoveButtons();

  TKyStringGrid& grid_;
  TKyGridOptionsEditor editor_;
  TSGFieldNodeObjectList nodes_;
  bool loading_ = false;
};

// Opens the window modally for the grid (the grid's Display/Column Options command).
void ShowGridOptionsDialog(TKyStringGrid& grid, QWidget* owner);

}  // namespace ky
