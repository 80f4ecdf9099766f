// RAW files: opening through the dispatcher, appending to the open case.
#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "case/OPFSystem.h"
#include "case/PowerSystem.h"
#include "files/CaseCopy.h"
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "objects/FileTypeTable.h"
#include "ui/LogSink.h"

namespace ky {

// Connects the RAW reader and writer to the program's file dispatch. A file first passes a head
// check, then is read either straight into the given case or, when that case already holds buses,
// appended after a trial read into a copy. The registered callbacks turn a file type into a
// revision and gather options from the presets and an optional chooser. Choosers and presets live
// in function-local statics shared by the whole process, and the presets are spent by a single
// dispatched read.
int RawRevisionOfFileType(int fileType) {
  switch (fileType) {
    case 2:
    case 36:
      return 0;
    case 3:
      return 27;
    case 4:
      return 26;
    case 5:
      return 25;
    case 6:
      return 24;
    case 7:
      return 23;
    case 24:
      return 29;
    case 26:
      return 30;
    case 40:
      return 31;
    case 48:
      return 32;
    default:
      // Kept apart from 0, which is a valid answer meaning that the revision is to be detected.
      return -1;
  }
}

namespace {

// The static is built on the first call, so a chooser can be installed at any point of program
// start without depending on the order in which files initialise their globals.
TRawOptionsChooser& Chooser() {
  static TRawOptionsChooser chooser;
  return chooser;
}

TRawSaveChooser& RawFilesSaveChooser() {
  static TRawSaveChooser chooser;
  return chooser;
}

// A RAW file begins (after "@!" heading lines, blank lines and comment lines) with its header
// line, whose IC and SBASE are numbers: a file that does not is refused from its first lines,
// before the rest is read.
TFileStringList::THeadCheck RawHeadCheck(const std::string& fileName) {
  // The file name is captured by value because the returned function outlives this call.
  return [fileName](const std::vector<std::string_view>& lines, std::string& reason) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string_view line = lines[i];
      // A UTF-8 byte order mark can only stand at the very start of the file. Left in place it
      // would stick to the first field, and a valid IC would fail the number check.
      if (i == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
      const std::string_view trimmed = TrimBlankView(line);
      if (trimmed.empty() || trimmed.substr(0, 2) == "@!" || trimmed.front() == '/') continue;
      const pti::TRawRecord r = pti::SplitRawLine(line);
      // Missing and blank fields pass, because only text that is present and not a number speaks
      // against a header. Fields 0 and 100.0 pass, and so does a lone 0, while 0 followed by abc
      // fails at position 1.
      const auto number = [&r](int k, bool integer) {
        if (k >= r.DataCount()) return true;
        const std::string& field = r.Fields[static_cast<std::size_t>(k)];
        return IsBlankFieldText(field) || (integer ? StrictIntText(field).has_value() : StrictRealText(field).has_value());
      };
      if (r.DataCount() > 0 && number(0, true) && number(1, false)) return true;
      const std::string where = fileName + ", line " + std::to_string(i + 1) + ": ";
      // A header whose SBASE is garbled is named so; a first line that is no header at all
      // is no RAW file.
      if (r.DataCount() > 0 && number(0, true) && !IsBlankFieldText(r.Fields[0]))
        reason = where + NotANumberText({"", 0, "header", FieldPositionName(1)}, r.Fields[1]);
      else
        reason = where + "the file does not begin with the header line of a RAW file (IC, SBASE ...)";
      return false;
    }
    // Reached when the lines held nothing but blank, comment or heading lines; the judgement is
    // then left to the full read.
    return true;
  };
}

bool ReadWithOptions(const std::string& fileName, const std::string* text, const TRawReadOptions& options,
                     TPowerSystem& ownerCase, int& warnings, std::string& errorText) {
  warnings = 0;
  errorText.clear();
  TFileStringList lines;
  if (!lines.LoadFileOrText(fileName, text, errorText, RawHeadCheck(fileName))) return false;
  TRawReadResult result;
  const bool ok = ReadPTIRawFile(lines, ownerCase, options, result);
  warnings = result.Warnings;
  errorText = result.ErrorText;
  // With the program deciding, the transactions made for loads outside their bus's area
  // stay only when they bring the areas' control errors down (which needs the islands, as
  // transactions count between areas of one island).
  if (ok && options.LoadTransactionOption == 0 && result.LoadStatus == 0 && !result.Aborted &&
      !ListRawLoadTransactions(ownerCase).empty()) {
    // Reached only when enabled RAW_LOAD pairs exist, so other cases are spared the island search.
    // With option 1 or 2 the reader's outcome stands without a review.
    ownerCase.DetermineIslands(false, false);
    ReviewRawLoadTransactions(ownerCase, options.Log);
  }
  // The review may delete the pairs again, but its answer does not alter the success of the read.
  return ok;
}

}  // namespace

