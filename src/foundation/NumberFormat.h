// Numbers to text and texts placed in columns. Every grid cell, log line and
// fixed-width file goes through these.
//
// Width with a sign: a width W pads with blanks to at least abs(W) characters, on the
// left when W >= 0 (right-aligned) and on the right when W < 0 (left-aligned); a longer
// text is never cut (FitTextToWidth is the one exception).
// "Locale separator" is LocaleFormatSettings().DecimalSeparator; "dot" is always '.'.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ky {

// ---- Real numbers ----

// The decimals that ask for the shortest text that reads back to the very same double
// (files are written so, to round-trip exactly); every formatter below takes it in place of
// a count of decimals. Displays keep a field's own decimals.
inline constexpr int KyRoundTripDecimals = 255;
// The shortest text that reads back to Value ('.' or the given separator; the exponent form
// "1.5e-07" where it is shorter); "0" for either zero, "INF"/"NAN" as below.
std::string FormatRealRoundTrip(double value, char separator = '.');
// The shortest text with '.' that reads back, through a double, to the very same single;
// "0" for either zero, "INF"/"NAN" as below.
std::string FormatSingleRoundTrip(float value);
// The double of the shortest text that reads back to Value: what a value held as a single
// (a record of an older file version) stood for when it was written from a double of fewer
// than eight significant digits.
double DoubleOfShortestSingle(float value);
// The two above right-aligned in Width (a longer text is never cut): the one padded form that
// every writer of a number's exact text in a column uses.
std::string FormatRealRoundTripInWidth(double value, int width);
std::string FormatSingleRoundTripInWidth(float value, int width);
// Numbers kept as singles and shown times a scale (a per-unit value times the MVA base, a
// rating, a value on a transformer's own base): every writer of such a number goes through
// these two, so that a value typed as 0.00176 or 20 is written 0.00176 or 20 again.
//
// The shortest text of Stored x Scale ('.', the exponent form where shorter) that, read back
// as a double and divided by Scale, rounds to Stored again; "0" for either zero, "INF"/"NAN"
// as below. A scale of 0 or one that is not finite counts as 1.
std::string FormatScaledSingleRoundTrip(float stored, double scale);
// The same for a shown number: Shown is a single times a scale. With a KnownScale (above 0)
// the scale is 1 or that one: the text reads back exactly through the one Shown is a single of
// (through both when it is of both), and a Shown that is a single of neither is a double's
// (the shortest text of FormatRealRoundTrip). Without (0) the scale is one of its own: the
// text stays within half of the single's last place relative to Shown, so that any scale takes
// it back to the same single (a digit or two longer than the shortest at times).
std::string FormatShownSingleRoundTrip(double shown, double knownScale);
// The same where the number may also be a percentage of a single (a fraction held as a single
// and shown times 100): through the scale it is a single of, 1 and KnownScale first.
std::string FormatShownSingleOrPercentRoundTrip(double shown, double knownScale);
// A number held as a double that is a single, as it is, times KnownScale or as a percentage,
// to within a few of the double's last places (a value worked out from singles: a sum of one,
// a product by the base): that single and the scale it is shown at, the first of 1,
// KnownScale and 100 that fits; none when it is no single through any of them, and its
// double's own digits stand. FormatScaledSingleRoundTrip of the two is the shortest text that
// reads back to that single.
struct TNearSingle {
  float Single = 0;
  double Scale = 1;
};
std::optional<TNearSingle> NearSingle(double shown, double knownScale);
// True when Text, read back and divided by Scale, rounds to Stored (the test of the two
// formatters above, for writers that pad their numbers to fixed decimals first).
bool TextReadsBackToScaledSingle(std::string_view text, float stored, double scale);

