// PTI RAW cases: the input opened into a fresh case, its revision detected.
#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  const std::string text(fuzz::Text(data, size));
  TOPFSystem ps("RAW");
  int warnings = 0;
  std::string error;
  ReadPTIRawCaseFile(fuzz::ScratchFolder() + "/input.raw", &text, 0, ps, fuzz::Log(), warnings, error);
  return 0;
}
