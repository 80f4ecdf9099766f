// The iterated transfer capability of the case's transfer direction: the direction check,
// the run (initial solution, tolerances, the iterated linear method, the refinement of the
// top limiters) and the refinement of one limiter, with full AC solutions of its
// contingency when asked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "analysis/atc/LinearATC.h"

namespace ky {

class IKyLogSink;
class TCtgRec;
class TKyObject;
class TPowerSystem;
class TSystemState;
class TTransactionDistributionFactor;

// Applies a contingency to the case and solves it. The ATC run restores the case from its
// own snapshot afterwards. The default is the contingency record's own solution
// (TRecordContingencySolver).
class IATCContingencySolver {
 public:
  virtual ~IATCContingencySolver() = default;
  virtual bool ApplyAndSolve(TPowerSystem& ps, TCtgRec& contingency, IATCSolver& solver) = 0;
};

class TBranchContingencySolver : public IATCContingencySolver {
 public:
  // False (nothing applied) for a record with any action besides opening and closing
  // branches.
  bool ApplyAndSolve(TPowerSystem& ps, TCtgRec& contingency, IATCSolver& solver) override;
};

// The contingency record's full solution through the contingency engine (caller kind 7:
// its post-contingency file, actions group by group, make-up, post-checks), its results
// cleared first. Without an installed engine it falls back to the branch solver.
class TRecordContingencySolver : public IATCContingencySolver {
 public:
  bool ApplyAndSolve(TPowerSystem& ps, TCtgRec& contingency, IATCSolver& solver) override;
};

// The side a transfer is applied to, put under participation-factor control (each change
// logged): an area itself (its super area's control off), the first area of a super area,
// an injection group as it is; none for any other kind.
TKyObject* ATCEffectiveSide(TKyObject* side, const std::function<void(const std::string&)>& logLine);

// The indentation text of a log (one blank per unit).
std::string ATCLogIndent(int indent);

// Whether the direction can be iterated on (two areas or super areas, or two injection
// groups, not the same, each with AGC participation, in one common island). Error lines go
// to the main log and to Log; with ShowMessages one message box lists them.
bool CheckIteratedATCDirection(TPowerSystem& ps, const TTransactionDistributionFactor& direction, IKyLogSink* log,
                               bool showMessages, std::vector<std::string>* errors = nullptr);

struct TIteratedATCRequest {
  bool ReportBaseCase = true;
  bool IncludeContingencies = false;
  // Solution method 2: full AC solutions of the limiters' contingencies.
  bool FullAC = false;
  bool ForcePreContingencyRamping = false;
  IKyLogSink* Log = nullptr;
  // Restored (and solved) at the end when given.
  TSystemState* InitialState = nullptr;
  bool ShowMessages = false;
  // Null: the power flow and the contingency record's own solution.
  IATCSolver* Solver = nullptr;
  IATCContingencySolver* ContingencySolver = nullptr;
};

// The iterated ATC. False when the direction cannot be iterated on or another run is
// active (nothing changed); else true, with the ATC in MW (the transfer level of the most
// limiting limiter, measured from the state at the start). Failures inside the run are
// recorded as limiter states and marker limiters.
bool DetermineIteratedATC(TPowerSystem& ps, const TTransactionDistributionFactor& direction,
                          TTransferLimiterList& list, const TIteratedATCRequest& request, double& atcMW);

// Asks the active run (any thread) to stop at its next test; false when none runs.
bool RequestATCAbort();

struct TLimiterRefinement {
  bool Vanished = false;
  bool FullSolutionDone = false;
  bool LastRampSolved = true;
  bool MaximumReached = false;
};

// Refines one limiter with the iterated linear method restricted to its element and
// contingency, then (full AC, a contingency) checks it with a full solution of the
// contingency. Level (MW) is the run's transfer level.
TLimiterRefinement IterateOnLimiter(TATCRun& run, TTransferLimiter& limiter, bool fullAC, bool forceRamping,
                                    TTransferLimiterList& mainList, double& level,
                                    IATCContingencySolver& contingencySolver);

// Keeps all ramping in the pre-contingency state and repeats the full solution of the
// contingency after each step (bisecting the level while it does not solve, when the ATC
// options ask); the case and Level end where they began.
TLimiterRefinement ForceRampInPreContingentStates(TATCRun& run, TTransferLimiter& limiter, TCtgRec& contingency,
                                                  TTransferLimiterList& mainList, double& level,
                                                  IATCContingencySolver& contingencySolver);

}  // namespace ky
