// Colour maps: the 21 predefined maps point by point, the look-ups at the places users meet them
// (bands, jumps, inverse percentages), the records of every kind, the user list, the SUBDATA
// block and the field protocol of maps and points; value maps and their look-ups.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "foundation/KyStream.h"
#include "foundation/RecordStream.h"
#include "objects/ColorBar.h"
#include "objects/ColorKey.h"
#include "objects/ColorMap.h"
#include "objects/ColorMapLookup.h"
#include "objects/SubDataLineSource.h"
#include "objects/ValueMap.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace color_map_test {

// Red lies in the low byte and blue in the third: Rgb(255, 0, 0) is 255 and Rgb(0, 0, 255) is
// 16711680, the numbers met again in the SUBDATA texts. Each part must be 0 to 255, or it spills
// into the next byte.
constexpr TKyColor Rgb(int r, int g, int b) {
  return static_cast<TKyColor>(r) | (static_cast<TKyColor>(g) << 8) | (static_cast<TKyColor>(b) << 16);
}

struct TMapRow {
  int Index;
  const char* Name;
  // One character per level from minimum to maximum, '1' for used: "10101" uses the minimum,
  // nominal and maximum and leaves out both break levels.
  const char* UseLevel;
  bool Discrete;
  // The order matters where a percentage stands twice: "75:127,0,0 75:255,0,0" is a jump, and
  // swapping the two would change the colour at exactly 75.
  const char* Points;  // "percent:red,green,blue" in list order
};

// The predefined maps as the users' documentation gives them.
const TMapRow kMaps[] = {
    {0, "Blue=low, Red=High", "10101", false, "100:255,0,0 75:255,255,0 50:127,255,127 25:0,255,255 0:0,0,255"},
    {1, "Dark Blue=low, Dark Red=High", "10101", false,
     "100:127,0,0 87.5:255,0,0 62.5:255,255,0 50:127,255,127 37.5:0,255,255 12.5:0,0,255 0:0,0,127"},
    {2, "Blue to Red. Highlight Limit", "11111", false,
     "100:38,0,0 75:127,0,0 75:255,0,0 62.5:255,255,0 50:127,255,127 37.5:0,255,255 25:0,0,255 25:0,0,127 0:0,0,38"},
    {3, "Weather Radar. Nominal to High", "00111", false,
     "100:255,0,178 87.5:178,0,0 75:255,255,0 75:0,51,0 56.25:95,204,0 50:127,255,127 50:255,255,255"},
    {4, "Weather Radar. Nominal to Low", "11100", false,
     "50:255,255,255 50:127,255,127 43.75:95,204,0 25:0,51,0 25:255,255,0 12.5:178,0,0 0:255,0,178"},
    {5, "Blue=low, Red=High. Only Show Limit", "11111", false,
     "100:76,0,0 75:255,0,0 75:127,255,127 25:127,255,127 25:0,0,255 0:0,0,76"},
    {6, "Black=low, White=high", "10101", false, "100:255,255,255 50:127,127,127 0:0,0,0"},
    {7, "Black=low, White=high. Highlight Limit", "11111", false,
     "100:255,255,255 75:224,224,224 75:192,192,192 50:127,127,127 25:64,64,64 25:31,31,31 0:0,0,0"},
    {8, "Discrete 10 color", "10101", true,
     "90:255,128,255 80:200,64,64 70:255,0,0 60:255,128,0 50:255,255,128 40:128,255,0 30:128,255,255 20:128,128,255 "
     "10:0,0,255 0:0,0,128"},
    {9, "Discrete 20 color", "10101", true,
     "95:255,160,255 90:240,128,220 85:228,96,160 80:200,64,64 75:228,32,32 70:255,0,0 65:255,64,32 60:255,128,0 "
     "55:255,192,64 50:255,255,128 45:64,255,128 40:0,160,0 35:0,192,128 30:96,255,255 25:96,192,255 20:96,128,255 "
     "15:64,64,255 10:0,0,255 5:0,0,155 0:0,0,55"},
    {10, "Discrete 10 Black & White", "10101", true,
     "90:0,0,0 80:60,60,60 70:95,95,95 60:130,130,130 50:164,164,164 40:194,194,194 30:216,216,216 20:232,232,232 "
     "10:245,245,245 0:255,255,255"},
    {11, "Discrete 20 Black & White", "10101", true,
     "95:0,0,0 90:20,20,20 85:40,40,40 80:62,62,62 75:85,85,85 70:100,100,100 65:115,115,115 60:130,130,130 "
     "55:147,147,147 50:164,164,164 45:179,179,179 40:194,194,194 35:206,206,206 30:216,216,216 25:223,223,223 "
     "20:231,231,231 15:238,238,238 10:245,245,245 5:250,250,250 0:255,255,255"},
    {12, "Discrete 10 Red/Blue", "10101", true,
     "90:0,0,200 80:50,50,255 70:110,110,255 60:170,170,255 50:230,230,255 40:255,230,230 30:255,170,170 "
     "20:255,110,110 10:255,50,50 0:200,0,0"},
    {13, "Discrete 14 Red/Blue", "10101", true,
     "92.86:0,0,170 85.71:0,0,235 78.57:65,65,255 71.43:115,115,255 64.29:165,165,255 57.14:205,205,255 "
     "50.5:235,235,255 49.5:255,255,255 42.86:255,235,235 35.71:255,205,205 28.57:255,165,165 21.43:255,115,115 "
     "14.29:255,65,65 7.143:235,0,0 0:170,0,0"},
    {14, "Discrete 20 Red/Blue", "10101", true,
     "95:0,0,180 90:10,10,210 85:35,35,230 80:60,60,255 75:90,90,255 70:120,120,255 65:150,150,255 60:175,175,255 "
     "55:200,200,255 50:225,225,255 45:255,235,235 40:255,220,220 35:255,195,195 30:255,165,165 25:255,135,135 "
     "20:255,105,105 15:255,75,75 10:240,45,45 5:210,20,20 0:175,0,0"},
    {16, "Discrete 10 Brown/Purple", "10101", true,
     "90:179,88,6 80:215,122,17 70:236,152,52 60:253,192,116 50:254,224,182 40:216,218,235 30:186,180,215 "
     "20:158,149,195 10:120,100,165 0:84,39,136"},
    {17, "Discrete 10 Purple", "10101", true,
     "100:122,1,119 90:160,14,129 80:197,27,138 70:222,66,150 60:247,104,161 50:249,132,171 40:250,159,181 "
     "30:251,178,186 20:252,197,192 10:253,216,209 0:254,235,226"},
    {18, "Discrete 10 Yellow/Blue", "10101", true,
     "100:37,52,148 90:40,90,166 80:44,127,184 70:55,155,190 60:65,182,196 50:96,193,192 40:127,205,187 "
     "30:163,219,183 20:199,233,180 10:226,244,192 0:255,255,204"},
    {19, "Discrete 10 Brown", "10101", true,
     "100:153,52,4 90:185,73,9 80:217,95,14 70:235,124,28 60:254,153,41 50:254,174,60 40:254,196,79 30:254,211,112 "
     "20:254,227,145 10:255,241,178 0:255,255,212"},
    {20, "Discrete 10 Green", "10101", true,
     "100:0,109,44 90:22,135,70 80:44,162,95 70:73,178,130 60:102,194,164 50:127,205,182 40:153,216,201 "
     "30:178,226,215 20:204,236,230 10:220,242,240 0:237,248,251"},
};

