/*
 * Shows the fields of the active grid's record class in a tree and changes that grid's columns
 * from it. Each handler asks activeGrid_ for the grid anew, so a change of active grid needs no
 * notice here. Adding, removing and resetting columns edit the grid's layout, refresh its display
 * and then call UpdateFieldPane, which brings the tree marks and the frozen column box back in
 * line. The tree and its node objects are kept as long as the record class stays the same.
 */
#include "grids/forms/ExplorerFieldPane.h"

#include <QHBoxLayout>
#include <QMimeData>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

#include "grids/stringgrid/KyStringGrid.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/KyStringGridView.h"
#include "objects/FieldChooserTree.h"
#include "foundation/CaptionLookup.h"
#include "objects/KyGenericDataModel.h"
#include "ui/MessageSink.h"
#include "ui/forms/ExplorerTree.h"
#include "ui/forms/FieldChooser.h"

namespace ky {

namespace {

// The field tree: its selected fields drag into a grid's header, which adds them as columns
// where they drop.
class TExplorerFieldPaneTree : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

 protected:
  QStringList mimeTypes() const override { return {QString::fromLatin1(KyGridFieldListMimeType)}; }
  // The item list is ignored; the fields come from the tree's selection, each sent as its type and
  // location. The const_cast is there because the helper takes a non-const tree. Returning null,
  // when the selection holds no field, keeps Qt from starting a drag.
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& /*items*/) const override {
    const TSGFieldList fields = GetSelectedTreeFields(const_cast<TExplorerFieldPaneTree*>(this));
    if (fields.Empty()) return nullptr;
    std::vector<std::pair<std::uint16_t, int>> list;
    for (const TSGFieldTypeBusLoc& f : fields.Items()) list.emplace_back(f.FieldType, f.Location);
    return KyGridFieldListMimeData(list);
  }
};

}  // namespace

TExplorerFieldPane::TExplorerFieldPane(QWidget* parent, std::function<TKyStringGrid*()> activeGrid)
    : QWidget(parent), activeGrid_(std::move(activeGrid)), nodes_(std::make_unique<TSGFieldNodeObjectList>()) {
  setObjectName("FieldsPane");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  editor_ = new QWidget(this);
  auto* editorLayout = new QVBoxLayout(editor_);
  editorLayout->setContentsMargins(2, 2, 2, 2);
  editorLayout->addWidget(new QLabel("Available Fields", editor_));
  auto* top = new QHBoxLayout;
  auto* find = new QPushButton("Find Field...", editor_);
  auto* remove = new QPushButton("<- Remove", editor_);
  auto* add = new QPushButton("Add ->", editor_);
  top->addWidget(find);
  top->addWidget(remove);
  top->addWidget(add);
  editorLayout->addLayout(top);
  tree_ = new TExplorerFieldPaneTree(editor_);
  tree_->setObjectName("TreeViewAvailFields");
  tree_->setDragEnabled(true);
  tree_->setDragDropMode(QAbstractItemView::DragOnly);
  tree_->setHeaderHidden(true);
  tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree_->setItemDelegate(new TKyFieldNodeDelegate(tree_));
  editorLayout->addWidget(tree_, 1);
  auto* frozenRow = new QHBoxLayout;
  frozenRow->addWidget(new QLabel("Frozen Columns", editor_));
  frozen_ = new QSpinBox(editor_);
  frozen_->setObjectName("spFrozenColumns");
  // A provisional range; UpdateFieldPane narrows it to the columns of the grid at hand.
  frozen_->setRange(1, 2000);
  frozen_->setMinimumHeight(22);
  frozenRow->addWidget(frozen_, 1);
  editorLayout->addLayout(frozenRow);
  auto* bottom = new QHBoxLayout;
  auto* collapse = new QPushButton("Collapse", editor_);
  auto* expand = new QPushButton("Expand", editor_);
  bottom->addWidget(collapse);
  bottom->addWidget(expand);
  editorLayout->addLayout(bottom);
  auto* reset = new QPushButton("Reset to Factory Defaults", editor_);
  editorLayout->addWidget(reset);
  layout->addWidget(editor_, 1);
  notice_ = new QLabel("Fields on this display can not be changed", this);
  notice_->setWordWrap(true);
  notice_->setMargin(8);
  notice_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  layout->addWidget(notice_, 1);
  connect(add, &QPushButton::clicked, this, &TExplorerFieldPane::AddClick);
  connect(remove, &QPushButton::clicked, this, &TExplorerFieldPane::RemoveClick);
  connect(find, &QPushButton::clicked, this, &TExplorerFieldPane::FindClick);
  connect(frozen_, &QSpinBox::valueChanged, this, &TExplorerFieldPane::FrozenColumnsChange);
  connect(collapse, &QPushButton::clicked, tree_, &QTreeWidget::collapseAll);
  connect(expand, &QPushButton::clicked, tree_, &QTreeWidget::expandAll);
  connect(reset, &QPushButton::clicked, this, &TExplorerFieldPane::ResetFactoryClick);
  // Starts with the notice in place of the editor, until a caller passes true.
  UpdateFieldPane(false);
}

