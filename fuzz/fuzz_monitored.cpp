// Monitored-elements files (.mon): the input read into the rich case, adding to what is
// monitored and overwriting it.
#include "analysis/limitmonitoring/MonitoredElementsFile.h"
#include "case/OPFSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

KY_FUZZ_KINDS(monitored, "monitored elements")

KY_FUZZ_TARGET(monitored) {
  using namespace ky;
  fuzz::Initialise();
  const std::string file = fuzz::WriteScratchFile("input.mon", fuzz::Text(data, size));
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  for (const bool overwrite : {false, true}) {
    const TMonitoredElementsResult result = LoadMonitoredElementsFile(file, *ps, overwrite);
    if (result.Read && result.Elements + result.Subsystems > 0) fuzz::Reached("monitored elements");
  }
  return 0;
}
