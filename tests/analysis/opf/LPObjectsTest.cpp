// The LP objects around the simplex: the variable's fields as grids show and edit them, its
// limits and violations, the variable list's stream with its trace, the step log lines and
// the tableau dump, sensitivities, rows found by their constraint, blended rows and the
// slacks a reset frees.
#include <gtest/gtest.h>

#include "LPTestSupport.h"
#include "analysis/opf/lp/LPFieldTypes.h"
#include "case/LimitCost.h"
#include "foundation/FullMatrix.h"
#include "foundation/KyStream.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace lp_objects_test {

using namespace lp_test_support;

// A slack of the limit builder: -1e10..-10 penalty 100 (lower side), -10..10 free, 10..1e10
// penalty 100.
std::unique_ptr<TLPVariables> OneSlack(double value) {
  // The list comes back rather than the variable: the slack is moved into the list and also holds
  // a pointer to it, so a caller must keep the list alive while it uses Get(1).
  auto list = std::make_unique<TLPVariables>(true);
  // Limits -10 and 10 give three segments and four break points, numbered from 0: -1e10, -10, 10
  // and 1e10. That is why the largest break point is shown as 3 below.
  list->AddLimitVariable(std::make_unique<TLPVariable>(list.get(), KyLPKindSlack, 0, nullptr, 0, value), 1, 100,
                         false, -10, 10, 0, 0, 0, 0, false, nullptr, 0, 0);
  return list;
}

TEST(LPVariableFieldsTest, LimitsAndCostsShowAsGridsShowThem) {
  struct TRow {
    double Value;
    bool Nonbasic;
    std::uint16_t Field;
    const char* Shown;
  };
  // Value picks the segment and so the text. 0 lies inside the free range and shows numbers, while
  // 15 and -15 lie in the penalty segments and show the limit passed. Only 10 sits on a break
  // point.
  const std::vector<TRow> rows = {
      {0, false, KyFieldOPFCNCUp, "    0.00"},
      {15, false, KyFieldOPFCNCUp, "At Max"},
      {-15, false, KyFieldOPFCNCDown, "At Min"},
      {0, false, KyFieldOPFCNMIN, "  -10.00"},
      {0, false, KyFieldOPFCNMAX, "   10.00"},
      {0, false, KyFieldOPFCNUpRange, "   10.00"},
      {10, true, KyFieldOPFCNUpRange, "At Max"},
      {-10, true, KyFieldOPFCNDownRange, "At Min"},
      {0, false, KyFieldOPFCNAtBreakPoint, "NO "},
      {10, false, KyFieldOPFCNAtBreakPoint, "YES"},
      {0, false, KyFieldOPFCNMaxBreakPoint, "       3"},
      {0, false, KyFieldLPVarIsSlave, "NO "},
  };
  for (const TRow& r : rows) {
    auto list = OneSlack(r.Value);
    TLPVariable& v = *list->Get(1);
    // The range rows at 10 and -10 need a nonbasic variable: it leaves the basis (position 0) and
    // takes the first nonbasic position.
    if (r.Nonbasic) {
      v.SetBasisPosition(0);
      v.SetNonBasicPosition(1);
    }
    // Each row has a fresh slack whose value and basis state were only just set, so the rooms are
    // worked out before a field is read.
    v.ComputeRooms();
    EXPECT_EQ(v.SGGetField(r.Field, 0, 8, 2), r.Shown) << r.Field << " at " << r.Value;
  }
  // A variable whose real range is open shows the infinities.
  TLPVariable open(nullptr, 0, 0, nullptr, 1, 0.0);
  open.AddSegment(false, false, 1, -KyLPInfinity, KyLPInfinity);
  // The text is nine characters although the width asked for is 8, so an infinity must not be cut
  // to fit the column.
  EXPECT_EQ(open.SGGetField(KyFieldOPFCNMIN, 0, 8, 2), "-Infinity");
  EXPECT_EQ(open.SGGetField(KyFieldOPFCNMAX, 0, 8, 2), "Infinity");
  // The reduced-cost notes at the limits.
  auto list = OneSlack(15);
  // The extended text spells out what the plain field shortens to "At Max"; both depend on 15
  // lying above the limit of 10.
  EXPECT_EQ(list->Get(1)->SGGetFieldExtended(KyFieldOPFCNReducedCostUp, 0, 8, 2), "Variable is at its maximum limit");
  EXPECT_TRUE(list->Get(1)->IsFieldAtLimit(KyFieldOPFCNCUp, 0));
}

