/*
 * Builds the time-step simulation window and ties its controls, grids and files to the case's time
 * point list. Clicks and two timers go to a run control, which calls back into the window to
 * change captions, progress and grids. Options live in the list or in static option classes; the
 * controls are loaded from them while loading_ is set, so that showing a value does not store it
 * again. Reads that change the list end in a refresh of the grids, and several commands are
 * refused while the run control is busy. Opening the window captures the generator and reference
 * states, and closing it restores them.
 */
#include "analysis/timestep/forms/TimeStepForm.h"
#include "analysis/timestep/forms/BindingElementsDialog.h"
#include "analysis/timestep/forms/ChooseLineDialog.h"
#include "analysis/timestep/forms/CustomResultsDialog.h"
#include "analysis/timestep/forms/ScheduleDialogs.h"
#include "analysis/timestep/forms/TimePointDialog.h"
#include "analysis/timestep/forms/TimeBox.h"
#include "analysis/timestep/forms/ColumnScalingDialog.h"
#include "network/branches/TRLine.h"
#include "network/groups/Area.h"

#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QSignalBlocker>
#include <QFileDialog>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "analysis/economics/UnitCommitment.h"
#include "analysis/economics/UnitCommitmentGrids.h"
#include "plots/forms/ColumnPlotWindow.h"
#include "analysis/timestep/HourlyDataFiles.h"
#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimePointSolve.h"
#include "analysis/timestep/TimeStepOptions.h"
#include "analysis/timestep/TimeStepResultGrids.h"
#include "analysis/timestep/TimeStepResultsArchive.h"
#include "analysis/timestep/TimeStepResultsFiles.h"
#include "analysis/timestep/TimeStepScore.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeText.h"
#include "foundation/KyEvent.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/forms/KyStringGridView.h"
#include "options/ScalingOptions.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The rows a grid's columns are fitted to: a column of time points holds texts of one form.
constexpr int kFittedRows = 32;

// The scroll area of the window's controls: it asks for the size its controls ask for (a
// scroll area otherwise caps its wish at a few dozen lines), and shows scroll bars only
// when given less than they need.
class TContentScroll : public QScrollArea {
 public:
  // The inner widget is resized with the area, so the controls use all the room there is and
  // scroll below their minimum size.
  explicit TContentScroll(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
  }
  // The frame counts twice in each direction, once for each side. Before a widget has been set the
  // base class gives the size.
  QSize sizeHint() const override {
    return widget() ? widget()->sizeHint() + QSize(2 * frameWidth(), 2 * frameWidth()) : QScrollArea::sizeHint();
  }
};

// The controls inside it: their rows keep the width they ask for (the time boxes show their
// times whole), so that a narrower window scrolls rather than cutting them; their height
// gives way down to the least one.
class TContents : public QWidget {
 public:
  using QWidget::QWidget;
  // The scroll area does not shrink its contents below this size, so it decides when scroll bars
  // appear. Without Rows the least width is the full wished width, while the height may shrink to
  // the layout's own least.
  QSize minimumSizeHint() const override {
    const QSize least = QWidget::minimumSizeHint();
    if (Rows.empty()) return {std::max(least.width(), sizeHint().width()), least.height()};
    // In one column only the rows of controls keep their width: the pages below take what
    // is left (their grids scroll).
    int width = least.width();
    // The widest kept row decides: with a layout minimum of 250 and rows asking for 400 and 320,
    // the width is 400.
    for (const QWidget* row : Rows) width = std::max(width, row->sizeHint().width());
    return {width, least.height()};
  }
  // The rows that keep their width in one column (none: every control keeps its width).
  std::vector<const QWidget*> Rows;
};

// A grid shown again, its columns widened where the window's font needs more room than the
// layout's widths give; widths the user set (a customised layout) stay as they are.
void RefreshFitted(TKyStringGrid& grid) {
  // The display is refreshed before the columns are measured, so that they are fitted to the
  // current texts. A grid without a layout counts as not customised and is widened too.
  grid.RefreshDisplay();
  if (!grid.Layout() || !grid.Layout()->Customized()) grid.WidenColumnsToContents(kFittedRows);
}

constexpr const char* kSection = "TimeDomainOPF";
using P = TKyTimePointPage;

// Captions are looked up by key in the section of this window and converted from UTF-16 for Qt.
QString Cap(const char* key) { return QString::fromStdU16String(GetBmcText(kSection, key)); }

constexpr const char* kTSBFilter = "Time Simulation Binary (*.tsb)";
// Entries are separated by two semicolons and counted from 1 by ChooseFile. ChooseDefaultFile
// relies on the order here: its index 3 is the .tsb entry.
constexpr const char* kHourlyFilter =
    "Hourly Data (*.phr);;Excel CSV Files (*.csv);;Time Simulation Binary (*.tsb);;All files (*.*)";
constexpr const char* kCSVFilter = "Excel CSV Files (*.csv)";
constexpr const char* kTSCFilter = "Time Step Custom Results (*.tsc)";
constexpr const char* kZipFilter = "Compressed (zipped) File (*.zip)";
constexpr const char* kResultsFilter = "Time Simulation Binaries (*.ts*)";

// Case changes reach the window on the GUI thread.
class TTimeStepResponder : public IKyEventResponder {
 public:
  explicit TTimeStepResponder(TTimeOPFForm* form) : form_(form) {}
  // The event is not kept: its kind is read here, and a queued call carries that number to the
  // window's thread. Events of other types are dropped.
  void HandleEvent(const std::shared_ptr<IKyEvent>& event) override {
    const auto* change = dynamic_cast<const IKyPSChangeEvent*>(event.get());
    if (!change) return;
    const int kind = change->GetKind();
    QPointer<TTimeOPFForm> form = form_;
    // The window is tested twice, now and when the queued call runs, because it can be destroyed
    // between the two.
    if (form) QMetaObject::invokeMethod(form, [form, kind] { if (form) form->CaseChanged(kind); }, Qt::QueuedConnection);
  }

 private:
  // Becomes null by itself when the window is destroyed, so a late event finds no window instead
  // of a dangling pointer.
  QPointer<TTimeOPFForm> form_;
};

}  // namespace

// A Qt timer as the run control sees it.
class TTimeOPFForm::TQtTimer : public IKyRunTimer {
 public:
  // The wrapper does not own the timer. The window is the timer's parent and deletes it.
  explicit TQtTimer(QTimer* timer) : timer_(timer) {}
  void SetInterval(int ms) override { timer_->setInterval(ms); }
  int Interval() const override { return timer_->interval(); }
  void SetEnabled(bool on) override {
    // Starting a QTimer that is already running begins its interval anew, so switching it on twice
    // delays the next tick.
    if (on) timer_->start(); else timer_->stop();
  }
  bool Enabled() const override { return timer_->isActive(); }

 private:
  QTimer* timer_;
};

// Passes NowAsDateTime on as the clock that the constructor hands to the run control.
class TTimeOPFForm::TWallClock : public IKyRunClock {
 public:
  double Now() const override { return NowAsDateTime(); }
};

