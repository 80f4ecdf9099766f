// Monitored-elements files (.mon): the input read into the rich case, adding to what is
// monitored and overwriting it.
#include "analysis/limitmonitoring/MonitoredElementsFile.h"
#include "case/OPFSystem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  const std::string file = fuzz::WriteScratchFile("input.mon", fuzz::Text(data, size));
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  for (const bool overwrite : {false, true}) LoadMonitoredElementsFile(file, *ps, overwrite);
  return 0;
}