TEST(LPVariableFieldsTest, EditsKeepTheValueWhenTheTextIsNoNumber) {
  auto list = OneSlack(2);
  TLPVariable& v = *list->Get(1);
  v.SetOffset(1.0F);
  EXPECT_TRUE(v.PutData(KyFieldOPFCNValue, "5"));
  // The offset separates the shown value from the stored one: 5 typed, less the offset 1, stores
  // 4.
  EXPECT_DOUBLE_EQ(v.Value(), 4);
  // A text that is no number writes the stored value back through FromDisplay.
  EXPECT_TRUE(v.PutData(KyFieldOPFCNValue, "abc"));
  // The stored 4 is taken as if it had been typed, so the offset comes off once more: 4 - 1 = 3.
  EXPECT_DOUBLE_EQ(v.Value(), 3);
  EXPECT_TRUE(v.PutData(KyFieldOPFCNBreakPoint, "2"));
  EXPECT_TRUE(v.PutData(KyFieldOPFCNBreakPoint, "x"));
  // The offset plays no part in a break point: "2" stores 2, and the text that is no number leaves
  // it there.
  EXPECT_EQ(v.GetBreakPoint(), 2);
  EXPECT_TRUE(v.PutData(KyFieldOPFCNEligible, "NO"));
  EXPECT_FALSE(v.Eligible());
  EXPECT_EQ(v.EnterAuthorityLevel(KyFieldOPFCNEligible, 0), KyAuthorityEditable);
  EXPECT_EQ(v.EnterAuthorityLevel(KyFieldOPFCNValue, 0), KyAuthorityKeyField);
}

TEST(LPVariableLimitsTest, ViolationsAndTheirPenaltiesAddUpAcrossArtificialSegments) {
  TLimitCostList curve;
  curve.push_back(std::make_unique<TLimitCost>(100.0F, 50.0F));
  curve.push_back(std::make_unique<TLimitCost>(120.0F, 500.0F));
  TLPVariables list;
  // The curve is in percent of the 200 given here. From 100% to 120% is a width of 40, so the cost
  // is 50 from 100 to 140 and 500 beyond, mirrored below -100. The value 160 starts 60 past the
  // limit.
  TLPVariable& s = *list.AddLimitVariable(std::make_unique<TLPVariable>(&list, KyLPKindSlack, 0, nullptr, 0, 160.0),
                                          1, 0, false, -100, 100, 0, 0, 0, 200, true, &curve, 0, 0);
  double penalty = 0;
  EXPECT_TRUE(s.IsViolating());
  EXPECT_DOUBLE_EQ(s.Violation(false, penalty), 60);
  // Each segment charges only for the part of the violation inside it: 40 units from 100 to 140 at
  // 50, then 20 units from 140 to 160 at 500, which makes 12000.
  EXPECT_DOUBLE_EQ(penalty, 50 * 40 + 500 * 20);
  EXPECT_TRUE(s.AtMax(true));
  s.SetValue(s.LocateBreakPoint(-120, 0));
  // A violation is a size without sign: -120 is 20 below -100, all of it in the cheaper segment
  // that reaches down to -140.
  EXPECT_DOUBLE_EQ(s.Violation(false, penalty), 20);
  EXPECT_DOUBLE_EQ(penalty, 50 * 20);
  EXPECT_TRUE(s.AtMin(true));
  // On the limit itself, with the free range below: no violation.
  s.SetValue(s.LocateBreakPoint(100, 1e-9));
  EXPECT_FALSE(s.IsViolating());
  EXPECT_DOUBLE_EQ(s.Violation(false, penalty), 0);
  // Raising the lower limit moves the segments below it with it.
  EXPECT_DOUBLE_EQ(s.RaiseLowerLimit(5), 5);
  // Break point 2 is the lower limit, -100 + 5. Break point 1 shifts by the same 5, from -140 to
  // -135, so the penalty segment between them keeps its width of 40.
  EXPECT_DOUBLE_EQ(s.BreakPointValue(2), -95);
  EXPECT_DOUBLE_EQ(s.BreakPointValue(1), -135);
  EXPECT_DOUBLE_EQ(s.LowerUpperLimit(5), 5);
  EXPECT_DOUBLE_EQ(s.BreakPointValue(3), 95);
  bool zero = true;
  // The free range is now -95 to 95, 190 wide, so the penalty segment from -135 to -95 sets the
  // minimum. The flag goes in as true to prove that the call itself clears it.
  EXPECT_DOUBLE_EQ(s.MinSegmentWidth(true, zero), 40);
  EXPECT_FALSE(zero);
}

