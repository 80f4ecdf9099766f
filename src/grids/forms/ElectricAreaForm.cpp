/*
 * Links an upper pair of group grids to five lower grids showing what the selected group contains.
 * A new current row in an upper view goes to that grid's SelectCell, and the grid's GroupSelected
 * callback leads to SetContainedGroup, which hands the group to all five lower grids and refreshes
 * the visible one. Switching the upper tab reaches the same method through UpperChanged. The two
 * remembered heights pass between splitter moves and window resizes. The form owns the grids, and
 * the views only refer to them.
 */
#include "grids/forms/ElectricAreaForm.h"

#include <algorithm>

#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/TopologyGroupGrids.h"
#include "grids/forms/KyStringGridView.h"

namespace ky {

namespace {

// Null means either that the grid is not a TGrid or that its Group() is null.
template <class TGrid>
TTopologyGroup* GroupOf(TKyStringGrid& grid) {
  auto* content = dynamic_cast<TGrid*>(&grid);
  return content ? content->Group() : nullptr;
}

// A grid of another type is left untouched.
template <class TGrid>
void GiveGroup(TKyStringGrid& grid, TTopologyGroup* group) {
  if (auto* content = dynamic_cast<TGrid*>(&grid)) content->SetGroup(group);
}

}  // namespace

TfrmElectricAreaForm::TfrmElectricAreaForm(QWidget* owner, TPowerSystem& ps, bool superbuses)
    : TRootDialogNonKyForm(owner) {
  setWindowTitle("Subnets and Superbuses ");
  groups_[0] = std::make_unique<TKySubnetStringGrid>(&ps);
  groups_[1] = std::make_unique<TKySuperBusStringGrid>(&ps);
  contents_[0] = std::make_unique<TKyBusTopologyGroupStringGrid>(&ps);
  contents_[1] = std::make_unique<TKyGenTopologyGroupStringGrid>(&ps);
  contents_[2] = std::make_unique<TKyLoadTopologyGroupStringGrid>(&ps);
  contents_[3] = std::make_unique<TKySSTopologyGroupStringGrid>(&ps);
  contents_[4] = std::make_unique<TKyBranchTopologyGroupStringGrid>(&ps);
  for (auto& g : groups_) g->AfterConstruction();
  for (auto& c : contents_) c->AfterConstruction();

  splitter_ = new QSplitter(Qt::Vertical, this);
  upper_ = new QTabWidget(splitter_);
  upper_->setObjectName("TntPCMain");
  lower_ = new QTabWidget(splitter_);
  lower_->setObjectName("TntPCContained");
  splitter_->addWidget(upper_);
  splitter_->addWidget(lower_);
  splitter_->setChildrenCollapsible(false);
  const char* const upperNames[] = {"Subnets", "Superbuses"};
  for (std::size_t i = 0; i < 2; ++i) {
    // views_ holds the upper views at 0 and 1 and the lower ones at 2 to 6.
    views_[i] = new TKyStringGridView(*groups_[i], upper_);
    upper_->addTab(views_[i], upperNames[i]);
    TKyTopologyGroupStringGrid* grid = groups_[i].get();
    grid->GroupSelected = [this](TTopologyGroup* group) { SetContainedGroup(group); };
    connect(views_[i]->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [grid](const QModelIndex& current) {
              // View rows count from 0 and grid rows from 1, so view row 0 is grid row 1. The
              // comparison skips moves within the row already selected, which would not change the
              // group.
              if (current.isValid() && current.row() + 1 != grid->SelectedRow())
                grid->SelectCell(current.column(), current.row() + 1);
            });
  }
  const char* const lowerNames[] = {"Buses", "Gens", "Loads", "Switched Shunts", "Breakers, Disconnects, etc..."};
  for (std::size_t i = 0; i < 5; ++i) {
    views_[2 + i] = new TKyStringGridView(*contents_[i], lower_);
    lower_->addTab(views_[2 + i], lowerNames[i]);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
  resize(760, 560);
  connect(splitter_, &QSplitter::splitterMoved, this, [this] { RememberHeights(); });
  // Connected after the tabs are added, because adding the first tab already emits currentChanged.
  connect(lower_, &QTabWidget::currentChanged, this, [this] { LowerChanged(false); });
  SetContainedGroup(nullptr);
  // The page is chosen before the signal is connected and UpperChanged is called by hand. That
  // fills the lower part once for either page, even for page 0, where the index does not change
  // and no signal would come.
  upper_->setCurrentIndex(superbuses ? 1 : 0);
  UpperChanged();
  connect(upper_, &QTabWidget::currentChanged, this, [this] { UpperChanged(); });
}

// Runs before the unique_ptr members free the grids; left to QWidget's own child cleanup, the
// views would outlive them. Deleting a child also detaches it from its parent, so it is not
// deleted twice.
TfrmElectricAreaForm::~TfrmElectricAreaForm() {
  // The views go before the grids they show.
  for (TKyStringGridView*& view : views_) delete view;
}

TKyTopologyGroupStringGrid& TfrmElectricAreaForm::GroupGrid(int page) const {
  return *groups_[static_cast<std::size_t>(page == 1 ? 1 : 0)];
}

// Clamping keeps the index valid for the -1 that QTabWidget reports when it has no page: -1 gives
// grid 0, 9 gives grid 4.
TKyStringGrid& TfrmElectricAreaForm::ContentGrid(int page) const {
  return *contents_[static_cast<std::size_t>(std::clamp(page, 0, 4))];
}

// The cast needs the concrete grid type, which the page number selects. A page above 4 is clamped
// to the branch grid, and the default case matches that.
TTopologyGroup* TfrmElectricAreaForm::ContentGroup(int page) const {
  TKyStringGrid& grid = ContentGrid(page);
  switch (page) {
    case 0: return GroupOf<TKyBusTopologyGroupStringGrid>(grid);
    case 1: return GroupOf<TKyGenTopologyGroupStringGrid>(grid);
    case 2: return GroupOf<TKyLoadTopologyGroupStringGrid>(grid);
    case 3: return GroupOf<TKySSTopologyGroupStringGrid>(grid);
    default: return GroupOf<TKyBranchTopologyGroupStringGrid>(grid);
  }
}

// The hidden grids get the group too, so a later tab switch only has to refresh. Null stands for
// no group.
void TfrmElectricAreaForm::SetContainedGroup(TTopologyGroup* group) {
  GiveGroup<TKyBusTopologyGroupStringGrid>(*contents_[0], group);
  GiveGroup<TKyGenTopologyGroupStringGrid>(*contents_[1], group);
  GiveGroup<TKyLoadTopologyGroupStringGrid>(*contents_[2], group);
  GiveGroup<TKySSTopologyGroupStringGrid>(*contents_[3], group);
  GiveGroup<TKyBranchTopologyGroupStringGrid>(*contents_[4], group);
  LowerChanged(true);
}

void TfrmElectricAreaForm::UpperChanged() {
  TKyTopologyGroupStringGrid& grid = GroupGrid(upper_->currentIndex());
  // Refreshed first, so that the selected row is looked up among the current rows. Each upper grid
  // has its own selected row, hence the new lookup on every tab switch.
  grid.RefreshDisplay();
  SetContainedGroup(grid.GroupOfRow(grid.SelectedRow()));
}

void TfrmElectricAreaForm::LowerChanged(bool quiet) {
  TKyStringGrid& grid = ContentGrid(lower_->currentIndex());
  if (quiet)
    grid.RefreshDisplayQuiet();
  else
    grid.RefreshDisplay();
}

void TfrmElectricAreaForm::RememberHeights() {
  const QList<int> sizes = splitter_->sizes();
  if (sizes.size() != 2) return;
  upperHeight_ = sizes[0];
  lowerHeight_ = sizes[1];
}

void TfrmElectricAreaForm::resizeEvent(QResizeEvent* event) {
  TRootDialogNonKyForm::resizeEvent(event);
  const int client = splitter_->height();
  const int handle = splitter_->handleWidth();
  const int top = KyTopologyUpperHeight(client, upperHeight_, lowerHeight_, handle);
  upperHeight_ = top;
  // With a client height of 560, a handle of 5 and a top of 222, the lower part gets 333. The
  // floor of 0 covers a window too small for both. The stored pair is the input of the next
  // resize.
  lowerHeight_ = std::max(client - top - handle, 0);
  splitter_->setSizes({upperHeight_, lowerHeight_});
}

void RegisterTopologyGroupForms() {
  const auto add = [](int id, const char* key, const TKyObjectClass* cls, bool superbuses) {
    RegisterCaseInfoDisplay(id, key, cls,
                            [superbuses](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                              auto* ps = dynamic_cast<TPowerSystem*>(model);
                              return ps ? new TfrmElectricAreaForm(static_cast<QWidget*>(owner), *ps, superbuses)
                                        : nullptr;
                            });
  };
  add(58, "Superbuses", &TSuperbus::StaticClass(), true);
  add(59, "Subnets", &TSubnet::StaticClass(), false);
  add(135, "StateEstimatorSuperbuses", &TSuperbus::StaticClass(), true);
  add(136, "StateEstimatorSubnets", &TSubnet::StaticClass(), false);
}

}  // namespace ky
