// The transfer analysis window (see TransferAnalysisForm.h).
#include "analysis/transfer/forms/TransferAnalysisForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <sstream>

#include "analysis/atc/ATCDriver.h"
#include "analysis/transfer/ATCScenarios.h"
#include "analysis/transfer/TransferAnalysis.h"
#include "analysis/transfer/forms/TransferLimitersForm.h"
#include "analysis/transfer/forms/ATCExtraMonitorForm.h"
#include "analysis/transfer/ATCScenarioChangeGrids.h"
#include "grids/forms/KyStringGridView.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "options/ATCOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Messages are handed out as UTF-8 so that callers can join several pieces with plain strings.
// They convert the finished text back with UTF8ToWide just before showing it.
std::string Msg(const char* key) { return WideToUTF8(GetMsgText("TransferAnalysis", key)); }

// The analysis log: the lines of the run into the window's list (at most 500 kept).
class TListLog final : public IKyLogSink {
 public:
  // The list belongs to the window's widget tree. This sink keeps a plain pointer to it, so the
  // list has to exist before the sink is made and has to outlive the last line written.
  explicit TListLog(QListWidget* list) : list_(list) {}
  void AddLine(const WideString& text, bool) override { Add(text); }
  void AddLineEx(const WideString& text, std::int32_t, std::int32_t, bool) override { Add(text); }
  void RaiseNestingLevel() override {}
  void LowerNestingLevel() override {}
  // With no line to extend, the text starts a line of its own. Otherwise the last item is
  // rewritten in place, so the item count and the scroll position stay as they are.
  void AppendToLastLine(const WideString& text, bool) override {
    if (list_->count() == 0) return Add(text);
    QListWidgetItem* last = list_->item(list_->count() - 1);
    last->setText(last->text() + QString::fromStdU16String(text));
  }
  void Refresh() override {}

 private:
  void Add(const WideString& text) {
    // The new line goes in before the trimming. With 500 lines present the list briefly holds 501,
    // and the oldest is then dropped. takeItem hands the item over to the caller, which is why the
    // result has to be deleted.
    list_->addItem(QString::fromStdU16String(text));
    while (list_->count() > 500) delete list_->takeItem(0);
    list_->scrollToBottom();
  }
  QListWidget* list_;
};

// The position of a text becomes the id of its radio button, and those ids are compared directly
// with the KyATCSide constants. Reordering the texts without the constants would make a button
// select a different kind from the one it names.
const char* const kSideKindTexts[6] = {"Area", "Zone", "Super Area", "Slack", "Injection Group", "Bus"};
// Titles, key column counts, grids, views and the case's change lists share one index from 0 to 4.
// The scenario names button and PasteChanges also rely on it, for example 2 for generator outputs
// and 4 for interface ratings.
const char* const kListTitles[5] = {"Line Ratings A", "Line Ratings B", "Generator Outputs", "Zone Loads",
                                    "Interface Ratings"};
// The key columns of each change list.
const int kKeyColumns[5] = {3, 3, 2, 1, 1};

// Areas and super areas count as one family when the iterated methods pair the two sides, so an
// area may face a super area without either being switched.
bool IsAreaLike(int kind) { return kind == KyATCSideArea || kind == KyATCSideSuperArea; }

// Turns the object at one end of the direction into the id of its radio button. Whatever falls
// outside the five named kinds is shown as Slack, the one choice that has no object behind it.
int SideKindOf(const TKyObject* object) {
  switch (TransferEndKind(object)) {
    case KyTransferKindArea: return KyATCSideArea;
    case KyTransferKindZone: return KyATCSideZone;
    case KyTransferKindSuperArea: return KyATCSideSuperArea;
    case KyTransferKindInjectionGroup: return KyATCSideInjectionGroup;
    case KyTransferKindBus: return KyATCSideBus;
    default: return KyATCSideSlack;
  }
}

}  // namespace

TfrmTransferAnalysis::TfrmTransferAnalysis(TPowerSystem& ps, QWidget* parent) : QWidget(parent), ps_(ps) {
  RegisterTransferAnalysisObjectTypes();
  // A window of its own beside the main window, not a child widget inside it.
  setWindowFlag(Qt::Window, true);
  setWindowTitle(QStringLiteral("Transfer Analysis"));
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  // The order in which the tabs are added fixes their numbers: 0 Options, 1 Scenarios, 2 Analysis,
  // 3 Results, 4 Result, 5 Combined Results. SetMultipleScenarios and the page change handler
  // address them by these numbers, so a tab inserted in between means changing both places.
  pages_->addTab(BuildOptionsPage(), QStringLiteral("Options"));
  pages_->addTab(BuildScenariosPage(), QStringLiteral("Scenarios"));
  log_ = new QListWidget(this);
  // The sink wraps the list made just above. It is owned here and passed on as a plain pointer to
  // the analysis, the transfer ramp, the restore and the file loader.
  logSink_ = std::make_unique<TListLog>(log_);
  pages_->addTab(log_, QStringLiteral("Analysis"));
  pages_->addTab(BuildResultsPage(), QStringLiteral("Results"));
  limiters_ = new TfrmTransferLimiters(ps_, false, this);
  pages_->addTab(limiters_, QStringLiteral("Result"));
  combined_ = new TfrmTransferLimiters(ps_, true, this);
  combined_->SetLimiterList(nullptr, true);
  pages_->addTab(combined_, QStringLiteral("Combined Results"));
  layout->addWidget(pages_);

  auto* buttons = new QHBoxLayout;
  save_ = new QPushButton(QStringLiteral("Save Settings"), this);
  load_ = new QPushButton(QStringLiteral("Load Settings"), this);
  close_ = new QPushButton(QStringLiteral("Close"), this);
  buttons->addWidget(save_);
  buttons->addWidget(load_);
  buttons->addStretch();
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
  connect(save_, &QPushButton::clicked, this, [this] {
    // The parts offered follow what the analysis uses.
    TfrmATCSettingsConfirm confirm(this);
    const TATCCaseState& state = ATCCaseState(ps_);
    // Injection group definitions are offered when at least one end of the direction is such a
    // group. Otherwise the box is both unchecked and hidden.
    const bool groups = state.Direction.GetSellerKind() == KyTransferKindInjectionGroup ||
                        state.Direction.GetBuyerKind() == KyTransferKindInjectionGroup;
    confirm.SetBox(TfrmATCSettingsConfirm::Contingency, includeCTGs_->isChecked(), true);
    confirm.SetBox(TfrmATCSettingsConfirm::Interfaces, true, !ps_.Interfaces().empty());
    confirm.SetBox(TfrmATCSettingsConfirm::InjectionGroups, groups, groups);
    // There are results to offer when several scenarios are analyzed or when the single direction
    // already has a limiter list with entries.
    const bool results = MultipleScenarios() || (state.Limiters && !state.Limiters->Empty());
    confirm.SetBox(TfrmATCSettingsConfirm::Results, results, results);
    confirm.SetKeyStyle(KeyIdentifierChoice.load());
    if (confirm.exec() != QDialog::Accepted) return;
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save Settings"), QString(),
                                                      QStringLiteral("ATC File (*.aux)"));
    if (file.isEmpty()) return;
    std::string name = file.toStdString();
    // A dot is looked for from the last slash onward, so dots in folder names do not count.
    // "/data/v1.2/case" has none after its last slash and becomes "/data/v1.2/case.aux", while
    // "/data/run.txt" keeps its own extension. Without a slash the search covers the whole name.
    if (name.find('.', name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/')) == std::string::npos)
      name += ".aux";
    TATCSettingsChoice choice = confirm.Choice();
    // The dialog does not know the scenario mode, so the window adds it to the choice before
    // writing.
    choice.MultipleScenarios = MultipleScenarios();
    SaveSettingsTo(name, choice, confirm.KeyStyle());
  });
  connect(load_, &QPushButton::clicked, this, [this] {
    // Only auxiliary files are read: a settings file of another format would be read as
    // nothing, so no filter offers one.
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Load Settings"), QString(),
                                                      QStringLiteral("ATC File (*.aux)"));
    if (!file.isEmpty()) LoadSettingsFrom(file.toStdString());
  });

  TATCCaseState& state = ATCCaseState(ps_);
  for (int side = 0; side < 2; ++side) {
    TKyObject* object = side == 0 ? state.Direction.GetSeller() : state.Direction.GetBuyer();
    SetSideKind(side, SideKindOf(object));
  }
  // A case that already carries scenario changes opens in multiple scenario mode. The call is
  // needed in the other case too, because it hides the tabs that do not belong to the present
  // mode.
  SetMultipleScenarios(state.Scenarios.HasChanges());
  ShowSettings();
  SetRunningState(false);
  resize(820, 560);
}

