// The schedule and schedule subscription dialogs (see ScheduleDialogs.h).
#include "analysis/timestep/forms/ScheduleDialogs.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "analysis/timestep/TimeStepResultGrids.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeText.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/forms/GroupGridForms.h"
#include "ui/forms/CaseHold.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Edits schedules and schedule subscriptions, with a helper dialog that picks several objects for
// a subscription. In the schedule dialog editor_ holds the state: a handler calls ReadControls,
// changes the editor and calls ShowControls, so text typed but not yet read survives the refresh.
// In the subscription dialog the choices form a chain, where the type fills the objects, the
// object fills the fields and the field fills the schedules; Choice collects the result for
// saving. Both dialogs set filling_ while code fills controls, so that change signals are not
// taken for input by the user.
constexpr const char* kUnit = "SchedSubscriptionDlg";

// Times are day counts from 1899-12-30 with the time of day as fraction. The product is rounded
// and not cut off, because fractions such as 1/86400 are inexact in binary and could otherwise
// lose a millisecond. A value of 1.5 adds 129,600,000 ms.
QDateTime ToQDateTime(double days) {
  const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
  return base.addMSecs(static_cast<qint64>(std::llround(days * 86400000.0)));
}

// Whole days come from the date and the fraction from the clock time: 1900-01-01 06:00 is 2 days
// and 21,600,000 ms, which gives 2.25.
double FromQDate(const QDate& date, const QTime& time) {
  const double day = static_cast<double>(QDate(1899, 12, 30).daysTo(date));
  return day + time.msecsSinceStartOfDay() / 86400000.0;
}

// The lower end is always 0, so a box never carries a sign. The subscription dialog takes the
// direction of a shift from its Delay and Advance buttons instead.
QSpinBox* Spin(QWidget* parent, int high) {
  auto* box = new QSpinBox(parent);
  box->setRange(0, high);
  return box;
}

// The Help button of a dialog: the main window opens the page of the dialog's help context.
QDialogButtonBox* HelpButton(QWidget* parent) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Help, parent);
  box->button(QDialogButtonBox::Help)->setObjectName("Help");
  return box;
}

// The OK, Save, Cancel and Help row of both dialogs.
QHBoxLayout* ButtonRow(QWidget* parent, QPushButton*& ok, QPushButton*& save, QPushButton*& cancel) {
  // The three buttons go back through the reference parameters and are not connected here, because
  // each dialog has its own handlers. OK is the default button, so Enter triggers it.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  ok = new QPushButton("OK", parent);
  save = new QPushButton("Save", parent);
  cancel = new QPushButton("Cancel", parent);
  ok->setDefault(true);
  for (QPushButton* b : {ok, save, cancel}) row->addWidget(b);
  row->addWidget(HelpButton(parent));
  return row;
}

// Indexed by value type: numeric, yes/no, text. Users of the table limit the index to 2, so a
// higher type is read and written through the text field and does not run past the end.
constexpr std::uint16_t kPointValueFields[] = {KyFieldSchedSValue, KyFieldSchedBValue, KyFieldSchedText};

}  // namespace

void KyInstallScheduleDialogs(TKyScheduleStringGrid& schedules, TKySchedSubscriptionStringGrid& subscriptions,
                              QWidget* owner) {
  // The callback keeps the owner pointer, so the owner must live as long as the grids can call it.
  // The dialog itself lives on the stack for one call, and the grid gets the result code of exec.
  schedules.ShowScheduleDialog = [owner](TPowerSystem& ps, bool isNew, int index) {
    TfrmSchedule dialog(owner, ps, isNew, index);
    return dialog.exec();
  };
  subscriptions.ShowSubscriptionDialog = [owner](TPowerSystem& ps, bool isNew, int index) {
    TfrmSchedSubscription dialog(owner, ps, isNew, index);
    return dialog.exec();
  };
}

// ---------------------------------------------------------------------------------------
// The schedule dialog

