// The window's look-ups over its object list: by identifier and key through group objects,
// by class from the window or the selection, duplicates, linked records, the insertable
// classes, numbering and reordering, and anchored objects following a move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "oneline/GroupObject.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/Polyline.h"
#include "oneline/Shapes.h"
#include "oneline/TextBox.h"

namespace ky::lookups_test {

using namespace ky::oneline_test;

// The window owns the rectangle; the returned pointer is only borrowed. Every rectangle has the
// same bounds, so tests tell them apart by the auxiliary ID, which feeds the identifier and key
// texts.
TRectangleObject* AddRectangle(TNWin& window, const std::string& auxiliaryID) {
  auto* r = window.AddObject(std::make_unique<TRectangleObject>(&window, KyObjectModeIdle, 0, 0, 5, 5, 1, 0));
  r->AuxiliaryID = auxiliaryID;
  return r;
}

// The caller keeps ownership, which lets the rectangle go into a group instead of straight into
// the window.
std::unique_ptr<TRectangleObject> NewRectangle(TNWin& window, const std::string& auxiliaryID) {
  auto r = std::make_unique<TRectangleObject>(&window, KyObjectModeIdle, 0, 0, 5, 5, 1, 0);
  r->AuxiliaryID = auxiliaryID;
  return r;
}

// A group (listing its objects or not) holding a new rectangle; the rectangle.
TRectangleObject* AddGroupWithRectangle(TNWin& window, const std::string& auxiliaryID, bool listsObjects) {
  auto group = std::make_unique<TMultiplePokeObject>(&window, KyObjectModeIdle, 0, 0);
  group->ListObjectsInGroup = listsObjects;
  auto member = NewRectangle(window, auxiliaryID);
  // The plain pointer is taken first because release() below empties the unique_ptr as it hands
  // the rectangle to the group.
  TRectangleObject* raw = member.get();
  EXPECT_TRUE(group->AddMember(member.release(), false));
  window.AddObject(std::move(group));
  return raw;
}

// Adds blanks around the text and lowers its case, so "Ab" becomes "  ab ". A look-up that still
// matches ignores both differences.
std::string Mangled(const std::string& text) {
  std::string s = "  " + text + " ";
  // The cast to unsigned char is required: std::tolower is undefined for negative values other
  // than EOF, and a plain char may be negative.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Copies the list into a vector in list order, so that one comparison checks both the contents and
// the sequence.
std::vector<TScreenObject*> ListOf(const TScreenLList& list) {
  std::vector<TScreenObject*> objects;
  list.ForEach([&](TScreenObject* o) { objects.push_back(o); });
  return objects;
}

TEST(LookupsTest, IdentifierAndKeyLookUpsFindTheFirstMatchAndSearchGroupsOnlyWhenAsked) {
  auto window = NewWindow();
  TRectangleObject* top = AddRectangle(*window, "4");
  TRectangleObject* inGroup = AddGroupWithRectangle(*window, "9", true);
  AddRectangle(*window, "9");  // a later object with the member's texts

  struct Case {
    const char* name;
    // Both look-ups share this signature, so a member pointer lets one loop put them through the
    // same checks.
    TScreenObject* (TNWin::*find)(std::string_view, bool) const;
    std::string (*textOf)(const TScreenObject&);
  };
  const Case cases[] = {
      {"identifier", &TNWin::FindObjectByIdentifier, [](const TScreenObject& o) { return o.GetIdentifierText(); }},
      {"key", &TNWin::FindObjectByKey, [](const TScreenObject& o) { return o.GetKeyText(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty text would make the matches below meaningless, so the case stops here.
    ASSERT_FALSE(c.textOf(*top).empty());
    EXPECT_EQ(((*window).*c.find)(Mangled(c.textOf(*top)), false), top);
    // Inside a group the member comes first in list order; outside, the later object.
    EXPECT_EQ(((*window).*c.find)(c.textOf(*inGroup), true), inGroup);
    // Without group search the member is passed over, and the later rectangle with the same texts
    // is found instead.
    TScreenObject* outside = ((*window).*c.find)(c.textOf(*inGroup), false);
    ASSERT_NE(outside, nullptr);
    EXPECT_NE(outside, inGroup);
    EXPECT_EQ(((*window).*c.find)("nothing of the kind", true), nullptr);
  }
}

// One window serves all the cases: a loose rectangle, a line, and two groups that differ only in
// whether they list their objects.
TEST(LookupsTest, CollectingByClassHonoursGroupsOpenGroupsTheSelectionAndTheLinkFilter) {
  auto window = NewWindow();
  TRectangleObject* a = AddRectangle(*window, "1");
  window->AddObject(std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 1, 0));
  TRectangleObject* listed = AddGroupWithRectangle(*window, "2", true);
  TRectangleObject* unlisted = AddGroupWithRectangle(*window, "3", false);
  const TKyObjectClass* rect = &TRectangleObject::StaticClass();

  struct Case {
    const char* name;
    // An open group is one with ListObjectsInGroup set; onlyOpen therefore drops the member of the
    // second group.
    bool intoGroups, onlyOpen, fromSelection;
    // 0 applies no filter. None of these rectangles has been linked, so 2 keeps all three and 1
    // keeps none.
    int linkFilter;
    std::vector<TScreenObject*> expected;
  };
  const std::vector<Case> cases = {
      {"window only", false, false, false, 0, {a}},
      {"into every group", true, false, false, 0, {a, listed, unlisted}},
      {"into open groups", true, true, false, 0, {a, listed}},
      {"unlabelled", true, false, false, 2, {a, listed, unlisted}},
      {"labelled", true, false, false, 1, {}},
      {"selection", true, false, true, 0, {a}},
  };
  // Only the last case reads the selection. It holds just the loose rectangle, so going into
  // groups adds nothing there.
  window->Selection().Add(a, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TScreenObject*> found;
    window->CollectObjects(rect, found, c.intoGroups, c.onlyOpen, c.fromSelection, c.linkFilter);
    EXPECT_EQ(found, c.expected);
  }
  std::vector<TScreenObject*> all;
  // A null class accepts every class, and the groups themselves are counted along with their
  // members.
  window->CollectObjects(nullptr, all, true, false, false, 0);
  EXPECT_EQ(all.size(), 6u);  // two rectangles, a line, two groups and their members
  std::vector<TScreenObject*> filtered;
  // The input already contains the group members, so filtering by class alone yields the three
  // rectangles, still in order.
  TNWin::FilterObjectsOfClass(rect, all, filtered, false, false);
  EXPECT_EQ(filtered, (std::vector<TScreenObject*>{a, listed, unlisted}));

  std::vector<std::pair<std::string, TScreenObject*>> byAux;
  window->ObjectsByAuxId(*rect, byAux, true);
  // The size is asserted because the next line indexes the third entry, the member of the group
  // that does not list its objects.
  ASSERT_EQ(byAux.size(), 3u);
  EXPECT_EQ(byAux[2], std::make_pair(std::string("3"), static_cast<TScreenObject*>(unlisted)));
  EXPECT_TRUE(window->HasGroupObjects(false));
  EXPECT_FALSE(window->HasGroupObjects(true));
}

TEST(LookupsTest, DuplicatesAreOtherObjectsOfTheClassWithTheKeyAndReportASharedIdentifier) {
  auto window = NewWindow();
  TRectangleObject* a = AddRectangle(*window, "5");
  TRectangleObject* b = AddRectangle(*window, "5");
  AddRectangle(*window, "6");
  std::vector<TScreenObject*> list;
  // The object passed in is left out of its own duplicates, so only b is listed, and the result is
  // true because b shares the identifier too.
  EXPECT_TRUE(window->FindDuplicateObjects(Mangled(a->GetIdentifierText()), Mangled(a->GetKeyText()), a, list, false));
  EXPECT_EQ(list, (std::vector<TScreenObject*>{b}));
  // Emptied so that the count below belongs to the second call alone.
  list.clear();
  // The list goes by key and the result by identifier: b is still listed, yet the answer is false.
  EXPECT_FALSE(window->FindDuplicateObjects("another identifier", a->GetKeyText(), a, list, false));
  EXPECT_EQ(list.size(), 1u);
}

// The first rectangle sits on a layer that is switched off, which separates the look-up that
// respects visibility from the selection that does not.
TEST(LookupsTest, LinkedLookUpsTakeDescendantsOnVisibleLayersAndSelectionFollowsTheRecord) {
  auto window = NewWindow();
  TKyObject record;
  TRectangleObject* hidden = AddRectangle(*window, "1");
  TRectangleObject* shown = AddRectangle(*window, "2");
  AddRectangle(*window, "3");
  hidden->SetLinkedObjectDirect(&record);
  shown->SetLinkedObjectDirect(&record);
  hidden->SetLayer(0, window->FindLayer("Off", true));
  window->FindLayer("Off", false)->Shown = false;

  // Searching by the parent class shows that objects of derived classes match as well.
  const TKyObjectClass& graphic = *TRectangleObject::StaticClass().Parent();
  // The hidden rectangle comes first in the list and has the same link, but its layer is off, so
  // the second one is returned.
  EXPECT_EQ(window->FindObjectOfClassLinkedTo(graphic, &record, false), shown);
  // With the last argument true, a null record is accepted and the first rectangle is returned in
  // spite of its layer.
  EXPECT_EQ(window->FindObjectOfClassLinkedTo(graphic, nullptr, true), hidden);
  // A null record does not match unlinked objects: the third rectangle has no link and is still
  // not found.
  EXPECT_EQ(window->FindObjectOfClassLinkedTo(graphic, nullptr, false), nullptr);
  EXPECT_EQ(window->FindObjectOfClassLinkedTo(TLine::StaticClass(), &record, false), nullptr);

  // Both linked rectangles are selected, including the one on the hidden layer.
  EXPECT_EQ(window->SelectLinkedTo(&record), 2);
  EXPECT_EQ(ListOf(window->Selection()), (std::vector<TScreenObject*>{hidden, shown}));
  // A null record selects nothing, but it still clears the previous selection.
  EXPECT_EQ(window->SelectLinkedTo(nullptr), 0);
  EXPECT_TRUE(window->Selection().IsEmpty());
  // The record is declared after the window and so is destroyed before it. Dropping the links
  // keeps the rectangles from pointing at a dead record while the window is torn down.
  hidden->SetLinkedObjectDirect(nullptr);
  shown->SetLinkedObjectDirect(nullptr);
}

TEST(LookupsTest, EveryInsertableClassIsFoundByItsOwnTypeName) {
  for (const TKyObjectClass* cls : TNWin::ListInsertableClasses()) {
    SCOPED_TRACE(cls->ClassName());
    // Comparing class pointers also catches two classes sharing a type name, since one name can
    // lead to only one of them.
    EXPECT_EQ(TNWin::FindInsertableClass(Mangled(cls->objectName())), cls);
  }
  EXPECT_EQ(TNWin::ListInsertableClasses().front(), &TTextBoxObject::StaticClass());
  // Groups exist as objects but are not offered for insertion, so their name finds nothing.
  EXPECT_EQ(TNWin::FindInsertableClass("Group"), nullptr);
  EXPECT_EQ(TNWin::FindInsertableClass(""), nullptr);
}

TEST(LookupsTest, NumberedObjectsMoveToTheFrontInOrderOfTheirNumbers) {
  auto window = NewWindow();
  std::vector<TScreenObject*> o;
  for (int i = 0; i < 5; ++i) o.push_back(AddRectangle(*window, std::to_string(i + 1)));
  // Counting from the end gives the five objects 5, 4, 3, 2, 1, so the reordering that follows
  // reverses the list.
  window->NumberFromEnd();
  EXPECT_EQ(o[0]->ListPosition, 5);
  EXPECT_EQ(o[4]->ListPosition, 1);
  window->ReorderByNumbers();
  EXPECT_EQ(ListOf(window->Objects()), (std::vector<TScreenObject*>{o[4], o[3], o[2], o[1], o[0]}));

  // Unnumbered objects keep their order behind; equal numbers keep theirs.
  const std::int32_t numbers[] = {-1, 2, 0, -1, 2};
  // A snapshot is needed because reordering changes the list that the expected result is written
  // against.
  const std::vector<TScreenObject*> before = ListOf(window->Objects());
  for (std::size_t i = 0; i < before.size(); ++i) before[i]->ListPosition = numbers[i];
  window->ReorderByNumbers();
  EXPECT_EQ(ListOf(window->Objects()), (std::vector<TScreenObject*>{before[2], before[1], before[4], before[0], before[3]}));
  // The ends and the count are checked as well, since reordering must leave the chain properly
  // closed with no object lost.
  EXPECT_EQ(window->Objects().First()->Prev, nullptr);
  EXPECT_EQ(window->Objects().Last()->Item, before[3]);
  EXPECT_EQ(window->Objects().Count(), 5);
}

// A rectangle standing for records of a class, counting how often it is linked.
class TLinkedRectangle : public TRectangleObject {
 public:
  // The class is held by plain pointer and not owned, so it has to outlive the rectangle; the
  // tests pass static class objects.
  TLinkedRectangle(TNWin* window, const TKyObjectClass* linkClass)
      : TRectangleObject(window, KyObjectModeIdle, 0, 0, 5, 5, 1, 0), linkClass_(linkClass) {}
  const TKyObjectClass* GetLinkObjectClass() const override { return linkClass_; }
  bool LinkObject() override {
    ++Linked;
    // Checked from inside the call, because the flag is only up while the window is relinking and
    // is down again once the pass returns.
    EXPECT_TRUE(Window->Relinking);
    return true;
  }
  int Linked = 0;

 private:
  const TKyObjectClass* linkClass_;
};

TEST(LookupsTest, RelinkingAClassReachesTheMembersOfGroupsAndOnlyThatClass) {
  auto window = NewWindow();
  const TKyObjectClass& cls = TLine::StaticClass();
  auto* top = window->AddObject(std::make_unique<TLinkedRectangle>(window.get(), &cls));
  auto* other = window->AddObject(std::make_unique<TLinkedRectangle>(window.get(), &TTextBoxObject::StaticClass()));
  auto group = std::make_unique<TMultiplePokeObject>(window.get(), KyObjectModeIdle, 0, 0);
  auto member = std::make_unique<TLinkedRectangle>(window.get(), &cls);
  // Kept so that the counter can be read after the group and then the window have taken ownership.
  TLinkedRectangle* inGroup = member.get();
  ASSERT_TRUE(group->AddMember(member.release(), false));
  window->AddObject(std::move(group));
  window->RelinkObjectsOfClass(cls);
  // Exactly one call is expected for each matching object, so reaching an object twice would fail
  // as surely as missing it.
  EXPECT_EQ(top->Linked, 1);
  EXPECT_EQ(inGroup->Linked, 1);
  EXPECT_EQ(other->Linked, 0);
  EXPECT_FALSE(window->Relinking);
}

TEST(LookupsTest, AMovedObjectCarriesTheObjectsAnchoredToIt) {
  auto window = NewWindow();
  TPokeObject* anchor = AddBox(*window, 0, 0, 10, 10);
  TPokeObject* follower = AddBox(*window, 20, 20, 30, 30);
  TPokeObject* other = AddBox(*window, 40, 40, 50, 50);
  follower->AttachToAnchor(anchor, true);
  // The position is read after attaching, so the checks measure only the shift caused by the
  // notification.
  const double x = follower->X;
  const double y = follower->Y;
  // The anchor itself is not moved here; the call only reports a shift of 3 and -2, and the
  // follower takes the same shift.
  window->NotifyAnchoredMoved(anchor, false, 3, -2);
  EXPECT_DOUBLE_EQ(follower->X, x + 3);
  EXPECT_DOUBLE_EQ(follower->Y, y - 2);
  window->NotifyAnchoredMoved(other, false, 5, 5);  // nothing anchored there
  // A null object is accepted and moves nothing; the last check confirms that the follower kept
  // its single shift.
  window->NotifyAnchoredMoved(nullptr, false, 5, 5);
  EXPECT_DOUBLE_EQ(follower->X, x + 3);
}

}  // namespace ky::lookups_test
