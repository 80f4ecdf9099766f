/*
 * Turns the topology processing commands into calls on the host window and shows the outcome on
 * the ribbon. A step runs on the host first, then SetStatus stores the status reached in the open
 * case, and RefreshTopologyStatus reads it back from there, so no copy of it is kept here.
 * Handling the dialog and switching the data model end in the same refresh.
 */
#include "app/shell/TopologyCommands.h"

#include "app/shell/RibbonModel.h"
#include "case/PowerSystem.h"
#include "case/TopologyOptions.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "objects/KyDataModelHolder.h"

namespace ky {

namespace {

constexpr std::string_view kTopologyCommandsUnit = "MainForm";

}  // namespace

std::optional<std::u16string> TopologyStatusCaption(int status) {
  static constexpr const char* kKeys[] = {"KYS_Cap_NonRetrieved", "KYS_Cap_DataRetrieved", "KYS_Cap_DataMapped",
                                          "KYS_Cap_Populated",    "KYS_Cap_Solved",        "KYS_Cap_Animating",
                                          "KYS_Cap_Saved"};
  // Guards the index into the seven keys: 6 gives the last one, 7 or -1 gives no caption.
  if (status < 0 || status > 6) return std::nullopt;
  return GetBmcText(kTopologyCommandsUnit, kKeys[status]);
}

TKyTopologyCommands::TKyTopologyCommands(IKyTopologyHost& host, TKyRibbonModel& ribbon) : host_(host), ribbon_(ribbon) {}

void TKyTopologyCommands::TopologyProcessingCommand() {
  if (host_.DialogOpen()) {
    host_.SetDialogMinimised(!host_.DialogMinimised());
  } else {
    host_.CreateDialog();
  }
  // Asked again because CreateDialog makes nothing without an open case.
  if (host_.DialogOpen()) host_.ShowDialog();
  RefreshTopologyStatus();
}

void TKyTopologyCommands::ActOn(int item) {
  TKyDataModelList& models = KyDataModels();
  const int wanted = item == 1 ? KyConsolidatedCaseSlot : KyFullCaseSlot;
  // An empty slot cannot be viewed.
  if (models.GetCurrentIndex() != wanted && models.GetModel(wanted)) {
    // The index changes before the host is told, so that displays updating themselves find the new
    // model current.
    models.SetCurrentIndex(static_cast<std::uint8_t>(wanted));
    host_.ActiveModelChanged();
  }
  RefreshTopologyStatus();
}

void TKyTopologyCommands::ToggleActiveModel() {
  ActOn(KyDataModels().GetCurrentIndex() == KyFullCaseSlot ? 1 : 0);
}

void TKyTopologyCommands::PopulateNow() {
  host_.Populate();
  ribbon_.SetCaption("dxBarBtnRunMode", GetBmcText(kTopologyCommandsUnit, "KYS_Cap_RunStudyMode"));
  RefreshTopologyStatus();
}

void TKyTopologyCommands::SetStatus(int status) {
  // The case is looked up anew, since a host step has run in between; without one only the field
  // is refreshed.
  if (TPowerSystem* ps = GetPowerSystem()) ps->SetRealTimeStep(static_cast<std::uint8_t>(status));
  RefreshTopologyStatus();
}

void TKyTopologyCommands::RunStep(int step) {
  if (!GetPowerSystem()) return;
  const TKyTPOptionValues options = TopologyProcessingOptions().Values();
  switch (step) {
    case KyTPRequestArchiveSequence:
      // The stages don't depend on one another, and the last success sets the status: with only
      // solving and both saves chosen, a cancelled full-case save still leads on to the
      // consolidated one, and the status goes from 4 to 6.
      if (options.ArchivePopulate) {
        host_.Populate();
        SetStatus(KyRTPopulated);
      }
      if (options.ArchiveRunPF) {
        host_.SingleSolution();
        SetStatus(KyRTSolved);
      }
      if (options.ArchiveSaveFullCase && host_.SaveFullCase()) SetStatus(KyRTFullCaseDone);
      if (options.ArchiveSaveConsCase && host_.SaveConsolidatedCase()) SetStatus(KyRTSaved);
      return;
    case KyTPRequestPopulate:
      host_.Populate();
      SetStatus(KyRTPopulated);
      return;
    case KyTPRequestSolve:
      host_.SingleSolution();
      SetStatus(KyRTSolved);
      return;
    case KyTPRequestFullCaseSave:
      if (host_.SaveFullCase()) SetStatus(KyRTFullCaseDone);
      return;
    case KyTPRequestSaveConsolidatedCase:
      if (host_.SaveConsolidatedCase()) SetStatus(KyRTSaved);
      return;
    case KyTPRequestRestoreReference: host_.RestoreReferenceState(); return;
    case KyTPRequestClearReference: host_.ClearReferenceState(); return;
    default: return;  // opening a study mode starts nothing
  }
}

void TKyTopologyCommands::RefreshTopologyStatus() {
  // Comes before the test for a case, so the three items are enabled without one too.
  for (const char* name : {"dxBarBtnTPRun", "dxbbtnPopulate", "dxbeTpStatus"}) ribbon_.Enable(name, true);
  if (!GetPowerSystem()) {
    ribbon_.SetText("dxbeTpStatus", u"");
    return;
  }
  // A status outside 0 to 6 leaves the field's earlier text standing.
  if (const std::optional<std::u16string> caption = TopologyStatusCaption(GetPowerSystem()->GetRealTimeStep()))
    ribbon_.SetText("dxbeTpStatus", *caption);
}

}  // namespace ky