TfrmSchedule::TfrmSchedule(QWidget* owner, TPowerSystem& ps, bool isNew, int index)
    : TRootDialogForm(owner), editor_(ps, isNew, index, NowAsDateTime()) {
  // editor_ already holds the schedule, new or existing, at this point. The controls are built
  // empty and get their values from the ShowControls call at the end.
  setWindowTitle("Schedule Dialog");
  setProperty("helpContext", 2122);
  auto* layout = new QVBoxLayout(this);
  auto* names = new QFormLayout;
  name_ = new QLineEdit(this);
  suffix_ = new QLineEdit(this);
  suffix_->setReadOnly(true);
  names->addRow("Schedule Name:", name_);
  names->addRow("Name Suffix:", suffix_);
  layout->addLayout(names);

  auto* periodic = new QGroupBox("Periodic Schedule", this);
  auto* grid = new QGridLayout(periodic);
  repeat_ = new QCheckBox("Repeat Every", periodic);
  // Each part stays below one unit of the next larger one, so a period of 24 hours is entered as 1
  // day. The order days, hours, minutes, seconds is also the order in which ReadControls and
  // ShowControls index period_.
  const int highs[4] = {366, 23, 59, 59};
  const char* parts[4] = {"Days", "Hours", "Minutes", "Seconds"};
  grid->addWidget(repeat_, 1, 0);
  for (int k = 0; k < 4; ++k) {
    period_[k] = Spin(periodic, highs[k]);
    grid->addWidget(new QLabel(parts[k], periodic), 0, k + 1);
    grid->addWidget(period_[k], 1, k + 1);
  }
  periodLabel_ = new QLabel(periodic);
  validFrom_ = new QCheckBox("Valid From", periodic);
  validUntil_ = new QCheckBox("Valid Until", periodic);
  startDate_ = new QDateEdit(periodic);
  endDate_ = new QDateEdit(periodic);
  startTime_ = new QTimeEdit(periodic);
  endTime_ = new QTimeEdit(periodic);
  for (QDateEdit* d : {startDate_, endDate_}) d->setDisplayFormat("ddd, MMM dd, yyyy");
  for (QTimeEdit* t : {startTime_, endTime_}) t->setDisplayFormat(" hh :mm :ss  AP");
  grid->addWidget(validFrom_, 2, 0);
  grid->addWidget(startDate_, 2, 1, 1, 2);
  grid->addWidget(startTime_, 2, 3, 1, 2);
  grid->addWidget(validUntil_, 3, 0);
  grid->addWidget(endDate_, 3, 1, 1, 2);
  grid->addWidget(endTime_, 3, 3, 1, 2);
  layout->addWidget(periodic);

  auto* middle = new QHBoxLayout;
  auto* typeBox = new QGroupBox("Value Type", this);
  auto* typeLayout = new QVBoxLayout(typeBox);
  const char* typeNames[3] = {"Numeric", "Yes/No, Closed/Open", "Text"};
  auto* typeGroup = new QButtonGroup(this);
  for (int k = 0; k < 3; ++k) {
    types_[k] = new QRadioButton(typeNames[k], typeBox);
    // The button id is the value type number that ValueTypeClick hands to the editor, so the order
    // of typeNames matters.
    typeGroup->addButton(types_[k], k);
    typeLayout->addWidget(types_[k]);
  }
  middle->addWidget(typeBox);
  auto* pointBox = new QGroupBox("Timepoint List", this);
  auto* pointLayout = new QGridLayout(pointBox);
  auto* add = new QPushButton("Add Point", pointBox);
  auto* remove = new QPushButton("Delete Point", pointBox);
  pointLayout->addWidget(add, 0, 0);
  pointLayout->addWidget(remove, 1, 0);
  auto* shiftBox = new QGroupBox("Shift Datetime", pointBox);
  auto* shiftLayout = new QGridLayout(shiftBox);
  const char* steps[5] = {"Week", "Day", "Hour", "Minute", "Sec"};
  // Step sizes in days, matching the labels in steps. The 1.0 is needed, as 1 / 24 in integers
  // would be 0. One click on the hour arrow moves a point by 1.0 / 24.
  const double sizes[5] = {7, 1, 1.0 / 24, 1.0 / 1440, 1.0 / 86400};
  for (int k = 0; k < 5; ++k) {
    shiftLayout->addWidget(new QLabel(steps[k], shiftBox), 0, k, Qt::AlignHCenter);
    auto* up = new QToolButton(shiftBox);
    auto* down = new QToolButton(shiftBox);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    shiftLayout->addWidget(up, 1, k, Qt::AlignHCenter);
    shiftLayout->addWidget(down, 2, k, Qt::AlignHCenter);
    // A copy for the two lambdas below, which run long after the array sizes has gone out of
    // scope.
    const double size = sizes[k];
    connect(up, &QToolButton::clicked, this, [this, size] { ShiftClick(size); });
    connect(down, &QToolButton::clicked, this, [this, size] { ShiftClick(-size); });
  }
  pointLayout->addWidget(shiftBox, 0, 1, 2, 1);
  middle->addWidget(pointBox, 1);
  layout->addLayout(middle);
  interpolate_ = new QCheckBox("Interpolate Values Between Time Points", this);
  asEvents_ = new QCheckBox("Apply Schedule Points as Events", this);
  layout->addWidget(interpolate_);
  layout->addWidget(asEvents_);

  points_ = new QTableWidget(0, 3, this);
  points_->setHorizontalHeaderLabels({"Date", "Hour", "Value"});
  points_->verticalHeader()->setDefaultSectionSize(20);
  points_->horizontalHeader()->setStretchLastSection(true);
  points_->setColumnWidth(0, 150);
  points_->setColumnWidth(1, 100);
  points_->setSelectionBehavior(QAbstractItemView::SelectRows);
  points_->setMinimumHeight(160);
  layout->addWidget(points_, 1);

  QPushButton *ok = nullptr, *save = nullptr, *cancel = nullptr;
  layout->addLayout(ButtonRow(this, ok, save, cancel));

  connect(ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(add, &QPushButton::clicked, this, [this] { AddPointClick(); });
  // With this policy Qt builds the context menu from the actions added to the table, so the two
  // actions below need no menu of their own.
  points_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* insertPoints = new QAction(QString::fromStdU16String(GetPmiText("ScheduleDlg", "KYS_PMI_InsertNewPoints")), points_);
  auto* changeTime = new QAction(QString::fromStdU16String(GetPmiText("ScheduleDlg", "KYS_PMI_ChangeTime")), points_);
  connect(insertPoints, &QAction::triggered, this, [this] { InsertNewPointsClick(); });
  connect(changeTime, &QAction::triggered, this, [this] { ChangeTimeClick(); });
  points_->addActions({insertPoints, changeTime});
  connect(remove, &QPushButton::clicked, this, [this] { DeletePointClick(); });
  // idClicked comes only from a click. ShowControls can therefore check a type button without
  // setting the value type in the editor a second time.
  connect(typeGroup, &QButtonGroup::idClicked, this, [this](int id) { ValueTypeClick(id); });
  // toggled also fires when code sets a box, hence the test of filling_. Without it, the first box
  // set by ShowControls would make ReadControls copy half-filled controls over the editor's
  // values.
  for (QCheckBox* box : {repeat_, validFrom_, validUntil_, interpolate_, asEvents_})
    connect(box, &QCheckBox::toggled, this, [this] {
      if (filling_) return;
      ReadControls();
      ShowControls();
    });
  // Changing the days or hours renews the suffix at once. Only the suffix is redrawn, so the box
  // being typed in is left alone; minutes and seconds reach the editor with the next ReadControls.
  for (int k = 0; k < 2; ++k)
    connect(period_[k], &QSpinBox::valueChanged, this, [this] {
      if (filling_) return;
      ReadControls();
      suffix_->setText(Q(editor_.Suffix()));
    });
  // Edits in the value column go straight to the point and do not wait for ReadControls. The table
  // row is the point's position in the editor's list, so the two must have the same order.
  // FillPoints also sets off this signal, which filling_ holds back.
  connect(points_, &QTableWidget::cellChanged, this, [this](int row, int col) {
    if (filling_ || col != 2) return;
    if (TSchedPoint* p = editor_.Points().Item(row))
      p->PutData(kPointValueFields[std::min<int>(editor_.ValueType(), 2)], points_->item(row, col)->text().toStdString());
  });
  ShowControls();
}

TfrmSchedule::~TfrmSchedule() = default;

// Copies the controls into the editor, without the points and the value type, which reach it
// through their own handlers. It must run before a handler changes the editor and calls
// ShowControls, or a name just typed would be overwritten with the old one.
void TfrmSchedule::ReadControls() {
  editor_.Name = name_->text().toStdString();
  editor_.Periodic = repeat_->isChecked();
  editor_.Period = {period_[0]->value(), period_[1]->value(), period_[2]->value(), period_[3]->value()};
  editor_.ValidFrom = validFrom_->isChecked();
  editor_.ValidUntil = validUntil_->isChecked();
  // Both dates are read even when their check boxes are off, so switching a limit off and on again
  // keeps its date.
  editor_.Start = FromQDate(startDate_->date(), startTime_->time());
  editor_.End = FromQDate(endDate_->date(), endTime_->time());
  editor_.Interpolate = interpolate_->isChecked();
  editor_.ApplyAsEvents = asEvents_->isChecked();
}

// Writes the editor's state into every control. It does not read first, so a caller that wants to
// keep typed input calls ReadControls before it.
void TfrmSchedule::ShowControls() {
  filling_ = true;
  name_->setText(Q(editor_.Name));
  repeat_->setChecked(editor_.Periodic);
  const int parts[4] = {editor_.Period.Days, editor_.Period.Hours, editor_.Period.Minutes, editor_.Period.Seconds};
  for (int k = 0; k < 4; ++k) period_[k]->setValue(parts[k]);
  validFrom_->setChecked(editor_.ValidFrom);
  validUntil_->setChecked(editor_.ValidUntil);
  const QDateTime start = ToQDateTime(editor_.Start), end = ToQDateTime(editor_.End);
  startDate_->setDate(start.date());
  startTime_->setTime(start.time());
  endDate_->setDate(end.date());
  endTime_->setTime(end.time());
  types_[std::min<int>(editor_.ValueType(), 2)]->setChecked(true);
  interpolate_->setChecked(editor_.Interpolate);
  asEvents_->setChecked(editor_.ApplyAsEvents);
  // Cleared before FillPoints, which sets and clears the same flag itself. The flag is not a
  // counter, so an outer fill could not rely on it after that call.
  filling_ = false;
  // Reads the check boxes, so they must be set by now.
  UpdateEnabling();
  FillPoints();
  suffix_->setText(Q(editor_.Suffix()));
}

// The limits depend on two boxes: with Repeat Every on and Valid From off, the Valid From box can
// be used but its date and time cannot. Interpolation depends on the editor's own rule instead.
void TfrmSchedule::UpdateEnabling() {
  const bool periodic = repeat_->isChecked();
  for (QSpinBox* box : period_) box->setEnabled(periodic);
  validFrom_->setEnabled(periodic);
  validUntil_->setEnabled(periodic);
  startDate_->setEnabled(periodic && validFrom_->isChecked());
  startTime_->setEnabled(periodic && validFrom_->isChecked());
  endDate_->setEnabled(periodic && validUntil_->isChecked());
  endTime_->setEnabled(periodic && validUntil_->isChecked());
  interpolate_->setEnabled(editor_.InterpolateEnabled());
}

// Rebuilds the rows from the editor's list. The table owns its items and setItem deletes the one
// it replaces, so no old items have to be freed.
void TfrmSchedule::FillPoints() {
  filling_ = true;
  const TSchedPointList& list = editor_.Points();
  points_->setRowCount(list.Count());
  const std::uint16_t field = kPointValueFields[std::min<int>(editor_.ValueType(), 2)];
  for (int row = 0; row < list.Count(); ++row) {
    const TSchedPoint* p = list.Item(row);
    auto* date = new QTableWidgetItem(Q(ShortDateText(p->Time())));
    auto* hour = new QTableWidgetItem(Q(LongTimeText(p->Time())));
    // Only the value can be edited in place. A point's time is changed through the Change Time
    // action or the shift arrows, which go through the point list.
    for (QTableWidgetItem* item : {date, hour}) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    points_->setItem(row, 0, date);
    points_->setItem(row, 1, hour);
    points_->setItem(row, 2, new QTableWidgetItem(Q(TrimBlank(p->SGGetField(field, 0, 0, 7)))));
  }
  filling_ = false;
}

// Zero-based positions, empty without a selection. They come in the order of the selection model,
// which need not be ascending.
std::vector<int> TfrmSchedule::SelectedPositions() const {
  std::vector<int> rows;
  for (const QModelIndex& index : points_->selectionModel()->selectedRows()) rows.push_back(index.row());
  return rows;
}

// The type decides which field the value column shows and whether interpolation is offered, so
// everything is redrawn after the change.
void TfrmSchedule::ValueTypeClick(int type) {
  ReadControls();
  editor_.SetValueType(static_cast<std::uint8_t>(type));
  ShowControls();
}

void TfrmSchedule::AddPointClick() {
  ReadControls();
  editor_.AddPoint(NowAsDateTime());
  ShowControls();
}

// Gets the time through timeAsker_ when one is set, and otherwise through the real dialog. The
// values go in as defaults and come back as the user's entries; the callers use them only when the
// result is true.
bool TfrmSchedule::AskTime(const TKyTimePointDialogTexts& texts, double& first, int& count, int& hours, int& minutes,
                           int& seconds) {
  if (timeAsker_) return timeAsker_(texts, first, count, hours, minutes, seconds);
  return KyTimePointDialog(this, texts, first, count, hours, minutes, seconds);
}

namespace {
QString ScheduleCap(const char* key) { return QString::fromStdU16String(GetBmcText("ScheduleDlg", key)); }
}  // namespace

void TfrmSchedule::InsertNewPointsClick() {
  ReadControls();
  TSchedPointList& points = editor_.Points();
  // The suggested first time is one hour after the last point of the list, so 15:00 after a point
  // at 14:00. With an empty list it is 01:00 today, as floor removes the time of day.
  double first = points.Count() == 0 ? std::floor(NowAsDateTime()) + 1.0 / 24 : points.Item(points.Count() - 1)->Time() + 1.0 / 24;
  int count = 1, hours = 1, minutes = 0, seconds = 0;
  TKyTimePointDialogTexts texts;
  texts.Title = ScheduleCap("KYS_BMC_NewSchedulePointDialog");
  texts.TimeGroup = ScheduleCap("KYS_BMC_FirstNewPoint");
  texts.NumberLabel = ScheduleCap("KYS_BMC_TotalNumberofPointstoEnter");
  texts.IntervalGroup = ScheduleCap("KYS_BMC_IntervalforAdditionalPoints");
  texts.HoursLabel = ScheduleCap("KYS_BMC_IntervalHours");
  texts.MinutesLabel = ScheduleCap("KYS_BMC_IntervalMinutes");
  if (AskTime(texts, first, count, hours, minutes, seconds)) {
    // The interval in days: 1 hour 30 minutes gives 0.0625. Each time is worked out from first and
    // not from the previous point, so rounding does not add up. Three points from 0.25 land on
    // 0.25, 0.3125 and 0.375.
    const double step = hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
    for (int k = 0; k < count; ++k) {
      bool created = false;
      points.AddPoint(first + k * step, created);
    }
  }
  ShowControls();
}

void TfrmSchedule::ChangeTimeClick() {
  ReadControls();
  TSchedPointList& points = editor_.Points();
  const int row = points_->currentRow();
  // The current row is -1 when no cell is current, and then there is nothing to change.
  if (row < 0 || row >= points.Count()) return;
  TSchedPoint* point = points.Item(row);
  double time = point->Time();
  int count = 1, hours = 0, minutes = 0, seconds = 0;
  TKyTimePointDialogTexts texts;
  texts.Title = ScheduleCap("KYS_BMC_ChangeTimeDialog");
  texts.TimeGroup = ScheduleCap("KYS_BMC_CurrentSchedulePoint");
  // Asks for one time only; the count and the interval are passed because AskTime needs them, and
  // are not used afterwards.
  texts.ChangeTime = true;
  if (AskTime(texts, time, count, hours, minutes, seconds)) points.MovePoint(point, row, time);
  ShowControls();
}

void TfrmSchedule::DeletePointClick() {
  ReadControls();
  // The positions must be taken before ShowControls, which rebuilds the table they come from.
  editor_.DeletePoints(SelectedPositions());
  ShowControls();
}

void TfrmSchedule::ShiftClick(double step) {
  ReadControls();
  // A shifted point can end up at another position, so the editor returns the new ones. The table
  // has to be refilled before these rows are used, as they refer to the new order.
  const std::vector<int> moved = editor_.ShiftPoints(SelectedPositions(), step);
  ShowControls();
  points_->clearSelection();
  for (const int row : moved) points_->selectRow(row);
}

bool TfrmSchedule::SaveClick() {
  ReadControls();
  TKyScheduleEditor::TFocus focus{};
  const bool saved = editor_.Save(focus);
  // Remembers a refused save for closeEvent, and a later successful save clears it again.
  keepOpen_ = !saved;
  // The editor names the input that stopped the save, and the cursor goes there. The controls are
  // then redrawn from the editor, so they show its state after the attempt.
  if (focus == TKyScheduleEditor::TFocus::Hours) period_[1]->setFocus();
  if (focus == TKyScheduleEditor::TFocus::Name) name_->setFocus();
  ShowControls();
  return saved;
}

void TfrmSchedule::OKClick() {
  if (SaveClick()) accept();
}

void TfrmSchedule::closeEvent(QCloseEvent* event) {
  // Closing is refused once after a save that kept the dialog open.
  if (keepOpen_) {
    // Reset at once, so a second attempt to close goes through.
    keepOpen_ = false;
    event->ignore();
    return;
  }
  TRootDialogForm::closeEvent(event);
}

// ---------------------------------------------------------------------------------------
// Picking several objects

TfrmAddSubscribers::TfrmAddSubscribers(QWidget* owner, TPowerSystem& ps, const std::string& objectType,
                                       std::vector<TKyObject*>& picked)
    : TRootDialogForm(owner), ps_(ps), list_(picked) {
  setWindowTitle("Add Schedule Subscribers");
  setProperty("helpContext", 1351);
  // One page per type, in the type list's order; only the chosen type's page shows.
  const std::vector<std::string>& types = SubscriptionObjectTypes();
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  int shown = 0;
  // Every type gets a tab so that tab numbers match the type list, but only the requested type
  // gets a chooser. A type that is not in the list leaves chooser_ unset, which is why the
  // handlers test it.
  for (std::size_t t = 0; t < types.size(); ++t) {
    auto* page = new QWidget(pages_);
    pages_->addTab(page, Q(SubscriptionPageCaption(types[t])));
    if (types[t] != objectType) continue;
    shown = static_cast<int>(t);
    // Branches and transactions are chosen one at a time (a branch at one of its buses).
    multiple_ = objectType != "Line/Transformer" && objectType != "Transaction";
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(page);
    panel->setMinimumSize(300, 300);
    layout->addWidget(panel);
    chooser_ = new TfrmReturnObject(this, &ps, SubscriptionObjectClass(objectType));
    chooser_->EmbedInPanel(panel);
    if (multiple_) chooser_->SetMultiSelect(true);
    chooser_->Initialize();
    chooser_->HideFilterSearchAndNumberPanels();
    // The list keeps to the case's area and zone filters, which "Edit Area/Zone Filters" sets.
    chooser_->cbPreFilter->setChecked(true);
    chooser_->Refresh();
    // Set after the Refresh above because the callback uses add_, which is only created further
    // down. The first state of the button is worked out there.
    chooser_->SetCallback([this](TKyObject*) {
      if (multiple_) add_->setEnabled(chooser_->HasSelection());
    });
  }
  for (int t = 0; t < pages_->count(); ++t) pages_->setTabVisible(t, t == shown);
  pages_->setCurrentIndex(shown);

  add_ = new QPushButton("Add >>", this);
  add_->setObjectName("btnAdd");
  // When one object is taken at a time the button stays enabled, and AddClick checks the selection
  // itself.
  add_->setEnabled(!multiple_ || (chooser_ && chooser_->HasSelection()));
  delete_ = new QPushButton("<< Remove", this);
  delete_->setObjectName("btnDelete");
  delete_->setEnabled(false);
  auto* buttons = new QVBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(add_);
  buttons->addWidget(delete_);
  buttons->addStretch(1);
  picked_ = new QListWidget(this);
  picked_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Sorting means that a row number here says nothing about the position in list_. Each row
  // therefore carries its object, which DeleteClick reads.
  picked_->setSortingEnabled(true);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(8);
  picked_->setFont(fixed);
  // Wide enough for 40 characters of the fixed font, the same number that is passed to whoAmI for
  // the text, plus 24 pixels to spare.
  picked_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(40, 'M')) + 24);
  auto* lists = new QHBoxLayout;
  lists->addWidget(pages_, 1);
  lists->addLayout(buttons);
  lists->addWidget(picked_, 1);
  auto* filters = new QPushButton("Edit Area/Zone Filters", this);
  auto* ok = new QPushButton("OK", this);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(filters);
  bottom->addStretch(1);
  bottom->addWidget(ok);
  bottom->addWidget(HelpButton(this));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(bottom);
  connect(add_, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(picked_, &QListWidget::itemSelectionChanged, this,
          [this] { delete_->setEnabled(!picked_->selectedItems().isEmpty()); });
  connect(filters, &QPushButton::clicked, this, [this] { EditFiltersClick(); });
  // There is no Cancel button: picks go into the caller's vector as they are made, and the caller
  // takes them over however the dialog closes.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // The vector can already hold objects when the dialog opens, and these are listed from the
  // start.
  FillPicked();
  resize(760, 460);
}

