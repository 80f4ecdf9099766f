// Tie-flow matching: a small LP that moves a set of controls (generator outputs) so that
// the flows of tie elements (branches measured at one terminal, interfaces) come as close as
// possible to the flows a time point asks for. One row per tie element; its basic variable
// is the mismatch (desired less present flow), which carries a convex piecewise-linear
// penalty; the controls carry the cost of moving them. The rows are built on DC flow
// sensitivities, solved, applied to the controls and followed by a power flow, in passes.
//
// Also the measuring of tie flows that every solved time point stores.
#pragma once

#include <cstdint>
#include <memory>

#include "analysis/opf/OPFConstraint.h"
#include "analysis/opf/OPFControl.h"
#include "analysis/opf/OPFTableau.h"
#include "objects/CompactDataLists.h"

namespace ky {

class TBus;
class TGen;
class TKyOPFTimePoint;
class TPowerSystem;

// Codes of MatchTieFlows and FlowMatchSolve besides the LP's status.
inline constexpr int KyFlowMatchOK = 0;
inline constexpr int KyFlowMatchNoControls = 4;
// The power flow after a pass did not converge.
inline constexpr int KyFlowMatchPowerFlowFailed = 100;

// The flow-matching controls. ChangeCost is the cost per unit of moving a control (both
// ways) and the two settings are kept for the file.
class TKyLPSEControls : public TKyLPControlArray {
 public:
  explicit TKyLPSEControls(TPowerSystem* ps, double changeCost = 0.1);

  double ChangeCost = 0.1;
  std::int32_t Setting1 = 0;
  std::int32_t Setting2 = 0;

  // The generator MW control of the unit (the existing one, or a new one), its LP variable
  // set up at the unit's present output.
  TKyLPControl* AddGenControl(TGen& gen);
  // Places a control's LP variable at its element's present value: moving costs ChangeCost
  // per unit each way within the element's limits.
  void SetUpControl(TKyLPControl& control);
  // The controls that are not mismatch variables.
  int ControlCount() const { return NonSlackCount(); }
};

// A flow-matching row: the tie element (kind 4 for a branch measured at the reference bus,
// 24 for an interface). Its right-hand side is the error: desired less present flow.
class TKyLPSETabRow : public TKyLPTabRow {
 public:
  TKyLPSETabRow(TLPTableau* tableau, bool flag, double error, int kind, TKyObject* element,
                TKyObject* measurementBus);

  float DesiredMW = 0;  // per unit
  float NewMW = 0;      // per unit, the flow after the last pass
  float Weight = 1;

  double Evaluate() override { return DesiredMW - PresentFlow(); }
  // The element's present MW flow (per unit): the branch's at the measurement bus, or the
  // interface's; DC while the case uses the DC approximation.
  double PresentFlow() const;

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
};

// The flow-matching tableau; Weights is the weight list of the present set-up (not owned).
class TKyLPSETableau : public TKyLPTableau {
 public:
  TKyLPSETableau(int maxIterations, TKyLPSEControls* controls, TPowerSystem* ps);
  TKyCompactDataList* Weights = nullptr;
  // Rows, their mismatch variables and the basis go.
  void ResetRows();
};

// The flow of a tie element as a point measures it: a branch at the bus, or an interface.
double KyTieElementFlow(TKyObject* element, const TBus* measurementBus, bool dc);

// The sum of the measured flows of the list's entries; sets the point's TotalAbsFlow and
// TotalFlowError and each entry's actual value.
double MeasureTieFlows(TKyOPFTimePoint& point, TKyCompactDataList& ties);

// Matches the point's tie flows (two passes); stores the generators' MW and the other kept
// values as the list's store options say. 0, 4 (no controls, or an earlier pass failed), or
// the LP's status or 100.
int MatchTieFlows(TKyOPFTimePoint& point);

int FlowMatchSolve(TPowerSystem& ps, TKyLPSEControls& controls, TKyLPSETableau& tableau,
                   TKyCompactDataList& targets, TKyCompactDataList* weights, int& iterations,
                   bool resolveFlow, int passes, double width, int count, bool useDC);
bool FlowMatchSetup(TPowerSystem& ps, TKyLPSEControls& controls, TKyLPSETableau& tableau,
                    TKyCompactDataList& targets, double width, int count, bool useDC,
                    TKyCompactDataList* weights);
bool AddFlowMatchRow(TKyLPSETableau& tableau, int kind, TKyObject* element, double share,
                     double width, double weight, int count, bool useDC, double desired,
                     TKyObject* measurementBus);
void UpdateFlowMatchErrors(TKyLPSETableau& tableau);
void UpdateFlowMatchRows(TKyLPSETableau& tableau, bool withErrors);

// The convex cost of a mismatch: Count segments of Width on each side of 0 whose slopes
// rise by Penalty x Share per segment, and Penalty beyond; Penalty x |x| for Count 0.
// Installs the segments on the variable.
void SetMismatchCost(TLPVariable& variable, double penalty, double share, double width, int count);

}  // namespace ky
