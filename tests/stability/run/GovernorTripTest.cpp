// Two classical units with TGOV1 governors (no turbine or machine damping, the governor's
// output taken as a torque) feed a constant-power load over lossless lines; when one unit
// trips, the other picks up its power and the frequency settles where the droop puts it:
// a speed deviation of -R times the tripped power on the remaining unit's base. With an
// isochronous GGOV1 on the remaining unit the speed comes back to nominal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include <utility>
#include <memory>

#include "case/OPFSystem.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "foundation/FileStringList.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "stability/EngineFromCase.h"
#include "stability/engine/GovernorModels.h"
#include "stability/engine/PowerSystem.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/GovernorRecords.h"
#include "stability/records/TSEvents.h"
#include "network/buses/GenTSModels.h"

namespace ky {
namespace governor_trip_test {

const char* const kRaw =
    "0, 100, 33, 0, 0, 60  / two units and a load\n"
    "\n"
    "\n"
    "1, 'G1', 230, 3, 1, 1, 1, 1.0, 0, 1.1, 0.9, 1.1, 0.9\n"
    "2, 'G2', 230, 2, 1, 1, 1, 1.0, 0, 1.1, 0.9, 1.1, 0.9\n"
    "3, 'LOAD', 230, 1, 1, 1, 1, 1.0, 0, 1.1, 0.9, 1.1, 0.9\n"
    "0 / END OF BUS DATA, BEGIN LOAD DATA\n"
    "3, 1, 1, 1, 1, 100, 10, 0, 0, 0, 0, 1, 1, 0\n"
    "0 / END OF LOAD DATA, BEGIN FIXED SHUNT DATA\n"
    "0 / END OF FIXED SHUNT DATA, BEGIN GENERATOR DATA\n"
    "1, 1, 80, 0, 300, -300, 1.0, 0, 100, 0, 0.2, 0, 0, 1, 1, 100, 250, 10, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1\n"
    "2, 1, 20, 0, 300, -300, 1.0, 0, 100, 0, 0.2, 0, 0, 1, 1, 100, 250, 10, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1\n"
    "0 / END OF GENERATOR DATA, BEGIN BRANCH DATA\n"
    "1, 3, 1, 0, 0.1, 0, 250, 250, 250, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1\n"
    "2, 3, 1, 0, 0.1, 0, 250, 250, 250, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1\n"
    "0 / END OF BRANCH DATA, BEGIN TRANSFORMER DATA\n"
    "0 / END OF TRANSFORMER DATA, BEGIN AREA DATA\n"
    "0 / END OF AREA DATA, BEGIN TWO-TERMINAL DC DATA\n"
    "0 / END OF TWO-TERMINAL DC DATA, BEGIN VOLTAGE SOURCE CONVERTER DATA\n"
    "0 / END OF VOLTAGE SOURCE CONVERTER DATA, BEGIN IMPEDANCE CORRECTION DATA\n"
    "0 / END OF IMPEDANCE CORRECTION DATA, BEGIN MULTI-TERMINAL DC DATA\n"
    "0 / END OF MULTI-TERMINAL DC DATA, BEGIN MULTI-SECTION LINE DATA\n"
    "0 / END OF MULTI-SECTION LINE DATA, BEGIN ZONE DATA\n"
    "0 / END OF ZONE DATA, BEGIN INTER-AREA TRANSFER DATA\n"
    "0 / END OF INTER-AREA TRANSFER DATA, BEGIN OWNER DATA\n"
    "0 / END OF OWNER DATA, BEGIN FACTS DEVICE DATA\n"
    "0 / END OF FACTS DEVICE DATA, BEGIN SWITCHED SHUNT DATA\n"
    "0 / END OF SWITCHED SHUNT DATA, BEGIN GNE DEVICE DATA\n"
    "0 / END OF GNE DEVICE DATA, BEGIN INDUCTION MACHINE DATA\n"
    "0 / END OF INDUCTION MACHINE DATA\n"
    "Q\n";

// No damping anywhere, R = 0.05; the load draws constant power at every voltage.
const char* const kDyr =
    "1 'GENCLS' 1 4.0 0.0 /\n"
    "2 'GENCLS' 1 4.0 0.0 /\n"
    "1 'TGOV1' 1 0.05 0.5 1.5 0.0 1.0 2.0 0.0 /\n"
    "2 'TGOV1' 1 0.05 0.5 1.5 0.0 1.0 2.0 0.0 /\n"
    "0 'IEELAL' '*' 1 0 0 1 0 0 0 0 0 1 0 0 1 0 /\n";

class GovernorTripTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    RegisterStabilityRecords();
  }
};

