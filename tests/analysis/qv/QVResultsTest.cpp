// QV curves as results: the summary values and their reset values, the texts of a curve, the
// QVPoints block (4- and 6-value lines, others skipped, a bad number ending the block), the
// QVCurve section of an auxiliary file read back, the individual file's name, and a curve's
// copy for a node bus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/qv/QVObjectTypes.h"
#include "analysis/qv/QVResultFiles.h"
#include "analysis/qv/QVTestCases.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/LocaleSettings.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "support/TestTempPath.h"

namespace ky {
namespace qv_results_test {

using qv_test_cases::TTwoBus;

// Fixture for curves filled by hand: no test here runs a power flow, so the expected numbers
// follow from the points each test adds itself.
class QVResults : public ::testing::Test {
 protected:
  // GoogleTest calls this once, before the first fixture of the suite is built, so the
  // registration is in place for every test.
  static void SetUpTestSuite() { RegisterQVObjectTypes(); }
  // Each call adds a further curve, even for a bus and contingency that already have one. The
  // tests rely on this when they hold two base-case curves of bus 2 side by side.
  TQVResultListContainer& Curve(TCtgRec* ctg = nullptr) { return *AddQVResult(*c_.Bus2, ctg); }
  // Members are destroyed in reverse order, so the case goes first, while the options guard and
  // the captions still exist.
  test::TProgramCaptions captions_;
  qv_test_cases::TOptionsGuard options_;
  TTwoBus c_;
};

// The vitals of a curve, one row per field: reset value of an empty curve, and value after
// the points (1.05, 2), (1.0, -1), (0.9, -1), (0.8, 3) with base (V 1.0, Q_sync 0.5, Q_tot 7).
struct TVitalRow {
  std::uint16_t Field;
  const char* Name;
  // A searched maximum starts at -9999.9 and a searched minimum at 9999.9, so that the first real
  // point replaces it. The Q values that merely accompany an extreme voltage start at 0.
  float Reset;
  float Computed;
};

// The two points with Q_sync -1 form the tie. The one at 1.0 pu was added first, so it gives VQmin
// 1.0 and Qinj_min 11. Qinj_min is therefore the Q_tot at the point of lowest Q_sync, not the
// lowest Q_tot, which would be 10.
TEST_F(QVResults, VitalsTakeTheirResetValuesAndTheFirstOfEqualPoints) {
  const std::vector<TVitalRow> rows = {
      {535, "qv_Vmax", -9999.9F, 1.05F}, {536, "qv_QVmax", 0, 2},       {1146, "Qinj_Vmax", 0, 12},
      {537, "qv_VQ0", 1.0F, 1.0F},       {538, "qv_Q0", 0.5F, 0.5F},    {1147, "Qinj_0", 7, 7},
      {539, "qv_VQmin", 0, 1.0F},        {540, "qv_Qmin", 9999.9F, -1}, {1148, "Qinj_min", 9999.9F, 11},
      {541, "qv_Vmin", 9999.9F, 0.8F},   {542, "qv_QVmin", 0, 3},       {1149, "Qinj_Vmin", 0, 13}};
  TQVResultListContainer& empty = Curve();
  // The arguments are Q_sync, Q_tot and V of the base point, then the four reserves. VQ0, Q0 and
  // Qinj_0 come from here and not from the points: the full curve keeps Q0 at 0.5 although its
  // point at 1.0 pu has Q_sync -1.
  empty.SetBaseValues(0.5F, 7, 1.0F, 0, 0, 0, 0);
  empty.ComputeVitals();
  TQVResultListContainer& full = Curve();
  full.SetBaseValues(0.5F, 7, 1.0F, 0, 0, 0, 0);
  // The argument order is Q_sync, Q_tot, V, Q_res, so the voltage comes third, unlike in the text
  // lines, where it leads.
  full.AddPoint(true, 2, 12, 1.05F, 0);
  full.AddPoint(true, -1, 11, 1.0F, 0);
  full.AddPoint(true, -1, 10, 0.9F, 0);
  full.AddPoint(true, 3, 13, 0.8F, 0);
  full.ComputeVitals();
  for (const TVitalRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // Starts as true so that the check below proves GetVital clears the flag itself.
    bool missing = true;
    EXPECT_FLOAT_EQ(empty.GetVital(row.Field, missing), row.Reset);
    EXPECT_FALSE(missing);
    EXPECT_FLOAT_EQ(full.GetVital(row.Field, missing), row.Computed);
    EXPECT_EQ(KyObjectFieldVariableName(row.Field, 0), row.Name);
  }
  // Any other field is the bus's.
  EXPECT_EQ(TrimCopy(full.FieldText(qvfield::BusNum, 0, 5, 0)), "2");
  EXPECT_EQ(full.FieldValue(qvfield::BusNum, 0), 2.0);
  EXPECT_EQ(full.FieldText(qvfield::CaseName, 0, 0, 0), "BASECASE");
  // A text that does not read keeps the value; a number sets it.
  EXPECT_TRUE(full.PutField(qvfield::Qmin, 0, "abc"));
  // PutField returned true for the unreadable text as well, so its result does not tell whether
  // the value changed; only reading the field back does.
  EXPECT_EQ(full.FieldValue(qvfield::Qmin, 0), -1.0);
  EXPECT_TRUE(full.PutField(qvfield::Qmin, 0, "-2.5"));
  EXPECT_EQ(full.FieldValue(qvfield::Qmin, 0), -2.5);
  // Width 9 with one decimal: -9999.9 takes seven characters and gets two leading blanks, 9999.9
  // takes six and gets three.
  EXPECT_EQ(empty.FieldText(535, 0, 9, 1), "  -9999.9");
  EXPECT_EQ(empty.FieldText(541, 0, 9, 1), "   9999.9");
}

TEST_F(QVResults, TheTextsOfACurveUseTheirExactHeadersAndPoints) {
  TQVResultListContainer& curve = Curve();
  curve.AddPoint(true, -12.5F, -10.25F, 1.0F, 3.0F);
  const std::vector<std::string> text = QVCurveTextLines(curve);
  ASSERT_EQ(text.size(), 4U);
  EXPECT_EQ(text[0], c_.Bus2->whoAmI(2, 0));
  EXPECT_EQ(text[1], "V(PU), Q(MVR), Q_shunt(MVR), Q_tot(MVR), Q_res(MVR), Q_tot_res(MVR)");
  // Only Q_sync, Q_tot, V and Q_res were given. Q_shunt is Q_tot - Q_sync = -10.25 + 12.5 = 2.25,
  // and Q_tot_res is Q_tot + Q_res = -10.25 + 3 = -7.25.
  EXPECT_EQ(text[2], " 1.0000, -12.5000,  2.2500, -10.2500,  3.0000, -7.2500");
  EXPECT_EQ(text[3], "");
  const std::vector<std::string> results = QVCurveResultLines(curve);
  EXPECT_EQ(results[0], c_.Bus2->whoAmI(7, 0));
  // The results file differs from the single-curve text in two places, the description of the bus
  // and the second column's name, Q_sync instead of Q. The point lines are the same.
  EXPECT_EQ(results[1], "V(PU), Q_sync(MVR), Q_shunt(MVR), Q_tot(MVR), Q_res(MVR), Q_tot_res(MVR)");
  EXPECT_EQ(results[2], text[2]);
  // A curve without points: description, header, empty line.
  EXPECT_EQ(QVCurveTextLines(Curve()).size(), 3U);
  // Texts use '.' whatever the locale says, with or without the fixed format.
  {
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    comma.ThousandSeparator = '.';
    // The settings hold until the end of this block, so the checks after it run under the previous
    // ones again.
    TScopedFormatSettings scoped(comma);
    EXPECT_EQ(QVCurveTextLines(curve)[2], text[2]);
    EXPECT_EQ(curve.PointAt(0)->GetFieldText(qvfield::QSync, 0, false), "-12.5000");
  }
  // A point made without values holds -9999.9 everywhere.
  const TQVResultObject* invalid = curve.AddPoint(false, 1, 2, 3, 4);
  // The flag false wins over the numbers passed with it: the 3 given as voltage and the 4 given as
  // Q_res are both dropped.
  EXPECT_FLOAT_EQ(invalid->GetFieldValue(qvfield::V, 0), -9999.9F);
  EXPECT_FLOAT_EQ(invalid->GetFieldValue(qvfield::QRes, 0), -9999.9F);
  EXPECT_EQ(curve.whoAmI(), "**BUS** " + c_.Bus2->whoAmI(7, 0) + ",**CASE** BASECASE");
}

TEST_F(QVResults, PointsBlocksTakeFourAndSixValueLinesAndSkipOthers) {
  const std::vector<std::string> lines = {
      "// V(PU), Q(MVR), Q_shunt(MVR), Q_tot(MVR), Q_res(MVR), Q_tot_res(MVR)",
      " 1.0500, 20.0000, 1.0000, 21.0000",                    // 4 values: Q_res 0
      "",                                                     // skipped
      " 1.0000, 0.0000, 0.5000, 0.5000, -3.0000, -2.5000",    // 6 values
      " 0.9000, -5.0000, 0.0000, -5.0000, 1.0000",            // 5 values: skipped
      "</subdata>"};
  TQVResultListContainer& curve = Curve();
  TSubDataLineList source(lines);
  // A line with the wrong number of values is no error: the five-value line is passed over and the
  // block still reads as true. The end tag is accepted in lower case.
  ASSERT_TRUE(ReadQVPointsSubData(curve, source, nullptr));
  ASSERT_EQ(curve.PointCount(), 2);
  EXPECT_FLOAT_EQ(curve.PointV(0), 1.05F);
  EXPECT_FLOAT_EQ(curve.PointQsync(0), 20);
  EXPECT_FLOAT_EQ(curve.PointQtot(0), 21);
  EXPECT_FLOAT_EQ(curve.PointAt(0)->QRes, 0);
  EXPECT_FLOAT_EQ(curve.PointAt(1)->QRes, -3);
  EXPECT_FLOAT_EQ(curve.PointQtotRes(1), -2.5F);

  // A number that does not read ends the block with false and a red log line.
  const std::vector<std::string> bad = {" 1.0, abc, 0, 0", " 0.9, 1, 0, 1", "</SUBDATA>"};
  TSubDataLineList badSource(bad);
  test::TCountingLog log;
  EXPECT_FALSE(ReadQVPointsSubData(curve, badSource, &log));
  EXPECT_EQ(log.lines, 1);
  // Still the two points of the first block: the failed read neither clears what the curve held
  // nor goes on to the valid line at 0.9 pu.
  EXPECT_EQ(curve.PointCount(), 2);
}

TEST_F(QVResults, TheQVCurveSectionReadsBackEqual) {
  // The quotes in the name make the section carry a contingency name with its own delimiter
  // inside, and the reader must still match it to this record.
  TCtgRec* ctg = c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("Line \"A\" out", &c_.ps));
  TQVResultListContainer& base = Curve();
  base.SetBaseValues(0.25F, 1.5F, 1.0F, 0, 0, 0, 0);
  base.AddPoint(true, 20, 21, 1.05F, 0);
  base.AddPoint(true, 0.25F, 1.5F, 1.0F, -3);
  base.AddPoint(true, -40.125F, -39, 0.6F, 2);
  base.ComputeVitals();
  TQVResultListContainer& outage = Curve(ctg);
  // This curve has no points, so the flag is all that is checked for it after the round trip.
  outage.SetDiverged(true);
  const std::vector<std::string> lines = WriteQVCurvesAux({&base, &outage}, ',');
  ASSERT_GE(lines.size(), 4U);
  EXPECT_EQ(lines[0], "DATA (QVCurve, [BusNum,CaseName,qv_VQ0,qv_Q0,qv_Vmax,qv_QVmax,qv_VQmin,qv_Qmin,qv_Vmin,"
                      "qv_QVmin,Qinj_Vmax,Qinj_0,Qinj_min,Qinj_Vmin])");