// Runs each row of the table through a fresh map, then checks index 15, which the table leaves out
// because its 101 points follow a rule.
TEST(ColorMapTest, EveryPredefinedMapHoldsItsPointsInListOrder) {
  for (const TMapRow& row : kMaps) {
    SCOPED_TRACE(row.Name);
    TColorMap map;
    map.SetUseDirectValues(true);  // kept by the load
    // Reversal and brightness are moved off their plain values so that the checks after the load
    // can tell a reset from a value that was never changed.
    map.SetReverseColors(true);
    map.SetBrightness(0.3F);
    map.LoadPreDefined(row.Index);
    EXPECT_EQ(map.GetName(), row.Name);
    EXPECT_EQ(PreDefinedColorMapIndex(row.Name), row.Index);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(map.GetUseLevel(k), row.UseLevel[k] == '1') << k;
    EXPECT_EQ(map.GetUseDiscrete(), row.Discrete);
    EXPECT_TRUE(map.GetUseDirectValues());
    EXPECT_FALSE(map.GetReverseColors());
    EXPECT_EQ(map.GetBrightness(), 0.0F);
    std::istringstream points(row.Points);
    std::string item;
    int i = 0;
    while (points >> item) {
      float percent = 0;
      int r = 0, g = 0, b = 0;
      // Four converted values mean that the whole item was read. A typing error in the table stops
      // the test here instead of comparing half-read numbers.
      ASSERT_EQ(std::sscanf(item.c_str(), "%f:%d,%d,%d", &percent, &r, &g, &b), 4) << item;
      // A map with too few points gives null here, and one with too many is caught by the count
      // check after the loop.
      const TColorPoint* p = map.GetPoint(i++);
      ASSERT_NE(p, nullptr) << item;
      // Exact comparison works because both sides are Singles: 92.86 in the table is rounded just
      // as the map's own value is.
      EXPECT_EQ(p->Percent, percent) << item;
      EXPECT_EQ(p->Color(), static_cast<std::int32_t>(Rgb(r, g, b))) << item;
    }
    EXPECT_EQ(map.GetPointCount(), i);
  }
  // Discrete 100 color: every whole percent, white at the top, the ten-colour map at the
  // tenths and the points between on the straight line, rounded to even.
  TColorMap hundred;
  // The point at list place i stands at 100 - i percent, so the places below are written as 100
  // minus the percentage.
  hundred.LoadPreDefined(15);
  ASSERT_EQ(hundred.GetPointCount(), 101);
  TColorMap ten;
  ten.LoadPreDefined(8);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(hundred.GetPointPercent(i), static_cast<float>(100 - i)) << i;
  EXPECT_EQ(hundred.GetPointColor(0), static_cast<std::int32_t>(Rgb(255, 255, 255)));
  // Place 10 + 10k is 90 - 10k percent, which is where the ten-colour map has its point k: k = 0
  // gives 90 and k = 9 gives 0.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(hundred.GetPointColor(10 + 10 * k), ten.GetPointColor(k)) << k;
  // At 89 the point is nine tenths of the way from 80 (200,64,64) to 90 (255,128,255): 249.5,
  // 121.6 and 235.9, rounded to 250, 122 and 236.
  EXPECT_EQ(hundred.GetPointColor(100 - 89), static_cast<std::int32_t>(Rgb(250, 122, 236)));
  // Half way from 90 (255,128,255) to white at 100: green is 191.5 and rounds to 192.
  EXPECT_EQ(hundred.GetPointColor(100 - 95), static_cast<std::int32_t>(Rgb(255, 192, 255)));
  // An index outside the maps changes nothing; names compare trimmed and with case.
  hundred.LoadPreDefined(21);
  EXPECT_EQ(hundred.GetPointCount(), 101);
  EXPECT_EQ(PreDefinedColorMapIndex("  Discrete 20 color "), 9);
  EXPECT_EQ(PreDefinedColorMapIndex("discrete 20 color"), -1);
}

