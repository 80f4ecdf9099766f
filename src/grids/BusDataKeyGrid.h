// The grid of a bus data key list: one row per key in list order, with the key's bus fields
// and the two per-bus values the owning analysis keeps (OPFCNAin at locations 0 and 1). The
// security-constrained OPF's sensitivity dialog shows its bus injection sensitivities in it.
#pragma once

#include "grids/stringgrid/KyStringGrid.h"

namespace ky {

class TBusDataKeyList;

class TBusDataKeyGrid : public TKyStringGrid {
 public:
  // List: the keys to show (not owned; it must outlive the grid). Layout as TKyStringGrid.
  TBusDataKeyGrid(TBusDataKeyList& list, int defaultColumnWidth, TKyStringGridCust* layout = nullptr);

  const TKyObjectClass* GetRecordClass() const override;
  // An empty first column, BusNum, BusName, BusNomVolt, AreaName and the two values.
  void SetDefaultData(TKyStringGridCust& layout) override;
  // The inherited menu without the record dialog.
  void SetLocalMenuOptions() override;
  // The time of the last reload of the keys (NowInSeconds).
  double GetRefreshTime() const { return refreshTime_; }
  void RefreshData() override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TBusDataKeyList& list_;
  double refreshTime_ = 0;
};

}  // namespace ky
