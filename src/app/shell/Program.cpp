#include "app/shell/Program.h"

#include <filesystem>

#include "files/AuxFileLoader.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "case/PowerSystem.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ScriptRunner.h"
#include "script/CommandLineFile.h"
#include "script/ScriptAction.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

TKyProgram* gProgram = nullptr;

void ProgramMessageHandler(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
  if (gProgram) gProgram->HandleMessage(message, wParam, lParam);
}

bool IsSwitch(const std::string& argument, std::string_view name) {
  return argument.size() == name.size() + 1 && (argument[0] == '-' || argument[0] == '/') &&
         AsciiSameText(std::string_view(argument).substr(1), name);
}

}  // namespace

TKyProgram::TKyProgram(TKyRegistry* registry) : session_(modes_, registry), server_(session_) {
  gProgram = this;
  SetMainWindowMessageHandler(&ProgramMessageHandler);
}

TKyProgram::~TKyProgram() {
  SetMainWindowMessageHandler(nullptr);
  if (gProgram == this) gProgram = nullptr;
}

TKyProgram* TKyProgram::Current() { return gProgram; }

void TKyProgram::HandleMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
  if (modes_.HandleMessage(message)) return;
  if (message == KyMsgNewEmptyCase) {
    StartNewEmptyCase();
    return;
  }
  if (forwarder_) forwarder_(message, wParam, lParam);
}

TKyStartKind StartKindOf(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (IsSwitch(argument, "REGSERVER")) return TKyStartKind::RegisterServer;
    if (IsSwitch(argument, "UNREGSERVER")) return TKyStartKind::UnregisterServer;
  }
  if (!arguments.empty() && arguments[0] == "-Embedding") return TKyStartKind::Embedding;
  return TKyStartKind::User;
}

int RunCommandLineWithoutWindow(TKyProgram& program, const std::vector<std::string>& arguments, IKyLogSink* log,
                                std::string& errorText, std::string* fileName) {
  errorText.clear();
  const std::optional<TCommandLineFile> file = AssembleCommandLineFile(arguments);
  if (!file) return 0;
  if (fileName) *fileName = file->FileName;
  const std::string path = program.Session().Resolve(file->FileName);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    errorText = "The file \"" + file->FileName + "\" does not exist.";
    return 1;
  }
  ClearScriptRunEnd();
  if (file->Auxiliary) {
    program.Session().NewCase();
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    const TScriptFolderScope folder(std::filesystem::path(path).parent_path().string());
    const bool ok = LoadAuxFile(path, model, KyAuxFileKindAux, log, errorText);
    ClearScriptRunEnd();
    return ok ? 0 : 1;
  }
  // A case meant for the real-time study asks whether its onelines are wanted; any other
  // case opens without them (a project opens the onelines its start-up script lists).
  bool onelines = false;
  if (std::filesystem::path(arguments[0]).filename().string().find("_RT_") != std::string::npos)
    onelines = KyMessageDlg(GetMsgText("KyMain", "KYS_Msg_WouldLikeOpenOnelineAssociated"), KyDlgConfirmation,
                            KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultNo, false) == KyResultYes;
  onelines = onelines && (file->FileType == 0 || file->FileType == 12);
  std::string error;
  if (!program.Session().OpenCaseFile(path, file->FileType, !onelines, error)) {
    errorText = "The case \"" + file->FileName + "\" could not be opened: " + error;
    return 1;
  }
  return 0;
}

}  // namespace ky
