/*
 * Shows a TDEGridData in a table view and keeps the two in step. Commands change grid_ first;
 * GridChanged then resets the model, and ShowCurrent moves the view's current cell to the grid's.
 * In the other direction currentChanged copies the view's cell into grid_, unless syncing_ marks a
 * move that ShowCurrent started. Enter in a cell editor continues in NextRowOrAppend, unless
 * movingCurrent_ shows that a cell change closed the editor.
 */
#include "ui/forms/DEStringGrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "foundation/CaptionLookup.h"
#include "foundation/FontStyles.h"
#include "options/CaseInfoOptions.h"

namespace ky {

namespace {

// Red sits in the lowest byte and blue in the third: 0x00FF8000 gives red 0, green 128, blue 255.
// The top byte is ignored.
QColor ToQColor(TKyColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

TKyColor FromQColor(const QColor& c) {
  return TKyColor(c.red()) | (TKyColor(c.green()) << 8) | (TKyColor(c.blue()) << 16);
}

// Draws the cells in the grid's own colours.
class TDEGridDelegate : public QStyledItemDelegate {
 public:
  explicit TDEGridDelegate(TDEStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool fixed = index.column() < grid_->FixedCols();
    const bool selected = option.state & QStyle::State_Selected;
    const bool current = grid_->currentIndex() == index;
    const TDEGridCellPaint p = DEGridCellPaint(grid_->Colors, enabled, fixed, selected, current);
    painter->save();
    painter->fillRect(option.rect, ToQColor(p.BrushColor));
    painter->setPen(ToQColor(p.TextColor));
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 1, -1, 0), Qt::AlignLeft | Qt::AlignTop,
                      index.data(Qt::DisplayRole).toString());
    if (p.FocusFrame) {
      painter->setPen(QPen(ToQColor(p.TextColor), 2));
      painter->setBrush(Qt::NoBrush);
      // A 2-pixel pen straddles its path, so the rectangle is inset by one: in a cell 10 pixels
      // wide the path runs from 1 to 9 and the pen covers 0 to 10.
      painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    }
    painter->restore();
  }

 private:
  TDEStringGrid* grid_;
};

}  // namespace

// The grid's texts for the view: rows from 1, row 0 as the header.
class TDEGridItemModel : public QAbstractTableModel {
 public:
  TDEGridItemModel(TDEGridData& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    // The heading row is not a view row, so 4 grid rows give 3 here. A table's cells have no
    // children, hence 0 for a valid parent.
    return parent.isValid() ? 0 : grid_.RowCount() - 1;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : grid_.ColCount();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return QString::fromStdString(grid_.Cell(index.column(), index.row() + 1));
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid() || role != Qt::EditRole) return false;
    grid_.SetCell(index.column(), index.row() + 1, value.toString().toStdString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromStdString(grid_.Cell(section, 0));
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Cells in the fixed columns can be selected but not edited.
    if (index.column() >= grid_.FixedCols()) f |= Qt::ItemIsEditable;
    return f;
  }
  // A reset makes the view drop its current cell, so GridChanged has to call ShowCurrent
  // afterwards.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  TDEGridData& grid_;
};

// grid_ is declared ahead of model_, so it is already constructed when the model takes its
// reference.
TDEStringGrid::TDEStringGrid(QWidget* parent)
    : QTableView(parent), model_(new TDEGridItemModel(grid_, this)) {
  setModel(model_);
  setItemDelegate(new TDEGridDelegate(this));
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(18);

  const QPalette pal = palette();
  Colors.Text = FromQColor(pal.color(QPalette::Active, QPalette::Text));
  Colors.DisabledText = FromQColor(pal.color(QPalette::Disabled, QPalette::WindowText));
  Colors.Background = FromQColor(pal.color(QPalette::Active, QPalette::Base));
  Colors.Fixed = FromQColor(pal.color(QPalette::Active, QPalette::Button));
  Colors.DisabledFixed = FromQColor(pal.color(QPalette::Disabled, QPalette::Button));
  // The grid display options give the background, the text colour and the font style (a
  // system colour code keeps the palette's). The text follows the option's font colour too,
  // so that a dark background keeps its text readable.
  const auto option = [](std::int32_t value, TKyColor& target) {
    // A top byte of 0xFF leaves the target alone: 0xFF000005 changes nothing, while 0x00204060 is
    // taken over. Any other top byte is masked off.
    if ((static_cast<std::uint32_t>(value) & 0xFF000000u) != 0xFF000000u)
      target = static_cast<TKyColor>(value) & 0x00FFFFFFu;
  };
  // Has to come after the palette colours are set, or they would replace the options. The fixed
  // and disabled colours stay with the palette.
  option(TKyCaseInfoOptions::getCaseInfoBackgroundColor(), Colors.Background);
  option(TKyCaseInfoOptions::getFontColor(), Colors.Text);
  QFont styled = font();
  const std::uint8_t styles = TKyCaseInfoOptions::getFontStyles();
  styled.setBold((styles & KyFontBold) != 0);
  styled.setItalic((styles & KyFontItalic) != 0);
  styled.setUnderline((styles & KyFontUnderline) != 0);
  styled.setStrikeOut((styles & 8) != 0);  // strike-out
  setFont(styled);

  menu_ = new QMenu(this);
  insertItem_ = menu_->addAction(
      QString::fromStdU16String(GetPmiText("KyComps", "KYS_PMI_InsertPoint")));
  deleteItem_ = menu_->addAction(
      QString::fromStdU16String(GetPmiText("KyComps", "KYS_PMI_DeletePoint")));
  // The menu calls the virtual methods, so a derived grid's overrides serve the menu as well as
  // the keys.
  connect(insertItem_, &QAction::triggered, this, [this] { InsertPoint(); });
  connect(deleteItem_, &QAction::triggered, this, [this] { DeletePoint(); });

  ShowCurrent();
}

