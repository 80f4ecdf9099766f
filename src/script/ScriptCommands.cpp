#include "script/ScriptCommands.h"

#include <algorithm>
#include <mutex>

#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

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

std::vector<std::string> ReadQuickAuxFileList(std::string_view key) {
  const TKyRegistry& registry = KyRegistry();
  const std::string k(key);
  const int count = registry.TryReadInteger(k, "SCRIPTFILES").value_or(0);
  // The values that are there, in the order of their numbers (a count read from the
  // settings file never drives the work).
  std::vector<std::pair<int, std::string>> entries;
  for (const std::string& name : registry.GetValueNames(k)) {
    if (name.size() < 3 || AsciiUpperText(name.substr(0, 2)) != "SF") continue;
    const std::optional<std::int32_t> number = WholeTextToInt(name.substr(2));
    if (!number || *number < 1 || *number > count) continue;
    if (std::optional<std::string> file = registry.TryReadString(k, name); file && !file->empty())
      entries.emplace_back(*number, std::move(*file));
  }
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> files;
  for (auto& entry : entries) files.push_back(std::move(entry.second));
  return files;
}

}  // namespace ky
