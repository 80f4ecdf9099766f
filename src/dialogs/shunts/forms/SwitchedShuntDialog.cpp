#include "dialogs/shunts/forms/SwitchedShuntDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/forms/DialogWidgets.h"
#include "foundation/CaptionPlaceholders.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"

namespace ky {

namespace {

QString Q16(const std::u16string& text) { return QString::fromStdU16String(text); }
QString Caption(const char16_t* text) { return Q16(ExpandCaptionPlaceholders(text)); }

QButtonGroup* RadioGroup(QWidget* parent, QLayout* layout, const char* name, std::initializer_list<const char16_t*> items) {
  auto* group = new QButtonGroup(parent);
  group->setObjectName(name);
  int id = 0;
  for (const char16_t* item : items) {
    auto* button = new QRadioButton(Caption(item), parent);
    group->addButton(button, id++);
    layout->addWidget(button);
  }
  return group;
}

}  // namespace

TSwitchedShuntDialog::TSwitchedShuntDialog(bool editMode, QWidget* owner) : QDialog(owner), editMode_(editMode) {
  setWindowTitle(editMode ? "Switched Shunt Options" : "Switched Shunt Information");
  auto* top = new QVBoxLayout(this);

  auto* ids = new QGroupBox("Identifiers", this);
  auto* idGrid = new QGridLayout(ids);
  bus_ = NamedEdit(ids, editMode ? "Number" : "BusNumber");
  busName_ = NamedEdit(ids, "busname", true);
  id_ = NamedEdit(ids, "ShuntID");
  status_ = new QComboBox(ids);
  status_->setObjectName("TheStatus");
  status_->addItems({"Open", "Closed"});
  auto* down = new QPushButton("<", ids);
  auto* up = new QPushButton(">", ids);
  idGrid->addWidget(new QLabel("Bus Number", ids), 0, 0);
  idGrid->addWidget(bus_, 0, 1);
  idGrid->addWidget(new QLabel("Bus Name", ids), 0, 2);
  idGrid->addWidget(busName_, 0, 3);
  idGrid->addWidget(new QLabel("Shunt ID", ids), 1, 0);
  idGrid->addWidget(id_, 1, 1);
  idGrid->addWidget(new QLabel("Status", ids), 1, 2);
  idGrid->addWidget(status_, 1, 3);
  idGrid->addWidget(down, 0, 4);
  idGrid->addWidget(up, 0, 5);
  top->addWidget(ids);

  pages_ = new QTabWidget(this);
  top->addWidget(pages_);

  // Parameters.
  auto* params = new QWidget(pages_);
  auto* pv = new QVBoxLayout(params);
  auto* nominal = new QGridLayout;
  nomMvar_ = NamedEdit(params, "ENomValue");
  nomMW_ = NamedEdit(params, "ENomValueMW");
  actMvar_ = NamedEdit(params, "EActual", true);
  actMW_ = NamedEdit(params, "EActualMW", true);
  nominal->addWidget(new QLabel(Caption(u"Nominal qqq"), params), 0, 0);
  nominal->addWidget(nomMvar_, 0, 1);
  nominal->addWidget(new QLabel(Caption(u"Nominal ppp"), params), 1, 0);
  nominal->addWidget(nomMW_, 1, 1);
  if (!editMode) {
    nominal->addWidget(new QLabel(Caption(u"Actual qqq"), params), 0, 2);
    nominal->addWidget(actMvar_, 0, 3);
    nominal->addWidget(new QLabel(Caption(u"Actual ppp"), params), 1, 2);
    nominal->addWidget(actMW_, 1, 3);
  } else {
    actMvar_->hide();
    actMW_->hide();
  }
  pv->addLayout(nominal);

  auto* row = new QHBoxLayout;
  auto* modeBox = new QGroupBox("Control Mode", params);
  auto* modeLayout = new QVBoxLayout(modeBox);
  mode_ = RadioGroup(modeBox, modeLayout, "ControlMode", {u"Fixed", u"Discrete", u"Continuous", u"Bus Shunt (Fixed)"});
  row->addWidget(modeBox);
  regulation_ = new QGroupBox("Control Regulation Settings", params);
  regulation_->setObjectName("gbRegulation");
  auto* rg = new QGridLayout(regulation_);
  auto* radios = new QVBoxLayout;
  regulates_ = RadioGroup(regulation_, radios, "Regulates", {u"Voltage", u"Generator Mvar", u"Wind Mvar"});
  rg->addLayout(radios, 0, 0, 4, 1);
  high_ = NamedEdit(regulation_, "Evhigh");
  low_ = NamedEdit(regulation_, "EVLow");
  target_ = NamedEdit(regulation_, "DesiredVolt");
  regValue_ = NamedEdit(regulation_, "fregvalue", true);
  regBus_ = NamedEdit(regulation_, "fregbus", !editMode);
  const char* captions[] = {"High Value", "Low Value", "Target Value", "Reg. Value", "Reg. Bus #"};
  QLineEdit* edits[] = {high_, low_, target_, regValue_, regBus_};
  for (int k = 0; k < 5; ++k) {
    rg->addWidget(new QLabel(captions[k], regulation_), k, 1);
    rg->addWidget(edits[k], k, 2);
    if (k < 3) {
      units_[k] = new QLabel("pu", regulation_);
      rg->addWidget(units_[k], k, 3);
    }
  }
  senseLabel_ = new QLabel(Caption(u"Reg. Bus PU Voltage to qqq Sensitivity"), regulation_);
  sense_ = NamedEdit(regulation_, "Sense", true);
  rg->addWidget(senseLabel_, 5, 1);
  rg->addWidget(sense_, 5, 2);
  row->addWidget(regulation_, 1);
  pv->addLayout(row);

  auto* controls = new QGroupBox("Area and Case Control Options", params);
  auto* cl = new QHBoxLayout(controls);
  areaControl_ = new QCheckBox("Area Shunt Control Enabled", controls);
  caseControl_ = new QCheckBox("Case Shunt Control Enabled", controls);
  caseControl_->setEnabled(false);  // a case-wide solution option, set in the solution options
  cl->addWidget(areaControl_);
  cl->addWidget(caseControl_);
  if (editMode) controls->hide();
  pv->addWidget(controls);

  auto* blocksBox = new QGroupBox(Caption(u"Switched Shunts qqq Blocks"), params);
  auto* bl = new QVBoxLayout(blocksBox);
  blocks_ = new QTableWidget(2, kShuntBlockColumns, blocksBox);
  blocks_->setObjectName("ShuntAdmittance");
  blocks_->setVerticalHeaderLabels({"Number of Steps", Caption(u"qqq per Step")});
  blocks_->horizontalHeader()->setDefaultSectionSize(56);
  blocks_->setFixedHeight(blocks_->horizontalHeader()->sizeHint().height() + 2 * blocks_->verticalHeader()->defaultSectionSize() + 4);
  blocks_->setMinimumWidth(blocks_->verticalHeader()->sizeHint().width() + 56 * kShuntBlockColumns + 4);
  bl->addWidget(blocks_);
  pv->addWidget(blocksBox);
  pages_->addTab(params, "Parameters");

  // Control options.
  auto* options = new QWidget(pages_);
  auto* ov = new QVBoxLayout(options);
  auto* discrete = new QGroupBox("Discrete Control Options", options);
  auto* dl = new QFormLayout(discrete);
  largestStep_ = new QCheckBox("Single Largest Step", discrete);
  useContinuous_ = new QCheckBox("Use Continuous Element", discrete);
  contMin_ = NamedEdit(discrete, "minContinuous");
  contMax_ = NamedEdit(discrete, "maxContinuous");
  innerLoop_ = new QCheckBox("Allow switching in the inner power flow loop", discrete);
  dl->addRow(largestStep_);
  dl->addRow(useContinuous_);
  dl->addRow("Minimum Susceptance", contMin_);
  dl->addRow("Maximum Susceptance", contMax_);
  dl->addRow(innerLoop_);
  ov->addWidget(discrete);
  auto* highBox = new QGroupBox("High Target", options);
  auto* hl = new QFormLayout(highBox);
  useHighTarget_ = new QCheckBox("Use High Target Voltage", highBox);
  highTarget_ = NamedEdit(highBox, "seVdesiredHigh");
  hl->addRow(useHighTarget_);
  hl->addRow("High Target Voltage", highTarget_);
  hl->addRow(new QLabel("This target voltage will be used when the regulated point goes above the High/Low range", highBox));
  ov->addWidget(highBox);
  ov->addStretch();
  pages_->addTab(options, "Control Options");

  auto* place = new QWidget(pages_);
  auto* pl = new QGridLayout(place);
  areaNumber_ = NamedEdit(place, "AreaNumber", true);
  areaName_ = NamedEdit(place, "AreaName2", true);
  zoneNumber_ = NamedEdit(place, "ZoneNumber", true);
  zoneName_ = NamedEdit(place, "ZoneName", true);
  pl->addWidget(new QLabel("Area", place), 0, 0);
  pl->addWidget(areaNumber_, 0, 1);
  pl->addWidget(areaName_, 0, 2);
  pl->addWidget(new QLabel("Zone", place), 1, 0);
  pl->addWidget(zoneNumber_, 1, 1);
  pl->addWidget(zoneName_, 1, 2);
  pl->setRowStretch(2, 1);
  pages_->addTab(place, "Owners, Area, Zone");

  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(this, top);
  save_ = buttons.Save;
  connect(buttons.Ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(save_, &QPushButton::clicked, this, [this] { ApplyChanges(); });
  connect(up, &QPushButton::clicked, this, [this] { SpinUp(); });
  connect(down, &QPushButton::clicked, this, [this] { SpinDown(); });
  connect(mode_, &QButtonGroup::idClicked, this, [this](int) { ControlModeClick(); });
  connect(regulates_, &QButtonGroup::idClicked, this, [this](int) { ShowUnits(); });
  connect(useContinuous_, &QCheckBox::toggled, this, [this](bool on) {
    contMin_->setEnabled(on);
    contMax_->setEnabled(on);
  });
  connect(useHighTarget_, &QCheckBox::toggled, highTarget_, &QWidget::setEnabled);
}

QLineEdit* TSwitchedShuntDialog::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

void TSwitchedShuntDialog::LoadFromShunt(TSwitchedSHunt* shunt, TPowerSystem& ps, int newBus) {
  ps_ = &ps;
  shown_ = shunt ? KeyOfShunt(*shunt) : TShuntKey{};
  entries_ = LoadShuntEntries(ps, shunt, newBus, loaded_);
  Show(entries_);
  ApplyViewRule();
  // The sensitivity: in Run mode, of present values only.
  const bool sensitivity = !editMode_ && shunt && DialogWritesCase(ps);
  senseLabel_->setVisible(sensitivity);
  sense_->setVisible(sensitivity);
  sense_->setText(sensitivity ? ToQ(ShuntSensitivityText(CalculateShuntSensitivity(ps, *shunt))) : QString());
}

void TSwitchedShuntDialog::Show(const TShuntEntries& e) {
  bus_->setText(ToQ(e.BusNumber));
  busName_->setText(ToQ(e.BusName));
  id_->setText(ToQ(e.ID));
  status_->setCurrentIndex(e.Status);
  nomMvar_->setText(ToQ(e.NominalMvar));
  nomMW_->setText(ToQ(e.NominalMW));
  actMvar_->setText(ToQ(e.ActualMvar));
  actMW_->setText(ToQ(e.ActualMW));
  mode_->button(e.ControlMode)->setChecked(true);
  regulates_->button(e.Regulates)->setChecked(true);
  high_->setText(ToQ(e.High));
  low_->setText(ToQ(e.Low));
  target_->setText(ToQ(e.Target));
  regValue_->setText(ToQ(e.RegValue));
  regBus_->setText(ToQ(e.RegBus));
  areaControl_->setChecked(e.AreaControl);
  caseControl_->setChecked(e.CaseControl);
  for (int c = 0; c < kShuntBlockColumns; ++c) {
    blocks_->setItem(0, c, new QTableWidgetItem(ToQ(e.Steps[c])));
    blocks_->setItem(1, c, new QTableWidgetItem(ToQ(e.MvarPerStep[c])));
  }
  largestStep_->setChecked(e.SingleLargestStep);
  useContinuous_->setChecked(e.UseContinuous);
  contMin_->setText(ToQ(e.ContinuousMin));
  contMax_->setText(ToQ(e.ContinuousMax));
  contMin_->setEnabled(e.UseContinuous);
  contMax_->setEnabled(e.UseContinuous);
  innerLoop_->setChecked(e.InnerLoop);
  useHighTarget_->setChecked(e.UseHighTarget);
  highTarget_->setText(ToQ(e.HighTarget));
  highTarget_->setEnabled(e.UseHighTarget);
  areaNumber_->setText(ToQ(e.AreaNumber));
  areaName_->setText(ToQ(e.AreaName));
  zoneNumber_->setText(ToQ(e.ZoneNumber));
  zoneName_->setText(ToQ(e.ZoneName));
  units_[0]->setText(ToQ(e.UnitWord));
  ShowUnits();
  ControlModeClick();
}

void TSwitchedShuntDialog::ShowUnits() {
  const QString unit = regulates_->checkedId() == 0 ? QString("pu") : Q16(ReactivePowerUnitText());
  for (QLabel* label : units_) label->setText(unit);
}

void TSwitchedShuntDialog::ControlModeClick() {
  const bool enabled = ShuntModeRegulates(mode_->checkedId());
  blocks_->setEnabled(enabled);
  regulation_->setEnabled(enabled);
}

void TSwitchedShuntDialog::ApplyViewRule() {
  const bool writes = ps_ && DialogWritesCase(*ps_);
  save_->setVisible(writes);
  for (QLineEdit* edit : {nomMvar_, nomMW_, high_, low_, target_, contMin_, contMax_, highTarget_})
    edit->setReadOnly(!writes);
  status_->setEnabled(writes);
  blocks_->setEditTriggers(writes ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
  for (QAbstractButton* b : regulates_->buttons()) b->setEnabled(writes);
}

TShuntEntries TSwitchedShuntDialog::Read() const {
  TShuntEntries e = entries_;
  e.BusNumber = EditText(bus_);
  e.ID = EditText(id_);
  e.Status = status_->currentIndex();
  e.NominalMvar = EditText(nomMvar_);
  e.NominalMW = EditText(nomMW_);
  e.ControlMode = mode_->checkedId();
  e.Regulates = regulates_->checkedId();
  e.High = EditText(high_);
  e.Low = EditText(low_);
  e.Target = EditText(target_);
  e.RegBus = EditText(regBus_);
  e.AreaControl = areaControl_->isChecked();
  for (int c = 0; c < kShuntBlockColumns; ++c) {
    e.Steps[c] = blocks_->item(0, c) ? blocks_->item(0, c)->text().toStdString() : std::string();
    e.MvarPerStep[c] = blocks_->item(1, c) ? blocks_->item(1, c)->text().toStdString() : std::string();
  }
  e.SingleLargestStep = largestStep_->isChecked();
  e.UseContinuous = useContinuous_->isChecked();
  e.ContinuousMin = EditText(contMin_);
  e.ContinuousMax = EditText(contMax_);
  e.InnerLoop = innerLoop_->isChecked();
  e.UseHighTarget = useHighTarget_->isChecked();
  e.HighTarget = EditText(highTarget_);
  return e;
}

bool TSwitchedShuntDialog::ApplyChanges() {
  if (!ps_) return false;
  const TShuntEntries e = Read();
  const TShuntSaveResult r = editMode_ ? SaveEditShuntEntries(*ps_, shown_, e, loaded_, *port_)
                                       : SaveRunShuntEntries(*ps_, shown_, e, loaded_, *port_);
  if (r.FocusNominal) {
    pages_->setCurrentIndex(0);
    nomMvar_->setFocus();
  }
  if (!r.Accepted) return false;
  Applied = Applied || r.Applied;
  if (r.Applied) LoadFromShunt(FindShuntOfKey(*ps_, r.Shown), *ps_);
  return true;
}

void TSwitchedShuntDialog::OKClick() {
  if (ApplyChanges()) accept();
}

void TSwitchedShuntDialog::SpinUp() {
  if (!ps_) return;
  const TBus* bus = ps_->GetBusByNumber(shown_.Bus);
  int slot = bus ? bus->GetTableIndex() : 0;
  std::string id = shown_.ID;
  ps_->NextSwitchedShunt(slot, id);
  if (slot >= 1) LoadFromShunt(FindShuntOfKey(*ps_, {ps_->GetBus(slot)->GetBusNum(), id}), *ps_);
}

void TSwitchedShuntDialog::SpinDown() {
  if (!ps_) return;
  const TBus* bus = ps_->GetBusByNumber(shown_.Bus);
  int slot = bus ? bus->GetTableIndex() : 0;
  std::string id = shown_.ID;
  ps_->PreviousSwitchedShunt(slot, id);
  if (slot >= 1) LoadFromShunt(FindShuntOfKey(*ps_, {ps_->GetBus(slot)->GetBusNum(), id}), *ps_);
}

}  // namespace ky
