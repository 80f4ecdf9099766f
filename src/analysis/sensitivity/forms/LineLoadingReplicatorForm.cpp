// The line loading replicator window (see LineLoadingReplicatorForm.h).
#include "analysis/sensitivity/forms/LineLoadingReplicatorForm.h"
#include "analysis/sensitivity/forms/SensitivityDeviceChooser.h"
#include "analysis/sensitivity/forms/SensitivityRecordGrids.h"

#include "analysis/sensitivity/forms/SensitivityFormTexts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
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

#include <string>

#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/forms/CaseChangeResponder.h"
#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/PSShuntObject.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "options/ATCOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SensitivityOptions.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The explorer node of the case's load records.
constexpr std::intptr_t kReplicatorLoadsNode = 19;

// A caption with the power unit word in place of "ppp".
QString WithUnit(const char* caption) {
  // Every "ppp" in the caption is replaced, and the unit is asked for when the caption is made, so
  // a label built once keeps the unit word it got then.
  return QString(caption).replace("ppp", QString::fromStdU16String(RealPowerUnitText()));
}

// Per-unit power times the display base: 1.25 on a base of 100 gives "125.000" with three
// decimals. The formatter is given a width of 8, and the trim takes off any padding so that the
// text sits flush in a line edit.
QString Display(double perUnit, int decimals) {
  return QString::fromStdString(FormatRealWithDecimalsDot(8, decimals, perUnit * GetDisplaySBase())).trimmed();
}

}  // namespace

