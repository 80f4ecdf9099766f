// The pie chart and gauge base: percent by the deadband rules, repaired limits, the record
// by format index, the aux fields, and the gauge's axis, fill, orientation, text and drag.
#include <gtest/gtest.h>

#include <algorithm>

#include "FieldsTestSupport.h"
#include "foundation/StringClass.h"
#include "objects/CustomFieldDescriptions.h"
#include "oneline/Canvas.h"
#include "oneline/Polyline.h"
#include "oneline/PieChartGaugeStyle.h"

namespace ky::fields_test {

namespace {

// The window and style are declared before the pie, and members are built in that order, so both
// exist when the pie takes the window and the style's address. Destruction runs in reverse, so the
// pie goes before the two objects it points to.
struct TLimitsFixture {
  TLimitsFixture() : window(NewWindow()), pie(window.get(), 50, 50, 20) {
    pie.Style = &style;
    SetLimits(-100, -5, 5, 100);
  }
  // The arguments run upwards along the value scale: low limit, low and high edge of the deadband,
  // high limit. The tests also pass them out of order on purpose, so nothing is sorted or checked
  // here.
  void SetLimits(float low, float deadbandLow, float deadbandHigh, float high) {
    pie.OwnLowLimit = low;
    pie.OwnDeadbandLow = deadbandLow;
    pie.OwnDeadbandHigh = deadbandHigh;
    pie.OwnHighLimit = high;
  }
  // Stores the value in the pie, whose overridden GetFieldValue hands it to GetPercent. The sign
  // answer is passed on only when the caller gives a pointer, and the repaired answer is dropped.
  double Percent(double value, bool* keepSign = nullptr) {
    pie.FieldValue = value;
    bool keep = false, repaired = false;
    const double p = pie.GetPercent(0, keep, repaired);
    if (keepSign) *keepSign = keep;
    return p;
  }
  std::unique_ptr<TNWin> window;
  TKyPieChartGaugeStyle style{"Limits", false};
  TTestPie pie;
};

}  // namespace

TEST(PieChartGaugeTest, PercentFollowsTheDeadbandRuleOfTheStyle) {
  TLimitsFixture f;
  // The percent is measured from the deadband edge, not from zero: (50 - 5) / (100 - 5) = 45/95. A
  // value of 3 lies inside -5 to 5 and gives 0, and 100 gives 95/95 = 1.
  EXPECT_DOUBLE_EQ(f.Percent(50), 45.0 / 95.0);
  EXPECT_DOUBLE_EQ(f.Percent(3), 0.0);
  EXPECT_DOUBLE_EQ(f.Percent(100), 1.0);
  struct Case {
    int option;
    double atLow;
    bool keepSign;
  };
  // Each case puts the value on the low limit, where the negative side is full: (-100 + 5) / 95 =
  // -1. Option 0 keeps that with its sign, option 1 turns it into 1 and clears keepSign, and
  // options 2 to 4 flatten it to 0 with keepSign still set.
  for (const Case c : {Case{0, -1.0, true}, Case{1, 1.0, false}, Case{2, 0.0, true}, Case{3, 0.0, true}, Case{4, 0.0, true}}) {
    SCOPED_TRACE(c.option);
    f.style.NegNumFormat = static_cast<std::uint8_t>(c.option);
    bool keep = false;
    EXPECT_DOUBLE_EQ(f.Percent(-100, &keep), c.atLow);
    EXPECT_EQ(keep, c.keepSign);
  }
  // Without a style there is no percent; equal limits divide by nothing.
  f.style.NegNumFormat = 2;
  f.SetLimits(10, 10, 10, 10);
  EXPECT_DOUBLE_EQ(f.Percent(50), 0.0);
  f.pie.Style = nullptr;
  // The limits are usable again here, and with a style they would give 45/95 for 50, so the 0 can
  // only come from the null style.
  f.SetLimits(-100, -5, 5, 100);
  EXPECT_DOUBLE_EQ(f.Percent(50), 0.0);
}

TEST(PieChartGaugeTest, LimitsInTheWrongOrderSwapAndAStrayDeadbandIsCentred) {
  TLimitsFixture f;
  // The low limit 20 is above the high limit 10, so the answer swaps them to 10 and 20.
  f.SetLimits(20, 0, 0, 10);
  TPieLimits l = f.pie.GetLimits(0, true);
  EXPECT_DOUBLE_EQ(l.High, 20);
  EXPECT_DOUBLE_EQ(l.Low, 10);
  EXPECT_TRUE(f.pie.LimitsRepaired);
  EXPECT_TRUE(l.Repaired);  // the deadband (0, 0) lies below the low limit
  // Both flags live on the pie, so they are cleared to make the checks below speak for the second
  // call alone.
  f.pie.LimitsRepaired = f.pie.DeadbandRepaired = false;
  // The limits 0 and 20 are in order, but the deadband 30 to 40 lies wholly above them. It
  // collapses to their midpoint, (0 + 20) / 2 = 10, for both edges.
  f.SetLimits(0, 30, 40, 20);
  l = f.pie.GetLimits(0, true);
  EXPECT_DOUBLE_EQ(l.DeadbandLow, 10);
  EXPECT_DOUBLE_EQ(l.DeadbandHigh, 10);
  EXPECT_TRUE(f.pie.DeadbandRepaired);
  EXPECT_FALSE(f.pie.LimitsRepaired);
  // The own values stay as they were; only the answer is repaired.
  EXPECT_FLOAT_EQ(f.pie.OwnDeadbandLow, 30);
  // Style limits replace the own ones only while they are used.
  f.style.HighLimit = 150;
  f.style.LowLimit = -50;
  EXPECT_DOUBLE_EQ(f.pie.GetHighLimit(), 20);
  f.pie.UseStyleLimits = true;
  EXPECT_DOUBLE_EQ(f.pie.GetHighLimit(), 150);
  // The range field follows the limits in use: 150 - (-50) = 200, where the pie's own limits would
  // give 20 - 0 = 20.
  EXPECT_EQ(TrimBlank(f.pie.SGGetField(KyFieldTypeSOSLimitRange, 0, 0, 0)), "200");
  std::string reason;
  EXPECT_EQ(f.pie.CheckValidity(0, KyFieldTypeSOSHighLimit, 0, reason), 0);
  EXPECT_EQ(reason, "Using Style Limits");
}

TEST(PieChartGaugeTest, RecordsKeepOneDeviceFlagBeforeIndex79AndNoItemsBefore63) {
  auto window = NewWindow();
  TTestPie pie(window.get(), 5, 6, 12);
  pie.ObjectType = 1;
  pie.GaugeWidth = 3;
  pie.UseStyleDeadband = true;
  // Only the low flag is set, so a format that stores the two flags apart can be told from one
  // that merges them.
  pie.UseDeviceLowLimit = true;
  pie.OwnHighLimit = 90;
  pie.OwnLowLimit = -10;
  pie.OwnDeadbandHigh = 5;
  pie.OwnDeadbandLow = 1;
  TTestPie back(window.get(), 0, 0, 0);
  // RoundTrip also fails when bytes are left over, so this checks that writer and reader agree on
  // the length of the record as well as on its values.
  ASSERT_TRUE(RoundTrip(pie, KyOnelineCurrentFormatIndex, back));
  EXPECT_FLOAT_EQ(back.Size, 12);
  EXPECT_FLOAT_EQ(back.GaugeWidth, 3);
  EXPECT_EQ(back.ObjectType, 1);
  EXPECT_TRUE(back.UseStyleDeadband);
  EXPECT_FALSE(back.UseDeviceHighLimit);
  EXPECT_TRUE(back.UseDeviceLowLimit);
  EXPECT_FLOAT_EQ(back.OwnHighLimit, 90);
  EXPECT_FLOAT_EQ(back.OwnLowLimit, -10);
  EXPECT_FLOAT_EQ(back.OwnDeadbandHigh, 5);
  EXPECT_FLOAT_EQ(back.OwnDeadbandLow, 1);
  // Index 78: one flag for either limit, read back into both.
  TTestPie old(window.get(), 0, 0, 0);
  ASSERT_TRUE(RoundTrip(pie, 78, old));
  EXPECT_TRUE(old.UseDeviceHighLimit);
  EXPECT_TRUE(old.UseDeviceLowLimit);
  // Index 62 carries none of the items: the defaults stay.
  TTestPie older(window.get(), 0, 0, 7);
  // The target starts with size 7 and the source has 12, so a 7 afterwards shows that the record
  // did not touch it.
  ASSERT_TRUE(RoundTrip(pie, 62, older));
  EXPECT_EQ(older.ObjectType, 0);
  EXPECT_FLOAT_EQ(older.Size, 7);
  EXPECT_FLOAT_EQ(older.OwnHighLimit, 0);
}

TEST(PieChartGaugeTest, AuxFieldsPutTheTypeAndTheOwnLimits) {
  auto window = NewWindow();
  TTestPie pie(window.get(), 0, 0, 10);
  EXPECT_EQ(TrimBlank(pie.SGGetField(KyFieldTypeObjectType, 0, 0, 0)), "Pie Chart");
  ASSERT_TRUE(pie.PutData(KyFieldTypeObjectType, "gauge"));
  EXPECT_TRUE(pie.IsGauge());
  // Text that names no known type leaves the earlier choice in place, just as the non-numeric
  // limit text below leaves 120.
  pie.PutData(KyFieldTypeObjectType, "x");
  EXPECT_TRUE(pie.IsGauge());
  pie.PutData(KyFieldTypeSOSHighLimit, "120");
  pie.PutData(KyFieldTypeSOSHighLimit, "lots");
  EXPECT_FLOAT_EQ(pie.OwnHighLimit, 120);
  // The last argument picks the limit: 1 addresses the low limit's flag, and the high limit's flag
  // stays off.
  pie.PutData(KyFieldTypeSOUseDeviceLimits, "YES", 1);
  EXPECT_TRUE(pie.UseDeviceLowLimit);
  EXPECT_FALSE(pie.UseDeviceHighLimit);
  // A pie chart's field type is ANATYPE itself, without the offset of 100.
  pie.SetSGFieldTypeAndBusloc(139, 2);
  std::uint16_t type = 0;
  int location = 0;
  pie.GetSGFieldTypeAndBusloc(type, location);
  EXPECT_EQ(type, 139);
  EXPECT_EQ(location, 2);
  // A type of 0 does not overwrite the stored one, so 139 is still read back.
  pie.SetSGFieldTypeAndBusloc(0, 5);
  pie.GetSGFieldTypeAndBusloc(type, location);
  EXPECT_EQ(type, 139);
}

TEST(PieChartGaugeTest, TheGaugeAxisCollapsesTheDeadbandBetweenTheOverhangs) {
  TGaugeAxis axis;
  TGaugeOptions options;
  options.OverhangTop = options.OverhangBottom = 0.1;
  TPieLimits limits;
  limits.Low = 0;
  limits.DeadbandLow = 10;
  limits.DeadbandHigh = 20;
  limits.High = 100;
  ASSERT_TRUE(ComputeGaugeAxis(limits, options, axis));
  // The deadband takes no length, which leaves (10 - 0) + (100 - 20) = 90 units. The overhangs
  // take 0.1 each, so 90 fills 0.8 of the axis and the span is 90 / 0.8 = 112.5. Each overhang is
  // then 11.25, giving the ends 100 + 11.25 and 0 - 11.25.
  EXPECT_DOUBLE_EQ(axis.Span, 112.5);
  EXPECT_DOUBLE_EQ(axis.T, 111.25);
  EXPECT_DOUBLE_EQ(axis.U, -11.25);
  // The deadband line stands at (10 + 11.25) / 112.5, about 0.189. For values above the deadband
  // its width of 10 is left out: (100 + 11.25 - 10) / 112.5 = 0.9.
  const double deadband = axis.DeadbandFraction(), high = axis.FractionOf(100);
  EXPECT_NEAR(high, 0.9, 1e-12);
  EXPECT_NEAR(axis.FractionOf(0), 0.1, 1e-12);
  // 60 is 50 %: half-way from the deadband line to the high line.
  TGaugeFill fill = ComputeGaugeFill(axis, options, 60, 0.5);
  EXPECT_DOUBLE_EQ(fill.Start, deadband);
  EXPECT_NEAR(fill.End, deadband + 0.5 * (high - deadband), 1e-12);
  // A value far above never fills past the top overhang.
  fill = ComputeGaugeFill(axis, options, 1000, (1000 - 20) / 80.0);
  EXPECT_NEAR(fill.End, 1.0, 1e-12);
  // A deadband touching a limit is not drawn; its line moves to the bottom.
  limits.DeadbandLow = 0;
  ASSERT_TRUE(ComputeGaugeAxis(limits, options, axis));
  EXPECT_FALSE(axis.DeadbandShown);
  EXPECT_DOUBLE_EQ(axis.DeadbandLow, axis.U);
  EXPECT_DOUBLE_EQ(axis.DeadbandFraction(), 0.0);
  // With both limits at 5 there is no range to scale, so the function returns false and the axis
  // must not be used.
  limits.Low = limits.High = 5;
  EXPECT_FALSE(ComputeGaugeAxis(limits, options, axis));
}

TEST(PieChartGaugeTest, GaugesStandOrLieByTheirRotation) {
  auto window = NewWindow();
  TTestPie gauge(window.get(), 0, 0, 10);
  // Only the quarter turns 90 and 270 lie down; an oblique angle such as 45 counts as standing.
  for (const auto& [angle, horizontal] : {std::pair{0, false}, {180, false}, {90, true}, {270, true}, {45, false}}) {
    SCOPED_TRACE(angle);
    gauge.Rotation = static_cast<std::int16_t>(angle);
    EXPECT_EQ(gauge.IsHorizontal(), horizontal);
  }
}

TEST(PieChartGaugeTest, AGaugeWithAZeroFontDrawsNoText) {
  auto window = NewWindow();
  TKyPieChartGaugeStyle style("Gauge", false);
  style.GaugeShowValue = 1;
  TTestPie gauge(window.get(), 50, 50, 40);
  gauge.Style = &style;
  gauge.ObjectType = 1;
  gauge.OwnHighLimit = 100;
  gauge.FieldValue = 50;
  TKyRecordingCanvas canvas;
  gauge.Draw(canvas, false);
  EXPECT_FALSE(CallsOf(canvas, TKyCanvasCall::TextRun).empty());
  EXPECT_FALSE(CallsOf(canvas, TKyCanvasCall::Rectangle).empty());
  style.RelativeFontSize = 0;
  gauge.Size = 0.5f;  // the font height rounds down to 0
  // The canvas keeps adding to its calls, so without this the text of the first drawing would
  // still be found.
  canvas.Calls.clear();
  gauge.Draw(canvas, false);
  EXPECT_TRUE(CallsOf(canvas, TKyCanvasCall::TextRun).empty());
  EXPECT_FALSE(CallsOf(canvas, TKyCanvasCall::Rectangle).empty());
}

TEST(PieChartGaugeTest, ACornerDragTakesTheSmallerFactor) {
  auto window = NewWindow();
  TTestPie pie(window.get(), 50, 50, 40);  // radius 10: the region runs 40 to 60
  // The drag factors are measured against this region, so it has to be set before PieSizeForDrag
  // is called.
  pie.SetPokeRegion();
  ASSERT_DOUBLE_EQ(pie.XMAX - pie.XMIN, 20);
  // To (55, 45): vertical factor |45 - 60| / 20 = 0.75, horizontal |55 - 40| / 20 = 0.75;
  // to (50, 45): 0.75 and 0.5.
  EXPECT_DOUBLE_EQ(pie.PieSizeForDrag(8, 50, 45), 20);
  // Handle 5 follows the vertical factor alone: 40 x 0.75 = 30. Handles 7 and 8 take the smaller
  // of the two, 40 x 0.5 = 20. The calls only return a size and leave the pie at 40, so each
  // starts from the same value.
  EXPECT_DOUBLE_EQ(pie.PieSizeForDrag(5, 50, 45), 30);
  EXPECT_DOUBLE_EQ(pie.PieSizeForDrag(7, 50, 45), 20);
  // A factor of 0 changes nothing.
  EXPECT_DOUBLE_EQ(pie.PieSizeForDrag(7, 40, 45), 40);
}

TEST(PieChartGaugeTest, ItsAnchorHandleIsAPlainSquareAndItsCornerHandleSizesIt) {
  auto window = NewWindow();
  TTestPie pie(window.get(), 50, 50, 40);
  pie.SetPokeRegion();
  const std::vector<TOnelineHandleSquare> squares = pie.DrawSelectionHandles(false, 7);
  ASSERT_FALSE(squares.empty());
  for (const TOnelineHandleSquare& square : squares) EXPECT_FALSE(square.Round) << "a pie does not turn";
  TTextObject text(window.get(), KyObjectModeIdle, 50, 50, "A caption of some length");
  text.FontSize = 200;
  text.SetPokeRegion();
  const std::vector<TOnelineHandleSquare> textSquares = text.DrawSelectionHandles(false, 7);
  EXPECT_TRUE(std::any_of(textSquares.begin(), textSquares.end(),
                          [](const TOnelineHandleSquare& square) { return square.Round; }))
      << "a text's anchor turns it";
  // The corner handle dragged to (50, 45): the smaller factor, 0.5.
  pie.Mode = KyObjectModeDragging;
  pie.ActiveHandle = 8;
  bool redraw = false;
  // MouseDrag takes pixels, so the point is rounded to a whole pixel on the way; the checks below
  // therefore allow 0.5. Size 20 means a radius of 5 and a region 10 wide.
  pie.MouseDrag(0, window->XToPixel(50), window->YToPixel(45), redraw);
  EXPECT_TRUE(redraw);
  EXPECT_NEAR(pie.Size, 20, 0.5);
  EXPECT_NEAR(pie.XMAX - pie.XMIN, 10, 0.5);
}

TEST(PieChartGaugeTest, APieBeyondItsZoomLimitGetsItsRegion) {
  auto window = NewWindow();
  TTestPie pie(window.get(), 50, 50, 40);
  // The window's zoom is past the pie's limit: the pie is drawn at half its size.
  pie.MaxZoom = window->Zoom / 2;
  pie.SetPokeRegion();
  EXPECT_DOUBLE_EQ(pie.XMAX - pie.XMIN, 10);
  EXPECT_DOUBLE_EQ(pie.YMAX - pie.YMIN, 10);
  pie.MaxZoom = 9999;
  pie.FixedZoom = true;
  // A fixed zoom of twice the window's doubles the usual width of 20 to 40. Draw alone brings the
  // region up to date here, with no call of SetPokeRegion in between.
  pie.FixedZoomValue = window->Zoom * 2;
  TKyRecordingCanvas canvas;
  pie.Draw(canvas, false);
  EXPECT_DOUBLE_EQ(pie.XMAX - pie.XMIN, 40);
}

}  // namespace ky::fields_test

