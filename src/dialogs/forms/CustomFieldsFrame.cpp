#include "dialogs/forms/CustomFieldsFrame.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <vector>

#include "dialogs/forms/DialogWidgets.h"
#include "objects/CustomFieldDescriptions.h"

namespace ky {

namespace {

// A column is at least as wide as the grid's factory column and at most 150 wide, else as
// wide as its widest text and a margin.
constexpr int kCustomFieldsLeastColumn = 64;
constexpr int kCustomFieldsWidestColumn = 150;

int CustomFieldsColumnWidth(int textWidth, int cap) {
  return std::max(kCustomFieldsLeastColumn, std::min(cap, textWidth + 10));
}

QString CustomFieldsHeading(int kind, int count) {
  if (count <= 0) return {};
  const std::string_view name = KyCustomFieldKinds[static_cast<std::size_t>(kind)].Name;
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + "s";
}

}  // namespace

TCustomFieldsLayout ChooseCustomFieldsLayout(QSize room, QSize vertical, QSize horizontal) {
  const auto ratio = [](int roomSide, int side) {
    return side > 0 ? static_cast<double>(roomSide) / side : std::numeric_limits<double>::infinity();
  };
  TCustomFieldsLayout chosen;
  if (ratio(room.width(), horizontal.width()) > ratio(room.height(), vertical.height())) {
    chosen.Horizontal = true;
    if (ratio(room.height(), horizontal.height()) > 1.5) {
      chosen.Placement = TCustomFieldsPlacement::Above;
      chosen.GridExtent = horizontal.height() + 5;
    }
  } else if (ratio(room.width(), vertical.width()) > 2) {
    chosen.Placement = TCustomFieldsPlacement::Beside;
    chosen.GridExtent = vertical.width() + 5;
  }
  return chosen;
}

TfrmKyDataObject::TfrmKyDataObject(const TKyObjectClass& type, QWidget* parent) : QWidget(parent), type_(type) {
  setObjectName("frmKyDataObject");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  body_ = new QStackedWidget(this);
  pages_ = new QTabWidget(body_);
  shared_ = new QWidget(body_);
  sharedLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, shared_);
  sharedLayout_->setContentsMargins(0, 0, 0, 0);
  body_->addWidget(pages_);
  body_->addWidget(shared_);
  grid_ = new QTableWidget(0, 2, pages_);
  grid_->setObjectName("sgCaptionAndValues");
  grid_->verticalHeader()->setVisible(false);
  grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grid_->horizontalHeader()->setSectionsClickable(false);
  pages_->addTab(grid_, "Custom Fields");
  memoPanel_ = new QWidget(pages_);
  auto* ml = new QVBoxLayout(memoPanel_);
  selected_ = new QCheckBox(memoPanel_);
  selected_->setObjectName("tntcbSelected");
  ml->addWidget(selected_);
  ml->addWidget(new QLabel("Memo", memoPanel_));
  memo_ = new QPlainTextEdit(memoPanel_);
  memo_->setObjectName("MemoMemo");
  ml->addWidget(memo_, 1);
  pages_->addTab(memoPanel_, "Memo");
  layout->addWidget(body_, 1);
  auto* hint = new QLabel(" To add new fields, see Custom Field Type Descriptions on the Model Explorer", this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  LoadFromObject(nullptr);
}

int TfrmKyDataObject::HeadingRow(int kind) const {
  int row = 0;
  for (int k = 0; k < kind && k < KyCustomFieldKindCount; ++k) row += 1 + loaded_.Counts[static_cast<std::size_t>(k)];
  return row;
}

std::pair<int, int> TfrmKyDataObject::CellOf(int kind, int index) const {
  if (kind < 0 || kind >= KyCustomFieldKindCount) return {-1, -1};
  const int count = loaded_.Counts[static_cast<std::size_t>(kind)];
  if (index < 0 || index >= count) return {-1, -1};
  // Horizontally the kind's pair of columns, under the fixed heading row.
  if (layout_.Horizontal) return {index, 2 * kind + 1};
  return {HeadingRow(kind) + 1 + index, 1};
}

QTableWidgetItem* TfrmKyDataObject::ValueItem(int kind, int index) const {
  const auto [row, column] = CellOf(kind, index);
  return row >= 0 ? grid_->item(row, column) : nullptr;
}

std::vector<int> TfrmKyDataObject::ColumnWidths(const TCustomFieldEntries& shown, bool horizontal,
                                               int roomWidth) const {
  QFont boldFont = grid_->font();
  boldFont.setBold(true);
  const QFontMetrics plain(grid_->font());
  const QFontMetrics bold(boldFont);
  std::array<int, KyCustomFieldKindCount> names{};
  std::array<int, KyCustomFieldKindCount> values{};
  for (int kind = 0; kind < KyCustomFieldKindCount; ++kind)
    names[static_cast<std::size_t>(kind)] =
        bold.horizontalAdvance(CustomFieldsHeading(kind, shown.Counts[static_cast<std::size_t>(kind)]));
  for (const TCustomFieldEntry& f : shown.Fields) {
    const auto k = static_cast<std::size_t>(f.Kind);
    names[k] = std::max(names[k], plain.horizontalAdvance(QString::fromStdU16String(f.Caption)));
    values[k] = std::max(values[k], plain.horizontalAdvance(QString::fromStdString(f.Text)));
  }
  std::vector<int> widths;
  if (horizontal) {
    for (std::size_t k = 0; k < names.size(); ++k) {
      widths.push_back(CustomFieldsColumnWidth(names[k], kCustomFieldsWidestColumn));
      widths.push_back(CustomFieldsColumnWidth(values[k], kCustomFieldsWidestColumn));
    }
    return widths;
  }
  widths.push_back(CustomFieldsColumnWidth(*std::max_element(names.begin(), names.end()), kCustomFieldsWidestColumn));
  // The value column may take what the room leaves beside the names.
  widths.push_back(
      CustomFieldsColumnWidth(*std::max_element(values.begin(), values.end()), roomWidth - widths.front() - 20));
  return widths;
}

QSize TfrmKyDataObject::Extent(const TCustomFieldEntries& shown, bool horizontal,
                               const std::vector<int>& widths) const {
  const int width = std::accumulate(widths.begin(), widths.end(), 0);
  const int rowHeight = grid_->verticalHeader()->defaultSectionSize();
  if (horizontal) {
    const int rows = *std::max_element(shown.Counts.begin(), shown.Counts.end());
    return {width, grid_->horizontalHeader()->sizeHint().height() + rows * rowHeight};
  }
  int rows = 0;
  for (int count : shown.Counts) rows += 1 + count;
  return {width, rows * rowHeight};
}

void TfrmKyDataObject::FillGrid(const TCustomFieldEntries& shown) {
  grid_->clear();
  auto fixed = [this](int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(palette().brush(QPalette::Button));
    grid_->setItem(row, column, item);
    return item;
  };
  const bool horizontal = layout_.Horizontal;
  int rows = 0;
  for (int count : loaded_.Counts) rows = horizontal ? std::max(rows, count) : rows + 1 + count;
  grid_->setColumnCount(horizontal ? 2 * KyCustomFieldKindCount : 2);
  grid_->setRowCount(rows);
  grid_->horizontalHeader()->setVisible(horizontal);
  QStringList headings;
  for (int kind = 0; kind < KyCustomFieldKindCount; ++kind) {
    const int count = loaded_.Counts[static_cast<std::size_t>(kind)];
    // A kind's heading names it only when it has fields.
    const QString heading = CustomFieldsHeading(kind, count);
    if (horizontal) {
      headings << heading << QString();
      // The rows below a kind's last field stay empty.
      for (int row = count; row < rows; ++row) {
        fixed(row, 2 * kind, QString());
        fixed(row, 2 * kind + 1, QString());
      }
      continue;
    }
    QTableWidgetItem* title = fixed(HeadingRow(kind), 0, heading);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
    fixed(HeadingRow(kind), 1, QString());
  }
  if (horizontal) {
    grid_->setHorizontalHeaderLabels(headings);
    QFont bold = grid_->horizontalHeader()->font();
    bold.setBold(true);
    grid_->horizontalHeader()->setFont(bold);
  }
  for (const TCustomFieldEntry& f : shown.Fields) {
    const auto [row, column] = CellOf(f.Kind, f.Index);
    if (row < 0) continue;
    fixed(row, column - 1, QString::fromStdU16String(f.Caption))->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* value = new QTableWidgetItem(QString::fromStdString(f.Text));
    value->setTextAlignment((f.Kind != 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    grid_->setItem(row, column, value);
  }
  grid_->horizontalHeader()->setStretchLastSection(!horizontal);
  // Only value cells take the focus: a grid of headings alone takes none.
  grid_->setFocusPolicy(shown.Fields.empty() ? Qt::NoFocus : Qt::StrongFocus);
  for (int kind = 0; kind < KyCustomFieldKindCount; ++kind)
    if (const auto [row, column] = CellOf(kind, 0); row >= 0) {
      grid_->setCurrentCell(row, column);
      break;
    }
}

void TfrmKyDataObject::Place(TCustomFieldsPlacement placement, int extent) {
  grid_->setMinimumSize(0, 0);
  grid_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (placement == TCustomFieldsPlacement::Tabs) {
    if (body_->currentWidget() != pages_) {
      sharedLayout_->removeWidget(grid_);
      sharedLayout_->removeWidget(memoPanel_);
      pages_->addTab(grid_, "Custom Fields");
      pages_->addTab(memoPanel_, "Memo");
      pages_->setCurrentIndex(0);
      body_->setCurrentWidget(pages_);
    }
    return;
  }
  if (body_->currentWidget() != shared_) {
    pages_->clear();
    sharedLayout_->addWidget(grid_);
    sharedLayout_->addWidget(memoPanel_, 1);
    body_->setCurrentWidget(shared_);
  }
  sharedLayout_->setDirection(placement == TCustomFieldsPlacement::Beside ? QBoxLayout::LeftToRight
                                                                          : QBoxLayout::TopToBottom);
  if (placement == TCustomFieldsPlacement::Beside)
    grid_->setFixedWidth(extent);
  else
    grid_->setFixedHeight(extent);
  grid_->show();
  memoPanel_->show();
}

void TfrmKyDataObject::Arrange() {
  if (arranging_) return;
  arranging_ = true;
  // An open cell editor hands its text to the grid first.
  if (grid_->isAncestorOf(QApplication::focusWidget())) grid_->setFocus();
  const TCustomFieldEntries shown = Entries();
  const QSize room = body_->size();
  // Both layouts' columns are measured once: the chosen one's widths are applied below.
  const std::vector<int> verticalWidths = ColumnWidths(shown, false, room.width());
  const std::vector<int> horizontalWidths = ColumnWidths(shown, true, room.width());
  const QSize vertical = Extent(shown, false, verticalWidths);
  const QSize horizontal = Extent(shown, true, horizontalWidths);
  TCustomFieldsLayout chosen = ChooseCustomFieldsLayout(room, vertical, horizontal);
  // A grid cut by the room keeps its scroll bar beside its last column or under its last row.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid_);
  if (chosen.Placement == TCustomFieldsPlacement::Above && horizontal.width() > room.width()) chosen.GridExtent += bar;
  if (chosen.Placement == TCustomFieldsPlacement::Beside && vertical.height() > room.height()) chosen.GridExtent += bar;
  const bool refill = chosen.Horizontal != layout_.Horizontal;
  layout_ = chosen;
  if (refill) FillGrid(shown);
  const std::vector<int>& widths = layout_.Horizontal ? horizontalWidths : verticalWidths;
  for (std::size_t column = 0; column < widths.size(); ++column)
    grid_->setColumnWidth(static_cast<int>(column), widths[column]);
  Place(layout_.Placement, layout_.GridExtent);
  arranging_ = false;
}

void TfrmKyDataObject::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
}

void TfrmKyDataObject::LoadFromObject(const TKyDataObject* object) {
  loaded_ = LoadCustomFieldEntries(type_, object);
  FillGrid(loaded_);
  memo_->setPlainText(QString::fromStdString(loaded_.Memo));
  selected_->setText(QString::fromStdU16String(loaded_.SelectedCaption));
  selected_->setChecked(loaded_.Selected);
  // A frame not shown yet has no room to measure: its first showing arranges it.
  if (isVisible()) Arrange();
  pages_->setCurrentIndex(0);
}

TCustomFieldEntries TfrmKyDataObject::Entries() const {
  TCustomFieldEntries e = loaded_;
  for (TCustomFieldEntry& f : e.Fields) {
    const QTableWidgetItem* item = ValueItem(f.Kind, f.Index);
    f.Text = item ? item->text().toStdString() : std::string();
  }
  e.Memo = memo_->toPlainText().toStdString();
  e.Selected = selected_->isChecked();
  return e;
}

bool TfrmKyDataObject::Edited() const {
  const TCustomFieldEntries now = Entries();
  if (now.Memo != loaded_.Memo || now.Selected != loaded_.Selected) return true;
  for (std::size_t i = 0; i < now.Fields.size(); ++i)
    if (now.Fields[i].Text != loaded_.Fields[i].Text) return true;
  return false;
}

std::u16string TfrmKyDataObject::Check() const { return CheckCustomFieldEntries(loaded_, Entries()); }

std::u16string TfrmKyDataObject::SaveToObject(TKyDataObject& object) const {
  return SaveCustomFieldEntries(loaded_, Entries(), object);
}

TfrmKyDataObject* AddCustomPage(QTabWidget& pages, const TKyObjectClass& type) {
  auto* page = new QWidget(&pages);
  auto* layout = new QVBoxLayout(page);
  auto* frame = new TfrmKyDataObject(type, page);
  layout->addWidget(frame);
  pages.addTab(page, "Custom");
  return frame;
}

bool CustomPageAccepts(const TfrmKyDataObject& frame, QTabWidget& pages,
                       const std::function<void(const std::u16string&)>& show) {
  const std::u16string refused = frame.Check();
  if (refused.empty()) return true;
  show(refused);
  if (QWidget* page = frame.parentWidget()) pages.setCurrentWidget(page);
  return false;
}

bool StoreCustomPage(const TfrmKyDataObject& frame, TKyDataObject* object) {
  if (!object || !frame.Edited()) return false;
  return frame.SaveToObject(*object).empty();
}

TGeographyCustomPages AddGeographyAndCustomPages(QTabWidget* pages, const TKyObjectClass& type, const QString& note,
                                                 bool geographyFirst) {
  TGeographyCustomPages made;
  if (geographyFirst) made.GeographyPage = AddGeographyPage(pages, note);
  made.Custom = AddCustomPage(*pages, type);
  if (!geographyFirst) made.GeographyPage = AddGeographyPage(pages, note);
  return made;
}

}  // namespace ky
