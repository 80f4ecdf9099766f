// Which buses' Mvar sharing a solution pass may leave to the mismatch walk that follows it.
//
// After a Newton step the pass's generation update (mode 4) shares the Mvar that the network
// and the loads take of each bus holding a voltage among its voltage-holding units, and the
// rectangular or polar mismatch walk over every bus that comes next shares it again, over the
// same units, from the voltages it gathers. At a bus where nothing between the two reads what
// the update writes (its units' Mvar and var-limit marks) and the walk reads nothing of it
// before it shares, the walk's sharing leaves every unit as the two together would: the same
// Mvar, bit for bit, and the same marks.
//
// That holds at a connected generator bus (not the slack, whose allocation the walk never
// repeats) without switched shunts and line-drop units, outside every remote regulation (no
// unit of it names another bus, no other bus's unit names it), outside every group of buses
// joined by zero-impedance branches, while the walk adds no consolidation terms. (At a bus with
// a switched shunt the update may also move the shunt, which the walk reads.) The bus part is
// taken when the loop gathers its kernel (again after its message pump): a bus the loop turns
// into a generator bus later is updated as before, and at one it turns into a load bus the
// update shares nothing. The case-wide part is asked at each pass.
#pragma once

#include <cstdint>
#include <vector>

namespace ky {

class TPowerSystem;

// The positions of nonPlain (in its order) whose generation update a following walk does not
// repeat: all but the buses described above.
std::vector<std::int32_t> PositionsNotSharedByTheWalk(const TPowerSystem& ps, const std::vector<std::int32_t>& nonPlain);

// Whether a walk over every bus of the case repeats the sharing now (the case-wide conditions).
bool WalkSharesMvarInCase(const TPowerSystem& ps);

}  // namespace ky
