// Auxiliary files with SCRIPT sections, run on the program's open case (the rich case) as a
// script file would be, confined to the scratch folder (fuzz::ConfinedText). After each
// input the case is closed and the program's modes and script state are put back.
#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "fuzz/FuzzSupport.h"
#include "objects/KyDataModelHolder.h"
#include "options/ApplicationOptions.h"
#include "tests/support/ScriptTestServices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  fuzz::TidyScratch();
  const std::string text = fuzz::ConfinedText(fuzz::Text(data, size));

  SetModelAt(fuzz::BaseCase(), KyFullCaseSlot);
  TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
  std::string error;
  LoadAuxDataText(text, model, error, fuzz::Log());

  test::ResetScriptCaseState();
  ResetCaseSpecificOptionsOnOpen();
  return 0;
}
