// The case file type tests open a shared case file with: the type of its extension, as the
// Open Case dialog's "All case files" takes it (".raw" 2, ".epc" 8, ".cf" 9, ".aux" 17), the
// native case 0 for any other.
#pragma once

#include <string>

#include "app/shell/CaseFileFilters.h"

namespace ky {

inline int TypeOfExtension(const std::string& fileName) {
  return FileTypeOfChoice(OpenCaseFileFilters(), -1, fileName).value_or(0);
}

}  // namespace ky
