/*
 * Converts between calendar dates, clock texts and plain numbers, and does exact
 * minute-and-microsecond arithmetic, with a stopwatch and a polling wait beside them. Calendar
 * work goes through day counts since 1 January 1970, which DaysFromCivil and CivilFromDays
 * translate; kUnixEpochSerial shifts them to and from the TDateTime scale. Minute times take a
 * separate path: sums are formed in 64 bits, and Narrow normalises and saturates them on the way
 * back. Functions that need the present time read LocalNow once, so the fields of one result
 * belong to the same instant. Stopwatch state lives in the caller's record, which must be started
 * before it is stopped.
 */
#include "foundation/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <thread>

#include "foundation/LocaleSettings.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

namespace ky {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr std::int64_t kMillisPerDay = 86400000;
// Day numbers (since 1 January 1970) and the calendar's day zero, 30 December 1899.
constexpr std::int64_t kUnixEpochSerial = 25569;
constexpr double kFirstSerial = -693594.0;  // 1 January 0001
constexpr double kEndSerial = 2958466.0;    // 1 January 10000

std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // January and February count as the last months of the previous year, so a year runs from March
  // and a leap day falls at its very end. For 1 January 1970 the year becomes 1969, doy is 306 and
  // the result is 0.
  y -= m <= 2;
  // Integer division truncates toward zero; taking off 399 first gives the floor for negative
  // years, which keeps yoe in 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // (153 * n + 2) / 5 is the number of days before month n counted from March: 0 for March, 31 for
  // April, 61 for May.
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year and 400-year eras of 146097 days.
// Day 0 gives era 4, yoe 369 and doy 306, hence 1 January 1970.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The corrections remove the leap days passed so far, so that dividing by 365 cannot land in the
  // following year on the last days of a year.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted with the year before, so they get the one back that
  // DaysFromCivil takes off.
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be in 1..12, since it indexes the table directly.
int DaysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// Local broken-down time of now, with milliseconds.
struct TLocalNow {
  std::tm Tm{};
  int Millis = 0;
};

TLocalNow LocalNow() {
  // One clock reading supplies both the seconds and the milliseconds. Two readings could fall on
  // either side of a second and give a time almost a second off.
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  const std::time_t secs = static_cast<std::time_t>(
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
  TLocalNow r;
  localtime_r(&secs, &r.Tm);
  // Adding 1000 before the second remainder keeps the result in 0..999 even for a negative count.
  r.Millis = static_cast<int>(((ms.count() % 1000) + 1000) % 1000);
  return r;
}

double LocalNowSerialDays(const TLocalNow& n) {
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets. The result is a whole day
  // number; callers add the time of day themselves.
  return static_cast<double>(DaysFromCivil(n.Tm.tm_year + 1900, n.Tm.tm_mon + 1, n.Tm.tm_mday) +
                             kUnixEpochSerial);
}

std::string Two(int v) { return IntToStrZeroPad(v, 2); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---- Calendar ----

TDateTime NowAsDateTime() {
  const TLocalNow n = LocalNow();
  const double secs = n.Tm.tm_hour * 3600.0 + n.Tm.tm_min * 60.0 + n.Tm.tm_sec + n.Millis / 1000.0;
  return LocalNowSerialDays(n) + secs / kSecondsPerDay;
}

std::optional<TDateTime> TryEncodeDate(int year, int month, int day) {
  // The order matters: the month is checked before DaysInMonth uses it as an index. 29 February
  // 2023 fails here because DaysInMonth gives 28.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return std::nullopt;
  return static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochSerial);
}

std::optional<TDateTimeParts> DecodeDateTime(TDateTime value) {
  // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
  if (!(value >= kFirstSerial && value < kEndSerial)) return std::nullopt;
  std::int64_t days = 0;
  std::int64_t ms = 0;
  if (value >= 0) {
    // The whole value is rounded to milliseconds before it is split, so a time that rounds up to
    // midnight moves to the next day instead of showing hour 24. For 1.5 the total is 129600000:
    // day 1 and 43200000 ms, which is 12:00.
    const std::int64_t total = std::llround(value * static_cast<double>(kMillisPerDay));
    days = total / kMillisPerDay;
    ms = total % kMillisPerDay;
  } else {
    // Before day zero the date counts back while the time of day still runs forward.
    const double whole = std::trunc(value);
    days = static_cast<std::int64_t>(whole);
    // The fraction is taken by magnitude: -1.25 is day -1, 29 December 1899, at 06:00.
    ms = std::llround(std::fabs(value - whole) * static_cast<double>(kMillisPerDay));
    // A fraction that rounds up to a full day is held at 23:59:59.999, because the day has already
    // been fixed above.
    if (ms >= kMillisPerDay) ms = kMillisPerDay - 1;
  }
  TDateTimeParts p;
  CivilFromDays(days - kUnixEpochSerial, p.Year, p.Month, p.Day);
  // Rounding can carry a value just below kEndSerial into year 10000, which the range test at the
  // top cannot see.
  if (p.Year < 1 || p.Year > 9999) return std::nullopt;
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Millisecond = static_cast<int>(ms % 1000);
  return p;
}

// ---- Clock texts and parsing ----

std::optional<std::string> FormatSecondsAsTime(int decimals, bool withHours, bool twelveHour,
                                               bool withSeconds, double seconds) {
  // The bound also protects the 32-bit casts below: without hours, 1e11 seconds are about 1.67e9
  // minutes, which still fits.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 1e11) return std::nullopt;
  double t = std::nearbyint(seconds * 100) / 100 + 0.05;
  // A negative time is shown as the clock time of the day before: -3600 becomes 23:00.
  if (t < 0) t += kSecondsPerDay;

  std::int64_t h = 0;
  // Without hours the minutes take up everything: 3725 seconds give "62:05", but "01:02:05" with
  // hours.
  if (withHours) {
    h = static_cast<std::int64_t>(std::trunc(t / 3600));
    t -= static_cast<double>(h) * 3600;
  }
  const std::int64_t m = static_cast<std::int64_t>(std::trunc(t / 60));
  t -= static_cast<double>(m) * 60;
  const std::int64_t s = static_cast<std::int64_t>(std::trunc(t));

  std::string secondsPart;
  if (withSeconds) {
    secondsPart = ":";
    secondsPart += IntToStrZeroPad(static_cast<std::int32_t>(s), 2);
    if (decimals > 0) {
      const std::string fraction =
          FormatRealWithDecimals(decimals + 2, decimals, t - static_cast<double>(s));
      // The digit before the decimal point is dropped, since the whole seconds are already
      // written; the point and the decimals remain.
      if (fraction.size() > 1) secondsPart += fraction.substr(1);
    }
  }
  std::string text = IntToStrZeroPad(static_cast<std::int32_t>(m), 2) + secondsPart;
  if (withHours) {
    std::int64_t shown = h;
    // Hour 0 is shown as 12 and hour 15 as 3, while noon stays 12. The marker below is chosen from
    // h, not from the reduced hour.
    if (twelveHour) shown = h == 0 ? 12 : h > 12 ? h % 12 : h;
    text = IntToStrZeroPad(static_cast<std::int32_t>(shown), 2) + ":" + text;
    if (twelveHour) text += h > 11 ? " PM" : " AM";
  }
  return text;
}

std::optional<double> ParseTimeText(std::string_view text, bool hoursIfPlain) {
  // A colon decides the form. Clock texts are read character by character, and characters without
  // a meaning here, such as blanks and letters, are skipped. "1:30 PM" gives 13 * 3600 + 30 * 60 =
  // 48600.
  if (text.find(':') != std::string_view::npos) {
    const bool afternoon = text.find_first_of("pP") != std::string_view::npos;
    double parts[3] = {0, 0, 0};
    double fraction = 0;
    int part = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == ':') {
        if (part < 2) ++part;
      } else if (c == '.' && part == 2) {
        double f = 0;
        if (StringClass::TryValToDouble(text.substr(i), f)) fraction = f;
        break;
      } else if (IsDigit(c)) {
        parts[part] = parts[part] * 10 + (c - '0');
      }
    }
    const double hours = parts[0] + (afternoon ? 12 : 0);
    return hours * 3600 + parts[1] * 60 + parts[2] + fraction;
  }
  double value = 0;
  if (!StringClass::TryValToDouble(text, value)) return std::nullopt;
  return hoursIfPlain ? value * 3600 : value;
}

