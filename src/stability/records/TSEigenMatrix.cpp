/*
 * Turns a state matrix into row records whose numbers are worked out when they are asked for.
 * CreateWithEigenvalues tries the decomposition and passes what it got to the constructor, which
 * makes one row per matrix row with its name, eigenvalue and participation copy. A row does not
 * copy its matrix entries: it reads them back through Owner, so the matrix object has to stay
 * alive while its rows are used. Values and texts both come from FieldNumber, whose valid flag
 * tells a true zero from a cell to be left empty.
 */
#include "stability/records/TSEigenMatrix.h"

#include <cmath>
#include <utility>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

constexpr double kTSEigenTwoPi = 6.283185307179586477;

// A row entry the grids may ask of every location (the matrix and participation columns
// follow the matrix's size).
TKyFieldDef TSEigenRealRow(std::uint16_t fieldType, int highest, bool anyLocation) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Real;
  d.HighestLocation = highest;
  d.AllowsAnyLocation = anyLocation;
  d.AuthorityLevel = KyAuthorityNever;
  // The field type is captured by value because the reader outlives this call. The cast is
  // unchecked, so the definition may only serve row records. The valid flag is dropped here: an
  // eigenvalue without a period reads 0.0 through this path.
  d.GetReal = [fieldType](const TKyObject& o, int location) {
    bool valid = false;
    return static_cast<const TTSEigenMatrixRow&>(o).FieldNumber(fieldType, location, valid);
  };
  return d;
}

}  // namespace

std::string EigenvalueColumnCaption(int location) {
  // The order has to follow the values of TTSEigenvalueColumn, which FieldNumber switches on:
  // location 3 is headed Damping Ratio here and computed as the damping ratio there.
  static const char* const captions[] = {"Real Part",          "Imag Part",          "Magnitude",
                                         "Damping Ratio",      "Damped Freq (Hz)",   "Undamped Freq (Hz)",
                                         "Damped Period (Sec)", "Undamped Period (Sec)"};
  return location >= 0 && location <= 7 ? captions[location] : std::string();
}

// ---- rows ----

TTSEigenMatrixRow::TTSEigenMatrixRow(TTSEigenMatrix* owner, int rowIndex, std::string rowName, double eigenReal,
                                     double eigenImag, std::unique_ptr<TKyDVector> participationFactors)
    : Owner(owner),
      RowIndex(rowIndex),
      RowName(std::move(rowName)),
      EigenReal(eigenReal),
      EigenImag(eigenImag),
      ParticipationFactors(std::move(participationFactors)) {}

const TKyObjectClass& TTSEigenMatrixRow::StaticClass() {
  static const TKyObjectClass cls(TKyObjectClassSpec{
      "TTSEigenMatrixRow",
      nullptr,
      {KyTextField<TTSEigenMatrixRow>(tsfield::EigenMatrixRow, &TTSEigenMatrixRow::RowName, KyAuthorityNever),
       TSEigenRealRow(tsfield::EigenMatrixValue, 1, true), TSEigenRealRow(tsfield::RealEigenvalue, 7, false),
       TSEigenRealRow(tsfield::EigenPartFactMag, 1, true)},
      {},
      {}});
  return cls;
}

const TKyObjectClass& TTSEigenMatrixRow::Class() const { return StaticClass(); }

// Valid starts true and stays so on a direct return; a case that breaks out of its switch reaches
// the end, which reports false and 0.0.
double TTSEigenMatrixRow::FieldNumber(std::uint16_t fieldType, int location, bool& valid) const {
  valid = true;
  switch (fieldType) {
    case tsfield::EigenMatrixValue:
      // Matrix columns count from 1, unlike the eigenvalue locations, which start at 0. The entry
      // is read live from the owner.
      return Owner != nullptr && location >= 1 && location <= Owner->Size() ? Owner->Entry(RowIndex, location) : 0.0;
    case tsfield::EigenPartFactMag:
      return ParticipationFactors ? ParticipationFactors->Get(location) : 0.0;
    case tsfield::RealEigenvalue: {
      // For the eigenvalue -3 + 4i the magnitude is 5, the damping ratio 3 / 5 = 0.6, the damped
      // frequency 4 / 6.2832 = 0.637 Hz and the undamped one 5 / 6.2832 = 0.796 Hz.
      const double magnitude = std::sqrt(EigenReal * EigenReal + EigenImag * EigenImag);
      switch (static_cast<TTSEigenvalueColumn>(location)) {
        case TTSEigenvalueColumn::RealPart: return EigenReal;
        case TTSEigenvalueColumn::ImagPart: return EigenImag;
        case TTSEigenvalueColumn::Magnitude: return magnitude;
        // The sign is turned so that a decaying mode, with a negative real part, has a positive
        // ratio. A zero eigenvalue would divide 0 by 0 and is given 0 instead.
        case TTSEigenvalueColumn::DampingRatio: return magnitude == 0.0 ? 0.0 : -EigenReal / magnitude;
        case TTSEigenvalueColumn::DampedFrequency: return EigenImag / kTSEigenTwoPi;
        case TTSEigenvalueColumn::UndampedFrequency: return magnitude / kTSEigenTwoPi;
        case TTSEigenvalueColumn::DampedPeriod:
          // A real eigenvalue does not oscillate, so it has no damped period. A negative imaginary
          // part passes this test and gives a negative period, matching its negative frequency.
          if (std::fabs(EigenImag) <= 1e-6) break;
          return kTSEigenTwoPi / EigenImag;
        case TTSEigenvalueColumn::UndampedPeriod:
          // This limit is on the frequency in Hz, while the damped period's limit is on the
          // imaginary part itself in radians per second.
          if (magnitude / kTSEigenTwoPi <= 1e-6) break;
          return 1.0 / (magnitude / kTSEigenTwoPi);
      }
      break;
    }
    default:
      break;
  }
  valid = false;
  return 0.0;
}

