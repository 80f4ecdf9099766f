// The power flow solution option overrides dialog (see CTGSolutionOptionsDialog.h).
#include "analysis/contingency/forms/CTGSolutionOptionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/StringClass.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

using TOverrides = TCTGSolutionOverrides;

// Edits a set of power flow option overrides in which every option can also be left unset, meaning
// that the default applies. Switches are three-state boxes and numbers are text edits where blank
// means unset. Loading, clearing and the preset buttons all build an overrides object and pass it
// through ShowOverrides, while storing and checking read the widgets back through Overrides, so
// the widgets are the sole working copy. The free function at the end wraps this in a modal call
// on a pair of strings. The caption tables tie the widgets to their option indexes and set the
// display order.
struct TBoxCaption {
  TOverrides::TSwitch Switch;
  const char* Caption;
};
// The row order is the order on screen; the widgets are stored by switch index, so rows can be
// moved freely. Every index below SwitchCount needs a row, because Overrides and ShowOverrides use
// each box without a null test.
constexpr TBoxCaption kBoxes[] = {
    {TOverrides::FlatStart, "Initialize from Flat Start Values"},
    {TOverrides::AllowMultIslands, "Dynamically add/remove slack buses as topology is changed (Allow Multiple Islands)"},
    {TOverrides::DisableOptMult, "Disable Power Flow Optimal Multiplier"},
    {TOverrides::DisableGenMVRCheck, "Disable Checking Gen MVAR Limits"},
    {TOverrides::ChkVars, "Check Immediately"},
    {TOverrides::DisableSwitchedShunts, "Disable Switched Shunt Control"},
    {TOverrides::DisableContinuousShuntsAsPV, "Disable Treating Continuous SSs as PV Buses"},
    {TOverrides::DisableLTCTaps, "Disable LTC Transformer Control"},
    {TOverrides::DisableLTCTapBalance, "Disable Balancing of Parallel LTC Taps"},
    {TOverrides::DisablePhaseShifters, "Disable Phase Shifter Control"},
    {TOverrides::ModelPSDiscrete, "Model Phase Shifters as Discrete Controls"},
    {TOverrides::EnforceGenMWLimits, "Enforce Generator MW Limits"},
    {TOverrides::PreventOscillations, "Prevent Controller Oscillations"},
};

struct TEditCaption {
  TOverrides::TNumber Number;
  const char* Caption;
};
// As with the boxes, every index below NumberCount needs a row here, since the edits are read and
// written by index.
constexpr TEditCaption kEdits[] = {
    {TOverrides::MaxIterations, "Maximum Number of Iterations"},
    {TOverrides::ControlLoopIterations, "Maximum Number of Voltage\nControl Loop Iterations"},
    {TOverrides::Tolerance, "MVA Convergence Tolerance"},
    {TOverrides::MinLTCSensitivity, "Min. Sensitivity for LTC Control"},
    {TOverrides::MinVoltSLoad, "Min. pu voltage for constant power load"},
};

// The partial state stands for "not set", which keeps it apart from an explicit false: no value
// gives partial, false gives unchecked, true gives checked.
Qt::CheckState StateOf(const std::optional<bool>& value) {
  if (!value) return Qt::PartiallyChecked;
  return *value ? Qt::Checked : Qt::Unchecked;
}

}  // namespace

