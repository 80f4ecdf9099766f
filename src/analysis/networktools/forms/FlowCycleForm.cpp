// The flow-cycle window (see FlowCycleForm.h).
#include "analysis/networktools/forms/FlowCycleForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/networktools/NetworkToolGrids.h"
#include "foundation/CaptionPlaceholders.h"
#include "grids/forms/KyStringGridView.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

// Sets up the inputs, the five grids with their views, and the signals, then runs a first search
// so that the window opens with results. The threshold and the cycle type must be set before that
// search, which reads both.
TfrmVarLoop::TfrmVarLoop(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner), ps_(ps) {
  setWindowTitle("Mvar and MW Flow Cycle Dialog");
  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* settings = new QGridLayout;
  settings->addWidget(new QLabel("Flow Threshold", this), 0, 0);
  threshold_ = new TKyRealUpDownEdit(this);
  threshold_->SetIncrement(1.0);
  threshold_->SetDecimals(4);
  threshold_->SetMaxValue(1e9);
  settings->addWidget(threshold_, 0, 1);
  units_ = new QLabel(QString::fromStdU16String(ReactivePowerUnitText()), this);
  settings->addWidget(units_, 0, 2);
  settings->addWidget(new QLabel("Maximum Related Cycles", this), 1, 0);
  relatedCycles_ = new TKyLongUpDownEdit(this);
  relatedCycles_->SetMinValue(0);
  relatedCycles_->SetMaxValue(1000);
  relatedCycles_->SetIncrement(1);
  relatedCycles_->SetValue(20);
  settings->addWidget(relatedCycles_, 1, 1);
  top->addLayout(settings);
  auto* typeBox = new QGroupBox("Cycle Type to Find", this);
  auto* typeLayout = new QVBoxLayout(typeBox);
  cycleType_ = new QButtonGroup(this);
  // The position in this array becomes the button id, which FindCycles passes to the search and
  // CycleTypeClicked uses to pick the unit, so the order matters.
  const char* const types[] = {"qqq Cycles", "ppp Cycles"};
  for (int i = 0; i < 2; ++i) {
    auto* button = new QRadioButton(types[i], typeBox);
    cycleType_->addButton(button, i);
    typeLayout->addWidget(button);
  }
  cycleType_->button(0)->setChecked(true);
  top->addWidget(typeBox);
  find_ = new QPushButton("Find Cycles", this);
  top->addWidget(find_);
  main->addLayout(top);

  // The summary and the two any-cycle grids are built on components_, which each search refills.
  // The two detail grids get a single cycle later, through Bind.
  summary_ = std::make_unique<TKyVarLoopCycleSummaryStringGrid>(&ps, components_);
  lineDetail_ = std::make_unique<TKyVarLoopLineDetailStringGrid>(&ps);
  busDetail_ = std::make_unique<TKyVarLoopBusDetailStringGrid>(&ps);
  anyLines_ = std::make_unique<TKyAnyVarLoopLineStringGrid>(&ps, components_);
  anyBuses_ = std::make_unique<TKyAnyVarLoopBusStringGrid>(&ps, components_);
  TKyStringGrid* grids[5] = {summary_.get(), lineDetail_.get(), busDetail_.get(), anyLines_.get(), anyBuses_.get()};
  for (int i = 0; i < 5; ++i) {
    grids[i]->AfterConstruction();
    views_[i] = new TKyStringGridView(*grids[i]);
  }
  // The summary grid is sorted on the cycle Mvar loss, high to low, unless its layout says
  // otherwise.
  if (summary_->LayoutIsDefault())
    if (const int col = summary_->FindColumn(KyFieldCycleBranchLossMvar, 0); col > 0) summary_->SortByColumn(col, 1);

  pages_ = new QTabWidget(this);
  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(views_[0]);
  detailPages_ = new QTabWidget;
  detailPages_->addTab(views_[1], "Branches in Selected Flow Cycle");
  detailPages_->addTab(views_[2], "Buses in Selected Cycle");
  splitter->addWidget(detailPages_);
  pages_->addTab(splitter, "Flow Cycles");
  pages_->addTab(views_[3], "Branches in Any Cycle");
  pages_->addTab(views_[4], "Buses in Any Cycle");
  main->addWidget(pages_, 1);
  auto* close = new QPushButton("Close", this);
  main->addWidget(close, 0, Qt::AlignRight);

  // Shown in display units: a tolerance of 0.001 on a base of 100 appears as 0.1, and FindCycles
  // divides by the same base to get 0.001 back.
  threshold_->SetValue(static_cast<double>(TTesSolutionOptions::getConvergenceTol()) * GetDisplaySBase());
  connect(find_, &QPushButton::clicked, this, [this] { FindCycles(); });
  connect(cycleType_, &QButtonGroup::idClicked, this, [this](int id) { CycleTypeClicked(id); });
  connect(pages_, &QTabWidget::currentChanged, this, [this] { RefreshActiveGrids(); });
  connect(detailPages_, &QTabWidget::currentChanged, this, [this] { RefreshActiveGrids(); });
  // Model rows count from 0 and grid rows from 1, so model row 0 selects row 1, and 0 stands for
  // no row. Setting another model on the view would replace its selection model and lose this
  // connection.
  connect(views_[0]->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { SelectSummaryRow(current.isValid() ? current.row() + 1 : 0); });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  FindCycles();
  pages_->setCurrentIndex(0);
  detailPages_->setCurrentIndex(0);
}

