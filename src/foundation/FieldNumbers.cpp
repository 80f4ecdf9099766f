/*
 * Turns the text of a field into a number or into a message saying why it is refused. A text is
 * trimmed, checked for its shape, converted, and only then held against the field's range; the
 * readers at the end add the handling of blank fields and defaults. A refusal takes a second pass
 * that finds the reason and joins it to the place and the text. The error string belongs to the
 * caller and is written only while empty, so one string can serve a whole run of reads and keep
 * the first failure.
 */
#include "foundation/FieldNumbers.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstdio>

namespace ky {

namespace {

// A carriage return is no blank here: one left at the end of a field, as in "5\r", makes the text
// no number.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool FieldNumbersIsDigit(char c) { return c >= '0' && c <= '9'; }

// Sign, digits with at most one point (one digit at least), optional exponent: the only
// characters a number of a file may hold. from_chars alone would also take "inf", "nan"
// and hexadecimal forms.
bool HasNumberShape(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  int digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (FieldNumbersIsDigit(t[i])) {
      ++digits;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      // A second point ends the digits too: "1.2.3" stops at its second point, which is no
      // exponent letter, and is refused below.
      break;
    }
  }
  if (digits == 0) return false;
  if (i == t.size()) return true;
  if (t[i] != 'e' && t[i] != 'E') return false;
  ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  // An exponent letter needs digits after it, so a number cut short such as "1e" or "1e-" fails.
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (!FieldNumbersIsDigit(t[i])) return false;
  return true;
}

std::string Where(const TFieldPlace& place) {
  std::string text = place.File;
  if (place.Line > 0) text += (text.empty() ? "line " : ", line ") + std::to_string(place.Line);
  if (!text.empty()) text += ": ";
  if (!place.Record.empty()) text += place.Record + " record, ";
  return text + place.Field;
}

std::string Shown(std::string_view text) { return PrintableFieldText(text); }

// A text that reads as a number that is not finite ("NaN", "-inf", "Infinity").
bool IsNotFiniteWord(std::string_view text) {
  // Serves only the wording of a refusal: StrictRealText has already turned these words down.
  // Upper-casing covers ASCII letters alone and so does not depend on the locale.
  text = TrimBlanks(text);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  std::string upper;
  for (char c : text) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper == "NAN" || upper == "INF" || upper == "INFINITY" || upper == "1.#INF" || upper == "1.#QNAN";
}

// A bound as a message gives it: whole bounds in digits, KyLargestFieldNumber as 1E15.
std::string BoundText(double x) {
  if (std::fabs(x) == KyLargestFieldNumber) return (x < 0 ? "-" : "") + std::string(KyLargestFieldNumberText);
  char text[40];
  // Below 1e16 the digits of a whole bound stay short enough for the buffer; anything else gets 17
  // significant digits, which identify a double exactly.
  if (x == std::trunc(x) && std::fabs(x) < 1e16)
    std::snprintf(text, sizeof text, "%.0f", x);
  else
    std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

}  // namespace

std::string PrintableFieldText(std::string_view text, std::size_t max) {
  const std::size_t kMax = max;
  std::string shown;
  // The limit counts characters of the source, not of the result: 40 NULs give 160 characters, as
  // each is shown as four.
  for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
    // Unsigned, because a byte above 127 in a signed char would be negative and pass for a control
    // character.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c == 127) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      shown += code;
    } else {
      shown += static_cast<char>(c);
    }
  }
  if (text.size() > kMax) shown += "...";
  return shown;
}

std::string PrintableMessageText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 32 && ch != '\t' && ch != '\n' && ch != '\r') || c == 127) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      shown += code;
    } else {
      shown += ch;
    }
  }
  return shown;
}

std::string FieldRangeText(const TFieldRange& range) {
  return std::string(range.Whole ? "whole numbers" : "numbers") + " from " + BoundText(range.Min) + " to " +
         BoundText(range.Max);
}

