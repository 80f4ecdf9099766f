/*
 * Builds and drives the tabbed editor of one generator. LoadFromGen turns the record into a set of
 * entry texts and Show puts them into the widgets; Read lays the widgets' contents over the loaded
 * set, and SaveToGen has that checked and stored, then loads again from the record. The shown
 * generator is remembered as a key of bus and ID and looked up when it is needed. Controls are
 * found by object name, so the names given in the constructor and those used elsewhere must agree.
 */
#include "dialogs/generators/forms/GenDisplayOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/economics/forms/ReservePageForms.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "dialogs/generators/forms/CurveGridWidgets.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "oneline/OpenWindows.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"

#include <algorithm>
#include <cstdlib>

namespace ky {

namespace {

QString Q16(const std::u16string& text) { return QString::fromStdU16String(text); }
// Captions holding marks such as ppp, qqq or $$$ must pass through here, or the marks themselves
// would appear on the form.
QString Power(const char16_t* caption) { return Q16(ExpandCaptionPlaceholders(caption)); }

// The wind power factor's up-down field: a step never rests inside the band around zero.
class TWindPowerFactorBox : public QDoubleSpinBox {
 public:
  explicit TWindPowerFactorBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setRange(-1, 1);
    setDecimals(4);
    setSingleStep(0.01);
  }
  // Takes the steps one at a time, so a jump of ten, as with Page Up, meets the band around zero
  // by the same rule as ten single clicks. setValue then holds the result within -1 to 1 and
  // rounds it to four decimals.
  void stepBy(int steps) override {
    double v = value();
    for (int i = 0; i < std::abs(steps); ++i) v = StepWindPowerFactor(v, steps > 0);
    setValue(v);
  }
};

// Covers typed values, which do not pass through stepBy. A value closer to zero than 0.01 moves to
// the edge on its own side, and zero counts as positive: 0.004 and 0 become 0.01, -0.004 becomes
// -0.01.
void KeepOutOfWindBand(QDoubleSpinBox& box) {
  const double v = box.value();
  if (v >= 0 && v < 0.01) box.setValue(0.01);
  else if (v < 0 && v > -0.01) box.setValue(-0.01);
}

// The headers are hidden, so captions have to be cells of the table itself. The row height of 20
// is also the figure from which the capability table's fixed height is worked out.
QTableWidget* CurveTable(QWidget* parent, const char* name) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(name);
  table->horizontalHeader()->hide();
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(20);
  return table;
}

}  // namespace

