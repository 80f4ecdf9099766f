#include "foundation/ExtendedReal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ky {
namespace extended_real_test {

struct TCase {
  long double Value;
  TKyExtendedBytes Bytes;
};

// Bytes worked out by hand: 3600 = 1.7578125 x 2^11 (exponent 16383 + 11 = 0x400A,
// mantissa 3600 << 52 = 0xE1 in the top byte); 86400 = 0x15180 x 2^0 (exponent 0x400F,
// mantissa 0xA8C0 in the top two bytes).
TEST(ExtendedRealTest, KnownValuesBothWays) {
  const TCase cases[] = {
      {0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00}},
      {1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {-2.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}},
      {3600.0L, {0, 0, 0, 0, 0, 0, 0, 0xE1, 0x0A, 0x40}},
      {86400.0L, {0, 0, 0, 0, 0, 0, 0xC0, 0xA8, 0x0F, 0x40}},
      {0.5L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(LongDoubleToExtendedBytes(c.Value), c.Bytes) << static_cast<double>(c.Value);
    EXPECT_EQ(ExtendedBytesToLongDouble(c.Bytes), c.Value) << static_cast<double>(c.Value);
  }
}

TEST(ExtendedRealTest, RoundTripsDoublesAndSpecials) {
  for (double v : {0.1, -1234.5678, 1e-300, 6.02e23, 4.9e-324, -0.0}) {
    const long double back = ExtendedBytesToLongDouble(LongDoubleToExtendedBytes(v));
    EXPECT_EQ(static_cast<double>(back), v);
    EXPECT_EQ(std::signbit(back), std::signbit(v));
  }
  EXPECT_TRUE(std::isinf(ExtendedBytesToLongDouble(
      LongDoubleToExtendedBytes(std::numeric_limits<long double>::infinity()))));
  EXPECT_TRUE(std::isnan(ExtendedBytesToLongDouble(
      LongDoubleToExtendedBytes(std::numeric_limits<long double>::quiet_NaN()))));
  // The smallest denormal of the format.
  const TKyExtendedBytes tiny{1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(LongDoubleToExtendedBytes(ExtendedBytesToLongDouble(tiny)), tiny);
}

}  // namespace extended_real_test
}  // namespace ky
