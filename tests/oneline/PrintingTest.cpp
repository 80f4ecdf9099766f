// The print plan: the pages of the page grid in print order with their centres, a page's
// scale and place on the paper, and the title block's columns.
#include <gtest/gtest.h>

#include "oneline/Printing.h"
#include "oneline/WindowRecords.h"

namespace ky::printing_test {

TEST(PrintingTest, AGridOfTwoPrintsRowsOfColumnsEachAQuarterOfTheView) {
  TPrintOptions options;
  options.GridSize = 2;
  const std::vector<TOnelinePrintPage> pages = OnelinePrintPages(options, 0, 100, 0, 60);
  ASSERT_EQ(pages.size(), 4u);
  std::vector<std::string> labels;
  for (const auto& p : pages) labels.push_back(p.Label);
  EXPECT_EQ(labels, (std::vector<std::string>{"A-1", "B-1", "A-2", "B-2"}));
  // Quarters of the view: top-left first.
  EXPECT_DOUBLE_EQ(pages[0].CenterX, 25);
  EXPECT_DOUBLE_EQ(pages[0].CenterY, 45);
  EXPECT_DOUBLE_EQ(pages[3].CenterX, 75);
  EXPECT_DOUBLE_EQ(pages[3].CenterY, 15);

  // Only row 1 (the second), column 0.
  for (auto& column : options.PrintPage) column.fill(false);
  options.PrintPage[0][1] = true;
  const std::vector<TOnelinePrintPage> one = OnelinePrintPages(options, 0, 100, 0, 60);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].Label, "A-2");
  EXPECT_EQ(options.SelectedPageCount(), 1);
}

TEST(PrintingTest, ProportionalPagesFillTheWidthAndCentreVertically) {
  TPrintOptions options;  // half-inch margins, proportional, no title
  // A 1100 x 850 landscape page at 100 dpi; a wide 500 x 100 picture.
  const TOnelinePageLayout wide = OnelineScaledPageLayout(options, 1100, 850, 100, 100, 500, 100, 12);
  EXPECT_DOUBLE_EQ(wide.Kx, 200);
  EXPECT_DOUBLE_EQ(wide.Ky, 200);
  EXPECT_EQ(wide.Left, 50);
  EXPECT_EQ(wide.Width, 1000);
  EXPECT_EQ(wide.Top, 50 + (750 - 200) / 2);
  EXPECT_EQ(wide.PageRect.Right, 1050);
  // Fit to page stretches each way; a title block of six font heights joins the height.
  options.Scaling = 1;
  options.PrintTitleBar = true;
  const TOnelinePageLayout fit = OnelineScaledPageLayout(options, 1100, 850, 100, 100, 500, 100, 10);
  EXPECT_EQ(fit.TitleHeight, 60);
  EXPECT_DOUBLE_EQ(fit.Ky, 750 * 100.0 / 160);
  EXPECT_EQ(fit.Top, 50);
}

TEST(PrintingTest, OnePageHasThreeTitleColumnsAndSeveralAFourth) {
  EXPECT_EQ(OnelineTitleColumnEdges(1000, 50, 0.25, 0.5, 0.15, false), (std::vector<int>{50, 300, 800}));
  EXPECT_EQ(OnelineTitleColumnEdges(1000, 50, 0.25, 0.5, 0.15, true), (std::vector<int>{50, 300, 800, 950}));
}

}  // namespace ky::printing_test
