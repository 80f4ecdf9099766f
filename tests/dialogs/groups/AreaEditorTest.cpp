// The area dialog's model on the 240-bus case (4 areas): the control options and their
// refusals, the hourly cost and the totals it shows, what Save writes and what it refuses.
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/groups/AreaEditor.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/groups/AreaAGCCheck.h"
#include "objects/ModeFlags.h"
#include "options/EnvironmentOptions.h"
#include "network/groups/SuperArea.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace area_editor_test {

// The round trip alone would also pass if items and statuses were simply equal, so the crossed
// pair is checked by value: item 4 gives status 5, which gives item 4 again. A status without an
// item, such as 9, falls back to item 0.
TEST(AreaControlItems, ItemsFourAndFiveAreStatusesFiveAndFour) {
  for (int item = 0; item < 6; ++item) EXPECT_EQ(AreaControlItemOfStatus(AreaStatusOfControlItem(item)), item);
  EXPECT_EQ(AreaStatusOfControlItem(4), 5);
  EXPECT_EQ(AreaStatusOfControlItem(5), 4);
  EXPECT_EQ(AreaControlItemOfStatus(9), 0);
}

// The correction applies only while the size of the ACE is strictly below the tolerance. With a
// tolerance of 0.02 and a lambda of 30, an ACE of 0.01 gives 1000 - 0.3 = 999.7 and -0.01 gives
// 1000.3, while 0.02, -0.02 and 0.5 leave 1000.
TEST(AreaHourlyCost, AnACEBelowTheToleranceTakesACETimesLambdaOff) {
  struct TCase {
    double Ace, Tolerance, Expected;
  };
  for (const TCase& c : std::vector<TCase>{{0.02, 0.02, 1000}, {-0.02, 0.02, 1000}, {0.01, 0.02, 1000 - 0.01 * 30},
                                           {-0.01, 0.02, 1000 + 0.01 * 30}, {0.5, 0.02, 1000}})
    EXPECT_DOUBLE_EQ(AreaHourlyCostShown(1000, c.Ace, c.Tolerance, 30), c.Expected) << c.Ace;
}

// Each test reads the case anew, so it may change areas freely. The count of four is asserted
// because tests address the areas by slots 1 to 4 and expect 4 to be the last.
class AreaEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadWecc240(ps_));
    ASSERT_EQ(ps_.AreaCount(), 4);
  }
  // The first area without a slack bus, and a bus of it.
  TArea* AreaWithoutSlack(TBus*& member) {
    for (int slot = 1; slot <= ps_.AreaCount(); ++slot) {
      TArea* area = ps_.GetArea(slot);
      // The slack bus is taken away rather than looked for, so the area returned has none whatever
      // the case held. An area without buses is passed over, and null comes back only if no area
      // has one.
      area->SetSlackBus(nullptr);
      for (TBus* bus : ps_.Buses())
        if (bus && bus->GetArea() == area) {
          member = bus;
          return area;
        }
    }
    return nullptr;
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"wecc240"};
  test::TScriptedPort port_;
};

TEST_F(AreaEditorTest, AreaSlackNeedsASlackBusAndTheCrossedItemsWriteTheirStatus) {
  TBus* member = nullptr;
  TArea* area = AreaWithoutSlack(member);
  ASSERT_TRUE(area && member);
  // The editor takes the area's slot in the table, not its number, so the number is turned into a
  // slot first.
  TAreaEditor editor(ps_, port_, ps_.FindAreaIndex(area->GetNumber()));
  ASSERT_EQ(editor.Area(), area);
  // An accepted item has to come first, so that the refusal of item 3 has a known item, 1, to go
  // back to.
  ASSERT_TRUE(editor.ChooseControlItem(1));
  EXPECT_FALSE(editor.ChooseControlItem(3));
  EXPECT_EQ(editor.Values.ControlItem, 1) << "back to the item last accepted";
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("identify a slack bus"), std::string::npos);

  editor.Values.SlackBus = member;
  ASSERT_TRUE(editor.ChooseControlItem(3));
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(area->GetSlackBus(), member);
  EXPECT_EQ(area->GetAGCStatus(), 3);

  // The area stores status 4 while the editor goes on showing item 5; mixing up the two would swap
  // the last two control options.
  ASSERT_TRUE(editor.ChooseControlItem(5));
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(area->GetAGCStatus(), 4);
  EXPECT_EQ(editor.Values.ControlItem, 5);

  // The injection-group slack needs a group.
  editor.Values.InjectionGroup.clear();
  EXPECT_FALSE(editor.ChooseControlItem(4));
  EXPECT_EQ(port_.messages.size(), 2U);
}

