#include "app/shell/ProgramModules.h"

#include <dlfcn.h>

#include "foundation/CaptionList.h"

namespace ky {

namespace {

// The table the module's entry function answers, or null with the reason.
template <typename Table>
const Table* LoadModuleTable(const char* file, const char* entry, std::string& error) {
  static const Table* loaded = nullptr;
  if (loaded) return loaded;
  const std::string path = ProgramFolder() + file;
  // Every reference resolved now: a module that does not fit this program fails here, with
  // the symbol it lacks, rather than at its first call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    error = "the module " + path + " could not be loaded: " + (reason ? reason : "no reason given");
    return nullptr;
  }
  using TEntry = const Table* (*)();
  const auto function = reinterpret_cast<TEntry>(::dlsym(handle, entry));
  if (!function) {
    error = "the module " + path + " has no " + entry;
    ::dlclose(handle);
    return nullptr;
  }
  loaded = function();
  return loaded;
}

}  // namespace

const TKyWindowModule* LoadWindowModule(std::string& error) {
  return LoadModuleTable<TKyWindowModule>(KyWindowModuleFile, KyWindowModuleEntry, error);
}

const TKyBusModule* LoadBusModule(std::string& error) {
  return LoadModuleTable<TKyBusModule>(KyBusModuleFile, KyBusModuleEntry, error);
}

}  // namespace ky