// The grids are members and are destroyed right after this body, whereas child widgets are deleted
// later by the QWidget base. Left to Qt, the views would outlive the grids they refer to, so they
// are deleted by hand here.
TfrmTransferAnalysis::~TfrmTransferAnalysis() {
  // The views go before the grids they show.
  for (TKyStringGridView*& view : changeViews_) {
    // Deleting a child widget takes it out of its parent, so Qt does not delete it a second time
    // when the page goes.
    delete view;
    view = nullptr;
  }
  // The same trimming is done in closeEvent. It is repeated here because a window can be destroyed
  // without ever receiving a close event.
  ATCCaseState(ps_).Scenarios.TrimAllValues();
}

QWidget* TfrmTransferAnalysis::BuildOptionsPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* sides = new QHBoxLayout;
  for (int side = 0; side < 2; ++side) {
    auto* box = new QGroupBox(side == 0 ? QStringLiteral("Seller") : QStringLiteral("Buyer"), page);
    auto* grid = new QGridLayout(box);
    kinds_[static_cast<std::size_t>(side)] = new QButtonGroup(box);
    for (int k = 0; k < 6; ++k) {
      auto* button = new QRadioButton(QString::fromLatin1(kSideKindTexts[k]), box);
      kinds_[static_cast<std::size_t>(side)]->addButton(button, k);
      // Two buttons to a row: kind 3 lands in row 1, column 1, and kind 5 in row 2, column 1. The
      // object list therefore starts at row 3 and spans both columns.
      grid->addWidget(button, k / 2, k % 2);
    }
    lists_[static_cast<std::size_t>(side)] = new QComboBox(box);
    grid->addWidget(lists_[static_cast<std::size_t>(side)], 3, 0, 1, 2);
    sides->addWidget(box);
    // idClicked reports user clicks and not setChecked calls. SetSideKind can therefore check
    // buttons itself, on either side, without being called again from here.
    connect(kinds_[static_cast<std::size_t>(side)], &QButtonGroup::idClicked, this,
            [this, side](int kind) { SetSideKind(side, kind); });
    connect(lists_[static_cast<std::size_t>(side)], &QComboBox::currentIndexChanged, this, [this] {
      // FillSide empties and refills the list with updating_ set. Without this test the
      // half-filled list would overwrite the direction's seller or buyer before the present object
      // had been selected again.
      if (!updating_) CheckDirection(false, false);
    });
  }
  layout->addLayout(sides);
  iteratedNote_ = new QLabel(
      QStringLiteral("Buyer/Seller type combinations are limited because of the Iterated solution technique"), page);
  iteratedNote_->setWordWrap(true);
  layout->addWidget(iteratedNote_);
  auto* form = new QFormLayout;
  method_ = new QComboBox(page);
  method_->addItems({QStringLiteral("Single Linear Step (SL)"), QStringLiteral("Iterated Linear Step (IL)"),
                     QStringLiteral("(IL) then Full CTG Solution")});
  form->addRow(QStringLiteral("ATC Solution Method"), method_);
  tolerance_ = new QDoubleSpinBox(page);
  tolerance_->setRange(0, 1000);
  tolerance_->setDecimals(4);
  form->addRow(QStringLiteral("Transfer Tolerance (MW)"), tolerance_);
  includeCTGs_ = new QCheckBox(QStringLiteral("Include Contingencies"), page);
  reportBase_ = new QCheckBox(QStringLiteral("Report Base Case Limitations"), page);
  multiple_ = new QCheckBox(QStringLiteral("Analyze Multiple Scenarios"), page);
  form->addRow(includeCTGs_);
  form->addRow(reportBase_);
  form->addRow(multiple_);
  auto* monitors = new QPushButton(QStringLiteral("Define Extra Monitors"), page);
  auto* monitorRow = new QHBoxLayout;
  monitorRow->addWidget(monitors);
  monitorRow->addStretch();
  form->addRow(monitorRow);
  layout->addLayout(form);
  connect(monitors, &QPushButton::clicked, this, [this] {
    TKyATCExtraMonitorGridForm window(this, ps_);
    window.exec();
  });
  auto* commands = new QHBoxLayout;
  start_ = new QPushButton(QStringLiteral("Start Analysis"), page);
  abort_ = new QPushButton(QStringLiteral("Abort Calculation"), page);
  increase_ = new QPushButton(QStringLiteral("Increase Transfer..."), page);
  restore_ = new QPushButton(QStringLiteral("Restore Initial State"), page);
  for (QPushButton* b : {start_, abort_, increase_, restore_}) commands->addWidget(b);
  layout->addLayout(commands);
  layout->addStretch();
  // The index goes straight into the options, and then the kinds of both sides are enabled or
  // disabled to suit. The direction itself is not checked here; that happens when a side changes
  // or a run starts.
  connect(method_, &QComboBox::currentIndexChanged, this, [this](int m) {
    if (updating_) return;
    std::string message;
    TATCOptions::setATC_SolMethod(m, message);
    ApplyKindLimits();
  });
  connect(tolerance_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    std::string message;
    if (!updating_) TATCOptions::setATC_TransferTol(v, message);
  });
  connect(includeCTGs_, &QCheckBox::toggled, this, [this](bool on) {
    if (!updating_) TATCOptions::setATC_IncBranchCtg(on);
  });
  connect(reportBase_, &QCheckBox::toggled, this, [this](bool on) {
    if (!updating_) TATCOptions::setATC_IgnoreBaseLimitations(on);
  });
  connect(multiple_, &QCheckBox::toggled, this, [this](bool on) { SetMultipleScenarios(on); });
  connect(start_, &QPushButton::clicked, this, [this] { StartAnalysis(); });
  connect(abort_, &QPushButton::clicked, this, [this] { AbortCalculation(); });
  connect(restore_, &QPushButton::clicked, this, [this] { RestoreInitialState(); });
  connect(increase_, &QPushButton::clicked, this, [this] {
    bool ok = false;
    // The range admits negative amounts as well as positive ones. The ok flag is what tells a
    // cancelled dialog from an entered 0, since both could return 0.
    const double mw = QInputDialog::getDouble(this, QStringLiteral("Ramp Transfer"),
                                              QStringLiteral("Ramp transfer up by (MW)"), 0, -1e9, 1e9, 2, &ok);
    if (ok) IncreaseTransfer(mw);
  });
  return page;
}

