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

// Buses 11 (area 1) and 12 (area 2) joined by a zero-impedance tie, 13 on a tie from 12 with
// a tiny shunt, 14 behind a real line: 12's shunt joins 11's and its MW moves between the
// areas' unspecified interchange; 13 and 14 keep theirs.
TEST(MergeBusShuntsTest, ShuntsGatherAcrossZeroImpedanceTies) {
  TOPFSystem ps("Merge");
  TBus* b11 = test::AddTestBus(ps, 11, test::TTestBus().InArea(1).WithShunt(0.1F, 0.2F));
  TBus* b12 = test::AddTestBus(ps, 12, test::TTestBus().InArea(2).WithShunt(0.3F, 0.4F));
  TBus* b13 = test::AddTestBus(ps, 13, test::TTestBus().InArea(2).WithShunt(0.0F, 0.0005F));
  TBus* b14 = test::AddTestBus(ps, 14, test::TTestBus().InArea(2).WithShunt(0.5F, 0.0F));
  test::AddTestLine(ps, b11, b12, 0.0001);
  test::AddTestLine(ps, b12, b13, 0.0001);
  test::AddTestLine(ps, b12, b14, 0.1);
  ps.RelinkAreasAndZones(true, true, true);
  const double v2 = b12->GetVoltPU() * b12->GetVoltPU();
  EXPECT_EQ(MergeBusShuntsAcrossZeroImpedance(ps, 0.00015, 0.001), 1);
  EXPECT_FLOAT_EQ(b11->GetShuntG(), 0.4F);
  EXPECT_FLOAT_EQ(b11->GetShuntB(), 0.6F);
  EXPECT_EQ(b12->GetShuntG(), 0.0F);
  EXPECT_EQ(b12->GetShuntB(), 0.0F);
  EXPECT_FLOAT_EQ(b13->GetShuntB(), 0.0005F);
  EXPECT_FLOAT_EQ(b14->GetShuntG(), 0.5F);
  EXPECT_NEAR(ps.GetAreaByNumber(1)->GetUnspecifiedInterchange(), -0.3 * v2, 1e-6);
  EXPECT_NEAR(ps.GetAreaByNumber(2)->GetUnspecifiedInterchange(), 0.3 * v2, 1e-6);
}

}  // namespace equivalent_selection_test
}  // namespace ky
