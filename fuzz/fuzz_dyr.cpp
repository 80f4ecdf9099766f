// PTI dynamics data (DYR, version 30): the input read into the rich case, once going on past
// refused records and once stopping at the first.
#include "case/OPFSystem.h"
#include "formats/pti/DyrFile.h"
#include "foundation/FileStringList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  TFileStringList lines;
  fuzz::LoadLines(lines, fuzz::Text(data, size), ".dyr");
  for (const bool stopOnError : {false, true}) {
    TDYRReadResult result;
    lines.Rewind();
    ReadDYRFile(lines, stopOnError, *ps, 30, result);
  }
  return 0;
}
