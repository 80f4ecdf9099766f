// The small text files that change an open case: the first byte of the input picks the PTI
// capability curve or subsystem file, one of the older text kinds of the grids (injection
// groups, display filters, directions, bus substations, super areas), the dummy-bus or
// star-bus renumbering file, the bus number swap list (then applied as the renumbering window
// applies it), the participation factor, line length, study bus or OPF customisation file, or
// the event script (fuzz/CaseTextFiles.h); the rest is read into the rich case.
#include "case/OPFSystem.h"
#include "fuzz/CaseTextFiles.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return ky::fuzz::ReadKindIntoFreshCase(data, size, [](std::uint8_t kind, std::string_view file, ky::TPowerSystem& ps) {
    ky::fuzz::ReadCaseTextFile(kind, file, ps, ky::fuzz::ScratchFolder(), ky::fuzz::Log());
  });
}