double NowInSeconds() {
  const TLocalNow n = LocalNow();
  // The day count and the time of day come from the same LocalNow reading, so a call around
  // midnight cannot pair the old date with the new time.
  return LocalNowSerialDays(n) * kSecondsPerDay + n.Tm.tm_hour * 3600.0 + n.Tm.tm_min * 60.0 +
         n.Tm.tm_sec + n.Millis / 1000.0;
}

std::string NowAsText(bool withDate, bool withTime, bool withMillis) {
  const TLocalNow n = LocalNow();
  const TFormatSettings& fs = LocaleFormatSettings();
  std::string text;
  if (withDate) {
    text = fs.LongMonthNames[static_cast<std::size_t>(n.Tm.tm_mon)];
    text += ' ';
    text += Two(n.Tm.tm_mday);
    text += ',';
    // The width of 5 supplies the blank between the comma and a four-digit year.
    text += IntToStrWidth(n.Tm.tm_year + 1900, 5);
  }
  if (withTime) {
    text += ' ';
    text += Two(n.Tm.tm_hour);
    text += ':';
    text += Two(n.Tm.tm_min);
    text += ':';
    text += Two(n.Tm.tm_sec);
    if (withMillis) {
      text += '.';
      text += IntToStrZeroPad(n.Millis, 3);
    }
  }
  return text;
}

