// Cases and option guards of the PV tests: the two-bus case whose nose is known in closed
// form, the IEEE 14-bus case with its generators as source and its loads as sink, and the
// options every test puts back.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/pv/PVCurveCalculator.h"
#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "options/EnvironmentOptions.h"
#include "options/PVOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky::pv_test_cases {

// Saves the PV, solution and environment options a test may change and puts them back.
class TOptionsGuard {
 public:
  TOptionsGuard() : pv_(TPVOptions::Values()), solution_(TTesSolutionOptions::Values()), blackouts_(TTesEnvironmentOptions::getShowBlackouts()) {}
  ~TOptionsGuard() {
    std::string m;
    TPVOptions::setPVCIniStep(pv_.PVCIniStep, m);
    TPVOptions::setPVCMinStep(pv_.PVCMinStep, m);
    TPVOptions::setPVCReduceFactor(pv_.PVCReduceFactor, m);
    TPVOptions::setPVCMaxShift(0, pv_.PVCMaxShift, m);
    TPVOptions::setPVCCapped(pv_.PVCCapped);
    TPVOptions::setPVCNumLimitCases(pv_.PVCNumLimitCases);
    TPVOptions::setPVCRunBaseToCompletion(pv_.PVCRunBaseToCompletion);
    TPVOptions::setPVCSkipCtg(pv_.PVCSkipCtg);
    TPVOptions::setPVCEnforceGenMWLimits(pv_.PVCEnforceGenMWLimits);
    TPVOptions::setPVCApplyReverseTransfer(pv_.PVCApplyReverseTransfer);
    TPVOptions::setPVCStopWhenInadequate(pv_.PVCStopWhenInadequate);
    TPVOptions::setPVCFlagInadequate(pv_.PVCFlagInadequate);
    TPVOptions::setPVCSaveToFile(pv_.PVCSaveToFile);
    TPVOptions::setPVCOutFile(pv_.PVCOutFile, m);
    TPVOptions::setPVCInterpolateInadequate(pv_.PVCInterpolateInadequate);
    TPVOptions::setPVCIncludeATCExtraMonitor(pv_.PVCIncludeATCExtraMonitor);
    TPVOptions::setPVCFlagLowVolt(0, pv_.PVCFlagLowVolt[0]);
    TPVOptions::setPVCFlagLowVolt(1, pv_.PVCFlagLowVolt[1]);
    TPVOptions::setPVCStoreStatesWhere(pv_.PVCStoreStatesWhere, m);
    TPVOptions::setPVCStateArchivePrefix(pv_.PVCStateArchivePrefix, m);
    TPVOptions::setPVCArchiveState(pv_.PVCArchiveState);
    TPVOptions::setPVCArchiveStateFormat(pv_.PVCArchiveStateFormat);
    TPVOptions::setPVCInadequateVoltType(pv_.PVCInadequateVoltType, m);
    TPVOptions::setPVCInadequateVoltLimitSet(pv_.PVCInadequateVoltLimitSet, m);
    for (int k = 0; k < 5; ++k) TPVOptions::setPVTrackLimitsFlag(2 * k, pv_.PVTrackLimitsFlags[static_cast<std::size_t>(k)]);
    TPVOptions::setPVCLockControls(pv_.PVCLockControls, m);
    TPVOptions::setPVCAutoLaunchQV(pv_.PVCAutoLaunchQV);
    TPVOptions::setPVCQVOptionsFile(pv_.PVCQVOptionsFile, m);
    SetSolutionOptionValues(solution_);
    TTesEnvironmentOptions::setShowBlackouts(blackouts_);
  }
  TOptionsGuard(const TOptionsGuard&) = delete;
  TOptionsGuard& operator=(const TOptionsGuard&) = delete;

 private:
  TPVDefaults pv_;
  TTesSolutionDefaults solution_;
  bool blackouts_;
};

// Tight tolerances, no area interchange, no voltage criteria.
inline void PlainSolutionOptions() {
  std::string m;
  TTesSolutionOptions::setConvergenceTol(0, 1e-9L, m);
  TTesSolutionOptions::setConvergenceTol(1, 1e-7L, m);
  TTesSolutionOptions::setChkAreaInt(false);
  TTesSolutionOptions::setUseAreaPartsMakeUpPower(0, m);
  TPVOptions::setPVCStopWhenInadequate(false);
  TPVOptions::setPVCFlagInadequate(false);
}