namespace {

// How the picked list shows an object.
QString ScheduleDialogsPickedText(const TKyObject& object) { return Q(TrimBlank(object.whoAmI(3, 40))); }

}  // namespace

// Adds the chooser's selection to the list without duplicates. An object counts as a duplicate
// when its listed text is already there, so the test goes by text and not by pointer. The single
// choice must also be of the chooser's class, or it is dropped.
void TfrmAddSubscribers::AddClick() {
  if (!chooser_) return;
  std::vector<TKyObject*> chosen;
  if (multiple_)
    chosen = chooser_->GetSelectedObjects();
  else if (TKyObject* one = chooser_->GetSelectedObject(); one && one->Class().InheritsFrom(*chooser_->ObjectClass()))
    chosen.push_back(one);
  // The texts already listed, made once: a select-all over a large case adds thousands.
  QSet<QString> listed;
  for (const TKyObject* x : list_) listed.insert(ScheduleDialogsPickedText(*x));
  for (TKyObject* o : chosen) {
    if (!o) continue;
    const QString text = ScheduleDialogsPickedText(*o);
    if (listed.contains(text)) continue;
    // Entered at once, so that two objects with the same text within one selection are also added
    // only once.
    listed.insert(text);
    list_.push_back(o);
  }
  FillPicked();
}

