#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "foundation/NumberFormat.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/branches/TRLine.h"
#include "options/ApplicationOptions.h"

namespace ky {
namespace bus_result_fields_test {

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
      {471, 0, true, "0.00"}, {472, 0, false, ""},                     // no LODF outage yet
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

// A three-bus case with its Y-bus: 1-2 by two parallel lines, 2-3 by one.
class BusMatrixFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* const names[] = {"", "N1", "N2", "N3"};
    for (int n : {1, 2, 3})
      ps_.InsertBus(new TBus(&ps_, names[n], n, 1, 1, KyBusTypeLoad, 1.0,
                             n == 1 ? 0.1 * 180.0 / 3.141592653589793 : 0.0, 138.0F,
                             n == 3 ? 0.05F : 0.0F, 0),
                    true);
    AddLine(1, 2, "1");
    AddLine(1, 2, "2");
    AddLine(2, 3, "1");
    yBus_ = ps_.BuildYBus();
  }
  void AddLine(int from, int to, const char* circuit) {
    auto* line = new TTRLine(ps_.GetBusByNumber(from), ps_.GetBusByNumber(to), circuit, 1,
                             KyBranchDeviceLine);
    line->SetR(0.0000001);
    line->SetX(0.1);
    line->SetB(0);
    ASSERT_TRUE(ps_.InsertBranch(line));
  }
  TOPFSystem ps_{"Matrix"};
  TYBus* yBus_ = nullptr;
};

TEST_F(BusMatrixFieldsTest, YBusCellsColumnsAndObjects) {
  constexpr std::uint16_t kYBus = 563, kJacElement = 569;
  TBus* bus1 = ps_.GetBusByNumber(1);
  TBus* bus3 = ps_.GetBusByNumber(3);
  // Cells: the element toward bus 2 is minus two line admittances.
  const TYBusEntry* e12 = yBus_->FindEntry(1, 2);
  ASSERT_NE(e12, nullptr);
  EXPECT_EQ(bus1->SGGetField(kYBus, 2, 0, 2), ComplexToStr(0, 2, e12->G, e12->B));
  EXPECT_NEAR(e12->B, 20.0, 1e-3);
  EXPECT_EQ(bus1->SGGetField(kYBus, 3, 0, 2), ComplexToStr(0, 2, 0, 0));
  EXPECT_EQ(bus1->SGGetField(kYBus, 4, 0, 2), "");  // beyond the bus count
  // A whole row: the diagonal and the stored element, nothing for bus 3.
  std::map<int, std::string> cells;
  bus1->FillGridColumns(kYBus, 10, false, 0, 2,
                        [&](int column, const std::string& text) { cells[column] = text; });
  ASSERT_EQ(cells.size(), 2U);
  EXPECT_EQ(cells[11], bus1->SGGetField(kYBus, 1, 0, 2));
  EXPECT_EQ(cells[12], bus1->SGGetField(kYBus, 2, 0, 2));
  cells.clear();
  bus3->FillGridColumns(kYBus, 0, true, 0, 2,
                        [&](int column, const std::string& text) { cells[column] = text; });
  EXPECT_EQ(cells.size(), 2U);
  EXPECT_EQ(cells[3], "");
  // Column objects.
  EXPECT_EQ(bus1->GetFieldObjectBus(kYBus, 3), bus3);
  EXPECT_EQ(bus1->GetFieldObjectBus(kJacElement, 2000003), bus3);
  EXPECT_EQ(bus1->GetFieldObjectBus(kYBus, 0), nullptr);
  EXPECT_EQ(bus1->GetFieldObjectBus(kYBus, 4), nullptr);
  EXPECT_EQ(bus1->GetFieldObject(kYBus, 2), &TBus::StaticClass());
  EXPECT_EQ(bus1->GetFieldObject(kYBus, 4), nullptr);
  // Headers name the column's bus; none beyond the bus table.
  const std::u16string header = TBus::StaticClass().SGGetColHeader(kYBus, 3, &ps_);
  ASSERT_GE(header.size(), 5U);
  EXPECT_EQ(header.substr(header.size() - 5), u"    3");
  EXPECT_EQ(TBus::StaticClass().SGGetColHeader(kYBus, 4, &ps_), u"");
  // Without a built Y-bus nothing is shown or written.
  ps_.SetYBus(nullptr);
  EXPECT_EQ(bus1->SGGetField(kYBus, 2, 0, 2), "");
  cells.clear();
  bus1->FillGridColumns(kYBus, 0, false, 0, 2,
                        [&](int column, const std::string& text) { cells[column] = text; });
  EXPECT_TRUE(cells.empty());
}

TEST_F(BusMatrixFieldsTest, BranchFlowSumAndNominalVoltageCollection) {
  TBus* bus1 = ps_.GetBusByNumber(1);
  TBus* bus2 = ps_.GetBusByNumber(2);
  // DC flows: each line carries (0.1 - 0) / 0.1 = 1 per unit out of bus 1.
  EXPECT_NEAR(bus1->GetBranchFlowSum(0, true), 2.0, 1e-3);
  EXPECT_NEAR(bus2->GetBranchFlowSum(0, true), -2.0, 1e-3);
  std::vector<double> values;
  EXPECT_TRUE(bus1->AddFieldValuesToVector(1288, 0, values));
  EXPECT_FALSE(bus1->AddFieldValuesToVector(5, 0, values));
  ASSERT_EQ(values.size(), 1U);
  EXPECT_EQ(values[0], 138.0);
  // No load model records: nothing is counted.
  std::vector<std::string> classes(3);
  std::vector<int> on(3, 0), off(3, 0);
  bus1->CountLoadModels(classes, on, off);
  EXPECT_EQ(on, std::vector<int>(3, 0));
  EXPECT_EQ(off, std::vector<int>(3, 0));
}

}  // namespace bus_result_fields_test
}  // namespace ky
