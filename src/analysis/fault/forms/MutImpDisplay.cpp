// The mutual impedance dialog (see MutImpDisplay.h).
#include "analysis/fault/forms/MutImpDisplay.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <functional>

#include "analysis/fault/MutualImpedanceEdit.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "network/records/MutualImpedance.h"
#include "oneline/caseview/ElementChoices.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Lets a user view and edit one mutual impedance between two lines, each named by its two buses
// and a circuit. Load writes a record into the fields, and Save turns the fields into an entry for
// SaveCoupling. Once all six identifier boxes hold text, an edit to one of them makes FindTyped
// look for a matching coupling, which then becomes the current record and is loaded. The loading_
// flag keeps Load's own writes from starting that search, and saved_ carries a successful save
// through to the dialog's result.
constexpr const char* kMutImpDisplaySection = "MutImpDlg";

// Trimming removes the padding that the width can add, so the edit field holds only the digits.
QString Number(int width, int decimals, double value) {
  return QString::fromStdString(FormatRealWithDecimals(width, decimals, value)).trimmed();
}

// Reads only up to the first space, so "12 North" gives 12; text that does not start with a number
// gives 0.
int FirstNumber(const QComboBox* box) { return ShortStrToIntDef(box->currentText().trimmed().section(' ', 0, 0).toStdString(), 0); }

// Blank or unreadable text counts as 0.
float Real(const QLineEdit* edit) {
  return static_cast<float>(ShortStrToRealDef(edit->text().trimmed().toStdString(), 0));
}

// A box that is given its items each time it drops down.
class TMutImpIDBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void(QComboBox&)> BeforeDropDown;
  // The callback has to run before the base call, so that the popup opens with the new items.
  void showPopup() override {
    if (BeforeDropDown) BeforeDropDown(*this);
    QComboBox::showPopup();
  }
};

}  // namespace

void TMutImpDisplay::FillCircuits(int line, QComboBox& box) const {
  const TBus* from = case_.GetBusByNumber(FirstNumber(ids_[line * 3]));
  const TBus* to = case_.GetBusByNumber(FirstNumber(ids_[line * 3 + 1]));
  if (!from || !to) return;
  TKyChoiceBox circuits;
  FillBusDeviceIDComboBox(&circuits, 0, *from, to);
  // The text typed stays; the list offers the circuits of the branches between the buses.
  const QSignalBlocker quiet(box);
  // Clearing and refilling an editable box changes its text, so the text is taken first and put
  // back last. The blocker keeps these passing changes from reaching FindTyped, which could load
  // another record.
  const QString shown = box.currentText();
  box.clear();
  for (const TKyChoiceItem& item : circuits.Items) box.addItem(QString::fromStdString(item.Text));
  box.setEditText(shown);
}

