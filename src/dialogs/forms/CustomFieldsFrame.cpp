#include "dialogs/forms/CustomFieldsFrame.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dialogs/forms/DialogWidgets.h"
#include "objects/CustomFieldDescriptions.h"

namespace ky {

TfrmKyDataObject::TfrmKyDataObject(const TKyObjectClass& type, QWidget* parent) : QWidget(parent), type_(type) {
  setObjectName("frmKyDataObject");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  grid_ = new QTableWidget(0, 2, pages_);
  grid_->setObjectName("sgCaptionAndValues");
  grid_->horizontalHeader()->setVisible(false);
  grid_->verticalHeader()->setVisible(false);
  grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  grid_->horizontalHeader()->setStretchLastSection(true);
  pages_->addTab(grid_, "Custom Fields");
  auto* memoPage = new QWidget(pages_);
  auto* ml = new QVBoxLayout(memoPage);
  selected_ = new QCheckBox(memoPage);
  selected_->setObjectName("tntcbSelected");
  ml->addWidget(selected_);
  ml->addWidget(new QLabel("Memo", memoPage));
  memo_ = new QPlainTextEdit(memoPage);
  memo_->setObjectName("MemoMemo");
  ml->addWidget(memo_, 1);
  pages_->addTab(memoPage, "Memo");
  layout->addWidget(pages_, 1);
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

int TfrmKyDataObject::RowOf(int kind, int index) const {
  if (kind < 0 || kind >= KyCustomFieldKindCount) return -1;
  const int count = loaded_.Counts[static_cast<std::size_t>(kind)];
  return index >= 0 && index < count ? HeadingRow(kind) + 1 + index : -1;
}

void TfrmKyDataObject::LoadFromObject(const TKyDataObject* object) {
  loaded_ = LoadCustomFieldEntries(type_, object);
  grid_->clearContents();
  int rows = 0;
  for (int count : loaded_.Counts) rows += 1 + count;
  grid_->setRowCount(rows);
  auto fixed = [this](int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(palette().brush(QPalette::Button));
    grid_->setItem(row, column, item);
    return item;
  };
  for (int kind = 0; kind < KyCustomFieldKindCount; ++kind) {
    const int count = loaded_.Counts[static_cast<std::size_t>(kind)];
    const int heading = HeadingRow(kind);
    const std::string_view name = KyCustomFieldKinds[static_cast<std::size_t>(kind)].Name;
    // A kind's heading names it only when it has fields.
    QTableWidgetItem* title =
        fixed(heading, 0, count > 0 ? QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + "s" : QString());
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    fixed(heading, 1, QString());
  }
  for (const TCustomFieldEntry& f : loaded_.Fields) {
    const int row = RowOf(f.Kind, f.Index);
    fixed(row, 0, QString::fromStdU16String(f.Caption))->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* value = new QTableWidgetItem(QString::fromStdString(f.Text));
    if (f.Kind != 1) value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid_->setItem(row, 1, value);
  }
  memo_->setPlainText(QString::fromStdString(loaded_.Memo));
  selected_->setText(QString::fromStdU16String(loaded_.SelectedCaption));
  selected_->setChecked(loaded_.Selected);
  pages_->setCurrentIndex(0);
  if (const int first = RowOf(0, 0); first >= 0) grid_->setCurrentCell(first, 1);
}

TCustomFieldEntries TfrmKyDataObject::Entries() const {
  TCustomFieldEntries e = loaded_;
  for (TCustomFieldEntry& f : e.Fields) {
    const QTableWidgetItem* item = grid_->item(RowOf(f.Kind, f.Index), 1);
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
