// The controls the automatic insertion dialogs build alike: controls named as the dialogs
// name them (tests find them by name), number edits and the OK and Cancel buttons.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QString>

namespace ky::autoinsert_forms {

template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

inline QDoubleSpinBox* RealEdit(const char* name, double maximum, int decimals, double step = 1) {
  auto* edit = Named(new QDoubleSpinBox, name);
  edit->setRange(0, maximum);
  edit->setDecimals(decimals);
  edit->setSingleStep(step);
  return edit;
}

inline QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace ky::autoinsert_forms