std::string DateTimeToTextMs(TDateTime value) {
  const std::optional<TDateTimeParts> p = DecodeDateTime(value);
  if (!p) return {};
  const TFormatSettings& fs = LocaleFormatSettings();
  const std::string ds(1, fs.DateSeparator);
  const std::string ts(1, fs.TimeSeparator);
  return Two(p->Month) + ds + Two(p->Day) + ds + IntToStrZeroPad(p->Year, 4) + ", " +
         Two(p->Hour) + ts + Two(p->Minute) + ts + Two(p->Second) + "." +
         IntToStrZeroPad(p->Millisecond, 3);
}

TDateTime DateFromText(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && !(text[start] >= '1' && text[start] <= '9')) ++start;
  // The scan skips leading zeros along with any other text, so "05/03/2024" is read from the "5".
  // A text without a digit 1..9 holds no date.
  if (start == text.size()) return 0;
  text.remove_prefix(start);

  // Order of day, month and year from the short date pattern ('d', 'm'/'M', 'y').
  std::string order;
  // Only the first appearance of each letter counts, so "dd.mm.yyyy" reduces to "dmy". A pattern
  // lacking one of the three falls back to month, day, year.
  for (char c : LocaleFormatSettings().ShortDateFormat) {
    char k = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if ((k == 'd' || k == 'm' || k == 'y') && order.find(k) == std::string::npos) order += k;
  }
  if (order.size() != 3) order = "mdy";

  // Two or three numbers apart by the date separator, then nothing but blanks.
  const char sep = LocaleFormatSettings().DateSeparator;
  int values[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int count = 0;
  std::size_t i = 0;
  while (count < 3) {
    // Five digits at most keep the value far from overflow; a sixth digit makes the test below
    // reject the text.
    while (i < text.size() && IsDigit(text[i]) && digits[count] < 5) {
      values[count] = values[count] * 10 + (text[i] - '0');
      ++digits[count];
      ++i;
    }
    if (digits[count] == 0 || (i < text.size() && IsDigit(text[i]))) return 0;
    ++count;
    // A separator promises another number: "5/3/" enters the loop a third time, finds no digit and
    // returns 0.
    if (count < 3 && i < text.size() && text[i] == sep) {
      ++i;
    } else {
      break;
    }
  }
  while (i < text.size() && text[i] == ' ') ++i;
  // A lone number is not a date, and neither is one followed by anything but blanks.
  if (i != text.size() || count < 2) return 0;

  int year = 0, month = 0, day = 0;
  bool twoDigitYear = false;
  const TLocalNow now = LocalNow();
  const int currentYear = now.Tm.tm_year + 1900;
  if (count == 3) {
    for (int k = 0; k < 3; ++k) {
      switch (order[static_cast<std::size_t>(k)]) {
        case 'd': day = values[k]; break;
        case 'm': month = values[k]; break;
        default:
          year = values[k];
          // Judged by the digits typed, not by the value, so that "0024" stays the year 24 while
          // "24" is placed in a century.
          twoDigitYear = digits[k] <= 2;
      }
    }
  } else {
    // Day and month in the pattern's order; the year is the current one.
    const bool dayFirst = order.find('d') < order.find('m');
    day = dayFirst ? values[0] : values[1];
    month = dayFirst ? values[1] : values[0];
    year = currentYear;
  }
  if (twoDigitYear) {
    // Within fifty years back and forty-nine ahead of today.
    const int pivot = currentYear - 50;
    // The year is put in the pivot's century and moved on by a hundred if it lies before the
    // pivot. With 2024 as the current year the pivot is 1974: 75 becomes 1975, 73 becomes 2073.
    year += pivot / 100 * 100;
    if (year < pivot) year += 100;
  }
  // TryEncodeDate rejects impossible days such as 31 April; they end in the same 0 as unreadable
  // text.
  return TryEncodeDate(year, month, day).value_or(0.0);
}