TEST(ColorMapTest, BandsJumpsAndTheInversePercentage) {
  bool below = false;
  TColorMap discrete;
  discrete.LoadPreDefined(8);
  // A discrete band takes in its lower end and leaves out its upper one: 80 up to just under 90
  // has the colour of the point at 80, and 90 starts the next band.
  for (double p : {80.0, 84.5, 89.999})
    EXPECT_EQ(discrete.GetColorAtPercent(p, below), Rgb(200, 64, 64)) << p;
  EXPECT_NE(discrete.GetColorAtPercent(90, below), Rgb(200, 64, 64));
  TColorMap highlight;
  highlight.LoadPreDefined(2);
  // Two points share 75. The first in the list answers at exactly 75; just below, the blend starts
  // from the second, (255,0,0), and runs toward yellow at 62.5. One thousandth of a percent down,
  // red is still 255 and green has hardly left 0.
  EXPECT_EQ(highlight.GetColorAtPercent(75, below), Rgb(127, 0, 0));
  const TKyColor justBelow = highlight.GetColorAtPercent(74.999, below);
  EXPECT_EQ(justBelow & 0xFF, 255u);
  EXPECT_LE((justBelow >> 8) & 0xFF, 1u);
  TColorMap hundred;
  hundred.LoadPreDefined(15);
  // In this map 89 is a point itself, so the colour comes back as stored.
  EXPECT_EQ(hundred.GetColorAtPercent(89, below), Rgb(250, 122, 236));

  // The value at a percentage gives the value back, within the Single the percentage is held in.
  TColorMap all;
  // This map uses all five levels, so they stand at 0, 25, 50, 75 and 100 percent. 0.97 is two
  // fifths of the way from 0.95 to 1.0, hence 35 percent, and the inverse leads back to 0.97.
  all.LoadPreDefined(2);
  const TKyColorLevels levels{0.9, 0.95, 1.0, 1.05, 1.1};
  // The values lie strictly between the outer levels. Outside them the percentage is only a mark,
  // such as 101 for above, and the value can't be won back from it.
  for (double v : {0.91, 0.97, 1.0, 1.02, 1.0999})
    EXPECT_NEAR(all.GetValueAtPercent(all.GetPercent(v, levels), levels), v, 1e-6) << v;
  EXPECT_NEAR(all.GetValueAtPercent(50, levels), 1.0, 1e-7);
  // A percentage above 100 is held at the highest level.
  EXPECT_NEAR(all.GetValueAtPercent(150, levels), 1.1, 1e-7);
  TColorMap one;
  one.SetUseLevel(2, true);
  // Below, at and above the nominal level, the result has to be one of the two outside marks, -1
  // or 101, and not a division by an empty span.
  for (double v : {0.5, 1.0, 2.0}) {
    const double p = one.GetPercent(v, levels);
    EXPECT_TRUE(p == -1 || p == 101) << v;
  }
  // Brightness and reversal at the look-up.
  TColorMap blue;
  blue.LoadPreDefined(0);
  // With these levels a value equals its percentage, which keeps the expected colours easy to
  // follow.
  const TKyColorLevels quarters{0, 25, 50, 75, 100};
  blue.SetReverseColors(true);
  // Reversal looks up 100 - 100 = 0 percent, the blue end of the map.
  EXPECT_EQ(blue.GetColor(100, quarters), Rgb(0, 0, 255));
  blue.SetReverseColors(false);
  blue.SetBrightness(0.5F);
  // Brightness 0.5 moves each part half way to 255: red stays at 255, while green and blue become
  // 127.5, rounded to 128. At 1 every colour ends up white.
  EXPECT_EQ(blue.GetColor(100, quarters), Rgb(255, 128, 128));
  blue.SetBrightness(1);
  EXPECT_EQ(blue.GetColor(30, quarters), Rgb(255, 255, 255));
  // Outside the range and inside the break limits.
  blue.SetBrightness(0);
  // 120 lies above the top level of 100 and counts as outside when the second flag is set; the
  // first flag alone doesn't catch it.
  EXPECT_TRUE(blue.IsOutsideRange(false, true, 120, quarters));
  EXPECT_FALSE(blue.IsOutsideRange(true, false, 120, quarters));
  EXPECT_TRUE(TColorMap::IsWithinBreakLimits(50, quarters));
  // The break levels are 25 and 75 here, and the upper limit itself is not within.
  EXPECT_FALSE(TColorMap::IsWithinBreakLimits(75, quarters));
}

