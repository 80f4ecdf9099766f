// Time-step data: the first byte picks the hourly data (.phr), the time-step CSV or the load
// format file, read into the rich case's time data.
#include "analysis/timestep/HourlyDataFiles.h"
#include "analysis/timestep/TimePointList.h"
#include "case/OPFSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

namespace {

constexpr const char* kHourlyKinds[] = {"hourly data", "time-step CSV", "load format"};

}  // namespace

KY_FUZZ_KIND_TABLE(hourly, kHourlyKinds)

KY_FUZZ_TARGET(hourly) {
  using namespace ky;
  fuzz::Initialise();
  if (size < 1) return 0;
  const std::string text(fuzz::Text(data + 1, size - 1));
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  std::string error;
  const int points = KyCaseTimePoints(*ps).Count();
  bool read = false;
  switch (data[0] % 3) {
    case 0: read = ReadHourlyDataText(text, *ps, &error, "input.phr"); break;
    case 1: read = ReadCSVDataText(text, *ps, &error, "input.csv"); break;
    default: read = ReadLoadFormatText(text, *ps, &error, "input.txt"); break;
  }
  if (read && KyCaseTimePoints(*ps).Count() > points) fuzz::Reached(kHourlyKinds[data[0] % 3]);
  return 0;
}
