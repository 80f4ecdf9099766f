// The sort directions of grids and plots and their texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace ky {

// "Low To High", "High To Low", "Low To High ABS", "High To Low ABS"; empty above 3.
std::string_view KySortDirectionText(std::uint8_t direction);

}  // namespace ky
