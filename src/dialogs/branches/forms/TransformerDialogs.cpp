/*
 * Builds and runs three Qt dialogs for a transformer: its automatic control settings, the
 * impedance correction tables, and the values given on its own bases. The control and base dialogs
 * work on texts alone: texts fill the boxes, Texts() reads them back, and neither dialog writes to
 * a branch. The correction table dialog works on the case's own table list, so a delete takes
 * effect at once and Cancel does not bring the table back. The control dialog opens it on the
 * number in its table box and takes over the chosen number only if the case holds such a table.
 */
#include "dialogs/branches/forms/TransformerDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/ObjectDialogKit.h"
#include "dialogs/branches/forms/TransformerModelFigures.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/groups/Area.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"
#include "network/ElementUnitHelpers.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Looks a caption up in the "XFCtrlOpt" section. Some entries are whole labels, others only pieces
// that Layout joins with a unit text.
QString Cap(const char* key) { return QString::fromStdU16String(GetMsgText("XFCtrlOpt", key)); }

// The position in this list is the control type's number throughout the dialog: it is the radio
// button's id, TControlOptionTexts::Item and the case label in Layout. Reordering the entries
// would change what a stored number means.
const char* const kTypeItems[4] = {"No Automatic Control", "Voltage Regulation (AVR)", "Reactive Power Control",
                                   "Phase Shift Control"};

}  // namespace

// ---- Transformer Control Info ----

TXFControlOptions::TXFControlOptions(QWidget* owner, TPowerSystem& ps, std::string tapText, std::string phaseText,
                                     bool typeMayChange)
    : QDialog(owner), ps_(ps), tapText_(std::move(tapText)), phaseText_(std::move(phaseText)),
      typeMayChange_(typeMayChange) {
  setObjectName("XFControlOptions");
  setWindowTitle("Transformer Control Info");
  auto* layout = new QVBoxLayout(this);
  top_ = new QGroupBox("Automatic Control Type", this);
  top_->setObjectName("panTop");
  auto* tl = new QVBoxLayout(top_);
  types_ = new QButtonGroup(this);
  types_->setObjectName("rgAutomaticControl");
  // Giving each radio its loop index as id lets checkedId() return the type number directly. For
  // example, checking "Reactive Power Control" makes SelectedItem return 2.
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(kTypeItems[i], top_);
    types_->addButton(radio, i);
    tl->addWidget(radio);
  }
  // idClicked comes only from a user's click, not from setChecked. Fill therefore has to call
  // SelectType itself, and SelectType can check a button without being called again.
  connect(types_, &QButtonGroup::idClicked, this, &TXFControlOptions::SelectType);
  layout->addWidget(top_);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("memoAutomaticControl");
  memo_->setReadOnly(true);
  memo_->setMaximumHeight(fontMetrics().height() * 3 + 10);
  layout->addWidget(memo_);

  // The entries share one parent so that Layout can switch them all off with a single call when no
  // control type applies.
  middle_ = new QWidget(this);
  middle_->setObjectName("panMiddle");
  auto* grid = new QGridLayout(middle_);
  // Takes the label and edit members by reference and fills them in. Each logical column c takes
  // two grid columns: row(3, 1, ...) puts the label at column 2 and its box at column 3. The
  // labels start out empty, as their wording depends on the control type and comes from Layout.
  auto row = [&](int r, int c, QLabel*& label, QLineEdit*& edit, const char* name, bool readOnly = false) {
    label = new QLabel(middle_);
    edit = NamedEdit(middle_, name, readOnly);
    grid->addWidget(label, r, c * 2);
    grid->addWidget(edit, r, c * 2 + 1);
  };
  auto* lRegBus = new QLabel(Cap("KYS_Cap_RegulatedBusNumber"), middle_);
  regBus_ = NamedEdit(middle_, "RegBusNum");
  grid->addWidget(lRegBus, 0, 0);
  grid->addWidget(regBus_, 0, 1);
  auto* lTable = new QLabel(Cap("KYS_Cap_ImpedanceCorrectionTable"), middle_);
  table_ = NamedEdit(middle_, "xfcorpos");
  grid->addWidget(lTable, 0, 2);
  grid->addWidget(table_, 0, 3);
  row(1, 0, lRegLow_, regLow_, "reglow");
  row(1, 1, lRegHigh_, regHigh_, "reghigh");
  row(2, 0, lTapMin_, tapMin_, "tapmin");
  row(2, 1, lTapMax_, tapMax_, "tapmax");
  row(3, 0, lStep_, step_, "StepSize");
  row(3, 1, lTapRatio_, tapRatio_, "tapratio");
  row(4, 0, lValue_, regValue_, "RegValue", true);
  row(4, 1, lError_, regError_, "RegError", true);
  row(5, 0, lSense_, sense_, "tapsense", true);
  xfcor_ = new QPushButton("View Transformer Correction Table", middle_);
  xfcor_->setObjectName("xfcor");
  grid->addWidget(xfcor_, 5, 2, 1, 2);
  connect(xfcor_, &QPushButton::clicked, this, &TXFControlOptions::xfcorClick);
  auto* target = new QGroupBox("Regulation Target Type", middle_);
  auto* tgl = new QHBoxLayout(target);
  middleTarget_ = new QRadioButton("Middle", target);
  middleTarget_->setObjectName("rbRegRangeTargetTypeMiddle");
  maxMinTarget_ = new QRadioButton("Max/Min", target);
  maxMinTarget_->setObjectName("rbRegRangeTargetTypeMaxMin");
  tgl->addWidget(middleTarget_);
  tgl->addWidget(maxMinTarget_);
  grid->addWidget(target, 6, 0, 1, 4);
  useLDC_ = new QCheckBox("Use Line Drop/Reactive Current Compensation", middle_);
  useLDC_->setObjectName("chkLineDropCompUse");
  grid->addWidget(useLDC_, 7, 0, 1, 4);
  ldcX_ = NamedEdit(middle_, "edLineDropCompX");
  ldcR_ = NamedEdit(middle_, "edLineDropCompR");
  grid->addWidget(new QLabel("Compensation X", middle_), 8, 0);
  grid->addWidget(ldcX_, 8, 1);
  grid->addWidget(new QLabel("Compensation R", middle_), 8, 2);
  grid->addWidget(ldcR_, 8, 3);
  layout->addWidget(middle_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  // OK accepts without checking any entry; the edited values leave the dialog through Texts().
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Without a table in the case there is nothing to view. The button then offers to insert one
  // when changes are allowed, and otherwise disappears.
  if (ps_.XFCorrections().Count() == 0) {
    if (typeMayChange_)
      xfcor_->setText(Cap("KYS_Cap_InsertXfrCorrectionTable"));
    else
      xfcor_->hide();
  }
}

