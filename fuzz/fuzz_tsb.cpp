// Time simulation binary files: the input read into the rich case's time data as the case's
// own default file (its point scripts are not run), then merged into what it left.
#include "analysis/timestep/TSBFile.h"
#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  for (const bool merge : {false, true}) {
    TKyMemoryViewStream stream(data, size);
    std::string error;
    ReadTSBBytes(*ps, stream, "input.tsb", merge, TKyTSBOrigin::CaseDefault, error);
  }
  return 0;
}
