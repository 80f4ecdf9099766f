// End to end: a daily, periodic, interpolating area-load schedule and its subscription read
// from an auxiliary file onto the nine-bus case, applied at 24 hourly time points; written
// back and read again; and a periodic schedule without a period refused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimePointSchedules.h"
#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/DateTime.h"
#include "foundation/LocaleSettings.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/groups/Area.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace daily_area_schedule_test {

const char* const kScheduleAux = R"(DATA (TSSchedule, [SchedName, SchedSuffix, SchedType, SchedPeriodic, SchedPeriod:0, SchedPeriod:1, SchedInterpolate], AUXDEF)
{
"AreaLoad" "" "Numeric" "YES" 1 0 "YES"
   <SUBDATA SchedPoint>
   //Date   Hour  PointType  Value  BValue  TValue  AValue
   "2026-06-01 00:00:00" "0" 300 "NO" "" ""
   "2026-06-01 06:00:00" "0" 330 "NO" "" ""
   "2026-06-01 12:00:00" "0" 400 "NO" "" ""
   "2026-06-01 18:00:00" "0" 350 "NO" "" ""
   </SUBDATA>
}

DATA (SchedSubscription, [SchedSubscName, ObjectType, SOID1, SOID2, SOIDString, SchedField, SchedName, SchedActive], AUXDEF)
{
"daily" "Area" 1 0 "" "OPFBGLoadMW" "AreaLoad" "YES"
}
)";

// The area's load at each hour, interpolated by hand between the four points (18:00 to
// 24:00 runs towards the next day's 00:00 point).
const double kExpected[24] = {300,      305,      310,      315,      320,      325,
                              330,      341.6667, 353.3333, 365,      376.6667, 388.3333,
                              400,      391.6667, 383.3333, 375,      366.6667, 358.3333,
                              350,      341.6667, 333.3333, 325,      316.6667, 308.3333};

class DailyAreaScheduleTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAuxFileServices(); }

  // The nine-bus case, read from its RAW file.
  static void ReadCase(TPowerSystem& ps) {
    int warnings = 0;
    std::string error;
    test::TRecordingLog log;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case9_v33.raw",
                                   nullptr, 0, ps, &log, warnings, error))
        << error;
  }
  static void Load(TPowerSystem& ps, std::string_view text, test::TRecordingLog& log) {
    TKyGenericDataModel* model = &ps;
    std::string error;
    ASSERT_TRUE(LoadAuxDataText(text, model, error, &log)) << error;
  }
  static double AreaLoadMW(TPowerSystem& ps) {
    return ps.GetAreaByNumber(1)->GetTotalLoad(1, true) * GetSBase();
  }
  // Applies the schedules at the 24 hours of 1 June 2026 and checks the area's load.
  static void RunDay(TPowerSystem& ps) {
    TKyOPFTimePointList& list = KyCaseTimePoints(ps);
    const double day = *TryEncodeDate(2026, 6, 1);
    for (int h = 0; h < 24; ++h) {
      bool added = false;
      list.AddTimePoint(day + h / 24.0, added);
    }
    ASSERT_EQ(list.Count(), 24);
    for (int h = 0; h < 24; ++h) {
      SCOPED_TRACE(h);
      TKyOPFTimePoint& point = *list.TimePointAt(h + 1);
      EXPECT_TRUE(ApplySchedules(point, nullptr));
      EXPECT_NEAR(AreaLoadMW(ps), kExpected[h], 1e-3);
      EXPECT_TRUE(point.Actions.empty());
    }
  }
};

TEST_F(DailyAreaScheduleTest, AppliedHourlyAndWrittenBack) {
  TOPFSystem ps("Nine");
  ASSERT_NO_FATAL_FAILURE(ReadCase(ps));
  EXPECT_NEAR(AreaLoadMW(ps), 315, 1e-4);
  test::TRecordingLog log;
  Load(ps, kScheduleAux, log);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  ASSERT_EQ(ps.TimeSchedules().Count(), 1);
  const TTSSchedule& s = *ps.TimeSchedules().Item(0);
  EXPECT_EQ(s.Name, "AREALOAD");
  EXPECT_EQ(s.Suffix, "Num.PER1d0h0m0s.N4");
  ASSERT_EQ(ps.SchedSubscriptions().Count(), 1);
  const TSchedSubscription& sub = *ps.SchedSubscriptions().Item(0);
  EXPECT_EQ(sub.Object(), ps.GetAreaByNumber(1));
  EXPECT_EQ(sub.Schedule(), &s);
  EXPECT_EQ(sub.Field, 900);
  RunDay(ps);

  // Written back and read into a fresh case, the schedule and subscription are the same.
  std::ostringstream out;
  std::string error;
  const TKyClassList classes = {&TTSSchedule::StaticClass(), &TSchedSubscription::StaticClass()};
  ASSERT_TRUE(TCustomAuxFileData::WriteAllDataSections(out, ps, error, {}, &classes)) << error;
  TOPFSystem again("Again");
  ASSERT_NO_FATAL_FAILURE(ReadCase(again));
  Load(again, out.str(), log);
  ASSERT_EQ(again.TimeSchedules().Count(), 1);
  const TTSSchedule& r = *again.TimeSchedules().Item(0);
  EXPECT_EQ(r.whoAmI(0, 0), s.whoAmI(0, 0));
  EXPECT_EQ(r.Periodic, s.Periodic);
  EXPECT_EQ(r.Interpolate, s.Interpolate);
  EXPECT_DOUBLE_EQ(r.Period, s.Period);
  ASSERT_EQ(r.Points().Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(r.Points().Item(i)->Time(), s.Points().Item(i)->Time(), 1e-9);
    EXPECT_EQ(r.Points().Item(i)->SValue, s.Points().Item(i)->SValue);
  }
  ASSERT_EQ(again.SchedSubscriptions().Count(), 1);
  const TSchedSubscription& rs = *again.SchedSubscriptions().Item(0);
  EXPECT_EQ(rs.Name, sub.Name);
  EXPECT_EQ(rs.Field, 900);
  EXPECT_TRUE(rs.Active);
  EXPECT_EQ(rs.Object(), again.GetAreaByNumber(1));
  EXPECT_EQ(rs.Schedule(), &r);
  RunDay(again);
}

