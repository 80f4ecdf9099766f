// The rules of editing limit groups by hand: the rows of a group's limit cost grid (filling,
// checking and reading them back as a curve) and the check of a name typed for a new or a
// renamed group. The limit group dialog shows the grid and the messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "case/LimitCost.h"

namespace ky {

class TPowerSystem;

// One row of the cost grid below its header: the texts of the flow cell (percent of the
// limit) and of the cost cell (currency per MWh).
struct TLimitCostGridRow {
  std::string Flow;
  std::string Cost;
};

// The rows that show a curve: one per point (flow 8 wide with 1 decimal, cost 8 wide with 2),
// or, for a curve without points, the single row 100.0 / 1000.0.
std::vector<TLimitCostGridRow> FillLimitCostGrid(const TLimitCostList& curve);

// The check made before the rows are stored. Rows whose flows are not in non-decreasing
// order are sorted by flow (rows with an empty flow cell last, others keeping their order);
// the rows from the first one with an empty flow cell on are cut off. False when a cost is
// below the cost of the row above (equal costs pass). Rows gives the sorted, cut rows.
bool CheckLimitCostGrid(std::vector<TLimitCostGridRow>& rows);

// The curve the rows give: each row read as (flow, cost), a cell that is not a number
// counting as 0; a row whose flow or cost is below the last kept point's is skipped.
TLimitCostList ReadLimitCostGrid(const std::vector<TLimitCostGridRow>& rows);

// The verdict on a name typed for a new group or as a group's new name.
enum class TLimitGroupNameVerdict {
  Empty,      // blank: nothing is done
  Duplicate,  // a group has it already (trimmed, ignoring letter case): refused
  Accepted,
};
TLimitGroupNameVerdict CheckLimitGroupName(const TPowerSystem& ps, std::string_view name);

}  // namespace ky
