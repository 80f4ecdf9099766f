/*
 * Builds the option dialogs of the bus voltage gauge and the branch gauge and moves their values
 * between controls and plain value structs. A caller runs Fill, then exec, and reads Values after
 * acceptance. OK goes to TryAccept, which reads the controls, has the values checked against the
 * case, and either shows the message and stays open or writes the checked values back and closes.
 * The Find buttons fill the key boxes from a record picked in the grid front end. Small helpers
 * shared by both dialogs make the spin rows, the button box and the colour display.
 */
#include "oneline/casepies/forms/GaugeOptionsDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/casepies/LinePieDialogValues.h"
#include "oneline/forms/CustomColorDialog.h"
#include "oneline/forms/QtCanvas.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

std::string S(const QLineEdit* edit) { return edit->text().toStdString(); }

// An edit with its two spin buttons, which step it by the step the function gives at the
// click (by 0.01 within 0..2 without one).
QWidget* SpinRow(QLineEdit*& edit, QToolButton*& up, QToolButton*& down,
                 std::function<TGaugeSpinStep()> stepOf = {}) {
  // The row has no parent yet; it gets one when the caller adds it to a form layout. The edit and
  // buttons are handed out through the reference parameters so that a dialog can keep them.
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  edit = new QLineEdit;
  up = new QToolButton;
  up->setArrowType(Qt::UpArrow);
  down = new QToolButton;
  down->setArrowType(Qt::DownArrow);
  layout->addWidget(edit, 1);
  layout->addWidget(up);
  layout->addWidget(down);
  // Both buttons share one handler that differs only in direction, 1 for up and -1 for down. The
  // edit pointer is captured by value, because the reference parameter is gone by the time of a
  // click. stepOf is called at each click, so a step that depends on other controls follows their
  // present state.
  for (auto [button, direction] : {std::pair{up, 1}, std::pair{down, -1}})
    QObject::connect(button, &QToolButton::clicked, edit, [edit, d = direction, stepOf] {
      edit->setText(Q(StepGaugeDialogValue(edit->text().toStdString(), d, stepOf ? stepOf() : TGaugeSpinStep{})));
    });
  return row;
}

// For rows whose buttons the dialog does not need to reach later; the two pointers are dropped,
// while the row widget keeps the buttons.
QWidget* SpinRow(QLineEdit*& edit, std::function<TGaugeSpinStep()> stepOf = {}) {
  QToolButton* up = nullptr;
  QToolButton* down = nullptr;
  return SpinRow(edit, up, down, std::move(stepOf));
}

// OK runs the given function instead of QDialog::accept, so the dialog stays open until that
// function accepts it. Cancel rejects directly, without a check.
QDialogButtonBox* OkCancel(QDialog* dialog, const std::function<void()>& ok) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, ok);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

// The colour is shown as the edit's background, for example "background-color: #ff0000;" for red.
// The edit's text carries nothing; the dialog keeps the number in its own field.
void ShowColor(QLineEdit* edit, std::int32_t color) {
  edit->setStyleSheet(QString("background-color: %1;").arg(TKyQtCanvas::ToQColor(color).name()));
}

// Gives the chooser plain pointers to the case's buses, which the list does not own. Without a
// case the list is empty.
std::vector<TKyObject*> BusRecords(const TPowerSystem* ps) {
  std::vector<TKyObject*> records;
  if (ps)
    for (TBus* bus : ps->Buses()) records.push_back(bus);
  return records;
}

}  // namespace

