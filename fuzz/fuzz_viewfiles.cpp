// The files the program's views read: the first byte of the input picks a chart template, the
// help map, a bitmap record as other files embed it, a picture file (bitmap, JPEG, GIF, icon,
// metafile) that a display file's picture record names or that the Insert Picture tool
// places, or the bus views' customisation file (fuzz/ViewFiles.h); pictures are loaded into a
// case oneline of the rich case and decoded as the program's window decodes them.
#include "case/OPFSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/PictureCodecs.h"
#include "fuzz/ViewFiles.h"

KY_FUZZ_KIND_TABLE(viewfiles, ky::fuzz::kViewFileKinds)

KY_FUZZ_TARGET(viewfiles) {
  using namespace ky;
  fuzz::Initialise();
  fuzz::InstallPictureCodecs();
  fuzz::TidyScratch();
  if (size < 1) return 0;
  static const std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  fuzz::ReadViewFile(data[0], fuzz::Text(data + 1, size - 1), *ps, fuzz::ScratchFolder(), fuzz::Log());
  return 0;
}
