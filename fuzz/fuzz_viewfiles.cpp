// The files the program's views read: the first byte of the input picks a chart template, the
// help map, a bitmap record as other files embed it, or a picture file (bitmap, JPEG, GIF,
// icon, metafile) that a display file's picture record names (fuzz/ViewFiles.h); pictures are
// loaded into a case oneline of the rich case.
#include "case/OPFSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ViewFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  fuzz::TidyScratch();
  if (size < 1) return 0;
  static const std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  fuzz::ReadViewFile(data[0], fuzz::Text(data + 1, size - 1), *ps, fuzz::ScratchFolder(), fuzz::Log());
  return 0;
}
