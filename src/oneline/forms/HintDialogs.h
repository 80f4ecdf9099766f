// The hint dialogs: "Hint Options" edits one hint item (field, width, digits, prefix,
// suffix); the positions form shows one definition's items as a grid with commands to add,
// modify, remove and reorder them and to switch the identifier line; the hint positions form
// holds one such grid for a kind of display object and a second one for its pie charts.
// The rules are THintPositionsEditor's (oneline/styles/HintEditing.h).
#pragma once

#include <functional>

#include "oneline/styles/HintEditing.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QWidget;

namespace ky {

class TKyObjectClass;

class TfrmHintOptions : public TRootDialogNonKyForm {
 public:
  // The fields of the link class are offered (none without a class).
  TfrmHintOptions(QWidget* owner, const TKyObjectClass* linkClass);

  void SetValues(const THintObject& item);
  // Into Item (its width and digits are the present values the rules keep); without a field
  // chosen every value is cleared.
  void GetValues(THintObject& item) const;

  QComboBox* comboFields = nullptr;
  QPushButton* btnFindField = nullptr;
  QLineEdit* Width = nullptr;
  QLineEdit* Digits = nullptr;
  QLineEdit* fFieldPrefix = nullptr;
  QCheckBox* IncludeSuffixCB = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* btnRemoveHint = nullptr;

 private:
  const TKyObjectClass* linkClass_;
};

class TfrmHintPositionsSingle : public TRootDialogNonKyForm {
 public:
  explicit TfrmHintPositionsSingle(QWidget* owner);

  // With a list: the display class's link class offers the fields and the group box is
  // titled with the class's pretty name and the suffix. Without one the grid is hidden.
  void ShowList(const TKyObjectClass* displayClass, THintObjectList* list, const QString& captionSuffix);
  void FillGrid();
  // Selects a row and brings the buttons up to date.
  void SelectRow(int row);
  int SelectedRow() const;
  THintPositionsEditor& Editor() { return editor_; }

  // The commands (the buttons and menu run them).
  void DoAdd();
  void DoModify();
  void DoRemove();
  void DoUp();
  void DoDown();
  void DoToggleID();

  // How an item is asked for (the item dialog by default; tests answer themselves) and how
  // the user is told that a field is listed already.
  std::function<bool(THintObject& item)> AskItem;
  std::function<void(const QString& text)> Inform;

  QGroupBox* gbHints = nullptr;
  QTableWidget* sgHints = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnUp = nullptr;
  QPushButton* btnDown = nullptr;
  QPushButton* btnModify = nullptr;
  QPushButton* btnToggleID = nullptr;
  QMenu* popUpMenuHintSG = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateButtons();
  void SizeColumns();
  THintPositionsEditor editor_;
};

class TfrmHintPositions : public TRootDialogNonKyForm {
 public:
  explicit TfrmHintPositions(QWidget* owner);

  // The lists of THintValues::GetHintListsForClass for a display class.
  void ShowFor(const TKyObjectClass* displayClass, THintObjectList* primary, THintObjectList* pie);

  QLabel* panNoHints = nullptr;
  QWidget* panPrimary = nullptr;
  QWidget* panSecondary = nullptr;
  TfrmHintPositionsSingle* Primary = nullptr;
  TfrmHintPositionsSingle* Secondary = nullptr;
};

}  // namespace ky
