// The bus hub and corridor dialogs' data on the shared 240-bus case with three hubs and three
// corridors between them: finding hubs, the rename question with Yes to All, the PTDF type
// written at once, the spin's ends, the corridors of a hub and the corridor columns that
// follow the corridor shown.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/Wecc240Hubs.h"
#include "dialogs/groups/BusHubEditor.h"
#include "network/buses/Bus.h"
#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"
#include "support/TestCaptions.h"

namespace ky {
namespace bus_hub_editor_test {

class BusHubEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadWecc240(ps_));
    ASSERT_NO_FATAL_FAILURE(test::AddWecc240Hubs(ps_));
  }
  TBusHub* Hub(int number) { return ps_.BusHubs().FindByNumber(number); }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"wecc240"};
  test::TScriptedPort port_;
};

TEST_F(BusHubEditorTest, TheEntriesShowTheHubAndItsBusesInMemberOrder) {
  const TBusHubEntries e = LoadBusHubEntries(ps_, 10);
  ASSERT_TRUE(e.Shown);
  EXPECT_EQ(e.Name, "North");
  EXPECT_EQ(e.NumBuses, "4");
  EXPECT_EQ(e.PTDFType, KyHubEqual);
  EXPECT_FALSE(e.LoadMW.empty());
  EXPECT_TRUE(e.LMPAverage.empty());  // no marginal costs in the case
  EXPECT_FALSE(LoadBusHubEntries(ps_, 99).Shown);

  const TTextTable buses = HubBusTable(ps_, 10);
  ASSERT_EQ(buses.Rows.size(), 4U);
  ASSERT_EQ(buses.Columns.size(), 11U);
  double load = 0, gen = 0;
  // A bus without loads or generators shows an empty cell.
  const auto Number = [](const std::string& text) { return text.empty() ? 0.0 : std::stod(text); };
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(buses.Rows[i][0], std::to_string(Hub(10)->GetBus(i + 1)->GetBusNum()));
    EXPECT_EQ(buses.Rows[i][3], "10");
    load += Number(buses.Rows[i][9]);
    gen += Number(buses.Rows[i][10]);
  }
  // The totals are those of the member buses.
  EXPECT_NEAR(std::stod(e.LoadMW), load, 0.02);
  EXPECT_NEAR(std::stod(e.GenMW), gen, 0.02);
  EXPECT_GT(load, 1.0);
  EXPECT_GT(gen, 1.0);
}

TEST_F(BusHubEditorTest, FindingKeepsTheShownHubWhenNothingMatchesAndTheSpinStopsAtTheEnds) {
  TBusHubNavigator nav(ps_, 0);
  EXPECT_EQ(nav.ShownNumber(), 10);
  for (const char* text : {"99", "abc", ""}) {
    EXPECT_FALSE(nav.FindByNumber(text, port_)) << text;
    EXPECT_EQ(nav.ShownNumber(), 10);
  }
  ASSERT_EQ(port_.messages.size(), 3U);
  EXPECT_NE(port_.messages[0].find("99"), std::string::npos);
  EXPECT_TRUE(nav.FindByNumber(" 30 ", port_));
  EXPECT_EQ(nav.ShownNumber(), 30);
  nav.SpinUp();
  EXPECT_EQ(nav.ShownNumber(), 30);
  EXPECT_EQ(nav.FindByName("  north ", port_), TBusHubNavigator::TNameResult::Found);
  EXPECT_EQ(nav.ShownNumber(), 10);
  nav.SpinDown();
  EXPECT_EQ(nav.ShownNumber(), 10);
  nav.SpinUp();
  EXPECT_EQ(nav.ShownNumber(), 20);
  // The hub is kept by number: a hub inserted before it does not change what is shown.
  ps_.BusHubs().FindOrAdd(5, "West", false);
  EXPECT_EQ(nav.ShownNumber(), 20);
  EXPECT_EQ(nav.ShownIndex(), 2);

  TBusHubNavigator none(ps_, 7);
  EXPECT_EQ(none.Hub(), nullptr);
  EXPECT_EQ(none.FindByName("Nowhere", port_), TBusHubNavigator::TNameResult::Keep);
  EXPECT_FALSE(none.Save("x"));
  EXPECT_FALSE(ps_.GetModified());
}

TEST_F(BusHubEditorTest, ANewNameAsksToRenameAndYesToAllStopsTheQuestion) {
  using R = TBusHubNavigator::TNameResult;
  TBusHubNavigator nav(ps_, 0);
  port_.script = {{"Hub A", 0}, {"Hub B", 1}, {"Hub C", 2}};
  EXPECT_EQ(nav.FindByName("Hub A", port_), R::Keep);
  EXPECT_EQ(nav.FindByName("Hub B", port_), R::Rename);
  EXPECT_EQ(nav.FindByName("Hub C", port_), R::Rename);
  // Yes to All: later new names rename without a question.
  EXPECT_EQ(nav.FindByName("Hub D", port_), R::Rename);
  EXPECT_TRUE(port_.script.empty());
  EXPECT_EQ(port_.asked.size(), 3U);
  // Nothing is written before Save.
  EXPECT_EQ(Hub(10)->GetName(), "North");
  EXPECT_FALSE(ps_.GetModified());
  ASSERT_TRUE(nav.Save("Hub D"));
  EXPECT_EQ(Hub(10)->GetName(), "Hub D");
  EXPECT_TRUE(ps_.GetModified());
  ASSERT_TRUE(nav.Save("   "));
  EXPECT_EQ(Hub(10)->GetName(), "10");
}

