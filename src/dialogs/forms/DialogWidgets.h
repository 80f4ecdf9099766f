// Small helpers the object dialogs' widgets share.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "dialogs/GeographyEntries.h"

class QBoxLayout;
class QDialog;
class QGroupBox;
class QPushButton;
class QTabWidget;

namespace ky {

class TRootDialogNonKyForm;

// An edit (or label) with the control name the dialog's code and tests find it by.
QLineEdit* NamedEdit(QWidget* parent, const char* name, bool readOnly = false);
QLabel* NamedLabel(QWidget* parent, const char* name);
// A diagram symbol's size or width as its entry shows it: seven significant digits.
QString SymbolNumberText(double value);
// The number of such an entry when the user changed its text from the value shown; none
// while it reads as shown (the exact value stays) or is no number.
std::optional<double> EditedSymbolNumber(const QLineEdit& edit, double shown);
// The user changed such an entry to a text that is no number (the save refuses it).
bool SymbolNumberRefused(const QLineEdit& edit, double shown);
// A named button that Enter in an edit of the dialog does not press.
QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text);

// The OK, Save, Delete (when asked) and Cancel buttons of an object dialog, right-aligned in a
// row added to the end of Layout, with the names tests find them by ("ok", "Save", "Delete",
// "cancel"); OK is the default button and Cancel rejects the dialog. Buttons of a dialog's own
// (Find..., Print, a link button) go into Row.
struct TOkSaveCancelButtons {
  QPushButton* Ok = nullptr;
  QPushButton* Save = nullptr;
  QPushButton* Delete = nullptr;
  QPushButton* Cancel = nullptr;
  QBoxLayout* Row = nullptr;
};
TOkSaveCancelButtons AddOkSaveCancelRow(QDialog* dialog, QBoxLayout* layout, bool withDelete = false);
// "Print" (named "print") at the end of a form's button row: the form base's question whether
// to print, then the printer's dialog (nothing is asked without a user).
QPushButton* AddPrintButton(TRootDialogNonKyForm* form, QBoxLayout* row);
// The row a layout ends with (the button row of a dialog built top to bottom); null when it
// ends with something else.
QBoxLayout* LastRow(QBoxLayout* layout);

// A list box whose items are put in at its first drop-down (the number and name lists of a
// dialog over a large table): the text shown stays, and the item equal to it is selected.
class TKyLazyComboBox : public QComboBox {
 public:
  explicit TKyLazyComboBox(QWidget* parent) : QComboBox(parent) {}
  std::function<void(QComboBox&)> Fill;
  // Puts the items in now (once).
  void FillNow();
  void showPopup() override;

 private:
  bool filled_ = false;
};
// The items of a box of the rows below go in at its first drop-down; a box of another kind
// gets them now.
void FillOnFirstDropDown(QComboBox* box, std::function<void(QComboBox&)> fill);

// The top row of a dialog that finds its element by number or by name: the caption and box
// of the number, the two spin buttons, the caption and box of the name (which stretches),
// added to Row. The boxes carry the names given and are editable when asked.
struct TNumberNameRow {
  QComboBox* Number = nullptr;
  QComboBox* Name = nullptr;
  QPushButton* Down = nullptr;
  QPushButton* Up = nullptr;
};
TNumberNameRow AddNumberNameRow(QWidget* parent, QBoxLayout* row, const char* numberCaption, const char* numberName,
                                const char* nameCaption, const char* nameName, bool editable);
// The finds run on Enter in a box, on an item chosen from its list and on the two find
// buttons; the spin buttons step.
void ConnectNumberNameRow(QObject* context, const TNumberNameRow& row, QPushButton* findNumber, QPushButton* findName,
                          const std::function<void()>& byNumber, const std::function<void()>& byName,
                          const std::function<void()>& up, const std::function<void()>& down);

// Adds the contents as a page of the tabs that scrolls where the dialog has less room than
// they take (a small screen), so that the dialog's least height is not that of its tallest
// page; PageContents gives the contents back (of another page, the page itself).
QWidget* AddScrollingPage(QTabWidget* pages, QWidget* contents, const QString& title);
QWidget* PageContents(QWidget* page);

// Adds the page "Geography": txtLatitude "Latitude (degrees)", txtLongitude "Longitude
// (degrees)", txtDatum "Datum" and the note below them.
QWidget* AddGeographyPage(QTabWidget* pages, const QString& note);
// A group of the magnitudes and angles of phases A, B and C of a fault result in read-only
// edits named <phase>Mag<Suffix> and <phase>Ang<Suffix> ("Phase A": AMagLoad, AAngLoad ...).
QGroupBox* PhaseValueBox(QWidget* parent, const QString& title, const char* suffix);

// The texts typed on that page of Dialog.
TGeographyTexts GeographyPageTexts(const QWidget& dialog);
// Whether the page is shown among Pages (its position is written only then).
bool PageShown(const QTabWidget& pages, const QWidget* page);

inline QString ToQ(const std::string& text) { return QString::fromStdString(text); }
inline std::string EditText(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace ky
