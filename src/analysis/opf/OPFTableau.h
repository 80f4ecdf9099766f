// The tableaus of the LPs that work on the case.
//
// TKyLPTableau binds the LP engine's tableau (LPTableau.h) to a case and to its control
// array (OPFControl.h): it prices the slacks of rows beyond their bands and sets the cycle
// limit from the OPF options. TKyLPOPFTableau is the LP of the optimal power flow: one row
// per enforced constraint over the OPF controls. Its balance rows (one per area on OPF
// control) are built whenever it is cleared; branch rows come in when the case violates a
// limit or holds it binding. Every row is linearised around the case's present state: its
// right-hand side is the present value of its slack (limit minus flow for a branch, minus
// the ACE for an area) and its coefficients the sensitivities of the constrained quantity to
// the controls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/opf/OPFConstraint.h"
#include "analysis/opf/OPFControl.h"
#include "analysis/opf/lp/LPTableau.h"

namespace ky {

class TArea;
class TBus;
class TIsland;
struct TKyOPFCTGViolation;
class TPowerSystem;
class TTRLine;

// OPF status codes set by the tableau build.
inline constexpr int KyOPFStatusNoBalanceRows = 12;
inline constexpr int KyOPFStatusRowLimit = 80;
inline constexpr int KyOPFStatusAborted = 99;

// What a long OPF run asks of its host: to let pending work run (window messages) between
// steps, and whether the run is to stop (the user confirmed an abort, or a script abort of
// the OPF is pending). The application installs one; without one nothing is asked.
class IKyOPFProgress {
 public:
  virtual ~IKyOPFProgress() = default;
  virtual void Pump() {}
  virtual bool CancelRequested() = 0;
  // The user pressed Escape since the last question (the key is taken from the queue).
  virtual bool EscapePressed() { return false; }
};
// Installs the progress interface (null removes it); answers the one installed before.
IKyOPFProgress* SetOPFProgress(IKyOPFProgress* progress);
IKyOPFProgress* GetOPFProgress();
// True when the installed interface asks the run to stop.
bool KyOPFCancelRequested();
// OPF status codes of an abort the user confirmed: the security-constrained OPF's and the
// LP OPF's.
inline constexpr int KyOPFStatusAbortedSCOPF = 98;
// Asks the user whether the run of Code (98 or 99; any other code never aborts) is to stop:
// only after Escape unless WithoutKeyTest, through the message sink (no user: no). Yes sets
// Status to Code and answers true.
bool AskAbortOPF(bool withoutKeyTest, int code, int& status);

class TKyLPTableau : public TLPTableau {
 public:
  TKyLPTableau(int maxIterations, TKyLPControlArray* controls, TPowerSystem* ps);

  TPowerSystem* GetCase() const { return ps_; }
  TKyLPControlArray* GetControls() const { return controls_; }

  // The larger of OPFCyclingMinItr and the rows times OPFCyclingRowMult.
  int CycleLimit() const override;
  // Rows of a stream are OPF rows: their constraints find their elements in the case.
  std::unique_ptr<TLPTabRow> NewStreamRow() override;
  // The per-unit cost of a row's slack beyond its band.
  static double SlackPenaltyCost(int type, const TKyObject* element, const TKyObject* reference);

  // The reduced costs of the nonbasic variables from fresh row prices: the cost of a move up
  // (down) less the prices of the rows the variable's column touches. False when the asked
  // refactorisation fails.
  bool CalculateReducedCosts(bool refactorFirst);

  // The OPF status code (0 no error).
  int Status() const { return status_; }
  void SetStatus(int value) { status_ = value; }

 private:
  TPowerSystem* ps_;
  TKyLPControlArray* controls_;
  int status_ = 0;
};

// The arguments of a new row.
struct TKyRowSpec {
  int Type = 0;
  TKyObject* Element = nullptr;
  TKyObject* Reference = nullptr;
  double InitialSlack = 0;
  double BandLower = 0;
  double BandUpper = 0;
  bool Equality = false;
  // Into a solved tableau: the coefficients come from the sensitivities first.
  bool Incremental = false;
  bool DC = true;
  double LimitCostScale = 0;
  double InRangeTarget = 0;
  double InRangeCost = 0;
  bool OwnerFlag = false;
  // The post-contingency violation the row stands for (null for the base case).
  const void* Contingency = nullptr;
};

class TKyLPOPFTableau : public TKyLPTableau {
 public:
  // Builds the rows at once (Clear).
  TKyLPOPFTableau(int maxIterations, TKyLPOPFControlArray* controls, TPowerSystem* ps);
  // The tableau of a stream (without its variables: the columns are the controls, with the
  // rows' slacks, as read before it); null with the reason for a damaged stream.
  static std::unique_ptr<TKyLPOPFTableau> CreateFromStream(TKyStream& stream, TKyLPOPFControlArray* controls,
                                                           TPowerSystem* ps, std::string* errorText);

