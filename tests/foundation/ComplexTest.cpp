#include "foundation/Complex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace ky;

namespace complex_test {
void ExpectNear(const TComplex& z, double re, double im, double tol = 1e-12) {
  EXPECT_NEAR(z.Re, re, tol);
  EXPECT_NEAR(z.Im, im, tol);
}

TEST(Complex, Arithmetic) {
  const TComplex a{3, 4};
  const TComplex b{1, -2};
  ExpectNear(ComplexAdd(a, b), 4, 2);
  ExpectNear(ComplexSub(a, b), 2, 6);
  ExpectNear(ComplexAddParts(a, 1, 1), 4, 5);
  ExpectNear(ComplexSubParts(a, 1, 1), 2, 3);
  ExpectNear(ComplexMul(a, b), 11, -2);
  ExpectNear(ComplexDiv(ComplexMul(a, b), b), 3, 4);
  ExpectNear(ComplexMul(ComplexInvert(a), a), 1, 0);
  ExpectNear(ComplexNeg(a), -3, -4);
  ExpectNear(ComplexConj(a), 3, -4);
  TComplex c = a;
  ComplexConjInPlace(c);
  ExpectNear(c, 3, -4);
  ComplexScaleInPlace(c, 2);
  ExpectNear(c, 6, -8);
  ExpectNear(ComplexScale(a, -1), -3, -4);
  ExpectNear(ComplexMulJ(a, 2), -8, 6);
  EXPECT_DOUBLE_EQ(ComplexAbs(a), 5);
  EXPECT_DOUBLE_EQ(ComplexAbsSqr(a), 25);
  ExpectNear(ComplexSquare(a), -7, 24);
  ExpectNear(ComplexFromPolar(2, std::numbers::pi / 2), 0, 2);
  EXPECT_DOUBLE_EQ(ComplexArg(TComplex{-1, 0}), std::numbers::pi);
  EXPECT_DOUBLE_EQ(ComplexArg(TComplex{0, -1}), -std::numbers::pi / 2);

  EXPECT_FALSE(ComplexIsZero(TComplex{0, 5}));
  EXPECT_TRUE(ComplexIsZero(ComplexZero()));
  TComplex s;
  SetComplex(s, 1, 2);
  ExpectNear(s, 1, 2);
  ExpectNear(MakeComplex(1, 2), 1, 2);

  // Division by zero is not checked: the parts follow the floating-point rules.
  const TComplex inf = ComplexDiv(TComplex{1, 0}, TComplex{0, 0});
  EXPECT_FALSE(std::isfinite(inf.Re));
}

TEST(Complex, RootsAndFunctions) {
  ExpectNear(ComplexSqrt(TComplex{-4, 0}), 0, 2);
  ExpectNear(ComplexSqrt(TComplex{0, 0}), 0, 0);
  ExpectNear(ComplexSqrt(TComplex{3, 4}), 2, 1);
  const TComplex r = ComplexSqrt(TComplex{-3, -4});  // principal root: right half plane
  ExpectNear(r, 1, -2);
  ExpectNear(ComplexParallel(TComplex{2, 0}, TComplex{2, 0}), 1, 0);
  ExpectNear(ComplexArcCosh(TComplex{1, 0}), 0, 0);

  const TComplex z{0.3, 0.7};
  ExpectNear(ComplexCoshD(z), std::cosh(0.3) * std::cos(0.7), std::sinh(0.3) * std::sin(0.7));
  ExpectNear(ComplexSinhD(z), std::sinh(0.3) * std::cos(0.7), std::cosh(0.3) * std::sin(0.7));
  const TComplex t = ComplexTanhD(z);
  const TComplex back = ComplexMul(t, ComplexCoshD(z));
  ExpectNear(back, ComplexSinhD(z).Re, ComplexSinhD(z).Im);
  // arccosh inverts cosh on the principal branch.
  ExpectNear(ComplexCoshD(ComplexArcCosh(TComplex{2, 1})), 2, 1, 1e-12);
}

TEST(Complex, SinglePrecisionInPlace) {
  TComplexS z = MakeComplexS(3, 4);
  EXPECT_FLOAT_EQ(ComplexAbsS(z), 5);
  ComplexAddPartsS(z, 1, -1);
  EXPECT_FLOAT_EQ(z.Re, 4);
  EXPECT_FLOAT_EQ(z.Im, 3);
  ComplexAddS(z, MakeComplexS(-1, 1));
  const TComplexS scaled = ComplexScaleS(z, 2);
  EXPECT_FLOAT_EQ(z.Re, 6);
  EXPECT_FLOAT_EQ(scaled.Im, 8);
  ComplexNegS(z);
  EXPECT_FLOAT_EQ(z.Re, -6);

  TComplexS p;
  ComplexMulS(p, MakeComplexS(3, 4), MakeComplexS(1, -2));
  EXPECT_FLOAT_EQ(p.Re, 11);
  EXPECT_FLOAT_EQ(p.Im, -2);
  TComplexS q;
  ComplexDivS(q, p, MakeComplexS(1, -2));
  EXPECT_FLOAT_EQ(q.Re, 3);
  EXPECT_FLOAT_EQ(q.Im, 4);
  TComplexS inv = MakeComplexS(0, 2);
  ComplexInvertS(inv);
  EXPECT_FLOAT_EQ(inv.Re, 0);
  EXPECT_FLOAT_EQ(inv.Im, -0.5f);
  TComplexS root = MakeComplexS(-4, 0);
  ComplexSqrtS(root);
  EXPECT_NEAR(root.Re, 0, 1e-6);
  EXPECT_FLOAT_EQ(root.Im, 2);
  const TComplexS zero = ComplexZeroS();
  EXPECT_EQ(zero.Re, 0.0f);
}

TEST(KyDCVector, FollowsTheVectorRules) {
  TKyDCVector v(0, true);
  v.Put(3, TComplex{1, 1});
  EXPECT_EQ(v.Count(), 3);
  EXPECT_EQ(v.Get(1).Re, 0.0);
  EXPECT_EQ(v.Get(3).Im, 1.0);
  EXPECT_EQ(v.Get(4).Re, 0.0);
  EXPECT_EQ(v.Get(0).Im, 0.0);
  v.Delete(1);
  EXPECT_EQ(v.Count(), 2);
  v.Zero();
  EXPECT_TRUE(ComplexIsZero(v.Get(2)));
  const TKyDCVector filled = TKyDCVector::CreateFilled(4, false);
  EXPECT_EQ(filled.Count(), 4);
  EXPECT_FALSE(filled.AutoExtend);
}

TEST(KyDCVector, SortByMagnitudeAndMaxAbsPart) {
  TKyDCVector v;
  v.Add({3, 4});
  v.Add({1, 0});
  v.Add({0, -2});
  EXPECT_FALSE(v.IsSortedByMagnitude(true));
  v.SortByMagnitude(true);
  const std::vector<double> re{v.Get(1).Re, v.Get(2).Re, v.Get(3).Re};
  EXPECT_EQ(re, (std::vector<double>{1, 0, 3}));
  EXPECT_EQ(v.Get(2).Im, -2);
  EXPECT_TRUE(v.IsSortedByMagnitude(true));
  v.SortByMagnitude(false);
  EXPECT_EQ(v.Get(1).Re, 3);
  EXPECT_TRUE(v.IsSortedByMagnitude(false));

  TKyDCVector m;
  m.Add({1, -5});
  m.Add({5, 0});
  int index = -1;
  EXPECT_EQ(m.MaxAbsPart(index), 5);
  EXPECT_EQ(index, 1);  // the earlier item keeps a tie
  m.Add({0, -6});
  EXPECT_EQ(m.MaxAbsPart(index), 6);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(TKyDCVector().MaxAbsPart(index), 0);
  EXPECT_EQ(index, 0);
}

TEST(KyPointVector, ComparePointsAndSort) {
  EXPECT_EQ(ComparePoints({1, 2, 7}, {1, 2, 9}), 0);
  EXPECT_EQ(ComparePoints({1, 3, 0}, {1, 2, 0}), 1);
  EXPECT_EQ(ComparePoints({0, 9, 0}, {1, 2, 0}), -1);

  TKyPointVector v;
  const double pts[][2] = {{1, 1}, {2, 2}, {4, 1}, {3, 3}, {3, 2}};
  int tag = 0;
  for (const auto& p : pts) v.Add(p[0], p[1], ++tag);
  v.Sort(true);
  std::vector<std::vector<double>> got;
  for (int i = 1; i <= v.Count(); ++i) got.push_back({v.Get(i).X, v.Get(i).Y});
  EXPECT_EQ(got, (std::vector<std::vector<double>>{{1, 1}, {2, 2}, {3, 2}, {3, 3}, {4, 1}}));
  EXPECT_EQ(v.Get(3).Tag, 5);  // tags travel with their points
  EXPECT_TRUE(v.IsSorted(true));
  v.Sort(false);
  EXPECT_TRUE(v.IsSorted(false));
  EXPECT_EQ(v.Get(1).X, 4);
  EXPECT_EQ(v.Get(6).Tag, 0);  // outside: a zero point
  TKyPointVector ext(0, true);
  ext.Put(2, {5, 6, 7});
  EXPECT_EQ(ext.Count(), 2);
  EXPECT_EQ(ext.Get(2).Tag, 7);
}
}  // namespace complex_test
