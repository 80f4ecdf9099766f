// The fields of a time point: every field read by id and location, offered or not, editable
// or not; writes and toggles of the editable ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimeStepTestCase.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeText.h"
#include "foundation/StringClass.h"
#include "support/TestCaptions.h"

namespace ky {
namespace time_point_fields_test {

// Reads, writes and toggles a time point's data through numeric field ids plus a location, and
// compares the formatted text that comes back. The fixture fills one point and then has the list
// rebuild its unions, whose positions are the column numbers of the per-element fields. A field of
// a single element is therefore addressed by first looking its object up in a union. The last test
// goes the other way: it takes column headers from the full point and writes through them into
// other points of the same list.
const double kTime = *TryEncodeDate(2026, 6, 1) + 14.0 / 24.0;
using U = TKyTimePointUnion;

struct TFieldRow {
  std::uint16_t Field;
  int Location;       // a union column is given by its object below
  const char* Text;   // with width 0 and 2 decimals
  bool Offered;
  bool Editable;
};

// The full point with its unions built; the per-element fields at the column of their object.
class TimePointFieldsTest : public testing::Test {
 protected:
  // The rebuild comes after the point is filled, because Col searches the unions and could not
  // find entries added later.
  TimePointFieldsTest() : p_(test::AddFullTimePoint(c_, kTime)) {
    c_.list->RebuildInputUnions();
  }
  // Turns a position in a union into a location: index 0 is column 1. An object that is absent
  // gives 0, which is itself a location of the fields that belong to the whole point, so callers
  // must check for it.
  int Col(U which, const TKyObject* object) const {
    const TKyCompactDataList& u = c_.list->Union(which);
    for (int i = 0; i < u.Count(); ++i)
      if (u.ObjectAt(i) == object) return i + 1;
    return 0;
  }

