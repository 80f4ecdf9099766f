// Running the LP optimal power flow in its DC form: the status texts, the application of
// an LP solution to the case, the outer loop of LPs and DC power flows, and the bus
// marginal prices of the solution.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/opf/OPFTableau.h"

namespace ky {

class TBus;
class TPowerSystem;

// The text of an OPF status code ("Unknown Error" for a code without one).
std::string KyOPFErrorText(int code);
// What the user is told to set right for a status code, as the lines the run logs (none for a
// code without advice); with the case, the advice names what its areas lack.
std::vector<std::u16string> KyOPFErrorAdvice(int code, const TPowerSystem* ps = nullptr);

// The absolute changes one application of an LP solution made (MW).
struct TKyOPFChangeTotals {
  double GenMW = 0;
  double LoadMW = 0;
  double PhaseDegrees = 0;
  double Transactions = 0;  // per unit
  double DCLines = 0;       // in the lines' own units
  double Reserves = 0;      // MW of reserve offers and purchases
  // Units and loads at slack buses (not in GenMW and LoadMW: the slack takes up what the
  // others move), yet a move of theirs needs a power flow for the slack to balance again.
  double SlackMW = 0;
  bool AnyMove() const {
    return GenMW > 0 || LoadMW > 0 || PhaseDegrees > 0 || Transactions > 0 || DCLines > 0 || Reserves > 0 ||
           SlackMW > 0;
  }
};

// Writes the solved control values into the case (generator outputs, load MW, phase angles,
// transaction amounts and DC line set points), rebases
// every control so that its value is 0 again and, when anything moved, solves the DC power
// flow. Answers the totals; Failed is set when the power flow did not solve.
TKyOPFChangeTotals KyOPFApplySolutionDC(TKyLPOPFTableau& tableau, bool& failed);
// The same with the power flow of the case's mode (DC or AC). With a step limit (MW, above
// 0) a solution that moves one control by more than the limit is applied in part: every
// control moves by the same fraction of its change, so the largest moves by the limit.
TKyOPFChangeTotals KyOPFApplySolution(TKyLPOPFTableau& tableau, bool dc, bool& failed,
                                      double stepLimitMW = 0);

// A control placed onto a cost breakpoint moves its unit or load with it (the control array
// notes the move). In DC each island's slack unit takes back what placement moved in its
// island (as the DC power flow would), and the controls of units at slack buses take their
// units' output; in AC the moves wait for the power flow of the next LP step
// (KyOPFApplySolution), which a step that moves nothing else solves too.
void KyOPFBalanceAfterPlacement(TKyLPControlArray& controls);

// The totals of an inner step in the log (log level 1 and up): the generator MW, then the
// phase degrees, transaction MW and DC line changes that are not 0.
void KyOPFLogControlChanges(const TKyOPFChangeTotals& totals);

// OPF status of phase shifters that keep reaching and leaving their limits.
inline constexpr int KyOPFStatusPhaseShifterOscillation = 25;
// One more time a phase shifter reached or left a limit in a DC step (logged when asked):
// the solution summary counts it; beyond Maximum the status becomes 25 (answered true).
bool CountPhaseShifterLimitChange(TPowerSystem& ps, int maximum, bool log, int& status);

// The MW step limits of the AC passes: a trust region around the operating point, one limit
// per unit and load control. The LP of a pass moves no control by more than its limit (its
// segments narrowed for the solve); a control whose move turns back against its last one has
// its limit halved, one that stops at its limit moving on the same way has it doubled (up to
// the largest), and a pass that made the dispatch no cheaper halves every limit. So the moves
// the LP wants are made up pass by pass, and they shrink where the linear rows overshoot.
class TKyOPFStepLimits {
 public:
  explicit TKyOPFStepLimits(double largestMW) : largest_(largestMW) {}
  // Before the LP: every unit and load control narrowed to its limit (a new one starts at
  // the largest).
  void Impose(TKyLPControlArray& controls);
  // After the LP: notes each control's move and whether it stopped at its limit, adapts the
  // limits and gives the controls their segments back.
  void Release(TKyLPControlArray& controls);
  void Contract();
  // A control stopped at a limit of at least 0.05 MW in the last LP: the pass was cut short.
  bool AnyAtLimit() const { return anyAtLimit_; }
  double Largest() const { return largest_; }

