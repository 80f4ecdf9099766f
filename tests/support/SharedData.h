// The folder of the public cases and independent reference solutions the tests compare
// against: tests/data/public of the project, as the build expands it into the build tree
// (KY_PUBLIC_DATA_DIR, tests/data/CMakeLists.txt). The environment variable KY_SHARED_DATA,
// when set, names another folder of the same layout to read instead (to try the tests on a
// newer set of the same files before taking them in). A test that needs a file asserts it
// with SharedDataFile, which fails naming the file: such tests never pass by skipping.
//
// Test targets that call ky_shared_data() get this header included in every source, and
// KY_SHARED_DATA_DIR stands for the folder's path (a C string).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ky::test {

inline const std::string& SharedDataFolder() {
  static const std::string folder = [] {
    if (const char* given = std::getenv("KY_SHARED_DATA"); given && *given) return std::string(given);
    return std::string(KY_PUBLIC_DATA_DIR);
  }();
  return folder;
}

// Passes when the file (a path inside the data folder, or any path) exists; otherwise the
// failure names the file and whether the data folder itself is missing.
inline ::testing::AssertionResult SharedDataFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(path, ec)) return ::testing::AssertionSuccess();
  const bool overridden = std::getenv("KY_SHARED_DATA") && *std::getenv("KY_SHARED_DATA");
  if (!fs::is_directory(SharedDataFolder(), ec))
    return ::testing::AssertionFailure() << "the test data folder " << SharedDataFolder() << " is missing"
                                         << (overridden ? " (named by KY_SHARED_DATA)" : " (build the target ky_public_data)")
                                         << ": " << path << " is needed";
  return ::testing::AssertionFailure() << "the test data file " << path << " is missing";
}

}  // namespace ky::test

#ifndef KY_SHARED_DATA_DIR
#define KY_SHARED_DATA_DIR (::ky::test::SharedDataFolder().c_str())
#endif