// Collects the objects first and then removes them from list_ by pointer, because row numbers of
// the sorted box do not fit list_. FillPicked destroys the items, so nothing may be read from them
// after it.
void TfrmAddSubscribers::DeleteClick() {
  std::vector<TKyObject*> gone;
  for (QListWidgetItem* item : picked_->selectedItems())
    gone.push_back(static_cast<TKyObject*>(item->data(Qt::UserRole).value<void*>()));
  std::erase_if(list_, [&](TKyObject* o) { return std::find(gone.begin(), gone.end(), o) != gone.end(); });
  FillPicked();
}

void TfrmAddSubscribers::EditFiltersClick() {
  {
    // The inner block destroys the filter form before the chooser is refreshed.
    TFilterListForm filters(this, ps_);
    MarkCaseHold(filters, TKyCaseHold::Holds);
    filters.exec();
  }
  if (chooser_) {
    // The list has to be read again under the new filters. That can change the selection, so the
    // state of the Add button is worked out anew. Objects already picked stay, even if the filters
    // now hide them.
    chooser_->Refresh();
    if (multiple_) add_->setEnabled(chooser_->HasSelection());
  }
  FillPicked();
}

void TfrmAddSubscribers::FillPicked() {
  picked_->clear();
  for (TKyObject* o : list_) {
    auto* item = new QListWidgetItem(ScheduleDialogsPickedText(*o), picked_);
    // Stored as void pointer and cast back to TKyObject* in DeleteClick. Both sides must name the
    // same type, as a cast through void does not adjust pointers between base and derived classes.
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(o)));
  }
  // The new items are not selected, so there is nothing to remove yet.
  delete_->setEnabled(false);
}

