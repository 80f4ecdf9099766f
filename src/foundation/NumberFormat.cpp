/*
 * Turns numbers into text and lays texts out in columns, along two separate paths. The
 * fixed-decimal formatters take 16 correctly rounded digits, round those again in decimal and lay
 * them out in FixedText. The exact-text formatters try ever longer roundings of a value until one
 * reads back to the number held. A decimal count of KyRoundTripDecimals moves a fixed-decimal call
 * over to the exact path. Nothing is stored between calls, but the functions that use the locale
 * separator read the current settings each time they run.
 */
#include "foundation/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "foundation/LocaleSettings.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

// Most significant digits ever written; further places are written as 0.
constexpr int kMaxSignificant = 16;
// Guard against absurd decimal counts (the text would only gain zeros).
constexpr int kMaxDecimals = 1000;

// |value| = 0.D x 10^Exp10 where D is Digits (no leading zero); empty Digits is zero.
struct DecimalDigits {
  std::string Digits;
  // For a nonzero value this is the count of integer digits when positive: 123.4 has Digits 1234
  // and Exp10 3, while 0.05 has Digits 5 and Exp10 -1.
  int Exp10 = 0;
};

// The first Significant (1..17) digits of |value|, correctly rounded from the binary value.
DecimalDigits ToDecimalDigits(double value, int significant) {
  DecimalDigits d;
  const double mag = std::fabs(value);
  if (mag == 0.0) return d;
  char buf[64];
  // The scientific form has one digit before the point, so significant - 1 places give the count
  // asked for.
  auto res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific,
                           significant - 1);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e = text.find('e');
  for (size_t i = 0; i < e; ++i)
    if (text[i] != '.') d.Digits.push_back(text[i]);
  int exponent = 0;
  std::string_view ex = text.substr(e + 1);
  // to_chars writes a plus before exponents of zero or more, and from_chars does not accept one.
  if (!ex.empty() && ex.front() == '+') ex.remove_prefix(1);
  std::from_chars(ex.data(), ex.data() + ex.size(), exponent);
  // The scientific form keeps one digit before the point and 0.D keeps none, hence the 1:
  // 1.234e+02 becomes 0.1234 x 10^3.
  d.Exp10 = exponent + 1;
  return d;
}

// Keeps the first Keep digits, rounding half away from zero on the decimal digits.
void RoundDigits(DecimalDigits& d, int keep) {
  if (keep >= static_cast<int>(d.Digits.size())) return;
  // The first digit lies at least one place below the last one kept, so the value rounds to
  // nothing: 0.001 at one decimal has Exp10 -2 and keep -1.
  if (keep < 0) {
    d.Digits.clear();
    return;
  }
  // Read before the resize, which drops this digit. With keep 0 it is the first digit that
  // decides: 0.06 at one decimal becomes 0.1.
  const bool up = d.Digits[static_cast<size_t>(keep)] >= '5';
  d.Digits.resize(static_cast<size_t>(keep));
  if (!up) return;
  int i = keep - 1;
  // Carries through the nines. When all kept digits are nines the carry needs a new leading digit
  // and a higher exponent: 9.996 kept to three digits goes from 999 to 1000 with Exp10 2, which is
  // 10.00.
  while (i >= 0 && d.Digits[static_cast<size_t>(i)] == '9') {
    d.Digits[static_cast<size_t>(i)] = '0';
    --i;
  }
  if (i >= 0) {
    ++d.Digits[static_cast<size_t>(i)];
  } else {
    d.Digits.insert(d.Digits.begin(), '1');
    ++d.Exp10;
  }
}

bool IsZero(const DecimalDigits& d) {
  // True for empty Digits as well, which is how both an exact zero and a value rounded away
  // altogether are recognized.
  return std::all_of(d.Digits.begin(), d.Digits.end(), [](char c) { return c == '0'; });
}

// The sign bit is tested instead of value < 0 because that comparison is false for every NaN.
std::string NonFiniteText(double value) {
  std::string s = std::isnan(value) ? "NAN" : "INF";
  if (std::signbit(value)) s.insert(s.begin(), '-');
  return s;
}

