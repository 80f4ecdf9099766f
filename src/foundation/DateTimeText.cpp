// Dates and times as text by the usual pattern letters (see DateTimeText.h).
#include "foundation/DateTimeText.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace ky {

namespace {

// Pads with zeros on the left but never shortens: 7 at width 2 gives "07", 123 stays "123".
void AppendNumber(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

// Copies a quoted literal of `pattern` starting at `i` (the quote) into `out`.
std::size_t CopyQuoted(const std::string& pattern, std::size_t i, std::string& out) {
  const char quote = pattern[i];
  std::size_t j = i + 1;
  while (j < pattern.size() && pattern[j] != quote) out += pattern[j++];
  // Returns the position after the closing quote. Without one, the rest of the pattern is taken as
  // literal text and the returned end stops the caller's loop.
  return j < pattern.size() ? j + 1 : j;
}

// Counts the same letter regardless of case. The index must lie inside the pattern; the result is
// then at least 1, which guarantees that the formatting loops advance.
std::size_t RunLength(const std::string& pattern, std::size_t i) {
  std::size_t j = i;
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
  while (j < pattern.size() &&
         std::tolower(static_cast<unsigned char>(pattern[j])) == static_cast<unsigned char>(c)) {
    ++j;
  }
  return j - i;
}

bool StartsWithNoCase(const std::string& text, std::size_t i, const char* word) {
  for (std::size_t k = 0; word[k] != 0; ++k) {
    if (i + k >= text.size()) return false;
    // Only the text is raised to upper case, so the word has to be passed in capitals.
    if (std::toupper(static_cast<unsigned char>(text[i + k])) != word[k]) return false;
  }
  return true;
}

}  // namespace

// The weekday comes from `time` and everything else from `p`, so both must describe the same
// moment.
std::string FormatDatePattern(const std::string& pattern, TDateTime time, const TDateTimeParts& p,
                       const TFormatSettings& fs) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\'' || c == '"') {
      i = CopyQuoted(pattern, i, out);
      continue;
    }
    if (c == '/') {
      out += fs.DateSeparator;
      ++i;
      continue;
    }
    const std::size_t n = RunLength(pattern, i);
    switch (c) {
      case 'd':
      case 'D':
        if (n >= 3) {
          // Day 0, 30 December 1899, was a Saturday (weekday 5 counting from Monday).
          const auto days = static_cast<long long>(std::floor(time));
          // The second remainder brings negative day numbers into 0..6. Day 2, 1 January 1900,
          // gives 0 for Monday.
          const auto weekday = static_cast<std::size_t>(((days + 5) % 7 + 7) % 7);
          out += n >= 4 ? fs.LongDayNames[weekday] : fs.ShortDayNames[weekday];
        } else {
          AppendNumber(out, p.Day, n >= 2 ? 2 : 1);
        }
        break;
      case 'M':
      case 'm':
        if (n >= 4) {
          // The name tables start at 0 and months at 1. The month must be in 1..12, as
          // DecodeDateTime delivers it.
          out += fs.LongMonthNames[static_cast<std::size_t>(p.Month - 1)];
        } else if (n == 3) {
          out += fs.ShortMonthNames[static_cast<std::size_t>(p.Month - 1)];
        } else {
          AppendNumber(out, p.Month, static_cast<int>(n));
        }
        break;
      case 'y':
      case 'Y':
        // One or two letters give two digits, so 2005 becomes "05"; three or more give at least
        // four.
        if (n <= 2) {
          AppendNumber(out, p.Year % 100, 2);
        } else {
          AppendNumber(out, p.Year, 4);
        }
        break;
      default:
        // Other characters are copied from the pattern itself, which keeps their case.
        out.append(pattern, i, n);
        break;
    }
    i += n;
  }
  return out;
}

