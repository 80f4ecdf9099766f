/*
 * Checks a dense matrix class on small matrices whose results can be worked out by hand, from
 * sizing and products through LU, QR and eigenvalues to storage in streams. Make and Vec turn
 * nested vectors, indexed from 0, into matrices and vectors indexed from 1, and ExpectMatrix and
 * ExpectVector apply the same shift when they compare. LUSolve needs an earlier LUDecompose on the
 * same matrix, because it works with the factors and pivots left there. Where a result has no
 * fixed order or scale, the tests sort it or check the defining equation instead. Bad input is
 * expected to give false or null.
 */
#include "foundation/FullMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "foundation/KyStream.h"

using namespace ky;

namespace full_matrix_test {

using Rows = std::vector<std::vector<double>>;

// The column count comes from the first row, so rows must hold at least one row. A later row that
// is longer would widen the matrix through SetValueGrow instead of failing.
TKyFullMatrix Make(const Rows& rows, const char* name = "") {
  TKyFullMatrix m(name, static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), false);
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < rows[i].size(); ++j)
      m.SetValueGrow(static_cast<int>(i + 1), static_cast<int>(j + 1), rows[i][j]);
  return m;
}

TKyDVector Vec(const std::vector<double>& values) {
  TKyDVector v;
  for (double x : values) v.Add(x);
  return v;
}

// The size checks come first so that no element outside the expected rows is compared. A failed
// ASSERT leaves only this helper, and the calling test goes on. A tol of 0 demands exact equality.
void ExpectMatrix(const TKyFullMatrix& m, const Rows& expected, double tol = 1e-12) {
  ASSERT_EQ(m.RowCount(), static_cast<int>(expected.size()));
  ASSERT_EQ(m.ColCount(), static_cast<int>(expected[0].size()));
  for (std::size_t i = 0; i < expected.size(); ++i)
    for (std::size_t j = 0; j < expected[i].size(); ++j)
      EXPECT_NEAR(m.GetValue(static_cast<int>(i + 1), static_cast<int>(j + 1)), expected[i][j], tol)
          << "element (" << i + 1 << "," << j + 1 << ")";
}

