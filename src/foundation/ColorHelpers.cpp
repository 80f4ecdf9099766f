#include "foundation/ColorHelpers.h"

#include <algorithm>
#include <cmath>

#include "foundation/NumericHelpers.h"

namespace ky {

namespace {

int RedOf(TKyColor c) { return static_cast<int>(c & 0xFFu); }
int GreenOf(TKyColor c) { return static_cast<int>((c >> 8) & 0xFFu); }
int BlueOf(TKyColor c) { return static_cast<int>((c >> 16) & 0xFFu); }

TKyColor MakeColor(int red, int green, int blue) {
  return static_cast<TKyColor>(ClampByte(red)) | (static_cast<TKyColor>(ClampByte(green)) << 8) |
         (static_cast<TKyColor>(ClampByte(blue)) << 16);
}

// Round to the nearest integer, halves to the even neighbour.
int RoundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

// The brightness step of a level: -255 .. 255 for levels 0 .. 100 (levels far below 0 are
// held at -1000 so that the arithmetic stays within range).
int LevelStep(int level) { return RoundEven((std::clamp(level, -1000, 100) - 50) * 5.1); }

}  // namespace

TKyColor InvertColor(TKyColor c) {
  return MakeColor(255 - RedOf(c), 255 - GreenOf(c), 255 - BlueOf(c));
}

TKyColor BlendColors(TKyColor a, TKyColor b, std::uint8_t transparency) {
  const int w = 255 - transparency;
  auto mix = [w](int ca, int cb) { return cb + ((ca - cb) * w) / 256; };
  return MakeColor(mix(RedOf(a), RedOf(b)), mix(GreenOf(a), GreenOf(b)),
                   mix(BlueOf(a), BlueOf(b)));
}

TKyColor ColorByIndex(int index) {
  static constexpr int kTable[17][3] = {
      {255, 255, 0}, {0, 255, 0},   {0, 255, 255},   {255, 0, 0},     {255, 0, 255},
      {128, 0, 0},   {128, 128, 0}, {128, 0, 128},   {0, 128, 0},     {0, 0, 255},
      {0, 0, 128},   {0, 0, 0},     {128, 128, 128}, {128, 128, 128}, {0, 128, 128},
      {192, 192, 192}, {192, 192, 192}};
  const int i = index < 0 ? 0 : index % 17;
  return MakeColor(kTable[i][0], kTable[i][1], kTable[i][2]);
}

TKyColor ValueToRampColor(float value) {
  // Values outside 0..1 give the colour of the nearer end of their segment rather than
  // channels that wrap around.
  const double v = std::isnan(value) ? 0.0 : static_cast<double>(value);
  if (v <= 0.25) return MakeColor(0, RoundEven(1020 * v), 0);
  if (v <= 0.5) {
    const int rg = RoundEven(255 - 1020 * (v - 0.25));
    return MakeColor(rg, rg, 0);
  }
  if (v <= 0.75)
    return MakeColor(255, RoundEven(1020 * (v - 0.5)), RoundEven(255 - 1020 * (v - 0.5)));
  return MakeColor(RoundEven(255 - 1020 * (v - 0.75)), 0, RoundEven(1020 * (v - 0.75)));
}

int ClampByte(int x) { return x < 0 ? 0 : (x > 255 ? 255 : x); }

// ---------------------------------------------------------------------------------------
// Hue, lightness and saturation

void RGBToHLS(double red, double green, double blue, double& hue, double& saturation, double& lightness) {
  const double high = std::max({red, green, blue});
  const double low = std::min({red, green, blue});
  lightness = (high + low) / 510;
  if (high == low) {
    saturation = 0;
    hue = 0;
    return;
  }
  const double d = high - low;
  saturation = lightness <= 0.5 ? d / (high + low) : d / (510 - high - low);
  if (red == high)
    hue = (green - blue) / d;
  else if (green == high)
    hue = 2 + (blue - red) / d;
  else
    hue = 4 + (red - green) / d;
  hue *= 60;
  if (hue < 0) hue += 360;
}

double HueToValue(double m1, double m2, double hue) {
  if (hue > 360)
    hue -= 360;
  else if (hue < 0)
    hue += 360;
  if (hue < 60) return m1 + (m2 - m1) * hue / 60;
  if (hue < 180) return m2;
  if (hue < 240) return m1 + (m2 - m1) * (240 - hue) / 60;
  return m1;
}

void HLSToRGB(int& red, int& green, int& blue, double hue, double saturation, double lightness) {
  if (saturation == 0) {
    red = green = blue = RoundEven(255 * lightness);
    return;
  }
  const double m2 = lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
  const double m1 = 2 * lightness - m2;
  red = RoundEven(255 * HueToValue(m1, m2, hue + 120));
  green = RoundEven(255 * HueToValue(m1, m2, hue));
  blue = RoundEven(255 * HueToValue(m1, m2, hue - 120));
}

namespace {

// Channels above 255 taken as 255, the lightness changed, and back (again at most 255).
template <class Change>
void ChangeLightness(int& red, int& green, int& blue, Change change) {
  red = std::min(red, 255);
  green = std::min(green, 255);
  blue = std::min(blue, 255);
  double hue = 0, saturation = 0, lightness = 0;
  RGBToHLS(red, green, blue, hue, saturation, lightness);
  HLSToRGB(red, green, blue, hue, saturation, change(lightness));
  red = std::min(red, 255);
  green = std::min(green, 255);
  blue = std::min(blue, 255);
}

TKyColor ChangeColor(TKyColor color, void (*change)(int&, int&, int&, double), double amount) {
  int r = RedOf(color), g = GreenOf(color), b = BlueOf(color);
  change(r, g, b, amount);
  return MakeColor(r, g, b);
}

}  // namespace

void AdjustLightness(int& red, int& green, int& blue, double amount) {
  ChangeLightness(red, green, blue, [amount](double l) {
    if (amount > 1) return 1.0;
    if (amount > 0) return l + (1 - l) * amount;
    if (amount > -1) return l * (1 + amount);
    return 0.0;
  });
}

void ShiftLightness(int& red, int& green, int& blue, double amount) {
  ChangeLightness(red, green, blue, [amount](double l) {
    if (amount < 0) return l;
    const double step = std::min(amount, 0.5);
    return l < 0.5 ? l + step : l - step;
  });
}

TKyColor AdjustColorLightness(TKyColor color, double amount) { return ChangeColor(color, AdjustLightness, amount); }

TKyColor ShiftLightness(TKyColor color, double amount) { return ChangeColor(color, ShiftLightness, amount); }

bool IsLightColor(TKyColor color) {
  double hue = 0, saturation = 0, lightness = 0;
  RGBToHLS(RedOf(color), GreenOf(color), BlueOf(color), hue, saturation, lightness);
  return lightness >= 0.5;
}

TKyColor ContrastTextColor(TKyColor color) { return IsLightColor(color) ? 0 : 0xFFFFFF; }

TKyColor ContrastChannelColor(TKyColor color) {
  const auto flip = [](int c) { return c <= 128 ? 255 : 0; };
  return MakeColor(flip(RedOf(color)), flip(GreenOf(color)), flip(BlueOf(color)));
}

// ---------------------------------------------------------------------------------------

TPixelBuffer::TPixelBuffer(int width, int height, int bitsPerPixel)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bytesPerPixel_(bitsPerPixel == 24 ? 3 : 4) {
  stride_ = ((width_ * bytesPerPixel_ + 3) / 4) * 4;
  bytes_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_), 0);
}

