// Every test writes inside a folder of its own: "<temporary folder>/ky_<pid>/<Suite.Test>",
// made as the test starts and removed as it ends (the process's folder, ky_<pid>, goes when
// the process ends, with whatever was written outside a test: a suite's set-up, a global
// fixture). CTest runs the tests of one executable in separate processes at the same time, and
// other checkouts on the machine run the same tests: neither meets another's files.
//
// While a test runs, TMPDIR and TEST_TMPDIR name its folder, and XDG_CONFIG_HOME,
// XDG_DATA_HOME and XDG_CACHE_HOME folders inside it, so that the program's own scratch
// files, settings and data files go there too. KY_KEEP_TEST_FOLDERS=1 keeps the folders (to
// look at the pictures a test renders) and prints where each is.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>

namespace ky::test {

namespace detail {

// A file or folder name made of the test's name: letters, digits, '.', '-' and '_' kept,
// every other character '_', at most 200 characters.
inline std::string TestFolderName(const std::string& name) {
  std::string made;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    made += plain ? c : '_';
  }
  if (made.size() > 200) made.resize(200);
  if (made.empty() || made == "." || made == "..") made = "test";
  return made;
}

class TTestFolders {
 public:
  TTestFolders() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec || base.empty()) base = "/tmp";
    process_ = base / ("ky_" + std::to_string(owner_));
    const char* keep = std::getenv("KY_KEEP_TEST_FOLDERS");
    keep_ = keep != nullptr && *keep != '\0' && std::string(keep) != "0";
  }
  ~TTestFolders() {
    if (::getpid() != owner_ || keep_) return;  // a forked child leaves its parent's folders alone
    std::error_code ignored;
    std::filesystem::remove_all(process_, ignored);
  }
  TTestFolders(const TTestFolders&) = delete;
  TTestFolders& operator=(const TTestFolders&) = delete;

  // The running test's folder, else the process's; made when missing.
  std::filesystem::path Current() {
    const std::lock_guard<std::mutex> hold(lock_);
    const std::filesystem::path folder = current_.empty() ? process_ : current_;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
  }
  void Enter(const std::string& testName) {
    std::filesystem::path folder;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      current_ = process_ / TestFolderName(testName);
      folder = current_;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);  // left by an earlier process of this id
    std::filesystem::create_directories(folder, ignored);
    PointEnvironmentAt(folder);
  }
  void Leave() {
    std::filesystem::path folder;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      folder.swap(current_);
    }
    PointEnvironmentAt(process_);
    if (folder.empty()) return;
    std::error_code ignored;
    if (keep_) {
      std::printf("Test folder kept: %s\n", folder.c_str());
      return;
    }
    std::filesystem::remove_all(folder, ignored);
  }
  // The process's settings, data and scratch files in its own folder (before any test).
  void PointEnvironmentAtProcessFolder() {
    std::error_code ignored;
    std::filesystem::create_directories(process_, ignored);
    PointEnvironmentAt(process_);
    // Qt's runtime folder, else one shared by every process of the user (/tmp/runtime-<user>).
    const std::filesystem::path runtime = process_ / "runtime";
    std::filesystem::create_directories(runtime, ignored);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ignored);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }

 private:
  static void PointEnvironmentAt(const std::filesystem::path& folder) {
    ::setenv("TMPDIR", folder.c_str(), 1);
    ::setenv("TEST_TMPDIR", folder.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
  }

  std::mutex lock_;
  pid_t owner_ = ::getpid();
  std::filesystem::path process_;
  std::filesystem::path current_;
  bool keep_ = false;
};

inline TTestFolders& TestFolders() {
  static TTestFolders folders;
  return folders;
}

class TTestFolderListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& info) override {
    TestFolders().Enter(std::string(info.test_suite_name()) + "." + info.name());
  }
  void OnTestEnd(const ::testing::TestInfo&) override { TestFolders().Leave(); }
};

}  // namespace detail

// Called by the test programs' main before the tests run (tests/support/TestMain.cpp).
inline void UseTestFolders() {
  detail::TestFolders().PointEnvironmentAtProcessFolder();
  ::testing::UnitTest::GetInstance()->listeners().Append(new detail::TTestFolderListener);
}

// The running test's own folder (outside a test, the process's); it exists.
inline std::filesystem::path TestFolder() { return detail::TestFolders().Current(); }

// A path in the running test's folder that no other call of this process answers.
inline std::filesystem::path UniqueTempPath(const std::string& name) {
  static std::atomic<int> counter{0};
  return TestFolder() / (std::to_string(counter++) + "_" + name);
}

// The whole content of a file (what a test wrote there); empty when it cannot be read.
inline std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace ky::test
