/*
 * Checks the sorted distinct integer list, the index heap sorts, the pointer list helpers, the
 * piecewise linear function and the linked sparse vector path, each on small inputs with results
 * worked out by hand. The sort tests build an index with IVec, let the sort reorder it in place,
 * and read it back through Entries for comparison. The keys stay put, so a result is a list of
 * positions rather than of sorted keys. Tests share no state, but within one test later checks
 * often continue from the object the earlier ones left.
 */
#include "foundation/SmallContainers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace ky;

namespace small_containers_test {
std::vector<int> Entries(const TKyIVector& v) {
  std::vector<int> out;
  // TKyIVector counts from 1 to Count() inclusive, while the returned std::vector counts from 0.
  for (int i = 1; i <= v.Count(); ++i) out.push_back(v.Get(i));
  return out;
}
TKyIVector IVec(std::initializer_list<int> values) {
  TKyIVector v;
  for (int x : values) v.Add(x);
  return v;
}

TEST(MathUnitIntegerList, KeepsDistinctValuesInOrder) {
  TMathUnitIntegerList list;
  // Seven values go in and five remain, because the second 5 and the second 9 are dropped.
  for (int v : {5, 3, 5, 9, -1, 9, 4}) list.Add(v);
  std::vector<int> values;
  for (auto* e = list.Head(); e; e = e->Next) values.push_back(e->Value);
  EXPECT_EQ(values, (std::vector<int>{-1, 3, 4, 5, 9}));
  EXPECT_EQ(list.Count(), 5);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Head(), nullptr);
}

TEST(HeapSortIndex, OrdersTheIndexByKeysHeldElsewhere) {
  TKyDVector values;
  for (double v : {3.0, 1.0, 2.0}) values.Add(v);
  TKyIVector index = IVec({1, 2, 3});
  HeapSortIndexByReal(3, true, index, values);
  // Position 2 holds 1.0, position 3 holds 2.0 and position 1 holds 3.0, hence 2, 3, 1.
  EXPECT_EQ(Entries(index), (std::vector<int>{2, 3, 1}));
  index = IVec({1, 2, 3});
  HeapSortIndexByReal(3, false, index, values);
  EXPECT_EQ(Entries(index), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(values.Get(1), 3.0);  // the keys do not move

  // An index already in order keeps the order of its equal keys.
  const TKyIVector keys = IVec({7, 5, 5, 7});
  index = IVec({3, 2, 4, 1});
  HeapSortIndexByInt(4, true, index, keys);
  EXPECT_EQ(Entries(index), (std::vector<int>{3, 2, 4, 1}));

  // A Count beyond the index is limited to it: no entry is lost.
  index = IVec({4, 1, 2, 3});
  HeapSortIndexByInt(10, false, index, keys);
  std::vector<int> sorted = Entries(index);
  // The order among equal keys is left open here, so only the end keys and the set of entries are
  // checked.
  EXPECT_EQ(keys.Get(sorted[0]), 7);
  EXPECT_EQ(keys.Get(sorted[3]), 5);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4}));

  // Count below 2 does nothing; only the first Count entries take part.
  index = IVec({2, 1, 3});
  HeapSortIndexByInt(1, true, index, IVec({3, 2, 1}));
  EXPECT_EQ(Entries(index), (std::vector<int>{2, 1, 3}));
  // Entries 2 and 1 have keys 2 and 3, already ascending. Entry 3 has the smallest key, 1, and
  // would move to the front if it took part.
  HeapSortIndexByInt(2, true, index, IVec({3, 2, 1}));
  EXPECT_EQ(Entries(index), (std::vector<int>{2, 1, 3}));
}

TEST(HeapSortIndex, RandomKeysComeOutOrderedAsAPermutation) {
  std::mt19937 rng(3);
  for (int n : {2, 5, 64, 257}) {
    TKyDVector values;
    TKyIVector index;
    for (int i = 1; i <= n; ++i) {
      // Only 17 different keys are possible, so the sizes 64 and 257 are certain to contain
      // duplicates.
      values.Add(static_cast<double>(rng() % 17));
      index.Add(i);
    }
    // The index is not reset between passes, so the descending sort starts from the ascending
    // result.
    for (bool ascending : {true, false}) {
      HeapSortIndexByReal(n, ascending, index, values);
      for (int i = 1; i < n; ++i) {
        const double a = values.Get(index.Get(i));
        const double b = values.Get(index.Get(i + 1));
        EXPECT_TRUE(ascending ? a <= b : a >= b) << n;
      }
      // Ordered keys alone would not reveal an entry that was lost or doubled; sorting the entries
      // must give back 1 to n.
      std::vector<int> e = Entries(index);
      std::sort(e.begin(), e.end());
      for (int i = 0; i < n; ++i) ASSERT_EQ(e[i], i + 1);
    }
  }
}

TEST(HeapSortIndex, ByTextWithAndWithoutCase) {
  const std::vector<std::string> texts{"cherry", "Banana", "apple", "date"};
  // For texts the entries are 0-based positions in a std::vector, unlike the 1-based ones of the
  // numeric sorts.
  TKyIVector index = IVec({0, 1, 2, 3});
  // The first flag means descending here, the reverse of the numeric sorts. Banana lands between
  // apple and cherry, whereas comparing raw character codes would put its capital first.
  HeapSortIndexByText(4, false, index, false, texts);
  EXPECT_EQ(Entries(index), (std::vector<int>{2, 1, 0, 3}));
  HeapSortIndexByText(4, true, index, false, texts);
  EXPECT_EQ(Entries(index), (std::vector<int>{3, 0, 1, 2}));

  const std::vector<std::string> lower{"pear", "fig", "kiwi"};
  index = IVec({0, 1, 2});
  HeapSortIndexByText(3, false, index, true, lower);
  EXPECT_EQ(Entries(index), (std::vector<int>{1, 2, 0}));
}

