// The operating-point mark of a generator's cost curve: where it sits and what it draws.
#include <gtest/gtest.h>

#include <memory>

#include "case/PowerSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "oneline/Canvas.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/casesymbols/CostCurveMark.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

class CostCurveMark : public ::testing::Test {
 protected:
  void SetUp() override {
    TBus* bus = test::AddTestBus(ps_, 1);
    online_ = test::AddTestGen(ps_, bus, "1", 1.0F);  // at its maximum
    offline_ = test::AddTestGen(ps_, bus, "2", 0.5F, 0);
    idle_ = test::AddTestGen(ps_, bus, "3", 0.005F);
    window_ = std::make_unique<TCaseWindow>(&ps_);
    window_->ClientWidth = 400;
    window_->ClientHeight = 300;
  }
  static int Count(const TKyRecordingCanvas& canvas, TKyCanvasCall::Kind kind) {
    int n = 0;
    for (const TKyCanvasCall& call : canvas.Calls) n += call.What == kind ? 1 : 0;
    return n;
  }
  TPowerSystem ps_{"Costs"};
  TGen* online_ = nullptr;
  TGen* offline_ = nullptr;
  TGen* idle_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(CostCurveMark, OfflineUnitSitsAtZeroAndHeatRateIsKeptAtHundred) {
  double x = -1, y = -1;
  TGenCostCurvePoint offline(window_.get(), offline_, 2, true);
  offline.Point(x, y);
  EXPECT_EQ(x, 0);
  TGenCostCurvePoint idle(window_.get(), idle_, 4, true);
  idle.Point(x, y);
  EXPECT_NEAR(x, 0.005 * GetDisplaySBase(), 1e-6);
  EXPECT_EQ(y, 100);  // the unit's heat rate near zero output is 200
}

TEST_F(CostCurveMark, AtItsMaximumWithoutGuideLinesOnlyTheDotIsDrawn) {
  for (const bool guides : {false, true}) {
    TGenCostCurvePoint mark(window_.get(), online_, 2, guides);
    TKyRecordingCanvas canvas;
    mark.Draw(canvas, false);
    EXPECT_EQ(Count(canvas, TKyCanvasCall::Polyline), guides ? 2 : 0) << guides;
    ASSERT_EQ(Count(canvas, TKyCanvasCall::Ellipse), 1) << guides;
    EXPECT_EQ(canvas.Calls.back().Brush.Color, 0x0000FF);
  }
}

// The guide lines each front end draws (the diagram's canvas and the chart window take them
// from the same rule) beyond the dot-only case above.
TEST_F(CostCurveMark, GuideLinesFollowTheFlagTheLimitsAndTheKind) {
  struct TRow {
    TGen* Gen;
    int Kind;
    bool Guides;
    bool Vertical;
    bool Horizontal;
    double Bottom;
  };
  const TRow rows[] = {
      {idle_, 3, false, false, true, -7},  // strictly inside its limits
      {online_, 6, true, true, true, 0},   // reactive power starts at 0
  };
  for (const TRow& r : rows) {
    const TKyCostMarkGeometry g = KyCostMarkGeometry(r.Gen, r.Kind, r.Guides, false, -7);
    SCOPED_TRACE(r.Kind * 10 + (r.Guides ? 1 : 0));
    EXPECT_TRUE(g.Shown);
    EXPECT_EQ(g.Vertical, r.Vertical);
    EXPECT_EQ(g.Horizontal, r.Horizontal);
    EXPECT_EQ(g.Bottom, r.Bottom);
  }
  EXPECT_FALSE(KyCostMarkGeometry(nullptr, 2, true, false, 0).Shown);
}

TEST_F(CostCurveMark, BusGroupCurveLineNamesItsGenerator) {
  EXPECT_EQ(KyBusGroupCostCurveLineHint(*offline_), "Bus Name: B1\r\nBus Num: 1\r\nGen ID: 2");
}

TEST_F(CostCurveMark, RelinkKeepsTheGeneratorItWasMadeFor) {
  TGenCostCurvePoint mark(window_.get(), offline_, 3, false);
  EXPECT_TRUE(mark.LinkObject());
  EXPECT_EQ(mark.Generator(), offline_);
  EXPECT_EQ(mark.GetLinkedObject(), offline_);
  TGenCostCurvePoint none(window_.get(), nullptr, 3, false);
  EXPECT_FALSE(none.LinkObject());
  TKyRecordingCanvas canvas;
  none.Draw(canvas, false);
  EXPECT_TRUE(canvas.Calls.empty());
  // A freed generator takes the link along: the mark draws nothing and cannot relink.
  ASSERT_TRUE(ps_.DeleteGen(offline_));
  EXPECT_EQ(mark.Generator(), nullptr);
  EXPECT_FALSE(mark.LinkObject());
  mark.Draw(canvas, false);
  EXPECT_TRUE(canvas.Calls.empty());
}

}  // namespace
}  // namespace ky
