// The interface's fields: monitoring and limit groups, OPF entries, counts, captions, and
// the segment interfaces of nomograms with their own identity and editing rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/Direction.h"
#include "case/FastMonitoring.h"
#include "case/LimitSet.h"
#include "network/interfaces/InterfaceCase.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "options/EnvironmentOptions.h"

namespace ky::test {
namespace interface_fields_test {

using namespace interfacefield;

// Adds two limit sets after the ones the base fixture makes, which puts "Summer" at group 2 and
// "Winter" at group 3. The group numbers expected below depend on this order of creation.
class InterfaceFieldsTest : public InterfaceCaseTest {
 protected:
  void SetUp() override {
    InterfaceCaseTest::SetUp();
    ps_.AddDefaultLimitSet("Summer");
    ps_.AddDefaultLimitSet("Winter");
  }
  // Trims the padding off the formatted field so that values compare exactly. Spaces inside the
  // text stay, as in "Yes  3".
  std::string Text(const TKyObject& o, std::uint16_t field, int location = 0) {
    return TrimCopy(o.SGGetField(field, location, 0, 2));
  }
};

// One entry into a group field: the group before it, the field and text entered, and the group
// expected after it.
struct TGroupRow {
  int Before;
  std::uint16_t Field;
  std::string Value;
  int After;
};

TEST_F(InterfaceFieldsTest, MonitoringAndLimitGroups) {
  TInterface* i = Add("Groups");
  // The sign of the group number carries the monitoring flag and its size names the limit set.
  // Entering NO on 3 gives -3, and YES on -3 gives 3 back. Group 0 means no set: YES moves it to
  // group 1, while NO leaves 0. A set name is matched without regard to case or outer spaces and
  // keeps the sign, so "winter" on -2 gives -3. An unknown name leaves the group as it was.
  const std::vector<TGroupRow> rows{
      {3, fIntMonEle, "NO", -3},    {-3, fIntMonEle, "YES", 3},  {0, fIntMonEle, "YES", 1},
      {0, fIntMonEle, "NO", 0},     {2, fLSName, "nowhere", 2},  {-2, fLSName, "winter", -3},
      {1, fLSName, " Summer ", 2},
  };
  for (const TGroupRow& row : rows) {
    SCOPED_TRACE(row.Value);
    ASSERT_TRUE(i->SetLimitGroup(static_cast<std::int16_t>(row.Before)));
    // Cleared after the starting group is set, so that the flag checked below can only come from
    // PutData. It is expected even in the rows where the group does not change.
    ps_.FastMonitoring().SetNeedsRebuild(false);
    EXPECT_TRUE(i->PutData(row.Field, row.Value, 0));
    EXPECT_EQ(i->GetLimitGroup(), row.After);
    EXPECT_TRUE(ps_.FastMonitoring().NeedsRebuild());
  }
  i->SetLimitGroup(2);
  EXPECT_EQ(Text(*i, fLSName), "Summer");
  EXPECT_EQ(Text(*i, fIntMonEle), "YES");
  // The toggle steps to the next group, its caption naming it.
  bool ask = false;
  std::u16string yes;
  std::u16string no;
  // The starting group is 2, so the step leads to 3, and the first caption string receives the
  // name of the set being entered.
  EXPECT_TRUE(i->Toggle(fLSName, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(yes, u"Winter");
  EXPECT_EQ(i->GetLimitGroup(), 3);
  EXPECT_TRUE(i->Toggle(fIntMonEle, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(i->GetLimitGroup(), -3);
  // With the fourth argument true the toggle still answers true but changes nothing: the group
  // stays -3 instead of turning back to 3.
  EXPECT_TRUE(i->Toggle(fIntMonEle, 0, false, true, ask, yes, no, ""));
  EXPECT_EQ(i->GetLimitGroup(), -3);
  // Reasons for the monitoring cells.
  std::string reason;
  EXPECT_EQ(i->CheckValidity(0, fLSName, 0, reason), -1);
  EXPECT_EQ(reason, "Monitor Interface is set to NO");
  // Group 0 has no set to be monitored in, so the reason differs from the one for a negative
  // group.
  i->SetLimitGroup(0);
  EXPECT_EQ(i->CheckValidity(0, fIntMonEle, 0, reason), -1);
  EXPECT_EQ(reason, "Interface is not assigned to a limit group");
  // An interface without an in-service element can also answer -1, with another reason. The branch
  // rules that out before the disabled set is tested.
  i->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
  i->SetLimitGroup(3);
  ps_.FindLimitSetByName("Winter")->SetDisabled(true);
  EXPECT_EQ(i->CheckValidity(0, fIntMonEle, 0, reason), -1);
  EXPECT_EQ(reason, "Interface's Limit group (Winter) is disabled");
  // Deleting a set renumbers the interfaces' groups.
  ps_.DeleteLimitSet(ps_.FindLimitSetByName("Summer"));
  // Winter moves from 3 to 2 once Summer is gone. The interface's number has to follow, or it
  // would no longer name the set it was assigned to.
  EXPECT_EQ(i->GetLimitGroup(), 2);
}

TEST_F(InterfaceFieldsTest, OPFEntries) {
  TInterface* i = Add("OPF");
  // The stored state starts at 0 so that the effect of the cost entry shows: a nonzero cost raises
  // it to 1, and a cost of zero takes it back to 0.
  i->SetStoredConstraintState(0);
  EXPECT_TRUE(i->PutData(fIntMWMC, "12.5", 0));
  EXPECT_EQ(i->GetStoredConstraintState(), 1);
  EXPECT_TRUE(i->PutData(fIntMWMC, "0", 0));
  EXPECT_EQ(i->GetStoredConstraintState(), 0);
  // State 2 is stronger than what a cost entry implies, so entering 12.5 must not lower it to 1.
  i->SetStoredConstraintState(2);
  EXPECT_TRUE(i->PutData(fIntMWMC, "12.5", 0));
  EXPECT_EQ(i->GetStoredConstraintState(), 2);
  // An explicit yes does replace state 2 with 1, unlike the cost entry above.
  EXPECT_TRUE(i->PutData(fLPOPFConstraint, "yes", 0));
  EXPECT_EQ(i->GetStoredConstraintState(), 1);
  // Text that is neither yes nor no is accepted without changing the state.
  EXPECT_TRUE(i->PutData(fLPOPFConstraint, "?", 0));
  EXPECT_EQ(i->GetStoredConstraintState(), 1);
  EXPECT_TRUE(i->PutData(fIntLPEnforceMWEquality, "YES", 0));
  EXPECT_EQ(Text(*i, fIntLPEnforceMWEquality), "YES");
  // The cell is blank rather than "NO" until the flag is set.
  EXPECT_EQ(Text(*i, fIntLPUnenforceableMW), "");
  i->SetOPFFlag(KyInterfaceOPFUnenforceableCtg, true);
  EXPECT_EQ(Text(*i, fIntLPUnenforceableMW), "YES");
}

TEST_F(InterfaceFieldsTest, CountsDirectionsAndEmptyValues) {
  TInterface* i = Add("Counts");
  i->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
  // Together with the measured branch these give four linked elements, three of them contingent.
  // The unlinked element that follows is counted apart from them.
  for (TTRLine* b : {l23_, l34_, l45_}) i->AddElement(KyIntElemBranchOpen, b, nullptr, false, true, 1.0F);
  i->AddElement(KyIntElemUnlinked, nullptr, nullptr, false, false, 1.0F);
  EXPECT_EQ(Text(*i, fIntHasCTG), "Yes  3");
  // Location 0 counts linked elements, 1 + 3 = 4, and location 1 the unlinked one. Location 2 has
  // no meaning, so its text is empty and SGGetValue reports it as not valid.
  EXPECT_EQ(Text(*i, fFGCount, 0), "4");
  EXPECT_EQ(Text(*i, fFGCount, 1), "1");
  EXPECT_EQ(Text(*i, fFGCount, 2), "");
  bool valid = true;
  i->SGGetValue(fFGCount, 2, 0, valid);
  EXPECT_FALSE(valid);
  // Only the plain branch counts as monitored; the three branch-open elements and the unlinked one
  // do not.
  EXPECT_EQ(Text(*i, fIntCountMon), "1");
  // No limit in the limit group's rating set: no percentage.
  EXPECT_EQ(Text(*i, fFGPercent), "");
  // Limit 1 is the one the percentage is taken against here, so setting it is enough to fill the
  // cell.
  i->SetLimit(1, 1.0);
  EXPECT_NE(Text(*i, fFGPercent), "");
  // The direction toggle answers the direction it leaves.
  bool ask = false;
  std::u16string yes;
  std::u16string no;
  EXPECT_TRUE(i->Toggle(fIntMonDir, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(yes, u"FROM -> TO");
  EXPECT_EQ(Text(*i, fIntMonDir), "TO -> FROM");
  // An empty entry is accepted and keeps the direction, while "from" alone is enough to select
  // FROM -> TO.
  EXPECT_TRUE(i->PutData(fIntMonDir, "", 0));
  EXPECT_EQ(Text(*i, fIntMonDir), "TO -> FROM");
  EXPECT_TRUE(i->PutData(fIntMonDir, "from", 0));
  EXPECT_EQ(Text(*i, fIntMonDir), "FROM -> TO");
  // Older names of the limits.
  EXPECT_TRUE(i->PutData(fFGLimB, "150", 0));
  EXPECT_FLOAT_EQ(i->GetLimit(2), static_cast<float>(150 / GetDisplaySBase()));
  EXPECT_EQ(Text(*i, fFGLimA, 1), "150.00");
  // An entry that is not a number is accepted but leaves the limit at 150.
  EXPECT_TRUE(i->PutData(fFGLimA, "bad", 1));
  EXPECT_EQ(Text(*i, fFGLimA, 1), "150.00");
}

TEST_F(InterfaceFieldsTest, CaptionsOfLimitsAndDirections) {
  const TKyObjectClass& cls = TInterface::StaticClass();
  int highest = 0;
  // The call also returns the highest location through its third argument. Location 2 is the third
  // limit, hence the "C MW" in its caption.
  EXPECT_EQ(cls.SGGetFieldAvail(fFGLimA, 2, highest, &ps_).substr(0, 6), u"Limit ");
  EXPECT_EQ(highest, 7);
  const std::u16string c = cls.SGGetFieldAvail(fFGLimA, 2, highest, &ps_);
  EXPECT_NE(c.find(u"C MW"), std::u16string::npos);
  // The older field name still takes entries but has an empty caption.
  EXPECT_TRUE(cls.SGGetFieldAvail(fFGLimB, 0, highest, &ps_).empty());
  EXPECT_NE(cls.SGGetFieldAvail(fFGPTDFMult, 0, highest, &ps_).find(u"Multiple Direction values shown here"),
            std::u16string::npos);
  // While no direction exists the caption is a general one. Once East is added, location 0 is
  // captioned with that direction's name.
  TDirection* d = ps_.AddDirection(std::make_unique<TDirection>("East", &ps_, true, Area(3), Area(1), 1));
  EXPECT_NE(cls.SGGetFieldAvail(fFGPTDFMult, 0, highest, &ps_).find(u"Multiple\\East"), std::u16string::npos);
  EXPECT_EQ(cls.SGGetColHeader(fFGPTDFMult, 1, &ps_), u"Multiple Direction PTDF value");
  TInterface* i = Add("PTDF");
  // The cell is blank until a factor is stored for the direction. The stored fraction is shown as
  // a percentage, 0.125 as 12.50.
  EXPECT_EQ(Text(*i, fFGPTDFMult, 0), "");
  i->SetDirectionPTDF(d, 0.125);
  EXPECT_EQ(Text(*i, fFGPTDFMult, 0), "12.50");
  EXPECT_TRUE(cls.AllowsAnyLocation(fFGPTDFMult));
}

// ---------------------------------------------------------------------------------------
// Segment interfaces

TEST_F(InterfaceFieldsTest, SegmentInterfacesAnswerForTheirNomogram) {
  // Two break points bound one segment, so the build yields a single interface, number 1. It is
  // looked up by the nomogram's name, in which case does not matter.
  TNomogram* n = ps_.AddNomogram(std::make_unique<TNomogram>("Pair", &ps_));
  n->AddBreakPoint(0, 1);
  n->AddBreakPoint(1, 0);
  n->BuildSegmentInterfaces();
  auto* s = dynamic_cast<TNomogramInterface*>(ps_.FindNomogramInterface("pair", 1));
  ASSERT_NE(s, nullptr);
  // Location 0 gives the segment's own name, while location 1 gives the identity taken from the
  // nomogram: its name, and the segment number in place of an interface number.
  EXPECT_EQ(Text(*s, fFGName, 0), "Pair: Segment 1");
  EXPECT_EQ(Text(*s, fFGName, 1), "Pair");
  EXPECT_EQ(Text(*s, fIntNum, 1), "1");
  EXPECT_EQ(s->Class().objectName(), "NomogramInterface");
  // Two keys are needed because a nomogram's name alone does not tell its segments apart. The
  // first is read at location 1, where the name is the nomogram's.
  const std::vector<TKyFieldAddress> keys = s->Class().GetPrimaryKeyFields();
  ASSERT_EQ(keys.size(), 2U);
  EXPECT_EQ(keys[0].Location, 1);
  // Only the custom fields and the selection flag take entries.
  EXPECT_FALSE(s->PutData(fIntNum, "5", 0));
  EXPECT_FALSE(s->PutData(fFGLimA, "5", 0));
  EXPECT_EQ(s->EnterAuthorityLevel(fFGLimA, 0), KyAuthorityNever);
  EXPECT_TRUE(s->PutData(KyFieldTypeSelected, "YES", 0));
  EXPECT_TRUE(s->GetSelected());
  // Its elements come from the nomogram only.
  const std::vector<std::string> lines{"\"GEN 1 1\"", "</SUBDATA>"};
  TSubDataLineList source(lines);
  // The line names a generator, yet reading is refused and the element count stays at 0.
  EXPECT_FALSE(s->ReadSubData(TInterfaceElement::StaticClass(), source, ' ', nullptr));
  EXPECT_EQ(s->ElementCount(), 0);
  EXPECT_FALSE(s->IsInExternalSystem(1));
  // Without a nomogram the identity fields are empty.
  TNomogramInterface lone(&ps_, 1, "Lone", {}, nullptr, 1);
  EXPECT_EQ(Text(lone, fFGName, 1), "");
  EXPECT_EQ(Text(lone, fIntNum, 1), "");
}

TEST_F(InterfaceFieldsTest, SegmentInterfacesReadTheNomogramPercentage) {
  TLimitSet* set = ps_.GetLimitSet(1);
  // Entry 0 applies to ordinary interfaces and entry 1 to segment interfaces. Flows of 95 percent
  // therefore pass the first threshold, 100, and exceed the second, 90.
  set->SetInterfacePercent(0, 1.0F);
  set->SetInterfacePercent(1, 0.9F);
  // With the generator at zero, the flow offset of 0.95 per unit is the whole flow.
  gen_->SetMW(0);
  // Both interfaces measure 95 MW against 100 MW.
  TInterface* ordinary = Add("Ordinary");
  ordinary->AddElement(KyIntElemGen, gen_, nullptr, false, false, 1.0F);
  ordinary->SetFlowOffset(0.95);
  ordinary->SetLimit(1, 1.0);
  TNomogram* n = ps_.AddNomogram(std::make_unique<TNomogram>("N", &ps_));
  n->InterfaceA().AddElement(KyIntElemGen, gen_, nullptr, false, false, 1.0F);
  n->AddBreakPoint(1, 1);
  n->AddBreakPoint(1, -1);
  n->BuildSegmentInterfaces();
  TInterface* segment = ps_.FindNomogramInterface("N", 1);
  ASSERT_NE(segment, nullptr);
  segment->SetFlowOffset(0.95);
  segment->SetLimit(1, 1.0);
  // The measured percentage itself is not scaled by the set: 0.95 against a limit of 1.0 is 95.
  // Only the threshold it is compared with differs.
  EXPECT_NEAR(segment->GetPercent(0, 1, false, KyFlowMW), 95.0, 1e-3);
  EXPECT_NEAR(segment->GetLimitGroupPercent(), 90.0, 1e-4);
  EXPECT_TRUE(segment->IsFieldOutOfLimit(fFGPercent));
  EXPECT_FALSE(ordinary->IsFieldOutOfLimit(fFGPercent));
  // The MW cell is marked along with the percentage, but a field that holds no flow, such as the
  // number, is not.
  EXPECT_TRUE(segment->IsFieldOutOfLimit(fFGMW));
  EXPECT_FALSE(segment->IsFieldOutOfLimit(fIntNum));
}

}  // namespace interface_fields_test
}  // namespace ky::test
