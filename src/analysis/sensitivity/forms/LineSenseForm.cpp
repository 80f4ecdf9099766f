// The flow and voltage sensitivity form and its grids (see LineSenseForm.h).
#include "analysis/sensitivity/forms/LineSenseForm.h"
#include "analysis/sensitivity/forms/SensitivityDeviceChooser.h"

#include "analysis/sensitivity/forms/SensitivityFormTexts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/sensitivity/FlowSensitivity.h"
#include "analysis/sensitivity/forms/CaseChangeResponder.h"
#include "case/LODFChoice.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/KyStringGridView.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "objects/FieldTypeTable.h"
#include "objects/GridLayoutContainer.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// The constructors below and RegisterSensitivityGridLayouts both use these ids, and a grid gets
// its stored columns only while the two agree. Phase shifters and LTC transformers are both
// TTRLine objects but have separate ids, so their columns are kept apart.
constexpr int kLineSenseFormLayoutBus = KyLayoutSensitivityBus, kLineSenseFormLayoutGen = 32, kLayoutLoad = 33, kLayoutPS = 34, kLayoutLTC = 35, kLayoutShunt = 36;

// The trim removes the blanks around the formatted number, so that the callers can append a unit
// after exactly one space.
QString LineSenseFormNumber(double value, int width, int decimals) {
  return QString::fromStdString(FormatRealWithDecimalsDot(width, decimals, value)).trimmed();
}

// The key is looked up in the "SensForm" log texts. The beep accompanies the log entry because no
// message box is opened for a missing device.
void NotFound(std::string_view key) {
  AddMessageToLog(GetLogText("SensForm", key), true);
  QApplication::beep();
}

}  // namespace

// The form's constructor calls this before it builds its grids, since the grid constructors ask
// for their layouts by id.
void RegisterSensitivityGridLayouts() {
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  const auto add = [&](const char* name, int id, const TKyObjectClass* cls) {
    // An id that already has a layout is left alone, so the function can run each time a form
    // opens without replacing columns set up earlier.
    if (!layouts.LayoutOfGrid(id)) layouts.CreateLayout(name, id, cls);
  };
  add("SensitivityBus", kLineSenseFormLayoutBus, &TBus::StaticClass());
  add("SensitivityGen", kLineSenseFormLayoutGen, &TGen::StaticClass());
  add("SensitivityLoad", kLayoutLoad, &TBusLoad::StaticClass());
  add("SensitivityPS", kLayoutPS, &TTRLine::StaticClass());
  add("SensitivityLTC", kLayoutLTC, &TTRLine::StaticClass());
  add("SensitivityShunt", kLayoutShunt, &TSwitchedSHunt::StaticClass());
  // This form has no area or injection group page; these two layouts are registered here for the
  // ids the header shares among the sensitivity forms.
  add("SensitivityArea", KyLayoutSensitivityArea, &TArea::StaticClass());
  add("SensitivityInjectionGroup", KyLayoutSensitivityInjectionGroup, &TInjectionGroup::StaticClass());
}

// ---- Grids ----

TKyBusSenseStringGrid::TKyBusSenseStringGrid(TPowerSystem* ps) : TKyBusStringGrid(ps, 85, KyProgramLayout(kLineSenseFormLayoutBus)) {}

void TKyBusSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 70, 3}, {"BusName", 0, KyDefaultWidth, 3}, {"AreaNum", 0, 70, 3},
                       {"AreaName", 0, KyDefaultWidth, 3}, {"BusgenericSensP", 0, KyDefaultWidth, 8},
                       {"BusgenericSensQ", 0, KyDefaultWidth, 8, 8, true},
                       {"BusGenericSensV", 0, KyDefaultWidth, 8, 8, true}},
                      defaultColumnWidth_, true);
}

TKyGenSenseStringGrid::TKyGenSenseStringGrid(TPowerSystem* ps) : TKyGenStringGrid(ps, 85, KyProgramLayout(kLineSenseFormLayoutGen)) {}

void TKyGenSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 70, 1}, {"BusName", 0, KyDefaultWidth, 1}, {"GenID", 0, KyDefaultWidth, 1},
                       {"AreaName", 0, KyDefaultWidth, 1}, {"GenAGCAble", 0, KyDefaultWidth, 1},
                       {"BusgenericSensP", 0, KyDefaultWidth, 6}, {"GenMW", 0, KyDefaultWidth, 1},
                       {"GenMWMin", 0, KyDefaultWidth, 1}, {"GenMWMax", 0, KyDefaultWidth, 1},
                       {"BusGenericSensV", 0, KyDefaultWidth, 5}, {"GenVoltSet", 0, KyDefaultWidth, 5}},
                      defaultColumnWidth_, true);
}

TKyLoadSenseStringGrid::TKyLoadSenseStringGrid(TPowerSystem* ps)
    : TKyLoadStringGrid(ps, 85, KyProgramLayout(kLayoutLoad)) {}

void TKyLoadSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 70, 1}, {"BusName", 0, KyDefaultWidth, 1}, {"LoadID", 0, KyDefaultWidth, 1},
                       {"AreaName", 0, KyDefaultWidth, 1}, {"BusgenericSensP", 0, KyDefaultWidth, 6},
                       {"LoadMW", 0, KyDefaultWidth, 1}},
                      defaultColumnWidth_, true);
}

// For LTC true the base class gets the flags false, true and layout 35; for LTC false it gets
// true, false and layout 34. The member ltc_ is set only after the base constructor has run, so
// SetDefaultData, which reads it, has to be called on the finished grid.
TKyXFSenseStringGrid::TKyXFSenseStringGrid(TPowerSystem* ps, bool ltc)
    : TKyXFStringGrid(ps, !ltc, ltc, KyProgramLayout(ltc ? kLayoutLTC : kLayoutPS), 85), ltc_(ltc) {}

// Both kinds share these columns except the sensitivity itself, whose field follows ltc_. BusNum
// and BusName are listed twice, with 0 and 1 as second value, which makes them separate columns.
void TKyXFSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 80, 1, 9}, {"BusName", 0, 80, 1, 9}, {"BusNum", 1, 80, 1, 9},
                       {"BusName", 1, 80, 1, 9}, {"LineCircuit", 0, 50, 1, 9},
                       {ltc_ ? "XFLTCGenericSens" : "XFPSGenericSens", 0, 100, 6, 9},
                       {"LineTapPhase", 0, KyDefaultWidth, 5, 9}, {"XFTapMin", 0, KyDefaultWidth, 5, 9},
                       {"XFTapMax", 0, KyDefaultWidth, 5, 9}},
                      defaultColumnWidth_, true);
}

TKySSSenseStringGrid::TKySSSenseStringGrid(TPowerSystem* ps) : TKySSStringGrid(ps, 85, KyProgramLayout(kLayoutShunt)) {}

void TKySSSenseStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, KyDefaultWidth, 2}, {"BusName", 0, KyDefaultWidth, 2},
                       {"AreaName", 0, KyDefaultWidth, 2}, {"SSGenericSensQ", 0, KyDefaultWidth, 5},
                       {"SSNMVR", 0, KyDefaultWidth, 2}, {"SSMaxMVR", 0, KyDefaultWidth, 2},
                       {"SSMinMVR", 0, KyDefaultWidth, 2}},
                      defaultColumnWidth_, true);
}

// ---- The form ----

