// Cases and option guards of the QV tests: a bus fed through X = 0.5 pu from a 1.0 pu
// infinite bus (no load), whose QV curve is known in closed form, and the options every test
// puts back.
#pragma once

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/qv/QVEngine.h"
#include "analysis/qv/QVResults.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "options/EnvironmentOptions.h"
#include "options/QVOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky::qv_test_cases {

// Saves the QV, solution and environment options a test may change and puts them back.
class TOptionsGuard {
 public:
  TOptionsGuard()
      : qv_(TQVOptions::Values()),
        solution_(TTesSolutionOptions::Values()),
        blackouts_(TTesEnvironmentOptions::getShowBlackouts()) {}
  ~TOptionsGuard() {
    std::string m;
    TQVOptions::setqvMinVolt(qv_.qvMinVolt, m);
    TQVOptions::setqvMaxVolt(qv_.qvMaxVolt, m);
    TQVOptions::setqvStepSize(qv_.qvStepSize, m);
    TQVOptions::setqvSave(qv_.qvSave);
    TQVOptions::setQVOutputFileName(qv_.QVOutputFileName, m);
    TQVOptions::setqvDoCTGs(qv_.qvDoCTGs);
    TQVOptions::setQVSkipBaseCase(qv_.QVSkipBaseCase);
    TQVOptions::setQVMakeSolvable(qv_.QVMakeSolvable);
    TQVOptions::setQVUseInitialVAsVMax(qv_.QVUseInitialVAsVMax);
    TQVOptions::setqvPlot(qv_.qvPlot);
    TQVOptions::setqvAutoIDBusV(qv_.qvAutoIDBusV);
    TQVOptions::setqvAutoIDdVdQ(qv_.qvAutoIDdVdQ);
    TQVOptions::setQVPlotQAsQSync(qv_.QVPlotQAsQSync);
    for (int k = 0; k < 5; ++k) {
      TQVOptions::setQVTrackLimitsFlag(2 * k, qv_.QVTrackLimitsFlags[static_cast<std::size_t>(k)]);
      TQVOptions::setQVTrackLimitsFilter(2 * k + 1, qv_.QVTrackLimitsFilters[static_cast<std::size_t>(k)]);
    }
    SetSolutionOptionValues(solution_);
    TTesEnvironmentOptions::setShowBlackouts(blackouts_);
    SetQVProgressHook(nullptr);
  }
  TOptionsGuard(const TOptionsGuard&) = delete;
  TOptionsGuard& operator=(const TOptionsGuard&) = delete;

 private:
  TQVDefaults qv_;
  TTesSolutionDefaults solution_;
  bool blackouts_;
};

inline bool Solve(TPowerSystem& ps) {
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
  return ps.GetSolutionStatus() == KySolutionSolved;
}

// The options the two-bus runs start from (a TOptionsGuard puts them back): a tight
// tolerance, no area interchange check, no results file, no contingencies, the base case run,
// 0.1 to 1.1 pu in steps of 0.01 pu.
inline void SetTwoBusRunOptions() {
  std::string m;
  TTesSolutionOptions::setConvergenceTol(0, 1e-9L, m);
  TTesSolutionOptions::setChkAreaInt(false);
  TQVOptions::setqvSave(false);
  TQVOptions::setqvDoCTGs(false);
  TQVOptions::setQVSkipBaseCase(false);
  TQVOptions::setqvMinVolt(0.1, m);
  TQVOptions::setqvMaxVolt(1.1, m);
  TQVOptions::setqvStepSize(0.01, m);
}

// E = 1 pu at the slack bus 1, X = 0.5 pu, R = 0 to bus 2, which has no load.
struct TTwoBus {
  explicit TTwoBus(double x = 0.5) {
    InstallPowerFlowServices(ps);
    TBus* b1 = test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack).AtVoltage(1.0));
    Bus2 = test::AddTestBus(ps, 2);
    auto* gen = new TGen("1", b1, nullptr, 1, 0.0F, 5.0F, -9.0F, 9.0F, 1.0F, 0.0F, 0.0F);
    Gen = ps.GetGen(ps.InsertGen(gen));
    BusAddGen(*b1, Gen);
    Line = test::AddTestLine(ps, b1, Bus2, 0.0, x, 0.0);
    ps.RelinkAreasAndZones(true, true, true);
    ps.RebuildGroupBusLists();
    ps.DetermineIslands(true, true);
  }
  // A load of LoadPU MW at bus 2 (unity power factor) and a second line of X = StrongX,
  // solved again: without the strong line the bus cannot take the load.
  void AddLoadAndStrongLine(float loadPU, double strongX) {
    auto* load = new TBusLoad("1", 1, Bus2, 1, 1, loadPU, 0, 0, 0, 0, 0, 1, 1);
    Bus2->LoadChain().push_back(load);
    StrongLine = test::AddTestLine(ps, ps.GetBusByNumber(1), Bus2, 0.0, strongX, 0.0);
    ps.DetermineIslands(true, true);
  }
  // The condenser output (pu) that holds bus 2 at V.
  static double QSync(double v) { return (v * v - v * 1.0) / 0.5; }

  TOPFSystem ps{"TwoBus"};
  TGen* Gen = nullptr;
  TBus* Bus2 = nullptr;
  TTRLine* Line = nullptr;
  TTRLine* StrongLine = nullptr;
};

// The voltages, angles, types, generators (output, AVR, set point) and selections, bit for bit.
inline std::string CaseDump(const TPowerSystem& ps) {
  std::string out;
  char buffer[160];
  for (const TBus* bus : ps.Buses()) {
    std::snprintf(buffer, sizeof buffer, "bus %d %a %a type %d sel %d\n", bus->GetBusNum(), bus->GetVoltPU(),
                  bus->GetAngleRad(), bus->GetBusType(), bus->GetSelected() ? 1 : 0);
    out += buffer;
  }
  for (const TGen* gen : ps.Gens()) {
    std::snprintf(buffer, sizeof buffer, "gen %d %s %a %a avr %d set %a\n", gen->GetBus()->GetBusNum(),
                  gen->GetID().c_str(), static_cast<double>(gen->GetGenMW()), static_cast<double>(gen->GetMvar()),
                  gen->GetAVR() ? 1 : 0, static_cast<double>(gen->GetVoltSetpoint()));
    out += buffer;
  }
  return out;
}

// The solution options a run changes, as text.
inline std::string OptionsDump() {
  const TTesSolutionDefaults& o = TTesSolutionOptions::Values();
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "tol %La area %d pf %d sload %a iload %a bo %d", o.ConvergenceTol,
                o.ChkAreaInt ? 1 : 0, o.IncludePenaltyFactors ? 1 : 0, static_cast<double>(o.MinVoltSLoad),
                static_cast<double>(o.MinVoltILoad), TTesEnvironmentOptions::getShowBlackouts() ? 1 : 0);
  return buffer;
}

}  // namespace ky::qv_test_cases