TEST_F(AreaEditorTest, SaveWritesMultipliersOnlyWhenEditedAndRefusesATakenName) {
  TArea* area = ps_.GetArea(1);
  // More digits than the dialog shows: 1.23456 appears as "1.235", so writing the shown text back
  // would be noticed.
  area->SetSchedValue(0, 1.23456);
  area->SetSchedValue(1, 0.98765);
  TAreaEditor editor(ps_, port_, 1);
  EXPECT_EQ(editor.Values.LoadMWMult, "1.235");
  editor.Values.LoadMvarMult = "0.5";
  editor.Values.Tolerance = "garbled";  // keeps the present tolerance
  const double tolerance = area->GetAGCTolerance();
  ASSERT_TRUE(editor.Save());
  EXPECT_DOUBLE_EQ(area->GetSchedValue(0), 1.23456) << "not edited: not rounded to the shown text";
  EXPECT_DOUBLE_EQ(area->GetSchedValue(1), 0.5);
  EXPECT_NEAR(area->GetAGCTolerance(), tolerance, 1e-9);

  // The tolerance and the unspecified interchange are shown rounded too: untouched, their
  // stored digits stay; typed, they are written.
  area->SetAGCTolerance(0.0123456);
  area->SetUnspecifiedInterchange(0.0123456);
  // Loading again makes the editor show the values just set behind its back; otherwise its old
  // texts would be compared with the new values.
  editor.Load(1);
  ASSERT_TRUE(editor.Save());
  EXPECT_DOUBLE_EQ(area->GetAGCTolerance(), 0.0123456);
  EXPECT_DOUBLE_EQ(area->GetUnspecifiedInterchange(), 0.0123456);
  editor.Values.Tolerance = "2";
  editor.Values.UnspecifiedMW = "-30";
  ASSERT_TRUE(editor.Save());
  // The user types MW and the area stores per unit. On a base of 100, 2 is stored as 0.02 and -30
  // as -0.3.
  EXPECT_NEAR(area->GetAGCTolerance() * GetDisplaySBase(), 2, 1e-9);
  EXPECT_NEAR(area->GetUnspecifiedInterchange() * GetDisplaySBase(), -30, 1e-9);

  const std::string before = area->GetName();
  // Blanks around the name and a different case must not hide that it belongs to area 2.
  editor.Values.Name = " " + AsciiUpperText(TrimBlank(ps_.GetArea(2)->GetName())) + " ";
  // A valid edit goes along with the taken name, to show that the name is checked before anything
  // is written.
  editor.Values.LoadMWMult = "2";
  EXPECT_FALSE(editor.Save());
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("already"), std::string::npos);
  EXPECT_EQ(area->GetName(), before);
  EXPECT_DOUBLE_EQ(area->GetSchedValue(0), 1.23456) << "a refused save writes nothing";
}

TEST_F(AreaEditorTest, NavigationStaysWithinTheTableAndUnknownKeysAreReported) {
  TAreaEditor editor(ps_, port_, 1);
  // Stepping stops at both ends instead of wrapping round: slot 1 stays 1 here, and slot 4 stays 4
  // below.
  editor.Step(-1);
  EXPECT_EQ(editor.Slot(), 1);
  editor.Step(1);
  EXPECT_EQ(editor.Slot(), 2);
  // The leading blank is part of the test: the search has to ignore it.
  ASSERT_TRUE(editor.FindByName(" " + ps_.GetArea(4)->GetName()));
  EXPECT_EQ(editor.Slot(), 4);
  editor.Step(1);
  EXPECT_EQ(editor.Slot(), 4);
  EXPECT_TRUE(editor.FindByNumber(std::to_string(ps_.GetArea(3)->GetNumber())));
  EXPECT_EQ(editor.Slot(), 3);
  // A failed search gives one message and leaves the shown area alone, so slot 3 remains after
  // both.
  EXPECT_FALSE(editor.FindByNumber("9999"));
  EXPECT_FALSE(editor.FindByName("NO SUCH AREA"));
  EXPECT_EQ(editor.Slot(), 3);
  EXPECT_EQ(port_.messages.size(), 2U);
}

TEST_F(AreaEditorTest, SaveJoinsTheSuperAreaAsAnsweredAndKeepsTheCostReference) {
  // While this object lives, questions get the queued answers, and boxes records how many were
  // asked.
  test::TQueuedAnswerSinkScope answers;
  TAreaEditor editor(ps_, port_, 1);
  TArea* area = editor.Area();
  ASSERT_FALSE(area->GetSuperArea());
  // An unknown super area answered No: the area stays in none, the rest is written.
  answers.sink.answers = {KyResultNo};
  editor.Values.SuperArea = "Desert";
  editor.Values.CostReferenceKind = 3;
  TBus* bus = nullptr;
  // There is no break, so the last bus of the area is the one used; any bus of it would do.
  for (TBus* b : ps_.Buses())
    if (b && b->GetArea() == area) bus = b;
  ASSERT_TRUE(bus);
  editor.Values.CostReferenceText = CostReferenceTextOf(*bus);
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(answers.sink.boxes.size(), 1U);
  EXPECT_FALSE(area->GetSuperArea());
  EXPECT_EQ(area->GetMargCostReferenceKind(), 3);
  EXPECT_EQ(area->GetMargCostReferenceText(), TrimBlank(bus->GetName()) + " (" + std::to_string(bus->GetBusNum()) + ")");
  EXPECT_EQ(editor.Values.SuperArea, "") << "shown again as stored";
  // Yes makes it; the shown area is then in it, and a blank name takes it out again.
  answers.sink.answers = {KyResultYes};
  editor.Values.SuperArea = "Desert";
  ASSERT_TRUE(editor.Save());
  ASSERT_TRUE(area->GetSuperArea());
  EXPECT_EQ(area->GetSuperArea()->GetName(), "Desert");
  EXPECT_EQ(editor.Values.SuperArea, "Desert");
  editor.Values.SuperArea = " ";
  ASSERT_TRUE(editor.Save());
  EXPECT_FALSE(area->GetSuperArea());
  EXPECT_EQ(answers.sink.boxes.size(), 2U) << "a known or blank name asks nothing";
  EXPECT_TRUE(CostReferenceNamesObject(2) && CostReferenceNamesObject(3));
  EXPECT_FALSE(CostReferenceNamesObject(0) || CostReferenceNamesObject(1));
}

