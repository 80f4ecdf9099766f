// What tests that run auxiliary scripts on the program's full case share: the services a
// script reaches registered once, and the program's script and case state put back after
// each test.
#pragma once

#include <fstream>
#include <string>

#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "formats/CaseFormats.h"
#include "grids/filters/FilterList.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "objects/ScriptRunner.h"
#include "options/ApplicationOptions.h"
#include "script/ScriptCommands.h"

namespace ky::test {

// Options, filters, the foreign case formats, auxiliary files and the script commands.
inline void RegisterScriptServices() {
  RegisterAllOptionClasses();
  RegisterFilterServices();
  RegisterForeignCaseFormats();
  RegisterAuxFileServices();
  RegisterScriptCommands();
}

// Frees the full case and puts back Edit mode, no submode and an idle script state.
inline void ResetScriptCaseState() {
  FreeModelAt(KyFullCaseSlot);
  SetRunMode(false);
  SetAppSubMode(0);
  ClearScriptRunEnd();
  SetScriptRunMode(KyScriptRunNone);
  SetScriptAbortState(KyScriptIdle);
}

// Writes the auxiliary text to File and runs it on the full case (on an empty scratch case
// while there is none); the loader's errors go to Error, its messages to Log.
inline bool RunAuxTextOnFullCase(const std::string& file, const std::string& text, IKyLogSink* log,
                                 std::string& error) {
  std::ofstream(file, std::ios::binary) << text;
  TPowerSystem scratch("scratch");
  TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
  if (!model) model = &scratch;
  error.clear();
  return LoadAuxFile(file, model, KyAuxFileKindAux, log, error);
}

}  // namespace ky::test
