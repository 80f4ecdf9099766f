/*
 * Builds and runs a dialog that shows one multi-terminal DC record at a time. LoadRecord is the
 * way in for data: the constructor, the spin buttons, the number box, a tab change, a part edit
 * and a case change all end there. SaveClick is the way out for the mode, the status and the
 * custom page, while a controlling converter goes into the record as soon as it is entered. The
 * record is looked up by recordIndex_ at each use, and enteredMode_ and enteredStatus_ hold what
 * was last loaded or saved.
 */
#include "dialogs/dclines/forms/MTDCForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/sensitivity/forms/CaseChangeResponder.h"
#include "case/PowerSystem.h"
#include "dialogs/dclines/MTDCPartGrids.h"
#include "dialogs/dclines/forms/DCDialogWidgets.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/forms/CaseGridForms.h"
#include "grids/forms/KyStringGridView.h"
#include "network/ElementUnitHelpers.h"
#include "network/dc/MultiTerminalDC.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The size the dialog had when it last closed, for the next one.
QSize& RememberedSize() {
  // 620 by 400 serves until a first dialog closes; done() then writes its size through the
  // returned reference.
  static QSize size(620, 400);
  return size;
}

}  // namespace

TMTDCForm::TMTDCForm(QWidget* owner, int recordIndex, TPowerSystem& ps) : QDialog(owner), ps_(ps) {
  setObjectName("MTDCForm");
  setWindowTitle("Multi-Terminal DC Record");
  resize(RememberedSize());
  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* numberForm = new QFormLayout;
  number_ = new QComboBox(this);
  number_->setObjectName("RecordNum");
  number_->setEditable(true);
  QToolButton *down = nullptr, *up = nullptr;
  QHBoxLayout* spin = SpinButtons(this, down, up);
  spin->insertWidget(0, number_, 1);
  numberForm->addRow("Record Number", spin);
  // The record's number and status, its counts and its control side by side, so that the
  // part pages below keep most of the height.
  auto* left = new QVBoxLayout;
  left->addLayout(numberForm);
  left->addWidget(RadioBox(this, "MTDC Network Status", "StatusRG", {"Open", "Closed"}, status_));
  left->addStretch(1);
  top->addLayout(left, 1);
  auto* counts = new QGroupBox("Number of Devices", this);
  auto* countsLayout = new QFormLayout(counts);
  buses_ = NamedEdit(counts, "NumDCBuses", true);
  converters_ = NamedEdit(counts, "NumConv", true);
  lines_ = NamedEdit(counts, "NumDCLines", true);
  countsLayout->addRow("DC Buses", buses_);
  countsLayout->addRow("Converters", converters_);
  countsLayout->addRow("DC Lines", lines_);
  top->addWidget(counts, 1);
  auto* control = new QGroupBox("Control", this);
  auto* controlLayout = new QVBoxLayout(control);
  controlLayout->addWidget(RadioBox(control, "Mode", "ControlMode", {"Blocked", "Power", "Current"}, mode_));
  auto* convForm = new QFormLayout;
  control_ = NamedEdit(control, "ControlConv");
  convForm->addRow("Controlling Converter", control_);
  controlLayout->addLayout(convForm);
  top->addWidget(control, 1);
  root->addLayout(top);
  pages_ = new QTabWidget(this);
  // The position in grids_ is also the tab index that LoadRecord uses and the part kind that
  // PartGrid casts, so the three orders must stay the same.
  grids_[0] = KyMakeGrid<TKyMTDCBusStringGrid>(&ps_, 75);
  grids_[1] = KyMakeGrid<TKyMTDCConverterStringGrid>(&ps_, 50);
  grids_[2] = KyMakeGrid<TKyMTDCLineStringGrid>(&ps_, 75);
  const char* titles[] = {"DC Buses", "DC Converters", "DC Lines"};
  for (std::size_t i = 0; i < grids_.size(); ++i) {
    // A part dialog writes into the record at once, so the counts above have to be read again.
    grids_[i]->OnPartsChanged = [this] { ReloadRecord(); };
    auto* view = new TKyStringGridView(*grids_[i], pages_);
    view->setObjectName(QString::fromUtf8(titles[i]));
    pages_->addTab(view, QString::fromUtf8(titles[i]));
  }
  // This tab comes after the grids, at index 3, which LoadRecord's range check leaves out of the
  // grid refresh.
  custom_ = new TfrmKyDataObject(TMultiTerminalDC::StaticClass(), pages_);
  pages_->addTab(custom_, "Custom");
  root->addWidget(pages_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKBtn");
  ok->setDefault(true);
  auto* save = new QPushButton("Save", this);
  save->setObjectName("SaveBtn");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("CancelBtn");
  for (QPushButton* b : {ok, save, cancel}) buttons->addWidget(b);
  root->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &TMTDCForm::OKClick);
  connect(save, &QPushButton::clicked, this, &TMTDCForm::SaveClick);
  connect(cancel, &QPushButton::clicked, this, &TMTDCForm::CancelClick);
  connect(down, &QToolButton::clicked, this, &TMTDCForm::SpinDown);
  connect(up, &QToolButton::clicked, this, &TMTDCForm::SpinUp);
  connect(number_->lineEdit(), &QLineEdit::returnPressed, this, &TMTDCForm::RecordNumberEntered);
  connect(number_, &QComboBox::activated, this, [this] { RecordNumberEntered(); });
  connect(control_, &QLineEdit::editingFinished, this, &TMTDCForm::ControlConverterEntered);
  // Connected after the tabs are added, because adding the first one already raises
  // currentChanged. The reload is what fills a grid when its page comes into view.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { ReloadRecord(); });

  // The load writes through the box, button group and grid pointers, so it has to follow their
  // creation.
  LoadRecord(recordIndex);
  // Change events come on a worker thread: the responder hands the reload to this dialog's
  // thread, where a closed dialog does nothing.
  responder_ = KyListenToCaseChanges(this, [this] {
    if (closed_) return;
    ++changeReloads_;
    ReloadRecord();
  });
}

