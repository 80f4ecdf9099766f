#include "objects/KyObjectKeyedList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ky;

namespace ky_object_keyed_list_test {

// Objects for the records to point at; the lists never own them.
struct Fixture : ::testing::Test {
  std::vector<std::unique_ptr<TKyObject>> objects;

  TKyObject* NewObject() {
    objects.push_back(std::make_unique<TKyObject>());
    return objects.back().get();
  }
  void AddRecords(TKyObjectKeyedList& list, const std::vector<TKyKeyValue>& keys) {
    for (const TKyKeyValue& k : keys) list.Add(std::make_unique<TKyObjectKeyedRecord>(NewObject(), k));
  }
  static std::vector<double> Keys(const std::vector<TKyObjectKeyedRecord*>& records) {
    std::vector<double> out;
    for (const TKyObjectKeyedRecord* r : records) out.push_back(KyKeyValueToReal(r->Key()));
    return out;
  }
  static std::vector<double> Keys(const TKyObjectKeyedList& list) {
    std::vector<double> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(KyKeyValueToReal(list.GetRecord(i)->Key()));
    return out;
  }
};

using KeyedListTest = Fixture;


TEST_F(KeyedListTest, RecordHoldsObjectAndKeyAndIsAnObject) {
  TKyObject* bus = NewObject();
  TKyObjectKeyedRecord record(bus, 2.5);
  EXPECT_EQ(record.Object(), bus);
  EXPECT_EQ(std::get<double>(record.Key()), 2.5);
  EXPECT_EQ(record.objectName(), "KyObjectKeyedRecord");
  EXPECT_TRUE(record.Class().InheritsFrom(TKyObject::StaticClass()));
}

TEST_F(KeyedListTest, KeysReadAsRealNumbers) {
  EXPECT_EQ(KyKeyValueToReal(TKyKeyValue{}), 0.0);
  EXPECT_EQ(KyKeyValueToReal(TKyKeyValue{int64_t{-7}}), -7.0);
  EXPECT_EQ(KyKeyValueToReal(TKyKeyValue{1.25}), 1.25);
  EXPECT_EQ(KyKeyValueToReal(TKyKeyValue{std::string(" 42 ")}), 42.0);
  EXPECT_EQ(KyKeyValueToReal(TKyKeyValue{std::string("n/a")}), 0.0);
}

TEST_F(KeyedListTest, RealKeyComparisons) {
  TKyObjectKeyedRecord small(nullptr, 1.0), large(nullptr, int64_t{3}), text(nullptr, std::string("3"));
  EXPECT_EQ(CompareRealKeysAscending(&large, &small), 1);
  EXPECT_EQ(CompareRealKeysAscending(&small, &large), -1);
  EXPECT_EQ(CompareRealKeysAscending(&large, &text), 0);
  EXPECT_EQ(CompareRealKeysDescending(&large, &small), -1);
  EXPECT_EQ(CompareRealKeysDescending(&small, &large), 1);
  EXPECT_EQ(CompareRealKeysAscending(nullptr, &small), 0);
  EXPECT_EQ(CompareRealKeysDescending(&small, nullptr), 0);
  // Keys are compared in single precision: values that differ only beyond it are equal.
  TKyObjectKeyedRecord a(nullptr, 1.0), b(nullptr, 1.0 + 1e-12);
  EXPECT_EQ(CompareRealKeysAscending(&a, &b), 0);
}

TEST_F(KeyedListTest, RealKeyListOrdersByDirection) {
  const std::vector<TKyKeyValue> keys = {3.0, -1.0, int64_t{10}, std::string("7.5"), 0.25, 4.0};
  {
    TKyObjectKeyedListRealKey descending(KyKeyedListDescending);
    EXPECT_EQ(descending.Direction(), 255);
    EXPECT_EQ(descending.Compare(), &CompareRealKeysDescending);
    AddRecords(descending, keys);
    const auto all = descending.TopCount(100, false);
    EXPECT_EQ(Keys(all), (std::vector<double>{10, 7.5, 4, 3, 0.25, -1}));
    EXPECT_EQ(Keys(descending), Keys(all));  // the list itself is left sorted
  }
  for (uint8_t direction : {uint8_t{0}, uint8_t{1}, uint8_t{254}}) {
    TKyObjectKeyedListRealKey ascending(direction);
    EXPECT_EQ(ascending.Compare(), &CompareRealKeysAscending);
    AddRecords(ascending, keys);
    EXPECT_EQ(Keys(ascending.TopCount(6, false)), (std::vector<double>{-1, 0.25, 3, 4, 7.5, 10}));
  }
}

TEST_F(KeyedListTest, TopCountTakesFirstOrLastRecords) {
  TKyObjectKeyedListRealKey list(KyKeyedListDescending);
  AddRecords(list, {5.0, 1.0, 4.0, 2.0, 3.0});
  struct Case {
    int n;
    bool fromEnd;
    std::vector<double> keys;
  };
  const Case cases[] = {
      {3, false, {5, 4, 3}}, {3, true, {3, 2, 1}},        {7, false, {5, 4, 3, 2, 1}},
      {7, true, {5, 4, 3, 2, 1}}, {0, false, {}},        {-2, true, {}},
      {1, true, {1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Keys(list.TopCount(c.n, c.fromEnd)), c.keys) << c.n << (c.fromEnd ? " from end" : "");

  // The result refers to the list's own records; the list still owns them.
  const auto top = list.TopCount(2, false);
  EXPECT_EQ(top[0], list.GetRecord(0));
  EXPECT_EQ(top[1], list.GetRecord(1));
  EXPECT_EQ(list.Count(), 5);
}

TEST_F(KeyedListTest, EmptyListAndListWithoutComparison) {
  TKyObjectKeyedListRealKey empty(KyKeyedListDescending);
  EXPECT_TRUE(empty.TopCount(3, false).empty());
  EXPECT_EQ(empty.GetRecord(0), nullptr);

  // The base list has no comparison: TopCount takes the records in the order they are.
  TKyObjectKeyedList plain(KyKeyedListDescending);
  EXPECT_EQ(plain.Compare(), nullptr);
  AddRecords(plain, {2.0, 9.0, 1.0});
  EXPECT_EQ(Keys(plain.TopCount(2, false)), (std::vector<double>{2, 9}));
  EXPECT_EQ(Keys(plain.TopCount(2, true)), (std::vector<double>{9, 1}));
  EXPECT_EQ(plain.GetRecord(3), nullptr);
  EXPECT_EQ(plain.GetRecord(-1), nullptr);
}

TEST_F(KeyedListTest, ListFreesItsRecordsButNotTheirObjects) {
  TKyObject* target = NewObject();
  TKyPersistentObject* record = nullptr;
  struct Watcher : IReferenceNotificationSubscriber {
    std::vector<TKyPersistentObject*> freed;
    void ElementFreed(TKyPersistentObject* controller) override { freed.push_back(controller); }
  } watcher;
  {
    TKyObjectKeyedListRealKey list(0);
    list.Add(std::make_unique<TKyObjectKeyedRecord>(target, 1.0));
    record = list.GetRecord(0);
    list.GetRecord(0)->Subscribe(&watcher);
    target->Subscribe(&watcher);
  }
  ASSERT_EQ(watcher.freed.size(), 1u);  // the record went with the list ...
  EXPECT_EQ(watcher.freed[0], record);
  target->Unsubscribe(&watcher);  // ... and the object it pointed at is still there
}
}  // namespace ky_object_keyed_list_test
