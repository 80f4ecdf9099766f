// Whether a grid is still there when an answer comes back for it later (a load the program
// ran after the grid's command returned): every grid gets an id of its own when it is made,
// which ends when it goes, so that a grid made later at the same address is not taken for it.
#pragma once

#include <cstdint>

namespace ky {

class TKyStringGrid;

// The grid's id; 0 when the grid is gone (or was never made).
std::uint64_t KyGridLifeId(const TKyStringGrid* grid);
// Called by the grid's constructor and destructor.
void KyGridBorn(const TKyStringGrid* grid);
void KyGridGone(const TKyStringGrid* grid);

}  // namespace ky
