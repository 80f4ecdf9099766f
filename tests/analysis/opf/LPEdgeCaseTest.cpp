// The edge cases of the LP engine, one row of a table each: ties and anti-cycling of the
// simplex, breakpoint moves, variables on their top breakpoint, exact zero slacks, the
// limit-cost segments of a row's slack, breakpoints, costs and shifts of variables, the
// SUBDATA blocks of variables and rows, row fields, keys and the trace.
#include <gtest/gtest.h>

#include "LPTestSupport.h"
#include "analysis/opf/lp/LPFieldTypes.h"
#include "case/LimitCost.h"
#include "objects/SubDataLineSource.h"
#include "support/EdgeCases.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace lp_edge_case_test {

using namespace lp_test_support;

// A variable from (cost, minimum, maximum, artificial) segments, placed at Start.
TVariableSpec Var(std::vector<TSegmentSpec> segments, double start) {
  TVariableSpec v;
  // The segments are expected in ascending order, each starting where the one before ends; their
  // shared ends become the breakpoints.
  v.Segments = std::move(segments);
  v.Start = start;
  return v;
}

// Zero cost on [Lower, Upper], an artificial penalty of 1000 beyond.
TVariableSpec Slack(double lower, double upper, double start) {
  // Costs are slopes per unit. Below the lower limit the slope is -1000, so moving further down
  // raises the cost just as moving up beyond the upper limit does. With equal limits the free
  // middle part has no width.
  return Var({{-1000, -KyLPInfinity, lower, true}, {0, lower, upper}, {1000, upper, KyLPInfinity, true}},
             start);
}

// A tableau built by hand: the variables in the order given, rows of (variable,
// coefficient) pairs whose slack (coefficient 1 included in the pairs) is named.
struct TManualRow {
  // Variable numbers count from 1 in the order in which TManual is given the variables. The
  // slack's number must also appear among the pairs.
  std::vector<std::pair<int, double>> Coefficients;
  double Rhs;
  int Slack;
};

class TOpenTableau : public TLPTableau {
 public:
  using TLPTableau::TLPTableau;
  // A negative value keeps the engine's own limit. Zero is a real setting: the anti-cycling rule
  // then applies from the first step.
  int CycleLimit() const override { return cycleLimit_ < 0 ? TLPTableau::CycleLimit() : cycleLimit_; }
  int cycleLimit_ = -1;
};

struct TManual {
  // Declared before the tableau, which keeps a raw pointer to it. Members are destroyed in reverse
  // order, so the tableau goes first.
  std::unique_ptr<TLPVariables> Variables = std::make_unique<TLPVariables>(true);
  std::unique_ptr<TOpenTableau> Tableau;

  TManual(const std::vector<TVariableSpec>& vars, const std::vector<TManualRow>& rows, int maxIterations) {
    Tableau = std::make_unique<TOpenTableau>(maxIterations, Variables.get());
    for (const auto& v : vars) AddVariable(*Variables, v);
    for (const auto& r : rows) {
      auto row = std::make_unique<TLPTabRow>(Tableau.get(), false, r.Rhs, nullptr);
      auto c = r.Coefficients;
      // Entries are appended by ascending variable number whatever order the case wrote them in;
      // the copy is needed because the rows are const.
      std::sort(c.begin(), c.end());
      for (const auto& [j, a] : c) row->Append(j, a);
      row->SetSlackIndex(r.Slack);
      Tableau->AddRow(std::move(row), false);
    }
    // The columns are rebuilt once, after the last row is in, and the basis is set up from them.
    // Some cases read the basis before they solve, so this cannot wait for Solve. Tracing is
    // switched on last, still ahead of any step.
    Tableau->RebuildColumns();
    Tableau->InitialBasis();
    Variables->SetTraceMode(1);
  }
  // Step 1 is trace entry 2: the first entry is passed over, so the numbers here count simplex
  // steps. A step that never happened gives null, which the cases check before use.
  const TLPSolutionTraceObject* Step(int k) const { return Variables->Trace().Get(k + 1); }
};

