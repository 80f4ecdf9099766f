// The independent reference trajectories of the public dynamic cases (the four-machine case and
// the IEEE 14-bus case: a flat run, a three-phase fault and a line trip each) against the
// engine, on the reference's 0.01 s grid over 10 s, with the tolerances the references name
// (relative rotor angles, speeds, terminal electrical powers, bus voltages).
//
// A run row says which control outputs the fixture imposes on which machines: the
// reference's own field voltage and mechanical power, as deviations from their initial
// values added to the engine's initial values (so that the start stays in equilibrium). A
// flat run without any imposed quantity must stay within the tolerances too. Rows of the
// control models the engine has impose fewer quantities: the four-machine case's exciters
// run as IEEEX1 (the reference reads its EXDC2 records so: regulator limits not scaled by
// the terminal voltage) from a copy of its DYR file with the records renamed, and only the
// mechanical power is imposed; their field voltages are compared too. The reference's
// exciter output is multiplied by the speed and IEEEX1's is not: the rows with the
// exciters' speed factor switched on (MultiplyBySpeed, the reference's convention) meet
// every tolerance; those without meet them for angles, powers, voltages and field voltages,
// while the speed, with the mechanical power imposed and no governor to hold the frequency,
// drifts with the small difference in the loads' power and is only reported. With the
// governors running (TGOV1 on the four-machine case, TGOV1 and IEEEG1 on the IEEE 14-bus
// case) the field voltage is imposed and the mechanical power is compared too. On the IEEE
// 14-bus case unit 6:1 is dispatched at its valve's lower limit: it starts exactly there (at
// the limit, not outside) and rests on it while the speed is above nominal, so its power
// never falls below it.
// The stabilizers the files name (ieee14: IEEEST and ST2CUT, with Vcu = Vcl = 0, no
// cut-off) run with their machines; where the field voltage is imposed no exciter takes
// their signal, which the test samples on the reference's grid: within 1e-7 of 0 in the
// flat runs (they answer the speeds' drift of 1e-11), exactly 0 for the ST2CUT whose gains
// are 0, an answer to every disturbance otherwise.
//
// The reference's conventions, set here: the torque swing equation (the governor's output
// is a torque: the option that ignores speed effects in the swing equation), no stator speed
// voltage behind the subtransient reactance (the option IgnoreStatorSpeedVoltage, which
// turns the engine's StatorSpeedVoltage off; the default keeps it), constant-admittance
// loads, a fault of j1e-4 pu on the
// system base, the power flow without reactive limits, and a network solution tolerance of
// 1e-6 (the option's default, 1e-3, is kept for studies; it is too loose for these speeds).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "formats/pti/SolveWithoutControls.h"
#include "foundation/KyStream.h"
#include "network/TSResultInput.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "stability/EngineFromCase.h"
#include "stability/engine/EngineHelpers.h"
#include "stability/engine/ExciterModels.h"
#include "stability/engine/Generators.h"
#include "stability/engine/GovernorModels.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ts_reference_test {

constexpr double kTwoPi60 = 2.0 * 3.14159265358979323846 * 60.0;

std::string SharedData() { return KY_SHARED_DATA_DIR; }

// The text after the keys of the path, each searched after the one before (npos: missing).
std::size_t After(const std::string& json, const std::vector<std::string>& path) {
  std::size_t at = 0;
  for (const std::string& key : path) {
    at = json.find("\"" + key + "\"", at);
    if (at == std::string::npos) return at;
    at += key.size() + 2;
  }
  return at;
}

// The number array that follows the path; empty when a key is missing.
std::vector<double> NumberArray(const std::string& json, const std::vector<std::string>& path) {
  std::size_t at = After(json, path);
  if (at == std::string::npos) return {};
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

// The number that follows the path (after its colon); NaN when missing.
double NumberAt(const std::string& json, const std::vector<std::string>& path) {
  const std::size_t at = After(json, path);
  if (at == std::string::npos) return std::nan("");
  const std::size_t colon = json.find(':', at);
  return colon == std::string::npos ? std::nan("") : std::strtod(json.c_str() + colon + 1, nullptr);
}

std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char ch : s)
    if (ch != ' ') out.push_back(ch);
  return out;
}

