// PTI dynamics data (DYR): the input read into the rich case twice, stopping at the first
// refused record and reading past refused records, then the case's dynamic data written
// back as DYR text. An aborted read must leave the case's model records as they were.
#include <cstdlib>

#include "case/OPFSystem.h"
#include "formats/pti/DyrFile.h"
#include "foundation/FileStringList.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

KY_FUZZ_KINDS(dyr, "DYR model records")

KY_FUZZ_TARGET(dyr) {
  using namespace ky;
  fuzz::Initialise();
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  TFileStringList lines;
  fuzz::LoadLines(lines, fuzz::Text(data, size), ".dyr");
  for (const bool stopOnError : {true, false}) {
    const std::string before = DYRFileText(*ps, KyDYRVersion);
    TDYRReadResult result;
    const bool read = ReadDYRFile(lines, stopOnError, *ps, KyDYRVersion, result);
    if (!read && result.Aborted && DYRFileText(*ps, KyDYRVersion) != before) std::abort();
    if (read && result.Records > 0) fuzz::Reached("DYR model records");
  }
  return 0;
}
