// The automatic insertion of bus hub shapes: one shape per hub with bus symbols on the window,
// at their average place, sized by the hub's generation plus load over the weight, filled by
// which is larger (or split as a pie), on the chosen layer; a new run replaces the shapes of
// the last one, as one undo step.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/BusHub.h"
#include "oneline/ScreenLayer.h"
#include "oneline/autoinsert/BusHubInsert.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"

namespace ky {
namespace {

constexpr std::int32_t kGen = 0x00AA00, kLoad = 0x0000CC;

// Hub 1 (buses 1 and 2) generates 90 MW; hub 2 (bus 3) takes 5 MW of load; hub 3 (bus 4)
// has no bus symbol on the window.
class BusHubInsertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterSubsystemSymbolClasses();
    RegisterCaseOnelineRecords();
    ps_ = std::make_unique<TOPFSystem>("Hubs");
    for (int n = 1; n <= 4; ++n)
      ps_->InsertBus(new TBus(ps_.get(), "B" + std::to_string(n), n, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), false);
    auto* gen = new TGen("1", Bus(1), 1, 0, 2, -1, 1, 1.0F, 0, 0.9F);
    ps_->InsertGen(gen);
    Bus(1)->AddGen(gen);
    Bus(3)->AddLoad(new TBusLoad("1", 1, Bus(3), 1, 1, 0.05F, 0.01F, 0, 0, 0, 0, 1, 1), false);
    for (auto [hub, bus] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 4}})
      ps_->BusHubs().FindOrAdd(hub, "Hub" + std::to_string(hub), false)->AddMember(Bus(bus));
    window_ = std::make_unique<TKyForm>(std::array<float, 4>{0, 1000, 0, 1000}, ps_.get());
    PlaceBus(1, 0, 0);
    PlaceBus(2, 100, 40);
    PlaceBus(3, 200, 0);
  }
  TBus* Bus(int number) const { return ps_->GetBusByNumber(number); }
  void PlaceBus(std::int32_t number, double x, double y) {
    auto* symbol = new TBusObject(window_.get(), KyObjectModeIdle, number, x, y, 1, 20, 1, 1, 0);
    window_->Objects().Add(symbol, false);
    ASSERT_TRUE(symbol->LinkObject());
  }
  std::vector<TKyBusHubObject*> Shapes() const {
    std::vector<TKyBusHubObject*> found;
    window_->Objects().ForEach([&](TScreenObject* o) {
      if (auto* shape = dynamic_cast<TKyBusHubObject*>(o)) found.push_back(shape);
    });
    return found;
  }
  static TBusHubInsertOptions Options(TBusHubInsertShape shape) {
    TBusHubInsertOptions options;
    options.Shape = shape;
    options.GenColor = kGen;
    options.LoadColor = kLoad;
    return options;
  }
  std::unique_ptr<TOPFSystem> ps_;
  std::unique_ptr<TKyForm> window_;
};

TEST_F(BusHubInsertTest, EachHubOnTheWindowGetsAShapeSizedAndFilledByItsGenerationAndLoad) {
  struct {
    const char* Name;
    TBusHubInsertShape Shape;
    std::uint8_t Style;
  } const cases[] = {
      {"rectangle", TBusHubInsertShape::Rectangle, KyShapeRectangle},
      {"oval", TBusHubInsertShape::Oval, KyShapeEllipse},
      {"triangle", TBusHubInsertShape::Triangle, KyShapeTriangle},
      {"pie", TBusHubInsertShape::GenAndLoadPie, KyShapePie},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBusHubInsertCounts counts = AutoInsertBusHubs(*window_, Options(c.Shape));
    EXPECT_TRUE(counts.Ran);
    EXPECT_EQ(counts.Added, 2);
    const std::vector<TKyBusHubObject*> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 2u);  // the last run's shapes went first
    const bool pie = c.Shape == TBusHubInsertShape::GenAndLoadPie;
    // Hub 1: 90 MW over a weight of 10 scales by 3 about (50, 20).
    const TKyBusHubObject& big = *shapes[0];
    EXPECT_EQ(big.GetLinkedObject(), ps_->BusHubs().FindByNumber(1));
    EXPECT_EQ(big.GetShapeStyle(), c.Style);
    EXPECT_NEAR(big.X, 35, 1e-4);
    EXPECT_NEAR(big.Y, 35, 1e-4);
    EXPECT_NEAR(big.GetScaledWidth(), 30, 1e-4);
    EXPECT_NEAR(big.GetScaledHeight(), 30, 1e-4);
    EXPECT_EQ(big.FillColor, kGen);
    // Hub 2: 5 MW is below the weight, so the minimum size; its load is the larger.
    const TKyBusHubObject& small = *shapes[1];
    EXPECT_EQ(small.GetLinkedObject(), ps_->BusHubs().FindByNumber(2));
    EXPECT_NEAR(small.X, 195, 1e-4);
    EXPECT_NEAR(small.Y, 5, 1e-4);
    EXPECT_NEAR(small.GetScaledWidth(), 10, 1e-4);
    EXPECT_NEAR(small.GetScaledHeight(), 10, 1e-4);
    EXPECT_EQ(small.FillColor, pie ? kGen : kLoad);
    if (pie) {
      EXPECT_EQ(big.GetPieFillColor(), kLoad);
      EXPECT_FLOAT_EQ(static_cast<float>(big.GetPieFraction()), 0);
      EXPECT_FLOAT_EQ(static_cast<float>(small.GetPieFraction()), 1);
    }
  }
}

TEST_F(BusHubInsertTest, ARunReplacesTheLastRunsShapesAsOneUndoStepOnTheChosenLayer) {
  TScreenLayer* hubs = window_->FindLayer("Hubs", true);
  TBusHubInsertOptions options = Options(TBusHubInsertShape::Oval);
  options.Layer = "Hubs";
  ASSERT_EQ(AutoInsertBusHubs(*window_, options).Added, 2);
  const std::vector<TKyBusHubObject*> first = Shapes();
  for (const TKyBusHubObject* shape : first) EXPECT_EQ(shape->GetLayer(0), hubs);
  options.Layer = "No such layer";
  const TBusHubInsertCounts again = AutoInsertBusHubs(*window_, options);
  EXPECT_EQ(again.Deleted, 2);
  EXPECT_EQ(again.Added, 2);
  for (const TKyBusHubObject* shape : Shapes()) EXPECT_EQ(shape->GetLayer(0), window_->DefaultLayer());
  window_->UndoLastGroup();
  ASSERT_EQ(Shapes().size(), 2u);
  for (const TKyBusHubObject* shape : Shapes()) EXPECT_EQ(shape->GetLayer(0), hubs);
  // A size that is not above 0 runs nothing and keeps the shapes.
  for (double TBusHubInsertOptions::*size :
       {&TBusHubInsertOptions::Weight, &TBusHubInsertOptions::MinWidth, &TBusHubInsertOptions::MinHeight}) {
    TBusHubInsertOptions zero = options;
    zero.*size = 0;
    EXPECT_FALSE(AutoInsertBusHubs(*window_, zero).Ran);
    EXPECT_EQ(Shapes().size(), 2u);
  }
}

}  // namespace
}  // namespace ky
