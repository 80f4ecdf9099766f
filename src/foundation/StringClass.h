// Stateless string helpers shared by every reader and writer of the program's text
// formats: delimited-field splitting with quote pairs and a stop marker, quote
// stripping, marker extraction, file-name and sheet-name checks, identifier stepping
// and UTF-8 conversion. Positions are 1-based throughout, as in the file formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ky {

// 16-bit ("wide") text.
using WideString = std::u16string;

// Helpers on 8-bit texts. A "null list" of the splitting functions is an empty vector:
// every list that holds a field holds at least one item.
class StringClass {
 public:
  StringClass() = delete;

  // ---- Splitting and joining ----

  // Splits Text into fields cut at any character of Delimiters. Blank runs, quote
  // pairs (QuoteChar, '\0' for none), a stop marker (empty for none) and empty fields
  // follow the reader rules of the program's field-oriented files. Found tells whether
  // the stop marker was met; with KeepRest the marker and the rest of the text become
  // one more field. An empty result stands for "no field".
  static std::vector<std::string> ParseDelimited(std::string_view text, std::string_view delimiters,
                                                 bool& found, bool keepRest,
                                                 std::string_view stopMarker, char quoteChar);
  static std::vector<std::string> SplitAtChar(std::string_view text, char delimiter);
  static std::vector<std::string> SplitAtChars(std::string_view text, std::string_view delimiters);
  static std::vector<std::string> SplitQuoted(std::string_view text, std::string_view delimiters,
                                              char quoteChar);
  static std::vector<std::string> SplitQuotedStopAt(std::string_view text,
                                                    std::string_view delimiters,
                                                    std::string_view stopMarker, char quoteChar);
  static std::vector<std::string> SplitQuotedStopAtKeepRest(std::string_view text,
                                                            std::string_view delimiters,
                                                            bool keepRest,
                                                            std::string_view stopMarker,
                                                            char quoteChar);
  // Number of fields the splitter would make (any character of QuoteChars opens and
  // closes a quote); with StopAtTwo the count stops at 2.
  static int CountDelimited(std::string_view text, bool stopAtTwo, bool keepRest,
                            std::string_view stopMarker, std::string_view quoteChars,
                            std::string_view delimiters);
  // The fields of SplitQuotedStopAtKeepRest joined with NewSeparator.
  static std::string ReDelimit(std::string_view text, std::string_view delimiters, bool keepRest,
                               std::string_view stopMarker, char quoteChar,
                               std::string_view newSeparator);
  // Fixed-column split: field i runs from positions[i] (1-based) up to positions[i+1],
  // the last one to the end of the text. Empty for an empty position list.
  static std::vector<std::string> SplitAtPositions(std::string_view text,
                                                   const std::vector<int>& positions);
  // Appends every item of Source to Target and empties Source.
  static void MoveItems(std::vector<std::string>& target, std::vector<std::string>& source);
  static void TrimListItems(std::vector<std::string>& list);

  // ---- Quotes ----

  static std::string UnquoteText(std::string_view text);
  static void ExtractQuotedItems(std::vector<std::string>& list);
  static void CleanQuotedItems(std::vector<std::string>& list, char quoteChar);

  // ---- Markers and tags ----

  static std::string TagName(std::string_view name, bool isOpening);
  static std::string TaggedText(std::string_view value, std::string_view name);
  // Text between StartMarker and EndMarker; EndPos (1-based) is set to the last
  // character of EndMarker when it was found before the last character of Text.
  static bool ExtractBetween(std::string_view text, std::string_view startMarker,
                             std::string& result, int& endPos, std::string_view endMarker);
  static std::string TextBefore(std::string_view text, std::string_view marker);
  static std::string TailFrom(std::string_view text, int from);
  static std::string ReplaceFirst(std::string_view text, std::string_view pattern,
                                  std::string_view replacement);
  static std::string DeleteFirst(std::string_view text, std::string_view pattern);
  static bool IsBlankOrComment(std::string_view line, std::string_view marker);

  struct NameAndSingle {
    bool Ok = false;
    float Value = 0;
    std::string Name;
  };
  struct NameAndInteger {
    bool Ok = false;
    int32_t Value = 0;
    std::string Name;
  };
  static NameAndSingle SplitNameAndSingle(std::string_view text, char sepChar);
  static NameAndInteger SplitNameAndInteger(std::string_view text, char sepChar);

  // ---- Numbers and identifiers ----

  // Locale decimal separator.
  static bool TryStrToSingle(std::string_view text, float& value);
  static bool TryStrToDouble(std::string_view text, double& value);
  // '.' as decimal separator whatever the settings.
  static bool TryValToSingle(std::string_view text, float& value);
  static bool TryValToDouble(std::string_view text, double& value);
  static bool TryValToInt(std::string_view text, int32_t& value);

  static std::string FormatReal(int width, int decimals, bool useFixedStr, float value);
  static std::string TrimTrailingZeros(std::string_view text);
  // Next device identifier of Width characters: "1" -> "2", "9" -> "A", "AZ" -> "B1".
  static std::string IncrementID(std::string_view text, int width);
  // Steps one identifier character; Carry is set when it wrapped past 'Z'.
  static char NextIDChar(char ch, bool& carry);
  static std::string RandomText(int length);
  static std::string RemoveBlanks(std::string_view text);

  // ---- File and sheet names ----

