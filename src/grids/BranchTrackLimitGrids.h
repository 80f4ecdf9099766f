// The branch grids of the PV and QV tools: the branches and the LTC transformers that kept a
// limit track along the tool's last run (thermal states for branches, tap states for the
// transformers), one matrix column per point of the run (none before a run). With
// ShowChangingOnly only those whose state changed between two points. They keep the branch
// grids' commands.
#pragma once

#include <cstdint>
#include <utility>

#include "grids/BranchGrids.h"

namespace ky {

// TBase: the branch grid listed from; Taps: the tap-limit tracks (else the thermal ones).
template <class TBase, bool Taps>
class TKyBranchTrackLimitsGrid : public TBase {
 public:
  // Pv: the PV tool's tracks, else the QV tool's; the rest goes to the base grid.
  template <class... TArgs>
  explicit TKyBranchTrackLimitsGrid(bool pv, TArgs&&... args) : TBase(std::forward<TArgs>(args)...), pv_(pv) {}
  bool IsPV() const { return pv_; }
  std::uint8_t GetShowChangingOnly() const { return showChangingOnly_; }
  void SetShowChangingOnly(std::uint8_t value) { showChangingOnly_ = value; }
  bool IncludeRecord(TTRLine& branch) const override;
  void ApplyLayout(bool fillHeaders) override;
  void SetDefaultData(TKyStringGridCust& layout) override;

 private:
  bool pv_;
  std::uint8_t showChangingOnly_ = 0;
};

extern template class TKyBranchTrackLimitsGrid<TKyBasicLineStringGrid, false>;
extern template class TKyBranchTrackLimitsGrid<TKyXFStringGrid, true>;
using TKyTRLTrackLimitsGrid = TKyBranchTrackLimitsGrid<TKyBasicLineStringGrid, false>;
using TKyXFTrackLimitsGrid = TKyBranchTrackLimitsGrid<TKyXFStringGrid, true>;

class TPVTRLTrackLimitsGrid : public TKyTRLTrackLimitsGrid {
 public:
  explicit TPVTRLTrackLimitsGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr, int defaultColumnWidth = 75)
      : TKyTRLTrackLimitsGrid(true, ps, defaultColumnWidth, layout) {}
};
class TQVTRLTrackLimitsGrid : public TKyTRLTrackLimitsGrid {
 public:
  explicit TQVTRLTrackLimitsGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr, int defaultColumnWidth = 75)
      : TKyTRLTrackLimitsGrid(false, ps, defaultColumnWidth, layout) {}
};
// The LTC transformers (a transformer grid restricted to LTCs) with tap-limit tracks.
class TPVXFTrackLimitsGrid : public TKyXFTrackLimitsGrid {
 public:
  explicit TPVXFTrackLimitsGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr, int defaultColumnWidth = 75)
      : TKyXFTrackLimitsGrid(true, ps, false, true, layout, defaultColumnWidth) {}
};
class TQVXFTrackLimitsGrid : public TKyXFTrackLimitsGrid {
 public:
  explicit TQVXFTrackLimitsGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr, int defaultColumnWidth = 75)
      : TKyXFTrackLimitsGrid(false, ps, false, true, layout, defaultColumnWidth) {}
};

}  // namespace ky
