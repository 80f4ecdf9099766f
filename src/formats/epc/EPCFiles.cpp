// EPC files through the open, append and save dispatchers.
#include <memory>
#include <mutex>
#include <sstream>

#include "case/OPFSystem.h"
#include "case/PowerSystem.h"
#include "files/CaseCopy.h"
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "formats/epc/EPCDevices.h"
#include "formats/epc/EPCFormat.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FileStringList.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Guards the presets below. Whoever calls Presets must hold it for as long as the returned
// reference is in use.
std::mutex& PresetLock() {
  static std::mutex lock;
  return lock;
}

TEPCLoadPresets& Presets() {
  static TEPCLoadPresets presets;
  return presets;
}

// Empty until a front end installs one; the callers test for that, because calling an empty
// std::function throws.
TEPCReadOptionsChooser& ReadChooser() {
  static TEPCReadOptionsChooser chooser;
  return chooser;
}

TEPCSaveOptionsChooser& SaveChooser() {
  static TEPCSaveOptionsChooser chooser;
  return chooser;
}

// The solution options a read sets from the file's solution parameters; put back when the
// read fails, so that a failed read changes nothing.
class TSolutionParameters {
 public:
  // Takes its snapshot on construction, so it has to be created before the read that may change
  // the options.
  TSolutionParameters()
      : taps_(O::getChkTaps()),
        shifters_(O::getChkPhaseShifters()),
        areas_(O::getChkAreaInt()),
        shunts_(O::getChkShunts()),
        dcTap_(O::getEPCDCTapEnabled()),
        gcd_(O::getEPCGcdEnabled()),
        jumper_(O::getEPCJumperThreshold()),
        tolerance_(O::getConvergenceTol(0)),
        base_(O::getSBase()),
        allocation_(O::getSEORemoteRegVarAlloc()) {}

  void Restore() const {
    std::string message;
    O::setChkTaps(taps_);
    O::setChkPhaseShifters(shifters_);
    O::setChkAreaInt(areas_);
    O::setChkShunts(shunts_);
    O::setEPCDCTapEnabled(dcTap_);
    O::setEPCGcdEnabled(gcd_);
    O::setEPCJumperThreshold(jumper_, message);
    O::setConvergenceTol(0, tolerance_, message);
    O::setSBase(base_, message);
    O::setSEORemoteRegVarAlloc(allocation_, message);
  }

 private:
  using O = TTesSolutionOptions;
  // An option added here needs its line in the constructor and in Restore as well, or a failed
  // read would leave it changed.
  bool taps_, shifters_, areas_, shunts_, dcTap_, gcd_;
  long double jumper_, tolerance_;
  double base_;
  int allocation_;
};

}  // namespace

int EPCVersionOfFileType(int fileType) {
  switch (fileType) {
    case 8:
    case 46:
    // For type 32 this is a starting value: the options chooser may change it, and without a
    // chooser it stands.
    case 32: return KyEPCVersion17;
    case 30: return KyEPCVersion15;
    case 31: return KyEPCVersion14;
    default: return -1;
  }
}

void SetEPCLoadPresets(const TEPCLoadPresets& presets) {
  std::lock_guard lock(PresetLock());
  Presets() = presets;
}

// Copies and resets under one lock, so two reads cannot both receive the same presets. After a
// preset deadband of 5, the first call returns 5 and the next one 2.0.
TEPCLoadPresets TakeEPCLoadPresets() {
  std::lock_guard lock(PresetLock());
  const TEPCLoadPresets taken = Presets();
  Presets() = TEPCLoadPresets{};
  return taken;
}

void SetEPCReadOptionsChooser(TEPCReadOptionsChooser chooser) { ReadChooser() = std::move(chooser); }
void SetEPCSaveOptionsChooser(TEPCSaveOptionsChooser chooser) { SaveChooser() = std::move(chooser); }

bool ChooseEPCSaveOptions(TEPCWriteOptions& options) { return !SaveChooser() || SaveChooser()(options); }

bool ReadEPCCaseFile(const std::string& fileName, const std::string* text, TEPCReadOptions options,
                     TPowerSystem& ownerCase, std::string& errorText) {
  errorText.clear();
  TFileStringList lines;
  if (!lines.LoadFileOrText(fileName, text, errorText)) return false;
  // Taken after the file has loaded, since a load failure returns before any option can change.
  const TSolutionParameters before;
  options.Append = false;
  TEPCReadResult result;
  if (ReadEPCFile(lines, ownerCase, options, result)) return true;
  // Puts back the solution options but not the case, which may hold part of the file by now. That
  // is why the caller passes a fresh case.
  before.Restore();
  errorText = result.ErrorText;
  return false;
}