// The order of the steps matters: the states are captured first, the run control exists before the
// panels whose signals call it, and mode, options and grids are applied once every page has been
// built.
TTimeOPFForm::TTimeOPFForm(QWidget* owner, TPowerSystem& ps, std::uint8_t mode)
    : TRootDialogNonKyForm(owner), ps_(ps), mode_(mode) {
  setObjectName(QStringLiteral("TimeOPFForm"));
  // F1 in the window (outside a grid of its own context) opens the time-step page of the guide.
  setProperty("helpContext", 2103);
  TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
  // The two captures come before the window offers any command, so closeEvent can put back the
  // state the case had when the window opened. SetReferenceCaseClick can replace the reference
  // state later.
  list.GenOPFState().Capture();
  list.CaptureReferenceState();
  stepTimer_ = new QTimer(this);
  actualTimer_ = new QTimer(this);
  // Ticks ten times a second once it is started. The interval of the other timer is not set here;
  // the run control reaches it through its wrapper.
  actualTimer_->setInterval(100);
  clock_ = std::make_unique<TWallClock>();
  step_ = std::make_unique<TQtTimer>(stepTimer_);
  actual_ = std::make_unique<TQtTimer>(actualTimer_);
  // The control gets the clock, both timer wrappers and the window itself, as its view, so the
  // wrappers have to be made first.
  control_ = std::make_unique<TKyTimeStepRunControl>(ps_, *clock_, *step_, *actual_, *this);
  control_->SetFormMode(mode_);
  // The run control asks this each time it needs to know. HasCTGSet is tested before CTGSet is
  // called, so a case without a set answers false.
  control_->SetContingencyRunning(
      [this] { return ps_.HasCTGSet() && ps_.CTGSet().GetRunState() == KyCTGRunRunning; });
  // The present setting has to be remembered before the next line overwrites it with the list's
  // own. In the other order the list's value would be saved and the earlier one lost.
  control_->SavedAreaInterchange = TTesSolutionOptions::getChkAreaInt();
  TTesSolutionOptions::setChkAreaInt(list.EnableAreaInterchange);
  connect(stepTimer_, &QTimer::timeout, this, [this] { control_->StepTimerTimer(); });
  connect(actualTimer_, &QTimer::timeout, this, [this] { control_->ActualTimerTimer(); });

  // The window's controls scroll in a window smaller than they need (a small screen, a
  // large text), rather than being squeezed over each other.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new TContentScroll(this);
  scroll->setObjectName(QStringLiteral("TimeStepContents"));
  content_ = new TContents(scroll);
  auto* main = new QVBoxLayout(content_);
  topPanel_ = BuildTopPanel();
  statusPanel_ = BuildStatusPanel();
  main->addWidget(topPanel_);
  main->addWidget(statusPanel_);
  scoreBox_ = new QGroupBox(QStringLiteral("Test Score"), this);
  scoreBox_->setObjectName(QStringLiteral("gbTestScore"));
  auto* scoreLayout = new QVBoxLayout(scoreBox_);
  score_ = new QLabel(scoreBox_);
  score_->setObjectName(QStringLiteral("lbScore"));
  score_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  score_->setWordWrap(true);
  scoreLayout->addWidget(score_);
  scoreBox_->hide();
  main->addWidget(scoreBox_);
  mainPages_ = new QTabWidget(this);
  mainPages_->setObjectName(QStringLiteral("MainPageControl"));
  summaryPage_ = GridPage(P::Summary);
  mainPages_->addTab(summaryPage_, QStringLiteral("Hourly Summary"));
  inputPages_ = new QTabWidget(this);
  inputPages_->setObjectName(QStringLiteral("InputPageControl"));
  // Every page listed here gets its grid, its view and an entry in gridPages_ from GridPage. The
  // order of the list is the order of the tabs.
  for (P page : {P::LoadMW, P::LoadMvar, P::GenMW, P::GenMaxMW, P::LineStatus, P::AreaLoads, P::ZoneLoads})
    inputPages_->addTab(GridPage(page), QString::fromUtf8(KyTimePointPageInfo(page).Caption));
  inputPages_->addTab(ResultGridPage(KyGridTimeStepSchedules), QStringLiteral("Schedules"));
  inputPages_->addTab(ResultGridPage(KyGridSchedSubscriptions), QStringLiteral("Sched Subscriptions"));
  // Both grids are dereferenced, so the two ResultGridPage calls above have to come first: they
  // put the grids where ResultGrid finds them.
  KyInstallScheduleDialogs(*static_cast<TKyScheduleStringGrid*>(ResultGrid(KyGridTimeStepSchedules)),
                           *static_cast<TKySchedSubscriptionStringGrid*>(ResultGrid(KyGridSchedSubscriptions)), this);
  inputPage_ = inputPages_;
  mainPages_->addTab(inputPage_, QStringLiteral("Input"));
  optionsPage_ = BuildOptionsPage();
  mainPages_->addTab(optionsPage_, QStringLiteral("Options"));
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("TSBMemo"));
  // Text typed here goes to the list at once. The flag keeps LoadOptionsToControls from writing
  // back the text it has just taken from the list.
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
    if (!loading_) KyCaseTimePoints(ps_).Description = memo_->toPlainText().toStdString();
  });
  descriptionPage_ = memo_;
  mainPages_->addTab(descriptionPage_, QStringLiteral("TSB Case Description"));
  customResultsPage_ = BuildCustomResultsPage();
  mainPages_->addTab(customResultsPage_, QStringLiteral("Results"));
  resultsPages_ = new QTabWidget(this);
  resultsPages_->setObjectName(QStringLiteral("ResultsPageControl1"));
  for (P page : {P::ResultsSummary, P::BindingLines, P::BindingInterfaces, P::BindingContingencies})
    resultsPages_->addTab(GridPage(page), QString::fromUtf8(KyTimePointPageInfo(page).Caption));
  AddResultsPage(ResultGridPage(KyGridBindLineCTGSummaryMatrix), QStringLiteral("Binding Line Summary Matrix"));
  AddResultsPage(ResultGridPage(KyGridBindLineCTGSummaryList), QStringLiteral("Binding Line Summary List"));
  resultsPage_ = resultsPages_;
  mainPages_->addTab(resultsPage_, QStringLiteral("Results: Constraints"));
  valuesPages_ = new QTabWidget(this);
  for (P page : {P::GenFinalMW, P::GenUnconstrainedMW, P::GenDeltaMW, P::BusLMP})
    valuesPages_->addTab(GridPage(page), QString::fromUtf8(KyTimePointPageInfo(page).Caption));
  valuesPage_ = valuesPages_;
  mainPages_->addTab(valuesPage_, QStringLiteral("Results: Bus/Gen Values"));
  ucPage_ = BuildUnitCommitmentPage();
  mainPages_->addTab(ucPage_, QStringLiteral("Unit Commitment"));
  // The summary counts as the grid in view from the start, so the first change to another grid
  // page saves the summary's position.
  inView_ = &Grid(P::Summary);
  // Both pages keep their grids and controls but are not shown.
  mainPages_->setTabVisible(mainPages_->indexOf(valuesPage_), false);
  // Hidden tabs keep their index in the tab widget, so the number of pages and the indexes of the
  // others do not change.
  mainPages_->setTabVisible(mainPages_->indexOf(ucPage_), false);
  nimAdminPage_ = BuildNimAdministratorPage();
  mainPages_->addTab(nimAdminPage_, QStringLiteral("Nim Administrator"));
  mainPages_->setTabVisible(mainPages_->indexOf(nimAdminPage_), false);
  // The pages take the window's height beyond its controls; on a short window they shrink
  // to their tabs and a few rows of a grid before the run's buttons and fields give up any of
  // theirs, so that the run's window beside a diagram leaves the diagram room.
  mainPages_->setMinimumHeight(fontMetrics().height() * 8);
  main->addWidget(mainPages_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  bottom->addWidget(close);
  main->addLayout(bottom);
  // The contents are handed over after their layout has been filled, as QScrollArea expects of a
  // widget that it is to show and measure.
  scroll->setWidget(content_);
  outer->addWidget(scroll);
  // The tab signals are connected after all tabs are in place. A tab widget reports a change when
  // its first tab is added, which would refresh grids and look up pages that do not exist yet.
  connect(mainPages_, &QTabWidget::currentChanged, this, [this] {
    RefreshTimeGrids(false);
    PageChanged();
  });
  // Changing the input page refreshes every grid, whereas changing the main page above refreshes
  // the summary only.
  connect(inputPages_, &QTabWidget::currentChanged, this, [this] {
    RefreshAllGrids();
    PageChanged();
  });
  connect(valuesPages_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  connect(resultsPages_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  connect(crPages_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });

  lastResult_->clear();
  // The shared texts start with these words until a run or a file puts its own there. The Present
  // Time box is filled from the same place.
  KyTimeStepShared().LastResultText = "Last Result";
  KyTimeStepShared().PresentTimeText = "Present Time";
  // Needs the buttons and pages built above, because it shows or hides tabs and enables commands.
  // The options are loaded after it, for controls that now all exist.
  SetFormMode(mode_);
  LoadOptionsToControls();
  control_->SetRunState(KyRunIdle, false, true);
  control_->RestartTimeScaleHistory();
  RefreshTimeGrids(true);
  // The score of a run scored before the window was closed.
  ShowKeptScore();
  // At least the usual size, and wide enough that no button or field is cut.
  resize(sizeHint().expandedTo(QSize(900, 540)));
  TellMainWindow(8);

  responder_ = std::make_shared<TTimeStepResponder>(this);
  // Registered as the last step, so no case event is aimed at a half-built window. The shared
  // pointer is kept because the destructor needs the same object to remove it.
  if (auto dispatcher = GetEventDispatcher()) dispatcher->AddResponder(responder_, {1});
}

// The responder goes first, so no further case event is sent to a window on its way out, and the
// timers stop before anything they refresh is gone.
TTimeOPFForm::~TTimeOPFForm() {
  if (auto dispatcher = GetEventDispatcher()) dispatcher->RemoveResponder(responder_);
  stepTimer_->stop();
  actualTimer_->stop();
  // The views refer to the grids and must go before them. Left to Qt, they would be deleted by the
  // base class destructor, after the grids held as members are already gone. Deleting a child
  // widget takes it off its parent, so it is not deleted twice.
  for (TKyStringGridView*& view : views_) {
    delete view;
    view = nullptr;
  }
  for (std::vector<TKyStringGridView*>* views : {&resultViews_, &ucViews_}) {
    for (TKyStringGridView* view : *views) delete view;
    views->clear();
  }
}

// Makes the grid of one page with its view inside a holder widget that becomes the tab. Call it
// once for each page: a second call would replace the grid while the first view still refers to
// it.
QWidget* TTimeOPFForm::GridPage(TKyTimePointPage page) {
  const auto i = static_cast<std::size_t>(page);
  auto* holder = new QWidget(this);
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  grids_[i] = KyMakeTimePointGrid(&ps_, page);
  // The window is the owner that the grid asks for new points, times, lines and scalings, and it
  // is set before the grid finishes its construction.
  grids_[i]->SetOwner(this);
  grids_[i]->AfterConstruction();
  views_[i] = new TKyStringGridView(*grids_[i], holder);
  layout->addWidget(views_[i]);
  // GridInView uses this entry to get from the tab on show back to its grid.
  gridPages_[holder] = page;
  return holder;
}

// Wraps a grid in a holder for a tab and notes the view for the destructor. The caller keeps the
// grid and must let it outlive the view. A null grid gives an empty page.
QWidget* TTimeOPFForm::HostGrid(TKyStringGridPS* grid, std::vector<TKyStringGridView*>& views) {
  auto* holder = new QWidget(this);
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  if (grid) {
    auto* view = new TKyStringGridView(*grid, holder);
    layout->addWidget(view);
    views.push_back(view);
  }
  return holder;
}

// An ID for which no grid is made still gives a page, an empty one, and no entry, so ResultGrid
// then returns null for it.
QWidget* TTimeOPFForm::ResultGridPage(int gridID) {
  std::unique_ptr<TKyStringGridPS> grid = KyMakeTimeStepResultGrid(gridID, &ps_);
  QWidget* holder = HostGrid(grid.get(), resultViews_);
  // Moving the unique_ptr does not move the grid itself, so the reference that the view already
  // holds stays good.
  if (grid) resultGrids_[gridID] = std::move(grid);
  return holder;
}

// Unlike ResultGridPage this needs a grid that is not null, and it finishes and fills the grid
// itself before the view is made.
QWidget* TTimeOPFForm::UnitCommitmentGridPage(int gridID, std::unique_ptr<TKyStringGridPS> grid) {
  grid->AfterConstruction();
  grid->RefreshDisplayQuiet();
  QWidget* holder = HostGrid(grid.get(), ucViews_);
  ucGrids_[gridID] = std::move(grid);
  return holder;
}

// Returns null for an ID that has no page; the window stays the owner of the grid.
TKyStringGridPS* TTimeOPFForm::UCGrid(int gridID) const {
  const auto it = ucGrids_.find(gridID);
  return it == ucGrids_.end() ? nullptr : it->second.get();
}

// Called after a unit commitment run. Each grid is marked as changed before it is refreshed and
// its columns are fitted.
void TTimeOPFForm::RefreshUnitCommitmentGrids() {
  for (const auto& [id, grid] : ucGrids_) {
    grid->MarkRecordsChanged();
    RefreshFitted(*grid);
  }
}

// Returns null when no grid was stored under the ID, so a caller that dereferences the result must
// know that the page was built.
TKyStringGridPS* TTimeOPFForm::ResultGrid(int gridID) const {
  const auto it = resultGrids_.find(gridID);
  return it == resultGrids_.end() ? nullptr : it->second.get();
}

// The custom results: what a run keeps is chosen in the selection dialog, per object kind.
QWidget* TTimeOPFForm::BuildCustomResultsPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("CustomResultsTabSheet"));
  auto* layout = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  // The list's column order and header texts; the grids follow at once.
  const auto radioGroup = [this, page, top](const char* title, const char* name, std::initializer_list<const char*> items,
                                            std::uint8_t TKyOPFTimePointList::*field) {
    auto* box = new QGroupBox(QString::fromUtf8(title), page);
    box->setObjectName(QString::fromUtf8(name));
    auto* boxLayout = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    // The button ids count from 0 and are the values stored in the list, so the order of the
    // captions is part of the data: "Number + Name" is stored as 2.
    int id = 0;
    for (const char* item : items) {
      auto* button = new QRadioButton(QString::fromUtf8(item), box);
      group->addButton(button, id++);
      boxLayout->addWidget(button);
    }
    // Reacts to clicks alone. LoadOptionsToControls checks a button from code, which does not emit
    // this signal, so no loading_ test is needed.
    connect(group, &QButtonGroup::idClicked, this, [this, field](int chosen) {
      KyCaseTimePoints(ps_).*field = static_cast<std::uint8_t>(chosen);
      RefreshTimeGrids(true);
    });
    // Remembers which list field belongs to the group, so that LoadOptionsToControls can check the
    // button of the stored value.
    crRadios_.emplace_back(group, field);
    top->addWidget(box);
  };
  radioGroup("Group Results by", "crGroupBy", {"Objects", "Fields"}, &TKyOPFTimePointList::ResultsGroupBy);
  radioGroup("Identify Results by", "crIdentifyBy", {"Number", "Name", "Number + Name"},
             &TKyOPFTimePointList::ResultsIdentifyBy);
  auto* definitions = new QGroupBox(QStringLiteral("Result Definitions"), page);
  auto* buttons = new QHBoxLayout(definitions);
  auto* view = new QPushButton(QStringLiteral("View/Modify"), definitions);
  view->setObjectName(QStringLiteral("btnViewModifyCustomResults"));
  connect(view, &QPushButton::clicked, this, [this] { ViewModifyCustomResults(); });
  auto* load = new QPushButton(QStringLiteral("Load"), definitions);
  load->setObjectName(QStringLiteral("btnLoadCustomResults"));
  load->setEnabled(false);
  auto* save = new QPushButton(QStringLiteral("Save"), definitions);
  save->setObjectName(QStringLiteral("btnSaveCustomResults"));
  connect(save, &QPushButton::clicked, this, [this] {
    int filter = 1;
    const std::string name = ChooseFile(true, kTSCFilter, {}, filter);
    if (!name.empty()) SaveCustomResults(name);
  });
  for (QPushButton* b : {view, load, save}) buttons->addWidget(b);
  top->addWidget(definitions);
  top->addStretch();
  layout->addLayout(top);
  crPages_ = new QTabWidget(page);
  crPages_->setObjectName(QStringLiteral("CRPageControl"));
  // One tab for each custom result kind, in table order. ViewModifyCustomResults hands the index
  // of the current tab to its dialog, so this order counts there.
  for (const TKyCustomResultPage& kind : CustomResultPages()) {
    const P grid = KyCustomResultPage(kind.Kind);
    crPages_->addTab(GridPage(grid), QString::fromUtf8(KyTimePointPageInfo(grid).Caption));
  }
  layout->addWidget(crPages_, 1);
  return page;
}

