#include "foundation/ObjectHashTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace ky;

namespace object_hash_table_test {

// A keyed object that counts how many of its kind are alive.
class TKeyed : public IKyHashKey {
 public:
  explicit TKeyed(std::string key, int tag = 0) : key_(std::move(key)), tag_(tag) { ++alive; }
  ~TKeyed() override { --alive; }
  std::string GetHashKey() const override { return key_; }
  int Tag() const { return tag_; }
  static inline int alive = 0;

 private:
  std::string key_;
  int tag_;
};

// Built by appending (GCC 12 warns falsely about "x" + std::to_string(i)).
std::string Key(const char* prefix, int i) {
  std::string key = prefix;
  key += std::to_string(i);
  return key;
}

int TagOf(const IKyHashKey* o) { return o ? static_cast<const TKeyed*>(o)->Tag() : -1; }


TEST(ObjectHashTable, HashIsLookup3HashLittleWithInitialValueZero) {
  // Reference values of the published lookup3 driver.
  EXPECT_EQ(TObjectHashTable::HashKey(""), 0xDEADBEEFu);
  EXPECT_EQ(TObjectHashTable::HashKey("Four score and seven years ago"), 0x17770551u);
  // Every tail length 0..12 plus whole rounds, read from an unaligned address: the hash
  // must depend on the bytes only.
  const std::string text = "xabcdefghijklmnopqrstuvwxyz0123456789";
  for (std::size_t n = 0; n <= 30; ++n) {
    const std::string copy = text.substr(1, n);
    EXPECT_EQ(TObjectHashTable::HashKey(std::string_view(text).substr(1, n)),
              TObjectHashTable::HashKey(copy))
        << n;
  }
  EXPECT_NE(TObjectHashTable::HashKey("abc"), TObjectHashTable::HashKey("abd"));
}

TEST(ObjectHashTable, CreateRefusesMoreThanThirtySizeBits) {
  std::string error;
  EXPECT_EQ(TObjectHashTable::Create(31, true, 0.75f, &error), nullptr);
  EXPECT_EQ(error, "Hash table sizes are limited from 1 to 2^30 items.");
  auto table = TObjectHashTable::Create(0, true, 0.75f, &error);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->BucketCount(), 1u);
}

TEST(ObjectHashTable, GrowsPastTheMaximumLoadFactorAndKeepsEveryEntry) {
  TObjectHashTable table(9, true, 0.75f);
  for (int i = 1; i <= 800; ++i) {
    ASSERT_TRUE(table.Add(new TKeyed(Key("K", i), i)));
    const int expectedBits = i <= 384 ? 9 : (i <= 768 ? 10 : 11);
    ASSERT_EQ(table.SizeBits(), expectedBits) << "after entry " << i;
  }
  EXPECT_EQ(table.BucketCount(), 2048u);
  EXPECT_EQ(table.Count(), 800);
  EXPECT_LE(table.LoadFactor(), 0.75);
  for (int i = 1; i <= 800; ++i) EXPECT_EQ(TagOf(table.Find(Key("K", i))), i);

  // Clearing frees the owned objects and keeps the grown bucket count.
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.BucketCount(), 2048u);
  EXPECT_EQ(TKeyed::alive, 0);
  EXPECT_EQ(table.Find("K1"), nullptr);
}

TEST(ObjectHashTable, ZeroMaxLoadFactorNeverGrowsAndSettingOneGrowsAtOnce) {
  TObjectHashTable table(2, true, 0.0f);
  for (int i = 0; i < 100; ++i) table.Add(new TKeyed(Key("k", i), i));
  EXPECT_EQ(table.BucketCount(), 4u);  // long chains, all still found
  for (int i = 0; i < 100; ++i) EXPECT_EQ(TagOf(table.Find(Key("k", i))), i);
  table.SetMaxLoadFactor(0.75f);
  EXPECT_EQ(table.SizeBits(), 8);  // 100/128 > 0.75, 100/256 is not
  for (int i = 0; i < 100; ++i) EXPECT_EQ(TagOf(table.Find(Key("k", i))), i);
}

TEST(ObjectHashTable, KeysAreCaseSensitiveAndEqualKeysAreAllKept) {
  TObjectHashTable table(0, true, 0.0f);  // one bucket: every key collides
  table.Add(new TKeyed("Bus", 1));
  table.Add(new TKeyed("BUS", 2));
  EXPECT_EQ(TagOf(table.Find("Bus")), 1);
  EXPECT_EQ(TagOf(table.Find("BUS")), 2);
  EXPECT_EQ(table.Find("bus"), nullptr);
  EXPECT_EQ(table.Find(""), nullptr);

  // A second object with an equal key is stored too; the newest sits at the head of
  // the bucket, and growing re-adds the chain and reverses that order.
  table.Add(new TKeyed("Bus", 3));
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(TagOf(table.Find("Bus")), 3);
  table.SetMaxLoadFactor(2.0f);  // 3/1 > 2: one doubling
  EXPECT_EQ(table.BucketCount(), 2u);
  EXPECT_EQ(TagOf(table.Find("Bus")), 1);
  EXPECT_FALSE(table.Add(nullptr));
  EXPECT_EQ(table.Count(), 3);
}

TEST(ObjectHashTable, ATableThatDoesNotOwnItsObjectsLeavesThemAlive) {
  TKeyed a("a"), b("b");
  {
    TObjectHashTable table(3, false, 0.75f);
    table.Add(&a);
    table.Add(&b);
    EXPECT_EQ(table.Find("b"), &b);
  }
  EXPECT_EQ(TKeyed::alive, 2);
}
}  // namespace object_hash_table_test
