/*
 * Turns a criteria table in an xlsx workbook, together with the results a run has kept, into a
 * score and its text lines. ScoreRunByWorkbook chains the first two steps: ReadScoringCriteria
 * fills the criteria or stops with a reason, then ScoreRun finds the result columns of each
 * criterion and counts the points that hold it. ScoreLines is a separate step for the caller once
 * the score exists. Nothing is kept between calls, and the list is only read.
 */
#include "analysis/timestep/TimeStepScore.h"

#include <cmath>
#include <cstdio>

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "formats/flowgates/XlsxSheets.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

constexpr const char* kCriteriaSheet = "Summary";
constexpr const char* kHeader[] = {"Criterion", "Result field", "Lowest", "Highest", "Points"};

// A row may have fewer cells than the table has columns; a missing cell reads as empty, the same
// as a blank one.
std::string Cell(const std::vector<std::string>& row, std::size_t column) {
  return column < row.size() ? TrimCopy(row[column]) : std::string();
}

// Looks at the first five cells only, so further columns to the right do no harm. A shorter row
// fails, since its missing cells read as empty and no title is.
bool IsHeader(const std::vector<std::string>& row) {
  for (std::size_t c = 0; c < std::size(kHeader); ++c)
    if (!AsciiSameText(Cell(row, c), kHeader[c])) return false;
  return true;
}

