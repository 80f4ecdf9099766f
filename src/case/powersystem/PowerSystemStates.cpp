// The case's state snapshots and its contingency set (the states section of
// PowerSystem.h).
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/StringClass.h"

namespace ky {

// Makes the contingency set and the OPF snapshot when they are first asked for, and the reference
// state anew on each request. Asking for the set through its accessor makes one, so code that only
// looks tests for it first, as the description search and the renaming do.
TCTGSet& TPowerSystem::CTGSet() {
  if (!ctgSet_) ctgSet_ = std::make_shared<TCTGSet>(*this);
  return *ctgSet_;
}

TCtgRec* TPowerSystem::FindContingencyByDescription(std::string_view name) const {
  if (!ctgSet_) return nullptr;
  for (int i = 0; i < ctgSet_->Count(); ++i)
    if (TCtgRec* record = ctgSet_->Get(i); record && AsciiSameText(record->GetDescription(7, false), name))
      return record;
  return nullptr;
}

// The old comparison set is unlinked while it is still held, because the assignment then lets go
// of it.
void TPowerSystem::SetComparisonCTGSet(std::unique_ptr<TCTGSet> set) {
  if (ctgSet_) ctgSet_->UnlinkComparisonSet();
  compareSet_ = std::move(set);
}

TSystemState& TPowerSystem::SetCTGReferenceState(bool consolidated) {
  ctgReferenceState_.reset();
  auto state = std::make_shared<TSystemState>(*this, true);
  state->Capture(true, consolidated);
  ctgReferenceState_ = state;
  // This makes the contingency set if the case has none yet.
  CTGSet().SetReferenceValuesStored(false);
  return *state;
}

TSystemState* TPowerSystem::OPFSnapshot() {
  // Without a run mode state no snapshot is made, so the result can be null.
  if (!opfSnapshot_ && runModeState_) opfSnapshot_ = std::make_shared<TSystemState>(*this, false);
  return opfSnapshot_.get();
}

void TPowerSystem::FreeStateSnapshots() {
  ctgReferenceState_.reset();
  lastSolutionState_.reset();
  automationState_.reset();
  runModeState_.reset();
  opfSnapshot_.reset();
  prePopulationState_.reset();
}

void TPowerSystem::ModelExpressionRenamed(std::string_view oldName, std::string_view newName) {
  if (HasCTGSet()) CTGSet().RenameReferences(oldName, newName);
}

}  // namespace ky
