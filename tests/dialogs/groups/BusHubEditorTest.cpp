// The bus hub and corridor dialogs' data and grids on the shared 240-bus case with three hubs
// and three corridors between them: finding hubs, the rename question with Yes to All, the
// PTDF type written at once, the spin's ends, the corridors of a hub, the corridor columns that
// follow the corridor shown, and the grids' menus, paste identifiers and corridor deletion.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/Wecc240Hubs.h"
#include "dialogs/groups/BusHubEditor.h"
#include "dialogs/groups/BusHubGrids.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace bus_hub_editor_test {

class BusHubEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadWecc240(ps_));
    ASSERT_NO_FATAL_FAILURE(test::AddWecc240Hubs(ps_));
  }
  TBusHub* Hub(int number) { return ps_.BusHubs().FindByNumber(number); }
  // A grid made whole and filled, as the dialogs make it.
  template <class TGrid, class TBound>
  std::unique_ptr<TGrid> Make(TBound bound) {
    auto grid = std::make_unique<TGrid>(&ps_, bound);
    grid->AfterConstruction();
    grid->RefreshDisplay();
    return grid;
  }
  // A cell's number; an empty cell is 0.
  static double Value(const TKyStringGrid& grid, int row, int col) {
    const std::string text = TrimBlank(grid.GetCellText(row, col));
    return text.empty() ? 0.0 : std::stod(text);
  }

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

  const auto buses = Make<TKyBusHubBusGrid>(10);
  ASSERT_EQ(buses->RecordCount(), 4);
  ASSERT_EQ(buses->ColCount(), 12);  // the empty first column and eleven fields
  double load = 0, gen = 0;
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(buses->GetRecord(row), Hub(10)->GetBus(row));
    EXPECT_EQ(TrimBlank(buses->GetCellText(row, 1)), std::to_string(Hub(10)->GetBus(row)->GetBusNum()));
    EXPECT_EQ(TrimBlank(buses->GetCellText(row, 4)), "10");
    load += Value(*buses, row, 10);
    gen += Value(*buses, row, 11);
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
  const auto grid = Make<TKyTransmissionCorridorGrid>(30);
  ASSERT_EQ(grid->RecordCount(), 2);
  EXPECT_EQ(TrimBlank(grid->GetCellText(2, 1)), "20");
  EXPECT_EQ(TrimBlank(grid->GetCellText(2, 3)), "30");
  // Unbound, the grid lists every corridor; bound to a hub the case lacks, none.
  EXPECT_EQ(Make<TKyTransmissionCorridorGrid>(0)->RecordCount(), 3);
  EXPECT_EQ(Make<TKyTransmissionCorridorGrid>(99)->RecordCount(), 0);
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

  // One bus grid and one line grid, bound to one corridor after the other as the dialog does.
  const auto buses = Make<TKyTCBusStringGrid>(TCorridorKey{30, 10});
  const auto lines = Make<TKyTCLineStringGrid>(TCorridorKey{30, 10});
  ASSERT_EQ(buses->RecordCount(), static_cast<int>(ps_.Buses().size()));
  EXPECT_EQ(lines->RecordCount(), 0);
  for (int row = 1; row <= buses->RecordCount(); ++row) ASSERT_EQ(Value(*buses, row, 5), 0.0) << row;

  // Sorted by the forward flow-through, highest first: each corridor shown is sorted by its own.
  buses->SortByColumn(5, KySortHighToLow);
  std::vector<std::string> firstColumn;
  bool differ = false;
  for (const TCorridorKey key : {first, last, first}) {
    const TTransmissionCorridor* c = ps_.Corridors().FindByHubs(key.Source, key.Sink);
    buses->BindCorridor(key);
    lines->BindCorridor(key);
    ASSERT_EQ(buses->RecordCount(), static_cast<int>(ps_.Buses().size()));
    std::vector<std::string> column;
    for (int row = 1; row <= buses->RecordCount(); ++row) {
      if (row > 1) {
        EXPECT_GE(Value(*buses, row - 1, 5), Value(*buses, row, 5)) << row;
      }
      const auto* bus = dynamic_cast<const TBus*>(buses->GetRecord(row));
      ASSERT_TRUE(bus);
      const int busIndex = bus->GetTableIndex();
      EXPECT_NEAR(Value(*buses, row, 5), c->GetForwardShare(busIndex), 1e-3) << row;
      EXPECT_NEAR(Value(*buses, row, 7), c->GetBackwardShare(busIndex), 1e-3) << row;
      column.push_back(buses->GetCellText(row, 5));
    }
    if (firstColumn.empty()) firstColumn = column;
    differ = differ || column != firstColumn;
    if (key == first) {
      EXPECT_EQ(column, firstColumn);  // back on the first corridor: its values again
    }

    ASSERT_GT(c->GetLineCount(), 0);
    ASSERT_EQ(lines->RecordCount(), c->GetLineCount());
    const auto* line = dynamic_cast<const TTRLine*>(lines->GetRecord(1));
    ASSERT_TRUE(line);
    EXPECT_NEAR(Value(*lines, 1, 6), c->GetLinePercent(line), 1e-3);
    EXPECT_EQ(LoadCorridorEntries(ps_, key).NumLines, std::to_string(c->GetLineCount()));
  }
  EXPECT_TRUE(differ);
}

