// Legacy load schedules of old files turned into periodic time-step schedules on a given
// date, and their look-up by name.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/DateTime.h"
#include "network/schedules/TimeSchedule.h"
#include "objects/Schedule.h"

namespace ky {
namespace legacy_schedules_test {

// Dates are counted in days, so a fraction is a time of day. The result is dereferenced unchecked,
// so only valid dates may be passed.
double Date(int year, int month, int day) { return *TryEncodeDate(year, month, day); }

TEST(LegacySchedulesTest, SchedulesBecomePeriodicTimeStepSchedulesFromTheGivenDay) {
  struct TRow {
    const char* Name;
    int Kind;
    std::vector<std::pair<float, float>> Points;  // (seconds, scale)
    double Today;
    double Start;
    double Period;
    const char* Suffix;
  };
  const double monday = Date(2024, 1, 1);
  const double saturdayBefore = Date(2023, 12, 30);
  // Weekly schedules start on a Saturday, but a Sunday goes back eight days, not one. The 0.6 in
  // the first row is a time of day and does not reach the start. The suffix gives the period and
  // the number of points: in the last row one point on five days and one on two days make N7.
  const TRow rows[] = {
      {"weekly read on a Monday: the Saturday two days earlier", 1, {{3600, 0.9F}, {90000, 1.1F}}, monday + 0.6,
       saturdayBefore, 7, "NUM.PER7d0h.N2"},
      {"weekly read on a Sunday: the Saturday eight days earlier", 1, {{3600, 0.9F}}, Date(2024, 1, 7),
       saturdayBefore, 7, "NUM.PER7d0h.N1"},
      {"daily with three points", 0, {{0, 1}, {28800, 1.2F}, {72000, 0.8F}}, monday, monday, 1, "NUM.PER1d0h.N3"},
      {"weekday and weekend: the first day on five days, the other on two", 2, {{3600, 0.9F}, {90000, 0.7F}},
       monday, saturdayBefore, 7, "NUM.PER7d0h.N7"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TOPFSystem ps("legacy");
    ps.AddLegacySchedule("Area", "North", row.Kind, row.Points);
    ps.AddLegacySchedule("Zone", "Empty", row.Kind, {});  // no points: skipped
    // The day comes from a callback, so the test does not depend on the clock. The result counts
    // the schedules made, without the empty one.
    EXPECT_EQ(ps.ConvertLegacySchedules([&] { return row.Today; }), 1);
    ASSERT_EQ(ps.TimeSchedules().Count(), 1);
    const TTSSchedule& s = *ps.TimeSchedules().Item(0);
    EXPECT_EQ(s.Name, "AreaNorth");
    EXPECT_EQ(s.Suffix, row.Suffix);
    EXPECT_TRUE(s.Periodic);
    EXPECT_DOUBLE_EQ(s.Period, row.Period);
    EXPECT_DOUBLE_EQ(s.Start, row.Start);
    // The end is not always start plus period: a weekly schedule has a period of 7 days but ends 6
    // days after its start.
    EXPECT_DOUBLE_EQ(s.End, row.Start + (row.Period == 1 ? 1 : 6));
    // The first point keeps its time of day and its scale.
    ASSERT_GT(s.Points().Count(), 0);
    // Seconds become a fraction of a day: 3600 / 86400 puts the first point at 1:00.
    EXPECT_NEAR(s.Points().Item(0)->Time(), row.Start + row.Points[0].first / 86400.0, 1e-9);
    EXPECT_FLOAT_EQ(s.Points().Item(0)->SValue, row.Points[0].second);
  }
}

TEST(LegacySchedulesTest, FindingAndFreeing) {
  TOPFSystem ps("legacy");
  ps.AddLegacySchedule("Area", "North", 1, {{0, 1}});
  ps.AddLegacySchedule("Zone", "South", 0, {{0, 1}});
  // Starts at a value that neither a hit nor a miss gives, so both results must have been written
  // by the call.
  int index = -2;
  // The name looked up is the type followed by the name, without regard to letter case or outer
  // blanks. A part such as "Area" does not match.
  EXPECT_EQ(ps.FindLegacySchedule("  zonesouth ", index), ps.Schedules().Item(1));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(ps.FindLegacySchedule("Area", index), nullptr);
  EXPECT_EQ(index, -1);
  ps.FreeLegacySchedules();
  EXPECT_EQ(ps.Schedules().Count(), 0);
}

}  // namespace legacy_schedules_test
}  // namespace ky
