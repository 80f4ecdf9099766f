// The small text files that change an open case: the first byte of the input picks the PTI
// capability curve or subsystem file, one of the older text kinds of the grids (injection
// groups, display filters, directions, bus substations, super areas), the dummy-bus or
// star-bus renumbering file, the bus number swap list (then applied as the renumbering window
// applies it), the participation factor, line length, study bus or OPF customisation file, the
// event script, the swap list of areas, zones and substations (applied as the group
// renumbering window applies it) or its list of present numbers, or the injection group
// import (fuzz/CaseTextFiles.h); the rest is read into the rich case.
#include "case/OPFSystem.h"
#include "fuzz/CaseTextFiles.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

KY_FUZZ_KIND_TABLE(casetext, ky::fuzz::kCaseTextKinds)

KY_FUZZ_TARGET(casetext) {
  return ky::fuzz::ReadKindIntoFreshCase(data, size, [](std::uint8_t kind, std::string_view file, ky::TPowerSystem& ps) {
    ky::fuzz::ReadCaseTextFile(kind, file, ps, ky::fuzz::ScratchFolder(), ky::fuzz::Log());
  });
}
