/*
 * Shows a memo in a plain text editor that a check box switches between read-only and editable.
 * The constructor converts the line breaks and clears the modified flag; GetMemo later relies on
 * that flag to decide whether to write anything back.
 */
#include "oneline/casesymbols/forms/MemoDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ky {

TMemoDialog::TMemoDialog(QWidget* owner, const std::string& memo) : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("Memo"));
  auto* layout = new QVBoxLayout(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setPlainText(QString::fromStdString(memo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  layout->addWidget(Memo1, 1);
  cbAllowEdit = new QCheckBox(QStringLiteral("Allow edit of the memo"), this);
  cbAllowEdit->setObjectName(QStringLiteral("cbAllowEdit"));
  cbAllowEdit->setChecked(false);
  layout->addWidget(cbAllowEdit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(cbAllowEdit, &QCheckBox::toggled, this, [this] { ApplyEditState(); });
  // Unchecking an already unchecked box emits no toggled signal, so the read-only state is applied
  // once by hand.
  ApplyEditState();
  Memo1->document()->setModified(false);
  resize(420, 300);
}

void TMemoDialog::ApplyEditState() {
  const bool edit = cbAllowEdit->isChecked();
  Memo1->setReadOnly(!edit);
  QPalette palette = Memo1->palette();
  // Colours come from the dialog's palette, which stays unchanged, so switching back to editing
  // finds the normal base colour again.
  palette.setColor(QPalette::Base, edit ? this->palette().color(QPalette::Base) : this->palette().color(QPalette::Window));
  Memo1->setPalette(palette);
}

void TMemoDialog::GetMemo(std::string& text) const {
  // Converting an unedited memo could alter it: a lone LF would come back as CR LF.
  if (!Memo1->document()->isModified()) return;
  text = Memo1->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

}  // namespace ky
