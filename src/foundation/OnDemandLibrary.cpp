#include "foundation/OnDemandLibrary.h"

#include <dlfcn.h>

namespace ky {

void* OpenOnDemandLibrary(const char* file, std::string& problem) {
  void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    problem = std::string("the library ") + file + " could not be loaded: " + (reason ? reason : "no reason given");
  }
  return handle;
}

void* FindOnDemandSymbol(void* handle, const char* name) { return ::dlsym(handle, name); }

void CloseOnDemandLibrary(void* handle) { ::dlclose(handle); }

}  // namespace ky
