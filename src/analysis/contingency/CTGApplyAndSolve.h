// Applying an action container to the case and solving it: a contingency record with its
// post-contingency preparation (its own or the options' post-contingency auxiliary file,
// line-drop compensation, generator post-contingency settings, solution option overrides),
// and the plain container (the post power flow actions). Both end in ApplyActionsInGroups,
// which applies the actions solution group by solution group, solves after each group that
// changed the case, runs the POSTCHECK passes, retries a failed solution with the robust
// solution process and sums the load and generation the contingency cut off.
//
// The caller has restored the reference state of the case; the case is left in the solved
// post-contingency state (collecting violations and restoring are the caller's). Solution
// option overrides stay private to the calling thread and to the call.
#pragma once

#include <string>
#include <vector>

namespace ky {

class TCTGRecNaked;
class TCtgRec;
class TPowerSystem;

// Caller kinds of a contingency solution.
inline constexpr int KyCTGKindContingency = 4;
inline constexpr int KyCTGKindPV = 5;
inline constexpr int KyCTGKindQV = 6;
inline constexpr int KyCTGKindTransfer = 7;
inline constexpr int KyCTGKindPVStudy = 26;

// At most this many POSTCHECK passes are solved.
inline constexpr int KyMaxPostCheckPasses = 20;

// The common routine. MakeUp: 0 area participation factors, 1 generator participation
// factors, 2 as the power flow. GlobalCase: the case whose global contingency actions follow
// the container's (null: none). ActionStatus: the options' criteria pass (0 CHECK ...).
// LoadMW, GenMW: per unit cut off from the rest of the network (dead buses and live islands
// split off, each counted once). A solution that fails while parts are cut off is tried again
// with parts dropped (their units switched off): first those whose load exceeds their units'
// maximum, then all; DroppedParts (when given) names the parts dropped. True when the last
// solution converged (or none ran).
bool ApplyActionsInGroups(TCTGRecNaked& container, int kind, TPowerSystem& ps, const std::string& title,
                          int makeUp, bool robust, TPowerSystem* globalCase, int actionStatus, float& loadMW,
                          float& genMW, int& iterations, bool passFlag,
                          std::vector<std::string>* droppedParts = nullptr);

// The contingency record's ApplyAndSolve.
bool ApplyAndSolveContingency(TCtgRec& record, int kind, TPowerSystem& ps, bool passFlag, int& iterations);

// The engine entry the case calls (TCTGRecNaked::ApplyAndSolve).
bool ApplyAndSolveContainer(TCTGRecNaked& container, int kind, TPowerSystem& ps, bool passFlag, int& iterations);

class TSolutionOptionsScope;
// Puts the options' and then the record's solution option overrides into the scope (what
// the solutions of the calling thread read while it lives), whether or not the record
// ignores them; unknown names are ignored.
void ApplyCTGSolutionOptions(const TCtgRec& record, TSolutionOptionsScope& scope);

// The MW (per unit) of the bus's closed generators, also when the bus has gone dead (what the
// units gave before a contingency cut them off).
double SumOnlineGenMWAtBus(const class TBus& bus);

// The two ranking indices of the solved case: over the monitored branches with a limit,
// the sum of (flow / limit)^2, and the sum of (flow / MVA base)^2 times the reactance.
void ComputeContingencyRankIndices(TPowerSystem& ps, float& index0, float& index1);

// Where a post-contingency auxiliary file is: an absolute name as given; a relative one in
// the working folder, else in the folder of the case's file. Empty when not found;
// FromCaseFolder tells the second place. The process's current folder is never changed.
std::string FindPostContingencyFile(const TPowerSystem& ps, const std::string& name, bool& fromCaseFolder);

}  // namespace ky