std::string ScientificText(bool negative, DecimalDigits d, char sep) {
  while (d.Digits.size() > 1 && d.Digits.back() == '0') d.Digits.pop_back();
  std::string s = negative ? "-" : "";
  s += d.Digits.front();
  if (d.Digits.size() > 1) {
    s += sep;
    s.append(d.Digits, 1);
  }
  const int exponent = d.Exp10 - 1;
  s += exponent < 0 ? "E-" : "E+";
  const int a = std::abs(exponent);
  if (a < 10) s += '0';
  s += std::to_string(a);
  return s;
}

// Fixed-point text of Value with Decimals decimals and at most MaxSig significant
// digits, rounded half away from zero. With AllowScientific, a value whose integer part
// has more than MaxSig digits is written in scientific notation.
std::string FixedText(double value, int decimals, int maxSig, char sep, bool allowScientific) {
  // Has to come before the clamp: 255 lies inside the allowed range of decimals and would
  // otherwise be taken as a plain count.
  if (decimals == KyRoundTripDecimals) return FormatRealRoundTrip(value, sep);
  if (!std::isfinite(value)) return NonFiniteText(value);
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  maxSig = std::clamp(maxSig, 1, kMaxSignificant);
  // Rounding to 16 digits first removes the binary noise, so that halves round as they read in
  // decimal. 2.675 is held slightly below that value, but its 16 digits are 2675000000000000, and
  // two decimals give 2.68.
  DecimalDigits d = ToDecimalDigits(value, kMaxSignificant);
  // Exp10 + decimals is the number of digits down to the last decimal wanted; maxSig caps it.
  // RoundDigits may raise Exp10, so the tests below must use the value after rounding.
  if (!d.Digits.empty()) RoundDigits(d, std::min(d.Exp10 + decimals, maxSig));
  const bool zero = IsZero(d);
  // A negative value that rounds to zero loses its sign: -0.001 at two decimals is 0.00.
  const bool negative = std::signbit(value) && !zero;
  if (!zero && allowScientific && d.Exp10 > maxSig) return ScientificText(negative, d, sep);

  std::string s;
  s.reserve(static_cast<size_t>(std::max(d.Exp10, 1) + decimals + 2));
  if (negative) s += '-';
  // Places before the first digit or after the last one kept read as 0. For 0.05, Exp10 is -1, so
  // the two decimals ask for indexes -1 and 0 and give 05.
  auto digitAt = [&](int index) -> char {
    if (zero || index < 0 || index >= static_cast<int>(d.Digits.size())) return '0';
    return d.Digits[static_cast<size_t>(index)];
  };
  if (zero || d.Exp10 <= 0) {
    s += '0';
  } else {
    for (int i = 0; i < d.Exp10; ++i) s += digitAt(i);
  }
  if (decimals > 0) {
    s += sep;
    for (int i = 0; i < decimals; ++i) s += digitAt(d.Exp10 + i);
  }
  return s;
}

int SignificantFromWidth(int width) {
  // A width of 0 sets no limit of its own and leaves the full 16 digits.
  width = std::abs(width);
  return width < 1 ? kMaxSignificant : std::min(width, kMaxSignificant);
}

// The signed-width rule: W >= 0 right-aligns, W < 0 left-aligns in abs(W).
std::string PadSigned(std::string s, int width) {
  return width >= 0 ? BlankPadLeft(std::move(s), width) : BlankPadRight(std::move(s), -width);
}

char LocaleSeparator() { return LocaleFormatSettings().DecimalSeparator; }

template <class Ch>
std::basic_string<Ch> LeftJustifyImpl(std::basic_string_view<Ch> text, int len) {
  std::basic_string<Ch> result;
  // A text that counts as blank-only skips the trimming and becomes len blanks, or an empty text
  // for len 0.
  const bool hasContent = !IsBlankOnlyText(text);
  if (hasContent) {
    size_t first = 0;
    while (first < text.size() && text[first] == Ch(' ')) ++first;
    result.assign(text.substr(first));
    // Trailing blanks are removed only while the text is longer than len, so two leading blanks,
    // ab and two trailing blanks with len 3 give ab and one blank. A len of 0 removes them all.
    while (static_cast<int>(result.size()) > len && !result.empty() && result.back() == Ch(' '))
      result.pop_back();
  }
  if (len > static_cast<int>(result.size()))
    result.append(static_cast<size_t>(len) - result.size(), Ch(' '));
  return result;
}

}  // namespace

