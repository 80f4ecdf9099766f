// GE dynamics data (DYD): the input read into the rich case, stopping at the first refused
// record and reading past refused records.
#include "case/OPFSystem.h"
#include "formats/dynamics/DydFile.h"
#include "foundation/FileStringList.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

KY_FUZZ_KINDS(dyd, "DYD model records")

KY_FUZZ_TARGET(dyd) {
  using namespace ky;
  fuzz::Initialise();
  TFileStringList lines;
  fuzz::LoadLines(lines, fuzz::Text(data, size), ".dyd");
  for (const bool stopOnError : {true, false}) {
    std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
    bool aborted = false;
    TDydRefusals refusals;
    lines.Rewind();
    if (ReadDydFile(lines, stopOnError, *ps, aborted, KyDYDVersion, &refusals) && !aborted && refusals.Count == 0 &&
        lines.Count() > 0)
      fuzz::Reached("DYD model records");
  }
  return 0;
}
