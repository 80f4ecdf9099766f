// The transfer's distribution factors on the elements that contingencies overload.
#pragma once

#include <functional>

namespace ky {

class TPowerSystem;

// Every branch violation of every contingency of the case gets the PTDF and OTDF of the
// transfer whose factors are on the branches (computed for that element and contingency;
// negated when the overload flows from the to bus); violations without a known flow
// direction keep 0. The stored limit violations of the contingencies (branches and
// interfaces) get theirs the same way; Progress, when given, hears how many of them are
// done. Answers the number of the contingencies' own violation entries given factors.
int DetermineViolationSensitivities(TPowerSystem& ps, const std::function<void(int done, int total)>& progress = {});

}  // namespace ky
