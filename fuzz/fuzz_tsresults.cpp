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
#include "fuzz/FuzzTarget.h"
#include "fuzz/StabilityCases.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSResultSelection.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSnapShot.h"
#include "stability/records/TSSolution.h"

namespace {

std::vector<std::uint8_t> WrittenResults(const ky::TTSResults& r) {
  ky::TKyMemoryStream out;
  r.WriteToResultStream(out);
  return {out.Memory(), out.Memory() + out.Size()};
}

}  // namespace

KY_FUZZ_KINDS(tsresults, "engine results", "stored results", "result selections", "snapshot")

KY_FUZZ_TARGET(tsresults) {
  using namespace ky;
  if (size < 1) return 0;
  RegisterStabilityRecords();
  const int version = fuzz::kStabilityResultVersions[data[0] % fuzz::kStabilityResultVersions.size()];
  const std::vector<std::uint8_t> rest(data + 1, data + size);

  TOPFSystem ps("Fuzz");
  fuzz::MakeStabilityResultCase(ps);

  std::string error;
  {
    TKyMemoryStream in(rest);
    std::unique_ptr<TTSResults> r = TTSResults::CreateFromEngine(in, &ps, &ps.TSSolution(), error);
    if (r) {
      fuzz::Reached("engine results");
      // Appending the same bytes as a later block: read in full or nothing changes.
      const std::vector<std::uint8_t> before = WrittenResults(*r);
      in.SetPosition(0);
      if (!r->AppendBlock(in, error) && WrittenResults(*r) != before) std::abort();
      for (int c = 0; c <= r->ColumnCount() + 1; ++c) (void)r->ColumnValues(c);
    }
  }
  {
    TKyMemoryStream in(rest);
    if (TTSResults::CreateFromCase(in, version, &ps, &ps.TSSolution(), error)) fuzz::Reached("stored results");
  }
  for (int k = 0; k < KyTSResultInputKindCount; ++k) {
    TKyMemoryStream in(rest);
    std::vector<TTSResultSelectionRead> read;
    if (ReadTSResultSelectionCaseBlock(in, ps, static_cast<TTSResultInputKind>(k), read, error)) {
      if (!read.empty()) fuzz::Reached("result selections");
      ApplyTSResultSelections(static_cast<TTSResultInputKind>(k), read);
    }
  }
  {
    TKyMemoryStream in(rest);
    TTSSnapShot snapshot;
    snapshot.RunState = 3;
    snapshot.States = {1.0};
    if (snapshot.ReadFromStream(in, version, error))
      fuzz::Reached("snapshot");
    else if (snapshot.RunState != 1 || !snapshot.States.empty())
      std::abort();
  }
  return 0;
}
