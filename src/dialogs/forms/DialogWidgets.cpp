/*
 * Builds the rows, buttons and pages that the object dialogs have in common, and reads some of
 * them back. The builders give widgets a parent and an object name and leave most of the wiring to
 * the caller; that name is the link between building and reading, as with the geography page,
 * whose edits are looked up again by the same names they were made with. Number entries are judged
 * by comparing their text with the text of the value shown. Boxes with long lists hold a fill
 * function that runs once, when the list first drops down.
 */
#include "dialogs/forms/DialogWidgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <tuple>

#include "ui/forms/RootDialogNonKyForm.h"
#include "ui/forms/ScrollingContents.h"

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

QString SymbolNumberText(double value) { return QString::number(value, 'g', 7); }

// The test is on text, so rounding in the display is not taken for an edit. With 12.3456789 shown
// as "12.34568", an untouched entry gives none, and "12.5" gives 12.5. None also stands for a text
// that is no number; SymbolNumberRefused tells the two apart.
std::optional<double> EditedSymbolNumber(const QLineEdit& edit, double shown) {
  const QString text = edit.text().trimmed();
  if (text == SymbolNumberText(shown)) return std::nullopt;
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

// Must be given the same shown value as EditedSymbolNumber, since both compare with its text. An
// emptied entry counts as refused, because an empty text does not convert to a number.
bool SymbolNumberRefused(const QLineEdit& edit, double shown) {
  const QString text = edit.text().trimmed();
  bool ok = false;
  text.toDouble(&ok);
  return text != SymbolNumberText(shown) && !ok;
}

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

QPushButton* AddPrintButton(TRootDialogNonKyForm* form, QBoxLayout* row) {
  QPushButton* print = NamedButton(form, "print", "Print");
  row->addWidget(print);
  // The form is also the context of the connection, so the lambda cannot run after the form is
  // gone.
  QObject::connect(print, &QPushButton::clicked, form, [form] { form->PrintForm(); });
  return print;
}

QBoxLayout* LastRow(QBoxLayout* layout) {
  QLayoutItem* last = layout->count() > 0 ? layout->itemAt(layout->count() - 1) : nullptr;
  // An item that holds a widget or a spacer has no layout, and qobject_cast turns both that null
  // and a layout of another kind, such as a grid, into null.
  return last ? qobject_cast<QBoxLayout*>(last->layout()) : nullptr;
}

// Connects Cancel alone; the clicks of OK, Save and Delete are left to the caller. The row becomes
// a child of the given layout.
TOkSaveCancelButtons AddOkSaveCancelRow(QDialog* dialog, QBoxLayout* layout, bool withDelete) {
  TOkSaveCancelButtons b;
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (auto [button, caption, name] : {std::tuple{&b.Ok, "OK", "ok"}, std::tuple{&b.Save, "Save", "Save"},
                                       std::tuple{&b.Delete, "Delete", "Delete"},
                                       std::tuple{&b.Cancel, "Cancel", "cancel"}}) {
    // Delete then stays null in the result, so a caller that did not ask for it must not use that
    // pointer.
    if (button == &b.Delete && !withDelete) continue;
    *button = new QPushButton(caption, dialog);
    (*button)->setObjectName(name);
    row->addWidget(*button);
  }
  b.Ok->setDefault(true);
  b.Row = row;
  layout->addLayout(row);
  QObject::connect(b.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return b;
}

void TKyLazyComboBox::FillNow() {
  if (filled_ || !Fill) return;
  // Set before the call, so that a Fill which comes back here does not put the items in twice.
  filled_ = true;
  // The handlers of the box see no change: what it shows stays as it was.
  const QSignalBlocker quiet(this);
  // Taken before filling, because an empty combo box makes the first item it receives the current
  // one, which would replace the text.
  const QString shown = currentText();
  Fill(*this);
  // A text that is not in the list gives index -1, which clears the edit line; the next line puts
  // the typed text back in an editable box.
  setCurrentIndex(findText(shown));
  if (isEditable()) setEditText(shown);
}

void TKyLazyComboBox::showPopup() {
  FillNow();
  QComboBox::showPopup();
}

void FillOnFirstDropDown(QComboBox* box, std::function<void(QComboBox&)> fill) {
  // A dynamic_cast, because the class has no Q_OBJECT macro and qobject_cast needs one. A null box
  // falls through to the check below and nothing happens. For a box that has already been filled,
  // the new function is stored but not run.
  if (auto* lazy = dynamic_cast<TKyLazyComboBox*>(box)) {
    lazy->Fill = std::move(fill);
    return;
  }
  if (box && fill) fill(*box);
}

TNumberNameRow AddNumberNameRow(QWidget* parent, QBoxLayout* row, const char* numberCaption, const char* numberName,
                                const char* nameCaption, const char* nameName, bool editable) {
  TNumberNameRow r;
  auto box = [&](const char* name, int width) {
    auto* b = new TKyLazyComboBox(parent);
    b->setObjectName(name);
    b->setEditable(editable);
    b->setMaxVisibleItems(16);
    // Enter in these boxes starts a find; without this policy it would also add the typed text to
    // the list as a new item.
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setMinimumWidth(width);
    return b;
  };
  r.Number = box(numberName, 110);
  r.Name = box(nameName, 170);
  r.Down = new QPushButton("<", parent);
  r.Up = new QPushButton(">", parent);
  for (QPushButton* b : {r.Down, r.Up}) b->setFixedWidth(32);
  row->addWidget(new QLabel(numberCaption, parent));
  row->addWidget(r.Number);
  row->addWidget(r.Down);
  row->addWidget(r.Up);
  row->addWidget(new QLabel(nameCaption, parent));
  row->addWidget(r.Name, 1);
  return r;
}

// The row must have been made editable, since a box that is not has no line edit to connect. The
// functions are copied into the connections, which end with the context object.
void ConnectNumberNameRow(QObject* context, const TNumberNameRow& row, QPushButton* findNumber, QPushButton* findName,
                          const std::function<void()>& byNumber, const std::function<void()>& byName,
                          const std::function<void()>& up, const std::function<void()>& down) {
  QObject::connect(row.Up, &QPushButton::clicked, context, up);
  QObject::connect(row.Down, &QPushButton::clicked, context, down);
  QObject::connect(findNumber, &QPushButton::clicked, context, byNumber);
  QObject::connect(findName, &QPushButton::clicked, context, byName);
  QObject::connect(row.Number->lineEdit(), &QLineEdit::returnPressed, context, byNumber);
  QObject::connect(row.Name->lineEdit(), &QLineEdit::returnPressed, context, byName);
  // The activated signal comes from a choice by the user, not from code that sets the index, so a
  // find that updates the boxes does not start itself again. The index is dropped because the
  // finds take no argument.
  QObject::connect(row.Number, &QComboBox::activated, context, [byNumber](int) { byNumber(); });
  QObject::connect(row.Name, &QComboBox::activated, context, [byName](int) { byName(); });
}

// Returns the scrolling widget, not the contents. That is the page the tabs know, so it is the one
// to pass to PageShown.
QWidget* AddScrollingPage(QTabWidget* pages, QWidget* contents, const QString& title) {
  QWidget* scroll = ScrollingContents(contents, pages);
  pages->addTab(scroll, title);
  return scroll;
}

QWidget* PageContents(QWidget* page) { return ScrolledContents(page); }

QWidget* AddGeographyPage(QTabWidget* pages, const QString& note) {
  auto* page = new QWidget(pages);
  auto* grid = new QGridLayout(page);
  const std::pair<const char*, const char*> rows[] = {
      {"Latitude (degrees)", kGeographyControls[0]},
      {"Longitude (degrees)", kGeographyControls[1]},
      {"Datum", kGeographyControls[2]}};
  int r = 0;
  for (const auto& [caption, name] : rows) {
    grid->addWidget(new QLabel(caption, page), r, 0);
    grid->addWidget(NamedEdit(page, name), r++, 1);
  }
  auto* text = new QLabel(note, page);
  text->setWordWrap(true);
  // The edits took rows 0 to 2, so the note spans both columns of row 3, and the empty row 4 takes
  // the spare height and keeps everything at the top.
  grid->addWidget(text, r++, 0, 1, 2);
  grid->setRowStretch(r, 1);
  grid->setColumnStretch(1, 1);
  pages->addTab(page, "Geography");
  return page;
}

QGroupBox* PhaseValueBox(QWidget* parent, const QString& title, const char* suffix) {
  auto* box = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel("Magnitude", box), 0, 1, Qt::AlignHCenter);
  grid->addWidget(new QLabel("Angle (deg)", box), 0, 2, Qt::AlignHCenter);
  int r = 1;
  for (const char* phase : {"A", "B", "C"}) {
    grid->addWidget(new QLabel(QString("Phase ") + phase, box), r, 0);
    // The first letter of the part picks the column: "Mag" goes to 1 and "Ang" to 2, under their
    // headings in row 0. With the suffix "Load", the angle of phase B is "BAngLoad" in row 2,
    // column 2.
    for (const char* part : {"Mag", "Ang"})
      grid->addWidget(NamedEdit(box, (std::string(phase) + part + suffix).c_str(), true), r, part[0] == 'M' ? 1 : 2);
    ++r;
  }
  return box;
}

// Searches the whole dialog by name, so the page may sit at any depth. An edit that is not found
// gives an empty text, the same as one left blank; the texts are not trimmed.
TGeographyTexts GeographyPageTexts(const QWidget& dialog) {
  auto text = [&dialog](const char* name) {
    const auto* edit = dialog.findChild<QLineEdit*>(name);
    return edit ? EditText(edit) : std::string();
  };
  return {text(kGeographyControls[0]), text(kGeographyControls[1]), text(kGeographyControls[2])};
}

// A page that is not among the tabs has index -1, which counts as not visible. The question is
// whether its tab is hidden, not whether it is the current one.
bool PageShown(const QTabWidget& pages, const QWidget* page) { return pages.isTabVisible(pages.indexOf(page)); }

}  // namespace ky