TfrmVoltageGaugeOptions::TfrmVoltageGaugeOptions(QWidget* owner, TPowerSystem* ps)
    : TRootDialogNonKyForm(owner), ps_(ps) {
  setWindowTitle("Voltage Gauge Options");
  auto* layout = new QVBoxLayout(this);

  auto* busBox = new QGroupBox("Bus");
  auto* busGrid = new QGridLayout(busBox);
  BusNumber = new QLineEdit;
  BusName = new QLineEdit;
  FindButton = new QPushButton("Find ...");
  busGrid->addWidget(new QLabel("Bus #"), 0, 0);
  busGrid->addWidget(BusNumber, 0, 1);
  busGrid->addWidget(new QLabel("Name"), 0, 2);
  busGrid->addWidget(BusName, 0, 3);
  busGrid->addWidget(FindButton, 0, 4);
  busGrid->setColumnStretch(3, 1);
  layout->addWidget(busBox);
  QObject::connect(FindButton, &QPushButton::clicked, this, [this] {
    // The cast gives null when no bus was chosen, and the boxes then keep what they had. The
    // choice only fills the boxes; it is checked on OK like typed text.
    if (auto* bus = dynamic_cast<TBus*>(KyGridFrontEnd().ChooseObject(BusRecords(ps_)))) {
      BusNumber->setText(QString::number(bus->GetBusNum()));
      BusName->setText(Q(bus->GetName()));
    }
  });

  auto* levels = new QGroupBox("Voltage levels ");
  auto* levelForm = new QFormLayout(levels);
  // The buttons of the minimum and maximum rows are kept in members because they are disabled
  // together with their edits. The target has no such need: it stays editable while limit
  // monitoring supplies the limits.
  levelForm->addRow("Minimum", SpinRow(Minimum, MinimumUp, MinimumDown));
  levelForm->addRow("Target", SpinRow(Target));
  levelForm->addRow("Maximum", SpinRow(Maximum, maximumUp_, maximumDown_));
  UseLimitMonitoring = new QCheckBox("Set Limits According to Current Limit Monitoring Settings");
  levelForm->addRow(UseLimitMonitoring);
  // Checking the box means the limits come from elsewhere, hence the negation: checked true
  // disables the limit controls.
  QObject::connect(UseLimitMonitoring, &QCheckBox::toggled, this,
                   [this](bool checked) { SetLimitControlsEnabled(!checked); });
  layout->addWidget(levels);

  auto* look = new QGroupBox("Display");
  auto* lookForm = new QFormLayout(look);
  FillColor = new QLineEdit;
  FillColor->setReadOnly(true);
  auto* colorButton = new QPushButton("...");
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(FillColor, 1);
  colorRow->addWidget(colorButton);
  lookForm->addRow("Fill color", colorRow);
  QObject::connect(colorButton, &QPushButton::clicked, this, [this] {
    // An empty result leaves both the stored colour and its display unchanged.
    if (const std::optional<std::int32_t> color = KyExecuteColorDialog(this, fillColor_)) {
      fillColor_ = *color;
      ShowColor(FillColor, fillColor_);
    }
  });
  Anchored = new QCheckBox("Anchored");
  lookForm->addRow(Anchored);
  DisplaySize = new QDoubleSpinBox;
  DisplayWidth = new QDoubleSpinBox;
  // The range must be set before Fill, because a QDoubleSpinBox clamps what it is given and its
  // default upper bound is 99.99: a size of 150 would turn into 99.99. Values are also rounded to
  // the 2 decimals set here.
  for (QDoubleSpinBox* box : {DisplaySize, DisplayWidth}) {
    box->setDecimals(2);
    box->setRange(0, 9999999);
    box->setSingleStep(1);
  }
  lookForm->addRow("Display Size  ", DisplaySize);
  lookForm->addRow("Display Width", DisplayWidth);
  layout->addWidget(look);
  layout->addWidget(OkCancel(this, [this] { TryAccept(); }));
}

void TfrmVoltageGaugeOptions::SetLimitControlsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{Minimum, Maximum, MinimumUp, MinimumDown, maximumUp_, maximumDown_})
    w->setEnabled(enabled);
}

// Loads every control from the values; TryAccept also uses it to put the checked values back.
void TfrmVoltageGaugeOptions::Fill(const TVoltageGaugeDialogValues& v) {
  BusNumber->setText(Q(v.BusNumber));
  BusName->setText(Q(v.BusName));
  UseLimitMonitoring->setChecked(v.UseLimitMonitoring);
  // A check box emits toggled only when its state changes, so the controls are set here directly
  // and do not depend on the signal.
  SetLimitControlsEnabled(!v.UseLimitMonitoring);
  Minimum->setText(Q(v.Minimum));
  Target->setText(Q(v.Target));
  Maximum->setText(Q(v.Maximum));
  fillColor_ = v.FillColor;
  ShowColor(FillColor, fillColor_);
  Anchored->setChecked(v.Anchored);
  DisplaySize->setValue(v.DisplaySize);
  DisplayWidth->setValue(v.DisplayWidth);
}