QWidget* TTimeOPFForm::BuildNimAdministratorPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("tabNimAdmin"));
  auto* layout = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  auto* read = new QPushButton(QStringLiteral("Read Nim Results"), page);
  read->setObjectName(QStringLiteral("ReadNimResults"));
  // The menu is read when the button is clicked. It was made in BuildTopPanel, which the
  // constructor calls before this page is built.
  connect(read, &QPushButton::clicked, this, [this, read] { PopupUnder(readNimMenu_, read); });
  top->addWidget(read);
  top->addStretch();
  layout->addLayout(top);
  auto* group = new QGroupBox(QStringLiteral("Additional Information "), page);
  group->setObjectName(QStringLiteral("gbNimAdditionalInformation"));
  auto* fields = new QFormLayout(group);
  // The order of these rows is tied to the array of texts in ReadNimResults: the two are matched
  // by index, so a row moved here must be moved there as well.
  const std::array<std::pair<const char*, const char*>, 5> rows{{{"Validation Status: ", "eNimAValidate"},
                                                                  {"User Name: ", "eNimAUserName"},
                                                                  {"Type of Test: ", "eNimATypeTest"},
                                                                  {"Paused: ", "eNimAPaused"},
                                                                  {"Time Step Size: ", "eNimATimeStep"}}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    nimFields_[i] = new QLineEdit(group);
    nimFields_[i]->setObjectName(QString::fromUtf8(rows[i].second));
    nimFields_[i]->setReadOnly(true);
    nimFields_[i]->setMinimumWidth(420);
    fields->addRow(QString::fromUtf8(rows[i].first), nimFields_[i]);
  }
  layout->addWidget(group);
  layout->addStretch();
  return page;
}

void TTimeOPFForm::PopupUnder(QMenu* menu, QPushButton* button) {
  // A popup menu takes screen coordinates. The point lies 10 pixels in from the button's left
  // edge, at its lower edge.
  menu->popup(button->mapToGlobal(QPoint(10, button->height())));
}

// Suggests a name from the current .tsb: day.tsb becomes day.zip for an archive and plain day for
// separate files. Without a current file the dialog opens with no name.
void TTimeOPFForm::SaveNimResultsTo(bool pack) {
  const std::string& current = KyCurrentTSBFile();
  std::string start;
  if (!current.empty())
    start = std::filesystem::path(current).replace_extension(pack ? ".zip" : "").string();
  // Without a list there is nothing to write, so the user is not asked for a name.
  if (!ps_.TimePointList()) return;
  int filter = 1;
  std::string name = ChooseFile(true, pack ? kZipFilter : kResultsFilter, start, filter);
  if (name.empty()) return;
  // The ending is added only to a name that has none: "run" becomes "run.zip", while "run.dat"
  // stays as typed.
  if (pack && std::filesystem::path(name).extension().empty()) name += ".zip";
  SaveNimResults(name, pack);
}

// The menu's way to save, refused while a point is being solved. WriteNimResults makes no such
// test itself, and KeepTestRun calls it directly.
bool TTimeOPFForm::SaveNimResults(const std::string& name, bool pack) {
  return !control_->Busy() && WriteNimResults(name, pack);
}

// Collects what is known about the run and writes it as one archive or as separate files. An error
// goes to the log and the result is false; a case without a list gives false with no message.
bool TTimeOPFForm::WriteNimResults(const std::string& name, bool pack) {
  TKyOPFTimePointList* list = ps_.TimePointList();
  if (!list) return false;
  // The description is taken from the memo once more just before writing, so the files hold the
  // text as it is shown.
  list->Description = memo_->toPlainText().toStdString();
  TKyTSAInfo info;
  info.UserName = ps_.Identification().GetUserName();
  info.ActualTest = control_->ActualTest();
  info.WasPaused = control_->WasPaused();
  info.TimeScales.assign(control_->TimeScaleHistory().begin(), control_->TimeScaleHistory().end());
  WaitCursor(true);
  std::string error;
  const bool written = pack ? WriteResultsArchive(ps_, name, info, error) : WriteResultsFiles(ps_, name, info, error);
  WaitCursor(false);
  if (!written) AddMessageToLog(UTF8ToWide(error), false);
  // The working copies of an archive are gone; a pair of the user's becomes the current .tsb.
  else if (!pack) KyCurrentTSBFile() = ResultsFileName(name, ".tsb");
  return written;
}

// Writes the scoring workbook from the list, logs its report and then scores the run with that
// workbook. A workbook that cannot be written is reported in a message box, not only in the log,
// and no score is computed.
bool TTimeOPFForm::ScoreNimResults() {
  // The scoring workbook is named after the current .tsb; without one the last name stays.
  if (!KyCurrentTSBFile().empty()) scoringBook_ = ScoringWorkbookOf(KyCurrentTSBFile());
  TKyOPFTimePointList* list = ps_.TimePointList();
  if (!list) return false;
  // Brings the description in the list up to date before the workbook is written from it.
  list->Description = memo_->toPlainText().toStdString();
  TKyScoringOutcome outcome;
  std::string error;
  if (!WriteScoringWorkbook(*list, scoringBook_, outcome, error)) {
    KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  AddMessageToLog(UTF8ToWide(outcome.Report), false);
  ShowRunScore(scoringBook_);
  return true;
}

// Scores the run by the given workbook and keeps the text in the list, where it outlives this
// window. When scoring fails, the reason is kept in the same field and shown in the score box in
// place of the score.
void TTimeOPFForm::ShowRunScore(const std::string& scoringBook) {
  TKyOPFTimePointList* list = ps_.TimePointList();
  if (!list) return;
  TKyRunScore score;
  std::string why;
  QStringList lines;
  if (ScoreRunByWorkbook(*list, scoringBook, score, why)) {
    for (const std::string& line : ScoreLines(score)) lines << Q(line);
    // The last of the score lines goes to the log, so ScoreLines has to return at least one line.
    AddMessageToLog(u"Score of the run: " + lines.back().toStdU16String(), false);
  } else {
    lines << Q(why);
    AddMessageToLog(UTF8ToWide(why), false);
  }
  list->RunScore = lines.join(QLatin1Char('\n')).toStdString();
  ShowKeptScore();
}

// The list's RunScore is the one source: the box shows its text and disappears when it is empty or
// when there is no list.
void TTimeOPFForm::ShowKeptScore() {
  const TKyOPFTimePointList* list = ps_.TimePointList();
  const bool scored = list && !list->RunScore.empty();
  score_->setText(scored ? Q(list->RunScore) : QString());
  scoreBox_->setVisible(scored);
}

void TTimeOPFForm::ReadNimResultsFrom(bool fromArchive) {
  // Cleared before the file is chosen, so the fields do not go on showing the last file after
  // Cancel.
  for (QLineEdit* edit : nimFields_) edit->clear();
  int filter = 1;
  const std::string name = ChooseFile(false, fromArchive ? kZipFilter : kResultsFilter, {}, filter);
  if (!name.empty() && std::filesystem::exists(name)) ReadNimResults(name, fromArchive);
}

// Reads an archive or a set of files into the case and shows who ran it and how. The fields are
// cleared before the busy test, so a refused or failed read leaves them empty.
bool TTimeOPFForm::ReadNimResults(const std::string& name, bool fromArchive) {
  for (QLineEdit* edit : nimFields_) edit->clear();
  if (control_->Busy()) return false;
  WaitCursor(true);
  TKyNimAdministratorFields fields;
  std::string error;
  const bool read = fromArchive ? ReadResultsArchive(ps_, name, fields, error) : ReadResultsFiles(ps_, name, fields, error);
  if (read) {
    // As when written: only a .tsb of the user's becomes the current one.
    if (!fromArchive) KyCurrentTSBFile() = ResultsFileName(name, ".tsb");
    const std::array<const std::string*, 5> texts{&fields.Validate, &fields.UserName, &fields.TypeOfTest,
                                                  &fields.Paused, &fields.TimeStep};
    // Text i belongs to row i of the form made in BuildNimAdministratorPage.
    for (std::size_t i = 0; i < texts.size(); ++i) nimFields_[i]->setText(Q(*texts[i]));
  }
  // Also ends the wait cursor switched on above, so there must be no second call to end it here.
  TimeDataRead(read, error);
  return read;
}

// The common end of ReadTimeData and ReadNimResults. The caller has switched the wait cursor on,
// and this switches it off. The grids are refreshed after a failed read too, so they show the list
// as the reader left it.
void TTimeOPFForm::TimeDataRead(bool read, const std::string& error) {
  if (read) {
    LoadOptionsToControls();
    // What was noted of the time scales of the run before does not belong to the data just read.
    control_->RestartTimeScaleHistory();
  } else {
    AddMessageToLog(UTF8ToWide(error), false);
  }
  RefreshTimeGrids(true);
  WaitCursor(false);
}

bool TTimeOPFForm::SaveCustomResults(const std::string& fileName) {
  std::string error;
  if (WriteCustomResultsFile(KyCaseTimePoints(ps_), fileName, error)) return true;
  AddMessageToLog(UTF8ToWide(error), false);
  return false;
}

// Opens the selection on the object kind of the current tab. The grids are rebuilt after OK alone,
// since the chosen fields decide what they show.
void TTimeOPFForm::ViewModifyCustomResults() {
  if (control_->Busy()) return;
  // A tab widget without pages has the index -1, which becomes 0 here.
  TTimeDomainSelectDialog dialog(this, KyCaseTimePoints(ps_), ps_, std::max(0, crPages_->currentIndex()));
  if (dialog.exec() == QDialog::Accepted) RefreshTimeGrids(true);
}

QWidget* TTimeOPFForm::BuildTopPanel() {
  auto* panel = new QWidget(this);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  // Kept because SetColumnLayout turns this row into a column and back.
  topRow_ = layout;
  timePanel_ = new QWidget(panel);
  auto* times = new QFormLayout(timePanel_);
  startTime_ = new QComboBox(timePanel_);
  startTime_->setObjectName(QStringLiteral("StartTimeComboBox"));
  startTime_->setMaxVisibleItems(12);
  endTime_ = new QComboBox(timePanel_);
  endTime_->setObjectName(QStringLiteral("EndTimeComboBox"));
  endTime_->setMaxVisibleItems(12);
  // A time box asks for the width of its longest time.
  for (QComboBox* box : {startTime_, endTime_}) box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  times->addRow(QStringLiteral("Starting Time:  "), startTime_);
  times->addRow(QStringLiteral("Ending Time:  "), endTime_);
  // Comes from the user's choice alone. RefreshTimeCombos sets the entry from code, which does not
  // lead back here and so cannot move the run.
  connect(startTime_, &QComboBox::activated, this, [this](int entry) { control_->StartTimeChosen(entry); });
  connect(endTime_, &QComboBox::activated, this, [this](int entry) {
    // Entries count from 0 and points from 1: the first entry stores 1.
    if (TKyOPFTimePointList* list = ps_.TimePointList()) list->LastIndex = entry + 1;
  });
  layout->addWidget(timePanel_);

  auto* buttons = new QGridLayout;
  buttonGrid_ = buttons;
  // Makes one command button in a cell of the grid. The object name is more than a label: Button
  // finds the buttons by it when captions and enabling change.
  const auto add = [this, buttons](const char* name, const QString& caption, int row, int col,
                                   std::function<void()> command) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromUtf8(name));
    connect(b, &QPushButton::clicked, this, std::move(command));
    buttons->addWidget(b, row, col);
  };
  add("DoRun", Cap("KYS_Cap_DoRun"), 0, 0, [this] { DoRunClick(); });
  add("DoInitRun", QStringLiteral("Reset Run"), 1, 0, [this] { DoInitRunClick(); });
  add("DoSinglePoint", Cap("KYS_Cap_DoSinglePoint"), 0, 1, [this] { DoSinglePointClick(); });
  add("DoPreviousPoint", QStringLiteral("Do Previous Point"), 1, 1, [this] { DoPreviousPointClick(); });
  // A cancelled dialog gives an empty name, which ReadTimeData takes without reading anything; it
  // still resets the run.
  add("ReadDataBinary", QStringLiteral("Read TSB File"), 0, 2, [this] {
    int filter = 1;
    ReadTimeData(ChooseFile(false, kTSBFilter, KyCurrentTSBFile(), filter));
  });
  add("SaveDataBinary", QStringLiteral("Save TSB File"), 1, 2, [this] {
    TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
    // Offers the file type of the last save. A stored number outside 1 to 4 is brought into that
    // range, so 0 offers the first type.
    int filter = std::clamp<int>(list.SaveFilterIndex, 1, 4);
    std::string filters;
    // Joins the types in the form Qt reads, with the separator before each entry but the first:
    // "a" and "b" give "a;;b".
    for (const char* f : KyTimeDataSaveFilters) filters += std::string(filters.empty() ? "" : ";;") + f;
    const std::string name = ChooseFile(true, filters, KyCurrentTSBFile().empty() ? KyNewTimeDataFile : KyCurrentTSBFile(), filter);
    if (!name.empty()) SaveTimeData(name, filter);
  });
  add("ReadLoadFormat", QStringLiteral("Read Load Format"), 0, 3, [this] {
    int filter = 1;
    ReadLoadFormat(ChooseFile(false, kCSVFilter, {}, filter));
  });
  add("ReadFromExcel", QStringLiteral("Read Excel Data"), 1, 3, [this] {
    int filter = 1;
    ReadExcelData(ChooseFile(false, kCSVFilter, {}, filter));
  });
  add("ClearOutput", QStringLiteral("Clear Results "), 0, 4, [this] { ClearOutputClick(); });
  add("DeleteAll", QStringLiteral("Delete All"), 1, 4, [this] { DeleteAllClick(); });
  add("OpenData", QStringLiteral("Open Data File"), 0, 5, [this] {
    int filter = 1;
    OpenDataFile(ChooseFile(false, kHourlyFilter, {}, filter));
  });
  // Shares its cell with "Open Data File", which is hidden below. The menu is made after the
  // button and is looked up at the click.
  add("SaveNimResults", QStringLiteral("Nim Results >"), 0, 5, [this] { PopupUnder(saveNimMenu_, Button("SaveNimResults")); });
  saveNimMenu_ = new QMenu(this);
  saveNimMenu_->setObjectName(QStringLiteral("PopupSaveNimResults"));
  // Adds a named command to a menu. The menu is also the context of the connection, so the command
  // goes away with it.
  const auto item = [](QMenu* menu, const char* name, const QString& caption, std::function<void()> command) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromUtf8(name));
    QObject::connect(action, &QAction::triggered, menu, std::move(command));
  };
  item(saveNimMenu_, "mnuSaveNimResultsToZip", QStringLiteral("Save Nim Results To ZIP File"),
       [this] { SaveNimResultsTo(true); });
  item(saveNimMenu_, "mnuSaveNimResultsToFiles", QStringLiteral("Save Nim Results to &Independent Files"),
       [this] { SaveNimResultsTo(false); });
  item(saveNimMenu_, "mnuSaveNimResultsToExcel", QStringLiteral("Score and Send Results To &Excel"),
       [this] { ScoreNimResults(); });
  readNimMenu_ = new QMenu(this);
  readNimMenu_->setObjectName(QStringLiteral("PopupReadNimResults"));
  item(readNimMenu_, "mnuReadNimResultsFromZIP", QStringLiteral("Read Nim Results From &ZIP File"),
       [this] { ReadNimResultsFrom(true); });
  item(readNimMenu_, "mnuReadNimResultsFromFiles", QStringLiteral("Read Nim Results From &Independent Files"),
       [this] { ReadNimResultsFrom(false); });
  add("btnInsertNewTimePoints", QStringLiteral("Insert Time Points"), 1, 5, [this] { Grid(P::Summary).DoInsert(); });
  // Hidden, not removed: UpdateRunButtons still finds this button by name and sets its state.
  Button("OpenData")->hide();
  // Every button as wide as the widest caption of the rows, the captions the run buttons
  // take during a run included: the window sized at its opening cuts none of them later.
  std::vector<QPushButton*> row;
  // The cast passes over items of the grid that are not push buttons.
  for (int i = 0; i < buttons->count(); ++i)
    if (auto* b = qobject_cast<QPushButton*>(buttons->itemAt(i)->widget())) row.push_back(b);
  int widest = 0;
  for (const QPushButton* b : row) widest = std::max(widest, b->sizeHint().width());
  QPushButton* run = Button("DoRun");
  const QString caption = run->text();
  // The run button serves as the measure: it takes each caption in turn and is asked for its size.
  // If the captions ask for 90, 120 and 105 pixels, all buttons become at least 120 wide.
  for (const char* key : {"KYS_Cap_PauseSolution", "KYS_Cap_ContinueSolution", "KYS_Cap_AbortSinglePoint",
                          "KYS_Cap_Finished"}) {
    run->setText(Cap(key));
    widest = std::max(widest, run->sizeHint().width());
  }
  // Puts back the caption the button had before measuring.
  run->setText(caption);
  for (QPushButton* b : row) b->setMinimumWidth(widest);
  // Off until UpdateRunButtons has looked at the mode and the points; the constructor reaches it
  // through SetFormMode.
  for (const char* name : {"DoRun", "DoInitRun", "DoSinglePoint", "DoPreviousPoint"}) Button(name)->setEnabled(false);
  layout->addLayout(buttons);
  layout->addStretch();
  return panel;
}

