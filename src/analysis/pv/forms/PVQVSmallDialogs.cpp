// The small dialogs of the PV and QV tools (see PVQVSmallDialogs.h).
#include "analysis/pv/forms/PVQVSmallDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/PVMonitoring.h"
#include "analysis/pv/forms/PVQVFormsInstall.h"
#include "analysis/pv/forms/ToolSettingsWriter.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Looks a text up under the PV dialog's section. The QV dialog inherits the calls, so it reads the
// same entries and differs only by its tool name.
QString Cap(const char* key) { return QString::fromStdU16String(GetBmcText("PVCurveToolSettingsConfirm", key)); }

}  // namespace

// Ranks the connected, non-slack buses by dV/dQ, highest signed value first, and gives back
// exactly ten pairs of slot and value. The first number is the slot in the case, not the bus
// number.
std::vector<std::pair<int, double>> TopVoltageStabilityBuses(const TPowerSystem& ps) {
  std::vector<std::pair<int, double>> all;
  // Slots count from 1 up to and including BusCount. A slot may hold no bus, hence the null test
  // before the bus is used.
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    const TBus* bus = ps.GetBus(slot);
    if (!bus || bus->GetBusType() == KyBusTypeSlack || !bus->IsConnected()) continue;
    all.emplace_back(slot, bus->GetSelfdVdQ());
  }
  // The sort is stable, so buses with equal values stay in slot order and repeated runs on the
  // same case list them alike.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  // Cuts or fills to ten: of 25 buses the last 15 are dropped, while 4 buses are followed by six
  // {0, 0.0} pairs. Slot 0 marks a filler, as real slots start at 1.
  all.resize(10, {0, 0.0});
  return all;
}

// ---- Settings to save ----