void ExpectVector(const TKyDVector& v, const std::vector<double>& expected, double tol = 1e-12) {
  ASSERT_EQ(v.Count(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(v.Get(static_cast<int>(i + 1)), expected[i], tol) << "item " << i + 1;
}

// Pairs the two parts of each eigenvalue and puts them in a fixed order, so a test need not know
// the order in which the solver finds them. The imaginary part decides only between equal real
// parts: -1 - 2j comes before -1 + 2j.
std::vector<std::complex<double>> SortedEigen(const TKyDVector& re, const TKyDVector& im) {
  std::vector<std::complex<double>> values;
  for (int i = 1; i <= re.Count(); ++i) values.emplace_back(re.Get(i), im.Get(i));
  std::sort(values.begin(), values.end(), [](auto a, auto b) {
    return a.real() != b.real() ? a.real() < b.real() : a.imag() < b.imag();
  });
  return values;
}


// ---- Size and elements -----------------------------------------------------------------

TEST(FullMatrix, SizingGrowsOnDemandAndKeepsStorage) {
  // A matrix made from a name alone is 1 by 1 and holds zero.
  TKyFullMatrix one("X");
  EXPECT_TRUE(one.IsScalar());
  EXPECT_EQ(one.ScalarValue(), 0.0);

  // A negative row count is raised to 1, while the valid column count is kept.
  TKyFullMatrix neg("N", -3, 2, false);
  EXPECT_EQ(neg.RowCount(), 1);
  EXPECT_EQ(neg.ColCount(), 2);

  one.SetValueGrow(1, 1, 7);
  // Growing from 1 by 1 to 3 by 4 must keep the 7 already stored and fill the new elements with
  // zero.
  one.SetValueGrow(3, 4, 1);
  ExpectMatrix(one, {{7, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}});
  one.SetValueGrow(0, 2, 5);  // below 1: nothing
  EXPECT_EQ(one.RowCount(), 3);
  EXPECT_EQ(one.ColCount(), 4);

  TKyFullMatrix m("M", 3, 3, false);
  EXPECT_EQ(m.GetValue(5, 5), 0.0);
  EXPECT_EQ(m.RowCount(), 3);  // reading outside does not grow
  // Unlike GetValue, GetRow grows the matrix to reach the row asked for, here from 3 rows to 5.
  // The pointer refers to the matrix's own row, not to a copy.
  TKyDVector* row = m.GetRow(5);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(m.RowCount(), 5);
  row->Put(2, 9.5);  // rows write through
  EXPECT_EQ(m.GetValue(5, 2), 9.5);
  EXPECT_EQ(m.GetRow(0), nullptr);

  // A refused size must leave the old counts in place.
  EXPECT_FALSE(m.SetSize(-1, 2));
  EXPECT_EQ(m.RowCount(), 5);
  // Capacities only grow: a value outside the counts survives a shrink and regrow.
  ASSERT_TRUE(m.SetSize(2, 2));
  // Row 5 lies outside the 2 by 2 counts and reads as 0, although its storage still holds 9.5.
  EXPECT_EQ(m.GetValue(5, 2), 0.0);
  EXPECT_EQ(m.RowCapacity(), 5);
  ASSERT_TRUE(m.SetSize(5, 3));
  EXPECT_EQ(m.GetValue(5, 2), 9.5);

  // Turning the flag on resizes at once: the 5 by 3 matrix becomes 5 by 5.
  m.SetKeepSquare(true);
  EXPECT_TRUE(m.IsSquare());
  EXPECT_EQ(m.RowCount(), 5);
  m.Clear();
  EXPECT_EQ(m.RowCount(), 0);
  EXPECT_EQ(m.ScalarValue(), 0.0);
}

TEST(FullMatrix, ColumnMaxComparesMagnitudeWithTheKeptSignedValue) {
  struct Case {
    double first, second;
    bool byMagnitude;
    double value;
    int row;
  };
  // The third case shows the rule: the magnitude of the candidate 3 is compared with the kept -5,
  // not with 5, so 3 wins in row 2. In the first case the magnitude 5 beats 3, and the value
  // returned keeps its sign, -5.
  const Case cases[] = {
      {3, -5, true, -5, 2}, {3, -5, false, 3, 1}, {-5, 3, true, 3, 2}, {-5, 3, false, 3, 2},
      {4, 4, false, 4, 1},  // a tie keeps the first
  };
  for (const Case& c : cases) {
    TKyFullMatrix m = Make({{c.first}, {c.second}});
    int row = -1;
    EXPECT_EQ(m.ColumnMax(1, row, c.byMagnitude), c.value) << c.first << "," << c.second;
    EXPECT_EQ(row, c.row);
  }
  TKyFullMatrix m = Make({{1}});
  // Starting at -1 proves that a column outside the matrix sets the row to 0 and does not merely
  // leave it alone.
  int row = -1;
  EXPECT_EQ(m.ColumnMax(2, row, false), 0.0);
  EXPECT_EQ(row, 0);
}

TEST(FullMatrix, ElementHelpers) {
  TKyFullMatrix m = Make({{3, -4, 1e-12}, {0, 0, 1e-10}, {-2, 0, 5}});
  // Row 2 is the first whose elements all lie below the limit, its largest being 1e-10. Row 1 also
  // has a tiny element but is kept out by 3 and -4.
  EXPECT_EQ(m.FirstNegligibleRow(1e-9), 2);
  EXPECT_EQ(m.ZeroSmall(1e-9), 5);  // two small values and three zeros
  // The signs go into a separate matrix; m keeps its values for the column swap that follows. The
  // zeros in the third column rest on the ZeroSmall call before it.
  auto s = m.SignMatrix();
  ExpectMatrix(*s, {{1, -1, 0}, {0, 0, 0}, {-1, 0, 1}});
  m.SwapColumns(1, 3);
  ExpectMatrix(m, {{0, -4, 3}, {0, 0, 0}, {5, 0, -2}});
  // After the swap column 3 holds 3, 0, -2, so its Euclidean length is the root of 9 + 4 = 13.
  m.NormalizeColumn(3);
  EXPECT_NEAR(m.GetValue(1, 3), 3 / std::sqrt(13.0), 1e-15);
  m.SetDiagonal(1);
  EXPECT_EQ(m.GetValue(2, 2), 1.0);
}

// ---- Products and transposition --------------------------------------------------------

TEST(FullMatrix, ProductsAndTransposes) {
  TKyFullMatrix a = Make({{1, 2, 3}, {4, 5, 6}});
  TKyFullMatrix b = Make({{7, 8}, {9, 10}, {11, 12}});
  TKyFullMatrix c("C");
  // The target starts as 1 by 1 and takes the size of the product, 2 by 2. Its first element is
  // 1*7 + 2*9 + 3*11 = 58.
  ASSERT_TRUE(a.Multiply(&b, &c));
  ExpectMatrix(c, {{58, 64}, {139, 154}});
  EXPECT_FALSE(a.Multiply(&a, &c));        // 2x3 times 2x3 does not fit
  EXPECT_FALSE(a.Multiply(nullptr, &c));
  EXPECT_FALSE(a.Multiply(&b, nullptr));

  // A product into one of its own factors.
  TKyFullMatrix sq = Make({{1, 1}, {0, 1}});
  // Each sum needs the old elements of both factors, so results must not overwrite them too early.
  // Element (1,2) is 1*1 + 1*1 = 2.
  ASSERT_TRUE(sq.Multiply(&sq, &sq));
  ExpectMatrix(sq, {{1, 2}, {0, 1}});

  // A 1 by 1 factor scales, in place when C is null.
  TKyFullMatrix two = Make({{2}});
  ASSERT_TRUE(a.Multiply(&two, &c));
  ExpectMatrix(c, {{2, 4, 6}, {8, 10, 12}});
  ASSERT_TRUE(sq.Multiply(&two, nullptr));
  ExpectMatrix(sq, {{2, 4}, {0, 2}});

  TKyDVector x = Vec({1, 0, -1});
  TKyDVector y;
  // Both rows give -2: 1 - 3 and 4 - 6.
  ASSERT_TRUE(a.MultiplyVector(&x, &y));
  ExpectVector(y, {-2, -2});
  TKySVector ys;
  ASSERT_TRUE(a.MultiplyVectorSingle(&x, &ys));
  EXPECT_EQ(ys.Count(), 2);
  EXPECT_EQ(ys.Get(1), -2.0f);
  TKyDVector yt = Vec({1, 1});
  // The vector goes in with two items and comes out with three: 1 + 4, 2 + 5 and 3 + 6.
  ASSERT_TRUE(a.MultiplyTransposedVector(&yt, &yt));  // the result may overwrite its input
  ExpectVector(yt, {5, 7, 9});
  TKyDVector v = Vec({1, 1, 1});
  // The vector shrinks from three items to the two row sums, which is why the same call is refused
  // the second time.
  ASSERT_TRUE(a.MultiplyVectorInPlace(&v));
  ExpectVector(v, {6, 15});
  EXPECT_FALSE(a.MultiplyVectorInPlace(&v));  // two items for three columns

  TKyFullMatrix t("T");
  ASSERT_TRUE(a.Transpose(&t));
  ExpectMatrix(t, {{1, 4}, {2, 5}, {3, 6}});
  // With no target the matrix itself changes shape, from 2 by 3 to 3 by 2. It is still not square,
  // so TransposeSquare must refuse it.
  ASSERT_TRUE(a.Transpose(nullptr));
  ExpectMatrix(a, {{1, 4}, {2, 5}, {3, 6}});
  EXPECT_FALSE(a.TransposeSquare());
  TKyFullMatrix s = Make({{1, 2}, {3, 4}});
  ASSERT_TRUE(s.TransposeSquare());
  ExpectMatrix(s, {{1, 3}, {2, 4}});
}

// ---- LU ---------------------------------------------------------------------------------

TEST(FullMatrix, LUDecomposeExchangesRowsAndSolves) {
  TKyFullMatrix m = Make({{0, 1}, {1, 0}});
  ASSERT_TRUE(m.LUDecompose(false, 0));
  ASSERT_NE(m.Pivots(), nullptr);
  // Pivots name the row exchanged at each step, counted from 1. Column 1 has a zero on the
  // diagonal, so step 1 takes row 2; step 2 has only row 2 left.
  EXPECT_EQ(m.Pivots()->Get(1), 2);
  EXPECT_EQ(m.Pivots()->Get(2), 2);
  TKyDVector b = Vec({1, 2});
  ASSERT_TRUE(m.LUSolve(&b));
  ExpectVector(b, {2, 1});

  TKyFullMatrix a = Make({{2, 1, -1}, {-3, -1, 2}, {-2, 1, 2}});
  ASSERT_TRUE(a.LUDecompose(false, 0));
  TKyDVector rhs = Vec({8, -11, -3});
  // The solution replaces the right side. It can be checked in the first equation: 2*2 + 3 - (-1)
  // = 8.
  ASSERT_TRUE(a.LUSolve(&rhs));
  ExpectVector(rhs, {2, 3, -1}, 1e-12);
  TKyDVector shortRhs = Vec({1, 2});
  EXPECT_FALSE(a.LUSolve(&shortRhs));
  EXPECT_FALSE(a.LUSolve(nullptr));

  TKyFullMatrix fresh = Make({{1, 2}, {3, 4}});
  TKyDVector any = Vec({1, 2});
  EXPECT_FALSE(fresh.LUSolve(&any));  // no decomposition yet
}

TEST(FullMatrix, LUDecomposeFailures) {
  TKyFullMatrix zeroRow = Make({{1, 2}, {0, 0}});
  EXPECT_FALSE(zeroRow.LUDecompose(false, 0));

  TKyFullMatrix singular = Make({{1, 2}, {2, 4}});
  // Row 2 is twice row 1, so elimination leaves a zero as the second pivot and the decomposition
  // fails. The same matrix is accepted below when the first argument is true and the second is
  // 1.0.
  EXPECT_FALSE(singular.LUDecompose(false, 0));
  TKyFullMatrix replaced = Make({{1, 2}, {2, 4}});
  EXPECT_TRUE(replaced.LUDecompose(true, 1.0));

  TKyFullMatrix notSquare = Make({{1, 2, 3}, {4, 5, 6}});
  EXPECT_FALSE(notSquare.LUDecompose(false, 0));
}

TEST(FullMatrix, InverseAndInvert) {
  TKyFullMatrix m = Make({{4, 7}, {2, 6}});
  ASSERT_TRUE(m.Invert(false, 0));
  // The determinant is 4*6 - 7*2 = 10, so the inverse is 6, -7, -2, 4 divided by 10.
  ExpectMatrix(m, {{0.6, -0.7}, {-0.2, 0.4}}, 1e-14);

  const Rows rows = {{2, -1, 0, 3}, {1, 4, -2, 0}, {0, 5, 1, -1}, {3, 0, 2, 6}};
  TKyFullMatrix a = Make(rows);
  TKyFullMatrix inv("Inv");
  ASSERT_TRUE(a.Inverse(&inv, false, 0));
  ExpectMatrix(a, rows, 0);  // the source stays as it was
  TKyFullMatrix product("P");
  // Multiplying back to the identity checks the inverse without a table of expected elements, and
  // it needs the source to be unchanged.
  ASSERT_TRUE(a.Multiply(&inv, &product));
  ExpectMatrix(product, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, 1e-13);

  TKyFullMatrix singular = Make({{1, 2}, {2, 4}});
  EXPECT_FALSE(singular.Invert(false, 0));

  // A 1 by 1 zero passes the decomposition untouched; its inverse is still refused.
  TKyFullMatrix zero = Make({{0}});
  EXPECT_FALSE(zero.Invert(false, 0));
  TKyFullMatrix four = Make({{4}});
  ASSERT_TRUE(four.Invert(false, 0));
  EXPECT_EQ(four.ScalarValue(), 0.25);
}

// ---- QR and least squares --------------------------------------------------------------

TEST(FullMatrix, QRDecomposeFactorsTheMatrix) {
  const Rows rows = {{1, 2}, {3, 4}, {5, 7}};
  TKyFullMatrix a = Make(rows);
  // The flag selects which way round Q is returned: as the factor in A = Q R, or as the matrix
  // that turns A into R. Both passes use the same a, so the decomposition must not alter it.
  for (bool notTransposed : {false, true}) {
    std::unique_ptr<TKyFullMatrix> q;
    std::unique_ptr<TKyFullMatrix> r;
    // With null as the third argument the products below must hold for the columns in their
    // original order.
    ASSERT_TRUE(a.QRDecompose(notTransposed, q, nullptr, r));
    EXPECT_EQ(q->Name, "Q");
    EXPECT_EQ(r->Name, "R");
    EXPECT_NEAR(r->GetValue(2, 1), 0, 1e-15);
    EXPECT_NEAR(r->GetValue(3, 1), 0, 1e-15);
    EXPECT_NEAR(r->GetValue(3, 2), 0, 1e-15);
    TKyFullMatrix check("check");
    if (notTransposed) {
      ASSERT_TRUE(q->Multiply(&a, &check));  // Q A = R
      ExpectMatrix(check, {{r->GetValue(1, 1), r->GetValue(1, 2)}, {0, r->GetValue(2, 2)}, {0, 0}},
                   1e-12);
    } else {
      ASSERT_TRUE(q->Multiply(r.get(), &check));  // A = Q R
      ExpectMatrix(check, rows, 1e-12);
    }
  }
  TKyFullMatrix empty("E", 0, 3, false);
  std::unique_ptr<TKyFullMatrix> q;
  std::unique_ptr<TKyFullMatrix> r;
  EXPECT_FALSE(empty.QRDecompose(true, q, nullptr, r));
}

TEST(FullMatrix, LeastSquaresFitsOverDeterminedSystems) {
  TKyFullMatrix a = Make({{1, 0}, {0, 1}, {1, 1}});
  TKyDVector b = Vec({1, 1, 2});
  // The three equations agree with each other, so the fit is exact: 1, 1 and 1 + 1 = 2.
  auto x = a.LeastSquares(&b);
  ASSERT_NE(x, nullptr);
  ExpectVector(*x, {1, 1}, 1e-12);

  // Line y = c0 + c1 t through noisy points; the known fit from the normal equations is
  // c0 = 1.07, c1 = 1.92 (sums: n 4, t 6, t^2 14, y 15.8, t y 33.3).
  TKyFullMatrix line = Make({{1, 0}, {1, 1}, {1, 2}, {1, 3}});
  TKyDVector y = Vec({1.0, 3.1, 4.9, 6.8});
  // The slope is (4*33.3 - 6*15.8) / (4*14 - 6*6) = 38.4 / 20 = 1.92, and the constant is (15.8 -
  // 6*1.92) / 4 = 1.07.
  auto fit = line.LeastSquares(&y);
  ASSERT_NE(fit, nullptr);
  ExpectVector(*fit, {1.07, 1.92}, 1e-12);

  // Column pivoting: the solution comes back in the original column order.
  TKyFullMatrix swapped = Make({{0, 1}, {1, 1}, {2, 1}, {3, 1}});
  // Exchanging the two columns must exchange the two coefficients and nothing else. The same y is
  // used again, so the first fit must have left it as it was.
  auto fit2 = swapped.LeastSquares(&y);
  ASSERT_NE(fit2, nullptr);
  ExpectVector(*fit2, {1.92, 1.07}, 1e-12);

  TKyDVector wrong = Vec({1, 2});
  EXPECT_EQ(a.LeastSquares(&wrong), nullptr);
  EXPECT_EQ(a.LeastSquares(nullptr), nullptr);
}

// ---- Eigenvalues ------------------------------------------------------------------------

TEST(FullMatrix, EigenvaluesOfDiagonalSymmetricAndComplexPairs) {
  {
    TKyFullMatrix m = Make({{2, 0}, {0, 3}});
    // Eigenvalues fills vectors that already have one item for each row; a vector that is too
    // short makes it fail.
    TKyDVector re = TKyDVector::CreateFilled(2);
    TKyDVector im = TKyDVector::CreateFilled(2);
    ASSERT_TRUE(m.Eigenvalues(&re, &im));
    ExpectVector(re, {2, 3});
    ExpectVector(im, {0, 0});
  }
  struct Case {
    Rows rows;
    std::vector<std::complex<double>> expected;  // sorted by real, then imaginary part
  };
  const double r2 = std::sqrt(2.0);
  // The companion matrix follows from (x - 2)(x^2 + 2x + 5) = x^3 + x - 10, whose negated
  // coefficients form the last column 10, -1, 0. In the last case the entry 5 sits above the
  // diagonal blocks, so the eigenvalues remain those of the blocks, +-j and +-3j.
  const Case cases[] = {
      // symmetric tridiagonal
      {{{2, 1, 0}, {1, 2, 1}, {0, 1, 2}}, {{2 - r2, 0}, {2, 0}, {2 + r2, 0}}},
      // rotation-like block and a real root
      {{{1, -2, 0}, {2, 1, 0}, {0, 0, 3}}, {{1, -2}, {1, 2}, {3, 0}}},
      // a full matrix with a complex pair: companion of (x - 2)(x^2 + 2x + 5)
      {{{0, 0, 10}, {1, 0, -1}, {0, 1, 0}}, {{-1, -2}, {-1, 2}, {2, 0}}},
      // two rotation blocks coupled by a non-normal entry
      {{{0, -1, 5, 0}, {1, 0, 0, 0}, {0, 0, 0, -3}, {0, 0, 3, 0}},
       {{0, -3}, {0, -1}, {0, 1}, {0, 3}}},
  };
  for (const Case& c : cases) {
    TKyFullMatrix m = Make(c.rows);
    const int n = m.RowCount();
    TKyDVector re = TKyDVector::CreateFilled(n);
    TKyDVector im = TKyDVector::CreateFilled(n);
    ASSERT_TRUE(m.Eigenvalues(&re, &im));
    const auto got = SortedEigen(re, im);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(got[static_cast<std::size_t>(i)].real(), c.expected[static_cast<std::size_t>(i)].real(), 1e-10);
      EXPECT_NEAR(got[static_cast<std::size_t>(i)].imag(), c.expected[static_cast<std::size_t>(i)].imag(), 1e-10);
    }
  }
}

TEST(FullMatrix, EigenvaluesReportFailure) {
  TKyFullMatrix m = Make({{1, 2}, {3, 4}});
  TKyDVector shortRe = TKyDVector::CreateFilled(1);
  TKyDVector im = TKyDVector::CreateFilled(2);
  EXPECT_FALSE(m.Eigenvalues(&shortRe, &im));
  EXPECT_FALSE(m.Eigenvalues(nullptr, &im));

  // Values that are not numbers never converge; the failure is reported (and balancing
  // an infinite entry does not hang).
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    TKyFullMatrix b = Make({{1, bad, 0}, {2, 1, 3}, {0, 1, 1}});
    TKyDVector re = TKyDVector::CreateFilled(3);
    TKyDVector imag = TKyDVector::CreateFilled(3);
    EXPECT_FALSE(b.Eigenvalues(&re, &imag));
  }
  TKyFullMatrix rect = Make({{1, 2, 3}, {4, 5, 6}});
  TKyDVector re = TKyDVector::CreateFilled(2);
  // Both vectors have two items, matching the two rows, so the refusal comes from the 2 by 3
  // shape.
  EXPECT_FALSE(rect.Eigenvalues(&re, &im));
}

