// The custom colour set: its circular order, refused colours, the dialog strings, the
// binary record and the SUBDATA block.
#include <gtest/gtest.h>

#include "foundation/KyStream.h"
#include "oneline/CustomColors.h"
#include "oneline/OnelineRecord.h"
#include "support/TestLogSinks.h"

namespace ky::custom_colors_test {

TEST(CustomColorsTest, SeventeenColoursWrapToTheFirstSlot) {
  TCustomColors set;
  for (int i = 1; i <= 17; ++i) set.AddColor(i * 16);
  EXPECT_EQ(set.Count(), 16);
  EXPECT_EQ(set.Slot(1), 17 * 16);
  EXPECT_EQ(set.Slot(2), 2 * 16);
  EXPECT_EQ(set.NextSlot(), 2);
  // White, black and a colour already there change nothing, not even the next slot.
  for (std::int32_t c : {0, 0xFFFFFF, 5 * 16}) set.AddColor(c);
  EXPECT_EQ(set.NextSlot(), 2);
  EXPECT_EQ(set.Slot(2), 2 * 16);
}

TEST(CustomColorsTest, DialogStringsRecordsAndSubDataCarryTheSet) {
  TCustomColors set;
  set.AddColors({0xFF0000, 0x00FF00});
  const std::vector<std::string> strings = set.FillDialogStrings();
  EXPECT_EQ(strings, (std::vector<std::string>{"ColorA=ff0000", "ColorB=ff00"}));
  TCustomColors other;
  other.SetFromDialogStrings({"ColorA=FFFFFF", "ColorB=0"});
  EXPECT_EQ(other.Count(), 0);
  other.SetFromDialogStrings(strings);
  EXPECT_EQ(other.Count(), 2);
  EXPECT_EQ(other.Slot(2), 0x00FF00);

  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  set.WriteToStream(writer);
  stream.SetPosition(0);
  TOnelineReader reader(stream);
  TCustomColors read;
  read.AddColor(0x123456);
  ASSERT_TRUE(read.ReadFromStream(reader));
  EXPECT_EQ(read.Count(), 3);  // added to what was there
  EXPECT_TRUE(read.Contains(0xFF0000));

  std::vector<std::string> lines;
  set.WriteSubData(lines, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"<SUBDATA CustomColors>", "  16711680", "  65280", "</SUBDATA>"}));
  TCustomColors fromFile;
  test::TRecordingLog log;
  fromFile.ReadSubData({"16711680", "blue", "</SUBDATA>", "255"}, ",", &log);
  EXPECT_EQ(fromFile.Count(), 1);
  EXPECT_EQ(fromFile.Slot(1), 0xFF0000);
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace ky::custom_colors_test
