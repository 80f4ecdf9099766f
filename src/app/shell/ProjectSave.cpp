// "Save As Project": the open case with what presents it packed into a project archive.
#include <filesystem>

#include "app/shell/CaseOnelines.h"
#include "app/shell/CaseSession.h"
#include "app/shell/ProjectFile.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUnit = "KyMain";

std::u16string Log(std::string_view key) { return GetLogText(kUnit, key); }
std::u16string Msg(std::string_view key) { return GetMsgText(kUnit, key); }
std::u16string Bare(const std::string& file) { return UTF8ToWide(fs::path(file).filename().string()); }

// Clears the flag on every way out.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

TKyCaseSession::TProjectSaveResult TKyCaseSession::SaveProject(const TKyProjectSaveRequest& request,
                                                               std::string& errorText) {
  errorText.clear();
  TPowerSystem* ps = Case();
  if (!ps || caseFileName_.empty()) {
    errorText = "The case has not been saved yet.";
    KyShowMessage(Msg("KYS_Msg_KYBCaseNotSavedYetNeedsSave") + u"\n" + Msg("KYS_Msg_TaskAborted"), false);
    return TProjectSaveResult::Refused;
  }
  TFlagScope mode(projectMode_);
  if (!ConfirmTimeStepChanges()) {
    errorText = "cancelled";
    return TProjectSaveResult::Cancelled;
  }
  const std::string project = Resolve(request.ProjectFile);
  std::error_code ec;
  // The old project is replaced only by a complete new archive, never deleted beforehand.
  if (fs::exists(project, ec) &&
      KyMessageDlg(Msg("KYS_Msg_TheProjectFileAlreadyExists:1") + UTF8ToWide(project) +
                       Msg("KYS_Msg_TheProjectFileAlreadyExists:2"),
                   KyDlgWarning, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes) {
    errorText = "cancelled";
    return TProjectSaveResult::Cancelled;
  }
  AddMessageToLog(Log("KYS_Log_SavingProjectFile") + UTF8ToWide(project) + u"...", true);

  std::vector<std::string> files;
  TKyProjectStartup startup;
  startup.HasCase = true;
  startup.CaseFile = caseFileName_;
  startup.TypeKeyword = ProjectCaseTypeWord(caseFileType_);
  AddArchiveFileOnce(caseFileName_, files);
  AddMessageToLog(Log("KYS_Log_AddedCase:1") + Bare(caseFileName_), true);
  // A named file of the project: added, with its line and log line, only once.
  auto addNamed = [&](const std::string& given, std::string_view logKey) {
    const std::string name(TrimBlankView(given));
    if (name.empty() || !AddArchiveFileOnce(Resolve(name), files)) return false;
    AddMessageToLog(Log(logKey) + UTF8ToWide(name), true);
    return true;
  };
  if (addNamed(request.EventScript, "KYS_Log_AddedScriptFile")) startup.ScriptFile = request.EventScript;
  if (addNamed(request.TemplateFile, "KYS_Log_AddedTemplateFile")) startup.TemplateFile = request.TemplateFile;
  for (const std::string& file : request.AuxFiles)
    if (addNamed(file, "KYS_Log_AddedAuxDataFile")) startup.DataFiles.push_back(file);
  if (IKyOnelineHost* host = KyOnelineHost()) {
    for (const std::string& file : host->CaseOnelineFiles()) {
      if (file.empty()) continue;  // a oneline without a file of its own
      const fs::path path(file);
      const std::string full = path.is_absolute() ? file : (fs::path(caseDirectory_) / path).string();
      if (!AddArchiveFileOnce(full, files)) continue;
      startup.OnelineFiles.push_back(full);
      AddMessageToLog(Log("KYS_Log_AddedOneline") + Bare(full), true);
    }
  }
  startup.AutoStart = request.AutoStart;
  for (const std::string& given : request.FurtherFiles) {
    const std::string file = Resolve(std::string(TrimBlankView(given)));
    if (!fs::is_regular_file(file, ec)) {
      KyShowMessage(Msg("KYS_Msg_FileNotLocatedNotAdded:1") + UTF8ToWide(given) + Msg("KYS_Msg_FileNotLocatedNotAdded:2") +
                        Msg("KYS_Msg_FileNotLocatedNotAdded:3"),
                    false);
      continue;
    }
    if (AddArchiveFileOnce(file, files)) AddMessageToLog(Log("KYS_Log_AddedFile") + UTF8ToWide(given), true);
  }

  const std::string script = (fs::path(currentFolder_) / KyProjectStartupScriptName).string();
  std::string writeError;
  if (!WriteFileSafely(script, ProjectStartupScriptText(startup), writeError)) {
    errorText = writeError;
    KyShowMessage(Msg("KYS_Msg_ErrorWhileTryingSaveArchive") + Msg("KYS_Msg_TaskAborted"), false);
    return TProjectSaveResult::Failed;
  }
  const std::u16string scriptName = UTF8ToWide(KyProjectStartupScriptName);
  if (AddArchiveFileOnce(script, files)) {
    AddMessageToLog(Log("KYS_Log_AddedInstallScript"), true);
  } else {
    std::u16string text;
    for (const char* part : {":1", "", ":2", ":3", "", ":4", ":5", "", ":6", ":7"})
      text += *part ? Msg(std::string("KYS_Msg_FailedAddInstallScript") + part) : scriptName;
    KyShowMessage(text, false);
    AddMessageToLog(Log("KYS_Log_FailedAddInstallScript:1") + scriptName + Log("KYS_Log_FailedAddInstallScript:2"), true);
  }
  AddMessageToLog(Log("KYS_Log_PerformingCompression"), true);
  if (!WriteProjectArchive(project, files, errorText)) {
    KyShowMessage(Msg("KYS_Msg_ProjectFileNotCreatedContact"), false);
    AddMessageToLog(Log("KYS_Log_ProjectSaveFailed"), true);
    AddMessageToLog(UTF8ToWide(errorText), true);
    return TProjectSaveResult::Failed;
  }
  AddMessageToLog(Log("KYS_Log_FinishedSavingProjectFile"), true);
  AddToHistory(project, 12);
  return TProjectSaveResult::Saved;
}

}  // namespace ky
