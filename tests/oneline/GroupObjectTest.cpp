// Group objects: nesting without cycles, moving nested members once, the region, the record
// with its members, fields read and written through the members, and immobilized members.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"
#include "oneline/Canvas.h"

namespace ky::group_object_test {

using namespace ky::oneline_test;

// A group of new boxes (world boxes given as xMin, yMin, xMax, yMax).
std::unique_ptr<TMultiplePokeObject> GroupOf(TNWin& window,
                                             std::initializer_list<std::array<double, 4>> boxes) {
  // Each box is filled in by hand and joins through a raw pointer. The region is worked out once
  // at the end, when every box is in.
  auto group = std::make_unique<TMultiplePokeObject>(&window, KyObjectModeIdle, 0, 0);
  for (const auto& b : boxes) {
    // b[0] and b[3] are xMin and yMax, so the box's own point is its top-left corner, as y grows
    // upwards here.
    auto box = std::make_unique<TCountedPoke>(&window, b[0], b[3]);
    box->XMIN = b[0];
    box->YMIN = b[1];
    box->XMAX = b[2];
    box->YMAX = b[3];
    EXPECT_TRUE(group->AddMember(box.get(), false));
    // Released only after AddMember has taken the pointer: from then on the group holds the box,
    // and the unique_ptr must not delete it too.
    box.release();
  }
  group->SetPokeRegion();
  return group;
}

TEST(GroupObjectTest, AGroupCannotJoinItselfOrAGroupInsideIt) {
  auto window = NewWindow();
  auto outer = GroupOf(*window, {{0, 0, 1, 1}});
  auto inner = GroupOf(*window, {{2, 2, 3, 3}});
  // release() empties inner, so the raw pointer is kept to reach the nested group later.
  TMultiplePokeObject* innerRaw = inner.get();
  ASSERT_TRUE(outer->AddMember(inner.release(), true));
  // Outer already holds inner, so this join would close a cycle. The pointer is lent with get()
  // because a refused object stays with its unique_ptr.
  EXPECT_FALSE(innerRaw->AddMember(outer.get(), false));
  EXPECT_FALSE(outer->AddMember(outer.get(), false));
  EXPECT_EQ(innerRaw->MemberCount(), 1);
  // A refused join must leave no trace: the member count is unchanged and outer has no owner.
  EXPECT_EQ(outer->GetGroupOwner(), nullptr);
}

TEST(GroupObjectTest, MovingANestedGroupMovesEveryMemberOnce) {
  auto window = NewWindow();
  auto outer = GroupOf(*window, {{0, 0, 2, 2}});
  auto inner = GroupOf(*window, {{10, 10, 12, 12}, {20, 0, 22, 4}});
  TMultiplePokeObject* innerRaw = inner.get();
  outer->AddMember(inner.release(), true);
  TMultiplePokeObject* group = window->AddObject(std::move(outer));
  // The nested boxes count towards the outer region: 0..2, 10..12 and 20..22 across give 0..22,
  // and the highest top is 12.
  EXPECT_EQ(group->XMAX, 22);
  EXPECT_EQ(group->Y, 12);  // the position is the region's top-left
  window->Selection().Add(group, true);
  window->Selection().MoveBy(false, 5, -1);
  EXPECT_EQ(group->PokeMember(1)->XMIN, 5);
  // A member moved both by its own group and by the outer one would land at 20 instead of 15. One
  // shift of (5, -1) also takes 20 to 25, and 0 to -1 in y.
  EXPECT_EQ(innerRaw->PokeMember(1)->XMIN, 15);
  EXPECT_EQ(innerRaw->PokeMember(2)->XMIN, 25);
  EXPECT_EQ(innerRaw->PokeMember(2)->YMIN, -1);
  EXPECT_EQ(group->XMIN, 5);
  EXPECT_EQ(group->XMAX, 27);

  // Built at (7, 9) on purpose: with no members, SetPokeRegion must put the position and the
  // bounds back to zero, not keep the old point.
  TMultiplePokeObject empty(window.get(), KyObjectModeIdle, 7, 9);
  empty.SetPokeRegion();
  EXPECT_EQ(empty.X, 0);
  EXPECT_EQ(empty.Y, 0);
  EXPECT_EQ(empty.XMAX, 0);
}

// A box that notes its name when it draws.
class TNamedBox : public TCountedPoke {
 public:
  // The list is held by reference and shared by all the boxes of a test, so it must outlive them.
  // The test declares it before the groups for that reason.
  TNamedBox(TNWin* window, std::string name, std::vector<std::string>& drawn)
      : TCountedPoke(window, 0, 0), name_(std::move(name)), drawn_(drawn) {}
  // A leading "-" marks an erasing draw, so one list shows both the order and the erase flag
  // handed down to each member.
  void Draw(TKyCanvas&, bool erase) override { drawn_.push_back(erase ? "-" + name_ : name_); }

