// Appending a native case file to the open case (the rich case), as AppendCase(file, KYB)
// does: the file's buses, devices and records join the case through the append dispatcher,
// which reads the file into a copy first. Every input starts as the first did (an empty
// scratch folder, no case open in the program, every option at its initial value). Inputs are
// mutated by the file's blocks (fuzz/NativeCaseStructure.h), so that their lengths agree.
#include "app/shell/CaseSession.h"
#include "app/shell/ModuleSettings.h"
#include "case/OPFSystem.h"
#include "files/CaseFileDispatch.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/NativeCaseStructure.h"
#include "options/ApplicationOptions.h"
#include "tests/support/ScriptTestServices.h"

KY_FUZZ_KINDS(append_native, "native case appended")
KY_FUZZ_STRUCTURE_MUTATOR(append_native, ky::fuzz::TNativeCaseStructure)

KY_FUZZ_TARGET(append_native) {
  using namespace ky;
  fuzz::Initialise();
  fuzz::EmptyScratch();
  test::ResetScriptCaseState();
  InitAllOptionsFromFactory();
  ResetCaseSpecificOptionsOnOpen();
  ApplyModuleSettingsInitialValues();
  const std::string file = fuzz::WriteScratchFile("append.kyb", fuzz::Text(data, size));
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  const int buses = ps->BusCount();
  int warnings = 0;
  std::string error;
  // The file type of KYB, the program's own case file of the newest version.
  constexpr std::uint8_t kKYB = 0;
  if (AppendCaseDispatch(file, kKYB, *ps, fuzz::Log(), warnings, error) && ps->BusCount() >= buses)
    fuzz::Reached("native case appended");
  ClearCaseBoundLists();
  return 0;
}