// Two rows reach their limits at the same step of x; the basic variable of the first row
// (index 3) has the larger index, so the second row's (index 2) leaves.
void TieLeavesTheSmallerIndex(bool up, double sign) {
  const double dir = up ? 1 : -1;
  // Raising (lowering) x moves each slack by -a x; the slacks meet their ends at |x| = 2.
  auto limits = [&](double a) {
    // The row a x + s = 0 gives s = -a x, so at x = 2 dir the slack is at -2 a dir. Raising x with
    // a = 1 gives the end -2 and the range [-2, 8]; a = 2 gives [-4, 8]. With a negative sign the
    // end is the upper one, as in [-8, 2].
    const double end = -a * dir * 2;
    return end < 0 ? std::pair{end, 8.0} : std::pair{-8.0, end};
  };
  const auto [l1, u1] = limits(sign);
  const auto [l2, u2] = limits(2 * sign);
  // The cost sign makes the wanted direction pay: -1 for raising x from 0, +1 for lowering it. The
  // range stops at 0, so x cannot go the other way.
  TVariableSpec x = up ? Var({{-1, 0, 10}}, 0) : Var({{1, -10, 0}}, 0);
  // The order fixes the numbers: x is 1, the slack of the second row 2, the slack of the first row
  // 3. A rule that kept the first row found would let 3 leave. The limit of one iteration stops
  // the solve right after this pivot.
  TManual lp({x, Slack(l2, u2, 0), Slack(l1, u1, 0)},
             {{{{1, sign}, {3, 1}}, 0, 3}, {{{1, 2 * sign}, {2, 1}}, 0, 2}}, 1);
  EXPECT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusIterationLimit);
  ASSERT_NE(lp.Step(1), nullptr);
  EXPECT_EQ(lp.Step(1)->Name(), "Pivot");
  EXPECT_EQ(lp.Step(1)->Leaving(), 2);
  // x takes over row 2, where the leaving slack was basic, and stands at the common limit of both
  // rows.
  EXPECT_EQ(lp.Tableau->GetBasicVariable(2), 1);
  EXPECT_NEAR(lp.Variables->Get(1)->Value(), 2 * dir, 1e-12);
}

const TLimitCostList& TwoPointCurve() {
  // The curve is static because variables are given its address; built once, it outlasts each list
  // that uses it.
  static const TLimitCostList curve = [] {
    TLimitCostList c;
    c.push_back(std::make_unique<TLimitCost>(100.0F, 50.0F));
    c.push_back(std::make_unique<TLimitCost>(120.0F, 500.0F));
    return c;
  }();
  return curve;
}

// Builds a slack with limits -100 and 100, a penalty of 1000 and a base of 200 for curve points.
// The list takes ownership, so the returned pointer is good only while the list lives.
TLPVariable* LimitSlack(TLPVariables& list, const TLimitCostList* curve, bool collapse, int steps = 0) {
  return list.AddLimitVariable(std::make_unique<TLPVariable>(&list, KyLPKindSlack, 0, nullptr, 0, 0.0), 1,
                               1000, collapse, -100, 100, steps, 10, 0.5, 200, curve != nullptr, curve,
                               0, 0);
}

double CostAt(TLPVariable& v, double x) {
  // LocateBreakPoint sets the segment as well as returning the value, and VariableCost relies on
  // both. Setting the value alone would price it from the old segment.
  v.SetValue(v.LocateBreakPoint(x, 0));
  int status = 0;
  return v.VariableCost(status);
}