 private:
  std::string name_;
  std::vector<std::string>& drawn_;
};

// Drawing a group draws its members, nested ones too, in member order and nothing else.
TEST(GroupObjectTest, AGroupDrawsItsMembersInOrder) {
  auto window = NewWindow();
  std::vector<std::string> drawn;
  auto outer = std::make_unique<TMultiplePokeObject>(window.get(), KyObjectModeIdle, 0, 0);
  auto inner = std::make_unique<TMultiplePokeObject>(window.get(), KyObjectModeIdle, 0, 0);
  for (const char* name : {"first", "second"}) ASSERT_TRUE(inner->AddMember(new TNamedBox(window.get(), name, drawn), false));
  ASSERT_TRUE(outer->AddMember(inner.release(), false));
  ASSERT_TRUE(outer->AddMember(new TNamedBox(window.get(), "third", drawn), false));
  TKyRecordingCanvas canvas;
  outer->Draw(canvas, false);
  outer->Draw(canvas, true);
  EXPECT_EQ(drawn, (std::vector<std::string>{"first", "second", "third", "-first", "-second", "-third"}));
  // The named boxes never touch the canvas, so a recorded call could only come from a group
  // drawing something itself.
  EXPECT_TRUE(canvas.Calls.empty());
}

TEST(GroupObjectTest, AnImmobilizedMemberHoldsTheGroup) {
  auto window = NewWindow();
  TCountingObserver observer;
  window->AddObserver(&observer);
  auto inner = GroupOf(*window, {{10, 10, 12, 12}});
  TPokeObject* held = inner->PokeMember(1);
  auto outer = GroupOf(*window, {{0, 0, 2, 2}});
  outer->AddMember(inner.release(), true);
  // The flag is set on a box two levels down, so the outer group has to look through its nested
  // group to find it.
  held->Immobilized = true;
  outer->MoveTo(false, false, 30, 30);
  EXPECT_EQ(outer->XMIN, 0);
  // The refused move leaves the group in place and tells the user with exactly one hint.
  EXPECT_EQ(observer.hints.size(), 1u);
  outer->MoveTo(false, true, 30, 30);  // forced
  EXPECT_EQ(outer->XMIN, 30);
  window->RemoveObserver(&observer);
}

TEST(GroupObjectTest, AGroupReadsBackWithItsMembersInOrder) {
  auto window = NewWindow();
  auto outer = GroupOf(*window, {{0, 0, 2, 2}, {5, 5, 9, 6}});
  outer->AddMember(GroupOf(*window, {{10, 10, 12, 12}}).release(), true);
  // Color and ListObjectsInGroup are changed before writing, so that the checks below look at
  // values set here, one on a member and one on the group.
  outer->PokeMember(2)->Color = 77;
  outer->ListObjectsInGroup = false;
  for (int index : {0, 56, 92}) {
    const std::vector<std::uint8_t> bytes = RecordBytes(*outer, index);
    // Starts as true, so the read passes only if ReadObject itself clears it.
    bool failed = true;
    auto read = ReadObject(*window, KyOnelineCodeGroupObject, bytes, &failed);
    ASSERT_FALSE(failed) << index;
    auto* group = dynamic_cast<TMultiplePokeObject*>(read.get());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->MemberCount(), 3);
    EXPECT_FALSE(group->ListObjectsInGroup);
    EXPECT_EQ(group->PokeMember(2)->Color, 77);
    // Member numbers start at 1: member 2 is the box 5..9, hence 9, and member 3 is the nested
    // group.
    EXPECT_EQ(group->PokeMember(2)->XMAX, 9);
    auto* nested = dynamic_cast<TMultiplePokeObject*>(group->Member(3));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->GetGroupOwner(), group);
    // Writing the read group again must give the same bytes, which also covers fields not compared
    // one by one above.
    EXPECT_EQ(RecordBytes(*group, index), bytes);
    // Every cut of the record fails.
    for (std::size_t n = 0; n < bytes.size(); n += 7)
      EXPECT_FALSE(ReadObject(*window, KyOnelineCodeGroupObject,
                              std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n))));
  }
}

