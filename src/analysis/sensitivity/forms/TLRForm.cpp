// The TLR form and its grids (see TLRForm.h).
#include "analysis/sensitivity/forms/TLRForm.h"
#include "analysis/sensitivity/forms/SensitivityDeviceChooser.h"

#include "analysis/sensitivity/forms/SensitivityFormTexts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <vector>

#include "analysis/sensitivity/FlowSensitivity.h"
#include "analysis/sensitivity/TLR.h"
#include "analysis/sensitivity/forms/CaseChangeResponder.h"
#include "analysis/sensitivity/forms/LineSenseForm.h"
#include "case/LODFChoice.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/ObjectSelectGridForm.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusFieldTypes.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/FieldTypeTable.h"
#include "options/ATCOptions.h"
#include "options/SensitivityOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"
#include "ui/forms/ShowProgress.h"

namespace ky {

namespace {

// Beeps and shows the text stored under the key in the TLRForm section; the caller still has to
// leave the calculation itself.
void TLRFormRefuse(std::string_view key) {
  QApplication::beep();
  KyShowMessageOK(GetMsgText("TLRForm", key));
}

// The element columns of the multiple grids (see TLRForm.h).
void AddElementColumns(TKyStringGridCust& layout, const TPowerSystem* ps, bool combined) {
  if (!ps) return;
  // Without flowgates in the case there is nothing to head the columns with, so the grid keeps its
  // identifying columns alone.
  const std::vector<std::string> flowgates = CaseTLRFlowgates(*ps);
  if (flowgates.empty()) return;
  // The combined columns need just the list of flowgates, and so are added before the test for
  // calculated values below.
  if (combined) {
    layout.AddColumn(busfield::ETLR, 0, false, 70, 4, 8);
    layout.AddColumn(busfield::WTLR, 0, false, 70, 4, 8);
  }
  const std::vector<TBus*>& buses = const_cast<TPowerSystem*>(ps)->Buses();
  if (buses.empty()) return;
  // The first bus serves as the sample for the whole case: if it, or the bus that represents it,
  // holds no multiple values, no element columns are added. The values are looked for at the
  // representative bus when there is one.
  TBus* first = buses.front();
  if (first->GetRepresentativeBus()) first = first->GetRepresentativeBus();
  if (first->MultipleTLR().empty()) return;
  // The location of an element column is the index of its flowgate in the case's list, and
  // ElementHeader reads it back as such. Three flowgates give locations 0, 1 and 2, and their
  // order must not change between the two.
  for (int i = 0; i < static_cast<int>(flowgates.size()); ++i) layout.AddColumn(busfield::MultBusTLRSens, i, false, 80, 4, 8);
}

// An element column is headed by its element.
std::u16string ElementHeader(const TKyStringGridPS& grid, int col, std::u16string fallback) {
  const TPowerSystem* ps = grid.GetPowerSystem();
  if (!ps || grid.FieldTypeOfColumn(col) != busfield::MultBusTLRSens) return fallback;
  const std::vector<std::string> flowgates = CaseTLRFlowgates(*ps);
  const int i = grid.GetColumnLocation(col);
  // The list is read afresh for each header and may have become shorter than the columns. With two
  // flowgates left, a column at location 2 falls back to the header of the field.
  if (i < 0 || i >= static_cast<int>(flowgates.size())) return fallback;
  return UTF8ToWide(flowgates[static_cast<std::size_t>(i)]);
}

// The multiple grids' local menu: no rows are inserted, deleted or pasted, and no
// expression defined; the bus, generator and load grids offer the bus tools.
void MultipleGridMenu(TKyStringGridPS& grid, bool busTools) {
  grid.ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste", "KYS_PMI_DefineExpression"}, false);
  if (busTools) grid.ShowLocalMenuItems({KyPmiQuickPowerFlowList, KyPmiBusViewOneline}, true);
}

// The element columns follow the flowgates of the latest calculation, so the old columns are
// cleared before the defaults are added; column changes made by the user on these pages go with
// them. The display is refreshed even when the grid has no layout.
void RebuildColumns(TKyStringGridPS& grid) {
  if (TKyStringGridCust* layout = grid.Layout()) {
    layout->ClearColumns();
    grid.SetDefaultData(*layout);
  }
  grid.RefreshDisplay();
}

}  // namespace

// ---- Grids ----

TKyBusTLRSenseStringGrid::TKyBusTLRSenseStringGrid(TPowerSystem* ps)
    : TKyBusStringGrid(ps, 85, KyProgramLayout(KyLayoutSensitivityBus)) {}

// BusgenericSensP at location 0 is the sensitivity of the single calculation; the multiple grids
// list one MultBusTLRSens column for each element instead.
void TKyBusTLRSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 70, 3}, {"BusName", 0, KyDefaultWidth, 3}, {"AreaNum", 0, 70, 3},
                       {"AreaName", 0, KyDefaultWidth, 3}, {"BusgenericSensP", 0, KyDefaultWidth, 3}},
                      defaultColumnWidth_, true);
}

TKyAreaTLRSenseStringGrid::TKyAreaTLRSenseStringGrid(TPowerSystem* ps)
    : TKyAreaStringGrid(ps, 85, KyProgramLayout(KyLayoutSensitivityArea)) {}

void TKyAreaTLRSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"AreaNum", 0, KyDefaultWidth, 2}, {"AreaName", 0, KyDefaultWidth, 2}, {"BGAGC", 0, KyDefaultWidth, 2},
                       {"BGGenMW", 0, KyDefaultWidth, 2}, {"BGLoadMW", 0, KyDefaultWidth, 2},
                       {"BGGenericSensP", 0, KyDefaultWidth, 3}},
                      defaultColumnWidth_, true);
}

TKyInjectionGroupTLRSenseStringGrid::TKyInjectionGroupTLRSenseStringGrid(TPowerSystem* ps)
    : TKyParticipationGroupGrid(ps, 85, KyProgramLayout(KyLayoutSensitivityInjectionGroup)) {}

void TKyInjectionGroupTLRSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"InjGrpName", 0, 200, 2}, {"PVInjGrpGenMW", 0, KyDefaultWidth, 3},
                       {"PVInjGrpLoadMW", 0, KyDefaultWidth, 3}, {"BGGenericSensP", 0, KyDefaultWidth, 3}},
                      defaultColumnWidth_, true);
}

// No program layout is passed, unlike in the single grids: the columns depend on the flowgates of
// the case at the time, and RebuildColumns makes them anew after a calculation.
TKyMultBusTLRSenseStringGrid::TKyMultBusTLRSenseStringGrid(TPowerSystem* ps) : TKyBusStringGrid(ps, 85, nullptr) {
  ColumnEditMode = 2;
}

// The base builds its menu first, so that the items hidden or offered here are not set back by it.
void TKyMultBusTLRSenseStringGrid::SetLocalMenuOptions() {
  TKyBusStringGrid::SetLocalMenuOptions();
  MultipleGridMenu(*this, true);
}

void TKyMultBusTLRSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"BusNum", 0, KyDefaultWidth, 2}, {"BusName", 0, KyDefaultWidth, 2}, {"AreaName", 0, KyDefaultWidth, 2}},
                      defaultColumnWidth_, true);
  // Comes after the fixed columns, so the combined and element columns stand to their right.
  AddElementColumns(layout, GetPowerSystem(), true);
}

// The usual header is worked out first and handed over as the fallback, which serves the
// identifying and combined columns.
std::u16string TKyMultBusTLRSenseStringGrid::GetColHeader(int col) const {
  return ElementHeader(*this, col, TKyBusStringGrid::GetColHeader(col));
}

TKyMultGenTLRSenseStringGrid::TKyMultGenTLRSenseStringGrid(TPowerSystem* ps) : TKyGenStringGrid(ps, 85, nullptr) {
  ColumnEditMode = 2;
}

void TKyMultGenTLRSenseStringGrid::SetLocalMenuOptions() {
  TKyGenStringGrid::SetLocalMenuOptions();
  MultipleGridMenu(*this, true);
}

// GenID stands beside the bus number because several generators can share one bus.
void TKyMultGenTLRSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, KyDefaultWidth, 2}, {"GenID", 0, KyDefaultWidth, 2}, {"BusName", 0, KyDefaultWidth, 2},
                       {"AreaName", 0, KyDefaultWidth, 2}},
                      defaultColumnWidth_, true);
  AddElementColumns(layout, GetPowerSystem(), true);
}

std::u16string TKyMultGenTLRSenseStringGrid::GetColHeader(int col) const {
  return ElementHeader(*this, col, TKyGenStringGrid::GetColHeader(col));
}

TKyMultLoadTLRSenseStringGrid::TKyMultLoadTLRSenseStringGrid(TPowerSystem* ps) : TKyLoadStringGrid(ps, 85, nullptr) {
  ColumnEditMode = 2;
}

void TKyMultLoadTLRSenseStringGrid::SetLocalMenuOptions() {
  TKyLoadStringGrid::SetLocalMenuOptions();
  MultipleGridMenu(*this, true);
}

void TKyMultLoadTLRSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, KyDefaultWidth, 2}, {"LoadID", 0, KyDefaultWidth, 2}, {"BusName", 0, KyDefaultWidth, 2},
                       {"AreaName", 0, KyDefaultWidth, 2}},
                      defaultColumnWidth_, true);
  AddElementColumns(layout, GetPowerSystem(), true);
}

std::u16string TKyMultLoadTLRSenseStringGrid::GetColHeader(int col) const {
  return ElementHeader(*this, col, TKyLoadStringGrid::GetColHeader(col));
}

TKyMultInjectionGroupTLRSenseStringGrid::TKyMultInjectionGroupTLRSenseStringGrid(TPowerSystem* ps)
    : TKyParticipationGroupGrid(ps, 85, nullptr) {
  ColumnEditMode = 2;
}

void TKyMultInjectionGroupTLRSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"InjGrpName", 0, 200, 2}}, defaultColumnWidth_, true);
  // Injection groups get the element columns without the combined ETLR and WTLR.
  AddElementColumns(layout, GetPowerSystem(), false);
}

void TKyMultInjectionGroupTLRSenseStringGrid::SetLocalMenuOptions() {
  TKyParticipationGroupGrid::SetLocalMenuOptions();
  MultipleGridMenu(*this, false);
}

std::u16string TKyMultInjectionGroupTLRSenseStringGrid::GetColHeader(int col) const {
  return ElementHeader(*this, col, TKyParticipationGroupGrid::GetColHeader(col));
}

