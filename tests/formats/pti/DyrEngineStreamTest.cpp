// The shared RAW + DYR pairs through the engine: the case writes its engine input stream and
// the engine reads every record to its size, skipping the records of model families it does
// not simulate with one counted line per family; the machines it does simulate start from
// the power flow, holding their initial field voltage and mechanical power.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "case/OPFSystem.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "formats/pti/SolveWithoutControls.h"
#include "foundation/KyStream.h"
#include "stability/EngineFromCase.h"
#include "stability/engine/ExciterModels.h"
#include "stability/engine/GovernorModels.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace dyr_engine_stream_test {

std::string SharedData() { return KY_SHARED_DATA_DIR; }

class DyrEngineStreamTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    RegisterStabilityRecords();
    ASSERT_TRUE(test::SharedDataFile(SharedData() + "/cases/dyr"));
  }
  // The shared pair read into the case and written as the engine's input stream.
  void ReadPair(const std::string& raw, const std::string& dyr, TPowerSystem& ps, TKyMemoryStream& stream) {
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(SharedData() + "/cases/raw/" + raw, nullptr, 0, ps, &log_, warnings, error))
        << error;
    TDYRReadResult result;
    ReadDYRCaseFile(SharedData() + "/cases/dyr/" + dyr, false, ps, KyDYRVersion, result);
    ASSERT_FALSE(result.Aborted) << result.ErrorText;
    ASSERT_TRUE(ps.TSSolution().WriteTxInputStream(stream, 230, false, error)) << error;
    stream.SetPosition(0);
  }
  // Events by their time: the element and the action.
  using TEvents = std::vector<std::pair<double, std::pair<const char*, const char*>>>;
  void StartWesternRun(TPowerSystem& ps, TTxSolutionObject& engine, const TEvents& events);
  // The western pair read and its engine prepared as a run starts it.
  void StartWesternCase(TPowerSystem& ps, TTxSolutionObject& engine) {
    TKyMemoryStream s;
    ASSERT_NO_FATAL_FAILURE(ReadPair("wecc240_v32.raw", "wecc240.dyr", ps, s));
    if (HasFatalFailure()) return;
    int status = -1;
    ASSERT_TRUE(engine.ReadTxInputStream(s, status));
    ASSERT_TRUE(engine.PrepareEngine());
  }
};

