// The result files read back into a case: the first byte of the input picks the TSA file of a
// time-step run, a time-step results pair (.tsa and .tsb), the custom results file (.tsc), the
// QV curves of an auxiliary results file, a QV curve's individual file, or a results archive,
// as its bytes or as members the target packs (fuzz/ResultFiles.h); the rest is read into the
// rich case.
#include "case/OPFSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/ResultFiles.h"

KY_FUZZ_KIND_TABLE(results, ky::fuzz::kResultFileKinds)

KY_FUZZ_TARGET(results) {
  return ky::fuzz::ReadKindIntoFreshCase(data, size, [](std::uint8_t kind, std::string_view file, ky::TPowerSystem& ps) {
    ky::fuzz::ReadResultFile(kind, file, ps, ky::fuzz::ScratchFolder(), ky::fuzz::Log());
  });
}
