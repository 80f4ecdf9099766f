// The cells of the scenario results grid without its widgets: which scenario a cell shows
// under each axis order, the marks of the cells, the scenario count a paste of scenario
// columns asks for, and the island AGC tolerance the injection group options store.
#pragma once

#include <set>
#include <string>
#include <utility>

#include "analysis/transfer/ATCScenarioChanges.h"

namespace ky {

class TATCScenarioList;

// The six axis orders: the first named kind is the columns, the second the rows, the third
// the tabs.
inline constexpr const char* KyATCAxisOrderTexts[6] = {"RL, G, I", "RL, I, G", "G, I, RL",
                                                        "G, RL, I", "I, G, RL", "I, RL, G"};

struct TATCScenarioIndex {
  int RL = 0;
  int G = 0;
  int I = 0;
};

// The kinds of the columns, the rows and the tabs of an order.
void ATCAxisKinds(int order, TATCScenarioKind& columns, TATCScenarioKind& rows, TATCScenarioKind& tabs);
// The scenario indexes of the data cell (column, row > 0) on the tab; false for a header cell.
bool ATCCellScenario(int order, int column, int row, int tab, TATCScenarioIndex& index);

// The marked data cells and the anchor of Shift-selection.
class TATCResultsMarks {
 public:
  // A mouse press on a data cell.
  void Press(int column, int row, bool leftButton, bool shift, bool ctrl);
  bool IsMarked(int column, int row) const { return marks_.count({column, row}) > 0; }
  int Count() const { return static_cast<int>(marks_.size()); }
  void Clear() { marks_.clear(); }
  const std::set<std::pair<int, int>>& Cells() const { return marks_; }

 private:
  std::set<std::pair<int, int>> marks_;
  int anchorColumn_ = -1;
  int anchorRow_ = -1;
};

// A paste of N consecutive scenario columns into the changes of a kind: more than the
// count raises it (every change padded); fewer asks (while Ask is set) whether to lower the
// count, and No clears Ask for the rest of the paste. False when a raise was refused.
bool ApplyPastedScenarioCount(TATCScenarioList& list, TATCScenarioKind kind, int n, bool& ask, std::string* reason);

// Stores the island AGC tolerance entered in MW (display MVA base); a tolerance that is
// not positive becomes 0.01 per unit.
void StoreIslandAGCToleranceMW(double mw);

}  // namespace ky