// The colour comes from fillColor_, since its edit holds no text; the other values are read from
// the controls. The limits stay text, as typed, until the check.
TVoltageGaugeDialogValues TfrmVoltageGaugeOptions::Values() const {
  TVoltageGaugeDialogValues v;
  v.BusNumber = S(BusNumber);
  v.BusName = S(BusName);
  v.UseLimitMonitoring = UseLimitMonitoring->isChecked();
  v.Minimum = S(Minimum);
  v.Target = S(Target);
  v.Maximum = S(Maximum);
  v.FillColor = fillColor_;
  v.Anchored = Anchored->isChecked();
  v.DisplaySize = DisplaySize->value();
  v.DisplayWidth = DisplayWidth->value();
  return v;
}

bool TfrmVoltageGaugeOptions::TryAccept() {
  // The check works on this local copy and may change it, which is why the texts are written back
  // to the boxes from v.
  TVoltageGaugeDialogValues v = Values();
  const std::string message = CheckVoltageGaugeDialogValues(ps_, v);
  // The bus boxes show the bus the check found, also when a later check fails.
  BusNumber->setText(Q(v.BusNumber));
  BusName->setText(Q(v.BusName));
  if (!message.empty()) {
    KyShowMessageOK(UTF8ToWide(message));
    return false;
  }
  // The caller reads Values from the controls after the dialog closes, so the checked values must
  // be in them before accept.
  Fill(v);
  accept();
  return true;
}

TfrmLineGaugeOptions::TfrmLineGaugeOptions(QWidget* owner, TPowerSystem* ps) : TRootDialogNonKyForm(owner), ps_(ps) {
  setWindowTitle("Line Gauge Options");
  auto* layout = new QVBoxLayout(this);

  auto* keys = new QGroupBox("Line/Transformer");
  auto* keyGrid = new QGridLayout(keys);
  FromNumber = new QLineEdit;
  FromName = new QLineEdit;
  ToNumber = new QLineEdit;
  ToName = new QLineEdit;
  Circuit = new QLineEdit;
  // The edit cuts longer text, also text set by code: "ABC" would show as "AB".
  Circuit->setMaxLength(2);
  FindButton = new QPushButton("Find ...");
  keyGrid->addWidget(new QLabel("Number"), 0, 1);
  keyGrid->addWidget(new QLabel("Name"), 0, 2);
  keyGrid->addWidget(new QLabel("From Bus"), 1, 0);
  keyGrid->addWidget(FromNumber, 1, 1);
  keyGrid->addWidget(FromName, 1, 2);
  keyGrid->addWidget(new QLabel("To Bus"), 2, 0);
  keyGrid->addWidget(ToNumber, 2, 1);
  keyGrid->addWidget(ToName, 2, 2);
  keyGrid->addWidget(new QLabel("Circuit"), 3, 0);
  keyGrid->addWidget(Circuit, 3, 1);
  keyGrid->addWidget(FindButton, 3, 2, Qt::AlignRight);
  keyGrid->setColumnStretch(2, 1);
  layout->addWidget(keys);
  QObject::connect(FindButton, &QPushButton::clicked, this, [this] {
    std::vector<TKyObject*> branches;
    // The branches form a linked list in the case, walked from the first until null. Without a
    // case the chooser gets an empty list.
    if (ps_)
      for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) branches.push_back(b);
    auto* branch = dynamic_cast<TTRLine*>(KyGridFrontEnd().ChooseObject(branches));
    if (!branch) return;
    const TBus* from = branch->GetFromBus();
    const TBus* to = branch->GetToBus();
    // A branch may lack a bus at either end; that end's boxes are then cleared, so nothing of an
    // earlier choice stays beside the new one.
    FromNumber->setText(from ? QString::number(from->GetBusNum()) : QString());
    FromName->setText(from ? Q(from->GetName()) : QString());
    ToNumber->setText(to ? QString::number(to->GetBusNum()) : QString());
    ToName->setText(to ? Q(to->GetName()) : QString());
    Circuit->setText(Q(branch->GetCircuit()));
  });

  auto* ratings = new QGroupBox("MW Rating values ");
  auto* ratingForm = new QFormLayout(ratings);
  // The limits are in the units of the chosen style: they step by its step and bounds.
  const auto stepOf = [this] { return LineGaugeSpinStep(Style->checkedId(), windowStyle_); };
  ratingForm->addRow("Minimum", SpinRow(Minimum, stepOf));
  ratingForm->addRow("Maximum", SpinRow(Maximum, stepOf));
  UseLimitMonitoring = new QCheckBox("Set Limits According to Current Limit Monitoring Settings");
  ratingForm->addRow(UseLimitMonitoring);
  QObject::connect(UseLimitMonitoring, &QCheckBox::toggled, this, [this](bool checked) {
    Minimum->setEnabled(!checked);
    Maximum->setEnabled(!checked);
  });
  Anchored = new QCheckBox("Anchored");
  ratingForm->addRow(Anchored);
  layout->addWidget(ratings);

  auto* styleGroup = new QGroupBox("Style");
  auto* styleGrid = new QGridLayout(styleGroup);
  Style = new QButtonGroup(this);
  // The index serves as button id and as place in two columns, filled row by row: item 5 goes to
  // row 2, column 1, and item 6 stands alone in row 3. Fill and Values rely on the id being the
  // style item.
  for (int i = 0; i < 7; ++i) {
    auto* button = new QRadioButton(KyLinePieStyleItems[i]);
    Style->addButton(button, i);
    styleGrid->addWidget(button, i / 2, i % 2);
  }
  layout->addWidget(styleGroup);
  layout->addWidget(new QLabel("* recommended setting"));
  layout->addWidget(OkCancel(this, [this] { TryAccept(); }));
}

