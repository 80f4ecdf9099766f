// What the PV and QV tools save with their settings: the parts the user chose in the settings
// dialog (contingencies with their options, the power flow solution options, interfaces,
// injection groups, the tool's options and its results), written with the chosen bus
// identifiers.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ky {

class TPowerSystem;

struct TToolSettingsChoices {
  bool Contingencies = true;
  bool SolutionOptions = true;
  bool Interfaces = false;
  bool InjectionGroups = false;
  bool Options = true;
  bool Results = true;
  int KeyStyle = 0;  // 0 numbers, 1 names and nominal kV, 2 labels
};

// OptionsObject: the tool's option object type ("PVCurve_Options", "QVCurve_Options"); Results:
// the lines of the results' DATA section (written with Results). The previous key style is put
// back afterwards. False with the reason at the first part that could not be written.
bool WriteToolSettings(std::ostream& out, TPowerSystem& ps, const char* optionsObject, const char* optionsTitle,
                       const TToolSettingsChoices& choices, const std::vector<std::string>& results,
                       std::string& errorText);

}  // namespace ky