TEST(ColorMapTest, ValidateSaysEachFaultAndNeedsTwoLevels) {
  // Catches the message boxes for the rest of the test, so Validate's text can be read and nothing
  // waits for an answer.
  test::TQueuedAnswerSinkScope messages;
  TColorMap map;
  map.Clear();
  map.AddPointRGB(10, 0, 0, 0);
  map.AddPointRGB(50, 0, 0, 0);
  map.SetUseLevel(0, true);
  map.SetUseLevel(4, true);
  EXPECT_FALSE(map.Validate());
  ASSERT_EQ(messages.sink.boxes.size(), 1u);
  EXPECT_NE(messages.sink.boxes[0].Text.find(u"1"), std::u16string::npos);
  // Clear leaves the used levels alone: levels 0 and 4 still count, which is why the next Validate
  // passes. Taking level 4 away then leaves one level, too few.
  map.Clear();
  map.AddPointRGB(50, 0, 0, 0);
  EXPECT_TRUE(map.Validate());
  map.SetUseLevel(4, false);
  EXPECT_FALSE(map.Validate());
}

// ---- Records ----

std::vector<std::uint8_t> Written(const TColorMap& map, int version) {
  // Returns the bare bytes, so a caller that builds a new stream from them starts reading at the
  // beginning without rewinding.
  TKyMemoryStream stream;
  TKyRecordWriter writer(stream);
  map.WriteToStream(writer, version);
  return stream.Bytes();
}

