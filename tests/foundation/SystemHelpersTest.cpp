#include "support/TestTempPath.h"
#include "foundation/SystemHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/LocaleSettings.h"

using namespace ky;

namespace system_helpers_test {

std::vector<std::string> gLog;
void CaptureLog(const std::string& line) { gLog.push_back(line); }

long double Cubic(long double a, long double b, long double c, long double d, long double x) {
  return ((a * x + b) * x + c) * x + d;
}


TEST(SolveCubic, RootsAndTheChoiceOfX1) {
  struct Case {
    const char* What;
    long double A, B, C, D;
    long double X1;
    bool OneRealRoot;
  };
  const Case cases[] = {
      {"roots 1, 2, 3", 1, -6, 11, -6, 1, false},
      {"x^3 + 8", 1, 0, 0, 8, -2, true},
      {"roots -0.5, 0.2, 1: a positive root below 1.5 wins", 1, -0.7L, -0.4L, 0.1L, 1, false},
      {"roots -1, 1.2, 3: smallest magnitude", 1, -3.2L, -0.6L, 3.6L, -1, false},
      {"2 (x - 2)^3", 2, -12, 24, -16, 2, true},
  };
  for (const Case& c : cases) {
    const TCubicRoots r = SolveCubic(c.D, c.C, c.B, c.A);
    EXPECT_TRUE(r.Solved) << c.What;
    EXPECT_EQ(r.OneRealRoot, c.OneRealRoot) << c.What;
    EXPECT_NEAR(static_cast<double>(r.X1), static_cast<double>(c.X1), 1e-6) << c.What;
    if (!c.OneRealRoot) {
      for (long double x : {r.X1, r.X2, r.X3})
        EXPECT_NEAR(static_cast<double>(Cubic(c.A, c.B, c.C, c.D, x)), 0.0, 1e-9) << c.What;
    }
  }
  const TCubicRoots pair = SolveCubic(8, 0, 0, 1);
  EXPECT_NEAR(static_cast<double>(pair.X2), 1.0, 1e-12);  // real part of 1 +- j sqrt(3)
  EXPECT_EQ(pair.X2, pair.X3);
}

TEST(SolveCubic, ZeroLeadingCoefficientIsReportedNotSolved) {
  gLog.clear();
  SetSystemHelpersMessageLog(&CaptureLog);
  const TCubicRoots r = SolveCubic(1, 2, 3, 0);
  SetSystemHelpersMessageLog(nullptr);
  EXPECT_FALSE(r.Solved);
  EXPECT_EQ(r.X1, 1.0L);
  EXPECT_EQ(r.X2, 0.0L);
  EXPECT_EQ(gLog, (std::vector<std::string>{"Solvecubic divide by zero - u set to 1.0"}));
}

struct FakeBus {
  int Number;
};
int FakeBusNumber(const TBus* bus) { return reinterpret_cast<const FakeBus*>(bus)->Number; }

TEST(FindBusIndexByNumber, BinarySearchAndInsertPositions) {
  FakeBus b10{10}, b20{20}, b30{30};
  TBus* const buses[] = {reinterpret_cast<TBus*>(&b10), reinterpret_cast<TBus*>(&b20),
                         reinterpret_cast<TBus*>(&b30)};
  const TKyBusNumberFunction saved = GetBusNumberFunction();
  SetBusNumberFunction(&FakeBusNumber);
  struct Case {
    int Number;
    bool InsertPos;
    int Count;
    int Index;
  };
  const Case cases[] = {
      {20, false, 3, 2}, {20, true, 3, 2}, {25, false, 3, 0}, {25, true, 3, 3}, {5, true, 3, 1},
      {5, false, 3, 0},  {40, true, 3, 4}, {40, false, 3, 0}, {0, false, 3, 0}, {0, true, 3, 1},
      {10, false, 3, 1}, {30, false, 3, 3}, {15, true, 3, 2}, {20, true, 0, 1}, {10, false, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindBusIndexByNumber(c.Number, c.Count, buses, c.InsertPos), c.Index)
        << c.Number << " " << c.InsertPos << " " << c.Count;
  EXPECT_EQ(FindBusByNumber(30, 3, buses), buses[2]);
  EXPECT_EQ(FindBusByNumber(31, 3, buses), nullptr);
  SetBusNumberFunction(saved);
}

TEST(ChainNodes, AppendAndRemove) {
  TChainNode* tail = nullptr;
  TChainNode* first = AppendChainNode(1, tail);
  TChainNode* second = AppendChainNode(2, tail);
  TChainNode* third = AppendChainNode(3, tail);
  ASSERT_EQ(tail, third);
  EXPECT_EQ(first->Next, second);
  EXPECT_EQ(third->Prev, second);
  EXPECT_EQ(third->Next, nullptr);

  EXPECT_EQ(RemoveChainNode(second, tail), nullptr);  // from the middle
  EXPECT_EQ(first->Next, third);
  EXPECT_EQ(third->Prev, first);
  EXPECT_EQ(RemoveChainNode(third, tail), nullptr);  // the tail
  EXPECT_EQ(tail, first);
  EXPECT_EQ(first->Next, nullptr);
  EXPECT_EQ(RemoveChainNode(first, tail), nullptr);  // the only node
  EXPECT_EQ(tail, nullptr);
}

TEST(SystemHelpers, RemoveDoubleQuoteChars) {
  EXPECT_EQ(RemoveDoubleQuoteChars("\"\"\""), "");
  EXPECT_EQ(RemoveDoubleQuoteChars("\"Bus \"1\"\""), "Bus 1");
  EXPECT_EQ(RemoveDoubleQuoteChars("plain"), "plain");
}

TEST(SystemHelpers, ProcessorFlagsAndBuildDateText) {
#if defined(__x86_64__)
  EXPECT_EQ(ProcessorFlags() & (kProcessorSSE | kProcessorSSE2), kProcessorSSE | kProcessorSSE2);
#endif
  EXPECT_TRUE(std::regex_match(GetBuildDateText(), std::regex("[A-Z][a-z]+ [1-9][0-9]?, [0-9]{4}")))
      << GetBuildDateText();
  TFormatSettings other;
  for (auto& name : other.LongMonthNames) name = "Kuu";
  TScopedFormatSettings scoped(other);
  EXPECT_EQ(GetBuildDateText().substr(0, 4), "Kuu ");
}


// A minimal program file: DOS header, PE header with SectionCount section headers after
// an optional header of 224 bytes, the resource section last.
std::vector<std::uint8_t> ProgramFile(std::uint32_t stamp, std::uint16_t sectionCount = 2,
                                      std::uint32_t peOffset = 64) {
  std::vector<std::uint8_t> f(1024, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&f[at], &v, 4); };
  auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&f[at], &v, 2); };
  f[0] = 'M';
  f[1] = 'Z';
  put32(60, peOffset);
  if (peOffset + 24 > f.size()) return f;
  std::memcpy(&f[peOffset], "PE\0\0", 4);
  put16(peOffset + 4 + 2, sectionCount);
  put16(peOffset + 4 + 16, 224);
  const std::size_t sections = peOffset + 24 + 224;
  std::memcpy(&f[sections], ".text\0\0\0", 8);
  std::memcpy(&f[sections + 40], ".rsrc\0\0\0", 8);
  put32(sections + 40 + 20, 800);
  put32(800 + 4, stamp);
  return f;
}

