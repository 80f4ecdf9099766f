// The process-wide settings that remember a user's last choice in a dialog or tool window
// for the session, and the few switches that change how the program works: each with the
// value the start-up gives it. Settings the option load reads from the registry hold this
// value only until the options are loaded.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ky {

struct TModuleSettingRow {
  std::string Module;
  std::string Setting;
  // The initial value as Current() writes it.
  std::string Initial;
  std::function<void()> Apply;
  std::function<std::string()> Current;
};

// The table, in start-up order.
const std::vector<TModuleSettingRow>& ModuleSettingsStartupTable();
// Gives every setting of the table its initial value (the program's start-up).
void ApplyModuleSettingsInitialValues();

}  // namespace ky