 private:
  struct TLimit {
    double MW;
    double LastMoveMW = 0;
  };
  double largest_;
  std::unordered_map<const TKyLPControl*, TLimit> limits_;
  bool anyAtLimit_ = false;
};

// The inner steps of the outer loop on a built tableau: solve the LP, apply it, look for
// constraints, until nothing moves or no constraint changes (one step with Single); a
// cancel from the host is status 99. Answers the OPF status.
// MovedMW (when given) receives the MW the last step moved; StepLimitMW goes to
// KyOPFApplySolution; Limits (when given) bound each LP's moves.
int KyOPFRunInnerSteps(TKyLPOPFTableau& tableau, bool single, int& innerSteps,
                       double* movedMW = nullptr, double stepLimitMW = 0, TKyOPFStepLimits* limits = nullptr);

// The AC passes' test of a cost that stops improving: a pass not cheaper than the best so far
// counts, a cheaper one starts the count again; the fourth in a row ends the passes. A
// rounding of fast-start units allows one more pass (the count then stands at 3).
struct TKyOPFStallCounter {
  double Best = 1.0e30;
  int Count = 0;
  void Record(double cost) {
    if (cost < Best) {
      Best = cost;
      Count = 0;
    } else {
      ++Count;
    }
  }
  bool Stalled() const { return Count > 3; }
  void AllowOneMore() { Count = 3; }
};

// Between two AC passes over one tableau: the rows re-evaluated at the new operating point
// with the limits it violates added (the basis back to the slacks when a row came in), then,
// while Stall is at most 2, the fresh sensitivities blended in with Damping, which falls by a
// tenth down to 0.2; the basic values recomputed (the slack basis when that fails). Answers
// the OPF status.
int KyOPFRefreshACPass(TKyLPOPFTableau& tableau, int stall, double& damping);

// Corrects balance rows that end on their penalty with an ACE inside their AGC tolerance:
// passes of one inner step each (11 at most) while a row asks for a small move back, no row
// added meanwhile. Answers the status of the inner steps.
int KyOPFCorrectSmallACEViolations(TKyLPOPFTableau& tableau, int& innerSteps);

// One run of the OPF on the case: its controls, its tableau and the outcome.
struct TKyOPFRun {
  std::unique_ptr<TKyLPOPFControlArray> Controls;
  std::unique_ptr<TKyLPOPFTableau> Tableau;
  int Status = 0;
  int InnerSteps = 0;
  // The bus marginal prices (currency per MWh) in the case's bus order.
  std::vector<double> BusLMP;
};

// Builds the controls and the tableau and alternates LPs and DC power flows until no
// constraint is added and no row value changes (one step with Single). Ends with the bus
// marginal prices; on every exit the units get their own cost curves back. The case must
// be solved and use the DC approximation.
TKyOPFRun KyRunLPOPFDC(TPowerSystem& ps, bool single);

// Marks the branches of binding rows that hold their limit (not at their penalty) as
// binding, so that the next constraint check keeps them while they stay loaded.
void KyOPFMarkBindingBranches(TKyLPOPFTableau& tableau);

// The marginal price of an injection at every bus (case bus order, per MWh): the prices of
// the balance rows of the bus's area plus each branch row's price times the row's
// sensitivity to the injection.
std::vector<double> KyOPFBusMarginalPricesDC(TKyLPOPFTableau& tableau);

// Each row's part of the bus prices: per row, by case bus order, the bus's sensitivity to the
// row (its loss penalty factor for a balance row) and its price contribution (row price
// times that sensitivity).
struct TKyOPFRowParts {
  std::vector<std::vector<double>> Sensitivity;
  std::vector<std::vector<double>> Contribution;
};

// The bus marginal prices of the rows' prices in DC or AC (AC branch rows by the AC
// sensitivities); Parts, when given, receives every row's part.
std::vector<double> KyOPFBusMarginalPrices(TKyLPOPFTableau& tableau, bool dc, TKyOPFRowParts* parts);

// The change of a branch or interface row's flow per unit of Mvar injected at each PQ bus in
// AC (by table index); false for other rows.
bool KyOPFFlowSensitivitiesQ(TPowerSystem& ps, const TKyLPConstraint& c, std::vector<double>& byBus);

// The reactive marginal price of every PQ bus (case bus order): the branch and interface rows'
// prices times their sensitivities to the bus's Mvar. All 0 in DC and unless the option
// OPFCalculateBusReactiveLMP asks for them. Parts, when given, receives each row's
// contribution.
std::vector<double> KyOPFBusMvarPrices(TKyLPOPFTableau& tableau, bool dc, TKyOPFRowParts* parts);

}  // namespace ky