TEST(LPVariableKeyTest, KeysCompareByKindCodeIntegersAndTextWithoutCase) {
  TLPVariables list;
  auto x = std::make_unique<TKeyedVariable>(&list, 3, 20, 0.0);
  const TKeyedVariable& v = *x;
  list.Add(std::move(x));
  EXPECT_EQ(v.CompareKey(3, 1, 20, 0, ""), 0);
  // The sign tells how the variable stands to the key passed in: its kind 3 is above 2, so 1;
  // below, its integer 20 is under 21, so -1.
  EXPECT_EQ(v.CompareKey(2, 1, 20, 0, ""), 1);
  EXPECT_EQ(v.CompareKey(3, 1, 21, 0, ""), -1);
  // The code is compared before the integer: code 1 against 0 decides for the variable although 20
  // is less than 99.
  EXPECT_EQ(v.CompareKey(3, 0, 99, 0, ""), 1);
  TLPVariable named(&list, 0, 0, nullptr, 2, 0.0);
  EXPECT_EQ(named.CompareKey(0, 0, 0, 0, ""), 0);
}

TEST(LPVariableListTest, TheListStreamKeepsVariablesTypesAndTheTrace) {
  const TLPSpec spec = RandomLP(3, 8, true);
  TBuiltLP lp = Build(spec);
  // Tracing has to be on before Solve, since the solve is what fills the trace compared below.
  lp.Variables->SetTraceMode(1);
  ASSERT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
  // More than two entries are needed because entry 2 is read from both traces further down.
  ASSERT_GT(lp.Variables->Trace().Count(), 2);
  for (const bool slacks : {true, false}) {
    TKyMemoryStream stream;
    ASSERT_TRUE(lp.Variables->SaveToStream(stream, 6, 0, slacks));
    // Saving leaves the position behind the last byte, so the stream is rewound before it is read.
    stream.SetPosition(0);
    TLPVariables read;
    std::string error;
    ASSERT_TRUE(read.LoadFromStream(stream, 6, nullptr, &error)) << error;
    // Nothing may be left over: the reader has to consume exactly what the writer produced, with
    // or without slacks.
    EXPECT_EQ(stream.Remaining(), 0);
    EXPECT_EQ(read.Count(), slacks ? lp.Variables->Count() : lp.Structurals);
    for (int j = 1; j <= read.Count(); ++j) {
      // The same j fits both lists even when slacks are left out, because the structurals are
      // numbered first. Values are compared exactly, as the stream must not round them.
      EXPECT_EQ(read.Get(j)->Value(), lp.Variables->Get(j)->Value());
      EXPECT_EQ(read.Get(j)->SegmentCount(), lp.Variables->Get(j)->SegmentCount());
    }
    EXPECT_EQ(read.TraceMode(), 1);
    ASSERT_EQ(read.Trace().Count(), lp.Variables->Trace().Count());
    double a = 0;
    double b = 0;
    EXPECT_EQ(read.Trace().TraceValueAt(2, 1, a), lp.Variables->Trace().TraceValueAt(2, 1, b));
    EXPECT_EQ(a, b);
    // Cut short, the list refuses and stays empty.
    std::vector<std::uint8_t> cut = stream.Bytes();
    cut.resize(cut.size() / 2);
    TKyMemoryStream shortStream(cut);
    // The load goes into the list that was just filled, so a count of 0 also shows that a failed
    // load drops the earlier contents.
    EXPECT_FALSE(read.LoadFromStream(shortStream, 6, nullptr, &error));
    EXPECT_EQ(read.Count(), 0);
  }
}