std::uint8_t* TPixelBuffer::ScanLine(int row) {
  if (row < 0 || row >= height_) return nullptr;
  return bytes_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride_);
}

const std::uint8_t* TPixelBuffer::ScanLine(int row) const {
  if (row < 0 || row >= height_) return nullptr;
  return bytes_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride_);
}

TKyColor TPixelBuffer::GetPixel(int x, int y) const {
  const std::uint8_t* line = ScanLine(y);
  if (line == nullptr || x < 0 || x >= width_) return 0;
  const std::uint8_t* p = line + static_cast<std::size_t>(x) * bytesPerPixel_;
  return MakeColor(p[2], p[1], p[0]);
}

void TPixelBuffer::SetPixel(int x, int y, TKyColor color) {
  std::uint8_t* line = ScanLine(y);
  if (line == nullptr || x < 0 || x >= width_) return;
  std::uint8_t* p = line + static_cast<std::size_t>(x) * bytesPerPixel_;
  p[0] = static_cast<std::uint8_t>(BlueOf(color));
  p[1] = static_cast<std::uint8_t>(GreenOf(color));
  p[2] = static_cast<std::uint8_t>(RedOf(color));
}

void TPixelBuffer::Fill(TKyColor color) {
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* line = ScanLine(y);
    for (int x = 0; x < width_; ++x) {
      std::uint8_t* p = line + static_cast<std::size_t>(x) * bytesPerPixel_;
      p[0] = static_cast<std::uint8_t>(BlueOf(color));
      p[1] = static_cast<std::uint8_t>(GreenOf(color));
      p[2] = static_cast<std::uint8_t>(RedOf(color));
      if (bytesPerPixel_ == 4) p[3] = 0;
    }
  }
}

