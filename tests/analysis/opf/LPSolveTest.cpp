// Solving beyond one cold solve: rows appended to a solved tableau, the solve statuses and
// what each leaves behind, and the warm start of a rebuilt LP from the keys of the last
// basis.
#include <gtest/gtest.h>

#include <numeric>

#include "LPTestSupport.h"
#include "foundation/FullMatrix.h"
#include "network/ElementUnitHelpers.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace lp_solve_test {

using namespace lp_test_support;

// ---------------------------------------------------------------------------------------
// Rows appended to a solved tableau

// Appends a row the way the OPF does: the variables' row coefficients, a slack basic in the
// new row, the bordered inverse, the columns relinked.
void AppendRow(TBuiltLP& lp, const TRowSpec& r) {
  TLPVariables& list = *lp.Variables;
  // Cleared first, because a coefficient left on a variable from an earlier row would count in
  // this one.
  for (int j = 1; j <= list.Count(); ++j) list.Get(j)->SetRowCoefficient(0.0F);
  double activity = 0;
  for (const auto& [j, a] : r.Coefficients) {
    list.Get(j)->SetRowCoefficient(static_cast<float>(a));
    // The activity uses the coefficient after its rounding to float, the same number the variable
    // holds, so the slack value Rhs - activity closes the row at the present values. With the
    // unrounded double, 0.1 at a value of 5 would already be off by about 7e-9.
    activity += static_cast<double>(static_cast<float>(a)) * list.Get(j)->Value();
  }
  // Taken before AddRow, so the new row is the count plus one: on a 60-row tableau the first
  // appended row is 61.
  const int rowNumber = lp.Tableau->RowCount() + 1;
  auto slack = std::make_unique<TLPVariable>(&list, KyLPKindSlack, 0, nullptr, 0, r.Rhs - activity);
  TLPVariable* s = list.AddLimitVariable(std::move(slack), rowNumber, r.Penalty, false, r.Lower, r.Upper,
                                         r.Steps, r.StepWidth, 0.3, 0, false, nullptr, 0, 0);
  // Unlike AddRowTo, nothing is put into the row with Append; its coefficients are those staged on
  // the variables above.
  auto row = std::make_unique<TLPTabRow>(lp.Tableau.get(), false, r.Rhs, nullptr);
  TLPTabRow* added = row.get();
  ASSERT_TRUE(lp.Tableau->AddRow(std::move(row), true));
  added->SetSlackIndex(s->Index());
  added->SetBasicVariable(s->Index());
  // A nonbasic position of 0 marks a variable that is in the basis.
  s->SetNonBasicPosition(0);
  // The slack has to be the row's basic variable by now. With old basis B and the new row r over
  // its basic variables, the grown basis is [B 0; r 1] and its inverse [B^-1 0; -r B^-1 1], so no
  // full inversion is needed. For B = 2 and r = 3 the new bottom row is -1.5, 1.
  lp.Tableau->ExtendInverse();
  lp.Tableau->RebuildColumns();
  for (int j = 1; j <= list.Count(); ++j) list.Get(j)->SetRowCoefficient(0.0F);
}

// Rows that cut the solution of the seeded LP: float coefficients, as the row builder
// keeps them.
std::vector<TRowSpec> CuttingRows(const TLPSpec& spec, int count) {
  std::vector<TRowSpec> rows;
  // A fixed seed, so each run of the test appends the same rows.
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> pick(1, static_cast<int>(spec.Variables.size()));
  std::uniform_real_distribution<double> value(-2, 2);
  for (int k = 0; k < count; ++k) {
    TRowSpec r;
    std::vector<int> used;
    // Draws four different variables by rejection. The spec must have at least four, or the loop
    // never ends.
    while (used.size() < 4) {
      const int j = pick(rng);
      if (std::find(used.begin(), used.end(), j) == used.end()) used.push_back(j);
    }
    std::sort(used.begin(), used.end());
    // Rounded to float here already, so that a fresh build, which takes these doubles as they are,
    // gets exactly the coefficients AppendRow stages.
    for (int j : used) r.Coefficients.emplace_back(j, static_cast<float>(value(rng)));
    r.Rhs = value(rng);
    // The slack is free within 0.5 either way: with Rhs 1.2, an activity from 0.7 to 1.7 costs
    // nothing, and beyond that the default penalty of 1000 applies.
    r.Lower = -0.5;
    r.Upper = 0.5;
    rows.push_back(r);
  }
  return rows;
}