  // Texts are kept instead of references, because the curves themselves are freed before the
  // section is read.
  std::vector<std::string> pointsBefore, fieldsBefore;
  for (int i = 0; i < base.PointCount(); ++i) pointsBefore.push_back(base.PointAt(i)->GetDescription());
  for (const auto& [field, location] : TQVResultListContainer::FileFormatFields())
    fieldsBefore.push_back(base.FieldText(field, location, 9, 4));

  // With the old curves gone, whatever is found below can only come from the text.
  c_.Bus2->FreeQVResults();
  EXPECT_EQ(ReadQVCurvesAux(lines, c_.ps, nullptr), 2);
  const TQVResultListContainer* back = FindQVResult(*c_.Bus2, nullptr);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->PointCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back->PointAt(i)->GetDescription(), pointsBefore[static_cast<std::size_t>(i)]);
  // Walks the fields in the same order as the loop that filled fieldsBefore, so the index alone
  // pairs old and new text.
  std::size_t k = 0;
  for (const auto& [field, location] : TQVResultListContainer::FileFormatFields())
    EXPECT_EQ(back->FieldText(field, location, 9, 4), fieldsBefore[k++]) << field;
  const TQVResultListContainer* backOutage = FindQVResult(*c_.Bus2, ctg);
  ASSERT_NE(backOutage, nullptr);
  EXPECT_TRUE(backOutage->Diverged());
}