TEST(FullMatrix, EigenDecomposeGivesVectorsThatSatisfyTheDefinitions) {
  const Rows rows = {{0, 0, 10}, {1, 0, -1}, {0, 1, 0}};  // eigenvalues 2 and -1 +- 2j
  const TKyFullMatrix a = Make(rows);
  const int n = 3;
  // These start empty, because EigenDecompose sets the size of its outputs itself, unlike
  // Eigenvalues.
  TKyDVector re;
  TKyDVector im;
  TKyFullMatrix right("R");
  TKyFullMatrix left("L");
  ASSERT_TRUE(a.EigenDecompose(&re, &im, nullptr, &right, &left));
  ASSERT_EQ(re.Count(), n);
  ASSERT_EQ(right.RowCount(), n);
  ASSERT_EQ(left.ColCount(), n);

  using C = std::complex<double>;
  // Rebuilds a complex eigenvector from real storage. A conjugate pair shares two columns, the
  // real parts in the first and the imaginary parts in the second. For a pair in columns 1 and 2
  // the vectors are v1 + j v2 and v1 - j v2, so the second one reads its real part from the column
  // before it.
  auto column = [&](const TKyFullMatrix& v, int i, bool pairFirst, bool pairSecond) {
    std::vector<C> x(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k) {
      if (pairFirst)
        x[static_cast<std::size_t>(k - 1)] = C(v.GetValue(k, i), v.GetValue(k, i + 1));
      else if (pairSecond)
        x[static_cast<std::size_t>(k - 1)] = C(v.GetValue(k, i - 1), -v.GetValue(k, i));
      else
        x[static_cast<std::size_t>(k - 1)] = C(v.GetValue(k, i), 0);
    }
    return x;
  };
  int complexCount = 0;
  for (int i = 1; i <= n; ++i) {
    const C lambda(re.Get(i), im.Get(i));
    // The sign of the imaginary part tells the place in a pair: the positive one comes first. The
    // column reads at i + 1 and i - 1 rely on that order.
    const bool first = im.Get(i) > 0;
    const bool second = im.Get(i) < 0;
    complexCount += first || second;
    const auto r = column(right, i, first, second);
    const auto l = column(left, i, first, second);
    for (int k = 1; k <= n; ++k) {
      // These collect item k of A v and of A' y. The second sum swaps the two indexes of rows,
      // which gives the transpose without building it.
      C av(0), atl(0);
      for (int j = 1; j <= n; ++j) {
        av += rows[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j - 1)] * r[static_cast<std::size_t>(j - 1)];
        atl += rows[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k - 1)] * l[static_cast<std::size_t>(j - 1)];
      }
      // An eigenvector is fixed only up to a factor, so the equation is checked and not the
      // vector's items.
      EXPECT_NEAR(std::abs(av - lambda * r[static_cast<std::size_t>(k - 1)]), 0, 1e-10) << "A v, eigenvalue " << i;
      // Left vectors: y^H A = lambda y^H, that is A' y = conj(lambda) y.
      EXPECT_NEAR(std::abs(atl - std::conj(lambda) * l[static_cast<std::size_t>(k - 1)]), 0, 1e-10)
          << "A' y, eigenvalue " << i;
    }
  }
  // Makes sure that the complex branches really ran, for exactly one pair among the three
  // eigenvalues.
  EXPECT_EQ(complexCount, 2);
}

