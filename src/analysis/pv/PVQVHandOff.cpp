// The PV study's side of the hand-off to the QV tool: the scenario list and the launch.
#include "analysis/pv/PVQVHandOff.h"

#include <filesystem>

#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/PVStatus.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "files/AuxFileLoader.h"
#include "foundation/CaptionLookup.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectText.h"
#include "options/PVOptions.h"
#include "options/QVOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

TPVQVLauncher& Launcher() {
  // Made at the first use, so a launcher can be set at any point of start-up. Until one is set it
  // tests false, which LaunchQVAnalysis reports as a tool that is not available.
  static TPVQVLauncher launcher;
  return launcher;
}

// The element classes a state file may set.
TKyClassList StateFileClasses() {
  return {&TBus::StaticClass(),  &TGen::StaticClass(),  &TBusLoad::StaticClass(),        &TTRLine::StaticClass(),
          &TXFormer::StaticClass(), &TSwitchedSHunt::StaticClass(), &TArea::StaticClass(), &TZone::StaticClass(),
          &TInterface::StaticClass(), &TInjectionGroup::StaticClass()};
}

}  // namespace

TPVQVLauncher SetPVQVLauncher(TPVQVLauncher launcher) {
  // The earlier launcher is returned so that a caller can replace it for a while and then put it
  // back.
  TPVQVLauncher old = std::move(Launcher());
  Launcher() = std::move(launcher);
  return old;
}

const TPVQVLauncher& PVQVLauncher() { return Launcher(); }

// Reads the state file into the live case and captures the result, so the case is changed on
// return. The caller must have captured the present state and restore it afterwards, as
// BuildQVScenarioList does. A blank name or a path that is no regular file returns null before the
// case is touched.
std::unique_ptr<TSystemState> TKyPVResultListContainer::LoadCriticalState(TPowerSystem& ps) const {
  const std::string name = TrimCopy(criticalStateFile_);
  std::error_code ec;
  if (name.empty() || !std::filesystem::is_regular_file(name, ec)) return nullptr;
  TKyGenericDataModel* model = &ps;
  std::string error;
  const TKyClassList classes = StateFileClasses();
  // The archive holds data only: its DATA sections are read, never a SCRIPT section.
  LoadAuxFileSection(name, model, error, std::string_view(), 2, nullptr, &classes, false);
  auto state = std::make_unique<TSystemState>(ps, false);
  state->Capture(false, false);
  return state;
}

void TKyPVCurveCalculator::SetQVOptionsFile(const std::string& name) {
  std::string message;
  TPVOptions::setPVCQVOptionsFile(name, message);
}

void TKyPVCurveCalculator::SetQVAccelerator(bool on, float maxIncrease, float maxDecrease) {
  qvAccelerator_ = on;
  // When off, both limits become -1 whatever was passed: (false, 0.2, 0.1) stores -1 and -1.
  qvMaxIncrease_ = on ? maxIncrease : -1;
  qvMaxDecrease_ = on ? maxDecrease : -1;
}

// Makes one entry for each scenario that goes to the QV tool. Take a critical scenario, an
// uncritical one whose contingency is marked as skipped, and an uncritical base case: the list
// gets the first and third, or only the first when qvJustUnsolved_ is set.
std::unique_ptr<TCtgRecAndCaseList> TKyPVCurveCalculator::BuildQVScenarioList() {
  auto list = std::make_unique<TCtgRecAndCaseList>();
  if (case_ && results_) {
    // Captured before the loop, because loading a critical state overwrites the case.
    TSystemState present(*case_, false);
    present.Capture(false, false);
    for (int i = 0; i < results_->Count(); ++i) {
      TKyPVResultListContainer* c = results_->Container(i);
      if (!c->IsCritical() && qvJustUnsolved_) continue;
      TCtgRec* ctg = c->Contingency();
      // The lock option applies to contingencies only; the base case gets 0.
      const auto lock = static_cast<std::uint8_t>(ctg ? TPVOptions::getPVCLockControls() : 0);
      // A critical scenario is taken even when its contingency is marked as skipped; the skip mark
      // counts only for the others.
      if (c->IsCritical()) {
        list->Add(std::make_unique<TCtgRecAndCase>(ctg, lock, c->LoadCriticalState(*case_)));
      } else if (!ctg || !ctg->GetSkip()) {
        list->Add(std::make_unique<TCtgRecAndCase>(ctg, lock, nullptr));
      } else {
        continue;
      }
      // Puts the case back before the next scenario, so that one archived state does not leak into
      // another.
      present.Restore(false, true, true);
    }
  }
  // The option follows the list, and must be set before an empty list is turned into null.
  TQVOptions::setqvDoCTGs(list->Count() > 0);
  if (list->Count() == 0) list.reset();
  return list;
}

bool TKyPVCurveCalculator::LaunchQVAnalysis(std::string& errorText) {
  errorText.clear();
  if (!case_) {
    errorText = PVCStatusText(KyPVNoCase);
    return false;
  }
  if (TTesSolutionOptions::getSEOUseConsolidation()) {
    errorText = "The QV analysis cannot be launched while topology consolidation is used.";
    return false;
  }
  if (!PVQVLauncher()) {
    errorText = "The QV curve tool is not available.";
    return false;
  }
  const std::string optionsFile = TrimCopy(TPVOptions::getPVCQVOptionsFile());
  if (!optionsFile.empty()) {
    TKyGenericDataModel* model = case_;
    std::string error;
    // The options file is read for its data only: a SCRIPT section in it is not run.
    if (!LoadAuxFileSection(optionsFile, model, error, std::string_view(), 2, log_, nullptr, true)) {
      errorText = WideToUTF8(GetMsgText("PVCurveCalculatorClass", "KYS_Msg_QVAnalysisCannotBePerformedBecause")) +
                  "\r\n\t" + error;
      return false;
    }
  }
  TPVQVHandOff handOff;
  handOff.Case = case_;
  handOff.Display = display_;
  // Built after the options file is read, so the contingency option set by the list is the one
  // that stands. Scenarios is null when no scenario qualifies.
  handOff.Scenarios = BuildQVScenarioList();
  handOff.ApplyRelativeLimits = qvAccelerator_;
  handOff.RelMaxOffset = qvMaxIncrease_;
  handOff.RelMinOffset = qvMaxDecrease_;
  // Borrowed: the calculator keeps ownership, and the pointer is null when there is no solved
  // state.
  handOff.ReferenceState = lastSolvedState_.get();
  std::string error;
  if (!PVQVLauncher()(handOff, error)) {
    errorText = WideToUTF8(GetMsgText("PVCurveCalculatorClass", "KYS_Msg_QVAnalysisCannotBePerformedBecause")) +
                "\r\n\t" + error;
    return false;
  }
  return true;
}

// True also means that there was nothing to launch, so it does not prove that the QV tool ran.
// Under consolidation this returns quietly, whereas a direct LaunchQVAnalysis gives an error text.
bool TKyPVCurveCalculator::AutoLaunchQV(std::string& errorText) {
  errorText.clear();
  if (TTesSolutionOptions::getSEOUseConsolidation() || !TPVOptions::getPVCAutoLaunchQV() || status_ == KyPVAborted ||
      PVCStatusIsError(status_))
    return true;
  return LaunchQVAnalysis(errorText);
}

}  // namespace ky
