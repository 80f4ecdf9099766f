// Finding case onelines by name and the names of geographic data views.
#include <gtest/gtest.h>

#include <set>

#include "oneline/caseview/CaseViewTestSupport.h"
#include "oneline/caseview/OnelineLookup.h"
#include "support/TestTempPath.h"

namespace ky::caseview_test {
namespace {

// Each row gives a name and the expected position in the list, -1 for no match. Letter case counts
// in names and paths alike, yet a path that detours through "sub/.." still finds South, so paths
// are not compared as plain text.
TEST(OnelineLookupTest, NamesCompareExactlyAndPathsByAnySpelling) {
  auto system = SmallCase();
  const std::filesystem::path folder = test::UniqueTempPath("lookup");
  std::filesystem::create_directories(folder / "sub");
  TKyForm north({0, 100, 0, 100}, system.get()), south({0, 100, 0, 100}, system.get());
  north.Folder = folder.string() + "/";
  north.SetOnelineFileName("North.kyd");
  south.Folder = (folder / "sub").string() + "/";
  south.SetOnelineFileName("South.kyd");
  // The order fixes the expected indices: north is 0 and south is 1.
  const std::vector<TKyForm*> forms = {&north, &south};
  const struct {
    std::string Name;
    int Index;
  } rows[] = {{"North", 0},
              {"North.kyd", 0},
              {"north", -1},
              {"NORTH.KYD", -1},
              {north.WindowIdentifier(), 0},
              {(folder / "sub" / ".." / "sub" / "South.kyd").string(), 1},
              {(folder / "sub" / "south.kyd").string(), -1},
              {"", -1}};
  for (const auto& row : rows) {
    EXPECT_EQ(FindOnelineByName(forms, row.Name), row.Index) << row.Name;
  }
  std::filesystem::remove_all(folder);
}

TEST(OnelineLookupTest, GeographicViewsTakeTheNextFreeCounter) {
  TKyGeoDataViewNames names;
  // The number is right-aligned in seven characters, so the blanks must match exactly for 2 to
  // count as taken.
  std::set<std::string> open = {"GEODATAFORM_my_case_      2"};
  const auto taken = [&open](const std::string& name) { return open.count(name) > 0; };
  EXPECT_EQ(names.Next("my case", taken), "GEODATAFORM_my_case_      1");
  EXPECT_EQ(names.Next("my case", taken), "GEODATAFORM_my_case_      3");
  // The counter runs on across case names: after 1 and 3, "other" gets 4 and does not start again
  // at 1.
  EXPECT_EQ(names.Next("other", taken), "GEODATAFORM_other_      4");
}

}  // namespace
}  // namespace ky::caseview_test
