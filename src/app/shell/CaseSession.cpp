#include "app/shell/CaseSession.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "app/shell/AppModes.h"
#include "app/shell/CaseOnelines.h"
#include "app/shell/CaseTemplate.h"
#include "app/shell/ProjectFile.h"
#include "analysis/contingency/CTGPTIFiles.h"
#include "analysis/contingency/CTGTextFile.h"
#include "case/CTGSet.h"
#include "analysis/timestep/TimeStepRun.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimeStepFormMode.h"
#include "analysis/timestep/TimeStepRunControl.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "files/CaseInitialScript.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/ProgramTitle.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/expressions/BGCalculatedField.h"
#include "grids/expressions/CustomExpression.h"
#include "grids/filters/FilterList.h"
#include "objects/FileTypeTable.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyDataObject.h"
#include "objects/SupplementalData.h"
#include "oneline/CustomColors.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/options/CriteriaSets.h"
#include "oneline/busview/BusViewOptionSets.h"
#include "oneline/options/DisplayOptionSets.h"
#include "oneline/geography/GeoDataViewOptions.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "objects/KyCaseInUse.h"
#include "objects/KyDataModelHolder.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"
#include "powerflow/SolvePowerFlow.h"
#include "files/AuxFileLoader.h"
#include "script/ScriptAction.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCaseSessionUnit = "KyMain";
// The RAW file type that reads every revision, telling it from the file.
constexpr std::uint8_t kPlainRawFileType = 2;

std::u16string Log(std::string_view key) { return GetLogText(kCaseSessionUnit, key); }
std::u16string CaseSessionMsg(std::string_view key) { return GetMsgText(kCaseSessionUnit, key); }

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

// A save as never overwrites a file: true, with the user told, when the file exists.
bool RefuseExistingFile(const std::string& fileName) {
  std::error_code ec;
  if (!fs::exists(fileName, ec)) return false;
  KyMessageDlg(CaseSessionMsg("KYS_Msg_FileAlreadyExists:1") + UTF8ToWide(fileName) + CaseSessionMsg("KYS_Msg_FileAlreadyExists:2"),
               KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
  return true;
}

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
  if (KyIsPtiRawDataFileType(fileType)) extension = ".raw";
  else if (fileType == 8 || fileType == 30 || fileType == 31 || fileType == 46) extension = ".epc";
  else if (fileType == 9) extension = ".cf";
  else if (fileType == 35) extension = ".net";
  else if (IsAuxCaseFileType(fileType)) extension = ".aux";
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
  const int answer = KyMessageDlg(CaseSessionMsg("KYS_Msg_SaveModifiedCase:1") + name + CaseSessionMsg("KYS_Msg_SaveModifiedCase:2"),
                                  KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultCancel, false);
  if (answer == KyResultNo) return true;
  if (answer != KyResultYes) return false;
  std::string error;
  if (caseFileName_.empty() || !OwnNameSaveType()) {
    // Nowhere to save it under its own name: a native file name is asked; without a dialog,
    // or when it is cancelled, the case stays.
    if (!releaseSaveAs_) {
      AddMessageToLog(u"The case was not saved: it needs a native case file name (Save Case As).", true);
      return false;
    }
    // The name proposed is a native case file's.
    const TSaveAsDialog native = [this](std::string& fileName, std::uint8_t& fileType) {
      if (!fileName.empty()) fileName = fs::path(fileName).replace_extension(".kyb").string();
      fileType = 0;
      return releaseSaveAs_(fileName, fileType);
    };
    const TSaveAsResult saved = AskSaveCaseAs(native, error);
    if (saved == TSaveAsResult::Failed && !error.empty()) AddMessageToLog(UTF8ToWide(error), true);
    return saved == TSaveAsResult::Saved;
  }
  const bool saved = SaveCurrentCase(std::string(), error);
  if (!saved && !error.empty() && error != "cancelled") AddMessageToLog(UTF8ToWide(error), true);
  return saved;
}

std::optional<std::uint8_t> TKyCaseSession::OwnNameSaveType() const {
  if (caseFileType_ == 0) return saveFileType_;
  // An auxiliary file may hold script sections and data the case does not keep: a save of the
  // case's records under its name would lose them, so it goes under a native name instead.
  if (IsAuxCaseFileType(caseFileType_)) return std::nullopt;
  const std::vector<std::uint8_t> writable = WritableCaseFileTypes();
  if (std::find(writable.begin(), writable.end(), caseFileType_) != writable.end()) return caseFileType_;
  return std::nullopt;
}

bool TKyCaseSession::OpenCaseFile(const std::string& fileName, std::uint8_t fileType, bool unattended,
                                  std::string& errorText) {
  TKyOpenCaseRequest request;
  request.FileName = fileName;
  request.FileType = fileType;
  request.Unattended = unattended;
  return OpenCase(request, errorText);
}