std::string FormatRealRoundTrip(double value, char separator) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  // Catches negative zero too, which to_chars would write as -0.
  if (value == 0) return "0";
  char buffer[64];
  // Without a precision, to_chars gives the shortest digits that read back to the same double, and
  // picks the fixed or the exponent form by length.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  if (separator != '.')
    if (const std::size_t point = text.find('.'); point != std::string::npos) text[point] = separator;
  return text;
}

namespace {

// Lets the callers divide by the scale without testing it for zero or infinity.
double UsableScale(double scale) { return scale == 0 || !std::isfinite(scale) ? 1.0 : scale; }

// False for NaN, which never equals itself. 0.5 is a single; the double 0.1 is not, since the
// nearest single is about 0.1000000015.
bool IsSingle(double value) { return static_cast<double>(static_cast<float>(value)) == value; }

// The shortest text of a double close to Value that Accepts takes: Value rounded to 1, 2 ...
// significant digits, each written as the shortest text of that rounding; Value's own
// shortest text when none is taken.
template <class Accepts>
std::string ShortestAccepted(double value, const Accepts& accepts) {
  char buffer[64];
  // Seventeen digits identify any double, so the last round offers value itself and earlier rounds
  // offer shorter neighbours. The single nearest 0.1, widened, is accepted at one digit as 0.1.
  for (int digits = 1; digits <= 17; ++digits) {
    const auto rounded = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    double candidate = 0;
    // Rounding up near the largest double can leave the range, as 1.797e308 does at one digit with
    // 2e+308; such a candidate is passed over and a longer one tried.
    if (std::from_chars(buffer, rounded.ptr, candidate).ec != std::errc() || !accepts(candidate)) continue;
    // Written anew since the rounded text is in exponent form: 2e+01 becomes 20. The buffer can be
    // reused because candidate has already been read from it.
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, candidate);
    return std::string(buffer, shortest.ptr);
  }
  return FormatRealRoundTrip(value);
}

}  // namespace

std::string FormatSingleRoundTrip(float value) { return FormatScaledSingleRoundTrip(value, 1.0); }

// Goes through the text to get the decimal number back: the single nearest 0.1 gives the double
// 0.1, where a plain cast gives about 0.1000000015. Zeros, infinities and NaN are returned as they
// are.
double DoubleOfShortestSingle(float value) {
  if (!std::isfinite(value) || value == 0) return value;
  char buffer[64];
  const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value);
  double back = value;
  if (std::from_chars(buffer, shortest.ptr, back).ec != std::errc()) return value;
  return back;
}

std::string FormatScaledSingleRoundTrip(float stored, double scale) {
  scale = UsableScale(scale);
  // Multiplied as doubles, so that the product adds little error of its own. It can still overflow
  // for a large scale, and then the text is that of an infinity.
  const double shown = static_cast<double>(stored) * scale;
  if (!std::isfinite(stored) || !std::isfinite(shown)) return NonFiniteText(shown);
  if (stored == 0) return "0";
  // The test undoes the scaling just as a reader would. For 20 on a base of 100 the stored single
  // is nearest 0.2 and shown is about 20.0000003; the candidate 20 divided by 100 rounds to the
  // stored single, so 20 is written.
  return ShortestAccepted(shown, [&](double back) { return static_cast<float>(back / scale) == stored; });
}

std::string FormatShownSingleRoundTrip(double shown, double knownScale) {
  if (!std::isfinite(shown)) return NonFiniteText(shown);
  if (shown == 0) return "0";
  const bool known = knownScale > 0 && std::isfinite(knownScale);
  // Shown may be a single both as it stands and after the division. Then both tests must hold,
  // because nothing tells which of the two the reader will apply.
  const bool plain = known && IsSingle(shown);
  const bool scaled = known && knownScale != 1.0 && IsSingle(shown / knownScale);
  if (plain || scaled)
    return ShortestAccepted(shown, [&](double back) {
      return (!plain || static_cast<float>(back) == static_cast<float>(shown)) &&
             (!scaled || static_cast<float>(back / knownScale) == static_cast<float>(shown / knownScale));
    });
  // Through the scales it may have, the value is no single: a double's shortest text.
  if (known) return FormatRealRoundTrip(shown);
  // Half of a single's last place is more than 2^-25 of the single (exactly that below a
  // power of two): a text within a little less of Shown, taken through any scale, rounds to
  // the same single.
  const double band = std::fabs(shown) * std::ldexp(1.0 - std::ldexp(1.0, -16), -25);
  return ShortestAccepted(shown, [&](double back) { return std::fabs(back - shown) <= band; });
}