// Whether the text of a free-format file field (blanks around it allowed) reads back to the
// value held. Scale is the scale the value is shown at: 1 for a value written as held (a
// double, or a single), another for a single shown times it (a per-unit power written times
// the MVA base), which reads back when the text divided by Scale rounds to that single. A
// writer keeps its record form's decimals when they read back, else writes ExactRealText.
bool FixedTextReadsBack(std::string_view text, double value, double scale = 1);
// The shortest text that reads back to the value held, as FixedTextReadsBack takes it.
std::string ExactRealText(double value, double scale = 1);
// The shortest text of a number near Shown that Accepts takes (Shown rounded to 1, 2 ...
// significant digits), for a value a reader converts (an angle written in degrees of the
// radians held); Shown's own shortest text when none is taken.
std::string ShortestTextAccepted(double shown, const std::function<bool(double)>& accepts);

// Fixed-point text with exactly Decimals decimals, at most 16 significant digits
// (further places are 0), locale separator, rounded half away from zero; "INF"/"NAN"
// (with '-' when the sign is set) for non-finite values.
std::string FormatRealWithDecimals(int width, int decimals, double value);
// The same with '.' as separator.
std::string FormatRealWithDecimalsDot(int width, int decimals, double value);
// Classic fixed notation for text files: dot separator, right-aligned in Width.
std::string FormatRealStr(int width, int decimals, double value);
// Fixed-point with Decimals decimals, at most Width significant digits, locale
// separator, right-aligned in Width. The final length is the size of the result.
std::string FormatRealFixedPrecision(int width, int decimals, double value);
// Decimals adapted to the magnitude so that the value fits Width (values below 10
// keep two significant decimals); TrimZeros drops trailing zeros after a '.'.
std::string FormatRealAutoDecimals(int width, int decimals, bool trimZeros, double value);
// Text of exactly Width (1..255) characters with as many decimals as fit.
std::string FormatRealFitWidth(int width, bool keepLeadingZero, bool blankIfZero, double value);
// The same with '.' as separator whatever the locale (fixed-column file fields).
std::string FormatRealFitWidthDot(int width, bool keepLeadingZero, bool blankIfZero, double value);
// Characters of the integer part of Value, its sign included.
int IntegerPartWidth(double value);
// Value rounded to Digits significant digits (never to tens or beyond).
double RoundToSignificantDigits(int digits, double value);
// "re + jim" / "re - jim" with FormatRealWithDecimals for both parts.
std::string ComplexToStr(int width, int decimals, double re, double im);
// Exact 10^n for n in -5..4, computed otherwise.
double PowerOfTen(int n);

// ---- Integers and Booleans ----

// Right-aligned in abs(Width); a negative Width gives the bare number.
std::string IntToStrWidth(int32_t value, int width);
std::string LongIntToStrWidth(int32_t value, int width);
// Leading zeros instead of blanks, '-' in front: (7, 3) -> "007", (-7, 3) -> "-07".
std::string IntToStrZeroPad(int32_t value, int width);
// Padded on the left with PadChar up to Length characters.
std::string IntToStrPadChar(int32_t value, char padChar, int length);
// "1" or "0" right-aligned in Width.
std::string BoolToStrWidth(bool value, int width);

// ---- Texts in columns ----

// Leading blanks dropped, trailing blanks dropped beyond Len, padded to Len; never cut.
std::string LeftJustifyText(std::string_view text, int len);
std::u16string WideLeftJustifyText(std::u16string_view text, int len);
std::string RightJustifyText(std::string_view text, int len);
// Count characters from 1-based From, then LeftJustifyText(.., 0).
std::string TrimmedCopy(std::string_view text, int from, int count);
// Exactly Len characters: padded with blanks or cut.
std::string FitTextToWidth(std::string_view text, int len, bool dropLeadingBlanks);
std::string Blanks(int n);
// Padded with blanks on the left (right-aligned) or on the right (left-aligned) to at
// least Width characters; never cut.
std::string BlankPadLeft(std::string text, int width);
std::string BlankPadRight(std::string text, int width);

}  // namespace ky
