// The topology differences as an auxiliary file (see TopologyDifferencesAux.h).
#include "files/TopologyDifferencesAux.h"

#include <array>
#include <vector>

#include "case/basecase/BaseCase.h"
#include "case/PowerSystem.h"
#include "case/tools/TopologyCompare.h"
#include "files/AuxGrammar.h"
#include "files/CustomAuxFileData.h"
#include "network/branches/TRLine.h"
#include "objects/BasicObj.h"
#include "objects/KeyIdentifierChoiceScope.h"

namespace ky {

namespace {

// Devices and branches before their buses, groups after them.
constexpr std::array<int, KyTopologyKindCount> kRemovalOrder = {
    KyTopoLoads,      KyTopoSwitchedShunts,  KyTopoGenerators, KyTopoTransformers, KyTopoBranches,
    KyTopoDCLines,    KyTopoMTDCRecords,     KyTopoInterfaces, KyTopoNomograms,
    KyTopoInjectionGroups, KyTopoBuses,      KyTopoSubstations, KyTopoSuperAreas, KyTopoZones,
    KyTopoAreas};
// Groups before their buses, buses before what they hold.
constexpr std::array<int, KyTopologyKindCount> kAdditionOrder = {
    KyTopoAreas,      KyTopoZones,           KyTopoSuperAreas, KyTopoSubstations,  KyTopoBuses,
    KyTopoLoads,      KyTopoSwitchedShunts,  KyTopoGenerators, KyTopoBranches,     KyTopoTransformers,
    KyTopoDCLines,    KyTopoMTDCRecords,     KyTopoInjectionGroups, KyTopoInterfaces,
    KyTopoNomograms};

// Ends each line itself, so the lines passed in must not carry their own line end.
void WriteLines(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) out << line << "\n";
}

// Puts one statement in a SCRIPT block of its own. The empty line after the block keeps it apart
// from the section that follows.
void WriteScript(std::ostream& out, const std::string& statement) {
  out << FormatAuxScriptHeader("") << "\n" << AuxBlockOpener << "\n" << statement << "\n"
      << AuxBlockCloser << "\n\n";
}

// Writes one kind's removed records. Most kinds take three steps that depend on their order:
// unselect all, select the removed records through a DATA section, delete the selection.
// Transformers need only the DATA section, since nothing is deleted.
void WriteRemoved(TPowerSystem& ps, const TPSBaseCase& bc, std::ostream& out, int kind,
                  const TTopologyAuxChoice& choice) {
  const std::vector<std::vector<std::string>> records =
      TopologyRemovedKeys(bc, ps, kind, choice.ByName, choice.UseAreaZoneFilters);
  // Leaving before the banner keeps kinds without removals out of the file altogether.
  if (records.empty()) return;
  // Removed transformers are branches of the case that stop being transformers.
  const std::string type = kind == KyTopoTransformers ? TTRLine::StaticClass().objectName()
                                                      : TopologyKindClass(kind).objectName();
  WriteLines(out, AuxBannerLines(std::string(TopologyKindCaption(kind)) + " removed from the base case"));
  // A branch's transformer data go by its key values (the field is set where the key names
  // the branch); the other removed records are selected and deleted.
  const bool transformers = kind == KyTopoTransformers;
  // Clears any selection already in the case the file is loaded onto; otherwise the Delete below
  // would take those objects too.
  if (!transformers) WriteScript(out, "UnSelectAll(" + type + ");");
  std::vector<std::string> fields = TopologyRemovedKeyFields(kind, choice.ByName);
  // The extra field goes last because each row below ends with its value, after the keys.
  fields.push_back(transformers ? "LineXfmr" : "Selected");
  // KyCreateNever keeps a key that the loading case lacks from creating the very object that is to
  // be removed.
  WriteLines(out, FormatAuxDataHeader(type, fields, AuxFormAuxDef, KyCreateNever, ""));
  out << AuxBlockOpener << "\n";
  for (const std::vector<std::string>& values : records) {
    std::string line;
    for (const std::string& v : values) line += AuxQuoteValue(v) + " ";
    // A removed line with keys 1, 2 and circuit 1 gives a row of those three values and YES; a
    // removed transformer with the same keys ends in NO.
    out << line << AuxQuoteValue(transformers ? "NO" : "YES") << "\n";
  }
  out << AuxBlockCloser << "\n\n";
  // Must follow the DATA section, which is what makes the selection.
  if (!transformers) WriteScript(out, "Delete(" + type + ", SELECTED);");
}

}  // namespace

// Writes the removals first and then the present elements, each in its own kind order, so that
// objects are deleted before the buses they hang on and created after them.
bool WriteTopologyDifferencesAux(TPowerSystem& ps, std::ostream& out, const TTopologyAuxChoice& choice,
                                 std::string& errorText) {
  // Kept as a named local so that the key choice lasts until the function returns and covers every
  // WriteDataSection below. The removed keys get ByName directly instead.
  const TKeyIdentifierChoiceScope keys(choice.ByName ? KyKeyIdentifierSecondary : KyKeyIdentifierPrimary);
  // May be null: the removals are then skipped, and so is the in-both part.
  const TPSBaseCase* bc = GetBaseCase();
  if (bc && choice.Removed)
    for (const int kind : kRemovalOrder) WriteRemoved(ps, *bc, out, kind, choice);
  // With removals alone the work ends here, and the stream state tells whether they were written.
  if (!choice.Added && !choice.InBoth) return static_cast<bool>(out);
  for (const int kind : kAdditionOrder) {
    std::vector<TKyObject*> objects;
    if (choice.Added)
      for (TKyObject* e : TopologyPresentElements(ps, kind, true)) objects.push_back(e);
    // Needs a base case, as there is nothing to be in both otherwise. When both choices are on,
    // the added elements come first in the same section.
    if (choice.InBoth && bc)
      for (TKyObject* e : TopologyPresentElements(ps, kind, false)) objects.push_back(e);
    // Skipped before the banner, so no heading stands without a section.
    if (objects.empty()) continue;
    const char* what = choice.Added && choice.InBoth ? " in the present case"
                       : choice.Added                ? " added since the base case"
                                                     : " in both cases";
    WriteLines(out, AuxBannerLines(std::string(TopologyKindCaption(kind)) + what));
    TAuxWriteOptions options;
    // Added elements do not exist in the case the file is loaded onto, so the load has to create
    // them without stopping to ask for each one.
    options.CreateMode = KyCreateWithoutAsking;
    if (!TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, objects, nullptr,
                                              TopologyKindClass(kind)))
      return false;
  }
  return static_cast<bool>(out);
}

}  // namespace ky
