// Marginal loss sensitivities of every bus and the loss penalty factors of economic
// dispatch, by adjoint solves with the polar Jacobian.
//
// The reference (the solution option LossSenseFunc): 0 none (every bus 0), 1 the island
// (the losses its slack supplies), 2 each area (its slack buses and tie-line exports), 3
// each super area and then the areas outside super areas, 4 the selected areas together,
// 5 user-specified (nothing computed: the values stay as they were given). Results per bus
// (BusLossSensMW, BusLossSensMVR): the change of the reference's losses per unit of real
// and reactive injection at the bus.
#pragma once

namespace ky {

class TPowerSystem;

inline constexpr int KyLossSenseNone = 0;
inline constexpr int KyLossSenseIsland = 1;
inline constexpr int KyLossSenseArea = 2;
inline constexpr int KyLossSenseSuperAreaArea = 3;
inline constexpr int KyLossSenseSelectedAreas = 4;
inline constexpr int KyLossSenseUserSpecified = 5;

// The polar Jacobian is built and factored at the present state on every call (Rebuild is
// kept for callers that hold factors: those of the case may be the rectangular ones of the
// last Newton iteration, so they are never trusted). OPFAreasOnly: function 3
// for the super areas and areas on OPF control with marginal losses only. False when no
// matrix could be made.
bool CalculateLossSensitivities(TPowerSystem& ps, int function, bool rebuild, bool opfAreasOnly);

// Sets every generator's loss sensitivity for economic dispatch with penalty factors
// (damped: a generator that has one takes the mean of it and its bus's new value). True
// when some area uses loss penalty factors in economic dispatch.
bool UpdatePenaltyFactors(TPowerSystem& ps);

}  // namespace ky