TEST_F(BusHubEditorTest, ThePTDFTypeIsWrittenAtOnce) {
  TBusHubNavigator nav(ps_, 1);
  nav.SetPTDFType(KyHubLoad);
  EXPECT_EQ(Hub(20)->GetPTDFType(), KyHubLoad);
  EXPECT_TRUE(ps_.GetModified());
  nav.SetPTDFType(9);  // no such type
  EXPECT_EQ(Hub(20)->GetPTDFType(), KyHubLoad);
}

TEST_F(BusHubEditorTest, AHubListsOnlyItsCorridors) {
  const auto keys = [](const std::vector<TCorridorItem>& items) {
    std::vector<std::pair<int, int>> out;
    for (const TCorridorItem& i : items) out.emplace_back(i.Key.Source, i.Key.Sink);
    return out;
  };
  EXPECT_EQ(keys(CorridorItems(ps_)), (std::vector<std::pair<int, int>>{{10, 20}, {10, 30}, {20, 30}}));
  EXPECT_EQ(keys(CorridorItems(ps_, 30)), (std::vector<std::pair<int, int>>{{10, 30}, {20, 30}}));
  EXPECT_EQ(keys(CorridorItems(ps_, 20)), (std::vector<std::pair<int, int>>{{10, 20}, {20, 30}}));
  EXPECT_TRUE(CorridorItems(ps_, 99).empty());
  const std::vector<TCorridorItem> items = CorridorItems(ps_, 20);
  EXPECT_EQ(items[0].NumberText, "10 to 20");
  EXPECT_EQ(items[0].NameText, "North to South");
  const TTextTable table = HubCorridorTable(ps_, 30);
  ASSERT_EQ(table.Rows.size(), 2U);
  EXPECT_EQ(table.Rows[1][0], "20");
  EXPECT_EQ(table.Rows[1][2], "30");
}

TEST_F(BusHubEditorTest, DeletingACorridorSucceedsOnlyForOneTheCaseHas) {
  const struct {
    TCorridorKey Key;
    bool Deleted;
  } cases[] = {{{10, 30}, true}, {{10, 30}, false}, {{30, 10}, false}, {{99, 20}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Key.Source) + " to " + std::to_string(c.Key.Sink));
    EXPECT_EQ(DeleteCorridorOfKey(ps_, c.Key), c.Deleted);
  }
  ASSERT_EQ(CorridorItems(ps_).size(), 2U);
  EXPECT_EQ(CorridorItems(ps_, 30).size(), 1U);
}

TEST_F(BusHubEditorTest, TheCorridorColumnsFollowTheCorridorShown) {
  const TCorridorKey first{10, 20}, last{20, 30};
  EXPECT_EQ(CorridorFieldLocation(ps_, first), 0);
  EXPECT_EQ(CorridorFieldLocation(ps_, last), 2);
  EXPECT_EQ(CorridorFieldLocation(ps_, {30, 10}), -1);
  EXPECT_TRUE(CorridorBusTable(ps_, {30, 10}).Rows.empty());

  bool differ = false;
  for (const TCorridorKey key : {first, last}) {
    const TTransmissionCorridor* c = ps_.Corridors().FindByHubs(key.Source, key.Sink);
    const TTextTable buses = CorridorBusTable(ps_, key);
    ASSERT_EQ(buses.Rows.size(), ps_.Buses().size());
    for (std::size_t i = 0; i < buses.Rows.size(); ++i) {
      const int busIndex = ps_.Buses()[i]->GetTableIndex();
      EXPECT_NEAR(std::stod(buses.Rows[i][4]), c->GetForwardShare(busIndex), 1e-3) << i;
      EXPECT_NEAR(std::stod(buses.Rows[i][6]), c->GetBackwardShare(busIndex), 1e-3) << i;
    }
    const TTextTable other = CorridorBusTable(ps_, key == first ? last : first);
    for (std::size_t i = 0; i < buses.Rows.size(); ++i) differ = differ || buses.Rows[i][4] != other.Rows[i][4];

    const TTextTable lines = CorridorLineTable(ps_, key);
    ASSERT_EQ(static_cast<int>(lines.Rows.size()), c->GetLineCount());
    ASSERT_GT(c->GetLineCount(), 0);
    EXPECT_NEAR(std::stod(lines.Rows[0][5]), c->GetLinePercent(c->GetLine(1)), 1e-3);
    EXPECT_EQ(LoadCorridorEntries(ps_, key).NumLines, std::to_string(c->GetLineCount()));
  }
  EXPECT_TRUE(differ);
}

}  // namespace bus_hub_editor_test
}  // namespace ky
