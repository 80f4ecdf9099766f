// The entry of the LP optimal power flow: the state the OPF keeps with the case, its
// initialisation, the outer loop, the dual method and the one solve entry that the program's
// commands and scripts call.
#pragma once

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFControlKeys.h"
#include "analysis/opf/OPFMustInclude.h"
#include "analysis/opf/OPFTableau.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGViolationServices.h"

namespace ky {

// The solution methods of SolveLPOPF.
inline constexpr int KyOPFMethodFromOptions = -1;
inline constexpr int KyOPFMethodDual = 0;
inline constexpr int KyOPFMethodPrimal = 1;
inline constexpr int KyOPFMethodDualPrimal = 2;
inline constexpr int KyOPFMethodPrimalSingleLoop = 4;

// Status codes the entry sets besides those of the tableau.
inline constexpr int KyOPFStatusPowerFlowFailed = 100;
inline constexpr int KyOPFStatusInitialPowerFlowFailed = 101;
// A solution method the entry does not know: no solution ran ("Unknown Error").
inline constexpr int KyOPFStatusUnknownMethod = 200;
// The AC passes of one outer loop at most.
inline constexpr int KyOPFMaxACPasses = 50;

// The run record of the security-constrained OPF that the case keeps (its driver lives above
// the OPF, beside the contingency analysis): the state, the outer loop, times and counts, and
// the post-contingency candidates the tableau's contingency rows point to.
struct TKySCOPFRunRecord {
  // 0 not initialised, 1 initialised, 2 contingency step running, 3 paused, 4 contingency
  // step finished, 5 passes running, 6 solved, 7 ended with an error, 8 building candidates.
  std::uint8_t State = 0;
  int OuterLoop = 0;
  // Wall-clock start and end (days; 0 not set), the seconds of the whole run and of its
  // contingency steps, the LP iterations of every pass.
  double StartTime = 0;
  double EndTime = 0;
  double TotalSeconds = 0;
  double ContingencySeconds = 0;
  int TotalLPIterations = 0;
  bool ContingencyStepRunning = false;
  // The last contingency step's run could not solve its base case.
  bool ContingencyBaseFailed = false;
  // The stopwatch of TotalSeconds (runs from the initialisation to the end of the run).
  std::chrono::steady_clock::time_point WatchStarted{};
  bool WatchRunning = false;
  // The candidates (the tableau's contingency rows point to them, with the one examined last
  // and the time of the last rebuild) and the ones added in the present pass.
  TKyLPOPFCTGViolList Candidates;
  int AddedThisPass = 0;
  // The keys of the controls the contingency run took the candidates' control sensitivities
  // on (their values come one per key), and the DC sensitivities the rows share.
  std::unique_ptr<TKyLPVariableKeyList> ControlKeys;
  TKySCOPFSensitivityCache Sensitivities;

  // Keys becomes the control keys; the candidates' values stored for the keys before are
  // listed by the new ones (0 for a key the old list lacks).
  void TakeControlKeys(std::unique_ptr<TKyLPVariableKeyList> keys);
};

// What the OPF keeps with its case between runs. Contingency violations read its LP model
// through IKyCTGOPFModel (OPFContingencyModel.cpp).
class TKyOPFCaseState : public IKyCaseOPFState, public IKyCTGOPFModel {
 public:
  bool HasLPVariables() const override;
  bool PrepareSensitivities(TPowerSystem& ps) override;
  bool ComputeFlowCoefficients(TPowerSystem& ps, TKyObject& element, const TBus* reference,
                               bool megawatts) override;
  std::vector<double> LPCoefficients() const override;
  std::vector<int> ControlIndices() const override;
  bool BranchFlowsInMW() const override;
  // The must-include list's entries with their elements in InCase.
  std::vector<TCTGMustInclude> MustIncludeEntries(TPowerSystem& inCase) const override;

