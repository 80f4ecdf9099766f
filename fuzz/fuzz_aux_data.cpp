// The DATA sections of auxiliary files, read into the rich case (SCRIPT sections are left
// to fuzz_aux_script).
#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  TKyGenericDataModel* model = ps.get();
  TAuxLoadOptions options;
  options.SectionKinds = AuxSectionData;
  std::string error;
  LoadAuxDataText(fuzz::Text(data, size), model, error, fuzz::Log(), options);
  return 0;
}
