// What the power flow's controls and sensitivities share: the factored Jacobian of the
// case and its work space, full solves with it, the batched control messages and small
// tests of the buses.
#pragma once

#include <cstdint>
#include <vector>

#include "case/SolutionData.h"
#include "foundation/StringClass.h"
#include "ui/CountedLog.h"

namespace ky {

class TBus;
class TPowerSystem;
struct TBlockWorkspace;

// The work space of the block factorisation, one per thread (the contingency workers solve
// their own cases).
TBlockWorkspace& SolutionWorkspace();

// Makes the case's Jacobian ready for solves: the structure built, the rectangular values
// filled and factored when it is not factored (or always with Refill), and not transposed.
// False when the case has no buses.
bool ReadyJacobian(TPowerSystem& ps, bool refill);
// Rhs := J^-1 Rhs with the factored Jacobian (Rhs indexed by bus position).
void SolveWithJacobian(TPowerSystem& ps, std::vector<TBusPQ>& rhs);

// The reactive power a bus must receive from its devices at the present voltages: its load
// Mvar plus what the network takes (per unit).
double RequiredMvar(const TPowerSystem& ps, int position);
// The change of that amount for voltage changes (dE, dF) by bus position, to first order.
double RequiredMvarChange(const TPowerSystem& ps, int position, const std::vector<TBusPQ>& change);
// The same for the voltage changes minus Change (without a negated copy of the vector).
double RequiredMvarChangeOfNegated(const TPowerSystem& ps, int position, const std::vector<TBusPQ>& change);

// A voltage magnitude that a regulation holds: a slack bus, a bus whose own generators or
// switched shunt hold it, or a bus regulated from elsewhere.
bool IsVoltageHeld(const TBus& bus);

// The kinds of control messages that repeat over the iterations of a solve and over the
// elements of a case; a solve counts them (ui/CountedLog.h) into one line per kind.
inline constexpr TKyCountedKind KyCountGenAtMaxVars{"GenAtMaxVars", u"buses with generators at max vars"};
inline constexpr TKyCountedKind KyCountGenAtMinVars{"GenAtMinVars", u"buses with generators at min vars"};
inline constexpr TKyCountedKind KyCountGenBackedOff{"GenBackedOff", u"buses whose generators backed off a var limit"};
inline constexpr TKyCountedKind KyCountShuntLimits{"ShuntLimits", u"buses whose continuous switched shunts met or left a limit"};
inline constexpr TKyCountedKind KyCountShuntMoved{"ShuntMoved", u"buses whose switched shunts moved"};
inline constexpr TKyCountedKind KyCountTapMoved{"TapMoved", u"transformers whose taps moved"};
inline constexpr TKyCountedKind KyCountTapOutsideLimits{"TapOutsideLimits", u"transformers moved inside their tap limits"};
inline constexpr TKyCountedKind KyCountPhaseMoved{"PhaseMoved", u"phase shifters whose phase moved"};
inline constexpr TKyCountedKind KyCountPhaseOutsideLimits{"PhaseOutsideLimits", u"phase shifters moved inside their phase limits"};

// The control messages of one pass: lines are added without display update except every
// 20th, which updates the display and restarts the count; Finish refreshes the display.
// Lines of a counted kind are counted while a solve collects them.
class TControlMessages {
 public:
  void Add(const WideString& text, std::int32_t color);
  void Add(const TKyCountedKind& kind, const WideString& subject, const WideString& text, std::int32_t color);
  void Finish();

 private:
  int count_ = 0;
};

}  // namespace ky