// Builds the widgets without case data, which comes with LoadFromGen. With busLists the bus number
// and name are drop-downs instead of plain edits; either way line edits named Number and BusName
// must exist, because the finds, Show and the event filter reach them by those names.
TGenDisplayOptions::TGenDisplayOptions(QWidget* owner, bool busLists) : QDialog(owner) {
  setObjectName("GenDisplayOptions");
  setWindowTitle("Generator Options");
  auto* top = new QVBoxLayout(this);

  auto* ids = new QGroupBox(this);
  auto* grid = new QGridLayout(ids);
  if (busLists) {
    busLists_ = std::make_unique<TKyBusDropDowns>(ids, "Number", "BusName");
    // ps_ is read when the lists ask for it, since LoadFromGen has not yet set the case while the
    // constructor runs.
    busLists_->Case = [this] { return ps_; };
    busLists_->FindByNumber = [this] { FindByNumberClick(); };
    busLists_->FindByName = [this] { FindByNameClick(); };
  }
  grid->addWidget(new QLabel("Bus Number", ids), 0, 0);
  grid->addWidget(busLists ? static_cast<QWidget*>(busLists_->Numbers()) : NamedEdit(ids, "Number"), 0, 1);
  grid->addWidget(new QLabel("Bus Name", ids), 0, 2);
  grid->addWidget(busLists ? static_cast<QWidget*>(busLists_->Names()) : NamedEdit(ids, "BusName"), 0, 3);
  grid->addWidget(new QLabel("ID", ids), 0, 4);
  QLineEdit* id = NamedEdit(ids, "tGenID");
  id->setMaxLength(2);
  id->setMaximumWidth(50);
  grid->addWidget(id, 0, 5);
  auto* down = new QToolButton(ids);
  down->setArrowType(Qt::LeftArrow);
  down->setObjectName("SpinDown");
  auto* up = new QToolButton(ids);
  up->setArrowType(Qt::RightArrow);
  up->setObjectName("SpinUp");
  grid->addWidget(down, 0, 6);
  grid->addWidget(up, 0, 7);
  connect(down, &QToolButton::clicked, this, &TGenDisplayOptions::SpinDown);
  connect(up, &QToolButton::clicked, this, &TGenDisplayOptions::SpinUp);
  // Enter in the bus number or name finds, and never reaches the OK button.
  Edit("Number")->installEventFilter(this);
  Edit("BusName")->installEventFilter(this);
  auto* finds = new QHBoxLayout;
  const std::pair<const char*, const char*> findButtons[3] = {
      {"FindByNumber", "Find By Number"}, {"FindByName", "Find By Name"}, {"btnFindBy", "Find ..."}};
  for (const auto& [name, caption] : findButtons) {
    auto* button = new QPushButton(caption, ids);
    button->setObjectName(name);
    // Push buttons in a QDialog are auto-default, so Enter in another field could press this one
    // instead of OK.
    button->setAutoDefault(false);
    finds->addWidget(button);
  }
  finds->addStretch();
  grid->addLayout(finds, 3, 0, 1, 8);
  QPushButton* labels = nullptr;
  grid->addLayout(PrimaryLabelRow(ids, primaryLabel_, labels), 4, 0, 1, 8);
  labels->setAutoDefault(false);
  connect(labels, &QPushButton::clicked, this, &TGenDisplayOptions::LabelsClick);
  // The lambdas drop the checked flag that clicked carries; connected directly, it would land in
  // the fromField parameter.
  connect(ids->findChild<QPushButton*>("FindByNumber"), &QPushButton::clicked, this, [this] { FindByNumberClick(); });
  connect(ids->findChild<QPushButton*>("FindByName"), &QPushButton::clicked, this, [this] { FindByNameClick(); });
  // A null from the chooser or from the cast is harmless here, because MoveToObject ignores it.
  connect(ids->findChild<QPushButton*>("btnFindBy"), &QPushButton::clicked, this, [this] {
    if (ps_) MoveToObject(dynamic_cast<TGen*>(ChooseObjectOfClass(ps_, &TGen::StaticClass(), this)));
  });
  status_ = new QComboBox(ids);
  status_->setObjectName("GenStatus");
  // The item index is the status value itself, 0 for Open and 1 for Closed; Show and Read pass it
  // on unconverted, so the order must stay.
  status_->addItems({"Open", "Closed"});
  grid->addWidget(new QLabel("Status", ids), 1, 0);
  grid->addWidget(status_, 1, 1);
  grid->addWidget(new QLabel("Area Name", ids), 1, 2);
  grid->addWidget(NamedEdit(ids, "AreaName", true), 1, 3, 1, 5);
  fuel_ = new QComboBox(ids);
  fuel_->setObjectName("FuelTypeCombo");
  // The items keep the order of the list because the entries hold the index and not the name;
  // sorting the box would give generators another fuel. The unit types below work the same way.
  for (const std::string& name : TGen::FuelTypeList()) fuel_->addItem(ToQ(name));
  unit_ = new QComboBox(ids);
  unit_->setObjectName("UnitTypeCombo");
  for (const std::string& name : TGen::UnitTypeList()) unit_->addItem(ToQ(name));
  grid->addWidget(new QLabel("Fuel Type", ids), 2, 0);
  grid->addWidget(fuel_, 2, 1);
  grid->addWidget(new QLabel("Unit Type", ids), 2, 2);
  grid->addWidget(unit_, 2, 3, 1, 5);
  grid->setColumnStretch(3, 1);
  top->addWidget(ids);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl");
  pages_->setUsesScrollButtons(false);  // every page's tab in view

  // Power and voltage control.
  auto* control = new QWidget(pages_);
  auto* cl = new QGridLayout(control);
  auto* power = new QGroupBox("Power Control", control);
  auto* pf = new QFormLayout(power);
  pf->addRow(Power(u"ppp Output"), NamedEdit(power, "tMW"));
  pf->addRow(Power(u"Minimum ppp"), NamedEdit(power, "tMinMW"));
  pf->addRow(Power(u"Maximum ppp"), NamedEdit(power, "tMaxMW"));
  pf->addRow("Participation Factor", NamedEdit(power, "tParFac"));
  agc_ = new QCheckBox("Available for AGC", power);
  agc_->setObjectName("AGC");
  enforce_ = new QCheckBox("Enforce MW Limits", power);
  enforce_->setObjectName("fEnforceMWLimits");
  pf->addRow(agc_);
  pf->addRow(enforce_);
  cl->addWidget(power, 0, 0);
  auto* voltage = new QGroupBox("Voltage Control", control);
  auto* vf = new QFormLayout(voltage);
  vf->addRow("Setpoint Voltage (pu)", NamedEdit(voltage, "Voltage"));
  vf->addRow(Power(u"Output qqq"), NamedEdit(voltage, "tmvr"));
  vf->addRow(Power(u"Minimum qqq"), NamedEdit(voltage, "tMinMvr"));
  vf->addRow(Power(u"Maximum qqq"), NamedEdit(voltage, "tMaxMvr"));
  vf->addRow("Regulated Bus Number", NamedEdit(voltage, "RegBusNumber"));
  vf->addRow("Remote Reg %", NamedEdit(voltage, "remotereg"));
  avr_ = new QCheckBox("Available for AVR", voltage);
  avr_->setObjectName("AVR");
  vf->addRow(avr_);
  cl->addWidget(voltage, 0, 1);
  auto* wind = new QGroupBox("Wind Control Mode", control);
  auto* wl = new QHBoxLayout(wind);
  windMode_ = new QComboBox(wind);
  windMode_->setObjectName("cbWindMode");
  // The index is the wind mode stored in the entries and handed to WindModeEnables, so new items
  // cannot be put in between.
  windMode_->addItems({"None", "Boundary Power Factor", "Constant Power Factor", "Follow Min Mvar Capability Curve"});
  windPF_ = new TWindPowerFactorBox(wind);
  windPF_->setObjectName("reWindPF");
  wl->addWidget(windMode_, 1);
  wl->addWidget(new QLabel("Power Factor", wind));
  wl->addWidget(windPF_);
  connect(windMode_, &QComboBox::currentIndexChanged, this, [this] { WindModeClick(); });
  connect(windPF_, &QDoubleSpinBox::editingFinished, this, [this] { KeepOutOfWindBand(*windPF_); });
  cl->addWidget(wind, 1, 0, 1, 2);
  auto* capability = new QGroupBox("Reactive Capability Curve", control);
  auto* capl = new QVBoxLayout(capability);
  useCap_ = new QCheckBox("Use Capability Curve", capability);
  useCap_->setObjectName("usecap");
  connect(useCap_, &QCheckBox::clicked, this, &TGenDisplayOptions::UseCapClick);
  cap_ = CurveTable(capability, "Mvarcap");
  cap_->setColumnWidth(0, 82);
  // Three rows, for MW, minimum Mvar and maximum Mvar, at 20 pixels each and 22 more make 82.
  cap_->setFixedHeight(3 * 20 + 22);
  cap_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position is in viewport coordinates, which both columnAt and mapToGlobal need. Beside the
  // last column columnAt gives -1, which is handed on as it is. A menu closed without a choice
  // returns null, which matches neither action.
  connect(cap_, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const int column = cap_->columnAt(at.x());
    QMenu menu(this);
    QAction* insert = menu.addAction("Insert New Point");
    QAction* remove = menu.addAction("Delete Point");
    QAction* chosen = menu.exec(cap_->viewport()->mapToGlobal(at));
    if (chosen == insert) InsertCapabilityPoint(column);
    if (chosen == remove) DeleteCapabilityPoint(column);
  });
  capl->addWidget(useCap_);
  capl->addWidget(cap_);
  cl->addWidget(capability, 2, 0, 1, 2);
  AddScrollingPage(pages_, control, "Power and Voltage Control");

  // Costs.
  auto* costs = new QWidget(pages_);
  auto* col = new QGridLayout(costs);
  auto* model = new QGroupBox("Output Cost Model", costs);
  auto* ml = new QVBoxLayout(model);
  // The button ids 0 to 2 are the cost model values of the entries, and the group keeps the three
  // buttons exclusive.
  auto* models = new QButtonGroup(this);
  const char* modelNames[3] = {"None", "Cubic Cost Model", "Piecewise Linear"};
  for (int i = 0; i < 3; ++i) {
    costModel_[i] = new QRadioButton(modelNames[i], model);
    costModel_[i]->setObjectName(QString("CostModel%1").arg(i));
    models->addButton(costModel_[i], i);
    ml->addWidget(costModel_[i]);
  }
  ml->addStretch();
  // idClicked comes from user clicks only, so code that checks a button itself has to call
  // CostModelClick afterwards, as Show and ConvertClick do.
  connect(models, &QButtonGroup::idClicked, this, [this] { CostModelClick(); });
  col->addWidget(model, 0, 0);
  auto* common = new QGroupBox("Costs", costs);
  auto* cf = new QFormLayout(common);
  cf->addRow(Power(u"Fixed Cost ($$$/hr)"), NamedEdit(common, "fFixedCost"));
  cf->addRow(Power(u"Unit Fuel Cost ($$$/MBtu)"), NamedEdit(common, "tFuelCost"));
  // The doubled ampersand is displayed as one; a single one would be taken as the mark of a
  // shortcut key.
  cf->addRow(Power(u"Variable O&&M ($$$/MWh)"), NamedEdit(common, "tVariableOM"));
  cf->addRow(Power(u"Cost Shift ($$$/MWh)"), NamedEdit(common, "fCostShift"));
  cf->addRow("Cost Multiplier", NamedEdit(common, "fCostMultiplier"));
  // The handler looks at tFuelCost alone, so leaving one of the other three fields without a new
  // fuel cost changes nothing.
  for (const char* name : {"tFuelCost", "tVariableOM", "fCostShift", "fCostMultiplier"})
    connect(Edit(name), &QLineEdit::editingFinished, this, &TGenDisplayOptions::FuelCostExit);
  col->addWidget(common, 0, 1);
  cubic_ = new QGroupBox("Cubic Cost Coefficients", costs);
  auto* cuf = new QFormLayout(cubic_);
  cuf->addRow("A (MBtu/hr)", NamedEdit(cubic_, "tEDA"));
  cuf->addRow("B (MBtu/MWhr)", NamedEdit(cubic_, "tEdB"));
  cuf->addRow("C (MBtu/MW^2hr)", NamedEdit(cubic_, "tEdC"));
  cuf->addRow("D (MBtu/MW^3hr)", NamedEdit(cubic_, "tEdD"));
  col->addWidget(cubic_, 1, 0);
  convert_ = new QGroupBox("Convert Cubic to Linear Cost", costs);
  auto* cvf = new QFormLayout(convert_);
  numBP_ = new QSpinBox(convert_);
  numBP_->setObjectName("NumBP");
  numBP_->setRange(0, 1000000);
  numBP_->setValue(5);
  cvf->addRow("Number of Break Points", numBP_);
  auto* convertButton = new QPushButton("Convert", convert_);
  convertButton->setObjectName("Convert");
  convertButton->setAutoDefault(false);
  connect(convertButton, &QPushButton::clicked, this, &TGenDisplayOptions::ConvertClick);
  cvf->addRow(convertButton);
  col->addWidget(convert_, 1, 1);
  piecewise_ = new QGroupBox("Piecewise Linear Bid Curve", costs);
  auto* pwl = new QVBoxLayout(piecewise_);
  bids_ = CurveTable(piecewise_, "BidGrid");
  bids_->setColumnWidth(0, 100);
  bids_->setColumnWidth(1, 120);
  pwl->addWidget(bids_);
  col->addWidget(piecewise_, 2, 0, 1, 2);
  col->setRowStretch(2, 1);
  pages_->addTab(costs, "Costs");

  // Fault parameters.
  auto* fault = new QWidget(pages_);
  auto* ff = new QFormLayout(fault);
  QLineEdit* base = NamedEdit(fault, "GenMVAEdit");
  connect(base, &QLineEdit::editingFinished, this, &TGenDisplayOptions::MVABaseExit);
  ff->addRow("Generator MVA Base", base);
  ff->addRow("Step-up Transformer R (pu)", NamedEdit(fault, "StepREdit"));
  ff->addRow("Step-up Transformer X (pu)", NamedEdit(fault, "StepXEdit"));
  ff->addRow("Step-up Transformer Tap", NamedEdit(fault, "StepTapEdit"));
  ff->addRow("Internal R (pu, machine base)", NamedEdit(fault, "PosREdit"));
  ff->addRow("Internal X (pu, machine base)", NamedEdit(fault, "PosXEdit"));
  const char* faultCaptions[] = {"Negative Sequence R (pu)", "Negative Sequence X (pu)", "Zero Sequence R (pu)",
                                 "Zero Sequence X (pu)",     "Neutral R (pu)",           "Neutral X (pu)"};
  for (std::size_t i = 0; i < std::size(kGenFaultTexts); ++i) {
    QLineEdit* edit = NamedEdit(fault, kGenFaultTexts[i].Control);
    // textEdited is sent for typing but not for setText, so filling the fields in Show leaves the
    // flag alone and only a user's edit clears it. Read copies the flag along with entries_, which
    // is how the save learns of it.
    connect(edit, &QLineEdit::textEdited, this, [this] { entries_.FaultDefaultsShown = false; });
    ff->addRow(faultCaptions[i], edit);
  }
  grounded_ = new QCheckBox("Neutral Grounded", fault);
  grounded_->setObjectName("Grounded");
  connect(grounded_, &QCheckBox::clicked, this, [this] { entries_.FaultDefaultsShown = false; });
  ff->addRow(grounded_);
  pages_->addTab(fault, "Fault Parameters");

  // Owners, area, zone and substation.
  auto* place = new QWidget(pages_);
  auto* pl = new QGridLayout(place);
  auto* owners = new QGroupBox("Owners", place);
  auto* og = new QGridLayout(owners);
  const char* headers[3] = {"Number", "Name", "Percent"};
  for (int c = 0; c < 3; ++c) og->addWidget(new QLabel(headers[c], owners), 0, c + 1);
  for (int n = 1; n <= 4; ++n) {
    og->addWidget(new QLabel(QString("Owner %1").arg(n), owners), n, 0);
    og->addWidget(NamedEdit(owners, OwnerNumberControl(n).c_str()), n, 1);
    og->addWidget(NamedEdit(owners, ("Owner" + std::to_string(n) + "Name").c_str(), true), n, 2);
    og->addWidget(NamedEdit(owners, OwnerPercentControl(n).c_str()), n, 3);
  }
  og->setColumnStretch(2, 1);
  defaultOwner_ = new QCheckBox("Same Owner as Terminal Bus ", owners);
  defaultOwner_->setObjectName("fDefaultOwner");
  // For display only: Read does not collect this box, so the flag keeps its loaded value.
  defaultOwner_->setEnabled(false);
  og->addWidget(defaultOwner_, 5, 0, 1, 4);
  pl->addWidget(owners, 0, 0);
  auto* groupsBox = new QGroupBox("Area, Zone and Substation", place);
  auto* gg = new QGridLayout(groupsBox);
  const char* groupRows[3][3] = {{"Area", "AreaNumber", "AreaName2"},
                                 {"Zone", "ZoneNumber", "ZoneName"},
                                 {"Substation", "SubNumber", "SubName"}};
  // The substation number, unlike those of the area and zone, is shown only: it has no Change
  // button, ApplyViewRule keeps it locked and Read leaves it out.
  for (int k = 0; k < 3; ++k) {
    gg->addWidget(new QLabel(groupRows[k][0], groupsBox), k, 0);
    gg->addWidget(NamedEdit(groupsBox, groupRows[k][1], k == 2), k, 1);
    gg->addWidget(NamedEdit(groupsBox, groupRows[k][2], true), k, 2);
  }
  gg->setColumnStretch(2, 1);
  changeArea_ = new QPushButton("Change ...", groupsBox);
  changeArea_->setObjectName("btnChangeArea");
  changeZone_ = new QPushButton("Change ...", groupsBox);
  changeZone_->setObjectName("btnChangeZone");
  gg->addWidget(changeArea_, 0, 3);
  gg->addWidget(changeZone_, 1, 3);
  connect(changeArea_, &QPushButton::clicked, this,
          [this] { if (ps_) ChangeGroup(ChooseObjectOfClass(ps_, &TArea::StaticClass(), this)); });
  connect(changeZone_, &QPushButton::clicked, this,
          [this] { if (ps_) ChangeGroup(ChooseObjectOfClass(ps_, &TZone::StaticClass(), this)); });
  pl->addWidget(groupsBox, 1, 0);
  pl->setRowStretch(2, 1);
  pages_->addTab(place, "Owner, Area, Zone, Sub");
  custom_ = AddCustomPage(*pages_, TGen::StaticClass());
  displayPage_ = new QWidget(pages_);
  auto* dl = new QVBoxLayout(displayPage_);
  dl->addWidget(display_.Build(displayPage_));
  auto* link = new QPushButton("Link To New Generator", displayPage_);
  link->setObjectName("LinkToNewGen");
  connect(link, &QPushButton::clicked, this, [this] {
    if (ps_) LinkToGen(dynamic_cast<TGen*>(ChooseObjectOfClass(ps_, &TGen::StaticClass(), this)));
  });
  dl->addWidget(link, 0, Qt::AlignLeft);
  dl->addStretch();
  pages_->addTab(displayPage_, "Display Information");
  // The page stays hidden until a load finds a diagram symbol to describe.
  pages_->setTabVisible(pages_->indexOf(displayPage_), false);
  reserves_.Add(*pages_);
  top->addWidget(pages_, 1);

  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(this, top, true);
  ok_ = buttons.Ok;
  save_ = buttons.Save;
  delete_ = buttons.Delete;
  buttonRow_ = buttons.Row;
  connect(delete_, &QPushButton::clicked, this, &TGenDisplayOptions::DeleteClick);
  connect(ok_, &QPushButton::clicked, this, &TGenDisplayOptions::OKClick);
  // The result is dropped on purpose: Save leaves the dialog open either way, while OKClick closes
  // it only after a successful save.
  connect(save_, &QPushButton::clicked, this, [this] { SaveToGen(); });
}

