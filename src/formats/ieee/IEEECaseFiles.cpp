// IEEE Common Format files: opening (with the pointer file), appending and saving.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "formats/ieee/IEEECaseSteps.h"
#include "foundation/KyStream.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

namespace fs = std::filesystem;

// The format number of an IEEE Common Format file in a pointer file.
constexpr std::int32_t kPointerFormatIEEE = 20;
// Compared with an upper-cased token, so "pfformat" in a file matches too.
constexpr std::string_view kPointerKeyword = "PFFORMAT";

// Peeks at the first token and rewinds again, so the next reader starts at the top whatever the
// answer. An empty list is no pointer file and is left to the later steps to refuse.
bool IsPointerFile(TFileStringList& lines) {
  if (lines.Count() == 0) return false;
  lines.Rewind();
  const bool pointer = lines.ReadUpperToken() == kPointerKeyword;
  lines.Rewind();
  return pointer;
}

// The dot is part of the result: "Case.KYC" gives ".kyc", a name without extension gives an empty
// text.
std::string LowerExtension(const std::string& fileName) {
  return AsciiLowerText(fs::path(fileName).extension().string());
}

bool LoadLines(const std::string& fileName, TFileStringList& lines, std::string& errorText) {
  return lines.LoadFromFile(fileName, &errorText);
}

// A pointer file: "PFFORMAT", the format number and the name of the file to read (quoted
// when it holds blanks; relative names are taken from the pointer file's folder). Only an
// IEEE Common Format file (format 20) can be named; Lines gets its lines.
bool FollowPointer(TFileStringList& lines, std::string& errorText) {
  // Taken before the list is loaded again below: the messages and the folder of a relative target
  // need the pointer file's name, not the target's.
  const std::string pointerName = lines.FileName();
  lines.Rewind();
  lines.ReadUpperToken();
  // The fallback -1 differs from 20, so it ends in the format error below.
  const std::int32_t format = lines.ReadInt(-1);
  const std::string target = lines.ReadToken();
  if (format != kPointerFormatIEEE) {
    errorText = ieee::AtLine(pointerName, 1) +
                ieee::LogPieces("KYS_Log_IEEEPointerFormat", {std::to_string(format)});
    return false;
  }
  if (target.empty()) {
    errorText = ieee::AtLine(pointerName, 1) + ieee::LogText("KYS_Log_IEEEPointerNoFile");
    return false;
  }
  fs::path path(target);
  // "cases/a.cf" naming "b.cf" reads "cases/b.cf"; an absolute target stays as it is.
  if (path.is_relative()) path = fs::path(pointerName).parent_path() / path;
  // The same list is filled again, so from here on its lines and its file name are the target's.
  if (!LoadLines(path.string(), lines, errorText)) return false;
  // Only one step is followed, so two pointer files naming each other cannot loop. The check also
  // leaves the list rewound.
  if (IsPointerFile(lines)) {
    errorText = ieee::AtLine(lines.FileName(), 1) + ieee::LogText("KYS_Log_IEEEPointerToPointer");
    return false;
  }
  return true;
}

// Reads the lines into the case; the warnings counted and the error handed back.
bool ReadLines(TFileStringList& lines, TPowerSystem& ownerCase, const TIEEEReadOptions& options,
               int& warnings, std::string& errorText) {
  std::string lastLine;
  TIEEEReadResult result;
  const bool ok = ReadIEEECommonFormatCase(lines, ownerCase, lastLine, options, result);
  // Copied on failure as well, since the caller needs the reason then.
  warnings = result.Warnings;
  errorText = result.ErrorText;
  return ok;
}

}  // namespace

// With text given, the content comes from it and the file name only serves for messages, the
// extension and the folder of a pointer's target.
bool ReadIEEECaseFile(const std::string& fileName, const std::string* text,
                      TPowerSystem& ownerCase, IKyLogSink* log, int& warnings,
                      std::string& errorText) {
  warnings = 0;
  errorText.clear();
  std::string name = fileName;
  std::string extension = LowerExtension(name);
  std::error_code ec;
  // "case14" becomes "case14.cf" when no file "case14" exists. An existing file keeps its name
  // whatever its extension. Passing ec keeps a failing lookup from throwing; it then counts as not
  // found.
  if (extension != ".cf" && extension != ".kyc" && !text && !fs::exists(name, ec)) {
    name = fs::path(name).replace_extension(".cf").string();
    extension = ".cf";
  }
  TFileStringList lines;
  if (text ? !lines.LoadFromText(*text, name) : !LoadLines(name, lines, errorText)) {
    // Loading from text hands back no reason, so a general one is put in; a reason from the file
    // load is kept.
    if (errorText.empty()) errorText = ieee::AtLine(name, 1) + ieee::LogText("KYS_Log_IEEENoData");
    return false;
  }
  TIEEEReadOptions options;
  options.LogProgress = true;
  options.FreeFormat = extension == ".kyc";
  options.Log = log;
  if (IsPointerFile(lines)) {
    if (!FollowPointer(lines, errorText)) return false;
    // A pointer's target is read in fixed columns, even when the pointer file itself ends in
    // ".kyc".
    options.FreeFormat = false;
  }
  return ReadLines(lines, ownerCase, options, warnings, errorText);
}

bool AppendIEEECommonFormatFile(const std::string& fileName, TPowerSystem& ownerCase,
                                IKyLogSink* log, int& warnings, std::string& errorText) {
  warnings = 0;
  errorText.clear();
  TFileStringList lines;
  if (!LoadLines(fileName, lines, errorText)) return false;
  TIEEEReadOptions options;
  // Makes the builder look up buses by number and keep the case's MVA base. With a case base of
  // 100 and a file base of 50, a branch R of 0.1 becomes 0.2 and a B of 0.1 becomes 0.05.
  options.FindExisting = true;
  options.LogProgress = true;
  options.Log = log;
  return ReadLines(lines, ownerCase, options, warnings, errorText);
}

bool WriteIEEECaseFile(const std::string& fileName, int subsetMode, TPowerSystem& ownerCase,
                       std::string& errorText, IKyLogSink* log) {
  // The whole text is made in memory first, so a case that cannot be written never touches the
  // file on disk.
  std::ostringstream text;
  if (!WriteIEEECommonFormatCase(text, ownerCase, subsetMode, errorText, log)) return false;
  return WriteFileSafely(fileName, text.str(), errorText);
}

void RegisterIEEECaseFileTypes() {
  // One reader serves both types and ignores the type number it is handed: the extension decides
  // between token form and fixed columns.
  RegisterCaseFileReader({KyFileTypeIEEECommonFormat, KyFileTypeKorvantineCase},
                         [](const std::string& fileName, TKyStream* stream, std::uint8_t,
                            TPowerSystem& ownerCase, IKyLogSink* log, int& warnings,
                            std::string& errorText) {
                           std::string text;
                           if (stream && !ReadRestOfStream(*stream, text, errorText)) return false;
                           // A null pointer means reading by name, while an empty stream still
                           // passes an empty text, so the disk is not read in its place.
                           return ReadIEEECaseFile(fileName, stream ? &text : nullptr,
                                                   ownerCase, log, warnings, errorText);
                         });
  RegisterCaseFileWriter({KyFileTypeIEEECommonFormat},
                         [](const std::string& fileName, std::uint8_t, int subsetMode,
                            TPowerSystem& ownerCase, IKyLogSink* log, std::string& errorText) {
                           return WriteIEEECaseFile(fileName, subsetMode, ownerCase, errorText, log);
                         });
}

}  // namespace ky
