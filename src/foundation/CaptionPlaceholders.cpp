#include "foundation/CaptionPlaceholders.h"

#include <atomic>
#include <string_view>

#include "foundation/LocaleSettings.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

std::atomic<int> gKiloOrMega{0};

bool KiloUnits() { return gKiloOrMega.load(std::memory_order_relaxed) == 1; }

void ReplaceAll(std::u16string& text, std::u16string_view pattern,
                const std::u16string& replacement) {
  std::size_t pos = text.find(pattern);
  while (pos != std::u16string::npos) {
    text.replace(pos, pattern.size(), replacement);
    pos = text.find(pattern, pos + replacement.size());
  }
}

}  // namespace

int KiloOrMega() { return gKiloOrMega.load(std::memory_order_relaxed); }

void SetKiloOrMega(int value) { gKiloOrMega.store(value, std::memory_order_relaxed); }

std::u16string RealPowerUnitText() { return KiloUnits() ? u"kW" : u"MW"; }

std::u16string ReactivePowerUnitText() { return KiloUnits() ? u"kvar" : u"Mvar"; }

std::u16string ApparentPowerUnitText() { return KiloUnits() ? u"kVA" : u"MVA"; }

std::u16string ExpandCaptionPlaceholders(const std::u16string& text) {
  std::u16string result = text;
  if (result.size() < 3) return result;
  ReplaceAll(result, u"ppp", RealPowerUnitText());
  ReplaceAll(result, u"qqq", ReactivePowerUnitText());
  ReplaceAll(result, u"sss", ApparentPowerUnitText());
  ReplaceAll(result, u"$$$", UTF8ToWide(LocaleFormatSettings().CurrencyString));
  return result;
}

}  // namespace ky
