// The printing options window's rules: margins back into the options, the DPI entry, and
// the multi-page grid's cells under a click.
#include "oneline/PrintOptionsEdits.h"

#include <gtest/gtest.h>

#include "oneline/WindowRecords.h"

namespace ky::print_options_edits_test {

TEST(PrintOptionsEditsTest, MarginsAreStoredInInchesAndAnEntryThatIsNoNumberKeepsTheRest) {
  struct Case {
    const char *x, *y;
    int units;
    bool ok;
    float marginX, marginY, inchesX, inchesY;
  };
  // The stored options start at 0.5 / 0.5 inches.
  const Case cases[] = {
      {"2.54", "5.08", 1, true, 2.54F, 5.08F, 1.0F, 2.0F},
      {"0.5", " 1 ", 0, true, 0.5F, 1.0F, 0.5F, 1.0F},
      {"", "0", 0, true, 0.0F, 0.0F, 0.0F, 0.0F},
      {"1", "wide", 0, false, 1.0F, 0.5F, 1.0F, 0.5F},       // the vertical keeps its value
      {"wide", "2", 0, false, 0.5F, 0.5F, 0.5F, 0.5F},       // reading stops at the first
  };
  for (const Case& c : cases) {
    TPrintOptions options;
    EXPECT_EQ(StorePrintMargins(options, c.x, c.y, c.units), c.ok) << c.x << " " << c.y;
    EXPECT_FLOAT_EQ(options.MarginX, c.marginX) << c.x;
    EXPECT_FLOAT_EQ(options.MarginY, c.marginY) << c.y;
    EXPECT_FLOAT_EQ(options.MarginXInches, c.inchesX) << c.x;
    EXPECT_FLOAT_EQ(options.MarginYInches, c.inchesY) << c.y;
    EXPECT_EQ(options.MarginUnits, c.units);
  }
  EXPECT_EQ(PrintMarginText(0.5F), "0.50");
  EXPECT_EQ(PrintMarginText(2.54F), "2.54");
}

TEST(PrintOptionsEditsTest, ADpiThatIsNoWholeNumberAboveZeroGoesBackToTheLastValidOne) {
  EXPECT_EQ(PrintDpiFromText("300", 96), 300);
  EXPECT_EQ(PrintDpiFromText(" 150 ", 96), 150);
  for (const char* bad : {"0", "-5", "72.5", "", "dpi", "12x"}) EXPECT_EQ(PrintDpiFromText(bad, 96), 96) << bad;
}

TEST(PrintOptionsEditsTest, AClickOnThePicturePicksTheCellBeneathIt) {
  // Grid size 3 over 300 pixels: x 299 is column C, x 100 column B.
  EXPECT_EQ(PrintGridCell(299, 3, 300), 2);
  EXPECT_EQ(PrintGridCell(100, 3, 300), 1);
  EXPECT_EQ(PrintGridCell(99, 3, 300), 0);
  EXPECT_EQ(PrintGridCell(300, 3, 300), 2);  // the edge itself stays in the last cell
  EXPECT_EQ(PrintGridEdge(1, 3, 100), 33);
  EXPECT_EQ(PrintGridEdge(2, 3, 100), 67);
  EXPECT_EQ(PrintGridEdge(3, 3, 100), 100);
  EXPECT_EQ(PrintRegionCaption(1, 2), "B-3");
}

}  // namespace ky::print_options_edits_test
