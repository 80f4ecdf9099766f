// Solving one time point: its input data written into the case, its schedules and scripts,
// the power flow, the tie flows (matched or measured), the contingencies and the OPF of its
// solution type, and the results the point keeps.
//
// The host of a run (the time-step window, or nothing for scripts) is told of a point's
// progress through ITimeStepHost; without one nothing is told and no image is saved.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

class TKyOPFTimePoint;
class TPowerSystem;

// Texts of the outcomes.
inline constexpr const char* KyTSDataErrorText = "Data Error: Some values were not applied";
inline constexpr const char* KyTSStoredSolutionText = "Stored Solution Applied: Nothing Solved";
inline constexpr const char* KyTSStoredSolutionNotHeldText =
    "The stored solution is no solution of the state of the point, which is solved: ";
inline constexpr const char* KyTSPowerFlowFailedText = "Initial Power Flow Did Not Converge";
inline constexpr const char* KyTSNoTieControlsText = "You Must First Define Tie Flow Controls";
inline constexpr const char* KyTSTieMatchErrorText = "Tie Flow Matching Error";

class ITimeStepHost {
 public:
  virtual ~ITimeStepHost() = default;
  // A point's script runs while no case is open: the host makes a new empty case.
  virtual void MakeNewEmptyCase() {}
  // Progress of the point's contingency run (one of the contingency set's messages).
  virtual void ContingencyProgress(std::uint32_t /*message*/) {}
  // The contingencies were solved; the violation list is being built.
  virtual void ViolationListBuilding() {}
  // A security-constrained point: its OPF starts (the tableau is set up), and each pass of
  // outer loop Loop (1 the first) starts.
  virtual void ScopfStarting() {}
  virtual void ScopfOuterLoop(int /*loop*/) {}
  // The point asks for an image of the open diagram with its contour (Action 2 bitmap, 3
  // JPEG) in the file (the extension chosen). False when no diagram is open.
  virtual bool SaveContourImage(const std::string& /*fileName*/, int /*action*/) { return false; }
};
// Installs the host (null removes it); answers the one before.
ITimeStepHost* SetTimeStepHost(ITimeStepHost* host);
ITimeStepHost* GetTimeStepHost();

// Whether the contingencies of security-constrained points run on the contingency set's
// workers (process-wide; off at start).
void SetTimeStepUseParallelCA(bool value);
bool GetTimeStepUseParallelCA();

// Applies, solves and stores one point. A point that does not follow the point applied last
// (TKyOPFTimePointList::AppliedTime) is solved from the state a run from the first point
// gives it: the case's state from before the run (kept at the first solve when the list has
// none), then the data and schedules of the earlier points, unsolved. The solution works on
// the network as written (the Y-bus refilled). False when the run is to treat the point as failed;
// Message is empty on success and may hold a text with true. A point whose data could not
// be applied fails with KyTSDataErrorText and leaves the case as it was before; a list that
// applies stored solutions (ApplyStoredSolution) writes the point's kept bus voltages and
// angles: when they are a solution of the point's state (a power flow from them needs no
// iteration) the point answers true with KyTSStoredSolutionText and keeps its results;
// otherwise (or without kept voltages) it is solved as any other point.
bool SolvePoint(TKyOPFTimePoint& point, std::string& message);

// Writes the point's input data into the case. Every entry is checked before anything
// changes: false (nothing changed) when an entry names no element of the case.
bool ApplyToCase(TKyOPFTimePoint& point, bool clearBusLoads, bool openZeroGens, bool clearResults);

// "Apply Timepoint": the point's input data is written into the case (bus loads cleared
// first, units with MW 0 opened) keeping the point's stored results, then the case's bus
// Jacobian is built and factored for the network written (not under the DC approximation).
// False (nothing written) as ApplyToCase.
bool ApplyTimePointToCase(TKyOPFTimePoint& point);

// Runs the point's pre-script (0) or post-script (1) as the body of a SCRIPT block.
void RunPointScript(TKyOPFTimePoint& point, int which);

void StoreCustomResults(TKyOPFTimePoint& point);
void StoreBindingConstraints(TKyOPFTimePoint& point, bool onlyNonZero);
void StoreUnconstrainedGenMW(TKyOPFTimePoint& point);
void StoreFinalGenMW(TKyOPFTimePoint& point);
void StoreBusMarginalCosts(TKyOPFTimePoint& point);

// The sum of the areas' hourly costs.
double TotalHourlyCost(TPowerSystem& ps);

}  // namespace ky