TGenDisplayOptions::~TGenDisplayOptions() = default;

// Searches the whole tree of children and gives null for an unknown name. Callers use the result
// untested, so a control that is renamed must be renamed in each list that mentions it.
QLineEdit* TGenDisplayOptions::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

// Shows gen; when it is null, the generator already at newBus under newID; failing that, the
// entries for a new one there. Saves, steps, finds and links all come back here, so values kept
// from the generator before, such as the key, the MVA base and the fuel cost, are replaced and
// unsaved entries are dropped.
void TGenDisplayOptions::LoadFromGen(TGen* gen, TPowerSystem& ps, int newBus, const std::string& newID,
                                     const TDeviceSymbolLink& symbol) {
  ps_ = &ps;
  // Only a bus number of 1 or more is looked up, so the reloads that pass 0 rely on gen alone. The
  // ID is trimmed here and in the key below, so that "1 " and "1" mean the same unit.
  if (!gen && newBus >= 1) gen = FindGenOfKey(ps, {newBus, TrimBlank(newID)});
  shown_ = gen ? TGenKey{gen->GetBusNumber(), TrimBlank(gen->GetID())} : TGenKey{};
  entries_ = LoadGenEntries(ps, gen, newBus, newID, loaded_);
  // The reference values from which MVABaseExit and FuelCostExit judge a change. A text that is no
  // number counts as a base of 100 and a fuel cost of 1.
  mvaBase_ = ReadEntryNumberDef(entries_.MVABase, 100);
  fuelCost_ = ReadEntryNumberDef(entries_.FuelCost, 1);
  Show(entries_);
  // A symbol just drawn stays the dialog's symbol while the user walks through the units.
  if (!symbol_.NewSymbol || symbol.Symbol) symbol_ = symbol;
  if (symbol_.Symbol && !symbol_.Window) symbol_.Window = symbol_.Symbol->Window;
  const int busNumber = gen ? gen->GetBusNumber() : newBus;
  // With only a window known, as after a step or a find, the symbol of this generator in that
  // window is looked up by bus and ID. The display page thus follows the generator, and disappears
  // where the diagram has no symbol for it.
  if (!symbol_.Symbol && symbol_.Window)
    symbol_.Symbol = FindDeviceSymbol(*symbol_.Window, TGenObject::StaticClass(), busNumber,
                                      gen ? gen->GetID() : newID);
  TDeviceSymbolEntries look = LoadDeviceSymbolEntries(symbol_.Symbol);
  // Only a symbol just drawn gets defaults, which depend on the nominal voltage of its bus; an
  // existing symbol keeps its look. If the bus is not in the case, the loaded look stays.
  if (symbol_.Symbol && symbol_.NewSymbol)
    if (const TBus* bus = ps.GetBusByNumber(busNumber))
      ApplyDeviceSymbolDefaults(*symbol_.Symbol, bus->GetNomVolt(), look);
  display_.Show(look, symbol_.Symbol != nullptr);
  pages_->setTabVisible(pages_->indexOf(displayPage_), symbol_.Symbol != nullptr);
  // A generator entered from the diagram starts with a blank output, which showEvent recognises
  // and gives the focus.
  if (!gen && symbol.Symbol) Edit("tMW")->clear();
  reserves_.Load(gen);
  custom_->LoadFromObject(gen);
  primaryLabel_->setText(ObjectLabelText(gen));
  // The generator's dynamic models: the pending edits of the one shown before go in first.
  if (!stability_) {
    // There may be no maker, or it may return null; the dialog then has no Stability tab and the
    // next load tries again.
    if (TGenStabilityPageMaker maker = GetGenStabilityPageMaker()) {
      stability_ = maker(this, ps, gen);
      if (stability_) pages_->addTab(stability_->Widget(), "Stability");
    }
  } else {
    // Loading the same generator again skips the store; after a save SaveToGen has done it
    // already. For another generator it must come before SetGenerator, while the page still holds
    // the old one.
    if (stabilityGen_ != gen) stability_->StoreSelectedModel();
    stability_->SetGenerator(gen);
  }
  stabilityGen_ = gen;
  // The rule depends on the case, the symbol and the shown key, so it has to run after all three
  // are set.
  ApplyViewRule();
  AfterLoad();
}

