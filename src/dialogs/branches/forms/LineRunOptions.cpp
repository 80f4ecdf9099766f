/*
 * Builds the branch dialog used on a solved case and moves its data between case and widgets. A
 * load turns the branch into text entries, Show puts them into the pages, Read lays the widget
 * contents back over the stored entries, and ApplyChanges hands the result to
 * ApplyRunBranchEntries with the event sender and then reloads. Between commands the dialog holds
 * the branch's key, not a pointer, and looks the branch up again each time it is needed. When the
 * entries are read-only the same pages serve as a plain viewer, with inputs locked and Save
 * hidden.
 */
#include "dialogs/branches/forms/LineRunOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <functional>
#include <utility>

#include "case/PowerSystem.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/branches/forms/BranchIdentifierPanel.h"
#include "dialogs/branches/forms/TransformerDialogs.h"
#include "dialogs/forms/BranchLimitArrayGrid.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/GridContainers.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/TRLine.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// The one slot behind the setter and getter below. As a function-local static it is built on first
// use, so callers do not depend on the initialization order of other source files.
TCaseEventSender& SenderSlot() {
  static TCaseEventSender sender;
  return sender;
}

constexpr const char* kLineRunOptionsUnit = "LinROpt";

QLabel* FlowLabel(QWidget* parent, const char* name) {
  QLabel* label = NamedLabel(parent, name);
  label->setMinimumWidth(300);
  return label;
}

// Disabled check boxes (object name, caption) that show a state, each handed to Add.
template <std::size_t N>
void ShownOnlyBoxes(QWidget* parent, const std::array<std::pair<const char*, const char*>, N>& boxes,
                    std::array<QCheckBox*, N>& made, const std::function<void(QCheckBox*)>& add) {
  // N is deduced from the made array, because a braced list cannot supply it. Passing more rows
  // than the member array holds therefore fails to compile.
  for (std::size_t i = 0; i < N; ++i) {
    made[i] = new QCheckBox(boxes[i].second, parent);
    made[i]->setObjectName(boxes[i].first);
    made[i]->setEnabled(false);
    add(made[i]);
  }
}

}  // namespace

// The dialog constructor initializes sender_ from this slot, so the sender must be installed
// before a dialog is built.
void SetRunModeEventSender(TCaseEventSender sender) { SenderSlot() = std::move(sender); }
const TCaseEventSender& RunModeEventSender() { return SenderSlot(); }

