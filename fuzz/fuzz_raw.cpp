// PTI RAW cases: the input opened into a fresh case, its revision detected.
#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

KY_FUZZ_KINDS(raw, "PTI RAW case")

KY_FUZZ_TARGET(raw) {
  using namespace ky;
  fuzz::Initialise();
  const std::string text(fuzz::Text(data, size));
  TOPFSystem ps("RAW");
  int warnings = 0;
  std::string error;
  if (ReadPTIRawCaseFile(fuzz::ScratchFolder() + "/input.raw", &text, 0, ps, fuzz::Log(), warnings, error) &&
      ps.BusCount() > 0)
    fuzz::Reached("PTI RAW case");
  return 0;
}
