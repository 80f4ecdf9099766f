#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "KyDataObjectTestTypes.h"
#include "foundation/BufferedMemoryStream.h"
#include "objects/FileClass.h"
#include "support/TestTempPath.h"

namespace ky::test {
namespace file_class_test {

namespace fs = std::filesystem;

// A fresh folder of the test's own, removed afterwards.
class FileClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ky::test::TestFolder() /
           ("ky_fileclass_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_ / "ro.txt", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST(FileClassNames, PathDelimiters) {
  EXPECT_EQ(FileClass::PathDelimiterOf("C:\\data/out", '#'), '/');
  EXPECT_EQ(FileClass::PathDelimiterOf("C:/data\\out", '#'), '\\');
  EXPECT_EQ(FileClass::PathDelimiterOf("out", '#'), '#');

  struct Row {
    std::string name;
    std::optional<char> delimiter;
    std::string expected;
  };
  const Row rows[] = {
      {"C:\\data", std::nullopt, "C:\\data\\"},
      {"data", std::nullopt, "data"},
      {" /data/x ", std::nullopt, "/data/x/"},
      {"/data/x/", std::nullopt, "/data/x/"},
      {"data", '/', "data/"},
      {"  ", '/', ""},
      {"C:\\data\\", '\\', "C:\\data\\"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(FileClass::IncludeTrailingDelimiter(r.name, r.delimiter), r.expected) << r.name;
}

TEST(FileClassNames, ValidNamesAndTypes) {
  struct Row {
    std::string name;
    bool valid;
  };
  const Row rows[] = {
      {"a?b.txt", false},
      {"C:\\a\\b.txt", true},
      {"/home/u/case.kyb", true},
      {" ok.txt ", true},
      {"a|b", false},
      {"a\"b", false},
      {"a*b", false},
      {"<x>", false},
      {std::string("a\0b", 3), false},
      {"line\nbreak.txt", false},
  };
  for (const Row& r : rows) EXPECT_EQ(FileClass::IsValidFileName(r.name), r.valid) << r.name;

  struct TypeRow {
    std::string name;
    int code;
  };
  const TypeRow types[] = {{"x.XYZ", 22}, {"case.KYO", 28},     {"a.raw", 2},
                           {"noext", 22}, {"dir.kyb/file", 22}, {"s.aux", 17}};
  for (const TypeRow& t : types)
    EXPECT_EQ(FileClass::FileTypeFromExtension(t.name), t.code) << t.name;
}

TEST_F(FileClassTest, CanWriteFile) {
  TRecordingSink sink;
  EXPECT_TRUE(FileClass::CanWriteFile(Path("missing.kyo"), true));
  { std::ofstream(Path("rw.txt")) << "x"; }
  EXPECT_TRUE(FileClass::CanWriteFile(Path("rw.txt"), true));
  { std::ofstream(Path("ro.txt")) << "x"; }
  fs::permissions(Path("ro.txt"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(FileClass::CanWriteFile(Path("ro.txt"), false));
  EXPECT_TRUE(sink.texts.empty());
  EXPECT_FALSE(FileClass::CanWriteFile(Path("ro.txt"), true));
  ASSERT_EQ(sink.texts.size(), 1u);
  EXPECT_EQ(sink.texts.back(),
            "Cannot save to file " + Path("ro.txt") + " -- File is marked in Windows as Read-Only");
}

TEST_F(FileClassTest, OpenTextForWrite) {
  TBufferedTextOutput out;
  std::string error;
  ASSERT_TRUE(FileClass::OpenTextForWrite(Path("out.txt"), out, error));
  out.WriteLine("hello");
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(fs::file_size(Path("out.txt")), 7u);

  TBufferedTextOutput bad;
  const std::string name = Path("no/such/folder.txt");
  EXPECT_FALSE(FileClass::OpenTextForWrite(name, bad, error));
  EXPECT_EQ(error, "An error occurred while trying to open file " + name + ".");
}

class TFakeDialogs : public IKyFileDialogs {
 public:
  std::optional<std::string> BrowseForFile(bool open, const std::string& ext,
                                           const std::string& name, const std::string& title,
                                           const std::string& filter) override {
    ++calls;
    lastCall = (open ? "open|" : "save|") + ext + "|" + name + "|" + title + "|" + filter;
    return answer;
  }
  std::optional<std::string> answer;
  std::string lastCall;
  int calls = 0;
};

TEST(FileClassDialogs, BrowseGoesThroughTheFrontEnd) {
  std::string name = "start.aux";
  EXPECT_FALSE(FileClass::BrowseForFile(true, "aux", name, "Open", "Aux|*.aux"));
  EXPECT_EQ(name, "");  // no front end: as cancelled

  TFakeDialogs dialogs;
  IKyFileDialogs* previous = SetKyFileDialogs(&dialogs);
  dialogs.answer = "/data/chosen.aux";
  name = "start.aux";
  EXPECT_TRUE(FileClass::BrowseForFile(false, "aux", name, "Save", "Aux|*.aux"));
  EXPECT_EQ(name, "/data/chosen.aux");
  EXPECT_EQ(dialogs.lastCall, "save|aux|start.aux|Save|Aux|*.aux");

  dialogs.answer.reset();
  EXPECT_FALSE(FileClass::BrowseForFile(true, "aux", name, "Open", "Aux|*.aux"));
  EXPECT_EQ(name, "");

  RemotixServerMode = true;  // nobody to ask
  dialogs.answer = "x.aux";
  const int calls = dialogs.calls;
  EXPECT_FALSE(FileClass::BrowseForFile(true, "aux", name, "Open", ""));
  EXPECT_EQ(dialogs.calls, calls);
  RemotixServerMode = false;
  SetKyFileDialogs(previous);
}

TEST(FileClassDialogs, TempFolderEndsWithADelimiter) {
  const std::string temp = FileClass::GetTempFolder();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '/');
  EXPECT_TRUE(fs::is_directory(temp));
}

}  // namespace file_class_test
}  // namespace ky::test