TEST(FullMatrix, ParticipationFactors) {
  // A diagonal matrix: each mode lives in one state only.
  const TKyFullMatrix d = Make({{1, 0, 0}, {0, -2, 0}, {0, 0, 5}});
  TKyDVector re;
  TKyDVector im;
  TKyFullMatrix p("P");
  // The factors can be had without the eigenvectors; null leaves out an output.
  ASSERT_TRUE(d.EigenDecompose(&re, &im, &p, nullptr, nullptr));
  for (int i = 1; i <= 3; ++i) {
    // Counting the ones in a column accepts them in any row, so the order of the modes does not
    // matter.
    int ones = 0;
    for (int k = 1; k <= 3; ++k) {
      const double v = p.GetValue(k, i);
      EXPECT_TRUE(std::abs(v) < 1e-12 || std::abs(v - 1) < 1e-12);
      ones += std::abs(v - 1) < 1e-12;
    }
    EXPECT_EQ(ones, 1) << "column " << i;
  }

  // A general matrix with a complex pair: each column of participation factors is the
  // magnitude of the products of right and left eigenvector components, normalised to unit
  // Euclidean length; the two columns of a pair are equal.
  const TKyFullMatrix a = Make({{0, 0, 10}, {1, 0, -1}, {0, 1, 0}});
  TKyFullMatrix right("R");
  TKyFullMatrix left("L");
  ASSERT_TRUE(a.EigenDecompose(&re, &im, &p, &right, &left));
  for (int i = 1; i <= 3; ++i) {
    double squares = 0;
    for (int k = 1; k <= 3; ++k) squares += p.GetValue(k, i) * p.GetValue(k, i);
    EXPECT_NEAR(squares, 1, 1e-12) << "column " << i;
  }
  for (int i = 1; i <= 3; ++i) {
    // Only the first column of a pair is taken, since column i + 1 must hold its imaginary parts.
    if (im.Get(i) > 0) {
      std::vector<double> raw;
      double norm = 0;
      for (int k = 1; k <= 3; ++k) {
        // Each hypot is the magnitude of one complex component, with its real part in column i and
        // its imaginary part in column i + 1.
        const double m = std::hypot(right.GetValue(k, i), right.GetValue(k, i + 1)) *
                         std::hypot(left.GetValue(k, i), left.GetValue(k, i + 1));
        raw.push_back(m);
        norm += m * m;
      }
      for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(p.GetValue(k, i), raw[static_cast<std::size_t>(k - 1)] / std::sqrt(norm), 1e-12);
        // The two columns of a pair must match exactly, not just within a tolerance.
        EXPECT_EQ(p.GetValue(k, i), p.GetValue(k, i + 1));
      }
    }
  }
}

