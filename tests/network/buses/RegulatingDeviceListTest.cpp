// The regulating-device list against the plain form it replaces (a vector searched from
// the front on every registration): the same members in the same order after any mix of
// registrations, repeats, removals and clears, on both sides of the size where the list
// starts to keep its index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

#include "network/buses/RegulatingDeviceList.h"

namespace ky {
namespace regulating_device_list_test {

// The former behaviour: append unless listed, remove every copy.
struct TPlainList {
  std::vector<TKyObject*> Items;
  void Add(TKyObject* device) {
    if (device && std::find(Items.begin(), Items.end(), device) == Items.end()) Items.push_back(device);
  }
  void Remove(const TKyObject* device) { Items.erase(std::remove(Items.begin(), Items.end(), device), Items.end()); }
};

struct TShape {
  const char* Name;
  std::size_t Devices;     // distinct devices the operations draw from
  int Operations;
  int RemovePercent;       // share of removals among the operations
  bool FromTheBack;        // removals take the last listed device (a bus releasing them)
};

class RegulatingDeviceListTest : public ::testing::TestWithParam<TShape> {};

TEST_P(RegulatingDeviceListTest, KeepsTheOrderAndMembersOfThePlainList) {
  const TShape& shape = GetParam();
  // Addresses only: the list never looks at a device.
  std::vector<std::max_align_t> storage(shape.Devices);
  std::vector<TKyObject*> devices;
  for (std::max_align_t& slot : storage) devices.push_back(reinterpret_cast<TKyObject*>(&slot));

  TRegulatingDeviceList list;
  TPlainList plain;
  std::mt19937 random(static_cast<unsigned>(shape.Devices * 7919 + static_cast<std::size_t>(shape.Operations)));
  for (int k = 0; k < shape.Operations; ++k) {
    const int roll = static_cast<int>(random() % 100);
    if (roll < shape.RemovePercent) {
      TKyObject* device = devices[random() % devices.size()];
      if (shape.FromTheBack && !plain.Items.empty()) device = plain.Items.back();
      list.Remove(device);
      plain.Remove(device);
    } else if (roll == 99) {
      list.Add(nullptr);
      plain.Add(nullptr);
    } else {
      TKyObject* device = devices[random() % devices.size()];
      list.Add(device);
      plain.Add(device);
    }
    ASSERT_EQ(list.Items(), plain.Items) << "operation " << k;
    ASSERT_EQ(list.Empty(), plain.Items.empty());
    if (!plain.Items.empty()) {
      ASSERT_EQ(list.Back(), plain.Items.back());
    }
  }
  // A copy goes on as the original does.
  TRegulatingDeviceList copy = list;
  for (TKyObject* device : devices) {
    copy.Add(device);
    plain.Add(device);
  }
  EXPECT_EQ(copy.Items(), plain.Items);
  copy.Remove(devices.front());
  plain.Remove(devices.front());
  copy.Add(devices.front());
  plain.Add(devices.front());
  EXPECT_EQ(copy.Items(), plain.Items);
  // Cleared, it starts again empty and takes every device anew.
  copy.Clear();
  EXPECT_TRUE(copy.Empty());
  for (TKyObject* device : devices) copy.Add(device);
  EXPECT_EQ(copy.Items(), devices);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RegulatingDeviceListTest,
    ::testing::Values(TShape{"FewWithRepeats", 6, 400, 20, false},
                      TShape{"JustBelowTheIndex", TRegulatingDeviceList::kIndexedFrom - 1, 2000, 10, false},
                      TShape{"AroundTheIndex", TRegulatingDeviceList::kIndexedFrom + 2, 4000, 45, false},
                      TShape{"ManyMostlyAdded", 500, 5000, 15, false},
                      TShape{"ManyReleasedFromTheBack", 300, 5000, 40, true},
                      TShape{"ManyChurning", 200, 6000, 50, false}),
    [](const ::testing::TestParamInfo<TShape>& param) { return param.param.Name; });

}  // namespace regulating_device_list_test
}  // namespace ky