  static bool IsValidFileNameChar(char ch, bool allowDots, bool allowPath);
  static bool IsPlainFileNameChar(char ch);
  static bool IsValidFileNameText(std::string_view text, bool allowDots, bool allowPath);
  static bool IsPlainFileName(std::string_view text);
  static std::string ToFileNameText(std::string_view text);
  static bool IsSheetNameChar(char ch);
  static bool CheckSheetName(std::string& text, bool replace);

  // ---- System texts ----

  static std::string ShellExecuteErrorText(int code);
};

// Helpers on 16-bit texts.
class WideStringClass {
 public:
  WideStringClass() = delete;

  static WideString TagName(std::u16string_view name, bool isOpening);
  static bool CheckSheetName(WideString& text, bool replace);
  static bool ExtractBetween(std::u16string_view text, std::u16string_view startMarker,
                             WideString& result, int& endPos, std::u16string_view endMarker);
  static std::vector<WideString> ParseDelimited(std::u16string_view text,
                                                std::u16string_view delimiters, bool& found,
                                                bool keepRest, std::u16string_view stopMarker,
                                                char16_t quoteChar);
  static std::vector<WideString> SplitAtChars(std::u16string_view text,
                                              std::u16string_view delimiters);
  static std::vector<WideString> SplitQuoted(std::u16string_view text,
                                             std::u16string_view delimiters, char16_t quoteChar);
  static bool TryStrToIntStrict(std::u16string_view text, int32_t& value);
  static WideString StripQuotePair(char16_t openChar, char16_t closeChar,
                                   std::u16string_view text);
  static WideString StripQuotes(char16_t quoteChar, std::u16string_view text);
  // Breaks a hint text into lines of balanced length (CR LF between lines).
  static WideString WrapTextBalanced(std::u16string_view text, int minWidth, double ratio);
};

// UTF-8 <-> UTF-16 without any platform code-page conversion; bad sequences give '?'.
WideString UTF8ToWide(std::string_view text);
std::string WideToUTF8(std::u16string_view text);

// The longest start of Text of at most MaxBytes bytes that does not end inside a UTF-8
// sequence (names kept to the bytes a file stores never end in part of a character).
// Bytes that are not UTF-8 are cut as they stand.
std::string LeadingCharacters(std::string_view text, std::size_t maxBytes);

// Splits at tab characters into List (emptied first), then appends empty items up to
// MinCount items. Returns the sum of the item lengths.
int WideSplitAtTabs(std::u16string_view text, int minCount, std::vector<WideString>& list);
// 1-based position of the first SubText at or after From; 0 when there is none.
int WidePosFrom(std::u16string_view subText, std::u16string_view text, int from);

// ---- Blanks and ASCII letter case ----
// Only the ASCII letters a-z / A-Z change case; every other byte or code unit stays.

// Text with the characters up to the blank (code 0 to 32: blanks and control
// characters) removed at both ends.
std::string_view TrimBlankView(std::string_view text);
std::u16string_view TrimBlankView(std::u16string_view text);
// The same as a string of its own.
std::string TrimBlank(std::string_view text);
// True when the text holds nothing but characters up to the blank (or nothing at all).
bool IsBlankOnlyText(std::string_view text);
bool IsBlankOnlyText(std::u16string_view text);
char AsciiUpperChar(char c);
char16_t AsciiUpperChar(char16_t c);
char AsciiLowerChar(char c);
std::string AsciiUpperText(std::string_view text);
WideString AsciiUpperText(std::u16string_view text);
std::string AsciiLowerText(std::string_view text);
// Equal without regard to ASCII case.
bool AsciiSameText(std::string_view a, std::string_view b);
// Three-way comparison (-1, 0, 1) without regard to ASCII case; bytes compare unsigned,
// a text that is the start of the other comes first.
int AsciiCompareText(std::string_view a, std::string_view b);

// Source with every '"' removed (defined with the small system helpers).
std::string RemoveDoubleQuoteChars(const std::string& Source);

// Total digits and decimal places of a result column.
class TDecimalFormat {
 public:
  TDecimalFormat(uint8_t digits, uint8_t decimals) : digits_(digits), decimals_(decimals) {}
  virtual ~TDecimalFormat() = default;
  TDecimalFormat(const TDecimalFormat&) = default;
  TDecimalFormat& operator=(const TDecimalFormat&) = default;

  void Set(uint8_t digits, uint8_t decimals) {
    digits_ = digits;
    decimals_ = decimals;
  }
  uint8_t Digits() const { return digits_; }
  void SetDigits(uint8_t digits) { digits_ = digits; }
  uint8_t Decimals() const { return decimals_; }
  void SetDecimals(uint8_t decimals) { decimals_ = decimals; }
  // Copies both values; a null source changes nothing.
  void Assign(const TDecimalFormat* source) {
    if (source != nullptr) Set(source->digits_, source->decimals_);
  }

 private:
  uint8_t digits_;
  uint8_t decimals_;
};

// Ordered list of folders in which files named in cases and diagrams are looked for.
class TWideFileNameBrowsingPath {
 public:
  void Add(WideString folder) { folders_.push_back(std::move(folder)); }
  void Clear() { folders_.clear(); }
  int Count() const { return static_cast<int>(folders_.size()); }
  const std::vector<WideString>& Folders() const { return folders_; }
  std::vector<WideString>& Folders() { return folders_; }

  // The first existing file among: the file's own folder, then each listed folder, each
  // tried with the file's name and then with its base name plus DefaultExt. Folder
  // separators in FileName may be '\\', '/' or ':'. Empty when the file is nowhere.
  WideString SearchPathForFile(std::u16string_view fileName,
                               std::u16string_view defaultExt) const;

 private:
  std::vector<WideString> folders_;
};

}  // namespace ky
