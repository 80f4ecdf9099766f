// The independent reference trajectories of the public dynamic cases against what the engine
// simulates now. The engine runs the machines; exciters and governors are not simulated yet,
// so their outputs stay at their initial values, and only the flat run (no disturbance) can
// be compared: after the reference's power flow (no reactive limits, no automatic controls),
// every stored quantity (relative rotor angles, speeds, bus voltages) taken from the result
// store on the reference's 0.01 s grid against the reference, over the first two seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "foundation/KyStream.h"
#include "network/TSResultInput.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "stability/EngineFromCase.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace ts_reference_test {

std::string SharedData() { return KY_SHARED_DATA_DIR; }

// The number array that follows the first occurrence of each key of the path, in order
// (each key searched after the one before); empty when a key is missing.
std::vector<double> NumberArray(const std::string& json, const std::vector<std::string>& path) {
  std::size_t at = 0;
  for (const std::string& key : path) {
    at = json.find("\"" + key + "\"", at);
    if (at == std::string::npos) return {};
    at += key.size() + 2;
  }
  at = json.find('[', at);
  const std::size_t end = json.find(']', at);
  if (at == std::string::npos || end == std::string::npos) return {};
  std::vector<double> out;
  const char* p = json.c_str() + at + 1;
  const char* stop = json.c_str() + end;
  while (p < stop) {
    char* next = nullptr;
    const double v = std::strtod(p, &next);
    if (next == p) {
      ++p;
      continue;
    }
    out.push_back(v);
    p = next;
  }
  return out;
}

std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char ch : s)
    if (ch != ' ') out.push_back(ch);
  return out;
}

class TSReferenceTrajectoryTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    RegisterStabilityRecords();
    ASSERT_TRUE(test::SharedDataFile(SharedData() + "/reference/ts/kundur_flat.json"));
  }
  // Runs the case two seconds without a disturbance and compares every stored quantity.
  void RunFlatCase(const std::string& referenceName, const std::string& rawName, const std::string& dyrName,
                   const std::vector<std::string>& machines, int buses, double initialAngleTolerance);
};

// Every public case whose flat run the reference holds: the four-machine case and the
// IEEE 14-bus case (its exciters, governors and stabilizers, which the engine does not run
// yet, hold their initial outputs, as they do in a flat run). The 14-bus machines saturate,
// and there the engine's initial relative rotor angles differ from the reference's by up to
// 0.51 degrees (the four-machine case, without saturation, agrees within 0.005 degrees);
// the angles' motion from the start, the speeds and the voltages are held to the same
// tolerances in both cases.
TEST_F(TSReferenceTrajectoryTest, TheFlatRunsOfThePublicCasesFollowTheReference) {
  struct TCase {
    const char* Reference;
    const char* Raw;
    const char* Dyr;
    std::vector<std::string> Machines;
    int Buses;
    double InitialAngleTolerance;  // degrees
  };
  const TCase cases[] = {
      {"kundur_flat", "kundur_v32_andes", "kundur_full_andes", {"1:1", "2:1", "3:1", "4:1"}, 10, 0.005},
      {"ieee14_flat", "ieee14_v32_andes", "ieee14_andes", {"1:1", "2:1", "3:1", "6:1", "8:1"}, 14, 0.6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Reference);
    RunFlatCase(c.Reference, c.Raw, c.Dyr, c.Machines, c.Buses, c.InitialAngleTolerance);
  }
}

