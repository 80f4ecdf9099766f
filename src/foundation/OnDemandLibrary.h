// A shared library loaded when first used rather than linked: its functions are looked up by
// name into a table of pointers (foundation/ArchiveLibraries.h, the KML writer's XML library).
#pragma once

#include <string>

namespace ky {

// A library's table once loaded, or the reason it is not (Loaded false, Functions all null).
template <class Table>
struct TOnDemandLibrary {
  Table Functions{};
  bool Loaded = false;
  std::string Problem;
};

// The library's handle, or null with the reason in problem.
void* OpenOnDemandLibrary(const char* file, std::string& problem);
// The function of that name in the library, or null.
void* FindOnDemandSymbol(void* handle, const char* name);
void CloseOnDemandLibrary(void* handle);

// Opens the library file and calls fill(table, find), where find(name) answers the function of
// that name; a function the library lacks leaves it unloaded, with its name in the reason.
template <class Table, class Fill>
TOnDemandLibrary<Table> LoadOnDemandLibrary(const char* file, Fill fill) {
  TOnDemandLibrary<Table> library;
  void* handle = OpenOnDemandLibrary(file, library.Problem);
  if (!handle) return library;
  std::string missing;
  const auto find = [&](const char* name) {
    void* symbol = FindOnDemandSymbol(handle, name);
    if (!symbol && missing.empty()) missing = name;
    return symbol;
  };
  fill(library.Functions, find);
  if (!missing.empty()) {
    library.Problem = std::string("the library ") + file + " has no " + missing;
    library.Functions = Table{};
    CloseOnDemandLibrary(handle);
    return library;
  }
  library.Loaded = true;
  return library;
}

// Fills the table's member of that name (in a fill function given table and find).
#define KY_ON_DEMAND_FIND(name, ...) table.name = reinterpret_cast<decltype(table.name)>(find(#name));

// A function of namespace scope with the library function's name and arguments that calls it
// through the table (null when the library is missing: then the failure value is answered).
#define KY_ON_DEMAND_CALL(table, name, failure)                         \
  template <class... A>                                                 \
  inline auto name(A... arguments) -> decltype(::name(arguments...)) {  \
    const auto* functions = table();                                    \
    return functions ? functions->name(arguments...) : failure;         \
  }

// A table member for the library function of that name.
#define KY_ON_DEMAND_POINTER(name, ...) decltype(&::name) name = nullptr;

}  // namespace ky
