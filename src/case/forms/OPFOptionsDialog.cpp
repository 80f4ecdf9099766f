// The OPF options dialog (see OPFOptionsDialog.h).
#include "case/forms/OPFOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Load uses this for the real-valued fields; the two loop limits are whole numbers and go through
// QString::number instead.
QString Number(double value) { return QString::fromStdString(FormatRealWithDecimalsDot(0, 6, value)); }

// The text's number; the present value for a text that is not one.
double Read(const QLineEdit* edit, double present) {
  // Surrounding blanks are cut off before parsing. With a present value of 0.5, "abc" gives 0.5
  // back, so a mistyped field leaves its parameter as it was and the other fields are still
  // written.
  bool ok = false;
  const double value = DotOrLocaleStrToRealCheck(edit->text().trimmed().toStdString(), ok, present);
  return ok ? value : present;
}

// The order of the items is part of the data: Load selects by the stored number and Apply stores
// the index. In the two constraint lists "Soft Constraints" is 1, so moving or inserting an item
// would change what stored cases mean.
QComboBox* Choice(QWidget* owner, std::initializer_list<const char*> items) {
  auto* box = new QComboBox(owner);
  for (const char* item : items) box->addItem(QString::fromUtf8(item));
  return box;
}

}  // namespace

// Builds the controls, lays them out, then fills them from the case. The case is held by reference
// and must outlive the dialog.
TOPFOptionsDialog::TOPFOptionsDialog(QWidget* owner, TPowerSystem& ownerCase)
    : TRootDialogNonKyForm(owner), case_(ownerCase) {
  setWindowTitle("Optimal Power Flow Options");
  auto* form = new QFormLayout;
  auto edit = [this]() { return new QLineEdit(this); };
  auto check = [this](const char* caption) { return new QCheckBox(QString::fromUtf8(caption), this); };
  ctrlTol_ = edit();
  maxItr_ = edit();
  maxOuter_ = edit();
  onFail_ = check("If OPF Failure Do Power Flow");
  objective_ = Choice(this, {"Minimize Operating Cost", "Minimize Losses", "Maximize Social Welfare P only",
                             "Maximize Social Welfare P and Q"});
  mvaSK_ = edit();
  busVK_ = edit();
  genMWK_ = edit();
  flatStart_ = check("Use Flat Start for OPF Solution");
  linConType_ = Choice(this, {"No Constraints", "Soft Constraints", "Hard Constraints"});
  busVoltConType_ = Choice(this, {"No Constraints", "Soft Constraints", "Hard Constraints"});
  genVoltRange_ = check("Generator Bus Voltages");
  enableXFTaps_ = check("LTC Transformers");
  enableXFPhase_ = check("Phase Shifting Transformers");
  nominalPrice_ = edit();
  priceSlope_ = edit();
  bqo_ = edit();
  costValue_ = edit();
  // A result, not an input: Load shows it and Apply never writes it back.
  costValue_->setReadOnly(true);
  pfTol_ = edit();
  form->addRow("Control Variables", ctrlTol_);
  form->addRow("Power Flow (MVA)  ", pfTol_);
  form->addRow("Max. # of OPF Iterations", maxItr_);
  form->addRow("Max # of Limit Check Loops", maxOuter_);
  form->addRow(onFail_);
  form->addRow("Objective", objective_);
  form->addRow("Soft Line Constraint Multiplier", mvaSK_);
  form->addRow("Soft Voltage Constraint Mult.", busVK_);
  form->addRow("Soft MW Limit Constraint Multiplier", genMWK_);
  form->addRow(flatStart_);
  form->addRow("Branch Constraint Type", linConType_);
  form->addRow("Constraint Type", busVoltConType_);
  form->addRow(genVoltRange_);
  form->addRow(enableXFTaps_);
  form->addRow(enableXFPhase_);
  form->addRow("Price for Nominal Load ($$$ / MWH)", nominalPrice_);
  form->addRow("Load Price Slope ", priceSlope_);
  form->addRow("Bqo", bqo_);
  form->addRow("Opf Cost Function Value", costValue_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  // Apply comes before accept, so the case already holds the new values when exec returns. Cancel
  // goes straight to reject and leaves the case untouched.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Apply();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // Load writes through the control pointers, which have no value until the lines above have set
  // them, so it has to follow all of them.
  Load();
  CompleteCreation();
}

// The mirror of Apply: each unit conversion here is undone there, so the two must be changed
// together.
void TOPFOptionsDialog::Load() {
  const TOPFParameters& p = case_.OPFParameters();
  const double base = TTesSolutionOptions::getSBase();
  ctrlTol_->setText(Number(p.ControlTolerance));
  maxItr_->setText(QString::number(p.MaxIterations));
  maxOuter_->setText(QString::number(p.MaxLimitCheckLoops));
  onFail_->setChecked(p.PowerFlowOnFailure != 0);
  objective_->setCurrentIndex(p.ObjectiveFunction);
  mvaSK_->setText(Number(p.SoftLineMultiplier));
  busVK_->setText(Number(p.SoftVoltageMultiplier));
  genMWK_->setText(Number(p.SoftGenMWMultiplier));
  flatStart_->setChecked(p.FlatStart != 0);
  linConType_->setCurrentIndex(p.BranchConstraintType);
  busVoltConType_->setCurrentIndex(p.VoltageConstraintType);
  genVoltRange_->setChecked(p.GenVoltageControls != 0);
  enableXFTaps_->setChecked(p.LTCControls != 0);
  enableXFPhase_->setChecked(p.PhaseShifterControls != 0);
  // Stored per unit, shown per MWh: with a base of 100, a stored 5000 shows as 50. A base of 0
  // would divide by zero, so the stored number is then shown unscaled.
  nominalPrice_->setText(Number(base != 0 ? p.NominalLoadPrice / base : p.NominalLoadPrice));
  // The slope has power in it twice, hence the squared base: a stored 0.002 at base 100 shows as
  // 20.
  priceSlope_->setText(Number(p.LoadPriceSlope * base * base));
  bqo_->setText(Number(p.Bqo));
  costValue_->setText(Number(p.CostFunctionValue));
  // The tolerance is held per unit and shown in MVA: 0.001 at base 100 shows as 0.1.
  pfTol_->setText(Number(static_cast<double>(TTesSolutionOptions::getConvergenceTol(0)) * base));
}

// Takes the controls one by one; each Read falls back to the value its own parameter has at that
// moment.
void TOPFOptionsDialog::Apply() {
  TOPFParameters& p = case_.OPFParameters();
  const double base = TTesSolutionOptions::getSBase();
  p.ControlTolerance = static_cast<float>(Read(ctrlTol_, p.ControlTolerance));
  // The text is read as a real number and the cast drops the fraction, so 12.7 becomes 12.
  p.MaxIterations = static_cast<std::int16_t>(Read(maxItr_, p.MaxIterations));
  p.MaxLimitCheckLoops = static_cast<std::int16_t>(Read(maxOuter_, p.MaxLimitCheckLoops));
  p.PowerFlowOnFailure = onFail_->isChecked() ? 1 : 0;
  // currentIndex is -1 when nothing is selected; max turns that into 0, the first item, before the
  // cast to an unsigned byte.
  p.ObjectiveFunction = static_cast<std::uint8_t>(std::max(0, objective_->currentIndex()));
  p.SoftLineMultiplier = static_cast<float>(Read(mvaSK_, p.SoftLineMultiplier));
  p.SoftVoltageMultiplier = static_cast<float>(Read(busVK_, p.SoftVoltageMultiplier));
  p.SoftGenMWMultiplier = static_cast<float>(Read(genMWK_, p.SoftGenMWMultiplier));
  p.FlatStart = flatStart_->isChecked() ? 1 : 0;
  p.BranchConstraintType = static_cast<std::uint8_t>(std::max(0, linConType_->currentIndex()));
  p.VoltageConstraintType = static_cast<std::uint8_t>(std::max(0, busVoltConType_->currentIndex()));
  p.GenVoltageControls = genVoltRange_->isChecked() ? 1 : 0;
  p.LTCControls = enableXFTaps_->isChecked() ? 1 : 0;
  p.PhaseShifterControls = enableXFPhase_->isChecked() ? 1 : 0;
  // The three fields below are divided by the base, so with a base of 0 they keep their stored
  // values whatever was typed.
  if (base != 0) {
    // The fallback is handed over in displayed units because the result is scaled back afterwards.
    // With 5000 stored and base 100 it is 50, which returns to 5000.
    p.NominalLoadPrice = static_cast<float>(Read(nominalPrice_, p.NominalLoadPrice / base) * base);
    p.LoadPriceSlope = static_cast<float>(Read(priceSlope_, p.LoadPriceSlope * base * base) / (base * base));
    const long double present = TTesSolutionOptions::getConvergenceTol(0);
    std::string message;
    TTesSolutionOptions::setConvergenceTol(0, Read(pfTol_, static_cast<double>(present) * base) / base, message);
  }
  p.Bqo = static_cast<float>(Read(bqo_, p.Bqo));
}

// Blocks until the dialog ends. A true answer means Apply has already run, so the caller has
// nothing left to write.
bool TOPFOptionsDialog::Edit(QWidget* owner, TPowerSystem& ownerCase) {
  TOPFOptionsDialog dialog(owner, ownerCase);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace ky
