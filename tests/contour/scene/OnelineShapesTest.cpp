#include <gtest/gtest.h>

#include <cmath>

#include "contour/scene/OnelineShapes.h"
#include "contour/scene/SceneTestSupport.h"

namespace ky::oneline_shapes_test {

using scene_test::TRecordingDevice;
using scene_test::TTestOneline;

// A branch whose flow runs forward (or back) at a fixed step.
class TFlowingBranch : public T3DTransmissionLineObject {
 public:
  TFlowingBranch(TOGLScene* scene) : T3DTransmissionLineObject(scene, 6, nullptr, 0, 0, 0, 1, false, false) {
    AddPoint(0, 0, 0);
    AddPoint(20, 0, 0);
  }
  TFlowMotion GetFlowMotion() const override { return Motion; }
  bool IsInService() const override { return InService; }
  TFlowMotion Motion{1.5, 4, 1};
  bool InService = true;
};

TEST(OnelineShapesTest, BranchesMoveTheirSymbolsWithTheFlowAndDashOutages) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  scene.FlowSymbols = 1;
  scene.FlowSymbolStyle = 1;
  scene.FlowSymbolSize = 0.5F;
  scene.FlowDensity = 10;
  scene.AnimationTime = 0.05;
  TFlowingBranch branch(&scene);
  branch.DrawBody();
  // Spacing 40 / density; the size grows with the square root of the size factor.
  EXPECT_FLOAT_EQ(branch.ArrowSpacing, 4);
  EXPECT_FLOAT_EQ(branch.ArrowSize, 1);
  EXPECT_DOUBLE_EQ(branch.ArrowOffset, 1.5);
  EXPECT_TRUE(branch.ArrowForward);
  branch.DrawBody();
  branch.DrawBody();
  EXPECT_DOUBLE_EQ(branch.ArrowOffset, 0.5);  // 4.5 wrapped into the spacing
  // A backward flow steps the other way and turns the symbols.
  branch.Motion = {1.5, 1, -0.5};
  branch.DrawBody();
  EXPECT_DOUBLE_EQ(branch.ArrowOffset, 3);
  EXPECT_FALSE(branch.ArrowForward);
  // A redraw without an animation step keeps the phase; no symbols with the setting off.
  scene.AnimationTime = -1;
  branch.DrawBody();
  EXPECT_DOUBLE_EQ(branch.ArrowOffset, 3);
  scene.FlowSymbols = 0;
  branch.DrawBody();
  EXPECT_EQ(branch.ArrowStyle, 0);
  EXPECT_FALSE(branch.HasOverlay());
  // Density 0: spacing 0, no places.
  scene.FlowSymbols = 1;
  scene.FlowDensity = 0;
  branch.DrawBody();
  EXPECT_TRUE(branch.ArrowPlaces().empty());

  // Far away (level 1) the polyline is drawn, the symbols are not.
  scene.FlowDensity = 10;
  branch.DrawBody();
  branch.DetailLevel = 1;
  device.Primitives.clear();
  branch.DrawOutline();
  branch.DrawOverlay();
  ASSERT_EQ(device.Primitives.size(), 1U);
  EXPECT_EQ(device.Primitives[0].Kind, TScenePrimitive::LineStrip);
  branch.DetailLevel = 3;
  device.Primitives.clear();
  branch.DrawOverlay();
  EXPECT_FALSE(device.Primitives.empty());
  // Every symbol is filled in the symbol colour, also after the first symbol's black outline.
  class TColourCalls : public TRecordingDevice {
   public:
    void Color(float r, float g, float b, float a) override {
      TRecordingDevice::Color(r, g, b, a);
      Calls.push_back(g > 0.9F ? "green" : "other");
    }
    // The arrow's list ends with its black outline, as the drawing device runs it.
    void CallList(int id) override {
      TRecordingDevice::CallList(id);
      Calls.push_back("other");
    }
  } colours;
  TTestOneline coloured(&colours);
  coloured.FlowSymbols = 1;
  coloured.FlowSymbolSize = 0.5F;
  coloured.FlowDensity = 10;
  coloured.AnimationTime = -1;
  TFlowingBranch green(&coloured);
  green.ArrowColor = 0x00FF00;
  green.DrawBody();
  green.DetailLevel = 3;
  coloured.DrawArrowSymbol();
  colours.Calls.clear();
  green.DrawOverlay();
  ASSERT_GE(green.ArrowPlaces().size(), 3U);
  // Each call of the symbol's list comes after the symbol colour.
  std::string last;
  int symbols = 0;
  for (const std::string& call : colours.Calls) {
    if (call.starts_with("call ")) {
      ++symbols;
      EXPECT_EQ(last, "green") << symbols;
    } else {
      last = call;
    }
  }
  EXPECT_EQ(symbols, static_cast<int>(green.ArrowPlaces().size()));

  // Out of service with the scene dashing outages: the 0x0F0F stipple.
  branch.InService = false;
  branch.Prepare();
  EXPECT_EQ(branch.DashStyle, 0);
  scene.DashOutagedBranches = true;
  branch.Prepare();
  EXPECT_EQ(branch.DashStyle, 6);
  EXPECT_EQ(T3DGraphicalLine::DashPattern(branch.DashStyle), 0x0F0F);