// Without a Stability page the call does nothing.
void TGenDisplayOptions::ShowStabilityKindPage(int kind) {
  if (!stability_) return;
  pages_->setCurrentWidget(stability_->Widget());
  stability_->SelectKind(kind);
}

// The base class goes first, then the stability page is told to follow; resizeEvent does the same.
void TGenDisplayOptions::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (stability_) stability_->FollowOwner();
}

void TGenDisplayOptions::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (stability_) stability_->FollowOwner();
}

// Fills the controls by name. setText sends neither textEdited nor editingFinished, so showing
// values starts no rescaling, asks no question and leaves the fault-defaults flag alone.
void TGenDisplayOptions::Show(const TGenEntries& e) {
  const std::pair<const char*, const std::string*> texts[] = {
      {"Number", &e.Number},   {"BusName", &e.BusName},     {"tGenID", &e.ID},          {"AreaName", &e.AreaName},
      {"tMW", &e.MW},          {"tMinMW", &e.MinMW},        {"tMaxMW", &e.MaxMW},       {"tParFac", &e.ParFac},
      {"Voltage", &e.Voltage}, {"tmvr", &e.Mvar},           {"tMinMvr", &e.MinMvar},    {"tMaxMvr", &e.MaxMvar},
      {"RegBusNumber", &e.RegBus}, {"remotereg", &e.RemoteReg}, {"fFixedCost", &e.FixedCost},
      {"tEDA", &e.IOA},        {"tEdB", &e.IOB},            {"tEdC", &e.IOC},           {"tEdD", &e.IOD},
      {"tFuelCost", &e.FuelCost}, {"tVariableOM", &e.VariableOM}, {"fCostShift", &e.CostShift},
      {"fCostMultiplier", &e.CostMultiplier}, {"GenMVAEdit", &e.MVABase}, {"StepREdit", &e.StepR},
      {"StepXEdit", &e.StepX}, {"StepTapEdit", &e.StepTap}, {"PosREdit", &e.PosR}, {"PosXEdit", &e.PosX}};
  for (const auto& [name, text] : texts) Edit(name)->setText(ToQ(*text));
  if (busLists_) busLists_->Show(ToQ(e.Number), ToQ(e.BusName));
  for (const TGenFaultText& f : kGenFaultTexts) Edit(f.Control)->setText(ToQ(e.*f.Text));
  for (int n = 1; n <= 4; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    Edit(OwnerNumberControl(n).c_str())->setText(ToQ(e.OwnerNumber[i]));
    Edit(("Owner" + std::to_string(n) + "Name").c_str())->setText(ToQ(e.OwnerName[i]));
    Edit(OwnerPercentControl(n).c_str())->setText(ToQ(e.OwnerPercent[i]));
  }
  defaultOwner_->setChecked(e.DefaultOwner);
  const std::pair<const char*, const std::string*> place[] = {
      {"AreaNumber", &e.AreaNumber}, {"AreaName2", &e.AreaName2}, {"ZoneNumber", &e.ZoneNumber},
      {"ZoneName", &e.ZoneName},     {"SubNumber", &e.SubNumber}, {"SubName", &e.SubName}};
  for (const auto& [name, text] : place) Edit(name)->setText(ToQ(*text));
  grounded_->setChecked(e.Grounded);
  status_->setCurrentIndex(e.Status);
  fuel_->setCurrentIndex(e.FuelType);
  unit_->setCurrentIndex(e.UnitType);
  agc_->setChecked(e.AGC);
  enforce_->setChecked(e.EnforceMWLimits);
  avr_->setChecked(e.AVR);
  useCap_->setChecked(e.UseCapCurve);
  ShowCurveCells(*cap_, e.Capability);
  windMode_->setCurrentIndex(e.WindMode);
  windPF_->setValue(e.WindPowerFactor);
  // A model outside 0 to 2 takes the nearest button instead of reading past the array: 5 checks
  // Piecewise Linear, -1 checks None.
  costModel_[std::clamp(e.CostModel, 0, 2)]->setChecked(true);
  ShowCurveCells(*bids_, e.Bids);
  // Called outright because currentIndexChanged stays silent when the new generator has the same
  // wind mode, though its capability curve setting may differ. It must follow the setting of
  // useCap_, which it reads.
  WindModeClick();
  CostModelClick();
}

