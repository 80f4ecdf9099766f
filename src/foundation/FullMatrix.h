// Dense matrix of doubles with one-based indexes: products, transposition, LU solve and
// inverse, Givens QR least squares, eigenvalues by the balanced Hessenberg double-shift QR
// iteration, and eigenvectors with participation factors.
//
// The matrix grows on demand and its capacities only grow: a smaller row or column count
// keeps the storage, and elements outside the counts keep their values until overwritten.
// Each row is a TKyDVector of ColCapacity items that callers may read and write directly.
//
// Operations report failure through their result (False or null) and change nothing when
// an argument is missing or the sizes do not fit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyVector.h"

namespace ky {

class TKyStream;

class TKyFullMatrix {
 public:
  // A 1 by 1 matrix holding 0.
  explicit TKyFullMatrix(std::string name = {}, bool keepSquare = false);
  // RowCount by ColCount zeros (a negative count becomes 1).
  TKyFullMatrix(std::string name, int rowCount, int colCount, bool keepSquare);
  // Size, KeepSquare and every element of Source; its pivots are not copied.
  TKyFullMatrix(std::string name, const TKyFullMatrix& source);
  ~TKyFullMatrix();

  TKyFullMatrix(const TKyFullMatrix&) = delete;
  TKyFullMatrix& operator=(const TKyFullMatrix&) = delete;
  TKyFullMatrix(TKyFullMatrix&&) noexcept;
  TKyFullMatrix& operator=(TKyFullMatrix&&) noexcept;

  // Reads the stream form written by SaveToStream; null when the stream is truncated or
  // holds impossible counts.
  static std::unique_ptr<TKyFullMatrix> CreateFromStream(TKyStream& stream);
  // Flags byte (0x01 name, 0x02 scalar, 0x04 KeepSquare, 0x08 pivots), the name with a
  // 16-bit length, then the 1 by 1 value alone, or the counts, the values row by row and
  // the pivots. False when the stream refuses a write.
  bool SaveToStream(TKyStream& stream) const;

  // ---- Size ----

  int RowCount() const { return FRowCount; }
  int ColCount() const { return FColCount; }
  int RowCapacity() const { return static_cast<int>(FRows.size()); }
  int ColCapacity() const { return FColCapacity; }
  bool KeepSquare() const { return FKeepSquare; }
  // Row interchanges of the last LUDecompose; null before one.
  const TKyIVector* Pivots() const { return FPivots.get(); }

  // False (nothing changed) when either count is negative.
  bool SetSize(int rowCount, int colCount);
  // Negative counts are ignored.
  void SetRowCount(int n);
  void SetColCount(int n);
  // Both counts set to the larger of A and B.
  void SetSizeSquare(int a, int b);
  // Stores the flag; True makes the matrix square.
  void SetKeepSquare(bool flag);
  // Size 0 by 0, pivots freed.
  void Clear();
  // Dest sized like this matrix with every element copied (its name, flag and pivots kept).
  void CopyTo(TKyFullMatrix* dest) const;

  bool IsSquare() const { return FRowCount == FColCount; }
  bool IsScalar() const { return FRowCount == 1 && FColCount == 1; }
  int MinDim() const { return FRowCount < FColCount ? FRowCount : FColCount; }

  // ---- Elements ----

  // 0 when I or J lies outside the counts.
  double GetValue(int i, int j) const;
  // Nothing for I or J below 1; grows the counts to reach (I, J), then stores.
  void SetValueGrow(int i, int j, double x);
  // The row's vector (writes go to the matrix); null for I below 1; grows RowCount to I.
  TKyDVector* GetRow(int i);
  // Element (1,1), 0 when the matrix is empty.
  double ScalarValue() const;
  void Zero();
  // Element (i,i) = X for i = 1..MinDim.
  void SetDiagonal(double x);
  // Elements of the rows in use (all ColCapacity columns) below Tolerance in magnitude set
  // to 0; returns how many.
  int ZeroSmall(double tolerance);
  // First row whose elements all have a magnitude at most Tolerance; -1 when none.
  int FirstNegligibleRow(double tolerance) const;
  // Largest element of the column and its row (0 and row 0 for a column outside the
  // counts). A later element replaces the kept one when it is greater, or with ByMagnitude
  // when its magnitude is greater than the kept signed value.
  double ColumnMax(int col, int& row, bool byMagnitude) const;
  void SwapColumns(int a, int b);
  // Divides the column by its Euclidean norm when that is positive.
  void NormalizeColumn(int col);
  void NormalizeColumns();
  // A matrix of the same size, name and flag holding the signs (1, 0, -1) of the elements.
  std::unique_ptr<TKyFullMatrix> SignMatrix() const;

  // ---- Products and transposition ----