namespace ky::fields_test {

TEST(PieChartGaugeTest, TheRecordedFormatComesBackAsOneUndoGroup) {
  auto window = NewWindow();
  auto* pie = static_cast<TTestPie*>(window->AddObject(std::make_unique<TTestPie>(window.get(), 50, 50, 20)));
  // Writes the fields that the undo is expected to restore. The four limits are staggered by one,
  // 50, 49, 48 and 47 for a limit of 50, so a value restored into the wrong field shows up.
  const auto set = [pie](std::uint8_t type, std::int16_t rotation, bool option, std::int16_t anaType, int location,
                         float limit, bool flag) {
    pie->ObjectType = type;
    pie->Rotation = rotation;
    pie->NumericFieldIgnoreDynamicSizing = pie->NumericFieldIgnoreDynamicOpenSizing =
        pie->NumericFieldAlwaysShowValue = option;
    pie->ANATYPE = anaType;
    pie->BUSLOC = location;
    pie->OwnHighLimit = limit;
    pie->OwnLowLimit = limit - 1;
    pie->OwnDeadbandHigh = limit - 2;
    pie->OwnDeadbandLow = limit - 3;
    pie->UseStyleLimits = pie->UseStyleDeadband = flag;
  };
  set(1, 90, true, 139 + 100, 2, 50, true);
  // Emptying the stack leaves only the entries of RecordFormatUndo on it, which the comparison of
  // group size with entry count and the later check for an empty stack rely on.
  window->UndoStack().Clear();
  pie->RecordFormatUndo();
  EXPECT_EQ(window->UndoStack().TopGroupSize(), window->UndoStack().EntryCount());
  set(0, 0, false, 0, 0, 10, false);
  window->UndoLastGroup();
  EXPECT_TRUE(window->UndoStack().IsEmpty());
  EXPECT_EQ(pie->ObjectType, 1);
  EXPECT_EQ(pie->Rotation, 90);
  EXPECT_TRUE(pie->NumericFieldIgnoreDynamicSizing && pie->NumericFieldIgnoreDynamicOpenSizing &&
              pie->NumericFieldAlwaysShowValue);
  EXPECT_EQ(pie->ANATYPE, 239);
  EXPECT_EQ(pie->BUSLOC, 2);
  EXPECT_EQ(pie->OwnHighLimit, 50);
  EXPECT_EQ(pie->OwnLowLimit, 49);
  EXPECT_EQ(pie->OwnDeadbandHigh, 48);
  EXPECT_EQ(pie->OwnDeadbandLow, 47);
  EXPECT_TRUE(pie->UseStyleLimits && pie->UseStyleDeadband);
}

// Over the whole window: every chart whose style is replaced takes the replacement (counted;
// a chart of a style kept stays), and every object recomputes what follows from its size (a
// line's flow phases back at a tenth and six tenths of its spacing).
TEST(PieChartGaugeTest, TheWindowMovesChartsToReplacementStylesAndUpdatesEverySize) {
  std::unique_ptr<TNWin> window = NewWindow();
  TKyPieChartGaugeStyle going{"Going", false}, replacement{"Replacement", false}, kept{"Kept", false};
  going.ReplacementStyle = &replacement;
  auto* moved = window->AddObject(std::make_unique<TTestPie>(window.get(), 10, 10, 5));
  auto* stays = window->AddObject(std::make_unique<TTestPie>(window.get(), 30, 10, 5));
  moved->Style = &going;
  stays->Style = &kept;
  auto* line = window->AddObject(std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 1, 0));
  line->SetFlowSymbols(1, 4.0F, 1.0F, 0);
  // Both phases are moved off their computed places first. With a spacing of 4 they must return to
  // 0.1 x 4 = 0.4 and 0.6 x 4 = 2.4.
  line->FirstPhase = 3.3F;
  line->SecondPhase = 2.2F;
  EXPECT_EQ(window->UpdateAllStyles(), 1);
  EXPECT_EQ(moved->GetStyle(), &replacement);
  EXPECT_EQ(stays->GetStyle(), &kept);
  EXPECT_EQ(window->UpdateAllStyles(), 0) << "the replacement is kept";
  window->UpdateAllSizes();
  EXPECT_FLOAT_EQ(line->FirstPhase, 0.4F);
  EXPECT_FLOAT_EQ(line->SecondPhase, 2.4F);
}

}  // namespace ky::fields_test
