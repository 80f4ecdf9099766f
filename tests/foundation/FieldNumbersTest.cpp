// The strict reading of numbers in text files: what counts as a number, what is garbage,
// and the error text that names the place.
#include "foundation/FieldNumbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ky {
namespace field_numbers_test {

// Value is empty when the text must be refused, so a single comparison covers accepted and refused
// texts.
struct TRealCase {
  std::string Text;
  std::optional<double> Value;
};

TEST(FieldNumbers, OnlyWholeNumberTextsAreNumbers) {
  // The text with an embedded NUL is built with an explicit length of 6; without it the string
  // would stop at the NUL and leave "0.0", a valid number.
  const TRealCase cases[] = {
      {"0.0424", 0.0424},  {" -1.5e-3\t", -1.5e-3}, {"+7", 7.0},        {"5.", 5.0},   {".25", 0.25},
      {"1E+02", 100.0},    {"0.0x24", std::nullopt}, {"abc", std::nullopt}, {"0.9.71", std::nullopt},
      {std::string("0.0\0" "24", 6), std::nullopt},  {"3x", std::nullopt},   {"", std::nullopt},
      {"  ", std::nullopt}, {"-", std::nullopt},     {"1e", std::nullopt},   {"1e999", std::nullopt},
      {"inf", std::nullopt}, {"NaN", std::nullopt},  {"0x1A", std::nullopt}, {"1,5", std::nullopt},
      {"1 2", std::nullopt}, {"--1", std::nullopt},
  };
  for (const TRealCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(StrictRealText(c.Text), c.Value);
  }
}

TEST(FieldNumbers, IntegersTakeWholeRealsAndRefuseFractionsAndOverflow) {
  EXPECT_EQ(StrictIntText(" 42 "), 42);
  EXPECT_EQ(StrictIntText("-7"), -7);
  EXPECT_EQ(StrictIntText("3.0"), 3);
  EXPECT_EQ(StrictIntText("1e2"), 100);
  EXPECT_EQ(StrictIntText("3x"), std::nullopt);
  EXPECT_EQ(StrictIntText("2.5"), std::nullopt);
  // One above the largest 32-bit value is refused, while the lowest value, -2147483648, still
  // fits.
  EXPECT_EQ(StrictIntText("2147483648"), std::nullopt);
  EXPECT_EQ(StrictIntText("-2147483648"), INT32_MIN);
}

TEST(FieldNumbers, ABlankFieldTakesItsDefaultUnlessRequiredAndGarbageNamesItsPlace) {
  // The field index counts from 0, so index 4 appears as "field 5" in the messages.
  const TFieldPlace place{"case.raw", 12, "branch", FieldPositionName(4, "X")};
  std::string error;
  EXPECT_EQ(ReadRealField("  ", 9.5, place, error), 9.5);
  EXPECT_EQ(ReadIntField("", 3, place, error), 3);
  EXPECT_TRUE(error.empty());
  // With the last argument true an empty field still returns the default, but it also sets the
  // error.
  EXPECT_EQ(ReadRealField("", 9.5, place, error, true), 9.5);
  EXPECT_EQ(error, "case.raw, line 12: branch record, field 5 (X) is empty; it must hold a number.");
  // Without this reset the earlier message would stay, because a later error does not replace an
  // earlier one.
  error.clear();
  EXPECT_EQ(ReadRealField(std::string("0.0\0" "24", 6), 1.0, place, error), 1.0);
  EXPECT_EQ(error, "case.raw, line 12: branch record, field 5 (X): \"0.0\\x0024\" is not a number.");
  // The first error of a read is kept.
  ReadIntField("zz", 0, {"case.raw", 13, "bus", "field 1"}, error);
  EXPECT_NE(error.find("line 12"), std::string::npos);
}

}  // namespace field_numbers_test
}  // namespace ky