// The views refer to grids held by members, which are destroyed before the base class deletes
// child widgets. Deleting the views here makes them go first; Qt then drops them from their
// parents, so they are not deleted twice.
TfrmVarLoop::~TfrmVarLoop() {
  lineDetail_->Bind(nullptr);
  busDetail_->Bind(nullptr);
  for (TKyStringGridView*& view : views_) {
    delete view;
    view = nullptr;
  }
}

// Runs a search with the present settings and brings all five grids up to date. The wait cursor is
// stacked, so any early return added here must also restore it.
void TfrmVarLoop::FindCycles() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The detail grids let go of the cycles before they are freed.
  lineDetail_->Bind(nullptr);
  busDetail_->Bind(nullptr);
  lineDetail_->RefreshDisplay();
  busDetail_->RefreshDisplay();
  const double threshold = threshold_->Value() / GetDisplaySBase();
  // checkedId would be -1 with no button checked; the constructor checks button 0, and the
  // exclusive group then keeps one checked.
  lastEnd_ = FindFlowCycles(ps_, relatedCycles_->Value(), static_cast<std::uint8_t>(cycleType_->checkedId()),
                            components_, threshold);
  if (lastEnd_ == TFlowCycleSearchEnd::StepLimit)
    AddMessageToLog(u"The flow-cycle search stopped at its step limit; the cycles found so far are shown.", true);
  anyLines_->MarkRecordsChanged();
  anyBuses_->MarkRecordsChanged();
  anyLines_->RefreshDisplayQuiet();
  anyBuses_->RefreshDisplayQuiet();
  summary_->RefreshDisplay();
  // Called directly because the view need not signal a change when its current row stays the same,
  // though the cycle behind it is new. With 5 records and current row 0 this selects row 1; with
  // no records it passes 0.
  SelectSummaryRow(summary_->RecordCount() > 0 ? std::max(1, summary_->CurrentRow()) : 0);
  QApplication::restoreOverrideCursor();
}

// The cycle pointer belongs to the results of the last search, so it holds until the next one,
// before which FindCycles unbinds both grids.
void TfrmVarLoop::SelectSummaryRow(int row) {
  const TFlowCycle* cycle = summary_->CycleAt(row);
  lineDetail_->Bind(cycle);
  busDetail_->Bind(cycle);
  lineDetail_->RefreshDisplay();
  busDetail_->RefreshDisplay();
}

// Reached by a click, not by the constructor's setChecked. The unit label changes but the
// threshold number stays, so 0.1 Mvar becomes 0.1 MW for the new search.
void TfrmVarLoop::CycleTypeClicked(int id) {
  units_->setText(QString::fromStdU16String(id == 1 ? RealPowerUnitText() : ReactivePowerUnitText()));
  FindCycles();
}

// Refreshes just the grids in view; the others get their turn when a tab change brings them up.
void TfrmVarLoop::RefreshActiveGrids() {
  switch (pages_->currentIndex()) {
    case 0:
      summary_->RefreshData();
      (detailPages_->currentIndex() == 0 ? static_cast<TKyStringGrid&>(*lineDetail_) : *busDetail_).RefreshData();
      break;
    case 1: anyLines_->RefreshData(); break;
    default: anyBuses_->RefreshData(); break;
  }
}

}  // namespace ky