// The lines, each ended by a line feed.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

inline bool Solve(TPowerSystem& ps) {
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
  return ps.GetSolutionStatus() == KySolutionSolved;
}

inline TInjectionGroup* AddGroup(TPowerSystem& ps, const std::string& name) {
  return ps.GetInjectionGroup(ps.AddInjectionGroup(std::make_unique<TInjectionGroup>(name, &ps)));
}

// E = 1 pu at the slack bus 1, X = 0.5 pu, R = 0, a unity-power-factor load of LoadPU at
// bus 2 (tracked for voltage); source the slack unit, sink the load.
struct TTwoBus {
  explicit TTwoBus(float loadPU = 0.1F) {
    InstallPowerFlowServices(ps);
    TBus* b1 = test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack).AtVoltage(1.0));
    TBus* b2 = test::AddTestBus(ps, 2);
    auto* gen = new TGen("1", b1, nullptr, 1, 0.0F, 5.0F, -9.0F, 9.0F, 1.0F, 0.0F, loadPU);
    Gen = ps.GetGen(ps.InsertGen(gen));
    BusAddGen(*b1, Gen);
    Load = new TBusLoad("1", 1, b2, 1, 1, loadPU, 0, 0, 0, 0, 0, 1, 1);
    b2->LoadChain().push_back(Load);
    test::AddTestLine(ps, b1, b2, 0.0, 0.5, 0.0);
    ps.RelinkAreasAndZones(true, true, true);
    ps.RebuildGroupBusLists();
    ps.DetermineIslands(true, true);
    Source = AddGroup(ps, "SOURCE");
    Source->AddOrUpdatePoint(Gen, KyPointGen, false, KyPFSpecified, 1.0);
    Sink = AddGroup(ps, "SINK");
    Sink->AddOrUpdatePoint(Load, KyPointLoad, false, KyPFSpecified, 1.0);
    b2->PutData(331, "YES");
    Bus2 = b2;
  }
  // The load bus voltage at load P (pu) on the upper branch of the curve.
  static double Voltage(double p) { return std::sqrt(0.5 + std::sqrt(0.25 - p * p * 0.25)); }

  TOPFSystem ps{"TwoBus"};
  TGen* Gen = nullptr;
  TBusLoad* Load = nullptr;
  TBus* Bus2 = nullptr;
  TInjectionGroup* Source = nullptr;
  TInjectionGroup* Sink = nullptr;
};

// Every voltage, angle, generator output and load of the case, bit for bit.
inline std::string CaseDump(const TPowerSystem& ps) {
  std::string out;
  char buffer[128];
  for (const TBus* bus : ps.Buses()) {
    std::snprintf(buffer, sizeof buffer, "bus %d %a %a %d\n", bus->GetBusNum(), bus->GetVoltPU(), bus->GetAngleRad(),
                  bus->IsConnected() ? 1 : 0);
    out += buffer;
    for (const TBusLoad* load : const_cast<TBus*>(bus)->LoadChain()) {
      std::snprintf(buffer, sizeof buffer, " load %a %a\n", load->GetMW(false), load->GetMvar(false));
      out += buffer;
    }
  }
  for (const TGen* gen : ps.Gens()) {
    std::snprintf(buffer, sizeof buffer, "gen %a %a\n", gen->GetMW(false), gen->GetMvar(false));
    out += buffer;
  }
  return out;
}

// The solution options the runs change, as text.
inline std::string OptionsDump() {
  const TTesSolutionDefaults& o = TTesSolutionOptions::Values();
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "agc %d group '%s' tol %La island %a area %d shunts %d taps %d ps %d sload %a iload %a",
                o.UseAreaPartsMakeUpPower, o.InjGrpName.c_str(), o.ConvergenceTol, o.IslandAGCTolerance, o.ChkAreaInt ? 1 : 0,
                o.ChkShunts ? 1 : 0, o.ChkTaps ? 1 : 0, o.ChkPhaseShifters ? 1 : 0, o.MinVoltSLoad, o.MinVoltILoad);
  return std::string(buffer) + (o.PVCEnforceGenMWLimits ? " lim" : "") + (TTesEnvironmentOptions::getShowBlackouts() ? " bo" : "");
}

}  // namespace ky::pv_test_cases
