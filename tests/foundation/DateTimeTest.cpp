#include "foundation/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "foundation/LocaleSettings.h"

using namespace ky;

namespace date_time_test {

TFormatSettings FinnishLike() {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = ' ';
  fs.DateSeparator = '.';
  fs.TimeSeparator = '.';
  fs.ShortDateFormat = "d.M.yyyy";
  fs.LongMonthNames = {"tammikuu", "helmikuu", "maaliskuu", "huhtikuu", "toukokuu", "kesakuu",
                       "heinakuu", "elokuu",   "syyskuu",   "lokakuu",  "marraskuu", "joulukuu"};
  fs.LongDayNames = {"maanantai", "tiistai", "keskiviikko", "torstai",
                     "perjantai", "lauantai", "sunnuntai"};
  fs.ShortDayNames = {"ma", "ti", "ke", "to", "pe", "la", "su"};
  return fs;
}

constexpr double kJan31st2024 = 45322;  // 2024-01-01 is day 45292

void ExpectTime(const MinuteMicroTime& t, std::int32_t minutes, std::int32_t micros,
                const char* what) {
  EXPECT_EQ(t.Minutes, minutes) << what;
  EXPECT_EQ(t.Micros, micros) << what;
}


TEST(DateTime, FormatSecondsAsTime) {
  struct Case {
    int decimals;
    bool withHours, twelveHour, withSeconds;
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, true, false, true, 3725, "01:02:05"},
      {0, false, false, true, 65, "01:05"},
      {0, true, true, false, 46800, "01:00 PM"},
      {0, true, true, false, 0, "12:00 AM"},
      {0, true, true, false, 43200, "12:00 PM"},
      {1, false, false, true, 12.34, "00:12.4"},  // the fraction is taken from 0.39
      {0, true, false, true, 90000, "25:00:00"},  // hours are not reduced to a day
      {0, true, false, true, -60, "23:59:00"},    // one day added to a negative time
      {2, true, false, true, 3600.5, "01:00:00.55"},
      {0, false, false, false, 600, "10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatSecondsAsTime(c.decimals, c.withHours, c.twelveHour, c.withSeconds, c.seconds),
              std::optional<std::string>(c.text))
        << c.seconds;
  }
  EXPECT_FALSE(FormatSecondsAsTime(0, true, false, true, std::nan("")).has_value());
  EXPECT_FALSE(FormatSecondsAsTime(0, true, false, true, 1e300).has_value());

  TScopedFormatSettings locale(FinnishLike());
  EXPECT_EQ(FormatSecondsAsTime(1, false, false, true, 12.34), std::optional<std::string>("00:12,4"));
}

TEST(DateTime, ParseTimeText) {
  struct Case {
    const char* text;
    bool hoursIfPlain;
    std::optional<double> seconds;
  };
  const Case cases[] = {
      {"1:30", false, 5400},
      {"1:30:15", false, 5415},
      {"1:30 PM", false, 48600},
      {"1:30:15.5", false, 5415.5},
      {"12:00 PM", false, 86400},  // twelve added to any hour with a 'p'
      {"2.5", true, 9000},
      {"2.5", false, 2.5},
      {"abc", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseTimeText(c.text, c.hoursIfPlain), c.seconds) << c.text;
  }
  TScopedFormatSettings locale(FinnishLike());  // plain numbers keep '.' whatever the locale
  EXPECT_EQ(ParseTimeText("2.5", true), std::optional<double>(9000));
}

