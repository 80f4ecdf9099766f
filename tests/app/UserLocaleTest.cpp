// The number and date settings taken from a user's locale.
#include <gtest/gtest.h>

#include "app/shell/UserLocale.h"

namespace ky {
namespace user_locale_test {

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
    char decimal, thousand, date, time;
    const char* currency;
  };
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

}  // namespace user_locale_test
}  // namespace ky
