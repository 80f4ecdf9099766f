// The results table a study writes: a store too large for one piece of the writer comes out
// whole, value for value in its shortest form, the same in the file as in the text; a point
// with fewer values than columns shows 0 for the rest; a file that cannot be made is refused
// with its reason.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "stability/engine/TxStreamBuilder.h"
#include "stability/records/TSResults.h"
#include "stability/run/TSStudy.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ts_results_table_test {

using test::TTxStreamBuilder;

constexpr int kColumns = 40;

// The value of column c at point p: lengths from one digit to nine, signs and exponents mixed.
float Value(int p, int c) {
  switch (c % 4) {
    case 0: return static_cast<float>(p % 7);
    case 1: return static_cast<float>(p) * 1.0e-7F + static_cast<float>(c);
    case 2: return -1.0F / static_cast<float>(p + c);
    default: return static_cast<float>(p) * 3.3e12F;
  }
}

// A results block of generators 1 to kColumns with one column each; the last point holds one
// value fewer than the columns.
std::unique_ptr<TTSResults> Store(int points) {
  TTxStreamBuilder b;
  b.Byte(1).I32(230);
  b.I32(0).Double(0.0).Single(0.0F).Double(0.0).Time(0).I32(0).I32(0).I32(0).I32(0);
  b.U16(3).I32(0).I32(0);
  b.I32(kColumns);
  for (int g = 1; g <= kColumns; ++g) b.I32(g).Text16("1").U16(2185).U16(0).U16(0);
  for (int kind = 1; kind < KyTSResultKindCount; ++kind) b.I32(0);
  b.I32(points);
  for (int p = 0; p < points; ++p) {
    const int values = p + 1 == points ? kColumns - 1 : kColumns;
    b.Time(p * 8333).I32(values);
    for (int c = 0; c < values; ++c) b.Single(Value(p, c));
  }
  b.I32(0);
  TKyMemoryViewStream s(b.Bytes.data(), b.Bytes.size());
  std::string error;
  auto results = TTSResults::CreateFromEngine(s, nullptr, nullptr, error);
  EXPECT_TRUE(results) << error;
  return results;
}

// The rows as they read: the time and each value, parsed back.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string>& row = rows.emplace_back();
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ',')) row.push_back(field);
  }
  return rows;
}

std::string Shortest(float value) {
  char text[32];
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

TEST(TSResultsTableTest, ALargeStoreComesOutWholeInTheFileAsInTheText) {
  constexpr int kPoints = 6000;  // about 2.3 MB of text: three pieces of the writer
  const auto results = Store(kPoints);
  ASSERT_TRUE(results);
  const std::string text = TSResultsTableText(*results);
  ASSERT_GT(text.size(), std::size_t{1} << 21);
  const auto rows = Rows(text);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kPoints) + 1);
  ASSERT_EQ(rows[0].size(), static_cast<std::size_t>(kColumns) + 1);
  EXPECT_EQ(rows[0][0], "Time");
  EXPECT_EQ(rows[0][1], "(missing element) TSGenW");
  for (int p = 0; p < kPoints; ++p) {
    const std::vector<std::string>& row = rows[static_cast<std::size_t>(p) + 1];
    ASSERT_EQ(row.size(), static_cast<std::size_t>(kColumns) + 1) << "point " << p;
    EXPECT_DOUBLE_EQ(std::stod(row[0]), p * 0.008333) << "point " << p;
    for (int c = 0; c < kColumns; ++c) {
      const bool held = p + 1 < kPoints || c + 1 < kColumns;
      ASSERT_EQ(row[static_cast<std::size_t>(c) + 1], held ? Shortest(Value(p, c)) : "0")
          << "point " << p << ", column " << c + 1;
    }
  }

  const std::filesystem::path folder = test::UniqueTempPath("ts_results_table");
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "table.csv").string();
  std::string error;
  ASSERT_TRUE(WriteTSResultsTable(file, *results, error)) << error;
  const std::string written = test::ReadFileText(file);
  EXPECT_TRUE(written == text) << "the file holds " << written.size() << " bytes, the text " << text.size();

  EXPECT_FALSE(WriteTSResultsTable((folder / "missing" / "table.csv").string(), *results, error));
  EXPECT_NE(error.find("table.csv"), std::string::npos) << error;
  std::filesystem::remove_all(folder);
}

}  // namespace ts_results_table_test
}  // namespace ky
