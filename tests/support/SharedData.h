// The folder of the shared case files and reference solutions beside the checkout, found
// when the tests run: the folder the environment variable KY_SHARED_DATA names, else
// ../shared/data of the checkout, else ../../shared/data (a worktree one level further down).
// A test that needs it asserts its files with SharedDataFile, which fails, naming the folder
// looked for, when it is missing: such tests never pass by skipping.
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
    namespace fs = std::filesystem;
    if (const char* given = std::getenv("KY_SHARED_DATA"); given && *given) return std::string(given);
    std::error_code ec;
    const fs::path checkout(KY_SOURCE_DIR);
    for (const fs::path& candidate : {checkout / ".." / "shared" / "data", checkout / ".." / ".." / "shared" / "data"})
      if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    return (checkout / ".." / "shared" / "data").lexically_normal().string();
  }();
  return folder;
}

// Passes when the file (a path inside the shared folder, or any path) exists; otherwise the
// failure names the file and whether the shared folder itself is missing.
inline ::testing::AssertionResult SharedDataFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(path, ec)) return ::testing::AssertionSuccess();
  if (!fs::is_directory(SharedDataFolder(), ec))
    return ::testing::AssertionFailure() << "the shared data folder " << SharedDataFolder()
                                         << " is missing (set KY_SHARED_DATA to its path): " << path << " is needed";
  return ::testing::AssertionFailure() << "the shared data file " << path << " is missing";
}

}  // namespace ky::test

#ifndef KY_SHARED_DATA_DIR
#define KY_SHARED_DATA_DIR (::ky::test::SharedDataFolder().c_str())
#endif