// Creates every widget once. Nothing here reads a case: pages are hidden, filled and locked later
// by Show, so one dialog can move from branch to branch without being rebuilt.
TLineRunOptions::TLineRunOptions(QWidget* owner) : TRootDialogNonKyForm(owner), sender_(RunModeEventSender()) {
  setObjectName("LineRunOptions");
  setWindowTitle("Branch Information Dialog");
  setProperty("helpContext", 1256);
  auto* top = new QVBoxLayout(this);

  ids_ = MakeBranchIdentifierPanel(this, "", "Find By Number", "Find By Name");
  QPushButton *byNumber = ids_.FindNumbers, *byName = ids_.FindNames, *find = ids_.Find;
  QToolButton *down = ids_.Down, *up = ids_.Up;
  deviceType_ = NamedLabel(ids_.Box, "labelBranchDeviceType");
  // The cast is unchecked and relies on MakeBranchIdentifierPanel giving its box a grid layout. A
  // change of layout there must be matched here.
  static_cast<QGridLayout*>(ids_.Box->layout())->addWidget(deviceType_, 0, 0);
  top->addWidget(ids_.Box);
  QPushButton* labelsButton = nullptr;
  // Fills primaryLabel_ and labelsButton through its arguments, so the connection has to come
  // after this call.
  top->addLayout(PrimaryLabelRow(this, primaryLabel_, labelsButton));
  connect(labelsButton, &QPushButton::clicked, this, [this] { LabelsClick(); });


  pages_ = new QTabWidget(this);
  auto* parameters = new QWidget(pages_);
  auto* pl = new QGridLayout(parameters);
  auto* values = new QFormLayout;
  status_ = new QComboBox(parameters);
  status_->setObjectName("LStatus");
  // The item order is the encoding: Show and Read pass the index straight through as the entry's
  // Status, 0 for open and 1 for closed.
  status_->addItems({"Open ", "Closed"});
  r_ = NamedEdit(parameters, "ER");
  x_ = NamedEdit(parameters, "EX");
  b_ = NamedEdit(parameters, "EC");
  g_ = NamedEdit(parameters, "EG");
  values->addRow("Status", status_);
  values->addRow("Series Resistance (R)", r_);
  values->addRow("Series Reactance (X)", x_);
  values->addRow("Shunt Charging (B)", b_);
  values->addRow("Shunt Conductance (G)", g_);
  pl->addLayout(values, 0, 0);
  // The placeholder in the caption is expanded once, at construction. Loading another branch does
  // not refresh it.
  auto* limitsBox = new QGroupBox(QString::fromStdU16String(ExpandCaptionPlaceholders(u"sss Limits")), parameters);
  auto* ll = new QVBoxLayout(limitsBox);
  limits_ = new TBranchLimitArrayGrid(limitsBox, "");
  limits_->setMinimumWidth(190);
  ll->addWidget(limits_);
  pl->addWidget(limitsBox, 0, 1, 2, 1);
  auto* flows = new QGroupBox("Flows", parameters);
  auto* fl = new QGridLayout(flows);
  ftMW_ = FlowLabel(flows, "ftMW");
  ftMvar_ = FlowLabel(flows, "ftMvar");
  ftMVA_ = FlowLabel(flows, "ftmva");
  ftPer_ = FlowLabel(flows, "ftPer");
  tfMW_ = FlowLabel(flows, "tfMW");
  tfMvar_ = FlowLabel(flows, "tfMvar");
  tfMVA_ = FlowLabel(flows, "tfmva");
  tfPer_ = FlowLabel(flows, "tfPer");
  fl->addWidget(new QLabel("At the from bus", flows), 0, 0);
  fl->addWidget(new QLabel("At the to bus", flows), 0, 1);
  int row = 1;
  // The row number advances only with the second label, so both ends of a quantity share a row: MW
  // in row 1, Mvar in 2, MVA in 3 and percent in 4, below the headings in row 0.
  for (auto [a, b] : {std::pair{ftMW_, tfMW_}, std::pair{ftMvar_, tfMvar_}, std::pair{ftMVA_, tfMVA_},
                      std::pair{ftPer_, tfPer_}}) {
    fl->addWidget(a, row, 0);
    fl->addWidget(b, row++, 1);
  }
  pl->addWidget(flows, 1, 0);
  pages_->addTab(parameters, "Parameters");

  xfPage_ = new QWidget(pages_);
  auto* xl = new QFormLayout(xfPage_);
  tap_ = NamedEdit(xfPage_, "ETaprat");
  phase_ = NamedEdit(xfPage_, "EPhase");
  autoControl_ = new QCheckBox("Automatic Control Enabled", xfPage_);
  autoControl_->setObjectName("EAutoControl");
  xl->addRow("Off-nominal Tap Ratio", tap_);
  xl->addRow("Phase Shift Degrees", phase_);
  xl->addRow(new QLabel("(Note, tap and/or phase shift is always on the From Bus side)", xfPage_));
  xl->addRow(autoControl_);
  // A phase shifter shows its three-way control in place of the box.
  psAutoRow_ = new QWidget(xfPage_);
  auto* pr = new QHBoxLayout(psAutoRow_);
  pr->setContentsMargins(0, 0, 0, 0);
  psAuto_ = new QComboBox(psAutoRow_);
  psAuto_->setObjectName("ePSAutoControl");
  // The index is stored as PhaseShifterAuto and mirrored into psAuto1_ on the OPF page, so both
  // lists must keep the same three choices in the same order.
  psAuto_->addItems({"Not Enabled", "Enabled for Power Flow", "Enabled for OPF"});
  pr->addWidget(new QLabel("Automatic Control Enabled ", psAutoRow_));
  pr->addWidget(psAuto_, 1);
  xl->addRow(psAutoRow_);
  auto* switches = new QGroupBox("Area and Case Control Options", xfPage_);
  auto* swl = new QVBoxLayout(switches);
  // Show sets these boxes by position: 0 for the area's transformer control, 1 for the case's tap
  // control, 2 for the case's phase shifters. Read ignores them.
  ShownOnlyBoxes(switches, {{{"AreaAutoXF", "Area Transformer Control Enabled"},
                             {"CaseAutoXF", "Case LTC Transformer Control Enabled"},
                             {"CaseAutoPS", "Case Phase Shifter Control Enabled"}}},
                 controlSwitches_, [swl](QCheckBox* box) { swl->addWidget(box); });
  xl->addRow(switches);
  auto* typeBox = new QGroupBox("Automatic Control Type", xfPage_);
  auto* tl = new QFormLayout(typeBox);
  controlType_ = NamedLabel(typeBox, "labelAutomaticControl2");
  tl->addRow(QString::fromStdU16String(GetMsgText("LinDOptCaptions", "KYS_Cap_TransformerControlIs")), controlType_);
  controlOptions_ = new QPushButton("Change Automatic Control Options ...", typeBox);
  controlOptions_->setObjectName("Button2");
  tl->addRow(controlOptions_);
  xl->addRow(typeBox);
  pages_->addTab(xfPage_, "Transformer");

  seriesPage_ = new QWidget(pages_);
  auto* sl = new QVBoxLayout(seriesPage_);
  isSeriesCap_ = new QCheckBox("Is Series Capactitor", seriesPage_);
  isSeriesCap_->setObjectName("cbIsSeriesCap");
  isSeriesCap_->setEnabled(false);
  auto* bypassBox = new QGroupBox("Series Element Status", seriesPage_);
  bypassBox->setObjectName("LineBypassGroup");
  auto* bl = new QVBoxLayout(bypassBox);
  // Radio buttons with the same parent exclude each other, so Show checks just one of the pair and
  // Read asks only inService_. A SeriesStatus of 0 means bypassed; any other value shows as in
  // service.
  bypassed_ = new QRadioButton("Bypassed", bypassBox);
  inService_ = new QRadioButton("In Service", bypassBox);
  bl->addWidget(bypassed_);
  bl->addWidget(inService_);
  sl->addWidget(isSeriesCap_);
  sl->addWidget(bypassBox);
  sl->addStretch(1);
  seriesPage_->setProperty("helpContext", 1225);
  pages_->addTab(seriesPage_, "Series Capacitor");

  auto* opf = new QWidget(pages_);
  auto* opfLayout = new QGridLayout(opf);
  auto* lineValues = new QGroupBox("Line OPF Values", opf);
  auto* ol = new QFormLayout(lineValues);
  // Show pairs these labels with its texts by index, so a row added or moved here needs the same
  // change there.
  static const std::array<std::pair<const char*, const char*>, 4> opfValues = {
      std::pair{"LineLimMVA", "Present MVA Limit"}, std::pair{"LineMaxMVA", "Maximum MVA Flow"},
      std::pair{"LineMaxPercent", "Maximum Percentage"}, std::pair{"LineMCMVA", "Limit Marginal Cost"}};
  for (std::size_t i = 0; i < opfValues.size(); ++i) {
    opfValues_[i] = NamedLabel(lineValues, opfValues[i].first);
    ol->addRow(opfValues[i].second, opfValues_[i]);
  }
  inLP_ = new QComboBox(lineValues);
  inLP_->setObjectName("LineActiveConstraint");
  inLP_->addItems({"No", "Yes", "Always"});
  enforce_ = new QCheckBox("Enforce Line Flow Limit", lineValues);
  equality_ = new QCheckBox("Treat Limit as Equality Constraint", lineValues);
  ol->addRow("Included in LP", inLP_);
  ol->addRow(enforce_);
  ol->addRow(equality_);
  opfLayout->addWidget(lineValues, 0, 0, 2, 1);
  auto* statusBox = new QGroupBox("MVA Flow Constraint Status", opf);
  auto* stl = new QVBoxLayout(statusBox);
  static const std::array<const char*, 4> states = {"Unenforceable in Base Case", "Unenforceable for Contingency",
                                                    "Binding in Base Case", "Binding for Contingency"};
  // The position in states is also the index into the entries' ConstraintStatus. The boxes are
  // display only and are not read back.
  for (std::size_t i = 0; i < states.size(); ++i) {
    constraintStatus_[i] = new QCheckBox(states[i], statusBox);
    constraintStatus_[i]->setEnabled(false);
    stl->addWidget(constraintStatus_[i]);
  }
  opfLayout->addWidget(statusBox, 0, 1);
  auto* costs = new QGroupBox("Bus MW Marginal Costs", opf);
  auto* mcl = new QFormLayout(costs);
  for (std::size_t end = 0; end < 2; ++end) {
    busCaption_[end] = new QLabel(costs);
    busMarginalCost_[end] = NamedLabel(costs, end == 0 ? "FromBusMC" : "ToBusMC");
    mcl->addRow(busCaption_[end], busMarginalCost_[end]);
  }
  opfLayout->addWidget(costs, 1, 1);
  psGroup_ = new QGroupBox("OPF Phase Shifter Controls", opf);
  auto* psl = new QFormLayout(psGroup_);
  psAuto1_ = new QComboBox(psGroup_);
  psAuto1_->setObjectName("ePSAutoControl1");
  psAuto1_->addItems({"None", "Power Flow", "OPF"});
  psl->addRow("Automatic Control", psAuto1_);
  // The last box is enabled by the view rule.
  ShownOnlyBoxes(psGroup_, {{{"chkOPFAreaPSControl", "Area Phase Shifter Control in OPF"},
                             {"chkOPFCasePSControl", "Case Phase Shifter Control in OPF"},
                             {"chkOPFCaseEnforceXFRegLimits", "Case Enforces Regulation Limits in OPF"},
                             {"chkOPFEnforceRegLimits", "Enforce MW Regulation Limits in OPF"}}},
                 psSwitches_, [psl](QCheckBox* box) { psl->addRow(box); });
  regMin_ = NamedEdit(psGroup_, "eRegMin");
  regMax_ = NamedEdit(psGroup_, "eRegMax");
  regCost_ = NamedEdit(psGroup_, "eRegMarginalCost", true);
  psl->addRow(QString::fromStdU16String(ExpandCaptionPlaceholders(u"Regulation Minimum (ppp)")), regMin_);
  psl->addRow(QString::fromStdU16String(ExpandCaptionPlaceholders(u"Regulation Maximum (ppp)")), regMax_);
  psl->addRow("Regulation Marginal Cost", regCost_);
  opfLayout->addWidget(psGroup_, 2, 0, 1, 2);
  opfLayout->setRowStretch(3, 1);
  // The phase shifter's control shows on both pages as one value.
  connect(psAuto_, &QComboBox::currentIndexChanged, psAuto1_, &QComboBox::setCurrentIndex);
  // The two connections do not loop, since a combo box signals only a real change. Picking index 2
  // in one box sets the other to 2; that box calls back with 2, which is already current, and the
  // chain stops.
  connect(psAuto1_, &QComboBox::currentIndexChanged, psAuto_, &QComboBox::setCurrentIndex);
  pages_->addTab(opf, "OPF");

  // The callback clears the flag in the stored entries. Read starts from a copy of those, which is
  // how the cleared flag reaches the next save.
  fault_ = MakeBranchFaultPage(pages_, [this] { entries_.Edit.FaultDefaultsShown = false; });
  magPanel_ = new QGroupBox("Magnetizing Admittance", fault_.Page);
  auto* ml = new QFormLayout(magPanel_);
  magG_ = NamedEdit(magPanel_, "magG");
  magB_ = NamedEdit(magPanel_, "magB");
  ml->addRow("Conductance (G)", magG_);
  ml->addRow("Susceptance (B)", magB_);
  // This panel and the currents below extend the grid made by MakeBranchFaultPage, which must
  // leave rows 4 and 5 free.
  fault_.Layout->addWidget(magPanel_, 4, 0, 1, 2);
  currents_ = new QWidget(fault_.Page);
  auto* cur = new QHBoxLayout(currents_);
  cur->setContentsMargins(0, 0, 0, 0);
  for (int end = 0; end < 2; ++end) {
    auto* box = new QGroupBox(end == 0 ? "Fault Currents Leaving From Bus" : "Fault Currents Leaving To Bus", currents_);
    auto* gl = new QGridLayout(box);
    gl->addWidget(new QLabel("Magnitude", box), 0, 1);
    gl->addWidget(new QLabel("Angle", box), 0, 2);
    for (int phase = 0; phase < 3; ++phase) {
      // Six phases in one flat array, the from end in 0 to 2 and the to end in 3 to 5. End 1 with
      // phase 2 gives index 5 and the object names MagToC and AngToC. ShowFaultPage splits the
      // index the same way.
      const auto k = static_cast<std::size_t>(end * 3 + phase);
      const std::string suffix = std::string(end == 0 ? "From" : "To") + static_cast<char>('A' + phase);
      currentMagnitude_[k] = NamedEdit(box, ("Mag" + suffix).c_str());
      currentAngle_[k] = NamedEdit(box, ("Ang" + suffix).c_str());
      gl->addWidget(new QLabel(QString("Phase %1").arg(QChar('A' + phase)), box), phase + 1, 0);
      gl->addWidget(currentMagnitude_[k], phase + 1, 1);
      gl->addWidget(currentAngle_[k], phase + 1, 2);
      for (QLineEdit* edit : {currentMagnitude_[k], currentAngle_[k]}) edit->setReadOnly(true);
    }
    cur->addWidget(box);
  }
  fault_.Layout->addWidget(currents_, 5, 0, 1, 4);
  pages_->addTab(fault_.Page, "Fault Info");
  owners_ = MakeBranchOwnerPage(pages_, "Area, Zones, Substations and PTDFs", true, true);
  pages_->addTab(owners_.Page, "Area, Zone, Owner, Sub, PTDF");
  customPage_ = new QWidget(pages_);
  auto* cl = new QVBoxLayout(customPage_);
  custom_ = new TfrmKyDataObject(TTRLine::StaticClass(), customPage_);
  cl->addWidget(custom_);
  pages_->addTab(customPage_, "Custom");
  top->addWidget(pages_);

  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QDialogButtonBox::Ok);
  save_ = buttons->addButton("Save", QDialogButtonBox::ApplyRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  buttons->addButton(QDialogButtonBox::Help);
  print_ = buttons->addButton("Print", QDialogButtonBox::ActionRole);
  top->addWidget(buttons);
  connect(print_, &QPushButton::clicked, this, [this] { PrintForm(); });
  // A page change is remembered only when the user made it. Before the first load has restored the
  // stored page, and while Show hides or shows tabs, Qt can switch pages by itself, and recording
  // that would overwrite the user's choice.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    if (ps_ && pageRestored_ && !loading_) ps_->SetRunBranchDialogPage(page);
  });

  // The button box's accepted signal is not connected, so OK closes the dialog only through
  // OKClick and a refused save leaves it open.
  connect(ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(controlOptions_, &QPushButton::clicked, this, [this] { ControlOptionsClick(); });
  connect(save_, &QPushButton::clicked, this, [this] { ApplyChanges(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(byNumber, &QPushButton::clicked, this, [this] { FindByNumberClick(); });
  connect(byName, &QPushButton::clicked, this, [this] { FindByNameClick(); });
  connect(up, &QToolButton::clicked, this, [this] { SpinUp(); });
  connect(down, &QToolButton::clicked, this, [this] { SpinDown(); });
  connect(find, &QPushButton::clicked, this, [this] {
    if (ps_) ChooseObjectOfClass(ps_, &TTRLine::StaticClass(), this, [this](TKyObject* o) { MoveToObject(o); });
  });
}

// Searches the whole widget tree by object name, so the names given in the constructor are part of
// the interface. An unknown name gives null.
QLineEdit* TLineRunOptions::Edit(const char* name) const { return findChild<QLineEdit*>(name); }
QLabel* TLineRunOptions::Flow(const char* name) const { return findChild<QLabel*>(name); }
// Looks the branch up by key on each call. The result is null before a case is set or when the key
// no longer names a branch, so callers must test it.
TTRLine* TLineRunOptions::ShownBranch() const { return ps_ ? FindBranchOfKey(*ps_, shown_) : nullptr; }

// The case is kept even when the branch is null. The find commands then work, while the widgets
// and the key stay as they were.
void TLineRunOptions::LoadFromBranch(TTRLine* branch, TPowerSystem& ps) {
  ps_ = &ps;
  if (!branch) return;
  shown_ = KeyOfBranch(*branch);
  // Also refreshes loaded_, the record of the texts as shown, which lets a save tell typed values
  // from untouched ones.
  entries_ = LoadRunBranchEntries(ps, *branch, loaded_);
  // Keeps the page handler quiet during Show. Hiding the Transformer tab while it is current makes
  // Qt move to another page, which must not be stored as a choice.
  loading_ = true;
  Show(entries_);
  loading_ = false;
  // Only the first load restores the page; later ones leave the user where they are.
  if (!pageRestored_) {
    pageRestored_ = true;
    const int page = ps.GetRunBranchDialogPage();
    // Hidden tabs keep their index, so the stored number is stable across branches. A stored 2,
    // the series capacitor page, is skipped for a branch that is no series capacitor, and the
    // current page stays.
    if (page >= 0 && page < pages_->count() && pages_->isTabVisible(page)) pages_->setCurrentIndex(page);
  }
  // The custom fields bypass the entries: the frame loads from the branch itself, and ApplyChanges
  // saves it separately.
  custom_->LoadFromObject(branch);
  custom_->setEnabled(!entries_.ReadOnly);
  primaryLabel_->setText(ObjectLabelText(branch));
}

void TLineRunOptions::LabelsClick() {
  TTRLine* branch = ShownBranch();
  if (!branch) return;
  TfrmLabelManagerDialog dialog(this, branch);
  RunModalDialog(dialog);
  // Refreshed however the label dialog was closed, because its result is not looked at.
  primaryLabel_->setText(ObjectLabelText(branch));
}

// Writes the entries into the widgets without touching the case. It expects to run with loading_
// set, since it changes tab visibility.
void TLineRunOptions::Show(const TRunBranchEntries& r) {
  const TBranchEntries& e = r.Edit;
  deviceType_->setText(ToQ(e.DeviceType));
  ids_.From->setText(ToQ(e.FromBus));
  ids_.To->setText(ToQ(e.ToBus));
  ids_.Circuit->setText(ToQ(TrimBlank(e.Circuit)));
  ids_.FromName->setText(ToQ(e.FromName));
  ids_.ToName->setText(ToQ(e.ToName));
  ids_.FromKV->setText(ToQ(e.FromKV));
  ids_.ToKV->setText(ToQ(e.ToKV));
  ids_.FromArea->setText(ToQ(e.FromArea));
  ids_.ToArea->setText(ToQ(e.ToArea));
  ids_.Metered->setChecked(e.FromEndMetered);
  status_->setCurrentIndex(e.Status);
  r_->setText(ToQ(e.R));
  x_->setText(ToQ(e.X));
  b_->setText(ToQ(e.B));
  g_->setText(ToQ(e.G));
  tap_->setText(ToQ(e.Tap));
  phase_->setText(ToQ(e.Phase));
  autoControl_->setChecked(e.AutoControl);
  limits_->SetTexts(e.Limits);
  ftMW_->setText(ToQ(r.FromEnd.MW));
  ftMvar_->setText(ToQ(r.FromEnd.Mvar));
  ftMVA_->setText(ToQ(r.FromEnd.MVA));
  ftPer_->setText(ToQ(r.FromEnd.Percent));
  tfMW_->setText(ToQ(r.ToEnd.MW));
  tfMvar_->setText(ToQ(r.ToEnd.Mvar));
  tfMVA_->setText(ToQ(r.ToEnd.MVA));
  tfPer_->setText(ToQ(r.ToEnd.Percent));
  inLP_->setCurrentIndex(r.IncludedInLP);
  // The pairs hold pointers to the texts, which avoids copying the strings into the initializer
  // list.
  for (auto [label, text] : {std::pair{opfValues_[0], &r.LimitMVA}, std::pair{opfValues_[1], &r.MaxMVA},
                             std::pair{opfValues_[2], &r.MaxPercent}, std::pair{opfValues_[3], &r.LimitMarginalCost}})
    label->setText(ToQ(*text));
  for (std::size_t i = 0; i < constraintStatus_.size(); ++i) constraintStatus_[i]->setChecked(r.ConstraintStatus[i]);
  for (std::size_t end = 0; end < 2; ++end) {
    busCaption_[end]->setText(ToQ(r.BusCaption[end]));
    busMarginalCost_[end]->setText(ToQ(r.BusMarginalCost[end]));
  }
  for (QCheckBox* box : {enforce_, equality_}) box->setEnabled(!r.ReadOnly);
  inLP_->setEnabled(!r.ReadOnly);
  psGroup_->setVisible(r.OPFPhaseShifter);
  for (auto [box, on] : {std::pair{psSwitches_[0], r.OPFAreaPhaseShifters}, std::pair{psSwitches_[1], r.OPFCasePhaseShifters},
                         std::pair{psSwitches_[2], r.OPFCaseRegLimits}, std::pair{psSwitches_[3], r.OPFEnforceRegLimits}})
    box->setChecked(on);
  psSwitches_[3]->setEnabled(!r.ReadOnly);
  psAuto1_->setEnabled(!r.ReadOnly);
  regMin_->setText(ToQ(r.RegMin));
  regMax_->setText(ToQ(r.RegMax));
  regCost_->setText(ToQ(r.RegMarginalCost));
  for (QLineEdit* edit : {regMin_, regMax_}) edit->setReadOnly(r.ReadOnly);
  enforce_->setChecked(r.EnforceLimit);
  equality_->setChecked(r.LimitAsEquality);
  // Two separate flags: one decides whether the page accepts input, the other whether its tab
  // appears. The page can therefore be visible but disabled.
  xfPage_->setEnabled(e.IsTransformer);
  pages_->setTabVisible(pages_->indexOf(xfPage_), r.TransformerPageShown);
  autoControl_->setVisible(!e.PhaseShifterAutoShown);
  psAutoRow_->setVisible(e.PhaseShifterAutoShown);
  // Sets psAuto1_ as well, through the link made in the constructor.
  psAuto_->setCurrentIndex(e.PhaseShifterAuto);
  psAuto_->setEnabled(!r.ReadOnly);
  autoControl_->setEnabled(!r.ReadOnly);
  controlSwitches_[0]->setChecked(r.AreaXFControl);
  controlSwitches_[1]->setChecked(r.CaseTapControl);
  controlSwitches_[2]->setChecked(r.CasePhaseShifterControl);
  controlType_->setText(QString::fromStdU16String(r.ControlType));
  controlOptions_->setEnabled(e.IsTransformer && e.XF.ControlType != 0);
  isSeriesCap_->setChecked(e.IsSeriesCapacitor);
  (e.SeriesStatus != 0 ? inService_ : bypassed_)->setChecked(true);
  pages_->setTabVisible(pages_->indexOf(seriesPage_), e.IsSeriesCapacitor);
  ShowFaultPage(r);
  owners_.Show(e);
  for (std::size_t end = 0; end < 2; ++end) owners_.PTDF[end]->setText(ToQ(r.PTDF[end]));
  // The view rule: outside the present case nothing can be changed.
  for (QLineEdit* edit : {r_, x_, b_, g_, tap_, phase_}) edit->setReadOnly(r.ReadOnly);
  limits_->SetEditableRow(r.ReadOnly ? 9 : -1);
  status_->setEnabled(!r.ReadOnly);
  for (QRadioButton* button : {bypassed_, inService_}) button->setEnabled(e.IsSeriesCapacitor && !r.ReadOnly);
  ids_.Metered->setEnabled(!r.ReadOnly);
  // OK stays visible in the read-only view.
  save_->setVisible(!r.ReadOnly);
}

// Completes the shared fault page with what only this dialog has: the magnetizing admittance, the
// fault currents and the read-only state.
void TLineRunOptions::ShowFaultPage(const TRunBranchEntries& r) {
  const TBranchEntries& e = r.Edit;
  fault_.Show(e);
  // The configuration and the magnetizing admittance belong to transformers.
  fault_.ConfigurationLabel->setVisible(e.IsTransformer);
  fault_.Configuration->setVisible(e.IsTransformer);
  fault_.Configuration->setEnabled(e.IsTransformer && !r.ReadOnly);
  // Clears the selection so that no configuration remains from what fault_.Show has just filled
  // in. It must stay after that call.
  if (!e.IsTransformer) fault_.Configuration->setCurrentIndex(-1);
  magPanel_->setVisible(e.IsTransformer);
  magG_->setText(ToQ(e.MagG));
  magB_->setText(ToQ(e.MagB));
  // Two independent reasons lock these fields: the whole view is read-only, or the entries mark
  // the magnetizing values of this branch as not editable.
  for (QLineEdit* edit : {magG_, magB_}) edit->setReadOnly(r.ReadOnly || e.MagnetizingReadOnly);
  for (QLineEdit* edit : fault_.Values) edit->setReadOnly(r.ReadOnly);
  fault_.OpenInZero->setEnabled(!r.ReadOnly);
  const TRunFaultCurrents& c = r.FaultCurrents;
  currents_->setVisible(c.Shown);
  for (std::size_t k = 0; k < currentMagnitude_.size(); ++k) {
    // Undoes the flat index from the constructor: k = 4 gives phase 1 of the to end, the box named
    // MagToB.
    const std::size_t phase = k % 3;
    currentMagnitude_[k]->setText(ToQ(k < 3 ? c.FromMagnitude[phase] : c.ToMagnitude[phase]));
    currentAngle_[k]->setText(ToQ(k < 3 ? c.FromAngle[phase] : c.ToAngle[phase]));
  }
}

// Starts from the loaded entries, so whatever has no input here, such as flows and PTDFs, passes
// through unchanged. The bus numbers, names and circuit are not read either: they are search
// fields, and the save goes to the key in shown_.
TRunBranchEntries TLineRunOptions::Read() const {
  TRunBranchEntries r = entries_;
  TBranchEntries& e = r.Edit;
  e.FromEndMetered = ids_.Metered->isChecked();
  e.Status = status_->currentIndex();
  e.R = EditText(r_);
  e.X = EditText(x_);
  e.B = EditText(b_);
  e.G = EditText(g_);
  e.Tap = EditText(tap_);
  e.Phase = EditText(phase_);
  e.AutoControl = autoControl_->isChecked();
  // Reading one of the two linked boxes is enough, whichever page the user changed. AutoControl
  // and this value are both read, even though only one of their controls is visible on the
  // Transformer page.
  e.PhaseShifterAuto = psAuto_->currentIndex();
  e.SeriesStatus = inService_->isChecked() ? 1 : 0;
  e.Limits = limits_->Texts();
  fault_.Read(e);
  e.MagG = EditText(magG_);
  e.MagB = EditText(magB_);
  r.IncludedInLP = inLP_->currentIndex();
  // Only the fourth switch can be edited; the other three just show area and case settings.
  r.OPFEnforceRegLimits = psSwitches_[3]->isChecked();
  r.RegMin = EditText(regMin_);
  r.RegMax = EditText(regMax_);
  r.EnforceLimit = enforce_->isChecked();
  r.LimitAsEquality = equality_->isChecked();
  return r;
}

// Checks the custom page, sends the entries, writes the custom fields, then reloads. Returns false
// without a case, when the custom page is refused, or when applying the entries failed.
bool TLineRunOptions::ApplyChanges() {
  if (!ps_) return false;
  const bool writes = DialogWritesCase(*ps_);
  // The custom page is checked before any event goes out.
  if (const std::u16string refused = writes ? custom_->Check() : std::u16string(); !refused.empty()) {
    // Leaving here skips the reload, so everything typed stays on the pages, and the Custom page
    // comes to the front with the refused value.
    port_->ShowMessage(refused);
    pages_->setCurrentWidget(customPage_);
    return false;
  }
  const TRunApplyResult result = ApplyRunBranchEntries(*ps_, shown_, Read(), loaded_, sender_, *port_);
  // Accumulates over the dialog's life: a later save that changes nothing does not reset it.
  Applied = Applied || result.Applied;
  // The custom fields are the branch's own data, not solution data: written directly.
  if (TTRLine* b = ShownBranch(); b && writes && !result.Failed && custom_->Edited()) {
    custom_->SaveToObject(*b);
    // Set by hand because this write does not go through ApplyRunBranchEntries.
    ps_->SetModified(true);
    Applied = true;
  }
  // Runs after a failed save too, so the dialog shows what the case now holds and typed values
  // that were not taken are replaced. If the key finds no branch, the old contents stay.
  if (TTRLine* b = ShownBranch()) LoadFromBranch(b, *ps_);
  return !result.Failed;
}

// Opens the control options for a transformer that has a control type; for other branches it does
// nothing.
void TLineRunOptions::ControlOptionsClick() {
  TTRLine* b = ShownBranch();
  if (!b || !b->XFData() || b->GetXFType() == 0) return;
  // Taken from the edit fields rather than the branch, so a tap or phase typed here but not yet
  // saved carries over into the options dialog.
  const std::string tap = EditText(tap_), phase = EditText(phase_);
  TXFControlOptions dialog(this, *ps_, tap, phase, false);
  const TControlOptionTexts shown = RunControlOptionTexts(*ps_, *b, tap, phase);
  dialog.Fill(shown);
  if (RunModalDialog(dialog) != QDialog::Accepted) return;
  const TControlOptionTexts typed = dialog.Texts();
  // The flag compares texts, not numbers: with "1.0500" shown, a retyped "1.05" counts as a
  // changed tap.
  const TRunControlResult result =
      ApplyRunControlOptions(*ps_, shown_, typed, typed.TapRatio != shown.TapRatio, sender_, *port_);
  Applied = Applied || result.Applied;
  // A typed tap waits for this dialog's OK; a phase went out already.
  if (!result.TapText.empty()) tap_->setText(ToQ(result.TapText));
  if (!result.PhaseText.empty()) {
    // The refilled phase counts as unedited, so OK re-applies the phase unrounded.
    phase_->setText(ToQ(result.PhaseText));
    loaded_.Remember("EPhase", result.PhaseText);
  }
}

// QDialog's accept and reject both end here, so the other forms are notified after OK and after
// Cancel, once the base class has finished closing.
void TLineRunOptions::done(int result) {
  TRootDialogNonKyForm::done(result);
  NotifyAllForms();
}

void TLineRunOptions::OKClick() {
  // A case that is not to be written needs no save, so OK only closes and the custom page is not
  // checked.
  if (ps_ && !DialogWritesCase(*ps_)) {
    accept();
    return;
  }
  if (ApplyChanges()) accept();
}

void TLineRunOptions::FindByNumberClick() {
  if (!ps_) return;
  if (TTRLine* b = FindBranchByNumbers(*ps_, EditText(ids_.From), EditText(ids_.To), EditText(ids_.Circuit), kLineRunOptionsUnit, *port_)) {
    LoadFromBranch(b, *ps_);
    return;
  }
  // When the search finds nothing, reloading the shown branch puts its own numbers back in place
  // of the typed ones.
  if (TTRLine* b = ShownBranch()) LoadFromBranch(b, *ps_);
}

// Beeps when either name is unknown but still runs the search. After a miss the typed names
// remain, unlike in the search by number.
void TLineRunOptions::FindByNameClick() {
  if (!ps_) return;
  if (!ps_->GetBusByName(TrimBlank(EditText(ids_.FromName))) || !ps_->GetBusByName(TrimBlank(EditText(ids_.ToName))))
    MessageBeep();
  if (TTRLine* b = FindBranchByNames(*ps_, EditText(ids_.FromName), EditText(ids_.ToName), EditText(ids_.Circuit), kLineRunOptionsUnit, *port_))
    LoadFromBranch(b, *ps_);
}

// Stops at the end of the list instead of wrapping. Moving loads the neighbour without saving, so
// unsaved input on the pages is dropped.
void TLineRunOptions::SpinUp() {
  if (TTRLine* b = ShownBranch(); b && b->NextBranch()) LoadFromBranch(b->NextBranch(), *ps_);
}

void TLineRunOptions::SpinDown() {
  if (TTRLine* b = ShownBranch(); b && b->PrevBranch()) LoadFromBranch(b->PrevBranch(), *ps_);
}

// The cast gives null for a null object or one of another class, and such a choice is ignored.
void TLineRunOptions::MoveToObject(TKyObject* object) {
  if (auto* b = dynamic_cast<TTRLine*>(object); b && ps_) LoadFromBranch(b, *ps_);
}

// Selects a page by its exact tab caption. A hidden page counts as absent: asking for "Series
// Capacitor" on an ordinary line returns false and leaves the current page.
bool TLineRunOptions::ShowPage(const QString& caption) {
  for (int i = 0; i < pages_->count(); ++i)
    if (pages_->tabText(i) == caption && pages_->isTabVisible(i)) {
      pages_->setCurrentIndex(i);
      return true;
    }
  return false;
}

}  // namespace ky
