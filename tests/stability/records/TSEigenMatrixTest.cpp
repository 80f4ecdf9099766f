// The eigen rows of a state matrix: the eigenvalue texts (magnitude, damping, frequencies,
// periods empty without frequency), the participation of a complex pair, the matrix
// entries and the headers the grids take from the state names.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NumberFormat.h"
#include "stability/records/TSEigenMatrix.h"

namespace ky {
namespace {

constexpr double kTwoPi = 6.283185307179586;

std::unique_ptr<TKyFullMatrix> Matrix(const std::vector<std::vector<double>>& a) {
  auto m = std::make_unique<TKyFullMatrix>("A");
  m->FromArray(static_cast<int>(a.size()), a);
  return m;
}

// The texts of the eigenvalue columns 0 .. 7 at width 8 with 4 decimals.
std::vector<std::string> EigenTexts(const TTSEigenMatrixRow& row) {
  std::vector<std::string> texts;
  for (int l = 0; l <= 7; ++l) texts.push_back(row.SGGetField(tsfield::RealEigenvalue, l, 8, 4));
  return texts;
}

TEST(TSEigenMatrixTest, EigenvalueColumnsFollowTheEigenvalue) {
  struct TCase {
    const char* Name;
    double Re, Im;
    std::vector<double> Shown;  // columns 0 .. 7; NaN for an empty text
  };
  const double none = std::nan("");
  const TCase cases[] = {
      {"zero: no damping, no frequency, no periods", 0.0, 0.0, {0, 0, 0, 0, 0, 0, none, none}},
      {"the 1 Hz pair", -0.5, kTwoPi, {-0.5, kTwoPi, 6.3030, 0.0793, 1.0, 1.0032, 1.0, 0.9968}},
      {"its conjugate", -0.5, -kTwoPi, {-0.5, -kTwoPi, 6.3030, 0.0793, -1.0, 1.0032, -1.0, 0.9968}},
      {"a real mode: no damped period", -2.0, 0.0, {-2.0, 0.0, 2.0, 1.0, 0.0, 0.3183, none, 3.1416}},
  };
  for (const TCase& c : cases) {
    TKyDVector re;
    TKyDVector im;
    re.Reset(1);
    im.Reset(1);
    re.Put(1, c.Re);
    im.Put(1, c.Im);
    const std::vector<std::string> names{"Machine Angle"};
    TTSEigenMatrix matrix(Matrix({{1.0}}), 60.0, nullptr, &im, &re, &names);
    ASSERT_EQ(matrix.Size(), 1) << c.Name;
    const std::vector<std::string> texts = EigenTexts(*matrix.Row(1));
    for (int l = 0; l <= 7; ++l) {
      const std::string expected =
          std::isnan(c.Shown[static_cast<std::size_t>(l)]) ? "" : FormatRealWithDecimals(8, 4, c.Shown[static_cast<std::size_t>(l)]);
      EXPECT_EQ(texts[static_cast<std::size_t>(l)], expected) << c.Name << ", column " << l;
      bool valid = true;
      matrix.Row(1)->SGGetValue(tsfield::RealEigenvalue, l, 0, valid);
      EXPECT_EQ(valid, !expected.empty()) << c.Name << ", column " << l;
    }
  }
}

// A 1 Hz pair damped at 0.5 1/s beside a real mode at -2, coupled through the third state.
TEST(TSEigenMatrixTest, ThePairOfAComplexModeSharesItsParticipationFactors) {
  const std::vector<std::string> names{"Machine Angle", "Machine Speed w", "Exciter Efd"};
  auto matrix = TTSEigenMatrix::CreateWithEigenvalues(
      Matrix({{-0.5, kTwoPi, 0.3}, {-kTwoPi, -0.5, 0.0}, {0.0, 0.4, -2.0}}), 50.0, names);
  ASSERT_EQ(matrix->Size(), 3);
  EXPECT_EQ(matrix->NominalFrequency(), 50.0);
  int pair = 0;
  for (int k = 1; k <= 3; ++k) {
    const TTSEigenMatrixRow& row = *matrix->Row(k);
    EXPECT_EQ(row.RowName, names[static_cast<std::size_t>(k - 1)]);
    EXPECT_EQ(row.SGGetField(tsfield::EigenMatrixRow, 0, 0, 0), row.RowName);
    ASSERT_NE(row.ParticipationFactors, nullptr);
    ASSERT_EQ(row.ParticipationFactors->Count(), 3);
    if (row.EigenImag == 0.0) continue;
    // The first row of the pair, then its conjugate with the same factors.
    if (pair++ == 0) {
      const TTSEigenMatrixRow& next = *matrix->Row(k + 1);
      EXPECT_NEAR(next.EigenImag, -row.EigenImag, 1e-12);
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(row.SGGetField(tsfield::EigenPartFactMag, i, 8, 4), next.SGGetField(tsfield::EigenPartFactMag, i, 8, 4))
            << i;
        EXPECT_DOUBLE_EQ(row.ParticipationFactors->Get(i), next.ParticipationFactors->Get(i)) << i;
      }
    }
  }
  EXPECT_EQ(pair, 2);
  // The matrix entries by row and column, 0 outside; headers are the state names.
  EXPECT_EQ(matrix->Row(1)->SGGetField(tsfield::EigenMatrixValue, 3, 8, 4), FormatRealWithDecimals(8, 4, 0.3));
  EXPECT_EQ(matrix->Row(3)->SGGetField(tsfield::EigenMatrixValue, 2, 8, 4), FormatRealWithDecimals(8, 4, 0.4));
  EXPECT_EQ(matrix->Row(3)->SGGetField(tsfield::EigenMatrixValue, 4, 8, 4), FormatRealWithDecimals(8, 4, 0.0));
  EXPECT_EQ(matrix->ColumnHeader(tsfield::EigenMatrixValue, 2), "Machine Speed w");
  EXPECT_EQ(matrix->ColumnHeader(tsfield::EigenPartFactMag, 3), "Exciter Efd");
  EXPECT_EQ(matrix->ColumnHeader(tsfield::RealEigenvalue, 6), "Damped Period (Sec)");
  EXPECT_EQ(matrix->Row(0), nullptr);
  EXPECT_EQ(matrix->Row(4), nullptr);
}

TEST(TSEigenMatrixTest, AnEmptyStateSetHasNoRows) {
  auto empty = std::make_unique<TKyFullMatrix>("A");
  empty->SetSize(0, 0);
  auto matrix = TTSEigenMatrix::CreateWithEigenvalues(std::move(empty), 60.0, {});
  EXPECT_EQ(matrix->Size(), 0);
  EXPECT_EQ(matrix->Row(1), nullptr);
  TTSEigenMatrix none(nullptr, 60.0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(none.Size(), 0);
  EXPECT_EQ(none.Entry(1, 1), 0.0);
}

}  // namespace
}  // namespace ky
