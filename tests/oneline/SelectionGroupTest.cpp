// The selection: its notices, the pixel rectangle it covers, moving and aligning its members,
// and turning it into a group object and back (with undo).
#include <gtest/gtest.h>

#include "../support/TestMessageSinks.h"
#include "OnelineTestSupport.h"

namespace ky::selection_test {

using namespace ky::oneline_test;

// The pointers come back in the order ForEach visits them, so a comparison with a vector checks
// which objects are in the list and their order at once. Objects are compared by address, not by
// content.
std::vector<TScreenObject*> ListOf(const TScreenLList& list) {
  std::vector<TScreenObject*> objects;
  list.ForEach([&objects](TScreenObject* o) { objects.push_back(o); });
  return objects;
}

// The second argument of Add and Remove decides whether observers are told. The test counts the
// entries in observer.selections after each step to see which calls sent a notice.
TEST(SelectionGroupTest, NoticesGoOutWhenTheSelectionFillsOrEmpties) {
  auto window = NewWindow();
  TCountingObserver observer;
  window->AddObserver(&observer);
  TPokeObject* a = AddBox(*window, 0, 0, 1, 1);
  TPokeObject* b = AddBox(*window, 2, 2, 3, 3);
  TGroup& selection = window->Selection();

  EXPECT_EQ(selection.Add(a, true), 0);
  // A second Add of the same object returns -1, leaves the count at 1 and sends no notice, so the
  // log still has its one entry.
  EXPECT_EQ(selection.Add(a, true), -1);
  EXPECT_EQ(selection.Count(), 1);
  EXPECT_EQ(observer.selections, std::vector<int>{3});
  // With false the removal is silent and the log stays at 1. The Add and Remove with true that
  // follow add one entry apiece, which makes 3.
  selection.Remove(a, false);
  EXPECT_EQ(observer.selections.size(), 1u);
  selection.Add(a, true);
  selection.Remove(a, true);
  EXPECT_EQ(observer.selections.size(), 3u);

  selection.Add(a, true);
  observer.selections.clear();
  // SelectOnly drops a and takes in b, yet observers get one notice for the exchange, not two. The
  // log was emptied just before, so the count starts from zero.
  selection.SelectOnly(b);
  EXPECT_EQ(observer.selections.size(), 1u);
  EXPECT_EQ(selection.Current(), b);
  // The observer is declared after the window and so is destroyed first. It has to be taken off
  // here, or the window would be left with a pointer to a dead object.
  window->RemoveObserver(&observer);
}

// Boxes in world units; one unit is one pixel, world y 0 at pixel 100.
TEST(SelectionGroupTest, BoundsCoverLinesAndStopAtTheClamp) {
  struct TCase {
    double XMin, YMin, XMax, YMax;
    int Thickness;
    TIntRect Expected;
  };
  // The rectangle is wider than the box by a margin that grows with the thickness: 8 pixels at 1,
  // 10 at 3. World y runs upwards, so the vertical line from y 10 to 30 covers pixels 90 to 70,
  // and with the margin 98 to 62. In the last case x stops at exactly 15000 either way, so the
  // clamp also holds for the margin.
  const TCase cases[] = {
      {10, 50, 60, 50, 3, {0, 40, 70, 60}},                  // a horizontal line
      {20, 10, 20, 30, 1, {12, 62, 28, 98}},                 // a vertical line
      {-30000, 0, 30000, 1, 1, {-15000, 91, 15000, 108}},    // beyond the clamp
  };
  for (const TCase& c : cases) {
    auto window = NewWindow();
    TPokeObject* box = AddBox(*window, c.XMin, c.YMin, c.XMax, c.YMax);
    box->Thickness = static_cast<std::int16_t>(c.Thickness);
    window->Selection().Add(box, true);
    TIntRect rect;
    // An assertion that ends the test, because rect has no meaningful values to compare if
    // GetBounds returns false.
    ASSERT_TRUE(window->Selection().GetBounds(true, rect, true));
    EXPECT_EQ(rect.Left, c.Expected.Left);
    EXPECT_EQ(rect.Top, c.Expected.Top);
    EXPECT_EQ(rect.Right, c.Expected.Right);
    EXPECT_EQ(rect.Bottom, c.Expected.Bottom);
  }
  auto window = NewWindow();
  TIntRect rect;
  // An empty selection has no bounds: the call returns false.
  EXPECT_FALSE(window->Selection().GetBounds(true, rect, true));
}

TEST(SelectionGroupTest, AlignUsesTheAverageAndSpacingKeepsTheOrder) {
  auto window = NewWindow();
  TPokeObject* a = AddBox(*window, 0, 0, 4, 4);
  TPokeObject* b = AddBox(*window, 10, 20, 16, 22);
  TPokeObject* c = AddBox(*window, 50, 40, 52, 48);
  for (TPokeObject* o : {a, b, c}) window->Selection().Add(o, true);
  // The left edges are 0, 10 and 50, so their average is 60 / 3 = 20, and each box is moved to
  // start there.
  window->Selection().Align(1, 0, false, false);
  for (TPokeObject* o : {a, b, c}) EXPECT_EQ(o->XMIN, 20);
  EXPECT_EQ(b->YMIN, 20);  // the other axis stays

  auto other = NewWindow();
  TPokeObject* p = AddBox(*other, 29, 0, 31, 2);  // centre 30
  TPokeObject* q = AddBox(*other, 9, 0, 11, 2);   // centre 10
  TPokeObject* r = AddBox(*other, 22, 0, 24, 2);  // centre 23
  // The boxes are selected in the order 30, 10, 23, which is not their order from left to right.
  // Spacing goes by the centres: the outer ones stay at 10 and 30, and the middle one moves from
  // 23 to 20.
  for (TPokeObject* o : {p, q, r}) other->Selection().Add(o, true);
  other->Selection().Align(4, 0, false, false);
  EXPECT_EQ(q->GetCenterX(), 10);
  EXPECT_EQ(r->GetCenterX(), 20);
  EXPECT_EQ(p->GetCenterX(), 30);
}

TEST(SelectionGroupTest, MovingSeveralObjectsLeavesSnappingAsItWas) {
  auto window = NewWindow();
  TPokeObject* a = AddBox(*window, 0, 0, 4, 4);
  TPokeObject* b = AddBox(*window, 10, 10, 12, 12);
  window->SnapToGrid = true;
  window->GridX = 5;
  window->GridY = 5;
  window->Selection().Add(a, true);
  window->Selection().Add(b, true);
  // With true each member is snapped to the 5-unit grid by itself. With false, further down, the
  // grid is ignored although SnapToGrid is still on, so a goes from 0 to 3.
  window->Selection().MoveBy(true, 2, 0);
  EXPECT_TRUE(window->SnapToGrid);
  EXPECT_EQ(a->X, 0);   // 2 snaps back to 0
  EXPECT_EQ(b->X, 10);  // 12 snaps to 10
  window->Selection().MoveBy(false, 3, 0);
  EXPECT_EQ(a->X, 3);
  // The same check from the other side: a move must not leave snapping switched on when it was off
  // before.
  window->SnapToGrid = false;
  window->Selection().SelectOnlyNoRedraw(a);
  window->Selection().MoveBy(false, 1, 0);
  EXPECT_FALSE(window->SnapToGrid);
}

// A box that differs from its base in one answer, IsCaseBound, which is enough to make
// GroupSelection refuse a selection that contains it.
class TBusSymbol : public TPokeObject {
 public:
  using TPokeObject::TPokeObject;
  bool IsCaseBound() const override { return true; }
};

TEST(SelectionGroupTest, GroupingAnObjectOfTheCaseIsRefused) {
  auto window = NewWindow();
  TPokeObject* text = AddBox(*window, 0, 0, 1, 1);
  TBusSymbol* bus = window->AddObject(std::make_unique<TBusSymbol>(window.get(), 1, 7, 5, 5));
  window->Selection().Add(text, true);
  window->Selection().Add(bus, true);
  test::TQueuedAnswerSink sink;
  // The earlier sink is kept and put back before the local one is destroyed. The check in between
  // is an EXPECT, so a failure there still reaches the restoring call.
  IKyMessageSink* saved = SetKyMessageSink(&sink);
  EXPECT_FALSE(window->Selection().GroupSelection());
  SetKyMessageSink(saved);
  EXPECT_EQ(sink.boxes.size(), 1u);
  // A refusal is all or nothing: text could have been grouped, but both lists keep their members
  // and order, and nothing is recorded for undo.
  EXPECT_EQ(ListOf(window->Selection()), (std::vector<TScreenObject*>{text, bus}));
  EXPECT_EQ(ListOf(window->Objects()), (std::vector<TScreenObject*>{text, bus}));
  EXPECT_TRUE(window->UndoStack().IsEmpty());
}

// Undoes the newest undo group through its records.
void UndoNewestGroup(TNWin& window) {
  TScreenObject* object = nullptr;
  std::unique_ptr<TUndoFormatGeneric> payload;
  std::int32_t id = -1;
  // Pop fills in all three arguments and hands the payload over to the local pointer, which frees
  // it on return. An ASSERT that fails here leaves this helper, not the test that called it.
  ASSERT_EQ(window.UndoStack().Pop(object, id, payload), KyUndoFormat);
  std::string error;
  ASSERT_TRUE(payload->Undo(object, error)) << error;
}

TEST(SelectionGroupTest, GroupingTakesTheFirstMembersPlaceAndUndoes) {
  // A limit above zero is needed for the grouping to be recorded. It is declared before the
  // window, so it outlives it.
  TUndoLimit limit(50);
  auto window = NewWindow();
  TPokeObject* a = AddBox(*window, 0, 0, 4, 4);
  TPokeObject* x = AddBox(*window, 10, 10, 11, 11);
  TPokeObject* b = AddBox(*window, 20, 2, 30, 8);
  window->Selection().Add(a, true);
  window->Selection().Add(b, true);
  ASSERT_TRUE(window->Selection().GroupSelection());
  auto* group = dynamic_cast<TMultiplePokeObject*>(window->Selection().First()->Item);
  ASSERT_TRUE(group);
  EXPECT_EQ(window->Selection().Count(), 1);
  // The list was a, x, b. The group takes the place of a, its first member, and b leaves its place
  // behind x.
  EXPECT_EQ(ListOf(window->Objects()), (std::vector<TScreenObject*>{group, x}));
  EXPECT_EQ(group->Members(), (std::vector<TScreenObject*>{a, b}));
  EXPECT_EQ(a->GetGroupOwner(), group);
  EXPECT_EQ(group->XMIN, 0);
  EXPECT_EQ(group->XMAX, 30);
  EXPECT_EQ(group->YMAX, 8);

  window->UndoRecording = false;
  UndoNewestGroup(*window);
  // The members return side by side at the group's place, so b now comes before x, although it was
  // behind x before the grouping.
  EXPECT_EQ(ListOf(window->Objects()), (std::vector<TScreenObject*>{a, b, x}));
  EXPECT_EQ(a->GetGroupOwner(), nullptr);
  EXPECT_TRUE(window->Selection().IsEmpty());
}

TEST(SelectionGroupTest, UngroupingKeepsTheDrawingPlaceAndSelectsTheMembers) {
  TUndoLimit limit(50);
  auto window = NewWindow();
  TPokeObject* x = AddBox(*window, 10, 10, 11, 11);
  auto group = std::make_unique<TMultiplePokeObject>(window.get(), KyObjectModeIdle, 0, 0);
  auto a = std::make_unique<TCountedPoke>(window.get(), 1, 1);
  auto b = std::make_unique<TCountedPoke>(window.get(), 2, 2);
  ASSERT_TRUE(group->AddMember(a.get(), false));
  ASSERT_TRUE(group->AddMember(b.get(), true));
  // Once AddMember has succeeded the group owns the members, so the unique_ptrs must let go of
  // them. The raw pointers are kept for the comparisons below.
  TScreenObject* ra = a.release();
  TScreenObject* rb = b.release();
  TMultiplePokeObject* g = window->AddObject(std::move(group));
  TPokeObject* y = AddBox(*window, 20, 20, 21, 21);
  window->Selection().Add(g, true);

  window->Selection().UngroupSelection();
  // Both members go in where the group was, between x and y, and in their order within the group.
  EXPECT_EQ(ListOf(window->Objects()), (std::vector<TScreenObject*>{x, ra, rb, y}));
  EXPECT_EQ(ListOf(window->Selection()), (std::vector<TScreenObject*>{ra, rb}));
  EXPECT_EQ(ra->GetGroupOwner(), nullptr);
  EXPECT_EQ(window->SavedSelectionCount(), 1);

  window->Selection().Clear();
  window->UndoRecording = false;
  UndoNewestGroup(*window);
  // The comparison is with the old pointer g: the dissolved group was kept alive for the undo, and
  // the same object comes back, not a copy.
  EXPECT_EQ(ListOf(window->Objects()), (std::vector<TScreenObject*>{x, g, y}));
  EXPECT_EQ(g->Members(), (std::vector<TScreenObject*>{ra, rb}));
  EXPECT_EQ(rb->GetGroupOwner(), g);
}

// Without undo the dissolved group object goes at once; its members stay in the window.
TEST(SelectionGroupTest, UngroupingWithoutUndoFreesTheGroupObject) {
  TUndoLimit limit(0);
  auto window = NewWindow();
  auto group = std::make_unique<TMultiplePokeObject>(window.get(), KyObjectModeIdle, 0, 0);
  // The count is taken before the member is created, so alive + 1 at the end means that the member
  // outlived its group, whatever other objects exist.
  const int alive = TCountedPoke::Alive();
  ASSERT_TRUE(group->AddMember(new TCountedPoke(window.get(), 1, 1), true));
  window->Selection().Add(window->AddObject(std::move(group)), true);
  window->Selection().UngroupSelection();
  EXPECT_TRUE(window->UndoStack().IsEmpty());
  EXPECT_EQ(window->Objects().Count(), 1);
  EXPECT_EQ(TCountedPoke::Alive(), alive + 1);
  EXPECT_EQ(dynamic_cast<TMultiplePokeObject*>(window->Objects().First()->Item), nullptr);
}


// Asking a group whether a field toggles (both forces set) writes none of its own fields and
// keeps the window's undo history, for its own fields and for those it passes to its members;
// a real toggle of a member field still clears the history, as a group's edit is not undone.
TEST(SelectionGroupTest, AToggleQueryOnAGroupChangesNothingAndKeepsTheUndoHistory) {
  TUndoLimit limit(50);
  auto window = NewWindow();
  auto group = std::make_unique<TMultiplePokeObject>(window.get(), KyObjectModeIdle, 0, 0);
  auto a = std::make_unique<TCountedPoke>(window.get(), 1, 1);
  ASSERT_TRUE(group->AddMember(a.get(), true));
  a.release();
  TMultiplePokeObject* g = window->AddObject(std::move(group));
  TPokeObject* box = AddBox(*window, 10, 10, 11, 11);
  // This puts an entry in the history that has nothing to do with the group, so the checks below
  // can tell whether a call on g kept or cleared it.
  window->BeginNamedUndoGroup(u"Format");
  box->SetFormatInteger(0x00FF00, KyFormatFillColor);
  window->EndUndoGroup();
  ASSERT_FALSE(window->UndoStack().IsEmpty());

  const bool list = g->ListObjectsInGroup, immobile = g->Immobilized, noPan = g->StayOnScreen,
             noZoom = g->FixedZoom;
  for (const std::uint16_t field : {KyFieldTypeSOListObjectsInGroup, KyFieldTypeSOImmobile, KyFieldTypeSONoPan,
                                    KyFieldTypeSONoZoom, KyFieldTypeSOAnchored, KyFieldTypeSODashed}) {
    // Toggle receives these variables by name, so they are set up afresh for each field and no
    // answer carries over to the next one.
    bool ask = true;
    std::u16string yes, no;
    g->Toggle(field, 0, true, true, ask, yes, no, std::string());
    EXPECT_FALSE(window->UndoStack().IsEmpty()) << field;
  }
  EXPECT_EQ(g->ListObjectsInGroup, list);
  EXPECT_EQ(g->Immobilized, immobile);
  EXPECT_EQ(g->StayOnScreen, noPan);
  EXPECT_EQ(g->FixedZoom, noZoom);

  bool ask = false;
  std::u16string yes, no;
  // With both forces false the same call is a real edit, and the flag turns to the opposite of the
  // value saved above.
  g->Toggle(KyFieldTypeSOImmobile, 0, false, false, ask, yes, no, std::string());
  EXPECT_NE(g->Immobilized, immobile);
  // This field is passed on to the member a. Afterwards the whole history is empty, including the
  // fill colour entry of the unrelated box.
  g->Toggle(KyFieldTypeSODashed, 0, false, false, ask, yes, no, std::string());
  EXPECT_TRUE(window->UndoStack().IsEmpty());
}

}  // namespace ky::selection_test
