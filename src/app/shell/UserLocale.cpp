#include "app/shell/UserLocale.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <utility>

namespace ky {

namespace {

bool TakeSeparator(const std::string& text, char& separator) {
  if (text.size() != 1 || static_cast<unsigned char>(text[0]) >= 0x80 || text[0] < ' ') return false;
  separator = text[0];
  return true;
}

// The first character of a strftime format that is neither a directive nor a letter or digit.
bool SeparatorOfFormat(const std::string& format, char& separator) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%') {
      ++i;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(format[i]);
    if (c < 0x80 && c > ' ' && !std::isalnum(c)) {
      separator = format[i];
      return true;
    }
  }
  return false;
}

template <std::size_t N>
void TakeNames(const std::array<std::string, N>& from, std::array<std::string, N>& to, std::size_t shift) {
  for (std::size_t i = 0; i < N; ++i)
    if (!from[(i + shift) % N].empty()) to[i] = from[(i + shift) % N];
}

// Appends a literal character: the separator stands for itself through its placeholder,
// anything else that the pattern reads as a letter is quoted.
void AppendLiteral(std::string& pattern, char c, char separator, char placeholder) {
  if (c == separator) {
    pattern += placeholder;
  } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '/' || c == ':' || c == '\'' || c == '"') {
    pattern += c == '"' ? std::string("'\"'") : std::string("\"") + c + "\"";
  } else {
    pattern += c;
  }
}

// Converts with a table of directives; false on a directive the table lacks.
template <typename TTable>
bool PatternOfFormat(const std::string& format, char separator, char placeholder, const TTable& table,
                     std::string& pattern) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      AppendLiteral(out, format[i], separator, placeholder);
      continue;
    }
    if (++i >= format.size()) return false;
    // The E and O modifiers choose other eras and digits; the plain directive serves.
    if ((format[i] == 'E' || format[i] == 'O') && i + 1 < format.size()) ++i;
    const char directive = format[i];
    if (directive == '%') {
      out += '%';
      continue;
    }
    bool found = false;
    for (const auto& [d, text] : table) {
      if (d != directive) continue;
      out += text;
      found = true;
      break;
    }
    if (!found) return false;
  }
  if (out.empty()) return false;
  pattern = out;
  return true;
}

}  // namespace

bool DatePatternOfFormat(const std::string& format, char dateSeparator, std::string& pattern) {
  static constexpr std::pair<char, const char*> kTable[] = {
      {'d', "dd"},   {'e', "d"},    {'m', "MM"},   {'y', "yy"},       {'Y', "yyyy"},      {'b', "MMM"},
      {'h', "MMM"},  {'B', "MMMM"}, {'a', "ddd"},  {'A', "dddd"},     {'D', "MM/dd/yy"},  {'F', "yyyy-MM-dd"}};
  return PatternOfFormat(format, dateSeparator, '/', kTable, pattern);
}

bool TimePatternOfFormat(const std::string& format, char timeSeparator, std::string& pattern) {
  static constexpr std::pair<char, const char*> kTable[] = {
      {'H', "hh"}, {'k', "h"}, {'I', "hh"}, {'l', "h"}, {'M', "nn"}, {'S', "ss"},
      {'p', "AMPM"}, {'P', "AMPM"}, {'r', "hh:nn:ss AMPM"}, {'T', "hh:nn:ss"}, {'R', "hh:nn"}};
  return PatternOfFormat(format, timeSeparator, ':', kTable, pattern);
}

TFormatSettings FormatSettingsFromLocaleTexts(const TKyLocaleTexts& texts) {
  TFormatSettings settings;
  TakeSeparator(texts.DecimalSeparator, settings.DecimalSeparator);
  if (!TakeSeparator(texts.ThousandSeparator, settings.ThousandSeparator) ||
      settings.ThousandSeparator == settings.DecimalSeparator)
    settings.ThousandSeparator = settings.DecimalSeparator == ',' ? ' ' : ',';
  SeparatorOfFormat(texts.DateFormat, settings.DateSeparator);
  SeparatorOfFormat(texts.TimeFormat, settings.TimeSeparator);
  DatePatternOfFormat(texts.DateFormat, settings.DateSeparator, settings.ShortDateFormat);
  TimePatternOfFormat(texts.TimeFormat, settings.TimeSeparator, settings.LongTimeFormat);
  // The C library ends the sizes with 0 or CHAR_MAX; an empty text means no grouping.
  if (!texts.Name.empty()) settings.Grouping = texts.Grouping;
  if (!texts.Currency.empty()) {
    // The C library marks the currency's place with a leading '-', '+' or '.'.
    const std::string symbol = texts.Currency.find_first_of("-+.") == 0 ? texts.Currency.substr(1) : texts.Currency;
    if (!symbol.empty()) settings.CurrencyString = symbol;
  }
  if (!texts.AM.empty()) settings.TimeAMString = texts.AM;
  if (!texts.PM.empty()) settings.TimePMString = texts.PM;
  TakeNames(texts.ShortMonths, settings.ShortMonthNames, 0);
  TakeNames(texts.LongMonths, settings.LongMonthNames, 0);
  // Our weekdays run from Monday.
  TakeNames(texts.ShortDays, settings.ShortDayNames, 1);
  TakeNames(texts.LongDays, settings.LongDayNames, 1);
  return settings;
}

TKyLocaleTexts UserLocaleTexts() {
  TKyLocaleTexts texts;
  const locale_t locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  if (!locale) return texts;
  const auto text = [locale](nl_item item) { return std::string(nl_langinfo_l(item, locale)); };
  // Read through a locale object of its own: the process's global locale stays "C".
  texts.Name = text(CODESET);
  texts.DecimalSeparator = text(RADIXCHAR);
  texts.ThousandSeparator = text(THOUSEP);
  texts.DateFormat = text(D_FMT);
  texts.TimeFormat = text(T_FMT);
  texts.Grouping = text(GROUPING);
  texts.Currency = text(CRNCYSTR);
  texts.AM = text(AM_STR);
  texts.PM = text(PM_STR);
  for (int i = 0; i < 12; ++i) {
    texts.ShortMonths[i] = text(static_cast<nl_item>(ABMON_1 + i));
    texts.LongMonths[i] = text(static_cast<nl_item>(MON_1 + i));
  }
  for (int i = 0; i < 7; ++i) {
    texts.ShortDays[i] = text(static_cast<nl_item>(ABDAY_1 + i));
    texts.LongDays[i] = text(static_cast<nl_item>(DAY_1 + i));
  }
  freelocale(locale);
  return texts;
}

void LoadUserLocaleSettings() {
  // The locale the environment chooses: LC_ALL, then LC_NUMERIC, then LANG.
  const char* chosen = nullptr;
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      chosen = value;
      break;
    }
  }
  if (!chosen) return;
  const std::string name(chosen);
  if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return;
  TKyLocaleTexts texts = UserLocaleTexts();
  if (texts.Name.empty()) return;
  LocaleFormatSettings() = FormatSettingsFromLocaleTexts(texts);
}

}  // namespace ky
