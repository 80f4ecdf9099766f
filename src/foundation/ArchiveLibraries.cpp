#include "foundation/ArchiveLibraries.h"

#include <dlfcn.h>

namespace ky {

namespace {

// A library's table once loaded, or the reason it is not.
template <class Table>
struct TArchiveLibrary {
  Table Functions;
  bool Loaded = false;
  std::string Problem;
};

// Opens the library by its name and fills the table from it; a function it lacks leaves
// the library unused (the table's entries are then never called).
template <class Table, class Fill>
TArchiveLibrary<Table> LoadArchiveLibrary(const char* file, Fill fill) {
  TArchiveLibrary<Table> library;
  void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    library.Problem = std::string("the library ") + file + " could not be loaded: " + (reason ? reason : "no reason given");
    return library;
  }
  std::string missing;
  const auto find = [&](const char* name) {
    void* symbol = ::dlsym(handle, name);
    if (!symbol && missing.empty()) missing = name;
    return symbol;
  };
  fill(library.Functions, find);
  if (!missing.empty()) {
    library.Problem = std::string("the library ") + file + " has no " + missing;
    library.Functions = Table{};
    ::dlclose(handle);
    return library;
  }
  library.Loaded = true;
  return library;
}

#define KY_ARCHIVE_FIND(name, failure) table.name = reinterpret_cast<decltype(table.name)>(find(#name));

const TArchiveLibrary<TZipFunctions>& ZipLibrary() {
  static const TArchiveLibrary<TZipFunctions> library = LoadArchiveLibrary<TZipFunctions>(KY_LIBZIP_FILE, [](TZipFunctions& table, auto find) {
    KY_ZIP_FUNCTIONS(KY_ARCHIVE_FIND)
    KY_ARCHIVE_FIND(zip_strerror, 0)
  });
  return library;
}

const TArchiveLibrary<TXlsxFunctions>& XlsxLibrary() {
  static const TArchiveLibrary<TXlsxFunctions> library =
      LoadArchiveLibrary<TXlsxFunctions>(KY_XLSXWRITER_FILE, [](TXlsxFunctions& table, auto find) {
        KY_XLSX_FUNCTIONS(KY_ARCHIVE_FIND)
        KY_ARCHIVE_FIND(lxw_strerror, 0)
      });
  return library;
}

#undef KY_ARCHIVE_FIND

}  // namespace

const TZipFunctions* ZipFunctions() { return ZipLibrary().Loaded ? &ZipLibrary().Functions : nullptr; }
const TXlsxFunctions* XlsxFunctions() { return XlsxLibrary().Loaded ? &XlsxLibrary().Functions : nullptr; }
std::string ZipLibraryProblem() { return ZipLibrary().Problem; }
std::string XlsxLibraryProblem() { return XlsxLibrary().Problem; }

namespace zipapi {
const char* zip_strerror(zip_t* archive) {
  const TZipFunctions* functions = ZipFunctions();
  return functions ? functions->zip_strerror(archive) : ZipLibrary().Problem.c_str();
}
}  // namespace zipapi

namespace xlsxapi {
const char* lxw_strerror(lxw_error error) {
  const TXlsxFunctions* functions = XlsxFunctions();
  return functions ? functions->lxw_strerror(error) : XlsxLibrary().Problem.c_str();
}
}  // namespace xlsxapi

}  // namespace ky
