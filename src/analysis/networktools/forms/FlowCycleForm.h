// "Mvar and MW Flow Cycle Dialog": runs the flow-cycle finder on the open case with the
// chosen cycle type, flow threshold and maximum number of related cycles, and shows the
// cycles, the branches and buses of the selected cycle, and every branch and bus inside the
// components found. Changing the cycle type keeps the threshold number and searches again.
#pragma once

#include <memory>

#include "analysis/networktools/FlowCycles.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QTabWidget;

namespace ky {

class TKyAnyVarLoopBusStringGrid;
class TKyAnyVarLoopLineStringGrid;
class TKyLongUpDownEdit;
class TKyRealUpDownEdit;
class TKyStringGridView;
class TKyVarLoopBusDetailStringGrid;
class TKyVarLoopCycleSummaryStringGrid;
class TKyVarLoopLineDetailStringGrid;
class TPowerSystem;

class TfrmVarLoop : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmVarLoop(QWidget* owner, TPowerSystem& ps);
  ~TfrmVarLoop() override;

  // Searches with the window's settings and refreshes the grids.
  void FindCycles();
  // Binds both detail grids to the cycle of a summary row (none outside the records).
  void SelectSummaryRow(int row);
  // How the last search ended.
  TFlowCycleSearchEnd LastEnd() const { return lastEnd_; }
  const TStronglyConnectedComponentList& Components() const { return components_; }

  TKyRealUpDownEdit* Threshold() const { return threshold_; }
  TKyLongUpDownEdit* RelatedCycles() const { return relatedCycles_; }
  QButtonGroup* CycleType() const { return cycleType_; }
  QLabel* ThresholdUnits() const { return units_; }
  QPushButton* FindButton() const { return find_; }
  QTabWidget* Pages() const { return pages_; }
  QTabWidget* DetailPages() const { return detailPages_; }
  TKyVarLoopCycleSummaryStringGrid& Summary() const { return *summary_; }
  TKyVarLoopLineDetailStringGrid& LineDetail() const { return *lineDetail_; }
  TKyVarLoopBusDetailStringGrid& BusDetail() const { return *busDetail_; }
  TKyAnyVarLoopLineStringGrid& AnyLines() const { return *anyLines_; }
  TKyAnyVarLoopBusStringGrid& AnyBuses() const { return *anyBuses_; }

 private:
  void CycleTypeClicked(int id);
  void RefreshActiveGrids();

  TPowerSystem& ps_;
  TStronglyConnectedComponentList components_;
  TFlowCycleSearchEnd lastEnd_ = TFlowCycleSearchEnd::Complete;
  std::unique_ptr<TKyVarLoopCycleSummaryStringGrid> summary_;
  std::unique_ptr<TKyVarLoopLineDetailStringGrid> lineDetail_;
  std::unique_ptr<TKyVarLoopBusDetailStringGrid> busDetail_;
  std::unique_ptr<TKyAnyVarLoopLineStringGrid> anyLines_;
  std::unique_ptr<TKyAnyVarLoopBusStringGrid> anyBuses_;
  TKyStringGridView* views_[5] = {};
  TKyRealUpDownEdit* threshold_;
  TKyLongUpDownEdit* relatedCycles_;
  QButtonGroup* cycleType_;
  QLabel* units_;
  QPushButton* find_;
  QTabWidget* pages_;
  QTabWidget* detailPages_;
};

}  // namespace ky