QWidget* TfrmTransferAnalysis::BuildScenariosPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* countsRow = new QHBoxLayout;
  const char* labels[3] = {"Rating/Load Scenarios", "Generator Scenarios", "Interface Scenarios"};
  for (int k = 0; k < 3; ++k) {
    countsRow->addWidget(new QLabel(QString::fromLatin1(labels[k]), page));
    counts_[static_cast<std::size_t>(k)] = new QSpinBox(page);
    // Scenario indexes start at 0, so the highest count is the highest index plus one. The lower
    // bound of 1 means that each kind has at least one scenario, which keeps the total from
    // becoming 0.
    counts_[static_cast<std::size_t>(k)]->setRange(1, KyATCMaxScenarioIndex + 1);
    countsRow->addWidget(counts_[static_cast<std::size_t>(k)]);
    connect(counts_[static_cast<std::size_t>(k)], &QSpinBox::valueChanged, this, [this, k](int n) {
      if (updating_) return;
      const auto kind = static_cast<TATCScenarioKind>(k);
      std::string reason;
      // The new count may be refused. The reason is then shown and the box goes back to the count
      // in force, with updating_ set so that the correction is not taken for another user change.
      if (!SetATCScenarioCount(kind, n, &reason)) {
        KyShowMessage(UTF8ToWide(reason), false);
        updating_ = true;
        counts_[static_cast<std::size_t>(k)]->setValue(ATCScenarioCount(kind));
        updating_ = false;
      }
      // Runs after a refusal as well, and then pads to the unchanged count. Lists of the other two
      // kinds are left alone, because their number of values follows a different count.
      for (TATCScenarioChangeList* list : ATCCaseState(ps_).Scenarios.ChangeLists())
        if (list->ScenarioKind() == kind) list->PadValues(ATCScenarioCount(kind));
      RefreshChangeGrids();
    });
  }
  total_ = new QLabel(page);
  countsRow->addStretch();
  countsRow->addWidget(total_);
  layout->addLayout(countsRow);
  auto* lists = new QTabWidget(page);
  for (int i = 0; i < 5; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    changeGrids_[at] = MakeATCScenarioChangeListGrid(ps_, *ChangeList(i));
    // An edit or paste may change a kind's count: the counts follow every reload.
    changeGrids_[at]->OnRecordsReloaded = [this] {
      // RefreshChangeGrids reloads the grids with updating_ set and shows the counts and the total
      // itself at the end, so the reloads it causes are ignored here.
      if (updating_) return;
      updating_ = true;
      for (int k = 0; k < 3; ++k)
        counts_[static_cast<std::size_t>(k)]->setValue(ATCScenarioCount(static_cast<TATCScenarioKind>(k)));
      updating_ = false;
      ShowTotals();
    };
    // The view refers to the grid and does not own it. The grid lives in changeGrids_, which is
    // why the destructor has to take the views down first.
    changeViews_[at] = new TKyStringGridView(*changeGrids_[at], page);
    lists->addTab(changeViews_[at], QString::fromLatin1(kListTitles[i]));
  }
  layout->addWidget(lists);
  auto* names = new QPushButton(QStringLiteral("Set Scenario Names..."), page);
  auto* groupOptions = new QPushButton(QStringLiteral("Injection Group Options..."), page);
  auto* row = new QHBoxLayout;
  row->addWidget(names);
  row->addWidget(groupOptions);
  row->addStretch();
  layout->addLayout(row);
  connect(names, &QPushButton::clicked, this, [this, lists] {
    const int shown = lists->currentIndex();
    // Tab 2 holds generator changes and tab 4 interface changes. Tabs 0, 1 and 3 (both line
    // ratings and the zone loads) share the rating/load scenarios and so the same set of names.
    const TATCScenarioKind kind = shown == 2 ? TATCScenarioKind::G : shown == 4 ? TATCScenarioKind::I : TATCScenarioKind::RL;
    TfrmScenarioNames dialog(this, kind);
    // Names are written on OK only. The grids are refreshed either way, which brings their display
    // into line with the names in force.
    if (dialog.exec() == QDialog::Accepted) dialog.StoreNames();
    RefreshChangeGrids();
  });
  connect(groupOptions, &QPushButton::clicked, this, [this] {
    TfrmInjectionGroupOpt dialog(this);
    if (dialog.exec() == QDialog::Accepted) dialog.StoreOptions();
  });
  return page;
}

QWidget* TfrmTransferAnalysis::BuildResultsPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Axis order (columns, rows, tabs)"), page));
  axisOrder_ = new QComboBox(page);
  for (const char* text : KyATCAxisOrderTexts) axisOrder_->addItem(QString::fromLatin1(text));
  axisOrder_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  axisOrder_->setMinimumContentsLength(10);
  row->addWidget(axisOrder_);
  row->addStretch();
  layout->addLayout(row);
  tabs_ = new QTabBar(page);
  layout->addWidget(tabs_);
  results_ = new QTableWidget(0, 0, page);
  results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  results_->setSelectionMode(QAbstractItemView::NoSelection);
  layout->addWidget(results_);
  connect(axisOrder_, &QComboBox::currentIndexChanged, this, [this] {
    // Marks are kept by column and row, not by scenario. After a change of axis order the same
    // cell stands for another scenario, so old marks would point at the wrong results.
    marks_.Clear();
    BuildResultsGrid();
  });
  connect(tabs_, &QTabBar::currentChanged, this, [this] { RefreshResultsCells(); });
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    // The results are rebuilt whenever their tab comes to the front, so changes to counts or names
    // made on other pages show up without those pages having to know about this grid.
    if (index == 3) BuildResultsGrid();
  });
  connect(results_, &QTableWidget::cellPressed, this, [this](int r, int c) {
    // Qt reports row first, PressCell takes column first. Whatever is not a plain right button
    // press is passed on as a left one.
    PressCell(c, r, QApplication::mouseButtons() != Qt::RightButton, QApplication::keyboardModifiers());
  });
  return page;
}

