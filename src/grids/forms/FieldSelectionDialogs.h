// The export dialogs: Select Fields (the fields of an object type, their order and number
// formats; fields dragged from the tree onto the list, lines dragged inside it or back to the
// tree), Select SubData (the SUBDATA block types written with it) and Filter Object (which
// objects are written). The list dialogs edit the caller's list in place; only Cancel puts
// it back (grids/FieldSelection.h does the work).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "grids/stringgrid/FieldSelection.h"
#include "objects/FieldChooserTree.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QFrame;
class QPoint;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace ky {

class IKyObjectDataModel;
class TKyObjectClass;

class TKySelectFields : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TKySelectFields(QWidget* owner, const IKyObjectDataModel* model, TSGFieldList& fields, const TKyObjectClass& cls);

  TKyFieldSelection& Selection() { return selection_; }
  std::vector<int> SelectedLines() const;
  void SelectLines(int first, int count);
  void FillList();
  void AddFromTree();
  void RemoveSelected();
  void UpdatePanel();
  // Drag and drop. The list position a drop at a point of the list's viewport lands at: the
  // line half a line below the point, else after the last line (-1 inside or just below a
  // moved block).
  int DropIndexAt(const QPoint& point, bool fromTree) const;
  // A drop on the list at Index: tree nodes are added (the current line becomes Index), the
  // list's own lines move there when they form one block. False when nothing changed.
  bool DropOnList(int index, bool fromTree);
  // Find Field: the field search gives a node (its index in the tree's item order, -1 for
  // none), which is selected.
  void FindField();
  std::function<int()> SearchField;

  QPushButton* btnFind = nullptr;
  QPushButton* tntBtnExpandAll = nullptr;
  QPushButton* tntBtnCollapseAll = nullptr;
  QTreeWidget* TntTreeView4 = nullptr;

  QTreeWidget* TreeViewAvailFields = nullptr;
  QListWidget* lbSelectedFields = nullptr;
  QCheckBox* cbHighlightKeys = nullptr;
  QLineEdit* editDigits = nullptr;
  QLineEdit* editROD = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnMoveUp = nullptr;
  QPushButton* btnMoveDown = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* Save = nullptr;
  QPushButton* Cancel = nullptr;

 private:
  const TKyObjectClass& class_;
  const IKyObjectDataModel* model_;
  TKyFieldSelection selection_;
  TSGFieldNodeObjectList nodes_;
  bool updating_ = false;
  bool eventFilter(QObject* watched, QEvent* event) override;
  QFrame* dropMarker_ = nullptr;

 public:
  // The drop position while dragging over the list: a 2-pixel line on the top edge of that
  // line (the bottom edge of the last), blue for a move inside the list, red from the tree.
  void ShowDropMarker(int index, bool fromTree);
  const QFrame* DropMarker() const { return dropMarker_; }
};

class TKySelectSubData : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TKySelectSubData(QWidget* owner, std::vector<std::string>& chosen, std::vector<std::string> offered);
  void Fill();

  QListWidget* lbAvailSubData = nullptr;
  QListWidget* lbSelectedSubData = nullptr;
  QCheckBox* cbExcludeSelectedFields = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* Cancel = nullptr;

 private:
  TKySubDataSelection selection_;
};

class TfrmFilterObject : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // FilterNames: the advanced filters offered (sorted here). The callbacks may be empty (their
  // panels are hidden then).
  TfrmFilterObject(QWidget* owner, std::vector<std::string> filterNames, const std::string& filterName, int choice,
                   std::function<void()> defineAreaZone, std::function<void()> selectObjects);
  // The caller's choice after OK (see KyFilterObjectChoice).
  int Choice(std::string& filterName) const;

  QRadioButton* rbAll = nullptr;
  QRadioButton* rbUseAreaZone = nullptr;
  QRadioButton* rbUseFilter = nullptr;
  QRadioButton* rbUseSelected = nullptr;
  QComboBox* cbFilter = nullptr;
  QPushButton* btnDefineAreaZone = nullptr;
  QPushButton* btnDefineSelected = nullptr;
};

}  // namespace ky
