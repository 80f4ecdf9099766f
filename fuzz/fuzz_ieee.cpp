// IEEE Common Format cases (fixed columns) and the program's text case (tokens): the input
// read both ways, each into a fresh case.
#include "case/OPFSystem.h"
#include "formats/ieee/IEEECommonFormat.h"
#include "foundation/FileStringList.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

KY_FUZZ_KINDS(ieee, "IEEE Common Format", "text case")

KY_FUZZ_TARGET(ieee) {
  using namespace ky;
  fuzz::Initialise();
  for (const bool freeFormat : {false, true}) {
    TFileStringList lines;
    fuzz::LoadLines(lines, fuzz::Text(data, size), freeFormat ? ".kyc" : ".cf");
    TOPFSystem ps("IEEE");
    TIEEEReadOptions options;
    options.FreeFormat = freeFormat;
    options.LogProgress = true;
    options.Log = fuzz::Log();
    TIEEEReadResult result;
    std::string lastLine;
    if (ReadIEEECommonFormatCase(lines, ps, lastLine, options, result) && ps.BusCount() > 0)
      fuzz::Reached(freeFormat ? "text case" : "IEEE Common Format");
  }
  return 0;
}
