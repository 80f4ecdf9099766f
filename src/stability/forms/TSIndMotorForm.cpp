/*
 * Recomputes a motor's torque-speed curve from a set of spin boxes and shows it as a table and as
 * three operating-point texts. The constructor builds the boxes from a table of edits, copies the
 * model's motor data into them and then runs the first calculation. From then on the edits are the
 * source of the input: RecalculateCurve reads them by object name, fills curve_ and refreshes the
 * grid, which lists the points of that same curve_ by reference. The curve must therefore outlive
 * the grid, and the grid must outlive its view.
 */
#include "stability/forms/TSIndMotorForm.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/NumberFormat.h"
#include "grids/CaseGridLayouts.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "stability/records/LoadModels.h"
#include "ui/forms/QtText.h"

namespace ky {

// ---- the grid ----

TKyTSInductMotorTorqueGrid::TKyTSInductMotorTorqueGrid(TPowerSystem* ps, const TInductionMotorTorqueSpeedCurve& curve,
                                                       int columnWidth)
    : TKyElementStringGrid(columnWidth, nullptr, &TInductionMotorTorqueSpeedCurvePoint::StaticClass(), ps, nullptr),
      curve_(curve) {}

// The rows are the points the curve itself hands out, numbered from 1 to Count(). A new Compute
// changes what they show, so RefreshDisplay has to follow it. A curve without points gives an
// empty list.
std::vector<TKyObject*> TKyTSInductMotorTorqueGrid::Candidates() const {
  std::vector<TKyObject*> points;
  for (int i = 1; i <= curve_.Count(); ++i) points.push_back(curve_.Point(i));
  return points;
}

// The order of the columns array is the order on screen. Slip and speed get 3 decimals in 6
// digits, the other quantities 4 decimals in 7 digits.
void TKyTSInductMotorTorqueGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  KyAddDefaultColumns(layout, {}, d, true);
  namespace f = tsfield;
  const struct {
    std::uint16_t Field;
    int Decimals, Digits;
  } columns[] = {{f::IndMotorCurveSlip, 3, 6},        {f::IndMotorCurveSpeed, 3, 6},
                 {f::IndMotorCurveElectTorque, 4, 7}, {f::IndMotorCurveMechTorque, 4, 7},
                 {f::IndMotorCurveCurrentMag, 4, 7},  {f::IndMotorCurveP, 4, 7},
                 {f::IndMotorCurveQ, 4, 7},           {f::IndMotorCurvePowerFactor, 4, 7}};
  for (const auto& c : columns) layout.AddColumn(c.Field, 0, CheckDefaultFields(), d, c.Decimals, c.Digits);
}

// The captions are indexed by the field's distance from the slip field, so their order must follow
// the field numbers and not the order of the columns in SetDefaultData, where the current comes
// before the powers. Fields outside the range fall back to the base class caption.
std::u16string TKyTSInductMotorTorqueGrid::GetColHeader(int col) const {
  static const char16_t* const captions[] = {u"Slip",    u"Speed",      u"Telect",         u"Tmech",
                                             u"Real Power", u"Reactive Power", u"Current", u"Power Factor"};
  const std::uint16_t field = FieldTypeOfColumn(col);
  if (field >= tsfield::IndMotorCurveSlip && field <= tsfield::IndMotorCurvePowerFactor)
    return captions[field - tsfield::IndMotorCurveSlip];
  return TKyElementStringGrid::GetColHeader(col);
}

// The base class sets its menu first; the four items are hidden afterwards, so that its defaults
// cannot show them again.
void TKyTSInductMotorTorqueGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ContourColumn", "KYS_PMI_PantoObjectonOpenOnelines", "KYS_PMI_SaveAs", "KYS_PMI_Load"},
                     false);
}

// ---- the form ----