std::string FormatTimePattern(const std::string& pattern, const TDateTimeParts& p,
                       const TFormatSettings& fs) {
  // The whole pattern is searched beforehand, because the hour usually stands before the marker
  // that decides its form, as in "h:nn AM/PM".
  const bool twelveHour = [&] {
    std::string upper;
    for (char c : pattern) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("AMPM") != std::string::npos || upper.find("AM/PM") != std::string::npos ||
           upper.find("A/P") != std::string::npos;
  }();
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\'' || c == '"') {
      i = CopyQuoted(pattern, i, out);
      continue;
    }
    if (c == ':') {
      out += fs.TimeSeparator;
      ++i;
      continue;
    }
    // The markers are tested before the letter runs; otherwise the M in them would be taken for
    // minutes. This form writes the locale's strings, the other two fixed letters.
    if (StartsWithNoCase(pattern, i, "AMPM")) {
      out += p.Hour < 12 ? fs.TimeAMString : fs.TimePMString;
      i += 4;
      continue;
    }
    if (StartsWithNoCase(pattern, i, "AM/PM")) {
      out += p.Hour < 12 ? "AM" : "PM";
      i += 5;
      continue;
    }
    if (StartsWithNoCase(pattern, i, "A/P")) {
      out += p.Hour < 12 ? "A" : "P";
      i += 3;
      continue;
    }
    const std::size_t n = RunLength(pattern, i);
    const int width = n >= 2 ? 2 : 1;
    switch (c) {
      case 'h':
      case 'H': {
        int hour = p.Hour;
        if (twelveHour) {
          // Hours 0 and 12 both become 12, and 13 becomes 1.
          hour %= 12;
          if (hour == 0) hour = 12;
        }
        AppendNumber(out, hour, width);
        break;
      }
      case 'n':
      case 'N':
      // Here m means minutes, while FormatDatePattern reads it as the month, so a combined pattern
      // has to be split before formatting.
      case 'm':
      case 'M':
        AppendNumber(out, p.Minute, width);
        break;
      case 's':
      case 'S':
        AppendNumber(out, p.Second, width);
        break;
      case 'z':
      case 'Z':
        // 7 ms give "007" with three letters and "7" with fewer.
        AppendNumber(out, p.Millisecond, n >= 3 ? 3 : 1);
        break;
      default:
        out.append(pattern, i, n);
        break;
    }
    i += n;
  }
  return out;
}

namespace {

std::string_view TrimText(std::string_view t) {
  while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
  return t;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Up to MaxDigits digits at I; false without one.
bool ReadNumber(std::string_view t, std::size_t& i, int maxDigits, int& value) {
  value = 0;
  int digits = 0;
  // Digits beyond the limit stay unread at i, where the caller's next check meets them. The limits
  // used here, 2 and 4, also rule out an overflow.
  while (i < t.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(t[i]))) {
    value = value * 10 + (t[i] - '0');
    ++i;
    ++digits;
  }
  return digits > 0;
}

}  // namespace

std::string ShortDateText(TDateTime time) {
  const std::optional<TDateTimeParts> parts = DecodeDateTime(time);
  if (!parts) return {};
  const TFormatSettings& fs = LocaleFormatSettings();
  return FormatDatePattern(fs.ShortDateFormat, time, *parts, fs);
}

std::string LongTimeText(TDateTime time) {
  const std::optional<TDateTimeParts> parts = DecodeDateTime(time);
  if (!parts) return {};
  const TFormatSettings& fs = LocaleFormatSettings();
  return FormatTimePattern(fs.LongTimeFormat, *parts, fs);
}

std::string DateTimeCText(TDateTime time) {
  const std::optional<TDateTimeParts> parts = DecodeDateTime(time);
  if (!parts) return {};
  std::string text = ShortDateText(time);
  // The decoded parts are tested, so a value within half a millisecond of midnight counts as a
  // date alone.
  if (parts->Hour != 0 || parts->Minute != 0 || parts->Second != 0 || parts->Millisecond != 0)
    text += " " + LongTimeText(time);
  return text;
}

std::string FileDateTimeText(TDateTime time) {
  // To the nearest second, so that 23:59:59.6 becomes the next day's 00:00:00.
  const double seconds = std::round(time * 86400.0);
  const std::optional<TDateTimeParts> p = DecodeDateTime(seconds / 86400.0);
  if (!p) return {};
  char buffer[32];
  // DecodeDateTime limits the year to 1..9999, so the text has exactly 19 characters. FileDateText
  // and FileTimeText rely on this when they cut at fixed positions.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p->Year, p->Month,
                p->Day, p->Hour, p->Minute, p->Second);
  return buffer;
}

std::string FileDateText(TDateTime time) {
  const std::string text = FileDateTimeText(time);
  // Cut from the rounded full text, so that date and time agree: 23:59:59.6 gives the next day
  // here and 00:00:00 in FileTimeText.
  return text.empty() ? text : text.substr(0, 10);
}

