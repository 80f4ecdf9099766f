/*
 * Edits how group symbols and injection group symbols are linked and drawn, with one dialog class
 * for each. The Show functions find the symbol's case, load the controls, run the dialog and
 * repaint the symbol's window. The two dialogs differ in where the symbol is written: the first
 * only checks its input on OK and leaves the writing to ShowGroupSymbolOptions, while the second
 * writes in ValidateAndApply before it closes. In the first dialog the number and name boxes
 * follow each other, and syncing_ stops one update from starting another.
 */
#include "oneline/fieldoptions/forms/GroupSymbolDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "network/groups/InjectionGroup.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The box rounds and clamps what is loaded into it, so the value read back may differ from the one
// set: 12.348 returns as 12.35, and 120000 as 99999.
QDoubleSpinBox* GroupDialogSizeSpin() {
  auto* spin = new QDoubleSpinBox;
  spin->setRange(-9999, 99999);
  spin->setDecimals(2);
  spin->setSingleStep(1);
  return spin;
}

// A titled group of radio items, numbered from 0.
QGroupBox* GroupDialogRadios(const char* title, std::initializer_list<const char*> items, QButtonGroup*& group,
                             QObject* owner) {
  // The buttons belong to the box, but the button group belongs to the owner, so it lives as long
  // as the dialog. Each button's id is its place in the list, the same number that StyleItem and
  // CaptionItem hold.
  auto* box = new QGroupBox(title);
  auto* column = new QVBoxLayout(box);
  group = new QButtonGroup(owner);
  int id = 0;
  for (const char* item : items) {
    auto* b = new QRadioButton(item);
    group->addButton(b, id++);
    column->addWidget(b);
  }
  return box;
}

