// The linearised state matrix of a generator's dynamic models with its eigenvalues and
// participation factors, one row record per state, as the eigen grids show it: the matrix
// entries of the row's state, the row's eigenvalue with its magnitude, damping ratio,
// frequencies and periods, and the participation of every state in that eigenvalue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FullMatrix.h"
#include "foundation/KyVector.h"
#include "objects/KyObject.h"

namespace ky {

namespace tsfield {
inline constexpr std::uint16_t EigenMatrixRow = 3034;
inline constexpr std::uint16_t EigenMatrixValue = 3035;
inline constexpr std::uint16_t RealEigenvalue = 3036;
inline constexpr std::uint16_t EigenPartFactMag = 3038;
}  // namespace tsfield

// The locations of the eigenvalue field.
enum class TTSEigenvalueColumn : int {
  RealPart = 0,
  ImagPart = 1,
  Magnitude = 2,
  DampingRatio = 3,
  DampedFrequency = 4,
  UndampedFrequency = 5,
  DampedPeriod = 6,
  UndampedPeriod = 7,
};

class TTSEigenMatrix;

class TTSEigenMatrixRow : public TKyObject {
 public:
  TTSEigenMatrixRow(TTSEigenMatrix* owner, int rowIndex, std::string rowName, double eigenReal, double eigenImag,
                    std::unique_ptr<TKyDVector> participationFactors);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The field's number; Valid is False for a location the field does not have and for the
  // periods of an eigenvalue without frequency (shown empty).
  double FieldNumber(std::uint16_t fieldType, int location, bool& valid) const;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;

  TTSEigenMatrix* Owner;
  int RowIndex;
  std::string RowName;
  double EigenReal;
  double EigenImag;
  // Entry i: the participation of state i in this row's eigenvalue; may be absent.
  std::unique_ptr<TKyDVector> ParticipationFactors;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
};

class TTSEigenMatrix : public TKyObject {
 public:
  // Takes the square state matrix. Row k takes the k-th name, the k-th entries of the two
  // eigenvalue vectors (0 without them) and a copy of column k of the participation matrix
  // (none without it); the participation matrix stays the caller's.
  TTSEigenMatrix(std::unique_ptr<TKyFullMatrix> stateMatrix, double nominalFrequency,
                 const TKyFullMatrix* participation, const TKyDVector* eigenImag, const TKyDVector* eigenReal,
                 const std::vector<std::string>* stateNames);
  // The matrix with its eigen decomposition: eigenvalue k and column k of the participation
  // matrix go to row k, in the decomposition's order (not sorted, not matched to states). A
  // decomposition that fails leaves the eigenvalues 0 and the rows without participation.
  static std::unique_ptr<TTSEigenMatrix> CreateWithEigenvalues(std::unique_ptr<TKyFullMatrix> stateMatrix,
                                                               double nominalFrequency,
                                                               const std::vector<std::string>& stateNames);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  int Size() const { return stateMatrix_ ? stateMatrix_->RowCount() : 0; }
  // 1-based; null outside.
  TTSEigenMatrixRow* Row(int k) const;
  double Entry(int k, int j) const { return stateMatrix_ ? stateMatrix_->GetValue(k, j) : 0.0; }
  const TKyFullMatrix* StateMatrix() const { return stateMatrix_.get(); }
  double NominalFrequency() const { return nominalFrequency_; }
  // The column header of a row field: the name of state L for the matrix and participation
  // columns, the eigenvalue column's caption, the field table's caption otherwise.
  std::string ColumnHeader(std::uint16_t fieldType, int location) const;

 private:
  std::unique_ptr<TKyFullMatrix> stateMatrix_;
  std::vector<std::unique_ptr<TTSEigenMatrixRow>> rows_;
  double nominalFrequency_ = 60.0;
};

// The eigenvalue column's caption ("Real Part" .. "Undamped Period (Sec)"); empty outside 0 .. 7.
std::string EigenvalueColumnCaption(int location);

}  // namespace ky
