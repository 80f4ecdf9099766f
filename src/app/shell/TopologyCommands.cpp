#include "app/shell/TopologyCommands.h"

#include "app/shell/RibbonModel.h"
#include "case/TopologyOptions.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "objects/KyDataModelHolder.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kUnit = "MainForm";

}  // namespace

std::optional<std::u16string> TopologyStatusCaption(int status) {
  static constexpr const char* kKeys[] = {"KYS_Cap_NonRetrieved", "KYS_Cap_DataRetrieved", "KYS_Cap_DataMapped",
                                          "KYS_Cap_Populated",    "KYS_Cap_Solved",        "KYS_Cap_Animating",
                                          "KYS_Cap_Saved"};
  if (status < 0 || status > 6) return std::nullopt;
  return GetBmcText(kUnit, kKeys[status]);
}

TKyTopologyCommands::TKyTopologyCommands(IKyTopologyHost& host, TKyRibbonModel& ribbon) : host_(host), ribbon_(ribbon) {}

int TKyTopologyCommands::RealTimeStatus() const {
  return statusCase_ && statusCase_ == GetPowerSystem() ? status_ : KyRTNotRetrieved;
}

void TKyTopologyCommands::SetRealTimeStatus(int status) {
  statusCase_ = GetPowerSystem();
  status_ = status;
}

void TKyTopologyCommands::TopologyProcessingCommand() {
  if (host_.DialogOpen()) {
    host_.SetDialogMinimised(!host_.DialogMinimised());
  } else {
    host_.CreateDialog();
  }
  if (host_.DialogOpen()) host_.ShowDialog();
  RefreshTopologyStatus();
}

void TKyTopologyCommands::ActOn(int item) {
  TKyDataModelList& models = KyDataModels();
  const int wanted = item == 1 ? KyConsolidatedCaseSlot : KyFullCaseSlot;
  // An empty slot cannot be viewed.
  if (models.GetCurrentIndex() != wanted && models.GetModel(wanted)) {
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
  ribbon_.SetCaption("dxBarBtnRunMode", GetBmcText(kUnit, "KYS_Cap_RunStudyMode"));
}

void TKyTopologyCommands::SetStatusAndRefresh(int status) {
  SetRealTimeStatus(status);
  RefreshTopologyStatus();
}

void TKyTopologyCommands::FullCaseStage() {
  const TKyTPOptionValues options = TopologyProcessingOptions().Values();
  const std::string name = options.ArchiveFileNameFullCase.empty() ? std::string("(no file name)")
                                                                   : options.ArchiveFileNameFullCase;
  AddMessageToLog(GetLogText(kUnit, "KYS_Log_FullCaseNotSaved:1") + UTF8ToWide(name) +
                      GetLogText(kUnit, "KYS_Log_FullCaseNotSaved:2"),
                  true);
}

void TKyTopologyCommands::RunStep(int step) {
  switch (step) {
    case KyTPStepSequence: {
      const TKyTPOptionValues options = TopologyProcessingOptions().Values();
      if (options.ArchivePopulate) {
        host_.Populate();
        SetStatusAndRefresh(KyRTPopulated);
      }
      if (options.ArchiveRunPF) {
        host_.SingleSolution();
        SetStatusAndRefresh(KyRTSolved);
      }
      if (options.ArchiveSaveFullCase) FullCaseStage();
      if (options.ArchiveSaveConsCase) {
        TKyTPOptionValues values = TopologyProcessingOptions().Values();
        values.AskConsolidatedFileName = 0;
        TopologyProcessingOptions().SetValues(values);
        host_.SaveModelArchive();
        SetRealTimeStatus(KyRTSaved);
      }
      return;
    }
    case KyTPStepPopulate:
      host_.Populate();
      SetStatusAndRefresh(KyRTPopulated);
      return;
    case KyTPStepSolve:
      host_.SingleSolution();
      SetStatusAndRefresh(KyRTSolved);
      return;
    case KyTPStepSaveFullCase:
      FullCaseStage();
      RefreshTopologyStatus();
      return;
    case KyTPStepSaveConsolidated: {
      TKyTPOptionValues values = TopologyProcessingOptions().Values();
      values.AskConsolidatedFileName = 1;
      TopologyProcessingOptions().SetValues(values);
      host_.SaveModelArchive();
      SetStatusAndRefresh(KyRTSaved);
      return;
    }
    case KyTPStepRestoreReference: host_.RestoreReferenceState(); return;
    case KyTPStepDiscardReference: host_.DiscardReferenceState(); return;
    default: return;  // "Open Study Now" has no action
  }
}

void TKyTopologyCommands::RefreshTopologyStatus() {
  for (const char* name : {"dxBarBtnTPRun", "dxbbtnPopulate", "dxbeTpStatus"}) ribbon_.Enable(name, true);
  if (!GetPowerSystem()) {
    ribbon_.SetText("dxbeTpStatus", u"");
    return;
  }
  if (const std::optional<std::u16string> caption = TopologyStatusCaption(RealTimeStatus()))
    ribbon_.SetText("dxbeTpStatus", *caption);
}

}  // namespace ky
