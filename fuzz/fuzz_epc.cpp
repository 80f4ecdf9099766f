// GE EPC files: the input opened into a fresh case, and read as an extra EPC data file for
// the elements of the rich case.
#include "case/OPFSystem.h"
#include "formats/epc/EPCFormat.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

KY_FUZZ_KINDS(epc, "EPC case", "extra EPC data")

KY_FUZZ_TARGET(epc) {
  using namespace ky;
  fuzz::Initialise();
  const std::string text(fuzz::Text(data, size));
  const std::string name = fuzz::ScratchFolder() + "/input.epc";
  {
    TOPFSystem ps("EPC");
    TEPCReadOptions options;
    options.Log = fuzz::Log();
    std::string error;
    if (ReadEPCCaseFile(name, &text, options, ps, error) && ps.BusCount() > 0) fuzz::Reached("EPC case");
  }
  std::unique_ptr<TOPFSystem> base = fuzz::BaseCase();
  std::string error;
  if (ReadExtraEPCDataFile(name, &text, *base, error) && !text.empty()) fuzz::Reached("extra EPC data");
  return 0;
}
