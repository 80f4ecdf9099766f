// The window's object list: the position index over its buckets, reordering, deleting the
// objects of a layer, and the one list whose positions are valid.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "OnelineTestSupport.h"

namespace ky::list_test {

using namespace ky::oneline_test;

// Box i spans i to i + 1, and the result keeps the order of adding, so an index into it is also
// the position expected in the list. The window's list owns the objects; the vector only points at
// them.
std::vector<TPokeObject*> Fill(TNWin& window, int n) {
  std::vector<TPokeObject*> objects;
  for (int i = 0; i < n; ++i) objects.push_back(AddBox(window, i, 0, i + 1, 1));
  return objects;
}

TEST(ScreenObjectListTest, PositionIndexFindsEveryObjectThroughItsBuckets) {
  struct TCase {
    int Count;
    int Buckets;
    float Step;
  };
  // There is one bucket per object up to 2000, and the step is the count divided by the buckets:
  // 2001 / 2000 gives 1.0005 and 4500 / 2000 gives 2.25. An empty list has no bucket but keeps a
  // step of 1.
  for (const TCase c : {TCase{0, 0, 1.0F}, {1, 1, 1.0F}, {7, 7, 1.0F}, {2000, 2000, 1.0F},
                        {2001, 2000, 1.0005F}, {4500, 2000, 2.25F}}) {
    auto window = NewWindow();
    const std::vector<TPokeObject*> objects = Fill(*window, c.Count);
    TScreenLList& list = window->Objects();
    list.BuildPositionIndex();
    EXPECT_EQ(list.BucketCount(), c.Buckets) << c.Count;
    EXPECT_EQ(list.BucketStep(), c.Step) << c.Count;
    for (int p = 0; p < c.Count; ++p) {
      ASSERT_EQ(list.ItemAt(p), objects[static_cast<std::size_t>(p)]) << c.Count << " at " << p;
      ASSERT_EQ(list.PositionOf(objects[static_cast<std::size_t>(p)]), p);
    }
    EXPECT_EQ(list.ItemAt(c.Count), nullptr);
    EXPECT_EQ(list.ItemAt(-1), nullptr);
    // Without the index the same out-of-range positions must still give null, and an object's own
    // number goes back to -1.
    list.ResetPositionIndex();
    EXPECT_EQ(list.ItemAt(c.Count), nullptr);
    EXPECT_EQ(list.ItemAt(-1), nullptr);
    // back() on an empty vector is undefined, so the empty case skips this check.
    if (c.Count > 0) {
      EXPECT_EQ(objects.back()->ListPosition, -1);
    }
  }
}

TEST(ScreenObjectListTest, ReorderingAtTheEndsChangesNothing) {
  auto window = NewWindow();
  const std::vector<TPokeObject*> o = Fill(*window, 3);
  TScreenLList& list = window->Objects();
  // The front is the end of the list and the back its start, so both calls here ask for the place
  // the object already has.
  list.BringToFront(o[2]);
  list.SendToBack(o[0]);
  EXPECT_EQ(list.ItemAt(0), o[0]);
  EXPECT_EQ(list.ItemAt(2), o[2]);
  // The order 0, 1, 2 becomes 1, 2, 0 and then 2, 1, 0.
  list.BringToFront(o[0]);
  list.SendToBack(o[2]);
  EXPECT_EQ(list.ItemAt(0), o[2]);
  EXPECT_EQ(list.ItemAt(1), o[1]);
  EXPECT_EQ(list.ItemAt(2), o[0]);
  auto extra = std::make_unique<TCountedPoke>(window.get(), 0, 0);
  TScreenLListRec* added = list.InsertAfter(extra.get(), list.Last());
  EXPECT_EQ(added, list.Last());
  // The list owns the object from here on; without the release both the list and the pointer would
  // free it.
  EXPECT_EQ(list.Last()->Item, extra.release());
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.InsertAfter(nullptr, list.First()), nullptr);
}

