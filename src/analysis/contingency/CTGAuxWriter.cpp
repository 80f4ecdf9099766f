// Contingencies as an auxiliary file (see CTGAuxWriter.h).
#include "analysis/contingency/CTGAuxWriter.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "files/CustomAuxFileData.h"
#include "files/OptionsAux.h"
#include "foundation/SafeFileWrite.h"
#include "objects/BasicObj.h"
#include "objects/KeyIdentifierChoiceScope.h"
#include "objects/ModeFlags.h"

namespace ky {

namespace {

// The key choice of one file: the sections' keys and the actions' element texts follow it;
// both settings are put back on every way out.
class TCTGAuxKeyScope {
 public:
  explicit TCTGAuxKeyScope(const std::optional<int>& choice)
      : keys_(choice.value_or(KeyIdentifierChoice.load())), subData_(GetSubDataKeyIdentifier()) {
    if (choice) SetSubDataKeyIdentifier(static_cast<std::uint8_t>(*choice));
  }
  ~TCTGAuxKeyScope() { SetSubDataKeyIdentifier(subData_); }
  TCTGAuxKeyScope(const TCTGAuxKeyScope&) = delete;
  TCTGAuxKeyScope& operator=(const TCTGAuxKeyScope&) = delete;

 private:
  TKeyIdentifierChoiceScope keys_;
  std::uint8_t subData_;
};

}  // namespace

bool WriteContingencyAux(TPowerSystem& ps, std::ostream& out, const TCTGAuxWriteChoices& choices,
                         std::string& errorText) {
  const TCTGAuxKeyScope keys(choices.KeyIdentifier);
  if (choices.Options &&
      (!WriteOptionObjectsToAux(out, ps, "Ctg_Options", "THE FOLLOWING ARE THE CONTINGENCY ANALYSIS OPTIONS",
                                errorText) ||
       !WriteOptionObjectsToAux(out, ps, "Limit_Monitoring_Options",
                                "THE FOLLOWING ARE THE LIMIT MONITORING SETTINGS", errorText)))
    return false;
  TKyClassList recordBlocks = CTGRecordSubDataClasses(true);
  std::erase(recordBlocks, &CTGElementAppendBlockClass());
  if (!choices.Results) {
    std::erase(recordBlocks, &TLimitViol::StaticClass());
    std::erase_if(recordBlocks, [](const TKyObjectClass* c) { return c->objectName() == "WhatOccurredDuringContingency"; });
  }
  if (!choices.SolutionOptions) std::erase(recordBlocks, &CTGSolutionOptionsBlockClass());
  TKyClassList actionBlocks{&CTGElementBlockClass()};
  TAuxWriteOptions options;
  options.SubDataClasses = &actionBlocks;
  TCTGSet& set = ps.CTGSet();
  std::vector<TKyObject*> objects;
  if (set.GlobalActions().HasActions()) {
    objects.push_back(&set.GlobalActions());
    if (!TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, objects, nullptr,
                                              TCTGRecNaked::StaticClass()))
      return false;
  }
  objects.clear();
  for (int k = 0; k < set.Blocks().Count(); ++k) objects.push_back(set.Blocks().Get(k));
  if (!TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, objects, nullptr,
                                            TCTGElementBlock::StaticClass()))
    return false;
  objects.clear();
  if (choices.Records)
    objects.assign(choices.Records->begin(), choices.Records->end());
  else
    for (const auto& r : set.Records()) objects.push_back(r.get());
  options.SubDataClasses = &recordBlocks;
  return TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, objects, nullptr, TCtgRec::StaticClass());
}

bool WriteContingencyAuxFile(TPowerSystem& ps, const std::string& fileName, const TCTGAuxWriteChoices& choices,
                             std::string& errorText) {
  std::ostringstream out;
  return WriteContingencyAux(ps, out, choices, errorText) && WriteFileSafely(fileName, out.str(), errorText);
}

}  // namespace ky