// Starts from the loaded entries, so whatever is not collected below passes through unchanged,
// such as the bus name, the owner names, the default-owner flag and FaultDefaultsShown. Fields are
// taken as plain text, so a half-typed number is returned as it stands.
TGenEntries TGenDisplayOptions::Read() const {
  TGenEntries e = entries_;
  const std::pair<const char*, std::string*> texts[] = {
      {"Number", &e.Number},   {"tGenID", &e.ID},           {"tMW", &e.MW},             {"tMinMW", &e.MinMW},
      {"tMaxMW", &e.MaxMW},    {"tParFac", &e.ParFac},      {"Voltage", &e.Voltage},    {"tmvr", &e.Mvar},
      {"tMinMvr", &e.MinMvar}, {"tMaxMvr", &e.MaxMvar},     {"RegBusNumber", &e.RegBus}, {"remotereg", &e.RemoteReg},
      {"fFixedCost", &e.FixedCost}, {"tEDA", &e.IOA},       {"tEdB", &e.IOB},           {"tEdC", &e.IOC},
      {"tEdD", &e.IOD},        {"tFuelCost", &e.FuelCost},  {"tVariableOM", &e.VariableOM},
      {"fCostShift", &e.CostShift}, {"fCostMultiplier", &e.CostMultiplier}, {"GenMVAEdit", &e.MVABase},
      {"StepREdit", &e.StepR}, {"StepXEdit", &e.StepX},     {"StepTapEdit", &e.StepTap}, {"PosREdit", &e.PosR},
      {"PosXEdit", &e.PosX}};
  for (const auto& [name, text] : texts) *text = EditText(Edit(name));
  for (const TGenFaultText& f : kGenFaultTexts) e.*f.Text = EditText(Edit(f.Control));
  for (int n = 1; n <= 4; ++n) {
    e.OwnerNumber[static_cast<std::size_t>(n - 1)] = EditText(Edit(OwnerNumberControl(n).c_str()));
    e.OwnerPercent[static_cast<std::size_t>(n - 1)] = EditText(Edit(OwnerPercentControl(n).c_str()));
  }
  e.AreaNumber = EditText(Edit("AreaNumber"));
  e.ZoneNumber = EditText(Edit("ZoneNumber"));
  e.Grounded = grounded_->isChecked();
  e.Status = status_->currentIndex();
  e.FuelType = fuel_->currentIndex();
  e.UnitType = unit_->currentIndex();
  e.AGC = agc_->isChecked();
  e.EnforceMWLimits = enforce_->isChecked();
  e.AVR = avr_->isChecked();
  e.UseCapCurve = useCap_->isChecked();
  e.Capability = CurveCellsOf(*cap_);
  e.WindMode = windMode_->currentIndex();
  e.WindPowerFactor = windPF_->value();
  for (int i = 0; i < 3; ++i)
    if (costModel_[i]->isChecked()) e.CostModel = i;
  e.Bids = CurveCellsOf(*bids_);
  return e;
}

