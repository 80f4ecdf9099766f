// Sequence data, every form the fault window loads: the input read into the rich case as PTI
// sequence data in each of the three layouts, as the older text records (through the
// auxiliary file loader, as the window's Load Data reads them) and as an auxiliary file of
// sequence values. The last two run an auxiliary file's script sections: their input is
// confined to the scratch folder (fuzz::ConfinedText).
// Each read starts from a case without sequence data.
#include "analysis/fault/FaultSequenceData.h"
#include "analysis/fault/FaultSolver.h"
#include "analysis/fault/OlderSequenceData.h"
#include "case/OPFSystem.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "foundation/FileStringList.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "options/ApplicationOptions.h"
#include "tests/support/ScriptTestServices.h"

KY_FUZZ_KINDS(seq, "PTI sequence data", "older sequence data", "sequence data auxiliary file")

KY_FUZZ_TARGET(seq) {
  using namespace ky;
  fuzz::Initialise();
  fuzz::TidyScratch();
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  TFileStringList lines;
  fuzz::LoadLines(lines, fuzz::Text(data, size), ".seq");
  for (const int revision : {24, 27, 30}) {
    std::string error;
    lines.Rewind();
    TPowerSystemSC& solver = GetOrCreateFaultSolver(*ps);
    solver.ClearAllRecords();
    if (ReadPTISequenceData(lines, *ps, revision, error, fuzz::Log(), [] { return true; }) && solver.HasSequenceData())
      fuzz::Reached("PTI sequence data");
  }
  // Both loads clear the sequence data before they read. The older records' loader reads an
  // auxiliary file too, script sections and all.
  const std::string confined = fuzz::ConfinedText(fuzz::Text(data, size));
  std::string error;
  const std::string older = fuzz::WriteScratchFile("input.txt", confined);
  if (LoadOlderSequenceDataFile(*ps, older, error, fuzz::Log()) && GetOrCreateFaultSolver(*ps).HasSequenceData())
    fuzz::Reached("older sequence data");
  const std::string aux = fuzz::WriteScratchFile("input.aux", confined);
  if (LoadFaultSequenceDataAux(*ps, aux, error, fuzz::Log()) && GetOrCreateFaultSolver(*ps).HasSequenceData())
    fuzz::Reached("sequence data auxiliary file");
  // A script section may have changed the program's state.
  test::ResetScriptCaseState();
  ResetCaseSpecificOptionsOnOpen();
  return 0;
}
