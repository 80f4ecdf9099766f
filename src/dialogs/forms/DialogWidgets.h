// Small helpers the object dialogs' widgets share.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QString>

#include <string>

class QBoxLayout;
class QDialog;
class QPushButton;

namespace ky {

// An edit (or label) with the control name the dialog's code and tests find it by.
QLineEdit* NamedEdit(QWidget* parent, const char* name, bool readOnly = false);
QLabel* NamedLabel(QWidget* parent, const char* name);
// A named button that Enter in an edit of the dialog does not press.
QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text);

// The OK, Save and Cancel buttons of an object dialog, right-aligned in a row added to the end of
// Layout, with the names tests find them by ("ok", "Save", "cancel"); Cancel rejects the dialog.
struct TOkSaveCancelButtons {
  QPushButton* Ok = nullptr;
  QPushButton* Save = nullptr;
  QPushButton* Cancel = nullptr;
};
TOkSaveCancelButtons AddOkSaveCancelRow(QDialog* dialog, QBoxLayout* layout);

inline QString ToQ(const std::string& text) { return QString::fromStdString(text); }
inline std::string EditText(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace ky
