// Questions about the islands' slack buses, asked before forming the islands again.
#pragma once

namespace ky {

class TBus;
class TIsland;
class TPowerSystem;

// The bus that becomes the slack of an island without one when the islands are formed with
// a new slack allowed, or null.
TBus* NewIslandSlack(TPowerSystem& ps, const TIsland& island);

// True when forming the islands again, with a new slack allowed, would give the islands the
// case holds: no island without a slack holds a slack bus or could take one, every island's
// slack is still a slack bus with generation, no user's slack bus has generation again, and
// the island check finds nothing else to form again. Besides answering, that check
// (ValidateIslandSlacks) numbers the branches again and clears the factored B' matrix; a
// caller answered false forms the islands again.
bool IslandsStandWithANewSlackAllowed(TPowerSystem& ps);

}  // namespace ky