QLineEdit* TXFControlOptions::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

// Gives -1 while no radio is checked, which Layout and Texts both allow for.
int TXFControlOptions::SelectedItem() const { return types_->checkedId(); }

// Sets every box before the closing SelectType call, which adapts labels and enabled states to the
// type. An Item without a matching button leaves the radios as they were.
void TXFControlOptions::Fill(const TControlOptionTexts& t) {
  if (QAbstractButton* b = types_->button(t.Item)) b->setChecked(true);
  regBus_->setText(Q(t.RegBusNum));
  regLow_->setText(Q(t.RegLow));
  regHigh_->setText(Q(t.RegHigh));
  tapMin_->setText(Q(t.TapMin));
  tapMax_->setText(Q(t.TapMax));
  step_->setText(Q(t.StepSize));
  table_->setText(Q(t.Table));
  tapRatio_->setText(Q(t.TapRatio));
  regValue_->setText(Q(t.RegValue));
  regError_->setText(Q(t.RegError));
  sense_->setText(Q(t.Sensitivity));
  ldcX_->setText(Q(t.LDCX));
  ldcR_->setText(Q(t.LDCR));
  useLDC_->setChecked(t.UseLDC);
  (t.TargetMaxMin ? maxMinTarget_ : middleTarget_)->setChecked(true);
  SelectType(t.Item);  // the first layout writes no defaults
}

// Reads back only what can be edited: the regulated value, its error and the sensitivity are
// read-only displays and keep their default in the result. The numbers stay unparsed texts.
TControlOptionTexts TXFControlOptions::Texts() const {
  TControlOptionTexts t;
  // With no radio checked the id is -1, and max turns it into 0, "No Automatic Control".
  t.Item = std::max(0, SelectedItem());
  t.RegBusNum = regBus_->text().toStdString();
  t.RegLow = regLow_->text().toStdString();
  t.RegHigh = regHigh_->text().toStdString();
  t.TapMin = tapMin_->text().toStdString();
  t.TapMax = tapMax_->text().toStdString();
  t.StepSize = step_->text().toStdString();
  t.Table = table_->text().toStdString();
  t.TapRatio = tapRatio_->text().toStdString();
  t.LDCX = ldcX_->text().toStdString();
  t.LDCR = ldcR_->text().toStdString();
  t.UseLDC = useLDC_->isChecked();
  t.TargetMaxMin = maxMinTarget_->isChecked();
  return t;
}