TDateTime CompactDateToDate(std::string_view text) {
  auto part = [&](std::size_t from, std::size_t count) {
    // substr throws when it starts past the end, so a missing part is read as 0; the month or day
    // check then rejects the short text.
    return from < text.size() ? ShortStrToIntDef(text.substr(from, count), 0) : 0;
  };
  const int year = part(0, 4);
  const int month = part(4, 2);
  const int day = part(6, 2);
  // Years up to 1900 are refused here, although TryEncodeDate would accept them.
  if (year <= 1900 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  return TryEncodeDate(year, month, day).value_or(0.0);
}

// ---- Weekdays ----

std::string WeekdayName(int index, bool longName) {
  if (index < 0 || index > 6) return {};
  const TFormatSettings& fs = LocaleFormatSettings();
  const auto i = static_cast<std::size_t>(index);
  return longName ? fs.LongDayNames[i] : fs.ShortDayNames[i];
}

int WeekdayFromText(std::string_view text) {
  static const char* const names[7] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  if (text.size() < 2) return -1;
  for (int i = 0; i < 7; ++i) {
    // The comparison is case-sensitive and does not use the locale's names; "MONDAY" gives 0,
    // "Monday" gives -1.
    if (text.substr(0, 2) == names[i]) return i;
  }
  return -1;
}

int NextWeekday(int index) { return index >= 6 ? 0 : index + 1; }

double WrapSecondsToDay(int startWeekday, int& weekday, double seconds) {
  if (seconds >= 0 && seconds < kSecondsPerDay) {
    weekday = 0;
    return seconds;
  }
  const double d = std::trunc(seconds / kSecondsPerDay);
  const double q = (startWeekday + d) / 7;
  // Seven times the fractional part of q is the remainder of the day count by 7; nearbyint removes
  // the error left by the division. From weekday 3 with 100000 seconds, d is 1 and q is 4/7, so
  // the weekday is 4 and 13600 seconds remain.
  weekday = static_cast<int>(std::nearbyint(7 * (q - std::trunc(q))));
  return seconds - d * kSecondsPerDay;
}

double AddWeekdayOffset(int fromWeekday, int toWeekday, double seconds) {
  double r = seconds + (toWeekday - fromWeekday) * kSecondsPerDay;
  // From Saturday (5) to Tuesday (1) the difference is -4 days; the added week makes it 3 days
  // ahead. Equal weekdays add nothing.
  if (toWeekday < fromWeekday) r += 7 * kSecondsPerDay;
  return r;
}

// ---- Minute and microsecond times ----

namespace {

// A time in 64-bit parts, before normalising and narrowing.
struct TWideTime {
  // The fields stand in the opposite order to MinuteMicroTime, which matters wherever either is
  // filled from a braced list.
  std::int64_t Minutes;
  std::int64_t Micros;
};

TWideTime Widen(const MinuteMicroTime& t) { return {t.Minutes, t.Micros}; }

// Whole minutes of the microseconds into the minutes; the rest in 0..59999999.
TWideTime Normalized(TWideTime t) {
  std::int64_t carry = t.Micros / kMicrosPerMinute;
  std::int64_t rest = t.Micros % kMicrosPerMinute;
  // The remainder takes the sign of the dividend. For -1 microsecond it is -1 with carry 0, which
  // becomes 59999999 with carry -1.
  if (rest < 0) {
    rest += kMicrosPerMinute;
    --carry;
  }
  return {t.Minutes + carry, rest};
}

MinuteMicroTime Narrow(TWideTime t) {
  // Normalising comes first, because the carry can push the minutes over a limit or bring them
  // back within it.
  t = Normalized(t);
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  if (t.Minutes > hi) return {static_cast<std::int32_t>(kMicrosPerMinute - 1), static_cast<std::int32_t>(hi)};
  if (t.Minutes < lo) return {0, static_cast<std::int32_t>(lo)};
  return {static_cast<std::int32_t>(t.Micros), static_cast<std::int32_t>(t.Minutes)};
}

std::int64_t TotalMicros(const MinuteMicroTime& t) {
  // The product is formed in 64 bits; even the largest 32-bit minutes give about 1.3e17, so
  // differences of two totals fit as well.
  return std::int64_t{t.Minutes} * kMicrosPerMinute + t.Micros;
}

}  // namespace

MinuteMicroTime SecondsToMinuteMicros(double seconds) {
  if (!std::isfinite(seconds)) return {};
  constexpr double limit = 60.0 * std::numeric_limits<std::int32_t>::max();
  // Clamping to the 32-bit range of minutes keeps the casts below defined.
  if (seconds > limit) seconds = limit;
  if (seconds < -limit) seconds = -limit;
  // Truncation leaves both parts with the sign of the input: -61.5 gives -1 minute and -1500000
  // microseconds.
  const std::int64_t minutes = static_cast<std::int64_t>(std::trunc(seconds)) / 60;
  const double micros = std::nearbyint((seconds - static_cast<double>(minutes) * 60) * 1e6);
  return {static_cast<std::int32_t>(micros), static_cast<std::int32_t>(minutes)};
}

double MinuteMicrosToSeconds(const MinuteMicroTime& t) {
  return t.Micros / 1e6 + t.Minutes * 60.0;
}

MinuteMicroTime MakeMinuteMicroTime(std::int32_t minutes, std::int32_t micros) {
  return Narrow({minutes, micros});
}

std::int64_t NormalizeMinuteMicroTime(MinuteMicroTime& t) {
  const std::int64_t before = t.Minutes;
  t = Narrow(Widen(t));
  // With 2 minutes and 90000000 microseconds the time becomes 3 minutes and 30000000, and 60000000
  // is returned. The result is negative when negative microseconds borrow a minute.
  return (t.Minutes - before) * kMicrosPerMinute;
}

MinuteMicroTime AddMinuteMicroTimes(const MinuteMicroTime& a, const MinuteMicroTime& b) {
  return Narrow({std::int64_t{a.Minutes} + b.Minutes, std::int64_t{a.Micros} + b.Micros});
}

MinuteMicroTime SubtractMinuteMicroTimes(const MinuteMicroTime& a, const MinuteMicroTime& b) {
  return Narrow({std::int64_t{a.Minutes} - b.Minutes, std::int64_t{a.Micros} - b.Micros});
}

MinuteMicroTime AddMicroseconds(const MinuteMicroTime& a, std::uint32_t micros) {
  // kMicrosPerMinute is a 64-bit signed value, so the unsigned argument is widened before it meets
  // the signed fields.
  return Narrow({a.Minutes + micros / kMicrosPerMinute, a.Micros + micros % kMicrosPerMinute});
}

MinuteMicroTime SubtractMicroseconds(const MinuteMicroTime& a, std::uint32_t micros) {
  return Narrow({a.Minutes - micros / kMicrosPerMinute, a.Micros - micros % kMicrosPerMinute});
}

MinuteMicroTime AddSecondsAndMicros(const MinuteMicroTime& a, std::uint32_t seconds,
                                    std::uint32_t micros) {
  // The seconds within the minute and up to 4294967295 microseconds are summed in 64 bits; whole
  // minutes are then split off again.
  const std::int64_t extra = std::int64_t{micros} + std::int64_t{seconds % 60} * 1000000;
  return Narrow({a.Minutes + std::int64_t{seconds / 60} + extra / kMicrosPerMinute,
                 a.Micros + extra % kMicrosPerMinute});
}

int CompareMinuteMicroTimes(const MinuteMicroTime& a, const MinuteMicroTime& b) {
  // Comparing totals makes unnormalised times compare by value: 1 minute equals 0 minutes with
  // 60000000 microseconds.
  const std::int64_t ta = TotalMicros(a);
  const std::int64_t tb = TotalMicros(b);
  return ta > tb ? 1 : ta < tb ? -1 : 0;
}

std::int64_t MinuteMicroDifference(const MinuteMicroTime& a, const MinuteMicroTime& b,
                                   std::int64_t& minuteDiff) {
  const std::int64_t d = std::int64_t{a.Minutes} - b.Minutes;
  const std::int64_t microDiff = std::int64_t{a.Micros} - b.Micros;
  // A difference of 38 minutes comes back as minuteDiff 38 plus the microsecond parts; one of 35
  // comes back as 0 and 2100000000 plus those parts. Callers have to add both, as
  // MinuteMicroDifferenceSeconds does.
  if (d > 35 || d < -35) {
    minuteDiff = d;
    return microDiff;
  }
  minuteDiff = 0;
  return d * kMicrosPerMinute + microDiff;
}

std::int64_t MinuteMicroDifferenceChecked(const MinuteMicroTime& a, const MinuteMicroTime& b,
                                          bool& overflow) {
  const std::int64_t diff = TotalMicros(a) - TotalMicros(b);
  // The flag only reports the 32-bit range; the returned difference is exact either way.
  overflow = diff > std::numeric_limits<std::int32_t>::max() ||
             diff < std::numeric_limits<std::int32_t>::min();
  return diff;
}

double MinuteMicroDifferenceSeconds(const MinuteMicroTime& a, const MinuteMicroTime& b) {
  std::int64_t minuteDiff = 0;
  const std::int64_t micros = MinuteMicroDifference(a, b, minuteDiff);
  return static_cast<double>(minuteDiff) * 60 + static_cast<double>(micros) / 1e6;
}

std::int64_t MinuteMicroTimeToMicros(const MinuteMicroTime& t) { return TotalMicros(t); }

MinuteMicroTime MultiplyMinuteMicroTime(const MinuteMicroTime& a, std::uint16_t factor) {
  return Narrow({std::int64_t{a.Minutes} * factor, std::int64_t{a.Micros} * factor});
}

std::int64_t DivideMinuteMicroTimes(const MinuteMicroTime& a, const MinuteMicroTime& b) {
  const std::int64_t tb = TotalMicros(b);
  if (tb == 0) return 0;
  return TotalMicros(a) / tb;
}

void ClearMinuteMicroTime(MinuteMicroTime& t) { t = {}; }

// Tests the fields, not the total, so -1 minute with 60000000 microseconds does not count as zero.
bool IsZeroMinuteMicroTime(const MinuteMicroTime& t) { return t.Minutes == 0 && t.Micros == 0; }

// ---- Stopwatch ----

std::uint32_t StopwatchTick() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<std::uint32_t>(ms.count());
}