TEST(LPRowAppendTest, AppendedRowsGiveTheFreshSolutionAndTheBorderedInverseIsExact) {
  const TLPSpec spec = RandomLP(2024, 60, false);
  TBuiltLP lp = Build(spec);
  ASSERT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
  const std::vector<TRowSpec> rows = CuttingRows(spec, 5);

  // The bordered inverse against a full inversion of the grown basis.
  for (const TRowSpec& r : rows) AppendRow(lp, r);
  // Read after the appends and compared again after FillBasisInverse: an unchanged count shows
  // that the matrix handed out is the bordered inverse. Had it been refactored, the check below
  // would only compare two full inversions.
  const int factored = lp.Tableau->RefactorCount();
  ASSERT_TRUE(lp.Tableau->InverseValid());
  TKyFullMatrix bordered;
  ASSERT_TRUE(lp.Tableau->FillBasisInverse(bordered));
  EXPECT_EQ(lp.Tableau->RefactorCount(), factored);
  TKyFullMatrix basis;
  lp.Tableau->FillBasisMatrix(basis);
  TKyFullMatrix inverse;
  ASSERT_TRUE(basis.Inverse(&inverse, false, 0));
  const int m = lp.Tableau->RowCount();
  double worst = 0;
  for (int i = 1; i <= m; ++i)
    for (int k = 1; k <= m; ++k) worst = std::max(worst, std::abs(bordered.GetValue(i, k) - inverse.GetValue(i, k)));
  EXPECT_LT(worst, 1e-10);

  bool changed = false;
  // Brings the basic values in line with the grown basis before the second solve; 0 means success.
  ASSERT_EQ(lp.Tableau->ComputeBasicValues(false, changed), 0);
  ASSERT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);

  TLPSpec whole = spec;
  for (const TRowSpec& r : rows) whole.Rows.push_back(r);
  TBuiltLP fresh = Build(whole);
  ASSERT_EQ(fresh.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
  EXPECT_LT(lp.Tableau->IterationCount(), fresh.Tableau->IterationCount());
  EXPECT_NEAR(lp.Tableau->FinalCost(), fresh.Tableau->FinalCost(), 1e-7 * std::abs(fresh.Tableau->FinalCost()));
  // Indices agree between the two LPs: both hold the n structurals first and then one slack per
  // row in row order, so the slack of row i is variable n + i whether the row was built in or
  // appended.
  for (int j = 1; j <= fresh.Variables->Count(); ++j)
    EXPECT_NEAR(lp.Variables->Get(j)->Value(), fresh.Variables->Get(j)->Value(), 1e-7) << "variable " << j;
  for (int i = 1; i <= m; ++i)
    EXPECT_NEAR(lp.Tableau->GetRow(i)->MarginalCost(), fresh.Tableau->GetRow(i)->MarginalCost(), 1e-6)
        << "row " << i;
  // Agreement with the fresh solve does not prove an optimum, so the signs of the reduced costs
  // are checked from the segments and marginal costs as well.
  ExpectOptimal(lp, 1e-7);
}

// ---------------------------------------------------------------------------------------
// Statuses

// Values, breakpoints and basic variables of every variable and row.
std::vector<double> Snapshot(const TBuiltLP& lp) {
  // A flat list of four numbers per variable, then two per row, compared with exact equality. Two
  // structurals and two rows give 4 * 4 + 2 * 2 = 20 numbers.
  std::vector<double> state;
  for (int j = 1; j <= lp.Variables->Count(); ++j) {
    const TLPVariable& v = *lp.Variables->Get(j);
    // The casts are required: a braced list of doubles does not accept an int variable, as that
    // counts as narrowing.
    state.insert(state.end(), {v.Value(), double(v.GetBreakPoint()), double(v.BasisPosition()),
                               double(v.NonBasicPosition())});
  }
  for (int i = 1; i <= lp.Tableau->RowCount(); ++i)
    state.insert(state.end(), {lp.Tableau->GetRow(i)->RightHandSide(), double(lp.Tableau->GetBasicVariable(i))});
  return state;
}

