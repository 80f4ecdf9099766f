// The model explorer entries of the economics tools: the cost model grids of generators
// (ids 14 to 16) and the grids of bid and reserve requirement curve points (ids 108 to 121).
// The explorer registers them at start-up; each entry names the object type of its rows and,
// where the explorer shows one, how many objects the case holds.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ky {

class TKyObjectClass;
class TPowerSystem;

struct TKyExplorerEntry {
  int Id = 0;
  std::string Name;
  // The path in the explorer; a folder entry has no form.
  std::u16string Path;
  std::u16string FolderCaption;
  // The form and its caption key (empty for folders and the point grids, whose caption is
  // the point type's pretty name).
  std::string FormClass;
  std::string CaptionKey;
  const TKyObjectClass* RowClass = nullptr;
  // The cost model of the rows (0 cubic, 1 piecewise linear, -1 all; unused elsewhere).
  int CostModel = -1;
  int HelpContext = 0;
  // The number shown beside the entry; empty: none shown.
  std::function<int(TPowerSystem&)> Count;
};

const std::vector<TKyExplorerEntry>& KyEconomicsExplorerEntries();

}  // namespace ky
