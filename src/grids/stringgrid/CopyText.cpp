/*
 * Cuts copied text into lines, and a line into fields. They differ at the end: a final line break
 * adds no line, but a final tab adds an empty field, so trailing empty cells keep their columns.
 */
#include "grids/stringgrid/CopyText.h"

namespace ky {

std::vector<std::string> SplitCopyLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // Only one CR is taken off; a second one before it stays in the text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    at = end + 1;
  }
  return lines;
}

std::vector<std::string> SplitCopyFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  while (true) {
    const std::size_t tab = line.find('\t', from);
    fields.emplace_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
    if (tab == std::string_view::npos) return fields;
    from = tab + 1;
  }
}

}  // namespace ky
