// A generator's result fields answer from the running engine while the source lives, and
// from the terminal bus before and after.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/EngineFromCase.h"
#include "stability/engine/Generators.h"
#include "stability/engine/SolutionObject.h"
#include "stability/link/EngineResultSource.h"
#include "stability/records/MachineModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace engine_result_source_test {

// Returns the value only and drops the valid flag. Location defaults to 0; for field 2184 location
// 0 is in degrees and location 1 in radians.
double Field(const TGen& gen, std::uint16_t field, int location = 0) {
  bool valid = false;
  return static_cast<double>(gen.SGGetValue(field, location, 0, valid));
}

TEST(EngineResultSourceTest, GeneratorFieldsAnswerFromTheEngineWhileTheSourceLives) {
  RegisterStabilityRecords();
  TOPFSystem ps{"Source"};
  TBus* bus1 = test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  TBus* bus2 = test::AddTestBus(ps, 2, test::TTestBus().AtVoltage(1.0, 10.0));
  test::AddTestLine(ps, bus1, bus2, 0.2);
  TGen* gen = test::AddTestGen(ps, bus2, "1", 0.5F);
  ASSERT_TRUE(gen->AddModel(TGENCLSMachineModel::StaticClass().Create(&ps, true, gen)));
  ps.DetermineIslands(false, false);

  TTxSolutionObject engine(nullptr);
  ASSERT_TRUE(test::StartEngineFromCase(ps, engine));
  const TTxGenObject* machine = engine.PowerSystemOf().Generators.Find(2, gen->GetID());
  ASSERT_NE(machine, nullptr);

  // Taken before a source exists, so these are the terminal bus's answers: the 10 degrees bus 2
  // was given above, and no speed deviation.
  const double busAngle = Field(*gen, 2184);
  EXPECT_NEAR(busAngle, 10.0, 1e-9);
  EXPECT_EQ(Field(*gen, 2185), 0.0);
  {
    // Constructing the source is all it takes to redirect the reads of the generator's fields, and
    // the closing brace ends that. The engine must outlive it.
    TTSGenEngineResultSource source(engine);
    // The engine holds the angle in radians; 57.29577951308232 is 180/pi. Location 1 returns the
    // same angle unscaled.
    EXPECT_DOUBLE_EQ(Field(*gen, 2184), machine->RotorAngle() * 57.29577951308232);
    EXPECT_DOUBLE_EQ(Field(*gen, 2184, 1), machine->RotorAngle());
    EXPECT_DOUBLE_EQ(Field(*gen, 2185), machine->SpeedDeviationRadPerSecond());
    EXPECT_DOUBLE_EQ(Field(*gen, 2707), machine->FieldVoltage());
    // The machine sits behind its transient reactance: ahead of its terminal bus.
    EXPECT_GT(Field(*gen, 2184), busAngle);
  }
  // The engine is still alive here, so it is the end of the source, not of the engine, that brings
  // the bus angle back.
  EXPECT_NEAR(Field(*gen, 2184), busAngle, 1e-12);
}

}  // namespace engine_result_source_test
}  // namespace ky