QWidget* TTimeOPFForm::BuildStatusPanel() {
  auto* panel = new QWidget(this);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  statusRow_ = layout;
  auto* left = new QGridLayout;
  lastResult_ = new QLineEdit(panel);
  lastResult_->setObjectName(QStringLiteral("LastResult"));
  lastResult_->setReadOnly(true);
  presentTime_ = new QLineEdit(panel);
  presentTime_->setObjectName(QStringLiteral("edCurrentTime"));
  presentTime_->setReadOnly(true);
  progress_ = new QProgressBar(panel);
  progress_->setObjectName(QStringLiteral("pbProgress"));
  // ProgressChanged hands over percentages, so the bar runs to 100.
  progress_->setRange(0, 100);
  refreshAll_ = new QCheckBox(QStringLiteral("Refresh All Displays Each Time Step"), panel);
  refreshAll_->setObjectName(QStringLiteral("fDoFullRefreshAfterEachAutoStep"));
  // The list may not exist, and while the options are being loaded the value has just come from
  // it; in both cases nothing is stored.
  connect(refreshAll_, &QCheckBox::toggled, this, [this](bool on) {
    if (TKyOPFTimePointList* list = ps_.TimePointList(); list && !loading_) list->RefreshAllEachStep = on;
  });
  left->addWidget(new QLabel(QStringLiteral("Last Result"), panel), 0, 0);
  left->addWidget(lastResult_, 0, 1);
  left->addWidget(new QLabel(QStringLiteral("Present Time"), panel), 1, 0);
  left->addWidget(presentTime_, 1, 1);
  left->addWidget(progress_, 2, 0, 1, 2);
  left->addWidget(refreshAll_, 3, 0, 1, 2);
  layout->addLayout(left, 2);

  auto* stepControl = new QGroupBox(QStringLiteral("Step Control"), panel);
  stepControl->setObjectName(QStringLiteral("rgStepControl"));
  auto* stepLayout = new QVBoxLayout(stepControl);
  continuous_ = new QRadioButton(QStringLiteral("Continuous"), stepControl);
  timed_ = new QRadioButton(QStringLiteral("Timed"), stepControl);
  // Checked before the signal is connected, so this preset does not reach the run control.
  continuous_->setChecked(true);
  stepLayout->addWidget(continuous_);
  stepLayout->addWidget(timed_);
  // The step control and the time scale stay side by side, also in one column.
  auto* groups = new QHBoxLayout;
  layout->addLayout(groups);
  groups->addWidget(stepControl);
  timedOptions_ = new QGroupBox(QStringLiteral("Time Scale"), panel);
  timedOptions_->setObjectName(QStringLiteral("gbTimedOptions"));
  auto* timedLayout = new QGridLayout(timedOptions_);
  scale_ = new QSpinBox(timedOptions_);
  scale_->setObjectName(QStringLiteral("edScale"));
  // Seconds of running time for one hour of the case: at 3600 the run keeps pace with the clock,
  // at 60 an hour passes in a minute.
  scale_->setRange(1, 3600);
  timedLayout->addWidget(new QLabel(QStringLiteral("1 hour runs in "), timedOptions_), 0, 0);
  timedLayout->addWidget(scale_, 0, 1);
  timedLayout->addWidget(new QLabel(QStringLiteral("seconds"), timedOptions_), 0, 2);
  interval_ = new QLabel(timedOptions_);
  interval_->setObjectName(QStringLiteral("lbInterval"));
  progressLabel_ = new QLabel(timedOptions_);
  progressLabel_->setObjectName(QStringLiteral("lbProgress"));
  timedLayout->addWidget(new QLabel(QStringLiteral("Next Interval"), timedOptions_), 1, 0);
  timedLayout->addWidget(interval_, 1, 1);
  timedLayout->addWidget(progressLabel_, 1, 2);
  groups->addWidget(timedOptions_);
  // Hands 0 for continuous and 1 for timed to the run control. It does not look at loading_, so a
  // choice set while loading would reach the control as well.
  const auto stepChanged = [this] {
    const int index = timed_->isChecked() ? 1 : 0;
    timedOptions_->setEnabled(index == 1);
    control_->StepControlChange(index);
  };
  // The two buttons exclude each other, so this one signal reports the change in either direction.
  connect(timed_, &QRadioButton::toggled, this, stepChanged);
  // The guard keeps a scale set from code by LoadOptionsToControls or TimeScaleShown from going to
  // the run control a second time.
  connect(scale_, &QSpinBox::valueChanged, this, [this](int value) {
    if (!loading_) control_->TimeScaleChange(value);
  });
  return panel;
}