TEST(LPStatusTest, TheIterationLimitLeavesTheInverseForTheNextSolveToRefactor) {
  const TLPSpec spec = RandomLP(77, 30, true);
  TBuiltLP reference = Build(spec);
  ASSERT_EQ(reference.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);

  TBuiltLP lp = Build(spec, 3);
  EXPECT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusIterationLimit);
  EXPECT_EQ(lp.Tableau->IterationCount(), 3);
  EXPECT_FALSE(lp.Tableau->InverseValid());
  // Read after the interrupted solve, so the increase checked below belongs to the second solve
  // alone.
  const int factored = lp.Tableau->RefactorCount();
  lp.Tableau->SetMaxIterations(100000);
  ASSERT_EQ(lp.Tableau->Solve(nullptr, false, false, false), KyLPStatusSolved);
  EXPECT_GT(lp.Tableau->RefactorCount(), factored);
  EXPECT_NEAR(lp.Tableau->FinalCost(), reference.Tableau->FinalCost(), 1e-7 * std::abs(reference.Tableau->FinalCost()));
}

TEST(LPStatusTest, ASingularBasisStopsBeforeAnyStepAndChangesNothing) {
  // x2's column is twice x1's: a basis holding both is singular.
  TLPSpec spec;
  spec.Variables = {{{{-1, 0, 10}}, 0, "x1"}, {{{-1, 0, 10}}, 0, "x2"}};
  // With x1 and x2 basic the basis is [1 2; 3 6], whose determinant is 1 * 6 - 2 * 3 = 0.
  spec.Rows = {{{{1, 1.0}, {2, 2.0}}, 4, -1, 1}, {{{1, 3.0}, {2, 6.0}}, 9, -1, 1}};
  TBuiltLP lp = Build(spec);
  lp.Tableau->SetBasicVariable(1, 1);
  lp.Tableau->SetBasicVariable(2, 2);
  // Taken after the basis was forced, so the comparison also shows that the failed solve does not
  // put the slacks back.
  const std::vector<double> before = Snapshot(lp);
  EXPECT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusSingularBasis);
  EXPECT_EQ(lp.Tableau->IterationCount(), 0);
  EXPECT_EQ(Snapshot(lp), before);
  // A row whose basic variable is also another row's is singular too.
  lp.Tableau->SetBasicVariable(2, 1);
  // Both rows now name x1, which gives the column (1, 3) twice. Refactor is called directly and
  // reports the status itself.
  EXPECT_EQ(lp.Tableau->Refactor(), KyLPStatusSingularBasis);
}

TEST(LPStatusTest, ABreakpointIndexOutOfRangeIsClampedLoggedAndStopsTheSolve) {
  test::TProgramCaptions captions;
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  const TLPSpec spec = RandomLP(5, 6, false);
  TBuiltLP lp = Build(spec);
  TLPVariable& x = *lp.Variables->Get(2);
  // RandomLP leaves names empty, and the log text checked below contains the name.
  x.SetName("x2");
  // With two segments this stores index 5, which the solve pulls back to 1, the last segment; the
  // log still quotes the 5.
  x.SetBreakPoint(x.SegmentCount() + 3);
  EXPECT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusBreakPointOutOfRange);
  // The recording sink is a local object and must not stay installed beyond this test. The check
  // above is an EXPECT, which does not leave the test on failure, so the restore is reached.
  SetKyLogSink(previous);
  EXPECT_EQ(lp.Tableau->IterationCount(), 0);
  EXPECT_EQ(x.GetBreakPoint(), x.SegmentCount() - 1);
  EXPECT_TRUE(log.Has("LP variable x2 has breakpoint index " + std::to_string(x.SegmentCount() + 3)));
  // Clamped, the next solve goes on.
  EXPECT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
}

// Kept outside the test because CountBeep takes no arguments and has nowhere else to count.
int beeps = 0;
void CountBeep() { ++beeps; }