// Two conditions decide what can be changed: whether the dialog may write to the case, and
// storesReserves_, which ShowReservesOnly clears. The second locks owners, area and zone even
// where the rest can be edited.
void TGenDisplayOptions::ApplyViewRule() {
  const bool writes = ps_ && DialogWritesCase(*ps_);
  save_->setVisible(writes);
  // Shown only: the names of the area, zone, substation and owners, and in run mode the
  // owner page.
  static const QStringList shownOnly = {"AreaName", "AreaName2", "ZoneName", "SubNumber", "SubName",
                                        "Owner1Name", "Owner2Name", "Owner3Name", "Owner4Name"};
  static const QStringList place = {"AreaNumber", "ZoneNumber", "Owner1Number", "Owner2Number", "Owner3Number",
                                    "Owner4Number", "Owner1Percent", "Owner2Percent", "Owner3Percent", "Owner4Percent"};
  // The bus number, bus name and ID are left out because the finds need them even when nothing may
  // be written.
  for (QLineEdit* edit : findChildren<QLineEdit*>())
    if (edit->objectName() != "Number" && edit->objectName() != "tGenID" && edit->objectName() != "BusName")
      edit->setReadOnly(!writes || shownOnly.contains(edit->objectName()) ||
                        (!storesReserves_ && place.contains(edit->objectName())));
  changeArea_->setVisible(writes && storesReserves_);
  changeZone_->setVisible(writes && storesReserves_);
  // Delete is offered only for a shown generator without a diagram symbol; DeleteClick tests the
  // symbol and storesReserves_ again before it acts.
  delete_->setVisible(writes && storesReserves_ && !symbol_.Symbol && ShownKey().Bus != 0);
  custom_->setEnabled(writes);
  const auto triggers = writes ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers;
  bids_->setEditTriggers(triggers);
  cap_->setEditTriggers(triggers);
}

// shown_ is the key the generator was loaded under, while e carries the number and ID now in the
// fields, and the two can differ. The Shown key of the result tells which generator to go on with.
TGenSaveResult TGenDisplayOptions::SaveEntries(TGenEntries& e) {
  return SaveGenEntries(*ps_, shown_, e, loaded_, mvaBase_, *port_);
}

// Ties the dialog's symbol to another generator. Only when LinkSymbolToDevice returns true is that
// generator loaded, with the symbol still attached, and its values then replace whatever was
// typed.
void TGenDisplayOptions::LinkToGen(TGen* gen) {
  if (!gen || !ps_) return;
  const auto m = [](const char* key) { return GetMsgText("GenDOpt", key); };
  if (LinkSymbolToDevice(symbol_, gen, gen->GetBusNumber(), gen->GetID(),
                         {m("KYS_Msg_ObjectAlreadyLinkedToGen"), m("KYS_Msg_ChangeGenLinkFromTo:1"),
                          m("KYS_Msg_ChangeGenLinkFromTo:2"), m("KYS_Msg_ChangeGenLinkFromTo:3")},
                         *port_))
    LoadFromGen(gen, *ps_, 0, "1", symbol_);
}

// Returns true when the dialog may close. The page checks come first, then the entries are checked
// and stored, and only then the parts that need the stored generator: models, reserves, custom
// fields and symbol. The reload at the end makes the fields show what the record now holds.
bool TGenDisplayOptions::SaveToGen() {
  if (!ps_) return false;
  // Where the dialog may not write to the case, OK has nothing to store and simply closes.
  if (!DialogWritesCase(*ps_)) return true;
  // The custom page is checked with the other entries, before anything is written.
  if (!CustomPageAccepts(*custom_, *pages_, [this](const std::u16string& m) { port_->ShowMessage(m); })) return false;
  if (symbol_.Symbol && display_.RefusesEntries(*port_, "GenDOpt", *pages_)) return false;
  TGenEntries e = Read();
  const TGenSaveResult r = SaveEntries(e);
  ShowCurveCells(*bids_, e.Bids);  // sorted and cut by the check whatever the result
  // The MW field is on the first page, which has to be turned to before the focus can be seen
  // there.
  if (r.FocusMW) {
    pages_->setCurrentIndex(0);
    Edit("tMW")->setFocus();
  }
  if (r.Accepted) {
    if (stability_) stability_->StoreSelectedModel();
    // Looked up under the resulting key, since before the save the generator may not have existed
    // or may have had another bus or ID.
    TGen* gen = FindGenOfKey(*ps_, r.Shown);
    // The case is marked as modified only if the reserves really changed; the custom fields follow
    // the same pattern.
    if (storesReserves_ && reserves_.StoreIfChanged(gen)) ps_->SetModified(true);
    if (StoreCustomPage(*custom_, gen)) ps_->SetModified(true);
    shown_ = r.Shown;
    // The symbol takes the dialog's look and the generator's key.
    if (gen && symbol_.Symbol) {
      TDeviceSymbolEntries look = display_.Read();
      SaveDeviceSymbolEntries(symbol_, look, gen->GetBusNumber(), gen->GetID(),
                              gen->GetBus() ? gen->GetBus()->GetNomVolt() : 0.0);
    }
    // Must be cleared before the reload: LoadFromGen would otherwise treat the symbol as just
    // drawn and lay the defaults over the look just saved.
    symbol_.NewSymbol = false;
    LoadFromGen(gen, *ps_, 0, "1", symbol_);
  }
  return r.Accepted;
}