TEST(DateTime, MinuteMicroConversionsAndNormalising) {
  const MinuteMicroTime t = SecondsToMinuteMicros(125.25);
  ExpectTime(t, 2, 5250000, "125.25 s");
  EXPECT_DOUBLE_EQ(MinuteMicrosToSeconds(t), 125.25);

  // Negative times: not normalised by the conversion, and the minutes count on the way back.
  const MinuteMicroTime n = SecondsToMinuteMicros(-125.25);
  ExpectTime(n, -2, -5250000, "-125.25 s");
  EXPECT_DOUBLE_EQ(MinuteMicrosToSeconds(n), -125.25);
  EXPECT_DOUBLE_EQ(MinuteMicrosToSeconds(MakeMinuteMicroTime(-2, -5250000)), -125.25);

  struct Case {
    MinuteMicroTime in;
    std::int32_t minutes, micros;
    std::int64_t moved;
  };
  const Case cases[] = {
      {{120000001, 0}, 2, 1, 120000000},
      {{-1, 0}, -1, 59999999, -60000000},
      {{-60000000, 0}, -1, 0, -60000000},  // an exact negative minute
      {{-120000001, 5}, 2, 59999999, -180000000},
      {{59999999, 3}, 3, 59999999, 0},
      {{std::numeric_limits<std::int32_t>::max(), 0}, 35, 47483647, 2100000000},
  };
  for (const Case& c : cases) {
    MinuteMicroTime x = c.in;
    EXPECT_EQ(NormalizeMinuteMicroTime(x), c.moved) << c.in.Micros;
    ExpectTime(x, c.minutes, c.micros, "normalised");
    EXPECT_EQ(MinuteMicroTimeToMicros(x), MinuteMicroTimeToMicros(c.in));  // same time
  }
  // Minutes beyond the 32-bit range saturate.
  ExpectTime(MakeMinuteMicroTime(std::numeric_limits<std::int32_t>::max(), 60000000),
             std::numeric_limits<std::int32_t>::max(), 59999999, "saturated");
}

TEST(DateTime, MinuteMicroArithmeticBeyond32Bits) {
  ExpectTime(AddMicroseconds({59000000, 1}, 2000000), 2, 1000000, "add 2 s");
  ExpectTime(SubtractMicroseconds({1000000, 2}, 2000000), 1, 59000000, "subtract 2 s");
  ExpectTime(SubtractMicroseconds({0, 0}, 1), -1, 59999999, "below zero");
  ExpectTime(AddMinuteMicroTimes({59999999, 1}, {59999999, 2}), 4, 59999998, "add");
  ExpectTime(SubtractMinuteMicroTimes({0, 0}, {1, 0}), -1, 59999999, "subtract");
  // 59 s of the seconds plus nearly 2^32 microseconds overflow 32-bit sums.
  ExpectTime(AddSecondsAndMicros({0, 10}, 119, 4294967295u), 83, 33967295, "seconds and micros");
  ExpectTime(AddMicroseconds({59999999, 0}, 4294967295u), 72, 34967294, "max micros");
  // 59999999 * 65535 does not fit in 32 bits.
  ExpectTime(MultiplyMinuteMicroTime({59999999, 1}, 65535), 131069, 59934465, "multiply");
  ExpectTime(MultiplyMinuteMicroTime({30000000, -1}, 3), -2, 30000000, "negative multiply");

  EXPECT_EQ(MinuteMicroTimeToMicros({0, 100}), 6000000000LL);
  EXPECT_EQ(MinuteMicroTimeToMicros({0, -100}), -6000000000LL);
  EXPECT_EQ(DivideMinuteMicroTimes({0, 10}, {30000000, 0}), 20);
  EXPECT_EQ(DivideMinuteMicroTimes({0, 100}, {1, 0}), 6000000000LL);
  EXPECT_EQ(DivideMinuteMicroTimes({5, 5}, {0, 0}), 0);

  std::int64_t minuteDiff = -1;
  // 35 minutes 59.999999 s: the whole difference in microseconds exceeds 2^31.
  EXPECT_EQ(MinuteMicroDifference({59999999, 35}, {0, 0}, minuteDiff), 2159999999LL);
  EXPECT_EQ(minuteDiff, 0);
  EXPECT_EQ(MinuteMicroDifference({1000000, 50}, {2000000, 0}, minuteDiff), -1000000);
  EXPECT_EQ(minuteDiff, 50);
  EXPECT_EQ(MinuteMicroDifference({0, std::numeric_limits<std::int32_t>::min()},
                                  {0, std::numeric_limits<std::int32_t>::max()}, minuteDiff),
            0);
  EXPECT_EQ(minuteDiff, -4294967295LL);
  EXPECT_DOUBLE_EQ(MinuteMicroDifferenceSeconds({0, 50}, {0, 0}), 3000);
  EXPECT_DOUBLE_EQ(MinuteMicroDifferenceSeconds({500000, 0}, {0, 36}), -2159.5);

  bool overflow = true;
  EXPECT_EQ(MinuteMicroDifferenceChecked({0, 30}, {0, 0}, overflow), 1800000000);
  EXPECT_FALSE(overflow);
  EXPECT_EQ(MinuteMicroDifferenceChecked({59999999, 35}, {0, 0}, overflow), 2159999999LL);
  EXPECT_TRUE(overflow);
  EXPECT_EQ(MinuteMicroDifferenceChecked({0, 0}, {59999999, 35}, overflow), -2159999999LL);
  EXPECT_TRUE(overflow);

  EXPECT_EQ(CompareMinuteMicroTimes({1, 2}, {0, 2}), 1);
  EXPECT_EQ(CompareMinuteMicroTimes({59999999, 1}, {0, 2}), -1);
  EXPECT_EQ(CompareMinuteMicroTimes({0, 2}, {0, 2}), 0);
  EXPECT_EQ(CompareMinuteMicroTimes({-1, 0}, {59999999, -1}), 0);  // same instant

  MinuteMicroTime z{4, 5};
  EXPECT_FALSE(IsZeroMinuteMicroTime(z));
  ClearMinuteMicroTime(z);
  EXPECT_TRUE(IsZeroMinuteMicroTime(z));
}

