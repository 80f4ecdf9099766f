// The DATA sections of auxiliary files, read into the rich case (SCRIPT sections are left
// to fuzz_aux_script).
#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

KY_FUZZ_KINDS(aux_data, "auxiliary data records")

KY_FUZZ_TARGET(aux_data) {
  using namespace ky;
  fuzz::Initialise();
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  TKyGenericDataModel* model = ps.get();
  TAuxLoadOptions options;
  options.SectionKinds = AuxSectionData;
  std::string error;
  TAuxLoadResult result;
  LoadAuxDataText(fuzz::Text(data, size), model, error, fuzz::Log(), options, &result);
  if (result.Records > 0) fuzz::Reached("auxiliary data records");
  return 0;
}