TExplorerFieldPane::~TExplorerFieldPane() = default;

void TExplorerFieldPane::UpdateFieldPane(bool editable) {
  // The function object is tested first, since calling an empty std::function throws.
  TKyStringGrid* grid = activeGrid_ ? activeGrid_() : nullptr;
  const TKyObjectClass* cls = grid ? grid->GetRecordClass() : nullptr;
  if (cls) {
    // Rebuilding only for another class spares the user's expanded nodes and selection when the
    // same grid is updated after an edit.
    if (cls != fieldsClass_) {
      nodes_ = std::make_unique<TSGFieldNodeObjectList>();
      BuildFieldTree(*nodes_, tree_, *cls, KyAllFieldKinds, grid->GetDataModel());
      fieldsClass_ = cls;
    }
    // The marks depend on the layout's columns rather than on the class, so they are renewed even
    // when the tree is kept.
    if (grid->Layout()) {
      const TSGFieldList shown = grid->Layout()->GetFieldList();
      MarkFieldNodes(*nodes_, &shown, 0, 0, true);
      // From one past the row-header column (0 without one) to the last but one column.
      int first = -1;
      for (int col = 0; col < grid->Layout()->ColumnCount() && first < 0; ++col)
        if (grid->Layout()->GetColumnFieldType(col) == 0) first = col;
      // Without the blocker, setRange or setValue could emit valueChanged and run
      // FrozenColumnsChange, writing back to the layout that is only being read here.
      const QSignalBlocker quiet(frozen_);
      // With the row header in column 0 and 12 columns the range is 1 to 11; without a row header
      // it starts at 0. The inner max keeps the upper end from falling below the lower one in a
      // very narrow grid.
      frozen_->setRange(first + 1, std::max(first + 1, grid->ColCount() - 1));
      frozen_->setValue(grid->FixedCols());
    }
    tree_->viewport()->update();
  } else {
    tree_->clear();
    nodes_ = std::make_unique<TSGFieldNodeObjectList>();
    fieldsClass_ = nullptr;
  }
  // The grid is dereferenced last: a non-null class implies a non-null grid.
  const bool on = cls && editable && grid->ColumnEditMode == 0;
  editor_->setEnabled(on);
  editor_->setVisible(on);
  notice_->setVisible(!on);
}

void TExplorerFieldPane::AddClick() {
  TKyStringGrid* grid = activeGrid_ ? activeGrid_() : nullptr;
  if (!grid || !grid->Layout()) return;
  const TSGFieldList fields = GetSelectedTreeFields(tree_);
  if (fields.Empty()) return;
  // At the selection's left column, after the fixed columns.
  const int column = std::max(grid->Selection().Left, grid->FixedCols());
  std::vector<std::pair<std::uint16_t, int>> list;
  for (int i = 0; i < fields.Count(); ++i) list.emplace_back(fields.GetField(i)->FieldType, fields.GetField(i)->Location);
  grid->AddFieldsAtColumn(list, column);
  grid->Layout()->SetCustomized(true);
  grid->RefreshDisplay();
  TKyGridRect selection = grid->Selection();
  selection.Left = column;
  // The new columns become the selection: three fields added at column 2 select columns 2 to 4.
  selection.Right = column + fields.Count() - 1;
  grid->SetSelection(selection);
  UpdateFieldPane(true);
}

