// The windows of the solution matrices: the power flow Jacobian, the two fast decoupled
// matrices, the Y-bus and the DC power flow matrix, each a one-grid window that owns its grid.
#pragma once

#include <memory>

#include "grids/MatrixGrids.h"
#include "grids/MismatchGrid.h"
#include "grids/forms/KyGridContainerForm.h"

namespace ky {

class TJacobianList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TJacobianList(QWidget* owner, TPowerSystem& ps);
};

class TBPPMatrixList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TBPPMatrixList(QWidget* owner, TPowerSystem& ps);
};

class TBPMatrixList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TBPMatrixList(QWidget* owner, TPowerSystem& ps);
};

class TYBusRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TYBusRecList(QWidget* owner, TPowerSystem& ps);
};

// "DC Power Flow Matrix": solves the DC power flow and shows the B matrix with X and B X;
// empty when the case has no B matrix.
class TDCPFBMatrixList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TDCPFBMatrixList(QWidget* owner, TPowerSystem& ps);
  ~TDCPFBMatrixList() override;

 private:
  TDCPFBMatrixList(QWidget* owner, TPowerSystem& ps, std::unique_ptr<TDCPFMatrixData> computed);
  std::unique_ptr<TDCPFMatrixData> data_;
};

// "Bus Real and Reactive Power Mismatches": the mismatch grid; the Y-bus (with the case's
// remote regulation) is built first when there is none.
class TBusMismatchRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TBusMismatchRecList(QWidget* owner, TPowerSystem& ps);
  TKyBusMismatchStringGrid& MismatchGrid() const;
};

// The groupings of buses joined by zero-impedance branches; outside Run mode the case
// determines its groupings first.
class TBusZBRRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TBusZBRRecList(QWidget* owner, TPowerSystem& ps);
};

// Registers the Jacobian (53), BPP (54), BP (55), Y-bus (57), mismatch (50 and 29) and
// zero-impedance grouping (49) displays.
void RegisterMatrixGridForms();

}  // namespace ky