// The two-unit case with the governors of the DYR text, unit 2 tripped at 1 s and run to 40
// s; the engine is left for the checks. With a governor class given, unit 1 gets a new record
// of it (the DYR text without unit 1's governor) and nothing trips.
class GovernorTripRun {
 public:
  bool Start(TPowerSystem& ps, const char* dyrText, IKyLogSink* log, const TTSModelClass* unitOneGovernor = nullptr,
             const std::vector<std::pair<int, double>>& changes = {}) {
    int warnings = 0;
    std::string error;
    const std::string raw = kRaw;
    EXPECT_TRUE(ReadPTIRawCaseFile("trip.raw", &raw, 33, ps, log, warnings, error)) << error;
    TFileStringList lines;
    EXPECT_TRUE(lines.LoadFromText(dyrText, "trip.dyr"));
    TDYRReadResult dyr;
    EXPECT_TRUE(ReadDYRFile(lines, true, ps, KyDYRVersion, dyr)) << dyr.ErrorText;
    EXPECT_EQ(dyr.Records, unitOneGovernor != nullptr ? 4 : 5);
    if (unitOneGovernor != nullptr) {
      TGen* unit = ps.GetGenByBusAndID(1, "1");
      std::unique_ptr<TTSGenericObject> record = unitOneGovernor->Create(&ps, true, unit);
      for (const auto& [index, value] : changes) record->SetParameterValue(index, value);
      EXPECT_TRUE(unit != nullptr && unit->AddModel(std::move(record)));
    }
    {
      TSolutionOptionsScope scope;
      scope.Values().ConvergenceTol = 1e-10L;
      bool changed = false;
      SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
      EXPECT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
    }
    TTSOptionValues& options = ps.TSSolution().Options();
    options.TimeStep = 5000;
    options.ConvergenceTol = 1e-8F;
    options.IgnoreSpeedEffects = true;
    std::string reason;
    if (unitOneGovernor == nullptr) {
      EXPECT_NE(ps.TSSolution().Events().FindOrAddByText(ps, "1.0", "Gen 2 '1'", "OPEN", &reason), nullptr) << reason;
    }
    const ::testing::AssertionResult started = test::StartEngineFromCase(ps, Engine);
    EXPECT_TRUE(started);
    if (!started) return false;
    Kept = Engine.PowerSystemOf().FindGenerator(1, "1");
    Tripped = Engine.PowerSystemOf().FindGenerator(2, "1");
    return Kept != nullptr && Tripped != nullptr;
  }

  TTxSolutionObject Engine{nullptr};
  TTxGenObject* Kept = nullptr;
  TTxGenObject* Tripped = nullptr;
};

TEST_F(GovernorTripTest, TheRemainingUnitSettlesOnItsDroop) {
  TOPFSystem ps("Trip");
  GovernorTripRun run;
  ASSERT_TRUE(run.Start(ps, kDyr, &log_));
  TTxGenObject* kept = run.Kept;
  TTxGenObject* tripped = run.Tripped;
  ASSERT_NE(dynamic_cast<TTxTGov1Governor*>(kept->Governor()), nullptr);
  const double pm0 = kept->Pm0;
  const double tripped0 = tripped->Pm0;
  EXPECT_NEAR(pm0, 0.8, 1e-6);
  EXPECT_NEAR(tripped0, 0.2, 1e-6);
  EXPECT_EQ(run.Engine.RunToTime(false, TimeFromSeconds(40.0), 0), 0);
  EXPECT_FALSE(tripped->GetEnabled());
  // The remaining unit carries the whole load, at the speed its droop gives for that.
  EXPECT_NEAR(kept->SpeedDeviation(), -0.05 * tripped0, 1e-5);
  EXPECT_NEAR(kept->MechanicalPower(), pm0 + tripped0, 1e-5);
}

