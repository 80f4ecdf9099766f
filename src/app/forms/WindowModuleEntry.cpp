// The entry point of KorvantoWindow.so, the program's windows as the program loads them.
#include "app/forms/MainWindow.h"
#include "app/shell/ProgramModules.h"

extern "C" __attribute__((visibility("default"))) const ky::TKyWindowModule* KyWindowModuleEntries() {
  static const ky::TKyWindowModule table = [] {
    ky::TKyWindowModule entries;
    entries.RunMainWindow = [](ky::TKyProgram& program, int argc, char** argv, const std::vector<std::string>& arguments,
                               ky::IKyLogSink* console) { return ky::RunMainWindow(program, argc, argv, arguments, console); };
    entries.ShowStartFailure = &ky::ShowStartFailure;
    return entries;
  }();
  return &table;
}