  bool HoldsInitialValues() const override { return Controls != nullptr; }
  // When a control or a row names the object, the controls and the tableau go (the other
  // units get their bid curves back) and the OPF must be initialised again; otherwise
  // nothing changes.
  void ObjectDeleted(const TKyObject* object) override;
  void AddReferencedObjects(std::vector<const TKyObject*>& objects) const override;
  std::unique_ptr<TKyLPOPFControlArray> Controls;
  std::unique_ptr<TKyLPOPFTableau> Tableau;
  // The OPF status code (0 no error).
  int Status = 0;
  bool Initialised = false;
  bool LastOPFValid = false;
  bool FastStartPending = false;
  // The view settings of the OPF constraints display, kept with the case so that they
  // outlast its window: the page last shown (0 lines, 1 interfaces, 2 nomogram interfaces)
  // and the record choices of its branch and interface grids.
  struct TConstraintView {
    int Page = 0;
    bool LineViolationsOnly = false;
    bool LineEnforcedAreasOnly = false;
    bool LineAreaZoneFilters = false;
    bool InterfaceViolationsOnly = false;
    bool InterfaceEnforcedAreasOnly = false;
    bool InterfaceAreaZoneFilters = false;
  } ConstraintView;
  double LastLPCost = 0;
  double TimeStamp = 0;
  // The inner LP steps of the last outer loop, and its passes (each with its power flow in
  // AC; one in DC).
  int InnerSteps = 0;
  int OuterPasses = 0;
  // The AC passes an outer loop may take before it gives up (status KyOPFStatusPassLimit).
  int MaxACPasses = KyOPFMaxACPasses;
  // The bus marginal prices of the last solution (case bus order, per MWh).
  std::vector<double> BusLMP;
  // The binding post-contingency limits of the last security-constrained solution.
  TSCOPFMustIncludeList MustInclude;
  TKySCOPFRunRecord SCOPF;
};

// The case's OPF state, made on first use.
TKyOPFCaseState& KyOPFCaseState(TPowerSystem& ps);

// Fast start: records every generator's commitment before the OPF (and as it is now) and
// opens the commitment stage, in which the LP may commit and decommit fast-start units.
void KyOPFPrepareFastStart(TPowerSystem& ps);
// Ends the commitment stage: every fast-start unit under OPF control with a positive minimum
// gets its own bids back; one the LP left above 0 but below its minimum is committed when at
// least OPFGenFastStartTurnOnPercent of the minimum, else switched off; the controls' cost
// segments are built again. True when a unit was rounded.
bool KyOPFRoundFastStart(TPowerSystem& ps);

// Prepares the case for the OPF: status 0, binding marks cleared when asked, the
// zero-impedance groups, the initial power flow (with RunPowerFlow), the controls built anew.
// With the solution option to consolidate, all of it runs on the consolidated case (unless a
// caller holds a consolidation already), which is expanded again at the end. False with
// status 101 when the power flow did not solve.
bool InitializeLPOPF(TPowerSystem& ps, bool clearBindingFlags, bool runPowerFlow);

// The case's zero-impedance bus groups built anew from the present branches (and the remote
// regulation that rests on them, when they changed); the OPF groups parallel phase shifters
// by them.
void BuildZeroImpedanceGroups(TPowerSystem& ps);

// Builds the tableau and alternates LPs and power flows until the controls settle (one inner
// step with Single); ends with the marginal costs and the report. The outcome is the OPF
// status and the solution summary.
int RunLPOPFOuterLoop(TPowerSystem& ps, bool single, bool hourglass);

// Corrects the worst line overloads by applying the tableau's present solution, then
// optionally restores optimality, and solves the power flow; the case holds no tableau
// afterwards. Always true: failures are in the OPF status.
bool SolveDualLPOPF(TPowerSystem& ps, bool restoreOptimality);

// Runs the OPF by a method (-1 the option OPF_SolutionType, 0 dual, 1 primal, 2 dual then
// primal, 4 one primal outer loop), times it, logs the result lines and sets the summary's
// status text. With the solution option to consolidate the whole run works on the
// consolidated case (buses joined by breakers and zero-impedance switches as one), expanded
// again at the end with every bus priced as its superbus. True when the run ended without an
// OPF error; another method runs nothing and fails.
bool SolveLPOPF(TPowerSystem& ps, int method, bool hourglass, bool refreshGrids);

// The windows that show an OPF's results hear of every run of SolveLPOPF (and of the
// security-constrained OPF) that ended, successful or not, on the thread that ran it.
// Registering answers the id that removes the listener.
using TKyOPFRunListener = std::function<void(TPowerSystem& ps)>;
int KyAddOPFRunListener(TKyOPFRunListener listener);
void KyRemoveOPFRunListener(int id);
void KyNotifyOPFRunEnded(TPowerSystem& ps);

// The bus marginal costs of the case's tableau (its row prices), written into the buses and
// groups; with Keep... every bus also keeps, per row, its price contribution (MW; the Mvar
// values stay empty) and its sensitivity to the row, which its marginal value fields answer
// while the case holds the tableau. False (the buses' row values freed) without a tableau.
bool KyOPFCalculateMarginalCosts(TPowerSystem& ps, bool keepContributions, bool keepSensitivities);

// In a consolidated case (with the solution option to consolidate): every bus consolidation
// took out copies its representative bus's marginal costs, their parts, reserve prices and
// validity marks, and keeps no per-row values.
void KyOPFCopyPricesToConsolidatedBuses(TPowerSystem& ps);

// Clears the branches' binding marks (all: also the ones held by a marginal cost) and, when
// asked, their marginal costs.
void ClearOPFBindingFlags(TPowerSystem& ps, bool all, bool clearMarginalCosts);

class TTRLine;
// The branch overloaded most in relation to its limit (by Excess: by the MVA above it), with
// its excess over the limit in per unit; null when no branch is overloaded. Ties keep the
// branch met first.
TTRLine* FindWorstLimitViolation(TPowerSystem& ps, bool byExcess, double& excess);
// The dual method goes on while the worst overload is at least 0.005 per unit.
inline bool KyOPFDualPassesContinue(double excess) { return std::abs(excess) >= 0.005; }

// The summary's initial branch violations (count and MVA sum) of the case as it stands.
void CountInitialViolations(TPowerSystem& ps);

// The solution summary's results of a solved tableau (costs, binding and unenforceable rows,
// which are marked and logged, the statistics of the bus marginal costs).
void KyOPFReportSolution(TPowerSystem& ps, TKyLPOPFTableau& tableau);
// The units of the controls that the case still holds get their own bid curves back.
void KyOPFRestoreGenBids(TPowerSystem& ps, TKyLPControlArray& controls);

// The hourly cost of the generation in the areas on OPF control.
double KyOPFTotalAreaCost(TPowerSystem& ps);

// Writes the bus marginal prices of a solved tableau into the buses (MW marginal cost and its
// energy and congestion parts, valid in OPF areas; the Mvar marginal cost where given) and
// the areas' lambdas.
void KyOPFStoreMarginalCosts(TKyLPOPFTableau& tableau, const std::vector<double>& busPrices,
                             const std::vector<double>& mvarPrices = {});

}  // namespace ky
