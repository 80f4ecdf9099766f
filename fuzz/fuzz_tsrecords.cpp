// libFuzzer target of the transient-stability record readers: the input's first byte picks
// a case version and a model count, the rest is read as a machine model list, as a block of
// load characteristic records, and as the transient-stability section of a small case (a
// generator, a load, a DC line: their model records, the relays and the events), and as the
// text of the machine cards (MC of GENCLS, M and MF of GENROU). Any input
// must be read or refused without a crash, and a refused section must leave the case's
// options and events as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/BusLoad.h"
#include "network/buses/GenTSModels.h"
#include "network/dc/DCLine.h"
#include "stability/records/LoadModels.h"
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
  TBus* bus2 = ps.GetBus(ps.InsertBus(new TBus(&ps, "B2", 2, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
  bus2->AddLoad(new TBusLoad("1", 1, bus2, 1, 1, 1, 0.5F, 0, 0, 0, 0, 1.0F, 1.0F), false);
  ps.AddDCLine(new TDCLine(bus, '1', bus2), false);

  {
    TKyMemoryStream in(rest);
    TTSMachineModelList list;
    std::string error;
    (void)ReadMachineModelList(in, version, count, ps, *gen, list, error);
  }
  {
    TKyMemoryStream in(rest);
    TTSLoadCharacteristicBlock block;
    std::string error;
    if (ReadLoadCharacteristicModelsFromCase(in, version, ps, block, error)) ApplyLoadCharacteristicModels(ps, block);
  }
  {
    TKyMemoryStream in(rest);
    std::string error;
    const std::int32_t before = ps.TSSolution().Options().MaxItr;
    const int events = ps.TSSolution().Events().Count();
    if (!ps.TSSolution().ReadTSOptions(in, version, error) &&
        (ps.TSSolution().Options().MaxItr != before || ps.TSSolution().Events().Count() != events))
      std::abort();
  }
  {
    const std::string card(rest.begin(), rest.end());
    std::string error;
    const auto cls = TGENCLSMachineModel::StaticClass().Create(&ps, true, gen);
    (void)static_cast<TGENCLSMachineModel&>(*cls).ReadBPAMachineCard(card, false, error);
    const auto rou = TGENROUMachineModel::StaticClass().Create(&ps, true, gen);
    auto& machine = static_cast<TGENCLSMachineModel&>(*rou);
    (void)machine.ReadBPAMCard(card, error);
    (void)machine.ReadBPAMachineCard(card, true, error);
  }
  return 0;
}
