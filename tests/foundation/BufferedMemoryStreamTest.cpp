/*
 * Exercises the growing memory stream, the folder and file-name helpers, line-break detection and
 * repair, and the buffered text writer. Tests that touch the disk first make a fresh folder, put
 * raw bytes in it, call the function and read the raw result back, so CR and LF are compared byte
 * for byte. Limits sit in case tables whose labels are printed on failure. The tests share nothing
 * but the folder counter, so they can run in any order.
 */
#include "foundation/BufferedMemoryStream.h"
#include "support/TestTempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace ky;
namespace fs = std::filesystem;

namespace buffered_memory_stream_test {

// A fresh folder under the temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    // The process id keeps test programs that run side by side apart, and the counter keeps the
    // folders of one process apart: the first ends in _0, the next in _1.
    path_ = ky::test::TestFolder() /
            ("ky_bms_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    // A process id can come round again, so a folder left by an interrupted run may bear this
    // name. Old files in it would upset the tests that count entries.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    // With an error code a failed removal is ignored instead of thrown; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& Path() const { return path_; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are written before the
  // caller goes on. Opening truncates, which lets loops reuse one file name.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators keep blanks and line breaks, which formatted reading would skip. A
  // file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}


TEST(BufferedMemoryStream, SizeRunsAheadUntilTruncateAndSave) {
  TempFolder dir;
  TBufferedMemoryStream s(1000);
  EXPECT_EQ(s.Size(), 1000);
  EXPECT_EQ(s.Position(), 0);
  ASSERT_TRUE(s.WriteExact("0123456789", 10));
  EXPECT_EQ(s.Size(), 1000);
  EXPECT_EQ(s.Position(), 10);

  const std::string file = dir.File("out.bin");
  // The stream is cut at its position, 10, before saving, so the 990 bytes of spare room do not
  // reach the file.
  ASSERT_TRUE(s.TruncateAndSaveToFile(UTF8ToWide(file)));
  EXPECT_EQ(s.Size(), 10);
  EXPECT_EQ(ReadFile(file), "0123456789");

  std::string error;
  EXPECT_FALSE(s.TruncateAndSaveToFile(UTF8ToWide(dir.File("missing/out.bin")), &error));
  EXPECT_FALSE(error.empty());
}

TEST(BufferedMemoryStream, RoomIsMadeInLargeSteps) {
  struct Case {
    std::int32_t step;
    std::int64_t position, count;
    std::int64_t sizeAfterEnsure;  // size 1000 (or 0 for step 0) before
  };
  // When position + count reaches the size, the new size is size + count + step: 990 + 10 reaches
  // 1000, giving 1000 + 10 + 1000 = 2010. With 989 + 10 = 999 nothing changes.
  const Case cases[] = {
      {1000, 990, 10, 2010},  // equality counts as full
      {1000, 989, 10, 1000},
      {1000, 1000, 0, 2000},
      {0, 0, 10, 0},  // no step: the plain stream grows by itself when written
  };
  for (const Case& c : cases) {
    TBufferedMemoryStream s(c.step);
    s.SetPosition(c.position);
    EXPECT_TRUE(s.EnsureRoom(c.count));
    EXPECT_EQ(s.Size(), c.sizeAfterEnsure) << c.position << " + " << c.count;
  }

  TBufferedMemoryStream s(1000);
  // Position 999 still leaves one byte of the 1000; only at 1000 is the stream full, and then it
  // grows by one step.
  s.SetPosition(999);
  EXPECT_TRUE(s.GrowIfFull());
  EXPECT_EQ(s.Size(), 1000);
  s.SetPosition(1000);
  EXPECT_TRUE(s.GrowIfFull());
  EXPECT_EQ(s.Size(), 2000);

  TBufferedMemoryStream plain(0);
  EXPECT_TRUE(plain.GrowIfFull());
  EXPECT_EQ(plain.Size(), 0);
  ASSERT_TRUE(plain.WriteValue<std::int32_t>(7));
  EXPECT_EQ(plain.Size(), 4);
}

TEST(BufferedMemoryStream, SameStreamContents) {
  TKyMemoryStream a, b;
  EXPECT_TRUE(SameStreamContents(&a, &b));  // two empty streams
  EXPECT_FALSE(SameStreamContents(&a, nullptr));
  EXPECT_FALSE(SameStreamContents(nullptr, &b));

  TKyMemoryStream three({1, 2, 3}), four({1, 2, 3, 4});
  EXPECT_FALSE(SameStreamContents(&three, &four));

  std::vector<std::uint8_t> big(10000, 7);
  TKyMemoryStream x(big);
  // The streams differ in their last byte only, so a comparison that stops early or looks only at
  // lengths would call them equal.
  big.back() = 8;
  TKyMemoryStream y(big);
  EXPECT_FALSE(SameStreamContents(&x, &y));
  TKyMemoryStream z(std::vector<std::uint8_t>(10000, 7));
  // The comparison goes back to the start by itself and leaves the position at the end, 10000; the
  // caller's 500 is not restored.
  x.SetPosition(500);
  EXPECT_TRUE(SameStreamContents(&x, &z));  // compared from position 0
  EXPECT_EQ(x.Position(), 10000);
}

TEST(BufferedMemoryStream, CheckOrCreateDirectory) {
  TempFolder dir;
  // Old text in the error shows that success clears it, so a caller may pass one variable to
  // several calls.
  WideString error = u"stale";
  EXPECT_TRUE(CheckOrCreateDirectory(UTF8ToWide(dir.Path().string()), false, error));
  EXPECT_EQ(error, u"");

  const WideString missing = UTF8ToWide(dir.File("new"));
  EXPECT_FALSE(CheckOrCreateDirectory(missing, false, error));
  EXPECT_EQ(error, u"File directory does not exist.");
  EXPECT_FALSE(fs::exists(dir.File("new")));

  EXPECT_TRUE(CheckOrCreateDirectory(missing, true, error));
  EXPECT_EQ(error, u"");
  EXPECT_TRUE(fs::is_directory(dir.File("new")));

  const WideString twoLevels = UTF8ToWide(dir.File("a/b"));  // only one level is created
  EXPECT_FALSE(CheckOrCreateDirectory(twoLevels, true, error));
  EXPECT_EQ(error, u"Invalid file directory \"" + twoLevels + u"\" could not be created.");
}

TEST(BufferedMemoryStream, FileNameWithoutExt) {
  struct Case {
    const char* path;
    const char* name;
  };
  // Only the last extension goes, both kinds of slash end a folder, and a dot in a folder name
  // does not count. A path ending in a slash has an empty name.
  const Case cases[] = {{"/cases/north/winter.pwb", "winter"},
                        {"C:\\cases\\peak.2024.raw", "peak.2024"},
                        {"plain", "plain"},
                        {"dir.d/file", "file"},
                        {"/cases/", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(FileNameWithoutExt(c.path), c.name) << c.path;
    EXPECT_EQ(WideFileNameWithoutExt(UTF8ToWide(c.path)), UTF8ToWide(c.name)) << c.path;
  }
  EXPECT_EQ(WideFileNameWithoutExt(u"/t/J\u00e4rvi.aux"), u"J\u00e4rvi");
}

TEST(BufferedMemoryStream, DetectLineBreakStyle) {
  TempFolder dir;
  struct Case {
    const char* what;
    std::string bytes;
    int code;
  };
  // Only the first 1001 bytes decide: after 1000 letters the LF is byte 1001 and is seen, after
  // 1001 letters it is byte 1002 and the answer is "none".
  const Case cases[] = {
      {"CR LF", "one\r\ntwo\r\n", kLineBreakCrLf},
      {"LF only", "one\ntwo\n", kLineBreakLfOnly},
      {"CR only", "one\rtwo\r", kLineBreakCrOnly},
      {"CR CR LF", "one\r\r\ntwo\r\r\n", kLineBreakDoubleCr},
      {"no break", "one two", kLineBreakNone},
      {"empty", "", kLineBreakNone},
      {"break after 1001 bytes", std::string(1001, 'x') + "\n", kLineBreakNone},
      {"break at byte 1001", std::string(1000, 'x') + "\n", kLineBreakLfOnly},
      {"one line ended by CR", "one\r", kLineBreakCrOnly},
  };
  for (const Case& c : cases) {
    const std::string file = dir.File("lines.txt");
    WriteFile(file, c.bytes);
    EXPECT_EQ(DetectLineBreakStyle(file), c.code) << c.what;
  }
  std::string error;
  EXPECT_EQ(DetectLineBreakStyle(dir.File("missing.txt"), &error), kLineBreakError);
  EXPECT_NE(error.find("missing.txt"), std::string::npos);
}

TEST(BufferedMemoryStream, NormalizeLineBreaks) {
  TempFolder dir;
  // The CR after these 99999 letters is byte 100000, the last of a chunk, so what follows it is
  // known only once the next chunk is read.
  const std::string chunkEdge(99999, 'x');
  struct Case {
    const char* what;
    std::string in, out;
  };
  // The zero-byte case gives its length, 4, because a string built from the bare literal would end
  // at the zero.
  const Case cases[] = {
      {"LF", "a\nb", "a\r\nb"},
      {"CR", "a\rb", "a\r\nb"},
      {"CR CR LF", "a\r\r\nb", "a\r\nb"},
      {"CR LF kept", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"zero bytes dropped", std::string("a\0b\n", 4), "ab\r\n"},
      {"CR at the end dropped", "a\r", "a"},
      {"LF first", "\nb", "\r\nb"},
      {"CR LF across chunks", chunkEdge + "\r\nz", chunkEdge + "\r\nz"},
      {"CR then text across chunks", chunkEdge + "\rz", chunkEdge + "\r\nz"},
  };
  // A user's file of the name the repair once used for its scratch copy stays untouched.
  WriteFile(dir.File("TempRaw.txt"), "mine");
  for (const Case& c : cases) {
    const std::string file = dir.File("data.raw");
    WriteFile(file, c.in);
    ::chmod(file.c_str(), 0640);
    std::string error;
    EXPECT_TRUE(NormalizeLineBreaks(file, &error)) << c.what << ": " << error;
    EXPECT_EQ(ReadFile(file), c.out) << c.what;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << c.what;
  }
  EXPECT_EQ(ReadFile(dir.File("TempRaw.txt")), "mine");
  // Just data.raw and TempRaw.txt may remain; a scratch file left behind would make it three.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);

  std::string error;
  EXPECT_FALSE(NormalizeLineBreaks(dir.File("missing.raw"), &error));
  EXPECT_FALSE(error.empty());
}

TEST(BufferedMemoryStream, BufferedTextOutputWritesThroughAndReportsErrors) {
  TempFolder dir;
  const std::string file = dir.File("out.aux");
  std::string expected;
  {
    TBufferedTextOutput out(16);  // a small buffer passes full buffers through many times
    ASSERT_TRUE(out.Open(file));
    for (int i = 0; i < 200; ++i) {
      const std::string line = "BUS " + std::to_string(i) + " \"Name " + std::to_string(i) + "\"";
      out.WriteLine(line);
      expected += line + "\r\n";
    }
    out.Write("tail");
    expected += "tail";
    EXPECT_TRUE(out.Close());
  }
  EXPECT_EQ(ReadFile(file), expected);

  {
    TBufferedTextOutput out;
    // Text written before a file is open must not turn up in the file opened afterwards.
    out.Write("buffered until close");
    ASSERT_TRUE(out.Open(file));
    out.Write("kept in the buffer");
    EXPECT_EQ(ReadFile(file), "");  // nothing passed to the system yet
  }  // closing on destruction writes the rest
  EXPECT_EQ(ReadFile(file), "kept in the buffer");

  TBufferedTextOutput bad;
  EXPECT_FALSE(bad.Open(dir.File("missing/out.aux")));
  EXPECT_TRUE(bad.Failed());
  EXPECT_NE(bad.ErrorText().find("out.aux"), std::string::npos);

  // This Linux device opens normally but refuses written data as if the disk were full. The 21
  // bytes exceed the buffer of 8, so the failure shows at the write, and closing must still report
  // it.
  if (fs::exists("/dev/full")) {
    TBufferedTextOutput full(8);
    ASSERT_TRUE(full.Open("/dev/full"));
    full.Write("more than eight bytes");
    EXPECT_TRUE(full.Failed());
    EXPECT_FALSE(full.Close());
    EXPECT_NE(full.ErrorText().find("/dev/full"), std::string::npos);
  }
}
}  // namespace buffered_memory_stream_test
