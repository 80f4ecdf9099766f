// The score of a time-step run by the criteria of its scoring workbook.
//
// The workbook's sheet "Summary" holds the criteria in a table whose header row reads
// "Criterion", "Result field", "Lowest", "Highest", "Points"; each row below it, up to the
// first row without a criterion, names a custom result field of the run (a variable name
// such as BusPUVolt or LineMaxPercent, whatever kind of object keeps it), the range its
// values must keep (an empty bound is no bound) and the points the criterion is worth. An
// hour holds a criterion when its point keeps every value of that field (a point that failed
// keeps none) and each lies in the range; the criterion scores its points times the share of
// the run's hours that hold it. The total is the sum over the criteria. The score reads the
// kept results only, so a test read back from its file scores as it did when it ended.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ky {

class TKyOPFTimePointList;

struct TKyScoreCriterion {
  std::string Name;
  std::string Field;
  std::optional<double> Lowest;
  std::optional<double> Highest;
  double Points = 0;
};

struct TKyCriterionScore {
  std::string Name;
  double Points = 0;   // scored, to one decimal
  double Of = 0;       // the criterion's points
  int HoursHeld = 0;
  int Hours = 0;
  int Values = 0;      // the run's values of the field per hour (0: the run keeps none)
};

struct TKyRunScore {
  std::vector<TKyCriterionScore> Criteria;
  double Total = 0;
  double Of = 0;
};

// The criteria of the workbook. False with the reason (the file, the sheet, the row and the
// field named) when the file is no workbook, has no criteria table or a cell of the table is
// no number where one belongs.
bool ReadScoringCriteria(const std::string& workbook, std::vector<TKyScoreCriterion>& criteria,
                         std::string& errorText);

TKyRunScore ScoreRun(const TKyOPFTimePointList& list, const std::vector<TKyScoreCriterion>& criteria);

// One line per criterion ("Bus voltage: 50.0 of 50 (24 of 24 hours held)") and the total
// ("Total: 95.8 of 100"); a criterion the run keeps no values of says so.
std::vector<std::string> ScoreLines(const TKyRunScore& score);

// The score of the list by the criteria of the workbook; false with the reason as
// ReadScoringCriteria.
bool ScoreRunByWorkbook(const TKyOPFTimePointList& list, const std::string& workbook, TKyRunScore& score,
                        std::string& errorText);

}  // namespace ky