TKyLineSenseForm::TKyLineSenseForm(QWidget* owner, TPowerSystem& ownerCase) : QWidget(owner), case_(ownerCase) {
  setWindowTitle("Line Flow/Interface/Bus Sensitivities");
  setWindowFlag(Qt::Window, true);  // a window of its own also when the main window owns it
  RegisterSensitivityGridLayouts();
  // The radio handlers below overwrite the case's choice: keep it.
  const TCaseFlowSenseChoice remembered = CaseFlowSenseChoice(case_);

  auto* deviceFrame = new QGroupBox("Device Type", this);
  auto* deviceLayout = new QVBoxLayout(deviceFrame);
  deviceType_ = new QButtonGroup(deviceFrame);
  const char* devices[] = {"Line/XFMR", "Interface", "Bus"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(devices[i], deviceFrame);
    // The button id is the DeviceType value, so the captions have to stay in the order Branch,
    // Interface, Bus.
    deviceType_->addButton(button, i);
    deviceLayout->addWidget(button);
  }
  flowFrame_ = new QGroupBox("Flow Type", this);
  auto* flowLayout = new QVBoxLayout(flowFrame_);
  flowType_ = new QButtonGroup(flowFrame_);
  const char* flows[] = {"MW", "Mvar", "MVA"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(flows[i], flowFrame_);
    // The id is stored as the case's FlowType, compared with the KyFlowSense constants and used in
    // SenseDeviceChosen to index the field names and units. The order of the captions can't change
    // without those.
    flowType_->addButton(button, i);
    flowLayout->addWidget(button);
  }
  // This frame takes the place of the flow frame when a bus is measured. Its single button is
  // always checked and has no handler, as voltage magnitude is the only choice there.
  magnitudeFrame_ = new QGroupBox("Flow Type", this);
  auto* magnitudeLayout = new QVBoxLayout(magnitudeFrame_);
  auto* magnitude = new QRadioButton("Magnitude", magnitudeFrame_);
  magnitude->setChecked(true);
  magnitudeLayout->addWidget(magnitude);
  magnitudeLayout->addStretch(1);

  auto* chooser = new QGroupBox("Device", this);
  auto* chooserLayout = new QFormLayout(chooser);
  auto* chooserPanel = new QFrame(chooser);
  chooserPanel->setObjectName("panChooser");
  chooserPanel->setMinimumSize(420, 190);
  // The branch class is only a starting value; FillDeviceBox sets the class that belongs to the
  // checked device type before the list is used.
  devices_ = std::make_unique<TKySensitivityDeviceChooser>(chooserPanel, case_, TTRLine::StaticClass());
  currentFlow_ = new QLineEdit(chooser);
  currentFlow_->setReadOnly(true);
  chooserLayout->addRow(chooserPanel);
  chooserLayout->addRow("Current Value", currentFlow_);

  auto* calculate = new QPushButton("Calculate Sensitivities", this);
  calculate->setDefault(true);
  auto* outOfService = new QPushButton("Set Out-Of-Service", this);
  auto* outOfServiceLabel = new QLabel("Set Sensitivities At Out-Of-Service Buses Equal to the Closest Bus", this);
  outOfServiceLabel->setWordWrap(true);
  closeButton_ = new QPushButton("&Close", this);
  auto* commands = new QVBoxLayout;
  commands->addWidget(calculate);
  commands->addWidget(outOfService);
  commands->addWidget(outOfServiceLabel);
  commands->addWidget(closeButton_);
  commands->addStretch(1);

  auto* top = new QHBoxLayout;
  top->addWidget(deviceFrame);
  top->addWidget(flowFrame_);
  top->addWidget(magnitudeFrame_);
  top->addWidget(chooser, 1);
  top->addLayout(commands);

  // Each grid sits at its Page value, and the tab captions below follow the same order, so a tab
  // index can be used directly as an index into grids_.
  grids_[Buses] = std::make_unique<TKyBusSenseStringGrid>(&case_);
  grids_[Generators] = std::make_unique<TKyGenSenseStringGrid>(&case_);
  grids_[PhaseShifters] = std::make_unique<TKyXFSenseStringGrid>(&case_, false);
  grids_[LTCTransformers] = std::make_unique<TKyXFSenseStringGrid>(&case_, true);
  grids_[SwitchedShunts] = std::make_unique<TKySSSenseStringGrid>(&case_);
  grids_[Loads] = std::make_unique<TKyLoadSenseStringGrid>(&case_);
  pages_ = new QTabWidget(this);
  const char* tabs[] = {"Buses", "Generators", "Phase Shifters", "LTC Transformers", "Switched Shunts", "Loads"};
  for (int page = 0; page < PageCount; ++page) {
    // This runs after the grid is completely constructed, when its own virtual methods are in
    // effect, and before a view is attached to it.
    grids_[page]->AfterConstruction();
    pages_->addTab(new TKyStringGridView(*grids_[page], pages_), tabs[page]);
  }
  // The tabs are hidden and not removed, so the indexes of the remaining pages still match the
  // Page values. The DC setting is read once here; a later change doesn't alter the tabs of an
  // open form.
  if (TPowerSystem::UseDCApprox()) {
    pages_->setTabVisible(SwitchedShunts, false);
    pages_->setTabVisible(LTCTransformers, false);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(pages_, 1);

  // Qt sends idClicked for a click but not for setChecked, so SetDeviceType and SetFlowType can
  // check their button themselves without being called a second time.
  connect(deviceType_, &QButtonGroup::idClicked, this, [this](int id) { SetDeviceType(id); });
  connect(flowType_, &QButtonGroup::idClicked, this, [this](int id) { SetFlowType(id); });
  // Picking another device updates the present value and the stored choice but calculates nothing;
  // the grids keep the last results until "Calculate Sensitivities" is pressed.
  devices_->SetCallback([this] { SenseDeviceChosen(); });
  connect(calculate, &QPushButton::clicked, this, [this] { CalculateSensitivitiesNow(true); });
  // The values change for the whole case, but only the visible grid is redrawn. The other pages
  // are redrawn by the currentChanged handler when they are opened.
  connect(outOfService, &QPushButton::clicked, this, [this] {
    SetSensitivitiesAtOutOfServiceToClosest(case_);
    grids_[pages_->currentIndex()]->RefreshDisplay();
  });
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    // QTabWidget reports index -1 when it has no current page, which must not reach the array.
    if (page >= 0 && page < PageCount) grids_[page]->RefreshDisplay();
  });

  // A stored type outside 0 to 2 falls back to 0, Line/XFMR. Without the check button() would
  // return null for an unknown id and the call on it would crash.
  deviceType_->button(remembered.DeviceType >= 0 && remembered.DeviceType <= 2 ? remembered.DeviceType : 0)->setChecked(true);
  flowType_->button(remembered.FlowType >= 0 && remembered.FlowType <= 2 ? remembered.FlowType : 0)->setChecked(true);
  SetCaseFlowSenseChoice(case_, remembered);
  FillDeviceBox();
  SelectSenseDevice();
  const int page = remembered.ResultsPage;
  // A remembered page may be hidden now: with page 4, Switched Shunts, stored and the DC
  // approximation on, the form opens on Buses.
  pages_->setCurrentIndex(page >= 0 && page < PageCount && pages_->isTabVisible(page) ? page : Buses);
  SenseDeviceChosen();
  // With false a missing device isn't logged on opening, but a failed calculation for a device
  // that was found still shows its message.
  CalculateSensitivitiesNow(false);
  // Listening starts last, because RefreshAfterChange uses the chooser, the buttons and the grids,
  // which all have to exist by then.
  responder_ = KyListenToCaseChanges(this, [this] { RefreshAfterChange(); });
  resize(1100, 620);
}