TEST(FullMatrix, EigenDecomposeReportsFailureAndEmptiesItsOutputs) {
  // The outputs start with old values so that emptying them on failure can be seen.
  TKyDVector re = Vec({9, 9});
  TKyDVector im = Vec({9, 9});
  TKyFullMatrix p = Make({{9}});
  TKyFullMatrix bad = Make({{1, std::numeric_limits<double>::quiet_NaN()}, {0, 1}});
  EXPECT_FALSE(bad.EigenDecompose(&re, &im, &p, nullptr, nullptr));
  EXPECT_EQ(re.Count(), 0);
  EXPECT_EQ(im.Count(), 0);
  EXPECT_EQ(p.RowCount(), 0);

  TKyFullMatrix rect = Make({{1, 2, 3}, {4, 5, 6}});
  EXPECT_FALSE(rect.EigenDecompose(&re, &im, nullptr, nullptr, nullptr));
  EXPECT_FALSE(rect.EigenDecompose(nullptr, &im, nullptr, nullptr, nullptr));
}

TEST(FullMatrix, ArrayRoundTrip) {
  TKyFullMatrix m = Make({{1, 2}, {3, 4}});
  std::vector<std::vector<double>> a;
  ASSERT_TRUE(m.ToArray(a));
  // The array counts from 0, so a[1][0] is element (2,1).
  EXPECT_EQ(a[1][0], 3.0);
  TKyFullMatrix back("B");
  ASSERT_TRUE(back.FromArray(2, a));
  ExpectMatrix(back, {{1, 2}, {3, 4}});
  EXPECT_FALSE(back.FromArray(3, a));  // the array is too small
  EXPECT_FALSE(back.FromArray(0, a));
  TKyFullMatrix rect = Make({{1, 2, 3}});
  EXPECT_FALSE(rect.ToArray(a));
}