// The control outputs a row imposes.
enum TImposed : unsigned { kNothing = 0, kFieldVoltage = 1, kMechanicalPower = 2 };

struct TEvent {
  double Seconds;
  const char* Element;
  const char* Action;
};

struct TRun {
  const char* Reference;
  const char* Raw;
  const char* Dyr;
  std::vector<TEvent> Events;
  unsigned Imposed;
  // The machines ("bus:id") the quantities are imposed on; empty: every machine.
  std::vector<std::string> ImposedOn;
  // The exciters' output multiplied by the speed, as the reference's EXDC2 gives it.
  bool ExciterSpeedFactor = false;
  // Without that factor the system frequency drifts from the reference's (the mechanical
  // power is imposed, so nothing pulls it back): the speed is then reported, not checked.
  bool CheckSpeed = true;
  // A machine whose TGOV1 valve starts exactly at its lower limit and rests there: its power
  // stays at or above that limit (empty: none).
  std::string RestsAtVmin = {};
  double Vmin = 0.0;
  // The machines whose field voltage is imposed, where that differs from ImposedOn.
  std::vector<std::string> FieldVoltageOn = {};
  // A run the engine models differently from the reference on purpose: the field voltage
  // within EfdBar pu, angle, speed, powers and voltages within this share of their swing
  // (0: the usual tolerances).
  double SwingShare = 0.0;
  double EfdBar = 0.0;
};

// The largest difference of each quantity, for the report (Efd only for the machines whose
// field voltage is not imposed).
struct TDifferences {
  double Angle = 0, Speed = 0, Pe = 0, Vm = 0, Efd = 0, Pm = 0;
};

// The four-machine case's DYR file with its EXDC2 records renamed (the same sixteen values),
// in the test's scratch folder; its name without the extension.
std::string KundurWithExcitersAs(const std::string& model) {
  std::ifstream in(SharedData() + "/cases/dyr/kundur_full_andes.dyr");
  std::stringstream text;
  text << in.rdbuf();
  std::string dyr = text.str();
  std::string quoted = "'" + model + "'";
  for (std::size_t at = dyr.find("'EXDC2 '"); at != std::string::npos; at = dyr.find("'EXDC2 '", at))
    dyr.replace(at, 8, quoted);
  const std::string name = ky::test::TestFolder().string() + "/kundur_" + model;
  std::ofstream(name + ".dyr") << dyr;
  return name;
}
std::string KundurWithIEEEX1() { return KundurWithExcitersAs("IEEEX1"); }

// The machines ("bus:id") of a case whose stabilizers answer a disturbance, and those whose
// stabilizers give 0 throughout: on ieee14 IEEEST on 3:1 (electrical power) and ST2CUT on
// 2:1 (speed) answer, the ST2CUT of 1:1 has K1 = K2 = 0; the four-machine case has none.
struct TStabilizers {
  std::set<std::string> Answering, Silent;
};
TStabilizers StabilizersOf(const std::string& raw) {
  if (raw == "ieee14_v32_andes") return {{"2:1", "3:1"}, {"1:1"}};
  return {};
}

class TSReferenceTrajectoryTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    RegisterStabilityRecords();
    ASSERT_TRUE(test::SharedDataFile(SharedData() + "/reference/ts/kundur_flat.json"));
  }
  TDifferences Compare(const TRun& run);
};

const std::vector<TEvent> kKundurFault = {{1.0, "Bus 8", "FAULT 3PB IMPEDANCE 0 0.0001"}, {1.1, "Bus 8", "CLEARFAULT"}};
const std::vector<TEvent> kKundurTrip = {{1.0, "Branch 7 8 1", "OPEN BOTH"}};
const std::vector<TEvent> kIeee14Fault = {{1.0, "Bus 4", "FAULT 3PB IMPEDANCE 0 0.0001"}, {1.1, "Bus 4", "CLEARFAULT"}};
const std::vector<TEvent> kIeee14Trip = {{1.0, "Branch 2 4 1", "OPEN BOTH"}};
constexpr unsigned kControls = kFieldVoltage | kMechanicalPower;

