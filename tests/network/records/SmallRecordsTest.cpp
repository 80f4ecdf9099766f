// Monitored elements, connection status records and bus data keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/records/BusDataKey.h"
#include "network/records/ConnStatus.h"

namespace ky {
namespace small_records_test {

inline constexpr std::uint16_t kBusNum = 1;
inline constexpr std::uint16_t kOPFCNAin = 260;
inline constexpr std::uint16_t kPlot = 928;
inline constexpr std::uint16_t kConnStatusNum = 1174;

class SmallRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n : {5, 6, 9}) test::AddTestBus(ps_, n);
    test::AddTestLine(ps_, ps_.GetBusByNumber(5), ps_.GetBusByNumber(6), 0.1);
  }
  TOPFSystem ps_{"Records"};
};

TEST_F(SmallRecordsTest, ConnectionStatusRecordsStaySortedByNumber) {
  TConnStatusList& list = ps_.ConnStatusList();
  for (int number : {5, 2, 9, 2})
    list.Add(std::make_unique<TConnStatus>(&ps_, number, 5, number == 9 ? 7 : 6, "123"));
  std::vector<int> numbers;
  for (int k = 0; k < list.Count(); ++k) numbers.push_back(list.Get(k)->GetNumber());
  EXPECT_EQ(numbers, (std::vector<int>{2, 2, 5, 9}));
  // Two records of one number are both kept; the look-up finds the first.
  EXPECT_EQ(ps_.GetConnStatus(2), list.Get(0));
  EXPECT_EQ(list.Get(0)->GetCircuit(), "12");  // three characters cut to two
  EXPECT_EQ(ps_.GetConnStatus(3), nullptr);
  // A record whose to bus is missing shows 0 and has no branch.
  const TConnStatus* missing = ps_.GetConnStatus(9);
  EXPECT_EQ(missing->SGGetField(kBusNum, 1, 0, 0), "0");
  EXPECT_EQ(missing->GetBranch(), nullptr);
}

// The number is the record's key, and a description that is a number finds the record.
TEST_F(SmallRecordsTest, ConnectionStatusRecordsAreKeyedAndFoundByTheirNumber) {
  TConnStatusList& list = ps_.ConnStatusList();
  TConnStatus* seven = list.Add(std::make_unique<TConnStatus>(&ps_, 7, 5, 6, "1"));
  EXPECT_EQ(TConnStatus::StaticClass().GetPrimaryKeyFields(), (std::vector<TKyFieldAddress>{{kConnStatusNum, 0}}));
  for (const char* text : {"7", " 7 "}) {
    std::string description = text;
    TKyObject* found = nullptr;
    EXPECT_EQ(seven->FindByDescription(description, found, &ps_), seven) << text;
    EXPECT_EQ(found, seven);
  }
  for (const char* text : {"8", "7x", ""}) {
    std::string description = text;
    TKyObject* found = nullptr;
    EXPECT_EQ(seven->FindByDescription(description, found, &ps_), nullptr) << text;
  }
}

TEST_F(SmallRecordsTest, ConnectionStatusRecordIsFifteenBytesAndFindsItsBranch) {
  TConnStatus record(&ps_, 4, 5, 6, "1");
  EXPECT_EQ(record.GetBranch(), ps_.FirstBranch());
  TKyMemoryStream stream;
  record.WriteToStream(stream);
  EXPECT_EQ(stream.Size(), 15);
  stream.SetPosition(0);
  std::string error;
  auto read = TConnStatus::CreateFromStream(stream, &ps_, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->GetNumber(), 4);
  EXPECT_EQ(read->GetCircuit(), "1");
  EXPECT_EQ(read->GetBranch(), ps_.FirstBranch());
  TKyMemoryStream shortStream;
  shortStream.WriteValue(std::int32_t{4});
  shortStream.SetPosition(0);
  EXPECT_FALSE(TConnStatus::CreateFromStream(shortStream, &ps_, &error));
}

