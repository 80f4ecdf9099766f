// The display options of a case oneline without widgets: conversions, the page rules, the
// settings round trip through the window and the named sets with their auxiliary file.
#include "oneline/caseview/OnelineDisplayOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "case/PowerSystem.h"
#include "oneline/caseview/DisplaySetTypes.h"
#include "oneline/WindowRecords.h"
#include "oneline/caseview/CaseViewTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

TEST(OnelineOptionsConversions, RoundToTheNearestWithTiesToEven) {
  const struct {
    double In;
    std::int64_t Out;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {101.99, 102}};
  for (const auto& c : cases) EXPECT_EQ(KyRoundTiesToEven(c.In), c.Out) << c.In;
  // Transparency 40 % stores 102 and loads back as 40.
  EXPECT_EQ(PercentToTransparency(40), 102);
  EXPECT_EQ(TransparencyToPercent(102), 40);
  EXPECT_EQ(PercentToTransparency(100), 255);
}

TEST(OnelineOptionsConversions, CodedListsMapBothWaysAndLossyCodesCollapse) {
  // Flow codes: 20 is "Custom Float 1" (item 5) and stores 20; an unknown code keeps the item.
  EXPECT_EQ(FlowCodeToItem(20, 0), 5);
  EXPECT_EQ(ItemToFlowCode(5), 20);
  EXPECT_EQ(FlowCodeToItem(1, 0), 3);
  EXPECT_EQ(ItemToFlowCode(3), 1);
  EXPECT_EQ(FlowCodeToItem(7, 2), 2);
  // Breaker shapes: "Rounded Rectangle" stores 4; a stored 3 keeps the list as it was.
  EXPECT_EQ(ItemToBreakerShape(3), 4);
  EXPECT_EQ(BreakerShapeToItem(4, 0), 3);
  EXPECT_EQ(BreakerShapeToItem(3, 6), 6);
  EXPECT_EQ(ItemToBreakerShape(8), 11);
  // Interface pie style 2 or 3 shows "Real power" and is written back as 1.
  for (int style : {1, 2, 3}) EXPECT_EQ(ItemToInterfacePieStyle(InterfacePieStyleToItem(style)), 1) << style;
  EXPECT_EQ(ItemToInterfacePieStyle(InterfacePieStyleToItem(4)), 4);
  EXPECT_EQ(ItemToInterfacePieStyle(InterfacePieStyleToItem(5)), 5);
  // Projection 1 loads as none and comes back 3.
  EXPECT_EQ(ItemToProjection(ProjectionToItem(1)), 3);
  EXPECT_EQ(ItemToProjection(ProjectionToItem(0)), 0);
  EXPECT_EQ(ItemToProjection(ProjectionToItem(2)), 2);
  // A negative fill colour shows white.
  EXPECT_EQ(FillColorShown(-1), 0xFFFFFF);
  EXPECT_EQ(FillColorShown(0x123456), 0x123456);
  EXPECT_EQ(AnimationRateToPosition(PositionToAnimationRate(40)), 40);
}

TEST(OnelineOptionsRules, BlinkingOffStoresTheDefaultsWhateverTheControlsShow) {
  EXPECT_EQ(StoredBlinking(false, 0x0000FF, 3.3), (TBlinkingValues{false, 0xFFFFFF, 1000}));
  EXPECT_EQ(StoredBlinking(true, 0x0000FF, 2.5), (TBlinkingValues{true, 0x0000FF, 2500}));
}

TEST(OnelineOptionsRules, ThumbnailZoomValuesLinkAndFollowMouseOnlyWhenZoomedIn) {
  TThumbZoomLink link = ThumbZoomFromDivisor(2, 1);
  EXPECT_DOUBLE_EQ(link.Other, 50);
  EXPECT_FALSE(link.FollowMouseEnabled);
  EXPECT_DOUBLE_EQ(link.DivisorStep, 0.5);
  link = ThumbZoomFromDivisor(0.5, 1);
  EXPECT_DOUBLE_EQ(link.Other, 200);
  EXPECT_TRUE(link.FollowMouseEnabled);
  EXPECT_DOUBLE_EQ(link.DivisorStep, 0.1);
  link = ThumbZoomFromSpecified(100, 1);
  EXPECT_DOUBLE_EQ(link.Other, 1);
  EXPECT_FALSE(link.FollowMouseEnabled);
  EXPECT_TRUE(ThumbZoomFromSpecified(150, 1).FollowMouseEnabled);
}

