// Complex values in double (TComplex) and single precision (TComplexS) with plain
// arithmetic functions, the vector of complex values and the vector of (X, Y, Tag) points.
// Angles are in radians.
#pragma once

#include <cstdint>

#include "foundation/KyVector.h"

namespace ky {

struct TComplex {
  double Re = 0.0;
  double Im = 0.0;
};

struct TComplexS {
  float Re = 0.0f;
  float Im = 0.0f;
};

// ---------------------------------------------------------------------------------------
// Double precision (results are new values unless stated)

inline TComplex MakeComplex(double Re, double Im) { return TComplex{Re, Im}; }
inline void SetComplex(TComplex& Z, double Re, double Im) {
  Z.Re = Re;
  Z.Im = Im;
}
TComplex ComplexFromPolar(double Magnitude, double Angle);
inline TComplex ComplexZero() { return TComplex{}; }
inline bool ComplexIsZero(const TComplex& Z) { return Z.Re == 0.0 && Z.Im == 0.0; }

inline TComplex ComplexAdd(const TComplex& A, const TComplex& B) { return {A.Re + B.Re, A.Im + B.Im}; }
inline TComplex ComplexSub(const TComplex& A, const TComplex& B) { return {A.Re - B.Re, A.Im - B.Im}; }
inline TComplex ComplexAddParts(const TComplex& Z, double Re, double Im) { return {Z.Re + Re, Z.Im + Im}; }
inline TComplex ComplexSubParts(const TComplex& Z, double Re, double Im) { return {Z.Re - Re, Z.Im - Im}; }
inline TComplex ComplexMul(const TComplex& A, const TComplex& B) {
  return {A.Re * B.Re - A.Im * B.Im, A.Re * B.Im + A.Im * B.Re};
}
// Division by (0, 0) follows the floating-point rules; nothing is checked.
TComplex ComplexDiv(const TComplex& A, const TComplex& B);
TComplex ComplexInvert(const TComplex& Z);
inline TComplex ComplexNeg(const TComplex& Z) { return {-Z.Re, -Z.Im}; }
inline TComplex ComplexConj(const TComplex& Z) { return {Z.Re, -Z.Im}; }
inline void ComplexConjInPlace(TComplex& Z) { Z.Im = -Z.Im; }
inline TComplex ComplexScale(const TComplex& Z, double X) { return {X * Z.Re, X * Z.Im}; }
inline void ComplexScaleInPlace(TComplex& Z, double X) {
  Z.Re *= X;
  Z.Im *= X;
}
// j X Z.
inline TComplex ComplexMulJ(const TComplex& Z, double X) { return {-X * Z.Im, X * Z.Re}; }
double ComplexAbs(const TComplex& Z);
inline double ComplexAbsSqr(const TComplex& Z) { return Z.Re * Z.Re + Z.Im * Z.Im; }
double ComplexArg(const TComplex& Z);
inline TComplex ComplexSquare(const TComplex& Z) { return {Z.Re * Z.Re - Z.Im * Z.Im, 2.0 * Z.Re * Z.Im}; }
// The principal root.
TComplex ComplexSqrt(const TComplex& Z);
// Z1 Z2 / (Z1 + Z2), two impedances in parallel.
TComplex ComplexParallel(const TComplex& Z1, const TComplex& Z2);
TComplex ComplexCoshD(const TComplex& Z);
TComplex ComplexSinhD(const TComplex& Z);
TComplex ComplexTanhD(const TComplex& Z);
TComplex ComplexArcCosh(const TComplex& Z);

// ---------------------------------------------------------------------------------------
// Single precision (in place on Z unless stated; intermediate results in extended
// precision, rounded when stored)

inline TComplexS MakeComplexS(float Re, float Im) { return TComplexS{Re, Im}; }
inline TComplexS ComplexZeroS() { return TComplexS{}; }
void ComplexAddPartsS(TComplexS& Z, float Re, float Im);
void ComplexAddS(TComplexS& Z, const TComplexS& Other);
void ComplexNegS(TComplexS& Z);
// Multiplies both parts by X and returns the new value.
TComplexS ComplexScaleS(TComplexS& Z, float X);
// Z = A B.
void ComplexMulS(TComplexS& Z, const TComplexS& A, const TComplexS& B);
// Z = A / B.
void ComplexDivS(TComplexS& Z, const TComplexS& A, const TComplexS& B);
void ComplexInvertS(TComplexS& Z);
void ComplexSqrtS(TComplexS& Z);
float ComplexAbsS(const TComplexS& Z);

// ---------------------------------------------------------------------------------------
// Vector of complex values

class TKyDCVector : public TKyItemVector<TComplex> {
  using Base = TKyItemVector<TComplex>;

 public:
  TKyDCVector() = default;
  explicit TKyDCVector(int Capacity) : Base(Capacity, false) {}
  TKyDCVector(int Capacity, bool AutoExtendFlag) : Base(Capacity, AutoExtendFlag) {}
  static TKyDCVector CreateFilled(int N, bool AutoExtend = false);

  using Base::Add;
  using Base::Delete;
  using Base::Get;  // (0, 0) outside 1..Count
  using Base::Put;
  using Base::SetCapacity;
  using Base::Zero;

  bool IsSortedByMagnitude(bool Ascending) const;
  void SortByMagnitude(bool Ascending);
  // The largest magnitude of any real or imaginary part and the index of its item (the
  // earlier item keeps a tie); 0 with Index 0 when empty.
  double MaxAbsPart(int& Index) const;
};

// ---------------------------------------------------------------------------------------
// Vector of points

struct TKyVectorPoint {
  double X = 0.0;
  double Y = 0.0;
  std::int32_t Tag = 0;
};

// 1 when A lies after B by X, then by Y; -1 before; 0 when both are equal (Tag ignored).
int ComparePoints(const TKyVectorPoint& A, const TKyVectorPoint& B);

class TKyPointVector : public TKyItemVector<TKyVectorPoint> {
  using Base = TKyItemVector<TKyVectorPoint>;

 public:
  TKyPointVector() = default;
  explicit TKyPointVector(int Capacity) : Base(Capacity, false) {}
  TKyPointVector(int Capacity, bool AutoExtendFlag) : Base(Capacity, AutoExtendFlag) {}

  using Base::Delete;
  using Base::Get;  // a zero point outside 1..Count
  using Base::Put;
  using Base::SetCapacity;

  int Add(double X, double Y, std::int32_t Tag) { return Base::Add(TKyVectorPoint{X, Y, Tag}); }

  bool IsSorted(bool Ascending) const;
  void Sort(bool Ascending);
};

}  // namespace ky