// ---- The form ----

namespace {

// Buttons get the ids 0, 1, 2 and so on in the order of the captions, and the form uses these ids
// directly as device type, transactor type, scope and method. Reordering or inserting a caption
// therefore changes the meaning of stored choices. The frame owns the buttons and the group; the
// group is handed back through the last parameter.
QGroupBox* RadioGroup(QWidget* parent, const char* title, std::initializer_list<const char*> items, QButtonGroup*& group) {
  auto* frame = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(frame);
  group = new QButtonGroup(frame);
  int id = 0;
  for (const char* item : items) {
    auto* button = new QRadioButton(item, frame);
    group->addButton(button, id++);
    layout->addWidget(button);
  }
  layout->addStretch(1);
  return frame;
}

}  // namespace

// Builds the controls, connects them, then restores the case's last choices. That order matters:
// the boxes are filled by the checked radio buttons, objects are chosen from the filled boxes, and
// the shown pages follow the device type.
TKyTLRForm::TKyTLRForm(QWidget* owner, TPowerSystem& ownerCase) : QWidget(owner), case_(ownerCase) {
  setWindowTitle("TLR Sensitivities / Generation Shift Factors");
  setWindowFlag(Qt::Window, true);  // a window of its own also when the main window owns it
  // Runs before the grids are made, since their constructors ask for program layouts by id.
  RegisterSensitivityGridLayouts();
  // The radio handlers below overwrite the case's choices: keep them.
  const TCaseTLRChoice remembered = CaseTLRChoice(case_);
  // A copy, because TLRDeviceChosen writes into the case's own flowgate as soon as a device box
  // reports a choice.
  const TPowerSystem::TLastTLRFlowgate flowgate = case_.LastTLRFlowgate();

  QGroupBox* deviceTypeFrame = RadioGroup(this, "Device Type", {"Line/XFMR", "Interface", "Multiple Elements"}, deviceType_);
  auto* transactorFrame = new QGroupBox("Transactor", this);
  auto* transactorLayout = new QGridLayout(transactorFrame);
  QGroupBox* kindFrame = RadioGroup(transactorFrame, "Transactor Object",
                                    {"Area", "Zone", "Super Area", "Slack", "Inj. Group", "Bus"}, transactorType_);
  QGroupBox* typeFrame = RadioGroup(transactorFrame, "Type", {"Buyer", "Seller"}, buyerSeller_);
  transactorPanel_ = new QFrame(transactorFrame);
  transactorPanel_->setObjectName("panChooserTransactor");
  transactorPanel_->setMinimumSize(320, 170);
  // The chooser starts with areas; FillTransactorBox sets the class that belongs to the remembered
  // type.
  transactors_ = std::make_unique<TKySensitivityDeviceChooser>(transactorPanel_, case_, TArea::StaticClass());
  onlyAGC_ = new QCheckBox("Include only AGCable Generators", transactorFrame);
  transactorLayout->addWidget(kindFrame, 0, 0, 2, 1);
  transactorLayout->addWidget(typeFrame, 0, 1);
  transactorLayout->addWidget(transactorPanel_, 0, 2);
  transactorLayout->addWidget(onlyAGC_, 1, 1, 1, 2);
  transactorLayout->setColumnStretch(2, 1);

  deviceFrame_ = new QGroupBox("Device", this);
  auto* deviceLayout = new QFormLayout(deviceFrame_);
  auto* devicePanel = new QFrame(deviceFrame_);
  devicePanel->setObjectName("panChooserDevice");
  devicePanel->setMinimumSize(360, 170);
  devices_ = std::make_unique<TKySensitivityDeviceChooser>(devicePanel, case_, TTRLine::StaticClass());
  currentFlow_ = new QLineEdit(deviceFrame_);
  currentFlow_->setReadOnly(true);
  currentFlowLabel_ = new QLabel("Current Flow", deviceFrame_);
  deviceLayout->addRow(devicePanel);
  deviceLayout->addRow(currentFlowLabel_, currentFlow_);

  multipleFrame_ = new QGroupBox("Multiple Elements", this);
  auto* multipleLayout = new QHBoxLayout(multipleFrame_);
  multipleLayout->addWidget(RadioGroup(multipleFrame_, "Which Devices",
                                       {"Selected Devices", "Overloaded Devices", "Contingency-Overloaded  Devices"},
                                       whichDevices_));
  multipleLayout->addWidget(RadioGroup(multipleFrame_, "Lines/XFMRs or Interfaces",
                                       {"Lines and Transformers", "Interfaces", "Both"}, scope_));
  auto* selectButtons = new QVBoxLayout;
  auto* selectLines = new QPushButton("Select Lines/XFMRs", multipleFrame_);
  auto* selectInterfaces = new QPushButton("Select Interfaces", multipleFrame_);
  selectButtons->addWidget(selectLines);
  selectButtons->addWidget(selectInterfaces);
  selectButtons->addStretch(1);
  multipleLayout->addLayout(selectButtons);
  whichDevices_->button(0)->setChecked(true);
  scope_->button(KyTLRScopeBoth)->setChecked(true);

  calcOptionFrame_ = RadioGroup(this, "TLR Sensitivities", {"Clear before Calculate", "Append on Calculate"}, calcOption_);
  QGroupBox* methodFrame = RadioGroup(this, "PTDF Calculation Method  ",
                                      {"Full AC ", "Lossless DC ", "Lossless DC With Phase Shifters"}, method_);

  auto* calculate = new QPushButton("Calculate TLR Sensitivities", this);
  calculate->setDefault(true);
  auto* outOfService = new QPushButton("Set Sensitivities At Out-Of-Service Buses Equal to Closest", this);
  auto* dcOptions = new QPushButton("DC Model Options...", this);
  auto* closeButton = new QPushButton("&Close", this);
  auto* commands = new QVBoxLayout;
  commands->addWidget(calculate);
  commands->addWidget(outOfService);
  commands->addWidget(dcOptions);
  commands->addWidget(closeButton);
  commands->addStretch(1);

  auto* top = new QHBoxLayout;
  top->addWidget(deviceTypeFrame);
  top->addWidget(transactorFrame, 1);
  top->addWidget(deviceFrame_, 1);
  top->addWidget(multipleFrame_, 1);
  auto* options = new QHBoxLayout;
  options->addWidget(calcOptionFrame_);
  options->addWidget(methodFrame);
  options->addStretch(1);
  options->addLayout(commands);

  // The page enumerators index the grids, the captions and the tabs alike. A new page needs its
  // place in all three, with the single pages before the multiple ones, because ShowTLRMode works
  // on the two ranges.
  grids_[Buses] = std::make_unique<TKyBusTLRSenseStringGrid>(&case_);
  grids_[Generators] = std::make_unique<TKyGenSenseStringGrid>(&case_);
  grids_[Loads] = std::make_unique<TKyLoadSenseStringGrid>(&case_);
  grids_[InjectionGroups] = std::make_unique<TKyInjectionGroupTLRSenseStringGrid>(&case_);
  grids_[Areas] = std::make_unique<TKyAreaTLRSenseStringGrid>(&case_);
  grids_[MultBuses] = std::make_unique<TKyMultBusTLRSenseStringGrid>(&case_);
  grids_[MultGenerators] = std::make_unique<TKyMultGenTLRSenseStringGrid>(&case_);
  grids_[MultLoads] = std::make_unique<TKyMultLoadTLRSenseStringGrid>(&case_);
  grids_[MultInjectionGroups] = std::make_unique<TKyMultInjectionGroupTLRSenseStringGrid>(&case_);
  pages_ = new QTabWidget(this);
  const char* tabs[] = {"Buses", "Generators", "Loads", "Injection Groups", "Areas",
                        "Buses", "Generators", "Loads", "Injection Groups"};
  // Each grid finishes its construction before a view is put on it. The view holds a reference, so
  // the grid must outlive its sheet; the destructor sees to that.
  for (int page = 0; page < PageCount; ++page) {
    grids_[page]->AfterConstruction();
    auto* sheet = new QWidget(pages_);
    auto* sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addWidget(new TKyStringGridView(*grids_[page], sheet), 1);
    pages_->addTab(sheet, tabs[page]);
  }
  // The explanation goes onto whichever injection group page is shown.
  groupExplanation_ = new QWidget(pages_->widget(InjectionGroups));
  auto* explanation = new QVBoxLayout(groupExplanation_);
  for (const char* text :
       {"Injection Group sensivities represent averages of bus sensitivies weighted by the participation factors of "
        "each generator, load or switched shunt.",
        "The Include only AGCable Generators option is ignored for this calculation.  All participation points are used."}) {
    auto* label = new QLabel(text, groupExplanation_);
    label->setWordWrap(true);
    explanation->addWidget(label);
  }
  // The cast holds because the loop above gave each sheet a QVBoxLayout. Position 0 puts the
  // explanation above the grid.
  static_cast<QVBoxLayout*>(pages_->widget(InjectionGroups)->layout())->insertWidget(0, groupExplanation_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(options);
  layout->addWidget(pages_, 1);

  // The idClicked signal comes from a user's click and not from setChecked, so code that checks a
  // button must do the rest of the work itself, as the Set methods do.
  connect(deviceType_, &QButtonGroup::idClicked, this, [this](int id) { SetDeviceType(id); });
  connect(transactorType_, &QButtonGroup::idClicked, this, [this](int id) { SetTransactorType(id); });
  connect(buyerSeller_, &QButtonGroup::idClicked, this, [this](int id) { SetBuyerSeller(id); });
  transactors_->SetCallback([this] { TLRTransactorChosen(); });
  devices_->SetCallback([this] { TLRDeviceChosen(); });
  // The option may refuse the value; the message it returns is then shown, while the button stays
  // as clicked.
  connect(calcOption_, &QButtonGroup::idClicked, this, [](int id) {
    std::string message;
    if (!TTLROptions::setTLRCalcOptions(id, message)) KyShowMessageOK(UTF8ToWide(message));
  });
  connect(method_, &QButtonGroup::idClicked, this, [](int id) {
    std::string message;
    if (!TATCOptions::setATC_LinCalcMethod(id, message)) KyShowMessageOK(UTF8ToWide(message));
  });
  // Unlike idClicked, toggled also fires when code changes the box. Restoring the box from the
  // option further down thus writes the same value back, which changes nothing.
  connect(onlyAGC_, &QCheckBox::toggled, this, [](bool on) { TTLROptions::setTLROnlyAGCGens(on); });
  connect(calculate, &QPushButton::clicked, this, [this] { CalculateTLRNow(true); });
  connect(outOfService, &QPushButton::clicked, this, [this] {
    // Works on the case's stored sensitivities, so the page in view has to be redrawn to show
    // them.
    SetSensitivitiesAtOutOfServiceToClosest(case_);
    grids_[pages_->currentIndex()]->RefreshDisplay();
  });
  connect(selectLines, &QPushButton::clicked, this, [this] { ShowSelectionGrid(TTRLine::StaticClass()); });
  connect(selectInterfaces, &QPushButton::clicked, this, [this] { ShowSelectionGrid(TInterface::StaticClass()); });
  connect(dcOptions, &QPushButton::clicked, this, [] { SendMainWindowMessage(KyMsgShowOptionsDialog, KyOptionsPageDC, 0); });
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
  // Connected after the tabs are added, so that adding them does not run PageChanged while the
  // form is half built.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });

  // A method without a button leaves the group unchecked; CalculateTLRNow then takes the method
  // from the option itself.
  if (QAbstractButton* method = method_->button(TATCOptions::getATC_LinCalcMethod())) method->setChecked(true);
  // Anything but 1 counts as buyer. The device and transactor types below likewise fall back to
  // Branch and Area when the remembered value is out of range.
  buyerSeller_->button(remembered.BuyerSeller == 1 ? 1 : 0)->setChecked(true);
  deviceType_->button(remembered.DeviceType >= Branch && remembered.DeviceType <= Multiple ? remembered.DeviceType : Branch)
      ->setChecked(true);
  transactorType_->button(remembered.TransactorType >= Area && remembered.TransactorType <= Bus ? remembered.TransactorType : Area)
      ->setChecked(true);
  // Both boxes read the checked radio buttons, so they are filled after these are set.
  FillTransactorBox();
  FillDeviceBox();
  onlyAGC_->setChecked(TTLROptions::getTLROnlyAGCGens());
  if (QAbstractButton* option = calcOption_->button(TTLROptions::getTLRCalcOptions())) option->setChecked(true);
  // Put the remembered choices back, then choose by them.
  SetCaseTLRChoice(case_, remembered);
  case_.LastTLRFlowgate() = flowgate;
  SelectTLRDevice();
  SelectTLRTransactor();
  // Hides the pages of the other mode before the first page of this one is chosen.
  ShowTLRMode(MultipleMode());
  pages_->setCurrentIndex(MultipleMode() ? MultBuses : Buses);
  TLRDeviceChosen();
  // Called outright, because currentChanged is not sent when the index chosen above was already
  // the current one.
  PageChanged();
  // Comes near the end, when the boxes and grids that RefreshAfterChange touches exist.
  responder_ = KyListenToCaseChanges(this, [this] { RefreshAfterChange(); });
  resize(1180, 680);
}

// Stops the change calls first, so none reaches a form that is being taken down. The case's list
// of flowgates is emptied too and does not outlast the form.
TKyTLRForm::~TKyTLRForm() {
  KyStopCaseChanges(responder_);
  SetCaseTLRFlowgates(case_, {});
  // The views go before the grids they show.
  delete pages_;
}

// The window deletes itself when closed, so the returned pointer must not be kept beyond that. It
// is also a child of this form and goes with it at the latest.
TKyObjectSelectGridForm* TKyTLRForm::ShowSelectionGrid(const TKyObjectClass& cls) {
  auto* window = new TKyObjectSelectGridForm(this, cls, &case_);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  return window;
}

// Qt sends ActivationChange both when the window gains and when it loses activation; the test
// keeps the first. Coming back to the form thus writes its method and generator choice over what
// was set elsewhere in the meantime.
void TKyTLRForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) WriteOptions();
  QWidget::changeEvent(event);
}