TEST(OnelineOptionsRules, SubstationPercentagesBalanceInOrderWithinTheirLimits) {
  const std::array<double, 4> lo{0, 10, 0, 0}, hi{90, 100, 100, 100};
  // "Upper %" 60 with 43, 3 and 3 lowers the identifier to 34; the lower part is 0.
  std::array<double, 4> p{60, 43, 3, 3};
  EXPECT_DOUBLE_EQ(BalanceSubstationPercentages(p, 0, lo, hi), 0);
  EXPECT_EQ(p, (std::array<double, 4>{60, 34, 3, 3}));
  // The worked defaults leave 18 below.
  p = {33, 43, 3, 3};
  EXPECT_DOUBLE_EQ(BalanceSubstationPercentages(p, 1, lo, hi), 18);
  // The identifier's minimum 10 holds; the buffers then give way.
  p = {85, 43, 3, 3};
  EXPECT_DOUBLE_EQ(BalanceSubstationPercentages(p, 0, lo, hi), 0);
  EXPECT_EQ(p, (std::array<double, 4>{85, 10, 2, 3}));
}

TEST(OnelineOptionsRules, AnimatedFlowEnablingFollowsTheSwitches) {
  TAnimatedFlowSwitches s;
  s.ShowFlowSymbols = false;
  const TAnimatedFlowEnabling off = AnimatedFlowEnabling(s);
  EXPECT_FALSE(off.Page || off.References || off.ScaleSpeed || off.FillColors);
  s = {};
  s.ScalingBasis = 1;  // "Percent Flow" disables the references even with scaling enabled
  EXPECT_TRUE(AnimatedFlowEnabling(s).ScalingBasis);
  EXPECT_FALSE(AnimatedFlowEnabling(s).References);
  s = {};
  s.Animate = false;
  s.ScaleSize = false;
  const TAnimatedFlowEnabling still = AnimatedFlowEnabling(s);
  EXPECT_FALSE(still.ScaleSpeed);
  EXPECT_FALSE(still.ScalingBasis);
  EXPECT_FALSE(still.References);
  EXPECT_FALSE(still.MaxZoomResize);
  s = {};
  s.UseFill = false;
  EXPECT_FALSE(AnimatedFlowEnabling(s).FillColors);
  EXPECT_TRUE(AnimatedFlowEnabling(s).Page);
}

TEST(OnelineOptionsRules, AutomaticFlowSizingFromTheSymbolsBox) {
  using S = TFlowSizingSample;
  EXPECT_FALSE(AutoDetermineFlowSizing({}, 100).Found);
  // One generator symbol, a point: W = H = 10, size 0.1 x 75 = 7.5.
  TFlowSizingResult r = AutoDetermineFlowSizing({{S::Generator, 5, 5, 5, 5, true, 80}}, 100);
  EXPECT_TRUE(r.Found);
  EXPECT_NEAR(r.Size, 7.5, 1e-9);
  EXPECT_NEAR(r.Density, 53.2 / std::sqrt(7.5), 1e-9);
  EXPECT_DOUBLE_EQ(r.Reference, 80);
  // Symbols on one horizontal line: H = 0.2 W (W 20, H 4, area 60, two symbols).
  r = AutoDetermineFlowSizing({{S::Load, 0, 0, 0, 0, true, 30}, {S::Load, 20, 0, 20, 0, true, 50}}, 100);
  EXPECT_NEAR(r.Size, 0.1 * (20 * 0.75 * 4) / 2, 1e-5);
  // Without line flows the reference is the largest device maximum; a line loading of
  // (0.6^2 + 0.8^2) per unit gives 1 x S.
  r = AutoDetermineFlowSizing({{S::Line, 0, 0, 10, 10, false, 0}, {S::Interface, 0, 0, 1, 1, true, 70}}, 100);
  EXPECT_DOUBLE_EQ(r.Reference, 70);
  r = AutoDetermineFlowSizing({{S::Line, 0, 0, 10, 10, true, 0.36 + 0.64}, {S::Generator, 0, 0, 1, 1, true, 70}}, 100);
  EXPECT_NEAR(r.Reference, 100, 1e-9);
}

class OnelineOptionsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDisplaySetObjectTypes();
    ResetDisplayOptionSets();
    system_ = caseview_test::SmallCase();
    form_ = caseview_test::NewForm(system_.get());
  }
  void TearDown() override { ResetDisplayOptionSets(); }
  std::unique_ptr<TOPFSystem> system_;
  std::unique_ptr<TKyForm> form_;
};

TEST_F(OnelineOptionsWindowTest, SettingsWrittenToTheWindowReadBackEqual) {
  TOnelineOptionsSettings s = ReadOnelineOptions(*form_);
  s.BackgroundColor = 0x102030;
  s.FlowVisualization = 20;
  s.ThumbTransparency = 102;
  s.ThumbShow = true;
  s.GridEveryX = 7;
  s.MapProjection = 2;
  s.Memo = "Two lines\nof memo";
  s.Symbols.SubstationIdentifier = 3;
  s.SubstationFractions = {0.33F, 0.43F, 0.03F, 0.03F, 0.2F, 0.5F, 0.1F, 0.1F};
  s.FillColors[4] = 0x00FFFF;
  s.MaxLine = 7.25F;
  WriteOnelineOptions(*form_, s);
  s.ProjectionChosen = true;  // a projection was stored
  EXPECT_EQ(ReadOnelineOptions(*form_), s);
  EXPECT_EQ(form_->ThumbnailView().Transparency, 102);
  EXPECT_EQ(form_->FlowQuantity(), 20);
}

TEST_F(OnelineOptionsWindowTest, NamedSetsMatchNamesLooselyApplyAndRestoreTheSnapshot) {
  EXPECT_EQ(StoreOnelineOptionSet(*form_, "   "), nullptr);
  form_->BackgroundColor = 0x000080;
  TKyFormOptions* night = StoreOnelineOptionSet(*form_, "Night");
  ASSERT_NE(night, nullptr);
  form_->BackgroundColor = 0x0000FF;
  // Other capitals and blanks update the same set.
  EXPECT_EQ(StoreOnelineOptionSet(*form_, "  NIGHT "), night);
  EXPECT_EQ(KyDisplayOptionSets().Count(), 1);
  EXPECT_EQ(night->Name, "Night");
  form_->BackgroundColor = 0x000080;
  StoreOnelineOptionSet(*form_, "Day");
  // The snapshot taken before a set is applied puts the window back.
  const TOnelineOptionsSnapshot snapshot = TakeOnelineOptionsSnapshot(*form_);
  ASSERT_TRUE(ApplyOnelineOptionSet(*form_, "night"));
  EXPECT_EQ(form_->BackgroundColor, 0x0000FF);
  EXPECT_FALSE(ApplyOnelineOptionSet(*form_, "Dusk"));
  RestoreOnelineOptionsSnapshot(*form_, snapshot);
  EXPECT_EQ(form_->BackgroundColor, 0x000080);
  EXPECT_EQ(ReadOnelineOptions(*form_), snapshot.Settings);
}

TEST_F(OnelineOptionsWindowTest, AllSetsGoThroughAnAuxiliaryFileAndBack) {
  form_->BackgroundColor = 0x000080;
  StoreOnelineOptionSet(*form_, "Night");
  form_->BackgroundColor = 0xFFFFFF;
  form_->ShowGrid = true;
  StoreOnelineOptionSet(*form_, "Day");
  const std::string path = (ky::test::TestFolder() / "oneline_option_sets.aux").string();
  std::string error;
  ASSERT_TRUE(SaveOnelineOptionSetsToAux(*form_, path, &error)) << error;
  const std::int32_t nightColor = KyDisplayOptionSets().FindByName("Night")->Values.BackgroundColor;
  const bool dayGrid = KyDisplayOptionSets().FindByName("Day")->Values.ShowGridLines;
  ResetDisplayOptionSets();
  ASSERT_TRUE(LoadOnelineOptionSetsFromAux(*form_, path, nullptr, &error)) << error;
  ASSERT_EQ(KyDisplayOptionSets().Count(), 2);
  EXPECT_EQ(KyDisplayOptionSets().FindByName("Night")->Values.BackgroundColor, nightColor);
  EXPECT_EQ(KyDisplayOptionSets().FindByName("Day")->Values.ShowGridLines, dayGrid);
  EXPECT_FALSE(SaveOnelineOptionSetsToAux(*form_, "/nonexistent-folder/x.aux", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace ky