// Builds the options from tables and notes in checks_ and radios_ which list field each control
// stands for, so that LoadOptionsToControls can fill them. The order in which these two lists grow
// matters, as some entries are found by position or by a null field.
QWidget* TTimeOPFForm::BuildOptionsPage() {
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("OptionsTabSheet"));
  scroll->setWidgetResizable(true);
  auto* page = new QWidget(scroll);
  auto* grid = new QGridLayout(page);
  std::map<std::string, QVBoxLayout*> groups;
  int at = 0;
  int hidden = 0;
  // Returns the layout of the group with this title and makes the box the first time it is asked
  // for, so options of one group can come from several places below.
  const auto group = [&](const std::string& title) {
    // A title not yet in the map gives a null pointer by reference, and the new layout is stored
    // through that reference.
    auto& layout = groups[title];
    if (!layout) {
      auto* box = new QGroupBox(Q(title), page);
      box->setObjectName(Q(title));
      layout = new QVBoxLayout(box);
      // Kept as their options say but not shown, as the window has always done.
      if (title == "Tieline Matching Options" || title == "Other Result Options" || title == "Home Area Options" ||
          title == "System Memory") {
        // Hidden boxes are placed from row 11 down, one to a row, below the files in row 10.
        grid->addWidget(box, 11 + hidden++, 0, 1, 3);
        box->hide();
      } else if (title == "Files") {
        grid->addWidget(box, 10, 0, 1, 3);
      } else {
        // Three boxes to a row: box number 4, counted from 0, goes to row 1, column 1. That leaves
        // room for 30 boxes before the files' row.
        grid->addWidget(box, at / 3, at % 3);
        ++at;
      }
    }
    return layout;
  };
  auto* stepType = new QGroupBox(QStringLiteral("Step Type"), page);
  auto* stepTypeLayout = new QVBoxLayout(stepType);
  auto* applySolve = new QRadioButton(QStringLiteral("Apply and Solve"), stepType);
  auto* justApply = new QRadioButton(QStringLiteral("Just Apply Data"), stepType);
  stepTypeLayout->addWidget(applySolve);
  stepTypeLayout->addWidget(justApply);
  // The other button needs no connection: choosing it switches this one off, which stores false.
  connect(applySolve, &QRadioButton::toggled, this, [this](bool on) {
    if (!loading_) KyCaseTimePoints(ps_).StepApplyAndSolve = on;
  });
  // The null field marks the step type, whose value is a bool of the list and not one of its
  // numbered fields.
  radios_.push_back({stepType, nullptr});
  grid->addWidget(stepType, at / 3, at % 3);
  ++at;
  auto* apply = group("Apply Options");
  // These three go through setter methods of the list rather than straight into a field, so they
  // have their own table.
  const std::pair<const char*, void (TKyOPFTimePointList::*)(bool)> applies[] = {
      {"Apply Hourly Data", &TKyOPFTimePointList::SetApplyHourlyData},
      {"Apply Schedule Data", &TKyOPFTimePointList::SetApplyScheduleData},
      {"Apply TSS Solution", &TKyOPFTimePointList::SetApplyStoredSolution}};
  for (const auto& [caption, setter] : applies) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), page);
    apply->addWidget(box);
    // The setter is copied into the handler, since the loop's names are gone when the box is
    // clicked.
    connect(box, &QCheckBox::toggled, this, [this, setter = setter](bool on) {
      if (!loading_) (KyCaseTimePoints(ps_).*setter)(on);
    });
    // These become entries 0 to 2 of checks_, and LoadOptionsToControls loads them by that
    // position. Boxes with a field must be added after them.
    checks_.push_back({box, nullptr});
  }
  for (const TKyTimeStepCheckOption& option : KyTimeStepCheckOptions()) {
    auto* box = new QCheckBox(QString::fromUtf8(option.Caption), page);
    box->setObjectName(QString::fromUtf8(option.Control));
    group(option.Group)->addWidget(box);
    const auto field = option.Field;
    const std::string control = option.Control;
    connect(box, &QCheckBox::toggled, this, [this, field, control](bool on) {
      if (loading_) return;
      TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
      // This box writes no field here. KyAutoSaveDefaultChecked handles it and returns the file
      // name to show, or an empty text when the name shown should stay.
      if (control == "chkTSBAutoSave") {
        const std::string shown = KyAutoSaveDefaultChecked(list, on);
        if (!shown.empty() && defaultFile_) defaultFile_->setText(Q(shown));
        return;
      }
      list.*field = on;
      if (control == "fEnablePFAreaInterchange") {
        // This option also exists outside the list, in the solution options. Both are set, as the
        // constructor does when it copies the list's value there.
        TTesSolutionOptions::setChkAreaInt(on);
      }
    });
    checks_.push_back({box, field});
  }
  for (const TKyTimeStepRadioOption& option : KyTimeStepRadioOptions()) {
    auto* box = new QGroupBox(QString::fromUtf8(option.Caption), page);
    box->setObjectName(QString::fromUtf8(option.Control));
    auto* layout = new QVBoxLayout(box);
    auto* buttons = new QButtonGroup(box);
    int id = 0;
    for (const char* item : option.Items) {
      // The position of the item is the button's id and the value stored in the list.
      auto* b = new QRadioButton(QString::fromUtf8(item), box);
      buttons->addButton(b, id++);
      layout->addWidget(b);
    }
    // The group for the contour action also gets the file name format. LoadOptionsToControls uses
    // contourFormat_ without a test, so the table must hold this option.
    if (option.Field == &TKyOPFTimePointList::AutoContourAction) {
      layout->addWidget(new QLabel(QStringLiteral("Contour File Name Format:    "), box));
      contourFormat_ = new QLineEdit(box);
      contourFormat_->setObjectName(QStringLiteral("eContourFileFormat"));
      connect(contourFormat_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!loading_) KyCaseTimePoints(ps_).ContourFileFormat = text.toStdString();
      });
      layout->addWidget(contourFormat_);
    }
    const auto field = option.Field;
    connect(buttons, &QButtonGroup::idClicked, this, [this, field](int index) {
      if (!loading_) KyCaseTimePoints(ps_).*field = static_cast<std::uint8_t>(index);
    });
    radios_.push_back({box, field});
    grid->addWidget(box, at / 3, at % 3);
    ++at;
  }
  auto* files = group("Files");
  // The name, the caption and the setter of one box for an option that is kept outside the time
  // point list.
  struct TSimulationBox {
    const char* Name;
    const char* Caption;
    bool (*Setter)(bool);
  };
  // The order is fixed: LoadOptionsToControls fills boxes 0, 1 and 2 from the options for loading,
  // updating the default and running.
  const TSimulationBox simulation[] = {
      {"chkTSBFileAutoLoad", "Automatically Load Default *.tsb File",
       [](bool on) { return TTesSimulationOptions::setTSBFileAutoLoad(on); }},
      {"chkTSBFileUpdateDefault", "Automatically Set Default *.tsb File to Current *.tsb File",
       [](bool on) { return TTesSimulationOptions::setTSBFileUpdateDefault(on); }},
      {"cbTSBAutoRun", "Automatically Run Simulation after Loading *.tsb",
       [](bool on) { return TTesSimulationOptions::setTSBAutoRun(on); }},
  };
  // Counts by the window's array, so the table above needs at least as many entries as
  // simulationBoxes_.
  for (std::size_t k = 0; k < simulationBoxes_.size(); ++k) {
    auto* box = new QCheckBox(QString::fromUtf8(simulation[k].Caption), page);
    box->setObjectName(QString::fromUtf8(simulation[k].Name));
    files->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this, setter = simulation[k].Setter](bool on) {
      if (!loading_) setter(on);
    });
    simulationBoxes_[k] = box;
  }
  auto* defaultRow = new QHBoxLayout;
  defaultRow->addWidget(new QLabel(QStringLiteral("Default *.tsb File     "), page));
  defaultFile_ = new QLineEdit(page);
  defaultFile_->setObjectName(QStringLiteral("eDefaultTSBFile"));
  // Set before the signal below is connected, so showing the name does not store it.
  defaultFile_->setText(Q(TTesSimulationOptions::getTSBFileDefault()));
  defaultRow->addWidget(defaultFile_);
  auto* browse = new QPushButton(QStringLiteral("...."), page);
  defaultRow->addWidget(browse);
  files->addLayout(defaultRow);
  browse->setObjectName(QStringLiteral("btnDefaultTSBFile"));
  connect(browse, &QPushButton::clicked, this, [this] { ChooseDefaultFile(); });
  // Lets eventFilter turn a double click in the field into the file dialog.
  defaultFile_->installEventFilter(this);
  // Every change of the text is stored, also one made from code outside loading. ChooseDefaultFile
  // relies on this: it sets the text and nothing more.
  connect(defaultFile_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!loading_) TTesSimulationOptions::setTSBFileDefault(text.toStdString());
  });

  // The number edits of the options and the home area.
  const auto spin = [this, page](QVBoxLayout* into, const char* name, const char* caption, int low, int high, int step,
                                 std::function<void(int)> store) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QString::fromUtf8(caption), page);
    auto* edit = new QSpinBox(page);
    edit->setObjectName(QString::fromUtf8(name));
    // The label's name comes from that of the edit, so "NIntermediate" gets "NIntermediateLabel",
    // by which it is found further down and hidden.
    label->setObjectName(QString::fromUtf8(name) + QStringLiteral("Label"));
    // The range is set before the signal is connected. It can move the value, as with a least
    // value of 500 over a start of 0, and that must not be stored.
    edit->setRange(low, high);
    edit->setSingleStep(step);
    row->addWidget(label);
    row->addWidget(edit);
    row->addStretch();
    into->addLayout(row);
    connect(edit, &QSpinBox::valueChanged, this, [this, store = std::move(store)](int value) {
      // Nothing is stored while loading, nor when the case has no list.
      if (!loading_ && ps_.TimePointList()) store(value);
    });
    return edit;
  };
  auto* tie = group("Tieline Matching Options");
  tieBreakPoints_ = spin(tie, "eNTieBreakPoints", "Number of Penalty Function Breakpoints     ", 0, 25, 1,
                         [this](int v) { KyCaseTimePoints(ps_).TieBreakPointCount = v; });
  {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("MWs per Breakpoint     "), page));
    tieMW_ = new QDoubleSpinBox(page);
    tieMW_->setObjectName(QStringLiteral("eTieMWPerBreakPoint"));
    tieMW_->setRange(0, 9999);
    tieMW_->setSingleStep(5);
    tieMW_->setDecimals(2);
    row->addWidget(tieMW_);
    row->addStretch();
    tie->addLayout(row);
    connect(tieMW_, &QDoubleSpinBox::valueChanged, this, [this](double shown) {
      // The figure shown goes to the list through a function, and its counterpart
      // KyShownTieMWPerBreakPoint gives the figure to show on loading. The two have to be changed
      // together.
      if (!loading_ && ps_.TimePointList()) KySetTieMWPerBreakPoint(KyCaseTimePoints(ps_), shown);
    });
  }
  maxIterations_ = spin(tie, "eSEMaxItr", "Maximum Number of LP Iterations        ", 500, 100000, 500,
                        [this](int v) { KyCaseTimePoints(ps_).TieMatchMaxIterations = v; });
  // Kept with the list and its file; the count and its label are not shown.
  intermediate_ = spin(group("Solution"), "NIntermediate", "Number of Intermediate Points to Solve    ", 0, 60, 1,
                       [this](int v) { KyCaseTimePoints(ps_).IntermediatePointCount = static_cast<std::int16_t>(v); });
  intermediate_->hide();
  // The label was made inside spin and is not returned, so it is looked up by name; hiding the
  // edit alone would leave the caption.
  page->findChild<QLabel*>(QStringLiteral("NIntermediateLabel"))->hide();
  {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Home Area     "), page));
    homeArea_ = new QComboBox(page);
    homeArea_->setObjectName(QStringLiteral("HomeAreaComboBox"));
    row->addWidget(homeArea_);
    row->addStretch();
    // Put in at position 0, so it stands above check boxes that the option table has already
    // placed in this group.
    group("Home Area Options")->insertLayout(0, row);
    connect(homeArea_, &QComboBox::activated, this, [this](int item) { HomeAreaChosen(item); });
  }
  auto* memory = group("System Memory");
  const std::array<const char*, 3> memoryCaptions{"Total Address Space       ", "Total Committed       ",
                                                  "Total Allocated    "};
  const std::array<const char*, 3> memoryNames{"eTotalAddressSpace", "eTotalCommitted", "eTotalAllocated"};
  auto* figures = new QFormLayout;
  // Captions, names and the values in UpdateMemoryDisplay are matched by index: address space,
  // committed, allocated.
  for (std::size_t i = 0; i < memory_.size(); ++i) {
    memory_[i] = new QLineEdit(page);
    memory_[i]->setObjectName(QString::fromUtf8(memoryNames[i]));
    memory_[i]->setReadOnly(true);
    memory_[i]->setAlignment(Qt::AlignRight);
    memory_[i]->setFont(QFont(QStringLiteral("monospace")));
    figures->addRow(QString::fromUtf8(memoryCaptions[i]), memory_[i]);
  }
  memory->addLayout(figures);
  auto* updateMemory = new QPushButton(QStringLiteral("Manually Update Memory Values"), page);
  updateMemory->setObjectName(QStringLiteral("UpdateMemoryButton"));
  connect(updateMemory, &QPushButton::clicked, this, [this] { UpdateMemoryDisplay(); });
  memory->addWidget(updateMemory);
  // Process-wide, not saved; the box is kept but not shown.
  auto* parallel = new QCheckBox(QStringLiteral("Use Parallel Contingency Analysis (on Dual CPU)"), page);
  parallel->setObjectName(QStringLiteral("eUseParallelCA"));
  parallel->setChecked(GetTimeStepUseParallelCA());
  connect(parallel, &QCheckBox::toggled, this, [](bool on) { SetTimeStepUseParallelCA(on); });
  parallel->hide();
  auto* reference = new QPushButton(QStringLiteral("Set Reference Case"), page);
  connect(reference, &QPushButton::clicked, this, [this] { SetReferenceCaseClick(); });
  files->addWidget(reference);
  scroll->setWidget(page);
  return scroll;
}