void TKyTLRForm::WriteOptions() {
  std::string message;
  // checkedId is -1 when no method button is checked; the stored method is then left alone.
  if (method_->checkedId() >= 0 && !TATCOptions::setATC_LinCalcMethod(method_->checkedId(), message))
    KyShowMessageOK(UTF8ToWide(message));
  TTLROptions::setTLROnlyAGCGens(onlyAGC_->isChecked());
}

// Remembered choices are names and bus numbers, not pointers, so objects can be found again after
// the case has changed. They are copied before the boxes are refilled and put back before the
// lookup, so that a choice reported during the refill does not replace them.
void TKyTLRForm::RefreshAfterChange() {
  const TCaseTLRChoice kept = CaseTLRChoice(case_);
  const TPowerSystem::TLastTLRFlowgate flowgate = case_.LastTLRFlowgate();
  FillTransactorBox();
  FillDeviceBox();
  SetCaseTLRChoice(case_, kept);
  case_.LastTLRFlowgate() = flowgate;
  SelectTLRTransactor();
  SelectTLRDevice();
  // Brings the flow text up to date and stores the device the box now holds.
  TLRDeviceChosen();
  grids_[pages_->currentIndex()]->RefreshDisplay();
}

int TKyTLRForm::DeviceTypeChosen() const { return deviceType_->checkedId(); }
int TKyTLRForm::TransactorTypeChosen() const { return transactorType_->checkedId(); }

