// The built-in line-parameter calculator against hand computations of a few common lines:
// per-mile X = w 2e-7 ln(GMD/GMR) 1609.344, B = w 2 pi e0 / ln(GMD/r) 1609.344 (bundles by
// their equivalent radii), per unit on kV^2/MVA, rating A = sqrt(3) kV I n.
#include <gtest/gtest.h>

#include "foundation/StringClass.h"
#include "network/branches/BuiltInLineParameterCalculator.h"

namespace ky {
namespace builtin_line_calculator_test {

struct TLineCase {
  const char16_t* Conductor;
  const char16_t* Tower;
  double KV, Length;
  int Unit;
  double R, X, B, RatingA;  // worked out by hand
};

TEST(BuiltInLineParameterCalculatorTest, CommonLinesMatchTheirHandComputations) {
  const TLineCase cases[] = {
      {u"Drake", u"25 25 50", 345, 100, 0, 1.078765e-02, 6.864396e-02, 6.156561e-01, 537.802},
      {u"ACSR cardinal", u"7.6, 7.6, 15.2 m bundle 2 0.45", 345, 80, 1, 2.276142e-03, 2.462003e-02, 4.202504e-01,
       1207.066},
      {u"Hawk", u"20", 138, 30, 1, 2.075153e-02, 7.767449e-02, 1.893850e-02, 157.755},
      {u"Bluebird", u"45 45 90 ft bundle 4 1.5", 765, 150, 0, 3.300013e-04, 1.354577e-02, 6.890764e+00, 8533.122},
  };
  TBuiltInLineParameterCalculator calculator;
  for (const TLineCase& c : cases) {
    TLineParameterRequest request;
    request.ConductorType = c.Conductor;
    request.TowerConfiguration = c.Tower;
    request.KV = -c.KV;  // a new line's voltage comes negative
    request.Length = c.Length;
    request.LengthUnit = c.Unit;
    request.PowerBase = 100;
    request.RatingsMVA = {1, 2, 3, 4, 5, 6, 7, 8};
    std::string error;
    const auto r = calculator.Calculate(request, error);
    ASSERT_TRUE(r) << error;
    EXPECT_NEAR(r->R / c.R, 1, 1e-5) << WideToUTF8(c.Tower);
    EXPECT_NEAR(r->X / c.X, 1, 1e-5) << WideToUTF8(c.Tower);
    EXPECT_NEAR(r->B / c.B, 1, 1e-5) << WideToUTF8(c.Tower);
    EXPECT_EQ(r->G, 0);
    EXPECT_EQ(r->Length, c.Length);
    EXPECT_EQ(r->LengthUnit, c.Unit);
    ASSERT_EQ(r->Ratings.size(), 8U);
    EXPECT_NEAR(r->Ratings[0], c.RatingA, 1e-2) << WideToUTF8(c.Tower);
    EXPECT_EQ(r->Ratings[7], 8);  // the other ratings stay as given
    EXPECT_TRUE(CheckLineParameterResult(*r, c.Unit, error)) << error;
  }
}

TEST(BuiltInLineParameterCalculatorTest, RefusesWhatItCannotComputeSayingWhy) {
  struct TBad {
    const char16_t* Conductor;
    const char16_t* Tower;
    double Length;
    const char* Reason;
  };
  const TBad bad[] = {
      {u"Kiwi", u"25 25 50", 10, "not in the conductor table"},
      {u"Drake", u"H-frame", 10, "gives no phase spacing"},
      {u"Drake", u"25 25", 10, "gives no phase spacing"},
      {u"Drake", u"25 0 50", 10, "gives no phase spacing"},
      {u"Drake", u"25 25 50 bundle 5 1.5", 10, "2, 3 or 4 sub-conductors"},
      {u"Drake", u"25 25 50 bundle 2", 10, "2, 3 or 4 sub-conductors"},
      {u"Drake", u"25 25 50 furlongs", 10, "gives no phase spacing"},
      {u"Drake", u"25 25 50", 0, "length above 0"},
  };
  TBuiltInLineParameterCalculator calculator;
  for (const TBad& b : bad) {
    TLineParameterRequest request;
    request.ConductorType = b.Conductor;
    request.TowerConfiguration = b.Tower;
    request.KV = 138;
    request.Length = b.Length;
    std::string error;
    EXPECT_FALSE(calculator.Calculate(request, error)) << b.Reason;
    EXPECT_NE(error.find(b.Reason), std::string::npos) << error;
  }
}

}  // namespace builtin_line_calculator_test
}  // namespace ky