TEST_F(DyrEngineStreamTest, TheEngineReadsEverySharedPairToTheEnd) {
  struct TPair {
    const char* Dyr;
    const char* Raw;
    int Machines;  // generators with a machine the engine simulates
  };
  const TPair pairs[] = {
      {"wscc9.dyr", "mp_case9_v33.raw", 3},
      {"ieee14_andes.dyr", "ieee14_v32_andes.raw", 5},
      {"kundur_full_andes.dyr", "kundur_v32_andes.raw", 4},
      {"wecc240.dyr", "wecc240_v32.raw", 103},  // 109 machine records, six of them at generators out of service
  };
  for (const TPair& p : pairs) {
    SCOPED_TRACE(p.Dyr);
    TOPFSystem ps("Shared");
    TKyMemoryStream s;
    ASSERT_NO_FATAL_FAILURE(ReadPair(p.Raw, p.Dyr, ps, s));
    if (HasFatalFailure()) return;
    TTxSolutionObject engine(nullptr);
    int status = -1;
    const bool read = engine.ReadTxInputStream(s, status);
    std::string messages;
    for (const std::string& m : engine.Messages()) messages += m + "\n";
    ASSERT_TRUE(read) << messages;
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_EQ(messages.find("bytes of a record"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("did not read its record"), std::string::npos) << messages;
    TTxPowerSystem& engineSystem = engine.PowerSystemOf();
    int machines = 0;
    for (const auto& g : engineSystem.Generators)
      if (g->SynchMachine() != nullptr) ++machines;
    EXPECT_EQ(machines, p.Machines) << messages;
    engine.PrepareEngine();
    for (const auto& g : engineSystem.Generators) {
      const TTxGenericSynchMachineModel* m = g->SynchMachine();
      if (m == nullptr || !g->GetEnabled()) continue;
      EXPECT_TRUE(std::isfinite(m->Efd0)) << g->ObjectText(0, 0);
      EXPECT_DOUBLE_EQ(g->FieldVoltage(), m->Efd0) << g->ObjectText(0, 0);
      EXPECT_DOUBLE_EQ(g->MechanicalPower(), g->Pm0) << g->ObjectText(0, 0);
    }
  }
}

// The western case's ten IEEEST stabilizers (speed input) start flat: each gives 0 and every
// derivative of its states is 0 at the start.
TEST_F(DyrEngineStreamTest, TheWesternCasesStabilizersStartFlat) {
  TOPFSystem ps("Shared");
  TTxSolutionObject engine(nullptr);
  StartWesternCase(ps, engine);
  if (HasFatalFailure()) return;
  TTxIntegrationObject& integrator = engine.Integrator();
  integrator.ComputeOutputDerivatives(false);
  int stabilizers = 0;
  for (const auto& g : engine.PowerSystemOf().Generators) {
    const TTxGenericStabilizerModel* stabilizer = g->Stabilizer();
    if (stabilizer == nullptr || !g->GetEnabled()) continue;
    SCOPED_TRACE(g->ObjectText(0, 0));
    EXPECT_EQ(stabilizer->ModelName(), "IEEEST");
    ++stabilizers;
    EXPECT_EQ(g->StabilizerSignal(), 0.0);
    ASSERT_GT(stabilizer->FirstStateIndex(), 0);
    for (int i = stabilizer->FirstStateIndex(); i <= stabilizer->LastStateIndex(); ++i)
      EXPECT_LE(std::fabs(integrator.OutputDerivative(i)), 1e-9) << i;
  }
  EXPECT_EQ(stabilizers, 10);
}

// The western case's GAST units start flat: each hands its machine the initial mechanical
// power and every derivative of its states is 0 at the start, with no notice of a valve
// outside its limits.
TEST_F(DyrEngineStreamTest, TheWesternCasesGasTurbinesStartFlat) {
  TOPFSystem ps("Shared");
  TTxSolutionObject engine(nullptr);
  StartWesternCase(ps, engine);
  if (HasFatalFailure()) return;
  for (const std::string& m : engine.Messages()) EXPECT_EQ(m.find("GAST governors"), std::string::npos) << m;
  TTxIntegrationObject& integrator = engine.Integrator();
  integrator.ComputeOutputDerivatives(true);
  int units = 0;
  for (const auto& g : engine.PowerSystemOf().Generators) {
    const TTxGenericGovernorModel* governor = g->Governor();
    if (governor == nullptr || !g->GetEnabled() || governor->ModelName() != "GAST") continue;
    SCOPED_TRACE(g->ObjectText(0, 0));
    ++units;
    EXPECT_DOUBLE_EQ(g->MechanicalPower(), g->Pm0);
    ASSERT_GT(governor->FirstStateIndex(), 0);
    for (int i = governor->FirstStateIndex(); i <= governor->LastStateIndex(); ++i)
      EXPECT_LE(std::fabs(integrator.OutputDerivative(i)), 1e-9) << i;
  }
  EXPECT_EQ(units, 47);
}

// The western pair as a run starts it: the power flow solved without reactive limits and
// controls, a step of half a cycle, a network tolerance of 1e-6 and the events given.
void DyrEngineStreamTest::StartWesternRun(TPowerSystem& ps, TTxSolutionObject& engine, const TEvents& events) {
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile(SharedData() + "/cases/raw/wecc240_v32.raw", nullptr, 0, ps, &log_, warnings,
                                 error))
      << error;
  TDYRReadResult result;
  ReadDYRCaseFile(SharedData() + "/cases/dyr/wecc240.dyr", false, ps, KyDYRVersion, result);
  ASSERT_FALSE(result.Aborted) << result.ErrorText;
  ASSERT_TRUE(test::SolveWithoutControls(ps));
  TTSOptionValues& options = ps.TSSolution().Options();
  options.TimeStep = 8333;  // half a cycle
  options.ConvergenceTol = 1e-6F;
  for (const auto& [seconds, what] : events) {
    std::string reason;
    ASSERT_NE(ps.TSSolution().Events().FindOrAddByText(ps, std::to_string(seconds), what.first, what.second, &reason),
              nullptr)
        << reason;
  }
  ASSERT_TRUE(test::StartEngineFromCase(ps, engine));
}

