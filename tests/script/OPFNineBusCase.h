// The public nine-bus case as the OPF tests of the topology and of the state record use it:
// read from its RAW file, its units given their quadratic costs as cubic cost curves with OPF
// control of their MW, every area under one super area on OPF, line 5-6 rated 40 MW so that
// it binds and the bus prices differ; and its ring lines, whose outages the
// security-constrained tests take as their contingencies.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/UnitControls.h"

namespace ky::test {

inline const std::string kNineBusCase = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case9_v33.raw";

// Fails, naming the file, when it cannot be read or lacks a unit or the line.
inline ::testing::AssertionResult ReadNineBusOPFCase(TPowerSystem& ps, bool marginalLosses) {
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(kNineBusCase, nullptr, 0, ps, nullptr, warnings, error))
    return ::testing::AssertionFailure() << kNineBusCase << " does not read: " << error;
  InstallPowerFlowServices(ps);
  test::OnlySlackUnitsOnAGC(ps);
  const struct {
    int Bus;
    float C0, C1, C2;
  } costs[] = {{1, 150, 5, 0.11F}, {2, 600, 1.2F, 0.085F}, {3, 335, 1, 0.1225F}};
  for (const auto& c : costs) {
    TGen* g = ps.GetGenByBusAndID(c.Bus, "1");
    if (!g) return ::testing::AssertionFailure() << kNineBusCase << " has no unit 1 at bus " << c.Bus;
    g->SetCostModel(KyGenCostCubic);
    g->SetFuelCost(false, 1);
    g->SetIOCoefficient(0, c.C0);
    g->SetIOCoefficient(1, c.C1);
    g->SetIOCoefficient(2, c.C2);
    g->SetIOCoefficient(3, 0);
    g->SetLPMW(2);
  }
  TSuperArea* whole = ps.AddSuperArea(new TSuperArea(KyAGCOPF, &ps, "Whole case"));
  whole->SetOPFMarginalLosses(marginalLosses);
  for (TArea* area : ps.Areas())
    if (area) area->SetSuperAreaByName("Whole case", false);
  TTRLine* line = ps.GetBusByNumber(5)->FindBranch(ps.GetBusByNumber(6), "1");
  if (!line) return ::testing::AssertionFailure() << kNineBusCase << " has no line 5-6";
  line->SetRatingMVA(1, 0.4);
  return ::testing::AssertionSuccess();
}

// The ring lines of the nine-bus case (no outage of one of them splits the case).
struct TRingLine {
  int From, To;
};
inline constexpr TRingLine kRingLines[] = {{4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 4}};

// The ring line as the case holds it (its ends moved to nodes numbered bus times 1001 where a
// bus was split into them).
inline TTRLine* RingLine(TPowerSystem& ps, const TRingLine& r) {
  for (const int from : {r.From, r.From * 1001})
    for (const int to : {r.To, r.To * 1001})
      if (TTRLine* line = ps.FindBranch(from, to, "1")) return line;
  return nullptr;
}

// The DC flow (MW, at the from bus) of every ring line with each ring line open in turn: rows
// by outage, columns by line (0 for the open line).
inline std::vector<std::vector<double>> PostContingencyFlows(TPowerSystem& ps) {
  std::vector<std::vector<double>> flows;
  const auto solve = [&ps] {
    bool changed = false;
    SolvePowerFlow(KyMethodDC, ps, changed, true, KyCallerOPF, false, false, -1);
  };
  for (const TRingLine& out : kRingLines) {
    TTRLine* opened = RingLine(ps, out);
    opened->SetStatus(0);
    solve();
    std::vector<double> row;
    for (const TRingLine& r : kRingLines) {
      TTRLine* line = RingLine(ps, r);
      row.push_back(line->IsClosed() ? line->GetMWFlowAtBusAnyStatus(line->GetFromBus(), true) * GetSBase() : 0.0);
    }
    flows.push_back(row);
    opened->SetStatus(1);
  }
  solve();
  return flows;
}

// The most any ring line exceeds its rating after any other ring line's outage (MW).
inline double WorstExcess(TPowerSystem& ps) {
  const auto flows = PostContingencyFlows(ps);
  double worst = -1e9;
  for (std::size_t k = 0; k < flows.size(); ++k)
    for (std::size_t j = 0; j < flows[k].size(); ++j)
      if (j != k) worst = std::max(worst, std::abs(flows[k][j]) - RingLine(ps, kRingLines[j])->GetRatingMVA(1) * GetSBase());
  return worst;
}

}  // namespace ky::test
