// libFuzzer target of the transient-stability record readers: the input's first byte picks
// a case version and a model count, the rest is read as a machine model list, as a block of
// load characteristic records, and as the transient-stability section of a small case (a
// generator, a load, a DC line: their model records, the relays and the events), and as the
// text of the machine cards (MC of GENCLS, M and MF of GENROU). Any input
// must be read or refused without a crash, and a refused section must leave the case's
// options and events as they were. A machine model list is mutated by its records
// (fuzz/StabilityRecordStructure.h), so that its count and sizes agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/StabilityRecordStructure.h"
#include "fuzz/StabilityCases.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/BusLoad.h"
#include "network/buses/GenTSModels.h"
#include "network/dc/DCLine.h"
#include "stability/records/LoadModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSSolution.h"

KY_FUZZ_KINDS(tsrecords, "machine model list", "load characteristic records", "stability section", "machine cards")
KY_FUZZ_STRUCTURE_MUTATOR(tsrecords, ky::fuzz::TStabilityRecordStructure)

KY_FUZZ_TARGET(tsrecords) {
  using namespace ky;
  if (size < 1) return 0;
  RegisterStabilityRecords();
  const int version = fuzz::kStabilityRecordVersions[data[0] % fuzz::kStabilityRecordVersions.size()];
  const int count = data[0] / static_cast<int>(fuzz::kStabilityRecordVersions.size());
  const std::vector<std::uint8_t> rest(data + 1, data + size);

  TOPFSystem ps("Fuzz");
  TGen* gen = fuzz::MakeStabilityRecordCase(ps).Gen;

  {
    TKyMemoryStream in(rest);
    TTSMachineModelList list;
    std::string error;
    if (ReadMachineModelList(in, version, count, ps, *gen, list, error) && list.GetCount() > 0)
      fuzz::Reached("machine model list");
  }
  {
    TKyMemoryStream in(rest);
    TTSLoadCharacteristicBlock block;
    std::string error;
    if (ReadLoadCharacteristicModelsFromCase(in, version, ps, block, error)) {
      if (!block.Entries.empty()) fuzz::Reached("load characteristic records");
      ApplyLoadCharacteristicModels(ps, block);
    }
  }
  {
    TKyMemoryStream in(rest);
    std::string error;
    const std::int32_t before = ps.TSSolution().Options().MaxItr;
    const int events = ps.TSSolution().Events().Count();
    if (ps.TSSolution().ReadTSOptions(in, version, error))
      fuzz::Reached("stability section");
    else if (ps.TSSolution().Options().MaxItr != before || ps.TSSolution().Events().Count() != events)
      std::abort();
  }
  {
    const std::string card(rest.begin(), rest.end());
    std::string error;
    const auto cls = TGENCLSMachineModel::StaticClass().Create(&ps, true, gen);
    bool read = static_cast<TGENCLSMachineModel&>(*cls).ReadBPAMachineCard(card, false, error);
    const auto rou = TGENROUMachineModel::StaticClass().Create(&ps, true, gen);
    auto& machine = static_cast<TGENCLSMachineModel&>(*rou);
    read = machine.ReadBPAMCard(card, error) || read;
    read = machine.ReadBPAMachineCard(card, true, error) || read;
    if (read) fuzz::Reached("machine cards");
  }
  return 0;
}
