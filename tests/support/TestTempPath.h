// A path in the system's temporary folder that no other test process uses: CTest runs
// the tests of one executable in separate processes at the same time. Whatever a test leaves
// at such a path is removed when its process ends (not by a forked child's exit).
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace ky::test {

namespace detail {

class TTempPathCleanup {
 public:
  ~TTempPathCleanup() {
    if (::getpid() != owner_) return;
    std::error_code ignored;
    for (const std::filesystem::path& path : paths_) std::filesystem::remove_all(path, ignored);
  }
  void Add(const std::filesystem::path& path) {
    const std::lock_guard<std::mutex> hold(lock_);
    paths_.push_back(path);
  }

 private:
  std::mutex lock_;
  std::vector<std::filesystem::path> paths_;
  pid_t owner_ = ::getpid();
};

inline TTempPathCleanup& TempPathCleanup() {
  static TTempPathCleanup cleanup;
  return cleanup;
}

}  // namespace detail

inline std::filesystem::path UniqueTempPath(const std::string& name) {
  static std::atomic<int> counter{0};
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("ky_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + name);
  detail::TempPathCleanup().Add(path);
  return path;
}

// The whole content of a file (what a test wrote there); empty when it cannot be read.
inline std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace ky::test
