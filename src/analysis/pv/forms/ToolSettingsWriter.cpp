// What the PV and QV tools save with their settings (see ToolSettingsWriter.h).
#include "analysis/pv/forms/ToolSettingsWriter.h"

#include <ostream>

#include "analysis/contingency/CTGAuxWriter.h"
#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "files/OptionsAux.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "objects/BasicObj.h"
#include "objects/KeyIdentifierChoiceScope.h"

namespace ky {

// Sections go out in a fixed order: solution options, contingencies, interfaces, injection groups,
// the tool's options, results. A failure ends the writing at once, and what was already written
// stays in the stream.
bool WriteToolSettings(std::ostream& out, TPowerSystem& ps, const char* optionsObject, const char* optionsTitle,
                       const TToolSettingsChoices& c, const std::vector<std::string>& results,
                       std::string& errorText) {
  // The scope object lives until the function returns, so all sections name their objects with the
  // same key style, whichever return is taken. A style outside 0 to 2, such as 5, falls back to 0.
  const TKeyIdentifierChoiceScope keys(c.KeyStyle >= 0 && c.KeyStyle <= 2 ? c.KeyStyle : 0);
  if (c.SolutionOptions &&
      !WriteOptionObjectsToAux(out, ps, "Tes_Solution_Options", "THE FOLLOWING ARE THE POWER FLOW SOLUTION OPTIONS",
                               errorText))
    return false;
  if (c.Contingencies) {
    TCTGAuxWriteChoices ctg;
    // The contingencies are saved without their results.
    ctg.Results = false;
    if (!WriteContingencyAux(ps, out, ctg, errorText)) return false;
  }
  TAuxWriteOptions options;
  if (c.Interfaces) {
    std::vector<TKyObject*> objects;
    for (const auto& f : ps.Interfaces()) objects.push_back(f.get());
    if (!TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, objects, nullptr,
                                              TInterface::StaticClass()))
      return false;
  }
  if (c.InjectionGroups) {
    std::vector<TKyObject*> objects;
    for (int i = 0; i < ps.InjectionGroupCount(); ++i)
      if (TInjectionGroup* g = ps.GetInjectionGroup(i)) objects.push_back(g);
    if (!TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, objects, nullptr,
                                              TInjectionGroup::StaticClass()))
      return false;
  }
  if (c.Options && !WriteOptionObjectsToAux(out, ps, optionsObject, optionsTitle, errorText)) return false;
  if (c.Results)
    for (const std::string& line : results) out << line << "\n";
  // Flushing first pushes buffered text out, so that a write failing late, for instance on a full
  // disk, shows in the stream's state tested next.
  out.flush();
  if (!out) {
    errorText = "The file could not be written.";
    return false;
  }
  return true;
}

}  // namespace ky
