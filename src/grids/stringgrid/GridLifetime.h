// Whether a grid is still there when an answer comes back for it later (a load the program
// ran after the grid's command returned): every grid gets an id of its own when it is made,
// which ends when it goes, so that a grid made later at the same address is not taken for it.
// And what a grid follows of the layout it shows through, which may go before the grid.
#pragma once

#include <cstdint>

namespace ky {

class IReferenceNotificationSubscriber;
class TKyStringGrid;
class TKyStringGridCust;

// The grid's id; 0 when the grid is gone (or was never made).
std::uint64_t KyGridLifeId(const TKyStringGrid* grid);
// Called by the grid's constructor and destructor.
void KyGridBorn(const TKyStringGrid* grid);
void KyGridGone(const TKyStringGrid* grid);
// The grid follows (follow false: no longer follows) the destruction of a layout it shows
// through and does not own (Owned: the one it owns, or null).
void KyFollowGridLayout(TKyStringGridCust* layout, const TKyStringGridCust* owned,
                        IReferenceNotificationSubscriber* grid, bool follow);

}  // namespace ky