// The states whose derivative at the present point exceeds the bound, named "<generator>
// <model> <state>".
std::vector<std::string> MovingStates(TTxSolutionObject& engine, double bound) {
  TTxIntegrationObject& in = engine.Integrator();
  in.ComputeOutputDerivatives(true);
  std::vector<std::string> moving;
  for (const auto& g : engine.PowerSystemOf().Generators) {
    if (!g->GetEnabled()) continue;
    const TTxDynamicModelObject* models[] = {g->Machine(), g->ExciterModel(), g->Governor(), g->Stabilizer()};
    for (const TTxDynamicModelObject* m : models) {
      if (m == nullptr || m->FirstStateIndex() <= 0) continue;
      for (int i = m->FirstStateIndex(); i <= m->LastStateIndex(); ++i)
        if (!in.IsAlgebraic(i) && std::fabs(in.OutputDerivative(i)) > bound)
          moving.push_back(g->ObjectText(0, 0) + " " + m->ModelName() + " " +
                           m->ClassInfo().StateNameAt(i - m->FirstStateIndex()));
    }
  }
  return moving;
}

// The western case with every model its file holds that this program simulates (its GAST,
// TGOV1 and HYGOV governors, SEXS exciters and IEEEST stabilizers; the renewable REGCA1,
// REECB1 and REPCA1 records are skipped) starts with every derivative below 1e-6 and stays
// flat for 10 s; a bolted fault at a 500 kV bus cleared after 5 cycles runs to 10 s, and a
// second run of it gives the same states to the bit.
TEST_F(DyrEngineStreamTest, TheWesternCaseStaysFlatAndRidesThroughAFault) {
  {
    TOPFSystem ps("Flat");
    TTxSolutionObject engine(nullptr);
    StartWesternRun(ps, engine, {});
    if (HasFatalFailure()) return;
    int hydro = 0;
    for (const auto& g : engine.PowerSystemOf().Generators)
      if (g->GetEnabled() && g->Governor() != nullptr && g->Governor()->ModelName() == "HYGOV") ++hydro;
    EXPECT_EQ(hydro, 25);
    std::string moving;
    for (const std::string& state : MovingStates(engine, 1e-6)) moving += state + "\n";
    EXPECT_EQ(moving, "");
    std::vector<double> pm0;
    for (const auto& g : engine.PowerSystemOf().Generators) pm0.push_back(g->MechanicalPower());
    EXPECT_EQ(engine.RunToTime(false, TimeFromSeconds(10.0), 0), 0);
    std::size_t k = 0;
    for (const auto& g : engine.PowerSystemOf().Generators) {
      if (!g->GetEnabled() || g->Machine() == nullptr) {
        ++k;
        continue;
      }
      SCOPED_TRACE(g->ObjectText(0, 0));
      EXPECT_LT(std::fabs(g->SpeedDeviation()), 1e-6);
      EXPECT_LT(std::fabs(g->MechanicalPower() - pm0[k++]), 1e-5);
    }
  }
  const TEvents fault = {
      {1.0, {"Bus 1001", "FAULT 3PB SOLID"}}, {1.0 + 5.0 / 60.0, {"Bus 1001", "CLEARFAULT"}}};
  std::vector<std::vector<double>> runs;
  for (int run = 0; run < 2; ++run) {
    TOPFSystem ps("Fault");
    TTxSolutionObject engine(nullptr);
    StartWesternRun(ps, engine, fault);
    if (HasFatalFailure()) return;
    const auto largestSpeed = [&engine] {
      double largest = 0.0;
      for (const auto& g : engine.PowerSystemOf().Generators)
        if (g->GetEnabled() && g->Machine() != nullptr) largest = std::max(largest, std::fabs(g->SpeedDeviation()));
      return largest;
    };
    EXPECT_EQ(engine.RunToTime(false, TimeFromSeconds(1.2), 0), 0);
    EXPECT_GT(largestSpeed(), 1e-3);  // the fault has moved the machines
    EXPECT_EQ(engine.RunToTime(false, TimeFromSeconds(10.0), 0), 0);
    TTxIntegrationObject& in = engine.Integrator();
    std::vector<double> states;
    for (int i = 1; i <= in.StateCount(); ++i) states.push_back(in.GetState(i));
    EXPECT_TRUE(std::isfinite(largestSpeed()));
    EXPECT_LT(largestSpeed(), 1e-3);  // and they settle
    runs.push_back(states);
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (std::size_t i = 0; i < runs[0].size(); ++i) EXPECT_EQ(runs[0][i], runs[1][i]) << i;
}

}  // namespace dyr_engine_stream_test
}  // namespace ky
