// GE EPC files: the input opened into a fresh case, and read as an extra EPC data file for
// the elements of the rich case.
#include "case/OPFSystem.h"
#include "formats/epc/EPCFormat.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  const std::string text(fuzz::Text(data, size));
  const std::string name = fuzz::ScratchFolder() + "/input.epc";
  {
    TOPFSystem ps("EPC");
    TEPCReadOptions options;
    options.Log = fuzz::Log();
    std::string error;
    ReadEPCCaseFile(name, &text, options, ps, error);
  }
  std::unique_ptr<TOPFSystem> base = fuzz::BaseCase();
  std::string error;
  ReadExtraEPCDataFile(name, &text, *base, error);
  return 0;
}
