// The EMS network export: the input opened into a fresh case.
#include "case/OPFSystem.h"
#include "formats/ems/EMSModel.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  const std::string text(fuzz::Text(data, size));
  TOPFSystem ps("EMS");
  int warnings = 0;
  std::string error;
  ReadEMSModelFile(fuzz::ScratchFolder() + "/input.ems", &text, ps, fuzz::Log(), warnings, error);
  return 0;
}