  struct TWrap {
    double Phase, Spacing, Wrapped;
  } wraps[] = {{2, 4, 2}, {4, 4, 4}, {5, 4, 1}, {-1, 4, 3}, {-9, 4, 3}, {7, 0, 7}};
  for (const TWrap& w : wraps) EXPECT_DOUBLE_EQ(WrapArrowPhase(w.Phase, w.Spacing), w.Wrapped) << w.Phase;
}

TEST(OnelineShapesTest, TheCoilLiesAlongItsSeriesSegment) {
  // A vertical segment turns the coil by about 90 degrees (the coil's constant is 180 / 3.1415);
  // right to left gives the same angle as left to right.
  const TCoilPlace up = CoilPlaceOf(5, 0, 5, 4);
  EXPECT_NEAR(up.Angle, 90 * M_PI / 3.1415, 1e-9);
  EXPECT_DOUBLE_EQ(up.Length, 4);
  EXPECT_DOUBLE_EQ(up.Y, 2);
  EXPECT_NEAR(CoilPlaceOf(5, 4, 5, 0).Angle, -90 * M_PI / 3.1415, 1e-9);
  EXPECT_DOUBLE_EQ(CoilPlaceOf(0, 1, 3, 2).Angle, CoilPlaceOf(3, 2, 0, 1).Angle * -1);
  EXPECT_DOUBLE_EQ(CoilPlaceOf(0, 0, 3, 0).Angle, CoilPlaceOf(3, 0, 0, 0).Angle);
  EXPECT_DOUBLE_EQ(CoilPlaceOf(1, 1, 1, 1).Angle, 0);
}

class TValuePie : public T3DPieChartObject {
 public:
  using T3DPieChartObject::T3DPieChartObject;
  double GetValue(bool& showPercent, double& sizeFactor, TRGBA& colour) override {
    showPercent = true;
    sizeFactor = 2;
    colour = {255, 0, 0, 255};
    return Shown;
  }
  double Shown = 1.2;
};

TEST(OnelineShapesTest, PiesFillTheirValueAndWriteThePercent) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  scene.FontType = 2;
  TValuePie pie(&scene, 6, nullptr, 10, 20, 1.5, 1);
  pie.Prepare();
  EXPECT_FLOAT_EQ(pie.StackWidth, 3);  // the size factor times the base radius
  pie.DetailLevel = 3;
  ASSERT_TRUE(pie.HasOverlay());
  device.Primitives.clear();
  pie.DrawOutline();
  // The value sector covers the disk in the value colour; the background part is empty.
  ASSERT_FALSE(device.Primitives.empty());
  EXPECT_EQ(device.Primitives[0].Kind, TScenePrimitive::TriangleFan);
  EXPECT_EQ(device.Primitives[0].Color.R, 255);
  EXPECT_EQ(device.Primitives.size(), 1U);
  device.GlyphsBuilt = 0;
  pie.DrawOverlay();
  EXPECT_EQ(pie.PercentText->Text, u"120%");
  // Detail levels 1 and 2: a dashed line instead of the text.
  pie.DetailLevel = 2;
  device.Calls.clear();
  pie.PercentText->SetText(u"");
  pie.DrawOverlay();
  EXPECT_EQ(device.Calls, (std::vector<std::string>{"stipple 52428"}));
  EXPECT_TRUE(pie.PercentText->Text.empty());
  // A negative quarter: 25 %, the sector a quarter of the disk.
  pie.Shown = -0.25;
  pie.Prepare();
  pie.DetailLevel = 3;
  device.Primitives.clear();
  pie.DrawOutline();
  ASSERT_EQ(device.Primitives.size(), 2U);
  const auto& sector = device.Primitives[0].Vertices;
  EXPECT_NEAR(sector.back().Local.X, 3, 1e-9);  // ends a quarter turn on from +y
  pie.DrawOverlay();
  EXPECT_EQ(pie.PercentText->Text, u"25%");
  // Level 0 shows no texts and no overlay.
  pie.DetailLevel = 0;
  EXPECT_FALSE(pie.HasOverlay());
}

