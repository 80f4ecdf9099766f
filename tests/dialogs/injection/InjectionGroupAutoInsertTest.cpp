// Auto insertion of injection groups on the 240-bus case (4 areas) and the 14-bus case (2
// owners): names, members and factors, the questions, and names that are taken already.
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/injection/InjectionGroupAutoInsert.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/PartPoint.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace injection_auto_test {

// Makes injection groups from rule sets and checks their names, members and factors against the
// case. A rule set chooses what to group by, which elements to take and how to weigh them;
// AutoInsertInjectionGroups then asks one question through the port and returns how many groups it
// made. The scripted port holds a piece of the expected question with its answer, 1 for yes and 0
// for no, so it must be filled before a call that asks. Names already taken are left out with a
// log line, which the recording log counts. A separate table test covers the choice of factor kind
// without a case.
class AutoInsertGroupsTest : public ::testing::Test {
 protected:
  // The log sink is global and log_ belongs to the fixture, so TearDown has to put the earlier
  // sink back before log_ is destroyed.
  void SetUp() override { before_ = SetKyLogSink(&log_); }
  void TearDown() override { SetKyLogSink(before_); }

  test::TProgramCaptions captions_;
  test::TScriptedPort port_;
  test::TRecordingLog log_;
  IKyLogSink* before_ = nullptr;
};

TEST_F(AutoInsertGroupsTest, GeneratorsByAreaAreNamedInTableOrderAndASecondRunMakesNone) {
  TOPFSystem ps("wecc240");
  ASSERT_TRUE(test::ReadWecc240(ps));
  ASSERT_EQ(ps.Areas().size(), 4U);
  TAutoInsertGroupsRules rules;  // generators by area, numbers, present factors, "INJGRP:" from 0
  port_.script = {{"Insert 4 new injection groups", 1}};
  EXPECT_EQ(AutoInsertInjectionGroups(ps, rules, port_), 4);
  ASSERT_EQ(ps.InjectionGroupCount(), 4);
  // The running number in a name follows the order of the area table, not the area number: the
  // second area, if its number were 30, would give "INJGRP:1_Area 30".
  for (int i = 0; i < 2; ++i) {
    TArea* area = ps.Areas()[static_cast<std::size_t>(i)];
    const std::string name = "INJGRP:" + std::to_string(i) + "_Area " + std::to_string(area->GetNumber());
    TInjectionGroup* group = ps.FindInjectionGroupByName(name);
    ASSERT_TRUE(group) << name;
    std::vector<TGen*> gens;
    // The group must have as many points as this list has generators and begin with the same one,
    // so the order of the list matters.
    area->GetGenList(gens, false, false, false);
    ASSERT_EQ(group->PointCount(), static_cast<int>(gens.size()));
    const TPartPoint* first = group->Point(0);
    EXPECT_EQ(first->GetDevice(), gens.front());
    EXPECT_EQ(first->GetKind(), KyPFSpecified);
    EXPECT_DOUBLE_EQ(first->GetFactor(), gens.front()->GetParFac(0));
    EXPECT_FALSE(first->GetFixed());
  }

  // The same settings again: the full count is asked, every name is taken, one log line each.
  port_.script = {{"Insert 4 new injection groups", 1}};
  // The return value counts the groups made, not those announced: the question says 4 and the
  // result is 0.
  EXPECT_EQ(AutoInsertInjectionGroups(ps, rules, port_), 0);
  EXPECT_EQ(ps.InjectionGroupCount(), 4);
  EXPECT_EQ(log_.Count("no second group of that name"), 4);

  // Deleting the existing groups first names their count; No changes nothing.
  rules.DeleteExisting = true;
  // A new start number makes the new names differ from the old ones, so a name shows which run a
  // group comes from.
  rules.StartAt = 7;
  port_.script = {{"Delete the 4 existing injection groups and insert 4 new", 0}};
  // Nothing may be deleted before the answer is known: after a No the group numbered 0 is still
  // there.
  EXPECT_EQ(AutoInsertInjectionGroups(ps, rules, port_), 0);
  EXPECT_TRUE(ps.FindInjectionGroupByName("INJGRP:0_Area " + std::to_string(ps.Areas()[0]->GetNumber())));
  port_.script = {{"Delete the 4 existing", 1}};
  EXPECT_EQ(AutoInsertInjectionGroups(ps, rules, port_), 4);
  EXPECT_EQ(ps.InjectionGroupCount(), 4);
  EXPECT_TRUE(ps.FindInjectionGroupByName("INJGRP:7_Area " + std::to_string(ps.Areas()[0]->GetNumber())));

  // Only selected with no area selected: the error, no question, nothing made.
  rules.OnlySelected = true;
  // DeleteExisting is still on from the step before, yet the four groups stay, so the refusal has
  // to come before any deletion.
  EXPECT_EQ(AutoInsertInjectionGroups(ps, rules, port_), 0);
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("No injection groups can be made"), std::string::npos);
  EXPECT_EQ(ps.InjectionGroupCount(), 4);
}