TEST_F(SmallRecordsTest, MonitoredElementPlotSelection) {
  TMonitoredElement element(ps_.GetBusByNumber(5), 5, 0);
  EXPECT_FALSE(element.IsPlotSelected(0));
  ASSERT_TRUE(element.PutData(kPlot, "YES", "", 0));
  EXPECT_TRUE(element.IsPlotSelected(0));  // field type 0: the flag alone
  EXPECT_TRUE(element.IsPlotSelected(5));
  EXPECT_FALSE(element.IsPlotSelected(6));
  EXPECT_EQ(element.SGGetField(kPlot, 0, 0, 0), "YES");
}

struct TRelinkRow {
  const char* name;
  std::vector<int> keys;
  std::vector<bool> linked;
  bool all;
};

const TRelinkRow kRelinkRows[] = {
    {"MissingMiddleKeyStaysUnlinked", {5, 7, 9}, {true, false, true}, false},
    {"KeysOutOfOrderLinkOnlyWhereTheMergeMeetsThem", {9, 5}, {true, false}, false},
    {"TwoKeysOfOneNumberBothLink", {5, 5, 6}, {true, true, true}, true},
};

class Relink : public SmallRecordsTest, public ::testing::WithParamInterface<TRelinkRow> {};

TEST_P(Relink, MergesTheKeysAgainstTheBusTable) {
  TBusDataKeyList& list = ps_.BusDataKeys();
  for (int number : GetParam().keys) list.AddKey(number, list.Count());
  EXPECT_EQ(list.Relink(), GetParam().all);
  for (int k = 0; k < list.Count(); ++k) EXPECT_EQ(list.GetKey(k)->GetBus() != nullptr, GetParam().linked[static_cast<std::size_t>(k)]) << k;
}

INSTANTIATE_TEST_SUITE_P(Rows, Relink, ::testing::ValuesIn(kRelinkRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SmallRecordsTest, BusDataKeysShowTheirValuesAndTravelInEightBytes) {
  TBusDataKeyList& list = ps_.BusDataKeys();
  list.FillFromCaseBuses(true);
  ASSERT_EQ(list.Count(), 3);
  list.Values(0) = {0, 1.5, 2.5, 3.5};
  list.Values(1) = {0, 4, 5, 6};
  EXPECT_EQ(list.GetValue(1, 0), 2.5F);
  EXPECT_EQ(list.GetValue(3, 0), 0.0F);
  EXPECT_EQ(list.GetKey(0)->SGGetField(kOPFCNAin, 0, 0, 2), "1.50");
  // Location 1 only at a bus whose OPF constraint code is 1.
  EXPECT_EQ(list.GetKey(0)->SGGetField(kOPFCNAin, 1, 0, 2), "");
  ps_.GetBusByNumber(5)->SetLPOPFConstraint(1);
  EXPECT_EQ(list.GetKey(0)->SGGetField(kOPFCNAin, 1, 0, 2), "4.00");
  EXPECT_EQ(list.GetKey(2)->SGGetField(kBusNum, 0, 0, 0), ps_.GetBusByNumber(9)->SGGetField(kBusNum, 0, 0, 0));
  TKyMemoryStream stream;
  list.WriteToStream(stream);
  EXPECT_EQ(stream.Size(), 4 + 3 * 8);
  TBusDataKeyList empty(ps_);
  TKyMemoryStream emptyStream;
  empty.WriteToStream(emptyStream);
  EXPECT_EQ(emptyStream.Size(), 4);
  stream.SetPosition(0);
  TBusDataKeyList read(ps_);
  std::string error;
  ASSERT_TRUE(read.ReadFromStream(stream, &error)) << error;
  EXPECT_EQ(read.GetKey(2)->GetBus(), ps_.GetBusByNumber(9));
  TKyMemoryStream damaged;
  damaged.WriteValue(std::int32_t{1000});
  damaged.SetPosition(0);
  EXPECT_FALSE(read.ReadFromStream(damaged, &error));
}

}  // namespace small_records_test
}  // namespace ky
