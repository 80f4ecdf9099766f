#include "objects/FileTypeTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ky {
namespace file_type_table_test {

using OptCode = std::optional<std::uint8_t>;

TEST(FileTypeTable, RowsAsTheyStand) {
  struct Row {
    int Code;
    std::string_view Filter, Keyword, Extension;
    int Open, Save, Flags;
  };
  const Row rows[] = {
      {0, "Korvantine Binary (*.kyb)", "CASE KYB", ".kyb", 255, 255, 2},
      {1, "Korvantine Template (*.kyt)", "TEMPLATE KYT", ".kyt", 255, 255, 2},
      {9, "IEEE Common Format (*.cf)", "CASE CF", ".cf", 255, 255, 0},
      {16, "Korvantine Oneline (*.kyd)", "ONELINE", ".kyd", 255, 255, 2},
      {22, "Miscellaneous/Unknown (*.*)", "MISC", ".*", 255, 255, 2},
      {28, "Korvantine Nim Binary (*.kyo)", "CASE KYO", ".kyo", 1, 1, 2},
      {37, "SQL Script (*.sql)", "SQL", ".sql", 255, 255, 0},
      {41, "Korvantine Auxiliary Data - Secondary Keys (*.aux)", "AUXDATA", ".aux", 255, 255, 0},
      {47, "Areva HDBExport (*.csv)", "CASE AREVA", ".csv", 255, 255, 0},
      {48, "PTI v32 Raw Data (*.raw)", "CASE RAW", ".raw", 255, 255, 0},
  };
  for (const Row& r : rows) {
    const TKyFileTypeRec* rec = KyFileTypeRec(r.Code);
    ASSERT_NE(rec, nullptr) << r.Code;
    EXPECT_EQ(rec->FilterText, r.Filter) << r.Code;
    EXPECT_EQ(rec->Keyword, r.Keyword) << r.Code;
    EXPECT_EQ(rec->Extension, r.Extension) << r.Code;
    EXPECT_EQ(rec->OpenIndex, r.Open) << r.Code;
    EXPECT_EQ(rec->SaveIndex, r.Save) << r.Code;
    EXPECT_EQ(rec->Flags, r.Flags) << r.Code;
  }
  for (int code : {-1, 49, 255, 256}) EXPECT_EQ(KyFileTypeRec(code), nullptr) << code;
}

TEST(FileTypeTable, WholeTableIsConsistent) {
  const std::set<std::string_view> binaryExtensions{".kyb", ".kyt", ".kyp", ".kyd", ".kyo", ".*"};
  std::set<std::string_view> filters;
  for (int code = 0; code <= KyMaxFileType; ++code) {
    const TKyFileTypeRec* rec = KyFileTypeRec(code);
    ASSERT_NE(rec, nullptr) << code;
    EXPECT_TRUE(filters.insert(rec->FilterText).second) << "repeated filter text at " << code;
    // The filter text names its own extension in its pattern.
    EXPECT_NE(rec->FilterText.find("(*" + std::string(rec->Extension) + ")"), std::string_view::npos)
        << code;
    EXPECT_EQ(rec->Flags, binaryExtensions.count(rec->Extension) ? 2 : 0) << code;
    const bool listed = code == 28;
    EXPECT_EQ(rec->OpenIndex, listed ? 1 : 255) << code;
    EXPECT_EQ(rec->SaveIndex, listed ? 1 : 255) << code;
  }
}

TEST(FileTypeTable, CodeGroupsMatchTheirRows) {
  for (int code = -2; code <= 300; ++code) {
    const TKyFileTypeRec* rec = KyFileTypeRec(code);
    const bool raw = rec && rec->Keyword == "CASE RAW";
    EXPECT_EQ(KyIsPtiRawDataFileType(code), raw) << code;
    // Every standard binary version is a "CASE KYB" file; of those only 43 (the save with
    // options) is not a version.
    const bool kyb = rec && rec->Keyword == "CASE KYB" && code != 43;
    EXPECT_EQ(KyIsStandardBinaryCaseFileType(code), kyb) << code;
  }
}

TEST(FileTypeTable, DialogFiltersAndIndices) {
  EXPECT_EQ(KyOpenDialogFilter(), "Korvantine Nim Binary (*.kyo)|*.kyo");
  EXPECT_EQ(KySaveDialogFilter(), "Korvantine Nim Binary (*.kyo)|*.kyo");
  EXPECT_EQ(KyAppendDialogFilter(), "");

  struct Case {
    int Index;
    OptCode Save, Open, Append;
  };
  // 255 is the "not listed" mark of every other row: it must not name a code.
  const Case cases[] = {
      {1, 28, 28, std::nullopt},
      {2, std::nullopt, std::nullopt, std::nullopt},
      {0, std::nullopt, std::nullopt, std::nullopt},
      {-1, std::nullopt, std::nullopt, std::nullopt},
      {255, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KyFileTypeFromSaveIndex(c.Index), c.Save) << c.Index;
    EXPECT_EQ(KyFileTypeFromOpenIndex(c.Index), c.Open) << c.Index;
    EXPECT_EQ(KyFileTypeFromAppendIndex(c.Index), c.Append) << c.Index;
  }
}

TEST(FileTypeTable, ShortNames) {
  const std::pair<int, std::optional<std::string_view>> cases[] = {
      {0, "KYB"},          {1, "KYT"},      {2, "PTI"},          {17, "AUX"},
      {41, "AUXSecond"},   {42, "AUXLabel"}, {47, "ArevaHDB"},   {48, "PTI32"},
      {16, std::nullopt},  {28, std::nullopt}, {22, std::nullopt}, {-1, std::nullopt},
      {49, std::nullopt},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(KyFileTypeShortName(code), name) << code;
}

TEST(FileTypeTable, ParseTypeNames) {
  struct Case {
    std::string_view Text;
    OptCode Open, Save;
  };
  const Case cases[] = {
      {"  \"pti\" ", 2, 2},
      {"PTI", 2, 2},
      {"GE", 8, 8},
      {"ge17", 46, 46},
      {"\" KYB \"", 0, 0},
      {"KYB5", std::nullopt, 10},
      {"kyb14", std::nullopt, 44},
      {"AuxSecond", std::nullopt, 41},
      {"AUXLABEL", std::nullopt, 42},
      {"ArevaHDB", 47, 47},
      {"aux", 17, 17},
      {"kyo", 28, 28},  // the edition's binary case and BPA decks have names for scripts
      {"IPF", 35, 35},
      {"KYT", std::nullopt, std::nullopt},  // a short name that no parser accepts
      {"KYB15", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"\"", std::nullopt, std::nullopt},
      {"\"\"", std::nullopt, std::nullopt},
      {"\"GE", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KyParseOpenFileType(c.Text), c.Open) << "[" << c.Text << "]";
    EXPECT_EQ(KyParseSaveFileType(c.Text), c.Save) << "[" << c.Text << "]";
  }
  // Every short name that is also a type name leads back to its own code.
  for (int code = 0; code <= KyMaxFileType; ++code) {
    const auto name = KyFileTypeShortName(code);
    if (!name) continue;
    const OptCode open = KyParseOpenFileType(*name), save = KyParseSaveFileType(*name);
    if (open) {
      EXPECT_EQ(*open, code) << *name;
    }
    if (save) {
      EXPECT_EQ(*save, code) << *name;
    }
  }
}

TEST(FileTypeTable, LookUpByKeywordAndExtension) {
  const std::pair<std::string_view, OptCode> keywords[] = {
      {"CASE KYB", 0},  {"case raw", 2},   {"AUXDATA", 17},      {"ONELINE", 16},
      {"CASE KYO", 28}, {"MISC", 22},      {"CASE", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [text, code] : keywords) EXPECT_EQ(KyFileTypeFromKeyword(text), code) << text;
  const std::pair<std::string_view, OptCode> extensions[] = {
      {".kyb", 0},  {".RAW", 2},  {".aux", 17},           {".kyo", 28},
      {".*", 22},   {".csv", 47}, {".xyz", std::nullopt}, {"kyb", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, code] : extensions) EXPECT_EQ(KyFileTypeFromExtension(text), code) << text;
}

}  // namespace file_type_table_test
}  // namespace ky
