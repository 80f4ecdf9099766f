// The grids' copy text: lines ended by CR LF (a lone LF also ends one), fields separated by
// tabs. The copy, the paste and the spreadsheet send split it the same way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ky {

// The lines of a text without their CR LF; no line after a final line break.
std::vector<std::string> SplitCopyLines(std::string_view text);
// The tab-separated fields of one line (an empty line is one empty field).
std::vector<std::string> SplitCopyFields(std::string_view line);

}  // namespace ky