// An id without a button leaves the present choice alone. The group is exclusive, so checking one
// button clears the others.
void GroupDialogCheck(QButtonGroup* group, int id) {
  if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

// Keeps the text in the dialog's LastMessage before the message box opens. A later OK that passes
// does not clear it.
void GroupDialogRefuse(QString& last, const std::string& message) {
  last = Q(message);
  KyMessageDlg(WideString(message.begin(), message.end()), KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
}

// OK runs the given function instead of QDialog::accept, so the dialog closes only if that
// function calls accept itself.
QDialogButtonBox* GroupDialogButtons(QDialog& dialog, const std::function<void()>& ok) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  QObject::connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, &dialog, ok);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

// ---- Group symbols ----

TAreaZoneDisplayOptions::TAreaZoneDisplayOptions(QWidget* owner, TPowerSystem& ps, TGroupSymbolKind kind,
                                                 const TKyObject* shown)
    : TRootDialogForm(owner), ps_(&ps), kind_(kind), shown_(shown) {
  setWindowTitle(GroupSymbolCaption(kind));
  // A topic of 0 leaves the help property unset.
  if (const int topic = GroupSymbolHelpTopic(kind)) setProperty("helpContext", topic);
  auto* layout = new QVBoxLayout(this);
  auto* keys = new QFormLayout;
  Number = new QComboBox;
  Number->setEditable(true);
  Number->setMinimumContentsLength(18);
  NumberText = new QLabel("Number   ");
  keys->addRow(NumberText, Number);
  Name = new QComboBox;
  Name->setEditable(true);
  Name->setMinimumContentsLength(18);
  keys->addRow("Name   ", Name);
  keys->addRow("Prefix Text    ", txtPrefix = new QLineEdit);
  chkShowType = new QCheckBox("Show Record Type Prefix   ");
  keys->addRow(chkShowType);
  layout->addLayout(keys);

  auto* appearance = new QGroupBox("Display Appearance");
  auto* row = new QHBoxLayout(appearance);
  row->addWidget(GroupDialogRadios("Style", {"Rectangle", "Rounded Rectangle", "Ellipse"}, DeviceStyle, this));
  row->addWidget(GroupDialogRadios("Caption", {"Name", "Number", "Name and Number"}, DeviceCaption, this));
  auto* sizes = new QFormLayout;
  sizes->addRow("Width ", Width = GroupDialogSizeSpin());
  sizes->addRow("Height", Height = GroupDialogSizeSpin());
  row->addLayout(sizes);
  layout->addWidget(appearance);
  layout->addWidget(GroupDialogButtons(*this, [this] { OKClick(); }));

  // The lists are filled before the user can act, and LoadInput relies on this because it reads
  // lists_ to see whether a record is already selected.
  FillLists();
  // textActivated and textEdited report only what the user does. Texts set by the code do not
  // raise them, so filling the lists starts no lookup.
  QObject::connect(Number, &QComboBox::textActivated, this, [this] { NumberChange(); });
  QObject::connect(Number->lineEdit(), &QLineEdit::textEdited, this, [this] { NumberChange(); });
  QObject::connect(Name, &QComboBox::textActivated, this, [this] { NameChange(); });
  QObject::connect(Name->lineEdit(), &QLineEdit::textEdited, this, [this] { NameChange(); });
}

void TAreaZoneDisplayOptions::DataModelReplaced(TKyGenericDataModel* model, bool flag) {
  TRootDialogForm::DataModelReplaced(model, flag);
  auto* ps = dynamic_cast<TPowerSystem*>(model);
  // Ignores models that are not power systems, the case already held, and cases with another name.
  // The old case is still asked for its name here, so it must exist while this notice runs.
  if (!ps || ps == ps_ || ps->GetModelName() != ps_->GetModelName()) return;
  ps_ = ps;
  // The record belonged to the old case, so the pointer has to go before FillLists passes it on.
  shown_ = nullptr;
  FillLists();
}

void TAreaZoneDisplayOptions::DataModelChanged(TKyGenericDataModel* model) {
  TRootDialogForm::DataModelChanged(model);
  // Changes in other open cases do not touch the lists.
  if (model == ps_) FillLists();
}

void TAreaZoneDisplayOptions::FillLists() {
  // Clearing the boxes also empties their edit lines, so what the user typed is saved first and
  // put back below when the lists select no record.
  const QString number = Number->currentText(), name = Name->currentText();
  lists_ = GroupSymbolLists(*ps_, kind_, shown_);
  syncing_ = true;
  Number->clear();
  Name->clear();
  for (const std::string& t : lists_.Numbers) Number->addItem(Q(t));
  // The name list is sorted; each item keeps its place in the case's order.
  for (std::size_t i = 0; i < lists_.Names.size(); ++i) Name->addItem(Q(lists_.Names[i]), static_cast<int>(i));
  // Sorting moves the rows but not the stored places. With the names West and East in case order,
  // East moves to row 0 but keeps the data 1, which is also the row of its number.
  Name->model()->sort(0);
  Number->setEnabled(lists_.NumberEnabled);
  NumberText->setEnabled(lists_.NumberEnabled);
  // Without numbers only the name can be the caption, so item 0 is checked and the whole choice
  // locked.
  if (!lists_.NumberEnabled) GroupDialogCheck(DeviceCaption, 0);
  for (QAbstractButton* b : DeviceCaption->buttons()) b->setEnabled(lists_.NumberEnabled);
  if (lists_.NumberSelected >= 0) Number->setCurrentIndex(lists_.NumberSelected);
  else Number->setCurrentText(number);
  // NameSelected counts in the case's order, so it has to be turned into a row of the sorted list.
  if (lists_.NameSelected >= 0) Name->setCurrentIndex(Name->findData(lists_.NameSelected));
  else Name->setCurrentText(name);
  syncing_ = false;
}

// Call it after the lists are filled. The symbol's own number and name are used only where no
// record was selected, so they do not overwrite the text of a linked record.
void TAreaZoneDisplayOptions::LoadInput(const TGroupSymbolInput& input) {
  syncing_ = true;
  if (lists_.NumberSelected < 0) Number->setCurrentText(Q(input.Number));
  if (lists_.NameSelected < 0) Name->setCurrentText(Q(input.Name));
  txtPrefix->setText(Q(input.Prefix));
  chkShowType->setChecked(input.ShowType);
  GroupDialogCheck(DeviceStyle, input.StyleItem);
  // Keeps the caption at the name when FillLists has locked the choice, whatever the symbol had
  // stored.
  GroupDialogCheck(DeviceCaption, lists_.NumberEnabled ? input.CaptionItem : 0);
  Width->setValue(input.Width);
  Height->setValue(input.Height);
  syncing_ = false;
}

TGroupSymbolInput TAreaZoneDisplayOptions::Input() const {
  TGroupSymbolInput in;
  in.Number = Number->currentText().toStdString();
  in.Name = Name->currentText().toStdString();
  // checkedId gives -1 when no button is checked; this becomes item 0.
  in.StyleItem = std::max(0, DeviceStyle->checkedId());
  in.CaptionItem = std::max(0, DeviceCaption->checkedId());
  in.ShowType = chkShowType->isChecked();
  in.Prefix = txtPrefix->text().toStdString();
  in.Width = Width->value();
  in.Height = Height->value();
  return in;
}

// Owners and bus hubs are matched by their place in the lists; the other kinds ask the case for
// the matching texts. syncing_ is set for the whole update, and each path out after that must
// clear it.
void TAreaZoneDisplayOptions::NumberChange() {
  if (syncing_) return;
  syncing_ = true;
  if (kind_ == TGroupSymbolKind::Owner || kind_ == TGroupSymbolKind::BusHub) {
    // The name item of the record at the number's place.
    const int at = Number->findText(Number->currentText());
    // The number list is unsorted, so its row is the place stored with the name. A number that is
    // not in the list deselects the name.
    Name->setCurrentIndex(at >= 0 ? Name->findData(at) : -1);
  } else {
    const TGroupSymbolTexts t = GroupSymbolTextsFromNumber(
        *ps_, kind_, {Number->currentText().toStdString(), Name->currentText().toStdString()});
    Name->setCurrentText(Q(t.Name));
    // The number is rewritten only when a name was found, so a number still being typed is not
    // replaced halfway.
    if (Number->currentText().toStdString() != t.Number && !t.Name.empty()) Number->setCurrentText(Q(t.Number));
  }
  syncing_ = false;
}

void TAreaZoneDisplayOptions::NameChange() {
  if (syncing_) return;
  syncing_ = true;
  // Setting the text moves the caret to the end, which would disturb typing in the middle of a
  // name, so it is put back afterwards.
  const int caret = Name->lineEdit()->cursorPosition();
  if (kind_ == TGroupSymbolKind::Owner || kind_ == TGroupSymbolKind::BusHub) {
    const int at = Name->findText(Name->currentText());
    // The item's data is the row of its number. Unlike in NumberChange, a name that is not in the
    // list leaves the other box unchanged.
    if (at >= 0) Number->setCurrentIndex(Name->itemData(at).toInt());
  } else {
    const TGroupSymbolTexts t = GroupSymbolTextsFromName(
        *ps_, kind_, {Number->currentText().toStdString(), Name->currentText().toStdString()});
    Number->setCurrentText(Q(t.Number));
    if (Q(t.Name) != Name->currentText()) Name->setCurrentText(Q(t.Name));
  }
  Name->lineEdit()->setCursorPosition(caret);
  syncing_ = false;
}

void TAreaZoneDisplayOptions::OKClick() {
  // An empty message means that the input passed. Nothing is written to the symbol here.
  const std::string message = CheckGroupSymbolInput(*ps_, kind_, Input());
  if (!message.empty()) {
    GroupDialogRefuse(LastMessage, message);
    return;
  }
  accept();
}

// False covers a symbol without a case or a known kind, a cancelled dialog and a refused write; in
// the first two cases no dialog appears.
bool ShowGroupSymbolOptions(TLinkedShapeTextObject& symbol) {
  TPowerSystem* ps = CaseOfSymbolWindow(symbol);
  const std::optional<TGroupSymbolKind> kind = GroupSymbolKindOf(symbol);
  if (!ps || !kind) return false;
  TAreaZoneDisplayOptions dialog(QApplication::activeWindow(), *ps, *kind, symbol.GetLinkedObject());
  dialog.LoadInput(GroupSymbolInputOf(symbol, *kind));
  if (RunModalDialog(dialog) != QDialog::Accepted) return false;
  std::string message;
  bool unlinked = false;
  if (!ApplyGroupSymbolInput(*ps, symbol, *kind, dialog.Input(), message, &unlinked)) return false;
  // The write succeeded here but left the symbol unlinked, so the message only warns and the
  // result is still true.
  if (unlinked) KyMessageDlg(WideString(message.begin(), message.end()), KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
  if (symbol.Window) symbol.Window->RepaintView();
  return true;
}

// ---- Participation points ----

TPPointsDisplayOptions::TPPointsDisplayOptions(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Injection Group Display Options");
  setProperty("helpContext", 172);
  auto* layout = new QVBoxLayout(this);
  auto* page = new QGroupBox("Information");
  auto* pageLayout = new QVBoxLayout(page);
  auto* ids = new QGroupBox("Identifiers");
  auto* idForm = new QFormLayout(ids);
  Name = new QComboBox;
  Name->setEditable(true);
  Name->setMinimumContentsLength(20);
  idForm->addRow("Name   ", Name);
  pageLayout->addWidget(ids);
  auto* appearance = new QGroupBox("Display Appearance");
  auto* row = new QHBoxLayout(appearance);
  row->addWidget(GroupDialogRadios("Style", {"Rectangle", "Rounded Rectangle"}, DeviceStyle, this));
  row->addWidget(GroupDialogRadios("Caption", {"Name"}, DeviceCaption, this));
  // The caption has a single item, checked from the start; ValidateAndApply does not read it.
  GroupDialogCheck(DeviceCaption, 0);
  auto* sizes = new QFormLayout;
  sizes->addRow("Width ", Width = GroupDialogSizeSpin());
  sizes->addRow("Height", Height = GroupDialogSizeSpin());
  row->addLayout(sizes);
  pageLayout->addWidget(appearance);
  layout->addWidget(page);
  layout->addWidget(GroupDialogButtons(*this, [this] { OKClick(); }));
  QObject::connect(Name->lineEdit(), &QLineEdit::textEdited, this, [this] { NameChange(); });
  // editingFinished comes on Return or when the box loses focus, so the width is not changed under
  // the user while digits are being typed. Setting the value from code does not raise it again.
  for (QDoubleSpinBox* spin : {Width, Height})
    QObject::connect(spin, &QDoubleSpinBox::editingFinished, this, [this] { CheckWidthHeight(); });
}

// Has to run before the dialog is used, since NameChange and ValidateAndApply do nothing without a
// case. The case and the symbol are kept as pointers and must outlive the dialog.
void TPPointsDisplayOptions::Initialize(TPowerSystem& ps, TInjectionGroupObject& symbol) {
  ps_ = &ps;
  symbol_ = &symbol;
  Name->clear();
  for (const std::string& name : InjectionGroupNames(ps)) Name->addItem(Q(name));
  Name->model()->sort(0);
  Name->setCurrentIndex(Name->findText(Q(symbol.LinkName)));
  // A link name that matches no group of the case is still shown as text.
  if (Name->currentIndex() < 0) Name->setCurrentText(Q(symbol.LinkName));
  // The controls show the size after scaling: a width of 40 with a size factor of 1.5 appears as
  // 60.
  Width->setValue(symbol.Width * symbol.GetSizeFactor());
  Height->setValue(symbol.Height * symbol.GetSizeFactor());
  // Style 4 checks Rounded Rectangle; other values check Rectangle.
  GroupDialogCheck(DeviceStyle, symbol.Style == 4 ? 1 : 0);
}

void TPPointsDisplayOptions::NameChange() {
  if (!ps_) return;
  const int caret = Name->lineEdit()->cursorPosition();
  const TInjectionGroup* group = ps_->FindInjectionGroupByName(Name->currentText().trimmed().toStdString());
  const QString exact = group ? Q(group->GetName()) : QString();
  if (exact != Name->currentText()) Name->setCurrentText(exact);
  // The group's name can be shorter than the typed text, so the caret is capped at its end: if
  // "North" is found for "North" typed with two trailing blanks, a caret at 7 goes to 5.
  Name->lineEdit()->setCursorPosition(std::min(caret, static_cast<int>(exact.size())));
}

void TPPointsDisplayOptions::CheckWidthHeight() {
  // Both boxes lead here, but only the width is corrected; the height stays as entered.
  Width->setValue(ParticipationPointsWidth(Width->value(), Height->value()));
}

// The check and the write are one step on the symbol itself, so the opener has nothing left to
// apply after OK.
bool TPPointsDisplayOptions::ValidateAndApply() {
  if (!ps_ || !symbol_) return false;
  TParticipationPointsInput in;
  in.Name = Name->currentText().toStdString();
  in.StyleItem = std::max(0, DeviceStyle->checkedId());
  in.Width = Width->value();
  in.Height = Height->value();
  std::string message;
  if (!ApplyParticipationPointsInput(*ps_, *symbol_, in, message)) {
    GroupDialogRefuse(LastMessage, message);
    return false;
  }
  return true;
}

void TPPointsDisplayOptions::OKClick() {
  if (ValidateAndApply()) accept();
}

bool ShowParticipationPointsOptions(TInjectionGroupObject& symbol) {
  TPowerSystem* ps = CaseOfSymbolWindow(symbol);
  if (!ps) return false;
  TPPointsDisplayOptions dialog(QApplication::activeWindow());
  dialog.Initialize(*ps, symbol);
  if (RunModalDialog(dialog) != QDialog::Accepted) return false;
  if (symbol.Window) symbol.Window->RepaintView();
  // OK alone does not give true: the result tells whether the symbol has a linked object after the
  // write.
  return symbol.GetLinkedObject() != nullptr;
}

}  // namespace ky
