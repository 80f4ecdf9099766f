// Real-time population and the reference state (see RealTimePopulation.h).
#include "powerflow/RealTimePopulation.h"

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/TopologyGroups.h"
#include "case/TopologyOptions.h"
#include "case/YBus.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kUnit = "TopologyProcessing";

// The present local time as "hh:mm:ss .z" (milliseconds without leading zeros).
std::string ClockText() {
  const std::optional<TDateTimeParts> parts = DecodeDateTime(NowAsDateTime());
  if (!parts) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d .%d", parts->Hour, parts->Minute, parts->Second,
                parts->Millisecond);
  return text;
}

std::string LogText(const char* key) { return WideToUTF8(GetLogText(kUnit, key)); }

// Every branch of the case, in the branch list and in the lists consolidation keeps apart.
template <class F>
void ForEachBranch(TPowerSystem& ps, F&& f) {
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) f(b);
  for (int list = 0; list < 2; ++list)
    for (TTRLine* b = ps.FirstRemovedBranch(list); b; b = b->NextBranch()) f(b);
}

}  // namespace

void ClearSwitchingDeviceMarks(TPowerSystem& ps) {
  ForEachBranch(ps, [](TTRLine* b) {
    if (b->GetConsolidateBranch()) b->SetStatusChangedMark(false);
  });
}

void PopulateWithRealTimeData(TPowerSystem& ps) {
  TopologyLog(LogText("KYS_Log_PopulationwithRealTimeDataStartedat") + ClockText() + ".", true);
  const TKyTPOptionValues options = TopologyProcessingOptions().Values();
  if (options.PopulationCreateUPFRef && !ps.GetPrePopulationState()) {
    auto state = std::make_shared<TSystemState>(ps, true);
    state->Capture(false, true);
    ps.SetPrePopulationState(std::move(state));
  }
  ClearSwitchingDeviceMarks(ps);
  ps.DetermineTopologyGroups(false, false);
  // A case whose topology changed since its islands were last determined (or that has no
  // solution structures yet) has them determined again.
  if (ps.GetTopologyChanged() || !ps.GetYBus()) ps.DetermineIslands(true, true);
  PropagateMeasuredVoltages(ps, options.PopulationUseVoltageTop, options.PopulationUseAngleTap);
  if (!ps.GetYBus()) ps.BuildYBus(false);
  ps.CalculateBranchFlows(false);
  CalculateBusMismatches(TTesSolutionOptions::getSolutionMethod(), 1, ps.BusCount(), false, ps);
  ps.SetRealTimeStep(3);
  SendMainWindowMessage(KyMsgRealTimeControls, 0, 0);
  SendMainWindowMessage(KyMsgRealTimeStep, 0, 0);
  TopologyLog(LogText("KYS_Log_PopulationwithRealTimeDataFinishedat") + ClockText() + ".", true);
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
}

bool RestorePrePopulationState(TPowerSystem& ps) {
  TSystemState* state = ps.GetPrePopulationState();
  if (!state) return false;
  if (KyMessageDlg(GetMsgText(kUnit, "KYS_Msg_ThisActionWillRestoreTheSys"), KyDlgConfirmation,
                   KyBtnOK | KyBtnCancel, 0, KyResultOK, false) != KyResultOK)
    return false;
  state->Restore(true, false, true);
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  TopologyLog(ps.GetModelName() + LogText("KYS_Log_Statebeforepopulationrestored"), true);
  return true;
}

void ClearPrePopulationState(TPowerSystem& ps) { ps.SetPrePopulationState(nullptr); }

bool SaveConsolidatedCaseWith(TPowerSystem& ps, const std::function<bool()>& write) {
  if (ps.GetConsolidationState() != 0) return write();
  const TKyTPOptionValues options = TopologyProcessingOptions().Values();
  // With the contingencies saved, the devices of every contingency stay apart, the skipped
  // ones too; without, the contingencies go aside for the save.
  std::vector<TCtgRec*> skipped;
  std::shared_ptr<TCTGSet> detached;
  if (options.SavePreservesCB) {
    if (ps.HasCTGSet())
      for (const auto& record : ps.CTGSet().Records())
        if (record->GetSkip()) {
          skipped.push_back(record.get());
          record->SetSkip(false);
        }
  } else {
    detached = ps.DetachCTGSet();
  }
  ps.Consolidate(options.SavePreservesCB);
  for (TCtgRec* record : skipped) record->SetSkip(true);
  // The switched shunts of each bus (a superbus's nodes' shunts now sit at its primary bus)
  // are saved as one shunt holding all their blocks, and are separate again afterwards.
  bool combined = false;
  if (options.RTCreateShuntBlocks) {
    const std::string started = ClockText();
    int count = 0;
    combined = ps.CombineSwitchedShunts(count);
    if (combined)
      TopologyLog(LogText("KYS_Log_FinishedConvertingshuntstoblocksat:1") + std::to_string(count) +
                      LogText("KYS_Log_FinishedConvertingshuntstoblocksat:2") + started,
                  true);
  }
  // Branches that carry nothing are saved open and get their statuses back afterwards.
  std::vector<std::pair<TTRLine*, std::uint8_t>> opened;
  if (options.RTOpenDeadBranches)
    ForEachBranch(ps, [&opened](TTRLine* b) {
      if (!b->IsOpen() && !b->IsEnergized()) {
        opened.emplace_back(b, b->GetStatusByte());
        b->SetOpen();
      }
    });
  const bool written = write();
  for (const auto& [branch, status] : opened) branch->SetStatus(status);
  if (combined) ps.UncombineSwitchedShunts();
  if (!options.SavePreservesCB) ps.AttachCTGSet(std::move(detached));
  ps.Expand(false);
  return written;
}

}  // namespace ky