// The remaining unit with a GGOV1 without droop feedback (Rselect 0, no supervisory
// controller) is isochronous: it picks up the tripped power and brings the speed back.
TEST_F(GovernorTripTest, AnIsochronousGeneralGovernorRestoresTheSpeed) {
  const char* const dyr =
      "1 'GENCLS' 1 4.0 0.0 /\n"
      "2 'GENCLS' 1 4.0 0.0 /\n"
      "1 'GGOV1' 1 0 0 0.04 1 0.05 -0.05 10 2 0 1 1 0.15 0.5 1.5 0.2 0.5 0 0 3 1 1 1.5 0 1 -1 0 0.01 10 1 0 0 4 5 "
      "99 -99 /\n"
      "2 'TGOV1' 1 0.05 0.5 1.5 0.0 1.0 2.0 0.0 /\n"
      "0 'IEELAL' '*' 1 0 0 1 0 0 0 0 0 1 0 0 1 0 /\n";
  TOPFSystem ps("Trip");
  GovernorTripRun run;
  ASSERT_TRUE(run.Start(ps, dyr, &log_));
  ASSERT_NE(dynamic_cast<TTxGGOV1Governor*>(run.Kept->Governor()), nullptr);
  EXPECT_EQ(run.Kept->Governor()->PowerReference, 0.0);
  const double pm0 = run.Kept->Pm0;
  const double tripped0 = run.Tripped->Pm0;
  EXPECT_EQ(run.Engine.RunToTime(false, TimeFromSeconds(3.0), 0), 0);
  EXPECT_LT(run.Kept->SpeedDeviation(), -1e-4);  // the trip slowed the unit down
  EXPECT_EQ(run.Engine.RunToTime(false, TimeFromSeconds(100.0), 0), 0);
  EXPECT_NEAR(run.Kept->SpeedDeviation(), 0.0, 1e-5);
  EXPECT_NEAR(run.Kept->MechanicalPower(), pm0 + tripped0, 1e-5);
}

// A new record of each hydro and WECC governor, with its defaults, on unit 1: the engine
// model of its class starts with every derivative 0 at the unit's power and holds it for 10 s.
// HYGOV4's defaults limit its gate's closing velocity to +0.2 pu/s (Uc is taken as read), so
// its row closes at -0.2; G2WSCC's record has no defaults for its dead bands and curve (0).
TEST_F(GovernorTripTest, EveryHydroAndWeccGovernorStartsFlatFromItsDefaults) {
  const char* const dyr =
      "1 'GENCLS' 1 4.0 0.0 /\n"
      "2 'GENCLS' 1 4.0 0.0 /\n"
      "2 'TGOV1' 1 0.05 0.5 1.5 0.0 1.0 2.0 0.0 /\n"
      "0 'IEELAL' '*' 1 0 0 1 0 0 0 0 0 1 0 0 1 0 /\n";
  const TTSModelClass* const classes[] = {
      &THYGOVGovernor::StaticClass(),  &THYGOV2Governor::StaticClass(), &THYG3Governor::StaticClass(),
      &THYGOV4Governor::StaticClass(), &TPIDGOVGovernor::StaticClass(), &TWPIDHYGovernor::StaticClass(),
      &TIEEEG2Governor::StaticClass(), &TIEEEG3Governor::StaticClass(), &TGPWSCCGovernor::StaticClass(),
      &TG2WSCCGovernor::StaticClass(), &TWSIEG1Governor::StaticClass(), &TURGS3TGovernor::StaticClass(),
      &TGASTGEGovernor::StaticClass(), &TWSHYDDGovernor::StaticClass(), &TWSHYGPGovernor::StaticClass()};
  for (const TTSModelClass* cls : classes) {
    SCOPED_TRACE(cls->ModelType());
    TOPFSystem ps("Defaults");
    GovernorTripRun run;
    const bool hygov4 = cls == &THYGOV4Governor::StaticClass();
    ASSERT_TRUE(run.Start(ps, dyr, &log_, cls, hygov4 ? std::vector<std::pair<int, double>>{{4, -0.2}}
                                                      : std::vector<std::pair<int, double>>{}));
    const TTxGenericGovernorModel* governor = run.Kept->Governor();
    ASSERT_NE(governor, nullptr);
    EXPECT_EQ(governor->ModelID(), cls->KyModelID());
    EXPECT_NEAR(run.Kept->MechanicalPower(), run.Kept->Pm0, 1e-9);
    TTxIntegrationObject& in = run.Engine.Integrator();
    in.ComputeOutputDerivatives(true);
    for (int i = governor->FirstStateIndex(); i <= governor->LastStateIndex(); ++i)
      EXPECT_LE(std::fabs(in.OutputDerivative(i)), 1e-9) << governor->ClassInfo().StateNameAt(i - governor->FirstStateIndex());
    EXPECT_EQ(run.Engine.RunToTime(false, TimeFromSeconds(10.0), 0), 0);
    EXPECT_NEAR(run.Kept->MechanicalPower(), run.Kept->Pm0, 1e-6);
    EXPECT_NEAR(run.Kept->SpeedDeviation(), 0.0, 1e-6);
  }
}

}  // namespace governor_trip_test
}  // namespace ky
