// The program's shell objects and its handling of the command line: the application modes,
// the open case and the automation server's methods, one set per process, and the
// main-window messages that core code sends (mode switches, a new empty case, refreshes).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/AppModes.h"
#include "app/shell/AutomationServer.h"
#include "app/shell/CaseSession.h"

namespace ky {

class IKyLogSink;
class TKyRegistry;

// Main-window message that makes a new empty case without a question.
inline constexpr std::uint32_t KyMsgNewEmptyCase = 1024 + 162;

class TKyProgram {
 public:
  // Installs the program's main-window message handler for its lifetime.
  explicit TKyProgram(TKyRegistry* registry = nullptr);
  ~TKyProgram();
  TKyProgram(const TKyProgram&) = delete;
  TKyProgram& operator=(const TKyProgram&) = delete;

  static TKyProgram* Current();

  TKyAppModes& Modes() { return modes_; }
  TKyCaseSession& Session() { return session_; }
  TKyAutomationServer& Server() { return server_; }

  // Other main-window messages go here (the front end's refreshes); mode and new-case
  // messages are handled by the program itself.
  void SetMessageForwarder(std::function<void(std::uint32_t, std::intptr_t, std::intptr_t)> forwarder) {
    forwarder_ = std::move(forwarder);
  }
  void HandleMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam);

 private:
  TKyAppModes modes_;
  TKyCaseSession session_;
  TKyAutomationServer server_;
  std::function<void(std::uint32_t, std::intptr_t, std::intptr_t)> forwarder_;
};

// ---- The command line ----

// The options of the program's own (given anywhere on the command line and taken out of the
// arguments before the start kind and the file are read): --help (also -h), which prints
// the usage and ends, and --no-window, which runs the file named on the command line
// without creating any window, even where a display exists. Any other argument that begins
// with "--" is refused.
struct TKyCommandLineOptions {
  bool Help = false;
  bool NoWindow = false;
  std::vector<std::string> Arguments;  // the rest, in order
  std::string Error;                   // an unknown option, else empty
};
TKyCommandLineOptions ParseCommandLineOptions(const std::vector<std::string>& arguments);
// The text --help prints: every option and switch and what it does.
std::string CommandLineUsage();

enum class TKyStartKind { User, Embedding, RegisterServer, UnregisterServer };
// "-Embedding" exactly as the first argument starts the automation server; a -REGSERVER or
// -UNREGSERVER switch (dash or slash, any letter case) anywhere registers or unregisters
// it; anything else is a user's start.
TKyStartKind StartKindOf(const std::vector<std::string>& arguments);

// What a run of the command-line file ended with.
struct TKyCommandLineRun {
  int ExitCode = 0;          // 0 when everything succeeded (also with no file), else 1
  std::string ErrorText;     // the reason of a failure
  std::string FileName;      // the file the arguments name (empty: none)
  bool ExitRequested = false;  // a script of the file ran ExitProgram
  bool Script = false;         // the run reached a SCRIPT section of the file
};

// The line of a failure on the standard error: the reason after "Error: ", unless it says
// so itself.
std::string ErrorLineText(const std::string& reason);

// A user's start without a window: the file named on the command line is opened (an
// auxiliary file is read into a new empty case and its scripts run). A failure's reason is
// in the log once (and in the result); a file that ran to its end is followed by a line in
// the log that says so.
TKyCommandLineRun RunCommandLineWithoutWindow(TKyProgram& program, const std::vector<std::string>& arguments, IKyLogSink* log);

}  // namespace ky
