/*
 * Keeps one shared settings object that scoped overrides replace and later put back, and groups
 * digit strings by whichever settings the caller passes.
 */
#include "foundation/LocaleSettings.h"

namespace ky {

TFormatSettings& LocaleFormatSettings() {
  static TFormatSettings settings;
  return settings;
}

std::string GroupDigits(std::string_view digits, const TFormatSettings& settings) {
  const std::size_t first = !digits.empty() && digits.front() == '-' ? 1 : 0;
  std::string out(digits);
  if (settings.ThousandSeparator == '\0' || settings.Grouping.empty()) return out;
  std::size_t end = out.size();  // the groups are cut from the right
  std::size_t sizeIndex = 0;
  while (true) {
    const int size = static_cast<unsigned char>(settings.Grouping[sizeIndex]);
    // Stopping at equality keeps a separator from leading the number: "-123" with size 3 ends at 4
    // <= 1 + 3.
    if (size <= 0 || size >= 127 || end <= first + static_cast<std::size_t>(size)) break;
    end -= static_cast<std::size_t>(size);
    out.insert(end, 1, settings.ThousandSeparator);
    // Sizes 3 then 2 turn 1234567 into 12,34,567.
    if (sizeIndex + 1 < settings.Grouping.size()) ++sizeIndex;
  }
  return out;
}

TScopedFormatSettings::TScopedFormatSettings(const TFormatSettings& settings)
    : saved_(LocaleFormatSettings()) {
  LocaleFormatSettings() = settings;
}

// Nested objects must end in reverse order, since each restores the copy it took.
TScopedFormatSettings::~TScopedFormatSettings() { LocaleFormatSettings() = saved_; }

}  // namespace ky
