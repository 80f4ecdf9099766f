// The small cases the transient-stability record and result targets read into, and from which
// the seed writer writes their seeds, so that a seed names the elements the target's case has:
// two buses, a generator on the first, a load on the second and a DC line between them (the
// records' case), or one bus with a generator (the results' case). The version tables pick the
// case-file version of an input by its first byte.
#pragma once

#include <array>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"

namespace ky::fuzz {

inline constexpr std::array<int, 12> kStabilityRecordVersions{165, 166, 180, 181, 186, 187, 196, 197, 208, 217, 229, 230};
inline constexpr std::array<int, 9> kStabilityResultVersions{208, 213, 216, 217, 224, 225, 227, 228, 230};

struct TStabilityRecordCase {
  TGen* Gen = nullptr;
  TBusLoad* Load = nullptr;
  TDCLine* DCLine = nullptr;
};

inline TStabilityRecordCase MakeStabilityRecordCase(TPowerSystem& ps) {
  TStabilityRecordCase made;
  TBus* bus = ps.GetBus(ps.InsertBus(new TBus(&ps, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
  made.Gen = ps.GetGen(ps.InsertGen(new TGen("1", bus, 1, 0, 2, -1, 1, 1, 0, 0.5F)));
  BusAddGen(*bus, made.Gen);
  TBus* bus2 = ps.GetBus(ps.InsertBus(new TBus(&ps, "B2", 2, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
  made.Load = new TBusLoad("1", 1, bus2, 1, 1, 1, 0.5F, 0, 0, 0, 0, 1.0F, 1.0F);
  bus2->AddLoad(made.Load, false);
  made.DCLine = new TDCLine(bus, '1', bus2);
  ps.AddDCLine(made.DCLine, false);
  return made;
}

inline TGen* MakeStabilityResultCase(TPowerSystem& ps) {
  TBus* bus = ps.GetBus(ps.InsertBus(new TBus(&ps, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
  TGen* gen = ps.GetGen(ps.InsertGen(new TGen("1", bus, 1, 0, 2, -1, 1, 1, 0, 0.5F)));
  BusAddGen(*bus, gen);
  return gen;
}

}  // namespace ky::fuzz
