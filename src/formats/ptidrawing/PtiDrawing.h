// PTI drawing files (.drw): a text file that describes the single-line drawing of a case in
// records of one line each, a keyword first (HD header, BU buses, LI lines, TR transformers,
// DC and MD DC lines, LO/LP/LC/LY loads, SH shunts, GE generators, SL straight lines, TX
// texts, options and a few records that are skipped), ended by EN. Reading one builds the
// drawing on a case oneline window: every element symbol and field is keyed by the buses,
// circuit and identifiers of the drawing, so it links to the case's element when there is
// one; a bus that the case does not hold gives an unlinked symbol. After the last record a
// finishing pass relinks the branch symbols and gives every AC line its flow fields, a
// loading pie and two breakers.
//
// The reader changes nothing of the case but limit group 1, which the RA (branch
// percentage) and VL (per-unit voltage limits) records set.
//
// Grammar: a token runs from the next character that is no blank up to the next blank, tab
// or comma (which is consumed), or stands in single or double quotes; numbers are read from
// the start of their token (a sign, digits, a period, an exponent) and a token without one
// reads as 0; keywords compare exactly (upper case). Every coordinate and length is the
// file's value times 10. A bus is named by its number, or by a name in characters 1-8 and
// its nominal kV in characters 9-14 of the token.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyForm;

// The record types of the keywords.
enum class TDrawingRecordType : int {
  Header = 0,
  End = 1,
  ViewOptions = 2,
  Bus = 3,
  BusNode = 4,
  Line = 5,
  Transformer = 6,
  DCLine = 7,
  MultiTerminalDC = 8,
  Load = 9,
  LoadP = 10,
  LoadC = 11,
  LoadY = 12,
  Shunt = 13,
  Generator = 14,
  StraightLine = 15,
  Text = 16,
  TextBlock = 17,
  Colour = 18,
  Grid = 19,
  ColourOptions = 20,
  Symbol = 21,
  Rating = 22,
  VoltageLimits = 23,
  Annotation = 24,
  Summary = 25,
  Other = 26,
};

// The next token of the line from the 1-based position, which moves past the token and the
// character that ended it (a closing quote, blank, tab or comma). Blanks before the token are
// passed over; a comma there ends an empty token.
std::string NextDrawingToken(std::string_view line, int& position);
// The record type of the line's first token (the position moves past it).
TDrawingRecordType DrawingKeywordToType(std::string_view line, int& position);
// The record keywords DrawingKeywordToType knows.
std::vector<std::string> DrawingRecordKeywords();
// The number at the start of the token: blanks, a sign, digits with a period and an exponent;
// 0 when the token starts with none (or the number is beyond the range of a double).
double DrawingNumber(std::string_view token);

// What the VO and CO records hold; nothing reads them.
struct TPTIDrawingOptions {
  std::string Text;
  std::array<double, 3> ViewValues{};
  std::array<double, 8> ColourValues{};
};

// The size of the window's character in drawing units: the height of a text of the window's
// font at its present zoom (the size that places the fields around the symbols).
double DrawingCharacterSize(const TKyForm& form);

struct TPtiDrawingReadResult {
  // False when the file could not be read at all (ErrorText names it and says why); the
  // window then holds nothing of it.
  bool Read = false;
  std::string ErrorText;
  // The EN record ended the drawing; false when the file ended first (the log says so).
  bool EndRecordFound = false;
  // The drawing's width, height and character size (scaled), and the VO and CO values.
  double Width = 0;
  double Height = 0;
  double CharacterSize = 0;
  TPTIDrawingOptions Options;
};

// Reads the drawing file into the case oneline window: its case is the case the symbols link
// to and whose limit group 1 the RA and VL records set.
TPtiDrawingReadResult ReadPtiDrawingInto(TKyForm& form, const std::string& fileName);
// The same for a drawing held in memory; FileName names it in messages.
TPtiDrawingReadResult ReadPtiDrawingText(TKyForm& form, std::string_view text, const std::string& fileName);
// Reads the file into the active case oneline (GetActiveOnelineForm); not read without one.
TPtiDrawingReadResult ReadPtiDrawingFile(const std::string& fileName);

}  // namespace ky