// ---------------------------------------------------------------------------------------

bool AlphaBlendBitmap(int left, int top, int right, int bottom, const TPixelBuffer* source,
                      TPixelBuffer* dest, std::uint8_t transparency,
                      std::int64_t transparentColor) {
  if (source == nullptr || dest == nullptr) return false;
  if (source->BytesPerPixel() != dest->BytesPerPixel()) return false;
  const int bpp = dest->BytesPerPixel();
  const bool useTransparent = transparentColor >= 0;
  const TKyColor keyColor = static_cast<TKyColor>(transparentColor & 0xFFFFFF);
  // Without a transparent colour every byte of the pixel is blended, the fourth one too.
  const int blendBytes = useTransparent ? 3 : bpp;
  const int w = 255 - transparency;

  // Destination area, kept inside both pictures (64-bit to avoid overflow on odd input).
  const std::int64_t x0 = std::max<std::int64_t>(left, 0);
  const std::int64_t y0 = std::max<std::int64_t>(top, 0);
  const std::int64_t x1 = std::min<std::int64_t>(
      {static_cast<std::int64_t>(right), dest->Width(),
       static_cast<std::int64_t>(left) + source->Width()});
  const std::int64_t y1 = std::min<std::int64_t>(
      {static_cast<std::int64_t>(bottom), dest->Height(),
       static_cast<std::int64_t>(top) + source->Height()});

  for (std::int64_t y = y0; y < y1; ++y) {
    const std::uint8_t* srcLine = source->ScanLine(static_cast<int>(y - top));
    std::uint8_t* dstLine = dest->ScanLine(static_cast<int>(y));
    for (std::int64_t x = x0; x < x1; ++x) {
      const std::uint8_t* s = srcLine + (x - left) * bpp;
      std::uint8_t* d = dstLine + x * bpp;
      if (useTransparent && MakeColor(s[2], s[1], s[0]) == keyColor) continue;
      for (int k = 0; k < blendBytes; ++k) {
        const int diff = static_cast<int>(s[k]) - static_cast<int>(d[k]);
        d[k] = static_cast<std::uint8_t>(ClampByte(d[k] + ((w * diff) >> 8)));
      }
    }
  }
  return true;
}

namespace {

template <class F>
bool ForEachColourByte(TPixelBuffer* bitmap, F f) {
  if (bitmap == nullptr) return false;
  const int bpp = bitmap->BytesPerPixel();
  for (int y = 0; y < bitmap->Height(); ++y) {
    std::uint8_t* line = bitmap->ScanLine(y);
    for (int x = 0; x < bitmap->Width(); ++x) {
      std::uint8_t* p = line + static_cast<std::size_t>(x) * bpp;
      for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(f(static_cast<int>(p[k])));
    }
  }
  return true;
}

}  // namespace

bool AdjustBrightness(TPixelBuffer* bitmap, int level) {
  const int d = LevelStep(level);
  return ForEachColourByte(bitmap, [d](int v) { return ClampInt(v + d, 0, 255); });
}

bool AdjustContrast(TPixelBuffer* bitmap, int level) {
  const int d = LevelStep(level);
  return ForEachColourByte(bitmap, [d](int v) {
    if (v >= 128) return ClampByte(v + d * (v - 127) / 255);
    return ClampByte(v - d * (127 - v) / 255);
  });
}

}  // namespace ky
