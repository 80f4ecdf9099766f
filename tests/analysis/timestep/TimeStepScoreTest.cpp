// The score of a run by its scoring workbook's criteria: the share of hours whose kept
// values all lie in a criterion's range, an unsolved hour held by none, and a criteria table
// that names no number where one belongs refused with the place named.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <string>
#include <vector>

#include "analysis/timestep/TimeStepScore.h"
#include "analysis/timestep/TimeStepTestCase.h"
#include "network/buses/Bus.h"
#include "objects/KyObject.h"
#include "support/TestTempPath.h"

namespace ky {
namespace time_step_score_test {

namespace fs = std::filesystem;

// A workbook whose sheet Summary holds the criteria rows under a line of prose.
void WriteCriteria(const fs::path& file, const std::vector<std::vector<std::string>>& rows) {
  lxw_workbook* wb = workbook_new(file.string().c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Summary");
  worksheet_write_string(ws, 0, 0, "Scoring of a test run", nullptr);
  const char* header[] = {"Criterion", "Result field", "Lowest", "Highest", "Points"};
  for (lxw_col_t c = 0; c < 5; ++c) worksheet_write_string(ws, 2, c, header[c], nullptr);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty())
        worksheet_write_string(ws, static_cast<lxw_row_t>(3 + r), static_cast<lxw_col_t>(c), rows[r][c].c_str(), nullptr);
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

TEST(TimeStepScoreTest, ACriterionScoresTheShareOfHoursWhoseValuesAllKeepItsRange) {
  test::TTimeStepCase c;
  TKyCustomResultDefinition& buses = c.list->CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
  buses.Objects = {c.buses[0], c.buses[1]};
  const TKyParsedFieldVariable volt = TKyObject::ParseFieldVariable(TBus::StaticClass(), "BusPUVolt");
  const TKyParsedFieldVariable angle = TKyObject::ParseFieldVariable(TBus::StaticClass(), "BusAngle");
  buses.FieldTypes = {volt.FieldType, angle.FieldType};
  buses.FieldLocations = {volt.Location, angle.Location};
  // Four hours of (voltage, angle) for the two buses: the second has a low voltage at bus 2,
  // the third failed (it keeps no results), the fourth is short of values.
  const std::vector<std::vector<float>> kept = {{1.00F, -5, 1.02F, -8}, {1.00F, -5, 0.90F, -8}, {}, {1.00F, -5}};
  for (std::size_t h = 0; h < kept.size(); ++h) {
    bool added = false;
    TKyOPFTimePoint& p = *c.list->AddTimePoint(46000 + h / 24.0, added);
    p.CustomResults[static_cast<int>(TKyCustomResultKind::Bus)] = kept[h];
  }
  const fs::path book = test::UniqueTempPath("score") / "scoring.xlsx";
  fs::create_directories(book.parent_path());
  WriteCriteria(book, {{"Voltage", "BusPUVolt", "0.95", "1.10", "40"},
                       {"Angle", "busangle", "", "0", "20"},  // no lower bound; any letter case
                       {"Flows", "LineMW", "", "", "10"}});   // the run keeps no branch flows
  TKyRunScore score;
  std::string error;
  ASSERT_TRUE(ScoreRunByWorkbook(*c.list, book.string(), score, error)) << error;
  ASSERT_EQ(score.Criteria.size(), 3u);
  EXPECT_EQ(score.Criteria[0].HoursHeld, 1);
  EXPECT_DOUBLE_EQ(score.Criteria[0].Points, 10.0);
  EXPECT_EQ(score.Criteria[1].HoursHeld, 2);
  EXPECT_DOUBLE_EQ(score.Criteria[1].Points, 10.0);
  EXPECT_EQ(score.Criteria[2].Values, 0);
  EXPECT_DOUBLE_EQ(score.Criteria[2].Points, 0.0);
  EXPECT_DOUBLE_EQ(score.Total, 20.0);
  EXPECT_DOUBLE_EQ(score.Of, 70.0);
  EXPECT_EQ(ScoreLines(score), (std::vector<std::string>{"Voltage: 10.0 of 40 (1 of 4 hours held)",
                                                         "Angle: 10.0 of 20 (2 of 4 hours held)",
                                                         "Flows: 0.0 of 10 (the run keeps no values of this criterion)",
                                                         "Total: 20.0 of 70"}));

  // A bound that is no number is refused, naming the workbook, the row and the column.
  WriteCriteria(book, {{"Voltage", "BusPUVolt", "0,95x", "1.10", "40"}});
  EXPECT_FALSE(ScoreRunByWorkbook(*c.list, book.string(), score, error));
  EXPECT_EQ(error, book.string() + ", sheet \"Summary\", row 4, Lowest: \"0,95x\" is not a number.");
  // A workbook without the table defines no criteria.
  lxw_workbook* wb = workbook_new(book.string().c_str());
  worksheet_write_string(workbook_add_worksheet(wb, "Summary"), 0, 0, "prose only", nullptr);
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
  EXPECT_FALSE(ScoreRunByWorkbook(*c.list, book.string(), score, error));
  EXPECT_NE(error.find("defines no criteria"), std::string::npos) << error;
  std::error_code ec;
  fs::remove_all(book.parent_path(), ec);
}

}  // namespace time_step_score_test
}  // namespace ky