// ---- Direction ----

void TfrmTransferAnalysis::SetSolutionMethod(int method) { method_->setCurrentIndex(method); }

// The list position doubles as the method number: 0 is the single linear step, 1 the iterated
// step, 2 the iterated step followed by the full contingency solution. Elsewhere "not 0" is the
// test for an iterated method.
int TfrmTransferAnalysis::SolutionMethod() const { return method_->currentIndex(); }

// Gives -1 while no button of the side is checked, which matches none of the kinds.
int TfrmTransferAnalysis::SideKind(int side) const { return kinds_[static_cast<std::size_t>(side)]->checkedId(); }

bool TfrmTransferAnalysis::SideKindEnabled(int side, int kind) const {
  return kinds_[static_cast<std::size_t>(side)]->button(kind)->isEnabled();
}

// Switches one side to a kind, fills its list and, under an iterated method, brings the other side
// along. With the seller set to Super Area and the buyer on Bus, the buyer moves to Area; with the
// buyer already on Area it stays. With the seller set to Injection Group, a buyer of another kind
// becomes Injection Group too. The resulting pair is written to the case by CheckDirection at the
// end, after both lists are final.
void TfrmTransferAnalysis::SetSideKind(int side, int kind) {
  kinds_[static_cast<std::size_t>(side)]->button(kind)->setChecked(true);
  FillSide(side);
  ApplyKindLimits();
  if (SolutionMethod() != 0) {
    // The iterated methods move power between two areas or two injection groups.
    const int other = 1 - side;
    const int otherKind = SideKind(other);
    int wanted = otherKind;
    if (IsAreaLike(kind) && !IsAreaLike(otherKind)) wanted = KyATCSideArea;
    if (kind == KyATCSideInjectionGroup && otherKind != KyATCSideInjectionGroup) wanted = KyATCSideInjectionGroup;
    if (wanted != otherKind) {
      kinds_[static_cast<std::size_t>(other)]->button(wanted)->setChecked(true);
      FillSide(other);
    }
  }
  CheckDirection(false, false);
}

// Fills the list of one side from the case and selects the object the direction has at that end.
// It does not store anything itself: writing the selection back is left to CheckDirection.
void TfrmTransferAnalysis::FillSide(int side) {
  const std::size_t s = static_cast<std::size_t>(side);
  QComboBox* list = lists_[s];
  std::vector<TKyObject*>& objects = objects_[s];
  // The flag is put back to its former value rather than to false, so a caller that had already
  // set it stays protected after this returns.
  const bool was = updating_;
  updating_ = true;
  list->clear();
  // The vector runs parallel to the list: entry i of the list describes objects[i]. Both have to
  // be cleared and filled together, since SideObject turns the list index straight into a vector
  // index.
  objects.clear();
  switch (SideKind(side)) {
    case KyATCSideArea:
      for (TArea* a : ps_.Areas()) objects.push_back(a);
      break;
    case KyATCSideZone:
      for (TZone* z : ps_.Zones()) objects.push_back(z);
      break;
    case KyATCSideSuperArea:
      for (int i = 0; i < ps_.SuperAreaCount(); ++i) objects.push_back(ps_.GetSuperArea(i));
      break;
    case KyATCSideInjectionGroup:
      for (int i = 0; i < ps_.InjectionGroupCount(); ++i) objects.push_back(ps_.GetInjectionGroup(i));
      break;
    case KyATCSideBus:
      for (TBus* b : ps_.Buses()) objects.push_back(b);
      break;
    default: break;
  }
  for (TKyObject* o : objects) list->addItem(Q(o->GetDescription(2, false)));
  list->setEnabled(SideKind(side) != KyATCSideSlack);
  TATCCaseState& state = ATCCaseState(ps_);
  const TKyObject* present = side == 0 ? state.Direction.GetSeller() : state.Direction.GetBuyer();
  const auto it = std::find(objects.begin(), objects.end(), present);
  // If the direction's object is the third in the list, index 2 is selected. An object of another
  // kind is not found, and the first entry is taken instead. An empty list, as for Slack, gets -1,
  // which means no selection.
  list->setCurrentIndex(it == objects.end() ? (objects.empty() ? -1 : 0) : static_cast<int>(it - objects.begin()));
  updating_ = was;
}

// Leaves areas, super areas and injection groups selectable under the iterated methods, and
// everything under the single step. Disabling a button does not uncheck it, so a kind chosen
// earlier stays in place here; StartAnalysis has the pair examined by CheckIteratedATCDirection
// before it runs.
void TfrmTransferAnalysis::ApplyKindLimits() {
  const bool iterated = SolutionMethod() != 0;
  iteratedNote_->setVisible(iterated);
  tolerance_->setEnabled(iterated);
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 6; ++k)
      kinds_[static_cast<std::size_t>(side)]->button(k)->setEnabled(!iterated || IsAreaLike(k) ||
                                                                    k == KyATCSideInjectionGroup);
}

// Null has two meanings: the side is Slack, or it has no object selected. Callers that need to
// tell them apart ask SideKind as well.
TKyObject* TfrmTransferAnalysis::SideObject(int side) const {
  const std::size_t s = static_cast<std::size_t>(side);
  const int index = lists_[s]->currentIndex();
  if (SideKind(side) == KyATCSideSlack || index < 0 || index >= static_cast<int>(objects_[s].size())) return nullptr;
  return objects_[s][static_cast<std::size_t>(index)];
}

// Copies both sides from the controls into the case's direction and then judges the pair. The
// copying comes first and is not undone, so the case follows the controls even when the answer is
// false. A quiet check, as used while the user is still choosing, passes false for showMessages.
bool TfrmTransferAnalysis::CheckDirection(bool forRun, bool showMessages) {
  TATCCaseState& state = ATCCaseState(ps_);
  TKyObject* seller = SideObject(0);
  TKyObject* buyer = SideObject(1);
  state.Direction.SetSeller(seller);
  state.Direction.SetBuyer(buyer);
  const bool sellerSlack = SideKind(0) == KyATCSideSlack;
  const bool buyerSlack = SideKind(1) == KyATCSideSlack;
  // A missing object is acceptable for Slack alone. A Bus side in a case without buses, for
  // example, ends here, whereas a Slack side passes on to the next test.
  if ((!seller && !sellerSlack) || (!buyer && !buyerSlack)) {
    if (showMessages) KyShowMessage(UTF8ToWide(Msg("KYS_Msg_SellerBuyerNotFound")), false);
    return false;
  }
  // Slack on one side is a valid transfer. With Slack on both sides there would be no object at
  // either end.
  if (sellerSlack && buyerSlack) {
    if (showMessages) KyShowMessage(UTF8ToWide(Msg("KYS_Msg_BuyerSellerCanNotBeSlack")), false);
    return false;
  }
  // The stricter check for the iterated methods is saved for the start of a run. Changes made in
  // the lists, and the transfer ramp, stop at the simpler tests above.
  if (forRun && SolutionMethod() != 0) return CheckIteratedATCDirection(ps_, state.Direction, logSink_.get(), showMessages);
  return true;
}