TMutImpDisplay::TMutImpDisplay(QWidget* owner, TPowerSystem& ownerCase, TMutualImpSC* record)
    : TRootDialogNonKyForm(owner), case_(ownerCase), record_(record) {
  setWindowTitle("Mutual Impedance Record");
  auto* layout = new QVBoxLayout(this);
  for (int line = 0; line < 2; ++line) {
    auto* group = new QGroupBox(line == 0 ? "Line 1 Identifier(s)" : "Line 2 Identifier(s)", this);
    auto* form = new QFormLayout(group);
    const char* const captions[] = {"From Bus", "To Bus", "ID"};
    for (int k = 0; k < 3; ++k) {
      // A reference to the slot, so that assigning box below stores the widget in ids_.
      QComboBox*& box = ids_[line * 3 + k];
      if (k == 2) {
        auto* circuits = new TMutImpIDBox(group);
        circuits->BeforeDropDown = [this, line](QComboBox& ids) { FillCircuits(line, ids); };
        box = circuits;
      } else {
        box = new QComboBox(group);
      }
      box->setEditable(true);
      form->addRow(captions[k], box);
      connect(box, &QComboBox::editTextChanged, this, [this](const QString&) { FindTyped(); });
    }
    layout->addWidget(group);
  }
  auto* parameters = new QGroupBox("Parameters", this);
  auto* form = new QFormLayout(parameters);
  r_ = new QLineEdit(parameters);
  x_ = new QLineEdit(parameters);
  form->addRow("Mutual R:", r_);
  form->addRow("Mutual X:", x_);
  const char* const rangeCaptions[] = {"Line 1 Start", "Line 1 End", "Line 2 Start", "Line 2 End"};
  for (int k = 0; k < 4; ++k) {
    ranges_[k] = new QLineEdit(parameters);
    form->addRow(rangeCaptions[k], ranges_[k]);
  }
  layout->addWidget(parameters);
  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton("OK", this);
  save_ = new QPushButton("Save", this);
  auto* cancel = new QPushButton("Cancel", this);
  buttons->addWidget(ok_);
  buttons->addWidget(save_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(save_, &QPushButton::clicked, this, [this] { Save(true); });
  // The dialog closes whether or not this save succeeds. The result is Accepted if any save
  // succeeded while it was open, so Cancel after Save also answers Accepted.
  connect(ok_, &QPushButton::clicked, this, [this] {
    Save(false);
    done(saved_ ? QDialog::Accepted : QDialog::Rejected);
  });
  connect(cancel, &QPushButton::clicked, this, [this] { done(saved_ ? QDialog::Accepted : QDialog::Rejected); });
  // Comes last because it writes to fields created above.
  Load();
}

// Without a record the identifiers stay untouched, R and X show zero and both ranges run from 0 to
// 1. Save reads these texts back, so the decimals shown here limit the precision of what is
// stored.
void TMutImpDisplay::Load() {
  loading_ = true;
  if (record_) {
    const TMutualImpSC& r = *record_;
    const QString texts[6] = {QString::number(r.Line1From), QString::number(r.Line1To),
                              QString::fromStdString(r.Line1Circuit), QString::number(r.Line2From),
                              QString::number(r.Line2To), QString::fromStdString(r.Line2Circuit)};
    for (int k = 0; k < 6; ++k) ids_[k]->setEditText(texts[k]);
  }
  r_->setText(Number(7, 5, record_ ? record_->R : 0));
  x_->setText(Number(7, 5, record_ ? record_->X : 0));
  const float ranges[4] = {record_ ? record_->Range1Start : 0.0F, record_ ? record_->Range1End : 1.0F,
                           record_ ? record_->Range2Start : 0.0F, record_ ? record_->Range2End : 1.0F};
  for (int k = 0; k < 4; ++k) ranges_[k]->setText(Number(5, 3, ranges[k]));
  loading_ = false;
}

// A match replaces everything in the fields, including values typed but not saved; without a match
// the fields and record_ stay as they are.
void TMutImpDisplay::FindTyped() {
  if (loading_) return;
  for (const QComboBox* box : ids_)
    if (box->currentText().trimmed().isEmpty()) return;
  TMutualImpedanceEntry e;
  e.From1 = FirstNumber(ids_[0]);
  e.To1 = FirstNumber(ids_[1]);
  e.Circuit1 = ids_[2]->currentText().trimmed().toStdString();
  e.From2 = FirstNumber(ids_[3]);
  e.To2 = FirstNumber(ids_[4]);
  e.Circuit2 = ids_[5]->currentText().trimmed().toStdString();
  if (TMutualImpSC* found = FindCoupling(case_, e)) {
    record_ = found;
    Load();
  }
}

// The entry is built from the fields alone, and record_ changes only on success. A missing branch
// is always reported, but having nothing to save is reported only when tellWhy is set, so OK can
// close quietly on an empty entry.
bool TMutImpDisplay::Save(bool tellWhy) {
  TMutualImpedanceEntry e;
  e.From1 = FirstNumber(ids_[0]);
  e.To1 = FirstNumber(ids_[1]);
  e.Circuit1 = ids_[2]->currentText().trimmed().toStdString();
  e.From2 = FirstNumber(ids_[3]);
  e.To2 = FirstNumber(ids_[4]);
  e.Circuit2 = ids_[5]->currentText().trimmed().toStdString();
  e.R = Real(r_);
  e.X = Real(x_);
  e.Start1 = Real(ranges_[0]);
  e.End1 = Real(ranges_[1]);
  e.Start2 = Real(ranges_[2]);
  e.End2 = Real(ranges_[3]);
  TMutualImpSC* saved = nullptr;
  switch (SaveCoupling(case_, e, &saved)) {
    case TMutualSaveResult::Saved:
      record_ = saved;
      saved_ = true;
      return true;
    case TMutualSaveResult::BranchMissing:
      KyMessageDlg(GetMsgText(kMutImpDisplaySection, "KYS_Msg_Atleastonelineinthesetwasnotfound"), KyDlgError, KyBtnOK, 0,
                   KyResultOK, true);
      return false;
    case TMutualSaveResult::NothingToSave:
      if (tellWhy)
        KyMessageDlg(GetMsgText(kMutImpDisplaySection, "KYS_Msg_Nomutualimpedancevaluesenterednothingtosave"), KyDlgError,
                     KyBtnOK, 0, KyResultOK, true);
      return false;
  }
  return false;
}

}  // namespace ky
