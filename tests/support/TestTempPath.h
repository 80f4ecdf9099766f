// A path in the system's temporary folder that no other test process uses: CTest runs
// the tests of one executable in separate processes at the same time.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace ky::test {

inline std::filesystem::path UniqueTempPath(const std::string& name) {
  static std::atomic<int> counter{0};
  return std::filesystem::temp_directory_path() /
         ("ky_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + name);
}

}  // namespace ky::test