TEST_F(AreaEditorTest, TheChoosersAnswerShowsAnAreaAndIgnoresAnythingElse) {
  TAreaEditor editor(ps_, port_, 1);
  TArea* third = ps_.GetArea(3);
  EXPECT_TRUE(editor.MoveToObject(third));
  EXPECT_EQ(editor.Area(), third);
  // A bus is an object too, but not an area, so it is turned down like null and the shown area
  // stays.
  EXPECT_FALSE(editor.MoveToObject(ps_.Buses().front()));
  EXPECT_FALSE(editor.MoveToObject(nullptr));
  EXPECT_EQ(editor.Area(), third);
}

TEST_F(AreaEditorTest, InRunModeAChangedStatusIsCheckedAgainstTheAreasIslands) {
  TAreaEditor editor(ps_, port_, 1);
  // The status is set directly on the area, so the editor is loaded again to start from the same
  // 0.
  editor.Area()->SetAGCStatus(0);
  editor.Load(1);
  struct TCase {
    bool Run;
    int Item;
    int Checks;
  };
  // Edit mode never checks; Run mode checks a change only.
  for (const TCase& c : {TCase{false, 2, 0}, TCase{true, 2, 0}, TCase{true, 0, 1}, TCase{true, 2, 1}}) {
    SetRunMode(c.Run);
    // The count runs on across saves, so only the difference over one save tells anything.
    const int before = KyAreaIslandCheckCount();
    editor.Values.ControlItem = c.Item;
    ASSERT_TRUE(editor.Save());
    EXPECT_EQ(KyAreaIslandCheckCount() - before, c.Checks) << c.Run << " " << c.Item;
  }
  // The mode isn't kept in the fixture, so it is set back to edit mode by hand.
  SetRunMode(false);
}

TEST_F(AreaEditorTest, TheSummaryShowsTheAreasTotalsAndItsLambdaOnlyOnEconomicDispatch) {
  TArea* area = ps_.GetArea(1);
  const double base = GetDisplaySBase();
  // The load of the area's own loads, summed here.
  double load = 0;
  // A load counts by its own area, which need not be that of its bus, so the loads of every bus
  // are looked through and those out of service left out.
  for (const TBus* bus : ps_.Buses())
    if (bus)
      for (const TBusLoad* l : bus->Loads())
        if (l->GetArea() == area && l->IsInService()) load += l->GetMW(false) * base;
  ASSERT_GT(load, 0);
  // On a base of 100 this is the 50.0 MW expected as scheduled below.
  area->SetUnspecifiedInterchange(0.5);
  area->SetAGCStatus(KyAGCED);
  // Lambda is stored times the base as well: 2500 / 100 is the "25.00" shown.
  area->SetLambda(2500);
  TAreaSummary s = AreaSummaryShown(*area);
  // The texts are rounded, so the margin is just over half of a 0.1 step.
  EXPECT_NEAR(std::stod(s.Totals[0][0]), load, 0.051);
  // Generation less load, shunts and losses is the interchange.
  const auto mw = [&s](std::size_t row) { return std::stod(s.Totals[row][0]); };
  // Row 1 is the generation, row 0 the load and row 3 the interchange; rows 2, 4, 5 and 6 hold the
  // shunts and losses.
  EXPECT_NEAR(mw(1) - mw(0) - mw(2) - mw(4) - mw(5) - mw(6), mw(3), 1.0);
  EXPECT_EQ(s.ScheduledMW, "50.0") << "the unspecified interchange, no transactions";
  EXPECT_EQ(s.Lambda, "25.00");
  area->SetAGCStatus(0);
  // The summary is a value taken at the time of the call, so it has to be made again after the
  // status changes.
  s = AreaSummaryShown(*area);
  EXPECT_EQ(s.Lambda, "Off ED");
  EXPECT_FALSE(s.GenUp.empty());
}

}  // namespace area_editor_test
}  // namespace ky
