// The colour key's picture: its range from the used levels, label places and the overlap
// rule, direct-value bands, equal bands, the scaled picture, and keeping the window inside
// its owner.
#include <gtest/gtest.h>

#include "objects/ColorKey.h"

namespace ky {
namespace color_key_test {

// Texts are half as wide per character as the font is high.
std::pair<int, int> Measure(const std::string& text, int height) {
  return {static_cast<int>(text.size()) * height / 2, height};
}

// "Blue=low, Red=High" on the nominal and maximum levels only.
std::unique_ptr<TColorMap> TwoLevelMap() {
  auto map = std::make_unique<TColorMap>();
  map->LoadPreDefined(0);
  for (int k = 0; k < 5; ++k) map->SetUseLevel(k, k == 2 || k == 4);
  return map;
}

std::vector<std::string> Texts(const TColorKeyPicture& picture) {
  std::vector<std::string> texts;
  for (const TColorKeyLabel& l : picture.Labels) texts.push_back(l.Text);
  return texts;
}

TEST(ColorKey, NominalAndMaximumSpanTheBarWithALabelAtEachEnd) {
  TColorKey key;
  key.SetKeyData(*TwoLevelMap(), "Voltage", {0.95, 0.97, 1.0, 1.02, 1.05}, "pu", 8, 2, 1, false);
  EXPECT_DOUBLE_EQ(key.Top(), 1.05);
  EXPECT_DOUBLE_EQ(key.Bottom(), 1.0);
  const TColorKeyPicture p = key.Draw(140, 200, 1, Measure);
  ASSERT_FALSE(p.Empty);
  EXPECT_EQ(p.Width, 140);
  EXPECT_EQ(p.Height, 200);
  // "1.05 pu" is 7 characters: 16 pixels high it reaches the 55 pixels, so 15 is taken.
  EXPECT_EQ(p.FontHeight, 15);
  ASSERT_EQ(Texts(p), (std::vector<std::string>{"1.05 pu", "1.00 pu"}));
  // Top offset 7.5 + 10, bar 165 lines high; labels 10 right of the 60-pixel bar end.
  EXPECT_EQ(p.Labels[0].X, 80);
  EXPECT_EQ(p.Labels[0].Y, 10);
  EXPECT_EQ(p.Labels[0].Tick.Y, 17);
  EXPECT_EQ(p.Labels[0].Tick.X1, 70);
  EXPECT_EQ(p.Labels[0].Tick.X2, 80);
  EXPECT_EQ(p.Labels[1].Y, 175);
  EXPECT_EQ(p.Labels[1].Tick.Y, 182);
  // 166 bar lines from the top value's colour to the bottom value's.
  ASSERT_EQ(p.Bar.size(), 166u);
  EXPECT_EQ(p.Bar.front().X1, 10);
  EXPECT_EQ(p.Bar.front().X2, 70);
  EXPECT_EQ(p.Bar.front().Y, 17);
  // Red at the top; the nominal point's light green at the bottom.
  EXPECT_EQ(p.Bar.front().Color, 0x0000FFu);
  EXPECT_EQ(p.Bar.back().Color, 0x7FFF7Fu);
}

TEST(ColorKey, OverlappingLabelsKeepTheUpperOneAndEqualRangesSitAtOffsetOne) {
  TColorMap map;
  map.LoadPreDefined(0);  // minimum, nominal and maximum
  TColorKey key;
  // A short bar: the three labels lie closer together than their height.
  key.SetKeyData(map, "", {0, 0, 1, 0, 2}, "MW", 8, 1, 1, false);
  TColorKeyPicture p = key.Draw(140, 60, 1, Measure);
  ASSERT_EQ(Texts(p), (std::vector<std::string>{"2.0 MW", "0.0 MW"}));
  // The middle label and its tick are left out: two ticks only.
  EXPECT_LT(p.Labels[0].Tick.Y, p.Labels[1].Tick.Y);
  // Top equal to bottom: every label at offset 1, so only the first stays.
  key.SetKeyData(map, "", {5, 5, 5, 5, 5}, "MW", 8, 1, 1, false);
  p = key.Draw(140, 200, 1, Measure);
  ASSERT_EQ(p.Labels.size(), 1u);
  EXPECT_EQ(p.Labels[0].Tick.Y, static_cast<int>(1 + p.FontHeight / 2.0 + 10));
}

TEST(ColorKey, DirectValuesLabelEveryBandAndTheBottom) {
  TColorMap map;
  map.ClearPoints();
  map.AddPointRGB(10, 0, 0, 255);
  map.AddPointRGB(30, 255, 0, 0);
  map.AddPointRGB(20, 0, 255, 0);
  map.SetUseDirectValues(true);
  TColorKey key;
  key.SetKeyData(map, "", {}, "", 6, 0, 1, false);
  // Points sorted 30, 20, 10: spacing 10, bands (20, 30] and (10, 20].
  const TColorMap& sorted = *key.Map();
  EXPECT_DOUBLE_EQ(ColorMapAverageSpacing(sorted), 10);
  struct TBand {
    double value;
    int band;
    double upper;
  };
  for (const TBand& b : {TBand{25, 1, 30}, TBand{20, 2, 20}, TBand{15, 2, 20}, TBand{31, 3, 40}, TBand{10, 0, -1}}) {
    SCOPED_TRACE(b.value);
    double upper = -1;
    EXPECT_EQ(ColorMapBandAtValue(sorted, b.value, upper), b.band);
    EXPECT_DOUBLE_EQ(upper, b.upper);
  }
  TColorKeyPicture p = key.Draw(140, 200, 1, Measure);
  EXPECT_EQ(Texts(p), (std::vector<std::string>{"30 ", "20 ", "10 "}));
  // A discrete map reaches one average spacing higher.
  TColorMap discrete;
  discrete.Assign(map);
  discrete.SetUseDiscrete(true);
  key.SetKeyData(discrete, "", {}, "", 6, 0, 1, false);
  p = key.Draw(140, 200, 1, Measure);
  EXPECT_EQ(Texts(p), (std::vector<std::string>{"40 ", "30 ", "20 ", "10 "}));
}

TEST(ColorKey, EqualBandsSpreadTheLabelsAndShareTheLines) {
  TColorMap map;
  map.LoadPreDefined(0);  // minimum, nominal and maximum
  TColorKey key;
  // Uneven levels: nominal far from the middle of the value range.
  key.SetKeyData(map, "", {0, 0, 90, 0, 100}, "", 8, 0, 1, true);
  const TColorKeyPicture p = key.Draw(140, 200, 1, Measure);
  ASSERT_EQ(Texts(p), (std::vector<std::string>{"100 ", "90 ", "0 "}));
  // The middle label stands half way down the bar, and so does the line of the nominal value.
  const int top = p.Labels[0].Tick.Y;
  const int bottom = p.Labels[2].Tick.Y;
  EXPECT_NEAR(p.Labels[1].Tick.Y, (top + bottom) / 2, 1);
  const TKyColor nominal = ColorMapColor(map, 90, {0, 0, 90, 0, 100});
  const std::size_t middle = p.Bar.size() / 2;
  EXPECT_EQ(p.Bar[middle].Color, nominal);
  // A map with one used level draws its single label without failing.
  TColorMap one;
  one.LoadPreDefined(0);
  for (int k = 0; k < 4; ++k) one.SetUseLevel(k, false);
  key.SetKeyData(one, "", {0, 0, 0, 0, 7}, "", 8, 0, 1, true);
  EXPECT_EQ(Texts(key.Draw(140, 200, 1, Measure)), (std::vector<std::string>{"7 "}));
}

TEST(ColorKey, AtScaleTwoThePictureDoublesAndTheFontFitsTheDoubledWidth) {
  TColorKey key;
  key.SetKeyData(*TwoLevelMap(), "", {0.95, 0.97, 1.0, 1.02, 1.05}, "pu", 8, 2, 1, false);
  const TColorKeyPicture p = key.Draw(140, 200, 2, Measure);
  EXPECT_EQ(p.Width, 280);
  EXPECT_EQ(p.Height, 400);
  // 110 pixels for "1.05 pu": 32 reaches it, 31 is taken.
  EXPECT_EQ(p.FontHeight, 31);
  EXPECT_EQ(p.Bar.front().X1, 20);
  EXPECT_EQ(p.Bar.front().X2, 140);
  EXPECT_EQ(p.Labels[0].X, 160);
  // No map: nothing is drawn.
  EXPECT_TRUE(TColorKey().Draw(140, 200, 1, Measure).Empty);
}

TEST(ColorKey, AKeyWindowIsKeptInsideItsOwner) {
  struct TCase {
    int left, top;
    int ownerWidth, ownerHeight;
    int wantLeft, wantTop;
  };
  // A 140 x 200 key whose frame adds 10 across and 30 down.
  const TCase cases[] = {
      {-5, -8, 800, 600, 0, 0},      // negative places become 0
      {700, 500, 800, 600, 650, 370},  // past the right and bottom edges: moved back
      {100, 100, 800, 600, 100, 100},  // inside: unchanged
      {700, 500, 100, 100, 700, 500},  // the owner is too small for the key: left alone
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.left);
    int left = c.left;
    int top = c.top;
    KeepColorKeyInsideOwner(left, top, 140, 200, c.ownerWidth, c.ownerHeight, 10, 30);
    EXPECT_EQ(left, c.wantLeft);
    EXPECT_EQ(top, c.wantTop);
  }
}

}  // namespace color_key_test
}  // namespace ky
