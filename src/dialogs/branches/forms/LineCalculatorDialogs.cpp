/*
 * Runs two line dialogs: a calculator that keeps a line's per-length electrical values and its
 * per-unit values in step, and a form for a single line shunt. In the calculator the edits and
 * grids themselves hold the values; a change on one side is converted with bases_ and written to
 * the other, while busy_ stops those writes from starting the opposite conversion. The shunt form
 * saves into a vector of copies or into the case, depending on which constructor ran. The last
 * functions move shunts between a working list's objects and such copies around a run of that
 * form.
 */
#include "dialogs/branches/forms/LineCalculatorDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

#include "dialogs/forms/BranchLimitArrayGrid.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/LineParameterCalculator.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

double Value(const QLineEdit* edit) { return ReadEntryNumberDef(edit->text().toStdString(), 0); }

// The rounded text is also what the next conversion reads, since the edits are the only store of
// these values. With 3 decimals a length of 16.09344 is used as 16.093 from then on.
void SetValue(QLineEdit* edit, double value, int decimals = 6) {
  edit->setText(Q(TrimBlank(EntryText(0, decimals, value))));
}

constexpr const char* kLineCalculatorDialogsUnit = "ImpedanceCalculator";

// The double-headed arrow between the calculator's two halves: its heads are equilateral
// over the picture's height, its shaft a quarter of that height thick.
class TArrowPicture : public QWidget {
 public:
  explicit TArrowPicture(QWidget* parent) : QWidget(parent) {
    setObjectName("imageArrow");
    setFixedSize(49, 17);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // The last pixel is at width - 1, so the 49 by 17 picture gives w = 48 and h = 16. A head with
    // side 16 is sqrt(3) * 16 / 2 = 13.86 long, and the shaft runs from 3 * 16 / 8 = 6 to 5 * 16 /
    // 8 = 10.
    const double w = width() - 1, h = height() - 1, head = std::sqrt(3.0) * h / 2;
    const auto at = [](double x, double y) { return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))); };
    const QPolygon arrow({at(0, h / 2), at(head, h), at(head, 5 * h / 8), at(w - head, 5 * h / 8), at(w - head, h),
                          at(w, h / 2), at(w - head, 0), at(w - head, 3 * h / 8), at(head, 3 * h / 8), at(head, 0)});
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
  }
};

}  // namespace