// Fits labels, enabled states and visibility to the checked type without touching any entry, so it
// can run at any time. SelectType calls it after checking the radio, since it reads the type from
// there.
void TXFControlOptions::Layout() {
  const int item = SelectedItem();
  // Each control type has its own help topic; none shown falls back to the voltage one.
  setProperty("helpContext", item == 2 ? 1242 : item == 3 ? 1243 : 1241);
  // The unit names are fetched at each layout and spliced into the flow captions, so types 2 and 3
  // share most caption pieces and differ in the unit: q for reactive power, p for real power.
  const QString q = QString::fromStdU16String(ReactivePowerUnitText());
  const QString p = QString::fromStdU16String(RealPowerUnitText());
  switch (item) {
    case 1:
      lRegLow_->setText(Cap("KYS_Cap_RegulationMinVoltage"));
      lRegHigh_->setText(Cap("KYS_Cap_RegulationMaxVoltage"));
      lTapMin_->setText(Cap("KYS_Cap_MinTapRatio"));
      lTapMax_->setText(Cap("KYS_Cap_MaxTapRatio"));
      lStep_->setText(Cap("KYS_Cap_TapStepSize"));
      lTapRatio_->setText(Cap("KYS_Cap_PresentTapRatio"));
      lValue_->setText(Cap("KYS_Cap_PresentRegBusVoltage"));
      lError_->setText(Cap("KYS_Cap_VoltageError"));
      lSense_->setText(Cap("KYS_Cap_VoltageTapSensitivity"));
      break;
    case 2:
      lRegLow_->setText(Cap("KYS_Cap_RegulationMinimum") + q + Cap("KYS_Cap_Flow"));
      lRegHigh_->setText(Cap("KYS_Cap_RegulationMaximum") + q + Cap("KYS_Cap_Flow"));
      lTapMin_->setText(Cap("KYS_Cap_MinTapRatio"));
      lTapMax_->setText(Cap("KYS_Cap_MaxTapRatio"));
      lStep_->setText(Cap("KYS_Cap_TapStepSize"));
      lTapRatio_->setText(Cap("KYS_Cap_PresentTapRatio"));
      lValue_->setText(q + Cap("KYS_Cap_FlowAtFromBus"));
      lError_->setText(q + Cap("KYS_Cap_Error"));
      lSense_->setText(q + Cap("KYS_Cap_ToTapSensitivity"));
      break;
    case 3:
      lRegLow_->setText(Cap("KYS_Cap_RegulationMinimum") + p + Cap("KYS_Cap_Flow"));
      lRegHigh_->setText(Cap("KYS_Cap_RegulationMaximum") + p + Cap("KYS_Cap_Flow"));
      lTapMin_->setText(Cap("KYS_Cap_MinPhaseAngle"));
      lTapMax_->setText(Cap("KYS_Cap_MaxPhaseAngle"));
      lStep_->setText(Cap("KYS_Cap_StepSizeDegrees"));
      lTapRatio_->setText(Cap("KYS_Cap_PresentPhaseAngle"));
      lValue_->setText(Cap("KYS_Cap_Present") + p + Cap("KYS_Cap_Flow"));
      lError_->setText(p + Cap("KYS_Cap_Error"));
      lSense_->setText(p + Cap("KYS_Cap_FlowToPhaseSensitivity"));
      break;
    // Type 0 and "none checked" leave the labels as they are; the entries are disabled below in
    // both cases.
    default:
      break;
  }
  const bool present = DialogWritesCase(ps_);
  // Qt keeps a child disabled while its parent is, whatever the child's own flag says. This line
  // therefore overrules the calls below for the compensation boxes and the correction table
  // button: with type 0 the button stays off even if present is true.
  middle_->setEnabled(item >= 1 && present);
  useLDC_->setEnabled(item == 1);
  ldcX_->setEnabled(item == 1);
  ldcR_->setEnabled(item == 1);
  // The regulated bus can be typed only for voltage regulation, and only where the type itself may
  // change. For the other types the box still shows its number.
  regBus_->setReadOnly(!(item == 1 && typeMayChange_));
  memo_->setPlainText(Cap("KYS_Cap_ControlOptionsForXfr") + "\n  " + (item >= 0 ? QString(kTypeItems[item]) : QString()));
  // The memo and the radio group stand in for each other: where the type is fixed, the memo names
  // it in text and the radios are hidden.
  memo_->setVisible(!typeMayChange_);
  top_->setVisible(typeMayChange_);
  top_->setEnabled(typeMayChange_ && present);
  xfcor_->setEnabled(present);
  // Showing or hiding the radios and the memo changes the height needed, so the window is fitted
  // again at the end.
  adjustSize();
}

