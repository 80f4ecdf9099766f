// The generator of the field-type table must refuse bad data with a message that names
// the problem, and write nothing then.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/TestTempPath.h"

namespace field_type_gen_test {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string output;
};

class FieldTypeGen : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ky::test::TestFolder() /
           ("fieldtypegen_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ifstream in(KY_FIELD_TYPES_TSV);
    ASSERT_TRUE(in) << KY_FIELD_TYPES_TSV;
    std::string line;
    while (std::getline(in, line)) lines_.push_back(line);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Index in lines_ of the data row of a field type.
  std::size_t RowLine(int fieldType) const {
    int seen = -1;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (!lines_[i].empty() && lines_[i][0] != '#' && ++seen == fieldType) return i;
    }
    return lines_.size();
  }

  static std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string item;
    while (std::getline(ss, item, '\t')) f.push_back(item);
    if (!line.empty() && line.back() == '\t') f.push_back("");
    return f;
  }
  static std::string Join(const std::vector<std::string>& f) {
    std::string s;
    for (std::size_t i = 0; i < f.size(); ++i) s += (i ? "\t" : "") + f[i];
    return s;
  }
  void SetColumn(int fieldType, std::size_t column, const std::string& value) {
    const std::size_t i = RowLine(fieldType);
    std::vector<std::string> f = Split(lines_[i]);
    if (f.size() <= column) f.resize(column + 1);
    f[column] = value;
    lines_[i] = Join(f);
  }

  RunResult Run(const std::vector<std::string>& lines) {
    const fs::path input = dir_ / "FieldTypes.tsv";
    {
      std::ofstream out(input);
      for (const std::string& l : lines) out << l << '\n';
    }
    const std::string command = std::string("'") + KY_BIN_DIR + "/fieldtypegen' '" + input.string() +
                                "' '" + Output().string() + "' 2>&1";
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.output += buffer;
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }
  fs::path Output() const { return dir_ / "FieldTypeTableData.cpp"; }

  fs::path dir_;
  std::vector<std::string> lines_;
};

TEST_F(FieldTypeGen, AcceptsTheRealDataAndWritesTheTable) {
  const RunResult r = Run(lines_);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(fs::exists(Output()));
  std::ifstream in(Output());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("{\"PU Volt\", 0, \"pu\", \"BusPUVolt\", false, 0, false, false}"), std::string::npos);
  EXPECT_NE(text.find("\"DistMasterPasswordHash\", true, 0, false, false}"), std::string::npos);
  EXPECT_NE(text.find("{\"R\", 0, \"\", \"LineR\", false, 2, false, false}"), std::string::npos);
  EXPECT_NE(text.find("{\"Filter Name\", 2, \"\", \"FilterName\", false, 0, true, false}"), std::string::npos);
  EXPECT_NE(text.find("\"CustomExpressionString\", false, 0, false, true}"), std::string::npos);
}

TEST_F(FieldTypeGen, RejectsBadData) {
  struct Case {
    const char* what;
    int fieldType;       // row to change
    std::size_t column;  // 0 number, 1 kind, 2 unit, 3 name, 4 caption, 5 flags
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"number out of order", 7, 0, "8", "field type 8 out of order: expected 7"},
      {"number not a number", 7, 0, "7a", "is not a number"},
      {"kind above 4", 12, 1, "5", "kind '5' must be 0 to 4"},
      {"kind negative", 12, 1, "-1", "kind '-1' must be 0 to 4"},
      {"unknown unit", 12, 2, "MWh", "unit 'MWh' is not one of the known unit texts"},
      {"unit in wrong case", 12, 2, "PPP", "unit 'PPP' is not one of"},
      {"empty name", 44, 3, "", "variable name is empty"},
      {"name repeated in another case", 2, 3, "BUSNUM", "variable name 'BUSNUM' repeats the name on line"},
      {"name with trailing blank", 2, 3, "BusName ", "leading or trailing blanks"},
      {"empty caption", 3, 4, "", "caption is empty"},
      {"non-ASCII caption", 3, 4, "PU Volt \xC2\xB0", "outside printable ASCII"},
      {"unknown flag", 3, 5, "hidden", "unknown flag 'hidden'"},
      {"single on a field that is no real", 2, 5, "single", "the flag 'single' marks real number fields only"},
      {"filter on a field that is no text", 3, 5, "filter", "the flag 'filter' marks text fields only"},
      {"formula on a field that is no text", 3, 5, "formula", "the flag 'formula' marks text fields only"},
      {"too many columns", 3, 6, "x", "expected 5 or 6 tab-separated columns"},
  };
  const std::vector<std::string> original = lines_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines_ = original;
    SetColumn(c.fieldType, c.column, c.value);
    fs::remove(Output());
    const RunResult r = Run(lines_);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("no table generated"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(Output()));
  }
}

TEST_F(FieldTypeGen, RejectsWrongRowCountsAndLeavesNoStaleTable) {
  // A tiny file, and the real one less its last row.
  {
    std::ofstream(Output()) << "stale";
    const RunResult r = Run({"# tiny", "0\t0\t\tNone\tNone", "1\t1\t\tBusNum\tNumber"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("expected 3342 rows (field types 0 to 3341), found 2"), std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(Output()));
  }
  {
    lines_.pop_back();
    const RunResult r = Run(lines_);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("found 3341"), std::string::npos) << r.output;
  }
  {
    const RunResult r = Run({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("found 0"), std::string::npos) << r.output;
  }
}
}  // namespace field_type_gen_test