// Builds an overview page with the options, the run button and the outcome, followed by one page
// for each unit commitment grid. These options are static ones and do not belong to the time point
// list.
QWidget* TTimeOPFForm::BuildUnitCommitmentPage() {
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pageControlUC"));
  auto* overview = new QWidget(pages);
  auto* form = new QFormLayout(overview);
  ucStatus_ = new QLineEdit(overview);
  ucStatus_->setObjectName(QStringLiteral("eUCSolutionStatus"));
  ucGap_ = new QLineEdit(overview);
  ucGap_->setObjectName(QStringLiteral("eUCDualityGap"));
  ucItr_ = new QLineEdit(overview);
  ucItr_->setObjectName(QStringLiteral("eUCItr"));
  for (QLineEdit* e : {ucStatus_, ucGap_, ucItr_}) e->setReadOnly(true);
  auto* run = new QPushButton(QStringLiteral("Do Unit Commitment  "), overview);
  run->setObjectName(QStringLiteral("btnDoUC"));
  connect(run, &QPushButton::clicked, this, [this] { DoUnitCommitment(); });
  // Each edit hands its value to the option, which keeps its old value for one of zero or
  // less (the edit says nothing then).
  const auto intEdit = [overview, form](const char* name, const QString& caption, int value,
                                        bool (*setter)(int, std::string&)) {
    auto* edit = new QSpinBox(overview);
    edit->setObjectName(QString::fromUtf8(name));
    // Range and value are set before the signal is connected, so an option beyond 9999 is shown
    // cut but not written back.
    edit->setRange(0, 9999);
    edit->setValue(value);
    QObject::connect(edit, &QSpinBox::valueChanged, edit, [setter](int v) {
      // The setter wants a place for its message, which is dropped here.
      std::string message;
      setter(v, message);
    });
    form->addRow(caption, edit);
    return edit;
  };
  ucSpins_[0] =
      intEdit("eUCTimeStep", QStringLiteral("Time Step (Minutes)"), TUCOptions::getTimeStep(), &TUCOptions::setTimeStep);
  ucSpins_[1] = intEdit("eUCMaxItr", QStringLiteral("Maximum number of iterations           "),
                        TUCOptions::getUCMaxItr(), &TUCOptions::setUCMaxItr);
  auto* gap = new QDoubleSpinBox(overview);
  ucGapTolerance_ = gap;
  gap->setObjectName(QStringLiteral("eUCDualityGapTol"));
  // Comes before the value is set: with the default two decimals a tolerance of 0.00125 would be
  // rounded to 0.
  gap->setDecimals(5);
  gap->setSingleStep(0.01);
  gap->setValue(TUCOptions::getUCDualityGapTol());
  connect(gap, &QDoubleSpinBox::valueChanged, this, [](double v) {
    std::string message;
    TUCOptions::setUCDualityGapTol(v, message);
  });
  form->addRow(QStringLiteral("Relative Duality Gap Tolerance       "), gap);
  // Each entry holds the caption, the present value and the setter. LoadUnitCommitmentOptions
  // expects the profit first and the output second.
  const std::pair<const char*, std::pair<bool, bool (*)(bool)>> stores[] = {
      {"Store Generator Profit for Each Generator for Each Time Step   ",
       {TUCOptions::getUCStoreTPGenProfit(), &TUCOptions::setUCStoreTPGenProfit}},
      {"Store Generator Output for Each Generator for Each Time Step   ",
       {TUCOptions::getUCStoreTPGenMW(), &TUCOptions::setUCStoreTPGenMW}}};
  std::size_t next = 0;
  for (const auto& [caption, store] : stores) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), overview);
    box->setChecked(store.first);
    connect(box, &QCheckBox::toggled, this, [setter = store.second](bool on) { setter(on); });
    form->addRow(box);
    ucStores_[next++] = box;
  }
  form->addRow(run);
  form->addRow(QStringLiteral("Solution Status     "), ucStatus_);
  form->addRow(QStringLiteral("Final Duality Gap      "), ucGap_);
  form->addRow(QStringLiteral("Iteration Count      "), ucItr_);
  pages->addTab(overview, QStringLiteral("Overview"));
  pages->addTab(UnitCommitmentGridPage(KyGridGenUC, std::make_unique<TKyUCGenStringGrid>(&ps_)), QStringLiteral("Generators"));
  for (const TKyUCGridPage& page : KyUCGridPages())
    pages->addTab(UnitCommitmentGridPage(page.GridId, std::make_unique<TKyUCTimePointGrid>(&ps_, page)),
                  QString::fromUtf8(page.Caption));
  return pages;
}

// The least size at which the contents need no scroll bar, in the present arrangement. The layout
// is brought up to date first, so that rows just shown, hidden or turned count.
QSize TTimeOPFForm::ContentLeastSize() const {
  if (QLayout* layout = content_->layout()) layout->activate();
  QSize least = content_->minimumSizeHint();
  // A column is higher than most rooms, or becomes so as pages and the score show: its
  // scroll bar has room beside the controls from the start.
  if (column_)
    if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("TimeStepContents")))
      least.rwidth() += scroll->verticalScrollBar()->sizeHint().width();
  return least;
}

// Switches between the wide form and a single column. Asked for the form it already has, it does
// nothing, which matters because the button grid is turned over on every real change.
void TTimeOPFForm::SetColumnLayout(bool column) {
  if (column == column_) return;
  column_ = column;
  const QBoxLayout::Direction direction = column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
  topRow_->setDirection(direction);
  statusRow_->setDirection(direction);
  // The buttons' grid turned over: its two rows become two columns.
  struct TPlaced {
    QWidget* Widget;
    int Row, Column;
  };
  // All positions are noted before the first button is taken out, because the indexes of the
  // grid's items shift with every removal.
  std::vector<TPlaced> placed;
  for (int i = 0; i < buttonGrid_->count(); ++i) {
    int row = 0, col = 0, rows = 0, cols = 0;
    buttonGrid_->getItemPosition(i, &row, &col, &rows, &cols);
    if (QWidget* w = buttonGrid_->itemAt(i)->widget()) placed.push_back({w, row, col});
  }
  for (const TPlaced& p : placed) buttonGrid_->removeWidget(p.Widget);
  // Row and column change places: the button in row 0, column 2 goes to row 2, column 0. Doing it
  // a second time restores the first arrangement.
  for (const TPlaced& p : placed) buttonGrid_->addWidget(p.Widget, p.Column, p.Row);
  auto& rows = static_cast<TContents*>(content_)->Rows;
  // Empty in the wide form, which TContents takes to mean that every control keeps its width.
  rows.clear();
  if (column) rows = {topPanel_, statusPanel_};
  // The pages take the column's width: the widest page (the options) scrolls in it.
  QSizePolicy pages = mainPages_->sizePolicy();
  // With Ignored the layout does not ask how wide the pages would like to be, so a wide options
  // page cannot force the column wider.
  pages.setHorizontalPolicy(column ? QSizePolicy::Ignored : QSizePolicy::Preferred);
  mainPages_->setSizePolicy(pages);
  // The rows' new sizes reach the window's layout.
  for (QWidget* panel : {topPanel_, statusPanel_, content_}) panel->updateGeometry();
}

// Null when no button has the name. Many callers use the result without a test, so a renamed
// button must be renamed at each of them.
QPushButton* TTimeOPFForm::Button(const char* name) const { return findChild<QPushButton*>(QString::fromUtf8(name)); }

// The mode is held in three places, the window, the case and the run control, and is set in all of
// them here. The title and the enabled commands follow from it.
void TTimeOPFForm::SetFormMode(std::uint8_t mode) {
  mode_ = mode;
  ps_.SetFormMode(mode);
  control_->SetFormMode(mode);
  // A full-use window is not a test: only study and test modes carry their captions.
  const char* key = mode == KyTimeStepModeStudy ? "KYS_Cap_TSSNimPracticeTest"
                    : mode == KyTimeStepModeTest ? "KYS_Cap_TSSNimTest"
                                                 : "KYS_Cap_TSSFull";
  setWindowTitle(Cap(key));
  ApplyModeToControls();
}

void TTimeOPFForm::ApplyModeToControls() {
  // Does nothing until the pages exist.
  if (!mainPages_) return;
  // Up to the study mode the summary, input, options and description tabs are hidden, and the
  // results of the constraints come to the front.
  const bool full = mode_ > KyTimeStepModeStudy;
  for (QWidget* page : {summaryPage_, inputPage_, optionsPage_, descriptionPage_})
    mainPages_->setTabVisible(mainPages_->indexOf(page), full);
  if (!full) mainPages_->setCurrentWidget(resultsPage_);
  UpdateRunButtons(true, true, false);
}

void TTimeOPFForm::LoadUnitCommitmentOptions() {
  // The controls only show the options: one they cannot hold (clamped to an edit's range,
  // rounded to the tolerance's decimals) is not written back.
  const QSignalBlocker blockStep(ucSpins_[0]), blockItr(ucSpins_[1]), blockGap(ucGapTolerance_),
      blockProfit(ucStores_[0]), blockMW(ucStores_[1]);
  // The blockers above last to the end of the method, so none of these calls reaches a setter.
  ucSpins_[0]->setValue(TUCOptions::getTimeStep());
  ucSpins_[1]->setValue(TUCOptions::getUCMaxItr());
  ucGapTolerance_->setValue(TUCOptions::getUCDualityGapTol());
  ucStores_[0]->setChecked(TUCOptions::getUCStoreTPGenProfit());
  ucStores_[1]->setChecked(TUCOptions::getUCStoreTPGenMW());
}

// Shows the list's options in the controls. While loading_ is set, the handlers store nothing;
// otherwise a value cut to a control's range would be written back. Call it after each change of
// the list as a whole, such as a file read.
void TTimeOPFForm::LoadOptionsToControls() {
  loading_ = true;
  // The case's simulation options are shown with or without a list.
  simulationBoxes_[0]->setChecked(TTesSimulationOptions::getTSBFileAutoLoad());
  simulationBoxes_[1]->setChecked(TTesSimulationOptions::getTSBFileUpdateDefault());
  simulationBoxes_[2]->setChecked(TTesSimulationOptions::getTSBAutoRun());
  defaultFile_->setText(Q(TTesSimulationOptions::getTSBFileDefault()));
  TKyOPFTimePointList* list = ps_.TimePointList();
  // Without a list the remaining controls keep what they show, and the flag has to be taken back
  // before leaving.
  if (!list) {
    loading_ = false;
    return;
  }
  homeArea_->clear();
  homeAreas_.clear();
  homeArea_->addItem(QStringLiteral("  None  "));
  for (TArea* area : ps_.Areas()) {
    if (!area) continue;
    // Null areas are skipped, so homeAreas_ keeps the areas in the order of the entries. Entry 0
    // is "None" and entry n is homeAreas_[n - 1], which HomeAreaChosen relies on.
    homeAreas_.push_back(area);
    homeArea_->addItem(Q(area->GetIdentifierText()));
    if (area == list->HomeArea) homeArea_->setCurrentIndex(homeArea_->count() - 1);
  }
  if (!list->HomeArea) homeArea_->setCurrentIndex(0);
  tieBreakPoints_->setValue(list->TieBreakPointCount);
  tieMW_->setValue(KyShownTieMWPerBreakPoint(*list));
  maxIterations_->setValue(list->TieMatchMaxIterations);
  intermediate_->setValue(list->IntermediatePointCount);
  contourFormat_->setText(Q(list->ContourFileFormat));
  refreshAll_->setChecked(list->RefreshAllEachStep);
  for (auto& [box, field] : checks_)
    if (field) box->setChecked(list->*field);
  // The first three boxes have no field and are read through the list's methods.
  checks_[0].first->setChecked(list->ApplyHourlyData());
  checks_[1].first->setChecked(list->ApplyScheduleData());
  checks_[2].first->setChecked(list->ApplyStoredSolution());
  for (auto& [box, field] : radios_) {
    // The buttons come in the order in which they were made, which is the order of the stored
    // values. A value beyond them leaves the choice as it is.
    const auto buttons = box->findChildren<QRadioButton*>();
    // The entry without a field is the step type: 0 is "Apply and Solve", 1 is "Just Apply Data".
    const int index = field ? list->*field : (list->StepApplyAndSolve ? 0 : 1);
    if (index >= 0 && index < buttons.size()) buttons[index]->setChecked(true);
  }
  memo_->setPlainText(Q(list->Description));
  for (auto& [group, field] : crRadios_)
    if (QAbstractButton* button = group->button(list->*field)) button->setChecked(true);
  scale_->setValue(list->TimeScale);
  loading_ = false;
  // The step control follows the list; the main window's "Timed Simulation" toggles it.
  // The list's own choice is shown (a file's step control is kept); the main window's
  // "Timed Simulation" command changes it.
  (list->StepContinuous ? continuous_ : timed_)->setChecked(true);
  timedOptions_->setEnabled(!list->StepContinuous);
  // The parent is the "Step Control" box. It shows the choice but takes no clicks.
  continuous_->parentWidget()->setEnabled(false);
  // Told directly, since the scale was set above while loading_ kept its handler silent.
  control_->TimeScaleChange(list->TimeScale);
  LoadUnitCommitmentOptions();
}

// Entry 0 clears the home area, and entry 3 takes homeAreas_[2]. An entry beyond the list changes
// nothing.
void TTimeOPFForm::HomeAreaChosen(int item) {
  TKyOPFTimePointList* list = ps_.TimePointList();
  if (!list || item < 0) return;
  if (item == 0) list->HomeArea = nullptr;
  else if (static_cast<std::size_t>(item) <= homeAreas_.size()) list->HomeArea = homeAreas_[static_cast<std::size_t>(item) - 1];
}

// The values stand in the order of the three fields made on the options page.
void TTimeOPFForm::UpdateMemoryDisplay() {
  const TKyMemoryFigures figures = KyProcessMemory();
  const std::array<long long, 3> values{figures.AddressSpace, figures.Committed, figures.Allocated};
  for (std::size_t i = 0; i < memory_.size(); ++i) memory_[i]->setText(Q(KyMemoryText(values[i])));
}

