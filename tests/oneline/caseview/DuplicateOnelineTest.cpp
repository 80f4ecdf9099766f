// Where the copy of an open oneline goes: the size and the alignment within the existing
// window's percentages.
#include <gtest/gtest.h>

#include "oneline/caseview/DuplicateOneline.h"

namespace ky {
namespace {

TEST(DuplicateOnelineTest, TheAlignmentPlacesTheCopyWithinTheExistingWindow) {
  const TDuplicateOneLineOptions first;
  EXPECT_EQ(first.Size, 25);
  EXPECT_EQ(first.Alignment, 2);
  EXPECT_TRUE(first.PlaceWithinExisting);
  EXPECT_FALSE(first.Borderless);
  const struct {
    int Size;
    std::uint8_t Alignment;
    int Left;
    int Top;
  } cases[] = {
      {10, 0, 45, 45},  // the smallest size centred
      {25, 0, 38, 38},  // half of 25 rounds towards zero
      {25, 1, 0, 0},    {25, 2, 55, 0}, {25, 3, 0, 35}, {25, 4, 55, 35},
      {25, 5, 7, 9},  // automatic: the stored place
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Size) + " aligned " + std::to_string(c.Alignment));
    TDuplicateOneLineOptions options;
    options.Size = c.Size;
    options.Alignment = c.Alignment;
    // The existing window: 80.4 % wide and 59.6 % high (rounded to 80 and 60).
    const TDuplicatePlacement p = ComputeDuplicatePlacement(options, 7, 9, 59.6, 80.4);
    EXPECT_EQ(p.Left, c.Left);
    EXPECT_EQ(p.Top, c.Top);
    EXPECT_EQ(p.Width, c.Size);
    EXPECT_EQ(p.Height, c.Size);
  }
}

}  // namespace
}  // namespace ky
