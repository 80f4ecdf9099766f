// One element line of an interface's SUBDATA block, or an unlinked element's stored line,
// split into its parts: the identifier text (keyword and up to three identifiers) and, by
// the keyword, the far-end and weight texts.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

struct TElementLineParts {
  // The delimited items (double quotes removed, doubled ones undoubled, empty items
  // dropped).
  std::vector<std::string> Items;
  // The tokens of item 0, upper-cased.
  std::vector<std::string> Tokens;
  // Token 0 and tokens 1 to 3 (empty when missing); the keyword is empty when the line has
  // no item or names no element type.
  std::string Keyword;
  std::array<std::string, 3> Id;
  std::string FarEndText;
  std::string WeightText;
};

// Delimiters: the characters that separate the items.
TElementLineParts SplitElementLine(std::string_view line, std::string_view delimiters);

// The line written again from its items: the first item and every further item in double
// quotes (inner double quotes doubled), separated by the delimiter; nothing in it can end
// the value, start a comment or close the block when read back.
std::string RequoteElementLine(std::string_view line, char delimiter);

}  // namespace ky
