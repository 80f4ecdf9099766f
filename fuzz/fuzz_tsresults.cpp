// libFuzzer target of the transient-stability result readers: the input's first byte picks
// a case version, the rest is read as a results stream (a first block and a later block
// appended to a store), as the case file's stored-results block, as a result-selection
// block of each element kind and as the snapshot block of a paused run. Any input must be
// read or refused without a crash; a refused later block must leave the store as it was, and
// a refused snapshot must be left cleared.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSResultSelection.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSnapShot.h"
#include "stability/records/TSSolution.h"

namespace {

constexpr int kVersions[] = {208, 213, 216, 217, 224, 225, 227, 228, 230};

std::vector<std::uint8_t> Written(const ky::TTSResults& r) {
  ky::TKyMemoryStream out;
  r.WriteToResultStream(out);
  return {out.Memory(), out.Memory() + out.Size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  if (size < 1) return 0;
  RegisterStabilityRecords();
  const int version = kVersions[data[0] % std::size(kVersions)];
  const std::vector<std::uint8_t> rest(data + 1, data + size);

  TOPFSystem ps("Fuzz");
  TBus* bus = ps.GetBus(ps.InsertBus(new TBus(&ps, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
  TGen* gen = ps.GetGen(ps.InsertGen(new TGen("1", bus, 1, 0, 2, -1, 1, 1, 0, 0.5F)));
  BusAddGen(*bus, gen);

  std::string error;
  {
    TKyMemoryStream in(rest);
    std::unique_ptr<TTSResults> r = TTSResults::CreateFromEngine(in, &ps, &ps.TSSolution(), error);
    if (r) {
      // Appending the same bytes as a later block: read in full or nothing changes.
      const std::vector<std::uint8_t> before = Written(*r);
      in.SetPosition(0);
      if (!r->AppendBlock(in, error) && Written(*r) != before) std::abort();
      for (int c = 0; c <= r->ColumnCount() + 1; ++c) (void)r->ColumnValues(c);
    }
  }
  {
    TKyMemoryStream in(rest);
    (void)TTSResults::CreateFromCase(in, version, &ps, &ps.TSSolution(), error);
  }
  for (int k = 0; k < KyTSResultInputKindCount; ++k) {
    TKyMemoryStream in(rest);
    std::vector<TTSResultSelectionRead> read;
    if (ReadTSResultSelectionCaseBlock(in, ps, static_cast<TTSResultInputKind>(k), read, error))
      ApplyTSResultSelections(static_cast<TTSResultInputKind>(k), read);
  }
  {
    TKyMemoryStream in(rest);
    TTSSnapShot snapshot;
    snapshot.RunState = 3;
    snapshot.States = {1.0};
    if (!snapshot.ReadFromStream(in, version, error) && (snapshot.RunState != 1 || !snapshot.States.empty()))
      std::abort();
  }
  return 0;
}