// Builds the widgets first, connects them next and fills them from the case last. The handlers
// read several widgets at once (WriteOptions both the method and the AGC box, ShowPresentFlow the
// chooser and both flow fields), so none may be connected before all of those exist.
TfrmLineLoadingReplicator::TfrmLineLoadingReplicator(QWidget* owner, TPowerSystem& ownerCase)
    : QWidget(owner), case_(ownerCase) {
  setWindowTitle("Line Loading Replicator");
  setWindowFlag(Qt::Window, true);  // a window of its own also when the main window owns it

  auto* deviceFrame = new QGroupBox("Device Type", this);
  auto* deviceLayout = new QVBoxLayout(deviceFrame);
  deviceType_ = new QButtonGroup(deviceFrame);
  for (int i = 0; i < 2; ++i) {
    auto* button = new QRadioButton(i == 0 ? "Line/XFMR" : "Interface", deviceFrame);
    deviceType_->addButton(button, i);
    deviceLayout->addWidget(button);
  }
  deviceLayout->addStretch(1);
  // Starts on the same device type as the class handed to the chooser below; FillDeviceBox later
  // reads the checked button to decide which class to list.
  deviceType_->button(Branch)->setChecked(true);

  auto* chooser = new QGroupBox("Device", this);
  auto* chooserLayout = new QFormLayout(chooser);
  auto* devicePanel = new QFrame(chooser);
  devicePanel->setObjectName("panChooserDevice");
  devicePanel->setMinimumWidth(360);
  devices_ = std::make_unique<TKySensitivityDeviceChooser>(devicePanel, case_, TTRLine::StaticClass());
  presentFlow_ = new QLineEdit(chooser);
  presentFlow_->setReadOnly(true);
  desired_ = new QDoubleSpinBox(chooser);
  // Decimals go before the range and any value, because the spin box rounds both to the decimals
  // in force when they are set.
  desired_->setDecimals(3);
  desired_->setRange(-99999999.0, 99999999.0);
  chooserLayout->addRow(devicePanel);
  chooserLayout->addRow(WithUnit("Present Flow (ppp)"), presentFlow_);
  chooserLayout->addRow(WithUnit("Desired Flow (ppp)"), desired_);

  auto* groupFrame = new QGroupBox("Available Injection Groups", this);
  auto* groupLayout = new QVBoxLayout(groupFrame);
  auto* groupPanel = new QFrame(groupFrame);
  groupPanel->setObjectName("panChooserInjectionGroup");
  groupPanel->setMinimumWidth(240);
  groups_ = std::make_unique<TKySensitivityDeviceChooser>(groupPanel, case_, TInjectionGroup::StaticClass());
  onlyAGC_ = new QCheckBox("Only Include AGCAble Generation and Load", groupFrame);
  groupLayout->addWidget(groupPanel, 1);
  groupLayout->addWidget(onlyAGC_);
  groupLayout->addStretch(1);

  auto* methodFrame = new QGroupBox("Calculation Method", this);
  auto* methodLayout = new QVBoxLayout(methodFrame);
  method_ = new QButtonGroup(methodFrame);
  for (int i = 0; i < 2; ++i) {
    auto* button = new QRadioButton(i == 0 ? "Lossless DC" : "Lossless DC with Phase Shifters", methodFrame);
    method_->addButton(button, i);
    methodLayout->addWidget(button);
  }
  methodLayout->addStretch(1);
  const int method = TATCOptions::getATC_LinCalcMethod();
  // The option counts from 1, the buttons from 0: a stored 2 checks button 1, and a value other
  // than 1 or 2 falls back to the first button. WriteOptions adds the 1 back.
  method_->button(method == 1 || method == 2 ? method - 1 : 0)->setChecked(true);

  auto* limitsFrame = new QGroupBox("Max and Min Load Limits for Injection Changes", this);
  auto* limitsLayout = new QGridLayout(limitsFrame);
  useMaxMin_ = new QRadioButton("Use Max and Min Load Values", limitsFrame);
  useMultiple_ = new QRadioButton("Use Multiplier on Present Value", limitsFrame);
  setLoadLimits_ = new QPushButton("Set Max and Min Load Values", limitsFrame);
  minMultiplier_ = new QDoubleSpinBox(limitsFrame);
  maxMultiplier_ = new QDoubleSpinBox(limitsFrame);
  for (QDoubleSpinBox* box : {minMultiplier_, maxMultiplier_}) {
    // Must precede the range: with the spin box's default of two decimals the maximum of 99.999
    // would be rounded to 100.
    box->setDecimals(3);
    box->setRange(0, 99.999);
    box->setSingleStep(0.05);
    box->setValue(1.0);
  }
  auto* minLabel = new QLabel("Min Multiplier", limitsFrame);
  auto* maxLabel = new QLabel("Max Multiplier", limitsFrame);
  limitsLayout->addWidget(useMaxMin_, 0, 0, 1, 2);
  limitsLayout->addWidget(setLoadLimits_, 0, 2, 1, 2);
  limitsLayout->addWidget(useMultiple_, 1, 0, 1, 4);
  limitsLayout->addWidget(minLabel, 2, 0);
  limitsLayout->addWidget(minMultiplier_, 2, 1);
  limitsLayout->addWidget(maxLabel, 2, 2);
  limitsLayout->addWidget(maxMultiplier_, 2, 3);
  useMaxMin_->setChecked(true);
  // Enables either the multipliers with their labels or the button for the loads' own limits. The
  // labels are captured as plain pointers; they are children of this window, as is the radio
  // button whose signal calls this, so they last as long as they are needed.
  const auto limitsChosen = [this, minLabel, maxLabel] {
    const bool maxMin = useMaxMin_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{minMultiplier_, maxMultiplier_, minLabel, maxLabel}) w->setEnabled(!maxMin);
    setLoadLimits_->setEnabled(maxMin);
  };
  // The radio button was checked before its signal is connected, so the first state has to be set
  // by hand.
  limitsChosen();

  auto* calculate = new QPushButton("Calculate Injection Changes", this);
  calculate->setDefault(true);
  auto* closeButton = new QPushButton("&Close", this);
  auto* commands = new QVBoxLayout;
  commands->addWidget(calculate);
  commands->addWidget(closeButton);
  commands->addStretch(1);

  auto* top = new QHBoxLayout;
  top->addWidget(deviceFrame);
  top->addWidget(chooser, 1);
  top->addWidget(groupFrame);
  top->addLayout(commands);
  auto* middle = new QHBoxLayout;
  middle->addWidget(methodFrame);
  middle->addWidget(limitsFrame);
  middle->addStretch(1);

  auto* results = new QTabWidget(this);
  auto* changesPage = new QWidget(results);
  auto* changesLayout = new QVBoxLayout(changesPage);
  auto* figures = new QHBoxLayout;
  totalIncrease_ = new QLineEdit(changesPage);
  totalIncrease_->setReadOnly(true);
  flowAchieved_ = new QLineEdit(changesPage);
  flowAchieved_->setReadOnly(true);
  figures->addWidget(new QLabel(WithUnit("Total Injection Increase/Decrease (ppp)"), changesPage));
  figures->addWidget(totalIncrease_);
  figures->addWidget(new QLabel(WithUnit("Flow Achieved (ppp)"), changesPage));
  figures->addWidget(flowAchieved_);
  figures->addStretch(1);
  // The grid is no widget child: this window owns it through the pointer, while the view showing
  // it belongs to the page. The destructor has to bring the two lifetimes in order.
  grid_ = std::make_unique<TInjectionChangeStringGrid>(&case_);
  grid_->AfterConstruction();
  auto* gridView = new TKyStringGridView(*grid_, changesPage);
  warning_ = new QLabel("Global AGC control and global phase shifter control are disabled when choosing to implement changes.",
                        changesPage);
  warning_->setWordWrap(true);
  implement_ = new QPushButton("Implement Injection Changes", changesPage);
  implementAndSolve_ = new QPushButton("Implement Injection Changes and Solve Power Flow", changesPage);
  auto* implementRow = new QHBoxLayout;
  implementRow->addWidget(warning_, 1);
  implementRow->addWidget(implement_);
  implementRow->addWidget(implementAndSolve_);
  changesLayout->addLayout(figures);
  changesLayout->addWidget(gridView, 1);
  changesLayout->addLayout(implementRow);
  results->addTab(changesPage, "Injection Changes");

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle);
  layout->addWidget(results, 1);

  // idClicked comes from the user's click and not from setChecked, so SetDeviceType can check the
  // button itself without being called again.
  connect(deviceType_, &QButtonGroup::idClicked, this, [this](int id) { SetDeviceType(id); });
  // Choosing another device also replaces the desired flow with that device's present flow,
  // dropping a figure typed before.
  devices_->SetCallback([this] { ShowPresentFlow(true); });
  connect(method_, &QButtonGroup::idClicked, this, [this] { WriteOptions(); });
  connect(onlyAGC_, &QCheckBox::toggled, this, [this] { WriteOptions(); });
  // One connection covers both radio buttons: they share a parent and exclude each other, so
  // choosing the multiplier unchecks this one and toggles it too.
  connect(useMaxMin_, &QRadioButton::toggled, this, limitsChosen);
  // The case's load records, where the loads' own limits are set (not modal).
  connect(setLoadLimits_, &QPushButton::clicked, this,
          [] { SendMainWindowMessage(KyMsgOpenCaseInfoDisplay, 0, kReplicatorLoadsNode); });
  connect(calculate, &QPushButton::clicked, this, [this] { CalculateInjectionChanges(); });
  connect(implement_, &QPushButton::clicked, this, [this] { ImplementChanges(false); });
  connect(implementAndSolve_, &QPushButton::clicked, this, [this] { ImplementChanges(true); });
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

  // If the stored option is on, checking the box fires toggled and WriteOptions runs right here;
  // the method button must already be set by then, or the wrong method would be written along with
  // it.
  onlyAGC_->setChecked(TTLROptions::getTLROnlyAGCGens());
  FillDeviceBox();
  FillGroupBox();
  EnableImplement(false);
  ShowPresentFlow(true);
  // After a change of the case the results go first, since they were worked out for the earlier
  // state, then both choosers are listed anew. The desired flow is set back to the present flow if
  // a device with a flow is chosen.
  responder_ = KyListenToCaseChanges(this, [this] {
    ClearResults();
    FillDeviceBox();
    FillGroupBox();
    ShowPresentFlow(true);
  });
  resize(1050, 700);
}