TEST_F(TSReferenceTrajectoryTest, TheMachinesFollowTheReferenceWithItsControlsImposed) {
  const TRun runs[] = {
      {"kundur_flat", "kundur_v32_andes", "kundur_full_andes", {}, kNothing, {}},
      {"kundur_flat", "kundur_v32_andes", "kundur_full_andes", {}, kControls, {}},
      {"kundur_fault", "kundur_v32_andes", "kundur_full_andes", kKundurFault, kControls, {}},
      {"kundur_linetrip", "kundur_v32_andes", "kundur_full_andes", kKundurTrip, kControls, {}},
      {"ieee14_flat", "ieee14_v32_andes", "ieee14_andes", {}, kNothing, {}},
      {"ieee14_flat", "ieee14_v32_andes", "ieee14_andes", {}, kControls, {}},
      {"ieee14_fault", "ieee14_v32_andes", "ieee14_andes", kIeee14Fault, kControls, {}},
      {"ieee14_linetrip", "ieee14_v32_andes", "ieee14_andes", kIeee14Trip, kControls, {}},
  };
  for (const TRun& run : runs) {
    SCOPED_TRACE(std::string(run.Reference) + (run.Imposed == kNothing ? " without imposed controls" : ""));
    const TDifferences d = Compare(run);
    std::printf("%-16s %-9s angle %.3g deg, speed %.3g pu, pe %.3g pu, vm %.3g pu\n", run.Reference,
                run.Imposed == kNothing ? "free" : "imposed", d.Angle, d.Speed, d.Pe, d.Vm);
  }
}

TEST_F(TSReferenceTrajectoryTest, TheFourMachineExcitersFollowTheReferenceWithTheMechanicalPowerImposed) {
  const std::string dyr = KundurWithIEEEX1();
  const char* raw = "kundur_v32_andes";
  const TRun runs[] = {
      {"kundur_flat", raw, dyr.c_str(), {}, kNothing, {}},
      {"kundur_flat", raw, dyr.c_str(), {}, kMechanicalPower, {}},
      {"kundur_fault", raw, dyr.c_str(), kKundurFault, kMechanicalPower, {}, true},
      {"kundur_linetrip", raw, dyr.c_str(), kKundurTrip, kMechanicalPower, {}, true},
      {"kundur_fault", raw, dyr.c_str(), kKundurFault, kMechanicalPower, {}, false, false},
      {"kundur_linetrip", raw, dyr.c_str(), kKundurTrip, kMechanicalPower, {}, false, false},
  };
  for (const TRun& run : runs) {
    SCOPED_TRACE(std::string(run.Reference) + (run.Imposed == kNothing ? " without imposed controls" : "") +
                 (run.ExciterSpeedFactor ? " with the speed factor" : ""));
    const TDifferences d = Compare(run);
    std::printf("%-16s %-11s %-9s angle %.3g deg, speed %.3g pu, pe %.3g pu, vm %.3g pu, efd %.3g pu\n",
                run.Reference, run.Imposed == kNothing ? "free" : "pm imposed",
                run.ExciterSpeedFactor ? "efd x w" : "efd", d.Angle, d.Speed, d.Pe, d.Vm, d.Efd);
  }
}