void TfrmLineGaugeOptions::Fill(const TLineGaugeDialogValues& v) {
  // No control shows the window's style; it is kept for the spin step, which depends on it as well
  // as on the checked style.
  windowStyle_ = v.WindowStyle;
  FromNumber->setText(Q(v.FromNumber));
  FromName->setText(Q(v.FromName));
  ToNumber->setText(Q(v.ToNumber));
  ToName->setText(Q(v.ToName));
  Circuit->setText(Q(v.Circuit));
  UseLimitMonitoring->setChecked(v.UseLimitMonitoring);
  Minimum->setEnabled(!v.UseLimitMonitoring);
  Maximum->setEnabled(!v.UseLimitMonitoring);
  Minimum->setText(Q(v.Minimum));
  Maximum->setText(Q(v.Maximum));
  Anchored->setChecked(v.Anchored);
  // An item outside 0..6 has no button, so the group then keeps its present choice.
  if (QAbstractButton* b = Style->button(v.StyleItem)) b->setChecked(true);
}

TLineGaugeDialogValues TfrmLineGaugeOptions::Values() const {
  TLineGaugeDialogValues v;
  v.FromNumber = S(FromNumber);
  v.FromName = S(FromName);
  v.ToNumber = S(ToNumber);
  v.ToName = S(ToName);
  v.Circuit = S(Circuit);
  v.UseLimitMonitoring = UseLimitMonitoring->isChecked();
  v.Minimum = S(Minimum);
  v.Maximum = S(Maximum);
  v.Anchored = Anchored->isChecked();
  // checkedId is -1 while no button is checked; that is reported as item 0.
  v.StyleItem = Style->checkedId() < 0 ? 0 : Style->checkedId();
  return v;
}

bool TfrmLineGaugeOptions::TryAccept() {
  TLineGaugeDialogValues v = Values();
  const std::string message = CheckLineGaugeDialogValues(ps_, v);
  // The bus boxes are refreshed before the message is looked at, so a failed check also leaves
  // them showing what it put into v. The circuit is not among them and is rewritten only by Fill
  // on success.
  for (auto [edit, text] : {std::pair{FromNumber, &v.FromNumber}, std::pair{FromName, &v.FromName},
                            std::pair{ToNumber, &v.ToNumber}, std::pair{ToName, &v.ToName}})
    edit->setText(Q(*text));
  if (!message.empty()) {
    KyShowMessageOK(UTF8ToWide(message));
    return false;
  }
  Fill(v);
  accept();
  return true;
}

}  // namespace ky