// ---------------------------------------------------------------------------------------
// The subscription dialog

TfrmSchedSubscription::TfrmSchedSubscription(QWidget* owner, TPowerSystem& ps, bool isNew, int index)
    : TRootDialogForm(owner), ps_(ps), edited_(isNew ? nullptr : ps.SchedSubscriptions().Item(index - 1)),
      editor_(ps, edited_) {
  // edited_ is null for a new subscription; otherwise the 1-based index has picked an existing
  // one. It is used to build editor_, so it must be declared before editor_ in the class. The fill
  // methods test it later to preselect the stored object, field and schedule.
  setWindowTitle("Schedule Subscription Dialog");
  setProperty("helpContext", 2124);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  type_ = new QComboBox(this);
  for (const std::string& t : SubscriptionObjectTypes()) type_->addItem(Q(t));
  active_ = new QCheckBox("Active", this);
  active_->setChecked(true);
  keyLabel_ = new QLabel(this);
  object_ = new QComboBox(this);
  auto* pick = new QPushButton("Select/View Objects", this);
  field_ = new QComboBox(this);
  fieldKind_ = new QLabel(this);
  schedule_ = new QComboBox(this);
  top->addWidget(new QLabel("Object Type:", this), 0, 0);
  top->addWidget(type_, 0, 1);
  top->addWidget(active_, 0, 2);
  top->addWidget(new QLabel("Object ID:", this), 1, 0);
  top->addWidget(object_, 1, 1);
  top->addWidget(pick, 1, 2);
  top->addWidget(keyLabel_, 2, 1);
  top->addWidget(new QLabel("Field:", this), 3, 0);
  top->addWidget(field_, 3, 1);
  top->addWidget(fieldKind_, 3, 2);
  top->addWidget(new QLabel("Schedule:", this), 4, 0);
  top->addWidget(schedule_, 4, 1, 1, 2);
  top->setColumnStretch(1, 1);
  layout->addLayout(top);

  auto* shift = new QGroupBox("Time Shift", this);
  auto* shiftLayout = new QGridLayout(shift);
  delay_ = new QRadioButton("Delay", shift);
  advance_ = new QRadioButton("Advance", shift);
  delay_->setChecked(true);
  const int highs[4] = {1000, 23, 59, 59};
  const char* parts[4] = {"Days", "Hours", "Minutes", "Seconds"};
  shiftLayout->addWidget(delay_, 1, 0);
  shiftLayout->addWidget(advance_, 2, 0);
  for (int k = 0; k < 4; ++k) {
    shift_[k] = Spin(shift, highs[k]);
    shiftLayout->addWidget(new QLabel(parts[k], shift), 0, k + 1);
    shiftLayout->addWidget(shift_[k], 1, k + 1);
  }
  layout->addWidget(shift);

  auto* kind = new QGroupBox("Subscription Type", this);
  auto* kindLayout = new QGridLayout(kind);
  absolute_ = new QRadioButton("Absolute   (Use exact schedule values)", kind);
  relative_ = new QRadioButton("Relative", kind);
  absolute_->setChecked(true);
  multiplier_ = new QLineEdit("1.0000", kind);
  valueShift_ = new QLineEdit("0.0000", kind);
  kindLayout->addWidget(absolute_, 0, 0, 1, 2);
  kindLayout->addWidget(relative_, 1, 0, 1, 2);
  kindLayout->addWidget(new QLabel("Multiply schedule values times", kind), 2, 0);
  kindLayout->addWidget(multiplier_, 2, 1);
  kindLayout->addWidget(new QLabel("Then shift resulting values by:", kind), 3, 0);
  kindLayout->addWidget(valueShift_, 3, 1);
  layout->addWidget(kind);

  QPushButton *ok = nullptr, *save = nullptr, *cancel = nullptr;
  layout->addLayout(ButtonRow(this, ok, save, cancel));
  connect(ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(pick, &QPushButton::clicked, this, [this] { SelectViewObjectsClick(); });
  // These three handlers pass the user's choice down the chain. Each fill method sets filling_
  // while it changes a box and then calls the next step itself, so a refill runs the chain once
  // and not once per added item.
  connect(type_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!filling_) SelectType(i);
  });
  connect(object_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!filling_) SelectObject(i);
  });
  connect(field_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!filling_) SelectField(i);
  });
  // The multiplier and the shift count only for a relative subscription. It is also called at the
  // end of the constructor, since toggled does not fire when the button keeps its state.
  const auto relativeOn = [this] {
    multiplier_->setEnabled(relative_->isChecked());
    valueShift_->setEnabled(relative_->isChecked());
  };
  connect(relative_, &QRadioButton::toggled, this, relativeOn);
  // textEdited fires for typing only, so the texts set below for an existing subscription do not
  // go through the check.
  for (QLineEdit* edit : {multiplier_, valueShift_})
    connect(edit, &QLineEdit::textEdited, this,
            [](const QString& text) { TKySubscriptionEditor::CheckNumberText(text.toStdString()); });

  int typeIndex = 0;
  if (edited_) {
    const auto& types = SubscriptionObjectTypes();
    // The stored type is compared without regard to case. If no entry matches, typeIndex stays 0
    // and the first type is shown.
    for (std::size_t k = 0; k < types.size(); ++k)
      if (AsciiSameText(types[k], edited_->ObjectType)) typeIndex = static_cast<int>(k);
    active_->setChecked(edited_->Active);
    relative_->setChecked(edited_->Relative);
    multiplier_->setText(QString::number(edited_->Multiplier, 'f', 4));
    valueShift_->setText(QString::number(edited_->ValueShift, 'f', 4));
    // The sign of the stored shift becomes the Advance button and its size fills the boxes. A
    // shift of 0 or more leaves Delay checked.
    advance_->setChecked(edited_->TimeShift < 0);
    const TKySpanParts p = SplitSpan(std::fabs(edited_->TimeShift));
    const int values[4] = {p.Days, p.Hours, p.Minutes, p.Seconds};
    for (int k = 0; k < 4; ++k) shift_[k]->setValue(values[k]);
    if (edited_->Object()) picked_.push_back(edited_->Object());
  }
  // SelectType is called directly and the signal is held back, because Qt sends no signal when the
  // index does not change. For the first type, which is already current, the lists would otherwise
  // stay empty.
  filling_ = true;
  type_->setCurrentIndex(typeIndex);
  filling_ = false;
  SelectType(typeIndex);
  relativeOn();
}

