/*
 * Runs the main window's case commands as free functions that keep no state between calls. A
 * command takes the open case from the session, or a model from its caller, checks that there is
 * something to work on, asks the user where a choice is needed and then leaves the work to the
 * model or a file routine. Truncating, appending, clearing stability data and making areas mark
 * the case modified only once the work is done, so a refusal or a cancel leaves that mark alone.
 */
#include "app/shell/CaseCommands.h"

#include <filesystem>
#include <vector>

#include "app/shell/CaseSession.h"
#include "app/shell/SolveStep.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "files/ExternalSystemSave.h"
#include "network/buses/Bus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "objects/KyGenericDataModel.h"
#include "objects/ObjectFieldDescriptions.h"
#include "ui/LogSink.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The external save and the field export look their texts up under other units, so a key moved
// between commands may need another unit name.
constexpr std::string_view kCaseCommandsUnit = "MainForm";

std::u16string CaseCommandsMsg(std::string_view key) { return GetMsgText(kCaseCommandsUnit, key); }

// The KyResultOK passed here is the answer taken when there is no user to press the button.
void Tell(const std::u16string& text) { KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false); }

}  // namespace

bool TruncateBusNamesCommand(TKyCaseSession& session) {
  TPowerSystem* ps = session.Case();
  if (!ps) {
    Tell(CaseCommandsMsg("KYS_Msg_NoPowerSysIsAvailable"));
    return false;
  }
  const std::optional<std::string> answer =
      KyInputQuery(CaseCommandsMsg("KYS_Msg_TruncateBusNames"), CaseCommandsMsg("KYS_Msg_EnterNumberOfCharsToTruncate"), "8");
  // No answer means the question was cancelled, which ends the command without a message, unlike a
  // text that is no number.
  if (!answer) return false;
  const std::optional<int> width = WholeTextToInt(TrimBlankView(*answer));
  if (!width) {
    Tell(CaseCommandsMsg("KYS_Msg_InvalidIntegerEntered") + UTF8ToWide(*answer));
    return false;
  }
  // Tested before anything is touched: with 8 entered and no name longer than 8, the user is told
  // so and the case is not marked modified.
  if (!ps->HasBusNameLongerThan(*width)) {
    Tell(CaseCommandsMsg("KYS_Msg_NoNamesOfLengthWereFound:1") + UTF8ToWide(*answer) + CaseCommandsMsg("KYS_Msg_NoNamesOfLengthWereFound:2"));
    return false;
  }
  ps->ShortenBusNames(*width, nullptr);
  ps->SetModified(true);
  return true;
}

bool LoadAuxiliaryCommand(TKyCaseSession& session, const std::string& fileName, IKyLogSink* log) {
  if (!session.Case() && !session.NewCase()) return false;
  // Read again after NewCase, since the session may have had no case until that call made one.
  TKyGenericDataModel* model = session.Case();
  return LoadAuxFileWithMessages(session.Resolve(fileName), model, log, nullptr, KyCreateWithoutAsking, true);
}

bool AppendCaseCommand(TKyCaseSession& session, const std::string& fileName, int fileType, IKyLogSink* log) {
  TPowerSystem* ps = session.Case();
  // The range is checked while the type is still an int: the cast to a byte below would turn 256
  // into 0 and read the file as another type.
  if (!ps || fileType < 0 || fileType > 255) return false;
  int warnings = 0;
  std::string error;
  const bool ok = AppendCaseDispatch(session.Resolve(fileName), static_cast<std::uint8_t>(fileType), *ps, log, warnings, error);
  // The reader's own error text goes ahead of the general outcome line, and is logged whenever
  // there is one.
  if (!error.empty()) AddMessageToLog(UTF8ToWide(error), true);
  AddMessageToLog(GetLogText(kCaseCommandsUnit, ok ? "KYS_Log_CaseLoadCompletedNoErrors" : "KYS_Log_CaseLoadIncompleteErrors"), true);
  if (ok) ps->SetModified(true);
  return ok;
}

int RobustSolutionCommand(TPowerSystem* model, bool consolidated) {
  if (!model) return -1;
  bool changed = false;
  RobustSolutionProcess(*model, changed, false, false, 1);  // answers the iterations
  // The iteration count and the changed flag are not used; the outcome is judged by the status the
  // solution left in the model.
  const int result = model->GetSolutionStatus();
  // A model named "A" gives lines that start "A: ", an unnamed one gives lines without a prefix.
  const std::u16string name = UTF8ToWide(model->GetModelName().empty() ? std::string() : model->GetModelName() + ": ");
  auto log = [&](const char* key) { AddMessageToLog(name + GetLogText(kCaseCommandsUnit, key), true); };
  // Three outcomes are told apart: 0 is solved, 20 is stopped by errors in the case, and every
  // other status is logged as not converged.
  if (result == 0) {
    log(consolidated ? "KYS_Log_SuccessfulRobustConsolidated" : "KYS_Log_SuccessfulRobustConsolPFSol");
    // A solution can converge at unrealistically low voltages, so success gets a second line when
    // a bus lies below the cutoff.
    if (model->AnyBusBelowLowVoltageCutoff(1)) AddMessageToLog(GetLogText(kCaseCommandsUnit, "KYS_Log_ButMayHaveConvergedLowVolt"), true);
  } else if (result == 20) {
    log(consolidated ? "KYS_Log_ConsolidatedPowerSysHasErrorsLog" : "KYS_Log_PowerSysHasErrorsBeforeRunning");
  } else {
    log(consolidated ? "KYS_Log_RobustConsolPFDidNotConverge" : "KYS_Log_RobustPowerFlowDidNotConverge");
  }
  return result;
}