void TExplorerFieldPane::RemoveClick() {
  TKyStringGrid* grid = activeGrid_ ? activeGrid_() : nullptr;
  if (!grid || !grid->Layout()) return;
  TKyStringGridCust& layout = *grid->Layout();
  const TKyGridRect selection = grid->Selection();
  const int left = std::max(selection.Left, grid->FixedCols());
  TSGFieldList removed;
  // Goes from right to left so that a deletion does not shift the columns still to be visited: for
  // 3 to 5 it deletes 5, 4, 3. The bounds spare the fixed columns and stop at the layout's last
  // column. A selection wholly within the fixed columns removes nothing, and the layout is then
  // not marked as customized.
  for (int col = std::min(selection.Right, layout.ColumnCount() - 1); col >= left; --col) {
    // The field is read before its column is deleted, as the index names another column
    // afterwards.
    removed.AddField(layout.GetColumnFieldType(col), layout.GetColumnLocation(col));
    layout.DeleteColumn(col);
  }
  if (removed.Empty()) return;
  layout.SetCustomized(true);
  grid->RefreshDisplay();
  UpdateFieldPane(true);
  // Comes after UpdateFieldPane, which may rebuild the tree. With the removed fields selected
  // there, Add can put them back at once.
  SelectTreeFields(tree_, removed);
  TKyGridRect shrunk = selection;
  shrunk.Right = shrunk.Left;
  grid->SetSelection(shrunk);
}

void TExplorerFieldPane::FindClick() {
  TKyStringGrid* grid = activeGrid_ ? activeGrid_() : nullptr;
  const TKyObjectClass* cls = grid ? grid->GetRecordClass() : nullptr;
  if (!cls) return;
  int index = -1;
  std::string text;
  if (ChooseFieldText(*cls, KyAllFieldKinds, this, grid->GetDataModel(), index, false, false, text) && index >= 0) {
    int at = 0;
    // The index counts tree items in the iterator's order, each parent before its children, so
    // group nodes count as well and 0 is the first top-level item.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it, ++at)
      if (at == index) {
        // The tree allows multiple selection, so the old one is cleared to leave just the found
        // field for Add.
        tree_->clearSelection();
        tree_->setCurrentItem(*it);
        (*it)->setSelected(true);
        tree_->scrollToItem(*it);
        break;
      }
  }
  tree_->setFocus();
  tree_->viewport()->update();
}

void TExplorerFieldPane::FrozenColumnsChange(int count) {
  TKyStringGrid* grid = activeGrid_ ? activeGrid_() : nullptr;
  if (!grid || !grid->Layout()) return;
  grid->Layout()->SetFrozenColumns(count);
  grid->ApplyLayout(true);
  // Stores the number of fixed columns the grid ended up with, so the layout does not keep a
  // requested count that the grid did not adopt.
  grid->Layout()->SetFrozenColumns(grid->FixedCols());
}

void TExplorerFieldPane::ResetFactoryClick() {
  TKyStringGrid* grid = activeGrid_ ? activeGrid_() : nullptr;
  if (!grid || !grid->Layout()) return;
  // Only Yes goes on; No and Cancel both leave the layout as it is.
  if (KyMessageDlg(GetMsgText("KySGOpt", "KYS_Msg_Restoredisplaytodefaultsettings"), KyDlgConfirmation,
                   KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultYes, false) != KyResultYes)
    return;
  grid->Layout()->SetFrozenColumns(0);
  grid->SetDefaultData(*grid->Layout());
  // Cleared after the defaults are filled in, so the flag ends up false whatever filling them did
  // to it.
  grid->Layout()->SetCustomized(false);
  grid->RefreshDisplay();
  UpdateFieldPane(true);
}

}  // namespace ky