TfrmSchedSubscription::~TfrmSchedSubscription() = default;

// First step of the chain: refills the object list and goes on with SelectObject. The type of an
// existing subscription is locked, so it can be chosen only for a new one.
void TfrmSchedSubscription::SelectType(int index) {
  type_->setEnabled(edited_ == nullptr);
  const std::string type = type_->itemText(index).toStdString();
  objects_ = SubscriptionObjects(ps_, type);
  keyLabel_->setText(QString::fromStdU16String(GetBmcText(kUnit, SubscriptionKeyCaptionKey(type))));
  filling_ = true;
  object_->clear();
  int current = 0;
  for (std::size_t k = 0; k < objects_.size(); ++k) {
    object_->addItem(Q(objects_[k].Text));
    // Preselects the object of the edited subscription; without a match the first row is taken.
    if (edited_ && objects_[k].Object == edited_->Object()) current = static_cast<int>(k);
  }
  // The placeholder sits in row 0 while objects_ is empty, so the range checks elsewhere treat it
  // as no object.
  if (objects_.empty()) object_->addItem("None Defined");
  object_->setCurrentIndex(current);
  filling_ = false;
  SelectObject(current);
}

// Second step: finds an object whose class offers the fields. Rows below objects_.size() are real
// objects; a later row counts only if it is the "Multiple Objects (" entry, and then the first
// picked object stands for all. With 5 objects that entry is row 5. In other cases there is no
// object and the field list shows its placeholder.
void TfrmSchedSubscription::SelectObject(int index) {
  const bool multiple = index >= static_cast<int>(objects_.size()) && !picked_.empty() &&
                        object_->itemText(index).startsWith("Multiple Objects (");
  const TKyObject* object = index >= 0 && index < static_cast<int>(objects_.size()) ? objects_[static_cast<std::size_t>(index)].Object
                            : multiple ? picked_.front()
                                       : nullptr;
  fields_ = object ? SubscriptionFields(*object) : std::vector<TKySubscriptionField>{};
  filling_ = true;
  field_->clear();
  int current = 0;
  for (std::size_t k = 0; k < fields_.size(); ++k) {
    // Items are added in the order of fields_, so the row is the index that SelectField and Choice
    // use.
    field_->addItem(QString::fromStdU16String(fields_[k].Caption));
    // The field number alone is not enough, since one field can occur at several locations.
    if (edited_ && fields_[k].Field == edited_->Field && fields_[k].Location == edited_->Location)
      current = static_cast<int>(k);
  }
  if (fields_.empty()) field_->addItem("None Defined");
  field_->setCurrentIndex(current);
  filling_ = false;
  SelectField(current);
}