// An unknown type is ignored. The button is checked first because the filling, the mode and the
// lookup all read it. The flowgate is kept across the refill: branch ends and interface name are
// separate parts of it, so going from a branch to Multiple Elements and back finds the same
// branch.
void TKyTLRForm::SetDeviceType(int type) {
  if (type < Branch || type > Multiple) return;
  const TPowerSystem::TLastTLRFlowgate kept = case_.LastTLRFlowgate();
  deviceType_->button(type)->setChecked(true);
  FillDeviceBox();
  ShowTLRMode(MultipleMode());
  case_.LastTLRFlowgate() = kept;
  SelectTLRDevice();
  // Reads the whole choice, changes one part and writes it back, so that the transactor's part
  // survives.
  TCaseTLRChoice choice = CaseTLRChoice(case_);
  choice.DeviceType = type;
  SetCaseTLRChoice(case_, choice);
  TLRDeviceChosen();
  PageChanged();
}

// The remembered text is held over the refill and then looked up among objects of the new type.
// With the text 5, a change from Bus to Area looks for an area named 5.
void TKyTLRForm::SetTransactorType(int type) {
  if (type < Area || type > Bus) return;
  const std::string text = CaseTLRChoice(case_).TransactorText;
  transactorType_->button(type)->setChecked(true);
  FillTransactorBox();
  TCaseTLRChoice choice = CaseTLRChoice(case_);
  choice.TransactorType = type;
  choice.TransactorText = text;
  SetCaseTLRChoice(case_, choice);
  SelectTLRTransactor();
}