// Case changes are stopped first so that no refresh reaches a half-destroyed form. The pages need
// an explicit delete: grids_ is released right after this body, while QWidget would delete its
// remaining children only later, leaving views on freed grids.
TKyLineSenseForm::~TKyLineSenseForm() {
  KyStopCaseChanges(responder_);
  // The views go before the grids they show.
  delete pages_;
}

// The results page is stored only here; device and flow type are stored as they are chosen. The
// choice is read again first so that those newer values are kept.
void TKyLineSenseForm::closeEvent(QCloseEvent* event) {
  TCaseFlowSenseChoice choice = CaseFlowSenseChoice(case_);
  choice.ResultsPage = pages_->currentIndex();
  SetCaseFlowSenseChoice(case_, choice);
  QWidget::closeEvent(event);
}

// The list is refilled before the selection because SelectSenseDevice chooses within it. The
// sensitivities aren't calculated again; the visible grid is only redrawn.
void TKyLineSenseForm::RefreshAfterChange() {
  FillDeviceBox();
  SelectSenseDevice();
  SenseDeviceChosen();
  grids_[pages_->currentIndex()]->RefreshDisplay();
}

int TKyLineSenseForm::DeviceTypeChosen() const { return deviceType_->checkedId(); }

void TKyLineSenseForm::SetDeviceType(int type) {
  if (type < Branch || type > Bus) return;
  // The choice is read before the refill and written back after it, so whatever the chooser's
  // callback may store meanwhile can't replace the remembered device numbers. SelectSenseDevice
  // needs them to restore the last device of the new type.
  const TCaseFlowSenseChoice kept = CaseFlowSenseChoice(case_);
  deviceType_->button(type)->setChecked(true);
  FillDeviceBox();
  TCaseFlowSenseChoice choice = kept;
  choice.DeviceType = type;
  SetCaseFlowSenseChoice(case_, choice);
  SelectSenseDevice();
  flowFrame_->setVisible(type != Bus);
  magnitudeFrame_->setVisible(type == Bus);
  SenseDeviceChosen();
}

