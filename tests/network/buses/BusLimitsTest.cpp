/*
 * Checks which voltage limits apply to a bus and whether it is monitored, both of which follow
 * from its signed limit group number. Limits come from the group's set unless the bus has its own,
 * in which case the set only names which of four columns to use. Monitoring further depends on the
 * set being enabled, the reporting choices and kV range, the radial option and the connection
 * state. The tests change one of these at a time and compare the limits, the monitoring answer and
 * the explanation from CheckValidity.
 */
#include <gtest/gtest.h>

#include "objects/PutDataRefusals.h"

#include <string>

#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/groups/Zone.h"
#include "options/ApplicationOptions.h"
#include "options/ScalingOptions.h"

namespace ky {
namespace bus_limits_test {

constexpr std::uint16_t kBusVoltLim = 389, kBusVoltLimLow = 390, kBusVoltLimHigh = 391,
                        kBusMonEle = 449, kLSName = 460, kBusVoltCtgLimLow = 1672;

class BusLimitsTest : public ::testing::Test {
 protected:
  // Group n gets low 0.9 + 0.01n and high 1.1 - 0.01n, so a limit read back reveals its group:
  // 0.92 is group 2's low and 1.07 is group 3's high. The contingency limits are 0.85 and 1.15
  // throughout.
  void SetUp() override {
    // Messages stay off for as long as this object lives, that is, until the fixture is destroyed.
    messagesOff_ = std::make_unique<TShowPutDataMessagesOff>();
    // The radial option is shared by the program, so it is saved, set to a known value and
    // restored in TearDown.
    ignoreRadial_ = TLimMonOptions::getLMS_IgnoreRadial();
    TLimMonOptions::setLMS_IgnoreRadial(false);
    // Group1 is the case's first set, renamed.
    ps_.GetLimitSetByIndex(0)->SetName("Group1");
    // Because the first set already has the name "Group1", the first pass updates it instead of
    // adding a set. This keeps the number in each name equal to the set's number.
    for (int n = 1; n <= 5; ++n) {
      TLimitSetValues values;
      values.PULow = 0.9F + 0.01F * static_cast<float>(n);
      values.PUHigh = 1.1F - 0.01F * static_cast<float>(n);
      values.CtgPULow = 0.85F;
      values.CtgPUHigh = 1.15F;
      ps_.AddOrUpdateLimitSet("Group" + std::to_string(n), values);
    }
    for (int n = 1; n <= 4; ++n)
      ps_.InsertBus(new TBus(&ps_, std::to_string(n * 11), n, 1, 1, KyBusTypeLoad, 1.0, 0.0,
                             138.0F, 0, 0), true);
  }
  void TearDown() override { TLimMonOptions::setLMS_IgnoreRadial(ignoreRadial_); }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }

  std::unique_ptr<TShowPutDataMessagesOff> messagesOff_;
  bool ignoreRadial_ = false;
  TOPFSystem ps_{"Case"};
};

TEST_F(BusLimitsTest, GroupNumberSelectsLimitsAndMonitoring) {
  TBus* bus = Bus(1);
  ASSERT_TRUE(bus->SetLimitGroup(0));  // no group: group 1's limits, not monitored
  EXPECT_FLOAT_EQ(bus->GetVoltLimitLow(), 0.91F);
  EXPECT_EQ(bus->SGGetField(kLSName, 0, 0, 0), "");
  EXPECT_EQ(bus->SGGetField(kBusMonEle, 0, 0, 0), "NO ");
  EXPECT_EQ(bus->SGGetField(kBusMonEle, 1, 0, 0), "NO ");

  ASSERT_TRUE(bus->SetLimitGroup(-3));  // group 3's limits, monitoring off
  EXPECT_FLOAT_EQ(bus->GetVoltLimitHigh(), 1.07F);
  EXPECT_FLOAT_EQ(bus->GetCtgVoltLimitLow(), 0.85F);
  EXPECT_FALSE(bus->IsMonitoredInFact());
  // Group names match without regard to case, and the sign survives the change: -3 becomes -5, so
  // monitoring stays off.
  EXPECT_TRUE(bus->PutData(kLSName, "group5"));
  EXPECT_EQ(bus->GetLimitGroup(), -5);
  EXPECT_TRUE(ps_.GetLimitSettingsChanged());
  // An unknown group name is answered with true but leaves the group as it was.
  EXPECT_TRUE(bus->PutData(kLSName, "Nowhere"));
  EXPECT_EQ(bus->GetLimitGroup(), -5);

  EXPECT_TRUE(bus->PutData(kBusMonEle, "YES"));
  EXPECT_EQ(bus->GetLimitGroup(), 5);
  EXPECT_TRUE(bus->IsMonitoredInFact());
  EXPECT_EQ(bus->SGGetField(kBusMonEle, 1, 0, 0), "YES");
  // Disabling the set stops the monitoring although the bus still has group 5 with a positive
  // sign.
  ps_.GetLimitSet(5)->SetDisabled(true);
  EXPECT_FALSE(bus->IsMonitoredInFact());
  std::string reason;
  EXPECT_EQ(bus->CheckValidity(0, kBusVoltLimLow, 0, reason), 255);
  EXPECT_EQ(reason, "Limit group for bus (Group5) is disabled");
  EXPECT_EQ(bus->CheckValidity(0, kBusMonEle, 0, reason), 255);
  EXPECT_EQ(reason, "Bus' Limit Group (Group5) is disabled");
}

TEST_F(BusLimitsTest, OwnLimitsFollowTheGroupColumns) {
  TBus* bus = Bus(2);
  ASSERT_TRUE(bus->SetLimitGroup(2));
  EXPECT_FALSE(bus->HasOwnVoltLimitsLow());
  EXPECT_TRUE(bus->PutData(kBusVoltLimLow, "0.95", 0));  // without own limits: nothing
  EXPECT_FALSE(bus->HasOwnVoltLimitsLow());
  std::string reason;
  EXPECT_EQ(bus->CheckValidity(0, kBusVoltLimLow, 2, reason), 255);
  EXPECT_EQ(reason,
            "Bus is not set to use specific limits.  Bus will use the Limit Group per unit values.");

  // Switching to own limits fills the four columns with 0.9 and 1.1, not with the values of group
  // 2.
  EXPECT_TRUE(bus->PutData(kBusVoltLim, "Yes"));
  for (int column = 1; column <= 4; ++column) {
    EXPECT_FLOAT_EQ(bus->GetOwnVoltLimitLow(column), 0.9F);
    EXPECT_FLOAT_EQ(bus->GetOwnVoltLimitHigh(column), 1.1F);
  }
  TLimitSet* set = ps_.GetLimitSet(2);
  // From here low limits come from column 3, while the high limit falls back to column 1.
  set->SetBusRateSets(3, 7);  // 7 lies outside 1 to 4: column 1
  set->SetCtgBusRateSets(4, set->GetCtgBusHighRateSet());
  EXPECT_TRUE(bus->PutData(kBusVoltLimLow, "0.95", 3));
  EXPECT_TRUE(bus->PutData(kBusVoltLimHigh, "1.05", 1));
  EXPECT_FLOAT_EQ(bus->GetVoltLimitLow(), 0.95F);
  EXPECT_FLOAT_EQ(bus->GetVoltLimitHigh(), 1.05F);
  // The column query reports the set's choice: 3 for low, but -1 for the high column that is out
  // of range, even though reading the limit then uses column 1.
  EXPECT_EQ(bus->GetOwnLimitColumnLow(), 3);
  EXPECT_EQ(bus->GetOwnLimitColumnHigh(), -1);
  EXPECT_TRUE(bus->PutData(kBusVoltLimLow, "0.97", 0));  // the column the group names
  EXPECT_FLOAT_EQ(bus->GetOwnVoltLimitLow(3), 0.97F);
  // Location 0 again means the column the set names, here column 4 for the contingency low limit,
  // so column 3 keeps its 0.97.
  EXPECT_TRUE(bus->PutData(kBusVoltCtgLimLow, "0.8", 0));
  EXPECT_FLOAT_EQ(bus->GetOwnVoltLimitLow(4), 0.8F);
  EXPECT_FLOAT_EQ(bus->GetCtgVoltLimitLow(), 0.8F);
  // A negative limit, or a text that is none, changes nothing and is refused, saying why.
  for (const char* refused : {"-0.5", "abc"}) {
    // Takes away any refusal left from an earlier entry, so that the text read below belongs to
    // this one.
    TakeKyValueRefusal();
    EXPECT_FALSE(bus->PutData(kBusVoltLimLow, refused, 3));
    EXPECT_EQ(TakeKyValueRefusal(), "a voltage limit is a number of 0 or more (per unit)") << refused;
    EXPECT_FLOAT_EQ(bus->GetOwnVoltLimitLow(3), 0.97F) << refused;
  }
  EXPECT_FLOAT_EQ(bus->GetOwnVoltLimitLow(0), bus->GetOwnVoltLimitLow(1));  // column 1
  EXPECT_EQ(bus->SGGetField(kBusVoltLimLow, 3, 0, 2), "0.97");
  EXPECT_TRUE(bus->PutData(kBusVoltLim, "no"));
  EXPECT_FLOAT_EQ(bus->GetVoltLimitLow(), 0.92F);  // the group's again
}

TEST_F(BusLimitsTest, MonitoringTestBoundsAndExplanations) {
  TBus* bus = Bus(3);
  ASSERT_TRUE(bus->SetLimitGroup(1));
  TArea* area = bus->GetArea();
  ASSERT_NE(area, nullptr);
  area->SetReportLimKV(69.0F, 138.0F);  // the bus's kV equals the maximum: included
  EXPECT_TRUE(bus->IsMonitored(1, false));
  area->SetReportLimKV(69.0F, 137.9F);
  EXPECT_FALSE(bus->IsMonitored(1, false));
  area->SetReportLimKV(0.0F, 9999.0F);

  // A bus without connections is not radial; one with a single neighbour is.
  EXPECT_FALSE(bus->IsRadial());
  // Two parallel connections to bus 4 still make one neighbour, so the bus counts as radial.
  bus->AddConnection(0, Bus(4), nullptr);
  bus->AddConnection(0, Bus(4), nullptr);
  EXPECT_TRUE(bus->IsRadial());
  EXPECT_TRUE(bus->IsMonitored(1, false));
  // The second argument asks to leave out radial buses. CheckValidity has no such argument and
  // follows the program option set next.
  EXPECT_FALSE(bus->IsMonitored(1, true));
  TLimMonOptions::setLMS_IgnoreRadial(true);
  std::string reason;
  EXPECT_EQ(bus->CheckValidity(0, kBusMonEle, 0, reason), 255);
  EXPECT_EQ(reason,
            "Bus is considered radial and therefore not monitored due to your choice in Limit "
            "Monitoring Settings");
  TLimMonOptions::setLMS_IgnoreRadial(false);
  area->SetReportLimits(false);
  EXPECT_EQ(bus->CheckValidity(0, kBusMonEle, 0, reason), 255);
  EXPECT_EQ(reason, "Area or Zone Reporting in Limit Monitoring Settings causes bus to not be monitored");
  area->SetReportLimits(true);
  // Area and zone must both report: with the area back on, the zone alone is enough to stop
  // monitoring.
  bus->GetZone()->SetReportLimits(false);
  EXPECT_FALSE(bus->IsMonitored(4, false));
  bus->GetZone()->SetReportLimits(true);
  EXPECT_FALSE(bus->IsMonitored(2, false));  // the area is not under OPF control
  bus->SetDisconnectedState();
  EXPECT_FALSE(bus->IsMonitored(1, false));
  bus->ClearConnections();
}

// CheckValidity answers 1 when nothing speaks against the field and 255 with a reason otherwise.
// No group and a negative group are told apart by their reasons.
TEST_F(BusLimitsTest, ExplanationsOfTheGroupNumber) {
  TBus* bus = Bus(4);
  std::string reason;
  ASSERT_TRUE(bus->SetLimitGroup(0));
  EXPECT_EQ(bus->CheckValidity(0, kLSName, 0, reason), 255);
  EXPECT_EQ(reason, "Bus is not assigned to a limit group");
  ASSERT_TRUE(bus->SetLimitGroup(-2));
  EXPECT_EQ(bus->CheckValidity(0, kLSName, 0, reason), 255);
  EXPECT_EQ(reason, "Monitor Bus Voltage is set to NO");
  EXPECT_EQ(bus->CheckValidity(0, kBusMonEle, 1, reason), 255);
  EXPECT_EQ(reason, "Monitor Bus Voltage is set to NO");
  EXPECT_EQ(bus->CheckValidity(0, kBusVoltLimHigh, 0, reason), 255);
  ASSERT_TRUE(bus->SetLimitGroup(2));
  EXPECT_EQ(bus->CheckValidity(0, kLSName, 0, reason), 1);
  EXPECT_TRUE(bus->PutData(kBusMonEle, "no"));
  EXPECT_EQ(bus->GetLimitGroup(), -2);
}

}  // namespace bus_limits_test
}  // namespace ky
