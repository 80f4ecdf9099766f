// The fault display of a case diagram: the branch's symbols hidden once, the fault bar sized
// from the end bars and set across the line, the two halves drawn to the point, and the
// diagram put back when the store is freed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/Polyline.h"
#include "oneline/casegroups/FaultDisplayStore.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/defaults/DDAnaType.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Keeps the default fields the window is asked to put around branch symbols.
class TFieldRecordingWindow : public TCaseWindow {
 public:
  using TCaseWindow::TCaseWindow;
  // List is held by value because the reference passed in may not outlive the call. Symbol is a
  // plain pointer and can be used only as long as the window keeps that symbol.
  struct TRequest {
    TBasicPwrflowObject* Symbol;
    TDDAnaTypeList List;
    bool Redraw;
  };
  // Records the request and does not call the base class, so no field objects enter the window
  // through this call.
  void AddBranchFields(TBasicPwrflowObject& symbol, const TDDAnaTypeList& list, bool redraw) override {
    Requests.push_back({&symbol, list, redraw});
  }
  // Kept in the order of the calls, which the split test relies on to match requests to halves.
  std::vector<TRequest> Requests;
};

TEST(FaultBarSize, FromTheBarsAtTheEnds) {
  // Bars of sizes 10 and 6, thicknesses 2 and 3.
  const TFaultBarSize both = FaultBarSize(10, 2, 6, 3, 50);
  // The expected 4 is a quarter of 10 + 6, that is, half the mean size of the two bars; the
  // thickness 3 is the larger of 2 and 3.
  EXPECT_EQ(both.Size, 4);
  EXPECT_EQ(both.Thickness, 3);
  // A size of -1 stands for an end without a bar. The other bar then counts alone: half of 6 is 3,
  // with its own thickness.
  const TFaultBarSize one = FaultBarSize(-1, 1, 6, 3, 50);
  EXPECT_EQ(one.Size, 3);
  EXPECT_EQ(one.Thickness, 3);
  // With no bar at either end the last argument decides: 5 is a tenth of 50.
  const TFaultBarSize none = FaultBarSize(-1, 1, -1, 1, 50);
  EXPECT_EQ(none.Size, 5);
  EXPECT_EQ(none.Thickness, 1);
}