TEST(DateTime, Weekdays) {
  struct Name {
    const char* text;
    int index;
  };
  const Name names[] = {{"SU", 6}, {"su", -1}, {"MONDAY", 0}, {"WEx", 2}, {"S", -1}, {"XY", -1}};
  for (const Name& n : names) EXPECT_EQ(WeekdayFromText(n.text), n.index) << n.text;

  EXPECT_EQ(NextWeekday(6), 0);
  EXPECT_EQ(NextWeekday(2), 3);
  EXPECT_EQ(AddWeekdayOffset(5, 1, 100), 100 + 3 * 86400.0);  // Saturday to Tuesday
  EXPECT_EQ(AddWeekdayOffset(1, 5, 0), 4 * 86400.0);

  struct Wrap {
    int start;
    double seconds;
    double result;
    int weekday;
  };
  const Wrap wraps[] = {
      {3, 50000, 50000, 0},        // within the day: weekday 0
      {2, 90000, 3600, 3},
      {6, 2 * 86400.0 + 5, 5, 1},  // Sunday + 2 days
      {0, -3600, -3600, 0},
      {0, -90000, -3600, -1},      // negative values stay negative
  };
  for (const Wrap& w : wraps) {
    int weekday = 99;
    EXPECT_EQ(WrapSecondsToDay(w.start, weekday, w.seconds), w.result) << w.seconds;
    EXPECT_EQ(weekday, w.weekday) << w.seconds;
  }

  EXPECT_EQ(WeekdayName(0, true), "Monday");
  EXPECT_EQ(WeekdayName(6, false), "Sun");
  EXPECT_EQ(WeekdayName(7, true), "");
  TScopedFormatSettings locale(FinnishLike());
  EXPECT_EQ(WeekdayName(2, true), "keskiviikko");
  EXPECT_EQ(WeekdayName(4, false), "pe");
}