// A value outside the MW to MVA range is ignored. The grids keep the sensitivities of the previous
// flow type until the next calculation.
void TKyLineSenseForm::SetFlowType(int type) {
  if (type < KyFlowSenseMW || type > KyFlowSenseMVA) return;
  flowType_->button(type)->setChecked(true);
  TCaseFlowSenseChoice choice = CaseFlowSenseChoice(case_);
  choice.FlowType = type;
  SetCaseFlowSenseChoice(case_, choice);
  SenseDeviceChosen();
}

void TKyLineSenseForm::FillDeviceBox() {
  static const TKyObjectClass* const kClasses[] = {&TTRLine::StaticClass(), &TInterface::StaticClass(), &TBus::StaticClass()};
  const int type = DeviceTypeChosen();
  // checkedId is -1 when no button is checked; that case lists buses instead of indexing outside
  // the array.
  devices_->SetClass(*kClasses[type >= Branch && type <= Bus ? type : Bus]);
  devices_->Refill();
  flowFrame_->setVisible(DeviceTypeChosen() != Bus);
  magnitudeFrame_->setVisible(DeviceTypeChosen() == Bus);
}

TKyObject* TKyLineSenseForm::ChosenDevice(bool* atFromEnd) const {
  TBus* at = nullptr;
  TKyObject* device = devices_->Chosen(&at);
  const auto* branch = dynamic_cast<const TTRLine*>(device);
  // The result is false only for a branch measured at its to bus. Interfaces, buses and an empty
  // choice all give true, so callers may pass the flag on without looking at the device type.
  if (atFromEnd) *atFromEnd = !branch || at != branch->GetToBus();
  return device;
}

void TKyLineSenseForm::ChooseBranch(const TTRLine* branch, bool toEnd) {
  // The type is switched first because that refills the list and selects the remembered device,
  // which would undo a branch chosen earlier. ToEnd true means measured at the branch's to bus.
  if (DeviceTypeChosen() != Branch) SetDeviceType(Branch);
  devices_->ChooseBranch(branch, toEnd);
  SenseDeviceChosen();
}

void TKyLineSenseForm::ChooseInterface(const TInterface* item) {
  if (DeviceTypeChosen() != Interface) SetDeviceType(Interface);
  devices_->Choose(item);
  SenseDeviceChosen();
}

void TKyLineSenseForm::ChooseBus(const TBus* bus) {
  if (DeviceTypeChosen() != Bus) SetDeviceType(Bus);
  devices_->Choose(bus);
  SenseDeviceChosen();
}

// Finds the remembered device by its numbers, never by a pointer, so it also works after the
// case's objects were replaced. When nothing matches, the chooser is left as the refill made it.
void TKyLineSenseForm::SelectSenseDevice() {
  const TCaseFlowSenseChoice choice = CaseFlowSenseChoice(case_);
  switch (DeviceTypeChosen()) {
    case Branch: {
      if (choice.FromBus == 0 || choice.ToBus == 0) return;
      // The circuit between the two buses, measured at the first.
      for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) {
        const int from = b->GetFromBus()->GetBusNum(), to = b->GetToBus()->GetBusNum();
        // The stored buses are in measuring order, which can be the reverse of the branch's own,
        // so both directions match. Circuits are compared without surrounding blanks.
        if (((from == choice.FromBus && to == choice.ToBus) || (from == choice.ToBus && to == choice.FromBus)) &&
            TrimBlankView(b->GetCircuit()) == TrimBlankView(choice.Circuit)) {
          // The measured end is the stored FromBus. With 5 and 3 stored and a branch from 3 to 5,
          // from differs from 5, so toEnd is true and the flow is measured at bus 5.
          devices_->ChooseBranch(b, from != choice.FromBus);
          return;
        }
      }
      return;
    }
    case Interface:
      // The interface is remembered by its position, and the list may have become shorter since;
      // -1 stands for none.
      if (choice.InterfaceIndex >= 0 && choice.InterfaceIndex < static_cast<int>(case_.Interfaces().size()))
        devices_->Choose(case_.Interfaces()[static_cast<std::size_t>(choice.InterfaceIndex)].get());
      return;
    default:
      if (choice.BusNumber == 0) return;
      if (const TBus* bus = case_.GetBusByNumber(choice.BusNumber)) devices_->Choose(bus);
      return;
  }
}