// Keeps the reserve page in view but locked. Clearing storesReserves_ also makes SaveToGen skip
// the reserves and FuelCostExit ask each time; the locked owner page and hidden buttons follow at
// the next ApplyViewRule, which LoadFromGen runs.
void TGenDisplayOptions::ShowReservesOnly() {
  storesReserves_ = false;
  reserves_.Page()->setEnabled(false);
}

// Accepting, rejecting and closing the window all pass through done in Qt, so the symbol edit is
// finished on a cancel too.
void TGenDisplayOptions::done(int result) {
  FinishDeviceSymbolEdit(symbol_);
  QDialog::done(result);
}

void TGenDisplayOptions::OKClick() {
  if (SaveToGen()) accept();
}

// Steps from the shown key to the next generator; SpinDown does the same backwards. The symbol is
// passed as null with the window kept, so the load looks for the neighbour's own symbol in the
// same diagram. Without a neighbour nothing changes, and typed values are not saved by a step.
void TGenDisplayOptions::SpinUp() {
  if (TGen* next = ps_ ? NeighbourGen(*ps_, shown_, true) : nullptr)
    LoadFromGen(next, *ps_, 0, "1", {nullptr, symbol_.Window, false});
}

void TGenDisplayOptions::SpinDown() {
  if (TGen* previous = ps_ ? NeighbourGen(*ps_, shown_, false) : nullptr)
    LoadFromGen(previous, *ps_, 0, "1", {nullptr, symbol_.Window, false});
}

// On a miss the shown generator and the typed texts stay, and the message joins three caption
// pieces around the text of the searched field and the ID. field names the edit that was searched,
// so number and name searches share this code.
void TGenDisplayOptions::ShowFound(TGen* gen, const char* field) {
  if (gen) {
    MoveToObject(gen);
    return;
  }
  const auto m = [](const char* key) { return GetMsgText("GenDOpt", key); };
  port_->ShowMessage(m("KYS_Msg_GenAtBusWithIDNotFound:1") + Edit(field)->text().trimmed().toStdU16String() +
                     m("KYS_Msg_GenAtBusWithIDNotFound:2") + Edit("tGenID")->text().trimmed().toStdU16String() +
                     m("KYS_Msg_GenAtBusWithIDNotFound:3"));
}

// fromField is true when Enter in the field started the search and false for the button; the
// lookup is told which. The ID field narrows the search in both cases, and FindByNameClick works
// alike.
void TGenDisplayOptions::FindByNumberClick(bool fromField) {
  if (ps_)
    ShowFound(FindGenByNumberEntry(*ps_, EditText(Edit("Number")), EditText(Edit("tGenID")), fromField), "Number");
}

void TGenDisplayOptions::FindByNameClick(bool fromField) {
  if (ps_)
    ShowFound(FindGenByNameEntry(*ps_, EditText(Edit("BusName")), EditText(Edit("tGenID")), fromField), "BusName");
}

void TGenDisplayOptions::LabelsClick() {
  RunLabelManager(this, ps_ ? FindGenOfKey(*ps_, shown_) : nullptr, *primaryLabel_);
}

// The common way to another generator for the finds, the chooser and the step after a deletion. A
// null is ignored, so callers may pass a failed lookup straight on.
void TGenDisplayOptions::MoveToObject(TGen* gen) {
  if (gen && ps_) LoadFromGen(gen, *ps_, 0, "1", {nullptr, symbol_.Window, false});
}

// Deletes the shown generator and goes on to the key handed back. No result means the stability
// page gets its generator back and the dialog stays; bus 0 means there is none to go on to, so the
// dialog closes; another key is loaded.
void TGenDisplayOptions::DeleteClick() {
  if (!ps_ || !storesReserves_ || symbol_.Symbol) return;
  // The pages let go of the generator before it may go.
  if (stability_) stability_->SetGenerator(nullptr);
  // LoadFromGen compares this pointer with the next generator, so the address of a deleted one
  // must not remain in it.
  stabilityGen_ = nullptr;
  // The callback unlinks the record from the onelines, so that no symbol is left pointing at a
  // deleted generator.
  const auto after = DeleteGenOfKey(*ps_, shown_, *port_, [](TGen& gen) { UnlinkRecordFromAllOnelines(&gen); });
  if (!after) {
    // The lookup by key finds the generator again if it is still in the case, and gives null
    // otherwise.
    stabilityGen_ = FindGenOfKey(*ps_, shown_);
    if (stability_) stability_->SetGenerator(stabilityGen_);
    return;
  }
  if (after->Bus == 0) {
    accept();
    return;
  }
  MoveToObject(FindGenOfKey(*ps_, *after));
}

// Works on the entries as typed, including coefficients not yet saved, and puts the result into
// the widgets only; the case changes at the next save. A generator not yet in the case gets a
// message instead.
void TGenDisplayOptions::ConvertClick() {
  if (!ps_ || !FindGenOfKey(*ps_, shown_)) {
    port_->ShowMessage(GetMsgText("GenDOpt", "KYS_Msg_EnterNumberBreakpoints"));
    return;
  }
  TGenEntries e = Read();
  if (!ConvertCubicToLinearEntries(e, numBP_->value(), *port_)) return;
  ShowCurveCells(*bids_, e.Bids);
  // The conversion can change the cost model in e, so the button is set from it, and the groups
  // are switched by hand because a button checked by code sends no idClicked.
  costModel_[std::clamp(e.CostModel, 0, 2)]->setChecked(true);
  CostModelClick();
}

// Changes texts only; the save later takes the area or zone from its number field. The names are
// not read back but must be set here, or they would still show the old group. A null choice
// matches neither class and changes nothing.
void TGenDisplayOptions::ChangeGroup(const TKyObject* chosen) {
  const auto* area = dynamic_cast<const TArea*>(chosen);
  const auto* zone = dynamic_cast<const TZone*>(chosen);
  if (area) {
    Edit("AreaNumber")->setText(QString::number(area->GetNumber()));
    Edit("AreaName2")->setText(ToQ(area->GetName()));
    Edit("AreaName")->setText(ToQ(area->whoAmI(2, 0)));
  } else if (zone) {
    Edit("ZoneNumber")->setText(QString::number(zone->GetNumber()));
    Edit("ZoneName")->setText(ToQ(zone->GetName()));
  }
}

