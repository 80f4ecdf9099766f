// A user's first session: the program starts, a public case is opened, Run mode is entered
// and the power flow solved by the ribbon's commands; the window is pictured at each step.
#include "journeys/JourneyTestCase.h"

#include <algorithm>

#include "app/shell/AppModes.h"
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "files/CaseFileDispatch.h"

namespace ky {
namespace first_solve_journey {

class FirstSolveJourney : public test::JourneyTestCase {};

TEST_F(FirstSolveJourney, OpenACaseEnterRunModeAndSolveIt) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->Buses().size(), 118U);
  Snapshot("first_solve_opened");

  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  EXPECT_EQ(program_->Modes().Mode(), 1);
  ASSERT_TRUE(Press("SingleSolution1"));
  EXPECT_EQ(ps->GetSolutionStatus(), 0);
  double lowest = 2.0;
  double highest = 0.0;
  for (const TBus* bus : ps->Buses()) {
    lowest = std::min(lowest, bus->GetVoltPU());
    highest = std::max(highest, bus->GetVoltPU());
  }
  EXPECT_GT(lowest, 0.9);
  EXPECT_LT(highest, 1.1);
  Snapshot("first_solve_solved");
}

}  // namespace first_solve_journey
}  // namespace ky