// The responder is stopped first so that no case change reaches a window being taken down. The
// views need deleting by hand because members such as grid_ are destroyed before the QWidget base
// deletes its children.
TfrmLineLoadingReplicator::~TfrmLineLoadingReplicator() {
  KyStopCaseChanges(responder_);
  // The grid view goes before the grid it shows.
  qDeleteAll(findChildren<TKyStringGridView*>());
}

void TfrmLineLoadingReplicator::changeEvent(QEvent* event) {
  // The event comes both on gaining and on losing activation; only gaining counts. The options are
  // shared by the program, so a value set elsewhere meanwhile is overwritten by what this window
  // shows.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) WriteOptions();
  QWidget::changeEvent(event);
}

void TfrmLineLoadingReplicator::WriteOptions() {
  std::string message;
  // A refused method is reported with the setter's own message, and the AGC option is still
  // written afterwards.
  if (!TATCOptions::setATC_LinCalcMethod(method_->checkedId() + 1, message)) KyShowMessageOK(UTF8ToWide(message));
  TTLROptions::setTLROnlyAGCGens(onlyAGC_->isChecked());
}

void TfrmLineLoadingReplicator::SetDeviceType(int type) {
  if (type != Branch && type != Interface) return;
  // Needed when the call comes from code and not from a click; FillDeviceBox reads the checked
  // button, so it has to be right before the refill.
  deviceType_->button(type)->setChecked(true);
  FillDeviceBox();
  ShowPresentFlow(true);
}

void TfrmLineLoadingReplicator::FillDeviceBox() {
  if (deviceType_->checkedId() == Branch) devices_->SetClass(TTRLine::StaticClass());
  else devices_->SetClass(TInterface::StaticClass());
  devices_->Refill();
}

void TfrmLineLoadingReplicator::FillGroupBox() { groups_->Refill(); }

TKyObject* TfrmLineLoadingReplicator::ChosenDevice(TBus** measuringBus) const {
  return devices_->Chosen(measuringBus);
}

void TfrmLineLoadingReplicator::ChooseBranch(const TTRLine* branch, bool toEnd) {
  // The chooser lists one class at a time, so the type is switched before the branch is looked
  // for. A list already showing branches is not refilled.
  if (deviceType_->checkedId() != Branch) SetDeviceType(Branch);
  devices_->ChooseBranch(branch, toEnd);
  ShowPresentFlow(true);
}

