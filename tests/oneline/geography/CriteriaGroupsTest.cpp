// The type groups of the select-by-criteria dialog ("Group by Type"): groups taken from the
// entries and given back, with their filters, and the text-only check.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "grids/filters/Filter.h"
#include "network/buses/Bus.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/casegroups/GeoDataViewObjects.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/CriteriaElementHooks.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/geography/SelectionByCriteria.h"
#include "oneline/io/DisplayListBlocks.h"
#include "oneline/options/CriteriaSets.h"
#include "support/TestCaptions.h"

namespace ky {
namespace {

// Checks how the entries of the select-by-criteria dialog are folded into type groups and unfolded
// again. The fixture holds both sides, so a test can change one, convert, and read the other.
// CriteriaEntriesToGroups works out a group's check and filter from its members.
// CriteriaGroupsToEntries leaves the members of an unchanged group alone and writes a changed
// group to all of them, which is why groups are read from the entries before they are altered.
class CriteriaGroupsTest : public ::testing::Test {
 protected:
  // Runs before every test, so the registrations must stand repetition. The window comes next,
  // since the entry list is made from it.
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterGeoDataViewObjectClasses();
    RegisterCaseOnelineRecords();
    RegisterCriteriaElementHooks();
    window_ = std::make_unique<TKyForm>(std::array<float, 4>{0, 1000, 0, 1000}, ps_.get());
    list_ = std::make_unique<TDOCScreenObjectManagerList>(CriteriaTypesOfWindow(*window_));
  }
  // Finds an entry by the class name of its objects. An unknown name fails the test but still
  // returns the first entry, so the reference stays valid; this needs a list that is not empty.
  TDOCScreenObjectManager& Entry(const char* className) {
    for (int i = 0; i < entries().Count(); ++i)
      if (entries().Get(i)->ObjectClass->ClassName() == className) return *entries().Get(i);
    ADD_FAILURE() << "no entry of " << className;
    return *entries().Get(0);
  }
  TCriteriaTypeGroup& Group(const char* key) {
    for (TCriteriaTypeGroup& g : groups_)
      if (g.KeyName == key) return g;
    ADD_FAILURE() << "no group " << key;
    return groups_.front();
  }

  // Declared before window_, which keeps a raw pointer to it: members are destroyed in reverse
  // order, so the case outlives the window.
  std::unique_ptr<TOPFSystem> ps_ = std::make_unique<TOPFSystem>("Groups");
  std::unique_ptr<TKyForm> window_;
  std::unique_ptr<TDOCScreenObjectManagerList> list_;
  TDOCScreenObjectManagerList& entries() { return *list_; }
  std::vector<TCriteriaTypeGroup> groups_ = CriteriaTypeGroups();
};

TEST_F(CriteriaGroupsTest, SixteenGroupsEachWithItsCaptionAndRepresentativeAmongItsMembers) {
  const test::TProgramCaptions captions;
  // Stops the test here if the number is wrong, since front() and back() need a list that is not
  // empty.
  ASSERT_EQ(groups_.size(), 16u);
  EXPECT_EQ(groups_.front().KeyName, "AreaGroupList");
  EXPECT_EQ(groups_.back().KeyName, "TextGroupList");
  for (const TCriteriaTypeGroup& g : groups_) {
    EXPECT_FALSE(CriteriaGroupCaption(g).empty()) << g.KeyName;
    // These two groups are exempt from the rule that the representative is the first member.
    if (g.KeyName != "BackgroundGroupList" && g.KeyName != "TextGroupList") {
      EXPECT_EQ(g.Members.front(), g.Representative) << g.KeyName;
    }
  }
  EXPECT_EQ(CriteriaGroupCaption(Group("BusGroupList")), u"All Bus Objects");
}

TEST_F(CriteriaGroupsTest, OnlyTheRepresentativeChecksAGroupAndASharedFilterIsTheGroups) {
  TFilter shared(&TBus::StaticClass(), "Shared");
  TFilter other(&TBus::StaticClass(), "Other");
  // A member other than the representative TBusObject, so choosing it must not check the group.
  Entry("TBusAnaObject").Selected = true;
  Entry("TBusObject").SetFilter(&shared);
  Entry("TBusAnaObject").SetFilter(&shared);
  CriteriaEntriesToGroups(entries(), groups_);
  EXPECT_FALSE(Group("BusGroupList").Checked);
  EXPECT_EQ(Group("BusGroupList").Filter, &shared);

  Entry("TBusObject").Selected = true;
  // The two members now disagree, so the group has no filter, although its representative makes it
  // checked.
  Entry("TBusAnaObject").SetFilter(&other);
  CriteriaEntriesToGroups(entries(), groups_);
  EXPECT_TRUE(Group("BusGroupList").Checked);
  EXPECT_EQ(Group("BusGroupList").Filter, nullptr);
}

TEST_F(CriteriaGroupsTest, GroupingOnAndOffKeepsMemberChoicesAndAChangedGroupSetsEveryMember) {
  TDOCScreenObjectManager& field = Entry("TBusAnaObject");
  field.Selected = true;
  field.RestrictToFields = true;
  field.FieldList.AddField(1, 0);
  Entry("TGDVBusObject").Selected = true;  // a type of no group
  CriteriaEntriesToGroups(entries(), groups_);
  // The bus group was read as unchecked because TBusObject is not selected. Nothing changed it
  // since, so the text type keeps its selection and its one field instead of being cleared.
  CriteriaGroupsToEntries(groups_, entries());
  EXPECT_TRUE(field.Selected);
  EXPECT_TRUE(field.RestrictToFields);
  EXPECT_EQ(field.FieldList.Count(), 1);
  EXPECT_TRUE(Entry("TGDVBusObject").Selected);

  // Checking the bus group selects every member with every field.
  TFilter filter(&TBus::StaticClass(), "High");
  // Differs from what was read from the entries, so the group now overrides its members' own
  // choices.
  Group("BusGroupList").Checked = true;
  Group("BusGroupList").Filter = &filter;
  CriteriaGroupsToEntries(groups_, entries());
  for (const char* member : {"TBusObject", "TBusAnaObject"}) {
    EXPECT_TRUE(Entry(member).Selected) << member;
    EXPECT_EQ(Entry(member).Filter(), &filter) << member;
  }
  // A group stands for whole types, so the earlier limit to one field is dropped and the field
  // list emptied.
  EXPECT_FALSE(field.RestrictToFields);
  EXPECT_EQ(field.FieldList.Count(), 0);
  EXPECT_FALSE(Entry("TGenObject").Selected);
  // A type of no group is out of reach of the conversion and keeps its choice.
  EXPECT_TRUE(Entry("TGDVBusObject").Selected);
}

TEST_F(CriteriaGroupsTest, CheckOnlyTextFieldsSelectsTheTypesThatShowText) {
  Entry("TBusObject").Selected = true;
  // Replaces the selection instead of adding to it: the text type is turned on and the bus symbol,
  // selected before, is turned off.
  CheckOnlyTextTypes(entries());
  EXPECT_TRUE(Entry("TBusAnaObject").Selected);
  EXPECT_FALSE(Entry("TBusObject").Selected);
}

}  // namespace
}  // namespace ky