void TSReferenceTrajectoryTest::RunFlatCase(const std::string& referenceName, const std::string& rawName,
                                            const std::string& dyrName, const std::vector<std::string>& machines,
                                            int buses, double initialAngleTolerance) {
  std::ifstream in(SharedData() + "/reference/ts/" + referenceName + ".json");
  std::stringstream text;
  text << in.rdbuf();
  const std::string json = text.str();
  const std::vector<double> refTimes = NumberArray(json, {"time"});
  ASSERT_EQ(refTimes.size(), 1001U);
  // The first two seconds are enough for a flat run.
  const std::vector<double> times(refTimes.begin(), refTimes.begin() + 201);

  TOPFSystem ps(referenceName);
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile(SharedData() + "/cases/raw/" + rawName + ".raw", nullptr, 0, ps, &log_, warnings,
                                 error))
      << error;
  TDYRReadResult dyr;
  ReadDYRCaseFile(SharedData() + "/cases/dyr/" + dyrName + ".dyr", false, ps, KyDYRVersion, dyr);
  ASSERT_FALSE(dyr.Aborted) << dyr.ErrorText;
  {
    // The reference's power flow: reactive limits not enforced, no automatic controls.
    TSolutionOptionsScope scope;
    TTesSolutionDefaults& o = scope.Values();
    o.ChkAreaInt = false;
    o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
    o.DisableGenMVRCheck = true;
    o.ConvergenceTol = 1e-9L;
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
    ASSERT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
  }
  for (TGen* gen : ps.Gens()) {
    gen->SetResultSavingFlag(KyFieldTypeTSSaveGenDelta, true);
    gen->SetResultSavingFlag(2232, true);  // speed
  }
  for (TBus* bus : ps.Buses()) bus->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, true);

  TTxSolutionObject engine(nullptr);
  ASSERT_TRUE(test::StartEngineFromCase(ps, engine));
  EXPECT_EQ(engine.RunToTime(false, TTxTime{2000000, 0}, 0), 0);
  TKyMemoryStream block;
  ASSERT_TRUE(engine.WriteResults(block, 230, true, true, false));
  block.SetPosition(0);
  ASSERT_TRUE(ps.TSSolution().ReadResults(block, true, false, error)) << error;
  const TTSResults& r = *ps.TSSolution().Results();

  // Columns by element and field.
  std::map<std::string, int> column;
  for (int c = 1; c <= r.ColumnCount(); ++c) {
    const TKyObject* e = r.ColumnElement(c);
    if (const auto* gen = dynamic_cast<const TGen*>(e))
      column[std::to_string(gen->GetBus()->GetBusNum()) + ":" + WithoutBlanks(gen->GetID()) + "/" +
             std::to_string(r.ColumnField(c))] = c;
    else if (const auto* bus = dynamic_cast<const TBus*>(e))
      column[std::to_string(bus->GetBusNum()) + "/vm"] = c;
  }
  ASSERT_TRUE(column.count("1:1/2184"));
  const std::vector<double> reference = r.ColumnOnTimeGrid(column["1:1/2184"], times);
  for (const std::string& key : machines) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(column.count(key + "/2184") && column.count(key + "/2185"));
    const std::vector<double> angle = r.ColumnOnTimeGrid(column[key + "/2184"], times);
    const std::vector<double> speed = r.ColumnOnTimeGrid(column[key + "/2185"], times);
    const std::vector<double> refAngle = NumberArray(json, {"generator_series", key, "angle_rel_deg"});
    const std::vector<double> refSpeed = NumberArray(json, {"generator_series", key, "speed_pu"});
    ASSERT_EQ(refAngle.size(), 1001U);
    EXPECT_NEAR(angle[0] - reference[0], refAngle[0], initialAngleTolerance);
    for (std::size_t i = 0; i < times.size(); ++i) {
      // Relative to the start, within the reference's flat-run drift of 1e-3 degrees.
      EXPECT_NEAR(angle[i] - reference[i] - (angle[0] - reference[0]), refAngle[i] - refAngle[0], 1e-3) << times[i];
      EXPECT_NEAR(angle[i] - reference[i], refAngle[i], initialAngleTolerance) << times[i];
      // The store keeps the speed deviation in rad/s.
      EXPECT_NEAR(1.0 + speed[i] / (2.0 * 3.14159265358979323846 * 60.0), refSpeed[i], 1e-7) << times[i];
    }
  }
  for (int bus = 1; bus <= buses; ++bus) {
    SCOPED_TRACE(bus);
    ASSERT_TRUE(column.count(std::to_string(bus) + "/vm"));
    const std::vector<double> vm = r.ColumnOnTimeGrid(column[std::to_string(bus) + "/vm"], times);
    const std::vector<double> refVm = NumberArray(json, {"bus_series", std::to_string(bus), "vm_pu"});
    ASSERT_EQ(refVm.size(), 1001U);
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(vm[i], refVm[i], 1e-5) << times[i];
  }
}

}  // namespace ts_reference_test
}  // namespace ky
