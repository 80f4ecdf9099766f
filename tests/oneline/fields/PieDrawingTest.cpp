// The pie drawing of the element fields on the recording canvas: the nearly closed slice at
// 100 %, open elements, the zoom limit, negative percents, the limit band without its size
// and the colours of conditional formats.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "FieldsTestSupport.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "oneline/Canvas.h"

namespace ky::fields_test {

namespace {

// A pie of pixel radius 200 (size 800 on a window of one unit per pixel) at (50, 50).
std::unique_ptr<TPercentPie> NewPie(TNWin& window, double percent) {
  auto pie = std::make_unique<TPercentPie>(&window, 50, 50, 800);
  pie->Percent = percent;
  return pie;
}

TKyRecordingCanvas Drawn(TScreenObject& object, bool erase = false) {
  TKyRecordingCanvas canvas;
  object.Draw(canvas, erase);
  return canvas;
}

int EllipseWidth(const TKyRecordingCanvas& canvas) {
  const auto ellipses = CallsOf(canvas, TKyCanvasCall::Ellipse);
  return ellipses.empty() ? -1 : ellipses[0].Points[1].X - ellipses[0].Points[0].X;
}

// A conditional format with a line, a fill and a blink colour (each answered only when set).
class TPieFormat : public IKyFormattingSource {
 public:
  bool FormatAttribute(TKyFormatAttribute attribute, const TKyObject&, int& value) const override {
    const std::optional<int>* answer = attribute == TKyFormatAttribute::Color       ? &Line
                                       : attribute == TKyFormatAttribute::FillColor ? &Fill
                                       : attribute == TKyFormatAttribute::Blink     ? &Blink
                                                                                    : nullptr;
    if (!answer || !answer->has_value()) return false;
    value = **answer;
    return true;
  }
  std::optional<int> Line, Fill, Blink;
};

}  // namespace

TEST(PieDrawingTest, AFullPieLeavesAHairlineAndPrintsAHundredPercent) {
  auto window = NewWindow();
  auto pie = NewPie(*window, 1.0);
  const TKyRecordingCanvas canvas = Drawn(*pie);
  const auto pies = CallsOf(canvas, TKyCanvasCall::Pie);
  ASSERT_EQ(pies.size(), 1u);
  const int cx = window->XToPixel(50), cy = window->YToPixel(50);
  // Counter-clockwise from 3 o'clock to 0.999 of the turn: the end stands just below the start.
  EXPECT_EQ(pies[0].Points[2], (TIntPoint{cx + 200, cy}));
  const double a = 0.999 * 2 * std::numbers::pi;
  EXPECT_EQ(pies[0].Points[3], (TIntPoint{cx + RoundHalfEvenToInt32(200 * std::cos(a)),
                                          cy - RoundHalfEvenToInt32(200 * std::sin(a))}));
  EXPECT_EQ(pies[0].Points[3].Y, cy + 1);
  const auto texts = CallsOf(canvas, TKyCanvasCall::TextRun);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "100%");
  // Beyond 1.005 the whole circle takes the fill.
  pie->Percent = 1.2;
  EXPECT_TRUE(CallsOf(Drawn(*pie), TKyCanvasCall::Pie).empty());
}

TEST(PieDrawingTest, NegativePercentsRunClockwiseAndKeepTheirSignOnlyWhenAsked) {
  auto window = NewWindow();
  auto pie = NewPie(*window, -0.4);
  TKyRecordingCanvas canvas = Drawn(*pie);
  auto pies = CallsOf(canvas, TKyCanvasCall::Pie);
  ASSERT_EQ(pies.size(), 1u);
  const int cx = window->XToPixel(50), cy = window->YToPixel(50);
  // Clockwise from 3 o'clock: drawn counter-clockwise from the end point back to 3 o'clock.
  EXPECT_EQ(pies[0].Points[3], (TIntPoint{cx + 200, cy}));
  EXPECT_GT(pies[0].Points[2].Y, cy);
  ASSERT_EQ(CallsOf(canvas, TKyCanvasCall::TextRun).size(), 1u);
  EXPECT_EQ(CallsOf(canvas, TKyCanvasCall::TextRun)[0].Text, "-40%");
  pie->KeepSign = false;
  canvas = Drawn(*pie);
  EXPECT_EQ(TrimBlank(CallsOf(canvas, TKyCanvasCall::TextRun)[0].Text), "40%");
}

TEST(PieDrawingTest, AnOpenElementShowsItsBackgroundAndAnXWithoutText) {
  auto window = NewWindow();
  TKyPieChartGaugeStyle style("Open", false);
  style.DoOpenFormatting = true;
  style.OpenSymbol = 1;
  style.OpenUseBackgroundColor = true;
  style.OpenBackgroundColor = 0x123456;
  style.OpenSymbolColor = 0x00AA00;
  style.ShowValuePercent = 0;
  auto pie = NewPie(*window, 0.5);
  pie->Style = &style;
  pie->InService = false;
  const TKyRecordingCanvas canvas = Drawn(*pie);
  const auto ellipses = CallsOf(canvas, TKyCanvasCall::Ellipse);
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_EQ(ellipses[0].Brush.Color, 0x123456);
  EXPECT_TRUE(CallsOf(canvas, TKyCanvasCall::Pie).empty());
  const auto lines = CallsOf(canvas, TKyCanvasCall::Polyline);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Pen.Color, 0x00AA00);
  EXPECT_TRUE(CallsOf(canvas, TKyCanvasCall::TextRun).empty());
  // Without draw X the circle stays and the lines go.
  style.OpenSymbol = 0;
  EXPECT_TRUE(CallsOf(Drawn(*pie), TKyCanvasCall::Polyline).empty());
}

