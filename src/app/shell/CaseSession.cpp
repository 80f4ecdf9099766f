#include "app/shell/CaseSession.h"

#include <filesystem>
#include <unistd.h>

#include "app/shell/AppModes.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "objects/FileTypeTable.h"
#include "objects/KyDataModelHolder.h"
#include "options/EnvironmentOptions.h"
#include "script/ScriptAction.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUnit = "KyMain";

std::u16string Log(std::string_view key) { return GetLogText(kUnit, key); }
std::u16string Msg(std::string_view key) { return GetMsgText(kUnit, key); }

bool IsRawType(std::uint8_t type) {
  for (int code : {2, 3, 4, 5, 6, 7, 24, 26, 36, 40, 48})
    if (type == code) return true;
  return false;
}

std::string CurrentWorkingFolder() {
  std::error_code ec;
  const fs::path path = fs::current_path(ec);
  return ec ? std::string(".") : path.string();
}

// True when the file exists and the program may not write it.
bool IsReadOnlyFile(const std::string& fileName) {
  std::error_code ec;
  if (!fs::exists(fileName, ec)) return false;
  return ::access(fileName.c_str(), W_OK) != 0;
}

std::string UpperExtension(const std::string& fileName) {
  return AsciiUpperText(fs::path(fileName).extension().string());
}

}  // namespace

std::optional<std::uint8_t> SaveTypeOfKeyword(std::string_view keyword) { return KyParseSaveFileType(keyword); }

std::string ProposedSaveAsName(const std::string& fileName) {
  if (TrimBlankView(fileName).empty()) return "newcase";
  const fs::path path(fileName);
  if (!path.has_extension()) return fileName;
  fs::path proposed = path;
  proposed.replace_filename(path.stem().string() + "_copy" + path.extension().string());
  return proposed.string();
}

std::string SaveNameByExtensionRule(const std::string& typed, std::uint8_t chosenType) {
  const TKyFileTypeRec* rec = KyFileTypeRec(chosenType);
  const std::string wanted = rec && rec->Extension != ".*" ? std::string(rec->Extension) : std::string();
  fs::path path(typed);
  const std::string extension = AsciiUpperText(TrimBlankView(path.extension().string()));
  if (wanted.empty() || AsciiSameText(extension, wanted)) return typed;
  if (extension.empty() || KyFileTypeFromExtension(extension)) {
    path.replace_extension(wanted);
    return path.string();
  }
  return typed;  // an extension of no case type is kept as typed
}

std::string SaveFileNameForType(const std::string& fileName, std::uint8_t fileType) {
  std::string extension = ".kyb";
  if (IsRawType(fileType)) extension = ".raw";
  else if (fileType == 8 || fileType == 30 || fileType == 31 || fileType == 46) extension = ".epc";
  else if (fileType == 9) extension = ".cf";
  else if (fileType == 35) extension = ".net";
  else if (fileType == 17 || fileType == 41 || fileType == 42) extension = ".aux";
  fs::path path(fileName);
  path.replace_extension(extension);
  return path.string();
}

TKyCaseSession::TKyCaseSession(TKyAppModes& modes, TKyRegistry* registry)
    : modes_(modes), registry_(registry), currentFolder_(CurrentWorkingFolder()), startDirectory_(currentFolder_) {
  if (registry_) history_.Load(*registry_);
}

bool TKyCaseSession::SetCurrentFolder(const std::string& folder) {
  std::error_code ec;
  const fs::path path = fs::path(Resolve(folder));
  if (folder.empty() || !fs::is_directory(path, ec)) return false;
  currentFolder_ = fs::weakly_canonical(path, ec).string();
  if (ec) currentFolder_ = path.string();
  return true;
}

std::string TKyCaseSession::Resolve(const std::string& fileName) const {
  const fs::path path(fileName);
  if (fileName.empty() || path.is_absolute()) return fileName;
  return (fs::path(currentFolder_) / path).lexically_normal().string();
}

TPowerSystem* TKyCaseSession::Case() const { return GetPowerSystem(); }

void TKyCaseSession::AddToHistory(const std::string& fileName, std::uint8_t kind) {
  history_.Add(fileName, kind);
  if (registry_) history_.Save(*registry_);
}