std::string FileTimeText(TDateTime time) {
  const std::string text = FileDateTimeText(time);
  return text.empty() ? text : text.substr(11);
}

std::optional<double> ParseTimeOfDayText(std::string_view text) {
  const std::string_view t = TrimText(text);
  std::size_t i = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  // The hour alone is enough, so "7" and "7 PM" are both read; minutes and seconds then stay 0.
  if (!ReadNumber(t, i, 2, hour)) return std::nullopt;
  const char sep = LocaleFormatSettings().TimeSeparator;
  double fraction = 0;
  // A colon is accepted beside the locale's own separator. Once a separator is read, a number must
  // follow.
  if (i < t.size() && (t[i] == ':' || t[i] == sep)) {
    ++i;
    if (!ReadNumber(t, i, 2, minute)) return std::nullopt;
    if (i < t.size() && (t[i] == ':' || t[i] == sep)) {
      ++i;
      if (!ReadNumber(t, i, 2, second)) return std::nullopt;
      if (i < t.size() && t[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
          // Each digit weighs a tenth of the one before: ".25" adds 0.2 and then 0.05.
          fraction += (t[i] - '0') * scale;
          scale /= 10;
          ++i;
        }
      }
    }
  }
  const std::string_view rest = TrimText(t.substr(i));
  if (!rest.empty()) {
    const TFormatSettings& fs = LocaleFormatSettings();
    const bool am = EqualsNoCase(rest, "AM") || EqualsNoCase(rest, fs.TimeAMString);
    const bool pm = EqualsNoCase(rest, "PM") || EqualsNoCase(rest, fs.TimePMString);
    // What is left must be a marker, and with one the hour has to be a twelve-hour value; "13 PM"
    // and "0 AM" are refused.
    if ((!am && !pm) || hour < 1 || hour > 12) return std::nullopt;
    // 12 AM becomes 0 and 12 PM stays 12. "1:30 PM" becomes hour 13, and the function returns
    // 48600 / 86400 = 0.5625.
    hour = hour % 12 + (pm ? 12 : 0);
  }
  // ReadNumber cannot return negative values, so upper bounds suffice. "24:00" is refused.
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return (hour * 3600.0 + minute * 60.0 + second + fraction) / 86400.0;
}

std::optional<TDateTime> ParseDateTimeText(std::string_view text) {
  const std::string_view t = TrimText(text);
  // The file form.
  if (t.size() >= 10 && t[4] == '-' && t[7] == '-') {
    std::size_t i = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    // The checks on i demand exactly four, two and two digits, and each ++i steps over a hyphen.
    // If the form does not match, the text goes on to the locale's reading below.
    if (ReadNumber(t, i, 4, year) && i == 4 && ReadNumber(t, ++i, 2, month) && i == 7 &&
        ReadNumber(t, ++i, 2, day) && i == 10) {
      const std::optional<TDateTime> date = TryEncodeDate(year, month, day);
      // A text in file form with an impossible day, such as 2023-02-30, fails here and is not
      // tried as a locale date.
      if (!date) return std::nullopt;
      const std::string_view rest = TrimText(t.substr(10));
      if (rest.empty()) return *date;
      const std::optional<double> time = ParseTimeOfDayText(rest);
      if (!time) return std::nullopt;
      return *date + *time;
    }
  }
  // The locale's date, then the time.
  const std::size_t blank = t.find(' ');
  // Without a blank, substr receives npos and takes the whole text as the date part.
  const std::string_view datePart = t.substr(0, blank);
  const std::string_view timePart =
      blank == std::string_view::npos ? std::string_view() : TrimText(t.substr(blank));
  // The first word decides: without the locale's date separator the full text goes to
  // ParseTimeOfDayText, and the result is a fraction of a day with no date added.
  if (datePart.find(LocaleFormatSettings().DateSeparator) == std::string_view::npos) {
    // No date: a time alone.
    return ParseTimeOfDayText(t);
  }
  const TDateTime date = DateFromText(datePart);
  // DateFromText reports failure as 0, so a text for day zero itself is not accepted on this path.
  if (date == 0) return std::nullopt;
  if (timePart.empty()) return date;
  const std::optional<double> time = ParseTimeOfDayText(timePart);
  if (!time) return std::nullopt;
  return date + *time;
}

}  // namespace ky
