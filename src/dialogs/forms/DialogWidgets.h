// Small helpers the object dialogs' widgets share.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QString>

#include <string>

namespace ky {

// An edit (or label) with the control name the dialog's code and tests find it by.
QLineEdit* NamedEdit(QWidget* parent, const char* name, bool readOnly = false);
QLabel* NamedLabel(QWidget* parent, const char* name);

inline QString ToQ(const std::string& text) { return QString::fromStdString(text); }
inline std::string EditText(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace ky
