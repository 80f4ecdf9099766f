// BPA stability decks (SWI): the input read into the rich case.
#include "case/OPFSystem.h"
#include "formats/dynamics/SwiFile.h"
#include "foundation/FileStringList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  TFileStringList lines;
  fuzz::LoadLines(lines, fuzz::Text(data, size), ".swi");
  TSwiReadResult result;
  ReadSwiFile(lines, fuzz::ScratchFolder() + "/input.swi", false, *ps, result);
  return 0;
}
