/*
 * Tests the vector classes, whose positions run from 1 to Count, so that 0 is free to mean "not
 * found" or "not added" in several methods. Small builders fill vectors through Add, and Items
 * turns a vector back into a std::vector, so most checks compare whole contents. The groups go
 * from growth and editing through sorted mode, reductions, sorting and searching to streams and
 * vectors of object pointers. Tests that replace process-wide settings, the processor flags and
 * the branch key function, save them first and restore them at the end.
 */
#include "foundation/KyVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/SystemHelpers.h"

using namespace ky;

namespace ky_vector_test {

// Reads through Get from 1 to Count, so it sees just what a caller sees and no spare capacity.
template <class V>
std::vector<typename V::ItemType> Items(const V& v) {
  std::vector<typename V::ItemType> out;
  for (int i = 1; i <= v.Count(); ++i) out.push_back(v.Get(i));
  return out;
}

// The builders leave the vector's options at their defaults, so items stay in the order given.
TKyDVector DVec(std::initializer_list<double> values) {
  TKyDVector v;
  for (double x : values) v.Add(x);
  return v;
}

TKySVector SVec(std::initializer_list<float> values) {
  TKySVector v;
  for (float x : values) v.Add(x);
  return v;
}

TKyIVector IVec(std::initializer_list<int> values) {
  TKyIVector v;
  for (int x : values) v.Add(x);
  return v;
}


// ---------------------------------------------------------------------------------------
// Growth, capacity and count

template <class V>
class KyVectorGrowth : public ::testing::Test {};
using GrowthTypes = ::testing::Types<TKyDVector, TKySVector, TKyIVector, TKyWVector, TKyBVector, TKyByteVector>;
TYPED_TEST_SUITE(KyVectorGrowth, GrowthTypes);

// The steps follow from the capacity before growing: 4 is added up to 8, 16 from 12 to 60, and a
// quarter from 76 on. So 60 becomes 76, 76 + 19 gives 95, and 95 + 23 gives 118, the quarter being
// rounded down. The hundredth item still fits into 118.
TYPED_TEST(KyVectorGrowth, CapacityGrowsByFourSixteenThenAQuarter) {
  TypeParam v(0);
  std::vector<int> seen;
  for (int i = 1; i <= 100; ++i) {
    const int before = v.Capacity();
    EXPECT_EQ(v.Add(typename TypeParam::ItemType{}), i);
    if (v.Capacity() != before) seen.push_back(v.Capacity());
  }
  EXPECT_EQ(seen, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
  EXPECT_EQ(v.Count(), 100);
}

TYPED_TEST(KyVectorGrowth, ReadsOutsideTheRangeGiveZeroAndWritesThereAreIgnored) {
  TypeParam v(0);
  using T = typename TypeParam::ItemType;
  // The value 1 differs from the zero value in each of the item types, bool included, so a read
  // that wrongly hits an item shows up.
  for (int i = 0; i < 3; ++i) v.Add(static_cast<T>(1));
  // 0 and 4 lie just outside 1..3. The two extremes catch an offset computed before the range
  // check, since INT_MIN - 1 overflows.
  for (int bad : {0, 4, -5, INT_MIN, INT_MAX}) EXPECT_EQ(v.Get(bad), T{}) << bad;
  v.Delete(0);
  v.Delete(4);
  v.Delete(-1);
  EXPECT_EQ(v.Count(), 3);
}

TEST(KyVector, SetCapacityAndSetCountFollowTheirRules) {
  TKyDVector v(12);
  for (int i = 1; i <= 5; ++i) v.Add(i);
  v.SetCapacity(2);  // below Count: ignored
  EXPECT_EQ(v.Capacity(), 12);
  v.SetCapacity(5);  // shrinks to Count
  EXPECT_EQ(v.Capacity(), 5);
  EXPECT_EQ(Items(v), (std::vector<double>{1, 2, 3, 4, 5}));

  v.SetCount(3);
  EXPECT_EQ(Items(v), (std::vector<double>{1, 2, 3}));
  v.SetCount(5);
  // Only the count is checked at this point. Items 4 and 5 had been cut off by the smaller count,
  // and their values are not looked at until Zero has set them.
  EXPECT_EQ(v.Count(), 5);
  v.Zero();
  EXPECT_EQ(Items(v), (std::vector<double>{0, 0, 0, 0, 0}));

  v.SetCount(20);  // raises the capacity; the new slots are zero
  EXPECT_GE(v.Capacity(), 20);
  EXPECT_EQ(v.Get(20), 0.0);

  // Clear gives up the storage as well as the items.
  v.Clear();
  EXPECT_EQ(v.Count(), 0);
  EXPECT_EQ(v.Capacity(), 0);
}

TEST(KyVector, AutoExtendAppendsZerosUpToTheIndex) {
  TKyIVector plain = IVec({1, 2});
  // Position 3 is directly behind the last item, yet without AutoExtend even that write is
  // dropped.
  plain.Put(3, 9);
  EXPECT_EQ(Items(plain), (std::vector<int>{1, 2}));

  TKyIVector ext = IVec({1, 2});
  ext.AutoExtend = true;
  ext.Put(5, 9);
  EXPECT_EQ(Items(ext), (std::vector<int>{1, 2, 0, 0, 9}));
  ext.Put(0, 7);  // still ignored below 1
  ext.Put(-3, 7);
  EXPECT_EQ(ext.Count(), 5);

  TKyDVector d(0, true);
  EXPECT_TRUE(d.Put(3, 2.5));
  EXPECT_EQ(Items(d), (std::vector<double>{0, 0, 2.5}));
}

TEST(KyVector, InsertAndDeleteMoveTheItems) {
  TKyIVector v = IVec({1, 2, 3});
  // Step by step: (10, 1, 2, 3), then 40 at the end, then 20 at position 3 pushes 2, 3 and 40
  // back. With six items the highest valid position is 7, so 8 is ignored.
  v.Insert(1, 10);
  v.Insert(5, 40);  // Count + 1 appends
  v.Insert(3, 20);
  v.Insert(0, 99);  // outside 1..Count+1: nothing
  v.Insert(8, 99);
  EXPECT_EQ(Items(v), (std::vector<int>{10, 1, 20, 2, 3, 40}));
  v.Delete(1);
  // The first delete has moved 40 from position 6 to 5, so this removes 40. Position 6 no longer
  // exists for the next call.
  v.Delete(5);
  v.Delete(6);
  EXPECT_EQ(Items(v), (std::vector<int>{1, 20, 2, 3}));
}

TEST(KyVector, CreateFilledCopyResetAndCopyTo) {
  const TKyDVector filled = TKyDVector::CreateFilled(3, true);
  EXPECT_EQ(Items(filled), (std::vector<double>{0, 0, 0}));
  EXPECT_TRUE(filled.AutoExtend);

  TKyDVector src = DVec({1, 2});
  src.Sorted = true;
  const TKyDVector copy = TKyDVector::CreateCopy(src, false);
  EXPECT_EQ(Items(copy), Items(src));
  EXPECT_FALSE(copy.Sorted);  // a copy starts unsorted

  TKyDVector dest = DVec({7, 7, 7});
  // The target's old items are replaced and not merely overwritten, so its count drops from 3 to
  // 2.
  src.CopyTo(&dest);
  EXPECT_EQ(Items(dest), (std::vector<double>{1, 2}));
  src.CopyTo(static_cast<TKyDVector*>(nullptr));  // nothing happens

  TKySVector single;
  DVec({1.1, 2.5}).CopyToSingle(&single);
  EXPECT_EQ(Items(single), (std::vector<float>{1.1f, 2.5f}));

  TKyBVector b = TKyBVector::CreateFilled(2, false);
  b.Put(2, true);
  // Reset both sets the count to 4 and clears the items, including the true at position 2.
  b.Reset(4);
  EXPECT_EQ(Items(b), (std::vector<bool>{false, false, false, false}));

  // Value copies are deep.
  TKyIVector a = IVec({1, 2});
  TKyIVector c = a;
  c.Put(1, 5);
  EXPECT_EQ(a.Get(1), 1);
  EXPECT_TRUE(IVec({1, 2}).Equals(&a));
  EXPECT_FALSE(a.Equals(&c));
  EXPECT_FALSE(a.Equals(nullptr));
}

// ---------------------------------------------------------------------------------------
// Sorted double vector

TEST(KyDVectorSorted, DuplicateModes) {
  struct Case {
    std::uint8_t Duplicates;
    std::vector<double> Items;
    int ThirdAdd;
    bool Error;
  };
  // Adding 2 to (1, 2) once more: mode 0 keeps the vector and returns the position of the existing
  // 2, mode 1 inserts another one at position 2, mode 2 returns 0 and sets an error.
  const Case cases[] = {
      {0, {1, 2}, 2, false},
      {1, {1, 2, 2}, 2, false},
      {2, {1, 2}, 0, true},
  };
  for (const Case& c : cases) {
    TKyDVector v;
    v.Sorted = true;
    v.Duplicates = c.Duplicates;
    EXPECT_EQ(v.Add(2), 1);
    // The 1 goes in front of the 2, so the position returned for the 2 before is already out of
    // date.
    EXPECT_EQ(v.Add(1), 1);
    EXPECT_EQ(v.Add(2), c.ThirdAdd) << int(c.Duplicates);
    EXPECT_EQ(Items(v), c.Items) << int(c.Duplicates);
    // ASSERT, because the text of the error is read through this pointer below.
    ASSERT_EQ(v.LastError() != nullptr, c.Error);
    if (c.Error) {
      EXPECT_STREQ(v.LastError()->what(), "Vector does not allow duplicates");
    }
  }
}

TEST(KyDVectorSorted, DescendingOrderAndDuplicatePositions) {
  TKyDVector v;
  v.Sorted = true;
  v.Descending = true;
  for (double x : {3.0, 5.0, 1.0, 4.0}) v.Add(x);
  EXPECT_EQ(Items(v), (std::vector<double>{5, 4, 3, 1}));

  v.Duplicates = 1;
  int pos = 0;
  v.Add(4);  // (5, 4, 4, 3, 1)
  // The position is a place to insert, not the place of a hit. In (5, 4, 4, 3, 1) the value 4
  // stands at 2 and 3, and the result is 4, which holds a 3.
  EXPECT_TRUE(v.FindSorted(4, pos));
  EXPECT_EQ(pos, 4);  // descending: after the last equal value

  TKyDVector a;
  a.Sorted = true;
  a.Duplicates = 1;
  for (double x : {2.0, 2.0, 1.0, 3.0, 2.0}) a.Add(x);
  EXPECT_EQ(Items(a), (std::vector<double>{1, 2, 2, 2, 3}));
  EXPECT_TRUE(a.FindSorted(2, pos));
  EXPECT_EQ(pos, 2);  // ascending: the first position holding the value
  // Without a match the position is where the value would go: 2.5 belongs between the last 2 at
  // position 4 and the 3 at position 5.
  EXPECT_FALSE(a.FindSorted(2.5, pos));
  EXPECT_EQ(pos, 5);
}

TEST(KyDVectorSorted, PutIsRefusedAndLeavesTheVectorUnchanged) {
  TKyDVector v;
  v.Sorted = true;
  v.Add(1);
  v.Add(2);
  // Writing 5 at position 1 would give (5, 2) and break the order that the sorted search relies
  // on.
  EXPECT_FALSE(v.Put(1, 5));
  EXPECT_EQ(Items(v), (std::vector<double>{1, 2}));
  ASSERT_NE(v.LastError(), nullptr);
  EXPECT_STREQ(v.LastError()->what(), "Operation not allowed on sorted vector.");
  v.ClearLastError();
  EXPECT_EQ(v.LastError(), nullptr);

  v.Sorted = false;
  EXPECT_TRUE(v.Put(1, 5));
  // A position outside the range gives only the false result and no error object, unlike the
  // refusal in sorted mode.
  EXPECT_FALSE(v.Put(3, 5));  // outside, no AutoExtend
  EXPECT_EQ(v.LastError(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Reductions of the double vector

TEST(KyDVector, Reductions) {
  TKyDVector v = DVec({3, -5, 4});
  int index = 0;
  // With true the sizes are compared without sign, but the item comes back with its sign. With
  // false the plain maximum 4 wins.
  EXPECT_EQ(v.PeakValue(index, true), -5);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(v.PeakValue(index, false), 4);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(DVec({3, -4, 4}).PeakValue(index, true), 4);  // a tie keeps the largest
  EXPECT_EQ(v.MinValue(index), -5);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(v.Sum(), 2);
  EXPECT_DOUBLE_EQ(v.Norm(), std::sqrt(50.0));
  EXPECT_DOUBLE_EQ(v.Mean(), 2.0 / 3.0);
  // An empty vector gives 0 instead of a division by zero.
  EXPECT_EQ(TKyDVector().Mean(), 0.0);
  EXPECT_EQ(TKyDVector().IndexOfMin(), 0);
  EXPECT_EQ(TKyDVector().IndexOfMax(), 0);

  const TKyDVector w = DVec({1, 7, 2, 7, 3});
  EXPECT_EQ(w.IndexOfMax(), 2);  // the first of equal ones
  // The search covers items 3 to 5, that is 2, 7 and 3, but the result counts from the start of
  // the vector. A start beyond the last item gives 0.
  EXPECT_EQ(w.IndexOfMaxFrom(3), 4);
  EXPECT_EQ(w.IndexOfMaxFrom(5), 5);
  EXPECT_EQ(w.IndexOfMaxFrom(6), 0);

  TKyDVector small = DVec({0.0, 1e-9, -2e-9, 0.5});
  // The limit itself is included and signs are ignored: -2e-9 is outside 1e-9 but inside the 1e-8
  // used next.
  EXPECT_EQ(small.CountWithin(1e-9), 2 + 0);  // 0 and 1e-9
  EXPECT_EQ(small.ZeroSmall(1e-8), 3);        // a 0 counts too
  EXPECT_EQ(Items(small), (std::vector<double>{0, 0, 0, 0.5}));
  small.Scale(4);
  EXPECT_EQ(small.Get(4), 2.0);
  EXPECT_EQ(small.IndexOf(2.0), 4);
  EXPECT_EQ(small.IndexOf(3.0), 0);
}

TEST(KyDVector, DotGivesTheSameSumOnBothPaths) {
  // ProcessorFlags returns a reference to a shared value, so the test can switch the flags, and
  // what it sets stays in force for later tests until restored.
  const std::uint32_t saved = ProcessorFlags();
  // Odd and even lengths are mixed so that a method working on two items at a time also has to
  // deal with a single item left over.
  for (int n : {0, 1, 2, 5, 8}) {
    TKyDVector a;
    TKyDVector b;
    double expected = 0;
    for (int i = 1; i <= n; ++i) {
      a.Add(i);
      b.Add(10 * i + 1);
      // The products are small whole numbers, for n = 5 they add up to 565, so the sums are exact
      // in a double and may be compared with EQ whatever the order of adding.
      expected += i * (10.0 * i + 1);
    }
    for (std::uint32_t flags : {0u, kProcessorSSE | kProcessorSSE2 | kProcessorSSE3}) {
      ProcessorFlags() = flags;
      EXPECT_EQ(a.Dot(&b), expected) << n << " " << flags;
    }
  }
  ProcessorFlags() = saved;
  TKyDVector a = DVec({1, 2});
  TKyDVector shorter = DVec({1});
  // Vectors of different lengths give 0, not the sum over the common part.
  EXPECT_EQ(a.Dot(&shorter), 0.0);
  EXPECT_EQ(a.Dot(nullptr), 0.0);
}

// ---------------------------------------------------------------------------------------
// Sorting

TEST(KyVectorSort, HeapSortOrdersBothWaysAndLeavesOrderedVectorsAlone) {
  // Sort works in place and the builder returns a temporary, so the lambda gives it a name to sort
  // and return.
  EXPECT_EQ(Items([] { auto v = DVec({1, 2, 3}); v.Sort(false); return v; }()), (std::vector<double>{3, 2, 1}));
  TKyDVector asc = DVec({1, 2, 2, 3});
  // Equal neighbours do not break the order in either direction.
  EXPECT_TRUE(asc.IsSorted(true));
  EXPECT_FALSE(asc.IsSorted(false));
  EXPECT_TRUE(DVec({3, 3, 1}).IsSorted(false));
  EXPECT_TRUE(DVec({4}).IsSorted(false));

  // The seed is fixed and the standard defines this generator's output, so a failure can be
  // repeated.
  std::mt19937 rng(42);
  for (int n : {2, 3, 10, 101}) {
    for (bool ascending : {true, false}) {
      TKyIVector iv;
      TKySVector sv;
      std::vector<int> ref;
      for (int i = 0; i < n; ++i) {
        // Values run from -10 to 9. With only 20 possible values, the run of 101 items is bound to
        // contain repeats.
        const int x = static_cast<int>(rng() % 20) - 10;
        iv.Add(x);
        sv.Add(static_cast<float>(x));
        ref.push_back(x);
      }
      iv.Sort(ascending);
      sv.Sort(ascending);
      if (ascending)
        std::sort(ref.begin(), ref.end());
      else
        std::sort(ref.rbegin(), ref.rend());
      EXPECT_EQ(Items(iv), ref);
      EXPECT_TRUE(sv.IsSorted(ascending));
      EXPECT_EQ(sv.Count(), n);
    }
  }
  // A comparison by subtraction would overflow on these values and put them in the wrong order.
  TKyIVector extremes = IVec({INT_MAX, INT_MIN, 0});
  extremes.Sort(false);
  EXPECT_EQ(Items(extremes), (std::vector<int>{INT_MAX, 0, INT_MIN}));
}

// ---------------------------------------------------------------------------------------
// Single and integer searches

TEST(KySVector, FindInterpolateAndFractionalIndex) {
  const TKySVector v = SVec({1, 3, 7});
  // The second argument states that the items are ascending, and the third accepts the first item
  // not below the value when there is no exact hit. So 5 finds the 7 at position 3.
  EXPECT_EQ(v.Find(5, true, true), 3);
  // In the sorted search a value above the last item gives Count + 1, a place to insert. The
  // unsorted search for 8 further down gives -1 instead.
  EXPECT_EQ(v.Find(8, true, true), 4);
  EXPECT_EQ(v.Find(0, true, true), 1);
  EXPECT_EQ(v.Find(5, true, false), -1);
  EXPECT_EQ(v.Find(7, true, false), 3);
  EXPECT_EQ(v.Find(5, false, true), 3);
  EXPECT_EQ(v.Find(5, false, false), -1);
  EXPECT_EQ(v.Find(8, false, true), -1);

  struct Case {
    double Position;
    double Value;
  };
  // Position 2.5 lies halfway between 3 and 7 and gives 5, and 1.25 gives 1 + 0.25 * 2 = 1.5.
  // Positions outside 1..3 give 0 and are not extrapolated.
  for (const Case& c : {Case{2.5, 5}, Case{3, 7}, Case{3.1, 0}, Case{0.9, 0}, Case{1, 1}, Case{1.25, 1.5}})
    EXPECT_DOUBLE_EQ(v.Interpolate(c.Position), c.Value) << c.Position;

  // Both flags start as true, so the check below shows that the method clears them.
  bool below = true;
  bool above = true;
  // The value 4 lies between item 2 (3) and item 3 (7): 2 + (4 - 3) / (7 - 3) = 2.25.
  EXPECT_DOUBLE_EQ(v.FractionalIndexOf(4, below, above), 2.25);
  EXPECT_FALSE(below || above);
  EXPECT_DOUBLE_EQ(v.FractionalIndexOf(7, below, above), 3);
  EXPECT_DOUBLE_EQ(v.FractionalIndexOf(1, below, above), 1);
  EXPECT_EQ(v.FractionalIndexOf(9, below, above), -1);
  EXPECT_TRUE(above);
  EXPECT_FALSE(below);
  EXPECT_EQ(v.FractionalIndexOf(0, below, above), -1);
  EXPECT_TRUE(below);
  EXPECT_FALSE(above);
  // The result is -1 for an empty vector too, but with both flags false, so the flags are needed
  // to tell the cases apart.
  EXPECT_EQ(TKySVector().FractionalIndexOf(0, below, above), -1);
  EXPECT_FALSE(below || above);

  EXPECT_TRUE(v.AnyNonZero());
  EXPECT_FALSE(TKySVector::CreateFilled(3).AnyNonZero());
  EXPECT_EQ(v.Sum(), 11.0);
  EXPECT_EQ(v.IndexOfMin(), 1);

  TKyDVector d;
  v.CopyTo(&d);
  EXPECT_EQ(Items(d), (std::vector<double>{1, 3, 7}));
}

TEST(KyIVector, FindAndRemoveValue) {
  EXPECT_EQ(IVec({1, 3, 7, 9}).Find(7, true), 3);
  // Find reports a miss as -1, while IndexOf reports it as 0. Callers cannot swap one for the
  // other.
  EXPECT_EQ(IVec({1, 3, 9}).Find(7, true), -1);
  EXPECT_EQ(IVec({}).Find(7, true), -1);
  EXPECT_EQ(IVec({9, 7, 7}).Find(7, false), 2);
  EXPECT_EQ(IVec({9, 7, 7}).IndexOf(7), 2);
  EXPECT_EQ(IVec({9}).IndexOf(7), 0);

  TKyIVector v = IVec({1, 3, 7, 9});
  v.RemoveValue(7, true);
  // There is no 8, so this changes nothing.
  v.RemoveValue(8, true);
  v.RemoveValue(1, false);
  EXPECT_EQ(Items(v), (std::vector<int>{3, 9}));
}

// ---------------------------------------------------------------------------------------
// Streams

TEST(KyVectorStream, RoundTripsWithAndWithoutCount) {
  TKyMemoryStream s;
  const TKyDVector d = DVec({1.5, -2.25, 1e300});
  const TKySVector f = SVec({0.5f, 3.0f});
  const TKyIVector i = IVec({-1, 0, INT_MAX});
  TKyBVector b;
  b.Add(true);
  b.Add(false);
  // On saving, true writes a 32-bit count in front of the items. On loading the flag has the
  // opposite sense: false reads the count from the stream, true takes it from the caller.
  ASSERT_TRUE(d.SaveToStream(s, true));
  ASSERT_TRUE(f.SaveToStream(s, false));
  ASSERT_TRUE(i.SaveToStream(s, true));
  ASSERT_TRUE(b.SaveToStream(s, true));
  // In order: count and three doubles, two floats without a count, count and three integers, count
  // and two one-byte bools, 58 bytes in all.
  EXPECT_EQ(s.Size(), 4 + 24 + 8 + 4 + 12 + 4 + 2);

  s.SetPosition(0);
  TKyDVector d2 = DVec({9});
  ASSERT_TRUE(d2.LoadFromStream(s, false));
  EXPECT_EQ(Items(d2), Items(d));
  // The floats were saved without a count, so the 2 has to be given. A wrong number here would
  // shift the reads that follow.
  auto f2 = TKySVector::CreateFromStream(true, s, true, 2);
  ASSERT_TRUE(f2);
  EXPECT_EQ(Items(*f2), Items(f));
  EXPECT_TRUE(f2->AutoExtend);
  auto i2 = TKyIVector::CreateFromStream(false, s, false);
  ASSERT_TRUE(i2);
  EXPECT_EQ(Items(*i2), Items(i));
  TKyBVector b2;
  ASSERT_TRUE(b2.LoadFromStream(s, false));
  EXPECT_EQ(Items(b2), Items(b));
  // Nothing left over means that the loads together took exactly the bytes that were saved.
  EXPECT_EQ(s.Remaining(), 0);

  // A vector in sorted mode takes loaded values in by its own rules.
  TKyMemoryStream u;
  // The second 3 is dropped on loading because duplicates are not kept by default.
  DVec({3, 1, 3}).SaveToStream(u, true);
  u.SetPosition(0);
  TKyDVector sorted;
  sorted.Sorted = true;
  ASSERT_TRUE(sorted.LoadFromStream(u, false));
  EXPECT_EQ(Items(sorted), (std::vector<double>{1, 3}));
}

TEST(KyVectorStream, CountsBeyondTheRemainingBytesAreReportedNotAllocated) {
  struct Case {
    const char* What;
    std::int32_t Count;
    int ItemBytesPresent;
  };
  const Case cases[] = {
      {"huge count", INT_MAX, 16},
      {"negative count", -1, 16},
      {"one item short", 5, 16},  // 16 bytes: four integers, two doubles
  };
  // The count is compared with the bytes left before memory is taken. After a failed load the old
  // item is gone too, so the vector is empty and not half filled.
  for (const Case& c : cases) {
    TKyMemoryStream s;
    s.WriteValue<std::int32_t>(c.Count);
    for (int k = 0; k < c.ItemBytesPresent; ++k) s.WriteValue<std::uint8_t>(0);
    s.SetPosition(0);
    TKyDVector d = DVec({1});
    EXPECT_FALSE(d.LoadFromStream(s, false)) << c.What;
    EXPECT_EQ(d.Count(), 0) << c.What;
    EXPECT_LE(d.Capacity(), 4) << c.What;
    s.SetPosition(0);
    EXPECT_FALSE(TKyIVector::CreateFromStream(false, s, false)) << c.What;
    s.SetPosition(0);
    TKyBVector b;
    // Bools take one byte each, so a count of 5 fits into the 16 bytes and only the other two
    // cases must fail.
    if (c.Count < 0 || c.Count > c.ItemBytesPresent) {
      EXPECT_FALSE(b.LoadFromStream(s, false)) << c.What;
    }
  }
  // A given count is checked the same way.
  TKyMemoryStream s;
  s.WriteValue<float>(1.0f);
  s.SetPosition(0);
  TKySVector f;
  EXPECT_FALSE(f.LoadFromStream(s, true, 2));
  s.SetPosition(0);
  EXPECT_TRUE(f.LoadFromStream(s, true, 1));
  EXPECT_EQ(f.Get(1), 1.0f);
}

TEST(KyVectorStream, MappedLoadAndSave) {
  const TKySVector v = SVec({10, 20, 30});
  const TKyIVector map = IVec({3, 0, 1, 4});
  TKyMemoryStream s;
  // Entry k of the map names the item written at place k. The map (3, 0, 1, 4) writes 30, 0, 10,
  // 0, because 0 and 4 name no item and a zero keeps their place.
  ASSERT_TRUE(v.SaveMapped(s, map));
  ASSERT_EQ(s.Size(), 16);
  s.SetPosition(0);
  float raw[4];
  ASSERT_TRUE(s.ReadExact(raw, sizeof raw));
  EXPECT_EQ((std::vector<float>(raw, raw + 4)), (std::vector<float>{30, 0, 10, 0}));

  // Read back into 2 items through another map: entries outside 1..N are read and dropped.
  s.SetPosition(0);
  TKySVector back = SVec({99});
  // Here entry k names the item that receives the value at place k: 30 goes to item 2 and 10 to
  // item 1, while the values for 5 and -1 are dropped.
  ASSERT_TRUE(back.LoadMapped(s, 2, IVec({2, 5, 1, -1})));
  EXPECT_EQ(Items(back), (std::vector<float>{10, 30}));
  EXPECT_EQ(s.Remaining(), 0);

  // A stream shorter than the map is reported.
  s.SetPosition(4);
  // From byte 4 on there are three floats, one fewer than the map asks for. The vector is left
  // empty, without the values already read.
  EXPECT_FALSE(back.LoadMapped(s, 2, IVec({1, 2, 1, 2})));
  EXPECT_EQ(back.Count(), 0);
}

// ---------------------------------------------------------------------------------------
// Object references

int gFreed = 0;
// Counts destructor calls in a global, so it also counts probes on the stack or in a std::vector.
// A test has to reset the counter before it relies on it.
struct Probe {
  int Key;
  ~Probe() { ++gFreed; }
};
int CompareProbes(const void* a, const void* b) {
  // The difference works as an order only while it fits an int, which holds for the small keys
  // used here.
  return static_cast<const Probe*>(a)->Key - static_cast<const Probe*>(b)->Key;
}

TEST(KyObjectVector, AddRemovePackAndFind) {
  int a = 0;
  int b = 0;
  TKyVector v;
  EXPECT_EQ(v.Add(&a, false), 1);
  // With false an object already present is not added again and its position comes back. With true
  // the same pointer may stand in the vector twice.
  EXPECT_EQ(v.Add(&a, false), 1);
  EXPECT_EQ(v.Count(), 1);
  EXPECT_EQ(v.Add(&a, true), 2);
  EXPECT_EQ(v.Count(), 2);
  EXPECT_EQ(v.Get(0), nullptr);
  EXPECT_EQ(v.Get(3), nullptr);

  TKyVector p;
  for (void* x : {static_cast<void*>(&a), static_cast<void*>(nullptr), static_cast<void*>(&b), static_cast<void*>(nullptr)})
    p.Add(x, true);
  p.Pack();
  EXPECT_EQ(Items(p), (std::vector<void*>{&a, &b}));
  EXPECT_EQ(p.IndexOf(&b), 2);
  // The two searches report a miss differently: FindIndex gives -1 and IndexOf gives 0.
  EXPECT_EQ(p.FindIndex(nullptr), -1);
  EXPECT_EQ(p.IndexOf(nullptr), 0);
  EXPECT_EQ(p.Remove(&a), 1);
  EXPECT_EQ(p.Remove(&a), 0);
  EXPECT_EQ(Items(p), (std::vector<void*>{&b}));
}

TEST(KyObjectVector, FreeItemsAndFreeAndClearUseTheDeleter) {
  gFreed = 0;
  TKyVector v;
  // The vector holds untyped pointers, so it needs a function that knows the type to run the right
  // destructor.
  v.SetItemDeleter(&KyDeleteVectorItem<Probe>);
  v.Add(new Probe{1}, true);
  v.Add(nullptr, true);
  v.Add(new Probe{2}, true);
  // The items are freed and their slots set to null, but the slots stay. The null item in the
  // middle is not counted as freed.
  v.FreeItems();
  EXPECT_EQ(gFreed, 2);
  EXPECT_EQ(v.Count(), 3);
  EXPECT_EQ(v.Get(1), nullptr);

  // Slot 1 is null after FreeItems, so no object is lost by this overwrite. FreeAndClear then
  // frees this one object and brings the total to 3.
  v.Put(1, new Probe{3});
  v.FreeAndClear();
  EXPECT_EQ(gFreed, 3);
  EXPECT_EQ(v.Count(), 0);

  // Without a deleter nothing is freed: the vector does not own its objects.
  Probe keep{4};
  TKyVector w;
  w.Add(&keep, true);
  w.FreeAndClear();
  EXPECT_EQ(gFreed, 3);
}

TEST(KyObjectVector, SortFindSortedAndAddSorted) {
  std::mt19937 rng(7);
  std::vector<Probe> probes;
  probes.reserve(60);
  for (int i = 0; i < 60; ++i) probes.push_back(Probe{static_cast<int>(rng() % 25)});
  TKyVector v;
  // The vector points into the storage of probes, so nothing may be appended to probes from here
  // on.
  for (Probe& p : probes) v.Add(&p, true);
  v.Sort(&CompareProbes);
  EXPECT_TRUE(v.IsSorted(&CompareProbes));
  EXPECT_EQ(v.Count(), 60);

  std::vector<Probe> keys{{10}, {20}, {30}, {5}, {40}, {25}, {20}};
  TKyVector sorted;
  bool added = false;
  EXPECT_EQ(sorted.AddSorted(&CompareProbes, &keys[0], added), 1);
  EXPECT_TRUE(added);
  EXPECT_EQ(sorted.AddSorted(&CompareProbes, &keys[1], added), 2);
  EXPECT_EQ(sorted.AddSorted(&CompareProbes, &keys[2], added), 3);
  EXPECT_EQ(sorted.AddSorted(&CompareProbes, &keys[3], added), 1);  // before the first
  EXPECT_EQ(sorted.AddSorted(&CompareProbes, &keys[4], added), 5);  // after the last
  EXPECT_EQ(sorted.AddSorted(&CompareProbes, &keys[5], added), 4);  // between 20 and 30
  // The position of the equal item is returned and the new pointer is not stored, so the caller
  // has to look at the flag to know whether it went in.
  EXPECT_EQ(sorted.AddSorted(&CompareProbes, &keys[6], added), 3);  // an equal item exists
  EXPECT_FALSE(added);
  EXPECT_EQ(sorted.AddSorted(&CompareProbes, nullptr, added), -1);
  std::vector<int> order;
  for (int i = 1; i <= sorted.Count(); ++i) order.push_back(static_cast<Probe*>(sorted.Get(i))->Key);
  EXPECT_EQ(order, (std::vector<int>{5, 10, 20, 25, 30, 40}));

  int insertAt = 0;
  Probe missing{22};
  EXPECT_EQ(sorted.FindSorted(&CompareProbes, &missing, insertAt), -1);
  // 22 belongs between 20 at position 3 and 25 at position 4. For an empty vector the place to
  // insert is 1.
  EXPECT_EQ(insertAt, 4);
  EXPECT_EQ(TKyVector().FindSorted(&CompareProbes, &missing, insertAt), -1);
  EXPECT_EQ(insertAt, 1);
}

// ---------------------------------------------------------------------------------------
// Branch order

struct FakeBranch {
  int From;
  int To;
  std::string Circuit;
};
// The key function is the one place here that looks into a branch, which is why pointers to
// another struct can pass as TTRLine pointers. They may only be cast back, not used as real lines.
TKyBranchKey FakeKey(const TTRLine* branch) {
  const auto* b = reinterpret_cast<const FakeBranch*>(branch);
  return {b->From, b->To, b->Circuit};
}
TTRLine* AsLine(FakeBranch& b) { return reinterpret_cast<TTRLine*>(&b); }

TEST(KyLineVector, BranchesSortByFromToAndCircuit) {
  const TKyBranchKeyFunction saved = GetBranchKeyFunction();
  // Must be set before the first comparison, because the default function would not know how to
  // read a FakeBranch.
  SetBranchKeyFunction(&FakeKey);
  FakeBranch b571{5, 7, "1"}, b572{5, 7, "2"}, b569{5, 6, "9"}, b571A{5, 7, "1A"}, b5710{5, 7, "10"},
      b312{3, 12, "1"};
  EXPECT_LT(CompareBranches(AsLine(b571), AsLine(b572)), 0);
  // The end number decides before the circuit: 7 is greater than 6, although circuit "1" comes
  // before "9".
  EXPECT_GT(CompareBranches(AsLine(b571), AsLine(b569)), 0);
  EXPECT_LT(CompareBranches(AsLine(b571), AsLine(b571A)), 0);
  // Circuits are compared as text, not as numbers, so "10" comes before "2".
  EXPECT_LT(CompareBranches(AsLine(b5710), AsLine(b572)), 0);
  EXPECT_EQ(CompareBranches(AsLine(b571), AsLine(b571)), 0);

  TKyLineVector lines;
  bool added = false;
  for (FakeBranch* b : {&b572, &b571, &b569, &b5710, &b312, &b571A}) lines.AddSorted(AsLine(*b), added);
  FakeBranch dup{5, 7, "2"};
  // The key equals that of b572, which stands last at position 6, so this position is returned and
  // the new pointer is left out.
  EXPECT_EQ(lines.AddSorted(AsLine(dup), added), 6);
  EXPECT_FALSE(added);
  std::vector<TTRLine*> expected{AsLine(b312), AsLine(b569), AsLine(b571), AsLine(b5710), AsLine(b571A), AsLine(b572)};
  std::vector<TTRLine*> got;
  for (int i = 1; i <= lines.Count(); ++i) got.push_back(lines.Get(i));
  // Pointers are compared, so this also shows that b572 itself is in the vector and not its
  // double.
  EXPECT_EQ(got, expected);
  int insertAt = 0;
  EXPECT_EQ(lines.FindSorted(AsLine(b571A), insertAt), 5);
  SetBranchKeyFunction(saved);
}
}  // namespace ky_vector_test
