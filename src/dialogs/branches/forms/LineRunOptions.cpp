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

#include "case/PowerSystem.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/branches/forms/BranchIdentifierPanel.h"
#include "dialogs/forms/BranchLimitArrayGrid.h"
#include "dialogs/forms/DialogWidgets.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/TRLine.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

TCaseEventSender& SenderSlot() {
  static TCaseEventSender sender;
  return sender;
}

constexpr const char* kUnit = "LinROpt";

QLabel* FlowLabel(QWidget* parent, const char* name) {
  QLabel* label = NamedLabel(parent, name);
  label->setMinimumWidth(300);
  return label;
}

}  // namespace

void SetRunModeEventSender(TCaseEventSender sender) { SenderSlot() = std::move(sender); }
const TCaseEventSender& RunModeEventSender() { return SenderSlot(); }

TLineRunOptions::TLineRunOptions(QWidget* owner) : QDialog(owner), sender_(RunModeEventSender()) {
  setObjectName("LineRunOptions");
  setWindowTitle("Branch Information Dialog");
  auto* top = new QVBoxLayout(this);

  ids_ = MakeBranchIdentifierPanel(this, "", "Find By Number", "Find By Name");
  QPushButton *byNumber = ids_.FindNumbers, *byName = ids_.FindNames, *find = ids_.Find;
  QToolButton *down = ids_.Down, *up = ids_.Up;
  deviceType_ = NamedLabel(ids_.Box, "labelBranchDeviceType");
  static_cast<QGridLayout*>(ids_.Box->layout())->addWidget(deviceType_, 0, 0);
  top->addWidget(ids_.Box);


  pages_ = new QTabWidget(this);
  auto* parameters = new QWidget(pages_);
  auto* pl = new QGridLayout(parameters);
  auto* values = new QFormLayout;
  status_ = new QComboBox(parameters);
  status_->setObjectName("LStatus");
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
  pages_->addTab(xfPage_, "Transformer");

  seriesPage_ = new QWidget(pages_);
  auto* sl = new QVBoxLayout(seriesPage_);
  isSeriesCap_ = new QCheckBox("Is Series Capactitor", seriesPage_);
  isSeriesCap_->setObjectName("cbIsSeriesCap");
  isSeriesCap_->setEnabled(false);
  auto* bypassBox = new QGroupBox("Series Element Status", seriesPage_);
  bypassBox->setObjectName("LineBypassGroup");
  auto* bl = new QVBoxLayout(bypassBox);
  bypassed_ = new QRadioButton("Bypassed", bypassBox);
  inService_ = new QRadioButton("In Service", bypassBox);
  bl->addWidget(bypassed_);
  bl->addWidget(inService_);
  sl->addWidget(isSeriesCap_);
  sl->addWidget(bypassBox);
  sl->addStretch(1);
  pages_->addTab(seriesPage_, "Series Capacitor");

  auto* opf = new QWidget(pages_);
  auto* ol = new QFormLayout(opf);
  inLP_ = new QComboBox(opf);
  inLP_->setObjectName("LineActiveConstraint");
  inLP_->addItems({"No", "Yes", "Always"});
  enforce_ = new QCheckBox("Enforce Line Flow Limit", opf);
  equality_ = new QCheckBox("Treat Limit as Equality Constraint", opf);
  ol->addRow("Included in LP", inLP_);
  ol->addRow(enforce_);
  ol->addRow(equality_);
  pages_->addTab(opf, "OPF");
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
  top->addWidget(buttons);

  connect(ok, &QPushButton::clicked, this, [this] { OKClick(); });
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

QLineEdit* TLineRunOptions::Edit(const char* name) const { return findChild<QLineEdit*>(name); }
QLabel* TLineRunOptions::Flow(const char* name) const { return findChild<QLabel*>(name); }
TTRLine* TLineRunOptions::ShownBranch() const { return ps_ ? FindBranchOfKey(*ps_, shown_) : nullptr; }

void TLineRunOptions::LoadFromBranch(TTRLine* branch, TPowerSystem& ps) {
  ps_ = &ps;
  if (!branch) return;
  shown_ = KeyOfBranch(*branch);
  entries_ = LoadRunBranchEntries(ps, *branch, loaded_);
  Show(entries_);
  custom_->LoadFromObject(branch);
  custom_->setEnabled(!entries_.ReadOnly);
}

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
  enforce_->setChecked(r.EnforceLimit);
  equality_->setChecked(r.LimitAsEquality);
  xfPage_->setEnabled(e.IsTransformer);
  isSeriesCap_->setChecked(e.IsSeriesCapacitor);
  (e.SeriesStatus != 0 ? inService_ : bypassed_)->setChecked(true);
  pages_->setTabVisible(pages_->indexOf(seriesPage_), e.IsSeriesCapacitor);
  owners_.Show(e);
  for (std::size_t end = 0; end < 2; ++end) owners_.PTDF[end]->setText(ToQ(r.PTDF[end]));
  // The view rule: outside the present case nothing can be changed.
  for (QLineEdit* edit : {r_, x_, b_, g_, tap_, phase_}) edit->setReadOnly(r.ReadOnly);
  limits_->SetEditableRow(r.ReadOnly ? 9 : -1);
  status_->setEnabled(!r.ReadOnly);
  for (QRadioButton* button : {bypassed_, inService_}) button->setEnabled(e.IsSeriesCapacitor && !r.ReadOnly);
  ids_.Metered->setEnabled(!r.ReadOnly);
  save_->setVisible(!r.ReadOnly);
}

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
  e.SeriesStatus = inService_->isChecked() ? 1 : 0;
  e.Limits = limits_->Texts();
  r.IncludedInLP = inLP_->currentIndex();
  r.EnforceLimit = enforce_->isChecked();
  r.LimitAsEquality = equality_->isChecked();
  return r;
}

