// Time-step data: the first byte picks the hourly data (.phr), the time-step CSV or the load
// format file, read into the rich case's time data.
#include "analysis/timestep/HourlyDataFiles.h"
#include "case/OPFSystem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  if (size < 1) return 0;
  const std::string text(fuzz::Text(data + 1, size - 1));
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  std::string error;
  switch (data[0] % 3) {
    case 0: ReadHourlyDataText(text, *ps, &error, "input.phr"); break;
    case 1: ReadCSVDataText(text, *ps, &error, "input.csv"); break;
    default: ReadLoadFormatText(text, *ps, &error, "input.txt"); break;
  }
  return 0;
}
