// The EMS network export: the input opened into a fresh case.
#include "case/OPFSystem.h"
#include "formats/ems/EMSModel.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

KY_FUZZ_KINDS(ems, "EMS export")

KY_FUZZ_TARGET(ems) {
  using namespace ky;
  fuzz::Initialise();
  const std::string text(fuzz::Text(data, size));
  TOPFSystem ps("EMS");
  int warnings = 0;
  std::string error;
  if (ReadEMSModelFile(fuzz::ScratchFolder() + "/input.ems", &text, ps, fuzz::Log(), warnings, error) && ps.BusCount() > 0)
    fuzz::Reached("EMS export");
  return 0;
}
