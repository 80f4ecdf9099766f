// The working copy of the ordered folders in which linked diagram files are searched, as
// the browsing path dialog edits it: folders that do not exist are marked (and can all be
// removed), only existing folders are added, paths move up and down.
#pragma once

#include <string>
#include <vector>

namespace ky {

class TOnelineBrowsingPathEdit {
 public:
  explicit TOnelineBrowsingPathEdit(std::vector<std::string> paths) : Paths(std::move(paths)) {}

  static bool IsExistingFolder(const std::string& path);
  bool IsValid(int row) const;
  bool HasInvalidPaths() const;
  // "Add" is offered only for an existing folder.
  static bool CanAdd(const std::string& text) { return IsExistingFolder(text); }
  void Add(const std::string& text);
  void Replace(int row, const std::string& text);
  void Delete(int row);
  // From the last row to the first, every path that is not an existing folder.
  void DeleteInvalidPaths();
  // False (the caller beeps) at the first or last row.
  bool MoveUp(int row);
  bool MoveDown(int row);

  std::vector<std::string> Paths;
};

}  // namespace ky
