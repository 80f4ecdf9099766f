#include "foundation/NumberFormat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "foundation/LocaleSettings.h"

using namespace ky;

namespace number_format_test {

TFormatSettings CommaLocale() {
  TFormatSettings s;
  s.DecimalSeparator = ',';
  s.ThousandSeparator = '.';
  return s;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct RealCase {
  int Width;
  int Decimals;
  double Value;
  const char* Expected;
};


TEST(NumberFormat, FormatRealWithDecimalsTable) {
  const std::vector<RealCase> cases = {
      {8, 2, 3.14159, "    3.14"},
      {-8, 2, 3.14159, "3.14    "},
      {3, 2, 1234.5, "1234.50"},  // never cut
      {0, 2, -0.125, "-0.13"},    // half away from zero
      {0, 2, 0.125, "0.13"},
      {0, 0, 2.5, "3"},
      {0, 0, -2.5, "-3"},
      {0, 2, 2.675, "2.68"},  // binary value is just below ...675
      {0, 2, 1.005, "1.01"},
      {0, 2, 99.995, "100.00"},
      {0, 1, -0.05, "-0.1"},
      {0, 18, 1.0 / 3.0, "0.333333333333333300"},  // 16 significant digits, then zeros
      {0, 17, 0.1, "0.10000000000000000"},
      {0, 3, 1e-20, "0.000"},
      {0, 2, -0.001, "0.00"},  // no negative zero
      {0, 2, -0.0, "0.00"},
      {0, 0, 0.0, "0"},
      {0, -3, 12.7, "13"},  // negative decimals act as 0
      {0, 2, kInf, "INF"},
      {0, 2, -kInf, "-INF"},
      {0, 2, kNaN, "NAN"},
      {0, 2, -kNaN, "-NAN"},
      {6, 1, kInf, "   INF"},
      {-6, 1, -kInf, "-INF  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Width << "," << c.Decimals << "," << c.Value);
    EXPECT_EQ(FormatRealWithDecimals(c.Width, c.Decimals, c.Value), c.Expected);
  }
}

TEST(NumberFormat, FormatRealWithDecimalsBeyondSixteenDigitsIsScientific) {
  const std::string s = FormatRealWithDecimals(0, 2, 123456789012345678.0);
  EXPECT_NE(s.find('E'), std::string::npos) << s;
  EXPECT_EQ(s.rfind("1.23456789012345", 0), 0u) << s;
  // Sixteen integer digits still come out in fixed notation.
  EXPECT_EQ(FormatRealWithDecimals(0, 1, 1234567890123456.0), "1234567890123456.0");
}

TEST(NumberFormat, SeparatorFollowsLocaleOrDot) {
  TScopedFormatSettings comma(CommaLocale());
  EXPECT_EQ(FormatRealWithDecimals(6, 2, 3.14159), "  3,14");
  EXPECT_EQ(FormatRealWithDecimalsDot(6, 2, 3.14159), "  3.14");
  EXPECT_EQ(FormatRealWithDecimalsDot(-6, 2, -0.125), "-0.13 ");
  EXPECT_EQ(FormatRealStr(10, 5, 3.14159), "   3.14159");
  EXPECT_EQ(FormatRealFixedPrecision(8, 3, 3.14159), "   3,142");
  EXPECT_EQ(ComplexToStr(0, 1, 1.5, -2.5), "1,5 - j2,5");
}

TEST(NumberFormat, FormatRealStrForTextFiles) {
  const std::vector<RealCase> cases = {
      {10, 5, 3.14159, "   3.14159"},
      {7, 5, -1.5, "-1.50000"},  // not cut
      {5, 1, -2.25, " -2.3"},
      {5, 1, 0.0, "  0.0"},
      {-5, 1, 1.0, "1.0"},
      {0, 0, 1e20, "100000000000000000000"},  // fixed notation, digits past 16 are 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Width << "," << c.Decimals << "," << c.Value);
    EXPECT_EQ(FormatRealStr(c.Width, c.Decimals, c.Value), c.Expected);
  }
}

TEST(NumberFormat, FormatRealFixedPrecisionLimitsSignificantDigits) {
  const std::vector<RealCase> cases = {
      {8, 3, 3.14159, "   3.142"},
      {3, 3, 3.14159, "3.140"},  // three significant digits, then zeros
      {5, 2, -2.675, "-2.68"},
      {6, 1, 12.25, "  12.3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Width << "," << c.Decimals << "," << c.Value);
    EXPECT_EQ(FormatRealFixedPrecision(c.Width, c.Decimals, c.Value), c.Expected);
  }
  // An integer part longer than the width goes to scientific notation.
  EXPECT_NE(FormatRealFixedPrecision(3, 0, 12345.0).find('E'), std::string::npos);
}

TEST(NumberFormat, FormatRealAutoDecimalsTable) {
  struct Case {
    int Width;
    int Decimals;
    bool Trim;
    double Value;
    const char* Expected;
  };
  const std::vector<Case> cases = {
      {8, 2, false, 3.14159, "    3.14"},
      {8, 2, false, 0.0123456, "    0.012"},  // two significant decimals: width grows
      {6, 3, false, 12345.678, " 12346"},     // decimals give way to the integer part
      {6, 3, false, -12345.678, "-12346"},    // one more place for the sign
      {8, 1, false, 123.456, "   123.5"},
      {8, 3, true, 2.5, "   2.5"},
      {8, 3, true, 2.0, "   2"},
      {8, 3, true, 0.0, "   0"},
      {4, 2, true, 1.2e10, "1.2E+10"},  // scientific text keeps its exponent
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Width << "," << c.Decimals << "," << c.Value);
    EXPECT_EQ(FormatRealAutoDecimals(c.Width, c.Decimals, c.Trim, c.Value), c.Expected);
  }
}

TEST(NumberFormat, FormatRealAutoDecimalsTrimsUnderCommaLocale) {
  TScopedFormatSettings comma(CommaLocale());
  EXPECT_EQ(FormatRealAutoDecimals(8, 3, true, 2.5), "   2,5");
  EXPECT_EQ(FormatRealAutoDecimals(8, 3, true, 2.0), "   2");
  EXPECT_EQ(FormatRealAutoDecimals(8, 3, false, 2.5), "   2,500");
}

TEST(NumberFormat, IntegerPartWidthCountsSignAndDigits) {
  const std::vector<std::pair<double, int>> cases = {
      {0, 0},       {0.5, 0},     {1, 1},       {9.9, 1},     {10, 2},       {9999, 4},
      {10000, 5},   {12345, 5},   {100000, 6},  {99999.5, 5}, {-0.5, 1},     {-1, 2},
      {-9.5, 2},    {-10, 3},     {-9999, 5},   {-10000, 6},  {-100000, 7},  {-12345, 6},
  };
  for (const auto& [value, width] : cases) EXPECT_EQ(IntegerPartWidth(value), width) << value;
}

TEST(NumberFormat, FormatRealFitWidthTable) {
  struct Case {
    int Width;
    bool KeepZero;
    bool BlankIfZero;
    double Value;
    const char* Expected;
  };
  const std::vector<Case> cases = {
      {8, false, false, 0.25, ".25     "},
      {8, true, false, 0.25, "0.25    "},
      {8, false, false, -0.25, "-.25    "},
      {8, false, false, 123.5, "123.5   "},
      {8, false, false, -123.5, "-123.5  "},
      {6, false, true, 0.0000001, "      "},
      {6, false, false, 0.0000001, ".0    "},
      {8, false, false, 0.0, ".0      "},
      {5, false, false, 1234.0, "1234."},  // separator marks a real
      {4, false, false, 1234.0, "1234"},
      {3, false, false, 123456.0, "123456"},  // wider, not cut
      {8, false, false, 100000.0, "100000.0"},  // exact power of ten keeps the width
      {8, false, false, -10000.0, "-10000.0"},
      {4, false, false, 9.999, "10.0"},  // rounding up keeps the width
      {4, false, false, 0.9999, "1.0 "},
      {7, false, false, 3.14159265, "3.14159"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Width << "," << c.KeepZero << "," << c.BlankIfZero
                                      << "," << c.Value);
    EXPECT_EQ(FormatRealFitWidth(c.Width, c.KeepZero, c.BlankIfZero, c.Value), c.Expected);
  }
}

TEST(NumberFormat, FormatRealFitWidthUnderCommaLocale) {
  TScopedFormatSettings comma(CommaLocale());
  EXPECT_EQ(FormatRealFitWidth(8, false, false, 0.25), ",25     ");
  EXPECT_EQ(FormatRealFitWidth(5, false, false, 1234.0), "1234,");
}

TEST(NumberFormat, RoundToSignificantDigits) {
  EXPECT_DOUBLE_EQ(RoundToSignificantDigits(3, 0.000123456), 0.000123);
  EXPECT_DOUBLE_EQ(RoundToSignificantDigits(3, -0.000123456), -0.000123);
  EXPECT_DOUBLE_EQ(RoundToSignificantDigits(2, 1234.5), 1234.0);  // never to tens
  EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1, 2.5), 2.0);         // halves to even
  EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1, 3.5), 4.0);
  EXPECT_DOUBLE_EQ(RoundToSignificantDigits(4, 3.14159), 3.142);
  EXPECT_EQ(RoundToSignificantDigits(5, 0.0), 0.0);
  // A scale factor that overflows leaves a tiny value as it is instead of NaN.
  EXPECT_EQ(RoundToSignificantDigits(16, 1e-300), 1e-300);
}