// Serves both a click and Fill. Defaults replace the entries only on a real change of type: while
// previousType_ is -1 nothing is overwritten, and clicking the type already chosen keeps what the
// user typed. Going from 1 to 3, for example, swaps the voltage limits and tap range for the phase
// control defaults, if ControlTypeDefaults supplies any.
void TXFControlOptions::SelectType(int item) {
  if (QAbstractButton* b = types_->button(item)) b->setChecked(true);
  Layout();
  if (previousType_ != -1 && item != previousType_) {
    if (const auto d = ControlTypeDefaults(item, tapText_, phaseText_)) {
      // The present value, error and sensitivity were shown for the type just left, and the
      // defaults hold nothing to replace them, so they are blanked.
      regValue_->clear();
      regError_->clear();
      sense_->clear();
      tapRatio_->setText(Q(d->TapRatio));
      tapMin_->setText(Q(d->TapMin));
      tapMax_->setText(Q(d->TapMax));
      step_->setText(Q(d->StepSize));
      regLow_->setText(Q(d->RegLow));
      regHigh_->setText(Q(d->RegHigh));
    }
  }
  // Recorded last, because the comparison above needs the type that was selected before.
  previousType_ = item;
}

// Opens the correction tables on the number typed in the table box, where text that is no number
// counts as 0. If no table has that number, the lookup yields null and LoadTable starts a new one.
// The permission to change the type also decides whether tables may be edited.
void TXFControlOptions::xfcorClick() {
  const int number = ShortStrToIntDef(table_->text().toStdString(), 0);
  TXFCorOptions tables(this, typeMayChange_, ps_);
  tables.LoadTable(ps_.XFCorrections().FindByNumber(number), number);
  if (RunModalDialog(tables) == QDialog::Accepted) {
    const int chosen = tables.SelectedTableNumber();
    // A new table that was never stored is not in the case's list. Its number is then not copied,
    // so the box cannot pick up a number from this dialog that no table has.
    if (ps_.XFCorrections().FindByNumber(chosen)) table_->setText(QString::number(chosen));
  }
}

// ---- Transformer Impedance Correction Tables ----

