// The nine-bus pair's exciters in the checks before a run. The DYR machine data are per
// unit of 500, 250 and 100 MVA while the RAW file gives 100 MVA for all three units: on
// 100 MVA unit 2 needs a field voltage of 3.75 pu, a regulator output of about 8.7 pu
// against its IEEET1's VRMAX of 3, and the validation refuses the run for that unit alone. With the
// DYR's bases in a copy of the RAW file the units start at 1.08, 1.79 and 1.40 pu, in
// equilibrium, and stay there for 10 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "stability/EngineFromCase.h"
#include "stability/engine/ExciterModels.h"
#include "stability/engine/PowerSystem.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSRunSetup.h"
#include "support/TestTempPath.h"

namespace ky {
namespace exciter_validation_test {

using Case9 = test::Case9RunFixture;

// The rows of the validation that speak of the initial field voltage.
std::vector<const TKyTSValidationObject*> FieldVoltageRows(const TKyTSValidationObjectVector& rows) {
  std::vector<const TKyTSValidationObject*> out;
  for (const auto& r : rows)
    if (r->GetMessage().find("initial field voltage") != std::string::npos) out.push_back(r.get());
  return out;
}

// The power flow a run starts from (the RAW file holds a flat start).
void SolveFlow(TPowerSystem& ps) {
  TSolutionOptionsScope scope;
  scope.Values().ConvergenceTol = 1e-9L;
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
  ASSERT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
}

TEST_F(Case9, ValidationRefusesTheUnitWhoseExciterCannotGiveItsFieldVoltage) {
  TOPFSystem ps("RAW bases");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(ps, false));
  SolveFlow(ps);
  TTSRunSetup setup(ps.TSSolution());
  EXPECT_FALSE(setup.Validate(false, false));
  EXPECT_TRUE(FieldVoltageRows(ps.TSSolution().Warnings()).empty());
  const std::vector<const TKyTSValidationObject*> rows = FieldVoltageRows(ps.TSSolution().Errors());
  ASSERT_EQ(rows.size(), 1U);
  const TGen* unit2 = ps.GetGenByBusAndID(2, "1");
  EXPECT_EQ(rows[0]->GetObject(), unit2->GetTSModels()->Exciters.GetActiveModel());
  const std::string& text = rows[0]->GetMessage();
  EXPECT_EQ(text.rfind("IEEET1 cannot give the machine's initial field voltage of 3.7", 0), 0U) << text;
  EXPECT_NE(text.find("it needs Vr = 8.7"), std::string::npos) << text;
  EXPECT_NE(text.find("outside its limits -3.0000 to 3.0000"), std::string::npos) << text;
}

TEST_F(Case9, WithTheDynamicDataBasesTheUnitsStartAndStayInEquilibrium) {
  TOPFSystem ps("Bases");
  ASSERT_NO_FATAL_FAILURE(ReadCase9(ps));
  SolveFlow(ps);
  ps.TSSolution().Options().TimeStep = kStepMicros;
  ps.TSSolution().Options().ConvergenceTol = 1e-6F;
  TTSRunSetup setup(ps.TSSolution());
  EXPECT_TRUE(setup.Validate(false, false));
  EXPECT_TRUE(FieldVoltageRows(ps.TSSolution().Warnings()).empty());

  TTxSolutionObject engine(nullptr);
  ASSERT_TRUE(test::StartEngineFromCase(ps, engine));
  TTxPowerSystem& system = engine.PowerSystemOf();
  const double expected[] = {1.08, 1.79, 1.40};
  for (int i = 1; i <= 3; ++i) {
    TTxGenObject* gen = system.GeneratorByIndex(i);
    EXPECT_NEAR(gen->InitialFieldVoltage(), expected[i - 1], 0.005) << i;
    ASSERT_NE(gen->ExciterModel(), nullptr);
    EXPECT_DOUBLE_EQ(gen->FieldVoltage(), gen->InitialFieldVoltage()) << i;
  }
  TTxIntegrationObject& in = engine.Integrator();
  in.ComputeOutputDerivatives(false);
  for (int i = 1; i <= in.StateCount(); ++i)
    if (!in.IsAlgebraic(i)) {
      EXPECT_LT(std::fabs(in.OutputDerivative(i)), 1e-6) << i;
    }

  // The flat-run drift limits: 1e-3 deg of angle, 1e-6 pu of speed, 1e-5 pu of voltage and
  // field voltage.
  std::vector<double> angle, speed, efd, vt;
  for (int i = 1; i <= 3; ++i) {
    TTxGenObject* gen = system.GeneratorByIndex(i);
    angle.push_back(gen->RotorAngle());
    speed.push_back(gen->SpeedDeviation());
    efd.push_back(gen->FieldVoltage());
    vt.push_back(gen->TerminalVoltage());
  }
  EXPECT_EQ(engine.RunToTime(false, TimeFromSeconds(10.0), 0), 0);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    TTxGenObject* gen = system.GeneratorByIndex(i);
    EXPECT_LT(std::fabs(gen->RotorAngle() - angle[i - 1]) * 57.29577951308232, 1e-3);
    EXPECT_LT(std::fabs(gen->SpeedDeviation() - speed[i - 1]), 1e-6);
    EXPECT_LT(std::fabs(gen->FieldVoltage() - efd[i - 1]), 1e-5);
    EXPECT_LT(std::fabs(gen->TerminalVoltage() - vt[i - 1]), 1e-5);
  }
}

}  // namespace exciter_validation_test
}  // namespace ky