// A pie's percent, header and footer are measured from the pie's own size, the one its circle
// comes from: whatever text size the object carries as a text, the percent stays inside its
// circle and keeps its share of it, in Edit mode and in Run mode.
TEST(PieDrawingTest, APiesTextsScaleWithThePieNotWithTheTextSize) {
  struct TCase {
    double Size;
    std::int32_t TextSize;
    bool RunMode;
  };
  const TCase cases[] = {{80, 12, false}, {80, 400, false}, {800, 12, false}, {800, 4, true}, {80, 400, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.Size << ", text size " << c.TextSize << ", run " << c.RunMode);
    auto window = NewWindow();
    if (c.RunMode) window->Mode = KyOnelineRunMode;
    auto pie = std::make_unique<TPercentPie>(window.get(), 50, 50, c.Size);
    pie->SetTextSize(c.TextSize);
    pie->Percent = 0.88;
    const TKyRecordingCanvas canvas = Drawn(*pie);
    const auto texts = CallsOf(canvas, TKyCanvasCall::TextRun);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, " 88%");
    const int r = EllipseWidth(canvas) / 2;
    ASSERT_GT(r, 10);
    // Text scale 2.5 (the default relative font size): 0.09 x 2.5 of the size against a
    // radius of a quarter of it.
    EXPECT_NEAR(texts[0].Font.Height, 0.9 * r, 1.0);
    EXPECT_LE(texts[0].Font.Height * 2, 2 * r);  // four characters of half a height each
  }
}

TEST(PieDrawingTest, BeyondTheZoomLimitAPieKeepsTheSizeItHasAtTheLimit) {
  auto window = NewWindow();
  TKyPieChartGaugeStyle style("Zoom", false);
  style.MaxZoomPercent = 500;
  style.NormalSizeScalar = 1;
  auto pie = std::make_unique<TPercentPie>(window.get(), 50, 50, 8);
  pie->Style = &style;
  pie->Percent = 0.5;
  window->SetZoom(false, false, 5, false);
  const int atLimit = EllipseWidth(Drawn(*pie));
  ASSERT_GT(atLimit, 0);
  window->SetZoom(false, false, 10, false);
  EXPECT_EQ(EllipseWidth(Drawn(*pie)), atLimit);
  window->SetZoom(false, false, 2.5, false);
  EXPECT_LT(EllipseWidth(Drawn(*pie)), atLimit);
}

TEST(PieDrawingTest, IgnoringDynamicSizingKeepsTheSizeButTakesTheLimitColour) {
  TBandOptions options;
  TOptionsScope scope(&options);
  auto window = NewWindow();
  window->Mode = KyOnelineRunMode;
  auto pie = NewPie(*window, 0.5);
  const int normal = EllipseWidth(Drawn(*pie));
  pie->Percent = 1.0;
  TKyRecordingCanvas canvas = Drawn(*pie);
  EXPECT_EQ(EllipseWidth(canvas), 2 * normal);  // the limit scalar 2
  EXPECT_EQ(pie->DynamicSizingState, 2);
  pie->NumericFieldIgnoreDynamicSizing = true;
  canvas = Drawn(*pie);
  EXPECT_EQ(EllipseWidth(canvas), normal);
  ASSERT_EQ(CallsOf(canvas, TKyCanvasCall::Pie).size(), 1u);
  EXPECT_EQ(CallsOf(canvas, TKyCanvasCall::Pie)[0].Brush.Color, options.LimitColor);
}

TEST(PieDrawingTest, ConditionalFormatsRecolourTheSliceAndTheCircleOrBothWhileBlinking) {
  auto window = NewWindow();
  window->SetMode(KyOnelineRunMode);
  auto pie = NewPie(*window, 0.5);
  pie->SetMode(KyOnelineRunMode);
  pie->BlinkColor = 0x00FF00;
  TPieFormat format;
  pie->AddAttachedDisplay(&format);
  struct Case {
    std::optional<int> line, fill, blink;
    bool blinking;
    std::int32_t slice, circle;
    bool clearCircle;
    bool erase = false;
  };
  const std::int32_t normal = pie->GetNormalColor(), background = pie->GetPieBackgroundColor();
  const Case cases[] = {
      {{}, {}, {}, false, normal, background, false},
      {0x112233, {}, {}, false, 0x112233, background, false},
      {{}, 0x445566, {}, false, normal, 0x445566, false},
      {0x112233, -1, 0x778899, false, 0x112233, 0xFFFFFF, true},
      // While blinking the blink colour fills both; the line and fill colours give way.
      {0x112233, 0x445566, 0x778899, true, 0x778899, 0x778899, false},
      // Erasing paints the plain background, blinking or not.
      {0x112233, 0x445566, {}, false, window->BackgroundColor, background, false, true},
      {0x112233, 0x445566, 0x778899, true, window->BackgroundColor, background, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line.value_or(-2) << " erase " << c.erase);
    format.Line = c.line;
    format.Fill = c.fill;
    format.Blink = c.blink;
    window->PaintingBlinkColors = c.blinking;
    pie->Blinking = c.blinking;
    pie->BeginDynamicFormat();
    const TKyRecordingCanvas canvas = Drawn(*pie, c.erase);
    pie->EndDynamicFormat();
    const auto ellipses = CallsOf(canvas, TKyCanvasCall::Ellipse);
    const auto slices = CallsOf(canvas, TKyCanvasCall::Pie);
    ASSERT_EQ(ellipses.size(), 1u);
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_EQ(slices[0].Brush.Color, c.slice);
    EXPECT_EQ(ellipses[0].Brush.Color, c.circle);
    EXPECT_EQ(ellipses[0].Brush.Clear, c.clearCircle);
  }
  pie->RemoveAttachedDisplay(&format);
}

}  // namespace ky::fields_test