TXFCorOptions::TXFCorOptions(QWidget* owner, bool editingAllowed, TPowerSystem& ps)
    : QDialog(owner), ps_(ps), editingAllowed_(editingAllowed) {
  setObjectName("XFCorOptions");
  setWindowTitle("Transformer Impedance Correction Tables");
  setProperty("helpContext", 1244);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  number_ = NamedEdit(this, "XFCorNum");
  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(number_);
  auto* down = new QPushButton("<", this);
  auto* up = new QPushButton(">", this);
  down->setObjectName("SpinDown");
  up->setObjectName("SpinUp");
  down->setMaximumWidth(32);
  up->setMaximumWidth(32);
  numberRow->addWidget(down);
  numberRow->addWidget(up);
  connect(down, &QPushButton::clicked, this, &TXFCorOptions::SpinDown);
  connect(up, &QPushButton::clicked, this, &TXFCorOptions::SpinUp);
  name_ = NamedEdit(this, "xfCorName");
  top->addRow("Transformer Impedance Correction Table Number", numberRow);
  top->addRow("Table Name", name_);
  layout->addLayout(top);
  layout->addWidget(new QLabel("Table Entries (can only be changed in Edit Mode)", this));
  grid_ = new QTableWidget(2, 12, this);
  grid_->setObjectName("TableGrid");
  grid_->setVerticalHeaderLabels({"Ratio or Angle", "Scale factor"});
  grid_->horizontalHeader()->setDefaultSectionSize(64);
  // Room for the header, both rows and 24 spare pixels. Minimum and maximum are made equal, so
  // extra window height goes to the list of users below.
  grid_->setMinimumHeight(grid_->horizontalHeader()->sizeHint().height() + 2 * grid_->verticalHeader()->defaultSectionSize() + 24);
  grid_->setMaximumHeight(grid_->minimumHeight());
  if (!editingAllowed_) grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(grid_);
  layout->addWidget(new QLabel("Table is Used by the Following Transformers", this));
  users_ = new QTableWidget(0, 12, this);
  users_->setObjectName("UsedBy");
  users_->setHorizontalHeaderLabels({"From Number", "From Name", "From Area Name", "To Number", "To Name",
                                     "To Area Name", "Circuit", "Tap/Phase", "R", "X", "R Corrected",
                                     "X Corrected"});
  users_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  users_->verticalHeader()->setVisible(false);
  users_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  users_->horizontalHeader()->setStretchLastSection(true);
  if (editingAllowed_) {
    // The points grid's pop-up menu; the current column is the point acted on.
    pointMenu_ = new QMenu(grid_);
    // currentColumn() is -1 when no cell is current; max then makes the first point the one acted
    // on.
    connect(pointMenu_->addAction("Insert New Point"), &QAction::triggered, this,
            [this] { InsertPoint(std::max(0, grid_->currentColumn())); });
    connect(pointMenu_->addAction("Delete Point"), &QAction::triggered, this,
            [this] { DeletePoint(std::max(0, grid_->currentColumn())); });
    // Without this policy Qt would not emit customContextMenuRequested and the menu would never
    // open.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as this grid the signal's position is relative to the viewport, not
    // to the widget with its headers, so the viewport does the mapping.
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pointMenu_->popup(grid_->viewport()->mapToGlobal(at)); });
  }
  layout->addWidget(users_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  auto* save = buttons->addButton("Save", QDialogButtonBox::ApplyRole);
  save->setObjectName("Save");
  save->setVisible(editingAllowed_);
  connect(buttons, &QDialogButtonBox::accepted, this, &TXFCorOptions::OKClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Buttons with the apply or destructive role trigger neither accepted nor rejected, so Save and
  // Delete need connections of their own. Save stores and leaves the dialog open.
  connect(save, &QPushButton::clicked, this, &TXFCorOptions::StoreTable);
  auto* remove = buttons->addButton("Delete", QDialogButtonBox::DestructiveRole);
  remove->setObjectName("Delete");
  remove->setVisible(editingAllowed_);
  connect(remove, &QPushButton::clicked, this, &TXFCorOptions::DeleteClick);
  layout->addWidget(buttons);
  resize(820, 420);
}

// A new table still held by owned_ is freed here together with the dialog.
TXFCorOptions::~TXFCorOptions() = default;

// Shows the given table, or else the one with the given number, or else a new one. A new table
// belongs to owned_ and is not in the case's list until it is stored, which is why SpinUp,
// SpinDown and DeleteClick do not act on it. Everything on display is rebuilt, so entries not
// stored before the call are lost.
void TXFCorOptions::LoadTable(TXFCorrection* table, int number) {
  number_->setReadOnly(true);
  if (!table) table = ps_.XFCorrections().FindByNumber(number);
  if (!table) {
    owned_ = std::make_unique<TXFCorrection>(&ps_, "New Table", NewCorrectionTableNumber(ps_, number));
    table = owned_.get();
    // The number can be typed only for a new table; for a table already in the case it stays
    // read-only.
    number_->setReadOnly(false);
  }
  table_ = table;
  number_->setText(Q(LongIntToStrWidth(table->GetNumber(), 3)));
  name_->setText(Q(table->GetName().empty() ? std::string("New Table") : table->GetName()));
  std::vector<float> values, factors;
  // Points are counted from 1 in the table but from column 0 in the grid, so point 1 lands in
  // column 0. A point without a position or factor is shown as 0.
  for (int i = 1; i <= table->PointCount(); ++i) {
    values.push_back(table->GetPointPosition(i).value_or(0));
    factors.push_back(table->GetPointFactor(i).value_or(0));
  }
  grid_->clearContents();
  // At least 12 columns, and always one blank column after the last point for adding another: 5
  // points give 12 columns, 12 points give 13.
  grid_->setColumnCount(std::max(12, static_cast<int>(values.size()) + 1));
  // The decimals are worked out from all positions together, so the whole row is shown with the
  // same precision; the factors always get 5.
  const int decimals = CorrectionValueDecimals(values);
  for (std::size_t i = 0; i < values.size(); ++i) {
    grid_->setItem(0, static_cast<int>(i), new QTableWidgetItem(Q(EntryText(8, decimals, values[i]))));
    grid_->setItem(1, static_cast<int>(i), new QTableWidgetItem(Q(EntryText(8, 5, factors[i]))));
  }
  users_->setRowCount(0);
  // Walks all branches of the case and compares table pointers rather than numbers. Branches
  // without transformer data are skipped. A new table is not yet used by any branch, so its list
  // is empty.
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) {
    const TXFormer* xf = b->XFData();
    if (!xf || xf->GetCorrectionTable() != table) continue;
    const int r = users_->rowCount();
    users_->insertRow(r);
    double rCorrected = 0, xCorrected = 0;
    b->GetEffectiveImpedance(rCorrected, xCorrected, 1, false, 1);
    // A bus may have no area; its cell is then blank.
    auto area = [](const TBus* bus) { return bus->GetArea() ? bus->GetArea()->GetName() : std::string(); };
    const TBus* from = b->GetFromBus();
    const TBus* to = b->GetToBus();
    const QString texts[12] = {QString::number(from->GetBusNum()),
                               Q(from->GetName()),
                               Q(area(from)),
                               QString::number(to->GetBusNum()),
                               Q(to->GetName()),
                               Q(area(to)),
                               Q(TrimBlank(b->GetCircuit())),
                               Q(EntryText(0, 5, b->IsPhaseShifter() ? b->GetPhase() : b->GetTap())),
                               Q(EntryText(0, 5, b->GetR())),
                               Q(EntryText(0, 5, b->GetX())),
                               Q(EntryText(0, 5, rCorrected)),
                               Q(EntryText(0, 5, xCorrected))};
    for (int c = 0; c < 12; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      // Columns 1, 2, 4 and 5 hold bus and area names and stay left-aligned; the rest, including
      // the circuit, line up at the right.
      if (c != 1 && c != 2 && c != 4 && c != 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      users_->setItem(r, c, item);
    }
  }
}

// Returns 0 when no table is shown, as after the last one was deleted.
int TXFCorOptions::SelectedTableNumber() const { return table_ ? table_->GetNumber() : 0; }

// Returns one entry per grid column, blank ones included, so an entry's index is its column. A
// cell that never got an item reads as empty text, just like a cleared one.
std::vector<TCorrectionPointTexts> TXFCorOptions::Columns() const {
  std::vector<TCorrectionPointTexts> columns;
  for (int c = 0; c < grid_->columnCount(); ++c) {
    const QTableWidgetItem* v = grid_->item(0, c);
    const QTableWidgetItem* f = grid_->item(1, c);
    columns.push_back({v ? v->text().toStdString() : std::string(), f ? f->text().toStdString() : std::string()});
  }
  return columns;
}

// Hands the grid, name and number over as texts. The table is passed along with owned_, so that a
// new one can be taken into the case. Any text in r.Kept is shown before the reload.
void TXFCorOptions::StoreTable() {
  if (!table_) return;
  const TCorrectionStoreResult r =
      StoreCorrectionTable(ps_, table_, owned_, Columns(), name_->text().toStdString(), number_->text().toStdString());
  if (!r.Kept.empty()) KyShowMessage(r.Kept, false);
  // Reloading from the result replaces table_, which may be a different object after the store,
  // and shows the values as the table now holds them instead of as typed.
  LoadTable(r.Table, r.Table ? r.Table->GetNumber() : 0);
}

// Stores first and accepts afterwards, so that a caller reading SelectedTableNumber gets the table
// that resulted from the store. In view mode nothing is stored.
void TXFCorOptions::OKClick() {
  if (editingAllowed_) StoreTable();
  accept();
}

// Moves to the next table in list order, not by number. It beeps at the end of the list and for a
// new table, whose index is negative: with 3 tables, index 2 fails because 2 + 1 >= 3.
void TXFCorOptions::SpinUp() {
  TXFCorrectionList& tables = ps_.XFCorrections();
  const int at = tables.IndexOf(table_);
  if (at < 0 || at + 1 >= tables.Count()) {
    MessageBeep();
    return;
  }
  owned_.reset();
  LoadTable(tables.Get(at + 1), 0);
}

void TXFCorOptions::SpinDown() {
  TXFCorrectionList& tables = ps_.XFCorrections();
  const int at = tables.IndexOf(table_);
  // Covers both the first table (0) and a new one that is not in the list (negative).
  if (at <= 0) {
    MessageBeep();
    return;
  }
  owned_.reset();
  LoadTable(tables.Get(at - 1), 0);
}

// Deletes the shown table after a confirmation that names its number and how many transformers use
// it. A table not yet in the list cannot be deleted.
void TXFCorOptions::DeleteClick() {
  TXFCorrectionList& tables = ps_.XFCorrections();
  const int at = tables.IndexOf(table_);
  if (at < 0 || !editingAllowed_) return;
  const std::u16string text = GetMsgText("XFCorOpt", "KYS_Msg_TransformerCorrectionTableIsUsedByTransf:1") +
                              UTF8ToWide(IntToStrWidth(table_->GetNumber(), 2)) +
                              GetMsgText("XFCorOpt", "KYS_Msg_TransformerCorrectionTableIsUsedByTransf:2") +
                              UTF8ToWide(IntToStrWidth(tables.CountUsers(table_), 2)) +
                              GetMsgText("XFCorOpt", "KYS_Msg_TransformerCorrectionTableIsUsedByTransf:3");
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes) return;
  // Cleared before the delete so that table_ does not point to a removed table; the index was
  // taken beforehand and is all that Delete needs.
  table_ = nullptr;
  tables.Delete(at, true);
  ps_.FreeSolutionStructures(true, true);
  ps_.SetModified(true);
  // With no table left there is nothing to show, and LoadTable would start a new one, so the
  // dialog closes instead.
  if (tables.Count() == 0) {
    reject();
    return;
  }
  // Shows the neighbour before the deleted table: after deleting index 2 that is index 1, and
  // after deleting index 0 it is the table that moved up to 0.
  LoadTable(tables.Get(std::max(0, at - 1)), 0);
}

