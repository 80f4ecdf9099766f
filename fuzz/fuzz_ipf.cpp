// BPA IPF cards: the input opened into a fresh case.
#include "case/OPFSystem.h"
#include "formats/ipf/IPFFormat.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

KY_FUZZ_KINDS(ipf, "IPF case")

KY_FUZZ_TARGET(ipf) {
  using namespace ky;
  fuzz::Initialise();
  const std::string text(fuzz::Text(data, size));
  TOPFSystem ps("IPF");
  int warnings = 0;
  std::string error;
  if (ReadIPFCaseFile(fuzz::ScratchFolder() + "/input.net", &text, ps, fuzz::Log(), warnings, error) && ps.BusCount() > 0)
    fuzz::Reached("IPF case");
  return 0;
}