TEST_F(AutoInsertGroupsTest, AnOwnersGeneratorTakesItsShareOfTheFactor) {
  TOPFSystem ps("ieee14");
  ASSERT_TRUE(test::ReadIeee14(ps));
  ASSERT_EQ(ps.Owners().Count(), 2);
  TOwnerObject* first = ps.Owners().GetOwner(0);
  TOwnerObject* second = ps.Owners().GetOwner(1);
  TGen* gen = ps.GetGenByBusAndID(2, "1");
  ASSERT_TRUE(gen);
  gen->ClearOwners();
  // Two equal shares: a specified factor of 10 times 50 percent gives 5 in each owner's group.
  gen->AddOwner(first->GetNumber(), 50);
  gen->AddOwner(second->GetNumber(), 50);
  // The links from owners to their elements must be rebuilt after the change, because grouping by
  // owner depends on them.
  ps.Owners().LinkOwnedElements(false);

  TAutoInsertGroupsRules rules;
  rules.GroupBy = KyAutoGroupByOwner;
  rules.FactorChoice = KyAutoFactorSpecified;
  rules.SpecifiedFactor = 10;
  // This setting puts both into the group name: the owner's name, then its number in brackets.
  rules.IdentifyBy = 2;
  port_.script = {{"Insert 2 new", 1}};
  ASSERT_EQ(AutoInsertInjectionGroups(ps, rules, port_), 2);
  for (TOwnerObject* owner : {first, second}) {
    const std::string name = "INJGRP:" + std::string(owner == first ? "0" : "1") + "_Owner " +
                             TrimBlank(owner->GetName()) + " (" + std::to_string(owner->GetNumber()) + ")";
    TInjectionGroup* group = ps.FindInjectionGroupByName(name);
    ASSERT_TRUE(group) << name;
    // The generator appears in both groups, since it has two owners; its position in a group is
    // not fixed, so it is searched for.
    const int at = group->FindPointIndex(gen);
    ASSERT_GE(at, 0) << name;
    EXPECT_DOUBLE_EQ(group->Point(at)->GetFactor(), 5.0);
  }
}

TEST_F(AutoInsertGroupsTest, CustomFieldValuesGroupByExactTextAndCutNamesCanCollide) {
  TOPFSystem ps("ieee14");
  ASSERT_TRUE(test::ReadIeee14(ps));
  TBusLoad* l2 = ps.GetLoadByBusAndID(2, "1");
  TBusLoad* l3 = ps.GetLoadByBusAndID(3, "1");
  TBusLoad* l4 = ps.GetLoadByBusAndID(4, "1");
  ASSERT_TRUE(l2 && l3 && l4);
  l2->SetCustomText(0, "North");
  l3->SetCustomText(0, "NORTH");
  l4->SetCustomText(0, "South");
  // These are the highest positions in use, counted from 0, with -1 for none. At least one text
  // position must be in use, or there would be nothing to group by.
  const auto [floats, strings] = MaxCustomFieldLocations(KyAutoElementLoads);
  ASSERT_GE(strings, 0);

  TAutoInsertGroupsRules rules;
  rules.GroupBy = KyAutoGroupByCustom;
  rules.ElementKind = KyAutoElementLoads;
  // One index runs over the numbers first and the texts after them: with a highest number position
  // of 2, indexes 0 to 2 are numbers and 3 is the first text.
  rules.GroupingField = floats + 1;  // the first custom string
  port_.script = {{"Insert 2 new", 1}};
  // "NORTH" brings no third group, since it differs from "North" only in case, while membership
  // goes by the exact text and leaves l3 out of the North group.
  ASSERT_EQ(AutoInsertInjectionGroups(ps, rules, port_), 2);
  TInjectionGroup* north = ps.FindInjectionGroupByName("INJGRP:0_CustString North");
  ASSERT_TRUE(north);
  ASSERT_EQ(north->PointCount(), 1) << "only the exact spelling joins";
  EXPECT_EQ(north->Point(0)->GetDevice(), l2);
  EXPECT_EQ(north->Point(0)->GetKind(), KyPFLoadMW);
  ASSERT_TRUE(ps.FindInjectionGroupByName("INJGRP:1_CustString South"));

  // Two float values alike in their first five characters: the names differ only by their
  // number, so a group that has the second name already leaves that one out, with a log line.
  l2->SetCustomReal(0, 1.20001);
  l3->SetCustomReal(0, 1.20002);
  // Written in lower case on purpose for the check: a name counts as taken whatever its case.
  ps.AddInjectionGroup(std::make_unique<TInjectionGroup>("injgrp:1_custfloat 1.200", &ps));
  rules.GroupingField = 0;
  port_.script = {{"Insert 2 new", 1}};
  EXPECT_EQ(AutoInsertInjectionGroups(ps, rules, port_), 1);
  TInjectionGroup* cut = ps.FindInjectionGroupByName("INJGRP:0_CustFloat 1.200");
  ASSERT_TRUE(cut);
  ASSERT_EQ(cut->PointCount(), 1);
  EXPECT_EQ(cut->Point(0)->GetDevice(), l2);
  // Two text groups, the one added by hand and the one just made give 4.
  EXPECT_EQ(ps.InjectionGroupCount(), 4);
  EXPECT_EQ(log_.Count("\"INJGRP:1_CustFloat 1.200\" exists already"), 1);
}