// Item 0 is the buyer and 1 the seller, as in the captions; CalculateTLRNow tests for 0.
void TKyTLRForm::SetBuyerSeller(int item) {
  if (item < 0 || item > 1) return;
  buyerSeller_->button(item)->setChecked(true);
  TCaseTLRChoice choice = CaseTLRChoice(case_);
  choice.BuyerSeller = item;
  SetCaseTLRChoice(case_, choice);
}

// An id without a button changes nothing. This selection, like the element scope, stays in the
// form and is not remembered by the case.
void TKyTLRForm::SetWhichDevices(int selection) {
  if (QAbstractButton* button = whichDevices_->button(selection)) button->setChecked(true);
}

void TKyTLRForm::SetElementScope(int scope) {
  if (QAbstractButton* button = scope_->button(scope)) button->setChecked(true);
}

// The table is indexed by transactor type and must follow the order of the radio captions. Slack
// has no class: the chooser keeps its previous one and its panel is disabled.
void TKyTLRForm::FillTransactorBox() {
  static const TKyObjectClass* const kClasses[] = {&TArea::StaticClass(), &TZone::StaticClass(), &TSuperArea::StaticClass(),
                                                   nullptr, &TInjectionGroup::StaticClass(), &TBus::StaticClass()};
  const int type = TransactorTypeChosen();
  if (const TKyObjectClass* cls = type >= Area && type <= Bus ? kClasses[type] : nullptr) transactors_->SetClass(*cls);
  transactors_->Refill();
  transactorPanel_->setEnabled(type != Slack);
}

// Null has two meanings, the slack or nothing chosen. A caller that must tell them apart asks
// TransactorTypeChosen as well.
TKyObject* TKyTLRForm::ChosenTransactor() const {
  if (TransactorTypeChosen() == Slack) return nullptr;
  return transactors_->Chosen();
}

void TKyTLRForm::ChooseTransactor(const TKyObject* object) {
  transactors_->Choose(object);
  // Called here as well, so that the remembered text follows a choice made by code.
  TLRTransactorChosen();
}

// With nothing chosen the remembered text stays, so a refilled box without a match does not erase
// it. A bus is remembered by number and the other kinds by name, which is the form
// SelectTLRTransactor looks them up in.
void TKyTLRForm::TLRTransactorChosen() {
  const TKyObject* object = ChosenTransactor();
  if (!object) return;
  TCaseTLRChoice choice = CaseTLRChoice(case_);
  std::string name;
  if (const auto* bus = dynamic_cast<const TBus*>(object))
    name = std::to_string(bus->GetBusNum());
  else if (const auto* group = dynamic_cast<const TBusGroup*>(object))
    name = group->GetName();
  else if (const auto* superArea = dynamic_cast<const TSuperArea*>(object))
    name = superArea->GetName();
  else if (const auto* injection = dynamic_cast<const TInjectionGroup*>(object))
    name = injection->GetName();
  choice.TransactorText = std::string(TrimBlankView(name));
  SetCaseTLRChoice(case_, choice);
}

void TKyTLRForm::SelectTLRTransactor() {
  onlyAGC_->setEnabled(true);
  const std::string text = CaseTLRChoice(case_).TransactorText;
  const TKyObject* found = nullptr;
  switch (TransactorTypeChosen()) {
    case Area: found = case_.GetAreaByName(text); break;
    case Zone: found = case_.GetZoneByName(text); break;
    case SuperArea: {
      // The lookup wants a place for the index, which is not used here.
      int index = 0;
      found = case_.FindSuperAreaByName(text, index);
      break;
    }
    case InjectionGroup: found = case_.FindInjectionGroupByName(text); break;
    case Bus: {
      // A text that is not a whole number names no bus.
      char* end = nullptr;
      const long number = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
      // The whole text has to be used up by the conversion: 12 ends at the terminator and finds
      // bus 12, whereas 12a stops at the letter and finds none. An empty text is never looked up.
      if (!text.empty() && end && *end == '\0') found = case_.GetBusByNumber(static_cast<int>(number));
      onlyAGC_->setEnabled(false);
      break;
    }
    default:
      onlyAGC_->setEnabled(false);
      break;
  }
  transactorPanel_->setEnabled(TransactorTypeChosen() != Slack);
  transactors_->Choose(found);
}