void TGenDisplayOptions::UseCapClick() {
  // A generator switched to its curve without one starts from two points at its MW limits
  // with its present Mvar limits; nothing is written before the save.
  TCurveCells cells = CurveCellsOf(*cap_);
  if (useCap_->isChecked() && ReadCapabilityCurveGrid(cells).empty() && FindGenOfKey(*ps_, shown_)) {
    // Column 0 is left to the captions, so the points go into columns 1 and 2. Limits of 10 and
    // 100 MW with -20 and 50 Mvar give 10, -20, 50 in column 1 and 100, -20, 50 in column 2, a
    // curve that is flat between the MW limits.
    const std::string mw[2] = {EditText(Edit("tMinMW")), EditText(Edit("tMaxMW"))};
    for (int i = 0; i < 2; ++i) {
      cells.SetCell(i + 1, 0, mw[i]);
      cells.SetCell(i + 1, 1, EditText(Edit("tMinMvr")));
      cells.SetCell(i + 1, 2, EditText(Edit("tMaxMvr")));
    }
    ShowCurveCells(*cap_, cells);
  }
  // Needed for switching off as well, since the table is enabled only while the box is checked.
  WindModeClick();
}

// Sets which controls the wind mode leaves usable; it also runs after each load and after a click
// on the curve box. The curve table needs both a mode that allows the curve and the checked box,
// while the Mvar limits depend on the mode alone. The power factor also needs the mode box itself
// to be enabled.
void TGenDisplayOptions::WindModeClick() {
  const TWindEnables e = WindModeEnables(windMode_->currentIndex());
  windPF_->setEnabled(windMode_->isEnabled() && e.PowerFactor);
  useCap_->setEnabled(e.CapabilityCurve);
  SetCurveGridEnabled(e.CapabilityCurve && useCap_->isChecked(), *cap_);
  Edit("tMinMvr")->setEnabled(e.MvarLimits);
  Edit("tMaxMvr")->setEnabled(e.MvarLimits);
}

// Goes through stepBy, so it skips the band around zero just as the field's own arrows do.
void TGenDisplayOptions::WindStep(bool up) { windPF_->stepBy(up ? 1 : -1); }

// The conversion uses the cubic coefficients, so its group appears together with theirs; None
// hides all three groups. Hidden fields keep their contents, and Read still collects them.
void TGenDisplayOptions::CostModelClick() {
  cubic_->setVisible(costModel_[1]->isChecked());
  convert_->setVisible(costModel_[1]->isChecked());
  piecewise_->setVisible(costModel_[2]->isChecked());
}

// Per-unit impedances on the machine base depend on that base, so leaving the field hands the
// entries and the former base to ChangeGenMVABase. Afterwards only the base and the step-up and
// internal R and X are written back; the transformer tap and the sequence values are left as
// typed.
void TGenDisplayOptions::MVABaseExit() {
  TGenEntries e = Read();
  ChangeGenMVABase(e, mvaBase_, *port_);
  for (const auto& [name, text] : {std::pair{"GenMVAEdit", &e.MVABase}, std::pair{"StepREdit", &e.StepR},
                                   std::pair{"StepXEdit", &e.StepX}, std::pair{"PosREdit", &e.PosR},
                                   std::pair{"PosXEdit", &e.PosX}})
    Edit(name)->setText(ToQ(*text));
}

// Compares the field with the last cost taken; a text that is no number counts as unchanged.
// Without a stored generator the new cost is only remembered. It is remembered after a refusal
// too, so the next change is measured from it: 2 to 3 refused, then 3 to 4, is handled as a change
// from 3 to 4.
void TGenDisplayOptions::FuelCostExit() {
  const double cost = ReadEntryNumberDef(EditText(Edit("tFuelCost")), fuelCost_);
  if (cost == fuelCost_ || !ps_ || !FindGenOfKey(*ps_, shown_)) {
    fuelCost_ = cost;
    return;
  }
  // Edit mode follows the case's remembered answer; Run mode asks every time.
  TGenEntries e = Read();
  // The model is tested first, so a question about the bids can come only while the piecewise
  // curve is in use.
  const bool follow =
      costModel_[2]->isChecked() &&
      (storesReserves_ ? FollowFuelCostChange(*ps_, e, fuelCost_, cost, *port_)
                       : port_->Confirm(FuelCostChangeQuestion()));
  if (follow) {
    // With storesReserves_ set, FollowFuelCostChange was given the entries itself; the plain
    // question was not, so the bids are scaled here.
    if (!storesReserves_) ScaleBidsForFuelCost(e, fuelCost_, cost);
    ShowCurveCells(*bids_, e.Bids);
    // The fixed cost belongs to the entries handed to the scaling, so its field is refreshed with
    // the bids.
    Edit("fFixedCost")->setText(ToQ(e.FixedCost));
  }
  fuelCost_ = cost;
}

// Works on a copy of the table, shown again only if a column was added. A failure at column 1 or
// beyond is reported as a full curve; one at the captions in column 0, or at -1 for a click beside
// the table, passes without a message.
void TGenDisplayOptions::InsertCapabilityPoint(int column) {
  TCurveCells cells = CurveCellsOf(*cap_);
  if (!InsertCapabilityColumn(cells, column)) {
    if (column >= 1) port_->ShowMessage(GetMsgText("GenDOpt", "KYS_Msg_CapabilityCurveFull"));
    return;
  }
  ShowCurveCells(*cap_, cells);
}

// The column goes on unchecked and the table is redrawn from the result; as with an insert, the
// generator keeps its curve until the save.
void TGenDisplayOptions::DeleteCapabilityPoint(int column) {
  TCurveCells cells = CurveCellsOf(*cap_);
  DeleteCapabilityColumn(cells, column);
  ShowCurveCells(*cap_, cells);
}

// Both the main Enter key and the one on the keypad count. The searches are told they came from
// the field, and other keys go on to the dialog as usual.
bool TGenDisplayOptions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == Edit("Number")) {
        FindByNumberClick(true);
        return true;
      }
      if (watched == Edit("BusName")) {
        FindByNameClick(true);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Each showing starts on the first page, so ShowStabilityKindPage has a lasting effect only once
// the dialog is visible. A blank output, as left for a generator entered from the diagram, takes
// the focus so that it can be typed at once.
void TGenDisplayOptions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  pages_->setCurrentIndex(0);
  if (Edit("tMW")->text().trimmed().isEmpty()) Edit("tMW")->setFocus();
}

}  // namespace ky