TEST(ColorMapTest, RecordsOfEveryKindReadBackAndKeepRedInTheLowByte) {
  TColorMap map;
  map.LoadPreDefined(2);
  // Each setting gets a value that a new map wouldn't have by chance, so a field the reader
  // skipped would show up below.
  map.SetName("Mine");
  map.SetBrightness(-0.25F);
  map.SetReverseColors(true);
  map.SetUseDirectValues(true);
  TKyMemoryStream stream(Written(map, 2));
  TKyRecordReader reader(stream);
  TColorMap back;
  back.ReadFromStream(reader, 2);
  ASSERT_FALSE(reader.Failed()) << reader.ErrorText();
  // The reader must use up exactly what was written; in a longer stream a byte too many or too few
  // would shift whatever follows.
  EXPECT_EQ(stream.Remaining(), 0);
  EXPECT_EQ(back.GetName(), "Mine");
  EXPECT_EQ(back.GetBrightness(), -0.25F);
  EXPECT_TRUE(back.GetReverseColors());
  EXPECT_TRUE(back.GetUseDirectValues());
  EXPECT_FALSE(back.GetUseDiscrete());
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(back.GetUseLevel(k));
  ASSERT_EQ(back.GetPointCount(), map.GetPointCount());
  for (int i = 0; i < map.GetPointCount(); ++i) {
    EXPECT_EQ(back.GetPointPercent(i), map.GetPointPercent(i));
    EXPECT_EQ(back.GetPointColor(i), map.GetPointColor(i));
  }
  // Version 1 expects the older block: a version-2 record is misread.
  TKyMemoryStream again(Written(map, 2));
  TKyRecordReader older(again);
  TColorMap misread;
  misread.ReadFromStream(older, 1);
  // How the misreading shows depends on the bytes, so any of three signs will do: a reader
  // failure, another point count or bytes left over.
  EXPECT_TRUE(older.Failed() || misread.GetPointCount() != map.GetPointCount() || again.Remaining() != 0);
  // Version 0 writes nothing; red is the first colour word of a point.
  EXPECT_TRUE(Written(map, 0).empty());
  TColorMap red;
  red.Clear();
  red.AddPoint(0x0000FF, 50);
  const std::vector<std::uint8_t> bytes = Written(red, 2);
  // The last 16 bytes are the point added above: the percentage in four bytes, then four bytes for
  // each colour part. Offset 4 is therefore the low byte of red and offset 8 that of green.
  const std::size_t point = bytes.size() - 16;
  EXPECT_EQ(bytes[point + 4], 255);
  EXPECT_EQ(bytes[point + 8], 0);
  // A clone is the same map as a plain one.
  const std::unique_ptr<TColorMap> clone = map.Clone();
  EXPECT_EQ(clone->GetName(), "Mine");
  EXPECT_EQ(clone->GetPointCount(), map.GetPointCount());

  // The scalar map stores its marker as 0 and takes 0 after the write.
  TScalarColorMap scalar(true);
  EXPECT_TRUE(scalar.GetUseDiscrete());
  EXPECT_EQ(scalar.GetMarker(), 255);
  EXPECT_EQ(scalar.GetPointScalar(0), 1.0F);
  scalar.AddScalarPointRGB(80, 1.5F, 255, 128, 0);
  TKyMemoryStream scalarStream(Written(scalar, 2));
  EXPECT_EQ(scalar.GetMarker(), 0);
  TKyRecordReader scalarReader(scalarStream);
  TScalarColorMap scalarBack;
  // Set to something other than 0, so that the 0 found afterwards must come from the record.
  scalarBack.Marker = 7;
  scalarBack.ReadFromStream(scalarReader, 2);
  EXPECT_EQ(scalarBack.GetMarker(), 0);
  // The point a new scalar map starts with, plus the one added.
  ASSERT_EQ(scalarBack.GetPointCount(), 2);
  EXPECT_EQ(scalarBack.GetPointScalar(1), 1.5F);

  // The value map's version byte leads; its percents follow the field values.
  TValueColorMap values;
  values.AddValuePoint("3.5", 0xFF);
  // Stored with a trailing space and found below as "open": field values are compared trimmed and
  // without case.
  values.AddValuePoint("OPEN ", 0xFF00);
  TKyMemoryStream valueStream(Written(values, 2));
  TKyRecordReader valueReader(valueStream);
  TValueColorMap valueBack;
  // The 9 doesn't matter, as the version is taken from the record's own first byte.
  valueBack.ReadFromStream(valueReader, 9);
  ASSERT_FALSE(valueReader.Failed());
  ASSERT_EQ(valueBack.GetPointCount(), 2);
  EXPECT_EQ(valueBack.GetPoint(0)->Percent, 3.5F);
  EXPECT_EQ(valueBack.FindPointByFieldValue("open"), 1);
  // The text needn't be the same, only the number: held as a Single, 3.5000001 is 3.5.
  EXPECT_EQ(valueBack.FindPointByFieldValue("3.5000001"), 0);
  EXPECT_EQ(valueBack.FindPointByFieldValue("4"), -1);
}

TEST(ColorMapTest, ReadersBoundTheirCountsByTheBytesLeft) {
  TColorMap map;
  std::vector<std::uint8_t> bytes = Written(map, 2);
  // The point count claims a million points.
  const std::size_t count = bytes.size() - 16 - 4;
  const std::int32_t many = 1000000;
  std::memcpy(bytes.data() + count, &many, 4);
  TKyMemoryStream stream(bytes);
  TKyRecordReader reader(stream);
  TColorMap back;
  back.ReadFromStream(reader, 2);
  // The reader has to fail on the count instead of making room for a million points. At most the
  // single point that is really there may have been taken.
  EXPECT_TRUE(reader.Failed());
  EXPECT_LE(back.GetPointCount(), 1);
  // A list claiming more maps than it holds fails the same way.
  TKyMemoryStream list;
  TKyRecordWriter w(list);
  // A hand-made list: the leading byte, a count of five million, and then no maps at all.
  w.Byte(2);
  w.Int32(5000000);
  // Writer and reader share the stream's position, so it has to go back to the start before
  // reading.
  list.SetPosition(0);
  TKyRecordReader listReader(list);
  TColorMapList maps;
  maps.ReadFromStream(listReader);
  EXPECT_TRUE(listReader.Failed());
  EXPECT_EQ(maps.Count(), 0);
}

