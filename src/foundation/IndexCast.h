// A signed index of the solver's arrays as the standard containers' size type.
#pragma once

#include <cstddef>

namespace ky {

inline std::size_t U(int i) { return static_cast<std::size_t>(i); }

}  // namespace ky