// A periodic schedule whose period is 0 is refused with a log line (it is kept, not
// periodic); a subscription naming no schedule of the case is deleted after the section.
TEST_F(DailyAreaScheduleTest, PeriodZeroAndUnknownScheduleAreRefused) {
  const test::TProgramCaptions captions;
  TOPFSystem ps("Nine");
  ASSERT_NO_FATAL_FAILURE(ReadCase(ps));
  test::TRecordingLog log;
  std::string text = kScheduleAux;
  text.replace(text.find("\"YES\" 1 0"), 9, "\"YES\" 0 0");
  text.replace(text.find("\"AreaLoad\" \"YES\""), 16, "\"Nothing\" \"YES\"");
  // The subscription to a schedule no section made is dropped, and the log says so.
  Load(ps, text, log);
  EXPECT_EQ(log.Count("SchedSubscription \"DAILY\" is dropped: its schedule \"NOTHING\" does not exist."), 1);
  ASSERT_EQ(ps.TimeSchedules().Count(), 1);
  EXPECT_FALSE(ps.TimeSchedules().Item(0)->Periodic);
  EXPECT_EQ(log.Count("Schedule AREALOAD.Num.PER0d0h0m0s.N4 is periodic but its period is not positive"),
            1);
  EXPECT_EQ(ps.SchedSubscriptions().Count(), 0);
}

// The validity bounds travel in the file's fixed date and time forms: a file written under
// one date format reads back the same under another.
TEST_F(DailyAreaScheduleTest, ValidityBoundsReadTheSameUnderAnyDateFormat) {
  TOPFSystem ps("Nine");
  ASSERT_NO_FATAL_FAILURE(ReadCase(ps));
  test::TRecordingLog log;
  Load(ps, kScheduleAux, log);
  TTSSchedule& s = *ps.TimeSchedules().Item(0);
  s.ValidFrom = s.ValidUntil = true;
  s.Start = *TryEncodeDate(2026, 6, 2) + 13.5 / 24;
  s.End = *TryEncodeDate(2026, 12, 3) + 6.0 / 24;
  std::ostringstream out;
  std::string error;
  {
    TFormatSettings german = LocaleFormatSettings();
    german.ShortDateFormat = "dd.MM.yyyy";
    german.DateSeparator = '.';
    german.LongTimeFormat = "hh:mm:ss";
    const TScopedFormatSettings scope(german);
    const TKyClassList classes = {&TTSSchedule::StaticClass()};
    ASSERT_TRUE(TCustomAuxFileData::WriteAllDataSections(out, ps, error, {}, &classes)) << error;
  }
  EXPECT_NE(out.str().find("2026-06-02"), std::string::npos) << out.str();
  TOPFSystem again("Again");
  ASSERT_NO_FATAL_FAILURE(ReadCase(again));
  Load(again, out.str(), log);
  ASSERT_EQ(again.TimeSchedules().Count(), 1);
  const TTSSchedule& r = *again.TimeSchedules().Item(0);
  EXPECT_TRUE(r.ValidFrom);
  EXPECT_NEAR(r.Start, s.Start, 1e-9);
  EXPECT_NEAR(r.End, s.End, 1e-9);
  // A person's text in the present settings reads too.
  TTSSchedule& w = *again.TimeSchedules().Item(0);
  ASSERT_TRUE(w.PutData(KyFieldSchedStartDate, "7/4/2026"));
  ASSERT_TRUE(w.PutData(KyFieldSchedStartHour, "2:15:00 PM"));
  EXPECT_NEAR(w.Start, *TryEncodeDate(2026, 7, 4) + 14.25 / 24, 1e-9);
}

// A subscription naming a schedule that exists under two suffixes binds to the first of them.
TEST_F(DailyAreaScheduleTest, ScheduleNameUnderTwoSuffixesBindsTheFirst) {
  TOPFSystem ps("Nine");
  ASSERT_NO_FATAL_FAILURE(ReadCase(ps));
  test::TRecordingLog log;
  Load(ps, kScheduleAux, log);
  // The same name again with another point count: a second schedule.
  const std::string second = R"(DATA (TSSchedule, [SchedName, SchedSuffix, SchedType], AUXDEF)
{
"AreaLoad" "Num.NPER.N1" "Numeric"
   <SUBDATA SchedPoint>
   "2026-06-01 00:00:00" "0" 1 "NO" "" ""
   </SUBDATA>
}
DATA (SchedSubscription, [SchedSubscName, ObjectType, SOID1, SOID2, SchedField, SchedName], AUXDEF)
{
"later" "Area" 1 0 "OPFBGLoadMW" "AreaLoad"
}
)";
  Load(ps, second, log);
  ASSERT_EQ(ps.TimeSchedules().Count(), 2);
  EXPECT_EQ(ps.TimeSchedules().Item(1)->Suffix, "Num.NPER.N1");
  ASSERT_EQ(ps.SchedSubscriptions().Count(), 2);
  EXPECT_EQ(ps.SchedSubscriptions().Item(1)->Schedule(), ps.TimeSchedules().Item(0));
}

}  // namespace daily_area_schedule_test
}  // namespace ky
