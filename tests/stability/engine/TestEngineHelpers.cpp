// Engine time arithmetic and the engine's numeric helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "stability/engine/EngineHelpers.h"

namespace ky {
namespace {

TEST(TxEngineHelpersTest, TimeArithmetic) {
  struct TRow {
    const char* name;
    TTxTime got;
    std::int32_t micros;
    std::int32_t minutes;
  };
  TTxTime borrow{-1, 2};
  const std::int32_t moved = TimeNormalize(borrow);
  EXPECT_EQ(moved, -60000000);
  const TRow rows[] = {
      {"a negative part borrows a minute", borrow, 59999999, 1},
      {"adding crosses a minute", TimeAddMicros(TTxTime{59999000, 0}, 2000), 1000, 1},
      {"subtracting borrows", TimeSubtractMicros(TTxTime{0, 1}, 1), 59999999, 0},
      {"seconds past a minute", TimeAddSecondsMicros(TTxTime{}, 61, 5), 1000005, 1},
      {"61.5 s", TimeFromSeconds(61.5), 1500000, 1},
      {"half a microsecond rounds to even", TimeFromSeconds(0.0000005), 0, 0},
      {"1.5 microseconds rounds to even", TimeFromSeconds(0.0000015), 2, 0},
      {"a rounded 60 s moves to the minute", TimeFromSeconds(59.9999999), 0, 1},
      {"seconds beyond the last minute saturate", TimeFromSeconds(7.6e98), 59999999, INT32_MAX},
      {"and before the first", TimeFromSeconds(-7.6e98), 0, INT32_MIN},
      {"multiply", TimeMultiply(TTxTime{40000000, 0}, 3), 0, 2},
      {"sub", TimeSub(TTxTime{0, 2}, TTxTime{1, 0}), 59999999, 1},
  };
  for (const TRow& r : rows) {
    EXPECT_EQ(r.got.Micros, r.micros) << r.name;
    EXPECT_EQ(r.got.Minutes, r.minutes) << r.name;
  }
  std::int32_t minutes = 0;
  EXPECT_EQ(TimeDiffMicros(TTxTime{5, 1}, TTxTime{0, 0}, minutes), 60000005);
  EXPECT_EQ(minutes, 0);
  EXPECT_EQ(TimeDiffMicros(TTxTime{5, 70}, TTxTime{0, 0}, minutes), 5);
  EXPECT_EQ(minutes, 70);
  bool overflow = false;
  EXPECT_EQ(TimeDiffMicrosChecked(TTxTime{0, 35}, TTxTime{0, 0}, overflow), 2100000000);
  EXPECT_FALSE(overflow);
  TimeDiffMicrosChecked(TTxTime{0, 36}, TTxTime{0, 0}, overflow);
  EXPECT_TRUE(overflow);
  EXPECT_DOUBLE_EQ(TimeDiffSeconds(TTxTime{500000, 1}, TTxTime{0, 0}), 60.5);
  EXPECT_DOUBLE_EQ(TimeToSeconds(TTxTime{500000, -1}), 0.5) << "a negative minute part is ignored";
  EXPECT_EQ(TimeCompare(TTxTime{0, 1}, TTxTime{59999999, 0}), 1);
  EXPECT_EQ(TimeWholePeriods(TTxTime{250000, 0}, TTxTime{100000, 0}), 2);
  EXPECT_EQ(TimeWholePeriods(TTxTime{250000, 0}, TTxTime{}), 0);
}

TEST(TxEngineHelpersTest, NumericHelpers) {
  double r1 = 0;
  double r2 = 0;
  bool complex = false;
  SolveQuadratic(r1, r2, complex, 1, -3, 2);
  EXPECT_FALSE(complex);
  EXPECT_EQ(r1, 2.0);
  EXPECT_EQ(r2, 1.0);
  SolveQuadratic(r1, r2, complex, 1, 2, 5);
  EXPECT_TRUE(complex);
  EXPECT_EQ(r1, -1.0);
  EXPECT_EQ(r2, 2.0);
  SolveQuadratic(r1, r2, complex, 1, 2, 1);
  EXPECT_TRUE(complex) << "a double root comes as a pair";
  EXPECT_EQ(r2, 0.0);

  EXPECT_DOUBLE_EQ(ArcCosAbs(0.0), M_PI / 2);
  EXPECT_DOUBLE_EQ(ArcCosAbs(-0.5), std::acos(0.5));
  EXPECT_EQ(ArcCosAbs(1.0), 0.0);
  EXPECT_EQ(ArcCosAbs(-3.0), 0.0);

  struct TClamp {
    double value, min, max, result;
    std::uint8_t status;
  };
  for (const TClamp& c : {TClamp{2, 0, 1, 1, 1}, TClamp{1, 0, 1, 1, 1}, TClamp{0, 0, 1, 0, 2},
                          TClamp{0.5, 0, 1, 0.5, 0}, TClamp{0.5, 0.5, 0.5, 0.5, 1}}) {
    std::uint8_t status = 9;
    EXPECT_EQ(ClampWithStatus(status, c.value, c.min, c.max), c.result);
    EXPECT_EQ(status, c.status) << c.value << " in " << c.min << ".." << c.max;
  }

  int index = -1;
  EXPECT_EQ(MaxComponent({TComplex{}}, index), 0.0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(MaxComponent({TComplex{}, TComplex{1, -2}, TComplex{-3, 0.5}, TComplex{0, 3}}, index), 3.0);
  EXPECT_EQ(index, 2) << "the first of equal components";

  // d lags q by 90 degrees: the axes of rotor angle delta round-trip.
  const double delta = 0.7;
  const TComplex u{std::cos(delta), std::sin(delta)};
  double d = 0;
  double q = 0;
  NetworkToMachineAxes(u, u, d, q);
  EXPECT_NEAR(d, 0.0, 1e-15);
  EXPECT_NEAR(q, 1.0, 1e-15);
  const TComplex z{0.3, -1.2};
  NetworkToMachineAxes(u, z, d, q);
  const TComplex back = MachineAxesToNetwork(u, d, q);
  EXPECT_NEAR(back.Re, z.Re, 1e-15);
  EXPECT_NEAR(back.Im, z.Im, 1e-15);
}

}  // namespace
}  // namespace ky