TEST_F(QVResults, TheIndividualFileIsNamedSafelyAlwaysEndsInTxtAndReadsBack) {
  c_.Bus2->SetName("A/B:C*?");
  TCtgRec* ctg = c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("N-1 <x>", &c_.ps));
  TQVResultListContainer& curve = Curve(ctg);
  const std::string name = QVIndividualFileName(curve, "/data/qv", "", ".txt");
  const std::string file = std::filesystem::path(name).filename().string();
  EXPECT_EQ(name.substr(0, 9), "/data/qv/");
  EXPECT_EQ(file.substr(file.size() - 4), ".txt");
  // Only the file part is searched, since the folder part rightly holds slashes. The bus name
  // brings / : * ? and the contingency name < and >.
  for (char ch : std::string("/\\:*?\"<>|")) EXPECT_EQ(file.find(ch), std::string::npos) << ch;

  const std::filesystem::path dir = test::UniqueTempPath("qvfiles");
  std::filesystem::create_directories(dir);
  curve.AddPoint(true, 1, 2, 1.01F, 0.5F);
  curve.AddPoint(true, -1, -2, 0.99F, -0.5F);
  curve.ComputeVitals();
  std::string error;
  ASSERT_TRUE(WriteQVIndividualFile(curve, dir.string(), error)) << error;
  // The name is built from the curve and the folder alone, which is how a curve whose points were
  // freed can find its file again.
  EXPECT_TRUE(std::filesystem::exists(QVIndividualFileName(curve, dir.string(), "", ".txt")));
  curve.FreePoints();
  // The points block of a curve whose points were freed comes from its file.
  const std::vector<std::string> block = WriteQVPointsSubData(curve, 2, dir.string());
  // Two points, the opening and closing tags, and one line between the opening tag and the first
  // point.
  ASSERT_EQ(block.size(), 5U);
  EXPECT_EQ(block[0], "  <SUBDATA QVPoints>");
  EXPECT_EQ(block[2], "   " + std::string(" 1.0100,  1.0000,  1.0000,  2.0000,  0.5000,  2.5000"));
  // Writing the block from the file does not load the points back into the curve; only the
  // explicit read below does.
  EXPECT_EQ(curve.PointCount(), 0);
  ASSERT_TRUE(ReadQVIndividualFile(curve, dir.string(), error)) << error;
  EXPECT_EQ(curve.PointCount(), 2);
  std::filesystem::remove_all(dir);
}