std::string WriteTemp(const std::vector<std::uint8_t>& bytes, const char* name) {
  const auto path = ky::test::UniqueTempPath(name).string();
  TKyMemoryStream s(bytes);
  EXPECT_TRUE(s.SaveToFile(path));
  return path;
}


TEST(GetFileBuildDate, ReadsTheResourceStampAndRejectsBadFiles) {
  const std::uint32_t date = ((2021 - 1980) << 9) | (3 << 5) | 15;
  const std::uint32_t time = (10 << 11) | (30 << 5) | 10;  // 10:30:20
  const std::string good = WriteTemp(ProgramFile((date << 16) | time), "h5_pe_good.bin");
  const auto stamp = GetFileBuildDate(good);
  ASSERT_TRUE(stamp);
  EXPECT_NEAR(*stamp, *TryEncodeDate(2021, 3, 15) + (10 * 3600 + 30 * 60 + 20) / 86400.0, 1e-9);

  struct Case {
    const char* What;
    std::vector<std::uint8_t> Bytes;
  };
  std::vector<std::uint8_t> truncated = ProgramFile((date << 16) | time);
  truncated.resize(500);
  std::vector<std::uint8_t> notPe(1024, 0);
  const Case bad[] = {
      {"truncated before the resource data", truncated},
      {"no PE signature", notPe},
      {"header offset beyond the file", ProgramFile((date << 16) | time, 2, 0x7FFFFFF0u)},
      {"no resource section among the counted ones", ProgramFile((date << 16) | time, 1)},
      {"section count beyond the file", ProgramFile(0, 0xFFFF)},
      {"invalid month in the stamp", ProgramFile(((2021 - 1980) << 25) | (13 << 21) | (1 << 16))},
      {"too short for a DOS header", std::vector<std::uint8_t>(10, 0)},
  };
  for (const Case& c : bad) {
    const std::string path = WriteTemp(c.Bytes, "h5_pe_bad.bin");
    EXPECT_FALSE(GetFileBuildDate(path)) << c.What;
    std::filesystem::remove(path);
  }
  EXPECT_FALSE(GetFileBuildDate(good + ".missing"));
  std::filesystem::remove(good);
}

// The data folder: an absolute $XDG_DATA_HOME, else the one under $HOME; a relative
// $XDG_DATA_HOME is passed over, and without either there is none.
TEST(UserDataFolder, AbsoluteXdgDataHomeElseTheHomeFolder) {
  const auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const std::optional<std::string> data = keep("XDG_DATA_HOME"), home = keep("HOME");
  const auto set = [](const char* name, const char* value) {
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  };
  const struct {
    const char* Data;
    const char* Home;
    const char* Folder;
  } rows[] = {
      {"/srv/data", "/home/u", "/srv/data"},
      {"relative/data", "/home/u", "/home/u/.local/share"},
      {"", "/home/u", "/home/u/.local/share"},
      {nullptr, "/home/u", "/home/u/.local/share"},
      {"/srv/data", nullptr, "/srv/data"},
      {nullptr, "", ""},
      {"relative", nullptr, ""},
  };
  for (const auto& row : rows) {
    set("XDG_DATA_HOME", row.Data);
    set("HOME", row.Home);
    EXPECT_EQ(UserDataFolder(), row.Folder) << (row.Data ? row.Data : "(none)") << " " << (row.Home ? row.Home : "(none)");
  }
  set("XDG_DATA_HOME", data ? data->c_str() : nullptr);
  set("HOME", home ? home->c_str() : nullptr);
}

}  // namespace system_helpers_test
