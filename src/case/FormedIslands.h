// What one forming of the islands made over a state of the case (TPowerSystem::DetermineIslands
// with energisation): the islands as the labelling left them, each bus's island and label, each
// island's closed loads and each area's island list with its AGC flags. A state snapshot keeps
// one, so that putting its state back after an outage that split the network makes the same
// islands again without walking the network and the devices.
#pragma once

#include <cstdint>
#include <vector>

namespace ky {

class TArea;
class TBus;

struct TFormedIslands {
  // Whether the record holds a forming.
  bool Held = false;
  // What the forming read beside the state the snapshot puts back: the bus table, the branch
  // ends (from, to, status), the slack candidates and whether several islands were allowed.
  std::vector<TBus*> Table;
  std::vector<std::int32_t> EndsFrom;
  std::vector<std::int32_t> EndsTo;
  std::vector<std::uint8_t> EndsStatus;
  std::vector<TBus*> Candidates;
  bool Multiple = false;
  std::vector<TArea*> Areas;
  // The islands as the labelling made them, in list order.
  struct TIslandMade {
    std::int16_t SlackBusOrigType = 0;
    TBus* SlackBus = nullptr;
    std::int32_t BusCount = 0;
    bool Energized = false;
    std::int32_t IslandKey = 0;
    std::vector<TBus*> Buses;
    // After the devices' walk.
    std::int32_t ClosedLoadCount = 0;
  };
  std::vector<TIslandMade> Islands;
  // Each bus of the table (in table order): its island's place in Islands (-1 for none) and
  // its label.
  std::vector<std::int32_t> BusIsland;
  std::vector<std::int32_t> BusLabel;
  // Each area's islands (places in Islands) and their AGC flags after the devices' walk.
  std::vector<std::vector<std::int32_t>> AreaIslands;
  std::vector<std::vector<bool>> AreaAGC;
  // False once a restore since the forming could not tell that no device chain and no area or
  // zone assignment changed.
  bool LoadsHeld = false;

  void Clear() { *this = TFormedIslands{}; }
};

}  // namespace ky
