// libFuzzer target of the transient-stability record readers: the input's first byte picks
// a case version and a model count, the rest is read as a machine model list and as the
// transient-stability section of a small case. Any input must be read or refused without a
// crash, and a refused section must leave the case's options as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSSolution.h"

namespace {

constexpr int kVersions[] = {165, 166, 180, 181, 186, 187, 196, 197, 208, 217, 229, 230};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  if (size < 1) return 0;
  RegisterStabilityRecords();
  const int version = kVersions[data[0] % std::size(kVersions)];
  const int count = data[0] / std::size(kVersions);
  const std::vector<std::uint8_t> rest(data + 1, data + size);

  TOPFSystem ps("Fuzz");
  TBus* bus = ps.GetBus(ps.InsertBus(new TBus(&ps, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
  TGen* gen = ps.GetGen(ps.InsertGen(new TGen("1", bus, 1, 0, 2, -1, 1, 1, 0, 0.5F)));
  BusAddGen(*bus, gen);

  {
    TKyMemoryStream in(rest);
    TTSMachineModelList list;
    std::string error;
    (void)ReadMachineModelList(in, version, count, ps, *gen, list, error);
  }
  {
    TKyMemoryStream in(rest);
    std::string error;
    const std::int32_t before = ps.TSSolution().Options().MaxItr;
    if (!ps.TSSolution().ReadTSOptions(in, version, error) &&
        ps.TSSolution().Options().MaxItr != before)
      std::abort();
  }
  return 0;
}
