// Linear transfer limiters: with the transfer direction's distribution factors on the
// branches, the transfer at which each monitored element reaches its limit, in the base case
// and under each branch contingency (through outage distribution factors), kept as transfer
// limiters. Also the reserves of the transfer's sides, which the ramp and the reserve
// limiters share.
#pragma once

#include <vector>

#include "analysis/atc/TransferLimiter.h"

namespace ky {

class TCtgRec;
class TKyObject;
class TPowerSystem;
class TTRLine;

// ---- Reserves of a transfer side (per unit) ----

struct TTransferSideReserves {
  double Raise = 0;
  double Lower = 0;
  bool RaiseLimited = false;
  bool LowerLimited = false;
  // No AGC generator takes part.
  bool NoAGCGenerator = true;
};
// An area or super area from its online AGC generators with a non-zero participation
// factor (all online units of an area in economic dispatch), limited when the area enforces
// MW limits; an injection group from its points with a non-zero factor under the PV
// enforcement options (generators by their MW room, limited when generator limits are
// enforced; a participating load leaves the lower reserve, and unless loads are kept
// positive the raise reserve, without bound (1e30)). Other objects: no generator.
TTransferSideReserves GetTransferSideReserves(const TKyObject* side);

// ---- One branch ----

struct TBranchLimitInput {
  double FromFlow = 0;
  double ToFlow = 0;
  double FromPTDF = 0;
  double ToPTDF = 0;
  // The stored (pre-contingency) factors of the branch.
  double StoredFromPTDF = 0;
  double StoredToPTDF = 0;
  // Per unit MVA (or the MVA of the rating in amps).
  double Rating = 0;
  // Mvar at each end (reactive model 2).
  double FromMvar = 0;
  double ToMvar = 0;
};

struct TBranchLimitResult {
  double Transfer = 0;
  double Limit = 0;
  double Flow = 0;
  double PTDFUsed = 0;
  double PTDFWithoutContingency = 0;
};

// The transfer at which the branch reaches its limit at the nearer end, by the reactive
// model of the ATC options (0 the rating, 1 constant voltage magnitude, 2 sqrt(S^2 - Q^2))
// and the amp rule; clamped to +-1e30.
TBranchLimitResult BranchTransferLimit(const TTRLine& branch, const TBranchLimitInput& input);

// ---- The calculation ----

struct TLinearLimiterRequest {
  bool BaseCase = true;
  bool Contingencies = false;
  bool PhaseShiftersAfterContingency = false;
  // Gather per element and per contingency first, then select (the list's four limits).
  bool GatherPerElement = false;
  // Restrictions: only this element, only this contingency (none: all).
  const TKyObject* OnlyElement = nullptr;
  const TCtgRec* OnlyContingency = nullptr;
  // The transfer's ends, for the reserve limiters of the base case.
  TKyObject* Seller = nullptr;
  TKyObject* Buyer = nullptr;
};

// Fills the list (cleared first) from the factors on the case's branches. Contingencies
// are the unskipped ones of the case (or the one asked), each in the linear form of its
// actions (switched branches, lost buses, injection changes with their make-up) and with its
// monitoring exceptions.
void FindLinearTransferLimiters(TPowerSystem& ps, TTransferLimiterList& list, const TLinearLimiterRequest& request);

// Ascending transfer, then element text, then contingency name.
int CompareTransferLimiters(const TTransferLimiter& a, const TTransferLimiter& b);
// The insertion position in a list sorted by transfer (see the source for the rule of ties).
int TransferLimiterInsertPosition(const std::vector<TTransferLimiter*>& sorted, const TKyObject* element,
                                  const TCtgRec* contingency, bool duplicateCheck, double transfer,
                                  int& foundIndex, bool& found);

// The PTDF and OTDF of one element under one contingency for the direction whose factors
// are on the branches (both 0 when the element gives no limiter).
void ContingencyElementTransferFactors(TPowerSystem& ps, TCtgRec* contingency, const TKyObject* element,
                                       double& ptdf, double& otdf);

}  // namespace ky
