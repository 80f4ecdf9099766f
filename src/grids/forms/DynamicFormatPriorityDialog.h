// The two helpers of the dynamic formatting dialog: "Set Dynamic Formatting Priorities"
// reorders the sets of a list (the list order is the order in which they are taken), and the
// lookup form edits one lookup table of a set: its points, the field looked up and whether
// the values are discrete.
#pragma once

#include <memory>

#include <vector>

#include "objects/SGFieldList.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPoint;
class QPushButton;
class QTableWidget;
class QWidget;

namespace ky {

class IKyObjectDataModel;
class TConditionalDynamicFormattingList;
class TDFValueMap;
class TIntegerValuePointStringGrid;
class TKyStringGridView;
class TValueColorPointStringGrid;
class TKyObjectClass;

// ---- The selection rules of the priority list (plain, so the list box and tests share them) ----

// One contiguous block of selected items: it starts at the first selected item, ends before
// the first unselected one after it, and nothing after it is selected. False without selection.
bool DFSelectionIsBlock(const std::vector<bool>& selected, int& first, int& last);
// The order after dropping the selected block at the gap Position (0: above the first item,
// Count: below the last). A block moved up begins at the gap, one moved down ends just above
// it; false (the order unchanged) when the selection is no block or the gap lies inside the
// block or directly after it.
bool DFDropBlock(std::vector<int>& order, const std::vector<bool>& selected, int position);

class TfrmConditionalFormatPriority : public TRootDialogNonKyForm {
 public:
  TfrmConditionalFormatPriority(QWidget* owner, TConditionalDynamicFormattingList* list);

  void FillNames();
  // Brings the list into the list box's order (called by the owner after OK).
  void ApplyOrder();
  // The moves of the selected block (the buttons run them).
  void MoveUp();
  void MoveDown();
  // Drops the selected block at the gap (drag and drop ends here); false when refused.
  bool DropAt(int position);
  // Inspection, for tests and diagnostics: what a drag over the list at the point (in its
  // viewport) marks, the gap the block may go to (-1 when it may not go there); and the gap
  // marked now.
  int MarkDropGapAt(const QPoint& point);
  int DropMark() const;
  void UpdateButtons();

  QListWidget* lbCDFNames = nullptr;
  QPushButton* btnMoveUp = nullptr;
  QPushButton* btnMoveDown = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;

 private:
  std::vector<bool> Selection() const;
  void Reorder(const std::vector<int>& order, int first, int last);
  TConditionalDynamicFormattingList* list_;
};

class TConditionalDynamicFormatLookUpForm : public TRootDialogNonKyForm {
 public:
  TConditionalDynamicFormatLookUpForm(QWidget* owner, const TKyObjectClass* objectType,
                                      const IKyObjectDataModel* model, TDFValueMap* map, const QString& caption);
  ~TConditionalDynamicFormatLookUpForm() override;

  // Binds another map (and object type) and shows its points.
  void ShowMap(TDFValueMap* map, const TKyObjectClass* objectType);
  // Selects the field in the combo (none for field type 0).
  void SelectField(const TKyFieldAddress& field);
  // The field the combo names: -999 for type and location when its text names no field of
  // the object type, 0 and 0 without an object type.
  TKyFieldAddress LookupField() const;
  void RefreshGrid();
  TDFValueMap* Map() const { return map_; }

  QComboBox* comboFieldTypes = nullptr;
  QPushButton* btnFind = nullptr;
  QCheckBox* cbUseDiscrete = nullptr;
  // The points of the map, edited in place: field values and colours, or field values and
  // numbers (the one of the map's kind is shown).
  TValueColorPointStringGrid& ColorGrid() const { return *colorGrid_; }
  TIntegerValuePointStringGrid& NumberGrid() const { return *numberGrid_; }
  TKyStringGridView* ColorView = nullptr;
  TKyStringGridView* NumberView = nullptr;

 private:
  void FillFields();
  const TKyObjectClass* objectType_;
  const IKyObjectDataModel* model_;
  TDFValueMap* map_;
  std::unique_ptr<TValueColorPointStringGrid> colorGrid_;
  std::unique_ptr<TIntegerValuePointStringGrid> numberGrid_;
};

}  // namespace ky
