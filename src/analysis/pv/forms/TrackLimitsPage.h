// The "Track Limits" page of the PV and QV tools: the five tracked-limit grids on their own
// pages and the switch that hides the devices which never hit or left a limit.
#pragma once

#include <array>
#include <memory>

#include <QWidget>

#include "analysis/pv/forms/TrackLimitsGrids.h"

class QCheckBox;
class QTabWidget;

namespace ky {

class TfrmPVQVMonitoring;
class TKyStringGridView;

class TPVQVTrackLimitsPage : public QWidget {
  Q_OBJECT

 public:
  TPVQVTrackLimitsPage(TPowerSystem* ps, bool pv, QWidget* parent);
  ~TPVQVTrackLimitsPage() override;
  TKyTrackLimitsGrid* Grid(int kind) const { return grids_[static_cast<std::size_t>(kind)].get(); }
  QCheckBox* OnlyChanging() const { return onlyChanging_; }
  // Each grid takes the filter name of its kind from the monitoring settings.
  void TakeFilters(const TfrmPVQVMonitoring& monitoring);
  // Refreshes every grid (or the one of the visible page).
  void RefreshAll();
  void RefreshVisible();

 private:
  QTabWidget* pages_;
  QCheckBox* onlyChanging_;
  std::array<std::unique_ptr<TKyTrackLimitsGrid>, 5> grids_;
  std::array<TKyStringGridView*, 5> views_{};
};

}  // namespace ky
