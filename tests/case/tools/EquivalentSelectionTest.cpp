#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "case/tools/EquivalentSelection.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/groups/Area.h"
#include "support/TestTempPath.h"

namespace ky {
namespace equivalent_selection_test {

// The chain 1-2-3-4-5-6; buses 1 and 2 in area 3, the rest in area 4.
class EquivalentSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 6; ++n) test::AddTestBus(ps_, n, test::TTestBus().InArea(n <= 2 ? 3 : 4));
    for (int n = 1; n < 6; ++n) test::AddTestLine(ps_, B(n), B(n + 1), 0.1);
  }
  TBus* B(int n) const { return ps_.GetBusByNumber(n); }
  std::vector<int> External() const {
    std::vector<int> numbers;
    for (int n = 1; n <= 6; ++n)
      if (B(n)->IsExternal()) numbers.push_back(n);
    return numbers;
  }
  TOPFSystem ps_{"Selection"};
};

// Area 3 marked with two tiers reaches two branch steps beyond its buses.
TEST_F(EquivalentSelectionTest, TiersSpreadTheMarkAndGroupsFollowTheirBuses) {
  std::vector<float> marks;
  for (TBus* bus : ps_.GetAreaByNumber(3)->GetBusList()) MarkBusTiers(ps_, marks, true, bus, 2);
  EXPECT_EQ(External(), (std::vector<int>{1, 2, 3, 4}));
  RecomputeGroupExternalFlags(ps_);
  EXPECT_TRUE(ps_.GetAreaByNumber(3)->GetExternal());
  // Area 4 is mixed and keeps its flag.
  EXPECT_FALSE(ps_.GetAreaByNumber(4)->GetExternal());
}

// A saved bus file holds the study buses; loading it makes every other bus external. A
// missing file is reported and changes nothing.
TEST_F(EquivalentSelectionTest, StudyBusFilesRoundTrip) {
  const std::string file = test::UniqueTempPath("subsys").string() + ".txt";
  B(5)->SetExternal(true);
  B(6)->SetExternal(true);
  std::string error;
  ASSERT_TRUE(SaveStudyBusFile(ps_, file, error)) << error;
  for (int n = 1; n <= 6; ++n) B(n)->SetExternal(false);
  {
    std::ofstream(file, std::ios::app) << "99 not a bus\nno number\n";
  }
  ASSERT_TRUE(LoadStudyBusFile(ps_, file, error)) << error;
  EXPECT_EQ(External(), (std::vector<int>{5, 6}));
  std::filesystem::remove(file);
  EXPECT_FALSE(LoadStudyBusFile(ps_, file, error));
  EXPECT_NE(error.find("could not be opened"), std::string::npos);
  EXPECT_EQ(External(), (std::vector<int>{5, 6}));
}

}  // namespace equivalent_selection_test
}  // namespace ky
