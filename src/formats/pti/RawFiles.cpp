// RAW files: opening through the dispatcher, appending to the open case.
#include <memory>

#include "case/OPFSystem.h"
#include "case/PowerSystem.h"
#include "files/CaseCopy.h"
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/FileStringList.h"
#include "foundation/KyStream.h"

namespace ky {

namespace {

bool LoadLines(const std::string& fileName, const std::string* text, TFileStringList& lines,
               std::string& errorText) {
  if (text) {
    if (lines.LoadFromText(*text, fileName)) return true;
  } else if (lines.LoadFromFile(fileName, &errorText)) {
    return true;
  }
  if (errorText.empty()) errorText = fileName + ", line 1: the file holds no data";
  return false;
}

}  // namespace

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
      return -1;
  }
}

bool ReadPTIRawCaseFile(const std::string& fileName, const std::string* text, int revision,
                        TPowerSystem& ownerCase, IKyLogSink* log, int& warnings,
                        std::string& errorText) {
  warnings = 0;
  errorText.clear();
  TFileStringList lines;
  if (!LoadLines(fileName, text, lines, errorText)) return false;
  TRawReadOptions options;
  options.Revision = revision;
  options.Log = log;
  TRawReadResult result;
  const bool ok = ReadPTIRawFile(lines, ownerCase, options, result);
  warnings = result.Warnings;
  errorText = result.ErrorText;
  // With the program deciding, the transactions made for loads outside their bus's area
  // stay only when they bring the areas' control errors down (which needs the islands, as
  // transactions count between areas of one island).
  if (ok && options.LoadTransactionOption == 0 && result.LoadStatus == 0 && !result.Aborted &&
      !ListRawLoadTransactions(ownerCase).empty()) {
    ownerCase.DetermineIslands(false, false);
    ReviewRawLoadTransactions(ownerCase, log);
  }
  return ok;
}

bool AppendPTIRawFile(const std::string& fileName, int revision, TPowerSystem& ownerCase,
                      IKyLogSink* log, int& warnings, std::string& errorText) {
  warnings = 0;
  errorText.clear();
  TFileStringList lines;
  if (!LoadLines(fileName, nullptr, lines, errorText)) return false;
  TRawReadOptions options;
  options.Revision = revision;
  options.ChangeMode = true;
  options.LoadTransactionOption = 2;
  options.Log = log;
  TRawReadResult result;
  // A trial read into a copy: only a file that reads to its end changes the case.
  {
    std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(ownerCase, &errorText);
    if (!copy) return false;
    TRawReadOptions quiet = options;
    quiet.LogProgress = false;
    if (!ReadPTIRawFile(lines, *copy, quiet, result)) {
      errorText = result.ErrorText;
      return false;
    }
  }
  const bool ok = ReadPTIRawFile(lines, ownerCase, options, result);
  warnings = result.Warnings;
  errorText = result.ErrorText;
  return ok;
}

void RegisterPTIRawFileTypes() {
  RegisterCaseFileReader({2, 3, 4, 5, 6, 7, 24, 26, 36, 40, 48},
                         [](const std::string& fileName, TKyStream* stream, std::uint8_t fileType,
                            TPowerSystem& ownerCase, IKyLogSink* log, int& warnings,
                            std::string& errorText) {
                           // A case that holds buses already is the open case that the
                           // file is appended to; the open dispatcher hands over an empty one.
                           if (!stream && ownerCase.BusCount() > 0)
                             return AppendPTIRawFile(fileName, RawRevisionOfFileType(fileType), ownerCase,
                                                     log, warnings, errorText);
                           std::string text;
                           if (stream && !ReadRestOfStream(*stream, text, errorText)) return false;
                           return ReadPTIRawCaseFile(fileName, stream ? &text : nullptr,
                                                     RawRevisionOfFileType(fileType), ownerCase, log,
                                                     warnings, errorText);
                         });
}

}  // namespace ky