TEST_F(QVResults, ACopyForANodeBusKeepsThePointsButNotTheReserves) {
  TQVResultListContainer& curve = Curve();
  curve.SetBaseValues(1, 2, 1.0F, 10, 20, 30, 40);
  curve.AddPoint(true, 1, 2, 1.0F, 0);
  curve.ComputeVitals();
  TQVResultListContainer& copy = *AddQVResult(*c_.ps.GetBusByNumber(1), nullptr);
  copy.Assign(curve);
  EXPECT_EQ(copy.PointCount(), 1);
  // Locations count from 0, so location 2 is the third of 10, 20, 30, 40. The source keeps its
  // reserves while the copy reads 0 at all four.
  EXPECT_FLOAT_EQ(curve.Reserve(2), 30);
  for (int location = 0; location < 4; ++location) EXPECT_EQ(copy.FieldValue(qvfield::QRes, location), 0.0);
  bool missing = true;
  // The base values do travel with the copy: 2 is the Q_tot given to SetBaseValues.
  EXPECT_FLOAT_EQ(copy.GetVital(qvfield::Qinj0, missing), 2);
  // One curve at bus 2 and its copy at bus 1; the list covers the whole case.
  EXPECT_EQ(CaseQVCurves(c_.ps).size(), 2U);
  ClearQVResults(c_.ps);
  EXPECT_FALSE(HasQVResults(c_.ps));
}

}  // namespace qv_results_test
}  // namespace ky