TEST(GroupObjectTest, FieldsReadTheMembersCommonTextAndWriteToEveryMember) {
  auto window = NewWindow();
  auto group = GroupOf(*window, {{0, 0, 2, 2}, {5, 5, 9, 6}});
  EXPECT_EQ(group->SGGetField(222, 0, 0, 0), "Group of PokeObject");
  EXPECT_EQ(group->SGGetField(486, 0, 0, 0), "-1");
  // Now the boxes hold 3 and -1. With no common value the field reads as empty, until the write of
  // 8 below makes them agree again.
  group->PokeMember(1)->FillColor = 3;
  EXPECT_EQ(group->SGGetField(486, 0, 0, 0), "");
  EXPECT_TRUE(group->PutData(486, "8"));
  EXPECT_EQ(group->PokeMember(2)->FillColor, 8);
  EXPECT_EQ(group->SGGetField(486, 0, 0, 0), "8");
  EXPECT_TRUE(group->PutData(1224, "YES"));  // the group's own, passed on
  EXPECT_TRUE(group->PokeMember(2)->Immobilized);
  EXPECT_EQ(group->SGGetField(231, 0, 0, 0), "");  // not offered for a group
  // A field not offered for a group reads as empty and refuses a write, rather than passing it on
  // to the members.
  EXPECT_FALSE(group->PutData(231, "3"));
  EXPECT_EQ(group->SGGetField(1789, 0, 0, 0), "YES");
  int highest = 0;
  EXPECT_TRUE(group->Class().SGGetFieldAvail(231, 0, highest, nullptr).empty());
  EXPECT_EQ(group->Class().objectName(), "Group");
}

// A member that counts its Run-mode right clicks.
class TRunModeMember : public TPokeObject {
 public:
  // Every member spans 0..10 in y, so the tests choose between members by x alone.
  TRunModeMember(TNWin* window, double xMin, double xMax) : TPokeObject(window, KyObjectModeIdle, 0, xMin, 10) {
    XMIN = xMin;
    XMAX = xMax;
    YMIN = 0;
    YMAX = 10;
  }
  bool ClickableInRunMode() const override { return true; }
  bool RunModeRightClick(std::uint32_t) override {
    // Counts calls, so a press handled twice would show as well as one that is missed.
    ++clicks;
    return true;
  }
  int clicks = 0;
};

TEST(GroupObjectTest, InRunModeTheMemberUnderARightPressHasItsOwnHandlingToo) {
  auto window = NewWindow();
  auto group = std::make_unique<TMultiplePokeObject>(window.get(), KyObjectModeIdle, 0, 0);
  auto* left = new TRunModeMember(window.get(), 0, 10);
  auto* right = new TRunModeMember(window.get(), 20, 30);
  ASSERT_TRUE(group->AddMember(left, false));
  ASSERT_TRUE(group->AddMember(right, false));
  group->SetPokeRegion();
  TMultiplePokeObject* added = window->AddObject(std::move(group));
  // World point (25, 5) lies in the right member (20..30) and clear of the left one (0..10).
  const int px = window->XToPixel(25);
  const int py = window->YToPixel(5);
  added->RightButtonDown(TKyMouseButton::Right, 0, px, py);  // Edit mode: no Run-mode handling
  EXPECT_EQ(right->clicks, 0);
  added->SetMode(KyOnelineRunMode);
  added->RightButtonDown(TKyMouseButton::Right, 0, px, py);
  EXPECT_EQ(right->clicks, 1);
  EXPECT_EQ(left->clicks, 0);
  // x = 15 falls in the gap between 10 and 20: inside the group's region but over no member, so
  // the total stays at 1.
  added->RightButtonDown(TKyMouseButton::Right, 0, window->XToPixel(15), py);  // between them
  EXPECT_EQ(right->clicks + left->clicks, 1);
}

TEST(GroupObjectTest, ARightPressWhoseDialogUngroupsLeavesTheMembersInTheWindow) {
  auto window = NewWindow();
  TMultiplePokeObject* added = window->AddObject(GroupOf(*window, {{0, 0, 10, 10}, {20, 0, 30, 10}}));
  window->Selection().SelectOnlyNoRedraw(added);
  window->UndoRecording = false;  // nothing keeps the group: ungrouping frees it at once
  int opened = 0;
  // Stands in for the dialog: it asks for ungrouping through the reference and returns at once, so
  // the whole path runs inside the press.
  SetKyGroupDialogOpener([&opened](TMultiplePokeObject&, bool& ungroup) {
    ++opened;
    ungroup = true;
    return true;
  });
  // The group is gone once the dialog closed: nothing of it may be used afterwards.
  added->RightButtonDown(TKyMouseButton::Right, 0, window->XToPixel(5), window->YToPixel(5));
  // The opener outlives this test and captures the local counter by reference, so it must be taken
  // out before the test returns.
  SetKyGroupDialogOpener(nullptr);
  EXPECT_EQ(opened, 1);
  // The window held one object, the group. Two now means both boxes moved into the window's own
  // list instead of being freed with the group.
  EXPECT_EQ(window->Objects().Count(), 2);
  EXPECT_FALSE(window->HasGroupObjects(false));
}

}  // namespace ky::group_object_test
