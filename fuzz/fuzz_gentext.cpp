// The generator grid's older-format files: the input read into the rich case as generator
// cost data and as reactive capability curves.
#include "case/OPFSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "grids/GenTextDataFiles.h"

KY_FUZZ_KINDS(gentext, "cost data", "capability curves")

KY_FUZZ_TARGET(gentext) {
  using namespace ky;
  fuzz::Initialise();
  const std::string file = fuzz::WriteScratchFile("input.gcd", fuzz::Text(data, size));
  for (const int kind : {KyGenTextCostData, KyGenTextCapabilityCurves}) {
    std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
    std::string error;
    if (ReadGenTextData(file, *ps, kind, error) > 0)
      fuzz::Reached(kind == KyGenTextCostData ? "cost data" : "capability curves");
  }
  return 0;
}