  // Declared before p_ because members are constructed in this order and p_ is initialized from a
  // call that already uses the case.
  test::TTimeStepCase c_;
  TKyOPFTimePoint& p_;
};

TEST_F(TimePointFieldsTest, EveryFieldReadsByIdAndLocation) {
  const int line12 = Col(U::LineStatus, c_.line12);
  const int line23 = Col(U::LineStatus, c_.line23);
  const int tieLine = Col(U::TieFlows, c_.line12);
  const int tieIface = Col(U::TieFlows, c_.iface);
  // Stops the test here, since a lookup that failed would otherwise read location 0 in the table
  // and report a misleading mismatch.
  ASSERT_TRUE(line12 > 0 && line23 > 0 && tieLine > 0 && tieIface > 0);
  // Fields with several locations expect a different text at each one, so a mixed-up index shows:
  // 811 gives 4.00 at location 3 and 14.00 at 28. Field 132 is read for a line and for an
  // interface, which share one union. The trailing blanks count: "Open  " is as long as "Closed".
  const TFieldRow rows[] = {
      {12, 1, "50.00", true, true},    {13, 1, "10.00", true, true},
      {14, 1, "40.00", true, true},    {254, 1, "35.00", true, false},
      {255, 1, "30.00", true, false},  {256, 1, "5.00", true, false},
      {29, 1, "20.00", true, false},   {40, 0, "50.00", true, false},
      {41, 0, "10.00", true, false},   {42, 0, "40.00", true, false},
      {46, 0, "100.00", true, false},  {46, 1, "125.00", true, false},
      {46, 2, "25.00", true, false},   {93, 0, "", false, true},
      {95, 1, "D 0.50", true, true},   {119, line12, "Closed", false, true},
      {119, line23, "Open  ", false, true},
      {132, tieLine, "80.00", true, true}, {132, tieIface, "20.00", true, true},
      {989, tieLine, "75.00", false, false}, {990, tieIface, "10.00", false, false},
      {140, 1, "15.00", true, false},  {386, 1, "7.00", true, false},
      {205, 0, "YES", true, true},     {206, 0, "YES", true, false},
      {207, 0, "2", true, false},      {375, 0, "100.00", true, false},
      {375, 1, "90.00", true, false},  {375, 2, "-10.00", true, false},
      {375, 3, "95.00", true, false},  {375, 4, "-5.00", true, false},
      {777, 0, "1", true, false},      {778, 0, "1", true, false},
      {779, 0, "2", true, false},      {801, 0, "Use Stored Values", false, true},
      {802, 1, "41.00", true, false},  {808, 0, "SCOPF", true, true},
      {811, 0, "1.00", true, false},   {811, 3, "4.00", true, false},
      {811, 5, "5.50", true, false},   {811, 11, "11.00", true, false},
      {811, 22, "2.00", true, false},  {811, 28, "14.00", true, false},
      {811, 7, "3.00", true, false},   {863, 0, "100.00", true, false},
      {875, 0, "1", true, false},      {900, 1, "300.00", true, true},
      {2496, 1, "250.00", true, true}, {933, 0, "8", true, false},
      {934, 0, "150.00", true, false}, {935, 0, "25.00", true, false},
      {938, 0, "4", true, false},      {939, 0, "5", true, false},
      {940, 0, "0", true, false},      {941, 0, "9", true, false},
      {942, 1, "30.00", true, false},  {943, 1, "1.05", true, false},
      {944, 1, "2.00", true, false},   {945, 1, "5.00", true, false},
      {950, 1, "1", false, false},     {950, 2, "2", false, false},
      {950, 3, "0", false, false},     {960, 0, "16", false, false},
      {961, 0, "1", false, false},     {962, 0, "3", false, false},
      {963, 0, "5", false, false},     {964, 0, "7", false, false},
      {966, 0, " 9", false, false},    {1041, 1, "1.00", true, false},
      {1041, 2, "0.50", true, false},  {1041, 3, "0.00", true, false},
      {1042, 1, "2.00", true, false},  {1043, 1, "3.00", true, false},
      {1044, 1, "4.00", true, false},  {1045, 1, "5.00", true, false},
      {1047, 1, "6.00", true, false},  {1048, 1, "7.00", true, false},
      {1060, 1, "8.00", true, false},  {1081, 1, "9.00", true, false},
      {1264, 1, "10.00", true, false}, {1375, 0, "LogAdd(\"pre\");", true, true},
      {1376, 0, "post", true, true},   {2171, 0, "YES", true, true},
      {774, 0, "", true, false},       {775, 0, "", true, false},
  };
  for (const TFieldRow& row : rows) {
    // A failure then names its row, for example "811:28".
    SCOPED_TRACE(std::to_string(row.Field) + ":" + std::to_string(row.Location));
    // The rows of these two fields carry an empty text; their real text is derived from kTime and
    // compared after the loop.
    if (row.Field != 774 && row.Field != 775) {
      EXPECT_EQ(p_.SGGetField(row.Field, row.Location, 0, 2), row.Text);
    }
    int highest = -1;
    // A field counts as offered when the returned text is not empty. The value left in highest
    // plays no part here and is checked below for two fields.
    EXPECT_EQ(!p_.Class().SGGetFieldAvail(row.Field, 0, highest, &c_.ps).empty(), row.Offered);
    // The level must be exactly one of the two, so any level between them fails the row.
    EXPECT_EQ(p_.EnterAuthorityLevel(row.Field, row.Location),
              row.Editable ? KyAuthorityEditable : KyAuthorityNever);
  }
  EXPECT_EQ(p_.SGGetField(774, 0, 0, 0), ShortDateText(kTime));
  EXPECT_EQ(p_.SGGetField(775, 0, 0, 0), LongTimeText(kTime));
  bool valid = false;
  // The time field's value is the fraction of the day alone, 14 / 24 or about 0.5833, not the full
  // time stamp.
  EXPECT_NEAR(static_cast<double>(p_.SGGetValue(775, 0, 0, valid)), 14.0 / 24.0, 1e-9);
  int highest = 0;
  p_.Class().SGGetFieldAvail(375, 0, highest, &c_.ps);
  // The highest location, not the number of locations: field 375 is read at 0 to 4 in the table,
  // field 46 at 0 to 2.
  EXPECT_EQ(highest, 4);
  p_.Class().SGGetFieldAvail(46, 0, highest, &c_.ps);
  EXPECT_EQ(highest, 2);
  // The column's object and class.
  EXPECT_EQ(p_.GetFieldObjectInstance(119, line23), c_.line23);
  // A column of an element field answers with the element's class, while a field of the point
  // itself answers with the time point's class.
  EXPECT_EQ(p_.GetFieldObject(900, 1), &TArea::StaticClass());
  EXPECT_EQ(p_.GetFieldObject(774, 0), &TKyOPFTimePoint::StaticClass());
  EXPECT_EQ(c_.list->Modified(), true);
}

TEST_F(TimePointFieldsTest, WritesAndTogglesAsTheTableSays) {
  // Cleared first, so that the check after the writes proves that a write sets it.
  c_.list->SetModified(false);
  EXPECT_TRUE(p_.PutData(12, "55", 1));
  // A comma between thousands is accepted on input and is absent from the text read back.
  EXPECT_TRUE(p_.PutData(13, "1,234.5", 1));
  // Read after field 13 was written: both values sit in the same load entry, and writing one must
  // keep the other.
  EXPECT_EQ(p_.SGGetField(12, 1, 0, 2), "55.00");
  EXPECT_EQ(p_.SGGetField(13, 1, 0, 1), "1234.5");
  EXPECT_TRUE(c_.list->Modified());
  // A generator output for the union's generator; an area load.
  EXPECT_TRUE(p_.PutData(14, "12.5", 1));
  EXPECT_EQ(p_.SGGetField(14, 1, 0, 2), "12.50");
  EXPECT_TRUE(p_.PutData(900, "310", 1));
  EXPECT_EQ(p_.SGGetField(900, 1, 0, 1), "310.0");
  EXPECT_TRUE(p_.PutData(95, "A", 1));
  // The 12.5 matches the output written to field 14 above, so the order of these steps matters.
  // The plain number written next replaces the letter form altogether.
  EXPECT_EQ(p_.SGGetField(95, 1, 0, 1), "A 12.5");
  EXPECT_TRUE(p_.PutData(95, "150", 1));
  EXPECT_EQ(p_.SGGetField(95, 1, 0, 1), "150.0");
  // Line status by text and by toggle.
  const int line23 = Col(U::LineStatus, c_.line23);
  EXPECT_TRUE(p_.PutData(119, "closed", line23));
  EXPECT_EQ(p_.SGGetField(119, line23, 0, 0), "Closed");
  bool ask = true;
  std::u16string yes;
  std::u16string no;
  EXPECT_TRUE(p_.Toggle(119, line23, false, false, ask, yes, no, ""));
  EXPECT_EQ(p_.SGGetField(119, line23, 0, 0), "Open  ");
  // The line is open now, so the caption names the state that another toggle would bring.
  EXPECT_EQ(yes, u"&Closed");
  // Skip cycles none -> Skip -> Pause -> none; a Pause text sets Pause and clears Skip.
  p_.Skip = false;
  p_.Pause = false;
  for (const char* expected : {"YES", "Pause", "NO "}) {
    p_.Toggle(205, 0, false, false, ask, yes, no, "");
    EXPECT_EQ(p_.SGGetField(205, 0, 0, 0), expected);
  }
  p_.PutData(205, "pause");
  EXPECT_TRUE(p_.Pause);
  EXPECT_FALSE(p_.Skip);
  // Tie-flow mode and solution type cycle; the yes caption names the next one.
  p_.TieFlowMode = 2;
  p_.Toggle(801, 0, false, false, ask, yes, no, "");
  EXPECT_EQ(p_.TieFlowMode, 0);
  EXPECT_EQ(yes, u"Ignore Tieline Flows");
  // One lower-case letter is enough to choose a mode.
  p_.PutData(801, "s");
  EXPECT_EQ(p_.TieFlowMode, 1);
  p_.SolutionType = 3;
  p_.Toggle(808, 0, false, false, ask, yes, no, "");
  EXPECT_EQ(p_.SolutionType, 0);
  // With the first force flag set, the type comes from the last argument; a plain step from 0
  // would not have jumped to 2.
  p_.Toggle(808, 0, true, false, ask, yes, no, "OPF");
  EXPECT_EQ(p_.SolutionType, 2);
  // Both forces: nothing.
  p_.Toggle(808, 0, true, true, ask, yes, no, "SC");
  EXPECT_EQ(p_.SolutionType, 2);
  // The second force flag alone switches the option off; it was on in the full point.
  p_.Toggle(2171, 0, false, true, ask, yes, no, "");
  EXPECT_FALSE(p_.RunContingencies);
  EXPECT_TRUE(p_.PutData(1375, "  SolvePowerFlow;  "));
  // Blanks at both ends are trimmed and the semicolon stays.
  EXPECT_EQ(p_.PreScript, "SolvePowerFlow;");
  EXPECT_TRUE(p_.IsFreeTextField(1376, 0));
  // Read-only fields refuse a write.
  EXPECT_FALSE(p_.PutData(254, "1", 1));
  EXPECT_FALSE(p_.PutData(207, "0"));
}

// Every element column's header names its element so that a write at location 0 with the
// header as column text reaches the same element.
TEST_F(TimePointFieldsTest, HeadersNameWhatLocationZeroWritesFind) {
  const test::TProgramCaptions captions;
  // The tie branch measured at its to end and one measured at its from end.
  p_.TieFlows.AddWithSecondObject(c_.line23, c_.buses[1], true, 0, true, 0.1F);
  // Without this second rebuild the branch just added would have no column, and the loop below
  // would pass it by.
  c_.list->RebuildInputUnions();
  // List picks the data list that a write must land in. The lambdas capture nothing, so they
  // convert to this plain function pointer, and they spell out the reference return type because
  // the pointer type demands it.
  struct TRow {
    std::uint16_t Field;
    U Union;
    const TKyCompactDataList& (*List)(const TKyOPFTimePoint&);
  };
  const TRow rows[] = {
      {12, U::Loads, [](const TKyOPFTimePoint& p) -> const TKyCompactDataList& { return p.Loads; }},
      {13, U::Loads, [](const TKyOPFTimePoint& p) -> const TKyCompactDataList& { return p.Loads; }},
      {14, U::GenMW, [](const TKyOPFTimePoint& p) -> const TKyCompactDataList& { return p.GenOutputs; }},
      {95, U::GenMaxMW, [](const TKyOPFTimePoint& p) -> const TKyCompactDataList& { return p.GenMaxMW; }},
      {119, U::LineStatus,
       [](const TKyOPFTimePoint& p) -> const TKyCompactDataList& { return p.BranchStatuses; }},
      {132, U::TieFlows, [](const TKyOPFTimePoint& p) -> const TKyCompactDataList& { return p.TieFlows; }},
      {900, U::AreaLoads, [](const TKyOPFTimePoint& p) -> const TKyCompactDataList& { return p.AreaLoads; }},
      {2496, U::ZoneLoads, [](const TKyOPFTimePoint& p) -> const TKyCompactDataList& { return p.ZoneLoads; }},
  };
  for (const TRow& row : rows) {
    const TKyCompactDataList& u = c_.list->Union(row.Union);
    for (int n = 1; n <= u.Count(); ++n) {
      // Columns count from 1 while ObjectAt counts from 0, hence the n - 1 in the comparisons
      // below.
      const std::string header = WideToUTF8(p_.Class().SGGetColHeader(row.Field, n, &c_.ps));
      SCOPED_TRACE(std::to_string(row.Field) + " " + header);
      bool added = false;
      TKyOPFTimePoint& fresh = *c_.list->AddTimePoint(kTime + n + row.Field, added);
      ASSERT_TRUE(fresh.PutData(row.Field, "1", header, 0));
      const TKyCompactDataList& list = row.List(fresh);
      // Exactly one entry must result; the checks after this read index 0 and need it to exist.
      ASSERT_EQ(list.Count(), 1);
      EXPECT_EQ(list.ObjectAt(0), u.ObjectAt(n - 1));
      // The second object has to agree too, since a tie branch is stored together with the bus
      // where it is measured.
      EXPECT_EQ(list.SecondObjectAt(0), u.SecondObjectAt(n - 1));
    }
  }
  // The load header tells MW from Mvar.
  bool added = false;
  TKyOPFTimePoint& fresh = *c_.list->AddTimePoint(kTime - 1, added);
  // The id says 12 but the header is that of 13, and the header decides: 7 lands in field 13 and
  // field 12 reads 0.0.
  ASSERT_TRUE(fresh.PutData(12, "7", WideToUTF8(p_.Class().SGGetColHeader(13, 1, &c_.ps)), 0));
  EXPECT_EQ(fresh.SGGetField(13, 1, 0, 1), "7.0");
  EXPECT_EQ(fresh.SGGetField(12, 1, 0, 1), "0.0");
  // A column text that names nothing is refused.
  EXPECT_FALSE(fresh.PutData(14, "1", "Gen 99 #1 MW", 0));
}

}  // namespace time_point_fields_test
}  // namespace ky