TEST(LPLogTest, StepsAndTheDumpGoToTheLog) {
  test::TProgramCaptions captions;
  test::TRecordingLog log;
  TLPSpec spec;
  // The cost of x falls by 2 per unit up to 1 and by 1 per unit up to 10. With x + slack = 5, x
  // first moves from 0 to 1 while the slack stays basic, then on to 5, where the slack reaches 0
  // and leaves the basis.
  spec.Variables = {{{{-2, 0, 1}, {-1, 1, 10}}, 0, "x"}};
  spec.Rows = {{{{1, 1.0}}, 5, 0, 10}};
  TBuiltLP lp = Build(spec);
  ASSERT_EQ(lp.Tableau->Solve(&log, false, true, false), KyLPStatusSolved);
  EXPECT_TRUE(log.Has("Variable x moves between breakpoints from   0.0000 to   1.0000; basis unchanged."));
  EXPECT_TRUE(log.Has("exits with value"));
  EXPECT_TRUE(log.Has("; variable x enters with value"));
  // Without logging the steps say nothing.
  test::TRecordingLog quiet;
  TBuiltLP silent = Build(spec);
  // The log is still passed to Solve, so the switch on the tableau alone must keep it empty.
  silent.Tableau->SetLogEnabled(false);
  ASSERT_EQ(silent.Tableau->Solve(&quiet, false, true, false), KyLPStatusSolved);
  EXPECT_TRUE(quiet.lines.empty());
  lp.Tableau->DumpToLog(&log);
  EXPECT_TRUE(log.Has("Full LP tableau follows"));
  // The last line of the dump is the single row: the coefficients of x and its slack, then the
  // right-hand side 5.
  EXPECT_EQ(log.lines.back(), "   1.0000   1.0000   5.0000");
}

TEST(LPTableauTest, SensitivityIsTheNegatedEnteringColumnInBasisTerms) {
  const TLPSpec spec = RandomLP(21, 15, false);
  TBuiltLP lp = Build(spec);
  ASSERT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
  TKyFullMatrix inverse;
  ASSERT_TRUE(lp.Tableau->FillBasisInverse(inverse));
  const int m = lp.Tableau->RowCount();
  for (int j : {1, 4, 9}) {
    ASSERT_TRUE(lp.Tableau->ComputeSensitivity(j, true));
    // The vector belongs to the tableau, so it is fetched again after each ComputeSensitivity.
    const TKyDVector& s = *lp.Tableau->SensitivityVector();
    for (int i = 1; i <= m; ++i) {
      double expected = 0;
      // Entry i is minus row i of the basis inverse times column j, so i counts basis positions
      // while k counts tableau rows.
      for (int k = 1; k <= m; ++k) expected -= inverse.GetValue(i, k) * lp.Tableau->GetRow(k)->Coefficient(j);
      EXPECT_NEAR(s.Get(i), expected, 1e-10);
    }
  }
  // The inverse entries the row grids show are the same numbers.
  EXPECT_NEAR(lp.Tableau->BasisInverseEntry(3, 5), inverse.GetValue(3, 5), 1e-12);
  // Rows count from 1; row 0 gives 0 instead of failing.
  EXPECT_EQ(lp.Tableau->BasisInverseEntry(0, 1), 0.0);
}