// Multiple Elements leaves the chooser with the class it had; its frame is hidden in that mode.
void TKyTLRForm::FillDeviceBox() {
  if (DeviceTypeChosen() == Interface) devices_->SetClass(TInterface::StaticClass());
  else if (DeviceTypeChosen() == Branch) devices_->SetClass(TTRLine::StaticClass());
  devices_->Refill();
}

// Multiple mode has no single device and gives null. The end counts as the from end unless the
// chooser named the branch's to bus, so an interface, no device and an unnamed end report true.
TKyObject* TKyTLRForm::ChosenDevice(bool* atFromEnd) const {
  TBus* at = nullptr;
  TKyObject* device = MultipleMode() ? nullptr : devices_->Chosen(&at);
  const auto* branch = dynamic_cast<const TTRLine*>(device);
  if (atFromEnd) *atFromEnd = !branch || at != branch->GetToBus();
  return device;
}

void TKyTLRForm::ChooseBranch(const TTRLine* branch, bool toEnd) {
  // Changes the type only when needed, as SetDeviceType refills the box and repeats the lookup.
  if (DeviceTypeChosen() != Branch) SetDeviceType(Branch);
  devices_->ChooseBranch(branch, toEnd);
  TLRDeviceChosen();
}

void TKyTLRForm::ChooseInterface(const TInterface* item) {
  if (DeviceTypeChosen() != Interface) SetDeviceType(Interface);
  devices_->Choose(item);
  TLRDeviceChosen();
}

void TKyTLRForm::SelectTLRDevice() {
  const TPowerSystem::TLastTLRFlowgate& last = case_.LastTLRFlowgate();
  if (DeviceTypeChosen() == Branch) {
    // A bus number of 0 means that no branch is remembered, and the box stays as it is.
    if (last.FromBus == 0 || last.ToBus == 0) return;
    for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) {
      const int from = b->GetFromBus()->GetBusNum(), to = b->GetToBus()->GetBusNum();
      // A flowgate is stored with the chosen end first, so a branch can match in either direction.
      // For a branch from bus 1 to bus 2 and a flowgate from 2 to 1, forward is false and the to
      // end is chosen. The circuit must match too, blanks at its ends aside, since parallel
      // branches share both buses.
      const bool forward = from == last.FromBus && to == last.ToBus;
      if ((forward || (from == last.ToBus && to == last.FromBus)) &&
          TrimBlankView(b->GetCircuit()) == TrimBlankView(last.Circuit)) {
        devices_->ChooseBranch(b, !forward);
        return;
      }
    }
  } else if (DeviceTypeChosen() == Interface && !last.InterfaceName.empty()) {
    for (const auto& item : case_.Interfaces())
      if (item->GetName() == last.InterfaceName) {
        devices_->Choose(item.get());
        return;
      }
  }
}

// Shows the flow of the chosen device and remembers the device in the case. Without a device the
// text is cleared and the flowgate stays.
void TKyTLRForm::TLRDeviceChosen() {
  currentFlow_->clear();
  bool atFrom = true;
  TKyObject* device = ChosenDevice(&atFrom);
  TPowerSystem::TLastTLRFlowgate& last = case_.LastTLRFlowgate();
  if (auto* b = dynamic_cast<TTRLine*>(device)) {
    // The chosen end becomes FromBus of the flowgate, whichever way the branch itself is defined;
    // SelectTLRDevice turns this back into an end.
    TBus* at = atFrom ? b->GetFromBus() : b->GetToBus();
    TBus* other = atFrom ? b->GetToBus() : b->GetFromBus();
    last.FromBus = at->GetBusNum();
    last.ToBus = other->GetBusNum();
    last.Circuit = b->GetCircuit();
    // The flow is taken at the chosen end and scaled by the system base: 1.5 with a base of 100
    // reads 150.00 MW.
    const double flow = b->GetMWFlowAtBus(at, TPowerSystem::UseDCApprox()) * TTesSolutionOptions::getSBase();
    currentFlow_->setText(QString::fromStdString(FormatRealWithDecimalsDot(8, 2, flow)).trimmed() + " MW");
  } else if (auto* item = dynamic_cast<TInterface*>(device)) {
    // The branch part of the flowgate is left alone, so each device type keeps its own last
    // choice. If the field table has no FGMW, the flow text stays empty.
    last.InterfaceName = item->GetName();
    if (const std::optional<std::uint16_t> id = FindFieldTypeByVariableName("FGMW"))
      currentFlow_->setText(QString::fromStdString(item->SGGetField(*id, 0, 8, 2, 0)).trimmed() + " MW");
  }
}