// Brings both time boxes in line with the list: first their texts, then the entries chosen. An
// empty list leaves no entry to choose, and returning early keeps the ranges below valid.
void TTimeOPFForm::RefreshTimeCombos() {
  const TKyOPFTimePointList* list = ps_.TimePointList();
  KyFillTimeBox(*startTime_, list);
  KyFillTimeBox(*endTime_, list);
  if (!list || list->Count() == 0) return;
  // A paused run shows the point it would go on with; otherwise the present point is shown.
  const int start = list->RunState == KyRunPaused ? list->NextIndex : list->PresentIndex;
  // A run past its end stays inside the box: with 24 points an index of 25 becomes 24, which is
  // entry 23.
  startTime_->setCurrentIndex(std::clamp(start, 1, list->Count()) - 1);
  endTime_->setCurrentIndex(std::clamp(list->LastIndex, 1, list->Count()) - 1);
}

// Refreshes the summary, the time boxes and the memory figures, and with all set the other time
// point and result grids and the open plots as well. The unit commitment grids are not among them;
// they have their own refresh.
void TTimeOPFForm::RefreshTimeGrids(bool all) {
  ++summaryRefreshes_;
  Grid(P::Summary).MarkRecordsChanged();
  RefreshFitted(Grid(P::Summary));
  if (all) {
    ++allRefreshes_;
    // Starts at 1 because the grid at 0, the summary, was refreshed above.
    for (std::size_t i = 1; i < grids_.size(); ++i) {
      grids_[i]->MarkRecordsChanged();
      RefreshFitted(*grids_[i]);
    }
    for (auto& [id, grid] : resultGrids_) {
      grid->MarkRecordsChanged();
      RefreshFitted(*grid);
    }
    // The column plots open on the window's grids read them again (also those in a diagram).
    for (TfrmSGPlot* plot : TfrmSGPlot::WindowsOwnedBy(*this)) plot->Replot();
  }
  RefreshTimeCombos();
  UpdateMemoryDisplay();
}

// Runs on the window's thread, called through the responder. Changed case data refreshes
// everything, even without a list; a solved power flow does so only if the list asks for a refresh
// at each step.
void TTimeOPFForm::CaseChanged(int kind) {
  const TKyOPFTimePointList* list = ps_.TimePointList();
  if (kind == TKyPSChangeEvent::kCaseDataChanged || (kind == TKyPSChangeEvent::kPowerFlowSolved && list &&
                                                     list->RefreshAllEachStep))
    RefreshTimeGrids(true);
}

void TTimeOPFForm::AddResultsPage(QWidget* page, const QString& caption) {
  page->setParent(resultsPages_);
  resultsPages_->addTab(page, caption);
}

// ---- Run view ----

void TTimeOPFForm::RunCaption(const std::string& key) {
  // The key names an entry of the caption table and is not the text itself.
  if (QPushButton* b = Button("DoRun")) b->setText(Cap(key.c_str()));
}

// One button starts a single point and, while that is being solved, aborts it; this switches the
// caption between the two.
void TTimeOPFForm::SinglePointCaption(bool abort) {
  if (QPushButton* b = Button("DoSinglePoint")) b->setText(Cap(abort ? "KYS_Cap_AbortSinglePoint" : "KYS_Cap_DoSinglePoint"));
}

void TTimeOPFForm::ResultChanged() {
  lastResult_->setText(Q(control_->ResultBox()));
  // A reset takes the run's score with it.
  if (scoreBox_->isVisibleTo(this) && KyCaseTimePoints(ps_).RunScore.empty()) ShowKeptScore();
}
void TTimeOPFForm::ProgressChanged(int percent) { progress_->setValue(percent); }
void TTimeOPFForm::PresentTimeChanged() { presentTime_->setText(Q(KyTimeStepShared().PresentTimeText)); }

// A caption key takes the place of the number, so the value is not used when a key is given.
void TTimeOPFForm::IntervalShown(long long value, const std::string& finishedKey) {
  interval_->setText(finishedKey.empty() ? QString::number(value) : Cap(finishedKey.c_str()));
}

void TTimeOPFForm::PointShown(int index) { progressLabel_->setText(QString::number(index)); }

// The light refresh of a run: unlike RefreshTimeGrids(false) it leaves the time boxes and the
// memory figures alone.
void TTimeOPFForm::RefreshSummaryGrid() {
  ++summaryRefreshes_;
  Grid(P::Summary).MarkRecordsChanged();
  RefreshFitted(Grid(P::Summary));
}

void TTimeOPFForm::RefreshAllGrids() { RefreshTimeGrids(true); }

// The hook may be unset, as when no main window listens, and the message is then dropped.
void TTimeOPFForm::TellMainWindow(int what) {
  if (MainWindowMessage) MainWindowMessage(what);
}

void TTimeOPFForm::RefreshDisplays() { RequestRefreshAllDisplays(); }

// Handles waiting events in the middle of a run, user input and timers included. A command can
// therefore start before the run's own call has returned, which is why the file commands ask Busy
// first.
void TTimeOPFForm::ProcessPending() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Sets every command by mode, points and the three flags. Reading and deleting data need a mode
// above 10; saving, clearing and resetting need any mode but 0.
void TTimeOPFForm::UpdateRunButtons(bool enable, bool runButton, bool previous) {
  const TKyOPFTimePointList* list = ps_.TimePointList();
  const bool points = list && list->Count() > 0;
  const int m = mode_;
  timePanel_->setEnabled(m != 0);
  for (const char* name : {"ReadDataBinary", "ReadLoadFormat", "ReadFromExcel", "OpenData"})
    Button(name)->setEnabled(enable && m > 10);
  // Resetting the run also needs points, which the other three commands do not.
  for (const char* name : {"SaveDataBinary", "SaveNimResults", "ClearOutput", "DoInitRun"})
    Button(name)->setEnabled(enable && m != 0 && (std::string(name) != "DoInitRun" || points));
  Button("DeleteAll")->setEnabled(enable && m > 10);
  Button("btnInsertNewTimePoints")->setEnabled(enable && m > 10);
  // With runButton false the run button keeps the state it has, except that mode 0 switches it off
  // in the next line.
  if (runButton) Button("DoRun")->setEnabled(enable && points);
  if (m == 0) Button("DoRun")->setEnabled(false);
  // Follows its own flag and not enable, so the caller decides about it separately.
  Button("DoPreviousPoint")->setEnabled(previous && m != 0);
  // Does not depend on enable. It goes off when no point is left to solve: with 24 points a
  // NextIndex of 25 disables it.
  Button("DoSinglePoint")->setEnabled(m != 0 && points && (!list || list->NextIndex <= list->Count()));
  TellMainWindow(8);
}

// In mode 0 the request is overruled and the button stays off; the same holds for the reset button
// below.
void TTimeOPFForm::EnableSinglePoint(bool enabled) { Button("DoSinglePoint")->setEnabled(enabled && mode_ != 0); }
void TTimeOPFForm::EnableReset(bool enabled) { Button("DoInitRun")->setEnabled(enabled && mode_ != 0); }

void TTimeOPFForm::SelectStartPoint(int index) {
  // Points count from 1 and entries from 0. An index outside the box leaves the choice unchanged.
  if (index >= 1 && index <= startTime_->count()) startTime_->setCurrentIndex(index - 1);
}

// Shows a scale without passing it back to the run control. It ends by clearing loading_, so it
// must not be called in the middle of LoadOptionsToControls.
void TTimeOPFForm::TimeScaleShown(int secondsPerHour) {
  loading_ = true;
  scale_->setValue(secondsPerHour);
  loading_ = false;
}

// Qt stacks these cursors, so every call with true needs exactly one with false on each way out.
void TTimeOPFForm::WaitCursor(bool on) {
  if (on) QApplication::setOverrideCursor(Qt::WaitCursor); else QApplication::restoreOverrideCursor();
}

// An empty field stands for the name of new time data. With /cases/a/run.tsb as the current file,
// "day.tsb" gives /cases/a/day.tsb; an absolute name is returned as it is.
std::string TTimeOPFForm::DefaultTimeDataFile() const {
  std::string name = defaultFile_->text().toStdString();
  if (name.empty()) name = KyNewTimeDataFile;
  // A bare default name is the file of that name beside the time data read (the case's).
  const std::filesystem::path current(KyCurrentTSBFile());
  if (std::filesystem::path(name).is_relative() && current.is_absolute())
    name = (current.parent_path() / name).string();
  return name;
}

// Saves the list under the default name in the file type of its last save, and leaves a file that
// holds a kept test run untouched.
void TTimeOPFForm::SaveDefaultTimeData() {
  const std::string name = DefaultTimeDataFile();
  // A test run read back and chosen as the default stays as its test wrote it.
  if (IsKeptTestRun(name)) {
    AddMessageToLog(u"The run was not saved: " + UTF8ToWide(name) + u" holds a test run.", false);
    return;
  }
  SaveTimeData(name, std::clamp<int>(KyCaseTimePoints(ps_).SaveFilterIndex, 1, 4));
}

void TTimeOPFForm::KeepTestRun() {
  // The name is worked out before writing, since writing makes the new .tsb the current file,
  // against which a relative default name is resolved.
  const std::string name = KeptTestRunName(DefaultTimeDataFile());
  if (WriteNimResults(name, false))
    AddMessageToLog(u"The test run is kept in " + UTF8ToWide(ResultsFileName(name, ".tsb")) + u" and its .tsa.", false);
  // The trainee sees the test's score at once.
  ShowRunScore(ScoringWorkbookOf(ResultsFileName(name, ".tsb")));
}

// The contingency run (its workers too) stops at its next check of the set's state.
void TTimeOPFForm::StopContingencies() {
  // Changes the state only from running to aborted, so a set that has finished or never ran keeps
  // its state.
  if (ps_.HasCTGSet() && ps_.CTGSet().GetRunState() == KyCTGRunRunning) ps_.CTGSet().SetRunState(KyCTGRunAborted);
}

// ---- Grid owner ----

bool TTimeOPFForm::AskNewTimePoints(double& first, int& count, int& hours, int& minutes, int& seconds) {
  // A replacement set by the caller answers instead of the dialog, and the same one serves
  // AskPointTime.
  if (asker_) return asker_(first, count, hours, minutes, seconds);
  return KyTimePointDialog(this, {}, first, count, hours, minutes, seconds);
}

// Called by the grids after points were added, moved or removed. The grids are refreshed first;
// the run is reset if asked, and the buttons are set last, as their state depends on the number of
// points.
void TTimeOPFForm::TimePointsChanged(bool reset) {
  RefreshTimeGrids(true);
  if (reset) control_->DoInitRunClick();
  UpdateRunButtons(true, true, false);
}

// The order is essential: the reset comes first, then the chosen point becomes the next one, and
// the single step solves it.
void TTimeOPFForm::SolveTimePointAt(int index) {
  control_->DoInitRunClick();
  KyCaseTimePoints(ps_).NextIndex = index;
  control_->DoSinglePointClick();
}

bool TTimeOPFForm::AskColumnScaling(TKyTimePointPage page, TKyColumnScaling& scaling) {
  if (scalingAsker_) return scalingAsker_(page, scaling);
  const int kind = KyColumnScalingKind(page);
  // A negative kind means that the page has no column scaling to ask for. The result is false, as
  // on Cancel, and the scaling stays unchanged.
  if (kind < 0) return false;
  TTimeDomainOPFDlg dialog(this, ps_, kind, scaling);
  if (dialog.exec() != QDialog::Accepted) return false;
  scaling = dialog.Choice();
  return true;
}

// Uses the dialog for new points in its reduced form. The count and the interval are there to fill
// the call, and their answers are dropped.
bool TTimeOPFForm::AskPointTime(double& time) {
  int count = 1, hours = 0, minutes = 0, seconds = 0;
  if (asker_) return asker_(time, count, hours, minutes, seconds);
  TKyTimePointDialogTexts texts;
  texts.Title = Cap("KYS_BMC_ChangeTimepointTimeDialog");
  texts.TimeGroup = Cap("KYS_BMC_CurrentTimePoint");
  texts.ChangeTime = true;
  return KyTimePointDialog(this, texts, time, count, hours, minutes, seconds);
}

// Offers the given line and its from bus as the starting choice. A branch that is not a TTRLine,
// or none at all, opens the dialog without one. Null means that nothing was chosen.
TKyObject* TTimeOPFForm::AskLine(TKyObject* branch) {
  if (lineAsker_) return lineAsker_(branch);
  auto* line = dynamic_cast<TTRLine*>(branch);
  TTimeDomainOPFChooseLineDlg dialog(this, line ? line->GetFromBus() : nullptr, line, ps_);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return dialog.ChosenBranch();
}