namespace {

// The data edits: name, caption, decimals, initial value.
struct TSIndMotorFormEdit {
  const char* Name;
  const char* Caption;
  int Decimals;
  double Initial;
};

// The position in this table matters: the constructor places the first two entries in a column of
// their own and bars them from negative values, and lays out the rest four to a row. The names are
// the keys used by Edit and Value, so a renamed entry must be renamed in LoadMotorParameters and
// RecalculateCurve too.
constexpr TSIndMotorFormEdit kTSIndMotorFormEdits[] = {
    {"eVolt", "Terminal Voltage (pu)   ", 4, 1.0}, {"ePower", "Real Power (pu)    ", 4, 1.0},
    {"ePUScalar", "PU Scalar", 3, 1.0},          {"eRa", "Ra   ", 4, 0.0},
    {"eXa", "Xa   ", 4, 0.0},                    {"eXm", "Xm  ", 4, 0.0},
    {"eR1", "R1   ", 4, 0.0},                    {"eX1", "X1   ", 4, 0.0},
    {"eR2", "R2", 4, 0.0},                       {"eX2", "X2", 4, 0.0},
    {"eMechA", "Mech A", 4, 0.0},                {"eMechB", "Mech B", 4, 0.0},
    {"eMechD", "Mech D", 4, 0.0},                {"eMechE", "Mech E", 4, 0.0}};

// Pads to at least 8 characters: a six-character text such as 0.0123 gets two leading blanks. The
// length test comes first because 8 minus a longer size would wrap around in unsigned arithmetic.
QString TSIndMotorFormPadded(double value) {
  std::string text = FormatRealWithDecimals(0, 4, value);
  if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
  return Q(text);
}

}  // namespace