TEST(ScreenObjectListTest, DeletingALayersObjectsKeepsThemForUndoOnTheDefaultLayer) {
  TUndoLimit limit(50);
  auto window = NewWindow();
  TScreenLayer* roads = window->FindLayer("Roads", true);
  const std::vector<TPokeObject*> o = Fill(*window, 4);
  o[1]->Layers = {roads};
  o[3]->Layers = {roads};
  window->Selection().Add(o[1], true);
  // Counted after the boxes are made, so the checks below measure only what the deletions free.
  const int alive = TCountedPoke::Alive();

  window->BeginUndoGroup();
  EXPECT_EQ(window->Objects().DeleteObjectsOnLayer(roads), 2);
  window->EndUndoGroup();
  EXPECT_EQ(window->Objects().Count(), 2);
  EXPECT_EQ(window->Selection().Count(), 0);
  EXPECT_EQ(TCountedPoke::Alive(), alive);
  // Grouping does not merge the removals: each object has its own entry, which keeps it alive and
  // has moved it to the default layer.
  ASSERT_EQ(window->UndoStack().EntryCount(), 2);
  for (const TUndoStackRec& entry : window->UndoStack().Entries()) {
    EXPECT_EQ(entry.Kind, KyUndoRemoved);
    EXPECT_EQ(entry.Object->GetLayer(0), window->DefaultLayer());
  }
  // The layer can go now: nothing refers to it.
  EXPECT_TRUE(window->Layers().RemoveModifiableLayer(roads));

  // A stack that keeps nothing leaves the object to the list, which frees it.
  TScreenLayer* rivers = window->FindLayer("Rivers", true);
  o[0]->Layers = {rivers};
  {
    TUndoLimit none(0);
    EXPECT_EQ(window->Objects().DeleteObjectsOnLayer(rivers), 1);
  }
  EXPECT_EQ(TCountedPoke::Alive(), alive - 1);
  // Switching recording off has the same effect as a limit of 0: with no undo entry to hold it,
  // the object is freed at once.
  window->UndoRecording = false;
  o[2]->Layers = {rivers};
  EXPECT_EQ(window->Objects().DeleteObjectsOnLayer(rivers), 1);
  EXPECT_EQ(TCountedPoke::Alive(), alive - 2);

  // A call that finds nothing to delete changes no link, so the index just built has to stay
  // valid.
  window->Objects().BuildPositionIndex();
  EXPECT_EQ(window->Objects().DeleteObjectsOnLayer(rivers), 0);
  EXPECT_TRUE(window->Objects().IndexValid());
}

// ListPosition is one field shared by the lists that hold an object: numbering the selection
// takes the numbers from the window's list, which then finds positions by walking.
TEST(ScreenObjectListTest, OnlyOneListHoldsValidPositions) {
  auto window = NewWindow();
  const std::vector<TPokeObject*> o = Fill(*window, 3);
  window->Selection().Add(o[2], true);
  window->Objects().BuildPositionIndex();
  window->Selection().BuildPositionIndex();
  EXPECT_FALSE(window->Objects().IndexValid());
  // The object now carries 0, its number in the selection, so the 2 can come only from walking the
  // window's list.
  EXPECT_EQ(window->Objects().PositionOf(o[2]), 2);
  EXPECT_EQ(window->Selection().PositionOf(o[2]), 0);
}

// The kept array of the objects follows every change of the links, read after each.
TEST(ScreenObjectListTest, ItemsFollowEveryChangeOfTheLinks) {
  auto window = NewWindow();
  std::vector<TPokeObject*> o = Fill(*window, 4);
  TScreenLList& list = window->Objects();
  // Collects the objects by following the links, as an independent answer to compare the kept
  // array with.
  auto walked = [&list] {
    std::vector<TScreenObject*> objects;
    list.ForEach([&objects](TScreenObject* object) { objects.push_back(object); });
    return objects;
  };
  auto extra = std::make_unique<TCountedPoke>(window.get(), 0, 0);
  TCountedPoke* inserted = extra.get();
  // The steps run in this order and build on each other: the removal needs the object inserted
  // just before it. After the list is cleared the pointers in o are dangling, so the last step
  // uses the window alone.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"appended", [&] { o.push_back(AddBox(*window, 9, 0, 10, 1)); }},
      {"moved to the front", [&] { list.BringToFront(o[1]); }},
      {"sent to the back", [&] { list.SendToBack(o[3]); }},
      {"inserted", [&] { list.InsertAfter(extra.release(), list.First()); }},
      {"removed", [&] {
         // Passing false leaves the object alive and in the caller's hands, so the delete that
         // follows frees it exactly once.
         list.Remove(inserted, false);
         delete inserted;
       }},
      {"appended after a removal", [&] { o.push_back(AddBox(*window, 11, 0, 12, 1)); }},
      {"cleared", [&] { list.Clear(); }},
      {"appended to an empty list", [&] { AddBox(*window, 0, 0, 1, 1); }},
  };
  // Reads the array once before any change, so the first step already has an earlier array to make
  // out of date.
  EXPECT_EQ(list.Items(), walked());
  for (const auto& [change, make] : changes) {
    make();
    EXPECT_EQ(list.Items(), walked()) << change;
  }
}

TEST(ScreenObjectListTest, ClearFreesEveryObject) {
  // Compares against a starting count instead of zero, so objects alive elsewhere don't matter.
  const int alive = TCountedPoke::Alive();
  {
    auto window = NewWindow();
    Fill(*window, 5);
    EXPECT_EQ(TCountedPoke::Alive(), alive + 5);
    window->Objects().Clear();
    EXPECT_EQ(TCountedPoke::Alive(), alive);
    EXPECT_EQ(window->Objects().Count(), 0);
  }
}

}  // namespace ky::list_test