void TfrmTransferAnalysis::ShowSides() {
  for (int side = 0; side < 2; ++side) FillSide(side);
}

// ---- Commands ----

void TfrmTransferAnalysis::SetRunningState(bool running) {
  running_ = running;
  start_->setEnabled(!running);
  // This button's enabled state is also what closeEvent looks at, so disabling it blocks closing
  // through the window frame too.
  close_->setEnabled(!running);
  save_->setEnabled(!running);
  load_->setEnabled(!running);
  increase_->setEnabled(!running);
  restore_->setEnabled(!running);
  // A single linear step has nothing to abort.
  abort_->setEnabled(running && (SolutionMethod() != 0 || MultipleScenarios()));
}

// Checks the direction, locks the controls, runs the analysis from the present settings and shows
// the outcome. The controls are locked only after the check has passed, so an early return cannot
// leave them disabled. The unlocking comes last, after the limiters and the results have been
// redrawn.
void TfrmTransferAnalysis::StartAnalysis() {
  if (!CheckDirection(true, true)) return;
  SetRunningState(true);
  // The view lets go of the previous run's limiters before the analysis works on the case again,
  // and it shows none until the run is over.
  limiters_->SetLimiterList(nullptr, false);
  TATCAnalysisRequest r;
  r.SolutionMethod = SolutionMethod();
  r.ReportBaseCase = reportBase_->isChecked();
  r.IncludeContingencies = includeCTGs_->isChecked();
  r.MultipleScenarios = MultipleScenarios();
  r.Log = logSink_.get();
  r.ShowMessages = true;
  r.ForcePreContingencyRamping = TATCOptions::getATC_ForcePreContRamp();
  std::string error;
  if (RunATCAnalysis(ps_, r, error)) {
    logSink_->AddLine(u"", false);
  } else if (!TrimBlank(error).empty()) {
    // A run can fail without a text, and then no dialog appears. The results below are refreshed
    // whether the run succeeded or not.
    KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  }
  // After a run the list is shown even when it is empty, so "no limiters found" can be told from
  // "not determined yet".
  ShowDirectionLimiters(true);
  BuildResultsGrid();
  SetRunningState(false);
}

void TfrmTransferAnalysis::AbortCalculation() {
  // This only asks for the stop. The run ends at its own next step and StartAnalysis then unlocks
  // the controls; until then just the abort button changes, so the request is not repeated.
  ATCCaseState(ps_).Scenarios.RequestAbort();
  abort_->setEnabled(false);
  logSink_->AddLine(u"The calculation will be aborted when the present step is done.", false);
}

// Ramps the transfer by the given amount and reports the amount reached, in the log on success and
// in a message box on failure. The failure text names both figures, because the ramp may have
// stopped part of the way.
void TfrmTransferAnalysis::IncreaseTransfer(double mw) {
  if (!CheckDirection(false, false)) return;
  SetRunningState(true);
  double achieved = 0;
  std::string error;
  if (ChangeATCTransferBy(ps_, logSink_.get(), achieved, mw, error))
    logSink_->AddLine(UTF8ToWide("Successfully changed the transfer by " + FormatRealWithDecimalsDot(8, 2, achieved) +
                                 " MW."),
                      false);
  else
    KyShowMessage(UTF8ToWide("Unable to implement the transfer of " + FormatRealWithDecimalsDot(8, 2, mw) +
                             " MW.\nThe transfer reached " + FormatRealWithDecimalsDot(8, 2, achieved) + " MW."),
                  false);
  SetRunningState(false);
}

void TfrmTransferAnalysis::RestoreInitialState() {
  std::string error;
  if (!RestoreATCInitialState(ps_, logSink_.get(), error)) KyShowMessage(UTF8ToWide(error), false);
}

// The key style is a setting of the whole program that the writer reads. It is replaced for this
// one file and put back before the result is reported, so the choice made in the dialog does not
// carry over to other files.
bool TfrmTransferAnalysis::SaveSettingsTo(const std::string& fileName, const TATCSettingsChoice& choice, int keyStyle) {
  const int kept = KeyIdentifierChoice.load();
  KeyIdentifierChoice.store(keyStyle);
  std::string error;
  const bool ok = WriteATCSettingsAuxFile(ps_, fileName, choice, false, error);
  KeyIdentifierChoice.store(kept);
  if (!ok) KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  else setWindowTitle(Q("Transfer Analysis  :   " + fileName));
  return ok;
}

// The controls are refreshed after a failed load as well, so they show whatever the case and the
// options hold at that point. The scenario mode is set first, from the changes now in the case,
// because ShowSettings does not touch that check box.
bool TfrmTransferAnalysis::LoadSettingsFrom(const std::string& fileName) {
  TKyGenericDataModel* model = &ps_;
  std::string error;
  const bool ok = LoadAuxFile(fileName, model, KyAuxFileKindAux, logSink_.get(), error);
  if (!ok) KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  else setWindowTitle(Q("Transfer Analysis  :   " + fileName));
  SetMultipleScenarios(ATCCaseState(ps_).Scenarios.HasChanges());
  ShowSettings();
  ShowDirectionLimiters();
  return ok;
}

// With updating_ set, the handlers do not write the values straight back. That matters for the
// tolerance: the box keeps four decimals, so a stored 0.00012 shows as 0.0001, and the option
// keeps its full value until the user edits it.
void TfrmTransferAnalysis::ShowSettings() {
  const bool was = updating_;
  updating_ = true;
  method_->setCurrentIndex(TATCOptions::getATC_SolMethod());
  tolerance_->setValue(TATCOptions::getATC_TransferTol());
  includeCTGs_->setChecked(TATCOptions::getATC_IncBranchCtg());
  reportBase_->setChecked(TATCOptions::getATC_IgnoreBaseLimitations());
  for (int k = 0; k < 3; ++k) counts_[static_cast<std::size_t>(k)]->setValue(ATCScenarioCount(static_cast<TATCScenarioKind>(k)));
  updating_ = was;
  // Has to follow the setting of the method, since it reads the method from its list to decide
  // which kinds and whether the tolerance are enabled.
  ApplyKindLimits();
  ShowSides();
  RefreshChangeGrids();
}

// ---- Scenarios ----

bool TfrmTransferAnalysis::MultipleScenarios() const { return multiple_->isChecked(); }

