// The window's small records: print options and their title blocks, the thumbnail settings,
// the last-display record, paste changes and window sizes against the screen.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"

namespace ky::window_records_test {

using namespace ky::oneline_test;

TEST(PrintOptionsTest, ANewRecordPrintsOnePageWithHalfInchMargins) {
  TPrintOptions options;
  EXPECT_EQ(options.GridSize, 1);
  EXPECT_EQ(options.SelectedPageCount(), 1);
  // 0.5 is exact in binary, so the floats can be compared without a tolerance.
  EXPECT_EQ(options.MarginXInches, 0.5F);
  EXPECT_EQ(options.MarginYInches, 0.5F);
  EXPECT_TRUE(options.DrawBorder);
  EXPECT_FALSE(options.PrintTitleBar);
  EXPECT_FALSE(options.Date.empty());
}

// A grid of 3 has 3 x 3 = 9 pages. Clearing [0][1] leaves 8, while [5][5] lies outside the grid
// and takes nothing away.
TEST(PrintOptionsTest, PagesCountOnlyInsideTheGrid) {
  TPrintOptions options;
  options.GridSize = 3;
  options.PrintPage[0][1] = false;
  options.PrintPage[5][5] = false;
  EXPECT_EQ(options.SelectedPageCount(), 8);
  // Both indexes count from 0, so 0 gives the letter A and 9 gives the number 10.
  options.PageLetterIndex = 0;
  options.PageNumberIndex = 9;
  EXPECT_EQ(options.PageLabel(), "A-10");
}

TEST(PrintOptionsTest, TitleBlocksKeepTheDescriptionLinesAndDropBlanks) {
  TPrintOptions options;
  // A new record already has a date, so it is overwritten here; a single space counts as blank and
  // leaves the drawing block empty.
  options.Date = " ";
  options.Author = "R. Vale";
  options.FillTitleBlocks();
  EXPECT_EQ(options.OwnerBlock, std::vector<std::string>{"R. Vale"});
  EXPECT_EQ(options.DescriptionBlock.size(), 3u);
  EXPECT_TRUE(options.DrawingBlock.empty());
  double owner = 0, page = 0, drawing = 0, description = 0;
  // The measuring function is passed in; here a text is as wide as its number of characters. The
  // results are shares of the whole, so the owner block, the only one with any width, gets 1.0.
  options.TitleBlockWidths([](const std::string& t) { return static_cast<int>(t.size()); }, owner,
                           page, drawing, description);
  EXPECT_EQ(owner, 1.0);  // one page: the page block does not count
  EXPECT_EQ(page, 0.0);

  TPrintOptions empty;
  empty.Date.clear();
  empty.FillTitleBlocks();
  // With no text at all the total width is 0, and the shares must come out as 0, not as the result
  // of dividing by it. The variables still hold the first call's values, so this also shows that
  // they are overwritten.
  empty.TitleBlockWidths([](const std::string& t) { return static_cast<int>(t.size()); }, owner,
                         page, drawing, description);
  EXPECT_EQ(owner + page + drawing + description, 0.0);
}

TEST(ThumbNailViewTest, LocationAndZoomDivisor) {
  TThumbNailView view;
  view.Location = 7;
  // A location out of range falls back to 1; it is not clamped to the nearest valid value.
  view.ValidateLocation();
  EXPECT_EQ(view.Location, 1);
  EXPECT_EQ(view.ZoomDivisor(3), 4.0);
  // The zoom-out type decides how the same argument is used: 3 gave 4 before and gives 30 with
  // type 1.
  view.ZoomOutType = 1;
  EXPECT_DOUBLE_EQ(view.ZoomDivisor(3), 30.0);
}

TEST(WindowRecordsTest, LastDisplayStreamsChangeWithTheView) {
  auto window = NewWindow();
  // Each call builds a new record from the window, so the bytes show the view at that moment.
  auto bytes = [&window] {
    TKyMemoryStream stream;
    TNWinLastDisplay(*window, 0).WriteToStream(stream, true);
    return stream.Bytes();
  };
  const std::vector<std::uint8_t> before = bytes();
  EXPECT_EQ(before.size(), 52u);
  // An unchanged view must give identical bytes, otherwise the difference found below would prove
  // nothing.
  EXPECT_EQ(bytes(), before);
  window->SetXMax(150);
  EXPECT_NE(bytes(), before);
}

TEST(WindowRecordsTest, PasteChangesChainInOrder) {
  // The first pointer owns the chain through Next, and last only points at its tail. Both start
  // null, and the first call has to set both.
  std::unique_ptr<TPasteChange> first;
  TPasteChange* last = nullptr;
  AddPasteChange(first, last, nullptr, "load added", 1, "LONG");
  AddPasteChange(first, last, nullptr, "shunt added", 2, "1");
  ASSERT_TRUE(first && first->Next);
  // Identifiers are cut to two characters, so "LONG" is kept as "LO".
  EXPECT_EQ(first->Identifier, "LO");
  EXPECT_EQ(last, first->Next.get());
}

TEST(WindowRecordsTest, ScreenPercentagesRoundTripAndNeverGiveNegativeHeights) {
  double px = 0, py = 0;
  ASSERT_TRUE(SizeToScreenPercent(960, 540, 1920, 1080, px, py));
  EXPECT_EQ(px, 50);
  int w = 0, h = 0;
  ScreenPercentToSize(w, h, 1920, 1080, px, py);
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 540);
  // -20 percent of 1080 would be -216 pixels; the height stops at 0 instead.
  ScreenPercentToSize(w, h, 1920, 1080, 10, -20);
  EXPECT_EQ(h, 0);
  // A screen without size has no percentages, so the function reports failure.
  EXPECT_FALSE(SizeToScreenPercent(1, 1, 0, 0, px, py));
}

}  // namespace ky::window_records_test
