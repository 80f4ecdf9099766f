// The critical contingencies of a PV study saved as an auxiliary file of contingency records.
#include <sstream>

#include "analysis/pv/PVCurveCalculator.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "files/CustomAuxFileData.h"
#include "foundation/SafeFileWrite.h"

namespace ky {

// Collects the contingencies in the order of the results list; without results the list is empty.
std::vector<TCtgRec*> TKyPVCurveCalculator::CriticalContingencies() {
  std::vector<TCtgRec*> out;
  if (!results_) return out;
  for (int i = 0; i < results_->Count(); ++i) {
    TKyPVResultListContainer* c = results_->Container(i);
    // Marking comes before the question, so the answer reflects the results held now. A critical
    // container without a contingency is left out.
    c->MarkContingencyCritical();
    if (c->IsCritical() && c->Contingency()) out.push_back(c->Contingency());
  }
  return out;
}

bool TKyPVCurveCalculator::SaveCriticalContingencies(const std::string& fileName, std::string& errorText) {
  errorText.clear();
  const std::vector<TCtgRec*> critical = CriticalContingencies();
  if (critical.empty() || !case_) {
    errorText = "There are no critical contingencies.";
    return false;
  }
  // The records with their actions; no results and no solution option overrides.
  TKyClassList blocks = CTGRecordSubDataClasses(true);
  std::erase(blocks, &CTGElementAppendBlockClass());
  std::erase(blocks, &CTGSolutionOptionsBlockClass());
  std::erase(blocks, &TLimitViol::StaticClass());
  // This block is found by its object name, the three above by the address of their class object.
  std::erase_if(blocks, [](const TKyObjectClass* c) { return c->objectName() == "WhatOccurredDuringContingency"; });
  TAuxWriteOptions options;
  options.SubDataClasses = &blocks;
  // The writer takes pointers to the base object class, so the records are copied into a list of
  // that type.
  const std::vector<TKyObject*> objects(critical.begin(), critical.end());
  // The section is built in memory first: if WriteDataSection fails, the && stops before
  // WriteFileSafely and no file is written.
  std::ostringstream out;
  return TCustomAuxFileData::WriteDataSection(out, *case_, errorText, options, objects, nullptr,
                                              TCtgRec::StaticClass()) &&
         WriteFileSafely(fileName, out.str(), errorText);
}

}  // namespace ky
