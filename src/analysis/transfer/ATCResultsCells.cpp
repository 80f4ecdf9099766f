// The cells of the scenario results grid (see ATCResultsCells.h).
#include "analysis/transfer/ATCResultsCells.h"

#include <algorithm>

#include "analysis/transfer/ATCScenarios.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

// Maps a results grid cell to the scenario it shows, keeps the marked cells as mouse presses
// arrive, and settles how many scenarios a paste gives a kind. ATCCellScenario takes its axes from
// ATCAxisKinds, so the kinds table alone decides what columns, rows and tabs mean. Marks live in
// the marks object, while the scenario counts are shared by all lists, so a changed count is
// followed by padding the changes of that kind.
void ATCAxisKinds(int order, TATCScenarioKind& columns, TATCScenarioKind& rows, TATCScenarioKind& tabs) {
  using K = TATCScenarioKind;
  static const K kinds[6][3] = {{K::RL, K::G, K::I}, {K::RL, K::I, K::G}, {K::G, K::I, K::RL},
                                {K::G, K::RL, K::I}, {K::I, K::G, K::RL}, {K::I, K::RL, K::G}};
  // An order outside the table takes the nearest end: -1 reads as 0 and 9 as 5.
  const auto* k = kinds[std::clamp(order, 0, 5)];
  columns = k[0];
  rows = k[1];
  tabs = k[2];
}

bool ATCCellScenario(int order, int column, int row, int tab, TATCScenarioIndex& index) {
  if (column <= 0 || row <= 0) return false;
  TATCScenarioKind kinds[3];
  ATCAxisKinds(order, kinds[0], kinds[1], kinds[2]);
  // Column 0 and row 0 are headers, so data cells are one ahead of their index, while tabs start
  // at 0. With order 2 (G, I, RL), column 3, row 1 and tab 4 give G 2, I 0 and RL 4.
  const int values[3] = {column - 1, row - 1, tab};
  for (int axis = 0; axis < 3; ++axis) {
    switch (kinds[axis]) {
      case TATCScenarioKind::RL: index.RL = values[axis]; break;
      case TATCScenarioKind::G: index.G = values[axis]; break;
      case TATCScenarioKind::I: index.I = values[axis]; break;
    }
  }
  return true;
}

void TATCResultsMarks::Press(int column, int row, bool leftButton, bool shift, bool ctrl) {
  const bool marked = IsMarked(column, row);
  // A right press on a marked cell keeps the marks, so a selection survives it; on an unmarked
  // cell it starts anew.
  if (!shift && ((leftButton && !ctrl) || (!leftButton && !marked))) marks_.clear();
  // A Shift range is added to the marks and leaves the anchor alone, so the next Shift press spans
  // from the same cell.
  if (shift && !ctrl && anchorColumn_ > 0) {
    for (int c = std::min(anchorColumn_, column); c <= std::max(anchorColumn_, column); ++c)
      for (int r = std::min(anchorRow_, row); r <= std::max(anchorRow_, row); ++r) marks_.insert({c, r});
    return;
  }
  // Asked again because the marks may just have been cleared: a plain left press on a marked cell
  // leaves it marked, and only Ctrl with the left button takes a mark off.
  if (!IsMarked(column, row))
    marks_.insert({column, row});
  else if (leftButton)
    marks_.erase({column, row});
  anchorColumn_ = column;
  anchorRow_ = row;
}

bool ApplyPastedScenarioCount(TATCScenarioList& list, TATCScenarioKind kind, int n, bool& ask, std::string* reason) {
  const int count = ATCScenarioCount(kind);
  bool lower = false;
  if (n > count) {
    if (!SetATCScenarioCount(kind, n, reason)) return false;
  } else if (ask && n < count && n > 0) {
    const std::string text =
        WideToUTF8(GetMsgText("TransferAnalysis", "KYS_Msg_Thedatayouarepastinghasscenariosdefineinitwhichisl:1")) +
        std::to_string(n) +
        WideToUTF8(GetMsgText("TransferAnalysis", "KYS_Msg_Thedatayouarepastinghasscenariosdefineinitwhichisl:2")) +
        std::to_string(count) +
        WideToUTF8(GetMsgText("TransferAnalysis", "KYS_Msg_Thedatayouarepastinghasscenariosdefineinitwhichisl:3")) + "\n" +
        WideToUTF8(GetMsgText("TransferAnalysis", "KYS_Msg_Thedatayouarepastinghasscenariosdefineinitwhichisl:4")) +
        std::to_string(n) + "?";
    if (KyMessageDlg(UTF8ToWide(text), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes)
      lower = SetATCScenarioCount(kind, n, reason);
    else
      ask = false;
    if (!lower) return true;
  } else {
    return true;
  }
  // PadValues only lengthens, so after a lowered count the surplus values stay stored in the
  // changes.
  for (TATCScenarioChangeList* changes : list.ChangeLists())
    if (changes->ScenarioKind() == kind) changes->PadValues(ATCScenarioCount(kind));
  return true;
}

void StoreIslandAGCToleranceMW(double mw) {
  const double base = GetDisplaySBase();
  std::string message;
  const long double pu = base != 0 ? mw / base : mw;
  // Written as a negated comparison so that a NaN also falls back to 0.01. On a base of 100, 30 MW
  // is stored as 0.3.
  if (!(pu > 0) || !TTesSolutionOptions::setConvergenceTol(1, pu, message))
    TTesSolutionOptions::setConvergenceTol(1, 0.01L, message);
}

}  // namespace ky
