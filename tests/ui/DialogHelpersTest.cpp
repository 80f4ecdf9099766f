#include "ui/DialogHelpers.h"

#include <gtest/gtest.h>

namespace ky {
namespace dialog_helpers_test {

TEST(DialogHelpersTest, ProgressStepWrapsToTheMinimumBeforeAdding) {
  struct Case {
    int position, amount, minimum, maximum, expected;
  } cases[] = {
      {95, 10, 0, 100, 10},   // would pass 100: back to 0, then 10
      {90, 10, 0, 100, 100},  // reaches the maximum exactly
      {0, 1, 0, 100, 1},
      {50, 200, 0, 100, 100},  // a step wider than the range stays at the maximum
      {5, -10, 0, 100, 0},     // never below the minimum
      {15, 10, 10, 20, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressStepPosition(c.position, c.amount, c.minimum, c.maximum), c.expected)
        << c.position << " + " << c.amount;
  }
}

TEST(DialogHelpersTest, FolderAndPixelTexts) {
  EXPECT_EQ(BrowseStartFolder("/home/user/cases/"), "/home/user/cases");
  EXPECT_EQ(BrowseStartFolder("C:\\Cases\\"), "C:\\Cases");
  EXPECT_EQ(BrowseStartFolder("/home/user"), "/home/user");
  EXPECT_EQ(BrowseStartFolder("/"), "/");
  EXPECT_EQ(BrowseStartFolder(""), "");

  EXPECT_EQ(JpegPixelSizeText(1.5, 300), "  450");
  EXPECT_EQ(JpegPixelSizeText(1.5, 200), "  300");
  EXPECT_EQ(JpegPixelSizeText(1.0, 123456), "123456");
  EXPECT_EQ(JpegPixelSizeText(1.5, 0), "");
}

}  // namespace dialog_helpers_test
}  // namespace ky
