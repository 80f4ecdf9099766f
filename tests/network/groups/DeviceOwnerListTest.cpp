// The owner shares of one device: merging entries of one owner, normalising to 100 %,
// setting the n-th owner and the share of an owner.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "network/groups/DeviceOwnerList.h"
#include "network/groups/OwnerObject.h"

namespace ky {
namespace device_owner_list_test {

using TEntries = std::vector<std::pair<int, float>>;  // owner number, percent

TDeviceOwnerList ListOf(const TEntries& entries) {
  TDeviceOwnerList list;
  for (const auto& [number, percent] : entries) list.Add(nullptr, -1, percent, number);
  return list;
}

TEntries EntriesOf(const TDeviceOwnerList& list) {
  TEntries entries;
  for (const TDeviceOwner& e : list.Entries()) entries.emplace_back(e.Number, e.Percent);
  return entries;
}

void ExpectEntries(const TDeviceOwnerList& list, const TEntries& expected, const char* what) {
  const TEntries got = EntriesOf(list);
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, expected[i].first) << what << " entry " << i;
    EXPECT_NEAR(got[i].second, expected[i].second, 1e-3) << what << " entry " << i;
  }
}

TEST(DeviceOwnerListTest, MergingAndNormalising) {
  const struct {
    const char* What;
    TEntries Before;
    bool Merge;
    bool Normalise;
    TEntries After;
  } rows[] = {
      {"over 100: the first takes what the others leave", {{5, 60}, {7, 30}, {5, 30}}, true,
       false, {{5, 70}, {7, 30}}},
      {"one owner twice", {{5, 40}, {5, 20}}, true, false, {{5, 60}}},
      {"one owner twice, normalised", {{5, 40}, {5, 20}}, true, true, {{5, 100}}},
      {"number 0 is dropped", {{0, 10}, {3, 90}}, true, false, {{3, 90}}},
      {"negative share", {{1, 50}, {2, -10}, {3, 30}}, false, true, {{1, 62.5F}, {2, 0}, {3, 37.5F}}},
      {"all zero", {{1, 0}, {2, 0}, {3, 0}}, false, true, {{1, 33.333F}, {2, 33.333F}, {3, 33.333F}}},
      {"exactly 100 is kept", {{1, 25}, {2, 75}}, false, true, {{1, 25}, {2, 75}}},
  };
  for (const auto& r : rows) {
    TDeviceOwnerList list = ListOf(r.Before);
    if (r.Merge)
      list.MergeDuplicates(r.Normalise);
    else
      list.NormalizePercents();
    ExpectEntries(list, r.After, r.What);
  }
  TDeviceOwnerList empty;
  empty.NormalizePercents();
  EXPECT_TRUE(empty.Empty());
}

TEST(DeviceOwnerListTest, SetOwnerAndShares) {
  TOwnerObject a(nullptr, "A", 5);
  TOwnerObject b(nullptr, "B", 7);
  TDeviceOwnerList list;
  list.SetOwner(&a, 1, false, 60, 5);
  list.SetOwner(&b, 3, false, 40, 7);  // a list of one entry: appended as the second
  ExpectEntries(list, {{5, 60}, {7, 40}}, "appended");
  list.SetOwner(&b, 1, false, 50, 7);  // entry 1 taken over
  ExpectEntries(list, {{7, 50}, {7, 40}}, "replaced");
  // An owner number beyond 65535 changes nothing, but the merge still runs.
  list.SetOwner(&a, 2, true, 10, 70000);
  ExpectEntries(list, {{7, 90}}, "merged");

  TDeviceOwnerList shares;
  shares.Add(&a, -1, 30, 5);
  shares.Add(&b, -1, 20, 7);
  shares.Add(&a, -1, 50, 5);
  EXPECT_DOUBLE_EQ(shares.GetShareOf(&a), 0.5);  // the last entry of the owner counts
  EXPECT_DOUBLE_EQ(shares.GetShareOf(&b), 0.2);
  const TOwnerObject stranger(nullptr, "C", 9);
  EXPECT_DOUBLE_EQ(shares.GetShareOf(&stranger), 0.0);
  EXPECT_DOUBLE_EQ(TDeviceOwnerList().GetShareOf(&a), 0.0);

  // A copy keeps numbers and percentages, the device links the owners afterwards.
  TDeviceOwnerList copy;
  copy.AssignFrom(shares);
  ExpectEntries(copy, {{5, 30}, {7, 20}, {5, 50}}, "copy");
  EXPECT_EQ(copy.GetItem(0)->Owner, nullptr);
  copy.Delete(7);
  copy.Delete(1);
  ExpectEntries(copy, {{5, 30}, {5, 50}}, "deleted");
}

TEST(DeviceOwnerListTest, InsertsAtEveryPlaceAndCopiesStandApart) {
  // One entry is held in the list itself, more in an array of their own: inserts in front,
  // in the middle and behind, as the list grows out of its place and back into it.
  TDeviceOwnerList list;
  EXPECT_EQ(list.Add(nullptr, 0, 10, 1), 0);  // into an empty list: appended
  EXPECT_EQ(list.Add(nullptr, 0, 20, 2), 0);  // in front of the one entry
  EXPECT_EQ(list.Add(nullptr, 1, 30, 3), 1);  // between
  EXPECT_EQ(list.Add(nullptr, 9, 40, 4), 3);  // behind the last
  EXPECT_EQ(list.Add(nullptr, 2, 50, 5), 2);
  ExpectEntries(list, {{2, 20}, {3, 30}, {5, 50}, {1, 10}, {4, 40}}, "inserted");
  for (int k = 0; k < 4; ++k) list.Delete(0);
  ExpectEntries(list, {{4, 40}}, "down to one");
  EXPECT_EQ(list.Add(nullptr, 0, 60, 6), 0);
  ExpectEntries(list, {{6, 60}, {4, 40}}, "grown again");

  // Copies and assignments take the entries and keep them when the source changes or goes.
  auto grown = std::make_unique<TDeviceOwnerList>(list);
  TDeviceOwnerList assigned;
  assigned.Add(nullptr, -1, 100, 9);
  assigned = *grown;
  TDeviceOwnerList single;
  single.Add(nullptr, -1, 100, 8);
  TDeviceOwnerList fromSingle(single);
  grown->Delete(0);
  grown->Add(nullptr, -1, 1, 7);
  grown.reset();
  ExpectEntries(assigned, {{6, 60}, {4, 40}}, "assigned");
  ExpectEntries(fromSingle, {{8, 100}}, "copied from one entry");
  assigned = single;
  ExpectEntries(assigned, {{8, 100}}, "assigned one entry over two");
}

TEST(DeviceOwnerListTest, OwnerFieldLocationTexts) {
  const struct {
    int Location;
    const char* Text;
  } rows[] = {{0, " 1"}, {3, " 4"}, {4, ""}, {-1, ""}};
  for (const auto& r : rows) {
    int highest = -5;
    EXPECT_EQ(TDeviceOwnerList::GetOwnerFieldLocationText(r.Location, highest), r.Text);
    EXPECT_EQ(highest, 3);
  }
}

}  // namespace device_owner_list_test
}  // namespace ky
