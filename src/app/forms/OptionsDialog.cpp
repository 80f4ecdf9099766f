/*
 * Builds the options dialog, shows a TKySolEnvValues in its controls and hands the edited set
 * back. The constructor creates the pages, connects the signals and then calls Fill(); Values()
 * starts from shown_, the set last filled in, and overlays what the controls hold. The tree finds
 * a page by position, so pages and top-level nodes are added in pairs. done() checks the base and
 * settles the archive delimiter before closing, so the caller reads Values() after it. Some
 * controls act at once instead: topology processing, the system base, the tie-line transactions
 * and the animation method.
 */
#include "app/forms/OptionsDialog.h"

#include <QButtonGroup>
#include <QTabBar>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "options/forms/KyStringGridOptionsForm.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"
#include "ui/forms/ScrollingContents.h"

namespace ky {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The box is made without a parent; the layout hands it to the page's widget, at the latest when a
// nested layout is itself added to the page.
QCheckBox* Box(QLayout* layout, const QString& caption) {
  auto* box = new QCheckBox(caption);
  layout->addWidget(box);
  return box;
}

QComboBox* Choice(const QStringList& items) {
  auto* combo = new QComboBox;
  combo->addItems(items);
  return combo;
}

// The number of decimals matters beyond the display: Values() rounds the stored value to the same
// number of places to tell whether the user changed the box.
QDoubleSpinBox* Real(double low, double high, int decimals) {
  auto* spin = new QDoubleSpinBox;
  spin->setRange(low, high);
  spin->setDecimals(decimals);
  return spin;
}

QStringList Weekdays() {
  QStringList days;
  // The position in this list is the day number that Fill() and Values() exchange, so the names
  // must stay in the order of WeekdayName(0) to WeekdayName(6).
  for (int d = 0; d < 7; ++d) days << Text(WeekdayName(d, true));
  return days;
}

// The message of an archive delimiter with characters a file name may not hold.
void ShowDelimiterRefused(const QString& text) {
  // The message text comes in two halves, with the refused characters between them.
  KyMessageDlg(GetMsgText("KySolEnv", "KYS_Msg_CharactersInAreNotAllowed:1") + UTF8ToWide(text.toStdString()) +
                   GetMsgText("KySolEnv", "KYS_Msg_CharactersInAreNotAllowed:2"),
               KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

// A page whose controls stand in one column from the top.
QWidget* Column(QVBoxLayout*& layout) {
  auto* page = new QWidget;
  // The layout goes back through the reference, so the caller can keep adding controls below one
  // another.
  layout = new QVBoxLayout(page);
  return page;
}

}  // namespace

// The case may be null: the dialog then still opens, but the buttons that need a case are disabled
// or do nothing. The order inside matters. Controls come first, then the connections whose
// handlers touch many of them, then the injection groups, and Fill() last.
TKySolEnvOpt::TKySolEnvOpt(QWidget* owner, TPowerSystem* ps) : TRootDialogForm(owner), case_(ps) {
  setWindowTitle(tr("Korvanto Options"));
  setObjectName(QStringLiteral("TKySolEnvOpt"));
  setProperty("helpContext", 1928);
  // With a multiplier of 1000 powers are shown in thousandths of the internal unit, so the
  // captions say kVA and kW in place of MVA and MW.
  const QString power = PowerUnitMultiplier() == 1000 ? QStringLiteral("kVA") : QStringLiteral("MVA");
  const QString real = PowerUnitMultiplier() == 1000 ? QStringLiteral("kW") : QStringLiteral("MW");

  tree_ = new QTreeWidget;
  tree_->setHeaderLabel(tr("Select Option Category"));
  tree_->setMinimumWidth(190);
  pages_ = new QStackedWidget;

  // ---- Power Flow Solution ----
  auto* solution = new QTabWidget;
  QVBoxLayout* c = nullptr;
  QWidget* common = Column(c);
  auto* numbers = new QFormLayout;
  // Tolerances and the base are plain text fields: Fill() and Values() pass them as strings, with
  // no number parsing in between. The base is tested in done() before the dialog may close.
  tolerance_ = new QLineEdit;
  mvaBase_ = new QLineEdit;
  maxIterations_ = new QSpinBox;
  // The range limits what can be typed, not what may be stored; Values() hands back a stored
  // number outside it when the box was left alone.
  maxIterations_->setRange(0, 99999);
  maxLoopIterations_ = new QSpinBox;
  maxLoopIterations_->setRange(0, 99999);
  numbers->addRow(tr("%1 Convergence Tolerance").arg(power), tolerance_);
  numbers->addRow(tr("Maximum Number of Iterations"), maxIterations_);
  numbers->addRow(tr("Maximum Control Loop Iterations"), maxLoopIterations_);
  numbers->addRow(tr("Assumed %1 Per Unit Base").arg(power), mvaBase_);
  animationSolution_ = Choice({tr("Power Flow"), Q(GetBmcText("KySolEnv", "KYS_Cap_OPF"))});
  animationSolution_->setEnabled(false);  // until the caller gives the animation's state
  numbers->addRow(tr("Play Animation/Solution Method"), animationSolution_);
  c->addLayout(numbers);
  flatStart_ = Box(c, tr("Initialize from Flat Start Values"));
  allowIslands_ = Box(c, tr("Dynamically add/remove slack buses as topology is changed"));
  disableOptMult_ = Box(c, tr("Disable Optimal Multiplier"));
  singleIteration_ = Box(c, tr("Do Only One Iteration"));
  auto* vars = new QHBoxLayout;
  disableGenVarLims_ = Box(vars, tr("Disable Checking Gen VAR Limits"));
  checkImmediately_ = Box(vars, tr("Check Immediately"));
  vars->addStretch();
  c->addLayout(vars);
  disableShunts_ = Box(c, tr("Disable Switched Shunt Control"));
  disableShuntInnerLoop_ = Box(c, tr("Disable Continuous Switched Shunts as PV Buses"));
  disableLTC_ = Box(c, tr("Disable LTC Transformer Control"));
  disableTapBalance_ = Box(c, tr("Disable Balancing of Parallel LTC Taps"));
  disablePhaseShifters_ = Box(c, tr("Disable Phase Shifter Control"));
  disableAGC_ = Box(c, tr("Disable Automatic Generation Control (AGC)"));
  enforceMWLimits_ = Box(c, tr("Enforce Generator %1 Limits").arg(real));
  penaltyFactors_ = Box(c, tr("Include Loss Penalty Factors in Economic Dispatch"));
  auto* topology = new QGroupBox(tr("Topology Processing Options"));
  auto* topologyLayout = new QHBoxLayout(topology);
  // This box is not part of TKySolEnvValues. Fill() reads its state straight from
  // TTesSolutionOptions, and a click writes it back there.
  topology_ = Box(topologyLayout, tr("Use Topology Processing"));
  auto* changeBase = new QPushButton(tr("Change System Base..."));
  topologyLayout->addStretch();
  topologyLayout->addWidget(changeBase);
  c->addWidget(topology);
  connect(changeBase, &QPushButton::clicked, this, [this] { ChangeSystemBase(); });
  auto* restore = new QPushButton(tr("Restore Defaults"));
  auto* restoreRow = new QHBoxLayout;
  auto* postActions = new QPushButton(tr("Define Post Power Flow Solution Actions"));
  // The actions belong to a case, so without one the button stays disabled.
  postActions->setEnabled(case_ != nullptr);
  postActions_ = postActions;
  connect(postActions, &QPushButton::clicked, this, [this] { OpenPostPowerFlowActions(); });
  restoreRow->addWidget(postActions);
  restoreRow->addStretch();
  restoreRow->addWidget(restore);
  c->addLayout(restoreRow);
  connect(restore, &QPushButton::clicked, this, [this] { RestoreSolutionDefaults(); });
  c->addStretch();
  solution->addTab(common, tr("Common Options"));
  common->setProperty("helpContext", 1901);

  QVBoxLayout* a = nullptr;
  QWidget* advanced = Column(a);
  auto* advancedForm = new QFormLayout;
  minVoltS_ = Real(0, 2, 4);
  minVoltI_ = Real(0, 2, 4);
  minLTCSense_ = Real(0, 1, 4);
  // The row number of such a list is the stored option value, here 0 to 2, so "Use Generator Mvar
  // Limits" is kept as 2. Inserting or reordering items would change the meaning of values already
  // stored; new choices belong at the end.
  remoteAllocation_ = Choice({tr("Use Generator Participation Factors"), tr("Use Generator Mvar Ranges"),
                              tr("Use Generator Mvar Limits")});
  stepping_ = Choice({tr("Coordinated"), tr("Self Only")});
  contingentInterfaces_ = Choice({tr("Never"), tr("Only Post-Contingency Flow"), tr("All")});
  busLossSens_ = Choice({tr("Each Area"), tr("Island Slack"), tr("Injection Group"), tr("Areas' Slacks"),
                         tr("Existing Loads"), tr("User-Specified")});
  advancedForm->addRow(tr("Minimum Per Unit Voltage for Constant Power Loads"), minVoltS_);
  advancedForm->addRow(tr("Minimum Per Unit Voltage for Constant Current Loads"), minVoltI_);
  advancedForm->addRow(tr("Minimum LTC Sensitivity"), minLTCSense_);
  advancedForm->addRow(tr("Remote Regulation Mvar Allocation"), remoteAllocation_);
  advancedForm->addRow(tr("Transformer Stepping"), stepping_);
  advancedForm->addRow(tr("Enforce Contingent Interfaces"), contingentInterfaces_);
  advancedForm->addRow(tr("Bus Loss Sensitivity Function"), busLossSens_);
  a->addLayout(advancedForm);
  discretePS_ = Box(a, tr("Model Phase Shifters as Discrete Controls"));
  preventOscillations_ = Box(a, tr("Prevent Controller Oscillations"));
  convexCosts_ = Box(a, tr("Enforce Convex Cost Curves in Economic Dispatch"));
  disableRestoreSolution_ = Box(a, tr("Disable Restoring the Last Successful Solution"));
  disableRestoreState_ = Box(a, tr("Disable Restoring the State before a Failed Solution"));
  disableAngleRotation_ = Box(a, tr("Disable Angle Rotation Processing"));
  a->addWidget(BuildRegulatedSides());
  a->addStretch();
  solution->addTab(advanced, tr("Advanced Options"));

  QVBoxLayout* i = nullptr;
  QWidget* island = Column(i);
  auto* choice = new QGroupBox(tr("Island-Based Automatic Generation Control"));
  auto* choiceLayout = new QVBoxLayout(choice);
  // The group makes the four buttons exclusive. Their order is the stored value: button k stands
  // for IslandAGC equal to k, and UpdateEnabled() tests for 2 (make up power) and 3 (injection
  // group) by number.
  auto* choices = new QButtonGroup(this);
  const QString choiceCaptions[] = {tr("Do Not Use Island-Based AGC"),
                                    tr("Use Participation Factors of individual generators"),
                                    tr("Use Area Make Up Power Values"), tr("Dispatch using an Injection Group")};
  for (int k = 0; k < 4; ++k) {
    islandAGC_[static_cast<std::size_t>(k)] = new QRadioButton(choiceCaptions[k]);
    choices->addButton(islandAGC_[static_cast<std::size_t>(k)], k);
    choiceLayout->addWidget(islandAGC_[static_cast<std::size_t>(k)]);
  }
  // Left empty here; the names of the case's groups are added at the end of the constructor.
  injectionGroup_ = new QComboBox;
  choiceLayout->addWidget(injectionGroup_);
  auto* makeUpPower = new QPushButton(tr("Specify Area Make Up Power Values"));
  // Kept in a member so that UpdateEnabled() can offer the button just for the make up power
  // choice.
  makeUpPower_ = makeUpPower;
  connect(makeUpPower, &QPushButton::clicked, this, [this] { OpenAreaMakeUpPower(); });
  auto* makeUpRow = new QHBoxLayout;
  makeUpRow->addWidget(makeUpPower);
  makeUpRow->addStretch();
  choiceLayout->addLayout(makeUpRow);
  i->addWidget(choice);
  auto* reactive = new QGroupBox(tr("Reactive Power of Loads"));
  auto* reactiveLayout = new QFormLayout(reactive);
  // These two buttons share the group box as parent, and Qt makes radio buttons with a common
  // parent exclusive, so they need no button group.
  constantPF_ = new QRadioButton(tr("As MW changes, change Mvar at a power factor of"));
  constantRatio_ = new QRadioButton(
      tr("Keep ratio between real and reactive power constant at each load then scale Mvar by a factor of"));
  // Holds the button at the width its long caption asks for, so that the form layout cannot
  // squeeze it and cut the text.
  constantRatio_->setMinimumWidth(constantRatio_->sizeHint().width());
  powerFactor_ = Real(0, 1, 4);
  mvarFactor_ = Real(0, 100, 4);
  reactiveLayout->addRow(constantPF_, powerFactor_);
  reactiveLayout->addRow(constantRatio_, mvarFactor_);
  i->addWidget(reactive);
  islandEnforceAGC_ = Box(i, tr("Enforce AGC of Generators"));
  islandMWLimits_ = Box(i, tr("Enforce Generator MW Limits"));
  islandPositiveLoad_ = Box(i, tr("Do Not Allow Negative Loads"));
  auto* islandForm = new QFormLayout;
  islandTolerance_ = new QLineEdit;
  islandForm->addRow(tr("Island AGC Tolerance"), islandTolerance_);
  i->addLayout(islandForm);
  i->addStretch();
  solution->addTab(island, tr("Island-Based AGC"));
  island->setProperty("helpContext", 1904);

  QVBoxLayout* d = nullptr;
  QWidget* dc = Column(d);
  useDC_ = Box(d, tr("Use DC Approximation in Power Flow"));
  dcIgnoreXF_ = Box(d, tr("Ignore Transformer Impedance Correction Tables"));
  dcIgnorePS_ = Box(d, tr("Ignore Phase Shift Angle Effects"));
  auto* dcForm = new QFormLayout;
  dcLineModel_ = Choice({tr("Ignore Resistance"), tr("Include Resistance")});
  dcForm->addRow(tr("DC Power Flow Line Model "), dcLineModel_);
  d->addLayout(dcForm);
  // This pair is exclusive through its common parent too. One stored flag, DCConsiderReactiveFlow,
  // stands behind both buttons.
  dcConstV_ = new QRadioButton(tr("Ignore Reactive Power Flow"));
  dcReactive_ = new QRadioButton(tr("Consider Reactive Power Flow"));
  d->addWidget(dcConstV_);
  d->addWidget(dcReactive_);
  dcUserLoss_ = Box(d, tr("Use user-specified loss sensitivities in the DC OPF and economic dispatch"));
  d->addWidget(BuildDCLossSetup());
  d->addStretch();
  solution->addTab(dc, tr("DC Options"));
  dc->setProperty("helpContext", 1905);
  // The tabs must be complete by now, because AddCategory() makes one sub-node for each tab
  // present at the time of the call.
  AddCategory(solution, tr("Power Flow Solution"), solution);

  // ---- Environment ----
  QVBoxLayout* e = nullptr;
  QWidget* environment = Column(e);
  environment->setProperty("helpContext", 1909);
  autoStart_ = Box(e, tr("Automatically start the simulation when entering Run mode"));
  autoSolve_ = Box(e, tr("Solve the case when it is loaded"));
  showLog_ = Box(e, tr("Show Log"));
  showHints_ = Box(e, tr("Show Oneline Hints"));
  saveContour_ = Box(e, tr("Save Contour Image with Oneline"));
  disableAGCOnChange_ = Box(e, tr("Disable AGC when manually changing generator MW"));
  showBlackouts_ = Box(e, tr("Disable Blackouts"));
  auto* environmentForm = new QFormLayout;
  measurementUnits_ = Choice({tr("Miles"), tr("Kilometers")});
  clockStyle_ = Choice({tr("None"), tr("Dialog"), tr("Status Bar")});
  transformerSymbol_ = Choice({tr("Coils"), tr("Circles")});
  environmentForm->addRow(tr("Measurement Units"), measurementUnits_);
  environmentForm->addRow(tr("Show Clock"), clockStyle_);
  environmentForm->addRow(tr("Transformer Symbol"), transformerSymbol_);
  e->addLayout(environmentForm);
  e->addWidget(BuildCustomColours());
  auto* resetPositions = new QPushButton(tr("Reset Default Positions and Styles for all Dialogs"));
  connect(resetPositions, &QPushButton::clicked, this, [this] { ResetDialogPositions(); });
  auto* resetRow = new QHBoxLayout;
  resetRow->addWidget(resetPositions);
  resetRow->addStretch();
  e->addLayout(resetRow);
  e->addStretch();
  AddCategory(environment, tr("Environment"), nullptr);

  // ---- Oneline ----
  QVBoxLayout* o = nullptr;
  QWidget* oneline = Column(o);
  oneline->setProperty("helpContext", 1910);
  auto* onelineForm = new QFormLayout;
  saveOnelines_ = Choice({tr("Always"), tr("Prompt Dialog"), tr("Never")});
  onelineForm->addRow(tr("Save Onelines When Saving the Case"), saveOnelines_);
  useDefaultOneline_ = new QCheckBox(tr("Use Default Oneline"));
  defaultOneline_ = new QComboBox;
  // Editable, so a file outside the present folder can be typed, and a stored name missing from
  // the list can still be shown.
  defaultOneline_->setEditable(true);
  mainOneline_ = new QComboBox;
  mainOneline_->setEditable(true);
  // The oneline files of the present folder.
  for (const QString& file : QDir::current().entryList({QStringLiteral("*.kyd")}, QDir::Files, QDir::Name)) {
    defaultOneline_->addItem(file);
    mainOneline_->addItem(file);
  }
  onelineForm->addRow(tr("Main Oneline"), mainOneline_);
  onelineForm->addRow(useDefaultOneline_, defaultOneline_);
  minScreenFont_ = Real(0, 100, 1);
  minMetaFont_ = Real(0, 100, 1);
  onelineForm->addRow(tr("Minimum Font Size on the Screen"), minScreenFont_);
  onelineForm->addRow(tr("Minimum Font Size in Pictures"), minMetaFont_);
  o->addLayout(onelineForm);
  outagedDashes_ = Box(o, tr("Draw Out-of-Service Objects with Dashes"));
  outagedHighlight_ = Box(o, tr("Highlight Out-of-Service Objects"));
  showFull_ = Box(o, tr("Show Full Oneline when Opened"));
  genToMin_ = Box(o, tr("Set Generator Output to its Minimum when Closed from a Oneline"));
  displayUnlinked_ = Box(o, tr("Display Unlinked Objects in Run Mode"));
  wheelZoom_ = Box(o, tr("Enable Mouse Wheel Zooming"));
  o->addWidget(BuildBrowsingPath());
  o->addStretch();
  AddCategory(oneline, tr("Oneline"), nullptr);

  // ---- File Management ----
  auto* files = new QTabWidget;
  QVBoxLayout* f = nullptr;
  QWidget* native = Column(f);
  archive_ = Box(f, tr("Enable Auto-Archive of KYB Files"));
  auto* archiveForm = new QFormLayout;
  maxArchive_ = new QSpinBox;
  maxArchive_->setRange(1, 100);
  archiveForm->addRow(tr("Maximum Number of Archived Files"), maxArchive_);
  f->addLayout(archiveForm);
  auto* delimiter = new QGroupBox(tr("Archive File Name Delimiter"));
  auto* delimiterLayout = new QHBoxLayout(delimiter);
  const QString delimiterCaptions[] = {QStringLiteral("_"), QStringLiteral("-"), QStringLiteral(";"),
                                       QStringLiteral("~"), tr("other")};
  // The first four buttons have a fixed character and the fifth, index 4, takes its text from the
  // field beside it. Fill() and done() repeat the four characters in this order, so the three
  // places must change together.
  for (int n = 0; n < 5; ++n) {
    delimiters_[static_cast<std::size_t>(n)] = new QRadioButton(delimiterCaptions[n]);
    delimiterLayout->addWidget(delimiters_[static_cast<std::size_t>(n)]);
  }
  otherDelimiter_ = new QLineEdit;
  otherDelimiter_->setMaximumWidth(80);
  delimiterLayout->addWidget(otherDelimiter_);
  delimiterLayout->addStretch();
  f->addWidget(delimiter);
  saveUnlinked_ = Box(f, tr("Save Unlinked Elements"));
  auto* autoSaveForm = new QFormLayout;
  autoSave_ = new QSpinBox;
  autoSave_->setRange(0, 60);
  autoSaveForm->addRow(tr("Auto-Save Interval (minutes, 0 off)"), autoSave_);
  f->addLayout(autoSaveForm);
  f->addStretch();
  files->addTab(native, tr("Korvantine Files"));
  QVBoxLayout* r = nullptr;
  QWidget* foreign = Column(r);
  showGEData_ = Box(r, tr("Show GE EPC Data in Grids"));
  auto* transactions = new QGroupBox(tr("Transactions of Loads Belonging to a Different Area"));
  auto* transactionsLayout = new QHBoxLayout(transactions);
  auto* addTransactions = new QPushButton(tr("Add transactions due to tie-line loads"));
  auto* removeTransactions = new QPushButton(tr("Remove transactions due to tie-line loads"));
  transactionsLayout->addWidget(addTransactions);
  transactionsLayout->addWidget(removeTransactions);
  transactionsLayout->addStretch();
  r->addWidget(transactions);
  r->addWidget(BuildGEData());
  r->addStretch();
  files->addTab(foreign, tr("EPC and RAW Files"));
  AddCategory(files, tr("File Management"), files);
  // Both transaction buttons share this: it runs the given function on the case at once, without
  // waiting for OK, and shows the text it returns. Without a case a click does nothing.
  const auto report = [this](std::string (*action)(TPowerSystem&)) {
    if (!case_) return;
    KyMessageDlg(UTF8ToWide(action(*case_)), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  };
  // The lambda is captured by copy, since the local one is gone when the button is clicked after
  // the constructor has returned.
  connect(addTransactions, &QPushButton::clicked, this, [report] { report(&AddRawLoadTransactionsText); });
  connect(removeTransactions, &QPushButton::clicked, this, [report] { report(&RemoveRawLoadTransactionsText); });

  // ---- Case Information Displays ----
  // The page is taller than the others: it scrolls.
  auto* caseInfoScroll = new QScrollArea;
  caseInfoScroll->setWidgetResizable(true);
  caseInfoScroll->setFrameShape(QFrame::NoFrame);
  auto* caseInfoPage = new QWidget;
  caseInfoScroll->setProperty("helpContext", 1911);
  // An options form of its own is embedded as this page. Its settings do not pass through Fill()
  // and Values(); ApplyCaseInformationPage() applies them.
  caseInfo_ = new TTfrmKyStringGridOptions(this, nullptr);
  caseInfo_->EmbedInto(caseInfoPage);
  caseInfoScroll->setWidget(caseInfoPage);
  AddCategory(caseInfoScroll, tr("Case Information Displays"), nullptr);

  // ---- Simulation ----
  auto* simulation = new QWidget;
  auto* s = new QFormLayout(simulation);
  neverEnds_ = new QCheckBox(tr("Simulation Never Ends"));
  s->addRow(neverEnds_);
  // Makes one row of a day list and a time field, and returns both through the references to the
  // members. It serves the start, end and current time, so the three rows stay alike.
  const auto dayAndTime = [&s](const QString& caption, QComboBox*& day, QLineEdit*& time) {
    auto* row = new QHBoxLayout;
    day = Choice(Weekdays());
    time = new QLineEdit;
    time->setMaximumWidth(90);
    row->addWidget(day);
    row->addWidget(time);
    row->addStretch();
    s->addRow(caption, row);
  };
  dayAndTime(tr("Start Time"), startDay_, startTime_);
  dayAndTime(tr("End Time"), endDay_, endTime_);
  dayAndTime(tr("Current Time"), currentDay_, currentTime_);
  speedUp_ = Real(0, 100000, 2);
  fixedStep_ = new QCheckBox(tr("Fixed Time Step"));
  blockSize_ = Real(0, 1e7, 3);
  rampTime_ = Real(0, 1e7, 1);
  unservedCost_ = new QLineEdit;
  tapDelays_ = new QCheckBox(tr("Use Transformer Tap Delays"));
  tapDelay_ = Real(0, 1e5, 1);
  loadScale_ = Real(0, 1000, 4);
  s->addRow(fixedStep_);
  s->addRow(tr("Simulation Speed-up"), speedUp_);
  s->addRow(tr("%1 Blocks for Transactions").arg(real), blockSize_);
  s->addRow(tr("Transaction Ramp Time (seconds)"), rampTime_);
  s->addRow(tr("Cost of Unserved Energy"), unservedCost_);
  s->addRow(tapDelays_);
  s->addRow(tr("Tap Delay (seconds)"), tapDelay_);
  s->addRow(tr("Case Load Scale"), loadScale_);
  s->addRow(BuildUnexpectedEvents());
  AddCategory(simulation, tr("Simulation"), nullptr);

  // ---- Message Log ----
  QVBoxLayout* l = nullptr;
  QWidget* log = Column(l);
  // The six kinds share one index across suppress_, colours_, SuppressMessages and MessageColors.
  // A new kind needs its place in all four, and in the loops and the range test that count to six.
  const QString suppressCaptions[] = {tr("Suppress AGC Messages"), tr("Suppress Generator Mvar Limit Messages"),
                                      tr("Suppress LTC Messages"), tr("Suppress Phase Shifter Messages"),
                                      tr("Suppress Switched Shunt Messages"), tr("Suppress LP Variable Messages")};
  auto* kinds = new QGridLayout;
  for (int k = 0; k < 6; ++k) {
    const auto at = static_cast<std::size_t>(k);
    suppress_[at] = new QCheckBox(suppressCaptions[k]);
    colours_[at] = new QPushButton;
    colours_[at]->setFixedSize(48, 20);
    colours_[at]->setToolTip(tr("Colour of these messages in the log"));
    kinds->addWidget(suppress_[at], k, 0);
    kinds->addWidget(colours_[at], k, 1);
    connect(colours_[at], &QAbstractButton::clicked, this, [this, k] { ChooseMessageColour(k); });
  }
  kinds->setColumnStretch(2, 1);
  l->addLayout(kinds);
  auto* logForm = new QFormLayout;
  busIdentifiers_ = Choice({tr("Numbers"), tr("Names"), tr("Both")});
  logForm->addRow(tr("Bus Identifiers"), busIdentifiers_);
  // Ordered from least to most detail; the row number is stored as SolutionLogLevel.
  solutionLogLevel_ = Choice({tr("Status Only"), tr("Control Changes"), tr("Control Changes and Iterations"),
                              tr("Full Detail (every control message)")});
  solutionLogLevel_->setObjectName(QStringLiteral("SolutionLogLevel"));
  solutionLogLevel_->setToolTip(tr("How much of each power flow solution the log shows; below full detail, the "
                                   "messages of one kind are counted into one line per solution"));
  logForm->addRow(tr("Solution Log Detail"), solutionLogLevel_);
  l->addLayout(logForm);
  nominalVoltages_ = Box(l, tr("Include Nominal Voltages in Log"));
  l->addStretch();
  AddCategory(log, tr("Message Log"), nullptr);

  // ---- Limits ----
  QVBoxLayout* m = nullptr;
  QWidget* limits = Column(m);
  limits->setProperty("helpContext", 1912);
  checkHeating_ = Box(m, tr("Check Heating"));
  highlightLimits_ = Box(m, tr("Highlight Fields of Objects with Limit Violations"));
  limitsMWLimits_ = Box(m, tr("Enforce Generator %1 Limits").arg(real));
  m->addStretch();
  AddCategory(limits, tr("Limits"), nullptr);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  QPushButton* save = buttons->addButton(tr("Save to Aux"), QDialogButtonBox::ActionRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Closes through done() with a result of its own, so the base and the delimiter are checked just
  // as for OK, and the caller can tell the two apart.
  connect(save, &QPushButton::clicked, this, [this] { done(KyOptionsSaveToAux); });

  auto* body = new QHBoxLayout;
  body->addWidget(tree_);
  // The pages scroll on a screen lower than the tallest of them.
  body->addWidget(ScrollingContents(pages_, this), 1);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(body, 1);
  outer->addWidget(buttons);

  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!item) return;
    // The node's page and, for a sub-node, the tab inside its parent's page.
    QTreeWidgetItem* top = item->parent() ? item->parent() : item;
    // The position of the top-level node is the page's index. For "DC Options" the parent is
    // "Power Flow Solution", the first node, so page 0 is shown; the node is that parent's fourth
    // child, so tab 3 is opened. Choosing the parent itself leaves the tab that was last open.
    pages_->setCurrentIndex(tree_->indexOfTopLevelItem(top));
    if (item->parent())
      if (auto* inner = qobject_cast<QTabWidget*>(pages_->currentWidget())) inner->setCurrentIndex(top->indexOfChild(item));
  });
  // Connected after the pages are built, because UpdateEnabled() touches controls on several of
  // them and Fill() sets off these signals.
  for (QCheckBox* box : {disableGenVarLims_, disableAGC_, useDC_}) connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  connect(constantPF_, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
  for (int k = 0; k < 4; ++k)
    connect(islandAGC_[static_cast<std::size_t>(k)], &QRadioButton::clicked, this, [this, k] { IslandChoiceClicked(k); });
  // The same option appears on two pages, and each box follows the other. This does not go round
  // in circles, because toggled is sent just when the state really changes. Values() reads the box
  // on the solution page.
  connect(enforceMWLimits_, &QCheckBox::toggled, limitsMWLimits_, &QCheckBox::setChecked);
  connect(limitsMWLimits_, &QCheckBox::toggled, enforceMWLimits_, &QCheckBox::setChecked);
  // Acts at once; Cancel does not undo it.
  connect(topology_, &QCheckBox::clicked, this, [](bool on) { TTesSolutionOptions::setSEOUseConsolidation(on); });
  // Checks each edit by the user. Empty text is let through, so the field can be emptied before
  // something else is typed; refused text is cleared before the message appears. Clearing from
  // code does not send textEdited, so the handler does not call itself.
  connect(otherDelimiter_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text.isEmpty() || OtherArchiveDelimiter(text.toStdString())) return;
    otherDelimiter_->clear();
    ShowDelimiterRefused(text);
  });
  // Choosing or leaving "other" has to enable or disable the text field beside it.
  for (QAbstractButton* button : delimiters_) connect(button, &QAbstractButton::toggled, this, [this] { UpdateEnabled(); });
  connect(archive_, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  connect(mvaBase_, &QLineEdit::editingFinished, this, [this] { savedMVABase_ = mvaBase_->text(); });
  // textEdited is sent for the user's typing and not for setText(), so Fill() leaves these marks
  // as they are. They travel in shown_, and Values() returns them with the times, so an untouched
  // time can be told from an edited one.
  connect(startTime_, &QLineEdit::textEdited, this, [this] { shown_.StartTimeEdited = true; });
  connect(endTime_, &QLineEdit::textEdited, this, [this] { shown_.EndTimeEdited = true; });
  connect(currentTime_, &QLineEdit::textEdited, this, [this] { shown_.CurrentTimeEdited = true; });

  // The names must be in the list before Fill() runs: setCurrentText() on a list that is not
  // editable just looks for an item with that text.
  if (ps)
    for (const auto& group : ps->InjectionGroups())
      if (group) injectionGroup_->addItem(Text(group->GetName()));
  Fill(ReadSolEnvValues(ps));
  // Setting text from code does not send editingFinished, so the remembered base has to be set by
  // hand.
  savedMVABase_ = mvaBase_->text();
  tree_->expandAll();
  // Making the node current runs the handler above, which brings up the matching page and tab, so
  // the dialog opens with tree and page in step.
  SelectCategory(tr("Common Options"));
}

// Page and top-level node are added together, which keeps their positions equal; adding one
// without the other would make the tree open wrong pages. When inner is given, it is the same
// widget as the page, and its tabs become sub-nodes in tab order, so child k opens tab k.
void TKySolEnvOpt::AddCategory(QWidget* page, const QString& caption, QTabWidget* inner) {
  pages_->addWidget(page);
  auto* node = new QTreeWidgetItem(tree_, QStringList{caption});
  if (!inner) return;
  inner->tabBar()->hide();  // the tree chooses the tab
  for (int k = 0; k < inner->count(); ++k) new QTreeWidgetItem(node, QStringList{inner->tabText(k)});
}

// Searches top-level nodes and sub-nodes for the exact caption as displayed, so a caller must pass
// translated text. With no match the present page stays and the answer is false. When two nodes
// share a caption, the first one found wins.
bool TKySolEnvOpt::SelectCategory(const QString& caption) {
  const QList<QTreeWidgetItem*> found = tree_->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
  if (found.isEmpty()) return false;
  tree_->setCurrentItem(found.first());
  return true;
}

QString TKySolEnvOpt::CurrentCategory() const { return tree_->currentItem() ? tree_->currentItem()->text(0) : QString(); }

// Reads the choice from the buttons, not from shown_, so it follows clicks not yet accepted. With
// no button checked it answers 0, the choice of no island-based control.
int TKySolEnvOpt::IslandAGCChoice() const {
  for (int k = 0; k < 4; ++k)
    if (islandAGC_[static_cast<std::size_t>(k)]->isChecked()) return k;
  return 0;
}

// Puts a whole set into the controls and makes it the new reference in shown_, against which
// Values() later decides what was changed. The setters send toggled signals, so UpdateEnabled()
// may run with the controls half filled; the call at the end settles the enabled state for the
// complete set.
void TKySolEnvOpt::Fill(const TKySolEnvValues& v) {
  shown_ = v;
  flatStart_->setChecked(v.FlatStart);
  allowIslands_->setChecked(v.AllowIslands);
  disableOptMult_->setChecked(v.DisableOptMult);
  singleIteration_->setChecked(v.DoSingleIteration);
  tolerance_->setText(Text(v.Tolerance));
  maxIterations_->setValue(v.MaxIterations);
  maxLoopIterations_->setValue(v.MaxControlLoopIterations);
  mvaBase_->setText(Text(v.MVABase));
  disableGenVarLims_->setChecked(v.DisableGenVarLims);
  checkImmediately_->setChecked(v.CheckImmediately);
  disableShunts_->setChecked(v.DisableSwitchedShunts);
  disableShuntInnerLoop_->setChecked(v.DisableContinuousShuntsInnerLoop);
  disableLTC_->setChecked(v.DisableLTCControl);
  disableTapBalance_->setChecked(v.DisableLTCTapBalance);
  disablePhaseShifters_->setChecked(v.DisablePhaseShifters);
  disableAGC_->setChecked(v.DisableAGC);
  enforceMWLimits_->setChecked(v.EnforceGenMWLimits);
  penaltyFactors_->setChecked(v.IncludeLossPenaltyFactors);
  minVoltS_->setValue(v.MinVoltSLoad);
  minVoltI_->setValue(v.MinVoltILoad);
  minLTCSense_->setValue(v.MinLTCSense);
  remoteAllocation_->setCurrentIndex(v.RemoteRegVarAllocation);
  stepping_->setCurrentIndex(v.TransformerStepping);
  discretePS_->setChecked(v.DiscretePhaseShifters);
  preventOscillations_->setChecked(v.PreventOscillations);
  disableRestoreSolution_->setChecked(v.DisableRestoreSolution);
  disableRestoreState_->setChecked(v.DisableRestoreState);
  disableAngleRotation_->setChecked(v.DisableAngleRotation);
  contingentInterfaces_->setCurrentIndex(v.ContingentInterfaces);
  busLossSens_->setCurrentIndex(v.BusLossSensitivity);
  convexCosts_->setChecked(v.EnforceConvexCosts);
  // The clamp keeps a stored number outside 0 to 3 from indexing past the four buttons: 7 would
  // check the last one, -1 the first.
  islandAGC_[static_cast<std::size_t>(std::clamp(v.IslandAGC, 0, 3))]->setChecked(true);
  injectionGroup_->setCurrentText(Text(v.InjectionGroupName));
  // Both calls are needed. Unchecking the checked button of an exclusive pair has no effect in Qt,
  // so going from power factor to ratio works through the second call, which checks the other
  // button and thereby releases this one.
  constantPF_->setChecked(v.UseConstantPF);
  constantRatio_->setChecked(!v.UseConstantPF);
  powerFactor_->setValue(v.PowerFactor);
  mvarFactor_->setValue(v.MvarFactor);
  islandEnforceAGC_->setChecked(v.IslandEnforceAGC);
  islandMWLimits_->setChecked(v.IslandEnforceGenMWLimits);
  islandPositiveLoad_->setChecked(v.IslandEnforcePositiveLoad);
  islandTolerance_->setText(Text(v.IslandTolerance));
  useDC_->setChecked(v.UseDCApproximation);
  dcIgnoreXF_->setChecked(v.DCIgnoreXFImpedanceCorrection);
  dcIgnorePS_->setChecked(v.DCIgnorePhaseShiftAngle);
  dcLineModel_->setCurrentIndex(v.DCLineModel);
  dcReactive_->setChecked(v.DCConsiderReactiveFlow);
  dcConstV_->setChecked(!v.DCConsiderReactiveFlow);
  dcUserLoss_->setChecked(v.DCUserLossSensitivities);
  // Taken from the live option instead of v, since a click has already written it there.
  // setChecked() does not send clicked, so showing the state does not write it again.
  topology_->setChecked(TTesSolutionOptions::getSEOUseConsolidation());
  autoStart_->setChecked(v.AutoStart);
  autoSolve_->setChecked(v.AutoSolveOnLoad);
  showLog_->setChecked(v.ShowLog);
  showHints_->setChecked(v.ShowHints);
  saveContour_->setChecked(v.SaveContour);
  disableAGCOnChange_->setChecked(v.DisableAGCWhenChangingGenMW);
  showBlackouts_->setChecked(v.ShowBlackouts);
  measurementUnits_->setCurrentIndex(v.MeasurementUnits);
  clockStyle_->setCurrentIndex(v.ClockStyle);
  transformerSymbol_->setCurrentIndex(v.TransformerSymbol);
  archive_->setChecked(v.ArchiveKYB);
  maxArchive_->setValue(v.MaxArchiveFiles);
  const char* const known[] = {"_", "-", ";", "~"};
  // Starts at "other" and is lowered on a match. A stored "-" checks button 1 and empties the text
  // field; a stored "+" matches none of the four, so button 4 is checked and the field shows "+".
  int delimiter = 4;
  for (int n = 0; n < 4; ++n)
    if (v.ArchiveDelimiter == known[n]) delimiter = n;
  delimiters_[static_cast<std::size_t>(delimiter)]->setChecked(true);
  otherDelimiter_->setText(delimiter == 4 ? Text(v.ArchiveDelimiter) : QString());
  saveUnlinked_->setChecked(v.SaveUnlinked);
  autoSave_->setValue(v.AutoSaveMinutes);
  showGEData_->setChecked(v.ShowGEDataInGrids);
  saveOnelines_->setCurrentIndex(v.SaveOnelinesWithCase);
  useDefaultOneline_->setChecked(v.UseDefaultOneline);
  mainOneline_->setCurrentText(QString::fromStdU16String(v.MainOneline));
  // Shows the file name without its folder; Values() makes the same cut to see whether the name
  // was changed.
  defaultOneline_->setCurrentText(QFileInfo(QString::fromStdU16String(v.DefaultOneline)).fileName());
  minScreenFont_->setValue(v.MinScreenFontSize);
  minMetaFont_->setValue(v.MinMetaFontSize);
  outagedDashes_->setChecked(v.OutagedDashes);
  outagedHighlight_->setChecked(v.OutagedHighlight);
  showFull_->setChecked(v.ShowFull);
  genToMin_->setChecked(v.GenToMinWhenClosed);
  displayUnlinked_->setChecked(v.DisplayUnlinked);
  wheelZoom_->setChecked(v.MouseWheelZoom);
  checkHeating_->setChecked(v.CheckHeating);
  highlightLimits_->setChecked(v.HighlightLimitViolations);
  // Set from the same value as the box on the solution page, so the linked pair agrees.
  limitsMWLimits_->setChecked(v.EnforceGenMWLimits);
  neverEnds_->setChecked(v.NeverEnds);
  startDay_->setCurrentIndex(v.StartDay);
  startTime_->setText(Text(v.StartTime));
  endDay_->setCurrentIndex(v.EndDay);
  endTime_->setText(Text(v.EndTime));
  currentDay_->setCurrentIndex(v.CurrentDay);
  currentTime_->setText(Text(v.CurrentTime));
  speedUp_->setValue(v.SpeedUp);
  fixedStep_->setChecked(v.FixedTimeStep);
  blockSize_->setValue(v.PowerBlockSize);
  rampTime_->setValue(v.RampTime);
  unservedCost_->setText(Text(v.UnservedEnergyCost));
  tapDelays_->setChecked(v.UseTapDelays);
  tapDelay_->setValue(v.TapDelay);
  loadScale_->setValue(v.CaseLoadScale);
  for (int k = 0; k < 6; ++k) {
    const auto at = static_cast<std::size_t>(k);
    suppress_[at]->setChecked(v.SuppressMessages[at]);
    const std::int32_t c = v.MessageColors[at];
    // A colour is one number with red in the lowest byte, then green, then blue. 1971210 is 10 +
    // 20 * 256 + 30 * 65536, so the button is painted rgb(10, 20, 30).
    colours_[at]->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF));
  }
  busIdentifiers_->setCurrentIndex(v.BusIdentifiers);
  nominalVoltages_->setChecked(v.IncludeNominalVoltages);
  solutionLogLevel_->setCurrentIndex(v.SolutionLogLevel);
  // Needed even when no box changed its state and therefore no toggled signal was sent.
  UpdateEnabled();
}

