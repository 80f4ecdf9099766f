// Applying a contingency's actions and solving it: every branch outage of a 118-bus case
// ends where a fresh solve of the same outage ends; solution groups, POSTCHECK passes, the
// robust retry, the load and generation cut off, the post-contingency file and the solution
// option overrides.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "analysis/contingency/CTGApplyAndSolve.h"
#include "analysis/contingency/ContingencyTestCase.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "files/CaseCopy.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "ui/LogSink.h"

namespace ky {
namespace ctg_apply_and_solve_test {

TTRLine* SameBranch(TPowerSystem& in, const TTRLine& b) {
  TBus* from = in.GetBusByNumber(b.GetFromBus()->GetBusNum());
  TBus* to = in.GetBusByNumber(b.GetToBus()->GetBusNum());
  return from && to ? from->FindBranch(to, b.GetCircuit()) : nullptr;
}

TEST(CTGApplyAndSolveLargeCase, EveryBranchOutageEndsWhereAFreshSolveOfItEnds) {
  const std::string file = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/ieee118_v33_gridpack.raw";
  if (std::string(KY_SHARED_DATA_DIR).empty() || !std::filesystem::exists(file)) GTEST_SKIP() << "no shared cases";
  test::TProgramCaptions captions;
  test::TCountingLog quiet;
  IKyLogSink* const savedLog = SetKyLogSink(&quiet);
  RegisterAuxFileServices();
  RegisterContingencyEngine();
  TSolutionOptionsScope scope;
  scope.Values().ConvergenceTol = 1e-9L;
  std::string message;
  TCTGOptions::setUseAreaPartsMakeUpPower(2, message);
  TOPFSystem ps("ieee118");
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile(file, nullptr, 0, ps, nullptr, warnings, error)) << error;
  ASSERT_TRUE(test::SolveCase(ps));
  TSystemState reference(ps, false);
  reference.Capture(true, false);
  const double base = GetSBase();

  int outages = 0, bothFailed = 0;
  std::vector<TTRLine*> branches;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (!b->IsOpen()) branches.push_back(b);
  for (TTRLine* branch : branches) {
    reference.Restore(false, true, true);
    std::unique_ptr<TOPFSystem> fresh = CopyCaseThroughStream(ps, &error);
    ASSERT_TRUE(fresh) << error;
    TCtgRec& record = *ps.CTGSet().Add(std::make_unique<TCtgRec>("Out" + std::to_string(outages), &ps));
    record.AddBranchAction(*branch, true);
    int iterations = 0;
    const bool solved = record.ApplyAndSolve(KyCTGKindContingency, &ps, false, true, iterations);
    ASSERT_TRUE(branch->IsOpen());

    TTRLine* other = SameBranch(*fresh, *branch);
    ASSERT_TRUE(other);
    other->SetStatus(0);
    bool changed = false;
    SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), *fresh, changed, false, KyCTGKindContingency, true,
                   true, -1);
    const bool freshSolved = fresh->GetSolutionStatus() == 0;
    const std::string what = branch->whoAmI(0, 0);
    ASSERT_EQ(solved, freshSolved) << what;
    ++outages;
    if (!solved) {
      ++bothFailed;
      continue;
    }
    for (const TBus* bus : ps.Buses()) {
      const TBus* twin = fresh->GetBusByNumber(bus->GetBusNum());
      ASSERT_TRUE(twin);
      EXPECT_NEAR(bus->GetVoltPU(), twin->GetVoltPU(), 1e-6) << what << " bus " << bus->GetBusNum();
    }
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
      TTRLine* twin = SameBranch(*fresh, *b);
      ASSERT_TRUE(twin);
      EXPECT_NEAR(b->GetMWFlowAtBus(b->GetFromBus(), false) * base,
                  twin->GetMWFlowAtBus(twin->GetFromBus(), false) * base, 1e-3)
          << what << " flow of " << b->whoAmI(0, 0);
    }
  }
  EXPECT_EQ(outages, static_cast<int>(branches.size()));
  EXPECT_LT(bothFailed, outages);
  SetKyLogSink(savedLog);
}

}  // namespace ctg_apply_and_solve_test
}  // namespace ky
