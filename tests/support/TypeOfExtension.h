// The case file type tests open a shared case file with, by its extension: ".RAW" and ".RWD" 2,
// ".EPC" 8, ".CF" 9, ".AUX" 17, any other the native case 0.
#pragma once

#include <filesystem>
#include <string>

#include "foundation/StringClass.h"

namespace ky {

inline int TypeOfExtension(const std::string& fileName) {
  const std::string extension = AsciiUpperText(std::filesystem::path(fileName).extension().string());
  if (extension == ".RAW" || extension == ".RWD") return 2;
  if (extension == ".EPC") return 8;
  if (extension == ".CF") return 9;
  if (extension == ".AUX") return 17;
  return 0;
}

}  // namespace ky
