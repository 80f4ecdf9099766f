// The states the case keeps beside its present one: the contingency reference state put
// back and solved, the copy of the contingency results kept for comparison, the numbering
// and relinking of contingency violations around case files, and the state the automation
// client saves and loads.
#include <algorithm>
#include <exception>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/ContingencyObjectViolList.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kCTGReferenceStatesCaptionSection = "PwrSys";

}  // namespace

bool TPowerSystem::RestoreCTGReference(std::string& errorText) {
  errorText.clear();
  if (ctgReferenceState_) {
    ctgReferenceState_->Restore(true, false, true);
    RestoreContingencyTopology();
  }
  const TKyContingencyEngine* engine = GetContingencyEngine();
  const bool solved = engine && engine->SolvePowerFlow &&
                      engine->SolvePowerFlow(*this, TTesSolutionOptions::getSolutionMethod()) &&
                      GetSolutionStatus() == 0;
  if (!solved) errorText = "The reference case did not converge.";
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  return solved;
}

void TPowerSystem::KeepContingencyComparisonCopy() {
  SetComparisonCTGSet(CTGSet().CloneWithResults());
  CTGSet().LinkComparisonSet(*GetComparisonCTGSet());
}

void TPowerSystem::NumberContingencyViolations() {
  if (!ctgSet_) return;
  std::int32_t number = 0;
  for (const auto& r : ctgSet_->Records()) {
    NumberViolations(r->ViolationChain.Head());
    r->SetNumber(++number);
  }
}

void TPowerSystem::RelinkContingencyReferences() {
  if (!ctgSet_) return;
  NumberContingencyViolations();
  for (const auto& r : ctgSet_->Records()) {
    r->UnregisterViolations();
    r->RegisterViolations();
    r->IndexViolations();
  }
}

void TPowerSystem::SortContingencyReferenceLists() {
  if (!ctgSet_) return;
  NumberContingencyViolations();
  // The lists are rebuilt in set order, which is the order of the contingency numbers.
  for (const auto& r : ctgSet_->Records()) r->UnregisterViolations();
  for (const auto& r : ctgSet_->Records()) r->RegisterViolations();
}

void TPowerSystem::RelinkPostPowerFlowActions() {
  if (ctgSet_ && ctgSet_->PostPowerFlowActions().HasActions())
    RelinkPostPowerFlowCriteria(ctgSet_->PostPowerFlowActions());
}

void TPowerSystem::SaveAutomationState() {
  automationState_.reset();
  auto state = std::make_shared<TSystemState>(*this, true);
  state->Capture(false, false);
  automationState_ = state;
}

bool TPowerSystem::RestoreAutomationState(std::string* error) {
  if (!automationState_) return true;
  try {
    automationState_->Restore(true, false, true);
  } catch (const std::exception& e) {
    AddMessageToLog(GetLogText(kCTGReferenceStatesCaptionSection, "KYS_Log_CaughtinRemotixRestoreCase") + UTF8ToWide(e.what()), true);
    if (error) *error = e.what();
    return false;
  }
  return true;
}

}  // namespace ky
