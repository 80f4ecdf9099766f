// The security-constrained OPF's dialogs (see SCOPFDialogs.h).
#include "analysis/scopf/forms/SCOPFDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/lp/LPVariableKey.h"
#include "analysis/scopf/SCOPF.h"
#include "analysis/scopf/SCOPFGrids.h"
#include "case/PowerSystem.h"
#include "grids/BusDataKeyGrid.h"
#include "grids/forms/KyStringGridView.h"
#include "network/records/BusDataKey.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/BasicObj.h"
#include "case/contingency/CTGAction.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// Settings

TfrmSCOPFSettingsConfirm::TfrmSCOPFSettingsConfirm(QWidget* owner, const TSCOPFAuxOffer& offer)
    : TRootDialogNonKyForm(owner), offerUnlinked_(offer.OfferUnlinkedActions) {
  setWindowTitle(QStringLiteral("SCOPF Settings"));
  auto* layout = new QVBoxLayout(this);
  // The three arrays below run in the order of TBox, and the loop pairs them by index. A box added
  // to the enum needs its entry at the same place in each; a missing one would leave a null
  // caption and false flags.
  static const char* const captions[BoxCount] = {"Save Contingency Results",
                                                 "Save List Display Settings",
                                                 "Save Limit Monitoring Settings",
                                                 "Save Contingencies (Including CTG Options)",
                                                 "Save General Power Flow Solution Options   ",
                                                 "Save Interface Definitions",
                                                 "Save Injection Group Definitions",
                                                 "Save SCOPF Options",
                                                 "Save Unlinked Contingency Actions",
                                                 "Save Inactive Violations"};
  const TSCOPFAuxChoices& c = offer.Choices;
  const bool checked[BoxCount] = {c.ContingencyResults, c.ListDisplaySettings, c.LimitMonitoring, c.Contingencies,
                                  c.SolutionOptions,    c.Interfaces,          c.InjectionGroups, true,
                                  c.UnlinkedActions,    c.InactiveViolations};
  // The boxes stack in their order; those not offered are left out of the stack.
  const bool shown[BoxCount] = {true, true, true, true, true, offer.OfferInterfaces, offer.OfferInjectionGroups,
                                true, offer.OfferUnlinkedActions, true};
  // Boxes that are not offered are created too, only hidden, so boxes_ holds no null pointer below
  // BoxCount and Box, Choices and accept can index it without a check.
  for (int k = 0; k < BoxCount; ++k) {
    boxes_[k] = new QCheckBox(QString::fromLatin1(captions[k]), this);
    boxes_[k]->setChecked(checked[k]);
    boxes_[k]->setVisible(shown[k]);
    if (shown[k]) layout->addWidget(boxes_[k]);
  }
  // The user cannot clear this box, and TSCOPFAuxChoices gets no value from it: Choices leaves it
  // out.
  boxes_[SCOPFOptions]->setEnabled(false);
  auto* keys = new QGroupBox(QStringLiteral("Save Bus-related Data Using"), this);
  auto* keyLayout = new QVBoxLayout(keys);
  byNumber_ = new QRadioButton(QStringLiteral("Number"), keys);
  byName_ = new QRadioButton(QStringLiteral("Name and Nominal kV"), keys);
  keyLayout->addWidget(byNumber_);
  keyLayout->addWidget(byName_);
  (c.BusKeysByName ? byName_ : byNumber_)->setChecked(true);
  layout->addWidget(keys);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

TSCOPFAuxChoices TfrmSCOPFSettingsConfirm::Choices() const {
  TSCOPFAuxChoices c;
  // isVisibleTo asks whether the box would show if the dialog did. The caller reads Choices after
  // exec has returned and the dialog is hidden, when isVisible would be false for every box. A box
  // that was not offered counts as off even if the offer had it checked.
  const auto on = [this](TBox box) { return boxes_[box]->isVisibleTo(this) && boxes_[box]->isChecked(); };
  c.ContingencyResults = on(ContingencyResults);
  c.ListDisplaySettings = on(ListDisplaySettings);
  c.LimitMonitoring = on(LimitMonitoring);
  c.Contingencies = on(Contingencies);
  c.SolutionOptions = on(SolutionOptions);
  c.Interfaces = on(Interfaces);
  c.InjectionGroups = on(InjectionGroups);
  c.UnlinkedActions = on(UnlinkedActions);
  c.InactiveViolations = on(InactiveViolations);
  c.BusKeysByName = byName_->isChecked();
  return c;
}

// Both settings are stored before the base class closes the dialog. Cancel goes to reject instead,
// so it leaves them as they were.
void TfrmSCOPFSettingsConfirm::accept() {
  // Without the offer the box is hidden and the user had no say in it, so its state must not
  // overwrite the setting.
  if (offerUnlinked_) SetSaveUnlinkedActions(boxes_[UnlinkedActions]->isChecked());
  KeyIdentifierChoice.store(byName_->isChecked() ? KyKeyIdentifierSecondary : KyKeyIdentifierPrimary);
  TRootDialogNonKyForm::accept();
}

// ---------------------------------------------------------------------------------------
// Sensitivities

TSCOPFCtgSenseDlg::TSCOPFCtgSenseDlg(QWidget* owner, TPowerSystem& ownerCase, int startIndex)
    : TRootDialogNonKyForm(owner), case_(ownerCase) {
  setWindowTitle(QStringLiteral("Contingency Constraint Control Sensitivity Dialog"));
  TKyOPFCaseState& state = KyOPFCaseState(case_);
  if (state.Tableau) {
    // A tableau may not have built its key list yet, so it is built here on demand. With no
    // tableau keys_ stays null, and the later uses of the list's vector are guarded by that.
    if (!state.Tableau->VariableKeyList()) state.Tableau->RebuildKeyList();
    keys_ = state.Tableau->VariableKeyList();
  }
  // The lists show the dialog's vectors while it is open.
  if (keys_) {
    // The list is pointed at a member of this dialog, so its former vector is remembered and must
    // be put back before controlValues_ is destroyed.
    keysOwnVector_ = keys_->DisplayVector();
    keys_->SetDisplayVector(&controlValues_);
  }
  TBusDataKeyList& buses = case_.BusDataKeys();
  // An empty key list is filled before its vectors are swapped out. After the swap busP_ and busQ_
  // keep the list's own values, and the list holds the dialog's vectors, empty at first.
  if (buses.Count() == 0) buses.FillFromCaseBuses(true);
  std::swap(buses.Values(0), busP_);
  std::swap(buses.Values(1), busQ_);

  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout();
  // The order of the captions fixes the index of each edit. ShowViolation fills them from its own
  // list of field names, which must keep the same order.
  for (const char* caption :
       {"Category", "Element", "Label", "Value", "Scaled Limit", "New Value", "Error", "Marginal Cost"}) {
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    edits_.push_back(edit);
    fields->addRow(QString::fromLatin1(caption), edit);
  }
  included_ = new QCheckBox(QStringLiteral("Included in LP Tableau"), this);
  included_->setEnabled(false);
  fields->addRow(included_);
  spin_ = new QSpinBox(this);
  // The spin box counts from 1 while index_ counts from 0. With no candidates the range is still 1
  // to 1, which matches index 0.
  spin_->setRange(1, std::max(1, static_cast<int>(state.SCOPF.Candidates.size())));
  fields->addRow(QStringLiteral("Violation"), spin_);
  layout->addLayout(fields);

  controlGrid_ = std::make_unique<TLPControlSenseGrid>(&case_, keys_);
  controlGrid_->AfterConstruction();
  busGrid_ = std::make_unique<TBusDataKeyGrid>(buses, 75);
  busGrid_->AfterConstruction();
  auto* pages = new QTabWidget(this);
  pages->addTab(new TKyStringGridView(*controlGrid_, pages), QStringLiteral("Control Sensititivies"));
  pages->addTab(new TKyStringGridView(*busGrid_, pages), QStringLiteral("Bus Injection Sensitivities"));
  layout->addWidget(pages);
  // Entering 3 shows index 2. A value that already matches index_ is passed over, so the
  // sensitivities are not computed again for the candidate on show.
  connect(spin_, &QSpinBox::valueChanged, this, [this](int value) {
    if (value - 1 != index_) ShowViolation(value - 1);
  });
  ShowViolation(startIndex);
}

// The body runs before the members are destroyed, so controlValues_ and the grids still exist
// while the views are deleted and the lists are handed back. Swapping a second time undoes the
// constructor's swap exactly.
TSCOPFCtgSenseDlg::~TSCOPFCtgSenseDlg() {
  // The views go before the grids they show; then the lists get their own vectors back.
  for (QWidget* child : findChildren<TKyStringGridView*>()) delete child;
  if (keys_) keys_->SetDisplayVector(keysOwnVector_);
  TBusDataKeyList& buses = case_.BusDataKeys();
  std::swap(buses.Values(0), busP_);
  std::swap(buses.Values(1), busQ_);
}

void TSCOPFCtgSenseDlg::Step(int delta) { ShowViolation(index_ + delta); }

void TSCOPFCtgSenseDlg::ShowViolation(int index) {
  const auto& list = KyOPFCaseState(case_).SCOPF.Candidates;
  // With 5 candidates, index 7 becomes 4 and -1 becomes 0. An empty list gives 0 as well, so
  // index_ is not negative, but it then names no candidate and v below is null.
  index_ = std::clamp(index, 0, std::max(0, static_cast<int>(list.size()) - 1));
  TBusDataKeyList& buses = case_.BusDataKeys();
  std::vector<double> controls;
  std::vector<double>& p = buses.Values(0);
  std::vector<double>& q = buses.Values(1);
  KySCOPFViolationSensitivities(case_, index_, controls, p, q);
  // The key lists read their values 1-based.
  p.insert(p.begin(), 0.0);
  // The inserted zero moves the values up one place: 0.2, 0.5 becomes 0.0, 0.2, 0.5, and place 1
  // holds the first bus. An empty q stays empty instead of gaining a lone zero.
  if (!q.empty()) q.insert(q.begin(), 0.0);
  controlValues_.SetCount(static_cast<int>(controls.size()));
  for (std::size_t k = 0; k < controls.size(); ++k) controlValues_.Put(static_cast<int>(k) + 1, controls[k]);
  const TKyOPFCTGViolation* v = list.empty() ? nullptr : list[static_cast<std::size_t>(index_)].get();
  static const char* const fields[] = {"LimViolCat", "LimViolID", "CTGLabel", "LimViolValue",
                                       "LimViolScaledLimit", "LPOPFCTGViolNewValue", "LPOPFCTGViolError",
                                       "sgLPOPFCTGMC"};
  for (std::size_t k = 0; k < edits_.size(); ++k) {
    // A field name that the table does not know, or an empty candidate list, leaves the edit
    // blank, so no text of the previous candidate remains.
    const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(fields[k]);
    edits_[k]->setText(v && field ? QString::fromStdString(TrimCopy(v->SGGetField(*field, 0, 0, k == 7 ? 2 : 3)))
                                  : QString());
  }
  included_->setChecked(v && v->InTableau);
  // Setting the spin box from code would send valueChanged and lead back here, so its signals are
  // held until the method returns.
  const QSignalBlocker block(spin_);
  spin_->setValue(index_ + 1);
  controlGrid_->RefreshDisplay();
  // The grid still reads the same vectors, only with new contents, so its records are marked as
  // changed before it is refreshed.
  busGrid_->MarkRecordsChanged();
  busGrid_->RefreshData();
}

}  // namespace ky
