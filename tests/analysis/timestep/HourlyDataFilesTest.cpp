// The hourly input files on the three-bus case: the .phr file with its append flag, control
// generators, tie flows, loads (an unknown ID falls back to the bus's first load) and
// generators; the CSV blocks CLEAR, SECONTROLS, TIELINEFLOWS (interface and "12TO34" heads)
// and GENDATA as the file's last block; the load format file adding the lines of one bus and
// hour.
#include <gtest/gtest.h>

#include <string>

#include "analysis/timestep/HourlyDataFiles.h"
#include "analysis/timestep/TieFlowMatching.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimeStepTestCase.h"
#include "foundation/DateTime.h"
#include "support/GarbledFields.h"
#include "ui/MessageSink.h"

namespace ky {
namespace hourly_data_files_test {

const double kDay = *TryEncodeDate(2026, 3, 2);

float Value(const TKyCompactDataList& list, int i) {
  return static_cast<const TKyOneSingleObject*>(list.Item(i))->Value;
}
float Value2(const TKyCompactDataList& list, int i) {
  return static_cast<const TKyTwoSingleObject*>(list.Item(i))->Value2;
}

// Header (append flag), control generator 2, a skipped line, then one block of hours 13 and
// 14: tie 1-2, the load named by an unknown ID, the generator.
std::string Phr(int append) {
  return std::to_string(append) + " " + std::to_string(append) + "\n"
         "-1 1\n2 '1'\n0\n"
         "3 2 2026 13 14\n"
         "1 2 1 50 60\n0\n"
         "1 '9' 40 4 45 5\n-7\n0\n"
         "2 '1' 30 35\n0\n"
         "0\n";
}

TEST(HourlyDataFilesTest, HourlyFileFillsItsHoursAndKeepsOrDeletesThePresentPoints) {
  for (const int append : {0, 1}) {
    SCOPED_TRACE(append);
    test::TTimeStepCase c;
    bool added = false;
    c.list->AddTimePoint(kDay + 1, added);
    ReadHourlyDataText(Phr(append), c.ps);
    ASSERT_EQ(c.list->Count(), append == 1 ? 3 : 2);
    EXPECT_EQ(c.list->FlowControls().ControlCount(), 1);
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      const TKyOPFTimePoint& p = *c.list->TimePointAt(k + 1);
      EXPECT_NEAR(p.TimeStamp, kDay + (13 + k) / 24.0, 1e-9);
      ASSERT_EQ(p.TieFlows.Count(), 1);
      EXPECT_EQ(p.TieFlows.ObjectAt(0), c.line12);
      EXPECT_EQ(p.TieFlows.SecondObjectAt(0), c.buses[0]);
      EXPECT_FLOAT_EQ(Value(p.TieFlows, 0), k == 0 ? 0.5F : 0.6F);
      ASSERT_EQ(p.Loads.Count(), 1);
      EXPECT_EQ(p.Loads.ObjectAt(0), c.load);
      EXPECT_FLOAT_EQ(Value(p.Loads, 0), k == 0 ? 0.4F : 0.45F);
      EXPECT_FLOAT_EQ(Value2(p.Loads, 0), k == 0 ? 0.04F : 0.05F);
      ASSERT_EQ(p.GenOutputs.Count(), 1);
      EXPECT_FLOAT_EQ(Value(p.GenOutputs, 0), k == 0 ? 0.3F : 0.35F);
    }
    EXPECT_EQ(c.list->Union(TKyTimePointUnion::Loads).Count(), 1);
  }
}

// A file naming points that exist adds to them and says so once, not once per point.
TEST(HourlyDataFilesTest, ExistingPointsAreToldOfOnce) {
  test::TTimeStepCase c;
  ReadHourlyDataText(Phr(0), c.ps);
  const int messages = GeneralMessageList().Count();
  ReadHourlyDataText(Phr(1), c.ps);
  EXPECT_EQ(c.list->Count(), 2);
  EXPECT_EQ(GeneralMessageList().Count(), messages);
}

TEST(HourlyDataFilesTest, CSVBlocksInFileOrder) {
  test::TTimeStepCase c;
  bool added = false;
  c.list->AddTimePoint(kDay + 5, added);
  ReadCSVDataText("CLEAR\n"
                  "SECONTROLS\nunit, 2, \"1\"\nany, 1,\nEND\n"
                  "TIELINEFLOWS\nDate,Hr\nx,x,INTERFACE IF1,1TO2,9TO8\n"
                  "3/2/2026,24,10,20,30\n3/2/2026,25,1,1,1\n0/0/0,3,1,1,1\nEND\n"
                  "GENDATA\nDATE,HR\n,,2,3\n3/2/2026,1,70,80\nCLEAR\n",
                  c.ps);
  // The point of 5 days on went with CLEAR; hour 24 is midnight of the next day.
  ASSERT_EQ(c.list->Count(), 2);
  const TKyOPFTimePoint& first = *c.list->TimePointAt(1);
  EXPECT_NEAR(first.TimeStamp, kDay + 1.0 / 24, 1e-9);
  ASSERT_EQ(first.GenOutputs.Count(), 1);  // bus 3 has no generator
  EXPECT_FLOAT_EQ(Value(first.GenOutputs, 0), 0.7F);
  const TKyOPFTimePoint& midnight = *c.list->TimePointAt(2);
  EXPECT_NEAR(midnight.TimeStamp, kDay + 1, 1e-9);
  ASSERT_EQ(midnight.TieFlows.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    if (midnight.TieFlows.ObjectAt(i) == c.iface) {
      EXPECT_FLOAT_EQ(Value(midnight.TieFlows, i), 0.1F);
      EXPECT_EQ(midnight.TieFlows.SecondObjectAt(i), nullptr);
    } else {
      EXPECT_EQ(midnight.TieFlows.ObjectAt(i), c.line12);
      EXPECT_EQ(midnight.TieFlows.SecondObjectAt(i), c.buses[0]);
      EXPECT_FLOAT_EQ(Value(midnight.TieFlows, i), 0.2F);
    }
  }
  // The generator named and the first online one of bus 1 (none there): one control.
  EXPECT_EQ(c.list->FlowControls().ControlCount(), 1);
}

TEST(HourlyDataFilesTest, LoadFormatLinesOfOneBusAndHourAddUp) {
  test::TTimeStepCase c;
  ReadLoadFormatText("header\n"
                     "a,b,1,c,20260302,5 1000 200\n"
                     "a,b,1,c,20260302,5 500 100\n"
                     "a\tb\t1\tc\t20260302\t6 0 0\n"
                     "a,b,7,c,20260302,5 500 100\n",
                     c.ps);
  ASSERT_EQ(c.list->Count(), 1);
  const TKyOPFTimePoint& p = *c.list->TimePointAt(1);
  EXPECT_NEAR(p.TimeStamp, kDay + 5.0 / 24, 1e-9);
  ASSERT_EQ(p.Loads.Count(), 1);
  EXPECT_FLOAT_EQ(Value(p.Loads, 0), 0.015F);
  EXPECT_FLOAT_EQ(Value2(p.Loads, 0), 0.003F);
}

// A field that must be a number and is not one refuses the whole file before anything of it
// is taken: the error names the file, the line, the record kind and the field, and the time
// points stay as they were. Blank fields still read as 0.
TEST(HourlyDataFilesTest, AFieldThatIsNoNumberRefusesTheFile) {
  using TReader = bool (*)(const std::string&, TPowerSystem&, std::string*, const std::string&);
  const std::string csv =
      "SECONTROLS\nunit, 2, \"1\"\nEND\nGENDATA\nDATE,HR\n,,2,3\n3/2/2026,1,70,80\n";
  const std::string loads = "header\na,b,1,c,20260302,5 1000 200\n";
  const struct {
    TReader Read;
    std::string Sample;
    const char* Needle;
    const char* Field;
    const char* Record;
    const char* FieldName;
  } rows[] = {
      {&ReadHourlyDataText, Phr(1), "1 2 1 50 60", "60", "tie flow record", "field 5"},
      {&ReadHourlyDataText, Phr(1), "1 '9' 40 4 45 5", "45", "load record", "field 5"},
      {&ReadHourlyDataText, Phr(1), "2 '1' 30 35", "35", "generator record", "field 4"},
      {&ReadHourlyDataText, Phr(1), "3 2 2026 13 14", "14", "block record", "field 5"},
      {&ReadHourlyDataText, Phr(1), "2 '1'\n0", "2", "control generator record", "field 1"},
      {&ReadCSVDataText, csv, "3/2/2026,1,70,80", "80", "GENDATA record", "column 4"},
      {&ReadCSVDataText, csv, "3/2/2026,1,70", ",1,", "GENDATA record", "column 2"},
      {&ReadCSVDataText, csv, "unit, 2,", "2", "SECONTROLS record", "column 2"},
      {&ReadLoadFormatText, loads, "5 1000 200", "200", "load record", "field 3"},
  };
  int kind = 0;
  for (const auto& row : rows) {
    const std::string& garbage = test::GarbledNumbers()[static_cast<std::size_t>(kind++) % test::GarbledNumbers().size()];
    std::string field = row.Field;
    // A comma kept around the garbage of a cell that the needle marks by its commas.
    std::string replacement = field.front() == ',' ? "," + garbage + "," : garbage;
    int line = 0;
    const std::string text = test::GarbleField(row.Sample, row.Needle, field, replacement, line);
    SCOPED_TRACE(text);
    test::TTimeStepCase c;
    bool added = false;
    c.list->AddTimePoint(kDay + 9, added);
    std::string error;
    EXPECT_FALSE(row.Read(text, c.ps, &error, "data.txt"));
    test::ExpectNamesTheField(error, "data.txt", line, row.Record, row.FieldName);
    ASSERT_EQ(c.list->Count(), 1);
    EXPECT_EQ(c.list->FlowControls().ControlCount(), 0);
    EXPECT_EQ(c.list->TimePointAt(1)->Loads.Count(), 0);
  }
}

// A field that must hold a whole number (a bus number, an hour, a date) and holds a number
// that is not whole or does not fit 32 bits refuses the file as a garbled one does.
TEST(HourlyDataFilesTest, AWholeNumberFieldOutOfRangeRefusesTheFile) {
  using TReader = bool (*)(const std::string&, TPowerSystem&, std::string*, const std::string&);
  const struct {
    TReader Read;
    std::string Text;
    const char* Field;
  } rows[] = {
      {&ReadLoadFormatText, "header\na,b,1,c,20260302202603,5 1000 200\n", "field 5"},
      {&ReadLoadFormatText, "header\na,b,1e12,c,20260302,5 1000 200\n", "field 3"},
      {&ReadHourlyDataText, "0 0\n-1 1\n0\n3 2 2026 13 14\n0\n1e10 '1' 40 4 45 5\n0\n0\n0\n", "field 1"},
      {&ReadCSVDataText, "GENDATA\nDATE,HR\n,,2,3\n3/2/2026,2.5,70,80\n", "column 2"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Text);
    test::TTimeStepCase c;
    std::string error;
    EXPECT_FALSE(row.Read(row.Text, c.ps, &error, "data.txt"));
    EXPECT_NE(error.find(row.Field), std::string::npos) << error;
    EXPECT_NE(error.find("whole number"), std::string::npos) << error;
    EXPECT_EQ(c.list->Count(), 0);
  }
}

}  // namespace hourly_data_files_test
}  // namespace ky
