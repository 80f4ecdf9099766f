#include "objects/SortDirection.h"

namespace ky {

std::string_view KySortDirectionText(std::uint8_t direction) {
  static constexpr std::string_view texts[] = {"Low To High", "High To Low", "Low To High ABS",
                                               "High To Low ABS"};
  return direction < 4 ? texts[direction] : std::string_view();
}

}  // namespace ky
