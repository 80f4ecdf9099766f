// The case's own records in auxiliary files: load schedules with their LoadScale blocks,
// read into a fresh case, written, and read back into another fresh case.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSolutionSummary.h"
#include "case/OPFSystem.h"
#include "objects/FieldTypeTable.h"
#include "files/CustomAuxFileData.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/KyDataObject.h"
#include "objects/Schedule.h"
#include "objects/SupplementalData.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky::test {
namespace case_records_aux_test {

void Load(TKyGenericDataModel& model, const std::string& text, TRecordingLog& log) {
  std::string error;
  TKyGenericDataModel* target = &model;
  ASSERT_TRUE(LoadAuxDataText(text, target, error, &log)) << error << "\n" << text;
}

// Each type's file-format fields with the custom values and memo its objects hold.
std::string Write(TKyGenericDataModel& model, const std::vector<const TKyObjectClass*>& classes) {
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  for (const TKyObjectClass* cls : classes) {
    const std::vector<TKyObject*> objects = model.GetObjectList(*cls).value_or(std::vector<TKyObject*>());
    TSGFieldList fields;
    AddFileFormatFieldsWithCustomFields(KyCustomFieldDescriptionList(), *cls, fields,
                                        {objects.begin(), objects.end()}, &KyCustomFieldUsageOf);
    EXPECT_TRUE(TCustomAuxFileData::WriteDataSection(out, model, error, options, objects, &fields, *cls))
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

// Classifications and records with position, datum and custom values: read into a fresh
// case, written, and read back into another fresh case (after the program forgot its
// classifications) equal. A record of an unknown classification is not made.
TEST(CaseRecordsAuxTest, SupplementalDataRoundTrip) {
  TProgramCaptions captions;
  KySupplementalClassifications().Clear();
  const std::string source = R"(DATA (SupplementalClassification, [SDClassification], CREATE)
{
"Plant"
"Site"
}
DATA (SupplementalData, [SDClassification SDName LatitudeString Longitude Datum CustomSingle:1 CustomString ObjectMemo], CREATE)
{
"plant" "North" "35:30:00N" -97.25 "WGS84" 12.5 "coal" "line1<>line2"
"Site" "Hill" "" "" "" "" "" ""
"Unit" "Lost" "10:00:00N" 5 "" 1 "" ""
}
)";
  TOPFSystem first("First");
  TRecordingLog log;
  // A record of a classification the case lacks names no object: the load fails on it, once
  // its section is read.
  {
    std::string error;
    TKyGenericDataModel* target = &first;
    EXPECT_FALSE(LoadAuxDataText(source, target, error, &log));
    EXPECT_NE(error.find("Could not find SupplementalData 'Unit' 'Lost' (line 10)"), std::string::npos) << error;
  }
  ASSERT_EQ(first.SupplementalData().Count(), 2);
  EXPECT_EQ(first.FindSupplementalData("Unit", "Lost"), nullptr);
  const TKySupplementalData* north = first.FindSupplementalData("Plant", "North");
  ASSERT_NE(north, nullptr);
  EXPECT_DOUBLE_EQ(north->GetLatitude(), 35.5);
  EXPECT_DOUBLE_EQ(north->GetLongitude(), -97.25);
  EXPECT_EQ(north->GetDatum(), "WGS84");
  EXPECT_EQ(north->GetCustomText(0), "coal");
  bool valid = false;
  EXPECT_DOUBLE_EQ(north->GetCustomReal(1, valid, 0), 12.5);
  EXPECT_EQ(north->GetMemo(), "line1\r\nline2");

  const std::vector<const TKyObjectClass*> classes{&TKySupplementalClassification::StaticClass(),
                                                   &TKySupplementalData::StaticClass()};
  const std::string written = Write(first, classes);
  KySupplementalClassifications().Clear();
  EXPECT_EQ(first.SupplementalData().Count(), 0);
  TOPFSystem second("Second");
  Load(second, written, log);
  EXPECT_EQ(Write(second, classes), written);
  ASSERT_EQ(second.SupplementalData().Count(), 2);
  EXPECT_EQ(second.FindSupplementalData("PLANT", "north")->GetCustomText(0), "coal");
  KySupplementalClassifications().Clear();
}

// The whole-case writer writes the OPF solution summary as one record, its fields in the
// summary's file order.
TEST(CaseRecordsAuxTest, TheOPFSolutionSummaryIsOneRecordInItsFileOrder) {
  TOPFSystem ps("Summary");
  TOPFSolutionSummary& summary = ps.OPFSummary();
  summary.Status = "LP OPF Initialized";
  summary.Iterations = 7;
  summary.CostFunction = {10.5, 9.25, 0, 9.25};
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  const TKyClassList classes{&TOPFSolutionSummary::StaticClass()};
  ASSERT_TRUE(TCustomAuxFileData::WriteAllDataSections(out, ps, error, options, &classes)) << error;
  const std::string text = out.str();
  const std::size_t header = text.find("DATA (OPFSolutionSummary, [");
  ASSERT_NE(header, std::string::npos) << text;
  const std::string fields = text.substr(header, text.find(']', header) - header);
  std::vector<std::string> names;
  for (const auto& [type, location] : TOPFSolutionSummary::FileFields()) {
    std::string name(KyFieldCapRec(type).VariableName);
    if (location > 0) name += ":" + std::to_string(location);
    names.push_back(name);
  }
  std::size_t at = 0;
  for (const std::string& name : names) {
    const std::size_t found = fields.find(name, at);
    ASSERT_NE(found, std::string::npos) << name << " in " << fields;
    at = found + name.size();
  }
  EXPECT_NE(text.find("\"LP OPF Initialized\" 7"), std::string::npos) << text;
}

}  // namespace case_records_aux_test
}  // namespace ky::test
