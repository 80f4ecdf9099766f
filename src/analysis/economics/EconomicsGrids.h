// The grids of the economics tools: the generators of each cost model with their cost
// columns (the cubic grid approximates non-convex curves, the linear and all-models grids
// clear linear curves), the points of one bid or reserve requirement curve class, and the
// two grids of the market power analysis (its generator results and the line marks).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"

namespace ky {

class TGen;
class TKyMarketPowerAnalysisObject;
class TSpecificObjectBidClass;

// A generator grid of one cost model (0 cubic, 1 piecewise linear, -1 all): the case's
// generators of that model that pass the grid's filters, columns 75 wide. Saved as an
// auxiliary file, each generator carries its bid curve points.
class TKyGenCostStringGrid : public TKyGenStringGrid {
 public:
  TKyGenCostStringGrid(TPowerSystem* ps, int costModel);
  int CostModel() const { return costModel_; }
  void SetDefaultData(TKyStringGridCust& layout) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  int costModel_;
};

class TKyGenCubicCostStringGrid : public TKyGenCostStringGrid {
 public:
  explicit TKyGenCubicCostStringGrid(TPowerSystem* ps) : TKyGenCostStringGrid(ps, 0) {}
  void SetLocalMenuOptions() override;
  void UpdateExtraMenuItems() override;
  // The choice of the approximation dialog: nothing on Cancel, else whether only the units of
  // the grid's current filter are approximated. Without a dialog all units on AGC are.
  std::function<std::optional<bool>()> ApproximationDialog;
  // The local-menu command: asks, approximates, shows the report (answered; empty after
  // Cancel) and reloads the grid in either case.
  std::string ApproximateNonConvexCurves();
};

// The linear and the all-models grids clear linear cost curves.
class TKyGenLinearCostStringGridBase : public TKyGenCostStringGrid {
 public:
  using TKyGenCostStringGrid::TKyGenCostStringGrid;
  void SetLocalMenuOptions() override;
  void UpdateExtraMenuItems() override;
  // The local-menu command: every selected row's bid curve keeps one point at MW 0 and price
  // 0; nothing when the selection takes in the header row or passes the last row. Answers
  // how many curves were cleared; the grid reloads.
  int ClearLinearCostCurves();
};

class TKyGenLinearCostStringGrid : public TKyGenLinearCostStringGridBase {
 public:
  explicit TKyGenLinearCostStringGrid(TPowerSystem* ps) : TKyGenLinearCostStringGridBase(ps, 1) {}
};

class TKyGenLinearCubicCostStringGrid : public TKyGenLinearCostStringGridBase {
 public:
  explicit TKyGenLinearCubicCostStringGrid(TPowerSystem* ps) : TKyGenLinearCostStringGridBase(ps, -1) {}
};

// The grid of a cost model (0, 1 or -1), made whole (AfterConstruction called).
std::unique_ptr<TKyGenCostStringGrid> KyMakeCostModelGrid(TPowerSystem* ps, int costModel);

// Every point of one bid or reserve requirement curve class: one column per field of the
// class's field list; points are pasted, never shown in a dialog.
class TSpecificObjectBidStringGrid : public TKyStringGridPS {
 public:
  TSpecificObjectBidStringGrid(const TSpecificObjectBidClass& cls, TPowerSystem* ps);
  const TSpecificObjectBidClass& PointClass() const { return cls_; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;

 private:
  const TSpecificObjectBidClass& cls_;
};

// The market power results of the included generators, in the analysis's record order: one
// value column per value column of the analysis. The rows follow the case's generator set.
class TKyMPAGenStringGrid : public TKyGenStringGrid {
 public:
  TKyMPAGenStringGrid(TKyMarketPowerAnalysisObject& analysis, TPowerSystem* ps);
  std::string PasteID() const override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void RefreshData() override;
  // Back to the default layout (the columns the analysis has now) and reloaded.
  void ResetToDefaultLayout();
  // The sum over the generator table of each unit's slot and three times its bus number.
  static std::int64_t GeneratorSetSignature(TPowerSystem& ps);

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TKyMarketPowerAnalysisObject& analysis_;
  std::int64_t signature_ = -1;
};

// The case's branches with their market power marks.
class TKyMPALineStringGrid : public TKyLineStringGrid {
 public:
  explicit TKyMPALineStringGrid(TPowerSystem* ps);
  std::string PasteID() const override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
};

}  // namespace ky