TEST(ColorMapTest, AListReadOverAMapOfTheSameNameReplacesItAndMovesItLast) {
  TColorMapList stored;
  // Add returns the stored map, which now has two points, its first one and this one. The "A" in
  // the other list has one, so the point count tells which of them survived.
  stored.Add(std::make_unique<TColorMap>("A"))->AddPointRGB(5, 1, 2, 3);
  TKyMemoryStream stream;
  TKyRecordWriter writer(stream);
  stored.WriteToStream(writer);
  stream.SetPosition(0);
  TColorMapList list;
  list.Add(std::make_unique<TColorMap>("A"));
  list.Add(std::make_unique<TColorMap>("B"));
  TKyRecordReader reader(stream);
  list.ReadFromStream(reader);
  ASSERT_EQ(list.Count(), 2);
  // The old "A" is taken out and the one read is put at the end, so "B" moves up to place 0 and
  // the count stays at 2.
  EXPECT_EQ(list.GetItem(0)->GetName(), "B");
  EXPECT_EQ(list.GetItem(1)->GetName(), "A");
  EXPECT_EQ(list.GetItem(1)->GetPointCount(), 2);
  // Names are compared trimmed but with case, as with the predefined maps.
  EXPECT_EQ(list.IndexOfName(" A "), 1);
  EXPECT_EQ(list.IndexOfName("a"), -1);
}

// ---- SUBDATA and fields ----

TEST(ColorMapTest, ThePointBlockWritesEachPointAndReadsOnlyGoodLines) {
  TColorMap map;
  map.LoadPreDefined(0);
  const std::vector<std::string> lines = map.WriteSubData(' ', 0);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "<SUBDATA ColorPoint>");
  // The colour is written as one decimal number with red in the low byte: 255 is pure red and
  // 16711680, which is 255 * 65536, pure blue.
  EXPECT_EQ(lines[2], "  100.0000 255");
  EXPECT_EQ(lines[6], "    0.0000 16711680");
  EXPECT_EQ(lines[7], "</SUBDATA>");

  test::TRecordingLog log;
  // The colour isn't a number, so the line is logged and skipped. With no good line in the block
  // the five old points stay, and the result is still true because the closing tag was reached.
  const std::vector<std::string> bad{"50 x", "</SUBDATA>"};
  TSubDataLineList badSource(bad);
  EXPECT_TRUE(map.ReadSubData(badSource, ' ', &log));
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(map.GetPointCount(), 5);
  // "lonely" has one value where two are needed and is passed over. The two good lines replace the
  // old points and are sorted from high to low, so 100 comes first although it was read second.
  const std::vector<std::string> good{"50 255", "lonely", "100 65280", "</SUBDATA>"};
  TSubDataLineList goodSource(good);
  EXPECT_TRUE(map.ReadSubData(goodSource, ' ', &log));
  ASSERT_EQ(map.GetPointCount(), 2);
  EXPECT_EQ(map.GetPointPercent(0), 100.0F);
  EXPECT_EQ(map.GetPointColor(1), 255);
  // Without the closing tag the block is incomplete, and that alone makes the result false, even
  // though the line is good.
  const std::vector<std::string> cut{"20 1"};
  TSubDataLineList cutSource(cut);
  EXPECT_FALSE(map.ReadSubData(cutSource, ' ', &log));
}