TEST(NumberFormat, PowerOfTen) {
  const double exact[] = {0.00001, 0.0001, 0.001, 0.01, 0.1, 1, 10, 100, 1000, 10000};
  for (int n = -5; n <= 4; ++n) EXPECT_EQ(PowerOfTen(n), exact[n + 5]) << n;
  EXPECT_DOUBLE_EQ(PowerOfTen(6), 1e6);
  EXPECT_DOUBLE_EQ(PowerOfTen(-7), 1e-7);
}

TEST(NumberFormat, ComplexToStr) {
  EXPECT_EQ(ComplexToStr(-8, 3, 1.5, -2.25), "1.500 - j2.250   ");
  EXPECT_EQ(ComplexToStr(8, 2, -1.0, 2.0), "-1.00 + j    2.00");
  EXPECT_EQ(ComplexToStr(0, 1, 0.0, 0.0), "0.0 + j0.0");
}

TEST(NumberFormat, IntegersAndBooleans) {
  EXPECT_EQ(IntToStrWidth(42, 5), "   42");
  EXPECT_EQ(IntToStrWidth(42, -5), "42");
  EXPECT_EQ(IntToStrWidth(123456, 3), "123456");
  EXPECT_EQ(IntToStrWidth(-42, 5), "  -42");
  EXPECT_EQ(LongIntToStrWidth(7, 3), "  7");
  EXPECT_EQ(IntToStrZeroPad(7, 3), "007");
  EXPECT_EQ(IntToStrZeroPad(-7, 3), "-07");
  EXPECT_EQ(IntToStrZeroPad(1234, 2), "1234");
  EXPECT_EQ(IntToStrZeroPad(INT_MIN, 3), "-2147483648");
  EXPECT_EQ(IntToStrPadChar(42, '0', 6), "000042");
  EXPECT_EQ(IntToStrPadChar(-42, '0', 6), "000-42");
  EXPECT_EQ(BoolToStrWidth(true, 3), "  1");
  EXPECT_EQ(BoolToStrWidth(false, 0), "0");
}

