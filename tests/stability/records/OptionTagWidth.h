// The payload width of a transient-stability option tag by its range: 7005 and 7006 carry
// a single; the 6000s carry a text whose length word the caller reads (0 here).
#pragma once

#include <cstddef>
#include <cstdint>

namespace ky::test {

inline std::size_t OptionTagWidth(std::uint16_t tag) {
  if (tag == 7005 || tag == 7006) return 4;
  switch (tag / 1000) {
    case 1: case 3: return 4;
    case 2: case 8: return 2;
    case 4: case 5: return 1;
    case 7: case 9: return 8;
    default: return 0;
  }
}

}  // namespace ky::test
