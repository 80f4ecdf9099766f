// The file named on the program's command line: its name joined from the arguments (a
// shell may split a name with blanks into several), its file type by extension, and the
// run of it before any window exists: an auxiliary file is loaded into a new empty case
// (its SCRIPT sections run), any other file is opened as a case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ky {

class IKyLogSink;

// The message to the main window of a script's ExitProgram (WM_USER + 130): the window closes
// without questions and the program ends.
inline constexpr std::uint32_t KyMsgExitProgram = 1024 + 130;

struct TCommandLineFile {
  std::string FileName;
  // The case type the extension names: ".EPC" 8, ".KYP" 12, ".KYT" 1, ".KYO" 28 (the
  // edition's case), ".KYC" 11, ".CF" 9, ".RAW" and ".RWD" 2, anything else 0 (the native case).
  std::uint8_t FileType = 0;
  // ".AUX": loaded into a new empty case instead of opened.
  bool Auxiliary = false;
  // A diagram of a case: 1 a oneline (".KYD"), 2 a display auxiliary file (".AXD"); 0 none.
  std::uint8_t Display = 0;
};

// The arguments after the program's name. None when there are none, the first is empty or
// it is "-Embedding" (any case: the automation server's start). Otherwise the name is the
// arguments joined with one blank each, up to the first whose text so far ends in one of
// the extensions ".KYB", ".RAW", ".RWD", ".CF", ".EPC" or ".AUX" (any case), trimmed.
// Remaining (when given) gets the arguments after the name's end: a second file, which the
// program does not run.
std::optional<TCommandLineFile> AssembleCommandLineFile(const std::vector<std::string>& arguments,
                                                        std::vector<std::string>* remaining = nullptr);

// Runs the file: an auxiliary file goes into a new empty case in the full-case slot (the
// program in Edit mode, StartNewEmptyCase) and its
// sections are read in order (a SCRIPT section that runs ExitProgram ends the file there);
// another file is opened into the slot through the open dispatcher. The log gets the
// statements and their messages. False with the reason when the file is missing, cannot
// be read or a statement failed.
bool RunCommandLineFile(const TCommandLineFile& file, IKyLogSink* log, std::string& errorText);

}  // namespace ky