TEST(NumberFormat, LeftJustifyTextTable) {
  struct Case {
    const char* Text;
    int Len;
    const char* Expected;
  };
  const std::vector<Case> cases = {
      {"  ab  ", 5, "ab   "}, {"  ab  ", 0, "ab"},   {"abcdef", 3, "abcdef"},
      {"\t", 4, "    "},      {"", 2, "  "},         {"ab   ", 4, "ab  "},
      {"\tab ", 0, "\tab"},   {" \r\n ", 1, " "},    {"a b", 0, "a b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.Text << "\"," << c.Len);
    EXPECT_EQ(LeftJustifyText(c.Text, c.Len), c.Expected);
  }
  EXPECT_EQ(WideLeftJustifyText(u"  \u00e9b  ", 4), u"\u00e9b  ");
  EXPECT_EQ(WideLeftJustifyText(u"\t", 2), u"  ");
}

TEST(NumberFormat, ColumnTexts) {
  EXPECT_EQ(RightJustifyText("  ab ", 5), "   ab");
  EXPECT_EQ(RightJustifyText("abcdef", 3), "abcdef");
  EXPECT_EQ(TrimmedCopy("xx  ab  yy", 3, 6), "ab");
  EXPECT_EQ(TrimmedCopy("abc", 5, 2), "");
  EXPECT_EQ(FitTextToWidth("  ab", 5, true), "ab   ");
  EXPECT_EQ(FitTextToWidth("  ab", 3, false), "  a");
  EXPECT_EQ(FitTextToWidth("abcdef", 3, false), "abc");
  EXPECT_EQ(FitTextToWidth("abc", 0, false), "");
  EXPECT_EQ(Blanks(3), "   ");
  EXPECT_EQ(Blanks(-1), "");
}