TEST(DateTime, DatesFromTexts) {
  EXPECT_EQ(TryEncodeDate(2024, 1, 31), std::optional<TDateTime>(kJan31st2024));
  EXPECT_EQ(TryEncodeDate(1899, 12, 30), std::optional<TDateTime>(0));
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29).has_value());

  struct Case {
    const char* text;
    TDateTime date;
  };
  const Case compact[] = {{"20240131", kJan31st2024}, {"20240230", 0}, {"19000101", 0},
                          {"20241301", 0},            {"2024AB01", 0}, {"", 0}};
  for (const Case& c : compact) EXPECT_EQ(CompactDateToDate(c.text), c.date) << c.text;

  const Case english[] = {
      {"1/31/2024", kJan31st2024},
      {"Date: 01/31/2024  ", kJan31st2024},  // everything before the first 1..9 goes
      {"1/31/24", kJan31st2024},
      {"31/1/2024", 0},
      {"2/30/2024", 0},
      {"no digits at all 000", 0},
      {"1/31/2024 12:00", 0},
      {"1-31-2024", 0},
  };
  for (const Case& c : english) EXPECT_EQ(DateFromText(c.text), c.date) << c.text;

  const int year = DecodeDateTime(NowAsDateTime())->Year;
  EXPECT_EQ(DateFromText("1/31"), *TryEncodeDate(year, 1, 31));

  TScopedFormatSettings locale(FinnishLike());
  EXPECT_EQ(DateFromText("31.1.2024"), kJan31st2024);
  EXPECT_EQ(DateFromText("1/31/2024"), 0);
  EXPECT_EQ(DateFromText("31.1"), *TryEncodeDate(year, 1, 31));
  TFormatSettings iso = FinnishLike();
  iso.ShortDateFormat = "yyyy-MM-dd";
  iso.DateSeparator = '-';
  TScopedFormatSettings isoLocale(iso);
  EXPECT_EQ(DateFromText("2024-01-31"), kJan31st2024);
}

TEST(DateTime, DateTimeTexts) {
  const TDateTime value = kJan31st2024 + (13 * 3600 + 4 * 60 + 5.123) / 86400;
  EXPECT_EQ(DateTimeToTextMs(value), "01/31/2024, 13:04:05.123");
  EXPECT_EQ(DateTimeToTextMs(0), "12/30/1899, 00:00:00.000");
  EXPECT_EQ(DateTimeToTextMs(-1.25), "12/29/1899, 06:00:00.000");
  EXPECT_EQ(DateTimeToTextMs(std::nan("")), "");
  {
    TScopedFormatSettings locale(FinnishLike());
    EXPECT_EQ(DateTimeToTextMs(value), "01.31.2024, 13.04.05.123");
  }

  // Now: the locale's month name, two-digit day, year in five characters, then the time.
  TScopedFormatSettings locale(FinnishLike());
  const std::string text = NowAsText(true, true, true);
  const int month = DecodeDateTime(NowAsDateTime())->Month;
  EXPECT_EQ(text.rfind(FinnishLike().LongMonthNames[static_cast<std::size_t>(month - 1)] + " ", 0), 0u)
      << text;
  EXPECT_TRUE(std::regex_match(text, std::regex("[a-z]+ \\d\\d, \\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}")))
      << text;
  EXPECT_TRUE(std::regex_match(NowAsText(false, true, false), std::regex(" \\d\\d:\\d\\d:\\d\\d")));
  EXPECT_TRUE(std::regex_match(NowAsText(true, false, false), std::regex("[a-z]+ \\d\\d, \\d{4}")));
  EXPECT_NEAR(NowInSeconds(), NowAsDateTime() * 86400, 2.0);
}

TEST(DateTime, StopwatchAndWait) {
  StopwatchRecord s;
  s.Elapsed = 1234;
  EXPECT_EQ(StopwatchText(s, 2), "     1.23");
  EXPECT_DOUBLE_EQ(StopwatchSeconds(s), 1.234);
  StopwatchRestart(s);
  EXPECT_EQ(s.Elapsed, 0u);
  EXPECT_EQ(s.Start, s.Start2);

  int calls = 0;
  const TDateTime moment = NowAsDateTime() + 0.03 / 86400;
  WaitUntil(moment, 5, [&] { ++calls; });
  EXPECT_GE(NowAsDateTime(), moment);
  EXPECT_GE(calls, 1);

  StopwatchStop(s);
  const std::uint32_t first = s.Elapsed;
  EXPECT_GE(first, 20u);
  StopwatchStop(s);  // Start is kept: the time since it counts again
  EXPECT_GE(s.Elapsed, 2 * first);
  StopwatchReset(s);
  EXPECT_EQ(s.Elapsed, 0u);
  EXPECT_EQ(s.Start, 0u);
}
}  // namespace date_time_test