bool TKyCaseSession::OpenCase(const TKyOpenCaseRequest& request, std::string& errorText) {
  errorText.clear();
  openedIncomplete_ = false;
  if (RefusedWhileCaseInUse(errorText, !request.Unattended)) return false;
  // Every version of the standard native case opens as the native case.
  const std::uint8_t type =
      NativeCaseFormOfFileType(request.FileType) == TNativeCaseForm::Standard ? std::uint8_t{0} : request.FileType;
  const std::string path = Resolve(request.FileName);
  if (type == 1) return ApplyTemplate(path, errorText);
  if (type == 12) return OpenProject(path, request.Unattended, errorText);
  if (RefusedWhileTestRuns(errorText)) return false;
  if (!request.Unattended && !ConfirmCaseRelease()) {
    errorText = "cancelled";
    return false;
  }
  // A project's case: its opening asked before the project's files were extracted.
  if (!projectMode_ && !ConfirmTimeStepChanges()) {
    errorText = "cancelled";
    return false;
  }
  AddMessageToLog(Log("KYS_Log_OpeningCase") + UTF8ToWide(path), true);
  // An auxiliary file is read into a new case in Edit mode.
  if (type == 17) modes_.EnterEditMode();
  if (IKyOnelineHost* host = KyOnelineHost()) host->FreeArrangement();
  TCaseOpenRequest open;
  open.FileName = path;
  open.FileType = type;
  open.ResetOptions = true;
  // The file goes into the recent cases before it is read, so that one that could not be
  // read is there to be chosen again (a file on a drive that was not there yet).
  if (!projectMode_) AddToHistory(path, type);
  TCaseOpenResult result;
  if (!OpenCaseDispatch(open, result)) {
    const std::u16string text = CaseReadResultText(result.Code);
    AddMessageToLog(text, true);
    if (!result.ErrorText.empty()) AddMessageToLog(UTF8ToWide(result.ErrorText), true);
    if (!request.Unattended) KyMessageDlg(text, KyDlgCustom, KyBtnOK, 0, KyResultOK, false);
    // The reader's reason in place of the general words, then what became of the case.
    if (result.ErrorText.empty()) {
      errorText = WideToUTF8(text);
    } else {
      errorText = "The case file could not be read: " + result.ErrorText;
      if (errorText.back() != '.') errorText += '.';
      errorText += " The present case is kept.";
    }
    return false;
  }
  caseFileName_ = path;
  previousCaseFileName_ = path;
  caseFileType_ = type;
  // A RAW file read by its own revision is saved under its name in that revision (or the
  // nearest one the program writes).
  if (type == kPlainRawFileType)
    if (const int revision = RawRevisionOfFile(path); revision > 0)
      caseFileType_ = static_cast<std::uint8_t>(RawFileTypeWritingRevision(revision));
  saveFileType_ = 0;
  caseDirectory_ = fs::path(path).parent_path().string();
  startDirectory_ = caseDirectory_.empty() ? currentFolder_ : caseDirectory_;
  StartSimulationClock();
  TPowerSystem& ps = *result.Case;
  // The main oneline is the one the case names, else the one named after the case file.
  if (!request.Unattended && TTesEnvironmentOptions::getMainOneLineFile().empty())
    TTesEnvironmentOptions::setMainOneLineFile(UTF8ToWide(fs::path(path).stem().string() + ".kyd"));
  // A case with validation errors stays in Edit mode, and its companion file is not loaded.
  const bool errors = modes_.ValidateCase(ps).Errors > 0;
  if (errors) {
    if (!request.Unattended && modes_.Mode() == 1)
      KyMessageDlg(CaseSessionMsg("KYS_Msg_CaseHasValidationErrors"), KyDlgCustom, KyBtnOK, 0, KyResultOK, false);
    modes_.EnterEditMode();
    TTesEnvironmentOptions::setSEOAuxiliaryFile(std::string());
  } else if (!TTesEnvironmentOptions::getSEODoNotAutoLoadAuxilaryFile()) {
    const std::string companion = TTesEnvironmentOptions::getSEOAuxiliaryFile();
    LoadCompanionFile(companion.empty() ? path : Resolve(companion));
  } else {
    TTesEnvironmentOptions::setSEOAuxiliaryFile(std::string());
  }
  // A case opened in Run mode is solved at once when the options ask for it.
  if (!errors && modes_.Mode() == 1 && TTesEnvironmentOptions::getAutoSolveOnLoad()) SolvePowerFlow(ps);
  const bool onelinesRead = OpenCaseOnelines(request, !request.Unattended || projectOpenedByCommand_);
  std::error_code ec;
  if (request.Unattended && !request.ScriptFile.empty() && fs::is_regular_file(Resolve(request.ScriptFile), ec))
    scriptFileName_ = Resolve(request.ScriptFile);
  if (request.Unattended) {
    for (const std::string& dataFile : request.DataFiles) {
      const std::string name = Resolve(dataFile);
      if (!fs::is_regular_file(name, ec)) continue;
      TKyGenericDataModel* model = &ps;
      std::string error;
      if (!LoadAuxFile(name, model, KyAuxFileKindAux, nullptr, error)) AddMessageToLog(UTF8ToWide(error), true);
    }
  }
  LoadTimeStepData();
  ps.SetModified(false);
  if (!onelinesRead) {
    // A oneline of the case that cannot be read gives the case up again.
    ReleaseCase();
    errorText = "A oneline of the case could not be read.";
    return false;
  }
  // A case read with records left out stays open; an open nobody watches (a script, a
  // client, the command line) failed.
  if (request.Unattended && result.Warnings > 0) {
    openedIncomplete_ = true;
    errorText = IncompleteCaseText(path, result.Warnings);
    return false;
  }
  return true;
}

