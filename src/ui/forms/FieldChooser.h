// "Choose a Field": the tree of the fields an object type offers (objects/FieldChooserTree.h)
// with a wildcard search, the key-field highlighting and the variable names, and the tree
// helpers that the explorer's field pane, the grid options and the plot form use for their
// own field trees (selection, drawing, hints).
#pragma once

#include <QStyledItemDelegate>

#include <cstdint>
#include <string>
#include <vector>

#include "objects/FieldChooserTree.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ky {

class IKyObjectDataModel;
class TKyObjectClass;

// ---- Tree helpers ----

// Builds the node list for the class and loads it into the tree.
void BuildFieldTree(TSGFieldNodeObjectList& list, QTreeWidget* tree, const TKyObjectClass& cls,
                    TKyFieldKindSet kinds, const IKyObjectDataModel* model);
// The fields of the selected nodes, walking the items from the last to the first: an
// offered field node adds its field once, a group adds its offered fields (backwards).
TSGFieldList GetSelectedTreeFields(QTreeWidget* tree);
// False when the item's parent is a group of the key or required fields.
bool IsOutsideKeyGroup(const QTreeWidgetItem* item);
// Selects every item outside the key groups whose field is in the list (the selection
// emptied first).
void SelectTreeFields(QTreeWidget* tree, const TSGFieldList& fields);
// The hint of the field under a point of the tree's viewport: its description, wrapped and
// followed by "###10000"; replaced (and the shown one hidden) only when it changed.
void UpdateFieldTreeHint(const TKyObjectClass& cls, QTreeWidget* tree, int x, int y);
// The same for a list of field captions.
void UpdateFieldListHint(const TKyObjectClass& cls, QListWidget* list, int x, int y,
                         const IKyObjectDataModel* model);

// Draws the items of a field tree: caption (with " |" and the variable name when shown),
// key and required fields and the groups holding them tinted when highlighting is on, grey
// text for fields no longer offered.
class TKyFieldNodeDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // Null choices: the process-wide ones.
  explicit TKyFieldNodeDelegate(QObject* parent, const TKyFieldTreeDisplayChoices* choices = nullptr)
      : QStyledItemDelegate(parent), choices_(choices) {}
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  const TKyFieldTreeDisplayChoices* choices_;
};

// ---- The dialog ----

class TfrmFieldChooserWithTreeView : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmFieldChooserWithTreeView(QWidget* owner, const TKyObjectClass& cls, TKyFieldKindSet kinds,
                               const IKyObjectDataModel* model);

  // Selects the next matching node after the selected one, or shows the not-found message.
  void Search();
  // The chosen node's absolute index (-1: none) and field (none for a group).
  int CurrentTreeIndex() const;
  const TSGFieldNodeObject* CurrentNode() const;
  void SelectTreeIndex(int index);
  const std::vector<TTreeNodeDataObject*>& FlatNodes() const { return flat_; }

  QTreeWidget* TreeViewAvailFields = nullptr;
  QLabel* lblSearch = nullptr;
  QLineEdit* memoNear = nullptr;
  QPushButton* btnSearch = nullptr;
  QFrame* panOptions = nullptr;
  QCheckBox* tntcbShowVariableNames = nullptr;
  QCheckBox* tntcbHighlightKeyFields = nullptr;
  QPushButton* btnCollapseAll = nullptr;
  QPushButton* btnExpandAll = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* btnCancel = nullptr;
  QTreeWidget* Legend = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const TKyObjectClass& class_;
  TSGFieldNodeObjectList nodes_;
  std::vector<TTreeNodeDataObject*> flat_;
  std::vector<QTreeWidgetItem*> items_;
};

// The modal chooser: true with the field when one was chosen; TreeIndex the chosen node's
// absolute index (-1, field type 0, location 0 when nothing was chosen).
bool ChooseField(const TKyObjectClass& cls, TKyFieldKindSet kinds, QWidget* owner,
                 const IKyObjectDataModel* model, int& treeIndex, bool showOptions,
                 std::uint16_t& fieldType, int& location);
// ChooseField; the text is the field's variable name when asked, else its caption.
bool ChooseFieldText(const TKyObjectClass& cls, TKyFieldKindSet kinds, QWidget* owner,
                     const IKyObjectDataModel* model, int& treeIndex, bool showOptions,
                     bool asVariableName, std::string& text);
// ChooseFieldText with the options shown.
bool ChooseFieldVariableName(const TKyObjectClass& cls, TKyFieldKindSet kinds, QWidget* owner,
                             const IKyObjectDataModel* model, bool asVariableName,
                             std::string& text);

}  // namespace ky
