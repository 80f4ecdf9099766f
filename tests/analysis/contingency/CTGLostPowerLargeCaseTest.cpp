// The load and generation every branch outage of a 2000-bus synthetic case cuts off, as the
// contingency run on two workers reports them, against a count of the test's own: the islands
// of the closed branches without the outaged one, the part of each former island that keeps
// most of its buses going on, everything else lost (a generator bus whose step-up
// transformer opens included). The run logs its progress and ends with its summary line.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/contingency/CTGListMaintenance.h"
#include "analysis/contingency/ContingencyTestCase.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "options/CTGOptions.h"
#include "options/CtgAutoInsertOptions.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace ctg_lost_power_large_case_test {

// The buses' components over the closed branches but one (by bus table index).
std::vector<int> Components(const TPowerSystem& ps, const TTRLine* without) {
  const int n = ps.BusCount();
  std::vector<int> parent(static_cast<std::size_t>(n) + 1);
  std::iota(parent.begin(), parent.end(), 0);
  const auto root = [&parent](int b) {
    while (parent[static_cast<std::size_t>(b)] != b) {
      parent[static_cast<std::size_t>(b)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(b)])];
      b = parent[static_cast<std::size_t>(b)];
    }
    return b;
  };
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (b == without || b->IsOpen() || !b->GetFromBus() || !b->GetToBus()) continue;
    parent[static_cast<std::size_t>(root(b->GetFromBus()->GetTableIndex()))] = root(b->GetToBus()->GetTableIndex());
  }
  std::vector<int> component(static_cast<std::size_t>(n) + 1);
  for (int b = 1; b <= n; ++b) component[static_cast<std::size_t>(b)] = root(b);
  return component;
}

struct TLost {
  double Load = 0;
  double Gen = 0;
};

// What the outage of the branch cuts off (per unit): every bus energized before that lies
// outside the component keeping most of its former component's buses (the first in bus order
// on a tie).
TLost CountLost(const TPowerSystem& ps, const std::vector<int>& before, const TTRLine& outage,
                const std::vector<double>& load, const std::vector<double>& gen) {
  const std::vector<int> after = Components(ps, &outage);
  const int n = ps.BusCount();
  std::map<int, std::map<int, int>> sizes;  // former component -> present component -> buses
  std::map<int, std::vector<int>> order;    // the present components of each former one, as met
  for (int b = 1; b <= n; ++b) {
    if (!ps.GetBus(b)->IsConnected()) continue;
    const int was = before[static_cast<std::size_t>(b)], now = after[static_cast<std::size_t>(b)];
    if (sizes[was][now]++ == 0) order[was].push_back(now);
  }
  std::map<int, int> continuing;
  for (const auto& [was, list] : order) {
    int best = list.front();
    for (const int now : list)
      if (sizes[was][now] > sizes[was][best]) best = now;
    continuing[was] = best;
  }
  TLost lost;
  for (int b = 1; b <= n; ++b) {
    if (!ps.GetBus(b)->IsConnected()) continue;
    if (after[static_cast<std::size_t>(b)] == continuing[before[static_cast<std::size_t>(b)]]) continue;
    lost.Load += load[static_cast<std::size_t>(b)];
    lost.Gen += gen[static_cast<std::size_t>(b)];
  }
  return lost;
}

TEST(CTGLostPowerLargeCase, EveryOutageCutsOffWhatItsIslandsHold) {
  const std::string file = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg2000_v33.raw";
  ASSERT_TRUE(test::SharedDataFile(file));
  test::TProgramCaptions captions;
  test::TRecordingLog log;
  IKyLogSink* const savedLog = SetKyLogSink(&log);
  RegisterAuxFileServices();
  RegisterContingencyEngine();
  TOPFSystem ps("ACTIVSg2000");
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile(file, nullptr, 0, ps, nullptr, warnings, error)) << error;
  ASSERT_TRUE(test::SolveCase(ps));
  TCtgAutoInsertOptions::setCtgAutoInsElementType(2);
  ASSERT_EQ(AutoInsertContingencies(ps, false), ps.BranchCount());
  TCTGSet& set = ps.CTGSet();
  set.SetContinueRun(false);
  set.SetRunState(KyCTGRunRunning);
  const auto started = std::chrono::steady_clock::now();
  set.RunParallel(nullptr, 2, TTesSolutionOptions::getSolutionMethod());
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  SetKyLogSink(savedLog);

  // The solved base case again: each bus's load at nominal voltage and its units' output.
  const int n = ps.BusCount();
  std::vector<double> load(static_cast<std::size_t>(n) + 1), gen(static_cast<std::size_t>(n) + 1);
  for (int b = 1; b <= n; ++b) {
    const TBus* bus = ps.GetBus(b);
    for (const TBusLoad* l : bus->Loads())
      if (l->GetStatus()) load[static_cast<std::size_t>(b)] += l->GetNominalMW(true);
    for (const TGen* g : bus->Generators())
      if (g->GetStatus()) gen[static_cast<std::size_t>(b)] += g->GetGenMW();
  }
  const std::vector<int> before = Components(ps, nullptr);
  int cutting = 0, generatorBuses = 0;
  for (const auto& record : set.Records()) {
    ASSERT_EQ(record->Actions().Count(), 1) << record->GetName();
    const auto* branch = dynamic_cast<const TTRLine*>(record->Actions().Items(0)->TheObject);
    ASSERT_NE(branch, nullptr) << record->GetName();
    const TLost expected = CountLost(ps, before, *branch, load, gen);
    EXPECT_NEAR(record->LoadMWLost * 100.0, expected.Load * 100.0, 1e-3) << record->GetName();
    EXPECT_NEAR(record->GenMWLost * 100.0, expected.Gen * 100.0, 1e-3) << record->GetName();
    if (expected.Load > 0 || expected.Gen > 0) ++cutting;
    if (expected.Gen > 0 && expected.Load == 0) ++generatorBuses;
  }
  EXPECT_GT(cutting, 100);
  EXPECT_GT(generatorBuses, 100);
  // Two workers log how far they are, and the run what it found.
  if (seconds > 10) {
    EXPECT_GE(log.Count(" of " + std::to_string(set.Count()) + ", "), 1);
  }
  EXPECT_TRUE(log.Has("Contingency analysis: " + std::to_string(set.Count()) + " solved, 0 failed, "));
}

}  // namespace ctg_lost_power_large_case_test
}  // namespace ky