TMTDCForm::~TMTDCForm() {
  // Listening ends first, so that no reload is started on a dialog whose pages are going away.
  KyStopCaseChanges(responder_);
  // The views go before the grids they show.
  delete pages_;
  // LoadRecord tests this pointer before it asks for the current page.
  pages_ = nullptr;
}

// Null means that no record has this index; LoadRecord takes that as the request for a new one.
TMultiTerminalDC* TMTDCForm::Record() const { return ps_.MTDCRecords().GetItem(recordIndex_); }

QLineEdit* TMTDCForm::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

void TMTDCForm::FillNumberList() {
  // Clearing and refilling an editable box changes its text, so the typed text is kept and put
  // back with signals off.
  const QString typed = number_->currentText();
  number_->blockSignals(true);
  number_->clear();
  const TMTDCList& list = ps_.MTDCRecords();
  for (int i = 0; i < list.Count(); ++i) number_->addItem(QString::number(list.GetItem(i)->GetNumber()));
  number_->setEditText(typed);
  number_->blockSignals(false);
}

// Fills the whole dialog from the record at the index. With three records, index 2 shows the last
// one and index 3 inserts a fourth.
void TMTDCForm::LoadRecord(int index) {
  recordIndex_ = index;
  TMultiTerminalDC* record = Record();
  if (!record) {
    record = InsertMTDCRecord(ps_);
    if (!record) return;
    // CancelClick takes this record out again unless a save has cleared the pointer.
    inserted_ = record;
    // The index is asked of the list, not assumed to be the one requested.
    recordIndex_ = MTDCRecordIndex(ps_, record);
  }
  const TMTDCRecordEntries e = LoadMTDCRecordEntries(*record);
  FillNumberList();
  // Neither call leads back to RecordNumberEntered: activated is raised for user picks and
  // returnPressed for the Enter key.
  number_->setCurrentIndex(recordIndex_);
  number_->setEditText(ToQ(e.Number));
  buses_->setText(ToQ(e.DCBuses));
  converters_->setText(ToQ(e.Converters));
  lines_->setText(ToQ(e.DCLines));
  // The clamp keeps button() from answering null for a mode without a button: mode 5 checks button
  // 2, mode -1 checks button 0.
  mode_->button(std::clamp(e.Mode, 0, 2))->setChecked(true);
  enteredMode_ = e.Mode;
  control_->blockSignals(true);
  control_->setText(ToQ(e.ControlConverter));
  control_->blockSignals(false);
  // A status other than 1 shows as Open.
  status_->button(e.Status == 1 ? 1 : 0)->setChecked(true);
  enteredStatus_ = e.Status;
  // The custom page keeps what was typed while the same record reloads.
  if (record != customOf_) {
    custom_->LoadFromObject(record);
    customOf_ = record;
  }
  // Each grid learns of the record, but just the one in view is refreshed; the others wait until
  // their tab is chosen.
  for (auto& grid : grids_) grid->SetRecordList(record);
  if (pages_)
    if (const int page = pages_->currentIndex(); page >= 0 && page < static_cast<int>(grids_.size()))
      grids_[static_cast<std::size_t>(page)]->RefreshData();
}

