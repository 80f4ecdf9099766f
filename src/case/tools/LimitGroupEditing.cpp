/*
 * Turns a limit cost curve into text rows and back, and tracks the group a dialog is editing. The
 * rows are meant to go from FillLimitCostGrid through CheckLimitCostGrid, which sorts and cuts
 * them in place, to ReadLimitCostGrid. The session shares the case's groups by pointer: Add makes
 * a group current and pending, Stored ends the pending state, and Cancel deletes a group that is
 * still pending.
 */
#include "case/tools/LimitGroupEditing.h"

#include <algorithm>

#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

bool IsBlank(const std::string& text) { return TrimCopy(text).empty(); }

// A cell's number; 0 for a text that is not one.
double CellValue(const std::string& text) {
  bool ok = false;
  const double value = DotOrLocaleStrToRealCheck(TrimCopy(text), ok, 0.0);
  return ok ? value : 0.0;
}

}  // namespace

std::vector<TLimitCostGridRow> FillLimitCostGrid(const TLimitCostList& curve) {
  std::vector<TLimitCostGridRow> rows;
  if (curve.empty()) {
    rows.push_back({FormatRealWithDecimals(8, 1, 100.0), FormatRealWithDecimals(8, 1, 1000.0)});
    return rows;
  }
  for (const auto& point : curve)
    rows.push_back({FormatRealWithDecimals(8, 1, point->GetPercent()), FormatRealWithDecimals(8, 2, point->GetCost())});
  return rows;
}

bool CheckLimitCostGrid(std::vector<TLimitCostGridRow>& rows) {
  // Rows with an empty flow cell sort after every other row.
  const auto before = [](const TLimitCostGridRow& a, const TLimitCostGridRow& b) {
    const bool blankA = IsBlank(a.Flow), blankB = IsBlank(b.Flow);
    // Two blank rows compare as equal, which the sort needs for a consistent order.
    if (blankA || blankB) return !blankA && blankB;
    return CellValue(a.Flow) < CellValue(b.Flow);
  };
  if (!std::is_sorted(rows.begin(), rows.end(), before)) std::stable_sort(rows.begin(), rows.end(), before);
  // After the sort the blank rows stand together at the end, so the cut loses no row that has a
  // flow.
  const auto firstBlank =
      std::find_if(rows.begin(), rows.end(), [](const TLimitCostGridRow& r) { return IsBlank(r.Flow); });
  rows.erase(firstBlank, rows.end());
  // An empty or single-row grid passes. A blank cost counts as 0, so costs of 50 and then blank
  // fail. The rows stay sorted and cut even when the answer is false.
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (CellValue(rows[i].Cost) < CellValue(rows[i - 1].Cost)) return false;
  return true;
}

TLimitCostList ReadLimitCostGrid(const std::vector<TLimitCostGridRow>& rows) {
  TLimitCostList curve;
  for (const TLimitCostGridRow& row : rows) {
    const auto flow = static_cast<float>(CellValue(row.Flow));
    const auto cost = static_cast<float>(CellValue(row.Cost));
    // The comparison is with the last kept point, not the row above: from (90, 10), (80, 20),
    // (100, 15) the second is skipped and the third is kept.
    if (!curve.empty() && (flow < curve.back()->GetPercent() || cost < curve.back()->GetCost())) continue;
    curve.push_back(std::make_unique<TLimitCost>(flow, cost));
  }
  return curve;
}

TLimitGroupNameVerdict CheckLimitGroupName(const TPowerSystem& ps, std::string_view name) {
  if (TrimCopy(name).empty()) return TLimitGroupNameVerdict::Empty;
  if (ps.FindLimitSetByName(name)) return TLimitGroupNameVerdict::Duplicate;
  return TLimitGroupNameVerdict::Accepted;
}

TLimitGroupNameVerdict TLimitGroupEditSession::Add(std::string_view name) {
  const TLimitGroupNameVerdict verdict = CheckLimitGroupName(ps_, name);
  if (verdict != TLimitGroupNameVerdict::Accepted) return verdict;
  TLimitSet* group = ps_.AddDefaultLimitSet(name);
  if (current_) group->AssignFrom(*current_);
  added_ = group;
  current_ = group;
  return verdict;
}

TLimitGroupNameVerdict TLimitGroupEditSession::Rename(std::string_view name) {
  const TLimitGroupNameVerdict verdict = CheckLimitGroupName(ps_, name);
  // The check also sees the current group itself, so typing its present name again answers
  // Duplicate.
  if (verdict == TLimitGroupNameVerdict::Accepted && current_) current_->SetName(name);
  return verdict;
}

bool TLimitGroupEditSession::SwitchTo(std::string_view name) {
  TLimitSet* group = ps_.FindLimitSetByName(name);
  if (!group) return false;
  // Only clears the pending mark; the caller must have written the shown values into the current
  // group before. The look-up comes first, so an unknown name leaves a pending group pending.
  Stored();
  current_ = group;
  return true;
}

void TLimitGroupEditSession::Cancel() {
  if (!added_) return;
  // Cleared before the deletion so that Current() does not point to a deleted group. The group
  // shown before the Add is not restored.
  if (current_ == added_) current_ = nullptr;
  ps_.DeleteLimitSet(added_);
  added_ = nullptr;
}

}  // namespace ky
