// BPA stability decks (SWI): the input read into the rich case.
#include "case/OPFSystem.h"
#include "formats/dynamics/SwiFile.h"
#include "foundation/FileStringList.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

// Feeds the input's lines to the SWI reader once per run and judges the outcome by its result
// record alone.
KY_FUZZ_KINDS(swi, "SWI cards")

KY_FUZZ_TARGET(swi) {
  using namespace ky;
  fuzz::Initialise();
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  TFileStringList lines;
  fuzz::LoadLines(lines, fuzz::Text(data, size), ".swi");
  TSwiReadResult result;
  ReadSwiFile(lines, fuzz::ScratchFolder() + "/input.swi", false, *ps, result);
  // A count of one is enough, so a partly valid deck still reaches the kind.
  if (result.ValidCount > 0) fuzz::Reached("SWI cards");
  return 0;
}
