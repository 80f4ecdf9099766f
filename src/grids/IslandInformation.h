// What the island information window shows of one electrical island: its slack bus, bus
// summary, load, generation, shunts, DC interchange and losses, as field texts of the island
// ("N/A" for every text without an island).
#pragma once

#include <array>
#include <string>

namespace ky {

class TIsland;
class TKyObject;
class TPowerSystem;

// The texts in the window's order: slack bus number, name, area number, area name; total
// buses, minimum and maximum bus number; load MW, Mvar, generation MW, Mvar, shunt MW,
// Mvar, DC interchange MW, losses MW.
inline constexpr int KyIslandInfoTextCount = 15;
struct TIslandInformation {
  std::array<std::string, KyIslandInfoTextCount> Texts;
  bool SingleArea = false;
};
TIslandInformation KyIslandInformation(const TIsland* island);

// The island to show: the one shown when it is still an island of the case, else the case's
// first island (null when it has none).
TIsland* KyIslandToShow(const TPowerSystem& ps, const TKyObject* shown);

}  // namespace ky