void TKyLineSenseForm::SenseDeviceChosen() {
  currentFlow_->clear();
  bool atFrom = true;
  TKyObject* device = ChosenDevice(&atFrom);
  // Starting from the stored choice and changing only the fields of the current device type keeps
  // the last branch, interface and bus side by side, so switching types brings each of them back.
  TCaseFlowSenseChoice choice = CaseFlowSenseChoice(case_);
  const int flow = flowType_->checkedId();
  const double sBase = TTesSolutionOptions::getSBase();
  const bool dc = TPowerSystem::UseDCApprox();
  if (auto* b = dynamic_cast<TTRLine*>(device); b && DeviceTypeChosen() == Branch) {
    TBus* at = atFrom ? b->GetFromBus() : b->GetToBus();
    TBus* other = atFrom ? b->GetToBus() : b->GetFromBus();
    // The measured bus goes first whatever the branch's direction; SelectSenseDevice reads the end
    // back from this order.
    choice.FromBus = at->GetBusNum();
    choice.ToBus = other->GetBusNum();
    choice.Circuit = b->GetCircuit();
    if (flow == KyFlowSenseMVA) {
      currentFlow_->setText(LineSenseFormNumber(b->GetMVAFlowAtBus(at, dc) * sBase, 8, 2) + " MVA");
    } else {
      // One call returns both parts through p and q. They are multiplied by the system base for
      // display: 0.85 on a base of 100 shows as 85.00.
      double p = 0, q = 0;
      b->GetFlowAtBus(at, p, false, dc, q);
      currentFlow_->setText(flow == KyFlowSenseMW ? LineSenseFormNumber(p * sBase, 8, 2) + " MW" : LineSenseFormNumber(q * sBase, 8, 2) + " Mvar");
    }
  } else if (auto* item = dynamic_cast<TInterface*>(device); item && DeviceTypeChosen() == Interface) {
    choice.InterfaceIndex = -1;
    for (std::size_t i = 0; i < case_.Interfaces().size(); ++i)
      if (case_.Interfaces()[i].get() == item) choice.InterfaceIndex = static_cast<int>(i);
    const char* fields[] = {"FGMW", "FGMVR", "FGMVA"};
    const char* units[] = {" MW", " Mvar", " MVA"};
    // The interface's value comes as text from its own field, so no base is applied here. If the
    // field name isn't registered the box stays empty.
    if (const std::optional<std::uint16_t> id = FindFieldTypeByVariableName(fields[flow]))
      currentFlow_->setText(QString::fromStdString(item->SGGetField(*id, 0, 8, 2, 0)).trimmed() + units[flow]);
  } else if (auto* bus = dynamic_cast<TBus*>(device); bus && DeviceTypeChosen() == Bus) {
    choice.BusNumber = bus->GetBusNum();
    currentFlow_->setText(LineSenseFormNumber(bus->GetVoltPU(), 7, 4) + " PU");
  }
  choice.DeviceType = DeviceTypeChosen();
  choice.FlowType = flow;
  SetCaseFlowSenseChoice(case_, choice);
}

bool TKyLineSenseForm::CalculateSensitivitiesNow(bool asked) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool atFrom = true;
  TKyObject* device = ChosenDevice(&atFrom);
  const int type = DeviceTypeChosen();
  // The flow buttons are hidden for a bus, so a fixed type is passed instead of whatever was last
  // checked there.
  const int flow = type == Bus ? KyFlowSenseMW : flowType_->checkedId();
  bool done = false;
  if (!device) {
    if (asked) NotFound(type == Branch ? "KYS_Log_Linenotfound" : type == Interface ? "KYS_Log_Interfacenotfound" : "KYS_Log_Busnotfound");
  } else {
    done = CalculateSensitivities(case_, device, atFrom, flow, false);
    grids_[pages_->currentIndex()]->RefreshDisplay();
  }
  SenseDeviceChosen();
  // The wait cursor is taken off before the message below, which would otherwise appear under it.
  // Qt stacks override cursors, so each one set needs exactly one restore.
  QApplication::restoreOverrideCursor();
  // A missing device isn't reported here, as it has either been logged above or wasn't asked for.
  // The function returns false in both cases.
  if (device && !done) KyShowSensitivityFailure("flow and voltage sensitivities", KySensitivityMatrixNotFactored);
  return done;
}

}  // namespace ky
