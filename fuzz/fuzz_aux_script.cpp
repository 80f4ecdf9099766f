// Auxiliary files with SCRIPT sections, run on the program's open case (the rich case) as a
// script file would be, confined to the scratch folder (fuzz::ConfinedText). After each
// input the case is closed and the program's modes and script state are put back.
#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "objects/KyDataModelHolder.h"
#include "options/ApplicationOptions.h"
#include "tests/support/ScriptTestServices.h"

KY_FUZZ_KINDS(aux_script, "script statements")

KY_FUZZ_TARGET(aux_script) {
  using namespace ky;
  fuzz::Initialise();
  fuzz::TidyScratch();
  const std::string text = fuzz::ConfinedText(fuzz::Text(data, size));

  SetModelAt(fuzz::BaseCase(), KyFullCaseSlot);
  TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
  std::string error;
  TAuxLoadResult result;
  // A statement that fails ends the file: the statements before it were read and run.
  LoadAuxDataText(text, model, error, fuzz::Log(), {}, &result);
  if (result.ScriptStatements > 0)
    fuzz::Reached("script statements");

  test::ResetScriptCaseState();
  ResetCaseSpecificOptionsOnOpen();
  return 0;
}
