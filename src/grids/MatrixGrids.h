// The solution matrices of the power flow as grids in matrix layout, one matrix column per bus:
// the Y-bus, the power flow Jacobian (polar form; the B matrix under the DC approximation), the
// two fast decoupled matrices, and a grid over any sparse matrix with its right-hand side and
// solution (the DC power flow matrix window uses it with the bus names as row identifiers).
//
// Each grid recomputes its matrix when it is refreshed (RefreshDisplay) and then shows it; the
// Jacobian, BPP and BP grids list only energised buses that are not slack buses unless ShowAll
// is set, and give the columns of the others no width.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyVector.h"
#include "grids/CaseElementGrids.h"

namespace ky {

class TSparMat;
class TYBus;

// The save dialog of the Y-bus and Jacobian texts, opened modally from the grids' local menus
// (the front end installs it; nothing happens without it).
using TKySaveMatrixDialog = std::function<void(TPowerSystem& ps)>;
void SetKySaveMatrixDialog(TKySaveMatrixDialog dialog);
const TKySaveMatrixDialog& KySaveMatrixDialog();

// Local-menu items of the save dialog.
inline constexpr std::string_view KyPmiSaveJacobian = "KYS_PMI_SaveJacobianinMatlabFormat";
inline constexpr std::string_view KyPmiSaveYBus = "KYS_PMI_SaveYBusinMatlabFormat";

// The common part of the Jacobian, BPP and BP grids.
class TKyBusMatrixStringGrid : public TKyBusStringGrid {
 public:
  TKyBusMatrixStringGrid(TPowerSystem* ps, std::uint16_t matrixField);
  // Every bus of the case as a row and a shown column, the slack and unenergised ones too.
  bool ShowAll = false;
  // Recomputes the matrix, then the inherited refresh.
  void RefreshDisplay() override;
  // The window caption: the case's name, its mode caption and the paste identifier.
  void RefreshData() override;
  void ApplyLayout(bool fillHeaders) override;
  void FillMatrixColumns() override;
  void SetLocalMenuOptions() override;
  // The number of matrix columns (the bus count; twice it in the AC Jacobian).
  virtual int MatrixColumns() const;
  // A matrix column's header names the bus of the column.
  std::u16string GetColHeader(int col) const override;
  // Whether a bus is shown (as a row and as a column).
  bool ShowsBus(const TBus& bus) const;

 protected:
  std::vector<TKyObject*> Candidates() const override;
  virtual void ComputeMatrix() = 0;
  std::uint16_t matrixField_;
};

// The power flow Jacobian: under the DC approximation one row per bus (kind 1, the P rows) and
// n matrix columns of the B matrix; else the P rows of every listed bus, then its Q rows, and
// 2n matrix columns (angle columns, then voltage magnitude columns).
class TKyJacobianStringGrid : public TKyBusMatrixStringGrid {
 public:
  explicit TKyJacobianStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Jacobian Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  int MatrixColumns() const override;
  // 1 for a P row, 0 for a Q row.
  int MatrixRowKind(int row) const override;
  int CellFieldLocation(int row, int col) const override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
  void ComputeMatrix() override;
};

// The B'' matrix (Q-V equations) and the B' matrix (P-angle equations) of the fast decoupled
// power flow; a zero element leaves its cell empty.
class TKyBPPMatrixStringGrid : public TKyBusMatrixStringGrid {
 public:
  explicit TKyBPPMatrixStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "BPP Matrix (Q-V equations)"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  std::string GetCellText(int row, int col) const override;

 protected:
  void ComputeMatrix() override;
};

class TKyBPMatrixStringGrid : public TKyBusMatrixStringGrid {
 public:
  explicit TKyBPMatrixStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "BP Matrix (P-Ang equations)"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  int MatrixRowKind(int /*row*/) const override { return 1; }
  std::string GetCellText(int row, int col) const override;

 protected:
  void ComputeMatrix() override;
};

// The Y-bus: every bus passing the filter, one G+jB column per bus (built when missing).
class TKyYBusStringGrid : public TKyBusStringGrid {
 public:
  explicit TKyYBusStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "YBus Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void ApplyLayout(bool fillHeaders) override;
  void RefreshDisplay() override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  std::u16string GetColHeader(int col) const override;
};

// ---- Sparse matrices ----

class TSparMatDisplayObject;

// One row of a shown sparse matrix.
class TSparMatDisplayRow : public TKyObject {
 public:
  TSparMatDisplayRow(TSparMatDisplayObject* owner, int row) : owner_(owner), row_(row) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  int Row() const { return row_; }
  double RHS = 0;
  double X = 0;
  void FillGridColumns(std::uint16_t fieldType, int firstColumn, bool blank, int width, int decimals,
                       const std::function<void(int column, const std::string& text)>& put) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;

 private:
  TSparMatDisplayObject* owner_;
  int row_;
};

// A sparse matrix (not owned) with one display row per matrix row; absent vectors give 0.
class TSparMatDisplayObject {
 public:
  TSparMatDisplayObject(TSparMat* matrix, const TKyDVector* x, const TKyDVector* rhs);
  int Count() const { return static_cast<int>(rows_.size()); }
  // Null outside 1..Count.
  TSparMatDisplayRow* GetRow(int i) const;
  TSparMat* Matrix() const { return matrix_; }
  // The identifier of a row (set by the grid).
  std::function<std::string(int row)> RowID;

 private:
  TSparMat* matrix_;
  std::vector<std::unique_ptr<TSparMatDisplayRow>> rows_;
};

// Field ids of the sparse-matrix rows.
inline constexpr std::uint16_t KySparMatValue = 1016;
inline constexpr std::uint16_t KySparMatRowB = 1017;
inline constexpr std::uint16_t KySparMatRowX = 1018;
inline constexpr std::uint16_t KySparMatRowID = 1019;
inline constexpr std::uint16_t KySparMatRowSum = 1020;

// A sparse matrix with its solution X and right-hand side, one matrix column per matrix row.
class TKySparMatStringGrid : public TKyStringGrid {
 public:
  TKySparMatStringGrid(TSparMat* matrix, const TKyDVector* x, const TKyDVector* rhs);
  const TKyObjectClass* GetRecordClass() const override { return &TSparMatDisplayRow::StaticClass(); }
  std::string PasteID() const override { return "Sparse Matrix"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void ApplyLayout(bool fillHeaders) override;
  void RefreshData() override;
  void SetLocalMenuOptions() override;
  std::u16string GetColHeader(int col) const override;
  // The row's number in 6 characters.
  virtual std::string RowID(int row) const;
  const TSparMatDisplayObject& Display() const { return display_; }

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TSparMatDisplayObject display_;
};

// The DC power flow B matrix: bus rows are named by their bus, phase-shifter rows (beyond the
// bus count) by their number.
class TDCPFBMatrixStringGrid : public TKySparMatStringGrid {
 public:
  TDCPFBMatrixStringGrid(TPowerSystem* ps, TSparMat* matrix, const TKyDVector* x, const TKyDVector* rhs);
  std::string RowID(int row) const override;
  std::u16string GetColHeader(int col) const override;

 private:
  TPowerSystem* case_;
};

// What the DC power flow matrix window shows: the B matrix filled again after a DC solve, its
// solution X (the angles and phase-shifter changes) and RHS = B X. Empty without a B matrix.
struct TDCPFMatrixData {
  TSparMat* Matrix = nullptr;
  TKyDVector X{0, false};
  TKyDVector RHS{0, false};
};
TDCPFMatrixData KyComputeDCPFMatrix(TPowerSystem& ps);

}  // namespace ky