  // Clears the tableau and builds it anew: balance rows, then (status still 0) the
  // constraint check with additions, the slack basis and the columns.
  void Clear(bool doReset, bool freeSlacks) override;

  void AddBalanceRows(bool dc);
  // The requirement rows of a reserve (31-34 for areas on OPF control, 36-39 for zones) that
  // enforce it: the group's reserve offers less its purchase of that reserve.
  void AddReserveRows(int type, bool dc);
  // The new row, or null at the row limit (status 80).
  TKyLPTabRow* AddConstraintRow(const TKyRowSpec& spec);
  // The post-contingency row of a violation (DC): its coefficients over the controls, its
  // slack the limit less the post-contingency flow. Null for a violation without element,
  // skipped or already in, outside DC, or when its sensitivities cannot be made.
  TKyLPTabRow* AddContingencyRow(TKyOPFCTGViolation& v, bool dc);
  // Re-evaluates the rows (ReEvaluate) and adds the branches that violate their limits or
  // stay binding (AddRows). True when a row value changed beyond its tolerance (DC, with
  // previous values), a row was added, or (AC) a row is at its penalty: that row is logged
  // with its violation text when it comes to its penalty, and Changed stays as it was.
  bool CheckConstraints(bool reEvaluate, bool addRows, bool& changed, bool& rowAdded, bool dc,
                        const std::vector<double>* previousValues);

  // A small-ACE correction runs: no constraint check adds rows, and balance rows at their
  // penalty with an ACE inside their tolerance ask for a small move back (see the rows).
  bool SmallACECorrectionRunning() const { return aceCorrectionRunning_; }
  void SetSmallACECorrectionRunning(bool value) { aceCorrectionRunning_ = value; }
  bool SmallACECorrectionRequested() const { return aceCorrectionRequested_; }
  void SetSmallACECorrectionRequested(bool value) { aceCorrectionRequested_ = value; }
  // Recomputes the coefficients of the rows at the present operating point (branch,
  // interface and reserve-limit rows; in AC the balances with marginal losses) and blends
  // them into the rows: Damping x new + (1 - Damping) x old, the new ones alone from 1 up.
  // Entries the rows do not hold stay out. False when a sensitivity matrix failed.
  bool RefreshSensitivities(bool dc, double damping);

  // Marks the elements of the rows at their penalty (TKyLPConstraint::MarkUnenforceable),
  // with Count raising the solution summary's unenforceable counts (branches, interfaces,
  // areas, super areas, regulators; a contingency row only when its branch or interface was
  // not so marked yet), with Log one line per row. Answers the rows at their penalty.
  int MarkUnenforceableRows(bool log, bool count);

  // An area or super-area row at its penalty whose slack lies within the group's AGC
  // tolerance.
  bool HasSmallACEBindingRow() const;

  // The share of an injection at the bus that stays in its balance row: 1 less the bus's
  // marginal loss in AC rows with marginal losses, else 1.
  double LossPenaltyFactor(const TBus* bus) const;
  // The share of a Mvar injection at the bus that reaches its slack as MW (minus its reactive
  // marginal loss; 0 unless refreshed in AC).
  double ReactiveLossFactor(const TBus* bus) const;
  // An OPF area or super area balances with marginal losses (never with ACE off).
  bool AnyBalanceUsesMarginalLosses() const;
  // In AC with marginal losses: both loss factors of every bus at the present operating point.
  void RefreshLossFactors();