TEST(LPStatusTest, The50001stRowIsRefusedWithABeep) {
  TLPVariables list;
  TLPTableau tableau(10, &list);
  for (int i = 0; i < KyLPMaxRows; ++i)
    ASSERT_TRUE(tableau.AddRow(std::make_unique<TLPTabRow>(&tableau, false, 0.0, nullptr), false));
  // Reset once the tableau is full, so only the refusals below are counted.
  beeps = 0;
  const TKyBeepFunction previous = SetKyBeepFunction(&CountBeep);
  // Asking with false is silent, whereas the refused AddRow beeps although its own flag is false
  // too.
  EXPECT_FALSE(tableau.CanAddRow(false));
  EXPECT_EQ(beeps, 0);
  EXPECT_FALSE(tableau.AddRow(std::make_unique<TLPTabRow>(&tableau, false, 0.0, nullptr), false));
  SetKyBeepFunction(previous);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(tableau.RowCount(), KyLPMaxRows);
}

TEST(LPStatusTest, AnUnboundedStepCountsAndChangesNothingElse) {
  TLPSpec spec;
  // Cost -1 on a range without an upper end, and no row to stop it: minimising pushes x up
  // forever. The attempt counts as one iteration, but x keeps its value.
  spec.Variables = {{{{-1, 0, KyLPInfinity}}, 0, "x"}};
  TBuiltLP lp = Build(spec);
  const std::vector<double> before = Snapshot(lp);
  EXPECT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusUnbounded);
  EXPECT_EQ(lp.Tableau->IterationCount(), 1);
  EXPECT_EQ(Snapshot(lp), before);
}

// ---------------------------------------------------------------------------------------
// Warm start by keys

// The LP with keyed variables: structurals in the order given (Order[k] is the described
// index of the k-th variable), keyed by their described index; slacks keyed by 1000 + row.
TBuiltLP BuildKeyed(const TLPSpec& spec, const std::vector<int>& order) {
  // Follows the steps of Build but sets no objective flags and no sign, so it suits minimisations
  // only; spec.Maximise is not looked at.
  TBuiltLP lp;
  lp.Variables = std::make_unique<TLPVariables>(true);
  lp.Tableau = std::make_unique<TLPTableau>(100000, lp.Variables.get());
  // Translates a described index into the tableau's index, 1-based with entry 0 unused. For the
  // order 3, 1, 2 it holds map[3] = 1, map[1] = 2, map[2] = 3. The order must name each variable
  // once, or rows would refer to wrong columns.
  std::vector<int> map(spec.Variables.size() + 1);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int j = order[k];
    const TVariableSpec& v = spec.Variables[static_cast<std::size_t>(j - 1)];
    AddVariable(*lp.Variables, v, std::make_unique<TKeyedVariable>(lp.Variables.get(), 0, j, v.Start));
    map[static_cast<std::size_t>(j)] = static_cast<int>(k) + 1;
  }
  lp.Structurals = static_cast<int>(order.size());
  // Rows count from 0 here, so the first slack has id 1000. The kind is part of the key as well,
  // which keeps slacks apart from structurals.
  for (std::size_t i = 0; i < spec.Rows.size(); ++i)
    AddRowTo(lp, spec.Rows[i], &map,
             std::make_unique<TKeyedVariable>(lp.Variables.get(), KyLPKindSlack, 1000 + static_cast<int>(i), 0.0));
  lp.Tableau->RebuildColumns();
  lp.Tableau->InitialBasis();
  bool changed = false;
  EXPECT_EQ(lp.Tableau->ComputeBasicValues(true, changed), 0);
  return lp;
}