bool AppendEPCCaseFile(const std::string& fileName, const std::string* text, TEPCReadOptions options,
                       TPowerSystem& ownerCase, std::string& errorText) {
  errorText.clear();
  TFileStringList lines;
  if (!lines.LoadFileOrText(fileName, text, errorText)) return false;
  options.Append = true;
  const TSolutionParameters before;
  // A trial read into a copy: only a file that reads to its end changes the case.
  {
    // The copy lives in this block, so it is freed before the real read begins.
    std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(ownerCase, &errorText);
    if (!copy) return false;
    TEPCReadOptions quiet = options;
    // The trial logs no progress, so the progress lines are not written twice.
    quiet.LogProgress = false;
    TEPCReadResult result;
    const bool ok = ReadEPCFile(lines, *copy, quiet, result);
    // Done whether or not the trial succeeded: the options are global, not part of the copy, so
    // the trial has changed them for the open case too. The real read below sets them again.
    before.Restore();
    if (!ok) {
      errorText = result.ErrorText;
      return false;
    }
  }
  TEPCReadResult result;
  if (ReadEPCFile(lines, ownerCase, options, result)) return true;
  errorText = result.ErrorText;
  return false;
}

bool WriteEPCCaseFile(const std::string& fileName, TPowerSystem& ownerCase, const TEPCWriteOptions& options,
                      std::string& errorText) {
  errorText.clear();
  // The whole text is built in memory first, so an export that fails midway never reaches the file
  // on disk.
  std::ostringstream text;
  try {
    WriteEPCFile(text, ownerCase, options);
  } catch (const std::ios_base::failure& failure) {
    errorText = fileName + ": " + failure.what();
    return false;
  }
  return WriteFileSafely(fileName, text.str(), errorText);
}

void RegisterEPCFileTypes() {
  RegisterEPCDeviceSections();
  static const std::vector<std::uint8_t> kTypes = {8, 30, 31, 32, 46};
  RegisterCaseFileReader(kTypes, [](const std::string& fileName, TKyStream* stream, std::uint8_t fileType,
                                    TPowerSystem& ownerCase, IKyLogSink* log, int& warnings, std::string& errorText) {
    warnings = 0;
    // A case that holds buses already is the open case that the file is appended to.
    const bool append = !stream && ownerCase.BusCount() > 0;
    TEPCReadOptions options;
    options.Log = log;
    options.Version = EPCVersionOfFileType(fileType);
    // Taken before the chooser is asked: the user sees the preset values as the starting options,
    // and a cancelled read uses the presets up as well.
    const TEPCLoadPresets presets = TakeEPCLoadPresets();
    options.VarLimitDeadband = presets.VarLimitDeadband;
    options.MultiSectionChoice = presets.MultiSectionChoice;
    options.BaseLoadFlagMeaning = presets.BaseLoadFlagMeaning;
    if (fileType == 32 && ReadChooser() && !ReadChooser()(append, options)) {
      errorText = WideToUTF8(GetLogText("FileIOGE", "KYS_Log_CaseLoadWithOptionsAborted"));
      if (log) log->AddLine(UTF8ToWide(errorText), true);
      return false;
    }
    // Set again because the chooser had the options by reference and may have replaced them as a
    // whole, log included.
    options.Log = log;
    if (append) {
      // Comes after the chooser, so an append asks nothing during the read, whatever was chosen.
      options.NoPrompt = true;
      return AppendEPCCaseFile(fileName, nullptr, options, ownerCase, errorText);
    }
    std::string text;
    // A stream is read as text and counts as an open, even when the case already holds buses; the
    // append test above excludes it.
    if (stream && !ReadRestOfStream(*stream, text, errorText)) return false;
    return ReadEPCCaseFile(fileName, stream ? &text : nullptr, options, ownerCase, errorText);
  });
  RegisterCaseFileWriter(kTypes, [](const std::string& fileName, std::uint8_t fileType, int subsetMode,
                                    TPowerSystem& ownerCase, IKyLogSink* log, std::string& errorText) {
    TEPCWriteOptions options;
    options.Version = EPCVersionOfFileType(fileType);
    options.Subset = subsetMode;
    options.Log = log;
    // The chooser runs before any text is produced, so cancelling leaves an existing file as it
    // was. It may change the version and subset set above, while the log is put back afterwards.
    if (fileType == 32 && SaveChooser() && !SaveChooser()(options)) {
      errorText = "The save with options was cancelled; nothing was written.";
      return false;
    }
    options.Log = log;
    return WriteEPCCaseFile(fileName, ownerCase, options, errorText);
  });
}

}  // namespace ky
