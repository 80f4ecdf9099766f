/*
 * Joins command-line arguments into one file name, derives the kind of file from its extension,
 * and opens the result. The assembled record carries the choice: the run loads an auxiliary file
 * into a new empty case and hands any other file to the case reader with the type code found here.
 */
#include "script/CommandLineFile.h"

#include <filesystem>

#include "case/PowerSystem.h"
#include "script/ScriptAction.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "foundation/StringClass.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ScriptRunner.h"

namespace ky {

namespace {

// The extension of the text so far: from its last '.', unless a folder delimiter or ':'
// follows it; trimmed and upper-cased.
std::string ExtensionOf(const std::string& text) {
  const std::size_t dot = text.rfind('.');
  if (dot == std::string::npos) return {};
  // In "C:\v1.2\base" the last dot belongs to a folder, so there is no extension.
  if (text.find_first_of("\\/:", dot) != std::string::npos) return {};
  // The joined text ends in a blank, which would keep ".RAW " from matching without the trim.
  return AsciiUpperText(TrimBlankView(std::string_view(text).substr(dot)));
}

// Only these extensions stop the joining; with another one it runs through the last argument.
bool EndsTheName(const std::string& extension) {
  for (const char* known : {".KYB", ".RAW", ".RWD", ".CF", ".EPC", ".AUX"})
    if (extension == known) return true;
  return false;
}

// Extensions without a branch here, .KYB and .AUX among them, give 0.
std::uint8_t TypeOfExtension(const std::string& extension) {
  if (extension == ".EPC") return 8;
  if (extension == ".KYP") return 12;
  if (extension == ".KYT") return 1;
  if (extension == ".KYO") return 28;  // the edition's own case
  if (extension == ".KYC") return 11;
  if (extension == ".CF") return 9;
  if (extension == ".RAW" || extension == ".RWD") return 2;
  return 0;
}

}  // namespace

std::optional<TCommandLineFile> AssembleCommandLineFile(const std::vector<std::string>& arguments,
                                                        std::vector<std::string>* remaining) {
  // COM passes -Embedding when it starts a program as a server, so it is not a file name.
  if (arguments.empty() || arguments[0].empty() || AsciiSameText(arguments[0], "-Embedding"))
    return std::nullopt;
  std::string text;
  std::string extension;
  std::size_t used = 0;
  while (used < arguments.size()) {
    // The blank puts back what splitting the command line removed: "my", "case.raw", "x" gives "my
    // case.raw" and leaves "x" in remaining.
    text += arguments[used++] + " ";
    extension = ExtensionOf(text);
    if (EndsTheName(extension)) break;
  }
  TCommandLineFile file;
  if (remaining) remaining->assign(arguments.begin() + static_cast<std::ptrdiff_t>(used), arguments.end());
  file.FileName = std::string(TrimBlankView(text));
  file.FileType = TypeOfExtension(extension);
  file.Auxiliary = extension == ".AUX";
  file.Display = extension == ".KYD" ? 1 : extension == ".AXD" ? 2 : 0;
  return file;
}

bool RunCommandLineFile(const TCommandLineFile& file, IKyLogSink* log, std::string& errorText) {
  errorText.clear();
  ClearScriptRunEnd();
  std::error_code ec;
  // The overload with an error code does not throw; a folder or an unreadable path ends here like
  // a missing file.
  if (!std::filesystem::is_regular_file(file.FileName, ec)) {
    errorText = "The file \"" + file.FileName + "\" does not exist.";
    return false;
  }
  if (!file.Auxiliary) {
    TCaseOpenRequest request;
    request.FileName = file.FileName;
    request.FileType = file.FileType;
    request.ResetOptions = true;
    request.Log = log;
    TCaseOpenResult result;
    if (OpenCaseDispatch(request, result)) {
      // A case that opens with warnings also answers false, so false does not mean that no case
      // was opened.
      if (result.Warnings == 0) return true;
      errorText = IncompleteCaseText(file.FileName, result.Warnings);
      return false;
    }
    errorText = "The case \"" + file.FileName + "\" could not be opened: " +
                (result.ErrorText.empty() ? WideToUTF8(CaseReadResultText(result.Code))
                                          : result.ErrorText);
    return false;
  }
  // A new empty case (in Edit mode, as starting a new case leaves the program), then the
  // file into it.
  TKyGenericDataModel* model = StartNewEmptyCase();
  // The result is held so that the clearing after the load happens on success and failure alike.
  const bool ok = LoadAuxFile(file.FileName, model, KyAuxFileKindAux, log, errorText);
  ClearScriptRunEnd();
  return ok;
}

}  // namespace ky
