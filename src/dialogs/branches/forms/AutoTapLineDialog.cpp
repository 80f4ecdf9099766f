/*
 * Builds the window for splitting a line at a new bus and turns what is entered into one tap
 * request. The constructor lays out the widgets and connects their signals; SetInitial then
 * preselects a line, a position and a default bus number. The chooser holds the current line, and
 * ChosenLine reads it from there each time, so no copy of the selection can go stale. TapBtnClick
 * checks the number and the line, runs the tap and closes the window only on success, leaving the
 * resulting bus numbers in members for the caller to read after the dialog ends.
 */
#include "dialogs/branches/forms/AutoTapLineDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "case/tools/TapLine.h"
#include "dialogs/branches/BranchEditor.h"
#include "dialogs/forms/DialogWidgets.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"

namespace ky {

namespace {

constexpr const char* kUnit = "AutoTapLineForm";

std::u16string Msg(std::string_view key) { return GetMsgText(kUnit, key); }

// A radio group "Same as Near", "Same as Far", "Specify:" with its number spin and "Find".
QGroupBox* GroupChoice(QWidget* parent, const char* title, const char* name, QRadioButton* (&choices)[3],
                       QSpinBox*& number, QWidget*& find) {
  // Radio buttons exclude each other among the children of one parent, so the area and the zone
  // choices each need a box of their own to stay independent.
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(name);
  auto* grid = new QGridLayout(box);
  const char* texts[3] = {"Same as Near", "Same as Far", "Specify:"};
  for (int i = 0; i < 3; ++i) {
    choices[i] = new QRadioButton(texts[i], box);
    grid->addWidget(choices[i], i, 0);
  }
  choices[0]->setChecked(true);
  number = new QSpinBox(box);
  number->setRange(1, 999);
  // The toggled handlers are connected only after this function has run, so the state matching the
  // first choice, with nothing to specify, is set by hand here and on the button.
  number->setEnabled(false);
  auto* button = new QPushButton("Find", box);
  button->setEnabled(false);
  find = button;
  grid->addWidget(number, 2, 1);
  grid->addWidget(button, 2, 2);
  return box;
}

// Tests the third button first, then the second; any other state counts as the near bus's group,
// so there is always a valid choice.
TTapGroupChoice ChoiceOf(QRadioButton* const (&choices)[3]) {
  if (choices[2]->isChecked()) return TTapGroupChoice::Specified;
  return choices[1]->isChecked() ? TTapGroupChoice::SameAsFar : TTapGroupChoice::SameAsNear;
}

}  // namespace

TAutoTapLineDlg::TAutoTapLineDlg(TPowerSystem& ps, QWidget* owner) : QDialog(owner), ps_(ps) {
  setObjectName("AutoTapLineDlg");
  setWindowTitle("Auto Tap Transmission Line");
  auto* top = new QVBoxLayout(this);

  // The chooser lists the near buses and the lines at the one chosen.
  auto* chooserPanel = new QFrame(this);
  chooserPanel->setObjectName("ChooserPanel");
  chooserPanel->setMinimumSize(460, 240);
  chooser_ = new TfrmReturnObject(this, &ps_, &TTRLine::StaticClass());
  chooser_->EmbedInPanel(chooserPanel);
  chooser_->Initialize();
  chooser_->HideFilterSearchAndNumberPanels();
  chooser_->SetPairMode(true);
  chooser_->ChangeObjectClass(&ps_, &TTRLine::StaticClass());
  // LineChosen uses treatMS_, which is still null at this point. The callback is therefore set
  // after the calls that fill the chooser, and the first LineChosen is made by hand at the end of
  // the constructor.
  chooser_->SetCallback([this](TKyObject*) { LineChosen(); });
  top->addWidget(chooserPanel, 1);

  auto* bus = new QGridLayout;
  busNum_ = new QSpinBox(this);
  busNum_->setObjectName("BusNum");
  // A spin box stops at 99 by default, so the range has to be widened before any larger bus number
  // is set, or the value would be clamped.
  busNum_->setRange(1, std::numeric_limits<int>::max());
  busName_ = NamedEdit(this, "BusName");
  percent_ = new QDoubleSpinBox(this);
  percent_->setObjectName("PercentSpin");
  percent_->setDecimals(1);
  // With one decimal, 99.9 is the last position before the far bus, so 100 % cannot be entered.
  percent_->setRange(0, 99.9);
  percent_->setSingleStep(1);
  percent_->setValue(50);
  percent_->setSuffix(" %");
  bus->addWidget(new QLabel("New Bus Number:", this), 0, 0);
  bus->addWidget(busNum_, 0, 1);
  bus->addWidget(new QLabel("New Bus Name:", this), 1, 0);
  bus->addWidget(busName_, 1, 1);
  bus->addWidget(new QLabel("Position along line:", this), 2, 0);
  bus->addWidget(percent_, 2, 1);
  top->addLayout(bus);

  auto* groups = new QHBoxLayout;
  groups->addWidget(GroupChoice(this, "New Bus Area", "AreaGroup", area_, areaNum_, findArea_));
  groups->addWidget(GroupChoice(this, "New Bus Zone", "ZoneGroup", zone_, zoneNum_, findZone_));
  top->addLayout(groups);

  auto* shunts = new QGroupBox("Shunt Model", this);
  shunts->setObjectName("ShuntModel");
  auto* shuntRows = new QVBoxLayout(shunts);
  shunt_[0] = new QRadioButton("Use Line Shunts", shunts);
  shunt_[1] = new QRadioButton("Convert to Capacitance in line PI model", shunts);
  shunt_[1]->setChecked(true);
  shuntRows->addWidget(shunt_[0]);
  shuntRows->addWidget(shunt_[1]);
  top->addWidget(shunts);
  treatMS_ = new QCheckBox("Treat sections as multi-section line", this);
  treatMS_->setObjectName("TreatMS");
  top->addWidget(treatMS_);

  auto* buttons = new QDialogButtonBox(this);
  auto* tap = buttons->addButton("Tap", QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  buttons->addButton(QDialogButtonBox::Help);
  top->addWidget(buttons);

  // The button's accept role does not close the dialog, because the box's accepted signal is not
  // connected. Closing is left to TapBtnClick, which can keep the window open after a refusal.
  connect(tap, &QPushButton::clicked, this, [this] { TapBtnClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A change of choice toggles two buttons, the one released and the one pressed, so the handler
  // runs twice. It reads the final state of "Specify:" instead of counting calls, which makes the
  // repeat harmless.
  for (QRadioButton* r : area_) connect(r, &QRadioButton::toggled, this, [this] { AreaGroupClick(); });
  for (QRadioButton* r : zone_) connect(r, &QRadioButton::toggled, this, [this] { ZoneGroupClick(); });
  connect(treatMS_, &QCheckBox::clicked, this, [this] { TreatMSClick(); });
  // Leaves the number as it was when nothing is chosen or the object is no bus group. The click
  // handlers below hold their own copy of this lambda, since the local one ends with the
  // constructor.
  auto chooseGroup = [this](const TKyObjectClass& cls, QSpinBox* spin) {
    if (TKyObject* chosen = ChooseObjectOfClass(&ps_, &cls, this))
      if (auto* group = dynamic_cast<TBusGroup*>(chosen)) spin->setValue(group->GetNumber());
  };
  connect(static_cast<QPushButton*>(findArea_), &QPushButton::clicked, this,
          [this, chooseGroup] { chooseGroup(TArea::StaticClass(), areaNum_); });
  connect(static_cast<QPushButton*>(findZone_), &QPushButton::clicked, this,
          [this, chooseGroup] { chooseGroup(TZone::StaticClass(), zoneNum_); });
  LineChosen();
}

// The line is chosen with its from bus as the near bus, so the given percent, counted from the
// from bus, can go into the position field unchanged.
void TAutoTapLineDlg::SetInitial(TTRLine* line, double percent) {
  percent_->setValue(percent);
  ChooseLine(line, 0);
  busNum_->setValue(DefaultTapBusNumber(ps_, line));
}

void TAutoTapLineDlg::ChooseLine(TTRLine* line, int nearEnd) {
  // A line lacking either end bus cannot be shown as a pair, so the chooser keeps its selection.
  // LineChosen still runs and sets the check box for whatever is selected.
  if (line && line->GetFromBus() && line->GetToBus())
    chooser_->SelectObjectPair(nearEnd == 1 ? line->GetToBus() : line->GetFromBus(), line);
  LineChosen();
}

TTRLine* TAutoTapLineDlg::ChosenLine(TBus** nearBus) const {
  TKyObject* nearObject = nullptr;
  auto* line = dynamic_cast<TTRLine*>(chooser_->GetSelectedPair(nearObject));
  auto* bus = dynamic_cast<TBus*>(nearObject);
  // The near object may be missing or may not be an end of this line; the from bus then stands in,
  // so the position is measured from a real end. Without a line the near bus is reported as null
  // too.
  if (line && bus != line->GetFromBus() && bus != line->GetToBus()) bus = line->GetFromBus();
  if (nearBus) *nearBus = line ? bus : nullptr;
  return line;
}

void TAutoTapLineDlg::LineChosen() {
  // A section of a multi-section line joins that line.
  const TTRLine* line = ChosenLine();
  const bool section = line && line->GetMSLine() != nullptr;
  treatMS_->setEnabled(!section);
  // Setting the box from code emits no clicked signal, so rememberedMS_ keeps the user's own
  // choice. For example, tick the box, select a section and it clears; select an ordinary line
  // again and the tick returns.
  treatMS_->setChecked(section ? false : rememberedMS_);
}

void TAutoTapLineDlg::AreaGroupClick() {
  const bool specify = area_[2]->isChecked();
  areaNum_->setEnabled(specify);
  findArea_->setEnabled(specify);
}

void TAutoTapLineDlg::ZoneGroupClick() {
  const bool specify = zone_[2]->isChecked();
  zoneNum_->setEnabled(specify);
  findZone_->setEnabled(specify);
}

// Runs on user clicks alone, which is what keeps the forced clearing for a section out of the
// remembered choice.
void TAutoTapLineDlg::TreatMSClick() {
  if (treatMS_->isEnabled()) rememberedMS_ = treatMS_->isChecked();
}

void TAutoTapLineDlg::TapBtnClick() {
  const int number = busNum_->value();
  // Checked before the line is looked at, so a number in use is reported even when no line is
  // chosen.
  if (ps_.GetBusByNumber(number)) {
    port_->ShowMessage(Msg("KYS_Msg_BusNumberAlreadyExists:1") + UTF8ToWide(std::to_string(number)) +
                       Msg("KYS_Msg_BusNumberAlreadyExists:2"));
    return;
  }
  TBus* nearBus = nullptr;
  TTRLine* line = ChosenLine(&nearBus);
  if (!line) {
    port_->ShowMessage(Msg("KYS_Msg_LineSpecDoesNotExist"));
    return;
  }
  TTapRequest request;
  request.Number = number;
  request.Name = TrimBlank(EditText(busName_));
  request.ShuntModel = shunt_[0]->isChecked() ? KyTapShuntsAsLineShunts : KyTapShuntsInPiModel;
  // A section of a multi-section line has the box disabled, and the request then asks for no new
  // multi-section line.
  request.MakeMSLine = treatMS_->isEnabled() && treatMS_->isChecked();
  // The partly filled request goes in as the base and comes back completed with position, area and
  // zone. Both spin values are passed whatever the choice is; ChoiceOf tells whether they count.
  request = TapRequestFromNearBus(*line, nearBus, percent_->value(), ChoiceOf(area_), areaNum_->value(),
                                  ChoiceOf(zone_), zoneNum_->value(), request);
  // Read before the tap, so they are the ends of the line as it stood, whatever the tap does to
  // it. A missing end gives 0.
  const std::int32_t fromNumber = line->GetFromBus() ? line->GetFromBus()->GetBusNum() : 0;
  const std::int32_t toNumber = line->GetToBus() ? line->GetToBus()->GetBusNum() : 0;
  const TTapResult result = TapTransmissionLine(ps_, line, request);
  switch (result.Refusal) {
    case TTapRefusal::None:
      // The results are stored before accept, so they are in place when the caller's exec returns.
      // The cases below return without accept and leave tapDone_ as it was.
      tapDone_ = true;
      tapBus_ = result.Bus ? result.Bus->GetBusNum() : 0;
      tappedFrom_ = fromNumber;
      tappedTo_ = toNumber;
      accept();
      return;
    case TTapRefusal::NumberInUse:
    case TTapRefusal::NoLine:
      port_->ShowMessage(Msg("KYS_Msg_LineSpecDoesNotExist"));
      return;
    case TTapRefusal::TooManyBuses: port_->ShowMessage(Msg("KYS_Msg_MaxNumberOfBuses")); return;
    case TTapRefusal::NotALine: port_->ShowMessage(Msg("KYS_Msg_CannotTapTransformer")); return;
    case TTapRefusal::PositionOutside: port_->ShowMessage(Msg("KYS_Msg_PositionOutsideLine")); return;
    case TTapRefusal::MSLineFull: port_->ShowMessage(Msg("KYS_Msg_MultiSectionLineFull")); return;
  }
}

}  // namespace ky
