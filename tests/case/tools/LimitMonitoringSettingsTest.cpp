// The rules behind the limit monitoring window: typed percentages, inserted groups, the
// copy between display filters and limit reporting, and the elements each mode lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "case/LimitSet.h"
#include "case/tools/LimitMonitoringSettings.h"
#include "network/interfaces/InterfaceCase.h"
#include "options/ScalingOptions.h"

namespace ky::test {
namespace limit_monitoring_settings_test {

class LimitMonitoringSettingsTest : public InterfaceCaseTest {
 protected:
  // The list is asked for again on each call, so a check sees whatever the last change or recount
  // left behind.
  bool Lists(TLimitElementsShown shown, const TKyObject* element) {
    const std::vector<TKyObject*> list = LimitMonitoredBuses(ps_, shown);
    return std::find(list.begin(), list.end(), element) != list.end();
  }
};

TEST_F(LimitMonitoringSettingsTest, TypedPercentagesAndInsertedGroups) {
  struct TCase {
    double typed;
    float stored;
  };
  // Zero and negative entries both end at the small positive 0.0000001, not at 0 or below, while
  // values above 100 are kept: 120.5 becomes 1.205.
  for (const TCase& t : std::vector<TCase>{{0, 0.0000001F}, {-3, 0.0000001F}, {85, 0.85F}, {120.5, 1.205F}})
    EXPECT_FLOAT_EQ(LimitPercentFraction(t.typed), t.stored) << t.typed;

  TLimitSet* summer = ps_.AddDefaultLimitSet("Summer");
  summer->SetLinePercent(0.8F);
  summer->SetPULimits(0.93F, 1.07F);
  summer->SetUseLimitCost(true);
  EXPECT_EQ(NewLimitGroupName(ps_), "New0");
  // The lower-case new0 has to block New0 as well, so names are compared without regard to case.
  // With New1 also taken, the insertion below arrives at New2.
  ps_.AddDefaultLimitSet("new0");
  ps_.AddDefaultLimitSet("New1");
  const int count = ps_.LimitSetCount();
  TLimitSet* added = InsertLimitGroupLike(ps_, summer);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetName(), "New2");
  EXPECT_EQ(ps_.LimitSetCount(), count + 1);
  EXPECT_FLOAT_EQ(added->GetLinePercent(), 0.8F) << "the new group takes the current group's values";
  EXPECT_FLOAT_EQ(added->GetPULow(), 0.93F);
  EXPECT_TRUE(added->GetUseLimitCost());
  EXPECT_EQ(added->GetNumber(), count + 1) << "its number stays its position";
  // Without a group to copy from, an insertion still yields a group, and New2 being in use moves
  // the name on to New3.
  EXPECT_EQ(InsertLimitGroupLike(ps_, nullptr)->GetName(), "New3");

  // The panel's group: the stored index while it names a group, else the first.
  LimitMonitoringViewOf(ps_).GroupIndex = 2;
  EXPECT_EQ(ShownLimitGroupIndex(ps_), 2);
  // Indexes start at 0, so the count itself is one past the last group and has to fall back to
  // index 0.
  LimitMonitoringViewOf(ps_).GroupIndex = ps_.LimitSetCount();
  EXPECT_EQ(ShownLimitGroupIndex(ps_), 0);
}

TEST_F(LimitMonitoringSettingsTest, TheListsFollowTheGroupsTheMonitorFlagsAndTheChecks) {
  TLimitSet* summer = ps_.AddDefaultLimitSet("Summer");
  // The low limit of 0.97 lies just above bus 4's 0.96 pu, which makes that bus the single
  // low-voltage violation counted below.
  summer->SetPULimits(0.97F, 1.05F);
  const std::int16_t group = static_cast<std::int16_t>(summer->GetNumber());
  ASSERT_TRUE(B(3)->SetLimitGroup(group));
  ASSERT_TRUE(B(4)->SetLimitGroup(group));  // at 0.96 pu: low
  // The negated group number keeps bus 5 out of the monitored and violating lists, yet the All
  // list still holds it.
  ASSERT_TRUE(B(5)->SetLimitGroup(static_cast<std::int16_t>(-group)));
  const TLimitViolationCounts counts = UpdateLimitViolationCounts(ps_);
  EXPECT_EQ(counts.LowVoltage, 1);
  EXPECT_EQ(counts.HighVoltage, 0);
  struct TRow {
    const TBus* bus;
    bool monitored, violating;
  };
  for (const TRow& r : std::vector<TRow>{{B(3), true, false}, {B(4), true, true}, {B(5), false, false}}) {
    EXPECT_EQ(Lists(TLimitElementsShown::Monitored, r.bus), r.monitored) << r.bus->GetBusNum();
    EXPECT_EQ(Lists(TLimitElementsShown::Violating, r.bus), r.violating) << r.bus->GetBusNum();
    EXPECT_EQ(ListsMonitoredBus(*r.bus), r.monitored) << r.bus->GetBusNum();
    EXPECT_TRUE(Lists(TLimitElementsShown::All, r.bus));
  }

  // A disabled group's buses leave the monitored list at the next count.
  summer->SetDisabled(true);
  // The count drops from 1 to 0 because bus 4, the only violator, belongs to the disabled group.
  // Bus 1 was not put in that group and stays monitored.
  EXPECT_EQ(UpdateLimitViolationCounts(ps_).LowVoltage, 0);
  EXPECT_FALSE(Lists(TLimitElementsShown::Monitored, B(3)));
  EXPECT_FALSE(Lists(TLimitElementsShown::Monitored, B(4)));
  EXPECT_FALSE(ListsMonitoredBus(*B(4)));
  EXPECT_TRUE(Lists(TLimitElementsShown::Monitored, B(1)));
}

TEST_F(LimitMonitoringSettingsTest, ReportingFromTheDisplayFiltersAndBack) {
  Area(2)->SetFilterIncluded(false);
  Zone(13)->SetFilterIncluded(false);
  SetReportLimitsFromDisplayFilters(ps_);
  EXPECT_TRUE(Area(1)->GetReportLimits());
  EXPECT_FALSE(Area(2)->GetReportLimits());
  EXPECT_FALSE(Zone(13)->GetReportLimits());
  EXPECT_TRUE(Zone(12)->GetReportLimits());
  UpdateLimitViolationCounts(ps_);
  EXPECT_FALSE(Lists(TLimitElementsShown::Monitored, B(3))) << "area 2 no longer reports";
  EXPECT_FALSE(ListsMonitoredBranch(*l34_));
  EXPECT_TRUE(ListsMonitoredBranch(*l12_));
  EXPECT_TRUE(Lists(TLimitElementsShown::Monitored, B(1)));

  // Area 1 and area 2 swap their reporting flags, so the copy back has to clear one filter and set
  // the other. Zone 13 is left as the first copy made it, and its filter stays off.
  Area(2)->SetReportLimits(true);
  Area(1)->SetReportLimits(false);
  SetDisplayFiltersFromReportLimits(ps_);
  EXPECT_FALSE(Area(1)->GetFilterIncluded());
  EXPECT_TRUE(Area(2)->GetFilterIncluded());
  EXPECT_FALSE(Zone(13)->GetFilterIncluded());
}

}  // namespace limit_monitoring_settings_test
}  // namespace ky::test
