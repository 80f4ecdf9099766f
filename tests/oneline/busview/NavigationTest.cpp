// Where a view has been and how the user moves: the history lists, the texts buses and
// substations are found again by, Back and Ahead, the search, the spin buttons and the
// posted moves of the link boxes.
#include "oneline/busview/BusViewTestCase.h"

#include "oneline/busview/ObjectHistory.h"

namespace ky {
namespace busview_navigation_test {

using test::BusViewTestCase;

class NavigationTest : public BusViewTestCase {};

TEST(ObjectHistoryTest, TextsAndTheirNumbers) {
  EXPECT_EQ(BuildBusHistoryText("ALPHA", 12, 6, 138), "ALPHA [138 kV] (    12)");
  EXPECT_EQ(BuildBusHistoryText("BETA", 7, 0, 13.8), "BETA [13.8 kV] (7)");
  EXPECT_EQ(BuildBusHistoryText("GAMMA", 3, 2, 0), "GAMMA ( 3)");
  EXPECT_EQ(BuildBusHistoryText("DELTA", 1, 0, 345.678), "DELTA [345.7 kV] (1)");
  struct Row {
    const char* text;
    int number;
  } const rows[] = {{"A (12)", 12}, {"A (1) B ( 7 )", 7}, {"A (x)", 0}, {"A 12)", 0}, {"none", 0}};
  for (const Row& row : rows) EXPECT_EQ(ParseNumberInParentheses(row.text), row.number) << row.text;
}

TEST(ObjectHistoryTest, DuplicatesMoveOrAddAndTheListKeeps201) {
  TObjectHistoryList global(false);
  std::vector<TKyObject> objects(250);
  for (int i = 0; i < 250; ++i) global.InsertAt(0, std::to_string(i), &objects[static_cast<std::size_t>(i)]);
  EXPECT_EQ(global.Count(), 201);
  EXPECT_EQ(global.Text(0), "249");
  EXPECT_EQ(global.Text(200), "49");
  // An object listed already moves to the front with its new text, never twice.
  global.InsertAt(0, "again", &objects[100]);
  EXPECT_EQ(global.Count(), 201);
  EXPECT_EQ(global.Text(0), "again");
  EXPECT_EQ(global.IndexOfObject(&objects[100]), 0);
  int seen = 0;
  for (int i = 0; i < global.Count(); ++i) seen += global.Object(i) == &objects[100];
  EXPECT_EQ(seen, 1);

  TObjectHistoryList window(true);
  window.Add("a", &objects[0]);
  window.Add("a", &objects[0]);
  EXPECT_EQ(window.Count(), 2);
  EXPECT_EQ(window.CurrentIndex, 1);
}

TEST_F(NavigationTest, BackTwiceThenAnotherBusLeavesTheTwo) {
  for (int n = 1; n <= 4; ++n) Bus(n, 138, std::string(1, static_cast<char>('A' + n - 1)));
  TBusViewOneLine& view = BusView();
  for (int n = 1; n <= 3; ++n) view.ShowBusNumber(n);
  EXPECT_TRUE(view.BackEnabled);
  view.GoBack(1);
  view.GoBack(1);
  EXPECT_EQ(view.CurrentBus, Bus(1));
  EXPECT_FALSE(view.BackEnabled);
  EXPECT_TRUE(view.AheadEnabled);
  view.ShowBusNumber(4);
  ASSERT_EQ(view.History.Count(), 2);
  EXPECT_EQ(view.History.Object(0), Bus(1));
  EXPECT_EQ(view.History.Object(1), Bus(4));
  EXPECT_EQ(view.History.CurrentIndex, 1);
  EXPECT_FALSE(view.AheadEnabled);
  // Showing the same bus again adds nothing; the program's history holds each bus once.
  view.ShowBusNumber(4);
  EXPECT_EQ(view.History.Count(), 2);
  EXPECT_EQ(GlobalBusHistory().Count(), 4);
  EXPECT_EQ(GlobalBusHistory().Object(0), Bus(4));
  EXPECT_EQ(view.BusEditText, BusHistoryText(*Bus(4), 1));
  EXPECT_EQ(view.BackListTexts(), std::vector<std::string>{BusHistoryText(*Bus(1), 1)});
}

TEST_F(NavigationTest, BackDropsTheEntryOfABusThatWent) {
  for (int n = 1; n <= 3; ++n) Bus(n);
  TBusViewOneLine& view = BusView();
  for (int n = 1; n <= 3; ++n) view.ShowBusNumber(n);
  ps_->DeleteBus(Bus(2));
  view.GoBack(1);
  EXPECT_EQ(view.CurrentBus, Bus(1));
  EXPECT_EQ(view.History.Count(), 2);
  EXPECT_EQ(view.History.CurrentIndex, 0);
}

TEST_F(NavigationTest, SearchOffersTheMatchesAndSpinsWrap) {
  Bus(1, 138, "ALPHA");
  Bus(2, 138, "ALPS");
  Bus(112, 138, "OMEGA");
  Bus(212, 138, "ZETA");
  TBusViewOneLine& view = BusView();
  const auto names = [](const std::vector<std::pair<std::string, TBus*>>& matches) {
    std::vector<std::string> out;
    for (const auto& m : matches) out.push_back(m.first);
    return out;
  };
  EXPECT_EQ(names(view.SearchMatches("alp")), (std::vector<std::string>{"ALPHA(1)", "ALPS(2)"}));
  EXPECT_EQ(names(view.SearchMatches("*12)")), (std::vector<std::string>{"OMEGA(112)", "ZETA(212)"}));
  // A name, a number or a number in parentheses finds the bus at once; no match, no bus.
  view.SearchText("omega");
  EXPECT_EQ(view.CurrentBus, Bus(112));
  view.SearchText("ZETA [138 kV] (212)");
  EXPECT_EQ(view.CurrentBus, Bus(212));
  // No match: the view says so and shows the bus it showed before.
  answers_.sink.boxes.clear();
  view.SearchText("nothing like it");
  EXPECT_EQ(view.CurrentBus, Bus(212));
  EXPECT_EQ(answers_.sink.boxes.size(), 1U);

  view.ShowBusNumber(1);
  view.SpinPrevious();
  EXPECT_EQ(view.CurrentBus, Bus(212));
  view.SpinNext();
  EXPECT_EQ(view.CurrentBus, Bus(1));
  view.SpinNext();
  EXPECT_EQ(view.CurrentBus, Bus(2));
}

TEST_F(NavigationTest, SubstationsByNumberHistoryAndSpins) {
  Substation(12, {1}, "ALPHA");
  Substation(30, {2}, "12X");
  Substation(40, {3}, "OMEGA");
  TSubstationViewOneLine& view = SubstationView();
  // "12" names no substation: it is the number.
  view.SearchText("12");
  EXPECT_EQ(view.CurrentKey, 12);
  EXPECT_EQ(view.SearchMatches("12").size(), 1U);
  view.SpinPrevious();
  EXPECT_EQ(view.CurrentKey, 40);
  view.SpinNext();
  EXPECT_EQ(view.CurrentKey, 12);
  view.ShowKey(-3);
  EXPECT_EQ(view.CurrentObject, Bus(3));
  EXPECT_EQ(GlobalSubstationHistory().Text(0), "Bus " + BusHistoryText(*Bus(3), 1));
  EXPECT_EQ(ResolveSubstationViewHistoryText(*ps_, GlobalSubstationHistory().Text(1)), ps_->GetSubstation(0));
  // Back skips a substation that went.
  view.ShowKey(30);
  ps_->DeleteSubstation(ps_->GetSubstation(1));
  view.ShowKey(12);
  view.GoBack(1);
  EXPECT_EQ(view.CurrentKey, -3);
}

TEST_F(NavigationTest, ABoxClickMovesTheViewOnceTheClickIsOver) {
  Line(1, 2);
  TBusViewOneLine& view = BusView();
  view.ShowBusNumber(1);
  ASSERT_EQ(view.LinkBoxes.size(), 1U);
  TBusLinkObject& box = *view.LinkBoxes.front();
  EXPECT_EQ(box.GetRunModeCursor(), TOnelineCursor::HandPoint);
  box.MouseDown(TKyMouseButton::Left, 0, 0, 0);
  EXPECT_EQ(view.CurrentBus, Bus(1));
  EXPECT_EQ(RunPostedViewCalls(), 1);
  EXPECT_EQ(view.CurrentBus, Bus(2));
  EXPECT_EQ(view.History.Count(), 2);
  EXPECT_TRUE(view.BackEnabled);
}

}  // namespace busview_navigation_test
}  // namespace ky