// Never more steps than a cold start from the slack basis, and fewer over the seeds.
TEST(LPWarmStartTest, ARebuiltLPInAnotherOrderStartsFromTheLastBasisByKeys) {
  int warmSteps = 0;
  int coldSteps = 0;
  for (const auto& [seed, rows, penalised] : {std::tuple{31337U, 80, true}, {404U, 150, false}, {9U, 40, true}, {10U, 200, true}, {11U, 120, false}}) {
  SCOPED_TRACE(seed);
  const TLPSpec spec = RandomLP(seed, rows, penalised);
  const int n = static_cast<int>(spec.Variables.size());
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  // Built in natural order, so variable j of this LP is described variable j; the new starts and
  // the final comparison by Id rely on that.
  TBuiltLP first = BuildKeyed(spec, order);
  ASSERT_EQ(first.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
  ASSERT_EQ(first.Tableau->WarmStartKeys().Count(), first.Tableau->RowCount());

  // The LP is built again around the first solution (as the OPF does after moving its
  // controls), its variables in another order.
  TLPSpec again = spec;
  for (int j = 1; j <= n; ++j) again.Variables[static_cast<std::size_t>(j - 1)].Start = first.Variables->Get(j)->Value();
  // Reverses everything, then shuffles only the front half: of 6 5 4 3 2 1 the first three are
  // mixed and 3 2 1 stay.
  std::reverse(order.begin(), order.end());
  std::mt19937 rng(5);
  std::shuffle(order.begin(), order.begin() + n / 2, rng);
  // The cold LP has the same starts and order as the warm one, so a difference in steps comes from
  // the keys alone.
  TBuiltLP cold = BuildKeyed(again, order);
  ASSERT_EQ(cold.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
  TBuiltLP warm = BuildKeyed(again, order);
  warm.Tableau->CopyWarmStartKeys(first.Tableau->WarmStartKeys());
  // Every key finds its variable, though the keys come in the first LP's order.
  TLPVariableKeyList& keys = warm.Tableau->WarmStartKeys();
  keys.MatchKeys(*warm.Variables);
  for (int k = 1; k <= keys.Count(); ++k) EXPECT_NE(keys.Get(k)->Matched(), nullptr) << "key " << k;
  // The second argument turns the warm start on; the cold solves pass false.
  ASSERT_EQ(warm.Tableau->Solve(nullptr, true, true, false), KyLPStatusSolved);

  EXPECT_LE(warm.Tableau->IterationCount(), cold.Tableau->IterationCount());
  warmSteps += warm.Tableau->IterationCount();
  coldSteps += cold.Tableau->IterationCount();
  EXPECT_NEAR(warm.Tableau->FinalCost(), first.Tableau->FinalCost(), 1e-7 * std::abs(first.Tableau->FinalCost()));
  for (int k = 1; k <= n; ++k) {
    // The cast holds because BuildKeyed makes each variable a TKeyedVariable. Id leads back to the
    // described index, whatever the position k.
    const auto& v = static_cast<const TKeyedVariable&>(*warm.Variables->Get(k));
    EXPECT_NEAR(v.Value(), first.Variables->Get(v.Id)->Value(), 1e-7) << "variable " << v.Id;
  }
  }
  // Requires a saving of more than a tenth over the five LPs together, in integer arithmetic: 205
  // cold steps give a bound of 184.
  EXPECT_LT(warmSteps, coldSteps * 9 / 10);
}

TEST(LPWarmStartTest, KeysWithoutAVariableAreSkipped) {
  const TLPSpec spec = RandomLP(8, 12, false);
  std::vector<int> order(spec.Variables.size());
  std::iota(order.begin(), order.end(), 1);
  TBuiltLP reference = BuildKeyed(spec, order);
  ASSERT_EQ(reference.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
  TBuiltLP lp = BuildKeyed(spec, order);
  TLPVariableKeyList keys(nullptr);
  // Neither key has a match: 12 rows give at most 24 structurals, so id 999 does not exist, and no
  // variable pairs kind 3 with id 1, since structurals are of kind 0 and slack ids start at 1000.
  keys.Add(std::make_unique<TLPVariableKey>(&keys, 0, 0, 1, 999, 0, ""));
  keys.Add(std::make_unique<TLPVariableKey>(&keys, 1, 3, 1, 1, 0, ""));
  lp.Tableau->CopyWarmStartKeys(keys);
  // Two unmatched keys for twelve rows supply no basis at all, yet the solve must still reach the
  // cost of the cold one.
  ASSERT_EQ(lp.Tableau->Solve(nullptr, true, true, false), KyLPStatusSolved);
  EXPECT_NEAR(lp.Tableau->FinalCost(), reference.Tableau->FinalCost(), 1e-7 * std::abs(reference.Tableau->FinalCost()));
}

}  // namespace lp_solve_test
}  // namespace ky
