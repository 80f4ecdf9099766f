// The value columns of the time-values grid: one per stored (element, field, location),
// visited areas, zones, generators, buses, loads, AC lines, DC lines, each kind's objects
// and their pairs in store order ("Object then Field"), or sorted by kind, field and value
// position ("Field then Object"); with the area/zone filter only the elements that pass it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ky {

class TKyObject;
class TTSResults;

struct TTSResultColumn {
  std::uint16_t Field = 0;
  int Position = 0;  // the value position in the store (1-based)
  TKyObject* Element = nullptr;
  int KindRank = 0;  // 10 area, 20 zone, 30 generator, 40 bus, 50 load, 60 AC line, 70 DC line
};

// GroupBy 0 "Object then Field", 1 "Field then Object". Passes: the area/zone test of an
// element (none: every column); an element the store could not find is kept.
std::vector<TTSResultColumn> TSTimePointColumns(const TTSResults& store, int groupBy,
                                                const std::function<bool(const TKyObject&)>& passes = {});

}  // namespace ky
