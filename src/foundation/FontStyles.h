// Font styles as bits of a byte, shared by the diagram objects and the case information
// displays.
#pragma once

#include <cstdint>

namespace ky {

inline constexpr std::uint8_t KyFontBold = 1;
inline constexpr std::uint8_t KyFontItalic = 2;
inline constexpr std::uint8_t KyFontUnderline = 4;

}  // namespace ky