// What each grid pastes under and offers in its menu, and whose dialog Show Dialog opens.
TEST_F(BusHubEditorTest, TheGridsPasteIdentifiersAndMenus) {
  const auto hubBuses = Make<TKyBusHubBusGrid>(10);
  const auto corridors = Make<TKyTransmissionCorridorGrid>(10);
  const auto tcBuses = Make<TKyTCBusStringGrid>(TCorridorKey{10, 20});
  const auto tcLines = Make<TKyTCLineStringGrid>(TCorridorKey{10, 20});
  const struct {
    TKyElementStringGrid* Grid;
    const char* PasteID;
    std::vector<std::pair<std::string, bool>> Items;  // menu key, shown
  } cases[] = {
      {hubBuses.get(), "BusHub Bus Data",
       {{"KYS_PMI_Paste", true}, {"KYS_PMI_QuickPowerFlowList", true}, {"KYS_PMI_BusViewOneline", true}}},
      {corridors.get(), "Transmission Corridor Data",
       {{"KYS_PMI_Insert", false},
        {"KYS_PMI_Delete", true},
        {"KYS_PMI_Paste", true},
        {"KYS_PMI_QuickPowerFlowList", false},
        {"KYS_PMI_BusViewOneline", false}}},
      {tcBuses.get(), "Transmission Corridor Bus Data",
       {{"KYS_PMI_QuickPowerFlowList", true}, {"KYS_PMI_BusViewOneline", true}}},
      {tcLines.get(), "Transmission Corridor Line Data", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.PasteID);
    EXPECT_EQ(c.Grid->PasteID(), c.PasteID);
    c.Grid->RefreshData();
    EXPECT_NE(WideToUTF8(c.Grid->GridText()).find(c.PasteID), std::string::npos) << WideToUTF8(c.Grid->GridText());
    c.Grid->PrepareLocalMenu();
    for (const auto& [key, shown] : c.Items) {
      const TKyMenuItem* item = c.Grid->LocalMenu().Find(key);
      ASSERT_NE(item, nullptr) << key;
      EXPECT_EQ(item->Visible, shown) << key;
    }
  }
  EXPECT_EQ(hubBuses->BusIndexOfCell(1, 1), Hub(10)->GetBus(1)->GetTableIndex());
  EXPECT_EQ(hubBuses->BusIndexOfCell(1, 5), 0);
}

// Deleting a corridor row takes it out of the case; anything else reports failure.
TEST_F(BusHubEditorTest, TheCorridorGridDeletesOnlyCorridorsTheCaseHas) {
  const auto grid = Make<TKyTransmissionCorridorGrid>(30);
  ASSERT_EQ(grid->RecordCount(), 2);
  EXPECT_FALSE(grid->DeleteRecord(nullptr));
  EXPECT_FALSE(grid->DeleteRecord(Hub(30)));
  EXPECT_TRUE(grid->DeleteRecord(grid->GetRecord(1)));
  EXPECT_EQ(ps_.Corridors().FindByHubs(10, 30), nullptr);
  EXPECT_TRUE(ps_.GetModified());
  grid->MarkRecordsChanged();
  grid->RefreshData();
  ASSERT_EQ(grid->RecordCount(), 1);
  EXPECT_EQ(TrimBlank(grid->GetCellText(1, 1)), "20");
}

// Outside the present values the corridor grid's Delete asks nothing and deletes nothing.
TEST_F(BusHubEditorTest, TheCorridorGridAsksNoDeleteQuestionOutsideThePresentValues) {
  const auto grid = Make<TKyTransmissionCorridorGrid>(30);
  ASSERT_EQ(grid->RecordCount(), 2);
  test::TQueuedAnswerSinkScope user;
  user.sink.answers = {KyResultYes};
  grid->SetSelection({1, 1, 1, 1});
  ps_.SetModelMode(KyModelModeBaseCase, false);
  grid->DoDelete();
  EXPECT_TRUE(user.sink.boxes.empty());
  EXPECT_NE(ps_.Corridors().FindByHubs(10, 30), nullptr);
  ps_.SetModelMode(KyModelModePresent, false);
  grid->DoDelete();
  EXPECT_EQ(user.sink.boxes.size(), 1U);
  EXPECT_EQ(ps_.Corridors().FindByHubs(10, 30), nullptr);
}

}  // namespace bus_hub_editor_test
}  // namespace ky