std::string FormatShownSingleOrPercentRoundTrip(double shown, double knownScale) {
  const bool known = knownScale > 0 && std::isfinite(knownScale);
  // The percentage is tried last, so a number that already fits scale 1 or the known scale is not
  // judged by 100.
  if (std::isfinite(shown) && !IsSingle(shown) && !(known && IsSingle(shown / knownScale)) && IsSingle(shown / 100.0))
    return FormatShownSingleRoundTrip(shown, 100.0);
  // A scale that is not usable becomes 1, which keeps the call out of the branch for unknown
  // scales: a number that is no single then gets its full double text.
  return FormatShownSingleRoundTrip(shown, known ? knownScale : 1.0);
}

std::optional<TNearSingle> NearSingle(double shown, double knownScale) {
  if (!std::isfinite(shown) || shown == 0) return std::nullopt;
  // Within a few of a double's last places of a single: the single, widened and carried
  // through a product or a sum by one (a voltage of 0.9999999999999999 pu times a nominal
  // 13.8 kV), which a double's own digits would tell apart from the single by its binary noise.
  const auto nearSingle = [](double y) -> std::optional<float> {
    const auto f = static_cast<float>(y);
    // The quotient may be too large for a single or so small that it becomes 0; neither stands for
    // the number.
    if (!std::isfinite(f) || f == 0) return std::nullopt;
    // The tolerance is relative, 2^-50 of the single, or a few last places of a double.
    // 0.9999999999999999 differs from 1 by about 1.1e-16, within the allowed 8.9e-16, and yields
    // the single 1.
    if (std::fabs(y - static_cast<double>(f)) > std::fabs(static_cast<double>(f)) * std::ldexp(1.0, -50)) return std::nullopt;
    return f;
  };
  const bool known = knownScale > 0 && std::isfinite(knownScale);
  // The order decides when several scales fit. Without a known scale, 1 is simply tried twice.
  for (const double scale : {1.0, known ? knownScale : 1.0, 100.0})
    if (const std::optional<float> f = nearSingle(shown / scale)) return TNearSingle{*f, scale};
  return std::nullopt;
}

bool TextReadsBackToScaledSingle(std::string_view text, float stored, double scale) {
  text = TrimBlankView(text);
  double back = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), back);
  // The whole text must be a number: an empty field, a comma as separator or characters left after
  // the digits give false.
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return false;
  return static_cast<float>(back / UsableScale(scale)) == stored;
}

bool FixedTextReadsBack(std::string_view text, double value, double scale) {
  // There are no digits to compare for an infinity or NaN, so the text is accepted unread.
  if (!std::isfinite(value)) return true;
  scale = UsableScale(scale);
  text = TrimBlankView(text);
  double back = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), back);
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return false;
  if (scale != 1.0) return static_cast<float>(back / scale) == static_cast<float>(value / scale);
  // A double must come back exactly unless it is itself a single; then the same single is enough.
  // The text 0.1 thus matches the widened single nearest 0.1, though the two doubles differ.
  return back == value || (IsSingle(value) && static_cast<float>(back) == static_cast<float>(value));
}

std::string ShortestTextAccepted(double shown, const std::function<bool(double)>& accepts) {
  if (!std::isfinite(shown)) return NonFiniteText(shown);
  std::string text = ShortestAccepted(shown, accepts);
  double back = 0;
  // ShortestAccepted falls back to the shortest text of shown without saying so, so its result is
  // read and tested once more.
  if (std::from_chars(text.data(), text.data() + text.size(), back).ec == std::errc() && accepts(back)) return text;
  // No rounding of Shown is taken: the doubles next to it, nearest first.
  double below = shown;
  double above = shown;
  // Looks at 16 doubles on each side, the one above before the one below at equal distance. If
  // none is accepted, the shortest text of shown is returned, and the caller cannot tell this from
  // success.
  for (int step = 0; step < 16; ++step) {
    below = std::nextafter(below, -HUGE_VAL);
    above = std::nextafter(above, HUGE_VAL);
    if (accepts(above)) return FormatRealRoundTrip(above);
    if (accepts(below)) return FormatRealRoundTrip(below);
  }
  return text;
}

