// The number and date settings taken from a user's locale.
#include <gtest/gtest.h>

#include "app/shell/UserLocale.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeText.h"

namespace ky {
namespace user_locale_test {

// Fills just the texts the tables vary. Day and month names and the grouping stay at their
// defaults, and a test that needs them sets them on the result.
TKyLocaleTexts Texts(std::string decimal, std::string thousand, std::string date, std::string time,
                     std::string currency) {
  TKyLocaleTexts texts;
  texts.Name = "UTF-8";
  texts.DecimalSeparator = std::move(decimal);
  texts.ThousandSeparator = std::move(thousand);
  texts.DateFormat = std::move(date);
  texts.TimeFormat = std::move(time);
  texts.Currency = std::move(currency);
  return texts;
}

TEST(UserLocaleTest, SeparatorsAndCurrencyFollowTheLocaleAndNeverCollide) {
  struct Row {
    const char* what;
    TKyLocaleTexts texts;
    // One character each, as in the settings. A separator of several bytes, such as the French
    // one, therefore cannot be carried over as it is.
    char decimal, thousand, date, time;
    const char* currency;
  };
  // The first character of the currency text tells its position and is dropped, so "-$" gives "$";
  // when nothing remains, "$" is the default. Empty formats give '/' and ':'. A thousand separator
  // equal to the decimal comma turns into a blank, since otherwise 1,234 could be read two ways.
  const Row rows[] = {
      {"english", Texts(".", ",", "%m/%d/%Y", "%r", "-$"), '.', ',', '/', ':', "$"},
      {"german", Texts(",", ".", "%d.%m.%Y", "%T", "+EUR"), ',', '.', '.', ':', "EUR"},
      // A narrow no-break space cannot be one character: a blank beside a decimal comma.
      {"french", Texts(",", "\u202f", "%d/%m/%Y", "%T", "+\u20ac"), ',', ' ', '/', ':', "\u20ac"},
      {"no grouping", Texts(".", "", "%Y-%m-%d", "%H.%M.%S", ""), '.', ',', '-', '.', "$"},
      {"same separators", Texts(",", ",", "", "", "."), ',', ' ', '/', ':', "$"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const TFormatSettings settings = FormatSettingsFromLocaleTexts(row.texts);
    EXPECT_EQ(settings.DecimalSeparator, row.decimal);
    EXPECT_EQ(settings.ThousandSeparator, row.thousand);
    EXPECT_EQ(settings.DateSeparator, row.date);
    EXPECT_EQ(settings.TimeSeparator, row.time);
    EXPECT_EQ(settings.CurrencyString, row.currency);
  }
}

TEST(UserLocaleTest, NamesAreTakenWithTheWeekStartingOnMonday) {
  TKyLocaleTexts texts = Texts(",", ".", "%d.%m.%Y", "%T", "");
  // The locale's list begins with Sunday and the settings' with Monday, so entry 1 moves to 0 and
  // entry 0 to 6. Months keep their places.
  texts.ShortDays = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  texts.LongMonths[2] = "M\u00e4rz";
  const TFormatSettings settings = FormatSettingsFromLocaleTexts(texts);
  EXPECT_EQ(settings.ShortDayNames[0], "Mo");
  EXPECT_EQ(settings.ShortDayNames[6], "So");
  EXPECT_EQ(settings.LongMonthNames[2], "M\u00e4rz");
  EXPECT_EQ(settings.LongMonthNames[0], "January");  // a name the locale lacks keeps the default
  EXPECT_EQ(settings.LongDayNames[0], "Monday");
  EXPECT_EQ(settings.TimeAMString, "AM");
}

// The locale's date and time formats become the program's patterns, so that a date and a
// time read as the user expects; a format the patterns cannot hold keeps the defaults.
TEST(UserLocaleTest, DateAndTimeFormatsBecomePatternsThatFormatAsTheLocaleDoes) {
  struct Row {
    const char* what;
    const char* date;
    const char* time;
    const char* dateText;  // 7 March 2026, 14:05:09
    const char* timeText;
  };
  // In these rows %e and %l drop the leading zero, and the h in "%Hh%M" must come out as a plain
  // letter and not act as part of the pattern.
  const Row rows[] = {
      {"english", "%m/%d/%Y", "%r", "03/07/2026", "02:05:09 PM"},
      {"german", "%d.%m.%Y", "%T", "07.03.2026", "14:05:09"},
      {"iso", "%Y-%m-%d", "%H.%M.%S", "2026-03-07", "14.05.09"},
      {"two-digit year, unpadded hour", "%e/%m/%y", "%l:%M %p", "7/03/26", "2:05 PM"},
      {"month name and a letter", "%d %b %Y", "%Hh%M", "07 Mar 2026", "14h05"},
      {"alternative era digits", "%Od.%Om.%EY", "%OH:%OM", "07.03.2026", "14:05"},
      // A format the patterns cannot hold: the defaults stay.
      {"unknown directive", "%x", "%c", "3/7/2026", "2:05:09 PM"},
  };
  // The whole part counts days and the fraction is the time: 14:05:09 is 50,709 seconds, about
  // 0.5869 of a day. Dividing by 86400.0 matters, as an integer division would give 0.
  const auto time = TryEncodeDate(2026, 3, 7).value() + (14 * 3600 + 5 * 60 + 9) / 86400.0;
  const auto parts = DecodeDateTime(time).value();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const TFormatSettings settings = FormatSettingsFromLocaleTexts(Texts(".", ",", row.date, row.time, ""));
    EXPECT_EQ(FormatDatePattern(settings.ShortDateFormat, time, parts, settings), row.dateText);
    EXPECT_EQ(FormatTimePattern(settings.LongTimeFormat, parts, settings), row.timeText);
  }
}

TEST(UserLocaleTest, DigitsAreGroupedByTheLocalesSizes) {
  struct Row {
    const char* what;
    std::string grouping;
    const char* digits;
    const char* grouped;
  };
  // Each byte is a group size counted from the right, and the last one repeats: sizes 3 and 2
  // split 123456789 into 789, 56, 34 and 12. The byte 0x7f ends the grouping, so 1234 stays whole.
  // A minus sign is not counted as a digit, hence "-123" without a separator.
  const Row rows[] = {
      {"threes", "\3\3", "-1234567", "-1,234,567"},
      {"three then twos", "\3\2", "123456789", "12,34,56,789"},
      {"one group only", std::string("\3\x7f"), "1234567", "1234,567"},
      {"no grouping", "", "1234567", "1234567"},
      {"short number", "\3", "-123", "-123"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TKyLocaleTexts texts = Texts(".", ",", "", "", "");
    texts.Grouping = row.grouping;
    EXPECT_EQ(GroupDigits(row.digits, FormatSettingsFromLocaleTexts(texts)), row.grouped);
  }
}

}  // namespace user_locale_test
}  // namespace ky
