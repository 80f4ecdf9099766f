// The filters of the Open Case and Save Case As dialogs: "All case files" first, then one
// filter per kind the dispatchers read or write (in Open the table's own kind first among
// them), and the type a choice names.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/shell/AppStartup.h"
#include "app/shell/CaseFileFilters.h"
#include "files/CaseFileDispatch.h"

namespace ky {
namespace case_file_filters_test {

int IndexOf(const std::vector<TKyCaseFileFilter>& filters, const std::string& start) {
  for (std::size_t i = 0; i < filters.size(); ++i)
    if (filters[i].Text.rfind(start, 0) == 0) return static_cast<int>(i);
  return -1;
}

TEST(CaseFileFiltersTest, OneFilterPerKindTheProgramReadsThenAllCaseFiles) {
  RunProgramStartup();
  std::vector<TKyCaseFileFilter> open = OpenCaseFileFilters();
  ASSERT_GT(open.size(), 2U);
  EXPECT_EQ(open.front().Text.rfind("All case files (", 0), 0U) << open.front().Text;
  EXPECT_FALSE(open.front().FileType);
  EXPECT_EQ(open[1].Text, "Korvantine Nim Binary (*.kyo)");  // the edition's own kind, first of the kinds
  // Each kind once, every readable type's kind among them, and the aliases beside them.
  std::set<std::string> patterns;
  for (std::size_t i = 1; i < open.size(); ++i) {
    ASSERT_TRUE(open[i].FileType) << open[i].Text;
    EXPECT_TRUE(patterns.insert(open[i].Patterns.front()).second) << open[i].Text;
  }
  for (const char* pattern : {"*.kyo", "*.kyb", "*.kyt", "*.raw", "*.epc", "*.cf", "*.kyc", "*.kyp", "*.aux", "*.net"})
    EXPECT_TRUE(patterns.count(pattern)) << pattern;
  EXPECT_EQ(open[static_cast<std::size_t>(IndexOf(open, "PTI Raw Data"))].Text, "PTI Raw Data (*.raw *.rwd)");
  EXPECT_EQ(open[static_cast<std::size_t>(IndexOf(open, "IEEE Common Format"))].Text, "IEEE Common Format (*.cf *.txt)");
  for (std::size_t i = 1; i < open.size(); ++i)
    EXPECT_NE(open[0].Text.find(open[i].Patterns.front()), std::string::npos) << open[i].Text;
  EXPECT_NE(open[0].Text.find("*.rwd"), std::string::npos);
  EXPECT_EQ(open[0].Text.find("*.txt"), std::string::npos);  // any text file is no case
  // Save offers only what is written; the readers' aliases are no save patterns.
  const std::vector<TKyCaseFileFilter> save = SaveCaseFileFilters();
  EXPECT_EQ(save[0].Text.rfind("All case files (", 0), 0U);
  EXPECT_EQ(IndexOf(save, "Korvantine Project"), -1);
  EXPECT_EQ(IndexOf(save, "Korvantine Case"), -1);
  EXPECT_EQ(IndexOf(save, "Korvantine Template"), -1);
  EXPECT_EQ(save[static_cast<std::size_t>(IndexOf(save, "PTI Raw Data"))].Text, "PTI Raw Data (*.raw)");
}

TEST(CaseFileFiltersTest, TheChosenFilterNamesTheTypeAndAllCaseFilesTheExtension) {
  RunProgramStartup();
  const std::vector<TKyCaseFileFilter> open = OpenCaseFileFilters();
  const int ieee = IndexOf(open, "IEEE Common Format");
  const int pti = IndexOf(open, "PTI Raw Data");
  const int own = IndexOf(open, "Korvantine Nim Binary");
  const int all = 0;
  const struct {
    int filter;
    const char* file;
    std::optional<std::uint8_t> type;
  } cases[] = {
      {ieee, "/cases/ieee14cdf.txt", 9},  // the filter wins over a text file's extension
      {ieee, "/cases/case.cf", 9},
      {ieee, "/cases/case.raw", 2},       // another kind's extension names that kind
      {own, "/cases/case.raw", 2},
      {own, "/cases/case.kyo", 28},
      {own, "/cases/case", 28},
      {all, "/cases/case.RWD", 2},        // All case files: the extension, any letter case
      {all, "/cases/case.kyp", 12},
      {all, "/cases/ieee14cdf.txt", std::nullopt},
      {all, "/cases/noextension", std::nullopt},
      {pti, "/cases/x.dat", 2},
      {99, "/cases/case.epc", 8},         // outside the list: as All case files
  };
  for (const auto& c : cases) EXPECT_EQ(FileTypeOfChoice(open, c.filter, c.file), c.type) << c.filter << " " << c.file;
  EXPECT_EQ(FilterIndexOfType(open, 9), ieee);
  EXPECT_EQ(FilterIndexOfType(open, 40), pti);  // a later version shows its kind
  EXPECT_EQ(FilterIndexOfType(open, 22), all);  // no kind: All case files
  EXPECT_EQ(FilterIndexOfType(SaveCaseFileFilters(), 22), 0);
}

}  // namespace case_file_filters_test
}  // namespace ky
