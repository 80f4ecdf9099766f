// The program's own locale settings: separators, date and time patterns, month and
// day names and the currency text. Every number and date that the program turns into
// text for a person, or reads back from a person, goes through these settings; the C
// library's global locale is never consulted. Files always use '.' whatever is set here.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ky {

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  // The sizes of the digit groups from the decimal point leftwards, one character each, as
  // the C library gives them: the last size repeats; 0 (or a size of 127 and more) ends
  // the grouping. Empty: no grouping.
  std::string Grouping = "\3";
  std::string CurrencyString = "$";
  // Patterns in the usual d/M/y h/m/s letters; '/' and ':' stand for the separators above.
  std::string ShortDateFormat = "M/d/yyyy";
  std::string LongTimeFormat = "h:mm:ss AMPM";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",
                                             "May",     "June",     "July",      "August",
                                             "September", "October", "November", "December"};
  // Weekdays run from 0 (Monday) to 6 (Sunday).
  std::array<std::string, 7> ShortDayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  std::array<std::string, 7> LongDayNames{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                          "Friday", "Saturday", "Sunday"};
};

// The process-wide settings, filled once at start-up (defaults: English, '.' decimal
// separator, ',' thousand separator). Tests may change them and restore them with
// TScopedFormatSettings.
TFormatSettings& LocaleFormatSettings();

// The integer digits (an optional leading '-' kept) with the thousand separator between
// the groups the settings name.
std::string GroupDigits(std::string_view digits, const TFormatSettings& settings);

// Replaces the process-wide settings for the lifetime of the object.
class TScopedFormatSettings {
 public:
  explicit TScopedFormatSettings(const TFormatSettings& settings);
  ~TScopedFormatSettings();
  TScopedFormatSettings(const TScopedFormatSettings&) = delete;
  TScopedFormatSettings& operator=(const TScopedFormatSettings&) = delete;

 private:
  TFormatSettings saved_;
};

}  // namespace ky
