// The contingency option sub-pages (see CTGOptionPagesPanel.h).
#include "analysis/contingency/forms/CTGOptionPagesPanel.h"

#include <algorithm>
#include <initializer_list>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ky {

namespace {

// Builds the option pages out of Qt widgets and copies a TCTGOptionControls value into them and
// back out. The Build methods come first, because Show, Read and UpdateEnabling use the limit
// monitoring and report widgets without a null test, while the other pages may be left out. Show
// keeps the value it was given in shown_, and the handlers that recompute thresholds start from
// that copy and lay the current widget values over it with Read. The showing_ flag marks the time
// Show is filling widgets, so that threshold handlers don't take those changes for the user's.
// UpdateEnabling derives the greying of dependent controls and runs at the end of Show as well as
// on user changes.
constexpr const char* kKinds[] = {"Branch flows (%)", "Low voltage", "High voltage", "Interface flows (%)"};
// The position in this string is also the combo box index: BuildReportPage adds the characters in
// this order, and Read turns the index back into a character with it.
constexpr const char* kSeparators = "!@#$%^&*,;~";

// Low and high voltage thresholds share the unit choice, so their edits change range and decimals
// between per unit and percent; the two flow kinds are percentages throughout.
bool IsVoltage(int kind) { return kind == KyCTGThresholdLowVolt || kind == KyCTGThresholdHighVolt; }

// A titled group of radio buttons numbered from 0 in the order of the captions.
QGroupBox* RadioGroup(QWidget* parent, const QString& title, std::initializer_list<const char*> captions,
                      QButtonGroup*& group, QObject* owner) {
  // The box and its buttons belong to the page, but the QButtonGroup belongs to the owner passed
  // in. No button starts checked, so checkedId() is -1 until Check or a click picks one.
  auto* box = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(box);
  group = new QButtonGroup(owner);
  int id = 0;
  for (const char* caption : captions) {
    auto* button = new QRadioButton(QString::fromUtf8(caption), box);
    // The id is the option's stored number, so reordering captions changes the meaning of the
    // values Show and Read exchange.
    group->addButton(button, id++);
    layout->addWidget(button);
  }
  return box;
}

// An id without a button leaves the group's present choice as it was. setChecked doesn't emit
// idClicked, so the handlers connected to that signal don't run from here.
void Check(QButtonGroup* group, int id) {
  if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

}  // namespace

// Sets calcMethod_, the pointer by which Show, Read and UpdateEnabling tell that the Modeling
// controls exist; all of this method's widgets are therefore built together.
void TCTGOptionPagesPanel::BuildModelingControls(QWidget& page, QBoxLayout& layout) {
  auto* row = new QHBoxLayout();
  auto* left = new QVBoxLayout();
  // Id 0 is the full power flow, and UpdateEnabling treats every other id as a linearized method.
  calcMethodBox_ = RadioGroup(&page, QStringLiteral("Calculation Method"),
                              {"Full Power Flow", "Linearized Lossless DC", "Linearized Lossless DC With Phase Shifters"},
                              calcMethod_, this);
  left->addWidget(calcMethodBox_);
  topologyBox_ = RadioGroup(&page, QStringLiteral("Topology Processing"),
                            {"Preserve All Breakers Included in Contingencies",
                             "Use Incremental Topology Processing Mode"},
                            topology_, this);
  left->addWidget(topologyBox_);
  ampLimits_ =
      new QCheckBox(QStringLiteral("For DC methods, allow amp limits by assuming a constant voltage magnitude"), &page);
  retryRobust_ = new QCheckBox(
      QStringLiteral("Retry solution using the Robust Solution Process after a contingency solution failure"), &page);
  solutionOptions_ = new QCheckBox(QStringLiteral("Use specific solution options for contingencies"), &page);
  for (QCheckBox* box : {ampLimits_, retryRobust_, solutionOptions_}) left->addWidget(box);
  row->addLayout(left);
  auto* right = new QVBoxLayout();
  // Ids 0 and 1 use the tolerance below; with id 2, the power flow case's setting, UpdateEnabling
  // greys it.
  right->addWidget(RadioGroup(&page, QStringLiteral("Make-up Power Sources"),
                              {"Area Participation Factors specified below",
                               "Generator Participation Factors From Entire Case Directly", "Same as Power Flow case"},
                              makeUpType_, this));
  auto* tolerance = new QHBoxLayout();
  auto* label = new QLabel(QStringLiteral("Make-up Power Tolerance (MW)"), &page);
  makeUpToleranceLabel_ = label;
  makeUpTolerance_ = new QDoubleSpinBox(&page);
  makeUpTolerance_->setRange(0, 1e6);
  // The spin box rounds to its decimals, so Read returns at most four places of a tolerance:
  // 0.12345 can't come back unchanged.
  makeUpTolerance_->setDecimals(4);
  label->setBuddy(makeUpTolerance_);
  tolerance->addWidget(label);
  tolerance->addWidget(makeUpTolerance_);
  tolerance->addStretch(1);
  right->addLayout(tolerance);
  right->addStretch(1);
  row->addLayout(right, 1);
  layout.addLayout(row);
  // idClicked comes from clicks only, not from the setChecked calls in Show, which is why Show
  // calls UpdateEnabling itself.
  connect(calcMethod_, &QButtonGroup::idClicked, this, [this] { UpdateEnabling(); });
  connect(makeUpType_, &QButtonGroup::idClicked, this, [this] { UpdateEnabling(); });
}

// reactiveModel_ stands for the whole page in the null tests of Show and Read. The reactive power
// box is also enabled by the calculation method, which lives on the Modeling page.
void TCTGOptionPagesPanel::BuildAdvancedModelingPage(QTabWidget& pages) {
  advancedPage_ = new QWidget(&pages);
  auto* layout = new QVBoxLayout(advancedPage_);
  auto* row = new QHBoxLayout();
  reactiveModelBox_ = RadioGroup(advancedPage_, QStringLiteral("Linearized Methods: Reactive Power"),
                                 {"Ignoring reactive power", "Assuming constant voltage magnitude",
                                  "Assuming reactive power does not change"},
                                 reactiveModel_, this);
  row->addWidget(reactiveModelBox_);
  row->addWidget(RadioGroup(advancedPage_, QStringLiteral("Conditional Action Status"),
                            {"Verify Model Conditions and Filters", "Assume Model Conditions and Filters are TRUE",
                             "Assume Model Conditions and Filters are FALSE"},
                            actionStatus_, this));
  layout->addLayout(row);
  auto* aux = new QGroupBox(QStringLiteral("Post-Contingency Auxiliary File"), advancedPage_);
  auto* auxLayout = new QHBoxLayout(aux);
  postAuxFile_ = new QLineEdit(aux);
  auxLayout->addWidget(postAuxFile_);
  layout->addWidget(aux);
  layout->addStretch(1);
  pages.addTab(advancedPage_, QStringLiteral("Advanced Modeling"));
}

// reference_ marks this page as built; Show and Read skip the reference case and the complete
// results without it.
void TCTGOptionPagesPanel::BuildMiscellaneousPage(QTabWidget& pages) {
  miscPage_ = new QWidget(&pages);
  auto* layout = new QVBoxLayout(miscPage_);
  layout->addWidget(RadioGroup(miscPage_, QStringLiteral("Contingency Analysis Reference Case"),
                               {"Always set reference case to the current case",
                                "Always use the existing contingency analysis reference case",
                                "Prompt the user whenever the Contingency Analysis Form is opened"},
                               reference_, this));
  // The complete results are kept as they were set elsewhere: hidden, still loaded and written.
  QGroupBox* full = RadioGroup(miscPage_, QStringLiteral("Complete Contingency Results"),
                               {"None", "Only Buses with Area/Zone Filter Set", "All Buses"}, fullSave_, this);
  const char* types[] = {"Bus Voltage Magnitudes", "Line/Transformer Max Percentage", "Interface Max Percentage"};
  // Box k stands for bit k + 1 of FullSaveTypes, so the three captions cover bits 1 to 3 and bit 0
  // has no box.
  for (std::size_t k = 0; k < fullSaveTypes_.size(); ++k) {
    fullSaveTypes_[k] = new QCheckBox(QString::fromUtf8(types[k]), full);
    // These boxes share the group box's layout but aren't in its button group, so they can be
    // ticked independently of the radio choice.
    full->layout()->addWidget(fullSaveTypes_[k]);
  }
  // An explicit hide lasts when the page itself is shown, so the group stays out of sight while
  // its buttons go on holding the values for Read.
  full->setVisible(false);
  layout->addWidget(full);
  layout->addStretch(1);
  pages.addTab(miscPage_, QStringLiteral("Miscellaneous"));
}

// Required before the first Show or Read, which use this page's widgets unconditionally.
void TCTGOptionPagesPanel::BuildLimitMonitoringPage(QTabWidget& pages) {
  limitPage_ = new QWidget(&pages);
  auto* layout = new QVBoxLayout(limitPage_);
  layout->addWidget(RadioGroup(limitPage_, QStringLiteral("Base Case Violations"),
                               {"Do not report base case violations", "List all base case violations",
                                "Use these criteria to report base case violations"},
                               baseCase_, this));

  // Row 0 holds the headings and column 0 the kinds, so the edit for [kind][location] sits in cell
  // (kind + 1, location + 1). The headings must keep the order of the location constants that
  // index thresholds_.
  criteria_ = new QGroupBox(QStringLiteral("Thresholds"), limitPage_);
  auto* grid = new QGridLayout(criteria_);
  const char* heads[] = {"Report when the increase exceeds", "Never report if less than",
                         "Always report if more than"};
  for (int location = 0; location < 3; ++location)
    grid->addWidget(new QLabel(QString::fromUtf8(heads[location]), criteria_), 0, location + 1);
  for (int kind = 0; kind < 4; ++kind) {
    grid->addWidget(new QLabel(QString::fromUtf8(kKinds[kind]), criteria_), kind + 1, 0);
    for (int location = 0; location < 3; ++location) {
      auto* edit = new QDoubleSpinBox(criteria_);
      // Voltage edits start in per unit, 0 to 2 with four decimals; Show widens them to 0 to 200
      // with two decimals when the values are in percent.
      edit->setRange(0, IsVoltage(kind) ? 2.0 : 99999.9);
      edit->setDecimals(IsVoltage(kind) ? 4 : 1);
      thresholds_[kind][location] = edit;
      grid->addWidget(edit, kind + 1, location + 1);
      // Only the "never" edits drive the coupling. Couple writes to the other two columns, so its
      // own changes can't start it again.
      if (location == KyCTGNeverLess)
        connect(edit, &QDoubleSpinBox::valueChanged, this, [this] { Couple(); });
    }
  }
  neverLess_ = new QCheckBox(QStringLiteral("Never report violations if the ..."), criteria_);
  alwaysMore_ = new QCheckBox(QStringLiteral("Always report as a violation if the ..."), criteria_);
  // Row 5 follows the four kinds in rows 1 to 4, and columns 2 and 3 put each box under the
  // thresholds it switches on.
  grid->addWidget(neverLess_, 5, 2);
  grid->addWidget(alwaysMore_, 5, 3);
  layout->addWidget(criteria_);

  auto* unit = new QGroupBox(QStringLiteral("Voltage Changes"), limitPage_);
  auto* unitLayout = new QHBoxLayout(unit);
  // No button group is needed: radio buttons with the same parent exclude each other. One
  // connection to percent_ thus sees the switch in both directions.
  perUnit_ = new QRadioButton(QStringLiteral("Monitor per unit changes"), unit);
  percent_ = new QRadioButton(QStringLiteral("Monitor percentage changes"), unit);
  unitLayout->addWidget(perUnit_);
  unitLayout->addWidget(percent_);
  unitLayout->addStretch(1);
  layout->addWidget(unit);

  auto* other = new QHBoxLayout();
  voltSens_ = new QCheckBox(QStringLiteral("Report changes in bus dV/dQ sensitivity"), limitPage_);
  voltSensThreshold_ = new QDoubleSpinBox(limitPage_);
  voltSensThreshold_->setRange(0, 9999);
  voltSensThreshold_->setToolTip(QStringLiteral("Change in dV/dQ sensitivity multiple"));
  discBus_ = new QCheckBox(QStringLiteral("Report as a violation if a bus becomes disconnected"), limitPage_);
  other->addWidget(voltSens_);
  other->addWidget(voltSensThreshold_);
  other->addSpacing(12);
  other->addWidget(discBus_);
  other->addStretch(1);
  layout->addLayout(other);
  layout->addStretch(1);

  connect(baseCase_, &QButtonGroup::idClicked, this, [this] { UpdateEnabling(); });
  // Ticking the box both enables its column and applies the coupling at once, without waiting for
  // a threshold to be edited. While Show runs, Couple returns early, and the UpdateEnabling at the
  // end of Show settles the enabling.
  connect(neverLess_, &QCheckBox::toggled, this, [this] {
    UpdateEnabling();
    Couple();
  });
  connect(alwaysMore_, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  connect(voltSens_, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  // Show checks one of these buttons too, with values already in the matching unit. Without the
  // test they would be converted a second time.
  connect(percent_, &QRadioButton::toggled, this, [this](bool on) {
    if (!showing_) SwitchVoltageUnit(on);
  });
  pages.addTab(limitPage_, QStringLiteral("Advanced Limit Monitoring"));
}

// Like the limit monitoring page, this one must exist before Show, Read or UpdateEnabling runs.
void TCTGOptionPagesPanel::BuildReportPage(QTabWidget& pages) {
  reportPage_ = new QWidget(&pages);
  auto* layout = new QHBoxLayout(reportPage_);
  auto* left = new QVBoxLayout();
  QGroupBox* ids = RadioGroup(reportPage_, QStringLiteral("Identify Buses by"),
                              {"Name", "Number", "Name ( Number )", "Number ( Name )"}, busIdentifier_, this);
  // Added to the group box only, not to its button group, so the nominal voltage can go with any
  // of the four identifiers.
  busIdentifierKV_ = new QCheckBox(QStringLiteral("Identify with Nominal Voltage"), ids);
  ids->layout()->addWidget(busIdentifierKV_);
  left->addWidget(ids);
  auto* limits = new QHBoxLayout();
  limits->addWidget(new QLabel(QStringLiteral("Maximum Violations of a single type to report"), reportPage_));
  maxPerType_ = new QSpinBox(reportPage_);
  maxPerType_->setRange(0, 1000000);
  limits->addWidget(maxPerType_);
  left->addLayout(limits);
  showActions_ = new QCheckBox(QStringLiteral("Show the actions involved in each contingency"), reportPage_);
  onlyViolations_ = new QCheckBox(QStringLiteral("Report only contingencies with violations"), reportPage_);
  inactive_ = new QCheckBox(QStringLiteral("Report Inactive Violations and show all Rating Sets"), reportPage_);
  createTables_ = new QCheckBox(QStringLiteral("Create database-friendly tables"), reportPage_);
  for (QCheckBox* box : {showActions_, onlyViolations_, inactive_, createTables_}) left->addWidget(box);
  auto* separatorRow = new QHBoxLayout();
  separatorRow->addWidget(new QLabel(QStringLiteral("Field separator"), reportPage_));
  separator_ = new QComboBox(reportPage_);
  for (const char* c = kSeparators; *c; ++c) separator_->addItem(QString(QChar(*c)));
  separatorRow->addWidget(separator_);
  separatorRow->addStretch(1);
  left->addLayout(separatorRow);
  left->addStretch(1);
  layout->addLayout(left);

  auto* contents = new QGroupBox(QStringLiteral("Optional Report Contents"), reportPage_);
  auto* contentsLayout = new QVBoxLayout(contents);
  reportAll_ = new QCheckBox(QStringLiteral("All"), contents);
  contentsLayout->addWidget(reportAll_);
  // The order is that of TCTGOptionControls::ReportContents: caption k belongs to element k, in
  // Show as in Read.
  const char* captions[] = {"Option settings",         "Monitored areas",     "Monitored zones",
                            "Case summary",            "Base-case outages",   "Line flow extremes",
                            "Interface flow extremes", "Bus voltage extremes"};
  for (std::size_t k = 0; k < contents_.size(); ++k) {
    contents_[k] = new QCheckBox(QString::fromUtf8(captions[k]), contents);
    contentsLayout->addWidget(contents_[k]);
  }
  contentsLayout->addStretch(1);
  layout->addWidget(contents, 1);

  connect(reportAll_, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  connect(createTables_, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  pages.addTab(reportPage_, QStringLiteral("Report Writing"));
}

// Fills the widgets in any state of the pages the guards cover. A linearized method wins over the
// topology setting: with CalculationMethod 1 and IncrementalTopology true, the closing
// UpdateEnabling checks topology button 0, and a later Read gives false.
void TCTGOptionPagesPanel::Show(const TCTGOptionControls& c) {
  showing_ = true;
  // Kept for what the widgets don't hold, such as CalculationMethodEnabled, and as the base that
  // Couple and SwitchVoltageUnit complete with Read.
  shown_ = c;
  if (calcMethod_) {
    Check(calcMethod_, c.CalculationMethod);
    Check(topology_, c.IncrementalTopology ? 1 : 0);
    ampLimits_->setChecked(c.AllowAmpLimits);
    retryRobust_->setChecked(c.RetryRobust);
    Check(makeUpType_, c.MakeUpPowerType);
    makeUpTolerance_->setValue(c.MakeUpToleranceMW);
    solutionOptions_->setChecked(c.SpecificSolutionOptions);
  }
  if (reactiveModel_) {
    Check(reactiveModel_, c.ReactivePowerModel);
    Check(actionStatus_, c.ConditionalActionStatus);
    postAuxFile_->setText(QString::fromStdString(c.PostContingencyAuxFile));
  }
  if (reference_) {
    Check(reference_, c.ReferenceItem);
    Check(fullSave_, c.FullSave);
    // A value of 6, binary 110, has bits 1 and 2 set and so ticks the first two boxes and clears
    // the third.
    for (std::size_t k = 0; k < fullSaveTypes_.size(); ++k)
      fullSaveTypes_[k]->setChecked((c.FullSaveTypes >> (k + 1)) & 1);
  }
  Check(baseCase_, c.BaseCaseReporting);
  neverLess_->setChecked(c.NeverLess);
  alwaysMore_->setChecked(c.AlwaysMore);
  (c.VoltageInPercent ? percent_ : perUnit_)->setChecked(true);
  for (int kind = 0; kind < 4; ++kind)
    for (int location = 0; location < 3; ++location) {
      QDoubleSpinBox* edit = thresholds_[kind][location];
      // Changing the range can clamp the old value and emit valueChanged; the blocker keeps such
      // passing values from anyone connected to the edit.
      const QSignalBlocker blocker(edit);
      // Range and decimals go before the value. A threshold of 95 percent set while the range
      // still ended at 2 would be cut to 2.
      if (IsVoltage(kind)) {
        edit->setRange(0, c.VoltageInPercent ? 200.0 : 2.0);
        edit->setDecimals(c.VoltageInPercent ? 2 : 4);
      }
      edit->setValue(c.Thresholds[kind][location]);
    }
  voltSens_->setChecked(c.VoltSensReporting);
  voltSensThreshold_->setValue(c.VoltSensThreshold);
  discBus_->setChecked(c.DiscBusReporting);
  Check(busIdentifier_, c.BusIdentifier);
  busIdentifierKV_->setChecked(c.BusIdentifierNominalVoltage);
  reportAll_->setChecked(c.ReportAll);
  for (std::size_t k = 0; k < contents_.size(); ++k) contents_[k]->setChecked(c.ReportContents[k]);
  maxPerType_->setValue(c.MaxViolationsPerType);
  showActions_->setChecked(c.ShowActions);
  onlyViolations_->setChecked(c.ReportOnlyViolations);
  inactive_->setChecked(c.ReportInactive);
  createTables_->setChecked(c.CreateTables);
  // A comma is found at index 8. A separator of 0, or one not in the list, gives -1 and leaves
  // nothing selected, which Read returns as 0.
  const int separator = c.FieldSeparator ? separator_->findText(QString(QChar(c.FieldSeparator))) : -1;
  separator_->setCurrentIndex(separator);
  // Cleared before the last step: from here on, a change to a widget counts as the user's.
  showing_ = false;
  // Needed even when no widget changed, since toggled is emitted only on a change and the enabling
  // also depends on shown_.
  UpdateEnabling();
}

// Members whose page wasn't built, and those without a widget, keep what the caller put in, so the
// argument should hold valid values beforehand. Disabled and hidden widgets are read like the
// others.
void TCTGOptionPagesPanel::Read(TCTGOptionControls& c) const {
  if (calcMethod_) {
    // With no button checked checkedId() is -1, which max turns into option 0; the same holds for
    // the other groups below.
    c.CalculationMethod = std::max(0, calcMethod_->checkedId());
    c.IncrementalTopology = topology_->checkedId() == 1;
    c.AllowAmpLimits = ampLimits_->isChecked();
    c.RetryRobust = retryRobust_->isChecked();
    c.MakeUpPowerType = std::max(0, makeUpType_->checkedId());
    c.MakeUpToleranceMW = makeUpTolerance_->value();
    c.SpecificSolutionOptions = solutionOptions_->isChecked();
  }
  if (reactiveModel_) {
    c.ReactivePowerModel = std::max(0, reactiveModel_->checkedId());
    c.ConditionalActionStatus = std::max(0, actionStatus_->checkedId());
    c.PostContingencyAuxFile = postAuxFile_->text().toStdString();
  }
  if (reference_) {
    c.ReferenceItem = std::max(0, reference_->checkedId());
    c.FullSave = std::max(0, fullSave_->checkedId());
    // The mask clears only bits 1 to 3, which the boxes rebuild. With 0x11 on entry and just the
    // second box ticked, the result is 0x11 | 4 = 0x15.
    int types = c.FullSaveTypes & ~0xE;
    for (std::size_t k = 0; k < fullSaveTypes_.size(); ++k)
      if (fullSaveTypes_[k]->isChecked()) types |= 1 << (k + 1);
    c.FullSaveTypes = types;
  }
  c.BaseCaseReporting = std::max(0, baseCase_->checkedId());
  c.NeverLess = neverLess_->isChecked();
  c.AlwaysMore = alwaysMore_->isChecked();
  c.VoltageInPercent = percent_->isChecked();
  // The values are in the unit the edits show now, rounded to their decimals; VoltageInPercent
  // above tells which unit that is for the voltage rows.
  for (int kind = 0; kind < 4; ++kind)
    for (int location = 0; location < 3; ++location) c.Thresholds[kind][location] = thresholds_[kind][location]->value();
  c.VoltSensReporting = voltSens_->isChecked();
  c.VoltSensThreshold = voltSensThreshold_->value();
  c.DiscBusReporting = discBus_->isChecked();
  c.BusIdentifier = std::max(0, busIdentifier_->checkedId());
  c.BusIdentifierNominalVoltage = busIdentifierKV_->isChecked();
  c.ReportAll = reportAll_->isChecked();
  for (std::size_t k = 0; k < contents_.size(); ++k) c.ReportContents[k] = contents_[k]->isChecked();
  c.MaxViolationsPerType = maxPerType_->value();
  c.ShowActions = showActions_->isChecked();
  c.ReportOnlyViolations = onlyViolations_->isChecked();
  c.ReportInactive = inactive_->isChecked();
  c.CreateTables = createTables_->isChecked();
  c.FieldSeparator = separator_->currentIndex() >= 0 ? kSeparators[separator_->currentIndex()] : 0;
}

// Reads the widgets rather than shown_ for all but CalculationMethodEnabled, so it follows the
// user's latest clicks.
void TCTGOptionPagesPanel::UpdateEnabling() {
  if (calcMethod_) {
    const int method = std::max(0, calcMethod_->checkedId());
    calcMethodBox_->setEnabled(shown_.CalculationMethodEnabled);
    // Only the linearized methods model reactive power and amp limits; they keep every
    // breaker and take no contingency-specific solution options.
    const bool linear = method != 0;
    ampLimits_->setEnabled(linear);
    // This box is on another page than the rest of the block and may be missing even though
    // calcMethod_ is set.
    if (reactiveModelBox_) reactiveModelBox_->setEnabled(linear);
    // This changes the choice, not just its enabling: going back to the full power flow leaves
    // "Preserve All Breakers" checked.
    if (linear) Check(topology_, 0);
    topologyBox_->setEnabled(!linear);
    solutionOptions_->setEnabled(!linear);
    // Unlike the method above, no choice (-1) isn't taken as 0 here and leaves the tolerance grey.
    const bool tolerance = makeUpType_->checkedId() == 0 || makeUpType_->checkedId() == 1;
    makeUpTolerance_->setEnabled(tolerance);
    makeUpToleranceLabel_->setEnabled(tolerance);
  }
  // Id 2 is "Use these criteria"; the other two columns depend on their own check boxes, whatever
  // the base case choice.
  const bool criteria = baseCase_->checkedId() == 2;
  for (int kind = 0; kind < 4; ++kind) {
    thresholds_[kind][KyCTGCriteria]->setEnabled(criteria);
    thresholds_[kind][KyCTGNeverLess]->setEnabled(neverLess_->isChecked());
    thresholds_[kind][KyCTGAlwaysMore]->setEnabled(alwaysMore_->isChecked());
  }
  voltSensThreshold_->setEnabled(voltSens_->isChecked());
  // "All" greys every content box.
  for (QCheckBox* box : contents_) box->setEnabled(!reportAll_->isChecked());
  separator_->setEnabled(createTables_->isChecked());
}

// Runs after the radio button has changed but while the edits still hold numbers in the old unit.
void TCTGOptionPagesPanel::SwitchVoltageUnit(bool percent) {
  TCTGOptionControls c = shown_;
  Read(c);
  // Read has taken the new unit from percent_, so the flag is put back to the unit the numbers are
  // really in before the conversion. Switching to percent, for instance, it is false here.
  c.VoltageInPercent = !percent;
  SwitchCTGVoltageUnit(c, percent);
  // Show brings the new ranges, decimals and converted values in together, and its showing_ flag
  // stops this handler from being entered again.
  Show(c);
}

// Carries an edit of the "never" column over to the other thresholds by way of
// CoupleCTGThresholds, working on a copy of the current values.
void TCTGOptionPagesPanel::Couple() {
  if (showing_) return;
  TCTGOptionControls c = shown_;
  Read(c);
  CoupleCTGThresholds(c);
  // The "never" column is the input and isn't written back, so the box the user is typing in stays
  // untouched. The blocker keeps the adjusted values from being announced by valueChanged.
  for (int kind = 0; kind < 4; ++kind)
    for (int location : {KyCTGCriteria, KyCTGAlwaysMore}) {
      QDoubleSpinBox* edit = thresholds_[kind][location];
      const QSignalBlocker blocker(edit);
      edit->setValue(c.Thresholds[kind][location]);
    }
}

}  // namespace ky
