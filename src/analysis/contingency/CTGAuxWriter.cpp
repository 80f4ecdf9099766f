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
  // Without a choice the current key setting is re-applied and the sub-data setting is left alone,
  // so the scope changes nothing. The sub-data setting is saved in the initializer list, before
  // the body can overwrite it.
  explicit TCTGAuxKeyScope(const std::optional<int>& choice)
      : keys_(choice.value_or(KeyIdentifierChoice.load())), subData_(GetSubDataKeyIdentifier()) {
    if (choice) SetSubDataKeyIdentifier(static_cast<std::uint8_t>(*choice));
  }
  ~TCTGAuxKeyScope() { SetSubDataKeyIdentifier(subData_); }
  // A copy would put the saved setting back a second time, possibly while another scope is active.
  TCTGAuxKeyScope(const TCTGAuxKeyScope&) = delete;
  TCTGAuxKeyScope& operator=(const TCTGAuxKeyScope&) = delete;

 private:
  TKeyIdentifierChoiceScope keys_;
  std::uint8_t subData_;
};

// Sets whether the records' action blocks give way to rows for its lifetime.
class TCTGActionRowsScope {
 public:
  // The old value is read before the new one is set, so nested scopes unwind correctly in reverse
  // order.
  explicit TCTGActionRowsScope(bool rows) : saved_(GetActionsWrittenAsRows()) { SetActionsWrittenAsRows(rows); }
  ~TCTGActionRowsScope() { SetActionsWrittenAsRows(saved_); }
  TCTGActionRowsScope(const TCTGActionRowsScope&) = delete;
  TCTGActionRowsScope& operator=(const TCTGActionRowsScope&) = delete;

 private:
  bool saved_;
};

// The actions of the records whose actions fit rows, as one DATA section of the class.
bool WriteActionRows(TPowerSystem& ps, std::ostream& out, const std::vector<TKyObject*>& records,
                     const TKyObjectClass& cls, bool named, int keyIdentifier, std::string& errorText) {
  // Borrowed pointers: the records keep ownership of their actions, so they must outlive the
  // write.
  std::vector<TKyObject*> actions;
  for (TKyObject* object : records) {
    const auto* record = dynamic_cast<const TCTGRecNaked*>(object);
    // An object that is not an action container, or whose actions do not fit rows, adds nothing
    // here.
    if (!record || !ActionsFitRows(*record)) continue;
    for (const auto& a : record->Actions().All())
      if (a->ObjectKind != ctg_kind::Unlinked || GetSaveUnlinkedActions()) actions.push_back(a.get());
  }
  // The primary key choice asks for field variant 1; any other choice asks for variant 2 and lets
  // secondary keys suffice, so the columns and the key check agree.
  const bool numbers = keyIdentifier == KyKeyIdentifierPrimary;
  const TSGFieldList fields = CTGActionRowFields(named, numbers ? 1 : 2);
  TAuxWriteOptions options;
  options.SecondaryKeysSuffice = !numbers;
  return TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, actions, &fields, cls);
}

}  // namespace

bool WriteContingencyAux(TPowerSystem& ps, std::ostream& out, const TCTGAuxWriteChoices& choices,
                         std::string& errorText) {
  // Must stand before the first section is written, since all sections are to use the same keys;
  // early returns restore the settings too.
  const TCTGAuxKeyScope keys(choices.KeyIdentifier);
  if (choices.Options &&
      (!WriteOptionObjectsToAux(out, ps, "Ctg_Options", "THE FOLLOWING ARE THE CONTINGENCY ANALYSIS OPTIONS",
                                errorText) ||
       !WriteOptionObjectsToAux(out, ps, "Limit_Monitoring_Options",
                                "THE FOLLOWING ARE THE LIMIT MONITORING SETTINGS", errorText)))
    return false;
  // Only the contingency records use this list. Blocks are removed from it according to the
  // choices, while the global actions and the action blocks are written with the shorter list
  // below.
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
  const TCTGActionRowsScope rows(choices.ActionsAsRows);
  // The same fallback as in the key scope, so action rows and sections follow one key choice.
  const int keyIdentifier = choices.KeyIdentifier.value_or(KeyIdentifierChoice.load());
  // Each record section, then (as rows) the actions of its records.
  const auto section = [&](const std::vector<TKyObject*>& objects, const TKyObjectClass& cls,
                           const TKyObjectClass& actionClass, bool named) {
    // Rows are written only after their section succeeded; a failure in either ends the whole
    // export.
    return TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, objects, nullptr, cls) &&
           (!choices.ActionsAsRows || WriteActionRows(ps, out, objects, actionClass, named, keyIdentifier, errorText));
  };
  TCTGSet& set = ps.CTGSet();
  std::vector<TKyObject*> objects;
  // Global actions get a section only when there are some, and their rows carry no container name
  // (named is false).
  if (set.GlobalActions().HasActions()) {
    objects.push_back(&set.GlobalActions());
    if (!section(objects, TCTGRecNaked::StaticClass(), TGlobalContingencyActionsElement::StaticClass(), false))
      return false;
  }
  objects.clear();
  for (int k = 0; k < set.Blocks().Count(); ++k) objects.push_back(set.Blocks().Get(k));
  if (!section(objects, TCTGElementBlock::StaticClass(), TCTGElementBlockElement::StaticClass(), true)) return false;
  objects.clear();
  // A given selection replaces the case's full set, even when it is empty: then no records are
  // passed on, not all of them.
  if (choices.Records)
    objects.assign(choices.Records->begin(), choices.Records->end());
  else
    for (const auto& r : set.Records()) objects.push_back(r.get());
  // The section lambda holds the options by reference, so this switch affects just the call below.
  // It has to follow the two action-only sections.
  options.SubDataClasses = &recordBlocks;
  return section(objects, TCtgRec::StaticClass(), TContingencyElement::StaticClass(), true);
}

bool WriteContingencyAuxFile(TPowerSystem& ps, const std::string& fileName, const TCTGAuxWriteChoices& choices,
                             std::string& errorText) {
  // The text is built in memory first, so when a section fails the file writer is never called and
  // an existing file stays as it was.
  std::ostringstream out;
  return WriteContingencyAux(ps, out, choices, errorText) && WriteFileSafely(fileName, out.str(), errorText);
}

}  // namespace ky
