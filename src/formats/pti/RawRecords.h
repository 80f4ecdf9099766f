// The record level of the RAW reader: how a line becomes fields and how fields become
// numbers, names and identifiers. Internal to the formats library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky::pti {

// One data line split into fields. A comment (the text from a "/" outside quotes to the
// end of the line, the "/" included) is kept as the last field and counts as one.
struct TRawRecord {
  std::vector<std::string> Fields;
  bool HasComment = false;
  // The 1-based line number of the record's line.
  int Line = 0;
  // The kind of record, as errors name it ("bus", "branch" ...).
  const char* Kind = "";

  int Count() const { return static_cast<int>(Fields.size()); }
  bool Has(int i) const { return i >= 0 && i < Count(); }
  const std::string& Comment() const;
  // The data fields only (the comment left out).
  int DataCount() const { return Count() - (HasComment ? 1 : 0); }
};

// Splits the line: blanks, tabs and commas delimit (a comma with blanks around it is one
// delimiter; two commas with only blanks between enclose an empty field; a comma at the end
// adds an empty last field); text in single quotes is one field with its quotes.
TRawRecord SplitRawLine(std::string_view line);

// An integer: optional sign and decimal digits, nothing else.
std::optional<std::int32_t> RawInt(std::string_view text);
// A finite real with "." as decimal point and an optional exponent.
std::optional<double> RawReal(std::string_view text);

// The text without one pair of enclosing single quotes (then, with Double, one pair of
// enclosing double quotes).
std::string Unquote(std::string_view text, bool alsoDouble = false);
// A device identifier: unquoted, at most two characters; Default when empty.
std::string TwoCharID(std::string_view text, std::string_view def);

// An identifier written '' x ' or ' x '' gets the quote it lacks, so that it reads as a
// two-character identifier that holds a single quote.
void RepairQuotedTwoCharID(std::string& text);

// The control type (KyXFType...) a transformer adjustment record of the revisions before 27
// gives its transformer, which the record states by its limits alone: a phase shifter when
// the tap limits RMA and RMI lie more than 1 apart, else an LTC when the regulation limits VMA
// and VMI lie at most 1.001 apart, else an Mvar transformer.
std::int16_t RawAdjustmentControlType(double rma, double rmi, double vma, double vmi);

// ---- Text forms of the PTI writers ----

// A real in fixed-point form with '.', right-aligned in Width (a longer text is whole); a
// value that rounds to zero is written without a sign.
std::string RealText(double value, int width, int decimals);
// An integer right-aligned in Width (a longer text is whole).
std::string IntText(long long value, int width);
// Leading blanks removed, trailing blanks beyond N removed, padded with blanks to N (a
// longer text stays whole).
std::string LeftJustify(std::string_view text, std::size_t n);

}  // namespace ky::pti