// Collects the set without writing it to the options; storing it is up to the caller. The archive
// delimiter is not read from its controls here: it comes from shown_, where done() puts it on OK
// or Save to Aux.
TKySolEnvValues TKySolEnvOpt::Values() const {
  TKySolEnvValues v = shown_;  // the values without a control here (the log colours) and the edit marks
  v.FlatStart = flatStart_->isChecked();
  v.AllowIslands = allowIslands_->isChecked();
  v.DisableOptMult = disableOptMult_->isChecked();
  v.DoSingleIteration = singleIteration_->isChecked();
  v.Tolerance = tolerance_->text().toStdString();
  // A spin box shows a stored value outside its range at its bound; unchanged, it gives back
  // the value read.
  const auto whole = [](const QSpinBox* box, int read) {
    // Clamping the value read gives what the box showed at first. A stored 250 archive files
    // appears as 100 in a box ranging from 1 to 100; left alone, the box still yields 250, while
    // 40 typed by the user yields 40.
    return box->value() == std::clamp(read, box->minimum(), box->maximum()) ? read : box->value();
  };
  v.MaxIterations = whole(maxIterations_, shown_.MaxIterations);
  v.MaxControlLoopIterations = whole(maxLoopIterations_, shown_.MaxControlLoopIterations);
  v.MVABase = mvaBase_->text().toStdString();
  v.DisableGenVarLims = disableGenVarLims_->isChecked();
  v.CheckImmediately = checkImmediately_->isChecked();
  v.DisableSwitchedShunts = disableShunts_->isChecked();
  v.DisableContinuousShuntsInnerLoop = disableShuntInnerLoop_->isChecked();
  v.DisableLTCControl = disableLTC_->isChecked();
  v.DisableLTCTapBalance = disableTapBalance_->isChecked();
  v.DisablePhaseShifters = disablePhaseShifters_->isChecked();
  v.DisableAGC = disableAGC_->isChecked();
  v.EnforceGenMWLimits = enforceMWLimits_->isChecked();
  v.IncludeLossPenaltyFactors = penaltyFactors_->isChecked();
  // Spin boxes show their values rounded; an unchanged box gives back the value read.
  const auto spin = [](const QDoubleSpinBox* box, double read) {
    // A stored power factor of 0.951234 appears as 0.9512 in a box with four decimals. Rounding
    // the value read the same way gives 0.9512 again, so 0.951234 is returned and closing with OK
    // does not wear down the stored precision. A typed 0.96 differs and is returned as typed.
    return box->value() == QString::number(read, 'f', box->decimals()).toDouble() ? read : box->value();
  };
  v.MinVoltSLoad = spin(minVoltS_, shown_.MinVoltSLoad);
  v.MinVoltILoad = spin(minVoltI_, shown_.MinVoltILoad);
  v.MinLTCSense = spin(minLTCSense_, shown_.MinLTCSense);
  v.RemoteRegVarAllocation = remoteAllocation_->currentIndex();
  v.TransformerStepping = stepping_->currentIndex();
  v.DiscretePhaseShifters = discretePS_->isChecked();
  v.PreventOscillations = preventOscillations_->isChecked();
  v.DisableRestoreSolution = disableRestoreSolution_->isChecked();
  v.DisableRestoreState = disableRestoreState_->isChecked();
  v.DisableAngleRotation = disableAngleRotation_->isChecked();
  v.ContingentInterfaces = contingentInterfaces_->currentIndex();
  v.BusLossSensitivity = busLossSens_->currentIndex();
  v.EnforceConvexCosts = convexCosts_->isChecked();
  // The member function without arguments, which reads the radio buttons.
  v.IslandAGC = IslandAGCChoice();
  // The name the options hold stays while the group list does not offer another.
  if (injectionGroup_->count() > 0) v.InjectionGroupName = injectionGroup_->currentText().toStdString();
  v.UseConstantPF = constantPF_->isChecked();
  v.PowerFactor = spin(powerFactor_, shown_.PowerFactor);
  v.MvarFactor = spin(mvarFactor_, shown_.MvarFactor);
  v.IslandEnforceAGC = islandEnforceAGC_->isChecked();
  v.IslandEnforceGenMWLimits = islandMWLimits_->isChecked();
  v.IslandEnforcePositiveLoad = islandPositiveLoad_->isChecked();
  v.IslandTolerance = islandTolerance_->text().toStdString();
  v.UseDCApproximation = useDC_->isChecked();
  v.DCIgnoreXFImpedanceCorrection = dcIgnoreXF_->isChecked();
  v.DCIgnorePhaseShiftAngle = dcIgnorePS_->isChecked();
  v.DCLineModel = dcLineModel_->currentIndex();
  v.DCConsiderReactiveFlow = dcReactive_->isChecked();
  v.DCUserLossSensitivities = dcUserLoss_->isChecked();
  v.AutoStart = autoStart_->isChecked();
  v.AutoSolveOnLoad = autoSolve_->isChecked();
  v.ShowLog = showLog_->isChecked();
  v.ShowHints = showHints_->isChecked();
  v.SaveContour = saveContour_->isChecked();
  v.DisableAGCWhenChangingGenMW = disableAGCOnChange_->isChecked();
  v.ShowBlackouts = showBlackouts_->isChecked();
  v.MeasurementUnits = measurementUnits_->currentIndex();
  v.ClockStyle = clockStyle_->currentIndex();
  v.TransformerSymbol = transformerSymbol_->currentIndex();
  v.ArchiveKYB = archive_->isChecked();
  v.MaxArchiveFiles = whole(maxArchive_, shown_.MaxArchiveFiles);
  v.SaveUnlinked = saveUnlinked_->isChecked();
  v.AutoSaveMinutes = whole(autoSave_, shown_.AutoSaveMinutes);
  v.ShowGEDataInGrids = showGEData_->isChecked();
  v.SaveOnelinesWithCase = saveOnelines_->currentIndex();
  v.UseDefaultOneline = useDefaultOneline_->isChecked();
  // Spaces around a typed name are dropped. Unlike the default oneline, this field shows the
  // stored text in full, so no comparison with the old value is needed.
  v.MainOneline = mainOneline_->currentText().trimmed().toStdU16String();
  // The list shows the file's name; a name left as shown keeps the stored file.
  if (defaultOneline_->currentText() != QFileInfo(QString::fromStdU16String(shown_.DefaultOneline)).fileName())
    v.DefaultOneline = defaultOneline_->currentText().toStdU16String();
  // The box rounds to one decimal, so an untouched size keeps the further digits it was stored
  // with.
  v.MinScreenFontSize = spin(minScreenFont_, shown_.MinScreenFontSize);
  v.MinMetaFontSize = spin(minMetaFont_, shown_.MinMetaFontSize);
  v.OutagedDashes = outagedDashes_->isChecked();
  v.OutagedHighlight = outagedHighlight_->isChecked();
  v.ShowFull = showFull_->isChecked();
  v.GenToMinWhenClosed = genToMin_->isChecked();
  v.DisplayUnlinked = displayUnlinked_->isChecked();
  v.MouseWheelZoom = wheelZoom_->isChecked();
  v.CheckHeating = checkHeating_->isChecked();
  v.HighlightLimitViolations = highlightLimits_->isChecked();
  v.NeverEnds = neverEnds_->isChecked();
  // The row in the list of days is the day number, the same one Fill() used to select it.
  v.StartDay = startDay_->currentIndex();
  v.StartTime = startTime_->text().toStdString();
  v.EndDay = endDay_->currentIndex();
  v.EndTime = endTime_->text().toStdString();
  v.CurrentDay = currentDay_->currentIndex();
  v.CurrentTime = currentTime_->text().toStdString();
  v.SpeedUp = spin(speedUp_, shown_.SpeedUp);
  v.FixedTimeStep = fixedStep_->isChecked();
  v.PowerBlockSize = spin(blockSize_, shown_.PowerBlockSize);
  v.RampTime = spin(rampTime_, shown_.RampTime);
  v.UnservedEnergyCost = unservedCost_->text().toStdString();
  v.UseTapDelays = tapDelays_->isChecked();
  v.TapDelay = spin(tapDelay_, shown_.TapDelay);
  v.CaseLoadScale = spin(loadScale_, shown_.CaseLoadScale);
  for (int k = 0; k < 6; ++k) v.SuppressMessages[static_cast<std::size_t>(k)] = suppress_[static_cast<std::size_t>(k)]->isChecked();
  v.BusIdentifiers = busIdentifiers_->currentIndex();
  v.IncludeNominalVoltages = nominalVoltages_->isChecked();
  v.SolutionLogLevel = solutionLogLevel_->currentIndex();
  return v;
}

