// "Choose an Object Type": a tree of the object types of a data model (or of a given list of
// types) under their category paths, with a wildcard search. Returns the chosen type (or
// types, with multiple selection).
#pragma once

#include <memory>
#include <vector>

#include "objects/KyGenericDataModel.h"
#include "objects/ObjectTypeTree.h"
#include "ui/forms/RootDialogForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ky {

class TfrmObjectChooserWithTreeView : public TRootDialogForm {
  Q_OBJECT

 public:
  // The tree of the given types, or of the model's types when Classes is null.
  TfrmObjectChooserWithTreeView(QWidget* owner, const TKyGenericDataModel* model,
                                const TKyClassList* classes);
  ~TfrmObjectChooserWithTreeView() override;

  // Selection of several nodes with Ctrl and Shift.
  void SetMultipleSelection(bool on);
  // The tree index (position among all nodes in tree order) of the current node; -1 none.
  int CurrentTreeIndex() const;
  // The type of the current node; null for a category or no node.
  const TKyObjectClass* CurrentClass() const;
  // The types of the selected nodes that have one, in selection order.
  TKyClassList SelectedClasses() const;
  // Selects the node of the type (nothing when the tree lacks it).
  void SelectClass(const TKyObjectClass* cls);
  // The search: selects the next matching node after the current one, or shows the
  // not-found message and leaves the selection.
  void Search();

  QTreeWidget* TreeViewAvailObjectClasses = nullptr;
  QLabel* lblSearch = nullptr;
  QLineEdit* memoNear = nullptr;
  QPushButton* btnSearch = nullptr;
  QPushButton* btnCollapseAll = nullptr;
  QPushButton* btnExpandAll = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void AddItems(QTreeWidgetItem* parent, const TTreeNodeDataObjectList& list);

  TObjectClassNodeObjectList nodes_;
  // All nodes in tree order and their items.
  std::vector<TTreeNodeDataObject*> flat_;
  std::vector<QTreeWidgetItem*> items_;
};

// The modal chooser: the chosen type (null for a category node or Cancel); TreeIndex the
// chosen node's index, -1 unless a node was chosen.
const TKyObjectClass* ChooseObjectType(const TKyGenericDataModel* model, QWidget* owner,
                                       int& treeIndex, const TKyClassList* classes = nullptr);
// The same with multiple selection: true on OK, with the types of the selected nodes
// appended to Result.
bool ChooseObjectTypes(const TKyGenericDataModel* model, QWidget* owner, TKyClassList& result,
                       const TKyClassList* classes = nullptr);

}  // namespace ky