TfrmPVCurveToolSettingsConfirm::TfrmPVCurveToolSettingsConfirm(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle("PV Curve Tool Settings");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  // This text, the window title and the last two box texts are PV wording that ApplyToolName
  // replaces when the dialog is shown.
  label_ = new QLabel(
      "There are several settings which affect the PV Curve Tool calculations.  Choose which settings you would like "
      "to save.",
      this);
  label_->setWordWrap(true);
  layout->addWidget(label_);
  // The order is fixed by position: the Save... accessors, the default checks below and
  // ApplyToolName all address the boxes by index. Moving a text means changing those too.
  const char* texts[6] = {"Save Contingencies (Including CTG Options)", "Save General Power Flow Solution Options   ",
                          "Save Interface Definitions",                 "Save Injection Group Definitions",
                          "Save PV Curve Tool Options",                 "Save PV Curve Tool Results"};
  for (int k = 0; k < 6; ++k) {
    boxes_[k] = new QCheckBox(texts[k], this);
    layout->addWidget(boxes_[k]);
  }
  // By default only the tool's own options and results are saved; the four parts that belong to
  // the case at large must be asked for.
  boxes_[4]->setChecked(true);
  boxes_[5]->setChecked(true);
  auto* keys = new QGroupBox("Save Bus-related Data Using", this);
  auto* keysLayout = new QVBoxLayout(keys);
  const char* keyTexts[3] = {"Number", "Name and Nominal kV", "Label (Use Number if no label)"};
  // The index of a button is the value KeyStyle returns, so the order here is the meaning of 0, 1
  // and 2. The shared parent box makes the three exclude each other.
  for (int k = 0; k < 3; ++k) {
    keys_[k] = new QRadioButton(keyTexts[k], keys);
    keysLayout->addWidget(keys_[k]);
  }
  keys_[0]->setChecked(true);
  layout->addWidget(keys);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton("Cancel", this);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // The dialog saves nothing itself. It only ends as accepted or rejected, and the choices are
  // read from the widgets through Choices.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Falls back to 0, the same style as the initial choice, if no button is checked.
int TfrmPVCurveToolSettingsConfirm::KeyStyle() const {
  for (int k = 0; k < 3; ++k)
    if (keys_[k]->isChecked()) return k;
  return 0;
}

// Takes a snapshot of the widgets at the time of the call, so later clicks do not change a result
// already returned.
TToolSettingsChoices TfrmPVCurveToolSettingsConfirm::Choices() const {
  TToolSettingsChoices choices;
  choices.Contingencies = SaveContingencies()->isChecked();
  choices.SolutionOptions = SaveSolutionOptions()->isChecked();
  choices.Interfaces = SaveInterfaces()->isChecked();
  choices.InjectionGroups = SaveInjectionGroups()->isChecked();
  choices.Options = SaveOptions()->isChecked();
  choices.Results = SaveResults()->isChecked();
  choices.KeyStyle = KeyStyle();
  return choices;
}

// Builds each text anew from its stored parts and the tool name, so repeated calls do not pile
// names up. The parts ":1" and ":2" stand before and after the name, which lets it sit anywhere in
// the sentence.
void TfrmPVCurveToolSettingsConfirm::ApplyToolName() {
  // ToolNameString is virtual. Called from the base constructor it would still give the PV name
  // for a QV dialog, which is why this work waits until the object is complete.
  const QString name = QString::fromStdString(ToolNameString());
  setWindowTitle(name + Cap("KYS_Cap_Settings"));
  boxes_[4]->setText(Cap("KYS_Cap_SaveOptions:1") + name + Cap("KYS_Cap_SaveOptions:2"));
  boxes_[5]->setText(Cap("KYS_Cap_SaveResults:1") + name + Cap("KYS_Cap_SaveResults:2"));
  label_->setText(Cap("KYS_Cap_Label:1") + name + Cap("KYS_Cap_Label:2"));
}

// Runs at each show, not only the first, which is harmless because ApplyToolName gives the same
// texts again.
void TfrmPVCurveToolSettingsConfirm::showEvent(QShowEvent* event) {
  TRootDialogNonKyForm::showEvent(event);
  ApplyToolName();
}

// ---- PV studies ----

TfrmPVStudies::TfrmPVStudies(QWidget* owner, bool newStudy, TPowerSystem& ps,
                             std::function<void(TPowerSystem&, const std::string&)> openTool)
    : TRootDialogForm(owner), ps_(ps), openTool_(std::move(openTool)) {
  // The dialog keeps a reference to the case, so the case must outlive it. The callback is moved
  // in and kept for CreateStudy.
  setWindowTitle("PV Studies");
  auto* layout = new QVBoxLayout(this);
  auto* create = new QGroupBox("Create new study ", this);
  auto* createLayout = new QHBoxLayout(create);
  createLayout->addWidget(new QLabel("Name (must be unique)", create));
  name_ = new QLineEdit(create);
  auto* createButton = new QPushButton("Create", create);
  createLayout->addWidget(name_);
  createLayout->addWidget(createButton);
  layout->addWidget(create);
  layout->addWidget(new QLabel("Currently defined PV Studies", this));
  studies_ = new QListWidget(this);
  layout->addWidget(studies_);
  auto* buttons = new QHBoxLayout;
  auto* activate = new QPushButton("Activate", this);
  auto* destroy = new QPushButton("Destroy", this);
  auto* close = new QPushButton("Close", this);
  auto* help = new QPushButton("Help", this);
  for (QPushButton* b : {activate, destroy, close, help}) buttons->addWidget(b);
  layout->addLayout(buttons);
  // Only a dialog opened for a new study suggests a name; otherwise the field starts blank, and
  // CreateStudy turns that down until something is typed.
  if (newStudy)
    name_->setText(QString::fromStdString(DefaultPVStudyName()));
  // The program holds one study at a time: the list shows it.
  if (const TKyPVCurveCalculator* present = FindPVCalculator(ps_))
    studies_->addItem(QString::fromStdString(present->GetName()));
  // The button and the Enter key in the name field share one path, so the blank-name check holds
  // for both. Activate likewise serves its button and a double click.
  connect(createButton, &QPushButton::clicked, this, [this] { CreateStudy(); });
  connect(name_, &QLineEdit::returnPressed, this, [this] { CreateStudy(); });
  connect(activate, &QPushButton::clicked, this, [this] { Activate(); });
  connect(studies_, &QListWidget::itemDoubleClicked, this, [this] { Activate(); });
  connect(destroy, &QPushButton::clicked, this, [this] { Destroy(); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(help, &QPushButton::clicked, this,
          [] { KyShowMessage(GetMsgText("KySGStringsForm", "KYS_Msg_Errorhelptopicnotfound"), false); });
}

bool TfrmPVStudies::CreateStudy() {
  // Blanks around the name are cut before the test, so a name of blanks only counts as empty and "
  // A " is passed on as "A".
  const std::string name = TrimCopy(name_->text().toStdString());
  if (name.empty()) {
    KyShowMessage(GetMsgText("PVSelectionForm", "KYS_Msg_Youmustspecifyanameforthepvcurvestudy"), false);
    return false;
  }
  // The tool is opened before this dialog closes. Without a callback the step is skipped, and the
  // dialog still closes and reports true.
  if (openTool_) openTool_(ps_, name);
  close();
  return true;
}

void TfrmPVStudies::Activate() {
  if (studies_->count() > 0 && studies_->currentItem()) close();
}

void TfrmPVStudies::Destroy() {
  // The program holds one study at a time: the one the list shows goes with it.
  if (studies_->count() > 0) DestroyPVStudyAndTool();
  // Also guards the next press: with the list empty, Destroy does not ask for the study to be
  // destroyed a second time.
  studies_->clear();
}

// ---- Voltage-stability test ----

TfrmTestVStab::TfrmTestVStab(QWidget* owner, TPowerSystem& ps) : TRootDialogForm(owner), ps_(ps) {
  setWindowTitle("Experimental Voltage Stability Information");
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  calculate_ = new QPushButton("Calculate", this);
  auto* close = new QPushButton("Close", this);
  buttons->addWidget(calculate_);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  lines_ = new QListWidget(this);
  layout->addWidget(lines_);
  // The list starts empty; nothing is computed until the button is pressed.
  connect(calculate_, &QPushButton::clicked, this, [this] { Calculate(); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
}

// Adds ten lines per call below those already there, so results before and after a change in the
// case can be compared. With fewer than ten eligible buses the filler pairs are shown as well, as
// lines with index 0.
void TfrmTestVStab::Calculate() {
  for (const auto& [index, value] : TopVoltageStabilityBuses(ps_))
    lines_->addItem(QString::fromStdString(IntToStrWidth(index, 4) + " " + FormatRealWithDecimals(7, 4, value)));
}

}  // namespace ky
