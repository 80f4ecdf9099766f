/*
 * Edits a list of folder paths by row number, checking the file system afresh at each validity
 * test. Row arguments are checked against the list, so a row out of range, such as -1 for no
 * selection, changes nothing.
 */
#include "oneline/BrowsingPath.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace ky {

bool TOnelineBrowsingPathEdit::IsExistingFolder(const std::string& path) {
  if (path.empty()) return false;
  // The error_code form answers false for a missing or unreadable path instead of throwing.
  std::error_code error;
  return std::filesystem::is_directory(std::filesystem::u8path(path), error);
}

bool TOnelineBrowsingPathEdit::IsValid(int row) const {
  return row >= 0 && row < static_cast<int>(Paths.size()) && IsExistingFolder(Paths[static_cast<std::size_t>(row)]);
}

bool TOnelineBrowsingPathEdit::HasInvalidPaths() const {
  for (const std::string& p : Paths)
    if (!IsExistingFolder(p)) return true;
  return false;
}

// Only empty text is refused; whether the folder exists is left to CanAdd, and duplicates are
// kept.
void TOnelineBrowsingPathEdit::Add(const std::string& text) {
  if (!text.empty()) Paths.push_back(text);
}

void TOnelineBrowsingPathEdit::Replace(int row, const std::string& text) {
  if (!text.empty() && row >= 0 && row < static_cast<int>(Paths.size())) Paths[static_cast<std::size_t>(row)] = text;
}

void TOnelineBrowsingPathEdit::Delete(int row) {
  if (row >= 0 && row < static_cast<int>(Paths.size())) Paths.erase(Paths.begin() + row);
}

void TOnelineBrowsingPathEdit::DeleteInvalidPaths() {
  // Going backwards, an erase shifts only rows already checked.
  for (int row = static_cast<int>(Paths.size()) - 1; row >= 0; --row)
    if (!IsExistingFolder(Paths[static_cast<std::size_t>(row)])) Paths.erase(Paths.begin() + row);
}

bool TOnelineBrowsingPathEdit::MoveUp(int row) {
  if (row <= 0 || row >= static_cast<int>(Paths.size())) return false;
  std::swap(Paths[static_cast<std::size_t>(row)], Paths[static_cast<std::size_t>(row - 1)]);
  return true;
}

// On success the path is at row + 1, so a caller's selection must follow it.
bool TOnelineBrowsingPathEdit::MoveDown(int row) {
  if (row < 0 || row + 1 >= static_cast<int>(Paths.size())) return false;
  std::swap(Paths[static_cast<std::size_t>(row)], Paths[static_cast<std::size_t>(row + 1)]);
  return true;
}

}  // namespace ky
