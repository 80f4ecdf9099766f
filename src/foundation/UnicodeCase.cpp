#include "foundation/UnicodeCase.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace ky {

namespace {

// The locale whose character classes hold the whole Unicode table; null where the system
// lacks it (then only a to z change case).
locale_t UnicodeLocale() {
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!l) l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
    return l;
  }();
  return locale;
}

char32_t UpperOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - (U'a' - U'A');
  if (c < 0x80) return c;
  const locale_t locale = UnicodeLocale();
  if (!locale) return c;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
}

void Append(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
    return;
  }
  c -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (c >> 10));
  out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

}  // namespace

std::u16string UnicodeUpperText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    const char32_t upper = UpperOf(c);
    // A mapping that would leave the plane of the character is not taken.
    Append(out, (upper < 0x10000) == (c < 0x10000) ? upper : c);
  }
  return out;
}

}  // namespace ky