void TfrmTransferAnalysis::SetMultipleScenarios(bool value) {
  // Changing the box fires its toggled signal, which calls this method again with the same value.
  // The inner call finds the box already right and just sets the tabs, so the recursion ends after
  // one level.
  if (multiple_->isChecked() != value) multiple_->setChecked(value);
  // With several scenarios the window shows Scenarios, Results and Combined Results; with one it
  // shows Result instead. Options and Analysis are there in both modes.
  pages_->setTabVisible(1, value);
  pages_->setTabVisible(3, value);
  pages_->setTabVisible(4, !value);
  pages_->setTabVisible(5, value);
}

// Answers null for an index outside the case's change lists instead of reading past their end.
TATCScenarioChangeList* TfrmTransferAnalysis::ChangeList(int list) const {
  const std::vector<TATCScenarioChangeList*> lists = ATCCaseState(ps_).Scenarios.ChangeLists();
  return list >= 0 && list < static_cast<int>(lists.size()) ? lists[static_cast<std::size_t>(list)] : nullptr;
}

// The total is the product of the three counts, since each rating/load scenario is combined with
// each generator and each interface scenario: 3, 2 and 4 give 24. It is kept in a long long
// because the product can grow far beyond the single counts.
void TfrmTransferAnalysis::ShowTotals() {
  long long total = 1;
  for (int k = 0; k < 3; ++k) total *= ATCScenarioCount(static_cast<TATCScenarioKind>(k));
  total_->setText(QStringLiteral("Total Scenarios: %1").arg(total));
}

void TfrmTransferAnalysis::RefreshChangeGrids() {
  const bool was = updating_;
  updating_ = true;
  for (const std::unique_ptr<TATCScenarioChangeListGrid>& grid : changeGrids_) {
    // A grid whose scenario columns no longer match its kind's count gets them anew.
    const int count = ATCScenarioCount(grid->List().ScenarioKind());
    // Columns are numbered from 0, so for a count of 3 the column 2 has to exist and the column 3
    // must not. The first test catches too few columns, the second too many; when both pass, the
    // columns are left as they are.
    if (grid->FindColumn(KyFieldScenarioChange, count - 1) < 0 || grid->FindColumn(KyFieldScenarioChange, count) >= 0)
      grid->SetScenarioColumns(count);
    grid->RefreshDisplay();
  }
  for (int k = 0; k < 3; ++k) counts_[static_cast<std::size_t>(k)]->setValue(ATCScenarioCount(static_cast<TATCScenarioKind>(k)));
  updating_ = was;
  ShowTotals();
}

// Takes rows without a heading, as copied from a spreadsheet, and returns how many were pasted. An
// index outside the five lists or a text of blank rows gives 0 and changes nothing.
int TfrmTransferAnalysis::PasteChanges(int listIndex, const std::string& text) {
  if (listIndex < 0 || listIndex >= 5) return 0;
  TATCScenarioChangeListGrid& grid = *changeGrids_[static_cast<std::size_t>(listIndex)];
  // The rows go through the grid's paste under a heading of the list's key fields and as
  // many scenario columns as the first row holds values.
  static const char* const keyFields[5] = {"BusNum\tBusNum:1\tLineCircuit", "BusNum\tBusNum:1\tLineCircuit",
                                           "BusNum\tGenID", "ZoneNum", "FGName"};
  // The grid's paste expects its own id in the first line and the field names in the second. Data
  // rows therefore start at index 2, and fewer than three lines means there is nothing to paste.
  std::vector<std::string> lines{grid.PasteID(), keyFields[listIndex]};
  std::istringstream rows(text);
  std::string row;
  while (std::getline(rows, row)) {
    // getline splits at the line feed, so text with Windows line ends leaves a carriage return
    // that would otherwise stick to the last value of the row.
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (!TrimBlank(row).empty()) lines.push_back(row);
  }
  if (lines.size() < 3) return 0;
  // Tabs plus one is the number of cells, and the key cells are taken off. A line rating row "1,
  // 2, 1, 100, 110" split by tabs has 4 tabs, so 5 cells less 3 keys leaves 2 values, and the
  // heading gets ScenarioChange:0 and ScenarioChange:1. The later rows are not counted; the first
  // one sets the width.
  const int values = static_cast<int>(std::count(lines[2].begin(), lines[2].end(), '\t')) + 1 - kKeyColumns[listIndex];
  for (int s = 0; s < values; ++s) lines[1] += "\tScenarioChange:" + std::to_string(s);
  int pasted = 0;
  int notPasted = 0;
  std::u16string reason;
  grid.PasteData(true, pasted, notPasted, lines, reason);
  // Pasted changes have no effect on a single scenario analysis, so the mode is switched on, which
  // also makes the Scenarios tab visible. It is not switched off when the case has no changes.
  if (ATCCaseState(ps_).Scenarios.HasChanges()) SetMultipleScenarios(true);
  RefreshChangeGrids();
  return pasted;
}

// ---- Results ----

void TfrmTransferAnalysis::BuildResultsGrid() {
  TATCScenarioList& list = ATCCaseState(ps_).Scenarios;
  // The scenario set is brought into line with the present counts before the grid is sized and the
  // cells look up their scenarios.
  list.Rebuild();
  TATCScenarioKind columns{};
  TATCScenarioKind rows{};
  TATCScenarioKind tabs{};
  ATCAxisKinds(axisOrder_->currentIndex(), columns, rows, tabs);
  // One column and one row more than there are scenarios, because row 0 and column 0 hold the
  // names. Scenario 0 of an axis is therefore found at position 1.
  results_->setColumnCount(ATCScenarioCount(columns) + 1);
  results_->setRowCount(ATCScenarioCount(rows) + 1);
  results_->horizontalHeader()->hide();
  results_->verticalHeader()->hide();
  for (int c = 1; c < results_->columnCount(); ++c) {
    auto* item = new QTableWidgetItem(Q(ATCScenarioName(columns, c - 1)));
    item->setBackground(palette().button());
    results_->setItem(0, c, item);
  }
  for (int r = 1; r < results_->rowCount(); ++r) {
    auto* item = new QTableWidgetItem(Q(ATCScenarioName(rows, r - 1)));
    item->setBackground(palette().button());
    results_->setItem(r, 0, item);
  }
  // Removing and adding tabs changes the current tab, and each change would refresh the cells of a
  // grid that is still being rebuilt. With the signals blocked there is one refresh, at the end.
  // The first tab added becomes the current one, so a rebuild returns to the first tab.
  const bool was = tabs_->blockSignals(true);
  while (tabs_->count() > 0) tabs_->removeTab(0);
  for (int t = 0; t < ATCScenarioCount(tabs); ++t) tabs_->addTab(Q(ATCScenarioName(tabs, t)));
  tabs_->blockSignals(was);
  RefreshResultsCells();
}

