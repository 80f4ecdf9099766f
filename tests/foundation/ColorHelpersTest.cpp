/*
 * Checks colour arithmetic on packed values, the byte layout of pixel buffers, and the picture
 * operations that change such buffers in place. Expected colours are packed by Rgb, while GetPixel
 * and ScanLine let the tests compare the same pixel as a colour and as raw bytes. Several expected
 * values are one step off a full result, because blending weights go up to 255 but are divided by
 * 256.
 */
#include "foundation/ColorHelpers.h"

#include <gtest/gtest.h>

using namespace ky;

namespace color_helpers_test {

// Packs red into the lowest byte, then green, then blue, and leaves the top byte zero: Rgb(1, 2,
// 3) is 0x030201. Nothing is clamped, so each argument must lie in 0..255 or it spills into the
// neighbouring channels.
constexpr TKyColor Rgb(int r, int g, int b) {
  return static_cast<TKyColor>(r) | (static_cast<TKyColor>(g) << 8) |
         (static_cast<TKyColor>(b) << 16);
}

constexpr TKyColor kRed = Rgb(255, 0, 0);
constexpr TKyColor kBlue = Rgb(0, 0, 255);
constexpr TKyColor kWhite = Rgb(255, 255, 255);


TEST(ColorHelpers, ColourConversions) {
  struct Case {
    const char* what;
    TKyColor got, expected;
  };
  // The blend rows fit a step of (255 - transparency) / 256 with the fraction dropped. At 0, 255 *
  // 255 / 256 gives red 254 and leaves blue 255 - 254 = 1; at 128, 255 * 127 / 256 gives 126 and
  // 129. Colour indexes repeat after 17 entries, so 20 means 3. For lightness, dark blue has 102 /
  // 255 / 2 = 0.2; raised to 0.4 at full saturation, its blue becomes 0.8 * 255 = 204.
  const Case cases[] = {
      {"invert", InvertColor(Rgb(0x56, 0x34, 0x12)), Rgb(0xA9, 0xCB, 0xED)},
      {"invert drops the top byte", InvertColor(0xFF000000u), kWhite},
      {"blend, fully transparent", BlendColors(kRed, kBlue, 255), kBlue},
      {"blend, opaque", BlendColors(kRed, kBlue, 0), Rgb(254, 0, 1)},
      {"blend, half", BlendColors(kRed, kBlue, 128), Rgb(126, 0, 129)},
      {"index 0", ColorByIndex(0), Rgb(255, 255, 0)},
      {"index 9", ColorByIndex(9), kBlue},
      {"index 16", ColorByIndex(16), Rgb(192, 192, 192)},
      {"index 17 wraps", ColorByIndex(17), Rgb(255, 255, 0)},
      {"index 20 wraps", ColorByIndex(20), kRed},
      {"ramp 0", ValueToRampColor(0.0f), Rgb(0, 0, 0)},
      {"ramp 0.25", ValueToRampColor(0.25f), Rgb(0, 255, 0)},
      {"ramp 0.26", ValueToRampColor(0.26f), Rgb(245, 245, 0)},
      {"ramp 0.5", ValueToRampColor(0.5f), Rgb(0, 0, 0)},
      {"ramp 0.625", ValueToRampColor(0.625f), Rgb(255, 128, 128)},
      {"ramp 0.75", ValueToRampColor(0.75f), Rgb(255, 255, 0)},
      {"ramp 1", ValueToRampColor(1.0f), kBlue},
      // Outside 0..1 the channels are held within 0..255 instead of wrapping around.
      {"ramp below 0", ValueToRampColor(-0.1f), Rgb(0, 0, 0)},
      {"ramp above 1", ValueToRampColor(1.5f), kBlue},
      // Lightness: lowered from 0.5 up, raised below; hue and saturation kept.
      {"white darker", ShiftLightness(kWhite, 0.1), Rgb(230, 230, 230)},
      {"black lighter", ShiftLightness(0, 0.2), Rgb(51, 51, 51)},
      {"red at 0.5 darker", ShiftLightness(kRed, 0.2), Rgb(153, 0, 0)},
      {"dark blue lighter", ShiftLightness(Rgb(0, 0, 102), 0.2), Rgb(0, 0, 204)},
      {"mid grey", ShiftLightness(Rgb(128, 128, 128), 0.2), Rgb(77, 77, 77)},
      {"top byte dropped", ShiftLightness(0xFF000000u, 0.2), Rgb(51, 51, 51)},
      {"a shift above a half is a half", ShiftLightness(0, 1.5), Rgb(128, 128, 128)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  EXPECT_EQ(ClampByte(-1), 0);
  EXPECT_EQ(ClampByte(256), 255);
  EXPECT_EQ(ClampByte(100), 100);
}

TEST(ColorHelpers, PixelBufferLayout) {
  TPixelBuffer b(3, 2, 24);
  EXPECT_EQ(b.BytesPerPixel(), 3);
  EXPECT_EQ(b.RowStride(), 12);  // 9 bytes padded to whole words
  b.SetPixel(2, 1, Rgb(1, 2, 3));
  const std::uint8_t* line = b.ScanLine(1);
  // Pixel 2 starts at byte 2 * 3 = 6. The bytes are stored blue first, the reverse of the order in
  // a packed colour, so code that works on scan lines must swap them.
  EXPECT_EQ(line[6], 3);  // blue, green, red
  EXPECT_EQ(line[7], 2);
  EXPECT_EQ(line[8], 1);
  EXPECT_EQ(b.GetPixel(2, 1), Rgb(1, 2, 3));
  // Rows count from 0, so 2 is just past the end of this buffer. Outside its area ScanLine gives
  // null and GetPixel gives 0, which cannot be told apart from black.
  EXPECT_EQ(b.ScanLine(2), nullptr);
  EXPECT_EQ(b.GetPixel(3, 0), 0u);
  b.SetPixel(-1, 0, kWhite);  // ignored
  // A depth of 16 is not kept: the buffer is made with 32 bits instead.
  EXPECT_EQ(TPixelBuffer(1, 1, 16).BitsPerPixel(), 32);
}

TEST(ColorHelpers, BrightnessAndContrast) {
  struct Case {
    bool contrast;
    int level;
    int in, out;
  };
  // Level 50 changes nothing. Brightness adds (level - 50) * 255 / 50, so 60 turns 10 into 10 + 51
  // = 61. Contrast scales the distance from 127 by level / 50, so 100 turns 100 into 127 - 2 * 27
  // = 73, and 0 makes everything 127. Results are held within 0..255.
  const Case cases[] = {
      {false, 100, 10, 255}, {false, 0, 10, 0},    {false, 50, 77, 77},  {false, 60, 10, 61},
      {true, 50, 200, 200},  {true, 100, 200, 255}, {true, 100, 100, 73}, {true, 0, 200, 127},
      {true, 0, 100, 127},   {false, -500000, 10, 0},
  };
  for (const Case& c : cases) {
    for (int bits : {24, 32}) {
      TPixelBuffer b(2, 1, bits);
      b.Fill(Rgb(c.in, c.in, c.in));
      // Set after Fill, so that the check below does not depend on what Fill writes into this
      // byte.
      if (bits == 32) b.ScanLine(0)[3] = 42;
      ASSERT_TRUE(c.contrast ? AdjustContrast(&b, c.level) : AdjustBrightness(&b, c.level));
      EXPECT_EQ(b.GetPixel(1, 0), Rgb(c.out, c.out, c.out))
          << (c.contrast ? "contrast " : "brightness ") << c.level << " of " << c.in;
      if (bits == 32) {
        EXPECT_EQ(b.ScanLine(0)[3], 42);  // the fourth byte is not touched
      }
    }
  }
  EXPECT_FALSE(AdjustBrightness(nullptr, 60));
  EXPECT_FALSE(AdjustContrast(nullptr, 60));
}

TEST(ColorHelpers, AlphaBlendBitmap) {
  // Gives each case a fresh blue destination, since blending changes the picture in place.
  auto blueDest = [] {
    TPixelBuffer d(4, 4, 24);
    d.Fill(kBlue);
    return d;
  };
  TPixelBuffer red(2, 2, 24);
  red.Fill(kRed);

  TPixelBuffer d = blueDest();
  // Transparency 255 leaves the destination as it was, yet the call still reports success.
  ASSERT_TRUE(AlphaBlendBitmap(1, 1, 4, 4, &red, &d, 255, -1));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(d.GetPixel(x, y), kBlue);

  // Opaque: each byte moves 255/256 of the way (arithmetic shift rounds down).
  ASSERT_TRUE(AlphaBlendBitmap(1, 1, 4, 4, &red, &d, 0, -1));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // The area runs to 4, but the 2 by 2 source is not stretched, so just columns and rows 1 and
      // 2 change. Blue ends at 0 here and not at 1 as with BlendColors: -255 * 255 shifted right
      // by 8 rounds down to -255.
      const bool inArea = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      EXPECT_EQ(d.GetPixel(x, y), inArea ? Rgb(254, 0, 0) : kBlue) << x << "," << y;
    }

  // Areas that leave either picture are cut to both; negative positions start inside the
  // source.
  struct Clip {
    int left, top, right, bottom;
    int changed;  // number of destination pixels blended
  };
  // Right and bottom are exclusive: the area from 1,1 to 2,4 covers column 1 alone, and the source
  // has two rows, hence 2 pixels. Starting at -1,-1 puts source pixel 1,1 on destination pixel
  // 0,0. An area that is empty or misses a picture changes nothing and still returns true.
  for (const Clip& c : {Clip{-1, -1, 4, 4, 1}, Clip{3, 3, 100, 100, 1}, Clip{1, 1, 2, 4, 2},
                        Clip{-5, 0, 4, 4, 0}, Clip{10, 10, 20, 20, 0}, Clip{0, 0, -3, -3, 0}}) {
    TPixelBuffer t = blueDest();
    ASSERT_TRUE(AlphaBlendBitmap(c.left, c.top, c.right, c.bottom, &red, &t, 0, -1));
    int changed = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) changed += t.GetPixel(x, y) != kBlue;
    EXPECT_EQ(changed, c.changed) << c.left << "," << c.top << " to " << c.right << "," << c.bottom;
  }

  // A transparent colour equal to the source's background: only the other pixels mix in.
  TPixelBuffer sprite(2, 2, 24);
  sprite.Fill(kWhite);
  sprite.SetPixel(0, 1, kRed);
  TPixelBuffer t = blueDest();
  ASSERT_TRUE(AlphaBlendBitmap(0, 0, 4, 4, &sprite, &t, 0, kWhite));
  EXPECT_EQ(t.GetPixel(0, 1), Rgb(254, 0, 0));
  EXPECT_EQ(t.GetPixel(0, 0), kBlue);
  EXPECT_EQ(t.GetPixel(1, 1), kBlue);

  // The fourth byte of 32-bit pixels is blended only when no transparent colour is given.
  for (std::int64_t key : {std::int64_t{-1}, static_cast<std::int64_t>(kWhite)}) {
    TPixelBuffer s32(1, 1, 32);
    TPixelBuffer d32(1, 1, 32);
    s32.Fill(kRed);
    s32.ScanLine(0)[3] = 200;
    ASSERT_TRUE(AlphaBlendBitmap(0, 0, 1, 1, &s32, &d32, 0, key));
    EXPECT_EQ(d32.GetPixel(0, 0), Rgb(254, 0, 0));
    // Without a transparent colour the byte goes from 0 to 200 * 255 / 256, rounded down to 199.
    // With one it keeps the 0 that the new buffer started with.
    EXPECT_EQ(d32.ScanLine(0)[3], key < 0 ? 199 : 0);
  }

  TPixelBuffer d32(4, 4, 32);
  EXPECT_FALSE(AlphaBlendBitmap(0, 0, 4, 4, &red, &d32, 0, -1));  // formats differ
  EXPECT_FALSE(AlphaBlendBitmap(0, 0, 4, 4, nullptr, &d, 0, -1));
  EXPECT_FALSE(AlphaBlendBitmap(0, 0, 4, 4, &red, nullptr, 0, -1));
}
}  // namespace color_helpers_test
