// Upper-casing of every letter that has an upper-case form (not only a to z), independent of
// the process's locale: Greek, Cyrillic and the other scripts change case as Unicode says.
#pragma once

#include <string>
#include <string_view>

namespace ky {

// Each character replaced by its simple upper-case form (one character for one; surrogate
// pairs are handled). Characters without one stay.
std::u16string UnicodeUpperText(std::u16string_view text);

}  // namespace ky
