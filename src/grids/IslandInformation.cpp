/*
 * Turns one island into the fixed row of texts the information window shows, by looking up each
 * table entry's variable name and asking the island for that field. KyIslandToShow picks the
 * island first, and its result, which may be null, can go straight to KyIslandInformation.
 */
#include "grids/IslandInformation.h"

#include <cstdint>
#include <string_view>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/groups/Island.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

struct TField {
  std::string_view Variable;
  std::uint8_t Width;
  std::uint8_t Decimals;
};
// Integer fields with 0 decimals in width 6, powers with 1 decimal in width 7, losses with 2.
constexpr TField kFields[KyIslandInfoTextCount] = {
    {"BusNum", 6, 0},   {"BusName", 6, 0},   {"AreaNum", 6, 0},   {"AreaName", 6, 0},  {"IslandTotalBus", 6, 0},
    {"BGMinBusNum", 6, 0}, {"BGMaxBusNum", 6, 0}, {"BGLoadMW", 7, 1}, {"BGLoadMVR", 7, 1}, {"BGGenMW", 7, 1},
    {"BGGenMVR", 7, 1}, {"BGShuntMW", 7, 1}, {"BGShuntMVR", 7, 1}, {"IslandDCMWExport", 7, 1}, {"BGLossMW", 7, 2},
};

}  // namespace

TIslandInformation KyIslandInformation(const TIsland* island) {
  TIslandInformation info;
  for (int i = 0; i < KyIslandInfoTextCount; ++i) {
    std::string& text = info.Texts[static_cast<std::size_t>(i)];
    const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(kFields[i].Variable);
    // A variable name the field table does not know gives the same "N/A" as a missing island.
    text = island && field ? std::string(TrimBlankView(island->SGGetField(*field, 0, kFields[i].Width, kFields[i].Decimals))) : "N/A";
  }
  if (island)
    if (const std::optional<std::uint16_t> field = FindFieldTypeByVariableName("ISLANDSINGLEAREA"))
      info.SingleArea = TextToBoolean(island->SGGetField(*field, 0, 0, 0));
  return info;
}

TIsland* KyIslandToShow(const TPowerSystem& ps, const TKyObject* shown) {
  // Membership is tested before the cast, since a solve makes the islands anew and the remembered
  // pointer may no longer point to a living object.
  if (shown && ps.IsIslandOfCase(shown)) return const_cast<TIsland*>(dynamic_cast<const TIsland*>(shown));
  return ps.FirstIsland();
}

}  // namespace ky
