// Text helpers of the object protocol: key values in single quotes, identifier texts taken
// apart again, field variable items, and the trimming and upper-casing the protocol uses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ky {

// Text between two Quote characters, with every Quote inside doubled.
std::string KyQuoteText(std::string_view text, char quote);
// A key value in single quotes, with every single quote inside doubled: O'Hara -> 'O''Hara'.
std::string KyQuoteKeyValue(std::string_view value);

// An identifier text taken apart: "Gen '3' 'A''s'" -> type name Gen, values 3 and A's.
// Ok is False when a quoted value is not closed or something else than a blank stands
// between the values.
struct TKyIdentifierParts {
  bool Ok = false;
  std::string TypeName;
  std::vector<std::string> KeyValues;
};
TKyIdentifierParts KyParseIdentifierText(std::string_view text);

// The items of a field variable text: cut at ':' and at runs of characters up to the
// blank; blanks around ':' are skipped. "BusNum 5" and "BusNum : 5" give BusNum and 5.
std::vector<std::string> SplitFieldVariableItems(std::string_view text);

// Leading and trailing characters up to the blank removed.
std::string TrimCopy(std::string_view text);
// Trimmed and upper-cased (ASCII letters).
std::string UpperTrim(std::string_view text);
std::u16string WideUpperTrim(std::u16string_view text);
// Every blank and no-break space removed (the UTF-8 no-break space as a whole sequence,
// so that other characters are left intact).
std::string RemoveBlankCharacters(std::string_view text);

}  // namespace ky
