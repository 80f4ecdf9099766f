// The program's windows and its automation server on the session bus are modules of their own
// beside the program (KorvantoWindow.so, KorvantoBus.so), loaded when a start needs them: a
// run without a window maps neither, nor the Qt libraries they link. Each module answers one
// table of its entry points; the program resolves the module's references to the core in
// its own image, so both sides share one set of registries, caption store and case.
#pragma once

#include <string>
#include <vector>

namespace ky {

class IKyLogSink;
class TKyProgram;

// KorvantoWindow.so: the main window and the start failure's message box.
struct TKyWindowModule {
  // The program with its window (RunMainWindow of app/forms/MainWindow.h).
  int (*RunMainWindow)(TKyProgram& program, int argc, char** argv, const std::vector<std::string>& arguments,
                       IKyLogSink* console) = nullptr;
  // The reason the program cannot start, in a message box.
  void (*ShowStartFailure)(int argc, char** argv, const std::string& text) = nullptr;
};

// KorvantoBus.so: the automation server on the session bus (QtDBus, no widgets).
struct TKyBusModule {
  int (*RunAutomationServer)(TKyProgram& program, int argc, char** argv) = nullptr;
};

inline constexpr const char* KyWindowModuleFile = "KorvantoWindow.so";
inline constexpr const char* KyBusModuleFile = "KorvantoBus.so";
// The names of the functions each module exports that answer its table.
inline constexpr const char* KyWindowModuleEntry = "KyWindowModuleEntries";
inline constexpr const char* KyBusModuleEntry = "KyBusModuleEntries";

// The module's table, the module loaded from the program's own folder (ProgramFolder of
// foundation/CaptionList.h) on the first call and kept for the process; null with the reason
// (the file and the loader's words) when it cannot be loaded.
const TKyWindowModule* LoadWindowModule(std::string& error);
const TKyBusModule* LoadBusModule(std::string& error);

}  // namespace ky
