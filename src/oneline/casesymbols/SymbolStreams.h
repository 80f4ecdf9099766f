// The Java and 3D stream records of the case-bound symbols. Java numbers are written most
// significant byte first (a float as the bits of an IEEE single) and a text as a length byte
// followed by each character's code minus 128 (modulo 256); 3D numbers in native order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ky {

class TKyStream;
class TGraphicObject;

void JavaInt32(TKyStream& stream, std::int32_t value);
void JavaInt16(TKyStream& stream, std::int16_t value);
void JavaByte(TKyStream& stream, std::uint8_t value);
void JavaSingle(TKyStream& stream, double value);
// A text longer than its length byte allows keeps its first 255 characters and is remembered.
void JavaText(TKyStream& stream, const std::string& text);
// The length of the longest text cut since the last call (0: none), and forgets it.
std::size_t TakeLongestCutJavaText();

template <class T>
void NativeValue(TKyStream& stream, T value);

// The common part of bus and device symbols: orientation (byte), X, Y, scaled width and
// height (singles), thickness (int16).
void JavaSymbolCommonPart(TKyStream& stream, const TGraphicObject& symbol);
// Orientation (int16), X, Y (doubles), scaled width and height (singles), thickness (int16).
void Symbol3DCommonPart(TKyStream& stream, const TGraphicObject& symbol);

}  // namespace ky