// The tests run from the text to its value: not a number, then out of range, then not whole. So
// "7.9" for whole numbers from 0 to 5 is reported as out of range, and "2.9" as not whole. The
// conditions must stay the same as those of GatedRealText; otherwise a refused number would get an
// empty reason, or an accepted one a reason.
std::string FieldNumberProblem(std::string_view text, const TFieldRange& range) {
  const std::optional<double> x = StrictRealText(text);
  if (!x) {
    if (IsNotFiniteWord(text)) return "is no finite number; the field holds " + FieldRangeText(range);
    // A number too large for a double ("1e999") has the shape of a number.
    if (HasNumberShape(TrimBlanks(text))) return "is out of range; the field holds " + FieldRangeText(range);
    return "is not a number";
  }
  if (*x < range.Min || *x > range.Max) return "is out of range; the field holds " + FieldRangeText(range);
  // The 32-bit range is the store's, not a field's own bound, which its setter names: a
  // fraction is refused for being one.
  if (range.Whole && *x != std::trunc(*x))
    return range.Min == KyWholeFieldRange.Min && range.Max == KyWholeFieldRange.Max
               ? std::string("is not a whole number; the field holds whole numbers only")
               : "is not a whole number; the field holds " + FieldRangeText(range);
  return {};
}

std::string RefusedNumberText(const TFieldPlace& place, std::string_view text) {
  // "2.5" passes the real range and gets its reason from the whole range; "abc" already fails the
  // first. A number that passes both was refused by some narrower range, so only the bare wording
  // is left.
  std::string problem = FieldNumberProblem(text, KyRealFieldRange);
  if (problem.empty()) problem = FieldNumberProblem(text, KyWholeFieldRange);
  if (problem.empty()) problem = "is refused";
  return FieldValueProblemText(place, text, problem);
}

std::optional<double> GatedRealText(std::string_view text, const TFieldRange& range) {
  const std::optional<double> x = StrictRealText(text);
  // StrictRealText gives finite values only, so no NaN can slip through these comparisons.
  if (!x || *x < range.Min || *x > range.Max || (range.Whole && *x != std::trunc(*x))) return std::nullopt;
  return x;
}

std::optional<std::int32_t> GatedIntText(std::string_view text, const TFieldRange& range) {
  const std::optional<std::int32_t> x = StrictIntText(text);
  // range.Whole needs no test, as x is whole already; a 32-bit integer converts to double exactly,
  // so the bounds compare without rounding.
  if (!x || *x < range.Min || *x > range.Max) return std::nullopt;
  return x;
}

std::string FieldNumberRefusal(std::string_view text, const TFieldRange& range, const TFieldPlace& place) {
  const std::string problem = FieldNumberProblem(text, range);
  return problem.empty() ? std::string() : FieldValueProblemText(place, text, problem);
}

std::optional<double> GateFieldNumber(std::string_view text, const TFieldRange& range,
                                      const TFieldPlaceSource& place, std::string& error) {
  // The gate takes exactly the numbers FieldNumberProblem finds nothing wrong with.
  if (const std::optional<double> value = GatedRealText(text, range)) return value;
  // place() runs only when the message will be kept. With an earlier error in the string the
  // number is still refused, just without a new message.
  if (error.empty()) error = FieldValueProblemText(place(), text, FieldNumberProblem(text, range));
  return std::nullopt;
}

std::optional<double> GateFieldNumber(std::string_view text, const TFieldRange& range, const TFieldPlace& place,
                                      std::string& error) {
  // TFieldPlaceSource keeps a bare pointer to the lambda. Both are temporaries that live until
  // this full expression ends, which covers the call; a source stored for later would dangle.
  return GateFieldNumber(text, range, TFieldPlaceSource([&place] { return place; }), error);
}

std::string FieldPositionName(int index, std::string_view name) {
  std::string text = "field " + std::to_string(index + 1);
  if (!name.empty()) text += " (" + std::string(name) + ")";
  return text;
}

std::optional<double> StrictRealText(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  if (!HasNumberShape(t)) return std::nullopt;
  // from_chars takes a leading minus but no plus. The shape check has ensured at least one digit,
  // so front() has a character to read.
  if (t.front() == '+') t.remove_prefix(1);
  double value = 0;
  // from_chars ignores the locale, so the decimal sign is a point under any settings.
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // A value beyond the range of a double is no number either.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int32_t> StrictIntText(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  std::string_view digits = t;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int32_t value = 0;
  if (!digits.empty() && digits.front() != '+') {
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be used up: "3.0" stops at the point and goes on to the real reading
    // below, which finds it whole.
    if (ec == std::errc() && end == digits.data() + digits.size()) return value;
  }
  const std::optional<double> real = StrictRealText(t);
  // The bounds come before the cast, since converting a double beyond 32 bits to an integer is
  // undefined. "3000000000" fails above as too large and is refused here.
  if (!real || *real != std::trunc(*real) || *real < -2147483648.0 || *real > 2147483647.0) return std::nullopt;
  return static_cast<std::int32_t>(*real);
}