bool TKyCaseSession::ConfirmCaseRelease() {
  TPowerSystem* ps = Case();
  if (!ps || !ps->GetModified() || !interactive_ || RemotixServerMode.load()) return true;
  const std::u16string name = caseFileName_.empty() ? u"" : UTF8ToWide(fs::path(caseFileName_).filename().string());
  const int answer = KyMessageDlg(Msg("KYS_Msg_SaveModifiedCase:1") + name + Msg("KYS_Msg_SaveModifiedCase:2"),
                                  KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultCancel, false);
  if (answer == KyResultNo) return true;
  if (answer != KyResultYes) return false;
  std::string error;
  if (caseFileName_.empty()) return false;  // nowhere to save without a name: keep the case
  return SaveCurrentCase(std::string(), error);
}

bool TKyCaseSession::OpenCaseFile(const std::string& fileName, std::uint8_t fileType, bool unattended,
                                  std::string& errorText) {
  errorText.clear();
  if (!unattended && !ConfirmCaseRelease()) {
    errorText = "cancelled";
    return false;
  }
  std::uint8_t type = fileType;
  for (int code : {0, 10, 13, 14, 15, 23, 25, 27, 33, 38, 43, 44})
    if (type == code) type = 0;
  const std::string path = Resolve(fileName);
  AddMessageToLog(Log("KYS_Log_OpeningCase") + UTF8ToWide(path), true);
  AddToHistory(path, type);
  // An auxiliary file is read into a new case in Edit mode.
  if (type == 17) modes_.EnterEditMode();
  TCaseOpenRequest request;
  request.FileName = path;
  request.FileType = type;
  request.ResetOptions = true;
  TCaseOpenResult result;
  if (!OpenCaseDispatch(request, result)) {
    const std::u16string text = CaseReadResultText(result.Code);
    AddMessageToLog(text, true);
    if (!result.ErrorText.empty()) AddMessageToLog(UTF8ToWide(result.ErrorText), true);
    if (!unattended) KyMessageDlg(text, KyDlgCustom, KyBtnOK, 0, KyResultOK, false);
    errorText = WideToUTF8(text) + (result.ErrorText.empty() ? std::string() : ": " + result.ErrorText);
    return false;
  }
  caseFileName_ = path;
  caseFileType_ = type;
  saveFileType_ = 0;
  caseDirectory_ = fs::path(path).parent_path().string();
  startDirectory_ = caseDirectory_.empty() ? currentFolder_ : caseDirectory_;
  if (result.Case) result.Case->SetModified(false);
  return true;
}

bool TKyCaseSession::NewCase() {
  if (!ConfirmCaseRelease()) return false;
  StartNewEmptyCase();
  caseFileName_.clear();
  caseFileType_ = 0;
  saveFileType_ = 0;
  return true;
}

bool TKyCaseSession::CloseCase() {
  if (!ConfirmCaseRelease()) return false;
  FreeModelAt(KyFullCaseSlot);
  caseFileName_.clear();
  caseFileType_ = 0;
  return true;
}