TEST(LPTableauTest, RowsByConstraintBlendsActivityAndAResetThatFreesSlacks) {
  // Both objects are declared ahead of the LP so that they outlive it, as the constraints refer to
  // them by pointer.
  TKyObject line;
  TKyObject other;
  TLPSpec spec;
  spec.Variables = {{{{1, 0, 10}}, 2, "x"}, {{{1, 0, 10}}, 3, "y"}};
  spec.Rows = {{{{1, 1.0}, {2, 2.0}}, 8, -1, 1}, {{{1, 1.0}}, 2, -1, 1}};
  TBuiltLP lp = Build(spec);
  // Constraints on two rows: kind 3 on line, kind 5 on other; then a second on line.
  auto row = std::make_unique<TLPTabRow>(lp.Tableau.get(), false, 0.0, std::make_unique<TLPConstraint>(3, &line, nullptr, nullptr));
  lp.Tableau->AddRow(std::move(row), false);
  row = std::make_unique<TLPTabRow>(lp.Tableau.get(), false, 0.0, std::make_unique<TLPConstraint>(5, &other, nullptr, nullptr));
  lp.Tableau->AddRow(std::move(row), false);
  row = std::make_unique<TLPTabRow>(lp.Tableau.get(), false, 0.0, std::make_unique<TLPConstraint>(7, &line, nullptr, nullptr));
  lp.Tableau->AddRow(std::move(row), false);
  // Rows 3 and 5 both belong to line. Without the kind filter the later one is found.
  EXPECT_EQ(lp.Tableau->FindRow(0, &line, nullptr, false, false), 5);
  // With the filter on, bit n of the mask admits kind n: bit 3 picks row 3, while bit 4 matches no
  // constraint on line and gives 0.
  EXPECT_EQ(lp.Tableau->FindRow(std::uint64_t{1} << 3, &line, nullptr, true, false), 3);
  EXPECT_EQ(lp.Tableau->FindRow(std::uint64_t{1} << 4, &line, nullptr, true, false), 0);

  // Activity: x = 2, y = 3 give 8 and 2 in the first two rows (the slacks hold 0 there).
  TKyDVector activity = TKyDVector::CreateFilled(lp.Tableau->RowCount());
  // Variables 3 and 4 are the slacks of the first two rows. At zero they add nothing, which leaves
  // 2 + 2 * 3 = 8 and 2.
  lp.Variables->Get(3)->SetValue(0);
  lp.Variables->Get(4)->SetValue(0);
  lp.Tableau->RowActivity(activity);
  EXPECT_EQ(activity.Get(1), 8);
  EXPECT_EQ(activity.Get(2), 2);

  // Blending half-way to the variables' row coefficients; slacks keep theirs.
  lp.Variables->Get(1)->SetRowCoefficient(3.0F);
  lp.Variables->Get(2)->SetRowCoefficient(0.0F);
  lp.Variables->Get(3)->SetRowCoefficient(9.0F);
  lp.Tableau->BlendRow(1, *lp.Variables, 0.5);
  // Half of the old and half of the new coefficient: (1 + 3) / 2 = 2 for x and (2 + 0) / 2 = 1 for
  // y. The slack would come to 5 if its planted 9 were blended in.
  EXPECT_EQ(lp.Tableau->GetRow(1)->Coefficient(1), 2.0);
  EXPECT_EQ(lp.Tableau->GetRow(1)->Coefficient(2), 1.0);
  EXPECT_EQ(lp.Tableau->GetRow(1)->Coefficient(3), 1.0);

  // A reset that frees slacks leaves the two structurals, numbered as before.
  lp.Tableau->Reset(true);
  EXPECT_EQ(lp.Tableau->RowCount(), 0);
  ASSERT_EQ(lp.Variables->Count(), 2);
  EXPECT_EQ(lp.Variables->Get(2)->Name(), "y");
  EXPECT_EQ(lp.Variables->Get(2)->Index(), 2);
  // With the rows gone, a column head left in place would lead to elements of rows that no longer
  // exist.
  EXPECT_EQ(lp.Variables->Get(1)->ColumnHead(), nullptr);
}

}  // namespace lp_objects_test
}  // namespace ky