// With the governors running and the reference's field voltages imposed, the machines and
// their mechanical powers follow the reference: the governors on their own, apart from the
// exciters (the whole set runs in the rows of the exciters as the files give them).
TEST_F(TSReferenceTrajectoryTest, TheGovernorsFollowTheReferenceWithTheFieldVoltageImposed) {
  const std::vector<std::string> every;
  const TRun runs[] = {
      {"kundur_flat", "kundur_v32_andes", "kundur_full_andes", {}, kFieldVoltage, every},
      {"kundur_fault", "kundur_v32_andes", "kundur_full_andes", kKundurFault, kFieldVoltage, every},
      {"kundur_linetrip", "kundur_v32_andes", "kundur_full_andes", kKundurTrip, kFieldVoltage, every},
      {"ieee14_flat", "ieee14_v32_andes", "ieee14_andes", {}, kFieldVoltage, every, false, true, "6:1", 0.3},
      {"ieee14_fault", "ieee14_v32_andes", "ieee14_andes", kIeee14Fault, kFieldVoltage, every, false, true, "6:1", 0.3},
      {"ieee14_linetrip", "ieee14_v32_andes", "ieee14_andes", kIeee14Trip, kFieldVoltage, every, false, true, "6:1", 0.3},
  };
  for (const TRun& run : runs) {
    SCOPED_TRACE(std::string(run.Reference) + " with the governors");
    const TDifferences d = Compare(run);
    std::printf("%-16s governors angle %.3g deg, speed %.3g pu, pe %.3g pu, vm %.3g pu, pm %.3g pu\n", run.Reference,
                d.Angle, d.Speed, d.Pe, d.Vm, d.Pm);
  }
}

// The exciters as the dynamics files give them, with the mechanical power imposed and with
// nothing imposed (exciters and governors together). The four-machine case's EXDC2 records
// build the PTI form, whose regulator limits follow the terminal voltage: inside its limits
// (flat run, line trip) it meets the tolerances; in the fault 3:1 and 4:1 reach VRMAX while
// the terminal voltage is low, where the reference keeps its limits constant, so that run
// meets looser bars (the field voltage within 0.5 pu, the rest within a fifth of its swing),
// and a copy with the records renamed ESDC1A (constant limits, the reference's reading)
// meets the tolerances. As in the IEEEX1 rows, the rows with the reference's speed factor on
// the field voltage check the speed, the others report it. On the IEEE 14-bus case the
// field voltage of 2:1 and 3:1 is imposed (their stabilizers are compared elsewhere); 1:1,
// 6:1 and 8:1 run ESST3A.
TEST_F(TSReferenceTrajectoryTest, TheExcitersFollowTheReferenceAsTheDynamicsFilesGiveThem) {
  const std::string esdc1a = KundurWithExcitersAs("ESDC1A");
  const std::vector<std::string> every;
  const std::vector<std::string> stabilized = {"2:1", "3:1"};
  const char* kundur = "kundur_v32_andes";
  const char* ieee14 = "ieee14_v32_andes";
  const double loose = 0.2, efdBar = 0.5;
  const TRun runs[] = {
      {"kundur_flat", kundur, "kundur_full_andes", {}, kMechanicalPower, every},
      {"kundur_linetrip", kundur, "kundur_full_andes", kKundurTrip, kMechanicalPower, every, true},
      {"kundur_linetrip", kundur, "kundur_full_andes", kKundurTrip, kMechanicalPower, every, false, false},
      {"kundur_fault", kundur, esdc1a.c_str(), kKundurFault, kMechanicalPower, every, true},
      {"kundur_fault", kundur, esdc1a.c_str(), kKundurFault, kMechanicalPower, every, false, false},
      {"kundur_fault", kundur, "kundur_full_andes", kKundurFault, kMechanicalPower, every, true, true, "", 0.0, {},
       loose, efdBar},
      {"kundur_fault", kundur, "kundur_full_andes", kKundurFault, kMechanicalPower, every, false, true, "", 0.0, {},
       loose, efdBar},
      // The whole set: exciters and governors, nothing imposed.
      {"kundur_linetrip", kundur, "kundur_full_andes", kKundurTrip, kNothing, every, true},
      {"kundur_linetrip", kundur, "kundur_full_andes", kKundurTrip, kNothing, every, false, false},
      {"kundur_fault", kundur, esdc1a.c_str(), kKundurFault, kNothing, every, true},
      {"kundur_fault", kundur, esdc1a.c_str(), kKundurFault, kNothing, every, false, false},
      {"kundur_fault", kundur, "kundur_full_andes", kKundurFault, kNothing, every, true, true, "", 0.0, {}, loose,
       efdBar},
      {"kundur_fault", kundur, "kundur_full_andes", kKundurFault, kNothing, every, false, true, "", 0.0, {}, loose,
       efdBar},
      {"ieee14_flat", ieee14, "ieee14_andes", {}, kControls, every, false, true, "", 0.0, stabilized},
      {"ieee14_fault", ieee14, "ieee14_andes", kIeee14Fault, kControls, every, false, true, "", 0.0, stabilized},
      {"ieee14_linetrip", ieee14, "ieee14_andes", kIeee14Trip, kControls, every, false, true, "", 0.0, stabilized},
      // The whole IEEE 14-bus set: exciters, stabilizers and governors, nothing imposed.
      {"ieee14_flat", ieee14, "ieee14_andes", {}, kNothing, every},
      {"ieee14_fault", ieee14, "ieee14_andes", kIeee14Fault, kNothing, every},
      {"ieee14_linetrip", ieee14, "ieee14_andes", kIeee14Trip, kNothing, every},
  };
  for (const TRun& run : runs) {
    const bool renamed = std::string(run.Dyr) == esdc1a;
    SCOPED_TRACE(std::string(run.Reference) + (renamed ? " with ESDC1A" : " as given"));
    const TDifferences d = Compare(run);
    std::printf("%-16s %-9s %-10s %-7s angle %.3g deg, speed %.3g pu, pe %.3g pu, vm %.3g pu, efd %.3g pu, pm %.3g pu\n",
                run.Reference, renamed ? "ESDC1A" : "as given", run.Imposed == kNothing ? "full set" : "pm imposed",
                run.ExciterSpeedFactor ? "efd x w" : "efd", d.Angle, d.Speed, d.Pe, d.Vm, d.Efd, d.Pm);
  }
}

