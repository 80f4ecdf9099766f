// The difference flows dialog (see DifferenceFlowsDialog.h).
#include "case/forms/DifferenceFlowsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "case/basecase/BaseCase.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

QGroupBox* RadioGroup(QWidget* owner, const char* caption, std::initializer_list<const char*> items,
                      QButtonGroup*& group) {
  auto* box = new QGroupBox(QString::fromUtf8(caption), owner);
  auto* layout = new QVBoxLayout(box);
  group = new QButtonGroup(box);
  int id = 0;
  for (const char* item : items) {
    auto* button = new QRadioButton(QString::fromUtf8(item), box);
    group->addButton(button, id++);
    layout->addWidget(button);
  }
  return box;
}

}  // namespace

TDifferenceFlowsDialog::TDifferenceFlowsDialog(QWidget* owner, TPowerSystem& ownerCase)
    : TRootDialogForm(owner), case_(ownerCase) {
  setWindowTitle("Difference Flows");
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  caseTypeBox_ = RadioGroup(this, "Case Type to Display", {"Present Case", "Base Case", "Difference Case"},
                            caseType_);
  keyFieldsBox_ = RadioGroup(this, "Key Fields to Use", {"Primary", "Secondary", "Label"}, keyFields_);
  keyFields_->button(0)->setChecked(true);
  setAsBase_ = new QPushButton("Set Present as Base Case", this);
  clearBase_ = new QPushButton("Clear Base Case", this);
  resetCase_ = new QPushButton("Reset Case ...", this);
  resetGroup_ = new QGroupBox("Reset Present Case to Base Case Values for ...", this);
  auto* resetLayout = new QVBoxLayout(resetGroup_);
  auto check = [this](const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), resetGroup_);
    box->setChecked(true);
    return box;
  };
  busVoltages_ = check("Bus Voltages");
  taps_ = check("Transformer Taps");
  genMW_ = check("Generator MWs");
  genMvar_ = check("Gen MVRs");
  genVolt_ = check("Gen Voltage Setpoints");
  resetToBase_ = new QPushButton("Reset Present Case to Base Case Values", resetGroup_);
  hideReset_ = new QToolButton(resetGroup_);
  hideReset_->setText("Hide Reset Options");
  for (QWidget* w : std::initializer_list<QWidget*>{busVoltages_, taps_, genMW_, genMvar_, genVolt_,
                                                    resetToBase_, hideReset_})
    resetLayout->addWidget(w);
  ok_ = new QPushButton("OK", this);

  auto* top = new QHBoxLayout;
  top->addWidget(caseTypeBox_);
  top->addWidget(keyFieldsBox_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(setAsBase_);
  buttons->addWidget(clearBase_);
  buttons->addWidget(resetCase_);
  buttons->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  layout->addWidget(resetGroup_);

  connect(caseType_, &QButtonGroup::idClicked, this, [this](int id) { CaseTypeClicked(id); });
  connect(keyFields_, &QButtonGroup::idClicked, this, [this](int id) { KeyFieldsClicked(id); });
  connect(setAsBase_, &QPushButton::clicked, this, [this] { SetAsBase(); });
  connect(clearBase_, &QPushButton::clicked, this, [this] { ClearBase(); });
  connect(resetCase_, &QPushButton::clicked, this, [this] { ShowResetOptions(false); });
  connect(hideReset_, &QToolButton::clicked, this, [this] { ShowResetOptions(true); });
  connect(resetToBase_, &QPushButton::clicked, this, [this] { ResetToBase(); });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  clearBase_->setEnabled(GetBaseCase() != nullptr);
  resetGroupHeight_ = resetGroup_->sizeHint().height();
  resetGroup_->setVisible(false);
  UpdateResetButtons();
  CompleteCreation();
}

void TDifferenceFlowsDialog::EnableGroups(bool enabled) {
  caseTypeBox_->setEnabled(enabled);
  keyFieldsBox_->setEnabled(enabled);
}

void TDifferenceFlowsDialog::ShowState() {
  const TPSBaseCase* bc = GetBaseCase();
  const int mode = case_.GetModelMode();
  if (QAbstractButton* b = caseType_->button(mode >= 0 && mode <= 2 ? mode : 0)) b->setChecked(true);
  if (bc)
    if (QAbstractButton* b = keyFields_->button(bc->KeyKind())) b->setChecked(true);
  EnableGroups(bc != nullptr);
}

void TDifferenceFlowsDialog::UpdateResetButtons() {
  const bool enabled = GetBaseCase() != nullptr && case_.GetModelMode() == KyModelModePresent;
  resetToBase_->setEnabled(enabled);
  resetCase_->setEnabled(enabled);
}

void TDifferenceFlowsDialog::ShowResetOptions(bool hidden) {
  if (resetGroup_->isHidden() == hidden) return;
  resetGroup_->setVisible(!hidden);
  resetCase_->setVisible(hidden);
  resize(width(), height() + (hidden ? -resetGroupHeight_ : resetGroupHeight_));
}

void TDifferenceFlowsDialog::CaseTypeClicked(int index) {
  const int mode = index == 1 || index == 2 ? index : KyModelModePresent;
  if (GetBaseCase()) SetDifferenceFlowMode(case_, mode, true);
  UpdateResetButtons();
}

void TDifferenceFlowsDialog::KeyFieldsClicked(int index) {
  if (index < 0 || index > 2) return;
  SetBaseCaseKeyKind(case_, static_cast<std::uint8_t>(index));
}

void TDifferenceFlowsDialog::SetAsBase() {
  EnableGroups(true);
  SetPresentAsBaseCase(case_, keyFields_->checkedId() < 0 ? 0 : keyFields_->checkedId());
  clearBase_->setEnabled(true);
  UpdateResetButtons();
}

void TDifferenceFlowsDialog::ClearBase() {
  ClearBaseCase(&case_, true);
  caseType_->button(0)->setChecked(true);
  keyFields_->button(0)->setChecked(true);
  EnableGroups(false);
  clearBase_->setEnabled(false);
  UpdateResetButtons();
}

void TDifferenceFlowsDialog::ResetToBase() {
  const int answer = KyMessageDlg(GetMsgText("CaseType", "KYS_Msg_ResetAllSpecifiedValues"),
                                  KyDlgConfirmation, KyBtnYes | KyBtnCancel, 0, KyResultYes, false);
  if (answer != KyResultYes) return;
  TBaseCaseReset what;
  what.BusVoltages = busVoltages_->isChecked();
  what.TransformerTaps = taps_->isChecked();
  what.GenMW = genMW_->isChecked();
  what.GenMvar = genMvar_->isChecked();
  what.GenVoltageSetpoints = genVolt_->isChecked();
  ResetPresentToBaseCase(case_, what);
}

}  // namespace ky