TEST(ColorMapTest, FieldsOfMapsAndPoints) {
  TColorMap map("Mine");
  // The field is in percent and the map holds a fraction: "25" is stored as 0.25 and shown as "25"
  // again. Text that isn't a number leaves the brightness alone.
  EXPECT_TRUE(map.PutData(KyFieldTypeColorMapBrightness, "25", "", 0));
  EXPECT_FLOAT_EQ(map.GetBrightness(), 0.25F);
  EXPECT_EQ(map.SGGetField(KyFieldTypeColorMapBrightness, 0, 0, 0), "25");
  map.PutData(KyFieldTypeColorMapBrightness, "abc", "", 0);
  EXPECT_FLOAT_EQ(map.GetBrightness(), 0.25F);
  // The last argument is the place of the level, here 3 of 0 to 4, and SGGetField takes the same
  // place as its second argument.
  EXPECT_TRUE(map.PutData(KyFieldTypeColorMapUseLevel, "YES", "", 3));
  EXPECT_TRUE(map.GetUseLevel(3));
  EXPECT_EQ(map.SGGetField(KyFieldTypeColorMapUseLevel, 3, 0, 0), "YES");
  EXPECT_EQ(map.SGGetField(KyFieldTypeColorMapName, 0, 0, 0), "Mine");
  // The name can be read as a field but not entered, whatever the user's level.
  EXPECT_EQ(map.EnterAuthorityLevel(KyFieldTypeColorMapName, 0), KyAuthorityNever);
  EXPECT_EQ(map.Class().objectName(), "ColorMap");
  EXPECT_EQ(map.Class().GetSubDataClasses().front()->objectName(), "ColorPoint");

  TColorPointRecord point(&map, map.Points()[0]);
  point.PutData(KyFieldTypeColorPointPercent, "abc", "", 0);
  EXPECT_EQ(point.Point.Percent, 0.0F);
  // 16711680 is 0xFF0000, which fills the blue part and leaves red at 0.
  point.PutData(KyFieldTypeColorPointColor, "16711680", "", 0);
  EXPECT_EQ(point.Point.Blue, 255);
  EXPECT_EQ(point.Point.Red, 0);
  TScalarColorMap scalar;
  TColorPointRecord scalarPoint(&scalar, TColorPoint{});
  // A negative scalar doesn't get in: the point shows 0 after "-2" and takes "2" as it is.
  scalarPoint.PutData(KyFieldTypeColorPointScalar, "-2", "", 0);
  EXPECT_EQ(scalarPoint.Point.Scalar, 0.0F);
  scalarPoint.PutData(KyFieldTypeColorPointScalar, "2", "", 0);
  EXPECT_EQ(scalarPoint.Point.Scalar, 2.0F);
  TValueColorMap values;
  values.AddValuePoint("1", 0);
  TColorPointRecord valuePoint(&values, TColorPoint{});
  // The map already has a point for "1", so the entry is refused and the field value stays empty.
  // " 4 " is free, is stored trimmed, and sets the percentage to 4 as well.
  valuePoint.PutData(KyFieldTypeValuePointFieldValue, "1", "", 0);
  EXPECT_TRUE(valuePoint.Point.FieldValue.empty());
  valuePoint.PutData(KyFieldTypeValuePointFieldValue, " 4 ", "", 0);
  EXPECT_EQ(valuePoint.Point.FieldValue, "4");
  EXPECT_EQ(valuePoint.Point.Percent, 4.0F);
  // On a value map the percentage follows from the field value, so it can't be entered by itself.
  EXPECT_EQ(valuePoint.EnterAuthorityLevel(KyFieldTypeColorPointPercent, 0), KyAuthorityNever);
}

// ---- Value maps ----

TEST(ColorMapTest, ValueMapsInterpolateOrTakeThePointBelow) {
  TValueMap map;
  // Added from high to low on purpose. The map keeps its points in rising order, as GetPoint(0)
  // further down is the point "1".
  ASSERT_TRUE(map.AddPoint("3", 6));
  ASSERT_TRUE(map.AddPoint("1", 2));
  float v = 0;
  const struct {
    double x;
    bool discrete;
    bool found;
    // With points 1 -> 2 and 3 -> 6: x = 2 gives 2 + 4 * 1/2 = 4, and 10 stays at the top value 6.
    // Below the first point nothing is found, and the discrete look-up at 2.9 takes the point
    // below, 2.
    float value;
  } cases[] = {{2, false, true, 4}, {3, false, true, 6}, {10, false, true, 6}, {0.5, false, false, 0},
               {2.9, true, true, 2}};
  for (const auto& c : cases) {
    map.UseDiscrete = c.discrete;
    EXPECT_EQ(map.GetMapValue(v, false, c.x), c.found) << c.x;
    // The variable is carried from row to row, so the 0 expected after a failed look-up shows that
    // the look-up sets it: the row before left 6 there.
    EXPECT_FLOAT_EQ(v, c.value) << c.x;
  }
  TIntegerValueMap whole;
  whole.AddPoint("1", 1);
  whole.AddPoint("2", 2);
  std::int32_t n = 0;
  // The value is interpolated first and then rounded: 1.5 gives 2 and 1.25 gives 1.
  EXPECT_TRUE(whole.GetIntegerMapValue(n, 1.5));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(whole.GetIntegerMapValue(n, 1.25));
  EXPECT_EQ(n, 1);
  whole.AddPoint("7", 3);
  // One more than the highest field value, not the first gap: after 1, 2 and 7 comes 8. An empty
  // map starts at 1.
  EXPECT_EQ(whole.GetNextFieldValueText(), "8");
  EXPECT_EQ(TValueMap().GetNextFieldValueText(), "1");

  // Points as records: a negative value on a map without them, a text or a taken field
  // value change nothing.
  TValuePointRecord record(&map, *map.GetPoint(0));
  record.PutData(KyFieldTypeValuePointMapValue, "-1", "", 0);
  EXPECT_EQ(record.Point.MapValue, 2.0F);
  // "ABC" isn't a number and "3" belongs to the map's other point, so both entries leave the field
  // value at "1".
  record.PutData(1767, "ABC", "", 0);
  record.PutData(1767, "3", "", 0);
  EXPECT_EQ(record.Point.FieldValue, "1");
  TValuePointRecord integer(&whole, *whole.GetPoint(0));
  EXPECT_EQ(integer.SGGetField(KyFieldTypeValuePointMapValueInt, 0, 0, 0), "1");
  // An integer map is entered through its whole-number field, and the plain value field stays
  // closed.
  EXPECT_EQ(integer.EnterAuthorityLevel(KyFieldTypeValuePointMapValue, 0), KyAuthorityNever);

  // The record reads back, its count bounded.
  TKyMemoryStream stream;
  TKyRecordWriter writer(stream);
  whole.WriteToStream(writer);
  stream.SetPosition(0);
  TKyRecordReader reader(stream);
  TIntegerValueMap back;
  back.ReadFromStream(reader);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.GetPoint(2)->FieldValue, "7");
}