TEST(NumberFormat, BlankPaddingNeverCuts) {
  EXPECT_EQ(BlankPadLeft("12", 5), "   12");
  EXPECT_EQ(BlankPadRight("12", 5), "12   ");
  EXPECT_EQ(BlankPadLeft("123456", 3), "123456");
  EXPECT_EQ(BlankPadRight("123456", 3), "123456");
  EXPECT_EQ(BlankPadLeft("ab", -4), "ab");
  EXPECT_EQ(BlankPadRight("", 0), "");
}
}  // namespace number_format_test

namespace number_format_test {

// The text files are written with: every finite double comes back bit for bit, through every
// formatter that takes the round-trip decimals.
TEST(NumberFormat, RoundTripTextGivesTheSameDoubleBack) {
  EXPECT_EQ(FormatRealRoundTrip(0.00176), "0.00176");
  EXPECT_EQ(FormatRealRoundTrip(-0.0), "0");
  EXPECT_EQ(FormatRealRoundTrip(1.5e-7), "1.5e-07");
  EXPECT_EQ(FormatRealRoundTrip(kInf), "INF");
  EXPECT_EQ(FormatSingleRoundTrip(0.1F), "0.1");
  EXPECT_EQ(FormatSingleRoundTrip(-0.0F), "0");
  EXPECT_EQ(FormatSingleRoundTrip(1e-7F), "1e-07");
  EXPECT_EQ(FormatSingleRoundTrip(-std::numeric_limits<float>::infinity()), "-INF");
  // Singles are read as doubles and rounded: every one comes back bit for bit.
  std::mt19937 singles(7);
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t bits = singles();
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = FormatSingleRoundTrip(value);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(static_cast<float>(back), value) << text;
  }
  EXPECT_EQ(FormatRealWithDecimalsDot(8, KyRoundTripDecimals, 1.02217), " 1.02217");
  EXPECT_EQ(FormatRealAutoDecimals(0, KyRoundTripDecimals, true, 0.1 + 0.2), "0.30000000000000004");
  {
    TScopedFormatSettings comma(CommaLocale());
    EXPECT_EQ(FormatRealWithDecimals(0, KyRoundTripDecimals, 2.5), "2,5");
  }
  std::mt19937_64 random(76);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = FormatRealWithDecimalsDot(0, KyRoundTripDecimals, value);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(back, value) << text;
  }
}

}  // namespace number_format_test

