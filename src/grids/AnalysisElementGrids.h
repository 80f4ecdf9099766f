// Element grids of analysis data, each a bus, generator, load or switched shunt grid with its
// own default columns: the fault analysis grids (sequence data as input, phase quantities as
// output), the contingency generator grids (line-drop compensation, make-up power,
// post-contingency AGC), the tracked-limit grids of the PV and QV tools, and the load linear
// benefit grid of the optimal power flow.
#pragma once

#include "grids/CaseElementGrids.h"

namespace ky {

// ---- Fault analysis ----

class TFaultBusInputGrid : public TKyBusStringGrid {
 public:
  explicit TFaultBusInputGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TFaultBusOutputGrid : public TKyBusStringGrid {
 public:
  explicit TFaultBusOutputGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TFaultGenInputGrid : public TKyGenStringGrid {
 public:
  explicit TFaultGenInputGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TFaultGenOutputGrid : public TKyGenStringGrid {
 public:
  explicit TFaultGenOutputGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TFaultLoadOutputGrid : public TKyLoadStringGrid {
 public:
  explicit TFaultLoadOutputGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TFaultSSInputGrid : public TKySSStringGrid {
 public:
  explicit TFaultSSInputGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TFaultSSOutputGrid : public TKySSStringGrid {
 public:
  explicit TFaultSSOutputGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// ---- Contingency generator settings (their own layouts, no area/zone/owner filter) ----

class TCTGGenLDCRCCGrid : public TKyGenStringGrid {
 public:
  explicit TCTGGenLDCRCCGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TCTGGenMakeupGenGrid : public TKyGenStringGrid {
 public:
  explicit TCTGGenMakeupGenGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TCTGGenPostCTGAGCGrid : public TKyGenStringGrid {
 public:
  explicit TCTGGenPostCTGAGCGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// ---- Tracked limits of the PV and QV tools ----

// The field of a limit track of the PV (pv) or QV tool's last run: the elements' own states,
// or (thermal) the branches' loading states.
std::uint16_t KyTrackLimitField(bool pv, bool thermal = false);
// The matrix of a tracked-limit grid: one column of `field` per point of the tool's last run,
// none before a run.
void KyApplyTrackMatrix(TKyStringGrid& grid, bool pv, std::uint16_t field);

// The elements that kept a limit track along the last run of the tool, one matrix column per
// point of the run (none before a run). With ChangesOnly only elements whose state changed.
template <class TBase>
class TTrackLimitsGrid : public TBase {
 public:
  // Pv: the PV tool's tracks, else the QV tool's.
  TTrackLimitsGrid(TPowerSystem* ps, bool pv, TKyStringGridCust* layout = nullptr);
  bool ChangesOnly() const { return changesOnly_; }
  void SetChangesOnly(bool value) { changesOnly_ = value; }
  bool IsPV() const { return pv_; }
  bool AcceptsRecord(const TKyObject& record) const override;
  void ApplyLayout(bool fillHeaders) override;
  void SetDefaultData(TKyStringGridCust& layout) override;

 private:
  bool pv_;
  bool changesOnly_ = false;
};

extern template class TTrackLimitsGrid<TKyGenStringGrid>;
extern template class TTrackLimitsGrid<TKySSStringGrid>;
using TKyTrackGenGrid = TTrackLimitsGrid<TKyGenStringGrid>;
using TKyTrackSSGrid = TTrackLimitsGrid<TKySSStringGrid>;

class TPVGenTrackLimitsGrid : public TKyTrackGenGrid {
 public:
  explicit TPVGenTrackLimitsGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr)
      : TKyTrackGenGrid(ps, true, layout) {}
};
class TQVGenTrackLimitsGrid : public TKyTrackGenGrid {
 public:
  explicit TQVGenTrackLimitsGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr)
      : TKyTrackGenGrid(ps, false, layout) {}
};
class TPVSSTrackLimitsGrid : public TKyTrackSSGrid {
 public:
  explicit TPVSSTrackLimitsGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr)
      : TKyTrackSSGrid(ps, true, layout) {}
};
class TQVSSTrackLimitsGrid : public TKyTrackSSGrid {
 public:
  explicit TQVSSTrackLimitsGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr)
      : TKyTrackSSGrid(ps, false, layout) {}
};

// ---- Load linear benefit models ----

// The loads with their benefit models; the bid point columns are offered while a window of
// linear models is open (KyOpenLinearModelLists, GenBid.h). The auxiliary save writes each
// load's curve points after its record.
class TKyLoadLinearBenefitGrid : public TKyLoadStringGrid {
 public:
  explicit TKyLoadLinearBenefitGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr,
                                    int defaultColumnWidth = 75);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  void UpdateExtraMenuItems() override;
  // Every selected load's benefit curve keeps one zero point; nothing when the selection
  // reaches beyond the records.
  void ClearBenefitCurve();
};

}  // namespace ky