  // C = this B. A 1 by 1 B scales this matrix into C (or in place when C is null).
  // C may be this matrix or B.
  bool Multiply(const TKyFullMatrix* b, TKyFullMatrix* c);
  // Dest = X times this matrix; in place when Dest is null.
  bool Scale(TKyFullMatrix* dest, double x);
  // Y = A X (RowCount items). Y may be X.
  bool MultiplyVector(const TKyDVector* x, TKyDVector* y) const;
  bool MultiplyVectorSingle(const TKyDVector* x, TKySVector* y) const;
  // Y = A' X (ColCount items). Y may be X.
  bool MultiplyTransposedVector(const TKyDVector* x, TKyDVector* y) const;
  // V replaced by A V; V must hold ColCount items.
  bool MultiplyVectorInPlace(TKyDVector* v) const;
  // Dest = A'; the matrix itself is transposed when Dest is null.
  bool Transpose(TKyFullMatrix* dest);
  // Swaps (i,j) and (j,i) in place; square matrices only.
  bool TransposeSquare();

  // ---- Solving ----

  // In-place Crout decomposition with implicit partial pivoting. A pivot below 1e-7 in
  // magnitude is replaced by Replacement when UseReplacement is set, else the result is
  // False (the matrix is then left part-decomposed). A row whose largest magnitude is below
  // 1e-9 fails at once.
  bool LUDecompose(bool useReplacement, double replacement);
  // B (at least RowCount items) replaced by the solution from the factors and pivots.
  bool LUSolve(TKyDVector* b) const;
  // Dest (or this matrix when Dest is null) receives the inverse. On failure the result is
  // False and the target holds a partial decomposition.
  bool Inverse(TKyFullMatrix* dest, bool useReplacement, double replacement);
  bool Invert(bool useReplacement, double replacement);
  // Givens QR with optional column pivoting (Perm). Q is new and RowCount by RowCount, R is
  // a copy of this matrix made upper triangular; A = Q R, or with QNotTransposed Q A = R.
  bool QRDecompose(bool qNotTransposed, std::unique_ptr<TKyFullMatrix>& q, TKyIVector* perm,
                   std::unique_ptr<TKyFullMatrix>& r) const;
  // Called on the Q of QRDecompose with QNotTransposed: the least-squares solution of
  // A x = B (R.ColCount items); null when B does not fit. R's negligible elements are set
  // to 0 on the way.
  std::unique_ptr<TKyDVector> QRSolve(TKyFullMatrix* r, const TKyIVector* perm,
                                      const TKyDVector* b) const;
  // Least-squares solution of A x = B; null when B does not fit.
  std::unique_ptr<TKyDVector> LeastSquares(const TKyDVector* b) const;

  // ---- Eigenvalues ----

  // Parlett-Reinsch balancing (radix 2); False unless square with at least one row.
  bool Balance();
  // Gaussian reduction to upper Hessenberg form; multipliers stay below the subdiagonal.
  bool ReduceToHessenberg(bool doBalance);
  // Eigenvalues of an upper Hessenberg matrix into Re and Im (each holding at least
  // RowCount items); the matrix is overwritten. False when an eigenvalue does not converge
  // within 30 iterations (the ones not found keep what the vectors held).
  bool HessenbergEigenvalues(TKyDVector* re, TKyDVector* im);
  // ReduceToHessenberg(True), then HessenbergEigenvalues; the matrix is overwritten.
  bool Eigenvalues(TKyDVector* re, TKyDVector* im);
  // Zero-based copy of a square matrix: A[i-1][j-1] = A(i,j).
  bool ToArray(std::vector<std::vector<double>>& a) const;
  // N by N from a zero-based array; False (nothing changed) when N is below 1 or the array
  // is smaller than N by N.
  bool FromArray(int n, const std::vector<std::vector<double>>& a);
  // Eigenvalues (Re, Im) and, when given, right and left eigenvectors and participation
  // factors (each column normalised to unit Euclidean length). For a complex pair the
  // first column of the pair holds the real part and the second the imaginary part.
  // False when the matrix is not square, holds values that are not finite, or the
  // decomposition fails; every output is then emptied.
  bool EigenDecompose(TKyDVector* re, TKyDVector* im, TKyFullMatrix* participation,
                      TKyFullMatrix* right, TKyFullMatrix* left) const;

  std::string Name;

 private:
  double& At(int i, int j) { return FRows[static_cast<std::size_t>(i - 1)]->Data()[j - 1]; }
  double At(int i, int j) const {
    return FRows[static_cast<std::size_t>(i - 1)]->Data()[j - 1];
  }
  void SwapRows(int a, int b) { FRows[static_cast<std::size_t>(a - 1)].swap(FRows[static_cast<std::size_t>(b - 1)]); }
  void GrowRowCapacity(int n);
  void GrowColCapacity(int n);

  std::vector<std::unique_ptr<TKyDVector>> FRows;
  int FColCapacity = 0;
  int FRowCount = 0;
  int FColCount = 0;
  bool FKeepSquare = false;
  std::unique_ptr<TKyIVector> FPivots;
};

}  // namespace ky
