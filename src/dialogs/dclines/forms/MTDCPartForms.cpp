/*
 * Runs three dialogs that edit the parts of one multi-terminal DC record: a bus, a converter and a
 * DC line, on a common base with the OK and Cancel handling. Each loads its part into a set of
 * texts, shows them in named boxes and, on OK, reads the boxes back and hands the texts to a save
 * function that can refuse them. The boxes that identify a part also search: Enter or a pick from
 * the list loads the matching part in place. The bus and converter dialogs keep the number of the
 * loaded part in shown_, with 0 for a new one; the line dialog keeps no such key.
 */
#include "dialogs/dclines/forms/MTDCPartForms.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/dclines/MTDCBusEditor.h"
#include "dialogs/forms/DialogWidgets.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/dc/MultiTerminalDC.h"
#include "objects/ModeFlags.h"

namespace ky {

namespace {

// The message form of a box's text: blanks trimmed, then widened for joining with the caption
// pieces.
std::u16string Text(const QString& text) { return UTF8ToWide(TrimBlank(text.toStdString())); }
// Blank text, or text that does not read as an integer, gives 0, which the forms treat as no
// number.
int Number(const QComboBox* box) { return ReadEntryInteger(box->currentText().toStdString()).value_or(0); }

// Shows the text in the box: the list's item of that text when there is one.
void ShowInCombo(QComboBox* box, const QString& text) {
  // The item is chosen first because setCurrentIndex overwrites the edit text; setEditText then
  // puts the exact text back. The match ignores case, so "North" selects an item "NORTH" and the
  // box still reads "North". Signals stay off throughout, so showing a part does not look like a
  // user's choice.
  box->blockSignals(true);
  const int item = box->findText(text, Qt::MatchFixedString);
  if (item >= 0) box->setCurrentIndex(item);
  box->setEditText(text);
  box->blockSignals(false);
}

void FillCombo(QComboBox* box, const QStringList& items) {
  // Refilling an empty editable box would put its first item into the edit line, so the typed text
  // is saved here and restored after the new items are in.
  const QString typed = box->currentText();
  box->blockSignals(true);
  box->clear();
  box->addItems(items);
  box->setEditText(typed);
  box->blockSignals(false);
}

// The name is what Edit() finds the box by, so it has to be unique within its dialog. The box is
// returned for callers that set more on it.
QLineEdit* Row(QFormLayout* form, QWidget* parent, const char* caption, const char* name, bool readOnly = false) {
  QLineEdit* edit = NamedEdit(parent, name, readOnly);
  form->addRow(QString::fromUtf8(caption), edit);
  return edit;
}

}  // namespace

TKyDropDownCombo::TKyDropDownCombo(QWidget* parent, const char* name) : QComboBox(parent) {
  setObjectName(name);
  setEditable(true);
  // Without this, Enter would add the typed text to the list as a new item.
  setInsertPolicy(QComboBox::NoInsert);
  // Enter is the form's search alone: the box's own handling of it would also pick a list
  // item and run the search a second time.
  disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
}

void TKyDropDownCombo::showPopup() {
  // The list is filled at the moment it opens, so it reflects the record as it then is. A hook
  // that leaves the list empty keeps the popup from opening.
  if (BeforeDropDown) BeforeDropDown();
  if (count() > 0) QComboBox::showPopup();
}

// ---------------------------------------------------------------------------------------

TMTDCPartForm::TMTDCPartForm(QWidget* owner, TMultiTerminalDC& record, TPowerSystem& ps, const char* caption)
    : QDialog(owner), record_(record), ps_(ps) {
  setWindowTitle(QString::fromUtf8(caption));
}

// The search goes through all nested pages and answers null for an unknown name. The forms use the
// result without a test, so a renamed box must be renamed in each place that asks for it.
QLineEdit* TMTDCPartForm::Edit(const char* name) const { return findChild<QLineEdit*>(name); }
QComboBox* TMTDCPartForm::Combo(const char* name) const { return findChild<QComboBox*>(name); }

void TMTDCPartForm::AddButtons(QBoxLayout& root) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKBtn");
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a search box would
  // then press OK and close the dialog.
  ok->setAutoDefault(false);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("CancelBtn");
  cancel->setAutoDefault(false);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root.addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TMTDCPartForm::OKClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// ApplyChanges is the derived dialog's own save. When it answers false the dialog stays open with
// the input as typed.
void TMTDCPartForm::OKClick() {
  if (ApplyChanges()) accept();
}

// ---- DC bus ----------------------------------------------------------------------------

TMTDCBusForm::TMTDCBusForm(QWidget* owner, int index, TMultiTerminalDC& record, TPowerSystem& ps)
    : TMTDCPartForm(owner, record, ps, "Multi-Terminal DC Bus Record") {
  setObjectName("MTDCBusForm");
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  number_ = new TKyDropDownCombo(this, "DCNum");
  name_ = new TKyDropDownCombo(this, "DCName");
  form->addRow("DC Bus Number", number_);
  form->addRow("DC Bus Name", name_);
  Row(form, this, "AC Bus Number", "ACNum");
  Row(form, this, "Area Number", "AreaNum");
  Row(form, this, "Area Name", "AreaName");
  Row(form, this, "Zone Number", "ZoneNum");
  Row(form, this, "Zone Name", "ZoneName");
  Row(form, this, "Ground Resistance", "GroundR");
  // The label is kept in a member because Show hides it together with its box.
  voltLabel_ = new QLabel("DC Voltage", this);
  form->addRow(voltLabel_, NamedEdit(this, "DCVolt", true));
  root->addLayout(form);
  root->addStretch(1);
  AddButtons(*root);

  // Both lists offer the buses of this record, not those of the case, and are built again at each
  // opening.
  number_->BeforeDropDown = [this] {
    QStringList items;
    for (const auto& bus : record_.Buses()) items << QString::number(bus->GetNumber());
    FillCombo(number_, items);
  };
  name_->BeforeDropDown = [this] {
    QStringList items;
    for (const auto& bus : record_.Buses()) items << ToQ(bus->GetName());
    FillCombo(name_, items);
  };
  // Enter and a pick from the list run the same search, here and for the name box below.
  connect(number_->lineEdit(), &QLineEdit::returnPressed, this, &TMTDCBusForm::NumberEntered);
  connect(number_, &QComboBox::activated, this, [this] { NumberEntered(); });
  connect(name_->lineEdit(), &QLineEdit::returnPressed, this, &TMTDCBusForm::NameEntered);
  connect(name_, &QComboBox::activated, this, [this] { NameEntered(); });
  // Loading comes last, since Show writes into boxes it finds by name.
  LoadBus(index);
}

void TMTDCBusForm::LoadBus(int index) {
  const TMTDCBusList& buses = record_.Buses();
  // An index outside the list stands for a new bus: with four buses, 0 to 3 load one and 4 or -1
  // starts a new one.
  Show(index >= 0 && index < buses.Count() ? buses.GetItem(index) : nullptr);
}

void TMTDCBusForm::Show(const TMTDCBus* bus) {
  const TMTDCBusEntries e = LoadMTDCBusEntries(ps_, record_, bus);
  // ApplyChanges passes this number beside the typed one, so the loaded bus is still known after
  // its number box was edited.
  shown_ = bus ? bus->GetNumber() : 0;
  ShowInCombo(number_, ToQ(e.Number));
  ShowInCombo(name_, ToQ(TrimBlank(e.Name)));
  Edit("ACNum")->setText(ToQ(e.ACBus));
  Edit("AreaNum")->setText(ToQ(e.AreaNum));
  Edit("AreaName")->setText(ToQ(e.AreaName));
  Edit("ZoneNum")->setText(ToQ(e.ZoneNum));
  Edit("ZoneName")->setText(ToQ(e.ZoneName));
  Edit("GroundR")->setText(ToQ(e.GroundR));
  // The DC voltage is a solved value: shown in Run mode only.
  const bool run = IsRunMode();
  voltLabel_->setVisible(run);
  Edit("DCVolt")->setVisible(run);
  // The box is filled even while hidden, but then with a fixed text and not with the bus's
  // voltage.
  Edit("DCVolt")->setText(run ? ToQ(e.DCVolt) : ToQ(EntryText(8, 4, 0)));
}

void TMTDCBusForm::NumberEntered() {
  // A match replaces all boxes, including edits that were not saved. Without a match just the
  // message appears: shown_ and the boxes stay, so OK then offers the typed number for the part
  // still loaded.
  if (const TMTDCBus* bus = record_.Buses().FindByNumber(Number(number_))) {
    Show(bus);
    return;
  }
  // The caption comes in two pieces that enclose the typed text.
  Tell(GetMsgText("MTDCBusDlg", "KYS_Msg_DCbusnumberdoesnotexistError:1") + Text(number_->currentText()) +
       GetMsgText("MTDCBusDlg", "KYS_Msg_DCbusnumberdoesnotexistError:2"));
}

void TMTDCBusForm::NameEntered() {
  // The same search by name, with the same result: a match is loaded, a miss leaves the dialog as
  // it is.
  if (const TMTDCBus* bus = FindMTDCBusByName(record_, name_->currentText().toStdString())) {
    Show(bus);
    return;
  }
  Tell(GetMsgText("MTDCBusDlg", "KYS_Msg_DCbusnamedoesnotexistError:1") + Text(name_->currentText()) +
       GetMsgText("MTDCBusDlg", "KYS_Msg_DCbusnamedoesnotexistError:2"));
}

bool TMTDCBusForm::ApplyChanges() {
  // The DC voltage is not read back, as its box is read-only.
  TMTDCBusEntries e;
  e.Number = number_->currentText().toStdString();
  e.Name = name_->currentText().toStdString();
  e.ACBus = Edit("ACNum")->text().toStdString();
  e.AreaNum = Edit("AreaNum")->text().toStdString();
  e.AreaName = Edit("AreaName")->text().toStdString();
  e.ZoneNum = Edit("ZoneNum")->text().toStdString();
  e.ZoneName = Edit("ZoneName")->text().toStdString();
  e.GroundR = Edit("GroundR")->text().toStdString();
  if (SaveMTDCBusEntries(ps_, record_, shown_, e, Port())) return true;
  // A new bus refused for an AC bus another DC bus has: the box is cleared for another try.
  const int ac = ReadEntryInteger(e.ACBus).value_or(0);
  // Only a new bus (shown_ of 0) with a readable AC number gets this treatment. If the user typed
  // 101 and a bus of the record already sits at AC bus 101, the box goes to 0; after a refusal for
  // another reason it keeps its text. DC buses without an AC bus are skipped.
  if (shown_ == 0 && ac != 0)
    for (const auto& bus : record_.Buses())
      if (bus->GetACBus() && bus->GetACBus()->GetBusNum() == ac) Edit("ACNum")->setText("0");
  return false;
}

// ---- Converter ---------------------------------------------------------------------------

namespace {

// The converter dialog's texts and their boxes, in one table for showing and reading.
struct TConvField {
  // The member pointer lets one loop copy a text in either direction between the entries and the
  // box of that name.
  const char* Name;
  std::string TMTDCConverterEntries::* Text;
};
// Each name must be that of a box the constructor creates, because Show and Read use what Edit()
// finds without a test. The AC bus is handled apart, as it sits in a combo box. A new field needs
// its row in the constructor and its line here.
constexpr TConvField kConvFields[] = {
    {"NumBridges", &TMTDCConverterEntries::Bridges},
    {"ConvType", &TMTDCConverterEntries::Type},
    {"RCom", &TMTDCConverterEntries::Rc},
    {"XCom", &TMTDCConverterEntries::Xc},
    {"MaxFA", &TMTDCConverterEntries::AngleMax},
    {"MinFA", &TMTDCConverterEntries::AngleMin},
    {"ACBase", &TMTDCConverterEntries::ACBase},
    {"XFRatio", &TMTDCConverterEntries::Ratio},
    {"DCBase", &TMTDCConverterEntries::DCBase},
    {"Tap", &TMTDCConverterEntries::Tap},
    {"MaxTap", &TMTDCConverterEntries::TapMax},
    {"MinTap", &TMTDCConverterEntries::TapMin},
    {"StepTap", &TMTDCConverterEntries::Step},
    {"SetPoint", &TMTDCConverterEntries::Setpoint},
    {"Margin", &TMTDCConverterEntries::Margin},
    {"DCPartFac", &TMTDCConverterEntries::ParticipationFactor},
    {"Voltage", &TMTDCConverterEntries::Voltage},
    {"FA", &TMTDCConverterEntries::Angle},
    {"DCCurrent", &TMTDCConverterEntries::DCCurrent},
    {"ConvP", &TMTDCConverterEntries::P},
    {"ConvQ", &TMTDCConverterEntries::Q},
};

// The form layout goes back through the reference parameter, ready for rows; the group box owns
// it.
QGroupBox* Group(QWidget* parent, const char* caption, QFormLayout*& form) {
  auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
  form = new QFormLayout(box);
  return box;
}

}  // namespace

TMTDCConvForm::TMTDCConvForm(QWidget* owner, int index, TMultiTerminalDC& record, TPowerSystem& ps)
    : TMTDCPartForm(owner, record, ps, "Multi-Terminal DC Converter Record") {
  setObjectName("MTDCConvForm");
  auto* root = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  acBus_ = new TKyDropDownCombo(this, "ACNum");
  top->addRow("AC Bus Number", acBus_);
  root->addLayout(top);
  pages_ = new QTabWidget(this);
  pages_->setUsesScrollButtons(false);  // every page title in view

  auto* convPage = new QWidget(pages_);
  auto* convLayout = new QVBoxLayout(convPage);
  auto* convForm = new QFormLayout;
  Row(convForm, convPage, "Number of Bridges", "NumBridges");
  Row(convForm, convPage, "Converter Type", "ConvType")->setMaxLength(1);
  convLayout->addLayout(convForm);
  // One variable serves all the groups: each call of Group points it at the newest box, so rows
  // must be added before the next call.
  QFormLayout* group = nullptr;
  convLayout->addWidget(Group(convPage, "Commutating Impedance", group));
  Row(group, convPage, "R", "RCom");
  Row(group, convPage, "X", "XCom");
  convLayout->addWidget(Group(convPage, "Firing Angle Limits", group));
  Row(group, convPage, "Maximum", "MaxFA");
  Row(group, convPage, "Minimum", "MinFA");
  convLayout->addStretch(1);
  pages_->addTab(convPage, "Converter Parameters");

  auto* xfPage = new QWidget(pages_);
  auto* xfLayout = new QVBoxLayout(xfPage);
  auto* xfForm = new QFormLayout;
  Row(xfForm, xfPage, "AC Base", "ACBase");
  Row(xfForm, xfPage, "Transformer Ratio", "XFRatio");
  Row(xfForm, xfPage, "DC Base", "DCBase");
  xfLayout->addLayout(xfForm);
  xfLayout->addWidget(Group(xfPage, "Tap Settings", group));
  Row(group, xfPage, "Tap", "Tap");
  Row(group, xfPage, "Tap Maximum", "MaxTap");
  Row(group, xfPage, "Tap Minimum", "MinTap");
  Row(group, xfPage, "Tap Step", "StepTap");
  xfLayout->addStretch(1);
  pages_->addTab(xfPage, "Transformer Parameters");

  auto* controlPage = new QWidget(pages_);
  auto* controlForm = new QFormLayout(controlPage);
  Row(controlForm, controlPage, "Setpoint", "SetPoint");
  Row(controlForm, controlPage, "Margin", "Margin");
  Row(controlForm, controlPage, "DC Participation Factor", "DCPartFac");
  Row(controlForm, controlPage, "Voltage", "Voltage");
  pages_->addTab(controlPage, "Control Parameters");

  auto* solvedPage = new QWidget(pages_);
  auto* solvedForm = new QFormLayout(solvedPage);
  // These four boxes are read-only, yet Read still collects their texts because they are in the
  // table.
  Row(solvedForm, solvedPage, "Firing Angle", "FA", true);
  Row(solvedForm, solvedPage, "DC Current", "DCCurrent", true);
  Row(solvedForm, solvedPage, "MW", "ConvP", true);
  Row(solvedForm, solvedPage, "MVAR", "ConvQ", true);
  pages_->addTab(solvedPage, "Solved Parameters");
  // The dialog opens on the solved values although they are the last page.
  pages_->setCurrentWidget(solvedPage);
  root->addWidget(pages_, 1);
  AddButtons(*root);

  acBus_->BeforeDropDown = [this] {
    QStringList items;
    // A converter without an AC bus has no number to offer and is left out of the list.
    for (const auto& c : record_.Converters())
      if (c->GetACBus()) items << QString::number(c->GetACBus()->GetBusNum());
    FillCombo(acBus_, items);
  };
  connect(acBus_->lineEdit(), &QLineEdit::returnPressed, this, &TMTDCConvForm::ACBusEntered);
  connect(acBus_, &QComboBox::activated, this, [this] { ACBusEntered(); });
  // editingFinished comes on Enter and when the box loses focus, so these reactions run once per
  // entry and not per keystroke.
  connect(Edit("ConvType"), &QLineEdit::editingFinished, this, &TMTDCConvForm::TypeEntered);
  connect(Edit("ACBase"), &QLineEdit::editingFinished, this, &TMTDCConvForm::ACBaseEntered);
  connect(Edit("DCBase"), &QLineEdit::editingFinished, this, &TMTDCConvForm::DCBaseEntered);
  connect(Edit("XFRatio"), &QLineEdit::editingFinished, this, &TMTDCConvForm::RatioEntered);
  // Focus entering one of these three boxes is when the values before an edit are recorded; see
  // eventFilter.
  for (const char* name : {"ACBase", "DCBase", "XFRatio"}) Edit(name)->installEventFilter(this);
  LoadConverter(index);
}

bool TMTDCConvForm::eventFilter(QObject* watched, QEvent* event) {
  // The filter is installed on the base and ratio boxes alone, so each FocusIn seen here is about
  // to start an edit of one of them. The event is passed on afterwards, so the box still takes the
  // focus.
  if (event->type() == QEvent::FocusIn) BaseFieldEntered();
  return TMTDCPartForm::eventFilter(watched, event);
}

void TMTDCConvForm::LoadConverter(int index) {
  const TMTDCConvList& list = record_.Converters();
  const TMTDCConverter* c = index >= 0 && index < list.Count() ? list.GetItem(index) : nullptr;
  // A new converter and one without an AC bus both get 0 here; the texts shown still come from the
  // converter when there is one.
  shown_ = c && c->GetACBus() ? c->GetACBus()->GetBusNum() : 0;
  Show(LoadMTDCConverterEntries(c));
}

void TMTDCConvForm::Show(const TMTDCConverterEntries& e) {
  ShowInCombo(acBus_, ToQ(e.ACBus));
  for (const TConvField& f : kConvFields) {
    QLineEdit* edit = Edit(f.Name);
    // Signals are off so that filling the boxes does not look like typing.
    edit->blockSignals(true);
    edit->setText(ToQ(e.*f.Text));
    edit->blockSignals(false);
  }
  // The bases just shown become the starting values. Otherwise the next edit would be worked out
  // from those of the converter shown before.
  BaseFieldEntered();
}

// Collects the texts as typed, without checking them; accepting or refusing them is left to the
// save.
TMTDCConverterEntries TMTDCConvForm::Read() const {
  TMTDCConverterEntries e;
  e.ACBus = acBus_->currentText().toStdString();
  for (const TConvField& f : kConvFields) e.*f.Text = Edit(f.Name)->text().toStdString();
  return e;
}

void TMTDCConvForm::ACBusEntered() {
  const int number = Number(acBus_);
  // There are three outcomes. A bus with a converter in this record loads that converter. A bus of
  // the case without one changes nothing, so the number stays as an entry for the converter shown.
  // A number that is not in the case brings a message and an empty new converter.
  if (ps_.GetBusByNumber(number)) {
    if (const TMTDCConverter* c = record_.Converters().FindByACBusNumber(number)) {
      shown_ = number;
      Show(LoadMTDCConverterEntries(c));
    }
    return;
  }
  const QString typed = acBus_->currentText();
  Tell(GetMsgText("MTDCConvDlg", "KYS_Msg_ACbusnumberdoesnotexistinthecaseError:1") + Text(typed) +
       GetMsgText("MTDCConvDlg", "KYS_Msg_ACbusnumberdoesnotexistinthecaseError:2"));
  // The key is reset together with the boxes; otherwise OK would apply the empty entries to the
  // converter shown before.
  shown_ = 0;
  Show(LoadMTDCConverterEntries(nullptr));
}

void TMTDCConvForm::TypeEntered() {
  // Replaces the typed letter by its normalized form, so the user sees the type that will be
  // saved.
  Edit("ConvType")->setText(ToQ(NormalizedConverterType(Edit("ConvType")->text().toStdString())));
}

void TMTDCConvForm::BaseFieldEntered() {
  // Hands over all three texts together, because the answer to an edit of one depends on what the
  // others held before it.
  bases_.Enter(Edit("ACBase")->text().toStdString(), Edit("DCBase")->text().toStdString(),
               Edit("XFRatio")->text().toStdString());
}

void TMTDCConvForm::ACBaseEntered() {
  // An edited AC or DC base rewrites the ratio, and an edited ratio can rewrite the DC base; the
  // AC base is not rewritten by any of them. setText does not raise editingFinished, so the
  // handlers do not set each other off.
  Edit("XFRatio")->setText(ToQ(bases_.OnACBase(Edit("ACBase")->text().toStdString())));
}

void TMTDCConvForm::DCBaseEntered() {
  Edit("XFRatio")->setText(ToQ(bases_.OnDCBase(Edit("DCBase")->text().toStdString())));
}

void TMTDCConvForm::RatioEntered() {
  std::string ratio;
  // Two results come back: the ratio text to show, through the reference, and the DC base. An
  // empty DC base means the box keeps its text.
  const std::string dcBase = bases_.OnRatio(Edit("XFRatio")->text().toStdString(), ratio);
  Edit("XFRatio")->setText(ToQ(ratio));
  if (!dcBase.empty()) Edit("DCBase")->setText(ToQ(dcBase));
}

bool TMTDCConvForm::ApplyChanges() {
  // Normalizes the type once more, for an apply that comes while the type box still has the focus
  // and has not reported its entry.
  TypeEntered();
  if (!SaveMTDCConverterEntries(ps_, record_, shown_, Read(), Port())) return false;
  // The converter is now found under the typed AC bus, so a further apply must use that number as
  // its key.
  shown_ = Number(acBus_);
  return true;
}

// ---- DC line ----------------------------------------------------------------------------

TMTDCLineForm::TMTDCLineForm(QWidget* owner, int index, TMultiTerminalDC& record, TPowerSystem& ps)
    : TMTDCPartForm(owner, record, ps, "Multi-Terminal DC Line Record") {
  setObjectName("MTDCLineForm");
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // The three boxes depend on each other in this order: the To list is built for the typed From
  // bus, and the circuit list for both ends.
  from_ = new TKyDropDownCombo(this, "FromBusCombo");
  to_ = new TKyDropDownCombo(this, "ToBusCombo");
  circuit_ = new TKyDropDownCombo(this, "CircuitCombo");
  form->addRow("From DC Bus Number", from_);
  form->addRow("To DC Bus Number", to_);
  form->addRow("DC Circuit", circuit_);
  Row(form, this, "DC Resistance", "RdcEdit");
  Row(form, this, "DC Inductance", "LdcEdit");
  root->addLayout(form);
  root->addStretch(1);
  AddButtons(*root);

  from_->BeforeDropDown = [this] { FromDropDown(); };
  to_->BeforeDropDown = [this] { ToDropDown(); };
  circuit_->BeforeDropDown = [this] { CircuitDropDown(); };
  connect(from_->lineEdit(), &QLineEdit::returnPressed, this, &TMTDCLineForm::FromEntered);
  connect(from_, &QComboBox::activated, this, [this] { FromEntered(); });
  connect(to_->lineEdit(), &QLineEdit::returnPressed, this, &TMTDCLineForm::ToEntered);
  connect(to_, &QComboBox::activated, this, [this] { ToEntered(); });
  connect(circuit_->lineEdit(), &QLineEdit::returnPressed, this, &TMTDCLineForm::CircuitEntered);
  connect(circuit_, &QComboBox::activated, this, [this] { CircuitEntered(); });
  LoadLine(index);
}

int TMTDCLineForm::FromNumber() const { return Number(from_); }
int TMTDCLineForm::ToNumber() const { return Number(to_); }

void TMTDCLineForm::LoadLine(int index) {
  const TMTDCLineList& lines = record_.Lines();
  // With no DC buses in the record a line has no ends to show, so the dialog starts on a new line
  // whatever the index.
  Show(record_.Buses().Count() > 0 && index >= 0 && index < lines.Count() ? lines.GetItem(index) : nullptr);
}

void TMTDCLineForm::Show(const TMTDCLine* line) {
  // No key is kept here. From, To and circuit as they stand in the boxes name the line when it is
  // saved.
  const TMTDCLineEntries e = LoadMTDCLineEntries(line);
  ShowInCombo(from_, ToQ(e.From));
  ShowInCombo(to_, ToQ(e.To));
  ShowInCombo(circuit_, ToQ(e.Circuit));
  Edit("RdcEdit")->setText(ToQ(e.R));
  Edit("LdcEdit")->setText(ToQ(e.L));
}

void TMTDCLineForm::FromDropDown() {
  QStringList items;
  // This list depends on the record alone, so it is built at each opening and needs no flag.
  for (int n : MTDCLineEndNumbers(record_)) items << QString::number(n);
  FillCombo(from_, items);
}

void TMTDCLineForm::ToDropDown() {
  // A list built once is kept until FromEntered clears the flag, so opening it again costs no
  // search.
  if (toBuilt_) return;
  QStringList items;
  for (int n : MTDCLineFarEnds(record_, FromNumber())) items << QString::number(n);
  FillCombo(to_, items);
  // An empty result does not count as built: the message appears, the popup stays shut, and the
  // next opening searches again.
  toBuilt_ = !items.isEmpty();
  if (!toBuilt_)
    Tell(GetMsgText("MTDCLineDlg", "KYS_Msg_NoDCconnectionsfoundtoDCbusNolisttobuildError:1") +
         Text(from_->currentText()) +
         GetMsgText("MTDCLineDlg", "KYS_Msg_NoDCconnectionsfoundtoDCbusNolisttobuildError:2"));
}

void TMTDCLineForm::CircuitDropDown() {
  // Works like the To list, but is cleared by a new entry at either end: changing From resets both
  // lists, changing To resets this one alone.
  if (circuitBuilt_) return;
  QStringList items;
  for (const std::string& c : MTDCLineCircuits(record_, FromNumber(), ToNumber())) items << ToQ(c);
  FillCombo(circuit_, items);
  circuitBuilt_ = !items.isEmpty();
  if (!circuitBuilt_)
    Tell(GetMsgText("MTDCLineDlg", "KYS_Msg_NoDCconnectionsfoundfrombustoNolisttobuildError:1") +
         Text(from_->currentText()) +
         GetMsgText("MTDCLineDlg", "KYS_Msg_NoDCconnectionsfoundfrombustoNolisttobuildError:2") +
         Text(to_->currentText()) +
         GetMsgText("MTDCLineDlg", "KYS_Msg_NoDCconnectionsfoundfrombustoNolisttobuildError:3"));
}

void TMTDCLineForm::FromEntered() {
  // Another From bus: the lists after it are built anew.
  toBuilt_ = circuitBuilt_ = false;
  const QString typed = from_->currentText();
  // From alone is enough for the search; the line found then fills To and circuit as well.
  if (const TMTDCLine* line = FindMTDCLineAt(record_, FromNumber())) {
    Show(line);
    return;
  }
  Tell(GetMsgText("MTDCLineDlg", "KYS_Msg_DClinewithbusnumberdoesnotexistError:1") + Text(typed) +
       GetMsgText("MTDCLineDlg", "KYS_Msg_DClinewithbusnumberdoesnotexistError:2"));
}

void TMTDCLineForm::ToEntered() {
  // The To list depends on From and remains valid; the circuits belong to the pair of ends and
  // must be looked up again.
  circuitBuilt_ = false;
  // No circuit is given here, so the pair of ends decides which line is shown.
  if (const TMTDCLine* line = FindMTDCLineEitherWay(record_, FromNumber(), ToNumber(), "")) {
    Show(line);
    return;
  }
  Tell(GetMsgText("MTDCLineDlg", "KYS_Msg_DClinewithbusnumberdoesnotexistError:1") + Text(from_->currentText()) +
       GetMsgText("MTDCLineDlg", "KYS_Msg_DClinewithbusnumberdoesnotexistError:2"));
}

void TMTDCLineForm::CircuitEntered() {
  const std::string circuit = TrimBlank(circuit_->currentText().toStdString());
  // An empty circuit goes straight to the message. Passed on, it would repeat the search of
  // ToEntered and show a line the user did not name.
  if (!circuit.empty())
    if (const TMTDCLine* line = FindMTDCLineEitherWay(record_, FromNumber(), ToNumber(), circuit)) {
      Show(line);
      return;
    }
  // The four caption pieces enclose the From bus, the To bus and the circuit as typed.
  Tell(GetMsgText("MTDCLineDlg", "KYS_Msg_DClinefromtoCktdoesnotexistError:1") + Text(from_->currentText()) +
       GetMsgText("MTDCLineDlg", "KYS_Msg_DClinefromtoCktdoesnotexistError:2") + Text(to_->currentText()) +
       GetMsgText("MTDCLineDlg", "KYS_Msg_DClinefromtoCktdoesnotexistError:3") + Text(circuit_->currentText()) +
       GetMsgText("MTDCLineDlg", "KYS_Msg_DClinefromtoCktdoesnotexistError:4"));
}

bool TMTDCLineForm::ApplyChanges() {
  TMTDCLineEntries e;
  e.From = from_->currentText().toStdString();
  e.To = to_->currentText().toStdString();
  e.Circuit = circuit_->currentText().toStdString();
  e.R = Edit("RdcEdit")->text().toStdString();
  e.L = Edit("LdcEdit")->text().toStdString();
  // A refusal is reported through the port, and the false result keeps the dialog open in OKClick.
  return SaveMTDCLineEntries(ps_, record_, e, Port());
}

}  // namespace ky
