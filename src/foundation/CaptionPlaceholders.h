// The power-unit and currency placeholders of caption texts. "ppp", "qqq" and "sss"
// stand for the active, reactive and apparent power unit words, "$$$" for the currency
// text of the program's locale settings. The kilo-or-mega choice is process-wide; the
// environment options set it, mega units until then.
#pragma once

#include <string>

namespace ky {

// 1 selects kilo units (kW, kvar, kVA); any other value mega units (MW, Mvar, MVA).
int KiloOrMega();
void SetKiloOrMega(int value);

std::u16string RealPowerUnitText();
std::u16string ReactivePowerUnitText();
std::u16string ApparentPowerUnitText();

// Every "ppp", then every "qqq", then every "sss", then every "$$$" of Text replaced
// (case-sensitive) by the active, reactive and apparent power unit words and the
// currency text.
std::u16string ExpandCaptionPlaceholders(const std::u16string& text);

}  // namespace ky
