// GE dynamics data (DYD): the input read into the rich case, stopping at the first refused
// record and reading past refused records.
#include "case/OPFSystem.h"
#include "formats/dynamics/DydFile.h"
#include "foundation/FileStringList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  TFileStringList lines;
  fuzz::LoadLines(lines, fuzz::Text(data, size), ".dyd");
  for (const bool stopOnError : {true, false}) {
    std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
    bool aborted = false;
    ReadDydFile(lines, stopOnError, *ps, aborted, KyDYDVersion);
  }
  return 0;
}
