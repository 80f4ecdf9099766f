/*
 * Builds the set of script commands once, keeps the lists of quick script files and typed commands
 * in the settings, and runs typed statements on the current case. The command classes live in one
 * static list that owns them, while the statement runner is given references into it.
 * RegisterScriptCommands therefore has to run before typed statements can find these commands.
 */
#include "script/ScriptCommands.h"

#include <algorithm>
#include <mutex>

#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "foundation/KyRegistry.h"
#include "objects/KyDataModelHolder.h"
#include "script/ScriptAction.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

namespace ky {

namespace {

// Created on first use, so it does not depend on the order in which static objects are set up.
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
    // Registers after the list is complete. The references point at the objects behind the
    // unique_ptrs, which stay in place even if the list itself grows.
    for (const auto& cls : classes) RegisterScriptActionClass(*cls);
  });
}

const std::vector<std::unique_ptr<TScriptActionClass>>& ScriptCommandClasses() { return Classes(); }

std::vector<std::string> ReadQuickAuxFileList(std::string_view key) {
  const TKyRegistry& registry = KyRegistry();
  const std::string k(key);
  // A missing count reads as 0 and gives an empty list.
  const int count = registry.TryReadInteger(k, "SCRIPTFILES").value_or(0);
  // The values that are there, in the order of their numbers (a count read from the
  // settings file never drives the work).
  std::vector<std::pair<int, std::string>> entries;
  for (const std::string& name : registry.GetValueNames(k)) {
    if (name.size() < 3 || AsciiUpperText(name.substr(0, 2)) != "SF") continue;
    const std::optional<std::int32_t> number = WholeTextToInt(name.substr(2));
    // Gaps do no harm: with a count of 3 and the values SF1, SF3 and SF7, the files of SF1 and SF3
    // are returned.
    if (!number || *number < 1 || *number > count) continue;
    if (std::optional<std::string> file = registry.TryReadString(k, name); file && !file->empty())
      entries.emplace_back(*number, std::move(*file));
  }
  // Sorts by number, not by name, so SF10 comes after SF2.
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> files;
  for (auto& entry : entries) files.push_back(std::move(entry.second));
  return files;
}

// An empty key gives a history that lives in memory only, as Save then writes nothing. Missing or
// empty entries are skipped and the rest close up.
void TScriptCommandHistory::Load(std::string_view key) {
  key_ = std::string(key);
  items_.clear();
  if (key_.empty()) return;
  const TKyRegistry& registry = KyRegistry();
  const int count = std::min(registry.TryReadInteger(key_, "SCRIPTCOMMANDS").value_or(0), MaxCount);
  for (int i = 1; i <= count; ++i)
    if (std::optional<std::string> text = registry.TryReadString(key_, "SC" + std::to_string(i));
        text && !text->empty())
      items_.push_back(std::move(*text));
}

void TScriptCommandHistory::Add(const std::string& text) {
  if (TrimBlankView(text).empty()) return;
  // Removing the same text first, in any case, moves a repeated command to the front instead of
  // listing it twice; the newest spelling is kept.
  std::erase_if(items_, [&](const std::string& item) { return AsciiSameText(item, text); });
  items_.insert(items_.begin(), text);
  if (items_.size() > static_cast<std::size_t>(MaxCount)) items_.resize(MaxCount);
  Save();
}

void TScriptCommandHistory::Save() const {
  if (key_.empty()) return;
  TKyRegistry& registry = KyRegistry();
  const TKyRegistryUpdate update(registry);
  for (std::size_t i = 0; i < items_.size(); ++i)
    registry.WriteString(key_, "SC" + std::to_string(i + 1), items_[i]);
  // Deletes the values past the current end, so that a shorter history leaves no old commands
  // behind: with 3 items, SC4 up to the maximum go.
  for (std::size_t i = items_.size(); i < static_cast<std::size_t>(MaxCount); ++i)
    registry.DeleteValue(key_, "SC" + std::to_string(i + 1));
  registry.WriteInteger(key_, "SCRIPTCOMMANDS", static_cast<std::int32_t>(items_.size()));
}

bool RunTypedScriptCommands(std::string_view text, IKyLogSink* log, std::string& errorText) {
  // Comes first because the mode check of the statements reads the submode, which may lag behind
  // the program's mode.
  SyncModeWithApplication();
  TKyGenericDataModel* model = GetModelAtCurrentIndex();
  // Commands need a model to work on; starting a new case also switches the program to Edit mode.
  if (!model) model = StartNewEmptyCase();
  std::string error;
  const bool ok = RunScriptText(model, log, text, error);
  // Copied on success too, since a text may then carry a warning.
  errorText = error;
  // RunScriptText leaves the text empty for a syntax error without a log.
  if (!ok && errorText.empty()) errorText = "The statements could not be read.";
  return ok;
}

}  // namespace ky
