#include "grids/forms/KyStringGridView.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>

#include "foundation/StringClass.h"
#include "grids/forms/ColumnMetrics.h"
#include "ui/forms/SearchText.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QFont GridFont(const TKyStringGrid& grid) {
  QFont font(QString::fromStdString(grid.Font().Name));
  font.setPixelSize(std::max(grid.Font().Height, 1));
  const std::uint8_t styles = grid.Font().Styles;
  font.setBold(styles & 1);
  font.setItalic(styles & 2);
  font.setUnderline(styles & 4);
  font.setStrikeOut(styles & 8);
  return font;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Model

TKyStringGridModel::TKyStringGridModel(TKyStringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int TKyStringGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(grid_.RowCount() - 1, 0);
}

int TKyStringGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant TKyStringGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row() + 1;
  const int col = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return ToQString(grid_.CellText(row, col));
    case Qt::TextAlignmentRole: {
      const int kind = grid_.ColumnKind(col);
      const bool number = col == 0 || kind == KyFieldKindReal || kind == KyFieldKindInteger;
      return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    case Qt::ForegroundRole:
      return QColor::fromRgb(grid_.Font().Color & 0xFF, (grid_.Font().Color >> 8) & 0xFF,
                             (grid_.Font().Color >> 16) & 0xFF);
    default:
      return {};
  }
}

QVariant TKyStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  const std::string& text = grid_.Cell(0, section);
  if (!text.empty() || grid_.FieldTypeOfColumn(section) == 0) return ToQString(text);
  return QString::fromStdU16String(grid_.GetColHeader(section));
}

void TKyStringGridModel::Rebuild() {
  beginResetModel();
  endResetModel();
}

// ---------------------------------------------------------------------------------------
// View

TKyStringGridView::TKyStringGridView(TKyStringGrid& grid, QWidget* parent)
    : QTableView(parent), grid_(grid), model_(new TKyStringGridModel(grid, this)) {
  setModel(model_);
  verticalHeader()->hide();
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setSortIndicatorShown(false);
  setSelectionMode(grid.RangeSelect ? QAbstractItemView::ContiguousSelection
                                    : QAbstractItemView::SingleSelection);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TKyStringGridView::HeaderClicked);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!moving_ && current.isValid()) grid_.SetCurrentCell(current.column(), current.row() + 1);
          });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (moving_) return;
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty()) return;
    TKyGridRect rect{selection.first().left(), selection.first().top() + 1,
                     selection.first().right(), selection.first().bottom() + 1};
    for (const QItemSelectionRange& range : selection) {
      rect.Left = std::min(rect.Left, range.left());
      rect.Top = std::min(rect.Top, range.top() + 1);
      rect.Right = std::max(rect.Right, range.right());
      rect.Bottom = std::max(rect.Bottom, range.bottom() + 1);
    }
    grid_.SetSelection(rect);
  });
  grid_.SetView(this);
  ApplySizes();
}

TKyStringGridView::~TKyStringGridView() {
  if (grid_.View() == this) grid_.SetView(nullptr);
}

TfrmSearchText& TKyStringGridView::DoSearchText() {
  if (!search_)
    search_ = new TfrmSearchText(this, [this](const std::string& text, int direction, bool matchCase,
                                              bool entireCells, bool ignoreFilters, bool allFields) {
      grid_.SearchText(text, direction == 1, allFields, ignoreFilters, entireCells, matchCase);
    });
  search_->show();
  return *search_;
}

void TKyStringGridView::DoColumnMetrics() { ky::DoColumnMetrics(grid_, this); }

void TKyStringGridView::HeaderClicked(int section) {
  const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  grid_.HeaderClick(section, keys.testFlag(Qt::ShiftModifier), keys.testFlag(Qt::ControlModifier));
  QApplication::restoreOverrideCursor();
}

void TKyStringGridView::ApplySizes() {
  setFont(GridFont(grid_));
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(std::max(grid_.RowHeight(), 1));
  for (int c = 0; c < grid_.ColCount(); ++c) setColumnWidth(c, grid_.ColWidth(c));
}

void TKyStringGridView::GridStructureChanged() {
  model_->Rebuild();
  ApplySizes();
}

void TKyStringGridView::GridInvalidated() { viewport()->update(); }

std::u16string TKyStringGridView::HolderCaption() const {
  const QWidget* holder = window();
  return holder && holder != this ? holder->windowTitle().toStdU16String() : std::u16string();
}

void TKyStringGridView::SetHolderCaption(const std::u16string& caption) {
  QWidget* holder = window();
  if (holder && holder != this) holder->setWindowTitle(QString::fromStdU16String(caption));
}

int TKyStringGridView::TextWidth(const std::string& text) const {
  return fontMetrics().horizontalAdvance(ToQString(text));
}

int TKyStringGridView::VisibleRowCount() const {
  return std::max(viewport()->height() / std::max(grid_.RowHeight(), 1), 1);
}

void TKyStringGridView::PositionChanged() {
  const int row = grid_.CurrentRow() - 1;
  if (row < 0 || row >= model_->rowCount()) return;
  moving_ = true;
  setCurrentIndex(model_->index(row, std::clamp(grid_.CurrentCol(), 0, std::max(model_->columnCount() - 1, 0))));
  moving_ = false;
  scrollTo(currentIndex());
}

}  // namespace ky