// Some element kinds do not have every factor choice, so a choice is first turned into one the
// kind can have and only then into a factor kind.
TEST(AutoInsertFactorKinds, EachKindGoesByAChoiceItCanHave) {
  struct TCase {
    int Kind, Choice, Effective;
    std::uint8_t FactorKind;
  };
  for (const TCase& c : std::vector<TCase>{
           {KyAutoElementGens, KyAutoFactorPresent, KyAutoFactorPresent, KyPFSpecified},
           {KyAutoElementGens, KyAutoFactorPositive, KyAutoFactorPositive, KyPFMaxGenInc},
           {KyAutoElementGens, KyAutoFactorCapability, KyAutoFactorCapability, KyPFMaxGenMW},
           {KyAutoElementLoads, KyAutoFactorPresent, KyAutoFactorPresent, KyPFLoadMW},
           // A load cannot go by reserve or capability: it goes by its size instead of taking
           // the factor of the point made before it.
           {KyAutoElementLoads, KyAutoFactorNegative, KyAutoFactorPresent, KyPFLoadMW},
           {KyAutoElementLoads, KyAutoFactorCustom, KyAutoFactorCustom, KyPFSpecified},
           // A switched shunt has no present value: it goes by its positive reserve.
           {KyAutoElementShunts, KyAutoFactorPresent, KyAutoFactorPositive, KyPFMaxShuntInc},
           {KyAutoElementShunts, KyAutoFactorNegative, KyAutoFactorNegative, KyPFMaxShuntDec},
           {KyAutoElementShunts, KyAutoFactorCapability, KyAutoFactorCapability, KyPFMaxShuntMvar},
           {6, KyAutoFactorPositive, KyAutoFactorPositive, KyPFSpecified}}) {
    const int effective = EffectiveFactorChoice(c.Kind, c.Choice);
    EXPECT_EQ(effective, c.Effective) << c.Kind << " " << c.Choice;
    // The effective choice is passed on, not the one asked for: a load with the negative choice
    // becomes the present one and so ends with KyPFLoadMW.
    EXPECT_EQ(FactorKindForChoice(c.Kind, effective), c.FactorKind) << c.Kind << " " << c.Choice;
  }
  // Kind 6 has no custom fields of either sort, hence -1 for both.
  EXPECT_EQ(MaxCustomFieldLocations(6), std::make_pair(-1, -1));
}

TEST_F(AutoInsertGroupsTest, LoadsByCapabilityGoBySizeNotByAnEarlierFactor) {
  TOPFSystem ps("ieee14");
  ASSERT_TRUE(test::ReadIeee14(ps));
  TAutoInsertGroupsRules rules;
  rules.ElementKind = KyAutoElementLoads;
  // Loads have no capability, so this choice falls back to the load's size.
  rules.FactorChoice = KyAutoFactorCapability;
  // The count is left out of the expected text, because this test does not depend on how many
  // groups are made.
  port_.script = {{"Insert", 1}};
  ASSERT_GE(AutoInsertInjectionGroups(ps, rules, port_), 1);
  for (const auto& group : ps.InjectionGroups())
    for (const auto& point : group->Points()) {
      // The cast gives null for a device of another kind, so it also proves that only loads were
      // taken.
      auto* load = dynamic_cast<TBusLoad*>(point->GetDevice());
      ASSERT_TRUE(load);
      EXPECT_EQ(point->GetKind(), KyPFLoadMW);
      // The factor is in MW while GetMW is per unit: with a base of 100, a load of 0.5 has the
      // factor 50.
      EXPECT_NEAR(point->GetFactor(), load->GetMW(false) * GetDisplaySBase(), 1e-9);
    }
}

}  // namespace injection_auto_test
}  // namespace ky