bool TKyCaseSession::OpenProject(const std::string& path, bool unattended, std::string& errorText) {
  // The project's case replaces the present one: a modified case is offered for saving and
  // unsaved time-step results are confirmed first, before the project's files are extracted
  // over those beside it. What a time-step run alone changed is not asked about as a case
  // change (the run keeps it with its time data).
  if (RefusedWhileTestRuns(errorText)) return false;
  if ((!unattended && !ConfirmCaseRelease()) || !ConfirmTimeStepChanges()) {
    errorText = "cancelled";
    return false;
  }
  projectMode_ = true;
  projectOpenedByCommand_ = !unattended;
  const bool ok = OpenProjectFile(path, errorText);
  if (ok) {
    AddMessageToLog(Log("KYS_Log_ProjectFileReadSuccessfully:1") + UTF8ToWide(path) +
                        Log("KYS_Log_ProjectFileReadSuccessfully:2"),
                    true);
    AddToHistory(path, 12);
    // A project that asks to start does so in Run mode with the case's auto-start on.
    if (projectAutoStart_ && Case() && !TTesEnvironmentOptions::getAutoStart()) {
      TTesEnvironmentOptions::setAutoStart(true);
      if (modes_.Mode() != 1) modes_.EnterRunMode();
    }
  } else {
    AddMessageToLog(Log("KYS_Log_ReadingProjFileTerminatedError"), true);
  }
  projectOpenedByCommand_ = false;
  projectMode_ = false;
  return ok;
}

bool TKyCaseSession::OpenProjectFile(const std::string& fileName, std::string& errorText) {
  errorText.clear();
  projectAutoStart_ = false;
  const std::string path = Resolve(fileName);
  const std::u16string name = UTF8ToWide(path);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    errorText = "The project file " + path + " does not exist.";
    KyShowMessage(CaseSessionMsg("KYS_Msg_ProjectKYPSpecDoesNotExist:1") + name + CaseSessionMsg("KYS_Msg_ProjectKYPSpecDoesNotExist:2"), false);
    return false;
  }
  AddMessageToLog(Log("KYS_Log_BeginningToProcessProjectFile") + name, true);
  const std::string folder = fs::path(path).parent_path().string();
  std::string startupScript;
  std::vector<std::string> entries, kept;
  switch (ExtractProjectArchive(path, folder, startupScript, errorText, &entries, &kept)) {
    case TKyProjectExtract::OK: break;
    case TKyProjectExtract::Missing:
    case TKyProjectExtract::Empty:
      KyShowMessage(CaseSessionMsg("KYS_Msg_ArchiveSpecIsEmptyTryAgain"), false);
      return false;
    case TKyProjectExtract::Damaged:
      AddMessageToLog(UTF8ToWide(errorText), true);  // which entry
      KyShowMessage(CaseSessionMsg("KYS_Msg_ArchiveHasErrorNotUnzipped:1") + name + CaseSessionMsg("KYS_Msg_ArchiveHasErrorNotUnzipped:2"), false);
      return false;
    case TKyProjectExtract::NoStartupScript:
      KyShowMessage(CaseSessionMsg("KYS_Msg_ValidProjectsMustContainFile:1") + UTF8ToWide(KyProjectStartupScriptName) + u" " +
                        CaseSessionMsg("KYS_Msg_ValidProjectsMustContainFile:3"),
                    false);
      return false;
    case TKyProjectExtract::ExtractFailed:
      KyShowMessage(CaseSessionMsg("KYS_Msg_ProblemEncounteredExtraction:1") + name + CaseSessionMsg("KYS_Msg_ProblemEncounteredExtraction:2"),
                    false);
      return false;
  }
  for (const std::string& workbook : kept)
    AddMessageToLog(u"The workbook " + UTF8ToWide((fs::path(folder) / workbook).string()) +
                        u" differs from the project's copy (it holds a run's scores) and was kept.",
                    true);
  scriptFileName_ = startupScript;
  TKyProjectStartup startup;
  if (!ReadProjectStartupScript(startupScript, startup, errorText)) {
    AddMessageToLog(UTF8ToWide(errorText), true);
    scriptFileName_.clear();
    return false;
  }
  // A project that lacks what it names, or brings time data that would be refused, is refused
  // before its case replaces the open one.
  if (!CheckProjectContents(path, folder, entries, startup, errorText)) {
    AddMessageToLog(UTF8ToWide(errorText), true);
    KyShowMessage(UTF8ToWide(errorText), false);
    scriptFileName_.clear();
    return false;
  }
  projectAutoStart_ = startup.AutoStart;
  bool ok = true;
  if (startup.HasCase) {
    // Every name of the script is a file of the project's folder.
    auto inFolder = [&](const std::string& bare) { return bare.empty() ? bare : (fs::path(folder) / bare).string(); };
    TKyOpenCaseRequest request;
    request.FileName = inFolder(startup.CaseFile);
    request.FileType = ProjectCaseTypeOfKeyword(startup.TypeKeyword);
    request.Unattended = true;
    request.ScriptFile = inFolder(startup.ScriptFile);
    for (const std::string& file : startup.OnelineFiles) request.OnelineFiles.push_back(inFolder(file));
    for (const std::string& file : startup.DataFiles) request.DataFiles.push_back(inFolder(file));
    ok = OpenCase(request, errorText);
  }
  if (AsciiSameText(scriptFileName_, startupScript)) scriptFileName_.clear();
  return ok;
}

bool TKyCaseSession::ApplyTemplate(const std::string& path, std::string& errorText) {
  caseFileType_ = 0;
  if (KyMessageDlg(CaseSessionMsg("KYS_Msg_ApplyTemplateToCase"), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) !=
      KyResultYes)
    return true;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    errorText = "The template " + path + " does not exist.";
    AddMessageToLog(UTF8ToWide(errorText), true);
    return false;
  }
  // A template without a case gives a new case its settings.
  if (!Case()) {
    StartNewEmptyCase();
    caseFileName_.clear();
    saveFileType_ = 0;
    StartSimulationClock();
  }
  if (!ApplyTemplateFile(path, *Case(), errorText)) {
    AddMessageToLog(UTF8ToWide(errorText), true);
    return false;
  }
  return true;
}

