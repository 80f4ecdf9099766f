// The generator grid's older-format files: the input read into the rich case as generator
// cost data and as reactive capability curves.
#include "case/OPFSystem.h"
#include "fuzz/FuzzSupport.h"
#include "grids/GenTextDataFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  const std::string file = fuzz::WriteScratchFile("input.gcd", fuzz::Text(data, size));
  for (const int kind : {KyGenTextCostData, KyGenTextCapabilityCurves}) {
    std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
    std::string error;
    ReadGenTextData(file, *ps, kind, error);
  }
  return 0;
}
