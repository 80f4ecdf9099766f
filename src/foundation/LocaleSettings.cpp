#include "foundation/LocaleSettings.h"

namespace ky {

TFormatSettings& LocaleFormatSettings() {
  static TFormatSettings settings;
  return settings;
}

TScopedFormatSettings::TScopedFormatSettings(const TFormatSettings& settings)
    : saved_(LocaleFormatSettings()) {
  LocaleFormatSettings() = settings;
}

TScopedFormatSettings::~TScopedFormatSettings() { LocaleFormatSettings() = saved_; }

}  // namespace ky
