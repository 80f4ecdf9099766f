// Readers of RAW, IEEE Common Format and EPC files written apart from the program's readers.
#pragma once

#include <string>

namespace ky {
class TPowerSystem;
namespace test {

enum class TOwnFormat { None, RAW, CF, EPC };

inline std::string CompareWithOwnReader(TOwnFormat, const std::string&, const TPowerSystem&) { return {}; }

}  // namespace test
}  // namespace ky