void TKyCaseSession::StartSimulationClock() {
  const long double start = TTesSimulationOptions::getStartTime();
  const long double days = std::floor(start / 86400.0L);
  std::string message;
  TTesSimulationOptions::setCurrentTime(start - days * 86400.0L, message);
  const int day = static_cast<int>((TTesSimulationOptions::getStartDay() + static_cast<long long>(days)) % 7 + 7) % 7;
  TTesSimulationOptions::setCurrentDay(day, message);
  simulationStatus_ = 1;
}

void TKyCaseSession::LoadCompanionFile(const std::string& name) {
  TPowerSystem* ps = Case();
  if (!ps) return;
  if (UpperExtension(name) == ".AUX") {
    // An auxiliary case file is not read a second time as its own companion.
    if (name == caseFileName_) return;
    AddMessageToLog(Log("KYS_Log_AutoLoadAuxFile") + UTF8ToWide(name), true);
    TKyGenericDataModel* model = ps;
    std::string error;
    if (!LoadAuxFile(name, model, KyAuxFileKindAux, nullptr, error)) AddMessageToLog(UTF8ToWide(error), true);
    AddMessageToLog(Log("KYS_Log_AutoLoadComplete"), true);
    TTesEnvironmentOptions::setSEOAuxiliaryFile(name);
    TTesEnvironmentOptions::setSEODoNotAutoLoadAuxilaryFile(false);
    return;
  }
  // Otherwise the contingency file beside the case, when there is one.
  const std::string contingencies = fs::path(name).replace_extension(".ctg").string();
  std::error_code ec;
  if (fs::is_regular_file(contingencies, ec)) ReadContingencyTextFile(*ps, contingencies, false);
}

bool TKyCaseSession::OpenCaseOnelines(const TKyOpenCaseRequest& request, bool interactive) {
  IKyOnelineHost* host = KyOnelineHost();
  if (!host) return true;
  const TKyOnelineOpenSettings& settings = onelineSettings_;
  auto noOneline = [&] {
    TTesEnvironmentOptions::setMainOneLineFile(u"");
    if (settings.NoOnelineDefaultDisplay == 1) host->OpenBusesDisplay();
  };
  if (host->HasPendingArrangement()) {
    if (!interactive) return true;
    if (settings.OpenOnelineDiagrams)
      host->ReopenArrangement(caseDirectory_);
    else
      noOneline();
    return true;
  }
  bool opened = false;
  bool read = true;
  auto open = [&](const std::string& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    const IKyOnelineHost::TOpenResult result = host->OpenOneline(file);
    // A window whose file could not be read still stands (and gives the case up later).
    if (result == IKyOnelineHost::TOpenResult::NotRead) read = false;
    return result != IKyOnelineHost::TOpenResult::Unrecognised;
  };
  auto inCaseFolder = [&](const std::u16string& name) { return (fs::path(caseDirectory_) / WideToUTF8(name)).string(); };
  if (request.Unattended && !request.OnelineFiles.empty() && settings.OpenOnelineDiagrams) {
    TTesEnvironmentOptions::setMainOneLineFile(u"");
    for (const std::string& file : request.OnelineFiles)
      if (open(Resolve(file)) && TTesEnvironmentOptions::getMainOneLineFile().empty()) {
        TTesEnvironmentOptions::setMainOneLineFile(UTF8ToWide(file));
        opened = true;
      }
  } else if (interactive && settings.OpenOnelineDiagrams) {
    const std::u16string main = TTesEnvironmentOptions::getMainOneLineFile();
    if (!main.empty()) opened = open(inCaseFolder(main));
  }
  if (interactive && !opened) {
    const std::u16string fallback = TTesEnvironmentOptions::getDefaultOnelineFile();
    if (settings.OpenOnelineDiagrams && TTesEnvironmentOptions::getUseDefaultOneline() &&
        !TrimBlankView(WideToUTF8(fallback)).empty() && open(inCaseFolder(fallback))) {
      TTesEnvironmentOptions::setMainOneLineFile(fallback);
      return read;
    }
    noOneline();
  }
  return read;
}

void TKyCaseSession::LoadTimeStepData() {
  TPowerSystem* ps = Case();
  if (!ps || !TTesSimulationOptions::getTSBFileAutoLoad()) return;
  const std::string name = TTesSimulationOptions::getTSBFileDefault();
  if (TrimBlankView(name).empty()) return;
  // A default that is not where it names is taken from the case's folder, and becomes the
  // default.
  std::error_code ec;
  fs::path file(name);
  if (file.is_relative()) file = fs::path(caseDirectory_) / file;
  if (!fs::is_regular_file(file, ec)) {
    const fs::path beside = fs::path(caseDirectory_) / fs::path(name).filename();
    if (!fs::is_regular_file(beside, ec)) return;
    TTesSimulationOptions::setTSBFileDefault(beside.string());
  }
  std::string error;
  if (!LoadCaseDefaultTimeData(*ps, caseFileName_, error)) AddMessageToLog(UTF8ToWide(error), true);
}

std::u16string SimulationStatusName(int status) {
  static constexpr std::array<std::u16string_view, 7> names{u"No Case",   u"Initialized", u"Running (PF)", u"Running (OPF)",
                                                          u"Paused",    u"At End",      u"Blackout"};
  return status >= 0 && status < static_cast<int>(names.size()) ? std::u16string(names[status]) : std::u16string();
}