void StopwatchReset(StopwatchRecord& s) { s = {}; }

void StopwatchStart(StopwatchRecord& s) {
  s.Start = StopwatchTick();
  s.Start2 = s.Start;
}

void StopwatchRestart(StopwatchRecord& s) {
  StopwatchReset(s);
  StopwatchStart(s);
}

// Unsigned subtraction stays right across one wrap of the tick: from 4294967290 to 10 gives 16 ms.
// Elapsed accumulates over start and stop pairs until a reset.
void StopwatchStop(StopwatchRecord& s) { s.Elapsed += StopwatchTick() - s.Start; }

double StopwatchSeconds(const StopwatchRecord& s) { return s.Elapsed / 1000.0; }

std::string StopwatchText(const StopwatchRecord& s, int decimals) {
  return FormatRealWithDecimals(9, decimals, StopwatchSeconds(s));
}

// ---- Waiting ----

void WaitUntil(TDateTime moment, int stepMilliseconds,
               const std::function<void()>& processPending) {
  // A step of zero or less becomes 1 ms, so the loop cannot spin without sleeping.
  const int step = stepMilliseconds > 0 ? stepMilliseconds : 1;
  // The clock is checked before each sleep. A moment already past returns at once without calling
  // processPending, and the wait can end later than the moment by a step or more.
  while (NowAsDateTime() < moment) {
    std::this_thread::sleep_for(std::chrono::milliseconds(step));
    if (processPending) processPending();
  }
}

}  // namespace ky