int RawRevisionOfFile(const std::string& fileName) {
  TFileStringList lines;
  std::string error;
  if (!lines.LoadFileOrText(fileName, nullptr, error, RawHeadCheck(fileName))) return 0;
  return DetectPTIRawRevision(lines);
}

namespace {

// The options are taken by value because the function overrides some of them, and the caller's set
// must stay as it was.
bool AppendWithOptions(const std::string& fileName, TRawReadOptions options, TPowerSystem& ownerCase,
                       int& warnings, std::string& errorText) {
  warnings = 0;
  errorText.clear();
  TFileStringList lines;
  if (!lines.LoadFileOrText(fileName, nullptr, errorText, RawHeadCheck(fileName))) return false;
  // These two settings hold for every append, whatever the caller or the chooser put there.
  options.ChangeMode = true;
  options.LoadTransactionOption = 2;
  TRawReadResult result;
  // A trial read into a copy: only a file that reads to its end changes the case.
  {
    // A null copy means the copying failed, and the open case has not been touched yet. The
    // enclosing block releases the copy before the second read, so the two cases are not both held
    // during it.
    std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(ownerCase, &errorText);
    if (!copy) return false;
    TRawReadOptions quiet = options;
    // Without this the progress lines and warnings would be logged twice, once by the trial and
    // once by the real read.
    quiet.LogProgress = false;
    if (!ReadPTIRawFile(lines, *copy, quiet, result)) {
      errorText = result.ErrorText;
      return false;
    }
  }
  // The same loaded lines serve both reads, so a file that changes on disk in between cannot make
  // the real read differ from the trial. The warnings reported are those of this second read.
  const bool ok = ReadPTIRawFile(lines, ownerCase, options, result);
  warnings = result.Warnings;
  errorText = result.ErrorText;
  return ok;
}

}  // namespace

// Star numbering and load transactions keep their defaults, so LoadTransactionOption 0 leads to
// the review in ReadWithOptions. The presets are not consumed on this path; only the registered
// reader takes them.
bool ReadPTIRawCaseFile(const std::string& fileName, const std::string* text, int revision,
                        TPowerSystem& ownerCase, IKyLogSink* log, int& warnings,
                        std::string& errorText) {
  TRawReadOptions options;
  options.Revision = revision;
  options.Log = log;
  return ReadWithOptions(fileName, text, options, ownerCase, warnings, errorText);
}

bool AppendPTIRawFile(const std::string& fileName, int revision, TPowerSystem& ownerCase,
                      IKyLogSink* log, int& warnings, std::string& errorText) {
  TRawReadOptions options;
  options.Revision = revision;
  options.Log = log;
  return AppendWithOptions(fileName, options, ownerCase, warnings, errorText);
}

std::vector<TRawFileTypeChoice> RawFileTypeChoices(bool forSave) {
  std::vector<TRawFileTypeChoice> choices;
  for (const std::uint8_t type : KyPtiRawDataFileTypes) {
    if (type == 36 || (forSave && type == 2)) continue;
    const TKyFileTypeRec* rec = KyFileTypeRec(type);
    // A type without an entry in the file type table has no name to show and is left out.
    if (!rec) continue;
    std::string name(rec->FilterText);
    // Blanks are removed here and from the text in RawFileTypeOfChoice, so the two can be compared
    // directly.
    std::erase(name, ' ');
    choices.push_back({type, name});
  }
  std::sort(choices.begin(), choices.end(),
            [](const TRawFileTypeChoice& a, const TRawFileTypeChoice& b) { return a.Name < b.Name; });
  return choices;
}

std::uint8_t RawFileTypeOfChoice(std::string_view text) {
  std::string wanted(text);
  std::erase(wanted, ' ');
  // The list for reading is searched because it also contains type 2, which the one for saving
  // lacks. The comparison is exact, including upper and lower case.
  for (const TRawFileTypeChoice& choice : RawFileTypeChoices(false))
    if (choice.Name == wanted) return choice.FileType;
  return 2;
}