TEST(PointerLists, EqualAndCopy) {
  int a = 0;
  int b = 0;
  std::vector<int*> x{&a, &b};
  std::vector<int*> y{&b, &a};
  std::vector<int*> e1;
  std::vector<int*> e2;
  // Both ints are 0, so only a comparison of the addresses in order can tell the lists apart.
  EXPECT_FALSE(ListsEqual(&x, &y));
  EXPECT_TRUE(ListsEqual(&e1, &e2));
  // The element type is spelled out because nullptr gives nothing to deduce it from.
  EXPECT_FALSE(ListsEqual<int>(&x, nullptr));
  CopyList(&x, &y);
  EXPECT_TRUE(ListsEqual(&x, &y));
  CopyList<int>(nullptr, &y);
  // Copying from a null source leaves the target's two items in place.
  EXPECT_EQ(y.size(), 2u);
}

TEST(PieceWiseLinearFunction, ValueAndInverse) {
  // The constructor's arguments are already the first point, so one accepted AddPoint makes the
  // count 2.
  TKyPieceWiseLinearFunctionObject f(0, 0);
  f.AddPoint(10, 100);
  f.AddPoint(10, 500);  // equal X: ignored
  f.AddPoint(5, 1);     // lower X: ignored
  EXPECT_EQ(f.Count(), 2);
  struct Case {
    double In, Out;
  };
  // Inside the range the value is interpolated, 100 * 5 / 10 = 50; outside it the nearest end
  // value holds.
  for (const Case& c : {Case{5, 50}, Case{-3, 0}, Case{12, 100}, Case{0, 0}, Case{10, 100}})
    EXPECT_DOUBLE_EQ(f.ValueAt(c.In), c.Out) << c.In;
  EXPECT_DOUBLE_EQ(f.InverseAt(50), 5);
  EXPECT_DOUBLE_EQ(f.InverseAt(-1), 0);
  EXPECT_DOUBLE_EQ(f.InverseAt(101), 10);

  TKyPieceWiseLinearFunctionObject falling(0, 100);
  falling.AddPoint(10, 0);
  // On a falling line the inverse is (100 - 80) / 10 = 2, and values above 100 map to the first X
  // instead of the last.
  EXPECT_DOUBLE_EQ(falling.InverseAt(80), 2);
  EXPECT_DOUBLE_EQ(falling.InverseAt(150), 0);
  EXPECT_DOUBLE_EQ(falling.InverseAt(-5), 10);

  TKyPieceWiseLinearFunctionObject curve(0, 0);
  curve.AddPoint(1, 1);
  curve.AddPoint(2, 4);
  curve.AddPoint(3, 9);
  // Halfway along the segment from (1, 1) to (2, 4): 1 + 0.5 * 3 = 2.5.
  EXPECT_DOUBLE_EQ(curve.ValueAt(1.5), 2.5);
  EXPECT_DOUBLE_EQ(curve.InverseAt(2.5), 1.5);
  EXPECT_DOUBLE_EQ(curve.InverseAt(4), 2);

  TKyPieceWiseLinearFunctionObject flat(0, 3);
  flat.AddPoint(5, 3);
  // A level segment has no unique inverse: its own value gives the first X, and a value below it
  // gives the last.
  EXPECT_DOUBLE_EQ(flat.InverseAt(3), 0);
  EXPECT_DOUBLE_EQ(flat.InverseAt(1), 5);

  TKyPieceWiseLinearFunctionObject zero(0, 0);
  EXPECT_TRUE(zero.IsEmptyOrZero());
  zero.AddPoint(1, 0);
  // A second point is enough to end the zero state, even though both values are 0.
  EXPECT_FALSE(zero.IsEmptyOrZero());
  zero.Clear();
  EXPECT_TRUE(zero.IsEmptyOrZero());
  EXPECT_EQ(zero.ValueAt(7), 7);  // no point: the argument itself
  EXPECT_EQ(zero.InverseAt(8), 8);
  zero.AddPoint(-4, 2);  // an empty function takes any point
  EXPECT_EQ(zero.ValueAt(100), 2);
}

TEST(SparseVectorPath, AppendAndPrependLinkBothWays) {
  TSparseVectorElement e1(3, 1.5f, -2.0f);
  TSparseVectorElement e2(7, 0.0f, 1.0f);
  TSparseVectorElement e3(9, 2.0f, 2.0f);
  EXPECT_EQ(e1.Index, 3);
  EXPECT_EQ(e1.Im, -2.0f);
  TSparseVectorPath path;
  EXPECT_EQ(path.Vector, nullptr);
  auto* n2 = path.Append(&e2);
  auto* n3 = path.Append(&e3);
  // Prepending after two appends must move First while leaving Last on the node of e3.
  auto* n1 = path.Prepend(&e1);
  EXPECT_EQ(path.First, n1);
  EXPECT_EQ(path.Last, n3);
  std::vector<void*> forward;
  for (auto* n = path.First; n; n = n->Next) forward.push_back(n->Item);
  EXPECT_EQ(forward, (std::vector<void*>{&e1, &e2, &e3}));
  EXPECT_EQ(n3->Prev, n2);
  EXPECT_EQ(n2->Prev, n1);
  EXPECT_EQ(n1->Prev, nullptr);
  // The owner frees the nodes.
  for (auto* n = path.First; n;) {
    // Next has to be read before the node is deleted. The elements themselves are locals and are
    // not deleted.
    auto* next = n->Next;
    delete n;
    n = next;
  }
}
}  // namespace small_containers_test