// The three numeric fields are answered here rather than by the base class so that the caller
// receives FieldNumber's valid flag.
long double TTSEigenMatrixRow::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  if (fieldType == tsfield::EigenMatrixValue || fieldType == tsfield::EigenPartFactMag ||
      fieldType == tsfield::RealEigenvalue)
    return FieldNumber(fieldType, location, valid);
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

std::string TTSEigenMatrixRow::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                              std::uint8_t decimals, int reserved) const {
  if (fieldType == tsfield::EigenMatrixRow) return RowName;
  if (fieldType == tsfield::EigenMatrixValue || fieldType == tsfield::EigenPartFactMag ||
      fieldType == tsfield::RealEigenvalue) {
    // A number that is not valid becomes an empty text, not a formatted 0.
    bool valid = false;
    const double value = FieldNumber(fieldType, location, valid);
    return valid ? FormatRealWithDecimals(width, decimals, value) : std::string();
  }
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// ---- the matrix ----

TTSEigenMatrix::TTSEigenMatrix(std::unique_ptr<TKyFullMatrix> stateMatrix, double nominalFrequency,
                               const TKyFullMatrix* participation, const TKyDVector* eigenImag,
                               const TKyDVector* eigenReal, const std::vector<std::string>* stateNames)
    : stateMatrix_(std::move(stateMatrix)), nominalFrequency_(nominalFrequency) {
  // Size() reads the member, which already holds the matrix; the stateMatrix parameter is null by
  // now because it was moved from.
  const int n = Size();
  rows_.reserve(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    std::string name;
    // A list shorter than the matrix leaves the remaining rows with empty names.
    if (stateNames != nullptr && k <= static_cast<int>(stateNames->size()))
      name = (*stateNames)[static_cast<std::size_t>(k - 1)];
    std::unique_ptr<TKyDVector> factors;
    if (participation != nullptr) {
      // The column is copied because CreateWithEigenvalues passes a local matrix that is gone once
      // it returns.
      factors = std::make_unique<TKyDVector>();
      factors->Reset(participation->RowCount());
      for (int i = 1; i <= participation->RowCount(); ++i) factors->Put(i, participation->GetValue(i, k));
    }
    rows_.push_back(std::make_unique<TTSEigenMatrixRow>(this, k, std::move(name),
                                                        eigenReal != nullptr ? eigenReal->Get(k) : 0.0,
                                                        eigenImag != nullptr ? eigenImag->Get(k) : 0.0,
                                                        std::move(factors)));
  }
}

std::unique_ptr<TTSEigenMatrix> TTSEigenMatrix::CreateWithEigenvalues(std::unique_ptr<TKyFullMatrix> stateMatrix,
                                                                      double nominalFrequency,
                                                                      const std::vector<std::string>& stateNames) {
  TKyDVector re;
  TKyDVector im;
  TKyFullMatrix participation("Participation");
  // A null or empty matrix is not decomposed and takes the same path as a failed decomposition.
  const bool decomposed = stateMatrix && stateMatrix->RowCount() > 0 &&
                          stateMatrix->EigenDecompose(&re, &im, &participation, nullptr, nullptr);
  // Null pointers keep the contents of a failed decomposition out of the rows. The imaginary
  // vector goes before the real one; both have the same type, so a swap would compile.
  return std::make_unique<TTSEigenMatrix>(std::move(stateMatrix), nominalFrequency,
                                          decomposed ? &participation : nullptr, decomposed ? &im : nullptr,
                                          decomposed ? &re : nullptr, &stateNames);
}

const TKyObjectClass& TTSEigenMatrix::StaticClass() {
  static const TKyObjectClass cls(TKyObjectClassSpec{"TTSEigenMatrix", nullptr, {}, {}, {}});
  return cls;
}

const TKyObjectClass& TTSEigenMatrix::Class() const { return StaticClass(); }

TTSEigenMatrixRow* TTSEigenMatrix::Row(int k) const {
  return k >= 1 && k <= static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(k - 1)].get() : nullptr;
}

std::string TTSEigenMatrix::ColumnHeader(std::uint16_t fieldType, int location) const {
  // Rows and columns stand for the same states, so column j takes its header from the name of row
  // j.
  if (fieldType == tsfield::EigenMatrixValue || fieldType == tsfield::EigenPartFactMag) {
    const TTSEigenMatrixRow* row = Row(location);
    return row != nullptr ? row->RowName : std::string();
  }
  if (fieldType == tsfield::RealEigenvalue) return EigenvalueColumnCaption(location);
  return WideToUTF8(FieldTypeCaption(fieldType));
}

}  // namespace ky
