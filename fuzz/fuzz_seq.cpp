// PTI sequence data: the input read into the rich case in each of the three layouts.
#include "case/OPFSystem.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "foundation/FileStringList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  TFileStringList lines;
  fuzz::LoadLines(lines, fuzz::Text(data, size), ".seq");
  for (const int revision : {24, 27, 30}) {
    std::string error;
    lines.Rewind();
    ReadPTISequenceData(lines, *ps, revision, error, fuzz::Log(), [] { return true; });
  }
  return 0;
}
