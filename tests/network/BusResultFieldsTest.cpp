#include <gtest/gtest.h>

#include <string>

#include "case/OPFSystem.h"
#include "network/Bus.h"
#include "network/BusLoad.h"
#include "options/ApplicationOptions.h"

namespace ky {
namespace {

class BusResultFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ps_.InsertBus(new TBus(&ps_, "A", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true);
    bus_ = ps_.GetBusByNumber(1);
  }
  long double Value(std::uint16_t field, int location, bool& valid) {
    return bus_->SGGetValue(field, location, 0, valid);
  }

  TShowPutDataMessagesOff messagesOff_;
  TOPFSystem ps_{"Case"};
  TBus* bus_ = nullptr;
};

// Results that later analyses leave: without them the fields give their stated answers.
TEST_F(BusResultFieldsTest, FieldsWithoutResults) {
  struct Row {
    std::uint16_t field;
    int location;
    bool valid;
    const char* text;
  };
  const Row rows[] = {
      {403, 0, false, ""},   {404, 0, false, ""},  {408, 0, false, ""},  // contingency extremes
      {645, 1, false, ""},   {1623, 0, false, ""}, {208, 0, true, "0"},  // CTGViol
      {1575, 0, true, "0.00"}, {1576, 0, true, "0.00"}, {1574, 0, true, "0.00"},  // missing vector
      {1627, 2, true, "0.00"}, {783, 0, true, "0.00"},
      {471, 0, false, ""},   {472, 0, false, ""},                      // no LODF outage
      {2087, 3, true, "0.00"},                                         // beyond the corridor list
      {437, 1, false, ""},   {1794, 0, false, ""}, {648, 0, false, ""}, // no fault results
      {563, 1, false, ""},   {569, 1, false, ""},                      // no matrices
      {532, 0, false, ""},                                             // no own QV limits
      {26, 0, false, ""},    {27, 0, false, ""},                       // no solution index
      {1366, 0, false, ""},
  };
  for (const Row& r : rows) {
    bool valid = !r.valid;
    Value(r.field, r.location, valid);
    EXPECT_EQ(valid, r.valid) << KyObjectFieldVariableName(r.field, r.location);
    EXPECT_EQ(bus_->SGGetField(r.field, r.location, 0, 2), r.text)
        << KyObjectFieldVariableName(r.field, r.location);
  }
}

TEST_F(BusResultFieldsTest, SensitivitiesByBusModel) {
  bus_->VoltageSensitivities() = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  bus_->MultipleTLR() = {0.5F, 0.25F};
  bus_->SetGenericSens(0.1F, 0.2F);
  bool valid = false;
  EXPECT_DOUBLE_EQ(static_cast<double>(Value(1628, 0, valid)), 6.0);  // PQ bus: valid
  EXPECT_TRUE(valid);
  EXPECT_DOUBLE_EQ(static_cast<double>(Value(1627, 1, valid)), 7.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(Value(1628, 2, valid)), 10.0);
  Value(271, 0, valid);
  EXPECT_TRUE(valid);  // Q sensitivity of a PQ bus
  Value(282, 0, valid);
  EXPECT_FALSE(valid);
  EXPECT_DOUBLE_EQ(static_cast<double>(Value(1229, 1, valid)), 0.25);
  EXPECT_TRUE(valid);
  Value(1229, 2, valid);  // a location equal to the vector's length
  EXPECT_FALSE(valid);
  EXPECT_TRUE(bus_->Class().AllowsAnyLocation(1229));
}

TEST_F(BusResultFieldsTest, MonitoringFlagsAndFaultLoadRecord) {
  EXPECT_EQ(bus_->SGGetField(331, 0, 0, 0), "NO ");
  EXPECT_TRUE(bus_->PutData(331, "yes"));
  EXPECT_EQ(bus_->SGGetField(331, 0, 0, 0), "YES");
  EXPECT_TRUE(bus_->PutData(334, "yes"));  // load flag without loads: nothing
  EXPECT_EQ(bus_->SGGetField(334, 0, 0, 0), "NO ");

  EXPECT_TRUE(bus_->PutData(532, "0.85"));
  EXPECT_EQ(bus_->SGGetField(532, 0, 0, 2), "0.85");
  EXPECT_TRUE(bus_->PutData(532, "0.8x"));  // not a number in full: kept
  EXPECT_EQ(bus_->SGGetField(532, 0, 0, 2), "0.85");
  EXPECT_TRUE(bus_->PutData(532, ""));
  EXPECT_EQ(bus_->SGGetField(532, 0, 0, 2), "");

  ASSERT_NE(bus_->AddLoad(new TBusLoad("1", 1, bus_, 1, 1, 0.1F, 0.05F, 0, 0, 0, 0, 1.0F, 1.0F),
                          false),
            nullptr);
  EXPECT_TRUE(bus_->PutData(2669, "0", 0));  // all zero: no record
  bool valid = true;
  Value(2669, 0, valid);
  EXPECT_FALSE(valid);
  EXPECT_TRUE(bus_->PutData(2670, "0.1", 1));
  EXPECT_DOUBLE_EQ(static_cast<double>(Value(2670, 1, valid)), static_cast<double>(0.1F));
  EXPECT_TRUE(valid);
  EXPECT_DOUBLE_EQ(static_cast<double>(Value(2669, 0, valid)), 0.0);
  EXPECT_TRUE(valid);
  EXPECT_TRUE(bus_->PutData(2670, "0", 1));  // back to all zero: the record goes
  Value(2669, 0, valid);
  EXPECT_FALSE(valid);
}

}  // namespace
}  // namespace ky
