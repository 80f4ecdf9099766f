// The two grids of a generator's linearised state matrix: "A Matrix" (one row per state with
// its name, one column per state headed by the state names) and "Eigenvalues" (per row the
// eigenvalue with its magnitude, damping ratio, frequencies and damped period, then the
// participation of every state, headed by the state names). Both show the rows of a
// TTSEigenMatrix they point to and do not own.
#pragma once

#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"

namespace ky {

class TTSEigenMatrix;

class TKyTSGenericEigenMatrixGrid : public TKyElementStringGrid {
 public:
  TKyTSGenericEigenMatrixGrid(TPowerSystem* ps, int columnWidth);
  // The matrix shown (null: none); the grid rebuilds its rows at the next refresh.
  void SetEigenMatrix(const TTSEigenMatrix* matrix);
  const TTSEigenMatrix* EigenMatrix() const { return matrix_; }
  int Size() const;
  void SetLocalMenuOptions() override;
  // The state names head the matrix and participation columns.
  std::u16string GetColHeader(int col) const override;
  std::u16string IgnorePreFilterString() const override { return {}; }

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  const TTSEigenMatrix* matrix_ = nullptr;
};

class TKyTSEigenMatrixGrid : public TKyTSGenericEigenMatrixGrid {
 public:
  explicit TKyTSEigenMatrixGrid(TPowerSystem* ps, int columnWidth = 80);
  std::string PasteID() const override { return "Transient Stability Eigenvalue Matrix"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void ApplyLayout(bool fillHeaders) override;

 private:
  void ApplyMatrix();
};

class TKyTSEigenValuesGrid : public TKyTSGenericEigenMatrixGrid {
 public:
  explicit TKyTSEigenValuesGrid(TPowerSystem* ps, int columnWidth = 90);
  std::string PasteID() const override { return "Transient Stability Eigenvalues"; }
  // The eigenvalue columns, then one participation column per state: made again for each
  // matrix, since their number follows the matrix's size.
  void SetDefaultData(TKyStringGridCust& layout) override;
};

}  // namespace ky
