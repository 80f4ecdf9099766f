// The program's number and date settings taken from the user's locale at start-up. The
// "C" and "POSIX" locales mean that no locale was chosen: the program's English defaults
// stay. Files always use '.' whatever is taken here.
#pragma once

#include <array>
#include <string>

#include "foundation/LocaleSettings.h"

namespace ky {

// The texts a locale gives, as the C library reports them (date and time formats in
// strftime form).
struct TKyLocaleTexts {
  std::string Name;  // the locale's character set; empty when no locale could be had
  std::string DecimalSeparator;
  std::string ThousandSeparator;
  std::string DateFormat;
  std::string TimeFormat;
  std::string Grouping;  // the sizes of the digit groups, one character each
  std::string Currency;
  std::string AM, PM;
  std::array<std::string, 12> ShortMonths, LongMonths;
  std::array<std::string, 7> ShortDays, LongDays;  // Sunday first, as the C library gives them
};

// The settings of those texts on top of the defaults. A separator is taken only when it is
// one ASCII character; a thousand separator that cannot be taken (or equals the decimal
// separator) becomes a blank when the decimal separator is ',' and ',' otherwise. Empty
// names and texts keep the defaults.
TFormatSettings FormatSettingsFromLocaleTexts(const TKyLocaleTexts& texts);

// A strftime date or time format as the program's pattern ('/' and ':' standing for the
// separators given, other literal text quoted); false, and the pattern untouched, when the
// format holds a directive that has no place in a short date or a long time.
bool DatePatternOfFormat(const std::string& format, char dateSeparator, std::string& pattern);
bool TimePatternOfFormat(const std::string& format, char timeSeparator, std::string& pattern);

// The texts of the user's locale (from the environment).
TKyLocaleTexts UserLocaleTexts();

// Fills the process-wide settings from the user's locale (nothing for "C" and "POSIX").
void LoadUserLocaleSettings();

}  // namespace ky
