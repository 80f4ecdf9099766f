// What every reader of the older text records shares: the data lines of a file (bounded as
// every text file the program loads), a line cut into words and quoted names, the refusal
// of a line naming the file and the line, and the numbers of fields, a garbled one refused
// naming the file, the line, the record and the field.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ky {

// The data lines of the file with their line numbers: inside <DATA> ... </DATA> when tagged,
// all lines otherwise; blank lines and "//" comments left out. HeaderName gets the first
// line of the <HEADER> block (trimmed, upper-cased). A file that cannot be read, is too
// large or holds no text is refused with the reason.
bool ReadOlderTextDataLines(const std::string& fileName, std::vector<std::pair<int, std::string>>& lines,
                            std::string& headerName, std::string& errorText);

// The words of a line, split at blanks; a name in single quotes is one word (a doubled
// quote inside stands for one). Valid is false when a quoted name is not closed.
struct TOlderTextWords {
  std::vector<std::string> Items;
  std::vector<bool> Quoted;  // per item: it stood in single quotes
  bool Valid = true;
};
TOlderTextWords SplitOlderTextWords(std::string_view line);

// "<file>, line <n>: <why>".
std::string OlderTextLineError(const std::string& fileName, int line, std::string_view why);

// Where a field of a line stands, for the refusal of a number that is none.
struct TOlderTextField {
  const std::string& File;
  int Line;
  std::string_view Record;
  std::string_view Field;
};
// The whole number or the finite number of the field's text; none, with the refusal in
// ErrorText, for any other text.
std::optional<int> OlderTextWholeNumber(std::string_view text, const TOlderTextField& where, std::string& errorText);
std::optional<double> OlderTextNumber(std::string_view text, const TOlderTextField& where, std::string& errorText);

}  // namespace ky