bool TKyCaseSession::SaveCurrentCase(const std::string& fileName, std::string& errorText) {
  errorText.clear();
  TPowerSystem* ps = Case();
  if (!ps) {
    errorText = "No case is open.";
    return false;
  }
  const std::string name = Resolve(fileName.empty() ? caseFileName_ : fileName);
  if (name.empty()) {
    errorText = "The case has no file name.";
    return false;
  }
  if (IsReadOnlyFile(name)) {
    errorText = "Cannot save to file " + name + " -- File is marked as read-only";
    KyMessageDlg(UTF8ToWide(errorText), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  std::uint8_t type = saveFileType_;
  std::error_code ec;
  const bool archive = IsNativeCaseFileType(type) && TTesEnvironmentOptions::getSEOArchiveKYBFileChecked() &&
                       fs::is_regular_file(name, ec);
  AddMessageToLog(Log("KYS_Log_BeginningSaveCase") + UTF8ToWide(name), true);
  // With archiving the new case is written beside the old one first; the old one becomes
  // an archive only once the new one is complete.
  const std::string target = archive ? name + ".saving" : name;
  if (!SaveCaseFile(type, target, *ps, &errorText)) {
    if (archive) fs::remove(target, ec);
    return false;
  }
  if (archive) {
    ArchiveCaseFile(name, TTesEnvironmentOptions::getSEOArchiveFileDelim(), TTesEnvironmentOptions::getSEOMaxArchiveFileNum(),
                    nullptr);
    fs::rename(target, name, ec);
    if (ec) {
      errorText = "The case was written to " + target + " but could not be renamed to " + name + ": " + ec.message();
      return false;
    }
  }
  if (type != 1) ps->SetModified(false);
  return true;
}

bool TKyCaseSession::SaveCaseAs(const std::string& fileName, std::uint8_t fileType, std::string& errorText) {
  const std::uint8_t oldType = saveFileType_;
  saveFileType_ = fileType;
  const std::string name = Resolve(fileName);
  if (!SaveCurrentCase(name, errorText) || fileType == 1) {
    saveFileType_ = oldType;
    return false;
  }
  caseFileName_ = name;
  caseFileType_ = IsNativeCaseFileType(fileType) ? 0 : fileType;
  caseDirectory_ = fs::path(name).parent_path().string();
  AddToHistory(name, IsRawType(fileType) ? std::uint8_t{2} : fileType);
  return true;
}

TKyCaseSession::TSaveAsResult TKyCaseSession::AskSaveCaseAs(const TSaveAsDialog& dialog, std::string& errorText) {
  errorText.clear();
  std::string name = ProposedSaveAsName(caseFileName_);
  std::uint8_t type = 0;
  if (!dialog || !dialog(name, type)) return TSaveAsResult::Cancelled;
  name = Resolve(SaveNameByExtensionRule(name, type));
  std::error_code ec;
  if (fs::exists(name, ec)) {
    KyMessageDlg(Msg("KYS_Msg_FileAlreadyExists:1") + UTF8ToWide(name) + Msg("KYS_Msg_FileAlreadyExists:2"),
                 KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
    return TSaveAsResult::Refused;
  }
  return SaveCaseAs(name, type, errorText) ? TSaveAsResult::Saved : TSaveAsResult::Failed;
}

std::string TKyCaseSession::OpenCaseForAutomation(const std::string& fileName) {
  const std::string failed = WideToUTF8(Msg("KYS_Msg_ErrorsHaveOccurredCaseNotLoaded"));
  const std::string path = Resolve(fileName);
  std::error_code ec;
  const std::string extension = UpperExtension(path);
  if (!fs::is_regular_file(path, ec) || (extension != ".KYB" && extension != ".RAW")) return failed;
  std::string error;
  if (!OpenCaseFile(path, extension == ".RAW" ? 2 : 0, true, error)) return failed;
  return {};
}

std::string TKyCaseSession::CloseCaseForAutomation() {
  FreeModelAt(KyFullCaseSlot);
  caseFileName_.clear();
  caseFileType_ = 0;
  return {};
}

std::string TKyCaseSession::SaveCaseForAutomation(const std::string& fileName, const std::string& typeKeyword) {
  const std::optional<std::uint8_t> type = SaveTypeOfKeyword(typeKeyword.empty() ? "KYB" : typeKeyword);
  if (!type) return WideToUTF8(Msg("KYS_Msg_InvalidFileTypeSpecNotSaved"));
  const std::string name = SaveFileNameForType(Resolve(fileName), *type);
  if (IsReadOnlyFile(name))
    return WideToUTF8(Msg("KYS_Msg_FileIsReadOnly:1")) + name + WideToUTF8(Msg("KYS_Msg_FileIsReadOnly:2"));
  TPowerSystem* ps = Case();
  if (!ps) return "No case is open.";
  AddMessageToLog(Log("KYS_Log_BeginningSaveCase") + UTF8ToWide(name), true);
  std::uint8_t fileType = *type;
  std::string error;
  if (!SaveCaseFile(fileType, name, *ps, &error))
    return WideToUTF8(Msg("KYS_Msg_ErrorOccurredWhileSaving:1")) + name +
           WideToUTF8(Msg("KYS_Msg_ErrorOccurredWhileSaving:2"));
  ps->SetModified(false);
  return {};
}

bool TKyCaseSession::AutoSave() {
  if (modes_.Mode() != 0 || !Case()) return false;
  const std::string name = (fs::path(startDirectory_.empty() ? currentFolder_ : startDirectory_) / "autosave.kyb").string();
  const std::uint8_t keptSaveType = saveFileType_;
  const bool wasModified = Case()->GetModified();
  saveFileType_ = 0;
  std::string error;
  const bool ok = SaveCurrentCase(name, error);
  saveFileType_ = keptSaveType;
  // The auto-save is no save of the user's file: the case stays modified.
  Case()->SetModified(wasModified);
  if (!ok) AddMessageToLog(UTF8ToWide(error), true);
  return ok;
}

}  // namespace ky
