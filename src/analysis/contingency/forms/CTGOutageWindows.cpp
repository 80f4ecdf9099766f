// The system outages and post power flow actions windows (see CTGOutageWindows.h).
#include "analysis/contingency/forms/CTGOutageWindows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/contingency/CTGGrids.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "grids/forms/KyStringGridView.h"

namespace ky {

namespace {

template <class TGrid>
std::unique_ptr<TGrid> MakeGrid(TPowerSystem& ps) {
  auto grid = std::make_unique<TGrid>(&ps);
  grid->AfterConstruction();
  grid->RefreshDisplay();
  return grid;
}

}  // namespace

TfrmOutages::TfrmOutages(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner) {
  setWindowTitle("System Outages");
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  branches_ = MakeGrid<TKyLineOutageStringGrid>(ps);
  gens_ = MakeGrid<TKyGenOutageStringGrid>(ps);
  loads_ = MakeGrid<TKyLoadOutageStringGrid>(ps);
  shunts_ = MakeGrid<TKyShuntOutageStringGrid>(ps);
  buses_ = MakeGrid<TKyBusOutageStringGrid>(ps);
  const char* captions[] = {"Branches", "Generators", "Loads", "Switched Shunts", "Buses"};
  for (int page = 0; page < 5; ++page) pages_->addTab(new TKyStringGridView(*PageGrid(page), pages_), captions[page]);
  layout->addWidget(pages_, 1);
  auto* bottom = new QHBoxLayout;
  check_ = new QCheckBox("Include objects in the outage list when its terminal buses are not energized.", this);
  check_->setChecked(true);
  auto* close = new QPushButton("Close", this);
  bottom->addWidget(check_, 1);
  bottom->addWidget(close);
  layout->addLayout(bottom);
  connect(check_, &QCheckBox::toggled, this, [this](bool checked) { SetAlsoCheckBusStatus(checked); });
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    if (TKyStringGrid* grid = PageGrid(page)) {
      grid->MarkRecordsChanged();
      grid->RefreshData();
    }
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(640, 420);
}

TfrmOutages::~TfrmOutages() {
  delete pages_;  // the views before the grids they show
  pages_ = nullptr;
}

TKyStringGrid* TfrmOutages::PageGrid(int page) const {
  switch (page) {
    case 0: return branches_.get();
    case 1: return gens_.get();
    case 2: return loads_.get();
    case 3: return shunts_.get();
    case 4: return buses_.get();
    default: return nullptr;
  }
}

void TfrmOutages::SetAlsoCheckBusStatus(bool check) {
  branches_->AlsoCheckBusStatus = gens_->AlsoCheckBusStatus = loads_->AlsoCheckBusStatus =
      shunts_->AlsoCheckBusStatus = buses_->AlsoCheckBusStatus = check;
  for (int page = 0; page < 5; ++page) PageGrid(page)->MarkRecordsChanged();
  if (TKyStringGrid* grid = PageGrid(pages_->currentIndex())) grid->RefreshData();
}

TfrmPostPowerFlowSolutionActions::TfrmPostPowerFlowSolutionActions(QWidget* owner, TPowerSystem& ps)
    : TRootDialogNonKyForm(owner), ps_(ps) {
  setWindowTitle("Post Power Flow Solution Actions");
  auto* layout = new QVBoxLayout(this);
  skip_ = new QCheckBox("Do Not Use Post Power Flow Solution Action List", this);
  grid_ = std::make_unique<TKyCTGDefinitionGrid>(&ps, false);
  grid_->AfterConstruction();
  grid_->ShowContainer(&ps.CTGSet().PostPowerFlowActions());
  view_ = new TKyStringGridView(*grid_, this);
  layout->addWidget(skip_);
  layout->addWidget(view_, 1);
  auto* close = new QPushButton("Close", this);
  layout->addWidget(close, 0, Qt::AlignRight);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // The flag changes at once, not only when the window closes.
  connect(skip_, &QCheckBox::toggled, this, [this](bool checked) {
    ps_.CTGSet().PostPowerFlowActions().Skip = checked;
    view_->setEnabled(!checked);
  });
  skip_->setChecked(ps.CTGSet().PostPowerFlowActions().Skip);
  view_->setEnabled(!skip_->isChecked());
  resize(600, 360);
}

TfrmPostPowerFlowSolutionActions::~TfrmPostPowerFlowSolutionActions() {
  delete view_;
  view_ = nullptr;
}

}  // namespace ky
