// The "Track Limits" page of the PV and QV tools (see TrackLimitsPage.h).
#include "analysis/pv/forms/TrackLimitsPage.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/pv/forms/PVQVMonitoringForm.h"
#include "grids/forms/KyStringGridView.h"

namespace ky {

// The tab index doubles as the grid's kind: the order of the names must match the KyTrackGrid
// constants, because TakeFilters and RefreshVisible address the grids by the same number.
TPVQVTrackLimitsPage::TPVQVTrackLimitsPage(TPowerSystem* ps, bool pv, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  const char* names[5] = {"Generator Var Limits", "Shunt Var Limits", "LTC Var Limits",
                          pv ? "Line Thermal Limits" : "Branch Thermal Limits", "Interface Thermal Limits"};
  for (int k = 0; k < 5; ++k) {
    const auto i = static_cast<std::size_t>(k);
    grids_[i] = std::make_unique<TKyTrackLimitsGrid>(ps, k, pv);
    grids_[i]->AfterConstruction();
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    views_[i] = new TKyStringGridView(*grids_[i], page);
    pageLayout->addWidget(views_[i]);
    pages_->addTab(page, names[k]);
  }
  layout->addWidget(pages_);
  onlyChanging_ = new QCheckBox("Filter out devices that never hit or backoff a limit during the PV run", this);
  layout->addWidget(onlyChanging_);
  connect(onlyChanging_, &QCheckBox::toggled, this, [this](bool on) {
    // The switch is passed to all five grids, hidden ones included, so they agree whichever tab is
    // opened next.
    for (auto& g : grids_) g->ShowOnlyChanging(on);
    RefreshAll();
  });
  // Connected after the tabs are added, so that adding the first one does not start a refresh.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { RefreshVisible(); });
}

TPVQVTrackLimitsPage::~TPVQVTrackLimitsPage() {
  // The views go before the grids they show.
  for (TKyStringGridView*& view : views_) {
    // Members are destroyed before the QWidget base deletes its children, so views left to Qt
    // would outlive their grids. Deleting a child widget also takes it out of its parent, which
    // then does not delete it again.
    delete view;
    view = nullptr;
  }
}

void TPVQVTrackLimitsPage::TakeFilters(const TfrmPVQVMonitoring& monitoring) {
  // This stores the names without redrawing; they take effect at the next refresh.
  for (int k = 0; k < 5; ++k) grids_[static_cast<std::size_t>(k)]->SetFilterName(monitoring.TrackLimitFilter(k));
}

void TPVQVTrackLimitsPage::RefreshAll() {
  for (auto& g : grids_) g->RefreshDisplay();
}

void TPVQVTrackLimitsPage::RefreshVisible() {
  // The index is -1 when there is no current page.
  const int page = pages_->currentIndex();
  if (page >= 0 && page < 5) grids_[static_cast<std::size_t>(page)]->RefreshDisplay();
}

}  // namespace ky
