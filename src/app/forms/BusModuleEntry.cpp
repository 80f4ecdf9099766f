// The entry point of KorvantoBus.so, the automation server on the session bus as the program
// loads it.
#include "app/forms/AutomationBus.h"
#include "app/shell/ProgramModules.h"

extern "C" __attribute__((visibility("default"))) const ky::TKyBusModule* KyBusModuleEntries() {
  static const ky::TKyBusModule table = [] {
    ky::TKyBusModule entries;
    entries.RunAutomationServer = &ky::RunAutomationServer;
    return entries;
  }();
  return &table;
}
