// Texts to numbers and Booleans with a caller's default for anything that does not
// convert, and the small scanning helpers that readers and dialogs share. Nothing here
// raises or reports an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

// ---- Text to number ----
// Each trims blanks and control characters, removes thousand separators and converts.

// Locale decimal separator; Default when the text does not convert.
double ShortStrToRealDef(std::string_view text, double def);
// The same; OK tells whether the text converted.
double ShortStrToRealCheck(std::string_view text, bool& ok, double def);
// '.' as decimal separator first (files and scripts always write it; no thousand
// separators then), then as ShortStrToRealCheck with the locale's separators (a person's
// entry); Default when neither reads.
double DotOrLocaleStrToRealCheck(std::string_view text, bool& ok, double def);
double DotOrLocaleStrToRealDef(std::string_view text, double def);
int32_t ShortStrToIntDef(std::string_view text, int32_t def);
int32_t ShortStrToLongIntDef(std::string_view text, int32_t def);
// The integer as read, kept in 16 bits.
uint16_t ShortStrToWordDef(std::string_view text, uint16_t def);
// Default also for values outside 0..255.
uint8_t ShortStrToByteDef(std::string_view text, uint8_t def);
// Fixed-column fields without a decimal point: "12345" with 3 gives 12.345.
double ShortStrToRealImplied(std::string_view text, int impliedDecimals);
// "3 - j4" -> Re 3, Im -4; Re and Im hold defaults on entry. Returns the magnitude.
double ParseComplexText(std::string_view text, double& re, double& im);
// The whole text as one number read by std::from_chars: no blanks, '.' as decimal
// separator, one leading '+' allowed; nothing when it does not read to its end.
std::optional<int32_t> WholeTextToInt(std::string_view text);
std::optional<int64_t> WholeTextToInt64(std::string_view text);
std::optional<double> WholeTextToReal(std::string_view text);
// True for a text whose first character is '1', 'C', 'T' or 'Y' (any case).
bool TextToBoolean(std::string_view text);

// ---- Text scanning ----

// Removes thousand separators only where they stand in groups of three before the
// decimal separator; otherwise the text comes back unchanged.
std::string RemoveThousandSeparators(std::string_view text);
// The number picked out of free text: "abc -  12.5kV" -> "-12.5".
std::string ExtractNumberText(std::string_view text, bool integerOnly);
// Every character 32 and 160 removed.
std::string RemoveBlanks(std::string_view text);
bool StartsWithText(std::string_view text, std::string_view prefix);
std::string TextBeforeChar(std::string_view text, char ch);
std::u16string WideTextBeforeChar(std::u16string_view text, char16_t ch);
// Every character other than 0-9, A-Z, a-z replaced by '_'.
std::string ToIdentifierText(std::string_view text);
// Line breaks as '<' (CR) and '>' (LF) so that a text fits on one line, and back.
std::string EncodeLineBreaks(std::string_view text);
std::string DecodeLineBreaks(std::string_view text);
// Takes the next token of Text up to Delimiter (leading delimiters skipped); with
// Consume the token and its delimiter are removed from Text. AtEnd is set when the
// end of Text was reached. The token is returned trimmed.
std::string NextDelimitedToken(char delimiter, std::string& text, bool consume, bool& atEnd,
                               bool dropQuotes);
// Splits at tab characters into List (cleared first), then appends empty items up to
// MinCount items. Returns the sum of the item lengths.
int SplitAtTabs(std::string_view text, int minCount, std::vector<std::string>& list);
// Case-sensitive match with AnyChar ('?') and AnyRun ('*').
bool WildcardMatch(std::string_view text, std::string_view mask, char anyChar, char anyRun);

}  // namespace ky