// The three references are written after OK alone, so Cancel leaves the caller's values in place.
bool TTimeOPFForm::AskCustomTransfer(TKyCustomTransferKind& kind, bool& selectedOnly, double& threshold) {
  TTimeDomainTransferResultsDLG dialog(this);
  if (dialog.exec() != QDialog::Accepted) return false;
  kind = dialog.Kind();
  selectedOnly = dialog.SelectedOnly();
  threshold = dialog.Parameter();
  return true;
}

int TTimeOPFForm::ShowBindingDialog(int position) {
  TTimeDomainOPFBindDialog dialog(this, position, ps_);
  // Shifts the dialog's result down by one, so the plain Cancel result 0 becomes -1 and a result
  // of 1 becomes 0.
  return dialog.exec() - 1;
}

// Goes from the main tab to the inner tab where a page has its own tabs, then looks up the grid.
// Pages without a time point grid, such as the options or the schedules, give null.
TKyOPFTimePointGrid* TTimeOPFForm::GridInView() const {
  QWidget* page = mainPages_->currentWidget();
  if (page == inputPage_) page = inputPages_->currentWidget();
  else if (page == valuesPage_) page = valuesPages_->currentWidget();
  else if (page == resultsPage_) page = resultsPages_->currentWidget();
  else if (page == customResultsPage_) page = crPages_->currentWidget();
  const auto it = gridPages_.find(page);
  return it == gridPages_.end() ? nullptr : grids_[static_cast<std::size_t>(it->second)].get();
}

// Keeps each grid's position over a change of page. A page without a time point grid leaves
// inView_ as it is, so going to the options and back neither saves nor restores anything.
void TTimeOPFForm::PageChanged() {
  TKyOPFTimePointGrid* next = GridInView();
  if (!next || next == inView_) return;
  if (inView_) inView_->SavePosition();
  next->RestorePosition();
  inView_ = next;
}

// ---- Files ----

std::string TTimeOPFForm::ChooseFile(bool save, const std::string& filter, const std::string& start, int& filterIndex,
                                     const std::string& title) {
  // A replacement takes over the whole question, including the filter index it hands back.
  if (chooser_) return chooser_(save, filter, start, filterIndex, title);
  QString selected;
  const QStringList filters = Q(filter).split(QStringLiteral(";;"));
  if (filterIndex >= 1 && filterIndex <= filters.size()) selected = filters[filterIndex - 1];
  const QString name = save ? QFileDialog::getSaveFileName(this, Q(title), Q(start), Q(filter), &selected)
                            : QFileDialog::getOpenFileName(this, Q(title), Q(start), Q(filter), &selected);
  // Counts from 1 like the index passed in, so the second type gives 2. A type that is not found
  // gives 0.
  filterIndex = static_cast<int>(filters.indexOf(selected)) + 1;
  return name.toStdString();
}

void TTimeOPFForm::ChooseDefaultFile() {
  // Entry 3 of the hourly filter is the .tsb type.
  int filter = 3;
  const std::string chosen = ChooseFile(false, kHourlyFilter, TTesSimulationOptions::getTSBFileDefault(), filter,
                                        "Default File Selection Dialog");
  if (chosen.empty()) return;
  // Setting the text is enough to store the name, through the handler of the field.
  defaultFile_->setText(Q(KyDefaultTimeDataName(chosen, QDir::currentPath().toStdString())));
}

bool TTimeOPFForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == defaultFile_ && event->type() == QEvent::MouseButtonDblClick) {
    ChooseDefaultFile();
    // The double click is used up here and does not reach the field, where it would select a word.
    return true;
  }
  return TRootDialogNonKyForm::eventFilter(watched, event);
}

// Reads a .tsb into the list, after asking how to treat data already there. A missing file or a
// Cancel reads nothing but still resets the run; only a busy run control leaves everything
// untouched. True means that the file was read.
bool TTimeOPFForm::ReadTimeData(const std::string& fileName) {
  // Nothing changes the list while a point is being solved.
  if (control_->Busy())
    return false;
  bool read = false;
  if (!fileName.empty() && std::filesystem::exists(fileName)) {
    const TKyReadChoice choice = KyAskReadChoice(ps_.TimePointList());
    if (choice != TKyReadChoice::Cancel) {
      WaitCursor(true);
      AddMessageToLog(GetLogText(kSection, "KYS_Log_OpeningTSBFile") + UTF8ToWide(fileName), false);
      TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
      // 255 stands for no page given. If the file sets no page, the test below 15 fails after
      // reading and the tab on show stays.
      list.MainPageIndex = list.ResultsPageIndex = 255;
      std::string error;
      read = ReadTSBFile(ps_, fileName, choice == TKyReadChoice::Merge, TKyTSBOrigin::Chosen, error);
      if (read) {
        AddMessageToLog(GetLogText(kSection, "KYS_Log_TSBFileLoadSuccessful"), false);
        KyCurrentTSBFile() = fileName;
        // The list is fetched again after reading and not taken from the reference above.
        TKyOPFTimePointList& now = KyCaseTimePoints(ps_);
        if (now.MainPageIndex < 15 && now.MainPageIndex < mainPages_->count()) mainPages_->setCurrentIndex(now.MainPageIndex);
        if (TTesSimulationOptions::getTSBFileUpdateDefault()) {
          const std::string name = KyDefaultTimeDataName(fileName, QDir::currentPath().toStdString());
          TTesSimulationOptions::setTSBFileDefault(name);
          // Shows the new default, which has just been stored.
          defaultFile_->setText(Q(name));
        }
      }
      TimeDataRead(read, error);
      // A run read at its end (a kept test: its last point solved) has nothing left after the
      // point it stood at: it starts again at the day's first point.
      TKyOPFTimePointList& now = KyCaseTimePoints(ps_);
      const int count = now.Count();
      // With 24 points, a NextIndex of 24 or more and point 24 processed, all three indexes go
      // back to 1. If point 24 is still unsolved, the run keeps its place.
      if (read && count > 0 && now.NextIndex >= count && now.TimePointAt(count)->Processed)
        now.PresentIndex = now.FirstIndex = now.NextIndex = 1;
    }
  }
  // Whatever happened, the run starts again.
  control_->DoInitRunClick();
  return read;
}

bool TTimeOPFForm::SaveTimeData(const std::string& fileName, int filterIndex) {
  // A file type without a version gives 0, and nothing is written.
  const int version = KyTimeDataSaveVersion(filterIndex);
  if (version == 0) return false;
  TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
  list.Description = memo_->toPlainText().toStdString();
  std::string error;
  if (!WriteTSBFile(ps_, fileName, version, error)) {
    AddMessageToLog(UTF8ToWide(error), false);
    return false;
  }
  // Remembered after a successful write only, so a failed save changes neither the type offered
  // next time nor the current file.
  list.SaveFilterIndex = static_cast<std::uint8_t>(filterIndex);
  KyCurrentTSBFile() = fileName;
  return true;
}

void TTimeOPFForm::ClearOutputClick() {
  // Nothing changes the list while a point is being solved.
  if (control_->Busy())
    return;
  if (KyMessageDlg(GetMsgText(kSection, "KYS_Msg_ClearAllResults"), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0,
                   KyResultYes, false) != KyResultYes)
    return;
  TKyOPFTimePointList& list = KyCaseTimePoints(ps_);
  // One flag for each kind of custom result, all set, so that no kind is left out of the clearing.
  bool kinds[KyCustomResultKinds];
  std::fill(std::begin(kinds), std::end(kinds), true);
  list.ClearAllPointResults(kinds);
  list.ClearPointResults(true);
  // Comes after both clearings, so it works on the list as they left it.
  list.RebuildInputUnions();
  RefreshTimeGrids(true);
  UpdateRunButtons(true, true, false);
}

void TTimeOPFForm::DeleteAllClick() {
  // Nothing changes the list while a point is being solved.
  if (control_->Busy())
    return;
  // Asks no question of its own, unlike ClearOutputClick.
  KyDeleteAllTimeData(ps_);
  RefreshTimeGrids(true);
  UpdateRunButtons(true, true, false);
}

namespace {
// Reads an existing hourly data file into the case; the reason of a refusal goes to the log.
bool ReadHourlyFile(const std::string& fileName, TPowerSystem& ps,
                    bool (*reader)(const std::string&, TPowerSystem&, std::string&)) {
  // False means that there was no file to read, and the callers then stop. A file that the reader
  // refuses still gives true: the reason is logged and the callers refresh the grids and buttons.
  if (fileName.empty() || !std::filesystem::exists(fileName)) return false;
  std::string error;
  if (!reader(fileName, ps, error)) AddMessageToLog(UTF8ToWide(error), false);
  return true;
}
}  // namespace

void TTimeOPFForm::ReadLoadFormat(const std::string& fileName) {
  // Also covers a cancelled dialog, whose empty name ends here.
  if (!ReadHourlyFile(fileName, ps_, &ReadLoadFormatFile)) return;
  RefreshTimeGrids(true);
  UpdateRunButtons(true, true, false);
}

// Reads hourly data and reports the outcome twice: in full in the result box, and as a short text
// in the shared state beside it.
void TTimeOPFForm::OpenDataFile(const std::string& fileName) {
  if (fileName.empty() || control_->Busy()) return;
  std::string& shared = KyTimeStepShared().LastResultText;
  if (!std::filesystem::exists(fileName)) {
    lastResult_->setText(QStringLiteral("File does not exist"));
    shared = "No File";
    // This path leaves before UpdateRunButtons, which tells the main window on the other paths.
    TellMainWindow(8);
    return;
  }
  std::string error;
  const bool read = ReadHourlyDataFile(fileName, ps_, error);
  RefreshTimeGrids(true);
  // A file the reader refused is not reported as loaded; the reason goes to the log too.
  if (read) {
    lastResult_->setText(QStringLiteral("Successful load of file ") + Q(fileName));
    shared = "OK " + fileName;
  } else {
    AddMessageToLog(UTF8ToWide(error), false);
    lastResult_->setText(Q(error));
    shared = "Not Loaded " + fileName;
  }
  UpdateRunButtons(true, true, false);
}

void TTimeOPFForm::ReadExcelData(const std::string& fileName) {
  // The same course as ReadLoadFormat with the reader for CSV data.
  if (!ReadHourlyFile(fileName, ps_, &ReadCSVDataFile)) return;
  RefreshTimeGrids(true);
  UpdateRunButtons(true, true, false);
}

// Replaces the reference state captured on opening, so closing the window goes back to the case as
// it is now.
void TTimeOPFForm::SetReferenceCaseClick() { KyCaseTimePoints(ps_).CaptureReferenceState(); }

// Runs the unit commitment within the click, under the wait cursor, and then shows status, gap and
// iterations. Its own grids are refreshed fully, while of the time point grids only the summary
// is.
void TTimeOPFForm::DoUnitCommitment() {
  TKyUCMainObject& uc = KyCaseUnitCommitment(ps_);
  WaitCursor(true);
  uc.Run(true, nullptr);
  ucStatus_->setText(Q(uc.StatusText()));
  char gap[32];
  // Three decimals in a field of seven: 0.01234 becomes 0.012 with two blanks before it.
  std::snprintf(gap, sizeof gap, "%7.3f", static_cast<double>(uc.DualityGap()));
  ucGap_->setText(QString::fromLatin1(gap));
  char itr[16];
  std::snprintf(itr, sizeof itr, "%5d", uc.Iterations());
  ucItr_->setText(QString::fromLatin1(itr));
  RefreshUnitCommitmentGrids();
  RefreshTimeGrids(false);
  WaitCursor(false);
}

// A run that may not be left keeps the window open with a message. Otherwise the captured states
// go back into the case before the close is accepted.
void TTimeOPFForm::closeEvent(QCloseEvent* event) {
  if (!control_->MayClose()) {
    KyMessageDlg(GetMsgText(kSection, "KYS_Msg_TSSRunningPleaseStop"), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    event->ignore();
    return;
  }
  if (TKyOPFTimePointList* list = ps_.TimePointList()) {
    // The states are restored in the reverse order of their capture in the constructor. Without a
    // list there is nothing to put back.
    list->RestoreReferenceState();
    list->GenOPFState().Restore();
  }
  TellMainWindow(8);
  event->accept();
}

}  // namespace ky
