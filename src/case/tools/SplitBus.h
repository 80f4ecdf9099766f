// Splitting a bus: a new bus beside an existing one (same nominal kV, voltage, angle, type,
// area and zone), optionally joined to it by a bus tie; the devices and branch ends are
// moved to it afterwards with the equipment mover.
#pragma once

#include <string>

namespace ky {

class TBus;
class TPowerSystem;
class TTRLine;

// The most buses a case may hold before a split is refused.
inline constexpr int KySplitBusMaxBuses = 100000;

// A free number for the new bus: the first gap in the run of consecutive numbers that the
// existing bus belongs to (the highest number plus one without a bus or past the run's
// end); 0 when that would exceed 999999 (no proposal).
int ProposeSplitBusNumber(const TPowerSystem& ps, const TBus* existing);

struct TSplitBusResult {
  TBus* NewBus = nullptr;
  TTRLine* BusTie = nullptr;
};

// Makes the new bus (an empty name gives the number as text) and, with InsertTie, the tie
// from the existing bus (circuit "1", X 0.0001 pu, open when NormallyOpen). False with the
// reason, nothing made, for a number below 1 or one a bus has, a missing existing bus, or a
// full case.
bool CreateSplitBus(TPowerSystem& ps, TBus* existing, int number, std::string name, bool insertTie,
                    bool normallyOpen, TSplitBusResult& result, std::string& error);

}  // namespace ky
