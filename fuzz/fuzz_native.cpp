// Native case files, both forms and every version: the input read into a fresh case; the
// settings of a file that reads are applied and then put back to the factory values, and the
// program's lists that came with the case go with it, as when the program closes a case (a
// style or filter of one input would otherwise outlive the case it points into). Inputs
// are mutated by the file's blocks (fuzz/NativeCaseStructure.h), so that their lengths agree.
#include "app/shell/CaseSession.h"
#include "case/OPFSystem.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/NativeCaseStructure.h"
#include "options/ApplicationOptions.h"

KY_FUZZ_KINDS(native, "native case")
KY_FUZZ_STRUCTURE_MUTATOR(native, ky::fuzz::TNativeCaseStructure)

KY_FUZZ_TARGET(native) {
  using namespace ky;
  fuzz::Initialise();
  TOPFSystem ps("Native");
  TKyMemoryViewStream stream(data, size);
  TNativeCaseReadOptions options;
  options.ApplySettings = false;
  options.Log = fuzz::Log();
  TNativeCaseReadResult result;
  if (ReadBinaryCase(stream, ps, options, result)) {
    if (ps.BusCount() > 0) fuzz::Reached("native case");
    ApplyPendingSettings(result);
    ResetCaseSpecificOptionsOnOpen();
  }
  ClearCaseBoundLists();
  return 0;
}