// ---- Streams ----------------------------------------------------------------------------

TEST(FullMatrix, StreamRoundTrip) {
  TKyFullMatrix m = Make({{4, 3, 1}, {6, 3, 2}, {1, 5, 7}}, "Basis");
  m.SetKeepSquare(true);
  // Decomposing before saving gives the stream pivots to carry, which the restored matrix needs in
  // order to solve.
  ASSERT_TRUE(m.LUDecompose(false, 0));
  TKyMemoryStream s;
  ASSERT_TRUE(m.SaveToStream(s));
  // flags, name (2 + 5), counts, 9 values, pivot count and 3 pivots
  EXPECT_EQ(s.Size(), 1 + 2 + 5 + 8 + 9 * 8 + 4 + 3 * 4);
  // Writing leaves the position at the end, so it has to go back before reading.
  s.SetPosition(0);
  auto back = TKyFullMatrix::CreateFromStream(s);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Name, "Basis");
  EXPECT_TRUE(back->KeepSquare());
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(back->GetValue(i, j), m.GetValue(i, j));
  ASSERT_NE(back->Pivots(), nullptr);
  EXPECT_TRUE(back->Pivots()->Equals(m.Pivots()));
  // The restored factors still solve.
  TKyDVector b = Vec({1, 2, 3});
  TKyDVector b2 = Vec({1, 2, 3});
  ASSERT_TRUE(back->LUSolve(&b));
  ASSERT_TRUE(m.LUSolve(&b2));
  // The stream keeps every bit of the factors, so both solutions must be identical and no
  // tolerance is allowed.
  EXPECT_TRUE(std::equal(b.Data(), b.Data() + 3, b2.Data()));
}

