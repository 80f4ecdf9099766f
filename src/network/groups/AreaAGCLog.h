// The log lines of an area whose interchange a solve does not control, of an island whose
// slack no AGC unit relieves, and of an area whose AGC moved its slack bus's generation. A solve of a case with many areas would write them by
// the hundred: while a solve counts its lines (ui/CountedLog.h) each reason is one counted
// line naming the areas; otherwise each area's line is written as it comes, with its
// follow-up line where the reason has one.
#pragma once

#include <string>

namespace ky {

class TArea;
class TIsland;

enum class TAreaWithoutACE {
  Empty,            // the area is empty
  NoParticipation,  // no controllable generators with AGC and participation factors
  SlackIsland,      // it holds the island slack and other areas of the island cannot control
  NoGroup,          // the selected injection group does not exist (AGC is set off)
  NoElements,       // no elements are available for participation
  SlackAtLimits,    // the AGC units at its area slack bus are at their MW limits
};

// Writes nothing when the solution options turn the AGC messages off.
void LogAreaWithoutACE(const TArea& area, TAreaWithoutACE reason);
// An island with a change to make up and no AGC units with participation factors: its slack
// takes the change.
void LogIslandWithoutAGC(const TIsland& island);
// Moved: what the area's AGC moved its slack bus's generation by, per unit.
void LogAreaSlackMoved(const TArea& area, double moved);

}  // namespace ky
