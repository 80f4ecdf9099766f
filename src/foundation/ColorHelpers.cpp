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

namespace {

double HueToComponent(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

int ToByte(double v) { return ClampByte(static_cast<int>(std::lround(v * 255.0))); }

}  // namespace

TKyColor ShiftLightness(TKyColor color, double amount) {
  const double r = (color & 0xFF) / 255.0;
  const double g = ((color >> 8) & 0xFF) / 255.0;
  const double b = ((color >> 16) & 0xFF) / 255.0;
  const double hi = std::max({r, g, b});
  const double lo = std::min({r, g, b});
  const double lightness = (hi + lo) / 2;
  double hue = 0;
  double saturation = 0;
  if (hi > lo) {
    const double d = hi - lo;
    saturation = lightness > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
    if (hi == r)
      hue = (g - b) / d + (g < b ? 6 : 0);
    else if (hi == g)
      hue = (b - r) / d + 2;
    else
      hue = (r - g) / d + 4;
    hue /= 6;
  }
  const double l = lightness >= 0.5 ? lightness - amount : lightness + amount;
  double nr = l;
  double ng = l;
  double nb = l;
  if (saturation > 0) {
    const double q = l < 0.5 ? l * (1 + saturation) : l + saturation - l * saturation;
    const double p = 2 * l - q;
    nr = HueToComponent(p, q, hue + 1.0 / 3);
    ng = HueToComponent(p, q, hue);
    nb = HueToComponent(p, q, hue - 1.0 / 3);
  }
  return static_cast<TKyColor>(ToByte(nr)) | (static_cast<TKyColor>(ToByte(ng)) << 8) |
         (static_cast<TKyColor>(ToByte(nb)) << 16);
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
