// The simplex against ALGLIB's LP solver on seeded random LPs with piecewise-linear convex
// costs, minimised and maximised: objectives, optimality of the duals, the duals themselves
// where the basis is nondegenerate, and unbounded LPs.
#include <gtest/gtest.h>

#include "LPTestSupport.h"

namespace ky {
namespace lp_oracle_test {

using namespace lp_test_support;

struct TOracleCase {
  unsigned Seed;
  int Rows;
  bool Infeasible;
  bool Maximise;
};

std::vector<TOracleCase> Cases() {
  std::vector<TOracleCase> cases;
  const int sizes[] = {2, 3, 5, 8, 12, 20, 35, 60, 100, 160, 220, 300};
  unsigned seed = 7;
  for (int rows : sizes) {
    for (int variant = 0; variant < 4; ++variant)
      cases.push_back({seed++, rows, (variant & 1) != 0, (variant & 2) != 0});
  }
  return cases;
}

class LPOracleTest : public ::testing::TestWithParam<TOracleCase> {};

TEST_P(LPOracleTest, ObjectiveAndDualsMatchTheOracle) {
  const TOracleCase& c = GetParam();
  TLPSpec spec = RandomLP(c.Seed, c.Rows, c.Infeasible);
  // A maximisation of the negated (concave) costs is the same LP.
  if (c.Maximise) spec = Negated(spec);
  TBuiltLP lp = Build(spec);
  ASSERT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
  const TOracle oracle = SolveWithAlglib(lp);
  ASSERT_GT(oracle.Termination, 0);

  const double objective = Objective(lp);
  EXPECT_NEAR(objective, oracle.Objective, 1e-7 * std::max(1.0, std::abs(oracle.Objective)));
  EXPECT_NEAR(lp.Tableau->FinalCost(), objective, 1e-7 * std::max(1.0, std::abs(objective)));
  ExpectFeasible(lp, 1e-8);
  ExpectOptimal(lp, 1e-7);
  if (Nondegenerate(lp)) {
    for (int i = 1; i <= lp.Tableau->RowCount(); ++i)
      EXPECT_NEAR(lp.Tableau->GetRow(i)->MarginalCost(), oracle.Duals[static_cast<std::size_t>(i - 1)],
                  1e-6 * std::max(1.0, std::abs(oracle.Duals[static_cast<std::size_t>(i - 1)])))
          << "row " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeded, LPOracleTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TOracleCase>& p) {
                           return "Rows" + std::to_string(p.param.Rows) + "Seed" +
                                  std::to_string(p.param.Seed) +
                                  (p.param.Infeasible ? "Penalised" : "") +
                                  (p.param.Maximise ? "Max" : "Min");
                         });

// Maximising the negated costs takes the same steps as minimising: the same values and
// iterations, the negated objective, and marginal costs with the sign of the stated costs.
TEST(LPOracleSenseTest, MaximisingNegatedCostsRepeatsTheMinimisation) {
  const TLPSpec spec = RandomLP(4242, 40, true);
  TBuiltLP minimum = Build(spec);
  TBuiltLP maximum = Build(Negated(spec));
  ASSERT_EQ(minimum.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
  ASSERT_EQ(maximum.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
  EXPECT_EQ(minimum.Tableau->IterationCount(), maximum.Tableau->IterationCount());
  for (int j = 1; j <= minimum.Variables->Count(); ++j)
    EXPECT_DOUBLE_EQ(minimum.Variables->Get(j)->Value(), maximum.Variables->Get(j)->Value());
  EXPECT_NEAR(minimum.Tableau->FinalCost(), -maximum.Tableau->FinalCost(), 1e-9);
  for (int i = 1; i <= minimum.Tableau->RowCount(); ++i)
    EXPECT_NEAR(minimum.Tableau->GetRow(i)->MarginalCost(), -maximum.Tableau->GetRow(i)->MarginalCost(), 1e-9);
}

// A variable whose top segment runs to infinity at a falling cost, held by no row that can
// stop it: both solvers call the LP unbounded.
TEST(LPOracleUnboundedTest, UnboundedLPsAgree) {
  for (unsigned seed : {11U, 12U, 13U}) {
    TLPSpec spec = RandomLP(seed, 10, false);
    TVariableSpec free;
    free.Segments = {{-3.0, 0, 5}, {-2.0, 5, KyLPInfinity}};
    spec.Variables.push_back(free);
    TBuiltLP lp = Build(spec);
    EXPECT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusUnbounded) << seed;
    EXPECT_EQ(SolveWithAlglib(lp).Termination, -4) << seed;
  }
  // Unbounded through a row: raising x forces y up one for one, and both fall in cost.
  TLPSpec spec;
  spec.Variables = {{{{-1.0, 0, KyLPInfinity}}, 0, "x"}, {{{-1.0, 0, KyLPInfinity}}, 0, "y"}};
  TRowSpec r;
  r.Coefficients = {{1, 1.0}, {2, -1.0}};
  spec.Rows = {r};
  TBuiltLP lp = Build(spec);
  EXPECT_EQ(lp.Tableau->Solve(nullptr, false, true, false), KyLPStatusUnbounded);
  EXPECT_EQ(SolveWithAlglib(lp).Termination, -4);
}

}  // namespace lp_oracle_test
}  // namespace ky