std::string Decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// %g drops trailing zeros: 50 gives "50" and 12.5 gives "12.5".
std::string Whole(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

// The criteria are cleared first and filled row by row, so after a failure they may hold the rows
// before the bad one; use them only when the result is true.
bool ReadScoringCriteria(const std::string& workbook, std::vector<TKyScoreCriterion>& criteria,
                         std::string& errorText) {
  criteria.clear();
  std::vector<TXlsxSheet> sheets;
  if (!ReadXlsxSheets(workbook, sheets, errorText)) return false;
  const TXlsxSheet* summary = nullptr;
  // The loop does not stop at a match, so of two sheets with this name the later one counts.
  for (const TXlsxSheet& sheet : sheets)
    if (AsciiSameText(TrimCopy(sheet.Name), kCriteriaSheet)) summary = &sheet;
  std::size_t r = 0;
  while (summary && r < summary->Rows.size() && !IsHeader(summary->Rows[r])) ++r;
  if (!summary || r == summary->Rows.size()) {
    errorText = "The scoring workbook " + workbook + " defines no criteria: its sheet \"Summary\" has no row "
                "\"Criterion, Result field, Lowest, Highest, Points\".";
    return false;
  }
  // Starts below the header and ends at the first row with a blank first cell, so notes under a
  // blank row are not read as criteria.
  for (++r; r < summary->Rows.size() && !Cell(summary->Rows[r], 0).empty(); ++r) {
    const std::vector<std::string>& row = summary->Rows[r];
    TKyScoreCriterion c;
    c.Name = Cell(row, 0);
    c.Field = Cell(row, 1);
    // An empty optional cell succeeds but leaves the value unset, which ScoreRun takes as no
    // bound. Infinite and NaN values are refused like plain text. The message adds 1 because r
    // counts rows from 0.
    const auto number = [&](std::size_t column, bool optional, std::optional<double>& value) {
      const std::string text = Cell(row, column);
      if (text.empty() && optional) return true;
      bool ok = false;
      const double v = ShortStrToRealCheck(text, ok, 0);
      if (!ok || !std::isfinite(v)) {
        errorText = workbook + ", sheet \"Summary\", row " + std::to_string(r + 1) + ", " + kHeader[column] + ": \"" +
                    text + "\" is not a number.";
        return false;
      }
      value = v;
      return true;
    };
    std::optional<double> points;
    // The checks stop at the first bad cell, so the message names the leftmost one. Points is not
    // optional, which is why it can be read below without a test.
    if (!number(2, true, c.Lowest) || !number(3, true, c.Highest) || !number(4, false, points)) return false;
    if (c.Field.empty()) {
      errorText = workbook + ", sheet \"Summary\", row " + std::to_string(r + 1) + ", Result field: empty.";
      return false;
    }
    c.Points = *points;
    criteria.push_back(std::move(c));
  }
  if (criteria.empty()) {
    errorText = "The scoring workbook " + workbook + " defines no criteria under its row \"Criterion\".";
    return false;
  }
  return true;
}

TKyRunScore ScoreRun(const TKyOPFTimePointList& list, const std::vector<TKyScoreCriterion>& criteria) {
  TKyRunScore score;
  for (const TKyScoreCriterion& c : criteria) {
    // Where the run keeps the field's values: (kind, place in the point's vector).
    std::vector<std::pair<int, int>> places;
    for (int k = 0; k < KyCustomResultKinds; ++k) {
      const TKyCustomResultDefinition& d = list.CustomResults[k];
      const int columns = static_cast<int>(d.Objects.size() * d.FieldTypes.size());
      for (int column = 1; column <= columns; ++column) {
        TKyObject* object = nullptr;
        int fieldType = 0, location = 0;
        if (!list.CustomResultCell(column, d, object, fieldType, location) || !object) continue;
        // The match is by variable name alone, so one criterion can gather columns of many objects
        // and of several kinds. The list's column is lowered by 1 to index the point's vector.
        if (AsciiSameText(KyObjectFieldVariableName(static_cast<std::uint16_t>(fieldType), location), c.Field))
          places.emplace_back(k, list.CustomResultColumn(column, d) - 1);
      }
    }
    TKyCriterionScore s;
    s.Name = c.Name;
    s.Of = c.Points;
    s.Hours = list.Count();
    s.Values = static_cast<int>(places.size());
    // With no places the loop is skipped; otherwise each hour would count as held because nothing
    // could contradict it, and the criterion would earn full points.
    for (int i = 1; i <= list.Count() && !places.empty(); ++i) {
      const TKyOPFTimePoint& point = *list.TimePointAt(i);
      bool held = true;
      for (const auto& [kind, at] : places) {
        if (!held) break;
        const std::vector<float>& values = point.CustomResults[kind];
        // A point whose vector ends before this place has no such value, so the hour is lost.
        if (at < 0 || at >= static_cast<int>(values.size())) {
          held = false;
          break;
        }
        const double v = values[static_cast<std::size_t>(at)];
        // Both bounds are inclusive, and an unset one passes. A NaN or infinite result fails even
        // when there are no bounds.
        held = std::isfinite(v) && (!c.Lowest || v >= *c.Lowest) && (!c.Highest || v <= *c.Highest);
      }
      if (held) ++s.HoursHeld;
    }
    // Rounds to a tenth: 50 points with 23 of 24 hours held give 479.17, rounded to 479, so 47.9.
    // Points is a double, so the division keeps its fraction; an empty list scores 0 instead of
    // dividing by zero.
    s.Points = s.Hours > 0 ? std::round(10 * c.Points * s.HoursHeld / s.Hours) / 10 : 0;
    score.Total += s.Points;
    score.Of += s.Of;
    score.Criteria.push_back(std::move(s));
  }
  // The total adds the rounded scores, so it agrees with the printed lines; rounding again removes
  // the binary residue of adding tenths.
  score.Total = std::round(10 * score.Total) / 10;
  return score;
}

std::vector<std::string> ScoreLines(const TKyRunScore& score) {
  std::vector<std::string> lines;
  for (const TKyCriterionScore& s : score.Criteria) {
    std::string line = s.Name + ": " + Decimal(s.Points) + " of " + Whole(s.Of);
    if (s.Values == 0) line += " (the run keeps no values of this criterion)";
    else line += " (" + std::to_string(s.HoursHeld) + " of " + std::to_string(s.Hours) + " hours held)";
    lines.push_back(std::move(line));
  }
  lines.push_back("Total: " + Decimal(score.Total) + " of " + Whole(score.Of));
  return lines;
}

// The score is assigned only after the criteria were read, so a failure leaves the caller's
// earlier score as it was.
bool ScoreRunByWorkbook(const TKyOPFTimePointList& list, const std::string& workbook, TKyRunScore& score,
                        std::string& errorText) {
  std::vector<TKyScoreCriterion> criteria;
  if (!ReadScoringCriteria(workbook, criteria, errorText)) return false;
  score = ScoreRun(list, criteria);
  return true;
}

}  // namespace ky