TDEStringGrid::~TDEStringGrid() = default;

void TDEStringGrid::ShowCurrent() {
  // setCurrentIndex calls currentChanged before it returns; the flag stops that call from writing
  // back into grid_.
  syncing_ = true;
  // Grid row 3 is view row 2; the heading row has no view row, so the current cell is cleared for
  // it.
  if (grid_.Row() >= 1)
    setCurrentIndex(model_->index(grid_.Row() - 1, grid_.Col()));
  else
    selectionModel()->clearCurrentIndex();
  syncing_ = false;
}

void TDEStringGrid::GridChanged() {
  model_->Reset();
  ShowCurrent();
}

void TDEStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // Leaving the edited cell for another row closes the editor as Enter does; that is no
  // Enter on the grid.
  movingCurrent_ = true;
  QTableView::currentChanged(current, previous);
  movingCurrent_ = false;
  // An invalid index, as after clearing the current cell, leaves the grid's row and column as they
  // were.
  if (syncing_ || !current.isValid()) return;
  grid_.SetRow(current.row() + 1);
  grid_.SetCol(current.column());
}

// However many edits the callback makes, the view is reset once, after the last.
void TDEStringGrid::ChangeGrid(const std::function<void(TDEGridData&)>& change) {
  change(grid_);
  GridChanged();
}

void TDEStringGrid::SetColCount(int count) {
  grid_.SetColCount(count);
  GridChanged();
}

void TDEStringGrid::SetRowCount(int count) {
  grid_.SetRowCount(count);
  GridChanged();
}

void TDEStringGrid::SetFixedCols(int count) {
  grid_.SetFixedCols(count);
  GridChanged();
}

void TDEStringGrid::SetRow(int row) {
  // No rows change, so a model reset is not needed; ShowCurrent reads the row back from grid_ and
  // shows what the grid holds.
  grid_.SetRow(row);
  ShowCurrent();
}

void TDEStringGrid::SetCol(int col) {
  grid_.SetCol(col);
  ShowCurrent();
}

void TDEStringGrid::InsertPoint() {
  grid_.InsertPoint();
  GridChanged();
}

void TDEStringGrid::DeletePoint() {
  grid_.DeletePoint();
  GridChanged();
}

void TDEStringGrid::NextRowOrAppend() {
  grid_.NextRowOrAppend();
  GridChanged();
}

// The arguments are unused here but available to overrides; returning false keeps the menu closed.
bool TDEStringGrid::PrepareMenu(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  deleteItem_->setEnabled(grid_.DeleteItemEnabled());
  return true;
}

void TDEStringGrid::keyPressEvent(QKeyEvent* event) {
  // While a cell is being edited these keys are left to the view, and Enter arrives through
  // closeEditor instead.
  if (state() != QAbstractItemView::EditingState) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        NextRowOrAppend();
        // Unlike Insert and Delete, Enter still goes on to the view's handler, by then with the
        // new current cell.
        break;
      // Not passed on: the view would open the cell editor with them.
      case Qt::Key_Insert:
        InsertPoint();
        event->accept();
        return;
      case Qt::Key_Delete:
        DeletePoint();
        event->accept();
        return;
      default:
        break;
    }
  }
  QTableView::keyPressEvent(event);
}

void TDEStringGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (index.isValid() && grid_.IsMenuCell(index.column(), index.row() + 1) &&
        PrepareMenu(event->button(), event->modifiers(), pos.x(), pos.y())) {
      // The menu's commands work on the grid's current row, so the clicked cell must become
      // current before one is chosen.
      SetCol(index.column());
      SetRow(index.row() + 1);
      menu_->popup(viewport()->mapToGlobal(pos));
    }
  }
  QTableView::mousePressEvent(event);
}

void TDEStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // The base closes the editor first, so the model reset in NextRowOrAppend does not meet an open
  // one. Tab and Escape arrive with other hints and do not move down a row.
  QTableView::closeEditor(editor, hint);
  // Enter in the cell editor ends the edit and then acts as Enter on the grid.
  if (hint == QAbstractItemDelegate::SubmitModelCache && !movingCurrent_) NextRowOrAppend();
}

}  // namespace ky
