// The PTDF totals of a bus group after a transfer calculation.
#pragma once

namespace ky {

class TBusGroup;

// The sum of the group's generators' PTDFs (each unit's share of the transfer), summed in
// single precision as the units keep them.
double GroupGenPTDFSum(const TBusGroup& group);

}  // namespace ky
