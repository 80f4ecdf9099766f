// The engine-to-case map on the shared nine-bus pair: links to a live engine and their
// removal, the state list, the minimum and maximum displays and the summary blocks of the
// saved results and of the engine's results message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/KyStream.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "options/SimulationOptions.h"
#include "stability/engine/Generators.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSRunSetup.h"

namespace ky {
namespace ts_map_power_system_test {

using Case9Map = test::Case9RunFixture;

// A linked map: the case's engine made and initialised.
std::unique_ptr<TTxSolutionObject> LinkedEngine(TPowerSystem& ps, TTSMapPowerSystem& map) {
  TKyMemoryStream s;
  std::string error;
  EXPECT_TRUE(ps.TSSolution().WriteTxInputStream(s, 230, true, error)) << error;
  s.SetPosition(0);
  auto engine = std::make_unique<TTxSolutionObject>(nullptr);
  int status = 0;
  EXPECT_TRUE(engine->ReadTxInputStream(s, status));
  engine->PrepareEngine();
  map.BuildEngineMap(engine.get());
  return engine;
}

TEST_F(Case9Map, LinksEveryElementAndUnlinkLeavesNone) {
  TTSMapPowerSystem map(Ps, Ps.TSSolution());
  auto engine = LinkedEngine(Ps, map);
  EXPECT_TRUE(map.Linked());
  EXPECT_EQ(map.GenCount(), Ps.GenCount());
  EXPECT_EQ(map.BusCount(), Ps.BusCount());
  std::vector<const TKyObject*> elements;
  for (TGen* g : Ps.Gens()) elements.push_back(g);
  for (TBus* b : Ps.Buses()) {
    elements.push_back(b);
    for (TBusLoad* l : b->Loads()) elements.push_back(l);
  }
  for (TTRLine* b = Ps.FirstBranch(); b != nullptr; b = b->NextBranch()) elements.push_back(b);
  for (const TKyObject* e : elements) EXPECT_NE(map.EngineObjectOf(e), nullptr) << e->whoAmI(0, 0);
  map.Unlink();
  EXPECT_FALSE(map.Linked());
  for (const TKyObject* e : elements) EXPECT_EQ(map.EngineObjectOf(e), nullptr) << e->whoAmI(0, 0);
  for (const TKyTXGen& g : map.GenRecords) EXPECT_EQ(g.EngineObject, nullptr);
  EXPECT_EQ(map.Bus(0), nullptr);
  EXPECT_EQ(map.Gen(map.GenCount() + 1), nullptr);
}

TEST_F(Case9Map, StateListHasOneRecordPerStateOfEveryModel) {
  TTSMapPowerSystem map(Ps, Ps.TSSolution());
  auto engine = LinkedEngine(Ps, map);
  const TTxIntegrationObject& integrator = engine->Integrator();
  ASSERT_GT(integrator.StateCount(), 0);
  EXPECT_EQ(map.StateCount(), integrator.StateCount());
  EXPECT_EQ(map.IntegratorStateCount, integrator.StateCount());
  const TTxGenericSynchMachineModel* machine = engine->PowerSystemOf().Generators.ByIndex(2)->SynchMachine();
  ASSERT_NE(machine, nullptr);
  int found = 0;
  for (int i = 1; i <= map.StateCount(); ++i) {
    const TKyTxState* s = map.State(i);
    if (s->Model != machine) continue;
    EXPECT_EQ(s->LocalIndex(), found);
    EXPECT_EQ(s->FieldText(2749, 0, 0), machine->ClassInfo().StateNameAt(found));
    EXPECT_EQ(s->FieldText(2752, 0, 0), "GENROU");
    EXPECT_EQ(s->StateIndex, machine->FirstStateIndex() + found);
    ++found;
  }
  EXPECT_EQ(found, machine->LastStateIndex() - machine->FirstStateIndex() + 1);
  EXPECT_EQ(TKyTxState::Header(2751), "At Limit");
}

TEST_F(Case9Map, MinimumAndMaximumDisplays) {
  TTSMapPowerSystem map(Ps, Ps.TSSolution());
  TKyTxBus bus{&map, nullptr, nullptr, {}};
  bus.Summary.InitialValue = 1.0F;
  bus.Summary.MinimumValue = 0.7F;
  bus.Summary.MaximumValue = 1.05F;
  bus.Summary.TimeOfMinimum = SecondsToMinuteMicros(0.15);
  struct TRow {
    std::uint16_t Field;
    int Location;
    const char* Header;
    double Value;
  };
  const TRow busRows[] = {
      {2766, 0, "Minimum Volt", 0.7},          {2766, 1, "Maximum Volt", 1.05},
      {2766, 2, "Original Volt", 1.0},         {2766, 3, "Maximum Volt Drop", 0.3},
      {2766, 4, "Maximum Volt Increase", 0.05}, {2766, 5, "Max-Min Volt", 0.35},
      {2998, 0, "Time Min Volt", 0.15},
  };
  for (const TRow& r : busRows) {
    double value = 0;
    ASSERT_TRUE(bus.MinMaxValue(r.Field, r.Location, value)) << r.Header;
    EXPECT_NEAR(value, r.Value, 1e-6) << r.Header;
    EXPECT_EQ(TKyTxBus::Header(r.Field, r.Location), r.Header);
  }
  double ignored = 0;
  EXPECT_FALSE(bus.MinMaxValue(2766, 6, ignored));

  // A generator summary of the engine's message in a 50 Hz case: frequencies per unit.
  std::string message;
  ASSERT_TRUE(TTesSimulationOptions::setFreqModel(50, message)) << message;
  TTSMapPowerSystem linked(Ps, Ps.TSSolution());
  auto engine = LinkedEngine(Ps, linked);
  TKyMemoryStream s;
  s.WriteValue(std::uint16_t{2});
  s.WriteValue(std::int32_t{1});
  s.WriteValue(std::uint8_t{1});
  for (float v : {0.1F, 0.05F, 0.2F, -0.002F, 0.001F}) s.WriteValue(v);
  for (int i = 0; i < 8; ++i) s.WriteValue(std::int32_t{0});
  s.SetPosition(0);
  std::string error;
  ASSERT_TRUE(linked.ReadEngineSummaries(s, error)) << error;
  const TKyTXGen& gen = *linked.Gen(1);
  const TRow genRows[] = {
      {2765, 0, "Minimum Freq, Hz", -0.1},
      {2765, 1, "Maximum Freq, Hz", 0.05},
      {2765, 2, "Maximum Abs Hz", 0.1},
      {2764, 3, "Maximum Angle Increase", 0.1 * 57.29577951308232},
      {2764, 5, "Maximum Angle Change", 0.1 * 57.29577951308232},
  };
  for (const TRow& r : genRows) {
    double value = 0;
    ASSERT_TRUE(gen.MinMaxValue(r.Field, r.Location, value)) << r.Header;
    EXPECT_NEAR(value, r.Value, 1e-5) << r.Header;
    EXPECT_EQ(TKyTXGen::Header(r.Field, r.Location), r.Header);
  }
}

TEST_F(Case9Map, SavedSummariesRoundTripAndBoundTheirCounts) {
  TTSMapPowerSystem map(Ps, Ps.TSSolution());
  TKyMemoryStream empty;
  std::string error;
  empty.WriteValue(std::int32_t{0});
  empty.WriteValue(std::int32_t{0});
  empty.SetPosition(0);
  ASSERT_TRUE(map.CreateFromResults(230, empty, error)) << error;
  ASSERT_EQ(map.GenCount(), 3);
  map.GenRecords[1].Summary.MaximumAngle = 0.75F;
  map.GenRecords[1].Summary.TimeOfMaximumAngle = SecondsToMinuteMicros(0.4);
  map.BusRecords[8].Summary.MinimumValue = 0.25F;
  TKyMemoryStream saved;
  ASSERT_TRUE(map.WriteSummaries(saved, 230));
  TTSMapPowerSystem read(Ps, Ps.TSSolution());
  saved.SetPosition(0);
  ASSERT_TRUE(read.CreateFromResults(230, saved, error)) << error;
  EXPECT_EQ(saved.Position(), saved.Size());
  EXPECT_EQ(read.Gen(2)->Summary.MaximumAngle, 0.75F);
  EXPECT_EQ(read.Gen(2)->Summary.TimeOfMaximumAngle.Micros, 400000);
  EXPECT_EQ(read.Bus(9)->Summary.MinimumValue, 0.25F);

  // More summaries than the case has generators: the extra ones are read and dropped.
  TKyMemoryStream more;
  more.WriteValue(std::int32_t{5});
  for (int g = 0; g < 5; ++g) {
    more.WriteValue(std::uint8_t{1});
    for (int v = 0; v < 5; ++v) more.WriteValue(static_cast<float>(g));
  }
  more.WriteValue(std::int32_t{0});
  more.SetPosition(0);
  ASSERT_TRUE(read.CreateFromResults(228, more, error)) << error;
  EXPECT_EQ(read.GenCount(), 3);
  EXPECT_EQ(read.Gen(3)->Summary.MaximumAngle, 2.0F);

  // A count beyond the bytes left is refused and leaves no summaries.
  TKyMemoryStream damaged;
  damaged.WriteValue(std::int32_t{1000000});
  damaged.WriteValue(std::uint8_t{1});
  damaged.SetPosition(0);
  EXPECT_FALSE(read.CreateFromResults(230, damaged, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(read.Gen(3)->Summary.MaximumAngle, 0.0F);
}

}  // namespace ts_map_power_system_test
}  // namespace ky