// ---- The bar and the key ----

TEST(ColorMapTest, TheBarMarksItsLevelsOrLabelsItsBands) {
  TColorMap all;
  all.LoadPreDefined(2);
  const TColorBarPicture percent = ColorMapBarPicture(all, 30, 161, 0);
  EXPECT_EQ(percent.Bar.size(), 161u);
  ASSERT_EQ(percent.Marks.size(), 5u);
  std::vector<int> heights;
  for (const TColorBarLine& mark : percent.Marks) {
    heights.push_back(mark.Y);
    EXPECT_EQ(mark.X2, 10);
  }
  EXPECT_EQ(heights, (std::vector<int>{160, 120, 80, 40, 0}));
  EXPECT_EQ(percent.Bar.front().Color, Rgb(38, 0, 0));
  all.SetReverseColors(true);
  EXPECT_EQ(ColorMapBarPicture(all, 30, 161, 0).Bar.front().Color, Rgb(0, 0, 38));

  TColorMap direct;
  direct.Clear();
  direct.AddPointRGB(30, 255, 0, 0);
  direct.AddPointRGB(20, 0, 255, 0);
  direct.AddPointRGB(10, 0, 0, 255);
  direct.SetUseDirectValues(true);
  const TColorBarPicture labelled = ColorMapBarPicture(direct, 30, 200, 60);
  std::vector<std::string> texts;
  for (const TColorBarLabel& label : labelled.Labels) texts.push_back(label.Text);
  // The points are 10 apart on average, and the bar reaches one such step above the highest, hence
  // the label 40.000 over 30.000.
  EXPECT_EQ(texts, (std::vector<std::string>{"40.000", "30.000", "20.000", "10.000"}));
  // Labels closer than the text height leave theirs out; their marks stay.
  const TColorBarPicture crowded = ColorMapBarPicture(direct, 30, 40, 60);
  EXPECT_LT(crowded.Labels.size(), crowded.Marks.size());
  // From these two, 12345.678 is shown with an exponent and four digits, while 1234.567 keeps the
  // plain form with five.
  EXPECT_EQ(ColorBarLabelText(12345.678), "1.235E+04");
  EXPECT_EQ(ColorBarLabelText(1234.567), "1234.6");
}

TEST(ColorMapTest, TheKeySpansTheUsedLevels) {
  TColorMap map;
  map.Clear();
  map.AddPointRGB(100, 255, 0, 0);
  map.AddPointRGB(50, 0, 0, 255);
  map.SetUseLevel(2, true);
  map.SetUseLevel(4, true);
  TColorKey key;
  // Only levels 2 and 4 are used, so the key runs from 1.0 to 1.05 and ignores the other three
  // values. The 3 is the number of decimals in the labels.
  key.SetKeyData(map, "Volts", {0.95, 0.975, 1.0, 1.025, 1.05}, "pu", 8, 3, 1, false);
  EXPECT_DOUBLE_EQ(key.Top(), 1.05);
  EXPECT_DOUBLE_EQ(key.Bottom(), 1.0);
  // Stands in for a real font: each character is half as wide as the text is high, so the picture
  // comes out the same on every machine.
  const TColorKeyTextMeasure measure = [](const std::string& text, int height) {
    return std::pair<int, int>(static_cast<int>(text.size()) * height / 2, height);
  };
  const TColorKeyPicture picture = key.Draw(120, 200, 1, measure);
  ASSERT_EQ(picture.Labels.size(), 2u);
  EXPECT_EQ(picture.Labels[0].Text, "1.050 pu");
  EXPECT_EQ(picture.Labels[1].Text, "1.000 pu");
  // Y grows downwards, so the label of the higher value has the smaller Y.
  EXPECT_LT(picture.Labels[0].Y, picture.Labels[1].Y);
}

}  // namespace color_map_test
}  // namespace ky