bool TMTDCForm::SaveClick() {
  TMultiTerminalDC* record = Record();
  if (!record) return false;
  // The check comes before any write, so a refused custom entry leaves the record as it was.
  if (const std::u16string refused = custom_->Check(); !refused.empty()) {
    port_->ShowMessage(refused);
    pages_->setCurrentWidget(custom_);
    return false;
  }
  // The entries are read anew and only mode and status are replaced, so the other values are
  // passed on as the record has them now.
  TMTDCRecordEntries e = LoadMTDCRecordEntries(*record);
  e.Mode = mode_->checkedId();
  e.Status = status_->checkedId();
  SaveMTDCRecordEntries(ps_, *record, e, enteredMode_, enteredStatus_);
  // The saved values become the new baseline: Cancel right after Save finds no changed mode and
  // does not ask.
  enteredMode_ = e.Mode;
  enteredStatus_ = e.Status;
  if (custom_->Edited()) {
    custom_->SaveToObject(*record);
    // Loaded again so that the page shows the values as the record now holds them.
    custom_->LoadFromObject(record);
    ps_.SetModified(true);
  }
  inserted_ = nullptr;  // a saved record stays
  return true;
}

void TMTDCForm::OKClick() {
  if (SaveClick()) accept();
}

void TMTDCForm::CancelClick() {
  // Agreeing goes on with the cancel; declining saves and closes instead, and a refused save keeps
  // the dialog open. A record loaded as Power (1) and switched to Current (2) brings the question.
  if (mode_->checkedId() != enteredMode_ &&
      !port_->Confirm(GetMsgText("MTDCDlg", "KYS_Msg_ModehasbeenchangedCancel"))) {
    if (SaveClick()) accept();
    return;
  }
  // A record this dialog inserted and nobody saved leaves with the dialog.
  if (inserted_ && MTDCRecordIndex(ps_, inserted_) >= 0) ps_.DeleteMTDC(inserted_);
  inserted_ = nullptr;
  reject();
}

void TMTDCForm::SpinUp() {
  // The upper bound keeps the spin from running into an insert: with three records, index 2 gives
  // min(3, 2) and stays at 2.
  LoadRecord(std::min(recordIndex_ + 1, std::max(0, ps_.MTDCCount() - 1)));
}

void TMTDCForm::SpinDown() { LoadRecord(std::max(recordIndex_ - 1, 0)); }

void TMTDCForm::RecordNumberEntered() {
  const std::string typed = number_->currentText().toStdString();
  // Text that is no integer is looked up as number 0. A number without a record brings a message
  // and leaves the shown record in place.
  const int number = ReadEntryInteger(typed).value_or(0);
  if (TMultiTerminalDC* record = ps_.GetMTDCByNumber(number)) {
    LoadRecord(MTDCRecordIndex(ps_, record));
    return;
  }
  port_->ShowMessage(MTDCRecordMissingText(typed));
}

void TMTDCForm::ControlConverterEntered() {
  TMultiTerminalDC* record = Record();
  if (!record) return;
  // This writes without waiting for Save. When the entry is refused, the box goes back to the
  // number the record still has.
  if (!SetMTDCControlConverter(ps_, *record, control_->text().toStdString(), *port_))
    control_->setText(QString::number(record->GetControlBusNumber(false)));
}

void TMTDCForm::done(int result) {
  // accept() and reject() both pass through here. The flag makes a case change that is delivered
  // later do nothing.
  closed_ = true;
  RememberedSize() = size();
  QDialog::done(result);
}

}  // namespace ky