TATCScenario* TfrmTransferAnalysis::ScenarioAtCell(int column, int row) const {
  TATCScenarioIndex index;
  // The current tab is -1 while the bar is empty and is then taken as 0. A cell that stands for no
  // scenario gives null, which the caller shows as "Not Init".
  if (!ATCCellScenario(axisOrder_->currentIndex(), column, row, std::max(tabs_->currentIndex(), 0), index)) return nullptr;
  return ATCCaseState(ps_).Scenarios.ScenarioAt(index.RL, index.G, index.I);
}

// Redraws the cells below and beside the names with state, result and mark. setItem takes
// ownership of the new item and deletes the one it replaces, so calling this repeatedly does not
// pile up items.
void TfrmTransferAnalysis::RefreshResultsCells() {
  for (int r = 1; r < results_->rowCount(); ++r)
    for (int c = 1; c < results_->columnCount(); ++c) {
      const TATCScenario* s = ScenarioAtCell(c, r);
      QString text = QStringLiteral("Not Init");
      // Stays negative unless GetResultText supplies a colour, and the cell then gets the normal
      // background of the palette.
      std::int32_t color = -1;
      if (s) {
        switch (s->GetState()) {
          case KyATCScenarioNotCalculated: text = QStringLiteral("Init"); break;
          case KyATCScenarioCalculating: text = QStringLiteral("..."); break;
          case 2: text = QStringLiteral("Paused"); break;
          case KyATCScenarioFailed: text = QStringLiteral("Aborted"); break;
          default: text = Q(s->GetResultText(8, 2, color)); break;
        }
      }
      auto* item = new QTableWidgetItem(text);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The colour holds red in the lowest byte, then green, then blue. 255 is therefore pure red
      // and 65280 pure green; read in the usual RGB order, red and blue would be swapped.
      QColor background = color >= 0 ? QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF)
                                     : palette().base().color();
      // A mark shifts the cell's own colour instead of replacing it, so the result colour stays
      // recognizable. Light cells are darkened and dark ones lightened; a white cell goes from 255
      // to 204 in each channel.
      if (marks_.IsMarked(c, r)) background = background.lightnessF() > 0.5 ? background.darker(125) : background.lighter(150);
      item->setBackground(background);
      results_->setItem(r, c, item);
    }
}

void TfrmTransferAnalysis::PressCell(int column, int row, bool leftButton, Qt::KeyboardModifiers modifiers) {
  // Row 0 and column 0 hold the axis names and cannot be marked.
  if (column <= 0 || row <= 0) return;
  marks_.Press(column, row, leftButton, modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier));
  RefreshResultsCells();
}

void TfrmTransferAnalysis::ShowDirectionLimiters(bool determined) {
  // Before a run (or a load of results) the list is "Not Determined".
  const TTransferLimiterList* list = ATCCaseState(ps_).Limiters.get();
  // A missing or empty list counts as "not determined" unless the caller has just finished a run.
  // The combined view is cleared as well, since what it showed belonged to the earlier results.
  limiters_->SetLimiterList(determined || (list && !list->Empty()) ? list : nullptr, false);
  combined_->SetLimiterList(nullptr, true);
}

void TfrmTransferAnalysis::closeEvent(QCloseEvent* event) {
  // A disabled Close button means that a run or a ramp is in progress. The event is ignored then,
  // because the code still running would go on to use this window's log and controls.
  if (!close_->isEnabled()) {
    KyShowMessage(UTF8ToWide(Msg("KYS_Msg_BeforeClosingDialogYouMustWait:1") + "\n" +
                             Msg("KYS_Msg_BeforeClosingDialogYouMustWait:2") + "Analysis" +
                             Msg("KYS_Msg_BeforeClosingDialogYouMustWait:3")),
                  false);
    event->ignore();
    return;
  }
  ATCCaseState(ps_).Scenarios.TrimAllValues();
  event->accept();
}

// ---- The parts of a settings file ----

