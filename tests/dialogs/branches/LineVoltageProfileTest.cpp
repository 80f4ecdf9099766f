// The voltage profile's series: an open line, a straight lossless profile, and a
// multi-section line whose middle sections are breakers drawn as dashed estimates.
#include <gtest/gtest.h>

#include <memory>

#include "case/OPFSystem.h"
#include "dialogs/branches/LineVoltageProfile.h"
#include "network/CaseBuilder.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "support/TestCaptions.h"

namespace ky {
namespace line_voltage_profile_test {

// Checks the voltage series drawn along a line, on a small case built anew for each test. The
// fixture supplies the end buses 1 and 2 at 1.04 and 1.00; each test adds its own lines between
// them, asks for the series and compares positions and voltages. Positions advance by 100 per
// section, so a line of four sections ends at 400.
class ProfileCase : public ::testing::Test {
 protected:
  ProfileCase() : ps_("Profile") {
    test::AddTestBus(ps_, 1, test::TTestBus().AtVoltage(1.04));
    test::AddTestBus(ps_, 2, test::TTestBus().AtVoltage(1.00));
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  test::TProgramCaptions captions_;
  TOPFSystem ps_;
};

TEST_F(ProfileCase, AnOpenLineHasNoSeriesAndALosslessOneIsStraight) {
  TTRLine* line = test::AddTestLine(ps_, Bus(1), Bus(2), 0.0, 0.1, 0.0);
  const std::vector<TProfileSeries> s = LineProfileSeries(*line);
  ASSERT_EQ(s.size(), 1U);
  ASSERT_EQ(s[0].Points.size(), 101U);
  EXPECT_DOUBLE_EQ(s[0].Points.front().first, 0);
  EXPECT_DOUBLE_EQ(s[0].Points.back().first, 100);
  // The voltage falls evenly with distance, so x = 50 must give 1.04 - 0.02 = 1.02.
  for (const auto& [x, v] : s[0].Points) EXPECT_NEAR(v, 1.04 - 0.04 * x / 100, 1e-6) << x;
  line->SetStatus(0);
  EXPECT_TRUE(LineProfileSeries(*line).empty());
}

TEST_F(ProfileCase, BreakerSectionsAreDashedEstimatesBetweenTheSolidOnes) {
  // The inner buses share 1.02, so the solid sections must reach 1.02 where they meet the
  // breakers.
  for (int n : {11, 12, 13}) test::AddTestBus(ps_, n, test::TTestBus().AtVoltage(1.02));
  test::AddTestLine(ps_, Bus(1), Bus(11), 0.0, 0.1, 0.0);
  test::AddTestLine(ps_, Bus(11), Bus(12), 0.0, 0.001, 0.0)->SetDeviceType(KyBranchDeviceBreaker);
  test::AddTestLine(ps_, Bus(12), Bus(13), 0.0, 0.001, 0.0)->SetDeviceType(KyBranchDeviceBreaker);
  test::AddTestLine(ps_, Bus(2), Bus(13), 0.0, 0.1, 0.0);  // runs against the path
  auto line = std::make_unique<TMSLine>(&ps_, nullptr, "1", "P");
  line->SetFromBus(Bus(1));
  line->SetToBus(Bus(2));
  for (int i = 1; i <= 3; ++i) line->SetBus(i, Bus(10 + i));
  for (int i = 1; i <= 4; ++i) line->SetSectionCircuit(i, "1");
  ASSERT_TRUE(line->LinkSections());
  const std::vector<TProfileSeries> s = MSLineProfileSeries(*line);
  ASSERT_EQ(s.size(), 4U);
  EXPECT_FALSE(s[0].Dashed);
  EXPECT_FALSE(s[3].Dashed);
  for (int k : {1, 2}) {
    // Series count from 0 but sections from 1: k = 1 covers 100 to 200 and takes its title from
    // section 2.
    const TProfileSeries& d = s[static_cast<std::size_t>(k)];
    EXPECT_TRUE(d.Dashed) << k;
    ASSERT_EQ(d.Points.size(), 2U);
    EXPECT_DOUBLE_EQ(d.Points.front().first, 100.0 * k);
    EXPECT_DOUBLE_EQ(d.Points.back().first, 100.0 * (k + 1));
    EXPECT_EQ(d.Title, line->GetSection(k + 1)->GetDescription(2, false));
  }
  // The estimates meet the solid profiles at both ends.
  EXPECT_NEAR(s[1].Points.front().second, s[0].Points.back().second, 1e-6);
  EXPECT_NEAR(s[2].Points.back().second, s[3].Points.front().second, 1e-6);
  // This section was added from bus 2 to bus 13, yet its points must follow the path: bus 13's
  // 1.02 first, bus 2's 1.00 last.
  EXPECT_NEAR(s[3].Points.front().second, 1.02, 1e-6);
  EXPECT_NEAR(s[3].Points.back().second, 1.00, 1e-6);
  EXPECT_DOUBLE_EQ(s[3].Points.back().first, 400);
}

}  // namespace line_voltage_profile_test
}  // namespace ky