// The power flow options may be null, which disables or hides the commands that copy from them.
// They are read when such a command runs, so they must outlive the dialog. The display base is
// passed to every load, store and copy, so that all of them work on the same base.
TCTGSolutionOptionsDialog::TCTGSolutionOptionsDialog(QWidget* owner, const TTesSolutionDefaults* powerFlow,
                                                     double displayBase)
    : TRootDialogNonKyForm(owner), powerFlow_(powerFlow), displayBase_(displayBase) {
  setWindowTitle("Contingency Analysis Power Flow Solution Options");
  setProperty("helpContext", 306);
  auto* layout = new QVBoxLayout(this);

  auto* numbers = new QGroupBox("Iterations and Tolerances", this);
  auto* form = new QGridLayout(numbers);
  int row = 0;
  for (const TEditCaption& e : kEdits) {
    auto* edit = new QLineEdit(numbers);
    edit->setObjectName(QString("edit%1").arg(e.Number));
    edit->setMaximumWidth(110);
    auto* label = new QLabel(e.Caption, numbers);
    label->setBuddy(edit);
    // The value menu beside the edit.
    auto* values = new QToolButton(numbers);
    values->setText("...");
    values->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(values);
    const TOverrides::TNumber number = e.Number;
    menu->addAction("Set same as Factory Default", this, [this, number] {
      edits_[number]->setText(QString::fromStdString(TOverrides::FactoryNumber(number)));
    });
    // Builds a complete set from the power flow options at the moment of the click but takes one
    // number from it, so the other edits and the switches keep their content.
    QAction* same = menu->addAction("Set same as Power Flow", this, [this, number] {
      if (!powerFlow_) return;
      TOverrides fromPowerFlow;
      fromPowerFlow.LoadFromOptions(*powerFlow_, displayBase_);
      edits_[number]->setText(QString::fromStdString(fromPowerFlow.Numbers[number]));
    });
    same->setEnabled(powerFlow_ != nullptr);
    menu->addAction("Clear Setting (Use Default)", this, [this, number] { edits_[number]->clear(); });
    values->setMenu(menu);
    connect(values, &QToolButton::pressed, edit, [edit] { edit->setFocus(); });
    // Fires for typed text and for text set by the menu or ShowOverrides, so the background
    // follows the content however it changes.
    connect(edit, &QLineEdit::textChanged, this, [this] { UpdateEditColours(); });
    form->addWidget(label, row, 0);
    form->addWidget(edit, row, 1);
    form->addWidget(values, row, 2);
    edits_[e.Number] = edit;
    ++row;
  }
  layout->addWidget(numbers);

  auto* switches = new QGroupBox("Options", this);
  auto* column = new QVBoxLayout(switches);
  for (const TBoxCaption& b : kBoxes) {
    auto* box = new QCheckBox(b.Caption, switches);
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
    if (b.Switch == TOverrides::ChkVars) box->setContentsMargins(24, 0, 0, 0);
    column->addWidget(box);
    boxes_[b.Switch] = box;
  }
  // The box for checking immediately depends on this one; the link is made after the loop because
  // both boxes must exist.
  connect(boxes_[TOverrides::DisableGenMVRCheck], &QCheckBox::stateChanged, this, [this] { UpdateCheckImmediately(); });
  layout->addWidget(switches);

  auto* key = new QHBoxLayout;
  // A legend of the three states, made from real check boxes so that it looks the same as the
  // options above. These samples are not in boxes_, so they never reach the overrides.
  for (const auto& [state, text] : {std::pair{Qt::Checked, "= use option"}, std::pair{Qt::Unchecked, "= do not use option"},
                                    std::pair{Qt::PartiallyChecked, "= use default"}}) {
    auto* sample = new QCheckBox(text, this);
    sample->setTristate(true);
    sample->setCheckState(state);
    // A plain copy for the lambda, as structured bindings cannot be captured before C++20.
    const Qt::CheckState keep = state;
    // A click has already moved the sample to its next state, so the handler puts it back. Setting
    // the state in code does not emit clicked, so this does not loop.
    connect(sample, &QCheckBox::clicked, sample, [sample, keep] { sample->setCheckState(keep); });
    key->addWidget(sample);
  }
  key->addStretch();
  layout->addLayout(key);

  auto* buttons = new QHBoxLayout;
  auto* clear = new QPushButton("Clear All Settings", this);
  auto* factory = new QPushButton("Set to Factory Defaults", this);
  sameAsPowerFlow_ = new QPushButton("Set same as for Power Flow", this);
  sameAsPowerFlow_->setVisible(powerFlow_ != nullptr);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  connect(clear, &QPushButton::clicked, this, [this] { ClearAllSettings(); });
  connect(factory, &QPushButton::clicked, this, [this] { SetFactoryDefaults(); });
  connect(sameAsPowerFlow_, &QPushButton::clicked, this, [this] { SetSameAsPowerFlow(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(clear);
  buttons->addWidget(factory);
  buttons->addWidget(sameAsPowerFlow_);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(new QDialogButtonBox(QDialogButtonBox::Help, this));
  layout->addLayout(buttons);
  // Comes last because it writes to every edit and box. It also gives the blank edits their first
  // colours, since setting empty text on an empty edit emits no signal.
  ClearAllSettings();
}

// Reads the widgets into a fresh object. A partial box leaves its switch unset, an unchecked one
// stores an explicit false, and an edit holding just spaces becomes an empty string, the same as a
// blank one. Numbers stay text here and are not validated.
TCTGSolutionOverrides TCTGSolutionOptionsDialog::Overrides() const {
  TOverrides overrides;
  for (int s = 0; s < TOverrides::SwitchCount; ++s) {
    const Qt::CheckState state = boxes_[s]->checkState();
    if (state != Qt::PartiallyChecked) overrides.Switches[s] = state == Qt::Checked;
  }
  for (int n = 0; n < TOverrides::NumberCount; ++n) overrides.Numbers[n] = edits_[n]->text().trimmed().toStdString();
  return overrides;
}

// Replaces the whole content of the dialog: options unset in the argument become partial boxes and
// blank edits, so nothing is merged with what was shown before.
void TCTGSolutionOptionsDialog::ShowOverrides(const TCTGSolutionOverrides& overrides) {
  for (int s = 0; s < TOverrides::SwitchCount; ++s) boxes_[s]->setCheckState(StateOf(overrides.Switches[s]));
  for (int n = 0; n < TOverrides::NumberCount; ++n) edits_[n]->setText(QString::fromStdString(overrides.Numbers[n]));
  // Called directly because the change signals stay silent when a widget already holds the new
  // value.
  UpdateCheckImmediately();
  UpdateEditColours();
}

// Starts from an empty set, so options that the two strings do not set show as defaults and do not
// keep their earlier state.
void TCTGSolutionOptionsDialog::LoadOverrides(const std::string& names, const std::string& values) {
  TOverrides overrides;
  overrides.Load(names, values, displayBase_);
  ShowOverrides(overrides);
}

// Writes whatever the widgets hold at this moment, with no check of its own; a normal OK has
// already passed the check in done.
void TCTGSolutionOptionsDialog::StoreOverrides(std::string& names, std::string& values) const {
  Overrides().Store(names, values, displayBase_);
}

void TCTGSolutionOptionsDialog::ClearAllSettings() { ShowOverrides(TOverrides()); }

void TCTGSolutionOptionsDialog::SetFactoryDefaults() {
  TOverrides overrides;
  overrides.SetFactoryDefaults();
  ShowOverrides(overrides);
}

// The button is hidden without power flow options, but the method can also be called directly, so
// it tests again and then leaves the dialog unchanged.
void TCTGSolutionOptionsDialog::SetSameAsPowerFlow() {
  if (!powerFlow_) return;
  TOverrides overrides;
  overrides.LoadFromOptions(*powerFlow_, displayBase_);
  ShowOverrides(overrides);
}

// Returns the message to show, or an empty string when the numbers are accepted.
std::string TCTGSolutionOptionsDialog::CheckEdits() const { return Overrides().CheckNumbers(); }

// QDialog's accept and reject both end here, so one override covers OK, Cancel and Escape.
void TCTGSolutionOptionsDialog::done(int result) {
  // Checked on every close, Cancel included.
  if (const std::string message = CheckEdits(); !message.empty()) {
    KyMessageDlg(UTF8ToWide(message), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    // Skipping the base call keeps the dialog open with its content intact, so the entry can be
    // corrected or cleared before trying again.
    return;
  }
  TRootDialogNonKyForm::done(result);
}

// Blank edits take the window colour, marking them as using the default. Both colours come from
// the dialog's palette and not from the edit's own, whose base colour this method overwrites;
// otherwise an edit once greyed could not get its normal colour back.
void TCTGSolutionOptionsDialog::UpdateEditColours() {
  for (QLineEdit* edit : edits_) {
    if (!edit) continue;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, this->palette().color(edit->text().trimmed().isEmpty() ? QPalette::Window
                                                                                           : QPalette::Base));
    edit->setPalette(palette);
  }
}

// An explicit check disables the dependent box; unchecked and partial both leave it enabled, as
// the default may still have the limits checked. The disabled box keeps its state, and Overrides
// reads it as before.
void TCTGSolutionOptionsDialog::UpdateCheckImmediately() {
  if (boxes_[TOverrides::ChkVars]) boxes_[TOverrides::ChkVars]->setEnabled(boxes_[TOverrides::DisableGenMVRCheck]->checkState() != Qt::Checked);
}

// Both strings are input and output. They are rewritten on OK, and on Cancel they stay as they
// were and the result is false. An empty caption keeps the dialog's own title.
bool ShowSolutionOptionOverrides(std::string& names, std::string& values, const std::string& caption, QWidget* owner,
                                 const TTesSolutionDefaults* powerFlow, double displayBase) {
  TCTGSolutionOptionsDialog dialog(owner, powerFlow, displayBase);
  if (!caption.empty()) dialog.setWindowTitle(QString::fromStdString(caption));
  dialog.LoadOverrides(names, values);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.StoreOverrides(names, values);
  return true;
}

}  // namespace ky
