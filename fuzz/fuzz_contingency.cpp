// Contingency files, every kind the contingency list opens: the first byte picks the
// auxiliary file, the contingency text file (.ctg), the PTI contingency file (.con) or the
// PTI load throw-over file, read into the rich case's list, replacing what it holds.
#include "analysis/contingency/CTGListCommands.h"
#include "case/OPFSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

namespace {

constexpr const char* kContingencyKinds[] = {"auxiliary file", "contingency text file", "PTI contingency file",
                                             "PTI load throw-over file"};

}  // namespace

KY_FUZZ_KIND_TABLE(contingency, kContingencyKinds)

KY_FUZZ_TARGET(contingency) {
  using namespace ky;
  fuzz::Initialise();
  fuzz::TidyScratch();
  if (size < 1) return 0;
  static constexpr int kKinds[] = {KyCTGOpenAux, KyCTGOpenText, KyCTGOpenPTI, KyCTGOpenPTIThrowOver};
  static constexpr const char* kNames[] = {"input.aux", "input.ctg", "input.con", "input.thr"};
  const std::size_t pick = data[0] % 4;
  std::string text(fuzz::Text(data + 1, size - 1));
  // An auxiliary file may hold script sections: their file names stay in the scratch folder.
  if (pick == 0) text = fuzz::ConfinedText(text);
  const std::string file = fuzz::WriteScratchFile(kNames[pick], text);
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  if (LoadContingencyFileOfKind(*ps, file, kKinds[pick], true)) fuzz::Reached(kContingencyKinds[pick]);
  return 0;
}