bool SetAsReferenceCommand(TKyCaseSession& session) {
  TPowerSystem* ps = session.Case();
  if (!ps) return false;
  std::u16string text;
  // The message is stored as five captions; the suffix completes each key, and the parts are
  // joined by line breaks in this order.
  for (const char* part : {":1", ":2", ":3", ":4", ":5"}) {
    if (!text.empty()) text += u"\n";
    text += CaseCommandsMsg(std::string("KYS_Msg_ActionSetCaseStoresAsStarting") + part);
  }
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes) return false;
  ps->SetCTGReferenceState(false);
  return true;
}

bool RestoreReferenceCommand(TKyCaseSession& session) {
  TPowerSystem* ps = session.Case();
  if (!ps) return false;
  std::string error;
  // The error text is filled for the failing path only, where it is shown to the user as it
  // stands.
  if (ps->RestoreCTGReference(error)) return true;
  Tell(UTF8ToWide(error));
  return false;
}

bool ClearAllTransientStabilityDataCommand(TKyCaseSession& session) {
  TPowerSystem* ps = session.Case();
  // Without stability records the command ends before the question, so the user is not asked to
  // confirm an empty deletion.
  if (!ps || !ps->HasTSModelRecords()) return false;
  // The answer without a user is No here, while Set As Reference takes Yes, so an unattended run
  // deletes nothing.
  if (KyMessageDlg(CaseCommandsMsg("KYS_Msg_DeleteTSDataContinue:1") + u"\n" + CaseCommandsMsg("KYS_Msg_DeleteTSDataContinue:2"),
                   KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes)
    return false;
  ps->ClearTSModelRecords();
  ps->SetModified(true);
  return true;
}

bool CreateAreasFromIslandsCommand(TKyCaseSession& session) {
  TPowerSystem* ps = session.Case();
  if (!ps) return false;
  std::vector<TArea*> made;
  // The call can succeed and still make no area, so the list is tested too; otherwise an unchanged
  // case would be marked modified.
  if (!CreateNewAreasIfSpanningIslands(*ps, &made) || made.empty()) return false;  // logs the new areas
  ps->SetModified(true);
  return true;
}

TKyExternalSaveResult SaveExternalSystemCommand(TPowerSystem& ps, bool withTies, const TKySaveFileDialog& dialog) {
  bool any = false;
  // One external bus is enough, so the scan stops at the first. It comes before the dialog so that
  // no file name is asked for an empty system.
  for (const TBus* bus : ps.Buses())
    if (bus->IsExternal()) {
      any = true;
      break;
    }
  if (!any) {
    Tell(GetMsgText("EquivNew", "KYS_Msg_SubsystemEmpty"));
    return TKyExternalSaveResult::Empty;
  }
  std::string fileName = "Temp";
  std::uint8_t fileType = 0;
  // The dialog gets both values by reference and replaces the proposals. An empty function counts
  // as a cancel, since calling it would throw.
  if (!dialog || !dialog(fileName, fileType)) return TKyExternalSaveResult::Cancelled;
  std::string error;
  if (SaveExternalSystem(ps, fileName, fileType, withTies, error)) return TKyExternalSaveResult::Saved;
  KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  return TKyExternalSaveResult::Failed;
}

bool ExportObjectFieldsToTextFile(const TKyGenericDataModel& model, const std::string& fileName,
                                  const std::function<void(const std::string&)>& openFile) {
  // With an error code the existence check does not throw; a check that fails answers false, and
  // the write goes ahead without the question.
  std::error_code ec;
  if (std::filesystem::exists(fileName, ec) &&
      KyMessageDlg(GetMsgText("KyDataModel", "KYS_Msg_Fileexistsoverwrite"), KyDlgWarning, KyBtnYes | KyBtnNo, 0,
                   KyResultYes, false) != KyResultYes)
    return false;
  std::string error;
  if (!KyWriteObjectFieldDescriptions(model, fileName, error)) {
    KyShowMessageOK(UTF8ToWide(error));
    return false;
  }
  // The file is already written, so the answer does not affect the result. openFile may be empty,
  // and a Yes then opens nothing.
  if (KyMessageDlg(GetMsgText("KyDataModel", "KYS_Msg_Wouldyouliketoopenthisfilenow"), KyDlgConfirmation,
                   KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes &&
      openFile)
    openFile(fileName);
  return true;
}

bool SendObjectFieldsToSpreadsheet(const TKyGenericDataModel& model) {
  std::string text;
  for (const std::string& line : KyListObjectFieldDescriptions(model)) text += line + "\r\n";
  std::string error;
  if (KySpreadsheetSession().Send(0, text, std::vector<bool>(6, true), "ObjectFields", error)) return true;
  // A failure without a text is passed back silently, which keeps a cancelled send from raising a
  // message.
  if (!error.empty()) KyShowMessageOK(UTF8ToWide(error));
  return false;
}

}  // namespace ky