TfrmATCSettingsConfirm::TfrmATCSettingsConfirm(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("ATC Settings"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral("There are several settings which affect the ATC calculations.  Choose which "
                                         "settings you would like to save."),
                          this);
  text->setWordWrap(true);
  layout->addWidget(text);
  // The captions stand in the order of the box constants, since the loop index serves as both. A
  // new constant needs its caption at the same position.
  const char* const captions[BoxCount] = {"Save Contingency Settings",        "Save Limit Monitoring Settings",
                                          "Save List Display Settings",       "Save Transfer Capability Settings",
                                          "Save Transfer Capability Results", "Save Interface Definitions",
                                          "Save Injection Group Definitions"};
  for (int b = 0; b < BoxCount; ++b) {
    boxes_[static_cast<std::size_t>(b)] = new QCheckBox(QString::fromLatin1(captions[b]), this);
    layout->addWidget(boxes_[static_cast<std::size_t>(b)]);
  }
  // The transfer capability settings are always saved; the grids' display settings are kept
  // with the program's grid layouts, not in this file.
  Box(ATCSettings)->setChecked(true);
  Box(ATCSettings)->setEnabled(false);
  // It is disabled and stays unchecked, so the choice reports the list display settings as not
  // wanted.
  Box(ListDisplay)->setEnabled(false);
  auto* keys = new QGroupBox(QStringLiteral("Save Data Using"), this);
  auto* keyLayout = new QVBoxLayout(keys);
  keys_ = new QButtonGroup(keys);
  // The button ids 0 to 2 are the values that SaveSettingsTo stores as the key identifier choice,
  // so their order cannot be changed for looks alone.
  const char* const styles[3] = {"Number (Primary Key)", "Name and Nominal kV (Secondary Key)",
                                 "Label (Use Primary if no label)"};
  for (int k = 0; k < 3; ++k) {
    auto* button = new QRadioButton(QString::fromLatin1(styles[k]), keys);
    keys_->addButton(button, k);
    keyLayout->addWidget(button);
  }
  keys_->button(0)->setChecked(true);
  layout->addWidget(keys);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Ties the dialog to the size its layout asks for, so it shrinks to fit when SetBox hides some
  // of the boxes.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// A box can be checked and hidden at once, as for the interfaces of a case that has none. Choice
// treats a hidden box as off, so the check mark then has no effect.
void TfrmATCSettingsConfirm::SetBox(TBox box, bool checked, bool visible) {
  Box(box)->setChecked(checked);
  Box(box)->setVisible(visible);
}

// With no button checked the id would be -1; that is taken as 0, the primary key.
int TfrmATCSettingsConfirm::KeyStyle() const { return std::max(keys_->checkedId(), 0); }

void TfrmATCSettingsConfirm::SetKeyStyle(int style) {
  // A style outside 0 to 2 is moved to the nearest end, so 7 selects the label button and -1 the
  // number button.
  if (QAbstractButton* b = keys_->button(std::clamp(style, 0, 2))) b->setChecked(true);
}

TATCSettingsChoice TfrmATCSettingsConfirm::Choice() const {
  // isHidden tells whether the box itself was hidden. isVisible would not do: the choice is read
  // after the dialog has closed, when none of its boxes is visible any more.
  const auto on = [this](TBox b) { return !Box(b)->isHidden() && Box(b)->isChecked(); };
  TATCSettingsChoice c;
  c.ContingencySettings = on(Contingency);
  c.LimitMonitoringSettings = on(LimitMonitoring);
  c.Results = on(Results);
  c.InterfaceDefinitions = on(Interfaces);
  c.InjectionGroupDefinitions = on(InjectionGroups);
  c.ListDisplaySettings = on(ListDisplay);
  return c;
}

// ---- Scenario names ----

TfrmScenarioNames::TfrmScenarioNames(QWidget* owner, TATCScenarioKind kind) : QDialog(owner), kind_(kind) {
  // Both tables are indexed by the numeric value of the kind, in the order rating/load, generator,
  // interface.
  static const char* const captions[3] = {"Rating/Load Scenario Names", "Generator Scenario Names",
                                          "Interface Scenario Names"};
  static const char* const headers[3] = {"RL Scenario Name", "G Scenario Name", "I Scenario Name"};
  const auto k = static_cast<std::size_t>(kind);
  setWindowTitle(QString::fromLatin1(captions[k]));
  auto* layout = new QVBoxLayout(this);
  // The number of rows is fixed when the dialog is built, and StoreNames goes by the rows, so the
  // dialog has to be used up before the count can change. The modal call in the window ensures
  // that.
  const int count = ATCScenarioCount(kind);
  names_ = new QTableWidget(count, 2, this);
  names_->setHorizontalHeaderLabels({QStringLiteral("Index"), QString::fromLatin1(headers[k])});
  names_->verticalHeader()->hide();
  for (int i = 0; i < count; ++i) {
    auto* index = new QTableWidgetItem(QString::number(i));
    // The index column is for reading only; StoreNames takes the scenario number from the row
    // position and not from this text.
    index->setFlags(index->flags() & ~Qt::ItemIsEditable);
    names_->setItem(i, 0, index);
    names_->setItem(i, 1, new QTableWidgetItem(Q(ATCScenarioName(kind, i))));
  }
  names_->setColumnWidth(0, 50);
  names_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(names_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// Writes the name of each row back, edited or not. A cell without an item is stored as an empty
// name.
void TfrmScenarioNames::StoreNames() {
  for (int i = 0; i < names_->rowCount(); ++i) {
    const QTableWidgetItem* item = names_->item(i, 1);
    TATCOptions::SetScenarioName(static_cast<TATCScenarioTable>(kind_), i, item ? item->text().toStdString() : "");
  }
}

// ---- Injection group options ----

TfrmInjectionGroupOpt::TfrmInjectionGroupOpt(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Injection Group Options"));
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(QStringLiteral("The options below apply when using one of the iterated ATC solution methods "
                                         "and injection groups for the seller and buyer.  These options are the same "
                                         "options set with Island-based Automatic Generation Control when dispatching "
                                         "using an Injection Group."),
                          this);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* group = new QGroupBox(QStringLiteral("How should reactive power load change as real power load is ramped?"), this);
  auto* form = new QFormLayout(group);
  constantPF_ = new QCheckBox(
      QStringLiteral("Keep ratio between real and reactive power constant at each load then scale Mvar by a factor of"),
      group);
  qMult_ = new QDoubleSpinBox(group);
  powerFactor_ = new QDoubleSpinBox(group);
  for (QDoubleSpinBox* box : {qMult_, powerFactor_}) {
    box->setRange(0, 1);
    box->setSingleStep(0.01);
  }
  form->addRow(constantPF_);
  form->addRow(QStringLiteral("Mvar factor"), qMult_);
  form->addRow(QStringLiteral("As MW changes, change Mvar at a power factor of"), powerFactor_);
  layout->addWidget(group);
  enforceAGC_ = new QCheckBox(QStringLiteral("Allow only AGC units to vary"), this);
  enforceLimits_ = new QCheckBox(QStringLiteral("Enforce unit MW limits"), this);
  positiveLoad_ = new QCheckBox(QStringLiteral("Do not allow negative loads"), this);
  for (QCheckBox* box : {enforceAGC_, enforceLimits_, positiveLoad_}) layout->addWidget(box);
  auto* toleranceRow = new QFormLayout;
  tolerance_ = new QDoubleSpinBox(this);
  tolerance_->setRange(0, 99999);
  tolerance_->setDecimals(4);
  toleranceRow->addRow(QStringLiteral("Island AGC Tolerance (MW)"), tolerance_);
  layout->addLayout(toleranceRow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The stored options are loaded before the toggled signal is connected, so the enabling has to
  // be called once by hand below.
  constantPF_->setChecked(TTesSolutionOptions::getPVCUseConstantPF());
  qMult_->setValue(TTesSolutionOptions::getPVCQPowerFactMult());
  powerFactor_->setValue(TTesSolutionOptions::getPVCPowerFac());
  enforceAGC_->setChecked(TTesSolutionOptions::getPVCEnforceAGC());
  enforceLimits_->setChecked(TTesSolutionOptions::getPVCEnforceGenMWLimits());
  positiveLoad_->setChecked(TTesSolutionOptions::getPVCEnforcePosLoad());
  // The option is held per unit and shown in MW: 0.05 on a base of 100 MVA appears as 5 MW.
  // StoreOptions hands the MW value to StoreIslandAGCToleranceMW.
  tolerance_->setValue(static_cast<double>(TTesSolutionOptions::getConvergenceTol(1)) * GetDisplaySBase());
  // The two boxes belong to alternative rules. The Mvar factor applies when the ratio is kept
  // constant and the power factor when it is not, so exactly one of them can be edited at a time.
  const auto enable = [this] {
    qMult_->setEnabled(constantPF_->isChecked());
    powerFactor_->setEnabled(!constantPF_->isChecked());
  };
  connect(constantPF_, &QCheckBox::toggled, this, enable);
  enable();
  setFixedSize(sizeHint());
}

// Called after OK, so a cancelled dialog leaves the solution options as they were. Both factor
// boxes are stored, including the one that is disabled at the moment, and its value is there again
// when the rule is switched.
void TfrmInjectionGroupOpt::StoreOptions() {
  std::string message;
  TTesSolutionOptions::setPVCUseConstantPF(constantPF_->isChecked());
  TTesSolutionOptions::setPVCQPowerFactMult(qMult_->value(), message);
  TTesSolutionOptions::setPVCPowerFac(powerFactor_->value(), message);
  TTesSolutionOptions::setPVCEnforceAGC(enforceAGC_->isChecked());
  TTesSolutionOptions::setPVCEnforceGenMWLimits(enforceLimits_->isChecked());
  TTesSolutionOptions::setPVCEnforcePosLoad(positiveLoad_->isChecked());
  StoreIslandAGCToleranceMW(tolerance_->value());
}

}  // namespace ky
