/*
 * Gathers a bus group's totals and reserves and turns them into display texts in one pass. The
 * group supplies per-unit figures, and one local helper scales and formats them, so the texts
 * share one power base.
 */
#include "dialogs/groups/GroupTotals.h"

#include "case/PowerSystem.h"
#include "dialogs/ObjectDialogKit.h"
#include "network/groups/BusGroup.h"
#include "options/EnvironmentOptions.h"

namespace ky {

TGroupTotalTexts GroupTotalTexts(const TPowerSystem& ps, TBusGroup& group) {
  TGroupTotalTexts e;
  const int kind = ps.GetModelMode();
  const double sbase = GetDisplaySBase();
  const bool dc = TPowerSystem::UseDCApprox();
  // Scaling happens here and nowhere else, so pass unscaled values: with a display base of 100,
  // 1.5 becomes 150.0 at one decimal.
  auto text = [&](double value, int decimals) { return EntryText(7, decimals, value * sbase); };
  e.LoadMW = text(group.GetTotalLoadOf(kind, 1), 1);
  e.LoadMvar = text(group.GetTotalLoadOf(kind, 2), 1);
  e.GenMW = text(group.GetTotalGenOf(kind, 1), 1);
  e.GenMvar = text(group.GetTotalGenOf(kind, 2), 1);
  e.LossMW = text(group.GetLosses(1, dc), 2);
  e.LossMvar = text(group.GetLosses(2, dc), 2);
  e.ShuntMW = text(group.GetShuntTotal(1, dc), 1);
  e.ShuntMvar = text(group.GetShuntTotal(2, dc), 1);
  e.IntMW = text(group.GetTieLineInterchange(1, dc), 1);
  e.IntMvar = text(group.GetTieLineInterchange(2, dc), 1);
  const TBusGroup::TAGCRange range = group.GetGenAGCRange(true);
  e.GenUp = text(range.Up, 1);
  e.GenDown = text(range.Down, 1);
  double up = 0, down = 0;
  group.GetGenMvarReserves(up, down);
  e.GenMvarUp = text(up, 1);
  e.GenMvarDown = text(down, 1);
  return e;
}

}  // namespace ky
