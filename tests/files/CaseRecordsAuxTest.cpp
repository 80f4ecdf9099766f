// The case's own records in auxiliary files: load schedules with their LoadScale blocks,
// read into a fresh case, written, and read back into another fresh case.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "objects/Schedule.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky::test {
namespace case_records_aux_test {

void Load(TKyGenericDataModel& model, const std::string& text, TRecordingLog& log) {
  std::string error;
  TKyGenericDataModel* target = &model;
  ASSERT_TRUE(LoadAuxDataText(text, target, error, &log)) << error << "\n" << text;
}

std::string Write(TKyGenericDataModel& model, const std::vector<const TKyObjectClass*>& classes) {
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  for (const TKyObjectClass* cls : classes) {
    const std::vector<TKyObject*> objects = model.GetObjectList(*cls).value_or(std::vector<TKyObject*>());
    EXPECT_TRUE(TCustomAuxFileData::WriteDataSection(out, model, error, options, objects, nullptr, *cls))
        << error;
  }
  return out.str();
}

TEST(CaseRecordsAuxTest, SchedulesWithTheirPointsRoundTrip) {
  TProgramCaptions captions;
  const std::string source = R"(DATA (Schedule, [SchedName SchedType SchedStatus SchedValue], CREATE)
{
"Peak" "Weekly" "YES" 0.9
  <SUBDATA LoadScale>
    43200 1.2
    0 0.8
    noon 1.0
  </SUBDATA>
"Night" "Daily" "NO" 1
}
)";
  TOPFSystem first("First");
  TRecordingLog log;
  Load(first, source, log);
  ASSERT_EQ(first.Schedules().Count(), 2);
  const TSchedule* peak = first.Schedules().FindByName("peak");
  ASSERT_NE(peak, nullptr);
  EXPECT_EQ(peak->GetScheduleType(), KyScheduleWeekly);
  EXPECT_DOUBLE_EQ(peak->GetValue(), 0.9);
  ASSERT_EQ(peak->PointCount(), 2);
  EXPECT_EQ(peak->Points()[0]->GetTime(), 0);
  EXPECT_EQ(log.Count("noon 1.0"), 1);
  EXPECT_TRUE(first.Schedules().FindByName("Night")->GetDisabled());

  const std::string written = Write(first, {&TSchedule::StaticClass()});
  EXPECT_NE(written.find("<SUBDATA LoadScale>"), std::string::npos) << written;
  TOPFSystem second("Second");
  Load(second, written, log);
  EXPECT_EQ(Write(second, {&TSchedule::StaticClass()}), written);
  ASSERT_EQ(second.Schedules().Count(), 2);
  EXPECT_EQ(second.Schedules().Item(0)->PointCount(), 2);
  EXPECT_FLOAT_EQ(second.Schedules().Item(0)->Points()[1]->GetScale(), 1.2F);
}

}  // namespace case_records_aux_test
}  // namespace ky::test