 private:
  struct TUnbuilt {};
  TKyLPOPFTableau(TUnbuilt, TKyLPOPFControlArray* controls, TPowerSystem* ps)
      : TKyLPTableau(0, controls, ps) {}
  std::unordered_map<const TBus*, double> lossFactors_;
  std::unordered_map<const TBus*, double> reactiveLossFactors_;
  bool aceCorrectionRunning_ = false;
  bool aceCorrectionRequested_ = false;
  void AddBranchRows(bool dc, bool& rowAdded, bool& stop);
  // Interfaces beyond their limits or still binding, and those held at their flow.
  void AddInterfaceRows(bool dc, bool& rowAdded);
  // Phase shifters on OPF control whose MW flow lies outside their regulation range.
  void AddRegulationRows(bool dc, bool& rowAdded);
  // Units whose MW and cleared up reserves exceed their maximum, or whose MW less their down
  // reserve falls below their minimum.
  void AddReserveLimitRows(bool& rowAdded);
  // Areas enforcing a spinning share of their contingency reserve that fall short of it.
  void AddSpinPercentRows(bool& rowAdded);
  // The balance rows of an area or super area (InGroup tells its areas): one for each of
  // Islands that holds a MW control of the group when there are more than one, else one
  // without island; the warning when none holds one. Ace answers the group's ACE in an
  // island (null: all). False when a row could not be made.
  bool AddGroupBalanceRows(int type, TKyObject* group, const std::string& name,
                           const std::vector<TIsland*>& islands, bool dc,
                           const std::function<bool(const TArea*)>& inGroup,
                           const std::function<double(const TIsland*)>& ace);
  // The exchange rows of the islands the balance rows met that a transaction and a DC line
  // tie to the others, but the last one.
  void AddIslandRows(bool dc);
  // The islands of the balance rows, in the order they came.
  std::vector<TIsland*> islands_;
};

class TGen;
class TSuperArea;
// An OPF area or super area balances with marginal losses (AreaLPOPFUseMargLoss,
// SALPOPFUseMargLoss; never with ACE off): only then does an AC run price the losses.
bool KyOPFAnyBalanceUsesMarginalLosses(const TPowerSystem& ps);
// A super area's ACE: in Island the sum of its areas' ACE there, without island its own; 0
// when it holds every area of the case.
double KyOPFSuperAreaACE(const TPowerSystem& ps, const TSuperArea& superArea, const TIsland* island, bool dc);
// An island's scheduled export less its export over DC lines: the value of its row.
double KyOPFIslandExchangeResidual(const TIsland& island, bool dc);

// The room a unit's reserves leave: its maximum less its MW and up reserves (Maximum), or its
// MW less its down reserve less its minimum; per unit.
double KyOPFGenReserveHeadroom(const TGen& gen, bool maximum);

// The change of the DC flow of Branch leaving Reference per unit of injection at each bus
// (indexed by the bus's table position; the slack balances).
bool KyOPFBranchSensitivitiesDC(TPowerSystem& ps, TTRLine& branch, const TBus* reference,
                                std::vector<double>& byBus);

// 1 less the marginal loss of an injection at each bus in AC, from the loss sensitivities of
// the OPF areas and super areas with marginal losses (each its own losses: its slack buses
// and tie-line exports); user-specified loss sensitivities are taken as they are. Island
// slack buses are left out (worth 1). With Reactive: minus the reactive marginal loss of a
// Mvar injection at each bus.
std::unordered_map<const TBus*, double> KyOPFLossPenaltyFactorsAC(
    TPowerSystem& ps, const std::vector<TBus*>& buses,
    std::unordered_map<const TBus*, double>* reactive = nullptr);

// The change of the flow of Branch at Reference (MVA, or MW) per unit of injection at each of
// the buses that the slack takes back, in AC: a solve with the factored Jacobian per bus.
bool KyOPFBranchSensitivitiesAC(TPowerSystem& ps, TTRLine& branch, const TBus* reference, bool mva,
                                const std::vector<const TBus*>& buses,
                                std::unordered_map<const TBus*, double>& byBus);

// The change of a branch's flow (MVA or MW at Reference) or an interface's MW flow per unit of
// injection at each bus (by table index) and per degree of each phase shifter's angle.
struct TKyFlowSensitivities {
  std::vector<double> ByBus;
  // In AC: per unit of Mvar injection at load buses (empty in DC).
  std::vector<double> ByBusQ;
  std::unordered_map<const TTRLine*, double> ByPhaseShifter;
};
bool KyOPFFlowSensitivities(TPowerSystem& ps, TKyObject* element, const TBus* reference, int type,
                            bool dc, TKyFlowSensitivities& out);

// Sets every control's row coefficient for the constraint (a branch row measured from
// Reference, MW in DC, MVA or MW in AC); false when the sensitivity matrix could not be made
// ready.
bool KyOPFComputeSensitivities(TKyLPControlArray& controls, TPowerSystem& ps, int type,
                               TKyObject* element, TKyObject* reference, bool dc);

}  // namespace ky
