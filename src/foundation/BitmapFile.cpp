/*
 * Converts between a pixel buffer and an uncompressed 24-bit bitmap file held in a stream. Writing
 * assembles headers and rows in one byte vector and hands it over in a single write. Reading takes
 * the 54 header bytes first, checks layout and sizes, then takes the remaining bytes that the file
 * header counts and copies the pixels out. Both directions share the same row padding and the same
 * swap between the buffer's red-first colours and the file's blue-first bytes.
 */
#include "foundation/BitmapFile.h"

#include <cstring>
#include <vector>

namespace ky {

namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
// Beyond any picture the program makes (the contour's raster is at most 1279 x 1279).
constexpr std::int32_t kLargestSide = 32768;

// Callers name V explicitly, since it fixes how many bytes the field takes in the file. The bytes
// go out in the machine's own order, which matches the format on little-endian machines.
template <class V>
void Put(std::vector<std::uint8_t>& bytes, V value) {
  std::uint8_t raw[sizeof(V)];
  std::memcpy(raw, &value, sizeof(V));
  bytes.insert(bytes.end(), raw, raw + sizeof(V));
}

// The copy avoids a misaligned read: the width, for example, is a 4-byte field at offset 18.
template <class V>
V Get(const std::uint8_t* bytes) {
  V value{};
  std::memcpy(&value, bytes, sizeof(V));
  return value;
}

}  // namespace

bool WriteBitmapToStream(const TPixelBuffer& picture, TKyStream& stream) {
  const int width = picture.Width();
  const int height = picture.Height();
  // Rounds the row up to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
  const std::uint32_t stride = static_cast<std::uint32_t>(((width * 3 + 3) / 4) * 4);
  const std::uint32_t image = stride * static_cast<std::uint32_t>(height);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kFileHeaderBytes + kInfoHeaderBytes + image);
  bytes.push_back('B');
  bytes.push_back('M');
  // The total file size: a 3 x 2 picture has rows of 12 bytes, so 14 + 40 + 24 = 78.
  Put<std::uint32_t>(bytes, kFileHeaderBytes + kInfoHeaderBytes + image);
  Put<std::uint32_t>(bytes, 0);
  Put<std::uint32_t>(bytes, kFileHeaderBytes + kInfoHeaderBytes);
  Put<std::uint32_t>(bytes, kInfoHeaderBytes);
  Put<std::int32_t>(bytes, width);
  Put<std::int32_t>(bytes, height);
  Put<std::uint16_t>(bytes, 1);
  Put<std::uint16_t>(bytes, 24);
  Put<std::uint32_t>(bytes, 0);
  Put<std::uint32_t>(bytes, image);
  Put<std::int32_t>(bytes, 0);
  Put<std::int32_t>(bytes, 0);
  Put<std::uint32_t>(bytes, 0);
  Put<std::uint32_t>(bytes, 0);
  // The positive height written above declares rows from the bottom up, so the last row goes
  // first.
  for (int row = height - 1; row >= 0; --row) {
    const std::size_t start = bytes.size();
    for (int x = 0; x < width; ++x) {
      const TKyColor c = picture.GetPixel(x, row);
      // Blue is the third byte of a TKyColor but comes first in the file.
      bytes.push_back(static_cast<std::uint8_t>((c >> 16) & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    }
    // Fills the row with zeros up to the stride.
    bytes.resize(start + stride, 0);
  }
  return stream.WriteExact(bytes.data(), bytes.size());
}

std::unique_ptr<TPixelBuffer> ReadBitmapFromStream(TKyStream& stream, std::string& errorText) {
  std::uint8_t head[kFileHeaderBytes + kInfoHeaderBytes];
  if (!stream.ReadExact(head, sizeof head)) {
    errorText = "The bitmap ends within its headers";
    return nullptr;
  }
  if (head[0] != 'B' || head[1] != 'M') {
    errorText = "The bitmap does not begin with BM";
    return nullptr;
  }
  const auto fileSize = Get<std::uint32_t>(head + 2);
  const auto offset = Get<std::uint32_t>(head + 10);
  const auto infoSize = Get<std::uint32_t>(head + 14);
  const auto width = Get<std::int32_t>(head + 18);
  const auto rawHeight = Get<std::int32_t>(head + 22);
  const auto bits = Get<std::uint16_t>(head + 28);
  const auto compression = Get<std::uint32_t>(head + 30);
  // A longer information header is accepted; its extra bytes are read with the rest and passed
  // over through the pixel offset.
  if (infoSize < kInfoHeaderBytes || bits != 24 || compression != 0) {
    errorText = "The bitmap is not a plain 24-bit one";
    return nullptr;
  }
  const bool topDown = rawHeight < 0;
  // Widened before the sign changes, because the lowest 32-bit value has no positive 32-bit
  // counterpart.
  const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
  if (width < 0 || width > kLargestSide || height > kLargestSide) {
    errorText = "The bitmap's size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range";
    return nullptr;
  }
  // These products need 64 bits: at 32768 x 32768 a row takes 98304 bytes and the image
  // 3221225472, beyond a signed 32-bit integer.
  const std::int64_t stride = ((static_cast<std::int64_t>(width) * 3 + 3) / 4) * 4;
  const std::int64_t image = stride * height;
  if (offset < kFileHeaderBytes + infoSize || static_cast<std::int64_t>(fileSize) < offset + image ||
      static_cast<std::int64_t>(fileSize) - static_cast<std::int64_t>(sizeof head) > stream.Remaining()) {
    errorText = "The bitmap's sizes do not fit its file of " + std::to_string(fileSize) + " bytes";
    return nullptr;
  }
  // Exactly the file's bytes are taken.
  std::vector<std::uint8_t> rest(fileSize - sizeof head);
  if (!rest.empty() && !stream.ReadExact(rest.data(), rest.size())) {
    errorText = "The bitmap ends early";
    return nullptr;
  }
  auto picture = std::make_unique<TPixelBuffer>(width, static_cast<int>(height), 24);
  // The offset counts from the start of the file, while rest begins after the 54 bytes already
  // read.
  const std::uint8_t* pixels = rest.data() + (offset - sizeof head);
  for (std::int64_t row = 0; row < height; ++row) {
    const std::uint8_t* line = pixels + row * stride;
    // With 3 rows stored bottom-up, file row 0 lands on y = 2 and row 2 on y = 0.
    const int y = static_cast<int>(topDown ? row : height - 1 - row);
    for (int x = 0; x < width; ++x)
      picture->SetPixel(x, y,
                        static_cast<TKyColor>(line[3 * x + 2]) | (static_cast<TKyColor>(line[3 * x + 1]) << 8) |
                            (static_cast<TKyColor>(line[3 * x]) << 16));
  }
  return picture;
}

}  // namespace ky
