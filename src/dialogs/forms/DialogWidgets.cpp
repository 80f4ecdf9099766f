#include "dialogs/forms/DialogWidgets.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

#include <tuple>

namespace ky {

QLineEdit* NamedEdit(QWidget* parent, const char* name, bool readOnly) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(readOnly);
  return edit;
}

QLabel* NamedLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  return label;
}

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

TOkSaveCancelButtons AddOkSaveCancelRow(QDialog* dialog, QBoxLayout* layout) {
  TOkSaveCancelButtons b;
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (auto [button, caption, name] : {std::tuple{&b.Ok, "OK", "ok"}, std::tuple{&b.Save, "Save", "Save"},
                                       std::tuple{&b.Cancel, "Cancel", "cancel"}}) {
    *button = new QPushButton(caption, dialog);
    (*button)->setObjectName(name);
    row->addWidget(*button);
  }
  layout->addLayout(row);
  QObject::connect(b.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return b;
}

}  // namespace ky