bool IsBlankFieldText(std::string_view text) { return TrimBlanks(text).empty(); }

bool BeginsLikeNumberText(std::string_view text) {
  // The text is not trimmed here, so " 5" gives false.
  if (text.empty()) return false;
  const char first = text.front();
  return FieldNumbersIsDigit(first) || first == '-' || first == '+' || first == '.';
}

std::string FieldValueProblemText(const TFieldPlace& place, std::string_view text, std::string_view problem) {
  return Where(place) + ": \"" + Shown(text) + "\" " + std::string(problem) + ".";
}

std::string NotANumberText(const TFieldPlace& place, std::string_view text) {
  return FieldValueProblemText(place, text, "is not a number");
}

std::string RefusedValueText(const TFieldPlace& place, std::string_view text, std::string_view reason) {
  // The reason on one line: a line break of a message box's text is a blank here.
  std::string said;
  for (const char c : reason) {
    const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    // A run of blanks and line breaks becomes one blank and leading ones vanish: "Too high.\r\nTry
    // 5." becomes "Too high. Try 5", the last stop going in the loop below.
    if (!space) said += c;
    else if (!said.empty() && said.back() != ' ') said += ' ';
  }
  while (!said.empty() && (said.back() == '.' || said.back() == ' ')) said.pop_back();
  if (said.empty()) return FieldValueProblemText(place, text, "is refused; the field keeps its value");
  return FieldValueProblemText(place, text, "is refused: " + said + "; the field keeps its value");
}

std::string NoSuchReferenceText(const TFieldPlace& place, std::string_view text, std::string_view what,
                                std::string_view outcome) {
  return Where(place) + ": no " + std::string(what) + " \"" + Shown(text) + "\" exists; " + std::string(outcome) + ".";
}

std::string MissingNumberText(const TFieldPlace& place) {
  return Where(place) + " is empty; it must hold a number.";
}

// The default comes back for a blank field and for a refused one alike, and is not itself checked
// against the range. The result alone does not tell the cases apart; a refusal shows in error.
double ReadRealField(std::string_view text, double def, const TFieldPlaceSource& place, std::string& error,
                     bool required, const TFieldRange& range) {
  if (IsBlankFieldText(text)) {
    if (required && error.empty()) error = MissingNumberText(place());
    return def;
  }
  if (const std::optional<double> value = GateFieldNumber(text, range, place, error)) return *value;
  return def;
}

std::int32_t ReadIntField(std::string_view text, std::int32_t def, const TFieldPlaceSource& place,
                          std::string& error, bool required, const TFieldRange& range) {
  if (IsBlankFieldText(text)) {
    if (required && error.empty()) error = MissingNumberText(place());
    return def;
  }
  // Works on a copy narrowed to 32-bit whole numbers, so that even a caller passing a real range
  // gets a value the cast below can hold. KyRealFieldRange turns into the bounds of
  // KyWholeFieldRange, and "2.5" is then refused as not whole.
  TFieldRange whole = range;
  whole.Whole = true;
  whole.Min = std::max(whole.Min, -2147483648.0);
  whole.Max = std::min(whole.Max, 2147483647.0);
  if (const std::optional<double> value = GateFieldNumber(text, whole, place, error))
    return static_cast<std::int32_t>(*value);
  return def;
}

double ReadRealField(std::string_view text, double def, const TFieldPlace& place, std::string& error,
                     bool required, const TFieldRange& range) {
  return ReadRealField(text, def, TFieldPlaceSource([&place] { return place; }), error, required, range);
}

std::int32_t ReadIntField(std::string_view text, std::int32_t def, const TFieldPlace& place, std::string& error,
                          bool required, const TFieldRange& range) {
  // The explicit TFieldPlaceSource selects the other overload, which does the work; the reference
  // to place stays valid throughout the call.
  return ReadIntField(text, def, TFieldPlaceSource([&place] { return place; }), error, required, range);
}

}  // namespace ky