// Whether the run imposes its quantities (the field voltage, or the mechanical power) on the
// machine KEY.
bool ImposedOn(const TRun& run, const std::string& key, bool fieldVoltage) {
  const std::vector<std::string>& on =
      fieldVoltage && !run.FieldVoltageOn.empty() ? run.FieldVoltageOn : run.ImposedOn;
  return on.empty() || std::find(on.begin(), on.end(), key) != on.end();
}

TDifferences TSReferenceTrajectoryTest::Compare(const TRun& run) {
  TDifferences worst;
  std::ifstream in(SharedData() + "/reference/ts/" + run.Reference + ".json");
  std::stringstream text;
  text << in.rdbuf();
  const std::string json = text.str();
  const std::vector<double> times = NumberArray(json, {"time"});
  EXPECT_EQ(times.size(), 1001U);
  if (times.size() != 1001U) return worst;

  TOPFSystem ps(run.Reference);
  int warnings = 0;
  std::string error;
  EXPECT_TRUE(ReadPTIRawCaseFile(SharedData() + "/cases/raw/" + run.Raw + ".raw", nullptr, 0, ps, &log_, warnings,
                                 error))
      << error;
  TDYRReadResult dyr;
  // The machines and the control models the program has are read, the others skipped.
  const std::string dyrPath = std::filesystem::path(run.Dyr).is_absolute()
                                  ? std::string(run.Dyr) + ".dyr"
                                  : SharedData() + "/cases/dyr/" + run.Dyr + ".dyr";
  EXPECT_TRUE(ReadDYRCaseFile(dyrPath, true, ps, KyDYRVersion, dyr))
      << dyr.ErrorText;
  // The reference's power flow: reactive limits not enforced, no automatic controls.
  EXPECT_TRUE(test::SolveWithoutControls(ps));
  TTSOptionValues& options = ps.TSSolution().Options();
  options.TimeStep = 1000;  // 1 ms, every tenth step stored
  options.SaveResultsTimeStepsPerSave = 10;
  options.ConvergenceTol = 1e-6F;
  options.IgnoreSpeedEffects = true;
  options.IgnoreStatorSpeedVoltage = true;
  for (const TEvent& e : run.Events) {
    std::string reason;
    EXPECT_NE(ps.TSSolution().Events().FindOrAddByText(ps, std::to_string(e.Seconds), e.Element, e.Action, &reason),
              nullptr)
        << reason;
  }
  for (TGen* gen : ps.Gens()) {
    gen->SetResultSavingFlag(KyFieldTypeTSSaveGenDelta, true);
    gen->SetResultSavingFlag(2232, true);  // speed
    gen->SetResultSavingFlag(2235, true);  // terminal electrical power
    gen->SetResultSavingFlag(2238, true);  // field voltage
    gen->SetResultSavingFlag(2234, true);  // mechanical power
  }
  for (TBus* bus : ps.Buses()) bus->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, true);

  TTxSolutionObject engine(nullptr);
  EXPECT_TRUE(test::StartEngineFromCase(ps, engine));
  TTxPowerSystem& system = engine.PowerSystemOf();
  EXPECT_FALSE(system.StatorSpeedVoltage);
  for (int i = 1; i <= system.GeneratorCount(); ++i)
    if (TTxGenericExciterModel* exciter = system.GeneratorByIndex(i)->ExciterModel(); exciter && run.ExciterSpeedFactor)
      exciter->MultiplyBySpeed = true;
  for (int i = 1; i <= system.GeneratorCount(); ++i) {
    TTxGenObject* gen = system.GeneratorByIndex(i);
    const std::string key = std::to_string(gen->BusNumberRead) + ":" + WithoutBlanks(gen->Id);
    if (!ImposedOn(run, key, false) && !ImposedOn(run, key, true)) continue;
    const auto imposed = [&](const char* quantity, double initial) {
      const std::vector<double> values = NumberArray(json, {"generator_series", key, quantity});
      EXPECT_EQ(values.size(), times.size()) << key << " " << quantity;
      return [values, initial](double t) {
        const double x = std::clamp(t / 0.01, 0.0, static_cast<double>(values.size() - 1));
        const auto k = std::min(static_cast<std::size_t>(x), values.size() - 2);
        const double f = x - static_cast<double>(k);
        return initial + values[k] + f * (values[k + 1] - values[k]) - values[0];
      };
    };
    if ((run.Imposed & kFieldVoltage) != 0 && ImposedOn(run, key, true))
      gen->ImposedFieldVoltage = imposed("efd_pu", gen->InitialFieldVoltage());
    if ((run.Imposed & kMechanicalPower) != 0 && ImposedOn(run, key, false))
      gen->ImposedMechanicalPower = imposed("pm_pu", gen->Pm0);
  }
  if (!run.RestsAtVmin.empty()) {
    // At its lower limit from the start: held there (status 2), and no notice of a start
    // outside the limits.
    const std::size_t colon = run.RestsAtVmin.find(':');
    TTxGenObject* gen =
        system.FindGenerator(std::stoi(run.RestsAtVmin.substr(0, colon)), run.RestsAtVmin.substr(colon + 1));
    EXPECT_NE(gen, nullptr);
    const auto* tgov1 = gen != nullptr ? dynamic_cast<const TTxTGov1Governor*>(gen->Governor()) : nullptr;
    EXPECT_NE(tgov1, nullptr);
    if (tgov1 != nullptr) {
      EXPECT_NEAR(engine.Integrator().GetState(tgov1->FirstStateIndex() + 1), run.Vmin, 1e-6);
      EXPECT_EQ(engine.Integrator().GetLimitStatus(tgov1->FirstStateIndex() + 1), 2);
    }
    for (const std::string& message : engine.Messages())
      EXPECT_EQ(message.find("outside its limits"), std::string::npos) << message;
  }
  // The stabilizers run with the machines; their signals, which no exciter takes where the
  // field voltage is imposed, are sampled on the reference's grid.
  std::map<std::string, double> signal;
  const auto sample = [&] {
    for (int i = 1; i <= system.GeneratorCount(); ++i) {
      const TTxGenObject* gen = system.GeneratorByIndex(i);
      if (gen->Stabilizer() == nullptr) continue;
      double& largest = signal[std::to_string(gen->BusNumberRead) + ":" + WithoutBlanks(gen->Id)];
      largest = std::max(largest, std::fabs(gen->StabilizerSignal()));
    }
  };
  sample();
  int failures = 0;
  for (std::size_t i = 1; i < times.size(); ++i) {
    if (engine.RunToTime(false, TimeFromSeconds(times[i]), 0) != 0) ++failures;
    sample();
  }
  EXPECT_EQ(failures, 0);
  const TStabilizers expected = StabilizersOf(run.Raw);
  std::set<std::string> found;
  for (const auto& [key, largest] : signal) {
    found.insert(key);
    const bool silent = expected.Silent.count(key) != 0;
    if (run.Events.empty() || silent) {
      EXPECT_LE(largest, silent ? 0.0 : 1e-7) << key;
    } else {
      EXPECT_GT(largest, 1e-4) << key;
    }
  }
  std::set<std::string> named = expected.Answering;
  named.insert(expected.Silent.begin(), expected.Silent.end());
  EXPECT_EQ(found, named);
  TKyMemoryStream block;
  EXPECT_TRUE(engine.WriteResults(block, 230, true, true, false));
  block.SetPosition(0);
  EXPECT_TRUE(ps.TSSolution().ReadResults(block, true, false, error)) << error;
  const TTSResults* stored = ps.TSSolution().Results();
  if (stored == nullptr) return worst;
  const TTSResults& r = *stored;

  // Columns by element and field.
  std::map<std::string, int> column;
  std::map<std::string, double> mbase;
  for (int c = 1; c <= r.ColumnCount(); ++c) {
    const TKyObject* e = r.ColumnElement(c);
    if (const auto* gen = dynamic_cast<const TGen*>(e)) {
      const std::string key = std::to_string(gen->GetBus()->GetBusNum()) + ":" + WithoutBlanks(gen->GetID());
      column[key + "/" + std::to_string(r.ColumnField(c))] = c;
      mbase[key] = gen->GetMVABase();
    } else if (const auto* bus = dynamic_cast<const TBus*>(e)) {
      column[std::to_string(bus->GetBusNum()) + "/vm"] = c;
    }
  }
  // Samples at event times hold the value just before the event in the reference; voltages
  // and powers jump there, so those samples are left out for them.
  std::vector<bool> atEvent(times.size(), false);
  for (std::size_t i = 0; i < times.size(); ++i)
    for (const TEvent& e : run.Events) atEvent[i] = atEvent[i] || std::fabs(times[i] - e.Seconds) < 1e-9;
  const auto tolerance = [&](const char* quantity, double floor, double share) {
    const double swing = NumberAt(json, {"response_size", quantity});
    return std::max(floor, share * (std::isfinite(swing) ? swing : 0.0));
  };
  const bool flat = run.Events.empty();
  // Flat runs: the drift bars (1e-3 deg, 1e-6 pu speed, 1e-5 pu powers and voltages).
  const double loose = run.SwingShare;
  const double angleTol = flat ? 1e-3 : tolerance("angle_rel_deg", 0.1, loose > 0 ? loose : 0.02);
  const double speedTol = flat ? 1e-6 : tolerance("speed_pu", 2e-5, loose > 0 ? loose : 0.02);
  const double peTol = flat ? 1e-5 : tolerance("pe_pu", 5e-3, loose > 0 ? loose : 0.02);
  const double vmTol = flat ? 1e-5 : (loose > 0 ? tolerance("vm_pu", 5e-3, loose) : 5e-3);
  const double efdTol = flat ? 1e-5 : (run.EfdBar > 0 ? run.EfdBar : tolerance("efd_pu", 0.05, 0.03));
  const bool efdCompared = (run.Imposed & kFieldVoltage) == 0 || !run.FieldVoltageOn.empty();
  const double pmTol = flat ? 1e-5 : tolerance("pm_pu", 1e-3, loose > 0 ? loose : 0.03);
  const bool pmCompared = (run.Imposed & kMechanicalPower) == 0;

  EXPECT_TRUE(column.count("1:1/2184"));
  const std::vector<double> reference = r.ColumnOnTimeGrid(column["1:1/2184"], times);
  for (const auto& [key, base] : mbase) {
    SCOPED_TRACE(key);
    const std::vector<double> angle = r.ColumnOnTimeGrid(column[key + "/2184"], times);
    const std::vector<double> speed = r.ColumnOnTimeGrid(column[key + "/2185"], times);
    const std::vector<double> pe = r.ColumnOnTimeGrid(column[key + "/2225"], times);
    const std::vector<double> efd = r.ColumnOnTimeGrid(column[key + "/2228"], times);
    const std::vector<double> refEfd = NumberArray(json, {"generator_series", key, "efd_pu"});
    const std::vector<double> pm = r.ColumnOnTimeGrid(column[key + "/2187"], times);
    const std::vector<double> refPm = NumberArray(json, {"generator_series", key, "pm_pu"});
    const std::vector<double> refAngle = NumberArray(json, {"generator_series", key, "angle_rel_deg"});
    const std::vector<double> refSpeed = NumberArray(json, {"generator_series", key, "speed_pu"});
    const std::vector<double> refPe = NumberArray(json, {"generator_series", key, "pe_pu"});
    const bool efdHere = (run.Imposed & kFieldVoltage) == 0 || !ImposedOn(run, key, true);
    EXPECT_EQ(refAngle.size(), times.size());
    EXPECT_EQ(refPe.size(), times.size());
    if (refAngle.size() != times.size() || refPe.size() != times.size() || angle.size() != times.size()) continue;
    // A flat run compares the motion from the start (the initial angles differ by the power
    // flows' last digits); a disturbed run the angles themselves.
    for (std::size_t i = 0; i < times.size(); ++i) {
      const double rel = angle[i] - reference[i];
      const double da = flat ? std::fabs(rel - (angle[0] - reference[0]) - (refAngle[i] - refAngle[0]))
                             : std::fabs(rel - refAngle[i]);
      const double ds = std::fabs(1.0 + speed[i] / kTwoPi60 - refSpeed[i]);
      const double power = pe[i] * GetSBase() / base;
      const double dp = flat ? std::fabs(power - pe[0] * GetSBase() / base - (refPe[i] - refPe[0]))
                             : (atEvent[i] ? 0.0 : std::fabs(power - refPe[i]));
      if (efdHere && efd.size() == times.size() && refEfd.size() == times.size() && !atEvent[i]) {
        const double de = flat ? std::fabs(efd[i] - efd[0] - (refEfd[i] - refEfd[0])) : std::fabs(efd[i] - refEfd[i]);
        worst.Efd = std::max(worst.Efd, de);
      }
      if (pmCompared && pm.size() == times.size() && refPm.size() == times.size()) {
        const double mech = pm[i] * GetSBase() / base;
        const double dm =
            flat ? std::fabs(mech - pm[0] * GetSBase() / base - (refPm[i] - refPm[0])) : std::fabs(mech - refPm[i]);
        worst.Pm = std::max(worst.Pm, dm);
        if (key == run.RestsAtVmin) {
          EXPECT_GE(mech, run.Vmin - 1e-9) << times[i];
        }
      }
      worst.Angle = std::max(worst.Angle, da);
      worst.Speed = std::max(worst.Speed, ds);
      worst.Pe = std::max(worst.Pe, dp);
    }
  }
  for (const auto& [name, c] : column) {
    if (name.size() < 3 || name.substr(name.size() - 3) != "/vm") continue;
    const std::string bus = name.substr(0, name.size() - 3);
    const std::vector<double> vm = r.ColumnOnTimeGrid(c, times);
    const std::vector<double> refVm = NumberArray(json, {"bus_series", bus, "vm_pu"});
    EXPECT_EQ(refVm.size(), times.size()) << bus;
    if (refVm.size() != times.size()) continue;
    for (std::size_t i = 0; i < times.size(); ++i)
      if (!atEvent[i]) worst.Vm = std::max(worst.Vm, std::fabs(vm[i] - refVm[i]));
  }
  EXPECT_LE(worst.Angle, angleTol);
  if (run.CheckSpeed) {
    EXPECT_LE(worst.Speed, speedTol);
  }
  EXPECT_LE(worst.Pe, peTol);
  EXPECT_LE(worst.Vm, vmTol);
  if (efdCompared) {
    EXPECT_LE(worst.Efd, efdTol);
  }
  if (pmCompared) {
    EXPECT_LE(worst.Pm, pmTol);
  }
  return worst;
}

}  // namespace ts_reference_test
}  // namespace ky
