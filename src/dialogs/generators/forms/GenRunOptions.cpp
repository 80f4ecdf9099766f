/*
 * Builds on the pages of TGenDisplayOptions: the constructor adds result labels, an OPF page and
 * reset buttons to the base dialog's layouts. After a fill, AfterLoad computes the result texts
 * and writes them to the labels by object name, so the names given in the constructor and those
 * listed in AfterLoad must agree. On a save, SaveEntries adds the OPF controls to the entries
 * already read and passes them on with the event sender. The reset commands change the case
 * directly and then load the generator again, which brings the labels and button states up to
 * date.
 */
#include "dialogs/generators/forms/GenRunOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/tools/CaseInformation.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/generators/GenRunEditor.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "options/EnvironmentOptions.h"
#include "ui/forms/PictureFiles.h"
#include "ui/forms/WindowPrinting.h"

namespace ky {

namespace {
struct TFlagBox {
  const char* name;
  TGenFlag flag;
};
// The names are the object names of the base dialog's check boxes. The constructor uses them to
// install the event filter, and eventFilter to find which flag a pressed box stands for, so a new
// entry here is enough to give another box the Shift+click.
constexpr TFlagBox kFlagBoxes[] = {
    {"AGC", TGenFlag::AGC}, {"AVR", TGenFlag::AVR}, {"fEnforceMWLimits", TGenFlag::EnforceMWLimits}};

// A row of shown values under their captions in a grid layout.
void AddResult(QGridLayout& grid, QWidget* parent, int row, int column, const char* caption, const char* name) {
  // Each result takes two cells, the caption in the given column and the value beside it, so a
  // second result in the same row starts at column 2.
  grid.addWidget(new QLabel(caption, parent), row, column);
  grid.addWidget(NamedLabel(parent, name), row, column + 1);
}

// Finds a page by its tab title, the first match winning, and gives null when no title matches.
// The constructor uses the result without a test, so a tab renamed in the base dialog must be
// renamed in these calls too.
QWidget* PageOf(QTabWidget& pages, const char* title) {
  for (int i = 0; i < pages.count(); ++i)
    if (pages.tabText(i) == title) return pages.widget(i);
  return nullptr;
}
}  // namespace

TGenRunOptions::TGenRunOptions(QWidget* owner) : TGenDisplayOptions(owner, true) {
  setObjectName("GenRunOptions");
  ShowReservesOnly();
  setWindowTitle(QString::fromStdU16String(GetMsgText("GenROpt", "KYS_Cap_GeneratorInfo")));
  auto* row = new QHBoxLayout;
  resetAll_ = new QPushButton("Reset All Generator MW Limits", this);
  resetAll_->setObjectName("btnResetAllGenMWLimits");
  connect(resetAll_, &QPushButton::clicked, this, &TGenRunOptions::ResetAllClick);
  row->addWidget(resetAll_);
  row->addStretch();
  // Inserting at count - 1 puts the row before the layout's last item: with three items it goes in
  // at index 2 and the old last item moves to 3.
  if (auto* top = qobject_cast<QVBoxLayout*>(layout())) top->insertLayout(top->count() - 1, row);
  for (const TFlagBox& f : kFlagBoxes)
    if (auto* box = findChild<QCheckBox*>(f.name)) box->installEventFilter(this);
  if (QBoxLayout* buttons = ButtonRow()) {
    print_ = NamedButton(this, "print", "Print");
    buttons->addWidget(print_);
    // The picture is taken by the inner function when printing asks for it, so it shows the
    // dialog's values of that moment and not those at construction.
    connect(print_, &QPushButton::clicked, this, [this] { PrintWindowPicture(*this, [this] { return grab().toImage(); }); });
  }
  // A typed output takes the generator off AGC when the environment option says so.
  connect(Edit("tMW"), &QLineEdit::textEdited, this, [this] {
    // textEdited comes from typing and not from setText, so filling the dialog with a generator's
    // output does not clear its AGC box.
    if (TTesEnvironmentOptions::getGenAGCAble()) return;
    if (auto* agc = findChild<QCheckBox*>("AGC")) agc->setChecked(false);
  });

  // Results of the present solution beside the entries.
  if (auto* control = qobject_cast<QGridLayout*>(PageContents(PageOf(*Pages(), "Power and Voltage Control"))->layout())) {
    auto* results = new QGroupBox("Results", this);
    auto* rl = new QGridLayout(results);
    AddResult(*rl, results, 0, 0, "Loss Sensitivity", "tLossSen");
    AddResult(*rl, results, 0, 2, "Regulated Bus Voltage (pu)", "RegBusVolt");
    usingTemp_ = new QCheckBox("Using Temporary MW Limits", results);
    usingTemp_->setObjectName("eUsingTempMWLimits");
    // Disabled because it only reports a state; AfterLoad sets it from the results.
    usingTemp_->setEnabled(false);
    rl->addWidget(usingTemp_, 1, 0, 1, 4);
    rl->setColumnStretch(1, 1);
    rl->setColumnStretch(3, 1);
    control->addWidget(results, 3, 0, 1, 2);
  }
  if (auto* costs = qobject_cast<QGridLayout*>(PageOf(*Pages(), "Costs")->layout())) {
    auto* results = new QGroupBox("Results", this);
    auto* rl = new QGridLayout(results);
    AddResult(*rl, results, 0, 0, "Total Fixed Costs ($/hr)", "fTotalFixedCosts");
    AddResult(*rl, results, 0, 2, "Incremental Cost ($/MWh)", "MarginalCost");
    AddResult(*rl, results, 1, 0, "Hourly Cost ($/hr)", "fHourlyCost");
    AddResult(*rl, results, 1, 2, "Unscaled Cost ($/hr)", "fActualCost");
    rl->setColumnStretch(1, 1);
    rl->setColumnStretch(3, 1);
    costs->addWidget(results, 3, 0, 1, 2);
  }
  if (auto* fault = qobject_cast<QFormLayout*>(PageOf(*Pages(), "Fault Parameters")->layout())) {
    currents_ = new QGroupBox("Fault Currents Leaving Generator", this);
    currents_->setObjectName("LeavingGenerator");
    auto* fl = new QGridLayout(currents_);
    fl->addWidget(new QLabel("Magnitude", currents_), 0, 1);
    fl->addWidget(new QLabel("Angle (deg)", currents_), 0, 2);
    const char* phases[3] = {"Phase A", "Phase B", "Phase C"};
    const char* magnitudes[3] = {"AMag", "BMag", "CMag"};
    const char* angles[3] = {"AAng", "BAng", "CAng"};
    // Row 0 holds the headings, so phase k goes to row k + 1: k = 1 puts Phase B, BMag and BAng in
    // row 2.
    for (int k = 0; k < 3; ++k) {
      fl->addWidget(new QLabel(phases[k], currents_), k + 1, 0);
      fl->addWidget(NamedLabel(currents_, magnitudes[k]), k + 1, 1);
      fl->addWidget(NamedLabel(currents_, angles[k]), k + 1, 2);
    }
    fault->addRow(currents_);
  }

  // The OPF page.
  auto* opf = new QWidget(Pages());
  auto* ol = new QGridLayout(opf);
  auto* prices = new QGroupBox("OPF Results", opf);
  auto* pl = new QGridLayout(prices);
  AddResult(*pl, prices, 0, 0, "Bus MW Marginal Cost ($/MWh)", "eMWMC");
  AddResult(*pl, prices, 0, 2, "LMP Profit ($/hr)", "eLMPProfit");
  AddResult(*pl, prices, 1, 0, "Fast Start Status", "eOPFFastStartStatus");
  fastStart_ = new QCheckBox("Available for Fast Start", prices);
  fastStart_->setObjectName("eFastStart");
  pl->addWidget(fastStart_, 1, 2, 1, 2);
  const char* columns[4] = {"", "Initial", "Final", "Change"};
  // Starts at 1 because column 0 holds the row captions and has no heading.
  for (int c = 1; c < 4; ++c) pl->addWidget(new QLabel(columns[c], prices), 2, c);
  const char* rows[3] = {"MW", "Cost ($/hr)", "Unscaled Cost ($/hr)"};
  const char* names[3][3] = {{"eOPFInitMW", "eOPFFinalMW", "eOPFDeltaMW"},
                             {"eOPFInitCost", "eOPFFinalCost", "eOPFDeltaCost"},
                             {"eOPFInitUnscaledCost", "eOPFFinalUnscaledCost", "eOPFDeltaUnscaledCost"}};
  // Rows 0 to 2 are taken by the prices, the fast start line and the headings. The cost row, r =
  // 1, therefore lands in grid row 4, with eOPFInitCost in column 1.
  for (int r = 0; r < 3; ++r) {
    pl->addWidget(new QLabel(rows[r], prices), r + 3, 0);
    for (int c = 0; c < 3; ++c) pl->addWidget(NamedLabel(prices, names[r][c]), r + 3, c + 1);
  }
  ol->addWidget(prices, 0, 0);
  auto* limits = new QGroupBox("MW Limits", opf);
  auto* ll = new QGridLayout(limits);
  ll->addWidget(new QLabel("Minimum", limits), 0, 1);
  ll->addWidget(new QLabel("Maximum", limits), 0, 2);
  ll->addWidget(new QLabel("Current", limits), 1, 0);
  ll->addWidget(NamedLabel(limits, "tCurrentMinMW"), 1, 1);
  ll->addWidget(NamedLabel(limits, "tCurrentMaxMW"), 1, 2);
  ll->addWidget(new QLabel("Original", limits), 2, 0);
  ll->addWidget(NamedEdit(limits, "tOriginalMinMW"), 2, 1);
  ll->addWidget(NamedEdit(limits, "tOriginalMaxMW"), 2, 2);
  usingTemp2_ = new QCheckBox("Using Temporary MW Limits", limits);
  usingTemp2_->setObjectName("IsUsingTempMWLimits2");
  usingTemp2_->setEnabled(false);
  ll->addWidget(usingTemp2_, 3, 0, 1, 2);
  reset_ = new QPushButton("Reset Generator MW Limits", limits);
  reset_->setObjectName("btnResetGenMWLimits");
  // Buttons in a dialog are auto-default, so without this Enter in one of the fields could press
  // Reset and drop the limits.
  reset_->setAutoDefault(false);
  connect(reset_, &QPushButton::clicked, this, &TGenRunOptions::ResetClick);
  ll->addWidget(reset_, 3, 2);
  ol->addWidget(limits, 1, 0);
  auto* control = new QHBoxLayout;
  control->addWidget(new QLabel("OPF MW Control", opf));
  mwControl_ = new QComboBox(opf);
  mwControl_->setObjectName("eOPFMWControl");
  // The order matters: SaveEntries stores the index as OPFMWControl and AfterLoad selects by it,
  // so "If AGCable" is 1. Reordering the items would change the meaning of stored values.
  mwControl_->addItems({"No ", "If AGCable", "Yes, even if not AGCable"});
  control->addWidget(mwControl_);
  control->addStretch();
  ol->addLayout(control, 2, 0);
  ol->setRowStretch(3, 1);
  // The page goes in at the index of the fault page, which moves one place to the right.
  Pages()->insertTab(Pages()->indexOf(PageOf(*Pages(), "Fault Parameters")), opf, "OPF");
  auto* picture = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
  connect(picture, &QShortcut::activated, this, [this] { SavePicture(); });
}

TGenRunOptions::~TGenRunOptions() = default;

// Adds the values of the controls that exist only in this dialog to the entries. The generator is
// named by ShownKey, not by the number and ID fields, which AfterLoad makes read-only.
TGenSaveResult TGenRunOptions::SaveEntries(TGenEntries& entries) {
  entries.OPFFastStart = fastStart_->isChecked();
  entries.OPFMWControl = mwControl_->currentIndex();
  entries.OriginalMinMW = EditText(Edit("tOriginalMinMW"));
  entries.OriginalMaxMW = EditText(Edit("tOriginalMaxMW"));
  return SaveGenRunEntries(*Case(), ShownKey(), entries, Loaded(), Port(), send_);
}

void TGenRunOptions::AfterLoad() {
  // Run mode never re-keys a generator.
  for (const char* name : {"Number", "tGenID"})
    if (QLineEdit* edit = Edit(name)) edit->setReadOnly(true);
  // One answer for the whole fill: without a case, or when the dialog may not write it, the reset
  // buttons, fast start and MW control are all disabled.
  const bool writes = Case() && DialogWritesCase(*Case());
  // The test of writes comes first because it is false without a case, which keeps Case() from
  // being dereferenced when null.
  resetAll_->setEnabled(writes && AnyGenUsesTempMWLimits(*Case()));
  if (Case())
    setWindowTitle(QString::fromStdU16String(GetMsgText("GenROpt", "KYS_Cap_GeneratorInfo") + u" " +
                                             GetModeCaption(*Case())));
  const TGen* gen = Case() ? FindGenOfKey(*Case(), ShownKey()) : nullptr;
  // Without a generator there are no results to compute, so the controls below keep what they
  // showed before.
  if (!gen) return;
  const TGenRunResults r = GenRunResultTexts(*Case(), *gen);
  // The table holds pointers into r, so r must stay alive and unchanged until the loop below has
  // copied the texts. The three-element arrays run initial, final, change for the OPF values and
  // phase A, B, C for the fault currents.
  const std::pair<const char*, const std::string*> shown[] = {
      {"tLossSen", &r.LossSensitivity},         {"RegBusVolt", &r.RegBusVolt},
      {"fTotalFixedCosts", &r.TotalFixedCosts}, {"fHourlyCost", &r.HourlyCost},
      {"fActualCost", &r.ActualCost},           {"MarginalCost", &r.MarginalCost},
      {"eMWMC", &r.MWMarginalCost},             {"eLMPProfit", &r.LMPProfit},
      {"eOPFFastStartStatus", &r.FastStartStatus}, {"eOPFInitMW", &r.OPFMW[0]},
      {"eOPFFinalMW", &r.OPFMW[1]},             {"eOPFDeltaMW", &r.OPFMW[2]},
      {"eOPFInitCost", &r.OPFCost[0]},          {"eOPFFinalCost", &r.OPFCost[1]},
      {"eOPFDeltaCost", &r.OPFCost[2]},         {"eOPFInitUnscaledCost", &r.OPFUnscaledCost[0]},
      {"eOPFFinalUnscaledCost", &r.OPFUnscaledCost[1]}, {"eOPFDeltaUnscaledCost", &r.OPFUnscaledCost[2]},
      {"tCurrentMinMW", &r.CurrentMinMW},       {"tCurrentMaxMW", &r.CurrentMaxMW},
      {"AMag", &r.FaultCurrents.Magnitude[0]},           {"BMag", &r.FaultCurrents.Magnitude[1]},
      {"CMag", &r.FaultCurrents.Magnitude[2]},           {"AAng", &r.FaultCurrents.Angle[0]},
      {"BAng", &r.FaultCurrents.Angle[1]},               {"CAng", &r.FaultCurrents.Angle[2]}};
  for (const auto& [name, text] : shown)
    if (auto* label = findChild<QLabel*>(name)) label->setText(ToQ(*text));
  currents_->setVisible(r.FaultCurrents.Shown);
  // The slack bus holds its voltage whatever the unit's AVR flag.
  if (auto* avr = findChild<QCheckBox*>("AVR")) avr->setVisible(!r.SlackBus);
  usingTemp_->setChecked(r.UsingTempMWLimits);
  // The box on the voltage page disappears when no temporary limits are in use, while its twin on
  // the OPF page stays visible and is merely unchecked.
  usingTemp_->setVisible(r.UsingTempMWLimits);
  usingTemp2_->setChecked(r.UsingTempMWLimits);
  reset_->setEnabled(writes && r.UsingTempMWLimits);
  // The OPF controls are filled from the entries of the base dialog's fill and not from the
  // results, since they are what SaveEntries reads back.
  fastStart_->setChecked(Entries().OPFFastStart);
  fastStart_->setEnabled(writes);
  mwControl_->setCurrentIndex(Entries().OPFMWControl);
  mwControl_->setEnabled(writes);
  Edit("tOriginalMinMW")->setText(ToQ(Entries().OriginalMinMW));
  Edit("tOriginalMaxMW")->setText(ToQ(Entries().OriginalMaxMW));
}

// An unknown name gives an empty string, the same answer as a label without text.
QString TGenRunOptions::ResultText(const char* name) const {
  const auto* label = findChild<QLabel*>(name);
  return label ? label->text() : QString();
}

void TGenRunOptions::ResetClick() {
  // Tested again here because the button's state dates from the last fill and the method can also
  // be called directly.
  if (!Case() || !DialogWritesCase(*Case())) return;
  if (TGen* gen = FindGenOfKey(*Case(), ShownKey())) {
    ResetGenMWLimits(*Case(), *gen);
    // The reload runs AfterLoad, which shows the limits now in force and sets the button's state
    // anew.
    LoadFromGen(gen, *Case());
  }
}

void TGenRunOptions::ResetAllClick() {
  if (!Case() || !DialogWritesCase(*Case())) return;
  // Asked before anything changes, since this reaches generators the dialog does not show; a
  // refusal leaves the case untouched.
  if (!Port().Confirm(GetMsgText("GenROpt", "KYS_Msg_ResetGenLimits"))) return;
  ResetAllGenMWLimits(*Case());
  LoadFromGen(FindGenOfKey(*Case(), ShownKey()), *Case());
}

// Handles a Shift+press on a flag box before the box itself sees it, then hands the event to the
// base class like any other.
bool TGenRunOptions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && Case() && DialogWritesCase(*Case())) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->modifiers() & Qt::ShiftModifier)
      for (const TFlagBox& f : kFlagBoxes)
        if (watched->objectName() == f.name) {
          // The press arrives before the box toggles, so isChecked() is still the old value: an
          // unchecked AGC box sends true to the generators. The cast relies on the filter match by
          // name, as those names belong to check boxes.
          const auto* box = static_cast<QCheckBox*>(watched);
          // The value the box is about to take goes to every generator.
          SetFlagOfAllGens(*Case(), f.flag, !box->isChecked());
        }
  }
  return TGenDisplayOptions::eventFilter(watched, event);
}

bool TGenRunOptions::SavePicture() {
  // Ctrl+D: a bitmap of the whole screen, as the other generator dialogs save it.
  const std::string file = choosePicture_ ? choosePicture_() : ChooseScreenBitmapFile(this);
  // An empty name from either chooser means that no file was picked, and nothing is written.
  if (file.empty()) return false;
  return SaveScreenBitmap(*this, file);
}

}  // namespace ky
