// Native case files, both forms and every version: the input read into a fresh case; the
// settings of a file that reads are applied and then put back to the factory values.
#include "case/OPFSystem.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "fuzz/FuzzSupport.h"
#include "options/ApplicationOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  TOPFSystem ps("Native");
  TKyMemoryViewStream stream(data, size);
  TNativeCaseReadOptions options;
  options.ApplySettings = false;
  options.Log = fuzz::Log();
  TNativeCaseReadResult result;
  if (ReadBinaryCase(stream, ps, options, result)) {
    ApplyPendingSettings(result);
    ResetCaseSpecificOptionsOnOpen();
  }
  return 0;
}
