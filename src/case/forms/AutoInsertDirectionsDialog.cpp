// The automatic insertion of directions (see AutoInsertDirectionsDialog.h).
#include "case/forms/AutoInsertDirectionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "ui/MessageSink.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

constexpr int kHelpContext = 1433;
// The position in this list is the type number: it becomes the button id, the result of
// DirectionType and the type handed to AutoInsertDirections. Reordering the captions would change
// what gets inserted.
constexpr const char* kTypes[] = {"Area to Slack ", "Zone to Slack", "Injection Group to Slack",
                                  "Area to Area", "Zone to Zone", "Inj. Group to Inj. Group"};

// Injection group types take no area or zone display filter, so the filter box is disabled and
// ignored for them.
bool IsInjectionGroupType(int type) { return type == 2 || type == 5; }

}  // namespace

TAutoInsertDirections::TAutoInsertDirections(QWidget* owner, TPowerSystem& ownerCase)
    : TRootDialogForm(owner), case_(ownerCase) {
  setWindowTitle("Auto Insertion of Directions");
  setModal(true);
  setProperty("helpContext", kHelpContext);
  auto* typeBox = new QGroupBox("Type of Direction", this);
  auto* typeLayout = new QVBoxLayout(typeBox);
  types_ = new QButtonGroup(this);
  for (int i = 0; i < 6; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(kTypes[i]).trimmed(), typeBox);
    types_->addButton(radio, i);
    typeLayout->addWidget(radio);
  }
  types_->button(0)->setChecked(true);

  start_ = new TKyLongUpDownEdit(this);
  start_->SetMaxValue(2147483647);
  start_->SetMinValue(-2147483647);
  start_->SetValue(case_.MaxDirectionNumber() + 1);
  increment_ = new TKyLongUpDownEdit(this);
  increment_->SetMaxValue(2147483647);
  increment_->SetMinValue(-2147483647);
  increment_->SetValue(1);
  auto* numbers = new QFormLayout;
  numbers->addRow("Starting Number", start_);
  numbers->addRow("Increment By", increment_);
  deleteExisting_ = new QCheckBox("Delete Existing Directions", this);
  onlyFiltered_ = new QCheckBox("Only Insert  for Areas or Zones with Display Filters Set", this);

  insert_ = new QPushButton("Insert Directions", this);
  insert_->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  auto* help = new QPushButton("Help", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(insert_);
  buttons->addWidget(cancel);
  buttons->addWidget(help);

  auto* right = new QVBoxLayout;
  right->addLayout(numbers);
  right->addWidget(deleteExisting_);
  right->addWidget(onlyFiltered_);
  right->addStretch(1);
  auto* body = new QHBoxLayout;
  body->addWidget(typeBox);
  body->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);

  // idClicked comes from user clicks only, not from setChecked. The constructor and
  // SetDirectionType therefore call TypeChanged themselves.
  connect(types_, &QButtonGroup::idClicked, this, [this](int) { TypeChanged(); });
  connect(insert_, &QPushButton::clicked, this, [this] {
    // Zero inserted directions still close the dialog; only -1, the declined question, keeps it
    // open.
    if (InsertDirections() >= 0) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [] { KyShowMessage(GetMsgText("KySGStringsForm", "KYS_Msg_Errorhelptopicnotfound"), false); });
  // Must come after onlyFiltered_ has been created, which it enables or disables.
  TypeChanged();
}

// checkedId is -1 when no button is checked, which reads as type 0.
int TAutoInsertDirections::DirectionType() const { return types_->checkedId() < 0 ? 0 : types_->checkedId(); }

void TAutoInsertDirections::SetDirectionType(int type) {
  // A number without a button, such as 6, leaves the choice as it was.
  if (QAbstractButton* button = types_->button(type)) button->setChecked(true);
  TypeChanged();
}

// Disabling the box doesn't clear its check mark. That keeps the user's choice for a return to an
// area or zone type, and it is why InsertDirections tests the type again.
void TAutoInsertDirections::TypeChanged() { onlyFiltered_->setEnabled(!IsInjectionGroupType(DirectionType())); }

int TAutoInsertDirections::InsertDirections() {
  // The question speaks of deleting only if there is something to delete. With the box ticked and
  // no directions in the case, the plain insertion question is asked.
  const bool deleteExisting = deleteExisting_->isChecked() && case_.DirectionCount() > 0;
  const WideString question =
      deleteExisting ? GetMsgText("LisDirec", "KYS_Msg_DeleteExistingDirectionsAndAutoInsertNew:1") +
                           UTF8ToWide(std::to_string(case_.DirectionCount())) +
                           GetMsgText("LisDirec", "KYS_Msg_DeleteExistingDirectionsAndAutoInsertNew:2")
                     : GetMsgText("LisDirec", "KYS_Msg_AutoInsertNewDirections");
  // Nothing in the case has been touched up to here, so any answer but Yes leaves it unchanged.
  if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes) return -1;
  const int type = DirectionType();
  const int count = AutoInsertDirections(case_, type, deleteExisting_->isChecked(), start_->Value(),
                                         increment_->Value(), onlyFiltered_->isChecked() && !IsInjectionGroupType(type));
  // Emitted before the dialog closes, since the button handler calls accept only after this method
  // returns, and also when the count is 0.
  emit DirectionsInserted(count);
  return count;
}

}  // namespace ky