// Building this table runs none of the checks; each lambda runs when its own test calls Check. A
// failed ASSERT leaves just that lambda, so the other rows of the table are unaffected.
std::vector<test::TEdgeCheck> Cases() {
  return {
      {"EqualRatioTieUpPositivePivot", [] { TieLeavesTheSmallerIndex(true, 1); }},
      {"EqualRatioTieUpNegativePivot", [] { TieLeavesTheSmallerIndex(true, -1); }},
      {"EqualRatioTieDownPositivePivot", [] { TieLeavesTheSmallerIndex(false, 1); }},
      {"EqualRatioTieDownNegativePivot", [] { TieLeavesTheSmallerIndex(false, -1); }},
      {"CycleLimitIs50UpTo10RowsThen5PerRow",
       [] {
         // The pairs lie on both sides of the change: 10 rows give 5 x 10 = 50, equal to the
         // minimum, and 11 rows give 55.
         for (const auto& [rows, limit] : {std::pair{1, 50}, {10, 50}, {11, 55}, {40, 200}}) {
           TLPSpec spec;
           spec.Variables = {Var({{-1, 0, 10}}, 0)};
           // The rows are all alike because only their number matters; the problem is never
           // solved.
           for (int i = 0; i < rows; ++i) spec.Rows.push_back({{{1, 1.0}}, 20, -30, 30});
           EXPECT_EQ(Build(spec).Tableau->CycleLimit(), limit) << rows << " rows";
         }
       }},
      {"ADegenerateRunEndsWithTheNextRealStep",
       [] {
         // s sits on the lower end of its upper penalty segment: x's first step is 0
         // (degenerate), then s moves down 5 through its free range (a real step).
         TManual lp({Var({{-1, 0, 10}}, 0), Slack(-5, 0, 0)}, {{{{1, 1}, {2, 1}}, 0, 2}}, 100);
         EXPECT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
         // The longest run remembers the one degenerate step, while the current run went back to 0
         // at the step of length 5.
         EXPECT_EQ(lp.Tableau->LongestDegenerateRun(), 1);
         EXPECT_EQ(lp.Tableau->DegenerateRun(), 0);
         EXPECT_DOUBLE_EQ(lp.Variables->Get(1)->Value(), 5);
       }},
      {"AtTheCycleLimitTheSmallestIndexEnters",
       [] {
         // Both x1 and x2 improve (x2 more); the step is degenerate.
         for (const auto& [limit, expected] : {std::pair{-1, 2}, {0, 1}}) {
           // With -1 the engine's limit is far off and the better price wins: x2 with -5 against
           // x1 with -1. With 0 the limit is reached at once and the smaller number enters
           // although it gains less.
           TManual lp({Var({{-1, 0, 10}}, 0), Var({{-5, 0, 10}}, 0), Slack(-5, 0, 0)},
                      {{{{1, 1}, {2, 1}, {3, 1}}, 0, 3}}, 1);
           lp.Tableau->cycleLimit_ = limit;
           lp.Tableau->Solve(nullptr, false, true, false);
           ASSERT_NE(lp.Step(1), nullptr);
           EXPECT_EQ(lp.Step(1)->Entering(), expected) << "cycle limit " << limit;
         }
       }},
      {"AnEmptyRepriceKeepsTheFirstChoice",
       [] {
         // Outside a solve a step prices from the reduced costs the variables hold: x's says
         // it improves, the present duals say it does not. At the cycle limit the
         // smallest-index re-price finds nothing; x's degenerate pivot still happens.
         TManual lp({Var({{2000, 0, 10}}, 0), Slack(-5, 0, 0)}, {{{{1, 1}, {2, 1}}, 0, 2}}, 100);
         lp.Tableau->cycleLimit_ = 0;
         // Iterate is called directly, so the rooms that limit a step are computed here, and the
         // reduced cost is planted after that.
         lp.Variables->ComputeAllRooms();
         // The true reduced cost is 2000 - 1000 = 1000, since the slack starts in its penalty
         // segment with slope 1000. The planted -5 contradicts this, so the first choice and the
         // re-price disagree.
         lp.Variables->Get(1)->SetReducedCosts(-5, 0);
         int status = 0;
         int entering = 0;
         bool recompute = false;
         lp.Tableau->Iterate(nullptr, 1, status, entering, false, recompute);
         EXPECT_EQ(status, 0);
         // An empty re-price must not be taken for an optimum: x stays the entering variable and
         // the iteration is counted.
         EXPECT_EQ(entering, 1);
         EXPECT_EQ(lp.Tableau->IterationCount(), 1);
         EXPECT_EQ(lp.Tableau->GetBasicVariable(1), 1);
         EXPECT_EQ(lp.Tableau->DegenerateRun(), 1);
       }},
      {"ANearerOwnBreakpointIsAMoveNotAPivot",
       [] {
         // The slack 5 - x would reach its limit 0 at x = 5, but the slope of x changes at x = 1
         // already. The step ends there and the basis stays as it is.
         TManual lp({Var({{-2, 0, 1}, {-1, 1, 10}}, 0), Slack(0, 10, 5)}, {{{{1, 1}, {2, 1}}, 5, 2}}, 1);
         EXPECT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusIterationLimit);
         ASSERT_NE(lp.Step(1), nullptr);
         EXPECT_EQ(lp.Step(1)->Name(), "Move");
         // Leaving 0 means that no variable left; the slack is still basic in row 1 and has only
         // followed x from 5 to 4.
         EXPECT_EQ(lp.Step(1)->Leaving(), 0);
         EXPECT_EQ(lp.Tableau->GetBasicVariable(1), 2);
         const TLPVariable& x = *lp.Variables->Get(1);
         EXPECT_EQ(x.Value(), 1.0);
         // The breakpoint number is now 1, the start of the second segment, so the next step would
         // be priced with -1 and no longer with -2.
         EXPECT_EQ(x.GetBreakPoint(), 1);
         EXPECT_TRUE(x.AtBreakPoint());
         EXPECT_DOUBLE_EQ(lp.Variables->Get(2)->Value(), 4);
       }},
      {"AVariableOnItsTopBreakpointEntersFromItsLastSegment",
       [] {
         TManual lp({Var({{3, -20, -10}, {1, -10, 0}}, 0), Slack(-3, 3, 0)}, {{{{1, 1}, {2, 1}}, 0, 2}}, 100);
         const TLPVariable& x = *lp.Variables->Get(1);
         // Two segments have three breakpoints, numbered 0 to 2. Number 2 has no segment above it,
         // so pricing must use segment 1 for the way down.
         EXPECT_EQ(x.GetBreakPoint(), 2);
         EXPECT_TRUE(x.AtBreakPoint());
         EXPECT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
         // Lowering x saves 1 per unit until s = -x reaches 3; the penalty of 1000 beyond
         // outweighs that. The value -3 lies in segment 1, between -10 and 0.
         EXPECT_EQ(x.Value(), -3);
         EXPECT_EQ(x.GetBreakPoint(), 1);
         EXPECT_EQ(x.BasisPosition(), 1);
       }},
      {"TopBreakpointSlackStartsInItsLastSegment",
       [] {
         // s = -x with s in [-5, 0]: the right-hand side 0 is s's top breakpoint.
         TManual lp({Var({{-1, 0, 10}}, 0), Var({{0, -5, 0}}, 0)}, {{{{1, 1}, {2, 1}}, 0, 2}}, 100);
         const TLPVariable& s = *lp.Variables->Get(2);
         EXPECT_EQ(s.BasisPosition(), 1);
         // A basic variable needs a segment to move in. The top breakpoint would be number 1,
         // which has none, so the slack is put into segment 0 and does not count as being on a
         // breakpoint.
         EXPECT_EQ(s.GetBreakPoint(), 0);
         EXPECT_FALSE(s.AtBreakPoint());
         EXPECT_EQ(s.Value(), 0);
         EXPECT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
         // The slack has no penalty part here, so its lower end is a hard stop for x at 5.
         EXPECT_EQ(lp.Variables->Get(1)->Value(), 5);
         EXPECT_EQ(s.Value(), -5);
       }},
      {"TinyRightHandSidesGiveSlacksOfExactlyZero",
       [] {
         TLPSpec spec;
         spec.Variables = {Var({{1, 0, 10}}, 0)};
         // The two values are small but of different sign and size, in rows with different
         // coefficients. The comparisons are exact on purpose: a remainder of 1e-9 would put the
         // slack slightly off its start.
         spec.Rows = {{{{1, 1.0}}, 5e-9, -1, 1}, {{{1, 2.0}}, -9e-9, -1, 1}};
         TBuiltLP lp = Build(spec);
         for (int i = 1; i <= 2; ++i) {
           EXPECT_EQ(lp.Tableau->GetRow(i)->RightHandSide(), 0.0);
           EXPECT_EQ(lp.Variables->Get(lp.Tableau->GetRow(i)->SlackIndex())->Value(), 0.0);
         }
       }},
      {"LimitCostCurveOnA200MVARating",
       [] {
         TLPVariables list;
         TLPVariable& s = *LimitSlack(list, &TwoPointCurve(), false);
         ASSERT_EQ(s.SegmentCount(), 5);
         // The second curve point is 20 percent above the first. On the base of 200 that is 40, so
         // the steeper part starts at 100 + 40 = 140 and, mirrored, at -140.
         EXPECT_DOUBLE_EQ(s.BreakPointValue(1), -140);
         EXPECT_DOUBLE_EQ(s.BreakPointValue(4), 140);
         EXPECT_DOUBLE_EQ(CostAt(s, 50), 0);
         EXPECT_DOUBLE_EQ(CostAt(s, 120), 50 * 20);
         // 160 is 60 over the limit: the first 40 cost 50 each and the last 20 cost 500 each,
         // 12000 in all.
         EXPECT_DOUBLE_EQ(CostAt(s, 160), 50 * 40 + 500 * 20);
         EXPECT_DOUBLE_EQ(CostAt(s, -120), 50 * 20);
         EXPECT_DOUBLE_EQ(CostAt(s, -160), 50 * 40 + 500 * 20);
         EXPECT_TRUE(s.GetSegment(0)->LowerSide());
         EXPECT_FALSE(s.GetSegment(4)->LowerSide());
         EXPECT_EQ(s.BasisPosition(), 1);
         EXPECT_EQ(s.RowCoefficient(), 1.0F);
       }},
      {"ASinglePointCurvePenalisesBothSides",
       [] {
         // The curve is declared before the list, so it is still there when the variables that
         // refer to it are destroyed.
         TLimitCostList curve;
         curve.push_back(std::make_unique<TLimitCost>(100.0F, 1000.0F));
         TLPVariables list;
         TLPVariable& s = *LimitSlack(list, &curve, false);
         ASSERT_EQ(s.SegmentCount(), 3);
         double lo = 0;
         double hi = 0;
         // The penalty segments do not count as real limits, although the slack may move into
         // them.
         s.RealLimits(lo, hi);
         EXPECT_EQ(lo, -100);
         EXPECT_EQ(hi, 100);
         EXPECT_DOUBLE_EQ(CostAt(s, 101), 1000);
         // A value 2 beyond the lower limit costs 2 x 1000, positive just like on the upper side.
         EXPECT_DOUBLE_EQ(CostAt(s, -102), 2000);
       }},
      {"CollapseLeavesTheSingleValueOfTheLowerLimit",
       [] {
         TLPVariables list;
         TLPVariable& s = *LimitSlack(list, nullptr, true);
         // Collapsing removes the free middle segment. The two penalty parts meet at the lower
         // limit, so any other value costs something.
         ASSERT_EQ(s.SegmentCount(), 2);
         EXPECT_EQ(s.BreakPointValue(1), -100);
         // x + s = 3 with s held at 1: x rises only to 2, though it could go to 10.
         TLPSpec spec;
         spec.Variables = {Var({{-1, 0, 10}}, 0)};
         TBuiltLP lp = Build(spec);
         auto slack = std::make_unique<TLPVariable>(lp.Variables.get(), KyLPKindSlack, 0, nullptr, 0, 3.0);
         // The slack goes into the list first, because its number in the list is needed for the
         // row. The limits 1 and 5 collapse to 1.
         TLPVariable* held = lp.Variables->AddLimitVariable(std::move(slack), 1, 1000, true, 1, 5, 0, 0, 0, 0,
                                                             false, nullptr, 0, 0);
         auto row = std::make_unique<TLPTabRow>(lp.Tableau.get(), false, 3.0, nullptr);
         row->Append(1, 1.0);
         row->Append(held->Index(), 1.0);
         row->SetSlackIndex(held->Index());
         lp.Tableau->AddRow(std::move(row), false);
         // Build has already set the tableau up without this row, so both the columns and the
         // basis have to be made again before solving.
         lp.Tableau->RebuildColumns();
         lp.Tableau->InitialBasis();
         EXPECT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
         EXPECT_DOUBLE_EQ(lp.Variables->Get(1)->Value(), 2);
         EXPECT_DOUBLE_EQ(held->Value(), 1);
       }},
      {"StepsAndATargetShapeTheSlack",
       [] {
         TLPVariables list;
         TLPVariable& s = *list.AddLimitVariable(
             std::make_unique<TLPVariable>(&list, KyLPKindSlack, 0, nullptr, 0, 0.0), 1, 100, false, -10,
             10, 2, 1, 0.25, 0, false, nullptr, 3, 4);
         // Penalty, two steps, the target pair, two steps, penalty.
         ASSERT_EQ(s.SegmentCount(), 8);
         // Each step is 1 wide and adds 0.25 of the penalty 100: slope 25 from 10 to 11, 50 from
         // 11 to 12, then the full 100. Below the lower limit the same slopes are negative, with
         // the steepest first.
         EXPECT_DOUBLE_EQ(s.SegmentCost(1), -50);
         EXPECT_DOUBLE_EQ(s.SegmentCost(2), -25);
         // The target 4 splits the free range in two: slope -3 from -10 to 4 and +3 from 4 to 10,
         // so 4 is the cheapest value.
         EXPECT_DOUBLE_EQ(s.SegmentCost(3), -3);
         EXPECT_DOUBLE_EQ(s.BreakPointValue(4), 4);
         EXPECT_DOUBLE_EQ(s.SegmentCost(5), 25);
         EXPECT_DOUBLE_EQ(s.BreakPointValue(7), 12);
       }},
      {"BelowTheFirstBreakpointBeyondTheToleranceIsIndexMinusOne",
       [] {
         TLPVariable v(nullptr, 0, 0, nullptr, 1, 0.0);
         v.AddSegment(false, false, 1, 0, 10);
         // Outside the tolerance the value is returned unchanged and the number -1 marks it as
         // below the first segment. Within the tolerance, as with -0.0005, it snaps to exactly 0.
         EXPECT_EQ(v.LocateBreakPoint(-0.01, 0.001), -0.01);
         EXPECT_EQ(v.GetBreakPoint(), -1);
         EXPECT_FALSE(v.AtBreakPoint());
         EXPECT_EQ(v.LocateBreakPoint(-0.0005, 0.001), 0.0);
         EXPECT_EQ(v.GetBreakPoint(), 0);
         EXPECT_TRUE(v.AtBreakPoint());
         EXPECT_EQ(v.LocateBreakPoint(10, 0.001), 10.0);
         // One segment has two breakpoints, so the top one is number 1, one past the last segment.
         EXPECT_EQ(v.GetBreakPoint(), 1);
         EXPECT_TRUE(v.AtBreakPoint());
       }},
      {"CostDownOfANonbasicVariableIsTheSlopeBelow",
       [] {
         TLPVariable v(nullptr, 0, 0, nullptr, 1, 0.0);
         v.AddSegment(false, false, 2, 0, 10);
         v.AddSegment(false, false, 7, 10, 20);
         // The value 10 is where the two segments meet; going up costs the slope 7 of the upper
         // one, going down gives back the slope 2 of the lower one.
         v.SetValue(v.LocateBreakPoint(10, 1e-9));
         v.SetNonBasicPosition(1);
         EXPECT_EQ(v.CostUp(), 7);
         EXPECT_EQ(v.CostDown(), 2);
         // Once basic, the variable has a single present slope, so both directions must agree. The
         // nonbasic place is cleared first, as a variable is in one of the two lists.
         v.SetNonBasicPosition(0);
         v.SetBasisPosition(1);
         EXPECT_EQ(v.CostDown(), v.CostUp());
       }},
      {"AShiftLeavesEveryShownValue",
       [] {
         TLPVariable v(nullptr, 0, 0, nullptr, 1, 3.0);
         v.AddSegment(false, false, 1, -5, 0);
         v.AddSegment(false, false, 2, 0, 8);
         v.SetStartValue(1.0F);
         const std::vector<std::uint16_t> fields = {KyFieldOPFCNValue, KyFieldOPFCNAcculValue,
                                                    KyFieldOPFCNMIN, KyFieldOPFCNMAX};
         std::vector<std::string> before;
         // The texts are taken before the shift and compared as text, so a change in the last
         // shown digit would also be noticed.
         for (auto f : fields) before.push_back(v.SGGetField(f, 0, 10, 4));
         v.Shift(2.5);
         // The inner value does move, from 3 to 5.5; the shown fields take the shift out again.
         EXPECT_EQ(v.Value(), 5.5);
         for (std::size_t k = 0; k < fields.size(); ++k)
           EXPECT_EQ(v.SGGetField(fields[k], 0, 10, 4), before[k]) << fields[k];
       }},
      {"SegmentSubDataKeepsFourValueLinesAndSkipsShortOnes",
       [] {
         TLPVariable v(nullptr, 0, 0, nullptr, 1, 0.0);
         v.SetName("Gen 7");
         // The lines cover a good segment, one with three values, one with text for a number, and
         // one flagged YES. The closing tag ends the block.
         const std::vector<std::string> lines = {"  10, 0, 50, NO", "  20, 50, 60", "  x, 1, 2, NO",
                                                 "  1000, 50, 1e10, YES", "</SUBDATA>"};
         TSubDataLineList source(lines);
         // The logged texts are looked up among the captions, so these must exist while the block
         // is read.
         test::TProgramCaptions captions;
         test::TRecordingLog log;
         ASSERT_TRUE(v.ReadSubData(TLPVariableCostSegment::StaticClass(), source, ',', &log));
         // A bad line costs only itself: reading goes on and the good lines on both sides of the
         // two bad ones are kept.
         ASSERT_EQ(v.SegmentCount(), 2);
         EXPECT_EQ(v.SegmentCost(0), 10);
         EXPECT_EQ(v.GetSegment(0)->Minimum(), 0);
         EXPECT_EQ(v.GetSegment(0)->Maximum(), 50);
         EXPECT_FALSE(v.GetSegment(0)->Artificial());
         EXPECT_TRUE(v.GetSegment(1)->Artificial());
         EXPECT_FALSE(v.GetSegment(1)->LowerSide());
         EXPECT_TRUE(log.Has("the line \"20, 50, 60\" does not have enough parameters"));
         EXPECT_TRUE(log.Has("the line \"x, 1, 2, NO\" has an invalid syntax"));
         const auto written = v.WriteSubData(TLPVariableCostSegment::StaticClass(), ',', 2);
         // Four lines are the opening tag, the two segments and the closing tag.
         ASSERT_EQ(written.size(), 4U);
         EXPECT_EQ(written[0], "  <SUBDATA LPVariableCostSegment>");
         EXPECT_EQ(written[1], "     10.0000,  0.0000, 50.0000,NO ");
         EXPECT_EQ(written[3], "  </SUBDATA>");
       }},
      {"RowSubDataSkipsZeroCoefficients",
       [] {
         TLPSpec spec;
         spec.Variables = {Var({{1, 0, 10}}, 0), Var({{1, 0, 10}}, 0), Var({{1, 0, 10}}, 0)};
         // 4e-7 would be printed as 0.000000 with six decimals, so variable 2 is left out and the
         // next entry is variable 3.
         spec.Rows = {{{{1, 2.5}, {2, 4e-7}, {3, -1.0}}, 0, -1, 1}};
         TBuiltLP lp = Build(spec);
         TLPTabRow& row = *lp.Tableau->GetRow(1);
         const auto written = row.WriteSubData(TOPFCNAin::StaticClass(), ',', 0);
         ASSERT_EQ(written.size(), 6U);
         EXPECT_EQ(written[1], "  //Var,Value");
         EXPECT_EQ(written[2], "  1,2.500000,");
         EXPECT_EQ(written[3], "  3,-1.000000,");
         TLPTabRow fresh(lp.Tableau.get(), false, 0, nullptr);
         const std::vector<std::string> lines = {"1, 2.5", "2, 0", "3", "</SUBDATA>"};
         TSubDataLineList source(lines);
         test::TProgramCaptions captions;
         test::TRecordingLog log;
         ASSERT_TRUE(fresh.ReadSubData(TOPFCNAin::StaticClass(), source, ',', &log));
         // Only the first line gives an element: the zero of variable 2 is dropped, and the line
         // with a number but no value is logged.
         EXPECT_EQ(fresh.ElementCount(), 1);
         EXPECT_TRUE(log.Has("the line \"3\" does not have enough parameters"));
       }},
      {"RowFieldsOfTheMarginalCostAndTheName",
       [] {
         TLPTabRow row(nullptr, false, 0, nullptr);
         row.SetRowNumber(12);
         row.SetMarginalCost(-4.25);
         // The location argument chooses the sign: 1 shows the stored -4.25, 0 shows 4.25. Both
         // are padded to the width of 8.
         EXPECT_EQ(row.SGGetField(KyFieldOPFCNLambda, 1, 8, 2), "   -4.25");
         EXPECT_EQ(row.SGGetField(KyFieldOPFCNLambda, 0, 8, 2), "    4.25");
         EXPECT_EQ(row.SGGetField(KyFieldOPFCNID, 0, 0, 0), "   12");
       }},
      {"RebuiltKeysSkipKeylessVariables",
       [] {
         TLPVariables list;
         list.Add(std::make_unique<TLPVariable>(&list, 0, 0, nullptr, 0, 0.0));
         list.Add(std::make_unique<TKeyedVariable>(&list, 0, 7, 0.0));
         list.Add(std::make_unique<TLPVariable>(&list, 0, 0, nullptr, 0, 0.0));
         list.Add(std::make_unique<TKeyedVariable>(&list, 0, 9, 0.0));
         const TLPVariableKeyList keys(nullptr, &list, false);
         ASSERT_EQ(keys.Count(), 2);
         EXPECT_EQ(keys.Get(1)->First(), 7);
         // The index counts places in the variable list from 0, including those without a key: the
         // second variable gives 1 and the fourth gives 3. It is therefore not the place in the
         // key list, which Get counts from 1.
         EXPECT_EQ(keys.Get(1)->Index(), 1);
         EXPECT_EQ(keys.Get(2)->First(), 9);
         EXPECT_EQ(keys.Get(2)->Index(), 3);
       }},
      {"AKeyWithoutAnEqualVariableMatchesNothing",
       [] {
         TLPVariables list;
         list.Add(std::make_unique<TLPVariable>(&list, 5, 0, nullptr, 0, 0.0));
         TLPVariableKeyList keys(nullptr);
         keys.Add(std::make_unique<TLPVariableKey>(&keys, 0, 6, 0, 0, 0, ""));
         // This key has the matching 5 but index 1, where the list holds only one variable. It
         // must still be matched, so equality of the key decides and not the position.
         keys.Add(std::make_unique<TLPVariableKey>(&keys, 1, 5, 0, 0, 0, ""));
         keys.MatchKeys(list);
         // An unmatched key ends with null, so a caller has to check before using the variable.
         EXPECT_EQ(keys.Get(1)->Matched(), nullptr);
         EXPECT_EQ(keys.Get(2)->Matched(), list.Get(1));
       }},
      {"ATraceOfBasicVariablesListsTheLeavingOne",
       [] {
         TManual lp({Var({{-1, 0, 10}}, 0), Slack(0, 10, 4)}, {{{{1, 1}, {2, 1}}, 4, 2}}, 100);
         EXPECT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
         const TLPSolutionTraceObject& pivot = *lp.Step(1);
         EXPECT_EQ(pivot.Name(), "Pivot");
         EXPECT_EQ(pivot.Leaving(), 2);
         double value = 0;
         // The slack falls from 4 to 0 as x rises to 4. It is no longer basic after the pivot, yet
         // the trace still has its value along with that of the entering x.
         EXPECT_TRUE(pivot.TraceValue(2, value));
         EXPECT_EQ(value, 0);
         EXPECT_TRUE(pivot.TraceValue(1, value));
         EXPECT_EQ(value, 4);
       }},
  };
}

class LPEdgeCases : public test::EdgeCheckTable {};

// The test has no logic of its own; the table row holds both the setup and the expectations.
TEST_P(LPEdgeCases, Holds) { GetParam().Check(); }

// The generator names each test after its row, so the names in the table must be unique and valid
// as test names.
INSTANTIATE_TEST_SUITE_P(EdgeCases, LPEdgeCases, ::testing::ValuesIn(Cases()),
                         test::EdgeCaseName<test::TEdgeCheck>);

}  // namespace lp_edge_case_test
}  // namespace ky