// Bus 3 plays the fault point. The faulted line runs from 1 to 2, and its halves are separate
// branches from 1 to 3 and from 3 to 2, so both keep the direction of the whole line.
class FaultDisplayStore : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    for (int number : {1, 2, 3})
      buses_[number - 1] = ps_.GetBus(ps_.InsertBus(
          new TBus(&ps_, "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
    line_ = AddLine(1, 2);
    first_ = AddLine(1, 3);
    second_ = AddLine(3, 2);
    window_ = std::make_unique<TFieldRecordingWindow>(&ps_);
    // Bus bars of widths 10 and 6 and thicknesses 2 and 3.
    window_->AddObject(std::make_unique<TBusObject>(window_.get(), KyObjectModeIdle, 1, 0, 0, 1, 10, 2, 1, 0));
    window_->AddObject(std::make_unique<TBusObject>(window_.get(), KyObjectModeIdle, 2, 40, 0, 1, 6, 3, 1, 0));
  }
  // Takes bus numbers, which start at 1, while the array starts at 0. The insertion is checked
  // with EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
  // value.
  TTRLine* AddLine(int from, int to) {
    auto* line = new TTRLine(buses_[from - 1], buses_[to - 1], "1", 1, KyBranchDeviceLine);
    line->SetX(0.1);
    EXPECT_TRUE(ps_.InsertBranch(line));
    return line;
  }
  // Draws the symbol of branch 1 to 2, circuit "1", whatever end point is given. The extra vertex
  // halfway gives the split a body of two segments to cut. The window keeps the symbol; the
  // returned pointer is just for looking at it.
  TACTransmissionLineObject* AddLineSymbol(double x2, double y2) {
    auto body = std::make_unique<TLine>(window_.get(), KyObjectModeIdle, 0, 1, 0);
    body->AddPoint(0, 0);
    body->AddPoint(x2 / 2, y2 / 2);
    body->AddPoint(x2, y2);
    auto* symbol = window_->AddObject(
        std::make_unique<TACTransmissionLineObject>(window_.get(), 0.0, 0.0, 1, 2, "1", std::move(body)));
    symbol->LinkObject();
    return symbol;
  }
  int ObjectCount() const {
    int n = 0;
    window_->Objects().ForEach([&](TScreenObject*) { ++n; });
    return n;
  }

  TPowerSystem ps_{"fault display"};
  TBus* buses_[3] = {};
  TTRLine* line_ = nullptr;
  TTRLine* first_ = nullptr;
  TTRLine* second_ = nullptr;
  // Declared after the power system, so it is destroyed first, while the system it was built on
  // still exists.
  std::unique_ptr<TFieldRecordingWindow> window_;
};

TEST_F(FaultDisplayStore, SplitsTheLineAtTheFaultAndPutsItBack) {
  TACTransmissionLineObject* symbol = AddLineSymbol(40, 0);
  // Level and object count are read before the store exists, as they are what freeing it must
  // bring back.
  const std::int16_t level = symbol->StackLevel;
  const int before = ObjectCount();
  ASSERT_TRUE(TWinStoreFaultSpecificObjects::StoreForLine(*window_, *line_));
  TWinStoreFaultSpecificObjects* store = TWinStoreFaultSpecificObjects::StoreOf(*window_);
  ASSERT_NE(store, nullptr);
  // The last argument is the fault's position as a fraction of the line, counted from its first
  // end, where the first half begins.
  store->ShowInlineFault(*line_, *buses_[2], *first_, *second_, 0.25);
  // Hiding twice lowers once.
  store->HideBranchObjects(*line_);
  EXPECT_EQ(symbol->StackLevel, level - KyFaultHiddenStackShift);
  // The order is the bar, then the first half, then the second. The check is fatal because the
  // lines below index the list.
  ASSERT_EQ(store->Added().size(), 3u);

  // The level line gets an upright bar of size 4 and width 0.3 at a quarter of its length.
  auto* bar = dynamic_cast<TBusObject*>(store->Added()[0]);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->DeviceNumber, 3);
  EXPECT_EQ(bar->Orientation, 4);
  EXPECT_DOUBLE_EQ(bar->Height, 4);
  EXPECT_DOUBLE_EQ(bar->Width, 0.3);
  // A quarter of the length 40 is 10. The line lies at height 0 and the bar's Y is 2, half its
  // height of 4, which sets the bar evenly across the line.
  EXPECT_DOUBLE_EQ(bar->X, 10);
  EXPECT_DOUBLE_EQ(bar->Y, 2);
  EXPECT_EQ(bar->GetLinkedObject(), buses_[2]);

  auto* half1 = dynamic_cast<TACTransmissionLineObject*>(store->Added()[1]);
  auto* half2 = dynamic_cast<TACTransmissionLineObject*>(store->Added()[2]);
  ASSERT_NE(half1, nullptr);
  ASSERT_NE(half2, nullptr);
  EXPECT_EQ(half1->GetLinkedObject(), first_);
  EXPECT_EQ(half2->GetLinkedObject(), second_);
  // The cut at 10 falls in the first segment, from 0 to 20. The first half is left with (0,0) and
  // (10,0), and the second takes the cut point, the old middle vertex and the end.
  ASSERT_EQ(half1->GetLineBody()->Vertices.size(), 2u);
  EXPECT_EQ(half1->GetLineBody()->Vertices.back(), (TLinePoint{10, 0}));
  ASSERT_EQ(half2->GetLineBody()->Vertices.size(), 3u);
  EXPECT_EQ(half2->GetLineBody()->Vertices.front(), (TLinePoint{10, 0}));
  EXPECT_EQ(half2->GetLineBody()->Vertices.back(), (TLinePoint{40, 0}));
  // Each half asks at once for its field of type 0 at positions 3 and 9.
  ASSERT_EQ(window_->Requests.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& request = window_->Requests[i];
    EXPECT_EQ(request.Symbol, i == 0 ? half1 : half2);
    EXPECT_TRUE(request.Redraw);
    ASSERT_EQ(request.List.Count(), 2);
    for (int k = 0; k < 2; ++k) {
      const TDDAnaType& entry = request.List.GetItem(k);
      EXPECT_EQ(entry.Position, k == 0 ? 3 : 9);
      EXPECT_EQ(entry.FieldType, 0);
      EXPECT_EQ(entry.Location, 0);
      EXPECT_EQ(entry.TotalDigits, 5);
      EXPECT_EQ(entry.Decimals, 1);
      EXPECT_EQ(entry.DeltaPerClick, 0);
      EXPECT_TRUE(entry.IncludeSuffix);
      EXPECT_TRUE(entry.Prefix.empty());
    }
  }

  // Freeing removes the temporary objects and restores the levels.
  EXPECT_TRUE(TWinStoreFaultSpecificObjects::FreeStore(*window_));
  // From here on the store, the bar and the halves are gone, so their pointers must not be used,
  // nor the symbols kept in Requests. The line symbol belongs to the diagram itself and remains
  // valid.
  EXPECT_EQ(TWinStoreFaultSpecificObjects::StoreOf(*window_), nullptr);
  EXPECT_EQ(symbol->StackLevel, level);
  EXPECT_EQ(ObjectCount(), before);
  // A second call finds no store and reports that by returning false.
  EXPECT_FALSE(TWinStoreFaultSpecificObjects::FreeStore(*window_));
}

