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
