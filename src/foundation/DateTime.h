// Time arithmetic beside the calendar: clock texts of seconds for schedules and logs,
// parsing of typed time texts, weekday arithmetic for weekly schedules, the exact
// minute-and-microsecond time on which transient-stability events are placed, a
// millisecond stopwatch and a paced wait. Month and day names and separators come from
// LocaleFormatSettings(), never from the C library's locale.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ky {

// Calendar date and time: days since 30 December 1899, the time of day as fraction.
using TDateTime = double;

// ---- Calendar ----

// The current local date and time.
TDateTime NowAsDateTime();
// The date of Year/Month/Day; nullopt when there is no such day (years 1..9999).
std::optional<TDateTime> TryEncodeDate(int year, int month, int day);

struct TDateTimeParts {
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};
// The parts of Value (rounded to the millisecond); nullopt outside years 1..9999.
std::optional<TDateTimeParts> DecodeDateTime(TDateTime value);

// ---- Clock texts and parsing ----

// Seconds as "[hh:]mm[:ss[.f]]" with " AM"/" PM" in twelve-hour form; hours are not
// reduced to a day. nullopt (the caller keeps its text) for values that cannot be shown.
std::optional<std::string> FormatSecondsAsTime(int decimals, bool withHours, bool twelveHour,
                                               bool withSeconds, double seconds);
// A clock text "h:m[:s[.f]]" (a 'p' anywhere adds 12 hours) or a plain number with '.'
// as separator (hours when HoursIfPlain). nullopt when nothing was read.
std::optional<double> ParseTimeText(std::string_view text, bool hoursIfPlain);
// The current date and time in seconds since the calendar's day zero.
double NowInSeconds();
// "January 05, 2024 13:04:05.123": the locale's long month name, the day, the year in
// 5 characters; the time part begins with a blank.
std::string NowAsText(bool withDate, bool withTime, bool withMillis);
// "mm/dd/yyyy, hh:mm:ss.zzz" with the locale's date and time separators; empty for a
// value outside the calendar.
std::string DateTimeToTextMs(TDateTime value);
// The date at the first digit 1..9 of Text, read in the order of the locale's short
// date pattern (day, month and year numbers apart by the date separator; without a
// year the current one; a two-digit year within 50 years of today). 0 when there is
// no date.
TDateTime DateFromText(std::string_view text);
// "yyyymmdd" to a date; 0 when the parts are out of range or the day does not exist.
TDateTime CompactDateToDate(std::string_view text);

// ---- Weekdays (0 Monday .. 6 Sunday) ----

// The locale's long or short name; empty for an index outside 0..6.
std::string WeekdayName(int index, bool longName);
// 0..6 for a text beginning with "MO", "TU", "WE", "TH", "FR", "SA" or "SU"; else -1.
int WeekdayFromText(std::string_view text);
int NextWeekday(int index);
inline constexpr double KySecondsPerDay = 86400.0;

// Seconds reduced into one day counted from StartWeekday; Weekday receives the day
// reached (0 for a value already within 0..86400). Negative values stay negative.
double WrapSecondsToDay(int startWeekday, int& weekday, double seconds);
// Seconds moved from FromWeekday to the next ToWeekday (a week on when it lies before).
double AddWeekdayOffset(int fromWeekday, int toWeekday, double seconds);

// ---- Minute and microsecond times ----

// Stored as these 8 bytes in binary streams: microseconds first, then minutes.
struct MinuteMicroTime {
  std::int32_t Micros = 0;   // 0..59999999 once normalised
  std::int32_t Minutes = 0;  // whole minutes
};

inline constexpr std::int64_t kMicrosPerMinute = 60000000;

// All results below are normalised (minutes always carry whole minutes, the
// microseconds stay in 0..59999999, negative times have negative minutes) and computed
// in 64 bits; a time whose minutes leave the 32-bit range saturates there.

// Not normalised: a negative time keeps negative microseconds.
MinuteMicroTime SecondsToMinuteMicros(double seconds);
double MinuteMicrosToSeconds(const MinuteMicroTime& t);
MinuteMicroTime MakeMinuteMicroTime(std::int32_t minutes, std::int32_t micros);
// Returns the number of microseconds moved into the minutes.
std::int64_t NormalizeMinuteMicroTime(MinuteMicroTime& t);
MinuteMicroTime AddMinuteMicroTimes(const MinuteMicroTime& a, const MinuteMicroTime& b);
MinuteMicroTime SubtractMinuteMicroTimes(const MinuteMicroTime& a, const MinuteMicroTime& b);
MinuteMicroTime AddMicroseconds(const MinuteMicroTime& a, std::uint32_t micros);
MinuteMicroTime SubtractMicroseconds(const MinuteMicroTime& a, std::uint32_t micros);
MinuteMicroTime AddSecondsAndMicros(const MinuteMicroTime& a, std::uint32_t seconds,
                                    std::uint32_t micros);
// 1 when A is later, -1 when earlier, 0 when equal.
int CompareMinuteMicroTimes(const MinuteMicroTime& a, const MinuteMicroTime& b);
// A - B split as MinuteDiff minutes plus the returned microseconds: for a minute
// difference above 35 in magnitude MinuteDiff holds it and only the microsecond parts
// are subtracted; otherwise MinuteDiff is 0 and the result is the whole difference.
std::int64_t MinuteMicroDifference(const MinuteMicroTime& a, const MinuteMicroTime& b,
                                   std::int64_t& minuteDiff);
// A - B in microseconds; Overflow tells that it does not fit in 32 bits.
std::int64_t MinuteMicroDifferenceChecked(const MinuteMicroTime& a, const MinuteMicroTime& b,
                                          bool& overflow);
double MinuteMicroDifferenceSeconds(const MinuteMicroTime& a, const MinuteMicroTime& b);
std::int64_t MinuteMicroTimeToMicros(const MinuteMicroTime& t);
MinuteMicroTime MultiplyMinuteMicroTime(const MinuteMicroTime& a, std::uint16_t factor);
// A / B in whole units (truncated); 0 when B is zero.
std::int64_t DivideMinuteMicroTimes(const MinuteMicroTime& a, const MinuteMicroTime& b);
void ClearMinuteMicroTime(MinuteMicroTime& t);
bool IsZeroMinuteMicroTime(const MinuteMicroTime& t);

// ---- Stopwatch (millisecond ticks that wrap like a 32-bit value) ----

struct StopwatchRecord {
  std::uint32_t Elapsed = 0;  // milliseconds
  std::uint32_t Start = 0;    // tick when started
  std::uint32_t Start2 = 0;   // a second copy of the start tick
};

std::uint32_t StopwatchTick();
void StopwatchReset(StopwatchRecord& s);
void StopwatchStart(StopwatchRecord& s);
void StopwatchRestart(StopwatchRecord& s);
// Adds the time since Start (Start stays, so a second stop counts it again).
void StopwatchStop(StopwatchRecord& s);
double StopwatchSeconds(const StopwatchRecord& s);
std::string StopwatchText(const StopwatchRecord& s, int decimals);

// ---- Waiting ----

// Sleeps in steps of StepMilliseconds until Moment, calling ProcessPending (when given)
// after each step so that a front end stays responsive.
void WaitUntil(TDateTime moment, int stepMilliseconds,
               const std::function<void()>& processPending = nullptr);

}  // namespace ky