void SetRawOptionsChooser(TRawOptionsChooser chooser) { Chooser() = std::move(chooser); }

void SetRawSaveChooser(TRawSaveChooser chooser) { RawFilesSaveChooser() = std::move(chooser); }

namespace {

std::mutex& PresetsMutex() {
  static std::mutex mutex;
  return mutex;
}
TRawLoadPresets& RawFilesPresets() {
  static TRawLoadPresets presets;
  return presets;
}

}  // namespace

void SetRawLoadPresets(const TRawLoadPresets& presets) {
  std::lock_guard lock(PresetsMutex());
  RawFilesPresets() = presets;
}

TRawLoadPresets TakeRawLoadPresets() {
  std::lock_guard lock(PresetsMutex());
  // Taking and resetting happen under one lock, so two reads can't both receive the same presets.
  return std::exchange(RawFilesPresets(), TRawLoadPresets{});
}

void RegisterPTIRawFileTypes() {
  RegisterCaseFileReader({2, 3, 4, 5, 6, 7, 24, 26, 36, 40, 48},
                         [](const std::string& fileName, TKyStream* stream, std::uint8_t fileType,
                            TPowerSystem& ownerCase, IKyLogSink* log, int& warnings,
                            std::string& errorText) {
                           // A case that holds buses already is the open case that the
                           // file is appended to; the open dispatcher hands over an empty one.
                           const bool append = !stream && ownerCase.BusCount() > 0;
                           TRawReadOptions options;
                           options.Log = log;
                           // Taken before the chooser is asked: the dialog starts from the preset
                           // star numbering, and a cancelled read uses the presets up as well.
                           const TRawLoadPresets presets = TakeRawLoadPresets();
                           options.StarNumberingMode = presets.StarNumberingMode;
                           // Star numbers start at 1 or above: a preset of 0 or -5 becomes 1,
                           // while 5000 stays 5000.
                           options.StarStartNumber = std::max<std::int32_t>(presets.StarStartNumber, 1);
                           std::uint8_t type = fileType;
                           if (fileType == 36 && Chooser()) {
                             if (!Chooser()(append, type, options)) {
                               warnings = 0;
                               errorText = WideToUTF8(GetLogText("FileIOPTI", "KYS_Log_CaseLoadWithOptionsAborted"));
                               if (log) log->AddLine(UTF8ToWide(errorText), true);
                               return false;
                             }
                             // The chooser had the options by reference and may have replaced the
                             // whole structure, so the log is set again.
                             options.Log = log;
                           }
                           // Must follow the chooser, which can replace type 36 by a definite one;
                           // any revision it wrote into the options is overwritten here. Type 3
                           // gives 27, types 2 and 36 give 0, and an answer of -1 would also
                           // become 0.
                           options.Revision = std::max(RawRevisionOfFileType(type), 0);
                           if (append) return AppendWithOptions(fileName, options, ownerCase, warnings, errorText);
                           std::string text;
                           if (stream && !ReadRestOfStream(*stream, text, errorText)) return false;
                           // With a stream the text comes from memory and the name serves the
                           // error messages; a null text pointer makes the loader open the file
                           // itself.
                           return ReadWithOptions(fileName, stream ? &text : nullptr, options, ownerCase, warnings,
                                                  errorText);
                         });
  RegisterCaseFileWriter({2, 3, 4, 5, 6, 7, 24, 26, 36, 40, 48},
                         [](const std::string& fileName, std::uint8_t fileType, int subsetMode,
                            TPowerSystem& ownerCase, IKyLogSink* log, std::string& errorText) {
                           std::uint8_t type = fileType;
                           if (type == 36) {
                             // Type 48 is both the answer without a chooser and the value the
                             // chooser finds on entry, which it may replace.
                             type = 48;
                             if (RawFilesSaveChooser() && !RawFilesSaveChooser()(type)) {
                               errorText = "The save with options was cancelled; nothing was written.";
                               return false;
                             }
                           }
                           TRawWriteOptions options;
                           options.Revision = RawWriteRevisionOfFileType(type);
                           options.FilterMode = subsetMode;
                           options.Log = log;
                           return WritePTIRawCaseFile(fileName, ownerCase, options, errorText);
                         });
}

}  // namespace ky