std::string ExactRealText(double value, double scale) {
  scale = UsableScale(scale);
  // With a scale, value is taken as a single times that scale, and the division recovers the
  // single; digits finer than a single are not kept.
  if (scale != 1.0) return FormatScaledSingleRoundTrip(static_cast<float>(value / scale), scale);
  return IsSingle(value) ? FormatSingleRoundTrip(static_cast<float>(value)) : FormatRealRoundTrip(value);
}

std::string BlankPadLeft(std::string text, int width) {
  // A negative width is below any text size and adds nothing, which callers with signed widths
  // rely on.
  if (width > static_cast<int>(text.size())) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

std::string BlankPadRight(std::string text, int width) {
  if (width > static_cast<int>(text.size())) text.append(static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

std::string FormatRealWithDecimals(int width, int decimals, double value) {
  return PadSigned(FixedText(value, decimals, kMaxSignificant, LocaleSeparator(), true), width);
}

std::string FormatRealWithDecimalsDot(int width, int decimals, double value) {
  return PadSigned(FixedText(value, decimals, kMaxSignificant, '.', true), width);
}

// Scientific notation is off here: 1e20 comes out with all its 21 integer digits, those after the
// sixteenth written as 0.
std::string FormatRealStr(int width, int decimals, double value) {
  return BlankPadLeft(FixedText(value, decimals, kMaxSignificant, '.', false), width);
}

// The width limits the digits as well as the padding. 123456 in width 5 has more integer digits
// than the limit, so it becomes 1.2346E+05 (with a dot locale), longer than the width.
std::string FormatRealFixedPrecision(int width, int decimals, double value) {
  return BlankPadLeft(FixedText(value, decimals, SignificantFromWidth(width), LocaleSeparator(), true),
                 width);
}

std::string FormatRealAutoDecimals(int width, int decimals, bool trimZeros, double value) {
  int w = std::abs(width);
  if (decimals == KyRoundTripDecimals) return BlankPadLeft(FormatRealRoundTrip(value, LocaleSeparator()), w);
  if (!std::isfinite(value)) return BlankPadLeft(NonFiniteText(value), w);
  if (value != 0.0) {
    // Truncation toward zero gives 0 for magnitudes between 0.1 and 10, so those take the branch
    // for small values.
    const int d = static_cast<int>(std::trunc(std::log10(std::fabs(value))));
    if (d > 0) {
      // Room for the first digit and the separator, and for the minus of a negative value.
      const int extra = value > 0 ? 2 : 3;
      // Decimals are given up to fit the width: 12345.6 with width 8 and decimals 4 has d 4, and 8
      // - 4 is below 6, so decimals becomes 2 and the text 12345.60.
      if (w - decimals < d + extra) decimals = w - d - extra;
    } else {
      // Enough places for two significant digits: 0.00123 has d -2, hence four decimals and
      // 0.0012. The width grows by the decimals added, so the result may be wider than asked for.
      const int m = std::abs(d) + 2;
      if (decimals < m) {
        w += m - decimals;
        decimals = m;
      }
    }
  }
  // An integer part that alone fills the width makes the count negative: 123456 in width 4 gives 4
  // - 5 - 2 = -3.
  decimals = std::max(decimals, 0);
  const char sep = LocaleSeparator();
  std::string s = BlankPadLeft(FixedText(value, decimals, SignificantFromWidth(w), sep, true), w);
  // The separator actually written is searched, so that trimming also works under a
  // locale with ',' as decimal separator; scientific texts are left alone.
  if (trimZeros && s.find(sep) != std::string::npos && s.find('E') == std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The padding is already in place and is not renewed, so a trimmed text ends up shorter than
    // w.
    if (!s.empty() && s.back() == sep) s.pop_back();
  }
  return s;
}

int IntegerPartWidth(double value) {
  if (!std::isfinite(value)) return 3;
  // Digits of the integer part by floor(log10) + 1, so that exact powers of ten
  // (10000, 100000 ...) count all their digits.
  if (value >= 0) {
    // The zero before the separator is not counted, so 0.5 has width 0 and -0.5 has width 1 for
    // its sign. NumberFormatFitWidth adds the room for that zero itself.
    if (value < 1) return 0;
    if (value < 10) return 1;
    if (value < 100) return 2;
    if (value < 1000) return 3;
    if (value < 10000) return 4;
    return static_cast<int>(std::floor(std::log10(value))) + 1;
  }
  if (value > -1) return 1;
  if (value > -10) return 2;
  if (value > -100) return 3;
  if (value > -1000) return 4;
  if (value > -10000) return 5;
  // One for the first digit and one for the minus: -12345 gives 4 + 2 = 6.
  return static_cast<int>(std::floor(std::log10(-value))) + 2;
}

namespace {

std::string NumberFormatFitWidth(char sep, int width, bool keepLeadingZero, bool blankIfZero, double value) {
  // The upper limit also keeps decimals at 254 or less, so a computed count cannot be mistaken for
  // KyRoundTripDecimals.
  width = std::clamp(width, 1, 255);
  if (!std::isfinite(value)) return BlankPadRight(NonFiniteText(value), width);
  const int a = IntegerPartWidth(value);
  const bool large = std::fabs(value) >= 1;
  // One place goes to the separator, and one more to a kept leading zero. 3.14159 in width 5
  // leaves 5 - 1 - 1 = 3 decimals: 3.142.
  int decimals = large ? std::max(width - a - 1, 0) : width - a - 1 - (keepLeadingZero ? 1 : 0);
  decimals = std::max(decimals, 0);
  // Below half of the last decimal the text would show only zeros. In width 5 without the leading
  // zero there are four decimals, and the limit is 0.00005.
  if (!large && blankIfZero && std::fabs(value) < 0.5 * PowerOfTen(-decimals))
    return std::string(static_cast<size_t>(width), ' ');

  std::string s;
  for (;;) {
    if (large) {
      const int intDigits = std::max(a - (value < 0 ? 1 : 0), 1);
      s = FixedText(value, decimals, std::min(std::max(width, intDigits), kMaxSignificant), sep,
                    false);
      // A separator is added while there is room: 123 in width 4 becomes 123 and the separator.
      if (decimals == 0 && static_cast<int>(s.size()) < width) s += sep;
    } else {
      s = FixedText(value, decimals, kMaxSignificant, sep, false);
      if (!keepLeadingZero) {
        // Skips the minus, so -0.50 becomes -.50. A lone 0 stays, as it has nothing after it.
        const size_t zeroAt = (!s.empty() && s.front() == '-') ? 1 : 0;
        if (zeroAt + 1 < s.size() && s[zeroAt] == '0') s.erase(zeroAt, 1);
      }
    }
    // A value that rounds up to one more integer digit gives up a decimal so that the
    // text keeps its width.
    if (static_cast<int>(s.size()) > width && decimals > 0) {
      // 9.9999 in width 4 starts with two decimals and gives 10.00, five characters; the second
      // pass gives 10.0. The loop ends because decimals falls each time and stops at 0.
      --decimals;
      continue;
    }
    break;
  }
  if (decimals > 1) {
    int pos = std::min(width, static_cast<int>(s.size())) - 1;
    // Turns at most decimals - 1 trailing zeros into blanks, so one decimal remains: 2 in width 6
    // goes from 2.0000 to 2.0 and three blanks.
    for (int n = 0; n < decimals - 1 && pos >= 0 && s[static_cast<size_t>(pos)] == '0'; ++n, --pos)
      s[static_cast<size_t>(pos)] = ' ';
  }
  return BlankPadRight(std::move(s), width);
}

}  // namespace

std::string FormatRealFitWidth(int width, bool keepLeadingZero, bool blankIfZero, double value) {
  return NumberFormatFitWidth(LocaleSeparator(), width, keepLeadingZero, blankIfZero, value);
}

std::string FormatRealFitWidthDot(int width, bool keepLeadingZero, bool blankIfZero, double value) {
  return NumberFormatFitWidth('.', width, keepLeadingZero, blankIfZero, value);
}

double PowerOfTen(int n) {
  static constexpr double kTable[] = {0.00001, 0.0001, 0.001, 0.01, 0.1,
                                      1.0,     10.0,   100.0, 1000.0, 10000.0};
  // The index is n + 5, so the bounds here and the ten table entries must change together.
  if (n >= -5 && n <= 4) return kTable[n + 5];
  return std::pow(10.0, n);
}

double RoundToSignificantDigits(int digits, double value) {
  if (value == 0.0 || !std::isfinite(value)) return value;
  const int k = static_cast<int>(std::ceil(std::log10(std::fabs(value))));
  // Never negative, so digits before the point stay. 1234.567 to 6 digits has k 4 and two places:
  // 123456.7 rounds to 123457 and gives 1234.57; 123456 to 3 digits stays as it is.
  const int places = std::max(digits - k, 0);
  const double scale = PowerOfTen(places);
  const double scaled = value * scale;
  // Tiny values whose scale factor overflows are already far below any visible digit.
  if (!std::isfinite(scale) || !std::isfinite(scaled)) return value;
  // nearbyint follows the current rounding mode, by default half to even, unlike the half away
  // from zero of FixedText.
  return std::nearbyint(scaled) / scale;
}

std::string ComplexToStr(int width, int decimals, double re, double im) {
  std::string s = FormatRealWithDecimals(width, decimals, re);
  const size_t first = s.find_first_not_of(' ');
  // Only the real part loses its padding; the imaginary part keeps its own, so blanks can follow
  // the j when width exceeds the number.
  s = first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
  if (im >= 0) {
    s += " + j";
    s += FormatRealWithDecimals(width, decimals, im);
  } else {
    s += " - j";
    // The sign is already in the joining text, so the magnitude is formatted to avoid a second
    // minus.
    s += FormatRealWithDecimals(width, decimals, std::fabs(im));
  }
  return s;
}

std::string IntToStrWidth(int32_t value, int width) {
  std::string s = std::to_string(value);
  return width < 0 ? s : BlankPadLeft(std::move(s), width);
}

std::string LongIntToStrWidth(int32_t value, int width) { return IntToStrWidth(value, width); }

std::string IntToStrZeroPad(int32_t value, int width) {
  const bool negative = value < 0;
  // Widened first because the magnitude of the smallest int32_t does not fit in 32 bits.
  std::string s = std::to_string(std::llabs(static_cast<long long>(value)));
  const int digits = negative ? width - 1 : width;
  if (digits > static_cast<int>(s.size())) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
  if (negative) s.insert(s.begin(), '-');
  return s;
}

std::string IntToStrPadChar(int32_t value, char padChar, int length) {
  std::string s = std::to_string(value);
  // The sign is part of the padded text, so the fill goes before it: -7 with * and length 4 gives
  // **-7.
  if (length > static_cast<int>(s.size())) s.insert(0, static_cast<size_t>(length) - s.size(), padChar);
  return s;
}

std::string BoolToStrWidth(bool value, int width) { return BlankPadLeft(value ? "1" : "0", width); }

std::string LeftJustifyText(std::string_view text, int len) {
  return LeftJustifyImpl<char>(text, len);
}

std::u16string WideLeftJustifyText(std::u16string_view text, int len) {
  return LeftJustifyImpl<char16_t>(text, len);
}

std::string RightJustifyText(std::string_view text, int len) {
  // A len of 0 trims both ends; the padding then goes on the left only.
  return BlankPadLeft(LeftJustifyText(text, 0), len);
}

std::string TrimmedCopy(std::string_view text, int from, int count) {
  // A start before the text moves to its first character without shortening count. substr later
  // stops at the end of the text, so count may reach past it.
  if (from < 1) from = 1;
  if (count <= 0 || from > static_cast<int>(text.size())) return std::string();
  return LeftJustifyText(text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count)), 0);
}

std::string FitTextToWidth(std::string_view text, int len, bool dropLeadingBlanks) {
  if (len <= 0) return std::string();
  if (dropLeadingBlanks) {
    size_t first = 0;
    while (first < text.size() && text[first] == ' ') ++first;
    text.remove_prefix(first);
  }
  // substr cuts to len and BlankPadRight fills up a shorter text, so together they give exactly
  // len characters.
  std::string s(text.substr(0, static_cast<size_t>(len)));
  return BlankPadRight(std::move(s), len);
}

std::string Blanks(int n) { return n <= 0 ? std::string() : std::string(static_cast<size_t>(n), ' '); }

std::string FormatRealRoundTripInWidth(double value, int width) {
  return BlankPadLeft(FormatRealRoundTrip(value), width);
}

std::string FormatSingleRoundTripInWidth(float value, int width) {
  return BlankPadLeft(FormatSingleRoundTrip(value), width);
}

}  // namespace ky