// Opens a blank column at the given place and moves the later points one to the right, both rows
// together so that each position keeps its factor.
void TXFCorOptions::InsertPoint(int column) {
  const int last = grid_->columnCount() - 1;
  // If either cell of the last column holds text, the grid grows first, as the shift would
  // otherwise overwrite that point. With 12 full columns, last is 11 and the count becomes 13.
  if ((grid_->item(0, last) && !grid_->item(0, last)->text().isEmpty()) ||
      (grid_->item(1, last) && !grid_->item(1, last)->text().isEmpty()))
    grid_->setColumnCount(last + 2);
  // Runs from the right so that each cell has been moved on before it is refilled. takeItem gives
  // up the cell's ownership, without which one item would sit in two cells. Inserting at 2 in 12
  // columns moves 10 to 11 first and 2 to 3 last.
  for (int c = grid_->columnCount() - 1; c > column; --c)
    for (int r = 0; r < 2; ++r) grid_->setItem(r, c, grid_->takeItem(r, c - 1));
  for (int r = 0; r < 2; ++r) grid_->setItem(r, column, new QTableWidgetItem);
}

// Closes the gap by moving the later points one to the left, this time from the left for the same
// reason as in InsertPoint. The column count stays, and the last column ends up blank; deleting
// the last column just blanks it.
void TXFCorOptions::DeletePoint(int column) {
  const int last = grid_->columnCount() - 1;
  for (int c = column; c < last; ++c)
    for (int r = 0; r < 2; ++r) grid_->setItem(r, c, grid_->takeItem(r, c + 1));
  for (int r = 0; r < 2; ++r) grid_->setItem(r, last, new QTableWidgetItem);
}

