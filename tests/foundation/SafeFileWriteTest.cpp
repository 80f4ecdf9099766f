// Replacing a file through a temporary file: the old file survives every failure.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "foundation/KyStream.h"
#include "foundation/SafeFileWrite.h"
#include "support/FileSizeCap.h"
#include "support/TestTempPath.h"

namespace ky {
namespace safe_file_write_test {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SafeFileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::UniqueTempPath("safe");
    fs::create_directories(folder_);
    target_ = folder_ / "case.kyb";
    std::ofstream(target_, std::ios::binary) << "old contents";
    ::chmod(target_.c_str(), 0640);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Only the target is left in the folder.
  void ExpectNoTemporaryFile() {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      ++files;
      EXPECT_EQ(entry.path(), target_);
    }
    EXPECT_EQ(files, 1);
  }
  fs::path folder_;
  fs::path target_;
};

TEST_F(SafeFileWriteTest, ACompleteWriteReplacesTheFileAndKeepsItsPermissions) {
  std::string error;
  ASSERT_TRUE(WriteFileSafely(
      target_.string(),
      [](TKyStream& stream, std::string&) { return stream.WriteExact("new contents", 12); },
      error))
      << error;
  EXPECT_EQ(Contents(target_), "new contents");
  struct stat st {};
  ASSERT_EQ(::stat(target_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ExpectNoTemporaryFile();
}

TEST_F(SafeFileWriteTest, AWriteThatFailsMidwayLeavesTheOldFile) {
  std::string error;
  EXPECT_FALSE(WriteFileSafely(
      target_.string(),
      [](TKyStream& stream, std::string& reason) {
        stream.WriteExact("half of the", 11);
        reason = "the disk is full";
        return false;
      },
      error));
  EXPECT_NE(error.find("the disk is full"), std::string::npos);
  EXPECT_NE(error.find("unchanged"), std::string::npos);
  EXPECT_EQ(Contents(target_), "old contents");
  ExpectNoTemporaryFile();

  // A folder that does not exist: nothing is made.
  EXPECT_FALSE(WriteFileSafely((folder_ / "no" / "case.kyb").string(),
                               [](TKyStream&, std::string&) { return true; }, error));
  EXPECT_FALSE(error.empty());
}

// The writes that take the file by its name or append to it replace it the same way: with
// the file size capped (a full disk) each fails naming the file, and the old file is whole.
TEST_F(SafeFileWriteTest, EveryFormOfWriteKeepsTheOldFileWhenTheDiskIsFull) {
  const std::string big(4096, 'x');
  const std::string name = target_.string();
  std::string error;
  ASSERT_TRUE(AppendFileSafely(name, " and more", error)) << error;
  EXPECT_EQ(Contents(target_), "old contents and more");
  ASSERT_TRUE(WriteFileSafelyByName(
      name, [](const std::string& temporary, std::string&) { return static_cast<bool>(std::ofstream(temporary) << "by name"); },
      error))
      << error;
  EXPECT_EQ(Contents(target_), "by name");
  const test::TFileSizeCap cap(1024);
  const std::function<bool(std::string&)> writes[] = {
      [&](std::string& e) { return WriteFileSafely(name, big, e); },
      [&](std::string& e) { return AppendFileSafely(name, big, e); },
      [&](std::string& e) { return WriteTextFileSafely(name, big, false, e); },
      [&](std::string& e) {
        return WriteFileSafelyByName(
            name, [&](const std::string& temporary, std::string& reason) {
              std::ofstream out(temporary, std::ios::binary);
              out << big;
              out.close();
              if (out) return true;
              reason = "the workbook could not be written";
              return false;
            },
            e);
      },
  };
  for (std::size_t i = 0; i < std::size(writes); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(writes[i](error));
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_EQ(Contents(target_), "by name");
    ExpectNoTemporaryFile();
  }
}

// An append adds to the file in place (the file is never replaced), makes a missing file,
// and one that fails on a file it made leaves no file behind.
TEST_F(SafeFileWriteTest, AnAppendAddsInPlaceAndAFailedOneLeavesNoFileItMade) {
  std::string error;
  struct stat before {};
  ASSERT_EQ(::stat(target_.c_str(), &before), 0);
  ASSERT_TRUE(AppendFileSafely(target_.string(), ", more", error)) << error;
  ASSERT_TRUE(WriteTextFileSafely(target_.string(), ", and more", true, error)) << error;
  EXPECT_EQ(Contents(target_), "old contents, more, and more");
  struct stat after {};
  ASSERT_EQ(::stat(target_.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 0777, 0640u);

  const fs::path fresh = folder_ / "log.txt";
  ASSERT_TRUE(AppendFileSafely(fresh.string(), "first", error)) << error;
  EXPECT_EQ(Contents(fresh), "first");
  fs::remove(fresh);
  const test::TFileSizeCap cap(1024);
  EXPECT_FALSE(AppendFileSafely(fresh.string(), std::string(4096, 'x'), error));
  EXPECT_NE(error.find("unchanged"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_FALSE(AppendFileSafely((folder_ / "no" / "log.txt").string(), "x", error));
  EXPECT_NE(error.find("no/log.txt"), std::string::npos) << error;
}

}  // namespace safe_file_write_test
}  // namespace ky