std::u16string TKyCaseSession::SimulationTitle() const {
  const bool consolidated = GetCurrentModelIndex() == KyConsolidatedCaseSlot && GetSecondDataModel();
  const std::string& shown = consolidated && !previousCaseFileName_.empty() ? previousCaseFileName_ : caseFileName_;
  const std::string name = fs::path(shown).filename().string();
  std::u16string prefix;
  if (!TrimBlankView(name).empty())
    prefix = GetBmcText(kCaseSessionUnit, "KYS_Cap_Case") + u": " + UTF8ToWide(name) + u"  " + GetBmcText(kCaseSessionUnit, "KYS_Cap_Status") +
             u": " + SimulationStatusName(simulationStatus_) + u" | ";
  return prefix + KyProgramTitleWide;
}

bool TKyCaseSession::AskCaseFileName(std::uint8_t fileType, bool append, const TOpenDialog& dialog,
                                     std::uint8_t& chosenType, std::string& fileName) {
  const std::vector<TKyCaseFileFilter> filters = append ? AppendCaseFileFilters() : OpenCaseFileFilters();
  // The dialog shows the type's own filter when the file-type table lists the type in it, else
  // the table's first kind (the edition's own); a list without that kind shows its first kind.
  // "All case files" stands before them.
  const TKyFileTypeRec* rec = KyFileTypeRec(fileType);
  const std::uint8_t shown = rec && rec->OpenIndex != KyFileTypeNotListed
                                 ? fileType
                                 : KyFileTypeFromOpenIndex(1).value_or(fileType);
  std::size_t at = static_cast<std::size_t>(FilterIndexOfType(filters, shown));
  if (at < filters.size() && !filters[at].FileType && filters.size() > 1) at = 1;
  int index = static_cast<int>(at) + 1;
  std::string chosen = fileName;
  if (!dialog || !dialog(filters, chosen, index)) return false;
  // The filter names the type ("All case files": the name's extension).
  chosenType = FileTypeOfChoice(filters, index - 1, chosen).value_or(0);
  fileName = chosen;
  std::error_code ec;
  if (!fs::is_regular_file(Resolve(chosen), ec)) {
    KyMessageDlg(CaseSessionMsg("KYS_Msg_FileDoesNotExistInThisDir"), KyDlgCustom, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  return true;
}

bool TKyCaseSession::RefusedWhileTestRuns(std::string& errorText) const {
  const TPowerSystem* present = Case();
  const TKyOPFTimePointList* list = present ? present->TimePointList() : nullptr;
  if (!list || present->GetFormMode() != KyTimeStepModeTest) return false;
  if (list->RunState != KyRunRunning && !KyTimeStepShared().TimedRunActive) return false;
  errorText = "A test is running: it holds the case until it ends or Abort Test stops it.";
  KyMessageDlg(UTF8ToWide(errorText), KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
  return true;
}

bool TKyCaseSession::ConfirmTimeStepChanges() const {
  const TPowerSystem* present = Case();
  return !present || !present->TimePointList() || !present->TimePointList()->Modified() ||
         KyMessageDlg(CaseSessionMsg("KYS_Msg_ChangesMadeTimeStepContinue"), KyDlgConfirmation, KyBtnOK | KyBtnCancel, 0,
                      KyResultOK, false) == KyResultOK;
}

namespace {

// The grid layouts return to the grids' own default columns (a grid builds them from its
// code when its layout is not customised, so nothing of the program's is lost); the grids
// still open show those defaults at once instead of columns the layout no longer has.
void ResetGridLayouts() {
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  layouts.ClearCaseReferences();
  layouts.ResetLayouts();
  IKyDisplayNotices* notices = KyDisplayNotices();
  if (!notices) return;
  for (int i = 0; i < layouts.LayoutCount(); ++i)
    if (IKyGridLayout* layout = layouts.GetLayout(i)) notices->RefreshGridsWithLayout(&layout->LayoutObject());
}

}  // namespace

// The program's lists that belong to the case they came with: a case that goes takes them
// along, so the next case starts without the last one's filters, display option sets,
// geographic data view styles, colours, expressions, custom field captions of its element
// types (the default entry stays), supplemental classifications and grid layouts.
void ClearCaseBoundLists() {
  ResetGridLayouts();
  KyCustomFieldDescriptionList().RemoveTypedEntries();
  KySupplementalClassifications().Clear();
  // The styles hold filters of the list: they go first.
  ClearGeoDataViewOptionSets();
  KyGeoDataViewStyles().Clear();
  KyFilterList().Clear();
  KyDisplayObjectConditions().Clear();
  KyShapefileExportDescriptions().Clear();
  ResetDisplayOptionSets();
  ResetBusViewOptionSets();
  ProgramCustomColors().Clear();
  if (TCustomExpressionList* expressions = KyProgramCustomExpressions()) expressions->Clear();
  if (TBGCalculatedFieldList* fields = KyProgramCalculatedFields()) fields->Clear();
  KyUserDefinedDisplays().ClearUserDefinedDisplays();
}

bool TKyCaseSession::NewCase(bool askToSave, bool createOneline) {
  std::string refusal;
  if (RefusedWhileCaseInUse(refusal, true) || RefusedWhileTestRuns(refusal)) return false;
  if (!ConfirmTimeStepChanges() || !ConfirmCaseRelease()) return false;
  if (IKyOnelineHost* host = KyOnelineHost()) {
    if (!askToSave)
      for (TKyForm* form : host->Forms())
        if (form) form->Modified = false;
    if (!host->ConfirmOnelinesRelease()) return false;
  }
  ClearCaseBoundLists();
  StartNewEmptyCase();
  SetCaseInitialScript({});  // a new case has no initial event script
  caseFileName_.clear();
  caseFileType_ = 0;
  saveFileType_ = 0;
  if (createOneline) NewOneline();
  simulationStatus_ = 0;
  return true;
}

bool TKyCaseSession::NewOneline() {
  modes_.EnterEditMode();
  IKyOnelineHost* host = KyOnelineHost();
  return host && Case() && host->NewOneline(newOnelineNames_.Next());
}

bool TKyCaseSession::CloseCase() {
  std::string refusal;
  if (RefusedWhileCaseInUse(refusal, true)) return false;
  if (!ConfirmCaseRelease()) return false;
  ReleaseCase();
  SetCaseInitialScript({});
  return true;
}

void TKyCaseSession::ReleaseCase() {
  if (IKyOnelineHost* host = KyOnelineHost()) host->FreeArrangement();
  FreeModelAt(KyFullCaseSlot);
  ClearCaseBoundLists();
  caseFileName_.clear();
  previousCaseFileName_.clear();
  scriptFileName_.clear();
  caseFileType_ = 0;
  simulationStatus_ = 0;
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
  if (!ConfirmTransientStabilitySave(*ps)) {
    errorText = "cancelled";
    return false;
  }
  std::uint8_t type = saveFileType_;
  std::error_code ec;
  // A save under the case's own name writes the file the case was read from in its format,
  // never in the native one: a native case under a RAW or EPC name would replace the user's
  // file with one no reader of that format opens. (A save as names its type itself.)
  if (fileName.empty() && IsNativeCaseFileType(type) && caseFileType_ != 0) {
    const std::optional<std::uint8_t> own = OwnNameSaveType();
    if (!own) {
      errorText = "The case was read from " + name +
                  " in a format the program does not write; it is saved under a native case file name only "
                  "(Save Case As).";
      return false;
    }
    type = *own;
  }
  const bool archive = IsNativeCaseFileType(type) && TTesEnvironmentOptions::getSEOArchiveKYBFileChecked() &&
                       fs::is_regular_file(name, ec);
  AddMessageToLog(Log("KYS_Log_BeginningSaveCase") + UTF8ToWide(name), true);
  if (modes_.ValidateCase(*ps).Errors > 0) AddMessageToLog(Log("KYS_Log_WarningCaseHasValidationErrors"), true);
  IKyOnelineHost* host = KyOnelineHost();
  if (host && type != 1) host->RecordArrangement();
  // A format that cuts bus names says so; the save goes on.
  if (const int limit = BusNameLimitOfFileType(type); CaseHasBusNameLongerThan(*ps, limit))
    KyMessageDlg(BusNameLimitMessage(limit), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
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
  if (type == 1) return true;  // a template: the case stays what it was
  ps->SetModified(false);
  const TKyOnelineFormat format = OnelineFormatForCaseType(type);
  SaveOnelinesWithCase(fs::path(name).parent_path().string(), format.FormatIndex, format.VersionCode, autoSaving_);
  return true;
}

namespace {

// A case saved under a new name takes its main oneline along: the one oneline a new case made
// takes the case's name without asking; otherwise the open main oneline is renamed when the
// user agrees. The companion display file ("A" and the main oneline's name) follows.
void CaseSessionNameOnelinesForSaveAs(const std::string& oldName, const std::string& newName) {
  using E = TTesEnvironmentOptions;
  const std::string oldBare = oldName.empty() ? std::string() : fs::path(oldName).stem().string();
  const std::string newOneline = fs::path(newName).stem().string() + ".kyd";
  IKyOnelineHost* host = KyOnelineHost();
  const std::vector<TKyForm*> forms = host ? host->Forms() : std::vector<TKyForm*>{};
  const auto rename = [&](std::size_t index) {
    forms[index]->SetOnelineFileName(newOneline);
    forms[index]->AskForName = false;
    host->OnelineChanged(index);
  };
  std::string main = WideToUTF8(E::getMainOneLineFile());
  std::vector<std::size_t> made;
  for (std::size_t i = 0; i < forms.size(); ++i)
    if (forms[i] && forms[i]->AskForName) made.push_back(i);
  if (oldName.empty() && made.size() == 1) {
    rename(made.front());
    main = newOneline;
  } else if (!oldBare.empty() && oldBare != fs::path(newName).stem().string()) {
    if (main.empty()) main = oldBare + ".kyd";
    for (std::size_t i = 0; i < forms.size(); ++i) {
      const std::string file = forms[i] ? WideToUTF8(forms[i]->GetFileName()) : std::string();
      if (file.empty() || !AsciiSameText(file, fs::path(main).filename().string()) || AsciiSameText(file, newOneline))
        continue;
      const int answer =
          KyMessageDlg(CaseSessionMsg("KYS_Msg_ChangeNameOfMainOneline:1") + UTF8ToWide(main) + u" " +
                           CaseSessionMsg("KYS_Msg_ChangeNameOfMainOneline:2") + u" " + UTF8ToWide(newOneline) + u"?",
                       KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultNo, false);
      if (answer == KyResultYes) {
        rename(i);
        main = newOneline;
        host->FreeArrangement();
      }
      break;
    }
  }
  std::string companion = WideToUTF8(E::getCompanionDisplayFile());
  if (!oldBare.empty() && AsciiSameText(fs::path(companion).filename().string(), "A" + oldBare + ".kyd")) companion.clear();
  if (main.empty()) {
    main = fs::path(newName).replace_extension(".kyd").string();
    AddMessageToLog(Log("KYS_Log_MainOnelineNameChangedTo") + UTF8ToWide(main), true);
  }
  if (companion.empty()) companion = (fs::path(main).parent_path() / ("A" + fs::path(main).filename().string())).string();
  E::setMainOneLineFile(UTF8ToWide(main));
  E::setCompanionDisplayFile(UTF8ToWide(companion));
}

}  // namespace

bool TKyCaseSession::SaveCaseAs(const std::string& fileName, std::uint8_t fileType, std::string& errorText) {
  const std::uint8_t oldType = saveFileType_;
  saveFileType_ = fileType;
  const std::string name = Resolve(fileName);
  // The full case names its onelines after itself; a template leaves them.
  if (fileType != 1 && GetCurrentModelIndex() == KyFullCaseSlot) CaseSessionNameOnelinesForSaveAs(caseFileName_, name);
  const bool saved = SaveCurrentCase(name, errorText);
  if (!saved || fileType == 1) {
    // A template is written without the case taking its name or type.
    saveFileType_ = oldType;
    return saved;
  }
  caseFileName_ = name;
  previousCaseFileName_ = name;
  caseFileType_ = IsNativeCaseFileType(fileType) ? 0 : fileType;
  caseDirectory_ = fs::path(name).parent_path().string();
  AddToHistory(name, KyIsPtiRawDataFileType(fileType) ? std::uint8_t{2} : fileType);
  return true;
}

bool TKyCaseSession::SaveCopy(const std::string& fileName, std::uint8_t fileType, std::string& errorText) {
  const std::uint8_t keptSaveType = saveFileType_;
  const bool wasModified = Case()->GetModified();
  saveFileType_ = fileType;
  const bool saved = SaveCurrentCase(fileName, errorText);
  saveFileType_ = keptSaveType;
  Case()->SetModified(wasModified);
  return saved;
}

TKyCaseSession::TSaveAsResult TKyCaseSession::AskSaveCaseAs(const TSaveAsDialog& dialog, std::string& errorText) {
  errorText.clear();
  std::string name = ProposedSaveAsName(caseFileName_);
  std::uint8_t type = 0;
  if (!dialog || !dialog(name, type)) return TSaveAsResult::Cancelled;
  name = Resolve(SaveNameByExtensionRule(name, type));
  if (RefuseExistingFile(name)) return TSaveAsResult::Refused;
  return SaveCaseAs(name, type, errorText) ? TSaveAsResult::Saved : TSaveAsResult::Failed;
}

TKyCaseSession::TSaveAsResult TKyCaseSession::SaveConsolidatedCase(const TConsolidatedSave& settings,
                                                                   const TSaveAsDialog& dialog, std::string& errorText) {
  errorText.clear();
  if (!Case()) {
    errorText = "No case is open.";
    return TSaveAsResult::Failed;
  }
  const TKyFileTypeRec* rec = KyFileTypeRec(settings.SaveType);
  const std::string extension = rec && rec->Extension != ".*" ? std::string(rec->Extension) : std::string(".kyb");
  std::uint8_t type = KyFileTypeFromExtension(extension).value_or(KyFileTypeMisc);
  const fs::path base(!fs::path(settings.FileName).stem().empty() ? settings.FileName : caseFileName_);
  std::string name = (base.parent_path() / (base.stem().string() + "_Consolidated" + extension)).string();
  if (settings.AskName) {
    if (!dialog || !dialog(name, type)) return TSaveAsResult::Cancelled;
    name = SaveNameByExtensionRule(name, type);
    if (RefuseExistingFile(Resolve(name))) return TSaveAsResult::Refused;
  }
  name = Resolve(name);
  if (settings.Consolidate) settings.Consolidate();
  // The consolidated file is no save of the case: its name, types and flag stay.
  const bool saved = SaveCopy(name, type, errorText);
  if (saved) {
    TPowerSystem& ps = *Case();
    if (settings.PreservesBreakers && KyIsPtiRawDataFileType(type) && ps.HasCTGSet() && ps.CTGSet().Count() > 0) {
      std::string error;
      const std::string contingencies = fs::path(name).replace_extension(".CON").string();
      if (!WritePTIContingencyFile(ps, contingencies, false, false, true, true, error))
        AddMessageToLog(UTF8ToWide(error), true);
    }
  }
  if (settings.Expand) settings.Expand();
  return saved ? TSaveAsResult::Saved : TSaveAsResult::Failed;
}

std::string TKyCaseSession::OpenCaseForAutomation(const std::string& fileName) {
  const std::string failed = WideToUTF8(CaseSessionMsg("KYS_Msg_ErrorsHaveOccurredCaseNotLoaded"));
  const std::string path = Resolve(fileName);
  std::error_code ec;
  const std::string extension = UpperExtension(path);
  // The message as it stands, then the reason, so that the client can tell what went wrong.
  if (fs::is_directory(path, ec)) return failed + " \"" + path + "\" is a folder, not a case file.";
  if (!fs::is_regular_file(path, ec)) return failed + " The file \"" + path + "\" does not exist.";
  if (extension != ".KYB" && extension != ".RAW")
    return failed + " \"" + path + "\" is neither a case file (.kyb) nor a RAW file (.raw).";
  std::string error;
  if (!OpenCaseFile(path, extension == ".RAW" ? 2 : 0, true, error)) return openedIncomplete_ ? error : failed + " " + error;
  return {};
}

std::string TKyCaseSession::CloseCaseForAutomation() {
  std::string refusal;
  if (RefusedWhileCaseInUse(refusal, false)) return refusal;
  ReleaseCase();
  return {};
}

std::string TKyCaseSession::SaveCaseForAutomation(const std::string& fileName, const std::string& typeKeyword) {
  const std::optional<std::uint8_t> type = SaveTypeOfKeyword(typeKeyword.empty() ? "KYB" : typeKeyword);
  if (!type) return WideToUTF8(CaseSessionMsg("KYS_Msg_InvalidFileTypeSpecNotSaved"));
  const std::string name = SaveFileNameForType(Resolve(fileName), *type);
  if (IsReadOnlyFile(name))
    return WideToUTF8(CaseSessionMsg("KYS_Msg_FileIsReadOnly:1")) + name + WideToUTF8(CaseSessionMsg("KYS_Msg_FileIsReadOnly:2"));
  TPowerSystem* ps = Case();
  if (!ps) return "No case is open.";
  AddMessageToLog(Log("KYS_Log_BeginningSaveCase") + UTF8ToWide(name), true);
  if (modes_.ValidateCase(*ps).Errors > 0) AddMessageToLog(Log("KYS_Log_WarningCaseHasValidationErrors"), true);
  std::uint8_t fileType = *type;
  std::string error;
  if (!SaveCaseFile(fileType, name, *ps, &error)) {
    // The reason the writer gave (a folder that does not exist, a file where a folder should
    // be, a full disk) follows the message.
    std::string said = WideToUTF8(CaseSessionMsg("KYS_Msg_ErrorOccurredWhileSaving:1")) + name +
                       WideToUTF8(CaseSessionMsg("KYS_Msg_ErrorOccurredWhileSaving:2"));
    if (!error.empty()) said += " " + error;
    return said;
  }
  ps->SetModified(false);
  return {};
}

bool TKyCaseSession::AutoSave() {
  if (modes_.Mode() != 0 || !Case()) return false;
  const std::string name = (fs::path(startDirectory_.empty() ? currentFolder_ : startDirectory_) / "autosave.kyb").string();
  std::string error;
  autoSaving_ = true;
  // The auto-save is no save of the user's file: the case stays modified.
  const bool ok = SaveCopy(name, 0, error);
  autoSaving_ = false;
  if (!ok) AddMessageToLog(UTF8ToWide(error), true);
  return ok;
}

// ---- Save As Project ----

TKyCaseSession::TProjectSaveResult TKyCaseSession::SaveProject(const TKyProjectSaveRequest& request,
                                                               std::string& errorText) {
  errorText.clear();
  TPowerSystem* ps = Case();
  if (!ps || caseFileName_.empty()) {
    errorText = "The case has not been saved yet.";
    KyShowMessage(CaseSessionMsg("KYS_Msg_KYBCaseNotSavedYetNeedsSave") + u"\n" + CaseSessionMsg("KYS_Msg_TaskAborted"), false);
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
      KyMessageDlg(CaseSessionMsg("KYS_Msg_TheProjectFileAlreadyExists:1") + UTF8ToWide(project) +
                       CaseSessionMsg("KYS_Msg_TheProjectFileAlreadyExists:2"),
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
      KyShowMessage(CaseSessionMsg("KYS_Msg_FileNotLocatedNotAdded:1") + UTF8ToWide(given) + CaseSessionMsg("KYS_Msg_FileNotLocatedNotAdded:2") +
                        CaseSessionMsg("KYS_Msg_FileNotLocatedNotAdded:3"),
                    false);
      continue;
    }
    if (AddArchiveFileOnce(file, files)) AddMessageToLog(Log("KYS_Log_AddedFile") + UTF8ToWide(given), true);
  }

  const std::string script = (fs::path(currentFolder_) / KyProjectStartupScriptName).string();
  std::string writeError;
  if (!WriteFileSafely(script, ProjectStartupScriptText(startup), writeError)) {
    errorText = writeError;
    KyShowMessage(CaseSessionMsg("KYS_Msg_ErrorWhileTryingSaveArchive") + CaseSessionMsg("KYS_Msg_TaskAborted"), false);
    return TProjectSaveResult::Failed;
  }
  const std::u16string scriptName = UTF8ToWide(KyProjectStartupScriptName);
  if (AddArchiveFileOnce(script, files)) {
    AddMessageToLog(Log("KYS_Log_AddedInstallScript"), true);
  } else {
    std::u16string text;
    for (const char* part : {":1", "", ":2", ":3", "", ":4", ":5", "", ":6", ":7"})
      text += *part ? CaseSessionMsg(std::string("KYS_Msg_FailedAddInstallScript") + part) : scriptName;
    KyShowMessage(text, false);
    AddMessageToLog(Log("KYS_Log_FailedAddInstallScript:1") + scriptName + Log("KYS_Log_FailedAddInstallScript:2"), true);
  }
  AddMessageToLog(Log("KYS_Log_PerformingCompression"), true);
  if (!WriteProjectArchive(project, files, errorText)) {
    KyShowMessage(CaseSessionMsg("KYS_Msg_ProjectFileNotCreatedContact"), false);
    AddMessageToLog(Log("KYS_Log_ProjectSaveFailed"), true);
    AddMessageToLog(UTF8ToWide(errorText), true);
    return TProjectSaveResult::Failed;
  }
  AddMessageToLog(Log("KYS_Log_FinishedSavingProjectFile"), true);
  AddToHistory(project, 12);
  return TProjectSaveResult::Saved;
}

}  // namespace ky