TEST(FullMatrix, ScalarStreamForm) {
  struct Case {
    const char* name;
    std::int64_t size;
  };
  // A 1 by 1 matrix is stored without counts: one flag byte and an 8-byte value make 9. A name
  // adds 2 bytes for its length and one for each character, so "AB" gives 13.
  for (const Case& c : {Case{"", 9}, Case{"AB", 13}}) {
    TKyFullMatrix m(c.name);
    m.SetValueGrow(1, 1, -2.5);
    TKyMemoryStream s;
    ASSERT_TRUE(m.SaveToStream(s));
    EXPECT_EQ(s.Size(), c.size) << c.name;
    s.SetPosition(0);
    auto back = TKyFullMatrix::CreateFromStream(s);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsScalar());
    EXPECT_EQ(back->ScalarValue(), -2.5);
    EXPECT_EQ(back->Name, c.name);
    EXPECT_EQ(s.Remaining(), 0);
  }
}

TEST(FullMatrix, TruncatedOrImpossibleStreamsFailCleanly) {
  TKyFullMatrix m = Make({{1, 2}, {3, 4}, {5, 6}}, "M");
  TKyFullMatrix sq = Make({{1, 2}, {3, 4}});
  ASSERT_TRUE(sq.LUDecompose(false, 0));
  // The first source carries a name and the second carries pivots, so between them the cuts fall
  // in each of these sections.
  for (const TKyFullMatrix* source : {&m, &sq}) {
    TKyMemoryStream full;
    ASSERT_TRUE(source->SaveToStream(full));
    // The cut stops one byte short of the full size, so every stream tried here is incomplete,
    // down to an empty one.
    for (std::int64_t cut = 0; cut < full.Size(); ++cut) {
      TKyMemoryStream s(std::vector<std::uint8_t>(full.Bytes().begin(), full.Bytes().begin() + cut));
      EXPECT_EQ(TKyFullMatrix::CreateFromStream(s), nullptr) << "cut at " << cut;
    }
  }
  // Counts that the remaining bytes cannot hold.
  struct Case {
    std::int32_t rows, cols;
  };
  // Only one value of 8 bytes follows the counts, while 2 by 2 needs 32. The huge row count with 0
  // columns needs no value bytes at all, so comparing the data size alone would not refuse it.
  // 100000 by 100000 gives 10^10 elements, more than a 32-bit product can hold.
  for (const Case& c : {Case{-1, 2}, Case{2, -1}, Case{0x7FFFFFFF, 0}, Case{100000, 100000}, Case{2, 2}}) {
    TKyMemoryStream s;
    s.WriteValue<std::uint8_t>(0);
    s.WriteValue(c.rows);
    s.WriteValue(c.cols);
    s.WriteValue(1.0);
    s.SetPosition(0);
    EXPECT_EQ(TKyFullMatrix::CreateFromStream(s), nullptr) << c.rows << " x " << c.cols;
  }
  // A pivot count beyond the stream.
  TKyMemoryStream s;
  s.WriteValue<std::uint8_t>(0x08);
  s.WriteValue<std::int32_t>(1);
  s.WriteValue<std::int32_t>(2);
  s.WriteValue(1.0);
  s.WriteValue(2.0);
  // The two values are complete, so reading gets as far as this count; a million pivots would need
  // 4,000,000 more bytes and none follow.
  s.WriteValue<std::int32_t>(1000000);
  s.SetPosition(0);
  EXPECT_EQ(TKyFullMatrix::CreateFromStream(s), nullptr);
}
}  // namespace full_matrix_test
