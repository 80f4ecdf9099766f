// The dialog "Contingency Settings" (see CTGSettingsConfirmDialog.h).
#include "analysis/contingency/forms/CTGSettingsConfirmDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ky {

// Asks which settings go along when contingencies are saved, by turning a choices record into
// boxes and radio buttons and reading them back into a fresh record. The constructor builds the
// widgets and then applies a default record, so the dialog is consistent even before a caller
// fills it. The registered hook drives the usual path: fill from the caller's choices, run
// modally, and copy the answers back on OK. Whether a box is hidden is itself part of the state,
// since reading back derives both the shown flags and the answers from it.
TfrmCTGSettingsConfirm::TfrmCTGSettingsConfirm(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("Contingency Settings"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral("There are several settings which affect the Contingency Analysis "
                                         "calculations.  Choose which settings you would like to save."),
                          this);
  text->setWordWrap(true);
  layout->addWidget(text);
  // The panel's boxes in their tab order; hidden ones close up.
  auto* panel = new QWidget(this);
  auto* boxes = new QVBoxLayout(panel);
  const auto box = [panel, boxes](const char* caption) {
    auto* b = new QCheckBox(QString::fromUtf8(caption), panel);
    boxes->addWidget(b);
    return b;
  };
  results_ = box("Save Contingency Results");
  inactive_ = box("Save Inactive Violations");
  listDisplay_ = box("Save List Display Settings");
  limitMonitoring_ = box("Save Limit Monitoring Settings");
  contingencies_ = box("Save Contingencies");
  solutionOptions_ = box("Save General Power Flow Solution Options   ");
  unlinked_ = box("Save unlinked contingency actions");
  interfaces_ = box("Save Interface Definitions");
  injectionGroups_ = box("Save Injection Group Definitions");
  contingencyOptions_ = box("Save Contingency Options");
  // Ticked and locked, so the user sees that contingencies are part of the save. Neither
  // SetChoices nor Choices touches this box.
  contingencies_->setChecked(true);
  contingencies_->setEnabled(false);
  layout->addWidget(panel);

  auto* keys = new QGroupBox(QStringLiteral("Save Data Using"), this);
  auto* keysLayout = new QVBoxLayout(keys);
  const char* keyCaptions[] = {"Number", "Name and Nominal kV", "Label (Use Number if no label)"};
  for (int k = 0; k < 3; ++k) {
    keys_[k] = new QRadioButton(QString::fromUtf8(keyCaptions[k]), keys);
    keysLayout->addWidget(keys_[k]);
  }
  keys_[0]->setChecked(true);
  layout->addWidget(keys);
  // The actions as DATA rows of their own types in place of their records' blocks.
  subdataAsData_ = new QCheckBox(QStringLiteral("Replace SUBDATA with DATA"), this);
  layout->addWidget(subdataAsData_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Connected before the first SetChoices, so ticks set by code run the coupling as well as clicks
  // by the user.
  connect(results_, &QCheckBox::toggled, this, [this] { CoupleInactiveViolations(); });
  SetChoices({});
}

// Can be called again on a live dialog: every box it handles gets both its visibility and its tick
// afresh, so nothing from an earlier record remains.
void TfrmCTGSettingsConfirm::SetChoices(const TCTGSaveRelatedChoices& c) {
  const auto set = [](QCheckBox* box, bool shown, bool checked) {
    box->setVisible(shown);
    // A hidden box is also unticked. With shown false and checked true it ends up unticked, so no
    // invisible answer lingers.
    box->setChecked(shown && checked);
  };
  set(results_, c.ResultsShown, c.Results);
  set(inactive_, true, c.InactiveViolations);
  set(unlinked_, c.UnlinkedShown, c.Unlinked);
  set(interfaces_, c.InterfacesShown, c.Interfaces);
  set(injectionGroups_, c.InjectionGroupsShown, c.InjectionGroups);
  set(listDisplay_, true, c.ListDisplaySettings);
  set(limitMonitoring_, true, c.LimitMonitoring);
  set(solutionOptions_, true, c.SolutionOptions);
  set(contingencyOptions_, true, c.ContingencyOptions);
  // Out-of-range identifiers go to the nearest button: -1 selects the first and 7 the third. The
  // buttons share a parent and are auto-exclusive, so checking one clears the others.
  keys_[std::clamp(c.KeyIdentifier, 0, 2)]->setChecked(true);
  subdataAsData_->setChecked(c.ActionsAsRows);
  // Needed even though the toggled signal is connected: the signal fires on a change of tick, so
  // results that stay unticked would leave the dependent box as the lines above set it, shown and
  // enabled.
  CoupleInactiveViolations();
  adjustSize();
}

// Takes visibility from the hidden flag and not from isVisible, which is false for every child
// until the dialog itself is on screen. The tick is left alone, so switching the results off and
// on again brings back the user's earlier answer.
void TfrmCTGSettingsConfirm::CoupleInactiveViolations() {
  inactive_->setVisible(!results_->isHidden());
  inactive_->setEnabled(results_->isChecked());
}

TCTGSaveRelatedChoices TfrmCTGSettingsConfirm::Choices() const {
  TCTGSaveRelatedChoices c;
  // The explicit hidden flag is tested so that the answers are right before the dialog is shown
  // and after it has closed, when isVisible would be false for all boxes.
  const auto get = [](const QCheckBox* box) { return !box->isHidden() && box->isChecked(); };
  c.ResultsShown = !results_->isHidden();
  c.Results = get(results_);
  // The enabled test matters because a disabled box keeps its tick. If inactive violations were
  // ticked and the results are then unticked, this yields false.
  c.InactiveViolations = get(inactive_) && inactive_->isEnabled();
  c.UnlinkedShown = !unlinked_->isHidden();
  c.Unlinked = get(unlinked_);
  c.InterfacesShown = !interfaces_->isHidden();
  c.Interfaces = get(interfaces_);
  c.InjectionGroupsShown = !injectionGroups_->isHidden();
  c.InjectionGroups = get(injectionGroups_);
  c.ListDisplaySettings = get(listDisplay_);
  c.LimitMonitoring = get(limitMonitoring_);
  c.SolutionOptions = get(solutionOptions_);
  c.ContingencyOptions = get(contingencyOptions_);
  for (int k = 0; k < 3; ++k)
    if (keys_[k]->isChecked()) c.KeyIdentifier = k;
  c.ActionsAsRows = subdataAsData_->isChecked();
  return c;
}

void RegisterCTGSettingsConfirm() {
  // The hook returns false on Cancel and leaves the caller's record untouched. On OK the whole
  // record is replaced, including the shown flags, which are rebuilt from the boxes.
  KyCTGGridHooks().SaveRelatedDialog = [](TCTGSaveRelatedChoices& choices) {
    TfrmCTGSettingsConfirm dialog(nullptr);
    dialog.SetChoices(choices);
    if (dialog.exec() != QDialog::Accepted) return false;
    choices = dialog.Choices();
    return true;
  };
}

}  // namespace ky
