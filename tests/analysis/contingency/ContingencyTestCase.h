// The bundled IEEE 14-bus example for the contingency tests, solved with the plain options
// of the reference comparisons (no controls but the method's own).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "analysis/contingency/ContingencyEngine.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "files/AuxFileLoader.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky::test {

inline void LoadIEEE14(TPowerSystem& ps) {
  RegisterAuxFileServices();
  RegisterContingencyEngine();
  TKyGenericDataModel* model = &ps;
  std::string error;
  ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model,
                          KyAuxFileKindAux, nullptr, error))
      << error;
}

inline void PlainOptions(TTesSolutionDefaults& o) {
  o.ChkAreaInt = false;
  o.DisableGenMVRCheck = true;
  o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
  o.ConvergenceTol = 1e-8L;
}

inline bool SolveCase(TPowerSystem& ps) {
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
  return ps.GetSolutionStatus() == KySolutionSolved;
}

// Tight ratings (0.4 pu), so that line outages leave violations to compare.
inline void TightenRatings(TPowerSystem& ps) {
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) b->SetRatingMVA(1, 0.4);
}

// The example solved with the plain options and tightened ratings.
inline void LoadSolvedTightIEEE14(TTesSolutionDefaults& options, TPowerSystem& ps) {
  PlainOptions(options);
  LoadIEEE14(ps);
  ASSERT_TRUE(SolveCase(ps));
  TightenRatings(ps);
}

// Line outages "Out1", "Out2" ... of the first Count branches of the list.
inline void AddLineOutages(TPowerSystem& ps, int count) {
  int k = 0;
  for (TTRLine* b = ps.FirstBranch(); b && k < count; b = b->NextBranch(), ++k)
    ps.CTGSet().AddBranchOutage("Out" + std::to_string(k + 1), *b);
}

// While it lives, the contingency solves of the run's workers (those off the thread that
// made it) wait, once they wrote their record's results, until Open: each worker is then
// inside a record it has not finished.
class TParkedWorkerSolves {
 public:
  TParkedWorkerSolves() {
    caller_ = std::this_thread::get_id();
    parked_ = 0;
    open_ = false;
    engine_ = GetContingencyEngine();
    parking_ = *engine_;
    parking_.SolveContingency = &Solve;
    previous_ = SetContingencyEngine(&parking_);
  }
  ~TParkedWorkerSolves() {
    Open();
    SetContingencyEngine(previous_);
  }
  TParkedWorkerSolves(const TParkedWorkerSolves&) = delete;
  TParkedWorkerSolves& operator=(const TParkedWorkerSolves&) = delete;
  // Waits (a minute at most) until Count workers are parked; false when they are not.
  static bool WaitUntilParked(int count) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::seconds(60), [count] { return parked_ >= count; });
  }
  static void Open() {
    {
      const std::lock_guard<std::mutex> guard(lock_);
      open_ = true;
    }
    changed_.notify_all();
  }

 private:
  static bool Solve(TPowerSystem& ps, TCtgRec& record, ICTGLinearRun* linear, bool single, bool asReference) {
    const bool solved = engine_->SolveContingency(ps, record, linear, single, asReference);
    if (std::this_thread::get_id() != caller_) {
      std::unique_lock<std::mutex> guard(lock_);
      ++parked_;
      changed_.notify_all();
      changed_.wait(guard, [] { return open_; });
    }
    return solved;
  }
  static inline std::thread::id caller_;
  static inline std::mutex lock_;
  static inline std::condition_variable changed_;
  static inline int parked_ = 0;
  static inline bool open_ = false;
  static inline const TKyContingencyEngine* engine_ = nullptr;
  TKyContingencyEngine parking_;
  const TKyContingencyEngine* previous_ = nullptr;
};

}  // namespace ky::test