// The faulted branch's objects go while the fault shows, also those of the kinds made from the
// listed ones (a line's flow arrows are a line pie): only objects of the branch.
TEST_F(FaultDisplayStore, HidesEveryKindThatStandsForTheBranch) {
  TACTransmissionLineObject* symbol = AddLineSymbol(40, 0);
  auto* pie = window_->AddObject(std::make_unique<TLinePieChartObject>(window_.get(), 10, 0, 1, 2, "1", 2.0));
  auto* arrows = window_->AddObject(std::make_unique<TLineFlowObject>(window_.get(), 20, 0, 1, 2, "1", 2.0));
  // Branch 1 to 3 exists in the power system, so these arrows have a record of their own and
  // differ from the others just in the branch they stand for.
  auto* other = window_->AddObject(std::make_unique<TLineFlowObject>(window_.get(), 20, 5, 1, 3, "1", 2.0));
  const struct {
    const char* Kind;
    TScreenObject* Object;
    bool Hidden;
  } rows[] = {{"line symbol", symbol, true}, {"line pie", pie, true}, {"flow arrows", arrows, true},
              {"another branch's arrows", other, false}};
  std::vector<std::int16_t> levels;
  for (const auto& row : rows) {
    // The objects are linked to their records before the store is made, because hiding picks them
    // by branch.
    row.Object->LinkObject();
    levels.push_back(row.Object->StackLevel);
  }
  ASSERT_TRUE(TWinStoreFaultSpecificObjects::StoreForLine(*window_, *line_));
  // Called without ShowInlineFault, so the levels change while no bar or halves are added.
  TWinStoreFaultSpecificObjects::StoreOf(*window_)->HideBranchObjects(*line_);
  for (std::size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(rows[i].Object->StackLevel, levels[i] - (rows[i].Hidden ? KyFaultHiddenStackShift : 0)) << rows[i].Kind;
  EXPECT_TRUE(TWinStoreFaultSpecificObjects::FreeStore(*window_));
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].Object->StackLevel, levels[i]) << rows[i].Kind;
}

TEST_F(FaultDisplayStore, ASteepOrDiagonalLineGetsALevelBar) {
  // With equal run and rise this sits right at the boundary, and it must already count as steep
  // enough for a level bar.
  AddLineSymbol(30, 30);  // 45 degrees
  ASSERT_TRUE(TWinStoreFaultSpecificObjects::StoreForLine(*window_, *line_));
  TWinStoreFaultSpecificObjects* store = TWinStoreFaultSpecificObjects::StoreOf(*window_);
  store->ShowInlineFault(*line_, *buses_[2], *first_, *second_, 0.5);
  auto* bar = dynamic_cast<TBusObject*>(store->Added().at(0));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Orientation, 1);
  EXPECT_DOUBLE_EQ(bar->Width, 4);
  EXPECT_DOUBLE_EQ(bar->Height, 0.3);
  // Halfway along is (15,15). The bar is 4 wide and starts half of that to the left, at 13, so it
  // is centred on the fault. Width and Height have changed places compared with the upright bar.
  EXPECT_DOUBLE_EQ(bar->X, 15 - 2);
  EXPECT_DOUBLE_EQ(bar->Y, 15);
  TWinStoreFaultSpecificObjects::FreeStore(*window_);
}

TEST_F(FaultDisplayStore, NoStoreForABranchTheDiagramDoesNotShow) {
  // The line is in the power system and both end buses have bars, but no symbol of the line was
  // added. The call must then return false and leave no store behind.
  EXPECT_FALSE(TWinStoreFaultSpecificObjects::StoreForLine(*window_, *line_));
  EXPECT_EQ(TWinStoreFaultSpecificObjects::StoreOf(*window_), nullptr);
}

}  // namespace
}  // namespace ky
