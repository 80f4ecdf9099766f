// Automatic control of transformers between two inner solutions of the power flow: load
// tap changers that regulate a bus voltage (kind 2), transformers that regulate their
// reactive flow (kind 3) and phase shifters that regulate their real-power flow (kind 4).
//
// AdjustTransformerControls finds the transformers whose regulated quantity lies outside
// its range, takes each one's sensitivity from the factored Jacobian, solves for the tap
// and phase changes of all of them together (coordinated) or each by itself (self-
// stepping), lands the ones that would pass a limit on it, and moves them in bounded steps.
// Parallel tap changers first share the intersection of their regulation ranges and have
// their taps balanced. Log texts are looked up under the caption section "Branches"; the
// phase-shifter lines follow the phase-shifter message switch and colour, every other line
// the LTC ones.
#pragma once

namespace ky {

class TBus;
class TPowerSystem;
class TTRLine;

// True when any tap or phase changed. DoTaps and DoPhaseShifters are the solution options
// ChkTaps and ChkPhaseShifters; SelfStepping whether the stepping method is "Self"; with
// Pump the host's message pump runs while candidates are collected.
bool AdjustTransformerControls(TPowerSystem& ps, bool doTaps, bool doPhaseShifters, bool selfStepping, bool pump);

// The state one adjustment pass hands its steps.
struct TTransformerStepState {
  bool DoTaps = true;
  bool DoPhaseShifters = true;
  bool SelfStepping = false;
  // Moves counted and whether the pass moved anything.
  int MoveCount = 0;
  bool Moved = false;
};
// Moves one transformer by Change (tap ratio or degrees) within its step rules: the allowed
// steps per move, at most 0.05 per move when self-stepping, at most asin(50 |X|) degrees (10
// at most) for a phase shifter, whole steps, the limits, the impedance correction of a
// phase shifter. Answers whether the transformer moved.
bool ApplyTransformerControlStep(TPowerSystem& ps, TTransformerStepState& state, TTRLine& line, double change);

// Before a solution: taps (DoTaps) and phases (DoPhaseShifters) outside their limits go onto
// them, with a log line each.
void EnforceTransformerLimits(TPowerSystem& ps, bool doTaps, bool doPhaseShifters);

// The sensitivity of the transformer's regulated quantity to its tap (kinds 2 and 3) or its
// phase in degrees (kind 4), measured at MeterBus: the regulated bus of a tap changer, the
// from bus otherwise. SelfOnly solves only for the meter bus (a tap changer); otherwise the
// full voltage changes per unit of tap stay in the case's sensitivity vector A. With
// Refactor the Jacobian is filled and factored first. 0 for a branch without a control kind
// or control data, and for a phase shifter metered away from its terminals (reported in
// the log).
double CalculateXFTapSense(TTRLine& line, TBus* meterBus, TPowerSystem& ps, bool selfOnly, bool refactor);

}  // namespace ky
