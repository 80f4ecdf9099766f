// The tracked-limit grids of the PV and QV tools: per kind of device (generators' var limits,
// switched shunts' var limits, LTC transformers' tap limits, lines' and interfaces' thermal
// limits) the devices that recorded their limit state along the last run, with the state at
// every point of the run. A grid can show only the devices that hit or left a limit and only
// those that pass an advanced filter.
#pragma once

#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"

namespace ky {

inline constexpr int KyTrackGridGens = 0;
inline constexpr int KyTrackGridShunts = 1;
inline constexpr int KyTrackGridLTCs = 2;
inline constexpr int KyTrackGridLines = 3;
inline constexpr int KyTrackGridInterfaces = 4;

class TKyTrackLimitsGrid : public TKyStringGridPS {
 public:
  // Pv: the PV run's tracks (else the QV run's).
  TKyTrackLimitsGrid(TPowerSystem* ps, int kind, bool pv);
  int Kind() const { return kind_; }
  void ShowOnlyChanging(bool on) { onlyChanging_ = on; }
  bool OnlyChanging() const { return onlyChanging_; }
  // The advanced filter of the kind's class by name (empty or unknown: every device).
  void SetFilterName(const std::string& name) { filterName_ = name; }
  // The state columns follow the points of the last run.
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  std::uint16_t StateField() const;
  int kind_;
  bool pv_;
  bool onlyChanging_ = false;
  std::string filterName_;
  int columnsFor_ = -1;
};

}  // namespace ky