// Last step: the kind of value of the field decides which schedules fit. Without a valid field the
// kind stays numeric.
void TfrmSchedSubscription::SelectField(int index) {
  const int o = object_->currentIndex();
  const TKyObject* object = o >= 0 && o < static_cast<int>(objects_.size()) ? objects_[static_cast<std::size_t>(o)].Object
                            : picked_.empty()                                ? nullptr
                                                                             : picked_.front();
  std::uint8_t kind = KySchedNumeric;
  if (index >= 0 && index < static_cast<int>(fields_.size()))
    kind = SubscriptionFieldValueKind(fields_[static_cast<std::size_t>(index)].Field,
                                      fields_[static_cast<std::size_t>(index)].Location, object);
  static const char* const kKinds[] = {"KYS_Cap_Numeric", "KYS_Cap_YesNo", "KYS_Cap_Text", "KYS_Cap_Audio"};
  // A kind above 3 shows the last caption and does not read past the table.
  fieldKind_->setText(QString::fromStdU16String(GetBmcText(kUnit, kKinds[std::min<int>(kind, 3)])));
  absolute_->setEnabled(kind == KySchedNumeric);
  relative_->setEnabled(kind == KySchedNumeric);
  // Scaling makes sense for numbers only, so other kinds are put back to Absolute. The two buttons
  // exclude each other, so Relative goes off and its toggled signal disables the multiplier and
  // shift boxes.
  if (kind != KySchedNumeric) absolute_->setChecked(true);
  schedules_ = SchedulesOfKind(ps_, kind);
  FillSchedules();
}

