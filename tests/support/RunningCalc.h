// A Calc of the test's own, as a user's desktop would have it running: started headless in a
// folder of its own (its own user installation) and accepting the UNO bridge on a pipe of its
// own name, so that runs side by side never meet; ended when the object goes. Its documents
// are read back through Calc's own cell interface (the system's Python with python3-uno), as
// an independent look at what the program sent.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ChildProgram.h"
#include "grids/stringgrid/CalcBridge.h"
#include "support/TestTempPath.h"

extern char** environ;

namespace ky::test {

// What Calc shows: each document (frame order) with its active sheet and its sheets' used
// cells, a number as "n:<value>", a text as "s:<text>", an empty cell as "".
struct TCalcSheetView {
  std::string Name;
  std::vector<std::vector<std::string>> Rows;
};
struct TCalcDocumentView {
  std::string Title;
  std::string ActiveSheet;
  std::vector<TCalcSheetView> Sheets;
  const TCalcSheetView* Sheet(const std::string& name) const {
    for (const TCalcSheetView& s : Sheets)
      if (s.Name == name) return &s;
    return nullptr;
  }
};

class TRunningCalc {
 public:
  TRunningCalc() {
    static int made = 0;
    pipe_ = "ky_test_calc_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
    folder_ = TestFolder() / pipe_;
    std::filesystem::create_directories(folder_ / "profile" / "user");
    // A profile that has been started before: no first-start work, no tip of the day.
    std::ofstream(folder_ / "profile" / "user" / "registrymodifications.xcu")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">\n"
           "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"ShowTipOfTheDay\" "
           "oor:op=\"fuse\"><value>false</value></prop></item>\n"
           "<item oor:path=\"/org.openoffice.Setup/Office\"><prop oor:name=\"FirstRun\" "
           "oor:op=\"fuse\"><value>false</value></prop></item>\n"
           "</oor:items>\n";
    std::vector<std::string> arguments{"soffice",
                                       "--headless",
                                       "--nologo",
                                       "--norestore",
                                       "--nolockcheck",
                                       "-env:UserInstallation=file://" + (folder_ / "profile").string(),
                                       "--accept=" + Connection()};
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A group of its own, no signal of the test's blocked or ignored, none of its files open.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::string log = (folder_ / "soffice.log").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Ready once its desktop answers through the bridge; each look bounded in time.
    const std::string look =
        "import sys, uno\n"
        "local = uno.getComponentContext()\n"
        "r = local.ServiceManager.createInstanceWithContext('com.sun.star.bridge.UnoUrlResolver', local)\n"
        "m = r.resolve('uno:' + sys.argv[1] + 'StarOffice.ServiceManager')\n"
        "m.createInstanceWithContext('com.sun.star.frame.Desktop', m.getPropertyValue('DefaultContext')).getFrames()\n"
        "import os\n"
        "os._exit(0)\n";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
      if (RunChildProgram({"/usr/bin/python3", "-c", look, Connection()}, "", 10000).ExitCode == 0) {
        ready_ = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ~TRunningCalc() {
    if (pid_ <= 0) return;
    // The whole group: the starter and the office it started.
    ::kill(-pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_ && ::kill(-pid_, 0) != 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  TRunningCalc(const TRunningCalc&) = delete;
  TRunningCalc& operator=(const TRunningCalc&) = delete;

  bool Ready() const { return ready_; }
  std::string Connection() const { return "pipe,name=" + pipe_ + ";urp;"; }
  // The program's bridge to it.
  TKyCalcBridge Bridge() const { return TKyCalcBridge(Connection()); }

  // Every open document as Calc has it.
  std::vector<TCalcDocumentView> Documents() const { return Read("views()"); }
  // Closes every document (unsaved), so that the next test starts with none.
  void CloseAll() const { Read("close()"); }

 private:
  std::vector<TCalcDocumentView> Read(const std::string& call) const {
    static const char* const script = R"PY(
import sys, uno
def f(t):
    return str(t).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
manager = resolver.resolve("uno:" + sys.argv[1] + "StarOffice.ServiceManager")
desktop = manager.createInstanceWithContext("com.sun.star.frame.Desktop", manager.getPropertyValue("DefaultContext"))
def models():
    frames = desktop.getFrames()
    for i in range(frames.getCount()):
        c = frames.getByIndex(i).getController()
        if c is not None and c.getModel().supportsService("com.sun.star.sheet.SpreadsheetDocument"):
            yield frames.getByIndex(i), c.getModel()
def views():
    for frame, model in models():
        print("document\t%s\t%s" % (f(frame.Title), f(model.getCurrentController().getActiveSheet().getName())))
        sheets = model.getSheets()
        for s in range(sheets.getCount()):
            sheet = sheets.getByIndex(s)
            print("sheet\t" + f(sheet.getName()))
            cursor = sheet.createCursor()
            cursor.gotoEndOfUsedArea(False)
            end = cursor.getRangeAddress()
            if end.EndColumn == 0 and end.EndRow == 0 and sheet.getCellByPosition(0, 0).getType().value == "EMPTY":
                continue
            for row in sheet.getCellRangeByPosition(0, 0, end.EndColumn, end.EndRow).getDataArray():
                print("row\t" + "\t".join(("n:%r" % v) if isinstance(v, float) else ("s:" + f(v) if v != "" else "") for v in row))
def close():
    for frame, model in list(models()):
        model.close(True)
)PY";
    // Ended without the interpreter's shutdown, which can crash while the bridge is taken down.
    const std::string ending = "\nsys.stdout.flush()\nimport os\nos._exit(0)\n";
    const TKyChildRun run =
        RunChildProgram({"/usr/bin/python3", "-c", std::string(script) + call + ending, Connection()}, "", 60000);
    EXPECT_EQ(run.ExitCode, 0) << "signal " << run.Signal << ": " << run.Error;
    std::vector<TCalcDocumentView> documents;
    std::size_t start = 0;
    while (start < run.Output.size()) {
      std::size_t end = run.Output.find('\n', start);
      if (end == std::string::npos) end = run.Output.size();
      std::vector<std::string> fields;
      std::string field;
      for (std::size_t i = start; i < end; ++i) {
        const char c = run.Output[i];
        if (c == '\t') {
          fields.push_back(field);
          field.clear();
        } else if (c == '\\' && i + 1 < end) {
          const char next = run.Output[++i];
          field += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
          field += c;
        }
      }
      fields.push_back(field);
      start = end + 1;
      if (fields[0] == "document" && fields.size() == 3) documents.push_back({fields[1], fields[2], {}});
      else if (fields[0] == "sheet" && !documents.empty()) documents.back().Sheets.push_back({fields[1], {}});
      else if (fields[0] == "row" && !documents.empty() && !documents.back().Sheets.empty())
        documents.back().Sheets.back().Rows.emplace_back(fields.begin() + 1, fields.end());
    }
    return documents;
  }

  std::string pipe_;
  std::filesystem::path folder_;
  pid_t pid_ = 0;
  bool ready_ = false;
};

}  // namespace ky::test
