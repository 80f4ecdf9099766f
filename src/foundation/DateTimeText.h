// Dates and times as text. Persons see and type them in the locale's short date and long
// time patterns (LocaleSettings.h); files carry them in one fixed form,
// "yyyy-mm-dd hh:nn:ss", which reads back the same under any settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/DateTime.h"
#include "foundation/LocaleSettings.h"

namespace ky {

// The date of Time by a pattern of d/dd/ddd/dddd, M/MM/MMM/MMMM, yy/yyyy, '/' (the date
// separator) and quoted literals.
std::string FormatDatePattern(const std::string& pattern, TDateTime time, const TDateTimeParts& p,
                              const TFormatSettings& fs);
// The time by a pattern of h/hh, n/nn or m/mm, s/ss, z/zzz, ':' (the time separator),
// AMPM, AM/PM, A/P and quoted literals (a twelve-hour clock when an AM/PM part is present).
std::string FormatTimePattern(const std::string& pattern, const TDateTimeParts& p,
                              const TFormatSettings& fs);

// The locale's short date, long time, and both ("c": the date, then a blank and the time
// unless the time is exactly midnight). Empty for a value outside the calendar.
std::string ShortDateText(TDateTime time);
std::string LongTimeText(TDateTime time);
std::string DateTimeCText(TDateTime time);

// "yyyy-mm-dd hh:nn:ss" (to the nearest second), and its date and time halves; empty
// outside the calendar.
std::string FileDateTimeText(TDateTime time);
std::string FileDateText(TDateTime time);
std::string FileTimeText(TDateTime time);

// A date and time read from the file form above, or else from the locale's short date
// followed by an optional time ("h[:mm[:ss]]" with an optional AM or PM); a time alone
// gives that time on day 0. Nullopt when the text is neither.
std::optional<TDateTime> ParseDateTimeText(std::string_view text);
// A time of day ("h[:mm[:ss]]" with an optional AM or PM) as a fraction of a day.
std::optional<double> ParseTimeOfDayText(std::string_view text);

}  // namespace ky