// Picks a field as if the user had done so: filling_ is not set, so the index change runs
// SelectField and renews the schedules. If the field is not offered, the result is false and the
// selection stays.
bool TfrmSchedSubscription::ChooseField(std::uint16_t field, int location) {
  for (std::size_t k = 0; k < fields_.size(); ++k)
    if (fields_[k].Field == field && fields_[k].Location == location) {
      field_->setCurrentIndex(static_cast<int>(k));
      return true;
    }
  return false;
}

// Needs no filling_, as no handler is connected to this box. The placeholder appears only when the
// case has no schedules at all; if it has some but none of the right kind, the box stays empty.
// Choice gives a null schedule in both cases.
void TfrmSchedSubscription::FillSchedules() {
  schedule_->clear();
  int current = 0;
  for (std::size_t k = 0; k < schedules_.size(); ++k) {
    schedule_->addItem(Q(schedules_[k]->Name + "." + schedules_[k]->Suffix));
    if (edited_ && schedules_[k] == edited_->Schedule()) current = static_cast<int>(k);
  }
  if (ps_.TimeSchedules().Count() == 0) schedule_->addItem("None Defined");
  schedule_->setCurrentIndex(current);
}

void TfrmSchedSubscription::TakePickedObjects(const std::vector<TKyObject*>& objects) {
  picked_ = objects;
  pickedPrepared_ = true;
  // Removes the entry of an earlier pick, going backwards so that a removal does not shift rows
  // still to be visited.
  for (int i = object_->count() - 1; i >= 0; --i)
    if (object_->itemText(i).startsWith("Multiple Objects (")) object_->removeItem(i);
  // A single pick needs no entry of its own, as its normal row is selected. With no picks, the old
  // entry is just removed.
  if (picked_.size() == 1) {
    for (std::size_t k = 0; k < objects_.size(); ++k)
      if (objects_[k].Object == picked_.front()) object_->setCurrentIndex(static_cast<int>(k));
    return;
  }
  if (picked_.size() > 1) {
    // The signal is held back so that the field and schedule already chosen are kept; SelectObject
    // would rebuild both lists.
    filling_ = true;
    object_->addItem(QString("Multiple Objects (%1)").arg(picked_.size()));
    object_->setCurrentIndex(object_->count() - 1);
    filling_ = false;
  }
}

void TfrmSchedSubscription::SelectViewObjectsClick() {
  // Only the first opening gathers the subscribers, replacing the object that the constructor may
  // have put in picked_. Later openings start from the last picks.
  if (!pickedPrepared_) {
    // The objects that already subscribe to the chosen schedule and field.
    picked_.clear();
    const TKySubscriptionChoice c = Choice();
    for (const auto& s : ps_.SchedSubscriptions().Items())
      if (AsciiSameText(s->ObjectType, c.ObjectType) && s->Schedule() == c.Schedule && s->Field == c.Field && s->Object())
        picked_.push_back(s->Object());
    pickedPrepared_ = true;
  }
  // The picker works on a copy, and TakePickedObjects then stores it and brings the object box in
  // line.
  std::vector<TKyObject*> list = picked_;
  TfrmAddSubscribers picker(this, ps_, type_->currentText().toStdString(), list);
  picker.exec();
  TakePickedObjects(list);
}

TKySubscriptionChoice TfrmSchedSubscription::Choice() const {
  TKySubscriptionChoice c;
  c.ObjectType = type_->currentText().toStdString();
  const int o = object_->currentIndex();
  // A real row gives one object and the entry for several gives all the picks. The placeholder
  // gives none, so Objects can be empty.
  if (o >= 0 && o < static_cast<int>(objects_.size())) c.Objects = {objects_[static_cast<std::size_t>(o)].Object};
  else if (object_->currentText().startsWith("Multiple Objects (")) c.Objects = picked_;
  const int f = field_->currentIndex();
  if (f >= 0 && f < static_cast<int>(fields_.size())) {
    c.Field = fields_[static_cast<std::size_t>(f)].Field;
    c.Location = fields_[static_cast<std::size_t>(f)].Location;
  }
  const int s = schedule_->currentIndex();
  c.Schedule = s >= 0 && s < static_cast<int>(schedules_.size()) ? schedules_[static_cast<std::size_t>(s)] : nullptr;
  c.Active = active_->isChecked();
  c.Relative = relative_->isChecked();
  bool ok = false;
  c.Multiplier = static_cast<float>(ShortStrToRealCheck(TrimBlank(multiplier_->text().toStdString()), ok, 1));
  c.ValueShift = static_cast<float>(ShortStrToRealCheck(TrimBlank(valueShift_->text().toStdString()), ok, 0));
  c.Advance = advance_->isChecked();
  // The parts are never negative; the direction travels separately in Advance.
  c.Shift = {shift_[0]->value(), shift_[1]->value(), shift_[2]->value(), shift_[3]->value()};
  return c;
}

// The controls are read anew at each save, so a second Save takes the changes made since the
// first.
int TfrmSchedSubscription::SaveClick() { return editor_.Save(Choice()); }

void TfrmSchedSubscription::OKClick() {
  SaveClick();
  accept();
}

}  // namespace ky