// OK, Cancel and Save to Aux all end here, because QDialog's accept() and reject() call done().
// Cancel skips the checks and leaves the delimiter in shown_ as it was.
void TKySolEnvOpt::done(int result) {
  if ((result == QDialog::Accepted || result == KyOptionsSaveToAux) && !MVABaseAllowsClose(mvaBase_->text().toStdString())) {
    KyMessageDlg(GetMsgText("KySolEnv", "KYS_Msg_CanNotSetSBaseToZero"), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    mvaBase_->setText(savedMVABase_);
    // Returning without calling the base class keeps the dialog open, so the user can enter
    // another base.
    return;
  }
  if (result == QDialog::Accepted || result == KyOptionsSaveToAux) {
    // The chosen delimiter is written to shown_, from where Values() passes it on.
    const char* const known[] = {"_", "-", ";", "~"};
    for (int n = 0; n < 4; ++n)
      if (delimiters_[static_cast<std::size_t>(n)]->isChecked()) shown_.ArchiveDelimiter = known[n];
    if (delimiters_[4]->isChecked()) {
      // Text that OtherArchiveDelimiter() does not accept brings the message and leaves the former
      // delimiter in shown_; the dialog closes all the same.
      if (const std::optional<std::string> other = OtherArchiveDelimiter(otherDelimiter_->text().toStdString()))
        shown_.ArchiveDelimiter = *other;
      else
        ShowDelimiterRefused(otherDelimiter_->text());
    }
  }
  TRootDialogForm::done(result);
}

// The embedded page keeps its own settings, which are not in Values(), so applying them is a
// separate step for the caller.
void TKySolEnvOpt::ApplyCaseInformationPage() { caseInfo_->Apply(); }

// Asks for a new colour for one kind of message and shows it on the button. The choice stays in
// the dialog's values and reaches the options together with the others.
void TKySolEnvOpt::ChooseMessageColour(int kind) {
  // The number indexes arrays of six without a further check.
  if (kind < 0 || kind > 5) return;
  const auto at = static_cast<std::size_t>(kind);
  const std::int32_t present = shown_.MessageColors[at];
  std::optional<std::int32_t> chosen;
  // A chooser set from outside takes the place of the colour dialog; it gets and returns the
  // packed number.
  if (colourChooser_) {
    chosen = colourChooser_(present);
  } else {
    const QColor colour =
        QColorDialog::getColor(QColor(present & 0xFF, (present >> 8) & 0xFF, (present >> 16) & 0xFF), this);
    // A cancelled colour dialog returns an invalid colour, which leaves chosen empty and changes
    // nothing. Otherwise the bytes are packed the way the buttons unpack them: red 10, green 20
    // and blue 30 become 1971210.
    if (colour.isValid()) chosen = colour.red() | colour.green() << 8 | colour.blue() << 16;
  }
  if (!chosen) return;
  // Fill() overwrites the controls, so what they show now is gathered first and goes back in along
  // with the new colour.
  TKySolEnvValues v = Values();
  v.MessageColors[at] = *chosen;
  // Picking a colour for a kind also turns its messages back on.
  v.SuppressMessages[at] = false;
  Fill(v);
}

// The factory values are laid over what the dialog shows now, and the result goes back into the
// controls. The options themselves are not written here.
void TKySolEnvOpt::RestoreSolutionDefaults() { Fill(WithFactorySolutionValues(Values(), case_)); }

// Asks for a new system base in display units and applies it to the case immediately. A cancelled
// question, text that is not a whole number expression, or a base that is not above zero leaves
// the case as it was.
void TKySolEnvOpt::ChangeSystemBase() {
  if (!case_) return;
  const double present = GetDisplaySBase();
  std::optional<double> answer;
  // A function set from outside can answer in place of the input dialog.
  if (baseAsker_) {
    answer = baseAsker_(present);
  } else {
    bool ok = false;
    const QString power = PowerUnitMultiplier() == 1000 ? QStringLiteral("kVA") : QStringLiteral("MVA");
    const QString text = QInputDialog::getText(
        this, QString::fromStdU16String(GetMsgText("KySolEnv", "KYS_Msg_ChangePerUnitBase:3")),
        QString::fromStdU16String(GetMsgText("KySolEnv", "KYS_Msg_ChangePerUnitBase:1")) + power +
            QString::fromStdU16String(GetMsgText("KySolEnv", "KYS_Msg_ChangePerUnitBase:2")),
        QLineEdit::Normal, QString::number(present, 'f', 2), &ok);
    if (ok)
      if (const std::optional<double> value = WholeTextToReal(TrimBlankView(text.toStdString()))) answer = value;
  }
  // Written as a negated comparison, so that NaN, for which every comparison is false, is refused
  // along with zero and negative numbers.
  if (!answer || !(*answer > 0)) return;
  // Acts at once (per-unit data rescaled); the fields that depend on the base are shown anew.
  case_->ChangeSystemMVABase(*answer / PowerUnitMultiplier());
  // The new values are read back from the case, but just the three fields that depend on the base
  // are refreshed. Calling Fill() here would throw away edits waiting in the other controls.
  const TKySolEnvValues now = ReadSolEnvValues(case_);
  mvaBase_->setText(Text(now.MVABase));
  // setText() does not send editingFinished, so the remembered text is brought up to date here.
  savedMVABase_ = mvaBase_->text();
  tolerance_->setText(Text(now.Tolerance));
  islandTolerance_->setText(Text(now.IslandTolerance));
}

// Works out the enabled state of the dependent controls from what is checked now. It keeps no
// state and changes no values, so it can be called at any time once the controls exist; disabled
// controls keep their contents, and Values() still reads them.
void TKySolEnvOpt::UpdateEnabled() {
  checkImmediately_->setEnabled(!disableGenVarLims_->isChecked());
  const bool agc = !disableAGC_->isChecked();
  const int choice = IslandAGCChoice();
  for (QRadioButton* button : islandAGC_) button->setEnabled(agc);
  // The tolerance applies to the three island-based choices, so choice 0 disables it, as does
  // switching off automatic generation control.
  islandTolerance_->setEnabled(agc && choice != 0);
  makeUpPower_->setEnabled(agc && choice == 2 && case_);
  // The injection group and the load settings below belong to choice 3 alone.
  const bool group = agc && choice == 3;
  for (QWidget* w : std::initializer_list<QWidget*>{injectionGroup_, constantPF_, constantRatio_, islandEnforceAGC_,
                                                    islandMWLimits_, islandPositiveLoad_})
    w->setEnabled(group);
  // One of the two numbers is open at a time, depending on the checked button; with neither
  // checked it is the power factor.
  powerFactor_->setEnabled(group && !constantRatio_->isChecked());
  mvarFactor_->setEnabled(group && constantRatio_->isChecked());
  const bool dcApprox = useDC_->isChecked();
  dcConstV_->setEnabled(dcApprox);
  dcReactive_->setEnabled(dcApprox);
  dcUserLoss_->setEnabled(dcApprox);
  // Needs a case as well as the DC approximation.
  dcLossSetup_->setEnabled(dcApprox && case_);
  const bool archive = archive_->isChecked();
  maxArchive_->setEnabled(archive);
  for (QAbstractButton* button : delimiters_) button->setEnabled(archive);
  // Open just when archiving is on and "other" is the chosen delimiter.
  otherDelimiter_->setEnabled(archive && delimiters_[4]->isChecked());
}

// Gives the dialog the animation's present method and the function that switches it. With an empty
// function the list shows the method but stays disabled.
void TKySolEnvOpt::SetAnimationSolution(bool opf, std::function<void(bool)> change) {
  animationChange_ = std::move(change);
  const QSignalBlocker quiet(animationSolution_);
  animationSolution_->setCurrentIndex(opf ? 1 : 0);
  animationSolution_->setEnabled(static_cast<bool>(animationChange_));
  // activated is sent for a choice by the user, not for setCurrentIndex(). The lambda keeps its
  // own copy of the state and updates it, hence mutable: picking the method already in use does
  // nothing, while switching to OPF and back calls the function twice.
  connect(animationSolution_, &QComboBox::activated, this, [this, opf = opf](int index) mutable {
    if (!animationChange_ || (index == 1) == opf) return;
    opf = index == 1;
    animationChange_(opf);
    // The warning concerns OPF alone and needs the case's areas. It comes after the switch, which
    // stays in force.
    if (!opf || !case_) return;
    const std::vector<TArea*>& areas = case_->Areas();
    // Null entries count as areas without OPF control, and a case with no areas gets the warning
    // too, since none_of is true for an empty list.
    if (std::none_of(areas.begin(), areas.end(), [](const TArea* area) { return area && area->IsOnOPFControl(); }))
      KyMessageDlg(GetMsgText("KySolEnv", "KYS_Msg_WarningSettingAnimationSolutionToOPF"), KyDlgWarning, KyBtnOK, 0,
                   KyResultOK, false);
  });
}

// Follows a click on one of the four buttons. It is connected to clicked, not toggled, so Fill()
// can check a button without bringing up the message.
void TKySolEnvOpt::IslandChoiceClicked(int choice) {
  const int groups = injectionGroup_->count();
  // The qualified name is needed because the member function of the same name hides the free one.
  // That function answers which choice is possible with this number of groups; a different answer
  // means the click cannot stand, and the participation factors, button 1, are checked instead.
  if (ky::IslandAGCChoice(choice, groups) != choice) {
    islandAGC_[1]->setChecked(true);
    KyMessageDlg(GetMsgText("KySolEnv", "KYS_Msg_NoIGsDefined"), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  } else if (choice == 3 && injectionGroup_->currentIndex() < 0) {
    // With groups on offer but none selected, the first is taken, so that the injection group
    // choice has a group to work with.
    injectionGroup_->setCurrentIndex(0);
  }
  // Called directly, since the island buttons are not connected to UpdateEnabled() themselves.
  UpdateEnabled();
}

}  // namespace ky