// Fills the per-unit side from v, derives the electrical side from it and only then connects the
// signals. The conversions read the edits, the grids and bases_, so all of them have to be ready
// before PerUnitToElectrical runs.
TfrmPerUnitImpedanceCalculator::TfrmPerUnitImpedanceCalculator(QWidget* owner, const TImpedanceCalculatorValues& v)
    : QDialog(owner) {
  setObjectName("PerUnitImpedanceCalculator");
  setWindowTitle("Line Per Unit Impedance Calculator");
  setProperty("helpContext", 1224);
  busy_ = true;
  noneSpecified_ = GetMsgText(kLineCalculatorDialogsUnit, "KYS_Cap_NoneSpecified");
  auto* layout = new QVBoxLayout(this);
  auto* basesBox = new QGroupBox("Bases", this);
  auto* bl = new QGridLayout(basesBox);
  powerBase_ = NamedEdit(basesBox, "edPowerBase", true);
  // The sign of KV serves only as a flag for this edit; the base is its absolute value, so -138
  // and 138 both calculate with 138 kV.
  voltageBase_ = NamedEdit(basesBox, "rseVoltageBase", v.KV >= 0);
  zBase_ = NamedEdit(basesBox, "edImpedanceBase", true);
  yBase_ = NamedEdit(basesBox, "edAdmittanceBase", true);
  bl->addWidget(new QLabel("Power Base (MVA)", basesBox), 0, 0);
  bl->addWidget(powerBase_, 0, 1);
  bl->addWidget(new QLabel("Voltage Base (kV)", basesBox), 0, 2);
  bl->addWidget(voltageBase_, 0, 3);
  bl->addWidget(new QLabel("Impedance Base (Ohms)", basesBox), 1, 0);
  bl->addWidget(zBase_, 1, 1);
  bl->addWidget(new QLabel("Admittance Base (Mhos)", basesBox), 1, 2);
  bl->addWidget(yBase_, 1, 3);
  layout->addWidget(basesBox);

  auto* lengthRow = new QHBoxLayout;
  distance_ = NamedEdit(this, "rseDistance");
  lengthRow->addWidget(new QLabel("Line Length", this));
  lengthRow->addWidget(distance_);
  units_ = new QButtonGroup(this);
  auto* miles = new QRadioButton("miles", this);
  auto* km = new QRadioButton("kilometers", this);
  units_->addButton(miles, 0);
  units_->addButton(km, 1);
  lengthRow->addWidget(miles);
  lengthRow->addWidget(km);
  lengthRow->addSpacing(20);
  lengthRow->addWidget(new QLabel("When changing convert:", this));
  convertPU_ = new QRadioButton("PU/MVA --->", this);
  convertPU_->setObjectName("rbConvertPU");
  convertElectrical_ = new QRadioButton("<--- Electrical", this);
  convertElectrical_->setObjectName("rbConvertElectrical");
  auto* direction = new QButtonGroup(this);
  direction->addButton(convertPU_);
  direction->addButton(convertElectrical_);
  convertPU_->setChecked(true);
  lengthRow->addWidget(convertPU_);
  lengthRow->addWidget(convertElectrical_);
  lengthRow->addStretch();
  layout->addLayout(lengthRow);

  auto* halves = new QHBoxLayout;
  auto* actual = new QGroupBox("Actual Impedance and Current Limits", this);
  auto* al = new QGridLayout(actual);
  rOhm_ = NamedEdit(actual, "rseROhm");
  xOhm_ = NamedEdit(actual, "rseXOhm");
  bMho_ = NamedEdit(actual, "rseBMho");
  gMho_ = NamedEdit(actual, "rseGMho");
  const char* const perLength[4] = {"labROhm", "labXOhm", "labBMho", "labGMho"};
  QLineEdit* const perLengthEdits[4] = {rOhm_, xOhm_, bMho_, gMho_};
  for (int i = 0; i < 4; ++i) {
    // The labels stay empty here because their text depends on the length unit; SetUnitCaptions
    // finds them by these object names, so the names in both places have to agree.
    auto* label = new QLabel(actual);
    label->setObjectName(perLength[i]);
    al->addWidget(label, i, 0);
    al->addWidget(perLengthEdits[i], i, 1);
  }
  amps_ = new TBranchLimitArrayGrid(actual, "Amps");
  amps_->setObjectName("AmpsGrid");
  al->addWidget(amps_, 4, 0, 1, 2);
  halves->addWidget(actual);
  halves->addWidget(new TArrowPicture(this), 0, Qt::AlignVCenter);
  auto* perUnit = new QGroupBox("Per Unit Impedance and MVA Limits", this);
  auto* pl = new QGridLayout(perUnit);
  rPu_ = NamedEdit(perUnit, "rseRpu");
  xPu_ = NamedEdit(perUnit, "rseXpu");
  bPu_ = NamedEdit(perUnit, "rseBpu");
  gPu_ = NamedEdit(perUnit, "rseGpu");
  const char* const puLabels[4] = {"R (pu)", "X (pu)", "B (pu)", "G (pu)"};
  QLineEdit* const puEdits[4] = {rPu_, xPu_, bPu_, gPu_};
  for (int i = 0; i < 4; ++i) {
    pl->addWidget(new QLabel(puLabels[i], perUnit), i, 0);
    pl->addWidget(puEdits[i], i, 1);
  }
  mva_ = new TBranchLimitArrayGrid(perUnit, "sss");
  mva_->setObjectName("MVAGrid");
  pl->addWidget(mva_, 4, 0, 1, 2);
  halves->addWidget(perUnit);
  layout->addLayout(halves);

  auto* typeRow = new QFormLayout;
  conductor_ = NamedEdit(this, "eConductorType", true);
  tower_ = NamedEdit(this, "eTowerConfiguration", true);
  typeRow->addRow("Conductor Type", conductor_);
  typeRow->addRow("Tower Configuration", tower_);
  layout->addLayout(typeRow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  auto* outside = buttons->addButton(QString::fromStdU16String(GetMsgText(kLineCalculatorDialogsUnit, "KYS_Cap_CalculatePUImpedances")),
                                     QDialogButtonBox::ActionRole);
  outside->setObjectName("btnRunLintrova");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(outside, &QPushButton::clicked, this, &TfrmPerUnitImpedanceCalculator::RunOutsideCalculator);
  layout->addWidget(buttons);

  bases_.PowerBase = v.PowerBase;
  bases_.VoltageBase = std::fabs(v.KV);
  SetValue(voltageBase_, bases_.VoltageBase, CalculatorDecimals(bases_.VoltageBase));
  SetBases();
  units_->button(v.LengthUnit == 1 ? 1 : 0)->setChecked(true);
  // initialUnit_ keeps the caller's unit for TakeResults, while appliedUnit_ follows the unit the
  // numbers on the form are in.
  initialUnit_ = appliedUnit_ = v.LengthUnit == 1 ? 1 : 0;
  SetUnitCaptions(appliedUnit_);
  mva_->SetLimits(v.RatingsMVA, 1);
  // A length of 0 or less is replaced by 10, so that the per-length values have a line to refer
  // to.
  SetValue(distance_, v.Length > 0 ? v.Length : 10, 3);
  SetValue(rPu_, v.PerUnit.R);
  SetValue(xPu_, v.PerUnit.X);
  SetValue(bPu_, v.PerUnit.B);
  SetValue(gPu_, v.PerUnit.G);
  conductor_->setText(QString::fromStdU16String(v.ConductorType.empty() ? noneSpecified_ : v.ConductorType));
  tower_->setText(QString::fromStdU16String(v.TowerConfiguration.empty() ? noneSpecified_ : v.TowerConfiguration));
  // The flag has to be down before the call, which would otherwise return at once and leave the
  // electrical side blank.
  busy_ = false;
  PerUnitToElectrical();

  // textEdited comes only from the user's typing, not from setText, so these edits do not answer
  // the program's own writes.
  for (QLineEdit* e : {rPu_, xPu_, bPu_, gPu_})
    connect(e, &QLineEdit::textEdited, this, &TfrmPerUnitImpedanceCalculator::PerUnitToElectrical);
  for (QLineEdit* e : {rOhm_, xOhm_, bMho_, gMho_})
    connect(e, &QLineEdit::textEdited, this, &TfrmPerUnitImpedanceCalculator::ElectricalToPerUnit);
  connect(distance_, &QLineEdit::textEdited, this, &TfrmPerUnitImpedanceCalculator::DistanceChanged);
  connect(voltageBase_, &QLineEdit::textEdited, this, &TfrmPerUnitImpedanceCalculator::VoltageBaseChanged);
  connect(units_, &QButtonGroup::idClicked, this, &TfrmPerUnitImpedanceCalculator::UnitClicked);
  // cellChanged also fires when the program fills a cell, so here busy_ is what keeps the two
  // grids from calling each other in turn.
  connect(amps_, &QTableWidget::cellChanged, this, [this] { ElectricalToPerUnit(); });
  connect(mva_, &QTableWidget::cellChanged, this, [this] { PerUnitToElectrical(); });
}

QLineEdit* TfrmPerUnitImpedanceCalculator::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

// Without valid bases the two derived edits are blanked, so no figure from earlier bases remains.
// The voltage edit is left alone, because rewriting it while VoltageBaseChanged handles a
// keystroke would disturb the typing.
void TfrmPerUnitImpedanceCalculator::SetBases() {
  SetValue(powerBase_, bases_.PowerBase, CalculatorDecimals(bases_.PowerBase));
  if (bases_.Valid()) {
    SetValue(zBase_, bases_.Impedance(), CalculatorDecimals(bases_.Impedance()));
    SetValue(yBase_, bases_.Admittance(), CalculatorDecimals(bases_.Admittance()));
  } else {
    zBase_->clear();
    yBase_->clear();
  }
}

// Changes the captions only; the numbers are converted separately by Convert.
void TfrmPerUnitImpedanceCalculator::SetUnitCaptions(int unit) {
  const std::u16string singular = GetMsgText(kLineCalculatorDialogsUnit, unit == 1 ? "KYS_Cap_Km" : "KYS_Cap_Mile");
  auto set = [&](const char* name, const char* key) {
    if (auto* l = findChild<QLabel*>(name)) l->setText(QString::fromStdU16String(GetMsgText(kLineCalculatorDialogsUnit, key) + singular + u")"));
  };
  set("labROhm", "KYS_Cap_ROhmsPer");
  set("labXOhm", "KYS_Cap_XOhmsPer");
  set("labBMho", "KYS_Cap_BMhosPer");
  set("labGMho", "KYS_Cap_GMhosPer");
}

// Recalculates the per-unit side from the electrical side. It leaves at once when busy_ is set, as
// the change then comes from the program's own writes.
void TfrmPerUnitImpedanceCalculator::ElectricalToPerUnit() {
  if (busy_) return;
  busy_ = true;
  const TPerLengthValues v{Value(rOhm_), Value(xOhm_), Value(bMho_), Value(gMho_)};
  // When the conversion gives no result the old per-unit values stay, but the limits below are
  // still converted, since they use the voltage base and not the length.
  if (const auto pu = PerLengthToPerUnit(bases_, v, Value(distance_))) {
    SetValue(rPu_, pu->R);
    SetValue(xPu_, pu->X);
    SetValue(bPu_, pu->B);
    SetValue(gPu_, pu->G);
  }
  const TLimitReading amps = amps_->GetLimits(1);
  TLimitArray mva{};
  // The multiplier is applied after the conversion here and divided out before it in
  // PerUnitToElectrical. The two must stay inverse, or the limits would shift each time they go
  // across and back.
  for (std::size_t i = 0; i < mva.size(); ++i)
    mva[i] = static_cast<float>(AmpsToMVA(amps.Limits[i], bases_.VoltageBase) * PowerUnitMultiplier());
  mva_->SetLimits(mva, 1);
  busy_ = false;
}

// The mirror of ElectricalToPerUnit, with the same guard and the same handling of a missing
// result. It is also the last step after the constructor or the outside calculator has filled the
// per-unit side.
void TfrmPerUnitImpedanceCalculator::PerUnitToElectrical() {
  if (busy_) return;
  busy_ = true;
  const TPerUnitLine pu{Value(rPu_), Value(xPu_), Value(bPu_), Value(gPu_)};
  if (const auto v = PerUnitToPerLength(bases_, pu, Value(distance_))) {
    SetValue(rOhm_, v->R);
    SetValue(xOhm_, v->X);
    SetValue(bMho_, v->BMicro);
    SetValue(gMho_, v->GMicro);
  }
  const TLimitReading mva = mva_->GetLimits(1);
  TLimitArray amps{};
  for (std::size_t i = 0; i < amps.size(); ++i)
    amps[i] = static_cast<float>(MVAToAmps(mva.Limits[i] / PowerUnitMultiplier(), bases_.VoltageBase));
  amps_->SetLimits(amps, 1);
  busy_ = false;
}

// A new length changes the relation between the two sides, so one has to give way. With the
// Electrical choice the per-unit values stand and the per-length ones are recalculated; otherwise
// it is the reverse.
void TfrmPerUnitImpedanceCalculator::DistanceChanged() {
  if (convertElectrical_->isChecked())
    PerUnitToElectrical();
  else
    ElectricalToPerUnit();
}

// The electrical values stand and the per-unit side follows, whichever conversion direction is
// chosen. After an entry of 0 the conversion still runs, with the last positive base.
void TfrmPerUnitImpedanceCalculator::VoltageBaseChanged() {
  const double kv = Value(voltageBase_);
  if (kv > 0) bases_.VoltageBase = kv;  // a base that is not positive is ignored
  SetBases();
  ElectricalToPerUnit();
}

void TfrmPerUnitImpedanceCalculator::Convert(int unit) {
  busy_ = true;
  TPerLengthValues v{Value(rOhm_), Value(xOhm_), Value(bMho_), Value(gMho_)};
  double length = Value(distance_);
  ConvertLengthUnit(v, length, unit == 1);
  SetValue(rOhm_, v.R);
  SetValue(xOhm_, v.X);
  SetValue(bMho_, v.BMicro);
  SetValue(gMho_, v.GMicro);
  SetValue(distance_, length, 3);
  busy_ = false;
}

void TfrmPerUnitImpedanceCalculator::UnitClicked(int unit) {
  if (QAbstractButton* b = units_->button(unit)) b->setChecked(true);
  SetUnitCaptions(unit);
  // Clicking the unit already in force asks nothing. If the user declines, the numbers stay and
  // from now on count in the new unit: 10 miles becomes 10 kilometers.
  if (unit != appliedUnit_) {
    const std::u16string question = GetMsgText(kLineCalculatorDialogsUnit, "KYS_Msg_WouldYouLikeToConvert:1") +
                                    u"Actual Impedance and Current Limits" +
                                    GetMsgText(kLineCalculatorDialogsUnit, "KYS_Msg_WouldYouLikeToConvert:2") + u"Line Length" +
                                    GetMsgText(kLineCalculatorDialogsUnit, "KYS_Msg_WouldYouLikeToConvert:3");
    if (port_->Confirm(question)) Convert(unit);
  }
  // Set whatever the answer was, as the captions already name the new unit.
  appliedUnit_ = unit;
}

// Returns the values in the caller's own length unit, so it first converts the form back, without
// asking. Starting in miles, a form left at 10 kilometers returns 6.214 miles. A second call finds
// the units equal and converts nothing.
TImpedanceCalculatorValues TfrmPerUnitImpedanceCalculator::TakeResults() {
  if (appliedUnit_ != initialUnit_) {
    units_->button(initialUnit_)->setChecked(true);
    SetUnitCaptions(initialUnit_);
    Convert(initialUnit_);
    appliedUnit_ = initialUnit_;
  }
  TImpedanceCalculatorValues v;
  v.PowerBase = bases_.PowerBase;
  v.KV = bases_.VoltageBase;
  v.RatingsMVA = mva_->GetLimits(1).Limits;
  v.Length = Value(distance_);
  v.LengthUnit = initialUnit_;
  v.PerUnit = {Value(rPu_), Value(xPu_), Value(bPu_), Value(gPu_)};
  v.ConductorType = conductor_->text().toStdU16String();
  v.TowerConfiguration = tower_->text().toStdU16String();
  return v;
}

// Sends the form's present figures to the outside calculator and takes over its result only after
// CheckLineParameterResult has accepted it. Until then no widget is changed, so a refusal leaves
// the form as it was.
void TfrmPerUnitImpedanceCalculator::RunOutsideCalculator() {
  ILineParameterCalculator& calculator = LineParameterCalculator();
  std::string error;
  if (!calculator.Available()) {
    port_->ShowMessage(GetMsgText(kLineCalculatorDialogsUnit, "KYS_Cap_LintrovaAvailable_1"));
    return;
  }
  TLineParameterRequest request;
  request.ConductorType = conductor_->text().toStdU16String();
  request.TowerConfiguration = tower_->text().toStdU16String();
  request.Length = Value(distance_);
  request.LengthUnit = appliedUnit_;
  request.KV = bases_.VoltageBase;
  request.PowerBase = bases_.PowerBase;
  request.RatingsMVA = mva_->GetLimits(1).Limits;
  std::optional<TCheckedLineParameters> checked;
  if (const auto result = calculator.Calculate(request, error)) {
    checked = CheckLineParameterResult(*result, result->LengthUnit == 1 ? 1 : 0, error);
    // The check gets 0 for a unit other than 0 or 1, so the unit is tested again here; such a
    // result ends at the message below.
    if (checked && (result->LengthUnit == 0 || result->LengthUnit == 1)) {
      // Filling the MVA grid would otherwise start a conversion while the form is half filled. The
      // flag is released before PerUnitToElectrical, which then derives the electrical side once
      // from the complete set.
      busy_ = true;
      units_->button(result->LengthUnit)->setChecked(true);
      appliedUnit_ = result->LengthUnit;
      SetUnitCaptions(appliedUnit_);
      // A result without a length keeps the one on the form, and missing ratings are treated the
      // same way.
      if (checked->Length) SetValue(distance_, *checked->Length, 3);
      conductor_->setText(QString::fromStdU16String(checked->ConductorType.empty() ? noneSpecified_ : checked->ConductorType));
      tower_->setText(QString::fromStdU16String(checked->TowerConfiguration.empty() ? noneSpecified_ : checked->TowerConfiguration));
      SetValue(rPu_, checked->R);
      SetValue(xPu_, checked->X);
      SetValue(bPu_, checked->B);
      SetValue(gPu_, checked->G);
      if (checked->Ratings) mva_->SetLimits(*checked->Ratings, 1);
      busy_ = false;
      PerUnitToElectrical();
      return;
    }
  }
  port_->ShowMessage(GetMsgText("LinDOpt", "KYS_Msg_CalculatorResultRefused") + UTF8ToWide(error));
}

// ---- Line Shunt Information ----

TLineShuntOptions::TLineShuntOptions(QWidget* owner, std::vector<TLineShuntCopy>& copies, int index,
                                     const std::string& fromBus, const std::string& toBus, const std::string& circuit)
    : QDialog(owner), copies_(&copies), index_(index) {
  // The copies are kept by pointer for OKClick to save into, so the vector has to outlive the
  // dialog.
  Build(fromBus, toBus, circuit, false);
  if (index_ >= 0 && index_ < static_cast<int>(copies.size())) {
    const TLineShuntCopy& c = copies[static_cast<std::size_t>(index_)];
    ShowShunt(c.ID, c.AtFromEnd, c.Status, c.G, c.B);
  } else {
    // An index outside the vector means a new shunt and is reduced to -1, the value
    // ShuntLocationClick tests for. The ID is proposed for the from end, which matches the
    // location box's first entry.
    index_ = -1;
    id_->setText(Q(ProposeLineShuntID(copies, true)));
  }
}

// Works directly on the case. Without a shunt, or with one that has no branch, the form starts a
// new shunt and the user types the line's buses and circuit.
TLineShuntOptions::TLineShuntOptions(QWidget* owner, TPowerSystem& ps, TLineShunts* shunt)
    : QDialog(owner), ps_(&ps), shunt_(shunt) {
  const TTRLine* branch = shunt ? shunt->GetBranch() : nullptr;
  if (branch) {
    Build(std::to_string(branch->GetFromBus()->GetBusNum()), std::to_string(branch->GetToBus()->GetBusNum()),
          TrimBlank(branch->GetCircuit()), false);
    ShowShunt(shunt->GetID(), shunt->IsAtFromEnd(), shunt->GetStatus(), shunt->GetG(), shunt->GetB());
  } else {
    shunt_ = nullptr;
    Build({}, {}, {}, true);
  }
}

// Has to run before ShowShunt, which writes to the widgets made here. Typed opens the line fields
// for input; otherwise the whole box is disabled and only shows the line it was given.
void TLineShuntOptions::Build(const std::string& fromBus, const std::string& toBus, const std::string& circuit,
                              bool typed) {
  setObjectName("LineShuntOptions");
  setWindowTitle("Line Shunt Information");
  setProperty("helpContext", 1223);
  auto* layout = new QVBoxLayout(this);
  idBox_ = new QGroupBox("Line Shunt ID and Location", this);
  auto* il = new QFormLayout(idBox_);
  id_ = NamedEdit(idBox_, "IDnum");
  id_->setMaxLength(2);
  location_ = new QComboBox(idBox_);
  location_->setObjectName("ShuntLocation");
  location_->addItems({"From Bus", "To Bus"});
  il->addRow("ID", id_);
  il->addRow("Location", location_);
  layout->addWidget(idBox_);
  auto* lineBox = new QGroupBox("Line Information", this);
  auto* ll = new QFormLayout(lineBox);
  ll->addRow("From Bus", NamedEdit(lineBox, "EfBusNum", !typed));
  ll->addRow("To Bus", NamedEdit(lineBox, "EtBusNum", !typed));
  ll->addRow("Circuit", NamedEdit(lineBox, "ECircuit", !typed));
  lineBox->findChild<QLineEdit*>("EfBusNum")->setText(Q(fromBus));
  lineBox->findChild<QLineEdit*>("EtBusNum")->setText(Q(toBus));
  lineBox->findChild<QLineEdit*>("ECircuit")->setText(Q(circuit));
  // Set after the text, so a longer circuit is cut to two characters as well.
  lineBox->findChild<QLineEdit*>("ECircuit")->setMaxLength(2);
  lineBox->setEnabled(typed);
  layout->addWidget(lineBox);
  auto* values = new QGroupBox("Line Shunt Parameters", this);
  auto* vl = new QFormLayout(values);
  g_ = NamedEdit(values, "g");
  b_ = NamedEdit(values, "b");
  status_ = new QComboBox(values);
  status_->setObjectName("shuntStatus");
  // The order of the entries is the status code: OKClick saves the index itself, 0 for Open and 1
  // for Closed.
  status_->addItems({"Open", "Closed"});
  status_->setCurrentIndex(1);
  vl->addRow("Conductance (p.u.) G", g_);
  vl->addRow("Susceptance (p.u.) B", b_);
  vl->addRow("Status", status_);
  layout->addWidget(values);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TLineShuntOptions::OKClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // activated is sent only for the user's choice, so the index set by ShowShunt does not bring up
  // a new ID.
  connect(location_, &QComboBox::activated, this, &TLineShuntOptions::ShuntLocationClick);
}

// Any status other than 0 shows as Closed, so a status of 2 would go back to the save as 1.
void TLineShuntOptions::ShowShunt(const std::string& id, bool atFromEnd, std::uint8_t status, float g, float b) {
  idBox_->setEnabled(false);  // an existing shunt keeps its ID and end
  id_->setText(Q(id));
  location_->setCurrentIndex(atFromEnd ? 0 : 1);
  status_->setCurrentIndex(status == 0 ? 0 : 1);
  g_->setText(Q(EntryText(7, 5, g)));
  b_->setText(Q(EntryText(7, 5, b)));
}

QLineEdit* TLineShuntOptions::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

// Proposes an ID for the chosen end, replacing what is in the edit, but only for a new shunt among
// the copies. A shunt for the case gets no proposal.
void TLineShuntOptions::ShuntLocationClick(int location) {
  location_->setCurrentIndex(location);
  if (copies_ && index_ < 0) id_->setText(Q(ProposeLineShuntID(*copies_, location != 1)));
}

// Saves the texts to the store the constructor chose and closes the form only when the save
// returns an empty message. Otherwise the form stays open with the entries intact.
void TLineShuntOptions::OKClick() {
  TLineShuntTexts texts{id_->text().toStdString(), g_->text().toStdString(), b_->text().toStdString(),
                        location_->currentIndex() != 1, static_cast<std::uint8_t>(status_->currentIndex())};
  std::u16string message;
  std::string focus;
  if (copies_) {
    message = SaveLineShuntCopy(*copies_, index_, texts);
    // SaveLineShuntCopy names no edit, so the focus is chosen from the texts: G and B both 0 point
    // to g, while G 0.01 with B 0 points to IDnum.
    focus = (ReadEntryNumberDef(texts.G, 0) == 0 && ReadEntryNumberDef(texts.B, 0) == 0) ? "g" : "IDnum";
  } else {
    const TLineShuntCaseTexts caseTexts{texts, Edit("EfBusNum")->text().toStdString(),
                                        Edit("EtBusNum")->text().toStdString(), Edit("ECircuit")->text().toStdString()};
    message = SaveLineShuntToCase(*ps_, shunt_, caseTexts, focus);
  }
  if (!message.empty()) {
    KyShowMessage(message, false);
    // A name that matches no edit gives null and leaves the focus where it is.
    if (QLineEdit* edit = Edit(focus.c_str())) edit->setFocus();
    return;
  }
  accept();
}

// Returns a reference to the pointer, so callers can both read and set it. It starts as null and
// does not own the list, so whoever sets it has to clear it before the list goes away.
TLineShuntWorkingList*& ActiveLineShuntWorkingList() {
  static TLineShuntWorkingList* active = nullptr;
  return active;
}

// Rebuilds the list in the order of the copies, as new objects on w.Branch. Pointers to the former
// entries are not valid afterwards.
void LineShuntListFromCopies(TLineShuntWorkingList& w) {
  w.List->clear();
  for (const TLineShuntCopy& c : *w.Copies)
    w.List->push_back(std::make_unique<TLineShunts>(w.Branch, c.G, c.B, c.AtFromEnd, c.Status, c.ID));
}

// Takes five values from each shunt and skips null entries. Only these five survive a round trip
// through the copies.
void LineShuntCopiesFromList(TLineShuntWorkingList& w) {
  w.Copies->clear();
  for (const auto& s : *w.List)
    if (s) w.Copies->push_back({s->GetID(), s->IsAtFromEnd(), s->GetStatus(), s->GetG(), s->GetB()});
}

// Runs the shunt form on copies of the working list, writes them back and returns the dialog's
// result. A shunt that is not in the list opens the form for a new one.
int ShowWorkingListShuntDialog(QWidget* owner, TLineShuntWorkingList& w, const TLineShunts* shunt) {
  LineShuntCopiesFromList(w);
  int index = -1;
  for (std::size_t i = 0; i < w.List->size(); ++i)
    if ((*w.List)[i].get() == shunt) index = static_cast<int>(i);
  TLineShuntOptions dialog(owner, *w.Copies, index, w.From, w.To, w.Circuit);
  const int result = RunModalDialog(dialog);
  // This runs after Cancel too, so the list holds new objects either way and the pointer passed as
  // shunt must not be used after the call.
  LineShuntListFromCopies(w);
  return result;
}

}  // namespace ky
