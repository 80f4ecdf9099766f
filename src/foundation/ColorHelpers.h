// Colour values and small pixel routines shared by the diagrams and the charts: inverting,
// mixing and picking colours, blending a picture into another with a transparency and a
// transparent colour, brightness and contrast of background pictures.
//
// A colour is a 32-bit value with red in the lowest byte, then green, then blue, and 0 in
// the top byte (0x00BBGGRR). Pictures are held in TPixelBuffer, a plain block of rows of
// 24-bit pixels (bytes blue, green, red) or 32-bit pixels (blue, green, red and a fourth
// byte); the front end copies its images in and out of it row by row.
#pragma once

#include <cstdint>
#include <vector>

namespace ky {

using TKyColor = std::uint32_t;

// Each of red, green and blue replaced by 255 minus its value; top byte 0.
TKyColor InvertColor(TKyColor c);
// Per channel B + ((A - B) * (255 - Transparency)) / 256 (division toward zero):
// Transparency 255 gives B, 0 gives almost A.
TKyColor BlendColors(TKyColor a, TKyColor b, std::uint8_t transparency);
// One of 17 distinct colours (Index mod 17) for series and lines; a negative index counts
// as 0.
TKyColor ColorByIndex(int index);
// Colour ramp over 0..1 (black to green, yellow to black, magenta to yellow, red to blue).
TKyColor ValueToRampColor(float v);
// 0 below 0, 255 above 255, else x.
int ClampByte(int x);
// Hue (degrees 0 to 360), saturation and lightness (0 to 1) of red, green and blue (0 to 255):
// lightness = (largest + smallest) / 510; a grey has hue and saturation 0.
void RGBToHLS(double red, double green, double blue, double& hue, double& saturation, double& lightness);
// The inverse, each channel rounded (halves to the even neighbour).
void HLSToRGB(int& red, int& green, int& blue, double hue, double saturation, double lightness);
// One channel of HLSToRGB for a hue in degrees (wrapped once into 0 to 360).
double HueToValue(double m1, double m2, double hue);
// Lightness moved toward white by Amount (0 < Amount <= 1: l + (1 - l) Amount) or toward black
// (-1 < Amount <= 0: l (1 + Amount)); above 1 white, -1 and below black. Channels above 255
// count as 255.
void AdjustLightness(int& red, int& green, int& blue, double amount);
TKyColor AdjustColorLightness(TKyColor color, double amount);
// Lightness moved away from its own half toward a contrasting shade: a colour of lightness
// below 0.5 gains Amount, a lighter one loses it; Amount is at most 0.5, and a negative Amount
// changes nothing.
void ShiftLightness(int& red, int& green, int& blue, double amount);
TKyColor ShiftLightness(TKyColor color, double amount);
// Lightness 0.5 or more.
bool IsLightColor(TKyColor color);
// Black on a light colour, white on a dark one.
TKyColor ContrastTextColor(TKyColor color);
// Each channel 255 when it is 128 or less, else 0.
TKyColor ContrastChannelColor(TKyColor color);

// A picture of 24-bit or 32-bit pixels; rows are padded to whole 4-byte words like the
// platform's device-independent bitmaps. Pixel (0, 0) is the top-left one.
class TPixelBuffer {
 public:
  // Any bit count other than 24 gives 32-bit pixels; negative sizes count as 0.
  TPixelBuffer(int width, int height, int bitsPerPixel);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bytesPerPixel_ * 8; }
  int BytesPerPixel() const { return bytesPerPixel_; }
  int RowStride() const { return stride_; }

  // The bytes of one row; null outside 0..Height-1.
  std::uint8_t* ScanLine(int row);
  const std::uint8_t* ScanLine(int row) const;

  // Colour (0x00BBGGRR) of a pixel, 0 outside the picture.
  TKyColor GetPixel(int x, int y) const;
  // Sets blue, green and red of a pixel (the fourth byte is kept); ignored outside.
  void SetPixel(int x, int y, TKyColor color);
  // Every pixel set to the colour (the fourth byte of 32-bit pixels to 0).
  void Fill(TKyColor color);

 private:
  int width_ = 0;
  int height_ = 0;
  int bytesPerPixel_ = 4;
  int stride_ = 0;
  std::vector<std::uint8_t> bytes_;
};

// Blends Source into Dest with Source's top-left pixel at (Left, Top) of Dest. The area ends
// before column Right and row Bottom of Dest and never leaves either picture; parts at
// negative coordinates are skipped. Each blue, green and red byte becomes
// dst + (w * (src - dst)) >> 8 with w = 255 - Transparency. With TransparentColor >= 0,
// source pixels of exactly that colour are skipped; without one, the fourth byte of
// 32-bit pixels is blended too. False when a picture is missing or the pixel formats differ.
bool AlphaBlendBitmap(int left, int top, int right, int bottom, const TPixelBuffer* source,
                      TPixelBuffer* dest, std::uint8_t transparency,
                      std::int64_t transparentColor);

// Adds Round((min(Level, 100) - 50) * 5.1) to every blue, green and red byte (limited to
// 0..255); Level 50 changes nothing. False when the picture is missing.
bool AdjustBrightness(TPixelBuffer* bitmap, int level);
// Moves every blue, green and red byte away from mid-grey (Level above 50) or toward it
// (below 50). False when the picture is missing.
bool AdjustContrast(TPixelBuffer* bitmap, int level);

}  // namespace ky