TEST(OnelineShapesTest, LinkedShapesDrawTheirShapeOutlineAndLabel) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  T3DLinkedShapeTextObject shape(&scene, 6, nullptr, 0, 0, 10, 20, 30, 0, 10, 4, 1, 1, 0, 4, 0, {0, 0, 0, 255});
  shape.Prepare();
  EXPECT_TRUE(shape.Unlit);
  EXPECT_TRUE(shape.IsFlat());
  device.Primitives.clear();
  shape.DrawOutline();
  ASSERT_EQ(device.Primitives.size(), 1U);
  EXPECT_EQ(device.Primitives[0].Vertices.front().Local.X, 0.6);  // radius 0.15 x min(10, 4)
  // A shape number without a drawing (3) draws no fill but its label.
  shape.Shape = 3;
  shape.Label = u"North";
  shape.SetTextWidth(10);
  device.Primitives.clear();
  shape.DrawOutline();
  EXPECT_TRUE(device.Primitives.empty());
  device.GlyphsBuilt = 0;
  shape.DrawOverlay();
  EXPECT_EQ(shape.LabelText->Text, u"North");
  EXPECT_GT(device.GlyphsBuilt, 0);
  EXPECT_DOUBLE_EQ(LinkedShapeLabelWidth(0.5, 10), 2);
  EXPECT_DOUBLE_EQ(LinkedShapeLabelWidth(1, 10), 6.5);
  EXPECT_EQ(LinkedShapeStackShape(0), 1);
  EXPECT_EQ(LinkedShapeStackShape(4), 3);
  EXPECT_EQ(LinkedShapeStackShape(9), 2);
  // With a value stack it is lit.
  shape.Stack = std::make_unique<T3DCylinderObject>();
  shape.Stack->Values = {2};
  shape.Prepare();
  EXPECT_FALSE(shape.Unlit);
  EXPECT_FALSE(shape.IsFlat());
}

class TDetailedSubstation : public T3DSubstationObject {
 public:
  using T3DSubstationObject::T3DSubstationObject;
  bool DetailedStyle() const override { return true; }
  TSubstationBands Bands() const override { return B; }
  TSubstationSummary Summary() const override { return S; }
  TSubstationBands B;
  TSubstationSummary S;
};

TEST(OnelineShapesTest, ASubstationWithoutTopBandDrawsNoTopRow) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  TDetailedSubstation sub(&scene, 6, nullptr, 0, 0, 200, 200, 200, 0, 10, 10, 1, 1, 0, 0, 0, {0, 0, 0, 255});
  sub.S.Texts = {u"345 kV", u"12 MW", u"", u""};
  sub.S.HasGen = sub.S.HasLoad = true;
  sub.S.Name = u"Alpha";
  sub.S.Corners = {1, 2, 4, 0};
  sub.B = {0.26, 0.36, 0.06, 0.06, 0, 1, 0, 0};
  sub.DetailLevel = 3;
  sub.DrawOverlay();
  EXPECT_EQ(sub.TopText->Text, u"345 kV");
  EXPECT_EQ(sub.BottomText->Text, u"12 MW");
  EXPECT_EQ(sub.NameText->Text, u"Alpha");
  TDetailedSubstation flat(&scene, 6, nullptr, 0, 0, 200, 200, 200, 0, 10, 10, 1, 1, 0, 0, 0, {0, 0, 0, 255});
  flat.S = sub.S;
  flat.B = sub.B;
  flat.B.Top = 0;
  flat.DetailLevel = 3;
  flat.DrawOverlay();
  EXPECT_TRUE(flat.TopText->Text.empty());
  EXPECT_EQ(flat.BottomText->Text, u"12 MW");
  // At level 2 the plain shape only.
  TDetailedSubstation far(&scene, 6, nullptr, 0, 0, 200, 200, 200, 0, 10, 10, 1, 1, 0, 0, 0, {0, 0, 0, 255});
  far.S = sub.S;
  far.B = sub.B;
  far.DetailLevel = 2;
  far.DrawOverlay();
  EXPECT_TRUE(far.TopText->Text.empty());
  EXPECT_TRUE(far.NameText->Text.empty());
}

TEST(OnelineShapesTest, FlowObjectsDrawADartAndTheirRows) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  scene.FlowTexts = {u"MW", u"Mvar", u"MVA"};
  T3DFlowObject flow(&scene, 6, nullptr, 10, 20, 0, 0, 0, 0, 6, 2, 1, 1, 0, {0, 0, 0, 255}, 0);
  flow.P = -120.5;
  flow.Q = 30.25;
  flow.Show.Real = flow.Show.Reactive = flow.Show.Apparent = true;
  // Width 6: arrow 2 long, notch to tip 1.334, 2 wide.
  const auto dart = T3DFlowObject::DartPoints(flow.ArrowSize());
  EXPECT_NEAR(dart[2].X - dart[0].X, 1.334, 1e-12);
  EXPECT_DOUBLE_EQ(dart[3].Y - dart[1].Y, 2);
  device.Primitives.clear();
  flow.DrawOverlay();
  ASSERT_GE(device.Primitives.size(), 2U);
  EXPECT_EQ(device.Primitives[0].Kind, TScenePrimitive::Triangles);
  EXPECT_EQ(device.Primitives[0].Color.G, 255);
  // The dart stands at (X, Y + depth).
  EXPECT_NEAR(device.Primitives[0].Vertices[1].World.X, 10, 1e-9);
  EXPECT_NEAR(device.Primitives[0].Vertices[1].World.Y, 22 - 1, 1e-9);
  EXPECT_EQ(flow.ValueText->Text, u"124.24 MVA");  // the last row written
  flow.Show.Real = flow.Show.Reactive = flow.Show.Apparent = false;
  flow.ValueText->SetText(u"");
  flow.DrawOverlay();
  EXPECT_TRUE(flow.ValueText->Text.empty());
}

}  // namespace ky::oneline_shapes_test
