// The dialogs that take one LP variable or one tableau row apart: "LP Variable Dialog" (its
// state, cost segments and reduced cost by constraint and by basic variable) and "LP Tableau
// Row Dialog" (its state, marginal cost by basic variable and its coefficients over the
// tableau's variable keys). Both step through the tableau with a spin box.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/KyVector.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace ky {

class TLPControlSenseGrid;
class TLPCostSegmentsGrid;
class TLPReducedCostDetailGrid;
class TLPReducedCostDetailGrid2;
class TLPRowMCDetailGrid;
class TLPTableau;
class TLPVariableKeyList;
class TKyStringGridCust;
class TLPVariableGrid;
class TPSLPConstraintGrid;
class TPowerSystem;

// The LP grids of a window open the variable and row dialogs on the case's OPF tableau.
void KyOpenLPDialogsFromGrids(QWidget* owner, TPowerSystem& ps, TLPVariableGrid& all, TLPVariableGrid& basic,
                              TPSLPConstraintGrid& rows);
// The grid of the page shown (a page of Results or of LP) refreshed; a bus price grid has its
// values made current and its columns rebuilt first when Prepare is set.
void KyRefreshShownGrid(const QTabWidget& pages, QTabWidget* results, QTabWidget* lp, bool prepare);

// Show runs on the window's thread after every OPF run on the case ends (while the window
// lives); the answer is the listener's id (KyRemoveOPFRunListener).
int KyListenToOPFRuns(QObject* window, TPowerSystem& ps, std::function<void()> show);

class TLPVariableDlg : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Layouts: those of the cost segments and the two reduced-cost grids (kept by the grid
  // that opens the dialog); a null one gives the grid a layout of its own.
  TLPVariableDlg(QWidget* owner, TPowerSystem* ps, TLPTableau& tableau, int variableIndex,
                 const std::array<TKyStringGridCust*, 3>& layouts = {});
  ~TLPVariableDlg() override;

  // Shows the variable at Index (clamped to 1 .. the variable count).
  void ShowVariable(int index);
  int Index() const { return index_; }

  enum TEdit {
    Name, VariableIndex, BasisPosition, NonBasicPosition, Value, BreakPoint, SegmentCount,
    CostUp, CostDown, ReducedCostUp, ReducedCostDown, EditCount
  };
  enum TBox { AtBreakPoint, Eligible, CanMoveUp, CanMoveDown, BoxCount };
  QLineEdit* Edit(TEdit edit) const { return edits_[edit]; }
  QCheckBox* Box(TBox box) const { return boxes_[box]; }
  QSpinBox* Spin() const { return spin_; }
  QTabWidget* Pages() const { return pages_; }
  TLPCostSegmentsGrid& Segments() const { return *segments_; }
  TLPReducedCostDetailGrid& ByConstraint() const { return *byConstraint_; }
  TLPReducedCostDetailGrid2& ByBasicVariable() const { return *byBasic_; }

 private:
  TLPTableau& tableau_;
  int index_ = 0;
  QLineEdit* edits_[EditCount]{};
  QCheckBox* boxes_[BoxCount]{};
  QSpinBox* spin_ = nullptr;
  QTabWidget* pages_ = nullptr;
  std::unique_ptr<TLPCostSegmentsGrid> segments_;
  std::unique_ptr<TLPReducedCostDetailGrid> byConstraint_;
  std::unique_ptr<TLPReducedCostDetailGrid2> byBasic_;
};

class TLPRowDlg : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Rebuilds the tableau's variable key list, lends it the dialog's vector of coefficients
  // (given back on closing) and refactors the tableau before the row is shown.
  // Layouts: those of the marginal-cost and the control-sensitivity grids (as above).
  TLPRowDlg(QWidget* owner, TPowerSystem* ps, TLPTableau& tableau, int rowNumber,
            const std::array<TKyStringGridCust*, 2>& layouts = {});
  ~TLPRowDlg() override;

  // Shows the row (a number beyond the rows shows nothing).
  void ShowRow(int rowNumber);
  int Row() const { return row_; }

  enum TEdit { Name, RowNumber, RightHandSide, MarginalCost, SlackIndex, SlackValue, EditCount };
  QLineEdit* Edit(TEdit edit) const { return edits_[edit]; }
  QSpinBox* Spin() const { return spin_; }
  QTabWidget* Pages() const { return pages_; }
  TLPRowMCDetailGrid& MarginalCostGrid() const { return *mcGrid_; }
  TLPControlSenseGrid& ControlGrid() const { return *controlGrid_; }
  const TKyDVector& Coefficients() const { return coefficients_; }

 private:
  TLPTableau& tableau_;
  int row_ = 0;
  TKyDVector coefficients_;
  TLPVariableKeyList* keys_ = nullptr;
  const TKyDVector* keysOwnVector_ = nullptr;
  QLineEdit* edits_[EditCount]{};
  QSpinBox* spin_ = nullptr;
  QTabWidget* pages_ = nullptr;
  std::unique_ptr<TLPRowMCDetailGrid> mcGrid_;
  std::unique_ptr<TLPControlSenseGrid> controlGrid_;
};

}  // namespace ky
