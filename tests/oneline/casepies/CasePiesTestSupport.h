// Fixtures of the case pie tests: two buses joined by a line in a case, and a record written
// at a format index and read back through a case diagram window.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/OnelineRecord.h"
#include "oneline/caseview/KyForm.h"

namespace ky::casepies_test {

struct TTwoBusLine {
  std::array<TBus*, 2> Buses{};
  TTRLine* Line = nullptr;
};

// Buses 1 and 2 (138 kV, area 1, the zone given) and line 1 between them with a first rating
// in per unit.
inline TTwoBusLine AddTwoBusLine(TPowerSystem& ps, const std::array<std::string, 2>& names, int zone = 1,
                                 double rating = 1.0) {
  TTwoBusLine c;
  for (int number : {1, 2})
    c.Buses[static_cast<std::size_t>(number - 1)] = ps.GetBus(ps.InsertBus(
        new TBus(&ps, names[static_cast<std::size_t>(number - 1)], number, 1, zone, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0,
                 0),
        true));
  c.Line = new TTRLine(c.Buses[0], c.Buses[1], "1", 1, KyBranchDeviceLine);
  c.Line->SetX(0.1);
  c.Line->SetRatingMVA(1, rating);
  if (!ps.InsertBranch(c.Line)) c.Line = nullptr;
  return c;
}

// Null when the window writes nothing at the index, the read fails or leaves bytes.
inline std::unique_ptr<TScreenObject> RoundTripAt(TKyForm& window, TScreenObject& object, int formatIndex) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  window.WriteObjectRecord(writer, object, formatIndex);
  if (stream.Size() == 0) return nullptr;
  stream.SetPosition(0);
  TOnelineReader reader(stream);
  const std::int16_t code = reader.Int16();
  bool cont = true;
  auto read = window.CreateObjectFromStream(reader, code, cont);
  if (reader.Failed() || stream.Remaining() != 0) return nullptr;
  return read;
}

}  // namespace ky::casepies_test