bool TLineRunOptions::ApplyChanges() {
  if (!ps_) return false;
  const bool writes = DialogWritesCase(*ps_);
  // The custom page is checked before any event goes out.
  if (const std::u16string refused = writes ? custom_->Check() : std::u16string(); !refused.empty()) {
    port_->ShowMessage(refused);
    pages_->setCurrentWidget(customPage_);
    return false;
  }
  const TRunApplyResult result = ApplyRunBranchEntries(*ps_, shown_, Read(), loaded_, sender_, *port_);
  Applied = Applied || result.Applied;
  // The custom fields are the branch's own data, not solution data: written directly.
  if (TTRLine* b = ShownBranch(); b && writes && !result.Failed && custom_->Edited()) {
    custom_->SaveToObject(*b);
    ps_->SetModified(true);
    Applied = true;
  }
  if (TTRLine* b = ShownBranch()) LoadFromBranch(b, *ps_);
  return !result.Failed;
}

void TLineRunOptions::OKClick() {
  if (ps_ && !DialogWritesCase(*ps_)) {
    accept();
    return;
  }
  if (ApplyChanges()) accept();
}

void TLineRunOptions::FindByNumberClick() {
  if (!ps_) return;
  if (TTRLine* b = FindBranchByNumbers(*ps_, EditText(ids_.From), EditText(ids_.To), EditText(ids_.Circuit), kUnit, *port_)) {
    LoadFromBranch(b, *ps_);
    return;
  }
  if (TTRLine* b = ShownBranch()) LoadFromBranch(b, *ps_);
}

void TLineRunOptions::FindByNameClick() {
  if (!ps_) return;
  if (!ps_->GetBusByName(TrimBlank(EditText(ids_.FromName))) || !ps_->GetBusByName(TrimBlank(EditText(ids_.ToName))))
    MessageBeep();
  if (TTRLine* b = FindBranchByNames(*ps_, EditText(ids_.FromName), EditText(ids_.ToName), EditText(ids_.Circuit), kUnit, *port_))
    LoadFromBranch(b, *ps_);
}

void TLineRunOptions::SpinUp() {
  if (TTRLine* b = ShownBranch(); b && b->NextBranch()) LoadFromBranch(b->NextBranch(), *ps_);
}

void TLineRunOptions::SpinDown() {
  if (TTRLine* b = ShownBranch(); b && b->PrevBranch()) LoadFromBranch(b->PrevBranch(), *ps_);
}

void TLineRunOptions::MoveToObject(TKyObject* object) {
  if (auto* b = dynamic_cast<TTRLine*>(object); b && ps_) LoadFromBranch(b, *ps_);
}

}  // namespace ky
