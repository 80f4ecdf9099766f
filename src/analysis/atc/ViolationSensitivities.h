// The transfer's distribution factors on the elements that contingencies overload.
#pragma once

namespace ky {

class TPowerSystem;

// Every branch violation of every contingency of the case gets the PTDF and OTDF of the
// transfer whose factors are on the branches (computed for that element and contingency;
// negated when the overload flows from the to bus); violations without a known flow
// direction keep 0. Answers the number of violations given factors.
int DetermineViolationSensitivities(TPowerSystem& ps);

}  // namespace ky
