// The value columns of the time-values grid (see TSResultColumns.h).
#include "stability/run/TSResultColumns.h"

#include <algorithm>
#include <tuple>

#include "stability/records/TSResults.h"

namespace ky {

std::vector<TTSResultColumn> TSTimePointColumns(const TTSResults& store, int groupBy,
                                                const std::function<bool(const TKyObject&)>& passes) {
  using K = TTSResultKind;
  const std::pair<K, int> kinds[] = {{K::Area, 10},  {K::Zone, 20},   {K::Gen, 30},   {K::Bus, 40},
                                     {K::Load, 50},  {K::ACLine, 60}, {K::DCLine, 70}};
  std::vector<TTSResultColumn> columns;
  // Each object's values lie together in the store, and positions count from one: an object with
  // BaseIndex 6 and three fields gives columns at 7, 8 and 9.
  for (const auto& [kind, rank] : kinds)
    for (const auto& object : store.Objects(kind))
      for (int i = 0; i < object->FieldCount(); ++i)
        columns.push_back({object->FieldTypes[static_cast<std::size_t>(i)], object->BaseIndex + i + 1, object->Element,
                           rank});
  // Any groupBy other than 1 leaves the store order built above.
  if (groupBy == 1)
    std::stable_sort(columns.begin(), columns.end(), [](const TTSResultColumn& a, const TTSResultColumn& b) {
      // Position comes last, so one field's columns within a kind follow the store's order.
      return std::tie(a.KindRank, a.Field, a.Position) < std::tie(b.KindRank, b.Field, b.Position);
    });
  // The null test comes first because passes takes a reference and must not be given a missing
  // element.
  if (passes)
    std::erase_if(columns, [&passes](const TTSResultColumn& c) { return c.Element && !passes(*c.Element); });
  return columns;
}

}  // namespace ky
