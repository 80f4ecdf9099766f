#include "dialogs/buses/forms/BusDisplayOptions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/forms/DialogWidgets.h"
#include "foundation/CaptionPlaceholders.h"
#include "network/buses/Bus.h"

namespace ky {

namespace {

QString Caption(const char16_t* text) { return QString::fromStdU16String(ExpandCaptionPlaceholders(text)); }

}  // namespace

TBusDisplayOptions::TBusDisplayOptions(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Bus Options");
  auto* top = new QVBoxLayout(this);

  auto* key = new QGridLayout;
  number_ = NamedEdit(this, "Number");
  name_ = NamedEdit(this, "BusName");
  kv_ = NamedEdit(this, "Voltage");
  auto* down = new QPushButton("<", this);
  auto* up = new QPushButton(">", this);
  key->addWidget(new QLabel("Bus Number", this), 0, 0);
  key->addWidget(number_, 0, 1);
  key->addWidget(down, 0, 2);
  key->addWidget(up, 0, 3);
  key->addWidget(new QLabel("Bus Name", this), 1, 0);
  key->addWidget(name_, 1, 1, 1, 3);
  key->addWidget(new QLabel("Nominal Voltage", this), 2, 0);
  key->addWidget(kv_, 2, 1);
  key->addWidget(new QLabel("kV", this), 2, 2);
  top->addLayout(key);

  auto* place = new QGroupBox("Area and Zone", this);
  auto* pg = new QGridLayout(place);
  areaNumber_ = NamedEdit(place, "AreaNumber");
  areaName_ = NamedEdit(place, "AreaName");
  zoneNumber_ = NamedEdit(place, "ZoneNumber");
  zoneName_ = NamedEdit(place, "ZoneName");
  pg->addWidget(new QLabel("Area", place), 0, 0);
  pg->addWidget(areaNumber_, 0, 1);
  pg->addWidget(areaName_, 0, 2);
  pg->addWidget(new QLabel("Zone", place), 1, 0);
  pg->addWidget(zoneNumber_, 1, 1);
  pg->addWidget(zoneName_, 1, 2);
  top->addWidget(place);

  auto* voltage = new QGroupBox("Bus Voltage", this);
  auto* vf = new QFormLayout(voltage);
  voltPU_ = NamedEdit(voltage, "voltpu");
  angle_ = NamedEdit(voltage, "voltangle");
  slack_ = new QCheckBox("System Slack Bus", voltage);
  slack_->setObjectName("SystemSlack");
  vf->addRow("Voltage (p.u.)", voltPU_);
  vf->addRow("Angle (degrees)", angle_);
  vf->addRow(slack_);
  top->addWidget(voltage);

  auto* devices = new QGroupBox("Load Summary and Shunt Admittance", this);
  auto* dg = new QGridLayout(devices);
  baseMW_ = NamedEdit(devices, "basemw", true);
  baseMvar_ = NamedEdit(devices, "basemvr", true);
  shuntG_ = NamedEdit(devices, "shuntg");
  shuntB_ = NamedEdit(devices, "shuntb");
  dg->addWidget(new QLabel(Caption(u"Base ppp"), devices), 0, 0);
  dg->addWidget(baseMW_, 0, 1);
  dg->addWidget(new QLabel(Caption(u"Base qqq"), devices), 0, 2);
  dg->addWidget(baseMvar_, 0, 3);
  dg->addWidget(new QLabel(Caption(u"G (ppp)"), devices), 1, 0);
  dg->addWidget(shuntG_, 1, 1);
  dg->addWidget(new QLabel(Caption(u"B (qqq)"), devices), 1, 2);
  dg->addWidget(shuntB_, 1, 3);
  top->addWidget(devices);

  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(this, top);
  save_ = buttons.Save;
  connect(buttons.Ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(save_, &QPushButton::clicked, this, [this] { ApplyChanges(); });
  connect(up, &QPushButton::clicked, this, [this] { SpinUp(); });
  connect(down, &QPushButton::clicked, this, [this] { SpinDown(); });
}

QLineEdit* TBusDisplayOptions::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

void TBusDisplayOptions::LoadFromBus(TBus* bus, TPowerSystem& ps, TBusDialogMode mode) {
  ps_ = &ps;
  mode_ = mode;
  shown_ = bus ? bus->GetBusNum() : 0;
  entries_ = LoadBusEntries(ps, bus, shownType_, loaded_);
  Show(entries_);
  const bool writes = DialogWritesCase(ps);
  save_->setVisible(writes);
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    const bool loadEdit = edit == baseMW_ || edit == baseMvar_;
    edit->setReadOnly(!writes || (loadEdit && bus != nullptr));
  }
  slack_->setEnabled(writes);
}

void TBusDisplayOptions::Show(const TBusEntries& e) {
  number_->setText(ToQ(e.Number));
  name_->setText(ToQ(e.Name));
  kv_->setText(ToQ(e.NominalKV));
  voltPU_->setText(ToQ(e.VoltPU));
  angle_->setText(ToQ(e.Angle));
  slack_->setChecked(e.SystemSlack);
  areaNumber_->setText(ToQ(e.AreaNumber));
  areaName_->setText(ToQ(e.AreaName));
  zoneNumber_->setText(ToQ(e.ZoneNumber));
  zoneName_->setText(ToQ(e.ZoneName));
  baseMW_->setText(ToQ(e.BaseMW));
  baseMvar_->setText(ToQ(e.BaseMvar));
  shuntG_->setText(ToQ(e.ShuntG));
  shuntB_->setText(ToQ(e.ShuntB));
}

TBusEntries TBusDisplayOptions::Read() const {
  TBusEntries e = entries_;
  e.Number = EditText(number_);
  e.Name = EditText(name_);
  e.NominalKV = EditText(kv_);
  e.VoltPU = EditText(voltPU_);
  e.Angle = EditText(angle_);
  e.SystemSlack = slack_->isChecked();
  e.AreaNumber = EditText(areaNumber_);
  e.AreaName = EditText(areaName_);
  e.ZoneNumber = EditText(zoneNumber_);
  e.ZoneName = EditText(zoneName_);
  e.BaseMW = EditText(baseMW_);
  e.BaseMvar = EditText(baseMvar_);
  e.ShuntG = EditText(shuntG_);
  e.ShuntB = EditText(shuntB_);
  return e;
}

bool TBusDisplayOptions::ApplyChanges() {
  if (!ps_) return false;
  const TBusSaveResult r = SaveBusEntries(*ps_, mode_, shown_, shownType_, Read(), loaded_, *port_);
  if (r.FocusVoltage) kv_->setFocus();
  if (r.FocusNumber) number_->setFocus();
  if (!r.Accepted) return false;
  Applied = Applied || r.Applied;
  if (r.Applied) LoadFromBus(ps_->GetBusByNumber(r.Shown), *ps_, TBusDialogMode::Existing);
  return true;
}

void TBusDisplayOptions::OKClick() {
  if (ApplyChanges()) accept();
}

void TBusDisplayOptions::SpinUp() {
  if (!ps_) return;
  const TBus* bus = ps_->GetBusByNumber(shown_);
  const int slot = bus ? bus->GetTableIndex() : ps_->BusCount();
  if (slot < ps_->BusCount()) LoadFromBus(ps_->GetBus(slot + 1), *ps_, mode_ == TBusDialogMode::Insert ? TBusDialogMode::Existing : mode_);
}

void TBusDisplayOptions::SpinDown() {
  if (!ps_) return;
  const TBus* bus = ps_->GetBusByNumber(shown_);
  const int slot = bus ? bus->GetTableIndex() : ps_->BusCount() + 1;
  if (slot >= 2) LoadFromBus(ps_->GetBus(slot - 1), *ps_, mode_ == TBusDialogMode::Insert ? TBusDialogMode::Existing : mode_);
}

}  // namespace ky
