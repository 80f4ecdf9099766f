// The rules of editing limit groups by hand: the rows of a group's limit cost grid (filling,
// checking and reading them back as a curve) and the check of a name typed for a new or a
// renamed group. The limit group dialog shows the grid and the messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "case/LimitCost.h"

namespace ky {

class TLimitSet;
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

// What the limit group dialog does to the case's groups while it is open: the group it
// shows, groups added or renamed in it, and the removal of a group added and never stored
// when the dialog is cancelled.
class TLimitGroupEditSession {
 public:
  TLimitGroupEditSession(TPowerSystem& ps, TLimitSet* current) : ps_(ps), current_(current) {}

  TLimitSet* Current() const { return current_; }
  // A group was added and its values were not stored since.
  bool AddedPending() const { return added_ != nullptr; }

  // Accepted: a new group of the name, with the current group's stored values, becomes the
  // current one (values shown but not stored are dropped). Otherwise nothing changes.
  TLimitGroupNameVerdict Add(std::string_view name);
  // Accepted: the current group takes the name. Otherwise nothing changes.
  TLimitGroupNameVerdict Rename(std::string_view name);
  // The shown values were stored into the current group (OK, or before another group is
  // shown): an added group is kept from now on.
  void Stored() { added_ = nullptr; }
  // After the shown values were stored, the group of the name becomes the current one;
  // false (nothing changes) when no group has the name.
  bool SwitchTo(std::string_view name);
  // Cancel: a group added and not stored since is deleted again.
  void Cancel();

 private:
  TPowerSystem& ps_;
  TLimitSet* current_ = nullptr;
  TLimitSet* added_ = nullptr;
};

}  // namespace ky
