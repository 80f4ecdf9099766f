// The custom fields and memo frame (see KyDataObjectFrame.h).
#include "case/forms/KyDataObjectFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>

#include "foundation/StringClass.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/KyDataObject.h"

namespace ky {

namespace {

// The number of fields of a kind the type has (the highest index plus one).
int KindCount(const TKyObjectClass& type, std::uint16_t kindFieldType) {
  // Only the highest index, passed by reference, is wanted; the caption itself is dropped. Left at
  // -1 it gives a count of 0, and a highest index of 4 gives 5 fields.
  int highest = -1;
  KyCustomFieldDescriptionList().GetFieldCaption(&type, kindFieldType, 0, false, highest);
  return highest + 1;
}

// The text of one value for its edit. The kind is the position in KyCustomFieldKinds, not the
// FieldType that PutData takes. Without an object, or for a real value that is not valid, the text
// is empty rather than "0".
std::string ValueText(const TKyDataObject* object, int kind, int index) {
  if (!object) return {};
  bool valid = false;
  switch (kind) {
    case 0: {
      const double value = object->GetCustomReal(index, valid, 0);
      if (!valid) return {};
      char text[40];
      // Fifteen significant digits show 0.1 as "0.1" without binary rounding noise, and the
      // longest such text fits the buffer.
      std::snprintf(text, sizeof text, "%.15g", value);
      return text;
    }
    case 1: return object->GetCustomText(index);
    default: return object->CustomIntegerText(index, 0);
  }
}

// Line breaks as the memo keeps them (CR LF) and as the editor shows them (LF).
std::string MemoToStored(const QString& text) {
  // Any CR already present is dropped and each LF writes its own, so "a\nb" and "a\r\nb" both
  // become "a\r\nb" and no CR is doubled.
  std::string out;
  for (const char c : text.toStdString()) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

QString MemoToShown(const std::string& memo) {
  std::string out;
  for (const char c : memo)
    if (c != '\r') out += c;
  return QString::fromStdString(out);
}

}  // namespace

TfrmKyDataObject::TfrmKyDataObject(QWidget* parent, const TKyObjectClass& type) : QWidget(parent) {
  setObjectName("frmKyDataObject");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  auto* scroll = new QScrollArea(pages_);
  scroll->setWidgetResizable(true);
  fieldsPage_ = new QWidget(scroll);
  // The constructor argument installs the grid on the page; LoadFromObject casts the page's layout
  // back to QGridLayout, so it must stay of this type.
  new QGridLayout(fieldsPage_);
  scroll->setWidget(fieldsPage_);
  pages_->addTab(scroll, "Custom Fields");
  auto* memoPage = new QWidget(pages_);
  auto* memoLayout = new QVBoxLayout(memoPage);
  selected_ = new QCheckBox("Selected", memoPage);
  memoLayout->addWidget(selected_);
  auto* memoCaption = new QLabel("Memo", memoPage);
  memo_ = new QPlainTextEdit(memoPage);
  memoCaption->setBuddy(memo_);
  memoLayout->addWidget(memoCaption);
  memoLayout->addWidget(memo_, 1);
  pages_->addTab(memoPage, "Memo");
  layout->addWidget(pages_, 1);
  auto* note = new QLabel(" To add new fields, see Custom Field Type Descriptions on the Model Explorer", this);
  note->setWordWrap(true);
  layout->addWidget(note);
  // Comes last because loading writes to the memo, the check box and the pages. Without an object
  // it builds the empty edits of the type.
  LoadFromObject(type, nullptr);
}

void TfrmKyDataObject::LoadFromObject(const TKyObjectClass& type, const TKyDataObject* object) {
  // Deleting a widget also takes it out of its layout and parent, so the grid can be filled again
  // from row 0. Pointers got from ValueEdit before a load are invalid after it.
  for (QWidget* w : generated_) delete w;
  generated_.clear();
  auto* grid = static_cast<QGridLayout*>(fieldsPage_->layout());
  int row = 0;
  for (int kind = 0; kind < KyCustomFieldKindCount; ++kind) {
    edits_[kind].clear();
    const TKyCustomFieldKind& k = KyCustomFieldKinds[static_cast<std::size_t>(kind)];
    const int count = KindCount(type, k.FieldType);
    // A kind without fields still gets a heading with empty text, so it takes up a row of the
    // grid.
    auto* heading = new QLabel(count > 0 ? QString::fromUtf8(k.Name.data(), static_cast<int>(k.Name.size())) + "s"
                                         : QString(),
                               fieldsPage_);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, row++, 0, 1, 2);
    generated_.push_back(heading);
    for (int i = 0; i < count; ++i) {
      auto* edit = new QLineEdit(QString::fromStdString(ValueText(object, kind, i)), fieldsPage_);
      edit->setObjectName(QString("txtCustom%1_%2").arg(kind).arg(i));
      // Numbers are aligned right; the string kind, 1, keeps the default alignment.
      if (kind != 1) edit->setAlignment(Qt::AlignRight);
      auto* name = new QLabel(
          QString::fromStdU16String(KyCustomFieldDescriptionList().GetColumnHeader(&type, k.FieldType, i)), fieldsPage_);
      name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      name->setBuddy(edit);
      grid->addWidget(name, row, 0);
      grid->addWidget(edit, row++, 1);
      generated_.push_back(name);
      generated_.push_back(edit);
      edits_[kind].push_back(edit);
    }
  }
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  pages_->setCurrentIndex(0);
  memo_->setPlainText(object ? MemoToShown(object->GetMemo()) : QString());
  selected_->setChecked(object && object->GetSelected());
}

// The position of an edit within its kind is the field index given to PutData, so the object
// should be of the type last loaded. Empty and unchanged texts are passed on too.
void TfrmKyDataObject::SaveToObject(TKyDataObject* object) const {
  if (!object) return;
  for (int kind = 0; kind < KyCustomFieldKindCount; ++kind) {
    const std::uint16_t field = KyCustomFieldKinds[static_cast<std::size_t>(kind)].FieldType;
    for (std::size_t i = 0; i < edits_[kind].size(); ++i)
      object->PutData(field, edits_[kind][i]->text().toStdString(), static_cast<int>(i));
  }
  object->SetMemo(MemoToStored(memo_->toPlainText()));
  object->SetSelected(selected_->isChecked());
}

}  // namespace ky
