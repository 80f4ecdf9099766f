/*
 * Turns numbers, texts and symbol geometry into the bytes of the Java and 3D exports. The
 * multi-byte Java writers go through JavaBytes, which fixes the byte order whatever the host,
 * while NativeValue copies a value as it lies in memory. The two common-part functions write their
 * fields without names or tags, so a reader relies on order and width alone. A cut text is noted
 * in file-wide state that stays until TakeLongestCutJavaText collects it.
 */
#include "oneline/casesymbols/SymbolStreams.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "foundation/KyStream.h"
#include "oneline/GraphicObject.h"

namespace ky {

namespace {

// The length of the longest text cut to its length byte since the last reset (0: none).
std::size_t longestCutText = 0;

// Shifts each byte down and truncates it: 0x0102 with count 2 writes 01, then 02. Callers first
// cast to the unsigned type of the same width, so -2 as an int16 goes out as FF FE.
void JavaBytes(TKyStream& stream, std::uint64_t value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    const auto byte = static_cast<std::uint8_t>(value >> (8 * i));
    stream.Write(&byte, 1);
  }
}

}  // namespace

void JavaInt32(TKyStream& stream, std::int32_t value) { JavaBytes(stream, static_cast<std::uint32_t>(value), 4); }
void JavaInt16(TKyStream& stream, std::int16_t value) { JavaBytes(stream, static_cast<std::uint16_t>(value), 2); }
void JavaByte(TKyStream& stream, std::uint8_t value) { stream.Write(&value, 1); }
void JavaSingle(TKyStream& stream, double value) {
  // The narrowing to float comes first because bit_cast needs equal sizes; 1.0 goes out as 3F 80
  // 00 00.
  JavaBytes(stream, std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4);
}
void JavaText(TKyStream& stream, const std::string& text) {
  const std::size_t n = std::min<std::size_t>(text.size(), 255);
  if (text.size() > n) longestCutText = std::max(longestCutText, text.size());
  JavaByte(stream, static_cast<std::uint8_t>(n));
  // 'A' is 65, and 65 - 128 = -63 is stored as 193.
  for (std::size_t i = 0; i < n; ++i) JavaByte(stream, static_cast<std::uint8_t>(static_cast<unsigned char>(text[i]) - 128));
}

std::size_t TakeLongestCutJavaText() { return std::exchange(longestCutText, 0); }

template <class T>
void NativeValue(TKyStream& stream, T value) {
  stream.Write(&value, sizeof value);
}
// The template's body is in this file, so other files can link only the types instantiated here; a
// further type needs its own line.
template void NativeValue<std::int16_t>(TKyStream&, std::int16_t);
template void NativeValue<std::int32_t>(TKyStream&, std::int32_t);
template void NativeValue<std::uint8_t>(TKyStream&, std::uint8_t);
template void NativeValue<float>(TKyStream&, float);
template void NativeValue<double>(TKyStream&, double);

void JavaSymbolCommonPart(TKyStream& stream, const TGraphicObject& symbol) {
  JavaByte(stream, static_cast<std::uint8_t>(symbol.Orientation));
  JavaSingle(stream, symbol.X);
  JavaSingle(stream, symbol.Y);
  JavaSingle(stream, symbol.GetScaledWidth());
  JavaSingle(stream, symbol.GetScaledHeight());
  JavaInt16(stream, symbol.Thickness);
}

void Symbol3DCommonPart(TKyStream& stream, const TGraphicObject& symbol) {
  NativeValue<std::int16_t>(stream, symbol.Orientation);
  NativeValue<double>(stream, symbol.X);
  NativeValue<double>(stream, symbol.Y);
  NativeValue<float>(stream, static_cast<float>(symbol.GetScaledWidth()));
  NativeValue<float>(stream, static_cast<float>(symbol.GetScaledHeight()));
  NativeValue<std::int16_t>(stream, symbol.Thickness);
}

}  // namespace ky
