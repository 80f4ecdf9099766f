// Writing the case's transient-stability data: the auxiliary form with the parts the user
// chose, and the foreign dynamics formats.
#include <map>
#include <vector>

#include "case/PowerSystem.h"
#include "case/TransientModelClasses.h"
#include "files/CustomAuxFileData.h"
#include "stability/plots/TSPlots.h"
#include "formats/dynamics/DydFile.h"
#include "formats/dynamics/SwiFile.h"
#include "formats/pti/DyrFile.h"
#include "network/PSElement.h"
#include "network/TSResultInput.h"
#include "objects/KeyIdentifierChoiceScope.h"
#include "script/TransientStabilityData.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSResultSelection.h"
#include "stability/records/TSSolution.h"

namespace ky {

namespace {

bool WriteModelSections(std::ostream& out, TPowerSystem& ps, const TAuxWriteOptions& options,
                        std::string& errorText) {
  std::vector<const TKyObjectClass*> classes;
  ListTransientModelClasses(classes);
  for (const TKyObjectClass* cls : classes) {
    const std::optional<std::vector<TKyObject*>> listed = ps.GetObjectList(*cls);
    if (!listed) continue;
    // A family's own type lists the records of every type of the family: each record is
    // written once, under its own type.
    std::vector<TKyObject*> records;
    for (TKyObject* record : *listed)
      if (&record->Class() == cls) records.push_back(record);
    if (!TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, records, nullptr, *cls)) return false;
  }
  return true;
}

// Per element kind, the elements with any flag on, with every save field of the kind (Save
// All among them); one section per object type (a kind's elements may be of several).
bool WriteResultSelectionSections(std::ostream& out, TPowerSystem& ps, const TAuxWriteOptions& options,
                                  std::string& errorText) {
  for (int k = 0; k < KyTSResultInputKindCount; ++k) {
    const auto kind = static_cast<TTSResultInputKind>(k);
    TSGFieldList fields;
    for (const TTSSaveFieldRow& row : TTSResultInputClassOf(kind).Flags()) fields.AddField(row.SaveField, 0);
    std::vector<const TKyObjectClass*> order;
    std::map<const TKyObjectClass*, std::vector<TKyObject*>> byClass;
    for (TPSElement* element : TSResultSelectionElements(ps, kind)) {
      if (element->TSResultInput() == nullptr || !element->TSResultInput()->HasAnyFlag()) continue;
      const TKyObjectClass* cls = &element->Class();
      if (!byClass.count(cls)) order.push_back(cls);
      byClass[cls].push_back(element);
    }
    // The element's keys and its selections only: loading the file changes nothing else.
    TAuxWriteOptions keysOnly = options;
    keysOnly.OnlyKeyFields = true;
    for (const TKyObjectClass* cls : order)
      if (!TCustomAuxFileData::WriteDataSection(out, ps, errorText, keysOnly, byClass[cls], &fields, *cls)) return false;
  }
  return true;
}

}  // namespace

std::string TSDataKindExtension(int kind) {
  switch (kind) {
    case KyTSDataAux: return "aux";
    case KyTSDataPTI: return "dyr";
    case KyTSDataGE: return "dyd";
    case KyTSDataBPA: return "swi";
    default: return {};
  }
}

bool WriteTSDataAux(std::ostream& out, TPowerSystem& ps, const TTSAuxParts& parts, std::string& errorText) {
  // Numbers with the shortest text that reads back to the stored value.
  const TAuxWriteOptions options;
  if (parts.Models && !WriteModelSections(out, ps, options, errorText)) return false;
  if (parts.PlotDefinitions && !WriteTSPlotDefinitionsAux(out, ps, errorText)) return false;
  if (parts.ResultsToSave && !WriteResultSelectionSections(out, ps, options, errorText)) return false;
  TTSSolution& solution = ps.TSSolution();
  if (parts.Events) {
    std::vector<TKyObject*> events;
    for (int i = 1; i <= solution.Events().Count(); ++i) events.push_back(solution.Events().Get(i));
    if (!TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, events, nullptr,
                                              TTSEventObject::StaticClass()))
      return false;
  }
  if (parts.Options &&
      !TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, {&solution}, nullptr, TTSSolution::StaticClass()))
    return false;
  return true;
}

bool ExportTransientStabilityAuxFile(TPowerSystem& ps, const std::string& fileName, const TTSAuxParts& parts,
                                     int keyChoice, std::string& errorText) {
  const TKeyIdentifierChoiceScope keys(keyChoice);
  return TCustomAuxFileData::WriteAuxFileOutput(
      fileName, [&](std::ostream& out, std::string& error) { return WriteTSDataAux(out, ps, parts, error); },
      errorText);
}

bool ExportTransientStabilityDataFile(const TPowerSystem& ps, int kind, const std::string& fileName,
                                      std::string& errorText) {
  switch (kind) {
    case KyTSDataPTI: return WriteDYRCaseFile(fileName, ps, KyDYRVersion, errorText);
    case KyTSDataGE: return WriteDydCaseFile(fileName, ps, KyDYDVersion, errorText);
    case KyTSDataBPA: return WriteSwiCaseFile(fileName, ps, errorText);
    default: errorText = "unknown kind of dynamic data"; return false;
  }
}

}  // namespace ky