// Relies on the pages being in two unbroken ranges, Buses to Areas and MultBuses to
// MultInjectionGroups.
void TKyTLRForm::ShowTLRMode(bool multiple) {
  for (int page = Buses; page <= Areas; ++page) pages_->setTabVisible(page, !multiple);
  for (int page = MultBuses; page <= MultInjectionGroups; ++page) pages_->setTabVisible(page, multiple);
  multipleFrame_->setVisible(multiple);
  deviceFrame_->setVisible(!multiple);
  calcOptionFrame_->setEnabled(!multiple);
  onlyAGC_->setEnabled(!multiple && TransactorTypeChosen() != Slack && TransactorTypeChosen() != Bus);
  // If the current page belongs to the other mode, the first page of this one is taken; a page
  // that already fits is kept.
  if (multiple && pages_->currentIndex() < MultBuses) pages_->setCurrentIndex(MultBuses);
  if (!multiple && pages_->currentIndex() >= MultBuses) pages_->setCurrentIndex(Buses);
}

void TKyTLRForm::PageChanged() {
  const int page = pages_->currentIndex();
  if (page == InjectionGroups || page == MultInjectionGroups) {
    QWidget* sheet = pages_->widget(page);
    // One explanation widget serves both injection group pages and moves to the sheet in view; it
    // is moved only when it is not there yet.
    if (groupExplanation_->parentWidget() != sheet) {
      groupExplanation_->setParent(sheet);
      static_cast<QVBoxLayout*>(sheet->layout())->insertWidget(0, groupExplanation_);
    }
    // Needed after the move, since setParent hides a widget.
    groupExplanation_->show();
  }
  // Only the page in view is redrawn, so the others catch up when they are turned to. The range
  // test covers an index of -1, which a tab widget without a current page gives.
  if (page >= 0 && page < PageCount) grids_[page]->RefreshDisplay();
}

// Returns whether the calculation succeeded. The asked flag governs just the message for a missing
// device; a missing transactor is reported either way.
bool TKyTLRForm::CalculateTLRNow(bool asked) {
  TKyObject* transactor = ChosenTransactor();
  // A null transactor is valid for the slack and is passed on as such.
  if (!transactor && TransactorTypeChosen() != Slack) {
    TLRFormRefuse("KYS_Msg_Transactornotfound");
    TLRDeviceChosen();
    return false;
  }
  bool atFrom = true;
  TKyObject* device = ChosenDevice(&atFrom);
  if (!MultipleMode() && !device) {
    if (asked) TLRFormRefuse(DeviceTypeChosen() == Branch ? "KYS_Msg_Linedevicenotfound" : "KYS_Msg_Interfacedevicenotfound");
    TLRDeviceChosen();
    return false;
  }
  // Set after the checks above, so their early returns have no cursor to restore.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool isBuyer = buyerSeller_->checkedId() == 0;
  const int method = method_->checkedId() < 0 ? TATCOptions::getATC_LinCalcMethod() : method_->checkedId();
  // Methods 1 and 2 are the two lossless DC ones. The solution matrices are freed before them, so
  // that they do not start from those of another method, and again afterwards, so that theirs are
  // not left for a later solution.
  if (method == 1 || method == 2) case_.FreeSolutionMatrices(true, true);
  std::string error;
  bool done = false;
  if (MultipleMode()) {
    // The multiple calculation remembers each flowgate in turn: the form's flowgate stays.
    const TPowerSystem::TLastTLRFlowgate kept = case_.LastTLRFlowgate();
    // A QPointer turns null if the window is destroyed during the calculation; the next step then
    // makes a new window instead of using a dead pointer.
    QPointer<TfrmShowProgress> progress;
    progressSteps_ = 0;
    done = CalculateMultipleTLR(case_, false, scope_->checkedId(), error, transactor, isBuyer, whichDevices_->checkedId(),
                                method, [this, &progress](int, int total) {
                                  // Made at the first step, when the total is known. A calculation
                                  // that fails before its first step thus shows no progress
                                  // window.
                                  if (!progress) {
                                    progress = new TfrmShowProgress(this, true, "TLR Sensitivities",
                                                                    "Performing Calculations", 0, total, 1, 0);
                                    progress->show();
                                  }
                                  progress->StepBy(1);
                                  // Counts the steps of the latest multiple calculation; it was
                                  // set to 0 before the start.
                                  ++progressSteps_;
                                });
    if (progress) progress->close();
    // Put back before the page is redrawn and TLRDeviceChosen runs. The column rebuild that
    // follows is for a successful calculation, and a failed one leaves the columns of the multiple
    // pages as they were.
    case_.LastTLRFlowgate() = kept;
    if (done)
      for (int page = MultBuses; page <= MultInjectionGroups; ++page) RebuildColumns(*grids_[page]);
  } else {
    // The device goes with the end it was chosen at, so the direction of the flow matches the one
    // shown in the form.
    done = CalculateTLR(case_, isBuyer, transactor, nullptr, false, error, atFrom, device, method);
  }
  if (method == 1 || method == 2) case_.FreeSolutionMatrices(true, true);
  // Done after a failure too, so the page shows what the case now holds.
  grids_[pages_->currentIndex()]->RefreshDisplay();
  TLRDeviceChosen();
  QApplication::restoreOverrideCursor();
  // Either calculation that failed says why, after the wait cursor is gone.
  if (!done && !error.empty()) KyShowMessageOK(UTF8ToWide(error));
  else if (!done) KyShowSensitivityFailure("TLR sensitivities", KySensitivityMatrixNotFactored);
  return done;
}

}  // namespace ky