// ---- Transformer Parameters ----

TFrmXFBaseParam::TFrmXFBaseParam(QWidget* owner, bool phaseShifter, const TXFBaseTexts& texts)
    : QDialog(owner), phaseShifter_(phaseShifter) {
  setObjectName("XFBaseParam");
  setWindowTitle("Transformer Parameters");
  setProperty("helpContext", 1239);
  auto* outer = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl");
  outer->addWidget(pages_, 1);
  auto* parameters = new QWidget(pages_);
  auto* layout = new QVBoxLayout(parameters);
  auto* note = new QLabel(
      "The values at the right are derived from\n1. The transformer bases (below)\n2. Fixed taps (below)\n"
      "3. System bases (system MVA base, and bus nom kV)\n4. A corresponding value stored on the system bases",
      parameters);
  note->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* upper = new QHBoxLayout;
  upper->addWidget(note, 1);
  auto* onBases = new QGroupBox("Data Specified on the Transformer Bases", parameters);
  auto* dl = new QFormLayout(onBases);
  auto* bases = new QGroupBox("Transformer Base Values and Fixed Taps", parameters);
  auto* bl = new QFormLayout(bases);
  // The order must match the kBase field numbers, because one index f selects the object name, the
  // text, the edit box and the caption.
  static const char* const names[kBaseFields] = {"eR",        "eX",       "eB",      "eG",        "eBmag",
                                                 "eGmag",     "eTap",     "eTapMin", "eTapMax",   "eTapStep",
                                                 "eFTapFrom", "eFTapTo",  "eNomKVFrom", "eNomKVTo", "eXFBase"};
  for (int f = 0; f < kBaseFields; ++f) {
    auto* edit = NamedEdit(parameters, names[f]);
    edit->setText(Q(texts[static_cast<std::size_t>(f)]));
    edits_[static_cast<std::size_t>(f)] = edit;
    // The tap ratio, its limits and its step are disabled for a phase shifter, label included.
    // Their texts are still shown and still returned by Texts().
    const bool tap = f >= kBaseTap && f <= kBaseTapStep;
    if (tap && phaseShifter_) edit->setEnabled(false);
    (f >= kBaseFTapFrom ? bl : dl)->addRow(XFBaseFieldCaption(f), edit);
    // The label exists only once addRow has made the row, so this cannot join the check above. It
    // also relies on the tap fields lying below kBaseFTapFrom, which puts them in dl.
    if (tap && phaseShifter_) dl->labelForField(edit)->setEnabled(false);
  }
  upper->addWidget(onBases, 1);
  layout->addLayout(upper);
  auto* lower = new QHBoxLayout;
  lower->addWidget(bases, 1);
  lower->addWidget(new QLabel("By changing these values along with the bases\non this dialog, you will modify the "
                              "values stored\non the system bases.",
                              parameters),
                   1);
  layout->addLayout(lower);
  layout->addStretch(1);
  pages_->addTab(parameters, "Transformer Base Parameters");
  // The figure pages: a text above each figure.
  auto figurePage = [this](const char* caption, std::initializer_list<std::pair<const char*, TXFModelFigure::TKind>> parts) {
    auto* page = new QWidget(pages_);
    auto* pl = new QVBoxLayout(page);
    for (const auto& [text, kind] : parts) {
      auto* label = new QLabel(text, page);
      label->setWordWrap(true);
      pl->addWidget(label);
      pl->addWidget(new TXFModelFigure(kind, page));
    }
    pl->addStretch(1);
    pages_->addTab(page, caption);
  };
  figurePage("Transformer Base Model",
             {{"The input parameters shown on the Transformer Base Parameters are shown on the following figure",
               TXFModelFigure::TKind::TransformerBase}});
  figurePage("System Model",
             {{"Korvantine's solution algorithms use a simplified model with all values moved to the system base",
               TXFModelFigure::TKind::SystemBase}});
  figurePage("Conversion Equations",
             {{"The following equations convert the tap, minimum tap, maximum tap, and step size from the "
               "transformer base to the system base.",
               TXFModelFigure::TKind::TapEquations},
              {"The following equations convert the impedance and admittance parameters from the transformer base "
               "to the system base.",
               TXFModelFigure::TKind::ImpedanceEquations}});
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TFrmXFBaseParam::OKClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  outer->addWidget(buttons);
}

// Returns the boxes in field order, the same layout the constructor takes, so the result can be
// fed into a new dialog.
TXFBaseTexts TFrmXFBaseParam::Texts() const {
  TXFBaseTexts t;
  for (std::size_t f = 0; f < t.size(); ++f) t[f] = edits_[f]->text().toStdString();
  return t;
}

// Checks all entries before closing. On a message the dialog stays open with the typed texts
// intact, so they can be corrected; accept is reached only with an empty message.
void TFrmXFBaseParam::OKClick() {
  const std::u16string message = CheckXFBaseTexts(Texts(), phaseShifter_);
  if (!message.empty()) {
    KyMessageDlg(message, KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return;
  }
  accept();
}

}  // namespace ky
