// The branch grids of the PV and QV tools: the branches and the LTC transformers that kept a
// limit track along the tool's last run (thermal states for branches, tap states for the
// transformers), one matrix column per point of the run (none before a run). With
// ShowChangingOnly only those whose state changed between two points. They keep the branch
// grids' commands.
#pragma once

#include <cstdint>

#include "grids/BranchGrids.h"

namespace ky {

class TKyBranchTrackLimitsGrid : public TKyBasicLineStringGrid {
 public:
  // Pv: the PV tool's tracks, else the QV tool's.
  TKyBranchTrackLimitsGrid(TPowerSystem* ps, bool pv, TKyStringGridCust* layout = nullptr,
                           int defaultColumnWidth = 75);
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

class TPVTRLTrackLimitsGrid : public TKyBranchTrackLimitsGrid {
 public:
  explicit TPVTRLTrackLimitsGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr, int defaultColumnWidth = 75)
      : TKyBranchTrackLimitsGrid(ps, true, layout, defaultColumnWidth) {}
};
class TQVTRLTrackLimitsGrid : public TKyBranchTrackLimitsGrid {
 public:
  explicit TQVTRLTrackLimitsGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr, int defaultColumnWidth = 75)
      : TKyBranchTrackLimitsGrid(ps, false, layout, defaultColumnWidth) {}
};

// The LTC transformers (a transformer grid restricted to LTCs) with tap-limit tracks.
class TKyXFTrackLimitsGrid : public TKyXFStringGrid {
 public:
  TKyXFTrackLimitsGrid(TPowerSystem* ps, bool pv, TKyStringGridCust* layout = nullptr, int defaultColumnWidth = 75);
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

class TPVXFTrackLimitsGrid : public TKyXFTrackLimitsGrid {
 public:
  explicit TPVXFTrackLimitsGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr, int defaultColumnWidth = 75)
      : TKyXFTrackLimitsGrid(ps, true, layout, defaultColumnWidth) {}
};
class TQVXFTrackLimitsGrid : public TKyXFTrackLimitsGrid {
 public:
  explicit TQVXFTrackLimitsGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr, int defaultColumnWidth = 75)
      : TKyXFTrackLimitsGrid(ps, false, layout, defaultColumnWidth) {}
};

}  // namespace ky