TTSInductionMotorForm::TTSInductionMotorForm(QWidget* owner, const TTSLoadCharacteristicRecord* model,
                                             TPowerSystem& ps)
    : QDialog(owner) {
  setObjectName(QStringLiteral("TSInductionMotorForm"));
  setWindowTitle(QStringLiteral("Transient Stability Analysis Form"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QWidget(this);
  top->setObjectName(QStringLiteral("topPanel"));
  auto* grid = new QGridLayout(top);
  int i = 0;
  for (const TSIndMotorFormEdit& e : kTSIndMotorFormEdits) {
    auto* edit = new QDoubleSpinBox(top);
    edit->setObjectName(QString::fromLatin1(e.Name));
    edit->setDecimals(e.Decimals);
    // The number of decimals also selects the range and the step: the scalar, with 3 decimals,
    // runs from 0 in steps of 0.1, while the 4-decimal values may be negative and move by 0.001.
    edit->setRange(e.Decimals == 3 ? 0.0 : -9999.0, 9999.0);
    if (i < 2) edit->setMinimum(0.0);
    edit->setSingleStep(e.Decimals == 3 ? 0.1 : 0.001);
    edit->setValue(e.Initial);
    // Two columns of pairs after the voltage and power.
    const int row = i < 2 ? i : 2 + (i - 2) / 4;
    // Entry 7, for example, gives row 2 + 5 / 4 = 3 and column (5 % 4) * 2 = 2, with its edit in
    // column 3. The twelve entries after the first two fill rows 2 to 4.
    const int column = i < 2 ? 0 : ((i - 2) % 4) * 2;
    grid->addWidget(new QLabel(QString::fromLatin1(e.Caption), top), row, column, Qt::AlignRight);
    grid->addWidget(edit, row, column + 1);
    ++i;
  }
  points_ = new QSpinBox(top);
  points_->setObjectName(QStringLiteral("eNPoints"));
  points_->setRange(2, 5000);
  points_->setValue(100);
  grid->addWidget(new QLabel(QStringLiteral("NPoints"), top), 0, 2, Qt::AlignRight);
  grid->addWidget(points_, 0, 3);
  auto* typeBox = new QGroupBox(QStringLiteral("Motor Type"), top);
  typeBox->setObjectName(QStringLiteral("radioType"));
  auto* typeLayout = new QHBoxLayout(typeBox);
  type_ = new QButtonGroup(this);
  // The button ids are 0 and 1, one less than the motor type they stand for; RecalculateCurve adds
  // the 1 back.
  for (int t = 0; t < 2; ++t) {
    auto* b = new QRadioButton(QStringLiteral("Type %1").arg(t + 1), typeBox);
    type_->addButton(b, t);
    typeLayout->addWidget(b);
  }
  type_->button(0)->setChecked(true);
  grid->addWidget(typeBox, 0, 4, 2, 2);
  auto* calculate = new QPushButton(QStringLiteral("Recalculate Curve"), top);
  calculate->setObjectName(QStringLiteral("btnCalculate"));
  // Without this, Enter in one of the spin boxes could press a button of the dialog.
  calculate->setAutoDefault(false);
  auto* close = new QPushButton(QStringLiteral("Close"), top);
  close->setObjectName(QStringLiteral("btnClose"));
  close->setAutoDefault(false);
  grid->addWidget(calculate, 0, 6);
  grid->addWidget(close, 1, 6);
  // The four pairs of a row use columns 0 to 7, so the empty column 8 takes up the spare width.
  grid->setColumnStretch(8, 1);
  layout->addWidget(top);

  auto* operating = new QGroupBox(QStringLiteral("Operating Conditions"), this);
  operating->setObjectName(QStringLiteral("groupOperatingConditions"));
  auto* opLayout = new QHBoxLayout(operating);
  // Holds the addresses of the member pointers, so that the loop can create the three read-only
  // edits and store them in slip_, q_ and torque_.
  const std::pair<QLineEdit**, std::pair<const char*, const char*>> outputs[] = {
      {&slip_, {"eTheSlip", "Slip "}}, {&q_, {"eTheQ", "PU Reactive Power "}}, {&torque_, {"eTheTorque", "PU Torque  "}}};
  for (const auto& [edit, names] : outputs) {
    opLayout->addWidget(new QLabel(QString::fromLatin1(names.second), operating));
    *edit = new QLineEdit(operating);
    (*edit)->setObjectName(QString::fromLatin1(names.first));
    (*edit)->setReadOnly(true);
    (*edit)->setMaximumWidth(120);
    opLayout->addWidget(*edit);
  }
  opLayout->addStretch(1);
  layout->addWidget(operating);

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("TntPageControl1"));
  auto* table = new QWidget(pages_);
  table->setObjectName(QStringLiteral("tabSheetData"));
  auto* dataLayout = new QVBoxLayout(table);
  dataLayout->setContentsMargins(0, 0, 0, 0);
  // The grid keeps a reference to curve_, which is still empty here. The member order in the class
  // destroys grid_ before curve_.
  grid_ = std::make_unique<TKyTSInductMotorTorqueGrid>(&ps, curve_, 90);
  grid_->AfterConstruction();
  dataLayout->addWidget(new TKyStringGridView(*grid_, table));
  pages_->addTab(table, QStringLiteral("Tabular Results"));
  auto* graph = new QWidget(pages_);
  graph->setObjectName(QStringLiteral("tabSheetGraph"));
  pages_->addTab(graph, QStringLiteral("Torque-Speed Graph"));
  layout->addWidget(pages_, 1);

  connect(calculate, &QPushButton::clicked, this, &TTSInductionMotorForm::RecalculateCurve);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // The model's data must be in the edits before the first calculation, which reads its input from
  // them.
  LoadMotorParameters(model);
  RecalculateCurve();
  resize(900, 620);
}

// The views were given a reference to *grid_. Left to Qt, they would be deleted in the base class
// destructor, after the grid_ member is already gone.
TTSInductionMotorForm::~TTSInductionMotorForm() {
  for (auto* view : findChildren<TKyStringGridView*>()) delete view;
}

QDoubleSpinBox* TTSInductionMotorForm::Edit(const char* name) const {
  return findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
}

// An unknown name reads as 0.0, so a misspelt name would silently enter the calculation as zero.
double TTSInductionMotorForm::Value(const char* name) const {
  const QDoubleSpinBox* edit = Edit(name);
  return edit != nullptr ? edit->value() : 0.0;
}

// Without a model, or with one that yields no motor data, the edits keep their initial values.
// Type 2 checks the second button and other types check the first.
void TTSInductionMotorForm::LoadMotorParameters(const TTSLoadCharacteristicRecord* model) {
  TTSInductionMotorData m;
  if (model == nullptr || !model->GetInductionMotorData(m)) return;
  type_->button(m.MotorType == 2 ? 1 : 0)->setChecked(true);
  const std::pair<const char*, double> values[] = {{"ePUScalar", m.LoadScalar}, {"eRa", m.Ra}, {"eXa", m.Xa},
                                                   {"eXm", m.Xm},  {"eX1", m.X1},  {"eR1", m.R1},
                                                   {"eX2", m.X2},  {"eR2", m.R2},  {"eMechA", m.A},
                                                   {"eMechB", m.B}, {"eMechD", m.D}, {"eMechE", m.E}};
  // Each name must exist in the edit table, since the result of Edit is used directly. The spin
  // box rounds to its decimals and clamps to its range, so the curve is computed from the values
  // as shown, not from the record's full precision.
  for (const auto& [name, value] : values) Edit(name)->setValue(value);
}

void TTSInductionMotorForm::RecalculateCurve() {
  TTSInductionMotorCurveInput in;
  in.Motor.MotorType = type_->checkedId() + 1;
  in.Motor.LoadScalar = Value("ePUScalar");
  in.Motor.Ra = Value("eRa");
  in.Motor.Xa = Value("eXa");
  in.Motor.Xm = Value("eXm");
  in.Motor.R1 = Value("eR1");
  in.Motor.X1 = Value("eX1");
  in.Motor.R2 = Value("eR2");
  in.Motor.X2 = Value("eX2");
  in.Motor.A = Value("eMechA");
  in.Motor.B = Value("eMechB");
  in.Motor.D = Value("eMechD");
  in.Motor.E = Value("eMechE");
  in.Voltage = Value("eVolt");
  in.Power = Value("ePower");
  in.Intervals = points_->value();
  // The point count cannot fall below 2, so in practice a terminal voltage of 0 is what makes this
  // false.
  const bool computed = in.Intervals > 0 && in.Voltage > 0;
  curve_.Compute(in);
  // Runs before the early return, so the table matches curve_ even when the operating point texts
  // are left alone.
  grid_->RefreshDisplay();
  // A curve that was not computed keeps the operating point shown before.
  if (!computed) return;
  switch (curve_.Status) {
    case TTSMotorOperatingStatus::Found:
      slip_->setText(TSIndMotorFormPadded(curve_.OperatingSlip));
      q_->setText(TSIndMotorFormPadded(curve_.OperatingQ));
      torque_->setText(TSIndMotorFormPadded(curve_.OperatingTorque));
      break;
    // A power the motor cannot meet has no operating point: the slip box carries the reason and
    // the other two are cleared, so no numbers from an earlier calculation stay beside it.
    case TTSMotorOperatingStatus::PowerTooHigh:
    case TTSMotorOperatingStatus::PowerTooLow:
      slip_->setText(curve_.Status == TTSMotorOperatingStatus::PowerTooHigh ? QStringLiteral("Power too high")
                                                                            : QStringLiteral("Power too low"));
      q_->clear();
      torque_->clear();
      break;
  }
}

QString TTSInductionMotorForm::SlipText() const { return slip_->text(); }
QString TTSInductionMotorForm::QText() const { return q_->text(); }
QString TTSInductionMotorForm::TorqueText() const { return torque_->text(); }

}  // namespace ky
