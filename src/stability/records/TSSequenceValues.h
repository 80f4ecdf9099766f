// The sequence-network values that the engine input stream carries for a run with an
// unbalanced fault, as the fault analysis builds them. The records library cannot reach
// the fault analysis, so the fault analysis installs the source at start-up; a stream
// written without it carries only the buses' stored shunt fault data.
//
// Every value is an admittance per unit on the system MVA base, in the sequence network
// the writer asks for (0 positive, 1 negative, 2 zero).
#pragma once

#include <array>
#include <functional>
#include <unordered_map>

namespace ky {

class TBus;
class TGen;
class TPowerSystem;
class TTRLine;

inline constexpr int KyTSSequencePositive = 0;
inline constexpr int KyTSSequenceNegative = 1;
inline constexpr int KyTSSequenceZero = 2;

struct TTSSequenceValues {
  // A bus's switched shunts, and its shunt fault data: G, B added at the bus.
  std::unordered_map<const TBus*, std::array<double, 2>> SwitchedShunts;
  std::unordered_map<const TBus*, std::array<double, 2>> BusShunts;
  // A generator's admittance at its bus: G, B.
  std::unordered_map<const TGen*, std::array<double, 2>> Gens;
  // A branch's four entries as G, B pairs: to-to, to-from, from-to, from-from (the to-from
  // entry lies in the to bus's row).
  std::unordered_map<const TTRLine*, std::array<double, 8>> Branches;
};

// Fills the values of every element of the case for the sequence; false when it cannot.
using TTSSequenceValuesSource = std::function<bool(TPowerSystem& ps, int sequence, TTSSequenceValues& values)>;
// Installs the source (an empty one removes it).
void SetTSSequenceValuesSource(TTSSequenceValuesSource source);

}  // namespace ky
