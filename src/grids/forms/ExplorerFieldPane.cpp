#include "grids/forms/ExplorerFieldPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "grids/KyStringGrid.h"
#include "grids/KyStringGridCust.h"
#include "objects/FieldChooserTree.h"
#include "objects/KyGenericDataModel.h"
#include "ui/forms/ExplorerTree.h"
#include "ui/forms/FieldChooser.h"

namespace ky {

TExplorerFieldPane::TExplorerFieldPane(QWidget* parent, std::function<TKyStringGrid*()> activeGrid)
    : QWidget(parent), activeGrid_(std::move(activeGrid)), nodes_(std::make_unique<TSGFieldNodeObjectList>()) {
  setObjectName("FieldsPane");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  editor_ = new QWidget(this);
  auto* editorLayout = new QVBoxLayout(editor_);
  editorLayout->setContentsMargins(2, 2, 2, 2);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Available Fields", editor_));
  top->addStretch();
  auto* remove = new QPushButton("<- Remove", editor_);
  auto* add = new QPushButton("Add ->", editor_);
  top->addWidget(remove);
  top->addWidget(add);
  editorLayout->addLayout(top);
  tree_ = new QTreeWidget(editor_);
  tree_->setObjectName("TreeViewAvailFields");
  tree_->setHeaderHidden(true);
  tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree_->setItemDelegate(new TKyFieldNodeDelegate(tree_));
  editorLayout->addWidget(tree_, 1);
  layout->addWidget(editor_, 1);
  notice_ = new QLabel("Fields on this display can not be changed", this);
  notice_->setWordWrap(true);
  notice_->setMargin(8);
  notice_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  layout->addWidget(notice_, 1);
  connect(add, &QPushButton::clicked, this, &TExplorerFieldPane::AddClick);
  connect(remove, &QPushButton::clicked, this, &TExplorerFieldPane::RemoveClick);
  UpdateFieldPane(false);
}

TExplorerFieldPane::~TExplorerFieldPane() = default;

void TExplorerFieldPane::UpdateFieldPane(bool editable) {
  TKyStringGrid* grid = activeGrid_ ? activeGrid_() : nullptr;
  const TKyObjectClass* cls = grid ? grid->GetRecordClass() : nullptr;
  if (cls) {
    if (cls != fieldsClass_) {
      nodes_ = std::make_unique<TSGFieldNodeObjectList>();
      BuildFieldTree(*nodes_, tree_, *cls, KyAllFieldKinds, grid->GetDataModel());
      fieldsClass_ = cls;
    }
    if (grid->Layout()) {
      const TSGFieldList shown = grid->Layout()->GetFieldList();
      MarkFieldNodes(*nodes_, &shown, 0, 0, true);
    }
    tree_->viewport()->update();
  } else {
    tree_->clear();
    nodes_ = std::make_unique<TSGFieldNodeObjectList>();
    fieldsClass_ = nullptr;
  }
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
  for (int col = std::min(selection.Right, layout.ColumnCount() - 1); col >= left; --col) {
    removed.AddField(layout.GetColumnFieldType(col), layout.GetColumnLocation(col));
    layout.DeleteColumn(col);
  }
  if (removed.Empty()) return;
  layout.SetCustomized(true);
  grid->RefreshDisplay();
  UpdateFieldPane(true);
  SelectTreeFields(tree_, removed);
  TKyGridRect shrunk = selection;
  shrunk.Right = shrunk.Left;
  grid->SetSelection(shrunk);
}

}  // namespace ky
