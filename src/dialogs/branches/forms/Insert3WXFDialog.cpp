/*
 * Fills a form with one winding's control settings and a grid of branch limits, and hands the
 * entries back as numbers. The constructor turns the transformer into values, the values into
 * texts and the texts into edits; ReadValues goes the other way through ReadInsert3WXFEntries.
 * Both directions scale by GetDisplaySBase, so that base must be the same when the form is filled
 * and when it is read. OK checks nothing, so entries are parsed only in ReadValues.
 */
#include "dialogs/branches/forms/Insert3WXFDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/branches/Insert3WXFEntries.h"
#include "dialogs/forms/BranchLimitArrayGrid.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

QString TrimmedQ(const std::string& text) { return QString::fromStdString(text).trimmed(); }

// The edit has no parent yet; the form layout's addRow gives it to the group box, which then owns
// it.
QLineEdit* NumberEdit(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setAlignment(Qt::AlignRight);
  edit->setFixedWidth(90);
  return edit;
}

}  // namespace

// Xf is used only while the form is being filled, but ps is held by reference and has to outlive
// the dialog.
TInsert3WXFDlg::TInsert3WXFDlg(QWidget* owner, const T3WXFormer* xf, TPowerSystem& ps) : QDialog(owner), ps_(ps) {
  setObjectName("TInsert3WXFDlg");
  setWindowTitle("Inserting Three Winding Transformer");
  auto* controlBox = new QGroupBox("Control Type");
  auto* controlLayout = new QVBoxLayout(controlBox);
  const char* captions[] = {"Fixed", "LTC", "MVAR Control", "Phase Shifter"};
  for (std::size_t i = 0; i < control_.size(); ++i) {
    // The layout makes controlBox the parent of all four buttons, so they exclude each other
    // without a button group.
    control_[i] = new QRadioButton(captions[i]);
    controlLayout->addWidget(control_[i]);
  }
  auto* phaseBox = new QGroupBox("Phase Angle");
  auto* phaseLayout = new QFormLayout(phaseBox);
  phaseLayout->addRow("Degrees", phase_ = NumberEdit("PhaseEdit"));
  auto* tapBox = new QGroupBox("Tap Limits");
  auto* tapLayout = new QFormLayout(tapBox);
  tapLayout->addRow("Max", tapMax_ = NumberEdit("TapMaxEdit"));
  tapLayout->addRow("Min", tapMin_ = NumberEdit("TapMinEdit"));
  tapLayout->addRow("Step Size", step_ = NumberEdit("StepSizeEdit"));
  auto* voltBox = new QGroupBox("Voltage Limits");
  auto* voltLayout = new QFormLayout(voltBox);
  voltLayout->addRow("Max", regMax_ = NumberEdit("VoltMaxEdit"));
  voltLayout->addRow("Min", regMin_ = NumberEdit("VoltMinEdit"));
  auto* regBox = new QGroupBox("Regulated Bus");
  auto* regLayout = new QFormLayout(regBox);
  regLayout->addRow("Number", regBus_ = NumberEdit("RegNumEdit"));
  auto* limitBox = new QGroupBox(QString::fromStdString(ExpandCaptionPlaceholdersAnsi("Branch sss Limits")));
  auto* limitLayout = new QVBoxLayout(limitBox);
  limits_ = new TBranchLimitArrayGrid(limitBox, "");
  limits_->setMinimumWidth(220);
  limits_->horizontalHeader()->setStretchLastSection(true);
  limitLayout->addWidget(limits_);

  auto* left = new QVBoxLayout;
  left->addWidget(controlBox);
  left->addWidget(phaseBox);
  left->addWidget(regBox);
  left->addStretch(1);
  auto* middle = new QVBoxLayout;
  middle->addWidget(tapBox);
  middle->addWidget(voltBox);
  middle->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(middle);
  columns->addWidget(limitBox, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(buttons);

  const double scale = GetDisplaySBase();
  const TInsert3WXFValues values = Insert3WXFShownValues(xf, scale);
  const TInsert3WXFTexts texts = Insert3WXFTextsOf(values, scale);
  // The index is clamped because it picks an array element: -1 would check Fixed and 7 would check
  // Phase Shifter.
  control_[static_cast<std::size_t>(std::clamp(texts.ControlIndex, 0, 3))]->setChecked(true);
  phase_->setText(TrimmedQ(texts.Phase));
  tapMax_->setText(TrimmedQ(texts.TapMax));
  tapMin_->setText(TrimmedQ(texts.TapMin));
  step_->setText(TrimmedQ(texts.Step));
  regMax_->setText(TrimmedQ(texts.RegMax));
  regMin_->setText(TrimmedQ(texts.RegMin));
  regBus_->setText(TrimmedQ(texts.RegBus));
  // The limits go to the grid as numbers with the scale, not through the texts as the other
  // entries do.
  limits_->SetLimits(values.Limits, scale);
}

// Collects the raw texts and leaves the parsing and correcting to ReadInsert3WXFEntries. It
// changes no widget.
TInsert3WXFValues TInsert3WXFDlg::ReadValues(IObjectDialogPort& port) const {
  TInsert3WXFTexts texts;
  // The constructor checked one button and the group keeps one checked, so the loop finds one
  // index.
  for (std::size_t i = 0; i < control_.size(); ++i)
    if (control_[i]->isChecked()) texts.ControlIndex = static_cast<int>(i);
  texts.Phase = phase_->text().toStdString();
  texts.TapMax = tapMax_->text().toStdString();
  texts.TapMin = tapMin_->text().toStdString();
  texts.Step = step_->text().toStdString();
  texts.RegMax = regMax_->text().toStdString();
  texts.RegMin = regMin_->text().toStdString();
  texts.RegBus = regBus_->text().toStdString();
  texts.Limits = limits_->Texts();
  return ReadInsert3WXFEntries(ps_, texts, GetDisplaySBase(), port);
}

}  // namespace ky