namespace number_format_test {

// A number kept as a single and shown times a scale is written as the shortest text that,
// read back and taken through the same scale, is that single again: typed values come back as
// typed, through the power base, through a scale the writer knows and through one it does not.
TEST(NumberFormat, ASingleShownTimesAScaleIsWrittenAsItWasTyped) {
  struct TRow {
    float Stored;
    double Scale;
    const char* Text;
  };
  const TRow rows[] = {
      {0.00176F, 1, "0.00176"}, {0.2F, 100, "20"}, {0.9F, 100, "90"}, {99.99F, 100, "9999"},
      {-0.1095F, 100, "-10.95"}, {1e-9F, 100, "1e-07"}, {0.0F, 100, "0"}, {2.5F, 0, "2.5"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Text);
    EXPECT_EQ(FormatScaledSingleRoundTrip(row.Stored, row.Scale), row.Text);
    const double scale = row.Scale == 0 ? 1 : row.Scale;
    EXPECT_EQ(FormatShownSingleRoundTrip(static_cast<double>(row.Stored) * scale, 100), row.Text);
  }
  // A transformer's value on its own base, a scale the writer does not know: the text stays
  // within the single's rounding, ten digits where the double would take twenty.
  EXPECT_EQ(FormatShownSingleRoundTrip(static_cast<double>(static_cast<float>(0.00176 * 1.21)) / 1.21, 0),
            "0.0017599999");
  // A field whose objects keep some values as doubles: a double that is no single through
  // the scales the writer knows keeps the double's text.
  EXPECT_EQ(FormatShownSingleRoundTrip(30.123456789012345, 100), FormatRealRoundTrip(30.123456789012345));
  // Every single comes back through each scale, whether the writer knows it (1, the base
  // given) or not (a ratio of bases, given as 0).
  std::mt19937 random(153);
  std::uniform_real_distribution<float> magnitude(-30, 30);
  for (const auto& [scale, known] : {std::pair{1.0, 100.0}, std::pair{100.0, 100.0}, std::pair{1000.0, 1000.0},
                                     std::pair{1.21, 0.0}, std::pair{0.37, 0.0}}) {
    for (int i = 0; i < 5000; ++i) {
      const auto stored = static_cast<float>(std::ldexp(1.0 + (random() % 1000000) / 1e6, static_cast<int>(magnitude(random))));
      double back = 0;
      const std::string scaled = FormatScaledSingleRoundTrip(stored, scale);
      std::from_chars(scaled.data(), scaled.data() + scaled.size(), back);
      ASSERT_EQ(static_cast<float>(back / scale), stored) << scaled << " at scale " << scale;
      const std::string shown = FormatShownSingleRoundTrip(static_cast<double>(stored) * scale, known);
      std::from_chars(shown.data(), shown.data() + shown.size(), back);
      ASSERT_EQ(static_cast<float>(back / scale), stored) << shown << " at scale " << scale;
      ASSERT_TRUE(TextReadsBackToScaledSingle(" " + scaled + " ", stored, scale));
    }
  }
}

}  // namespace number_format_test

// A free-format file field keeps its record form's decimals only when they give the value held
// back: a double by its own digits, a single by rounding to it, a per-unit single written times
// the MVA base by rounding the text divided by the base; otherwise the exact text. An angle
// held in radians takes the degrees the reader's conversion gives those radians back from.
TEST(NumberFormat, FileFieldsReadBackToTheValueHeld) {
  struct TRow {
    double Value;
    const char* Fixed;
    double Scale;
    bool ReadsBack;
    const char* Exact;
  };
  const TRow rows[] = {
      {0.5, "0.50000", 1, true, "0.5"},
      {1.0123456789, "1.01235", 1, false, "1.0123456789"},
      {static_cast<double>(0.1F), "0.10000", 1, true, "0.1"},
      {static_cast<double>(1.02F), "1.02000", 1, true, "1.02"},
      {static_cast<double>(0.4494F) * 100, "44.9", 100, false, "44.94"},
      {static_cast<double>(0.4494F) * 100, "44.940", 100, true, "44.94"},
      {static_cast<double>(0.15F) * 100, "15.000", 100, true, "15"},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Fixed);
    EXPECT_EQ(FixedTextReadsBack(r.Fixed, r.Value, r.Scale), r.ReadsBack);
    EXPECT_EQ(ExactRealText(r.Value, r.Scale), r.Exact);
  }
  // A double that is not a single keeps its own digits even where a single's would do.
  EXPECT_FALSE(FixedTextReadsBack("1.04000", 1.0399999618530273 + 1e-12));
  const double radians = -4.55 * std::numbers::pi / 180;
  const auto back = [radians](double degrees) { return degrees * std::numbers::pi / 180 == radians; };
  EXPECT_EQ(ShortestTextAccepted(radians * 180 / std::numbers::pi, back), "-4.55");
}
