// The pair dialog of the overload correction (see LineCorrectionDialog.h).
#include "analysis/sensitivity/forms/LineCorrectionDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "analysis/sensitivity/LineOverloadCorrection.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "objects/KyObject.h"
#include "ui/MessageSink.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

QLineEdit* ReadOnly(QWidget* parent, const std::string& text) {
  auto* edit = new QLineEdit(QString::fromStdString(text).trimmed(), parent);
  edit->setReadOnly(true);
  return edit;
}

}  // namespace

TLineCorrectionDialog::TLineCorrectionDialog(QWidget* owner, const TKyObject* increase, const TKyObject* decrease,
                                             double s1, double s2, double correction, double maxChange, bool editMode)
    : TRootDialogForm(owner), s1_(s1), s2_(s2) {
  setWindowTitle("Line Flow Correction Dialog");
  setModal(true);
  gen1_ = ReadOnly(this, increase ? increase->whoAmI(2, 0) : std::string());
  gen2_ = ReadOnly(this, decrease ? decrease->whoAmI(2, 0) : std::string());
  sensitivity_ = ReadOnly(this, FormatRealWithDecimals(6, 4, s1 + s2));
  correction_ = ReadOnly(this, FormatRealWithDecimals(6, 1, correction));
  maxGen_ = ReadOnly(this, FormatRealWithDecimals(6, 1, maxChange));
  const double recommended = RecommendedGenChange(correction, s1, s2);
  recommended_ = ReadOnly(this, FormatRealWithDecimals(6, 1, recommended));
  change_ = new TKyRealUpDownEdit(this);
  change_->SetDecimals(1);
  change_->SetMaxValue(999999);
  change_->SetIncrement(1);
  change_->SetValue(std::min(recommended, maxChange));

  auto* form = new QFormLayout;
  if (!editMode) {
    form->addRow("Generation to Increase", gen1_);
    form->addRow("Generation to Decrease", gen2_);
  }
  form->addRow("Combined Line MVA Decrease Sensitivity ", sensitivity_);
  if (!editMode) {
    form->addRow("Line Flow Correction Needed (MW)", correction_);
    form->addRow("Max. Generation Change (MW)", maxGen_);
    form->addRow("Generation Change to Fully Correct (MW)", recommended_);
  }
  form->addRow("Enter Desired Generation Change (MW)", change_);
  for (QLineEdit* edit : {gen1_, gen2_, correction_, maxGen_, recommended_}) edit->setVisible(!editMode);

  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  delete_ = new QPushButton("Delete", this);
  delete_->setVisible(editMode);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(delete_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(delete_, &QPushButton::clicked, this, [this] { DeletePair(); });
}

double TLineCorrectionDialog::GetGenChange() { return change_->Value(); }

double TLineCorrectionDialog::GetFlowDecrease() { return change_->Value() * (s1_ + s2_); }

void TLineCorrectionDialog::DeletePair() {
  if (KyMessageDlg(GetMsgText("LineCorrectionDlg", "KYS_Msg_DeleteGenerationChangePair"), KyDlgConfirmation,
                   KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes)
    return;
  deleted_ = true;
  accept();
}

}  // namespace ky
