// The power flow updates the units' loss penalty factors through the updater the
// sensitivity tools install, before economic dispatch moves generation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/sensitivity/LossSensitivity.h"
#include "analysis/sensitivity/SensitivityServices.h"
#include "analysis/sensitivity/SensitivityTestCase.h"
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestCaptions.h"

namespace ky {
namespace penalty_factor_solve_test {

constexpr int kPolar = 1;
// A value no calculation gives, to tell a unit left alone.
constexpr float kUntouched = 0.25F;

enum class TExpect { Updated, Zeroed, Left };

struct TRow {
  const char* Name;
  int Method;
  bool Interchange;        // ChkAreaInt
  bool IncludePenalties;   // IncludePenaltyFactors
  bool AreaPenalties;      // the area's ED penalty-factor flag
  bool PenaltiesInDC;      // LossSenseFuncDC
  TExpect Expect;
};

class PenaltyFactorSolveTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetPenaltyFactorUpdater(nullptr), RegisterSensitivityServices(); }
  void TearDown() override { SetPenaltyFactorUpdater(previous_); }

 private:
  TPenaltyFactorUpdater previous_ = nullptr;
};

TEST_F(PenaltyFactorSolveTest, ASolveWithEconomicDispatchUpdatesTheUnitsPenaltyFactors) {
  const TRow rows[] = {
      {"AC with interchange control", kPolar, true, true, true, false, TExpect::Updated},
      {"AC without interchange control", kPolar, false, true, true, false, TExpect::Left},
      {"area without penalty factors", kPolar, true, true, false, false, TExpect::Left},
      {"penalty factors switched off", kPolar, true, false, true, false, TExpect::Zeroed},
      {"DC with penalty factors in DC", KyMethodDC, true, true, true, true, TExpect::Updated},
      {"DC without penalty factors in DC", KyMethodDC, true, true, true, false, TExpect::Left},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    std::unique_ptr<TPowerSystem> ps = sensitivity_test_case::ReadCase118();
    ASSERT_NE(ps, nullptr);
    for (TArea* area : ps->Areas()) {
      area->SetAGCStatus(KyAGCED);
      area->SetEDUsePenaltyFactors(row.AreaPenalties);
    }
    // Units that start without a penalty factor take their bus's value undamped.
    const float start = row.Expect == TExpect::Updated ? 0.0F : kUntouched;
    for (TGen* gen : ps->Gens()) gen->SetLossSensitivity(start);
    TSolutionOptionsScope scope;
    auto& o = scope.Values();
    o.ChkAreaInt = row.Interchange;
    o.IncludePenaltyFactors = row.IncludePenalties;
    o.LossSenseFuncDC = row.PenaltiesInDC;
    o.LossSenseFunc = KyLossSenseArea;
    bool changed = false;
    SolvePowerFlow(row.Method, *ps, changed, false, KyCallerGeneral, false, false, -1);
    ASSERT_EQ(ps->GetSolutionStatus(), 0);
    int nonZero = 0;
    for (const TGen* gen : ps->Gens()) {
      const TBus* bus = gen->GetBus();
      const bool slack = bus->GetBusTypeCode() == KyBusTypeSlack;
      const float value = gen->GetLossSensitivity();
      switch (row.Expect) {
        case TExpect::Left: EXPECT_EQ(value, kUntouched) << bus->GetBusNum(); break;
        case TExpect::Zeroed: EXPECT_EQ(value, 0.0F) << bus->GetBusNum(); break;
        case TExpect::Updated:
          // Units away from the slack take their bus's sensitivity at the solution; the
          // slack's units none.
          EXPECT_EQ(value, slack ? 0.0F : bus->GetLossSensMW()) << bus->GetBusNum();
          if (value != 0) ++nonZero;
          break;
      }
    }
    if (row.Expect == TExpect::Updated) {
      EXPECT_GT(nonZero, 10);
    }
  }
}

}  // namespace penalty_factor_solve_test
}  // namespace ky
