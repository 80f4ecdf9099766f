// Time simulation binary files: the input read into the rich case's time data as the case's
// own default file (its point scripts are not run), then merged into what it left. Inputs are
// mutated by the file's options and time points (fuzz/TSBStructure.h), so that its counts agree.
#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimePointList.h"
#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TSBStructure.h"

KY_FUZZ_KINDS(tsb, "time data")
KY_FUZZ_STRUCTURE_MUTATOR(tsb, ky::fuzz::TTSBStructure)

KY_FUZZ_TARGET(tsb) {
  using namespace ky;
  fuzz::Initialise();
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  for (const bool merge : {false, true}) {
    TKyMemoryViewStream stream(data, size);
    std::string error;
    if (ReadTSBBytes(*ps, stream, "input.tsb", merge, TKyTSBOrigin::CaseDefault, error) && !merge &&
        KyCaseTimePoints(*ps).Count() > 0)
      fuzz::Reached("time data");
  }
  return 0;
}
