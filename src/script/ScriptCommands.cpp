#include "script/ScriptCommands.h"

#include <mutex>

namespace ky {

namespace {

std::vector<std::unique_ptr<TScriptActionClass>>& Classes() {
  static std::vector<std::unique_ptr<TScriptActionClass>> classes;
  return classes;
}

}  // namespace

void RegisterScriptCommands() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::vector<std::unique_ptr<TScriptActionClass>>& classes = Classes();
    RegisterGeneralScriptCommands(classes);
    RegisterCaseScriptCommands(classes);
    RegisterEditModeScriptCommands(classes);
    RegisterTransferScriptCommands(classes);
    RegisterPowerFlowScriptCommands(classes);
    RegisterAnalysisScriptCommands(classes);
    RegisterDiagramScriptCommands(classes);
    for (const auto& cls : classes) RegisterScriptActionClass(*cls);
  });
}

const std::vector<std::unique_ptr<TScriptActionClass>>& ScriptCommandClasses() { return Classes(); }

}  // namespace ky
