// The nine-bus pair's stabilizers in the checks before a run: a ramp-tracking filter whose
// order needs more than its ten states is refused (the run does not start), and PTIST1 and
// PTIST3, which the engine reads but does not simulate, are named whatever the option for
// unsupported models says.
#include <gtest/gtest.h>

#include <string>

#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/StabilizerRecords.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSRunSetup.h"

namespace ky {
namespace stabilizer_validation_test {

using Case9 = test::Case9RunFixture;

int Rows(const TKyTSValidationObjectVector& rows, const std::string& part, const TKyObject* object) {
  int n = 0;
  for (const auto& r : rows)
    if (r->GetMessage().find(part) != std::string::npos && r->GetObject() == object) ++n;
  return n;
}

TEST_F(Case9, ValidationRefusesARampFilterBeyondItsStatesAndNamesTheDigitalStabilizers) {
  TGen* g1 = Ps.GetGenByBusAndID(1, "1");
  TGen* g2 = Ps.GetGenByBusAndID(2, "1");
  TGen* g3 = Ps.GetGenByBusAndID(3, "1");
  ASSERT_TRUE(g1 && g2 && g3);
  std::unique_ptr<TTSGenericObject> pss2a = TPSS2AStabilizer::StaticClass().Create(&Ps, true, g1);
  pss2a->SetParameterValue(6, 3);  // N = 3 with M = 5: fifteen states
  TTSGenericObject* ramp = pss2a.get();
  ASSERT_TRUE(g1->AddModel(std::move(pss2a)));
  std::unique_ptr<TTSGenericObject> ptist1 = TPTIST1Stabilizer::StaticClass().Create(&Ps, true, g2);
  TTSGenericObject* digital = ptist1.get();
  ASSERT_TRUE(g2->AddModel(std::move(ptist1)));
  ASSERT_TRUE(g3->AddModel(TPTIST3Stabilizer::StaticClass().Create(&Ps, true, g3)));
  TTSGenericObject* digital3 = g3->GetTSModels()->Stabilizers.GetActiveModel();

  TTSSolution& solution = Ps.TSSolution();
  solution.Options().ValidationAllowUnSupportedModel = 2;  // unsupported models allowed, no row
  TTSRunSetup setup(solution);
  EXPECT_FALSE(setup.Validate(false, false));
  EXPECT_EQ(Rows(solution.Errors(), "Ramp tracking filter of order N = 3 and M*N = 15", ramp), 1);
  EXPECT_EQ(Rows(solution.Warnings(), "PTIST1 stabilizers are not simulated", digital), 1);
  EXPECT_EQ(Rows(solution.Warnings(), "PTIST3 stabilizers are not simulated", digital3), 1);
  EXPECT_EQ(Rows(solution.Errors(), "not supported", digital), 0);

  // N = 2 holds; the digital stabilizers stay named, and by default unsupported too.
  ramp->SetParameterValue(6, 2);
  solution.Options().ValidationAllowUnSupportedModel = 0;
  EXPECT_FALSE(setup.Validate(false, false));
  EXPECT_EQ(Rows(solution.Errors(), "Ramp tracking filter", ramp), 0);
  EXPECT_EQ(Rows(solution.Errors(), "PTIST1 model not supported in this version", digital), 1);
  EXPECT_EQ(Rows(solution.Warnings(), "PTIST1 stabilizers are not simulated", digital), 1);
  solution.Options().ValidationAllowUnSupportedModel = 2;
  EXPECT_TRUE(setup.Validate(false, false));
}

}  // namespace stabilizer_validation_test
}  // namespace ky
