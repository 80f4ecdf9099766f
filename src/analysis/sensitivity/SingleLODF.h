// One branch's outage (or closure) factors as the LODF window shows them: the factors on
// every branch (CalculateLODF) and the figures of the change itself.
#pragma once

namespace ky {

class TPowerSystem;
class TTRLine;

// The actions of the window's Action choice.
inline constexpr int KyLODFActionOutage = 0;
inline constexpr int KyLODFActionClosure = 1;

// The action that fits the branch's status (outage of a closed branch, closure of an open
// one); Changed tells whether it differs from the one asked for.
int FittingLODFAction(const TTRLine& branch, int asked, bool& changed);

struct TSingleLODFSummary {
  bool Calculated = false;  // false: the DC matrix could not be factored or the branch refused
  bool IslandsSystem = false;
  bool Closure = false;        // the branch was open
  double NecessaryInjectionMW = 0;  // |SBase x flow multiplier|
  double AngleFactorDegPerMW = 0;   // line outage angle factor
  double NewAngleDeg = 0;           // |angle across the branch after the change|
  double OriginalMW = 0;            // |from-end MW flow|
  double OriginalAngleDeg = 0;      // |angle across the branch|
};

// CalculateLODF for the branch (factors negated when it was chosen at its to end), then the
// summary. An outage that islands part of the system (or a closure whose unit pair meets no
// path) leaves the case's flow multiplier 0 and the change figures 0.
TSingleLODFSummary RunSingleLODF(TPowerSystem& ps, TTRLine& branch, bool toEnd, int method);

}  // namespace ky