void TfrmLineLoadingReplicator::ChooseInterface(const TInterface* item) {
  if (deviceType_->checkedId() != Interface) SetDeviceType(Interface);
  devices_->Choose(item);
  ShowPresentFlow(true);
}

void TfrmLineLoadingReplicator::ChooseInjectionGroup(const TInjectionGroup* group) {
  groups_->Choose(group);
}

void TfrmLineLoadingReplicator::ShowPresentFlow(bool setDesired) {
  // Cleared before the flow is asked for, so a device without a flow leaves the field blank; the
  // desired flow then keeps its value.
  presentFlow_->clear();
  TBus* at = nullptr;
  double flow = 0;
  TKyObject* device = ChosenDevice(&at);
  if (!GetReplicatorPresentFlow(device, at, flow)) return;
  presentFlow_->setText(Display(flow, 3));
  if (setDesired) desired_->setValue(flow * GetDisplaySBase());
}

void TfrmLineLoadingReplicator::ClearResults() {
  // The grid holds a pointer to records_, so it is unbound before the records go, and they go
  // before the change list they were made from.
  grid_->Bind(nullptr);
  records_.clear();
  changes_ = TLineLoadingChangeList();
  grid_->RefreshDisplay();
  totalIncrease_->clear();
  flowAchieved_->clear();
  EnableImplement(false);
}

void TfrmLineLoadingReplicator::EnableImplement(bool on) {
  implement_->setEnabled(on);
  implementAndSolve_->setEnabled(on);
  warning_->setEnabled(on);
}

bool TfrmLineLoadingReplicator::CalculateInjectionChanges() {
  ClearResults();
  TReplicatorRequest request;
  request.Device = ChosenDevice(&request.MeasuringBus);
  // Null when no group is chosen; the request is passed on all the same, and what stands in the
  // way comes back in the result's Problems.
  request.Group = dynamic_cast<TInjectionGroup*>(groups_->Chosen());
  // The flow wanted as typed, against the device's own (unrounded) present flow.
  request.DesiredFlow = desired_->value() / GetDisplaySBase();
  request.OnlyAGC = onlyAGC_->isChecked();
  request.PhaseShifters = method_->checkedId() == 1;
  request.Limits.UseMaxMin = useMaxMin_->isChecked();
  request.Limits.MinMultiplier = minMultiplier_->value();
  request.Limits.MaxMultiplier = maxMultiplier_->value();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TReplicatorResult result = RunLineLoadingReplicator(case_, request);
  QApplication::restoreOverrideCursor();
  // Calculated and Problems are looked at separately: a run can fill the grid and still report
  // problems, in which case the results stay on show and the answer is false.
  if (result.Calculated) {
    changes_ = result.Changes;
    totalIncrease_->setText(Display(changes_.TotalIncrease(), 3));
    flowAchieved_->setText(Display(result.FlowAchieved(), 3));
    ShowChanges();
    // A calculation that ends with no changes leaves the implement buttons off.
    EnableImplement(changes_.Count() > 0);
  }
  if (!result.Problems.empty()) {
    std::string text;
    for (const std::string& line : result.Problems) text += (text.empty() ? "" : "\r\n") + line;
    KyMessageDlg(UTF8ToWide(text), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  return true;
}

void TfrmLineLoadingReplicator::ShowChanges() {
  // New records are made only when the count differs. After a calculation records_ is empty, so
  // any change gets its row; after implementing, the count is the same and the bound rows are
  // merely marked for a fresh reading. With no changes both counts are 0 and the grid stays
  // unbound.
  if (records_.size() != static_cast<std::size_t>(changes_.Count())) {
    grid_->Bind(nullptr);
    records_ = MakeInjectionChangeRecords(changes_);
    grid_->Bind(&records_);
  }
  grid_->MarkRecordsChanged();
  grid_->RefreshDisplay();
}

void TfrmLineLoadingReplicator::ImplementChanges(bool solve) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The buttons stay off until the next calculation, so one list of changes is not implemented
  // twice from them.
  EnableImplement(false);
  ImplementInjectionChanges(changes_);
  if (solve) SolvePowerFlow(case_);
  ShowChanges();
  // The wait cursor ends before the message below, which waits for the user.
  QApplication::restoreOverrideCursor();
  if (solve) {
    if (case_.GetSolutionStatus() != 0)
      KyShowMessageOK(GetMsgText("LineLoadingReplicatorForm", "KYS_Msg_PowerflowfailedtoconvergeSeemessagelogfordetails"));
    // The present flow is read again after a solution, converged or not, while the desired flow is
    // left alone so that the two can be compared.
    ShowPresentFlow(false);
  }
}

}  // namespace ky
